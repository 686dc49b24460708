// The summation system's year: 8,760 hours of SUMSYS on five zones with
// replayed zone loads (a daily cycle), no reports; and one TEMDEV call.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/runstate.h"
#include "engine/sys/frame.h"
#include "engine/sys/routines.h"
#include "system_bench_fixture.h"

namespace {

using namespace engine;
using namespace engine::frame;

using namespace sysbench;
constexpr std::int32_t kEntryLen = 600;

// Called once before each timed loop, so nothing written here is restored between iterations.
void setUp(RunState& rs) {
    auto& aa = rs.aa;
    currentSystem(rs, 1, kEntryLen);
    aa.setI(kSystem + 21, 1);
    rs.sys.miscd.setR(kCons1, 1.08f);
    rs.sys.miscd.setR(miscd::kBtuToKw, 1.0f / 3412.97f);
    for (int k = 0; k < kZoneCount; ++k) {
        conditionedZone(rs, k, kEntryLen, 1.0f + static_cast<float>(k % 2), 1000.0f);
        const std::int32_t e = entryAt(k, kEntryLen);
        // Heating capacities are negative and cooling ones positive.
        aa.setR(e + zisw::kHeatCapacity, -30000.0f);
        aa.setR(e + zisw::kCoolCapacity, 30000.0f);
    }
}

void hour(RunState& rs, int h) {
    auto& sd = rs.sys.systd;
    sd.clear();
    systemOn(rs);
    // 0.2618 is about 2 pi / 24, a daily sine; the 7-hour sawtooth makes the pattern repeat only
    // every 168 hours. Hour 6 gives 8000 + 6000 = 14000, hour 18 gives -8000 + 4000 = -4000.
    const float load = 8000.0f * std::sin(static_cast<float>(h % 24) * 0.2618f) + 1000.0f * static_cast<float>(h % 7);
    for (int k = 0; k < kZoneCount; ++k) {
        replayLoad(rs, k, kEntryLen, load + 500.0f * static_cast<float>(k));
    }
}

// One iteration is a whole year, and the next starts from the state the last one left.
void BM_SumsysYear(benchmark::State& state) {
    RunState rs(20000);
    setUp(rs);
    for (auto _ : state) {
        for (int h = 0; h < 8760; ++h) {
            hour(rs, h);
            SUMSYS(rs);
        }
        benchmark::DoNotOptimize(rs.aa.r(kSystem + 423));
    }
}
BENCHMARK(BM_SumsysYear)->Unit(benchmark::kMillisecond);

void BM_TemdevCall(benchmark::State& state) {
    RunState rs(20000);
    setUp(rs);
    // SUMSYS does not run here, so the first zone is made current by hand.
    rs.sys.ptrsys.setI(ptrsys::kCurrentZoneInSystem, kEntries);
    rs.sys.ptrsys.setI(ptrsys::kCurrentZone, kZones);
    rs.sys.ptrsys.setI(ptrsys::kZoneNumber, 1);
    int h = 0;
    for (auto _ : state) {
        // Replaying the loads of all zones is timed along with TEMDEV.
        hour(rs, ++h);
        TEMDEV(rs, 0);
        benchmark::DoNotOptimize(rs.aa.r(kEntries + 1));
    }
}
BENCHMARK(BM_TemdevCall);

}  // namespace
