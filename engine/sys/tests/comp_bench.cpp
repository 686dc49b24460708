// One air handler's component calls of an hour: the economizer (mode 2)
// with an evaporative pre-cooler, fan power with metering, the system's
// coil-load shapes and three distributions into a meter's 5-minute bins.
#include <benchmark/benchmark.h>

#include "engine/psychro.h"
#include "engine/runstate.h"
#include "engine/sys/comp.h"
#include "engine/sys/components.h"
#include "engine/weather.h"

namespace {

using namespace engine;
namespace cw = engine::comp::sysw;

// Both are base positions in the one array aa: a record's word is its base plus an offset, so the
// two must stay far enough apart not to overlap.
constexpr std::int32_t kSystem = 100, kMeter = 3000;

// Writes the inputs that hold for the whole run, so one call before the timed loop is enough;
// hour() supplies the rest.
void setUp(RunState& rs) {
    auto& aa = rs.aa;
    rs.sys.ptrsys.setI(ptrsys::kCurrentSystem, kSystem);
    rs.sys.ptrsys.setI(ptrsys::kSystemType, 2);
    aa.setI(kSystem + 20, 2);
    aa.setR(kSystem + cw::kSupplyFlow, 1000.0f);
    aa.setI(kSystem + cw::kEconoControl, 1);
    aa.setR(kSystem + cw::kHighLimit, 100.0f);
    aa.setI(kSystem + cw::kPrecoolKind, 3);
    aa.setR(kSystem + cw::kDirectEff, 0.8f);
    aa.setR(kSystem + cw::kPrecoolDesignFlow, 1000.0f);
    aa.setR(kSystem + cw::kPrecoolMaxT, 105.0f);
    aa.setR(kSystem + cw::kPrecoolPower, 0.0003f);
    aa.setI(kSystem + cw::kSupplyControl, 1);
    aa.setR(kSystem + cw::kSupplyPower, 10.0f);
    aa.setR(kSystem + cw::kMaxFlowRatio, 1.1f);
    aa.setR(kSystem + cw::kReturnFlow, 800.0f);
    aa.setI(kSystem + cw::kReturnControl, 2);
    aa.setR(kSystem + cw::kReturnPower, 4.0f);
    aa.setR(kSystem + cw::kSupplyFanCap, 10.0f);
    // FANPWR finds its meter through this word, while PEAKSYSDIST is handed kMeter directly.
    aa.setI(kSystem + cw::kPeakMeter, kMeter);
    aa.setR(kSystem + cw::kReturnHumidity, 0.010f);
    rs.sys.miscd.setR(miscd::kKwToBtu, 3412.97f);
    auto& we = rs.sim.weath;
    // Humidity and enthalpy both come from this one w, which keeps the weather words consistent
    // with each other.
    const float w = WFDBWB(95.0f, 70.0f, 29.92f);
    we.setR(wth::kDryBulb, 95.0f);
    we.setR(wth::kHumidity, w);
    we.setR(wth::kWetBulb, 70.0f);
    we.setR(wth::kEnthalpy, enthalpy(95.0f, w));
    we.setR(wth::kPressure, 29.92f);
}

// Must run before each pass: PEAKSYSBINS overwrites the load bins with normalized shapes, so
// without a refill the next pass would shape its own output.
void hour(RunState& rs) {
    auto& sd = rs.sys.systd;
    sd.setR(comp::sd::kTRet, 76.0f);
    sd.setR(comp::sd::kCfms, 700.0f);
    sd.setR(comp::sd::kCoolOn, 1.0f);
    sd.setR(comp::sd::kQCCoil, 20000.0f);
    rs.sys.shp.setR(air::shp::kFanFraction, 1.0f);
    rs.sys.rsvvtd.setR(air::rsvvtd::kPartShare, 1.0f);
    // Bins count from 1; flow rises from 610 to 720 and load from 950 to 1500.
    for (int i = 1; i <= 12; ++i) {
        rs.sys.comp.bin5.setR(bin5::kFlow + i, 600.0f + 10.0f * static_cast<float>(i));
        rs.sys.comp.bin5.setR(bin5::kLoad + i, 900.0f + 50.0f * static_cast<float>(i));
    }
}

void BM_AirHandlerHour(benchmark::State& state) {
    RunState rs(20000);
    setUp(rs);
    for (auto _ : state) {
        hour(rs);
        ECONO(rs, 2, 55.0f, 0.2f);
        float rsup = 0, rhot = 0, rret = 0;
        // Both fans run at 0.7 of design flow: 700 of 1000 and 560 of 800.
        FANPWR(rs, 2, 700.0f, 0.0f, 560.0f, rsup, rhot, rret);
        float t = 0, w = 0, f = 0;
        EVAPPF(rs, 1, 55.0f, 95.0f, rs.sim.weath.r(wth::kHumidity), t, w, f);
        // Has to precede the PEAKSYSDIST calls, which spread their energy along the shapes built
        // here.
        PEAKSYSBINS(rs, 28.0f, 22.0f);
        // Kind 2 follows the cooling shape, kind 1 the heating shape. Each energy is below its
        // capacity (6 of 20, 0.5 of 1, 1.5 of 30), so the bins can hold it all and no overload
        // warning is timed.
        PEAKSYSDIST(rs, 1, 2, 6.0f, 20.0f, 5, kMeter);
        PEAKSYSDIST(rs, 1, 2, 0.5f, 1.0f, 6, kMeter);
        PEAKSYSDIST(rs, 1, 1, 1.5f, 30.0f, 4, kMeter);
        benchmark::DoNotOptimize(rs.aa.r(kMeter + comp::meterw::kHourTotal));
    }
}
BENCHMARK(BM_AirHandlerHour);

}  // namespace
