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

namespace {

using namespace engine;
using namespace engine::frame;

constexpr std::int32_t kSystem = 100, kZones = 2000, kZoneLen = 400, kEntries = 5000, kEntryLen = 600;
constexpr int kZoneCount = 5;

void setUp(RunState& rs) {
    auto& aa = rs.aa;
    auto& ps = rs.sys.ptrsys;
    ps.setI(ptrsys::kCurrentSystem, kSystem);
    ps.setI(ptrsys::kSystemType, 13);
    ps.setI(ptrsys::kSystemZones, kZoneCount);
    ps.setI(ptrsys::kFirstZoneInSystem, kEntries);
    ps.setI(ptrsys::kZoneInSystemLength, kEntryLen);
    aa.setI(kSystem + 20, 13);
    aa.setI(kSystem + 9, kZoneCount);
    aa.setI(kSystem + 15, kEntries);
    aa.setI(kSystem + sysw::kZoneTemperatureSwitch, 1);
    aa.setR(kSystem + 49, 52.0f);
    aa.setR(kSystem + 43, 110.0f);
    aa.setR(kSystem + 50, 55.0f);
    aa.setR(kSystem + 44, 100.0f);
    aa.setI(kSystem + 54, 2);
    aa.setI(kSystem + 48, 1);
    aa.setI(kSystem + 21, -1);
    aa.setI(kSystem + 22, -1);
    aa.setR(kSystem + 74, 5000.0f);
    aa.setR(kSystem + 80, 5000.0f);
    aa.setR(kSystem + 110, 1.1f);
    aa.setR(kSystem + 76, 0.2f);
    aa.setR(kSystem + 69, 1.0f);
    aa.setR(kSystem + 145, 40.0f);
    aa.setR(kSystem + 195, 200000.0f);
    aa.setR(kSystem + 200, 150000.0f);
    aa.setR(kSystem + 214, -200000.0f);
    aa.setR(kSystem + 202, 0.1f);
    aa.setR(kSystem + sysw::kZoneHumidity, 0.009f);
    aa.setR(kSystem + 964, 0.008f);
    rs.sys.miscd.setR(kCons1, 1.08f);
    rs.sys.miscd.setR(vav::kCons2, 4770.0f);
    rs.sys.miscd.setR(vav::kCons4, 4.5f);
    rs.sys.miscd.setR(miscd::kBtuToKw, 1.0f / 3412.97f);
    rs.sim.weath.setR(wth::kPressure, 29.92f);
    for (int k = 0; k < kZoneCount; ++k) {
        const std::int32_t z = kZones + k * kZoneLen, e = kEntries + k * kEntryLen;
        aa.setI(e, z);
        aa.setI(z + zonew::kType, 1);
        aa.setR(z + zonew::kMultiplier, 1.0f);
        aa.setR(z + zonew::kFloorArea, 1000.0f);
        aa.setR(z + zonew::kVolume, 9000.0f);
        aa.setR(z + zonew::kLatent, 1500.0f);
        aa.setR(z + 173, 1.5f);
        aa.setR(z + 174, -1.2f);
        aa.setR(z + 175, 0.1f);
        aa.setR(z + zonew::kP1, -0.8f);
        aa.setR(z + zonew::kP2, 0.05f);
        aa.setR(z + zonew::kRefT, 72.0f);
        aa.setR(z + zonew::kHalfRange, 1.0f);
        aa.setI(z + zonew::kCoolSetSchedule, 1);
        aa.setI(z + zonew::kHeatSetSchedule, 1);
        for (int w = 1; w <= 3; ++w) aa.setR(e + w, 72.0f);
        aa.setR(e + zisw::kHeatSet, 68.0f);
        aa.setR(e + zisw::kCoolSet, 76.0f);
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
    sd.setR(systd::kFanOn, 1.0f);
    sd.setR(systd::kHeatOn, 1.0f);
    sd.setR(systd::kCoolOn, 1.0f);
    sd.setR(systd::kFlowRatio, 1.0f);
    rs.sys.ddsdat.setR(ddsdat::kHotFlowRatio, 1.0f);
    rs.sys.shp.setR(shpw::kFanFr, 1.0f);
    rs.sys.shp.setR(shpw::kFanFr2, 1.0f);
    rs.sys.shp.setR(vav::shpw::kVvtFr, 1.0f);
    rs.sys.dsystd.setR(vav::kDsysTEcon, 199.0f);
    const float day = static_cast<float>(h % 24) * 0.2618f, season = static_cast<float>(h) * 7.17e-4f;
    rs.sim.weath.setR(wth::kDryBulb, 50.0f - 25.0f * std::cos(season) + 10.0f * std::sin(day));
    rs.sim.weath.setR(wth::kHumidity, 0.008f - 0.004f * std::cos(season));
    rs.aa.setR(kSystem + 776, 5.0f);
    const float load = 6000.0f * std::sin(day) - 8000.0f * std::cos(season) + 4000.0f;
    for (int k = 0; k < kZoneCount; ++k) {
        const std::int32_t e = kEntries + k * kEntryLen;
        rs.aa.setR(e + 299, rs.aa.r(e + 298));
        rs.aa.setR(e + 298, rs.aa.r(e + 297));
        rs.aa.setR(e + 297, load + 1500.0f * static_cast<float>(k));
        rs.aa.setR(e + 341, rs.aa.r(e + 342) > 0.0f ? rs.aa.r(e + 342) : 0.009f);
    }
}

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
