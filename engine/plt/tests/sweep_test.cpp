// The hour's two sweeps over a loop and its two circuits: what the forward
// sweep recomputes (the hour's start flags every plant node) the return
// sweep carries on, so the loop's supply reaches its loads in the same pass
// and an hour without changes ends after one pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/csupport/framework.h"
#include "engine/plant.h"
#include "plant_bench.h"

namespace engine {
namespace {

namespace pw = plantwords;
using test::PlantBench;

class Sweeps : public ::testing::Test {
protected:
    PlantBench b;
    std::int32_t lp = 0, c1 = 0, c2 = 0, load = 0;
    std::vector<std::string> calls;
    std::string name(std::int32_t r) const { return r == lp ? "L" : r == c1 ? "S" : "R"; }
    void SetUp() override {
        b.rs.plt.families = PltState::Families{};
        lp = b.lay(pw::kind::kLoop, 1, 340);
        c1 = b.lay(pw::kind::kFluidCircuit, 2, 90);
        c2 = c1 + 90;
        b.rs.aa.setI(lp + pw::loop::kType, pw::loop::kHw);
        b.rs.aa.setI(lp + pw::loop::kAttachment, 1);
        for (std::int32_t c : {c1, c2}) {
            b.rs.aa.setI(c + pw::circuit::kAttachment, 1);
            b.rs.aa.setI(c + pw::circuit::kLoop, lp);
        }
        SETNEXTPREVIOUS(b.rs);
        // Nodes keyed to the loop: the loop's own, one of each circuit, and a
        // load hanging on the supply circuit (owned by something else).
        NEWNODE(b.rs, lp, lp, lp, 0, 52, 1, 0, 1.0f);
        NEWNODE(b.rs, lp, 0, c1, 0, 51, 1, 0, 1.0f);
        NEWNODE(b.rs, lp, 0, c2, 0, 52, 1, 0, 1.0f);
        load = NEWNODE(b.rs, 0, 0, 1, 0, 51, 1, 0, 1.0f);
        PLANT_SORT(b.rs);
        ASSERT_EQ(b.rs.status(), 0);
        std::int32_t whole = 0, own = 0;
        LISTNODES(b.rs, whole, lp, 0, 0, 0, 0, 0);
        LISTNODES(b.rs, own, lp, 0, lp, 0, 0, 0);
        b.rs.aa.setI(lp + pw::loop::kWholeNode, whole);
        b.rs.aa.setI(lp + pw::loop::kOwnNode, own);
        for (std::int32_t c : {c1, c2}) {
            std::int32_t list = 0;
            LISTNODES(b.rs, list, 0, 0, c, 0, 0, 0);
            b.rs.aa.setI(c + pw::circuit::kNode, list);
        }
        auto record = [this](RunState&, std::int32_t mode, std::int32_t& r) {
            if (mode == 31 || mode == 32) calls.push_back(name(r) + std::to_string(mode));
        };
        b.rs.plt.families.loop = record;
        b.rs.plt.families.circuit = record;
    }
};

TEST_F(Sweeps, ForwardThenReturnInOneConvergedPass) {
    ITERSETNODE(b.rs, 99999, 1);  // the start of the hour
    ITERSETNODE(b.rs, 0, load);   // the load's own gate is the coils' affair
    MECHEQUIP_SIM(b.rs, 31);
    ASSERT_EQ(b.rs.status(), 0);
    // Forward: circuits from the last to the first, then the loop; return:
    // the loop, then its circuits from the first to the last.
    EXPECT_EQ(calls, (std::vector<std::string>{"R31", "S31", "L31", "L32", "S32", "R32"}));
    EXPECT_EQ(b.rs.plt.simdat.i(pw::simdat::kPass), 1);
    EXPECT_EQ(ITERREQDNODE(b.rs, 0, 1), 0);
}

TEST_F(Sweeps, NothingFlaggedNothingSwept) {
    MECHEQUIP_SIM(b.rs, 31);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(b.rs.plt.simdat.i(pw::simdat::kPass), 1);
}

TEST_F(Sweeps, OnlyTheFlaggedCircuitAndItsReturn) {
    ITERSETNODE(b.rs, lp, b.rs.aa.i(c2 + pw::circuit::kNode));
    MECHEQUIP_SIM(b.rs, 31);
    EXPECT_EQ(calls, (std::vector<std::string>{"R31", "R32"}));
}

TEST_F(Sweeps, AFlagLeftStandingRunsTheHourToItsLimit) {
    // A node keyed to the loop that no gate clears keeps the hour iterating:
    // the bound of 50 passes holds and the hour is counted as failed.
    ITERSETNODE(b.rs, 99999, load);
    b.rs.aa.setI(load + node::kKey1, lp);
    MECHEQUIP_SIM(b.rs, 31);
    EXPECT_EQ(b.rs.plt.simdat.i(pw::simdat::kPass), 50);
    EXPECT_EQ(b.rs.plt.simdat.i(pw::simdat::kFailedHours), 1);
}

// The node words of circuit c's gate list (its nodes, in list order).
std::vector<std::int32_t> gateNodes(const RunState& rs, std::int32_t c) {
    const std::int32_t list = rs.aa.i(c + pw::circuit::kNode);
    std::vector<std::int32_t> v;
    for (std::int32_t k = 1; k <= listCount(rs, list); ++k) v.push_back(listItem(rs, list, k));
    return v;
}

// Whatever the nodes held before (the hour's start, another value on one of
// them), every node of a circuit the forward sweep ran carries the loop when
// the loop's own forward call comes, and none is left flagged when the hour
// ends. With the words in use reaching the array's last words (no node's
// flag is then known to lie inside it), the raise takes the tested walk.
class RaisedSweeps : public Sweeps, public ::testing::WithParamInterface<bool> {};

TEST_P(RaisedSweeps, ForwardSweepHandsEachCircuitsNodesToTheReturnFlaggedWithTheLoop) {
    if (GetParam()) b.rs.sim.iax.setI(iax::kTop, b.rs.aa.capacity());
    ITERSETNODE(b.rs, 99999, 1);
    ITERSETNODE(b.rs, 0, load);
    const std::vector<std::int32_t> n1 = gateNodes(b.rs, c1), n2 = gateNodes(b.rs, c2);
    ASSERT_EQ(n1.size(), 1u);
    ASSERT_EQ(n2.size(), 1u);
    b.rs.aa.setI(n2[0] + node::kIterFlag, 7);
    std::vector<std::int32_t> atLoop;
    b.rs.plt.families.loop = [&](RunState& rs, std::int32_t mode, std::int32_t& r) {
        if (mode != 31 && mode != 32) return;
        calls.push_back(name(r) + std::to_string(mode));
        if (mode == 31)
            for (std::int32_t n : {n1[0], n2[0]}) atLoop.push_back(rs.aa.i(n + node::kIterFlag));
    };
    MECHEQUIP_SIM(b.rs, 31);
    ASSERT_EQ(b.rs.status(), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"R31", "S31", "L31", "L32", "S32", "R32"}));
    EXPECT_EQ(atLoop, (std::vector<std::int32_t>{lp, lp}));
    for (std::int32_t n : {n1[0], n2[0]}) EXPECT_EQ(b.rs.aa.i(n + node::kIterFlag), 0);
}
INSTANTIATE_TEST_SUITE_P(WordsInUse, RaisedSweeps, ::testing::Values(false, true));

TEST_F(Sweeps, ACircuitAskedOnlyByItsHistoryRunsAndItsReturnFollows) {
    // No node flagged: the supply circuit's history alone opens the loop's
    // whole gate and the circuit's own; the circuit clears its history when
    // it runs. The return sweep runs it again only because the forward sweep
    // raised its nodes, and clears them.
    TestedVars t{};
    const std::vector<std::int32_t> n1 = gateNodes(b.rs, c1);
    ASSERT_EQ(n1.size(), 1u);
    t[0] = TestedVar{n1[0] + 22, 0.1f, 1};
    const std::int32_t h = NEWHISTORY(b.rs, lp, 0, c1, 0, n1[0], 0, 0, 1.0f, t);
    ASSERT_TRUE(isTagged(b.rs, h, idents::kHistory));
    b.rs.aa.setI(c1 + pw::circuit::kHistory, h);
    b.rs.aa.setI(lp + pw::loop::kWholeHistory, h);
    b.rs.aa.setI(h + hist::kFlag, 1);
    b.rs.plt.families.circuit = [&](RunState& rs, std::int32_t mode, std::int32_t& r) {
        if (mode != 31 && mode != 32) return;
        calls.push_back(name(r) + std::to_string(mode));
        if (mode == 31) HSTYCLEARFLAG(rs, rs.aa.i(r + pw::circuit::kHistory));
    };
    MECHEQUIP_SIM(b.rs, 31);
    ASSERT_EQ(b.rs.status(), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"S31", "S32"}));
    EXPECT_EQ(b.rs.plt.simdat.i(pw::simdat::kPass), 1);
    EXPECT_EQ(b.rs.aa.i(n1[0] + node::kIterFlag), 0);
}

TEST_F(Sweeps, ACircuitGatedByOneNodeFindsItClearedAndNothingRaisesIt) {
    // A gate word naming a single node, not a list: the gate clears the node
    // before the call and the sweep raises nothing, so the loop's return
    // gate finds nothing and the hour ends after the forward call.
    const std::vector<std::int32_t> n2 = gateNodes(b.rs, c2);
    ASSERT_EQ(n2.size(), 1u);
    b.rs.aa.setI(c2 + pw::circuit::kNode, n2[0]);
    b.rs.aa.setI(n2[0] + node::kIterFlag, 7);
    std::int32_t atCall = -1;
    b.rs.plt.families.circuit = [&](RunState& rs, std::int32_t mode, std::int32_t& r) {
        if (mode != 31 && mode != 32) return;
        calls.push_back(name(r) + std::to_string(mode));
        if (mode == 31) atCall = rs.aa.i(n2[0] + node::kIterFlag);
    };
    MECHEQUIP_SIM(b.rs, 31);
    ASSERT_EQ(b.rs.status(), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"R31"}));
    EXPECT_EQ(atCall, 0);
    EXPECT_EQ(b.rs.aa.i(n2[0] + node::kIterFlag), 0);
    EXPECT_EQ(b.rs.plt.simdat.i(pw::simdat::kPass), 1);
}

}  // namespace
}  // namespace engine
