// The air-handler components on a hand-built system (tests/frame_fixture.h):
// the economizer, the outside-air state and fan power. Values worked by hand
// from the formulas in the comments; the fan polynomials by a Python
// evaluation of the four cubics.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/psychro.h"
#include "engine/sys/comp.h"
#include "engine/sys/components.h"
#include "frame_fixture.h"

namespace {

using namespace frametest;
namespace cw = engine::comp::sysw;
namespace csd = engine::comp::sd;
namespace cds = engine::comp::dsd;

class Comp : public Frame {
protected:
    void SetUp() override {
        Frame::SetUp();
        system(19, 1);
        setS(cw::kSupplyFlow, 1000.0f);
        auto& sd = rs.sys.systd;
        sd.setR(csd::kTRet, 75.0f);
        sd.setR(csd::kCfms, 1000.0f);
        sd.setR(csd::kCfmr, 800.0f);
        sd.setR(csd::kCfmx, 200.0f);
        weather(60.0f, 0.008f);
    }
    void weather(float t, float w) {
        auto& we = rs.sim.weath;
        we.setR(wth::kDryBulb, t);
        we.setR(wth::kHumidity, w);
        we.setR(wth::kEnthalpy, enthalpy(t, w));
        we.setR(wth::kWetBulb, WBFS(t, w, 29.92f));
        rs.sys.dsystd.setR(cds::kOutdoorT, t);
        rs.sys.dsystd.setR(cds::kOutdoorW, w);
    }
    float oafrac() const { return rs.sys.systd.r(csd::kOaFrac); }
    float tmix() const { return rs.sys.systd.r(csd::kTMix); }
};

// ---- ECONO ------------------------------------------------------------------

struct EconoCase {
    const char* what;
    int control;      // word 78
    float highLimit;  // word 58
    float outdoor;
    float f, tmix;
};

TEST_F(Comp, EconoSwitchingTable) {
    // Return 75, target 55, minimum 0.2. Modulating f = (75 - 55) / (75 - To).
    const EconoCase cases[] = {
        {"modulates below the target", 1, 0.0f, 45.0f, 20.0f / 30.0f, 55.0f},  // 1/3 x 75 + 2/3 x 45
        {"between target and return: all outside air", 1, 0.0f, 60.0f, 1.0f, 60.0f},
        {"warmer than the return: minimum", 1, 0.0f, 80.0f, 0.2f, 76.0f},     // 0.8 x 75 + 0.2 x 80
        {"high limit 65 at 70", 1, 65.0f, 70.0f, 0.2f, 74.0f},               // 60 + 14
        {"no economizer", 0, 0.0f, 60.0f, 0.2f, 72.0f},                       // 60 + 12
        {"high limit above the return", 1, 85.0f, 80.0f, 1.0f, 80.0f},
    };
    for (const auto& c : cases) {
        setSI(cw::kEconoControl, c.control);
        setS(cw::kHighLimit, c.highLimit);
        weather(c.outdoor, 0.008f);
        ECONO(rs, 2, 55.0f, 0.2f);
        EXPECT_NEAR(oafrac(), c.f, 1e-5) << c.what;
        EXPECT_NEAR(rs.sys.dsystd.r(cds::kOaFraction), c.f, 1e-5) << c.what;
        EXPECT_NEAR(tmix(), c.tmix, 1e-4) << c.what;
        EXPECT_FLOAT_EQ(rs.sys.dsystd.r(cds::kOutdoorT), c.outdoor) << c.what;
    }
}

TEST_F(Comp, EconoEnthalpyControlHoldsTheMinimumWhereDryBulbOpens) {
    // Outdoor 65 F, W 0.013: h = 15.6 + (28.86 + 1061) x 0.013 = 29.77;
    // return 75 F, W 0.010: h = 18 + 1094.3 x 0.010 = 28.94.
    setS(cw::kHighLimit, 80.0f);
    setS(cw::kReturnHumidity, 0.010f);
    weather(65.0f, 0.013f);
    setSI(cw::kEconoControl, 2);
    ECONO(rs, 2, 55.0f, 0.2f);
    EXPECT_NEAR(oafrac(), 0.2f, 1e-6);
    EXPECT_NEAR(tmix(), 73.0f, 1e-4);
    setSI(cw::kEconoControl, 1);
    ECONO(rs, 2, 55.0f, 0.2f);
    EXPECT_NEAR(oafrac(), 1.0f, 1e-6);
    EXPECT_NEAR(tmix(), 65.0f, 1e-4);
    // Enthalpy control with cooling off acts as dry-bulb control.
    setSI(cw::kEconoControl, 2);
    rs.sys.systd.setR(csd::kCoolOn, 0.0f);
    ECONO(rs, 2, 55.0f, 0.2f);
    EXPECT_NEAR(oafrac(), 1.0f, 1e-6);
}

TEST_F(Comp, EconoLimitsAndMaximumFraction) {
    setSI(cw::kEconoControl, 1);
    setS(cw::kHighLimit, 80.0f);
    // Low limit 50: outdoor 45 is locked out.
    setS(cw::kLowLimit, 50.0f);
    weather(45.0f, 0.005f);
    ECONO(rs, 2, 55.0f, 0.2f);
    EXPECT_NEAR(oafrac(), 0.2f, 1e-6);
    setS(cw::kLowLimit, 0.0f);
    // Enthalpy limit 20 below the outdoor enthalpy of 60 F, W 0.008 (23.09).
    setS(cw::kEnthalpyLimit, 20.0f);
    weather(60.0f, 0.008f);
    ECONO(rs, 2, 55.0f, 0.2f);
    EXPECT_NEAR(oafrac(), 0.2f, 1e-6);
    setS(cw::kEnthalpyLimit, 30.0f);
    ECONO(rs, 2, 55.0f, 0.2f);
    EXPECT_NEAR(oafrac(), 1.0f, 1e-6);
    setS(cw::kEnthalpyLimit, 0.0f);
    // Maximum fraction 0.5 of the design flow: at half flow all outside air,
    // at full flow half.
    setS(cw::kMaxOaFraction, 0.5f);
    rs.sys.systd.setR(csd::kCfms, 500.0f);
    ECONO(rs, 2, 55.0f, 0.2f);
    EXPECT_NEAR(oafrac(), 1.0f, 1e-6);
    rs.sys.systd.setR(csd::kCfms, 1000.0f);
    ECONO(rs, 2, 55.0f, 0.2f);
    EXPECT_NEAR(oafrac(), 0.5f, 1e-6);
    EXPECT_NEAR(tmix(), 67.5f, 1e-4);
}

TEST_F(Comp, EconoZeroMinimumNeverOpens) {
    setSI(cw::kEconoControl, 1);
    weather(60.0f, 0.008f);
    ECONO(rs, 2, 55.0f, 0.0f);
    EXPECT_EQ(oafrac(), 0.0f);
    EXPECT_EQ(tmix(), 75.0f);
}

TEST_F(Comp, EconoPackagedLockout) {
    // Type 19 with the lockout: full economizing at 60 F would leave the
    // mixed air at 60, above the target 55, while cooling is on.
    setSI(cw::kEconoControl, 1);
    setSI(cw::kLockout, 1);
    weather(60.0f, 0.008f);
    ECONO(rs, 2, 55.0f, 0.2f);
    EXPECT_NEAR(oafrac(), 0.2f, 1e-6);
    EXPECT_NEAR(tmix(), 72.0f, 1e-4);
    // Without cooling there is no lockout.
    rs.sys.systd.setR(csd::kCoolOn, 0.0f);
    ECONO(rs, 2, 55.0f, 0.2f);
    EXPECT_NEAR(oafrac(), 1.0f, 1e-6);
    rs.sys.systd.setR(csd::kCoolOn, 1.0f);
    // Another type keeps its economizer.
    system(2, 1);
    setS(cw::kSupplyFlow, 1000.0f);
    setSI(cw::kEconoControl, 1);
    setSI(cw::kLockout, 1);
    weather(60.0f, 0.008f);
    ECONO(rs, 2, 55.0f, 0.2f);
    EXPECT_NEAR(oafrac(), 1.0f, 1e-6);
}

TEST_F(Comp, EconoEvaporativeTypeTakesAllOutsideAirWhenWarm) {
    system(26, 1);
    setSI(cw::kEconoControl, 1);
    weather(90.0f, 0.010f);
    ECONO(rs, 2, 55.0f, 0.2f);
    EXPECT_NEAR(oafrac(), 1.0f, 1e-6);
    EXPECT_NEAR(tmix(), 90.0f, 1e-4);
}

TEST_F(Comp, EconoHeatExchangerStopsAtTheTarget) {
    // Outdoor 20, return 75, minimum 0.2, target 55 (no economizing at 20:
    // f = 20/55 = 0.3636). Exchanger effectiveness 0.7, exhaust 200 of 1000.
    setSI(cw::kEconoControl, 0);
    setSI(cw::kHxPresent, 1);
    setS(cw::kHxEffectiveness, 0.7f);
    setS(cw::kHxPower, 0.5f);
    weather(20.0f, 0.002f);
    ECONO(rs, 2, 55.0f, 0.2f);
    // U = (1 - 0 - 200 / (1000 x 0.2)) x 0.7 x 55 + 20 = 20: no gain with the
    // exhaust equal to the outside air.
    EXPECT_NEAR(rs.sys.dsystd.r(cds::kOutdoorT), 20.0f, 1e-4);
    rs.sys.systd.setR(csd::kCfmx, 100.0f);
    ECONO(rs, 2, 55.0f, 0.2f);
    // U = 0.5 x 0.7 x 55 + 20 = 39.25 < Z = (55 - 60) / 0.2 = -25? Z is below
    // the outdoor air: To = max(20, min(39.25, -25)) = 20.
    EXPECT_NEAR(rs.sys.dsystd.r(cds::kOutdoorT), 20.0f, 1e-4);
    // Target 68: Z = (68 - 60) / 0.2 = 40, U = 39.25: To = 39.25.
    ECONO(rs, 2, 68.0f, 0.2f);
    EXPECT_NEAR(rs.sys.dsystd.r(cds::kOutdoorT), 39.25f, 1e-4);
    EXPECT_NEAR(tmix(), 0.8f * 75.0f + 0.2f * 39.25f, 1e-4);
    EXPECT_NEAR(rs.sys.systd.r(csd::kReturnMinusOutdoor), 55.0f, 1e-5);
    EXPECT_EQ(rs.sys.systd.r(csd::kHxMode), 1.0f);
    // Target 64: Z = (64 - 60) / 0.2 = 20, the outdoor air itself.
    ECONO(rs, 2, 64.0f, 0.2f);
    EXPECT_NEAR(rs.sys.dsystd.r(cds::kOutdoorT), 20.0f, 1e-4);
    // Target 66: Z = 30, below U: the exchanger stops at 30, the mixed air
    // exactly at the target.
    ECONO(rs, 2, 66.0f, 0.2f);
    EXPECT_NEAR(rs.sys.dsystd.r(cds::kOutdoorT), 30.0f, 1e-4);
    EXPECT_NEAR(tmix(), 66.0f, 1e-4);
    // The exchanger's power is metered in every mode but 1: five calls.
    EXPECT_NEAR(S(cw::kHourElectric), 5 * 0.5f, 1e-5);
    ECONO(rs, 1, 66.0f, 0.2f);
    EXPECT_NEAR(S(cw::kHourElectric), 5 * 0.5f, 1e-5);
}

TEST_F(Comp, EconoHeatExchangerScheduleValues) {
    // Schedule value 2.0: recovers only when the return is more than 2 F
    // warmer than outdoors. Return 75; outdoor 74 (difference 1), 72 (3).
    setSI(cw::kEconoControl, 0);
    setSI(cw::kHxPresent, 1);
    setS(cw::kHxEffectiveness, 0.5f);
    setSI(cw::kHxSchedule, 77);
    rs.sys.systd.setR(csd::kCfmx, 0.0f);
    schedules[77] = 2.0f;
    weather(74.0f, 0.008f);
    ECONO(rs, 2, 80.0f, 0.2f);
    EXPECT_EQ(rs.sys.systd.r(csd::kHxMode), 0.0f);
    EXPECT_NEAR(rs.sys.dsystd.r(cds::kOutdoorT), 74.0f, 1e-5);
    weather(72.0f, 0.008f);
    ECONO(rs, 2, 80.0f, 0.2f);
    EXPECT_EQ(rs.sys.systd.r(csd::kHxMode), 1.0f);
    // U = 0.5 x 3 + 72 = 73.5; Z = (80 - 60) / 0.2 = 100: To = 73.5.
    EXPECT_NEAR(rs.sys.dsystd.r(cds::kOutdoorT), 73.5f, 1e-4);
    // Mode table of the other values (difference 3).
    const std::pair<float, float> modes[] = {{1.0f, 1.0f}, {0.5f, 1.0f}, {0.0f, 0.0f}, {-0.5f, -1.0f},
                                             {-1.0f, -1.0f}, {-2.0f, 0.0f}, {5.0f, 0.0f}};
    for (const auto& [v, m] : modes) {
        schedules[77] = v;
        ECONO(rs, 2, 80.0f, 0.2f);
        EXPECT_EQ(rs.sys.systd.r(csd::kHxMode), m) << "value " << v;
    }
    // Cooling recovery (-2.0) with outdoors 3 F warmer than the return:
    // outdoor 78, U = 0.5 x (-3) + 78 = 76.5, Z = (60 - 60) / 0.2 = 0:
    // To = max(75, min(78, 0), 76.5) = 76.5.
    schedules[77] = -2.0f;
    weather(78.0f, 0.008f);
    ECONO(rs, 2, 60.0f, 0.2f);
    EXPECT_EQ(rs.sys.systd.r(csd::kHxMode), -1.0f);
    EXPECT_NEAR(rs.sys.dsystd.r(cds::kOutdoorT), 76.5f, 1e-4);
}

TEST_F(Comp, FrmsysOtherSystemAndRestoredPointer) {
    float t = 0, w = 0, wb = 0;
    weather(60.0f, 0.008f);
    FRMSYS(rs, t, w, wb);
    EXPECT_EQ(t, 60.0f);
    EXPECT_EQ(w, 0.008f);
    EXPECT_EQ(wb, rs.sim.weath.r(wth::kWetBulb));
    constexpr std::int32_t other = 20000;
    aa.setR(other + cw::kSupplyT, 55.0f);
    aa.setR(other + cw::kReturnHumidity, 0.009f);
    setSI(cw::kOaFromSystem, other);
    FRMSYS(rs, t, w, wb);
    EXPECT_EQ(t, 55.0f);
    EXPECT_EQ(w, 0.009f);
    EXPECT_NEAR(wb, WBFS(55.0f, 0.009f, 29.92f), 1e-6);
    EXPECT_EQ(rs.sys.ptrsys.i(ptrsys::kCurrentSystem), kSystem);
}

// ---- FANPWR -----------------------------------------------------------------

struct FanCase {
    int code;
    float flow;
    float power, ratio;  // power fraction and power / flow fraction
};

TEST_F(Comp, FanPolynomialsAgainstPython) {
    // P = c0 + c1 x + c2 x^2 + c3 x^3 evaluated in Python (double).
    setS(cw::kSupplyPower, 10.0f);
    setS(cw::kMaxFlowRatio, 1.1f);
    setS(cw::kMinFlowRatio, 0.0f);
    const FanCase cases[] = {
        {1, 500.0f, 0.26674586f, 0.53349172f},
        {2, 600.0f, 0.52899926f, 0.88166543f},
        {3, 300.0f, 0.63166827f, 2.10556089f},
        {4, 700.0f, 0.7f, 1.0f},
        {0, 200.0f, 1.0f, 1.0f},
        {10, 200.0f, 1.0f, 1.0f},
        {7, 200.0f, 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        setSI(cw::kSupplyControl, c.code);
        float rsup = -1, rhot = -1, rret = -1;
        FANPWR(rs, 0, c.flow, 0.0f, 0.0f, rsup, rhot, rret);
        EXPECT_NEAR(rs.sys.systd.r(csd::kSupplyFan), 10.0f * c.power, 2e-5) << "code " << c.code;
        EXPECT_NEAR(rsup, c.ratio, 2e-5) << "code " << c.code;
        EXPECT_EQ(rret, 0.0f);
        EXPECT_EQ(rhot, 0.0f);
    }
}

TEST_F(Comp, FanCurveUpperCutAndZeroFlow) {
    setS(cw::kSupplyPower, 10.0f);
    setS(cw::kMaxFlowRatio, 1.1f);
    // Code 11: the fan curve 0.1 + 0.8 x at x = 0.5 gives 0.5, ratio 1.0.
    setSI(cw::kSupplyControl, 11);
    setSI(cw::kSupplyCurve, linearCurve(kFree, 0.1f, 0.8f));
    float rsup = 0, rhot = 0, rret = 0;
    FANPWR(rs, 0, 500.0f, 0.0f, 0.0f, rsup, rhot, rret);
    EXPECT_NEAR(rs.sys.systd.r(csd::kSupplyFan), 5.0f, 1e-4);
    EXPECT_NEAR(rsup, 1.0f, 1e-4);
    // A flow of 1500 is cut to 1.1: code 4 gives P = 1.1, ratio 1.
    setSI(cw::kSupplyControl, 4);
    FANPWR(rs, 0, 1500.0f, 0.0f, 0.0f, rsup, rhot, rret);
    EXPECT_NEAR(rs.sys.systd.r(csd::kSupplyFan), 11.0f, 1e-4);
    EXPECT_NEAR(rsup, 1.0f, 1e-5);
    // Code 1 at the cut: P(1.1) / 1.1.
    setSI(cw::kSupplyControl, 1);
    FANPWR(rs, 0, 1500.0f, 0.0f, 0.0f, rsup, rhot, rret);
    const double x = 1.1, p = 0.00153028 + 0.00520806 * x + 1.108624 * x * x - 0.1163556 * x * x * x;
    EXPECT_NEAR(rs.sys.systd.r(csd::kSupplyFan), 10.0 * p, 1e-4);
    EXPECT_NEAR(rsup, p / x, 1e-5);
    // Zero flow: no power, ratio 0, even for a constant fan.
    setSI(cw::kSupplyControl, 0);
    FANPWR(rs, 0, 0.0f, 0.0f, 0.0f, rsup, rhot, rret);
    EXPECT_EQ(rs.sys.systd.r(csd::kSupplyFan), 0.0f);
    EXPECT_EQ(rsup, 0.0f);
}

TEST_F(Comp, FanLowRunUpliftAndModes) {
    // Supply code 0 at 10 kW, return fan code 0 at 4 kW (word 75 = 800).
    setSI(cw::kSupplyControl, 0);
    setS(cw::kSupplyPower, 10.0f);
    setS(cw::kReturnFlow, 800.0f);
    setSI(cw::kReturnControl, 0);
    setS(cw::kReturnPower, 4.0f);
    setS(cw::kLowRunUplift, 0.2f);
    setS(cw::kLowRunFraction, 0.8f);
    rs.sys.shp.setR(shpw::kFanFr, 0.6f);
    float rsup = 0, rhot = 0, rret = 0;
    FANPWR(rs, 2, 1000.0f, 0.0f, 800.0f, rsup, rhot, rret);
    // h = (1 - 0.6 / 0.8) x 0.2 = 0.05: supply 6 x 1.05, return 2.4 x 1.05.
    EXPECT_NEAR(rs.sys.systd.r(csd::kSupplyFan), 6.3f, 1e-5);
    EXPECT_NEAR(rs.sys.systd.r(csd::kReturnFan), 2.52f, 1e-5);
    EXPECT_NEAR(rs.sys.systd.r(csd::kLowRunExtra), (0.3f + 0.12f) / kBtuToKw, 1e-2);
    EXPECT_NEAR(rs.sys.systd.r(csd::kFanSum), 8.82f, 1e-5);
    EXPECT_NEAR(S(cw::kHourElectric), 8.82f, 1e-5);
    EXPECT_EQ(rsup, 1.0f);
    EXPECT_EQ(rret, 1.0f);
    // MODE 1: the return fan alone; the supply results stay.
    rs.sys.shp.setR(shpw::kFanFr, 1.0f);
    rsup = 0.77f;
    FANPWR(rs, 1, 1000.0f, 0.0f, 800.0f, rsup, rhot, rret);
    EXPECT_NEAR(rs.sys.systd.r(csd::kSupplyFan), 6.3f, 1e-5);
    EXPECT_EQ(rsup, 0.77f);
    EXPECT_NEAR(rs.sys.systd.r(csd::kReturnFan), 4.0f, 1e-5);
    EXPECT_NEAR(rs.sys.systd.r(csd::kFanSum), 12.82f, 1e-5);
    // MODE 0 meters nothing.
    FANPWR(rs, 0, 1000.0f, 0.0f, 800.0f, rsup, rhot, rret);
    EXPECT_NEAR(rs.sys.systd.r(csd::kFanSum), 12.82f, 1e-5);
    EXPECT_NEAR(S(cw::kHourElectric), 12.82f, 1e-5);
    // A return fan that only mode 1 runs.
    setSI(cw::kReturnArrangement, 3);
    FANPWR(rs, 2, 1000.0f, 0.0f, 800.0f, rsup, rhot, rret);
    EXPECT_EQ(rs.sys.systd.r(csd::kReturnFan), 0.0f);
    EXPECT_EQ(rret, 0.0f);
    // The residential multiplier scales the metered powers.
    setSI(cw::kReturnArrangement, 0);
    rs.sys.rsvvtd.setR(3, 0.5f);
    FANPWR(rs, 2, 1000.0f, 0.0f, 800.0f, rsup, rhot, rret);
    EXPECT_NEAR(rs.sys.systd.r(csd::kSupplyFan), 5.0f, 1e-5);
    EXPECT_NEAR(rs.sys.systd.r(csd::kReturnFan), 2.0f, 1e-5);
}

TEST_F(Comp, FanHotDeck) {
    setSI(cw::kDeck, 2);
    setS(cw::kHotFlow, 400.0f);
    setSI(cw::kHotControl, 4);
    setS(cw::kHotPower, 3.0f);
    setS(cw::kHotMaxRatio, 1.2f);
    float rsup = 0, rhot = 0, rret = 0;
    FANPWR(rs, 2, 0.0f, 200.0f, 0.0f, rsup, rhot, rret);
    EXPECT_NEAR(rs.sys.ddsdat.r(engine::comp::kHotFanPower), 1.5f, 1e-4);
    EXPECT_NEAR(rhot, 1.0f, 1e-4);
    EXPECT_NEAR(rs.sys.systd.r(csd::kFanSum), 1.5f, 1e-4);
}

}  // namespace
