// One backward and one forward pass of a mechanical subcooler whose coolant
// evaporates in a second system (the coolant loop and the supply limit), on
// 40-point tables.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/csupport/framework.h"
#include "engine/rfg/circuits.h"
#include "engine/rfg/exchanger_words.h"
#include "engine/rfg/exchangers.h"
#include "engine/rfg/properties.h"
#include "engine/rfg/refrigerant.h"
#include "engine/rfg/system.h"
#include "engine/services.h"

using namespace engine;
namespace rr = rfgwords::refrigerant;
namespace sy = rfgwords::system;
namespace sw = rfgwords::subcooler;
namespace nw = rfgwords::node;

namespace {

std::int32_t table(RunState& rs, float scale) {
    const std::int32_t r = NEWRECORD(rs, rr::kMinLength + 4);
    for (int k = 1; k <= rr::kPoints; ++k) {
        // The index k starts at 1, so the first point is -60 F and the fortieth is -60 + 5 * 39 =
        // 135 F.
        const float t = -60.0f + 5.0f * static_cast<float>(k - 1);
        const float row[8] = {t, scale * 10.0f * std::exp(0.012f * t), 90.0f - 0.1f * t, 5.0f * std::exp(-0.01f * t),
                              10.0f + 0.3f * t, 100.0f + 0.1f * t, 0.3f + 0.001f * t, 0.2f + 0.001f * t};
        for (int j = 1; j <= 8; ++j) rs.aa.setR(r + rr::point(j, k), row[j - 1]);
    }
    // Rows past the eighth get the not-given mark at their first point only; their other points
    // are not written here.
    for (int j = 9; j <= rr::kRows; ++j) rs.aa.setR(r + rr::point(j, 1), rr::kNotGiven);
    return r;
}

std::int32_t refgNode(RunState& rs, std::int32_t sys, std::int32_t owner, std::int32_t attached, int type, int port) {
    return NEWNODE(rs, sys, 0, owner, attached, type, port, 0, 1.0f);
}

}  // namespace

static void BM_MechanicalSubcoolerPasses(benchmark::State& state) {
    RunState rs(80000);
    INITIALSIM(rs);
    const std::int32_t a = table(rs, 1.0f), b = table(rs, 1.3f);
    // The tables are linked both ways and the first one becomes the plant's list head, because
    // REFGTABLESETUP is passed no table.
    rs.aa.setI(a + rr::kNext, b);
    rs.aa.setI(b + rr::kPrevious, a);
    rs.plt.ptrplt.setI(rr::kKind, a);
    REFGTABLESETUP(rs);
    std::int32_t sys[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        sys[k] = NEWRECORD(rs, sy::kLength + 10);
        rs.aa.setI(sys[k] + sy::kRefrigerant, k == 0 ? a : b);
        REFGSYSTEM(rs, 203, sys[k]);
    }
    const std::int32_t c = NEWRECORD(rs, sw::kLength + 1);
    const std::int32_t src = NEWRECORD(rs, 60), ckt = NEWRECORD(rs, 60), feed = NEWRECORD(rs, 60),
                       port = NEWRECORD(rs, 60);
    rs.aa.setI(feed + rfgwords::circuit::kSystem, sys[1]);
    rs.aa.setI(port + rfgwords::circuit::kSystem, sys[1]);
    rs.aa.setI(c + sw::kTypeCode, sw::kMechanical);
    rs.aa.setI(c + sw::kSystem, sys[0]);
    rs.aa.setI(c + sw::kSource, src);
    rs.aa.setI(c + sw::kFeedLiquidCircuit, feed);
    rs.aa.setI(c + sw::kVaporCircuit, port);
    rs.aa.setI(c + sw::kCtrl, 1);
    const std::int32_t sN = refgNode(rs, sys[0], src, 0, 61, 2), cN = refgNode(rs, sys[0], ckt, c, 61, 1);
    const std::int32_t fN = refgNode(rs, sys[1], feed, 0, 61, 2), vN = refgNode(rs, sys[1], port, 0, 62, 1);
    // Modes 202 and 203 must stay ahead of LINKNODES, and 205, 208 and 209 behind it.
    for (int m : {202, 203}) SUBCOOLER_MECHANICAL(rs, m, c);
    LINKNODES(rs);
    for (int m : {205, 208, 209}) SUBCOOLER_MECHANICAL(rs, m, c);
    // The source liquid is at 95 F under its 100 F saturation pressure, so it is 5 F subcooled, as
    // is the feed at 105 F under 110 F. The vapour port's 20 F saturation lies well below the 45 F
    // leaving temperature asked for.
    auto set = [&](std::int32_t p, int w, float v) { rs.aa.setR(p + w, v); };
    set(c, sw::kDesignLeavingT, 45);
    set(c, sw::kDesignApproach, 10);
    set(c, sw::kCoolantSuperheat, 5);
    set(c, sw::kLiquidResFrac, 0.4f);
    set(c, sw::kCoolantResFrac, 0.3f);
    set(c, sw::kLiquidResExp, 0.8f);
    set(c, sw::kFeedDp, 5.0f);
    set(c, sw::kVaporLineDt, 1.0f);
    set(cN, nw::kFlow, 1000);
    set(cN, nw::kRequiredFlow, 1000);
    set(cN, nw::kPressureLimit, 100);
    set(cN, nw::kRequiredTemp, 90);
    set(sN, nw::kPressure, REFGP_FT(rs, a, 100));
    set(sN, nw::kEnthalpy, REFGH_LIQUID_FT(rs, a, 95));
    set(sN, nw::kTemperature, 95);
    set(fN, nw::kPressure, REFGP_FT(rs, b, 110));
    set(fN, nw::kEnthalpy, REFGH_LIQUID_FT(rs, b, 105));
    set(fN, nw::kTemperature, 105);
    set(vN, nw::kPressure, REFGP_FT(rs, b, 20));
    // The second round starts from the results the first one left in the records.
    for (int pass = 0; pass < 2; ++pass)
        for (int m : {112, 111}) SUBCOOLER_MECHANICAL(rs, m, c);
    SUBCOOLER_MECHANICAL(rs, 119, c);
    // This word is not set above; the subcooler's set-up calls fill it, so read it only after
    // them.
    const std::int32_t in = rs.aa.i(c + sw::kLiquidIn);
    // The exact comparison in the loop works because flow only ever holds one of two literals; the
    // first timed iteration uses 950.
    float flow = 900.0f;
    for (auto _ : state) {
        // The consumers' flow moves a little every hour.
        flow = flow == 900.0f ? 950.0f : 900.0f;
        set(cN, nw::kFlow, flow);
        set(cN, nw::kRequiredFlow, flow);
        // The flag is raised before each call, so neither mode depends on what the other left in
        // it.
        rs.aa.setI(in + node::kIterFlag, 1);
        SUBCOOLER_MECHANICAL(rs, 31, c);
        rs.aa.setI(in + node::kIterFlag, 1);
        SUBCOOLER_MECHANICAL(rs, 32, c);
        benchmark::DoNotOptimize(rs.aa.r(c + sw::kLoad));
    }
    // Checked once, on the last iteration's load, so that a run without heat transfer reports an
    // error instead of a time.
    if (rs.aa.r(c + sw::kLoad) <= 0.0f) state.SkipWithError("the subcooler moved no heat");
}
BENCHMARK(BM_MechanicalSubcoolerPasses);

BENCHMARK_MAIN();
