// Heat between two zones through their interior walls, through the whole
// command over the Chicago year.
//
// The example box, held at 72 F all year (heating and cooling set points
// both 72 F, capacities it never reaches), gets an unconditioned core beside
// it: lights and equipment of 900 W on all year, two interior walls to the
// box of a U-value construction of U = 1 Btu/h-ft2-F and 200 ft2 each
// (U A = 400 Btu/h-F, films included), an adiabatic floor and ceiling. The
// core stores nothing and has no other path, so each hour it stands above
// the box by its gains over the walls' conductance, 900 x 3.41214 / 400 =
// 7.68 F (its coldest and warmest hours with them), and the box's system
// takes the core's gains on top of the box's own loads.
//
// The air side once took an interior wall between two ordinary zones with
// its far side at the other zone's loads temperature, whatever that zone's
// air did: such a core's gains had nowhere to go (the core printed 1,000 F),
// and a wizard building's plenums fell to 10 F on January nights above
// zones held at 60 F.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "cli_shell.h"

namespace {

namespace fs = std::filesystem;
using clitest::replaced;

const char* const kCore = R"("Thin" = CONSTRUCTION TYPE = U-VALUE U-VALUE = 1.0 ..
"Core" = SPACE SHAPE = BOX WIDTH = 20 DEPTH = 20 HEIGHT = 10 X = 10 Y = 30
   ZONE-TYPE = UNCONDITIONED TEMPERATURE = ( 72 )
   LIGHTING-W/AREA = ( 1.5 ) LIGHTING-SCHEDUL = ( "On" )
   EQUIPMENT-W/AREA = ( 0.75 ) EQUIP-SCHEDULE = ( "On" ) ..
"CoreN" = INTERIOR-WALL CONSTRUCTION = "Thin" AREA = 200 NEXT-TO = "Box" ..
"CoreS" = INTERIOR-WALL CONSTRUCTION = "Thin" AREA = 200 NEXT-TO = "Box" ..
"CoreFlr" = INTERIOR-WALL INT-WALL-TYPE = ADIABATIC CONSTRUCTION = "Quick" LOCATION = BOTTOM ..
"CoreTop" = INTERIOR-WALL INT-WALL-TYPE = ADIABATIC CONSTRUCTION = "Quick" LOCATION = TOP ..
LOADS-REPORT)";

// The box held at 72 F; with the core when `core`.
std::string boxText(bool core) {
    std::string t = clitest::slurp(fs::path(INTERZONE_SOURCE_DIR) / "examples/box-sum.inp");
    t = replaced(t, "VALUES = ( 68 68 68 68 68 68 68 68 68 68 68 68 68 68 68 68 68 68 68 68 68 68 68 68 )",
                 "VALUES = ( 72 )");
    t = replaced(t, "VALUES = ( 76 76 76 76 76 76 76 76 76 76 76 76 76 76 76 76 76 76 76 76 76 76 76 76 )",
                 "VALUES = ( 72 )");
    t = replaced(t, "HEATING-CAPACITY = -30000 COOLING-CAPACITY = 12000",
                 "HEATING-CAPACITY = -100000 COOLING-CAPACITY = 100000");
    if (core) {
        t = replaced(t, "LOADS-REPORT", clitest::constantSchedule("On", "FRACTION", "1") + kCore);
        t = replaced(t, "SYSTEMS-REPORT", "\"Core-Z\" = ZONE SPACE = \"Core\" ..\nSYSTEMS-REPORT");
    }
    return t;
}

std::map<std::string, double> year(const fs::path& dir, const std::string& name, const std::string& text) {
    return clitest::chicagoYear(INTERZONE_CLI, INTERZONE_BIN_DIR, dir, name, text);
}

TEST(InterzoneYear, AnUnconditionedCoreGivesItsGainsToItsNeighbour) {
    const clitest::RunFolder folder("interzone");
    const auto alone = year(folder.root, "alone", boxText(false));
    const auto with = year(folder.root, "core", boxText(true));
    ASSERT_TRUE(with.count("\"Core-Z\" lowest temperature") && with.count("\"Box-Z\" lowest temperature"));
    const double rise = 900.0 * 3.41214 / 400.0;  // F
    // Massless: the core's coldest and warmest hours follow the box's by the rise.
    EXPECT_NEAR(with.at("\"Core-Z\" lowest temperature") - with.at("\"Box-Z\" lowest temperature"), rise, 0.05);
    EXPECT_NEAR(with.at("\"Core-Z\" highest temperature") - with.at("\"Box-Z\" highest temperature"), rise, 0.05);
    // The box's system takes the core's gains: its cooling less its heating
    // grows by them, within 3 % (the box rides its throttling range a little
    // higher with the core beside it and loses some of the heat outside).
    const double gains = 900.0 * 8760.0 * 3.41214 / 1e6;  // MBtu
    const std::string cool = "\"Air\" cooling energy", heat = "\"Air\" heating energy";
    const double grown = (with.at(cool) - with.at(heat)) - (alone.at(cool) - alone.at(heat));
    EXPECT_NEAR(grown, gains, 0.03 * gains);
    EXPECT_LT(grown, gains);
}

}  // namespace
