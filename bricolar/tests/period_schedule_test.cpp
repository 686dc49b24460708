// Monthly-weighted load schedules: the calendar of the analysis year against
// Python's calendar, the periods of each mode, the month multipliers, the
// weighting of several loads, the carrying of values over a mode change, and
// whole years written, passed through the checker, read back through the
// data model and expanded hour by hour by the independent Python reading
// (tests/schedule_expand.py): each month's expanded hours times the load's
// size give that month's use.
#include <gtest/gtest.h>

#include <cmath>

#include "bricolar/conversion.h"
#include "bricolar/period_schedule.h"
#include "schedule_support.h"

namespace {

using namespace bricolar;
using stest::SetInt;
using stest::SetReal;
using stest::SetRef;

// Lengths for a common year. CheckCalendarsAgainstPython adds February 29 itself, while the tests
// that walk an expanded year count 365 days even for a leap year, so their hour index (doy - 1) *
// 24 + h never meets a February 29.
const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The tests' holiday calendar (check_year_calendar.py has the same rule).
int TestHolidayDate(short* month, short* day, int year, int index) {
    *month = static_cast<short>(index % 12 + 1);
    *day = static_cast<short>(1 + (7 * year + 5 * index) % 28);
    return 1;
}

// Swaps the test calendar in for the lifetime of the object. SetHolidayDateSource hands back the
// previous source, which the destructor reinstates, so a test that leaves early through a fatal
// assertion still restores it for the tests that follow.
struct HolidaySource {
    HolidayDateFunction before;
    HolidaySource() : before(SetHolidayDateSource(&TestHolidayDate)) {}
    ~HolidaySource() { SetHolidayDateSource(before); }
};

// These indices fall in months 1, 7, 10 and 6 under TestHolidayDate, so no two of them can land on
// the same day. The text "0,6,9,17" given to the Python check must list the same ones.
const std::vector<int> kTicked = {0, 6, 9, 17};

// The ticks are wizard data, so the tests make them after FreshWizard and before the calendar is
// built or a load is added.
void TickHolidays() {
    for (int i : kTicked) SetInt(Wiz().MainWiz.HolidayChecked, i, 1);
}

// Asks the same date function that HolidaySource installs, so the holidays written into a schedule
// file agree with those the month multipliers were worked out from.
std::vector<stest::Holiday> TickedDates(int year) {
    std::vector<stest::Holiday> out;
    for (int i : kTicked) {
        short m = 0, d = 0;
        TestHolidayDate(&m, &d, year, i);
        out.push_back({m, d});
    }
    return out;
}

// The calendars of the years first..last, every day as "YEAR MONTH DAY
// TYPE", checked by check_year_calendar.py with the ticks line given.
void CheckCalendarsAgainstPython(const std::string& folder, const std::string& ticked, int first, int last) {
    // The ASSERT in the loop below leaves only this helper, which is why it returns void; the
    // calling test carries on after such a failure.
    const std::string path = btest::FreshDir(folder) + "/calendar.txt";
    std::string text = "TICKED " + ticked + "\n";
    YearCalendar table;
    int year = 0;
    for (int y = first; y <= last; ++y) {
        SetInt(Wiz().MainWiz.AnalysisYear, 0, y);
        ASSERT_EQ(BuildYearCalendar(&year, table), 1) << y;
        // The full Gregorian rule matters for the range tested: 1900 divides by 100 but not by 400
        // and has no February 29, while 2000 has one.
        const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
        for (int m = 0; m < 12; ++m)
            for (int d = 0; d < kDays[m] + (m == 1 && leap ? 1 : 0); ++d)
                text += std::to_string(y) + " " + std::to_string(m + 1) + " " + std::to_string(d + 1) + " " +
                        std::to_string(table[m][d]) + "\n";
    }
    btest::WriteFile(path, text);
    std::string out;
    EXPECT_EQ(stest::Run("\"" + stest::Python() + "\" \"" + btest::Env("BRICOLAR_CHECK_CALENDAR") + "\" \"" + path + "\"",
                         &out),
              0)
        << out;
    // A zero exit code alone would not show that the script read every year, so its own count is
    // compared too: 1900 to 2050 must report 151 years.
    EXPECT_NE(out.find(std::to_string(last - first + 1) + " years checked"), std::string::npos) << out;
}

TEST(YearCalendar, EveryDayOf1900To2050AgainstPython) {
    ASSERT_TRUE(stest::FreshWizard());
    TickHolidays();
    HolidaySource source;
    YearCalendar table;
    int year = 0;
    // Years just outside 1900 to 2050, a negative one and zero are refused with 0, yet the year is
    // still handed back through the first argument.
    for (int y : {1899, 2051, -5, 0}) {
        SetInt(Wiz().MainWiz.AnalysisYear, 0, y);
        EXPECT_EQ(BuildYearCalendar(&year, table), 0) << y;
        EXPECT_EQ(year, y);
    }
    CheckCalendarsAgainstPython("calendar", "0,6,9,17", 1900, 2050);
}

// Without a holiday ticked by the user the file names the standard United
// States holidays (library entry "US"), and the calendar marks those same
// days, whatever the wizard's default ticks (a status-2 day after
// Thanksgiving among them): each year of 1990-2040 against the dates Python
// works out from the holidays' own rules.
TEST(YearCalendar, WithoutTheUsersTicksTheStandardUsHolidays) {
    ASSERT_TRUE(stest::FreshWizard());
    // The ticks are written with the rule-default status and not through SetInt, so they count as
    // defaults and not as the user's choice; the assertion after the loop confirms that. With user
    // ticks the calendar would follow these indices in place of the standard list.
    for (int i : {0, 7, 9, 11, 14, 15, 17}) {
        const int one = 1;
        ASSERT_EQ(ZIV_SetBDData(Wiz().MainWiz.HolidayChecked + i, 0, &one, 0, -1, ORLIMO_STATUS_RULE_DEFAULT), 0);
    }
    ASSERT_FALSE(HasObservedHolidaySelection());
    CheckCalendarsAgainstPython("calendar-us", "US", 1990, 2040);
    YearCalendar table;
    int year = 0;
    // 2021: New Year's Day 2022 falls on a Saturday and is kept on Friday
    // December 31; Independence Day on a Sunday moves to Monday July 5.
    SetInt(Wiz().MainWiz.AnalysisYear, 0, 2021);
    ASSERT_EQ(BuildYearCalendar(&year, table), 1);
    // Both indices of the table start at zero, so [11][30] is December 31 and [6][4] is July 5.
    EXPECT_EQ(table[11][30], kCalendarHoliday);
    EXPECT_EQ(table[6][4], kCalendarHoliday);
    EXPECT_NE(table[6][3], kCalendarHoliday);
    // Holiday 15 is this day and is among the default ticks set above, so finding it unmarked
    // shows that the default ticks are not consulted.
    EXPECT_NE(table[10][25], kCalendarHoliday);  // the day after Thanksgiving
}

// No HolidaySource here: the test runs on whatever source is installed at start, so it relies on
// the other tests having put the original back.
TEST(YearCalendar, TheConversionsHolidayCalendarByDefault) {
    ASSERT_TRUE(stest::FreshWizard());
    // 2006: holiday 2 on January 16, 7 on May 29, 14 and 15 on November 23 and 24.
    for (int i : {2, 7, 14, 15}) SetInt(Wiz().MainWiz.HolidayChecked, i, 1);
    SetInt(Wiz().MainWiz.AnalysisYear, 0, 2006);
    YearCalendar table;
    int year = 0;
    ASSERT_EQ(BuildYearCalendar(&year, table), 1);
    // Counting every mark in the year, besides looking up the four dates, catches a holiday marked
    // on an extra day. 2006 is a common year, so kDays covers it whole.
    int marks = 0;
    for (int m = 0; m < 12; ++m)
        for (int d = 0; d < kDays[m]; ++d) marks += table[m][d] == kCalendarHoliday;
    EXPECT_EQ(marks, 4);
    EXPECT_EQ(table[0][15], kCalendarHoliday);
    EXPECT_EQ(table[4][28], kCalendarHoliday);
    EXPECT_EQ(table[10][22], kCalendarHoliday);
    EXPECT_EQ(table[10][23], kCalendarHoliday);
}

TEST(YearCalendar, NoHolidayCalendarMarksNoHolidays) {
    ASSERT_TRUE(stest::FreshWizard());
    // The holidays are ticked on purpose, so that the lack of marks below can only come from the
    // missing date source.
    TickHolidays();
    SetInt(Wiz().MainWiz.AnalysisYear, 0, 2026);
    const HolidayDateFunction before = SetHolidayDateSource(nullptr);
    YearCalendar table;
    int year = 0;
    ASSERT_EQ(BuildYearCalendar(&year, table), 1);
    SetHolidayDateSource(before);
    // With no holidays each entry must be the plain weekday, which also ties the table's day type
    // numbers to those of stest::Weekday.
    for (int m = 0; m < 12; ++m)
        for (int d = 0; d < kDays[m]; ++d) ASSERT_EQ(table[m][d], stest::Weekday(2026, m + 1, d + 1)) << m << "/" << d;
}

// --- loads ----------------------------------------------------------------------

// Percent of (day type, hour) of a season's day shape.
float ShapePercent(int season, int t, int h) {
    // Monday gets a kind of its own, apart from the other days up to kFri, so an expansion that
    // shifts the weekdays shows up. The sum wraps at 60, which keeps the result between 5 and 64
    // percent: season 1, kind 0, hour 10 gives 5 + (13 + 30) % 60 = 48. It is never zero, so a
    // month's shape sum can be divided by.
    const int kind = t <= kFri ? (t == kMon ? 1 : 0) : t - 4;
    return 5.0f + static_cast<float>((season * 13 + kind * 7 + h * 3) % 60);
}

// Entry s of the property refers to the shape of season s + 1 by name. A test that needs two sets
// of shapes passes different prefixes, which keeps the names apart.
void MakeSeasonShapes(int property, int seasons, const char* prefix) {
    for (int s = 0; s < seasons; ++s) {
        const std::string name = std::string(prefix) + std::to_string(s + 1);
        stest::MakeShape(name.c_str(), [s](int t, int h) { return ShapePercent(s, t, h); });
        SetRef(property, s, name.c_str());
    }
}

// Gives twelve different values from 100 to 179, so a month read in place of another changes the
// result: months 0, 1, 2 and 3 give 100, 137, 174 and 121.
float MonthUse(int m) { return 100.0f + static_cast<float>((37 * m) % 90); }

// One year to run: the ranges hold a season numbered from 1 with its first and last date as month
// * 100 + day, and periods is the number of (season, month) pieces expected.
struct YearCase {
    const char* name;
    int year;
    int seasons;
    std::vector<stest::SeasonRange> ranges;
    int periods;
};

// The season of a day of the year for the cases' ranges.
int SeasonOfDay(int doy, const std::vector<stest::SeasonRange>& ranges) {
    // The first range that holds the day wins. A range whose end comes before its start runs over
    // New Year: 1215 to 115 becomes days 349 to 15, so day 5 belongs to it through doy <= b. The
    // result counts from 0, unlike the season number in the range.
    for (const auto& r : ranges) {
        const int a = stest::DayOfYear(r.start / 100, r.start % 100), b = stest::DayOfYear(r.end / 100, r.end % 100);
        if ((a <= b && doy >= a && doy <= b) || (b < a && (doy >= a || doy <= b))) return r.season - 1;
    }
    // Days outside every range belong to season 1, index 0; with an empty list that is the whole
    // year.
    return 0;
}

TEST(PeriodSchedules, MonthlyUseOverTheYearGivesEachMonthsUse) {
    // The 16 periods come from the four months cut by a season change: January, June, September
    // and December each give two pieces, and the other eight months one each.
    const YearCase cases[] = {
        {"one season, common year", 2023, 1, {}, 12},
        {"one season, leap year", 2024, 1, {}, 12},
        {"three seasons, common year", 2023, 3, {{2, 615, 915}, {3, 1215, 115}}, 16},
        {"three seasons, leap year", 2028, 3, {{2, 615, 915}, {3, 1215, 115}}, 16},
    };
    for (const YearCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(stest::FreshWizard());
        HolidaySource source;
        const auto& s = Wiz().ShellWiz;
        stest::SetSeasons(c.seasons, c.ranges);
        // The year and the ticks must be set before AddLoad, because a month's multiplier depends
        // on how many of each day type the month contains.
        SetInt(Wiz().MainWiz.AnalysisYear, 0, c.year);
        TickHolidays();
        MakeSeasonShapes(s.DHWShape, c.seasons, "DHW ");
        for (int m = 0; m < 12; ++m) SetReal(s.DHWElecUseByMonth, m, MonthUse(m));
        CWizPeriodSchedule schedule;
        // The size argument is 0 because the size is derived from the monthly use; 1.5 scales that
        // use, as the expected value below does.
        ASSERT_EQ(schedule.AddLoad(false, "DHW Elec", 0, s.DHWShape, 1.5, s.DHWElecUseByMonth, 0), 1);
        // Mode 2 divides the year by season and month together. Use by month leads to it even with
        // a single season.
        EXPECT_EQ(schedule.m_mode, 2);
        EXPECT_EQ(static_cast<int>(schedule.m_periods.size()), c.periods);
        EXPECT_EQ(schedule.WeekCount(), c.periods);  // every (season, month) piece its own week
        EXPECT_EQ(schedule.m_scheduleName, "DHW Elec Sch");
        const std::vector<stest::Holiday> holidays = TickedDates(c.year);
        std::string messages;
        const std::string path = stest::WriteScheduleFile("monthly", holidays, [&](CZqTextFile* f) {
            EXPECT_EQ(schedule.Write(f, nullptr, true, &messages), 1);
        });
        EXPECT_EQ(messages, "");
        const std::string text = btest::ReadFile(path);
        if (c.seasons == 1) {
            const auto weeks = stest::CommandNames(text, "WEEK-SCHEDULE-ZQ");
            ASSERT_EQ(weeks.size(), 12u);
            EXPECT_EQ(weeks[0], "DHW Elec Wk1");
            EXPECT_EQ(weeks[11], "DHW Elec Wk12");
            const auto days = stest::CommandNames(text, "DAY-SCHEDULE-ZQ");
            EXPECT_EQ(days.front(), "DHW Elec W1 Mon");
            EXPECT_EQ(days.back().substr(0, 13), "DHW Elec W12 ");
        }
        EXPECT_EQ(stest::Check(path), "");
        std::string errors;
        ASSERT_TRUE(stest::ReadBack(path, &errors));
        EXPECT_EQ(errors, "");
        std::string problem;
        const std::vector<double> hours = stest::Expand(path, "DHW Elec Sch", c.year, &problem);
        ASSERT_EQ(problem, "");
        // Each month's hours times the size are the month's use.
        int doy = 1;
        double largest = 0;
        int largestMonth = -1;
        for (int m = 0; m < 12; ++m) {
            double sum = 0, shapeSum = 0;
            for (int d = 0; d < kDays[m]; ++d, ++doy) {
                const auto md = stest::MonthDay(doy);
                int t = stest::Weekday(c.year, md.first, md.second);
                // A holiday replaces the weekday's type, so both the expected shape and the
                // expansion take the holiday profile on that day.
                for (const auto& h : holidays)
                    if (h.month == md.first && h.day == md.second) t = kHol;
                for (int h = 0; h < 24; ++h) {
                    sum += hours[static_cast<size_t>((doy - 1) * 24 + h)];
                    shapeSum += ShapePercent(SeasonOfDay(doy, c.ranges), t, h) * 0.01;
                }
            }
            const double use = MonthUse(m) * 1.5;
            // The tolerance allows each hour an error of 0.00005 from rounding in the file,
            // multiplied by the size: 24 * 31 * 0.00005 = 0.0372 times the size for a 31-day
            // month. The rest covers float arithmetic.
            EXPECT_NEAR(sum * schedule.m_size, use, 24 * kDays[m] * 0.00005 * schedule.m_size + 1e-3) << m;
            // Use divided by the shape's hours is the size this month alone would need. The
            // largest becomes the schedule's size, and the other months are scaled down against it
            // so that no multiplier exceeds 1.
            if (use / shapeSum > largest) largest = use / shapeSum, largestMonth = m;
        }
        // The size is the largest month ratio, and that month is at the shape's full value.
        EXPECT_NEAR(schedule.m_size, largest, largest * 1e-5);
        // Adding 14 to the first of the month gives the 15th. The multiplier is 1 throughout this
        // month, so a single day compared with the bare shape is enough.
        const int firstDay = stest::DayOfYear(largestMonth + 1, 1) + 14;  // mid-month
        const auto md = stest::MonthDay(firstDay);
        int t = stest::Weekday(c.year, md.first, md.second);
        for (const auto& h : holidays)
            if (h.month == md.first && h.day == md.second) t = kHol;
        for (int h = 0; h < 24; ++h)
            EXPECT_NEAR(hours[static_cast<size_t>((firstDay - 1) * 24 + h)],
                        ShapePercent(SeasonOfDay(firstDay, c.ranges), t, h) * 0.01, 0.00006)
                << h;
    }
}

TEST(PeriodSchedules, RefrigerationWithDayShapesByMonth) {
    ASSERT_TRUE(stest::FreshWizard());
    SetInt(Wiz().MainWiz.NumSeasons, 0, 1);
    const auto& s = Wiz().ShellWiz;
    const auto& d = Wiz().DayShape;
    for (int n = 0; n < 12; ++n) {
        ASSERT_NE(ZIV_CreateObject(d.type, ("Month " + std::to_string(n + 1)).c_str()), nullptr);
        for (int h = 0; h < 24; ++h) SetReal(d.Shape, h, 0.3f + 0.05f * static_cast<float>((n + h) % 10), n);
    }
    // Months take shapes 12, 11, ..., 2 and December none.
    for (int m = 0; m < 11; ++m) SetInt(s.RFDayShapes, m, 12 - m);
    // The peaks repeat 10, 11, 12, 13, so the largest, 13, times the scale of 2 gives the size 26,
    // and January's multiplier is 10 / 13.
    for (int m = 0; m < 12; ++m) SetReal(s.RFPeakByMonth, m, 10.0f + static_cast<float>(m % 4));
    CWizPeriodSchedule schedule;
    // The first argument true says that the property holds one day shape per month and not one per
    // season; together with peaks by month this gives mode 1, where the week index is the month.
    ASSERT_EQ(schedule.AddLoad(true, "Remote Refrig", 0, s.RFDayShapes, 2.0, 0, s.RFPeakByMonth), 1);
    EXPECT_EQ(schedule.m_mode, 1);
    EXPECT_EQ(schedule.WeekCount(), 12);
    EXPECT_DOUBLE_EQ(schedule.m_size, 26.0);  // the largest peak x scale
    for (int m = 0; m < 12; ++m) {
        const double multiplier = (10.0 + m % 4) / 13.0;
        for (int t = 0; t < kDayTypes; ++t)
            for (int h = 0; h < 24; ++h) {
                // Month m refers to shape 12 - m counted from 1, which is n = 11 - m in the loop
                // that filled the shapes. December has no reference and must come out as zero in
                // every hour.
                const double shape = m < 11 ? 0.3 + 0.05 * ((11 - m + h) % 10) : 0.0;
                ASSERT_NEAR(schedule.Value(m, t, h), shape * multiplier, 1e-6) << m << " " << t << " " << h;
            }
    }
    const std::string path = stest::WriteScheduleFile("refrig", {}, [&](CZqTextFile* f) {
        EXPECT_EQ(schedule.Write(f, nullptr, true, nullptr), 1);
    });
    const std::string text = btest::ReadFile(path);
    const auto days = stest::CommandNames(text, "DAY-SCHEDULE-ZQ");
    ASSERT_EQ(days.size(), 12u);  // one "All" a month
    EXPECT_EQ(days[0], "Remote Refrig W1 All");
    EXPECT_EQ(stest::Check(path), "");
    std::string errors;
    ASSERT_TRUE(stest::ReadBack(path, &errors));
    EXPECT_EQ(errors, "");
    std::string problem;
    const std::vector<double> hours = stest::Expand(path, "Remote Refrig Sch", 2026, &problem);
    ASSERT_EQ(problem, "");
    // Day type 0 stands for all of them here, since a monthly day shape is the same on every day
    // of the week; weekdays and the year passed to Expand do not affect the result.
    for (int doy = 1; doy <= 365; ++doy) {
        const int m = stest::MonthDay(doy).first - 1;
        for (int h = 0; h < 24; ++h)
            ASSERT_NEAR(hours[static_cast<size_t>((doy - 1) * 24 + h)], schedule.Value(m, 0, h), 0.00006) << doy;
    }
}

TEST(PeriodSchedules, LoadsWithoutMonthlyDataMixByTheirSizes) {
    ASSERT_TRUE(stest::FreshWizard());
    SetInt(Wiz().MainWiz.NumSeasons, 0, 1);
    const auto& s = Wiz().ShellWiz;
    stest::MakeShape("A", [](int t, int h) { return static_cast<float>(10 + t + h); });
    stest::MakeShape("B", [](int, int h) { return static_cast<float>(80 - h); });
    SetRef(s.DHWShape, 0, "A");
    SetRef(s.RFShape, 0, "B");
    CWizPeriodSchedule schedule;
    // No size, use or peak: nothing.
    EXPECT_EQ(schedule.AddLoad(false, "DHW Eqp NRes", 0, s.DHWShape, 1, 0, 0), 0);
    EXPECT_EQ(schedule.m_mode, -1);
    // The sizes 3 and 1 become weights of 0.75 and 0.25. At t = 0 and h = 0 the shapes are 10 and
    // 80 percent, which mix to 0.075 + 0.2 = 0.275.
    EXPECT_EQ(schedule.AddLoad(false, "DHW Eqp NRes", 3, s.DHWShape, 1, 0, 0), 1);
    EXPECT_EQ(schedule.AddLoad(false, "DHW Eqp NRes", 1, s.RFShape, 1, 0, 0), 1);
    EXPECT_EQ(schedule.m_mode, 0);
    EXPECT_EQ(schedule.WeekCount(), 1);
    EXPECT_DOUBLE_EQ(schedule.m_size, 4.0);
    for (int t = 0; t < kDayTypes; ++t)
        for (int h = 0; h < 24; ++h)
            ASSERT_NEAR(schedule.Value(0, t, h), 0.75 * (10 + t + h) * 0.01 + 0.25 * (80 - h) * 0.01, 1e-6);
    const std::string path = stest::WriteScheduleFile("mix", {}, [&](CZqTextFile* f) {
        EXPECT_EQ(schedule.Write(f, nullptr, true, nullptr), 1);
    });
    const std::string text = btest::ReadFile(path);
    // With a single week the names carry no number: "Wk" and "Mon" here, against "Wk1" and "W1
    // Mon" when there are several.
    EXPECT_EQ(stest::CommandNames(text, "WEEK-SCHEDULE-ZQ"), (std::vector<std::string>{"DHW Eqp NRes Wk"}));
    EXPECT_EQ(stest::CommandNames(text, "DAY-SCHEDULE-ZQ")[0], "DHW Eqp NRes Mon");
    EXPECT_EQ(stest::Check(path), "");
    std::string errors;
    ASSERT_TRUE(stest::ReadBack(path, &errors));
    EXPECT_EQ(errors, "");
}

TEST(PeriodSchedules, ModeChangesCarryValuesBySeasonAndMonth) {
    const std::vector<stest::SeasonRange> ranges = {{2, 515, 915}, {3, 1201, 228}};
    // 0 to 2: a season-shaped load, then one with use by month.
    {
        ASSERT_TRUE(stest::FreshWizard());
        const auto& s = Wiz().ShellWiz;
        stest::SetSeasons(3, ranges);
        SetInt(Wiz().MainWiz.AnalysisYear, 0, 2026);
        MakeSeasonShapes(s.DHWShape, 3, "First ");
        stest::MakeShape("Flat", [](int, int) { return 50.0f; });
        for (int k = 0; k < 3; ++k) SetRef(s.RFShape, k, "Flat");
        for (int m = 0; m < 12; ++m) SetReal(s.DHWGasUseByMonth, m, MonthUse(m));
        CWizPeriodSchedule schedule;
        ASSERT_EQ(schedule.AddLoad(false, "DHW Gas", 2, s.DHWShape, 1, 0, 0), 1);
        ASSERT_EQ(schedule.m_mode, 0);
        EXPECT_EQ(schedule.WeekCount(), 3);  // week = season
        ASSERT_EQ(schedule.AddLoad(false, "DHW Gas", 0, s.RFShape, 1, s.DHWGasUseByMonth, 0), 1);
        ASSERT_EQ(schedule.m_mode, 2);
        // The second load was added with size 0, so what the total gained over the first load's 2
        // is the size derived from its monthly use. The shares r and q of the two loads follow
        // from it.
        const double o = schedule.m_size - 2;
        ASSERT_GT(o, 0);
        const double r = 2 / (2 + o), q = o / (2 + o);
        // The flat second load's multipliers: use over the month's days x 12 (24 x 0.5).
        double ratio[12], largest = 0;
        // August has the largest ratio, 179 / (31 * 12) = 0.481, and so keeps multiplier 1;
        // January gets (100 / 372) / 0.481, about 0.56.
        for (int m = 0; m < 12; ++m) largest = std::max(largest, ratio[m] = MonthUse(m) / (kDays[m] * 12.0));
        EXPECT_NEAR(o, largest, largest * 1e-5);
        // Each new week must hold the first load's values from its season's week in mode 0 plus
        // the second load's for its month, so season and month are checked separately for every
        // period.
        for (const auto& p : schedule.m_periods)
            for (int t : {kMon, kSat, kHol})
                for (int h : {0, 9, 17}) {
                    const double expected =
                        r * ShapePercent(p.season, t, h) * 0.01 + q * 0.5 * ratio[p.month] / largest;
                    ASSERT_NEAR(schedule.Value(p.week, t, h), expected, 1e-5)
                        << p.season << "/" << p.month << " " << t << " " << h;
                }
    }
    // 1 to 2: monthly day shapes, then a season-shaped load.
    {
        ASSERT_TRUE(stest::FreshWizard());
        const auto& s = Wiz().ShellWiz;
        stest::SetSeasons(3, ranges);
        const auto& d = Wiz().DayShape;
        for (int n = 0; n < 12; ++n) {
            ASSERT_NE(ZIV_CreateObject(d.type, ("M" + std::to_string(n)).c_str()), nullptr);
            // Day shapes hold fractions, from 0 to 0.78 here, while the season shapes made by
            // MakeShape hold percents; hence the factor 0.01 stands in different places in the
            // expected value below.
            for (int h = 0; h < 24; ++h) SetReal(d.Shape, h, 0.01f * static_cast<float>(n * 5 + h), n);
            SetInt(s.ELDayShapes, n, n + 1);
        }
        MakeSeasonShapes(s.DHWShape, 3, "Second ");
        CWizPeriodSchedule schedule;
        // Sizes 4 and then 1 give the weights 0.8 and 0.2 used below. The monthly values have to
        // be copied to every season piece of their month when the second load brings in the
        // seasons.
        ASSERT_EQ(schedule.AddLoad(true, "Ext Lights", 4, s.ELDayShapes, 1, 0, 0), 1);
        ASSERT_EQ(schedule.m_mode, 1);
        ASSERT_EQ(schedule.AddLoad(false, "Ext Lights", 1, s.DHWShape, 1, 0, 0), 1);
        ASSERT_EQ(schedule.m_mode, 2);
        // Periods: Jan, Feb (season 3), Mar, Apr, May 1-14 (1), May 15-31, ..., Sep 1-15 (2),
        // Sep 16-30, Oct, Nov (1), Dec (3).
        EXPECT_EQ(schedule.m_periods.size(), 14u);
        for (const auto& p : schedule.m_periods)
            for (int t : {kMon, kSun})
                for (int h : {0, 12, 23}) {
                    const double expected = 0.8 * 0.01 * (p.month * 5 + h) + 0.2 * ShapePercent(p.season, t, h) * 0.01;
                    ASSERT_NEAR(schedule.Value(p.week, t, h), expected, 1e-5) << p.season << "/" << p.month;
                }
        // Mode 2 stays once reached: a further monthly-shape load keeps the seasons.
        ASSERT_EQ(schedule.AddLoad(true, "Ext Lights", 5, s.ELDayShapes, 1, 0, 0), 1);
        EXPECT_EQ(schedule.m_mode, 2);
        EXPECT_EQ(schedule.m_periods.size(), 14u);
        const std::string path = stest::WriteScheduleFile("modes", {}, [&](CZqTextFile* f) {
            EXPECT_EQ(schedule.Write(f, nullptr, true, nullptr), 1);
        });
        EXPECT_EQ(stest::Check(path), "");
        std::string errors;
        ASSERT_TRUE(stest::ReadBack(path, &errors));
        EXPECT_EQ(errors, "");
        // The expansion equals the schedule's own values hour by hour.
        std::string problem;
        const std::vector<double> hours = stest::Expand(path, "Ext Lights Sch", 2026, &problem);
        ASSERT_EQ(problem, "");
        int period = 0;
        for (int doy = 1; doy <= 365; ++doy) {
            const auto md = stest::MonthDay(doy);
            // The periods are in date order and each stores only its last day, so the period of a
            // day is the first one that does not end before it. The index only moves forward as
            // the days do.
            while (stest::DayOfYear(schedule.m_periods[period].endMonth, schedule.m_periods[period].endDay) < doy)
                ++period;
            const int t = stest::Weekday(2026, md.first, md.second);
            for (int h = 0; h < 24; ++h)
                ASSERT_NEAR(hours[static_cast<size_t>((doy - 1) * 24 + h)],
                            schedule.Value(schedule.m_periods[period].week, t, h), 0.00006)
                    << doy;
        }
    }
}

TEST(PeriodSchedules, WeekCountForEveryPeriodCountAndNothingWrittenPastTheLimit) {
    CWizPeriodSchedule schedule;
    // Without any period there is no week to count, and the answer is -1, the same as for too many
    // periods.
    EXPECT_EQ(schedule.WeekCount(), -1);
    for (int n = 1; n <= 53; ++n) {
        // The last field is the week index. The count is the highest index plus one, not the
        // number of periods: the first period has week 1 and gives 2, and from the fourth on the
        // count stays at 5, until the 53rd period passes the limit of 52 and gives -1.
        schedule.m_periods.push_back({12, 31, 0, -1, n % 5});
        EXPECT_EQ(schedule.WeekCount(), n <= 52 ? std::min(n, 4) + 1 : -1) << n;
    }
    EXPECT_EQ(schedule.WeekIndexOfLastPeriod(), 53 % 5);
    schedule.m_scheduleName = "DHW Gas Sch";
    schedule.m_baseName = "DHW Gas";
    schedule.m_owner = "Shell 1";
    std::string messages;
    // Write must refuse before it puts out any text, so a schedule over the limit leaves nothing
    // half written; the reason goes to the messages with the schedule's name and its owner.
    EXPECT_EQ(btest::Written([&](CZqTextFile* f) { EXPECT_EQ(schedule.Write(f, nullptr, true, &messages), 0); }), "");
    EXPECT_NE(messages.find("'DHW Gas Sch' of 'Shell 1' needs 53 periods"), std::string::npos) << messages;
    // Many season ranges in mode 2: up to 52 periods are kept and written.
    ASSERT_TRUE(stest::FreshWizard());
    std::vector<stest::SeasonRange> ranges;
    // Each of the ten months is cut at 10 to 20 for season 2 and 22 to 26 for season 3, which
    // leaves season 1 the days 1 to 9, 21 and from 27 on.
    for (int m = 1; m <= 10; ++m) ranges.push_back({2, m * 100 + 10, m * 100 + 20});
    for (int m = 1; m <= 10; ++m) ranges.push_back({3, m * 100 + 22, m * 100 + 26});
    stest::SetSeasons(3, ranges);
    stest::MakeShape("S", [](int, int h) { return static_cast<float>(h); });
    SetRef(Wiz().ShellWiz.DHWShape, 0, "S");
    SetRef(Wiz().ShellWiz.DHWShape, 1, "S");
    SetRef(Wiz().ShellWiz.DHWShape, 2, "S");
    CWizPeriodSchedule many;
    many.SetPeriodMode(2);
    // Five pieces in each of the first ten months, then November and December.
    EXPECT_EQ(many.m_periods.size(), 52u);
    // Pieces of the same season and month share a week: three seasons in each of ten months make
    // 30, and November and December add 2, so 52 periods need only 32 weeks.
    EXPECT_EQ(many.WeekCount(), 32);
    ASSERT_EQ(many.AddLoad(false, "DHW Eqp Res", 2, Wiz().ShellWiz.DHWShape, 1, 0, 0), 1);
    const std::string path = stest::WriteScheduleFile("many", {}, [&](CZqTextFile* f) {
        EXPECT_EQ(many.Write(f, nullptr, true, nullptr), 1);
    });
    EXPECT_EQ(stest::Check(path), "");
    std::string errors;
    ASSERT_TRUE(stest::ReadBack(path, &errors));
    EXPECT_EQ(errors, "");
}

TEST(PeriodSchedules, ResetAndCopy) {
    CWizPeriodSchedule a;
    a.m_mode = 1;
    a.m_baseName = "X";
    a.m_size = 3;
    a.m_periods.push_back({});
    CWizPeriodSchedule b;
    b.CopyFrom(a);
    EXPECT_EQ(b.m_baseName, "X");
    EXPECT_EQ(b.m_periods.size(), 1u);
    b.Reset();
    // Mode -1 is the state of a schedule that has taken no load yet, so after Reset the object can
    // be filled again like a new one.
    EXPECT_EQ(b.m_mode, -1);
    EXPECT_EQ(b.m_size, 0);
    EXPECT_TRUE(b.m_periods.empty());
    EXPECT_TRUE(b.m_baseName.empty());
}

}  // namespace
