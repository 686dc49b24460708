// The wizard's custom footprint, zoning and window/door editors as a user
// meets them, on the openings wizard project opened on the command line:
// Tools > Design Development Wizard to the shell's screens and their
// "Custom Zoning..." button (a zone traced by auto-plot along a drawing
// opened from the editor's toolbar and kept by the control centre's Create
// New Zone, the view properties from the editor's toolbar; zones typed into
// the editor's grid), "Custom Footprint..." (Cancel takes the custom mark off
// again) and "Custom Windows/Doors..." (openings placed in plan).
#include "road_driver.h"

#include "cadmesh/cadmesh.h"
#include "geometry/ctrl_floor_plan.h"
#include "geometry/dlg_auto_plot.h"
#include "geometry/dlg_polygon_view.h"
#include "geometry/dlg_polygon_view_prop.h"
#include "geometry/view_2d_geometry.h"
#include "geometry/wiz_facets.h"
#include "geometry/wizard_zones.h"
#include "orlimo/orlimo.h"
#include "pondwick/wizard_dialog.h"
#include "platform/msgbox.h"
#include "shell/dlg_wizard_sd2dd.h"
#include "shell/main_frame.h"
#include "shell/zq2_app.h"
#include "spread/grid_ctrl.h"
#include "util/dlg_display_list.h"
#include "util/ini_settings.h"
#include "util/ui_strings.h"
#include "util/zq_messages.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <vector>

namespace road {
namespace {

class ZoningRoad : public ProgramRoad {
protected:
    static int Int(const char* name) {
        int v = -999;
        ZIV_SetDataInteger(ZIV_GetDatabaseID(name), &v, -999, -1, -1);
        return v;
    }
};

// Typing into a cell of the editor's vertex grid as a user does: a click on
// the cell, F2, the text, Return.
void TypeIntoCell(spread::CZqGridCtrl* grid, int row, int col, const std::string& text) {
    const QModelIndex index = grid->model()->index(row, col);
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
    QTest::keyClick(grid, Qt::Key_F2);
    QLineEdit* edit = nullptr;
    for (QLineEdit* e : grid->findChildren<QLineEdit*>())
        if (e->isVisible()) edit = e;
    ASSERT_NE(edit, nullptr) << "no cell edit at row " << row << ", column " << col;
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromStdString(text));
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
}

// The vertices of stored zone n (made the active CustomZone).
std::vector<QPointF> StoredZone(int zone) {
    const int shell = ZIV_GetDBComponentID("ShellWiz"), type = ZIV_GetDBComponentID("CustomZone");
    ZIV_SetActiveObjectIndex(type, ZIV_GetChildObjectIndex(shell, ZIV_GetActiveObjectIndex(shell), type, zone));
    int count = 0;
    ZIV_SetDataInteger(ZIV_GetDatabaseID("CustomZone:NumVerts"), &count, 0, -1, -1);
    const long xs = ZIV_GetDatabaseID("CustomZone:X"), ys = ZIV_GetDatabaseID("CustomZone:Y");
    std::vector<QPointF> v;
    for (int i = 0; i < count; ++i) {
        float x = 0, y = 0;
        ZIV_SetDataFloat(xs + i, &x);
        ZIV_SetDataFloat(ys + i, &y);
        v.emplace_back(x, y);
    }
    return v;
}

// The shoelace area, positive for a counter-clockwise outline.
double Area(const std::vector<QPointF>& v) {
    double area = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const QPointF& p = v[i];
        const QPointF& q = v[(i + 1) % v.size()];
        area += p.x() * q.y() - q.x() * p.y();
    }
    return area / 2;
}

// The outline 100 x 60 ft and the south perimeter zone's inner edge 15.35 ft
// in from the south wall.
const char* const kZonedDrawing =
    "0\nSECTION\n2\nENTITIES\n"
    "0\nLWPOLYLINE\n8\nWalls\n90\n4\n70\n1\n10\n0\n20\n0\n10\n100\n20\n0\n10\n100\n20\n60\n10\n0\n20\n60\n"
    "0\nLINE\n8\nZones\n10\n0\n20\n15.35\n11\n100\n21\n15.35\n"
    "0\nENDSEC\n0\nEOF\n";

TEST_F(ZoningRoad, SouthZoneTracedInTheWizardZoningEditor) {
    UserSetting("preferences", "EnableZoningAutoPlot", "1");
    StartWithTheOpeningsProject();
    if (HasFatalFailure()) return;
    // The drawing as a file the editor's Open CAD drawing button reads.
    const fs::path dxf = projects_ / "zones.dxf";
    {
        std::ofstream out(dxf);
        out << kZonedDrawing;
    }
    auto ui = [](int i) { return QString::fromUtf8(util::GetUIString(49, i)); };
    bool traced = false;
    // Back on the zoning screen: zone 1 holds the south perimeter zone with
    // its decimals; the index is bounded by the zones at OK.
    ThroughTheShellScreen(212, "Custom Zoning...", "Continue to the Custom Zoning?", traced, [] {
        ASSERT_EQ(view2d::CustomZoneCount(), 1);
        EXPECT_EQ(Int("ShellWiz:ActiveZoneIndex"), 1);
        EXPECT_EQ(Int("ShellWiz:CustomZoning"), 1);
        const std::vector<QPointF> south = StoredZone(1);
        ASSERT_EQ(south.size(), 4u);
        EXPECT_NEAR(Area(south), 100 * 15.35, 0.01);  // counter-clockwise, 1535 ft2
        for (const QPointF& v : south)
            EXPECT_TRUE(std::fabs(v.y()) < 1e-4 || std::fabs(v.y() - 15.35) < 1e-4) << v.y();
    });
    OnDialog("CDlgPolygonView", [&](QDialog& dialog) {
        auto& editor = static_cast<view2d::CDlgPolygonView&>(dialog);
        EXPECT_EQ(editor.EditKind(), 2);
        EXPECT_EQ(editor.windowTitle(), QStringLiteral("Custom Building Zoning"));
        EXPECT_TRUE(editor.ZoneButton(0)->isVisible());
        EXPECT_TRUE(editor.ZoneButton(1)->isVisible());
        editor.repaint();
        EXPECT_EQ(Int("ShellWiz:CustomZoning"), 1);  // marked custom at the first paint
        view2d::CView2DGeometry* view = editor.View();
        // Open CAD drawing (32952): the file, then its properties (OK).
        EXPECT_FALSE(view->Action(view2d::kCadLayers)->isEnabled());
        AnswerFile(dxf.string());
        bool properties = false;
        OnDialog("CDlgAcadProp", [&](QDialog& d) {
            properties = true;
            QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
        });
        QTest::mouseClick(editor.MainToolBar()->widgetForAction(view->Action(view2d::kOpenCad)), Qt::LeftButton);
        EXPECT_TRUE(properties);
        ASSERT_NE(view->CadDrawing(), nullptr) << "the drawing read is not under the zones";
        EXPECT_EQ(view->CadDrawing()->GetNumLayers(), 2);
        // A drawing read snaps to its vertices first, then the polygon, then the grid.
        EXPECT_EQ(view->SnapOrder(0), 1);
        EXPECT_EQ(view->SnapOrder(1), 2);
        EXPECT_EQ(view->SnapOrder(2), 3);
        view->FitToExtents(false, true, false);
        QApplication::processEvents();
        EXPECT_TRUE(view->Action(view2d::kCadLayers)->isEnabled());  // a drawing with layers
        // The view properties from the edit toolbar: the grid set 1st pushes
        // the drawing to 2nd, which pushes the polygon vertices to 3rd.
        bool props = false;
        OnDialog("CDlgPolygonViewProp", [&](QDialog& d) {
            auto& p = static_cast<view2d::CDlgPolygonViewProp&>(d);
            EXPECT_TRUE(p.Rank(0)->isEnabled());  // the drawing has layers
            p.Rank(2)->setCurrentIndex(1);
            EXPECT_EQ(p.Rank(0)->currentIndex(), 2);
            EXPECT_EQ(p.Rank(1)->currentIndex(), 3);
            Grab(&d, "view-properties");
            QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
            props = true;
        });
        QWidget* propsButton = editor.EditToolBar()->widgetForAction(view->Action(view2d::kViewProperties));
        ASSERT_NE(propsButton, nullptr);
        QTest::mouseClick(propsButton, Qt::LeftButton);
        EXPECT_TRUE(props);
        EXPECT_EQ(view->SnapOrder(0), 3);
        EXPECT_EQ(view->SnapOrder(1), 1);
        EXPECT_EQ(view->SnapOrder(2), 2);
        // Autoplot Mode: the control centre starts a new zone (number 1).
        QAction* mode = editor.findChild<QAction*>(QStringLiteral("33087"));
        ASSERT_NE(mode, nullptr) << "no Autoplot Mode button";
        QTest::mouseClick(editor.MainToolBar()->widgetForAction(mode), Qt::LeftButton);
        view2d::CDlgAutoPlot* cc = view->AutoPlotDialog();
        ASSERT_NE(cc, nullptr);
        EXPECT_EQ(view->ZoneNumber(), 1);
        auto wnd = [&](double x, double y) {
            view2d::ViewStateScope scope(view->State());
            return QPoint(view2d::DiagXToWnd(static_cast<float>(x)), view2d::DiagYToWnd(static_cast<float>(y)));
        };
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, wnd(0, 0) + QPoint(2, -2));
        EXPECT_EQ(view->AutoPlotStage(), 2);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, wnd(40, 0));
        EXPECT_EQ(view->AutoPlotStage(), 3);
        cc->ForwardEdit()->setText("50");
        QTest::mouseClick(cc->Button(view2d::CDlgAutoPlot::kForward), Qt::LeftButton);
        EXPECT_EQ(cc->Message(), ui(21));
        EXPECT_EQ(cc->Plot()->m_plotted.size(), 4u);
        Grab(&editor, "traced-zone");
        // Create New Zone keeps the traced zone as zone 1 and starts zone 2.
        QTest::mouseClick(cc->Button(view2d::CDlgAutoPlot::kNewZone), Qt::LeftButton);
        EXPECT_EQ(view2d::CustomZoneCount(), 1);
        EXPECT_EQ(view->ZoneNumber(), 2);
        EXPECT_EQ(view->ZonePolygons().size(), 1u);
        EXPECT_EQ(editor.StatisticsText().toStdString(), "Active Zone (2 of 2):   0 Vertices,   0.0 SqFt");
        traced = true;
        QTest::mouseClick(cc->Button(view2d::CDlgAutoPlot::kOK), Qt::LeftButton);  // Close
        QApplication::processEvents();
        Grab(&editor, "zoning-editor");
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&editor, "1")), Qt::LeftButton);
    });
    ChooseMenu("Tools", "Design Development Wizard");
    ASSERT_TRUE(WaitUntil([&] { return ScriptsDone() && traced; }, 30000)) << "the zoning editor did not run";
    Settle(100);
}

TEST_F(ZoningRoad, FootprintEditorCancelledTakesOffItsCustomMark) {
    // A saved place larger than the 1280 x 800 desktop: inset by 10 (40 at the bottom).
    UserSetting("Custom Building Footprint", "Window Size", "0,0,5000,5000,1,0");
    StartWithTheOpeningsProject();
    if (HasFatalFailure()) return;
    ASSERT_EQ(Int("ShellWiz:CustomFootprint"), -999);  // not set in the project
    bool ran = false;
    ThroughTheShellScreen(211, "Custom Footprint...", "Continue to the Custom Footprint?", ran, nullptr);
    OnDialog("CDlgPolygonView", [&](QDialog& dialog) {
        auto& editor = static_cast<view2d::CDlgPolygonView&>(dialog);
        EXPECT_EQ(editor.EditKind(), 1);
        const util::PlacementRect d = util::GetDesktopClientRect();
        EXPECT_EQ(editor.geometry(), QRect(d.left + 10, d.top + 10, d.width() - 20, d.height() - 50));
        editor.repaint();
        EXPECT_EQ(Int("ShellWiz:CustomFootprint"), 1);
        EXPECT_FALSE(editor.ZoneButton(0)->isVisible());
        // The footprint, not drawn yet, is edited from the start.
        ASSERT_NE(editor.View()->EditPolygon(), nullptr);
        EXPECT_EQ(editor.View()->EditPolygon()->m_nNumVertices, 0);
        EXPECT_TRUE(editor.Grid()->isVisible());
        // With nothing to fit and no diagram data the view shows 160 ft across
        // on a 2-ft grid: w / 160 px per ft, the grid step its double cut to
        // whole pixels, the scale half the step.
        editor.View()->viewport()->repaint();
        const int w = editor.View()->viewport()->width();
        const int step = static_cast<int>(2.0 * w / 160);
        EXPECT_FLOAT_EQ(editor.View()->State().scale, static_cast<float>(w / (static_cast<double>(w) / step * 2)));
        Grab(&editor, "footprint-editor");
        ran = true;
        QTest::keyClick(&editor, Qt::Key_Escape);
    });
    ChooseMenu("Tools", "Design Development Wizard");
    ASSERT_TRUE(WaitUntil([&] { return ScriptsDone() && ran; }, 30000)) << "the footprint editor did not run";
    Settle(100);
    EXPECT_EQ(Int("ShellWiz:CustomFootprint"), 0);
    const util::PlacementRect d = util::GetDesktopClientRect();
    EXPECT_EQ(util::ReadINIString("Custom Building Footprint", "Window Size", "", false, -1),
              util::FormatWindowPlacement({{d.left + 10, d.top + 10, d.right - 10, d.bottom - 40}, 1, 0}));
}

// Kind 3 from its screen button: Tools > Design Development Wizard, the
// navigator's Edit Shell..., the shell geometry screen's "Custom
// Windows/Doors..." (the project has facets: no question). On the bare north
// facet (100, 60) -> (0, 60), 9 ft high: "Office Window" (4 x 3 ft on a
// 2-ft sill, frame 0.5 ft) assigned, pressed 1 ft off the facet at 30 ft
// from its start and dragged to 50 ft (the pending line shown), released:
// the window from 48 ft. The same drag again stacks a second one at sill
// 2 + 3 + 0.5 = 5.5, drawn 3 ft further out; a third would reach 9 + 3 >
// 9 ft: refused. Clicks select, Ctrl toggles one; the menu's delete with
// Yes takes the selected one away; the door goes on the floor (sill 0); the
// top level has its own facets. After each change the wizard data holds the
// facets as the editor shows them.
TEST_F(ZoningRoad, WindowPlacedInTheWizardPlacementEditor) {
    StartWithTheOpeningsProject();
    if (HasFatalFailure()) return;
    bool placed = false;
    ThroughTheShellScreen(211, "Custom Windows/Doors...", nullptr, placed, nullptr);
    OnDialog("CDlgPolygonView", [&](QDialog& dialog) {
        auto& editor = static_cast<view2d::CDlgPolygonView&>(dialog);
        EXPECT_EQ(editor.EditKind(), 3);
        EXPECT_EQ(editor.windowTitle(), QStringLiteral("Custom Window/Door Placement"));
        EXPECT_FALSE(editor.ZoneButton(0)->isVisible());
        view2d::CView2DGeometry* view = editor.View();
        view->viewport()->repaint();
        QApplication::processEvents();
        // The footprint drawn is the shell's standard rectangle, 100 x 60 ft.
        EXPECT_EQ(view->ShapePolygon(), (std::vector<QPointF>{{0, 0}, {100, 0}, {100, 60}, {0, 60}}));
        view2d::CZqCtrlFloorPlan* store = editor.FacetStore();
        ASSERT_NE(store, nullptr);
        ASSERT_EQ(store->NumFacets(0), 4);
        view2d::stExteriorFacet& north = *store->Facet(0, 2);
        EXPECT_FLOAT_EQ(north.startX, 100);
        EXPECT_FLOAT_EQ(north.endX, 0);
        north.openings.clear();  // a bare wall to place on
        auto readBack = [](int level, int facet) {
            view2d::CZqFacetLevels written;
            written.BuildFacets();
            std::vector<std::pair<float, float>> v;  // (position, sill) of each opening
            if (const view2d::stExteriorFacet* f = written.Facet(level, facet))
                for (const auto& o : f->openings) v.emplace_back(o->position, o->sill);
            std::sort(v.begin(), v.end());
            return v;
        };
        auto wnd = [&](double x, double y) {
            view2d::ViewStateScope scope(view->State());
            return QPoint(view2d::DiagXToWnd(static_cast<float>(x)), view2d::DiagYToWnd(static_cast<float>(y)));
        };
        QWidget* vp = view->viewport();
        auto* assignWindow = static_cast<QAbstractButton*>(Child(&editor, "1325"));
        auto* assignDoor = static_cast<QAbstractButton*>(Child(&editor, "1326"));
        ASSERT_NE(assignWindow, nullptr);
        ASSERT_NE(assignDoor, nullptr);
        EXPECT_EQ(editor.WindowList()->currentText(), QStringLiteral("Office Window"));
        // Assign, press, drag, release; the pending line shows while the
        // window lies on the facet.
        auto place = [&](QAbstractButton* assign, QPointF press, QPointF release, const char* refusal = nullptr) {
            ExpectBox(util::GetUIString(51, 3), platform::IDOK);
            if (refusal) ExpectBox(refusal, platform::IDOK);
            QTest::mouseClick(assign, Qt::LeftButton);
            EXPECT_TRUE(editor.Tool().placing);
            QTest::mousePress(vp, Qt::LeftButton, {}, wnd(press.x(), press.y()));
            QMouseEvent move(QEvent::MouseMove, wnd(release.x(), release.y()), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(vp, &move);
            EXPECT_EQ(editor.PendingFacet(), 2);
            QTest::mouseRelease(vp, Qt::LeftButton, {}, wnd(release.x(), release.y()));
            EXPECT_EQ(editor.PendingFacet(), -1);
            EXPECT_FALSE(editor.Tool().placing);
        };
        place(assignWindow, {70, 61}, {50, 60});
        ASSERT_EQ(north.openings.size(), 1u);
        EXPECT_NEAR(north.openings[0]->position, 48, 0.2);  // the release cut to whole pixels
        EXPECT_FLOAT_EQ(north.openings[0]->sill, 2);
        EXPECT_EQ(north.customised, 1);
        auto held = readBack(0, 2);
        ASSERT_EQ(held.size(), 1u);
        EXPECT_NEAR(held[0].first, north.openings[0]->position, 1e-4);
        // Stacked over it: sill 5.5, drawn 3 ft north of the facet.
        place(assignWindow, {70, 61}, {50, 60});
        ASSERT_EQ(north.openings.size(), 2u);
        EXPECT_FLOAT_EQ(north.openings[1]->sill, 5.5f);
        EXPECT_NEAR(editor.GetOpeningLine(north, 1).y1(), 63, 1e-4);
        EXPECT_NEAR(editor.GetOpeningLine(north, 0).y1(), 60, 1e-4);
        held = readBack(0, 2);
        ASSERT_EQ(held.size(), 2u);
        EXPECT_FLOAT_EQ(held[1].second, 5.5f);
        // A third: no room above, nothing placed.
        place(assignWindow, {70, 61}, {50, 60}, util::GetUIString(51, 4));
        EXPECT_EQ(north.openings.size(), 2u);
        view->viewport()->repaint();
        Grab(&editor, "placement-stacked");
        // A click selects the lower window, a second click leaves none; Ctrl
        // adds the upper one, Ctrl again on the lower takes only it off.
        QTest::mouseClick(vp, Qt::LeftButton, {}, wnd(50, 60));
        EXPECT_EQ(north.openings[0]->selected, 1);
        QTest::mouseClick(vp, Qt::LeftButton, {}, wnd(50, 60));
        EXPECT_EQ(north.openings[0]->selected, 0);
        QTest::mouseClick(vp, Qt::LeftButton, {}, wnd(50, 60));
        QTest::mouseClick(vp, Qt::LeftButton, Qt::ControlModifier, wnd(50, 63));
        EXPECT_EQ(north.openings[0]->selected, 1);
        EXPECT_EQ(north.openings[1]->selected, 1);
        QTest::mouseClick(vp, Qt::LeftButton, Qt::ControlModifier, wnd(50, 60));
        EXPECT_EQ(north.openings[0]->selected, 0);
        EXPECT_EQ(north.openings[1]->selected, 1);
        // The right-click menu's delete, Yes: the upper window goes, from the
        // facet and from the wizard data.
        ExpectBox(util::GetUIString(51, 6), platform::IDYES);
        OnMenu(util::GetUIString(51, 0));
        QTest::mouseClick(vp, Qt::RightButton, {}, wnd(50, 63));
        Settle(50);
        ASSERT_EQ(north.openings.size(), 1u);
        EXPECT_FLOAT_EQ(north.openings[0]->sill, 2);
        EXPECT_EQ(readBack(0, 2).size(), 1u);
        // A door after the windows, released 20 ft along: on the floor.
        place(assignDoor, {80, 61}, {80, 60});
        ASSERT_EQ(north.openings.size(), 2u);
        EXPECT_EQ(north.openings[1]->door, 1);
        EXPECT_FLOAT_EQ(north.openings[1]->sill, 0);
        held = readBack(0, 2);
        ASSERT_EQ(held.size(), 2u);
        EXPECT_FLOAT_EQ(held[0].second, 0);  // the door first (the smaller position)
        view->viewport()->repaint();
        Grab(&editor, "placement-ground");
        // The top level's own north facet.
        // (On the radio button's circle: it takes clicks only on its circle and text.)
        auto* top = static_cast<QAbstractButton*>(Child(&editor, "1333"));
        ASSERT_NE(top, nullptr);
        QTest::mouseClick(top, Qt::LeftButton, {}, QPoint(top->height() / 2, top->height() / 2));
        ASSERT_EQ(editor.CurrentLevel(), 2);
        view2d::stExteriorFacet& topNorth = *store->Facet(2, 2);
        topNorth.openings.clear();
        place(assignWindow, {70, 61}, {50, 60});
        ASSERT_EQ(topNorth.openings.size(), 1u);
        EXPECT_EQ(readBack(2, 2).size(), 1u);
        EXPECT_EQ(readBack(0, 2).size(), 2u);  // the ground's stay
        view->viewport()->repaint();
        Grab(&editor, "placement-top");
        placed = true;
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&editor, "1")), Qt::LeftButton);
    });
    ChooseMenu("Tools", "Design Development Wizard");
    ASSERT_TRUE(WaitUntil([&] { return ScriptsDone() && placed; }, 30000)) << "the placement editor did not run";
    Settle(100);
}

// The zoning editor from its screen button: Tools > Design Development
// Wizard, the navigator's Edit Shell..., the shell's zoning screen and its
// "Custom Zoning..." button. Two zones typed into the editor's grid (with the
// edit toolbar's Undo and Redo), Create New Zone between them, a click in the
// first zone keeping the second, Delete Active Zone taking the first away.
TEST_F(ZoningRoad, ZonesTypedIntoTheZoningEditorFromTheWizardScreen) {
    StartWithTheOpeningsProject();
    if (HasFatalFailure()) return;
    bool edited = false;
    ThroughTheShellScreen(212, "Custom Zoning...", "Continue to the Custom Zoning?", edited, [] {
        // The zone kept is the north one, its decimals as typed.
        EXPECT_EQ(view2d::CustomZoneCount(), 1);
        const std::vector<QPointF> north = StoredZone(1);
        EXPECT_EQ(north.size(), 4u);
        EXPECT_NEAR(Area(north), 100 * 44.65, 0.01);
        for (const QPointF& v : north) EXPECT_TRUE(std::fabs(v.y() - 15.35) < 1e-4 || std::fabs(v.y() - 60) < 1e-4) << v.y();
    });
    OnDialog("CDlgPolygonView", [&](QDialog& dialog) {
        auto& editor = static_cast<view2d::CDlgPolygonView&>(dialog);
        EXPECT_EQ(editor.EditKind(), 2);
        view2d::CView2DGeometry* view = editor.View();
        ASSERT_NE(view->EditPolygon(), nullptr);
        EXPECT_EQ(view->EditPolygon()->m_nNumVertices, 0);  // no zone yet: zone 1 is new
        EXPECT_EQ(view->ZoneNumber(), 1);
        // The shell's footprint is the standard rectangle (shape 1, 100 x 60
        // ft) with no stored vertices: the zones are drawn over it.
        EXPECT_EQ(view->FloorPolygon(), (std::vector<QPointF>{{0, 0}, {100, 0}, {100, 60}, {0, 60}}));
        spread::CZqGridCtrl* grid = editor.Grid();
        ASSERT_TRUE(grid->isVisible());
        auto type = [&](const double (&pts)[4][2]) {
            for (int i = 0; i < 4; ++i) {
                TypeIntoCell(grid, i + 1, 1, QString::number(pts[i][0]).toStdString());
                TypeIntoCell(grid, i + 1, 2, QString::number(pts[i][1]).toStdString());
            }
        };
        // The south zone, 100 x 15.35 ft: 1535 ft2.
        const double south[4][2] = {{0, 0}, {100, 0}, {100, 15.35}, {0, 15.35}};
        type(south);
        if (HasFatalFailure()) return;
        ASSERT_EQ(view->EditPolygon()->m_nNumVertices, 4);
        EXPECT_EQ(editor.StatisticsText().toStdString(), "Active Zone (1 of 1):   4 Vertices,   1535.0 SqFt");
        // Undo on the edit toolbar takes the last vertex back (the triangle
        // left is half the zone: 767.5 ft2); Redo puts it back.
        QWidget* undo = editor.EditToolBar()->widgetForAction(view->Action(view2d::kUndo));
        QWidget* redo = editor.EditToolBar()->widgetForAction(view->Action(view2d::kRedo));
        ASSERT_NE(undo, nullptr);
        ASSERT_NE(redo, nullptr);
        EXPECT_TRUE(undo->isEnabled());
        QTest::mouseClick(undo, Qt::LeftButton);
        EXPECT_EQ(view->EditPolygon()->m_nNumVertices, 3);
        EXPECT_EQ(editor.StatisticsText().toStdString(), "Active Zone (1 of 1):   3 Vertices,   767.5 SqFt");
        EXPECT_EQ(grid->GetItemText(4, 1), "");
        EXPECT_TRUE(redo->isEnabled());
        QTest::mouseClick(redo, Qt::LeftButton);
        EXPECT_EQ(view->EditPolygon()->m_nNumVertices, 4);
        EXPECT_EQ(grid->GetItemText(4, 2), "15.35");
        // Create New Zone keeps zone 1 without a question and starts zone 2.
        QTest::mouseClick(editor.ZoneButton(0), Qt::LeftButton);
        QApplication::processEvents();  // the editor redrawn before the user types on
        EXPECT_EQ(view2d::CustomZoneCount(), 1);
        EXPECT_EQ(view->ZoneNumber(), 2);
        EXPECT_EQ(editor.StatisticsText().toStdString(), "Active Zone (2 of 2):   0 Vertices,   0.0 SqFt");
        // The north zone, 100 x 44.65 ft: 4465 ft2.
        const double north[4][2] = {{0, 15.35}, {100, 15.35}, {100, 60}, {0, 60}};
        type(north);
        if (HasFatalFailure()) return;
        EXPECT_EQ(editor.StatisticsText().toStdString(), "Active Zone (2 of 2):   4 Vertices,   4465.0 SqFt");
        // A click inside the south zone keeps the north one and makes the south active.
        QPoint inSouth;
        {
            view2d::ViewStateScope scope(view->State());
            inSouth = QPoint(view2d::DiagXToWnd(50.0f), view2d::DiagYToWnd(7.5f));
        }
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, inSouth);
        EXPECT_EQ(view2d::CustomZoneCount(), 2);
        EXPECT_EQ(view->ZoneNumber(), 1);
        EXPECT_EQ(Int("ShellWiz:ActiveZoneIndex"), 1);
        Grab(&editor, "typed-zones");
        // Delete Active Zone takes the south zone away; index 1 now names the north one.
        QTest::mouseClick(editor.ZoneButton(1), Qt::LeftButton);
        EXPECT_EQ(view2d::CustomZoneCount(), 1);
        EXPECT_EQ(Int("ShellWiz:ActiveZoneIndex"), 1);
        edited = true;
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&editor, "1")), Qt::LeftButton);
    });
    ChooseMenu("Tools", "Design Development Wizard");
    ASSERT_TRUE(WaitUntil([&] { return ScriptsDone() && edited; }, 30000)) << "the wizard did not run";
    Settle(200);
}

}  // namespace
}  // namespace road
