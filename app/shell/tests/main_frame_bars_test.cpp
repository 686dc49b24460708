// The main frame's bars offscreen: status bar, toolbars per edition, the
// navigation buttons, the four docking bars; grabs in both modes.
#include "frame_test_support.h"
#include "gui_test/grab.h"
#include "shell/nav_bar.h"
#include "util/vetra_data_bar.h"

#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>

namespace frametest {
namespace {

using shell::CMainFrame;

// Builds the frame for two editions and compares its bars with lists of ids, captions, sizes and
// sides written out here. The edition's globals are set before MakeFrame, which creates the bars
// from them; SetProgramMode then chooses the mode and a grab is saved once the pending events have
// run. The other tests need no created frame: they cover the look and the hover state of the
// navigation buttons and the insertion of controls by class name. Toolbars are compared as lists
// of command ids in which 0 is a separator, so order and grouping are checked together.
std::vector<int> ToolbarIds(QToolBar* bar) {
    std::vector<int> ids;
    for (QAction* a : bar->actions()) ids.push_back(a->isSeparator() ? 0 : a->data().toInt());
    return ids;
}

class FrameBars : public FrameTest {};

TEST_F(FrameBars, MainEditionBarsAndDocks) {
    shell::g_nEdition = 3;
    shell::g_bShowActionButtonWindow = 1;
    CMainFrame& f = MakeFrame();
    // Status bar: the message pane and three lock indicators.
    QStatusBar* status = f.StatusBarWidget();
    EXPECT_EQ(status->objectName(), "59393");
    const QStringList panes = {"pane0", "pane1", "pane2", "pane3"};
    for (const QString& p : panes) EXPECT_NE(status->findChild<QLabel*>(p), nullptr) << p.toStdString();
    EXPECT_EQ(f.StatusText().toStdString(), UI(10, 0));
    f.SetStatusText("Working");
    EXPECT_EQ(f.StatusText(), "Working");
    // A null text brings back the default message instead of an empty pane.
    f.SetStatusText(nullptr);
    EXPECT_EQ(f.StatusText().toStdString(), UI(10, 0));
    // Toolbar 129.
    QToolBar* tb = f.MainToolBar();
    EXPECT_EQ(tb->objectName(), "59392");
    EXPECT_EQ(tb->property("resourceId").toInt(), 129);
    const std::vector<int> want129 = {57600, 57601, 57603, 0, 57635, 57634, 57637, 0, 57607, 0, 57667, 57664, 0,
                                      32771, 33036, 33051, 0, 32774, 32773, 33052, 33037, 33098, 0, 32772, 32775};
    EXPECT_EQ(ToolbarIds(tb), want129);
    // Navigation bar: six buttons of modules 0-5 with their bitmaps and captions.
    EXPECT_EQ(f.NavBar()->objectName(), "32795");
    ASSERT_EQ(f.NavBar()->Controls().size(), 6);
    for (int m = 0; m < 6; ++m) {
        shell::CNavButton* b = f.ModuleButton(m);
        ASSERT_NE(b, nullptr) << m;
        EXPECT_EQ(b->property("controlId").toInt(), 32783 + m);
        // Each module has a pair of bitmaps, the even number for active and the odd one for
        // normal: module 2 has control 32785 and bitmaps 304 and 305.
        EXPECT_EQ(b->ActiveBitmap(), 300 + 2 * m);
        EXPECT_EQ(b->NormalBitmap(), 301 + 2 * m);
        EXPECT_EQ(b->text().toStdString(), UI(0, m));
        EXPECT_EQ(b->width(), util::X(120));
    }
    // The docking bars: ids, captions, default sizes, sides.
    struct Dock {
        QDockWidget* bar;
        int id;
        const char* caption;
        // Unscaled sizes; the check below passes them through util::X and util::Y before it
        // compares.
        int w, h;
        Qt::DockWidgetArea area;
        bool visible;
    };
    const Dock docks[] = {
        {f.ProjectTabsBar(), 32874, "Project Tabs", 220, 200, Qt::LeftDockWidgetArea, true},
        {f.ResultsActionsBar(), 32904, "Results Actions", 220, 96, Qt::LeftDockWidgetArea, false},
        {f.ResultsTreesBar(), 32876, "Results Trees", 220, 200, Qt::LeftDockWidgetArea, false},
    };
    for (const Dock& d : docks) {
        ASSERT_NE(d.bar, nullptr) << d.id;
        EXPECT_EQ(d.bar->objectName().toInt(), d.id);
        EXPECT_EQ(d.bar->windowTitle(), d.caption);
        EXPECT_EQ(f.DefaultPlacement(d.id).size, QSize(util::X(d.w), util::Y(d.h))) << d.id;
        EXPECT_EQ(f.DefaultPlacement(d.id).area, d.area) << d.id;
        // The stored default and the side where the bar really sits are checked separately. The
        // results bars are docked even while they are hidden.
        EXPECT_EQ(f.dockWidgetArea(d.bar), d.area) << d.id;
        EXPECT_EQ(f.IsBarVisible(d.id), d.visible) << d.id;
    }
    EXPECT_EQ(f.DataWindowBar(), nullptr);  // only with g_bDataWindowBar
    // Project tabs: action buttons first (active), then the project tree.
    ASSERT_EQ(f.ProjectTabs()->count(), 2);
    EXPECT_EQ(f.ProjectTabs()->tabText(0).toStdString(), UI(29, 14));
    EXPECT_EQ(f.ProjectTabs()->tabText(1).toStdString(), UI(29, 15));
    EXPECT_EQ(f.ProjectTabs()->currentIndex(), 0);
    ASSERT_EQ(f.ResultsTrees()->count(), 2);
    // These two captions are fixed text here, whereas those of the project tabs are compared with
    // the UI strings.
    EXPECT_EQ(f.ResultsTrees()->tabText(0), "Reports");
    EXPECT_EQ(f.ResultsTrees()->tabText(1), "Projects / Runs");
    // The main edition's menu 128.
    EXPECT_EQ(f.MenuResource(), 128);
    EXPECT_EQ(f.menuBar()->actions().size(), 6);

    f.SetProgramMode(-1, -1, true);
    f.resize(1000, 700);
    f.show();
    // Lets the pending layout and paint events run, so that the grab shows the finished window.
    QApplication::processEvents();
    EXPECT_FALSE(guitest::SaveGrab(&f, "input-mode").empty());
    // The current module's button is drawn disabled.
    EXPECT_FALSE(f.ModuleButton(0)->isEnabled());
    EXPECT_TRUE(f.ModuleButton(1)->isEnabled());
    // Results mode shows both results bars, which were hidden after creation, and hides the
    // navigation bar, 32795.
    f.SetProgramMode(1, -1, true);
    QApplication::processEvents();
    EXPECT_FALSE(guitest::SaveGrab(&f, "results-mode").empty());
    EXPECT_TRUE(f.IsBarVisible(32876));
    EXPECT_TRUE(f.IsBarVisible(32904));
    EXPECT_FALSE(f.IsBarVisible(32795));
}

TEST_F(FrameBars, Edition5HasFourModulesAndToolbar133) {
    shell::g_nEdition = 5;
    shell::g_nMainToolbarID = 133;
    shell::g_nSecondToolbarID = 381;
    shell::g_bDataWindowBar = 1;
    shell::g_bShowActionButtonWindow = 0;
    CMainFrame& f = MakeFrame();
    // Against toolbar 129, the group of 32771, 33036 and 33051 is gone, and of the five buttons in
    // the group after it only 32774 and 33052 remain.
    const std::vector<int> want133 = {57600, 57601, 57603, 0, 57635, 57634, 57637, 0, 57607, 0,
                                      57667, 57664, 0, 32774, 33052, 0, 32772, 32775};
    EXPECT_EQ(ToolbarIds(f.MainToolBar()), want133);
    EXPECT_EQ(f.MainToolBar()->property("resourceId").toInt(), 133);
    ASSERT_EQ(f.NavBar()->Controls().size(), 4);
    // Position and module number differ in this edition: without modules 2 and 5, position 2 holds
    // module 3, whose control id is 32783 + 3 = 32786.
    const int modules[] = {0, 1, 3, 4};
    for (int i = 0; i < 4; ++i) {
        auto* b = qobject_cast<shell::CNavButton*>(f.NavBar()->Controls()[i]);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->property("controlId").toInt(), 32783 + modules[i]);
        EXPECT_EQ(b->text().toStdString(), UI(0, modules[i]));
    }
    auto* third = qobject_cast<shell::CNavButton*>(f.NavBar()->Controls()[2]);
    // The bitmap follows the module and not the position: 300 + 2 * 3 = 306, where counting by
    // position would give 304.
    EXPECT_EQ(third->ActiveBitmap(), 306);
    EXPECT_EQ(third->NormalBitmap(), 307);
    // A module this edition lacks gives null, so callers have to check before they use the button.
    EXPECT_EQ(f.ModuleButton(2), nullptr);
    EXPECT_EQ(f.ModuleButton(5), nullptr);
    // The data window: at the bottom, X(220) x Y(100).
    ASSERT_NE(f.DataWindowBar(), nullptr);
    EXPECT_EQ(f.DataWindowBar()->objectName(), "32875");
    EXPECT_EQ(f.DataWindowBar()->windowTitle(), "Data Window");
    EXPECT_EQ(f.dockWidgetArea(f.DataWindowBar()), Qt::BottomDockWidgetArea);
    EXPECT_EQ(f.DefaultPlacement(32875).size, QSize(util::X(220), util::Y(100)));
    // Without the action-buttons window the project tree is the only tab.
    ASSERT_EQ(f.ProjectTabs()->count(), 1);
    // The project tree is now at index 0, while with the action buttons it is at 1; code must not
    // rely on a fixed tab index.
    EXPECT_EQ(f.ProjectTabs()->tabText(0).toStdString(), UI(29, 15));
    EXPECT_EQ(f.MenuResource(), 133);
    f.SetProgramMode(-1, -1, true);
    f.resize(900, 650);
    f.show();
    QApplication::processEvents();
    EXPECT_FALSE(guitest::SaveGrab(&f, "edition5-input-mode").empty());
}

// As the cases show, the three flags stand for pressed or focused, current module, and cursor
// inside, followed by the active and the normal bitmap. The function needs no button, so each look
// is checked from its result alone.
TEST_F(FrameBars, NavButtonLooks) {
    using shell::NavButtonLookFor;
    // Current module (disabled): window background, active bitmap, extra bold.
    auto look = NavButtonLookFor(false, true, false, 300, 301);
    EXPECT_TRUE(look.active);
    EXPECT_TRUE(look.windowBackground);
    EXPECT_EQ(look.bitmap, 300);
    EXPECT_EQ(look.fontWeight, 800);
    // Pressed or focused: face background, light caption.
    look = NavButtonLookFor(true, false, false, 300, 301);
    EXPECT_FALSE(look.windowBackground);
    EXPECT_EQ(look.fontWeight, 300);
    // The raised border belongs to the cursor flag, as the next case shows; pressing or focus
    // alone does not give it.
    EXPECT_FALSE(look.raisedBorder);
    look = NavButtonLookFor(false, false, true, 300, 301);
    EXPECT_TRUE(look.raisedBorder);
    // Normal: the normal bitmap and a flat border.
    look = NavButtonLookFor(false, false, false, 300, 301);
    EXPECT_FALSE(look.active);
    // Without any flag the second bitmap number is chosen, 301 here.
    EXPECT_EQ(look.bitmap, 301);
    EXPECT_TRUE(look.flatBorder);
}

TEST_F(FrameBars, HoverLookOneButtonAtATime) {
    // The count of drawn hover looks is shared by all buttons, so it is reset here and again at
    // the end to keep tests independent of each other.
    shell::CNavButton::ResetHoverDrawn();
    shell::CNavButton a("A"), b("B"), current("C");
    bool inA = true, inB = false;
    // The lambdas capture by reference, so a change to inA or inB takes effect at the next OnTimer
    // call. The test needs neither a real mouse nor a running timer.
    a.m_cursorInside = [&] { return inA; };
    b.m_cursorInside = [&] { return inB; };
    current.m_cursorInside = [] { return true; };
    a.OnTimer();
    EXPECT_TRUE(a.HoverPainted());
    EXPECT_EQ(shell::CNavButton::HoverDrawn(), 1);
    // The mouse moves on to b: b draws nothing until a has left.
    inA = false;
    inB = true;
    b.OnTimer();
    // The cursor is already inside b, but the count is still 1 from a, and that holds b back.
    EXPECT_FALSE(b.HoverPainted());
    a.OnTimer();
    EXPECT_FALSE(a.HoverPainted());
    EXPECT_EQ(shell::CNavButton::HoverDrawn(), 0);
    b.OnTimer();  // the next tick: a is gone, so b draws its hover look
    // A further tick with the cursor still inside must not count b a second time.
    b.OnTimer();
    EXPECT_EQ(shell::CNavButton::HoverDrawn(), 1);
    inB = false;
    b.OnTimer();
    EXPECT_EQ(shell::CNavButton::HoverDrawn(), 0);
    // The current module's (disabled) button shows no hover look.
    current.setEnabled(false);
    current.OnTimer();
    // The cursor counts as inside and no other button has its hover look drawn, so the disabled
    // state is the only thing that holds it back.
    EXPECT_FALSE(current.HoverPainted());
    shell::CNavButton::ResetHoverDrawn();
}

TEST_F(FrameBars, InsertControlByClassName) {
    shell::CZqNavBar bar("test");
    // InsertControl finds its place by the id stored as the action's data, so the data has to be
    // set before a control is inserted.
    for (int id : {501, 502, 503, 504}) {
        QAction* a = bar.addAction(QString::number(id));
        a->setData(id);
    }
    QRect r(0, 0, 80, 20);
    QWidget* combo = bar.InsertControl("CComboBox", "ignored", r, 501);
    ASSERT_NE(combo, nullptr);
    // The class names passed in are those of MFC, and the result is the matching Qt widget, as the
    // metaobject shows.
    EXPECT_STREQ(combo->metaObject()->className(), "QComboBox");
    EXPECT_EQ(combo->width(), 80);
    QWidget* label = bar.InsertControl("CStatic", "Zone:", r, 502);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(qobject_cast<QLabel*>(label)->text(), "Zone:");
    // Another subsystem's class through its factory (without the text).
    shell::CZqNavBar::RegisterControlClass("CZoneSpin", [](QWidget* parent) { return new QLabel(parent); });
    QWidget* other = bar.InsertControl("CZoneSpin", "text", r, 503);
    ASSERT_NE(other, nullptr);
    // A registered factory receives only the parent, so the text given to InsertControl does not
    // reach the control.
    EXPECT_TRUE(qobject_cast<QLabel*>(other)->text().isEmpty());
    // Button 504 exists, so the null comes from the unknown class; in the next check the class is
    // not the reason, but the missing button.
    EXPECT_EQ(bar.InsertControl("CUnknownThing", "", r, 504), nullptr);
    EXPECT_EQ(bar.InsertControl("CEdit", "", r, 999), nullptr);  // no button with that id
    // Only the three successful insertions count; the two refused ones leave nothing behind in the
    // list.
    EXPECT_EQ(bar.Controls().size(), 3);
}

}  // namespace
}  // namespace frametest
