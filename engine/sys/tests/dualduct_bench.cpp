// The dual-duct system's year: 8,760 hours of DOUBLE (type DDS, a separate
// hot-deck fan) on five zones with replayed zone loads (a daily cycle
// between heating and cooling); one DDSF call.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/runstate.h"
#include "engine/sys/deck.h"
#include "engine/sys/dualduct.h"
#include "engine/sys/frame.h"
#include "engine/weather.h"
#include "system_bench_fixture.h"

namespace {

using namespace engine;
using namespace engine::frame;

using namespace sysbench;
constexpr std::int32_t kEntryLen = 700;

void setUp(RunState& rs) {
    auto& aa = rs.aa;
    currentSystem(rs, 4, kEntryLen);
    aa.setI(kSystem + 54, 1);
    aa.setI(kSystem + 48, 2);
    aa.setI(kSystem + dual::sysw::kDecks, 2);
    const float words[][2] = {{49, 55},    {50, 56},   {44, 105},  {71, 65},   {72, 80},    {74, 5000},
                              {92, 5000},  {110, 1},   {139, 1},   {195, 90000}, {200, 70000}, {214, -90000},
                              {894, 100},  {76, 0.15f}, {100, 1.5f}, {202, 0.1f}, {80, 5000}, {55, 60}};
    for (const auto& w : words) aa.setR(kSystem + static_cast<int>(w[0]), w[1]);
    deckConstants(rs);
    for (int k = 0; k < kZoneCount; ++k) {
        deckZone(rs, k, kEntryLen);
        const std::int32_t z = zoneAt(k), e = entryAt(k, kEntryLen);
        aa.setR(z + deck::zonew::kExhaust, 50.0f);
        aa.setR(e + zisw::kHeatFlow, 1000.0f);
        aa.setR(e + dual::zisw::kHotFraction, 0.2f);
        aa.setR(e + dual::zisw::kColdFraction, 0.2f);
        aa.setR(e + dual::zisw::kLeastRatio, 0.4f);
        aa.setR(e + dual::zisw::kLeastFraction, 1000.0f);
    }
}

void hour(RunState& rs, int h) {
    rs.sys.ddsdat.clear();
    deckHour(rs, 120);
    rs.sys.ddsdat.setR(ddsdat::kHotDeckFan, 1.0f);
    rs.sys.ddsdat.setR(ddsdat::kHotFlowRatio, 1.0f);
    dailyCycle(rs, h, kEntryLen);
}

void BM_DdsYear(benchmark::State& state) {
    RunState rs(20000);
    setUp(rs);
    for (auto _ : state) {
        for (int h = 0; h < 8760; ++h) {
            hour(rs, h);
            DOUBLE(rs);
        }
        benchmark::DoNotOptimize(rs.aa.r(kSystem + 423));
    }
}
BENCHMARK(BM_DdsYear)->Unit(benchmark::kMillisecond);

void BM_DdsfCall(benchmark::State& state) {
    RunState rs(20000);
    setUp(rs);
    int h = 0;
    for (auto _ : state) {
        hour(rs, ++h);
        auto& sd = rs.sys.systd;
        sd.setR(systd::kCfmHot, 2000.0f);
        sd.setR(systd::kCfmCold, 3000.0f);
        sd.setR(systd::kCfms, 5000.0f);
        sd.setR(systd::kCfmReturn, 5000.0f);
        sd.setR(systd::kTRet, 75.0f);
        sd.setR(systd::kTSup, 55.0f);
        sd.setR(systd::kTHeat, 95.0f);
        sd.setR(systd::kTSLo, 52.0f);
        sd.setR(systd::kQLatSys, 4000.0f);
        DDSF(rs);
        benchmark::DoNotOptimize(sd.r(systd::kQCCoil));
    }
}
BENCHMARK(BM_DdsfCall);

}  // namespace
