// The heating-and-ventilating unit and the packaged desiccant system through
// a whole year: a three-zone warehouse (the box and two copies) with HVSYS
// and a furnace, and a five-zone building with PTGSD and fuel-fired
// regeneration, from their Vetra input through the writer, the loads program
// and the HVAC program on the project's weather year: the run ends with
// result 0 after 8,760 counted hours. Every counted hour the test checks the
// unit's hour against the model's own rules: HVSYS's coil load is the mass
// flow x the enthalpy rise from the mixed air to the coil's leaving air;
// PTGSD's fan hours carry exactly one stage flag, the one of the stage, and
// the regeneration fuel is the regeneration heat over 85 per cent; an
// HOURLY-REPORT of the system's fan flag, stage flags and stage, read back
// from the program's hourly file (R.sin), carries the same. The
// year's SS-A and SS-H totals are the sums of the hours' values, and so are
// the SUPL lines (the months' and the run's) of PTGSD's evaporative/desiccant
// record; HVSYS, with neither, has no such record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/entry.h"
#include "engine/plant.h"
#include "engine/psychro.h"
#include "engine/runstate.h"
#include "engine/sys/components.h"
#include "engine/sys/desiccant_unit.h"
#include "engine/sys/frame.h"
#include "engine/weather.h"
#include "inprocess_run.h"
#include "lrp_records.h"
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

// A schedule of one value all year (a temperature schedule by default).
std::string thermostat(const std::string& name, int t, const std::string& type = "TEMPERATURE") {
    std::string v;
    for (int h = 0; h < 24; ++h) v += std::to_string(t) + " ";
    std::string days;
    for (int d = 0; d < 10; ++d) days += "\"" + name + "D\" ";
    return "\"" + name + "D\" = DAY-SCHEDULE TYPE = " + type + " VALUES = ( " + v + ") ..\n\"" + name +
           "W\" = WEEK-SCHEDULE TYPE = " + type + " DAY-SCHEDULES = ( " + days + ") ..\n\"" + name +
           "\" = SCHEDULE TYPE = " + type + " MONTH = ( 12 ) DAY = ( 31 ) WEEK-SCHEDULES = ( \"" + name + "W\" ) ..\n";
}

const char* kWheel = R"(
"Wdb" = CURVE-FIT TYPE = BI-LINEAR INPUT-TYPE = COEFFICIENTS COEFFICIENTS = ( 40 0.3 0.4 0 ) ..
"Wdb4" = CURVE-FIT TYPE = BI-LINEAR INPUT-TYPE = COEFFICIENTS COEFFICIENTS = ( 42 0.3 0.4 0 ) ..
"Ww" = CURVE-FIT TYPE = BI-LINEAR INPUT-TYPE = COEFFICIENTS COEFFICIENTS = ( 3.4 0.005 0 0 ) ..
"Ww4" = CURVE-FIT TYPE = BI-LINEAR INPUT-TYPE = COEFFICIENTS COEFFICIENTS = ( 3.2 0.005 0 0 ) ..
"Reg" = CURVE-FIT TYPE = BI-LINEAR INPUT-TYPE = COEFFICIENTS COEFFICIENTS = ( 30 0 0 0 ) ..
"Reg4" = CURVE-FIT TYPE = BI-LINEAR INPUT-TYPE = COEFFICIENTS COEFFICIENTS = ( 20 0 0 0 ) ..
)";

// Slots of a SYSTEM report block: the fan flag (FANON, 23), the desiccant
// unit's stage flags of stages 1-7 (101-107) and its stage (111).
constexpr int kFanSlot = 23, kFirstFlagSlot = 101, kStageSlot = 111;

// An HOURLY-REPORT of the system named, every hour: its fan flag, the seven
// stage flags and the stage.
std::string stageReport(const std::string& system) {
    return "\"Stages\" = REPORT-BLOCK VARIABLE-TYPE = \"" + system + "\" VARIABLE-LIST = ( " + std::to_string(kFanSlot) +
           " 101 102 103 104 105 106 107 " + std::to_string(kStageSlot) + " ) ..\n" + thermostat("Always", 1, "FRACTION") +
           "\"StageHours\" = HOURLY-REPORT REPORT-SCHEDULE = \"Always\" REPORT-BLOCK = ( \"Stages\" ) OPTION = REPORT ..\n";
}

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
    systotals::Totals totals;  // SS-A and SS-H against the hours
    // SUPL: the hours' values (total, sensible, latent cooling, electric,
    // regeneration heat; hours on), the months' lines as the last hour of
    // each month left them, the run line at the end.
    double supl[5] = {}, monthSupl[6] = {}, lines[6] = {}, runSupl[6] = {};
    int suplHours = 0, month = 0, coolingWrong = 0;
    // The hours the hourly report takes (past the warm-up passes, the two
    // design days included): all, with the fan on, per stage.
    int reportHours = 0, reportFanHours = 0, reportStages[8] = {};
    bool record = false;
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
    auto& y = year();
    if (rs.sys.deshrq.i(engine::air::deshrq::kPass) > rs.sys.deshrq.i(engine::air::deshrq::kWarmups)) {
        ++y.reportHours;
        if (rs.sys.systd.r(F::systd::kFanOn) != 0.0f) {
            ++y.reportFanHours;
            const int stage = static_cast<int>(rs.sys.dsystd.r(U::dsd::kStage));
            if (stage >= 1 && stage <= 7) ++y.reportStages[stage];
        }
    }
    if (!counting(rs)) return;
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

// The SUPL values of a counted hour of the packaged desiccant system, from
// the staged unit's words: in the evaporative and desiccant stages the unit
// cools outside air (To, Wo) to its supply state (DSYSTD 8, 9) at its flow;
// total = flow x 60 x outdoor density x the enthalpy drop (in the desiccant
// stage the unit's cooling load), sensible at the supply's humid specific
// heat 0.24 + 0.44 W, latent the difference; the regeneration heat is DSYSTD
// 2, and the hours on are those in which the wheel regenerates. The record's
// month words as they stand add up, month by month, to the run words.
void suplHour(const engine::RunState& rs) {
    auto& y = year();
    const auto& ds = rs.sys.dsystd;
    const auto& sd = rs.sys.systd;
    const int stage = static_cast<int>(ds.r(U::dsd::kStage));
    const double to = rs.sim.weath.r(engine::wth::kDryBulb), wo = rs.sim.weath.r(engine::wth::kHumidity);
    const double ts = ds.r(U::dsd::kSupplyT), ws = ds.r(U::dsd::kSupplyW);
    if (stage >= 6) {
        const double m = sd.r(F::systd::kCfms) * 60.0 * rs.sim.weath.r(engine::wth::kDensity);
        double total = m * ((0.24 * to + (1061.0 + 0.444 * to) * wo) - (0.24 * ts + (1061.0 + 0.444 * ts) * ws));
        double sensible = m * (0.24 + 0.44 * ws) * (to - ts);
        // A wheel that leaves the supply above the outdoor enthalpy cools
        // nothing (the hour's cooling load below 1 is none).
        if (stage == 7 && total < 1.0) total = sensible = 0.0;
        y.supl[0] += total;
        y.supl[1] += sensible;
        y.supl[2] += total - sensible;
        if (stage == 7 && std::fabs(total - sd.r(F::systd::kQCCoil)) > 1.0 + 1e-4 * std::fabs(total)) ++y.coolingWrong;
    }
    y.supl[4] += ds.r(U::dsd::kRegenHeat);
    if (ds.r(U::dsd::kRegenHeat) != 0.0f) ++y.suplHours;
    const std::int64_t u = rs.aa.i(systotals::Totals::firstSystem(rs) + engine::airrec::sys::kSupplementary);
    if (u <= 0) return;
    const int month = rs.sim.time.i(engine::time_::kMonth);
    if (month != y.month)
        for (int k = 0; k < 6; ++k) y.lines[k] += y.monthSupl[k];
    y.month = month;
    for (int k = 0; k < 5; ++k) y.monthSupl[k] = rs.aa.r(u + k);
    y.monthSupl[5] = rs.aa.i(u + 5);
}

void suplEnd(const engine::RunState& rs) {
    auto& y = year();
    const std::int64_t u = rs.aa.i(systotals::Totals::firstSystem(rs) + engine::airrec::sys::kSupplementary);
    y.record = u > 0;
    if (u <= 0) return;
    for (int k = 0; k < 6; ++k) y.lines[k] += y.monthSupl[k];
    for (int k = 0; k < 5; ++k) y.runSupl[k] = rs.aa.r(u + 6 + k);
    y.runSupl[5] = rs.aa.i(u + 11);
}

struct YearRun : inproc::InProcessRun {
    YearRun(const std::string& name, const std::string& text) : InProcessRun(name, text) {}
    std::int32_t run(int type, engine::SystemRoutine routine) {
        prepare(inproc::chicagoWeather());
        rs->sys.systemTypes[type] = routine;
        // The plant's hour follows the bookkeeping: the hour's words are final there.
        rs->sys.plant.mechequipSim = [](engine::RunState& st, int mode) {
            engine::MECHEQUIP_SIM(st, mode);
            if (mode == 31 && counting(st)) {
                year().totals.hour(st);
                if (st.aa.i(systotals::Totals::firstSystem(st) + engine::airrec::sys::kType) == 25) suplHour(st);
            }
        };
        rs->sys.plant.plantStatistics = [](engine::RunState& st, int mode) {
            engine::PLANT_STATISTICS(st, mode);
            if (mode == 47) {
                year().totals.end(st);
                suplEnd(st);
            }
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
    EXPECT_FALSE(y.record);  // no evaporative or desiccant part: no SUPL record
    RecordProperty("fan_hours", y.fanHours);
    RecordProperty("heating_hours", y.heating);
}

TEST(DesiccantYear, FiveZonesWithThePackagedDesiccantSystem) {
    YearRun r("ptgsd_year",
              inputText(5, "\"Dsc\" = SYSTEM TYPE = PTGSD SUPPLY-FLOW = 3000 MIN-OUTSIDE-AIR = 0.2 MIN-FLOW-RATIO = 0.5 MAX-HUMIDITY = 60 "
                           "DIRECT-EFF = 0.85 SUPPLY-DELTA-T = 1 REHEAT-DELTA-T = 40 HEATING-CAPACITY = -120000 "
                           "PTGSD-ENT-CAP-FT = \"Wdb\" PTGSD-QRT-CAP-FT = \"Wdb4\" PTGSD-ENT-EIR-FT = \"Ww\" "
                           "PTGSD-QRT-EIR-FT = \"Ww4\" PTGSD-REG-FT = \"Reg\" PTGSD-QRT-REG-FT = \"Reg4\" ..\n" +
                               stageReport("Dsc")));
    year() = {};
    ASSERT_EQ(r.run(25, &desiccAndCheck), 0) << r.listing();
    const Year& y = year();
    EXPECT_EQ(y.hours, 8760);
    EXPECT_GT(y.fanHours, 0);
    EXPECT_EQ(y.badFlags, 0);
    EXPECT_EQ(y.badFuel, 0);
    y.totals.expectEqual();
    // SUPL: the system keeps its record; the run line and the months' lines
    // are the hours' values summed.
    ASSERT_TRUE(y.record);
    EXPECT_EQ(y.coolingWrong, 0);
    EXPECT_GT(y.supl[0], 0.0);
    EXPECT_GT(y.supl[4], 0.0);
    EXPECT_GT(y.suplHours, 0);
    const double hours[6] = {y.supl[0], y.supl[1], y.supl[2], y.supl[3], y.supl[4], double(y.suplHours)};
    for (int k = 0; k < 6; ++k) {
        EXPECT_TRUE(systotals::Totals::near(y.runSupl[k], hours[k])) << "SUPL " << k << ": " << y.runSupl[k] << " hours " << hours[k];
        EXPECT_TRUE(systotals::Totals::near(y.lines[k], hours[k])) << "SUPL " << k << ": months " << y.lines[k] << " hours " << hours[k];
    }
    // The hourly file: the header, the report's and its block's descriptor
    // records, then per hour year, month, day, hour (1-24; the period
    // statistics carry codes from 25 up), the value count and the values.
    // Every fan hour carries exactly one stage flag, the one of the stage it
    // reports; every other hour none. The hours, fan hours and stage hours
    // are those the routine ran past the warm-up passes (the year and the two
    // design days).
    const auto recs = lrp::readFramed(r.project / "R.sin");
    int fileHours = 0, fileFanHours = 0, fileBad = 0, fileStages[8] = {};
    for (const auto& w : recs) {
        if (w.size() != 5 + 9 || w[3] < 1 || w[3] > 24 || w[4] != 9) continue;
        float v[9];
        std::memcpy(v, &w[5], sizeof v);
        ++fileHours;
        int flags = 0;
        for (int st = 1; st <= 7; ++st) flags += v[st] == 1.0f ? 1 : v[st] == 0.0f ? 0 : 100;
        if (v[0] == 0.0f) {
            if (flags != 0) ++fileBad;
            continue;
        }
        ++fileFanHours;
        const int stage = static_cast<int>(v[8]);
        if (flags != 1 || stage < 1 || stage > 7 || v[stage] != 1.0f) {
            ++fileBad;
            continue;
        }
        ++fileStages[stage];
    }
    EXPECT_EQ(y.reportHours, 8760 + 2 * 24);
    EXPECT_EQ(fileHours, y.reportHours);
    EXPECT_EQ(fileFanHours, y.reportFanHours);
    EXPECT_EQ(fileBad, 0);
    for (int st = 1; st <= 7; ++st) EXPECT_EQ(fileStages[st], y.reportStages[st]) << "stage " << st;
    std::string seen;
    for (int st = 1; st <= 7; ++st) seen += " " + std::to_string(y.stages[st]);
    RecordProperty("stage_hours", seen);
}

}  // namespace
