// The HVAC day and hour loop: keys and air factors, availability and fan
// schedules, optimum start and its learning, the fans-off pass with the
// free-floating temperature, alternate operating modes, precooling, the
// system-type dispatch, the zone inputs of the hour, infiltration, the
// lookups, and whole days through DAYCLS and SYSTEM. Every number is worked
// by hand from the formulas (the working is in the comments).
#include <gtest/gtest.h>

#include <array>

#include <cmath>
#include <map>

#include "dayloop_files.h"
#include "dayloop_fixture.h"
#include "engine/curves.h"
#include "engine/sys/dayloop.h"
#include "engine/sys/routines.h"
#include "engine/weather.h"
#include "test_util.h"

using namespace looptest;
namespace lp = engine::air::loop;

namespace {

// System word n of a record as a REAL.
float S(Hand& h, std::int64_t rec, int n) { return h->aa.r(rec + n); }
void setS(Hand& h, std::int64_t rec, int n, float v) { h->aa.setR(rec + n, v); }
void setI(Hand& h, std::int64_t rec, int n, std::int32_t v) { h->aa.setI(rec + n, v); }

// One system of type `type` and one conditioned zone; schedules 1-8 all 1.0.
struct OneSystem {
    Hand h;
    std::int64_t z = 0, sy = 0, e = 0;
    explicit OneSystem(int type = 2) {
        z = h.addZone();
        sy = h.addSystem(type, {z});
        e = Hand::entry(1);
        installRecorders(*h);
        h->sim.weath.setR(wth::kDryBulb, 60.0f);
        h->sim.weath.setR(wth::kWetBulb, 50.0f);
        h->sim.weath.setR(wth::kHumidity, 0.006f);
    }
    void outdoor(float db) { h->sim.weath.setR(wth::kDryBulb, db); }
};

}  // namespace

TEST(DayLoop, HourAndWeatherKeys) {
    EXPECT_EQ(hourKey(15, 14), 494);          // 15 x 32 + 14
    EXPECT_EQ(weatherKey(72.4f, 60.2f), 51388);  // int(200.5) x 256 + int(188.3) = 51200 + 188
    EXPECT_EQ(weatherKey(-20.0f, -21.0f), 108 * 256 + 107);
}

TEST(DayLoop, AirFactorsByHand) {
    Hand h;
    // v = 0.754 x 534.7 x 1.01605 / 29.921 = 13.6905 ft3/lb; 60 / v = 4.38259;
    // CONS(1) = 0.2444 x 4.38259 = 1.07110; CONS(2) = 1061 x 4.38259 = 4649.93;
    // CONS(3) = 0.3996 / 1.07110 = 0.373073.
    airFactors(*h, 75.0f, 0.010f, 29.921f);
    const auto& m = h->sys.miscd;
    EXPECT_NEAR(m.r(miscd_air::kMassFactor), 4.38259f, 2e-5f);
    EXPECT_NEAR(m.r(miscd_air::kCons1), 1.07110f, 2e-5f);
    EXPECT_NEAR(m.r(miscd_air::kCons2), 4649.93f, 0.02f);
    EXPECT_NEAR(m.r(miscd_air::kCons3), 0.373073f, 2e-6f);
    // A record without values leaves the factors as they were.
    Hand g;
    airFactors(*g, -459.7f, 0.0f, 29.921f);
    EXPECT_FLOAT_EQ(g->sys.miscd.r(miscd_air::kCons1), 1.08f);
    EXPECT_FLOAT_EQ(g->sys.miscd.r(miscd_air::kCons2), 4790.0f);
    EXPECT_FLOAT_EQ(g->sys.miscd.r(miscd_air::kCons3), 0.363f);
}

// Availability: the heating, cooling and fan schedules of the first pass.
TEST(DayLoop, AvailabilityAndFanSchedules) {
    struct Case {
        int which;      // 45 heating, 51 cooling, 97 fan
        float value;
        float outdoor;
        float heat, cool, fan;
    };
    const Case cases[] = {
        {45, 0.0f, 50.0f, 0, 1, 1},    {45, 55.0f, 50.0f, 1, 1, 1},  {45, 55.0f, 60.0f, 0, 1, 1},
        {45, 1.0f, 90.0f, 1, 1, 1},    {51, 0.0f, 70.0f, 1, 0, 1},   {51, 60.0f, 55.0f, 1, 0, 1},
        {51, 60.0f, 65.0f, 1, 1, 1},   {97, 1.0f, 60.0f, 1, 1, 1},   {97, 0.0f, 60.0f, 1, 1, 0},
        {97, -1.0f, 60.0f, 1, 1, -1},  {97, 0.5f, 60.0f, 1, 1, 1},
    };
    for (const Case& c : cases) {
        OneSystem o;
        o.outdoor(c.outdoor);
        o.h.setSchedule(3, c.value);
        setI(o.h, o.sy, c.which, Hand::dayPointerWord(3));
        dayFirstPass(*o.h, 1);
        EXPECT_EQ(S(o.h, o.sy, ar::sys::kHeatOn), c.heat) << c.which << " " << c.value << " " << c.outdoor;
        EXPECT_EQ(S(o.h, o.sy, ar::sys::kCoolOn), c.cool) << c.which << " " << c.value << " " << c.outdoor;
        EXPECT_EQ(S(o.h, o.sy, ar::sys::kFanOn), c.fan) << c.which << " " << c.value;
        EXPECT_EQ(S(o.h, o.sy, ar::sys::kHotDeckFan), c.fan) << "the second fan follows the fan";
        // The second pass loads them back (the fan as its magnitude).
        ASSERT_TRUE(daySecondPass(*o.h, 1, 1, false));
        EXPECT_EQ(o.h->sys.systd.r(lp::systd::kHeat), c.heat);
        EXPECT_EQ(o.h->sys.systd.r(lp::systd::kCool), c.cool);
        EXPECT_EQ(o.h->sys.systd.r(lp::systd::kFan), std::fabs(c.fan));
        EXPECT_EQ(o.h->sys.ddsdat.r(lp::ddsdat::kFan), std::fabs(c.fan));
        EXPECT_EQ(o.h->sys.systd.r(lp::systd::kFanMode), std::fabs(c.fan));
    }
}

// The second fan of a dual-fan system (kind word 2) and its schedule.
TEST(DayLoop, SecondFanRules) {
    struct Case {
        float fanValue, secondValue, outdoor, want;
    };
    const Case cases[] = {
        {-999.0f, -999.0f, 60.0f, 0.0f},  // main fan -999 but not on (no optimum start)
        {1.0f, -999.0f, 60.0f, 0.0f},     // main fan on, but its schedule is not -999
        {1.0f, 0.0f, 60.0f, 0.0f},        {1.0f, 1.0f, 60.0f, 1.0f},   {1.0f, -1.0f, 60.0f, -1.0f},
        {1.0f, 55.0f, 60.0f, 0.0f},       // an outdoor temperature above which it is off
        {1.0f, 55.0f, 50.0f, 1.0f},
    };
    for (const Case& c : cases) {
        OneSystem o;
        o.outdoor(c.outdoor);
        setI(o.h, o.sy, ar::sys::kKind, 2);
        o.h.setSchedule(1, c.fanValue);
        o.h.setSchedule(2, c.secondValue);
        setI(o.h, o.sy, ar::sys::kFanSchedule, Hand::dayPointerWord(1));
        setI(o.h, o.sy, lp::sysw::kSecondFanSchedule, Hand::dayPointerWord(2));
        dayFirstPass(*o.h, 1);
        EXPECT_EQ(S(o.h, o.sy, ar::sys::kHotDeckFan), c.want) << c.fanValue << " " << c.secondValue << " " << c.outdoor;
    }
    // -999 follows the main fan when optimum start switched it on: a zone at
    // 90 F with a cooling target of 80 F that the first hour cannot reach.
    OneSystem o;
    setI(o.h, o.sy, ar::sys::kKind, 2);
    o.h.setSchedule(1, -999.0f);
    o.h.setSchedule(1, 3, 1.0f);
    o.h.setSchedule(2, -999.0f);
    o.h.setSchedule(4, 78.0f);
    setI(o.h, o.sy, ar::sys::kFanSchedule, Hand::dayPointerWord(1));
    setI(o.h, o.sy, lp::sysw::kSecondFanSchedule, Hand::dayPointerWord(2));
    setI(o.h, o.z, lp::zd::kCoolSchedule, Hand::dayPointerWord(4));
    setS(o.h, o.z, lp::zd::kHalfRange, 2.0f);
    setS(o.h, o.e, 1, 90.0f);
    setS(o.h, o.z, 276, 10.0f);
    setS(o.h, o.e, 297, 50000.0f);  // a large gain: Tp stays above the target
    o.h.hour(1);
    dayFirstPass(*o.h, 1);
    EXPECT_EQ(S(o.h, o.sy, ar::sys::kFanOn), 1.0f);
    EXPECT_EQ(S(o.h, o.sy, ar::sys::kHotDeckFan), 1.0f);
}

// Fan schedule -999: look ahead for the first positive value.
TEST(DayLoop, OptimumStartLookAhead) {
    struct Case {
        int hour;
        int positiveAt;  // 0: none
        bool starts;
    };
    const Case cases[] = {
        {1, 4, true},    // k = 3
        {1, 7, true},    // k = 6
        {1, 8, false},   // seven hours ahead: beyond the look-ahead
        {1, 0, false},   // none at all
        {18, 24, false}, // only at hour 24: the look-ahead stops before it
        {18, 23, true},
    };
    for (const Case& c : cases) {
        OneSystem o;
        o.h.setSchedule(1, -999.0f);
        if (c.positiveAt) o.h.setSchedule(1, c.positiveAt, 1.0f);
        o.h.setSchedule(4, 78.0f);
        setI(o.h, o.sy, ar::sys::kFanSchedule, Hand::dayPointerWord(1));
        setI(o.h, o.z, lp::zd::kCoolSchedule, Hand::dayPointerWord(4));
        setS(o.h, o.z, lp::zd::kHalfRange, 2.0f);
        // A zone far above its target that no learned rate brings down: it
        // needs the early start whatever k is.
        setS(o.h, o.e, 1, 95.0f);
        setS(o.h, o.z, 276, 10.0f);
        setS(o.h, o.e, 297, 50000.0f);
        o.h.hour(c.hour);
        dayFirstPass(*o.h, 1);
        EXPECT_EQ(S(o.h, o.sy, ar::sys::kFanOn), c.starts ? 1.0f : 0.0f) << c.hour << " " << c.positiveAt;
        EXPECT_EQ(o.h->aa.i(o.sy + lp::sysw::kStartFlag), c.starts ? 1 : 0);
        if (c.starts) {
            EXPECT_EQ(o.h->aa.i(o.sy + lp::sysw::kStartHour), c.hour);
            // The targets of the scheduled hour: 78 + 2 and -999 (no heating schedule).
            EXPECT_FLOAT_EQ(S(o.h, o.e, lp::zw::kCoolTarget), 80.0f);
            EXPECT_FLOAT_EQ(S(o.h, o.e, lp::zw::kHeatTarget), -999.0f);
            EXPECT_EQ(S(o.h, o.e, lp::zw::kMark), 1.0f);
            EXPECT_EQ(o.h->aa.i(o.sy + lp::sysw::kTracked), 1);
            // While in optimum start the set-points come from the targets.
            EXPECT_FLOAT_EQ(S(o.h, o.e, ar::zis::kCoolingSetPoint), 78.0f);
            // The next hour the fan stays on; a positive value ends the start.
            o.h.hour(c.hour + 1);
            dayFirstPass(*o.h, 1);
            EXPECT_EQ(S(o.h, o.sy, ar::sys::kFanOn), 1.0f);
            o.h.hour(c.positiveAt);
            dayFirstPass(*o.h, 1);
            EXPECT_EQ(o.h->aa.i(o.sy + lp::sysw::kStartFlag), 0);
        }
    }
}

// A heating band that overlaps the cooling band is centred on the mid-point.
TEST(DayLoop, SetPointsOfTheHour) {
    struct Case {
        float heat, cool, half, wantH, wantC;
    };
    const Case cases[] = {
        {68.0f, 78.0f, 1.0f, 68.0f, 78.0f},
        {75.0f, 74.0f, 1.0f, 73.5f, 75.5f},  // mid 74.5
        {72.0f, 74.0f, 1.0f, 72.0f, 74.0f},  // 73 is not below 73: centred on 73, the same
        {72.0f, 75.0f, 2.0f, 71.5f, 75.5f},  // 74 not below 73: mid 73.5
    };
    for (const Case& c : cases) {
        OneSystem o;
        o.h.setSchedule(5, c.heat);
        o.h.setSchedule(6, c.cool);
        setI(o.h, o.z, lp::zd::kHeatSchedule, Hand::dayPointerWord(5));
        setI(o.h, o.z, lp::zd::kCoolSchedule, Hand::dayPointerWord(6));
        setS(o.h, o.z, lp::zd::kHalfRange, c.half);
        dayFirstPass(*o.h, 1);
        EXPECT_FLOAT_EQ(S(o.h, o.e, ar::zis::kHeatingSetPoint), c.wantH) << c.heat << " " << c.cool;
        EXPECT_FLOAT_EQ(S(o.h, o.e, ar::zis::kCoolingSetPoint), c.wantC) << c.heat << " " << c.cool;
    }
    // A zone without schedules: -999 and 999.
    OneSystem o;
    dayFirstPass(*o.h, 1);
    EXPECT_FLOAT_EQ(S(o.h, o.e, ar::zis::kHeatingSetPoint), -999.0f);
    EXPECT_FLOAT_EQ(S(o.h, o.e, ar::zis::kCoolingSetPoint), 999.0f);
}

// Night cycling with a zone that has no history terms and no walls: with
// CONS(1) 1.08, infiltration flow Z300 = 100 and conductance zd 276 = 50,
// B0 = 108 + 50 = 158 and the zone floats to zd 179 + load / B0.
namespace {
struct NightCycle : OneSystem {
    explicit NightCycle(float load, int cycle = 1, int type = 2) : OneSystem(type) {
        h.setSchedule(1, 0.0f);
        setI(h, sy, ar::sys::kFanSchedule, Hand::dayPointerWord(1));
        setI(h, sy, ar::sys::kNightCycle, cycle);
        h.setSchedule(5, 68.0f);
        h.setSchedule(6, 78.0f);
        setI(h, z, lp::zd::kHeatSchedule, Hand::dayPointerWord(5));
        setI(h, z, lp::zd::kCoolSchedule, Hand::dayPointerWord(6));
        setS(h, z, lp::zd::kHalfRange, 2.0f);
        setS(h, z, lp::zd::kReferenceT, 70.0f);
        setS(h, z, 276, 50.0f);
        setS(h, e, 300, 100.0f);
        setS(h, e, 297, load);
        setS(h, e, 1, 72.0f);
    }
};
}  // namespace

TEST(DayLoop, NightCycleCoolingDemandFromTheSteadyState) {
    NightCycle n(3160.0f);  // Tf = 70 + 3160 / 158 = 90 > 78 + 2
    dayFirstPass(*n.h, 1);
    EXPECT_NEAR(n.h->sys.zoned.r(lp::zoned::kFloating), 90.0f, 1e-3f);
    EXPECT_FLOAT_EQ(n.h->sys.zoned.r(lp::zoned::kB0), 158.0f);
    EXPECT_FLOAT_EQ(n.h->sys.zoned.r(lp::zoned::kSum), 158.0f);
    EXPECT_EQ(S(n.h, n.sy, lp::sysw::kCoolDemand), 1.0f);
    EXPECT_EQ(S(n.h, n.sy, ar::sys::kFanOn), 1.0f);
    EXPECT_EQ(S(n.h, n.sy, ar::sys::kHotDeckFan), 1.0f);
    // The second pass loads the demands back for the routine.
    float demand = 0, fan = 0;
    onCall() = [&](RunState& rs) {
        demand = rs.sys.systd.r(lp::systd::kCoolDemand);
        fan = rs.sys.systd.r(lp::systd::kFan);
    };
    ASSERT_TRUE(daySecondPass(*n.h, 1, 1, false));
    EXPECT_EQ(demand, 1.0f);
    EXPECT_EQ(fan, 1.0f);
    // A float below the cooling limit: no demand, the fan stays off.
    NightCycle m(790.0f);  // 70 + 5 = 75
    dayFirstPass(*m.h, 1);
    EXPECT_NEAR(m.h->sys.zoned.r(lp::zoned::kFloating), 75.0f, 1e-3f);
    EXPECT_EQ(S(m.h, m.sy, lp::sysw::kCoolDemand), 0.0f);
    EXPECT_EQ(S(m.h, m.sy, ar::sys::kFanOn), 0.0f);
    // Without night cycling nothing is examined.
    NightCycle o(3160.0f, 0);
    dayFirstPass(*o.h, 1);
    EXPECT_EQ(S(o.h, o.sy, ar::sys::kFanOn), 0.0f);
    EXPECT_EQ(o.h->sys.zoned.r(lp::zoned::kFloating), 0.0f);
}

TEST(DayLoop, NightCycleHeatingDemandWithTheRecomputedFloat) {
    // Tf = 70 - 3160 / 158 = 50; heating kind 1, baseboard -1580 (h = 1):
    // E' = -1580, Tf = (N + 1580) / 158 = 60 < 68 - 2: heating demand -1.
    NightCycle n(-3160.0f);
    setI(n.h, n.z, lp::zd::kHeatingKind, 1);
    setS(n.h, n.z, ar::zone::kBaseboard, -1580.0f);
    dayFirstPass(*n.h, 1);
    EXPECT_NEAR(n.h->sys.zoned.r(lp::zoned::kFloating), 50.0f, 1e-3f);  // the first computation is stored
    EXPECT_FLOAT_EQ(n.h->sys.zoned.r(lp::zoned::kHeating), -1580.0f);
    EXPECT_EQ(S(n.h, n.sy, lp::sysw::kHeatDemand), -1.0f);
    // A missing cooling demand takes the heating demand's value; the fan runs.
    EXPECT_EQ(S(n.h, n.sy, lp::sysw::kCoolDemand), -1.0f);
    EXPECT_EQ(S(n.h, n.sy, ar::sys::kFanOn), 1.0f);
    // The recomputed float above the band: no demand (70 - 20 + 50 = 100 > 66).
    NightCycle m(-3160.0f);
    setI(m.h, m.z, lp::zd::kHeatingKind, 1);
    setS(m.h, m.z, ar::zone::kBaseboard, -7900.0f);
    dayFirstPass(*m.h, 1);
    EXPECT_EQ(S(m.h, m.sy, lp::sysw::kHeatDemand), 0.0f);
    EXPECT_EQ(S(m.h, m.sy, ar::sys::kFanOn), 0.0f);
    // Heating not available: the first float decides (50 < 66).
    NightCycle k(-3160.0f);
    setI(k.h, k.z, lp::zd::kHeatingKind, 1);
    setS(k.h, k.z, ar::zone::kBaseboard, -7900.0f);
    k.h.setSchedule(7, 0.0f);
    setI(k.h, k.sy, ar::sys::kHeatingSchedule, Hand::dayPointerWord(7));
    dayFirstPass(*k.h, 1);
    EXPECT_EQ(S(k.h, k.sy, lp::sysw::kHeatDemand), -1.0f);
    // Heating kind 2 with a reset value: E = R x zd 23 x h counts in the
    // first computation. R comes from DRSVAL (a placeholder of 0 here), so E = 0.
    NightCycle j(-3160.0f);
    setI(j.h, j.z, lp::zd::kHeatingKind, 2);
    setS(j.h, j.z, ar::zone::kBaseboard, -1580.0f);
    dayFirstPass(*j.h, 1);
    EXPECT_NEAR(j.h->sys.zoned.r(lp::zoned::kFloating), 50.0f, 1e-3f);
    EXPECT_EQ(j.h->sys.zoned.r(lp::zoned::kHeating), 0.0f);
}

TEST(DayLoop, NightCycleFirstZoneOnlyAndFanMinusOne) {
    // Word 112 = 2: only the first zone is examined. The hot zone is second.
    {
        Hand h;
        const auto z1 = h.addZone(), z2 = h.addZone();
        const auto sy = h.addSystem(2, {z1, z2});
        installRecorders(*h);
        h.setSchedule(1, 0.0f);
        setI(h, sy, ar::sys::kFanSchedule, Hand::dayPointerWord(1));
        for (int word : {2, 1}) {
            setI(h, sy, ar::sys::kNightCycle, word);
            for (auto z : {z1, z2}) {
                setS(h, z, lp::zd::kReferenceT, 70.0f);
                setS(h, z, 276, 158.0f);
                setS(h, z, lp::zd::kHalfRange, 1.0f);
            }
            h.setSchedule(6, 78.0f);
            setI(h, z1, lp::zd::kCoolSchedule, Hand::dayPointerWord(6));
            setI(h, z2, lp::zd::kCoolSchedule, Hand::dayPointerWord(6));
            setS(h, Hand::entry(2), 297, 3160.0f);  // zone 2 floats to 90
            dayFirstPass(*h, 1);
            EXPECT_EQ(S(h, sy, ar::sys::kFanOn), word == 1 ? 1.0f : 0.0f) << word;
        }
    }
    // A fan word of -1 clears the cooling demand; it ends as 0.
    NightCycle n(3160.0f);
    n.h.setSchedule(1, -1.0f);
    dayFirstPass(*n.h, 1);
    EXPECT_EQ(S(n.h, n.sy, lp::sysw::kCoolDemand), 0.0f);
    EXPECT_EQ(S(n.h, n.sy, ar::sys::kFanOn), 0.0f);
    EXPECT_EQ(S(n.h, n.sy, ar::sys::kHotDeckFan), 0.0f);
}

TEST(DayLoop, NightCycleDualFanSplit) {
    struct Case {
        float load;
        int rule73;
        float fan, fan2;
    };
    const Case cases[] = {
        {3160.0f, 0, 1.0f, 0.0f},   // cooling demand: only the fan
        {-3160.0f, 0, 0.0f, 1.0f},  // heating demand: only the second fan
        {-3160.0f, 2, 1.0f, 1.0f},  // word 73 = 2: any demand turns both on
    };
    for (const Case& c : cases) {
        NightCycle n(c.load);
        setI(n.h, n.sy, ar::sys::kKind, 2);
        setI(n.h, n.sy, lp::sysw::kTwoFanRule, c.rule73);
        n.h.setSchedule(2, 0.0f);
        setI(n.h, n.sy, lp::sysw::kSecondFanSchedule, Hand::dayPointerWord(2));
        dayFirstPass(*n.h, 1);
        EXPECT_EQ(S(n.h, n.sy, ar::sys::kFanOn), c.fan) << c.load << " " << c.rule73;
        EXPECT_EQ(S(n.h, n.sy, ar::sys::kHotDeckFan), c.fan2) << c.load << " " << c.rule73;
    }
}

// Alternate operating mode (a): the words the routine sees and their return.
TEST(DayLoop, FansOffModeAScalesTheWordsDuringTheRoutine) {
    struct Case {
        int mode;
        float firstZoneT;
        bool runs;
        bool fanOnInstead;
    };
    const Case cases[] = {
        {0, 80.0f, false, false}, {3, 80.0f, true, false},
        {1, 80.0f, true, false},  // 80 - 60 >= 10
        {1, 65.0f, false, false}, // 5 < 10
        {2, 80.0f, true, false},  // 80 above the schedule of word 84 (75)
        {4, 72.0f, true, false},  // inside the band
        {4, 60.0f, false, true},  // below the heating set-point: an ordinary fan-on hour
    };
    for (const Case& c : cases) {
        OneSystem o(2);
        auto& h = o.h;
        h.setSchedule(1, 0.0f);
        setI(h, o.sy, ar::sys::kFanSchedule, Hand::dayPointerWord(1));
        setI(h, o.sy, ar::sys::kFansOffMode, c.mode);
        setS(h, o.sy, lp::sysw::kFansOffDt, 10.0f);
        setS(h, o.sy, lp::sysw::kFansOffFlow, 0.5f);
        h.setSchedule(8, 75.0f);
        setI(h, o.sy, lp::sysw::kModeZoneSchedule, Hand::dayPointerWord(8));
        for (int w : {74, 75, 76, 77, 98, 100, 103, 107, 109, 142, 147, 778, 895}) setS(h, o.sy, w, 10.0f + w);
        setI(h, o.sy, 77, 0);  // no flow schedule
        setS(h, o.sy, 122, 0.2f);
        setS(h, o.sy, 123, 0.3f);
        setS(h, o.sy, 124, 0.4f);
        setS(h, o.sy, 125, 0.6f);
        setS(h, o.sy, 126, 0.7f);
        setS(h, o.sy, lp::sysw::kZoneFlowFactor, 2.0f);
        setS(h, o.e, 7, 400.0f);
        setS(h, o.e, 8, 300.0f);
        setS(h, o.e, 241, 200.0f);
        setS(h, o.e, 243, 0.5f);
        setS(h, o.z, 40, 1000.0f);
        setS(h, o.z, 43, 50.0f);
        setS(h, o.e, 1, c.firstZoneT);
        h.setSchedule(5, 68.0f);
        h.setSchedule(6, 78.0f);
        setI(h, o.z, lp::zd::kHeatSchedule, Hand::dayPointerWord(5));
        setI(h, o.z, lp::zd::kCoolSchedule, Hand::dayPointerWord(6));
        setI(h, o.z, lp::zd::kHeatLimited, 1);
        setI(h, o.z, lp::zd::kCoolLimited, 1);
        setS(h, o.z, lp::zd::kHalfRange, 1.0f);
        std::map<int, float> seen;
        onCall() = [&](RunState& rs) {
            for (int w : {74, 75, 76, 77, 98, 100, 103, 107, 109, 142, 147, 778, 895}) seen[w] = rs.aa.r(o.sy + w);
            seen[1007] = rs.aa.r(o.e + 7);
            seen[1008] = rs.aa.r(o.e + 8);
            seen[1241] = rs.aa.r(o.e + 241);
            seen[1243] = rs.aa.r(o.e + 243);
            seen[2040] = rs.aa.r(o.z + 40);
            seen[2043] = rs.aa.r(o.z + 43);
            seen[23] = rs.sys.systd.r(lp::systd::kFan);
            seen[-3] = static_cast<float>(rs.sys.fzzz2.i(3));
        };
        dayFirstPass(*h, 1);
        ASSERT_TRUE(daySecondPass(*h, 1, 1, false));
        ASSERT_EQ(calls().size(), 1u);
        EXPECT_EQ(seen[-3], c.runs ? 1.0f : 0.0f) << c.mode << " " << c.firstZoneT;
        EXPECT_EQ(seen[23], (c.runs || c.fanOnInstead) ? 1.0f : 0.0f) << c.mode;
        if (c.runs) {
            // f = 0.5; type 2 is of the family whose 103 and 109 take a second factor.
            EXPECT_FLOAT_EQ(seen[74], 84.0f * 0.5f);
            EXPECT_FLOAT_EQ(seen[75], 85.0f * 0.4f);
            EXPECT_FLOAT_EQ(seen[103], 113.0f * 0.2f * 0.5f);
            EXPECT_FLOAT_EQ(seen[100], 110.0f * 0.3f);
            EXPECT_FLOAT_EQ(seen[109], 119.0f * 0.6f * 0.4f);
            EXPECT_FLOAT_EQ(seen[107], 117.0f * 0.7f);
            EXPECT_EQ(seen[147], 1.0f);
            EXPECT_EQ(seen[895], 1.0f);
            EXPECT_EQ(seen[98], 0.0f);
            EXPECT_EQ(seen[142], 0.0f);
            EXPECT_EQ(seen[77], 0.0f);
            EXPECT_FLOAT_EQ(seen[778], 42.0f);
            // Modes 3 and 4: word 76 (1.0 after the set) / f, at most 1.0.
            EXPECT_FLOAT_EQ(seen[76], 1.0f);
            // Zone: 400 x 0.5 x 2 = 400; 243 = 1; 241 and 8 take it; zd 40 limited
            // to 400, zd 43 = 50 x 400 / 1000.
            EXPECT_FLOAT_EQ(seen[1007], 400.0f);
            EXPECT_FLOAT_EQ(seen[1243], 1.0f);
            EXPECT_FLOAT_EQ(seen[1241], 400.0f);
            EXPECT_FLOAT_EQ(seen[1008], 400.0f);
            EXPECT_FLOAT_EQ(seen[2040], 400.0f);
            EXPECT_NEAR(seen[2043], 20.0f, 1e-4f);
        }
        // Every saved word is put back after the routine.
        for (int w : {74, 75, 76, 98, 100, 103, 107, 109, 142, 147, 778, 895})
            EXPECT_FLOAT_EQ(S(h, o.sy, w), 10.0f + w) << w;
        EXPECT_EQ(h->aa.i(o.sy + 77), 0);
        EXPECT_FLOAT_EQ(S(h, o.e, 7), 400.0f);
        EXPECT_FLOAT_EQ(S(h, o.e, 8), 300.0f);
        EXPECT_FLOAT_EQ(S(h, o.e, 241), 200.0f);
        EXPECT_FLOAT_EQ(S(h, o.e, 243), 0.5f);
        EXPECT_FLOAT_EQ(S(h, o.z, 40), 1000.0f);
        EXPECT_FLOAT_EQ(S(h, o.z, 43), 50.0f);
    }
}

TEST(DayLoop, FansOffModeAWithAFlowScheduleAndTheExcludedTypes) {
    // Mode 3 with word 77 naming a schedule of value 0.3: word 76 = 0.3 / 0.5
    // = 0.6; zone word 8 = 400 x min(1, 0.3 / 0.5) = 240.
    OneSystem o(2);
    auto& h = o.h;
    h.setSchedule(1, 0.0f);
    setI(h, o.sy, ar::sys::kFanSchedule, Hand::dayPointerWord(1));
    setI(h, o.sy, ar::sys::kFansOffMode, 3);
    setS(h, o.sy, lp::sysw::kFansOffFlow, 0.5f);
    setS(h, o.sy, lp::sysw::kZoneFlowFactor, 2.0f);
    h.setSchedule(3, 0.3f);
    setI(h, o.sy, 77, Hand::dayPointerWord(3));
    setS(h, o.e, 7, 400.0f);
    float w76 = 0, w8 = 0;
    onCall() = [&](RunState& rs) {
        w76 = rs.aa.r(o.sy + 76);
        w8 = rs.aa.r(o.e + 8);
    };
    dayFirstPass(*h, 1);
    ASSERT_TRUE(daySecondPass(*h, 1, 1, false));
    EXPECT_NEAR(w76, 0.6f, 1e-6f);
    EXPECT_NEAR(w8, 240.0f, 1e-3f);
    EXPECT_EQ(h->aa.i(o.sy + 77), Hand::dayPointerWord(3));
    // Types 1, 8, 17 and 25 never run mode (a).
    for (int type : {1, 8, 17, 25}) {
        OneSystem p(type);
        p.h.setSchedule(1, 0.0f);
        setI(p.h, p.sy, ar::sys::kFanSchedule, Hand::dayPointerWord(1));
        setI(p.h, p.sy, ar::sys::kFansOffMode, 3);
        int mode = -1;
        onCall() = [&](RunState& rs) { mode = rs.sys.fzzz2.i(3); };
        dayFirstPass(*p.h, 1);
        ASSERT_TRUE(daySecondPass(*p.h, 1, 1, false));
        EXPECT_EQ(mode, 0) << type;
    }
}

TEST(DayLoop, ZoneFlowSchedulesModeB) {
    OneSystem o(2);
    auto& h = o.h;
    setI(h, o.sy, ar::sys::kZoneFlowSchedules, 1);
    h.setSchedule(3, 0.4f);
    h.setSchedule(4, 1.5f);
    setI(h, o.z, ar::zone::kFlowSchedule, Hand::dayPointerWord(3));
    setI(h, o.z, ar::zone::kHeatingFlowSchedule, Hand::dayPointerWord(4));
    setS(h, o.e, 241, 200.0f);
    setS(h, o.e, 243, 0.9f);
    float w243 = 0, w333 = 0;
    int mode = -1;
    onCall() = [&](RunState& rs) {
        w243 = rs.aa.r(o.e + 243);
        w333 = rs.aa.r(o.e + 333);
        mode = rs.sys.fzzz2.i(3);
    };
    dayFirstPass(*h, 1);
    ASSERT_TRUE(daySecondPass(*h, 1, 1, false));
    EXPECT_EQ(mode, 2);
    EXPECT_FLOAT_EQ(w243, 0.4f);
    EXPECT_FLOAT_EQ(w333, 1.0f);  // held at 1.0
    EXPECT_FLOAT_EQ(S(h, o.e, 243), 0.9f);
    EXPECT_FLOAT_EQ(S(h, o.e, 241), 200.0f);
    // -999 keeps the stored value.
    h.setSchedule(3, -999.0f);
    dayFirstPass(*h, 1);
    ASSERT_TRUE(daySecondPass(*h, 1, 1, false));
    EXPECT_FLOAT_EQ(w243, 0.9f);
}

// Evaporative precooling of the outdoor air: limits 60 + 2 and 999, the
// effectiveness word 300 = 0.2. Inside the limits the condenser sees
// max(60, min(DB, WB + max(2, 0.8 (DB - WB)))).
TEST(DayLoop, EvaporativePrecooling) {
    struct Case {
        float db, wb, schedule;  // schedule 1.0: no change
        bool hasSchedule;
        float want;
        bool precooled;
    };
    const Case cases[] = {
        {90.0f, 70.0f, 1.0f, false, 86.0f, true},    // 70 + 16
        {80.0f, 79.0f, 1.0f, false, 80.0f, true},    // min(80, 79 + 2)
        {61.0f, 55.0f, 1.0f, false, 61.0f, false},   // below 62
        {55.0f, 50.0f, 1.0f, false, 60.0f, false},   // max(DB, 60)
        {90.0f, 70.0f, 0.0f, true, 90.0f, false},    // switched off
        {90.0f, 70.0f, 85.0f, true, 90.0f, false},   // upper limit 85
        {90.0f, 70.0f, 95.0f, true, 86.0f, true},
        {75.0f, 65.0f, -80.0f, true, 75.0f, false},  // lower limit 80
        {90.0f, 70.0f, -80.0f, true, 86.0f, true},
    };
    for (const Case& c : cases) {
        OneSystem o(22);
        o.outdoor(c.db);
        o.h->sim.weath.setR(wth::kWetBulb, c.wb);
        setI(o.h, o.sy, ar::sys::kPrecoolType, 2);
        setS(o.h, o.sy, ar::sys::kPrecoolMinT, 60.0f);
        setS(o.h, o.sy, ar::sys::kPrecoolEff, 0.2f);
        if (c.hasSchedule) {
            o.h.setSchedule(3, c.schedule);
            setI(o.h, o.sy, ar::sys::kPrecoolSchedule, Hand::dayPointerWord(3));
        }
        float seen = 0, flag = 0;
        onCall() = [&](RunState& rs) {
            seen = rs.sys.shp.r(air::shp::kPrecooledCondenser);
            flag = rs.sys.sspReport.r(23);
        };
        dayFirstPass(*o.h, 1);
        ASSERT_TRUE(daySecondPass(*o.h, 1, 1, false));
        EXPECT_FLOAT_EQ(seen, c.want) << c.db << " " << c.wb << " " << c.schedule;
        EXPECT_EQ(flag, c.precooled ? 1.0f : 0.0f) << c.db << " " << c.schedule;
    }
}

// The hour's blocks start clear with their starting values, and the
// availability words go to the plant's copies.
TEST(DayLoop, TheSecondPassStartsTheHour) {
    OneSystem o(2);
    auto& rs = *o.h;
    rs.sys.systd.setR(100, 5.0f);
    rs.sys.shp.setR(10, 5.0f);
    rs.sys.nvndat.setR(10, 5.0f);
    rs.sys.piudat.setR(3, 5.0f);
    setS(o.h, o.e, ar::zis::kSunspaceDone, 1.0f);
    setS(o.h, o.sy, 421, 5.0f);
    setS(o.h, o.sy, 779, 5.0f);
    setS(o.h, o.sy, 946, 5.0f);
    setS(o.h, o.sy, ar::sys::kSupplyFlow, 1000.0f);
    setS(o.h, o.sy, lp::sysw::kAirT, 75.0f);
    setS(o.h, o.sy, lp::sysw::kAirWFlow, 0.010f);
    setS(o.h, o.sy, lp::sysw::kAirWNoFlow, 0.0f);
    std::map<std::string, float> seen;
    onCall() = [&](RunState& r) {
        seen["systd100"] = r.sys.systd.r(100);
        seen["shp10"] = r.sys.shp.r(10);
        seen["nvndat10"] = r.sys.nvndat.r(10);
        seen["piudat3"] = r.sys.piudat.r(3);
        seen["shp56"] = r.sys.shp.r(air::shp::kFanFraction);
        seen["flowr"] = r.sys.systd.r(lp::systd::kFlowRatio);
        seen["frath"] = r.sys.ddsdat.r(lp::ddsdat::kFlowRatio);
        seen["toa"] = r.sys.dsystd.r(lp::dsystd::kOutdoorT);
        seen["woa"] = r.sys.dsystd.r(lp::dsystd::kOutdoorW);
        seen["tecon"] = r.sys.dsystd.r(lp::dsystd::kEconomizerT);
        seen["z100"] = r.aa.r(o.e + ar::zis::kSunspaceDone);
        seen["cons1"] = r.sys.miscd.r(miscd_air::kCons1);
        seen["780"] = r.aa.r(o.sy + 780);
        seen["421"] = r.aa.r(o.sy + 421);
        seen["946"] = r.aa.r(o.sy + 946);
    };
    dayFirstPass(rs, 1);
    ASSERT_TRUE(daySecondPass(rs, 1, 1, false));
    EXPECT_EQ(seen["systd100"], 0.0f);
    EXPECT_EQ(seen["shp10"], 0.0f);
    EXPECT_EQ(seen["nvndat10"], 0.0f);
    EXPECT_EQ(seen["piudat3"], 0.0f);
    EXPECT_EQ(seen["z100"], 0.0f);
    EXPECT_EQ(seen["421"], 0.0f);
    EXPECT_EQ(seen["946"], 0.0f);
    EXPECT_EQ(seen["shp56"], 1.0f);
    EXPECT_EQ(seen["flowr"], 1.0f);
    EXPECT_EQ(seen["frath"], 1.0f);
    EXPECT_EQ(seen["toa"], 60.0f);
    EXPECT_FLOAT_EQ(seen["woa"], 0.006f);
    EXPECT_EQ(seen["tecon"], 199.0f);
    EXPECT_EQ(seen["780"], 1.0f);
    EXPECT_NEAR(seen["cons1"], 1.07110f, 2e-5f);  // the pair of a system with flow (75 F, 0.010)
    // The fan ran: the fan-run counter counts up; a fan-off hour counts down.
    // It is a REAL: the system routines compare it with 0 and weigh by it.
    EXPECT_EQ(rs.aa.r(o.sy + ar::sys::kFanRunCounter), 1.0f);
    o.h.setSchedule(1, 0.0f);
    setI(o.h, o.sy, ar::sys::kFanSchedule, Hand::dayPointerWord(1));
    dayFirstPass(rs, 1);
    ASSERT_TRUE(daySecondPass(rs, 1, 2, false));
    EXPECT_EQ(rs.aa.r(o.sy + ar::sys::kFanRunCounter), -1.0f);
    dayFirstPass(rs, 1);
    ASSERT_TRUE(daySecondPass(rs, 1, 3, false));
    EXPECT_EQ(rs.aa.r(o.sy + ar::sys::kFanRunCounter), -2.0f);
}

// Each type code reaches its own entry; 29 runs as 19; a routine that sets
// the run status stops the pass.
TEST(DayLoop, DispatchReachesEveryTypeEntry) {
    Hand h;
    std::vector<std::int64_t> zs;
    for (int t = 1; t <= 32; ++t) zs.push_back(h.addZone());
    for (int t = 1; t <= 32; ++t) h.addSystem(t, {zs[static_cast<std::size_t>(t - 1)]});
    installRecorders(*h);
    for (int i = 1; i <= 32; ++i) {
        dayFirstPass(*h, i);
        ASSERT_TRUE(daySecondPass(*h, i, 1, false));
    }
    ASSERT_EQ(calls().size(), 32u);
    for (int i = 1; i <= 32; ++i) {
        EXPECT_EQ(calls()[static_cast<std::size_t>(i - 1)].system, i);
        EXPECT_EQ(calls()[static_cast<std::size_t>(i - 1)].code, i == 29 ? 19 : i) << i;
    }
    // The routine of system 2 sets the status: the pass reports the stop.
    calls().clear();
    onCall() = [](RunState& rs) {
        if (rs.sys.ptrsys.i(ptrsys::kSystemNumber) == 2) rs.setStatus(1);
    };
    EXPECT_TRUE(daySecondPass(*h, 1, 1, false));
    EXPECT_FALSE(daySecondPass(*h, 2, 1, false));
}

TEST(DayLoop, TheTypeCheckNamesTheSystemAndItsType) {
    OneSystem o(19);
    o.h->sys.systemTypes = {};
    o.h->sys.systemTypes[1] = &recorder<1>;
    EXPECT_FALSE(checkSystemTypes(*o.h));
    EXPECT_EQ(o.h->status(), 1);
    OneSystem p(29);  // RESYS2 runs as PSZ
    p.h->sys.systemTypes = {};
    p.h->sys.systemTypes[19] = &recorder<19>;
    EXPECT_TRUE(checkSystemTypes(*p.h));
    EXPECT_EQ(p.h->status(), 0);
    OneSystem q(0);  // a type code outside the table
    EXPECT_FALSE(checkSystemTypes(*q.h));
}

// Once the air side has filled its dispatch table every type code 1-32
// reaches a routine (29 through its stand-in 19), so no run can meet a type
// without one; codes outside the table stop the standard-file read
// (DayRun.ATypeOutsideTheCodesStopsBeforeTheFirstDay).
TEST(DayLoop, EveryTypeCodeHasItsRoutine) {
    for (int type = 1; type <= 32; ++type) {
        OneSystem o(type);
        o.h->sys.systemTypes = {};
        engine::installSystemTypes(*o.h);
        EXPECT_TRUE(checkSystemTypes(*o.h)) << type;
        EXPECT_EQ(o.h->status(), 0) << type;
    }
}

// ---- HOURIN -------------------------------------------------------------
namespace {
struct ZoneInputs : OneSystem {
    ZoneInputs() {
        h->sys.miscd.setR(miscd::kBtuToKw, 0.5f);
        // Design day 1: hour h dry-bulb 40 + h, wet-bulb 30 + h, W 0.004,
        // wind 5, cloud 3.
        auto& d = h->sys.deshrq;
        d.setI(air::deshrq::kDesignPeriod, 1);
        d.setI(air::deshrq::kPass, 1);
        for (int hr = 1; hr <= 24; ++hr) {
            d.setR(3 + hr, 40.0f + hr);
            d.setR(27 + hr, 30.0f + hr);
            d.setR(51 + hr, 0.004f);
            d.setR(75 + hr, 5.0f);
            d.setR(99 + hr, 3.0f);
        }
        // The space's values of hour hr: 100 hr + k at word k.
        for (int hr = 1; hr <= 24; ++hr)
            for (int k = 0; k < 11; ++k) h->aa.setR(kBuffer + (hr - 1) * 11 + k, 100.0f * hr + k);
        setS(h, z, lp::zd::kConductanceFactor, 2.0f);
        setS(h, z, 270, 3.0f);
    }
};
}  // namespace

TEST(HourIn, DesignDayWeatherAndTheSpaceValues) {
    ZoneInputs t;
    t.h.hour(10);
    HOURIN(*t.h);
    ASSERT_EQ(t.h->status(), 0);
    const auto& w = t.h->sim.weath;
    EXPECT_FLOAT_EQ(w.r(wth::kDryBulb), 50.0f);
    EXPECT_FLOAT_EQ(w.r(wth::kWetBulb), 40.0f);
    EXPECT_FLOAT_EQ(w.r(wth::kHumidity), 0.004f);
    EXPECT_FLOAT_EQ(w.r(wth::kWindSpeed), 5.0f);
    EXPECT_FLOAT_EQ(w.r(wth::kCloudAmount), 3.0f);
    EXPECT_FLOAT_EQ(w.r(wth::kDryBulbR), 510.0f);
    // Enthalpy (0.444 x 50 + 1061) x 0.004 + 12 = 16.3328; density
    // 1 / (0.754 x 509.7 x 1.00642 / 29.921) = 0.0773600.
    EXPECT_NEAR(w.r(wth::kEnthalpy), 16.3328f, 1e-4f);
    EXPECT_NEAR(w.r(wth::kDensity), 1.0f / (0.754f * 509.7f * 1.00642f / 29.921f), 1e-6f);
    // Hour 10's block: values 1000 ... 1010.
    auto Z = [&](int n) { return S(t.h, t.z, n); };
    EXPECT_EQ(Z(271), 1000.0f);
    EXPECT_EQ(Z(272), 1001.0f);
    EXPECT_EQ(Z(274), 1002.0f);
    EXPECT_EQ(Z(275), 1003.0f);
    EXPECT_EQ(Z(276), 2.0f * 3.0f + 1004.0f);
    EXPECT_EQ(Z(277), 0.5f * 1005.0f);
    EXPECT_EQ(Z(278), 0.5f * 1006.0f);
    EXPECT_EQ(Z(279), 0.5f * 1007.0f);
    EXPECT_EQ(Z(280), 0.5f * 1008.0f);
    EXPECT_EQ(Z(281), 1009.0f);
    EXPECT_EQ(Z(282), 1010.0f);
    EXPECT_EQ(Z(273), 0.5f * (1005.0f + 1006.0f + 1007.0f + 1008.0f));
    EXPECT_EQ(S(t.h, t.e, 297), 1000.0f);
    EXPECT_EQ(S(t.h, t.e, 300), 1003.0f);
    EXPECT_EQ(t.h->sys.bufers.i(air::bufers::kSystemBuffer), kBuffer + 9 * 11);
    // The next hour the histories shift by one.
    t.h.hour(11);
    HOURIN(*t.h);
    EXPECT_EQ(S(t.h, t.e, 297), 1100.0f);
    EXPECT_EQ(S(t.h, t.e, 298), 1000.0f);
    EXPECT_EQ(S(t.h, t.e, 301), 1003.0f);
    EXPECT_EQ(Z(226), 1010.0f);
    EXPECT_EQ(Z(227), 0.0f);
}

TEST(HourIn, HistoriesStartEqualAtTheFirstHourOfAPeriod) {
    ZoneInputs t;
    setS(t.h, t.e, 297, 7.0f);
    setS(t.h, t.e, 300, 7.0f);
    t.h.hour(1);
    HOURIN(*t.h);
    EXPECT_EQ(S(t.h, t.e, 297), 100.0f);
    EXPECT_EQ(S(t.h, t.e, 298), 100.0f);
    EXPECT_EQ(S(t.h, t.e, 299), 100.0f);
    EXPECT_EQ(S(t.h, t.e, 300), 103.0f);
    EXPECT_EQ(S(t.h, t.e, 301), 103.0f);
    EXPECT_EQ(S(t.h, t.e, 302), 103.0f);
    EXPECT_EQ(S(t.h, t.z, 226), S(t.h, t.z, 276));
    // A later pass: hour 1 shifts as any hour.
    ZoneInputs u;
    u.h->sys.deshrq.setI(air::deshrq::kPass, 3);
    setS(u.h, u.e, 297, 7.0f);
    u.h.hour(1);
    HOURIN(*u.h);
    EXPECT_EQ(S(u.h, u.e, 298), 7.0f);
}

TEST(HourIn, InteriorWindowsAndWalls) {
    namespace sw = engine::airrec::sunwall;
    ZoneInputs t;
    // A 15-word hour block; WEATH word 11 = 2: the common wall's values start
    // at p + 11 (values 1011, 1012, 1013 of hour 10: the solar its windows
    // passed, their conductance, the solar it absorbed go to the wall
    // record's words 1, 3 and 2; its word 0, the solar on its sunspace
    // face, stays as it was).
    t.h->sys.bufers.setI(air::bufers::kHourBlock, 15);
    t.h->sys.bufers.setI(air::bufers::kBuildingWords, 24 * 15);
    for (int k = 0; k < 15; ++k) t.h->aa.setR(kBuffer + 9 * 15 + k, 1000.0f + k);
    t.h->sim.weath.setI(wth::kLayout, 2);
    const std::int64_t win = kFree;
    setS(t.h, win, sw::kFaceSolar, -5.0f);
    setI(t.h, t.z, lp::zd::kWindowCount, 1);
    setI(t.h, t.z, lp::zd::kFirstWindow, static_cast<std::int32_t>(win));
    // A common wall (kind 2): other zone none (slot 0, m = 1), wall record W
    // with passed solar 3, windows' conductance 10, area 4, film 0.25, U 0.5:
    // zd 276 grows by 10 + 4 / (1 / 0.5 + 2 x 0.25) = 11.6, zd 235 by 3;
    // zd 238 = 0.5 x 3.
    const std::int64_t list = kFree + 100, W = kFree + 200;
    setI(t.h, t.z, lp::zd::kInteriorKind, 2);
    setI(t.h, t.z, lp::zd::kWallCount, 1);
    setI(t.h, t.z, lp::zd::kWallIndex, static_cast<std::int32_t>(list));
    setI(t.h, list, 2, static_cast<std::int32_t>(W));
    setS(t.h, W, sw::kPassedSolar, 3.0f);
    setS(t.h, W, sw::kWindowConductance, 10.0f);
    setS(t.h, W, sw::kArea, 4.0f);
    setS(t.h, W, sw::kFilm, 0.25f);
    setS(t.h, W, sw::kU, 0.5f);
    setS(t.h, t.z, 211, 0.5f);
    t.h->sys.deshrq.setI(air::deshrq::kPass, 2);
    t.h.hour(10);
    HOURIN(*t.h);
    EXPECT_EQ(S(t.h, win, sw::kFaceSolar), -5.0f);
    EXPECT_EQ(S(t.h, win, sw::kPassedSolar), 1011.0f);
    EXPECT_EQ(S(t.h, win, sw::kWindowConductance), 1012.0f);
    EXPECT_EQ(S(t.h, win, sw::kAbsorbedSolar), 1013.0f);
    EXPECT_NEAR(S(t.h, t.z, 276), 6.0f + 1004.0f + 11.6f, 1e-3f);
    EXPECT_FLOAT_EQ(S(t.h, t.z, 235), 3.0f);
    EXPECT_FLOAT_EQ(S(t.h, t.z, 238), 1.5f);
}

// Records of different lengths: each zone reads its space's record where
// the design file said it starts. Space 1 has 15 words (its own 11 and the
// four of its sunspace-type gap wall), space 2 follows with 11.
TEST(HourIn, EachZoneReadsItsSpacesRecordWhereItStarts) {
    for (const bool windowTooMany : {false, true}) {
        Hand h;
        const auto z1 = h.addZone(1), z2 = h.addZone(2);
        h.addSystem(1, {z1, z2});
        auto& b = h->sys.bufers;
        b.setI(air::bufers::kHourBlock, 26);
        b.setI(air::bufers::kBuildingWords, 24 * 26);
        // The records' table: starts 0 and 15, lengths 15 and 11.
        const std::int64_t table = kFree + 500;
        for (int k = 0; k < 4; ++k) h->aa.setI(table + k, std::array<std::int32_t, 4>{0, 15, 15, 11}[static_cast<std::size_t>(k)]);
        b.setI(lp::loadsrec::kTable, static_cast<std::int32_t>(table));
        b.setI(lp::loadsrec::kSpaces, 2);
        h->sys.deshrq.setI(air::deshrq::kDesignPeriod, 1);
        h->sys.deshrq.setI(air::deshrq::kPass, 2);
        // Hour 3's block: word k holds 300 + k.
        for (int k = 0; k < 26; ++k) h->aa.setR(kBuffer + 2 * 26 + k, 300.0f + k);
        const std::int64_t trombe = kFree;
        setI(h, z1, lp::zd::kSunspaceRecord, static_cast<std::int32_t>(trombe));
        if (windowTooMany) {
            // A common-wall record space 2's record has no words for.
            setI(h, z2, lp::zd::kWindowCount, 1);
            setI(h, z2, lp::zd::kFirstWindow, static_cast<std::int32_t>(kFree + 100));
        }
        h.hour(3);
        if (windowTooMany) {
            // The listing names the zone, its space and the two lengths.
            const auto dir = engine::test::freshDir("hourin_short");
            fortio::OpenOptions o;
            o.status = fortio::Status::Replace;
            o.crlf = false;
            o.file = (dir / "R.SIM").string();
            h->io.open(h->unitOf(files::kListing), o);
            HOURIN(*h);
            h->io.close(h->unitOf(files::kListing));
            const std::string listing = engine::test::slurp(dir / "R.SIM");
            std::filesystem::remove_all(dir);
            EXPECT_EQ(h->status(), 1);
            EXPECT_EQ(S(h, z2, 271), 0.0f);  // not read
            EXPECT_NE(listing.find("ZONE ZONE-2 reads 15 words of loads space 2, whose hour record has 11"), std::string::npos)
                << listing;
            continue;
        }
        HOURIN(*h);
        ASSERT_EQ(h->status(), 0);
        EXPECT_EQ(S(h, z1, 271), 300.0f);
        EXPECT_EQ(S(h, z1, 282), 310.0f);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(S(h, trombe, k), 311.0f + k);
        EXPECT_EQ(S(h, z2, 271), 315.0f);
        EXPECT_EQ(S(h, z2, 272), 316.0f);
        EXPECT_EQ(S(h, z2, 282), 325.0f);
    }
}

TEST(HourIn, AZoneThatNoSystemServesStopsTheRun) {
    Hand h;
    const auto z1 = h.addZone();
    h.addZone();  // zone 2: in no system
    h.addSystem(1, {z1});
    h->sys.deshrq.setI(air::deshrq::kDesignPeriod, 1);
    HOURIN(*h);
    EXPECT_EQ(h->status(), 1);
    // A zone naming a space outside the hour block: named, not read past.
    Hand g;
    const auto z = g.addZone(5);
    g.addSystem(1, {z});
    g->sys.deshrq.setI(air::deshrq::kDesignPeriod, 1);
    HOURIN(*g);
    EXPECT_EQ(g->status(), 1);
}

// ---- CFMINF -------------------------------------------------------------
TEST(Cfminf, MethodsThreeAndFourByHand) {
    struct Case {
        int method;
        float c1, c2, c3, want;
    };
    // Method 3: (0.5 + 0.02 x 10 + 0.01 x 40) x 10000 / 60 = 183.33 cfm.
    // Method 4: 50 x sqrt(0.1^2 x 40 + 0.2^2 x 10^2) = 50 x sqrt(4.4) = 104.881.
    const Case cases[] = {{3, 0.5f, 0.02f, 0.01f, 183.333f}, {4, 50.0f, 0.2f, 0.1f, 104.881f}};
    for (const Case& c : cases) {
        OneSystem o;
        auto& rs = *o.h;
        rs.sim.weath.setR(wth::kDryBulb, 30.0f);
        rs.sim.weath.setR(wth::kDryBulbR, 490.0f);
        rs.sim.weath.setR(wth::kWindSpeed, 10.0f);
        rs.sim.weath.setR(wth::kPressure, 29.921f);
        o.h->aa.setI(o.z + ar::zone::kInfiltrationMethod, c.method);
        setS(o.h, o.z, lp::zd::kInfC1, c.c1);
        setS(o.h, o.z, lp::zd::kInfC2, c.c2);
        setS(o.h, o.z, lp::zd::kInfC3, c.c3);
        setS(o.h, o.z, ar::zone::kVolume, 10000.0f);
        setS(o.h, o.e, 1, 70.0f);
        setS(o.h, o.e, 300, 100.0f);
        setS(o.h, o.e, 297, 0.0f);
        rs.sys.ptrsys.setI(ptrsys::kSystemZones, 1);
        rs.sys.ptrsys.setI(ptrsys::kFirstZoneInSystem, static_cast<std::int32_t>(o.e));
        CFMINF(rs);
        EXPECT_NEAR(S(o.h, o.e, 300), c.want, 1e-3f);
        // (flow - 100) x 14.4 x 29.921 / (0.754 x 530) x (490 - 530);
        // for 183.33 that is 83.333 x 1.078166 x (-40) = -3593.9 Btu/h.
        const float want = (c.want - 100.0f) * 14.4f * 29.921f / (0.754f * 530.0f) * -40.0f;
        EXPECT_NEAR(S(o.h, o.e, 297), want, 0.05f);
        if (c.method == 3) {
            EXPECT_NEAR(S(o.h, o.e, 297), -3593.9f, 0.1f);
        }
        // Hook word 1 skips the calculation.
        setS(o.h, o.e, 300, 100.0f);
        setS(o.h, o.e, 297, 0.0f);
        rs.sys.fnsys.setI(lp::hook::kInfiltrationSkip, 1);
        CFMINF(rs);
        EXPECT_EQ(S(o.h, o.e, 300), 100.0f);
        EXPECT_EQ(S(o.h, o.e, 297), 0.0f);
    }
    // Other methods keep the loads program's flow.
    OneSystem o;
    o.h->aa.setI(o.z + ar::zone::kInfiltrationMethod, 1);
    setS(o.h, o.e, 300, 100.0f);
    o.h->sys.ptrsys.setI(ptrsys::kSystemZones, 1);
    o.h->sys.ptrsys.setI(ptrsys::kFirstZoneInSystem, static_cast<std::int32_t>(o.e));
    CFMINF(*o.h);
    EXPECT_EQ(S(o.h, o.e, 300), 100.0f);
}

// ---- OPSTRT and learning ----------------------------------------------------
namespace {
// Two zones, k = 2. Zone A (cooling): T 85, cooling target 78 + 2 = 80,
// supply 55, F = Z7 = 100, Z300 = 100, zd 276 = 50, zd 179 = 70, Z297 = 20000:
// N = 1.08 x 100 x (55 - 42.5) + 158 x 70 + 20000 = 32410, denominator
// 50 + 1.08 x 150 = 212, Tp = 152.88; with rates of -30 it reaches 80 at
// i = 4 >= 2: it counts. Zone B (heating): T 60, heating target hs - 2,
// supply 100, F = Z241 = 200, heating kind 2 with zd 23 = -5000:
// N = 1.08 x 200 x 70 + 11060 + 5000 = 31180, denominator 50 + 1.08 x 200 =
// 266, Tp = 117.22: for a target of 68 i = 1 (does not count); for 128 with
// rates of 5 it reaches 132.22 at i = 4 (counts).
struct TwoZones {
    Hand h;
    std::int64_t za, zb, sy, ea, eb;
    explicit TwoZones(float heatingSchedule) {
        za = h.addZone();
        zb = h.addZone();
        sy = h.addSystem(2, {za, zb});
        ea = Hand::entry(1);
        eb = Hand::entry(2);
        installRecorders(*h);
        auto& rs = *h;
        rs.sys.ptrsys.setI(ptrsys::kCurrentSystem, static_cast<std::int32_t>(sy));
        rs.sys.ptrsys.setI(ptrsys::kSystemZones, 2);
        rs.sys.ptrsys.setI(ptrsys::kFirstZoneInSystem, static_cast<std::int32_t>(ea));
        rs.sys.systd.setR(lp::systd::kHeat, 1.0f);
        rs.sys.systd.setR(lp::systd::kCool, 1.0f);
        h.setSchedule(5, heatingSchedule);
        h.setSchedule(6, 78.0f);
        for (auto z : {za, zb}) {
            setS(h, z, lp::zd::kHalfRange, 2.0f);
            setS(h, z, 276, 50.0f);
            setS(h, z, lp::zd::kReferenceT, 70.0f);
            setI(h, z, lp::zd::kCoolSchedule, Hand::dayPointerWord(6));
        }
        setI(h, zb, lp::zd::kHeatSchedule, Hand::dayPointerWord(5));  // zone A has none: -999
        setS(h, sy, ar::sys::kCoolSupplyT, 55.0f);
        setS(h, sy, lp::sysw::kHeatSupplyT, 100.0f);
        setS(h, ea, 1, 85.0f);
        setS(h, ea, 7, 100.0f);
        setS(h, ea, 300, 100.0f);
        setS(h, ea, 297, 20000.0f);
        for (int i = 1; i <= 5; ++i) setS(h, ea, lp::zw::kCoolRates + i, -30.0f);
        setS(h, eb, 1, 60.0f);
        setS(h, eb, 241, 200.0f);
        setS(h, eb, 300, 100.0f);
        setI(h, zb, lp::zd::kHeatingKind, 2);
        setS(h, zb, ar::zone::kBaseboard, -5000.0f);
        for (int i = 1; i <= 5; ++i) setS(h, eb, lp::zw::kHeatRates + i, 5.0f);
        h.hour(3);
    }
};
}  // namespace

TEST(Opstrt, CountsTheZonesThatNeedTheEarlyStart) {
    struct Case {
        float heatingSchedule;
        float threshold;
        bool starts;
    };
    const Case cases[] = {
        {70.0f, 0.0f, true},    // one zone needs it, threshold 0
        {70.0f, 1.0f, false},   // as many as the threshold: not enough
        {130.0f, 1.0f, true},   // two zones: one more than the threshold
        {130.0f, 2.0f, false},
    };
    for (const Case& c : cases) {
        TwoZones t(c.heatingSchedule);
        setS(t.h, t.sy, ar::sys::kOptimumStartZones, c.threshold);
        OPSTRT(*t.h, 2);
        EXPECT_EQ(t.h->sys.systd.r(lp::systd::kFan), c.starts ? 1.0f : 0.0f) << c.heatingSchedule << " " << c.threshold;
        EXPECT_FLOAT_EQ(S(t.h, t.ea, lp::zw::kCoolTarget), 80.0f);
        EXPECT_FLOAT_EQ(S(t.h, t.eb, lp::zw::kHeatTarget), c.heatingSchedule - 2.0f);
        if (c.starts) {
            EXPECT_EQ(t.h->aa.i(t.sy + lp::sysw::kStartFlag), 1);
            EXPECT_EQ(t.h->aa.i(t.sy + lp::sysw::kStartHour), 3);
            EXPECT_EQ(S(t.h, t.ea, lp::zw::kMark), 1.0f);
            EXPECT_EQ(S(t.h, t.eb, lp::zw::kMark), -1.0f);
            EXPECT_EQ(t.h->aa.i(t.sy + lp::sysw::kTracked), 2);
        } else {
            EXPECT_EQ(t.h->aa.i(t.sy + lp::sysw::kStartFlag), 0);
        }
    }
    // k = 1: zone B (met after the first hour) counts as well.
    TwoZones t(70.0f);
    setS(t.h, t.sy, ar::sys::kOptimumStartZones, 1.0f);
    OPSTRT(*t.h, 1);
    EXPECT_EQ(t.h->sys.systd.r(lp::systd::kFan), 1.0f);
}

TEST(Opstrt, LearnedRecoveryRates) {
    TwoZones t(70.0f);
    auto& rs = *t.h;
    const auto sy = t.sy, ea = t.ea, eb = t.eb;
    rs.aa.setI(sy + lp::sysw::kTracked, 2);
    rs.aa.setI(sy + lp::sysw::kStartHour, 5);
    setS(t.h, ea, lp::zw::kMark, 1.0f);
    setS(t.h, ea, lp::zw::kCoolTarget, 80.0f);
    setS(t.h, eb, lp::zw::kMark, -1.0f);
    setS(t.h, eb, lp::zw::kHeatTarget, 68.0f);
    for (int i = 1; i <= 5; ++i) {
        setS(t.h, ea, lp::zw::kCoolRates + i, -2.0f);
        setS(t.h, eb, lp::zw::kHeatRates + i, 2.0f);
    }
    // Hour 5 (t = 0): nothing.
    learnRecovery(rs, 5);
    EXPECT_EQ(S(t.h, ea, lp::zw::kCoolRates + 1), -2.0f);
    // Hour 6 (t = 1): A 88 -> 84 (d = -4, short of 80): (-4 - 2) / 2 = -3.
    // B 60 -> 63 (d = 3, short of 68): (3 + 2) / 2 = 2.5.
    setS(t.h, ea, 2, 88.0f);
    setS(t.h, ea, 1, 84.0f);
    setS(t.h, eb, 2, 60.0f);
    setS(t.h, eb, 1, 63.0f);
    learnRecovery(rs, 6);
    EXPECT_FLOAT_EQ(S(t.h, ea, lp::zw::kCoolRates + 1), -3.0f);
    EXPECT_FLOAT_EQ(S(t.h, eb, lp::zw::kHeatRates + 1), 2.5f);
    EXPECT_EQ(rs.aa.i(sy + lp::sysw::kTracked), 2);
    // Hour 7 (t = 2): A 84 -> 79 meets: min(-2, -5) = -5, mark cleared;
    // B 63 -> 69 meets: max(2, 6) = 6.
    setS(t.h, ea, 2, 84.0f);
    setS(t.h, ea, 1, 79.0f);
    setS(t.h, eb, 2, 63.0f);
    setS(t.h, eb, 1, 69.0f);
    learnRecovery(rs, 7);
    EXPECT_FLOAT_EQ(S(t.h, ea, lp::zw::kCoolRates + 2), -5.0f);
    EXPECT_FLOAT_EQ(S(t.h, eb, lp::zw::kHeatRates + 2), 6.0f);
    EXPECT_EQ(S(t.h, ea, lp::zw::kMark), 0.0f);
    EXPECT_EQ(S(t.h, eb, lp::zw::kMark), 0.0f);
    EXPECT_EQ(rs.aa.i(sy + lp::sysw::kTracked), 0);
    // The tracking ends after 5 hours.
    rs.aa.setI(sy + lp::sysw::kTracked, 1);
    setS(t.h, ea, lp::zw::kMark, 1.0f);
    learnRecovery(rs, 11);
    EXPECT_EQ(rs.aa.i(sy + lp::sysw::kTracked), 0);
    EXPECT_FLOAT_EQ(S(t.h, ea, lp::zw::kCoolRates + 5), -2.0f);
}

// ---- Lookups ------------------------------------------------------------
TEST(Lookups, JcurveJschedSchvalJzone) {
    Hand h;
    h->sys.ptrsys.setI(ptrsys::kFirstCurve, 700);
    h->sys.ptrsys.setI(ptrsys::kCurves, 3);
    h->sys.ptrsys.setI(ptrsys::kCurveLength, 60);
    struct Case {
        std::int32_t n, curve, sched;
    };
    const Case cases[] = {{0, 0, 0}, {-1, 0, 0}, {1, 700, kIts + 11}, {3, 820, kIts + 2 * 13 + 11}};
    for (const Case& c : cases) {
        EXPECT_EQ(JCURVE(*h, c.n), c.curve) << c.n;
        EXPECT_EQ(JSCHED(*h, c.n), c.sched) << c.n;
    }
    h.setSchedule(2, 7, 0.25f);
    h.hour(7);
    EXPECT_EQ(SCHVAL(*h, JSCHED(*h, 2)), 0.25f);
    EXPECT_EQ(SCHVAL(*h, 0), 1.0f);
    EXPECT_EQ(SCHVAL(*h, -5), 1.0f);
    // JZONE: zones 1, 2 in system 1, zone 3 in system 2, zone 4 in none.
    const auto z1 = h.addZone(), z2 = h.addZone(), z3 = h.addZone();
    h.addZone();
    h.addSystem(2, {z1, z2});
    const auto s2 = h.addSystem(9, {z3});
    EXPECT_EQ(JZONE(*h, 3), Hand::entry(3));
    EXPECT_EQ(h->sys.ptrsys.i(ptrsys::kCurrentSystem), s2);
    EXPECT_EQ(h->sys.ptrsys.i(ptrsys::kSystemNumber), 2);
    EXPECT_EQ(h->sys.ptrsys.i(ptrsys::kSystemType), 9);
    EXPECT_EQ(h->sys.ptrsys.i(ptrsys::kCurrentZone), z3);
    EXPECT_EQ(JZONE(*h, 2), Hand::entry(2));
    EXPECT_EQ(h->sys.ptrsys.i(ptrsys::kZoneNumber), 2);
    EXPECT_EQ(JZONE(*h, 4), 0);
    EXPECT_EQ(JZONE(*h, 0), 0);
}
