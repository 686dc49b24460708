// Loop bypasses worked by hand: the record list, nodes, sizing rules of the
// three kinds, the design-head warning and the hourly power law
// (head = flow^1.852 / coefficient).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/messages.h"
#include "engine/plt/bypass.h"
#include "engine/plt/fluid.h"
#include "plant_bench.h"

namespace engine {
namespace {

namespace pw = plantwords;
namespace bp = plantwords::bypassrec;
namespace ls = plantwords::loopstate;
namespace fn = plantwords::fluidnode;
namespace lf = plantwords::loopfluid;
using test::PlantBench;

// Fixture that lays a loop, an owner and two end records by hand, so each test can drive
// FLUIDBYPASS mode by mode. Tests set heads and temperature on the two loop nodes, run set-up mode
// 203, then a sizing mode (111 or 119) and an hourly mode (30 or 31), and read the results back
// from the bypass record and its own two nodes.
class Bypass : public ::testing::Test {
protected:
    // Must stay ahead of rs and the indices, since members are initialised in declaration order
    // and rs refers into b.
    PlantBench b;
    RunState& rs = b.rs;
    std::int32_t loop = 0, owner = 0, from = 0, to = 0, fromNode = 0, toNode = 0;
    void SetUp() override {
        loop = NEWRECORD(rs, 340);
        rs.aa.setTxt(loop, 8, "DHW LOOP");
        rs.aa.setI(loop + ls::kAllowed, ls::kHeat);
        rs.aa.setR(loop + ls::kOnFraction, 1.0f);
        // Heat flow is measured against this 140: the default inlet temperature of 150 in heads()
        // gives a difference of +10.
        rs.aa.setR(loop + ls::kOutletTemp, 140.0f);
        rs.aa.setR(loop + lf::kCapacityFactor, 500.0f);
        owner = NEWRECORD(rs, 60);
        rs.aa.setTxt(owner, 8, "SUPPLY CIRCUIT");
        from = NEWRECORD(rs, 60);
        to = NEWRECORD(rs, 60);
        // The loop nodes the bypass hangs on.
        fromNode = NEWNODE(rs, loop, loop, from, 0, 52, 1, 0, 1.0f);
        toNode = NEWNODE(rs, loop, loop, to, 0, 51, 2, 0, 1.0f);
    }
    // A bypass with its nodes, hung on the two loop nodes by hand.
    std::int32_t make(std::int32_t kind, float flow, float head) {
        // The record alone has no usable nodes. Mode 203 makes them, so it has to run before in(p)
        // and out(p) are used to write the links.
        const std::int32_t p = NEWFLUIDBYPASS(rs, owner, loop, kind, flow, head, from, to);
        FLUIDBYPASS(rs, 203, p);
        // The links are written directly instead of through LINKNODES. The inlet hangs on the from
        // node and the outlet on the to node, so flow runs from fromNode to toNode.
        rs.aa.setI(in(p) + node::kLink, fromNode);
        rs.aa.setI(out(p) + node::kLink, toNode);
        return p;
    }
    // Sets the driving difference dH = hf - ht. The loop nodes are shared by all bypasses of a
    // test, so a call changes the conditions for each of them.
    void heads(float hf, float ht, float tf = 150.0f) {
        rs.aa.setR(fromNode + fn::kAvailableHead, hf);
        rs.aa.setR(toNode + fn::kAvailableHead, ht);
        rs.aa.setR(fromNode + fn::kTemperature, tf);
    }
    std::int32_t in(std::int32_t p) const { return rs.aa.i(p + bp::kInletNode); }
    std::int32_t out(std::int32_t p) const { return rs.aa.i(p + bp::kOutletNode); }
    float W(std::int32_t p, int k) const { return rs.aa.r(p + k); }
    // Counts over the whole listing so far, so the result accumulates across calls within a test.
    int warnings() { return PlantBench::countContaining(b.listing(), "Recirculation flow: "); }
};

TEST_F(Bypass, RecordsAndList) {
    const std::int32_t a = NEWFLUIDBYPASS(rs, owner, loop, 2, 7.5f, 10.0f, from, to);
    const std::int32_t c = NEWFLUIDBYPASS(rs, owner, loop, 0, 3.0f, 5.0f, to, from);
    EXPECT_EQ(rs.aa.txt(a, 1), "$Kfb");
    // The list head stays at the first record; the second is appended behind it, and its zero next
    // word ends the list.
    EXPECT_EQ(rs.plt.ptrplt.i(pw::ptr::kBypasses), a);
    EXPECT_EQ(rs.aa.i(a + bp::kNext), c);
    EXPECT_EQ(rs.aa.i(c + bp::kNext), 0);
    EXPECT_EQ(rs.aa.i(a + bp::kOwner), owner);
    EXPECT_EQ(rs.aa.i(a + bp::kKind), 2);
    EXPECT_FLOAT_EQ(W(a, bp::kDesignFlow), 7.5f);
    EXPECT_FLOAT_EQ(W(a, bp::kDesignHead), 10.0f);
    EXPECT_EQ(rs.aa.i(c + bp::kFrom), to);
    EXPECT_EQ(rs.aa.i(c + bp::kTo), from);
    // The last-made index lives in the run state: a reset forgets it.
    rs.plt.reset();
    // With the last-made index forgotten, the new record becomes the list head instead of being
    // chained behind c.
    const std::int32_t d = NEWFLUIDBYPASS(rs, owner, loop, 0, 3.0f, 5.0f, to, from);
    EXPECT_EQ(rs.plt.ptrplt.i(pw::ptr::kBypasses), d);
}

TEST_F(Bypass, Nodes) {
    const std::int32_t p = NEWFLUIDBYPASS(rs, owner, loop, 2, 7.5f, 10.0f, from, to);
    FLUIDBYPASS(rs, 203, p);
    struct Expect {
        std::int32_t n;
        int type, subtype;
        std::int32_t attached;
    };
    // The bypass nodes mirror the loop nodes of SetUp: inlet 51 faces the loop's 52 and outlet 52
    // faces its 51, with the same subtype (1 or 2) on both sides of a link.
    for (const auto& e : {Expect{in(p), 51, 1, from}, Expect{out(p), 52, 2, to}}) {
        EXPECT_EQ(rs.aa.i(e.n + node::kType), e.type);
        EXPECT_EQ(rs.aa.i(e.n + node::kSubtype), e.subtype);
        EXPECT_EQ(rs.aa.i(e.n + node::kKey1), loop);
        EXPECT_EQ(rs.aa.i(e.n + node::kKey2), 0);
        EXPECT_EQ(rs.aa.i(e.n + node::kOwner), p);
        EXPECT_EQ(rs.aa.i(e.n + node::kAttached), e.attached);
        EXPECT_EQ(rs.aa.i(e.n + node::kEndUse), 0);
        EXPECT_FLOAT_EQ(rs.aa.r(e.n + node::kWeight), 1.0f);
    }
    // Mode 205 must leave exactly the inlet and the outlet on the bypass's own node list.
    FLUIDBYPASS(rs, 205, p);
    EXPECT_EQ(listCount(rs, rs.aa.i(p + bp::kNodeList)), 2);
}

TEST_F(Bypass, Sizing) {
    const std::int32_t p = make(2, 8.0f, 10.0f);
    heads(40.0f, 25.0f, 150.0f);
    FLUIDBYPASS(rs, 111, p);
    // At sizing the design flow is written unchanged to all three flow words of both nodes, so 8.0
    // appears six times.
    for (std::int32_t n : {in(p), out(p)})
        for (int k : {fn::kFlow, fn::kFlowScaled, fn::kMinFlow}) EXPECT_FLOAT_EQ(W(n, k), 8.0f);
    EXPECT_FLOAT_EQ(W(out(p), fn::kTemperature), 150.0f);
    // Flow x capacity factor x (inlet temperature - loop outlet temperature), with 150 - 140 = 10.
    EXPECT_FLOAT_EQ(W(out(p), fn::kHeatFlow), 8.0f * 500.0f * 10.0f);  // 40,000 Btu/h
    EXPECT_FLOAT_EQ(W(in(p), fn::kRequiredHead), 35.0f);               // Ht + design head
}

TEST_F(Bypass, KindsAfterSizing) {
    struct Case {
        int kind;
        float hf, ht;
        float maxFlow, lawHead;
    };
    // Kinds 0 and 2 take the design head as law head, while kind 1 takes the larger of dH and the
    // design head. Only kind 2 gets a real flow limit: 1.1 x 10 = 11.
    const Case cases[] = {
        {0, 40.0f, 25.0f, 1.0e20f, 10.0f},
        {1, 40.0f, 25.0f, 1.0e20f, 15.0f},  // dH 15 above the design head
        {1, 30.0f, 25.0f, 1.0e20f, 10.0f},  // dH 5 below it
        {2, 40.0f, 25.0f, 11.0f, 10.0f},    // 1.1 x design flow
        {7, 40.0f, 25.0f, 0.0f, 0.0f},      // not a kind: words 13, 14 stay 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Every case adds a fresh bypass, so words left by an earlier case cannot satisfy the
        // checks.
        const std::int32_t p = make(c.kind, 10.0f, 10.0f);
        heads(c.hf, c.ht);
        FLUIDBYPASS(rs, 119, p);
        EXPECT_FLOAT_EQ(W(p, bp::kMaxFlow), c.maxFlow);
        EXPECT_FLOAT_EQ(W(p, bp::kLawHead), c.lawHead);
        // The unknown kind has law head 0, which would divide by zero here. For the others,
        // 10^1.852 is about 71.12, giving a coefficient of 7.112 at head 10 and 4.741 at head 15.
        if (c.lawHead > 0) {
            EXPECT_NEAR(W(p, bp::kFlowCoef), std::pow(10.0, 1.852) / c.lawHead, 1e-3);
        }
    }
}

TEST_F(Bypass, DesignHeadWarning) {
    const std::int32_t p = make(0, 10.0f, 100.0f);
    heads(150.0f, 51.0f);  // dH 99: exactly 0.99 x the design head, no warning
    FLUIDBYPASS(rs, 119, p);
    EXPECT_EQ(warnings(), 0);
    heads(150.0f, 52.0f);  // dH 98
    FLUIDBYPASS(rs, 119, p);
    const auto l = b.listing();
    // Fatal on purpose: the search loop below has no bound and relies on the line being present.
    ASSERT_EQ(PlantBench::countContaining(l, "Recirculation flow: "), 1);
    const std::string ind(kMessageIndent, ' ');
    std::size_t at = 0;
    while (l[at].find("Recirculation flow: ") == std::string::npos) ++at;
    EXPECT_NE(l[at - 1].find("**WARNING**"), std::string::npos);
    // The owner's name fills a 32-column field: 14 characters plus 18 blanks.
    EXPECT_EQ(l[at], ind + "Recirculation flow: SUPPLY CIRCUIT" + std::string(18, ' ') + " has a design");
    EXPECT_EQ(l[at + 1], ind + "head higher than available from the plant");
    EXPECT_EQ(l[at + 2], ind + "Required, Available:     100.0      98.0");
    // A short design head is only reported; the run status stays 0.
    EXPECT_EQ(rs.status(), 0);
}

TEST_F(Bypass, HourlyFlows) {
    // Kind 1 sized at dH 15: at that head the design flow passes exactly.
    const std::int32_t p = make(1, 10.0f, 10.0f);
    heads(40.0f, 25.0f, 150.0f);
    FLUIDBYPASS(rs, 119, p);
    FLUIDBYPASS(rs, 31, p);
    EXPECT_NEAR(W(in(p), fn::kFlow), 10.0f, 1e-3f);
    EXPECT_FLOAT_EQ(W(in(p), fn::kMinFlow), 10.0f);
    // The head at the to node plus the dH of 15 that drives the flow.
    EXPECT_FLOAT_EQ(W(in(p), fn::kRequiredHead), 25.0f + 15.0f);
    // Half the on fraction: half the flow, minimum truncated 5.
    rs.aa.setR(loop + ls::kOnFraction, 0.5f);
    FLUIDBYPASS(rs, 30, p);
    EXPECT_NEAR(W(out(p), fn::kFlow), 5.0f, 1e-3f);
    EXPECT_FLOAT_EQ(W(out(p), fn::kMinFlow), 5.0f);
    // Heat flow carries the sign of Tf - To (To = 140).
    heads(40.0f, 25.0f, 130.0f);
    FLUIDBYPASS(rs, 31, p);
    // The on fraction is still 0.5, so the flow is about 5 and the heat flow about -25,000. The
    // expected value uses the flow read back, as that is only near 5.
    EXPECT_NEAR(W(out(p), fn::kHeatFlow), W(out(p), fn::kFlow) * 500.0f * -10.0f, 0.1f);
    heads(40.0f, 25.0f, 140.0f);
    FLUIDBYPASS(rs, 31, p);
    EXPECT_EQ(W(out(p), fn::kHeatFlow), 0.0f);
}

TEST_F(Bypass, MinimumFlowIsTruncated) {
    const std::int32_t p = make(2, 7.5f, 10.0f);
    heads(40.0f, 25.0f);
    FLUIDBYPASS(rs, 119, p);
    FLUIDBYPASS(rs, 31, p);
    // The minimum drops the fraction instead of rounding: 7.5 at on fraction 1 becomes 7, not 8.
    EXPECT_FLOAT_EQ(W(in(p), fn::kMinFlow), 7.0f);
    EXPECT_FLOAT_EQ(W(out(p), fn::kMinFlow), 7.0f);
    // Kind 2 at a large head difference: capped at 1.1 x 7.5.
    EXPECT_FLOAT_EQ(W(in(p), fn::kFlow), 8.25f);
}

TEST_F(Bypass, NoOrNegativeHead) {
    // dH <= 0: head 0.1 ft, flow (0.1 c)^0.5399568.
    const std::int32_t p = make(0, 7.5f, 10.0f);
    // dH is -5, so the power law could not be evaluated with it directly.
    heads(20.0f, 25.0f);
    FLUIDBYPASS(rs, 119, p);
    FLUIDBYPASS(rs, 31, p);
    const double coef = std::pow(7.5, 1.852) / 10.0;
    // The coefficient is about 4.175, so the flow is about 0.4175^0.54 = 0.62, well above the 1 %
    // floor of 0.075.
    EXPECT_NEAR(W(in(p), fn::kFlow), std::pow(0.1 * coef, 0.5399568), 1e-4);
    // With a much larger design head the 1 % floor applies.
    const std::int32_t q = make(0, 7.5f, 1000.0f);
    FLUIDBYPASS(rs, 119, q);
    FLUIDBYPASS(rs, 31, q);
    // The coefficient falls to about 0.042 and the law gives about 0.052, less than 1 % of 7.5, so
    // the floor of 0.075 wins.
    EXPECT_FLOAT_EQ(W(in(q), fn::kFlow), 0.075f);
}

TEST_F(Bypass, LoopOff) {
    const std::int32_t p = make(0, 7.5f, 10.0f);
    heads(40.0f, 25.0f);
    FLUIDBYPASS(rs, 119, p);
    // Switched off only after sizing and with dH at 15, so the zeros below come from the loop
    // state and not from a missing coefficient or head.
    rs.aa.setI(loop + ls::kAllowed, ls::kOff);
    FLUIDBYPASS(rs, 31, p);
    for (std::int32_t n : {in(p), out(p)}) {
        EXPECT_EQ(W(n, fn::kFlow), 0.0f);
        EXPECT_EQ(W(n, fn::kMinFlow), 0.0f);
    }
}

TEST_F(Bypass, DebugPrintTitleOnce) {
    const std::int32_t p = make(0, 7.5f, 10.0f);
    const std::int32_t q = make(0, 7.5f, 10.0f);
    FLUIDBYPASS(rs, 210, p);
    FLUIDBYPASS(rs, 210, q);
    const auto l = b.listing();
    // Two print calls give one heading and two rows, so the title must be remembered between
    // calls.
    EXPECT_EQ(PlantBench::countContaining(l, " RECIRCULATION"), 1);
    EXPECT_EQ(PlantBench::countContaining(l, " SUPPLY CIRCUIT"), 2);
    std::size_t at = 0;
    while (l[at].find("RECIRCULATION") == std::string::npos) ++at;
    EXPECT_EQ(l[at], " RECIRCULATION" + std::string(19, ' ') + "       Kfb       Kfi       Kfo");
    EXPECT_EQ(l[at + 1], " " + std::string(32, '-') + "  --------  --------  --------");
    // Each row holds the name in 32 columns, then the record, inlet node and outlet node indices
    // in fields of 10, lined up under the headings.
    EXPECT_EQ(l[at + 2], " SUPPLY CIRCUIT" + std::string(18, ' ') + fortio::editI(p, 10) + fortio::editI(in(p), 10) +
                             fortio::editI(out(p), 10));
}

TEST_F(Bypass, DispatchedByTheFrame) {
    // PLANT_INITIAL installs the bypass family: the frame's set-up mode 203
    // reaches every bypass of the list.
    const std::int32_t p = NEWFLUIDBYPASS(rs, owner, loop, 0, 7.5f, 10.0f, from, to);
    // The one test that goes through the frame; elsewhere FLUIDBYPASS is called directly. Nonzero
    // node words show that the call reached the bypass.
    ALLCOMPONENTS(rs, 203);
    EXPECT_GT(in(p), 0);
    EXPECT_GT(out(p), 0);
}

}  // namespace
}  // namespace engine
