// The water-side economizer through the whole command: the box cooled by a
// packaged single-zone system whose economizer coil is on a condenser-water
// loop held at 50 F by purchased water, over the project's Chicago weather
// year. Its hourly report gives, for every hour, the supply and
// mixed-air temperatures, the cooling coil's load and the economizer's load,
// air drop, water rise and fraction of the full exchange; each hour is
// checked by hand against the heat exchanger's model: with the air the
// smaller capacity rate, the mixed air entering at T falls by
// 0.7 x (T - 50) (effectiveness 0.7), unless that would take it below the
// supply temperature, when it stops there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli_shell.h"

namespace {

namespace fs = std::filesystem;
using clitest::numbersOf;
using clitest::replaced;

constexpr double kLoopT = 50.0;        // F, the loop's COOL-SETPT-T
constexpr double kEffectiveness = 0.7;  // WSE-HX-EFF
constexpr double kMinDt = 5.0;          // F, WSE-MIN-DT

std::string inputText(bool economizer) {
    const std::string box = clitest::slurp(fs::path(WSE_SOURCE_DIR) / "outside/kelvoparse/tests/data/box.inp");
    return replaced(box, "END ..",
                    clitest::constantSchedule("Heat", "TEMPERATURE", "68") + clitest::constantSchedule("Cool", "TEMPERATURE", "76") + clitest::constantSchedule("Always", "FRACTION", "1") +
                        std::string(economizer ? "\"CwPump\" = PUMP ..\n"
                                                 "\"Cw\" = CIRCULATION-LOOP TYPE = CW LOOP-PUMP = \"CwPump\" COOL-SETPT-T = 50 ..\n"
                                                 "\"Bought\" = CHW-METER CIRCULATION-LOOP = \"Cw\" ..\n"
                                               : "") +
                        "\"Psz\" = SYSTEM TYPE = PSZ HEAT-SOURCE = ELECTRIC MIN-SUPPLY-T = 55 MAX-SUPPLY-T = 105\n"
                        "   COOLING-CAPACITY = 24000 COOL-SH-CAP = 18000 SUPPLY-FLOW = 800 " +
                        std::string(economizer ? "WSE-LOOP = \"Cw\" WSE-HX-EFF = 0.7 WSE-MIN-DT = 5 " : "") +
                        "..\n"
                        "\"Box-Z\" = ZONE SPACE = \"Box\" HEAT-TEMP-SCH = \"Heat\" COOL-TEMP-SCH = \"Cool\" ..\n"
                        "\"SysVars\" = REPORT-BLOCK VARIABLE-TYPE = \"Psz\"\n"
                        "   VARIABLE-LIST = ( 2 3 6 17 142 143 144 149 129 133 210 ) ..\n"
                        "\"SysHourly\" = HOURLY-REPORT REPORT-SCHEDULE = \"Always\" REPORT-BLOCK = ( \"SysVars\" ) ..\n"
                        "SYSTEMS-REPORT SUMMARY = ( SS-A ) ..\n"
                        "END ..");
}

struct Hour {
    int month = 0, day = 0, hour = 0;
    double tsup = 0, tmix = 0, coil = 0, cfm = 0, q = 0, drop = 0, rise = 0, fraction = 0, flow = 0, loopQ = 0, fan = 0;
};

struct YearRun {
    clitest::Shell shell;
    std::vector<Hour> hours;
    double cooling = 0;  // the system's cooling energy (MBtu)
    double heating = 0;  // and its heating energy
};

YearRun simulate(bool economizer, const std::string& tag) {
    const fs::path dir = fs::temp_directory_path() / ("wse_" + tag + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "R.inp", std::ios::binary) << inputText(economizer);
    const fs::path bin = WSE_BIN_DIR;
    YearRun r;
    r.shell = clitest::sh(std::string(WSE_CLI) + " --engine-dir " + bin.string() + " --no-progress --run-dir " +
                          (dir / "run").string() + " " + (dir / "R.inp").string() + " " +
                          (bin / "weather/Chicago_IL_TMY3.bin").string());
    r.cooling = clitest::summaryValue(r.shell.out, "\"Psz\" cooling energy");
    r.heating = clitest::summaryValue(r.shell.out, "\"Psz\" heating energy");
    // The rows of the system's hourly report: MMDDHH, then the ten values.
    bool in = false;
    for (const std::string& l : clitest::lines(clitest::slurp(dir / "run/R.SIM"))) {
        if (l.rfind("HOURLY REPORT-", 0) == 0) in = false;
        if (l.find("WSE COIL") != std::string::npos) in = true;
        if (!in || l.size() < 7) continue;
        const auto v = numbersOf(l.substr(6));
        const auto stamp = numbersOf(l.substr(0, 2) + " " + l.substr(2, 2) + " " + l.substr(4, 2));
        if (v.size() != 11 || stamp.size() != 3) continue;
        Hour h;
        h.month = static_cast<int>(stamp[0]);
        h.day = static_cast<int>(stamp[1]);
        h.hour = static_cast<int>(stamp[2]);
        h.tsup = v[0], h.tmix = v[1], h.coil = v[2], h.cfm = v[3], h.q = v[4], h.drop = v[5], h.rise = v[6];
        h.fraction = v[7], h.flow = v[8], h.loopQ = v[9], h.fan = v[10];
        r.hours.push_back(h);
    }
    fs::remove_all(dir);
    return r;
}

TEST(WaterSideEconomizer, EveryHourFollowsTheHeatExchanger) {
    const YearRun r = simulate(true, "on");
    ASSERT_EQ(r.shell.rc, 0) << r.shell.out;
    ASSERT_GT(r.hours.size(), 2000u) << r.shell.out;
    int running = 0, steady = 0, full = 0, alone = 0;
    double lowFactor = 1e9, highFactor = 0.0;
    for (const Hour& h : r.hours) {
        const std::string at = std::to_string(h.month) + "/" + std::to_string(h.day) + " hour " + std::to_string(h.hour);
        if (h.q <= 0.0) {
            // Idle: no load, no flow, and either no cooling asked of the mixed
            // air or the air too close to the loop's water.
            EXPECT_EQ(h.flow, 0.0) << at;
            EXPECT_TRUE(h.tmix <= h.tsup + 0.05 || h.tmix - kLoopT < kMinDt + 0.05) << at;
            continue;
        }
        ++running;
        // The loop hand-over words carry the economizer's water and load.
        EXPECT_NEAR(h.loopQ, h.q, 0.1) << at;
        EXPECT_NEAR(h.flow, h.fraction * 2400.0 / 497.9, 0.02) << at;
        // The hours of a cycling fan (the night's) exchange over the part of
        // the hour the fan runs; the checks below take the hours it runs
        // throughout, with a drop and rise large enough for their printed
        // digits.
        if (h.fan < 1.0 || h.drop < 1.0 || h.rise < 0.3) continue;
        ++steady;
        const double entering = h.tmix + h.drop;  // the mixed air before the coil
        EXPECT_GE(entering - kLoopT, kMinDt - 0.06) << at;
        // The air is the smaller capacity rate: its drop is the
        // effectiveness of the whole difference, or the part that brings it
        // to the supply temperature.
        const double wholeDrop = kEffectiveness * (entering - kLoopT);
        if (h.fraction > 0.9999) {
            ++full;
            EXPECT_NEAR(h.drop, wholeDrop, 0.04) << at;
            EXPECT_GE(h.tmix, h.tsup - 0.05) << at;
        } else {
            EXPECT_NEAR(h.tmix, h.tsup, 0.05) << at;
            EXPECT_NEAR(h.fraction, h.drop / wholeDrop, 0.002 + 0.06 / wholeDrop) << at;
            // Cooled to the supply temperature by the economizer alone: the
            // cooling coil has nothing left to do.
            EXPECT_NEAR(h.coil, 0.0, 1.0) << at;
            ++alone;
        }
        // The load is the air's drop times its capacity rate: the flow times
        // the site's air factor, one value all year, below the 1.08 Btu/h
        // per cfm and F of sea level (the site is at 673 ft).
        const double factor = h.q / (h.drop * h.cfm);
        lowFactor = std::min(lowFactor, factor);
        highFactor = std::max(highFactor, factor);
        // The water's rise is the load over the water's capacity rate, which
        // the plant sizes from the cooling capacity and the loop's 10 F
        // design difference: 24,000 / 10 Btu/h-F.
        EXPECT_NEAR(h.q / h.rise, 2400.0, 2400.0 * 0.01 + h.q / (h.rise * h.rise) * 0.005) << at;
    }
    // One air factor all year (within the printed drop's rounding), below
    // sea level's.
    EXPECT_GT(lowFactor, 1.0);
    EXPECT_LT(highFactor, 1.08);
    EXPECT_LT(highFactor / lowFactor, 1.012);
    EXPECT_GT(running, 300);
    EXPECT_GT(steady, 200);
    EXPECT_GT(full, 20);
    EXPECT_GT(alone, 200);
}

TEST(WaterSideEconomizer, TheEconomizerTakesCoolingOffTheCoil) {
    const YearRun with = simulate(true, "with"), without = simulate(false, "without");
    ASSERT_EQ(with.shell.rc, 0) << with.shell.out;
    ASSERT_EQ(without.shell.rc, 0) << without.shell.out;
    ASSERT_EQ(with.hours.size(), 8760u + 48u) << "the year and its two design days";
    // A cool day, April 6 (outdoors 35-50 F): from 9 am to 4 pm the
    // economizer alone brings the mixed air to the supply temperature, at
    // part of its full exchange, and the DX coil does nothing. At 10 am the
    // mixed air enters at 71.5 + 10.53 = 82.03 F; the full exchange would
    // take 0.7 x (82.03 - 50) = 22.42 F off it; the 10.53 F it takes is
    // 0.470 of that.
    int coolDay = 0;
    for (const Hour& h : with.hours) {
        if (h.month != 4 || h.day != 6 || h.hour < 9 || h.hour > 16) continue;
        ++coolDay;
        EXPECT_GT(h.q, 0.0) << "hour " << h.hour;
        EXPECT_LT(h.fraction, 1.0) << "hour " << h.hour;
        EXPECT_NEAR(h.tmix, h.tsup, 0.05) << "hour " << h.hour;
        EXPECT_NEAR(h.coil, 0.0, 1.0) << "hour " << h.hour;
        if (h.hour == 10) EXPECT_NEAR(h.fraction, 10.53 / (0.7 * (h.tmix + 10.53 - 50.0)), 0.003);
    }
    EXPECT_EQ(coolDay, 8);
    // What the economizer took is saved at the DX coil, heated back (a
    // morning's warm-up) or, in the hours the plain run's coil was idle, left
    // in the zone as a lower temperature: together they are at least the
    // economizer's load (its load is sensible; in the hours it cools alone the
    // coil would also have dried the air), and the coil saves no more than the
    // economizer took.
    double economizer = 0.0;
    for (std::size_t k = 48; k < with.hours.size(); ++k) economizer += with.hours[k].q;
    ASSERT_GT(without.cooling, 0.0);
    EXPECT_GT(economizer / 1e6, 1.0);
    // The economizer's cooling in the hours the plain run's coil was idle
    // (the zone within its throttling range, the fan on): there it lowers the
    // zone's temperature and saves nothing at the coil.
    double idle = 0.0;
    for (std::size_t k = 48; k < with.hours.size() && k < without.hours.size(); ++k)
        if (without.hours[k].coil <= 0.0 && with.hours[k].q > 0.0) idle += with.hours[k].q;
    EXPECT_GE(with.heating - without.heating, -0.02);
    EXPECT_GE((without.cooling - with.cooling) + (with.heating - without.heating) + idle / 1e6,
              0.98 * economizer / 1e6);
    EXPECT_LE(without.cooling - with.cooling, economizer / 1e6 * 1.02);
    std::printf("economizer %.2f MBtu, DX coil %.2f MBtu with it and %.2f MBtu without, heating %.2f and %.2f\n",
                economizer / 1e6, with.cooling, without.cooling, with.heating, without.heating);
}

}  // namespace
