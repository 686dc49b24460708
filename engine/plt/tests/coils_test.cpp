// The air-handler water coils on hand-laid loops: set-up (references,
// shared and two-pipe rules, nodes, lists, histories), sizing by hand, the
// design report, and the hourly coil models against values worked out from
// the coil formulas with curves whose inverses are known, and the energy
// balance of the closing step (the returned load equals the coil load when
// the loop's outlet is at the supply temperature).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/blocks.h"
#include "engine/csupport/framework.h"
#include "engine/curves.h"
#include "engine/plt/coils.h"
#include "engine/plt/fluid.h"
#include "engine/plt/loop.h"
#include "plant_bench.h"
#include "test_util.h"

namespace engine {
namespace {

namespace pw = plantwords;
namespace lr = plantwords::looprec;
namespace cn = plantwords::coil::cnode;
using test::PlantBench;

// Capacity factor of the test loops: flow = load / (kCp x temperature difference), so 500,000 at
// 20 degrees gives 500,000 / 10,008 = 49.96.
constexpr float kCp = 500.4f;
constexpr int kSysLen = 1700, kZoneLen = 400, kZisLen = 700;

// Holds a complete run state with four loops, one system and one zone. Test fixtures inherit it,
// and tests that loop over cases create one Bed per case so that nothing carries over from the
// case before.
struct Bed {
    Bed() { build(); }
    PlantBench b;
    // Refers into b, so b has to be declared first; members are initialized in declaration order.
    RunState& rs = b.rs;
    std::int32_t loops[4] = {};
    std::int32_t supplySide[4] = {}, returnSide[4] = {};
    std::int32_t sys = 0, zone = 0, zis = 0;
    std::int32_t c318 = 0, c319 = 0, c335 = 0, c324 = 0, c325 = 0, c336 = 0;

    void setR(std::int64_t p, int w, float v) { rs.aa.setR(p + w, v); }
    void setI(std::int64_t p, int w, std::int32_t v) { rs.aa.setI(p + w, v); }
    float r(std::int64_t p, int w) const { return rs.aa.r(p + w); }
    std::int32_t i(std::int64_t p, int w) const { return rs.aa.i(p + w); }

    // Lays a curve at the next free position and returns that position. Coefficients fill from
    // number 1 in list order, so a zero has to be written out to reach a later one. The limits are
    // wide so that the hand formulas need no clamping by the curve.
    std::int32_t curveRecord(int type, std::initializer_list<float> c) {
        const std::int32_t j = rs.sim.iax.i(iax::kTop) + 1;
        GETAA(rs, 60);
        rs.aa.setTxt(j, 8, "CURVE");
        rs.aa.setI(j + curve::kType, type);
        rs.aa.setI(j + curve::kVariables, curve::twoVariables(type) ? 2 : 1);
        rs.aa.setR(j + curve::kXMin, -100.0f);
        rs.aa.setR(j + curve::kXMax, 200.0f);
        for (int w : {curve::kYMin, curve::kZMin}) rs.aa.setR(j + w, -1.0e10f);
        for (int w : {curve::kYMax, curve::kZMax}) rs.aa.setR(j + w, 1.0e10f);
        int k = 1;
        for (float v : c) rs.aa.setR(j + curve::coefficient(k++), v);
        return j;
    }

    void build() {
        const std::int32_t params = b.lay(pw::kind::kParameters, 1, pw::params::kLength);
        rs.plt.ptrjsp.setI(pw::ptrjsp::kParameters, params);
        setR(params, pw::params::kLoadTolerance, 0.001f);
        setR(params, pw::params::kFlowTolerance, 0.01f);
        setR(params, pw::params::kTempTolerance, 0.1f);
        setR(params, pw::params::kHeadTolerance, 0.5f);
        const std::int32_t first = b.lay(pw::kind::kLoop, 4, lr::kLength);
        // Two condenser-water loops of equal temperature let a test put condenser and economizer
        // on one loop (3 and 3) or on separate loops (3 and 4) without changing anything else.
        const int types[4] = {pw::loop::kHw, pw::loop::kChw, pw::loop::kCw, pw::loop::kCw};
        const float temps[4] = {180.0f, 45.0f, 85.0f, 85.0f};
        for (int k = 0; k < 4; ++k) {
            const std::int32_t l = first + k * lr::kLength;
            loops[k] = l;
            setI(l, pw::loop::kType, types[k]);
            // The loops also form a chain by record position, which ends with 0 at the fourth.
            setI(l, pw::loop::kNext, k < 3 ? l + lr::kLength : 0);
            setR(l, pw::loopfluid::kCapacityFactor, kCp);
            setI(l, lr::kDayState, k == 0 ? 3 : 5);
            setR(l, lr::kOnFraction, 1.0f);
            setR(l, lr::kOutletTemp, temps[k]);
            setR(l, lr::kHeatAvailable, 1.0f);
            setR(l, lr::kCoolAvailable, 1.0f);
            setR(l, lr::kHeatSetpoint, 180.0f);
            const std::int32_t sc = NEWRECORD(rs, 20), rc = NEWRECORD(rs, 20);
            setI(l, lr::kSupplyCircuit, sc);
            setI(l, lr::kReturnCircuit, rc);
            // The loop's own nodes have subtype 2 on the supply side and 1 on the return side, the
            // reverse of the coil nodes, so that LINKNODES can pair a coil node with its loop's
            // node.
            supplySide[k] = NEWNODE(rs, l, 0, sc, 0, 51, 2, 0, 1.0f);
            returnSide[k] = NEWNODE(rs, l, 0, rc, 0, 52, 1, 0, 1.0f);
            setR(supplySide[k], cn::kTemperature, temps[k]);
            // This 7.0 is the return-side head that turns up in the expected supply heads, as in
            // 10 + 7 = 17 for the heating coil.
            setR(returnSide[k], cn::kHead, 7.0f);
        }
        // One system with one zone.
        sys = rs.sim.iax.i(iax::kTop) + 1;
        // GETAA moves the top of the store, so the start of a record is read as top + 1 before the
        // call. The same pattern repeats for the zone and the zone-in-system record.
        GETAA(rs, kSysLen);
        zone = rs.sim.iax.i(iax::kTop) + 1;
        GETAA(rs, kZoneLen);
        zis = rs.sim.iax.i(iax::kTop) + 1;
        GETAA(rs, kZisLen);
        rs.aa.setTxt(sys, 8, "AHU-1");
        rs.aa.setTxt(zone, 8, "OFFICE");
        auto& p = rs.sys.ptrsys;
        p.setI(ptrsys::kSystems, 1);
        p.setI(ptrsys::kFirstSystem, sys);
        p.setI(ptrsys::kSystemLength, kSysLen);
        p.setI(ptrsys::kZoneInSystemLength, kZisLen);
        // Links the three records: the system has one zone and points at the zone-in-system
        // record, whose word 0 points back at the zone. Word 14 at 1 makes the zone conditioned,
        // and word 20 is its multiplier.
        setI(sys, 8, 1);
        setI(sys, 15, zis);
        setI(sys, 20, 3);
        setI(zis, 0, zone);
        setI(zone, 14, 1);
        setR(zone, 20, 1.0f);
        // Turns coil capacities into electric input: 34,121.4 x 0.00029307107 = 10.0.
        rs.sys.miscd.setR(miscd::kBtuToKw, 0.00029307107f);
        // Linear curves with a simple inverse, so a test can solve for flow by hand: y = 0.2 + 0.8
        // x gives x = (y - 0.2) / 0.8.
        c318 = curveRecord(curve::kLinear, {0.2f, 0.8f});
        c319 = curveRecord(curve::kLinear, {0.5f, 0.5f});
        c335 = curveRecord(curve::kLinear, {0.2f, 0.8f});
        // The third coefficient is a placeholder; the fourth goes with the second variable. At
        // wet-bulb 65 and water 45 the curve gives 0.5 + 0.65 - 0.225 = 0.925.
        c324 = curveRecord(curve::kBiLinear, {0.5f, 0.01f, 0.0f, -0.005f});
        c325 = curveRecord(curve::kLinear, {0.5f, 0.5f});
        c336 = curveRecord(curve::kLinear, {0.0f, 1.0f});
        setI(sys, 318, c318);
        setI(sys, 319, c319);
        setI(sys, 335, c335);
        setI(sys, 324, c324);
        setI(sys, 325, c325);
        setI(sys, 336, c336);
    }

    // A heating coil on loop 1 and a cooling coil on loop 2.
    void heatingAndCooling() {
        // Heating capacity is negative, and source -1 puts the coil on a hot-water loop. Words 165
        // and 173 name the loops, 164 and 172 the design temperature differences, 162 and 170 the
        // design heads.
        setR(sys, 214, -500000.0f);
        setI(sys, 21, -1);
        setI(sys, 165, 1);
        setR(sys, 164, 20.0f);
        setR(sys, 162, 10.0f);
        setR(sys, 195, 300000.0f);
        setI(sys, 173, 2);
        setR(sys, 172, 10.0f);
        setR(sys, 170, 12.0f);
    }

    // Set-up modes with the node linking between 203 and 205; the coils'
    // fluid sides then take the design head as given (model 0).
    void setup() {
        // The fluid sides come into being during set-up, so their model is switched to 0 after the
        // nodes are linked and before modes 205 to 209. With another model the expected heads,
        // plain sums of the given design heads, would not hold.
        COILS_OLD(rs, 201);
        COILS_OLD(rs, 203);
        LINKNODES(rs);
        for (int w = 1024; w <= 1049; w += 5) sub(w);
        for (int w = 353; w <= 373; w += 5) zsub(w);
        COILS_OLD(rs, 205);
        COILS_OLD(rs, 208);
        COILS_OLD(rs, 209);
    }
    // A zero word means the coil has no fluid side; without the check, the model would be written
    // near the start of the store.
    void sub(int w) {
        const std::int32_t s = sw(w);
        if (s > 0) setI(s, pw::fluidsub::kModel, 0);
    }
    void zsub(int w) {
        const std::int32_t s = zw(w);
        if (s > 0) setI(s, pw::fluidsub::kModel, 0);
    }
    // System words 1015-1049 and zone-system words 349-373 live in the coil blocks.
    std::int32_t sw(int w) const {
        // Words below 1015 are in the system record itself. Higher ones are read from the block
        // that word 992 points to, 1000 lower: word 1020 is block word 20. Without a block the
        // answer is 0, which reads as "no coil".
        if (w < 1015) return i(sys, w);
        const std::int32_t blk = i(sys, 992);
        return blk > 0 ? i(blk, w - 1000) : 0;
    }
    std::int32_t zw(int w) const {
        // The zone counterpart: words from 349 on lie in the block at word 383, 340 lower, so 349
        // is block word 9. Words 347 and 348, the zone's lists, are still in the record.
        if (w < 349) return i(zis, w);
        const std::int32_t blk = i(zis, 383);
        return blk > 0 ? i(blk, w - 340) : 0;
    }
    void COILS(int m) { COILS_OLD(rs, m); }
    // Mode 10 zeroes the coil loads, so a test has to set its loads after this call and before
    // mode 31. The words set to 1 follow the modes for the same reason of order: they are inputs
    // to the coming pass.
    void hourStart() {
        COILS_OLD(rs, 10);
        COILS_OLD(rs, 30);
        ITERSETNODE(rs, 1, i(sys, 1014));
        setR(sys, 780, 1.0f);
        setR(sys, 983, 1.0f);
        setR(sys, 984, 1.0f);
        setR(sys, 985, 1.0f);
    }
};

class Coils : public ::testing::Test, public Bed {};

TEST_F(Coils, HeatingCoilSizedByHand) {
    heatingAndCooling();
    setup();
    ASSERT_EQ(rs.status(), 0);
    COILS_OLD(rs, 111);
    ASSERT_EQ(rs.status(), 0);
    const float flow = 500000.0f / (kCp * 20.0f);
    // Pins the hand formula itself to a literal number, so a wrong kCp cannot pass by appearing on
    // both sides of the next check.
    EXPECT_NEAR(flow, 49.96f, 0.005f);
    EXPECT_NEAR(r(sys, 931), flow, 1e-3f);
    const std::int32_t sup = sw(1020), ret = sw(1021);
    ASSERT_GT(sup, 0);
    EXPECT_EQ(i(sup, node::kLink), supplySide[0]);
    EXPECT_EQ(i(ret, node::kLink), returnSide[0]);
    EXPECT_NEAR(r(ret, cn::kTemperature), 160.0f, 1e-4f);  // supply 180 + dT -20
    EXPECT_NEAR(r(sup, cn::kHead), 10.0f + 7.0f, 1e-4f);    // design head + return-side head
    for (std::int32_t n : {sup, ret}) {
        EXPECT_NEAR(r(n, cn::kTotalFlow), flow, 1e-3f);
        EXPECT_NEAR(r(n, cn::kOperatingFlow), flow, 1e-3f);
    }
    EXPECT_NEAR(r(ret, cn::kCoilFlow), flow, 1e-3f);
    // Word 988 marks that a system coil sits on a loop; it stays 0 when the coils are electric.
    EXPECT_EQ(i(sys, 988), 1);
    // The cooling coil: 300,000 / (500.4 x 10).
    EXPECT_NEAR(r(sys, 935), 300000.0f / (kCp * 10.0f), 1e-3f);
    // Chilled water comes back warmer: 45 + 10 = 55, where the hot water came back 20 cooler.
    EXPECT_NEAR(r(sw(1036), cn::kTemperature), 55.0f, 1e-4f);
}

TEST(CoilSizing, CapacityThresholds) {
    // A heating coil needs a capacity below -1, a cooling coil one above 1.0.
    struct Case { int capWord; float cap; bool sized; };
    const Case cases[] = {{214, -1.0f, false}, {214, -1.5f, true}, {195, 1.0f, false}, {195, 1.5f, true}};
    for (const Case& c : cases) {
        Bed t;
        t.heatingAndCooling();
        // Both capacities are cleared first, so the one under test is the only one that can be
        // sized. The limits are exclusive: -1.0 and 1.0 give no coil, -1.5 and 1.5 do, and an
        // unsized coil ends with neither loop nor nodes.
        t.setR(t.sys, 214, 0.0f);
        t.setR(t.sys, 195, 0.0f);
        t.setR(t.sys, c.capWord, c.cap);
        t.setup();
        t.COILS(111);
        const int loopWord = c.capWord == 214 ? 165 : 173;
        const int supWord = c.capWord == 214 ? 1020 : 1035;
        SCOPED_TRACE(std::to_string(c.capWord) + " " + std::to_string(c.cap));
        EXPECT_EQ(t.i(t.sys, loopWord) != 0, c.sized);
        EXPECT_EQ(t.sw(supWord) != 0, c.sized);
        EXPECT_EQ(t.rs.status(), 0);
    }
}

// ---- set-up --------------------------------------------------------------------

TEST_F(Coils, SetUpReferencesSharedLoopTwoPipeAndSigns) {
    heatingAndCooling();
    // Together with 20 in word 164 and -10 in word 172 this gives differences of the wrong sign;
    // mode 201 has to make the hot-water ones negative and the chilled-water one positive,
    // whatever sign came in.
    setR(sys, 168, 15.0f);
    setR(sys, 172, -10.0f);
    // Source -3: the heating coil follows the shared hot-water loop (4) even though word 165 names loop 1.
    setI(sys, 21, -3);
    setI(sys, 186, 4);
    COILS(201);
    ASSERT_EQ(rs.status(), 0);
    EXPECT_EQ(i(sys, 186), loops[3]);
    EXPECT_EQ(i(sys, 165), loops[3]);
    EXPECT_EQ(i(sys, 173), loops[1]);
    EXPECT_FLOAT_EQ(r(sys, 164), -20.0f);
    EXPECT_FLOAT_EQ(r(sys, 168), -15.0f);
    EXPECT_FLOAT_EQ(r(sys, 172), 10.0f);
}

// On a two-pipe loop one connection serves both coils, so mode 201 copies the loop, valve word (3)
// and head (9) from the cooling coil over the heating coil's own values.
TEST_F(Coils, TwoPipeCoolingLoopGivesTheHeatingCoilItsConnection) {
    heatingAndCooling();
    setI(loops[1], pw::loop::kType, pw::loop::kTwoPipe);
    setI(sys, 171, 3);
    setR(sys, 170, 9.0f);
    COILS(201);
    EXPECT_EQ(i(sys, 165), loops[1]);
    EXPECT_EQ(i(sys, 163), 3);
    EXPECT_FLOAT_EQ(r(sys, 162), 9.0f);
    // Sized: the heating coil is not connected; its capacity is the loop's to serve.
    COILS(203);
    LINKNODES(rs);
    COILS(205);
    COILS(208);
    COILS(209);
    COILS(111);
    // Word 147 of the loop collects the heating capacity it has to serve, here the whole -500,000.
    EXPECT_FLOAT_EQ(r(loops[1], 147), -500000.0f);
}

TEST_F(Coils, NodesListsAndHistories) {
    heatingAndCooling();
    // Set-up builds a zone's nodes from its loop word: no reheat capacity is given here and mode
    // 111 is not run, yet the nodes are expected.
    setI(zone, 149, 1);  // a reheat coil on loop 1
    setR(zone, 148, 20.0f);
    setR(zone, 20, 3.0f);
    setup();
    ASSERT_EQ(rs.status(), 0);
    const std::int32_t sup = sw(1020), ret = sw(1021);
    EXPECT_EQ(i(sup, node::kType), 51);
    // Coil nodes mirror the loop's: subtype 1 on supply and 2 on return.
    EXPECT_EQ(i(sup, node::kSubtype), 1);
    EXPECT_EQ(i(ret, node::kType), 52);
    EXPECT_EQ(i(ret, node::kSubtype), 2);
    EXPECT_EQ(i(sup, node::kAttached), i(loops[0], lr::kSupplyCircuit));
    EXPECT_EQ(i(ret, node::kAttached), i(loops[0], lr::kReturnCircuit));
    EXPECT_EQ(i(sup, node::kEndUse), 4);
    EXPECT_EQ(i(sw(1035), node::kEndUse), 5);
    EXPECT_EQ(i(sup, node::kKey1), sys);
    EXPECT_EQ(i(sup, node::kOwner), sys);
    // The zone's reheat coil: second key -ISP, owner the zone, its multiplier.
    const std::int32_t zsup = zw(349);
    ASSERT_GT(zsup, 0);
    EXPECT_EQ(i(zsup, node::kKey2), -sys);
    EXPECT_EQ(i(zsup, node::kOwner), zone);
    EXPECT_FLOAT_EQ(r(zsup, node::kWeight), 3.0f);
    // Lists: all six nodes, four of the system, two of the zone.
    EXPECT_EQ(listCount(rs, i(sys, 1014)), 6);
    EXPECT_EQ(listCount(rs, sw(1015)), 4);
    EXPECT_EQ(listCount(rs, sw(1016)), 2);
    EXPECT_EQ(listCount(rs, sw(1022)), 2);
    EXPECT_EQ(listItem(rs, sw(1022), 1), sup);
    EXPECT_EQ(listItem(rs, sw(1022), 2), ret);
    EXPECT_EQ(listCount(rs, zw(347)), 2);
    // Histories: one per coil; lists of all, the system's and the zone's.
    EXPECT_GT(sw(1023), 0);
    EXPECT_EQ(listCount(rs, sw(1017)), 3);
    EXPECT_EQ(listCount(rs, sw(1018)), 2);
    EXPECT_EQ(listCount(rs, sw(1019)), 1);
    EXPECT_EQ(listCount(rs, zw(348)), 1);
}

// Condenser and economizer both name loop 3, so the economizer reuses the condenser's two nodes
// and has no node list or history of its own. It does keep a separate fluid side, so that the head
// on the shared supply node can include both drops.
TEST_F(Coils, SharedEconomizerHasNoNodesOfItsOwn) {
    setR(sys, 195, 300000.0f);
    setI(sys, 273, 1);
    setI(sys, 177, 3);
    setR(sys, 176, 10.0f);
    setI(sys, 65, 1);
    setI(sys, 181, 3);
    setR(sys, 180, 10.0f);
    setup();
    ASSERT_EQ(rs.status(), 0);
    EXPECT_GT(sw(1040), 0);
    EXPECT_EQ(sw(1045), sw(1040));
    EXPECT_EQ(sw(1046), sw(1041));
    EXPECT_GT(sw(1049), 0);
    EXPECT_NE(sw(1049), sw(1044));  // its own fluid side: the two coils' drops add
    EXPECT_EQ(sw(1047), 0);
    EXPECT_EQ(sw(1048), 0);
    EXPECT_EQ(listCount(rs, i(sys, 1014)), 2);
}

// Word 14 at 2 makes the zone unconditioned. Its loop word keeps the plain number 1 instead of
// becoming a record position, so code that later reads the word has to check word 14 first.
TEST_F(Coils, UnconditionedZoneIsSkipped) {
    setI(zone, 14, 2);
    setI(zone, 149, 1);
    setR(zis, 12, -20000.0f);
    setI(sys, 22, -1);
    setup();
    EXPECT_EQ(i(zone, 149), 1);  // not even converted
    EXPECT_EQ(zw(349), 0);
    std::int32_t owned = 0;
    LISTNODES(rs, owned, 0, 0, zone, 0, 0, 0);
    EXPECT_EQ(owned, 0);
}

// Compares the entire store before and after, read as integers so that real numbers are matched
// bit for bit. The top is checked as well, since an allocation would otherwise go unnoticed past
// the old end.
TEST_F(Coils, ModeTwoTenAndOtherModesChangeNothing) {
    heatingAndCooling();
    setup();
    const std::int32_t top = rs.sim.iax.i(iax::kTop);
    std::vector<std::int32_t> before;
    for (std::int32_t k = 1; k <= top; ++k) before.push_back(rs.aa.i(k));
    for (int m : {210, 1, 202, 204, 206, 32, 52}) COILS(m);
    ASSERT_EQ(rs.sim.iax.i(iax::kTop), top);
    for (std::int32_t k = 1; k <= top; ++k) ASSERT_EQ(rs.aa.i(k), before[static_cast<std::size_t>(k - 1)]) << k;
}

// ---- bad input --------------------------------------------------------------------

TEST_F(Coils, LoopBeyondTheCountIsAnErrorNamingTheSystemAndWord) {
    // The bed has four loops, so 9 cannot be resolved. The error is raised once and the word is
    // set to 0, so that a loop number is not left where later modes expect a record position.
    setI(sys, 173, 9);
    COILS(201);
    EXPECT_EQ(rs.status(), 1);
    EXPECT_EQ(PlantBench::countContaining(b.listing(), "SYSTEM AHU-1: word 173 (loop) names circulation loop 9"), 1);
    EXPECT_EQ(i(sys, 173), 0);
}

TEST_F(Coils, ZoneLoopBeyondTheCountNamesTheZone) {
    // Negative numbers are refused in the same way as numbers beyond the count.
    setI(zone, 157, -4);
    COILS(201);
    EXPECT_EQ(rs.status(), 1);
    EXPECT_EQ(PlantBench::countContaining(b.listing(), "ZONE OFFICE: word 157"), 1);
}

TEST_F(Coils, LoopWithoutCircuitsIsAnError) {
    heatingAndCooling();
    // The missing circuit is reported with the coil, the loop and the word that named it, so the
    // user can find the input at fault.
    setI(loops[1], lr::kReturnCircuit, 0);
    COILS(201);
    COILS(203);
    EXPECT_EQ(rs.status(), 1);
    EXPECT_EQ(PlantBench::countContaining(b.listing(), "SYSTEM AHU-1: the cooling coil names loop LOOP 2 (word 173), which has no return circuit."), 1);
}

TEST_F(Coils, DamagedCoilWordsDoNotCrash) {
    heatingAndCooling();
    setup();
    // Plants positions far from the real records in the node list word, in the block words from
    // 1015 to 1049 and in the loop word. Passing means that modes 30, 31, 111 and 10 return; no
    // resulting values are checked.
    setI(sys, 1014, 123456789);
    const std::int32_t blk = i(sys, 992);
    for (int w = 1015; w <= 1049; ++w) setI(blk, w - 1000, 77777 + w);
    setI(sys, 165, -5);
    setI(sys, 988, 1);
    COILS(30);
    COILS(31);
    COILS(111);
    COILS(10);
    SUCCEED();
}

// ---- sizing ---------------------------------------------------------------------

TEST_F(Coils, ElectricCoilsGetTheirDesignInput) {
    // Source 1 in words 21 to 24 makes the four coils electric. The capacities are multiples of
    // 3412.14, so the expected inputs are round: 10, 5, 1 and 2. With no coil on a loop, word 988
    // stays 0.
    setR(sys, 214, -34121.4f);
    setI(sys, 21, 1);
    setR(sys, 316, -17060.7f);
    setI(sys, 23, 1);
    setR(zis, 12, -3412.14f);
    setI(sys, 22, 1);
    setR(zone, 23, -6824.28f);
    setI(sys, 24, 1);
    setup();
    COILS(111);
    EXPECT_NEAR(r(sys, 997), 10.0f, 1e-3f);
    EXPECT_NEAR(r(sys, 999), 5.0f, 1e-3f);
    EXPECT_NEAR(r(zis, 337), 1.0f, 1e-4f);
    EXPECT_NEAR(r(zis, 338), 2.0f, 1e-4f);
    EXPECT_EQ(i(sys, 988), 0);
}

// The condenser rejects the cooling capacity plus a quarter: 375,000 / (500.4 x 10) = 74.94. Being
// in series on the same loop, the economizer takes that same flow, and its design head of 4 is
// added to the condenser's 6.
TEST_F(Coils, EconomizerOnItsCondensersLoop) {
    setR(sys, 195, 300000.0f);
    setR(sys, 197, 0.25f);
    setI(sys, 273, 1);
    setI(sys, 177, 3);
    setR(sys, 176, 10.0f);
    setR(sys, 174, 6.0f);
    setI(sys, 65, 1);
    setI(sys, 181, 3);
    setR(sys, 180, 10.0f);
    setR(sys, 178, 4.0f);
    setup();
    COILS(111);
    const float flow = 375000.0f / (kCp * 10.0f);  // (1 + 0.25) x 300,000
    EXPECT_NEAR(r(sys, 937), flow, 1e-3f);
    EXPECT_NEAR(r(sys, 938), flow, 1e-3f);
    EXPECT_NEAR(r(sw(1040), cn::kHead), 6.0f + 7.0f + 4.0f, 1e-4f);
    EXPECT_NEAR(r(sw(1041), cn::kTemperature), 95.0f, 1e-4f);
}

// On a loop of its own the economizer is sized from the cooling capacity and its own 8-degree
// difference, and its supply node carries its own head alone: 4 + 7 = 11.
TEST_F(Coils, EconomizerOnItsOwnLoop) {
    setR(sys, 195, 300000.0f);
    setI(sys, 65, 1);
    setI(sys, 181, 4);
    setR(sys, 180, 8.0f);
    setR(sys, 178, 4.0f);
    setup();
    COILS(111);
    const float flow = 300000.0f / (kCp * 8.0f);
    EXPECT_NEAR(r(sys, 938), flow, 1e-3f);
    EXPECT_NEAR(r(sw(1045), cn::kHead), 4.0f + 7.0f, 1e-4f);
    EXPECT_NEAR(r(sw(1046), cn::kTemperature), 93.0f, 1e-4f);
    EXPECT_NEAR(r(sw(1046), cn::kCoilFlow), flow, 1e-3f);
}

// For system type 8 the reheat capacity is derived from word 13 of the zone-in-system record,
// increased by the fraction in zone word 24. The flow then follows from the derived -30,000:
// 30,000 / 10,008 = 3.0.
TEST_F(Coils, FloorPanelReheatCapacity) {
    setI(sys, 20, 8);
    setI(sys, 22, -1);
    setR(zis, 13, -20000.0f);
    setR(zone, 24, 0.5f);
    setI(zone, 149, 1);
    setR(zone, 148, 20.0f);
    setup();
    COILS(111);
    EXPECT_FLOAT_EQ(r(zis, 12), -30000.0f);  // (0.5 + 1) x -20,000
    EXPECT_NEAR(r(zis, 303), 30000.0f / (kCp * 20.0f), 1e-4f);
    EXPECT_EQ(i(sys, 989), 1);
    EXPECT_EQ(i(sys, 988), 1);
}

// The loop is charged with the zone's heating less the share in word 216: (1 - 0.4) x -10,000 =
// -6,000. The condenser flow comes from the cooling capacity instead.
TEST_F(Coils, HeatPumpSystemAddsTheZonesHeatingToItsLoop) {
    setI(sys, 20, 15);
    setR(sys, 216, 0.4f);
    setR(zis, 11, 12000.0f);
    setR(zis, 12, -10000.0f);
    setI(zone, 161, 3);
    setR(zone, 160, 10.0f);
    setR(zone, 158, 5.0f);
    setup();
    COILS(111);
    EXPECT_NEAR(r(loops[2], 147), 0.6f * -10000.0f, 1e-2f);
    EXPECT_NEAR(r(zis, 311), 12000.0f / (kCp * 10.0f), 1e-4f);
    EXPECT_FLOAT_EQ(r(zw(364), cn::kOperatingFlow), 0.0f);  // not set for the zone condenser
    EXPECT_FLOAT_EQ(r(zw(364), cn::kHead), 0.0f);           // its head is reported, not put on the node
    // A second pass starts the loop's sum again.
    COILS(111);
    // Were the sum not restarted, a second sizing would leave -12,000 here.
    EXPECT_NEAR(r(loops[2], 147), -6000.0f, 1e-2f);
}

// The loop's total counts the zone multiplier, 2 x -8,000, while the flow in word 309 is for a
// single zone. The design difference is zone temperature less loop temperature: 68 - 180 = -112.
TEST_F(Coils, BaseboardCapacityAndDesdt) {
    setI(sys, 24, -1);
    setR(zone, 23, -8000.0f);
    setR(zone, 20, 2.0f);
    setR(zone, 59, 68.0f);
    setR(loops[0], 59, 180.0f);
    setI(zone, 153, 1);
    setR(zone, 152, 20.0f);
    setup();
    COILS(111);
    EXPECT_FLOAT_EQ(r(loops[0], 273), -16000.0f);
    EXPECT_FLOAT_EQ(r(zis, 310), -112.0f);
    EXPECT_NEAR(r(zis, 309), 8000.0f / (kCp * 20.0f), 1e-4f);
}

// ---- the design report ------------------------------------------------------------

TEST_F(Coils, DesignReportThreeLinesWrittenOnceAfterSizing) {
    // Sizing runs twice and mode 119 writes afterwards, so a report gathered once per sizing pass
    // would show double lines. Only the lines added after the second sizing are compared.
    heatingAndCooling();
    setR(sys, 932, -110.0f);
    setR(sys, 936, 12.0f);
    rs.sim.report.setI(report::entry(34, 3), 1);
    setup();
    COILS(111);
    COILS(111);  // two passes: still one report
    const auto before = b.listing();
    COILS(119);
    const auto all = b.listing();
    const std::vector<std::string> lines(all.begin() + static_cast<std::ptrdiff_t>(before.size()), all.end());
    const std::string blank17(17, ' '), blank25(25, ' ');
    const std::vector<std::string> expected = {
        " AHU-1                           ",
        blank17 + " HEATING  CAPACITY       GPM     DESDT      HEAD",
        blank25 + "  -500000.      50.0    -110.0      10.0",
        " AHU-1                           ",
        blank17 + " COOLING  CAPACITY       GPM     DESDT      HEAD",
        blank25 + "   300000.      60.0      12.0      12.0",
    };
    // Has to stop the test on a mismatch, because the loop below indexes lines by the expected
    // count.
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        // Trailing blanks are dropped on both sides; leading blanks stay, so column positions are
        // still checked.
        std::string got = lines[k];
        while (!got.empty() && got.back() == ' ') got.pop_back();
        std::string want = expected[k];
        while (!want.empty() && want.back() == ' ') want.pop_back();
        EXPECT_EQ(got, want) << k;
    }
}

// The flag at entry (34, 3) is left unset; neither sizing nor mode 119 may then add a line.
TEST_F(Coils, NoReportWithoutTheFlag) {
    heatingAndCooling();
    setup();
    const auto before = b.listing().size();
    COILS(111);
    COILS(119);
    EXPECT_EQ(b.listing().size(), before);
}

// ---- the hour ------------------------------------------------------------------------

// Hot-water coil with the fixture curves: c318(r) = 0.2 + 0.8 r, c319(a) =
// 0.5 + 0.5 a, c335(x) = 0.2 + 0.8 x (so word 951 = 0.44 and the inverse
// x = (P - 0.2) / 0.8); the coil's formulas worked out here step by step.
struct HotCase {
    const char* name;
    // Coil load (negative for heating), entering air temperature, air flow, and the fraction of
    // the hour the coil runs.
    float q, ta, air, fraction;
};
// Works out the water flow from capacity C, design flow F, design difference D and supply
// temperature ts. For -100,000, 60 degrees, 4000 air and fraction 0.5: temperature ratio 120 / 110
// = 1.091, A = -225,000, P = 100,000 / (1.073 x 225,000) = 0.414, which is below 0.44, so x =
// 0.282 and the flow is 0.282 x 49.96 x 0.5 = 7.06.
float expectedHotFlow(const HotCase& c, float C, float F, float D, float ts) {
    if (c.q >= -1.0f) return 0.0f;
    float rT = (c.ta - ts) / D;
    // Air warmer than the water gives a negative ratio, held at 0, so c318 still returns 0.2 and
    // the division below stays defined. The upper limit acts at -40 degrees: -220 / -110 = 2
    // becomes 1.5.
    if (rT <= 0.0f) rT = 0.0f;
    if (rT > 1.5f) rT = 1.5f;
    float rA = c.air / 5000.0f, fA = 1.0f;
    // Below an air ratio of 0.3 the curve is read at 0.3 and the capacity is scaled down in
    // proportion. With 1000 of 5000 the ratio is 0.2, so fA = 0.667.
    if (rA < 0.3f) {
        fA = rA / 0.3f;
        rA = 0.3f;
    }
    const float A = fA * C * c.fraction * (0.5f + 0.5f * rA);
    // Load and A are both negative, so P is positive.
    float P = c.q / ((0.2f + 0.8f * rT) * A);
    if (P > 1.0f) P = 1.0f;
    // The curve's value at x = 0.3, which is 0.44. Below it the inverse is replaced by a straight
    // line through the origin; both branches give 0.3 at P = 0.44, so there is no jump, and a P
    // under 0.2 does not lead to a negative flow.
    const float w951 = 0.2f + 0.8f * 0.3f;
    const float x = P >= w951 ? (P - 0.2f) / 0.8f : P * 0.3f / w951;
    return x * F * c.fraction;
}

class HotWater : public ::testing::TestWithParam<HotCase>, public Bed {};

TEST_P(HotWater, TwoWayValveByHand) {
    // Runs set-up, sizing and one hour for each case, then compares the nodes with
    // expectedHotFlow. The loads go in after hourStart(), which clears them.
    const HotCase c = GetParam();
    heatingAndCooling();
    setR(sys, 778, 5000.0f);
    setup();
    COILS(111);
    setR(sys, 932, -110.0f);
    hourStart();
    setR(sys, 975, c.q);
    setR(sys, 955, c.ta);
    setR(sys, 954, c.air);
    setR(sys, 956, c.fraction);
    COILS(31);
    ASSERT_EQ(rs.status(), 0);
    const float F = r(sys, 931);
    const float want = expectedHotFlow(c, -500000.0f, F, -110.0f, 180.0f);
    const std::int32_t ret = sw(1021), sup = sw(1020);
    // Relative tolerance with a floor of 0.001, so that the zero-flow case still has some room.
    EXPECT_NEAR(r(ret, cn::kCoilFlow), want, 1e-3f * std::max(1.0f, want));
    EXPECT_FLOAT_EQ(r(ret, cn::kBypassFlow), 0.0f);
    EXPECT_FLOAT_EQ(r(ret, cn::kFraction), c.fraction);
    // Status 2 marks a coil with load, 1 a coil at or above the -1 threshold.
    EXPECT_FLOAT_EQ(r(ret, cn::kStatus), c.q < -1.0f ? 2.0f : 1.0f);
    if (want > 0.0f) {
        // Closing step: return temperature and the load returned to the loop (outlet at 180 F).
        const float tr = c.q / (kCp * want) + 180.0f;
        // For the modulating case: -100,000 / (500.4 x 7.06) = -28.3, so the water returns at
        // about 151.7.
        EXPECT_NEAR(r(ret, cn::kTemperature), tr, 1e-2f);
        EXPECT_NEAR(r(ret, cn::kLoad), c.q, std::fabs(c.q) * 1e-4f);
        EXPECT_NEAR(r(sup, cn::kLoad), c.q, std::fabs(c.q) * 1e-4f);
        // The supply node holds the flow while the coil is running, not the hourly average: 7.06 /
        // 0.5 = 14.1.
        EXPECT_NEAR(r(sup, cn::kOperatingFlow), want / c.fraction, 1e-3f);
        EXPECT_NEAR(r(sup, cn::kHead), 10.0f + 7.0f, 1e-4f);
    } else {
        EXPECT_FLOAT_EQ(r(ret, cn::kLoad), 0.0f);
    }
}

// The cases cover the branches of expectedHotFlow: both limits on the temperature ratio, low air
// flow, the straight-line part, part load held at 1 (900,000 / 536,364 = 1.68) and no load. The
// names become part of the test names, so they have to be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Cases, HotWater,
    ::testing::Values(HotCase{"Modulating", -100000.0f, 60.0f, 4000.0f, 0.5f},
                      HotCase{"AirFlowAtTwentyPercent", -60000.0f, 60.0f, 1000.0f, 0.5f},
                      HotCase{"TemperatureRatioAboveOneAndAHalf", -100000.0f, -40.0f, 4000.0f, 1.0f},
                      HotCase{"TemperatureRatioNegative", -100000.0f, 190.0f, 4000.0f, 1.0f},
                      HotCase{"ProportionalBelowWord951", -20000.0f, 60.0f, 5000.0f, 1.0f},
                      HotCase{"PartLoadHeldAtOne", -900000.0f, 60.0f, 5000.0f, 1.0f},
                      HotCase{"NoLoadAtMinusHalf", -0.5f, 60.0f, 5000.0f, 1.0f}),
    [](const ::testing::TestParamInfo<HotCase>& i) { return std::string(i.param.name); });

TEST_F(Coils, HotWaterNeededSupplyTemperatureUnderLoadReset) {
    heatingAndCooling();
    setR(sys, 778, 5000.0f);
    setup();
    COILS(111);
    setR(sys, 932, -110.0f);
    setI(loops[0], 60, 4);
    hourStart();
    setR(sys, 975, -100000.0f);
    setR(sys, 955, 60.0f);
    setR(sys, 954, 4000.0f);
    setR(sys, 956, 0.5f);
    COILS(31);
    // x = 1: c335 = 1.0; A = -500000 x 0.5 x c319(0.8) = -225000; P = 0.4444; r_T = (P - 0.2) / 0.8.
    const float P = 100000.0f / 225000.0f;
    // Inverts c318 to find how warm the water has to be at full flow: ratio (0.444 - 0.2) / 0.8 =
    // 0.306, so 60 + 0.306 x 110 = 93.6, well below the loop's 180.
    const float rT = (P - 0.2f) / 0.8f;
    EXPECT_NEAR(r(sw(1020), cn::kNeededT), 60.0f + rT * 110.0f, 1e-2f);
    // The same when the loop's heating is not available (word 334 below 1).
    setI(loops[0], 60, 1);
    setR(loops[0], 334, 0.5f);
    // Wiped so that the second check cannot pass on the value left by the first pass. Modes 10 and
    // 30 are not repeated, so the loads stay in place.
    setR(sw(1020), cn::kNeededT, 0.0f);
    ITERSETNODE(rs, 1, i(sys, 1014));
    COILS(31);
    EXPECT_NEAR(r(sw(1020), cn::kNeededT), 60.0f + rT * 110.0f, 1e-2f);
}

TEST_F(Coils, AdditionalHeatingLoadAtTheLoopsDesignDifference) {
    heatingAndCooling();
    setR(sys, 778, 5000.0f);
    setup();
    COILS(111);
    setR(sys, 932, -110.0f);
    // Word 977 is an extra load on the same coil. Its flow comes from the loop's own design
    // difference, 50,000 / (500.4 x 20) = 5.0, and is added to the coil's 7.06. The needed
    // temperature is then the loop's word 61 instead of a value worked out from the curves.
    setR(loops[0], 26, 20.0f);
    setR(loops[0], 61, 175.0f);
    hourStart();
    setR(sys, 975, -100000.0f);
    setR(sys, 977, -50000.0f);
    setR(sys, 955, 60.0f);
    setR(sys, 954, 4000.0f);
    setR(sys, 956, 0.5f);
    COILS(31);
    const HotCase c{"", -100000.0f, 60.0f, 4000.0f, 0.5f};
    const float want = expectedHotFlow(c, -500000.0f, r(sys, 931), -110.0f, 180.0f) + 50000.0f / (kCp * 20.0f);
    const std::int32_t ret = sw(1021);
    EXPECT_NEAR(r(ret, cn::kCoilFlow), want, 1e-3f);
    EXPECT_FLOAT_EQ(r(sw(1020), cn::kNeededT), 175.0f);
    // The returned load holds both parts, 100,000 + 50,000.
    EXPECT_NEAR(r(ret, cn::kLoad), -150000.0f, 15.0f);
}

TEST_F(Coils, ThreeWayValveBypass) {
    heatingAndCooling();
    // Valve word 3 is a three-way valve: water the coil does not take goes past it, so the loop
    // still sees flow at zero load, here 49.96 x 0.75 = 37.5.
    setI(sys, 163, 3);
    setup();
    COILS(111);
    setR(loops[0], 291, 0.75f);
    hourStart();
    COILS(31);  // no load: the bypass still carries design flow x on fraction
    const std::int32_t ret = sw(1021);
    EXPECT_FLOAT_EQ(r(ret, cn::kCoilFlow), 0.0f);
    EXPECT_NEAR(r(ret, cn::kBypassFlow), r(sys, 931) * 0.75f, 1e-4f);
    EXPECT_NEAR(r(ret, cn::kTotalFlow), r(sys, 931) * 0.75f, 1e-4f);
}

// On a two-pipe loop the bypass depends on there being a load. The first pass has none and expects
// no bypass; the second, in the same hour with 50,000 of cooling, expects the full design flow.
TEST_F(Coils, ThreeWayCoolingCoilOnATwoPipeLoopWithoutLoadHasNoBypass) {
    heatingAndCooling();
    setI(loops[1], pw::loop::kType, pw::loop::kTwoPipe);
    setI(sys, 171, 3);
    setup();
    COILS(111);
    hourStart();
    COILS(31);
    EXPECT_FLOAT_EQ(r(sw(1036), cn::kBypassFlow), 0.0f);
    setR(sys, 978, 50000.0f);
    setR(sys, 965, 1.0f);
    ITERSETNODE(rs, 1, i(sys, 1014));
    COILS(31);
    EXPECT_NEAR(r(sw(1036), cn::kBypassFlow), r(sys, 935), 1e-4f);
}

TEST_F(Coils, LoopOffGivesNoFlow) {
    heatingAndCooling();
    setup();
    COILS(111);
    // Switched off after sizing, so the design flows exist and the loads are real; the zero flows
    // can then come from nothing but the loop's state.
    setI(loops[0], lr::kDayState, 0);
    setI(loops[1], lr::kDayState, 0);
    hourStart();
    setR(sys, 975, -100000.0f);
    setR(sys, 956, 1.0f);
    setR(sys, 978, 100000.0f);
    setR(sys, 965, 1.0f);
    COILS(31);
    for (int w : {1021, 1036}) {
        EXPECT_FLOAT_EQ(r(sw(w), cn::kCoilFlow), 0.0f);
        EXPECT_FLOAT_EQ(r(sw(w), cn::kBypassFlow), 0.0f);
        EXPECT_FLOAT_EQ(r(sw(w), cn::kLoad), 0.0f);
    }
}

// Chilled-water coil: c324(w, T) = 0.5 + 0.01 w - 0.005 T, c325(a) = 0.5 +
// 0.5 a, c336(x) = x (word 952 = 0.3); entering wet-bulb held in 59-73.
struct ColdCase {
    const char* name;
    // Wet-bulb as given, and the value the coil is expected to use after holding it between 59 and
    // 73.
    float wb, heldWb;
};
class ChilledWater : public ::testing::TestWithParam<ColdCase>, public Bed {};

TEST_P(ChilledWater, WetBulbHeldAndFlowByHand) {
    const ColdCase c = GetParam();
    heatingAndCooling();
    setR(sys, 74, 10000.0f);
    // Value 4 in the loop's word 65 makes the coil report the supply temperature it needs, the
    // cooling counterpart of word 60 in the hot-water test.
    setI(loops[1], 65, 4);
    setup();
    COILS(111);
    hourStart();
    setR(sys, 978, 200000.0f);
    setR(sys, 965, 0.8f);
    setR(sys, 960, 8000.0f);
    setR(sys, 962, c.wb);
    COILS(31);
    const float F = r(sys, 935);
    const float A = 300000.0f * 0.8f * (0.5f + 0.5f * 1.0f);  // air ratio 8000 / (10000 x 0.8) = 1
    // At wet-bulb 65 the curve gives 0.925, so P = 200,000 / (0.925 x 240,000) = 0.901. As c336(x)
    // = x, P is the flow ratio, and the flow is 0.901 x 59.95 x 0.8 = 43.2.
    float P = 200000.0f / ((0.5f + 0.01f * c.heldWb - 0.005f * 45.0f) * A);
    if (P > 1.0f) P = 1.0f;
    const float want = P * F * 0.8f;
    const std::int32_t ret = sw(1036);
    EXPECT_NEAR(r(ret, cn::kCoilFlow), want, 1e-3f);
    EXPECT_NEAR(r(ret, cn::kLoad), 200000.0f, 20.0f);
    EXPECT_NEAR(r(ret, cn::kTemperature), 200000.0f / (kCp * want) + 45.0f, 1e-2f);
    // Needed supply temperature: air ratio 0.8, x = 1, A = 300000 x 0.8 x 0.9.
    const float P6 = 200000.0f / (300000.0f * 0.8f * 0.9f);
    // Solves c324 = P6 for the water temperature; at wet-bulb 65 that is (1.15 - 0.926) / 0.005 =
    // 44.8. Dividing by 0.005 magnifies rounding 200 times, hence the wide tolerance.
    EXPECT_NEAR(r(sw(1035), cn::kNeededT), (0.5f + 0.01f * c.heldWb - P6) / 0.005f, 1e-1f);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChilledWater,
                         ::testing::Values(ColdCase{"Inside", 65.0f, 65.0f}, ColdCase{"Low", 55.0f, 59.0f},
                                           ColdCase{"High", 80.0f, 73.0f}),
                         [](const ::testing::TestParamInfo<ColdCase>& i) { return std::string(i.param.name); });

TEST_F(Coils, CoolingCoilAtOneHasNoFlow) {
    heatingAndCooling();
    setup();
    COILS(111);
    hourStart();
    // The threshold is exclusive: a load of exactly 1.0 counts as none, matching the limit used in
    // sizing.
    setR(sys, 978, 1.0f);
    setR(sys, 965, 1.0f);
    COILS(31);
    EXPECT_FLOAT_EQ(r(sw(1036), cn::kCoilFlow), 0.0f);
    EXPECT_FLOAT_EQ(r(sw(1036), cn::kStatus), 1.0f);
}

class Condenser : public ::testing::Test, public Bed {
protected:
    // Hides Bed::build(), which the base constructor has already run by the time a test calls this
    // one. It sizes a condenser on loop 3 with an economizer on loop 3 or 4 and runs one pass;
    // loop words a test wants changed have to be set beforehand.
    void build(bool sharedLoop, std::int32_t econValve) {
        setR(sys, 195, 300000.0f);
        setR(sys, 197, 0.25f);
        setI(sys, 273, 1);
        setI(sys, 177, 3);
        setR(sys, 176, 10.0f);
        setR(sys, 174, 6.0f);
        setI(sys, 175, 1);  // the condenser takes the flow it demands
        setI(sys, 65, 1);
        setI(sys, 181, sharedLoop ? 3 : 4);
        setR(sys, 180, 10.0f);
        setR(sys, 178, 4.0f);
        setI(sys, 179, econValve);
        setup();
        COILS(111);
        hourStart();
        // The condenser's demanded flow and heat, then the economizer's flow and load. They come
        // after hourStart() because mode 10 clears these words.
        setR(sys, 971, 30.0f);
        setR(sys, 980, 250000.0f);
        setR(sys, 972, 20.0f);
        setR(sys, 979, 50000.0f);
        COILS(31);
    }
};

TEST_F(Condenser, AloneAndEconomizerOnItsOwnLoop) {
    build(false, 0);
    const std::int32_t ret = sw(1041);
    EXPECT_FLOAT_EQ(r(ret, cn::kCoilFlow), 30.0f);
    EXPECT_NEAR(r(ret, cn::kFraction), 30.0f / r(sys, 937), 1e-5f);
    // 250,000 / (500.4 x 30) = 16.7 above the loop's 85.
    EXPECT_NEAR(r(ret, cn::kTemperature), 250000.0f / (kCp * 30.0f) + 85.0f, 1e-2f);
    EXPECT_NEAR(r(ret, cn::kLoad), 250000.0f, 25.0f);
    EXPECT_FLOAT_EQ(r(ret, cn::kStatus), 2.0f);
    // Its head comes from the design flow (model 0: the design head) + the return-side head.
    EXPECT_NEAR(r(sw(1040), cn::kHead), 6.0f + 7.0f, 1e-4f);
    // The economizer on loop 4: two-way, x = 20 / design flow, flow 20.
    const std::int32_t eret = sw(1046);
    EXPECT_NEAR(r(eret, cn::kCoilFlow), 20.0f, 1e-3f);
    EXPECT_FLOAT_EQ(r(eret, cn::kFraction), 1.0f);
    EXPECT_NEAR(r(eret, cn::kLoad), 50000.0f, 5.0f);
}

TEST_F(Condenser, EconomizerSharingTheCondensersLoop) {
    build(true, 0);
    const std::int32_t ret = sw(1041);
    // Flow = larger of the condenser's 30 and x x design flow = 20; loads add.
    EXPECT_NEAR(r(ret, cn::kCoilFlow), 30.0f, 1e-3f);
    EXPECT_NEAR(r(ret, cn::kTotalFlow), 30.0f, 1e-3f);
    // One flow carries both loads: 300,000 / (500.4 x 30) = 20.0, so the water returns at about
    // 105.
    EXPECT_NEAR(r(ret, cn::kTemperature), 300000.0f / (kCp * 30.0f) + 85.0f, 1e-2f);
    EXPECT_NEAR(r(ret, cn::kLoad), 300000.0f, 30.0f);
    // Head: both coils' drops (model 0: design heads 6 and 4) + the return-side head.
    EXPECT_NEAR(r(sw(1040), cn::kHead), 6.0f + 7.0f + 4.0f, 1e-4f);
}

TEST_F(Condenser, ThreeWayEconomizerUsesTheOnFraction) {
    // Set before build(), which already runs the coil pass. With a three-way valve the economizer
    // shows no coil flow here, and its bypass is half the design flow.
    setR(loops[3], 291, 0.5f);
    build(false, 3);
    const std::int32_t eret = sw(1046);
    EXPECT_FLOAT_EQ(r(eret, cn::kCoilFlow), 0.0f);
    EXPECT_NEAR(r(eret, cn::kBypassFlow), 0.5f * r(sys, 938), 1e-3f);
}

TEST_F(Coils, StartOfHourClearsTheCoilInputs) {
    heatingAndCooling();
    setI(zone, 149, 1);
    setR(zone, 148, 20.0f);
    setR(zis, 12, -10000.0f);
    setI(sys, 22, -1);
    setup();
    COILS(111);
    // Mode 10 clears system words 971 to 981 and zone words 322 to 328. The air-side words 954 and
    // 314 are outside those ranges and have to keep their values.
    for (int w = 971; w <= 981; ++w) setR(sys, w, 5.0f);
    for (int w = 322; w <= 328; ++w) setR(zis, w, 5.0f);
    setR(sys, 954, 5.0f);
    setR(zis, 314, 5.0f);
    COILS(10);
    for (int w = 971; w <= 981; ++w) EXPECT_FLOAT_EQ(r(sys, w), 0.0f) << w;
    for (int w = 322; w <= 328; ++w) EXPECT_FLOAT_EQ(r(zis, w), 0.0f) << w;
    EXPECT_FLOAT_EQ(r(sys, 954), 5.0f);
    EXPECT_FLOAT_EQ(r(zis, 314), 5.0f);
}

TEST_F(Coils, ZoneReheatAndBaseboardBalance) {
    setI(sys, 22, -1);
    setI(sys, 24, -1);
    setR(zis, 12, -20000.0f);
    setI(zone, 149, 1);
    setR(zone, 148, 20.0f);
    setR(zone, 23, -8000.0f);
    setI(zone, 153, 1);
    setR(zone, 152, 20.0f);
    setR(zone, 59, 70.0f);
    setR(loops[0], 59, 180.0f);
    setR(zis, 241, 800.0f);
    setup();
    COILS(111);
    // Sizing carries the zone's air flow from word 241 into 305, the base for the reheat coil's
    // air ratio below.
    EXPECT_FLOAT_EQ(r(zis, 305), 800.0f);
    setR(zis, 307, -110.0f);
    hourStart();
    setR(zis, 325, -10000.0f);
    setR(zis, 315, 60.0f);
    setR(zis, 314, 400.0f);
    setR(zis, 317, 1.0f);
    setR(zis, 326, -2000.0f);
    setR(zis, 318, 68.0f);
    COILS(31);
    // Reheat: air ratio 400 / (800 x 1) = 0.5; r_T = 120/110; A = -20000 x 0.75.
    const float rT = 120.0f / 110.0f;
    // P = 10,000 / (1.073 x 15,000) = 0.621, above 0.44, so the curve's inverse applies and x =
    // 0.527.
    const float P = 10000.0f / ((0.2f + 0.8f * rT) * 20000.0f * 0.75f);
    const float x = P >= 0.44f ? (P - 0.2f) / 0.8f : P * 0.3f / 0.44f;
    EXPECT_NEAR(r(zw(350), cn::kCoilFlow), x * r(zis, 303), 1e-4f);
    EXPECT_NEAR(r(zw(350), cn::kLoad), -10000.0f, 2.0f);
    // Baseboard: air ratio sqrt(2000 / 8000 held at 0.3), f = 1, D = 70 - 180.
    const float rTb = (68.0f - 180.0f) / -110.0f;
    // The baseboard has no air flow to measure, so its ratio comes from the load: 2000 / 8000 =
    // 0.25 is raised to 0.3 before the root is taken. Pb = 0.318 then falls on the straight-line
    // part, giving xb = 0.217.
    const float Pb = 2000.0f / ((0.2f + 0.8f * rTb) * 8000.0f * (0.5f + 0.5f * std::sqrt(0.3f)));
    const float xb = Pb >= 0.44f ? (Pb - 0.2f) / 0.8f : Pb * 0.3f / 0.44f;
    EXPECT_NEAR(r(zw(355), cn::kCoilFlow), xb * r(zis, 309), 1e-4f);
    EXPECT_FLOAT_EQ(r(zw(355), cn::kFraction), 1.0f);
    EXPECT_NEAR(r(zw(355), cn::kLoad), -2000.0f, 1.0f);
}

TEST_F(Coils, InstalledAsThePlantsCoilFamily) {
    heatingAndCooling();
    // Guards the call below, since calling an empty function object would throw. Going through the
    // plant's hook has to convert loop numbers to record positions just as calling COILS_OLD
    // directly does.
    ASSERT_TRUE(static_cast<bool>(rs.plt.families.coils));
    rs.plt.families.coils(rs, 201);
    EXPECT_EQ(i(sys, 165), loops[0]);
    EXPECT_EQ(i(sys, 173), loops[1]);
}

TEST_F(Coils, DesiccantRegenerationCoil) {
    setI(sys, 20, 25);
    setR(sys, 214, -500000.0f);
    setI(sys, 21, 2);  // the heating coil itself is not on a loop
    // Puts the regeneration coil on loop 1 through word 161, while the heating coil stays off the
    // loops. It is still sized from the heating capacity in word 214.
    setI(sys, 362, -1);
    setI(sys, 161, 1);
    setR(sys, 160, 20.0f);
    setup();
    COILS(111);
    const float F = r(sys, 990);
    EXPECT_NEAR(F, 500000.0f / (kCp * 20.0f), 1e-3f);
    setR(loops[0], 61, 175.0f);
    hourStart();
    setR(sys, 981, -100000.0f);
    COILS(31);
    const std::int32_t ret = sw(1031);
    // The fraction is load over capacity, 100,000 / 500,000 = 0.2. The coil runs at full flow for
    // that part of the hour, so the average flow is 0.2 x F while the operating flow stays at F.
    EXPECT_NEAR(r(ret, cn::kFraction), 0.2f, 1e-6f);
    EXPECT_NEAR(r(ret, cn::kCoilFlow), 0.2f * F, 1e-4f);
    EXPECT_FLOAT_EQ(r(sw(1030), cn::kNeededT), 175.0f);
    EXPECT_NEAR(r(ret, cn::kLoad), -100000.0f, 10.0f);
    EXPECT_NEAR(r(sw(1030), cn::kOperatingFlow), F, 1e-3f);  // coil flow / fraction
}

TEST_F(Coils, HeatingCoilVariantsOfSystemTypes) {
    struct Case { std::int32_t type; float q; float flowOverF; };
    // Type 17: F x f when loaded; type 25: (Q / C) x F at any load.
    const Case cases[] = {{17, -100000.0f, 0.5f}, {17, -0.5f, 0.0f}, {25, -100000.0f, 0.2f}};
    // The running fraction is 0.5 in all cases. Type 17 follows it, while type 25 ignores it and
    // uses 100,000 / 500,000 = 0.2.
    for (const Case& c : cases) {
        Bed t;
        t.heatingAndCooling();
        t.setI(t.sys, 20, c.type);
        t.setup();
        t.COILS(111);
        t.hourStart();
        t.setR(t.sys, 975, c.q);
        t.setR(t.sys, 956, 0.5f);
        t.COILS(31);
        SCOPED_TRACE(c.type);
        EXPECT_NEAR(t.r(t.sw(1021), cn::kCoilFlow), c.flowOverF * t.r(t.sys, 931), 1e-3f);
    }
}

TEST_F(Coils, ZoneCondenserConstantFlowAndZoneEconomizerHead) {
    setI(sys, 20, 15);
    setI(sys, 65, 1);
    setR(sys, 178, 8.0f);  // the system economizer's design head
    setR(zis, 11, 12000.0f);
    setI(zone, 161, 3);
    setR(zone, 160, 10.0f);
    setR(zone, 158, 5.0f);
    setI(zone, 159, 0);  // constant flow
    setI(zone, 165, 4);
    setR(zone, 164, 10.0f);
    setR(zone, 162, 3.0f);
    // An on fraction of 0.5 on the condenser's loop, there to show that the zone condenser's
    // constant-flow bypass does not use it.
    setR(loops[2], 291, 0.5f);
    setup();
    COILS(111);
    const float Fc = r(zis, 311), Fe = r(zis, 312);
    EXPECT_NEAR(Fe, 12000.0f / (kCp * 10.0f), 1e-4f);
    hourStart();
    setR(zis, 328, 15000.0f);
    setR(zis, 323, 10.0f);
    setR(zis, 327, 3000.0f);
    // Asks for half the economizer's design flow, which makes x exactly 0.5 for the checks on flow
    // and head.
    setR(zis, 322, 0.5f * Fe);
    COILS(31);
    // Zone condenser: bypass = design flow (not scaled by the on fraction).
    EXPECT_NEAR(r(zw(365), cn::kBypassFlow), Fc, 1e-5f);
    EXPECT_NEAR(r(zw(365), cn::kLoad), 15000.0f, 2.0f);
    // Zone economizer alone, two-way: x = 0.5; head = 0.5^1.87 x 8 + 7 + its own drop (3).
    EXPECT_NEAR(r(zw(370), cn::kCoilFlow), 0.5f * Fe, 1e-5f);
    // The system economizer's head of 8 falls with flow to the power 1.87: 0.274 x 8 = 2.19. The
    // return-side 7 and the zone coil's 3 are added unscaled, giving 12.19.
    EXPECT_NEAR(r(zw(369), cn::kHead), std::pow(0.5f, 1.87f) * 8.0f + 7.0f + 3.0f, 1e-4f);
    EXPECT_NEAR(r(zw(370), cn::kLoad), 3000.0f, 1.0f);
}

TEST_F(Coils, LoopDemandIsTheSumOfItsCoilsLoads) {
    // A heating coil and the reheat coil of a zone of multiplier 2 on loop 1:
    // the loads hanging on the loop's return-side node, weighted by the
    // nodes' multipliers, are the air side's coil loads (the zone's twice).
    heatingAndCooling();
    setR(sys, 778, 5000.0f);
    setI(sys, 22, -1);
    setR(zis, 12, -20000.0f);
    setI(zone, 149, 1);
    setR(zone, 148, 20.0f);
    setR(zone, 20, 2.0f);
    setup();
    COILS(111);
    setR(sys, 932, -110.0f);
    setR(zis, 307, -110.0f);
    hourStart();
    setR(sys, 975, -100000.0f);
    setR(sys, 955, 60.0f);
    setR(sys, 954, 4000.0f);
    setR(sys, 956, 0.5f);
    setR(zis, 325, -10000.0f);
    setR(zis, 315, 60.0f);
    setR(zis, 314, 400.0f);
    setR(zis, 317, 1.0f);
    COILS(31);
    // The list that linking hung on the loop's return-side node: the heating coil's return node
    // and the reheat coil's.
    const std::int32_t hanging = i(returnSide[0], node::kLink);
    ASSERT_EQ(listCount(rs, hanging), 2);
    const float tolerance = 0.001f * 120000.0f;
    // The reheat node carries the load of one zone; its multiplier of 2 is applied in the sum,
    // giving -100,000 - 20,000 = -120,000.
    EXPECT_NEAR(SUMLIST(rs, hanging, cn::kLoad, 1), -100000.0f - 2.0f * 10000.0f, tolerance);
    // The chilled-water loop carries no load this hour.
    EXPECT_FLOAT_EQ(SUMLIST(rs, i(returnSide[1], node::kLink), cn::kLoad, 1), 0.0f);
}

TEST_F(Coils, HeatPumpSupplementaryHeaterElectricInput) {
    setR(sys, 214, -30000.0f);
    // Source 4 is not electric resistance, so word 997 stays 0. The supplementary heater has its
    // own source and capacity in words 220 and 219, and its input goes to word 998.
    setI(sys, 21, 4);
    setI(sys, 220, 1);
    setR(sys, 219, -34121.4f);
    setup();
    COILS(111);
    EXPECT_NEAR(r(sys, 998), 10.0f, 1e-3f);
    EXPECT_FLOAT_EQ(r(sys, 997), 0.0f);
}

}  // namespace
}  // namespace engine
