// One hour of a fluid process load (schedule step 10 and the pass 31 through
// its heat exchanger, with the auxiliary electricity and zone gains) and of a
// DHW process load, each on a loop laid out by hand.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/blocks.h"
#include "engine/csupport/framework.h"
#include "engine/curves.h"
#include "engine/plant.h"
#include "engine/plt/bypass.h"
#include "engine/plt/fluid.h"
#include "engine/plt/loop.h"
#include "engine/plt/process.h"
#include "engine/plt/words.h"
#include "engine/services.h"

using namespace engine;
namespace pw = plantwords;
namespace pl = plantwords::procload;
namespace fn = plantwords::fluidnode;
namespace lr = plantwords::looprec;
namespace lf = plantwords::loopfluid;

namespace {

// Builds in its constructor a one-loop plant holding one process load, either fluid or DHW, and
// takes it through set-up and design, so that a benchmark loop needs just steps 10 and 31. The
// records live in the word array of rs and are reached by offset: loop, proc and supply are start
// indices into that array, not pointers.
struct Bench {
    RunState rs{60000};
    std::int32_t loop = 0, proc = 0, supply = 0;
    std::int32_t lay(int kind, std::int32_t len) {
        const std::int32_t p = NEWRECORD(rs, len);
        // Registers the record as the first and sole one of its kind. Laying the same kind twice
        // would replace the earlier record, and references by number, such as kLoop = 1, resolve
        // through these entries.
        rs.plt.ptrplt.setI(pw::ptr::first(kind), p);
        rs.plt.ptrplt.setI(pw::ptr::count(kind), 1);
        rs.plt.ptrplt.setI(pw::ptr::length(kind), len);
        rs.aa.setTxt(p, 8, "UNIT");
        return p;
    }
    std::int32_t constant(float a) {
        const std::int32_t j = NEWRECORD(rs, 60);
        rs.aa.setI(j + curve::kType, curve::kLinear);
        rs.aa.setI(j + curve::kVariables, 1);
        rs.aa.setR(j + curve::kXMin, -1000.0f);
        rs.aa.setR(j + curve::kXMax, 1000.0f);
        for (int w : {curve::kYMin, curve::kZMin}) rs.aa.setR(j + w, -1.0e10f);
        for (int w : {curve::kYMax, curve::kZMax}) rs.aa.setR(j + w, 1.0e10f);
        // With just the constant coefficient given, the curve returns a at any temperature, and
        // the wide limits keep it from being clipped.
        rs.aa.setR(j + curve::coefficient(1), a);
        return j;
    }
    void call(int mode) {
        // The routine gets a local copy of the index, so proc still points at the load whatever
        // the call does to its argument.
        std::int32_t r = proc;
        PROCESSALGS(rs, mode, r);
    }
    explicit Bench(bool fluid) {
        INITIALSIM(rs);
        PLANT_INITIAL(rs);
        rs.sys.miscd.setR(miscd::kKwToBtu, 3412.14f);
        loop = lay(pw::kind::kLoop, lr::kLength);
        proc = lay(pw::kind::kProcessLoad, pl::kLength);
        const std::int32_t meter = lay(pw::kind::kMeter, pw::meter::kLength);
        (void)meter;
        const std::int32_t params = lay(pw::kind::kParameters, pw::params::kLength);
        rs.plt.ptrjsp.setI(pw::ptrjsp::kParameters, params);
        rs.aa.setR(params + pw::params::kLoadTolerance, 0.001f);
        const std::int32_t fl = lay(pw::kind::kFluid, pw::fluid::kLength);
        rs.aa.setI(fl + pw::fluid::kKindCode, pw::fluid::kWater);
        rs.aa.setI(fl + pw::fluid::kLowDensity, constant(60.8f));
        // This curve holds the base-10 logarithm of the viscosity, hence log10 here and plain
        // values for the other three properties.
        rs.aa.setI(fl + pw::fluid::kLowLogViscosity, constant(std::log10(0.35f)));
        rs.aa.setI(fl + pw::fluid::kLowSpecificHeat, constant(1.0f));
        rs.aa.setI(fl + pw::fluid::kLowConductivity, constant(0.39f));
        rs.aa.setI(loop + lf::kFluid, fl);
        rs.aa.setI(loop + 35, fl);
        rs.aa.setI(loop + lf::kModelFlag, lf::kPowerLaws);
        H2OPROP_FT(rs, loop, 180.0f);
        // Set after H2OPROP_FT, which fills in the loop's fluid state; in the other order the
        // round 500.4 Btu/h per gpm and F could be overwritten.
        rs.aa.setR(loop + lf::kCapacityFactor, 500.4f);
        rs.aa.setR(loop + lr::kOnFraction, 1.0f);
        rs.aa.setI(loop + lr::kPassState, plantwords::loopstate::kHeat);
        rs.aa.setR(loop + lr::kMakeupTemp, 50.0f);
        const std::int32_t sc = NEWRECORD(rs, 20), rc = NEWRECORD(rs, 20);
        rs.aa.setI(loop + lr::kSupplyCircuit, sc);
        rs.aa.setI(loop + lr::kReturnCircuit, rc);
        supply = NEWNODE(rs, loop, 0, sc, 0, 51, 2, 0, 1.0f);
        const std::int32_t ret = NEWNODE(rs, loop, 0, rc, 0, 52, 1, 0, 1.0f);
        rs.aa.setR(supply + fn::kAvailableHead, 100.0f);
        rs.aa.setR(supply + fn::kTemperature, 180.0f);
        rs.aa.setR(ret + fn::kRequiredHead, 3.0f);
        // Schedule numbers serve as their own indices, and any schedule reads 0.8, so the load
        // does not vary between iterations.
        rs.plt.airSide.scheduleIndex = [](RunState&, std::int32_t n) { return n; };
        rs.plt.airSide.scheduleValue = [](RunState&, std::int32_t) { return 0.8f; };
        rs.aa.setI(proc + pl::kLoop, 1);
        rs.aa.setI(proc + pl::kSchedule, 1);
        rs.aa.setI(proc + pl::kMeter, 1);
        rs.aa.setR(proc + pl::kAuxKw, 1.0f);
        // Mode 2 runs the auxiliary power while the load is scheduled on.
        rs.aa.setI(proc + pl::kAuxMode, 2);
        if (fluid) {
            rs.aa.setI(proc + pl::kKind, pl::kFluid);
            rs.aa.setI(proc + pl::kLoopService, 1);
            rs.aa.setR(proc + pl::kDesignLoad, 100000.0f);
            rs.aa.setR(proc + pl::kProcessTemp, 140.0f);
            rs.aa.setR(proc + pl::kProcessTempSlope, 10.0f);
            rs.aa.setR(proc + pl::kDesignSupplyTemp, 180.0f);
            // 100,000 Btu/h over a 20 F drop gives a design flow of 100,000 / (500.4 x 20) = 9.99
            // gpm.
            rs.aa.setR(proc + pl::kDesignDt, 20.0f);
            rs.aa.setR(proc + pl::kHead1, 10.0f);
            rs.aa.setI(proc + pl::kValveType, 2);
            rs.aa.setI(proc + pl::kHxType, 1);
        } else {
            rs.aa.setI(proc + pl::kKind, pl::kDhw);
            rs.aa.setR(proc + pl::kDesignLoad, 2.0f);
            rs.aa.setR(proc + pl::kProcessTemp, 120.0f);
        }
        // These three steps create the load's nodes, so they come before LINKNODES, which ties
        // them to the circuit nodes; the design and sizing steps after it need the linked nodes.
        for (int mode : {201, 202, 203}) call(mode);
        LINKNODES(rs);
        for (int mode : {205, 208, 209, 110, 111, 119}) call(mode);
    }
};

void BM_FluidProcessHour(benchmark::State& state) {
    Bench b(true);
    float ts = 175.0f;
    for (auto _ : state) {
        b.rs.aa.setR(b.supply + fn::kTemperature, ts);
        b.call(10);
        b.call(31);
        // The supply temperature climbs by 0.5 F from 175 to 185.5 F and then starts again, 22
        // values in all, so that a pass does not just repeat the state of the one before.
        ts = ts > 185.0f ? 175.0f : ts + 0.5f;
        benchmark::DoNotOptimize(b.rs.aa.r(b.proc + pl::kUnmetLoad));
    }
}
BENCHMARK(BM_FluidProcessHour);

void BM_DhwProcessHour(benchmark::State& state) {
    // Built ahead of the timed loop, so set-up and sizing are not measured. The supply stays at
    // 180 F: with 50 F make-up water, each gpm used at 120 F takes 70 / 130 = 0.54 gpm of hot
    // water.
    Bench b(false);
    for (auto _ : state) {
        b.call(10);
        b.call(31);
        benchmark::DoNotOptimize(b.rs.aa.r(b.proc + pl::kLoad));
    }
}
BENCHMARK(BM_DhwProcessHour);

}  // namespace
