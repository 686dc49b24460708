// One REFGT_FPH lookup on a full 40-point table (the hot path of the
// refrigeration components' balance iterations).
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/rfg/properties.h"
#include "engine/rfg/refrigerant.h"

using namespace engine;
namespace rr = rfgwords::refrigerant;

// The refrigerant sits at a fixed index in rs.aa, with no record allocation. With 40 points, the
// temperatures run from -60 F at k = 1 to -60 + 5 x 39 = 135 F.
static void BM_TemperatureFromPressureAndEnthalpy(benchmark::State& state) {
    RunState rs(5000);
    const std::int32_t r = 1001;
    for (int k = 1; k <= rr::kPoints; ++k) {
        const float t = -60.0f + 5.0f * static_cast<float>(k - 1);
        rs.aa.setR(r + rr::point(1, k), t);
        rs.aa.setR(r + rr::point(2, k), 10.0f * std::exp(0.012f * t));
        rs.aa.setR(r + rr::point(3, k), 90.0f - 0.1f * t);
        rs.aa.setR(r + rr::point(4, k), 5.0f * std::exp(-0.01f * t));
        rs.aa.setR(r + rr::point(5, k), 10.0f + 0.3f * t);
        rs.aa.setR(r + rr::point(6, k), 100.0f + 0.1f * t);
        rs.aa.setR(r + rr::point(7, k), 0.3f + 0.001f * t);
        rs.aa.setR(r + rr::point(8, k), 0.2f + 0.001f * t);
    }
    for (int j = 9; j <= rr::kRows; ++j) rs.aa.setR(r + rr::point(j, 1), rr::kNotGiven);
    rs.plt.ptrplt.setI(rr::kKind, r);
    // Set-up takes only rs, so the rows must be filled and r made the current refrigerant
    // beforehand.
    REFGTABLESETUP(rs);
    float p = 20.0f;
    for (auto _ : state) {
        // The pressure moves on every pass, so successive look-ups differ; it returns to 20 once
        // it has passed 150.
        p = p > 150.0f ? 20.0f : p + 0.37f;
        benchmark::DoNotOptimize(REFGT_FPH(rs, r, p, 105.0f));
    }
}
BENCHMARK(BM_TemperatureFromPressureAndEnthalpy);
