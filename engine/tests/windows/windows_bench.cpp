// The glazing-layer balance of a double glazing, once per window and hour.
#include <benchmark/benchmark.h>

#include "engine/lds/glazing.h"

namespace {

// Linear film coefficient: at the wind speed of 5.5 used below it gives 26.
double film(void*, double wind, bool, double, double, double) { return 4.0 + 4.0 * wind; }

void BM_ThermDouble(benchmark::State& state) {
    using namespace engine::glazing;
    engine::RunState rs(1000);
    Glazing g;
    g.layers = 2;
    g.outdoorK = 255.15;
    g.windMs = 5.5;
    g.exteriorFilm = film;
    for (int i = 0; i < 2; ++i) {
        g.conductance[i] = 1.0 / 0.006;
        g.outsideEmissivity[i] = g.insideEmissivity[i] = 0.84;
    }
    g.gapWidth[0] = 0.0127;
    g.gas[0] = GapGas{{0.0241, 7.6e-5}, {1.72e-5, 4.9e-8}, {1.292, -0.0044}, {0.711, -8e-5}};
    ThermResult r;
    double t = 250.0;
    // The outdoor temperature changes on each pass, so the solver does not get the same problem
    // twice in a row. It climbs by 0.37 from 250 to 310.31 and starts again, a cycle of 164
    // values.
    for (auto _ : state) {
        g.outdoorK = t;
        t = t < 310.0 ? t + 0.37 : 250.0;
        benchmark::DoNotOptimize(THERM(rs, g, r));
        benchmark::DoNotOptimize(r.Rt[0]);
    }
}
BENCHMARK(BM_ThermDouble);

}  // namespace
