// Shape editing on the 2-D view: the window-free pieces by hand, then the
// view editing the office's spaces over the real building database (picking,
// inserting, the add bar, the save's shape errors, the box made a polygon,
// the questions that end an edit, the offset a footprint is drawn at).
#include "geometry/shape_edit.h"
#include "geometry/vertex_bar.h"
#include "geometry/view_2d_geometry.h"

#include "cadmesh/cadmesh.h"
#include "cindrel/model.h"
#include "document/zq2_doc.h"
#include "keyloom/keyloom.h"
#include "orlimo/orlimo.h"
#include "plan_model.h"
#include "view_2d_fixture.h"
#include "platform/msgbox.h"
#include "quorvel/quorvel.h"
#include "util/zq_messages.h"
#include "screens/bound_controls.h"
#include "shell/app_context.h"
#include "spread/grid_ctrl.h"
#include "util/active_object.h"
#include "util/ui_strings.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QWidgetAction>
#include <QToolBar>

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <fstream>
#include <sstream>

static void InitShapeEditImages() { Q_INIT_RESOURCE(termova_bitmaps); }

namespace view2d {
namespace {

using plantest::Env;

// ---- the window-free pieces --------------------------------------------------------------

TEST(ShapeEditTexts, GridSnapOfPositiveAndNegativePoints) {
    // Resolution 1, radius 0.5: the first of the four cell corners within
    // sqrt((dx^2 + dy^2) / 2) <= 0.5. (4.6, 7.6): (4, 7) 0.6, (5, 7) and
    // (4, 8) 0.51, (5, 8) 0.4. Negative points take the cell below them
    // (floor), so -4.6 reaches -5.
    struct Case {
        double x, y, sx, sy;
    };
    const Case cases[] = {{4.3, 7.2, 4, 7}, {4.6, 7.6, 5, 8}, {-4.3, -7.2, -4, -7}, {-4.6, -7.6, -5, -8},
                          {0.5, 0.5, 0, 0}, {12.26, -0.24, 12, 0}};
    for (const Case& c : cases) {
        double sx = 99, sy = 99;
        ASSERT_TRUE(SnapToGridPoint(c.x, c.y, 1, 0.5, sx, sy)) << c.x << ", " << c.y;
        EXPECT_DOUBLE_EQ(sx, c.sx) << c.x;
        EXPECT_DOUBLE_EQ(sy, c.sy) << c.y;
    }
    // Resolution 5, radius 1: (7, 7) is 2 from every corner: no snap.
    double sx = 99, sy = 99;
    EXPECT_FALSE(SnapToGridPoint(7, 7, 5, 1, sx, sy));
    EXPECT_EQ(sx, 99);
    EXPECT_FALSE(SnapToGridPoint(1, 1, 0, 1, sx, sy));
}

TEST(ShapeEditTexts, StatisticsAndSegments) {
    EXPECT_EQ(FootprintStatsText(4, 6000), "Footprint Stats:   4 Vertices,   6000.0 SqFt");
    EXPECT_EQ(ZoneStatsText(4, 4, 4, 1200), "Active Zone (4 of 4):   4 Vertices,   1200.0 SqFt");
    EXPECT_EQ(ZoneStatsText(5, 3, 0, 0), "Active Zone (5 of 5):   0 Vertices,   0.0 SqFt");
    EXPECT_EQ(ZoneCountText(3), "Current Number of Zones:  3");
    // Segments by hand: the direction counter-clockwise from east in
    // -180..180, the turn from the previous segment (left positive).
    struct Case {
        bool previous;
        double px, py, sx, sy, ex, ey;
        const char* delta;
        const char* length;
    };
    const Case cases[] = {
        {true, 0, 0, 10, 0, 10, 10, "dX: 0.0      dY: 10.0      dAngle: 90.0\u00b0", "Length: 10.0      Angle: 90.0\u00b0"},
        {true, 0, 0, 10, 0, 10, -5, "dX: 0.0      dY: -5.0      dAngle: -90.0\u00b0", "Length: 5.0      Angle: -90.0\u00b0"},
        {true, 10, 0, 0, 0, 0, 10, "dX: 0.0      dY: 10.0      dAngle: -90.0\u00b0", "Length: 10.0      Angle: 90.0\u00b0"},
        {true, 0, 10, 0, 0, -3, -4, "dX: -3.0      dY: -4.0      dAngle: -36.9\u00b0",
         "Length: 5.0      Angle: -126.9\u00b0"},
        {true, 0, 0, 10, 0, 0, 0, "dX: -10.0      dY: 0.0      dAngle: -180.0\u00b0", "Length: 10.0      Angle: 180.0\u00b0"},
        {false, 0, 0, 1, 1, 4, 5, "dX: 3.0      dY: 4.0      dAngle: --.-\u00b0", "Length: 5.0      Angle: 53.1\u00b0"},
    };
    for (const Case& c : cases) {
        const SegmentTexts t = ShapeSegmentTexts(c.previous, c.px, c.py, c.sx, c.sy, c.ex, c.ey);
        EXPECT_EQ(t.delta, c.delta);
        EXPECT_EQ(t.length, c.length);
    }
    EXPECT_STREQ(ShapeErrorMessage(7), "Shape vertices must be ordered in a counter-clockewise direction.");
    EXPECT_STREQ(ShapeErrorMessage(10), "");
    EXPECT_STREQ(EndEditingQuestion(0), "Save changes to current polygon?");
    EXPECT_STREQ(EndEditingQuestion(1), "Save footprint shape changes?");
    EXPECT_STREQ(EndEditingQuestion(2), "Save thermal zone shape changes?");
}

// ---- the view editing the office ---------------------------------------------------------

class ShapeEditing : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitShapeEditImages();
        util::LoadUIStrings(Env("TERMOVA_BIN_DIR", ".") + "/Screens/UIStrings.txt");
        screens::InstallNavBarDataEdits();
        ASSERT_NE(RuleProcRead((Env("TERMOVA_SOURCE_DIR", "..") + "/data/rules/Startup.rul").c_str(), 1), 0)
            << RuleProcGetLastError();
    }
    void SetUp() override {
        ASSERT_EQ(ZIV_InitOrlimo((Env("TERMOVA_BIN_DIR", ".") + "/Orlimo.bin").c_str(), 1), 1);
        std::ifstream in(Env("TERMOVA_SOURCE_DIR", "..") + "/app/geometry/tests/data/office-polygon.inp", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        ASSERT_TRUE(plantest::InstallModelFromText(ss.str(), "shape-edit"));
        ASSERT_NE(ZIV_CreateObject(ZIV_GetDBComponentID("Project"), "Office"), nullptr);
        // A project in detailed data edit (the add bar's edits take typing).
        const int detailed = 1;
        ASSERT_EQ(ZIV_SetBDData(ZIV_GetDatabaseID("Project:InterfaceMode"), 0, &detailed, 0, -1), 0);
        previousBox = platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& r) -> int {
            boxes.push_back(r);
            if (answers.empty()) return platform::IDNO;
            const int a = answers.front();
            answers.pop_front();
            return a;
        });
        plan.Open();
    }
    void TearDown() override {
        plan.Close();
        platform::SetMessageBoxHandler(previousBox);
        cindrel::InstallModel(nullptr);
        ZIV_CloseOrlimo();
    }
    cindrel::Model& M() { return *cindrel::CurrentModel(); }
    // The component made active, the shape face shown and Edit pressed.
    CKvPolygon& Edit(const char* name) {
        const int ref = M().NameToReference(name);
        util::SetActiveDataObject(1, M().CommandOfReference(ref), ref, nullptr, 0);
        EXPECT_TRUE(view->OnCommand(kShapeMode));
        view->RenderFace();
        EXPECT_TRUE(view->OnCommand(kEdit));
        EXPECT_EQ(view->EditState(), 2);
        view->RenderFace();
        return *view->EditPolygon();
    }
    QPoint Window(const CKvPolygon& p, int i) {
        ViewStateScope scope(view->State());
        return QPoint(DiagXToWnd(p.m_vertices[i].x), DiagYToWnd(p.m_vertices[i].y));
    }
    void Move(QPoint at) {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
    }
    void Drag(QPoint from, QPoint to) {
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
        Move((from + to) / 2);
        Move(to);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
    }
    float Number(int reference, const char* keyword, int element) {
        const int k = M().KeywordIndex(M().CommandOfReference(reference), keyword, M().ComponentSet(reference));
        return M().Get(reference, k, element).number;
    }
    ModuleOneView plan;
    std::unique_ptr<CView2DGeometry>& view = plan.view;
    std::vector<platform::MessageBoxRequest> boxes;
    std::deque<int> answers;
    platform::MessageBoxHandler previousBox;
};

TEST_F(ShapeEditing, EditShowsTheBarsAndTheVertexList) {
    CKvPolygon& p = Edit("Core");
    // Core-P in floor coordinates (X = Y = 15), the last vertex selected.
    ASSERT_EQ(p.m_nNumVertices, 4);
    EXPECT_FLOAT_EQ(p.m_vertices[2].x, 85);
    EXPECT_FLOAT_EQ(p.m_vertices[2].y, 45);
    EXPECT_EQ(p.m_nSelectedVertex, 3);
    EXPECT_TRUE(p.m_bInsertMode);
    ASSERT_NE(view->EditingBar(), nullptr);
    ASSERT_NE(view->AddVertexBar(), nullptr);
    ASSERT_NE(view->VertexBar(), nullptr);
    EXPECT_EQ(view->NavigationBar(), nullptr);
    EXPECT_EQ(view->VertexBar()->Grid()->GetItemText(4, 0), "Vert. 4");
    // The editing bar: delete, undo, redo, the mouse modes, "Done".
    QStringList ids;
    for (QAction* a : view->EditingBar()->actions())
        if (!a->isSeparator() && a->data().toInt() > 0) ids << QString::number(a->data().toInt());
    EXPECT_EQ(ids, (QStringList{"32909", "32910", "32911", "32899", "32900", "32901"}));
    EXPECT_NE(view->EditingBar()->findChild<QPushButton*>("32922"), nullptr);
    // Both bars follow their toolbar resources: 499 item by item (0 a
    // separator, the blank and "Done" as their widgets), 505's labels and
    // edits over its buttons.
    EXPECT_EQ(view->EditingBar()->property("resourceId").toInt(), 499);
    std::vector<int> items;
    for (QAction* a : view->EditingBar()->actions()) {
        auto* w = qobject_cast<QWidgetAction*>(a);
        items.push_back(a->isSeparator() ? 0 : w ? w->defaultWidget()->objectName().toInt() : a->data().toInt());
    }
    EXPECT_EQ(items, (std::vector<int>{32909, 0, 32910, 32911, 0, 32899, 32900, 32901, 0, 32931, 32922}));
    EXPECT_EQ(items, EditingToolbarButtons(499));
    EXPECT_EQ(view->AddVertexBar()->property("resourceId").toInt(), 505);
    EXPECT_EQ(EditingToolbarButtons(505), (std::vector<int>{32917, 32918, 32919, 32920, 32931, 32921}));
    auto* angleLabel = view->AddVertexBar()->findChild<QLabel*>("32917");
    auto* distanceLabel = view->AddVertexBar()->findChild<QLabel*>("32919");
    ASSERT_NE(angleLabel, nullptr);
    ASSERT_NE(distanceLabel, nullptr);
    EXPECT_EQ(angleLabel->text(), " Angle:");
    EXPECT_EQ(distanceLabel->text(), "  Distance:");
    EXPECT_NE(view->AddVertexBar()->findChild<QWidget*>("32918"), nullptr);
    EXPECT_NE(view->AddVertexBar()->findChild<QWidget*>("32920"), nullptr);
    EXPECT_TRUE(EditingToolbarButtons(492).empty());
    // Pictures of strip 562 (magenta see-through).
    for (int id : {kDeleteVertex, kUndo, kRedo}) EXPECT_FALSE(view->Action(id)->icon().isNull()) << id;
    // Nothing to undo yet.
    view->UpdateCommandStates();
    EXPECT_FALSE(view->Action(kUndo)->isEnabled());
    EXPECT_TRUE(view->Action(kDeleteVertex)->isEnabled());
    // Done without a change asks nothing and brings the navigation bar back.
    EXPECT_TRUE(view->OnCommand(kDone));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(view->EditingBar(), nullptr);
    EXPECT_EQ(view->VertexBar(), nullptr);
    EXPECT_NE(view->NavigationBar(), nullptr);
}

TEST_F(ShapeEditing, PickingWithinTheRadiusAndInsertingAfterTheLastVertex) {
    CKvPolygon& p = Edit("Core");
    const QPoint v1 = Window(p, 1);
    // Radius 5: (3, 3) away is 3 (a hit), (7, 7) away is 7 (a miss).
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, v1 + QPoint(3, 3));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, v1 + QPoint(3, 3));
    EXPECT_EQ(p.m_nSelectedVertex, 1);
    EXPECT_FALSE(p.m_bInsertMode);
    const QPoint v2 = Window(p, 2);
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, v2 + QPoint(7, 7));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, v2 + QPoint(7, 7));
    EXPECT_EQ(p.m_nSelectedVertex, 1);
    EXPECT_EQ(p.m_nNumVertices, 4);
    // The last vertex pressed and dragged out: a new vertex after it.
    const QPoint v3 = Window(p, 3);
    Drag(v3, v3 + QPoint(0, 40));
    ASSERT_EQ(p.m_nNumVertices, 5);
    EXPECT_EQ(p.m_nSelectedVertex, 4);
    EXPECT_FLOAT_EQ(p.m_vertices[3].x, 15);
    EXPECT_FLOAT_EQ(p.m_vertices[3].y, 45) << "the old last vertex stays";
    EXPECT_LT(p.m_vertices[4].y, 45);
    EXPECT_EQ(view->VertexBar()->Grid()->GetItemText(5, 0), "Vert. 5");
    // A double click in insert mode inserts at the pointer.
    ASSERT_TRUE(p.m_bInsertMode);
    const QPoint at = Window(p, 4) + QPoint(-30, 0);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(p.m_nNumVertices, 6);
    // Undo takes the two inserts back.
    view->UpdateCommandStates();
    ASSERT_TRUE(view->OnCommand(kUndo));
    view->UpdateCommandStates();
    ASSERT_TRUE(view->OnCommand(kUndo));
    EXPECT_EQ(p.m_nNumVertices, 4);
    // At 120 vertices insert mode is off: a drag from the last vertex moves it.
    while (p.m_nNumVertices < kMaxKvPolygonVertices)
        p.AppendVertex(15 - 0.1f * static_cast<float>(p.m_nNumVertices), 45);
    p.SelectVertex(p.m_nNumVertices - 1);
    view->RenderFace();
    const QPoint last = Window(p, kMaxKvPolygonVertices - 1);
    Drag(last, last + QPoint(0, 30));
    EXPECT_EQ(p.m_nNumVertices, kMaxKvPolygonVertices);
    EXPECT_FALSE(p.m_bInsertMode);
}

TEST_F(ShapeEditing, TheSavesShapeErrorsKeepTheEditOpen) {
    CKvPolygon& p = Edit("Core");
    struct Case {
        const char* what;
        std::vector<std::pair<float, float>> vertices;
        int error;
    };
    const Case cases[] = {
        {"two vertices", {{15, 15}, {85, 15}}, 3},
        {"a bow tie", {{15, 15}, {85, 45}, {85, 15}, {15, 45}}, 6},
        {"a clockwise square", {{15, 15}, {15, 45}, {85, 45}, {85, 15}}, 7},
    };
    for (const Case& c : cases) {
        p.m_nNumVertices = 0;
        for (const auto& v : c.vertices) p.AppendVertex(v.first, v.second);
        boxes.clear();
        EXPECT_FALSE(view->SaveEditedPolygon()) << c.what;
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes[0].text, std::string("Error : ") + ShapeErrorMessage(c.error)) << c.what;
        EXPECT_EQ(boxes[0].caption, "Shape Data Error");
        EXPECT_EQ(boxes[0].style & platform::MB_ICONMASK, static_cast<unsigned>(platform::MB_ICONERROR));
    }
    // A write that fails: error 8, the model untouched, the edit still open.
    p.m_nNumVertices = 0;
    for (const auto& v : std::vector<std::pair<float, float>>{{15, 15}, {90, 15}, {85, 45}, {15, 45}})
        p.AppendVertex(v.first, v.second);
    const int owner = view->BasePolygon()->m_nOwner;
    view->BasePolygon()->m_nPolygonReference = 0;
    view->BasePolygon()->m_nOwner = 0;
    boxes.clear();
    EXPECT_FALSE(view->SaveEditedPolygon());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Error : Unable to post data to Vetra.");
    EXPECT_FLOAT_EQ(Number(M().NameToReference("Core-P"), "V2", 0), 70);
    EXPECT_EQ(view->EditState(), 2);
    view->BasePolygon()->m_nOwner = owner;
    // The floor plan asked for with a clockwise outline answered Yes: the
    // save's error, and the edit and the shape face stay.
    p.m_nNumVertices = 0;
    for (const auto& v : cases[2].vertices) p.AppendVertex(v.first, v.second);
    p.m_undo.push_back(std::make_unique<KvPolygonAction>());
    boxes.clear();
    answers = {platform::IDYES};
    EXPECT_FALSE(view->OnCommand(kFloorPlanMode));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Save changes to current polygon?");
    EXPECT_EQ(boxes[1].text, std::string("Error : ") + ShapeErrorMessage(7));
    EXPECT_EQ(view->EditState(), 2);
    EXPECT_TRUE(view->ShowsShapeFace());
}

TEST_F(ShapeEditing, AddByAngleAndDistanceThroughTheBar) {
    CKvPolygon& p = Edit("Core");
    // Vertex 2 selected: the segment before it heads east; 90 degrees
    // clockwise of east for 10 puts the new vertex 10 south of it.
    const QPoint v1 = Window(p, 1);
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, v1);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, v1);
    ASSERT_EQ(p.m_nSelectedVertex, 1);
    auto* angle = view->AddVertexBar()->findChild<QLineEdit*>("32918");
    auto* distance = view->AddVertexBar()->findChild<QLineEdit*>("32920");
    ASSERT_NE(angle, nullptr);
    ASSERT_NE(distance, nullptr);
    for (auto* e : {angle, distance}) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, e == angle ? "90" : "10");
        QTest::keyClick(e, Qt::Key_Tab);
    }
    view->UpdateCommandStates();
    QWidget* add = view->AddVertexBar()->widgetForAction(view->Action(kAddVertex));
    ASSERT_NE(add, nullptr);
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_EQ(p.m_nNumVertices, 5);
    EXPECT_FLOAT_EQ(p.m_vertices[2].x, 85);
    EXPECT_FLOAT_EQ(p.m_vertices[2].y, 5);
    // Both values back to 0.
    float a = -1, d = -1;
    ZIV_SetDataFloat(ZIV_GetDatabaseID("Project:PolyWndAddAngle"), &a, -1, 0, -1);
    ZIV_SetDataFloat(ZIV_GetDatabaseID("Project:PolyWndAddDist"), &d, -1, 0, -1);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(d, 0);
}

TEST_F(ShapeEditing, EndingAnEditAsksWithTheHostsButtons) {
    CKvPolygon& p = Edit("Core");
    Drag(Window(p, 1), Window(p, 1) + QPoint(14, 0));
    ASSERT_TRUE(p.CanUndo());
    // A host passing a cancelled output: Yes, No and Cancel; Cancel keeps editing.
    int cancelled = -1;
    answers = {platform::IDCANCEL};
    EXPECT_FALSE(view->EndPolygonEditing(true, false, &cancelled));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Save changes to current polygon?");
    EXPECT_EQ(boxes[0].style & platform::MB_TYPEMASK, static_cast<unsigned>(platform::MB_YESNOCANCEL));
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(view->EditState(), 2);
    // Done: Yes and No only; No leaves the model as it was.
    boxes.clear();
    answers = {platform::IDNO};
    EXPECT_TRUE(view->OnCommand(kDone));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].style & platform::MB_TYPEMASK, static_cast<unsigned>(platform::MB_YESNO));
    EXPECT_EQ(view->EditState(), 0);
    EXPECT_FLOAT_EQ(Number(M().NameToReference("Core-P"), "V2", 0), 70);
    // A zone made active while the space is edited: asked once, then the edit ends.
    Edit("Core");
    Drag(Window(*view->EditPolygon(), 1), Window(*view->EditPolygon(), 1) + QPoint(14, 0));
    boxes.clear();
    const int zone = M().NameToReference("Core-Z");
    ASSERT_GT(zone, 0);
    util::SetActiveDataObject(1, M().CommandOfReference(zone), zone, nullptr, 0);
    util::SendZqMessage(view.get(), util::WM_ZQ_ACTIVEOBJECTCHANGED, 0, 0);
    util::SendZqMessage(view.get(), util::WM_ZQ_ACTIVEOBJECTCHANGED, 0, 0);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(view->EditState(), 0);
    const int coreRef = M().NameToReference("Core");
    util::SetActiveDataObject(1, M().CommandOfReference(coreRef), coreRef, nullptr, 0);
    // Switching to the floor plan while editing asks first.
    Edit("Core");
    Drag(Window(*view->EditPolygon(), 1), Window(*view->EditPolygon(), 1) + QPoint(14, 0));
    boxes.clear();
    ASSERT_TRUE(view->OnCommand(kFloorPlanMode));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Save changes to current polygon?");
    EXPECT_EQ(view->EditState(), 0);
}

TEST_F(ShapeEditing, ABoxSpaceSavedBecomesAPolygon) {
    CKvPolygon& p = Edit("South");
    ASSERT_EQ(p.m_nNumVertices, 4);
    // South: 100 x 15 at the origin; its north-west corner dragged 2 ft north.
    const float scale = view->State().scale;
    ASSERT_GT(scale, 5);
    const QPoint v3 = Window(p, 3);
    // The last vertex is selected in insert mode; a click on it without a
    // move turns insert mode off, so the drag moves it.
    ASSERT_TRUE(p.m_bInsertMode);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, v3);
    ASSERT_FALSE(p.m_bInsertMode);
    Drag(v3, v3 + QPoint(0, -static_cast<int>(std::lround(2 * scale))));
    ASSERT_EQ(p.m_nNumVertices, 4);
    ASSERT_FLOAT_EQ(p.m_vertices[3].x, 0);
    ASSERT_FLOAT_EQ(p.m_vertices[3].y, 17);
    answers = {platform::IDYES};
    EXPECT_TRUE(view->OnCommand(kDone));
    const int south = M().NameToReference("South");
    const int created = M().NameToReference("South-P");
    ASSERT_GT(created, 0);
    EXPECT_EQ(M().CommandOfReference(created), M().CommandIndex("POLYGON"));
    const int space = M().CommandIndex("SPACE");
    const int shapeKw = M().KeywordIndex(space, "SHAPE", M().ComponentSet(south));
    const int polygonKw = M().KeywordIndex(space, "POLYGON", M().ComponentSet(south));
    const cindrel::Value shape = M().Get(south, shapeKw, 0);
    EXPECT_EQ(shape.word, M().EnumSymbol(M().tables().keyword(shapeKw).symbolType, "POLYGON"));
    EXPECT_EQ(M().Get(south, polygonKw, 0).word, M().SymbolOfReference(created));
    EXPECT_FLOAT_EQ(Number(created, "V3", 0), 100);
    EXPECT_FLOAT_EQ(Number(created, "V3", 1), 15);
    EXPECT_FLOAT_EQ(Number(created, "V4", 0), 0);
    EXPECT_FLOAT_EQ(Number(created, "V4", 1), 17);
    // The plan shows the new outline.
    view->RenderFace();
    ASSERT_EQ(view->ShapePolygon().size(), 4u);
    EXPECT_EQ(view->ShapePolygon()[3], QPointF(0, 17));
    // Undo puts the box back: SHAPE and POLYGON as they were, WIDTH 100
    // and DEPTH 15 untouched, the new POLYGON gone.
    {
        view->UpdateCommandStates();
        ASSERT_TRUE(view->Action(kUndo)->isEnabled());
        ASSERT_TRUE(view->OnCommand(kUndo));
        EXPECT_NE(M().Get(south, shapeKw, 0).word, M().EnumSymbol(M().tables().keyword(shapeKw).symbolType, "POLYGON"));
        EXPECT_EQ(M().NameToReference("South-P"), 0);
        EXPECT_FLOAT_EQ(Number(south, "WIDTH", 0), 100);
        EXPECT_FLOAT_EQ(Number(south, "DEPTH", 0), 15);
        view->UpdateCommandStates();
        EXPECT_FALSE(view->Action(kUndo)->isEnabled());  // once
        view->RenderFace();
        ASSERT_EQ(view->ShapePolygon().size(), 4u);
        EXPECT_EQ(view->ShapePolygon()[3], QPointF(0, 15));
    }
    // A second box saved takes a name of its own.
    ASSERT_GT(M().CreateComponent(M().CommandIndex("POLYGON"), "East-P"), 0);
    CKvPolygon& e = Edit("East");
    Drag(Window(e, 0), Window(e, 0) + QPoint(-static_cast<int>(std::lround(2 * scale)), 0));
    ASSERT_TRUE(e.CanUndo());
    answers = {platform::IDYES};
    EXPECT_TRUE(view->OnCommand(kDone));
    EXPECT_GT(M().NameToReference("East-P2"), 0);
}

TEST_F(ShapeEditing, ADragAtTheWindowsEdgeScrollsEvery50Ms) {
    CKvPolygon& p = Edit("Core");
    const QPoint v1 = Window(p, 1);
    const float originX = view->State().originX;
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, v1);
    // The pointer held in the right-hand 5 %: a step at once, then one every 50 ms.
    Move(QPoint(view->viewport()->width() - 3, v1.y()));
    EXPECT_TRUE(view->AutoScrolling());
    EXPECT_EQ(view->m_autoScrollSteps, 1);
    QTest::qWait(180);
    EXPECT_GE(view->m_autoScrollSteps, 3);
    EXPECT_GT(view->State().originX, originX);
    // Back inside the window: the scroll stops.
    Move(v1);
    EXPECT_FALSE(view->AutoScrolling());
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, v1);
    EXPECT_EQ(p.m_nNumVertices, 4);
}

TEST_F(ShapeEditing, AnOffsetPolygonSavedUnchangedStoresWhatItRead) {
    // Core-P active with a diagram data offset: drawn moved by (10, 5) and
    // turned 30 degrees; saved, the stored vertices are those it read.
    const int diagType = ZIV_GetDBComponentID("DiagData");
    ASSERT_NE(ZIV_CreateObject(diagType, "D1"), nullptr);
    const int diag = ZIV_GetObjectIndex(diagType, "D1");
    ASSERT_GE(diag, 0);
    const int floorRef = M().NameToReference("F1");
    const int diagKw = M().KeywordIndex(M().CommandIndex("FLOOR"), "C-DIAGRAM-DATA");
    ASSERT_GT(M().SetText(floorRef, diagKw, 0, "D1"), 0);
    const std::pair<const char*, float> offsets[] = {{"PolyWndPolyX", 10}, {"PolyWndPolyY", 5}, {"PolyWndPolyAz", 30}};
    for (const auto& o : offsets) {
        const float v = o.second;
        ASSERT_EQ(ZIV_SetBDData(ZIV_GetDatabaseID((std::string("DiagData:") + o.first).c_str()), 1, &v, 0, diag), 0);
    }
    // The radii the snap rule list gives, and one the user set kept.
    const float two = 2;
    ASSERT_EQ(ZIV_SetBDData(ZIV_GetDatabaseID("DiagData:PolyWndDWGSnapRad"), 1, &two, 0, diag), 0);
    CKvPolygon& p = Edit("Core-P");
    EXPECT_DOUBLE_EQ(view->PolygonSnapRadius(), 0.5);
    EXPECT_DOUBLE_EQ(view->DrawingSnapRadius(), 2);
    EXPECT_EQ(view->SnapOrder(0), 2);
    EXPECT_EQ(view->SnapOrder(1), 3);
    EXPECT_EQ(view->SnapOrder(2), 0);
    ASSERT_EQ(p.m_nNumVertices, 4);
    // V2 (70, 0) turned 30 degrees clockwise about the origin, then moved:
    // (70 cos 30 + 10, -70 sin 30 + 5) = (70.6218, -30).
    EXPECT_NEAR(p.m_vertices[1].x, 70 * std::cos(M_PI / 6) + 10, 1e-4);
    EXPECT_NEAR(p.m_vertices[1].y, -70 * std::sin(M_PI / 6) + 5, 1e-4);
    ASSERT_TRUE(view->SaveEditedPolygon());
    const int core = M().NameToReference("Core-P");
    const float expected[4][2] = {{0, 0}, {70, 0}, {70, 30}, {0, 30}};
    for (int i = 0; i < 4; ++i) {
        const std::string v = "V" + std::to_string(i + 1);
        EXPECT_NEAR(Number(core, v.c_str(), 0), expected[i][0], 1e-4) << v;
        EXPECT_NEAR(Number(core, v.c_str(), 1), expected[i][1], 1e-4) << v;
    }
}

}  // namespace
TEST_F(ShapeEditing, ViewPropertiesZoomAndWriteTheDiagramData) {
    // The floor's diagram data D1 with the snap radii 0.5 and 2 stored.
    const int diagType = ZIV_GetDBComponentID("DiagData");
    ASSERT_NE(ZIV_CreateObject(diagType, "D1"), nullptr);
    const int diag = ZIV_GetObjectIndex(diagType, "D1");
    ASSERT_GT(M().SetText(M().NameToReference("F1"), M().KeywordIndex(M().CommandIndex("FLOOR"), "C-DIAGRAM-DATA"), 0, "D1"), 0);
    auto store = [diag](const char* name, float v) {
        ZIV_SetBDData(ZIV_GetDatabaseID((std::string("DiagData:") + name).c_str()), 1, &v, 0, diag);
    };
    auto stored = [diag](const char* name) {
        float v = -1;
        ZIV_SetDataFloat(ZIV_GetDatabaseID((std::string("DiagData:") + name).c_str()), &v, -1, 0, diag);
        return v;
    };
    store("PolyWndDWGSnapRad", 0.5f);
    store("PolyWndPlySnapRad", 2.0f);
    Edit("Core");
    const double scale = view->State().scale, width = view->ClientPlanWidth();
    PolygonViewProperties v = view->ViewProperties();
    const int oldOrder[3] = {view->SnapOrder(0), view->SnapOrder(1), view->SnapOrder(2)};
    // Half the width shown: twice the scale. The drawing radius changes by
    // 0.04 (not written), the polygon radius by 0.5 (written).
    v.viewX = width / 2;
    v.viewY = view->ClientPlanHeight();
    v.drawingSnap = 0.54;
    v.polygonSnap = 2.5;
    v.gridResolution = 2;
    v.originX = -7;
    v.originY = 3;
    v.totalX = 400;
    v.totalY = 300;
    v.gridShown = false;
    view->SetSnapOrder(3, 2, 0);
    view->ApplyViewProperties(v, oldOrder);
    EXPECT_NEAR(view->State().scale, 2 * scale, 1e-4 * scale);
    EXPECT_NEAR(view->ClientPlanWidth(), width / 2, 0.5 / scale);
    EXPECT_FLOAT_EQ(view->State().originX, -7);
    EXPECT_DOUBLE_EQ(view->DrawingSnapRadius(), 0.54);
    EXPECT_DOUBLE_EQ(view->PolygonSnapRadius(), 2.5);
    EXPECT_FALSE(view->GridShown());
    EXPECT_FLOAT_EQ(stored("PolyWndGridRes"), 2);
    EXPECT_FLOAT_EQ(stored("PolyWndLwrLeftX"), -7);
    EXPECT_FLOAT_EQ(stored("PolyWndLwrLeftY"), 3);
    EXPECT_NEAR(stored("PolyWndWidth"), width / 2, 0.5 / scale);
    EXPECT_FLOAT_EQ(stored("PolyWndDWGSnapRad"), 0.5f);  // within 0.05: kept
    EXPECT_FLOAT_EQ(stored("PolyWndPlySnapRad"), 2.5f);
    int show = -1, first = -1;
    ZIV_SetDataInteger(ZIV_GetDatabaseID("DiagData:PolyWndShowGrid"), &show, -1, -1, diag);
    ZIV_SetDataInteger(ZIV_GetDatabaseID("DiagData:PolyWndSnapOrder"), &first, -1, -1, diag);
    EXPECT_EQ(show, 0);
    EXPECT_EQ(first, 3);
}

// Snap code 1: a drawing vertex within the drawing snap radius of the pointer
// (the radius in plan feet, the drawing in inches) gives its plan point
// rounded to the nearest 0.05 and moves the pointer onto it; farther away
// nothing snaps.
TEST_F(ShapeEditing, DrawingVerticesSnapWithinTheRadiusRoundedToFiveHundredths) {
    // A line inside Core from (30.37, 30.02) ft to (60, 30) ft, in inches.
    const std::string dxf =
        "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nMarks\n10\n364.44\n20\n360.24\n11\n720\n21\n360\n0\nENDSEC\n0\nEOF\n";
    CAutoCadData drawing;
    ASSERT_TRUE(drawing.ReadBuffer(dxf, "marks.dxf", "Marks")) << drawing.Error();
    drawing.SetScaleFactor(12);
    Edit("Core");
    view->UseDrawing(&drawing);
    view->SetSnapOrder(1, 0, 0);
    const double r = view->DrawingSnapRadius(), scale = view->State().scale;
    ASSERT_GT(r * scale, 2.0) << "a radius of too few pixels to tell a hit from a miss";
    auto at = [&](double x, double y) {
        ViewStateScope s(view->State());
        return QPoint(DiagXToWnd(static_cast<float>(x)), DiagYToWnd(static_cast<float>(y)));
    };
    // The pointer (plan feet), the vertex it should find (none: 0, 0) and
    // its plan point rounded by hand.
    struct Case {
        double x, y, vx, vy, px, py;
    } cases[] = {
        {30.37 + 0.4 * r, 30.02, 30.37, 30.02, 30.35, 30.0},
        {30.37, 30.02 - 0.4 * r, 30.37, 30.02, 30.35, 30.0},
        {60 - 0.4 * r, 30 + 0.4 * r, 60, 30, 60, 30},
        {30.37 + 2 * r + 2 / scale, 30.02, 0, 0, 0, 0},
        {45, 30 + 2 * r + 2 / scale, 0, 0, 0, 0},  // off the line between its ends
    };
    for (const Case& c : cases) {
        QPoint w = at(c.x, c.y);
        QPointF plan(-1, -1);
        const bool snaps = c.vx != 0;
        EXPECT_EQ(view->SnapPoint(w, plan), snaps) << c.x << ", " << c.y;
        if (!snaps) continue;
        EXPECT_NEAR(plan.x(), c.px, 1e-4);
        EXPECT_NEAR(plan.y(), c.py, 1e-4);
        EXPECT_EQ(w, at(c.vx, c.vy));  // the pointer moved onto the vertex
    }
    // No drawing: code 1 snaps nothing.
    view->UseDrawing(nullptr);
    QPoint w = at(30.37, 30.02);
    QPointF plan;
    EXPECT_FALSE(view->SnapPoint(w, plan));
}

}  // namespace view2d
