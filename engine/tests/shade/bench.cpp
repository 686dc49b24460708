// The shading of a wall with a window, its overhang and two fins for the
// daylight hours of a day (the loads program does this on the first day of
// each month).
#include <benchmark/benchmark.h>

#include "scene.h"

namespace engine {
namespace {

using namespace shade_test;

void BM_ShadowWallWindowOverhangFins(benchmark::State& state) {
    Facade f;
    Scene s;
    s.addWall(f.wall, 200.0f, kDefaultStripCount);
    const std::int64_t win = s.addWindow(0, f.window, 30.0f);
    for (const Poly* p : {&f.overhang, &f.leftFin, &f.rightFin}) s.addOwnShade(win, window::kShades, *p, 0.0f);
    std::vector<V3> suns;
    for (int h = 0; h < 10; ++h) suns.push_back(sunDir(15 + 5 * h, 120 + 12 * h));
    for (auto _ : state) {
        for (std::size_t h = 0; h < suns.size(); ++h) {
            s.sun(suns[h]);
            SHADOW(s.rs, static_cast<std::int32_t>(h + 1));
        }
    }
    benchmark::DoNotOptimize(s.rs.aa.r(win + window::kHourly + 1));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(suns.size()));  // wall-hours
}
BENCHMARK(BM_ShadowWallWindowOverhangFins)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace engine
