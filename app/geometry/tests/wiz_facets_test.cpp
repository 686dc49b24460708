// The wizard facets and openings: the plain geometry against hand-worked
// values, and the facets of the openings fixture (the 100 x 60 ft box,
// perimeter and core 15 ft deep, three storeys) built, read and written
// through the building database.
#include "geometry/wiz_facets.h"

#include "bricolar/wizard_dictionary.h"
#include "orlimo/orlimo.h"
#include "plan_model.h"
#include "platform/msgbox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace view2d {
namespace {

// --- plain geometry ----------------------------------------------------------------------

TEST(WizFacetGeometry, PointToSegmentDistanceByHand) {
    struct Case {
        double px, py, x1, y1, x2, y2, expected;
    };
    const Case cases[] = {
        {5, 3, 0, 0, 10, 0, 3.0},           // horizontal facet: the foot (5, 0)
        {4, 7, 2, 0, 2.0004, 10, 2.0},      // x differs by less than 0.001: vertical, foot (2, 7)
        {-3, 4, 0, 0, 10, 0, 5.0},          // foot outside: the start, 3-4-5
        {13, -4, 0, 0, 10, 0, 5.0},         // foot outside: the end
        // A 30-degree facet from (0, 0) of length 10; the point 2 off its
        // middle along the normal (-sin 30, cos 30).
        {5 * std::sqrt(3.0) - 1, 5 + std::sqrt(3.0), 0, 0, 10 * std::sqrt(3.0) / 2, 5, 2.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(PointToSegmentDistance(c.px, c.py, c.x1, c.y1, c.x2, c.y2), c.expected, 0.001)
            << c.px << "," << c.py;
}

TEST(WizFacetGeometry, FacetAnglesAndNormalisation) {
    // atan2 in degrees plus 180: east 180, north 270, west 0 (360 folded),
    // south 90, a 30-degree facet 210.
    EXPECT_NEAR(FacetAngleDegrees(0, 0, 10, 0), 180.0, 1e-9);
    EXPECT_NEAR(FacetAngleDegrees(0, 0, 0, 10), 270.0, 1e-9);
    EXPECT_EQ(FacetAngleDegrees(10, 0, 0, 0), 0.0);
    EXPECT_NEAR(FacetAngleDegrees(0, 10, 0, 0), 90.0, 1e-9);
    EXPECT_NEAR(FacetAngleDegrees(0, 0, std::sqrt(3.0), 1), 210.0, 1e-9);
    EXPECT_NEAR(NormalizeAngle(360.5), 0.5, 1e-9);
    EXPECT_EQ(NormalizeAngle(0.0004), 0.0);
    EXPECT_EQ(NormalizeAngle(-0.0009), 0.0);
    EXPECT_NEAR(NormalizeAngle(359.9985), 359.9985, 1e-9);
}

TEST(WizFacetGeometry, OverlapTable) {
    struct Case {
        float a[4], b[4];  // position, sill, width, height
        bool overlap;
    };
    const Case cases[] = {
        {{0, 3, 4, 5}, {0, 8, 4, 5}, false},   // sill on the head of the one below
        {{0, 3, 4, 5}, {4, 3, 4, 5}, false},   // touching side by side
        {{0, 3, 4, 5}, {0, 3, 4, 5}, true},    // the same start, positive widths
        {{0, 3, 4, 5}, {2, 5, 4, 5}, true},    // inside in both directions
        {{0, 3, 4, 5}, {2, 9, 4, 5}, false},   // apart vertically
        {{10, 0, 0, 5}, {10, 0, 4, 5}, false}, // a zero-width opening at the same start
    };
    for (const Case& c : cases) {
        stExteriorFacet f;
        for (const float* v : {c.a, c.b}) {
            auto o = std::make_unique<stExteriorDoorWindow>();
            o->position = v[0];
            o->sill = v[1];
            o->width = v[2];
            o->height = v[3];
            f.openings.push_back(std::move(o));
        }
        EXPECT_EQ(f.OpeningsOverlap(), c.overlap) << c.b[0] << "," << c.b[1];
    }
}

TEST(WizFacetGeometry, FootprintExtentsByShapeCode) {
    struct Case {
        int code;
        double X[3], Y[3];
        int vertices;
        double width, depth, minX;
        bool valid;
    };
    const Case cases[] = {
        {0, {100, -20, 0}, {60, 0, 0}, 3, 120, 60, -20, true},
        {0, {100, 40, 0}, {60, 0, 0}, 3, 100, 60, 0, true},
        {0, {30, 40, 0}, {60, 0, 0}, 3, 40, 60, 0, true},
        {1, {100, 0, 0}, {60, 0, 0}, 4, 100, 60, 0, true},
        {2, {100, 60, 50}, {40, 0, 0}, 4, 110, 40, 0, true},
        {2, {100, 60, -10}, {40, 0, 0}, 4, 110, 40, -10, true},
        {3, {80, 1, 1}, {50, 1, 0}, 6, 80, 50, 0, true},
        {4, {80, 1, 1}, {50, 1, 0}, 8, 80, 50, 0, true},
        {5, {80, 1, 1}, {50, 70, 0}, 8, 80, 70, 0, true},
        {6, {80, 1, 1}, {50, 1, 0}, 12, 80, 50, 0, true},
        {7, {80, 1, 1}, {50, 1, 0}, 5, 80, 50, 0, true},
        {8, {80, 1, 1}, {50, 1, 0}, 12, 80, 50, 0, true},
        {9, {80, 1, 1}, {50, 1, 0}, 10, 80, 50, 0, true},
        {10, {80, 1, 1}, {50, 1, 0}, 4, 0, 0, 0, true},
        {998, {80, 1, 1}, {50, 1, 0}, 4, 0, 0, 0, true},
        {-1, {80, 1, 1}, {50, 1, 0}, 4, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        const FootprintExtents e = ComputeFootprintExtents(c.code, c.X, c.Y, 0, {}, {});
        EXPECT_EQ(e.valid, c.valid) << c.code;
        EXPECT_EQ(e.vertices, c.vertices) << c.code;
        EXPECT_DOUBLE_EQ(e.width, c.width) << c.code;
        EXPECT_DOUBLE_EQ(e.depth, c.depth) << c.code;
        EXPECT_DOUBLE_EQ(e.minX, c.minX) << c.code;
    }
    // Custom outlines: a triangle, 120 vertices on a circle of radius 10
    // about (5, -3), and 121 (no extent).
    const double none[3] = {0, 0, 0};
    FootprintExtents t = ComputeFootprintExtents(999, none, none, 3, {-2, 8, 1}, {1, 1, 7});
    EXPECT_EQ(t.vertices, 3);
    EXPECT_DOUBLE_EQ(t.width, 10);
    EXPECT_DOUBLE_EQ(t.depth, 6);
    EXPECT_DOUBLE_EQ(t.minX, -2);
    EXPECT_DOUBLE_EQ(t.minY, 1);
    std::vector<double> cx, cy;
    for (int i = 0; i < 121; ++i) {
        cx.push_back(5 + 10 * std::cos(2 * 3.14159265358979323846 * i / 120));
        cy.push_back(-3 + 10 * std::sin(2 * 3.14159265358979323846 * i / 120));
    }
    FootprintExtents c120 = ComputeFootprintExtents(999, none, none, 120, cx, cy);
    EXPECT_NEAR(c120.width, 20, 1e-9);
    EXPECT_NEAR(c120.depth, 20, 1e-9);
    EXPECT_NEAR(c120.minX, -5, 1e-9);
    EXPECT_NEAR(c120.minY, -13, 1e-9);
    FootprintExtents c121 = ComputeFootprintExtents(999, none, none, 121, cx, cy);
    EXPECT_EQ(c121.width, 0);
    EXPECT_EQ(c121.depth, 0);
    // Pens: 5 below 9 vertices, 4 below 17, else 3.
    for (auto [n, w] : {std::pair{3, 5}, {8, 5}, {9, 4}, {16, 4}, {17, 3}, {120, 3}}) EXPECT_EQ(HighlightPenWidth(n), w) << n;
    for (auto [f, s] : {std::pair{0.0f, 0}, {0.5f, 0}, {1.0f, 1}, {2.0f, 2}, {3.0f, 3}, {2.5f, 3}, {12.0f, 3}})
        EXPECT_EQ(StoreysFromFloors(f), s) << f;
}

TEST(WizFacetGeometry, ElevationRoundingAndFit) {
    // Scale 10 px/ft: position 1.04 -> 10.4 + 0.5 -> 10; its right 1.04 + 2
    // -> 30.4 + 0.5 -> 30; sill 0.96 -> 10; head 0.96 + 3 -> 40 (39.6 + 0.5).
    const QRect r = ElevationRect(10, 1.04f, 0.96f, 2, 3, 10, 400);
    EXPECT_EQ(r.left(), 20);
    EXPECT_EQ(r.left() + r.width(), 40);
    EXPECT_EQ(r.top(), 360);
    EXPECT_EQ(r.top() + r.height(), 390);
    // Stored values far outside or not numbers stay within the pixel range.
    EXPECT_EQ(PixelOf(1e30), 1000000000);
    EXPECT_EQ(PixelOf(std::nan("")), -1000000000);
    EXPECT_EQ(PixelOf(-7.9), -7);
    // A 12-ft facet in fit-width mode at 600 px: (600 - 20) / 12 px per ft.
    const ElevationFit w = FitElevation(1, 600, 300, 13, 12);
    EXPECT_FLOAT_EQ(w.scale, 580.0f / 12);
    EXPECT_EQ(w.contentHeight, static_cast<int>(13 * 580.0f / 12 + 10));
    // Fit window, a tall wall (13 / 12 > 290 / 580): the height decides,
    // centred across: (580 - 290 / 13 x 12) / 2 + 10.
    const ElevationFit t = FitElevation(0, 600, 300, 13, 12);
    EXPECT_FLOAT_EQ(t.scale, 290.0f / 13);
    EXPECT_EQ(t.originX, static_cast<int>(580 - 290.0f / 13 * 12) / 2 + 10);
    EXPECT_EQ(t.originY, 295);
    // A long wall: the width decides, raised by half the spare height.
    const ElevationFit l = FitElevation(0, 600, 300, 13, 100);
    EXPECT_FLOAT_EQ(l.scale, 5.8f);
    EXPECT_EQ(l.originY, 295 - static_cast<int>(290 - 13 * 5.8f) / 2);
    // Fit height: the content as wide as the scaled facet.
    const ElevationFit h = FitElevation(2, 600, 300, 13, 100);
    EXPECT_EQ(h.contentWidth, static_cast<int>(290.0f / 13 * 100 + 20));
}

TEST(WizFacetGeometry, HoverZonesOfTheBorder) {
    // A box from (100, 50) to (140, 90): 4-pixel bands at each edge.
    const QRect box(QPoint(100, 50), QPoint(139, 89));
    struct Case {
        int x, y, zone;
    };
    const Case cases[] = {{101, 51, 1}, {120, 51, 2}, {139, 51, 3}, {139, 70, 4}, {139, 89, 5},
                          {120, 89, 6}, {101, 89, 7}, {101, 70, 8}, {120, 70, 0}, {104, 54, 0},
                          {103, 70, 8}, {137, 70, 4}, {136, 70, 0}};
    for (const Case& c : cases) EXPECT_EQ(HoverZone(box, c.x, c.y), c.zone) << c.x << "," << c.y;
}

TEST(WizFacetGeometry, DragsClampToTheWallWithTheQuarterFootMinimum) {
    auto opening = [](float x, float y, float w, float h) {
        stExteriorDoorWindow o;
        o.position = x;
        o.sill = y;
        o.width = w;
        o.height = h;
        return o;
    };
    // The left edge of a 1-ft opening dragged 2 ft right: 0.25 ft left, its
    // right edge (6) where it was.
    stExteriorDoorWindow a = opening(5, 3, 1, 4);
    DragClamp c = DragOpening(a, 8, 2, 0, 20, 13);
    EXPECT_TRUE(c.x);
    EXPECT_FLOAT_EQ(a.width, 0.25f);
    EXPECT_FLOAT_EQ(a.position + a.width, 6.0f);
    // Moved past the end of a 20-ft facet: its right edge on the end.
    stExteriorDoorWindow b = opening(15, 3, 4, 4);
    c = DragOpening(b, 0, 3, 0, 20, 13);
    EXPECT_TRUE(c.x);
    EXPECT_FLOAT_EQ(c.dx, 1.0f);
    EXPECT_FLOAT_EQ(b.position + b.width, 20.0f);
    // Down past the floor, up past the wall's top.
    stExteriorDoorWindow d = opening(2, 1, 2, 4);
    c = DragOpening(d, 0, 0, -3, 20, 13);
    EXPECT_TRUE(c.y);
    EXPECT_FLOAT_EQ(d.sill, 0.0f);
    c = DragOpening(d, 0, 0, 20, 20, 13);
    EXPECT_FLOAT_EQ(d.sill + d.height, 13.0f);
    // The top edge pulled below the quarter foot; the bottom edge raised.
    stExteriorDoorWindow e = opening(2, 3, 2, 1);
    DragOpening(e, 2, 0, -2, 20, 13);
    EXPECT_FLOAT_EQ(e.height, 0.25f);
    EXPECT_FLOAT_EQ(e.sill, 3.0f);
    stExteriorDoorWindow g = opening(2, 3, 2, 1);
    DragOpening(g, 6, 0, 2, 20, 13);
    EXPECT_FLOAT_EQ(g.height, 0.25f);
    EXPECT_FLOAT_EQ(g.sill + g.height, 4.0f);
    // A free move inside: unchanged size, nothing clamped.
    stExteriorDoorWindow m = opening(2, 3, 2, 1);
    c = DragOpening(m, 0, 1.5f, 0.5f, 20, 13);
    EXPECT_FALSE(c.x || c.y);
    EXPECT_FLOAT_EQ(m.position, 3.5f);
    EXPECT_FLOAT_EQ(m.sill, 3.5f);
}

TEST(WizFacetGeometry, PlacementStartStaysOnTheFacet) {
    // A 5-ft window with the pointer 2 ft along a 20-ft facet: 2 - 2.5 is
    // before the start, so it starts at 0; near the end it ends on 20.
    EXPECT_FLOAT_EQ(PlacementStart(2, 5, 20), 0.0f);
    EXPECT_FLOAT_EQ(PlacementStart(10, 5, 20), 7.5f);
    EXPECT_FLOAT_EQ(PlacementStart(19, 5, 20), 15.0f);
}

// --- the fixture in the building database ----------------------------------------------------------

class WizFacets : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(ZIV_InitOrlimo((plantest::Env("TERMOVA_BIN_DIR", ".") + "/Orlimo.bin").c_str(), 1), 1);
        bricolar::test::ResetWizardDictionary();
        const std::string fixture = plantest::Env("TERMOVA_SOURCE_DIR", "..") + "/app/geometry/tests/data/openings.zqt";
        ASSERT_EQ(ZIV_ReadProjectText(fixture.c_str()), 1) << ZIV_GetLastError();
        ASSERT_EQ(bricolar::EnsureWizardDictionary(nullptr), 1);
        previous_ = platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& r) {
            boxes_.push_back(r.text);
            return platform::IDOK;
        });
    }
    void TearDown() override {
        platform::SetMessageBoxHandler(previous_);
        ZIV_CloseOrlimo();
        bricolar::test::ResetWizardDictionary();
    }
    static std::string RefAt(long array, int e) {
        std::string s;
        ZIV_SetDataString(array + e, s, 1, 0, -1, -1);
        return s;
    }
    std::vector<std::string> ChildNames(const std::string& facet) {
        const auto& W = bricolar::Wiz();
        const int f = ZIV_GetObjectIndex(W.FacetWiz.type, facet.c_str());
        std::vector<std::string> names;
        for (int kind : {W.WinWiz.type, W.DoorWiz.type})
            for (int i = 1; i <= ZIV_GetNumChildren(W.FacetWiz.type, f, 0, kind); ++i) {
                int error = 0;
                names.emplace_back(ZIV_GetObject(kind, &error, ZIV_GetChildObjectIndex(W.FacetWiz.type, f, kind, i)));
            }
        return names;
    }
    platform::MessageBoxHandler previous_;
    std::vector<std::string> boxes_;
};

TEST_F(WizFacets, BuildFacetsGivesEachLevelThePerimeterFacetsWithTheirOpenings) {
    CZqFacetLevels levels;
    EXPECT_TRUE(levels.BuildFacets());
    EXPECT_TRUE(boxes_.empty()) << boxes_.front();
    // The four perimeter zones in edge order (south, east, north, west),
    // each with its one exterior edge of the 100 x 60 outline; the core
    // has none. By hand from the outline's corners.
    struct End {
        float x0, y0, x1, y1;
    };
    const End ends[4] = {{0, 0, 100, 0}, {100, 0, 100, 60}, {100, 60, 0, 60}, {0, 60, 0, 0}};
    for (int level = 0; level < 3; ++level) {
        ASSERT_EQ(levels.NumFacets(level), 4) << level;
        for (int z = 0; z < 4; ++z) {
            const stExteriorFacet& f = *levels.Facet(level, z);
            EXPECT_EQ(f.parentZoneIndex, z);
            EXPECT_FLOAT_EQ(f.startX, ends[z].x0);
            EXPECT_FLOAT_EQ(f.startY, ends[z].y0);
            EXPECT_FLOAT_EQ(f.endX, ends[z].x1);
            EXPECT_FLOAT_EQ(f.endY, ends[z].y1);
            // The facet's height is the floor-to-ceiling height of 9 ft.
            EXPECT_FLOAT_EQ(f.height, 9.0f);
            EXPECT_EQ(f.ownHeight, 0);
            int doors = 0, windows = 0;
            for (const auto& o : f.openings) {
                EXPECT_GT(o->width, 0);
                EXPECT_GT(o->height, 0);
                if (o->door) ++doors;
                else ++windows;
            }
            // Doors on the ground only; the upper levels' windows of the
            // placement (5 ft high on 3 ft sills).
            if (level > 0) EXPECT_EQ(doors, 0) << level << "," << z;
            if (level > 0) {
                EXPECT_GT(windows, 0);
                for (const auto& o : f.openings) {
                    EXPECT_FLOAT_EQ(o->height, 5.0f);
                    EXPECT_FLOAT_EQ(o->sill, 3.0f);
                }
            }
        }
    }
    // The fixture's customised south facet of the ground: its two openings
    // read back (no doors of its own, then Window1 and GlassDoor2).
    const stExteriorFacet& south = *levels.Facet(0, 0);
    EXPECT_EQ(south.customised, 1);
    ASSERT_EQ(south.openings.size(), 2u);
    EXPECT_FLOAT_EQ(south.openings[0]->position, 10);
    EXPECT_FLOAT_EQ(south.openings[0]->sill, 3);
    EXPECT_FLOAT_EQ(south.openings[0]->frameWidth, 1.5f);
    EXPECT_EQ(south.openings[0]->door, 0);
    EXPECT_EQ(south.openings[0]->normalColor, QColor(255, 0, 0));
    EXPECT_EQ(south.openings[1]->door, 1);
    EXPECT_EQ(south.openings[1]->opaque, 0);
    EXPECT_EQ(south.openings[1]->normalColor, QColor(205, 150, 205));
    // The ground's doors: door kind 1 on the first two directions (north
    // and south), the glass kind on the third (east); the south facet's
    // own openings replace its door, so one opaque door (north) and one
    // glass door (east) remain; every door sits on the floor.
    int opaque = 0, glass = 0;
    for (int z = 1; z < 4; ++z)
        for (const auto& o : levels.Facet(0, z)->openings)
            if (o->door) {
                EXPECT_FLOAT_EQ(o->sill, 0);
                if (o->opaque) ++opaque;
                else ++glass;
            }
    EXPECT_EQ(opaque, 1);
    EXPECT_EQ(glass, 1);
}

TEST_F(WizFacets, WriteThenReadGivesTheSameCustomisedFacets) {
    CZqFacetLevels levels;
    ASSERT_TRUE(levels.BuildFacets());
    // An opaque door added to the south facet; the north facet customised
    // with one window; the middle level's east facet with none.
    auto door = std::make_unique<stExteriorDoorWindow>();
    door->position = 60;
    door->width = 3;
    door->height = 7;
    door->door = door->opaque = 1;
    door->doorTypeIndex = 0;
    door->SetKindColors();
    levels.Facet(0, 0)->openings.push_back(std::move(door));
    stExteriorFacet* north = levels.Facet(0, 2);
    north->customised = 1;
    north->openings.resize(1);
    levels.Facet(1, 1)->customised = 1;
    levels.Facet(1, 1)->openings.clear();
    std::string failed = "none";
    ASSERT_TRUE(levels.WriteCustomFacets(&failed));
    EXPECT_EQ(failed, "none");
    const auto& S = bricolar::Wiz().ShellWiz;
    EXPECT_EQ(RefAt(S.GroundExtFacets, 0), "Facet-0-0");
    EXPECT_EQ(RefAt(S.GroundExtFacets, 1), "Facet-0-2");
    EXPECT_EQ(RefAt(S.GroundExtFacets, 2), "");
    EXPECT_EQ(RefAt(S.MidAboveExtFacets, 0), "Facet-1-1");
    // A window, a glass door and an opaque door: Window1, GlassDoor2, Door1.
    EXPECT_EQ(ChildNames("Facet-0-0"), (std::vector<std::string>{"Window1", "GlassDoor2", "Door1"}));
    // The first writing replaced the fixture's objects: one FacetWiz per
    // customised facet, no opening left without its facet.
    const auto& W = bricolar::Wiz();
    EXPECT_EQ(ZIV_GetNumObjects(W.FacetWiz.type), 3);
    EXPECT_EQ(ZIV_GetNumObjects(W.WinWiz.type) + ZIV_GetNumObjects(W.DoorWiz.type), 4);

    CZqFacetLevels again;
    ASSERT_TRUE(again.BuildFacets());
    for (int level = 0; level < 3; ++level)
        for (int j = 0; j < levels.NumFacets(level); ++j) {
            const stExteriorFacet& a = *levels.Facet(level, j);
            const stExteriorFacet& b = *again.Facet(level, j);
            EXPECT_EQ(a.customised, b.customised) << level << "," << j;
            if (!a.customised) continue;
            ASSERT_EQ(a.openings.size(), b.openings.size()) << level << "," << j;
            // Doors are read before windows: compare as sets by position.
            for (const auto& o : a.openings) {
                bool found = false;
                for (const auto& p : b.openings)
                    found = found || (p->position == o->position && p->sill == o->sill && p->width == o->width &&
                                      p->height == o->height && p->door == o->door && p->opaque == o->opaque &&
                                      p->frameWidth == o->frameWidth);
                EXPECT_TRUE(found) << level << "," << j << " at " << o->position;
            }
        }
    // Written a second time: still three facets, the same references.
    ASSERT_TRUE(again.WriteCustomFacets());
    EXPECT_EQ(ZIV_GetNumObjects(W.FacetWiz.type), 3);
    EXPECT_EQ(RefAt(S.GroundExtFacets, 1), "Facet-0-2");
}

TEST_F(WizFacets, UnmatchedAndUnreadableFacetWizObjects) {
    const auto& W = bricolar::Wiz();
    const auto& S = W.ShellWiz;
    // A FacetWiz for zone 4 (the core, no exterior edge) and one without
    // its numbers.
    ZIV_SetActiveObjectIndex(S.type, 0);
    ASSERT_NE(ZIV_CreateObject(W.FacetWiz.type, "Core facet"), nullptr);
    int four = 4, zero = 0;
    ZIV_SetBDData(W.FacetWiz.ParentZoneIdx, orlimo::kInteger, &four);
    ZIV_SetBDData(W.FacetWiz.SegmentNumber, orlimo::kInteger, &zero);
    ZIV_SetActiveObjectIndex(S.type, 0);
    ASSERT_NE(ZIV_CreateObject(W.FacetWiz.type, "No numbers"), nullptr);
    ASSERT_EQ(ZIV_SetBDData(S.GroundExtFacets + 1, 4, "Core facet"), 0);
    ASSERT_EQ(ZIV_SetBDData(S.GroundExtFacets + 2, 4, "No numbers"), 0);
    CZqFacetLevels levels;
    EXPECT_TRUE(levels.BuildFacets());
    ASSERT_EQ(levels.NumFacets(0), 5);
    const stExteriorFacet& core = *levels.Facet(0, 4);
    EXPECT_EQ(core.parentZoneIndex, 4);
    EXPECT_EQ(core.customised, 1);
    EXPECT_EQ(core.startX, 0);
    EXPECT_EQ(core.endX, 0);
    EXPECT_TRUE(core.openings.empty());
    EXPECT_EQ(levels.NumFacets(1), 4);
}

}  // namespace
}  // namespace view2d
