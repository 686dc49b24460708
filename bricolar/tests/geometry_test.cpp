// Wizard geometry: floor groups and their bands and names, shared walls, the
// zoning of footprints (checked by tests/check_zoning.py on the stored
// result), skylights, roof zones worked by hand, the polygon section, the
// ConsWiz constructions, and the box converted through steps 11, 13 and 14.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "bricolar/bricolar.h"
#include "cindrel/reader.h"
#include "vaultry/vaultry.h"
#include <cstring>
#include "bricolar/conversion.h"
#include "bricolar/shells.h"
#include "bricolar/wizard_dictionary.h"
#include "orlimo/orlimo.h"
#include "orlimo/zoning.h"
#include "test_support.h"
#include "wizard_fixture.h"

namespace {

using namespace bricolar;

// The meter the meter section will write, put after the baseline line (the
// rates name it); false when the text has no baseline line.

// --- floor groups ----------------------------------------------------------------------

struct GroupExpect {
    // The five fields of an expectation are compared one by one with the group at the same
    // position in the list, so the table also fixes the order of the groups from the lowest floor
    // up.
    const char* code;
    const char* name;
    // Floors are numbered without a zero: 1 is the ground floor and -1 the one just under grade. A
    // group of two floors whose first is -2 therefore ends at -1.
    int count, first;
    // Height of the group's lowest floor above grade. Above grade it is (first - 1) x 13, so floor
    // 5 lies at 52; below grade it is first x 13, so floor -3 lies at -39.
    double elevation;
};

// Builds the list from a count of floors above grade and one below, optionally splits it into
// single floors, names it and compares the result with the table. The wording of the names depends
// on whether there are floors below grade: the top group is "Top Flr" for 5/0 but "Top Abv-Grade
// Flr" for 5/1.
TEST(FloorGroups, CodesNamesCountsFirstFloorsAndElevations) {
    struct Case {
        int a, b;
        bool singles;  // multipliers off
        std::vector<GroupExpect> groups;
    };
    const double h = 13;
    const std::vector<Case> cases = {
        {1, 0, false, {{"G", "Ground Flr", 1, 1, 0}}},
        {2, 0, false, {{"G", "Ground Flr", 1, 1, 0}, {"T", "Top Flr", 1, 2, 13}}},
        {5, 0, false, {{"G", "Ground Flr", 1, 1, 0}, {"M", "Mid Flrs", 3, 2, 13}, {"T", "Top Flr", 1, 5, 52}}},
        {0, 1, false, {{"B", "Below-Grade Flr", 1, -1, -13}}},
        {0, 3, false, {{"BB", "Bottom Below-Grade Flr", 1, -3, -39}, {"UB", "Upper Below-Grade Flrs", 2, -2, -26}}},
        {0, 3, true,
         {{"BB", "Bottom Below-Grade Flr", 1, -3, -39},
          {"B", "2 Below-Grade Flr", 1, -2, -26},
          {"Bb", "1 Below-Grade Flr", 1, -1, -13}}},
        {5, 1, false,
         {{"B", "Below-Grade Flr", 1, -1, -13},
          {"G", "Ground Flr", 1, 1, 0},
          {"M", "Above-Grade Flrs", 3, 2, 13},
          {"T", "Top Abv-Grade Flr", 1, 5, 52}}},
        {5, 1, true,
         {{"B", "Below-Grade Flr", 1, -1, -13},
          {"G", "Ground Flr", 1, 1, 0},
          {"M", "Above-Grade Flr 2", 1, 2, 13},
          {"Mb", "Above-Grade Flr 3", 1, 3, 26},
          {"Mc", "Above-Grade Flr 4", 1, 4, 39},
          {"T", "Top Abv-Grade Flr", 1, 5, 52}}},
        {5, 0, true,
         {{"G", "Ground Flr", 1, 1, 0},
          {"M", "Floor 2", 1, 2, 13},
          {"Mb", "Floor 3", 1, 3, 26},
          {"Mc", "Floor 4", 1, 4, 39},
          {"T", "Top Flr", 1, 5, 52}}},
    };
    for (const Case& c : cases) {
        CWizFloorGroupList list;
        list.Start(c.a, c.b, h, 4);
        // The split has to come before the naming, because codes and names follow the final
        // groups. For 5/1 the three middle floors are one group "M", "Above-Grade Flrs", while
        // after the split they are "M", "Mb" and "Mc" with a floor number in each name.
        if (c.singles) list.SplitIntoSingleFloors(h);
        list.Name(c.b > 0);
        ASSERT_EQ(list.Count(), static_cast<int>(c.groups.size())) << c.a << "/" << c.b;
        for (size_t i = 0; i < c.groups.size(); ++i) {
            const CWizFloorGroup& g = list.groups[i];
            SCOPED_TRACE(std::to_string(c.a) + "/" + std::to_string(c.b) + " group " + std::to_string(i));
            EXPECT_EQ(g.code, c.groups[i].code);
            EXPECT_EQ(g.name, c.groups[i].name);
            EXPECT_EQ(g.count, c.groups[i].count);
            EXPECT_EQ(g.first, c.groups[i].first);
            // The last floor is not in the table but follows from first and count. This holds
            // below grade too, since no group in the table reaches across grade, where the missing
            // floor 0 would put the sum off by one.
            EXPECT_EQ(g.last, c.groups[i].first + c.groups[i].count - 1);
            EXPECT_DOUBLE_EQ(g.elevation, c.groups[i].elevation);
        }
    }
}

TEST(FloorGroups, TheLetterOfLaterGroups) {
    // The pairs sit on the ends of the ranges: letters run from 2 = b to 26 = z, digits take the
    // ten places from 27 to 36, and 37 goes on with the capital C rather than A.
    const std::vector<std::pair<int, char>> cases = {{2, 'b'}, {26, 'z'}, {27, '0'}, {36, '9'}, {37, 'C'}};
    for (const auto& c : cases) EXPECT_EQ(FloorGroupLetter(c.first), c.second) << c.first;
}

TEST(FloorGroups, AnAdiabaticBandInsideFloorTwoSplitsTheMiddleFloors) {
    // Five storeys of 13 ft; a band on edge 1 from 0 to 20 ft ends 7 ft into floor 2.
    CWizFloorGroupList list;
    list.Start(5, 0, 13, 4);
    // The arguments are the edge, left, right, bottom, top, the kind of band and the floor height.
    // Start gives G, M (floors 2 to 4) and T; the band's top at 20 ft lies inside floor 2, so that
    // floor leaves the middle group and floors 3 and 4 stay together, which makes four groups.
    ASSERT_TRUE(list.AddBand(1, 5, 35, 0, 20, 1, 13));
    ASSERT_EQ(list.Count(), 4);
    const int firsts[4] = {1, 2, 3, 5}, counts[4] = {1, 1, 2, 1};
    // Band tops are measured from the floor of their own group, not from grade. The ground floor
    // is covered to its full 13 ft, floor 2 for the remaining 20 - 13 = 7 ft, and the groups above
    // have no band, hence 0.
    const double tops[4] = {13, 7, 0, 0}, elevations[4] = {0, 13, 26, 52};
    for (int i = 0; i < 4; ++i) {
        const CWizFloorGroup& g = list.groups[static_cast<size_t>(i)];
        EXPECT_EQ(g.first, firsts[i]) << i;
        EXPECT_EQ(g.count, counts[i]) << i;
        EXPECT_DOUBLE_EQ(g.elevation, elevations[i]) << i;
        EXPECT_DOUBLE_EQ(g.bands[1].top, tops[i]) << i;
        EXPECT_DOUBLE_EQ(g.bands[1].bottom, 0) << i;
        // Kind 0 means that the group has no band on this edge; otherwise the kind passed to
        // AddBand is kept.
        EXPECT_EQ(g.bands[1].kind, i < 2 ? 1 : 0) << i;
        if (i < 2) {
            EXPECT_DOUBLE_EQ(g.bands[1].left, 5);
            EXPECT_DOUBLE_EQ(g.bands[1].right, 35);
        }
        // Edge 0 got no band. Splitting the groups for a band on edge 1 must not give the other
        // edges one.
        EXPECT_EQ(g.bands[0].kind, 0);
    }
}

// Compares a band that ends on a floor boundary with one that ends half way up a floor. The first
// needs one cut in the middle group, the second needs two, one below and one above the floor it
// ends in.
TEST(FloorGroups, ABandEndingOnAFloorBoundarySplitsOnce) {
    CWizFloorGroupList on, inside;
    on.Start(5, 0, 13, 4);
    inside.Start(5, 0, 13, 4);
    // The top is 0.004 ft past the boundary at 2 x 13 = 26 ft. It still counts as being on it:
    // without that tolerance floor 3 would be split off to carry a band 0.004 ft high. The stored
    // top is then exactly 13, not 13.004.
    ASSERT_TRUE(on.AddBand(0, 0, 10, 0, 26.004, 1, 13));     // on the top of floor 2
    ASSERT_TRUE(inside.AddBand(0, 0, 10, 0, 32.5, 1, 13));   // half way up floor 3
    ASSERT_EQ(on.Count(), 4);                                // G, M 2, M 3-4, T
    EXPECT_EQ(on.groups[1].count, 1);
    EXPECT_DOUBLE_EQ(on.groups[1].bands[0].top, 13);
    EXPECT_EQ(on.groups[2].bands[0].kind, 0);
    ASSERT_EQ(inside.Count(), 5);                            // G, M 2, M 3, M 4, T
    // 32.5 - 26 = 6.5 ft of band are left for floor 3, which thus becomes a group of its own.
    EXPECT_DOUBLE_EQ(inside.groups[2].bands[0].top, 6.5);
    EXPECT_EQ(inside.groups[3].bands[0].kind, 0);
}

TEST(FloorGroups, SingleFloorsCarryTheBandUpwards) {
    // A band over the whole middle group (floors 2-4, 39 ft) split into single floors.
    CWizFloorGroupList list;
    list.Start(5, 0, 10, 1);
    // With floors of 10 ft the range from 10 to 40 ft starts and ends on the boundaries of the
    // middle group, floors 2 to 4. The last two arguments are the adjoining shell and wall, read
    // back below as adjShell and adjWall.
    ASSERT_TRUE(list.AddBand(0, 0, 10, 10, 40, 2, 10, 0, 1, 2));
    list.SplitIntoSingleFloors(10);
    ASSERT_EQ(list.Count(), 5);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(list.groups[static_cast<size_t>(i)].bands[0].kind, 2) << i;
        // After the split the band's top is the height of the single floor, 10 ft, and not the 30
        // ft it had over the three floors together.
        EXPECT_DOUBLE_EQ(list.groups[static_cast<size_t>(i)].bands[0].top, 10) << i;
    }
    // The band ends at 40 ft, where floor 5 begins, so the top floor stays without one.
    EXPECT_EQ(list.groups[4].bands[0].kind, 0);
    EXPECT_EQ(list.groups[1].bands[0].adjShell, 1);
    EXPECT_EQ(list.groups[1].bands[0].adjWall, 2);
}

// The list pairs the two sides of a wall between shells. The arguments are shell, wall, adjoining
// shell, adjoining wall, left, right, bottom, top and the name of the space. A call that finds no
// counterpart stores its name and returns an empty string; the call from the other side, with the
// two shell and wall pairs exchanged, gets the stored name.
TEST(SharedWalls, TheSecondSideGetsTheFirstSidesNameOnce) {
    CWizSharedWallList walls;
    EXPECT_EQ(walls.MatchOrAdd(0, 1, 1, 3, 0, 20, 0, 13, "East Space"), "");
    // The second side is given 0.05 ft higher than the first and still matches, so small
    // differences in height between the two shells do not break the pair.
    EXPECT_EQ(walls.MatchOrAdd(1, 3, 0, 1, 0, 20, 0.05, 13.05, "West Space"), "East Space");
    // The same call again finds the entry already used. It gets an empty name and adds nothing,
    // which the count of one entry below confirms, so a space name is handed out once.
    EXPECT_EQ(walls.MatchOrAdd(1, 3, 0, 1, 0, 20, 0, 13, "Third Space"), "");
    ASSERT_EQ(walls.entries.size(), 1u);
    // The name in the entry is replaced by this marker once it has been given out; the marker is
    // what tells a used entry from an open one.
    EXPECT_EQ(walls.entries[0].name, kAdjSpaceReturned);
    // Another height does not match.
    EXPECT_EQ(walls.MatchOrAdd(1, 3, 0, 1, 0, 20, 13, 26, "Upper"), "");
    EXPECT_EQ(walls.entries.size(), 2u);
}


// Looks up names by floor group and zone index. With no entries, with another zone index or with a
// group that does not exist the lookup returns false; with a match it composes the name from the
// entry's floor code, facade and zone number.
TEST(SpecialZones, WholeFloorEntriesComeFirstKindByKind) {
    CVetraShellInfo shell;
    shell.floorGroups.Start(2, 0, 13, 4);
    shell.floorGroups.Name(false);
    std::string name;
    EXPECT_FALSE(shell.FindSpecialZoneName(name, 0, 1));
    CWizSpecialZone spc;
    spc.floorGroup = 1;
    spc.floorCode = "T";
    spc.kind = "Spc";
    spc.zoneIndex = 2;
    spc.zoneNumber = 3;
    spc.perimeter = true;
    spc.azimuth = 0;  // the south facade
    shell.AddSpecialZone(spc);
    EXPECT_TRUE(shell.FindSpecialZoneName(name, 1, 2));
    // The parts come from the entry: floor code T, the letter S for azimuth 0, and zoneNumber 3.
    // The zone index 2 is the search key and does not appear in the name.
    EXPECT_EQ(name, "South Perim Zn (T.S3)");
    EXPECT_FALSE(shell.FindSpecialZoneName(name, 1, 1));
    EXPECT_FALSE(shell.FindSpecialZoneName(name, 5, 2));
    CWizSpecialZone plenum = spc;
    plenum.kind = "Plnm";
    // A zone index of -1 makes the entry stand for the whole floor. It is copied with perimeter
    // still set and azimuth 0, yet its name below has neither a facade word nor a letter: a
    // whole-floor entry belongs to no side.
    plenum.zoneIndex = -1;
    plenum.zoneNumber = 1;
    shell.AddSpecialZone(plenum);
    EXPECT_TRUE(shell.FindSpecialZoneName(name, 1, 2));  // the whole-floor plenum wins
    EXPECT_EQ(name, "Pl Zn (T.1)");
}

// --- the building database's geometry --------------------------------------------------------

class Geometry : public btest::WizardProjectTest {
protected:
    // Zones the active shell. The arguments are property IDs rather than values, so whatever a
    // test has stored with SetI and SetF before the call decides the outline, depth and pattern.
    // It returns 1 on success; on failure it returns 0 and the reason is in r->error.
    int Zone(CZoningResult* r) {
        const auto& S = Wiz().ShellWiz;
        return ZIV_PerformZoning(r, S.X, S.Y, S.Footprint, S.PerimDepth, S.MinSpaceArea, S.ZoningPattern, 1,
                                 S.NumFloorVertices, S.FloorVertX, S.FloorVertY, 0, 1);
    }
    // The stored result and the outline as the checker's input lines.
    std::string Stored(const std::string& label, const CZoningResult& r, double depth) {
        // Zones, areas and vertices are read back from the database and not taken from the result
        // object, so the checker judges what was really stored. Outline and segments come from the
        // result.
        const auto& S = Wiz().ShellWiz;
        std::ostringstream out;
        // The default of six significant digits could round stored floats and show the checker
        // gaps between zones that do not exist.
        out.precision(10);
        out << "case " << label << " depth " << depth << "\noutline";
        for (const auto& v : r.Outline()->vertices) out << " " << v.first << " " << v.second;
        int zones = 0;
        ZIV_SetDataInteger(S.NumZones, &zones);
        out << "\nzones " << zones << "\n";
        int start = 0;
        for (int z = 0; z < zones; ++z) {
            int end = 0, perim = 0;
            float area = 0;
            // The vertices of all zones lie in one run in ZoneVertX and ZoneVertY. Element z + 1
            // of FirstVertIdx is where the next zone starts and so the end of zone z; the end is
            // carried on as the next start, beginning at 0.
            ZIV_SetDataInteger(S.FirstVertIdx + z + 1, &end);
            ZIV_SetDataInteger(S.ZoneIsPerim + z, &perim);
            ZIV_SetDataFloat(S.ZoneArea + z, &area);
            out << "zone " << perim << " " << area;
            for (int k = start; k < end; ++k) {
                float x = 0, y = 0;
                ZIV_SetDataFloat(S.ZoneVertX + k, &x);
                ZIV_SetDataFloat(S.ZoneVertY + k, &y);
                out << " " << x << " " << y;
            }
            out << "\nwrites";
            // Each segment is printed as neighbour:write. An exterior segment has no neighbouring
            // zone and is printed as -2, so that it cannot be mistaken for a zone index.
            for (const auto& s : r.Zone(z)->segments) out << " " << (s.exterior ? -2 : s.neighbour) << ":" << s.write;
            out << "\n";
            start = end;
        }
        return out.str();
    }
};

// Zones ten footprint codes with two patterns, then a custom outline with two more, and collects
// the stored results in one text. The Python checker runs once over that text at the end, so a
// failure there shows through its output which labelled case is wrong.
TEST_F(Geometry, EveryShapeAndPatternTilesTheFloorAsAnIndependentCheckSays) {
    const auto& S = Wiz().ShellWiz;
    struct Shape {
        int code;
        float x[3], y[3];
    };
    const std::vector<Shape> shapes = {
        {0, {120, 40, 0}, {90, 0, 0}},   {1, {100, 60, 0}, {60, 0, 0}},  {2, {120, 60, 30}, {60, 0, 0}},
        {3, {120, 50, 0}, {100, 50, 0}}, {4, {120, 50, 0}, {110, 40, 0}}, {5, {150, 50, 0}, {100, 90, 40}},
        {6, {150, 50, 0}, {150, 50, 0}}, {7, {100, 60, 0}, {80, 50, 0}},  {8, {150, 45, 0}, {120, 40, 0}},
        {9, {160, 20, 0}, {120, 20, 0}},
    };
    std::string text;
    for (const Shape& s : shapes) {
        for (int pattern : {0, 1}) {
            SetI(S.Footprint, s.code);
            for (int i = 0; i < 3; ++i) {
                SetF(S.X + i, s.x[i]);
                SetF(S.Y + i, s.y[i]);
            }
            SetI(S.ZoningPattern, pattern);
            SetF(S.PerimDepth, 15);
            CZoningResult r;
            ASSERT_EQ(Zone(&r), 1) << s.code << ": " << r.error;
            // Pattern 0 leaves the floor as one zone. Pattern 1 makes one perimeter zone along
            // each outline edge and a core: the rectangle has four vertices and gives 4 + 1 = 5
            // zones.
            EXPECT_EQ(r.NumZones(), pattern == 0 ? 1 : static_cast<int>(r.Outline()->vertices.size()) + 1) << s.code;
            // The depth given to the checker is 0 for the single zone, although PerimDepth is 15
            // in the database, because pattern 0 does not use it.
            text += Stored("shape" + std::to_string(s.code) + "-" + std::to_string(pattern), r, pattern ? 15 : 0);
        }
    }
    // A custom L of six vertices, perimeter and core 10 ft deep, then as two custom zones.
    SetI(S.Footprint, 999);
    // The L is 80 x 40 ft with a 30 x 50 ft arm on top. Its narrowest part is 30 ft wide, more
    // than twice the depth of 10 ft, so a core remains in both arms: six perimeter zones and one
    // core make the seven expected.
    const float lx[6] = {0, 80, 80, 30, 30, 0}, ly[6] = {0, 0, 40, 40, 90, 90};
    SetI(S.NumFloorVertices, 6);
    for (int i = 0; i < 6; ++i) {
        SetF(S.FloorVertX + i, lx[i]);
        SetF(S.FloorVertY + i, ly[i]);
    }
    SetI(S.ZoningPattern, 1);
    SetF(S.PerimDepth, 10);
    CZoningResult r;
    ASSERT_EQ(Zone(&r), 1) << r.error;
    EXPECT_EQ(r.NumZones(), 7);
    text += Stored("custom-L", r, 10);
    const int zoneType = ZIV_GetDBComponentID("CustomZone");
    // The first wing carries an extra vertex at (30, 40) on its upper side. With it the edge from
    // (30, 40) to (0, 40) is the same in both wings. Together they cover 3,200 + 1,500 = 4,700
    // ft2, the whole L.
    const std::vector<std::vector<std::pair<float, float>>> parts = {
        {{0, 0}, {80, 0}, {80, 40}, {30, 40}, {0, 40}}, {{0, 40}, {30, 40}, {30, 90}, {0, 90}}};
    for (size_t p = 0; p < parts.size(); ++p) {
        ASSERT_NE(ZIV_CreateObject(zoneType, ("Wing " + std::to_string(p + 1)).c_str()), nullptr);
        // The ID of the parent link is the component type times 1,000,000 plus a pseudo property,
        // and the parent is given by name. Without it the zone would not belong to the shell being
        // zoned.
        ZIV_SetBDData(zoneType * 1000000L + ORLIMO_PSEUDO_PARENT, 3, "Shell 1");
        SetI(ZIV_GetDatabaseID("NumVerts", zoneType), static_cast<int>(parts[p].size()));
        for (size_t i = 0; i < parts[p].size(); ++i) {
            SetF(ZIV_GetDatabaseID("X", zoneType) + static_cast<long>(i), parts[p][i].first);
            SetF(ZIV_GetDatabaseID("Y", zoneType) + static_cast<long>(i), parts[p][i].second);
        }
    }
    // Pattern 999 takes the zones from the CustomZone objects, so it is set after both exist. They
    // come back in the order of creation, with their object names as labels.
    SetI(S.ZoningPattern, 999);
    CZoningResult custom;
    ASSERT_EQ(Zone(&custom), 1) << custom.error;
    EXPECT_EQ(custom.NumZones(), 2);
    EXPECT_EQ(custom.Zone(0)->label, "Wing 1");
    text += Stored("custom-zones", custom, 0);

    const std::string dir = btest::FreshDir("zoning");
    btest::WriteFile(dir + "/zoning.txt", text);
    const std::string script = btest::SourceDir() + "/bricolar/tests/check_zoning.py";
    // The paths are quoted because directories may contain spaces. Output and errors go to a file,
    // which becomes the failure message when the script's exit status is not 0.
    const std::string command = "\"" + btest::Env("PYTHON") + "\" \"" + script + "\" \"" + dir + "/zoning.txt\" > \"" +
                                dir + "/out.txt\" 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << btest::ReadFile(dir + "/out.txt");
}

TEST_F(Geometry, TheRectanglesPerimeterZonesAreNamedByTheirFacades) {
    CZoningResult r;
    ASSERT_EQ(Zone(&r), 1) << r.error;
    ASSERT_EQ(r.NumZones(), 5);
    // The second value turns the building by 90 degrees. The zone at the bottom edge then faces
    // west instead of south: "G.S1" becomes "G.W1". The number belongs to the zone and stays, the
    // facade word and letter follow the azimuth.
    for (float azimuth : {0.0f, 90.0f}) {
        std::vector<std::string> names;
        for (int z = 0; z < 4; ++z) {
            std::string name;
            FormatZoneName(nullptr, &name, nullptr, r.Zone(z)->segments[0].azimuth, "G", z + 1, "Office", false,
                           true, azimuth);
            names.push_back(name);
        }
        if (azimuth == 0) {
            EXPECT_EQ(names, (std::vector<std::string>{"South Perim Office (G.S1)", "East Perim Office (G.E2)",
                                                      "North Perim Office (G.N3)", "West Perim Office (G.W4)"}));
        } else {
            EXPECT_EQ(names, (std::vector<std::string>{"West Perim Office (G.W1)", "South Perim Office (G.S2)",
                                                      "East Perim Office (G.E3)", "North Perim Office (G.N4)"}));
        }
    }
    // The core comes after the four perimeter zones. It has no facade to be named by, which is why
    // the loops above stop at zone 3.
    EXPECT_FALSE(r.Zone(4)->perimeter);
}

TEST_F(Geometry, ACrossingOutlineAndADepthThatSwallowsTheFloorFail) {
    const auto& S = Wiz().ShellWiz;
    SetF(S.PerimDepth, 31);  // more than half of the 60 ft side
    CZoningResult r;
    // Two strips of 31 ft need 62 ft where the floor has 60. The failure is reported in the result
    // and in the library's last error, and no partly built zones are left in the result.
    EXPECT_EQ(Zone(&r), 0);
    EXPECT_NE(r.error.find("Shell 'Shell 1': the perimeter depth"), std::string::npos) << r.error;
    EXPECT_NE(std::string(ZIV_GetLastError()).find("swallows the floor"), std::string::npos);
    EXPECT_EQ(r.NumZones(), 0);
    SetI(S.Footprint, 999);
    // The sides from (0, 0) to (50, 50) and from (0, 50) to (50, 0) cross at (25, 25).
    const float bx[4] = {0, 50, 0, 50}, by[4] = {0, 50, 50, 0};  // a bow tie
    SetI(S.NumFloorVertices, 4);
    for (int i = 0; i < 4; ++i) {
        SetF(S.FloorVertX + i, bx[i]);
        SetF(S.FloorVertY + i, by[i]);
    }
    // The result object is used again after the failure above. The exact comparison below shows
    // that the new error replaces the old one; the depth is still 31 ft, yet the crossing is what
    // gets reported.
    EXPECT_EQ(Zone(&r), 0);
    EXPECT_EQ(r.error, "Shell 'Shell 1': the floor outline crosses itself.");
}

TEST_F(Geometry, SkylightsOfAHundredBySixtyZoneAtFivePercent) {
    const auto& S = Wiz().ShellWiz;
    SetI(S.ZoningPattern, 0);  // one zone of 100 x 60 ft
    SetF(S.SkyltCoverage, 5);
    // SkyltZones holds a flag per zone; element 0 switches skylights on for the one zone there is.
    SetI(S.SkyltZones + 0, 1);
    CZoningResult r;
    ASSERT_EQ(Zone(&r), 1);
    ASSERT_EQ(ZIV_ShiftSpacePolygons(&r), 1);
    CSkylightData data;
    ASSERT_EQ(ZIV_PositionSkylights(&r, &data, S.SkyltZones, S.SkyltCoverage, S.Dimensions, 1, S.DebugSkyPosToLog,
                                    S.SkyltOption),
              1);
    ASSERT_EQ(data.zones.size(), 1u);
    const CSkylightZone& z = data.zones[0];
    // Target 5 % of 6,000 ft2 = 300 ft2 of 16 ft2 skylights: 18.75, so 19.
    EXPECT_EQ(z.count, 19);
    // The count is rounded to a whole skylight: 19 x 16 = 304 ft2, 4 ft2 over the target. The
    // limit allows a difference of up to one skylight in either direction.
    EXPECT_LE(std::fabs(z.count * 16.0 - 300.0), 16.0);
    for (int a = 0; a < z.count; ++a) {
        const auto& p = data.xy[static_cast<size_t>(a)];
        EXPECT_GE(p.first, 0);
        EXPECT_GE(p.second, 0);
        // Positions and sizes are in hundredths of a foot, so the 100 x 60 ft zone reaches to
        // 10,000 and 6,000.
        EXPECT_LE(p.first + z.width, 10000);
        EXPECT_LE(p.second + z.height, 6000);
        for (int b = a + 1; b < z.count; ++b) {
            const auto& q = data.xy[static_cast<size_t>(b)];
            // Two rectangles are apart when one ends before the other begins in at least one
            // direction. Equality counts as apart, so skylights may touch.
            const bool apart = p.first + z.width <= q.first || q.first + z.width <= p.first ||
                               p.second + z.height <= q.second || q.second + z.height <= p.second;
            EXPECT_TRUE(apart) << a << " and " << b;
        }
    }
    // A zone too small for its skylights fails.
    SetF(S.SkyltCoverage, 100);
    // 100 % would take 6,000 / 16 = 375 skylights covering the whole zone. The call then returns
    // 0.
    EXPECT_EQ(ZIV_PositionSkylights(&r, &data, S.SkyltZones, S.SkyltCoverage, S.Dimensions, 1, 0, S.SkyltOption), 0);
}

// Roof zone over a 40 x 30 ft zone with walls rising from the given edges.
void MakeRoof(const std::vector<std::pair<int, float>>& walls) {
    // The roof zone hangs on "Shell 1" and the walls on the zone by its name "Roof", so the zone
    // has to be created first. Each pair of the argument gives the outline vertex at which the
    // wall's edge starts and the tilt in degrees. The function returns void because the ASSERT
    // macros need that.
    const int zoneType = ZIV_GetDBComponentID("RoofZone"), wallType = ZIV_GetDBComponentID("RoofWall");
    ASSERT_NE(ZIV_CreateObject(zoneType, "Roof"), nullptr);
    ZIV_SetBDData(zoneType * 1000000L + ORLIMO_PSEUDO_PARENT, 3, "Shell 1");
    const float x[4] = {0, 40, 40, 0}, y[4] = {0, 0, 30, 30};
    // Values are passed to the database by address, so even a constant count needs a variable.
    int four = 4;
    ZIV_SetBDData(ZIV_GetDatabaseID("NumVerts", zoneType), 0, &four);
    for (int i = 0; i < 4; ++i) {
        ZIV_SetBDData(ZIV_GetDatabaseID("X", zoneType) + i, 1, &x[i]);
        ZIV_SetBDData(ZIV_GetDatabaseID("Y", zoneType) + i, 1, &y[i]);
    }
    for (size_t k = 0; k < walls.size(); ++k) {
        ASSERT_NE(ZIV_CreateObject(wallType, ("W" + std::to_string(k)).c_str()), nullptr);
        ZIV_SetBDData(wallType * 1000000L + ORLIMO_PSEUDO_PARENT, 3, "Roof");
        ZIV_SetBDData(ZIV_GetDatabaseID("RoofZoneVert", wallType), 0, &walls[k].first);
        ZIV_SetBDData(ZIV_GetDatabaseID("Tilt", wallType), 1, &walls[k].second);
    }
}

// Builds a gable roof, checks it, then tilts its two gable ends as well and checks the hip that
// results. The volumes are worked from plain solids, independently of how the roof zone computes
// them.
TEST_F(Geometry, GableAndHipRoofsByHand) {
    // Ridge 10 ft above the eaves, 15 ft in from the long sides: tilt atan(10/15).
    const float tilt = static_cast<float>(std::atan(10.0 / 15.0) * 180.0 / 3.14159265358979);
    // Edges 0 and 2 are the 40 ft sides and carry the slopes. Edges 1 and 3 are the 30 ft sides;
    // their tilt of 90 degrees makes them upright walls, the gables.
    MakeRoof({{0, tilt}, {1, 90}, {2, tilt}, {3, 90}});
    CRoofZone gable;
    double running = 0;
    ASSERT_EQ(gable.PopulateFromOrlimo(0, &running), 1);
    // The section is a triangle of 30 x 10 / 2 = 150 ft2, carried over 40 ft: 6,000 ft3. The same
    // triangle is the area of one gable.
    EXPECT_NEAR(gable.GetVolumeUnderRoofZone(), 1200 * 10 / 2.0, 0.5);  // 6,000 ft3
    EXPECT_NEAR(gable.GetSumOfGableAreas(), 2 * (30 * 10 / 2.0), 0.05);  // two triangles of 150 ft2
    EXPECT_NEAR(gable.GetPolyArea(), 1200, 1e-9);
    EXPECT_NEAR(gable.GetPeakHeight(), 10, 1e-3);
    // The optional second argument is a running total to which the zone's volume is added. It
    // started at 0, so after one zone it equals that zone's volume.
    EXPECT_NEAR(running, gable.GetVolumeUnderRoofZone(), 1e-9);
    EXPECT_EQ(gable.NumSurfaces(), 4);

    // The hip: a ridge of 40 - 30 = 10 ft; a prism of section 30 x 10 / 2 over the
    // ridge and the four hip ends forming one pyramid of 30 x 30 x 10 / 3.
    const int wallType = ZIV_GetDBComponentID("RoofWall");
    for (int k = 0; k < ZIV_GetNumObjects(wallType); ++k) {
        // Writes go to the active object of the type, so each wall has to be made active before
        // its tilt is changed.
        ZIV_SetActiveObjectIndex(wallType, k);
        float t = tilt;
        ZIV_SetBDData(ZIV_GetDatabaseID("Tilt", wallType), 1, &t);
    }
    CRoofZone hip;
    ASSERT_EQ(hip.PopulateFromOrlimo(0), 1);
    // The prism gives 150 x 10 = 1,500 ft3 and the pyramid 30 x 30 x 10 / 3 = 3,000 ft3. With no
    // upright wall left the gable area is 0, while the ridge keeps its height of 10 ft.
    EXPECT_NEAR(hip.GetVolumeUnderRoofZone(), 150.0 * 10 + 30.0 * 30 * 10 / 3, 0.5);  // 4,500 ft3
    EXPECT_NEAR(hip.GetSumOfGableAreas(), 0, 1e-9);
    EXPECT_NEAR(hip.GetPeakHeight(), 10, 1e-3);
    // There is one roof zone, so index 5 names none and the call returns 0.
    EXPECT_EQ(CRoofZone().PopulateFromOrlimo(5), 0);
}


// Checks how shared and adiabatic walls stored in the database turn into bands on the edges of the
// floor groups, seen from both shells. Band kind 2 is a shared wall, kind 1 an adiabatic one and 0
// none.
TEST_F(Geometry, BandsOfSharedAndAdiabaticWallsFromTheDatabase) {
    ASSERT_EQ(ZIV_ReadProjectText((btest::SourceDir() + "/examples/wizard/two-shells.zqt").c_str()), 1)
        << ZIV_GetLastError();
    const auto& S = Wiz().ShellWiz;
    const auto& A = Wiz().AdjWall;
    ZIV_SetActiveObjectIndex(S.type, 0);
    ASSERT_EQ(ZIV_SetBDData(S.AdjShellWallCons, 3, "Party Wall"), 0);
    // A smaller claim on the same edge loses to the larger one.
    ASSERT_NE(ZIV_CreateObject(A.type, "Small"), nullptr);
    ZIV_SetBDData(A.type * 1000000L + ORLIMO_PSEUDO_PARENT, 3, "Shell 1");
    SetI(A.WallIdx, 1);
    SetI(A.AdjShell, 1);
    SetI(A.AdjWallIdx, 4);
    SetF(A.Left, 0);
    // This claim covers 10 x 13 = 130 ft2 of edge 1 and names wall 4 of the other shell. The band
    // below is 60 ft wide and names wall 5, so the two claims can be told apart in the result.
    SetF(A.Right, 10);
    SetF(A.Bottom, 0);
    SetF(A.Top, 13);
    // An adiabatic band on the west edge higher than the building gives no band.
    ZIV_SetActiveObjectIndex(S.type, 0);
    SetF(S.AdiabaticPercent + 3, 50);
    SetF(S.AdiabaticHeight + 3, 20);
    CVetraShellInfoArray shells;
    std::string messages;
    // The return value is the number of shells loaded, 0 on failure. The last argument 1 permits
    // more than one shell; with 0 a project of two shells is refused.
    ASSERT_EQ(shells.InitShellInfoArray(1, messages, 1), 2) << messages;
    const CWizEdgeBand& box = shells.GetShell(0)->floorGroups.groups[0].bands[1];
    EXPECT_EQ(box.kind, 2);
    EXPECT_DOUBLE_EQ(box.right, 60);
    EXPECT_DOUBLE_EQ(box.top, 13);
    EXPECT_EQ(box.adjShell, 1);
    EXPECT_EQ(box.adjWall, 5);
    EXPECT_EQ(box.construction, "Party Wall");
    EXPECT_EQ(shells.GetShell(0)->floorGroups.groups[0].bands[3].kind, 0);
    // The wing's two storeys: the shared band on the ground floor only, named from the box.
    const CVetraShellInfo& wing = *shells.GetShell(1);
    ASSERT_EQ(wing.floorGroups.Count(), 2);
    EXPECT_EQ(wing.floorGroups.groups[0].bands[5].kind, 2);
    EXPECT_EQ(wing.floorGroups.groups[0].bands[5].construction, "Party Wall");
    // The box's band ends at 13 ft, the top of the wing's first storey, so nothing of it reaches
    // the second.
    EXPECT_EQ(wing.floorGroups.groups[1].bands[5].kind, 0);
    // Six perimeter zones and a core. The band index 5 used above is the last of the six edges.
    EXPECT_EQ(wing.zonesPerFloor, 7);
    EXPECT_DOUBLE_EQ(wing.zoning.Outline()->area, 80.0 * 40 + 40.0 * 20);  // 4,000 ft2
    // At the building's height the adiabatic band is 60 x 13 x 0.5 / 13 = 30 ft long.
    ZIV_SetActiveObjectIndex(S.type, 0);
    SetF(S.AdiabaticHeight + 3, 13);
    // Loading again into the same array replaces its contents: the result is 2, not 4, and the
    // changed height is read afresh.
    ASSERT_EQ(shells.InitShellInfoArray(1, messages, 1), 2) << messages;
    const CWizEdgeBand& west = shells.GetShell(0)->floorGroups.groups[0].bands[3];
    EXPECT_EQ(west.kind, 1);
    EXPECT_DOUBLE_EQ(west.left, 0);
    EXPECT_DOUBLE_EQ(west.right, 30);
    EXPECT_DOUBLE_EQ(west.top, 13);
}

// A failure to place skylights is a message, not the end of the conversion: the polygons are still
// written. The return value is deliberately left out of the checks, which look at the message and
// the files.
TEST_F(Geometry, SkylightFailuresAreReportedAndTheDebugFilesWritten) {
    const auto& S = Wiz().ShellWiz;
    // The core is 70 x 30 ft, which is where the 2,100 ft2 come from.
    SetF(S.SkyltCoverage, 100);  // the core cannot hold 2,100 ft2 of skylights
    SetI(S.DebugSkyPosToLog, 1);
    const std::string dir = btest::FreshDir("skylight-debug");
    const std::string out = dir + "/box.inp";
    std::string messages;
    Dmil_WizardToVetraFile(out.c_str(), "", &messages, 1, "", nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(messages.find("Wizard Skylight Positioning Failed!"), std::string::npos) << messages;
    EXPECT_NE(btest::ReadConverted(out).find("\"Space Polygon 5\" = POLYGON"), std::string::npos);
    // The debug files take the path of the output with the extension replaced and end in the index
    // of the shell. Their zones count from 0, so "zone 4" is the core that the output calls "Space
    // Polygon 5".
    EXPECT_TRUE(std::filesystem::exists(dir + "/box.Zq2Kv-0"));
    EXPECT_NE(btest::ReadFile(dir + "/box.Zq2D3-0").find("zone 4:"), std::string::npos);
}

TEST_F(Geometry, AShellThatFailsToLoadStopsTheConversion) {
    SetI(Wiz().ShellWiz.ZoneGroupsOK, 0);
    const std::string dir = btest::FreshDir("shell-fails");
    const std::string out = dir + "/box.inp";
    // An earlier result is put in place to show that a conversion which fails while loading the
    // shells leaves the file as it was.
    btest::WriteFile(out, "previous\n");
    std::string messages;
    EXPECT_EQ(Dmil_WizardToVetraFile(out.c_str(), "", &messages, 1, "", nullptr, nullptr, nullptr, nullptr, nullptr),
              0);
    EXPECT_NE(messages.find("Error retrieving ShellWiz properties."), std::string::npos);
    EXPECT_NE(messages.find("Error:  No ShellWiz components exist."), std::string::npos);
    EXPECT_EQ(messages.find("is not converted yet"), std::string::npos) << messages;
    EXPECT_EQ(btest::ReadFile(out), "previous\n");
    EXPECT_EQ(btest::ReadConverted(out).find("POLYGON"), std::string::npos);
}



// Follows the chain from a zone to the zone group named for it, to the record made for that group
// and to the system serving it. Four zones share a group and the fifth has none.
TEST_F(Geometry, ZoneGroupsMapZonesToRecordsAndSystems) {
    const auto& S = Wiz().ShellWiz;
    SetI(S.ActAreaType, 1);
    SetF(S.Percent, 100);
    for (int j = 0; j < 4; ++j) ASSERT_EQ(ZIV_SetBDData(S.GroundZnGrp + j, 4, "Office"), 0);
    ASSERT_EQ(ZIV_SetBDData(S.GroundZnGrp + 4, 4, ""), 0);  // zone 4 unmapped
    CVetraShellInfoArray shells;
    std::string messages;
    ASSERT_EQ(shells.InitShellInfoArray(1, messages, 0), 1) << messages;
    CVetraShellInfo& shell = *shells.GetShell(0);
    CWizHVACSystem serving, other;
    serving.m_zoneGroups = {0};
    other.m_zoneGroups = {7};
    CWizHVACSystemArray systems;
    // The serving system stands second, so a lookup that simply took the first entry would fail.
    // The array holds plain pointers to the two local objects, which have to outlive it.
    systems.systems = {&other, &serving};
    ASSERT_TRUE(shell.SetUpZoneGroups(0, &systems));
    // Zones of the same group share one record: four zones map to index 0, and the zone without a
    // group maps to -1, for which no zone group is returned.
    ASSERT_EQ(shell.zoneRecords.size(), 1u);
    for (int j = 0; j < 4; ++j) EXPECT_EQ(shell.zoneMap[kGround][static_cast<size_t>(j)], 0) << j;
    EXPECT_EQ(shell.zoneMap[kGround][4], -1);
    EXPECT_EQ(shell.MappedZoneGroup(kGround, 4), nullptr);
    EXPECT_EQ(shell.zoneSystems[0], &serving);
    EXPECT_EQ(systems.FindByZoneGroup(7), &other);
    EXPECT_EQ(systems.FindByZoneGroup(3), nullptr);
    // The arguments are the system, the floor and the zone, and -1 matches any. The last two
    // checks fail because the top floor has no mapped zone and because no zone uses group 7.
    EXPECT_TRUE(shell.HasZoneGroupMatching(&serving, kGround, -1));
    EXPECT_TRUE(shell.HasZoneGroupMatching(&serving, -1, 2));
    EXPECT_FALSE(shell.HasZoneGroupMatching(&serving, kGround, 4));
    EXPECT_FALSE(shell.HasZoneGroupMatching(&serving, kTop, -1));
    EXPECT_FALSE(shell.HasZoneGroupMatching(&other, -1, -1));
    // The lookup returns the record whose flag equals the number asked for, here 3, and null when
    // there is none. The flag is not taken as bits: 3 does not answer to 1. The record stays owned
    // by the shell.
    shell.zoneRecords[0]->m_flag = 3;
    EXPECT_EQ(shells.GetMaxOccupancyAASpacePtr(3), shell.zoneRecords[0].get());
    EXPECT_EQ(shells.GetMaxOccupancyAASpacePtr(1), nullptr);
}


// Resets two shading properties so that they cannot be read and checks that the shell loads all
// the same. Each failed read has its own message, and the depths, which can be read, cause none.
TEST_F(Geometry, UnreadableShadingInputsAreReportedAndTheShellStillLoads) {
    const auto& S = Wiz().ShellWiz;
    int status = 0;
    ZIV_DefaultProperty(S.WindowFinOption, &status);
    ZIV_DefaultProperty(S.FinsPresent + 2, &status);
    // The first window type is element 1 of the property but element 0 of the shell's arrays, as
    // the word checked below shows.
    SetI(S.VetraWinShadeType + 1, 2);
    CVetraShellInfoArray shells;
    std::string messages;
    ASSERT_EQ(shells.InitShellInfoArray(1, messages, 0), 1) << messages;
    EXPECT_NE(messages.find("Error Loading Window Overhang/Fin Options!"), std::string::npos) << messages;
    EXPECT_NE(messages.find("Error Loading Window Overhang/Fin Present flags!"), std::string::npos);
    EXPECT_EQ(messages.find("Depths"), std::string::npos);
    EXPECT_EQ(shells.GetShell(0)->winShadeTypeWord[0], "MOVABLE-EXTERIOR");
    EXPECT_EQ(shells.GetShell(0)->winShadeTypeWord[1], "");
    // The index counts from 0 and the name from 1, so element 2 is window type #3.
    EXPECT_EQ(shells.GetShell(0)->windowGlass[2], "Window Type #3 GT");
    EXPECT_EQ(shells.GetShell(0)->consNames[7][0], "AFlr R-val Material");
}


TEST_F(Geometry, ValuesOutOfRangeFailOrPlaceNothingWithoutHanging) {
    const auto& S = Wiz().ShellWiz;
    CZoningResult r;
    // (The database refuses a value that is not a number.)
    SetF(S.X, 1e30f);
    EXPECT_EQ(Zone(&r), 0);
    EXPECT_EQ(r.error, "Shell 'Shell 1': the floor outline has a vertex out of range.");
    // The same result object is used again, so the call below also shows that a success clears
    // what the failure left.
    SetF(S.X, 100);
    SetI(S.ZoningPattern, 0);
    ASSERT_EQ(Zone(&r), 1);
    EXPECT_EQ(r.NumZones(), 1);
    SetI(S.SkyltZones, 1);
    CSkylightData data;
    for (float coverage : {1e30f, 100.0f}) {
        SetF(S.SkyltCoverage, coverage);
        // Full coverage with skylights of 0.001 x 0.001 ft would take 6,000 / 0.000001 =
        // 6,000,000,000 of them, more than a 32-bit int can count. Placing them one by one would
        // not end in useful time, so the expected result is that none is placed.
        SetF(S.Dimensions, 0.001f);
        SetF(S.Dimensions + 1, 0.001f);
        ZIV_PositionSkylights(&r, &data, S.SkyltZones, S.SkyltCoverage, S.Dimensions, 1, 0, S.SkyltOption);
        EXPECT_EQ(data.xy.size(), 0u) << coverage;
    }
}


// Gives a shell a daily shape for hot water, writes the schedule and has a script expand it to
// hourly values, so that the check does not rely on the code that wrote it.
TEST_F(Geometry, TheHotWaterProcessScheduleIsWrittenOncePerShell) {
    const auto& H = Wiz().ShapeWiz;
    ASSERT_NE(ZIV_CreateObject(H.type, "Hot Water"), nullptr);
    for (long day : {H.FinalMon, H.FinalTue, H.FinalWed, H.FinalThu, H.FinalFri, H.FinalSat, H.FinalSun, H.FinalHol,
                     H.FinalHDD, H.FinalCDD})
        for (int h = 0; h < 24; ++h) SetF(day + h, h >= 6 && h < 22 ? 50.0f : 10.0f);
    ZIV_SetActiveObjectIndex(Wiz().ShellWiz.type, 0);
    ASSERT_EQ(ZIV_SetBDData(Wiz().ShellWiz.DHWShape, 4, "Hot Water"), 0);
    CVetraShellInfoArray shells;
    std::string messages;
    ASSERT_EQ(shells.InitShellInfoArray(1, messages, 0), 1) << messages;
    CVetraShellInfo& shell = *shells.GetShell(0);
    // The first call writes the schedule and keeps its name in the shell. The second call below
    // returns no text, since a name may be defined once in the output.
    const std::string first = btest::Written([&](util::CZqTextFile* f) { shell.WriteDHWProcessSchedule(f, true, &messages); });
    EXPECT_EQ(shell.dhwProcessSchedule, "DHW Proc Sch");
    EXPECT_NE(first.find("\"DHW Proc Sch\" = SCHEDULE"), std::string::npos) << first;
    // Every hour of the year: 0.5 from 6:00 to 22:00, else 0.1 (by the independent expansion).
    const std::string dir = btest::FreshDir("dhw-process");
    btest::WriteFile(dir + "/dhw.inp", first);
    const std::string command = "\"" + btest::Env("PYTHON") + "\" \"" + btest::SourceDir() +
                                "/bricolar/tests/schedule_expand.py\" \"" + dir +
                                "/dhw.inp\" --schedule \"DHW Proc Sch\" --year 2006 > \"" + dir + "/hours.txt\"";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::istringstream hours(btest::ReadFile(dir + "/hours.txt"));
    int count = 0, wrong = 0;
    // Stored percentages become fractions, so 50 is expected as 0.5. The remainder by 24 is the
    // hour of the day. Reading stops at the end or at text that is not a number; the count of
    // 8,760, 365 x 24 hours for 2006, catches output that is too short.
    for (double v; hours >> v; ++count) wrong += std::fabs(v - ((count % 24) >= 6 && (count % 24) < 22 ? 0.5 : 0.1)) > 1e-6;
    EXPECT_EQ(count, 8760);
    EXPECT_EQ(wrong, 0);
    const std::string second = btest::Written([&](util::CZqTextFile* f) { shell.WriteDHWProcessSchedule(f, true, &messages); });
    EXPECT_EQ(second, "");
}

// --- window-shading schedules ---------------------------------------------------------------

class WindowShades : public Geometry {
protected:
    // Sets two shading seasons and three directions and builds the occupancy profile by hand. The
    // shell is a bare object with a name and is not loaded from the database; only the shading
    // inputs are read from there.
    void SetUp() override {
        Geometry::SetUp();
        const auto& S = Wiz().ShellWiz;
        SetI(S.WinShadeType, 1);
        SetI(S.WShdNumSeasons, 2);
        SetI(S.WinShadeSeasErr, 0);
        SetI(S.NumDirections, 3);
        SetF(S.WShdVisTransMult, 0.9f);
        // Dates are month x 100 + day: the second season runs from 601, 1 June, to 1015, 15
        // October. The profile's own periods change on other dates, so the year falls into more
        // stretches than either has alone.
        SetI(S.WShdSecSeasStMoDa, 601);
        SetI(S.WShdSecSeasEnMoDa, 1015);
        // Direction 2 repeats direction 0's percentages.
        const float occ[2][3] = {{50, 30, 50}, {80, 60, 80}}, unocc[2][3] = {{10, 0, 10}, {20, 10, 20}};
        for (int s = 0; s < 2; ++s)
            for (int d = 0; d < 3; ++d) {
                // The property has five places per season, one for each possible direction.
                // Direction 1 of season 1 is therefore element 5 x 1 + 1 = 6, even though only
                // three directions are in use.
                SetF(S.WShdOccPctClsd + 5 * s + d, occ[s][d]);
                SetF(S.WShdUnoccPctClsd + 5 * s + d, unocc[s][d]);
            }
        // The occupancy profile: weekdays 0.9 from 8 to 17 in season 0 and 0.5 in
        // season 1, weekends 0.1 by day, nights 0; profile periods to 4/30, 9/30, 12/31.
        profiles.m_periods.m_seasonCount = 2;
        // A period is given by its last day and its season and starts after the one before it, so
        // they are added in the order of the calendar.
        profiles.m_periods.AddPeriod(4, 30, 0);
        profiles.m_periods.AddPeriod(9, 30, 1);
        profiles.m_periods.AddPeriod(12, 31, 0);
        for (int s = 0; s < 2; ++s)
            for (int t = 0; t < kDayTypes; ++t)
                for (int h = 0; h < 24; ++h)
                    profiles.m_profiles[0].m_values[s][t][h] =
                        h >= 8 && h < 17 ? (t < 5 ? (s == 0 ? 0.9f : 0.5f) : (t < 7 ? 0.1f : 0.0f)) : 0.0f;
        shell.name = "Shell 1";
    }
    std::string Write() {
        // The 0 selects the profile filled in SetUp, m_profiles[0].
        return btest::Written([&](util::CZqTextFile* f) { shell.WriteWindowShadeSchedules(&profiles, 0, f, true, &messages); });
    }
    // Gives the checker the same inputs as SetUp. The profile values are printed from the object,
    // but periods, seasons, percentages and multiplier are written out a second time, so a change
    // in SetUp has to be made here as well.
    std::string InputsJson() const {
        std::ostringstream j;
        j << "{\"profile\": [";
        for (int s = 0; s < 2; ++s) {
            j << (s ? ", [" : "[");
            for (int t = 0; t < kDayTypes; ++t) {
                j << (t ? ", [" : "[");
                for (int h = 0; h < 24; ++h) j << (h ? ", " : "") << profiles.m_profiles[0].m_values[s][t][h];
                j << "]";
            }
            j << "]";
        }
        j << "], \"profile_periods\": [[430, 0], [930, 1], [1231, 0]], \"seasons\": 2, \"starts\": [101, 601],"
             " \"ends\": [1231, 1015], \"occupied\": [[50, 30, 50], [80, 60, 80]],"
             " \"unoccupied\": [[10, 0, 10], [20, 10, 20]], \"multiplier\": 0.9, \"directions\": 3}";
        return j.str();
    }
    CWizHourlyProfiles profiles;
    CVetraShellInfo shell;
    std::string messages;
};

TEST_F(WindowShades, ValuesHourByHourAgainstAnIndependentComputation) {
    const std::string text = Write();
    EXPECT_TRUE(messages.empty()) << messages;
    EXPECT_TRUE(shell.winShadeWritten);
    EXPECT_EQ(shell.winShadeSchedules[0], "WinShade Year 1");
    EXPECT_EQ(shell.winShadeSchedules[1], "WinShade Year 2");
    // Directions 0 and 2 both have 50 and 80 % occupied, 10 and 20 % unoccupied. The second finds
    // the schedule of the first and takes its name, which is why no third one appears.
    EXPECT_EQ(shell.winShadeSchedules[2], "WinShade Year 1");  // the same percentages share one
    EXPECT_EQ(text.find("WinShade Year 3"), std::string::npos);
    const std::string dir = btest::FreshDir("window-shades");
    btest::WriteFile(dir + "/shades.inp", text);
    btest::WriteFile(dir + "/inputs.json", InputsJson());
    const std::string script = btest::SourceDir() + "/bricolar/tests/check_window_shades.py";
    const std::string command = "\"" + btest::Env("PYTHON") + "\" \"" + script + "\" \"" + dir + "/shades.inp\" \"" +
                                dir + "/inputs.json\" 2006 > \"" + dir + "/out.txt\" 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << btest::ReadFile(dir + "/out.txt");
}

TEST_F(WindowShades, UnusableInputsWriteNothingAndAMissingDateNamesTheShell) {
    const auto& S = Wiz().ShellWiz;
    // Season and direction counts beyond what is supported lead to no text and no message. Each is
    // put back before the next is tried, so that every failure has a single cause; 6 directions
    // would not fit the five places per season.
    SetI(S.WShdNumSeasons, 4);
    EXPECT_EQ(Write(), "");
    SetI(S.WShdNumSeasons, 2);
    SetI(S.NumDirections, 6);
    EXPECT_EQ(Write(), "");
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(shell.winShadeWritten);
    SetI(S.NumDirections, 3);
    int status = 0;
    // Unlike the counts, a date that cannot be read is reported, with the season counted from 1
    // and the name of the shell.
    ZIV_DefaultProperty(S.WShdSecSeasEnMoDa, &status);
    EXPECT_EQ(Write(), "");
    EXPECT_NE(messages.find("Error loading window shading season #2 dates for shell component 'Shell 1'."),
              std::string::npos)
        << messages;
}


TEST_F(Geometry, TwoShellsReadBackThroughTheDataModel) {
    // The reader needs the text of library entries that the output refers to by name. The source
    // is set for the whole process and is taken away again at the end, so that later tests do not
    // inherit it.
    cindrel::SetLibraryEntrySource([](const std::string& entry, const std::string& command, std::string* body) {
        return vaultry::FindEntryText(entry, command, body);
    });
    ASSERT_EQ(ZIV_ReadProjectText((btest::SourceDir() + "/examples/wizard/two-shells.zqt").c_str()), 1)
        << ZIV_GetLastError();
    const std::string dir = btest::FreshDir("two-shells-read-back");
    const std::string out = dir + "/two.inp";
    std::string messages;
    Dmil_WizardToVetraFile(out.c_str(), "", &messages, 1, "", nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(std::filesystem::exists(out)) << messages;
    cindrel::ReadResult result;
    auto model = cindrel::ReadModel(btest::BinDir() + "/VetraKey.bin", out, cindrel::ReadOptions(), &result);
    ASSERT_TRUE(model);
    std::string errors;
    for (int i = 0; i < model->NumErrors(); ++i) {
        const char* m = model->ErrorStruct(i)->message;
        // The message is a fixed array that may be filled to its last byte, so its length is
        // limited by the size of the field instead of relying on a terminator.
        errors += std::string(m, strnlen(m, sizeof(model->ErrorStruct(i)->message))) + "\n";
    }
    EXPECT_EQ(result.errors, 0) << errors;
    cindrel::SetLibraryEntrySource(nullptr);
}

// --- the polygon section --------------------------------------------------------------------

TEST(Polygons, NamesWithAffixesRoofListsCeilingsAndRoofZones) {
    // Builds a shell without the database. Polygon 0 is the floor outline and the zones follow it,
    // which is the order the writer expects. Every polygon starts at (0, 0), so one expected first
    // vertex serves for all the names checked below.
    auto shellWith = [](int zones, const char* prefix) {
        auto s = std::make_unique<CVetraShellInfo>();
        s->name = std::string("Shell ") + prefix;
        s->affixes.m_prefix = prefix;
        s->zonesPerFloor = zones;
        s->hasExposedRoof = true;
        orlimo::ZonePolygon outline;
        outline.vertices = {{0, 0}, {10, 0}, {10, 10}};
        outline.hasCeiling = true;
        // A share strictly between 0 and 100 % is what gets a ceiling polygon; the zones below
        // have 100 and 0 and get none.
        outline.ceilingPercent = 50;
        outline.ceiling = {{0, 0}, {5, 0}, {5, 5}};
        outline.roofWalls.emplace_back(new CRoofSurface("w"));
        s->zoning.polygons.push_back(std::move(outline));
        for (int z = 0; z < zones; ++z) {
            orlimo::ZonePolygon p;
            p.vertices = {{0, 0}, {1, 0}, {1, 1}};
            p.hasCeiling = true;
            p.ceiling = p.vertices;
            p.ceilingPercent = z == 0 ? 100 : 0;  // neither writes a ceiling
            p.intRoofSurfaces.emplace_back(new CRoofSurface("r"));
            s->zoning.polygons.push_back(std::move(p));
        }
        auto roof = std::make_unique<CRoofZone>();
        Roof3DPoint v;
        roof->AddVertex(v);
        v.x = 4;
        roof->AddVertex(v);
        v.y = 4;
        roof->AddVertex(v);
        s->roofZones.push_back(std::move(roof));
        return s;
    };
    CVetraShellInfoArray shells;
    shells.shells.push_back(shellWith(1, "A"));
    shells.shells.push_back(shellWith(2, "B"));
    // A polygon without vertices in the middle is not counted: B's zones stay 1 and 2.
    shells.shells[1]->zoning.polygons.insert(shells.shells[1]->zoning.polygons.begin() + 1, orlimo::ZonePolygon());
    const std::string text = btest::Written([&](util::CZqTextFile* f) { WriteShellPolygons(f, shells, true, nullptr); });
    const std::string vertex3 = "   V1 = (     0.00,     0.00 )\r\n";
    // The ceiling of the outline is numbered 1 in shell A, which has one zone per floor, and 0 in
    // shell B, which has two. The prefix of the shell keeps otherwise equal names apart.
    for (const char* name : {"\"AFloor Polygon\" = POLYGON", "\"ASpace Roof Poly 0 Wall 0\" = POLYGON",
                             "\"ASpace Ceiling Poly 1\" = POLYGON", "\"ASpace Polygon 1\" = POLYGON",
                             "\"ASpace Poly 1 Int Roof 0\" = POLYGON", "\"ARoof Polygon 1\" = POLYGON",
                             "\"BSpace Ceiling Poly 0\" = POLYGON", "\"BSpace Polygon 2\" = POLYGON",
                             "\"BSpace Poly 2 Int Roof 0\" = POLYGON", "\"BRoof Polygon 1\" = POLYGON"})
        EXPECT_NE(text.find(std::string(name) + "\r\n" + vertex3), std::string::npos) << name << "\n" << text;
    EXPECT_EQ(text.find("Ceiling Poly 2"), std::string::npos);
    EXPECT_NE(text.find("$ POLYGON commands for ShellWiz component 'Shell A'"), std::string::npos);
    // The surfaces carry the names written.
    EXPECT_EQ(shells.GetShell(0)->zoning.polygons[0].roofWalls[0]->m_polyName, "ASpace Roof Poly 0 Wall 0");
    // No name twice.
    std::istringstream lines(text);
    std::string line;
    std::set<std::string> seen;
    while (std::getline(lines, line))
        if (line.find("= POLYGON") != std::string::npos) {
            // The insertion reports false when the line is already in the set, that is, when a
            // polygon name occurs twice.
            EXPECT_TRUE(seen.insert(line).second) << line;
        }
}

// --- shells and shades through the database ---------------------------------------------------

TEST_F(Geometry, TwoShellsWithTheSameAffixesAreRefused) {
    std::string text = btest::ReadFile(btest::SourceDir() + "/examples/wizard/sd-box.zqt");
    ASSERT_EQ(orlimo::ReadProjectTextFrom("two.zqt", text), 1) << ZIV_GetLastError();
    const int type = Wiz().ShellWiz.type;
    ASSERT_NE(ZIV_CreateObject(type, "Shell 2"), nullptr);
    // Copies object 0 into object 1. The copy makes the two shells equal in their affixes, which
    // is the case to be refused, and the name is set again afterwards so that the message can tell
    // them apart.
    ASSERT_EQ(ZIV_CopyComponent(type, 1, 0), 1);
    ZIV_SetActiveObjectIndex(type, 1);
    ASSERT_EQ(ZIV_SetBDData(Wiz().ShellWiz.Name, 3, "Shell 2"), 0);
    CVetraShellInfoArray shells;
    std::string messages;
    EXPECT_EQ(shells.InitShellInfoArray(1, messages, 0), 0);
    EXPECT_NE(messages.find("Schematic Design wizard projects can only have one ShellWiz component."),
              std::string::npos);
    messages.clear();
    // With several shells allowed, the affixes have to differ, because they are what keeps the
    // names made for one shell from clashing with those of another. With the prefix "B" the load
    // succeeds and the construction is called "BEWall Construction".
    EXPECT_EQ(shells.InitShellInfoArray(1, messages, 1), 0);
    EXPECT_NE(messages.find("Shells 'Shell 1' and 'Shell 2' have the same ShellWiz.NamePrefix and NameSuffix"),
              std::string::npos)
        << messages;
    ZIV_SetActiveObjectIndex(type, 1);
    ASSERT_EQ(ZIV_SetBDData(Wiz().ShellWiz.NamePrefix, 3, "B"), 0);
    messages.clear();
    EXPECT_EQ(shells.InitShellInfoArray(1, messages, 1), 2) << messages;
    EXPECT_EQ(shells.GetShell(1)->consNames[0][2], "BEWall Construction");
    EXPECT_EQ(shells.GetShell(0)->floorGroups.groups[0].name, "Ground Flr");
    EXPECT_EQ(shells.GetShell(2), nullptr);
    // Finds a shell from one of its zone groups; a shell index past the end, as in the check
    // above, gives null.
    EXPECT_EQ(shells.GetShellByChildZoneGroupIdx(shells.GetShell(0)->zoneGroups[0]), shells.GetShell(0));
}

TEST_F(Geometry, AShadeWithAnUnreadableTiltIsLeftOut) {
    const auto& W = Wiz().ShadeWiz;
    for (const char* name : {"Tree", "Wall"}) {
        ASSERT_NE(ZIV_CreateObject(W.type, name), nullptr);
        ASSERT_EQ(ZIV_SetBDData(W.Name, 3, name), 0);
        const long ids[6] = {W.Vetra_X, W.Vetra_Y, W.Vetra_Z, W.Vetra_Height, W.Vetra_Width, W.Vetra_Azimuth};
        for (int k = 0; k < 6; ++k) SetF(ids[k], static_cast<float>(k + 1));
        // "Tree" never gets a tilt. The comparison with the complete text shows that nothing of it
        // is written, not even the six values that can be read.
        if (std::string(name) == "Wall") SetF(W.Vetra_Tilt, 90);
    }
    const std::string text = btest::Written([&](util::CZqTextFile* f) { WriteBuildingShades(f, true, nullptr); });
    EXPECT_EQ(text,
              "\"Wall\" = BUILDING-SHADE\r\n   X                = 1\r\n   Y                = 2\r\n"
              "   Z                = 3\r\n   HEIGHT           = 4\r\n   WIDTH            = 5\r\n"
              "   AZIMUTH          = 6\r\n   TILT             = 90\r\n   ..\r\n\r\n");
}

// --- ConsWiz constructions --------------------------------------------------------------------

class ConsWizTest : public Geometry {
protected:
    // A ConsWiz object with library layers (entry names) and the given values.
    void Make(const std::string& name, int type, const std::vector<std::string>& entries, float fict = 0) {
        // Stores a construction made of library layers, in order from element 0 of the layer
        // properties. Later SetF calls in a test still go to the object created last, which is how
        // single layers are altered there.
        const auto& C = Wiz().ConsWiz;
        ASSERT_NE(ZIV_CreateObject(C.type, name.c_str()), nullptr);
        SetI(C.Type, type);
        for (size_t k = 0; k < entries.size(); ++k) {
            SetI(C.MatType + static_cast<long>(k), 1);
            SetI(C.MatLibType + static_cast<long>(k), 1);
            ASSERT_EQ(ZIV_SetBDData(C.MatVetraLibEntry + static_cast<long>(k), 3, entries[k].c_str()), 0);
        }
        if (fict > 0) SetF(C.FictInsRVal, fict);
    }
    std::string Write() {
        // Load reads the objects into the list and Write works from that list, so changes to the
        // database after the load would not show.
        list.Load();
        return btest::Written([&](util::CZqTextFile* f) { list.Write(f, 32, true, nullptr); });
    }
    CWizConstructionList list;
};

TEST_F(ConsWizTest, NamesFictitiousInsulationAndThickness) {
    for (int i = 0; i < 4; ++i) Make("Filler " + std::to_string(i), 2, {"X"});  // type 2: nothing
    // With the four characters of " FRV" or " Lyr" the name would have 35, more than the 32 passed
    // to Write. The shortened base has 25 and leaves room for either ending, while short names
    // such as "One" are kept.
    const std::string longName = "Exterior Wall Assembly Number 1";              // 31 characters
    Make(longName, 1, {"Face Brick 4in", "Plywood 3/4in", "Gypsum 1/2in"}, 5);
    Make("One", 1, {"Plywood 3/4in"}, 5);
    Make("Thick", 1, {"Plywood 3/4in", "Gypsum 1/2in"});
    // Sets the thickness of the second layer. The first has none of its own, so the list written
    // below begins with &D and gives 0.5 in second place.
    SetF(Wiz().ConsWiz.MatThickness + 1, 0.5f);
    Make("Changed", 1, {"Plywood 3/4in"});
    SetF(Wiz().ConsWiz.MatConductivity, 0.1f);  // a user's conductivity drops the construction
    const std::string text = Write();
    // The long name, "One" and "Thick" remain. The four fillers and "Changed" are not loaded as
    // constructions.
    EXPECT_EQ(list.items.size(), 3u);
    const std::string base = "Exterior Wall Assembly -5";
    EXPECT_NE(text.find("$ CONSTRUCTION commands corresponding to ConsWiz components\r\n"), std::string::npos);
    EXPECT_NE(text.find("\"" + base + " FRV\" = MATERIAL\r\n   TYPE             = RESISTANCE\r\n"
                        "   RESISTANCE       = 5\r\n   ..\r\n"),
              std::string::npos)
        << text;
    // The fictitious insulation goes in before the last layer, so the inner face stays the gypsum
    // board. With a single layer, as in "One", it goes after it.
    EXPECT_NE(text.find("\"" + base + " Lyr\" = LAYERS\r\n   MATERIAL         = ( \"Face Brick 4in\", "
                        "\"Plywood 3/4in\",\r\n                        \"" + base + " FRV\", \"Gypsum 1/2in\" )"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\"One Lyr\" = LAYERS\r\n   MATERIAL         = ( \"Plywood 3/4in\", \"One FRV\" )"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\"Thick Lyr\" = LAYERS\r\n   MATERIAL         = ( \"Plywood 3/4in\", \"Gypsum 1/2in\" )\r\n"
                        "   THICKNESS        = ( &D, 0.5 )\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\"" + base + "\" = CONSTRUCTION\r\n   TYPE             = LAYERS\r\n"
                        "   LAYERS           = \"" + base + " Lyr\"\r\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Filler"), std::string::npos);
    // Each library material once, before the first construction naming it.
    const std::string plywood = "\"Plywood 3/4in\" = MATERIAL\r\n   LIBRARY-ENTRY    = \"Plywood 3/4in\"\r\n   ..\r\n";
    ASSERT_NE(text.find(plywood), std::string::npos) << text;
    EXPECT_EQ(text.find(plywood, text.find(plywood) + 1), std::string::npos);
    EXPECT_LT(text.find(plywood), text.find("\"" + base + " Lyr\" = LAYERS"));
    // The materials are listed in the order of first use. Plywood occurs in three written
    // constructions but has one definition.
    EXPECT_EQ(list.libraryMaterials, (std::vector<std::string>{"Face Brick 4in", "Plywood 3/4in", "Gypsum 1/2in"}));
    EXPECT_EQ(text.find("Changed"), std::string::npos);
    std::string name;
    float u = 0;
    // The lookup takes the name of the ConsWiz object and returns the name written, which may be
    // the shortened one. The shortened name is no key itself, and a construction that was dropped
    // is not found. The value of -1 replaces the 0 set before the call.
    EXPECT_TRUE(list.FindWritten(longName, &name, &u));
    EXPECT_EQ(name, base);
    EXPECT_FLOAT_EQ(u, -1);
    EXPECT_FALSE(list.FindWritten(base, &name, &u));
    EXPECT_FALSE(list.FindWritten("Changed", &name, &u));
}

// --- the box through steps 11, 13 and 14 -----------------------------------------------------------

TEST_F(Geometry, TheBoxConvertsItsShellsConstructionsAndPolygons) {
    const std::string dir = btest::FreshDir("box-geometry");
    const std::string out = dir + "/box.inp";
    std::string messages;
    EXPECT_EQ(Dmil_WizardToVetraFile(out.c_str(), "", &messages, 1, "", nullptr, nullptr, nullptr, nullptr, nullptr),
              1)
        << messages;
    EXPECT_EQ(messages.find("is not converted yet"), std::string::npos) << messages;
    const std::string text = btest::ReadFile(out);
    // The polygons worked by hand: the 100 x 60 ft outline, four perimeter zones
    // 15 ft deep mitred at the corners, each moved to start at its outline
    // vertex, and the 70 x 30 ft core where it lies.
    auto polygon = [](const char* name, std::vector<std::pair<double, double>> v) {
        std::string t = "\"" + std::string(name) + "\" = POLYGON\r\n";
        char buf[80];
        for (size_t i = 0; i < v.size(); ++i) {
            // Numbers are right-aligned in eight places with two decimals. The width matters,
            // since the expected text is searched for as one piece.
            std::snprintf(buf, sizeof buf, "   V%zu = ( %8.2f, %8.2f )\r\n", i + 1, v[i].first, v[i].second);
            t += buf;
        }
        return t + "   ..\r\n\r\n";
    };
    // Zone 2 lies along the right side with corners (100, 0), (100, 60), (85, 45) and (85, 15).
    // Taking off its first vertex (100, 0) gives the (0, 0), (0, 60), (-15, 45), (-15, 15)
    // expected here. The core is not moved and keeps its floor coordinates.
    const std::string golden =
        "$ POLYGON commands for ShellWiz component 'Shell 1'\r\n$ " + std::string(64, '-') + "\r\n" +
        polygon("Floor Polygon", {{0, 0}, {100, 0}, {100, 60}, {0, 60}}) +
        polygon("Space Polygon 1", {{0, 0}, {100, 0}, {85, 15}, {15, 15}}) +
        polygon("Space Polygon 2", {{0, 0}, {0, 60}, {-15, 45}, {-15, 15}}) +
        polygon("Space Polygon 3", {{0, 0}, {-100, 0}, {-85, -15}, {-15, -15}}) +
        polygon("Space Polygon 4", {{0, 0}, {0, -60}, {15, -45}, {15, -15}}) +
        polygon("Space Polygon 5", {{15, 15}, {85, 15}, {85, 45}, {15, 45}}) + "\r\n";
    EXPECT_NE(text.find(golden), std::string::npos) << golden << "\n---\n" << text;
    // A separate script then checks the complete output, not just the polygons. Its path comes
    // from the environment, and what it prints is shown when it fails.
    const std::string command = "\"" + btest::Env("PYTHON") + "\" \"" + btest::Env("BRICOLAR_CHECK_INP") +
                                "\" --known US --known EM1 --known FM1 --known \"SD Box\" --known \"Cust 1 Elec Energy Blk1\" --known "
                                "\"Cust 1 Elec Demand Blk1\" --known \"Cust 1 Elec Energy Blk2\" --known \"Cust 1 "
                                "Elec Demand Blk2\" --known \"Custom Gas Uniform Blk1\" \"" +
                                out + "\" > \"" + dir + "/check.txt\" 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << btest::ReadFile(dir + "/check.txt");
}

}  // namespace
