// The residential system's year: 8,760 hours of RESYS with an air-source
// heat pump on a five-zone house with replayed zone loads (a daily cycle
// from heating to cooling), no reports; and one HPUNIT and one VHPPWR call.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/runstate.h"
#include "engine/sys/components.h"
#include "engine/sys/frame.h"
#include "engine/sys/heatpump.h"
#include "engine/sys/resys.h"
#include "engine/weather.h"
#include "system_bench_fixture.h"

namespace {

using namespace engine;
using namespace engine::frame;
namespace hw = engine::hp::sysw;
namespace rw = engine::resys::sysw;

using namespace sysbench;
// Stride between zone entries. The layout calls and the hourly replay must all use this value, or
// loads would land outside the entries set up here.
constexpr std::int32_t kEntryLen = 600;

void setUp(RunState& rs) {
    auto& aa = rs.aa;
    currentSystem(rs, 17, kEntryLen);
    // With code 4 here, word 220 is read as the supplemental heat source; other systems keep their
    // baseboard source there.
    aa.setI(kSystem + 21, 4);
    aa.setI(kSystem + 24, 1);
    aa.setI(kSystem + hw::kSuppSource, 1);
    aa.setR(kSystem + rw::kDesignFlow, 1500.0f);
    aa.setR(kSystem + rw::kRatedFlow, 1500.0f);
    aa.setR(kSystem + rw::kFanPower, 0.5f);
    aa.setR(kSystem + rw::kBypass, 0.1f);
    aa.setR(kSystem + rw::kMaxSupplyT, 120.0f);
    aa.setR(kSystem + rw::kMinSupplyT, 45.0f);
    aa.setR(kSystem + rw::kCrankcase, 0.06f);
    aa.setR(kSystem + rw::kCrankcaseMaxT, 50.0f);
    aa.setR(kSystem + hw::kCoolCap, 36000.0f);
    aa.setR(kSystem + hw::kSensibleCap, 27000.0f);
    aa.setR(kSystem + hw::kCoolEir, 0.3f);
    // Heating capacities are negative and cooling ones positive, the same sign rule the loads
    // follow.
    aa.setR(kSystem + hw::kHeatCap, -36000.0f);
    aa.setR(kSystem + hw::kHeatEir, 0.32f);
    aa.setR(kSystem + hw::kSuppCap, -15000.0f);
    // Below 10 F the compressor is off, and above 40 F the supplemental heat is; between the two
    // both may run.
    aa.setR(kSystem + hw::kMinOat, 10.0f);
    aa.setR(kSystem + hw::kSuppMaxOat, 40.0f);
    aa.setR(kSystem + hw::kDefrostMaxOat, 40.0f);
    aa.setI(kSystem + hw::kDefrostType, 1);
    aa.setI(kSystem + hw::kDefrostControl, 1);
    // Defrost type 1 is a heater, so this ratio sets its input: 0.1 x 36000 = 3600.
    aa.setR(kSystem + hw::kDefrostCapRatio, 0.1f);
    aa.setR(kSystem + hw::kOutdoorFan, 0.05f);
    rs.sys.miscd.setR(kCons1, 1.08f);
    rs.sys.miscd.setR(miscd::kBtuToKw, 1.0f / 3412.14f);
    rs.sys.miscd.setR(miscd::kKwToBtu, 3412.14f);
    rs.sys.rsvvtd.setR(3, 1.0f);
    for (int k = 0; k < kZoneCount; ++k) {
        conditionedZone(rs, k, kEntryLen, 1.0f, 400.0f);
        const std::int32_t z = zoneAt(k), e = entryAt(k, kEntryLen);
        aa.setR(z + zonew::kVolume, 3200.0f);
        aa.setR(z + zonew::kLatent, 300.0f);
        // Five zones at 300 add up to the system's design flow of 1500.
        aa.setR(e + zisw::kCfmZ, 300.0f);
        aa.setR(e + zisw::kInfiltration, 20.0f);
    }
}

void hour(RunState& rs, int h) {
    auto& sd = rs.sys.systd;
    // Calls add to the hour's sums, so last hour's must go first. The inputs from setUp sit in
    // other blocks and survive.
    sd.clear();
    rs.sys.shp.clear();
    systemOn(rs);
    // Integer division holds the day fixed for 24 hours; day 364 gives 6.26, nearly a full turn of
    // the cosine.
    const float day = static_cast<float>(h / 24) * 0.0172f;  // the year's swing
    // Runs from about 15 F on a winter night to 95 F in summer, so the year never reaches the
    // compressor's 10 F cut-off.
    const float tdb = 55.0f - 30.0f * std::cos(day) + 10.0f * std::sin(static_cast<float>(h % 24) * 0.2618f);
    auto& w = rs.sim.weath;
    w.setR(wth::kDryBulb, tdb);
    w.setR(wth::kWetBulb, tdb - 8.0f);
    w.setR(wth::kHumidity, 0.006f);
    w.setR(wth::kPressure, 29.92f);
    const float load = 300.0f * (tdb - 60.0f) + 2000.0f * std::sin(static_cast<float>(h % 24) * 0.2618f);
    for (int k = 0; k < kZoneCount; ++k) {
        // The 200 step per zone lets zones disagree near the balance point: a base load of -400
        // gives -400 to 400, heating and cooling in one hour.
        replayLoad(rs, k, kEntryLen, load + 200.0f * static_cast<float>(k));
    }
}

void BM_ResysHeatPumpYear(benchmark::State& state) {
    RunState rs(20000);
    setUp(rs);
    for (auto _ : state) {
        for (int h = 0; h < 8760; ++h) {
            // Timed along with RESYS, so the figure includes the cost of preparing each hour.
            hour(rs, h);
            RESYS(rs);
        }
        benchmark::DoNotOptimize(rs.aa.r(kSystem + 423));
    }
}
BENCHMARK(BM_ResysHeatPumpYear)->Unit(benchmark::kMillisecond);

void BM_HpunitCall(benchmark::State& state) {
    RunState rs(20000);
    setUp(rs);
    int h = 0;
    float elec = 0.0f, supp = 0.0f;
    for (auto _ : state) {
        // Sweeps 0 to 49 F, so the calls cover supplemental heat alone, the defrost range and the
        // compressor above both 40 F limits.
        rs.sim.weath.setR(wth::kDryBulb, static_cast<float>(++h % 50));
        HPUNIT(rs, -30000.0f, -36000.0f, 1.0f, 1.0f, elec, supp, 1.0f);
        benchmark::DoNotOptimize(elec);
    }
}
BENCHMARK(BM_HpunitCall);

void BM_VhppwrCall(benchmark::State& state) {
    RunState rs(20000);
    setUp(rs);
    rs.aa.setR(kSystem + hw::kCoolMaxSpeed, 3600.0f);
    rs.aa.setR(kSystem + hw::kCoolMinSpeed, 1200.0f);
    // Capacity ratio = speed ratio: loads between the two speeds are solved for the speed.
    const std::int32_t j = 15000;
    rs.aa.setI(j + 47, 1);
    for (int w : {13, 16, 20}) rs.aa.setR(j + w, -1.0e10f);
    for (int w : {14, 17, 21}) rs.aa.setR(j + w, 1.0e10f);
    rs.aa.setR(j + 28, 1.0f);
    rs.aa.setI(kSystem + hw::kCoolSpeedCap, j);
    int h = 0;
    for (auto _ : state) {
        rs.sys.shp.clear();
        // Loads run from 6000 to 35999. Minimum speed is 1200 / 3600 of 36000, or 12000: smaller
        // loads cycle there, larger ones are solved for speed, and none exceeds full capacity.
        VHPPWR(rs, 6000.0f + static_cast<float>(++h % 30000), 80.0f, 67.0f, 0.0f, 1);
        benchmark::DoNotOptimize(rs.sys.shpz.r(3));
    }
}
BENCHMARK(BM_VhppwrCall);

}  // namespace
