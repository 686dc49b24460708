// The summation system's year: 8,760 hours of SUMSYS on five zones with
// replayed zone loads (a daily cycle), no reports; and one TEMDEV call.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/runstate.h"
#include "engine/sys/frame.h"
#include "engine/sys/routines.h"

namespace {

using namespace engine;
using namespace engine::frame;

constexpr std::int32_t kSystem = 100, kZones = 2000, kZoneLen = 400, kEntries = 5000, kEntryLen = 600;
constexpr int kZoneCount = 5;

void setUp(RunState& rs) {
    auto& aa = rs.aa;
    auto& ps = rs.sys.ptrsys;
    ps.setI(ptrsys::kCurrentSystem, kSystem);
    ps.setI(ptrsys::kSystemType, 1);
    ps.setI(ptrsys::kSystemZones, kZoneCount);
    ps.setI(ptrsys::kFirstZoneInSystem, kEntries);
    ps.setI(ptrsys::kZoneInSystemLength, kEntryLen);
    aa.setI(kSystem + 20, 1);
    aa.setI(kSystem + 21, 1);
    aa.setI(kSystem + sysw::kZoneTemperatureSwitch, 1);
    rs.sys.miscd.setR(kCons1, 1.08f);
    rs.sys.miscd.setR(miscd::kBtuToKw, 1.0f / 3412.97f);
    for (int k = 0; k < kZoneCount; ++k) {
        const std::int32_t z = kZones + k * kZoneLen, e = kEntries + k * kEntryLen;
        aa.setI(e, z);
        aa.setI(z + zonew::kType, 1);
        aa.setR(z + zonew::kMultiplier, 1.0f + static_cast<float>(k % 2));
        aa.setR(z + zonew::kFloorArea, 1000.0f);
        aa.setR(z + 173, 1.5f);
        aa.setR(z + 174, -1.2f);
        aa.setR(z + 175, 0.1f);
        aa.setR(z + zonew::kP1, -0.8f);
        aa.setR(z + zonew::kP2, 0.05f);
        aa.setR(z + zonew::kRefT, 72.0f);
        aa.setR(z + zonew::kHalfRange, 1.0f);
        for (int w = 1; w <= 3; ++w) aa.setR(e + w, 72.0f);
        aa.setR(e + zisw::kHeatSet, 68.0f);
        aa.setR(e + zisw::kCoolSet, 76.0f);
        aa.setR(e + zisw::kHeatCapacity, -30000.0f);
        aa.setR(e + zisw::kCoolCapacity, 30000.0f);
    }
}

void hour(RunState& rs, int h) {
    auto& sd = rs.sys.systd;
    sd.clear();
    sd.setR(systd::kFanOn, 1.0f);
    sd.setR(systd::kHeatOn, 1.0f);
    sd.setR(systd::kCoolOn, 1.0f);
    const float load = 8000.0f * std::sin(static_cast<float>(h % 24) * 0.2618f) + 1000.0f * static_cast<float>(h % 7);
    for (int k = 0; k < kZoneCount; ++k) {
        const std::int32_t e = kEntries + k * kEntryLen;
        rs.aa.setR(e + 299, rs.aa.r(e + 298));
        rs.aa.setR(e + 298, rs.aa.r(e + 297));
        rs.aa.setR(e + 297, load + 500.0f * static_cast<float>(k));
    }
}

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
    rs.sys.ptrsys.setI(ptrsys::kCurrentZoneInSystem, kEntries);
    rs.sys.ptrsys.setI(ptrsys::kCurrentZone, kZones);
    rs.sys.ptrsys.setI(ptrsys::kZoneNumber, 1);
    int h = 0;
    for (auto _ : state) {
        hour(rs, ++h);
        TEMDEV(rs, 0);
        benchmark::DoNotOptimize(rs.aa.r(kEntries + 1));
    }
}
BENCHMARK(BM_TemdevCall);

}  // namespace
