// GHPPWR and VHPPWR on hand-built curves: speed, cycling, input, supplemental
// heat and the water heater's settlement, against values worked out by hand.
#include <gtest/gtest.h>

#include "engine/sys/components.h"
#include "engine/sys/heatpump.h"
#include "frame_fixture.h"

namespace {

using namespace frametest;
namespace hw = engine::hp;

constexpr double kFactor = 1.0 / 3412.14;

class VarSpeed : public Frame {
protected:
    std::int32_t next = kFree;
    void SetUp() override {
        Frame::SetUp();
        rs.sys.miscd.setR(miscd::kBtuToKw, static_cast<float>(kFactor));
        rs.sys.miscd.setR(miscd::kKwToBtu, 3412.14f);
        rs.sim.weath.setR(wth::kDryBulb, 95.0f);
        // Capacity ratio = speed ratio; input ratio 0.2 + 0.8 x speed ratio;
        // the cycling curves give back the part-load ratio.
        setSI(hw::sysw::kCoolSpeedCap, linearCurve(take(), 0.0f, 1.0f));
        setSI(hw::sysw::kCoolSpeedEir, linearCurve(take(), 0.2f, 0.8f));
        setSI(hw::sysw::kCoolCycling, linearCurve(take(), 0.0f, 1.0f));
        setSI(hw::sysw::kHeatSpeedCap, linearCurve(take(), 0.0f, 1.0f));
        setSI(hw::sysw::kHeatSpeedEir, linearCurve(take(), 0.2f, 0.8f));
        setSI(hw::sysw::kHeatCycling, linearCurve(take(), 0.0f, 1.0f));
        setS(hw::sysw::kCoolEir, 0.3f);
        setS(hw::sysw::kHeatEir, 0.3f);
        setS(hw::sysw::kCoolCap, 36000.0f);
        setS(hw::sysw::kHeatCap, -36000.0f);
        setS(hw::sysw::kCoolMaxSpeed, 3600.0f);
        setS(hw::sysw::kCoolMinSpeed, 1200.0f);
        setS(hw::sysw::kHeatMaxSpeed, 3600.0f);
        setS(hw::sysw::kHeatMinSpeed, 1200.0f);
        setS(hw::sysw::kMinOat, 10.0f);
        setS(hw::sysw::kSuppMaxOat, 40.0f);
        setS(hw::sysw::kDefrostMaxOat, -100.0f);
        setS(hw::sysw::kOutdoorFanMinT, 1000.0f);  // no outdoor fan unless a test asks
    }
    std::int32_t take() {
        const std::int32_t j = next;
        next += 60;
        return j;
    }
    float Z(int w) const { return rs.sys.shpz.r(w); }
    float H(int w) const { return rs.sys.shp.r(w); }
    float SD(int w) const { return rs.sys.systd.r(w); }
};

TEST_F(VarSpeed, CoolingSpeedAndCyclingByHand) {
    struct Case {
        float load;
        double speed, cf, input;
    };
    // 24000: ratio 24000 / 36001 between the minimum 1/3 and 1, no cycling;
    // input 0.3 x (0.2 + 0.8 s) x 36000. 6000: minimum speed; ratio at the
    // minimum 6000 / 12001; factor ratio / (ratio + 0.001); input
    // 0.3 x (0.2 + 0.8 / 3) x 36000 x factor.
    const Case cases[] = {
        {24000.0f, 24000.0 / 36001.0, 1.0, 7919.8},
        {6000.0f, 1.0 / 3.0, 0.998004, 5029.9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.load);
        VHPPWR(rs, c.load, 80.0f, 67.0f, 0.0f, 1);
        EXPECT_NEAR(H(hw::shp::kSpeed) / 3600.0, c.speed, 2e-5);
        EXPECT_NEAR(Z(hw::shpz::kCoolRun), c.cf, 1e-6);
        EXPECT_NEAR(Z(hw::shpz::kCoolInput), c.input, 0.1);
        EXPECT_NEAR(Z(hw::shpz::kCoolDelivered), c.load, 0.01);
        EXPECT_NEAR(H(hw::shp::kCoolInput), c.input, 0.1);  // copied into the system sums
    }
    EXPECT_NEAR(H(hw::shp::kSpeed), 1200.0, 0.01);
    // The compressor's electric in the hour's cooling electric and word 423.
    EXPECT_NEAR(SD(hw::systd::kCoolElec), (7919.8 + 5029.9) * kFactor, 1e-4);
    EXPECT_NEAR(S(hw::sysw::kElectric), (7919.8 + 5029.9) * kFactor, 1e-4);
}

TEST_F(VarSpeed, CoolingLoadOfOneUnitReturnsWithoutResults) {
    rs.sys.shpz.setR(hw::shpz::kCoolInput, 55.0f);
    VHPPWR(rs, 1.0f, 80.0f, 67.0f, 0.0f, 1);
    EXPECT_EQ(Z(hw::shpz::kCoolInput), 0.0f);
    EXPECT_EQ(Z(hw::shpz::kCoolRun), 0.0f);
    EXPECT_EQ(SD(hw::systd::kCoolElec), 0.0f);
}

TEST_F(VarSpeed, LoadAboveFullSpeedIsPartlyUnmet) {
    VHPPWR(rs, 40000.0f, 80.0f, 67.0f, 0.0f, 1);
    EXPECT_EQ(H(hw::shp::kSpeed), 3600.0f);
    EXPECT_NEAR(Z(hw::shpz::kCoolUnmet), 4000.0, 0.01);
    EXPECT_NEAR(Z(hw::shpz::kCoolDelivered), 36000.0, 0.01);
}

TEST_F(VarSpeed, HeatingSpeedByHand) {
    rs.sim.weath.setR(wth::kDryBulb, 47.0f);
    VHPPWR(rs, -24000.0f, 70.0f, 0.0f, 0.0f, 2);
    EXPECT_NEAR(H(hw::shp::kSpeed) / 3600.0, 24000.0 / 36001.0, 2e-5);
    EXPECT_NEAR(Z(hw::shpz::kHeatInput), 7919.8, 0.1);
    EXPECT_NEAR(Z(hw::shpz::kHeatDelivered), -24000.0, 0.01);
    EXPECT_NEAR(SD(hw::systd::kElecH), 7919.8 * kFactor, 1e-4);
    EXPECT_NEAR(SD(hw::systd::kHeatCapNeg), -36000.0, 0.01);
}

TEST_F(VarSpeed, NoCompressorHeatAfterCoolingInTheHour) {
    setS(hw::sysw::kSuppCap, -20000.0f);
    rs.sim.weath.setR(wth::kDryBulb, 35.0f);
    VHPPWR(rs, 6000.0f, 80.0f, 67.0f, 0.0f, 1);
    const float coolElec = SD(hw::systd::kCoolElec);
    VHPPWR(rs, -10000.0f, 70.0f, 0.0f, 0.0f, 2);
    EXPECT_EQ(Z(hw::shpz::kHeatInput), 0.0f);
    EXPECT_NEAR(Z(hw::shpz::kSuppLoad), -10000.0, 0.01);
    // The electric supplemental heat takes the load.
    EXPECT_NEAR(Z(hw::shpz::kSuppFuel), 10000.0, 0.01);
    EXPECT_NEAR(SD(hw::systd::kElecH), 10000.0 * kFactor, 1e-4);
    EXPECT_NEAR(S(hw::sysw::kElectric), coolElec + 10000.0 * kFactor, 1e-4);
}

TEST_F(VarSpeed, EngineFurnaceBurnsStandbyWhenIdle) {
    setS(hw::sysw::kFurnaceStandby, 500.0f);
    setS(hw::sysw::kSuppCap, -20000.0f);
    rs.sim.weath.setR(wth::kDryBulb, 47.0f);
    // No load: only the standby fuel.
    GHPPWR(rs, -0.5f, 70.0f, 0.0f, 0.0f, 2);
    EXPECT_NEAR(Z(hw::shpz::kHeatAux), 500.0, 1e-3);
    EXPECT_NEAR(SD(hw::systd::kFuelH), 500.0, 1e-3);
    // A load the compressor meets: the engine's fuel plus the standby fuel.
    GHPPWR(rs, -24000.0f, 70.0f, 0.0f, 0.0f, 2);
    EXPECT_NEAR(Z(hw::shpz::kHeatAux), 500.0, 1e-3);
    EXPECT_NEAR(SD(hw::systd::kFuelH), 500.0 + 500.0 + 7919.8, 0.1);
}

TEST_F(VarSpeed, EngineSupplementalFurnaceByHand) {
    setS(hw::sysw::kFurnaceStandby, 500.0f);
    setS(hw::sysw::kSuppCap, -20000.0f);
    setS(hw::sysw::kFurnaceHir, 1.25f);
    setSI(hw::sysw::kFurnaceHirFplr, linearCurve(take(), 0.0f, 1.0f));
    setS(hw::sysw::kFurnaceAux, 0.2f);
    rs.sim.weath.setR(wth::kDryBulb, 5.0f);  // below the compressor's limit
    GHPPWR(rs, -10000.0f, 70.0f, 0.0f, 0.0f, 2);
    // Ratio 10000 / 19999; fuel ratio x 20000 x 1.25; standby (1 - ratio) x 500;
    // auxiliary ratio x 0.2 kW.
    const double p = 10000.0 / 19999.0;
    EXPECT_NEAR(H(hw::shp::kSuppPlr), p, 1e-6);
    EXPECT_NEAR(Z(hw::shpz::kSuppFuel), p * 25000.0, 0.01);
    EXPECT_NEAR(SD(hw::systd::kFuelH), p * 25000.0 + (1.0 - p) * 500.0, 0.01);
    EXPECT_NEAR(SD(hw::systd::kElecH), p * 0.2, 1e-6);
    EXPECT_NEAR(Z(hw::shpz::kHeatAux), (1.0 - p) * 500.0 + p * 0.2 * 3412.14, 0.01);
    EXPECT_NEAR(rs.sys.enduse.r(hw::enduse::kDefrost), p * 0.2, 1e-6);
}

TEST_F(VarSpeed, SettlementSplitsByTheOffers) {
    const std::int32_t heater = take();
    setSI(hw::sysw::kRecoveryHeater, heater);
    aa.setR(heater + hw::kHeaterDemand, -2000.0f);
    rs.sys.shp.setR(hw::shp::kRecoveryOffered, -3000.0f);
    rs.sys.shp.setR(hw::shp::kCoolRecovery, -1000.0f);
    // Net -4000 offered; the heater takes 2000, three quarters from heating.
    GHPPWR(rs, 0.0f, 70.0f, 0.0f, 0.0f, 3);
    EXPECT_NEAR(H(hw::shp::kRecoveryTaken), -1500.0, 0.01);
    EXPECT_NEAR(H(hw::shp::kCoolRecovered), -500.0, 0.01);
    EXPECT_NEAR(aa.r(heater + hw::kHeaterReclaimed), -4000.0, 0.01);
    // The electric unit settles within its calls: mode 3 does nothing.
    VHPPWR(rs, 0.0f, 70.0f, 0.0f, 0.0f, 3);
    EXPECT_NEAR(H(hw::shp::kRecoveryTaken), -1500.0, 0.01);
}

}  // namespace
