// A core zone with no path for heat but its system, through the whole
// command over the Chicago year.
//
// The example box gets a core space beside it: two adiabatic interior walls,
// an adiabatic floor and ceiling, all of the quick (U-value) construction,
// lights and equipment of 900 W on all year, and a summation system of its
// own holding 68-76 F. Its quick surfaces store nothing and pass nothing,
// so the core has nowhere to put its gains but its system: once its air has
// warmed to the cooling set point, the system removes them all. Physics then
// asks for the year's cooling to be the gains, 900 W x 8,760 h x 3.41214
// Btu/Wh = 26.90 MBtu, the peak their hour, 3,070.9 Btu/h, no heating, and
// the core inside its thermostat's range every hour.
//
// Two faults broke this room. The air-temperature weighting factors were
// fitted to the rounding noise of its step response (g0 of 1e-13 Btu/h-F),
// and the zone temperature printed as 0 or ran to -1e12 F where the air side
// divided the hour's load by them; and the heat capacity of the air that
// stands in for a room without weighting factors acted as a conductance to
// the loads' reference temperature, so 7 % of the gains left the core through
// it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cli_shell.h"

namespace {

namespace fs = std::filesystem;
using clitest::replaced;

const char* const kCore = R"("Core" = SPACE SHAPE = BOX WIDTH = 20 DEPTH = 20 HEIGHT = 10 X = 10 Y = 30
   ZONE-TYPE = CONDITIONED TEMPERATURE = ( 72 )
   LIGHTING-W/AREA = ( 1.5 ) LIGHTING-SCHEDUL = ( "On" )
   EQUIPMENT-W/AREA = ( 0.75 ) EQUIP-SCHEDULE = ( "On" ) ..
"CoreN" = INTERIOR-WALL INT-WALL-TYPE = ADIABATIC CONSTRUCTION = "Quick" AREA = 200 ..
"CoreS" = INTERIOR-WALL INT-WALL-TYPE = ADIABATIC CONSTRUCTION = "Quick" AREA = 200 ..
"CoreFlr" = INTERIOR-WALL INT-WALL-TYPE = ADIABATIC CONSTRUCTION = "Quick" LOCATION = BOTTOM ..
"CoreTop" = INTERIOR-WALL INT-WALL-TYPE = ADIABATIC CONSTRUCTION = "Quick" LOCATION = TOP ..
LOADS-REPORT)";

const char* const kCoreSystem = R"("CoreAir" = SYSTEM TYPE = SUM HEAT-SOURCE = ELECTRIC ..
"Core-Z" = ZONE SPACE = "Core" HEAT-TEMP-SCH = "Heat" COOL-TEMP-SCH = "Cool"
   HEATING-CAPACITY = -20000 COOLING-CAPACITY = 20000 ..
SYSTEMS-REPORT)";

TEST(CoreZoneYear, AllItsGainsGoToItsSystem) {
    const fs::path dir = fs::temp_directory_path() / ("core_zone_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string text = clitest::slurp(fs::path(CORE_SOURCE_DIR) / "examples/box-sum.inp");
    text = replaced(text, "LOADS-REPORT", clitest::constantSchedule("On", "FRACTION", "1") + kCore);
    text = replaced(text, "SYSTEMS-REPORT", kCoreSystem);
    std::ofstream(dir / "R.inp", std::ios::binary) << text;
    const fs::path bin = CORE_BIN_DIR;
    const clitest::Shell run =
        clitest::sh(std::string(CORE_CLI) + " --engine-dir " + bin.string() + " --no-progress --run-dir " +
                    (dir / "run").string() + " --summary-csv " + (dir / "s.csv").string() + " " +
                    (dir / "R.inp").string() + " " + (bin / "weather/Chicago_IL_TMY3.bin").string());
    ASSERT_EQ(run.rc, 0) << run.out;
    const auto v = clitest::summaryCsv(dir / "s.csv");
    fs::remove_all(dir);
    const double gains = 900.0 * 8760.0 * 3.41214 / 1e6;  // MBtu
    ASSERT_TRUE(v.count("\"CoreAir\" cooling energy")) << run.out;
    // Within 0.3 %: the summation system's hours and the printed rounding.
    EXPECT_NEAR(v.at("\"CoreAir\" cooling energy"), gains, 0.003 * gains);
    EXPECT_NEAR(v.at("\"CoreAir\" peak cooling load"), 900.0 * 3.41214 / 1000.0, 0.003 * 3.07);
    EXPECT_LT(v.at("\"CoreAir\" heating energy"), 0.01);
    // Inside the thermostat's range (68-76 F) every hour, 1 F allowed for
    // its throttling range.
    EXPECT_GE(v.at("\"Core-Z\" lowest temperature"), 67.0);
    EXPECT_LE(v.at("\"Core-Z\" highest temperature"), 77.0);
    EXPECT_GE(v.at("\"CoreAir\" mean zone temperature"), 67.0);
}

}  // namespace
