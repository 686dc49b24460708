// The hourly sequence of a meters-only plant: ten meters on three levels
// (one utility meter, three sub-meters, six below them), each with a
// scheduled load, over a year of hours (modes 10 and 31 every hour).
#include <benchmark/benchmark.h>

#include "engine/csupport/framework.h"
#include "engine/plant.h"
#include "engine/plt/words.h"
#include "engine/services.h"
#include "plant_bench.h"

using namespace engine;
namespace pw = plantwords;
namespace m = pw::meter;

static void BM_MeterYear(benchmark::State& state) {
    test::PlantBench bench(100000);
    RunState& rs = bench.rs;
    rs.plt.families = PltState::Families{};
    rs.plt.airSide.scheduleIndex = [](RunState&, std::int32_t n) { return n; };
    rs.plt.airSide.scheduleValue = [](RunState& s, std::int32_t) {
        return (s.sim.time.i(time_::kHour) % 24) < 12 ? 1.0f : 0.25f;
    };
    const std::int32_t first = rs.sim.iax.i(iax::kTop) + 1;
    GETAA(rs, 10 * m::kLength);
    rs.plt.ptrplt.setI(pw::ptr::first(13), first);
    rs.plt.ptrplt.setI(pw::ptr::count(13), 10);
    rs.plt.ptrplt.setI(pw::ptr::length(13), m::kLength);
    const int parent[10] = {0, 1, 1, 1, 2, 2, 3, 3, 4, 4};
    for (int i = 0; i < 10; ++i) {
        const std::int32_t p = first + i * m::kLength;
        rs.aa.setI(p + m::kType, 3);
        rs.aa.setI(p + m::kParent, parent[i]);
        rs.aa.setR(p + m::kFactor, 1.0f);
        rs.aa.setR(p + m::kSet1Amount, 1.0f + static_cast<float>(i));
        rs.aa.setI(p + m::kSet1Schedule, 1);
        rs.aa.setI(p + m::kSet1Category, 1 + i % 12);
    }
    bench.setUpMeters();
    for (auto _ : state) {
        for (int h = 0; h < 8760; ++h) {
            rs.sim.time.setI(time_::kHour, 1 + h % 24);
            METERS(rs, 10);
            MECHEQUIP_SIM(rs, 31);
        }
        benchmark::DoNotOptimize(rs.aa.r(first + m::kHourTotal));
    }
}
BENCHMARK(BM_MeterYear)->Unit(benchmark::kMillisecond);
