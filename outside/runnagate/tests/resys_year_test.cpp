// The residential system through a whole year: a two-zone house (the box and
// a copy of it) with RESYS, once with an air-source heat pump with electric
// supplemental heat and natural ventilation, once with a furnace and a
// direct evaporative cooler, from their Vetra input through the writer, the
// loads program and the HVAC program on the project's weather year: the run
// ends with result 0 after 8,760 counted hours. Every counted hour the test
// checks the unit's hour against the model's own balance: heating coil load
// = what the heat pump delivered + supplemental heat (while the supplemental
// heat is below its capacity), and the hour's electric power never negative.
// The year's SS-A and SS-H totals are the sums of the hours' values, and the
// SS-Q run sums of the heat pump (its cooling and heating input, heat,
// supplemental heat and fuel) the sums of the hours' heat-pump words. An
// HOURLY-REPORT of the system's electric, fan, fuel, electric-heat and
// cooling-electric words and its heat-pump words, read back from the
// program's hourly file (R.sin), sums over the year's hours to the same
// SS-A, SS-H and SS-Q totals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/entry.h"
#include "engine/plant.h"
#include "engine/runstate.h"
#include "engine/sys/components.h"
#include "engine/sys/frame.h"
#include "engine/sys/heatpump.h"
#include "engine/sys/records.h"
#include "inprocess_run.h"
#include "lrp_records.h"
#include "system_totals.h"
#include "year_inputs.h"

namespace {

using inproc::spaceCopy;
using inproc::thermostat;

using inproc::boxText;
using inproc::replaced;

// Slots of a SYSTEM report block: SYSTD word n at slot n (slot 32 the hour's
// electric, system word 423), SHP word n at slot 154 + n.
constexpr int kFileSlots[] = {32, 33, 45, 46, 47, 154 + 3, 154 + 12, 154 + 13, 154 + 15, 154 + 16};
constexpr int kFileValues = static_cast<int>(std::size(kFileSlots));
// The run words each slot's year sums to: SS-A electric (599), SS-H fan,
// fuel, electric heat and cooling electric (602, 605, 606, 607), SS-Q's
// heat-pump words k (720 + k).
constexpr int kRunWords[kFileValues] = {599, 602, 605, 606, 607, 723, 732, 733, 735, 736};

std::string hourlyReport() {
    std::string list;
    for (int slot : kFileSlots) list += std::to_string(slot) + " ";
    return "\"HouseHour\" = REPORT-BLOCK VARIABLE-TYPE = \"House\" VARIABLE-LIST = ( " + list + ") ..\n" +
           thermostat("Always", 1, "FRACTION") +
           "\"HouseHours\" = HOURLY-REPORT REPORT-SCHEDULE = \"Always\" REPORT-BLOCK = ( \"HouseHour\" ) OPTION = REPORT ..\n";
}

std::string inputText(const std::string& unit) {
    const std::string box = boxText();
    std::string text = replaced(box, "LOADS-REPORT", spaceCopy(box, "2") + "LOADS-REPORT");
    std::string zones;
    for (const char* s : {"Box", "Box2"})
        zones += std::string("\"") + s + "-Z\" = ZONE SPACE = \"" + s +
                 "\" HEAT-TEMP-SCH = \"Heat\" COOL-TEMP-SCH = \"Cool\" ..\n";
    return replaced(text, "END ..",
                    thermostat("Heat", 68) + thermostat("Cool", 76) + thermostat("Vent", 1) +
                        "\"House\" = SYSTEM TYPE = RESYS SUPPLY-FLOW = 800 COOLING-CAPACITY = 24000 "
                        "COOL-SH-CAP = 18000 COOLING-EIR = 0.3 HEATING-CAPACITY = -24000 HEATING-EIR = 0.3 " +
                        unit + " ..\n" + zones + hourlyReport() + "SYSTEMS-REPORT SUMMARY = ( SS-A SS-H ) ..\nEND ..");
}

// The heat-pump words of an hour (SHP) that SS-Q sums: cooling input (3),
// delivered heat (12), heating input (13), supplemental heat (15) and its
// fuel (16); their run sums are system words 720 + k.
constexpr int kShpWords[] = {3, 12, 13, 15, 16};

struct Year {
    int hours = 0, heating = 0, cooling = 0, mismatched = 0, negative = 0;
    double worst = 0.0;
    systotals::Totals totals;
    double shpHours[21] = {}, shpRun[21] = {};
    double runWords[kFileValues] = {};
};
Year& year() {
    static Year y;
    return y;
}

bool counting(const engine::RunState& rs) {
    return rs.sys.deshrq.i(engine::air::deshrq::kDesignPeriod) == 0 &&
           rs.sys.deshrq.i(engine::air::deshrq::kPass) > rs.sys.deshrq.i(engine::air::deshrq::kWarmups);
}

void resysAndCheck(engine::RunState& rs) {
    namespace hw = engine::hp::sysw;
    const std::int64_t isp = rs.sys.ptrsys.i(engine::ptrsys::kCurrentSystem);
    const float before = rs.aa.r(isp + hw::kElectric);
    engine::RESYS(rs);
    if (!counting(rs)) return;
    auto& y = year();
    const auto& sd = rs.sys.systd;
    ++y.hours;
    const float qh = sd.r(engine::frame::systd::kQHCoil);
    if (qh < -1.0f) ++y.heating;
    if (sd.r(engine::frame::systd::kQCCoil) > 1.0f) ++y.cooling;
    if (rs.aa.r(isp + hw::kElectric) - before < -1e-4f) ++y.negative;
    if (rs.aa.i(isp + engine::airrec::sys::kHeatSource) == 4 && qh < -1.0f && rs.sys.systd.r(engine::hp::systd::kHPCap) < 0.0f) {
        // Delivered by the compressor: its part-load ratio x its capacity.
        const float supp = sd.r(engine::hp::systd::kQSupp);
        const float suppCap = rs.aa.r(isp + hw::kSuppCap);
        const float delivered = sd.r(engine::hp::systd::kHPPlr) * sd.r(engine::hp::systd::kHPCap);
        if (supp > suppCap + 1.0f) {
            const double err = std::fabs(qh - (delivered + supp));
            y.worst = std::max(y.worst, err);
            if (err > 1.0 + 1e-3 * std::fabs(qh)) ++y.mismatched;
        }
    }
}

struct ResysRun : inproc::InProcessRun {
    explicit ResysRun(const std::string& text) : InProcessRun("resys_year", text) {}
    std::int32_t run() {
        prepare(inproc::chicagoWeather());
        rs->sys.systemTypes[17] = &resysAndCheck;
        // The plant's hour follows the bookkeeping: the hour's words are final there.
        rs->sys.plant.mechequipSim = [](engine::RunState& st, int mode) {
            engine::MECHEQUIP_SIM(st, mode);
            if (mode != 31 || !counting(st)) return;
            auto& y = year();
            y.totals.hour(st);
            for (int k : kShpWords) y.shpHours[k] += st.sys.shp.r(k);
        };
        rs->sys.plant.plantStatistics = [](engine::RunState& st, int mode) {
            engine::PLANT_STATISTICS(st, mode);
            if (mode != 47) return;
            auto& y = year();
            y.totals.end(st);
            const std::int64_t s = st.sys.ptrsys.i(engine::ptrsys::kFirstSystem);
            for (int k : kShpWords) y.shpRun[k] = st.aa.r(s + 720 + k);
            for (int k = 0; k < kFileValues; ++k) y.runWords[k] = st.aa.r(s + kRunWords[k]);
        };
        return engine::runSim(*rs);
    }
};

struct Case {
    const char* name;
    const char* unit;
    bool heatPump;
};

class ResysYear : public ::testing::TestWithParam<Case> {};

TEST_P(ResysYear, RunsTheYear) {
    ResysRun r(inputText(GetParam().unit));
    year() = {};
    ASSERT_EQ(r.run(), 0) << r.listing();
    const Year& y = year();
    EXPECT_EQ(y.hours, 8760);
    // Chicago's year heats and cools the house.
    EXPECT_GT(y.heating, 1000);
    EXPECT_GT(y.cooling, 100);
    EXPECT_EQ(y.negative, 0);
    EXPECT_EQ(y.mismatched, 0) << "largest difference " << y.worst;
    // SS-A and SS-H: every total is its hours' values summed.
    y.totals.expectEqual();
    // SS-Q: the heat pump's run sums are its hours' words summed; the heat
    // pump's hours move them, the furnace's leave them at 0.
    for (int k : kShpWords)
        EXPECT_NEAR(y.shpRun[k], y.shpHours[k], 2e-3 * std::max(1.0, std::fabs(y.shpHours[k]))) << "SHP word " << k;
    // The hourly file: the header, the report's and its block's descriptor
    // records, then per reported hour year, month, day, hour (1-24), the
    // value count and the values: the two design days past their warm-ups
    // first, then the year. The year's hours sum to the run words.
    const auto recs = lrp::readFramed(r.project / "R.sin");
    std::vector<std::vector<float>> hours;
    for (const auto& w : recs) {
        if (w.size() != 5 + kFileValues || w[3] < 1 || w[3] > 24 || w[4] != static_cast<std::uint32_t>(kFileValues))
            continue;
        std::vector<float> v(kFileValues);
        std::memcpy(v.data(), &w[5], sizeof(float) * kFileValues);
        hours.push_back(v);
    }
    ASSERT_EQ(hours.size(), 8760u + 2 * 24);
    for (int k = 0; k < kFileValues; ++k) {
        double sum = 0.0;
        for (std::size_t h = 2 * 24; h < hours.size(); ++h) sum += hours[h][static_cast<std::size_t>(k)];
        EXPECT_NEAR(y.runWords[k], sum, 2e-3 * std::max(1.0, std::fabs(sum))) << "slot " << kFileSlots[k];
    }
    if (GetParam().heatPump) {
        EXPECT_LT(y.shpHours[12], -1.0e6);  // heat delivered (negative)
        EXPECT_GT(y.shpHours[13], 1.0e5);   // heating input
        EXPECT_GT(y.shpHours[3], 1.0e5);    // cooling input
    } else {
        // The unit's furnace (FURNACE-HIR 1.25, no pilot, the default flat
        // part-load curve) burns 1.25 times the heat it delivers, on SS-H
        // (SYSTD 45) and as the heat pump words' heating input.
        EXPECT_LT(y.shpHours[12], -1.0e6);
        EXPECT_NEAR(y.totals.ssh[1], -1.25 * y.shpHours[12], 1e-3 * -y.shpHours[12]);
        EXPECT_NEAR(y.shpHours[13], -1.25 * y.shpHours[12], 1e-3 * -y.shpHours[12]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Houses, ResysYear,
    ::testing::Values(Case{"HeatPump", "HEAT-SOURCE = HEAT-PUMP HP-SUPP-SOURCE = ELECTRIC HP-SUPP-CAPACITY = -15000 "
                                       "VENT-METHOD = AIR-CHANGE NATURAL-VENT-AC = 5 NATURAL-VENT-SCH = \"Vent\"",
                           true},
                      Case{"FurnaceEvaporative", "HEAT-SOURCE = FURNACE FURNACE-HIR = 1.25 EVAP-CL-TYPE = DIRECT "
                                                 "DIRECT-EFF = 0.8 EVAP-CL-AIR = 1 EVAP-CL-MODE = STAGED",
                           false}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
