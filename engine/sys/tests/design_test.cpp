// The design calculations: closed forms against hand values, and whole
// design passes over small in-memory buildings.
#include <gtest/gtest.h>

#include <cmath>

#include "design_rig.h"
#include "engine/curves.h"
#include "engine/psychro.h"
#include "engine/sys/design.h"
#include "engine/sys/routines.h"
#include "platform/msgbox.h"

using namespace designtest;
using namespace engine;
namespace zisw = engine::dsn::zisw;
namespace sysw = engine::dsn::sysw;
namespace zonew = engine::dsn::zonew;

// The tag of the finding whose text holds needle: its own line's (message 8)
// or the last tag line MSGSIM wrote before it.
namespace {
std::string severityOf(Rig& r, const std::string& needle) {
    std::string tag;
    auto tagIn = [](const std::string& l) -> std::string {
        for (const char* t : {"ERROR", "WARNING", "CAUTION"})
            if (l.find(std::string("**") + t) != std::string::npos || l.find(std::string("***") + t) != std::string::npos) return t;
        return "";
    };
    for (const auto& l : r.listing()) {
        const std::string t = tagIn(l);
        if (l.find(needle) != std::string::npos) return t.empty() ? tag : t;
        if (!t.empty()) tag = t;
    }
    return "absent";
}
}  // namespace

// ---- Closed forms ----------------------------------------------------------

TEST(DesignForms, PressureRatioRoundsToTwoDecimals) {
    EXPECT_FLOAT_EQ(dsnf::pressureRatio(29.921f), 1.00f);
    // 29.921 / 24.896 x 100 = 120.18 -> 120 -> 1.20
    EXPECT_NEAR(dsnf::pressureRatio(24.896f), 1.20f, 1e-6f);
    EXPECT_FLOAT_EQ(dsnf::pressureRatio(0.0f), 1.0f);
}

TEST(DesignForms, FanPartLoadPolynomials) {
    struct Case {
        int code;
        float want;
    };
    // c0 + c1 x + c2 x^2 + c3 x^3 at x = 0.5, worked by hand.
    const Case cases[] = {{1, 0.266746f}, {2, 0.478393f}, {3, 0.771384f}, {4, 0.5f}, {7, 1.0f}, {0, 1.0f}};
    for (const Case& c : cases) EXPECT_NEAR(dsnf::fanPartLoad(c.code, 0.5f), c.want, 2e-6f) << c.code;
}

TEST(DesignForms, DuctConductanceFromAGivenTemperatureChange) {
    // d = 2 / (90 - (55 - 2)) = 0.054054; UA = -1.08 x 10000 x ln(1 - d).
    const auto r = dsnf::ductUaFromDt(2.0f, 90.0f, 55.0f, 1.08f, 10000.0f);
    EXPECT_TRUE(r.ok);
    EXPECT_NEAR(r.d, 0.054054f, 1e-6f);
    EXPECT_NEAR(r.ua, 600.15f, 0.02f);
    // 1 <= d <= 2 passes the 1/d check but has no finite conductance; d > 2
    // and d < 0 fail the check: all are refused, never a NaN.
    struct Bad {
        float dt, zone, supply;
    };
    // d = 1.33 and 2.0 (1 <= d <= 2), 6.0 and -0.15.
    const Bad bads[] = {{4.0f, 54.0f, 55.0f}, {2.0f, 54.0f, 55.0f}, {6.0f, 50.0f, 55.0f}, {2.0f, 40.0f, 55.0f}};
    for (const Bad& b : bads) {
        const auto bad = dsnf::ductUaFromDt(b.dt, b.zone, b.supply, 1.08f, 10000.0f);
        EXPECT_FALSE(bad.ok) << b.dt << " " << b.zone;
        EXPECT_TRUE(std::isfinite(bad.ua));
    }
}

TEST(DesignForms, CentralCoolingCoilDryAndWet) {
    dsnf::CoolIn in;
    in.tmax = 0.2f * 95.0f + 0.8f * 78.0f;  // 81.4
    in.tc = 55.0f;
    in.cbf = 0.1f;
    in.po = 0.2f;
    in.cfms = 10000.0f;
    in.p = 29.921f;
    in.wmax = 0.008f;
    auto o = dsnf::coolingCoil(in);
    EXPECT_NEAR(o.tsurf, 52.067f, 0.001f);
    EXPECT_NEAR(o.wsurf, 0.0082449f, 2e-6f);
    EXPECT_FALSE(o.wet);
    EXPECT_NEAR(o.wc, o.wm, 1e-9f);
    EXPECT_NEAR(o.qc, 279340.0f, 30.0f);
    EXPECT_NEAR(o.qcs, 279303.0f, 30.0f);
    in.wmax = 0.014f;
    o = dsnf::coolingCoil(in);
    EXPECT_TRUE(o.wet);
    EXPECT_NEAR(o.wr, 0.0083700f, 2e-6f);
    EXPECT_NEAR(o.wm, 0.0094960f, 2e-6f);
    EXPECT_NEAR(o.wc, 0.0083700f, 2e-6f);
    EXPECT_NEAR(o.qc, 332411.0f, 40.0f);
}

TEST(DesignForms, HeatingFactorAndLoad) {
    const float cons1 = dsnf::heatFactor(50.0f, 29.921f);
    EXPECT_NEAR(cons1, 1.12112f, 1e-5f);
    EXPECT_NEAR(std::min(0.0f, cons1 * 1000.0f * (50.0f - 100.0f)), -56056.0f, 1.0f);
}

TEST(DesignForms, HeatPumpCapacityRatio) {
    // Reference ratio 1.25 (cooling / heating); both given.
    const float ref = 1.25f;
    EXPECT_FALSE(dsnf::hpInconsistent(dsnf::hpRatio(1.15f * ref * 10000.0f, -10000.0f, ref)));
    EXPECT_TRUE(dsnf::hpInconsistent(dsnf::hpRatio(1.16f * ref * 10000.0f, -10000.0f, ref)));
    EXPECT_FALSE(dsnf::hpInconsistent(dsnf::hpRatio(0.86f * ref * 10000.0f, -10000.0f, ref)));
    EXPECT_TRUE(dsnf::hpInconsistent(dsnf::hpRatio(0.84f * ref * 10000.0f, -10000.0f, ref)));
}

TEST(DesignForms, ParallelBoxQuadraticAndItsGuards) {
    // (x - 300)(2x + 100) = 2x^2 - 500x - 30000: the positive root 300.
    auto r = dsnf::piuParallelFlow(2.0f, -500.0f, -30000.0f);
    ASSERT_TRUE(r.ok);
    EXPECT_NEAR(r.x, 300.0f, 1e-3f);
    // a = 0: the linear root.
    r = dsnf::piuParallelFlow(0.0f, 4.0f, -800.0f);
    ASSERT_TRUE(r.ok);
    EXPECT_NEAR(r.x, 200.0f, 1e-4f);
    // No real root, and no positive root.
    EXPECT_FALSE(dsnf::piuParallelFlow(1.0f, 0.0f, 5.0f).ok);
    EXPECT_FALSE(dsnf::piuParallelFlow(1.0f, 5.0f, 6.0f).ok);
    EXPECT_FALSE(dsnf::piuParallelFlow(0.0f, 0.0f, 6.0f).ok);
}

TEST(DesignForms, StackCoefficient) {
    // [sqrt(4) sqrt(0.5) / (2 sqrt(0.5))] x 60 x 0.33333 x sqrt(10 x 32 x 0.0018832391)
    EXPECT_NEAR(dsnf::stackCoefficient(0.5f, 0.0f, 10.0f), 15.526f, 0.001f);
    EXPECT_FLOAT_EQ(dsnf::stackCoefficient(0.0f, 0.0f, 10.0f), 0.0f);
}

// ---- Zone flows ------------------------------------------------------------

namespace {
// One VAV system (no heat source) over one zone with a cooling load.
void coolingZone(Rig& r, float bldgp) {
    r.rs.sys.miscd.setR(miscd_air::kBldgP, bldgp);
    r.zr(1, "DESIGN-COOL-LOAD", 20000.0f);
    r.zr(1, "DESIGN-HEAT-LOAD", 0.0f);
    r.design(1, zonew::kQMin, 0.0f);
}
}  // namespace

TEST(DesignZones, CoolingLoadSetsTheFlowAtBothPressures) {
    for (float p : {29.921f, 24.896f}) {
        Rig r(1, {{1}});
        coolingZone(r, p);
        r.dumps();
        r.run();
        const float pr = p == 29.921f ? 1.0f : 1.2f;
        // 20000 / (1.08 x 21) = 881.83 cfm
        EXPECT_NEAR(r.E(1, 1, zisw::kCfmax), 881.83f * pr, 0.05f * pr) << p;
        EXPECT_FLOAT_EQ(r.E(1, 1, zisw::kGoverning), 1.0f);
        // The zone loop's rate (the summary dump) is the load itself.
        EXPECT_NEAR(r.dumped("ZONE Design Values Summary", "ERMAXD"), 20000.0f, 0.5f);
    }
}

TEST(DesignZones, OutsideAirMinimumAndTheTenCfmFloor) {
    Rig r(2, {{1, 2}});
    r.zr(1, "OUTSIDE-AIR-FLOW", 1200.0f);
    r.rs.sys.miscd.setR(miscd_air::kBldgP, 24.896f);
    r.run();
    EXPECT_NEAR(r.E(1, 1, zisw::kCfmax), 1200.0f * 1.2f, 0.01f);
    EXPECT_FLOAT_EQ(r.E(1, 1, zisw::kGoverning), 0.0f);
    // No loads and no inputs: 10 cfm x PR.
    EXPECT_NEAR(r.E(1, 2, zisw::kCfmax), 12.0f, 1e-4f);
}

TEST(DesignZones, ThrottlingRange) {
    struct Case {
        float entered;
        int terminal, type;
        float want;
    };
    const Case cases[] = {{4.0f, 1, 13, 2.0f}, {0.1f, 1, 13, 0.1f}, {4.0f, 2, 13, 0.25f}, {4.0f, 1, 17, 0.25f},
                          {4.0f, 1, 29, 0.25f}};
    for (const Case& c : cases) {
        Rig r(1, {{1}});
        r.zr(1, "THROTTLING-RANGE", c.entered);
        r.zi(1, "TERMINAL-TYPE", c.terminal);
        r.si(1, "TYPE", c.type);
        r.run();
        EXPECT_NEAR(r.Z(1, "THROTTLING-RANGE"), c.want, 1e-6f) << c.entered << " " << c.type;
        // The half range also sits where the hour's thermostats read it
        // (zone word 65).
        EXPECT_NEAR(r.rs.aa.r(r.zone(1) + 65), c.want, 1e-6f) << c.entered << " " << c.type;
    }
}

TEST(DesignZones, AdjustLoadsCorrectsTheCoolingPeakAndClampsAtZero) {
    struct Case {
        float dct, want;
    };
    // QCEXT = (1.08 x 100 + 200)(75 - DCT)
    const Case cases[] = {{78.0f, 10000.0f - 924.0f}, {120.0f, 0.0f}};
    for (const Case& c : cases) {
        Rig r(1, {{1}});
        r.zi(1, "SIZING-OPTION", 1);
        r.zr(1, "DESIGN-COOL-T", c.dct);
        r.design(1, zonew::kCfmiPeakC, 100.0f);
        r.design(1, zonew::kConduce, 200.0f);
        r.design(1, zonew::kTLoads, 75.0f);
        r.design(1, zonew::kQMax, 10000.0f);
        r.run();
        EXPECT_NEAR(r.Z(1, "DESIGN-COOL-LOAD"), -std::max(c.want, 0.00001f), 0.01f);
    }
}

// ---- System flows ----------------------------------------------------------

TEST(DesignSystems, LeakageInductionAndNoBalancingAtTheTotal) {
    {
        Rig r(1, {{1}});
        r.zr(1, "ASSIGNED-FLOW", 8000.0f);
        r.sr(1, "DUCT-AIR-LOSS", 0.2f);
        r.zi(1, "TYPE", 1);
        // A leakage needs a duct-loss zone.
        Rig* rp = &r;
        (void)rp;
        r.run();
        EXPECT_NEAR(r.S(1, "SUPPLY-FLOW"), 10000.0f, 0.5f);
    }
    {
        Rig r(1, {{1}});
        r.si(1, "TYPE", 11);
        r.sr(1, "INDUCTION-RATIO", 2.0f);
        r.zr(1, "ASSIGNED-FLOW", 9000.0f);
        r.run();
        EXPECT_NEAR(r.S(1, "SUPPLY-FLOW"), 3000.0f, 0.01f);
    }
    {
        Rig r(2, {{1, 2}});
        r.zr(1, "AIR-CHANGES/HR", 10.0f);
        r.rs.aa.setR(r.zone(1) + ar::zone::kVolume, 24000.0f);  // 4000 cfm
        r.zr(2, "ASSIGNED-FLOW", 1000.0f);
        r.sr(1, "SUPPLY-FLOW", 5000.0f);
        r.dumps();
        r.run();
        EXPECT_NEAR(r.E(1, 1, zisw::kCfmax), 4000.0f, 0.01f);
        EXPECT_EQ(r.count("BALANCING FOR SYSTEM"), 0);
    }
}

TEST(DesignSystems, BalancingScalesTheFreeZones) {
    struct Case {
        float supply, assigned, exhaust, szcfmr, zone2;
    };
    // Zone totals 10000; AECFM (assigned flow plus the unscaled exhaust) 2000.
    const Case cases[] = {{12000.0f, 2000.0f, 0.0f, 1.25f, 5000.0f}, {8000.0f, 1500.0f, 500.0f, 0.75f, 3125.0f}};
    for (const Case& c : cases) {
        Rig r(3, {{1, 2, 3}});
        r.zr(1, "ASSIGNED-FLOW", c.assigned);
        // Zone 2 takes 4000 cfm, zone 3 the rest of the 10000 (10 air changes).
        const float vol[] = {24000.0f, (10000.0f - c.assigned - 4000.0f) * 6.0f};
        for (int z : {2, 3}) {
            r.zr(z, "AIR-CHANGES/HR", 10.0f);
            r.rs.aa.setR(r.zone(z) + ar::zone::kVolume, vol[z - 2]);
        }
        r.zr(2, "EXHAUST-FLOW", c.exhaust);
        r.sr(1, "SUPPLY-FLOW", c.supply);
        r.run();
        EXPECT_NEAR(r.SW(1, sysw::kSzcfmr), c.szcfmr, 1e-5f) << c.supply;
        EXPECT_NEAR(r.E(1, 2, zisw::kCfmax), c.zone2, 0.05f) << c.supply;
    }
}

TEST(DesignSystems, SingleVariableVolumeSystemSizesFromTheBuildingPeak) {
    Rig r(2, {{1, 2}});
    for (int z : {1, 2}) r.zr(z, "DESIGN-COOL-LOAD", 20000.0f);
    r.si(1, "SIZING-OPTION", 1);
    r.sr(1, "MIN-FLOW-RATIO", 0.3f);
    r.rs.sys.miscd.setR(miscd_air::kBldgQC, 30000.0f);
    r.run();
    // 30000 / (1.08 x (76 - 55)) instead of the 2 x 881.83 of the zones.
    EXPECT_NEAR(r.S(1, "SUPPLY-FLOW"), 30000.0f / (1.08f * 21.0f), 0.1f);
}

TEST(DesignSystems, FanPowerFromPressureAndEfficiency) {
    Rig r(1, {{1}});
    r.zr(1, "ASSIGNED-FLOW", 10000.0f);
    r.sr(1, "SUPPLY-STATIC", 3.0f);
    r.sr(1, "SUPPLY-EFF", 0.53f);
    r.si(1, "SUPPLY-MOTOR-AIR", 1);
    r.si(1, "FAN-CONTROL", 1);
    r.sr(1, "SUPPLY-FLOW-RATI", 0.5f);
    r.run();
    // 10000 x (3 / 0.53) / 8520
    EXPECT_NEAR(r.SW(1, sysw::kSupplyKw), 6.6436f, 1e-3f);
    EXPECT_NEAR(r.SW(1, sysw::kSupplyFanHeat), 3.0f / 0.53f * 0.4f, 1e-4f);
    EXPECT_NEAR(r.SW(1, sysw::kSupplyPartKw), 6.6436f * 0.266746f, 1e-3f);
    // The words the air handlers add the fan's heat from (the rise per unit
    // of the fan-rise factor, pressure over efficiency) and SV-A prints:
    // static 99, rise 100, mechanical efficiency 101 (0.53 x 1.111111 when
    // not given), total efficiency 102; the fan's power 103.
    EXPECT_NEAR(r.SW(1, 100), 3.0f / 0.53f, 1e-4f);
    EXPECT_FLOAT_EQ(r.SW(1, 99), 3.0f);
    EXPECT_NEAR(r.SW(1, 101), 0.53f * 1.111111f, 1e-5f);
    EXPECT_FLOAT_EQ(r.SW(1, 102), 0.53f);
    EXPECT_NEAR(r.SW(1, 103), 6.6436f, 1e-3f);
}

namespace {
// The rig's one curve of one variable (form 1 linear, 2 quadratic), set up
// as the reader leaves it; returns its index.
std::int32_t oneCurve(Rig& r, int form, std::initializer_list<float> coef) {
    const std::int32_t j = static_cast<std::int32_t>(r.rs.aa.capacity() - 200);
    r.rs.aa.setTxt(j + curve::kName, curve::kNameWords, "CURVE");
    r.rs.aa.setI(j + curve::kKind, 1);
    r.rs.aa.setI(j + curve::kForm, form);
    r.rs.aa.setI(j + curve::kVariables, 1);
    for (int w : {curve::kXMin, curve::kXMax, curve::kYMin, curve::kYMax, curve::kZMin, curve::kZMax})
        r.rs.aa.setR(j + w, curve::kUnset);
    int k = 0;
    for (float c : coef) r.rs.aa.setR(j + curve::coefficient(++k), c);
    r.rs.sys.ptrsys.setI(ptrsys::kCurves, 1);
    r.rs.sys.ptrsys.setI(ptrsys::kFirstCurve, j);
    r.rs.sys.ptrsys.setI(ptrsys::kCurveLength, 60);
    CURVES(r.rs, 201);
    return j;
}
}  // namespace

// FANPWR_DESIGN: the supply fan's design power (6.6436 kW for 10,000 cfm at
// 3 in. / 0.53) times its part-load value at the flow ratio 0.5: the
// polynomials of codes 1-4 (worked by hand in FanPartLoadPolynomials), the
// fan's own curve for code 11 (0.2 + 0.3 x 0.5 + 0.5 x 0.25 = 0.475), 1.0
// for any other code.
TEST(DesignSystems, FanPartLoadPowerOfEachControlCode) {
    struct Case {
        int code;
        float partLoad;
    };
    const Case cases[] = {{1, 0.266746f}, {2, 0.478393f}, {3, 0.771384f}, {4, 0.5f}, {11, 0.475f}, {7, 1.0f}};
    for (const Case& k : cases) {
        Rig r(1, {{1}});
        const std::int32_t j = oneCurve(r, 2, {0.2f, 0.3f, 0.5f});
        r.zr(1, "ASSIGNED-FLOW", 10000.0f);
        r.sr(1, "SUPPLY-STATIC", 3.0f);
        r.sr(1, "SUPPLY-EFF", 0.53f);
        r.si(1, "FAN-CONTROL", k.code);
        r.si(1, "FAN-EIR-FPLR", j);
        r.sr(1, "SUPPLY-FLOW-RATI", 0.5f);
        r.run();
        EXPECT_NEAR(r.SW(1, sysw::kSupplyKw), 6.6436f, 1e-3f) << k.code;
        EXPECT_NEAR(r.SW(1, sysw::kSupplyPartKw), 6.6436f * k.partLoad, 1e-3f) << k.code;
    }
}

// Where the motor sits decides how much of the fan's input heats the air,
// never the input itself: 10,000 cfm at 3.0 in. and a total efficiency of
// 0.53 draw 10000 x (3 / 0.53) / 8520 = 6.6436 kW in every case; the heat
// left in the air is the whole input (3 / 0.53 = 5.6604 per unit of the rise
// factor) with the motor in the air stream, else the shaft power, pressure
// over the mechanical efficiency: 3 / 0.75 = 4.0, or 3 / (0.53 x 1.111111)
// = 5.09434 with the mechanical efficiency left to its default.
TEST(DesignSystems, FanPowerDoesNotDependOnTheMotorPlacement) {
    struct Case {
        int motorInAir;
        float mech, rise;
    };
    const Case cases[] = {{1, 0.75f, 3.0f / 0.53f}, {1, 0.0f, 3.0f / 0.53f}, {0, 0.75f, 4.0f}, {0, 0.0f, 5.09434f}};
    for (const Case& k : cases) {
        Rig r(1, {{1}});
        r.zr(1, "ASSIGNED-FLOW", 10000.0f);
        r.sr(1, "SUPPLY-STATIC", 3.0f);
        r.sr(1, "SUPPLY-EFF", 0.53f);
        if (k.mech > 0.0f) r.sr(1, "SUPPLY-MECH-EFF", k.mech);
        r.si(1, "SUPPLY-MOTOR-AIR", k.motorInAir);
        r.run();
        EXPECT_NEAR(r.SW(1, sysw::kSupplyKw), 6.6436f, 1e-3f) << k.motorInAir << " " << k.mech;
        EXPECT_NEAR(r.SW(1, 103), 6.6436f, 1e-3f) << k.motorInAir << " " << k.mech;
        EXPECT_NEAR(r.SW(1, 100), k.rise, 1e-4f) << k.motorInAir << " " << k.mech;
        EXPECT_NEAR(r.SW(1, sysw::kSupplyFanHeat), k.rise * 0.4f, 1e-4f) << k.motorInAir << " " << k.mech;
    }
}

// A water-side economizer (economizer code 1): its coil's power per flow,
// over PR, times the supply flow goes on the supply fan with one caution;
// its pressure word over PR x CONS(3) adds to the fan's heat value when the
// fan's motor is in the air stream. By hand, with CONS(3) = 0.4, 3 in. at a
// total efficiency of 0.53, WSE-COIL-DP 0.5 and WSE-COIL-KW/FLOW 0.0002:
//   PR 1.0, 10,000 cfm: fan 10000 x 5.66038 / 8520 = 6.64364 kW, coil
//     0.0002 x 10000 = 2.0 kW; heat 5.66038 + 0.5 / 0.4 = 6.91038.
//   PR 1.2 (24.896 inHg), 12,000 cfm: fan 12000 x 5.66038 / (1.2 x 8520) =
//     6.64364 kW, coil 0.0002 / 1.2 x 12000 = 2.0 kW; heat 5.66038 + 0.5 /
//     (1.2 x 0.4) = 6.70205.
//   Motor out of the air: the heat is the shaft's, 3 / (0.53 x 1.111111) =
//     5.09434, and the coil adds none; the power is the same.
//   No economizer: the fan alone, no caution, the pressure word untouched.
//   SUPPLY-DELTA-T 2.0 F given instead of the pressure: 2 / 0.4 = 5.0, so the
//     fan draws 10000 x 5.0 / 8520 = 5.86854 kW (the coil's heat is not the
//     fan's), plus the coil's 2.0 kW; heat 5.0 + 1.25 = 6.25.
TEST(DesignSystems, WaterSideEconomizerCoilOnTheSupplyFan) {
    struct Case {
        const char* name;
        float bldgp;
        int economizer, motorInAir;
        bool pressure;  // SUPPLY-STATIC and SUPPLY-EFF given, else SUPPLY-DELTA-T
        float kw, rise, dp;
    };
    const Case cases[] = {
        {"PR 1.0", 29.921f, 1, 1, true, 6.64364f + 2.0f, 5.66038f + 1.25f, 1.25f},
        {"PR 1.2", 24.896f, 1, 1, true, 6.64364f + 2.0f, 5.66038f + 0.5f / 0.48f, 0.5f / 0.48f},
        {"motor out of the air", 29.921f, 1, 0, true, 6.64364f + 2.0f, 5.09434f, 1.25f},
        {"no economizer", 29.921f, 0, 1, true, 6.64364f, 5.66038f, 0.5f},
        {"temperature rise given", 29.921f, 1, 1, false, 5.86854f + 2.0f, 6.25f, 1.25f},
    };
    for (const Case& k : cases) {
        Rig r(1, {{1}});
        r.rs.sys.miscd.setR(miscd_air::kBldgP, k.bldgp);
        r.zr(1, "ASSIGNED-FLOW", 10000.0f);
        if (k.pressure) {
            r.sr(1, "SUPPLY-STATIC", 3.0f);
            r.sr(1, "SUPPLY-EFF", 0.53f);
        } else {
            r.sr(1, "SUPPLY-DELTA-T", 2.0f);
        }
        r.si(1, "SUPPLY-MOTOR-AIR", k.motorInAir);
        r.sr(1, "WSE-COIL-DP", 0.5f);
        r.sr(1, "WSE-COIL-KW/FLOW", 0.0002f);
        r.rs.aa.setI(r.system(1) + ar::sys::kWaterEconomizer, k.economizer);
        r.run();
        EXPECT_EQ(r.rs.status(), 0) << k.name;
        EXPECT_NEAR(r.SW(1, sysw::kSupplyKw), k.kw, 2e-3f) << k.name;
        EXPECT_NEAR(r.SW(1, ar::sys::kSupplyPower), k.kw, 2e-3f) << k.name;
        EXPECT_NEAR(r.SW(1, 100), k.rise, 1e-4f) << k.name;
        EXPECT_NEAR(r.SW(1, sysw::kSupplyFanHeat), k.rise * 0.4f, 1e-4f) << k.name;
        EXPECT_NEAR(r.S(1, "WSE-COIL-DP"), k.dp, 1e-5f) << k.name;
        EXPECT_EQ(r.count("Fan power for system: SYS-1"), k.economizer) << k.name;
        EXPECT_EQ(r.count("has been increased for water-side economizer coil."), k.economizer) << k.name;
    }
}

// A zone-unit system keeps its supply power per flow, the coil's included:
// a fan coil of 1,000 cfm at 3 in. / 0.53 draws 1000 x 5.66038 / 8520 =
// 0.664364 kW, the coil 0.0002 x 1000 = 0.2 kW: 0.000864364 kW per cfm.
TEST(DesignSystems, WaterSideEconomizerOfAZoneUnitSystemPerFlow) {
    Rig r(1, {{1}});
    r.si(1, "TYPE", 9);
    r.zr(1, "ASSIGNED-FLOW", 1000.0f);
    r.sr(1, "SUPPLY-STATIC", 3.0f);
    r.sr(1, "SUPPLY-EFF", 0.53f);
    r.sr(1, "WSE-COIL-KW/FLOW", 0.0002f);
    r.rs.aa.setI(r.system(1) + ar::sys::kWaterEconomizer, 1);
    r.run();
    EXPECT_NEAR(r.S(1, "SUPPLY-KW/FLOW"), 0.000864364f, 1e-8f);
    EXPECT_NEAR(r.SW(1, ar::sys::kSupplyPower), 0.000864364f, 1e-8f);
    EXPECT_EQ(r.count("has been increased for water-side economizer coil."), 1);
}

// A dual-fan dual-duct system whose zones need no hot-deck air has zero
// heating cfm, a fatal error. The zone loop floors a box's hot flow only
// when its mixing ratio is 0 (0.001 x CFMAX); with a minimum ratio r the
// hot flow is B x r - CFMAX x r = 0 for a zone with no heating load whose
// cold deck does not cool it at the heating design point (DESIGN-HEAT-T at
// or below the 55 F deck), and a system of plenums only has no zone flows at
// all. By hand for the others, CFMAX = 20000 / (1.08 x 21) = 881.834 cfm:
//   DESIGN-HEAT-T 72: the cold deck's minimum flow cools the zone, so the
//     hot deck carries 881.834 x 0.5 x (72 - 55) / (100 - 72) = 267.700 cfm;
//   mixing ratio 0: the floor, 0.881834 cfm; HSUPPLY-FLOW 500 given: 500.
TEST(DesignSystems, DualFanSystemWithZeroHeatingFlow) {
    struct Case {
        const char* name;
        float heatT, ratio, hsupply;
        bool plenums;
        float hot;  // HSUPPLY-FLOW afterwards; -1: the error
    };
    const Case cases[] = {
        {"no hot air needed", 55.0f, 0.5f, 0.0f, false, -1.0f},
        {"plenums only", 72.0f, 0.5f, 0.0f, true, -1.0f},
        {"the cold deck cools the zone", 72.0f, 0.5f, 0.0f, false, 267.700f},
        {"mixing ratio 0: the floor", 55.0f, 0.0f, 0.0f, false, 0.881834f},
        {"HSUPPLY-FLOW given", 55.0f, 0.5f, 500.0f, false, 500.0f},
    };
    for (const Case& k : cases) {
        Rig r(1, {{1}});
        r.si(1, "TYPE", 4);
        r.si(1, "DDS-TYPE", 2);
        r.sr(1, "MIN-FLOW-RATIO", k.ratio);
        r.sr(1, "HSUPPLY-FLOW", k.hsupply);
        r.zr(1, "DESIGN-COOL-LOAD", 20000.0f);
        r.zr(1, "DESIGN-HEAT-T", k.heatT);
        if (k.plenums) {
            r.rs.aa.setI(r.zone(1) + ar::zone::kType, 3);
            r.sr(1, "SUPPLY-FLOW", 1000.0f);
        }
        r.run();
        const bool error = k.hot < 0.0f;
        EXPECT_EQ(r.count("Dual-fan dual-duct system SYS-1"), error ? 1 : 0) << k.name;
        EXPECT_EQ(r.count("has zero heating cfm."), error ? 1 : 0) << k.name;
        EXPECT_EQ(r.rs.status(), error ? 1 : 0) << k.name;
        EXPECT_EQ(r.rs.sys.desdat.i(air::desdat::kErrorFlag), error ? 1 : 0) << k.name;
        if (error) {
            EXPECT_EQ(severityOf(r, "has zero heating cfm."), "ERROR") << k.name;
            EXPECT_FLOAT_EQ(r.S(1, "HSUPPLY-FLOW"), 0.0f) << k.name;
        } else {
            EXPECT_NEAR(r.S(1, "HSUPPLY-FLOW"), k.hot, 1e-3f * k.hot) << k.name;
        }
        for (int w = sysw::kFirst; w <= sysw::kLast; ++w) EXPECT_TRUE(std::isfinite(r.SW(1, w))) << k.name << " " << w;
        for (int w = zisw::kFirst; w <= zisw::kLast; ++w) EXPECT_TRUE(std::isfinite(r.E(1, 1, w))) << k.name << " " << w;
    }
}

TEST(DesignSystems, DuctLossWithoutAZoneIsFatal) {
    Rig r(1, {{1}});
    r.sr(1, "DUCT-DT", 2.0f);
    r.run();
    EXPECT_EQ(r.rs.status(), 1);
    EXPECT_EQ(r.count("Duct losses are specified without a DUCT-LOSS-ZONE;"), 1);
    EXPECT_EQ(r.count("No plenum exists for default duct losses."), 1);
}

TEST(DesignSystems, GivenDuctTemperatureChangeGivesTheConductance) {
    Rig r(2, {{1, 2}});
    r.rs.aa.setI(r.zone(2) + ar::zone::kType, 3);  // the return plenum
    r.zr(2, "DESIGN-COOL-T", 90.0f);
    r.zr(1, "ASSIGNED-FLOW", 10000.0f);
    r.sr(1, "DUCT-DT", 2.0f);
    r.run();
    EXPECT_NEAR(r.S(1, "DUCT-UA"), 600.15f, 0.05f);
    EXPECT_NEAR(r.SW(1, sysw::kCoilLeavingT), 53.0f, 1e-4f);
    // An impossible change: a named finding, no NaN.
    Rig b(2, {{1, 2}});
    b.rs.aa.setI(b.zone(2) + ar::zone::kType, 3);
    b.zr(2, "DESIGN-COOL-T", 54.0f);
    b.zr(1, "ASSIGNED-FLOW", 10000.0f);
    b.sr(1, "DUCT-DT", 4.0f);  // d = 4 / (54 - 51) = 1.33
    b.run();
    EXPECT_EQ(b.rs.status(), 1);
    EXPECT_EQ(b.count("losses based on the DUCT-DT, MIN-SUPPLY-T, and"), 1);
    EXPECT_TRUE(std::isfinite(b.S(1, "DUCT-UA")));
}

// ---- Coils and checks ------------------------------------------------------

TEST(DesignCoils, HeatingCapacityIsTheCoilLoad) {
    Rig r(1, {{1}});
    r.si(1, "HEAT-SOURCE", 1);
    r.zr(1, "ASSIGNED-FLOW", 1000.0f);
    r.zr(1, "OUTSIDE-AIR-FLOW", 1000.0f);  // all outside air: TMIN = DBTMIN
    r.rs.sys.miscd.setR(miscd_air::kDbtMin, 50.0f);
    r.sr(1, "HEAT-SET-T", 100.0f);
    r.run();
    EXPECT_NEAR(r.SW(1, sysw::kTmin), 50.0f, 1e-4f);
    EXPECT_NEAR(r.S(1, "HEATING-CAPACITY"), -56056.0f, 2.0f);
}

// The central cooling coil of the design through the pass: 10,000 cfm with
// 2,000 cfm of outside air (PO 0.2), DBTMAX 95, the zone at 78 F (TRMAX 78,
// so TMAX 81.4), TC 55, CBF 0.1, WMAX 0.008, 29.921 inHg: the dry coil's QC
// of 279,340 Btu/h (DesignForms.CentralCoolingCoilDryAndWet), and
// COOLING-CAPACITY = QC / QCM1: 279,340 with no capacity curve (1.0), and
// 279,340 / 1.25 = 223,472 with a curve of value 1.25.
TEST(DesignCoils, CoolingCapacityIsTheCoilLoadOverItsCurve) {
    for (float qcm1 : {1.0f, 1.25f}) {
        Rig r(1, {{1}});
        r.zr(1, "ASSIGNED-FLOW", 10000.0f);
        r.zr(1, "OUTSIDE-AIR-FLOW", 2000.0f);
        r.zr(1, "DESIGN-COOL-T", 78.0f);
        r.sr(1, "COIL-BF", 0.1f);
        if (qcm1 != 1.0f) r.si(1, "COOL-CAP-FT", oneCurve(r, 1, {qcm1, 0.0f}));
        r.run();
        EXPECT_NEAR(r.SW(1, sysw::kPo), 0.2f, 1e-6f);
        EXPECT_NEAR(r.SW(1, sysw::kTmax), 81.4f, 1e-4f);
        EXPECT_NEAR(r.S(1, "COOLING-CAPACITY"), 279340.0f / qcm1, 30.0f) << qcm1;
    }
}

TEST(DesignCoils, WaterCoilChecks) {
    struct Case {
        bool cooling;
        float loop;
        bool fatal;
    };
    // Leaving 55 F; heating coil leaving 100 F.
    const Case cases[] = {{true, 49.1f, true}, {true, 49.0f, false}, {false, 110.0f, false}, {false, 109.9f, true}};
    for (const Case& c : cases) {
        Rig r(1, {{1}});
        r.zr(1, "ASSIGNED-FLOW", 1000.0f);
        r.si(1, "HEAT-SOURCE", -1);
        r.sr(1, "HEAT-SET-T", 100.0f);
        if (c.cooling) {
            r.si(1, "CHW-LOOP", 1);
            r.setSW(1, sysw::kChwSupplyT, c.loop);
        } else {
            r.si(1, "HW-LOOP", 1);
            r.setSW(1, sysw::kHwSupplyT, c.loop);
        }
        r.run();
        EXPECT_EQ(r.rs.status(), c.fatal ? 1 : 0) << c.loop;
        const char* text = c.cooling ? ", cooling coil leaving temperature must" : ", heating coil leaving";
        EXPECT_EQ(r.count(text), c.fatal ? 1 : 0) << c.loop;
    }
}

TEST(DesignCoils, HeatPumpCapacityWarning) {
    for (float f : {1.15f, 1.16f}) {
        Rig r(1, {{1}});
        r.si(1, "TYPE", 19);
        r.si(1, "HEAT-SOURCE", 4);
        r.zr(1, "ASSIGNED-FLOW", 1000.0f);
        r.sr(1, "HP-REF-CAP-RATIO", 1.0f);
        r.sr(1, "HEATING-CAPACITY", -20000.0f);
        r.sr(1, "COOLING-CAPACITY", 20000.0f * f);
        r.run();
        EXPECT_EQ(r.count("is inconsistent with a"), f > 1.155f ? 1 : 0) << f;
    }
}

TEST(DesignCoils, ReturnHumidityWarningNeverAtOneHundredPercent) {
    for (float rh : {100.0f, 20.0f}) {
        Rig r(1, {{1}});
        r.zr(1, "ASSIGNED-FLOW", 1000.0f);
        r.design(1, zonew::kQlPeakC, 20000.0f);
        r.sr(1, "MAX-HUMIDITY", rh);
        r.run();
        EXPECT_EQ(r.count("the return humidity for a coil exit"), rh == 100.0f ? 0 : 1) << rh;
    }
}

// ---- Zone units ------------------------------------------------------------

TEST(DesignZoneUnits, HeatingUnitSizedToItsLoad) {
    // UHT: heating only. No outside air: TMZ = DESIGN-HEAT-T (no peak load).
    Rig r(1, {{1}});
    r.si(1, "TYPE", 7);
    r.si(1, "HEAT-SOURCE", 1);
    r.zr(1, "ASSIGNED-FLOW", 500.0f);
    r.run();
    const float cons1 = 14.4f / (0.754f * (72.0f + 459.7f) / 29.921f);
    EXPECT_NEAR(r.E(1, 1, zisw::kHeatCapZ), cons1 * 500.0f * (72.0f - 100.0f), 1.0f);
}

// The zone's peak heating load comes from the loads design file, where it
// is value 23 (values 1-4 carry the space's name); the zone record's words
// at the name's positions are the zone's own (report flag, wall list) and
// neither feed the design nor are written by it, with or without
// ADJUST-LOADS. UHT, one zone, no given flow or capacity, peak -10000:
// flow = 10000 / ((100 - 72) x 1.08) = 330.688 (the heating-load flow).
// The return air is warmer than the zone by the heat the space hands to it
// at the peak (QPPEAKH, value 29): with none, TRZ = 72, and the unit is
// sized for the zone's own load, CONS1(72) x 330.688 x (72 - 100) = -9952;
// with 1000 Btu/h of lighting to the return, TRZ = 1000 / (1.08 x 330.688)
// + 72 = 74.8 and HEATCAPZ = CONS1(74.8) x 330.688 x (74.8 - 100). Either
// way the unit reaches 100 F, so ERMIND = CONS1 x 330.688 x (72 - 100).
TEST(DesignZoneUnits, UnitHeaterSizedFromTheLoadsPeakHeatingLoad) {
    for (float toReturn : {0.0f, 1000.0f})
        for (int adjust : {0, 1}) {
            Rig r(1, {{1}});
            r.si(1, "TYPE", 7);
            r.si(1, "HEAT-SOURCE", 1);
            r.design(1, zonew::kQMin, -10000.0f);
            r.design(1, zonew::kQpPeakH, toReturn);
            r.design(1, zonew::kTLoads, 72.0f);
            r.zi(1, "SIZING-OPTION", adjust);
            r.rs.aa.setI(r.zone(1) + ar::zone::designWord(2), 7);
            r.rs.aa.setI(r.zone(1) + ar::zone::designWord(3), 0);
            r.run();
            const float flow = 10000.0f / (28.0f * 1.08f);
            const float trz = toReturn / (1.08f * flow) + 72.0f;
            const float cons1 = 14.4f / (0.754f * (trz + 459.7f) / 29.921f);
            EXPECT_NEAR(r.Z(1, "DESIGN-HEAT-LOAD"), 10000.0f, 0.01f) << adjust;
            EXPECT_NEAR(r.E(1, 1, zisw::kCfmax), flow, 0.01f) << adjust;
            EXPECT_NEAR(r.E(1, 1, zisw::kHeatCapZ), cons1 * flow * (trz - 100.0f), 1.0f) << adjust << " " << toReturn;
            EXPECT_NEAR(r.E(1, 1, zisw::kErMinD), cons1 * flow * (72.0f - 100.0f), 1.0f) << adjust << " " << toReturn;
            EXPECT_EQ(r.rs.aa.i(r.zone(1) + ar::zone::designWord(2)), 7) << adjust;
            EXPECT_EQ(r.rs.aa.i(r.zone(1) + ar::zone::designWord(3)), 0) << adjust;
        }
}

TEST(DesignZoneUnits, GivenHeatingCapacityDerivesTheFlowOnlyWhenTheAirCanCarryIt) {
    // UHT with HEATING-CAPACITY -12000 and no assigned flow: entering air at
    // TMZ = 72, MAX-SUPPLY-T 100 gives the flow 12000 / ((100 - 72) CONS1).
    // With MAX-SUPPLY-T 60 (below the entering air) no flow carries the
    // capacity: the sized flow stays (it was once -12000 / ((72 - 60) CONS1)).
    const float cons1 = 14.4f / (0.754f * (72.0f + 459.7f) / 29.921f);
    auto flow = [](float maxSupply, float capacity) {
        Rig r(1, {{1}});
        r.si(1, "TYPE", 7);
        r.si(1, "HEAT-SOURCE", 1);
        if (maxSupply != 0.0f) r.sr(1, "MAX-SUPPLY-T", maxSupply);
        if (capacity != 0.0f) r.zr(1, "HEATING-CAPACITY", capacity);
        r.run();
        return r.E(1, 1, zisw::kCfmax);
    };
    EXPECT_NEAR(flow(0.0f, -12000.0f), 12000.0f / ((100.0f - 72.0f) * cons1), 0.5f);
    const float sized = flow(60.0f, 0.0f);
    EXPECT_GT(sized, 0.0f);
    EXPECT_FLOAT_EQ(flow(60.0f, -12000.0f), sized);
}

TEST(DesignZoneUnits, CoolingUnitSizedToItsLoad) {
    // PTAC, dry coil: WMAX 0.006, no latent load, no outside air.
    Rig r(1, {{1}});
    r.si(1, "TYPE", 22);
    r.zr(1, "ASSIGNED-FLOW", 500.0f);
    r.rs.sys.miscd.setR(miscd_air::kWMax, 0.006f);
    r.run();
    const float tmz = 76.0f, w = 0.006f, p = 29.921f;
    const float h1 = 0.24f * tmz + w * (1061.0f + 0.444f * tmz), h2 = 0.24f * 55.0f + w * (1061.0f + 0.444f * 55.0f);
    const float v = 0.754f * (tmz + 459.7f) * (1.0f + 1.605f * w) / p;
    EXPECT_NEAR(r.E(1, 1, zisw::kCoolCapZ), (h1 - h2) * 500.0f * 60.0f / v, 2.0f);
}

TEST(DesignZoneUnits, GivenSensibleCapacityDerivesTheFlow) {
    Rig r(1, {{1}});
    r.si(1, "TYPE", 22);
    r.rs.sys.miscd.setR(miscd_air::kWMax, 0.006f);
    r.zr(1, "COOLING-CAPACITY", 20000.0f);
    r.zr(1, "COOL-SH-CAP", 15000.0f);
    r.dumps();
    r.run();
    const float qcsf = r.dumped("ZONE UNIT COOLING CALULATION", "QCSF");
    const float tmz = r.dumped("ZONE UNIT COOLING CALULATION", "TMZ");
    const float cons1 = r.dumped("ZONE UNIT COOLING CALULATION", "CONS1");
    ASSERT_TRUE(std::isfinite(qcsf));
    EXPECT_NEAR(r.E(1, 1, zisw::kCfmax), qcsf / ((std::max(tmz, 76.0f) - 55.0f) * cons1), 0.5f);
}

// ---- Subroutines -----------------------------------------------------------

TEST(DesignSubroutines, SeriesBoxFanRaisedToTheZoneFlow) {
    Rig r(1, {{1}});
    r.si(1, "TYPE", 23);
    r.zi(1, "TERMINAL-TYPE", 3);
    r.zr(1, "ASSIGNED-FLOW", 1000.0f);
    r.zr(1, "ZONE-FAN-FLOW", 600.0f);
    r.run();
    EXPECT_EQ(r.count("has SERIES-PIU box with fan CFM less than primary CFM."), 1);
    EXPECT_NEAR(r.E(1, 1, zisw::kFanFlow), 1000.0f, 1e-3f);
}

// A parallel box sized from its heating load (no fan flow, no ratio, no
// positive MAX-SUPPLY-T): the positive root of a FF^2 + b FF + c = 0. By hand
// for 1,000 cfm, a minimum ratio 0.3 (Fp = 300), ERMIND -5,000, induced air
// at the zone's 76 F, MIN-SUPPLY-T 55:
//   DESIGN-HEAT-T 72: a = (72 - 76) 1.08 = -4.32, b = 1.08 x 72 x 300 + 5000
//     - 1.08 x 300 x 55 = 10,508, c = 5000 x 300 = 1.5e6; the roots are
//     -135.2 and (10508 + sqrt(10508^2 + 4 x 4.32 x 1.5e6)) / 8.64 = 2,567.64.
//   DESIGN-HEAT-T 80: a = 4.32, b = 13,100, c = 1.5e6, all positive: no
//     positive root, a named warning, and the fan flow is the zone flow.
TEST(DesignSubroutines, ParallelBoxFanFromItsHeatingLoad) {
    struct Case {
        float heatT, fan;
        int warned;
    };
    const Case cases[] = {{72.0f, 2567.64f, 0}, {80.0f, 1000.0f, 1}};
    for (const Case& k : cases) {
        Rig r(1, {{1}});
        r.si(1, "TYPE", 23);
        r.sr(1, "MAX-SUPPLY-T", -5.0f);
        r.zi(1, "TERMINAL-TYPE", 4);
        r.zr(1, "ASSIGNED-FLOW", 1000.0f);
        r.zr(1, "MIN-FLOW-RATIO", 0.3f);
        r.zr(1, "DESIGN-HEAT-LOAD", -5000.0f);
        r.zr(1, "DESIGN-HEAT-T", k.heatT);
        r.run();
        EXPECT_NEAR(r.E(1, 1, zisw::kFanFlow), k.fan, 0.02f) << k.heatT;
        EXPECT_EQ(r.count("has a parallel PIU box whose fan flow cannot be sized"), k.warned) << k.heatT;
        for (int w = zisw::kFirst; w <= zisw::kLast; ++w) EXPECT_TRUE(std::isfinite(r.E(1, 1, w))) << k.heatT << " " << w;
        for (int w = sysw::kFirst; w <= sysw::kLast; ++w) EXPECT_TRUE(std::isfinite(r.SW(1, w))) << k.heatT << " " << w;
    }
}

TEST(DesignSubroutines, DesiccantSearch) {
    DesiccantIn in;
    in.pa = 2000.0f;
    in.tpi = 95.0f;
    in.mpi = 100.0f;
    in.supplyCfm = 10000.0f;
    in.minOa = 0.2f;
    in.wmax = 0.014f;
    in.mcl = 7000.0f * 0.014f;  // no outside-air moisture load
    // Load met at once: 800 fpm and 190 F.
    in.iml = 1.0f;
    RunState rs(10000);
    auto o = DESDSC(rs, in);
    EXPECT_TRUE(o.adequate);
    EXPECT_FLOAT_EQ(o.pvel, 800.0f);
    EXPECT_FLOAT_EQ(o.tri, 190.0f);
    // MPO = -48.169 + 0.022 x 800 + 0.687 x 95 + 0.318 x 100 - 0.058 x 190
    EXPECT_NEAR(o.mpo, -48.169f + 17.6f + 65.265f + 31.8f - 11.02f, 1e-3f);
    // Never reached: designed at 200 fpm and 300 F with a warning.
    in.iml = 1.0e6f;
    engine::test::RunFixture f;
    o = DESDSC(f.rs, in);
    EXPECT_FALSE(o.adequate);
    EXPECT_FLOAT_EQ(o.pvel, 200.0f);
    EXPECT_FLOAT_EQ(o.tri, 300.0f);
    int n = 0;
    for (const auto& l : f.listing())
        if (l.find("has inadequate desiccant capacity") != std::string::npos) ++n;
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(std::isfinite(o.totkw));
}

TEST(DesignSubroutines, NaturalVentilationCoefficients) {
    Rig r(1, {{1}});
    r.si(1, "VENT-METHOD", 2);
    r.rs.aa.setR(r.zone(1) + ar::zone::kArea, 100.0f);
    r.rs.aa.setR(r.zone(1) + ar::zone::kVolume, 1000.0f);
    r.zr(1, "ZNEUTRAL-LEVEL", 0.5f);
    r.zr(1, "HOR-VENT-FRAC", 0.0f);
    r.zr(1, "FRAC-VENT-AREA", 0.1f);
    r.run();
    EXPECT_NEAR(r.Z(1, "ZNEUTRAL-LEVEL"), 15.526f, 0.001f);  // now the stack coefficient
    EXPECT_NEAR(r.rs.aa.r(r.zone(1) + zonew::kVentArea), 10.0f, 1e-5f);
}

TEST(DesignSubroutines, DirectEvaporativeCapacity) {
    Rig r(1, {{1}});
    r.si(1, "TYPE", 13);
    r.si(1, "EVAP-CL-TYPE", 3);
    r.sr(1, "DIRECT-EFF", 0.8f);
    r.sr(1, "SUPPLY-FLOW", 1000.0f);
    r.rs.sys.ptrsys.setI(ptrsys::kCurrentSystem, static_cast<std::int32_t>(r.system(1)));
    EVAPDS(r.rs, 2);
    const float w95 = WFDBWB(95.0f, 75.0f, 29.921f), wb = WBFS(95.0f, w95, 29.921f);
    const float leaving = 95.0f - (95.0f - wb) * 0.8f;
    EXPECT_NEAR(r.S(1, "COOL-SH-CAP"), 1.08f * 1000.0f * (95.0f - leaving), 0.5f);
    EXPECT_FLOAT_EQ(r.S(1, "COOLING-CAPACITY"), 0.0f);
}

TEST(DesignSubroutines, InductionUnitCoolingCoil) {
    Rig r(1, {{1}});
    r.si(1, "TYPE", 11);
    r.sr(1, "INDUCTION-RATIO", 2.0f);
    r.zr(1, "ASSIGNED-FLOW", 900.0f);
    r.zr(1, "DESIGN-COOL-LOAD", 10000.0f);
    r.run();
    // TS = (2 x 76 + 55) / 3 = 69; TCZ = 76 - ERMAXD / (CONS1 x CFMAX).
    const float ts = (2.0f * 76.0f + 55.0f) / 3.0f;
    const float cons1 = 14.4f / (0.754f * (ts + 459.7f) / 29.921f);
    const float tcz = 76.0f - 10000.0f / (cons1 * 900.0f);
    EXPECT_NEAR(r.E(1, 1, zisw::kCoolCapZ), (ts - tcz) * cons1 * 900.0f, 1.0f);
}

TEST(DesignEvaporative, DirectAndIndirectStages) {
    RunState rs(1000);
    float eff = 0, t = 0, wb = 0, w = 0;
    EVAPDR(rs, 1.0f, 0.8f, 1.0f, 95.0f, 70.0f, eff, t, wb);
    EXPECT_FLOAT_EQ(eff, 0.8f);
    EXPECT_NEAR(t, 75.0f, 1e-4f);
    EXPECT_FLOAT_EQ(wb, 70.0f);
    EVAPDR(rs, 1.0f, 1.5f, 1.0f, 95.0f, 70.0f, eff, t, wb);
    EXPECT_FLOAT_EQ(eff, 0.99f);
    EVAPID(rs, 1.0f, 0.5f, 1.0f, 95.0f, 65.0f, 0.01f, eff, t, wb, w);
    EXPECT_NEAR(t, 80.0f, 1e-4f);
    EXPECT_FLOAT_EQ(w, 0.01f);
    EXPECT_NEAR(wb, WBFS(80.0f, 0.01f, 29.921f), 1e-4f);
}

// ---- The run's outcome -----------------------------------------------------

TEST(DesignMessages, SeveralErrorsStopOnce) {
    Rig r(2, {{1}, {2}});
    r.rs.sim.wctrl.setI(wctrl::kQuiet, 0);  // the box shows in a run that is not quiet
    platform::ScopedMessageBoxCapture boxes;
    r.si(1, "TYPE", 2);
    r.rs.aa.setI(r.zone(1) + ar::zone::kType, 2);  // an unconditioned control zone
    r.sr(2, "DUCT-DT", 2.0f);                      // no duct-loss zone
    r.run();
    EXPECT_EQ(r.rs.status(), 1);
    EXPECT_EQ(r.count(" is the CONTROL-ZONE in SYSTEM"), 1);
    EXPECT_EQ(r.count("Duct losses are specified without a DUCT-LOSS-ZONE;"), 1);
    EXPECT_EQ(r.count("1****** FATAL DESIGN ERRORS IN SYSTEMS ******"), 1);
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].text, "Errors during HVAC design calculations - ABORTING");
    EXPECT_EQ(boxes.requests()[0].caption, "DESIGN Errors");
}

TEST(DesignMessages, UnflaggedErrorStillStops) {
    Rig r(1, {{1}});
    r.zr(1, "EXHAUST-FLOW", 2000.0f);
    r.sr(1, "SUPPLY-FLOW", 1000.0f);
    r.run();
    EXPECT_EQ(r.count(" has a specified SUPPLY-CFM smaller"), 1);
    EXPECT_EQ(r.rs.sys.desdat.i(air::desdat::kErrorFlag), 0);
    EXPECT_EQ(r.rs.status(), 1);
    EXPECT_EQ(r.count("FATAL DESIGN ERRORS"), 1);
}

TEST(DesignMessages, SumSystemWithoutFlowRaisesNoMessage8) {
    Rig r(1, {{1}});
    r.si(1, "TYPE", 1);
    r.run();
    EXPECT_EQ(r.rs.status(), 0);
    EXPECT_EQ(r.count("NO SUPPLY FAN CFM"), 0);
}

TEST(DesignMessages, ResidentialTwoSizesAsPackagedSingleZone) {
    auto sized = [](int type) {
        Rig r(1, {{1}});
        r.si(1, "TYPE", type);
        r.zr(1, "DESIGN-COOL-LOAD", 20000.0f);
        r.run();
        return std::vector<float>{r.E(1, 1, zisw::kCfmax), r.S(1, "SUPPLY-FLOW"), r.S(1, "COOLING-CAPACITY"),
                                  r.SW(1, sysw::kDesignType)};
    };
    EXPECT_EQ(sized(29), sized(19));
}

TEST(DesignMessages, PartlySpecifiedSystemKeepsItsGivenValues) {
    Rig r(1, {{1}});
    r.si(1, "HEAT-SOURCE", 1);
    r.zr(1, "DESIGN-COOL-LOAD", 20000.0f);
    r.sr(1, "COOLING-CAPACITY", 50000.0f);
    r.sr(1, "HEAT-SET-T", 90.0f);
    r.zr(1, "DESIGN-HEAT-LOAD", -5000.0f);
    r.run();
    EXPECT_EQ(r.rs.status(), 0);
    EXPECT_FLOAT_EQ(r.S(1, "COOLING-CAPACITY"), 50000.0f);
    EXPECT_LT(r.S(1, "HEATING-CAPACITY"), 0.0f);
    for (int w = sysw::kFirst; w <= sysw::kLast; ++w) EXPECT_TRUE(std::isfinite(r.SW(1, w))) << w;
    for (int w = zisw::kFirst; w <= zisw::kLast; ++w) EXPECT_TRUE(std::isfinite(r.E(1, 1, w))) << w;
}

// Given flows are taken at the site and the sizing ratio, given capacities
// as they are: at PR 1.2 (24.896 inHg) and SIZING-RATIO 1.1, ASSIGNED-FLOW
// 1,000 gives CFMAX 1000 x 1.1 x 1.2 = 1,320, SUPPLY-FLOW 2,000 becomes
// 2000 x 1.2 x 1.1 = 2,640 and RETURN-FLOW 1,500 becomes 1,980; the given
// COOLING-CAPACITY 50,000 and HEATING-CAPACITY -40,000 stay.
TEST(DesignMessages, GivenFlowsScaleByThePressureAndSizingRatios) {
    Rig r(1, {{1}});
    r.rs.sys.miscd.setR(miscd_air::kBldgP, 24.896f);
    r.sr(1, "SIZING-RATIO", 1.1f);
    r.si(1, "HEAT-SOURCE", 1);
    r.zr(1, "ASSIGNED-FLOW", 1000.0f);
    r.sr(1, "SUPPLY-FLOW", 2000.0f);
    r.sr(1, "RETURN-FLOW", 1500.0f);
    r.sr(1, "COOLING-CAPACITY", 50000.0f);
    r.sr(1, "HEATING-CAPACITY", -40000.0f);
    r.run();
    EXPECT_EQ(r.rs.status(), 0);
    EXPECT_NEAR(r.E(1, 1, zisw::kCfmax), 1320.0f, 0.01f);
    EXPECT_NEAR(r.S(1, "SUPPLY-FLOW"), 2640.0f, 0.01f);
    EXPECT_NEAR(r.S(1, "RETURN-FLOW"), 1980.0f, 0.01f);
    EXPECT_FLOAT_EQ(r.S(1, "COOLING-CAPACITY"), 50000.0f);
    EXPECT_FLOAT_EQ(r.S(1, "HEATING-CAPACITY"), -40000.0f);
}

TEST(DesignMessages, TableOfFindings) {
    struct Case {
        const char* name;
        void (*setUp)(Rig&);
        const char* text;
        int status;  // run status afterwards
        int flag;    // design error flag afterwards
    };
    const Case cases[] = {
        {"control zone", [](Rig& r) { r.si(1, "TYPE", 2); r.rs.aa.setI(r.zone(1) + ar::zone::kType, 2); },
         " is the CONTROL-ZONE in SYSTEM", 1, 1},
        {"conditioned duct zone",
         [](Rig& r) { r.sr(1, "DUCT-DT", 2.0f); r.rs.aa.setI(r.system(1) + sysWord("DUCT-ZONE"), static_cast<std::int32_t>(r.zone(1))); },
         "DUCT-LOSS-ZONE must be either a plenum", 1, 1},
        {"condenser", [](Rig& r) { r.si(1, "TYPE", 19); r.si(1, "CONDENSER-TYPE", 2); }, "has a water-cooled condenser,", 1, 1},
        {"sum exhaust", [](Rig& r) { r.si(1, "TYPE", 1); r.zr(1, "EXHAUST-FLOW", 500.0f); }, "has unused EXHAUST-CFM specified.", 1, 0},
        {"heat-pump exhaust", [](Rig& r) { r.si(1, "TYPE", 15); r.zr(1, "EXHAUST-FLOW", 500.0f); },
         "This has been converted to outside air.", 0, 0},
        {"no supply fan", [](Rig& r) { r.rs.aa.setI(r.zone(1) + ar::zone::kType, 3); }, "NO SUPPLY FAN CFM FOR SYSTEM", 1, 1},
        {"small cooling difference", [](Rig& r) { r.zr(1, "DESIGN-COOL-T", 58.0f); }, " has a design cooling", 0, 0},
        {"zero outside air", [](Rig&) {}, " has zero outside air for design calculations", 0, 0},
        {"dds type", [](Rig& r) { r.si(1, "DDS-TYPE", 2); }, "All system types except dual-duct and multizone", 0, 0},
        {"max oa", [](Rig& r) { r.zr(1, "OUTSIDE-AIR-FLOW", 10.0f); r.sr(1, "MAX-OA-FRACTION", 0.5f); },
         "MAX-OA-FRACTION has been reset to ", 0, 0},
    };
    for (const Case& c : cases) {
        Rig r(1, {{1}});
        c.setUp(r);
        r.run();
        EXPECT_EQ(r.count(c.text), 1) << c.name;
        EXPECT_EQ(r.rs.status(), c.status) << c.name;
        EXPECT_EQ(r.rs.sys.desdat.i(air::desdat::kErrorFlag), c.flag) << c.name;
        EXPECT_EQ(r.count("FATAL DESIGN ERRORS"), c.status) << c.name;
    }
}

TEST(DesignCoils, ZoneUnitHeatPumpCapacityWarning) {
    for (float f : {1.15f, 1.16f}) {
        Rig r(1, {{1}});
        r.si(1, "TYPE", 9);
        r.sr(1, "HP-REF-CAP-RATIO", 1.0f);
        r.zr(1, "ASSIGNED-FLOW", 800.0f);
        r.zr(1, "HEATING-CAPACITY", -20000.0f);
        r.zr(1, "COOLING-CAPACITY", 20000.0f * f);
        r.run();
        EXPECT_EQ(r.count("is inconsistent with a "), f > 1.155f ? 1 : 0) << f;
        // The given capacities are kept.
        EXPECT_FLOAT_EQ(r.E(1, 1, zisw::kHeatCapZ), -20000.0f);
        EXPECT_FLOAT_EQ(r.E(1, 1, zisw::kCoolCapZ), 20000.0f * f);
    }
}

TEST(DesignSystems, DuctConductanceUsesTheDuctTemperatureChange) {
    // With a conductance the design takes DUCT-DT from DUCTDT for the supply
    // flow, MIN-SUPPLY-T as the leaving temperature (kind 2, mode 0); by hand
    // for UA 500, 10000 cfm and a 90 F duct zone: e = 1 - exp(-500 / 10800)
    // = 0.045241 and the change (55 - 90 e) / (1 - e) to 55 is 1.6585 F.
    const double e = 1.0 - std::exp(-500.0 / (1.08 * 10000.0));
    EXPECT_NEAR(e, 0.045241, 1e-6);
    EXPECT_NEAR(55.0 - (55.0 - 90.0 * e) / (1.0 - e), 1.6585, 1e-4);
    Rig r(2, {{1, 2}});
    r.rs.aa.setI(r.zone(2) + ar::zone::kType, 3);
    r.zr(2, "DESIGN-COOL-T", 90.0f);
    r.zr(1, "ASSIGNED-FLOW", 10000.0f);
    r.sr(1, "DUCT-UA", 500.0f);
    r.run();
    const float dt = r.S(1, "DUCT-DT");
    EXPECT_TRUE(std::isfinite(dt));
    EXPECT_NEAR(r.SW(1, sysw::kDuctDt), dt, 1e-6f);
    EXPECT_NEAR(r.SW(1, sysw::kCoilLeavingT), 55.0f - dt, 1e-4f);
}

TEST(DesignSubroutines, PiuBoxInducingMoreThanItsZoneReturnsInducesFromItself) {
    Rig r(2, {{1, 2}});
    r.si(1, "TYPE", 23);
    for (int z : {1, 2}) r.zi(z, "TERMINAL-TYPE", 3);
    r.zr(1, "ASSIGNED-FLOW", 1000.0f);
    r.zr(1, "ZONE-FAN-FLOW", 3000.0f);  // 2000 cfm induced
    r.zr(2, "ASSIGNED-FLOW", 500.0f);   // returns only 500
    r.rs.aa.setI(r.zone(1) + zoneWord("INDUCED-AIR-ZONE"), static_cast<std::int32_t>(r.zone(2)));
    r.run();
    EXPECT_EQ(r.count("The PIU fan powered box in ZONE "), 1);
    EXPECT_EQ(r.rs.aa.i(r.zone(1) + zoneWord("INDUCED-AIR-ZONE")), static_cast<std::int32_t>(r.zone(1)));
}

TEST(DesignCoils, PackagedEvaporativeRating) {
    // No section curves (1.0): entering 1 F and exp(1) x 0.0001; with no
    // direct effectiveness the leaving state is the entering one.
    Rig r(1, {{1}});
    r.si(1, "TYPE", 25);
    r.sr(1, "SUPPLY-FLOW", 1000.0f);
    r.run();
    // The leaving humidity ratio follows from the leaving dry-bulb and wet-bulb.
    const float p = 29.92f, w = WFDBWB(1.0f, WBFS(1.0f, std::exp(1.0f) * 0.0001f, p), p);
    const float w80 = WFDBWB(80.0f, 67.0f, p), w95 = WFDBWB(95.0f, 75.0f, p);
    const float h80 = 0.24f * 80.0f + w80 * (1061.0f + 0.444f * 80.0f), h1 = 0.24f * 1.0f + w * (1061.0f + 0.444f);
    const float v95 = 0.754f * (95.0f + 459.7f) * (1.0f + 1.605f * w95) / p;
    EXPECT_NEAR(r.S(1, "MIN-SUPPLY-T"), 1.0f, 1e-5f);
    EXPECT_NEAR(r.S(1, "COOLING-CAPACITY"), 1000.0f * 60.0f * (h80 - h1) / v95, 2.0f);
    EXPECT_NEAR(r.S(1, "COOL-SH-CAP"), 1.08f * 1000.0f * 79.0f, 0.5f);
}

TEST(DesignZones, AdjustLoadsAcrossInteriorWalls) {
    // Wall block: (space 1, space 2, UA 100) and (space 1, space 5, UA 50);
    // space 5 is no zone: a flagged error naming the wall.
    Rig r(2, {{1, 2}});
    const std::int64_t iatt = r.rs.aa.capacity() - 100;
    r.rs.sys.ptrsys.setI(ptrsys::kAttachments, static_cast<std::int32_t>(iatt));
    const float walls[] = {1, 2, 100, 0, 0, 1, 5, 50, 0, 0};
    for (int k = 0; k < 10; ++k) r.rs.aa.setR(iatt + k, walls[k]);
    for (int z : {1, 2}) {
        r.rs.aa.setI(r.zone(z) + ar::zone::kLoadsSpace, z);
        r.design(z, zonew::kTLoads, 75.0f);
    }
    r.rs.aa.setI(r.zone(1) + ar::zone::kInteriorWalls, 2);
    r.rs.aa.setI(r.zone(2) + ar::zone::kInteriorWalls, 1);
    r.zi(1, "SIZING-OPTION", 1);
    r.zr(2, "DESIGN-COOL-T", 80.0f);
    r.design(1, zonew::kQMax, 1000.0f);
    r.run();
    // QCINT = ((80 - 76) - (75 - 75)) x 100; QCEXT = 0 (no conductance, no infiltration).
    EXPECT_NEAR(r.Z(1, "DESIGN-COOL-LOAD"), -1400.0f, 0.01f);
    EXPECT_EQ(r.count(" attached wall #  2 is NEXT-TO LOADS SPACE "), 1);
    EXPECT_EQ(severityOf(r, " attached wall #"), "ERROR");
    EXPECT_EQ(r.rs.sys.desdat.i(air::desdat::kErrorFlag), 1);
    EXPECT_EQ(r.rs.status(), 1);
}

// Odd inputs of every system type: the records never hold a NaN or an
// infinity afterwards (the findings are messages, not numbers).
TEST(DesignMessages, OddInputsLeaveFiniteRecords) {
    std::uint32_t seed = 12345u;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;  // [0, 1)
    };
    auto pick = [&](std::initializer_list<float> v) {
        const auto n = static_cast<std::size_t>(next() * static_cast<float>(v.size()));
        return *(v.begin() + std::min(n, v.size() - 1));
    };
    const char* sysReal[] = {"SUPPLY-FLOW", "MIN-SUPPLY-T", "MAX-SUPPLY-T", "DUCT-AIR-LOSS", "DUCT-DT", "DUCT-UA",
                             "SUPPLY-STATIC", "SUPPLY-EFF", "COIL-BF", "COOLING-CAPACITY", "HEATING-CAPACITY",
                             "COOL-SH-CAP", "INDUCTION-RATIO", "MIN-FLOW-RATIO", "MIN-OUTSIDE-AIR", "REHEAT-DELTA-T",
                             "HEAT-SET-T", "MAX-HUMIDITY", "SIZING-RATIO", "HP-REF-CAP-RATIO", "RATED-FLOW"};
    const char* zoneReal[] = {"DESIGN-COOL-T", "DESIGN-HEAT-T", "ASSIGNED-FLOW", "EXHAUST-FLOW", "OUTSIDE-AIR-FLOW",
                              "DESIGN-COOL-LOAD", "DESIGN-HEAT-LOAD", "MIN-FLOW-RATIO", "COOLING-CAPACITY",
                              "COOL-SH-CAP", "HEATING-CAPACITY", "ZONE-FAN-FLOW", "ZONE-FAN-RATIO", "REHEAT-DELTA-T"};
    for (int type = 1; type <= 32; ++type) {
        for (int round = 0; round < 3; ++round) {
            Rig r(3, {{1, 2, 3}});
            r.si(1, "TYPE", type);
            r.si(1, "HEAT-SOURCE", static_cast<std::int32_t>(pick({0, 1, 4, -1})));
            r.si(1, "ZONE-HEAT-SOURCE", static_cast<std::int32_t>(pick({0, 1, -1})));
            r.si(1, "DDS-TYPE", static_cast<std::int32_t>(pick({0, 1, 2})));
            for (const char* k : sysReal) r.sr(1, k, pick({0.0f, 0.0f, 1.0f, 0.5f, 55.0f, 1000.0f, -3.0f, 1e6f}));
            for (int z = 1; z <= 3; ++z) {
                for (const char* k : zoneReal) r.zr(z, k, pick({0.0f, 0.0f, 70.0f, 1.0f, 1000.0f, -500.0f, 1e5f}));
                r.zi(z, "TERMINAL-TYPE", static_cast<std::int32_t>(pick({1, 2, 3, 4})));
                r.rs.aa.setI(r.zone(z) + ar::zone::kType, static_cast<std::int32_t>(pick({1, 1, 2, 3})));
                r.rs.aa.setR(r.zone(z) + ar::zone::kVolume, pick({0.0f, 1000.0f}));
                r.rs.aa.setR(r.zone(z) + ar::zone::kArea, pick({0.0f, 100.0f}));
                r.design(z, zonew::kQpPeakC, pick({0.0f, 5000.0f}));
                r.design(z, zonew::kQlPeakC, pick({0.0f, 2000.0f}));
            }
            r.run();
            for (int w = sysw::kFirst; w <= sysw::kLast; ++w) ASSERT_TRUE(std::isfinite(r.SW(1, w))) << type << " word " << w;
            for (const char* k : sysReal) ASSERT_TRUE(std::isfinite(r.S(1, k))) << type << " " << k;
            for (int z = 1; z <= 3; ++z) {
                for (int w = zisw::kFirst; w <= zisw::kLast; ++w) ASSERT_TRUE(std::isfinite(r.E(1, z, w))) << type << " word " << w;
                for (const char* k : zoneReal) ASSERT_TRUE(std::isfinite(r.Z(z, k))) << type << " " << k;
            }
        }
    }
}

TEST(DesignZoneUnits, HeatingRunsFirstForHeatSourcesAndHeatPumps) {
    struct Case {
        int type, source;
        bool heatFirst;
    };
    const Case cases[] = {{22, 1, true}, {22, 0, false}, {15, 0, true}};
    for (const Case& c : cases) {
        Rig r(1, {{1}});
        r.si(1, "TYPE", c.type);
        r.si(1, "HEAT-SOURCE", c.source);
        r.zr(1, "ASSIGNED-FLOW", 500.0f);
        r.dumps();
        r.run();
        int heat = -1, cool = -1, n = 0;
        for (const auto& l : r.listing()) {
            if (heat < 0 && l.find("ZONE UNIT HEATING CALCULATION") != std::string::npos) heat = n;
            if (cool < 0 && l.find("ZONE UNIT COOLING CALULATION") != std::string::npos) cool = n;
            ++n;
        }
        ASSERT_GE(heat, 0);
        ASSERT_GE(cool, 0);
        EXPECT_EQ(heat < cool, c.heatFirst) << c.type << " " << c.source;
    }
}

// The severity of each finding of the design's message table: the tag line
// MSGSIM writes before the text (" ***ERROR***", " **WARNING**",
// " **CAUTION**"), or the tag on the text's own line (message 8), whether the
// design error flag is set, and the run status afterwards.
TEST(DesignMessages, SeverityAndFlagOfEachFinding) {
    struct Case {
        const char* name;
        int zones;
        void (*setUp)(Rig&);
        const char* text;
        const char* severity;
        int status, flag;
    };
    const Case cases[] = {
        {"control zone", 1, [](Rig& r) { r.si(1, "TYPE", 2); r.rs.aa.setI(r.zone(1) + ar::zone::kType, 2); },
         " is the CONTROL-ZONE in SYSTEM", "ERROR", 1, 1},
        {"no duct zone", 1, [](Rig& r) { r.sr(1, "DUCT-DT", 2.0f); },
         "Duct losses are specified without a DUCT-LOSS-ZONE;", "ERROR", 1, 1},
        {"conditioned duct zone", 1,
         [](Rig& r) { r.sr(1, "DUCT-DT", 2.0f); r.rs.aa.setI(r.system(1) + sysWord("DUCT-ZONE"), static_cast<std::int32_t>(r.zone(1))); },
         "DUCT-LOSS-ZONE must be either a plenum ", "ERROR", 1, 1},
        {"chilled-water supply 5.9 F below", 1,
         [](Rig& r) { r.zr(1, "ASSIGNED-FLOW", 1000.0f); r.si(1, "CHW-LOOP", 1); r.setSW(1, sysw::kChwSupplyT, 49.1f); },
         ", cooling coil leaving temperature must", "ERROR", 1, 1},
        {"hot-water supply 9.9 F above", 1,
         [](Rig& r) {
             r.zr(1, "ASSIGNED-FLOW", 1000.0f); r.si(1, "HEAT-SOURCE", -1); r.sr(1, "HEAT-SET-T", 100.0f);
             r.si(1, "HW-LOOP", 1); r.setSW(1, sysw::kHwSupplyT, 109.9f);
         },
         ", heating coil leaving", "ERROR", 1, 1},
        {"impossible duct change", 2,
         [](Rig& r) {
             r.rs.aa.setI(r.zone(2) + ar::zone::kType, 3); r.zr(2, "DESIGN-COOL-T", 54.0f);
             r.zr(1, "ASSIGNED-FLOW", 10000.0f); r.sr(1, "DUCT-DT", 4.0f);
         },
         "losses based on the DUCT-DT, MIN-SUPPLY-T, and", "ERROR", 1, 1},
        {"condenser", 1, [](Rig& r) { r.si(1, "TYPE", 19); r.si(1, "CONDENSER-TYPE", 2); }, "has a water-cooled condenser,", "ERROR", 1, 1},
        {"supply below the exhaust", 1, [](Rig& r) { r.zr(1, "EXHAUST-FLOW", 2000.0f); r.sr(1, "SUPPLY-FLOW", 1000.0f); },
         " has a specified SUPPLY-CFM smaller", "ERROR", 1, 0},
        {"sum exhaust", 1, [](Rig& r) { r.si(1, "TYPE", 1); r.zr(1, "EXHAUST-FLOW", 500.0f); },
         "has unused EXHAUST-CFM specified.", "ERROR", 1, 0},
        {"heat-pump exhaust", 1, [](Rig& r) { r.si(1, "TYPE", 15); r.zr(1, "EXHAUST-FLOW", 500.0f); },
         "has unused EXHAUST-CFM specified.", "WARNING", 0, 0},
        {"no supply fan", 1, [](Rig& r) { r.rs.aa.setI(r.zone(1) + ar::zone::kType, 3); }, "NO SUPPLY FAN CFM FOR SYSTEM",
         "ERROR", 1, 1},
        {"zero outside air", 1, [](Rig&) {}, " has zero outside air for design calculations", "WARNING", 0, 0},
        {"small cooling difference", 1, [](Rig& r) { r.zr(1, "DESIGN-COOL-T", 58.0f); }, " has a design cooling", "WARNING", 0, 0},
        {"max oa", 1, [](Rig& r) { r.zr(1, "OUTSIDE-AIR-FLOW", 10.0f); r.sr(1, "MAX-OA-FRACTION", 0.5f); },
         "MAX-OA-FRACTION has been reset to ", "WARNING", 0, 0},
        {"dds type", 1, [](Rig& r) { r.si(1, "DDS-TYPE", 2); }, "All system types except dual-duct and multizone", "CAUTION", 0, 0},
        {"dual fan without heating flow", 1,
         [](Rig& r) {
             r.si(1, "TYPE", 4); r.si(1, "DDS-TYPE", 2); r.sr(1, "MIN-FLOW-RATIO", 0.5f);
             r.zr(1, "DESIGN-COOL-LOAD", 20000.0f); r.zr(1, "DESIGN-HEAT-T", 55.0f);
         },
         "has zero heating cfm.", "ERROR", 1, 1},
        {"water-side economizer", 1,
         [](Rig& r) { r.zr(1, "ASSIGNED-FLOW", 1000.0f); r.rs.aa.setI(r.system(1) + ar::sys::kWaterEconomizer, 1); },
         "Fan power for system: ", "CAUTION", 0, 0},
        {"constant-volume boxes", 1, [](Rig& r) { r.si(1, "TYPE", 4); r.sr(1, "MIN-FLOW-RATIO", 1.0f); },
         "The MIN-FLOW-SOURCE for all constant-volume mixing", "CAUTION", 0, 0},
        {"hot duct change", 2,
         [](Rig& r) {
             r.si(1, "TYPE", 4); r.si(1, "DDS-TYPE", 1); r.rs.aa.setI(r.zone(2) + ar::zone::kType, 3);
             r.zr(2, "DESIGN-HEAT-T", 90.0f); r.sr(1, "MAX-SUPPLY-T", 100.0f); r.zr(1, "ASSIGNED-FLOW", 10000.0f);
             r.zr(1, "DESIGN-HEAT-LOAD", -50000.0f); r.sr(1, "HOT-DUCT-DT", 4.0f);
         },
         "losses based on the HOT-DUCT-DT, MIN-SUPPLY-T, and", "ERROR", 1, 1},
        {"insufficient zone heat", 1,
         [](Rig& r) { r.si(1, "TYPE", 13); r.si(1, "HEAT-SOURCE", 1); r.zr(1, "DESIGN-HEAT-LOAD", -50000.0f); r.zr(1, "ASSIGNED-FLOW", 100.0f); },
         " has insufficient", "WARNING", 0, 0},
        {"insufficient constant-volume box", 1,
         [](Rig& r) {
             r.si(1, "TYPE", 4); r.si(1, "HEAT-SOURCE", 0); r.zi(1, "TERMINAL-TYPE", 3);
             r.zr(1, "DESIGN-HEAT-LOAD", -50000.0f); r.zr(1, "ASSIGNED-FLOW", 100.0f);
         },
         " has insufficient", "ERROR", 1, 0},
        {"constant-volume set point", 1, [](Rig& r) { r.si(1, "TYPE", 4); r.sr(1, "MIN-FLOW-RATIO", 1.0f); },
         "In dual-duct or multizone systems with constant-", "CAUTION", 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::vector<int>> zones(1);
        for (int z = 1; z <= c.zones; ++z) zones[0].push_back(z);
        Rig r(c.zones, zones);
        c.setUp(r);
        r.run();
        EXPECT_EQ(r.count(c.text), 1) << c.name;
        EXPECT_EQ(severityOf(r, c.text), c.severity) << c.name;
        EXPECT_EQ(r.rs.status(), c.status) << c.name;
        EXPECT_EQ(r.rs.sys.desdat.i(air::desdat::kErrorFlag), c.flag) << c.name;
        // A run stopped by its findings says so once, in one box.
        EXPECT_EQ(r.count("1****** FATAL DESIGN ERRORS IN SYSTEMS ******"), c.status) << c.name;
    }
}
