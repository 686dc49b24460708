// SYSTEM over run periods, ZEROSYS by mode, the HVAC section of the design
// file and the daily plant-load records, against values worked by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/calendar.h"
#include "engine/design_file.h"
#include "engine/plant.h"
#include "engine/sys/hvac.h"
#include "engine/sys/records.h"
#include "dayloop_files.h"
#include "hvac_fixture.h"
#include "platform/msgbox.h"

using namespace hvactest;
using namespace engine;
namespace ar = engine::airrec;

namespace {

Building oneZone() {
    Building b;
    b.schedules = 1;
    b.curves = 0;
    b.zones = {{"BOX", 1, 1, 1, 0}};
    b.systems = {{"SUM-1", 1, {1}, 0, 0}};
    return b;
}

// Day of year of a date (February 28 days) and the day of week of a date,
// worked here from the calendar rules: 1 January 2001 was a Monday; the
// weekday count runs 1 Sunday ... 7 Saturday.
int doy(int m, int d) {
    static const int before[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    return before[m - 1] + d;
}

struct SysRun {
    HvacRun run{"sys"};
    explicit SysRun(const Building& b, bool plantLoads = true) {
        run.open(b);
        prepareDays(run, b);
        run.rs->sim.wctrl.setI(wctrl::kQuiet, 1);
        run.rs->sim.ctrl.setI(ctrl::kSaveFiles, plantLoads ? 1 : 0);
        SYSTEM(*run.rs);
    }
};

}  // namespace

TEST(System, PeriodsOfOneDayAMonthAndAcrossMonthsAndYears) {
    struct Case {
        std::array<int, 6> period;
        int days;
    };
    const Case cases[] = {
        {{3, 5, 2001, 3, 5, 2001}, 1},
        {{2, 1, 2001, 2, 28, 2001}, 28},
        {{1, 30, 2001, 3, 2, 2001}, 2 + 28 + 2},
        {{12, 30, 2001, 1, 2, 2002}, 4},
    };
    for (const Case& c : cases) {
        Building b = oneZone();
        b.periods = {c.period};
        SysRun r(b);
        auto& rs = *r.run.rs;
        ASSERT_EQ(rs.status(), 0);
        // One plant-load record per simulated day.
        rs.io.close(rs.unitOf(files::kPlot));
        EXPECT_EQ(readRecords(r.run.dir / "R.PLD").size(), static_cast<std::size_t>(c.days));
        // The day counter ran on by the number of days from the begin date.
        const int start = doy(c.period[0], c.period[1]);
        EXPECT_EQ(rs.sim.time.i(time_::kDayCounter), start + c.days);
        const int dow0 = IDOWK(c.period[2], start);
        EXPECT_EQ(rs.sim.time.i(time_::kDayOfWeek), (dow0 - 1 + c.days) % 7 + 1);
        EXPECT_EQ(rs.sys.deshrq.i(air::deshrq::kWarmups), 7);
        // The first day runs seven warm-up passes; every pass counts.
        EXPECT_EQ(rs.sys.deshrq.i(air::deshrq::kPass), 7 + c.days);
        EXPECT_EQ(rs.sys.deshrq.i(air::deshrq::kDesignPeriod), 0);
        EXPECT_EQ(rs.sys.buf.i(air::buf::kCurrentPeriod), 1);
    }
}

TEST(System, TheWeekdayWrapsFromSevenToOne) {
    // 6 January 2001 is a Saturday (7): the next day is a Sunday (1).
    Building b = oneZone();
    b.periods = {{1, 6, 2001, 1, 7, 2001}};
    EXPECT_EQ(IDOWK(2001, 6), 7);
    SysRun r(b);
    EXPECT_EQ(r.run.rs->sim.time.i(time_::kDayOfWeek), 2);
}

TEST(System, DesignDaysWriteNoPlantLoadsAndSetTheDesignIndex) {
    Building b = oneZone();
    b.periods = {{7, 21, 2001, 7, 21, 2001}, {1, 21, 2001, 1, 21, 2001}, {1, 1, 2001, 1, 3, 2001}};
    b.designDays = 2;
    SysRun r(b);
    auto& rs = *r.run.rs;
    ASSERT_EQ(rs.status(), 0);
    rs.io.close(rs.unitOf(files::kPlot));
    EXPECT_EQ(readRecords(r.run.dir / "R.PLD").size(), 3u);
    EXPECT_EQ(rs.sys.deshrq.i(air::deshrq::kDesignPeriod), 0);  // the last period is a weather-file period
    EXPECT_EQ(rs.sys.deshrq.i(air::deshrq::kDesignDays), 2);
    EXPECT_EQ(rs.sys.buf.i(air::buf::kCurrentPeriod), 3);
}

TEST(System, TheDesignFileEndsWithItsHvacSection) {
    Building b = oneZone();
    b.periods = {{1, 1, 2001, 1, 2, 2001}};
    SysRun r(b);
    auto& rs = *r.run.rs;
    rs.io.close(rs.unitOf(files::kDesign));
    const auto recs = readRecords(r.run.dir / "R.DSN");
    ASSERT_EQ(recs.size(), 4u);  // three loads records, the HVAC header (no plant components)
    namespace hv = engine::design_file::hvac;
    const Rec& h = recs[3];
    ASSERT_EQ(h.size(), static_cast<std::size_t>(hv::kHeaderWords));
    auto at = [&](int w) { return h[static_cast<std::size_t>(w - 1)]; };
    EXPECT_EQ(at(hv::kKind13Count), 0);
    EXPECT_EQ(at(hv::kKind18Count), 0);
    EXPECT_FLOAT_EQ(F(at(hv::kBeps5)), 1004.0f);
    EXPECT_FLOAT_EQ(F(at(hv::kBeps6)), 1005.0f);
    EXPECT_EQ(at(hv::kDesignDayPeriods), 0);
    EXPECT_EQ(at(hv::kRunPeriods), 1);
    EXPECT_EQ(at(hv::kRunPeriodWords + 4), 2);
    EXPECT_FLOAT_EQ(F(at(hv::kBeps1)), 1000.0f);
    EXPECT_FLOAT_EQ(F(at(hv::kBeps2)), 1001.0f);
    EXPECT_EQ(at(hv::kHolalt), 3);
    EXPECT_EQ(at(hv::kTime20), 3);
    // The report and hourly-report step flags.
    EXPECT_EQ(rs.sim.ctrl.i(ctrl::kHourlyFlag), 0);
    EXPECT_EQ(rs.sim.ctrl.i(ctrl::kReportFlag), rs.sys.ptrsys.i(ptrsys::kReportCount));
}

TEST(System, ZeroRunPeriodsGoStraightToTheEndOfRun) {
    Building b = oneZone();
    b.periods = {};
    SysRun r(b);
    auto& rs = *r.run.rs;
    EXPECT_EQ(rs.status(), 0);
    rs.io.close(rs.unitOf(files::kPlot));
    EXPECT_TRUE(readRecords(r.run.dir / "R.PLD").empty());
    rs.io.close(rs.unitOf(files::kDesign));
    EXPECT_EQ(readRecords(r.run.dir / "R.DSN").size(), 4u);
}

// ZEROSYS on records filled with a marker: exactly the words of each mode
// cleared or set.
TEST(Zerosys, ClearsAndSetsTheWordsOfEachMode) {
    Building b = oneZone();
    b.zones[0].initialT = 72.0f;
    HvacRun run("zero");
    run.open(b);
    auto& rs = *run.rs;
    INITIALSYS(rs);
    PLANT_INITIAL(rs);
    READSS(rs);
    ASSERT_EQ(rs.status(), 0);
    const std::int32_t sy = rs.sys.ptrsys.i(ptrsys::kFirstSystem);
    const std::int32_t e = rs.sys.ptrsys.i(ptrsys::kFirstZoneEntry);
    const std::int32_t sum = rs.plt.ptrplt.i(ptrplt_air::kSummary);
    const float mark = 5.0f;
    struct Range {
        std::int32_t rec;
        int first, last12, last34;
    };
    const Range ranges[] = {{sum, 131, 299, 470}, {sy, 421, 596, 770}, {e, 25, 118, 229}};
    for (int mode = 1; mode <= 4; ++mode) {
        for (const Range& r : ranges)
            for (int w = r.first - 2; w <= r.last34 + 4; ++w) rs.aa.setR(r.rec + w, mark);
        rs.sys.rsvvtd.clear();
        // The zone's temperature now and two hours back, as a period left it.
        for (int k = 0; k < 3; ++k) rs.aa.setR(e + ar::zis::kTemperature + k, 99.0f);
        for (int w = ar::sys::kPlantCoilFirst; w <= ar::sys::kStateFlag + ar::sys::kStateWords; ++w) rs.aa.setI(sy + w, 7000 + w);
        ZEROSYS(rs, mode);
        const bool run34 = mode >= 3;
        for (const Range& r : ranges) {
            const int last = run34 ? r.last34 : r.last12;
            EXPECT_EQ(rs.aa.r(r.rec + r.first - 1), mark) << mode;
            EXPECT_EQ(rs.aa.r(r.rec + r.first), 0.0f) << mode;
            EXPECT_EQ(rs.aa.r(r.rec + last), 0.0f) << mode;
            if (mode <= 2 || r.rec == sy) {
                EXPECT_EQ(rs.aa.r(r.rec + last + 1), mark) << mode << " " << r.first;
            }
        }
        if (run34) {
            EXPECT_EQ(rs.aa.r(sum + 471), 0.0f);
            EXPECT_EQ(rs.aa.r(sum + 472), 0.0f);
            EXPECT_EQ(rs.aa.r(sum + 473), mode == 3 ? 0.0f : mark);
        }
        EXPECT_FLOAT_EQ(rs.aa.r(e + ar::zis::kMinTracker), -888.0f);
        EXPECT_FLOAT_EQ(rs.aa.r(e + ar::zis::kMaxTracker), 888.0f);
        EXPECT_FLOAT_EQ(rs.sys.rsvvtd.r(air::rsvvtd::kCoolingShare), 1.0f);
        EXPECT_FLOAT_EQ(rs.sys.rsvvtd.r(air::rsvvtd::kHeatingShare), 1.0f);
        // A month end keeps the zone's temperatures; a period starts them at
        // the initial temperature.
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(rs.aa.r(e + ar::zis::kTemperature + k), mode >= 2 ? 72.0f : 99.0f) << mode << " " << k;
        if (mode >= 2) {
            for (int k = 0; k < 5; ++k) EXPECT_FLOAT_EQ(rs.aa.r(e + ar::zis::kTemperatures + k), 72.0f);
            // Humidity ratio at 72 F, 50 % and 29.0 inHg: the saturation pressure
            // of water at 72 F is 0.7912 inHg (steam tables), so
            // W = 0.62198 x 0.3956 / (29.0 - 0.3956) = 0.008602.
            EXPECT_NEAR(rs.aa.r(e + ar::zis::kHumidity), 0.008602f, 0.008602f * 0.01f);
            EXPECT_FLOAT_EQ(rs.aa.r(e + ar::zis::kPeak80), 80.0f);
            EXPECT_FLOAT_EQ(rs.aa.r(e + ar::zis::kPeak67), 67.0f);
            EXPECT_FLOAT_EQ(rs.aa.r(e + ar::zis::kFractions), 1.0f);
            EXPECT_FLOAT_EQ(rs.aa.r(sy + ar::sys::kHumidityRatio), 0.008f);
            EXPECT_FLOAT_EQ(rs.aa.r(sy + ar::sys::kSetPoint), 78.0f);
            // The period start clears the air side's state words but keeps
            // the plant's and refrigerant coils' words 1013-1055.
            for (int w = ar::sys::kPlantCoilFirst; w <= ar::sys::kPlantCoilLast; ++w)
                EXPECT_EQ(rs.aa.i(sy + w), 7000 + w) << "system word " << w;
            for (int w = ar::sys::kPlantCoilLast + 1; w <= ar::sys::kStateFlag + ar::sys::kStateWords; ++w)
                EXPECT_EQ(rs.aa.i(sy + w), 0) << "system word " << w;
        }
        if (run34) {
            EXPECT_FLOAT_EQ(rs.sys.ssresy.r(air::ssresy::kRandom), 0.5f);
        }
    }
}

// The heat-pump output file: in the project folder, a new file per run, its
// end record at the end of the run.
TEST(System, TheHeatPumpFileIsNewForEachRun) {
    Building b = oneZone();
    b.periods = {{1, 1, 2001, 1, 1, 2001}};
    b.reportBlocks = {{114, 0, 1}};
    b.hourlyReports = {{1, {1}}};
    b.hourlyWords01 = "HEATPUMP";
    HvacRun run("hpout");
    std::vector<std::string> lines;
    for (int k = 0; k < 2; ++k) {
        run.rs = std::make_unique<RunState>(400000);
        run.open(b);
        prepareDays(run, b);
        run.rs->sim.wctrl.setI(wctrl::kQuiet, 1);
        SYSTEM(*run.rs);
        ASSERT_EQ(run.rs->status(), 0);
        run.rs->io.closeAll();
        std::ifstream in(run.dir / "HPOUT.");
        lines.clear();
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        // The head, two lines for each of the day's 24 hours, the end.
        ASSERT_EQ(lines.size(), 2u + 48u) << k;
    }
    EXPECT_EQ(lines[0].substr(0, 21), " 2001   1   1   1   1");
    EXPECT_EQ(lines[48].substr(0, 21), "   -1  -1  -1  -1   1");
    EXPECT_EQ(lines[49].substr(0, 14), "          0.00");
}
