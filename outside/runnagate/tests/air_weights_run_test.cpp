// The zone's air-temperature weighting factors through a whole year: the
// one-space box with heavy walls (concrete, foam, brick), a light roof and a
// slab floor, a SUM system with electric heat and a night set-back, from its
// Vetra input through the standard-file writer, the loads program and the
// HVAC program on the project's weather year. Every counted hour the test
// takes what the zone balance worked with (the loads' load and the light
// heat of the hour, the extraction, the zone temperature, the conductance
// to outdoors and the infiltration) and checks
// - the same box with FLOOR-WEIGHT = 0 (no storage) follows its steady
//   balance T = Tref - (ER - Q) / K every hour;
// - the heavy box does not: after the evening set-back its free-floating
//   temperature lags above the steady balance (the mass gives back heat);
// - over the year the extraction beyond the loads still equals the
//   conductance times the temperature deviation (the factors' steady gain
//   is the conductance: storage adds nothing over a year);
// - the year's totals of the system record add up to the zones' hours.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/csupport.h"
#include "engine/entry.h"
#include "engine/plant.h"
#include "engine/runstate.h"
#include "engine/sys/frame.h"
#include "engine/sys/records.h"
#include "engine/sys/routines.h"
#include "inprocess_run.h"

namespace {

namespace fs = std::filesystem;

using inproc::replaced;
using inproc::slurp;

// A temperature schedule: `day` from 7 to 18 h, `night` otherwise.
std::string thermostat(const std::string& name, int day, int night) {
    std::string v;
    for (int h = 1; h <= 24; ++h) v += std::to_string(h >= 7 && h <= 18 ? day : night) + " ";
    std::string days;
    for (int k = 0; k < 10; ++k) days += "\"" + name + "D\" ";
    return "\"" + name + "D\" = DAY-SCHEDULE TYPE = TEMPERATURE VALUES = ( " + v + ") ..\n\"" + name +
           "W\" = WEEK-SCHEDULE TYPE = TEMPERATURE DAY-SCHEDULES = ( " + days + ") ..\n\"" + name +
           "\" = SCHEDULE TYPE = TEMPERATURE MONTH = ( 12 ) DAY = ( 31 ) WEEK-SCHEDULES = ( \"" + name + "W\" ) ..\n";
}

std::string inputText(const std::string& spaceExtra) {
    std::string s = inproc::boxText();
    const std::string defs =
        "\"Conc\" = MATERIAL TYPE = PROPERTIES THICKNESS = 0.6667 CONDUCTIVITY = 1 DENSITY = 140 SPECIFIC-HEAT = 0.2 ..\n"
        "\"Brick\" = MATERIAL TYPE = PROPERTIES THICKNESS = 0.3333 CONDUCTIVITY = 0.77 DENSITY = 125 SPECIFIC-HEAT = 0.22 ..\n"
        "\"Foam\" = MATERIAL TYPE = PROPERTIES THICKNESS = 0.1667 CONDUCTIVITY = 0.02 DENSITY = 2 SPECIFIC-HEAT = 0.29 ..\n"
        "\"Gyp\" = MATERIAL TYPE = PROPERTIES THICKNESS = 0.052 CONDUCTIVITY = 0.093 DENSITY = 50 SPECIFIC-HEAT = 0.26 ..\n"
        "\"SlabM\" = MATERIAL TYPE = PROPERTIES THICKNESS = 0.5 CONDUCTIVITY = 1 DENSITY = 140 SPECIFIC-HEAT = 0.2 ..\n"
        "\"Batt\" = MATERIAL TYPE = RESISTANCE RESISTANCE = 19 ..\n"
        "\"L3\" = LAYERS MATERIAL = ( \"Brick\" \"Foam\" \"Conc\" ) ..\n\"LR\" = LAYERS MATERIAL = ( \"Batt\" \"Gyp\" ) ..\n"
        "\"LS\" = LAYERS MATERIAL = ( \"SlabM\" ) ..\n"
        "\"Three\" = CONSTRUCTION TYPE = LAYERS LAYERS = \"L3\" ..\n\"Roof\" = CONSTRUCTION TYPE = LAYERS LAYERS = \"LR\" ..\n"
        "\"Floor\" = CONSTRUCTION TYPE = LAYERS LAYERS = \"LS\" ..\n";
    s = replaced(s, "\"F1\" = FLOOR", defs + "\"F1\" = FLOOR");
    for (const char* w : {"South", "East", "North", "West"})
        s = replaced(s, "\"" + std::string(w) + "\" = EXTERIOR-WALL CONSTRUCTION = \"Quick\"",
                     "\"" + std::string(w) + "\" = EXTERIOR-WALL CONSTRUCTION = \"Three\"");
    s = replaced(s, "\"Top\" = ROOF CONSTRUCTION = \"Quick\"", "\"Top\" = ROOF CONSTRUCTION = \"Roof\"");
    s = replaced(s, "\"Slab\" = UNDERGROUND-FLR CONSTRUCTION = \"Quick\"", "\"Slab\" = UNDERGROUND-FLR CONSTRUCTION = \"Floor\"");
    if (!spaceExtra.empty()) s = replaced(s, "ZONE-TYPE = CONDITIONED", "ZONE-TYPE = CONDITIONED " + spaceExtra);
    const std::string zone =
        "\"Box-Z\" = ZONE SPACE = \"Box\" HEATING-CAPACITY = -30000 COOLING-CAPACITY = 30000 HEAT-TEMP-SCH = \"Heat\" "
        "COOL-TEMP-SCH = \"Cool\" ..\n";
    return replaced(s, "END ..",
                    thermostat("Heat", 68, 55) + thermostat("Cool", 78, 85) +
                        "\"Air\" = SYSTEM TYPE = SUM HEAT-SOURCE = ELECTRIC ..\n" + zone +
                        "SYSTEMS-REPORT SUMMARY = ( SS-A ) ..\nEND ..");
}

struct Year {
    int hours = 0;
    double zoneWords[6] = {};          // zone words 173-178 as the air side read them
    double worstSteady = 0;            // largest |T - steady balance| of the year
    double eveningLag = 0;             // sum of T - steady balance, winter evenings floating
    int eveningHours = 0;
    double firstSetBack = 0;           // sum of the winter temperatures at 19 h, the first set-back hour
    int firstSetBackHours = 0;
    int heatedSetBackHours = 0, outsideBand = 0;  // winter 19 h hours with heat; of them outside 54-56 F
    double sumX = 0, sumKd = 0, sumAbsX = 0;  // extraction beyond the loads, K x (Tref - T)
    double zoneCool = 0, zoneHeat = 0;
    double annual[14] = {};
};
Year& year() {
    static Year y;
    return y;
}

bool counting(const engine::RunState& rs) {
    return rs.sys.deshrq.i(engine::air::deshrq::kDesignPeriod) == 0 &&
           rs.sys.deshrq.i(engine::air::deshrq::kPass) > rs.sys.deshrq.i(engine::air::deshrq::kWarmups);
}

void sumAndRecord(engine::RunState& rs) {
    using namespace engine::frame;
    engine::SUMSYS(rs);
    if (!counting(rs)) return;
    auto& aa = rs.aa;
    const auto& ps = rs.sys.ptrsys;
    const std::int64_t isp = ps.i(engine::ptrsys::kCurrentSystem);
    const std::int64_t izd = aa.i(isp + engine::airrec::sys::kFirstZoneEntry);
    const std::int64_t izp = aa.i(izd);
    auto& y = year();
    ++y.hours;
    for (int k = 0; k < 6; ++k) y.zoneWords[k] = aa.r(izp + 173 + k);
    const double T = aa.r(izd + zisw::kT), er = aa.r(izd + zisw::kQExt);
    const double q = aa.r(izd + zisw::kLoad) + aa.r(izd + zisw::kLights0);
    const double K = rs.sys.miscd.r(kCons1) * aa.r(izd + zisw::kInfiltration) + aa.r(izp + zonew::kCond0);
    const double tref = aa.r(izp + zonew::kRefT);
    const double x = er - q;
    const double steady = tref - x / K;
    y.worstSteady = std::max(y.worstSteady, std::fabs(T - steady));
    const int month = rs.sim.time.i(engine::time_::kMonth), hour = rs.sim.time.i(engine::time_::kHour);
    if ((month <= 2 || month == 12) && hour == 19) {
        y.firstSetBack += T;
        ++y.firstSetBackHours;
        if (er < -1.0) {
            ++y.heatedSetBackHours;
            if (T < 54.0 - 0.01 || T > 56.0 + 0.01) ++y.outsideBand;
        }
    }
    if ((month <= 2 || month == 12) && hour >= 19 && hour <= 22 && std::fabs(er) < 1e-3) {
        y.eveningLag += T - steady;
        ++y.eveningHours;
    }
    y.sumX += x;
    y.sumKd += K * (tref - T);
    y.sumAbsX += std::fabs(x);
    y.zoneCool += std::max(er, 0.0);
    y.zoneHeat += std::min(er, 0.0);
}

struct YearRun : inproc::InProcessRun {
    explicit YearRun(const std::string& text) : InProcessRun("air_weights", text) {}
    std::int32_t run() {
        prepare(inproc::chicagoWeather());
        rs->sys.systemTypes[1] = &sumAndRecord;
        rs->sys.plant.plantStatistics = [](engine::RunState& r, int mode) {
            engine::PLANT_STATISTICS(r, mode);
            if (mode != 47) return;
            const std::int64_t s = r.sys.ptrsys.i(engine::ptrsys::kFirstSystem);
            for (int k = 0; k < 14; ++k) year().annual[k] = r.aa.r(s + 597 + k);
        };
        return engine::runSim(*rs);
    }
};

void checkTotals(const Year& y) {
    EXPECT_EQ(y.hours, 8760);
    auto near = [](double got, double want) { return std::fabs(got - want) <= 2e-3 * std::max(1.0, std::fabs(want)); };
    EXPECT_LT(y.zoneHeat, 0.0);
    EXPECT_TRUE(near(y.annual[0], y.zoneCool)) << y.annual[0] << " " << y.zoneCool;
    EXPECT_TRUE(near(y.annual[1], y.zoneHeat)) << y.annual[1] << " " << y.zoneHeat;
}

TEST(AirWeightsYear, MasslessBoxFollowsItsSteadyBalance) {
    YearRun b(inputText("FLOOR-WEIGHT = 0"));
    year() = {};
    ASSERT_EQ(b.run(), 0) << b.listing();
    const Year& y = year();
    for (double w : y.zoneWords) EXPECT_EQ(w, 0.0);
    EXPECT_LT(y.worstSteady, 0.02);
    // Without mass the zone falls to the set-back at once. The thermostat
    // (set point 55 F, throttling range 2 F, so half a range of 1 F) holds a
    // heated zone within its band, 55 -+ 1 F: every heated hour lies in
    // 54-56 F, so the mean of the hours does too (the zone floats above the
    // band only when it needs no heat).
    ASSERT_EQ(y.firstSetBackHours, 90);
    EXPECT_GT(y.heatedSetBackHours, 45);
    EXPECT_EQ(y.outsideBand, 0);
    EXPECT_GE(y.firstSetBack / y.firstSetBackHours, 54.0);
    EXPECT_LT(y.firstSetBack / y.firstSetBackHours, 56.0);
    checkTotals(y);
}

TEST(AirWeightsYear, HeavyBoxLagsAndStillBalances) {
    YearRun b(inputText(""));
    year() = {};
    ASSERT_EQ(b.run(), 0) << b.listing();
    const Year& y = year();
    // The zone carries the written factors: g0 > 0, g0 + g1 + g2 + g3 = 0,
    // p1 and p2 a stable pair.
    EXPECT_GT(y.zoneWords[0], 0.0);
    EXPECT_EQ(static_cast<float>(y.zoneWords[0] + y.zoneWords[1] + y.zoneWords[2] + y.zoneWords[3]), 0.0f);
    const double p1 = y.zoneWords[4], p2 = y.zoneWords[5];
    EXPECT_LT(std::fabs(p2), 1.0);
    EXPECT_LT(std::fabs(p1), 1.0 + p2);
    // Winter evenings after the set-back: warmer than the steady balance.
    // (The heavy walls conduct their full U A dT, so the zone reaches the
    // set-back within a few hours on most winter evenings: some dozen
    // evening hours float.)
    ASSERT_GT(y.eveningHours, 10);
    const double lag = y.eveningLag / y.eveningHours;
    std::printf("heavy box: mean lag %.2f F over %d evening hours, worst %.2f F off the steady balance\n", lag, y.eveningHours,
                y.worstSteady);
    EXPECT_GT(lag, 1.0);
    // The first set-back hour of the winter days: still above 55 F, where
    // the massless twin sits at once (the middle of its 54-56 F band); by
    // more than a quarter of the band on the mean of the 90 hours.
    ASSERT_EQ(y.firstSetBackHours, 90);
    EXPECT_GT(y.firstSetBack / y.firstSetBackHours, 55.5);
    std::printf("heavy box: mean temperature at 19 h in winter %.2f F\n", y.firstSetBack / y.firstSetBackHours);
    // Over the year storage adds nothing.
    std::printf("heavy box: year sum of ER - Q %.4g, of K (Tref - T) %.4g, of |ER - Q| %.4g\n", y.sumX, y.sumKd, y.sumAbsX);
    EXPECT_NEAR(y.sumX, y.sumKd, 0.01 * y.sumAbsX);
    checkTotals(y);
}

}  // namespace
