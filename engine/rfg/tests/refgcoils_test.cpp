// The air handlers' refrigerant coils on the straight-line refrigerant:
// design flows with 10 F superheat by hand, an hour with and without DX
// load, a system without liquid circuit, the heat-recovery flow limit.
#include <gtest/gtest.h>

#include <utility>

#include "aircoil_rig.h"
#include "engine/rfg/network.h"
#include "engine/rfg/refgcoils.h"
#include "engine/rfg/system.h"

namespace engine {
namespace {

using namespace coiltest;
namespace aw = rfgwords::airhandler;
namespace nw = rfgwords::node;
namespace ci = rfgwords::circuit;

// Runs refgCoilsOld through its set-up, design, hourly and heat-recovery modes on two air handlers
// and checks the results against values worked by hand. The fixture builds the records, lets mode
// 203 make the first system's coil nodes, links these to circuit nodes and sets the liquid state.
// The tests then change loads or pressures, call a mode and read the node words back. Everything
// passes through the shared array rs.aa, so order counts: the coil nodes exist only after mode
// 203, and they are linked before modes 208 and 111 run.
class RefgCoils : public CoilRig {
protected:
    std::int32_t s1 = 0, s2 = 0, liqC = 0, sucC = 0, recC = 0, ref = 0;
    void SetUp() override {
        CoilRig::SetUp();
        ref = NEWRECORD(rs, 2);
        set(ref, 0, 20.0f);  // the system's reference enthalpy
        // Each circuit points to the same refrigerant and the same reference record, so enthalpies
        // and heats are comparable across circuits.
        auto circuit = [&] {
            const std::int32_t c = NEWRECORD(rs, 80);
            rs.aa.setI(c + ci::kRefrigerant, refg);
            rs.aa.setI(c + ci::kRefHeat, ref);
            return c;
        };
        liqC = circuit();
        sucC = circuit();
        recC = circuit();
        constexpr int kLen = 1100;
        // Both systems lie in one block, the second exactly kLen words after the first, to match
        // the first pointer and length stored below.
        s1 = NEWRECORD(rs, 2 * kLen);
        s2 = s1 + kLen;
        rs.aa.setTxt(s1, 8, "AHU-1");
        rs.aa.setTxt(s2, 8, "AHU-2");
        rs.sys.ptrsys.setI(ptrsys::kSystems, 2);
        rs.sys.ptrsys.setI(ptrsys::kFirstSystem, s1);
        rs.sys.ptrsys.setI(ptrsys::kSystemLength, kLen);
        // Only the first system gets circuits. The second has the same design load, so the missing
        // circuits are what sets it apart.
        rs.aa.setI(s1 + aw::kLiquidCircuit, liqC);
        rs.aa.setI(s1 + aw::kSuctionCircuit, sucC);
        set(s1, aw::kDesignEvapT, 35.0f);
        set(s1, aw::kDepression, 5.0f);
        set(s1, aw::kDesignLoad, 60000.0f);
        set(s2, aw::kDesignLoad, 60000.0f);
        refgCoilsOld(rs, 203);
        ASSERT_EQ(rs.status(), 0);
        // The circuits' side of the two nodes, linked by hand.
        pl = NEWNODE(rs, liqC, liqC, liqC, s1, 61, 2, 0, 1.0f);
        ps = NEWNODE(rs, sucC, sucC, sucC, s1, 62, 1, 0, 1.0f);
        for (auto [a, b] : {std::pair{liquid(), pl}, {suction(), ps}}) {
            rs.aa.setI(a + node::kLink, b);
            rs.aa.setI(b + node::kLink, a);
        }
        refgCoilsOld(rs, 208);
        set(pl, nw::kEnthalpy, 37.0f);  // liquid at 90 F
        set(pl, nw::kPressure, 210.0f);
    }
    std::int32_t pl = 0, ps = 0;
    // Reads the index from the system record at each call, so it gives a node only once mode 203
    // has stored one.
    std::int32_t liquid() const { return rs.aa.i(s1 + aw::kLiquidNode); }
    std::int32_t suction() const { return rs.aa.i(s1 + aw::kSuctionNode); }
    // The suction circuit changed: its node asks for another pass.
    void disturb() { rs.aa.setI(ps + node::kIterFlag, 1); }
};

// The hand values follow P = 120 + T, liquid 10 + 0.3 T and vapour 100 + 0.1 T.
TEST_F(RefgCoils, DesignFlowsWithTenDegreesSuperheat) {
    refgCoilsOld(rs, 111);
    // Suction at 35 - 5 = 30 F: 150 psia; vapour 100 + 3 + 0.2 x 10 = 105 Btu/lb.
    EXPECT_FLOAT_EQ(R(suction(), nw::kPressureLimit), 150.0f);
    EXPECT_NEAR(R(suction(), nw::kEnthalpy), 105.0, 1e-4);
    // The load over the enthalpy rise: 60000 / 68 = 882.4 lb/h.
    const double flow = 60000.0 / (105.0 - 37.0);
    EXPECT_NEAR(R(suction(), nw::kFlow), flow, 1e-3 * flow);
    EXPECT_NEAR(R(liquid(), nw::kFlow), flow, 1e-3 * flow);
    EXPECT_NEAR(R(liquid(), nw::kRequiredFlow), flow, 1e-3 * flow);
    // Heats count from the reference enthalpy of 20: 17 x 882.4 = 15000 in the liquid, and 75000
    // in the suction once the load is added.
    EXPECT_NEAR(R(liquid(), nw::kHeat), (37.0 - 20.0) * flow, 1.0);
    EXPECT_NEAR(R(suction(), nw::kHeat), (37.0 - 20.0) * flow + 60000.0, 1.0);
    // The liquid limit lies 10 psi above the suction limit of 150.
    EXPECT_FLOAT_EQ(R(liquid(), nw::kPressureLimit), 160.0f);
    // The liquid temperature comes back from its enthalpy: (37 - 10) / 0.3 = 90 F.
    EXPECT_NEAR(R(liquid(), 20), 90.0, 1e-4);
}

TEST_F(RefgCoils, HourlyFlowsAndAnHourWithoutLoad) {
    refgCoilsOld(rs, 111);
    set(ps, nw::kPressure, 145.0f);  // 25 F
    set(s1, aw::kHourLoad, 30000.0f);
    set(s1, aw::kHourEvapT, 33.0f);
    set(s1, aw::kNodeFraction, 0.75f);
    refgCoilsOld(rs, 30);
    disturb();
    refgCoilsOld(rs, 31);
    // Half load: half the 5 F depression; vapour 100 + 2.5 + 2 = 104.5 Btu/lb.
    EXPECT_NEAR(R(suction(), nw::kPressureLimit), 150.5, 1e-3);
    EXPECT_NEAR(R(liquid(), nw::kPressureLimit), 160.5, 1e-3);
    // The vapour enthalpy follows the circuit's 145 psia, while the limit follows the hour's
    // evaporating temperature: 33 - 2.5 = 30.5 F gives 150.5 psia. The flow is 30000 / 67.5 =
    // 444.4 lb/h.
    const double flow = 30000.0 / (104.5 - 37.0);
    EXPECT_NEAR(R(suction(), nw::kFlow), flow, 1e-3 * flow);
    EXPECT_FLOAT_EQ(R(suction(), node::kVars), 0.75f);
    set(s1, aw::kHourLoad, 0.0f);
    refgCoilsOld(rs, 30);
    disturb();
    refgCoilsOld(rs, 31);
    EXPECT_FLOAT_EQ(R(suction(), nw::kFlow), 0.0f);
    EXPECT_FLOAT_EQ(R(liquid(), nw::kFlow), 0.0f);
    EXPECT_FLOAT_EQ(R(suction(), nw::kRequiredFlow), 0.0f);
    // Without load the limits stay as the hour before left them; 33 F with no depression would
    // have given 153 psia.
    EXPECT_NEAR(R(suction(), nw::kPressureLimit), 150.5, 1e-3);
    EXPECT_NEAR(R(liquid(), nw::kPressureLimit), 160.5, 1e-3);
}

TEST_F(RefgCoils, SystemWithoutLiquidCircuitMakesNoNodes) {
    EXPECT_GT(liquid(), 0);
    EXPECT_EQ(rs.aa.i(s1 + aw::kConnected), 1);
    EXPECT_EQ(rs.aa.i(s2 + aw::kLiquidNode), 0);
    EXPECT_EQ(rs.aa.i(s2 + aw::kSuctionNode), 0);
    EXPECT_EQ(rs.aa.i(s2 + aw::kConnected), 0);
    // The second system still carries its design load here, so these calls check that a system
    // with zero node indices is passed over without an error.
    refgCoilsOld(rs, 111);
    refgCoilsOld(rs, 31);
    EXPECT_EQ(rs.status(), 0);
}

TEST_F(RefgCoils, HeatRecoveryCapacityStoredNegativeAndFlowLimitPositive) {
    const std::int32_t n = NEWRECORD(rs, 30);
    // The recovery circuit's state is read from its load node, here a plain record with just
    // pressure and enthalpy filled in.
    rs.aa.setI(recC + ci::kLoadNode, n);
    set(n, nw::kPressure, 210.0f);  // 90 F
    set(n, nw::kEnthalpy, 45.0f);
    rs.aa.setI(s1 + aw::kRecoveryCircuit, recC);
    set(s1, aw::kRecoveryCapacity, 20000.0f);
    set(s1, aw::kRecoveryDt, 12.0f);
    refgCoilsOld(rs, 119);
    EXPECT_FLOAT_EQ(R(s1, aw::kRecoveryCapacity), -20000.0f);
    // Subcooling min(10, 0.66 x 12) = 7.92 F: liquid 10 + 0.3 x 82.08.
    const double dh = (10.0 + 0.3 * (90.0 - 7.92)) - 45.0;
    // Liquid leaves at 34.62 Btu/lb, so dh is -10.38 and 1.5 x -20000 / -10.38 gives about 2891
    // lb/h. The negative capacity and the negative dh cancel, which is why the limit comes out
    // positive.
    EXPECT_NEAR(R(s1, aw::kRecoveryFlowLimit), 1.5 * -20000.0 / dh, 0.5);
    EXPECT_GT(R(s1, aw::kRecoveryFlowLimit), 0.0f);
    // No capacity given: the default capacity, also stored negative.
    set(s1, aw::kRecoveryCapacity, 0.0f);
    set(s1, aw::kDefaultRecovery, 5000.0f);
    refgCoilsOld(rs, 119);
    EXPECT_FLOAT_EQ(R(s1, aw::kRecoveryCapacity), -5000.0f);
}

}  // namespace
}  // namespace engine
