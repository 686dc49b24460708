// The loads program run in-process on the one-space box: its Vetra input
// through the data model's reader and the standard-file writer, then the
// engine's main program on a run state the test keeps, so the counts of the
// run (days simulated, hand-over day records) can be checked; the design
// file is read back by an independent Python reader.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/csupport.h"
#include "engine/entry.h"
#include "engine/lds/loads.h"
#include "engine/runstate.h"
#include "inprocess_run.h"
#include "weather/weatherpack.h"

namespace {

namespace fs = std::filesystem;

using inproc::boxText;
using inproc::replaced;
using inproc::slurp;

// The box run with an optional callback that may cancel it.
struct BoxRun : inproc::InProcessRun {
    engine::ProgressCallback cancelAfter;
    explicit BoxRun(const std::string& text) : InProcessRun("loads_run", text) {}
    std::int32_t run(const std::string& weather) { return InProcessRun::run(weather, cancelAfter); }
};

std::map<std::string, std::string> readDesign(const fs::path& file) {
    const std::string cmd = std::string(LOADS_PYTHON) + " " + LOADS_DESIGN_READER + " " + file.string();
    std::map<std::string, std::string> out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char line[8192];
    while (fgets(line, sizeof line, p)) {
        std::string s(line);
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
        const auto sp = s.find(' ');
        out[s.substr(0, sp)] = sp == std::string::npos ? "" : s.substr(sp + 1);
    }
    pclose(p);
    return out;
}

// The annual run of the box with the Chicago year: two design days and a
// year, each period's first day eight times.
TEST(LoadsRun, AnnualBoxWithChicagoWeather) {
    // Without the verification-only ending (the box asks for LV reports).
    BoxRun b(boxText());
    ASSERT_EQ(b.run(inproc::chicagoWeather()), 0) << b.listing();
    const auto& drv = b.rs->lds.drv;
    // 2 design days x 8 passes + 365 days + 7 warm-up passes of 1 January.
    EXPECT_EQ(drv.daysSimulated, 2 * 8 + 365 + 7);
    EXPECT_EQ(drv.dayRecords, drv.daysSimulated);
    // One hour of the day record: 11 words for the one space.
    EXPECT_EQ(b.rs->lds.lens.i(engine::lens::kHourBlock), engine::kDayRecordSpaceWords);
    EXPECT_EQ(b.rs->lds.bufers.i(4) - b.rs->lds.bufers.i(3) + 1, 24 * engine::kDayRecordSpaceWords);
    // Real passes count their hours: 2 design days and 365 days.
    EXPECT_EQ(drv.hrcntl.i(engine::hrcntl::kHours1), 24 * (2 + 365));
    auto d = readDesign(b.project / "R.DSN");
    // The loads' three records, then the HVAC program's section (header,
    // component records, kind-18 records): the run chains HVAC after LOADS.
    ASSERT_EQ(d["records"], "6") << b.listing();
    EXPECT_EQ(d["rec1"], "3 1 1 2 11 1");
    EXPECT_EQ(d["rec2words"], d["consumed"]);
    EXPECT_EQ(d["rec3words"], "306");
    EXPECT_EQ(d["space1_name"], "Box");
    // The loads hourly file ends with its end record 0, 0, 0, 0, 1, 0.
    const std::string lin = slurp(b.project / "R.lin");
    ASSERT_GE(lin.size(), 32u);
    std::int32_t tail[8];
    std::memcpy(tail, lin.data() + lin.size() - 32, 32);
    const std::int32_t want[8] = {24, 0, 0, 0, 0, 1, 0, 24};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(tail[k], want[k]) << k;
    // The building's peaks: heating below 0, cooling above.
    std::istringstream peaks(d["peaks"]);
    double qh = 0, qc = 0;
    peaks >> qh >> qc;
    EXPECT_LE(qh, 0.0);
    EXPECT_GT(qc, 0.0);
    // The design days' maxima and minima (91 F with a 20 F range, 2 F flat).
    std::istringstream hours(d["day1_db"] + " " + d["day2_db"]);
    std::vector<double> db;
    for (double v; hours >> v;) db.push_back(v);
    ASSERT_EQ(db.size(), 48u);
    double lo1 = 1e9, hi1 = -1e9;
    for (int h = 0; h < 24; ++h) {
        lo1 = std::min(lo1, db[static_cast<std::size_t>(h)]);
        hi1 = std::max(hi1, db[static_cast<std::size_t>(h)]);
    }
    EXPECT_NEAR(hi1, 91.0, 1e-3);
    EXPECT_NEAR(lo1, 71.0, 1e-3);
    EXPECT_NEAR(db[24], 2.0, 1e-3);
}

// A schedule that ends before the run period: message 9, the box and status 1.
TEST(LoadsRun, AScheduleEndingBeforeTheRunStops) {
    BoxRun b(replaced(boxText(), "MONTH = ( 12 ) DAY = ( 31 )", "MONTH = ( 11 ) DAY = ( 30 )"));
    EXPECT_EQ(b.run(inproc::chicagoWeather()), 1);
    const std::string l = b.listing();
    EXPECT_NE(l.find("Occ              = SCHEDULE NOT DEFINED FOR ENTIRE RUN-PERIOD"), std::string::npos) << l;
    // It stopped on 1 December, the first day without a schedule value.
    EXPECT_EQ(b.rs->lds.drv.daysSimulated, 2 * 8 + 8 + 334);
    EXPECT_EQ(b.rs->lds.drv.dayRecords, 2 * 8 + 8 + 333);
}

// Sets word `word` of the standard file's header record (record 41) to v.
void patchHeader(const fs::path& file, int word, std::int32_t v) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    std::streamoff pos = 0;
    for (int r = 1; r < 41; ++r) {
        std::int32_t n = 0;
        f.seekg(pos);
        f.read(reinterpret_cast<char*>(&n), 4);
        pos += 8 + n;
    }
    f.seekp(pos + 4 + 4 * (word - 1));
    f.write(reinterpret_cast<const char*>(&v), 4);
}

// A verification-only input (the report-only selection in the header):
// status 0 and the note, nothing simulated, the report step runs.
TEST(LoadsRun, VerificationOnlyEndsWithStatusZero) {
    BoxRun b(boxText());
    patchHeader(b.project / "R.STD", 115 + 14, 1);  // report 15 of the LOADS reports
    EXPECT_EQ(b.run(inproc::chicagoWeather()), 0) << b.listing();
    const std::string l = b.listing();
    EXPECT_NE(l.find("VERIFICATION is REPORT-ONLY - No Simulation"), std::string::npos) << l;
    EXPECT_EQ(b.rs->lds.drv.daysSimulated, 0);
    // The report step ran: the report generator read the report file.
    EXPECT_TRUE(fs::exists(b.project / "R.lrp"));
}

// A callback that cancels: the run ends with 2 at the next day.
TEST(LoadsRun, CancellingCallbackEndsTheRunWithTwo) {
    BoxRun b(boxText());
    int calls = 0;
    b.cancelAfter = [&calls](int, int, int, int, int) { return ++calls >= 40 ? 1 : 0; };
    EXPECT_EQ(b.run(inproc::chicagoWeather()), 2);
    EXPECT_GE(calls, 40);
    EXPECT_LT(b.rs->lds.drv.daysSimulated, 60);
}

}  // namespace

// Cancelling during the HVAC program (the box without systems): result 2,
// the HVAC days done are kept and the run stops at the next day pass.
TEST(LoadsRun, CancellingDuringTheHvacProgramEndsTheRunWithTwo) {
    BoxRun b(boxText());
    int hvacCalls = 0;
    b.cancelAfter = [&hvacCalls](int program, int, int, int, int) {
        if (program != engine::program::kHvac) return 0;
        return ++hvacCalls >= 30 ? 1 : 0;
    };
    EXPECT_EQ(b.run(inproc::chicagoWeather()), 2) << b.listing();
    EXPECT_GE(hvacCalls, 30);
    // Two design days of eight passes, then seven warm-up passes and the
    // first real days of the year: the run stopped inside the year.
    const std::int32_t hours = b.rs->sys.hrcnt.i(engine::air::hrcnt::kRunHours);
    EXPECT_GT(hours, 0);
    EXPECT_LT(hours, 24 * 10);
}

namespace {
// A routine in the dispatch entry of SUM for the year run below: it sums the
// zone's load of every hour that counts outside the design days.
struct YearSums {
    double load = 0.0;
    int hours = 0;
};
YearSums& yearSums() {
    static YearSums s;
    return s;
}
void sumZoneLoads(engine::RunState& rs) {
    if (rs.sys.deshrq.i(engine::air::deshrq::kDesignPeriod) != 0) return;
    if (rs.sys.deshrq.i(engine::air::deshrq::kPass) <= rs.sys.deshrq.i(engine::air::deshrq::kWarmups)) return;
    const std::int64_t e = rs.sys.ptrsys.i(engine::ptrsys::kFirstZoneInSystem);
    yearSums().load += rs.aa.r(rs.aa.i(e) + 271);
    ++yearSums().hours;
}
}  // namespace

// The box with a SUM system whose hourly routine is the test's own: LOADS
// and HVAC run the year (result 0), and the zone loads the HVAC program
// reads hour by hour add up to the loads program's own annual heating and
// cooling totals (one space, multiplier 1).
TEST(LoadsRun, TheHvacProgramReadsTheLoadsOfEveryHour) {
    BoxRun b(replaced(boxText(), "END ..", "\"Air\" = SYSTEM TYPE = SUM ..\n\"Box-Z\" = ZONE SPACE = \"Box\" ..\nEND .."));
    yearSums() = {};
    b.rs->sys.systemTypes[1] = &sumZoneLoads;
    ASSERT_EQ(b.run(inproc::chicagoWeather()), 0) << b.listing();
    EXPECT_EQ(yearSums().hours, 8760);
    EXPECT_LT(b.rs->lds.drv.annualHeating, 0.0f);
    EXPECT_GT(b.rs->lds.drv.annualCooling, 0.0f);
    const auto& drv = b.rs->lds.drv;
    // The loads program sums in single precision: a relative 2e-3 covers it.
    const double heat = drv.annualHeating, cool = drv.annualCooling;
    EXPECT_NEAR(yearSums().load, heat + cool, 2e-3 * std::max(1.0, std::fabs(heat) + std::fabs(cool)));
    EXPECT_EQ(b.rs->sys.hrcnt.i(engine::air::hrcnt::kRunHours), 8760);
}
