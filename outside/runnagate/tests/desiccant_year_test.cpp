// The heating-and-ventilating unit and the packaged desiccant system through
// a whole year: a three-zone warehouse (the box and two copies) with HVSYS
// and a furnace, and a five-zone building with PTGSD and fuel-fired
// regeneration, from their Vetra input through the writer, the loads program
// and the HVAC program on the project's weather year: the run ends with
// result 0 after 8,760 counted hours. Every counted hour the test checks the
// unit's hour against the model's own rules: HVSYS's coil load is the mass
// flow x the enthalpy rise from the mixed air to the coil's leaving air;
// PTGSD's fan hours carry exactly one stage flag, the one of the stage, and
// the regeneration fuel is the regeneration heat over 85 per cent. The
// year's SS-A and SS-H totals are the sums of the hours' values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/entry.h"
#include "engine/plant.h"
#include "engine/psychro.h"
#include "engine/runstate.h"
#include "engine/sys/components.h"
#include "engine/sys/desiccant_unit.h"
#include "engine/sys/frame.h"
#include "inprocess_run.h"
#include "system_totals.h"

namespace {

using inproc::boxText;
using inproc::replaced;
namespace U = engine::desiccant_unit;
namespace F = engine::frame;

std::string spaceCopy(const std::string& box, const std::string& suffix) {
    const auto a = box.find("\"Box\" = SPACE");
    const auto b = box.find("LOADS-REPORT");
    std::string s = box.substr(a, b - a);
    for (const char* n : {"Box", "South", "East", "North", "West", "Top", "Slab"})
        s = replaced(s, std::string("\"") + n + "\"", std::string("\"") + n + suffix + "\"");
    return s;
}

std::string thermostat(const std::string& name, int t) {
    std::string v;
    for (int h = 0; h < 24; ++h) v += std::to_string(t) + " ";
    std::string days;
    for (int d = 0; d < 10; ++d) days += "\"" + name + "D\" ";
    return "\"" + name + "D\" = DAY-SCHEDULE TYPE = TEMPERATURE VALUES = ( " + v + ") ..\n\"" + name +
           "W\" = WEEK-SCHEDULE TYPE = TEMPERATURE DAY-SCHEDULES = ( " + days + ") ..\n\"" + name +
           "\" = SCHEDULE TYPE = TEMPERATURE MONTH = ( 12 ) DAY = ( 31 ) WEEK-SCHEDULES = ( \"" + name + "W\" ) ..\n";
}

const char* kWheel = R"(
"Wdb" = CURVE-FIT TYPE = BI-LINEAR INPUT-TYPE = COEFFICIENTS COEFFICIENTS = ( 40 0.3 0.4 0 ) ..
"Wdb4" = CURVE-FIT TYPE = BI-LINEAR INPUT-TYPE = COEFFICIENTS COEFFICIENTS = ( 42 0.3 0.4 0 ) ..
"Ww" = CURVE-FIT TYPE = BI-LINEAR INPUT-TYPE = COEFFICIENTS COEFFICIENTS = ( 3.4 0.005 0 0 ) ..
"Ww4" = CURVE-FIT TYPE = BI-LINEAR INPUT-TYPE = COEFFICIENTS COEFFICIENTS = ( 3.2 0.005 0 0 ) ..
"Reg" = CURVE-FIT TYPE = BI-LINEAR INPUT-TYPE = COEFFICIENTS COEFFICIENTS = ( 30 0 0 0 ) ..
"Reg4" = CURVE-FIT TYPE = BI-LINEAR INPUT-TYPE = COEFFICIENTS COEFFICIENTS = ( 20 0 0 0 ) ..
)";

std::string inputText(int zones, const std::string& system) {
    const std::string box = boxText();
    std::string spaces;
    for (int k = 2; k <= zones; ++k) spaces += spaceCopy(box, std::to_string(k));
    std::string text = replaced(box, "LOADS-REPORT", spaces + "LOADS-REPORT");
    std::string zoneText;
    for (int k = 1; k <= zones; ++k) {
        const std::string s = k == 1 ? "Box" : "Box" + std::to_string(k);
        zoneText += "\"" + s + "-Z\" = ZONE SPACE = \"" + s + "\" HEAT-TEMP-SCH = \"Heat\" COOL-TEMP-SCH = \"Cool\" ..\n";
    }
    return replaced(text, "END ..",
                    thermostat("Heat", 65) + thermostat("Cool", 78) + kWheel + system + "\n" + zoneText +
                        "SYSTEMS-REPORT SUMMARY = ( SS-A SS-H ) ..\nEND ..");
}

struct Year {
    int hours = 0, fanHours = 0, heating = 0, badCoil = 0, badFlags = 0, badFuel = 0, stages[8] = {};
    double worst = 0.0;
    systotals::Totals totals;  // SS-A, SS-H and SUPL against the hours
};
Year& year() {
    static Year y;
    return y;
}

bool counting(const engine::RunState& rs) {
    return rs.sys.deshrq.i(engine::air::deshrq::kDesignPeriod) == 0 &&
           rs.sys.deshrq.i(engine::air::deshrq::kPass) > rs.sys.deshrq.i(engine::air::deshrq::kWarmups);
}

void hvunitAndCheck(engine::RunState& rs) {
    engine::HVUNIT(rs);
    if (!counting(rs)) return;
    auto& y = year();
    const auto& sd = rs.sys.systd;
    ++y.hours;
    if (sd.r(F::systd::kFanOn) == 0.0f) return;
    ++y.fanHours;
    const float qh = sd.r(F::systd::kQHCoil);
    if (qh < -1.0f) ++y.heating;
    const float cfms = sd.r(F::systd::kCfms), w = sd.r(F::systd::kWMix);
    const float mass = rs.sys.miscd.r(U::miscd::kMassFactor);
    const double rise = engine::enthalpy(sd.r(F::systd::kTHeat), w) - engine::enthalpy(sd.r(F::systd::kTMix), w);
    const double expect = sd.r(F::systd::kHeatOn) * std::min(-cfms * mass * rise, 0.0);
    const double err = std::fabs(qh - expect);
    y.worst = std::max(y.worst, err);
    if (err > 1.0 + 1e-4 * std::fabs(expect)) ++y.badCoil;
}

void desiccAndCheck(engine::RunState& rs) {
    engine::DESICC(rs);
    if (!counting(rs)) return;
    auto& y = year();
    ++y.hours;
    const auto& ds = rs.sys.dsystd;
    int flags = 0;
    for (int st = 1; st <= 7; ++st) flags += ds.r(U::dsd::kStageFlag + st) == 1.0f ? 1 : 0;
    if (rs.sys.systd.r(F::systd::kFanOn) == 0.0f) {
        if (flags != 0) ++y.badFlags;
        return;
    }
    ++y.fanHours;
    const int stage = static_cast<int>(ds.r(U::dsd::kStage));
    if (flags != 1 || stage < 1 || stage > 7 || ds.r(U::dsd::kStageFlag + stage) != 1.0f) {
        ++y.badFlags;
        return;
    }
    ++y.stages[stage];
    const float regen = stage == 7 ? ds.r(U::dsd::kRegenHeat) : 0.0f;
    if (std::fabs(ds.r(U::dsd::kRegenFuel) - U::kFuelPerHeat * regen) > 1.0f + 1e-4f * regen) ++y.badFuel;
}

struct YearRun : inproc::InProcessRun {
    YearRun(const std::string& name, const std::string& text) : InProcessRun(name, text) {}
    std::int32_t run(int type, engine::SystemRoutine routine) {
        prepare(inproc::chicagoWeather());
        rs->sys.systemTypes[type] = routine;
        // The plant's hour follows the bookkeeping: the hour's words are final there.
        rs->sys.plant.mechequipSim = [](engine::RunState& st, int mode) {
            engine::MECHEQUIP_SIM(st, mode);
            if (mode == 31 && counting(st)) year().totals.hour(st);
        };
        rs->sys.plant.plantStatistics = [](engine::RunState& st, int mode) {
            engine::PLANT_STATISTICS(st, mode);
            if (mode == 47) year().totals.end(st);
        };
        return engine::runSim(*rs);
    }
};

TEST(DesiccantYear, WarehouseWithHeatingAndVentilatingUnitAndFurnace) {
    YearRun r("hvsys_year", inputText(3, "\"Hv\" = SYSTEM TYPE = HVSYS HEAT-SOURCE = FURNACE FURNACE-HIR = 1.25 "
                                        "SUPPLY-FLOW = 1800 MIN-OUTSIDE-AIR = 0.2 HEAT-SET-T = 95 MAX-SUPPLY-T = 110 "
                                        "SUPPLY-DELTA-T = 1 MIN-HUMIDITY = 20 HEATING-CAPACITY = -90000 .."));
    year() = {};
    ASSERT_EQ(r.run(16, &hvunitAndCheck), 0) << r.listing();
    const Year& y = year();
    EXPECT_EQ(y.hours, 8760);
    EXPECT_GT(y.fanHours, 0);
    EXPECT_EQ(y.badCoil, 0) << "largest difference " << y.worst;
    y.totals.expectEqual();
    RecordProperty("fan_hours", y.fanHours);
    RecordProperty("heating_hours", y.heating);
}

TEST(DesiccantYear, FiveZonesWithThePackagedDesiccantSystem) {
    YearRun r("ptgsd_year",
              inputText(5, "\"Dsc\" = SYSTEM TYPE = PTGSD SUPPLY-FLOW = 3000 MIN-OUTSIDE-AIR = 0.2 MIN-FLOW-RATIO = 0.5 MAX-HUMIDITY = 60 "
                           "DIRECT-EFF = 0.85 SUPPLY-DELTA-T = 1 REHEAT-DELTA-T = 40 HEATING-CAPACITY = -120000 "
                           "PTGSD-ENT-CAP-FT = \"Wdb\" PTGSD-QRT-CAP-FT = \"Wdb4\" PTGSD-ENT-EIR-FT = \"Ww\" "
                           "PTGSD-QRT-EIR-FT = \"Ww4\" PTGSD-REG-FT = \"Reg\" PTGSD-QRT-REG-FT = \"Reg4\" .."));
    year() = {};
    ASSERT_EQ(r.run(25, &desiccAndCheck), 0) << r.listing();
    const Year& y = year();
    EXPECT_EQ(y.hours, 8760);
    EXPECT_GT(y.fanHours, 0);
    EXPECT_EQ(y.badFlags, 0);
    EXPECT_EQ(y.badFuel, 0);
    y.totals.expectEqual();
    std::string seen;
    for (int st = 1; st <= 7; ++st) seen += " " + std::to_string(y.stages[st]);
    RecordProperty("stage_hours", seen);
}

}  // namespace
