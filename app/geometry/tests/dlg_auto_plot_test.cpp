// The auto-plot control centre: which buttons a press leaves enabled, the
// default-button mode and the message line, over small drawings.
#include "geometry/dlg_auto_plot.h"
#include "geometry/dlg_polygon_view.h"
#include "geometry/view_2d_geometry.h"
#include "shell/app_context.h"

#include "cadmesh/cadmesh.h"
#include "platform/msgbox.h"
#include "util/ini_settings.h"
#include "util/shared_gdi.h"
#include "util/ui_strings.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <array>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace view2d;

namespace {

struct Owner : IAutoPlotOwner {
    int stage = 1;
    std::vector<std::pair<double, double>> polygon;
    int ended = 0, newZones = 0, redraws = 0;
    std::size_t zoneVertices = 0;  // the polygon when the editor stored a zone
    int AutoPlotStage() const override { return stage; }
    void SetAutoPlotStage(int s) override { stage = s; }
    void RedrawAutoPlot() override { ++redraws; }
    void ClearEditPolygon() override { polygon.clear(); }
    void AddEditVertex(double x, double y) override { polygon.emplace_back(x, y); }
    void CreateNewZone() override {
        ++newZones;
        zoneVertices = polygon.size();
    }
    void EndAutoPlot() override { ++ended; }
};

QString UI(int i) { return QString::fromUtf8(util::GetUIString(49, i)); }

// LINE entities on one layer.
std::string Lines(const std::vector<std::array<double, 4>>& lines) {
    std::string d = "0\nSECTION\n2\nENTITIES\n";
    for (const auto& l : lines)
        d += "0\nLINE\n8\nA\n10\n" + std::to_string(l[0]) + "\n20\n" + std::to_string(l[1]) + "\n11\n" +
             std::to_string(l[2]) + "\n21\n" + std::to_string(l[3]) + "\n";
    return d + "0\nENDSEC\n0\nEOF\n";
}

class ControlCentre : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const char* bin = std::getenv("TERMOVA_BIN_DIR");
        ASSERT_TRUE(bin);
        ASSERT_EQ(util::LoadUIStrings(std::string(bin) + "/Screens/UIStrings.txt"), 1);
        // Layout units of the 16 x 7 font: one unit a pixel across and down.
        util::SetMeasuredFont(16, 7);
        util::InitSharedGDIObjects(nullptr);
    }
    void SetUp() override {
        dir = fs::temp_directory_path() / ("autoplot_dlg_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        util::InitINIFilePaths((dir / "termova").string());
    }
    void TearDown() override {
        dlg.reset();
        fs::remove_all(dir);
    }
    void Open(const std::string& dxf, bool zoning = false) {
        ASSERT_TRUE(drawing.ReadBuffer(dxf, "t.dxf", "T")) << drawing.Error();
        dlg = std::make_unique<CDlgAutoPlot>(nullptr, &owner, zoning);
        ASSERT_TRUE(dlg->Create(&drawing));
    }
    // The enabled state of OK, Backward, Commit, Forward, Reset Data, Undo Last.
    std::string Enabled() const {
        std::string s;
        for (int id : {CDlgAutoPlot::kOK, CDlgAutoPlot::kBackward, CDlgAutoPlot::kCommit, CDlgAutoPlot::kForward,
                       CDlgAutoPlot::kReset, CDlgAutoPlot::kUndo})
            s += dlg->Button(id)->isEnabled() ? '1' : '0';
        return s;
    }
    void Start(double x, double y) {
        C2DAutoPlot& p = *dlg->Plot();
        ASSERT_GE(p.FindStartCandidates(x, y, 1), 1);
        p.SaveState();
        p.StartFromSegment(p.m_startCandidates[0], p.m_startCandidateFlags[0]);
        owner.stage = 3;
        const bool all[10] = {true, true, true, true, true, true, true, false, false, false};
        dlg->EnableControls(all);
    }
    fs::path dir;
    Owner owner;
    CAutoCadData drawing;
    std::unique_ptr<CDlgAutoPlot> dlg;
};

const std::vector<std::array<double, 4>> kRect = {{0, 0, 10, 0}, {10, 0, 10, 6}, {10, 6, 0, 6}, {0, 6, 0, 0}};

TEST_F(ControlCentre, CreationStepCommitAndClose) {
    util::WriteINIInt("Autoplot", "ForwardStepNumber", 4);
    Open(Lines(kRect));
    EXPECT_EQ(dlg->windowTitle(), UI(50));
    EXPECT_EQ(dlg->ForwardEdit()->text(), "4");
    EXPECT_EQ(Enabled(), "000010");
    EXPECT_EQ(dlg->Message(), UI(6));
    EXPECT_EQ(dlg->OKMode(), 2);

    // Start at (0, 0) along the south face (the candidate with the start
    // there comes first: the first line drawn), then Step runs to closure.
    Start(0, 0);
    QTest::mouseClick(dlg->Button(CDlgAutoPlot::kOK), Qt::LeftButton);
    EXPECT_EQ(dlg->Message(), UI(2));
    EXPECT_EQ(Enabled(), "011011");
    // Commit: the four corners in order, OK then closes.
    QTest::mouseClick(dlg->Button(CDlgAutoPlot::kCommit), Qt::LeftButton);
    ASSERT_EQ(owner.polygon.size(), 4u);
    EXPECT_EQ(owner.polygon[2], std::make_pair(10.0, 6.0));
    EXPECT_EQ(dlg->OKMode(), 1);
    EXPECT_EQ(dlg->Message(), UI(11));
    EXPECT_EQ(Enabled(), "100011");
    dlg->ForwardEdit()->setText("7");
    QTest::mouseClick(dlg->Button(CDlgAutoPlot::kOK), Qt::LeftButton);
    EXPECT_EQ(owner.stage, 88);
    EXPECT_EQ(owner.ended, 1);
    EXPECT_EQ(util::ReadINIInt("Autoplot", "ForwardStepNumber", 0), 4u);  // the edit never lost focus
}

TEST_F(ControlCentre, ForwardCountsBackwardUndoReset) {
    // A run of six straight pieces ending at a wall end.
    std::vector<std::array<double, 4>> run;
    for (int i = 0; i < 6; ++i) run.push_back({double(i) * 5, 0, double(i + 1) * 5, 0});
    run.push_back({30, 0, 30, 50});
    run.push_back({0, 0, 0, -5});  // a second end at the start corner
    Open(Lines(run));
    Start(0, 0.2);
    ASSERT_EQ(dlg->Plot()->m_plotted.size(), 1u);
    ASSERT_NEAR(dlg->Plot()->m_current.x, 5, 1e-9);
    // Typed counts: 0 and -3 run one step, "x" keeps the last count.
    for (const auto& [text, want] : std::vector<std::pair<QString, int>>{{"3", 3}, {"0", 1}, {"-3", 1}, {"x", 1}, {"3", 3}}) {
        dlg->ForwardEdit()->setText(text);
        emit dlg->ForwardEdit()->editingFinished();
        EXPECT_EQ(dlg->ForwardCount(), want) << text.toStdString();
    }
    QTest::mouseClick(dlg->Button(CDlgAutoPlot::kForward), Qt::LeftButton);
    EXPECT_EQ(dlg->Plot()->m_plotted.size(), 4u);  // the first plus three
    dlg->ForwardEdit()->setText("-3");
    QTest::mouseClick(dlg->Button(CDlgAutoPlot::kForward), Qt::LeftButton);
    EXPECT_EQ(dlg->Plot()->m_plotted.size(), 5u);  // one step
    dlg->BackwardEdit()->setText("2");
    QTest::mouseClick(dlg->Button(CDlgAutoPlot::kBackward), Qt::LeftButton);
    EXPECT_EQ(dlg->Plot()->m_plotted.size(), 3u);
    EXPECT_EQ(Enabled(), "111111");
    // Undo Last after Backward gives the two back.
    QTest::mouseClick(dlg->Button(CDlgAutoPlot::kUndo), Qt::LeftButton);
    EXPECT_EQ(dlg->Plot()->m_plotted.size(), 5u);
    // Backward never removes the first record.
    dlg->BackwardEdit()->setText("50");
    QTest::mouseClick(dlg->Button(CDlgAutoPlot::kBackward), Qt::LeftButton);
    EXPECT_EQ(dlg->Plot()->m_plotted.size(), 1u);
    // Reset Data, then Undo Last has nothing to restore.
    QTest::mouseClick(dlg->Button(CDlgAutoPlot::kReset), Qt::LeftButton);
    EXPECT_EQ(owner.stage, 1);
    EXPECT_EQ(dlg->Message(), UI(4));
    EXPECT_EQ(Enabled(), "000010");
    dlg->OnUndoLast();
    EXPECT_TRUE(dlg->Plot()->m_plotted.empty());
    // Close writes the counts.
    dlg->Close();
    EXPECT_EQ(util::ReadINIInt("Autoplot", "ForwardStepNumber", 0), 1u);
    EXPECT_EQ(util::ReadINIInt("Autoplot", "BackwardStepNumber", 0), 50u);
}

TEST_F(ControlCentre, CommitCapCloseQuestionHelpAndFlashStop) {
    Open(Lines(kRect));
    C2DAutoPlot& p = *dlg->Plot();
    std::vector<std::string> boxes;
    int answer = platform::IDCANCEL;
    auto old = platform::SetMessageBoxHandler([&](const platform::MessageBoxRequest& r) {
        boxes.push_back(r.text);
        return answer;
    });
    // 120 manual records commit (120 vertices), 121 are refused.
    p.m_start = {0, 0};
    for (int i = 0; i < 120; ++i) p.AddManualSegment(i + 1, (i % 2) * 3 + 20);
    dlg->OnCommit();
    EXPECT_EQ(owner.polygon.size(), 120u);
    EXPECT_TRUE(boxes.empty());
    p.AddManualSegment(200, 25);
    owner.polygon.clear();
    dlg->OnCommit();
    EXPECT_TRUE(owner.polygon.empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "121 " + UI(9).toStdString());
    EXPECT_EQ(dlg->Message(), "121 " + UI(10));

    // Closing with records asks; Cancel keeps the dialog.
    boxes.clear();
    QTest::keyClick(dlg.get(), Qt::Key_Escape);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], UI(17).toStdString());
    EXPECT_EQ(owner.ended, 0);

    // Help: the document when it is there, nothing otherwise.
    std::vector<QString> opened;
    auto oldOpener = CDlgAutoPlot::HelpOpener();
    CDlgAutoPlot::HelpOpener() = [&](const QString& f) { opened.push_back(f); };
    util::WriteINIString("paths", "ScreensPath", dir.string().c_str());
    dlg->OnHelp();
    EXPECT_TRUE(opened.empty());
    std::ofstream(dir / "Auto plot.pdf") << "%PDF-1.4\n";
    dlg->OnHelp();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QString::fromStdString((dir / "Auto plot.pdf").string()));
    CDlgAutoPlot::HelpOpener() = oldOpener;

    // Stopping a flash dispatches nothing: an event posted before stays queued.
    struct Counter : QObject {
        int n = 0;
        bool event(QEvent* e) override {
            if (e->type() == QEvent::User) ++n;
            return QObject::event(e);
        }
    } counter;
    dlg->StartFlash(0, true, false, true);
    QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));
    dlg->StopFlash();
    EXPECT_EQ(counter.n, 0);
    EXPECT_FALSE(dlg->Flashing());
    QCoreApplication::sendPostedEvents(&counter);
    EXPECT_EQ(counter.n, 1);

    answer = platform::IDOK;
    QTest::keyClick(dlg.get(), Qt::Key_Escape);
    EXPECT_EQ(owner.ended, 1);
    platform::SetMessageBoxHandler(old);
}

TEST_F(ControlCentre, ZoningModeButtons) {
    Open(Lines(kRect), true);
    EXPECT_EQ(owner.newZones, 1);  // the editor starts a new zone
    EXPECT_TRUE(dlg->Button(CDlgAutoPlot::kNewZone)->isEnabled());
    EXPECT_TRUE(dlg->Button(CDlgAutoPlot::kDeleteZone)->isEnabled());
    EXPECT_FALSE(dlg->Button(CDlgAutoPlot::kCommit)->isEnabled());
    Start(0, 0);
    dlg->OnOK();
    EXPECT_EQ(dlg->Message(), UI(21));
    QTest::mouseClick(dlg->Button(CDlgAutoPlot::kNewZone), Qt::LeftButton);
    EXPECT_EQ(owner.zoneVertices, 4u);
    EXPECT_EQ(owner.newZones, 2);
    EXPECT_EQ(dlg->Message(), UI(22));
    EXPECT_TRUE(dlg->Plot()->m_plotted.empty());
}

}  // namespace

// --- in the polygon editor -------------------------------------------------------------------

namespace {

// The office outline in feet (100 x 60) with a zone rectangle and a door arc.
const char* const kOffice =
    "0\nSECTION\n2\nENTITIES\n"
    "0\nLWPOLYLINE\n8\nWalls\n90\n4\n70\n1\n10\n0\n20\n0\n10\n100\n20\n0\n10\n100\n20\n60\n10\n0\n20\n60\n"
    "0\nLWPOLYLINE\n8\nZones\n90\n4\n70\n1\n10\n15\n20\n15\n10\n85\n20\n15\n10\n85\n20\n45\n10\n15\n20\n45\n"
    "0\nARC\n8\nDoors\n10\n48.5\n20\n0.5\n30\n0\n40\n3\n50\n0\n51\n90\n"
    "0\nENDSEC\n0\nEOF\n";

class InEditor : public ControlCentre {
protected:
    void TearDown() override {
        editor.reset();
        shell::g_bEnableFootprintAutoPlot = 0;
        ControlCentre::TearDown();
    }
    QPoint Wnd(double x, double y) {
        ViewStateScope scope(editor->View()->State());
        return QPoint(DiagXToWnd(static_cast<float>(x)), DiagYToWnd(static_cast<float>(y)));
    }
    // The footprint editor (Autoplot Mode allowed) over the office drawing, fitted.
    void OpenOverTheOffice() {
        shell::g_bEnableFootprintAutoPlot = 1;
        ASSERT_TRUE(drawing.ReadBuffer(kOffice, "office.dxf", "Office")) << drawing.Error();
        editor = std::make_unique<CDlgPolygonView>(nullptr, QStringLiteral("Custom Building Footprint"), nullptr, 1);
        editor->resize(1000, 700);
        editor->View()->UseDrawing(&drawing);
        editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        editor->View()->FitToExtents(false, true, false);
        QApplication::processEvents();
    }
    std::unique_ptr<CDlgPolygonView> editor;
};

TEST_F(InEditor, FootprintTracedAlongTheOfficeDrawing) {
    OpenOverTheOffice();
    if (HasFatalFailure()) return;
    QAction* mode = editor->findChild<QAction*>(QStringLiteral("33087"));
    ASSERT_TRUE(mode);
    mode->trigger();
    CDlgAutoPlot* cc = editor->View()->AutoPlotDialog();
    ASSERT_TRUE(cc);
    EXPECT_TRUE(cc->isVisible());
    EXPECT_EQ(editor->View()->AutoPlotStage(), 1);
    QWidget* vp = editor->View()->viewport();
    QTest::mouseClick(vp, Qt::LeftButton, {}, Wnd(0, 0) + QPoint(3, -2));
    EXPECT_EQ(editor->View()->AutoPlotStage(), 2);
    EXPECT_TRUE(cc->CandidateFlashing());
    QTest::mouseClick(vp, Qt::LeftButton, {}, Wnd(30, 0));
    EXPECT_EQ(editor->View()->AutoPlotStage(), 3);
    cc->ForwardEdit()->setText("50");
    QTest::mouseClick(cc->Button(CDlgAutoPlot::kForward), Qt::LeftButton);
    EXPECT_EQ(cc->Message(), UI(2));
    QTest::mouseClick(cc->Button(CDlgAutoPlot::kCommit), Qt::LeftButton);
    CKvPolygon* p = editor->View()->EditPolygon();
    ASSERT_TRUE(p);
    ASSERT_EQ(p->m_nNumVertices, 4);
    const double want[4][2] = {{0, 0}, {100, 0}, {100, 60}, {0, 60}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(p->m_vertices[i].x, want[i][0], 0.05) << i;
        EXPECT_NEAR(p->m_vertices[i].y, want[i][1], 0.05) << i;
    }
    // The dead-end setting toggled from the menu is read back at the next start.
    EXPECT_EQ(cc->Plot()->m_markDeadEnd, 0);
    editor->View()->AutoPlotMenuCommand(18, Wnd(50, 30));
    QTest::mouseClick(cc->Button(CDlgAutoPlot::kOK), Qt::LeftButton);  // Close
    QApplication::processEvents();
    EXPECT_EQ(editor->View()->AutoPlotDialog(), nullptr);
    mode->trigger();
    ASSERT_TRUE(editor->View()->AutoPlot());
    EXPECT_EQ(editor->View()->AutoPlot()->m_markDeadEnd, 1);
    // A click 15 pixels from a corner finds it at any drawing unit: 20
    // pixels over the view's scale, in drawing units.
    const double r = editor->View()->AutoPlotClickRadius();
    EXPECT_NEAR(r, 20.0 / editor->View()->State().scale, 1e-9);
    drawing.SetScaleFactor(304.8);  // millimetres
    EXPECT_NEAR(editor->View()->AutoPlotClickRadius(), r * 304.8, 0.01);  // the scale is a float
    drawing.SetScaleFactor(1);
}

// Items 16 and 17 of the shape face's menu: what lies under the pointer
// enables them, and choosing them clears a dead-end mark or toggles the
// ignore mark of that segment.
TEST_F(InEditor, MenuItemsRestoreDeadEndsAndToggleIgnoredSegments) {
    OpenOverTheOffice();
    if (HasFatalFailure()) return;
    CView2DGeometry* view = editor->View();
    ASSERT_TRUE(view->StartAutoPlot());
    C2DAutoPlot* plot = view->AutoPlot();
    ASSERT_TRUE(plot);
    auto state = [&](int id, QPoint at, bool* checked) {
        QMenu menu;
        view->BuildAutoPlotMenu(menu, at);
        for (QAction* a : menu.actions())
            if (a->data().toInt() == id) {
                if (checked) *checked = a->isChecked();
                return a->isEnabled();
            }
        return false;
    };
    // The zone rectangle's south line at y 15, away from its ends.
    const QPoint onZone = Wnd(50, 15);
    double x = 0, y = 0;
    {
        ViewStateScope scope(view->State());
        x = drawing.WndXToAcad(onZone.x()), y = drawing.WndYToAcad(onZone.y());
    }
    const int s = plot->FindNearestSegmentByFlags(x, y, view->AutoPlotClickRadius(), false, false);
    ASSERT_GE(s, 0);
    EXPECT_NEAR(plot->m_segments[static_cast<std::size_t>(s)].start.y, 15, 1e-9);
    bool checked = true;
    EXPECT_TRUE(state(17, onZone, &checked));
    EXPECT_FALSE(checked);  // offered: mark it ignored
    EXPECT_FALSE(state(16, onZone, nullptr));
    view->AutoPlotMenuCommand(17, onZone);
    EXPECT_EQ(plot->m_segments[static_cast<std::size_t>(s)].ignored, 1);
    EXPECT_TRUE(state(17, onZone, &checked));
    EXPECT_TRUE(checked);  // offered: clear the mark
    view->AutoPlotMenuCommand(17, onZone);
    EXPECT_EQ(plot->m_segments[static_cast<std::size_t>(s)].ignored, 0);
    // A dead end there enables 16, which clears it.
    plot->m_segments[static_cast<std::size_t>(s)].deadEnd = 1;
    EXPECT_TRUE(state(16, onZone, nullptr));
    EXPECT_FALSE(state(17, onZone, nullptr));
    view->AutoPlotMenuCommand(16, onZone);
    EXPECT_EQ(plot->m_segments[static_cast<std::size_t>(s)].deadEnd, 0);
    EXPECT_FALSE(state(16, onZone, nullptr));
    // Nothing plotted yet: removing the last segment is not offered.
    EXPECT_FALSE(state(12, onZone, nullptr));
}

}  // namespace
