// One pass of a boiler (group start 23, the hour 33, end of pass 38) and of a
// water heater (start of the hour 10, group start 23, the hour 33 with its
// tank iteration, end of pass 38), each on a hot-water loop laid out by hand.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "engine/blocks.h"
#include "engine/csupport/framework.h"
#include "engine/curves.h"
#include "engine/plant.h"
#include "engine/plt/boiler.h"
#include "engine/plt/bypass.h"
#include "engine/plt/dwheater.h"
#include "engine/plt/fluid.h"
#include "engine/plt/loop.h"
#include "engine/plt/words.h"
#include "engine/services.h"

using namespace engine;
namespace pw = plantwords;
namespace bo = plantwords::boiler;
namespace dw = plantwords::dwheater;
namespace fn = plantwords::fluidnode;
namespace lr = plantwords::looprec;
namespace lf = plantwords::loopfluid;

namespace {

// Times one pass of a boiler and one of a water heater by calling PLANTEQUIPALGS with the modes of
// an hour in a fixed order. The constructor does the untimed work: it lays the loop, fluid,
// parameter and equipment records, runs the set-up modes, then writes the target and inlet
// conditions into the nodes. A benchmark keeps one Bench for its whole run, so a pass starts from
// the state the pass before it left. Between passes the benchmark sets just the outlet flow,
// stepped to cover a range of loads.
struct Bench {
    RunState rs{60000};
    std::int32_t loop = 0, unit = 0;
    // Registers the new record as the only one of its kind by setting the count to 1, so a second
    // call with the same kind would drop the first from the table.
    std::int32_t lay(int kind, std::int32_t len) {
        const std::int32_t p = NEWRECORD(rs, len);
        rs.plt.ptrplt.setI(pw::ptr::first(kind), p);
        rs.plt.ptrplt.setI(pw::ptr::count(kind), 1);
        rs.plt.ptrplt.setI(pw::ptr::length(kind), len);
        rs.aa.setTxt(p, 8, "UNIT");
        return p;
    }
    std::int32_t curve(int type, float a, float b) {
        const std::int32_t j = NEWRECORD(rs, 60);
        rs.aa.setI(j + curve::kType, type);
        rs.aa.setI(j + curve::kVariables, 1);
        rs.aa.setR(j + curve::kXMax, 3.0f);
        // Bounds this wide keep the curve from being clipped, so its value is the plain a + b x.
        for (int w : {curve::kYMin, curve::kZMin}) rs.aa.setR(j + w, -1.0e10f);
        for (int w : {curve::kYMax, curve::kZMax}) rs.aa.setR(j + w, 1.0e10f);
        rs.aa.setR(j + curve::coefficient(1), a);
        rs.aa.setR(j + curve::coefficient(2), b);
        return j;
    }
    explicit Bench(bool boiler) {
        INITIALSIM(rs);
        PLANT_INITIAL(rs);
        rs.sys.miscd.setR(miscd::kBtuToKw, 1.0f / 3412.14f);
        loop = lay(pw::kind::kLoop, lr::kLength);
        const std::int32_t fluid = lay(pw::kind::kFluid, pw::fluid::kLength);
        rs.aa.setI(fluid + pw::fluid::kKindCode, pw::fluid::kWater);
        rs.aa.setI(fluid + pw::fluid::kLowDensity, curve(curve::kLinear, 60.8f, 0.0f));
        // The curve gives the base-10 logarithm, so 0.35 goes in as about -0.456. In centipoise
        // that is 0.35 x 0.000672 = 0.000235 lb/ft-s, the loop's own viscosity below.
        rs.aa.setI(fluid + pw::fluid::kLowLogViscosity, curve(curve::kLinear, std::log10(0.35f), 0.0f));
        rs.aa.setI(fluid + pw::fluid::kLowSpecificHeat, curve(curve::kLinear, 1.0f, 0.0f));
        rs.aa.setI(fluid + pw::fluid::kLowConductivity, curve(curve::kLinear, 0.39f, 0.0f));
        rs.aa.setI(loop + lf::kFluid, fluid);
        rs.aa.setI(loop + pw::loop::kType, boiler ? pw::loop::kHw : pw::loop::kDhw);
        rs.aa.setR(loop + lf::kCapacityFactor, 500.4f);
        rs.aa.setR(loop + lf::kDensity, 60.8f);
        rs.aa.setR(loop + lf::kSpecificHeat, 1.0f);
        rs.aa.setR(loop + lf::kViscosity, 0.000235f);
        rs.aa.setR(loop + lf::kDensityPerViscosity, 60.8f / 0.000235f);
        rs.aa.setI(loop + lf::kModelFlag, lf::kPowerLaws);
        rs.aa.setR(loop + lr::kOnFraction, 1.0f);
        rs.aa.setR(loop + lr::kHeatDesignDt, 20.0f);
        rs.aa.setR(loop + lr::kSetpoint, 140.0f);
        const std::int32_t params = lay(pw::kind::kParameters, pw::params::kLength);
        rs.plt.ptrjsp.setI(pw::ptrjsp::kParameters, params);
        rs.aa.setR(params + pw::params::kLoadTolerance, 0.001f);
        rs.aa.setR(params + pw::params::kTempTolerance, 0.01f);
        // Half load gives 0.1 + 0.9 x 0.5 = 0.55 and full load 1.0, so the rated input is
        // unchanged at full load.
        const std::int32_t fplr = curve(curve::kLinear, 0.1f, 0.9f);
        if (boiler) {
            unit = lay(pw::kind::kBoiler, bo::kLength);
            auto R = [&](int w, float v) { rs.aa.setR(unit + w, v); };
            rs.aa.setI(unit + pw::component::kFamilyCode, pw::family::kBoilerHotWater);
            rs.aa.setI(unit + bo::kType, 1);
            rs.aa.setI(unit + bo::kLoop, 1);
            rs.aa.setI(unit + bo::kGroupNode, 4);
            R(bo::kCapacity, 1.0e6f);
            R(bo::kMinRatio, 0.25f);
            R(bo::kMaxRatio, 1.0f);
            R(bo::kHir, 1.25f);
            R(bo::kEir, 0.01f);
            R(bo::kDesignHead, 10.0f);
            R(bo::kMaxFlowRatio, 1.2f);
            R(bo::kTubeDiameter, 2.0f);
            R(bo::kRoughness, 0.00015f);
            R(bo::kRatedVelocity, 4.0f);
            R(bo::kReTurbulent, 10000.0f);
            R(bo::kReLaminar, 2000.0f);
            R(bo::kLaminarRatio, 1.0f);
            R(bo::kRatedTemp, 180.0f);
        } else {
            unit = lay(pw::kind::kWaterHeater, dw::kLength);
            auto R = [&](int w, float v) { rs.aa.setR(unit + w, v); };
            rs.aa.setI(unit + pw::component::kFamilyCode, pw::family::kWaterHeaterTank);
            rs.aa.setI(unit + dw::kType, dw::kGas);
            rs.aa.setI(unit + dw::kLoop, 1);
            R(dw::kCapacity, 40000.0f);
            R(dw::kFlowGiven, 2.0f);
            R(dw::kTankVolume, 50.0f);
            R(dw::kTankUa, dw::kNotGiven);
            R(dw::kHir, 1.25f);
            R(dw::kDesignHead, 5.0f);
            R(dw::kMaxFlowRatio, 2.0f);
            R(dw::kMaxRecovery, dw::kNotGiven);
        }
        std::int32_t l = loop;
        FLUIDPLANT(rs, 203, l);
        for (int mode : {201, 203}) call(mode);
        rs.aa.setI(unit + (boiler ? bo::kHirFplr : dw::kHirFplr), fplr);
        LINKNODES(rs);
        for (int mode : {205, 208}) call(mode);
        // The constructor does not write the outlet node word itself; the calls above fill it, so
        // this read has to follow them.
        const std::int32_t group = rs.aa.i(out() + node::kLink);
        rs.aa.setR(group + fn::kTarget, boiler ? 180.0f : 140.0f);
        rs.aa.setR(group + fn::kFlow, 2.0f);
        for (int mode : {110, 111, 119}) call(mode);
        rs.aa.setR(in() + fn::kTemperature, boiler ? 160.0f : 50.0f);
        rs.aa.setR(in() + fn::kAvailableHead, 20.0f);
    }
    // The two record layouts keep their nodes in different words, so the family code has to be set
    // before out() or in() is used.
    std::int32_t out() const { return rs.aa.i(unit + (rs.aa.i(unit + pw::component::kFamilyCode) == pw::family::kBoilerHotWater ? bo::kOutletNode : dw::kOutletNode)); }
    std::int32_t in() const { return rs.aa.i(unit + (rs.aa.i(unit + pw::component::kFamilyCode) == pw::family::kBoilerHotWater ? bo::kInletNode : dw::kInletNode)); }
    void call(int mode) {
        // PLANTEQUIPALGS gets a copy, so whatever it does to its record argument cannot move unit,
        // on which out(), in() and later calls rely.
        std::int32_t r = unit;
        PLANTEQUIPALGS(rs, mode, r);
    }
};

void BM_BoilerPass(benchmark::State& state) {
    Bench b(true);
    const std::int32_t out = b.out();
    float gpm = 10.0f;
    for (auto _ : state) {
        b.call(23);
        // Written after mode 23 and before mode 33, the hour that works on it.
        b.rs.aa.setR(out + fn::kFlow, gpm);
        b.call(33);
        b.call(38);
        // Flows run 10, 11 ... 91 gpm and start over. With the rise from 160 to 180 the load goes
        // from 10 x 500.4 x 20 = 100,080, a tenth of the capacity, to about 0.91 of it, so it
        // crosses the minimum ratio of 0.25 near 25 gpm.
        gpm = gpm > 90.0f ? 10.0f : gpm + 1.0f;
        benchmark::DoNotOptimize(b.rs.aa.r(b.unit + bo::kFuelInput));
    }
}
BENCHMARK(BM_BoilerPass);

void BM_WaterHeaterPass(benchmark::State& state) {
    Bench b(false);
    const std::int32_t out = b.out();
    float gpm = 0.0f;
    for (auto _ : state) {
        b.call(10);
        b.call(23);
        b.rs.aa.setR(out + fn::kFlow, gpm);
        b.call(33);
        b.call(38);
        // Draws run from 0 to 3.25 gpm in quarter steps. Through a rise from 50 to 140 degrees the
        // capacity matches about 0.89 gpm (40,000 / (500.4 x 90)), so the cycle has a pass with no
        // draw, some within capacity and some beyond it.
        gpm = gpm > 3.0f ? 0.0f : gpm + 0.25f;
        benchmark::DoNotOptimize(b.rs.aa.r(b.unit + dw::kLoad));
    }
}
BENCHMARK(BM_WaterHeaterPass);

}  // namespace
