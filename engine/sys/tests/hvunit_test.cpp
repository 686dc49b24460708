// The heating-and-ventilating unit HVUNIT on hand-built systems
// (tests/frame_fixture.h): zones taking air at the heating supply
// temperature, their reheat, the return and mixed air, the humidity balance
// with the humidifier and the coil load, checked against the unit's rules
// worked by hand and against the hour's energy balance.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/psychro.h"
#include "engine/sys/components.h"
#include "engine/sys/deck.h"
#include "engine/sys/desiccant_unit.h"
#include "frame_fixture.h"

namespace {

using namespace frametest;
namespace U = engine::desiccant_unit;
namespace D = engine::deck;

constexpr double kC = 1.08;
constexpr float kP = 29.92f;

class HvUnit : public Frame {
protected:
    void SetUp() override {
        Frame::SetUp();
        rs.sys.miscd.setR(U::miscd::kCons2, 4774.5f);
        rs.sys.miscd.setR(U::miscd::kCons3, 1.0f);
        rs.sys.miscd.setR(U::miscd::kMassFactor, 4.5f);
        rs.sim.weath.setR(wth::kDryBulb, 30.0f);
        rs.sim.weath.setR(wth::kHumidity, 0.002f);
        rs.sim.weath.setR(wth::kWetBulb, engine::WBFS(30.0f, 0.002f, kP));
        installSystemTypes(rs);
        zones(3);
    }
    // Type 16 with n conditioned zones of 1000 cfm at 70 F (heating set
    // point 70, half range 1), conductance 100; heating supply 95 F.
    void zones(int n) {
        system(16, n);
        rs.sys.dsystd.setR(D::dsystd::kToa, 30.0f);
        rs.sys.dsystd.setR(D::dsystd::kWoa, 0.002f);
        rs.sys.dsystd.setR(D::dsystd::kTecon, 199.0f);
        setS(44, 95.0f);     // HEAT-SET-T
        setS(49, 55.0f);
        setS(50, 58.0f);
        setS(U::sysw::kFlow, 1000.0f * n);
        setS(U::sysw::kMinOutside, 0.2f);
        setS(U::sysw::kMaxSupplyT, 120.0f);
        setS(U::sysw::kHeatingRise, 20.0f);
        setS(U::sysw::kLowestReturn, 100.0f);
        setS(110, 1.0f);
        setS(214, -1.0e6f);
        setSI(54, 1);
        for (int k = 1; k <= n; ++k) {
            setE(k, zisw::kT, 70.0f);
            setE(k, D::zisw::kPrev1, 70.0f);
            setE(k, D::zisw::kPrev2, 70.0f);
            setE(k, D::zisw::kCfmZ, 1000.0f);
            setE(k, D::zisw::kFlowRatio, 1.0f);
            setE(k, D::zisw::kHeatFlow, 1000.0f);
            setE(k, D::zisw::kHeatSet, 70.0f);
            setE(k, D::zisw::kCoolSet, 76.0f);
            setZ(k, D::zonew::kHalfRange, 1.0f);
            setZ(k, zonew::kCond0, 100.0f);
        }
    }
    void load(int k, float l) { setE(k, zisw::kLoad, l); }
    void outdoors(float t) {
        rs.sim.weath.setR(wth::kDryBulb, t);
        rs.sys.dsystd.setR(D::dsystd::kToa, t);
    }
    void run() {
        rs.sys.systemTypes[16](rs);
        ASSERT_EQ(rs.sim.wctrl.i(wctrl::kStatus), 0) << listingText();
    }
    float sd(int w) { return rs.sys.systd.r(w); }
};

TEST_F(HvUnit, InstalledForItsTypeCode) { EXPECT_EQ(rs.sys.systemTypes[16], &HVUNIT); }

// Sums of the hour read back from the records: the zones' heating by the
// supply air (extraction less reheat), the return temperature of the zones.
struct ZoneSums {
    double airHeat = 0, supply = 0, exhaust = 0, tsum = 0, reheat = 0;
};

class HvUnitHour : public HvUnit {
protected:
    // Three zones near their heating set point with reheat available.
    void SetUp() override {
        HvUnit::SetUp();
        for (int k = 1; k <= 3; ++k) {
            load(k, -4000.0f);
            setE(k, U::zis::kReheatCapacity, -50000.0f);
        }
    }
    ZoneSums sums() {
        ZoneSums z;
        for (int k = 1; k <= 3; ++k) {
            const double cfmz = E(k, zisw::kCoilZoneFlow), ex = std::min<double>(Z(k, D::zonew::kExhaust), cfmz);
            z.airHeat += -(E(k, zisw::kQExt) - E(k, zisw::kResultLoad));
            z.reheat += E(k, zisw::kResultLoad);
            z.supply += cfmz;
            z.exhaust += ex;
            z.tsum += (cfmz - ex) * E(k, zisw::kResultTMean);
        }
        return z;
    }
};

TEST_F(HvUnitHour, ZonesTakeTheHeatingSupplyAndReheatTheRest) {
    run();
    for (int k = 1; k <= 3; ++k) {
        const double theat = E(k, zisw::kCoilZoneTSup), tzm = E(k, zisw::kResultTMean);
        EXPECT_NEAR(tzm, 0.5 * (E(k, zisw::kT) + E(k, D::zisw::kPrev1)), 1e-4) << k;
        // Reheat: the extraction less what the air at THEAT gives.
        const double qzh = std::min(kC * 1000.0 * (theat - tzm) + E(k, zisw::kQExt), 0.0);
        EXPECT_NEAR(E(k, zisw::kResultLoad), qzh, 0.5) << k;
        EXPECT_LT(E(k, zisw::kResultLoad), 0.0f) << k;
        EXPECT_FLOAT_EQ(E(k, zisw::kResultFlag), 1.0f);
        EXPECT_FLOAT_EQ(E(k, zisw::kCoilZoneFlow), 1000.0f);
    }
    // The reheat range of the last zone: THEAT + rise x availability.
    EXPECT_NEAR(rs.sys.zoned.r(zoned::kTZHi), E(3, zisw::kCoilZoneTSup) + 20.0f, 1e-4f);
    EXPECT_NEAR(rs.sys.zoned.r(zoned::kTZLo), E(3, zisw::kCoilZoneTSup), 1e-4f);
    const ZoneSums z = sums();
    EXPECT_NEAR(sd(systd::kQHSys), z.reheat, 1.0);
    EXPECT_NEAR(sd(systd::kTRet), z.tsum / 3000.0, 1e-3);
}

TEST_F(HvUnitHour, CoilLoadIsTheMassFlowTimesTheEnthalpyRise) {
    setS(U::sysw::kFanRise, 2.0f);
    outdoors(0.0f);
    run();
    const double theat = sd(systd::kTHeat), tmix = sd(systd::kTMix), w = sd(systd::kWMix);
    EXPECT_NEAR(theat, E(1, zisw::kCoilZoneTSup) - 2.0, 1e-4);  // coil-leaving: less the fan's rise
    const double dh = engine::enthalpy(static_cast<float>(theat), static_cast<float>(w)) -
                      engine::enthalpy(static_cast<float>(tmix), static_cast<float>(w));
    EXPECT_NEAR(sd(systd::kQHCoil), -3000.0 * 4.5 * dh, 0.5);
    // Mixed air at the minimum outside share 0.2.
    EXPECT_NEAR(tmix, 0.8 * sd(systd::kTRet), 1e-3);
    EXPECT_LT(sd(systd::kQHCoil), 0.0f);
    EXPECT_FLOAT_EQ(S(frame::sysw::kCoilHeat), sd(systd::kQHCoil));
    EXPECT_FLOAT_EQ(S(frame::sysw::kCoilFlow), 3000.0f);
    EXPECT_FLOAT_EQ(sd(systd::kQCCoil), 0.0f);
}

TEST_F(HvUnitHour, EnergyBalanceOfTheHour) {
    // Coil = zones' heating by the air + heating the outside air (and what
    // the exhaust carries away) - the fans' heat, within the moisture term
    // of the enthalpies.
    setS(U::sysw::kFanRise, 2.0f);
    outdoors(0.0f);
    for (int k = 1; k <= 3; ++k) setZ(k, D::zonew::kExhaust, 150.0f);
    run();
    const ZoneSums z = sums();
    const double cfms = 3000.0, cfmrZones = cfms - z.exhaust, tretZones = z.tsum / cfmrZones;
    const double oa = std::max(0.2 * cfms, z.exhaust);
    const double outside = kC * oa * (tretZones - 0.0);
    const double fans = kC * cfms * 2.0;
    const double expect = z.airHeat + outside - fans;
    EXPECT_GT(expect, 0.0);
    EXPECT_NEAR(-sd(systd::kQHCoil), expect, 0.01 * expect);
    // The flows close: the return is the supply less the exhaust.
    EXPECT_NEAR(sd(systd::kCfmReturn) + sd(U::sd::kCfmX), cfms, 1e-3);
    EXPECT_NEAR(sd(U::sd::kCfmX), z.exhaust, 1e-3);
}

TEST_F(HvUnitHour, OutsideFlowIsNeverBelowTheZonesExhaust) {
    // 3 x 400 cfm of exhaust against 0.2 x 3000 = 600 of outside air: the
    // share becomes 1200 / 3000.
    for (int k = 1; k <= 3; ++k) setZ(k, D::zonew::kExhaust, 400.0f);
    run();
    EXPECT_NEAR(rs.sys.miscd.r(U::miscd::kOaShare), 0.4f, 1e-6f);
    EXPECT_NEAR(sd(systd::kTMix), 0.6 * sd(systd::kTRet) + 0.4 * 30.0, 1e-3);
}

TEST_F(HvUnitHour, OutsideAirSchedule) {
    struct Case {
        float value, share;
    } cases[] = {{0.5f, 0.5f}, {1.7f, 1.0f}, {-999.0f, 0.2f}};
    for (const Case& c : cases) {
        hour();
        setSI(U::sysw::kMinOutsideSchedule, kFree + 900);
        schedules[kFree + 900] = c.value;
        run();
        EXPECT_NEAR(rs.sys.miscd.r(U::miscd::kOaShare), c.share, 1e-6f) << c.value;
    }
}

TEST_F(HvUnitHour, DryReturnIsHeldAtTheMinimumByTheHumidifier) {
    // Outdoors 0.002, no latent load: the return would be 0.002, below 30 %
    // at the return temperature.
    setS(U::sysw::kMinHumidity, 30.0f);
    run();
    const float tret = sd(systd::kTRet);
    const float wmin = engine::WFUNC(tret, 30.0f, kP);
    ASSERT_GT(wmin, 0.002f);
    EXPECT_NEAR(sd(U::sd::kWRet), wmin, 1e-7f);
    EXPECT_NEAR(S(U::sysw::kReturnHumidity), wmin, 1e-7f);
    EXPECT_LT(sd(U::sd::kQHumid), 0.0f);
    // No infiltration or latent load (a = 0, rise 0): the supply needs Wn =
    // wmin; the mixture x Wo + (1 - x) wmin falls short by x (wmin - Wo).
    const double wmix = 0.2 * 0.002 + 0.8 * wmin;
    EXPECT_NEAR(sd(systd::kWMix), wmix, 1e-7);
    EXPECT_NEAR(sd(U::sd::kQHumid), (wmix - wmin) * 4774.5 * 3000.0, 0.05);
}

TEST_F(HvUnitHour, HumidReturnNeedsNoHumidifier) {
    setS(U::sysw::kMinHumidity, 30.0f);
    rs.sim.weath.setR(wth::kHumidity, 0.006f);
    rs.sys.dsystd.setR(D::dsystd::kWoa, 0.006f);
    run();
    EXPECT_NEAR(sd(U::sd::kWRet), 0.006f, 1e-7f);
    EXPECT_FLOAT_EQ(sd(U::sd::kQHumid), 0.0f);
}

TEST_F(HvUnitHour, MixedAirWarmerThanTheSupplyIdlesTheCoilAndRelievesTheReheat) {
    rs.sim.weath.setR(wth::kDryBulb, 110.0f);
    rs.sys.dsystd.setR(D::dsystd::kToa, 110.0f);
    run();
    const double tmix = sd(systd::kTMix), theat = sd(systd::kTHeat), w = sd(systd::kWMix);
    ASSERT_GT(tmix, theat);
    EXPECT_FLOAT_EQ(sd(systd::kQHCoil), 0.0f);
    const double excess = 3000.0 * 4.5 *
                          (engine::enthalpy(static_cast<float>(tmix), static_cast<float>(w)) -
                           engine::enthalpy(static_cast<float>(theat), static_cast<float>(w)));
    EXPECT_NEAR(sd(U::sd::kBaseboardShare), excess, 0.5);
    const ZoneSums z = sums();
    EXPECT_NEAR(sd(systd::kQHSys), std::min(z.reheat + excess, 0.0), 1.0);
}

TEST_F(HvUnitHour, ZoneAboveItsHeatingBandGetsNoReheat) {
    // Zone 2 warm (its load holds it well above 70 + 1).
    load(2, 12000.0f);
    setE(2, zisw::kT, 80.0f);
    setE(2, D::zisw::kPrev1, 80.0f);
    run();
    ASSERT_GT(E(2, zisw::kResultTMean), 71.0f);
    EXPECT_FLOAT_EQ(E(2, zisw::kResultLoad), 0.0f);
    EXPECT_LT(E(1, zisw::kResultLoad), 0.0f);
}

TEST_F(HvUnitHour, FanOffLeavesNoCoilLoadAndNoReturn) {
    rs.sys.systd.setR(systd::kFanOn, 0.0f);
    run();
    EXPECT_FLOAT_EQ(sd(systd::kQHCoil), 0.0f);
    EXPECT_FLOAT_EQ(sd(systd::kTRet), 0.0f);
    EXPECT_FLOAT_EQ(sd(systd::kCfms), 0.0f);
    for (int k = 1; k <= 3; ++k) EXPECT_FLOAT_EQ(E(k, zisw::kResultLoad), 0.0f);
}

TEST_F(HvUnitHour, ReturnPlenumTakesItsShareOfTheReturn) {
    // Zone 3 becomes the return plenum of the two others: share 1, exhaust
    // 200 cfm of the 2000 returned; the plenum's temperature is the return
    // with return path 2.
    setZI(3, zonew::kType, 3);
    setZ(3, D::zonew::kPlenumShare, 500.0f);
    setZ(3, D::zonew::kExhaust, 200.0f);
    setS(frame::sysw::kFloorArea, 500.0f);
    setSI(11, 1);
    setSI(17, entry(3));
    setS(U::sysw::kFlow, 2000.0f);
    run();
    EXPECT_NEAR(rs.sys.zoned.r(zoned::kCfmZon), 2000.0f, 1e-3f);  // the plenum's flow (last zone)
    EXPECT_NEAR(sd(U::sd::kPlenumExhaust), 200.0f, 1e-3f);
    EXPECT_NEAR(sd(U::sd::kCfmX), 200.0f, 1e-3f);
    EXPECT_NEAR(sd(systd::kCfmReturn), 1800.0f, 1e-3f);
    EXPECT_FLOAT_EQ(E(3, zisw::kResultFlag), 0.0f);  // no zone results for the plenum
}

}  // namespace
