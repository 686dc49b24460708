// The suction group's hourly balance, staging, hot-gas bypass, last-stage
// cycling, floating suction, auxiliary load and design checks, against
// values worked by hand from linear capacity curves.
#include <algorithm>
#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numeric>

#include "compression_rig.h"
#include "hourly_print.h"
#include "engine/messages.h"

namespace engine::test {
namespace {

using Rig = CompressionRig;

// Two groups alike (the first named as given, the second "FRESH"), each
// with a compressor of 600 + 10 t and its trim of 300 + 5 t, set to cycle
// its last stage about a midpoint of 18 F, for tests that hold one group's
// results against the other's worked afresh; with part-load power when
// asked.
class TwinRig : public Rig {
protected:
    std::int32_t gs[2] = {};
    std::int32_t cs[2][2] = {};
    void twins(const char* name, bool partLoadPower = false) {
        for (int k = 0; k < 2; ++k) {
            gs[k] = group(k == 0 ? name : "FRESH", 1, 20, 4);
            rs.aa.setR(gs[k] + sgw::kMidpointT, 18);
            rs.aa.setI(gs[k] + sgw::kCycleLastStage, 1);
            makeNodes(gs[k]);
        }
        for (int k = 0; k < 2; ++k) {
            cs[k][0] = compressor(gs[k], 600, 10, 1);
            cs[k][1] = compressor(gs[k], 300, 5, 1);
            for (auto c : cs[k]) {
                rs.aa.setI(c + cpw::kPowerFT, curveRec(curve::kBiLinear, {2, 0.05f, 0, 0.01f}));
                if (partLoadPower) rs.aa.setI(c + cpw::kPowerFPlr, curveRec(curve::kBiLinear, {0.5f, 0.5f, 0.01f, 0}));
            }
        }
        wire();
    }
    // The bits of group k's words, and of each of its compressors' hour
    // words (power, run fraction, capacity multiplier) with the given words
    // of the compressor's inlet and outlet nodes, for comparing the twins.
    std::vector<std::uint32_t> bits(int k, std::initializer_list<int> groupWords, std::initializer_list<int> inletWords,
                                    std::initializer_list<int> outletWords) {
        const auto b = [](float v) { return std::bit_cast<std::uint32_t>(v); };
        std::vector<std::uint32_t> v;
        for (int w : groupWords) v.push_back(b(R(gs[k], w)));
        for (auto c : cs[k]) {
            for (int w : {cpw::kHourKw, cpw::kRunFraction, cpw::kCapMultiplier}) v.push_back(b(R(c, w)));
            for (int w : inletWords) v.push_back(b(inletR(c, w)));
            for (int w : outletWords) v.push_back(b(outletR(c, w)));
        }
        return v;
    }
};

struct Unit {
    float a, b, size;
};

// Capacity of the given units at t, worked by hand.
float capacityAt(const std::vector<Unit>& u, float t) {
    float c = 0;
    for (const auto& x : u) c += (x.a + x.b * t) * x.size;
    return c;
}

TEST_F(Rig, TypeZeroBalancesAllCompressorsAtTheAnalyticRoot) {
    const std::vector<Unit> units = {{1000, 20, 1}, {1500, 25, 1}, {500, 10, 2}};
    const std::int32_t g = group("G1", 0, 20, 4);
    makeNodes(g);
    for (const auto& u : units) compressor(g, u.a, u.b, u.size);
    wire();
    struct Case {
        float load;
    } cases[] = {{4050}, {4100}, {4210}, {4000.5f}};
    for (const auto& c : cases) {
        load(g, c.load);
        hour(g);
        // L = sum (a + b T*) size: T* = (L - sum a size) / sum b size.
        const float a = 1000 + 1500 + 1000, b = 20 + 25 + 20;
        const float tstar = (c.load - a) / b;
        const float t = R(g, sgw::kSuctionT);
        EXPECT_LT(std::fabs(1.0f - capacityAt(units, t) / c.load), 1.0e-4f) << c.load;
        EXPECT_NEAR(t, tstar, 1.0e-4f * c.load / b + 1e-3f) << c.load;
        for (auto k : comps) EXPECT_TRUE(running(k));
        EXPECT_FLOAT_EQ(R(g, sgw::kUpperT), 20.0f);
        EXPECT_FLOAT_EQ(R(g, sgw::kMidpoint), 18.0f);
        // Mass at the finish: the compressors pump exactly the suction flow.
        float sum = 0;
        for (auto k : comps) sum += outletR(k, nww::kFlow);
        EXPECT_NEAR(sum, c.load, 1e-3f * c.load);
        EXPECT_FLOAT_EQ(groupNode(g, sgw::kDischargeNode, nww::kFlow), c.load);
        EXPECT_FLOAT_EQ(groupNode(g, sgw::kSuctionNode, nww::kPressure), 120.0f + t);
    }
}

TEST_F(Rig, DefaultStagingRunsTheSmallestExcessSet) {
    const std::int32_t g = group("G1", 1, 20, 4);
    rs.aa.setR(g + sgw::kMidpointT, 18);
    makeNodes(g);
    const std::int32_t c1 = compressor(g, 1000, 20, 1);  // 1400 at 20 F
    const std::int32_t c2 = compressor(g, 1500, 25, 1);  // 2000
    const std::int32_t c3 = compressor(g, 500, 10, 1);   // 700
    wire();
    // 2050 lb/hr: {1, 3} gives 2100 (excess 50), the least above the load.
    load(g, 2050);
    hour(g);
    EXPECT_TRUE(running(c1));
    EXPECT_FALSE(running(c2));
    EXPECT_TRUE(running(c3));
    // Then 1500 + 30 T = 2050: T = 18.333.
    EXPECT_NEAR(R(g, sgw::kSuctionT), 550.0f / 30.0f, 0.01f);
    EXPECT_FLOAT_EQ(outletR(c2, nww::kFlow), 0.0f);
    EXPECT_NEAR(outletR(c1, nww::kFlow) + outletR(c3, nww::kFlow), 2050.0f, 0.5f);
}

// The group's own nodes, which its load-side check clears, include its
// compressors' nodes (the compressors run inside the group's step, and no
// other check would clear their flags); a compressor of another group is
// not among them.
TEST_F(Rig, OwnNodesIncludeTheGroupsCompressors) {
    const std::int32_t g = group("G1", 1, 20, 4);
    makeNodes(g);
    const std::int32_t c1 = compressor(g, 1000, 20, 1);
    const std::int32_t c2 = compressor(g, 1500, 25, 1);
    const std::int32_t other = compressor(g, 500, 10, 1);
    rs.aa.setI(other + cpw::kSuctionGroup, g + 1);
    // The plant's compressor chain.
    rs.plt.ptrplt.setI(plantwords::ptr::first(cpw::kKind), c1);
    rs.aa.setI(c1 + plantwords::nextWord(cpw::kKind), c2);
    rs.aa.setI(c2 + plantwords::nextWord(cpw::kKind), other);
    rs.aa.setI(other + plantwords::nextWord(cpw::kKind), 0);
    wire();
    const std::int32_t own = I(g, sgw::kOwnNodes);
    ASSERT_GT(own, 0);
    std::vector<std::int32_t> items;
    for (std::int32_t i = 1; i <= listCount(rs, own); ++i) items.push_back(listItem(rs, own, i));
    auto has = [&](std::int32_t n) { return std::find(items.begin(), items.end(), n) != items.end(); };
    for (auto c : {c1, c2}) {
        EXPECT_TRUE(has(I(c, cpw::kInletNode))) << componentName(rs, c);
        EXPECT_TRUE(has(I(c, cpw::kOutletNode))) << componentName(rs, c);
    }
    EXPECT_FALSE(has(I(other, cpw::kInletNode)));
}

TEST_F(Rig, NoCompressorsHoldsTheMidpoint) {
    const std::int32_t g = group("EMPTY", 1, 20, 4);
    rs.aa.setR(g + sgw::kMidpointT, 12);
    makeNodes(g);
    wire();
    const std::string text = listingText();
    EXPECT_NE(text.find("Suction-group: EMPTY"), std::string::npos);
    EXPECT_NE(text.find("has no compressors"), std::string::npos);
    EXPECT_NE(text.find("hours, and no compressor energy will be calculated."), std::string::npos);
    EXPECT_EQ(I(g, sgw::kDischargeNode), 0);
    ASSERT_NE(I(g, sgw::kSpareDischarge), 0);
    EXPECT_EQ(I(I(g, sgw::kSpareDischarge), node::kType), 63);
    for (float l : {0.0f, 500.0f, 5000.0f}) {
        load(g, l);
        hour(g);
        EXPECT_FLOAT_EQ(R(g, sgw::kSuctionT), 12.0f);
        EXPECT_FLOAT_EQ(R(g, sgw::kUpperT), -88888.0f);
        EXPECT_FLOAT_EQ(groupNode(g, sgw::kSpareDischarge, nww::kPressure), 132.0f);
        EXPECT_FLOAT_EQ(groupNode(g, sgw::kSpareDischarge, nww::kFlow), l);
    }
}

TEST_F(Rig, ZeroFlowClearsCompressorsAndReportsTheLowerLimit) {
    const std::int32_t g = group("G1", 0, 20, 4);
    makeNodes(g);
    const std::int32_t c = compressor(g, 1000, 20, 1);
    wire();
    load(g, 1300);
    hour(g);
    EXPECT_GT(outletR(c, nww::kFlow), 0.0f);
    load(g, 0);
    hour(g);
    EXPECT_FLOAT_EQ(R(g, sgw::kSuctionT), 16.0f);
    EXPECT_FLOAT_EQ(R(g, sgw::kUpperT), -88888.0f);
    EXPECT_FLOAT_EQ(inletR(c, nww::kFlow), 0.0f);
    EXPECT_FLOAT_EQ(outletR(c, nww::kFlow), 0.0f);
    EXPECT_FLOAT_EQ(R(c, cpw::kHourKw), 0.0f);
}

TEST_F(Rig, LoadAtTheTopCapacityIsSolvedInsideTheRange) {
    const std::int32_t g = group("G1", 0, 20, 4);
    makeNodes(g);
    compressor(g, 1000, 20, 1);
    wire();
    load(g, 1400);  // the capacity at 20 F exactly
    hour(g);
    EXPECT_LE(R(g, sgw::kSuctionT), 20.0f);
    EXPECT_LT(std::fabs(1.0f - (1000 + 20 * R(g, sgw::kSuctionT)) / 1400.0f), 1.0e-4f);
    EXPECT_EQ(listingText().find("Convergence failure"), std::string::npos);
}

TEST_F(Rig, StepsBeyondTheRangeWhenShortOrInExcess) {
    const std::int32_t g = group("G1", 0, 20, 4);
    makeNodes(g);
    compressor(g, 1000, 20, 1);
    wire();
    for (float l : {2100.0f, 600.0f}) {  // roots at 55 F and -20 F
        load(g, l);
        hour(g);
        const float t = R(g, sgw::kSuctionT);
        EXPECT_LT(std::fabs(1.0f - (1000 + 20 * t) / l), 1.0e-4f) << l;
    }
}

TEST_F(Rig, TypeThreeWithoutRequiredPressureTopsAtSetpointLessHalfRange) {
    const std::int32_t g = group("G1", 3, 20, 4);
    makeNodes(g);
    compressor(g, 1000, 20, 1);
    wire();
    load(g, 1320);
    hour(g);
    EXPECT_FLOAT_EQ(R(g, sgw::kUpperT), 18.0f);
    EXPECT_FLOAT_EQ(R(g, sgw::kMidpoint), 18.0f);
    // With a load asking for 10 F (pressure 130) the range tops at 9 F; the
    // limits not given never bind.
    rs.aa.setR(feed[g] + nww::kPressureLimit, 130.0f);
    hour(g);
    EXPECT_FLOAT_EQ(R(g, sgw::kUpperT), 9.0f);
    // Given limits bind.
    rs.aa.setR(g + sgw::kLowerInForce, 11.0f);
    hour(g);
    EXPECT_FLOAT_EQ(R(g, sgw::kUpperT), 11.0f);
    rs.aa.setR(g + sgw::kLowerInForce, -1.0e10f);
    rs.aa.setR(g + sgw::kUpperInForce, 5.0f);
    hour(g);
    EXPECT_FLOAT_EQ(R(g, sgw::kUpperT), 5.0f);
}

TEST_F(Rig, CurveLimitWarnedOncePerGroupButCountedEveryHour) {
    const std::int32_t g = group("LIMITED", 0, 20, 4);
    makeNodes(g);
    const std::int32_t c = compressor(g, 1000, 20, 1);
    // Capacity curve limited to Ts <= 25: 1500 lb/hr at most.
    rs.aa.setI(c + cpw::kCapFT, curveRec(curve::kLinear, {1000, 20}, 0, -100, 25));
    wire();
    for (int h = 0; h < 3; ++h) {
        load(g, 3000);
        hour(g);
    }
    // Now limited to 0 <= Ts <= 25 as well: never below 1000 lb/hr.
    rs.aa.setI(c + cpw::kCapFT, curveRec(curve::kLinear, {1000, 20}, 0, 0, 25));
    load(g, 100);
    for (int h = 0; h < 2; ++h) hour(g);
    EXPECT_EQ(I(g, sgw::kUpperHours), 3);
    EXPECT_EQ(I(g, sgw::kLowerHours), 2);
    const std::string text = listingText();
    EXPECT_EQ(count(text, "has exceeded"), 2);
    EXPECT_EQ(count(text, "the upper limit of suction temperature on a compressor"), 1);
    EXPECT_EQ(count(text, "the lower limit of suction temperature on a compressor"), 1);
    EXPECT_EQ(count(text, "be understated.  First occurence: "), 1);
    EXPECT_EQ(count(text, "be overstated.  First occurence: "), 1);
    EXPECT_NE(text.find("Suction-Group: LIMITED"), std::string::npos);
}

TEST_F(Rig, HotGasBypassWithLiquidInjectionBalancesMassAndEnergy) {
    const std::int32_t g = group("HGB", 0, 20, 4);
    const std::int32_t rc = circuit("RECV", 2, g);
    const std::int32_t lc = circuit("LIQ", 1);
    rs.aa.setI(g + sgw::kHotGasBypass, 1);
    rs.aa.setR(g + sgw::kHgbSetptT, 18);
    rs.aa.setI(g + sgw::kHgbCircuit, rc);
    rs.aa.setI(g + sgw::kHgbLiquidCircuit, lc);
    rs.aa.setR(g + sgw::kHgbSuperheat, 10);
    makeNodes(g);
    const std::int32_t rcLoad = node(-g, rc, 0, 62, 1);
    const std::int32_t lcOut = node(0, lc, 0, 61, 2);
    compressor(g, 1000, 20, 1);
    wire();
    ASSERT_EQ(rs.status(), 0);
    rs.aa.setR(rcLoad + nww::kPressure, 138.0f);  // 18 F
    rs.aa.setR(lcOut + nww::kEnthalpy, 40.0f);
    rs.aa.setR(dnode + nww::kEnthalpy, 130.0f);
    load(g, 1000);
    hour(g);
    // Cb = 1000 + 20 x 18 = 1360; B = 360; hb = hv(138) + 0.2 x 10 = 103.8.
    const float b = 360, hg = 130, hl = 40, hb = 101.8f + 2.0f;
    const float x = (hg - hb) / (hg - hl);
    const std::int32_t bn = I(g, sgw::kBypassNode), jn = I(g, sgw::kInjectionNode), sn = I(g, sgw::kSourceNode);
    EXPECT_NEAR(R(bn, nww::kFlow), b, 0.01f);
    EXPECT_NEAR(R(bn, nww::kEnthalpy), hb, 1e-4f);
    EXPECT_NEAR(R(jn, nww::kFlow), x * b, 0.01f);
    EXPECT_NEAR(R(sn, nww::kFlow), (x - 1) * b, 0.01f);
    // Mass: the liquid and the hot gas drawn make up the bypass flow.
    EXPECT_NEAR(R(jn, nww::kFlow) - R(sn, nww::kFlow), R(bn, nww::kFlow), 0.01f);
    // Energy: they deliver it at the bypass enthalpy.
    EXPECT_NEAR(R(jn, nww::kFlow) * hl - R(sn, nww::kFlow) * hg, R(bn, nww::kFlow) * hb, 1.0f);
    EXPECT_FLOAT_EQ(R(g, sgw::kSuctionT), 18.0f);
    EXPECT_NEAR(groupNode(g, sgw::kDischargeNode, nww::kFlow), 1360.0f, 0.01f);
}

TEST_F(Rig, BypassAtOrBelowBottomCapacityAndLoadBypassesNothing) {
    const std::int32_t g = group("HGB", 0, 20, 4);
    const std::int32_t rc = circuit("RECV", 2, g);
    rs.aa.setI(g + sgw::kHotGasBypass, 1);
    rs.aa.setR(g + sgw::kHgbSetptT, 10);  // 1200 lb/hr, below Cl = 1320
    rs.aa.setI(g + sgw::kHgbCircuit, rc);
    makeNodes(g);
    node(-g, rc, 0, 62, 1);
    compressor(g, 1000, 20, 1);
    wire();
    for (float l : {1200.0f, 1350.0f}) {
        load(g, l);
        hour(g);
        EXPECT_FLOAT_EQ(groupNode(g, sgw::kBypassNode, nww::kFlow), 0.0f);
        EXPECT_FLOAT_EQ(groupNode(g, sgw::kSourceNode, nww::kFlow), 0.0f);
        EXPECT_LT(std::fabs(1.0f - (1000 + 20 * R(g, sgw::kSuctionT)) / l), 1.0e-4f);
    }
}

TEST_F(Rig, BypassIntoAnotherGroupsCircuitIsAnError) {
    const std::int32_t other = group("OTHER", 0, 20, 4);
    const std::int32_t g = group("HGB", 0, 20, 4);
    const std::int32_t rc = circuit("RECV", 2, other);
    rs.aa.setI(g + sgw::kHotGasBypass, 1);
    rs.aa.setI(g + sgw::kHgbCircuit, rc);
    SUCTIONGROUP_BALANCE(rs, 203, g);
    EXPECT_EQ(rs.status(), 1);
    const std::string text = listingText();
    EXPECT_NE(text.find("Suction-group: HGB"), std::string::npos);
    EXPECT_NE(text.find("attached to a suction circuit that does not feed this"), std::string::npos);
    ASSERT_FALSE(boxes.requests().empty());
    EXPECT_EQ(boxes.requests().back().text, "Hot-gas bypass may not crossconnect suction groups");
    EXPECT_EQ(boxes.requests().back().caption, "SUCTION-GROUP Errors");
}

// The trapezoid distributions of the cycling model, worked in double.
struct Cycle {
    double f, qon, qoff, t;
};
Cycle cycleByHand(const std::vector<double>& q, const std::vector<double>& qt, double l, double tl, double tr) {
    const double w[6] = {0.5, 1, 1, 1, 1, 0.5};
    double sa = 0, sb = 0, a[6], b[6];
    for (int k = 0; k < 6; ++k) {
        a[k] = w[k] / (q[k] - l);
        b[k] = w[k] / std::fabs(l - (q[k] - qt[k]));
        sa += a[k];
        sb += b[k];
    }
    Cycle c{0, 0, 0, 0};
    for (int k = 0; k < 6; ++k) {
        c.qon += a[k] / sa * q[k];
        c.qoff += b[k] / sb * (q[k] - qt[k]);
    }
    c.f = (l - c.qoff) / (c.qon - c.qoff);
    for (int k = 0; k < 6; ++k) c.t += (tl + 0.2 * k * tr) * (c.f * a[k] / sa + (1 - c.f) * b[k] / sb);
    return c;
}

// The supply pass finds the group as the load pass left it unless a
// neighbour moved something since: here the discharge pressure, which the
// compressors' capacity and power follow, between the two calls of a pass.
TEST_F(Rig, SecondCallOfAPassFollowsADischargePressureMovedSinceTheFirst) {
    const std::int32_t g = group("G1", 0, 20, 4);  // all compressors, range 16-20 F
    makeNodes(g);
    const std::int32_t c = compressor(g, 0, 0, 1);
    // Capacity 1000 + 20 Ts - 2 Tc lb/hr, power 10 + 0.1 Tc kW.
    rs.aa.setI(c + cpw::kCapFT, curveRec(curve::kBiLinear, {1000, 20, 0, -2}));
    rs.aa.setI(c + cpw::kPowerFT, curveRec(curve::kBiLinear, {10, 0, 0, 0.1f}));
    wire();
    load(g, 1150);
    SUCTIONGROUP_BALANCE(rs, 10, g);
    SUCTIONGROUP_BALANCE(rs, 31, g);
    // Condensing at 100 F: 800 + 20 Ts = 1150 at 17.5 F, 20 kW.
    const float t = R(g, sgw::kSuctionT);
    EXPECT_NEAR(t, 17.5f, 0.01f);
    EXPECT_NEAR(R(c, cpw::kHourKw), 20.0f * 1150 / (800 + 20 * t), 1e-3f);
    // Condensing at 90 F before the supply pass: the loads ran at t, so the
    // compressors run there too, pumping 820 + 20 t scaled to the load, at
    // 19 kW of full-load power.
    rs.aa.setR(dnode + nww::kPressure, 210.0f);
    SUCTIONGROUP_BALANCE(rs, 32, g);
    EXPECT_FLOAT_EQ(R(g, sgw::kSuctionT), t);
    EXPECT_NEAR(outletR(c, nww::kFlow), 1150.0f, 1e-2f);
    EXPECT_NEAR(R(c, cpw::kHourKw), 19.0f * 1150 / (820 + 20 * t), 1e-3f);
    // Unchanged since: the same again.
    SUCTIONGROUP_BALANCE(rs, 32, g);
    EXPECT_FLOAT_EQ(R(g, sgw::kSuctionT), t);
    EXPECT_NEAR(R(c, cpw::kHourKw), 19.0f * 1150 / (820 + 20 * t), 1e-3f);
}

TEST_F(Rig, LastStageCyclesInsideTheThrottlingRange) {
    const std::int32_t g = group("CYC", 1, 20, 4);
    rs.aa.setR(g + sgw::kMidpointT, 18);
    rs.aa.setI(g + sgw::kCycleLastStage, 1);
    rs.aa.setR(g + sgw::kAuxKw, 10);
    rs.aa.setI(g + sgw::kAuxMode, 2);
    rs.aa.setI(g + sgw::kAuxMeter, 1);  // any meter: the node is what counts
    makeNodes(g);
    const std::int32_t c = compressor(g, 1000, 20, 1);
    wire();
    const float l = 700;
    load(g, l);
    hour(g);
    std::vector<double> q, qt;
    for (int k = 0; k < 6; ++k) {
        q.push_back(1000 + 20 * (16 + 0.8 * k));
        qt.push_back(q.back());
    }
    const Cycle want = cycleByHand(q, qt, l, 16, 4);
    EXPECT_GE(want.f, 0.0);
    EXPECT_LE(want.f, 1.0);
    EXPECT_NEAR(want.f * want.qon + (1 - want.f) * want.qoff, l, 1e-6);
    EXPECT_NEAR(R(g, sgw::kOnFraction), want.f, 1e-5);
    EXPECT_NEAR(R(g, sgw::kSuctionT), want.t, 1e-4);
    // The compressor pumps the load; its run time is the on-fraction.
    EXPECT_NEAR(outletR(c, nww::kFlow), l, 0.01f);
    EXPECT_NEAR(R(c, cpw::kRunFraction), want.f, 1e-5);
    // Auxiliary method 2: 10 kW x on-fraction.
    EXPECT_NEAR(groupNode(g, sgw::kAuxMeter, node::kSecondVar), 10 * want.f, 1e-4);
    EXPECT_EQ(listingText().find("Compressor cycling error"), std::string::npos);
}

// The compressors' points a group holds at its fixed temperatures give the
// fresh evaluation's results to the bit, and are not taken once any word
// they were worked from has moved. Two groups alike see the same inputs;
// the second's held points are dropped before every call.
TEST_F(TwinRig, HeldCompressorPointsGiveTheFreshResultsAndFollowEveryInput) {
    twins("HELD");
    const auto heldOf = [&](std::int32_t g) -> std::vector<RfgState::CompressorHeld>* {
        for (auto& e : rs.rfg.suctionBalances)
            if (e.group == g) return &e.held;
        return nullptr;
    };
    const auto bitsOf = [](float v) { return std::bit_cast<std::uint32_t>(v); };
    const auto outputs = [&](int k) {
        auto v = bits(k, {sgw::kSuctionT, sgw::kOnFraction, sgw::kOffCapacity, sgw::kCompressorKw},
                      {nww::kFlow, nww::kCapacityFlow, nww::kRunning}, {nww::kFlow, nww::kEnthalpy});
        // The words the cycling walk leaves on the control and discharge nodes.
        for (int w : {node::kVars, node::kSecondVar, nww::kFlow}) v.push_back(bitsOf(groupNode(gs[k], sgw::kControlNode, w)));
        v.push_back(bitsOf(groupNode(gs[k], sgw::kDischargeNode, nww::kRequiredTemp)));
        return v;
    };
    int step = 0;
    const auto run = [&](float flow, float h) {
        ++step;
        for (int k = 0; k < 2; ++k) {
            load(gs[k], flow, h);
            if (k == 1) {
                if (auto* held = heldOf(gs[1])) held->clear();
            }
            hour(gs[k]);
        }
        EXPECT_EQ(outputs(0), outputs(1)) << "step " << step;
        const float on = R(gs[0], sgw::kOnFraction);
        EXPECT_GT(on, 0.0f) << "step " << step;  // the trim cycles
        EXPECT_LT(on, 1.0f) << "step " << step;
    };
    run(1000, 100);
    run(1000, 100);  // the same again: every point found held
    ASSERT_NE(heldOf(gs[0]), nullptr);
    int held = 0;
    for (const auto& e : *heldOf(gs[0])) held += e.point && e.power ? 1 : 0;
    EXPECT_GE(held, 12);  // the six cycling points of both compressors at least
    run(980, 100);  // another load: the same points
    rs.aa.setR(dnode + nww::kPressure, 210.0f);  // condensing at 90 F: every point moves
    run(980, 100);
    run(980, 115);  // a warmer return gas, no superheat curves: the same points
    for (int k = 0; k < 2; ++k)
        for (auto c : cs[k]) rs.aa.setI(c + cpw::kCapFSH, curveRec(curve::kLinear, {1, 0.01f}));
    run(980, 115);  // a superheat curve: the points worked again
    run(980, 118);  // and the suction enthalpy now counts
    for (int k = 0; k < 2; ++k) rs.aa.setR(cs[k][1] + cpw::kCapScale, 1.2f);
    run(1080, 118);  // a word of the compressor's own
    rs.aa.setR(dnode + nww::kPressure, 220.0f);
    run(1080, 118);  // back to points worked before the scale moved
    // A capacity curve whose suction temperature is clamped at 17 F counts
    // every evaluation, held or not: no such point is held.
    std::int32_t lim[2];
    for (int k = 0; k < 2; ++k) {
        lim[k] = curveRec(curve::kLinear, {600, 10}, 0, -1.0e10f, 17.0f);
        rs.aa.setI(cs[k][0] + cpw::kCapFT, lim[k]);
    }
    run(1080, 118);
    run(1080, 118);
    EXPECT_GT(I(lim[0], curve::kXOutOfRange), 0);
    EXPECT_EQ(I(lim[0], curve::kXOutOfRange), I(lim[1], curve::kXOutOfRange));
}

// The point the bracketed search last tried is held like the fixed ones and
// the compressors are run at it from there: a load solved inside the range
// gives the fresh evaluation's results to the bit, at a point held or
// worked again, and after its discharge pressure has moved. Two groups
// alike; the second's held points are dropped before every call.
TEST_F(TwinRig, SolvedPointHeldGivesTheFreshResults) {
    twins("HELD");
    const auto outputs = [&](int k) {
        return bits(k, {sgw::kSuctionT, sgw::kOnFraction, sgw::kCompressorKw}, {nww::kFlow, nww::kCapacityFlow},
                    {nww::kFlow, nww::kEnthalpy});
    };
    int step = 0;
    const auto run = [&](float flow) {
        ++step;
        for (int k = 0; k < 2; ++k) {
            load(gs[k], flow);
            for (auto& e : rs.rfg.suctionBalances)
                if (k == 1 && e.group == gs[1]) e.held.clear();
            hour(gs[k]);
        }
        EXPECT_EQ(outputs(0), outputs(1)) << "step " << step;
        // Solved inside the range (16-20 F) with both running: no cycling.
        EXPECT_EQ(R(gs[0], sgw::kOnFraction), 1.0f) << "step " << step;
        EXPECT_GT(R(gs[0], sgw::kSuctionT), 16.0f) << "step " << step;
        EXPECT_LT(R(gs[0], sgw::kSuctionT), 20.0f) << "step " << step;
    };
    // Both running give 1140 lb/hr at 16 F and 1200 at 20 F.
    run(1170);
    run(1170);  // the same load: the solved point found held
    run(1185);
    rs.aa.setR(dnode + nww::kPressure, 210.0f);  // condensing at 90 F: the point moves
    run(1185);
    run(1185);
}

// The supply pass that puts back the balance the load pass kept ends the
// compressors' hour as a supply pass balancing afresh does, to the bit:
// cycling, solved inside the range and short of capacity. Two groups alike
// see the same calls; the second's kept balance is dropped before its
// supply pass.
TEST_F(TwinRig, KeptBalancePutBackEndsTheHourAsAFreshBalance) {
    twins("KEPT");
    const auto balanceOf = [&](std::int32_t g) -> RfgState::SuctionBalance* {
        for (auto& e : rs.rfg.suctionBalances)
            if (e.group == g) return &e;
        return nullptr;
    };
    const auto outputs = [&](int k) {
        return bits(k, {sgw::kSuctionT, sgw::kOnFraction, sgw::kOffCapacity, sgw::kCompressorKw},
                    {nww::kFlow, nww::kCapacityFlow, nww::kRunning, nww::kHeat}, {nww::kFlow, nww::kEnthalpy, nww::kHeat});
    };
    // 1000 lb/hr cycles the trim (the held test's case), 1200 is solved with
    // both running at the top of the range (1140-1200 lb/hr from 16 to
    // 20 F), 1500 is short of capacity.
    // The first hour's supply pass balances again: the load pass set the
    // running flags, which are among the inputs.
    bool first = true;
    for (const float flow : {1000.0f, 1000.0f, 1200.0f, 1500.0f, 1000.0f}) {
        for (int k = 0; k < 2; ++k) {
            load(gs[k], flow);
            SUCTIONGROUP_BALANCE(rs, 10, gs[k]);
            SUCTIONGROUP_BALANCE(rs, 31, gs[k]);
        }
        ASSERT_NE(balanceOf(gs[1]), nullptr);
        EXPECT_TRUE(balanceOf(gs[1])->valid) << flow;
        balanceOf(gs[1])->valid = false;
        for (int k = 0; k < 2; ++k) SUCTIONGROUP_BALANCE(rs, 32, gs[k]);
        if (!first) {
            EXPECT_TRUE(balanceOf(gs[0])->valid) << flow;  // put back, not balanced again
        }
        first = false;
        EXPECT_FALSE(balanceOf(gs[1])->valid) << flow;
        EXPECT_EQ(outputs(0), outputs(1)) << flow;
        float pumped = 0.0f;
        for (auto c : cs[0]) pumped += outletR(c, nww::kFlow);
        EXPECT_NEAR(pumped, flow, 1e-3f * flow) << flow;
    }
}

// The held points' fast steps find the compressor and its nodes from the
// unit's record of words: a compressor turned to another kind, or to a
// control node of its own, between hours is worked as a fresh group works
// it, and so is the point once the kind is back.
TEST_F(TwinRig, HeldPointsFollowTheCompressorsKindAndControlNode) {
    twins("HELD", true);
    const auto bitsOf = [](float v) { return std::bit_cast<std::uint32_t>(v); };
    const auto outputs = [&](int k) {
        return bits(k, {sgw::kSuctionT, sgw::kOnFraction, sgw::kOffCapacity, sgw::kCompressorKw},
                    {nww::kFlow, nww::kCapacityFlow, nww::kRunning}, {});
    };
    const auto heldPoints = [&]() {
        int n = 0;
        for (auto& e : rs.rfg.suctionBalances)
            if (e.group == gs[0])
                for (const auto& h : e.held) n += h.point && h.power ? 1 : 0;
        return n;
    };
    int step = 0;
    const auto run = [&](float flow) {
        ++step;
        for (int k = 0; k < 2; ++k) {
            load(gs[k], flow, 100);
            if (k == 1)
                for (auto& e : rs.rfg.suctionBalances)
                    if (e.group == gs[1]) e.held.clear();
            hour(gs[k]);
        }
        EXPECT_EQ(outputs(0), outputs(1)) << "step " << step;
    };
    run(1000);
    run(990);
    EXPECT_GE(heldPoints(), 12);  // the cycling points of both compressors are held
    const float kw = R(cs[0][1], cpw::kHourKw);
    for (int k = 0; k < 2; ++k) rs.aa.setI(cs[k][1] + cpw::kType, 2);  // the trim turns centrifugal
    run(990);
    EXPECT_LE(heldPoints(), 8);  // the trim's points are no longer held (the other's eight at most)
    run(990);
    for (int k = 0; k < 2; ++k) rs.aa.setI(cs[k][1] + cpw::kType, 1);  // and back
    run(990);
    EXPECT_EQ(bitsOf(R(cs[0][1], cpw::kHourKw)), bitsOf(kw));  // the hour before the change again
    run(990);
    // The trim's own control node, signalling 0.3 with a weight of 1: under
    // signal unloading its capacity follows that node, not the group's.
    for (int k = 0; k < 2; ++k) {
        const std::int32_t own = record("CTRL" + std::to_string(k), 40);
        rs.aa.setR(own + node::kVars, 0.3f);
        rs.aa.setR(own + node::kSecondVar, 1.0f);  // each of the six points weighs 1
        rs.aa.setI(cs[k][1] + cpw::kControlNode, own);
        rs.aa.setI(cs[k][1] + cpw::kCapCtrl, 2);
        rs.aa.setR(cs[k][1] + cpw::kMinCtrlSignal, 0.0f);
        rs.aa.setR(cs[k][1] + cpw::kUnloadInvWidth, 1.0f);
        rs.aa.setR(cs[k][1] + cpw::kUnloadSpan, 0.5f);
        rs.aa.setR(cs[k][1] + cpw::kMinUnloadRatio, 0.5f);
    }
    run(990);
    run(990);
    EXPECT_GE(heldPoints(), 12);  // held again, from the new words
}

TEST_F(Rig, ImpossibleCyclingLoadIsReportedWithoutSeverity) {
    const std::int32_t g = group("BADCYC", 1, 20, 4);
    rs.aa.setR(g + sgw::kMidpointT, 18);
    rs.aa.setI(g + sgw::kCycleLastStage, 1);
    makeNodes(g);
    compressor(g, 3000, -50, 1);  // 2200 at 16 F falling to 2000 at 20 F
    compressor(g, 100, 0, 1);     // the trim
    wire();
    load(g, 2050);
    hour(g);
    const auto lines = fx.listing();
    bool found = false;
    for (std::size_t k = 0; k < lines.size(); ++k)
        if (lines[k].find("Compressor cycling error: BADCYC") != std::string::npos) {
            found = true;
            if (k > 0) { EXPECT_NE(lines[k - 1].rfind(" **", 0), 0u) << "no severity line before it"; }
        }
    EXPECT_TRUE(found);
    EXPECT_GE(R(g, sgw::kOnFraction), 0.0f);
    EXPECT_LE(R(g, sgw::kOnFraction), 1.0f);
}

TEST_F(Rig, TwoCyclingGroupsSeeTheirOwnOnFraction) {
    std::int32_t gs[2];
    const float loads[2] = {700, 1100};
    for (int k = 0; k < 2; ++k) {
        gs[k] = group(k == 0 ? "GA" : "GB", 1, 20, 4);
        rs.aa.setR(gs[k] + sgw::kMidpointT, 18);
        rs.aa.setI(gs[k] + sgw::kCycleLastStage, 1);
        rs.aa.setR(gs[k] + sgw::kAuxKw, 10);
        rs.aa.setI(gs[k] + sgw::kAuxMode, k == 0 ? 2 : 3);
        rs.aa.setI(gs[k] + sgw::kAuxMeter, 1);
        makeNodes(gs[k]);
    }
    compressor(gs[0], 1000, 20, 1);
    compressor(gs[1], 1000, 20, 1);
    wire();
    for (int k = 0; k < 2; ++k) {
        load(gs[k], loads[k]);
        hour(gs[k]);
    }
    std::vector<double> q;
    for (int k = 0; k < 6; ++k) q.push_back(1000 + 20 * (16 + 0.8 * k));
    const double fa = cycleByHand(q, q, loads[0], 16, 4).f, fb = cycleByHand(q, q, loads[1], 16, 4).f;
    ASSERT_GT(std::fabs(fa - fb), 0.1);
    EXPECT_NEAR(groupNode(gs[0], sgw::kAuxMeter, node::kSecondVar), 10 * fa, 1e-4);
    EXPECT_NEAR(groupNode(gs[1], sgw::kAuxMeter, node::kSecondVar), 10 * (1 - fb), 1e-4);
}

// The coupling passes are one record per group, reset at each start of hour:
// a year of hours neither grows the list nor mixes the groups' records.
TEST_F(Rig, CouplingPassesStayOneRecordPerGroupOverManyHours) {
    const std::int32_t ga = group("GA", 0, 20, 4), gb = group("GB", 0, 20, 4);
    makeNodes(ga);
    makeNodes(gb);
    compressor(ga, 1000, 20, 1);
    compressor(gb, 1000, 20, 1);
    wire();
    for (int h = 0; h < 200; ++h)
        for (std::int32_t g : {ga, gb}) {
            load(g, h % 2 == 0 ? 1300.0f : 1360.0f, 104);
            hour(g);
        }
    const auto& passes = rs.rfg.suctionPasses;
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_EQ(std::count_if(passes.begin(), passes.end(), [&](const auto& e) { return e.group == ga; }), 1);
    EXPECT_EQ(std::count_if(passes.begin(), passes.end(), [&](const auto& e) { return e.group == gb; }), 1);
    // The last hour still balances its own load: 1360 lb/hr on 1000 + 20 T
    // (one compressor of size 1) at 18 F.
    EXPECT_NEAR(R(ga, sgw::kSuctionT), 18.0f, 0.01f);
    EXPECT_NEAR(R(gb, sgw::kSuctionT), 18.0f, 0.01f);
}

TEST_F(Rig, AuxiliaryMethodsOutsideTheCyclingModel) {
    const std::int32_t g = group("AUX", 0, 20, 4);
    rs.aa.setR(g + sgw::kAuxKw, 8);
    rs.aa.setI(g + sgw::kAuxMeter, 1);
    rs.aa.setI(g + sgw::kAuxSchedule, 5);
    rs.rfg.scheduleValue = [](RunState&, std::int32_t p) { return p == 5 ? 0.25f : 0.0f; };
    makeNodes(g);
    compressor(g, 1000, 20, 1);
    wire();
    load(g, 1350);
    const struct {
        int mode;
        float want;
    } cases[] = {{1, 8}, {2, 8}, {3, 0}, {4, 2}, {7, 0}};
    for (const auto& c : cases) {
        rs.aa.setI(g + sgw::kAuxMode, c.mode);
        hour(g);
        EXPECT_FLOAT_EQ(groupNode(g, sgw::kAuxMeter, node::kSecondVar), c.want) << c.mode;
    }
}

TEST_F(Rig, FinishingKeepsEnergyAndMass) {
    const std::int32_t g = group("G1", 0, 20, 4);
    makeNodes(g);
    const std::int32_t c1 = compressor(g, 1000, 20, 1), c2 = compressor(g, 1500, 25, 1);
    rs.aa.setI(c2 + cpw::kPowerFT, curveRec(curve::kLinear, {30, 0.5f}));  // 30 + 0.5 Ts kW
    wire();
    load(g, 3300, 104.0f);
    hour(g);
    const float hs = 104.0f;
    for (auto c : {c1, c2}) {
        const float f = outletR(c, nww::kFlow), kw = R(c, cpw::kHourKw);
        EXPECT_NEAR(inletR(c, nww::kHeat), (hs - kHref) * f, 1e-3f * (hs - kHref) * f);
        EXPECT_NEAR(outletR(c, nww::kHeat), inletR(c, nww::kHeat) + kK * kw, 1e-5f * outletR(c, nww::kHeat));
        EXPECT_NEAR(outletR(c, nww::kEnthalpy), hs + kK * kw / f, 1e-4f);
    }
    const float t = R(g, sgw::kSuctionT);
    // The second compressor's power follows its curve at the suction
    // temperature, scaled by the flow ratio (1 within the tolerance).
    EXPECT_NEAR(R(c2, cpw::kHourKw), 30 + 0.5f * t, 0.01f);
    EXPECT_NEAR(outletR(c1, nww::kFlow) + outletR(c2, nww::kFlow), groupNode(g, sgw::kDischargeNode, nww::kFlow),
                0.05f);
    EXPECT_FLOAT_EQ(groupNode(g, sgw::kDischargeNode, nww::kFlow), 3300.0f);
}

TEST_F(Rig, FloatingExcessTrackedAndCautionedAtTheEnd) {
    const std::int32_t g = group("FLOAT", 1, 20, 4);
    rs.aa.setR(g + sgw::kMidpointT, 18);
    makeNodes(g);
    compressor(g, 1000, 20, 1);
    wire();
    load(g, 1300);
    rs.aa.setR(feed[g] + nww::kPressureLimit, 125.0f);  // loads need 5 F
    rs.sim.time.setI(time_::kMonth, 7);
    rs.sim.time.setI(time_::kDay, 4);
    rs.sim.time.setI(time_::kHour, 15);
    hour(g);
    SUCTIONGROUP_BALANCE(rs, 42, g);
    const float t = R(g, sgw::kSuctionT);
    EXPECT_NEAR(R(g, sgw::kFloatExcess), t - 5.0f, 1e-3f);
    EXPECT_NEAR(R(g, sgw::kFloatRequiredT), 5.0f, 1e-4f);
    SUCTIONGROUP_BALANCE(rs, 47, g);
    const std::string text = listingText();
    EXPECT_NE(text.find("Suction-group: FLOAT"), std::string::npos);
    EXPECT_NE(text.find("Loads may float. Peak occurrance: 7/ 4/15"), std::string::npos);
    char want[64];
    std::snprintf(want, sizeof want, "Suction T/Required T:%7.2f%7.2f", t, 5.0);
    EXPECT_NE(text.find(want), std::string::npos);
}

TEST_F(Rig, DesignSetsTheCompressorsAndChecks) {
    const std::int32_t g = group("DES", 0, kNotGiven, 4);
    makeNodes(g);
    const std::int32_t c = compressor(g, 1000, 20, 1);
    wire();
    load(g, 1200);
    rs.aa.setR(feed[g] + nww::kPressureLimit, 130.0f);  // 10 F
    SUCTIONGROUP_BALANCE(rs, 111, g);
    // No setpoint, no midpoint: Tsat of the required pressure.
    EXPECT_FLOAT_EQ(groupNode(g, sgw::kSuctionNode, nww::kPressure), 130.0f);
    EXPECT_FLOAT_EQ(R(c, cpw::kDesignFlow), 1200.0f);  // 1000 + 20 x 10, size 1
    SUCTIONGROUP_BALANCE(rs, 119, g);
    EXPECT_EQ(rs.status(), 0);
    EXPECT_FLOAT_EQ(R(g, sgw::kSetptT), 10.0f);
    EXPECT_FLOAT_EQ(R(g, sgw::kMidpointT), 8.0f);
    EXPECT_FLOAT_EQ(R(g, sgw::kFifthTR), 0.8f);
    EXPECT_FLOAT_EQ(R(g, sgw::kInvTR), 0.25f);
    EXPECT_FLOAT_EQ(R(g, sgw::kHalfTR), 2.0f);
    EXPECT_EQ(listingText().find("design compressor capacity"), std::string::npos);
}

TEST_F(Rig, DesignMessages) {
    const std::int32_t g = group("DES", 0, 10, 4);
    makeNodes(g);
    compressor(g, 500, 10, 1);  // 600 lb/hr at 10 F
    wire();
    load(g, 1200);
    SUCTIONGROUP_BALANCE(rs, 111, g);
    SUCTIONGROUP_BALANCE(rs, 119, g);
    std::string text = listingText();
    EXPECT_NE(text.find("refrigerant flow of  1200.0 lbs/hr, but the design "), std::string::npos);
    EXPECT_NE(text.find("compressor capacity is only   600.0 lbs/hr."), std::string::npos);
    EXPECT_EQ(rs.status(), 0);
    // A range below the table (lowest -100 F).
    rs.aa.setR(g + sgw::kSetptT, -98);
    SUCTIONGROUP_BALANCE(rs, 119, g);
    EXPECT_EQ(rs.status(), 1);
    text = listingText();
    EXPECT_NE(text.find("outside the bounds of the refrigerant table."), std::string::npos);
    EXPECT_NE(text.find("Table minimum:  -100 Minimum setpoint:  -102"), std::string::npos);
    ASSERT_FALSE(boxes.requests().empty());
    EXPECT_EQ(boxes.requests().back().caption, "SUCTION-GROUP Errors");
}

TEST_F(Rig, NoDesignFlowAndNoSuctionCircuitAreErrors) {
    const std::int32_t g = group("DRY", 0, 10, 4);
    makeNodes(g);
    compressor(g, 500, 10, 1);
    wire();
    load(g, 0);
    SUCTIONGROUP_BALANCE(rs, 111, g);
    SUCTIONGROUP_BALANCE(rs, 119, g);
    EXPECT_EQ(rs.status(), 1);
    EXPECT_NE(listingText().find("Suction-group: DRY"), std::string::npos);
    EXPECT_EQ(boxes.requests().back().text, "A suction-group has zero design flow");
}

TEST_F(Rig, GroupWithoutSuctionCircuitIsAnError) {
    const std::int32_t g = group("LONE", 0, 10, 4);
    SUCTIONGROUP_BALANCE(rs, 203, g);
    LINKNODES(rs);
    SUCTIONGROUP_BALANCE(rs, 205, g);
    EXPECT_EQ(rs.status(), 1);
    const std::string text = listingText();
    EXPECT_NE(text.find("has no suction"), std::string::npos);
    EXPECT_NE(text.find("circuits attached."), std::string::npos);
    EXPECT_EQ(boxes.requests().back().text, "A suction-group must have a suction circuit");
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

std::vector<std::vector<Word>> framedRecords(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::vector<std::vector<Word>> out;
    std::uint32_t n = 0;
    while (in.read(reinterpret_cast<char*>(&n), 4)) {
        std::vector<Word> w(n / 4);
        in.read(reinterpret_cast<char*>(w.data()), n);
        in.read(reinterpret_cast<char*>(&n), 4);
        out.push_back(w);
    }
    return out;
}

TEST_F(Rig, HourlyValuesOfGroupAndCompressor) {
    const std::int32_t g = group("G1", 0, 20, 4);
    makeNodes(g);
    const std::int32_t c = compressor(g, 1000, 20, 1);
    wire();
    const std::int32_t gb = NEWRECORD(rs, 16), cb = NEWRECORD(rs, 16);
    rs.aa.setI(g + sgw::kHourlyBlock, gb);
    rs.aa.setI(c + cpw::kHourlyBlock, cb);
    load(g, 1360, 104);  // balances at 18 F
    hour(g);
    SUCTIONGROUP_BALANCE(rs, 62, g);
    COMPRESSORALGS(rs, 62, c);
    const float t = R(g, sgw::kSuctionT);
    ASSERT_NEAR(t, 18.0f, 0.01f);
    const float p = 120 + t, kw = R(c, cpw::kHourKw);
    // Superheat at the suction: (104 - hv(T)) / 0.2.
    const float sh = (104 - (100 + 0.1f * t)) / 0.2f;
    const float g62[13] = {(104 - kHref) * 1360, 1360, 0, 0, kw, 0, 0, 18, t, sh, p, 104, 1};
    for (int k = 0; k < 13; ++k) EXPECT_NEAR(R(gb, k), g62[k], 1e-3f * std::max(1.0f, std::fabs(g62[k]))) << k + 1;
    const float f = outletR(c, nww::kFlow), hout = 104 + kK * kw / f;
    // Discharge temperature from the outlet enthalpy at 220 psia (100 F):
    // 1 kW on 1360 lb/hr leaves it below hv(100) = 110, so saturated.
    ASSERT_LT(hout, 110.0f);
    const float c62[14] = {(104 - kHref) * f, f, kw, 0, 1, t, sh, p, 104, (104 - kHref) * f + kK * kw,
                           100, 100, hout, 1};
    for (int k = 0; k < 14; ++k) EXPECT_NEAR(R(cb, k), c62[k], 2e-3f * std::max(1.0f, std::fabs(c62[k]))) << k + 1;
    // The hourly report prints both blocks under the dictionary's titles.
    test::expectHourlyTable(2, 37, test::blockColumns({"SUCTION ENERGY", "SUCTION FLOW", "BYPASS GAS FLOW", "INJECTION FLOW",
                                                 "COMPRESSOR POWER", "AUX POWER", "REQD SUCTION T", "MIDPOINT TEMP",
                                                 "SUCTION TEMP", "SUCTION SUPERHT", "SUCTION PRESSURE",
                                                 "SUCTION ENTHALPY", "CONTROL SIGNAL"},
                                                [&](int k) { return R(gb, k - 1); }));
    test::expectHourlyTable(2, 36, test::blockColumns({"INLET ENERGY", "INLET FLOW", "ELECTRIC POWER", "AUX POWER",
                                                 "RUN FRACTION", "SUCTION SAT TEMP", "SUCTION SUPERHT",
                                                 "SUCTION PRESSURE", "SUCTION ENTHALPY", "OUTLET ENERGY",
                                                 "DISCHARGE TEMP", "CONDENSING TEMP", "OUTLET ENTHALPY", "MEAN CAP MULT"},
                                                [&](int k) { return R(cb, k - 1); }));
}

TEST_F(Rig, ReportRecordsOfGroupAndCompressor) {
    rs.sim.report.setI(report::entry(23, 3), 1);
    const std::int32_t g = group("LOW", 0, 20, 4);
    rs.aa.setI(g + sgw::kReportFlag, 1);
    makeNodes(g);
    const std::int32_t c = compressor(g, 1000, 20, 1);
    rs.aa.setI(c + cpw::kReportFlag, 1);
    wire();
    load(g, 1200, 104);
    SUCTIONGROUP_BALANCE(rs, 111, g);
    SUCTIONGROUP_BALANCE(rs, 50, g);
    COMPRESSORALGS(rs, 50, c);
    ASSERT_EQ(rs.status(), 0);
    ASSERT_GT(I(g, sgw::kReportRecord), 0);
    ASSERT_GT(I(c, cpw::kReportRecord), 0);
    EXPECT_GT(I(g, sgw::kStat10), 0);
    const auto file = fx.dir / "R.rep";
    fortio::OpenOptions o;
    o.file = file.string();
    o.status = fortio::Status::Replace;
    o.form = fortio::Form::Unformatted;
    const int unit = rs.unitOf(files::kReport);
    rs.io.open(unit, o);
    SUCTIONGROUP_BALANCE(rs, 54, g);
    COMPRESSORALGS(rs, 54, c);
    rs.io.close(unit);
    const auto recs = framedRecords(file);
    ASSERT_GE(recs.size(), 4u);
    // Group: line 1 without data, line 2 with 19 words (16 of names, the
    // suction energy in MBtu/hr, the flow and the offered temperature).
    EXPECT_EQ(recs[0][0].i(), 4);
    EXPECT_EQ(recs[0][3].i(), 1);
    EXPECT_EQ(recs[1][0].i(), 23);
    EXPECT_EQ(recs[1][3].i(), 2);
    EXPECT_EQ(recs[1][4].i(), 19);
    EXPECT_NEAR(recs[1][21].r(), (104 - kHref) * 1200 * 1e-6f, 1e-6f);
    EXPECT_FLOAT_EQ(recs[1][22].r(), 1200.0f);
    EXPECT_FLOAT_EQ(recs[1][23].r(), 20.0f);
    // Compressor: 21 words, design flow and power, suction temperature,
    // superheat and condensing temperature.
    std::size_t k = 2;
    while (k < recs.size() && !(recs[k][3].i() == 2 && recs[k][4].i() == 21)) ++k;
    ASSERT_LT(k, recs.size());
    EXPECT_FLOAT_EQ(recs[k][21].r(), 1400.0f);
    EXPECT_FLOAT_EQ(recs[k][22].r(), R(c, cpw::kDesignKw));
    EXPECT_FLOAT_EQ(recs[k][23].r(), 20.0f);
    EXPECT_NEAR(recs[k][24].r(), (104 - 102) / 0.2f, 1e-3f);
    EXPECT_FLOAT_EQ(recs[k][25].r(), 100.0f);
}

TEST_F(Rig, HistoriesMadeAtSetUpWatchTheHour) {
    const std::int32_t g = group("G1", 0, 20, 4);
    makeNodes(g);
    compressor(g, 1000, 20, 1);
    const std::int32_t e = group("EMPTY", 0, 20, 4);
    makeNodes(e);
    wire();
    for (auto x : {g, e}) {
        SUCTIONGROUP_BALANCE(rs, 208, x);
        SUCTIONGROUP_BALANCE(rs, 209, x);
    }
    for (auto c : comps) COMPRESSORALGS(rs, 208, c);
    ASSERT_EQ(rs.status(), 0);
    EXPECT_NE(I(g, sgw::kSuctionHistory), 0);
    EXPECT_EQ(I(g, sgw::kDischargeHistory), 0);
    EXPECT_NE(I(e, sgw::kDischargeHistory), 0) << "a group without compressors watches its discharge";
    EXPECT_NE(I(comps[0], cpw::kHistory), 0);
    EXPECT_NE(I(g, sgw::kAllHistories), 0);
    for (float l : {1300.0f, 1350.0f}) {
        load(g, l);
        load(e, l);
        hour(g);
        hour(e);
        SUCTIONGROUP_BALANCE(rs, 31, g);
        EXPECT_EQ(rs.status(), 0);
        EXPECT_LT(std::fabs(1.0f - (1000 + 20 * R(g, sgw::kSuctionT)) / l), 1.0e-4f);
    }
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

// At the writer's default FLOW-TOLERANCE of 0.01 the balance still meets its
// test and a load well below the bottom capacity still cycles.
TEST_F(Rig, BalanceAndCyclingAtTheDefaultTolerance) {
    rs.aa.setR(par + plantwords::params::kFlowTolerance, 0.01f);
    const std::int32_t g = group("G1", 1, 20, 4);
    rs.aa.setR(g + sgw::kMidpointT, 18);
    rs.aa.setI(g + sgw::kCycleLastStage, 1);
    makeNodes(g);
    compressor(g, 1000, 20, 1);
    wire();
    load(g, 1350);
    hour(g);
    EXPECT_LT(std::fabs(1.0f - (1000 + 20 * R(g, sgw::kSuctionT)) / 1350.0f), 0.01f);
    EXPECT_FLOAT_EQ(R(g, sgw::kOnFraction), 1.0f);
    load(g, 700);
    hour(g);
    EXPECT_LT(R(g, sgw::kOnFraction), 0.6f);
    EXPECT_GT(R(g, sgw::kOnFraction), 0.4f);
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

// A midpoint not given and no load stating a pressure: the middle of the
// range below the setpoint, not the bottom of the refrigerant table.
TEST_F(Rig, MidpointWithoutRequiredPressureSitsBelowTheSetpoint) {
    const std::int32_t g = group("G1", 1, 20, 4);
    makeNodes(g);
    compressor(g, 1000, 20, 1);
    wire();
    load(g, 1300);
    SUCTIONGROUP_BALANCE(rs, 111, g);
    SUCTIONGROUP_BALANCE(rs, 119, g);
    EXPECT_EQ(rs.status(), 0);
    EXPECT_FLOAT_EQ(R(g, sgw::kMidpointT), 18.0f);
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

TEST_F(Rig, PointerDumpHeadsTheFirstOfEachChain) {
    const std::int32_t a = group("GA", 0, 20, 4);
    makeNodes(a);
    const std::int32_t b = group("GB", 0, 20, 4);
    makeNodes(b);
    compressor(a, 1000, 20, 1);
    compressor(b, 1000, 20, 1);
    wire();
    for (auto g : groups) SUCTIONGROUP_BALANCE(rs, 210, g);
    for (auto c : comps) COMPRESSORALGS(rs, 210, c);
    const std::string text = listingText();
    EXPECT_EQ(count(text, " SUCTION-GROUPs"), 1);
    EXPECT_EQ(count(text, " COMPRESSORs"), 1);
    for (const char* title : {"Jsg", "Suction", "Comp", "Dischg", "HGB Suc", "HGB Liq", "HGB Hi", "Ctrl", "Jcp", "Kri",
                              "Kro", "Elec", "Aux"})
        EXPECT_NE(text.find(title), std::string::npos) << title;
    char line[64];
    std::snprintf(line, sizeof line, "%-32s%10d%10d", "GB", b, I(b, sgw::kSuctionNode));
    EXPECT_NE(text.find(line), std::string::npos);
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

// The compressors are checked only inside their group's step, so their
// histories belong to the group's own list: a compressor history that
// failed asks for the group's next step (which checks it again and clears
// it when the hour repeats), else the flag would stand and the plant hour
// could never settle. Set-up in the plant's order: every 208, then 209.
TEST_F(Rig, CompressorHistoriesAskForTheirGroupsOwnStep) {
    const std::int32_t g = group("G1", 0, 20, 4);
    makeNodes(g);
    const std::int32_t c1 = compressor(g, 1000, 20, 1);
    const std::int32_t c2 = compressor(g, 500, 10, 1);
    rs.plt.ptrplt.setI(plantwords::ptr::first(cpw::kKind), c1);
    rs.aa.setI(c1 + plantwords::nextWord(cpw::kKind), c2);
    rs.aa.setI(c2 + plantwords::nextWord(cpw::kKind), 0);
    wire();
    SUCTIONGROUP_BALANCE(rs, 208, g);
    for (auto c : comps) COMPRESSORALGS(rs, 208, c);
    SUCTIONGROUP_BALANCE(rs, 209, g);
    ASSERT_EQ(rs.status(), 0);
    const std::int32_t own = I(g, sgw::kOwnHistories), all = I(g, sgw::kAllHistories);
    ASSERT_NE(own, 0);
    for (auto c : comps) {
        const std::int32_t h = I(c, cpw::kHistory);
        ASSERT_NE(h, 0);
        ITERSETHSTY(rs, 1, h);
        EXPECT_EQ(ITERREQDHSTY(rs, own), 1) << "a failed compressor history asks for the group's own step";
        EXPECT_EQ(ITERREQDHSTY(rs, all), 1);
        ITERSETHSTY(rs, 0, h);
        EXPECT_EQ(ITERREQDHSTY(rs, own), 0);
    }
    // A new load moves the compressors' outlets: the backward step leaves
    // their histories failed, so the group is stepped again, and the next
    // pass, repeating the values, clears them.
    for (float l : {1300.0f, 1350.0f}) {
        load(g, l);
        SUCTIONGROUP_BALANCE(rs, 10, g);
        SUCTIONGROUP_BALANCE(rs, 31, g);
        EXPECT_EQ(ITERREQDHSTY(rs, own), 1);
        int passes = 1;
        for (SUCTIONGROUP_BALANCE(rs, 32, g); ITERREQDHSTY(rs, own) != 0 && passes < 10; ++passes) {
            SUCTIONGROUP_BALANCE(rs, 31, g);
            SUCTIONGROUP_BALANCE(rs, 32, g);
        }
        EXPECT_EQ(ITERREQDHSTY(rs, own), 0);
        EXPECT_LE(passes, 2) << "a repeated hour settles in its second pass";
        EXPECT_EQ(rs.status(), 0);
    }
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

// The design check widens the suction history's pressure test to the
// pressure change of half a degree at the setpoint: on the rig's table
// (P = 120 + T psia) 0.5 psia, whatever the plant's head tolerance.
TEST_F(Rig, DesignSetsTheSuctionHistoryToHalfADegree) {
    rs.aa.setR(par + plantwords::params::kHeadTolerance, 0.1f);
    const std::int32_t g = group("G1", 0, 20, 4);
    makeNodes(g);
    compressor(g, 1000, 20, 1);
    wire();
    SUCTIONGROUP_BALANCE(rs, 208, g);
    const std::int32_t h = I(g, sgw::kSuctionHistory);
    ASSERT_NE(h, 0);
    EXPECT_FLOAT_EQ(R(h, hist::kTol + 1), 0.1f);
    load(g, 1300);
    SUCTIONGROUP_BALANCE(rs, 111, g);
    SUCTIONGROUP_BALANCE(rs, 119, g);
    ASSERT_EQ(rs.status(), 0);
    EXPECT_NEAR(R(h, hist::kTol + 1), 0.5f, 1e-4f);
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

// The damping of the group-loads exchange on toys of two variables: loads
// whose flow F falls as the suction temperature T they run at rises, and a
// group whose balance temperature rises with the flow it is given,
// T = 5 + 0.16 F. Each pass the loads run at the temperature set in the last
// pass and the group balances their flow. The fixed points by hand:
// - linear loads F = 400 - 10 T: loop gain 0.16 x -10 = -1.6;
//   T = 5 + 0.16 (400 - 10 T) gives 2.6 T = 69, T = 26.538462 F;
// - curved loads F = 300 - 0.3 T^2 (gain -0.096 T, -2.3 at the root):
//   0.048 T^2 + T - 53 = 0, T = (sqrt(1 + 4 x 0.048 x 53) - 1) / 0.096;
// - gentle loads F = 200 - 3 T (gain -0.48): 1.48 T = 37, T = 25.
struct Toy {
    const char* name;
    double (*loads)(double t);
    double root;
    bool plainSettles;
};
double groupT(double f) { return 5.0 + 0.16 * f; }
double linear(double t) { return 400.0 - 10.0 * t; }
double curved(double t) { return 300.0 - 0.3 * t * t; }
double gentle(double t) { return 200.0 - 3.0 * t; }

TEST(SuctionCoupling, TheStepSettlesAnExchangeThePlainIterationDoesNot) {
    const Toy toys[] = {
        {"linear, gain -1.6", linear, 69.0 / 2.6, false},
        {"curved", curved, (std::sqrt(1.0 + 4.0 * 0.048 * 53.0) - 1.0) / 0.096, false},
        {"gentle, gain -0.48", gentle, 25.0, true},
    };
    for (const Toy& toy : toys) {
        SCOPED_TRACE(toy.name);
        const double t0 = 15.0;
        // Plain exchange: the group's balance is the next pass's temperature.
        double plain = t0;
        for (int pass = 0; pass < 30; ++pass) plain = groupT(toy.loads(plain));
        if (toy.plainSettles) EXPECT_NEAR(plain, toy.root, 1e-3);
        else EXPECT_GT(std::fabs(plain - toy.root), 1.0);
        // Damped: the same exchange through the step, within 8 passes.
        RfgState::SuctionPasses e;
        float t = static_cast<float>(t0);
        int passes = 0;
        for (; passes < 8; ++passes) {
            const float bal = static_cast<float>(groupT(toy.loads(t)));
            const float next = suctionCouplingStep(e, t, bal);
            if (std::fabs(next - t) <= 1e-3f) break;
            t = next;
        }
        EXPECT_LT(passes, 8);
        EXPECT_NEAR(t, toy.root, 2e-3);
        // The flow at the settled temperature is the fixed point's.
        EXPECT_NEAR(toy.loads(t), toy.loads(toy.root), 0.02 * 10.0);
    }
}

// A balance that jumps (a stage switching in between) leaves no fixed point:
// the step keeps the temperature inside the bracket, which closes on the
// jump, never swinging wider than the first two passes.
TEST(SuctionCoupling, AJumpIsBracketedNotSwungAcross) {
    auto balance = [](float t) { return t < 20.0f ? 24.0f : 16.0f; };
    RfgState::SuctionPasses e;
    float t = 10.0f;
    for (int pass = 0; pass < 60; ++pass) {
        t = suctionCouplingStep(e, t, balance(t));
        if (pass >= 1) {
            EXPECT_GE(t, 10.0f);
            EXPECT_LE(t, 24.0f);
        }
    }
    EXPECT_NEAR(t, 20.0f, 2e-3f);
}

}  // namespace
}  // namespace engine::test
