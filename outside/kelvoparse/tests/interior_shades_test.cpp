// Interior walls, their windows and the free-standing shades: written from
// the data model, read by the engine's LOADS reader, the words checked
// against values worked by hand from the input; and the inputs the writer
// refuses, each named by its component and keyword.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/lds/blocks.h"
#include "kelvoparse/standard.h"
#include "standard_support.h"

namespace {

using namespace engine;
namespace lr = engine::ldsrec;
using stdtest::BoxRun;
using stdtest::replaceAll;

// The box (40 x 25 ft, 72 F) whose north wall is an interior wall to
// "Back" (50 F) with a 6 x 4 ft window, and an adiabatic wall of 120 ft2
// inside it; every verification page ordered (they list the interior walls,
// their windows and the shades).
std::string twoSpaces(const std::string& party = "", const std::string& extra = "") {
    std::string t = replaceAll(stdtest::boxText(), "VERIFICATION = ( LV-A LV-M )", "VERIFICATION = ( ALL-VERIFICATION )");
    t = replaceAll(t, "\"F1\" = FLOOR", "\"Clear\" = GLASS-TYPE SHADING-COEF = 1 ..\n\"F1\" = FLOOR");
    t = replaceAll(t, "\"North\" = EXTERIOR-WALL CONSTRUCTION = \"Quick\" LOCATION = SPACE-V3 ..",
                   "\"Party\" = INTERIOR-WALL NEXT-TO = \"Back\" CONSTRUCTION = \"Quick\" LOCATION = SPACE-V3 MULTIPLIER = 2 " + party +
                       " ..\n\"Pass\" = WINDOW GLASS-TYPE = \"Clear\" X = 5 Y = 2 WIDTH = 6 HEIGHT = 4 ..\n"
                       "\"Inner\" = INTERIOR-WALL CONSTRUCTION = \"Quick\" INT-WALL-TYPE = ADIABATIC AREA = 120 ..");
    return replaceAll(t, "LOADS-REPORT",
                      "\"Back\" = SPACE SHAPE = BOX WIDTH = 40 DEPTH = 20 HEIGHT = 10 Y = 25\n"
                      "   ZONE-TYPE = CONDITIONED TEMPERATURE = ( 50 ) ..\n"
                      "\"BackTop\" = ROOF CONSTRUCTION = \"Quick\" LOCATION = TOP ..\n" +
                          extra + "LOADS-REPORT");
}

std::string nameOf(const RunState& rs, std::int64_t rec) {
    std::string s = rs.aa.txt(rec, lr::kNameWords);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::int64_t spaceNamed(const RunState& rs, const std::string& name) {
    const auto& l = rs.lds;
    for (std::int32_t k = 0; k < l.size.i(size_::kNsp); ++k) {
        const std::int64_t sp = l.ptrbgn.i(ptrbgn::kIspb) + static_cast<std::int64_t>(k) * l.lens.i(lens::kMzlen);
        if (nameOf(rs, sp) == name) return sp;
    }
    return 0;
}

TEST(InteriorWallWords, TheTwoWallsTheirWindowAndBothSpacesLists) {
    BoxRun run(twoSpaces());
    ASSERT_EQ(run.writeResult, 0) << run.readMessages;
    ASSERT_EQ(run.status, 0);
    const auto& rs = *run.rs;
    const auto& a = rs.aa;
    const auto& l = rs.lds;
    ASSERT_EQ(l.size.i(size_::kNiw), 2);
    const std::int64_t box = spaceNamed(rs, "Box"), back = spaceNamed(rs, "Back");
    ASSERT_GT(box, 0);
    ASSERT_GT(back, 0);
    const std::int64_t party = l.ptrbgn.i(ptrbgn::kIiwb), inner = party + lr::len::kInteriorWall;
    ASSERT_EQ(nameOf(rs, party), "Party");
    ASSERT_EQ(nameOf(rs, inner), "Inner");
    // The party wall: the box's north edge from (40, 25) to (0, 25), 10 ft
    // high, facing north; 400 ft2 twice over; a U-VALUE wall adds no film.
    EXPECT_EQ(a.i(party + lr::intwall::kSpaceA), box);
    EXPECT_EQ(a.i(party + lr::intwall::kSpaceB), back);
    EXPECT_FLOAT_EQ(a.r(party + lr::intwall::kArea), 800.0f);
    EXPECT_FLOAT_EQ(a.r(party + lr::intwall::kFilm), 0.0f);
    EXPECT_EQ(a.i(party + lr::intwall::kType), 1);
    EXPECT_FLOAT_EQ(a.r(party + lr::intwall::kX), 40.0f);
    EXPECT_FLOAT_EQ(a.r(party + lr::intwall::kY), 25.0f);
    EXPECT_FLOAT_EQ(a.r(party + lr::intwall::kWidth), 40.0f);
    EXPECT_FLOAT_EQ(a.r(party + lr::intwall::kHeight), 10.0f);
    EXPECT_FLOAT_EQ(a.r(party + lr::intwall::kAzimuth), 0.0f);
    EXPECT_FLOAT_EQ(a.r(party + lr::intwall::kTilt), 90.0f);
    EXPECT_EQ(a.i(party + lr::intwall::kConstruction), l.ptrbgn.i(ptrbgn::kIconsb));
    const std::int64_t poly = a.i(party + lr::intwall::kPolygon);
    ASSERT_EQ(a.i(poly), 4);
    const float corners[4][3] = {{40, 25, 0}, {0, 25, 0}, {0, 25, 10}, {40, 25, 10}};
    for (int v = 0; v < 4; ++v)
        for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(a.r(poly + 1 + 3 * v + c), corners[v][c]) << "wall corner " << v;
    // Its window: 5 ft along the wall (to the west) and 2 ft up, 6 x 4 ft.
    ASSERT_EQ(a.i(party + lr::intwall::kWindowCount), 1);
    const std::int64_t win = a.i(party + lr::intwall::kWindow);
    ASSERT_EQ(win, l.ptrbgn.i(ptrbgn::kIwinb));  // window record 0: the box has no other
    EXPECT_EQ(nameOf(rs, win), "Pass");
    EXPECT_FLOAT_EQ(a.r(win + lr::window::kArea), 24.0f);
    EXPECT_EQ(a.i(win + lr::window::kGlassType), l.ptrbgn.i(ptrbgn::kIgtb));
    const std::int64_t wp = a.i(win + lr::window::kPolygon);
    ASSERT_EQ(a.i(wp), 4);
    const float wc[4][3] = {{35, 25, 2}, {29, 25, 2}, {29, 25, 6}, {35, 25, 6}};
    for (int v = 0; v < 4; ++v)
        for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(a.r(wp + 1 + 3 * v + c), wc[v][c]) << "window corner " << v;
    // The adiabatic wall: its own space on both sides, its AREA, no polygon.
    EXPECT_EQ(a.i(inner + lr::intwall::kSpaceA), box);
    EXPECT_EQ(a.i(inner + lr::intwall::kSpaceB), box);
    EXPECT_FLOAT_EQ(a.r(inner + lr::intwall::kArea), 120.0f);
    EXPECT_EQ(a.i(inner + lr::intwall::kType), 3);
    EXPECT_EQ(a.i(a.i(inner + lr::intwall::kPolygon)), 0);
    EXPECT_EQ(a.i(inner + lr::intwall::kWindowCount), 0);
    EXPECT_EQ(a.i(inner + lr::intwall::kWindow), 0);
    // The lists: the box names both walls, the space behind the party wall.
    ASSERT_EQ(a.i(box + lr::space::kIntWallCount), 2);
    const std::int64_t boxList = a.i(box + lr::space::kIntWallList);
    EXPECT_EQ(a.i(boxList), party);
    EXPECT_EQ(a.i(boxList + 1), inner);
    ASSERT_EQ(a.i(back + lr::space::kIntWallCount), 1);
    EXPECT_EQ(a.i(a.i(back + lr::space::kIntWallList)), party);
    // The conduction of the set-up: UA (T back - T box) = 0.1 x 800 x (50 - 72);
    // the adiabatic wall carries none.
    EXPECT_NEAR(a.r(box + lr::space::kInteriorGain), 0.1 * 800 * (50 - 72), 1e-3);
    EXPECT_NEAR(a.r(back + lr::space::kInteriorGain), -0.1 * 800 * (50 - 72), 1e-3);
}

// A FIXED-SHADE of a building turned 30 degrees: its site corner (10 east,
// 20 north, 5 up) becomes (10 cos 30 - 20 sin 30, 10 sin 30 + 20 cos 30, 5) of
// the building, and its azimuth 120 the building's 90 (facing +x), so its
// width runs along +y. A BUILDING-SHADE stays in building coordinates.
TEST(ShadeWords, FixedAndBuildingShadesOfATurnedBuilding) {
    std::string t = replaceAll(stdtest::boxText(), "\"Bldg\" = BUILD-PARAMETERS AZIMUTH = 0", "\"Bldg\" = BUILD-PARAMETERS AZIMUTH = 30");
    t = replaceAll(t, "VERIFICATION = ( LV-A LV-M )", "VERIFICATION = ( ALL-VERIFICATION )");
    t = replaceAll(t, "LOADS-REPORT",
                   "\"Tree\" = FIXED-SHADE X-REF = 10 Y-REF = 20 Z-REF = 5 AZIMUTH = 120 TILT = 90 WIDTH = 6 HEIGHT = 3\n"
                   "   TRANSMITTANCE = 0.4 SHADING-SCHEDULE = \"Occ\" VIS-REFL = 0.35 GND-VIS-REFL = 0.1 ..\n"
                   "\"Eave\" = BUILDING-SHADE X = 40 Y = 0 Z = 10 AZIMUTH = 0 TILT = 0 WIDTH = 40 HEIGHT = 4 ..\n"
                   "LOADS-REPORT");
    BoxRun run(t);
    ASSERT_EQ(run.writeResult, 0) << run.readMessages;
    ASSERT_EQ(run.status, 0);
    const auto& a = run.rs->aa;
    const auto& l = run.rs->lds;
    // The empty first record, the building shades, then the fixed ones.
    ASSERT_EQ(l.size.i(size_::kNgshad), 3);
    const std::int32_t len = l.lens.i(lens::kMshlen);
    const std::int64_t eave = l.ptrbgn.i(ptrbgn::kIshadb) + len, tree = eave + len;
    EXPECT_EQ(a.i(eave - len + lr::bshade::kPolygon), 0);
    EXPECT_FLOAT_EQ(a.r(tree + lr::bshade::kTransmittance), 0.4f);
    EXPECT_EQ(a.i(tree + lr::bshade::kScheduleNumber), 1);
    EXPECT_GT(a.i(tree + lr::bshade::kSchedule), 0);
    EXPECT_FLOAT_EQ(a.r(eave + lr::bshade::kTransmittance), 0.0f);
    // Reflectances: given on the tree; the eave's front face is black, its
    // ground of the default 0.2.
    EXPECT_FLOAT_EQ(a.r(tree + lr::bshade::kReflectance), 0.35f);
    EXPECT_FLOAT_EQ(a.r(tree + lr::bshade::kGroundReflectance), 0.1f);
    EXPECT_FLOAT_EQ(a.r(eave + lr::bshade::kReflectance), 0.0f);
    EXPECT_FLOAT_EQ(a.r(eave + lr::bshade::kGroundReflectance), 0.2f);
    EXPECT_EQ(a.i(eave + lr::bshade::kSchedule), 0);
    const double c = std::cos(3.14159265358979323846 / 6), s = 0.5;
    const double ox = 10 * c - 20 * s, oy = 10 * s + 20 * c;
    const double want[4][3] = {{ox, oy, 5}, {ox, oy + 6, 5}, {ox, oy + 6, 8}, {ox, oy, 8}};
    const std::int64_t tp = a.i(tree + lr::bshade::kPolygon);
    ASSERT_EQ(a.i(tp), 4);
    for (int v = 0; v < 4; ++v)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(a.r(tp + 1 + 3 * v + k), want[v][k], 1e-4) << "fixed shade corner " << v;
    // The eave: facing up at azimuth 0, a vertex (p, q) at (40 - p, 0 - q, 10).
    const double eaveWant[4][3] = {{40, 0, 10}, {0, 0, 10}, {0, -4, 10}, {40, -4, 10}};
    const std::int64_t ep = a.i(eave + lr::bshade::kPolygon);
    ASSERT_EQ(a.i(ep), 4);
    for (int v = 0; v < 4; ++v)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(a.r(ep + 1 + 3 * v + k), eaveWant[v][k], 1e-5) << "eave corner " << v;
}

// Damaged interior-wall and shade records of the written file: the reader
// stops with message 3 and a line naming the record and the standard file.
TEST(InteriorWallWords, DamagedRecordsStopTheReader) {
    const int walls = 2 * (lr::seg::kInteriorWalls - 1) + 1, spaces = 2 * (lr::seg::kSpaces - 1) + 1;
    const int shades = 2 * (lr::seg::kSurfaceShades - 1) + 1;
    struct Mutation {
        const char* what;
        int record, word;
        std::int32_t value;
        const char* expected;
    };
    const std::string extra = "\"Eave\" = BUILDING-SHADE X = 40 Y = 0 Z = 10 AZIMUTH = 0 TILT = 0 WIDTH = 40 HEIGHT = 4 ..\n";
    const Mutation cases[] = {
        {"NEXT-TO past the spaces", walls, lr::intwall::kSpaceB, 2 * lr::len::kSpace, "no space record"},
        {"NEXT-TO off a record start", walls, lr::intwall::kSpaceB, 7, "no space record"},
        {"windows running past their kind", walls, lr::intwall::kWindowCount, 3, "its windows run past the kind"},
        {"a construction past its kind", walls, lr::intwall::kConstruction, 2 * lr::len::kConstruction, "no construction record"},
        {"a space's list past its kind", spaces, lr::space::kIntWallCount, 9, "its interior-wall list runs past the kind"},
        {"a shade's polygon past its kind", shades, lr::len::kSurfaceShade + lr::bshade::kPolygon, 100000, "no polygon record"},
    };
    for (const Mutation& c : cases) {
        BoxRun run(twoSpaces("", extra), false);
        ASSERT_EQ(run.writeResult, 0) << c.what;
        kelvoparse::StandardFile f = kelvoparse::BuildStandardFile(*cindrel::CurrentModel());
        ASSERT_TRUE(f.ok()) << c.what;
        f.records[static_cast<std::size_t>(c.record)][static_cast<std::size_t>(c.word)] = c.value;
        const std::vector<std::uint8_t> bytes = kelvoparse::RecordBytes(f.records);
        std::ofstream(run.std(), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        run.readLoads();
        EXPECT_EQ(run.status, 1) << c.what;
        std::string all;
        for (const auto& line : run.listing()) all += line + "\n";
        EXPECT_NE(all.find("STANDARD FILE FROM LOADS    EMPTY OR INCOMPLETE"), std::string::npos) << c.what << "\n" << all;
        EXPECT_NE(all.find(c.expected), std::string::npos) << c.what << "\n" << all;
        EXPECT_NE(all.find("box.STD"), std::string::npos) << c.what << "\n" << all;
    }
}

// What the writer refuses, with the component and keyword it names.
TEST(InteriorWallWords, RefusedInputNamesItsComponentAndKeyword) {
    struct Case {
        const char* what;
        std::string text;
        const char* component;
        const char* keyword;
    };
    const Case cases[] = {
        {"a STANDARD wall without NEXT-TO",
         replaceAll(twoSpaces(), "NEXT-TO = \"Back\" CONSTRUCTION = \"Quick\" LOCATION", "CONSTRUCTION = \"Quick\" LOCATION"), "Party",
         "NEXT-TO"},
        {"a wall next to its own space", replaceAll(twoSpaces(), "NEXT-TO = \"Back\"", "NEXT-TO = \"Box\""), "Party", "NEXT-TO"},
        {"a wall without a construction",
         replaceAll(twoSpaces(), "\"Inner\" = INTERIOR-WALL CONSTRUCTION = \"Quick\"", "\"Inner\" = INTERIOR-WALL"), "Inner",
         "CONSTRUCTION"},
        {"a wall without size", replaceAll(twoSpaces(), "AREA = 120", ""), "Inner", "AREA"},
        {"a shade without width", twoSpaces("", "\"Eave\" = BUILDING-SHADE WIDTH = 0 HEIGHT = 4 ..\n"), "Eave", "WIDTH"},
        {"a shading surface without polygon", twoSpaces("", "\"Roof2\" = SHADING-SURFACE Z = 12 ..\n"), "Roof2", "POLYGON"},
        {"a shading surface of two vertices",
         twoSpaces("", "\"Line\" = POLYGON V1 = ( 0 0 ) V2 = ( 5 0 ) ..\n\"Roof2\" = SHADING-SURFACE POLYGON = \"Line\" ..\n"), "Roof2",
         "POLYGON"},
    };
    for (const Case& c : cases) {
        BoxRun run(c.text, false);
        EXPECT_EQ(run.writeResult, 1) << c.what;
        cindrel::ReadOptions o;
        cindrel::ReadResult r;
        auto model = cindrel::ReadModel(stdtest::dictionary(), (run.dir / "box.inp").string(), o, &r);
        ASSERT_TRUE(model) << c.what;
        bool found = false;
        std::string seen;
        for (const auto& e : kelvoparse::BuildStandardFile(*model).errors) {
            found = found || (e.component == c.component && e.keyword == c.keyword);
            seen += e.text() + "\n";
        }
        EXPECT_TRUE(found) << c.what << "\n" << seen;
    }
}

}  // namespace
