// Whole days of the HVAC program through SYSTEM and DAYCLS on the test
// writer's buildings: the warm-up passes and their loads records, the design
// days, daylight saving, a routine that stops the run, the type check before
// the first day, and a loads hourly file that ends early, is short or damaged.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <cstdlib>
#include <map>
#include <sstream>

#include "dayloop_files.h"
#include "dayloop_fixture.h"
#include "engine/calendar.h"
#include "engine/plant.h"
#include "engine/sys/dayloop.h"
#include "engine/sys/routines.h"
#include "engine/weather.h"

using namespace hvactest;
using namespace engine;
using looptest::calls;
using looptest::installRecorders;
using looptest::onCall;
namespace lp = engine::air::loop;

namespace {

Building building(int type, int systems = 1) {
    Building b;
    b.schedules = 1;
    b.curves = 0;
    for (int s = 1; s <= systems; ++s) {
        b.zones.push_back({"ROOM-" + std::to_string(s), 1, s, 0, 0});
        b.systems.push_back({"AIR-" + std::to_string(s), type, {s}, 0, 0});
    }
    b.periods = {{3, 5, 2001, 3, 5, 2001}};
    b.hourBlock = 11 * systems;  // 11 words per loads space
    return b;
}

struct Day {
    HvacRun run{"day"};
    Building b;
    explicit Day(const Building& bb, int records = -1, const std::function<float(int, int)>& value = nullptr,
                 int words = -1)
        : b(bb) {
        run.open(b);
        installRecorders(*run.rs);
        openLoadsFile(run, b, records >= 0 ? records : loadsRecordsFor(b), value, words);
        openWeatherYear(run);
        run.rs->sim.wctrl.setI(wctrl::kQuiet, 1);
        run.rs->sim.ctrl.setI(ctrl::kSaveFiles, 1);
    }
    RunState& rs() { return *run.rs; }
    void go() { SYSTEM(*run.rs); }
};

}  // namespace

// The first day of a period runs eight passes, each with its own loads
// record; the hours count in the last pass only.
TEST(DayRun, EightPassesOfTheFirstDayEachReadingItsRecord) {
    Building b = building(2);
    b.periods = {{3, 5, 2001, 3, 6, 2001}};
    // Record r: word 0 of every hour block (the space's load) holds r.
    Day d(b, -1, [](int r, int k) { return k % 11 == 0 ? static_cast<float>(r) : 0.0f; });
    std::vector<float> loads;
    std::vector<std::int32_t> runHours;
    onCall() = [&](RunState& rs) {
        if (rs.sim.time.i(time_::kHour) != 1) return;
        const std::int64_t z = rs.sys.ptrsys.i(ptrsys::kFirstZone);
        loads.push_back(rs.aa.r(z + 271));
        runHours.push_back(rs.sys.hrcnt.i(air::hrcnt::kRunHours));
    };
    d.go();
    ASSERT_EQ(d.rs().status(), 0) << d.run.listed("ERROR");
    // 8 passes of 5 March, one of 6 March: one call per hour.
    EXPECT_EQ(calls().size(), static_cast<std::size_t>(9 * 24));
    ASSERT_EQ(loads.size(), 9u);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(loads[static_cast<std::size_t>(k)], static_cast<float>(k)) << k;
    // Hour counts: 0 during the warm-up passes, then 1 at hour 1 of pass 8.
    for (int k = 0; k < 7; ++k) EXPECT_EQ(runHours[static_cast<std::size_t>(k)], 0) << k;
    EXPECT_EQ(runHours[7], 1);
    EXPECT_EQ(runHours[8], 25);
    EXPECT_EQ(d.rs().sys.hrcnt.i(air::hrcnt::kRunHours), 48);
    EXPECT_EQ(d.rs().sys.deshrq.i(air::deshrq::kPass), 9);
    // The air factors of the last hour (the system record's 78 F and 0.008
    // at a period start): 0.754 x 537.7 x 1.01284 / 29.0 = 14.1593 ft3/lb,
    // CONS(1) = 0.24352 x 60 / 14.1593 = 1.03191 (29.0 inHg in the fixture).
    EXPECT_NEAR(d.rs().sys.miscd.r(miscd_air::kCons1), 0.24352f * 60.0f / (0.754f * 537.7f * 1.01284f / 29.0f), 1e-4f);
}

// The weather of the first day is captured on its first pass and every
// warm-up pass sees it again; after the seventh the weather file is where
// the counted pass needs it, so 5 March is simulated eight times with its
// own weather and 6 March once with its own. The weather year's dry-bulb
// (whole degrees, as the packed file keeps them) is day of year + hour:
// 5 March (day 64) at 7 h is 71 F, 6 March 72 F.
TEST(DayRun, EveryPassOfTheFirstDaySeesItsWeather) {
    Building b = building(2);
    b.periods = {{3, 5, 2001, 3, 6, 2001}};
    Day d(b);
    openWeatherYear(d.run, [](weather::WeatherYear& y) {
        for (std::size_t i = 0; i < y.hours.size(); ++i)
            y.hours[i].dry_bulb_f = static_cast<double>(i % 24 + 1) + static_cast<double>(i / 24 + 1);
    });
    std::vector<float> at7;
    onCall() = [&](RunState& rs) {
        if (rs.sim.time.i(time_::kHour) == 7) at7.push_back(rs.sim.weath.r(wth::kDryBulb));
    };
    d.go();
    ASSERT_EQ(d.rs().status(), 0);
    ASSERT_EQ(at7.size(), 9u);
    for (int k = 0; k < 8; ++k) EXPECT_NEAR(at7[static_cast<std::size_t>(k)], 71.0f, 1e-4f) << "pass " << k + 1;
    EXPECT_NEAR(at7[8], 72.0f, 1e-4f);
}

TEST(DayRun, SystemsRunInOrderEveryHour) {
    Day d(building(9, 2));
    d.go();
    ASSERT_EQ(d.rs().status(), 0);
    ASSERT_EQ(calls().size(), static_cast<std::size_t>(8 * 24 * 2));
    for (std::size_t k = 0; k < calls().size(); ++k) {
        EXPECT_EQ(calls()[k].system, static_cast<std::int32_t>(k % 2 + 1));
        EXPECT_EQ(calls()[k].hour, static_cast<std::int32_t>((k / 2) % 24 + 1));
        EXPECT_EQ(calls()[k].code, 9);
    }
}

TEST(DayRun, ARoutineThatSetsTheStatusEndsTheDayAtOnce) {
    Day d(building(9, 2));
    onCall() = [](RunState& rs) {
        if (rs.sim.time.i(time_::kHour) == 3 && rs.sys.ptrsys.i(ptrsys::kSystemNumber) == 1) rs.setStatus(1);
    };
    d.go();
    EXPECT_EQ(d.rs().status(), 1);
    // Hours 1 and 2 for both systems, hour 3 for the first only.
    EXPECT_EQ(calls().size(), 5u);
}

TEST(DayRun, DesignDayTypeAndWeatherFromTheDesignArrays) {
    Building b = building(2);
    b.periods = {{7, 21, 2001, 7, 21, 2001}, {1, 1, 2001, 1, 1, 2001}};
    b.designDays = 1;
    Day d(b);
    std::map<int, float> db;
    std::map<int, std::int32_t> dayType;
    onCall() = [&](RunState& rs) {
        if (rs.sys.deshrq.i(air::deshrq::kDesignPeriod) != 1) return;
        db[rs.sim.time.i(time_::kHour)] = rs.sim.weath.r(wth::kDryBulb);
        dayType[rs.sim.time.i(time_::kHour)] = rs.sim.time.i(time_::kDayType);
    };
    d.go();
    ASSERT_EQ(d.rs().status(), 0);
    // The fixture's design weather word k is k: hour h's dry-bulb is word
    // 3 + h of DESHRQ, value h - 1; the day type is the design type 9.
    for (int h = 1; h <= 24; ++h) {
        EXPECT_EQ(db[h], static_cast<float>(h - 1)) << h;
        EXPECT_EQ(dayType[h], 9) << h;
    }
    EXPECT_EQ(calls().size(), static_cast<std::size_t>(2 * 8 * 24));
}

// The building's hours with a load not met over a design day and a day of
// the year, two systems: the first has a zone's load not met at 3 and 4 h,
// the second at 4 and 20 h, in every pass of both days. The year's day
// counts 3, 4 and 20 h: 3 hours. Its summary words of the hour (the
// systems with a load not met) start every hour at 0: a count left from
// the hour before would make every later hour one with a load not met.
TEST(DayRun, HoursWithALoadNotMetCountTheYearsHoursOnly) {
    Building b = building(2, 2);
    b.periods = {{7, 21, 2001, 7, 21, 2001}, {1, 1, 2001, 1, 1, 2001}};
    b.designDays = 1;
    Day d(b);
    std::map<int, float> notMetAtStart;
    onCall() = [&](RunState& rs) {
        const std::int32_t h = rs.sim.time.i(time_::kHour), n = rs.sys.ptrsys.i(ptrsys::kSystemNumber);
        const std::int32_t sum = rs.plt.ptrplt.i(ptrplt_air::kSummary);
        if (n == 1 && rs.sys.deshrq.i(air::deshrq::kDesignPeriod) <= 0) notMetAtStart[h] = rs.aa.r(sum + 473);
        if ((n == 1 && (h == 3 || h == 4)) || (n == 2 && (h == 4 || h == 20)))
            rs.aa.setR(rs.sys.ptrsys.i(ptrsys::kCurrentSystem) + 779, 1.0f);
    };
    d.go();
    ASSERT_EQ(d.rs().status(), 0) << d.run.listed("ERROR");
    const std::int32_t sum = d.rs().plt.ptrplt.i(ptrplt_air::kSummary);
    ASSERT_GT(sum, 0);
    EXPECT_EQ(d.rs().aa.i(sum + 475), 3);
    ASSERT_EQ(notMetAtStart.size(), 24u);
    for (const auto& [h, v] : notMetAtStart) EXPECT_EQ(v, 0.0f) << h;
}

TEST(DayRun, TheScheduleHourWrapsOnADaylightSavingDay) {
    Building b = building(2);
    b.periods = {{7, 4, 2001, 7, 4, 2001}};
    Day d(b);
    std::map<int, std::int32_t> sh;
    onCall() = [&](RunState& rs) { sh[rs.sim.time.i(time_::kHour)] = rs.sim.time.i(time_::kScheduleHour); };
    d.go();
    ASSERT_EQ(d.rs().status(), 0);
    ASSERT_EQ(d.rs().sim.time.i(time_::kDst), 1);
    EXPECT_EQ(sh[1], 2);
    EXPECT_EQ(sh[23], 24);
    EXPECT_EQ(sh[24], 1);
    // The hour key of hour 24: 4 x 32 + 1.
    EXPECT_EQ(d.rs().sys.ptrsys.i(ptrsys::kHourKey), 129);
}

// The holiday and daylight-saving steps of the day run once per pass, before
// its hours, for every system and hour of the pass alike. 4 July 2001 (a
// Wednesday) is an official holiday (day type 8) in daylight saving time.
// The first system's routine in hour 5 of each pass overwrites the day type
// and the daylight-saving flag: from then to the end of that pass both
// systems see the overwritten values (nothing works them out again per
// system or per hour), and the next pass starts with them worked out anew.
TEST(DayRun, HolidayAndDaylightSavingStepsRunOncePerPass) {
    Building b = building(2, 2);
    b.periods = {{7, 4, 2001, 7, 4, 2001}};
    Day d(b);
    struct Seen {
        std::int32_t system, hour, dayType, dst, scheduleHour;
    };
    std::vector<Seen> seen;
    onCall() = [&](RunState& rs) {
        auto& t = rs.sim.time;
        const std::int32_t sys = rs.sys.ptrsys.i(ptrsys::kSystemNumber), hour = t.i(time_::kHour);
        seen.push_back({sys, hour, t.i(time_::kDayType), t.i(time_::kDst), t.i(time_::kScheduleHour)});
        if (sys == 1 && hour == 5) {
            t.setI(time_::kDayType, 3);
            t.setI(time_::kDst, 0);
        }
    };
    d.go();
    ASSERT_EQ(d.rs().status(), 0) << d.run.listed("ERROR");
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(8 * 24 * 2));
    for (std::size_t k = 0; k < seen.size(); ++k) {
        const Seen& v = seen[k];
        const std::size_t pass = k / 48 + 1;
        const bool before = v.hour < 5 || (v.hour == 5 && v.system == 1);
        EXPECT_EQ(v.dayType, before ? 8 : 3) << "pass " << pass << " hour " << v.hour << " system " << v.system;
        EXPECT_EQ(v.dst, before ? 1 : 0) << "pass " << pass << " hour " << v.hour << " system " << v.system;
        // The schedule hour follows the flag of the hour it was set in.
        const std::int32_t sh = before ? (v.hour == 24 ? 1 : v.hour + 1) : v.hour;
        if (v.hour != 5) {
            EXPECT_EQ(v.scheduleHour, sh) << "pass " << pass << " hour " << v.hour;
        }
    }
}

// Every code 1-32 has its routine once SYSTEM has filled the table (the
// check of a missing one is DayLoop.TheTypeCheckNamesTheSystemAndItsType);
// a code outside 1-32 stops the run at the standard-file read, before the
// first day: no routine is called and no loads record is read.
TEST(DayRun, ATypeOutsideTheCodesStopsBeforeTheFirstDay) {
    Day d(building(33));
    d.go();
    EXPECT_EQ(d.rs().status(), 1);
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(d.rs().io.recordNumber(d.rs().unitOf(files::kLoadsHandover)), 0);
    EXPECT_TRUE(d.run.listed("the SYSTEM record AIR-1 word 20 (SYSTEM-TYPE 1-32) holds 33"));
}

TEST(DayRun, TheLoadsFileEndingEarlyStopsTheRun) {
    Day d(building(2), 5);
    d.go();
    EXPECT_EQ(d.rs().status(), 1);
    EXPECT_EQ(calls().size(), static_cast<std::size_t>(5 * 24));
    EXPECT_TRUE(d.run.listed(" ****** EOF ON LOADS FILE IN SYSTEMS ******"));
    // The end of the run still ran: the design file has its HVAC section.
    d.rs().io.close(d.rs().unitOf(files::kDesign));
    EXPECT_EQ(readRecords(d.run.dir / "R.DSN").size(), 4u);
}

TEST(DayRun, AShortDayRecordIsNamedNotReadPast) {
    Day d(building(2), 8, nullptr, 24 * 11 - 1);
    d.go();
    EXPECT_EQ(d.rs().status(), 1);
    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(d.run.listed(" ****** EOF ON LOADS FILE IN SYSTEMS ******"));
    EXPECT_TRUE(d.run.listed("holds 263 words; the loads buffer needs 264"));
}

TEST(DayRun, ADamagedLoadsFileStopsTheRun) {
    Day d(building(2));
    d.rs().io.close(d.rs().unitOf(files::kLoadsHandover));
    {
        std::ofstream o(d.run.dir / "R.LDH", std::ios::binary | std::ios::trunc);
        const std::int32_t n = 24 * 11 * 4;
        o.write(reinterpret_cast<const char*>(&n), 4);
        const std::vector<char> half(n / 2, 0);
        o.write(half.data(), static_cast<std::streamsize>(half.size()));
    }
    fortio::OpenOptions u;
    u.status = fortio::Status::Old;
    u.form = fortio::Form::Unformatted;
    u.file = (d.run.dir / "R.LDH").string();
    d.rs().io.open(d.rs().unitOf(files::kLoadsHandover), u);
    d.go();
    EXPECT_EQ(d.rs().status(), 1);
    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(d.run.listed(" ****** EOF ON LOADS FILE IN SYSTEMS ******"));
}

TEST(DayRun, TheAirFactorsBeforeTheFirstHour) {
    HvacRun run("factors");
    Building b = building(2);
    run.open(b);
    INITIALSYS(*run.rs);
    PLANT_INITIAL(*run.rs);
    READSS(*run.rs);
    ASSERT_EQ(run.rs->status(), 0);
    EXPECT_FLOAT_EQ(run.rs->sys.miscd.r(miscd_air::kCons1), 1.08f);
    EXPECT_FLOAT_EQ(run.rs->sys.miscd.r(miscd_air::kCons2), 4790.0f);
    EXPECT_FLOAT_EQ(run.rs->sys.miscd.r(miscd_air::kCons3), 0.363f);
}

// The hourly-report activity of the hour: each HOURLY-REPORT adds the
// integer part of its schedule's value (no schedule: 1.0) to HRPSYS word 2
// and to word 2 + its type word, past the warm-up passes only.
TEST(DayRun, HourlyReportActivityPastTheWarmUpPasses) {
    Building b = building(2);
    b.reportBlocks = {{114, 0, 1}};
    b.hourlyReports = {{1, {1}}, {3, {1}}};
    Day d(b);
    std::vector<std::array<std::int32_t, 5>> seen;
    onCall() = [&](RunState& rs) {
        if (rs.sim.time.i(time_::kHour) != 5) return;
        seen.push_back({rs.sys.hrpsys.i(2), rs.sys.hrpsys.i(3), rs.sys.hrpsys.i(4), rs.sys.hrpsys.i(5),
                        rs.sys.hrpsys.i(6)});
    };
    d.go();
    ASSERT_EQ(d.rs().status(), 0);
    ASSERT_EQ(seen.size(), 8u);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(seen[static_cast<std::size_t>(k)][0], 0) << k;
    const std::array<std::int32_t, 5> want = {2, 1, 0, 1, 0};
    EXPECT_EQ(seen[7], want);
    EXPECT_EQ(d.rs().hrp.nhrshr.i(98), 24);
}

// A SAVE report (destination 3) of the GLOBAL block over one day: after the
// file's header, the report's fixed words and the block's descriptor,
// HRPSYS01.BIN holds one record per hour of the counted pass only: the
// reported hour's count, month, day, hour, the value count, then the hour's
// values; the end of the run closes it with the record (0, 0, 0, 0, 1, 0).
// The weather year's dry-bulb is 30 F + the hour of the day, so the block's
// dry-bulb slot (weather word 15, slot 4) and its calendar slots (year,
// month, day, hour at 38-41) are known for every hour without the engine.
TEST(DayRun, SavedHourlyReportWritesEachCountedHourToTheBinaryFile) {
    Building b = building(2);
    constexpr int kSlots = 41;
    b.reportBlocks = {{114, 0, kSlots}};
    b.hourlyReports = {{3, {1}}};
    Day d(b);
    openWeatherYear(d.run, [](weather::WeatherYear& y) {
        for (std::size_t i = 0; i < y.hours.size(); ++i) y.hours[i].dry_bulb_f = 30.0 + static_cast<double>(i % 24 + 1);
    });
    d.go();
    auto& rs = d.rs();
    ASSERT_EQ(rs.status(), 0);
    rs.io.close(rs.unitOf(19));
    const auto recs = readRecords(d.run.dir / "HRPSYS01.BIN");
    ASSERT_EQ(recs.size(), 3u + 24u + 1u);
    EXPECT_EQ(recs[0][0], 1);  // one report
    EXPECT_EQ(recs[0][1], 2);  // written by the HVAC program
    ASSERT_EQ(recs[2].size(), 8u + 2 + kSlots);
    EXPECT_EQ(recs[2][8], 2114);  // the HVAC part x 1000 + GLOBAL
    EXPECT_EQ(recs[2][9], kSlots);
    auto real = [](std::int32_t w) {
        float f;
        std::memcpy(&f, &w, 4);
        return f;
    };
    for (int h = 1; h <= 24; ++h) {
        const Rec& r = recs[static_cast<std::size_t>(2 + h)];
        ASSERT_EQ(r.size(), 5u + kSlots) << h;
        EXPECT_EQ(r[0], h);       // the hours reported so far
        EXPECT_EQ(r[1], 3) << h;  // month
        EXPECT_EQ(r[2], 5) << h;  // day
        EXPECT_EQ(r[3], h);       // hour
        EXPECT_EQ(r[4], kSlots) << h;
        EXPECT_FLOAT_EQ(real(r[5 + 3]), 30.0f + static_cast<float>(h)) << h;
        EXPECT_FLOAT_EQ(real(r[5 + 37]), 2001.0f) << h;
        EXPECT_FLOAT_EQ(real(r[5 + 38]), 3.0f) << h;
        EXPECT_FLOAT_EQ(real(r[5 + 39]), 5.0f) << h;
        EXPECT_FLOAT_EQ(real(r[5 + 40]), static_cast<float>(h)) << h;
    }
    EXPECT_EQ(recs.back(), (Rec{0, 0, 0, 0, 1, 0}));
}

// The same kind of file with a system block before the GLOBAL block, read
// back by read_hrpsys.py, which decodes the framing, the 158-word header, the
// report's 47 fixed words, the block records and the hour records from the
// file layout alone. Every expected value comes from the test's own set-up:
// the test writer's run date "12/17/2026 ..." and title, the one period of
// 5 March 2001, the weather year's station, the blocks asked for, and the
// dry-bulb of 30 F + hour after the system block's three values.
TEST(DayRun, SavedHourlyReportReadBackByAnIndependentReader) {
    Building b = building(2);
    b.reportBlocks = {{10, 1, 3}, {114, 0, 41}};
    b.hourlyReports = {{3, {1, 2}}};
    Day d(b);
    d.rs().sim.ctrl.setTxt(ctrl::kVersion, 2, "2.2-T9a1");
    openWeatherYear(d.run, [](weather::WeatherYear& y) {
        for (std::size_t i = 0; i < y.hours.size(); ++i) y.hours[i].dry_bulb_f = 30.0 + static_cast<double>(i % 24 + 1);
    });
    d.go();
    auto& rs = d.rs();
    ASSERT_EQ(rs.status(), 0);
    rs.io.close(rs.unitOf(19));
    const fs::path out = d.run.dir / "hrpsys.out";
    const std::string cmd = std::string(SYS_PYTHON) + " " + SYS_HRPSYS_PY + " " + (d.run.dir / "HRPSYS01.BIN").string() +
                            " > " + out.string() + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(out);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 6u + 24u + 1u);
    EXPECT_EQ(lines[0], "header reports=1 program=2 year=2026 version=2.2-T9a1 title=HVAC TEST BUILDING periods=1");
    EXPECT_EQ(lines[1], "period 1 3 5 2001 3 5 2001");
    EXPECT_EQ(lines[2], "station TEST STATION");
    EXPECT_EQ(lines[3], "report 1 destination=3 blocks=2");
    EXPECT_EQ(lines[4], "block 1 1 name=AIR-1 code=10 vars=3: 1 2 3");
    std::string global = "block 1 2 name=GLOBAL code=114 vars=41:";
    for (int v = 1; v <= 41; ++v) global += " " + std::to_string(v);
    EXPECT_EQ(lines[5], global);
    for (int h = 1; h <= 24; ++h) {
        std::istringstream l(lines[static_cast<std::size_t>(5 + h)]);
        std::string tag, n;
        int count = 0, month = 0, day = 0, hour = 0;
        l >> tag >> count >> month >> day >> hour >> n;
        EXPECT_EQ(tag, "hour") << h;
        EXPECT_EQ(count, h);
        EXPECT_EQ(month, 3);
        EXPECT_EQ(day, 5);
        EXPECT_EQ(hour, h);
        EXPECT_EQ(n, "n=44");
        std::vector<double> v;
        for (double x; l >> x;) v.push_back(x);
        ASSERT_EQ(v.size(), 44u) << h;
        EXPECT_DOUBLE_EQ(v[3 + 3], 30.0 + h) << h;  // GLOBAL slot 4, the dry-bulb
        EXPECT_DOUBLE_EQ(v[3 + 37], 2001.0) << h;
        EXPECT_DOUBLE_EQ(v[3 + 40], static_cast<double>(h)) << h;
    }
    EXPECT_EQ(lines.back(), "end 0 0 0 0 1 0");
}

TEST(DayRun, AZoneThatNoSystemServesIsNamed) {
    Building b = building(2);
    b.zones.push_back({"ATTIC", 1, 2, 0, 0});
    b.hourBlock = 22;
    Day d(b);
    d.go();
    EXPECT_EQ(d.rs().status(), 1);
    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(d.run.listed(" ZONE ATTIC is not served by any SYSTEM."));
}
