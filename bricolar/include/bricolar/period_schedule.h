// Monthly-weighted load schedules of the conversion.
//
// Refrigeration and hot-water loads of a shell vary by month as well as by
// hour: the wizard gives their use or peak by month and a day shape a season
// (or a month). A CWizPeriodSchedule is one fraction schedule of a load
// group whose periods follow the seasons (mode 0), the months (1) or the
// months within the seasons (2); its hourly values are the day shapes scaled
// by normalised month multipliers, and it absorbs several loads one after
// another, each weighted by its size.
#pragma once

#include <string>
#include <vector>

#include "bricolar/hourly_profiles.h"

namespace bricolar {

// Day types of the calendar: 0 Monday .. 6 Sunday, 7 holiday.
inline constexpr int kCalendarHoliday = 7;
using YearCalendar = int[12][31];

// The date of a holiday index (0-19) in a year: 1 with month and day, 0 when
// none is known. The conversion's holiday calendar has this form.
using HolidayDateFunction = int (*)(short* month, short* day, int year, int index);
// The calendar that BuildYearCalendar asks for the ticked holidays' dates:
// the conversion's holiday calendar (GetHolidayDate) unless another is set;
// none marks no holidays. Returns the one set before.
HolidayDateFunction SetHolidayDateSource(HolidayDateFunction source);

// The analysis year (MainWiz.AnalysisYear) and its day types: 0 for a year
// outside 1900-2050, else 1. Weekdays follow the true calendar (leap days
// counted); the dates of the ticked holidays (MainWiz.HolidayChecked) are 7,
// or, when the user ticked none (the file then names the library's standard
// United States holidays), the dates of those.
int BuildYearCalendar(int* year, YearCalendar& table);

// Per day type Mon..Hol the sum of the 24 hourly values x 0.01 of the
// season's day shape (a ShapeWiz reference, element = season); 0 when the
// season has none.
int SumDayShapeFractions(float (&out)[8], int dayShapeProperty, int season);

class CWizPeriodSchedule {
public:
    struct Period {
        int endMonth = 12;
        int endDay = 31;
        int season = 0;
        int month = -1;  // 0-11, -1 when the period spans months
        int week = 0;
    };
    using DayValues = float[kDayTypes][kDayHours];

    int m_mode = -1;  // -1 not set, 0 by season, 1 by month, 2 by month within seasons
    int m_seasonCount = 0;
    std::vector<Period> m_periods;
    std::string m_baseName;
    std::string m_scheduleName;
    // Values by week index.
    std::vector<std::vector<float>> m_values;
    double m_size = 0;
    // Who the schedule belongs to, for messages.
    std::string m_owner;

    void Reset();
    void CopyFrom(const CWizPeriodSchedule& other) { *this = other; }
    // Builds the periods of the mode; values already added are carried over
    // by season and month.
    void SetPeriodMode(int mode);
    int WeekIndexOfLastPeriod() const;
    // The largest week index + 1; -1 when the period count is outside 1 to
    // the periods a SCHEDULE takes.
    int WeekCount() const;
    // Adds a load: 1 when added, 0 when it has no size, use or peak.
    // dayShapesByMonth: dayShape is an integer list of DayShape numbers by
    // month (fractions); otherwise a ShapeWiz reference by season (percent).
    int AddLoad(bool dayShapesByMonth, const char* baseName, double size, int dayShapeProperty, double scale,
                int useProperty, int peakProperty);
    // The day, week and annual schedules; 0 (with a message naming the
    // schedule) when the periods are more than a SCHEDULE takes.
    int Write(CZqTextFile* file, const CWizNameAffixes* affixes, bool collect, std::string* messages) const;

    // The value of a week, day type and hour (0 outside).
    float Value(int week, int dayType, int hour) const;

private:
    float* Values(int week);
    // A season day shape (ShapeWiz object), read once for all the loads the
    // schedule absorbs (shells mostly share their shapes).
    bool ShapeValues(int shape, float (&values)[kDayTypes][kDayHours]);
    struct CachedShape {
        int shape;
        bool read;
        float values[kDayTypes][kDayHours];
    };
    std::vector<CachedShape> m_shapes;
    // The analysis year's day types and each day's season, for the season
    // count they were made with (-1: not made yet).
    int m_calendarSeasons = -1;
    YearCalendar m_calendar = {};
    std::vector<int> m_daySeason;
};

}  // namespace bricolar
