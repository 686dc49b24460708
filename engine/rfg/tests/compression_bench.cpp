// One hourly balance of a suction group with two hermetic compressors whose
// balance point lies inside the control range (the common hour).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/csupport/framework.h"
#include "engine/curves.h"
#include "engine/rfg/compressor.h"
#include "engine/rfg/circuits.h"
#include "engine/rfg/properties.h"
#include "engine/rfg/refrigerant.h"
#include "engine/services.h"

using namespace engine;
namespace rr = rfgwords::refrigerant;
namespace sgw = rfgwords::suctiongroup;
namespace cpw = rfgwords::compressor;
namespace nw = rfgwords::node;

namespace {

// Returns the record's index in rs.aa; a field is reached by adding its word offset to that index.
std::int32_t record(RunState& rs, const std::string& name, int words) {
    const std::int32_t p = NEWRECORD(rs, words);
    rs.aa.setTxt(p, 8, name);
    return p;
}

// Builds the curve a + b x. The limits of plus and minus 1e10 are wide enough that no input of the
// benchmark is clamped.
std::int32_t linearCurve(RunState& rs, float a, float b) {
    const std::int32_t j = record(rs, "CURVE", 60);
    rs.aa.setI(j + curve::kType, curve::kLinear);
    rs.aa.setI(j + curve::kVariables, 1);
    for (int w : {curve::kXMin, curve::kYMin, curve::kZMin}) rs.aa.setR(j + w, -1.0e10f);
    for (int w : {curve::kXMax, curve::kYMax, curve::kZMax}) rs.aa.setR(j + w, 1.0e10f);
    rs.aa.setR(j + curve::coefficient(1), a);
    rs.aa.setR(j + curve::coefficient(2), b);
    return j;
}

}  // namespace

// Setting up follows a fixed order: refrigerant tables, system, group and compressor nodes, links,
// then the 205 calls. Only the 32 call is repeated in the timed loop, with a new feed flow each
// time.
static void BM_SuctionGroupBalanceInsideTheRange(benchmark::State& state) {
    RunState rs(60000);
    INITIALSIM(rs);
    const std::int32_t refg = NEWRECORD(rs, rr::kMinLength + 4);
    // Every point is marked not given first, so the table ends up with just the three points
    // written below.
    for (int j = 1; j <= rr::kRows; ++j)
        for (int k = 1; k <= rr::kPoints; ++k) rs.aa.setR(refg + rr::point(j, k), rr::kNotGiven);
    const float t[3] = {-100, 50, 200};
    for (int k = 1; k <= 3; ++k) {
        const float x = t[k - 1];
        // The columns written here are straight lines in temperature or constants, so three points
        // describe them fully.
        const float row[8] = {x, 120 + x, 80, 2, 10 + 0.3f * x, 100 + 0.1f * x, 0.3f, 0.2f};
        for (int j = 1; j <= 8; ++j) rs.aa.setR(refg + rr::point(j, k), row[j - 1]);
    }
    rs.plt.ptrplt.setI(rr::kKind, refg);
    REFGTABLESETUP(rs);
    rs.sys.miscd.setR(miscd::kKwToBtu, 3412.14f);
    const std::int32_t sys = record(rs, "SYS", 120);
    rs.aa.setI(sys + rfgwords::system::kRefrigerant, refg);
    REFGSYSTEM(rs, 203, sys);
    const std::int32_t dc = record(rs, "DIS", 90);
    rs.aa.setI(dc + rfgwords::circuit::kSide, 3);
    const std::int32_t dn = NEWNODE(rs, sys, 0, dc, 0, 63, 1, 0, 1.0f);
    // Pressure is 120 + T, so 220 psia means condensing at 100 F.
    rs.aa.setR(dn + nw::kPressure, 220.0f);
    const std::int32_t g = record(rs, "GROUP", sgw::kLength + 10);
    rs.aa.setI(g + sgw::kSystem, sys);
    rs.aa.setI(g + sgw::kDischargeCircuit, dc);
    rs.aa.setR(g + sgw::kSetptT, 20);
    rs.aa.setR(g + sgw::kThrottle, 4);
    SUCTIONGROUP_BALANCE(rs, 203, g);
    const std::int32_t sc = record(rs, "SUC", 90);
    const std::int32_t feed = NEWNODE(rs, sys, -g, sc, g, 62, 2, 0, 1.0f);
    std::int32_t comps[2];
    for (int k = 0; k < 2; ++k) {
        const std::int32_t c = record(rs, "COMP" + std::to_string(k), cpw::kLength + 10);
        rs.aa.setI(c + cpw::kType, 1);
        rs.aa.setI(c + cpw::kSuctionGroup, g);
        rs.aa.setI(c + cpw::kDischargeCircuit, dc);
        rs.aa.setI(c + cpw::kSystem, sys);
        // At 20 F the curves give 1000 + 20 x 20 = 1400 and 1500 + 25 x 20 = 2000 lb/hr, 3400
        // together. The scale of 1 below leaves these values as they are.
        rs.aa.setI(c + cpw::kCapFT, linearCurve(rs, k == 0 ? 1000.0f : 1500.0f, k == 0 ? 20.0f : 25.0f));
        rs.aa.setR(c + cpw::kCapScale, 1.0f);
        rs.aa.setR(c + cpw::kPowerScale, 1.0f);
        COMPRESSORALGS(rs, 203, c);
        comps[k] = c;
    }
    // Linking waits until the discharge, feed, group and compressor nodes have been created; the
    // 205 calls come after it.
    LINKNODES(rs);
    SUCTIONGROUP_BALANCE(rs, 205, g);
    for (auto c : comps) COMPRESSORALGS(rs, 205, c);
    rs.aa.setR(feed + nw::kEnthalpy, 100.0f);
    float load = 3100.0f;  // between 2820 at 16 F and 3400 at 20 F
    for (auto _ : state) {
        // The flow climbs by 7 and drops back to 2900 after passing 3300, so successive balances
        // do not repeat the same load.
        load = load > 3300.0f ? 2900.0f : load + 7.0f;
        rs.aa.setR(feed + nw::kFlow, load);
        SUCTIONGROUP_BALANCE(rs, 32, g);
        // Reading the suction temperature here keeps the result in use.
        benchmark::DoNotOptimize(rs.aa.r(g + sgw::kSuctionT));
    }
}
BENCHMARK(BM_SuctionGroupBalanceInsideTheRange);
