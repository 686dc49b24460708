// A year of the hour's sun and weather and the radiation on six surfaces.
#include <benchmark/benchmark.h>

#include "engine/lds/surface_words.h"
#include "fixture.h"

namespace engine {
namespace {

using namespace site_test;

// Times one simulated year per iteration: for each of 365 days and 24 hours the shared run state
// gets the day's sun, then the hour's sun and weather, and in sunlit hours SUN3 turns these into
// radiation on the six surfaces. The site and surface words are filled once, outside the timed
// loop.
void BM_YearOfSunAndSixSurfaces(benchmark::State& state) {
    LoadsRun run;
    run.site(41.98f, 87.90f, 6, 30.0f);
    run.rs.sim.weath.setR(wth::kCloudAmount, 3.0f);
    auto& aa = run.rs.aa;
    // Roof, four walls and a 45-degree skylight.
    const float tilts[6] = {0.0f, 1.5708f, 1.5708f, 1.5708f, 1.5708f, 0.7854f};
    const float azs[6] = {0.0f, 0.0f, 1.5708f, 3.1416f, 4.7124f, 3.1416f};
    for (int k = 0; k < 6; ++k) {
        // The surface records start at words 1000, 1200 and so on to 2000; the SUN3 loop below
        // must use the same formula to find them.
        const std::int64_t w = 1000 + 200 * k;
        aa.setR(w + extwall::kTilt, tilts[k]);
        aa.setR(w + extwall::kAzimuth, azs[k]);
        aa.setR(w + extwall::kCosTilt, std::cos(tilts[k]));
        aa.setR(w + extwall::kSinTilt, std::sin(tilts[k]));
        aa.setR(w + extwall::kSinAzimuth, std::sin(azs[k]));
        aa.setR(w + extwall::kCosAzimuth, std::cos(azs[k]));
        aa.setR(w + extwall::kGroundReflectance, 0.2f);
        aa.setR(w + extwall::kSkyFormFactor, 1.0f);
        aa.setR(w + extwall::kGroundFormFactor, 1.0f);
    }
    float sink = 0.0f;
    for (auto _ : state) {
        for (int d = 1; d <= 365; ++d) {
            run.day(d);
            for (int h = 1; h <= 24; ++h) {
                run.hour(h);
                storeSolarAltitude(run.rs);
                if (run.rs.lds.sund.i(sund::kSunUp) != 1) continue;
                for (int k = 0; k < 6; ++k) {
                    SUN3(run.rs, 1000 + 200 * k);
                    sink += run.rs.lds.wallv.r(wallv::kDiffuse);
                }
            }
        }
    }
    // Uses the sum, so the optimizer cannot drop the additions as dead code.
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_YearOfSunAndSixSurfaces)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace engine
