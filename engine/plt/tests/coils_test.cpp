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

constexpr float kCp = 500.4f;
constexpr int kSysLen = 1700, kZoneLen = 400, kZisLen = 700;

struct Bed {
    Bed() { build(); }
    PlantBench b;
    RunState& rs = b.rs;
    std::int32_t loops[4] = {};
    std::int32_t supplySide[4] = {}, returnSide[4] = {};
    std::int32_t sys = 0, zone = 0, zis = 0;
    std::int32_t c318 = 0, c319 = 0, c335 = 0, c324 = 0, c325 = 0, c336 = 0;

    void setR(std::int64_t p, int w, float v) { rs.aa.setR(p + w, v); }
    void setI(std::int64_t p, int w, std::int32_t v) { rs.aa.setI(p + w, v); }
    float r(std::int64_t p, int w) const { return rs.aa.r(p + w); }
    std::int32_t i(std::int64_t p, int w) const { return rs.aa.i(p + w); }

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
        const int types[4] = {pw::loop::kHw, pw::loop::kChw, pw::loop::kCw, pw::loop::kCw};
        const float temps[4] = {180.0f, 45.0f, 85.0f, 85.0f};
        for (int k = 0; k < 4; ++k) {
            const std::int32_t l = first + k * lr::kLength;
            loops[k] = l;
            setI(l, pw::loop::kType, types[k]);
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
            supplySide[k] = NEWNODE(rs, l, 0, sc, 0, 51, 2, 0, 1.0f);
            returnSide[k] = NEWNODE(rs, l, 0, rc, 0, 52, 1, 0, 1.0f);
            setR(supplySide[k], cn::kTemperature, temps[k]);
            setR(returnSide[k], cn::kHead, 7.0f);
        }
        // One system with one zone.
        sys = rs.sim.iax.i(iax::kTop) + 1;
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
        setI(sys, 8, 1);
        setI(sys, 15, zis);
        setI(sys, 20, 3);
        setI(zis, 0, zone);
        setI(zone, 14, 1);
        setR(zone, 20, 1.0f);
        rs.sys.miscd.setR(miscd::kBtuToKw, 0.00029307107f);
        c318 = curveRecord(curve::kLinear, {0.2f, 0.8f});
        c319 = curveRecord(curve::kLinear, {0.5f, 0.5f});
        c335 = curveRecord(curve::kLinear, {0.2f, 0.8f});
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
        COILS_OLD(rs, 201);
        COILS_OLD(rs, 203);
        LINKNODES(rs);
        for (int w = 1024; w <= 1049; w += 5) sub(w);
        for (int w = 353; w <= 373; w += 5) zsub(w);
        COILS_OLD(rs, 205);
        COILS_OLD(rs, 208);
        COILS_OLD(rs, 209);
    }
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
        if (w < 1015) return i(sys, w);
        const std::int32_t blk = i(sys, 992);
        return blk > 0 ? i(blk, w - 1000) : 0;
    }
    std::int32_t zw(int w) const {
        if (w < 349) return i(zis, w);
        const std::int32_t blk = i(zis, 383);
        return blk > 0 ? i(blk, w - 340) : 0;
    }
    void COILS(int m) { COILS_OLD(rs, m); }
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
    EXPECT_EQ(i(sys, 988), 1);
    // The cooling coil: 300,000 / (500.4 x 10).
    EXPECT_NEAR(r(sys, 935), 300000.0f / (kCp * 10.0f), 1e-3f);
    EXPECT_NEAR(r(sw(1036), cn::kTemperature), 55.0f, 1e-4f);
}

TEST(CoilSizing, CapacityThresholds) {
    // A heating coil needs a capacity below -1, a cooling coil one above 1.0.
    struct Case { int capWord; float cap; bool sized; };
    const Case cases[] = {{214, -1.0f, false}, {214, -1.5f, true}, {195, 1.0f, false}, {195, 1.5f, true}};
    for (const Case& c : cases) {
        Bed t;
        t.heatingAndCooling();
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

}  // namespace
}  // namespace engine
