// A packaged single-zone furnace without HEAT-SET-T through the whole
// command over the Chicago year.
//
// The example box's summation system becomes a PSZ with a furnace, sized by
// the program, HEAT-CONTROL at its default (CONSTANT) and no HEAT-SET-T. Its
// heating supply then rises to MAX-SUPPLY-T (120 F by default), the
// temperature its heating coil was sized for: it once stayed at the mixed
// air, the furnace gave 3.9 MBtu in a year and the box fell to 10 F. Physics
// asks the zone to hold its heating set point (68 F) as the same system with
// HEAT-SET-T = 120 given does, with the same heat, and the furnace to burn
// its heat over an efficiency a furnace can have (heat input ratio 1-1.5).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "cli_shell.h"

namespace {

namespace fs = std::filesystem;
using clitest::replaced;

std::map<std::string, double> run(const std::string& text, const std::string& tag, clitest::Shell& shell) {
    clitest::RunFolder dir("psz_heat_" + tag);
    std::ofstream(dir.root / "R.inp", std::ios::binary) << text;
    const fs::path bin = PSZHEAT_BIN_DIR;
    shell = clitest::sh(std::string(PSZHEAT_CLI) + " --engine-dir " + bin.string() + " --no-progress --run-dir " +
                        (dir.root / "run").string() + " --summary-csv " + (dir.root / "s.csv").string() + " " +
                        (dir.root / "R.inp").string() + " " + (bin / "weather/Chicago_IL_TMY3.bin").string());
    return clitest::summaryCsv(dir.root / "s.csv");
}

TEST(PszHeatYear, AFurnaceWithoutHeatSetTHoldsItsZone) {
    const std::string ideal = clitest::slurp(fs::path(PSZHEAT_SOURCE_DIR) / "examples/box-sum.inp");
    std::string psz = replaced(ideal, "\"Air\" = SYSTEM TYPE = SUM HEAT-SOURCE = ELECTRIC ..",
                               "\"Air\" = SYSTEM TYPE = PSZ HEAT-SOURCE = FURNACE ..");
    psz = replaced(psz, "   HEATING-CAPACITY = -30000 COOLING-CAPACITY = 12000 ..", "   ..");
    const std::string given = replaced(psz, "HEAT-SOURCE = FURNACE ..", "HEAT-SOURCE = FURNACE HEAT-SET-T = 120 ..");
    ASSERT_NE(psz, ideal);
    ASSERT_NE(given, psz);
    clitest::Shell s1, s2;
    const auto a = run(psz, "default", s1), b = run(given, "given", s2);
    ASSERT_EQ(s1.rc, 0) << s1.out;
    ASSERT_EQ(s2.rc, 0) << s2.out;
    const std::string heat = "\"Air\" heating energy", fuel = "fuel: total";
    ASSERT_TRUE(a.count(heat) && b.count(heat) && a.count(fuel));
    EXPECT_NEAR(a.at(heat), b.at(heat), 0.001 * b.at(heat));
    EXPECT_GT(a.at(heat), 10.0);
    EXPECT_GE(a.at(fuel), 1.0 * a.at(heat));
    EXPECT_LE(a.at(fuel), 1.5 * a.at(heat));
    // Within the thermostat's range but a few hours, and never below the set
    // point less its throttling range and 2 F of a cold start.
    EXPECT_LE(a.at("\"Box-Z\" hours under the heating range"), 10.0);
    EXPECT_GE(a.at("\"Box-Z\" lowest temperature"), 68.0 - 4.0);
}

}  // namespace
