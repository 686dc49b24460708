// The staged desiccant unit DSCPF1 on a hand-built system of one zone
// (tests/frame_fixture.h). Each stage is checked against the unit's rules
// worked by hand: the mixtures, the zone's heat balance at the flow the
// stage gives, the stage changes, the part-time run, the fans of the built-in
// table and the fuel of the unit's own burners.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/psychro.h"
#include "engine/sys/components.h"
#include "engine/sys/desiccant_unit.h"
#include "frame_fixture.h"

namespace {

using namespace frametest;
namespace U = engine::desiccant_unit;

constexpr float kP = 29.92f;
constexpr double kC = 1.08;
constexpr std::int32_t kRegenMeter = 20000, kHeatMeter = 20400, kFanMeter = 20800;

class DesiccantUnit : public Frame {
protected:
    void SetUp() override {
        Frame::SetUp();
        system(25, 1);
        auto& md = rs.sys.miscd;
        md.setR(U::miscd::kCons2, 4774.5f);
        md.setR(U::miscd::kCons3, 1.0f);
        weather(60.0f, 0.008f);
        setS(U::sysw::kFlow, 2000.0f);
        setS(U::sysw::kFanRise, 1.0f);  // constant-volume fan: ratio 1, rise 1 F
        setS(U::sysw::kHeatingRise, 40.0f);
        setS(U::sysw::kHeatingCapacity, -100000.0f);
        setS(U::sysw::kDirectEff, 0.8f);
        setS(U::sysw::kMaxHumidity, 60.0f);
        setE(1, U::zis::kCfmZ, 1000.0f);
        setE(1, U::zis::kMinFraction, 0.5f);
        setE(1, U::zis::kMinFlow, 500.0f);
        sd().setR(systd::kTRet, 75.0f);
        sd().setR(U::sd::kWRet, 0.009f);
        sd().setR(U::sd::kOaFMin, 0.2f);
        // Wheel curves: constant leaving states and regeneration per flow.
        wheelCurve(0, 70.0f);                  // 246 full-flow leaving dry-bulb
        wheelCurve(1, 72.0f);                  // 247 quarter flow
        wheelCurve(2, std::log(40.0f));        // 248: W = 0.0040
        wheelCurve(3, std::log(30.0f));        // 249: W = 0.0030
        wheelCurve(4, 30.0f);                  // 250 regeneration per flow
        wheelCurve(5, 20.0f);                  // 251
        setSI(U::sysw::kRegenFuelMeter, kRegenMeter);
        setSI(U::sysw::kHeatingFuelMeter, kHeatMeter);
        setSI(U::sysw::kFanMeter, kFanMeter);
    }
    void weather(float to, float wo) {
        rs.sim.weath.setR(wth::kDryBulb, to);
        rs.sim.weath.setR(wth::kHumidity, wo);
        rs.sim.weath.setR(wth::kWetBulb, engine::WBFS(to, wo, kP));
        rs.sim.weath.setR(wth::kDensity, 0.075f);
    }
    void wheelCurve(int k, float v) {
        const std::int32_t j = kFree + 100 * k;
        linearCurve(j, v, 0.0f);
        setSI(U::sysw::kWheelCurves + k, j);
    }
    Block<air::systd::kSize>& sd() { return rs.sys.systd; }
    Block<air::dsystd::kSize>& ds() { return rs.sys.dsystd; }
    // The zone of the zone loop at mean temperature tz with extraction qz.
    void zone(float tz, float qz) {
        current(1);
        rs.sys.zoned.setR(zoned::kTZMean, tz);
        setE(1, zisw::kQExt, qz);
    }
    int run(int stage, int mode = 2) {
        rs.sys.dsctrl.setR(1, static_cast<float>(stage));
        DSCPF1(rs, mode);
        EXPECT_EQ(rs.sim.wctrl.i(wctrl::kStatus), 0);
        return static_cast<int>(rs.sys.dsctrl.r(1));
    }
    float supplyT() { return ds().r(U::dsd::kSupplyT); }
    float supplyW() { return ds().r(U::dsd::kSupplyW); }
};

TEST_F(DesiccantUnit, EconomizerWithOutdoorsWarmerThanReturnEndsAtTheMinimumAsStageThree) {
    // TRET 75 < To 85: the divisor is 1e-6; the numerator 1000 / 540 + 75 +
    // 1 - 78 < 0 gives a fraction at OAFMIN: served as stage 3 with the
    // minimum-air mixture 0.8 x 75 + 0.2 x 85 + 1 = 78.
    weather(85.0f, 0.010f);
    zone(78.0f, 1000.0f);
    EXPECT_EQ(run(4), 3);
    EXPECT_NEAR(supplyT(), 78.0f, 1e-4f);
    EXPECT_NEAR(supplyW(), 0.8f * 0.009f + 0.2f * 0.010f, 1e-7f);
    EXPECT_FLOAT_EQ(sd().r(U::sd::kOaFrac), 0.2f);
    EXPECT_NEAR(sd().r(systd::kCfms), 1000.0f, 1e-3f);  // 2000 x 0.5
    EXPECT_FLOAT_EQ(sd().r(systd::kQHCoil), 0.0f);
}

TEST_F(DesiccantUnit, EconomizerWithOutdoorsWarmerAndAZoneToCoolTakesAllOutsideAir) {
    weather(85.0f, 0.010f);
    zone(76.0f, 5000.0f);
    EXPECT_EQ(run(4), 4);
    EXPECT_FLOAT_EQ(sd().r(U::sd::kOaFrac), 1.0f);
    EXPECT_NEAR(supplyT(), 86.0f, 1e-4f);  // To + Dmin
}

TEST_F(DesiccantUnit, EconomizerMeetsTheZoneAtTheMinimumFlow) {
    // f = (3000 / 540 + 75 + 1 - 76) / (75 - 60) = 0.37037: the zone's
    // balance at its minimum flow 500 cfm holds exactly.
    zone(76.0f, 3000.0f);
    EXPECT_EQ(run(4), 4);
    EXPECT_NEAR(sd().r(U::sd::kOaFrac), (3000.0 / 540.0) / 15.0, 1e-5);
    EXPECT_NEAR(kC * 500.0 * (76.0 - supplyT()), 3000.0, 0.5);
}

TEST_F(DesiccantUnit, RaisedFlowFallingToTheMinimumIsServedAsStageFour) {
    // 3000 / (1.08 x (76 - 60 - 1)) = 185 cfm < the minimum 500: stage 4
    // with the same balance as the economizer case.
    zone(76.0f, 3000.0f);
    EXPECT_EQ(run(5), 4);
    EXPECT_NEAR(kC * 500.0 * (76.0 - supplyT()), 3000.0, 0.5);
}

TEST_F(DesiccantUnit, RaisedFlowSizesTheZoneFlowOnOutsideAir) {
    // Fz = 12000 / (1.08 x 15) = 740.74 cfm, x = 0.74074, unit flow 1481.5;
    // supply To + D x = 60.741, outdoor humidity.
    zone(76.0f, 12000.0f);
    EXPECT_EQ(run(5), 5);
    const double x = 12000.0 / (kC * 15.0) / 1000.0;
    EXPECT_NEAR(sd().r(systd::kCfms), 2000.0 * x, 0.05);
    EXPECT_NEAR(sd().r(U::sd::kFlowFraction), x, 1e-5);
    EXPECT_NEAR(supplyT(), 60.0 + x, 1e-4);
    EXPECT_FLOAT_EQ(supplyW(), 0.008f);
    EXPECT_FLOAT_EQ(sd().r(U::sd::kOaFrac), 1.0f);
}

TEST_F(DesiccantUnit, EvaporativeStageTooHumidForTheReturnBecomesTheWheel) {
    // Humid outdoors: the direct stage leaves the supply above the humidity
    // the return may reach (60 % at 75 F), so stage 7 runs at once.
    weather(90.0f, 0.016f);
    sd().setR(U::sd::kWRet, 0.012f);
    zone(76.0f, 15000.0f);
    EXPECT_EQ(run(6), 7);
    // Stage 7's supply: the wheel's outlet at the final flow fraction x, then
    // the direct stage at effectiveness 0.8.
    const double x = sd().r(U::sd::kFlowFraction);
    const double t5 = 72.0 + (x - 0.25) * (70.0 - 72.0) / 0.75;
    const double w6 = 0.0030 + (x - 0.25) * (0.0040 - 0.0030) / 0.75;
    EXPECT_NEAR(ds().r(U::dsd::kWheelT), t5, 1e-4);
    EXPECT_NEAR(ds().r(U::dsd::kWheelW), w6, 1e-7);
    const double wb5 = engine::WBFS(static_cast<float>(t5), static_cast<float>(w6), kP);
    EXPECT_NEAR(supplyT(), t5 - 0.8 * (t5 - wb5), 1e-3);
    EXPECT_NEAR(ds().r(U::dsd::kRegenHeat), (20.0 + (x - 0.25) * 10.0 / 0.75) * 2000.0, 0.5);
    // The zone's flow meets the extraction at that supply.
    EXPECT_NEAR(kC * x * 1000.0 * (76.0 - supplyT()), 15000.0, 15.0);
    // No infiltration or latent load: the return takes the supply humidity.
    EXPECT_NEAR(sd().r(U::sd::kWRet), supplyW(), 1e-8);
}

TEST_F(DesiccantUnit, EvaporativeStageWithDryReturnStays) {
    weather(95.0f, 0.005f);
    zone(76.0f, 20000.0f);
    EXPECT_EQ(run(6), 6);
    EXPECT_FLOAT_EQ(sd().r(U::sd::kOaFrac), 1.0f);
    EXPECT_FLOAT_EQ(ds().r(U::dsd::kRunFraction), 1.0f);
    const double x = sd().r(U::sd::kFlowFraction);
    EXPECT_NEAR(kC * x * 1000.0 * (76.0 - supplyT()), 20000.0, 20.0);
    // Supply humidity on the direct stage's wet-bulb line.
    EXPECT_NEAR(supplyW(), engine::WFDBWB(supplyT(), ds().r(U::dsd::kSupplyWb), kP), 1e-7);
}

TEST_F(DesiccantUnit, ZoneNeedingLessThanTheMinimumFlowRunsPartOfTheHour) {
    // Tm = 0.8 x 75 + 0.2 x 90 + 1 = 79: Qv = 540 x (76 - 79) = -1620. The
    // wheel's supply at the minimum flow cools far more than 2000, so the
    // stage runs r = (Qz - Qv) / (Qc - Qv) of the hour; the blended supply
    // gives the zone exactly its extraction at 500 cfm.
    weather(90.0f, 0.016f);
    zone(76.0f, 2000.0f);
    EXPECT_EQ(run(7), 7);
    EXPECT_NEAR(sd().r(U::sd::kFlowFraction), 0.5f, 1e-6f);
    const double r = ds().r(U::dsd::kRunFraction);
    EXPECT_GT(r, 0.0);
    EXPECT_LT(r, 1.0);
    EXPECT_NEAR(kC * 500.0 * (76.0 - supplyT()), 2000.0, 0.5);
    // Unblended supply back from the blend: w8 = r t + (1 - r) Tm.
    const double t = (supplyT() - (1.0 - r) * 79.0) / r;
    const double qc = (76.0 - t) * 500.0 * kC;
    EXPECT_NEAR(r, (2000.0 + 1620.0) / (qc + 1620.0), 1e-4);
    // Regeneration at x = 0.5 over the part of the hour.
    EXPECT_NEAR(ds().r(U::dsd::kRegenHeat), r * (20.0 + 0.25 * 10.0 / 0.75) * 2000.0, 0.5);
}

TEST_F(DesiccantUnit, EvaporativeStageRunsPartOfTheHourToo) {
    weather(95.0f, 0.005f);
    zone(76.0f, 1500.0f);
    EXPECT_EQ(run(6), 6);
    const double r = ds().r(U::dsd::kRunFraction);
    EXPECT_GT(r, 0.0);
    EXPECT_LT(r, 1.0);
    // Tm = 0.8 x 75 + 0.2 x 95 + 1 = 80.
    EXPECT_NEAR(kC * 500.0 * (76.0 - supplyT()), 1500.0, 0.5);
}

TEST_F(DesiccantUnit, VentilationWithoutOutsideAirHeatsTheZone) {
    // SYSTD w51 = -1: no outside air, TMIX = TRET + Dmin = 71. Zone 68 F
    // needing 5000: the minimum air gives 540 x 3 = 1620, the coil the rest
    // 3380: supply 71 + 3380 / 540; coil (supply - TMIX) / 40 x -100000.
    sd().setR(systd::kTRet, 70.0f);
    sd().setR(systd::kHeatOn, 1.0f);
    sd().setR(U::sd::kVentilation, -1.0f);
    zone(68.0f, -5000.0f);
    EXPECT_EQ(run(2), 2);
    EXPECT_FLOAT_EQ(sd().r(U::sd::kOaFrac), 0.0f);
    EXPECT_NEAR(sd().r(systd::kTMix), 71.0f, 1e-4f);
    EXPECT_NEAR(rs.sys.zoned.r(zoned::kQZH), -3380.0f, 0.05f);
    EXPECT_NEAR(supplyT(), 71.0 + 3380.0 / 540.0, 1e-3);
    EXPECT_NEAR(sd().r(systd::kQHCoil), 3380.0 / 540.0 / 40.0 * -100000.0, 0.5);
    EXPECT_FLOAT_EQ(supplyW(), 0.009f);  // all return air
}

TEST_F(DesiccantUnit, VentilationTakesTheMinimumOutsideAirAndTheBaseboardFirst) {
    sd().setR(systd::kTRet, 70.0f);
    sd().setR(systd::kHeatOn, 1.0f);
    setZ(1, zonew::kBaseboard, -1000.0f);
    setZI(1, zonew::kBaseboardControl, 1);
    zone(68.0f, -5000.0f);
    EXPECT_EQ(run(1), 1);
    // TMIX = 0.8 x 70 + 0.2 x 60 + 1 = 69; 540 x 1 = 540 from the air; the
    // baseboard's 1000 first; the coil 5000 - 540 - 1000.
    EXPECT_FLOAT_EQ(sd().r(U::sd::kOaFrac), 0.2f);
    EXPECT_NEAR(sd().r(systd::kTMix), 69.0f, 1e-4f);
    EXPECT_NEAR(sd().r(U::sd::kBaseboardShare), -1000.0f, 0.01f);
    EXPECT_NEAR(rs.sys.zoned.r(zoned::kQZH), -3460.0f, 0.05f);
    EXPECT_NEAR(supplyW(), 0.8 * 0.009 + 0.2 * 0.008, 1e-7);
}

TEST_F(DesiccantUnit, HourEndGivesEachFanItsTableShare) {
    // After a stage-5 zone loop at flow fraction 1.0 each fan takes
    // 0.000978 x 0.5 x 2000.
    zone(76.0f, 20000.0f);
    EXPECT_EQ(run(5), 5);
    EXPECT_FLOAT_EQ(sd().r(U::sd::kFlowFraction), 1.0f);
    sd().setR(systd::kEFanSys, 0.0f);
    EXPECT_EQ(run(5, 3), 5);
    const float each = 0.000978f * 0.5f * 2000.0f;
    EXPECT_NEAR(sd().r(U::sd::kSupplyFanPower), each, 1e-6f);
    EXPECT_NEAR(sd().r(U::sd::kReturnFanPower), each, 1e-6f);
    EXPECT_NEAR(sd().r(systd::kEFanSys), 2.0f * each, 1e-6f);
    EXPECT_NEAR(S(U::sysw::kHourElectric), 2.0f * each, 1e-6f);
    EXPECT_NEAR(aa.r(kFanMeter + U::meter::kFans), 2.0f * each, 1e-6f);
    EXPECT_FLOAT_EQ(sd().r(U::sd::kCapTotal), 0.0f);  // no cooling stage
    EXPECT_FLOAT_EQ(S(U::sysw::kReturnHumidity), sd().r(U::sd::kWRet));
}

TEST_F(DesiccantUnit, FanTableBetweenItsPoints) {
    // Flow fraction 0.6: 0.000244 + 0.1 / 0.25 x (0.00055 - 0.000244).
    zone(76.0f, 20000.0f);
    run(5);
    sd().setR(U::sd::kFlowFraction, 0.6f);
    run(5, 3);
    EXPECT_NEAR(sd().r(U::sd::kSupplyFanPower), (0.000244 + 0.4 * 0.000306) * 1000.0, 1e-5);
}

TEST_F(DesiccantUnit, RegenerationFuelIsTheHeatOverEightyFivePerCent) {
    weather(90.0f, 0.016f);
    zone(76.0f, 15000.0f);
    run(7);
    run(7, 3);
    const float q = ds().r(U::dsd::kRegenHeat);
    EXPECT_GT(q, 0.0f);
    EXPECT_NEAR(ds().r(U::dsd::kRegenFuel), 1.176471f * q, 1e-3f);
    EXPECT_NEAR(aa.r(kRegenMeter + U::meter::kRegenFuel), 1.176471f * q, 1e-3f);
    EXPECT_FLOAT_EQ(S(U::sysw::kRegenToPlant), 0.0f);
    // The capacities from the wheel's full-flow outlet and the design supply.
    EXPECT_GT(sd().r(U::sd::kCapTotal), 0.0f);
    const double td = 70.0 - 0.8 * (70.0 - engine::WBFS(70.0f, 0.004f, kP));
    EXPECT_NEAR(sd().r(U::sd::kCapSensible), kC * 2000.0 * (75.0 - td), 2.0);
    // The cooling of the hour: the enthalpy drop from outdoors to the supply.
    const double dh = engine::enthalpy(90.0f, 0.016f) - engine::enthalpy(supplyT(), supplyW());
    EXPECT_NEAR(sd().r(systd::kQCCoil), sd().r(systd::kCfms) * 60.0 * dh * 0.075, 1.0);
}

TEST_F(DesiccantUnit, RegenerationServedByThePlant) {
    setS(U::sysw::kRegenPlant, 1.0f);
    weather(90.0f, 0.016f);
    zone(76.0f, 15000.0f);
    run(7);
    run(7, 3);
    EXPECT_NEAR(S(U::sysw::kRegenToPlant), -ds().r(U::dsd::kRegenHeat), 1e-3f);
    EXPECT_FLOAT_EQ(ds().r(U::dsd::kRegenFuel), 0.0f);
}

TEST_F(DesiccantUnit, HeatingFuelOrPlantAtTheHourEnd) {
    sd().setR(systd::kTRet, 70.0f);
    sd().setR(systd::kHeatOn, 1.0f);
    setE(1, zisw::kT, 68.0f);
    setE(1, 2, 68.0f);
    zone(68.0f, -5000.0f);
    run(1);
    sd().setR(systd::kFuelH, 0.0f);
    run(1, 3);
    const float qh = sd().r(systd::kQHCoil);
    EXPECT_LT(qh, 0.0f);
    EXPECT_NEAR(sd().r(systd::kFuelH), -1.176471f * qh, 0.05f);
    EXPECT_NEAR(aa.r(kHeatMeter + U::meter::kHeatingFuel), -1.176471f * qh, 0.05f);
    setS(U::sysw::kHeatingPlant, 1.0f);
    run(1, 3);
    EXPECT_FLOAT_EQ(S(frame::sysw::kCoilHeat), sd().r(systd::kQHCoil));
}

TEST_F(DesiccantUnit, DeckEstimateRelaxesTheReturnHumidityAndLeavesTheWheelSupply) {
    // MODE 1: WRET from word 773 moved 0.2 of the way to the outdoors when
    // word 776 is -1; the zone's last hour.
    setS(U::sysw::kReturnHumidity, 0.010f);
    setS(U::sysw::kHumidityRelax, -1.0f);
    setE(1, U::zis::kPrevT, 77.0f);
    setE(1, U::zis::kPrevQExt, 9000.0f);
    sd().setR(systd::kCfms, 2000.0f);
    EXPECT_EQ(run(7, 1), 7);
    EXPECT_NEAR(sd().r(U::sd::kWRet), 0.010f + (0.008f - 0.010f) * 0.2f, 1e-7f);
    EXPECT_FLOAT_EQ(rs.sys.zoned.r(zoned::kTCSet), 77.0f);
    // Full flow: the wheel's full-flow outlet, then the direct stage.
    const double wb5 = engine::WBFS(70.0f, 0.004f, kP);
    EXPECT_NEAR(supplyT(), 70.0 - 0.8 * (70.0 - wb5), 1e-3);
    EXPECT_NEAR(sd().r(systd::kCfms), 2000.0f, 1e-3f);  // MODE 1 leaves the flow
}

TEST_F(DesiccantUnit, KeepsItsWheelStatePerSystem) {
    weather(90.0f, 0.016f);
    zone(76.0f, 15000.0f);
    run(7);
    ASSERT_EQ(rs.sys.desiccantUnit.systems.count(kSystem), 1u);
    EXPECT_FLOAT_EQ(rs.sys.desiccantUnit.systems[kSystem].ta1, 70.0f);
    EXPECT_FLOAT_EQ(rs.sys.desiccantUnit.systems[kSystem].ta2, 72.0f);
    rs.reset();
    EXPECT_TRUE(rs.sys.desiccantUnit.systems.empty());
}

}  // namespace
