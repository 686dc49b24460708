// The hourly fluid-side calls of one circuit and one bypass: the pressure
// drop at a flow (Colebrook friction), the flow at a drop, the film
// resistance, and a bypass pass.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "engine/csupport/framework.h"
#include "engine/plant.h"
#include "engine/plt/bypass.h"
#include "engine/plt/circuit.h"
#include "engine/plt/fluid.h"
#include "engine/plt/loop.h"
#include "engine/plt/words.h"
#include "engine/services.h"

using namespace engine;
namespace lf = plantwords::loopfluid;
namespace ls = plantwords::loopstate;

namespace {

// Gives each benchmark its own run state: a hand-filled loop fluid record and one tube sub-record
// whose drop and film design calls are already made. Construction happens before the timed loop,
// so only the hourly call is measured. The design calls must come after the fluid words and the
// sub-record they work from.
struct Bench {
    RunState rs{50000};
    std::int32_t loop = 0, sub = 0;
    Bench() {
        INITIALSIM(rs);
        PLANT_INITIAL(rs);
        loop = NEWRECORD(rs, 340);
        // Water at 180 F.
        rs.aa.setR(loop + lf::kDensity, 60.57f);
        rs.aa.setR(loop + lf::kSpecificHeat, 1.003f);
        rs.aa.setR(loop + lf::kConductivity, 0.388f);
        // 0.347 cP times 0.000671955 gives about 2.33e-4 lb/(ft s), the unit in which density over
        // viscosity yields a Reynolds number with ft and ft/s.
        rs.aa.setR(loop + lf::kViscosity, 0.347f * 0.000671955f);
        rs.aa.setR(loop + lf::kDensityPerViscosity, 60.57f / (0.347f * 0.000671955f));
        // Prandtl number to the 0.333: 2.33e-4 x 3600 x 1.003 / 0.388 is about 2.17, whose power
        // is about 1.3. Change it together with the words above.
        rs.aa.setR(loop + lf::kPrandtl333, 1.3f);
        // Btu/h per gpm and degree F: 60.57 lb/ft3 x 0.1338688 ft3/gal x 60 x 1.003 is about 488.
        rs.aa.setR(loop + lf::kCapacityFactor, 488.0f);
        rs.aa.setI(loop + ls::kAllowed, ls::kHeat);
        rs.aa.setR(loop + ls::kOnFraction, 1.0f);
        // 4 ft/s at 40 gpm in a 2-inch tube puts the Reynolds number near 173,000, and near 43,000
        // at 10 gpm, so the flows timed below all stay above the 4000 turbulent limit.
        sub = NEWFLUIDPROPERTIES(rs, loop, loop, plantwords::fluidsub::kTube, 4.0f, 4000.0f, 2000.0f, 0.25f, 1.0f,
                                 200.0f, 2.0f, 0.0018f, 0, 0.0f, 180.0f, 40.0f, 0.0f);
        FLUIDDP_DESIGN(rs, sub, 40.0f, 20.0f);
        float rated = 0.0f, design = 2.0e-4f;
        // With no heat the wall and bulk temperatures coincide, so the wall viscosity correction
        // is one.
        FLUIDFILM_DESIGN(rs, 2, sub, rated, design, 40.0f, 180.0f, 0.0f);
    }
};

void BM_FluidDp(benchmark::State& state) {
    Bench b;
    float q = 10.0f;
    for (auto _ : state) {
        // The flow runs 11, 12 and so on to 61, then restarts at 10, so successive calls never
        // repeat a flow.
        q = q > 60.0f ? 10.0f : q + 1.0f;
        benchmark::DoNotOptimize(FLUIDDP(b.rs, b.sub, q));
    }
}
BENCHMARK(BM_FluidDp);

void BM_FluidFlow(benchmark::State& state) {
    Bench b;
    float dp = 5.0f;
    for (auto _ : state) {
        // Drops cycle through 5 to 41 ft in whole steps.
        dp = dp > 40.0f ? 5.0f : dp + 1.0f;
        benchmark::DoNotOptimize(FLUIDFLOW(b.rs, b.sub, dp));
    }
}
BENCHMARK(BM_FluidFlow);

void BM_FluidFilm(benchmark::State& state) {
    Bench b;
    float q = 10.0f;
    for (auto _ : state) {
        q = q > 60.0f ? 10.0f : q + 1.0f;
        benchmark::DoNotOptimize(FLUIDFILM(b.rs, b.sub, q));
    }
}
BENCHMARK(BM_FluidFilm);

void BM_BypassPass(benchmark::State& state) {
    Bench b;
    RunState& rs = b.rs;
    const std::int32_t from = NEWRECORD(rs, 40), to = NEWRECORD(rs, 40);
    const std::int32_t fromNode = NEWNODE(rs, b.loop, b.loop, from, 0, 52, 1, 0, 1.0f);
    const std::int32_t toNode = NEWNODE(rs, b.loop, b.loop, to, 0, 51, 2, 0, 1.0f);
    const std::int32_t p = NEWFLUIDBYPASS(rs, from, b.loop, 2, 7.5f, 10.0f, from, to);
    FLUIDBYPASS(rs, 203, p);
    // The bypass's own nodes are read only after mode 203, and are linked by hand here since
    // LINKNODES is not called.
    rs.aa.setI(rs.aa.i(p + plantwords::bypassrec::kInletNode) + node::kLink, fromNode);
    rs.aa.setI(rs.aa.i(p + plantwords::bypassrec::kOutletNode) + node::kLink, toNode);
    // Heads of 40 and 25 leave 15 ft across the bypass.
    rs.aa.setR(fromNode + plantwords::fluidnode::kAvailableHead, 40.0f);
    rs.aa.setR(toNode + plantwords::fluidnode::kAvailableHead, 25.0f);
    FLUIDBYPASS(rs, 119, p);
    for (auto _ : state) {
        FLUIDBYPASS(rs, 31, p);
        // The pass leaves its results in the records, so memory is marked as touched to keep its
        // writes.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BypassPass);

// One converged hourly pass of a hot-water loop: the loop's balance (31 and
// 32), its supply and return circuits both ways and its supply circuit's
// bypass; a heater stand-in in group 3 heats to the target, a coil stand-in
// draws 20 gpm and returns it at 160 F.
void BM_LoopPass(benchmark::State& state) {
    namespace pw = plantwords;
    namespace lr = pw::looprec;
    namespace lp = pw::loop;
    namespace fn = pw::fluidnode;
    RunState rs{200000};
    INITIALSIM(rs);
    PLANT_INITIAL(rs);
    auto lay = [&](int kind, std::int32_t len) {
        // The top must be read before GETAA moves it, because the new block starts one word past
        // the old top.
        const std::int32_t first = static_cast<std::int32_t>(rs.sim.iax.i(iax::kTop)) + 1;
        GETAA(rs, len);
        rs.plt.ptrplt.setI(pw::ptr::first(kind), first);
        rs.plt.ptrplt.setI(pw::ptr::count(kind), 1);
        rs.plt.ptrplt.setI(pw::ptr::length(kind), len);
        return first;
    };
    const std::int32_t loop = lay(pw::kind::kLoop, lr::kLength);
    rs.aa.setI(loop + lp::kType, lp::kHw);
    rs.aa.setI(loop + lr::kOperation, 1);
    rs.aa.setR(loop + lr::kShare, -66666.0f);
    rs.aa.setR(loop + 44, 2.0f);  // bypass design flow
    SETNEXTPREVIOUS(rs);
    for (int m : {201, 202, 203}) ALLCOMPONENTS(rs, m);
    // These words are read after the 201 to 203 passes; the nodes below need both circuits.
    const std::int32_t sc = rs.aa.i(loop + lr::kSupplyCircuit), rc = rs.aa.i(loop + lr::kReturnCircuit);
    const std::int32_t coil = NEWRECORD(rs, 40), heater = lay(pw::kind::kBoiler, 80);
    rs.aa.setI(heater + pw::component::kFamilyCode, pw::family::kBoilerHotWater);
    const std::int32_t draw = NEWNODE(rs, loop, 0, coil, sc, 51, 1, 0, 1.0f);
    const std::int32_t back = NEWNODE(rs, loop, 0, coil, rc, 52, 2, 0, 1.0f);
    const std::int32_t hn = NEWNODE(rs, loop, 0, heater, loop, 53, 4, 0, 1.0f);
    LINKNODES(rs);
    for (int m : {205, 208, 209}) ALLCOMPONENTS(rs, m);
    // Ample capacity: 20 gpm x 500 x 20 F needs only 200,000 Btu/h, so the target and not this
    // limit sets the outlet temperature.
    rs.aa.setR(hn + pw::connection::kCapacity, 1.0e6f);
    // Here rec serves as the heater's node, not its component record: its link, capacity and
    // results are all read or written at node offsets. The mixed flow must be nonzero, as it
    // divides the capacity.
    rs.plt.families.boiler = [loop](RunState& s, std::int32_t mode, std::int32_t& rec) {
        if (mode != ls::kHeat + 30) return;
        const std::int32_t mixed = s.aa.i(loop + lr::kMixedNode);
        const float f = s.aa.r(mixed + fn::kFlow), tin = s.aa.r(mixed + fn::kTemperature);
        const float tout = std::min(s.aa.r(s.aa.i(rec + node::kLink) + fn::kTarget),
                                    tin + s.aa.r(rec + pw::connection::kCapacity) / (f * 500.0f));
        s.aa.setR(rec + fn::kFlow, f);
        s.aa.setR(rec + fn::kTemperature, tout);
        s.aa.setR(rec + fn::kHeatFlow, f * 500.0f * (tout - tin));
    };
    for (std::int32_t n : {draw, back}) {
        rs.aa.setR(n + fn::kFlow, 20.0f);
        rs.aa.setR(n + fn::kFlowScaled, 20.0f);
        rs.aa.setR(n + fn::kMinFlow, 20.0f);
        rs.aa.setR(n + node::kVars, 1.0f);
        rs.aa.setR(n + 26, 1.0f);
        rs.aa.setR(n + fn::kTarget, 180.0f);
    }
    rs.aa.setR(back + fn::kTemperature, 160.0f);
    rs.aa.setR(loop + lf::kCapacityFactor, 500.0f);
    rs.aa.setR(loop + lr::kSetpoint, 180.0f);
    // Starting the outlet at the setpoint lets the first pass begin from a converged state.
    rs.aa.setR(rs.aa.i(loop + lr::kOutletNode) + fn::kTemperature, 180.0f);
    rs.aa.setI(loop + lr::kDayState, ls::kHeat);
    rs.aa.setI(loop + lp::kForced, lp::kNotForced);
    std::int32_t r = loop, s1 = sc, r1 = rc;
    const std::int32_t by = rs.plt.ptrplt.i(pw::ptr::kBypasses);
    FLUIDPLANT(rs, 11, r);
    for (auto _ : state) {
        // Both circuits run before the loop in each mode, and the bypass runs between the two
        // sweeps. Nothing is reset between iterations, so each starts from the state the last one
        // left.
        FLUIDCIRCUITALGS(rs, 31, s1);
        FLUIDCIRCUITALGS(rs, 31, r1);
        FLUIDPLANT(rs, 31, r);
        if (by > 0) FLUIDBYPASS(rs, 31, by);
        FLUIDCIRCUITALGS(rs, 32, s1);
        FLUIDCIRCUITALGS(rs, 32, r1);
        FLUIDPLANT(rs, 32, r);
        benchmark::ClobberMemory();
    }
    // Checked once after timing, so a loop that failed or drifted more than 0.01 F is reported as
    // an error instead of as a valid time.
    if (rs.status() != 0 || std::fabs(rs.aa.r(loop + lr::kOutletTemp) - 180.0f) > 0.01f)
        state.SkipWithError("the loop did not hold its setpoint");
}
BENCHMARK(BM_LoopPass);

}  // namespace
