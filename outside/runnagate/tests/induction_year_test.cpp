// The induction systems through a whole year: the box and four copies of it
// as five zones, served by ceiling induction (SZCI), induction units with
// electric secondary heat (IU), and powered induction boxes (PIU, series
// boxes and parallel boxes, each inducing from the next zone), from their
// Vetra input through the writer, the loads program and the HVAC program on
// the project's weather year: the run ends with result 0 after 8,760
// counted hours of the system's routine, every counted hour's coil loads
// and zone temperatures are finite, and the year's SS-A totals (the system's
// run sums) are the sums of the booked hours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/entry.h"
#include "engine/plant.h"
#include "engine/runstate.h"
#include "engine/sys/frame.h"
#include "engine/sys/induction.h"
#include "engine/sys/records.h"
#include "inprocess_run.h"

namespace {

using inproc::boxText;
using inproc::replaced;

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

const char* const kSpaces[] = {"Box", "Box2", "Box3", "Box4", "Box5"};
constexpr int kZoneCount = 5;

std::string inputText(const std::string& system, const std::string& zoneWords) {
    const std::string box = boxText();
    std::string copies;
    for (int k = 2; k <= kZoneCount; ++k) copies += spaceCopy(box, std::to_string(k));
    std::string text = replaced(box, "LOADS-REPORT", copies + "LOADS-REPORT");
    std::string zones;
    for (int k = 0; k < kZoneCount; ++k) {
        std::string z = zoneWords;
        if (z.find("@NEXT") != std::string::npos)
            z = replaced(z, "@NEXT", std::string("\"") + kSpaces[(k + 1) % kZoneCount] + "-Z\"");
        zones += std::string("\"") + kSpaces[k] + "-Z\" = ZONE SPACE = \"" + kSpaces[k] +
                 "\" HEAT-TEMP-SCH = \"Heat\" COOL-TEMP-SCH = \"Cool\" " + z + " ..\n";
    }
    return replaced(text, "END ..",
                    thermostat("Heat", 68) + thermostat("Cool", 76) + "\"Air\" = SYSTEM " + system + " ..\n" + zones +
                        "END ..");
}

struct Year {
    int hours = 0, bad = 0, heating = 0, cooling = 0;
    int booked = 0;                       // hours the plant's hour saw after the bookkeeping
    double hourSums[3] = {};              // the system's hour words 421-423 (cooling, heating, electric)
    double annual[3] = {};                // its run sums (words 597-599, the SS-A figures) at the end
};
Year& year() {
    static Year y;
    return y;
}
engine::SystemRoutine& routine() {
    static engine::SystemRoutine r = nullptr;
    return r;
}

bool counting(const engine::RunState& rs) {
    return rs.sys.deshrq.i(engine::air::deshrq::kDesignPeriod) == 0 &&
           rs.sys.deshrq.i(engine::air::deshrq::kPass) > rs.sys.deshrq.i(engine::air::deshrq::kWarmups);
}

void runAndCheck(engine::RunState& rs) {
    routine()(rs);
    if (!counting(rs)) return;
    auto& y = year();
    ++y.hours;
    const auto& sd = rs.sys.systd;
    const float qh = sd.r(engine::frame::systd::kQHSys) + sd.r(engine::frame::systd::kQHCoil);
    const float qc = sd.r(engine::frame::systd::kQCCoil);
    if (!std::isfinite(qh) || !std::isfinite(qc)) ++y.bad;
    if (qh < -1.0f) ++y.heating;
    if (qc > 1.0f) ++y.cooling;
    const auto& ps = rs.sys.ptrsys;
    for (int k = 0; k < ps.i(engine::ptrsys::kSystemZones); ++k) {
        const std::int64_t e = ps.i(engine::ptrsys::kFirstZoneInSystem) + k * ps.i(engine::ptrsys::kZoneInSystemLength);
        const float t = rs.aa.r(e + engine::frame::zisw::kT);
        if (!std::isfinite(t) || t < -50.0f || t > 200.0f) ++y.bad;
    }
}

struct InductionRun : inproc::InProcessRun {
    explicit InductionRun(const std::string& text) : InProcessRun("induction_year", text) {}
    std::int32_t run(int code, engine::SystemRoutine r) {
        prepare(inproc::chicagoWeather());
        routine() = r;
        rs->sys.systemTypes[code] = &runAndCheck;
        // The plant's hour follows the bookkeeping: the system's hour words
        // are final there.
        rs->sys.plant.mechequipSim = [](engine::RunState& st, int mode) {
            engine::MECHEQUIP_SIM(st, mode);
            if (mode != 31 || !counting(st)) return;
            const std::int64_t s = st.sys.ptrsys.i(engine::ptrsys::kFirstSystem);
            auto& y = year();
            ++y.booked;
            y.hourSums[0] += st.aa.r(s + engine::airrec::sys::kHourCooling);
            y.hourSums[1] += st.aa.r(s + engine::airrec::sys::kHourHeating);
            y.hourSums[2] += st.aa.r(s + engine::airrec::sys::kHourElectric);
        };
        rs->sys.plant.plantStatistics = [](engine::RunState& st, int mode) {
            engine::PLANT_STATISTICS(st, mode);
            if (mode != 47) return;
            const std::int64_t s = st.sys.ptrsys.i(engine::ptrsys::kFirstSystem);
            for (int k = 0; k < 3; ++k) year().annual[k] = st.aa.r(s + 597 + k);
        };
        return engine::runSim(*rs);
    }
};

struct Case {
    const char* name;
    int code;
    engine::SystemRoutine routine;
    const char* system;
    const char* zones;
};

class InductionYear : public ::testing::TestWithParam<Case> {};

TEST_P(InductionYear, RunsTheYear) {
    const Case& c = GetParam();
    InductionRun r(inputText(c.system, c.zones));
    year() = {};
    ASSERT_EQ(r.run(c.code, c.routine), 0) << r.listing();
    const Year& y = year();
    EXPECT_EQ(y.hours, 8760);
    EXPECT_EQ(y.bad, 0);
    RecordProperty("heating_hours", y.heating);
    RecordProperty("cooling_hours", y.cooling);
    // The zones are heated and cooled in the year (the deck runs at 55 F
    // all year without an economizer, so the central coil cools every hour).
    EXPECT_GT(y.heating, 1000);
    EXPECT_GT(y.cooling, 1000);
    // The year's totals (SS-A) are the sums of the booked hours.
    EXPECT_EQ(y.booked, 8760);
    // Cooling and electric: words 421 and 423 of each hour. (Word 422 holds
    // only heat the plant serves; the electric terminal heat is booked into
    // the heating total by its source.)
    for (int k : {0, 2})
        EXPECT_NEAR(y.annual[k], y.hourSums[k], 2e-3 * std::max(1.0, std::fabs(y.hourSums[k]))) << k;
    EXPECT_DOUBLE_EQ(y.hourSums[1], 0.0);
    EXPECT_GT(y.annual[0], 0.0);
    EXPECT_LT(y.annual[1], 0.0);
    EXPECT_GT(y.annual[2], 0.0);
}

INSTANTIATE_TEST_SUITE_P(
    Systems, InductionYear,
    ::testing::Values(
        Case{"Szci", 5, &engine::SZCI, "TYPE = SZCI REHEAT-DELTA-T = 20 ZONE-HEAT-SOURCE = ELECTRIC", ""},
        Case{"InductionUnits", 11, &engine::INDUC, "TYPE = IU INDUCTION-RATIO = 3 ZONE-HEAT-SOURCE = ELECTRIC", ""},
        Case{"SeriesPiu", 23, &engine::PIU, "TYPE = PIU ZONE-HEAT-SOURCE = ELECTRIC",
             "TERMINAL-TYPE = SERIES-PIU REHEAT-DELTA-T = 20 INDUCED-AIR-ZONE = @NEXT ZONE-FAN-KW/FLOW = 0.0003"},
        Case{"ParallelPiu", 23, &engine::PIU, "TYPE = PIU ZONE-HEAT-SOURCE = ELECTRIC",
             "TERMINAL-TYPE = PARALLEL-PIU REHEAT-DELTA-T = 20 INDUCED-AIR-ZONE = @NEXT ZONE-FAN-KW/FLOW = 0.0003 "
             "ZONE-FAN-FLOW = 300"}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// A parallel box whose fan flow is neither given nor sizable stops the run
// before the first hour with the standard-file error naming the zone and
// the word.
TEST(InductionInput, ParallelBoxWithoutFanFlowStopsTheRead) {
    InductionRun r(inputText("TYPE = PIU ZONE-HEAT-SOURCE = ELECTRIC",
                             "TERMINAL-TYPE = PARALLEL-PIU REHEAT-DELTA-T = 20 INDUCED-AIR-ZONE = @NEXT"));
    year() = {};
    EXPECT_NE(r.run(23, &engine::PIU), 0);
    EXPECT_EQ(year().hours, 0);
    const std::string text = r.listing();
    EXPECT_NE(text.find("STANDARD FILE FROM Vetra"), std::string::npos);
    EXPECT_NE(text.find("ZONE Box-Z of SYSTEM Air: word"), std::string::npos) << text;
    EXPECT_NE(text.find("(ZONE-FAN-FLOW)"), std::string::npos);
}

}  // namespace
