// A circulation loop's pipe losses over the year, in-process: the example
// office (examples/office.inp) on the Chicago year with its hot-water loop's
// pipes outdoors, SUPPLY-LOSS-DT = 2 F and RETURN-LOSS-DT = 1 F.
//
// Checked by hand:
// - The pipes' UA from the design relation: the supply at the loop's 180 F
//   setpoint against the -4 F heating design day (a difference of 184 F),
//   the return 10 F (LOOP-DESIGN-DT) cooler (174 F from -4 F); with the circuit's
//   design flow F and the fluid's capacity factor c (Btu/h per gpm-F),
//   UA = -c F ln(1 - DT / difference).
// - Every hour with flow, the heat each pipe exchanges is what its UA gives
//   between the entering water and the outdoor dry bulb:
//   c f (1 - exp(-UA / (c f))) (T_out - T_in) at the hour's flow f; over the
//   year that sum lies within 2 % of UA (T_out - T_in) summed (the two
//   differ by the water's own cooling along the pipe, UA / (2 c f), about 1 %
//   at the loop's idle flow).
// - The loop's year balance: what the boiler and the pump put into the water
//   less what the coils take (counted from the loop's supply temperature, so
//   with the supply pipe's loss inside it) is what the return pipe loses,
//   within the plant's 1 % load tolerance of the coils' heat (and the water's
//   stored heat, a few hundredths of an MBtu).
// - Energy end to end: what the boiler and the pump put into the water is the
//   heat the air side took from the coils (SS-A's year heating, from the air
//   side's own books) plus both pipes' losses, within 0.5 % of the total.
// - Both hold for a loop that runs on demand too: in the hours it is off its
//   pipes' water stands (its coils' nodes still carry their three-way valves'
//   flow, which once made the pipes lose heat as if it flowed: 7 MBtu a year
//   that nothing supplied).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "engine/entry.h"
#include "engine/plant.h"
#include "engine/plt/boiler.h"
#include "engine/plt/bypass.h"
#include "engine/plt/circuit.h"
#include "engine/plt/coils.h"
#include "engine/plt/fluid.h"
#include "engine/plt/loop.h"
#include "engine/plt/pump.h"
#include "engine/plt/words.h"
#include "engine/runstate.h"
#include "engine/weather.h"
#include "inprocess_run.h"

namespace {

using inproc::replaced;
namespace lr = engine::plantwords::looprec;
namespace lf = engine::plantwords::loopfluid;
namespace bo = engine::plantwords::boiler;
namespace pu = engine::plantwords::pump;
namespace fn = engine::plantwords::fluidnode;
namespace cr = engine::plantwords::circuitrec;
namespace pk = engine::plantwords::kind;

struct Pipe {
    double ua = 0, heat = 0, byHand = 0, uaDt = 0, offHeat = 0, offByHand = 0;
    int hours = 0, off = 0;
};
struct Year {
    Pipe supply, ret;
    double boiler = 0, pump = 0, coils = 0, c = 0, supplyFlow = 0, returnFlow = 0;
    int calls = 0;
};
Year& year() {
    static Year y;
    return y;
}

// The hour's pipe of circuit `c`: its heat against the hand formula.
void takePipe(const engine::RunState& r, std::int32_t c, double cf, Pipe& p) {
    const std::int32_t pipe = r.aa.i(c + cr::kPipeNode), in = r.aa.i(c + cr::kInletNode);
    p.ua = r.aa.r(pipe + cr::kPipeUa);
    const double flow = r.aa.r(in + fn::kFlow);
    const double heat = r.aa.r(c + cr::kPipeHeat);
    if (!(flow > 0.00001)) {
        // Without flow the water standing in the pipe cools towards the
        // outdoors: C (T_out - T) (1 - exp(-UA / C)) over the hour, with C
        // the circuit water's heat capacity and T its stored temperature at
        // the hour's start.
        const double cap = r.aa.r(c + cr::kCapacity);
        const double t = r.aa.r(c + cr::kStoredStart) / cap;
        const double tout = r.sim.weath.r(engine::wth::kDryBulb);
        p.offHeat += heat;
        p.offByHand += cap * (1.0 - std::exp(-p.ua / cap)) * (tout - t);
        ++p.off;
        return;
    }
    // The water entering the pipe: the circuit's inlet (supply) or what the
    // loads return (the return circuit's inlet), before the pipe.
    const double tin = r.aa.r(in + fn::kTemperature);
    const double tout = r.sim.weath.r(engine::wth::kDryBulb);
    const double e = 1.0 - std::exp(-p.ua / (cf * flow));
    p.heat += heat;
    p.byHand += cf * flow * e * (tout - tin);
    p.uaDt += p.ua * (tout - tin);
    ++p.hours;
}

// The office's loop with the losses and the loop operation given; answers
// the year's figures after checking them.
void RunTheOfficesLoop(const std::string& operation, bool standingHours) {
    std::string text = inproc::slurp(inproc::sourcePath("examples/office.inp"));
    text = replaced(text, "\"Hw\" = CIRCULATION-LOOP TYPE = HW LOOP-PUMP = \"HwPump\" ..",
                    "\"Hw\" = CIRCULATION-LOOP TYPE = HW LOOP-PUMP = \"HwPump\" SUPPLY-LOSS-DT = 2 RETURN-LOSS-DT = 1 " +
                        operation + " ..");
    inproc::InProcessRun run("loop_losses", text);
    run.prepare(inproc::chicagoWeather());
    year() = Year{};
    run.rs->sys.plant.mechequipSim = [](engine::RunState& r, int mode) {
        engine::MECHEQUIP_SIM(r, mode);
        if (mode != 31) return;
        // The year's hours: past the design days and the first day's warm-up
        // passes.
        const auto& dq = r.sys.deshrq;
        const std::int32_t warmups = dq.i(engine::air::deshrq::kWarmups) > 0 ? dq.i(engine::air::deshrq::kWarmups) : 7;
        if (dq.i(engine::air::deshrq::kDesignPeriod) > 0 || dq.i(engine::air::deshrq::kPass) <= warmups) return;
        Year& y = year();
        ++y.calls;
        const std::int32_t loop = r.plt.ptrplt.i(engine::plantwords::ptr::first(pk::kLoop));
        const std::int32_t boiler = r.plt.ptrplt.i(engine::plantwords::ptr::first(pk::kBoiler));
        const std::int32_t pump = r.plt.ptrplt.i(engine::plantwords::ptr::first(pk::kPump));
        const std::int32_t sc = r.aa.i(loop + lr::kSupplyCircuit), rc = r.aa.i(loop + lr::kReturnCircuit);
        y.c = r.aa.r(loop + lf::kCapacityFactor);
        y.supplyFlow = r.aa.r(sc + cr::kDesignFlow);
        y.returnFlow = r.aa.r(rc + cr::kDesignFlow);
        takePipe(r, sc, y.c, y.supply);
        takePipe(r, rc, y.c, y.ret);
        y.boiler += r.aa.r(boiler + bo::kLoad);
        y.pump += r.aa.r(pump + pu::kHeat);
        // The coils' returned loads on the return circuit's inlet.
        const std::int32_t in = r.aa.i(rc + cr::kInletNode);
        const std::int32_t list = r.aa.i(in + engine::node::kLink);
        for (std::int32_t k = 1; list > 0 && k <= engine::listCount(r, list); ++k) {
            const std::int32_t n = engine::listItem(r, list, k);
            y.coils += -r.aa.r(n + engine::node::kWeight) * r.aa.r(n + engine::plantwords::coil::cnode::kLoad);
        }
    };
    const std::int32_t result = engine::runSim(*run.rs);
    const std::string listing = run.listing();
    ASSERT_EQ(result, 0) << listing.substr(listing.size() > 4000 ? listing.size() - 4000 : 0);
    EXPECT_EQ(listing.find("either excessive or impossible"), std::string::npos);
    const Year& y = year();
    ASSERT_EQ(y.calls, 8760);
    ASSERT_GT(y.c, 400.0);
    ASSERT_GT(y.supplyFlow, 1.0);
    // The UA by hand from the design relation.
    EXPECT_NEAR(y.supply.ua, -y.c * y.supplyFlow * std::log(1.0 - 2.0 / 184.0), 1e-4 * y.supply.ua);
    EXPECT_NEAR(y.ret.ua, -y.c * y.returnFlow * std::log(1.0 - 1.0 / 174.0), 1e-4 * y.ret.ua);
    for (const Pipe* p : {&y.supply, &y.ret}) {
        if (standingHours) {
            ASSERT_GT(p->off, 100) << "the loop stands idle when nothing calls for heat";
            ASSERT_GT(p->hours, 1000);
        } else {
            ASSERT_GT(p->hours, 8000);
        }
        EXPECT_LT(p->heat, 0.0) << "a hot loop outdoors in Chicago loses heat";
        EXPECT_NEAR(p->heat, p->byHand, 1e-3 * std::fabs(p->byHand));
        EXPECT_NEAR(p->heat, p->uaDt, 0.02 * std::fabs(p->uaDt));
        EXPECT_NEAR(p->offHeat, p->offByHand, 1e-3 * std::fabs(p->offByHand) + 1.0);
        if (p->off > 0) EXPECT_LT(p->offHeat, 0.0) << "standing hot water outdoors loses heat";
    }
    // The loop's year balance (Btu). The coils' returned loads are counted
    // from the loop's supply temperature, so what the supply pipe loses on the
    // way to them is inside them, and so is what its standing water lost (it
    // reaches them cooler when the loop runs again): boiler + pump - coils =
    // what the return pipe loses, flowing and standing.
    EXPECT_NEAR(y.boiler + y.pump - y.coils, -(y.ret.heat + y.ret.offHeat), 0.01 * y.coils + 0.02e6)
        << "boiler " << y.boiler * 1e-6 << " MBtu, pump " << y.pump * 1e-6 << ", coils " << y.coils * 1e-6
        << ", return pipe " << -y.ret.heat * 1e-6;
    // The air side's year heating: SS-A's TOT line (cooling, then heating in
    // MBtu, negative).
    double airHeating = 0;
    const std::size_t page = listing.find("REPORT- SS-A");
    ASSERT_NE(page, std::string::npos);
    const std::size_t tot = listing.find("\nTOT ", page);
    ASSERT_NE(tot, std::string::npos);
    {
        std::istringstream line(listing.substr(tot + 5, listing.find('\n', tot + 1) - tot - 5));
        double cooling = 0;
        line >> cooling >> airHeating;
        airHeating = -airHeating * 1e6;
    }
    ASSERT_GT(airHeating, 50e6);
    const double out = airHeating - y.supply.heat - y.ret.heat - y.supply.offHeat - y.ret.offHeat;
    EXPECT_NEAR(y.boiler + y.pump, out, 0.005 * out)
        << "boiler " << y.boiler * 1e-6 << " + pump " << y.pump * 1e-6 << " MBtu against the air's " << airHeating * 1e-6
        << " and the pipes' " << -(y.supply.heat + y.ret.heat) * 1e-6;
    std::printf("office loop pipes, Chicago year: supply UA %.2f, return UA %.2f Btu/h-F; supply lost %.2f, return %.2f MBtu "
                "(UA dT %.2f in all), standing %.3f and %.3f MBtu in %d and %d hours without flow; boiler %.2f + pump "
                "%.2f - coils %.2f MBtu; the air's heating %.2f MBtu\n",
                y.supply.ua, y.ret.ua, -y.supply.heat * 1e-6, -y.ret.heat * 1e-6, -(y.supply.uaDt + y.ret.uaDt) * 1e-6,
                -y.supply.offHeat * 1e-6, -y.ret.offHeat * 1e-6, y.supply.off, y.ret.off, y.boiler * 1e-6, y.pump * 1e-6, y.coils * 1e-6, airHeating * 1e-6);
}

TEST(LoopLosses, TheOfficesHotWaterPipesOverTheYear) { RunTheOfficesLoop("", false); }

// A loop that runs only on demand stands still in the hours without a call
// for heat: its standing water cools outdoors by its UA and heat capacity.
TEST(LoopLosses, StandingWaterCoolsWhileTheLoopIsOff) { RunTheOfficesLoop("LOOP-OPERATION = DEMAND", true); }

}  // namespace
