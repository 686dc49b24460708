// The box heated by hot water over a January week, hour by hour: the heat
// the boiler gives the loop against what the heating coil takes and the
// pump adds, the boiler's fuel against its curves, the loop's temperatures
// against its flow and the metered fuel against the boiler's.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/entry.h"
#include "engine/plant.h"
#include "engine/plt/boiler.h"
#include "engine/plt/circuit.h"
#include "engine/plt/bypass.h"
#include "engine/plt/fluid.h"
#include "engine/plt/loop.h"
#include "engine/plt/pump.h"
#include "engine/plt/words.h"
#include "engine/runstate.h"
#include "engine/sys/records.h"
#include "inprocess_run.h"

namespace {

using inproc::boxText;
using inproc::replaced;
namespace lr = engine::plantwords::looprec;
namespace bo = engine::plantwords::boiler;
namespace pu = engine::plantwords::pump;
namespace fn = engine::plantwords::fluidnode;
namespace pk = engine::plantwords::kind;

std::string thermostat(const std::string& name, int t) {
    std::string v;
    for (int h = 0; h < 24; ++h) v += std::to_string(t) + " ";
    std::string days;
    for (int d = 0; d < 10; ++d) days += "\"" + name + "D\" ";
    return "\"" + name + "D\" = DAY-SCHEDULE TYPE = TEMPERATURE VALUES = ( " + v + ") ..\n\"" + name +
           "W\" = WEEK-SCHEDULE TYPE = TEMPERATURE DAY-SCHEDULES = ( " + days + ") ..\n\"" + name +
           "\" = SCHEDULE TYPE = TEMPERATURE MONTH = ( 12 ) DAY = ( 31 ) WEEK-SCHEDULES = ( \"" + name + "W\" ) ..\n";
}

std::string inputText(bool year) {
    std::string text = boxText();
    if (!year) text = replaced(text, "END-MONTH = 12 END-DAY = 31", "END-MONTH = 1 END-DAY = 7");
    return replaced(text, "END ..",
                    thermostat("Heat", 68) + thermostat("Cool", 76) +
                        "\"Gas\" = FUEL-METER TYPE = NATURAL-GAS ..\n"
                        "\"HwPump\" = PUMP ..\n"
                        "\"Hw\" = CIRCULATION-LOOP TYPE = HW LOOP-PUMP = \"HwPump\" ..\n"
                        "\"Boiler\" = BOILER TYPE = HW-BOILER HW-LOOP = \"Hw\" FUEL-METER = \"Gas\" ..\n"
                        "\"House\" = SYSTEM TYPE = RESYS SUPPLY-FLOW = 800 COOLING-CAPACITY = 24000 "
                        "COOL-SH-CAP = 18000 COOLING-EIR = 0.3 HEATING-CAPACITY = -24000 "
                        "HEAT-SOURCE = HOT-WATER HW-LOOP = \"Hw\" ..\n"
                        "\"Box-Z\" = ZONE SPACE = \"Box\" HEAT-TEMP-SCH = \"Heat\" COOL-TEMP-SCH = \"Cool\" ..\n"
                        "END ..");
}

struct Hour {
    int month = 0, day = 0, hour = 0, passes = 0;
    double coilLoad = 0, loopLoad = 0, boilerLoad = 0, fuel = 0, pumpHeat = 0, pumpKw = 0;
    double tin = 0, tout = 0, inFlow = 0, outFlow = 0, cp = 0, meterFuel = 0;
    double plr = 0, rf = 0, hirNow = 0, capacity = 0;
    int loop32 = 0, circuit32 = 0, failed = 0;
    double coilSupplyT = 0, storedChange = 0;
};
struct Record {
    std::vector<Hour> hours;
    int loop32 = 0, circuit32 = 0;  // return-sweep calls of the loop and its circuits in the hour
};
Record& record() {
    static Record r;
    return r;
}

void checkEveryHour(bool year) {
    inproc::InProcessRun run("hw_balance", inputText(year));
    run.prepare(inproc::chicagoWeather());
    record() = {};
    run.rs->sys.plant.mechequipRead = [](engine::RunState& r, int mode) {
        engine::MECHEQUIP_READ(r, mode);
        if (mode == 1) {
            auto loop = r.plt.families.loop, circuit = r.plt.families.circuit;
            r.plt.families.loop = [loop](engine::RunState& s, std::int32_t m, std::int32_t& rec) {
                if (m == 32) ++record().loop32;
                loop(s, m, rec);
            };
            r.plt.families.circuit = [circuit](engine::RunState& s, std::int32_t m, std::int32_t& rec) {
                if (m == 32) ++record().circuit32;
                circuit(s, m, rec);
            };
        }
    };
    run.rs->sys.plant.mechequipSim = [](engine::RunState& r, int mode) {
        auto& rec = record();
        rec.loop32 = rec.circuit32 = 0;
        engine::MECHEQUIP_SIM(r, mode);
        if (mode != 31) return;
        Hour h;
        h.month = r.sim.time.i(engine::time_::kMonth);
        h.day = r.sim.time.i(engine::time_::kDay);
        h.hour = r.sim.time.i(engine::time_::kHour);
        h.passes = r.plt.simdat.i(engine::plantwords::simdat::kPass);
        h.loop32 = rec.loop32;
        h.circuit32 = rec.circuit32;
        const std::int64_t s = r.sys.ptrsys.i(engine::ptrsys::kFirstSystem);
        h.coilLoad = r.aa.r(s + 975);
        const std::int32_t loop = r.plt.ptrplt.i(engine::plantwords::ptr::first(pk::kLoop));
        const std::int32_t boiler = r.plt.ptrplt.i(engine::plantwords::ptr::first(pk::kBoiler));
        const std::int32_t pump = r.plt.ptrplt.i(engine::plantwords::ptr::first(pk::kPump));
        h.loopLoad = r.aa.r(loop + engine::plantwords::loop::kLoad);
        h.boilerLoad = r.aa.r(boiler + bo::kLoad);
        h.fuel = r.aa.r(boiler + bo::kFuelInput);
        h.plr = r.aa.r(boiler + bo::kPlr);
        h.rf = r.aa.r(boiler + bo::kRunFraction);
        h.hirNow = r.aa.r(boiler + bo::kHirNow);
        h.capacity = r.aa.r(boiler + bo::kDesignCapacity);
        h.pumpHeat = r.aa.r(pump + pu::kHeat);
        h.pumpKw = r.aa.r(pump + pu::kKw);
        const std::int32_t in = r.aa.i(loop + lr::kInletNode), out = r.aa.i(loop + lr::kOutletNode);
        h.tin = r.aa.r(in + fn::kTemperature);
        h.tout = r.aa.r(out + fn::kTemperature);
        h.inFlow = r.aa.r(in + fn::kFlow);
        h.outFlow = r.aa.r(out + fn::kFlow);
        h.cp = r.aa.r(loop + engine::plantwords::loopfluid::kCapacityFactor);
        for (std::int32_t m = r.plt.ptrplt.i(engine::plantwords::ptr::first(pk::kMeter)); m > 0;
             m = r.aa.i(m + engine::plantwords::meter::kNext)) {
            if (r.aa.i(m + engine::plantwords::meter::kType) == engine::plantwords::meter::kFuelMeter)
                h.meterFuel += r.aa.r(m + engine::plantwords::meter::kHourTotal);
        }
        {
            namespace cr = engine::plantwords::circuitrec;
            const std::int32_t sc = r.aa.i(loop + lr::kSupplyCircuit);
            h.coilSupplyT = r.aa.r(r.aa.i(sc + cr::kFarNode) + fn::kTemperature);
            h.storedChange = r.aa.r(sc + cr::kStoredChange);
        }
        h.failed = r.plt.simdat.i(engine::plantwords::simdat::kFailedHours);
        rec.hours.push_back(h);
    };
    const std::int32_t result = engine::runSim(*run.rs);
    const std::string listing = run.listing();
    ASSERT_EQ(result, 0) << listing.substr(listing.size() > 6000 ? listing.size() - 6000 : 0);
    const auto& hours = record().hours;
    ASSERT_GT(hours.size(), 168u);
    double coil = 0, supplied = 0, fuel = 0, metered = 0;
    int heating = 0, floatingOff = 0;
    for (std::size_t k = 0; k < hours.size(); ++k) {
        const Hour& h = hours[k];
        const std::string at = "call " + std::to_string(k) + " on " + std::to_string(h.month) + "/" +
                               std::to_string(h.day) + " hour " + std::to_string(h.hour);
        // The iteration settles well before the caution at pass 41; no hour fails.
        EXPECT_LE(h.passes, 20) << at;
        EXPECT_EQ(h.failed, 0) << at;
        // The hour starts with every plant node flagged: the return sweep
        // carries the loop and both its circuits at least once.
        EXPECT_GE(h.loop32, 1) << at;
        EXPECT_GE(h.circuit32, 2) << at;
        // The coil sees the supply the loop makes (no pipe loss modelled),
        // moved by what the supply circuit's water (LOOP-VOLUME's default)
        // gives or takes as the hour's flow mixes with it, within the plant's
        // temperature tolerance (0.1 F): a supply that moved by less since
        // the circuit's last sweep is not carried to the coil again.
        EXPECT_NEAR(h.coilSupplyT, h.tout + h.storedChange, 0.1) << at;
        // The loop's heating load is what its flow carries back less the
        // pump's heat: flow x capacity factor x (supply - return) - pump heat.
        // A floating hour (no load) may end with its supply above the return
        // by a few tenths more than the pump's rise, the stored water of the
        // circuits still settling within the plant's temperature tolerance;
        // such hours are counted (a handful of the year).
        const double carried = std::max(h.inFlow * h.cp * (h.tout - h.tin) - h.pumpHeat, 0.0);
        if (h.loopLoad == 0.0 && std::fabs(carried) > 5.0)
            ++floatingOff;
        else
            EXPECT_NEAR(h.loopLoad, carried, 5.0 + 0.002 * std::fabs(h.loopLoad)) << at;
        // The boiler gives the loop its load, within what the plant's
        // iteration resolves: its load tolerance (1 %) and its temperature
        // tolerance (0.1 F) on the loop's flow.
        const double tolerance = 0.01 * std::fabs(h.loopLoad) + h.inFlow * h.cp * 0.1;
        EXPECT_NEAR(h.boilerLoad, h.loopLoad, tolerance) << at;
        // In an hour that starts and ends at the 180 F setpoint the boiler
        // and the pump give what the coil takes. (With no load the running
        // pump's heat warms the loop above its setpoint; the next load takes
        // that heat back before the boiler fires.)
        const bool steady = k > 0 && std::fabs(hours[k - 1].tout - 180.0) < 0.01 && std::fabs(h.tout - 180.0) < 0.01;
        if (h.coilLoad < 0.0 && steady) {
            ++heating;
            EXPECT_NEAR(h.boilerLoad + h.pumpHeat, -h.coilLoad, tolerance) << at;
            coil += -h.coilLoad;
            supplied += h.boilerLoad + h.pumpHeat;
        }
        // Fuel by hand from the boiler's curves: heat-input ratio 1.25 (the
        // writer's default for a hot-water boiler), HIR-FPLR
        // (x + 0.025) / 1.025 (its default), HIR-FT none (1.0), minimum ratio
        // 0.25 below which the boiler cycles at full-ratio-0.25 firing.
        const double ratio = h.boilerLoad / h.capacity;
        double expected = 0.0;
        if (ratio > 0.0) {
            const double plr = std::max(ratio, 0.25), rf = std::min(1.0, ratio / 0.25);
            expected = h.capacity * 1.25 * (plr + 0.025) / 1.025 * rf;
        }
        EXPECT_NEAR(h.fuel, expected, 1.0 + 0.001 * expected) << at;
        // The fuel meter carries the boiler's fuel (nothing else burns).
        EXPECT_NEAR(h.meterFuel, h.fuel, 1.0 + 1e-5 * h.fuel) << at;
        fuel += h.fuel;
        metered += h.meterFuel;
    }
    EXPECT_GT(heating, 100);
    EXPECT_LE(floatingOff, 5) << "floating hours whose supply ends above the return by more than the pump's rise";
    EXPECT_NEAR(supplied, coil, 0.002 * coil);
    std::printf("%s: %zu plant calls, %d heating hours at the setpoint, coil %.4g Btu, boiler and pump %.4g Btu, "
                "fuel %.4g Btu\n",
                year ? "year" : "January week", hours.size(), heating, coil, supplied, fuel);
    EXPECT_NEAR(metered, fuel, 1e-5 * fuel);
    // The boiler was sized from the coil: design flow x capacity factor x the
    // loop's 10 F design difference, the coil's 24,000 Btu/h.
    EXPECT_NEAR(hours.back().capacity, 24000.0, 0.005 * 24000.0);
}

TEST(HotWaterLoopBalance, EveryHourOfAJanuaryWeek) { checkEveryHour(false); }
TEST(HotWaterLoopBalance, EveryHourOfAYear) { checkEveryHour(true); }

}  // namespace
