// Packaged terminal units heating the example box over the Chicago year,
// through the whole command: their heat is metered once, and under space
// heating.
//
// The box's summation system becomes a PTAC (no outside air, the fans on
// 7 am to 7 pm) heating electrically, then with a furnace. An electric
// resistance coil turns each kWh into 3,412.14 Btu, so the year's heating
// electricity is the coil's heat; a furnace of the default heat input ratio
// (FURNACE-HIR 1.25) burns 1.25 Btu of gas for each Btu it delivers. Both
// runs deliver the same heat.
//
// The units once metered their electric heat twice (at the zone, as the
// frame does for each unit, and again at the end of the hour as the
// system's coil load), counted it twice in the system's heating, and put a
// zone furnace's gas under pumps and auxiliaries.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "cli_shell.h"

namespace {

namespace fs = std::filesystem;
using clitest::replaced;

std::string ptacText(const std::string& source) {
    std::string t = clitest::slurp(fs::path(PTAC_SOURCE_DIR) / "examples/box-sum.inp");
    const std::string fan =
        "\"FanD\" = DAY-SCHEDULE TYPE = ON/OFF/FLAG\n"
        "   VALUES = ( 0 0 0 0 0 0 1 1 1 1 1 1 1 1 1 1 1 1 1 0 0 0 0 0 ) ..\n"
        "\"FanW\" = WEEK-SCHEDULE TYPE = ON/OFF/FLAG DAY-SCHEDULES = ( \"FanD\" \"FanD\" \"FanD\" \"FanD\"\n"
        "   \"FanD\" \"FanD\" \"FanD\" \"FanD\" \"FanD\" \"FanD\" ) ..\n"
        "\"Fan\" = SCHEDULE TYPE = ON/OFF/FLAG MONTH = ( 12 ) DAY = ( 31 ) WEEK-SCHEDULES = ( \"FanW\" ) ..\n";
    t = replaced(t, "\"Air\" = SYSTEM TYPE = SUM HEAT-SOURCE = ELECTRIC ..",
                 fan + "\"Air\" = SYSTEM TYPE = PTAC HEAT-SOURCE = " + source +
                     " FAN-SCHEDULE = \"Fan\" MIN-OUTSIDE-AIR = 0 ..");
    return replaced(t, "HEATING-CAPACITY = -30000 COOLING-CAPACITY = 12000", "");
}

std::map<std::string, double> year(const fs::path& dir, const std::string& name, const std::string& text) {
    return clitest::chicagoYear(PTAC_CLI, PTAC_BIN_DIR, dir, name, text);
}

TEST(PtacHeatYear, EachUnitsHeatIsMeteredOnceUnderSpaceHeating) {
    const clitest::RunFolder folder("ptac_heat");
    const auto electric = year(folder.root, "electric", ptacText("ELECTRIC"));
    const auto furnace = year(folder.root, "furnace", ptacText("FURNACE"));
    // The heat the furnaces delivered, from the gas they burned: the same
    // units deliver the same heat with either source.
    ASSERT_TRUE(furnace.count("fuel: total"));
    const double q = furnace.at("fuel: total") / 1.25;  // MBtu
    ASSERT_GT(q, 1.0);
    ASSERT_TRUE(furnace.count("fuel: space heating"));
    EXPECT_NEAR(furnace.at("fuel: space heating"), 1.25 * q, 1e-3 * q);
    EXPECT_EQ(furnace.count("fuel: pumps & aux"), 0u);
    ASSERT_TRUE(electric.count("electricity: space heating"));
    EXPECT_NEAR(electric.at("electricity: space heating") * 3412.14 / 1e6, q, 2e-3 * q);
    EXPECT_NEAR(electric.at("space heating"), q, 2e-3 * q);
    const std::string heat = "\"Air\" heating energy";
    ASSERT_TRUE(electric.count(heat) && furnace.count(heat));
    EXPECT_NEAR(electric.at(heat), q, 2e-3 * q);
    EXPECT_NEAR(furnace.at(heat), q, 2e-3 * q);
}

}  // namespace
