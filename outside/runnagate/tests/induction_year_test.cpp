// The induction systems through a whole year: the box and four copies of it
// as five zones, served by ceiling induction (SZCI), induction units with
// electric secondary heat (IU), and powered induction boxes (PIU, series
// boxes and parallel boxes, each inducing from the next zone), from their
// Vetra input through the writer, the loads program and the HVAC program on
// the project's weather year: the run ends with result 0 after 8,760
// counted hours of the system's routine, every counted hour's coil loads
// and zone temperatures are finite, the year's SS-A and SS-H totals (the
// system's run sums) are the sums of the booked hours, and SV-B lists each
// zone of a PIU system. A second parallel-box building returns its air
// through a plenum zone, from which all boxes but one (inducing from a
// named zone) draw their air.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "engine/entry.h"
#include "engine/plant.h"
#include "engine/runstate.h"
#include "engine/sys/frame.h"
#include "engine/sys/induction.h"
#include "engine/sys/records.h"
#include "inprocess_run.h"
#include "year_inputs.h"
#include "system_totals.h"

namespace {

using inproc::spaceCopy;
using inproc::thermostat;

using inproc::boxText;
using inproc::replaced;

const char* const kSpaces[] = {"Box", "Box2", "Box3", "Box4", "Box5"};
constexpr int kZoneCount = 5;

// Five zones on the system, each with the zone words given ("@NEXT" names
// the next zone as its induced-air zone). With a return plenum the fifth
// zone is the plenum, the system returns its air through it, and only the
// first box induces from a named zone (the second); the others name the
// plenum and draw from it.
std::string inputText(const std::string& system, const std::string& zoneWords, bool plenum = false) {
    const std::string box = boxText();
    std::string copies;
    for (int k = 2; k <= kZoneCount; ++k) copies += spaceCopy(box, std::to_string(k));
    std::string text = replaced(box, "LOADS-REPORT", copies + "LOADS-REPORT");
    std::string zones;
    for (int k = 0; k < kZoneCount; ++k) {
        std::string z = zoneWords;
        if (plenum && k == kZoneCount - 1)
            z = "TYPE = PLENUM";
        else if (plenum)
            z += std::string(" INDUCED-AIR-ZONE = \"") + kSpaces[k == 0 ? 1 : kZoneCount - 1] + "-Z\"";
        if (z.find("@NEXT") != std::string::npos)
            z = replaced(z, "@NEXT", std::string("\"") + kSpaces[(k + 1) % kZoneCount] + "-Z\"");
        zones += std::string("\"") + kSpaces[k] + "-Z\" = ZONE SPACE = \"" + kSpaces[k] +
                 "\" HEAT-TEMP-SCH = \"Heat\" COOL-TEMP-SCH = \"Cool\" " + z + " ..\n";
    }
    const std::string path = plenum ? " RETURN-AIR-PATH = PLENUM-ZONES" : "";
    return replaced(text, "END ..",
                    thermostat("Heat", 68) + thermostat("Cool", 76) + "\"Air\" = SYSTEM " + system + path + " ..\n" +
                        zones + "SYSTEMS-REPORT VERIFICATION = ( SV-B ) SUMMARY = ( SS-A SS-H ) ..\nEND ..");
}

// The zone names of the SV-B zone lines in a report file (.srp): records
// framed by their byte count before and after; a zone line is (18, key, 1,
// 2, 14) followed by the zone's name in words 5-12.
std::vector<std::string> svbZones(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> zones;
    auto word = [&](std::size_t at) {
        std::int32_t v = 0;
        std::memcpy(&v, data.data() + at, 4);
        return v;
    };
    bool inSvb = false;
    std::size_t pos = 0;
    while (pos + 8 <= data.size()) {
        const std::int32_t n = word(pos);
        if (n < 0 || pos + 8 + static_cast<std::size_t>(n) > data.size() || word(pos + 4 + n) != n) {
            ADD_FAILURE() << "damaged report file framing at byte " << pos;
            break;
        }
        const std::size_t b = pos + 4;
        const std::string body = data.substr(b, static_cast<std::size_t>(n));
        if (body.find("SV-B Zone Fan Data for PIU System") != std::string::npos) inSvb = true;
        if (inSvb && n >= 13 * 4 && word(b) == 18 && word(b + 8) == 1 && word(b + 12) == 2 && word(b + 16) == 14) {
            std::string name = body.substr(20, 32);
            while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.pop_back();
            zones.push_back(name);
        }
        if (inSvb && n >= 12 && word(b) == 2 && word(b + 8) == 7) inSvb = false;
        pos += 8 + static_cast<std::size_t>(n);
    }
    return zones;
}

struct Year {
    int hours = 0, bad = 0, heating = 0, cooling = 0;
    int booked = 0;                       // hours the plant's hour saw after the bookkeeping
    double hourSums[3] = {};              // the system's hour words 421-423 (cooling, heating, electric)
    double annual[3] = {};                // its run sums (words 597-599, the SS-A figures) at the end
    systotals::Totals totals;             // SS-A and SS-H against the hours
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
            y.totals.hour(st);
        };
        rs->sys.plant.plantStatistics = [](engine::RunState& st, int mode) {
            engine::PLANT_STATISTICS(st, mode);
            if (mode != 47) return;
            const std::int64_t s = st.sys.ptrsys.i(engine::ptrsys::kFirstSystem);
            for (int k = 0; k < 3; ++k) year().annual[k] = st.aa.r(s + 597 + k);
            year().totals.end(st);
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
    bool plenum = false;  // the fifth zone is the system's return plenum
};

class InductionYear : public ::testing::TestWithParam<Case> {};

TEST_P(InductionYear, RunsTheYear) {
    const Case& c = GetParam();
    InductionRun r(inputText(c.system, c.zones, c.plenum));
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
    // SS-A and SS-H: every total is its hours' values summed.
    y.totals.expectEqual();
    // SV-B lists each zone of a PIU system, in the system's order.
    if (c.code == 23) {
        std::vector<std::string> want;
        for (const char* sp : kSpaces) want.push_back(std::string(sp) + "-Z");
        EXPECT_EQ(svbZones((r.project / "R.srp").string()), want);
    }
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
             "ZONE-FAN-FLOW = 300"},
        Case{"ParallelPiuReturnPlenum", 23, &engine::PIU, "TYPE = PIU ZONE-HEAT-SOURCE = ELECTRIC",
             "TERMINAL-TYPE = PARALLEL-PIU REHEAT-DELTA-T = 20 ZONE-FAN-KW/FLOW = 0.0003 ZONE-FAN-FLOW = 300", true}),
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
