// Auto-plot as a user meets it: the openings wizard project opened on the
// command line, Tools > Design Development Wizard to the shell geometry
// screen, its "Custom Footprint..." button answered Yes, the footprint
// editor with the office drawing opened from its toolbar, Autoplot Mode
// pressed: the control centre below the toolbar,
// the start corner clicked (the candidates flash), the south face clicked,
// Forward run to the closed outline, the colinear vertex deleted from the
// context menu, Commit: the view's polygon is the drawing's 100 x 60 ft
// outline, and OK of the editor stores it as the wizard's footprint.
#include "road_driver.h"

#include "cadmesh/cadmesh.h"
#include "geometry/dlg_auto_plot.h"
#include "geometry/dlg_polygon_view.h"
#include "geometry/view_2d_geometry.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "shell/main_frame.h"
#include "shell/zq2_app.h"
#include "util/ui_strings.h"
#include "util/zq_messages.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include <fstream>

namespace road {
namespace {

class AutoPlotRoad : public ProgramRoad {};

const char* const kOfficeDrawing =
    "0\nSECTION\n2\nENTITIES\n"
    // The south wall drawn as two lines meeting at 50 ft.
    "0\nLWPOLYLINE\n8\nWalls\n90\n5\n70\n1\n10\n0\n20\n0\n10\n50\n20\n0\n10\n100\n20\n0\n10\n100\n20\n60\n10\n0\n20\n60\n"
    "0\nLWPOLYLINE\n8\nZones\n90\n4\n70\n1\n10\n15\n20\n15\n10\n85\n20\n15\n10\n85\n20\n45\n10\n15\n20\n45\n"
    "0\nENDSEC\n0\nEOF\n";

TEST_F(AutoPlotRoad, FootprintTracedInTheWizardEditor) {
    UserSetting("preferences", "EnableFootprintAutoPlot", "1");
    StartWithTheOpeningsProject();
    if (HasFatalFailure()) return;
    // The drawing as a file the editor's Open CAD drawing button reads.
    const fs::path dxf = projects_ / "office.dxf";
    {
        std::ofstream out(dxf);
        out << kOfficeDrawing;
    }
    auto ui = [](int i) { return QString::fromUtf8(util::GetUIString(49, i)); };

    bool traced = false;
    // Back on the shell geometry screen, the wizard's footprint is the
    // traced outline.
    ThroughTheShellScreen(211, "Custom Footprint...", "Continue to the Custom Footprint?", traced, [] {
        int count = 0;
        ZIV_SetDataInteger(ZIV_GetDatabaseID("ShellWiz:NumFloorVertices"), &count);
        ASSERT_EQ(count, 4);
        const long xs = ZIV_GetDatabaseID("ShellWiz:FloorVertX"), ys = ZIV_GetDatabaseID("ShellWiz:FloorVertY");
        const float want[4][2] = {{0, 0}, {100, 0}, {100, 60}, {0, 60}};
        for (int i = 0; i < 4; ++i) {
            float x = -1, y = -1;
            ZIV_SetDataFloat(xs + i, &x);
            ZIV_SetDataFloat(ys + i, &y);
            EXPECT_NEAR(x, want[i][0], 0.05) << i;
            EXPECT_NEAR(y, want[i][1], 0.05) << i;
        }
    });
    OnDialog("CDlgPolygonView", [&](QDialog& dialog) {
        auto& editor = static_cast<view2d::CDlgPolygonView&>(dialog);
        EXPECT_EQ(editor.EditKind(), 1);
        view2d::CView2DGeometry* view = editor.View();
        // Open CAD drawing on the toolbar: the file, then its properties (OK).
        AnswerFile(dxf.string());
        OnDialog("CDlgAcadProp", [](QDialog& d) {
            QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
        });
        QTest::mouseClick(editor.MainToolBar()->widgetForAction(view->Action(view2d::kOpenCad)), Qt::LeftButton);
        ASSERT_NE(view->CadDrawing(), nullptr) << "the drawing read is not under the footprint";
        view->FitToExtents(false, true, false);
        QApplication::processEvents();
        QAction* mode = editor.findChild<QAction*>(QStringLiteral("33087"));
        ASSERT_NE(mode, nullptr) << "no Autoplot Mode button";
        QWidget* button = editor.MainToolBar()->widgetForAction(mode);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        view2d::CDlgAutoPlot* cc = view->AutoPlotDialog();
        ASSERT_NE(cc, nullptr);
        EXPECT_TRUE(cc->isVisible());
        EXPECT_EQ(cc->windowTitle(), ui(50));
        auto wnd = [&](double x, double y) {
            view2d::ViewStateScope scope(view->State());
            return QPoint(view2d::DiagXToWnd(static_cast<float>(x)), view2d::DiagYToWnd(static_cast<float>(y)));
        };
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, wnd(0, 0) + QPoint(2, -2));
        EXPECT_EQ(view->AutoPlotStage(), 2);
        EXPECT_TRUE(cc->CandidateFlashing());
        QTest::qWait(350);
        Grab(&editor, "start-candidates");
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, wnd(40, 0));
        EXPECT_EQ(view->AutoPlotStage(), 3);
        // Two segments at a time: half the outline, then the rest.
        cc->ForwardEdit()->setText("2");
        QTest::mouseClick(cc->Button(view2d::CDlgAutoPlot::kForward), Qt::LeftButton);
        EXPECT_EQ(cc->Plot()->m_plotted.size(), 3u);
        Grab(&editor, "half-traced");
        cc->ForwardEdit()->setText("50");
        QTest::mouseClick(cc->Button(view2d::CDlgAutoPlot::kForward), Qt::LeftButton);
        EXPECT_EQ(cc->Message(), ui(2));
        Grab(&editor, "closed-outline");
        // Five traced segments; the straight-through vertex at (50, 0) goes
        // by the context menu: its colinear vertices selected, then deleted.
        EXPECT_EQ(cc->Plot()->m_plotted.size(), 5u);
        OnMenu(ui(85).toStdString());  // "Select Colinear Vertices"
        QTest::mouseClick(view->viewport(), Qt::RightButton, {}, wnd(50, 30));
        EXPECT_EQ(view->AutoPlotStage(), 99);
        OnMenu(ui(88).toStdString());  // "Delete Colinear Vertices"
        QTest::mouseClick(view->viewport(), Qt::RightButton, {}, wnd(50, 30));
        EXPECT_EQ(view->AutoPlotStage(), 3);
        EXPECT_EQ(cc->Plot()->m_plotted.size(), 4u);
        QTest::mouseClick(cc->Button(view2d::CDlgAutoPlot::kCommit), Qt::LeftButton);
        view2d::CKvPolygon* p = view->EditPolygon();
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(p->m_nNumVertices, 4);
        const double want[4][2] = {{0, 0}, {100, 0}, {100, 60}, {0, 60}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(p->m_vertices[i].x, want[i][0], 0.05) << i;
            EXPECT_NEAR(p->m_vertices[i].y, want[i][1], 0.05) << i;
        }
        traced = true;
        QTest::mouseClick(cc->Button(view2d::CDlgAutoPlot::kOK), Qt::LeftButton);  // Close
        QApplication::processEvents();
        EXPECT_EQ(view->AutoPlotDialog(), nullptr);
        Grab(&editor, "committed-footprint");
        // OK of the editor keeps the polygon: the question answered Yes.
        ExpectBox("Save footprint shape changes", platform::IDYES);
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&editor, "1")), Qt::LeftButton);
    });
    ChooseMenu("Tools", "Design Development Wizard");
    ASSERT_TRUE(WaitUntil([&] { return ScriptsDone() && traced; }, 30000)) << "the footprint editor did not run";
    Settle(100);
}

}  // namespace
}  // namespace road
