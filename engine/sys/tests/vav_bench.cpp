// A year of a five-zone VAVS: 8,760 hours of VARVOL with the warmest-zone
// reset, replayed zone loads (a daily cycle with an outdoor swing), no
// reports. The counter reports the humidity solvers' zone balances per hour.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/runstate.h"
#include "engine/sys/components.h"
#include "engine/sys/frame.h"
#include "engine/sys/varvol.h"
#include "engine/weather.h"
#include "system_bench_fixture.h"

namespace {

using namespace engine;
using namespace engine::frame;

using namespace sysbench;
// The same length goes to currentSystem, conditionedZone and entryAt, and must stay above the
// highest entry word used, 342 in this file.
constexpr std::int32_t kEntryLen = 600;

// Writes the inputs that hold all year. Call it once, before the first hour(), which rewrites only
// the hourly ones.
void setUp(RunState& rs) {
    auto& aa = rs.aa;
    currentSystem(rs, 13, kEntryLen);
    aa.setI(kSystem + 9, kZoneCount);
    aa.setI(kSystem + 15, kEntries);
    aa.setR(kSystem + 49, 52.0f);
    aa.setR(kSystem + 43, 110.0f);
    aa.setR(kSystem + 50, 55.0f);
    aa.setR(kSystem + 44, 100.0f);
    // Code 2 picks the supply temperature from the warmest zone, between the limits in words 49
    // and 43; word 48 = 1 keeps heating at its constant set point.
    aa.setI(kSystem + 54, 2);
    aa.setI(kSystem + 48, 1);
    aa.setI(kSystem + 21, -1);
    aa.setI(kSystem + 22, -1);
    // Design flow of the whole system, 5 zones x 1,000; it has to follow kZoneCount and the zone
    // flows below.
    aa.setR(kSystem + 74, 5000.0f);
    aa.setR(kSystem + 80, 5000.0f);
    aa.setR(kSystem + 110, 1.1f);
    aa.setR(kSystem + 76, 0.2f);
    aa.setR(kSystem + 69, 1.0f);
    aa.setR(kSystem + 145, 40.0f);
    aa.setR(kSystem + 195, 200000.0f);
    aa.setR(kSystem + 200, 150000.0f);
    // Heating amounts are negative throughout, so this capacity is too.
    aa.setR(kSystem + 214, -200000.0f);
    aa.setR(kSystem + 202, 0.1f);
    aa.setR(kSystem + sysw::kZoneHumidity, 0.009f);
    aa.setR(kSystem + 964, 0.008f);
    // These constants share one mass factor: 0.24 x 4.5 = 1.08 and 1,060 x 4.5 = 4,770. Change
    // them together.
    rs.sys.miscd.setR(kCons1, 1.08f);
    rs.sys.miscd.setR(vav::kCons2, 4770.0f);
    rs.sys.miscd.setR(vav::kCons4, 4.5f);
    rs.sys.miscd.setR(miscd::kBtuToKw, 1.0f / 3412.97f);
    rs.sim.weath.setR(wth::kPressure, 29.92f);
    for (int k = 0; k < kZoneCount; ++k) {
        conditionedZone(rs, k, kEntryLen, 1.0f, 1000.0f);
        const std::int32_t z = zoneAt(k), e = entryAt(k, kEntryLen);
        aa.setR(z + zonew::kVolume, 9000.0f);
        aa.setR(z + zonew::kLatent, 1500.0f);
        aa.setI(z + zonew::kCoolSetSchedule, 1);
        aa.setI(z + zonew::kHeatSetSchedule, 1);
        aa.setR(e + zisw::kCfmZ, 1000.0f);
        aa.setR(e + zisw::kMinFlowRatio, 0.3f);
        aa.setR(e + zisw::kHeatFlow, 1000.0f);
        aa.setR(e + zisw::kHeatMinFlow, 0.3f);
        aa.setR(e + 12, -30000.0f);
        aa.setR(e + 341, 0.009f);
    }
}

void hour(RunState& rs, int h) {
    auto& sd = rs.sys.systd;
    sd.clear();
    rs.sys.shp.clear();
    systemOn(rs);
    // Set after the clears, which would wipe them. The hot flow ratio lies in a block not cleared
    // here, and a fan limit in one hour could otherwise carry into the next.
    sd.setR(systd::kFlowRatio, 1.0f);
    rs.sys.ddsdat.setR(ddsdat::kHotFlowRatio, 1.0f);
    rs.sys.shp.setR(shpw::kFanFr, 1.0f);
    rs.sys.shp.setR(shpw::kFanFr2, 1.0f);
    rs.sys.shp.setR(vav::shpw::kVvtFr, 1.0f);
    rs.sys.dsystd.setR(vav::kDsysTEcon, 199.0f);
    // 0.2618 is 2 pi / 24 and 7.17e-4 about 2 pi / 8,760, so the season is coldest at h = 0 and
    // warmest near h = 4,380.
    const float day = static_cast<float>(h % 24) * 0.2618f, season = static_cast<float>(h) * 7.17e-4f;
    rs.sim.weath.setR(wth::kDryBulb, 50.0f - 25.0f * std::cos(season) + 10.0f * std::sin(day));
    rs.sim.weath.setR(wth::kHumidity, 0.008f - 0.004f * std::cos(season));
    rs.aa.setR(kSystem + 776, 5.0f);
    // At h = 0 this gives -4,000; with 1,500 more per zone, zone 0 heats while zone 4 gets +2,000.
    const float load = 6000.0f * std::sin(day) - 8000.0f * std::cos(season) + 4000.0f;
    for (int k = 0; k < kZoneCount; ++k) {
        replayLoad(rs, k, kEntryLen, load + 1500.0f * static_cast<float>(k));
        const std::int32_t e = entryAt(k, kEntryLen);
        // Last hour's resulting humidity becomes this hour's start; 0.009 serves until a balance
        // has left a positive value.
        rs.aa.setR(e + 341, rs.aa.r(e + 342) > 0.0f ? rs.aa.r(e + 342) : 0.009f);
    }
}

// State is built outside the timed loop and kept between iterations, so a later year starts from
// the end of the one before.
void BM_VavsYear(benchmark::State& state) {
    RunState rs(20000);
    setUp(rs);
    std::int64_t hours = 0;
    const std::int64_t passes0 = rs.sys.varvol.humidityPasses;
    for (auto _ : state) {
        for (int h = 0; h < 8760; ++h) {
            hour(rs, h);
            VARVOL(rs);
        }
        hours += 8760;
        benchmark::DoNotOptimize(rs.aa.r(kSystem + 978));
    }
    state.counters["humidity_balances_per_hour"] =
        static_cast<double>(rs.sys.varvol.humidityPasses - passes0) / static_cast<double>(hours);
}
BENCHMARK(BM_VavsYear)->Unit(benchmark::kMillisecond);

}  // namespace
