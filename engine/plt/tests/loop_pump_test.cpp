// A hot-water loop with its pump on the supply or the return side: the
// loop's design head and flow size the pump, the pump's heat enters the
// loop's balance (the heater supplies the load less the pump's heat), and the
// pump's hourly electric input reaches its meter. Expected values by energy
// balance: the heater's heat + the pump's heat = flow x 500 x (180 - 160).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/blocks.h"
#include "engine/csupport/framework.h"
#include "engine/curves.h"
#include "engine/fortio/units.h"
#include "engine/plt/bypass.h"
#include "engine/plt/circuit.h"
#include "engine/plt/fluid.h"
#include "engine/plt/loop.h"
#include "engine/plt/pump.h"
#include "plant_bench.h"
#include "test_util.h"

namespace engine {
namespace {

namespace pw = plantwords;
namespace lr = plantwords::looprec;
namespace ls = plantwords::loopstate;
namespace fn = plantwords::fluidnode;
namespace lp = plantwords::loop;
namespace pu = plantwords::pump;
using test::PlantBench;

class LoopPump : public ::testing::TestWithParam<int> {
protected:
    PlantBench b;
    RunState& rs = b.rs;
    std::int32_t loop = 0, pump = 0, heater = 0, heaterNode = 0, ret = 0, sup = 0, meterIn = 0;

    std::int32_t curveRecord(int type, float a, float bb, float c) { return b.curveRecord(type, a, bb, c); }
    void setFlow(float gpm) {
        for (std::int32_t n : {ret, sup}) {
            rs.aa.setR(n + fn::kFlow, gpm);
            rs.aa.setR(n + fn::kFlowScaled, gpm);
            rs.aa.setR(n + fn::kMinFlow, gpm);
            rs.aa.setR(n + node::kVars, 1.0f);
            rs.aa.setR(n + 26, 1.0f);
        }
    }
    void SetUp() override {
        pump = b.lay(pw::kind::kPump, 1, pu::kLength);
        loop = b.lay(pw::kind::kLoop, 1, lr::kLength);
        b.layParameters(0.001f, 0.1f, 0.05f);
        rs.sys.miscd.setR(miscd::kKwToBtu, 3412.14f);
        rs.aa.setI(loop + lp::kType, lp::kHw);
        rs.aa.setI(loop + lr::kOperation, 1);
        rs.aa.setR(loop + pw::loopfluid::kCapacityFactor, 500.0f);
        rs.aa.setR(loop + pw::loopfluid::kDensity, 62.3f);
        rs.aa.setR(loop + lr::kShare, -66666.0f);
        rs.aa.setR(loop + lr::kFlowRatio, 1.0f);
        rs.aa.setI(loop + lp::kForced, lp::kNotForced);
        rs.aa.setI(loop + lr::kHeadControl, 1);  // head setpoint = the outlet's required head
        rs.aa.setI(loop + lr::kPump, pump);
        rs.aa.setI(loop + lr::kPumpPosition, GetParam());
        // The pump: one speed, 70% mechanical efficiency, H(x) = 1.2 + 0.1 x - 0.3 x^2, P(x) = 0.3 + 0.7 x.
        b.oneSpeedPump(pump);
        const std::int32_t meter = NEWRECORD(rs, 170);
        rs.aa.setI(pump + pu::kMeter, meter);
        std::int32_t r = loop, q = pump;
        FLUIDPLANT(rs, 202, r);
        FLUIDPLANT(rs, 203, r);
        PUMP(rs, 203, q);
        meterIn = NEWNODE(rs, 1, 0, meter, 0, 11, 1, 0, 1.0f);
        heater = b.lay(pw::kind::kBoiler, 1, 80);
        rs.aa.setI(heater + pw::component::kFamilyCode, pw::family::kBoilerHotWater);
        const std::int32_t circuit = NEWRECORD(rs, 90);
        ret = NEWNODE(rs, loop, 0, circuit, loop, 52, 2, 0, 1.0f);
        sup = NEWNODE(rs, loop, 0, circuit, loop, 51, 1, 0, 1.0f);
        heaterNode = NEWNODE(rs, loop, 0, heater, loop, 53, 4, 0, 1.0f);
        LINKNODES(rs);
        FLUIDPLANT(rs, 208, r);
        rs.aa.setR(heaterNode + pw::connection::kCapacity, 1.0e6f);
        // A heater in group 3 that brings the mixed inlet to its target.
        rs.plt.families.boiler = [this](RunState& s, std::int32_t mode, std::int32_t& rec) {
            if (mode != ls::kHeat + 30) return;
            const std::int32_t group = s.aa.i(rec + node::kLink);
            const std::int32_t mixed = s.aa.i(loop + lr::kMixedNode);
            const float f = s.aa.r(mixed + fn::kFlow), tin = s.aa.r(mixed + fn::kTemperature);
            const float tout = s.aa.r(group + fn::kTarget);
            s.aa.setR(rec + fn::kFlow, f);
            s.aa.setR(rec + fn::kTemperature, tout);
            s.aa.setR(rec + fn::kHeatFlow, f * 500.0f * (tout - tin));
            s.aa.setR(rec + fn::kMinFlow, f);
        };
    }
    void design(float gpm, float head) {
        const std::int32_t out = rs.aa.i(loop + lr::kOutletNode), in = rs.aa.i(loop + lr::kInletNode);
        rs.aa.setR(out + fn::kFlow, gpm);
        rs.aa.setR(in + fn::kFlow, gpm);
        rs.aa.setR(out + fn::kRequiredHead, head);
        rs.aa.setR(out + fn::kTemperature, 180.0f);
        rs.aa.setR(in + fn::kTemperature, 160.0f);
        std::int32_t r = loop, q = pump;
        FLUIDPLANT(rs, 111, r);
        FLUIDPLANT(rs, 119, r);
        PUMP(rs, 119, q);
    }
    void hour(float gpm) {
        setFlow(gpm);
        rs.aa.setR(ret + fn::kTemperature, 160.0f);
        rs.aa.setR(rs.aa.i(loop + lr::kOutletNode) + fn::kTemperature, 180.0f);
        rs.aa.setR(loop + lr::kSetpoint, 180.0f);
        rs.aa.setI(loop + lr::kDayState, ls::kHeat);
        std::int32_t r = loop;
        FLUIDPLANT(rs, 11, r);
        FLUIDPLANT(rs, 31, r);
    }
    float P(int w) const { return rs.aa.r(pump + w); }
};

TEST_P(LoopPump, DesignReachesThePump) {
    design(20.0f, 30.0f);
    EXPECT_EQ(rs.status(), 0);
    EXPECT_EQ(rs.aa.i(pump + pu::kServed), loop);
    EXPECT_EQ(rs.aa.i(pump + pu::kLoop), loop);
    EXPECT_FLOAT_EQ(P(pu::kDesignFlow), 20.0f);
    EXPECT_FLOAT_EQ(P(pu::kDesignHead), 30.0f);
    // 20 gpm x 30 ft at 70%: brake power 20 x 30 / (3960 x 0.7) hp; the smallest rows of the motor table.
    const double bhp = 20.0 * 30.0 / (3960.0 * 0.7);
    EXPECT_NEAR(P(pu::kDesignKw), bhp * 0.746 / EFFMOTOR(static_cast<float>(1.3 * bhp), 1), 0.001 * P(pu::kDesignKw));
    // The circuits get the pump's head less what the equipment needs (nothing here).
    EXPECT_FLOAT_EQ(rs.aa.r(rs.aa.i(loop + lr::kOutletNode) + fn::kAvailableHead), 30.0f);
}

TEST_P(LoopPump, PumpHeatEntersTheBalance) {
    design(20.0f, 30.0f);
    hour(20.0f);
    ASSERT_EQ(rs.status(), 0);
    const float heat = P(pu::kHeat);
    EXPECT_GT(heat, 0.0f);
    EXPECT_GT(P(pu::kKw), 0.0f);
    EXPECT_NEAR(P(pu::kRise), heat / (500.0 * 20.0), 1e-6);
    // The heater supplies the load less the pump's heat.
    EXPECT_NEAR(rs.aa.r(heaterNode + fn::kHeatFlow), 200000.0 - heat, 2.0);
    EXPECT_NEAR(rs.aa.r(loop + lp::kLoad), 200000.0 - heat, 2.0);
    EXPECT_NEAR(rs.aa.r(loop + lr::kOutletTemp), 180.0, 1e-3);
    EXPECT_NEAR(P(pu::kFlow), 20.0f, 1e-4);
    EXPECT_NEAR(P(pu::kHeadWanted), 30.0f, 0.5f);  // the head setpoint: nothing on the loop loses head
}

TEST_P(LoopPump, MeteredEnergyIsTheSumOfTheHours) {
    design(20.0f, 30.0f);
    double metered = 0.0, summed = 0.0;
    for (int h = 0; h < 48; ++h) {
        const float gpm = 8.0f + 0.25f * static_cast<float>(h % 24);
        hour(gpm);
        ASSERT_EQ(rs.status(), 0) << h;
        float total = 0.0f;
        METERNODE(rs, meterIn, total);
        metered += total;
        summed += P(pu::kKw);
        // The hour's input from the power curve at the flow ratio.
        EXPECT_NEAR(P(pu::kKw), P(pu::kDesignKw) * (0.3 + 0.7 * gpm / 20.0), 1e-5) << h;
    }
    EXPECT_GT(summed, 0.0);
    EXPECT_NEAR(metered, summed, 1e-6 * summed);
}

TEST_P(LoopPump, LoopOffStopsThePump) {
    design(20.0f, 30.0f);
    hour(20.0f);
    rs.aa.setI(loop + lp::kForced, 0);
    std::int32_t r = loop;
    FLUIDPLANT(rs, 31, r);
    EXPECT_EQ(P(pu::kKw), 0.0f);  // mode 30 cleared the hour's words 67-79, word 69 among them
    EXPECT_EQ(P(pu::kHeadWanted), -88888.0f);
    float total = 1.0f;
    METERNODE(rs, meterIn, total);
    EXPECT_EQ(total, 0.0f);
}

TEST_P(LoopPump, ReportAnnouncementReachesThePump) {
    const auto file = b.openSummaryReport();
    rs.sim.report.setI(report::entry(pu::kPshReport, 3), 1);
    rs.sys.reprt1.setI(reprt1::kNextKey, 5);
    rs.aa.setI(pump + pu::kReportPsH, 1);
    design(20.0f, 30.0f);
    std::int32_t q = pump, r = loop;
    PUMP(rs, 50, q);
    ASSERT_GT(rs.aa.i(pump + pu::kPshBlock), 0);
    FLUIDPLANT(rs, 52, r);
    rs.io.close(rs.unitOf(files::kReport));
    // One record: count 4, key 5, command 4 (announce), report 61, 1.
    const std::string bytes = test::slurp(file);
    ASSERT_EQ(bytes.size(), 4u + 20u + 4u);
    std::int32_t w[5];
    std::memcpy(w, bytes.data() + 4, 20);
    EXPECT_EQ(w[0], 4);
    EXPECT_EQ(w[1], 5);
    EXPECT_EQ(w[2], 4);
    EXPECT_EQ(w[3], 61);
}

INSTANTIATE_TEST_SUITE_P(Positions, LoopPump, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& i) { return i.param == 1 ? "Supply" : "Return"; });

}  // namespace
}  // namespace engine
