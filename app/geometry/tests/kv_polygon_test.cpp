// The editable polygon as plain code: the angle function and the snapping
// by hand, commits, the duplicate test, add by angle and distance, undo and
// redo (the redo list emptied by a new action, the 120-vertex bound on
// every insert road, mixed sequences replayed against a plain vector
// model), orientation, crossing, containment and the nearest vertex; loads
// and saves over the data model (box, a missing vertex, a space in its
// floor's coordinates, -99999 past the new count, the save refused under a
// child's vertex, an expression kept) and over the building database (the
// footprint and a custom zone); the child vertex references; drawing
// through a stand-in view state.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "extora/extora.h"
#include "geometry/kv_polygon.h"
#include "geometry/view_2d_state.h"
#include "keyloom/keyloom.h"
#include "orlimo/orlimo.h"
#include "plan_model.h"
#include "platform/msgbox.h"
#include "shell/global_ids.h"

namespace {

using namespace view2d;
using plantest::Env;

constexpr double kPi = 3.14159265358979323846;

std::string Bin() { return Env("TERMOVA_BIN_DIR", "."); }

// Base of all the fixtures here. It records the text of each message box in boxes_, so a test can
// tell a refusal that speaks from one that is silent, and it holds the global vertex limit at 120.
class Polygon : public ::testing::Test {
protected:
    void SetUp() override {
        // The handler captures this fixture, so it must be taken out again in TearDown; a box
        // raised later would otherwise write into a destroyed object.
        previous_ = platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& r) {
            boxes_.push_back(r.text);
            return platform::IDOK;
        });
        // Set before each test and again after it, because the limit is a global and one test
        // lowers it to 30.
        shell::g_nMaxPolygonVertices = 120;
    }
    void TearDown() override {
        platform::SetMessageBoxHandler(previous_);
        cindrel::InstallModel(nullptr);
        shell::g_nMaxPolygonVertices = 120;
    }
    // Builds a rectangle counter-clockwise from its lower left corner when x0 < x1 and y0 < y1.
    // AppendVertex records no action, so the undo list is still empty afterwards and a test counts
    // only its own steps.
    static CKvPolygon* Square(CKvPolygon& p, float x0, float y0, float x1, float y1) {
        p.AppendVertex(x0, y0);
        p.AppendVertex(x1, y0);
        p.AppendVertex(x1, y1);
        p.AppendVertex(x0, y1);
        return &p;
    }
    // Commits a pending vertex at (x, y) after the selected one (insert mode).
    static int InsertAfter(CKvPolygon& p, int selected, float x, float y) {
        // The selected index counts from 0 and the new vertex lands at selected + 1. A result of 0
        // does not prove an insert, because a duplicate refused with a message returns 0 as well;
        // callers check the vertex count too. The window position (1, 1) is a filler.
        p.SelectVertex(selected);
        p.m_bInsertMode = 1;
        p.SetPendingVertex(x, y, 1, 1);
        return p.InsertVertex();
    }
    platform::MessageBoxHandler previous_;
    std::vector<std::string> boxes_;
};

// ---- plain functions ----------------------------------------------------------------

TEST_F(Polygon, ClockwiseSegmentAngleOfTheAxesAndTheDiagonals) {
    // Plan y points up and the angle grows clockwise from east. The results run from -pi/2 up to
    // values above pi: north-west gives 5 pi / 4 and is not folded to -3 pi / 4, so callers must
    // not expect a range of -pi to pi.
    struct Case {
        double x2, y2, expected;
    } cases[] = {
        {1, 0, 0},               // east
        {-1, 0, kPi},            // west
        {0, 1, -kPi / 2},        // north
        {0, -1, kPi / 2},        // south
        {1, 1, -kPi / 4},        // north-east: 45 degrees counter-clockwise
        {1, -1, kPi / 4},        // south-east
        {-1, 1, 5 * kPi / 4},    // north-west: -atan(-1) + pi
        {-1, -1, 3 * kPi / 4},   // south-west: -atan(1) + pi
        {0, 0, -kPi / 2},        // no direction: taken as vertical upwards
    };
    // The segments start at (2, 3) and not at the origin, so a function that took the end point
    // for the direction would fail.
    for (const Case& c : cases)
        EXPECT_NEAR(ClockwiseSegmentAngle(2, 3, 2 + c.x2, 3 + c.y2), c.expected, 1e-12) << c.x2 << "," << c.y2;
}

TEST_F(Polygon, CommittedCoordinatesSnapToFiveHundredthsHalvesAwayFromZero) {
    // The cases in steps of 0.05: 10.03 is 200.6 steps and goes to 201, which is 10.05; 0.024 is
    // 0.48 of a step and goes to 0; 0.026 is 0.52 and goes to one step. Negative values mirror the
    // positive ones.
    struct Case {
        float in, out;
    } cases[] = {{10.03f, 10.05f}, {4.98f, 5.0f}, {-10.03f, -10.05f}, {0.024f, 0.0f}, {0.026f, 0.05f},
                 {-0.026f, -0.05f}, {7.0f, 7.0f}, {-4.98f, -5.0f}};
    for (const Case& c : cases) EXPECT_NEAR(SnapToGrid005(c.in), c.out, 1e-5) << c.in;
    CKvPolygon p;
    // In an empty polygon no vertex has to be selected; the first commit lands at index 0. The
    // window position (4, 5) is taken over as given while the plan coordinates are snapped, and
    // the commit uses up the pending vertex.
    p.SetPendingVertex(10.03f, 4.98f, 4, 5);
    EXPECT_EQ(p.InsertVertex(), 0);
    ASSERT_EQ(p.m_nNumVertices, 1);
    EXPECT_NEAR(p.m_vertices[0].x, 10.05, 1e-5);
    EXPECT_NEAR(p.m_vertices[0].y, 5.0, 1e-5);
    EXPECT_EQ(p.m_vertices[0].wx, 4);
    EXPECT_FALSE(p.HasPendingVertex());
    p.SelectVertex(0);
    // With insert mode off the same commit replaces the selected vertex. The undo list then holds
    // the insert and the move, and the move's old vertex is the snapped 10.05, not the 10.03 that
    // was first asked for.
    p.m_bInsertMode = 0;  // a move
    p.SetPendingVertex(-10.03f, 1, 2, 2);
    p.InsertVertex();
    EXPECT_NEAR(p.m_vertices[0].x, -10.05, 1e-5);
    ASSERT_EQ(p.m_undo.size(), 2u);
    EXPECT_EQ(p.m_undo[1]->kind, KvPolygonAction::kMove);
    EXPECT_NEAR(p.m_undo[1]->oldVertex.x, 10.05, 1e-5);
}

TEST_F(Polygon, AVertexWithinATenthOfAnotherIsRefused) {
    CKvPolygon p;
    p.AppendVertex(0, 0);
    p.AppendVertex(5, 0);
    p.AppendVertex(5.0f, 5.0f);
    // The point lies 0.05 from (5, 5) on each axis, about 0.071 away, and is refused. The refusal
    // shows in the message, the unchanged count, the empty undo list and the dropped pending
    // vertex, but not in the result, which is 0.
    EXPECT_EQ(InsertAfter(p, 2, 5.05f, 5.05f), 0);
    EXPECT_EQ(p.m_nNumVertices, 3);
    EXPECT_TRUE(p.m_undo.empty());
    EXPECT_FALSE(p.HasPendingVertex());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], "Cannot create a vertex in the same location as an already existing vertex.");
    // At 0.2 from the nearest vertex the point is accepted, and the message count staying at one
    // shows that no second box came up.
    EXPECT_EQ(InsertAfter(p, 2, 5.2f, 5.0f), 0);
    EXPECT_EQ(p.m_nNumVertices, 4);
    EXPECT_NEAR(p.m_vertices[3].x, 5.2, 1e-5);
    EXPECT_EQ(boxes_.size(), 1u);
}

TEST_F(Polygon, UndoAfterInsertRemovesAndRedoRestoresAtTheSameIndex) {
    CKvPolygon p;
    Square(p, 0, 0, 10, 10);
    // Selecting index 1 puts the new vertex at index 2 and moves (10, 10) from 2 to 3. The undo
    // must therefore bring (10, 10) back to index 2, not only lower the count.
    InsertAfter(p, 1, 12, 5);  // between (10,0) and (10,10)
    ASSERT_EQ(p.m_nNumVertices, 5);
    EXPECT_FLOAT_EQ(p.m_vertices[2].x, 12);
    p.Undo();
    EXPECT_EQ(p.m_nNumVertices, 4);
    EXPECT_FLOAT_EQ(p.m_vertices[2].x, 10);
    EXPECT_FLOAT_EQ(p.m_vertices[2].y, 10);
    EXPECT_TRUE(p.CanRedo());
    EXPECT_EQ(p.Redo(), 0);
    EXPECT_EQ(p.m_nNumVertices, 5);
    EXPECT_FLOAT_EQ(p.m_vertices[2].x, 12);
    EXPECT_FLOAT_EQ(p.m_vertices[2].y, 5);
    // A delete undone comes back; a move undone takes its old place.
    p.SelectVertex(0);
    // After a delete the vertex before the removed one is selected, and for index 0 that wraps to
    // the last: with five vertices reduced to four, this is index 3.
    p.DeleteSelectedVertex();
    EXPECT_EQ(p.m_nNumVertices, 4);
    EXPECT_EQ(p.m_nSelectedVertex, 3);  // the first deleted: the new last
    p.Undo();
    EXPECT_EQ(p.m_nNumVertices, 5);
    EXPECT_FLOAT_EQ(p.m_vertices[0].x, 0);
}

TEST_F(Polygon, ANewActionAfterUndoEmptiesTheRedoList) {
    CKvPolygon p;
    Square(p, 0, 0, 10, 10);
    InsertAfter(p, 3, -2, 5);
    p.Undo();
    ASSERT_TRUE(p.CanRedo());
    // This insert starts a new branch of history. The undone vertex could no longer be put back at
    // a meaningful index, so its redo is dropped; a redo on the empty list returns 0 and leaves
    // the count at 4 + 1 = 5.
    InsertAfter(p, 0, 5, -3);
    EXPECT_FALSE(p.CanRedo());
    EXPECT_EQ(p.Redo(), 0);
    EXPECT_EQ(p.m_nNumVertices, 5);
}

TEST_F(Polygon, AFullTableRefusesEveryInsertRoad) {
    CKvPolygon p;
    // The x values are one apart, so the duplicate test stays out of the way. Only 119 are
    // appended: the last one goes through InsertVertex, which leaves an action that can be undone
    // and redone further down.
    for (int i = 0; i < 119; ++i) p.AppendVertex(static_cast<float>(i), static_cast<float>(i % 2));
    EXPECT_EQ(InsertAfter(p, 118, 200, 0), 0);
    ASSERT_EQ(p.m_nNumVertices, 120);
    // Commit in insert mode, add by angle and distance: refused, nothing changes.
    EXPECT_EQ(InsertAfter(p, 119, 300, 0), kKvShapeErrorMaxVertices);
    EXPECT_EQ(p.AddVertexByAngleDistance(90, 10), kKvShapeErrorMaxVertices);
    EXPECT_EQ(p.m_nNumVertices, 120);
    // A move is still a move.
    p.SelectVertex(5);
    // The limit applies to a growing count only, so a vertex of a full table can still be moved.
    p.m_bInsertMode = 0;
    p.SetPendingVertex(500, 500, 1, 1);
    EXPECT_EQ(p.InsertVertex(), 0);
    EXPECT_FLOAT_EQ(p.m_vertices[5].x, 500);
    // The first undo takes back the move and the second the insert, which leaves 119 vertices and
    // the insert on top of the redo list.
    p.Undo();
    p.Undo();  // the insert
    ASSERT_EQ(p.m_nNumVertices, 119);
    // A traced vertex (no action) fills the table; the insert's redo is refused.
    p.AppendVertex(400, 0);
    EXPECT_EQ(p.Redo(), kKvShapeErrorMaxVertices);
    EXPECT_EQ(p.m_nNumVertices, 120);
    EXPECT_TRUE(p.CanRedo());
    EXPECT_FALSE(p.AppendVertex(1, 1));
}

TEST_F(Polygon, TheRefrigerationEditionsModelPolygonsStopAtThirtyWizardOnesAt120) {
    shell::g_nMaxPolygonVertices = 30;
    // The keyword list is either still empty or as long as the limit; any other length would let
    // the two disagree.
    ASSERT_TRUE(shell::VertexKeywordIndexes().empty() || shell::VertexKeywordIndexes().size() == 30u);
    CKvPolygon model, wizard;
    // The wizard flag separates the limits: a model polygon follows the global value, while a
    // wizard polygon keeps 120. With the global at 30 the model accepts its 30th vertex and
    // refuses the next, and the wizard goes on to 31.
    wizard.m_bWizard = 1;
    EXPECT_EQ(model.VertexLimit(), 30);
    EXPECT_EQ(wizard.VertexLimit(), 120);
    for (int i = 0; i < 29; ++i) model.AppendVertex(static_cast<float>(i), 0);
    EXPECT_EQ(InsertAfter(model, 28, 100, 1), 0);
    EXPECT_EQ(InsertAfter(model, 29, 101, 1), kKvShapeErrorMaxVertices);
    EXPECT_EQ(model.m_nNumVertices, 30);
    for (int i = 0; i < 30; ++i) wizard.AppendVertex(static_cast<float>(i), 0);
    EXPECT_EQ(InsertAfter(wizard, 29, 100, 1), 0);
    EXPECT_EQ(wizard.m_nNumVertices, 31);
}

// The polygon against a plain vector with its own history, over seeded
// sequences of inserts, moves, deletes, adds, undos and redos.
TEST_F(Polygon, MixedSequencesMatchAPlainVectorModel) {
    // A second, simpler implementation to compare with. A step's kind is 0 for an insert, 1 for a
    // delete and 2 for a move; before is unused for an insert and after is unused for a delete.
    // With both values stored, a step can be run in either direction.
    struct Model {
        struct Step {
            int kind, index;
            std::pair<float, float> before, after;
        };
        std::vector<std::pair<float, float>> v;
        std::vector<Step> undo, redo;
    };
    for (unsigned seed = 1; seed <= 40; ++seed) {
        // The seed is fixed per round and the choices use plain remainders of the generator's
        // output, not a library distribution, so a failing seed and step can be repeated on any
        // platform.
        std::mt19937 random(seed);
        CKvPolygon p;
        Model m;
        int fresh = 0;
        for (int step = 0; step < 400; ++step) {
            const int op = static_cast<int>(random() % 6);
            const int n = static_cast<int>(m.v.size());
            // The counter rises in every step, used or not, so no two vertices of a round share an
            // x. They are at least 1 apart, which keeps the duplicate test silent, and whole
            // numbers already lie on the 0.05 grid, which allows exact comparison.
            const float x = static_cast<float>(++fresh), y = static_cast<float>(fresh % 7);
            if (op == 0 || op == 5) {  // insert after a vertex (ops 0, 5: the table fills)
                const int at = n == 0 ? 0 : static_cast<int>(random() % static_cast<unsigned>(n));
                // An empty polygon has nothing to select, so the pending vertex is committed
                // directly, whatever mode an earlier move has left. The model expects an insert at
                // index 0.
                const int r = n == 0 ? (p.SetPendingVertex(x, y, 1, 1), p.InsertVertex()) : InsertAfter(p, at, x, y);
                if (n >= 120) {
                    // A refused insert leaves the model as it is, its redo list included, so the
                    // checks below also prove that a refusal does not touch the history. The
                    // pending vertex is cleared here to let the next step start without one.
                    EXPECT_EQ(r, kKvShapeErrorMaxVertices);
                    p.ClearPendingVertex();
                } else {
                    const int index = n == 0 ? 0 : at + 1;
                    m.v.insert(m.v.begin() + index, {x, y});
                    m.undo.push_back({0, index, {}, {x, y}});
                    m.redo.clear();
                }
            } else if (op == 1 && n > 0) {  // move
                // Moves and deletes need a vertex. With an empty table these two operations match
                // no branch, and the step only repeats the checks.
                const int at = static_cast<int>(random() % static_cast<unsigned>(n));
                p.SelectVertex(at);
                p.m_bInsertMode = 0;
                p.SetPendingVertex(x, y, 1, 1);
                p.InsertVertex();
                // The old value is recorded before the next line overwrites it. The delete below
                // follows the same order, as its vertex could not be read after the erase.
                m.undo.push_back({2, at, m.v[static_cast<std::size_t>(at)], {x, y}});
                m.v[static_cast<std::size_t>(at)] = {x, y};
                m.redo.clear();
            } else if (op == 2 && n > 0) {  // delete
                const int at = static_cast<int>(random() % static_cast<unsigned>(n));
                p.SelectVertex(at);
                p.DeleteSelectedVertex();
                m.undo.push_back({1, at, m.v[static_cast<std::size_t>(at)], {}});
                m.v.erase(m.v.begin() + at);
                m.redo.clear();
            } else if (op == 3) {  // undo
                // Called even when the model has no history, so an undo on an empty list is shown
                // to change nothing.
                p.Undo();
                if (!m.undo.empty()) {
                    const Model::Step s = m.undo.back();
                    m.undo.pop_back();
                    // Each kind is reversed at its own index: an insert is erased, a delete is
                    // inserted again with its old value and a move gets its old value back. The
                    // step goes to the redo list unchanged.
                    if (s.kind == 0) m.v.erase(m.v.begin() + s.index);
                    if (s.kind == 1) m.v.insert(m.v.begin() + s.index, s.before);
                    if (s.kind == 2) m.v[static_cast<std::size_t>(s.index)] = s.before;
                    m.redo.push_back(s);
                }
            } else if (op == 4) {  // redo
                // A redo only returns to a state the polygon has already been in, with at most 120
                // vertices, so the refusal for a full table cannot occur here and the model needs
                // no case for it.
                p.Redo();
                if (!m.redo.empty()) {
                    const Model::Step s = m.redo.back();
                    m.redo.pop_back();
                    if (s.kind == 0) m.v.insert(m.v.begin() + s.index, s.after);
                    if (s.kind == 1) m.v.erase(m.v.begin() + s.index);
                    if (s.kind == 2) m.v[static_cast<std::size_t>(s.index)] = s.after;
                    // The step goes back to the undo list without emptying the redo list; only a
                    // new action does that, otherwise a second redo would have nothing left.
                    m.undo.push_back(s);
                }
            }
            ASSERT_GE(p.m_nNumVertices, 0);
            ASSERT_LE(p.m_nNumVertices, 120);
            // The counts are compared before the loop, which indexes both tables by the model's
            // size.
            ASSERT_EQ(p.m_nNumVertices, static_cast<int>(m.v.size())) << "seed " << seed << " step " << step;
            for (std::size_t i = 0; i < m.v.size(); ++i) {
                ASSERT_EQ(p.m_vertices[i].x, m.v[i].first) << "seed " << seed << " step " << step << " vertex " << i;
                ASSERT_EQ(p.m_vertices[i].y, m.v[i].second);
            }
            // Checked in every step, because a redo list kept or dropped at the wrong moment would
            // not show in the vertices until much later.
            ASSERT_EQ(p.CanRedo(), !m.redo.empty());
        }
    }
}

TEST_F(Polygon, AddByAngleAndDistanceTurnsClockwiseFromThePreviousSegment) {
    // After a segment heading east, 90 degrees and 10 put the vertex 10 south.
    CKvPolygon p;
    p.AppendVertex(0, 0);
    p.AppendVertex(10, 0);
    p.SelectVertex(1);
    // The angle is a turn added to the heading of the segment that ends at the selected vertex.
    // East is 0, so 90 degrees gives pi/2 clockwise, and ten units from (10, 0) end at (10, -10).
    EXPECT_EQ(p.AddVertexByAngleDistance(90, 10), 0);
    ASSERT_EQ(p.m_nNumVertices, 3);
    EXPECT_NEAR(p.m_vertices[2].x, 10, 1e-4);
    EXPECT_NEAR(p.m_vertices[2].y, -10, 1e-4);
    // The new vertex becomes the selected one, so repeated calls chain without another
    // SelectVertex. Its window x is -1, as no view has placed it yet.
    EXPECT_EQ(p.m_nSelectedVertex, 2);
    EXPECT_EQ(p.m_vertices[2].wx, -1);
    // Heading south now (clockwise angle +pi/2): 90 more turns to the west.
    p.AddVertexByAngleDistance(90, 10);
    EXPECT_NEAR(p.m_vertices[3].x, 0, 1e-4);
    EXPECT_NEAR(p.m_vertices[3].y, -10, 1e-4);
    // Heading west (pi): 45 degrees turns to the north-west, snapped to 0.05.
    p.AddVertexByAngleDistance(45, 10);
    // From (0, -10) the exact end is (-7.071, -2.929). In steps of 0.05 these are -141.4 and
    // -58.6, which snap to (-7.05, -2.95).
    EXPECT_NEAR(p.m_vertices[4].x, SnapToGrid005(static_cast<float>(-10 / std::sqrt(2.0))), 1e-4);
    EXPECT_NEAR(p.m_vertices[4].y, SnapToGrid005(static_cast<float>(-10 + 10 / std::sqrt(2.0))), 1e-4);
    // Distance 0 does nothing; an empty polygon goes along +x from (0, 0).
    EXPECT_EQ(p.AddVertexByAngleDistance(30, 0), 0);
    EXPECT_EQ(p.m_nNumVertices, 5);
    CKvPolygon empty;
    // Without a vertex there is no segment to turn from, so the angle 77 has no effect and the
    // distance alone gives (3, 0).
    empty.AddVertexByAngleDistance(77, 3);
    ASSERT_EQ(empty.m_nNumVertices, 1);
    EXPECT_FLOAT_EQ(empty.m_vertices[0].x, 3);
    EXPECT_FLOAT_EQ(empty.m_vertices[0].y, 0);
    p.Undo();
    EXPECT_EQ(p.m_nNumVertices, 4);
}

TEST_F(Polygon, OrientationAreaCrossingContainmentAndExtents) {
    CKvPolygon cw, ccw;
    for (auto [x, y] : {std::pair{0, 0}, {0, 10}, {10, 10}, {10, 0}}) cw.AppendVertex(x, y);
    for (auto [x, y] : {std::pair{0, 0}, {10, 0}, {10, 10}, {0, 10}}) ccw.AppendVertex(x, y);
    EXPECT_TRUE(cw.IsNotCounterClockwise());
    EXPECT_FALSE(ccw.IsNotCounterClockwise());
    // The area is signed: counter-clockwise is positive and clockwise negative, in keeping with
    // the orientation test above.
    EXPECT_FLOAT_EQ(cw.ComputeArea(), -100);
    EXPECT_FLOAT_EQ(ccw.ComputeArea(), 100);
    CKvPolygon bow;
    for (auto [x, y] : {std::pair{0, 0}, {10, 10}, {10, 0}, {0, 10}}) bow.AppendVertex(x, y);
    // The first argument closes the outline; the last is the index at which the point (x, y) is
    // tried as an extra vertex, with -1 for none. Here the two diagonals meet at (5, 5).
    EXPECT_TRUE(bow.HasCrossingSegments(true, 0, 0, -1));
    EXPECT_FALSE(ccw.HasCrossingSegments(true, 0, 0, -1));
    // Inserting (5, 15) between (10,10) and (0,10) keeps the square simple;
    // (5, -5) there crosses the bottom edge.
    EXPECT_FALSE(ccw.HasCrossingSegments(true, 5, 15, 3));
    EXPECT_TRUE(ccw.HasCrossingSegments(true, 5, -5, 3));
    // Three vertices never cross.
    CKvPolygon tri;
    for (auto [x, y] : {std::pair{0, 0}, {10, 10}, {10, 0}}) tri.AppendVertex(x, y);
    EXPECT_FALSE(tri.HasCrossingSegments(true, 0, 0, -1));
    // The closing segment counts only when closed: a staircase whose
    // closing segment (25,20)-(0,0) runs through its second and third steps.
    CKvPolygon zig;
    for (auto [x, y] : {std::pair{0, 0}, {10, 0}, {10, 10}, {20, 10}, {25, 20}}) zig.AppendVertex(x, y);
    // The closing segment follows y = 0.8 x. It meets the upright step x = 10 at y = 8 and the
    // flat step y = 10 at x = 12.5, both inside those segments; left open, the staircase has no
    // crossing.
    EXPECT_TRUE(zig.HasCrossingSegments(true, 0, 0, -1));
    EXPECT_FALSE(zig.HasCrossingSegments(false, 0, 0, -1));
    EXPECT_TRUE(ccw.ContainsPoint(5, 5));
    EXPECT_FALSE(ccw.ContainsPoint(15, 5));
    EXPECT_FALSE(ccw.ContainsPoint(5, -0.5f));
    float x0 = 100, x1 = 100, y0 = -3, y1 = 4;
    // With false the values passed in are widened, not replaced: x from 100..100 to 0..100 and y
    // from -3..4 to -3..10. Several polygons can be gathered this way, but the caller must give
    // sensible starting values.
    ccw.GetExtents(x0, x1, y0, y1, false);
    EXPECT_EQ(std::vector<float>({x0, x1, y0, y1}), std::vector<float>({0, 100, -3, 10}));
    // With true the old values are discarded first, so only this polygon's extents remain.
    ccw.GetExtents(x0, x1, y0, y1, true);
    EXPECT_EQ(std::vector<float>({x0, x1, y0, y1}), std::vector<float>({0, 10, 0, 10}));
    CKvPolygon none;
    // An empty polygon has no extents and leaves the caller's values alone, even when asked to
    // start afresh: x1 is still the 10 from the call before.
    none.GetExtents(x0, x1, y0, y1, true);
    EXPECT_EQ(x1, 10);
    // Extremes: ties keep the earlier vertex.
    ccw.UpdateExtremes();
    // Vertices 2 and 3 share the top and 2 wins; in the same way 0 wins over 1 at the bottom, 0
    // over 3 on the left and 1 over 2 on the right.
    EXPECT_EQ(ccw.m_nTopIndex, 2);
    EXPECT_EQ(ccw.m_nBottomIndex, 0);
    EXPECT_EQ(ccw.m_nLeftIndex, 0);
    EXPECT_EQ(ccw.m_nRightIndex, 1);
}

TEST_F(Polygon, RotationIsClockwiseAboutTheOriginOrTheFirstVertex) {
    // A quarter turn clockwise about (0, 0): east goes south, north goes east.
    CKvPolygon p;
    p.AppendVertex(1, 0);
    p.AppendVertex(0, 2);
    p.AppendVertex(-3, 0);
    // The angle is in radians, and true selects the origin as the centre. A point (x, y) goes to
    // (x cos + y sin, -x sin + y cos), so at a quarter turn (0, 2) becomes (2, 0).
    p.Rotate(static_cast<float>(kPi / 2), true);
    const float about[3][2] = {{0, -1}, {2, 0}, {0, 3}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(p.m_vertices[i].x, about[i][0], 1e-5) << i;
        EXPECT_NEAR(p.m_vertices[i].y, about[i][1], 1e-5) << i;
    }
    // About the first vertex (5, 5), which stays: (6, 5) -> (5, 4).
    CKvPolygon q;
    q.AppendVertex(5, 5);
    q.AppendVertex(6, 5);
    q.Rotate(static_cast<float>(kPi / 2), false);
    EXPECT_FLOAT_EQ(q.m_vertices[0].x, 5);
    EXPECT_NEAR(q.m_vertices[1].x, 5, 1e-5);
    EXPECT_NEAR(q.m_vertices[1].y, 4, 1e-5);
    // Unlike the rotation just before, a translation moves the first vertex too: (5, 5) goes to
    // (6, 4).
    q.Translate(1, -1);
    EXPECT_FLOAT_EQ(q.m_vertices[0].x, 6);
    EXPECT_FLOAT_EQ(q.m_vertices[0].y, 4);
}

TEST_F(Polygon, TheNearestVertexIsWithinTheRadiusBySquaresHalved) {
    CKvPolygon p;
    for (auto [x, y] : {std::pair{0, 0}, {10, 0}, {0, 10}}) p.AppendVertex(static_cast<float>(x), static_cast<float>(y));
    for (int i = 0; i < 3; ++i) {
        // The search works on window positions, which are normally filled in when a view draws the
        // polygon. There is no view here, so the plan values are copied across.
        p.m_vertices[i].wx = static_cast<int>(p.m_vertices[i].x);
        p.m_vertices[i].wy = static_cast<int>(p.m_vertices[i].y);
    }
    // (5, 0) is sqrt(25 / 2) = 3.5355339 from vertices 0 and 1: the first wins.
    const double d = std::sqrt(12.5);
    EXPECT_EQ(p.FindNearestVertex(5, 0, d, -1), 0);
    // The radius is compared with a tiny slack: a radius short by half a millionth still finds the
    // vertex, one short by two millionths does not.
    EXPECT_EQ(p.FindNearestVertex(5, 0, d - 2e-6, -1), -1);
    EXPECT_EQ(p.FindNearestVertex(5, 0, d - 0.5e-6, -1), 0);
    // The last argument names a vertex to pass over. With 0 left out, the equally distant vertex 1
    // is found.
    EXPECT_EQ(p.FindNearestVertex(5, 0, d, 0), 1);
    EXPECT_EQ(p.FindNearestVertex(1, 9, 2, -1), 2);
}

// ---- the data model ----------------------------------------------------------------------

const char* kHead = "INPUT Vetra INPUT-UNITS ENGLISH ..\n";

// Adds the text model to the base fixture. Read wraps a body between the fixed header and END, so
// a test writes only the components it needs; each call installs a new model, and references taken
// earlier must not be used with it.
class ModelPolygon : public Polygon {
protected:
    bool Read(const std::string& body) { return plantest::InstallModelFromText(kHead + body + "END ..\nSTOP ..\n", "kvpoly"); }
    static int Ref(const char* name) { return cindrel::CurrentModel()->NameToReference(name); }
    static int Cmd(const char* name) { return KLOOMGetVetraCommandIndex(name, 0); }
    // Looks up the keyword of a vertex by its name. The number counts from 1 as in the input text,
    // while m_vertices counts from 0: V(4) belongs to m_vertices[3].
    static int V(int i) { return KLOOMGetVetraKeywordIndex(("V" + std::to_string(i)).c_str(), Cmd("POLYGON"), 1); }
};

TEST_F(ModelPolygon, ABoxFloorLoadsItsRectangle) {
    ASSERT_TRUE(Read("\"F\" = FLOOR SHAPE = BOX WIDTH = 30 DEPTH = 20 ..\n"));
    CKvPolygon p;
    EXPECT_TRUE(p.Load(Ref("F"), false, false));
    ASSERT_EQ(p.m_nNumVertices, 4);
    const float expected[4][2] = {{0, 0}, {30, 0}, {30, 20}, {0, 20}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(p.m_vertices[i].x, expected[i][0]);
        EXPECT_FLOAT_EQ(p.m_vertices[i].y, expected[i][1]);
    }
    // The rectangle comes from WIDTH and DEPTH, not from a POLYGON component, so the reference
    // stays 0. That is also why the save below returns false.
    EXPECT_EQ(p.m_nPolygonReference, 0);
    EXPECT_FLOAT_EQ(p.m_fArea, 600);
    // A box polygon has nothing to save to.
    EXPECT_FALSE(p.Save(nullptr));
}

TEST_F(ModelPolygon, APolygonStopsAtItsFirstMissingVertex) {
    ASSERT_TRUE(Read("\"P\" = POLYGON V1 = ( 0 0 ) V2 = ( 10 0 ) V3 = ( 10 10 ) V5 = ( 0 10 ) ..\n"));
    CKvPolygon p;
    EXPECT_TRUE(p.Load(Ref("P"), false, false));
    // V4 is missing, so the reading ends after V3 and the V5 that is present is not used. Closing
    // the gap instead would give the outline a vertex in the wrong place.
    EXPECT_EQ(p.m_nNumVertices, 3);
    EXPECT_EQ(p.m_nPolygonReference, Ref("P"));
    // The owner 0: the active POLYGON.
    CKvPolygon active;
    // The owner 0 is replaced by the reference that was found, so the polygon knows afterwards
    // which component it came from.
    EXPECT_TRUE(active.Load(0, false, false));
    EXPECT_EQ(active.m_nOwner, Ref("P"));
    // Two vertices are too few (they stay loaded).
    ASSERT_TRUE(Read("\"Q\" = POLYGON V1 = ( 0 0 ) V2 = ( 10 0 ) ..\n"));
    CKvPolygon q;
    // A false result does not mean an empty polygon: the two vertices read are still there, so
    // callers must go by the result and not by the count.
    EXPECT_FALSE(q.Load(Ref("Q"), false, false));
    EXPECT_EQ(q.m_nNumVertices, 2);
}

TEST_F(ModelPolygon, ASpaceInItsFloorsCoordinatesIsMovedAndTurnedAndComesBack) {
    ASSERT_TRUE(Read("\"F\" = FLOOR ..\n"
                     "\"P\" = POLYGON V1 = ( 2 1 ) V2 = ( 22 1 ) V3 = ( 22 11 ) V4 = ( 2 11 ) ..\n"
                     "\"S\" = SPACE SHAPE = POLYGON POLYGON = \"P\" X = 10 Y = 5 AZIMUTH = 30 ..\n"));
    CKvPolygon p;
    // The second argument asks for the parent's coordinates. The vertices then hold floor
    // positions, while the space's own origin and azimuth are kept in the polygon for the way
    // back.
    ASSERT_TRUE(p.Load(Ref("S"), true, false));
    ASSERT_EQ(p.m_nNumVertices, 4);
    // By hand: moved by (10, 5), then each vertex turned 30 degrees
    // clockwise about the first, now (12, 6): (dx, dy) -> (dx cos30 + dy
    // sin30, -dx sin30 + dy cos30).
    const double c = std::cos(kPi / 6), s = std::sin(kPi / 6);
    // In numbers, (2, 1) moves to (12, 6), and the second vertex, 20 further along x, turns to (12
    // + 17.32, 6 - 10) = (29.32, -4).
    const double hand[4][2] = {
        {12, 6}, {12 + 20 * c, 6 - 20 * s}, {12 + 20 * c + 10 * s, 6 - 20 * s + 10 * c}, {12 + 10 * s, 6 + 10 * c}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(p.m_vertices[i].x, hand[i][0], 1e-4) << i;
        EXPECT_NEAR(p.m_vertices[i].y, hand[i][1], 1e-4) << i;
    }
    EXPECT_FLOAT_EQ(p.m_fSpaceX, 10);
    // The input gives the azimuth in degrees; the polygon keeps it in radians, ready for the sine
    // and cosine below.
    EXPECT_NEAR(p.m_fSpaceAzimuth, kPi / 6, 1e-7);
    // The way back (the view's save of a space edited in its floor): turned
    // counter-clockwise by the azimuth about the first vertex, then less the
    // space's origin.
    const float stored[4][2] = {{2, 1}, {22, 1}, {22, 11}, {2, 11}};
    // The turn leaves the first vertex where it is, so the loaded polygon itself supplies the
    // centre for turning back. For that vertex only the origin is left to subtract: (12 - 10, 6 -
    // 5) = (2, 1).
    const double x0 = p.m_vertices[0].x, y0 = p.m_vertices[0].y, a = p.m_fSpaceAzimuth;
    for (int i = 0; i < 4; ++i) {
        const double dx = p.m_vertices[i].x - x0, dy = p.m_vertices[i].y - y0;
        EXPECT_NEAR(x0 + dx * std::cos(a) - dy * std::sin(a) - p.m_fSpaceX, stored[i][0], 1e-4) << i;
        EXPECT_NEAR(y0 + dx * std::sin(a) + dy * std::cos(a) - p.m_fSpaceY, stored[i][1], 1e-4) << i;
    }
    // Only a space may be loaded in its parent's coordinates.
    CKvPolygon floor;
    EXPECT_FALSE(floor.Load(Ref("P"), true, false));
}

TEST_F(ModelPolygon, ASaveWithFewerVerticesClearsTheRestAndKeepsUnmovedOnes) {
    ASSERT_TRUE(Read("\"P\" = POLYGON V1 = ( 0 0 ) V2 = ( 10 0 ) V3 = ( 10 10 ) V4 = ( 5 15 ) V5 = ( 0 10 ) ..\n"));
    CKvPolygon p;
    ASSERT_TRUE(p.Load(Ref("P"), false, false));
    ASSERT_EQ(p.m_nNumVertices, 5);
    // Index 3 is V4, the point (5, 15). Deleting it moves the old V5 down to V4, so the save has
    // to rewrite one vertex and clear one.
    p.SelectVertex(3);
    p.DeleteSelectedVertex();
    ASSERT_EQ(p.m_nNumVertices, 4);
    EXPECT_TRUE(p.Save(nullptr));
    cindrel::Model& m = *cindrel::CurrentModel();
    const int poly = Ref("P");
    EXPECT_EQ(VetraExpGetNumPolygonVertices(poly), 4);
    EXPECT_FLOAT_EQ(m.Get(poly, V(4), 0).number, 0);
    EXPECT_FLOAT_EQ(m.Get(poly, V(4), 1).number, 10);
    // The rewritten V4 has status 5 and the cleared V5 status 0. Both elements of V5 must be
    // cleared, or a later load would find a fifth vertex again.
    EXPECT_EQ(m.Status(poly, V(4), 0), 5);
    for (int e = 0; e < 2; ++e) {
        EXPECT_EQ(m.Status(poly, V(5), e), 0) << e;
        // The cleared cell may hold a reserved bit pattern instead of a number, so it is read as a
        // raw word. The bits are copied with memcpy, since reading an integer through a float
        // pointer is not allowed by the language.
        std::int32_t w = m.Get(poly, V(5), e).word;
        float f;
        std::memcpy(&f, &w, 4);
        EXPECT_TRUE(IsVetraReservedValue(&w) || f == -99999.0f) << f;
    }
    CKvPolygon again;
    EXPECT_TRUE(again.Load(poly, false, false));
    EXPECT_EQ(again.m_nNumVertices, 4);
}

TEST_F(ModelPolygon, ChildVertexReferencesOfFloorsAndSpaces) {
    ASSERT_TRUE(Read("\"FP\" = POLYGON V1 = ( 0 0 ) V2 = ( 40 0 ) V3 = ( 40 30 ) V4 = ( 20 40 ) V5 = ( 0 30 ) ..\n"
                     "\"F\" = FLOOR SHAPE = POLYGON POLYGON = \"FP\" ..\n"
                     "\"S5\" = SPACE SHAPE = BOX WIDTH = 5 DEPTH = 5 LOCATION = FLOOR-V5 ..\n"
                     "\"S2\" = SPACE SHAPE = BOX WIDTH = 5 DEPTH = 5 LOCATION = FLOOR-V2 ..\n"
                     "\"SP\" = POLYGON V1 = ( 0 0 ) V2 = ( 10 0 ) V3 = ( 10 10 ) V4 = ( 5 12 ) V5 = ( 0 10 )\n"
                     "   V6 = ( -2 5 ) ..\n"
                     "\"S\" = SPACE SHAPE = POLYGON POLYGON = \"SP\" ..\n"
                     "\"W6\" = EXTERIOR-WALL LOCATION = SPACE-V6 ..\n"
                     "\"W2\" = INTERIOR-WALL LOCATION = SPACE-V2 ..\n"
                     "\"WT\" = EXTERIOR-WALL LOCATION = TOP ..\n"
                     "\"B\" = SPACE SHAPE = BOX WIDTH = 5 DEPTH = 5 POLYGON = \"SP\" ..\n"
                     "\"WB\" = EXTERIOR-WALL LOCATION = SPACE-V4 ..\n"));
    CKvPolygon floor;
    ASSERT_TRUE(floor.Load(Ref("F"), false, false));
    floor.SetEditing(true);
    // One entry per space placed at a vertex, in model order: S5 first, then S2. The highest
    // vertex is kept apart because it decides whether a vertex may be deleted.
    ASSERT_EQ(floor.m_childRefs.size(), 2u);
    EXPECT_EQ(floor.m_childRefs[0].childReference, Ref("S5"));
    EXPECT_EQ(floor.m_childRefs[0].vertex, 5);
    EXPECT_EQ(floor.m_childRefs[0].ownerReference, Ref("F"));
    EXPECT_EQ(floor.m_childRefs[1].vertex, 2);
    EXPECT_EQ(floor.m_nHighestReferencedVertex, 5);
    // The space's walls: SPACE-V6 names vertex 6; TOP names none; the box
    // space B names the same POLYGON but is no owner (its SHAPE is BOX).
    CKvPolygon space;
    ASSERT_TRUE(space.Load(Ref("S"), false, false));
    space.SetEditing(true);
    ASSERT_EQ(space.m_childRefs.size(), 2u);
    EXPECT_EQ(space.m_childRefs[0].childReference, Ref("W6"));
    EXPECT_EQ(space.m_childRefs[0].vertex, 6);
    EXPECT_EQ(space.m_childRefs[0].childCommand, Cmd("EXTERIOR-WALL"));
    EXPECT_EQ(space.m_childRefs[1].vertex, 2);
    EXPECT_EQ(space.m_nHighestReferencedVertex, 6);
    // Six vertices named up to 6: a delete opens the child dialog instead.
    int shown = 0;
    // The hook's lambda captures nothing, so it reaches the local counter through a static
    // pointer. The pointer is set again on each run, as the local lives only as long as the test.
    static int* counter = nullptr;
    counter = &shown;
    ChildVertexDialogHook previous = SetChildVertexDialogHook([](int count, CKvPolygon&, QWidget*) {
        EXPECT_EQ(count, 6);
        ++*counter;
    });
    // Index 2 is vertex 3, which no wall names, yet the delete is refused: any removal leaves five
    // vertices while W6 names the sixth. The empty undo list shows that nothing was begun and
    // taken back.
    space.SelectVertex(2);
    space.DeleteSelectedVertex();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(space.m_nNumVertices, 6);
    EXPECT_TRUE(space.m_undo.empty());
    SetChildVertexDialogHook(previous);
    // The save is refused while vertex 6 is named and five remain.
    space.m_nNumVertices = 5;
    EXPECT_FALSE(space.Save(nullptr));
    EXPECT_EQ(VetraExpGetNumPolygonVertices(Ref("SP")), 6);
    space.m_nNumVertices = 6;
    EXPECT_TRUE(space.Save(nullptr));
    // Wizard polygons collect nothing.
    CKvPolygon wizard;
    wizard.m_bWizard = 1;
    // The polygon is given a valid reference whose vertices are named by walls, so the empty list
    // is due to the wizard flag and not to a lack of children.
    wizard.m_nPolygonReference = Ref("SP");
    wizard.SetEditing(true);
    EXPECT_TRUE(wizard.m_childRefs.empty());
}

TEST_F(ModelPolygon, AnUnmovedVertexKeepsItsExpression) {
    if (!Read("\"P\" = POLYGON V1 = ( 0 0 ) V2 = ( {4 + 6} 0 ) V3 = ( 10 10 ) V4 = ( 0 10 ) ..\n"))
        GTEST_SKIP() << "the reader takes no expression in a list element";
    const int poly = Ref("P");
    cindrel::Model& m = *cindrel::CurrentModel();
    // Two ways out before the test proper: the reader may reject the expression or may accept it
    // without storing its text. In both cases there is nothing to preserve and the test is
    // skipped, not failed.
    if (m.ExpressionText(poly, V(2), 0).empty()) GTEST_SKIP() << "no expression stored";
    CKvPolygon p;
    ASSERT_TRUE(p.Load(poly, false, false));
    EXPECT_EQ(p.m_bHasExpressions, 1);
    // The load evaluates {4 + 6} to 10 and sets the flag for expressions. The polygon holds only
    // the number, so the save must recognise an unmoved vertex and leave its cell alone, or the
    // expression would be lost.
    EXPECT_FLOAT_EQ(p.m_vertices[1].x, 10);
    // A vertex moved elsewhere is written as a number; vertex 2 stays.
    p.SelectVertex(2);
    p.m_bInsertMode = 0;
    p.SetPendingVertex(12, 12, 1, 1);
    p.InsertVertex();
    ASSERT_TRUE(p.Save(nullptr));
    EXPECT_FALSE(m.ExpressionText(poly, V(2), 0).empty());
    EXPECT_FLOAT_EQ(m.Get(poly, V(3), 0).number, 12);
    EXPECT_EQ(m.Status(poly, V(3), 0), 5);
}

// ---- the building database ------------------------------------------------------------------

class WizardPolygon : public Polygon {
protected:
    // The base comes first so that a message box raised while the database is prepared is already
    // answered. The result is one shell with two zones, each linked to it by name; the child count
    // at the end proves the links.
    void SetUp() override {
        Polygon::SetUp();
        ASSERT_EQ(ZIV_InitOrlimo((Bin() + "/Orlimo.bin").c_str()), 1);
        shellType_ = ZIV_GetDBComponentID("ShellWiz");
        zoneType_ = ZIV_GetDBComponentID("CustomZone");
        ASSERT_GT(shellType_, 0);
        ASSERT_GT(zoneType_, 0);
        ASSERT_NE(ZIV_CreateObject(ZIV_GetDBComponentID("MainWiz"), "Main"), nullptr);
        ASSERT_NE(ZIV_CreateObject(shellType_, "Shell"), nullptr);
        for (const char* name : {"Zone 1", "Zone 2"}) {
            ASSERT_NE(ZIV_CreateObject(zoneType_, name), nullptr);
            // The second argument goes with the data passed: 3 with a text here, 0 with an int and
            // 1 with a float in the helpers and tests below. The pointer must match it, because
            // the call cannot check the type.
            ASSERT_EQ(ZIV_SetBDData(zoneType_ * 1000000L + 3, 3, "Shell"), 0);
        }
        ZIV_SetActiveObjectIndex(shellType_, 0);
        ASSERT_EQ(ZIV_GetNumChildren(shellType_, 0, 0, zoneType_), 2);
    }
    void TearDown() override {
        // The objects go before the base takes out its handler, the reverse of the order in SetUp.
        ZIV_DeleteAllObjects(-1);
        Polygon::TearDown();
    }
    static long Id(const char* text) { return ZIV_GetDatabaseID(text); }
    static void SetInt(const char* text, int v) { ZIV_SetBDData(Id(text), 0, &v); }
    static int Int(const char* text) {
        int v = -1;
        // Despite its name this call fills v from the database. The start value -1 is no valid
        // count, so a field that was never delivered is told apart from one that holds a positive
        // number.
        ZIV_SetDataInteger(Id(text), &v);
        return v;
    }
    // Takes a numeric id and not a text, so a caller can add an element's offset, as in the id of
    // FloorVertX plus 6 for the seventh x.
    static float Float(long id) {
        float v = -1;
        ZIV_SetDataFloat(id, &v);
        return v;
    }
    int shellType_ = 0, zoneType_ = 0;
};

TEST_F(WizardPolygon, TheFootprintLoadsAndSavesWithZoningReset) {
    // An L-shape: 50 x 20 below and 20 x 20 on top of its right end, 1400 in all. The area check
    // would catch a vertex that was dropped or read out of order.
    const float xs[6] = {0, 50, 50, 30, 30, 0}, ys[6] = {0, 0, 40, 40, 20, 20};
    SetInt("ShellWiz:NumFloorVertices", 6);
    for (int j = 0; j < 6; ++j) {
        ZIV_SetBDData(Id("ShellWiz:FloorVertX") + j, 1, &xs[j]);
        ZIV_SetBDData(Id("ShellWiz:FloorVertY") + j, 1, &ys[j]);
    }
    // Set to 1 so that the reset by the save can be seen; a changed outline makes an existing
    // zoning stale.
    SetInt("ShellWiz:ZoningCurrent", 1);
    CKvPolygon p;
    ASSERT_TRUE(p.Load(0, false, true));
    ASSERT_EQ(p.m_nNumVertices, 6);
    for (int j = 0; j < 6; ++j) {
        EXPECT_FLOAT_EQ(p.m_vertices[j].x, xs[j]);
        EXPECT_FLOAT_EQ(p.m_vertices[j].y, ys[j]);
    }
    EXPECT_FLOAT_EQ(p.m_fArea, 50 * 20 + 20 * 20);
    // The last segment runs west from (30, 20) to (0, 20), so 90 degrees clockwise turns north and
    // the new vertex is (0, 30).
    p.SelectVertex(5);
    p.AddVertexByAngleDistance(90, 10);  // heading north from (0,20) after west... a new point
    ASSERT_EQ(p.m_nNumVertices, 7);
    EXPECT_TRUE(p.Save(nullptr));
    EXPECT_EQ(Int("ShellWiz:NumFloorVertices"), 7);
    EXPECT_FLOAT_EQ(Float(Id("ShellWiz:FloorVertX") + 6), p.m_vertices[6].x);
    EXPECT_EQ(Int("ShellWiz:ZoningCurrent"), 0);
    // 120 vertices load; 121 are refused.
    SetInt("ShellWiz:NumFloorVertices", 120);
    for (int j = 0; j < 120; ++j) {
        const float x = static_cast<float>(j), y = static_cast<float>(j % 3);
        ZIV_SetBDData(Id("ShellWiz:FloorVertX") + j, 1, &x);
        ZIV_SetBDData(Id("ShellWiz:FloorVertY") + j, 1, &y);
    }
    EXPECT_TRUE(p.Load(0, false, true));
    EXPECT_EQ(p.m_nNumVertices, 120);
    EXPECT_FLOAT_EQ(p.m_vertices[119].x, 119);
    EXPECT_TRUE(p.Save(nullptr));
    SetInt("ShellWiz:NumFloorVertices", 121);
    // One more than the limit is refused as a whole and not cut down to 120, and the 120 vertices
    // of the load before are dropped.
    EXPECT_FALSE(p.Load(0, false, true));
    EXPECT_EQ(p.m_nNumVertices, 0);
}

TEST_F(WizardPolygon, ACustomZoneSavesItsVerticesAndDefaultsTheRest) {
    // Two ways of counting meet here: the database's object index starts at 0, while the owner
    // given to Load starts at 1, with 0 for the footprint. Index 1 and owner 2 are therefore the
    // same zone.
    ZIV_SetActiveObjectIndex(zoneType_, 1);
    SetInt("CustomZone:NumVerts", 6);
    for (int j = 0; j < 6; ++j) {
        const float x = static_cast<float>(10 * j), y = static_cast<float>(j * j);
        ZIV_SetBDData(Id("CustomZone:X") + j, 1, &x);
        ZIV_SetBDData(Id("CustomZone:Y") + j, 1, &y);
    }
    SetInt("ShellWiz:ZoningCurrent", 1);
    CKvPolygon p;
    ASSERT_TRUE(p.Load(2, false, true));
    ASSERT_EQ(p.m_nNumVertices, 6);
    EXPECT_FLOAT_EQ(p.m_vertices[5].y, 25);
    // Down to 4 vertices: elements 4 and 5 go back to their defaults.
    p.m_nNumVertices = 4;
    // The other zone is made active on purpose. The save has to select its own zone from the owner
    // number, otherwise it would write to zone 1; the active index of 1 afterwards shows that it
    // did.
    ZIV_SetActiveObjectIndex(zoneType_, 0);
    ASSERT_TRUE(p.Save(nullptr));
    EXPECT_EQ(ZIV_GetActiveObjectIndex(zoneType_), 1);
    EXPECT_EQ(Int("CustomZone:NumVerts"), 4);
    EXPECT_FLOAT_EQ(Float(Id("CustomZone:X") + 3), 30);
    for (int j = 4; j < 6; ++j) {
        // The count alone would hide leftover coordinates, so the elements past the new end are
        // checked to be no longer set by hand.
        EXPECT_LE(ZIV_GetBDDataStatus(Id("CustomZone:X"), j), 1) << j;
        EXPECT_LE(ZIV_GetBDDataStatus(Id("CustomZone:Y"), j), 1) << j;
    }
    EXPECT_EQ(Int("ShellWiz:ZoningCurrent"), 0);
    // The first zone is untouched; zone 3 does not exist.
    ZIV_SetActiveObjectIndex(zoneType_, 0);
    // At most 0 accepts both an empty count and the -1 that Int starts from.
    EXPECT_LE(Int("CustomZone:NumVerts"), 0);
    CKvPolygon none;
    EXPECT_FALSE(none.Load(3, false, true));
    // The load of zone 3 failed, so the owner and flag are filled in by hand. The three vertices
    // are enough for a polygon, which leaves the missing zone as the reason for the save's
    // refusal.
    none.m_bWizard = 1;
    none.m_nOwner = 3;
    for (int j = 0; j < 3; ++j) none.AppendVertex(static_cast<float>(j), static_cast<float>(j * j));
    EXPECT_FALSE(none.Save(nullptr));
    // 120 vertices in a zone are accepted, 121 refused.
    ZIV_SetActiveObjectIndex(zoneType_, 1);
    SetInt("CustomZone:NumVerts", 120);
    for (int j = 0; j < 120; ++j) {
        const float x = static_cast<float>(j), y = static_cast<float>(j % 5);
        ZIV_SetBDData(Id("CustomZone:X") + j, 1, &x);
        ZIV_SetBDData(Id("CustomZone:Y") + j, 1, &y);
    }
    EXPECT_TRUE(p.Load(2, false, true));
    EXPECT_EQ(p.m_nNumVertices, 120);
    EXPECT_FLOAT_EQ(p.m_vertices[119].x, 119);
    SetInt("CustomZone:NumVerts", 121);
    EXPECT_FALSE(p.Load(2, false, true));
}

// ---- drawing ---------------------------------------------------------------------------------

class StandInView : public CKvPolygonView {
public:
    // The view owns the state and the polygon reads it through a reference, so a test can change
    // scale or origin between two drawings.
    ViewState state;
    bool autoPlot = false;
    ViewState& PolygonViewState() override { return state; }
    bool AutoPlotRunning() const override { return autoPlot; }
};

TEST_F(Polygon, DrawingConvertsThroughTheViewsStateInBothLooks) {
    StandInView view;
    view.state.originX = 0;
    view.state.originY = 0;
    view.state.clientBottom = 99;
    // The y axis is turned over, since window rows count downwards. The square's corners become
    // (20, 79), (60, 79), (60, 39) and (20, 39), and all the pixel positions below are taken from
    // these.
    view.state.scale = 2;  // 2 pixels per foot: plan (x, y) -> (2x, 99 - 2y)
    CKvPolygon p(&view);
    Square(p, 10, 10, 30, 30);
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter lives in its own block because it must be finished before the image's pixels
        // are read. The later drawings do the same.
        QPainter painter(&image);
        p.Draw(painter, 0);
    }
    {
        // The conversion functions take no view, so the scope makes this state the current one for
        // them. They must agree with the window positions that Draw stored in the vertices.
        ViewStateScope scope(view.state);
        EXPECT_EQ(p.m_vertices[0].wx, DiagXToWnd(10));
        EXPECT_EQ(p.m_vertices[0].wy, DiagYToWnd(10));
    }
    EXPECT_EQ(p.m_vertices[0].wx, 20);
    EXPECT_EQ(p.m_vertices[0].wy, 79);
    // Plain look: the grey outline, black centre pixels, a blue diamond of radius 3.
    EXPECT_EQ(image.pixelColor(40, 79), QColor(128, 128, 128));
    EXPECT_EQ(image.pixelColor(20, 79), QColor(0, 0, 0));
    EXPECT_EQ(image.pixelColor(23, 79), QColor(0, 0, 255));
    // No view, or an auto-plot running: nothing.
    QImage blank(100, 100, QImage::Format_RGB32);
    blank.fill(Qt::white);
    // Drawing goes through the same polygon and state as before, so the white pixel where the edge
    // was grey is due to the auto-plot flag alone.
    view.autoPlot = true;
    {
        QPainter painter(&blank);
        p.Draw(painter, 0);
    }
    EXPECT_EQ(blank.pixelColor(40, 79), QColor(Qt::white));
    view.autoPlot = false;
    // Editing look: red segments, the dark red diamond of radius 4, the
    // selected vertex's yellow disc (move mode).
    p.m_bEditing = 1;
    p.m_bClosed = 1;
    p.SelectVertex(0);
    p.m_bInsertMode = 0;
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        p.Draw(painter, 0);
    }
    // In window pixels the top edge runs from (20, 39) to (60, 39), so x = 50 lies on it and away
    // from both vertex markers.
    EXPECT_EQ(image.pixelColor(50, 39), QColor(255, 0, 0));  // top edge (20, 30) -> (40, 30)? x 50 is on it
    // Vertex 1 at (60, 79) is used for the diamond because it is not selected: its tip is at 60 +
    // 4, with red inside and the black centre kept.
    EXPECT_EQ(image.pixelColor(60 + 4, 79), QColor(128, 0, 0));
    EXPECT_EQ(image.pixelColor(60 + 2, 79), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(60, 79), QColor(0, 0, 0));
    // Two right and two down from the selected vertex is outside the square and off both edges, so
    // yellow there can only come from the disc.
    EXPECT_EQ(image.pixelColor(22, 81), QColor(255, 255, 0));
    // The bounds have to reach past the outline to take in the markers: five pixels out from the
    // top left vertex (20, 39) is (15, 34).
    EXPECT_TRUE(p.m_windowBounds.contains(20 - 5, 39 - 5));
    // The fill with the painter's brush.
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setBrush(QColor(0, 200, 0));
        p.DrawFilled(painter);
    }
    // The centre of the square is ((20 + 60) / 2, (79 + 39) / 2) = (40, 59). The pixel at (5, 5)
    // lies outside and shows that the fill stays within the outline.
    EXPECT_EQ(image.pixelColor(40, 59), QColor(0, 200, 0));
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white));
}

}  // namespace
