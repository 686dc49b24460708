// The refrigeration frame: node summation over framework nodes (values
// worked by hand) and the hourly passes over a bench of two systems whose
// circuits, groups and systems are recording test doubles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/csupport/framework.h"
#include "engine/rfg/frame.h"
#include "engine/rfg/system.h"
#include "engine/services.h"
#include "test_util.h"

namespace engine {
namespace {

namespace rw = rfgwords;
using test::RunFixture;

std::int32_t record(RunState& rs, const std::string& name, std::int32_t code) {
    const std::int32_t p = NEWRECORD(rs, 120);
    rs.aa.setTxt(p + rw::component::kName, rw::component::kNameWords, name);
    rs.aa.setI(p + rw::component::kTypeCode, code);
    return p;
}

class NodeSum : public ::testing::Test {
protected:
    RunFixture fx{60000};
    RunState& rs = fx.rs;
    std::int32_t owner = 0;
    float flow = 0, demand = 0, h = 0, tmin = 0, pmin = 0, pmax = 0, lmin = 0, lmax = 0;

    void SetUp() override {
        INITIALSIM(rs);
        owner = record(rs, "CIRCUIT", 21);
    }
    std::int32_t node(float f, float enth, float heat, float p, float weight = 1.0f, std::int32_t enduse = 0) {
        const std::int32_t n = NEWNODE(rs, 1, 0, owner, 0, 62, 1, enduse, weight);
        rs.aa.setR(n + rw::node::kFlow, f);
        rs.aa.setR(n + rw::node::kEnthalpy, enth);
        rs.aa.setR(n + rw::node::kHeat, heat);
        rs.aa.setR(n + rw::node::kPressure, p);
        rs.aa.setR(n + rw::node::kRequiredTemp, -88888.0f);
        rs.aa.setR(n + rw::node::kPressureLimit, -88888.0f);
        return n;
    }
    std::int32_t summing(const std::vector<std::int32_t>& members, std::int32_t enduse = 0) {
        const std::int32_t jn = NEWNODE(rs, 1, 0, owner, 0, 62, 2, enduse, 1.0f);
        std::int32_t list = 0;
        for (auto m : members) LISTADD(rs, list, m);
        rs.aa.setI(jn + node::kLink, list);
        return jn;
    }
    void sum(std::int32_t jn) { REFGNODE(rs, jn, flow, demand, h, tmin, pmin, pmax, lmin, lmax); }
};

TEST_F(NodeSum, InflowsMixAndOutflowsNet) {
    const std::int32_t a = node(100, 40, 1000, 30);
    const std::int32_t b = node(300, 80, 2000, 35);
    rs.aa.setR(b + rw::node::kRequiredFlow, 120);
    rs.aa.setR(b + rw::node::kRequiredTemp, 20);
    rs.aa.setR(b + rw::node::kPressureLimit, 50);
    sum(summing({a, b}));
    EXPECT_FLOAT_EQ(flow, 400);
    EXPECT_FLOAT_EQ(h, 70);
    EXPECT_FLOAT_EQ(demand, 400);
    EXPECT_FLOAT_EQ(pmin, 30);
    EXPECT_FLOAT_EQ(pmax, 35);
    EXPECT_FLOAT_EQ(tmin, 20);
    EXPECT_FLOAT_EQ(lmin, 50);
    EXPECT_FLOAT_EQ(lmax, 50);

    const std::int32_t out = node(-50, 10, -500, 99);
    rs.aa.setR(out + rw::node::kRequiredFlow, 50);
    const std::int32_t jn = summing({a, b, out});
    sum(jn);
    EXPECT_FLOAT_EQ(flow, 350);
    EXPECT_FLOAT_EQ(h, 70);
    EXPECT_GE(demand, 350);
    EXPECT_FLOAT_EQ(demand, 350);  // max(120 + 50, 350)
    EXPECT_FLOAT_EQ(pmax, 35);     // outflows give no pressure
    EXPECT_FLOAT_EQ(rs.aa.r(jn + rw::node::kHeat), 3000);  // heat of the inflows only
}

TEST_F(NodeSum, MultiplierCountsThatManyTimes) {
    const std::int32_t a = node(100, 40, 1000, 30, 3.0f);
    rs.aa.setR(a + rw::node::kRequiredFlow, 200);
    const std::int32_t b = node(300, 80, 2000, 35);
    const std::int32_t jn = summing({a, b});
    sum(jn);
    EXPECT_FLOAT_EQ(flow, 600);
    EXPECT_FLOAT_EQ(h, 60);                                // (300 x 40 + 300 x 80) / 600
    EXPECT_FLOAT_EQ(demand, 600);                          // max(3 x 200, 600)
    EXPECT_FLOAT_EQ(rs.aa.r(jn + rw::node::kHeat), 5000);  // 3 x 1000 + 2000
    rs.aa.setR(a + rw::node::kRequiredFlow, 300);
    sum(jn);
    EXPECT_FLOAT_EQ(demand, 900);
}

TEST_F(NodeSum, NothingLinkedAndEmptyList) {
    const std::int32_t jn = NEWNODE(rs, 1, 0, owner, 0, 62, 2, 0, 1.0f);
    rs.aa.setR(jn + rw::node::kHeat, 123.0f);
    sum(jn);
    EXPECT_EQ(flow, 0);
    EXPECT_EQ(demand, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(tmin, 88888.0f);
    EXPECT_EQ(pmin, 88888.0f);
    EXPECT_EQ(lmin, 88888.0f);
    EXPECT_EQ(pmax, -88888.0f);
    EXPECT_EQ(lmax, -88888.0f);
    EXPECT_EQ(rs.aa.r(jn + rw::node::kHeat), 123.0f);  // left as it was

    std::int32_t only = node(10, 10, 10, 10);
    const std::int32_t empty = summing({only});
    std::int32_t list = rs.aa.i(empty + node::kLink);
    DETACHFROMLIST(rs, list, only);
    rs.aa.setI(empty + node::kLink, list);
    ASSERT_EQ(listCount(rs, list), 0);
    rs.aa.setR(empty + rw::node::kHeat, 123.0f);
    sum(empty);
    EXPECT_EQ(flow, 0);
    EXPECT_EQ(tmin, -88888.0f);
    EXPECT_EQ(lmin, -88888.0f);
    EXPECT_EQ(pmin, 88888.0f);
    EXPECT_EQ(pmax, -88888.0f);
    EXPECT_EQ(lmax, -88888.0f);
    EXPECT_EQ(rs.aa.r(empty + rw::node::kHeat), 0.0f);
}

TEST_F(NodeSum, EndUseSplitThroughAFractionRecord) {
    // Category 3 directly (1000); a fraction record giving 1/4 to category 3
    // and 3/4 to category 7 (2000): 1500 and 1500 of 3000 in all.
    const std::int32_t fr = NEWENDUSE(rs, owner);
    rs.aa.setR(fr + enduse::kOwner + 3, 0.25f);
    rs.aa.setR(fr + enduse::kOwner + 7, 0.75f);
    const std::int32_t a = node(100, 40, 1000, 30, 1.0f, 3);
    const std::int32_t b = node(300, 80, 2000, 35, 1.0f, fr);
    const std::int32_t c = node(50, 80, 0, 35, 1.0f, 5);  // no heat: no share
    const std::int32_t own = NEWENDUSE(rs, owner);
    const std::int32_t jn = summing({a, b, c}, own);
    sum(jn);
    EXPECT_FLOAT_EQ(rs.aa.r(jn + rw::node::kHeat), 3000);
    for (int k = 1; k <= enduse::kSetCategories; ++k) {
        const float want = (k == 3 || k == 7) ? 0.5f : 0.0f;
        EXPECT_FLOAT_EQ(rs.aa.r(own + enduse::kOwner + k), want) << k;
    }
}

TEST_F(NodeSum, EndUseSplitOverTheFirstAndLastCategories) {
    // A fraction record of 0.1, 0.2, 0.3 and 0.4 in categories 2, 16, 17 and
    // 18 carrying 1000, and 500 directly in category 1: 100 + 200 + 300 + 400
    // + 500 of 1500.
    const std::int32_t fr = NEWENDUSE(rs, owner);
    rs.aa.setR(fr + enduse::kOwner + 2, 0.1f);
    rs.aa.setR(fr + enduse::kOwner + 16, 0.2f);
    rs.aa.setR(fr + enduse::kOwner + 17, 0.3f);
    rs.aa.setR(fr + enduse::kOwner + 18, 0.4f);
    const std::int32_t a = node(100, 40, 1000, 30, 1.0f, fr);
    const std::int32_t b = node(100, 40, 500, 30, 1.0f, 1);
    const std::int32_t own = NEWENDUSE(rs, owner);
    const std::int32_t jn = summing({a, b}, own);
    sum(jn);
    EXPECT_FLOAT_EQ(rs.aa.r(jn + rw::node::kHeat), 1500);
    for (int k = 1; k <= enduse::kSetCategories; ++k) {
        const float want = k == 1 ? 500.0f / 1500 : k == 2 ? 100.0f / 1500 : k == 16 ? 200.0f / 1500
                         : k == 17 ? 300.0f / 1500 : k == 18 ? 400.0f / 1500 : 0.0f;
        EXPECT_FLOAT_EQ(rs.aa.r(own + enduse::kOwner + k), want) << k;
    }
}

TEST_F(NodeSum, EndUseSplitStandsWhenNoHeatIsCarriedAndFollowsTheNextHeat) {
    // Categories 3 and 7 carry 1000 each: halves.
    const std::int32_t a = node(100, 40, 1000, 30, 1.0f, 3);
    const std::int32_t b = node(300, 80, 1000, 35, 1.0f, 7);
    const std::int32_t own = NEWENDUSE(rs, owner);
    const std::int32_t jn = summing({a, b}, own);
    const auto fraction = [&](int k) { return rs.aa.r(own + enduse::kOwner + k); };
    sum(jn);
    ASSERT_FLOAT_EQ(fraction(3), 0.5f);
    ASSERT_FLOAT_EQ(fraction(7), 0.5f);
    // No heat on either inflow: no amounts, the halves stand.
    rs.aa.setR(a + rw::node::kHeat, 0.0f);
    rs.aa.setR(b + rw::node::kHeat, 0.0f);
    sum(jn);
    EXPECT_EQ(rs.aa.r(jn + rw::node::kHeat), 0.0f);
    EXPECT_FLOAT_EQ(fraction(3), 0.5f);
    EXPECT_FLOAT_EQ(fraction(7), 0.5f);
    // Heats that cancel in category 3: a zero total, the halves stand.
    rs.aa.setR(a + rw::node::kHeat, 1000.0f);
    const std::int32_t c = node(50, 80, -1000, 35, 1.0f, 3);
    const std::int32_t jn2 = summing({a, c}, own);
    sum(jn2);
    EXPECT_EQ(rs.aa.r(jn2 + rw::node::kHeat), 0.0f);
    EXPECT_FLOAT_EQ(fraction(3), 0.5f);
    EXPECT_FLOAT_EQ(fraction(7), 0.5f);
    // Heat on category 7 alone: all of it there.
    rs.aa.setR(a + rw::node::kHeat, 0.0f);
    rs.aa.setR(b + rw::node::kHeat, 400.0f);
    sum(jn);
    for (int k = 1; k <= enduse::kSetCategories; ++k) EXPECT_EQ(fraction(k), k == 7 ? 1.0f : 0.0f) << k;
}

// ---- hourly passes ---------------------------------------------------------

struct Member {
    std::int32_t rec = 0, nodeP = 0;
};

class Passes : public ::testing::Test {
protected:
    RunFixture fx{60000};
    RunState& rs = fx.rs;
    std::vector<std::string> calls;
    std::string abortAt;  // "name:mode" of the double that sets the abort flag
    std::vector<std::int32_t> allNodes;
    std::vector<std::int32_t> systems;

    void SetUp() override {
        INITIALSIM(rs);
        auto recorder = [this](RunState& r, std::int32_t mode, std::int32_t rec) {
            const std::string name = r.aa.txt(rec + rw::component::kName, 1);
            std::string s = name.substr(0, name.find(' ')) + ":" + std::to_string(mode);
            calls.push_back(s);
            if (s == abortAt) r.setStatus(wctrl::kErrors);
        };
        for (auto& f : rs.rfg.routines) f = recorder;
        for (int s = 1; s <= 2; ++s) systems.push_back(addSystem(std::to_string(s)));
        rs.rfg.listsr.setI(listsr::kSystems, listOf(rs, systems));
        ASSERT_EQ(rs.status(), 0);
    }
    void tearDownRoutines() {
        for (auto& f : rs.rfg.routines) f = nullptr;
    }
    ~Passes() override { tearDownRoutines(); }

    Member member(const std::string& name, std::int32_t code, std::int32_t key) {
        Member m;
        m.rec = record(rs, name, code);
        m.nodeP = NEWNODE(rs, key, 0, m.rec, 0, 62, 1, 0, 1.0f);
        allNodes.push_back(m.nodeP);
        return m;
    }
    static std::int32_t listOf(RunState& rs, const std::vector<std::int32_t>& items) {
        std::int32_t list = 0;
        for (auto i : items) LISTADD(rs, list, i);
        return list;
    }
    // System S<n>: liquid side L<n>a (liquid circuit), L<n>b (subcooler);
    // discharge side D<n>; suction group G<n> with C<n> (suction circuit)
    // and X<n> (desuperheater); a component of unknown code U<n> on the
    // liquid side, which nothing handles.
    std::int32_t addSystem(const std::string& n) {
        const std::int32_t key = static_cast<std::int32_t>(systems.size()) + 1;
        const Member s = member("S" + n, 0, key);
        const Member la = member("L" + n + "a", 11, key), lb = member("L" + n + "b", 101, key);
        const Member u = member("U" + n, 999, key);
        const Member d = member("D" + n, 31, key);
        const Member g = member("G" + n, 0, key);
        const Member c = member("C" + n, 21, key), x = member("X" + n, 201, key);
        rs.aa.setI(s.rec + rw::system::kLiquidSide, listOf(rs, {la.rec, u.rec, lb.rec}));
        rs.aa.setI(s.rec + rw::system::kDischargeSide, listOf(rs, {d.rec}));
        rs.aa.setI(s.rec + rw::system::kSuctionGroups, listOf(rs, {g.rec}));
        rs.aa.setI(g.rec + rw::suctiongroup::kSuctionSide, listOf(rs, {c.rec, x.rec}));
        rs.aa.setI(g.rec + rw::suctiongroup::kAllNodes, listOf(rs, {c.nodeP, x.nodeP}));
        rs.aa.setI(g.rec + rw::suctiongroup::kOwnNodes, listOf(rs, {g.nodeP}));
        rs.aa.setI(s.rec + rw::system::kOwnNodes, listOf(rs, {s.nodeP}));
        rs.aa.setI(s.rec + rw::system::kAllNodes,
                   listOf(rs, {s.nodeP, la.nodeP, lb.nodeP, d.nodeP, g.nodeP, c.nodeP, x.nodeP}));
        return s.rec;
    }
    void flagAll(std::int32_t v) {
        for (auto n : allNodes) rs.aa.setI(n + node::kIterFlag, v);
    }
    std::int32_t flagOf(const std::string& name) {
        for (auto n : allNodes)
            if (rs.aa.txt(rs.aa.i(n + node::kOwner) + rw::component::kName, 1).rfind(name, 0) == 0 &&
                rs.aa.txt(rs.aa.i(n + node::kOwner) + rw::component::kName, 2).substr(0, name.size() + 1) ==
                    name + " ")
                return rs.aa.i(n + node::kIterFlag);
        ADD_FAILURE() << name;
        return -1;
    }
};

using Calls = std::vector<std::string>;

TEST_F(Passes, LoadSideVisitsSystemsLastToFirst) {
    flagAll(1);
    REFRIGERATION(rs, 31);
    EXPECT_EQ(calls, (Calls{"L2b:31", "L2a:31", "X2:31", "C2:31", "G2:31", "D2:31", "S2:31",
                            "L1b:31", "L1a:31", "X1:31", "C1:31", "G1:31", "D1:31", "S1:31"}));
    // The group's own check and the system's own check cleared what they
    // found; the group's check over all its nodes only looked, leaving the
    // suction side's flags to its members (a double here, which keeps them).
    EXPECT_EQ(flagOf("C1"), 1);
    EXPECT_EQ(flagOf("G1"), 0);
    EXPECT_EQ(flagOf("S1"), 0);
    EXPECT_EQ(flagOf("L1a"), 1);  // the liquid side is called without a check
}

TEST_F(Passes, SupplySideVisitsSystemsFirstToLastAndOnlyLooks) {
    flagAll(1);
    REFRIGERATION(rs, 32);
    EXPECT_EQ(calls, (Calls{"S1:32", "D1:32", "G1:32", "C1:32", "X1:32", "L1a:32", "L1b:32",
                            "S2:32", "D2:32", "G2:32", "C2:32", "X2:32", "L2a:32", "L2b:32"}));
    EXPECT_EQ(flagOf("C1"), 1);
    EXPECT_EQ(flagOf("G1"), 1);
    EXPECT_EQ(flagOf("S1"), 0);  // the system's own check clears in both passes
}

TEST_F(Passes, GroupRunsInSupplyPassOnlyWhenFlaggedAgain) {
    flagAll(1);
    REFRIGERATION(rs, 31);
    calls.clear();
    // The suction-side members clear their own nodes when they run (the
    // doubles do not: done here).
    for (auto n : allNodes) {
        const std::string owner = rs.aa.txt(rs.aa.i(n + node::kOwner) + rw::component::kName, 1);
        if (owner[0] == 'C' || owner[0] == 'X') rs.aa.setI(n + node::kIterFlag, 0);
    }
    // Only the suction circuit of system 1 moved after the load-side pass.
    rs.aa.setI(allNodes[6] + node::kIterFlag, 1);  // C1's node
    REFRIGERATION(rs, 32);
    // System 2 is still visited (its liquid side kept its flags, being called
    // without a check), but its own node was cleared in the load-side pass.
    EXPECT_EQ(calls, (Calls{"D1:32", "C1:32", "X1:32", "L1a:32", "L1b:32", "D2:32", "L2a:32", "L2b:32"}));
}

TEST_F(Passes, UnchangedSystemIsSkippedWithItsGroupsAndCircuits) {
    flagAll(0);
    REFRIGERATION(rs, 31);
    REFRIGERATION(rs, 32);
    EXPECT_TRUE(calls.empty());
    rs.aa.setI(allNodes[0] + node::kIterFlag, 1);  // S1's own node only
    REFRIGERATION(rs, 31);
    EXPECT_EQ(calls, (Calls{"L1b:31", "L1a:31", "D1:31", "S1:31"}));
}

TEST_F(Passes, AbortStopsThePassAtOnce) {
    flagAll(1);
    abortAt = "C2:31";
    REFRIGERATION(rs, 31);
    EXPECT_EQ(calls, (Calls{"L2b:31", "L2a:31", "X2:31", "C2:31"}));
    calls.clear();
    REFRIGERATION(rs, 32);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.size(), 1u) << "the first call of the next pass finds the flag set";
}

TEST_F(Passes, OtherModesAndUnknownCodesDoNothing) {
    flagAll(1);
    REFRIGERATION(rs, 30);
    REFRIGERATION(rs, 33);
    EXPECT_TRUE(calls.empty());
    const std::int32_t u = record(rs, "ODD", 12);
    REFGNETWORKALGS(rs, 31, u);
    EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace engine
