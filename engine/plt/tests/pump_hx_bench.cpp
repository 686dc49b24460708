// The hourly calls of a pump and a heat exchanger: PUMP mode 31 of a
// variable-speed bank of three (staging, the speed root, power and heat) and
// HX mode 1 (evaluation) and mode 3 (the supply flow that gives a duty).
#include <benchmark/benchmark.h>

#include "engine/blocks.h"
#include "engine/csupport/framework.h"
#include "engine/curves.h"
#include "engine/plant.h"
#include "engine/plt/fluid.h"
#include "engine/plt/hx.h"
#include "engine/plt/pump.h"
#include "engine/services.h"

using namespace engine;
namespace pu = plantwords::pump;
namespace hw = plantwords::hx;

namespace {

// A small plant built afresh for each benchmark. The members pump, loop and hx are record indices
// into rs.aa, so they mean something only together with this rs. Construction happens before the
// timing loop starts and stays out of the measured time.
struct Bench {
    RunState rs{50000};
    std::int32_t pump = 0, loop = 0, hx = 0;
    // Lays one curve record of a single variable and returns its index. The y and z limits sit at
    // plus and minus 1e10, far outside what these coefficients give for x up to 3.
    std::int32_t curve(int type, float a, float b, float c) {
        const std::int32_t j = NEWRECORD(rs, 60);
        rs.aa.setI(j + curve::kType, type);
        rs.aa.setI(j + curve::kVariables, 1);
        rs.aa.setR(j + curve::kXMax, 3.0f);
        for (int w : {curve::kYMin, curve::kZMin}) rs.aa.setR(j + w, -1.0e10f);
        for (int w : {curve::kYMax, curve::kZMax}) rs.aa.setR(j + w, 1.0e10f);
        rs.aa.setR(j + curve::coefficient(1), a);
        rs.aa.setR(j + curve::coefficient(2), b);
        rs.aa.setR(j + curve::coefficient(3), c);
        return j;
    }
    Bench() {
        INITIALSIM(rs);
        PLANT_INITIAL(rs);
        rs.sys.miscd.setR(miscd::kKwToBtu, 3412.14f);
        loop = NEWRECORD(rs, 340);
        rs.aa.setR(loop + plantwords::loopfluid::kDensity, 62.3f);
        rs.aa.setR(loop + plantwords::loopfluid::kCapacityFactor, 500.4f);
        pump = NEWRECORD(rs, pu::kLength);
        auto R = [&](int w, float v) { rs.aa.setR(pump + w, v); };
        R(pu::kNumber, 3.0f);
        R(pu::kFlowRatio, 1.0f);
        R(pu::kHeadRatio, 1.0f);
        R(pu::kMechEff, 0.7f);
        rs.aa.setI(pump + pu::kMotorClass, 1);
        rs.aa.setI(pump + pu::kControl, pu::kVarSpeed);
        R(pu::kMinSpeed, 0.3f);
        R(pu::kMaxRatio, 1.5f);
        R(pu::kSpeedExp, 3.0f);
        R(pu::kDriveLoss, 0.03f);
        // Both quadratics give 1 at a flow ratio of 1 (1.2 + 0.1 - 0.3 and 0.3 + 0.85 - 0.15), so
        // the design point keeps its full head and power.
        rs.aa.setI(pump + pu::kHeadCurve, curve(curve::kQuadratic, 1.2f, 0.1f, -0.3f));
        rs.aa.setI(pump + pu::kPowerCurve, curve(curve::kQuadratic, 0.3f, 0.85f, -0.15f));
        rs.aa.setI(pump + pu::kLoop, loop);
        R(pu::kFlow, 300.0f);
        R(pu::kHeadWanted, 60.0f);
        // PUMP gets a copy of the index, so the member still names the record whatever the call
        // does to its argument. Flow and head have to be in place before mode 111 sizes from them;
        // 300 gpm over three pumps is 100 each.
        std::int32_t p = pump;
        PUMP(rs, 111, p);
        PUMP(rs, 119, p);
        R(pu::kOnFraction, 1.0f);
        hx = NEWHX(rs, loop, hw::kCounterflow, 0.0f, 0, 0.0f, 0, 0.0f);
        rs.aa.setR(hx + hw::kWall, 1.0f / 3000.0f);
        rs.aa.setR(hx + hw::kSupplyFactor, 500.0f);
        rs.aa.setR(hx + hw::kDemandFactor, 400.0f);
        rs.aa.setR(hx + hw::kDesignSupplyFlow, 2.0f);
    }
};

void BM_PumpMode31(benchmark::State& state) {
    Bench b;
    float flow = 150.0f;
    for (auto _ : state) {
        // The first call runs at 151.7 gpm; the flow climbs past 280 once, then restarts at 120.
        flow = flow > 280.0f ? 120.0f : flow + 1.7f;  // staging and speed change from call to call
        // Set again on every pass because mode 31 may cut the flow word; the sweep itself lives in
        // the local.
        b.rs.aa.setR(b.pump + pu::kFlow, flow);
        b.rs.aa.setR(b.pump + pu::kHeadWanted, 40.0f);
        std::int32_t p = b.pump;
        PUMP(b.rs, 31, p);
        benchmark::DoNotOptimize(b.rs.aa.r(b.pump + pu::kKw));
    }
}
BENCHMARK(BM_PumpMode31);

void BM_HxMode1(benchmark::State& state) {
    Bench b;
    float q = 0, fs = 10, ts = 50, tso = 0, fd = 20, td = 120, tdo = 0;
    for (auto _ : state) {
        // Supply flow cycles through 42 values, 10 to 30.5 in steps of 0.5.
        fs = fs > 30.0f ? 10.0f : fs + 0.5f;
        HX(b.rs, 1, b.hx, q, fs, ts, tso, fd, td, tdo);
        benchmark::DoNotOptimize(q);
    }
}
BENCHMARK(BM_HxMode1);

void BM_HxMode3(benchmark::State& state) {
    Bench b;
    float target = 80000.0f;
    for (auto _ : state) {
        target = target > 180000.0f ? 80000.0f : target + 3000.0f;
        // Declared inside the loop so that every solve starts from a supply flow of 0 and not from
        // the previous answer. The duty asked for runs from 80000 to 182000.
        float q = target, fs = 0, ts = 50, tso = 0, fd = 20, td = 120, tdo = 0;
        HX(b.rs, 3, b.hx, q, fs, ts, tso, fd, td, tdo);
        benchmark::DoNotOptimize(fs);
    }
}
BENCHMARK(BM_HxMode3);

}  // namespace

BENCHMARK_MAIN();
