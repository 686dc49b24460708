// The residential variable-volume system's year: 8,760 hours of RESVVT on a
// five-zone house with replayed zone loads (a daily cycle between heating
// and cooling); one DKTEMP and one SDSF call.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/runstate.h"
#include "engine/sys/components.h"
#include "engine/sys/deck.h"
#include "engine/sys/frame.h"
#include "engine/sys/routines.h"
#include "engine/weather.h"
#include "system_bench_fixture.h"

namespace {

using namespace engine;
using namespace engine::frame;

using namespace sysbench;
// Times the air-side routines on one five-zone system whose loads are replayed instead of
// computed. Each benchmark builds its state once, outside the timed loop, then prepares an hour
// and calls the routine under test. State therefore carries over from hour to hour and from one
// iteration to the next.
constexpr std::int32_t kEntryLen = 700;

void setUp(RunState& rs) {
    auto& aa = rs.aa;
    currentSystem(rs, 27, kEntryLen);
    aa.setI(kSystem + 54, 1);
    // Pairs of system word number and real value; the number is stored as a float and cast back to
    // an index. Integer words such as 54 need setI and stay out of this list.
    const float words[][2] = {{49, 55}, {50, 55}, {44, 105}, {71, 65}, {74, 5000}, {110, 1},    {195, 60000},
                              {200, 45000}, {214, -60000}, {894, 100}, {76, 0.1f}, {100, 1.5f}, {202, 0.1f}, {80, 5000}};
    for (const auto& w : words) aa.setR(kSystem + static_cast<int>(w[0]), w[1]);
    deckConstants(rs);
    for (int k = 0; k < kZoneCount; ++k) {
        deckZone(rs, k, kEntryLen);
        aa.setR(entryAt(k, kEntryLen) + deck::zisw::kFlowRatio, 0.3f);
    }
}

void hour(RunState& rs, int h) {
    deckHour(rs, 110);
    rs.sys.ddsdat.setR(ddsdat::kHotDeckFan, 1.0f);
    rs.sys.ddsdat.setR(ddsdat::kHotFlowRatio, 1.0f);
    dailyCycle(rs, h, kEntryLen);
}

void BM_ResvvtYear(benchmark::State& state) {
    RunState rs(20000);
    setUp(rs);
    for (auto _ : state) {
        for (int h = 0; h < 8760; ++h) {
            hour(rs, h);
            RESVVT(rs);
        }
        benchmark::DoNotOptimize(rs.aa.r(kSystem + 423));
    }
}
BENCHMARK(BM_ResvvtYear)->Unit(benchmark::kMillisecond);

void BM_DktempCall(benchmark::State& state) {
    RunState rs(20000);
    setUp(rs);
    // Code 2 replaces the constant set point of setUp with the warmest-zone search, so the zone
    // balances are timed too.
    rs.aa.setI(kSystem + 54, 2);
    int h = 0;
    for (auto _ : state) {
        // The hour count starts at 1 and keeps growing with the iterations; preparing the hour is
        // part of the measured time.
        hour(rs, ++h);
        DKTEMP(rs);
        benchmark::DoNotOptimize(rs.sys.systd.r(systd::kTSup));
    }
}
BENCHMARK(BM_DktempCall);

void BM_SdsfCall(benchmark::State& state) {
    RunState rs(20000);
    setUp(rs);
    int h = 0;
    for (auto _ : state) {
        hour(rs, ++h);
        // DKTEMP does not run here, so the flows, temperatures and latent load are set by hand
        // after hour(); the 55 F supply stays above the 52 F limit.
        auto& sd = rs.sys.systd;
        sd.setR(systd::kCfms, 3000.0f);
        sd.setR(systd::kCfmReturn, 3000.0f);
        sd.setR(systd::kTRet, 75.0f);
        sd.setR(systd::kTSup, 55.0f);
        sd.setR(systd::kTSLo, 52.0f);
        sd.setR(systd::kQLatSys, 4000.0f);
        SDSF(rs);
        benchmark::DoNotOptimize(sd.r(systd::kQCCoil));
    }
}
BENCHMARK(BM_SdsfCall);

}  // namespace
