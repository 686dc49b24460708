// Evaporative coolers and the table interpolation on a hand-built system
// (tests/frame_fixture.h). Values worked by hand in the comments; the moist-
// air check of a direct stage is an energy balance, and one humidity ratio
// is checked against the steam-table saturation pressure at 75 F.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/calendar.h"
#include "engine/psychro.h"
#include "engine/sys/comp.h"
#include "engine/sys/components.h"
#include "engine/sys/routines.h"
#include "frame_fixture.h"

namespace {

using namespace frametest;
namespace cw = engine::comp::sysw;
namespace csd = engine::comp::sd;
namespace cds = engine::comp::dsd;

constexpr float kP = 29.921f;

class Evap : public Frame {
protected:
    void SetUp() override {
        Frame::SetUp();
        system(2, 1);
        setS(cw::kSupplyFlow, 1000.0f);
        auto& sd = rs.sys.systd;
        sd.setR(csd::kTRet, 75.0f);
        sd.setR(csd::kCfms, 1000.0f);
        sd.setR(csd::kOaFrac, 1.0f);
        rs.sim.weath.setR(wth::kPressure, kP);
        setS(cw::kReturnHumidity, 0.010f);
        wo = WFDBWB(95.0f, 65.0f, kP);
        weather(95.0f, wo);
        wb0 = WBFS(95.0f, wo, kP);
        td = 95.0f - 0.8f * (95.0f - wb0);
    }
    void weather(float t, float w) {
        auto& we = rs.sim.weath;
        we.setR(wth::kDryBulb, t);
        we.setR(wth::kHumidity, w);
        we.setR(wth::kEnthalpy, enthalpy(t, w));
        we.setR(wth::kWetBulb, WBFS(t, w, kP));
    }
    void directPrecooler() {
        setSI(cw::kPrecoolKind, 3);
        setS(cw::kDirectEff, 0.8f);
        setS(cw::kPrecoolDesignFlow, 1000.0f);
        setS(cw::kPrecoolMaxT, 100.0f);
        setS(cw::kPrecoolPower, 0.0003f);
    }
    float wo = 0.0f;
    float wb0 = 0.0f;  // the outdoor wet-bulb (about 65)
    float td = 0.0f;   // leaving a direct stage of 0.8 (about 71)
};

TEST(CompTables, OneDimensionExtrapolatesWithTheEndInterval) {
    const float x[3] = {0.25f, 0.5f, 1.0f};
    const float y[3] = {53.04f, 26.52f, 13.26f};
    // 13.26 + (2 - 1) x (13.26 - 26.52) / 0.5 = -13.26.
    EXPECT_NEAR(TABLE1(3, x, y, 2.0f), -13.26f, 1e-4);
    EXPECT_NEAR(TABLE1(3, x, y, 0.75f), 19.89f, 1e-4);
    // Below the first point: 53.04 + (0 - 0.25) x (26.52 - 53.04) / 0.25.
    EXPECT_NEAR(TABLE1(3, x, y, 0.0f), 79.56f, 1e-3);
    EXPECT_EQ(INDX(3, x, 0.1f), 1);
    EXPECT_EQ(INDX(3, x, 0.5f), 2);
    EXPECT_EQ(INDX(3, x, 1.0f), 2);
    EXPECT_EQ(INDX(3, x, 7.0f), 2);
    EXPECT_NEAR(FINTRP(3.0f, 1.0f, 2.0f, 10.0f, 20.0f), 30.0f, 1e-5);
}

TEST(CompTables, AxisEndingInMissingUsesItsValidEntries) {
    const float x[3] = {0.00547f, 0.00992f, -999.0f};
    const float y[3] = {1.0f, 2.0f, -999.0f};
    for (float v : {0.0f, 0.007f, 0.02f}) {
        EXPECT_EQ(INDX(3, x, v), 1);
        EXPECT_NEAR(TABLE1(3, x, y, v), 1.0f + (v - 0.00547f) / (0.00992f - 0.00547f), 1e-4) << v;
    }
}

TEST(CompEvap, HeatExchangerEffectiveness) {
    EXPECT_NEAR(HXEFFF(1000.0f, 1000.0f), 13.26f / 14.26f, 1e-6);   // 0.92987
    EXPECT_NEAR(HXEFFF(1000.0f, 250.0f), 53.04f / 54.04f, 1e-6);    // 0.98150
    EXPECT_NEAR(HXEFFF(1000.0f, 500.0f), 26.52f / 27.52f, 1e-6);
    // Beyond the design flow the values follow 13.26 / x: at x = 2, 6.63.
    EXPECT_NEAR(HXEFFF(1000.0f, 2000.0f), 6.63f / 7.63f, 1e-6);
    EXPECT_NEAR(HXEFFF(1000.0f, 1537.7f), (13.26f / 1.5377f) / (13.26f / 1.5377f + 1.0f), 1e-5);
    EXPECT_LT(HXEFFF(1000.0f, 10000.0f), 1.0f);
    EXPECT_NEAR(HXEFFF(0.0f, 100.0f), 13.26f / 14.26f, 1e-6);
}

TEST_F(Evap, DirectStageEffectivenessAndLeavingState) {
    float eff = 0, t = 0, wb = 0;
    EVAPDR(rs, 1000.0f, 0.9f, 1000.0f, 95.0f, 65.0f, eff, t, wb);
    EXPECT_NEAR(t, 68.0f, 1e-4);
    EXPECT_EQ(wb, 65.0f);
    // A curve value 1.2 at the hour's flow caps at 0.99: 95 - 0.99 x 30.
    setSI(270, linearCurve(kFree, 1.2f, 0.0f));
    EVAPDR(rs, 1000.0f, 0.9f, 1000.0f, 95.0f, 65.0f, eff, t, wb);
    EXPECT_NEAR(eff, 0.99f, 1e-6);
    EXPECT_NEAR(t, 65.3f, 1e-4);
    // The leaving air gains only the enthalpy of the evaporated water,
    // entering at the wet-bulb: (W out - W in) x (wet-bulb - 32).
    const float win = WFDBWB(95.0f, 65.0f, kP);
    const float wout = WFDBWB(68.0f, 65.0f, kP);
    EXPECT_GT(wout, win);
    EXPECT_NEAR(enthalpy(68.0f, wout) - enthalpy(95.0f, win), (wout - win) * (65.0f - 32.0f), 0.05);
}

TEST_F(Evap, HumidityRatioAgainstTheSteamTables) {
    // Saturation pressure at 75 F from the steam tables, 0.4298 psia; at
    // 14.696 psia Ws = 0.62198 x 0.4298 / (14.696 - 0.4298) = 0.018739 and at
    // 95 F dry-bulb, 75 F wet-bulb
    // W = ((1093 - 0.556 x 75) Ws - 0.24 x 20) / (1093 + 0.444 x 95 - 75) = 0.014054.
    const double ws = 0.62198 * 0.4298 / (14.696 - 0.4298);
    const double w = ((1093.0 - 0.556 * 75.0) * ws - 0.24 * 20.0) / (1093.0 + 0.444 * 95.0 - 75.0);
    EXPECT_NEAR(w, 0.014054, 2e-6);
    EXPECT_NEAR(WFDBWB(95.0f, 75.0f, kP), w, 1.5e-4);
}

TEST_F(Evap, PrecoolerRunFractionAndPower) {
    // Direct stage 0.8 at 95 F and its wet-bulb wb0: Td = 95 - 0.8 (95 - wb0)
    // (about 71); all outside air: Tm = 95, Tc = Td; target 80:
    // r = (95 - 80) / (95 - Td) (about 0.62).
    directPrecooler();
    float t = 0, w = 0, f = 0;
    const float wd = WFDBWB(td, wb0, kP);
    const float r = 15.0f / (95.0f - td);
    EVAPPF(rs, 2, 80.0f, 95.0f, wo, t, w, f);
    EXPECT_NEAR(rs.sys.dsystd.r(cds::kRunFraction), r, 1e-5);
    EXPECT_NEAR(t, 80.0f, 1e-3);
    EXPECT_NEAR(w, (1.0f - r) * wo + r * wd, 1e-7);
    EXPECT_FLOAT_EQ(f, 1.0f);
    // Pump power 0.0003 x 1000 x FANFR 1 x r.
    EXPECT_NEAR(rs.sys.dsystd.r(cds::kPumpPower), 0.3f * r, 1e-6);
    EXPECT_NEAR(S(cw::kHourElectric), 0.3f * r, 1e-6);
    EXPECT_NEAR(rs.sys.systd.r(csd::kElecSum), 0.3f * r, 1e-6);
    // Reports: density, sensible, latent = total - sensible; Tc and Tm.
    const float rho = kP / (0.754f * (95.0f + 459.7f) * (1.0f + 1.605f * wo));
    EXPECT_NEAR(rs.sys.systd.r(csd::kDensity), rho, 1e-6);
    const float sens = (0.24f + 0.44f * wo) * 60.0f * rho * 1000.0f * (95.0f - t);
    EXPECT_NEAR(rs.sys.dsystd.r(cds::kCoolSensible), sens, 1.0);
    const float total = 1000.0f * 60.0f * rho * (enthalpy(95.0f, wo) - enthalpy(t, w));
    EXPECT_NEAR(rs.sys.dsystd.r(cds::kCoolTotal), total, 1.0);
    EXPECT_NEAR(rs.sys.dsystd.r(cds::kCoolLatent), total - sens, 1.0);
    EXPECT_NEAR(rs.sys.dsystd.r(cds::kReportTc), td, 1e-3);
    EXPECT_NEAR(rs.sys.dsystd.r(cds::kRegenLeaving), 95.0f, 1e-4);
    // The meter of word 373 takes the power.
    setSI(cw::kElectricMeter, 30000);
    EVAPPF(rs, 2, 80.0f, 95.0f, wo, t, w, f);
    EXPECT_NEAR(aa.r(30000 + 128), 0.3f * r, 1e-6);
}

TEST_F(Evap, PrecoolerDeadBandCompressorAndFullRun) {
    directPrecooler();
    float t = 0, w = 0, f = 0;
    // Target 0.05 below the uncooled mixed air: no run.
    EVAPPF(rs, 1, 94.95f, 95.0f, wo, t, w, f);
    EXPECT_EQ(rs.sys.dsystd.r(cds::kRunFraction), 0.0f);
    EXPECT_EQ(t, 95.0f);
    // Full cooling (Td, about 71) above the target 60 with a compressor: off.
    EVAPPF(rs, 1, 60.0f, 95.0f, wo, t, w, f);
    EXPECT_EQ(rs.sys.dsystd.r(cds::kRunFraction), 0.0f);
    EXPECT_EQ(t, 95.0f);
    // Serving alone (word 265): full run.
    setSI(cw::kPrecoolAlone, 1);
    EVAPPF(rs, 1, 60.0f, 95.0f, wo, t, w, f);
    EXPECT_EQ(rs.sys.dsystd.r(cds::kRunFraction), 1.0f);
    EXPECT_NEAR(t, td, 1e-4);
    // Above its highest outdoor temperature: no run.
    setS(cw::kPrecoolMaxT, 90.0f);
    EVAPPF(rs, 0, 60.0f, 95.0f, wo, t, w, f);
    EXPECT_EQ(t, 95.0f);
    // MODE 0 runs fully.
    setS(cw::kPrecoolMaxT, 100.0f);
    setSI(cw::kPrecoolAlone, 0);
    EVAPPF(rs, 0, 60.0f, 95.0f, wo, t, w, f);
    EXPECT_NEAR(t, td, 1e-4);
}

TEST_F(Evap, PrecoolerSmallerThanTheOutsideAir) {
    // Pre-cooler 300 of 1000, outside-air fraction 0.5: its share plus
    // untreated outside air: (0.2 x 95 + 0.3 x Td) / 0.5 (about 80.6).
    directPrecooler();
    setS(cw::kPrecoolDesignFlow, 300.0f);
    rs.sys.systd.setR(csd::kOaFrac, 0.5f);
    float t = 0, w = 0, f = 0;
    EVAPPF(rs, 0, 70.0f, 95.0f, wo, t, w, f);
    EXPECT_NEAR(t, (0.2f * 95.0f + 0.3f * td) / 0.5f, 1e-3);
    EXPECT_FLOAT_EQ(f, 0.5f);
    EXPECT_FLOAT_EQ(S(cw::kPrecoolFlow), 300.0f);
    // A flow fraction of 0.995 counts as 1; within 0.01 of OAFRAC as OAFRAC.
    rs.sys.systd.setR(csd::kOaFrac, 1.0f);
    setS(cw::kPrecoolDesignFlow, 995.0f);
    EVAPPF(rs, 0, 70.0f, 95.0f, wo, t, w, f);
    EXPECT_FLOAT_EQ(f, 1.0f);
    rs.sys.systd.setR(csd::kOaFrac, 0.6f);
    setS(cw::kPrecoolDesignFlow, 605.0f);
    EVAPPF(rs, 0, 70.0f, 95.0f, wo, t, w, f);
    EXPECT_FLOAT_EQ(f, 0.6f);
    // Larger than the outside air: return air joins it. f = 0.8, OAFRAC 0.5:
    // Tin = (0.3 x 75 + 0.5 x 95) / 0.8 = 87.5.
    rs.sys.systd.setR(csd::kOaFrac, 0.5f);
    setS(cw::kPrecoolDesignFlow, 800.0f);
    setS(cw::kPrecoolMaxT, 50.0f);  // not running: the entering state passes
    EVAPPF(rs, 0, 70.0f, 95.0f, wo, t, w, f);
    EXPECT_NEAR(t, 87.5f, 1e-4);
    EXPECT_NEAR(w, (0.3f * 0.010f + 0.5f * wo) / 0.8f, 1e-7);
    EXPECT_FLOAT_EQ(f, 0.8f);
}

TEST_F(Evap, IndirectPlusDirect) {
    // Kind 2: indirect 0.6 against the outdoor wet-bulb, then direct 0.8.
    directPrecooler();
    setSI(cw::kPrecoolKind, 2);
    setS(cw::kIndirectEff, 0.6f);
    const float wb = WBFS(95.0f, wo, kP);
    const float ti = 95.0f - 0.6f * (95.0f - wb);
    const float wbi = WBFS(ti, wo, kP);
    const float td = ti - 0.8f * (ti - wbi);
    float t = 0, w = 0, f = 0;
    EVAPPF(rs, 0, 50.0f, 95.0f, wo, t, w, f);
    EXPECT_NEAR(t, td, 1e-3);
    EXPECT_NEAR(w, WFDBWB(td, wbi, kP), 1e-6);
    // Indirect only keeps the humidity; its cooling is all sensible.
    setSI(cw::kPrecoolKind, 1);
    setSI(cw::kPrecoolAlone, 1);
    EVAPPF(rs, 2, 50.0f, 95.0f, wo, t, w, f);
    EXPECT_NEAR(t, ti, 1e-3);
    EXPECT_FLOAT_EQ(w, wo);
    EXPECT_FLOAT_EQ(rs.sys.dsystd.r(cds::kCoolLatent), 0.0f);
}

TEST_F(Evap, IndirectDirectStageOfTheDesiccantUnit) {
    // Secondary air: 200 outdoor (the exhaust flow) + 800 return of 1000:
    // Ts = (800 x 75 + 200 x 95) / 1000 = 79.
    rs.sys.systd.setR(csd::kCfmx, 200.0f);
    setS(cw::kDirectEff, 0.9f);
    const float ws = (800.0f * 0.010f + 200.0f * wo) / 1000.0f;
    const float te = 79.0f - 0.9f * (79.0f - WBFS(79.0f, ws, kP));
    float t = 0, wb = 0, w = 0;
    EVINDR(rs, 1000.0f, 5.0f, t, wb, w);
    // Process air 95 + 5 through the exchanger of effectiveness 13.26 / 14.26.
    const float want = std::max(100.0f - (100.0f - te) * (13.26f / 14.26f), DEWPT(wo, kP));
    EXPECT_NEAR(t, want, 1e-3);
    EXPECT_FLOAT_EQ(w, wo);
    EXPECT_LE(wb, t);
}

TEST_F(Evap, EconomizerHandsTheOutsideAirToThePrecooler) {
    // Type 2, dry-bulb economizer with a high limit of 100: outdoor 95 above
    // the return takes all outside air for the pre-cooler, which meets the
    // target 80 (run fraction about 0.62): the mixed air is 80.
    directPrecooler();
    setSI(cw::kEconoControl, 1);
    setS(cw::kHighLimit, 100.0f);
    ECONO(rs, 2, 80.0f, 0.2f);
    EXPECT_FLOAT_EQ(rs.sys.dsystd.r(cds::kOaFraction), 1.0f);
    EXPECT_NEAR(rs.sys.dsystd.r(cds::kOutdoorT), 80.0f, 0.01);
    EXPECT_NEAR(rs.sys.systd.r(csd::kTMix), 80.0f, 0.01);
}

}  // namespace
