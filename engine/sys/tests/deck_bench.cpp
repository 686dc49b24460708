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

namespace {

using namespace engine;
using namespace engine::frame;

constexpr std::int32_t kSystem = 100, kZones = 2000, kZoneLen = 400, kEntries = 5000, kEntryLen = 700;
constexpr int kZoneCount = 5;

void setUp(RunState& rs) {
    auto& aa = rs.aa;
    auto& ps = rs.sys.ptrsys;
    ps.setI(ptrsys::kCurrentSystem, kSystem);
    ps.setI(ptrsys::kSystemType, 27);
    ps.setI(ptrsys::kSystemZones, kZoneCount);
    ps.setI(ptrsys::kFirstZoneInSystem, kEntries);
    ps.setI(ptrsys::kZoneInSystemLength, kEntryLen);
    aa.setI(kSystem + 20, 27);
    aa.setI(kSystem + sysw::kZoneTemperatureSwitch, 1);
    aa.setI(kSystem + 54, 1);
    const float words[][2] = {{49, 55}, {50, 55}, {44, 105}, {71, 65}, {74, 5000}, {110, 1},    {195, 60000},
                              {200, 45000}, {214, -60000}, {894, 100}, {76, 0.1f}, {100, 1.5f}, {202, 0.1f}, {80, 5000}};
    for (const auto& w : words) aa.setR(kSystem + static_cast<int>(w[0]), w[1]);
    rs.sys.miscd.setR(kCons1, 1.08f);
    rs.sys.miscd.setR(deck::miscw::kCons2, 4774.5f);
    rs.sys.miscd.setR(deck::miscw::kCons3, 1.0f);
    rs.sys.miscd.setR(deck::miscw::kMassFactor, 4.5f);
    rs.sys.miscd.setR(miscd::kBtuToKw, 1.0f / 3412.97f);
    rs.sys.miscd.setR(miscd::kKwToBtu, 3412.97f);
    rs.sim.weath.setR(wth::kPressure, 29.92f);
    for (int k = 0; k < kZoneCount; ++k) {
        const std::int32_t z = kZones + k * kZoneLen, e = kEntries + k * kEntryLen;
        aa.setI(e, z);
        aa.setI(z + zonew::kType, 1);
        aa.setR(z + zonew::kMultiplier, 1.0f);
        aa.setR(z + zonew::kFloorArea, 1000.0f);
        aa.setR(z + 173, 1.5f);
        aa.setR(z + 174, -1.2f);
        aa.setR(z + 175, 0.1f);
        aa.setR(z + zonew::kP1, -0.8f);
        aa.setR(z + zonew::kP2, 0.05f);
        aa.setR(z + zonew::kRefT, 72.0f);
        aa.setR(z + zonew::kHalfRange, 1.0f);
        aa.setR(z + zonew::kLatent, 800.0f);
        for (int w = 1; w <= 3; ++w) aa.setR(e + w, 72.0f);
        aa.setR(e + zisw::kHeatSet, 68.0f);
        aa.setR(e + zisw::kCoolSet, 76.0f);
        aa.setR(e + deck::zisw::kCfmZ, 1000.0f);
        aa.setR(e + deck::zisw::kFlowRatio, 0.3f);
    }
}

void hour(RunState& rs, int h) {
    auto& sd = rs.sys.systd;
    sd.clear(1, 110);
    rs.sys.shp.clear(1, 60);
    rs.sys.dsystd.clear();
    sd.setR(systd::kFanOn, 1.0f);
    sd.setR(systd::kHeatOn, 1.0f);
    sd.setR(systd::kCoolOn, 1.0f);
    sd.setR(systd::kFlowRatio, 1.0f);
    rs.sys.shp.setR(shpw::kFanFr, 1.0f);
    rs.sys.shp.setR(shpw::kFanFr2, 1.0f);
    rs.sys.ddsdat.setR(ddsdat::kHotDeckFan, 1.0f);
    rs.sys.ddsdat.setR(ddsdat::kHotFlowRatio, 1.0f);
    rs.sys.rsvvtd.setR(3, 1.0f);
    const float tdb = 55.0f + 25.0f * std::sin(static_cast<float>(h % 24) * 0.2618f);
    rs.sim.weath.setR(wth::kDryBulb, tdb);
    rs.sim.weath.setR(wth::kHumidity, 0.008f);
    rs.sys.dsystd.setR(deck::dsystd::kToa, tdb);
    rs.sys.dsystd.setR(deck::dsystd::kWoa, 0.008f);
    rs.sys.dsystd.setR(deck::dsystd::kTecon, 199.0f);
    const float load = 12000.0f * std::sin(static_cast<float>(h % 24) * 0.2618f) + 1000.0f * static_cast<float>(h % 7);
    for (int k = 0; k < kZoneCount; ++k) {
        const std::int32_t e = kEntries + k * kEntryLen;
        rs.aa.setR(e + 299, rs.aa.r(e + 298));
        rs.aa.setR(e + 298, rs.aa.r(e + 297));
        rs.aa.setR(e + 297, load + 1500.0f * static_cast<float>(k - 2));
    }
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
    rs.aa.setI(kSystem + 54, 2);
    int h = 0;
    for (auto _ : state) {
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
