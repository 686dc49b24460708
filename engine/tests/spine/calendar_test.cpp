// The calendar, the clock and the schedules.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "engine/calendar.h"
#include "engine/entry.h"
#include "engine/messages.h"
#include "platform/msgbox.h"

namespace engine {
namespace {

std::string sh(const std::string& cmd, int& rc) {
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    rc = ::pclose(p);
    return out;
}

// One run period of a whole year, day by day through TIMZRO and TIMINC.
void setPeriod(RunState& rs, int bm, int bd, int by, int em, int ed, int ey) {
    auto& p = rs.sim.irunpd;
    p.setI(irunpd::kCount, 1);
    p.setI(irunpd::kCurrent, 1);
    const int w = irunpd::periodWord(1);
    p.setI(w, bm);
    p.setI(w + 1, bd);
    p.setI(w + 2, by);
    p.setI(w + 3, em);
    p.setI(w + 4, ed);
    p.setI(w + 5, ey);
}

TEST(Calendar, AgreesWithAnIndependentComputationOver1987To2030) {
    int rc = 0;
    const std::string expected =
        sh(std::string(SPINE_PYTHON) + " " + SPINE_CALENDAR_PY + " 1987 2030", rc);
    ASSERT_EQ(rc, 0) << expected;
    RunState rs(1000);
    rs.sim.time.setI(time_::kDstOption, 1);
    rs.sim.holalt.setI(holalt::modeWord(1), 2);  // the built-in list
    std::ostringstream got;
    int days = 0;
    for (int year = 1987; year <= 2030; ++year) {
        setPeriod(rs, 1, 1, year, 12, 31, year);
        std::int32_t count = 0;
        TIMZRO(rs, 0, count, 0, 1, 0);
        for (int h = 0; h < 8760; ++h) {
            TIMINC(rs, 0, count, 0, 1, 0);
            const auto& t = rs.sim.time;
            if (t.i(time_::kHour) != 1) continue;
            ++days;
            // The day counter starts at the day of the year of the period's begin.
            got << t.i(time_::kYear) << ' ' << t.i(time_::kMonth) << ' ' << t.i(time_::kDay) << ' '
                << t.i(time_::kDayCounter) << ' ' << t.i(time_::kDayOfWeek) << ' ' << t.i(time_::kDayType) << ' '
                << t.i(time_::kDst) << '\n';
            // The day of the year and the weekday formula agree with the running clock.
            EXPECT_EQ(IDOYR(rs, t.i(time_::kMonth), t.i(time_::kDay)), t.i(time_::kDayCounter));
            EXPECT_EQ(IDOWK(year, t.i(time_::kDayCounter)), t.i(time_::kDayOfWeek));
        }
        EXPECT_EQ(rs.sim.time.i(time_::kEndOfPeriod), endcode::kPeriod);
    }
    EXPECT_EQ(days, 44 * 365);
    // Line by line, naming the first days that differ.
    std::istringstream a(got.str()), b(expected);
    std::string la, lb;
    int line = 0, differ = 0;
    while (std::getline(b, lb)) {
        ++line;
        if (!std::getline(a, la)) la = "(missing)";
        if (la != lb && ++differ <= 10) ADD_FAILURE() << "day " << line << ": engine \"" << la << "\", expected \"" << lb << "\"";
    }
    EXPECT_EQ(line, 44 * 365);
    EXPECT_EQ(differ, 0);
}

TEST(Calendar, LeapYearsAreNotModelled) {
    RunState rs(1000);
    EXPECT_EQ(IDOYR(rs, 3, 1), 60);
    EXPECT_EQ(IDOYR(rs, 12, 31), 365);
    // 1 March 1988 was a Tuesday; the 365-day calendar continues from
    // Sunday 28 February to Monday.
    EXPECT_EQ(IDOWK(1988, IDOYR(rs, 2, 28)), 1);
    EXPECT_EQ(IDOWK(1988, IDOYR(rs, 3, 1)), 2);
    // February has no 29th: the clock goes from 28 February to 1 March.
    setPeriod(rs, 2, 28, 1988, 3, 1, 1988);
    std::int32_t count = 0;
    TIMZRO(rs, 0, count, 0, 1, 0);
    for (int h = 0; h < 25; ++h) TIMINC(rs, 0, count, 0, 1, 0);
    EXPECT_EQ(rs.sim.time.i(time_::kMonth), 3);
    EXPECT_EQ(rs.sim.time.i(time_::kDay), 1);
}

// Holiday table cases: date, weekday, set mode, expected day type.
TEST(Calendar, HolidayModesAndDesignDays) {
    RunState rs(1000);
    auto& t = rs.sim.time;
    auto& h = rs.sim.holalt;
    struct Case { int m, d, w, mode, design, type; };
    const Case cases[] = {
        {1, 2, 2, 2, 0, 8},    // Monday after a Sunday New Year
        {1, 2, 3, 2, 0, 3},    // an ordinary Tuesday
        {12, 31, 6, 2, 0, 8},  // Friday before a Saturday New Year
        {7, 4, 1, 2, 0, 1},    // on a Sunday: the Monday is the holiday
        {7, 4, 4, 2, 0, 8},
        {12, 25, 7, 2, 0, 7},
        {11, 22, 5, 2, 0, 8},  // fourth Thursday
        {11, 21, 5, 2, 0, 5},
        {7, 4, 4, 1, 0, 4},    // mode 1: no holidays
        {3, 17, 3, 3, 0, 8},   // user list
        {7, 4, 4, 3, 0, 4},    // user list without 4 July
        {7, 4, 4, 2, 1, 9},    // heating design day overrides the holiday
        {3, 17, 3, 3, 2, 10},  // cooling design day
    };
    h.setI(holalt::countWord(2), 1);
    h.setI(holalt::dayWord(2, 1), 17);
    h.setI(holalt::monthWord(2, 1), 3);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.m) + "/" + std::to_string(c.d) + " mode " + std::to_string(c.mode));
        h.setI(holalt::modeWord(2), c.mode);
        t.setI(time_::kMonth, c.m);
        t.setI(time_::kDay, c.d);
        t.setI(time_::kDayOfWeek, c.w);
        HOLIDA(rs, 2, c.design);
        EXPECT_EQ(t.i(time_::kDayType), c.type);
    }
}

TEST(Calendar, DaylightSavingBefore1987AndScheduleHourWrap) {
    RunState rs(1000);
    auto& t = rs.sim.time;
    t.setI(time_::kDstOption, 1);
    t.setI(time_::kYear, 1986);
    // April 1986: the last Sunday was the 27th.
    struct Case { int m, d, w, flag; };
    const Case cases[] = {{4, 26, 7, 0}, {4, 27, 1, 1}, {4, 6, 1, 0}, {10, 25, 7, 1}, {10, 26, 1, 0}, {3, 31, 2, 0}, {6, 1, 1, 1}};
    for (const auto& c : cases) {
        t.setI(time_::kMonth, c.m);
        t.setI(time_::kDay, c.d);
        t.setI(time_::kDayOfWeek, c.w);
        DSTIM(rs);
        EXPECT_EQ(t.i(time_::kDst), c.flag) << c.m << "/" << c.d;
    }
    t.setI(time_::kDstOption, 0);
    DSTIM(rs);
    EXPECT_EQ(t.i(time_::kDst), 0);
    // Hour 24 of a daylight-saving day uses schedule hour 1 of the same day.
    t.setI(time_::kDstOption, 1);
    setPeriod(rs, 7, 1, 1999, 7, 2, 1999);
    std::int32_t count = 0;
    TIMZRO(rs, 0, count, 0, 1, 0);
    for (int h = 1; h <= 24; ++h) {
        TIMINC(rs, 0, count, 0, 1, 0);
        EXPECT_EQ(t.i(time_::kScheduleHour), h == 24 ? 1 : h + 1);
        EXPECT_EQ(t.i(time_::kDay), 1);
        EXPECT_EQ(t.i(time_::kEndOfPeriod), h == 24 ? endcode::kDay : endcode::kNone);
    }
}

TEST(Calendar, EndOfPeriodCodes) {
    RunState rs(1000);
    setPeriod(rs, 1, 30, 2001, 2, 28, 2001);
    std::int32_t count = 0;
    TIMZRO(rs, 0, count, 0, 1, 0);
    std::string codes;
    for (int h = 0; h < 30 * 24; ++h) {
        TIMINC(rs, 0, count, 0, 1, 0);
        const int c = rs.sim.time.i(time_::kEndOfPeriod);
        if (c != 0) codes += std::to_string(rs.sim.time.i(time_::kMonth)) + "/" + std::to_string(rs.sim.time.i(time_::kDay)) + ":" + std::to_string(c) + " ";
        if (c == endcode::kPeriod) break;
    }
    // 31 January ends a month; 28 February ends the period (3, not 2).
    EXPECT_EQ(codes.substr(0, 18), "1/30:1 1/31:2 2/1:");
    EXPECT_NE(codes.find("2/27:1 2/28:3 "), std::string::npos) << codes;
}

TEST(Calendar, PeriodAcrossYearsIsRefused) {
    platform::ScopedMessageBoxCapture boxes;
    RunState rs(1000);
    setPeriod(rs, 12, 1, 2001, 1, 31, 2002);
    std::int32_t count = 0;
    EXPECT_EQ(runGuarded(rs, [&] { TIMZRO(rs, 0, count, 0, 1, 0); }), wctrl::kErrors);
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].text, "RUN-PERIODS cannot span years - ABORTING");
    EXPECT_EQ(boxes.requests()[0].caption, "TIMZRO Errors");
    // Quiet: the same status, no box.
    RunState q(1000);
    q.sim.wctrl.setI(wctrl::kQuiet, 1);
    setPeriod(q, 12, 1, 2001, 1, 31, 2002);
    boxes.clear();
    EXPECT_EQ(runGuarded(q, [&] { TIMZRO(q, 0, count, 0, 1, 0); }), wctrl::kErrors);
    EXPECT_TRUE(boxes.requests().empty());
}

// Schedules in the work array: table at T, week blocks and day schedules at B.
struct Schedules {
    RunState rs{10000};
    static constexpr std::int64_t T = 100, B = 1000;
    // Schedule 1: block 1 to 30 June (weekday value 1, weekend 2, holiday 3,
    // design days 9 and 10), block 2 to 31 December (values + 10).
    // Schedule 2: one block to 30 November only.
    Schedules() {
        auto& a = rs.aa;
        a.setTxt(T + 1, 4, "OFFICE-OCC");
        a.setI(T + 9, 2);
        a.setI(T + 11, 0);
        a.setTxt(T + 13 + 1, 4, "SHORT");
        a.setI(T + 13 + 9, 1);
        a.setI(T + 13 + 11, 24);
        // Day schedules at offsets 100 + 30 k (value v in all 24 hours, hour 5 = v + 0.5).
        auto day = [&](int k, float v) {
            for (int h = 1; h <= 24; ++h) a.setR(B + 100 + 30 * k + h, h == 5 ? v + 0.5f : v);
            return 100 + 30 * k;
        };
        const int d[8] = {day(0, 1), day(1, 2), day(2, 3), day(3, 9), day(4, 11), day(5, 12), day(6, 13), day(7, 19)};
        auto block = [&](std::int64_t q, int lastM, int lastD, int first) {
            a.setI(q + 1, lastM);
            a.setI(q + 2, lastD);
            for (int dt = 1; dt <= 10; ++dt) {
                const int idx = dt == 1 || dt == 7 ? 1 : dt <= 7 ? 0 : dt == 8 ? 2 : 3;
                a.setI(q + 2 + dt, d[first + idx]);
            }
        };
        block(B + 0, 6, 30, 0);
        block(B + 12, 12, 31, 4);
        block(B + 24, 11, 30, 0);
    }
    float today(int n, int hour) { return rs.aa.r(rs.aa.i(IPTSCH(T, n) + 1) + hour); }
};

TEST(Schedules, DailyStepFollowsTheWeekBlocks) {
    Schedules s;
    auto& rs = s.rs;
    rs.sim.holalt.setI(holalt::modeWord(1), 2);
    setPeriod(rs, 6, 29, 2001, 12, 31, 2001);
    std::int32_t count = 2;
    TIMZRO(rs, Schedules::T, count, Schedules::B, 1, 0);
    EXPECT_EQ(count, 2);  // the restart mark is taken back
    EXPECT_FLOAT_EQ(s.today(1, 1), 1.0f);  // Friday 29 June 2001
    EXPECT_FLOAT_EQ(s.today(1, 5), 1.5f);
    for (int h = 0; h < 48; ++h) TIMINC(rs, Schedules::T, count, Schedules::B, 1, 0);
    // Saturday 30 June: still block 1, weekend.
    EXPECT_EQ(rs.sim.time.i(time_::kDay), 30);
    EXPECT_FLOAT_EQ(s.today(1, 1), 2.0f);
    for (int h = 0; h < 24 * 4; ++h) TIMINC(rs, Schedules::T, count, Schedules::B, 1, 0);
    // Wednesday 4 July 2001: block 2, holiday.
    EXPECT_EQ(rs.sim.time.i(time_::kDayType), daytype::kHoliday);
    EXPECT_FLOAT_EQ(s.today(1, 1), 13.0f);
    EXPECT_EQ(rs.aa.i(Schedules::T + sched::kCurrentBlock), 2);
    EXPECT_EQ(rs.status(), 0);
    float mx = 0, mn = 0;
    SCHMNX(rs, Schedules::T, Schedules::B, 1, mx, mn);
    EXPECT_FLOAT_EQ(mx, 19.5f);
    EXPECT_FLOAT_EQ(mn, 1.0f);
    EXPECT_EQ(IPTSCH(Schedules::T, 0), 0);
    EXPECT_EQ(IPTSCH(Schedules::T, 2), Schedules::T + 13 + 11);
}

TEST(Schedules, ScheduleEndingBeforeThePeriodFails) {
    platform::ScopedMessageBoxCapture boxes;
    Schedules s;
    auto& rs = s.rs;
    rs.sim.holalt.setI(holalt::modeWord(1), 1);
    setPeriod(rs, 11, 30, 2001, 12, 31, 2001);
    std::int32_t count = 2;
    TIMZRO(rs, Schedules::T, count, Schedules::B, 1, 0);
    EXPECT_EQ(rs.status(), 0);
    for (int h = 0; h < 25; ++h) TIMINC(rs, Schedules::T, count, Schedules::B, 1, 0);
    EXPECT_EQ(rs.sim.time.i(time_::kDay), 1);
    EXPECT_EQ(rs.status(), wctrl::kErrors);
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].text, "Errors in SCHEDULE definition - ABORTING");
    EXPECT_EQ(boxes.requests()[0].caption, "SCHINC Errors");
    // Schedule 1 is still fine on Saturday 1 December.
    EXPECT_FLOAT_EQ(s.today(1, 1), 12.0f);
}

TEST(Schedules, DailyStepCallsTheProgressCallback) {
    Schedules s;
    auto& rs = s.rs;
    rs.sim.holalt.setI(holalt::modeWord(1), 1);
    int calls = 0;
    rs.sim.zqargs.setI(zqargs::kCallback, rs.csupport.callbacks.add([&](std::int32_t p, std::int32_t t, std::int32_t m,
                                                                          std::int32_t d, std::int32_t y) {
        ++calls;
        EXPECT_EQ(p, 1);
        EXPECT_EQ(y, 2001);
        EXPECT_EQ(m, 1);
        (void)t;
        return d == 3 ? 1 : 0;  // cancel on the third day
    }));
    rs.sim.ctrl.setI(ctrl::kProgram, 1);
    setPeriod(rs, 1, 1, 2001, 1, 31, 2001);
    std::int32_t count = 2;
    TIMZRO(rs, Schedules::T, count, Schedules::B, 1, 0);
    for (int h = 0; h < 24 * 5 && rs.status() == 0; ++h) TIMINC(rs, Schedules::T, count, Schedules::B, 1, 0);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(rs.status(), wctrl::kCancelled);
    // A design day reports day type 0.
    rs.setStatus(0);
    rs.sim.time.setI(time_::kDayType, daytype::kCoolingDesign);
    int seenType = -1;
    rs.sim.zqargs.setI(zqargs::kCallback, rs.csupport.callbacks.add([&](std::int32_t, std::int32_t t, std::int32_t,
                                                                          std::int32_t, std::int32_t) {
        seenType = t;
        return 0;
    }));
    DISPC(rs);
    EXPECT_EQ(seenType, 0);
    // An error set before the progress call is kept.
    rs.setStatus(wctrl::kErrors);
    DISPC(rs);
    EXPECT_EQ(rs.status(), wctrl::kErrors);
}

TEST(Psychrometrics, DewPointLeavesTheCallersValue) {
    // W = 0.01 lb/lb at 29.92 inHg: dew point about 57.2 F (14.0 C) in the
    // psychrometric tables.
    const float w = 0.01f;
    EXPECT_NEAR(DEWPT(w, 29.92f), 57.2f, 0.2f);
    float zero = 0.0f;
    const float t0 = DEWPT(zero, 29.92f);
    EXPECT_EQ(zero, 0.0f);
    EXPECT_FLOAT_EQ(t0, DEWPT(0.0001f, 29.92f));
    // Below freezing the second fit applies: W = 0.002 has a vapour pressure of
    // 0.325 kPa, a dew point of about -7.6 C (18.3 F) over water.
    EXPECT_NEAR(DEWPT(0.002f, 29.92f), 18.3f, 0.5f);
}

}  // namespace
}  // namespace engine
