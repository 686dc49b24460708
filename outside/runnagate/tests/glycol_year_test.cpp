// Glycol loops through the whole command: the box cooled by a single-zone
// reheat system whose 240,000 Btu/h cooling coil is on a chilled-water loop
// of purchased chilled water, with the loop's fluid water, 32 % propylene
// glycol and 31 % ethylene glycol (two columns of the published tables in
// data/plant/glycol), each over the project's Chicago weather year. The
// loop's design flow is the coil's capacity over the fluid's capacity rate
// per gpm and its 10 F design difference; the capacity rate follows from the
// tables' density and specific heat at the loop's design mean of 49 F
// (44 F supply plus half the difference), worked here by hand.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cli_shell.h"

namespace {

namespace fs = std::filesystem;
using clitest::numbersOf;
using clitest::replaced;

struct YearRun {
    clitest::Shell shell;
    double designFlow = 0;  // gpm, the loop's PS-H page
};

YearRun simulate(const std::string& fluid, const std::string& tag) {
    const std::string box = clitest::slurp(fs::path(GLYCOL_SOURCE_DIR) / "outside/kelvoparse/tests/data/box.inp");
    const std::string text = replaced(
        box, "END ..",
        clitest::constantSchedule("Heat", "TEMPERATURE", "68") + clitest::constantSchedule("Cool", "TEMPERATURE", "76") +
            "\"ChwPump\" = PUMP ..\n"
            "\"Chw\" = CIRCULATION-LOOP TYPE = CHW LOOP-PUMP = \"ChwPump\" " + fluid + " ..\n"
            "\"Bought\" = CHW-METER CIRCULATION-LOOP = \"Chw\" ..\n"
            "\"Central\" = SYSTEM TYPE = SZRH SUPPLY-FLOW = 800 HEAT-SOURCE = ELECTRIC CHW-LOOP = \"Chw\"\n"
            "   COOLING-CAPACITY = 240000 COOL-SH-CAP = 180000 HEATING-CAPACITY = -24000 ..\n"
            "\"Box-Z\" = ZONE SPACE = \"Box\" HEAT-TEMP-SCH = \"Heat\" COOL-TEMP-SCH = \"Cool\" ..\n"
            "PLANT-REPORT SUMMARY = ( BEPS PS-E PS-H ) ..\n"
            "END ..");
    const fs::path dir = fs::temp_directory_path() / ("glycol_" + tag + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "R.inp", std::ios::binary) << text;
    const fs::path bin = GLYCOL_BIN_DIR;
    YearRun r;
    r.shell = clitest::sh(std::string(GLYCOL_CLI) + " --engine-dir " + bin.string() + " --no-progress --run-dir " +
                          (dir / "run").string() + " " + (dir / "R.inp").string() + " " +
                          (bin / "weather/Chicago_IL_TMY3.bin").string());
    for (const std::string& l : clitest::lines(clitest::slurp(dir / "run/R.SIM")))
        if (l.rfind("DESIGN FLOW (GPM)", 0) == 0 && r.designFlow == 0.0) {
            const auto v = numbersOf(l);
            if (!v.empty()) r.designFlow = v[0];
        }
    fs::remove_all(dir);
    return r;
}

// Btu/h per gpm and F of a fluid of density rho (lb/ft3) and specific heat
// cp (Btu/lb-F): 7.48052 gallons a cubic foot, 60 minutes an hour.
double capacityRate(double rho, double cp) { return rho / 7.48052 * 60.0 * cp; }

TEST(GlycolLoops, TheDesignFlowFollowsTheTablesCapacityRate) {
    // At 49 F = 9.44 C, between the tables' rows of 9 and 10 C:
    // water 62.41 lb/ft3 and 1.0016 Btu/lb-F (the water curves' table);
    // 32 % propylene glycol 1030.67 kg/m3 = 64.343 lb/ft3, 3875.2 J/kg-K =
    // 0.9256 Btu/lb-F; 31 % ethylene glycol 1044.15 kg/m3 = 65.184 lb/ft3,
    // 3682.1 J/kg-K = 0.8794 Btu/lb-F.
    struct Case {
        const char* fluid;
        double rate;
    };
    const Case cases[] = {{"", capacityRate(62.41, 1.0016)},
                          {"FLUID = PROPYLENE-GLYCOL ANTI-FREEZE-CONC = 32", capacityRate(64.343, 0.9256)},
                          {"FLUID = ETHYLENE-GLYCOL ANTI-FREEZE-CONC = 31", capacityRate(65.184, 0.8794)}};
    double water = 0.0;
    int k = 0;
    for (const Case& c : cases) {
        const YearRun r = simulate(c.fluid, std::to_string(k++));
        ASSERT_EQ(r.shell.rc, 0) << r.shell.out;
        const double expected = 240000.0 / (c.rate * 10.0);
        // The page prints the flow to 0.1 gpm.
        EXPECT_NEAR(r.designFlow, expected, 0.004 * expected + 0.05) << c.fluid;
        if (water == 0.0) water = r.designFlow;
        // Against water's: the ratio of the capacity rates.
        EXPECT_NEAR(r.designFlow / water, cases[0].rate / c.rate, 0.004) << c.fluid;
    }
}

}  // namespace
