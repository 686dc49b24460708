// The display fixture's hour: the product approach to the case air, the
// case energy balance against the coil load, an hour without defrost, fans
// stopped during defrost, the anti-sweat controls at their limits and the
// enthalpy of deposited water.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/rfg/system.h"
#include "fixture_rig.h"

namespace engine {
namespace {

using namespace coiltest;
namespace nw = rfgwords::node;

// Without defrost the product follows the case air: Tp1 - Tair = (Tp0 -
// Tair) (1 - approach)^1, and the coil's air-side load equals the case's
// gains (no surface moisture: contact fractions 0).
TEST_F(FixtureHour, ProductApproachAndCaseBalance) {
    prepare();
    double coilSum = 0.0, gainSum = 0.0;
    for (int h = 0; h < 48; ++h) {
        SCOPED_TRACE(h);
        const float tp0 = R(f, fw::kProductT1);
        hour();
        EXPECT_FLOAT_EQ(R(f, fw::kRefgFractionHour), 1.0f);
        EXPECT_FLOAT_EQ(R(f, fw::kProductT0), tp0);
        const double tair = R(f, fw::kCaseT);
        EXPECT_NEAR(R(f, fw::kProductT1) - tair, (tp0 - tair) * 0.7, 1e-3);
        const double gains = R(f, 231) + R(f, 234) + R(f, 235) + R(f, 216) +
                             (R(f, fw::kProductT0) - R(f, fw::kProductT1)) * R(f, fw::kProductCap);
        EXPECT_NEAR(R(c, cw::kAirSideQ), gains, 0.01 * gains);
        coilSum += R(c, cw::kAirSideQ);
        gainSum += gains;
    }
    EXPECT_NEAR(coilSum, gainSum, 0.005 * gainSum);
}

// With its convergence histories the fixture iterates on them: the list the
// plant gates it on holds the fixture's four and the coil's five, the case
// balance still closes within 1 % every hour, the loops' own histories are
// settled when the hour's calls return, and the product follows the case
// air as without histories.
TEST_F(FixtureHour, HistoriesGateTheFixtureAndKeepTheBalance) {
    histories = true;
    prepare();
    const std::int32_t list = rs.aa.i(f + fw::kHistories);
    ASSERT_GT(list, 0);
    EXPECT_EQ(listCount(rs, list), 9);
    for (int w : {fw::kRefgOuter, fw::kDefOuter, fw::kRefgInner, fw::kDefInner}) EXPECT_GT(rs.aa.i(f + w), 0) << w;
    for (int w : {cw::kDefrostHistory, cw::kNodeHistory, cw::kTeHistory, cw::kLoadHistory, cw::kCouplingHistory})
        EXPECT_GT(rs.aa.i(c + w), 0) << w;
    double coilSum = 0.0, gainSum = 0.0;
    for (int h = 0; h < 48; ++h) {
        SCOPED_TRACE(h);
        const float tp0 = R(f, fw::kProductT1);
        hour();
        const double tair = R(f, fw::kCaseT);
        EXPECT_NEAR(R(f, fw::kProductT1) - tair, (tp0 - tair) * 0.7, 1e-3);
        const double gains = R(f, 231) + R(f, 234) + R(f, 235) + R(f, 216) +
                             (R(f, fw::kProductT0) - R(f, fw::kProductT1)) * R(f, fw::kProductCap);
        EXPECT_NEAR(R(c, cw::kAirSideQ), gains, 0.01 * gains);
        coilSum += R(c, cw::kAirSideQ);
        gainSum += gains;
        for (int w : {fw::kRefgOuter, fw::kDefOuter, fw::kRefgInner, fw::kDefInner})
            EXPECT_EQ(ITERREQDHSTY(rs, rs.aa.i(f + w)), 0) << w;
        for (int w : {cw::kTeHistory, cw::kLoadHistory, cw::kCouplingHistory})
            EXPECT_EQ(ITERREQDHSTY(rs, rs.aa.i(c + w)), 0) << w;
    }
    EXPECT_NEAR(coilSum, gainSum, 0.005 * gainSum);
}

// A moisture source on surfaces that take up nothing (contact fractions
// 0): the stored moisture grows by the source each hour up to its largest
// mass and no further.
TEST_F(FixtureHour, SurfaceMoistureNeverExceedsItsLargestMass) {
    prepare([&] {
        set(f, fw::kMoistFixed, 0.4f);
        set(f, fw::kMoistPerSize, 0.0f);
        set(f, fw::kSurfMoistFixed, 1.0f);
    });
    EXPECT_FLOAT_EQ(R(f, fw::kSurfMoistMax), 1.0f);
    const float expect[] = {0.4f, 0.8f, 1.0f, 1.0f};
    for (float x : expect) {
        hour();
        EXPECT_NEAR(R(f, 249), x, 1e-5);
        EXPECT_LE(R(f, 259), 1.0f + 1e-6f);  // the source share is cut with it
    }
}

TEST_F(FixtureHour, HourWithoutDefrostClearsTheDefrostNodes) {
    rs.aa.setI(f + fw::kDefrostType, 0);
    prepare();
    const std::int32_t n = NEWRECORD(rs, 30);
    rs.aa.setI(f + fw::kSensDef1, n);
    set(n, 17, 5.0f);
    const float td = R(f, fw::kCaseDefT), wd = R(f, fw::kCaseDefW);
    hour();
    EXPECT_FLOAT_EQ(R(n, 17), 0.0f);
    EXPECT_FLOAT_EQ(R(f, fw::kCaseDefT), td);
    EXPECT_FLOAT_EQ(R(f, fw::kCaseDefW), wd);
    EXPECT_FLOAT_EQ(R(f, 230), 0.0f);
}

// Fans stopped during defrost: the coil neither cools nor dries the case
// in the defrost portion; its defrost heat still reaches the case.
TEST_F(FixtureHour, FansStoppedDuringDefrost) {
    rs.aa.setI(f + fw::kDefrostType, 1);
    rs.aa.setI(f + fw::kFansOffInDefrost, 1);
    rs.aa.setI(f + fw::kDefrostTermination, 1);
    set(f, fw::kDefrostMinutes, 30.0f);
    set(f, fw::kDefrostsPerDay, 4.0f);
    set(f, fw::kDefrostRise, 10.0f);
    set(f, fw::kDefrostInfFactor, 1.0f);
    set(f, fw::kDefrostHeatFixed, 2000.0f);
    set(f, fw::kFrostLimitFixed, 0.5f);
    rs.aa.setI(f + fw::kDefrostInitiation, 2);
    prepare();
    set(c, cw::kFrostEnd, 1.2f);
    // No load left from an earlier hour: only a refrigerating pass sets one.
    set(c, cw::kLoad, 0.0f);
    set(c, cw::kAirSideQ, 0.0f);
    hour();
    EXPECT_FLOAT_EQ(R(c, cw::kDefrostOn), 1.0f);
    // Half an hour of 2000 Btu/h melts 1.2 lb at 18 Btu/lb; the rest heats the case.
    EXPECT_NEAR(R(c, cw::kMeltUsed), 1.2 * 18.0, 1e-3);
    EXPECT_NEAR(R(c, cw::kCaseDefrostHeat), 1000.0 - 1.2 * 18.0, 1e-2);
    EXPECT_NEAR(R(c, cw::kDefrostFraction), 0.5f, 1e-6);
    EXPECT_NEAR(R(f, fw::kRefgFractionHour), 0.5f, 1e-6);
    EXPECT_FLOAT_EQ(R(f, 218), R(c, cw::kCaseDefrostHeat));
    // The defrost-portion case air is warmer than the refrigerating one.
    EXPECT_GT(R(f, fw::kCaseDefT), R(f, fw::kCaseT));
    // The first refrigerating call after the defrost portion only swaps the
    // saved states; the coil still carries a refrigerating load and draws
    // refrigerant for it, so the fixture made a second refrigerating pass.
    EXPECT_FLOAT_EQ(R(c, cw::kFirstPass), 2.0f);
    EXPECT_GT(R(c, cw::kLoad), 0.0f);
    EXPECT_GT(R(c, cw::kAirSideQ), 0.0f);
    // The hour's case balance with its defrost portion: the coil removes the
    // conduction and infiltration of both portions, the internal gains of
    // both, the defrost heat that reached the case and the product's release.
    const double gains = R(f, fw::kConductionHour) + R(f, fw::kInfSensibleHour) + R(f, fw::kInfLatentHour) +
                         R(f, fw::kRefgGains) + R(f, fw::kDefrostGains) + R(f, fw::kDefrostToCase) +
                         (R(f, fw::kProductT0) - R(f, fw::kProductT1)) * R(f, fw::kProductCap) +
                         R(f, fw::kPhaseRefg) + R(f, fw::kPhaseDefrost);
    EXPECT_NEAR(R(c, cw::kAirSideQ), gains, 0.01 * gains);
}

// Every defrost hour starts its defrost portion from the saved defrost state
// and swaps to the refrigerating state on its first refrigerating call, not
// only the run's first defrost hour: the defrost state saved at the swap
// (the defrost fraction in word 120) is each hour's own. The two hours
// start with different frost and end their melt-terminated defrosts at
// different fractions, so a state kept from the first hour would show.
TEST_F(FixtureHour, EveryDefrostHourSavesItsOwnDefrostState) {
    rs.aa.setI(f + fw::kDefrostType, 1);
    rs.aa.setI(f + fw::kFansOffInDefrost, 1);
    rs.aa.setI(f + fw::kDefrostTermination, 2);
    rs.aa.setI(f + fw::kDefrostInitiation, 2);
    set(f, fw::kDefrostMinutes, 30.0f);
    set(f, fw::kDefrostRise, 10.0f);
    set(f, fw::kDefrostInfFactor, 1.0f);
    set(f, fw::kDefrostHeatFixed, 2000.0f);
    set(f, fw::kFrostLimitFixed, 0.5f);
    prepare();
    constexpr int kSavedFraction = 120;
    std::vector<float> fractions;
    for (float frost : {1.2f, 0.6f}) {
        set(c, cw::kFrostEnd, frost);
        hour();
        ASSERT_FLOAT_EQ(R(c, cw::kDefrostOn), 1.0f);
        EXPECT_FLOAT_EQ(R(c, cw::kFirstPass), 2.0f);
        EXPECT_FLOAT_EQ(R(c, kSavedFraction), R(c, cw::kDefrostFraction)) << frost;
        fractions.push_back(R(c, cw::kDefrostFraction));
    }
    EXPECT_NE(fractions[0], fractions[1]);
}

// A defrost that warms the case above 70 F is cautioned once per run.
TEST_F(FixtureHour, HotDefrostCautionsOnce) {
    rs.aa.setI(f + fw::kDefrostType, 1);
    rs.aa.setI(f + fw::kFansOffInDefrost, 1);
    rs.aa.setI(f + fw::kDefrostTermination, 1);
    rs.aa.setI(f + fw::kDefrostInitiation, 2);
    set(f, fw::kDefrostMinutes, 30.0f);
    set(f, fw::kDefrostRise, 10.0f);
    set(f, fw::kDefrostInfFactor, 1.0f);
    set(f, fw::kDefrostHeatFixed, 60000.0f);
    set(f, fw::kFrostLimitFixed, 0.5f);
    prepare();
    for (int h = 0; h < 2; ++h) {
        set(c, cw::kFrostEnd, 1.2f);
        hour();
        ASSERT_GT(R(f, fw::kCaseDefT), 70.0f);
    }
    const std::string t = listingText();
    EXPECT_EQ(count(t, "The defrost mode in Refg-Fixture: DAIRY-CASE"), 1);
    EXPECT_EQ(count(t, "is heating the fixture to a temperature of:"), 1);
    EXPECT_FLOAT_EQ(R(f, fw::kDefrostCautioned), 1.0f);
}

TEST_F(FixtureHour, AntiSweatControlsAtTheirLimits) {
    prepare();
    struct Case {
        int ctrl;
        float rh, dew, expect;
    };
    // Control 3: on at 60 %, off at 30 %; control 4: on at 50 F, off at 40 F.
    const Case cases[] = {{3, 30, 0, 0.0f}, {3, 60, 0, 1.0f}, {3, 70, 0, 1.0f}, {3, 20, 0, 0.0f},
                          {4, 0, 40, 0.0f}, {4, 0, 50, 1.0f}, {4, 0, 55, 1.0f}, {4, 0, 45, 0.5f}};
    set(f, fw::kSweatRhOn, 60.0f);
    set(f, fw::kSweatRhOff, 30.0f);
    set(f, fw::kSweatDewOn, 50.0f);
    set(f, fw::kSweatDewOff, 40.0f);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.ctrl * 1000 + k.rh + k.dew);
        rs.aa.setI(f + fw::kSweatCtrl, k.ctrl);
        if (k.ctrl == 3) set(z1, 342, WFUNC(75.0f, k.rh, kP));
        else set(z1, 341, k.dew);
        hour();
        EXPECT_NEAR(R(f, 243) / R(f, fw::kSweatTotal), k.expect, 1e-4);
    }
}

TEST(DepositedWater, EnthalpyOfIceWaterAndTheBlend) {
    struct Case {
        float t, h;
    };
    const Case cases[] = {{20.0f, 0.487f * -12.0f - 143.35f},
                          {31.0f, 0.487f * -1.0f - 143.35f},
                          {32.0f, 0.5f * -143.35f},
                          {33.0f, 1.0f},
                          {40.0f, 8.0f}};
    for (const Case& k : cases) EXPECT_NEAR(depositedWaterEnthalpy(k.t), k.h, 1e-4) << k.t;
}

}  // namespace
}  // namespace engine
