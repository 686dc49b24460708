// Facets, doors and windows of the SD box's shell: directions by footprint
// code, door shares and positions, window counts and layouts, ground-floor
// windows, with every expected number worked by hand from the rules.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "bricolar/facets.h"
#include "bricolar/wizard_dictionary.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "test_support.h"
#include "wizard_fixture.h"

using namespace bricolar;

namespace {

class Facets : public btest::WizardProjectTest {
protected:
    void SetUp() override {
        btest::WizardProjectTest::SetUp();
        const auto& S = Wiz().ShellWiz;
        // Every door and window property read, zero unless a test sets it
        // (door kinds and window types are elements 1-3).
        for (int k = 0; k < 3; ++k) {
            for (long id : {S.DoorType, S.NumExtDoors1, S.NumExtDoors2, S.NumExtDoors3, S.NumExtDoors4, S.NumExtDoors5,
                            S.DoorSpacerType, S.GTCCategory, S.WinAssignSpcType, S.FinsPresent, S.WinSpacerType})
                SetI(id + k + 1, 0);
            for (long id : {S.DoorHeight, S.DoorWidth, S.VetraDoorFrameWidth, S.DoorFrameConduct, S.WindowHeight,
                            S.WinSillHeight, S.VetraWinFrameWidth, S.TypWindowWidth, S.MinWindowWidth,
                            S.PercentGlass1, S.PercentGlass2, S.PercentGlass3, S.PercentGlass4, S.PercentGlass5,
                            S.WinFrameConduct})
                SetF(id + k + 1, 0);
        }
        for (int d = 0; d < 5; ++d) SetF(S.WindowFinDepth + d, 0);
        SetF(S.WindowFinDist, 0);
        SetI(S.SideBySide12, 0);
        SetI(S.SideBySide13, 0);
        SetI(S.SideBySide23, 0);
        SetI(S.WinWdPrecedence, 0);
        SetF(S.FlrToCeiling, 10);
        SetI(S.FlrsAboveGrade, 3);
    }
    // A facet of direction 0 and the given width, 10 ft high.
    static CZqWizFacet* Facet(CZqWizFacetList& list, float width, int direction = 0) {
        CZqWizFacet* f = list.AddFacet(static_cast<int>(list.m_facets.size()), 0, direction, width, 10, 0, 0, width, 0, 0);
        list.m_directions[direction].AddFacet(f);
        return f;
    }
    void Door(int slot, int type, float width, int countDir0, float height = 7) {
        const auto& S = Wiz().ShellWiz;
        SetI(S.DoorType + slot + 1, type);
        SetF(S.DoorWidth + slot + 1, width);
        SetF(S.DoorHeight + slot + 1, height);
        SetI(S.NumExtDoors1 + slot + 1, countDir0);
    }
    void Window(int k, float percent, float height, float sill, float typical, float minimum = 0) {
        const auto& S = Wiz().ShellWiz;
        SetI(S.GTCCategory + k + 1, 99);
        SetF(S.PercentGlass1 + k + 1, percent);
        SetF(S.WindowHeight + k + 1, height);
        SetF(S.WinSillHeight + k + 1, sill);
        SetF(S.TypWindowWidth + k + 1, typical);
        SetF(S.MinWindowWidth + k + 1, minimum);
    }
};

TEST_F(Facets, TheRectangleGivesOneFacetPerExteriorSegmentWithItsDirection) {
    const auto& S = Wiz().ShellWiz;
    CZoningResult zoning;
    ASSERT_EQ(ZIV_PerformZoning(&zoning, S.X, S.Y, S.Footprint, S.PerimDepth, S.MinSpaceArea, S.ZoningPattern, 1,
                                S.NumFloorVertices, S.FloorVertX, S.FloorVertY, 0, 1),
              1);
    CZqWizFacetList list;
    Dmil_CreateFacets(&zoning, &list);
    // Four perimeter zones of the 100 x 60 ft box, each with one outline
    // edge: bottom (azimuth 0) direction 1, right (pi/2) 2, top (pi) 0, left (3 pi/2) 3.
    ASSERT_EQ(list.m_facets.size(), 4u);
    const int expected[4] = {1, 2, 0, 3};
    const float widths[4] = {100, 60, 100, 60};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list.m_facets[i]->m_direction, expected[i]) << i;
        EXPECT_FLOAT_EQ(list.m_facets[i]->m_width, widths[i]);
        EXPECT_FLOAT_EQ(list.m_facets[i]->m_height, 10);
    }
    EXPECT_EQ(list.m_directions[1].m_facets.size(), 1u);
    EXPECT_FLOAT_EQ(list.m_directions[2].m_totalRemaining, 60);
}

TEST_F(Facets, DirectionsByFootprintCodeAndInvalidCodes) {
    const auto& S = Wiz().ShellWiz;
    // One zone polygon besides the outline, one exterior segment at azimuth 2.0 (between pi/2 and pi).
    CZoningResult zoning;
    zoning.polygons.resize(2);
    orlimo::ZoneSegment s;
    s.exterior = true;
    s.length = 10;
    s.azimuth = 2.0;
    zoning.polygons[1].segments = {s};
    zoning.polygons[0].segments = {s};
    struct Row {
        int footprint;
        int direction;
    };
    for (const Row& r : {Row{7, 4}, Row{1, -1}, Row{2, 2}, Row{0, 1}}) {
        SetI(S.Footprint, r.footprint);
        CZqWizFacetList list;
        Dmil_CreateFacets(&zoning, &list);
        ASSERT_EQ(list.m_facets.size(), 1u);
        EXPECT_EQ(list.m_facets[0]->m_direction, r.direction) << r.footprint;
    }
    // Code 999: the direction of the outline edge of the same azimuth.
    SetI(S.Footprint, 999);
    SetI(S.EWallDirIndex, 3);
    CZqWizFacetList custom;
    Dmil_CreateFacets(&zoning, &custom);
    ASSERT_EQ(custom.m_facets.size(), 1u);
    EXPECT_EQ(custom.m_facets[0]->m_direction, 3);
    for (int bad : {-1, 10, 998}) {
        SetI(S.Footprint, bad);
        platform::ScopedMessageBoxCapture capture;
        CZqWizFacetList list;
        Dmil_CreateFacets(&zoning, &list);
        EXPECT_TRUE(list.m_facets.empty());
        ASSERT_EQ(capture.requests().size(), 1u);
        EXPECT_EQ(capture.requests()[0].text, "Error in CreateFacets():  Invalid Footprint.");
    }
}

TEST_F(Facets, DoorSharesAndPositions) {
    struct Row {
        const char* what;
        std::vector<float> facets;  // in creation order
        int doors;
        float width;
        std::vector<int> shares;  // per facet in creation order
    };
    const Row rows[] = {
        // 5 x 10/60 + 0.49 = 1.32 -> 1; 5 x 20/60 + 0.49 = 2.16 -> 2; the rest 2.
        {"five doors on 10, 20 and 30 ft", {10, 20, 30}, 5, 3, {1, 2, 2}},
        // 3 x 10/50 + 0.49 = 1.09 -> 1 each, capped once three are placed; the
        // list puts the facet added later first among equals.
        {"three doors on five 10-ft facets", {10, 10, 10, 10, 10}, 3, 3, {0, 0, 1, 1, 1}},
        {"three doors on one 6-ft facet", {6}, 3, 3, {3}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Door(0, 1, r.width, r.doors);
        CZqWizFacetList list;
        for (float w : r.facets) Facet(list, w);
        ASSERT_EQ(Dmil_CalculateDoorPlacement(&list, 1), 1);
        int total = 0;
        for (size_t i = 0; i < r.facets.size(); ++i) {
            EXPECT_EQ(static_cast<int>(list.m_facets[i]->m_doors.size()), r.shares[i]) << i;
            total += static_cast<int>(list.m_facets[i]->m_doors.size());
        }
        EXPECT_EQ(total, r.doors);
    }
    // Three 3-ft doors on 6 ft: remaining -3, factor 0.5: 1.5 ft each from 0.
    Door(0, 1, 3, 3);
    CZqWizFacetList list;
    CZqWizFacet* f = Facet(list, 6);
    ASSERT_EQ(Dmil_CalculateDoorPlacement(&list, 1), 1);
    ASSERT_EQ(f->m_doors.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(f->m_doors[i]->m_width, 1.5f);
        EXPECT_FLOAT_EQ(f->m_doors[i]->m_x, 1.5f * i);
    }
    EXPECT_FLOAT_EQ(f->m_doorsStart, 0);
    EXPECT_FLOAT_EQ(f->m_doorsEnd, 4.5f);
}

TEST_F(Facets, TheWiderDoorKindGoesFirstAndGlassDoorsCount) {
    Door(0, 1, 3, 1);
    Door(1, 4, 6, 1, 8);  // a glass door, 6 ft
    CZqWizFacetList list;
    CZqWizFacet* f = Facet(list, 40);
    ASSERT_EQ(Dmil_CalculateDoorPlacement(&list, 1), 1);
    ASSERT_EQ(f->m_doors.size(), 2u);
    EXPECT_EQ(f->m_doors[0]->m_slot, 1);
    EXPECT_EQ(f->m_doors[1]->m_slot, 0);
    // 40 - 9 = 31 left, doors from 15.5 to 24.5; glass area 6 x 8.
    EXPECT_FLOAT_EQ(f->m_doorsStart, 15.5f);
    EXPECT_FLOAT_EQ(f->m_doorsEnd, 24.5f);
    EXPECT_FLOAT_EQ(f->m_highestDoor, 8);
    EXPECT_FLOAT_EQ(f->m_glassDoorArea, 48);
}

TEST_F(Facets, AFailedDoorReadPlacesNothingAndNoWindowsFollow) {
    Door(0, 1, 3, 1);
    Window(0, 25, 5, 3, 8);
    CZqWizFacetList list;
    Facet(list, 40);
    // A property the database does not know cannot be read.
    int& id = Wiz().ShellWiz.DoorSpacerType;
    const int keep = id;
    id = 0;
    EXPECT_EQ(Dmil_CalculateDoorPlacement(&list, 0), 0);
    id = keep;
    EXPECT_TRUE(list.m_facets[0]->m_doors.empty());
    // Geometry only does not read the spacer type.
    id = 0;
    EXPECT_EQ(Dmil_CalculateDoorPlacement(&list, 1), 1);
    id = keep;
    EXPECT_EQ(list.m_facets[0]->m_doors.size(), 1u);
}

TEST_F(Facets, WindowCountsByPrecedence) {
    // X = 25 % x 10 x 40 x 0.01 / 5 = 20 ft; typical 8 ft: X / t = 2.5.
    struct Row {
        int precedence;
        float minimum;
        std::vector<float> widths;
    };
    for (const Row& r : {Row{1, 0, {8, 8}}, Row{0, 3, {8, 8, 4}}, Row{0, 5, {8, 8}}}) {
        SCOPED_TRACE(r.precedence * 10 + r.minimum);
        SetI(Wiz().ShellWiz.WinWdPrecedence, r.precedence);
        Window(0, 25, 5, 3, 8, r.minimum);
        CZqWizFacetList list;
        CZqWizFacet* f = Facet(list, 40);
        ASSERT_EQ(Dmil_CalculateWindowPlacement(&list, 1), 1);
        ASSERT_EQ(f->m_windows.size(), r.widths.size());
        for (size_t i = 0; i < r.widths.size(); ++i) EXPECT_FLOAT_EQ(f->m_windows[i]->m_width, r.widths[i]);
        // Evenly spread: gap = (40 - total) / count, the first at gap / 2.
        float total = 0;
        for (float w : r.widths) total += w;
        const float gap = (40 - total) / static_cast<float>(r.widths.size());
        EXPECT_NEAR(f->m_windows[0]->m_x, gap / 2, 1e-4);
        EXPECT_NEAR(f->m_windows[1]->m_x, gap / 2 + r.widths[0] + gap, 1e-4);
        EXPECT_FLOAT_EQ(f->m_targetGlassArea, 100);  // 25 % of 40 x 10
    }
}

TEST_F(Facets, FinsWidenAndSideBySideColumnsShareTheFacet) {
    const auto& S = Wiz().ShellWiz;
    // Two types side by side, 10 % each: X = 10 x 10 x 40 x 0.01 / 4 = 10 ft,
    // one 10-ft window each (no typical width); fins 0.5 ft on type 1.
    Window(0, 10, 4, 3, 0);
    Window(1, 10, 4, 3, 0);
    SetI(S.SideBySide12, 1);
    SetF(S.WindowFinDist, 0.5f);
    SetF(S.WindowFinDepth + 0, 1);
    SetI(S.FinsPresent + 1, 1);
    CZqWizFacetList list;
    CZqWizFacet* f = Facet(list, 40);
    ASSERT_EQ(Dmil_CalculateWindowPlacement(&list, 1), 1);
    ASSERT_EQ(f->m_windows.size(), 2u);
    // Column widths 11 and 10 share the 19 ft left in proportion:
    // column 0 spans 0 .. 11 + 19 x 11/21, its window at (extent - 11) / 2 + 0.5.
    const double extent0 = 11 + 19.0 * 11 / 21;
    EXPECT_NEAR(f->m_windows[0]->m_x, (extent0 - 11) / 2 + 0.5, 1e-4);
    EXPECT_FLOAT_EQ(f->m_windows[0]->m_finClearance, 0.5f);
    const double extent1 = 10 + 19.0 * 10 / 21;
    EXPECT_NEAR(f->m_windows[1]->m_x, extent0 + (extent1 - 10) / 2, 1e-4);
}

// The side-by-side table: one 4-ft window per type (5 % of a 40 x 10 ft
// facet, 5 ft high, no typical width). Alone a window is centred on the
// facet (x 18); in three columns of 40/3 ft each it is centred in its
// column; in two columns (20 ft each) at 8 or 28; stacked types share one.
TEST_F(Facets, SideBySideFlagsArrangeTheTypesInColumns) {
    const auto& S = Wiz().ShellWiz;
    const double e3 = 40.0 / 3, c3[3] = {(e3 - 4) / 2, e3 + (e3 - 4) / 2, 2 * e3 + (e3 - 4) / 2};
    struct Row {
        bool present[3];
        int s12, s13, s23;
        double x[3];
    };
    const Row rows[] = {
        {{true, true, true}, 1, 1, 1, {c3[0], c3[1], c3[2]}},
        {{true, true, true}, 1, 1, 0, {8, 28, 28}},
        {{true, true, true}, 1, 0, 1, {8, 28, 8}},
        {{true, true, true}, 0, 1, 1, {8, 8, 28}},
        {{true, true, true}, 1, 0, 0, {8, 28, 18}},
        {{true, true, true}, 0, 1, 0, {8, 18, 28}},
        {{true, true, true}, 0, 0, 1, {18, 8, 28}},
        {{true, true, true}, 0, 0, 0, {18, 18, 18}},
        {{true, true, false}, 1, 0, 0, {8, 28, 0}},
        {{true, true, false}, 0, 1, 1, {18, 18, 0}},
        {{true, false, true}, 0, 1, 0, {8, 0, 28}},
        {{false, true, true}, 0, 0, 1, {0, 8, 28}},
        {{false, true, true}, 1, 1, 0, {0, 18, 18}},
        {{false, false, true}, 1, 1, 1, {0, 0, 18}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.present[0] << r.present[1] << r.present[2] << " " << r.s12 << r.s13
                                          << r.s23);
        for (int k = 0; k < 3; ++k) {
            Window(k, r.present[k] ? 5 : 0, 5, 3 + k, 0);
        }
        SetI(S.SideBySide12, r.s12);
        SetI(S.SideBySide13, r.s13);
        SetI(S.SideBySide23, r.s23);
        CZqWizFacetList list;
        CZqWizFacet* f = Facet(list, 40);
        ASSERT_EQ(Dmil_CalculateWindowPlacement(&list, 1), 1);
        for (const auto& w : f->m_windows) {
            ASSERT_TRUE(r.present[w->m_type]);
            EXPECT_FLOAT_EQ(w->m_width, 4);
            EXPECT_NEAR(w->m_x, r.x[w->m_type], 1e-4) << "type " << w->m_type;
        }
        EXPECT_EQ(f->m_windows.size(), static_cast<size_t>(r.present[0] + r.present[1] + r.present[2]));
    }
}

// Two columns of 144 half-foot windows each (90 % of a 40 x 10 ft facet)
// lose one window a round: 20 rounds cannot bring 144 ft down to 40, so the
// facet gets no windows and the log names it; the facet of direction 1
// (5 %) keeps its one.
TEST_F(Facets, AFacetThatCannotBeFittedIsLoggedAndLeftWithout) {
    const auto& S = Wiz().ShellWiz;
    const std::string log = btest::FreshDir("facet-log") + "/project.log";
    PlacementLogPath() = log;
    for (int k = 0; k < 2; ++k) Window(k, 90, 5, 3, 0.5f);
    SetF(S.PercentGlass2 + 1, 5);
    SetF(S.TypWindowWidth + 1, 0);
    SetF(S.PercentGlass2 + 2, 0);
    SetI(S.SideBySide12, 1);
    CZqWizFacetList list;
    CZqWizFacet* north = Facet(list, 40, 0);
    CZqWizFacet* east = Facet(list, 40, 1);
    EXPECT_EQ(Dmil_CalculateWindowPlacement(&list, 1), 0);
    PlacementLogPath().clear();
    EXPECT_TRUE(north->m_windows.empty());
    ASSERT_EQ(east->m_windows.size(), 1u);
    EXPECT_FLOAT_EQ(east->m_windows[0]->m_width, 4);  // 5 % x 10 x 40 x 0.01 / 5
    EXPECT_NE(btest::ReadFile(log).find(
                  "Error positioning windows for shell 'Shell 1', direction #0, facet #0, (0, 0) -> (40, 0)"),
              std::string::npos)
        << btest::ReadFile(log);
}

TEST_F(Facets, ASingleFloorSplitsWindowsAtTheDoorsAndCopiesThemToTheGroundFloor) {
    const auto& S = Wiz().ShellWiz;
    SetI(S.FlrsAboveGrade, 1);
    Door(0, 1, 4, 1);
    // 40-ft facet, door 18 .. 22; a type of 4 x 4-ft windows (X = 16) below the door head.
    Window(0, 16, 4, 2, 4);
    CZqWizFacetList list;
    CZqWizFacet* f = Facet(list, 40);
    ASSERT_EQ(Dmil_CalculateDoorPlacement(&list, 1), 1);
    ASSERT_EQ(Dmil_CalculateWindowPlacement(&list, 1), 1);
    ASSERT_EQ(f->m_windows.size(), 4u);
    for (const auto& w : f->m_windows) {
        EXPECT_TRUE(w->m_x + w->m_width <= 17 + 1e-4 || w->m_x >= 23 - 1e-4) << w->m_x;
    }
    ASSERT_EQ(f->m_groundWindows.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(f->m_groundWindows[i]->m_x, f->m_windows[i]->m_x);
}

TEST_F(Facets, GroundFloorPassesCutRaiseOrSplitWindowsAtTheDoors) {
    const float minimum[3] = {2, 2, 2};
    // Doors 8 .. 12 ft, 7 ft high, on a 20-ft facet; target large.
    const auto facet = [](CZqWizFacetList& list) {
        CZqWizFacet* f = list.AddFacet(0, 0, 0, 20, 10, 0, 0, 20, 0, 0);
        f->AddDoors(0, 1, 7, 4, 0, 8, 1, 0, 0);
        f->m_doorsStart = 8;
        f->m_doorsEnd = 12;
        f->m_highestDoor = 7;
        f->m_targetGlassArea = 1000;
        return f;
    };
    {  // Pass 1: only the left part (1 .. 8) is wide enough: cut back to it.
        CZqWizFacetList list;
        CZqWizFacet* f = facet(list);
        f->AddWindows(0, 2, 4, 0, 12, 1, 0, 0, 0, 0);  // 1 .. 13: right part 12 .. 13 is 1 ft
        f->GenerateGroundFloorWindows(minimum);
        ASSERT_EQ(f->m_groundWindows.size(), 1u);
        EXPECT_FLOAT_EQ(f->m_groundWindows[0]->m_x, 1);
        EXPECT_FLOAT_EQ(f->m_groundWindows[0]->m_width, 7);
    }
    {  // Pass 2: a window whose middle (6 + 2) is above the door head is raised to 7 ft.
        CZqWizFacetList list;
        CZqWizFacet* f = facet(list);
        f->AddWindows(0, 6, 4, 0, 4, 9, 0, 0, 0, 0);
        f->GenerateGroundFloorWindows(minimum);
        ASSERT_EQ(f->m_groundWindows.size(), 1u);
        EXPECT_FLOAT_EQ(f->m_groundWindows[0]->m_y, 7);
        EXPECT_FLOAT_EQ(f->m_groundWindows[0]->m_height, 3);
    }
    {  // Pass 3: both parts wide enough: two windows.
        CZqWizFacetList list;
        CZqWizFacet* f = facet(list);
        f->AddWindows(0, 2, 4, 0, 18, 1, 0, 0, 0, 0);  // 1 .. 19
        f->GenerateGroundFloorWindows(minimum);
        ASSERT_EQ(f->m_groundWindows.size(), 2u);
        EXPECT_FLOAT_EQ(f->m_groundWindows[0]->m_width, 7);
        EXPECT_FLOAT_EQ(f->m_groundWindows[1]->m_x, 12);
        EXPECT_FLOAT_EQ(f->m_groundWindows[1]->m_width, 7);
    }
    {  // Glass doors reaching the target: no ground-floor glass.
        CZqWizFacetList list;
        CZqWizFacet* f = facet(list);
        f->AddWindows(0, 2, 4, 0, 4, 1, 0, 0, 0, 0);
        f->m_glassDoorArea = 1000;
        f->GenerateGroundFloorWindows(minimum);
        EXPECT_TRUE(f->m_groundWindows.empty());
    }
}

// Random facets, doors, percentages, widths and fins: no window overlaps
// another or leaves the facet, ground-floor windows keep clear of the doors,
// and where the target fits the glass is within one typical window of it.
TEST_F(Facets, RandomPlacementsKeepWindowsApartAndOnTheFacet) {
    const auto& S = Wiz().ShellWiz;
    std::mt19937 random(2026);
    std::uniform_real_distribution<float> unit(0, 1);
    for (int trial = 0; trial < 200; ++trial) {
        SCOPED_TRACE(trial);
        const float width = 8 + 72 * unit(random);
        const float percent = 90 * unit(random);
        const float typical = 2 + 6 * unit(random);
        const float minimum = typical * unit(random);
        const bool fins = unit(random) < 0.5f;
        const int doors = static_cast<int>(3 * unit(random));
        SetI(S.WinWdPrecedence, unit(random) < 0.5f ? 0 : 1);
        SetI(S.FlrsAboveGrade, 3);
        Door(0, 1, 3, doors);
        Window(0, percent, 5, 3, typical, minimum);
        SetF(S.WindowFinDist, fins ? 0.25f : 0);
        SetF(S.WindowFinDepth, fins ? 1 : 0);
        SetI(S.FinsPresent + 1, fins ? 1 : 0);
        CZqWizFacetList list;
        CZqWizFacet* f = Facet(list, width);
        ASSERT_EQ(Dmil_CalculateDoorPlacement(&list, 1), 1);
        Dmil_CalculateWindowPlacement(&list, 1);
        float glass = 0;
        for (size_t i = 0; i < f->m_windows.size(); ++i) {
            const CZqWizWindow& w = *f->m_windows[i];
            EXPECT_GE(w.m_x - w.m_finClearance, -1e-3);
            EXPECT_LE(w.m_x + w.m_width + w.m_finClearance, width + 1e-3);
            if (i > 0) {
                const CZqWizWindow& p = *f->m_windows[i - 1];
                EXPECT_GE(w.m_x - w.m_finClearance, p.m_x + p.m_width + p.m_finClearance - 1e-3);
            }
            glass += w.m_width * w.m_height;
        }
        for (const auto& w : f->m_groundWindows)
            if (!f->m_doors.empty() && w->m_y < f->m_highestDoor)
                EXPECT_TRUE(w->m_x + w->m_width <= f->m_doorsStart + 1e-3 || w->m_x >= f->m_doorsEnd - 1e-3);
        const float target = percent * 10 * width * 0.01f;
        const float needed = target / 5 + (fins ? 0.5f * (target / 5 / typical + 1) : 0);
        if (needed < width - typical) EXPECT_NEAR(glass, target, typical * 5 + 1e-2);
    }
}

}  // namespace
