// A year of the packaged terminal units: 8,760 hours of PTAC on five zones
// with air-source heat pumps and electric supplemental heat, the zones
// following their temperatures, replayed zone loads (a daily cycle) and an
// outdoor temperature swinging over the day and the year; no reports.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/runstate.h"
#include "engine/sys/frame.h"
#include "engine/sys/zonal.h"
#include "engine/weather.h"
#include "system_bench_fixture.h"

namespace {

using namespace engine;
using namespace engine::frame;
using namespace sysbench;
namespace zw = engine::zonal;

// Passed to each helper that lays out or finds a zone entry; they must all get the same length or
// they would address different words.
constexpr std::int32_t kEntryLen = 600;

void setUp(RunState& rs) {
    auto& aa = rs.aa;
    currentSystem(rs, 22, kEntryLen);
    aa.setI(kSystem + zw::sysw::kHeatSource, 4);
    aa.setI(kSystem + zw::sysw::kSuppSource, 1);
    aa.setR(kSystem + zw::sysw::kSuppCap, -15000.0f);
    aa.setR(kSystem + zw::sysw::kHpMinOat, 10.0f);
    aa.setR(kSystem + zw::sysw::kHpSuppMaxOat, 40.0f);
    aa.setR(kSystem + zw::sysw::kCoolEir, 0.3f);
    aa.setR(kSystem + zw::sysw::kHeatEir, 0.3f);
    aa.setR(kSystem + zw::sysw::kCoilBf, 0.1f);
    aa.setR(kSystem + zw::sysw::kMaxSupplyT, 110.0f);
    aa.setR(kSystem + zw::sysw::kMinSupplyT, 55.0f);
    aa.setR(kSystem + zw::sysw::kFanRise, 1.0f);
    aa.setR(kSystem + zw::sysw::kFanPower, 0.0003f);
    aa.setR(kSystem + zw::sysw::kLowestT, 60.0f);
    rs.sys.miscd.setR(miscd::kBtuToKw, 1.0f / 3412.97f);
    rs.sys.miscd.setR(miscd::kKwToBtu, 3412.97f);
    for (int k = 0; k < kZoneCount; ++k) {
        conditionedZone(rs, k, kEntryLen, 1.0f + static_cast<float>(k % 2), 1000.0f);
        const std::int32_t e = entryAt(k, kEntryLen), z = zoneAt(k);
        aa.setR(e + zisw::kCfmZ, 1000.0f);
        aa.setR(e + zw::zisw::kRatedFlow, 1000.0f);
        // Cooling is positive and heating negative throughout, in capacities as in loads.
        aa.setR(e + zw::zisw::kCoolCap, 30000.0f);
        aa.setR(e + zw::zisw::kHeatCap, -30000.0f);
        aa.setR(e + zw::zisw::kSensCap, 22000.0f);
        aa.setR(e + zw::zisw::kEnteringWb, 62.0f);
        // Starting air state for the first hour only; hour() never renews it.
        aa.setR(e + zw::zisw::kAirTPrev, 72.0f);
        aa.setR(e + zw::zisw::kAirWPrev, 0.008f);
        aa.setR(z + zonew::kVolume, 8000.0f);
        aa.setR(z + zonew::kLatent, 1500.0f);
    }
}

void hour(RunState& rs, int h) {
    auto& sd = rs.sys.systd;
    // The clear comes first, since it would wipe anything already set in SYSTD for the hour.
    sd.clear();
    systemOn(rs);
    auto& w = rs.sim.weath;
    const float day = static_cast<float>(h / 24), hr = static_cast<float>(h % 24);
    // 0.0172 is about 2 pi / 365 and 0.2618 is 2 pi / 24. Day 0 runs from 22 F at hour 3 to 38 F
    // at hour 15, midsummer up to 88 F, so the year crosses the 40 F supplemental limit but stays
    // above the 10 F minimum.
    const float tdb = 55.0f - 25.0f * std::cos(day * 0.0172f) + 8.0f * std::sin((hr - 9.0f) * 0.2618f);
    w.setR(wth::kDryBulb, tdb);
    w.setR(wth::kWetBulb, tdb - 6.0f);
    w.setR(wth::kHumidity, 0.008f);
    w.setR(wth::kPressure, 29.92f);
    // Day 0, hour 3: 5657 + 400 x (22 - 55) = -7543, a heating load; day 182, hour 15 gives about
    // +7543, so both modes are exercised.
    const float load = 8000.0f * std::sin(hr * 0.2618f) + 400.0f * (tdb - 55.0f);
    for (int k = 0; k < kZoneCount; ++k) replayLoad(rs, k, kEntryLen, load + 500.0f * static_cast<float>(k));
}

// Set-up stays outside the timing, but hour() is timed along with PTAC. The state is built once,
// so a repeated year starts from the work array the previous one left.
void BM_PtacYear(benchmark::State& state) {
    RunState rs(20000);
    setUp(rs);
    for (auto _ : state) {
        for (int h = 0; h < 8760; ++h) {
            hour(rs, h);
            PTAC(rs);
        }
        benchmark::DoNotOptimize(rs.aa.r(kSystem + 423));
    }
}
// One iteration is a whole year: 8.76 ms means 1 microsecond per simulated hour.
BENCHMARK(BM_PtacYear)->Unit(benchmark::kMillisecond);

}  // namespace
