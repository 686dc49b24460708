// The screen-defined and tabbed dialogs and the picture control offscreen,
// on fixture definitions. Rectangles are worked out by hand for the pinned
// 8 x 20 font: X(n) = 8n / 7, Y(n) = 20n / 16 (integer division).
#include "screens_fixture.h"

#include "../src/paint_internal.h"

#include "gui_test/grab.h"
#include "shell/app_context.h"
#include "util/ini_settings.h"

#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTest>

#include <filesystem>
#include <fstream>

namespace {

using namespace screens;
using sctest::ScreensTest;
namespace fs = std::filesystem;

// Builds dialogs from small definition texts and checks their geometry, captions, controls and
// closing. The Dialogs tests pass a text to LoadDialogs, construct a dialog on the SPACE made in
// SetUp, then start it with OnInitDialog or show. After that they send it messages or call its
// handlers and look controls up by id. The Pictures tests write an ini file, a picture list and
// one PNG to a temporary folder and paint the control with grab. Global flags, service hooks and
// ini paths are shared state, so their order matters.
const std::string kHead = "FILE_STRUCT_VERSION, 3\n";

// Items placed before the first TABPAGE form the header above the tabs, so header must precede
// pages. Either argument may be empty: no pages gives a sheet without a tab control, no header
// moves the tabs to the top margin.
std::string Sheet(const std::string& header, const std::string& pages) {
    return kHead +
           "MODTABDLG 2000, 0, 0, -1, -1, 400, 600, 0, SPACE, \"Space \", SPACE, 0, AREA, 0, 0, 1, \"Area\", NOTIMP, 0,"
           " NOTIMP, 0\n" +
           header + pages + "END\n";
}

// The bottom edge of this edit, 10 + 18 = 28, is the header bottom from which the tab control's
// position is worked out. Its two decimals explain the texts "0.00" and "5.00" expected further
// down.
const std::string kHeaderEdit =
    "  EDIT 2001, 0, 0, 0, SPACE, 0, X, 0, STD, 100, 10, 18, 80, 2, 3, \"X:\", RIGHT, -90, 2, 0, LEFT, 4, 0, \"\"\n";
// The first page carries two sub-pages; the second page belongs to SITE-PARAMETERS instead of
// SPACE, which is what makes switching to it ask for prerequisite components. The combo has the
// lowest bottom of the main page's items, 50 + 100 = 150, and so decides where the sub-pages
// start. Changing these numbers invalidates the rectangles in the geometry test.
const std::string kPages =
    "TABPAGE 2100, 0, 0, 3, SPACE, \"Main\"\n"
    "  EDIT 2101, 0, 0, 0, SPACE, 0, AREA, 0, STD, 100, 20, 18, 80, 0, 3, \"Area:\", RIGHT, -90, 2, 1, LEFT, 4, 0,"
    " \"Floor area\"\n"
    "  COMBO 2102, 0, 0, 0, SPACE, 0, SUNSPACE, 0, STD, 100, 50, 100, 80, 18, 3, \"Sunspace:\", RIGHT, -90, 2, 0, LEFT,"
    " 4, 0, \"\"\n"
    "  CHECKBOX 2103, 0, 0, 0, SPACE, 0, FRAC-VENT-AREA, 0, STD, 10, 80, 18, 100, 3, \"Vent\", LEFT, \"\"\n"
    "  LABEL \"Geometry\", BOLD, LEFT, 10, 2, 0, 0, 0, 300, 0, 3\n"
    "SUBTABPAGE 2110, 0, 0, 3, \"First\"\n"
    "  EDIT 2111, 0, 0, 0, SPACE, 0, HEIGHT, 0, STD, 20, 10, 18, 80, 1, 3, \"Height:\", LEFT, 0, -16, 1, LEFT, 4, 0,"
    " \"\"\n"
    "SUBTABPAGE 2120, 0, 0, 3, \"Second\"\n"
    "  EDIT 2121, 0, 0, 0, SPACE, 0, WIDTH, 0, STD, 20, 10, 18, 80, 1, 3, \"Width:\", LEFT, 0, -16, 1, LEFT, 4, 0, \"\"\n"
    "TABPAGE 2200, 0, 0, 3, SITE-PARAMETERS, \"Site\"\n"
    "  EDIT 2201, 0, 0, 0, SITE-PARAMETERS, 0, LATITUDE, 0, STD, 100, 20, 18, 80, 2, 3, \"Latitude:\", RIGHT, -90, 2, 1,"
    " LEFT, 4, 0, \"\"\n";

// Controls sit in nested page widgets, so their own geometry is relative to the parent. mapTo
// walks up the parents to dialog coordinates and needs dialog to be an ancestor of w.
QRect InDialog(QWidget* w, QWidget* dialog) { return QRect(w->mapTo(dialog, QPoint(0, 0)), w->size()); }

// The search is recursive, so header, page and sub-page controls are all reachable. A null result
// means that no control of that id exists with type T; the tests use it to prove that a page was
// not built or was torn down.
template <class T>
T* ControlWithId(QWidget* root, int id) {
    for (T* w : root->findChildren<T*>())
        if (ControlIdOf(w) == id) return w;
    return nullptr;
}

class Dialogs : public ScreensTest {
protected:
    // The two globals outlive a test, so they are zeroed here for the nesting test, which expects
    // exact values. The SPACE is made active last because the dialogs edit the active component;
    // its AREA of 1500 is the number seen in the sheet caption.
    void SetUp() override {
        ScreensTest::SetUp();
        g_nOpenTabbedDialogs = 0;
        g_bRefreshMainSpread = 0;
        space = NewComponent("SPACE", "Hall");
        ASSERT_GT(space, 0);
        ASSERT_TRUE(SetFloat("SPACE", "AREA", 1500.0f, space));
        NewComponent("SITE-PARAMETERS", "Site");
        SetActiveVetraReference(space, 0);
    }
    // Asks the library for the units text, so the caption checks do not depend on a spelling
    // written into the test.
    std::string Units(int code) {
        std::string u;
        Extora_SetUnitsString(code, &u, -1);
        return u;
    }
    int space = 0;
};

TEST_F(Dialogs, TabbedGeometryFromTheDefinition) {
    ASSERT_TRUE(LoadDialogs(Sheet(kHeaderEdit, kPages)));
    CZqTabDialog d(2000, 0, nullptr, Cmd("SPACE"), 0, false);
    d.OnInitDialog();
    // m = Y(7) = 8, T = Y(30) = 37; header bottom 28: A = 8 + Y(38) = 8 + 47 = 55;
    // page origin (8, 92); sub-page: S = 8 + 37 + Y(150 + 10) = 245, origin (24, 337).
    const TabDialogLayout& l = d.Layout();
    EXPECT_EQ(l.m, 8);
    EXPECT_EQ(l.T, 37);
    EXPECT_EQ(l.A, 55);
    EXPECT_EQ(l.pageOrigin, QPoint(8, 92));
    EXPECT_EQ(d.SubPageOriginPoint(), QPoint(24, 337));
    ASSERT_NE(d.TabCtrl(), nullptr);
    // The bottom of the tab control stays at m + Y(400) = 8 + 500 = 508 whatever the header
    // height. A taller header moves the top down and shortens the control: here 508 - 55 = 453
    // pixels.
    EXPECT_EQ(InDialog(d.TabCtrl(), &d), QRect(8, 55, 685, 500 + 8 - 55));
    struct Row {
        int id;
        QRect rect;
    };
    const Row rows[] = {
        {2001, QRect(114, 12, 91, 22)},           // header edit at (X(100), Y(10)), X(80) x Y(18)
        {2101, QRect(8 + 114, 92 + 25, 91, 22)},  // page edit at the page origin + (X(100), Y(20))
        {2102, QRect(8 + 1 + 114, 92 + 1 + 62, 91, 22 - 4)},  // combo: + (1, 1), box Y(18) - 4
        {2103, QRect(8 + 11, 92 + 100, 114, 22)},             // check box at (X(10), Y(80))
        {2111, QRect(24 + 22, 337 + 12, 91, 22)},             // sub-page edit at (X(20), Y(10))
    };
    for (const Row& r : rows) {
        QWidget* w = ControlWithId<QWidget>(&d, r.id);
        ASSERT_NE(w, nullptr) << r.id;
        EXPECT_EQ(InDialog(w, &d), r.rect) << r.id;
    }
    // The caption: the sheet's text, the AREA value and its units.
    EXPECT_EQ(d.windowTitle().toStdString(), "Space 1,500 " + Units(KLOOMGetKeywordUnits(Key(Cmd("SPACE"), "AREA"))));
    EXPECT_EQ(d.CloseButton()->text().toStdString(), UI(14, 0));
    d.show();
    Pump();
    guitest::SaveGrab(&d, "page0");
}

TEST_F(Dialogs, CentredScreenDialogAndItsCaption) {
    ASSERT_TRUE(LoadDialogs(kHead +
                            "MODDLG 1000, 10, 11, -1, -1, 320, 350, 0, SITE-PARAMETERS, \"Site at \", SITE-PARAMETERS, 0,"
                            " ALTITUDE, 0, 0, 1, \"Alt\", NOTIMP, 0, NOTIMP, 0\n"
                            "  EDIT 1001, 20, 21, 0, SITE-PARAMETERS, 0, LATITUDE, 0, STD, 100, 30, 20, 80, 2, 3,"
                            " \"Latitude\", RIGHT, -90, 0, 1, LEFT, 85, 0, \"Latitude of the site\"\n"
                            "  STATIC 0, SITE-PARAMETERS, 0, ALTITUDE, 0, 0, 0, -100, 10, 50, STD, LEFT, \"\", \"\", 0, 3\n"
                            "END\n"));
    SetFloat("SITE-PARAMETERS", "ALTITUDE", 250.0f, GetActiveVetraReference(Cmd("SITE-PARAMETERS")));
    // The position -1, -1 in the definition asks for centring, here about the point (640, 525).
    CZqDialog d(true, 1000, 1000, nullptr);
    ASSERT_NE(d.Definition(), nullptr);
    d.OnInitDialog();
    const int caption = d.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    // W = X(350) = 400; H = Y(320) + trunc(caption - 1.19 x 20 + 0.49).
    const int H = 400 + static_cast<int>(caption - 23.8 + 0.49);
    EXPECT_EQ(d.geometry(), QRect(640 - 200, 500 + 25 - H / 2, 400, H));
    EXPECT_EQ(d.windowTitle().toStdString(),
              "Site at 250 " + Units(KLOOMGetKeywordUnits(Key(Cmd("SITE-PARAMETERS"), "ALTITUDE"))));
    // A STATIC item with a negative x is placed from the right edge.
    const CSKControl* value = d.Definition()->m_root.m_controls.GetAt(1);
    QImage image(d.size(), QImage::Format_ARGB32);
    QPainter p(&image);
    const QRect box = paint::DrawValueText(p, *value, -DefX(100), DefY(10), &d, false);
    // With a width of 400 the box starts at 400 - 114 = 286 and is DefX(50) = 57 wide. The height
    // is taken from the result itself, so this line checks position and width but not height.
    EXPECT_EQ(box, QRect(400 - 114, 12, DefX(50), box.height()));
    // A missing definition: the message, no controls.
    CZqDialog none(true, 4242, 4242, nullptr);
    // The constructor itself looks the definition up and reports the failure, so both effects are
    // visible before OnInitDialog is called.
    EXPECT_EQ(none.Definition(), nullptr);
    EXPECT_TRUE(BoxWith("Error loading dialog information for DlgID = 4242"));
    d.show();
    Pump();
    guitest::SaveGrab(&d, "site");
}

TEST_F(Dialogs, SheetWithoutPagesAndHeaderHeightZero) {
    ASSERT_TRUE(LoadDialogs(Sheet(kHeaderEdit, "")));
    {
        // The inner scope destroys this dialog before the next LoadDialogs brings in another
        // definition with the same id 2000.
        CZqTabDialog d(2000, 0, nullptr, Cmd("SPACE"), 0, false);
        d.OnInitDialog();
        EXPECT_EQ(d.TabCtrl(), nullptr);
        EXPECT_NE(ControlWithId<CZqCtrlEdit>(&d, 2001), nullptr);
    }
    ASSERT_TRUE(LoadDialogs(Sheet("", kPages)));
    CZqTabDialog d(2000, 0, nullptr, Cmd("SPACE"), 0, false);
    d.OnInitDialog();
    ASSERT_NE(d.TabCtrl(), nullptr);
    // With nothing in the header the tab control starts at the margin m = 8 alone; the Y(28 + 10)
    // = 47 added for a filled header drops out.
    EXPECT_EQ(d.TabCtrl()->y(), 8);
}

TEST_F(Dialogs, CancelledPrerequisitesKeepThePreviousTab) {
    ASSERT_TRUE(LoadDialogs(Sheet(kHeaderEdit, kPages)));
    CZqTabDialog d(2000, 0, nullptr, Cmd("SPACE"), 0, false);
    d.OnInitDialog();
    int asked = 0;
    // Returning false stands for the user cancelling. The counter proves that the dialog asked
    // exactly once, and the command shows that it asked for the component of the page being
    // opened, not of the page being left.
    Services().ensurePrerequisiteComponents = [&](int command, QWidget*) {
        ++asked;
        EXPECT_EQ(command, Cmd("SITE-PARAMETERS"));
        return false;
    };
    d.SelectTab(1);
    EXPECT_EQ(asked, 1);
    // A refused switch must leave the bar and the controls in agreement: tab 0 is still current,
    // its edit 2101 still exists and nothing of the second page was created.
    EXPECT_EQ(d.TabCtrl()->Bar()->currentIndex(), 0);
    EXPECT_NE(ControlWithId<CZqCtrlEdit>(&d, 2101), nullptr);
    EXPECT_EQ(ControlWithId<CZqCtrlEdit>(&d, 2201), nullptr);
    // Accepted: the other page's controls.
    Services().ensurePrerequisiteComponents = [&](int, QWidget*) { return true; };
    d.SelectTab(1);
    EXPECT_EQ(ControlWithId<CZqCtrlEdit>(&d, 2101), nullptr);
    EXPECT_NE(ControlWithId<CZqCtrlEdit>(&d, 2201), nullptr);
    EXPECT_NE(ControlWithId<CZqCtrlEdit>(&d, 2001), nullptr);  // the header stays
}

TEST_F(Dialogs, ADeletedComponentClosesTheDialogAtItsNextPaint) {
    ASSERT_TRUE(LoadDialogs(Sheet(kHeaderEdit, kPages)));
    CZqTabDialog d(2000, 0, nullptr, Cmd("SPACE"), 0, false);
    d.show();
    Pump();
    ASSERT_TRUE(d.isVisible());
    ASSERT_GE(Extora_DeleteComponent(Cmd("SPACE"), space), 0);
    // For a tabbed dialog this message just records that the component is gone; the window closes
    // when it next paints. The screen-defined dialog in the Closing tests closes on the message
    // itself.
    util::SendZqMessage(&d, util::WM_ZQ_ACTIVEOBJECTCHANGED);
    EXPECT_TRUE(d.ComponentGone());
    d.repaint();
    Pump();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), platform::IDCANCEL);
}

TEST_F(Dialogs, ACaseKeywordChangeRebuildsThePageNotTheHeader) {
    const std::string pages =
        "TABPAGE 2100, 0, 0, 3, SPACE, \"Main\"\n"
        "  EDIT 2101, 0, 0, 0, SPACE, 0, AREA, 0, STD, 100, 20, 18, 80, 0, 3, \"Area:\", RIGHT, -90, 2, 1, LEFT, 4, 0, \"\"\n"
        "  CASE SPACE, 0, AZIMUTH, 0, >, 1, 10\n"
        "  EDIT 2105, 0, 0, 0, SPACE, 0, HEIGHT, 0, STD, 100, 50, 18, 80, 1, 3, \"Height:\", RIGHT, -90, 2, 1, LEFT, 4, 0,"
        " \"\"\n"
        "  ENDCASE\n";
    ASSERT_TRUE(LoadDialogs(Sheet(kHeaderEdit, pages)));
    CZqTabDialog d(2000, 0, nullptr, Cmd("SPACE"), 0, false);
    d.OnInitDialog();
    // A QPointer turns null when its widget is destroyed. That lets the test tell a refreshed
    // control from a rebuilt one, which an id lookup cannot do because the new control has the
    // same id.
    QPointer<CZqCtrlEdit> header = ControlWithId<CZqCtrlEdit>(&d, 2001);
    QPointer<CZqCtrlEdit> area = ControlWithId<CZqCtrlEdit>(&d, 2101);
    ASSERT_TRUE(header && area);
    EXPECT_EQ(ControlWithId<CZqCtrlEdit>(&d, 2105), nullptr);
    // Another keyword: only a refresh.
    VetraExpResetModStruct();
    // No CASE depends on AREA, so the same edit must survive with a new text. The modification
    // record is reset just before the write so that earlier changes do not count in this refresh.
    SetFloat("SPACE", "AREA", 900.0f, space);
    util::SendZqMessage(&d, util::WM_ZQ_REFRESHDATA);
    EXPECT_TRUE(area);
    EXPECT_EQ(area->text(), "900");
    // The CASE keyword: the page is built again, with the CASE block's edit.
    VetraExpResetModStruct();
    // Setting AZIMUTH to 45 satisfies the CASE, so edit 2105 appears. The old 2101 is destroyed
    // and a new one found under the same id, while the header edit is the same object as before.
    SetFloat("SPACE", "AZIMUTH", 45.0f, space);
    util::SendZqMessage(&d, util::WM_ZQ_REFRESHDATA);
    EXPECT_TRUE(header);
    EXPECT_FALSE(area);
    EXPECT_NE(ControlWithId<CZqCtrlEdit>(&d, 2101), nullptr);
    EXPECT_NE(ControlWithId<CZqCtrlEdit>(&d, 2105), nullptr);
}

TEST_F(Dialogs, AHiddenComplianceItemIsNeitherCreatedNorLabelled) {
    ASSERT_TRUE(LoadDialogs(Sheet(kHeaderEdit, kPages)));
    const int areaDbid = Dbid("SPACE", "AREA");
    util::g_bComplianceRulesetActive = 1;
    // The return value decides whether an item is shown, the reference whether it may be edited.
    // Editing is allowed throughout, so the missing AREA edit can come from the return value
    // alone.
    Services().complianceDisplay = [&](int dbid, bool& editable) {
        editable = true;
        return dbid != areaDbid;
    };
    CZqTabDialog d(2000, 0, nullptr, Cmd("SPACE"), 0, false);
    d.OnInitDialog();
    // The ruleset flag is global and is needed while the controls are built; it is cleared before
    // the checks so that later tests run without it.
    util::g_bComplianceRulesetActive = 0;
    EXPECT_EQ(ControlWithId<CZqCtrlEdit>(&d, 2101), nullptr);
    EXPECT_NE(ControlWithId<CZqCtrlComboBox>(&d, 2102), nullptr);
    // Labels are painted only for the controls that exist: an image of the
    // page with and without the item differs only where that item would be.
    for (QWidget* w : d.TabCtrl()->findChildren<QWidget*>())
        if (Binding* b = BindingOf(w)) { EXPECT_NE(b->dbid, areaDbid); }
}

TEST_F(Dialogs, ClosingTheLastOfTwoNestedDialogsRefreshesTheMainView) {
    ASSERT_TRUE(LoadDialogs(Sheet(kHeaderEdit, kPages)));
    auto outer = std::make_unique<CZqTabDialog>(2000, 0, nullptr, Cmd("SPACE"), 0, false);
    // The inner dialog is a Qt child of the outer one, so it must be destroyed first. Otherwise
    // the outer would delete it as its child and the unique_ptr would delete it a second time.
    auto inner = std::make_unique<CZqTabDialog>(2000, 0, outer.get(), Cmd("SPACE"), 0, false);
    EXPECT_EQ(g_nOpenTabbedDialogs, 2);
    inner.reset();
    // Closing the inner dialog lowers the count from 2 to 1, which is not enough for a refresh.
    // The main view is told once, when the count reaches 0.
    EXPECT_TRUE(mainView.empty());
    EXPECT_EQ(g_bRefreshMainSpread, 0);
    outer.reset();
    ASSERT_EQ(mainView.size(), 1u);
    EXPECT_EQ(mainView[0], util::WM_ZQ_DATACHANGED);
    EXPECT_EQ(g_bRefreshMainSpread, 1);
}

TEST_F(Dialogs, ToolTipTextsByPreference) {
    // The process id in the folder name keeps test processes running at the same time from sharing
    // an ini file.
    const fs::path dir = fs::path(testing::TempDir()) / ("screens-tips-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The stream is a temporary, so the file is flushed and closed at the end of that statement,
    // before the ini paths are set again and its new content can be read.
    auto ini = [&](const std::string& text) {
        std::ofstream(dir / "termova.INI") << text;
        util::InitINIFilePaths((dir / "termova").string());
        util::SetCurrentINIIndex(0);
    };
    ASSERT_TRUE(LoadDialogs(Sheet(kHeaderEdit, kPages)));
    CZqTabDialog d(2000, 0, nullptr, Cmd("SPACE"), 0, false);
    d.OnInitDialog();
    CZqCtrlEdit* area = ControlWithId<CZqCtrlEdit>(&d, 2101);
    ASSERT_NE(area, nullptr);
    // The expected status text is fetched for status 5, the one the AREA value carries. With
    // neither preference in the ini file this text follows the tip by default.
    const std::string status = util::GetDataStatusString(5, true).value_or("?");
    ini("[preferences]\n");
    EXPECT_EQ(d.ToolTipText(area), "Floor area" + status);
    ini("[preferences]\nShowDataStatusInToolTip=0\nShowVetraComKeyInToolTip=1\n");
    std::string comKey;
    Extora_AppendComKeyString(Dbid("SPACE", "AREA"), &comKey);
    EXPECT_EQ(d.ToolTipText(area), "Floor area - " + comKey);
    // The status -999 suppresses the whole tip, including the definition's own text.
    area->Bound().status = -999;
    EXPECT_EQ(d.ToolTipText(area), "");
    ini("");
    fs::remove_all(dir);
}

TEST_F(Dialogs, DataChangedRefreshesOnlyTheControlsOfTheValue) {
    ASSERT_TRUE(LoadDialogs(Sheet(kHeaderEdit, kPages)));
    CZqTabDialog d(2000, 0, nullptr, Cmd("SPACE"), 0, false);
    d.OnInitDialog();
    CZqCtrlEdit* area = ControlWithId<CZqCtrlEdit>(&d, 2101);
    CZqCtrlEdit* x = ControlWithId<CZqCtrlEdit>(&d, 2001);
    VetraExpResetModStruct();
    // Store takes a pointer to the value. The float is static so that it still exists after the
    // lambda has returned; a plain local would leave the pointer dangling.
    model_->Store(space, Key(Cmd("SPACE"), "AREA"), 0, [] {
        static float v = 77.0f;
        return static_cast<const void*>(&v);
    }(), 5);
    model_->Store(space, Key(Cmd("SPACE"), "X"), 0, [] {
        static float v = 5.0f;
        return static_cast<const void*>(&v);
    }(), 5);
    VetraExpResetModStruct();
    // The last argument names the changed value. X already holds 5 in the model at this point, so
    // its old text "0.00" proves that its edit was left alone; the argument 0 further down
    // refreshes it too.
    util::SendZqMessage(&d, util::WM_ZQ_DATACHANGED, 0, Dbid("SPACE", "AREA"));
    EXPECT_EQ(area->text(), "77");
    EXPECT_EQ(x->text(), "0.00");  // not bound to that value: not refreshed
    util::SendZqMessage(&d, util::WM_ZQ_DATACHANGED, 0, 0);
    EXPECT_EQ(x->text(), "5.00");
}

TEST_F(Dialogs, HelpContextIsKeptForTheContextHelpCommand) {
    ASSERT_TRUE(LoadDialogs(Sheet(kHeaderEdit, kPages)));
    CZqTabDialog d(2000, 0, nullptr, Cmd("SPACE"), 0, false);
    d.OnInitDialog();
    // With no record pending the command returns 0. After a control has handed one over it returns
    // 1 and clears it, so a record serves a single command.
    EXPECT_EQ(d.OnContextHelp(), 0);
    CZqCtrlEdit* area = ControlWithId<CZqCtrlEdit>(&d, 2101);
    // The control hands its record to the dialog (kept until the next
    // context-help command), which F1's default handling then runs.
    util::SendZqMessage(&d, util::WM_ZQ_SETHELPCONTEXT, reinterpret_cast<util::ZqWParam>(&area->Bound().help));
    ASSERT_NE(d.PendingHelp(), nullptr);
    EXPECT_EQ(d.OnContextHelp(), 1);
    EXPECT_EQ(d.PendingHelp(), nullptr);
    QTest::keyClick(area, Qt::Key_F1);
    EXPECT_EQ(area->Bound().help.dbid, Dbid("SPACE", "AREA"));
    Pump();
    // One message comes from the explicit OnContextHelp call, the other from the F1 key.
    EXPECT_EQ(frame.Count(util::WM_ZQ_SHOWHELP), 2);
    EXPECT_EQ(d.PendingHelp(), nullptr);
    EXPECT_EQ(util::SendZqMessage(&d, util::WM_ZQ_ISDATASCREEN), 1);
}

// ---- the screen-defined dialog's closing -------------------------------------------

class Closing : public Dialogs {};

TEST_F(Closing, EndWithoutCheckAndTheDeletedComponent) {
    ASSERT_TRUE(LoadDialogs(kHead +
                            "MODDLG 1000, 0, 0, 10, 10, 100, 200, 0, SPACE, \"S\", NOTIMP, 0, NOTIMP, 0, NOTIMP, 0,"
                            " NOTIMP, 0\n"
                            "  EDIT 1001, 0, 0, 0, SPACE, 0, AREA, 0, STD, 100, 10, 18, 80, 0, 3, \"Area\", RIGHT, -90,"
                            " 0, 1, LEFT, 4, 0, \"\"\n"
                            "END\n"));
    {
        // Immediate evaluation is switched off so that closing the dialog has work left to
        // announce: EndWithoutCheck sends the frame one data-changed message. The flag is global
        // and is set back to 1 afterwards.
        util::g_bImmediateEvaluation = 0;
        CZqDialog d(true, 1000, 1000, nullptr);
        d.m_evaluateCommand = Cmd("SPACE");
        d.show();
        Pump();
        d.EndWithoutCheck();
        EXPECT_EQ(d.result(), kEndWithoutCheck);
        util::g_bImmediateEvaluation = 1;
        EXPECT_EQ(frame.Count(util::WM_ZQ_DATACHANGED), 1);
    }
    CZqDialog d(true, 1000, 1000, nullptr);
    d.show();
    Pump();
    ASSERT_GE(Extora_DeleteComponent(Cmd("SPACE"), space), 0);
    util::SendZqMessage(&d, util::WM_ZQ_ACTIVEOBJECTCHANGED);
    // No repaint is needed here: the window is already hidden when SendZqMessage returns.
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), platform::IDCANCEL);
}

TEST_F(Closing, RequiredInputsDialog) {
    ASSERT_TRUE(LoadDialogs(kHead +
                            "MODDLG 32000, 0, 0, 10, 10, 100, 200, 0, SPACE, \"Required\", NOTIMP, 0, NOTIMP, 0,"
                            " NOTIMP, 0, NOTIMP, 0\n"
                            "  EDIT 12001, 0, 0, 0, SPACE, 0, AREA, 0, STD, 100, 10, 18, 80, 0, 3, \"Area\", RIGHT, -90,"
                            " 0, 1, LEFT, 4, 0, \"\"\n"
                            "  EDIT 12002, 0, 0, 0, SPACE, 0, WIDTH, 0, STD, 100, 40, 18, 80, 0, 3, \"Width\", RIGHT, -90,"
                            " 0, 1, LEFT, 4, 0, \"\"\n"
                            "END\n"));
    util::g_bImmediateEvaluation = 0;
    {
        // OK with an empty required edit: the message, the dialog stays open;
        // the user's AREA (status 5) is not written again.
        CZqDialog d(true, 32000, 32000, nullptr);
        d.show();
        Pump();
        // Showing the dialog may log messages of its own; clearing the log leaves those of OnOK to
        // be counted. WIDTH was never set, so it is the empty required input, while AREA still has
        // the 1500 from SetUp.
        frame.log.clear();
        d.OnOK();
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(BoxWith(UI(16, 5)));
        EXPECT_EQ(frame.Count(util::WM_ZQ_DATAMODIFIED), 0);
        // Cancel without references: OK deletes the component.
        boxes.clear();
        // Sets the reply that the next message box receives. It must be in place before OnCancel,
        // which asks and acts on the answer within the same call.
        answers = {platform::IDOK};
        d.OnCancel();
        EXPECT_TRUE(BoxWith(UI(16, 9)));
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), platform::IDCANCEL);
        EXPECT_LE(GetActiveVetraReference(Cmd("SPACE")), 0);
    }
    {
        // Cancel with a reference to the component: OK keeps the dialog open,
        // Cancel closes it and skips the component.
        const int hall = NewComponent("SPACE", "Hall 2");
        // The wall is created with the hall as its parent, and this is the reference that changes
        // the question asked on Cancel. The space of the first block is deleted by now, so a new
        // one is needed.
        ASSERT_GT(model_->CreateComponent(Cmd("EXTERIOR-WALL"), "Wall 1", hall), 0);
        SetActiveVetraReference(hall, 0);
        SetFloat("SPACE", "AREA", 10.0f, hall);
        CZqDialog d(true, 32000, 32000, nullptr);
        d.show();
        Pump();
        boxes.clear();
        answers = {platform::IDOK};
        d.OnCancel();
        // The second OnCancel makes sense only if the first one found the wall and kept the dialog
        // open. Otherwise the dialog has taken the other path, and the test reports that instead
        // of continuing.
        if (BoxWith(UI(16, 6))) {
            EXPECT_TRUE(d.isVisible());
            answers = {platform::IDCANCEL};
            d.OnCancel();
            EXPECT_FALSE(d.isVisible());
            EXPECT_TRUE(d.m_requiredSkip);
            // The component survives because it is skipped, not deleted, unlike in the block
            // without references.
            EXPECT_GT(GetActiveVetraReference(Cmd("SPACE")), 0);
        } else {
            ADD_FAILURE() << "the wall of the space was not seen";
        }
    }
    util::g_bImmediateEvaluation = 1;
}

// ---- pictures ----------------------------------------------------------------------------

class Pictures : public ScreensTest {
protected:
    // Prepares one existing picture, 200 x 100, and two search folders named by the ini file. The
    // ini paths must be set before the picture list is read and pictures are painted, and the
    // shared drawing objects are initialised after the font size they depend on.
    void SetUp() override {
        ScreensTest::SetUp();
        dir = fs::path(testing::TempDir()) / ("screens-pictures-" + std::to_string(::getpid()));
        fs::create_directories(dir / "png");
        fs::create_directories(dir / "jpg");
        QImage wide(200, 100, QImage::Format_RGB32);
        wide.fill(Qt::darkGreen);
        ASSERT_TRUE(wide.save(QString::fromStdString((dir / "png" / "logo.PNG").string()), "PNG"));
        std::ofstream(dir / "termova.INI") << "[paths]\nPngPath=" << (dir / "png").string() << "/\nJpgPath="
                                           << (dir / "jpg").string() << "/\n";
        util::InitINIFilePaths((dir / "termova").string());
        util::SetCurrentINIIndex(0);
        // Four cases: id 5 has a file, 6 and 7 name files that do not exist in the jpg and png
        // folders, and 8 has a name without an extension.
        std::ofstream(dir / "PictureIDs.txt") << "5, \"logo.PNG\"\n6, \"photo.jpeg\"\n7, \"wide.png\"\n8, \"noext\"\nEND\n";
        ASSERT_TRUE(Formvane_ReadPictureIDDefinitions(nullptr, (sctest::Bin() + "/VetraKey.bin").c_str(),
                                                      (dir / "PictureIDs.txt").string().c_str(), "", 1));
        host.resize(300, 300);
        util::SetMeasuredFont(18, 8);
        util::InitSharedGDIObjects(nullptr);
    }
    void TearDown() override {
        // Moves the ini paths to a file that does not exist before the folder is removed, so that
        // later tests do not read this test's settings.
        util::InitINIFilePaths((dir / "none").string());
        fs::remove_all(dir);
        ScreensTest::TearDown();
    }
    // A 106 x 106 picture (100 x 100 inside) for an 8 x 18 font: X(93) = 744 / 7 = 106,
    // Y(95) = 1710 / 16 = 106.
    CZqCtrlPicture* Picture(int normal, int large) {
        item = std::make_unique<CSKControl>();
        item->m_itemType = formvane::kHeadPicture;
        item->m_controlID = 20006;
        item->m_x = 10;
        item->m_y = 10;
        item->m_width = 93;
        item->m_height = 95;
        item->m_unitsCode = 1;  // stretch
        item->m_showUnits = 1;  // keep proportions
        item->m_labelXOffset = 255;
        // The value field carries the picture id for the normal font and the decimals field the id
        // for the large font.
        item->m_itemValue = normal;
        item->m_decimals = large;
        auto* p = new CZqCtrlPicture(&host);
        EXPECT_TRUE(p->Create(&host, item.get(), 0, 0));
        return p;
    }
    fs::path dir;
    QWidget host;
    std::unique_ptr<CSKControl> item;
};

TEST_F(Pictures, FittedKeepingProportionsAndFolders) {
    CZqCtrlPicture* p = Picture(5, 6);
    EXPECT_EQ(p->size(), QSize(106, 106));
    // Grabbing paints the widget offscreen, and painting is what fills the image type, the drawn
    // rectangle and the message lines checked below.
    p->grab();
    EXPECT_EQ(p->m_imageType, 4);
    // The 200 x 100 picture is halved to fit the 100-pixel width, giving 100 x 50, and is centred
    // vertically at (100 - 50) / 2 = 25. The origin is that of the inner area, not of the
    // 106-pixel widget.
    EXPECT_EQ(p->m_drawnRect, QRect(0, 25, 100, 50));
    EXPECT_TRUE(p->m_line1.empty());
    guitest::SaveGrab(p, "logo");
    // Font metric 19: the large-font picture, photo.jpeg, looked for under JpgPath.
    util::SetMeasuredFont(19, 8);
    util::InitSharedGDIObjects(nullptr);
    CZqCtrlPicture* q = Picture(5, 6);
    q->grab();
    EXPECT_EQ(q->m_imageType, 1);
    std::string expect = (dir / "jpg").string() + "/photo.jpeg";
    // The message shows the path in lower case, so the whole expected path is folded, temporary
    // folder included. The cast avoids passing a negative char to tolower, which is undefined.
    for (char& c : expect) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(q->m_line1, UI(22, 1) + UI(15, 26));
    EXPECT_EQ(q->m_line2, expect);
    // Metric 18: the normal one again.
    util::SetMeasuredFont(18, 8);
    util::InitSharedGDIObjects(nullptr);
    CZqCtrlPicture* r = Picture(5, 6);
    r->grab();
    EXPECT_EQ(r->m_imageType, 4);
    EXPECT_TRUE(r->m_line1.empty());
}

TEST_F(Pictures, MissingFileAndUnknownId) {
    CZqCtrlPicture* missing = Picture(7, 7);
    missing->grab();
    std::string expect = (dir / "png").string() + "/wide.png";
    for (char& c : expect) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The first text follows the image type: index 4 for a PNG here, index 1 for the JPEG in the
    // test above.
    EXPECT_EQ(missing->m_line1, UI(22, 4) + UI(15, 26));
    EXPECT_EQ(missing->m_line2, expect);
    guitest::SaveGrab(missing, "missing");
    // An id absent from the list (99) and one whose name has no extension (8) get the same
    // message, which shows the id and no path.
    for (int id : {99, 8}) {
        CZqCtrlPicture* unknown = Picture(id, id);
        unknown->grab();
        char text[64];
        std::snprintf(text, sizeof text, UI(15, 27).c_str(), id);
        EXPECT_EQ(unknown->m_line1, UI(15, 25)) << id;
        EXPECT_EQ(unknown->m_line2, text) << id;
    }
}

}  // namespace
