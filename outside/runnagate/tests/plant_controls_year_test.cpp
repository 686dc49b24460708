// Equipment control and load management of a hot-water loop through the
// whole command: the box heated by a residential system whose coil is on a
// hot-water loop with two equal gas boilers, each on its own fuel meter,
// simulated over the project's Chicago weather year by the real launcher.
// Without a control the loop shares its flow between the boilers; an
// EQUIP-CTRL of the loop names the boiler that runs; LOAD-MANAGEMENT swaps
// controls by the loop's load and by a zone's temperature, and forces the
// loop off in the summer months. The figures are read from the boilers' PS-H
// pages and the run's summary.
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

// The box with the loop, its two boilers and `controls` (EQUIP-CTRL and
// LOAD-MANAGEMENT components).
std::string inputText(const std::string& controls) {
    return clitest::loopBoxText(CONTROLS_SOURCE_DIR,
                                "\"GasA\" = FUEL-METER TYPE = NATURAL-GAS ..\n"
                                "\"GasB\" = FUEL-METER TYPE = NATURAL-GAS ..\n"
                                "\"HwPump\" = PUMP ..\n"
                                "\"Hw\" = CIRCULATION-LOOP TYPE = HW LOOP-PUMP = \"HwPump\" ..\n"
                                "\"BoilerA\" = BOILER TYPE = HW-BOILER HW-LOOP = \"Hw\" CAPACITY = -0.03 FUEL-METER = \"GasA\" REPORT-PS-H = YES ..\n"
                                "\"BoilerB\" = BOILER TYPE = HW-BOILER HW-LOOP = \"Hw\" CAPACITY = -0.03 FUEL-METER = \"GasB\" REPORT-PS-H = YES ..\n" +
                                    controls,
                                "PLANT-REPORT SUMMARY = ( BEPS PS-E PS-H ) ..\n");
}

// Controls that let only one boiler run: range 1 (up to 1000 gpm) lists it.
std::string only(const std::string& control, const std::string& boiler) {
    return "\"" + control + "\" = EQUIP-CTRL CIRCULATION-LOOP = \"Hw\" LOAD-RANGES = ( 1000 ) R1-L2-EQUIP = ( \"" +
           boiler + "\" ) ..\n";
}

struct Boiler {
    double load = 0, fuel = 0;            // the year's, MBtu
    std::vector<double> monthLoad, peak;  // each month's load (MBtu) and peak (MBtu/h)
};

// A boiler's year and months from its PS-H page.
Boiler boilerOf(const std::string& listing, const std::string& name) {
    Boiler b;
    const std::string title = "REPORT- PS-H Loads and Energy Usage for     " + name + " ";
    bool in = false, month = false;
    std::istringstream text(listing);
    for (std::string l; std::getline(text, l);) {
        if (l.rfind("REPORT- ", 0) == 0) in = l.rfind(title, 0) == 0;
        if (!in) continue;
        const auto v = numbersOf(l);
        if (l.rfind("YR ", 0) == 0 && v.size() >= 3) {
            b.load = v[0];
            b.fuel = v[2];
        } else if (l.size() > 6 && l.substr(3, 6) == "   SUM" && l.rfind("YR", 0) != 0 && v.size() >= 3) {
            b.monthLoad.push_back(v[0]);
            month = true;
        } else if (month && l.find("PEAK ") != std::string::npos && l.find("TIME") == std::string::npos && !v.empty()) {
            b.peak.push_back(v[0]);
            month = false;
        }
    }
    return b;
}

struct YearRun {
    clitest::Shell shell;
    std::string listing;
    Boiler a, b;
    double fuel = 0, pumpsKwh = 0;
};

YearRun simulate(const std::string& controls, const std::string& tag) {
    const fs::path dir = fs::temp_directory_path() / ("controls_" + tag + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "R.inp", std::ios::binary) << inputText(controls);
    const fs::path bin = CONTROLS_BIN_DIR;
    YearRun r;
    r.shell = clitest::sh(std::string(CONTROLS_CLI) + " --engine-dir " + bin.string() + " --no-progress --run-dir " +
                          (dir / "run").string() + " " + (dir / "R.inp").string() + " " +
                          (bin / "weather/Chicago_IL_TMY3.bin").string());
    r.listing = clitest::slurp(dir / "run/R.SIM");
    r.a = boilerOf(r.listing, "BoilerA");
    r.b = boilerOf(r.listing, "BoilerB");
    r.fuel = clitest::summaryValue(r.shell.out, "fuel: total");
    r.pumpsKwh = clitest::summaryValue(r.shell.out, "electricity: pumps & aux");
    fs::remove_all(dir);
    return r;
}

const YearRun& shared() {
    static const YearRun r = simulate("", "default");
    return r;
}

void expectRan(const YearRun& r) {
    ASSERT_EQ(r.shell.rc, 0) << r.shell.out;
    ASSERT_EQ(r.a.monthLoad.size(), 12u) << r.shell.out;
    ASSERT_EQ(r.b.monthLoad.size(), 12u);
    ASSERT_EQ(r.a.peak.size(), 12u);
}

TEST(LoopControls, WithoutControlTheEqualBoilersShareTheLoad) {
    const YearRun& d = shared();
    expectRan(d);
    ASSERT_GT(d.a.load, 10.0);
    EXPECT_NEAR(d.a.load, d.b.load, 0.001 * d.a.load);
    EXPECT_NEAR(d.fuel, d.a.fuel + d.b.fuel, 0.02);
}

TEST(LoopControls, AnEquipCtrlRunsOnlyTheBoilerItLists) {
    const YearRun& d = shared();
    const YearRun c = simulate(only("OnlyB", "BoilerB"), "equipctrl");
    expectRan(c);
    // BoilerA never fires; BoilerB carries the loop's whole year, which is
    // the year both boilers carried between them without the control (the
    // zone asks the same heat of the loop).
    EXPECT_EQ(c.a.load, 0.0);
    EXPECT_EQ(c.a.fuel, 0.0);
    EXPECT_NEAR(c.b.load, d.a.load + d.b.load, 0.002 * (d.a.load + d.b.load));
    // Fuel by hand from the boiler's curves, heat-input ratio 1.25 and
    // HIR-FPLR (x + 0.025) / 1.025 of the part-load ratio x: at least
    // 1.25 / 1.025 of the heat, and no more than two boilers burn for the
    // same heat (each of two at half the ratio adds its own 0.025 share).
    EXPECT_GE(c.b.fuel, 1.25 / 1.025 * c.b.load - 0.01);
    EXPECT_LE(c.b.fuel, d.a.fuel + d.b.fuel + 0.01);
    EXPECT_NEAR(c.fuel, c.b.fuel, 0.02);
}

// A year in which LOAD-MANAGEMENT `trigger` (its trigger keywords) swaps
// between BoilerA alone (group 1, up to `limit`) and BoilerB alone (group 2),
// with the groups' `priorities`; the two boilers' year must add up to the
// default's.
YearRun swapped(const std::string& trigger, const std::string& limit, const std::string& priorities, const std::string& tag) {
    const YearRun& d = shared();
    YearRun c = simulate(only("OnlyA", "BoilerA") + only("OnlyB", "BoilerB") + "\"Swap\" = LOAD-MANAGEMENT " + trigger +
                             "\n   GROUP-LIMITS = ( " + limit + " 1000 ) GROUP-PRIORITY = ( " + priorities +
                             " )\n   EQUIP-CTRL-1 = ( \"OnlyA\" ) EQUIP-CTRL-2 = ( \"OnlyB\" ) ..\n",
                         tag);
    expectRan(c);
    const double total = d.a.load + d.b.load;
    EXPECT_NEAR(c.a.load + c.b.load, total, 0.003 * total);
    EXPECT_GT(c.a.load, 0.1 * total);
    EXPECT_GT(c.b.load, 0.0);
    return c;
}

TEST(LoopControls, LoadManagementSwapsControlsByTheLoopsLoad) {
    // Loop loads up to 0.008 MBtu/h: BoilerA alone; above: BoilerB alone.
    // The hour starts with the control the last hour's load chose; on each
    // pass of the hour the pass's load chooses again, and only a higher
    // priority replaces the start's choice: BoilerB's group has it.
    const YearRun c = swapped("TRIGGER-TYPE = LOOP-LOAD TRIGGER-LOOP = \"Hw\"", "0.008", "1 2", "loopload");
    const YearRun& d = shared();
    EXPECT_GT(c.b.load, 0.1 * (d.a.load + d.b.load));
    // BoilerA's hours are the loop's small ones: its monthly peaks stay at
    // the limit (within the plant's 1 % load tolerance and the page's
    // rounding), while B's winter peaks exceed it.
    for (int m = 0; m < 12; ++m) EXPECT_LE(c.a.peak[m], 0.008 * 1.01 + 0.0005) << "month " << m + 1;
    EXPECT_GT(c.b.peak[0], 0.008);
}

TEST(LoopControls, LoadManagementSwapsControlsByTheZonesTemperature) {
    // Zone at or below 68.5 F (its heating set point 68 F): BoilerA alone;
    // warmer: BoilerB alone. The zone is held at its set point while it
    // heats: BoilerA makes nearly all the heat, BoilerB only what the hours
    // that start warmer take.
    const YearRun c = swapped("TRIGGER-TYPE = ZONE-T TRIGGER-ZONE = \"Box-Z\"", "68.5", "1 1", "zone");
    const YearRun& d = shared();
    EXPECT_GT(c.a.load, 0.8 * (d.a.load + d.b.load));
}

TEST(LoopControls, LoadManagementForcesTheLoopOffInSummer) {
    const YearRun& d = shared();
    const YearRun c = simulate("\"SummerOff\" = LOAD-MANAGEMENT TRIGGER-TYPE = SCHEDULE TRIGGER-SCH = \"JulSep\"\n"
                           "   GROUP-LIMITS = ( 1 ) GROUP-PRIORITY = ( 1 ) LOOPS-OFF-1 = ( \"Hw\" ) ..\n",
                           "loopsoff");
    expectRan(c);
    // July to September: no boiler heats; the other months are the
    // default's (October starts from a loop that was off: 2 %).
    for (int m = 0; m < 12; ++m) {
        const double was = d.a.monthLoad[m] + d.b.monthLoad[m], is = c.a.monthLoad[m] + c.b.monthLoad[m];
        if (m >= 6 && m <= 8) EXPECT_EQ(is, 0.0) << "month " << m + 1;
        else EXPECT_NEAR(is, was, 0.02 * was + 0.002) << "month " << m + 1;
    }
    // The loop's constant-speed pump runs every hour of the default year;
    // off for July-September's 2,208 of the 8,760 hours.
    EXPECT_NEAR(c.pumpsKwh, d.pumpsKwh * (8760.0 - 2208.0) / 8760.0, 0.01 * d.pumpsKwh);
}

}  // namespace
