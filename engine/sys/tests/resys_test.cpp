// RESYS on hand-built zones: run fractions from the control zone, venting,
// the coil load with the house moisture balance (against the balance solved
// in closed form), the hour's electric input, and the sunspace error.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/psychro.h"
#include "engine/sys/components.h"
#include "engine/sys/heatpump.h"
#include "engine/sys/resys.h"
#include "frame_fixture.h"

namespace {

using namespace frametest;
namespace hw = engine::hp;
namespace rw = engine::resys::sysw;

constexpr double kFactor = 1.0 / 3412.14;

class Resys : public Frame {
protected:
    void SetUp() override {
        Frame::SetUp();
        rs.sys.miscd.setR(miscd::kBtuToKw, static_cast<float>(kFactor));
        rs.sys.miscd.setR(miscd::kKwToBtu, 3412.14f);
        system(17, 2);
        setSI(sysw::kZoneTemperatureSwitch, 0);  // zones held at their loads' temperature
        setSI(airrec::sys::kHeatSource, 1);
        setSI(airrec::sys::kBaseboardSource, 1);
        setS(rw::kDesignFlow, 1000.0f);
        setS(rw::kRatedFlow, 1000.0f);
        setS(hw::sysw::kCoolCap, 36000.0f);
        setS(hw::sysw::kSensibleCap, 27000.0f);
        setS(hw::sysw::kCoolEir, 0.3f);
        setS(rw::kBypass, 0.1f);
        setS(hw::sysw::kHeatCap, -40000.0f);
        setS(rw::kCrankcaseMaxT, -100.0f);  // no crankcase heat unless a test asks
        setS(hw::sysw::kOutdoorFanMinT, 1000.0f);
        setS(rw::kMaxSupplyT, 120.0f);
        setS(rw::kMinSupplyT, 40.0f);
        rs.sim.weath.setR(wth::kDryBulb, 90.0f);
        rs.sim.weath.setR(wth::kWetBulb, 70.0f);
        rs.sim.weath.setR(wth::kHumidity, 0.012f);
        for (int k = 1; k <= 2; ++k) {
            setE(k, zisw::kT, 80.0f);
            setE(k, 2, 80.0f);
            setZ(k, zonew::kRefT, 80.0f);
            setE(k, zisw::kHeatSet, 68.0f);
            setE(k, zisw::kCoolSet, 78.0f);
            setZ(k, zonew::kHalfRange, 1.0f);
        }
        setE(1, zisw::kCfmZ, 600.0f);
        setE(2, zisw::kCfmZ, 400.0f);
    }
    float SD(int w) const { return rs.sys.systd.r(w); }
    // The air factor the routine forms from the entering air (no fan heat).
    double airFactor(double t, double w) const {
        const double v = (t + 459.7) * 0.754 * (1 + 1.605 * w) / 29.92;
        return (0.24 + 0.44 * w) * 60 / v;
    }
};

TEST_F(Resys, HalfTheCapacityGivesHalfTheRunAndFlows) {
    // Zone 1's cooling capacity is 600/1000 of the unit's sensible 27000.
    setE(1, zisw::kLoad, 8100.0f);
    setE(2, zisw::kLoad, 8000.0f);
    RESYS(rs);
    ASSERT_EQ(rs.sim.wctrl.i(wctrl::kStatus), 0);
    EXPECT_NEAR(E(1, zisw::kQCAvl), 16200.0, 0.5);
    const double r = 8100.0 / 16201.0;
    EXPECT_NEAR(SD(hw::systd::kCoolPlr) > 0 ? E(1, zisw::kQExt) : 0.0, 8100.0, 0.01);
    // The last zone's air flow is the same share of its design flow.
    EXPECT_NEAR(rs.sys.zoned.r(zoned::kCfmZon), 400.0 * r, 1e-3);
    EXPECT_LT(r, 0.5);
    // Zone 2 is cooled at the unit's share: its 8000 is held to its capacity x r.
    EXPECT_NEAR(E(2, zisw::kQExt), 10800.0 * r, 0.5);
}

TEST_F(Resys, CoilLoadFollowsTheHouseMoistureBalance) {
    setE(1, zisw::kLoad, 8100.0f);
    setZ(1, zonew::kLatent, 3000.0f);
    setE(1, zisw::kInfiltration, 50.0f);
    setE(2, zisw::kInfiltration, 30.0f);
    setS(sysw::kZoneHumidity, 0.0f);
    RESYS(rs);
    ASSERT_EQ(rs.sim.wctrl.i(wctrl::kStatus), 0);
    const double c = airFactor(80.0, 0.0);
    const double lf = 63660.0 / ((80.0 + 459.7) * 0.754 / 29.92);
    const double r61 = 8100.0 / 16201.0;
    const double tsup = 80.0 - 27000.0 / (c * 1000.0);
    const double bf = 0.1;
    const double adp = (tsup - bf * 80.0) / (1 - bf);
    const double wadp = WFUNC(static_cast<float>(adp), 100.0f, 29.92f);
    // Moisture balance of the house at steady state: the latent gain and the
    // infiltration of outdoor air against the supply air leaving the coil at
    // (1 - BF) Wadp + BF Wh: lf Fs ((1-BF) Wadp + BF Wh - Wh) + lf Finf (Wo - Wh) + QL = 0.
    const double fs = r61 * 1000.0, finf = 80.0, ql = 3000.0, wo = 0.012;
    const double wh = (lf * fs * (1 - bf) * wadp + lf * finf * wo + ql) / (lf * fs * (1 - bf) + lf * finf);
    const double wl = (1 - bf) * wadp + bf * wh;
    const double sensible = (80.0 - tsup) * c * 1000.0 * r61;
    const double latent = (wh - wl) * lf * fs;
    EXPECT_NEAR(rs.sys.systd.r(systd::kQCCoil), sensible + latent, 2.0);
    EXPECT_NEAR(S(sysw::kZoneHumidity), wh, 2e-6);
    EXPECT_GT(latent, 100.0);
}

TEST_F(Resys, ElectricInputIsTheSumOfItsParts) {
    setE(1, zisw::kLoad, 8100.0f);
    setS(rw::kFanPower, 0.5f);
    setS(hw::sysw::kOutdoorFan, 0.05f);
    setS(hw::sysw::kOutdoorFanMinT, 0.0f);
    setSI(hw::sysw::kOutdoorFanCycles, 1);
    setS(rw::kCrankcase, 0.06f);
    setS(rw::kCrankcaseMaxT, 100.0f);
    RESYS(rs);
    const double c = airFactor(80.0, 0.0);
    const double r61 = 8100.0 / 16201.0;
    const double qc = rs.sys.systd.r(systd::kQCCoil);
    const double plr = qc / 36000.0;
    const double comp = 36000.0 * 0.3 * kFactor;   // input at full capacity; the part-load curve is 1
    const double ofan = 0.05 * 36 * r61;            // cycles with the unit's run fraction
    const double fan = 0.5 * r61;
    const double crank = 0.06 * (1 - plr);          // off while the compressor runs
    EXPECT_NEAR(SD(hw::systd::kCoolPlr), plr, 1e-6);
    EXPECT_NEAR(S(hw::sysw::kElectric), comp + ofan + fan + crank, 1e-4);
    (void)c;
}

TEST_F(Resys, HeatPumpHourByHand) {
    setSI(airrec::sys::kHeatSource, 4);
    setSI(hw::sysw::kSuppSource, 1);
    setS(hw::sysw::kHeatCap, -36000.0f);
    setS(hw::sysw::kSuppCap, -15000.0f);
    setS(hw::sysw::kHeatEir, 0.3f);
    setS(hw::sysw::kMinOat, 10.0f);
    setS(hw::sysw::kSuppMaxOat, 40.0f);
    setS(hw::sysw::kDefrostMaxOat, -100.0f);
    setS(rw::kFanPower, 0.5f);
    rs.sim.weath.setR(wth::kDryBulb, 20.0f);
    rs.sim.weath.setR(wth::kHumidity, 0.002f);
    for (int k = 1; k <= 2; ++k) {
        setE(k, zisw::kT, 70.0f);
        setE(k, 2, 70.0f);
    }
    setE(1, zisw::kLoad, -28000.0f);
    setE(2, zisw::kLoad, -5000.0f);
    // The zones' electric heat already in the hour's heating electric.
    rs.sys.systd.setR(hw::systd::kElecH, 1.0f);
    RESYS(rs);
    ASSERT_EQ(rs.sim.wctrl.i(wctrl::kStatus), 0);
    // Heating capacity at the control zone: (36000 + 15000) x 600 / 1000; the
    // heat pump alone 36000 x 0.6.
    EXPECT_NEAR(E(1, zisw::kQHAvl), -30600.0, 0.5);
    const double r62 = 28000.0 / 30601.0;
    // After the unit model the heating word holds the compressor's part-load ratio.
    EXPECT_EQ(rs.sys.systd.r(hw::systd::kHPPlr), 1.0f);
    // The unit's coil load 51000 x r62 beyond the compressor's 36000: the rest
    // is supplemental heat; input 36000 x 0.3 at every heating hour's full load.
    const double qh = -51000.0 * r62;
    EXPECT_NEAR(rs.sys.systd.r(systd::kQHCoil), qh, 1.0);
    EXPECT_NEAR(rs.sys.systd.r(hw::systd::kQSupp), qh + 36000.0, 1.0);
    const double hpKw = 36000.0 * 0.3 * kFactor, suppKw = -(qh + 36000.0) * kFactor;
    const double fan = 0.5;  // the heat pump alone could not hold the zone: its share is 1
    EXPECT_NEAR(rs.sys.systd.r(hw::systd::kElecH), 1.0 + hpKw + suppKw, 1e-3);
    EXPECT_NEAR(S(hw::sysw::kElectric), hpKw + suppKw + fan, 1e-3);
}

TEST_F(Resys, VentingTurnsTheUnitOffAndVentsEveryZone) {
    setSI(sysw::kZoneTemperatureSwitch, 1);
    setSI(sysw::kVentMethod, 1);
    setS(sysw::kVentAirChanges, 10.0f);
    setSI(sysw::kVentSchedule, 77);  // available (schedule value 1)
    rs.sim.weath.setR(wth::kDryBulb, 60.0f);
    rs.sim.weath.setR(wth::kHumidity, 0.006f);
    for (int k = 1; k <= 2; ++k) {
        setE(k, zisw::kT, 77.0f);
        setE(k, 2, 77.0f);
        setZ(k, zonew::kCond0, 500.0f);
        setZ(k, zonew::kRefT, 75.0f);
        setZ(k, zonew::kVolume, 12000.0f);
        setE(k, zisw::kLoad, 2000.0f);
    }
    RESYS(rs);
    ASSERT_EQ(rs.sim.wctrl.i(wctrl::kStatus), 0);
    EXPECT_EQ(SD(hw::systd::kCoolPlr), 0.0f);
    EXPECT_EQ(SD(hw::systd::kHPPlr), 0.0f);
    EXPECT_EQ(rs.sys.ssresy.r(ssresyw::kNatVentHeld), 1.0f);
    // Line A = 2000 + 500 x 75 = 39500 (float 79); vent flow 10 x 12000 / 60;
    // the vent could take (Ts + 77 - 120) K with K = 2000 c / 2, more than the
    // 39500 - 69 x 500 = 5000 the set point 68 + 1 asks: the zone ends at 69.
    const double c = airFactor(77.0, 0.0);
    const double k = 2000.0 * c * 0.5;
    const double ts = (39500.0 - (77.0 - 120.0) * k) / (500.0 + k);
    EXPECT_GT((ts + 77.0 - 120.0) * k, 5000.0);
    for (int z = 1; z <= 2; ++z) {
        SCOPED_TRACE(z);
        EXPECT_NEAR(E(z, zisw::kQExt), 5000.0, 0.5);
        EXPECT_NEAR(E(z, zisw::kT), 69.0, 1e-3);
    }
    EXPECT_NEAR(rs.sys.ssresy.r(ssresyw::kNatVentSum), 10000.0, 1.0);
    EXPECT_EQ(rs.sys.zoned.r(zoned::kCfmZon), 0.0f);
    EXPECT_EQ(S(sysw::kProbabilityOff), 1.0f);  // windows open: kept for the next hour
}

TEST_F(Resys, EvaporativeCoolerAloneRunsNoCompressor) {
    setSI(rw::kEvapCooler, 1);
    setSI(rw::kEvapMode, 0);
    setS(rw::kEvapEffectiveness, 0.8f);
    setS(rw::kEvapFlow, 1000.0f);
    setS(rw::kEvapPump, 0.0002f);
    setS(rw::kFanPower, 0.5f);
    setS(rw::kCrankcase, 0.06f);
    setS(rw::kCrankcaseMaxT, 150.0f);
    rs.sim.weath.setR(wth::kDryBulb, 95.0f);
    rs.sim.weath.setR(wth::kWetBulb, 70.0f);
    setE(1, zisw::kLoad, 2000.0f);
    RESYS(rs);
    ASSERT_EQ(rs.sim.wctrl.i(wctrl::kStatus), 0);
    // Leaving the cooler at 95 - 0.8 x (95 - 70) = 75: the control zone's
    // capacity is (80 - 75) c 600.
    const double c = airFactor(80.0, 0.0);
    const double cap = 5.0 * c * 600.0;
    EXPECT_NEAR(E(1, zisw::kQCAvl), cap, 0.05);
    const double r61 = 2000.0 / (cap + 1.0);
    EXPECT_NEAR(S(rw::kEvapFlowHour), r61 * 1000.0, 0.01);
    EXPECT_EQ(rs.sys.systd.r(systd::kQCCoil), 0.0f);
    const double pump = 0.0002 * r61 * 1000.0;
    EXPECT_NEAR(rs.sys.dsystd.r(engine::resys::dsystd::kEvapPump), pump, 1e-6);
    // Supply fan and pump; no compressor, no crankcase heat.
    EXPECT_NEAR(S(hw::sysw::kElectric), 0.5 * r61 + pump, 1e-5);
    EXPECT_EQ(rs.sys.systd.r(engine::resys::systd::kCrankcase), 0.0f);
}

TEST_F(Resys, StagedCoolerLeavesWhatItCannotHoldToTheCoil) {
    setSI(rw::kEvapCooler, 1);
    setSI(rw::kEvapMode, 1);
    setS(rw::kEvapEffectiveness, 0.8f);
    setS(rw::kEvapFlow, 1000.0f);
    rs.sim.weath.setR(wth::kDryBulb, 95.0f);
    rs.sim.weath.setR(wth::kWetBulb, 70.0f);
    const double c = airFactor(80.0, 0.0);
    const double stage = 5.0 * c * 1000.0;  // (80 - 75) c x the cooler's flow
    // The first stage holds 2000: the cooler serves, no coil load.
    setE(1, zisw::kLoad, 2000.0f);
    RESYS(rs);
    EXPECT_EQ(rs.sys.systd.r(systd::kQCCoil), 0.0f);
    EXPECT_NEAR(rs.sys.systd.r(hw::systd::kCoolPlr), 2000.0 / stage, 1e-5);
    // 8000 is beyond it: the coil serves the hour.
    setE(1, zisw::kLoad, 8000.0f);
    rs.sys.systd.clear();
    hour();
    RESYS(rs);
    EXPECT_GT(rs.sys.systd.r(systd::kQCCoil), 1000.0f);
    EXPECT_GT(rs.sys.systd.r(hw::systd::kCoolElec), 0.0f);
}

TEST_F(Resys, SunspaceAsControlZoneStopsTheRun) {
    setZI(1, zonew::kSunspaceRole, 1);
    RESYS(rs);
    EXPECT_EQ(rs.sim.wctrl.i(wctrl::kStatus), 1);
    const std::string text = listingText();
    EXPECT_NE(text.find("The control ZONE (ZONE-1"), std::string::npos) << text;
    EXPECT_NE(text.find("cannot be a sunspace."), std::string::npos);
    ASSERT_FALSE(boxes.requests().empty());
    EXPECT_EQ(boxes.requests().back().text, "RESYS has SUNSPACE as CONTROL-ZONE - ABORTING");
    EXPECT_EQ(boxes.requests().back().caption, "RESYS Errors");
}

}  // namespace
