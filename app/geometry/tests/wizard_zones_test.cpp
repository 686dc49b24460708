// The polygon editor's wizard kinds on the zoning fixture (a 100 x 60 ft
// custom footprint with three custom zones, and a second shell), and the
// view properties dialog's rules: hand values throughout.
#include "geometry/dlg_polygon_view.h"
#include "geometry/dlg_polygon_view_prop.h"
#include "geometry/view_2d_geometry.h"
#include "geometry/view_2d_state.h"
#include "geometry/wizard_zones.h"

#include "bricolar/wizard_dictionary.h"
#include "orlimo/orlimo.h"
#include "plan_model.h"
#include "wizard_fixture.h"
#include "shell/app_context.h"
#include "platform/msgbox.h"
#include "spread/grid_ctrl.h"
#include "util/ini_settings.h"
#include "util/shared_gdi.h"
#include "util/ui_strings.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QToolBar>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace view2d {
namespace {

using plantest::Env;

int Int(const char* name) {
    int v = -999;
    ZIV_SetDataInteger(ZIV_GetDatabaseID(name), &v, -999, -1, -1);
    return v;
}
void SetInt(const char* name, int v) { ZIV_SetBDData(ZIV_GetDatabaseID(name), 0, &v, 0, -1); }
float Float(const char* name, int element) {
    float v = -999;
    ZIV_SetDataFloat(ZIV_GetDatabaseID(name) + element, &v, -999, 0, -1);
    return v;
}
// Zone n's first vertex (the zone made the active CustomZone).
QPointF ZoneFirstVertex(int n) {
    const int shell = ZIV_GetDBComponentID("ShellWiz"), zone = ZIV_GetDBComponentID("CustomZone");
    ZIV_SetActiveObjectIndex(zone, ZIV_GetChildObjectIndex(shell, ZIV_GetActiveObjectIndex(shell), zone, n));
    return QPointF(Float("CustomZone:X", 0), Float("CustomZone:Y", 0));
}

class WizardKinds : public WizardProjectTest {
protected:
    void SetUp() override {
        ReadFixture("zoning.zqt");
        ZIV_SetActiveObjectIndex(ZIV_GetDBComponentID("ShellWiz"), 0);
    }
    void TearDown() override {
        editor.reset();
        WizardProjectTest::TearDown();
    }
    void Open(int kind) {
        const char* titles[] = {"2-D View Test", "Custom Building Footprint", "Custom Building Zoning"};
        editor = std::make_unique<CDlgPolygonView>(nullptr, QString::fromLatin1(titles[kind]), nullptr, kind);
        editor->resize(1000, 700);
        editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        QApplication::processEvents();
    }
    double PlanX(int wx) {
        ViewStateScope scope(editor->View()->State());
        return WndXToDiag(wx);
    }
    double PlanY(int wy) {
        ViewStateScope scope(editor->View()->State());
        return WndYToDiag(wy);
    }
    QPoint Wnd(double x, double y) {
        ViewStateScope scope(editor->View()->State());
        return QPoint(DiagXToWnd(static_cast<float>(x)), DiagYToWnd(static_cast<float>(y)));
    }
    std::unique_ptr<CDlgPolygonView> editor;
};

TEST_F(WizardKinds, ANewZoneBeyondTheZonesIsTypedIntoTheGridAndSaved) {
    SetInt("ShellWiz:ActiveZoneIndex", 5);
    Open(2);
    CView2DGeometry* view = editor->View();
    EXPECT_EQ(view->ZoneNumber(), 4);  // three zones: the fourth is new
    ASSERT_NE(view->EditPolygon(), nullptr);
    EXPECT_EQ(view->EditPolygon()->m_nNumVertices, 0);
    EXPECT_EQ(view->ZonePolygons().size(), 3u);
    EXPECT_TRUE(editor->Grid()->isVisible());
    EXPECT_TRUE(editor->ZoneButton(0)->isVisible());
    // Typed into the grid's next row: x, then y adds the vertex.
    const double pts[4][2] = {{10, 20.25}, {30, 20.25}, {30, 40}, {10, 40}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(editor->Grid()->EndEdit(i + 1, 1, std::to_string(pts[i][0])));
        EXPECT_TRUE(editor->Grid()->EndEdit(i + 1, 2, std::to_string(pts[i][1])));
    }
    ASSERT_EQ(view->EditPolygon()->m_nNumVertices, 4);
    EXPECT_EQ(editor->StatisticsText().toStdString(), "Active Zone (4 of 4):   4 Vertices,   395.0 SqFt");
    // A letter is refused with its message.
    EXPECT_FALSE(editor->Grid()->EndEdit(5, 1, "x1"));
    EXPECT_EQ(boxes_.back(), "Invalid numeric entry.");
    ASSERT_TRUE(view->SaveEditedPolygon());
    EXPECT_EQ(CustomZoneCount(), 4);
    EXPECT_EQ(Int("CustomZone:NumVerts"), 4);
    EXPECT_FLOAT_EQ(Float("CustomZone:Y", 0), 20.25f);  // the decimals kept
    EXPECT_FLOAT_EQ(Float("CustomZone:X", 2), 30.0f);
    // OK bounds the index (5) by the zones now there.
    editor->accept();
    EXPECT_EQ(Int("ShellWiz:ActiveZoneIndex"), 4);
}

TEST_F(WizardKinds, ReleaseInsideAnotherZoneMakesItActive) {
    Open(2);
    CView2DGeometry* view = editor->View();
    EXPECT_EQ(view->ZoneNumber(), 1);
    EXPECT_EQ(view->EditPolygon()->m_nNumVertices, 4);
    view->FitToExtents(false, true, false);
    QApplication::processEvents();
    // Inside the core (15..45 ft), away from every vertex.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, Wnd(50, 30));
    EXPECT_EQ(view->ZoneNumber(), 2);
    EXPECT_EQ(Int("ShellWiz:ActiveZoneIndex"), 2);
    EXPECT_FLOAT_EQ(view->EditPolygon()->m_vertices[0].y, 15.0f);
    // Inside the edited zone itself: nothing changes.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, Wnd(50, 30));
    EXPECT_EQ(view->ZoneNumber(), 2);
}

TEST_F(WizardKinds, DeleteActiveZoneMovesTheIndexAsTheRuleSays) {
    struct Case {
        int k, n, want;
    } cases[] = {{4, 3, 3}, {1, 0, 1}, {2, 3, 2}, {3, 3, 2}, {1, 1, 1}};
    for (const Case& c : cases) EXPECT_EQ(ActiveZoneAfterDelete(c.k, c.n), c.want) << c.k << " of " << c.n;
    Open(2);
    // The middle of three: the index stays and names the zone after it.
    SetInt("ShellWiz:ActiveZoneIndex", 2);
    QTest::mouseClick(editor->ZoneButton(1), Qt::LeftButton);
    EXPECT_EQ(CustomZoneCount(), 2);
    EXPECT_EQ(Int("ShellWiz:ActiveZoneIndex"), 2);
    EXPECT_EQ(ZoneFirstVertex(2), QPointF(0, 45));
    // The last: the index moves down.
    QTest::mouseClick(editor->ZoneButton(1), Qt::LeftButton);
    EXPECT_EQ(CustomZoneCount(), 1);
    EXPECT_EQ(Int("ShellWiz:ActiveZoneIndex"), 1);
    // A new zone (n + 1): nothing deleted, the index to n.
    SetInt("ShellWiz:ActiveZoneIndex", 2);
    editor->DeleteActiveZone();
    EXPECT_EQ(CustomZoneCount(), 1);
    EXPECT_EQ(Int("ShellWiz:ActiveZoneIndex"), 1);
    EXPECT_EQ(Int("ShellWiz:ZoningCurrent"), 0);
}

TEST_F(WizardKinds, NoZoneAfterTheTwoHundredth) {
    while (CustomZoneCount() < 200) ASSERT_GT(CreateWizardZone(), 0);
    Open(2);
    const int before = Int("ShellWiz:ActiveZoneIndex");
    QTest::mouseClick(editor->ZoneButton(0), Qt::LeftButton);
    EXPECT_EQ(boxes_.back(), "No more zones can be defined for this footprint.");
    EXPECT_EQ(CustomZoneCount(), 200);
    EXPECT_EQ(Int("ShellWiz:ActiveZoneIndex"), before);
}

TEST_F(WizardKinds, CancelTakesOffTheCustomFootprintTheEditorSwitchedOn) {
    SetInt("ShellWiz:CustomFootprint", 0);
    SetInt("ShellWiz:Footprint", 999);
    SetInt("ShellWiz:LastFootprint", 1);
    Open(1);
    editor->repaint();
    EXPECT_EQ(Int("ShellWiz:CustomFootprint"), 1);  // switched on at the first paint
    EXPECT_TRUE(editor->SetCustomFootprintAtStart());
    EXPECT_FALSE(editor->ZoneButton(0)->isVisible());
    editor->reject();
    EXPECT_EQ(Int("ShellWiz:CustomFootprint"), 0);
    EXPECT_EQ(Int("ShellWiz:Footprint"), 1);  // the footprint before it
}

TEST_F(WizardKinds, OkWithTheShapeSavedKeepsIt) {
    SetInt("ShellWiz:CustomFootprint", 0);
    Open(1);
    editor->repaint();
    EXPECT_TRUE(editor->SetCustomFootprintAtStart());
    CKvPolygon* p = editor->View()->EditPolygon();
    ASSERT_EQ(p->m_nNumVertices, 4);
    EXPECT_EQ(editor->StatisticsText().toStdString(), "Footprint Stats:   4 Vertices,   6000.0 SqFt");
    // Vertex 3 typed to (100, 70): the footprint grows by 500 ft2.
    EXPECT_TRUE(editor->Grid()->EndEdit(3, 2, "70"));
    EXPECT_FLOAT_EQ(p->m_vertices[2].y, 70.0f);
    answers_ = {platform::IDYES};
    editor->accept();
    EXPECT_EQ(boxes_.front(), "Save footprint shape changes?");
    EXPECT_EQ(Int("ShellWiz:CustomFootprint"), 1);
    EXPECT_FLOAT_EQ(Float("ShellWiz:FloorVertY", 2), 70.0f);
}

// The editor's place is kept as six whole numbers under its title; a kept
// value that is not (too few numbers, letters, a number past int) is passed
// over and the editor opens where it opens without one.
TEST_F(WizardKinds, AKeptPlaceThatIsNotSixWholeNumbersIsPassedOver) {
    util::SetScreenClientSizeOverride(QSize(1280, 800));
    const std::string title = "Custom Building Zoning";
    util::WriteINIString(title, "Window Size", "", -1);
    QRect fresh;
    {
        CDlgPolygonView d(nullptr, QString::fromStdString(title), nullptr, 2);
        fresh = d.geometry();
    }
    ASSERT_FALSE(fresh.isEmpty());
    struct Case {
        const char* kept;
        QRect expected;
    } cases[] = {
        {"10,20,710,540,1,0", QRect(10, 20, 700, 520)},
        {"10,20,710", fresh},
        {"10,20,abc,540,1,0", fresh},
        {"10,20,99999999999999999999,540,1,0", fresh},
    };
    for (const Case& c : cases) {
        util::WriteINIString(title, "Window Size", c.kept, -1);
        CDlgPolygonView d(nullptr, QString::fromStdString(title), nullptr, 2);
        EXPECT_EQ(d.geometry(), c.expected) << c.kept;
        d.reject();
    }
    util::WriteINIString(title, "Window Size", "", -1);
    util::SetScreenClientSizeOverride(QSize());
}

TEST_F(WizardKinds, TheBackgroundBuildingIsTurnedAndMoved) {
    // Shell 1: orientation 2 at (40, 10); shell 2: 0 at (0, 0). Rotation
    // 45 degrees clockwise; offset (-40, -10) turned 45 degrees clockwise:
    // (-50 / sqrt 2, 30 / sqrt 2) = (-35.355, 21.213).
    const BackgroundPlacement b = BackgroundShellPlacement(40, 10, 2, 0, 0, 0);
    EXPECT_NEAR(b.rotation, 0.78539816339744828, 1e-12);
    EXPECT_NEAR(b.dx, -35.35533905932738, 1e-9);
    EXPECT_NEAR(b.dy, 21.213203435596427, 1e-9);
    const BackgroundPlacement none = BackgroundShellPlacement(5, 5, 0, 5, 5, 0);
    EXPECT_EQ(none.rotation, 0);
    EXPECT_EQ(none.dx, 0);
    SetInt("ShellWiz:BackgroundShell", 2);
    Open(1);
    ASSERT_NE(editor->BackgroundCombo(), nullptr);
    EXPECT_EQ(editor->BackgroundCombo()->currentText(), QStringLiteral("Shell 2"));
    const auto& bg = editor->View()->BackgroundPolygons();
    ASSERT_EQ(bg.size(), 1u);
    // (10, 0) turned 45 degrees clockwise is (7.071, -7.071); (0, 10) is (7.071, 7.071).
    const double want[4][2] = {{-35.355, 21.213}, {-28.284, 14.142}, {-21.213, 21.213}, {-28.284, 28.284}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(bg[0]->m_vertices[i].x, want[i][0], 1e-3) << i;
        EXPECT_NEAR(bg[0]->m_vertices[i].y, want[i][1], 1e-3) << i;
    }
    // "- none -" chosen: the background goes.
    editor->BackgroundCombo()->setCurrentIndex(0);
    emit editor->BackgroundCombo()->activated(0);
    EXPECT_EQ(Int("ShellWiz:BackgroundShell"), 0);
    EXPECT_TRUE(editor->View()->BackgroundPolygons().empty());
}

// A shell whose footprint is a standard shape has no stored vertices: the
// zoning editor draws the shape the zoning uses (an L: 100 wide, 60 deep,
// the bottom wing 20 deep, the left wing 40 wide), the background building
// and the window/door placement too.
TEST_F(WizardKinds, AStandardFootprintShapeIsDrawnUnderTheZones) {
    auto setFloat = [](const char* name, int element, float v) {
        ZIV_SetBDData(ZIV_GetDatabaseID(name) + element, 1, &v, 0, -1);
    };
    SetInt("ShellWiz:Footprint", 3);
    SetInt("ShellWiz:NumFloorVertices", 0);
    setFloat("ShellWiz:X", 0, 100);
    setFloat("ShellWiz:X", 1, 40);
    setFloat("ShellWiz:Y", 0, 60);
    setFloat("ShellWiz:Y", 1, 20);
    const std::vector<QPointF> L = {{0, 0}, {100, 0}, {100, 20}, {40, 20}, {40, 60}, {0, 60}};
    EXPECT_EQ(WizardFootprintOutline(), L);
    Open(2);
    EXPECT_EQ(editor->View()->FloorPolygon(), L);
    ASSERT_NE(editor->View()->ModelPolygon(), nullptr);
    EXPECT_FLOAT_EQ(editor->View()->ModelPolygon()->ComputeArea(), 100 * 20 + 40 * 40);
    // A shape without its dimensions is no outline; a custom code keeps the
    // stored vertices (none here).
    setFloat("ShellWiz:Y", 0, 0);
    setFloat("ShellWiz:Y", 1, 0);
    EXPECT_TRUE(WizardFootprintOutline().empty());
    SetInt("ShellWiz:Footprint", 999);
    EXPECT_TRUE(WizardFootprintOutline().empty());
    // The second shell as a rectangle 30 x 20 behind shell 1 (no turn:
    // orientation 0 both; offset (0 - 40, 0 - 10)).
    const int shells = ZIV_GetDBComponentID("ShellWiz");
    ZIV_SetActiveObjectIndex(shells, 1);
    SetInt("ShellWiz:Footprint", 1);
    setFloat("ShellWiz:X", 0, 30);
    setFloat("ShellWiz:Y", 0, 20);
    ZIV_SetActiveObjectIndex(shells, 0);
    setFloat("ShellWiz:Orientation", 0, 0);
    SetInt("ShellWiz:BackgroundShell", 2);
    Open(1);
    const auto& bg = editor->View()->BackgroundPolygons();
    ASSERT_EQ(bg.size(), 1u);
    ASSERT_EQ(bg[0]->m_nNumVertices, 4);
    const double want[4][2] = {{-40, -10}, {-10, -10}, {-10, 10}, {-40, 10}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(bg[0]->m_vertices[i].x, want[i][0], 1e-4) << i;
        EXPECT_NEAR(bg[0]->m_vertices[i].y, want[i][1], 1e-4) << i;
    }
}

// The toolbars' buttons in order (0: a separator), Autoplot Mode shown only
// in the kind its preference names, the segment texts hidden when they
// would reach OK, and the pointer and segment texts of a wizard edit.
TEST_F(WizardKinds, ToolbarsTextsAndPointerLines) {
    auto ids = [](QToolBar* bar) {
        std::vector<int> out;
        for (QAction* a : bar->actions()) out.push_back(a->isSeparator() ? 0 : a->data().toInt());
        return out;
    };
    Open(0);
    EXPECT_EQ(ids(editor->MainToolBar()),
              (std::vector<int>{32899, 32900, 32901, 0, 32902, 0, 32903, 32906, 32907, 0, 33087}));
    EXPECT_EQ(ids(editor->EditToolBar()), (std::vector<int>{32908, 0, 32955, 32956, 0, 32909, 32910, 32911}));
    QAction* autoPlot = editor->findChild<QAction*>(QStringLiteral("33087"));
    ASSERT_TRUE(autoPlot);
    EXPECT_FALSE(autoPlot->isVisible());
    for (int kind : {1, 2}) {
        shell::g_bEnableFootprintAutoPlot = 1;
        shell::g_bEnableZoningAutoPlot = 0;
        Open(kind);
        // No Edit/Done: the wizard's outline is edited from the start.
        EXPECT_EQ(ids(editor->EditToolBar()), (std::vector<int>{32908, 0, 32909, 32910, 32911})) << kind;
        EXPECT_EQ(editor->findChild<QAction*>(QStringLiteral("33087"))->isVisible(), kind == 1) << kind;
        // No drawing: the drawing's buttons are off.
        EXPECT_FALSE(editor->View()->Action(kCadLayers)->isEnabled());
    }
    shell::g_bEnableFootprintAutoPlot = 0;
    // Kind 2 on zone 1 (0, 0)-(100, 15): the pointer in plan, vertex 4
    // selected: the segment (100, 15) -> (0, 15) after a turn of 90 degrees.
    CView2DGeometry* view = editor->View();
    view->FitToExtents(false, true, false);
    QApplication::processEvents();
    QTest::mouseMove(view->viewport(), Wnd(50, 30));
    EXPECT_EQ(editor->Text(0)->text(), QStringLiteral("Floor Coord: ( %1, %2 )")
                                           .arg(static_cast<double>(PlanX(Wnd(50, 30).x())), 0, 'f', 1)
                                           .arg(static_cast<double>(PlanY(Wnd(50, 30).y())), 0, 'f', 1));
    EXPECT_EQ(editor->Text(2)->text().toStdString(), "dX: -100.0      dY: 0.0      dAngle: 90.0\u00b0");
    EXPECT_EQ(editor->Text(3)->text().toStdString(), "Length: 100.0      Angle: 180.0\u00b0");
    // The segment texts go before they reach OK: 625 pixels wide they do
    // (232 + 325 + 230 + 10 > 625 - 85), 900 wide they do not.
    editor->setMaximumSize(2000, 2000);
    for (int w : {625, 900}) {
        editor->resize(w, 600);
        QApplication::processEvents();
        EXPECT_EQ(editor->Text(2)->isVisible(), w == 900) << w;
        EXPECT_EQ(editor->Text(3)->isVisible(), w == 900) << w;
    }
}

// --- view properties ---------------------------------------------------------------------------

TEST(ViewProperties, PriorityListsKeepDistinctRanks) {
    // Ranks of the CAD, polygon and grid lists; one list set to a rank.
    struct Case {
        int before[3], list, rank, after[3];
    } cases[] = {
        {{1, 2, 3}, 1, 3, {1, 3, 0}},  // polygon to 3rd: the grid to "No Snap"
        {{1, 2, 3}, 0, 2, {2, 3, 0}},  // CAD to 2nd: polygon 3rd, grid off
        {{0, 1, 2}, 2, 1, {0, 2, 1}},  // grid to 1st: polygon to 2nd
        {{1, 2, 3}, 2, 0, {1, 2, 0}},  // "No Snap" displaces nothing
        {{0, 2, 3}, 0, 3, {3, 2, 0}},  // CAD to 3rd: the grid checked first
    };
    for (const Case& c : cases) {
        int r[3] = {c.before[0], c.before[1], c.before[2]};
        r[c.list] = c.rank;
        KeepSnapRanksDistinct(r, c.list);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(r[i], c.after[i]) << "list " << c.list << " rank " << c.rank << " i " << i;
    }
    int order[3];
    const int ranks[3] = {0, 1, 2};
    SnapOrderFromRanks(ranks, order);
    EXPECT_EQ(order[0], 2);
    EXPECT_EQ(order[1], 3);
    EXPECT_EQ(order[2], 0);
    int back[3];
    RanksFromSnapOrder(order, back);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(back[i], ranks[i]);
}

TEST(ViewProperties, ExtentsAreChecked) {
    PolygonViewProperties p;
    std::string m;
    EXPECT_EQ(CheckViewProperties(p, &m), 0);
    p.totalX = 0;
    EXPECT_EQ(CheckViewProperties(p, &m), CDlgPolygonViewProp::kTotalX);
    EXPECT_EQ(m, "Please enter a number larger than 0.000000.");
    p.totalX = 100;
    for (double bad : {0.5, 100.5}) {
        p.viewX = bad;
        EXPECT_EQ(CheckViewProperties(p, &m), CDlgPolygonViewProp::kViewX) << bad;
    }
    p.viewX = 1;
    EXPECT_EQ(CheckViewProperties(p, &m), 0);
}

TEST_F(WizardKinds, ViewPropertiesSetTheSnapOrderAndTheZoom) {
    Open(2);
    CView2DGeometry* view = editor->View();
    view->FitToExtents(false, true, false);
    QApplication::processEvents();
    QAction* props = view->Action(kViewProperties);
    ASSERT_TRUE(props);
    view->UpdateCommandStates();
    EXPECT_TRUE(props->isEnabled());
    const double width = view->ClientPlanWidth(), scale = view->State().scale;
    bool ran = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<CDlgPolygonViewProp*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        // The order 2, 3, 0 shows polygon 1st and grid 2nd; the grid set
        // to 1st moves the polygon list to 2nd.
        d->Rank(2)->setCurrentIndex(1);
        EXPECT_EQ(d->Rank(1)->currentIndex(), 2);
        // Half the viewable width: twice the scale.
        d->Edit(CDlgPolygonViewProp::kViewX)->setText(QString::number(width / 2, 'f', 6));
        d->Edit(CDlgPolygonViewProp::kTotalX)->setText("0");
        d->accept();
        EXPECT_TRUE(d->isVisible());  // refused
        EXPECT_EQ(boxes_.back(), "Please enter a number larger than 0.000000.");
        EXPECT_EQ(view->SnapOrder(0), 3);  // the order is in the view already
        d->Edit(CDlgPolygonViewProp::kTotalX)->setText("500");
        d->accept();
        ran = true;
    });
    props->trigger();
    EXPECT_TRUE(ran);
    EXPECT_EQ(view->SnapOrder(0), 3);
    EXPECT_EQ(view->SnapOrder(1), 2);
    EXPECT_NEAR(view->State().scale, 2 * scale, 1e-3 * scale);
    EXPECT_DOUBLE_EQ(view->ScrollExtent(0), 500);
}

}  // namespace
}  // namespace view2d
