// The hourly fluid-side calls of one circuit and one bypass: the pressure
// drop at a flow (Colebrook friction), the flow at a drop, the film
// resistance, and a bypass pass.
#include <benchmark/benchmark.h>

#include "engine/csupport/framework.h"
#include "engine/plant.h"
#include "engine/plt/bypass.h"
#include "engine/plt/fluid.h"
#include "engine/services.h"

using namespace engine;
namespace lf = plantwords::loopfluid;
namespace ls = plantwords::loopstate;

namespace {

struct Bench {
    RunState rs{50000};
    std::int32_t loop = 0, sub = 0;
    Bench() {
        INITIALSIM(rs);
        PLANT_INITIAL(rs);
        loop = NEWRECORD(rs, 340);
        // Water at 180 F.
        rs.aa.setR(loop + lf::kDensity, 60.57f);
        rs.aa.setR(loop + lf::kSpecificHeat, 1.003f);
        rs.aa.setR(loop + lf::kConductivity, 0.388f);
        rs.aa.setR(loop + lf::kViscosity, 0.347f * 0.000671955f);
        rs.aa.setR(loop + lf::kDensityPerViscosity, 60.57f / (0.347f * 0.000671955f));
        rs.aa.setR(loop + lf::kPrandtl333, 1.3f);
        rs.aa.setR(loop + lf::kCapacityFactor, 488.0f);
        rs.aa.setI(loop + ls::kAllowed, ls::kHeat);
        rs.aa.setR(loop + ls::kOnFraction, 1.0f);
        sub = NEWFLUIDPROPERTIES(rs, loop, loop, plantwords::fluidsub::kTube, 4.0f, 4000.0f, 2000.0f, 0.25f, 1.0f,
                                 200.0f, 2.0f, 0.0018f, 0, 0.0f, 180.0f, 40.0f, 0.0f);
        FLUIDDP_DESIGN(rs, sub, 40.0f, 20.0f);
        float rated = 0.0f, design = 2.0e-4f;
        FLUIDFILM_DESIGN(rs, 2, sub, rated, design, 40.0f, 180.0f, 0.0f);
    }
};

void BM_FluidDp(benchmark::State& state) {
    Bench b;
    float q = 10.0f;
    for (auto _ : state) {
        q = q > 60.0f ? 10.0f : q + 1.0f;
        benchmark::DoNotOptimize(FLUIDDP(b.rs, b.sub, q));
    }
}
BENCHMARK(BM_FluidDp);

void BM_FluidFlow(benchmark::State& state) {
    Bench b;
    float dp = 5.0f;
    for (auto _ : state) {
        dp = dp > 40.0f ? 5.0f : dp + 1.0f;
        benchmark::DoNotOptimize(FLUIDFLOW(b.rs, b.sub, dp));
    }
}
BENCHMARK(BM_FluidFlow);

void BM_FluidFilm(benchmark::State& state) {
    Bench b;
    float q = 10.0f;
    for (auto _ : state) {
        q = q > 60.0f ? 10.0f : q + 1.0f;
        benchmark::DoNotOptimize(FLUIDFILM(b.rs, b.sub, q));
    }
}
BENCHMARK(BM_FluidFilm);

void BM_BypassPass(benchmark::State& state) {
    Bench b;
    RunState& rs = b.rs;
    const std::int32_t from = NEWRECORD(rs, 40), to = NEWRECORD(rs, 40);
    const std::int32_t fromNode = NEWNODE(rs, b.loop, b.loop, from, 0, 52, 1, 0, 1.0f);
    const std::int32_t toNode = NEWNODE(rs, b.loop, b.loop, to, 0, 51, 2, 0, 1.0f);
    const std::int32_t p = NEWFLUIDBYPASS(rs, from, b.loop, 2, 7.5f, 10.0f, from, to);
    FLUIDBYPASS(rs, 203, p);
    rs.aa.setI(rs.aa.i(p + plantwords::bypassrec::kInletNode) + node::kLink, fromNode);
    rs.aa.setI(rs.aa.i(p + plantwords::bypassrec::kOutletNode) + node::kLink, toNode);
    rs.aa.setR(fromNode + plantwords::fluidnode::kAvailableHead, 40.0f);
    rs.aa.setR(toNode + plantwords::fluidnode::kAvailableHead, 25.0f);
    FLUIDBYPASS(rs, 119, p);
    for (auto _ : state) {
        FLUIDBYPASS(rs, 31, p);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BypassPass);

}  // namespace
