// Equipment hours of use through the whole command: the box heated by a
// residential system on a hot-water loop with a constant-speed pump and two
// gas boilers over the Chicago weather year. An EQUIP-CTRL lets only BoilerB
// fire, and LOAD-MANAGEMENT forces the loop off from July to September. The
// pump, BoilerA and BoilerB each name an EQUIPMENT-COST item: the run counts
// their hours of use, and the economics prices the pump's hours, maintenance
// and replacement. Hours and costs are checked against figures worked by hand
// from the schedule and the item's inputs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli_shell.h"
#include "loop_box.h"

namespace {

namespace fs = std::filesystem;

using clitest::numbersOf;

std::string inputText() {
    return clitest::loopBoxText(
        EQHOURS_SOURCE_DIR,
        // The pump's item: 0.50 $ an hour, 10 $ every 1,500 hours, a life of
        // 5,000 hours and 100 $ to buy. BoilerA's item is only bought;
        // BoilerB's counts its hours.
        "\"PumpCost\" = EQUIPMENT-COST MATERIAL-COST = 100 HOURLY-COST = 0.5 LIFE-HOURS = 5000\n"
        "   MAINT-INTVL-1 = 1500 MAINT-COST-1 = 10 ..\n"
        "\"BoilerACost\" = EQUIPMENT-COST MATERIAL-COST = 200 HOURLY-COST = 1 ..\n"
        "\"BoilerBCost\" = EQUIPMENT-COST ..\n"
        "\"GasA\" = FUEL-METER TYPE = NATURAL-GAS ..\n"
        "\"GasB\" = FUEL-METER TYPE = NATURAL-GAS ..\n"
        "\"HwPump\" = PUMP EQUIPMENT-COST = \"PumpCost\" ..\n"
        "\"Hw\" = CIRCULATION-LOOP TYPE = HW LOOP-PUMP = \"HwPump\" ..\n"
        "\"BoilerA\" = BOILER TYPE = HW-BOILER HW-LOOP = \"Hw\" CAPACITY = -0.03 FUEL-METER = \"GasA\"\n"
        "   EQUIPMENT-COST = \"BoilerACost\" ..\n"
        "\"BoilerB\" = BOILER TYPE = HW-BOILER HW-LOOP = \"Hw\" CAPACITY = -0.03 FUEL-METER = \"GasB\"\n"
        "   EQUIPMENT-COST = \"BoilerBCost\" REPORT-PS-H = YES ..\n"
        "\"OnlyB\" = EQUIP-CTRL CIRCULATION-LOOP = \"Hw\" LOAD-RANGES = ( 1000 ) R1-L2-EQUIP = ( \"BoilerB\" ) ..\n"
        "\"SummerOff\" = LOAD-MANAGEMENT TRIGGER-TYPE = SCHEDULE TRIGGER-SCH = \"JulSep\"\n"
        "   GROUP-LIMITS = ( 1 ) GROUP-PRIORITY = ( 1 ) LOOPS-OFF-1 = ( \"Hw\" ) ..\n",
        "ECON-PARAMETERS DISCOUNT-RATE = 0 PROJECT-LIFE = 1 ..\n"
        "ECONOMICS-REPORT SUMMARY = ( ES-B ) ..\n"
        "PLANT-REPORT SUMMARY = ( BEPS PS-H ) ..\n");
}

struct Hours {
    double run = -1, simulated = -1, year = -1;
};

struct YearRun {
    clitest::Shell shell;
    std::string listing;
};

const YearRun& shared() {
    static const YearRun r = [] {
        const fs::path dir = fs::temp_directory_path() / ("eqhours_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "R.inp", std::ios::binary) << inputText();
        const fs::path bin = EQHOURS_BIN_DIR;
        YearRun y;
        y.shell = clitest::sh(std::string(EQHOURS_CLI) + " --engine-dir " + bin.string() + " --no-progress --run-dir " +
                              (dir / "run").string() + " " + (dir / "R.inp").string() + " " +
                              (bin / "weather/Chicago_IL_TMY3.bin").string());
        y.listing = clitest::slurp(dir / "run/R.SIM");
        fs::remove_all(dir);
        return y;
    }();
    return r;
}

std::string trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(' ');
    return b == std::string::npos ? std::string() : s.substr(b);
}

// The item's line of the HVAC program's hours-of-use table.
Hours hoursOf(const std::string& listing, const std::string& item) {
    Hours h;
    for (const std::string& line : clitest::lines(listing)) {
        const std::string l = trimmed(line), head = item + ": ";
        if (l.rfind(head, 0) != 0 || l.find("hours a year") == std::string::npos) continue;
        const auto v = numbersOf(l.substr(head.size()));
        if (v.size() == 3) h = {v[0], v[1], v[2]};
    }
    return h;
}

// The item's line of the life-cycle cost page: first cost, replacement,
// recurring, total, first + replacement.
std::vector<double> lifeCycleOf(const std::string& listing, const std::string& item) {
    bool in = false;
    for (const std::string& line : clitest::lines(listing)) {
        const std::string l = trimmed(line);
        if (l.find("Life-Cycle Costs of Components and Equipment") != std::string::npos) in = true;
        if (in && l.rfind(item + " ", 0) == 0) return numbersOf(l.substr(item.size()));
    }
    return {};
}

TEST(EquipmentHours, ThePumpRunsEveryHourTheLoopIsOn) {
    const YearRun& r = shared();
    ASSERT_EQ(r.shell.rc, 0) << r.shell.out;
    // The constant-speed pump runs whenever the loop is on: every hour but
    // those of July to September, 8,760 - 2,208 = 6,552 hours.
    const Hours p = hoursOf(r.listing, "PumpCost");
    EXPECT_EQ(p.simulated, 8760.0) << r.listing.substr(r.listing.find("Equipment-cost items"), 400);
    EXPECT_EQ(p.run, 6552.0);
    EXPECT_EQ(p.year, 6552.0);
}

TEST(EquipmentHours, ABoilerTheControlNeverFiresHasNoHours) {
    const YearRun& r = shared();
    ASSERT_EQ(r.shell.rc, 0) << r.shell.out;
    const Hours a = hoursOf(r.listing, "BoilerACost"), b = hoursOf(r.listing, "BoilerBCost");
    EXPECT_EQ(a.run, 0.0);
    EXPECT_EQ(a.simulated, 8760.0);
    // BoilerB fires in the hours the loop heats: some of the heating season,
    // never while the loop is off.
    EXPECT_GT(b.run, 1000.0);
    EXPECT_LE(b.run, 6552.0);
    EXPECT_EQ(b.year, b.run);
}

TEST(EquipmentHours, TheEconomicsPricesTheHours) {
    const YearRun& r = shared();
    ASSERT_EQ(r.shell.rc, 0) << r.shell.out;
    // One project year, no discount or escalation. H = 6,552 hours a year.
    // Operating: 0.5 x 6,552 = 3,276 $. The life of 5,000 hours ends at
    // 5,000 / 6,552 = 0.763 years, inside the project: one replacement at
    // the first cost, 100 $. Maintenance every 1,500 hours from the start of
    // each life: 0, 1,500, 3,000, 4,500 hours in the first life, 5,000 and
    // 6,500 in the second (8,000 lies past the project year): 6 x 10 $.
    const auto pump = lifeCycleOf(r.listing, "PumpCost");
    ASSERT_EQ(pump.size(), 5u) << r.listing.substr(r.listing.find("Life-Cycle Costs"), 1500);
    EXPECT_EQ(pump[0], 100.0);
    EXPECT_EQ(pump[1], 100.0);
    EXPECT_EQ(pump[2], 3276.0 + 60.0);
    EXPECT_EQ(pump[3], 100.0 + 100.0 + 3336.0);
    // BoilerA's item never runs: its first cost only.
    const auto a = lifeCycleOf(r.listing, "BoilerACost");
    ASSERT_EQ(a.size(), 5u);
    EXPECT_EQ(a[0], 200.0);
    EXPECT_EQ(a[1], 0.0);
    EXPECT_EQ(a[2], 0.0);
}

}  // namespace
