// The packaged desiccant system's year: 8,760 hours of DESICC on a five-zone
// building with replayed zone loads (a daily cycle between heating and
// cooling, outdoor air from cool and dry to warm and humid), so that every
// stage of the unit runs; and the same year of HVUNIT on the five zones.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/psychro.h"
#include "engine/runstate.h"
#include "engine/sys/components.h"
#include "engine/sys/deck.h"
#include "engine/sys/desiccant_unit.h"
#include "engine/sys/frame.h"
#include "engine/sys/routines.h"
#include "engine/weather.h"
#include "system_bench_fixture.h"

namespace {

using namespace engine;
using namespace engine::frame;
using namespace sysbench;
namespace U = engine::desiccant_unit;

// Zone entries lie kEntryLen words apart. The six curves take 100 words each from 12000 on, ending
// below 12600 and so inside the 20000 words that year() allocates.
constexpr std::int32_t kEntryLen = 700, kCurves = 12000;

// A constant curve (c1) at work-array index j.
void constantCurve(RunState& rs, std::int32_t j, float c1) {
    auto& aa = rs.aa;
    aa.setTxt(j, 8, "CONSTANT");
    aa.setI(j + 47, 1);
    // Limits this wide keep the curve from clipping its inputs or its result.
    for (int w : {13, 16, 20}) aa.setR(j + w, -1.0e10f);
    for (int w : {14, 17, 21}) aa.setR(j + w, 1.0e10f);
    aa.setR(j + 27, c1);
}

// Lays out everything that stays fixed over the year; year() calls it once, before the timed loop.
void setUp(RunState& rs, int type) {
    auto& aa = rs.aa;
    currentSystem(rs, type, kEntryLen);
    aa.setTxt(kSystem, 8, "BENCH");
    aa.setI(kSystem + 54, 1);
    // Pairs of system word and real value. Integer words, such as 54 above, cannot go in this
    // table because setR would store them as floats.
    const float words[][2] = {{49, 55}, {50, 58}, {44, 95},  {71, 65},   {74, 5000}, {110, 1},   {214, -80000},
                              {894, 100}, {76, 0.2f}, {100, 1.0f}, {145, 40}, {267, 0.8f}, {55, 60}, {43, 120},
                              {56, 20}};
    for (const auto& w : words) aa.setR(kSystem + static_cast<int>(w[0]), w[1]);
    const float wheel[6] = {70.0f, 72.0f, std::log(40.0f), std::log(30.0f), 30.0f, 20.0f};
    for (int k = 0; k < 6; ++k) {
        constantCurve(rs, kCurves + 100 * k, wheel[k]);
        aa.setI(kSystem + U::sysw::kWheelCurves + k, kCurves + 100 * k);
    }
    deckConstants(rs);
    rs.sim.weath.setR(wth::kDensity, 0.075f);
    for (int k = 0; k < kZoneCount; ++k) {
        deckZone(rs, k, kEntryLen);
        const std::int32_t z = zoneAt(k), e = entryAt(k, kEntryLen);
        aa.setR(e + deck::zisw::kFlowRatio, 0.5f);
        aa.setR(e + deck::zisw::kHeatFlow, 500.0f);
        aa.setR(e + U::zis::kReheatCapacity, -20000.0f);
        aa.setR(z + 276, 100.0f);
    }
}

// Sets one hour's inputs. The clears come first so that they cannot wipe what the later calls
// write; systd words above 110 are left to carry over.
void hour(RunState& rs, int h) {
    auto& sd = rs.sys.systd;
    sd.clear(1, 110);
    rs.sys.dsystd.clear();
    systemOn(rs);
    fullFlow(rs);
    rs.sys.ddsdat.setR(ddsdat::kHotDeckFan, 1.0f);
    // The factors are about 2 pi / 365 and 2 pi / 24. Integer division keeps the day fixed through
    // its 24 hours: h = 30 is day 1, hour 6, where sin(hr) is about 1.
    const float day = static_cast<float>(h / 24) * 0.0172f, hr = static_cast<float>(h % 24) * 0.2618f;
    // Ranges from about 25 F on a winter night to 95 F on a summer day, while the humidity ratio
    // below moves between 0.002 and 0.010.
    const float tdb = 60.0f - 25.0f * std::cos(day) + 10.0f * std::sin(hr);
    const float wo = 0.006f - 0.004f * std::cos(day);
    outdoorAir(rs, tdb, wo);
    rs.sim.weath.setR(wth::kWetBulb, WBFS(tdb, wo, 29.92f));
    // The load argument swings between about -11000 and 19000, so its sign changes over the year.
    replayLoads(rs, kEntryLen, 4000.0f + 9000.0f * std::sin(hr) - 6000.0f * std::cos(day));
}

void year(benchmark::State& state, int type, void (*routine)(RunState&)) {
    // The state is built once per benchmark, so each further iteration starts from where the
    // previous year ended.
    RunState rs(20000);
    setUp(rs, type);
    for (auto _ : state) {
        for (int h = 0; h < 8760; ++h) {
            hour(rs, h);
            routine(rs);
        }
        // Reading a result word into the sink keeps the compiler from dropping the year's work.
        benchmark::DoNotOptimize(rs.aa.r(kSystem + 423));
    }
}

void BM_DesiccYear(benchmark::State& state) { year(state, 25, &DESICC); }
BENCHMARK(BM_DesiccYear)->Unit(benchmark::kMillisecond);

// The type code has to match the routine, since the call does not go through the type table. Setup
// and hourly inputs are the same as for DESICC, which makes the two times comparable.
void BM_HvunitYear(benchmark::State& state) { year(state, 16, &HVUNIT); }
BENCHMARK(BM_HvunitYear)->Unit(benchmark::kMillisecond);

}  // namespace
