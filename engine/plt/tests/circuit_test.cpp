// Fluid-circuit pipe exchange, design pipe loss, stored heat and the design
// drop base, worked by hand from e = 1 - exp(-UA / (c F)) and the heat
// balance of the fluid volume.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/messages.h"
#include "engine/plt/bypass.h"
#include "engine/plt/circuit.h"
#include "engine/plt/fluid.h"
#include "engine/plt/loop.h"
#include "engine/weather.h"
#include "plant_bench.h"

namespace engine {
namespace {

namespace cr = plantwords::circuitrec;
namespace fn = plantwords::fluidnode;
namespace lf = plantwords::loopfluid;
using test::PlantBench;

class Circuit : public ::testing::Test {
protected:
    PlantBench b;
    RunState& rs = b.rs;
    std::int32_t loop = 0, circuit = 0, in = 0, far = 0, pipe = 0;
    void SetUp() override {
        loop = NEWRECORD(rs, 340);
        rs.aa.setTxt(loop, 8, "HW LOOP");
        rs.aa.setR(loop + lf::kCapacityFactor, 500.0f);
        circuit = NEWRECORD(rs, cr::kLength);
        rs.aa.setI(circuit + cr::kLoop, loop);
        in = NEWNODE(rs, loop, 0, circuit, 0, 51, 1, 0, 1.0f);
        far = NEWNODE(rs, loop, 0, circuit, 0, 51, 2, 0, 1.0f);
        pipe = NEWNODE(rs, loop, 0, circuit, 0, 31, 1, 0, 1.0f);
        rs.aa.setI(circuit + cr::kInletNode, in);
        rs.aa.setI(circuit + cr::kFarNode, far);
        rs.aa.setI(circuit + cr::kPipeNode, pipe);
        rs.aa.setI(circuit + cr::kSurroundings, 3);  // fixed temperature
        // The loop runs (heating) unless a test turns it off.
        rs.aa.setI(loop + plantwords::looprec::kPassState, plantwords::loopstate::kHeat);
    }
    void setC(int w, float v) { rs.aa.setR(circuit + w, v); }
    // Standing water at 150 F (2000 Btu/F holding 150 F), the surroundings at
    // 70 F, a given decay of 0.1, a pipe UA of 100 Btu/h-F.
    void standingAt150() {
        setC(cr::kFixedT, 70.0f);
        setC(cr::kMixLast, 150.0f);
        setC(cr::kDecay, 0.1f);
        setC(cr::kCapacity, 2000.0f);
        setC(cr::kStoredStart, 2000.0f * 150.0f);
        rs.aa.setR(pipe + cr::kPipeUa, 100.0f);
    }
    float C(int w) const { return rs.aa.r(circuit + w); }
    float heat = 0, change = 0;
};

TEST_F(Circuit, PipeChangeWithUaGiven) {
    setC(cr::kFixedT, 70.0f);
    rs.aa.setR(in + fn::kFlow, 10.0f);
    rs.aa.setR(pipe + cr::kPipeUa, 100.0f);
    const double e = 1.0 - std::exp(-100.0 / (500.0 * 10.0));
    FLUIDCIRCUIT_DQ(rs, pipe, 1, 180.0f, heat, change);
    EXPECT_NEAR(change, (70.0 - 180.0) * e, 1e-4);
    EXPECT_NEAR(heat, (70.0 - 180.0) * e * 5000.0, 0.05);
    EXPECT_NEAR(rs.aa.r(pipe + cr::kPipeSurface), 70.0 - heat / 100.0, 1e-3);
    EXPECT_FLOAT_EQ(C(cr::kMix), rs.aa.r(pipe + cr::kPipeSurface));
    // Backwards: the entering temperature that leaves at the given one.
    FLUIDCIRCUIT_DQ(rs, pipe, 2, 180.0f, heat, change);
    EXPECT_NEAR(change, (70.0 - 180.0) * e / (1.0 - e), 1e-4);
    // -88888: the inlet node's temperature.
    rs.aa.setR(in + fn::kTemperature, 150.0f);
    FLUIDCIRCUIT_DQ(rs, pipe, 1, -88888.0f, heat, change);
    EXPECT_NEAR(change, (70.0 - 150.0) * e, 1e-4);
    rs.aa.setR(far + fn::kTemperature, 120.0f);
    FLUIDCIRCUIT_DQ(rs, pipe, 2, -88888.0f, heat, change);
    EXPECT_NEAR(change, (70.0 - 120.0) * e / (1.0 - e), 1e-4);
}

TEST_F(Circuit, UaFromTheDesignLoss) {
    // Design change 2 F over a 110 F fluid-to-surroundings difference at 10 gpm:
    // UA = -c F ln(1 - 2/110), and the pipe then gives back the 2 F.
    setC(cr::kDesignFlow, 10.0f);
    setC(cr::kDesignDt, 2.0f);
    setC(cr::kDesignDifference, 110.0f);
    FLUIDCIRCUIT_DQDESIGN(rs, circuit);
    EXPECT_NEAR(rs.aa.r(pipe + cr::kPipeUa), -5000.0 * std::log(1.0 - 2.0 / 110.0), 1e-2);
    EXPECT_FLOAT_EQ(C(cr::kPipeDesignDt), 2.0f);
    setC(cr::kFixedT, 180.0f);
    rs.aa.setR(in + fn::kFlow, 10.0f);
    FLUIDCIRCUIT_DQ(rs, pipe, 1, 70.0f, heat, change);
    EXPECT_NEAR(change, 2.0f, 1e-4);
    EXPECT_EQ(PlantBench::countContaining(b.listing(), "In Circulation-Loop: "), 0);
}

TEST_F(Circuit, DesignLossFromUa) {
    setC(cr::kDesignFlow, 10.0f);
    setC(cr::kUa, 100.0f);
    setC(cr::kDesignDifference, 110.0f);
    FLUIDCIRCUIT_DQDESIGN(rs, circuit);
    EXPECT_FLOAT_EQ(rs.aa.r(pipe + cr::kPipeUa), 100.0f);
    EXPECT_NEAR(C(cr::kPipeDesignDt), (1.0 - std::exp(-100.0 / 5000.0)) * 110.0, 1e-4);
}

TEST_F(Circuit, ImpossibleLossesAreWarned) {
    struct Case {
        float dt, diff;
        bool warned;
    };
    const Case cases[] = {{2, 110, false}, {66, 110, false}, {110, 110, true}, {150, 110, true},
                          {-2, 110, true}, {2, 0, true}};
    int expected = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dt);
        rs.aa.setR(pipe + cr::kPipeUa, 0.0f);
        setC(cr::kDesignFlow, 10.0f);
        setC(cr::kDesignDt, c.dt);
        setC(cr::kDesignDifference, c.diff);
        FLUIDCIRCUIT_DQDESIGN(rs, circuit);
        if (c.warned) ++expected;
        EXPECT_EQ(PlantBench::countContaining(b.listing(), "In Circulation-Loop: HW LOOP"), expected);
        EXPECT_TRUE(std::isfinite(rs.aa.r(pipe + cr::kPipeUa)));
        if (c.warned) {
            EXPECT_EQ(rs.aa.r(pipe + cr::kPipeUa), 0.0f);
        }
    }
    const auto l = b.listing();
    std::size_t at = 0;
    while (l[at].find("In Circulation-Loop: ") == std::string::npos) ++at;
    const std::string ind(kMessageIndent, ' ');
    EXPECT_NE(l[at - 1].find("**WARNING**"), std::string::npos);
    EXPECT_EQ(l[at + 1], ind + "the pipe");
    EXPECT_EQ(l[at + 2], ind + "thermal losses based on the SUPPLY-LOSS-DT,");
    EXPECT_EQ(l[at + 5], ind + "values for consistency.");
}

TEST_F(Circuit, ZeroFlowDecay) {
    // The standing water at 150 F (its stored heat 2000 Btu/F x 150 F), the
    // surroundings at 70 F, a given decay of 0.1: it moves 8 F towards them.
    standingAt150();
    FLUIDCIRCUIT_DQ(rs, pipe, 1, 150.0f, heat, change);
    EXPECT_FLOAT_EQ(change, -8.0f);
    EXPECT_FLOAT_EQ(heat, -16000.0f);
    EXPECT_FLOAT_EQ(rs.aa.r(pipe + cr::kPipeSurface), 70.0f + 160.0f);
    EXPECT_FLOAT_EQ(rs.aa.r(circuit + cr::kStoredEnd), 2000.0f * 150.0f - 16000.0f) << "the heat leaves the water";
    // Without a given decay the hour's fraction is 1 - exp(-UA / C).
    setC(cr::kDecay, 0.0f);
    FLUIDCIRCUIT_DQ(rs, pipe, 1, 150.0f, heat, change);
    EXPECT_NEAR(change, -80.0 * (1.0 - std::exp(-100.0 / 2000.0)), 1e-4);
    EXPECT_NEAR(heat, 2000.0 * change, 1e-2);
    // Without a UA the surface takes the entering temperature (no division by 0).
    rs.aa.setR(pipe + cr::kPipeUa, 0.0f);
    FLUIDCIRCUIT_DQ(rs, pipe, 1, 150.0f, heat, change);
    EXPECT_FLOAT_EQ(rs.aa.r(pipe + cr::kPipeSurface), 150.0f);
    // A null pipe: no change.
    FLUIDCIRCUIT_DQ(rs, 0, 1, 150.0f, heat, change);
    EXPECT_EQ(change, 0.0f);
}

TEST_F(Circuit, AnOffLoopsWaterStands) {
    // The loop is off this pass while its inlet node still carries the 10 gpm
    // its three-way coils ask for: its pipe's water stands and decays as in
    // ZeroFlowDecay (150 F towards 70 F, decay 0.1: 8 F, 16,000 Btu), not the
    // flowing exchange (5,000 Btu/h-F through UA 100: 7,921 Btu).
    standingAt150();
    rs.aa.setR(in + fn::kFlow, 10.0f);
    rs.aa.setI(loop + plantwords::looprec::kPassState, plantwords::loopstate::kOff);
    EXPECT_FALSE(circuitLoopMoves(rs, circuit));
    FLUIDCIRCUIT_DQ(rs, pipe, 1, 150.0f, heat, change);
    EXPECT_FLOAT_EQ(change, -8.0f);
    EXPECT_FLOAT_EQ(heat, -16000.0f);
    EXPECT_FLOAT_EQ(rs.aa.r(circuit + cr::kStoredEnd), 2000.0f * 150.0f - 16000.0f);
    // Running again, the same node's flow is the flowing exchange.
    rs.aa.setI(loop + plantwords::looprec::kPassState, plantwords::loopstate::kHeat);
    EXPECT_TRUE(circuitLoopMoves(rs, circuit));
    FLUIDCIRCUIT_DQ(rs, pipe, 1, 150.0f, heat, change);
    EXPECT_NEAR(heat, (70.0 - 150.0) * (1.0 - std::exp(-100.0 / 5000.0)) * 5000.0, 0.05);
}

TEST_F(Circuit, Surroundings) {
    rs.aa.setR(in + fn::kFlow, 10.0f);
    rs.aa.setR(pipe + cr::kPipeUa, 100.0f);
    const double e = 1.0 - std::exp(-100.0 / 5000.0);
    rs.sim.weath.setR(wth::kDryBulb, 30.0f);
    rs.sim.time.setI(time_::kMonth, 3);
    rs.sim.weath.setR(36 + 3, 510.0f);  // ground 50 F in March
    const std::int32_t zone = NEWRECORD(rs, 400);
    rs.aa.setR(zone + cr::kZoneTemperature, 75.0f);
    rs.aa.setI(circuit + cr::kZone, zone);
    struct Case {
        int kind;
        double ts;
    };
    for (const auto& c : {Case{1, 75.0}, Case{2, 30.0}, Case{4, 50.0}}) {
        rs.aa.setI(circuit + cr::kSurroundings, c.kind);
        FLUIDCIRCUIT_DQ(rs, pipe, 1, 100.0f, heat, change);
        EXPECT_NEAR(change, (c.ts - 100.0) * e, 1e-4) << c.kind;
    }
}

TEST_F(Circuit, StoredHeatMixing) {
    // 10 gpm at 140 F (m = 5000 Btu/h F) into 2000 Btu/F of fluid holding 150 F.
    setC(cr::kCapacity, 2000.0f);
    setC(cr::kStoredStart, 2000.0f * 150.0f);
    setC(cr::kMix, 140.0f);
    const float d = circuitStoredHeat(rs, circuit, 10.0f);
    const double mixed = (5000.0 * 140.0 + 300000.0) / 7000.0;
    EXPECT_NEAR(C(cr::kStoredEnd), mixed * 2000.0, 0.5);
    EXPECT_NEAR(d, mixed - 140.0, 1e-4);
    // Energy: what the fluid volume gives up, the flow takes.
    EXPECT_NEAR(5000.0 * d, 300000.0 - C(cr::kStoredEnd), 0.5);
    EXPECT_EQ(circuitStoredHeat(rs, circuit, 0.0f), 0.0f);
}

TEST_F(Circuit, DesignDropBase) {
    setC(cr::kTransitTime, 2.0f);
    EXPECT_FLOAT_EQ(circuitDesignDropBase(rs, circuit), 2.0f * 14.4f);
    setC(cr::kPipeLength, 100.0f);
    EXPECT_FLOAT_EQ(circuitDesignDropBase(rs, circuit), 6.0f);
    setC(cr::kGivenDrop, 5.0f);
    EXPECT_FLOAT_EQ(circuitDesignDropBase(rs, circuit), 5.0f);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

class Aggregate : public ::testing::Test {
protected:
    PlantBench b;
    RunState& rs = b.rs;
    std::int32_t item(float m, float flow, float t, float w17, float w18, float heat, float minFlow, float on,
                      float target, float head, float required, float demand) {
        const std::int32_t n = NEWNODE(rs, 1, 0, 1, 0, 51, 1, 0, m);
        rs.aa.setR(n + fn::kFlow, flow);
        rs.aa.setR(n + fn::kTemperature, t);
        rs.aa.setR(n + 17, w17);
        rs.aa.setR(n + fn::kFlowScaled, w18);
        rs.aa.setR(n + fn::kHeatFlow, heat);
        rs.aa.setR(n + fn::kMinFlow, minFlow);
        rs.aa.setR(n + node::kVars, on);
        rs.aa.setR(n + fn::kTarget, target);
        rs.aa.setR(n + fn::kAvailableHead, head);
        rs.aa.setR(n + fn::kRequiredHead, required);
        rs.aa.setR(n + 26, demand);
        return n;
    }
};

TEST_F(Aggregate, ItemsOfANode) {
    // Items first: a list grows only while it is the last record.
    const std::int32_t a = item(2, 5, 140, 3, 4, 100, 5, 0.5f, 130, 40, 20, 1);
    const std::int32_t c = item(1, 10, 110, 1, 1, -50, 0, 0.9f, 999, 30, 99, 0);
    const std::int32_t d = item(1, -3, 50, 2, 2, 70, 2, 0.5f, 150, 5, 35, 0);
    const std::int32_t n = NEWNODE(rs, 1, 1, 1, 0, 52, 1, 0, 1.0f);
    std::int32_t list = 0;
    for (std::int32_t i : {a, c, d}) LISTADD(rs, list, i);
    rs.aa.setI(n + node::kLink, list);
    FluidNodeSums s;
    s.temperature = 60.0f;
    FLUIDNODE(rs, n, s);
    EXPECT_FLOAT_EQ(s.netFlow, 17.0f);                          // 10 + 10 - 3
    EXPECT_FLOAT_EQ(s.temperature, (10 * 140 + 10 * 110) / 20.0f);  // flow-weighted, inflows only
    EXPECT_FLOAT_EQ(s.sum17, 9.0f);
    EXPECT_FLOAT_EQ(s.sum18, 11.0f);
    EXPECT_FLOAT_EQ(rs.aa.r(n + fn::kHeatFlow), 150.0f);
    EXPECT_FLOAT_EQ(s.lowHead, 30.0f);
    EXPECT_FLOAT_EQ(s.minFlow, 17.0f);  // 2 x 5 + 2 = 12, but not below the net flow
    EXPECT_FLOAT_EQ(s.onFraction, 0.75f);
    EXPECT_FLOAT_EQ(s.lowTarget, 130.0f);
    EXPECT_FLOAT_EQ(s.highTarget, 150.0f);
    EXPECT_FLOAT_EQ(s.highRequired, 35.0f);
    EXPECT_FLOAT_EQ(s.demand, 1.0f);
}

TEST_F(Aggregate, NothingAttached) {
    const std::int32_t n = NEWNODE(rs, 1, 1, 1, 0, 52, 1, 0, 1.0f);
    FluidNodeSums s;
    s.temperature = 60.0f;
    FLUIDNODE(rs, n, s);
    EXPECT_EQ(s.netFlow, 0.0f);
    EXPECT_EQ(s.temperature, 60.0f);
    EXPECT_EQ(s.lowTarget, -88888.0f);
    EXPECT_EQ(s.highTarget, -88888.0f);
}

}  // namespace
}  // namespace engine
