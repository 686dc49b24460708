// The compressor models: unloading, sizing, the efficiency curve, the
// centrifugal motor limit, the finish and the COP check, against values
// worked by hand.
#include <cmath>
#include <vector>

#include "compression_rig.h"
#include "engine/messages.h"

namespace engine::test {
namespace {

class Compressor : public CompressionRig {
protected:
    std::int32_t g = 0, c = 0;
    // A group of one compressor, offered ts with suction enthalpy hs.
    void one(int type = 1) {
        g = group("GRP", 0, 20, 4);
        makeNodes(g);
        c = compressor(g, 1000, 20, 1, type);
        wire();
    }
    void offer(float ts, float hs = 100.0f) {
        const std::int32_t dn = I(g, sgw::kDischargeNode);
        rs.aa.setR(dn + nww::kRequiredTemp, ts);
        rs.aa.setR(dn + nww::kEnthalpy, hs);
        rs.aa.setR(dn + nww::kPressure, 120 + ts);
    }
    float capacity(float ts) {
        offer(ts);
        COMPRESSORALGS(rs, 21, c);
        return inletR(c, nww::kCapacityFlow);
    }
    void weight(float w, float ratio = 1.0f) {
        const std::int32_t cn = I(g, sgw::kControlNode);
        rs.aa.setR(cn + node::kSecondVar, w);
        rs.aa.setR(cn + nww::kFlow, ratio);
    }
    void signal(float s) { rs.aa.setR(I(g, sgw::kControlNode) + node::kVars, s); }
};

TEST_F(Compressor, DispatchThroughANodeReachesItsOwner) {
    one();
    offer(10);
    COMPRESSORALGS(rs, 21, I(c, cpw::kInletNode));
    EXPECT_FLOAT_EQ(inletR(c, nww::kCapacityFlow), 1200.0f);
    EXPECT_EQ(I(c, cpw::kControlNode), I(g, sgw::kControlNode));
    rs.aa.setI(c + cpw::kType, 9);  // no such model: nothing changes
    offer(20);
    COMPRESSORALGS(rs, 21, c);
    EXPECT_FLOAT_EQ(inletR(c, nww::kCapacityFlow), 1200.0f);
}

TEST_F(Compressor, RepeatedPointsFollowEveryInputAndKeepCountingCurveLimits) {
    one();
    // Capacity (1000 + 10 Ts - 5 Tc) x (1 + 0.01 SH) x scale; the table's
    // vapour enthalpy is 100 + 0.1 T with cp 0.2, and the discharge node at
    // 220 psia condenses at 100 F.
    rs.aa.setI(c + cpw::kCapFT, curveRec(curve::kBiLinear, {1000, 10, 0, -5}));
    rs.aa.setI(c + cpw::kCapFSH, curveRec(curve::kLinear, {1, 0.01f}));
    auto at = [&](float ts, float hs) {
        offer(ts, hs);
        COMPRESSORALGS(rs, 21, c);
        return inletR(c, nww::kCapacityFlow);
    };
    EXPECT_FLOAT_EQ(at(10, 101), 600.0f);  // saturated: no superheat
    EXPECT_FLOAT_EQ(at(20, 101), 700.0f);  // below saturation at 20 F: none either
    EXPECT_FLOAT_EQ(at(10, 101), 600.0f);
    EXPECT_FLOAT_EQ(at(10, 111), 900.0f);  // 50 F of superheat
    rs.aa.setR(dnode + nww::kPressure, 200.0f);  // condensing at 80 F
    EXPECT_FLOAT_EQ(at(10, 111), 1050.0f);
    rs.aa.setR(c + cpw::kCapScale, 2.0f);
    EXPECT_FLOAT_EQ(at(10, 111), 2100.0f);
    // A suction temperature beyond the curve's limit (15 F) is clamped and
    // counted on every evaluation, repeated or not.
    const std::int32_t lim = curveRec(curve::kBiLinear, {1000, 10, 0, -5}, 0, -1.0e10f, 15.0f);
    rs.aa.setI(c + cpw::kCapFT, lim);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_FLOAT_EQ(at(20, 111), (1000 + 150 - 400) * 1.45f * 2.0f);  // hv(20) = 102: 45 F of superheat
        EXPECT_EQ(I(lim, curve::kXOutOfRange), k);
    }
}

TEST_F(Compressor, KeptPointsAreFoundInAnyOrderAndAfterTheRingTurns) {
    one();
    // Capacity 1000 + 10 Ts - 5 Tc condensing at 100 F: 500 + 10 Ts (the
    // suction enthalpy of 100 is below the vapour's 100 + 0.1 Ts: no
    // superheat). Each value found kept must be the fresh evaluation's to the
    // bit: design mode 110 drops the kept points before each fresh one.
    rs.aa.setI(c + cpw::kCapFT, curveRec(curve::kBiLinear, {1000, 10, 0, -5}));
    std::vector<float> fresh;
    for (int ts = 0; ts < 40; ++ts) {
        COMPRESSORALGS(rs, 110, c);
        fresh.push_back(capacity(static_cast<float>(ts)));
        EXPECT_NEAR(fresh.back(), 500.0f + 10.0f * ts, 1e-3f) << ts;
    }
    COMPRESSORALGS(rs, 110, c);
    const auto expect = [&](int ts) { EXPECT_EQ(capacity(static_cast<float>(ts)), fresh[ts]) << ts; };
    for (int round = 0; round < 3; ++round)
        for (int ts = 0; ts < 6; ++ts) expect(ts);  // the order the balance asks in
    for (int ts = 5; ts >= 0; --ts) expect(ts);     // backwards: each look-up starts past the last found
    for (int ts : {3, 0, 5, 1, 4, 2, 2, 2}) expect(ts);
    for (int ts = 10; ts < 40; ++ts) expect(ts);  // more points than are kept: the first ones go
    for (int ts : {0, 39, 1, 38, 24, 25, 23, 0}) expect(ts);
}

TEST_F(Compressor, UnloadingBySuctionTemperature) {
    one();
    rs.aa.setI(c + cpw::kCapCtrl, 1);
    rs.aa.setR(c + cpw::kUnloadMidT, 18);
    rs.aa.setR(c + cpw::kUnloadWidth, 4);
    rs.aa.setR(c + cpw::kMinUnloadRatio, 0.25f);
    COMPRESSORALGS(rs, 110, c);
    EXPECT_FLOAT_EQ(R(c, cpw::kUnloadInvWidth), 0.25f);
    EXPECT_FLOAT_EQ(R(c, cpw::kUnloadSpan), 0.75f);
    // m = f x 0.75 + 0.25 with f = (Ts - 18)/4 + 0.5 limited to 0..1.
    const struct {
        float ts, f;
    } cases[] = {{18, 0.5f}, {20, 1.0f}, {25, 1.0f}, {16, 0.0f}, {10, 0.0f}, {19, 0.75f}};
    for (const auto& k : cases)
        EXPECT_NEAR(capacity(k.ts), (1000 + 20 * k.ts) * (k.f * 0.75f + 0.25f), 1e-2f) << k.ts;
}

TEST_F(Compressor, UnloadingByControlSignalAndInvertedSignals) {
    one();
    rs.aa.setI(c + cpw::kCapCtrl, 2);
    rs.aa.setR(c + cpw::kMaxCtrlSignal, 0.8f);
    rs.aa.setR(c + cpw::kMinCtrlSignal, 0.2f);
    rs.aa.setR(c + cpw::kMinUnloadRatio, 0.4f);
    COMPRESSORALGS(rs, 110, c);
    signal(0.5f);  // f = 0.3 / 0.6 = 0.5: m = 0.5 x 0.6 + 0.4
    EXPECT_NEAR(capacity(10), 1200 * 0.7f, 1e-2f);
    signal(1.0f);
    EXPECT_NEAR(capacity(10), 1200.0f, 1e-2f);
    rs.aa.setR(c + cpw::kMaxCtrlSignal, 0.2f);
    COMPRESSORALGS(rs, 110, c);
    EXPECT_EQ(rs.status(), 1);
    const std::string text = listingText();
    EXPECT_NE(text.find("Compressor: COMP1"), std::string::npos);
    EXPECT_NE(text.find("MAX-CTRL-SIGNAL greater than the MIN-CTRL-SIGNAL."), std::string::npos);
    EXPECT_EQ(boxes.requests().back().text, "Compressor Ctrl signals inverted");
    EXPECT_EQ(boxes.requests().back().caption, "COMPRESSOR Errors");
}

TEST_F(Compressor, SizingWithoutInputTakesTheCurveValue) {
    one();
    // Capacity 1000 + 10 Ts - 5 Tc: the design condensing temperature is
    // 100 F when the discharge pressure is unknown.
    rs.aa.setI(c + cpw::kCapFT, curveRec(curve::kBiLinear, {1000, 10, 0, -5}));
    rs.aa.setR(dnode + nww::kPressure, -88888.0f);
    offer(20);
    rs.aa.setR(I(g, sgw::kDischargeNode) + nww::kFlow, 5000);
    COMPRESSORALGS(rs, 111, c);
    EXPECT_FLOAT_EQ(R(c, cpw::kCapScale), 1.0f);
    EXPECT_FLOAT_EQ(R(c, cpw::kDesignFlow), 1000 + 200 - 500);
    EXPECT_FLOAT_EQ(inletR(c, nww::kFlow), 700.0f);
    EXPECT_FLOAT_EQ(inletR(c, nww::kHeat), 700.0f * (100 - kHref));
}

TEST_F(Compressor, SizingBySizeRatedCapacityAndGroupShare) {
    g = group("GRP", 0, 20, 4);
    makeNodes(g);
    const std::int32_t a = compressor(g, 0, 0, 1), b = compressor(g, 0, 0, 1);
    wire();
    c = a;
    offer(20);
    rs.aa.setR(I(g, sgw::kDischargeNode) + nww::kFlow, 3000);
    const std::int32_t cap = curveRec(curve::kLinear, {0.5f, 0.025f}, 7);  // 1.0 at 20 F
    const struct {
        float rated, size;
        float wantScale, wantFlow;
    } cases[] = {
        {0, 0, 1500, 1500},       // kind 7: the group's flow shared by the two
        {0, 0.4f, 1200, 1200},    // 40 % of 3000
        {800, 0.4f, 800, 800},    // rated capacity first (rated at design)
    };
    for (const auto& k : cases) {
        for (auto x : {a, b}) {
            rs.aa.setI(x + cpw::kCapFT, cap);
            rs.aa.setR(x + cpw::kCapacity, k.rated);
            rs.aa.setR(x + cpw::kSizeFraction, k.size);
        }
        COMPRESSORALGS(rs, 111, a);
        EXPECT_FLOAT_EQ(R(a, cpw::kCapScale), k.wantScale);
        EXPECT_FLOAT_EQ(R(a, cpw::kDesignFlow), k.wantFlow);
    }
    // With rated conditions (10 F suction, 90 F condensing, 0 superheat):
    // Cr = 0.75, so 800 rated gives scale 1066.7 and 1066.7 lb/hr at design.
    rs.aa.setR(a + cpw::kRatedSuctionT, 10);
    rs.aa.setR(a + cpw::kRatedCondT, 90);
    COMPRESSORALGS(rs, 111, a);
    EXPECT_NEAR(R(a, cpw::kCapScale), 800 / 0.75f, 0.01f);
    EXPECT_NEAR(R(a, cpw::kDesignFlow), 800 / 0.75f, 0.01f);
}

TEST_F(Compressor, RatedPowerSetsThePowerScale) {
    one();
    rs.aa.setI(c + cpw::kPowerFT, curveRec(curve::kLinear, {20, 0.5f}));  // 20 + 0.5 Ts kW
    rs.aa.setR(c + cpw::kRatedSuctionT, 10);
    rs.aa.setR(c + cpw::kRatedCondT, 90);
    rs.aa.setR(c + cpw::kPower, 50);  // Wr = 25: scale 2
    offer(20);
    COMPRESSORALGS(rs, 111, c);
    EXPECT_FLOAT_EQ(R(c, cpw::kPowerScale), 2.0f);
    EXPECT_FLOAT_EQ(R(c, cpw::kDesignKw), 60.0f);  // (20 + 10) x 2
    const float f = R(c, cpw::kDesignFlow);
    EXPECT_NEAR(outletR(c, nww::kEnthalpy), 100 + kK * 60 / f, 1e-3f);
    // The rated COP instead: Qr = (hv(10) - hl(90)) x Fr = (101 - 37) x 1200.
    rs.aa.setR(c + cpw::kPower, 0);
    rs.aa.setR(c + cpw::kCop, 3);
    COMPRESSORALGS(rs, 111, c);
    EXPECT_NEAR(R(c, cpw::kPowerScale), (64.0f * 1200 / 3) / kK / 25, 1e-4f);
}

TEST_F(Compressor, EfficiencyCurvePowerFollowsTheRefrigerationEffect) {
    one();
    // Efficiency 12 Btu of refrigeration per Btu of power... in the curve's
    // own units: effect per kW at full load.
    rs.aa.setI(c + cpw::kPowerFT, curveRec(curve::kLinear, {3, 0}, 21));
    offer(20, 110);
    COMPRESSORALGS(rs, 111, c);
    const float f = 1400;  // 1000 + 20 x 20
    // Design kW = (energy / eff) / k.
    EXPECT_NEAR(R(c, cpw::kDesignKw), (110 - kHref) * f / 3 / kK, 1e-3f);
    EXPECT_NEAR(R(c, cpw::kPowerScale), 1.0f / kK, 1e-9f);
    // Hourly: P = (hs - href) x Q x scale / eff, at full load.
    weight(1.0f);
    COMPRESSORALGS(rs, 32, c);
    offer(16, 110);
    COMPRESSORALGS(rs, 33, c);
    EXPECT_NEAR(R(c, cpw::kHourKw), (110 - kHref) * 1320 / 3 / kK, 1e-3f);
    // A plain power curve gives its value however large the flow.
    rs.aa.setI(c + cpw::kPowerFT, curveRec(curve::kLinear, {25, 0}));
    rs.aa.setR(c + cpw::kPowerScale, 1.0f);
    COMPRESSORALGS(rs, 32, c);
    COMPRESSORALGS(rs, 33, c);
    EXPECT_FLOAT_EQ(R(c, cpw::kHourKw), 25.0f);
}

TEST_F(Compressor, CentrifugalMotorLimitAndMinimumRatio) {
    one(2);
    rs.aa.setI(c + cpw::kPowerFT, curveRec(curve::kLinear, {100, 0}));          // 100 kW full load
    rs.aa.setI(c + cpw::kPowerFPlr, curveRec(curve::kBiLinear, {0, 1, 0, 0}));  // = r
    rs.aa.setR(c + cpw::kMaxKw, 60);
    offer(10);
    weight(1.0f);
    // Limit binds: r = 0.6, capacity 0.6 Q, power 60 kW.
    COMPRESSORALGS(rs, 21, c);
    EXPECT_NEAR(inletR(c, nww::kCapacityFlow), 0.6f * 1200, 0.05f);
    COMPRESSORALGS(rs, 32, c);
    COMPRESSORALGS(rs, 33, c);
    EXPECT_NEAR(R(c, cpw::kHourKw), 60.0f, 1e-3f);
    EXPECT_NEAR(R(c, cpw::kCapMultiplier), 0.6f, 1e-5f);
    // A minimum ratio of 0.7 above the reduced ratio: the minimum's power.
    rs.aa.setI(c + cpw::kMinPlrFT, curveRec(curve::kLinear, {0.7f, 0}));
    COMPRESSORALGS(rs, 21, c);
    EXPECT_NEAR(inletR(c, nww::kCapacityFlow), 0.7f * 1200, 0.05f);
    COMPRESSORALGS(rs, 32, c);
    COMPRESSORALGS(rs, 33, c);
    EXPECT_NEAR(R(c, cpw::kHourKw), 70.0f, 1e-3f);
    // No limit: full power.
    rs.aa.setR(c + cpw::kMaxKw, 0);
    rs.aa.setI(c + cpw::kMinPlrFT, 0);
    COMPRESSORALGS(rs, 32, c);
    COMPRESSORALGS(rs, 33, c);
    EXPECT_NEAR(R(c, cpw::kHourKw), 100.0f, 1e-3f);
}

TEST_F(Compressor, FinishScalesFlowAndPowerButNotRunTime) {
    one();
    rs.aa.setR(c + cpw::kAuxKw, 4);
    rs.aa.setI(c + cpw::kAuxMode, 3);
    rs.aa.setI(c + cpw::kAuxMeter, NEWNODE(rs, sys, -g, c, 0, 11, 2, 7, 1.0f));
    rs.aa.setI(c + cpw::kElecMeter, NEWNODE(rs, sys, -g, c, 0, 11, 2, 7, 1.0f));
    offer(10, 104);
    weight(0.5f, 0.8f);
    COMPRESSORALGS(rs, 32, c);
    COMPRESSORALGS(rs, 33, c);
    COMPRESSORALGS(rs, 39, c);
    // Flow 1200 x 0.5 x 0.8; power 1 kW x 0.5 x 0.8; run time 0.5.
    EXPECT_FLOAT_EQ(inletR(c, nww::kFlow), 480.0f);
    EXPECT_FLOAT_EQ(R(c, cpw::kHourKw), 0.4f);
    EXPECT_FLOAT_EQ(R(c, cpw::kRunFraction), 0.5f);
    EXPECT_FLOAT_EQ(outletR(c, nww::kFlow), 480.0f);
    EXPECT_FLOAT_EQ(outletR(c, nww::kRequiredFlow), 480.0f);
    EXPECT_FLOAT_EQ(outletR(c, nww::kHeat), inletR(c, nww::kHeat) + kK * 0.4f);
    EXPECT_FLOAT_EQ(outletR(c, nww::kEnthalpy), 104 + kK * 0.4f / 480);
    EXPECT_FLOAT_EQ(rs.aa.r(I(c, cpw::kElecMeter) + node::kSecondVar), 0.4f);
    EXPECT_FLOAT_EQ(rs.aa.r(I(c, cpw::kAuxMeter) + node::kSecondVar), 2.0f);  // (1 - 0.5) x 4
}

// The power a finishing compressor writes reaches its meter's side: any
// change of the power node flags the node linked to it (the meter's), however
// small, so the sub-meter never lags a string of small changes; the same
// power again flags nothing.
TEST_F(Compressor, FinishFlagsTheMeterWhenThePowerMoves) {
    one();
    const std::int32_t e = NEWNODE(rs, sys, -g, c, 0, 11, 2, 7, 1.0f);
    const std::int32_t meterSide = NEWNODE(rs, 0, 0, 0, 0, 11, 1, 0, 1.0f);
    rs.aa.setI(e + node::kLink, meterSide);
    rs.aa.setI(c + cpw::kElecMeter, e);
    offer(10, 104);
    // Power 1 kW x run weight x capacity weight (as above: 0.5 x 0.8 = 0.4).
    struct Step {
        float w, kw;
        bool flagged;
    } steps[] = {{0.5f, 0.4f, true}, {0.5f, 0.4f, false}, {0.501f, 0.4008f, true}};
    for (const auto& s : steps) {
        rs.aa.setI(meterSide + node::kIterFlag, 0);
        weight(s.w, 0.8f);
        COMPRESSORALGS(rs, 32, c);
        COMPRESSORALGS(rs, 33, c);
        COMPRESSORALGS(rs, 39, c);
        EXPECT_NEAR(rs.aa.r(e + node::kSecondVar), s.kw, 1e-5f);
        EXPECT_EQ(I(meterSide, node::kIterFlag) == c, s.flagged) << s.kw;
    }
}

TEST_F(Compressor, CopCheckAgainstTheIdealCycle) {
    one();
    offer(20);
    // Ideal (20 + 460) / (100 - 20) = 6.0: error below 1.2 or above 6.0,
    // caution below 1.5 or above 4.5.
    const struct {
        float cop;
        int severity;  // 0 none, 1 error, 3 caution
    } cases[] = {{1.1f, 1}, {1.3f, 3}, {3.0f, 0}, {5.0f, 3}, {6.5f, 1}};
    for (const auto& k : cases) {
        rs.setStatus(0);
        boxes.clear();
        const std::size_t before = fx.listing().size();
        const float energy = 60.0f * 1200;
        rs.aa.setR(rs.aa.i(c + cpw::kInletNode) + nww::kHeat, energy);
        rs.aa.setR(c + cpw::kDesignKw, energy / (k.cop * kK));
        COMPRESSORALGS(rs, 119, c);
        const auto lines = fx.listing();
        std::string text;
        for (std::size_t j = before; j < lines.size(); ++j) text += lines[j] + "\n";
        char cop[32];
        std::snprintf(cop, sizeof cop, "%15.3f", static_cast<double>(k.cop));
        if (k.severity == 0) {
            EXPECT_EQ(text.find("coefficient of performance"), std::string::npos) << k.cop;
            continue;
        }
        EXPECT_NE(text.find(std::string("coefficient of performance (COP) of:") + cop + "; the ideal"),
                  std::string::npos)
            << k.cop;
        EXPECT_NE(text.find("COP is:  6.000. Check flow vs. power input for consistency."), std::string::npos);
        if (k.severity == 1) {
            EXPECT_NE(text.find("Compressor: COMP1"), std::string::npos);
            EXPECT_NE(text.find(" has an unrealistic"), std::string::npos);
            EXPECT_EQ(rs.status(), 1);
            ASSERT_FALSE(boxes.requests().empty());
            EXPECT_EQ(boxes.requests().back().text, "Compressor COP unreasonable");
        } else {
            EXPECT_NE(text.find(" has a design"), std::string::npos);
            EXPECT_EQ(rs.status(), 0);
            EXPECT_TRUE(boxes.requests().empty());
        }
    }
    rs.setStatus(0);
    rs.aa.setR(c + cpw::kDesignKw, 0);
    COMPRESSORALGS(rs, 119, c);
    EXPECT_NE(listingText().find("will consume no power."), std::string::npos);
    EXPECT_FLOAT_EQ(inletR(c, nww::kDesignFlow), inletR(c, nww::kFlow));
}

TEST_F(Compressor, CurveErrorsAtDesign) {
    one();
    offer(20);
    rs.aa.setI(c + cpw::kCapFT, curveRec(curve::kLinear, {-5, 0}));
    COMPRESSORALGS(rs, 111, c);
    EXPECT_EQ(rs.status(), 1);
    std::string text = listingText();
    EXPECT_NE(text.find(" has a negative value"), std::string::npos);
    EXPECT_NE(text.find("for the capacity curve at design conditions. Check curve"), std::string::npos);
    EXPECT_EQ(boxes.requests().back().text, "Compressor capacity curve invalid");
    rs.setStatus(0);
    rs.aa.setI(c + cpw::kCapFT, curveRec(curve::kLinear, {5, 0}));
    rs.aa.setI(c + cpw::kPowerFT, curveRec(curve::kLinear, {-1, 0}));
    COMPRESSORALGS(rs, 111, c);
    EXPECT_EQ(rs.status(), 1);
    text = listingText();
    EXPECT_NE(text.find("for the power curve at design conditions. Check curve"), std::string::npos);
    EXPECT_EQ(boxes.requests().back().text, "Compressor power curve invalid");
    // Positive at design (20 F: 1500) but not at the rated 2 F (-300).
    rs.setStatus(0);
    rs.aa.setI(c + cpw::kPowerFT, 0);
    rs.aa.setI(c + cpw::kCapFT, curveRec(curve::kLinear, {-500, 100}));
    rs.aa.setR(c + cpw::kRatedSuctionT, 2);
    rs.aa.setR(c + cpw::kRatedCondT, 90);
    COMPRESSORALGS(rs, 111, c);
    EXPECT_EQ(rs.status(), 1);
    EXPECT_NE(listingText().find("for the capacity curve at rated conditions. Check curve"), std::string::npos);
    EXPECT_EQ(boxes.requests().back().text, "Compressor capacity curve invalid");
    EXPECT_EQ(boxes.requests().back().caption, "COMPRESSOR Errors");
}

}  // namespace
}  // namespace engine::test
