// The whole plant of the box over a year, in-process: a single-zone reheat
// system whose heating coil is on a hot-water loop (gas boiler, pump) and
// whose cooling coil is on a chilled-water loop of purchased chilled water
// (a CHW-METER, a pump); a domestic hot-water loop with a gas water heater
// and a hot-water use; one electric and one fuel meter. Each counted hour
// the test keeps the coils' loads, what each component gave, the meters,
// and sums them itself; the year's energy balances and the PS-H pages'
// year lines are checked against those sums.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "engine/entry.h"
#include "engine/csupport/framework.h"
#include "engine/plant.h"
#include "engine/plt/bypass.h"
#include "engine/plt/boiler.h"
#include "engine/plt/dwheater.h"
#include "engine/plt/fluid.h"
#include "engine/plt/loop.h"
#include "engine/plt/process.h"
#include "engine/plt/pump.h"
#include "engine/plt/words.h"
#include "engine/runstate.h"
#include "inprocess_run.h"
#include "whole_plant_input.h"
#include "plant_records.h"
#include "summary.h"

namespace {

using inproc::named;
using inproc::records;
using inproc::yearLine;

using inproc::replaced;
using inproc::wholePlantInput;
namespace pw = engine::plantwords;
namespace pk = pw::kind;
namespace mw = pw::meter;
namespace fn = pw::fluidnode;
namespace lr = pw::looprec;

// Sums over the counted hours of the year.
struct Year {
    int hours = 0, failed = 0;
    double hwCoil = 0, chwCoil = 0, hwLoop = 0, chwLoop = 0, boilerLoad = 0, boilerFuel = 0, heaterFuel = 0;
    double hwPumpHeat = 0, hwPumpKw = 0, chwPumpHeat = 0, chwPumpKw = 0, processLoad = 0;
    double hwFlow = 0, chwFlow = 0, dhwFlow = 0;
    double elecMeter = 0, fuelMeter = 0, chwMeter = 0, elecParts = 0, fuelParts = 0;
};
Year& year() {
    static Year y;
    return y;
}

double nodeValue(const engine::RunState& r, std::int32_t n) { return n > 0 ? r.aa.r(n + engine::node::kSecondVar) : 0.0; }

// One counted hour, after the plant's hour.
void takeHour(const engine::RunState& r) {
    Year& y = year();
    ++y.hours;
    const std::int64_t s = r.sys.ptrsys.i(engine::ptrsys::kFirstSystem);
    y.hwCoil += -r.aa.r(s + 975);
    y.chwCoil += r.aa.r(s + 978);
    y.elecParts += r.aa.r(s + 423);  // fans and the zone's lights and equipment
    const std::int32_t hw = named(r, pk::kLoop, "Hw"), chw = named(r, pk::kLoop, "Chw"),
                       dhw = named(r, pk::kLoop, "Service");
    y.hwLoop += r.aa.r(hw + pw::loop::kLoad);
    y.chwLoop += r.aa.r(chw + pw::loop::kLoad);
    y.hwFlow += r.aa.r(r.aa.i(hw + lr::kOutletNode) + fn::kFlow);
    y.chwFlow += r.aa.r(r.aa.i(chw + lr::kOutletNode) + fn::kFlow);
    y.dhwFlow += r.aa.r(r.aa.i(dhw + lr::kOutletNode) + fn::kFlow);
    const std::int32_t boiler = named(r, pk::kBoiler, "Boiler"), heater = named(r, pk::kWaterHeater, "Heater");
    y.boilerLoad += r.aa.r(boiler + pw::boiler::kLoad);
    y.boilerFuel += r.aa.r(boiler + pw::boiler::kFuelInput);
    y.heaterFuel += nodeValue(r, r.aa.i(heater + pw::dwheater::kFuelMeter));
    y.fuelParts += nodeValue(r, r.aa.i(boiler + pw::boiler::kFuelMeter)) +
                   nodeValue(r, r.aa.i(heater + pw::dwheater::kFuelMeter));
    for (std::int32_t n : {r.aa.i(boiler + pw::boiler::kElecMeter), r.aa.i(boiler + pw::boiler::kAuxMeter),
                           r.aa.i(heater + pw::dwheater::kElecMeter), r.aa.i(heater + pw::dwheater::kAuxMeter)})
        y.elecParts += nodeValue(r, n);
    const std::int32_t hwPump = named(r, pk::kPump, "HwPump"), chwPump = named(r, pk::kPump, "ChwPump");
    y.hwPumpHeat += r.aa.r(hwPump + pw::pump::kHeat);
    y.hwPumpKw += r.aa.r(hwPump + pw::pump::kKw);
    y.chwPumpHeat += r.aa.r(chwPump + pw::pump::kHeat);
    y.chwPumpKw += r.aa.r(chwPump + pw::pump::kKw);
    for (std::int32_t q : {hwPump, chwPump}) y.elecParts += nodeValue(r, r.aa.i(q + pw::pump::kMeter));
    y.processLoad += r.aa.r(named(r, pk::kProcessLoad, "Sinks") + pw::procload::kLoad);
    for (std::int32_t m : records(r, pk::kMeter)) {
        const std::int32_t type = r.aa.i(m + mw::kType);
        const double v = r.aa.r(m + mw::kHourTotal);
        if (type == mw::kElectric) y.elecMeter += v;
        if (type == mw::kFuelMeter) y.fuelMeter += v;
        if (type == mw::kChilledWater) y.chwMeter += v;
    }
    y.failed = r.plt.simdat.i(pw::simdat::kFailedHours);
}

TEST(WholePlant, AYearOfTheBoxBalancesItsPlantAndPrintsItsPages) {
    inproc::InProcessRun run("whole_plant", wholePlantInput());
    year() = {};
    const std::int32_t result = inproc::runTakingPlantHours(run, takeHour);
    const std::string listing = run.listing();
    ASSERT_EQ(result, 0) << inproc::listingTail(listing);
    const Year& y = year();
    ASSERT_EQ(y.hours, 8760);
    EXPECT_EQ(y.failed, 0);
    std::printf("year: hot-water coil %.5g Btu, boiler %.5g + pump %.5g; chilled-water coil %.5g Btu + pump %.5g, "
                "metered %.5g; fuel %.5g Btu; electricity %.5g kWh\n",
                y.hwCoil, y.boilerLoad, y.hwPumpHeat, y.chwCoil, y.chwPumpHeat, y.chwMeter, y.fuelMeter, y.elecMeter);
    // Both coils carried load in the year.
    EXPECT_GT(y.hwCoil, 1.0e5);
    EXPECT_GT(y.chwCoil, 1.0e6);
    // The plant's load tolerance (1 %): what the boiler and the pump gave
    // the hot water is what the heating coil took; the chilled water bought
    // is what the cooling coil gave it plus the pump's heat.
    EXPECT_NEAR(y.boilerLoad + y.hwPumpHeat, y.hwCoil, 0.01 * y.hwCoil);
    EXPECT_NEAR(y.chwMeter, y.chwCoil + y.chwPumpHeat, 0.01 * y.chwCoil);
    EXPECT_NEAR(y.chwMeter, y.chwLoop, 1e-5 * y.chwLoop);
    // The meters carry what was put on them.
    EXPECT_NEAR(y.fuelMeter, y.boilerFuel + y.heaterFuel, 1e-5 * y.fuelMeter);
    EXPECT_NEAR(y.fuelParts, y.boilerFuel + y.heaterFuel, 1e-5 * y.fuelMeter);
    EXPECT_NEAR(y.elecMeter, y.elecParts, 1e-5 * y.elecMeter);
    EXPECT_GT(y.hwPumpKw, 0.0);
    EXPECT_GT(y.chwPumpKw, 0.0);
    // The report step ran every page with the library's layouts.
    for (const char* title : {"BEPS Building Energy Performance", "PS-B Utility and Fuel Use Summary",
                              "PS-E Energy End-Use Summary for all Electric Meters",
                              "PS-E Energy End-Use Summary for all Fuel Meters",
                              "PS-E Energy End-Use Summary for all CHW Meters", "PS-F Energy End-Use Summary for     Elec",
                              "PS-F Energy End-Use Summary for     Gas"})
        EXPECT_NE(listing.find("REPORT- " + std::string(title)), std::string::npos) << title;
    // No plant hour failed to converge, and BEPS says so.
    EXPECT_NE(listing.find("PERCENT OF HOURS ANY PLANT LOAD NOT SATISFIED                 =    0.00"), std::string::npos);
    // The PS-H year lines: sums printed in MBtu (3 decimals), kWh and gpm-hours.
    auto mbtu = [](double btu) { return btu * 1.0e-6; };
    auto near = [](double printed, double expected, double step) {
        return std::fabs(printed - expected) <= 0.5 * step + 1e-4 * std::fabs(expected);
    };
    struct Value {
        std::size_t at;  // position on the line
        double expected, step;
    };
    struct Page {
        const char* component;
        std::vector<Value> values;
    };
    const double m3 = 0.001, k1 = 0.1;
    const Page pages[] = {
        {"HwPump", {{0, mbtu(y.hwPumpHeat), m3}, {1, y.hwPumpKw, k1}}},
        {"ChwPump", {{0, mbtu(y.chwPumpHeat), m3}, {1, y.chwPumpKw, k1}}},
        {"Boiler", {{0, mbtu(y.boilerLoad), m3}, {1, 0.0, m3}, {2, mbtu(y.boilerFuel), m3}, {3, 0.0, m3}}},
        {"Heater", {{1, 0.0, m3}, {2, mbtu(y.heaterFuel), m3}, {3, 0.0, m3}}},
        {"Sinks", {{0, mbtu(y.processLoad), m3}, {2, 0.0, m3}, {3, 0.0, m3}}},
        {"Hw", {{0, y.hwFlow, k1}}},
        {"Chw", {{0, y.chwFlow, k1}}},
        {"Service", {{0, y.dhwFlow, k1}}},
    };
    for (const Page& p : pages) {
        const auto v = yearLine(listing, p.component);
        ASSERT_FALSE(v.empty()) << p.component;
        for (const Value& e : p.values) {
            ASSERT_LT(e.at, v.size()) << p.component;
            EXPECT_TRUE(near(v[e.at], e.expected, e.step))
                << p.component << " value " << e.at << ": printed " << v[e.at] << ", summed " << e.expected;
        }
    }
    // The launcher's summary keeps each kind of meter under its own label:
    // the gas is the boiler's and the heater's fuel, the chilled water what
    // the CHW-METER bought (MBtu, from the PS-E pages' year lines).
    const auto figures = runsummary::collect({std::string(INPROC_LIST_FOLDER) + "/", (run.project / "R").string(), false, 1});
    auto figure = [&](const std::string& name) {
        for (const auto& g : figures)
            if (g.section == "site" && g.name == name) return g.value;
        return -1.0;
    };
    EXPECT_NEAR(figure("fuel: total"), mbtu(y.fuelMeter), 1e-4 * mbtu(y.fuelMeter) + 1e-3);
    EXPECT_NEAR(figure("chilled water: total"), mbtu(y.chwMeter), 1e-4 * mbtu(y.chwMeter) + 1e-3);
    EXPECT_NEAR(figure("fuel: space heating") + figure("fuel: domest hot wtr"), mbtu(y.boilerFuel + y.heaterFuel),
                1e-4 * mbtu(y.fuelMeter) + 2e-3);
    EXPECT_NEAR(figure("chilled water: space cooling"), mbtu(y.chwMeter), 1e-4 * mbtu(y.chwMeter) + 1e-3);
    EXPECT_EQ(figure("steam: total"), -1.0);  // no steam meter, no steam line
}

// Plant pages asked for without any systems page (no SYSTEMS-REPORT, or one
// that selects nothing) still reach the listing: the report step runs on a
// report file with its header.
TEST(WholePlant, PlantPagesPrintWithoutSystemsPages) {
    for (const char* systems : {"", "SYSTEMS-REPORT HOURLY-DATA-SAVE = NO-SAVE ..\n"}) {
        SCOPED_TRACE(systems);
        const std::string text =
            replaced(wholePlantInput(systems), "END-MONTH = 12 END-DAY = 31", "END-MONTH = 1 END-DAY = 7");
        inproc::InProcessRun run("whole_plant_pages", text);
        const std::int32_t result = run.run();
        const std::string listing = run.listing();
        ASSERT_EQ(result, 0) << listing.substr(listing.size() > 4000 ? listing.size() - 4000 : 0);
        EXPECT_EQ(listing.find("found no header record"), std::string::npos);
        for (const char* title : {"BEPS Building Energy Performance", "PS-B Utility and Fuel Use Summary",
                                  "PS-E Energy End-Use Summary for all Electric Meters",
                                  "PS-E Energy End-Use Summary for all Fuel Meters",
                                  "PS-F Energy End-Use Summary for     Gas",
                                  "PS-H Loads and Energy Usage for     Boiler"})
            EXPECT_NE(listing.find("REPORT- " + std::string(title)), std::string::npos) << title;
        EXPECT_EQ(listing.find("REPORT- SS-A"), std::string::npos);
    }
}

}  // namespace

namespace {

// The chilled-water loop's sizing as the first counted hour sees it.
struct Sizing {
    bool taken = false;
    double loopHead = 0, loopFlow = 0, pumpHead = 0, pumpFlow = 0, pumpKw = 0, motorEff = 0, mechEff = 0;
    double density = 0, capacityFactor = 0, concentration = 0;
};
Sizing& sizing() {
    static Sizing s;
    return s;
}

// A loop without PIPE-HEAD needs the head its coil needs: the coil's
// CHW-COIL-HEAD, else the usual 10 ft; its pump is sized to that head and the
// loop's flow (brake power gpm x ft x density / (3960 x 62.3 x efficiency)).
TEST(WholePlant, ALoopWithoutPipeHeadTakesItsHeadFromItsCoils) {
    struct Case {
        const char* coil;
        double head;
    };
    for (const Case& c : {Case{"", 10.0}, Case{"CHW-COIL-HEAD = 25 ", 25.0}}) {
        SCOPED_TRACE(c.coil);
        const std::string text = replaced(wholePlantInput("", "..\n", c.coil), "END-MONTH = 12 END-DAY = 31",
                                          "END-MONTH = 1 END-DAY = 3");
        inproc::InProcessRun run("whole_plant_head", text);
        run.prepare(inproc::chicagoWeather());
        sizing() = {};
        run.rs->sys.plant.plantStatistics = [](engine::RunState& r, int mode) {
            if (mode == 42 && !sizing().taken) {
                Sizing& z = sizing();
                z.taken = true;
                const std::int32_t chw = named(r, pk::kLoop, "Chw"), pump = named(r, pk::kPump, "ChwPump");
                z.loopHead = r.aa.r(chw + lr::kDesignHead);
                z.loopFlow = r.aa.r(chw + lr::kDesignFlow);
                z.pumpHead = r.aa.r(pump + pw::pump::kDesignHead);
                z.pumpFlow = r.aa.r(pump + pw::pump::kDesignFlow);
                z.pumpKw = r.aa.r(pump + pw::pump::kDesignKw);
                z.motorEff = r.aa.r(pump + pw::pump::kMotorEff);
                z.mechEff = r.aa.r(pump + pw::pump::kMechEff);
                z.density = r.aa.r(chw + pw::loopfluid::kDensity);
                z.capacityFactor = r.aa.r(chw + pw::loopfluid::kCapacityFactor);
                z.concentration = r.aa.r(chw + pw::loopfluid::kConcentration);
            }
            engine::PLANT_STATISTICS(r, mode);
        };
        const std::int32_t result = engine::runSim(*run.rs);
        const std::string listing = run.listing();
        ASSERT_EQ(result, 0) << listing.substr(listing.size() > 4000 ? listing.size() - 4000 : 0);
        const Sizing& z = sizing();
        ASSERT_TRUE(z.taken);
        std::printf("loop head %.4g ft flow %.4g gpm; pump head %.4g flow %.4g kW %.4g (motor %.3g, mech %.3g, %.4g lb/ft3)\n",
                    z.loopHead, z.loopFlow, z.pumpHead, z.pumpFlow, z.pumpKw, z.motorEff, z.mechEff, z.density);
        EXPECT_NEAR(z.loopHead, c.head, 1e-3 * c.head);
        EXPECT_NEAR(z.pumpHead, c.head, 1e-3 * c.head);
        // 24,000 Btu/h on 10 F of chilled water: 24000 / (500.4 x 10) = 4.80 gpm.
        EXPECT_NEAR(z.loopFlow, 24000.0 / (500.4 * 10.0), 0.01 * 4.8);
        EXPECT_NEAR(z.pumpFlow, z.loopFlow, 1e-4 * z.loopFlow);
        // The loop's water near 45 F weighs about 62.4 lb/ft3.
        EXPECT_NEAR(z.density, 62.4, 0.1);
        const double brake = z.pumpFlow * c.head * z.density / (3960.0 * 62.3 * z.mechEff);
        EXPECT_NEAR(z.pumpKw, brake * 0.7457 / z.motorEff, 0.005 * z.pumpKw + 1e-6);
        EXPECT_GT(z.pumpKw, 0.0);
    }
}

// A chilled-water loop of 30 % propylene glycol: the loop takes the glycol's
// properties at its design mean of 49 F (9.4 C). The published tables of
// aqueous propylene glycol (data/plant/glycol) at 9.44 C: 1025.55 kg/m3 and
// 3945.6 J/(kg K) at 27 %, 1030.67 and 3875.2 at 32 %, so at 30 % 1028.6
// kg/m3 = 64.22 lb/ft3 and 3903.4 J/(kg K) = 0.9323 Btu/(lb F): a capacity
// factor of 64.22 x 0.9323 x 8.0208 = 480.2 Btu/h per gpm and F (water's
// 500.4), so the coil's 24,000 Btu/h on 10 F takes 5.00 gpm.
TEST(WholePlant, AGlycolLoopRunsOnItsFluid) {
    const std::string text = replaced(wholePlantInput("", "FLUID = PROPYLENE-GLYCOL ANTI-FREEZE-CONC = 30 ..\n"),
                                      "END-MONTH = 12 END-DAY = 31", "END-MONTH = 1 END-DAY = 3");
    inproc::InProcessRun run("whole_plant_glycol", text);
    run.prepare(inproc::chicagoWeather());
    sizing() = {};
    run.rs->sys.plant.plantStatistics = [](engine::RunState& r, int mode) {
        if (mode == 42 && !sizing().taken) {
            Sizing& z = sizing();
            z.taken = true;
            const std::int32_t chw = named(r, pk::kLoop, "Chw");
            z.loopFlow = r.aa.r(chw + lr::kDesignFlow);
            z.density = r.aa.r(chw + pw::loopfluid::kDensity);
            z.capacityFactor = r.aa.r(chw + pw::loopfluid::kCapacityFactor);
            z.concentration = r.aa.r(chw + pw::loopfluid::kConcentration);
        }
        engine::PLANT_STATISTICS(r, mode);
    };
    const std::int32_t result = engine::runSim(*run.rs);
    const std::string listing = run.listing();
    ASSERT_EQ(result, 0) << listing.substr(listing.size() > 4000 ? listing.size() - 4000 : 0);
    const Sizing& z = sizing();
    ASSERT_TRUE(z.taken);
    EXPECT_FLOAT_EQ(z.concentration, 30.0f);
    EXPECT_NEAR(z.density, 64.22, 0.005 * 64.22);
    EXPECT_NEAR(z.capacityFactor, 480.2, 0.005 * 480.2);
    EXPECT_NEAR(z.loopFlow, 24000.0 / (480.2 * 10.0), 0.01 * 5.00);
    EXPECT_EQ(listing.find("less than the freezing point"), std::string::npos) << "44 F is above its 9 F freezing point";
}

// A loop designed below its fluid's freezing point is warned of with both
// temperatures: ethylene glycol at 10 % by mass freezes at -3.2 C (25.9 F;
// the dilute-solution law gives 26.0 F), above a 20 F design.
TEST(WholePlant, AGlycolLoopBelowItsFreezingPointIsWarned) {
    const std::string text =
        replaced(wholePlantInput("", "FLUID = ETHYLENE-GLYCOL ANTI-FREEZE-CONC = 10 DESIGN-COOL-T = 20 ..\n"),
                 "END-MONTH = 12 END-DAY = 31", "END-MONTH = 1 END-DAY = 1");
    inproc::InProcessRun run("whole_plant_freeze", text);
    run.run();
    const std::string listing = run.listing();
    const auto at = listing.find("Design/Freeze:");
    ASSERT_NE(at, std::string::npos) << listing.substr(listing.size() > 4000 ? listing.size() - 4000 : 0);
    std::istringstream line(listing.substr(at + 14, 16));
    double design = 0, freezing = 0;
    line >> design >> freezing;
    EXPECT_NEAR(design, 20.0, 0.05);
    EXPECT_NEAR(freezing, 25.9, 1.0);
}

}  // namespace

namespace {

// Meters alone: an electric utility meter with 2 kW of exterior lights on a
// constant schedule of 0.5, a sub-meter of it with 1 kW of interior power on
// a constant 0.25, and a fuel meter with 10,000 Btu/h of interior load all
// year; the box on a summation system with electric heat. The year's meter
// totals by hand: the sub-meter 8,760 x 0.25 x 1 = 2,190 kWh; the fuel meter
// 8,760 x 10,000 Btu = 87.6 MBtu; the utility meter its lights, 8,760 x 0.5
// x 2 = 8,760 kWh, plus the sub-meter, plus the zone's and system's
// electricity of every hour (which the test sums from the hours).
struct MeterYear {
    int hours = 0;
    double elec = 0, sub = 0, fuel = 0, building = 0;
};
MeterYear& meterYear() {
    static MeterYear m;
    return m;
}

std::string constantFraction(const std::string& name, double v) {
    std::string values;
    for (int h = 0; h < 24; ++h) values += std::to_string(v) + " ";
    std::string days;
    for (int d = 0; d < 10; ++d) days += "\"" + name + "D\" ";
    return "\"" + name + "D\" = DAY-SCHEDULE TYPE = FRACTION VALUES = ( " + values + ") ..\n\"" + name +
           "W\" = WEEK-SCHEDULE TYPE = FRACTION DAY-SCHEDULES = ( " + days + ") ..\n\"" + name +
           "\" = SCHEDULE TYPE = FRACTION MONTH = ( 12 ) DAY = ( 31 ) WEEK-SCHEDULES = ( \"" + name + "W\" ) ..\n";
}

TEST(WholePlant, AYearOfMetersAloneSumsTheirScheduledLoads) {
    const std::string text = replaced(
        inproc::boxText(), "END ..",
        inproc::thermostat("Heat", 68) + inproc::thermostat("Cool", 76) + constantFraction("Half", 0.5) +
            constantFraction("Quarter", 0.25) + constantFraction("Always", 1.0) +
            "\"Elec\" = ELEC-METER TYPE = UTILITY EXTERIOR-POWER = 2 EXTERIOR-SCH = \"Half\" ..\n"
            "\"Sub\" = ELEC-METER PARENT-METER = \"Elec\" INTERIOR-POWER = ( 1 ) INTERIOR-SCH = ( \"Quarter\" ) ..\n"
            "\"Gas\" = FUEL-METER TYPE = NATURAL-GAS INTERIOR-POWER = ( 10000 ) INTERIOR-SCH = ( \"Always\" ) ..\n"
            "MASTER-METERS MSTR-ELEC-METER = \"Elec\" MSTR-FUEL-METER = \"Gas\" ..\n"
            "\"Air\" = SYSTEM TYPE = SUM HEAT-SOURCE = ELECTRIC ..\n"
            "\"Box-Z\" = ZONE SPACE = \"Box\" HEAT-TEMP-SCH = \"Heat\" COOL-TEMP-SCH = \"Cool\" ..\n"
            "PLANT-REPORT SUMMARY = ( BEPS PS-B PS-E PS-F ) ..\n"
            "END ..");
    inproc::InProcessRun run("meters_year", text);
    run.prepare(inproc::chicagoWeather());
    meterYear() = {};
    run.rs->sys.plant.plantStatistics = [](engine::RunState& r, int mode) {
        if (mode == 42) {
            MeterYear& m = meterYear();
            ++m.hours;
            const std::int64_t s = r.sys.ptrsys.i(engine::ptrsys::kFirstSystem);
            m.building += r.aa.r(s + 423);  // the zone's lights and equipment, the system's electricity
            m.elec += r.aa.r(named(r, pk::kMeter, "Elec") + mw::kHourTotal);
            m.sub += r.aa.r(named(r, pk::kMeter, "Sub") + mw::kHourTotal);
            m.fuel += r.aa.r(named(r, pk::kMeter, "Gas") + mw::kHourTotal);
        }
        engine::PLANT_STATISTICS(r, mode);
    };
    const std::int32_t result = engine::runSim(*run.rs);
    const std::string listing = run.listing();
    ASSERT_EQ(result, 0) << listing.substr(listing.size() > 4000 ? listing.size() - 4000 : 0);
    const MeterYear& m = meterYear();
    ASSERT_EQ(m.hours, 8760);
    EXPECT_NEAR(m.sub, 2190.0, 1e-4 * 2190.0);
    EXPECT_NEAR(m.fuel, 8.76e7, 1e-4 * 8.76e7);
    EXPECT_GT(m.building, 1000.0);
    EXPECT_NEAR(m.elec, 8760.0 + 2190.0 + m.building, 1e-4 * m.elec);
    for (const char* title : {"BEPS Building Energy Performance", "PS-B Utility and Fuel Use Summary",
                              "PS-E Energy End-Use Summary for all Electric Meters",
                              "PS-E Energy End-Use Summary for all Fuel Meters", "PS-F Energy End-Use Summary for     Elec",
                              "PS-F Energy End-Use Summary for     Gas"})
        EXPECT_NE(listing.find("REPORT- " + std::string(title)), std::string::npos) << title;

    // The pages' numbers by hand from the schedules, month by month (the
    // hours of each month of the year): the utility meter's exterior lights
    // (EXT USAGE, the 12th column) 2 kW x 0.5 = 1 kWh an hour; the fuel
    // meter's interior load (MISC EQUIP, the 3rd) 0.01 MBtu an hour; the
    // sub-meter 0.25 kWh an hour. The utility meter's total is the year's
    // hourly sum the test kept.
    const std::string psfElec = "PS-F Energy End-Use Summary for     Elec", psfGas = "PS-F Energy End-Use Summary for     Gas",
                      pseElec = "PS-E Energy End-Use Summary for all Electric Meters",
                      pseFuel = "PS-E Energy End-Use Summary for all Fuel Meters", psb = "PS-B Utility and Fuel Use Summary";
    const char* months[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    const double hours[12] = {744, 672, 744, 720, 744, 720, 744, 744, 720, 744, 720, 744};
    for (int k = 0; k < 12; ++k) {
        const auto fe = inproc::pageNumbers(listing, psfElec, months[k], 13);
        const auto fg = inproc::pageNumbers(listing, psfGas, months[k], 13);
        const auto ee = inproc::pageNumbers(listing, pseElec, months[k], 13);
        const auto eg = inproc::pageNumbers(listing, pseFuel, months[k], 13);
        ASSERT_EQ(fe.size(), 13u) << months[k];
        ASSERT_EQ(fg.size(), 13u) << months[k];
        ASSERT_EQ(ee.size(), 13u) << months[k];
        ASSERT_EQ(eg.size(), 13u) << months[k];
        EXPECT_NEAR(fe[11], hours[k], 0.05) << months[k];
        EXPECT_NEAR(ee[11], hours[k], 0.5) << months[k];
        EXPECT_NEAR(fg[2], 0.01 * hours[k], 0.05) << months[k];
        EXPECT_NEAR(fg[12], 0.01 * hours[k], 0.05) << months[k];
        EXPECT_NEAR(eg[2], 0.01 * hours[k], 0.005) << months[k];
        EXPECT_NEAR(eg[12], 0.01 * hours[k], 0.005) << months[k];
    }
    const auto fe = inproc::pageNumbers(listing, psfElec, "YEAR", 13), fg = inproc::pageNumbers(listing, psfGas, "YEAR", 13);
    const auto ee = inproc::pageNumbers(listing, pseElec, "YEAR", 13), eg = inproc::pageNumbers(listing, pseFuel, "YEAR", 13);
    ASSERT_EQ(fe.size(), 13u);
    ASSERT_EQ(fg.size(), 13u);
    ASSERT_EQ(ee.size(), 13u);
    ASSERT_EQ(eg.size(), 13u);
    EXPECT_NEAR(fe[11], 8760.0, 0.05);
    EXPECT_NEAR(fe[12], m.elec, std::max(0.05, 1e-4 * m.elec));
    EXPECT_NEAR(ee[11], 8760.0, 0.5);
    EXPECT_NEAR(ee[12], m.elec, std::max(0.5, 1e-4 * m.elec));
    EXPECT_NEAR(fg[2], 87.6, 0.05);
    EXPECT_NEAR(fg[12], 87.6, 0.05);
    EXPECT_NEAR(eg[12], 87.6, 0.005);
    // The sub-meter's own page: its interior power alone (MISC EQUIP and the
    // total). PS-B: each meter's energy line (the line under its name), the
    // months' and the year's energy printed without decimals.
    const std::string psfSub = "PS-F Energy End-Use Summary for     Sub";
    const auto bElec = inproc::pageNumbers(listing, psb, "Elec", 13, true);
    const auto bSub = inproc::pageNumbers(listing, psb, "Sub", 13, true);
    const auto bGas = inproc::pageNumbers(listing, psb, "Gas", 13, true);
    ASSERT_EQ(bElec.size(), 13u);
    ASSERT_EQ(bSub.size(), 13u);
    ASSERT_EQ(bGas.size(), 13u);
    for (int k = 0; k < 12; ++k) {
        const auto fs = inproc::pageNumbers(listing, psfSub, months[k], 13);
        ASSERT_EQ(fs.size(), 13u) << months[k];
        EXPECT_NEAR(fs[2], 0.25 * hours[k], 0.05) << months[k];
        EXPECT_NEAR(fs[12], 0.25 * hours[k], 0.05) << months[k];
        EXPECT_NEAR(bSub[static_cast<std::size_t>(k)], 0.25 * hours[k], 0.5) << months[k];
        EXPECT_NEAR(bGas[static_cast<std::size_t>(k)], 0.01 * hours[k], 0.5) << months[k];
    }
    EXPECT_NEAR(bSub[12], 2190.0, 0.5);
    EXPECT_NEAR(bGas[12], 87.6, 0.5);
    EXPECT_NEAR(bElec[12], m.elec, std::max(0.5, 1e-4 * m.elec));
}

}  // namespace
