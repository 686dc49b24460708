// The summation system through a whole year: the one-space box and a
// three-space variant (one space with multiplier 2) with a SUM system, once
// with electric heat and once with a furnace, from their Vetra input through
// the standard-file writer, the loads program and the HVAC program on the
// project's weather year. Every counted hour the test records, beside the
// engine, what the system did (each zone's extraction, its hour's loads and
// electric power) and what the bookkeeping booked (the system's hour words);
// the year's totals of the system record (the SS-A figures) are then checked
// against the hour sums and against hand formulas of the hour values.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/csupport.h"
#include "engine/entry.h"
#include "engine/plant.h"
#include "engine/runstate.h"
#include "engine/sys/frame.h"
#include "engine/sys/records.h"
#include "engine/sys/routines.h"
#include "inprocess_run.h"

namespace {

using inproc::boxText;
using inproc::replaced;
using inproc::slurp;

// The box's SPACE with its six surfaces, renamed with a suffix.
std::string spaceCopy(const std::string& box, const std::string& suffix, const std::string& extra) {
    const auto a = box.find("\"Box\" = SPACE");
    const auto b = box.find("LOADS-REPORT");
    std::string s = box.substr(a, b - a);
    for (const char* n : {"Box", "South", "East", "North", "West", "Top", "Slab"})
        s = replaced(s, std::string("\"") + n + "\"", std::string("\"") + n + suffix + "\"");
    return replaced(s, "ZONE-TYPE = CONDITIONED", "ZONE-TYPE = CONDITIONED " + extra);
}

constexpr float kHeatCap = 30000.0f, kCoolCap = 12000.0f;

std::string zoneText(const std::string& space) {
    return "\"" + space + "-Z\" = ZONE SPACE = \"" + space + "\" HEATING-CAPACITY = " + std::to_string(-kHeatCap) +
           " COOLING-CAPACITY = " + std::to_string(kCoolCap) + " HEAT-TEMP-SCH = \"Heat\" COOL-TEMP-SCH = \"Cool\" ..\n";
}

// Thermostat schedules of one value all year.
std::string thermostat(const std::string& name, int t) {
    return "\"" + name + "D\" = DAY-SCHEDULE TYPE = TEMPERATURE VALUES = ( " + [t] {
        std::string v;
        for (int h = 0; h < 24; ++h) v += std::to_string(t) + " ";
        return v;
    }() + ") ..\n\"" + name + "W\" = WEEK-SCHEDULE TYPE = TEMPERATURE DAY-SCHEDULES = ( \"" + name + "D\" \"" + name +
           "D\" \"" + name + "D\" \"" + name + "D\" \"" + name + "D\" \"" + name + "D\" \"" + name + "D\" \"" + name +
           "D\" \"" + name + "D\" \"" + name + "D\" ) ..\n\"" + name +
           "\" = SCHEDULE TYPE = TEMPERATURE MONTH = ( 12 ) DAY = ( 31 ) WEEK-SCHEDULES = ( \"" + name + "W\" ) ..\n";
}

// The input: the box, or the box with two more spaces (the second with
// multiplier 2), and a SUM system serving a zone of each space.
std::string inputText(bool threeZones, const std::string& heatSource) {
    const std::string box = boxText();
    std::string spaces, zones = zoneText("Box");
    if (threeZones) {
        spaces = spaceCopy(box, "2", "MULTIPLIER = 2") + spaceCopy(box, "3", "");
        zones += zoneText("Box2") + zoneText("Box3");
    }
    std::string text = replaced(box, "LOADS-REPORT", spaces + "LOADS-REPORT");
    return replaced(text, "END ..",
                    thermostat("Heat", 68) + thermostat("Cool", 76) + "\"Air\" = SYSTEM TYPE = SUM HEAT-SOURCE = " +
                        heatSource + " ..\n" + zones + "SYSTEMS-REPORT SUMMARY = ( SS-A ) ..\nEND ..");
}

// What the test records of the counted hours.
struct Hours {
    int hours = 0;
    double cooling = 0, heating = 0, electric = 0;  // system words 421-423 after the bookkeeping
    double fuelBooked = 0;                          // the hour's furnace fuel (SYSTD word 45)
    double zoneCool = 0, zoneHeat = 0;              // sum of mult x extraction (cooling > 0, heating < 0)
    double zoneElectric = 0;                        // sum of mult x the zones' own electric power
    double fuel = 0;                                // furnace fuel by hand (Btu, positive)
    int clampedWrong = 0;                           // hours whose extraction is not the clamped load
    double worstClamp = 0;
    bool heldAtReference = false;
    int systemReports = 0;                          // selected system reports (14 sums kept, else 3)
    double annual[14] = {};                         // the system's run sums (words 597-610) at the end of the run
};
Hours& hours() {
    static Hours h;
    return h;
}

bool counting(const engine::RunState& rs) {
    return rs.sys.deshrq.i(engine::air::deshrq::kDesignPeriod) == 0 &&
           rs.sys.deshrq.i(engine::air::deshrq::kPass) > rs.sys.deshrq.i(engine::air::deshrq::kWarmups);
}

// The dispatch entry of SUM: the engine's routine, then the zones' hour.
void sumAndRecord(engine::RunState& rs) {
    using namespace engine::frame;
    engine::SUMSYS(rs);
    if (!counting(rs)) return;
    auto& aa = rs.aa;
    const auto& ps = rs.sys.ptrsys;
    const std::int64_t isp = ps.i(engine::ptrsys::kCurrentSystem);
    const int nz = aa.i(isp + engine::airrec::sys::kZoneCount);
    const std::int64_t first = aa.i(isp + engine::airrec::sys::kFirstZoneEntry);
    const std::int32_t nzd = ps.i(engine::ptrsys::kZoneInSystemLength);
    const float hir = aa.r(isp + engine::airrec::sys::kFurnaceHir);
    const float pilot = aa.r(isp + engine::airrec::sys::kPilot);
    const bool furnace = isFurnace(aa.i(isp + engine::airrec::sys::kHeatSource));
    auto& h = hours();
    for (int k = 0; k < nz; ++k) {
        const std::int64_t izd = first + static_cast<std::int64_t>(k) * nzd;
        const std::int64_t izp = aa.i(izd);
        const float mult = std::max(1.0f, aa.r(izp + zonew::kMultiplier));
        const double qext = aa.r(izd + zisw::kQExt);
        h.zoneCool += mult * std::max(qext, 0.0);
        h.zoneHeat += mult * std::min(qext, 0.0);
        h.zoneElectric += mult * aa.r(izp + zonew::kElectric);
        if (furnace) {
            // Fuel by hand: a demand below 10 Btu/h burns the standby fuel;
            // otherwise capacity x heat-input ratio x part-load ratio (the
            // writer's linear default curve) plus the standby share of the
            // idle fraction.
            const double cap = -kHeatCap, q = std::min(qext, 0.0);
            if (q > -10.0) {
                h.fuel += mult * pilot;
            } else {
                const double plr = q / cap;
                h.fuel += mult * (-cap * hir * plr + (1.0 - plr) * pilot);
            }
        }
        if (aa.i(isp + sysw::kZoneTemperatureSwitch) == 0) {
            h.heldAtReference = true;
            // The loads program's load of the hour with the lights' heat,
            // clamped to the capacities.
            const double load = aa.r(izp + 271) + aa.r(izp + zonew::kLights);
            const double want = std::clamp(load, static_cast<double>(-kHeatCap), static_cast<double>(kCoolCap));
            const double err = std::fabs(qext - want);
            h.worstClamp = std::max(h.worstClamp, err);
            if (err > 1e-3 * std::max(1.0, std::fabs(want))) ++h.clampedWrong;
        }
    }
}

struct SumRun : inproc::InProcessRun {
    explicit SumRun(const std::string& text) : InProcessRun("sum_year", text) {}
    std::int32_t run(bool holdAtReference) {
        prepare(inproc::chicagoWeather());
        rs->sys.systemTypes[1] = &sumAndRecord;
        // The plant's hour follows the bookkeeping of every system: the
        // system's hour words are final there.
        rs->sys.plant.mechequipSim = [](engine::RunState& r, int mode) {
            engine::MECHEQUIP_SIM(r, mode);
            if (mode != 31 || !counting(r)) return;
            const std::int64_t s = r.sys.ptrsys.i(engine::ptrsys::kFirstSystem);
            auto& h = hours();
            ++h.hours;
            h.cooling += r.aa.r(s + engine::airrec::sys::kHourCooling);
            h.heating += r.aa.r(s + engine::airrec::sys::kHourHeating);
            h.electric += r.aa.r(s + engine::airrec::sys::kHourElectric);
            h.fuelBooked += r.sys.systd.r(engine::frame::systd::kFuelH);
        };
        // The end of the run: the system's run sums as the SS-A report
        // prints them (the work array is reused by the programs after).
        rs->sys.plant.plantStatistics = [](engine::RunState& r, int mode) {
            engine::PLANT_STATISTICS(r, mode);
            if (mode != 47) return;
            const std::int64_t s = r.sys.ptrsys.i(engine::ptrsys::kFirstSystem);
            for (int k = 0; k < 14; ++k) hours().annual[k] = r.aa.r(s + 597 + k);
            hours().systemReports = r.sys.ptrsys.i(engine::ptrsys::kSystemReportCount);
        };
        if (holdAtReference) {
            // No keyword asks for zones held at the loads' temperature: the
            // plant's set-up pass (after the systems are read) sets word 25.
            rs->sys.plant.mechequipRead = [](engine::RunState& r, int mode) {
                engine::MECHEQUIP_READ(r, mode);
                if (mode != 2) return;
                const auto& p = r.sys.ptrsys;
                for (int i = 0; i < p.i(engine::ptrsys::kSystems); ++i)
                    r.aa.setI(p.i(engine::ptrsys::kFirstSystem) +
                                  static_cast<std::int64_t>(i) * p.i(engine::ptrsys::kSystemLength) +
                                  engine::frame::sysw::kZoneTemperatureSwitch,
                              0);
            };
        }
        return engine::runSim(*rs);
    }
};

struct Case {
    const char* name;
    bool threeZones;
    const char* heatSource;
    bool holdAtReference;
};

class SumYear : public ::testing::TestWithParam<Case> {};

TEST_P(SumYear, RunsTheYearAndItsTotalsAddUp) {
    const Case c = GetParam();
    SumRun b(inputText(c.threeZones, c.heatSource));
    hours() = {};
    ASSERT_EQ(b.run(c.holdAtReference), 0) << b.listing();
    const Hours& h = hours();
    EXPECT_EQ(h.hours, 8760);
    // The year's totals of the system record: the run sums of the report
    // vector (cooling, heating, electric at words 597-599; fuel at 605).
    const double cooling = h.annual[0], heating = h.annual[1], electric = h.annual[2], fuel = h.annual[8];

    auto near = [](double got, double want) { return std::fabs(got - want) <= 2e-3 * std::max(1.0, std::fabs(want)); };
    EXPECT_TRUE(near(cooling, h.cooling)) << cooling << " " << h.cooling;
    EXPECT_TRUE(near(electric, h.electric)) << electric << " " << h.electric;
    // Word 422 is the heat the plant serves: none for electric or fuel heat.
    EXPECT_EQ(h.heating, 0.0);
    // Cooling is the zones' cooling extraction times their multipliers.
    EXPECT_GT(h.zoneCool, 0.0);
    EXPECT_TRUE(near(cooling, h.zoneCool)) << cooling << " " << h.zoneCool;
    EXPECT_LT(h.zoneHeat, 0.0);
    // Heating is the zones' heating extraction times their multipliers.
    EXPECT_TRUE(near(heating, h.zoneHeat)) << heating << " " << h.zoneHeat;
    const double btuToKw = 1.0 / 3412.97;
    if (std::string(c.heatSource) == "ELECTRIC") {
        // Electric heat: -sum(QZH x mult) x BTUTOKW beside the zones' own power.
        EXPECT_TRUE(near(electric, h.zoneElectric - h.zoneHeat * btuToKw))
            << electric << " " << h.zoneElectric << " " << h.zoneHeat;
        EXPECT_NEAR(fuel, 0.0, 1e-3);
    } else {
        EXPECT_TRUE(near(electric, h.zoneElectric)) << electric << " " << h.zoneElectric;
        // The fuel the frame booked hour by hour (FUELH) is the hand formula
        // summed; it burns at least the heat delivered (heat-input ratio >= 1).
        EXPECT_TRUE(near(h.fuelBooked, h.fuel)) << h.fuelBooked << " " << h.fuel;
        EXPECT_GT(h.fuelBooked, -h.zoneHeat * 0.99);
        if (h.systemReports > 0) {
            EXPECT_TRUE(near(fuel, h.fuel)) << fuel;
        }
    }
    if (c.holdAtReference) {
        EXPECT_TRUE(h.heldAtReference);
        EXPECT_EQ(h.clampedWrong, 0) << "largest difference " << h.worstClamp;
    }
}

INSTANTIATE_TEST_SUITE_P(Buildings, SumYear,
                         ::testing::Values(Case{"BoxElectric", false, "ELECTRIC", false},
                                           Case{"BoxFurnace", false, "FURNACE", false},
                                           Case{"ThreeZonesElectric", true, "ELECTRIC", false},
                                           Case{"ThreeZonesFurnace", true, "FURNACE", false},
                                           Case{"BoxHeldElectric", false, "ELECTRIC", true},
                                           Case{"ThreeZonesHeldFurnace", true, "FURNACE", true}),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace

namespace {

// The example building of scripts/run-example.sh (the box with a SUM system
// and electric heat) runs its year, and its totals add up the same way.
TEST(SumYearExample, TheExampleBuildingRunsItsYear) {
    SumRun b(slurp(inproc::sourcePath("examples/box-sum.inp")));
    hours() = {};
    ASSERT_EQ(b.run(false), 0) << b.listing();
    const Hours& h = hours();
    EXPECT_EQ(h.hours, 8760);
    auto near = [](double got, double want) { return std::fabs(got - want) <= 2e-3 * std::max(1.0, std::fabs(want)); };
    EXPECT_GT(h.zoneCool, 0.0);
    EXPECT_LT(h.zoneHeat, 0.0);
    EXPECT_TRUE(near(h.annual[0], h.zoneCool)) << h.annual[0] << " " << h.zoneCool;
    EXPECT_TRUE(near(h.annual[1], h.zoneHeat)) << h.annual[1] << " " << h.zoneHeat;
    EXPECT_TRUE(near(h.annual[2], h.zoneElectric - h.zoneHeat / 3412.97)) << h.annual[2];
    // A plant of meters alone settles in every hour.
    EXPECT_EQ(b.listing().find("convergence failure"), std::string::npos);
}

}  // namespace
