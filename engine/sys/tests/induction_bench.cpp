// A year of the powered induction system: 8,760 hours of PIU (deck control,
// the five box zones, SDSF) on five zones with parallel and series boxes and
// replayed zone loads (a daily cycle between heating and cooling); one
// TDVPIU call.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/runstate.h"
#include "engine/sys/components.h"
#include "engine/sys/deck.h"
#include "engine/sys/frame.h"
#include "engine/sys/induction.h"
#include "engine/sys/routines.h"
#include "engine/weather.h"
#include "system_bench_fixture.h"

namespace {

using namespace engine;
using namespace engine::frame;

using namespace sysbench;
// The spacing of the zone entries in words. The same value has to go to currentSystem, deckZone,
// entryAt and dailyCycle, or they would address different entries.
constexpr std::int32_t kEntryLen = 700;

void setUp(RunState& rs) {
    auto& aa = rs.aa;
    currentSystem(rs, 23, kEntryLen);
    aa.setI(kSystem + 54, 1);
    // Pairs of system word and value, all stored as reals. Integer words such as 54 and the reheat
    // source are set separately with setI.
    const float words[][2] = {{49, 55},     {50, 55},     {44, 105},   {71, 65},    {74, 5000},   {110, 1},
                              {195, 60000}, {200, 45000}, {214, -60000}, {894, 100}, {76, 0.1f},  {100, 1.5f},
                              {202, 0.1f},  {80, 5000},   {895, 1.0f}, {778, 5000}, {897, 55}};
    for (const auto& w : words) aa.setR(kSystem + static_cast<int>(w[0]), w[1]);
    aa.setI(kSystem + induc::sysw::kReheatSource, 1);
    deckConstants(rs);
    for (int k = 0; k < kZoneCount; ++k) {
        deckZone(rs, k, kEntryLen);
        const std::int32_t z = zoneAt(k), e = entryAt(k, kEntryLen);
        aa.setR(e + deck::zisw::kFlowRatio, 0.3f);
        // Zones 0, 2 and 4 get parallel boxes (4) with a fan flow of 400, zones 1 and 3 series
        // boxes (3) with 1,200.
        aa.setI(z + induc::zonew::kBoxKind, k % 2 == 0 ? 4 : 3);
        aa.setR(z + induc::zonew::kBoxReheat, 20.0f);
        aa.setR(z + induc::zonew::kBoxFanPower, 0.0004f);
        aa.setR(z + induc::zonew::kBoxFanRise, 1.0f);
        aa.setR(e + induc::zisw::kHeatCap, -30000.0f);
        aa.setR(e + induc::zisw::kBoxFlow, k % 2 == 0 ? 400.0f : 1200.0f);
        // The value -100 stands for the return plenum instead of a zone entry.
        aa.setI(e + induc::zisw::kInducedZone, -100);
    }
}

void hour(RunState& rs, int h) {
    deckHour(rs, 110);
    dailyCycle(rs, h, kEntryLen);
}

void BM_PiuYear(benchmark::State& state) {
    RunState rs(20000);
    // Set up once, so the zone state carries on from one simulated year to the next. The timed
    // loop includes hour() as well as PIU.
    setUp(rs);
    for (auto _ : state) {
        for (int h = 0; h < 8760; ++h) {
            hour(rs, h);
            PIU(rs);
        }
        benchmark::DoNotOptimize(rs.aa.r(kSystem + 423));
    }
}
BENCHMARK(BM_PiuYear)->Unit(benchmark::kMillisecond);

void BM_TdvpiuCall(benchmark::State& state) {
    RunState rs(20000);
    setUp(rs);
    hour(rs, 14);
    auto& ps = rs.sys.ptrsys;
    // TDVPIU runs alone here, so the current zone and its limits are filled in by hand.
    ps.setI(ptrsys::kCurrentZoneInSystem, entryAt(0, kEntryLen));
    ps.setI(ptrsys::kCurrentZone, zoneAt(0));
    auto& zd = rs.sys.zoned;
    zd.setR(zoned::kTHSet, 70.0f);
    zd.setR(zoned::kTCSet, 76.0f);
    zd.setR(zoned::kTRHalf, 1.0f);
    zd.setR(zoned::kG0, 1000.0f);
    zd.setR(zoned::kERMinC, 2000.0f);
    zd.setR(zoned::kERMinH, 2000.0f);
    auto& pd = rs.sys.piudat;
    pd.setR(induc::piudat::kERPOff, 2000.0f);
    pd.setR(induc::piudat::kERPOn, 3000.0f);
    pd.setR(induc::piudat::kTSwitch, 75.5f);
    pd.setR(induc::piudat::kAZone, 80000.0f);
    rs.aa.setR(entryAt(0, kEntryLen) + zisw::kQCAvl, 30000.0f);
    for (auto _ : state) {
        // Restores the starting temperature and the cooling side before each call, since TDVPIU
        // stores a new side in the entry. Without this, later iterations could time a different
        // case.
        rs.aa.setR(entryAt(0, kEntryLen) + zisw::kT, 76.0f);
        rs.aa.setR(entryAt(0, kEntryLen) + induc::zisw::kHeatSide, 0.0f);
        TDVPIU(rs);
        benchmark::DoNotOptimize(zd.r(zoned::kERZ));
    }
}
BENCHMARK(BM_TdvpiuCall);

}  // namespace
