// A hot-water loop with two boilers of 500,400 Btu/h (50 gpm on a 20 F rise
// at 500.4 Btu/h per gpm per F), each with its own pump, in the loop's third
// equipment group. The loop's balance runs for real (FLUIDPLANT modes 11 and
// 31); the boilers share the loop's flow as the equipment control decides:
// without an EQUIP-CTRL the default control picks the combination of units
// whose offered flows cover the loop's flow most closely, and shares the flow
// in proportion to what each offers; a sequential EQUIP-CTRL fills stage 1
// first. Expected values by energy balance: each boiler's load plus its
// pump's heat = its flow x 500.4 x (180 - 160), and their sum the loop's load.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/blocks.h"
#include "engine/csupport/framework.h"
#include "engine/curves.h"
#include "engine/plant.h"
#include "engine/plt/boiler.h"
#include "engine/plt/bypass.h"
#include "engine/plt/fluid.h"
#include "engine/plt/loop.h"
#include "engine/plt/pump.h"
#include "plant_bench.h"
#include "platform/msgbox.h"
#include "test_util.h"

namespace engine {
namespace {

namespace pw = plantwords;
namespace bo = plantwords::boiler;
namespace fn = plantwords::fluidnode;
namespace lr = plantwords::looprec;
namespace lf = plantwords::loopfluid;
namespace ls = plantwords::loopstate;
namespace lp = plantwords::loop;
namespace pu = plantwords::pump;
namespace e = plantwords::eqctrl;
using test::PlantBench;

constexpr double kCp = 500.4;
constexpr float kCapacity = 500400.0f;

class BoilerLoop : public ::testing::Test {
protected:
    PlantBench b;
    RunState& rs = b.rs;
    platform::ScopedMessageBoxCapture boxes;
    std::int32_t loop = 0, pumps = 0, boilers = 0, meters = 0, ec = 0, ret = 0, sup = 0, fuelIn = 0;

    std::int32_t curveRecord(int type, float a, float bb, float c) { return b.curveRecord(type, a, bb, c); }
    std::int32_t boiler(int k) const { return boilers + (k - 1) * bo::kLength; }
    std::int32_t pump(int k) const { return pumps + (k - 1) * pu::kLength; }
    float B(int k, int w) const { return rs.aa.r(boiler(k) + w); }
    void SetUp() override {
        pumps = b.lay(pw::kind::kPump, 2, pu::kLength);
        loop = b.lay(pw::kind::kLoop, 1, lr::kLength);
        boilers = b.lay(pw::kind::kBoiler, 2, bo::kLength);
        meters = b.lay(pw::kind::kMeter, 2, pw::meter::kLength);
        ec = b.lay(pw::kind::kEquipCtrl, 1, e::kLength);
        b.layParameters(0.0001f, 0.01f, 0.05f);
        rs.sys.miscd.setR(miscd::kKwToBtu, 3412.14f);
        rs.sys.miscd.setR(miscd::kBtuToKw, 1.0f / 3412.14f);
        // Water of constant properties.
        const std::int32_t fluid = b.layWater();
        // The loop: hot water, no loop pump, the design as its sizing would leave it.
        rs.aa.setI(loop + lp::kType, lp::kHw);
        rs.aa.setI(loop + lr::kOperation, 1);
        b.waterLoop(loop, fluid, static_cast<float>(kCp));
        rs.aa.setR(loop + lr::kShare, -66666.0f);
        rs.aa.setI(loop + lp::kForced, lp::kNotForced);
        rs.aa.setR(loop + lr::kHeatDesignDt, 20.0f);
        rs.aa.setR(loop + lr::kHeatDesignLoad, 2.0f * kCapacity);
        rs.aa.setR(loop + lr::kDesignHead, 30.0f);
        rs.aa.setR(loop + lr::kDesignFlow, 100.0f);
        rs.aa.setR(loop + lr::kDesignFlowInv, 0.01f);
        rs.aa.setI(meters + pw::meter::kType, pw::meter::kElectric);
        rs.aa.setI(meters + pw::meter::kLength + pw::meter::kType, pw::meter::kFuelMeter);
        const std::int32_t hirFplr = curveRecord(curve::kLinear, 0.1f, 0.9f, 0.0f);
        for (int k = 1; k <= 2; ++k) {
            const std::int32_t p = boiler(k), q = pump(k);
            rs.aa.setI(p + pw::component::kFamilyCode, pw::family::kBoilerHotWater);
            rs.aa.setI(p + bo::kType, 1);
            rs.aa.setR(p + bo::kCapacity, -kCapacity);
            rs.aa.setR(p + bo::kMinRatio, 0.25f);
            rs.aa.setR(p + bo::kMaxRatio, 1.0f);
            rs.aa.setR(p + bo::kHir, 1.25f);
            rs.aa.setI(p + bo::kLoop, 1);
            rs.aa.setI(p + bo::kGroupNode, 4);
            rs.aa.setI(p + bo::kPump, k);
            rs.aa.setI(p + bo::kElecMeter, 1);
            rs.aa.setI(p + bo::kFuelMeter, 2);
            rs.aa.setR(p + bo::kDesignHead, 10.0f);
            rs.aa.setR(p + bo::kMaxFlowRatio, 1.0f);
            rs.aa.setR(p + bo::kTubeDiameter, 2.0f);
            rs.aa.setR(p + bo::kRoughness, 0.00015f);
            rs.aa.setR(p + bo::kRatedVelocity, 4.0f);
            rs.aa.setR(p + bo::kReTurbulent, 10000.0f);
            rs.aa.setR(p + bo::kReLaminar, 2000.0f);
            rs.aa.setR(p + bo::kLaminarRatio, 1.0f);
            rs.aa.setR(p + bo::kRatedTemp, 180.0f);
            b.oneSpeedPump(q);
        }
        std::int32_t r = loop;
        FLUIDPLANT(rs, 203, r);
        for (int mode : {201, 202, 203}) each(mode);
        ASSERT_EQ(rs.status(), 0);
        for (int k = 1; k <= 2; ++k) rs.aa.setI(boiler(k) + bo::kHirFplr, hirFplr);
        const std::int32_t circuit = NEWRECORD(rs, 90);
        ret = NEWNODE(rs, loop, 0, circuit, loop, 52, 2, 0, 1.0f);
        sup = NEWNODE(rs, loop, 0, circuit, loop, 51, 1, 0, 1.0f);
        fuelIn = NEWNODE(rs, 1, 0, meters + pw::meter::kLength, 0, pw::meter::kNodeType, 1, 0, 1.0f);
        LINKNODES(rs);
        FLUIDPLANT(rs, 208, r);
        for (int mode : {205, 208, 110, 111, 119}) each(mode);
        for (int k = 1; k <= 2; ++k) {
            std::int32_t q = pump(k);
            PUMP(rs, 119, q);
        }
        FLUIDPLANT(rs, 119, r);
        ASSERT_EQ(rs.status(), 0);
    }
    void each(int mode) {
        for (int k = 1; k <= 2; ++k) {
            std::int32_t r = boiler(k);
            PLANTEQUIPALGS(rs, mode, r);
        }
    }
    void hour(float gpm) {
        for (std::int32_t n : {ret, sup}) {
            rs.aa.setR(n + fn::kFlow, gpm);
            rs.aa.setR(n + fn::kFlowScaled, gpm);
            rs.aa.setR(n + fn::kMinFlow, gpm);
            rs.aa.setR(n + node::kVars, 1.0f);
            rs.aa.setR(n + 26, 1.0f);
        }
        rs.aa.setR(ret + fn::kTemperature, 160.0f);
        // The loop's load is reckoned from the outlet temperature of the last hour.
        rs.aa.setR(rs.aa.i(loop + lr::kOutletNode) + fn::kTemperature, 180.0f);
        rs.aa.setR(loop + lr::kSetpoint, 180.0f);
        rs.aa.setI(loop + lr::kDayState, ls::kHeat);
        std::int32_t r = loop;
        FLUIDPLANT(rs, 11, r);
        FLUIDPLANT(rs, 31, r);
    }
    float flowOf(int k) const { return rs.aa.r(rs.aa.i(boiler(k) + bo::kOutletNode) + fn::kFlow); }
    // Each running boiler's load and pump heat make the rise of its flow.
    void expectBalance(int k) {
        const double f = flowOf(k);
        const double heat = f > 0.0 ? rs.aa.r(pump(k) + pu::kHeat) : 0.0;
        EXPECT_NEAR(B(k, bo::kLoad) + heat, f * kCp * 20.0, 2.0) << k;
        if (f > 0.0) {
            const double plr = std::max(static_cast<double>(B(k, bo::kLoad)) / kCapacity, 0.25);
            const double rf = std::min(1.0, static_cast<double>(B(k, bo::kLoad)) / kCapacity / 0.25);
            EXPECT_NEAR(B(k, bo::kFuelInput), kCapacity * 1.25 * (0.1 + 0.9 * plr) * rf, 2.0) << k;
        }
    }
    double loopLoad() const { return rs.aa.r(loop + lp::kLoad); }
};

TEST_F(BoilerLoop, SizedFromTheirCapacities) {
    for (int k = 1; k <= 2; ++k) {
        EXPECT_FLOAT_EQ(B(k, bo::kDesignCapacity), kCapacity);
        EXPECT_NEAR(B(k, bo::kDesignFlow), 50.0, 1e-3);
        EXPECT_NEAR(rs.aa.r(pump(k) + pu::kDesignFlow), 50.0, 1e-3);
        EXPECT_EQ(rs.aa.i(pump(k) + pu::kServed), boiler(k));
    }
}

TEST_F(BoilerLoop, DefaultControlSharesTheFlowOverBoth) {
    hour(60.0f);
    ASSERT_EQ(rs.status(), 0);
    // Neither boiler alone offers 60 gpm (each at most 50): both run, each
    // with 60 x 50 / (50 + 50) = 30 gpm.
    EXPECT_NEAR(flowOf(1), 30.0, 1e-3);
    EXPECT_NEAR(flowOf(2), 30.0, 1e-3);
    expectBalance(1);
    expectBalance(2);
    EXPECT_NEAR(rs.aa.r(loop + lr::kOutletTemp), 180.0, 0.01);
    EXPECT_NEAR(loopLoad(), 60.0 * kCp * 20.0, 2.0);
    const double heat = rs.aa.r(pump(1) + pu::kHeat) + rs.aa.r(pump(2) + pu::kHeat);
    EXPECT_NEAR(B(1, bo::kLoad) + B(2, bo::kLoad) + heat, loopLoad(), 2.0);
}

TEST_F(BoilerLoop, DefaultControlRunsOneWhenOneSuffices) {
    hour(40.0f);
    ASSERT_EQ(rs.status(), 0);
    // Either boiler alone covers 40 gpm: the first such combination (boiler 1).
    EXPECT_NEAR(flowOf(1), 40.0, 1e-3);
    EXPECT_FLOAT_EQ(flowOf(2), 0.0f);
    expectBalance(1);
    EXPECT_FLOAT_EQ(B(2, bo::kLoad), 0.0f);
    EXPECT_FLOAT_EQ(B(2, bo::kFuelInput), 0.0f);
    EXPECT_FLOAT_EQ(B(2, bo::kSetpoint), bo::kOff);
    EXPECT_NEAR(rs.aa.r(loop + lr::kOutletTemp), 180.0, 0.01);
}

TEST_F(BoilerLoop, SequentialControlFillsStageOneFirst) {
    rs.aa.setI(ec + e::kControlledType, e::kHw);
    rs.aa.setI(ec + e::kObject, 1);
    rs.aa.setR(ec + e::kRangeLimit + 1, 1000.0f);
    rs.aa.setI(ec + e::kSharing, 2);
    for (int j = 1; j <= 2; ++j) {
        rs.aa.setI(ec + e::entry(1, 2, j), j);
        rs.aa.setR(ec + e::entry(1, 2, j) + e::kStageOffset, static_cast<float>(j));
    }
    EQUIPCTRLSETUP(rs);
    ASSERT_EQ(rs.status(), 0);
    rs.aa.setI(loop + lp::kImposedA, ec);
    hour(60.0f);
    ASSERT_EQ(rs.status(), 0);
    // Stage 1 takes all it offers (50 gpm), stage 2 the remaining 10.
    EXPECT_NEAR(flowOf(1), 50.0, 1e-3);
    EXPECT_NEAR(flowOf(2), 10.0, 1e-3);
    expectBalance(1);
    expectBalance(2);
    EXPECT_NEAR(rs.aa.r(loop + lr::kOutletTemp), 180.0, 0.01);
}

TEST_F(BoilerLoop, MeteredFuelIsTheSumOfTheHours) {
    double metered = 0.0, summed = 0.0, boilerLoads = 0.0, loopLoads = 0.0;
    for (int h = 0; h < 48; ++h) {
        const float gpm = 10.0f + 3.5f * static_cast<float>(h % 24);
        hour(gpm);
        ASSERT_EQ(rs.status(), 0) << h;
        float total = 0.0f;
        METERNODE(rs, fuelIn, total);
        metered += total;
        for (int k = 1; k <= 2; ++k) {
            expectBalance(k);
            summed += B(k, bo::kFuelInput);
            boilerLoads += B(k, bo::kLoad) + (flowOf(k) > 0.0f ? rs.aa.r(pump(k) + pu::kHeat) : 0.0f);
        }
        loopLoads += loopLoad();
    }
    EXPECT_GT(summed, 0.0);
    EXPECT_NEAR(metered, summed, 1e-6 * summed);
    EXPECT_NEAR(boilerLoads, loopLoads, 0.001 * loopLoads);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// The hour's start flags every plant node; the loop calls its boilers without
// a gate, so a boiler that recomputes answers the flags of its own nodes
// (else they would stand for the whole hour and keep the plant iterating).
TEST_F(BoilerLoop, ARecomputedBoilerClearsItsNodesFlags) {
    ITERSETNODE(rs, 99999, 1);
    hour(60.0f);
    ASSERT_EQ(rs.status(), 0);
    for (int k = 1; k <= 2; ++k) {
        const std::int32_t list = rs.aa.i(boiler(k) + bo::kNodeList);
        ASSERT_GT(list, 0);
        EXPECT_EQ(ITERREQDNODE(rs, 0, list), 0) << k;
    }
}

}  // namespace
}  // namespace engine
