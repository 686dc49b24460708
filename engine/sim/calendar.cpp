/*
 * Keeps the simulated clock and the day-dependent facts that hang on it: day of year, weekday,
 * daylight saving, day type and the current day of every schedule. TIMZRO has to run first, to
 * place the clock at hour 0 of the current run period's first day; TIMINC then advances it hour by
 * hour. On a new day both call HOLIDA, DSTIM and SCHINC, in that order, because HOLIDA and DSTIM
 * need the weekday already stored and SCHINC needs the day type that HOLIDA stores. All of them
 * share the time words of RunState, while the schedule records live in its work array.
 */
#include "engine/calendar.h"

#include <cmath>

#include "engine/entry.h"
#include "engine/messages.h"

namespace engine {

namespace {

// An impossible month yields 31 instead of an exception, unlike IDOYR. TIMZRO therefore tests the
// month itself before it relies on this result. February's length is whatever the table holds; no
// leap-year correction is made here.
std::int32_t daysInMonth(const RunState& rs, std::int32_t month) {
    if (month < 1 || month > 12) return 31;
    return rs.sim.time.i(time_::kDaysPerMonth + month - 1);
}

}  // namespace

// Adds the day to a table entry for the days that precede the month: with 31 stored for February,
// 3 February gives 34. The month is range-checked because it indexes the table, but the day is
// taken as it comes.
std::int32_t IDOYR(const RunState& rs, std::int32_t month, std::int32_t day) {
    if (month < 1 || month > 12) throw BadPointer("IDOYR month", month, 1, 12);
    return rs.sim.time.i(time_::kDaysBefore + month - 1) + day;
}

// Returns 1 for Sunday to 7 for Saturday, from the year and the day of the year d. Each year
// shifts the weekday by one, and (y - 1) / 4 adds the leap days of the years already past. For 1
// January 1991, y is 91 and k is 1 + 91 + 22 = 114; 114 leaves 2 over 16 weeks, so the result is
// 3, a Tuesday. There is no century rule, so the count holds from 1900 to 2100.
std::int32_t IDOWK(std::int32_t year, std::int32_t d) {
    const std::int32_t y = year - 1900;
    const std::int32_t k = d + y + (y - 1) / 4;  // C++ division truncates toward zero
    const float q = static_cast<float>(k) / 7.0f;
    // The fraction times 7 is the remainder of k / 7, but float rounding can leave it just under a
    // whole number. The extra 0.0001 keeps the cast from dropping to the previous weekday.
    auto w = static_cast<std::int32_t>((q - std::trunc(q)) * 7.0f + 1.0001f);
    if (w < 1) w += 7;  // only for dates before 1900, where k is negative
    return w;
}

// Sets the daylight saving flag for the whole of the current day, so the weekday must already
// belong to that day. The latest Sunday up to today falls on day d - w + 1, and the April and
// October tests compare that date with the changeover Sunday without searching for it. Tuesday 3
// April (w = 3) gives Sunday the 1st, so d >= w holds and the flag is 1.
void DSTIM(RunState& rs) {
    auto& t = rs.sim.time;
    std::int32_t flag = 0;
    if (t.i(time_::kDstOption) != 0) {
        const std::int32_t m = t.i(time_::kMonth), d = t.i(time_::kDay), w = t.i(time_::kDayOfWeek);
        const std::int32_t year = t.i(time_::kYear);
        if (m >= 5 && m <= 9) {
            flag = 1;
        } else if (m == 4) {
            if (year > 1986)
                flag = d >= w ? 1 : 0;  // from the first Sunday
            else
                flag = (d >= 24 && d >= 23 + w) ? 1 : 0;  // from the last Sunday
        } else if (m == 10) {
            // The last Sunday of October lies between the 25th and the 31st. On that Sunday
            // itself, say the 25th with w = 1, 25 < 25 fails, so the flag is already 0 for that
            // day.
            flag = d < 25 ? 1 : (d < 24 + w ? 1 : 0);  // until the last Sunday
        }
    }
    t.setI(time_::kDst, flag);
}

// Stores the day type that SCHINC uses to pick a profile: the weekday number 1 to 7, the holiday
// type, or 8 + designDay on a design day. Design days return before the holiday set is checked, so
// the set number does not matter for them.
void HOLIDA(RunState& rs, std::int32_t holidaySet, std::int32_t designDay) {
    auto& t = rs.sim.time;
    const std::int32_t w = t.i(time_::kDayOfWeek);
    if (designDay > 0) {
        t.setI(time_::kDayType, 8 + designDay);
        return;
    }
    std::int32_t type = w;
    if (holidaySet < 1 || holidaySet > 2) throw BadPointer("HOLIDA holiday set", holidaySet, 1, 2);
    const auto& h = rs.sim.holalt;
    const std::int32_t mode = h.i(holalt::modeWord(holidaySet));
    const std::int32_t m = t.i(time_::kMonth), d = t.i(time_::kDay);
    if (mode == holalt::kModeNone) {
        // no holidays
    } else if (mode == holalt::kModeUserList) {
        std::int32_t n = h.i(holalt::countWord(holidaySet));
        // Entries beyond the table's capacity are ignored rather than read past its end. The list
        // is matched on month and day alone, so an entry applies in any year.
        if (n > holalt::kMaxHolidays) n = holalt::kMaxHolidays;
        for (int i = 1; i <= n; ++i)
            if (h.i(holalt::monthWord(holidaySet, i)) == m && h.i(holalt::dayWord(holidaySet, i)) == d)
                type = daytype::kHoliday;
    } else {
        // The weekday numbers must agree with those of IDOWK and TIMINC, where Sunday is 1.
        constexpr int kSunday = 1, kMonday = 2, kThursday = 5, kFriday = 6, kSaturday = 7;
        auto is = [&](int mm, int dd) { return m == mm && d == dd; };
        bool holiday = false;
        // Observed on the Monday after a Sunday, or the Friday before a Saturday.
        if (w == kMonday && (is(1, 2) || is(7, 5) || is(11, 12) || is(12, 26))) holiday = true;
        if (w == kFriday && (is(12, 31) || is(7, 3) || is(11, 10) || is(12, 24))) holiday = true;
        // A fixed date that falls on a weekend keeps its weekend type, and the neighbouring
        // weekday becomes the holiday instead. With 4 July on a Saturday, Friday 3 July is the
        // holiday and the 4th stays type 7.
        if (w != kSunday && w != kSaturday && (is(1, 1) || is(7, 4) || is(11, 11) || is(12, 25))) holiday = true;
        // The nth given weekday of a month always falls on days 7n - 6 to 7n, so a date window
        // replaces counting: the third Monday lies on 15 to 21.
        if (w == kMonday && m == 2 && d >= 15 && d <= 21) holiday = true;   // third Monday of February
        if (w == kMonday && m == 5 && d >= 25) holiday = true;              // last Monday of May
        if (w == kMonday && m == 9 && d >= 1 && d <= 7) holiday = true;     // first Monday of September
        if (w == kMonday && m == 10 && d >= 8 && d <= 14) holiday = true;   // second Monday of October
        if (w == kThursday && m == 11 && d >= 22 && d <= 28) holiday = true;  // fourth Thursday of November
        if (holiday) type = daytype::kHoliday;
    }
    t.setI(time_::kDayType, type);
}

// Starts the current run period. The stores below build on one another: the weekday needs the day
// of the year, and HOLIDA and DSTIM need the weekday. Bad dates set the error status and throw
// before the clock is touched.
void TIMZRO(RunState& rs, std::int64_t T, std::int32_t& count, std::int64_t B, std::int32_t holidaySet,
            std::int32_t designDay) {
    auto& p = rs.sim.irunpd;
    auto& t = rs.sim.time;
    const std::int32_t k = p.i(irunpd::kCurrent);
    if (k < 1 || k > irunpd::kMaxPeriods) throw BadPointer("TIMZRO run period", k, 1, irunpd::kMaxPeriods);
    // A period takes six words: month, day and year of its start, then month, day and year of its
    // end.
    const int w0 = irunpd::periodWord(k);
    if (p.i(w0 + 2) != p.i(w0 + 5)) {
        MSGSIM(rs, -1);
        messageLine(rs, "  In PLANT or ECONOMICS, a RUN-PERIOD");
        messageLine(rs, "  can not have different years.");
        MESSAGEBOX(rs, "RUN-PERIODS cannot span years - ABORTING", "TIMZRO Errors");
        rs.setStatus(wctrl::kErrors);
        throw RunAborted("run period spans years");
    }
    const std::int32_t month = p.i(w0), day = p.i(w0 + 1), year = p.i(w0 + 2);
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(rs, month)) {
        MSGSIM(rs, -1);
        messageLine(rs, "RUN-PERIOD " + std::to_string(k) + " begins on an impossible date: month " +
                            std::to_string(month) + ", day " + std::to_string(day));
        rs.setStatus(wctrl::kErrors);
        throw RunAborted("impossible run period date");
    }
    t.setI(time_::kMonth, month);
    t.setI(time_::kDay, day);
    t.setI(time_::kYear, year);
    t.setI(time_::kDayCounter, IDOYR(rs, month, day));
    t.setI(time_::kDayOfWeek, IDOWK(year, t.i(time_::kDayCounter)));
    t.setI(time_::kEndOfPeriod, endcode::kNone);
    // Hour 0 makes the first TIMINC call produce hour 1 of this same day without rolling the date.
    t.setI(time_::kHour, 0);
    HOLIDA(rs, holidaySet, designDay);
    DSTIM(rs);
    // A negative count tells SCHINC to begin every schedule at its first week block again, which
    // is needed when a period starts earlier in the year than the last one ended. SCHINC turns the
    // sign back.
    count = count > 0 ? -count : count;  // restart mark
    SCHINC(rs, count, T, B);
}

// Advances the clock by one hour, with hours running from 1 to 24. The date moves when the hour
// would become 25, and the holiday, daylight saving and schedule work is done on that first hour
// alone. After hour 24 of 31 December the next call gives hour 1 of 1 January in the following
// year.
void TIMINC(RunState& rs, std::int64_t T, std::int32_t& count, std::int64_t B, std::int32_t holidaySet,
            std::int32_t designDay) {
    auto& t = rs.sim.time;
    std::int32_t hour = t.i(time_::kHour) + 1;
    if (hour >= 25) {
        hour = 1;
        t.setI(time_::kDayCounter, t.i(time_::kDayCounter) + 1);
        std::int32_t w = t.i(time_::kDayOfWeek) + 1;
        t.setI(time_::kDayOfWeek, w > 7 ? 1 : w);
        std::int32_t day = t.i(time_::kDay) + 1, month = t.i(time_::kMonth);
        if (day > daysInMonth(rs, month)) {
            day = 1;
            if (++month > 12) {
                month = 1;
                t.setI(time_::kYear, t.i(time_::kYear) + 1);
            }
        }
        t.setI(time_::kDay, day);
        t.setI(time_::kMonth, month);
        t.setI(time_::kHour, hour);
        HOLIDA(rs, holidaySet, designDay);
        DSTIM(rs);
        SCHINC(rs, count, T, B);
    }
    t.setI(time_::kHour, hour);
    // Schedules follow the shifted clock. Under daylight saving, hour 24 becomes 25 and wraps to
    // 1, still within the same day's profile, since SCHINC has not yet moved to the next day.
    std::int32_t sh = hour + t.i(time_::kDst);
    if (sh > 24) sh -= 24;
    t.setI(time_::kScheduleHour, sh);

    // Later matches override earlier ones, so the last day of a period that is also a month's end
    // reports the period code.
    std::int32_t code = endcode::kNone;
    if (hour == 24) {
        code = endcode::kDay;
        const std::int32_t month = t.i(time_::kMonth), day = t.i(time_::kDay);
        if (day == daysInMonth(rs, month)) code = endcode::kMonth;
        const std::int32_t k = rs.sim.irunpd.i(irunpd::kCurrent);
        if (k >= 1 && k <= irunpd::kMaxPeriods) {
            const int w0 = irunpd::periodWord(k);
            // Comparing month and day is enough because TIMZRO rejects periods whose start and end
            // years differ.
            if (month == rs.sim.irunpd.i(w0 + 3) && day == rs.sim.irunpd.i(w0 + 4)) code = endcode::kPeriod;
        }
    }
    t.setI(time_::kEndOfPeriod, code);
}

// Points every schedule at today's profile. Week blocks are ordered by their last valid date, and
// the search resumes from the block used the day before, so it only moves forward unless the
// restart mark sends it back to block 1. DISPC comes first, which gives the host one progress call
// per simulated day.
void SCHINC(RunState& rs, std::int32_t& count, std::int64_t T, std::int64_t B) {
    DISPC(rs);
    auto& aa = rs.aa;
    const bool restart = count < 0;
    if (restart) count = -count;
    const std::int32_t month = rs.sim.time.i(time_::kMonth), day = rs.sim.time.i(time_::kDay);
    const std::int32_t dayType = rs.sim.time.i(time_::kDayType);
    if (dayType < 1 || dayType > sched::kDayTypes) throw BadPointer("SCHINC day type", dayType, 1, sched::kDayTypes);
    bool failed = false;
    for (std::int32_t n = 1; n <= count; ++n) {
        const std::int64_t p = sched::recordPointer(T, n);
        if (restart) aa.rec(p, sched::kCurrentBlock).setI(1);
        const std::int32_t blocks = aa.rec(p, sched::kBlockCount).i();
        const std::int32_t first = aa.rec(p, sched::kFirstBlockOffset).i();
        std::int32_t b = aa.rec(p, sched::kCurrentBlock).i();
        if (b < 1) b = 1;
        bool found = false;
        while (b <= blocks) {
            const std::int64_t q = B + first + sched::kWeekBlockWords * static_cast<std::int64_t>(b - 1);
            const std::int32_t lastMonth = aa.rec(q, sched::kLastMonth).i();
            const std::int32_t lastDay = aa.rec(q, sched::kLastDay).i();
            if (month > lastMonth || (month == lastMonth && day > lastDay)) {
                ++b;
                continue;
            }
            // Stores the position of the profile for today's type. It is kept in a 32-bit integer
            // word, so B plus the offset has to fit there.
            aa.rec(p, sched::kToday).setI(static_cast<std::int32_t>(B + aa.rec(q, sched::kDayTypeOffsets + dayType - 1).i()));
            found = true;
            break;
        }
        aa.rec(p, sched::kCurrentBlock).setI(found ? b : blocks);
        // No block reaches today's date. The schedule is reported by name and the loop goes on, so
        // one run lists all the faulty schedules before the error status is set.
        if (!found) {
            MSGSIM(rs, 9, aa.span(p + sched::kName, sched::kNameWords));
            failed = true;
        }
    }
    if (failed) {
        MESSAGEBOX(rs, "Errors in SCHEDULE definition - ABORTING", "SCHINC Errors");
        rs.setStatus(wctrl::kErrors);
    }
}

// Schedule number 0 stands for no schedule and gives 0. Otherwise the result depends on the
// record's place alone, so it stays the same while SCHINC changes the stored day.
std::int64_t IPTSCH(std::int64_t T, std::int32_t n) {
    if (n == 0) return 0;
    return sched::recordPointer(T, n) + sched::kToday - 1;
}

// Scans all hours of all day types in every week block. A schedule without blocks leaves the
// starting values, a maximum of -999 below a minimum of 999.
void SCHMNX(const RunState& rs, std::int64_t T, std::int64_t B, std::int32_t n, float& maximum, float& minimum) {
    maximum = -999.0f;
    minimum = 999.0f;
    const auto& aa = rs.aa;
    const std::int64_t p = sched::recordPointer(T, n);
    const std::int32_t blocks = aa.i(p + sched::kBlockCount);
    const std::int32_t first = aa.i(p + sched::kFirstBlockOffset);
    for (std::int32_t b = 1; b <= blocks; ++b) {
        const std::int64_t q = B + first + sched::kWeekBlockWords * static_cast<std::int64_t>(b - 1);
        for (int dt = 0; dt < sched::kDayTypes; ++dt) {
            // The hourly values start one word after the profile's offset, so hour h is found at
            // offset + h.
            const Word* v = aa.span(B + aa.i(q + sched::kDayTypeOffsets + dt) + 1, sched::kHours);
            for (int h = 0; h < sched::kHours; ++h) {
                const float x = v[h].r();
                if (x > maximum) maximum = x;
                if (x < minimum) minimum = x;
            }
        }
    }
}

// Dew point in degrees Fahrenheit from the humidity ratio and the pressure in inches of mercury.
// The vapour pressure pw comes first, then a quadratic in its logarithm; a result below freezing
// is recomputed with the coefficients for that range. A ratio of 0.01 at 29.92 gives pw of about
// 0.473 and a dew point near 57.2. Zero or negative humidity is replaced by 0.0001 so that the
// logarithm exists.
float DEWPT(float humidityRatio, float pressure) {
    const float w = humidityRatio <= 0.0f ? 0.0001f : humidityRatio;
    const float pw = pressure * w / (w + 0.62198f);
    const float y = std::log(pw);
    float t = 1.8893f * y * y + 30.579f * y + 79.047f;
    if (t < 32.0f) t = 0.8927f * y * y + 24.873f * y + 71.98f;
    return t;
}

}  // namespace engine
