// The 2-D view's arithmetic by hand, the views' own states, the buffer and
// the vertex list bar.
#include "geometry/buffer_dc.h"
#include "geometry/vertex_bar.h"
#include "geometry/view_2d_geometry.h"
#include "geometry/view_2d_state.h"

#include "cindrel/model.h"
#include "cindrel/reader.h"
#include "document/command_geometry.h"
#include "document/zq2_doc.h"
#include "platform/msgbox.h"
#include "plan_model.h"
#include "view_2d_fixture.h"
#include "util/ui_strings.h"
#include "spread/grid_ctrl.h"
#include "shell/app_context.h"
#include "keyloom/keyloom.h"
#include "util/active_object.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QToolBar>
#include <QPainter>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <string>

// The program's images (compiled into the application library).
static void InitProgramImages() { Q_INIT_RESOURCE(termova_bitmaps); }

namespace view2d {
namespace {

using plantest::Env;

TEST(View2DState, TheFourConversions) {
    ViewState s;
    s.originX = 0, s.originY = 0, s.scale = 2, s.clientBottom = 299;
    ViewStateScope scope(s);
    EXPECT_EQ(DiagXToWnd(10), 20);   // trunc(20.5)
    EXPECT_EQ(DiagYToWnd(10), 279);  // 299 - trunc(20.5)
    EXPECT_FLOAT_EQ(WndXToDiag(20), 9.75f);
    EXPECT_FLOAT_EQ(WndYToDiag(279), 10.25f);
    // Rounding toward zero just left of the origin.
    s.scale = 1;
    EXPECT_EQ(DiagXToWnd(-0.3f), 0);  // trunc(0.2)
    EXPECT_EQ(DiagXToWnd(-0.8f), 0);  // trunc(-0.3)
    EXPECT_EQ(DiagXToWnd(-1.8f), -1);
}

TEST(View2DState, ScopesNestAndRestore) {
    ViewState a, b;
    a.scale = 2, b.scale = 5;
    const ViewState* idle = &CurrentViewState();
    {
        ViewStateScope sa(a);
        EXPECT_EQ(&CurrentViewState(), &a);
        {
            ViewStateScope sb(b);
            EXPECT_EQ(DiagXToWnd(1), 5);
        }
        EXPECT_EQ(DiagXToWnd(1), 2);
    }
    EXPECT_EQ(&CurrentViewState(), idle);
}

// The office floor (0-100 x 0-60) in an 800 x 600 window: x governs,
// t = 100 / 720, h' = trunc(720 x 60 / 100) = 432, y widened by
// trunc(t x 168 x 0.5) = 11, x by trunc(t x 800 x 0.05) = 5, 7.2 px per ft.
TEST(View2DState, FittingTheOfficeFloor) {
    const FloorFit f = FitFloor(0, 100, 0, 60, 800, 600);
    EXPECT_DOUBLE_EQ(f.t, 100.0 / 720.0);
    EXPECT_DOUBLE_EQ(f.minY, -11);
    EXPECT_DOUBLE_EQ(f.maxY, 71);
    EXPECT_DOUBLE_EQ(f.minX, -5);
    EXPECT_DOUBLE_EQ(f.maxX, 105);
    EXPECT_NEAR(f.scale, 7.2, 1e-12);
    // A tall floor: the y range governs, x centred, y widened by 5 % of H.
    const FloorFit g = FitFloor(0, 10, 0, 100, 800, 600);
    EXPECT_DOUBLE_EQ(g.t, 100.0 / 540.0);
    // w' = trunc(540 x 10 / 100) = 54; x by trunc(t x 746 x 0.5) = 69; y by trunc(t x 30) = 5.
    EXPECT_DOUBLE_EQ(g.minX, -69);
    EXPECT_DOUBLE_EQ(g.maxY, 105);
    // An empty floor gives scale 0.
    EXPECT_EQ(FitFloor(5, 5, 5, 5, 800, 600).scale, 0);
}

TEST(View2DState, GridResolutionRounding) {
    const struct {
        double u, r;
    } cases[] = {{0.37, 0.4}, {23.0, 20}, {4.5, 5}, {1.1016, 1}, {10, 10}, {0.05, 0.05}, {123, 100}};
    for (const auto& c : cases) EXPECT_NEAR(RoundGridResolution(c.u), c.r, 1e-9) << c.u;
    EXPECT_EQ(RoundGridResolution(0), 0);
}

// 100 x 50 in 700 x 500 (W = 699, H = 499): x governs, u = 1.10, resolution
// 1, 110 cells, 6 px a cell, 16.5 spare cells, k = 8, width 699 / 6.
TEST(View2DState, FittingAShape) {
    const ShapeFit f = FitShape(20, 120, 10, 60, 699, 499, 0);
    ASSERT_TRUE(f.fitted);
    EXPECT_TRUE(f.xGoverns);
    EXPECT_DOUBLE_EQ(f.resolution, 1);
    EXPECT_EQ(f.pixelsPerCell, 6);
    EXPECT_EQ(f.k, 8);
    EXPECT_DOUBLE_EQ(f.lowerLeftX, 20 - 8);
    EXPECT_DOUBLE_EQ(f.width, 699.0 / 6.0);
    // y: spare (499 - 50 x 6) / 6 = 33.17, trunc(17.08) = 17 cells.
    EXPECT_DOUBLE_EQ(f.lowerLeftY, 10 - 17);
    // No extent: nothing to fit.
    EXPECT_FALSE(FitShape(999999, -999999, 999999, -999999, 699, 499, 0).fitted);
}

// Fewer than one spare cell (k = 0) far from the origin: the lower-left x is
// the minimum, not 0, so the footprint stays in the window.
TEST(View2DState, AFitWithNoSpareCellKeepsTheFootprintInTheWindow) {
    // 100 ft at a kept resolution of 20 on 100 px: 5.5 cells, B = trunc(100 / 5.5) = 18 px a
    // cell, E = (100 - 5 x 18) / 18 = 0.56 spare cells, k = trunc(0.78) = 0.
    const ShapeFit f = FitShape(5000, 5100, 7000, 7010, 100, 100, 20);
    EXPECT_EQ(f.pixelsPerCell, 18);
    EXPECT_EQ(f.k, 0);
    EXPECT_DOUBLE_EQ(f.lowerLeftX, 5000);
    EXPECT_DOUBLE_EQ(f.width, 20.0 * 100 / 18);
    // Kept 2: 55 cells, B = trunc(100 / 55) = 1, E = (100 - 50) / 1 = 50, k = 25.
    const ShapeFit g = FitShape(5000, 5100, 7000, 7010, 100, 100, 2);
    EXPECT_EQ(g.k, 25);
    EXPECT_DOUBLE_EQ(g.lowerLeftX, 5000 - 50);
}

TEST(View2DState, GridSettings) {
    // A 99-pixel window of 100 units at resolution 1: step trunc(0.99) = 0, no grid.
    const GridSettings g = ComputeGridSettings(100, 1, 99);
    EXPECT_EQ(g.gridStep, 0);
    EXPECT_DOUBLE_EQ(g.scale, 0.99);
    // 116.5 units on 699 px: scale 6, step 6, width 699 / 6.
    const GridSettings h = ComputeGridSettings(699.0 / 6.0, 1, 699);
    EXPECT_EQ(h.gridStep, 6);
    EXPECT_NEAR(h.scale, 6, 1e-9);
    EXPECT_EQ(ComputeGridSettings(0, 1, 699).scale, 0);
    EXPECT_EQ(ComputeGridSettings(100, 1, 0).gridStep, 0);
}

TEST(View2DState, ZoomFactorsArrowHeadAndTicks) {
    EXPECT_DOUBLE_EQ(DragZoomFactor(200, 100), 2.0);
    EXPECT_DOUBLE_EQ(DragZoomFactor(100, 200), 0.5);
    EXPECT_DOUBLE_EQ(DragZoomFactor(100, 0), 100.0);
    // Angle 0, length 10: phi = -/+30 degrees: (-round(10 sin phi), round(10 cos phi)) = (+/-5, 9).
    const ArrowHead a = ArrowHeadEnds(100, 100, 10, 0);
    EXPECT_EQ(a.x1, 105);
    EXPECT_EQ(a.y1, 109);
    EXPECT_EQ(a.x2, 95);
    EXPECT_EQ(a.y2, 109);
    // A wrap of the 32-bit counter: 0xFFFFFFF0 to 0x10 is 32 ms.
    EXPECT_EQ(ElapsedTicks(0xFFFFFFF0u, 0x10u), 32u);
    EXPECT_EQ(ElapsedTicks(1000, 1500), 500u);
    EXPECT_EQ(ElapsedTicks(5, 5), 0u);
}

TEST(View2DState, CommandStates) {
    CommandContext c;
    EXPECT_FALSE(CommandEnabled(kEdit, c));
    c.shapeMode = c.hasEditPolygon = c.activeHasShape = true;
    EXPECT_TRUE(CommandEnabled(kEdit, c));
    EXPECT_TRUE(CommandEnabled(kOpenCad, c));
    EXPECT_FALSE(CommandEnabled(kCadProperties, c));
    c.drawingBound = true, c.drawingLayers = 2;
    EXPECT_FALSE(CommandEnabled(kOpenCad, c));
    EXPECT_TRUE(CommandEnabled(kCadProperties, c));
    EXPECT_TRUE(CommandEnabled(kCadOnly, c));
    c.shapeMode = false;
    EXPECT_FALSE(CommandEnabled(kCadLayers, c));
    EXPECT_FALSE(CommandEnabled(kOpenCad, c));
    c.addTextsFilled = true, c.vertexCount = 119;
    EXPECT_TRUE(CommandEnabled(kAddVertex, c));
    c.vertexCount = 120;
    EXPECT_FALSE(CommandEnabled(kAddVertex, c));
    EXPECT_FALSE(CommandEnabled(kViewProperties, c));  // the floor plan face
    EXPECT_FALSE(CommandEnabled(kDone, c));
    c.editing = true;
    EXPECT_TRUE(CommandEnabled(kDone, c));
    EXPECT_FALSE(CommandEnabled(kVertexListBar, c));
    c.barExists[2] = true;
    EXPECT_TRUE(CommandEnabled(kVertexListBar, c));
    EXPECT_STREQ(CommandPrompt(kShapeMode), "Switch into Shape view mode");
    EXPECT_STREQ(CommandPrompt(kEdit), "Edit an existing shape");
}

// Two views of different scales and origins, their paints and mouse events
// interleaved: each converts with its own state only.
class TwoViews : public ::testing::Test {
protected:
    void SetUp() override {
        shell::g_nInputModule = 1;
        ViewServices().statusText = [](const std::string&) {};
        for (CView2DGeometry** v : {&a, &b}) {
            *v = new CView2DGeometry(nullptr);
            (*v)->resize(400, 300);
            (*v)->show();
            ASSERT_TRUE((*v)->OnCommand(kShapeMode));
        }
        QApplication::processEvents();
    }
    void TearDown() override {
        delete a;
        delete b;
        ViewServices() = View2DServices();
        shell::g_nInputModule = 0;
    }
    static void SetState(CView2DGeometry* v, float ox, float oy, float scale) {
        v->State().originX = ox, v->State().originY = oy, v->State().scale = scale;
        v->State().clientBottom = v->viewport()->height() - 1;
    }
    static void Move(CView2DGeometry* v, QPoint at) {
        QMouseEvent e(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(v->viewport(), &e);
    }
    CView2DGeometry* a = nullptr;
    CView2DGeometry* b = nullptr;
};

TEST_F(TwoViews, PaintsAndPointerEventsNeverUseTheOtherViewsState) {
    ASSERT_TRUE(a->ShowsShapeFace());
    const int bottom = a->viewport()->height() - 1;
    SetState(a, 0, 0, 2);
    SetState(b, 100, 100, 1);
    const struct {
        CView2DGeometry* view;
        bool paint;  // else a mouse move to the point
        QPoint at;
        const char* text;
    } events[] = {
        {a, false, {20, bottom - 20}, "Polygon Coord: ( 9.8, 10.2 )"},
        {b, false, {20, bottom - 20}, "Polygon Coord: ( 119.5, 120.5 )"},
        {a, true, {}, nullptr},
        {b, false, {0, bottom}, "Polygon Coord: ( 99.5, 100.5 )"},
        {b, true, {}, nullptr},
        {a, false, {40, bottom}, "Polygon Coord: ( 19.8, 0.2 )"},
        {b, true, {}, nullptr},
        {a, false, {20, bottom - 20}, "Polygon Coord: ( 9.8, 10.2 )"},
    };
    for (const auto& e : events) {
        if (e.paint) {
            e.view->viewport()->repaint();
            const QImage image = e.view->RenderFace();
            EXPECT_FALSE(image.isNull());
            continue;
        }
        Move(e.view, e.at);
        EXPECT_EQ(e.view->PointerStatusText(), e.text);
    }
    // The states are still the views' own.
    EXPECT_FLOAT_EQ(a->State().scale, 2);
    EXPECT_FLOAT_EQ(b->State().originX, 100);
    // The axis lines of each view's picture lie where its own origin puts them:
    // a's plan x = 0 at pixel 0; b's origin is 100, so no axis inside.
    const QImage ia = a->RenderFace(), ib = b->RenderFace();
    EXPECT_EQ(ia.pixelColor(0, 10), QColor(192, 192, 192));
    EXPECT_EQ(ib.pixelColor(0, 10), QColor(255, 255, 255));
    // Leaving the window clears the texts.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(a->viewport(), &leave);
    EXPECT_EQ(a->PointerStatusText(), "");
}

TEST_F(TwoViews, ZoomAndPanDragsAndTheDoubleClick) {
    SetState(a, 0, 0, 4);
    SetState(b, 50, 50, 1);
    a->OnCommand(kZoomMode);
    ASSERT_EQ(a->MouseMode(), 3);
    // Drag from y 200 to y 100: the scale doubles; b stays as it was.
    QTest::mousePress(a->viewport(), Qt::LeftButton, {}, {100, 200});
    QMouseEvent move(QEvent::MouseMove, QPointF(100, 100), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(a->viewport(), &move);
    QTest::mouseRelease(a->viewport(), Qt::LeftButton, {}, {100, 100});
    EXPECT_FLOAT_EQ(a->State().scale, 8);
    EXPECT_FLOAT_EQ(b->State().scale, 1);
    // And back from 100 to 200: halved.
    QTest::mousePress(a->viewport(), Qt::LeftButton, {}, {100, 100});
    QMouseEvent back(QEvent::MouseMove, QPointF(100, 200), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(a->viewport(), &back);
    QTest::mouseRelease(a->viewport(), Qt::LeftButton, {}, {100, 200});
    EXPECT_FLOAT_EQ(a->State().scale, 4);
    // Pan: a drag of 40 px right and 20 px down moves the origin by
    // 10 ft left and 5 ft up at 4 px per ft.
    a->OnCommand(kPanMode);
    const float ox = a->State().originX, oy = a->State().originY;
    QTest::mousePress(a->viewport(), Qt::LeftButton, {}, {100, 100});
    QMouseEvent pan(QEvent::MouseMove, QPointF(140, 120), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(a->viewport(), &pan);
    QTest::mouseRelease(a->viewport(), Qt::LeftButton, {}, {140, 120});
    EXPECT_FLOAT_EQ(a->State().originX, ox - 10);
    EXPECT_FLOAT_EQ(a->State().originY, oy + 5);
    EXPECT_FLOAT_EQ(b->State().originX, 50);
    // Double click in zoom mode: the clicked point to the centre, scale x 1.25.
    a->OnCommand(kZoomMode);
    float px = 0, py = 0;
    {
        ViewStateScope s(a->State());
        px = WndXToDiag(60), py = WndYToDiag(80);
    }
    QTest::mouseDClick(a->viewport(), Qt::LeftButton, {}, {60, 80});
    EXPECT_FLOAT_EQ(a->State().scale, 5);
    ViewStateScope s(a->State());
    const int w = a->viewport()->width(), h = a->viewport()->height();
    EXPECT_NEAR(WndXToDiag(w / 2), px, 0.5);
    EXPECT_NEAR(WndYToDiag(h / 2), py, 0.5);
}

TEST_F(TwoViews, TheNavigationBarAndTheShapeMenu) {
    QToolBar* bar = a->NavigationBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->objectName(), "32796");
    std::vector<int> ids;
    for (QAction* act : bar->actions())
        if (!act->isSeparator() && act->data().toInt() > 0) ids.push_back(act->data().toInt());
    const std::vector<int> expected = {32897, 32898, 32899, 32900, 32901, 32902, 32903, 32906, 32907,
                                       32923, 32924, 32925, 32926};
    EXPECT_EQ(ids, expected);
    EXPECT_TRUE(a->Action(kShapeMode)->isChecked());
    EXPECT_TRUE(a->Action(kSelectMode)->isChecked());
    EXPECT_EQ(a->Action(kZoomMode)->statusTip().toStdString(), CommandPrompt(kZoomMode));
    // The shape face's popup: an entry chosen without a modal wait.
    ViewServices().showMenu = [](QMenu& menu, const QPoint&) -> QAction* {
        for (QAction* act : menu.actions())
            if (act->text() == "Pan") return act;
        return nullptr;
    };
    QTest::mouseClick(a->viewport(), Qt::RightButton, {}, {50, 50});
    EXPECT_EQ(a->MouseMode(), 2);
    QMenu menu;
    a->BuildShapeMenu(menu);
    QStringList texts;
    for (QAction* act : menu.actions())
        if (!act->isSeparator()) texts << act->text();
    EXPECT_EQ(texts, (QStringList{"View Properties...", "Select", "Pan", "Zoom", "Affect AutoCad Only",
                                  "Open AutoCAD File...", "AutoCAD Properties...", "AutoCad Drawing Layers...",
                                  "Switch to 2-D View"}));
    // Layer blink: ticks counted, ends drawn normally.
    a->StartLayerBlink();
    QTest::qWait(700);
    EXPECT_GE(a->BlinkTicks(), 2);
    a->StopLayerBlink();
    EXPECT_FALSE(a->BlinkPhase());
}

// The office with a second floor above, read into the data model; the
// document holds its plan objects; the view is the main frame's module 1 page.
class OfficePlan : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitProgramImages();
        util::LoadUIStrings(Env("TERMOVA_BIN_DIR", ".") + "/Screens/UIStrings.txt");
    }
    void SetUp() override {
        std::ifstream in(Env("TERMOVA_SOURCE_DIR", "..") + "/examples/office.inp", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string text = ss.str();
        const std::size_t at = text.find("LOADS-REPORT");
        ASSERT_NE(at, std::string::npos);
        text.insert(at, "\"F2\" = FLOOR X = 0 Y = 0 Z = 12 AZIMUTH = 0 FLOOR-HEIGHT = 12 ..\n"
                        "\"Upper\" = SPACE SHAPE = BOX X = 0 Y = 0 WIDTH = 50 DEPTH = 20 HEIGHT = 10 ..\n");
        ASSERT_TRUE(plantest::InstallModelFromText(text, "view-2d"));
        plan.Open();
    }
    void TearDown() override {
        plan.Close();
        cindrel::InstallModel(nullptr);
    }
    ModuleOneView plan;
    std::unique_ptr<shell::CZq2Doc>& doc = plan.doc;
    std::unique_ptr<CView2DGeometry>& view = plan.view;
};

TEST_F(OfficePlan, TheFloorFittedInto800By600AndTheFloorMenu) {
    ASSERT_EQ(doc->m_floors.size(), 2u);
    ASSERT_EQ(view->viewport()->size(), QSize(800, 600));
    view->RenderFace();
    // t = 100 / 720, x widened by 5 and y by 11: 7.2 pixels per foot.
    EXPECT_NEAR(view->LastPlanTransform().scale, 7.2, 1e-9);
    EXPECT_DOUBLE_EQ(view->LastPlanTransform().x0, -5);
    EXPECT_DOUBLE_EQ(view->LastPlanTransform().y1, 71);
    // The floor's drawn rectangle: x (0 + 5) x 7.2 = 36 to 105 x 7.2 = 756, y (71 - 60) x 7.2 = 79.2 to 511.2.
    const QRect drawn = doc->m_floors[0]->hitRegion.boundingRect();
    EXPECT_EQ(drawn.left(), 36);
    EXPECT_EQ(drawn.right(), 756);
    EXPECT_EQ(drawn.top(), 79);
    EXPECT_EQ(drawn.bottom(), 511);
    // Two floors: "Select Floor" lists them, the current one checked; choosing F2 shows it.
    QMenu menu;
    view->BuildRightClickMenu(menu, {});
    QMenu* floors = nullptr;
    for (QAction* a : menu.actions())
        if (a->menu() && a->text() == "Select Floor") floors = a->menu();
    ASSERT_NE(floors, nullptr);
    ASSERT_EQ(floors->actions().size(), 2);
    EXPECT_EQ(floors->actions()[0]->text(), "F1");
    EXPECT_TRUE(floors->actions()[0]->isChecked());
    EXPECT_EQ(floors->actions()[1]->data().toInt(), 6);
    ViewServices().showMenu = [](QMenu& m, const QPoint&) -> QAction* {
        for (QAction* a : m.actions())
            if (a->menu() && a->text() == "Select Floor") return a->menu()->actions()[1];
        return nullptr;
    };
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, {400, 300});
    EXPECT_EQ(doc->m_currentFloor, 1);
    view->RenderFace();
    // F2 holds only "Upper": 50 x 20.
    EXPECT_NEAR(view->LastFloorFit().t, 50.0 / 720.0, 1e-12);
}

TEST_F(OfficePlan, TheShapeFaceFitsTheActiveSpaceAndItsFloor) {
    const int south = cindrel::CurrentModel()->NameToReference("South");
    util::SetActiveDataObject(1, KLOOMGetVetraCommandIndex("SPACE", 0), south, nullptr, 0);
    ASSERT_TRUE(view->OnCommand(kShapeMode));
    view->RenderFace();
    ASSERT_EQ(view->ShapePolygon().size(), 4u);
    ASSERT_EQ(view->FloorPolygon().size(), 4u);
    // The floor 100 x 60 in 800 x 599: x governs, u = 1.1 x 100 / (800 / 7) = 0.9625 -> 1;
    // 110 cells, B = trunc(800 / 110) = 7 px, E = (800 - 700) / 7 = 14.3, k = trunc(7.6) = 7.
    EXPECT_DOUBLE_EQ(view->GridResolution(), 1);
    EXPECT_EQ(view->GridStep(), 7);
    EXPECT_NEAR(view->State().scale, 7, 1e-5);
    EXPECT_FLOAT_EQ(view->State().originX, -7);
    // y: spare (599 - 60 x 7) / 7 = 25.6 -> trunc(13.3) = 13 cells.
    EXPECT_FLOAT_EQ(view->State().originY, -13);
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::CrossCursor);
    // The scroll range: twice the floor's diagonal (trunc(116.6) = 116 ft) at 7 px a foot.
    QScrollBar* h = view->horizontalScrollBar();
    EXPECT_EQ(h->maximum() + h->pageStep(), static_cast<int>((2 * 116 - 0.5) * 7));
    // A scroll of 70 px moves the origin 10 ft; the grid hides until the scroll ends.
    const int value = h->value();
    h->setValue(value + 70);
    EXPECT_FLOAT_EQ(view->State().originX, 3);
    EXPECT_FALSE(view->GridShown());
    QTest::qWait(300);
    EXPECT_TRUE(view->GridShown());
    // Back on the floor plan: the arrow.
    ASSERT_TRUE(view->OnCommand(kFloorPlanMode));
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::ArrowCursor);
}

TEST(BufferMemDC, ReusedWhileTheSizeHoldsAndOneMessageOnFailure) {
    CBufferMemDC buffer;
    QImage target(200, 100, QImage::Format_RGB32);
    target.fill(Qt::white);
    {
        QPainter p(&target);
        for (int paint = 0; paint < 2; ++paint) {
            CVMemDC dc(p, QRect(0, 0, 200, 100), QRect(), buffer);
            ASSERT_TRUE(dc.Buffering());
            dc.GetDrawTarget().fillRect(QRect(10, 10, 20, 20), Qt::red);
            EXPECT_TRUE(dc.CopyToTarget(0));
        }
        EXPECT_EQ(buffer.Creations(), 1);
        CVMemDC resized(p, QRect(0, 0, 150, 100), QRect(), buffer);
        EXPECT_EQ(buffer.Creations(), 2);
    }
    EXPECT_EQ(target.pixelColor(15, 15), QColor(Qt::red));
    // A pixmap that cannot be made: the message once, then direct drawing.
    int boxes = 0;
    auto old = platform::SetMessageBoxHandler([&boxes](const platform::MessageBoxRequest& r) {
        EXPECT_NE(r.text.find("Cannot allocate background bitmap"), std::string::npos);
        ++boxes;
        return 1;
    });
    auto keep = CBufferMemDC::PixmapMaker();
    CBufferMemDC::PixmapMaker() = [](const QSize&) { return QPixmap(); };
    CBufferMemDC failing;
    QPainter p(&target);
    for (int paint = 0; paint < 3; ++paint) {
        CVMemDC dc(p, QRect(0, 0, 200, 100), QRect(), failing);
        EXPECT_FALSE(dc.Buffering());
        EXPECT_EQ(&dc.GetDrawTarget(), &p);
        dc.GetDrawTarget().fillRect(QRect(50, 50, 5, 5), Qt::blue);
    }
    p.end();
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(failing.BufferingOff());
    EXPECT_EQ(target.pixelColor(52, 52), QColor(Qt::blue));
    CBufferMemDC::PixmapMaker() = keep;
    platform::SetMessageBoxHandler(old);
}

TEST(VertexBar, RowsOfTheVerticesAndTheNextEditableRow) {
    CPolygonVertexBar bar;
    spread::CZqGridCtrl* g = bar.Grid();
    ASSERT_EQ(g->GetRowCount(), 121);
    ASSERT_EQ(g->GetColumnCount(), 3);
    EXPECT_EQ(g->GetItemText(0, 1), "X");
    EXPECT_EQ(g->objectName(), "32927");
    EXPECT_EQ(bar.PolygonText()->text(), "Polygon Coords: ");
    EXPECT_EQ(bar.FloorText()->text(), "Floor Coords: ");
    auto editable = [g](int r, int c) { return !(g->GetItemState(r, c) & spread::GVIS_READONLY); };
    EXPECT_FALSE(editable(1, 1));
    bar.FillFromPolygon({{0, 0}, {10.25, 0}, {10, 5}}, true);
    EXPECT_EQ(g->GetItemText(2, 0), "Vert. 2");
    EXPECT_EQ(g->GetItemText(2, 1), "10.2");
    EXPECT_TRUE(editable(3, 1));
    EXPECT_TRUE(editable(4, 1));
    EXPECT_TRUE(editable(4, 2));
    EXPECT_FALSE(editable(5, 1));
    std::vector<QPointF> many;
    for (int i = 0; i < 120; ++i) many.emplace_back(i, i * 0.5);
    bar.FillFromPolygon(many, true);
    EXPECT_EQ(g->GetItemText(120, 0), "Vert. 120");
    for (int r = 1; r <= 120; ++r) EXPECT_TRUE(editable(r, 1)) << r;
    // 121 rows: nothing past the 120th; and a refill with fewer clears the rest.
    bar.FillFromPolygon({{1, 1}}, true);
    EXPECT_EQ(g->GetItemText(2, 0), "");
    EXPECT_TRUE(editable(2, 1));
    EXPECT_FALSE(editable(3, 1));
}

}  // namespace
}  // namespace view2d
