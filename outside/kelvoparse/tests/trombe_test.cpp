// A sunspace-type gap wall (a Trombe wall) from Vetra text to the air side:
// the writer's wall words, the loads program's design-file block of the wall
// and the air side's reader placing it as the zone's Trombe-wall record, with
// the vent schedule on the zone; and the input the writer refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/design_file.h"
#include "engine/lds/driver_words.h"
#include "engine/lds/loads.h"
#include "engine/lds/records.h"
#include "engine/plant.h"
#include "engine/sys/hvac.h"
#include "engine/sys/records.h"
#include "hvac_fixture.h"
#include "kelvoparse/standard.h"
#include "standard_support.h"

namespace {

using namespace engine;
namespace lr = engine::ldsrec;
namespace ar = engine::airrec;
using stdtest::BoxRun;
using stdtest::replaceAll;

// A one-foot brick wall (k = 0.75 Btu/h ft F) behind single glazing, its
// gap 0.5 ft wide and 8 ft high, vents of 1.5 and 2 ft2 7 ft apart opened
// by "Occ"; a summation system serves the box.
constexpr const char* kMass =
    "\"Brick\" = MATERIAL TYPE = PROPERTIES THICKNESS = 1 CONDUCTIVITY = 0.75 DENSITY = 130 SPECIFIC-HEAT = 0.2 ..\n"
    "\"MassL\" = LAYERS MATERIAL = ( \"Brick\" ) THICKNESS = ( 1 ) ..\n"
    "\"Mass\" = CONSTRUCTION TYPE = LAYERS LAYERS = \"MassL\" ABSORPTANCE = 0.9 ..\n"
    "\"Clear\" = GLASS-TYPE TYPE = SHADING-COEF SHADING-COEF = 0.8 GLASS-CONDUCT = 1.1 ..\n";
constexpr const char* kSouth = "\"South\" = EXTERIOR-WALL CONSTRUCTION = \"Quick\" LOCATION = SPACE-V1 ..";
constexpr const char* kTrombe =
    "\"South\" = EXTERIOR-WALL CONSTRUCTION = \"Mass\" LOCATION = SPACE-V1 GAP-WALL = SUNSPACE-GAP\n"
    "   GAP-HEIGHT = 8 GAP-WIDTH = 0.5 VENT-AREA-LOW = 1.5 VENT-AREA-HIGH = 2 VENT-HEIGHT = 7\n"
    "   VENT-SCHEDULE = \"Occ\" GAP-EMISS = 0.85 ..\n"
    "\"Glaze\" = WINDOW GLASS-TYPE = \"Clear\" X = 1 Y = 1 HEIGHT = 8 WIDTH = 38 ..";
constexpr const char* kSystem =
    "\"Sum\" = SYSTEM TYPE = SUM FAN-SCHEDULE = \"Occ\" HEATING-SCHEDULE = \"Occ\" ..\n"
    "\"Box-Z\" = ZONE SPACE = \"Box\" ..\n";

std::string trombeText(const std::string& wall = kTrombe) {
    std::string s = replaceAll(stdtest::boxText(), "\"F1\" = FLOOR", std::string(kMass) + "\"F1\" = FLOOR");
    s = replaceAll(s, kSouth, wall);
    return replaceAll(s, "LOADS-REPORT", std::string(kSystem) + "LOADS-REPORT");
}

// The writer's words on the loads wall record, as the loads reader keeps them.
TEST(TrombeWall, WriterPlacesTheGapAndVentWords) {
    BoxRun run(trombeText());
    ASSERT_EQ(run.readErrors, 0) << run.readMessages;
    ASSERT_EQ(run.writeResult, 0);
    ASSERT_EQ(run.status, 0);
    const auto& a = run.rs->aa;
    const std::int64_t w = run.rs->lds.ptrbgn.i(ptrbgn::kIewb);
    namespace ew = lr::extwall;
    EXPECT_EQ(a.i(w + ew::kClass), 4);
    EXPECT_EQ(a.i(w + ew::kGapFromArea), 0);
    EXPECT_FLOAT_EQ(a.r(w + ew::kGapHeight), 8.0f);
    EXPECT_FLOAT_EQ(a.r(w + ew::kGapWidth), 0.5f);
    EXPECT_FLOAT_EQ(a.r(w + ew::kVentAreaLow), 1.5f);
    EXPECT_FLOAT_EQ(a.r(w + ew::kVentAreaHigh), 2.0f);
    EXPECT_FLOAT_EQ(a.r(w + ew::kVentHeight), 7.0f);
    EXPECT_FLOAT_EQ(a.r(w + ew::kGapEmissivity), 0.85f);
    EXPECT_FLOAT_EQ(a.r(w + ew::kGrossArea), 400.0f);  // 40 ft x 10 ft
    // The east wall, an ordinary one, keeps the default emissivity and no gap.
    EXPECT_FLOAT_EQ(a.r(w + lr::len::kExteriorWall + ew::kGapWidth), 0.0f);
    EXPECT_FLOAT_EQ(a.r(w + lr::len::kExteriorWall + ew::kGapEmissivity), 0.9f);
    // The reader marks the space as having the gap wall.
    EXPECT_EQ(a.i(run.rs->lds.ptrbgn.i(ptrbgn::kIspb) + ldw::space::kSunspaceWall), 1);
}

// The same wall in metric units comes back in feet and square feet.
TEST(TrombeWall, MetricGapAndVentsConverted) {
    const double ft = 0.3048;
    using stdtest::fmt;
    const std::string wall = "\"South\" = EXTERIOR-WALL CONSTRUCTION = \"Mass\" LOCATION = SPACE-V1 GAP-WALL = SUNSPACE-GAP\n"
                             "   GAP-HEIGHT = " + fmt(8 * ft) + " GAP-WIDTH = " + fmt(0.5 * ft) + " VENT-AREA-LOW = " +
                             fmt(1.5 * ft * ft) + " VENT-AREA-HIGH = " + fmt(2 * ft * ft) + " VENT-HEIGHT = " + fmt(7 * ft) +
                             " ..\n\"Glaze\" = WINDOW GLASS-TYPE = \"Clear\" X = " + fmt(ft) + " Y = " + fmt(ft) +
                             " HEIGHT = " + fmt(8 * ft) + " WIDTH = " + fmt(38 * ft) + " ..";
    BoxRun run(stdtest::metricBox(trombeText(wall)));
    ASSERT_EQ(run.readErrors, 0) << run.readMessages;
    ASSERT_EQ(run.writeResult, 0);
    const std::int64_t w = run.rs->lds.ptrbgn.i(ptrbgn::kIewb);
    namespace ew = lr::extwall;
    EXPECT_NEAR(run.rs->aa.r(w + ew::kGapHeight), 8.0f, 1e-4);
    EXPECT_NEAR(run.rs->aa.r(w + ew::kGapWidth), 0.5f, 1e-5);
    EXPECT_NEAR(run.rs->aa.r(w + ew::kVentAreaLow), 1.5f, 1e-4);
    EXPECT_NEAR(run.rs->aa.r(w + ew::kVentAreaHigh), 2.0f, 1e-4);
    EXPECT_NEAR(run.rs->aa.r(w + ew::kVentHeight), 7.0f, 1e-4);
}

// The loads program's design file carries the wall's block; the air side's
// reader makes it the zone's Trombe-wall record, and the vent schedule the
// zone's.
TEST(TrombeWall, DesignFileBlockBecomesTheZonesRecord) {
    BoxRun box(trombeText());
    ASSERT_EQ(box.writeResult, 0);
    ASSERT_EQ(box.status, 0);
    auto& rs = *box.rs;
    // The day record of the space: its 11 words and the gap wall's 4.
    const std::int64_t sp = rs.lds.ptrbgn.i(ptrbgn::kIspb);
    rs.aa.setI(sp + ldw::space::kBufferOffset, 0);
    rs.lds.bufers.setI(bufers::kWord5, 15);
    fortio::OpenOptions u;
    u.status = fortio::Status::Replace;
    u.form = fortio::Form::Unformatted;
    u.file = (box.dir / "box.DSN").string();
    rs.io.open(rs.unitOf(files::kDesign), u);
    DESFOU(rs, 0, 0, 0);
    rs.io.close(rs.unitOf(files::kDesign));
    auto design = hvactest::readRecords(box.dir / "box.DSN");
    ASSERT_GE(design.size(), 2u);
    // The periods the loads program was given no run of: the two design
    // days and the year, each on January 1, 2001.
    design[0][0] = 3;
    for (int k = 0; k < 6 * 3; ++k) design[1][static_cast<std::size_t>(k)] = k % 3 == 2 ? 2001 : 1;
    design.push_back(hvactest::Rec(design_file::rec3::kWords, 0));
    const auto all = hvactest::readRecords(box.std());
    std::vector<hvactest::Rec> part(all.begin() + 42, all.end());
    hvactest::HvacRun air("trombe");
    air.open(part, design);
    const auto& table = kelvoparse::UnitTable();
    for (int k = 0; k < unitt::kUnitTypes; ++k)
        air.rs->sim.unitt.setR(unitt::kFactors + k, table[static_cast<std::size_t>(k)].factor);
    INITIALSYS(*air.rs);
    PLANT_INITIAL(*air.rs);
    READSS(*air.rs);
    ASSERT_EQ(air.rs->status(), 0) << [&] {
        std::string l;
        for (const auto& x : air.listing()) l += x + "\n";
        return l;
    }();
    const auto& a = air.rs->aa;
    const std::int32_t z = air.rs->sys.ptrsys.i(ptrsys::kFirstZone);
    EXPECT_EQ(a.i(z + ar::zone::kTrombeVentSchedule), JSCHED(*air.rs, 1));  // "Occ", the only SCHEDULE
    const std::int32_t t = a.i(z + ar::zone::kTrombe);
    ASSERT_GT(t, 0);
    namespace T = design_file::trombe;
    EXPECT_FLOAT_EQ(a.r(t + T::kArea), 400.0f);
    EXPECT_FLOAT_EQ(a.r(t + T::kHeight), 8.0f);
    EXPECT_FLOAT_EQ(a.r(t + T::kGap), 0.5f);
    EXPECT_FLOAT_EQ(a.r(t + T::kGlazingU), 1.1f);  // GLASS-CONDUCT
    EXPECT_FLOAT_EQ(a.r(t + T::kVentLow), 1.5f);
    EXPECT_FLOAT_EQ(a.r(t + T::kVentHigh), 2.0f);
    EXPECT_FLOAT_EQ(a.r(t + T::kEmissivity), 0.85f);
    EXPECT_FLOAT_EQ(a.r(t + T::kVentHeight), 7.0f);
    // At rest at the space's 72 F: faces at 72, no flux.
    EXPECT_FLOAT_EQ(a.r(t + T::kInnerGlassT), 72.0f);
    EXPECT_EQ(a.r(t + T::kFluxInside), 0.0f);
    EXPECT_EQ(a.r(t + T::kFluxChannel), 0.0f);
    const std::int32_t n = a.i(t + T::kTerms);
    ASSERT_GT(n, 1);
    const double r = a.r(t + T::kRatio);
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
    // The terms carry the wall's steady conductance: a constant face
    // temperature difference D gives the flux (sum of the terms, the tail
    // by the common ratio) x D, the same at both faces, equal to the
    // conduction of the brick and the inside film to the room air:
    // 1 / (1 / 0.75 + 0.68) = 0.4967 Btu/h ft2 F.
    double sx = 0.0, sy = 0.0;
    for (int k = 0; k < n; ++k) {
        EXPECT_FLOAT_EQ(a.r(t + T::kSurfaceT + k), 72.0f);
        sx += a.r(t + T::kSurfaceT + n + k);
        sy += a.r(t + T::kSurfaceT + 2 * n + k);
    }
    sx += a.r(t + T::kSurfaceT + 2 * n - 1) * r / (1.0 - r);
    sy += a.r(t + T::kSurfaceT + 3 * n - 1) * r / (1.0 - r);
    const double uWall = 1.0 / (1.0 / 0.75 + 0.68);
    EXPECT_NEAR(sx, uWall, 0.01 * uWall);
    EXPECT_NEAR(sy, uWall, 0.01 * uWall);
}

// The input the writer refuses names the wall and the keyword.
TEST(TrombeWall, BadInputNamesTheWallAndKeyword) {
    struct Case {
        const char* what;
        std::string from, to;
        const char* component;
        const char* keyword;
    };
    const std::string v = "VENT-AREA-LOW = 1.5 VENT-AREA-HIGH = 2 VENT-HEIGHT = 7";
    const std::vector<Case> cases = {
        {"a negative gap width", "GAP-WIDTH = 0.5", "GAP-WIDTH = -0.2", "South", "GAP-WIDTH"},
        {"a zero gap width", "GAP-WIDTH = 0.5", "GAP-WIDTH = 0", "South", "GAP-WIDTH"},
        {"no gap width", "GAP-WIDTH = 0.5", "", "South", "GAP-WIDTH"},
        {"vents without their height", v, "VENT-AREA-LOW = 1.5 VENT-AREA-HIGH = 2", "South", "VENT-HEIGHT"},
        {"a lower vent only", v, "VENT-AREA-LOW = 1.5 VENT-HEIGHT = 7", "South", "VENT-AREA-HIGH"},
        {"a negative vent", v, "VENT-AREA-LOW = -1 VENT-AREA-HIGH = 2 VENT-HEIGHT = 7", "South", "VENT-AREA-LOW"},
        {"a quick construction", "CONSTRUCTION = \"Mass\" LOCATION = SPACE-V1", "CONSTRUCTION = \"Quick\" LOCATION = SPACE-V1",
         "South", "CONSTRUCTION"},
        {"no glazing", "\"Glaze\" = WINDOW GLASS-TYPE = \"Clear\" X = 1 Y = 1 HEIGHT = 8 WIDTH = 38 ..", "", "South", "GAP-WALL"},
        {"a second gap wall", "\"East\" = EXTERIOR-WALL CONSTRUCTION = \"Quick\" LOCATION = SPACE-V2 ..",
         "\"East\" = EXTERIOR-WALL CONSTRUCTION = \"Mass\" LOCATION = SPACE-V2 GAP-WALL = SUNSPACE-GAP GAP-WIDTH = 0.4 ..\n"
         "\"EGlaze\" = WINDOW GLASS-TYPE = \"Clear\" X = 1 Y = 1 HEIGHT = 8 WIDTH = 20 ..",
         "East", "GAP-WALL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = replaceAll(trombeText(), c.from, c.to);
        ASSERT_NE(text, trombeText());
        BoxRun run(text, false);
        ASSERT_EQ(run.readErrors, 0) << run.readMessages;
        EXPECT_EQ(run.writeResult, 1);
        EXPECT_FALSE(std::filesystem::exists(run.std()));
        std::string all;
        EXPECT_TRUE(run.writerNames(c.component, c.keyword, &all)) << all;
    }
}

}  // namespace
