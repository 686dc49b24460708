// The holiday calendar of the wizard's 20 holidays and the HOLIDAYS lists.
#include <vector>

#include "bricolar/conversion.h"
#include "bricolar/wizard_dictionary.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "yieldset/yieldset.h"

namespace bricolar {
namespace {

// Easter Sunday (month, day) of 1971-2030, Gregorian computus.
constexpr short kEaster[60][2] = {
    {4, 11}, {4, 2}, {4, 22}, {4, 14}, {3, 30}, {4, 18}, {4, 10}, {3, 26}, {4, 15}, {4, 6},   // 1971-1980
    {4, 19}, {4, 11}, {4, 3}, {4, 22}, {4, 7}, {3, 30}, {4, 19}, {4, 3}, {3, 26}, {4, 15},    // 1981-1990
    {3, 31}, {4, 19}, {4, 11}, {4, 3}, {4, 16}, {4, 7}, {3, 30}, {4, 12}, {4, 4}, {4, 23},    // 1991-2000
    {4, 15}, {3, 31}, {4, 20}, {4, 11}, {3, 27}, {4, 16}, {4, 8}, {3, 23}, {4, 12}, {4, 4},   // 2001-2010
    {4, 24}, {4, 8}, {3, 31}, {4, 20}, {4, 5}, {3, 27}, {4, 16}, {4, 1}, {4, 21}, {4, 12},    // 2011-2020
    {4, 4}, {4, 17}, {4, 9}, {3, 31}, {4, 20}, {4, 5}, {3, 28}, {4, 16}, {4, 1}, {4, 21},     // 2021-2030
};
// The row of kEaster is year - kEasterFirst, so these two bounds and the 60 rows must change
// together. 2024 reads row 53, which is {3, 31}.
constexpr int kEasterFirst = 1971;
constexpr int kEasterLast = 2030;
// The years the weekday routine covers with the true calendar (it takes 1900
// as a leap year, so 1900 itself is left out).
constexpr int kWeekdayFirst = 1901;
// Outside these years GetHolidayDate gives a date only to the holidays on fixed days and, within
// its own table, to Easter.
constexpr int kWeekdayLast = 2050;

// Month of each holiday by index. The 0 at index 6 is a placeholder, because the month of Easter
// changes with the year and comes from EasterSunday.
constexpr short kMonth[kHolidayCount] = {1, 1, 1, 2, 3, 4, 0, 5, 6, 7, 7, 9, 10, 11, 11, 11, 12, 12, 12, 12};

void HolidayError(const char* text) { platform::MessageBox(text, "Wizard Conversion", platform::MB_OK); }

// The weekday (1 Sunday .. 7 Saturday) with the leap day counted, so the
// weekday rules give the real dates from March of a leap year on.
int Weekday(int year, int month, int day) { return KvR_GetDayOfWeek(year, month, day, 1); }

// The second % 7 brings a negative remainder back into 0..6, which plain % would leave below zero.
int Mod7(int v) { return ((v % 7) + 7) % 7; }

// Sunday moves to the next day, Saturday to the day before.
int Observed(int day, int w) { return w == 1 ? day + 1 : w == 7 ? day - 1 : day; }

bool WeekdayYear(int year) { return year >= kWeekdayFirst && year <= kWeekdayLast; }

}  // namespace

// Either pointer may be null when the caller wants only the other half of the date. On a year
// outside the table both outputs stay untouched.
bool EasterSunday(int year, short* month, short* day) {
    if (year < kEasterFirst || year > kEasterLast) return false;
    if (month) *month = kEaster[year - kEasterFirst][0];
    if (day) *day = kEaster[year - kEasterFirst][1];
    return true;
}

// Returns the day of the month alone, and 0 after a message box on a bad index or an impossible
// day. The month comes from kMonth or EasterSunday, so the cases here must keep the index order of
// kMonth and of kFixed in GetHolidayDate.
short GetHolidayDay(int index, int year) {
    if (index < 0 || index >= kHolidayCount) {
        HolidayError("GetHolidayDay() Error:  Invalid holiday index.");
        return 0;
    }
    int w = 0, day = 0;
    // Sets w as a side effect. A result outside 1..7 makes ok false, and the day then computed
    // from it is thrown away below.
    auto weekday = [&](int month, int d) {
        w = Weekday(year, month, d);
        return w >= 1 && w <= 7;
    };
    bool ok = true;
    switch (index) {
        case 0: day = 1; break;
        // Only a Sunday moves this day. A Saturday keeps January 1, since the day before would
        // fall in another month and year.
        case 1: ok = weekday(1, 1); day = w == 1 ? 2 : 1; break;
        // Gives the first Monday on or after the 15th, which is the third Monday. If the 15th is a
        // Monday (w = 2), Mod7(7) is 0 and the day is 15; if it is a Tuesday (w = 3), Mod7(6) is 6
        // and the day is 21.
        case 2: ok = weekday(1, 15); day = 15 + Mod7(9 - w); break;
        case 3: ok = weekday(2, 15); day = 15 + Mod7(9 - w); break;
        case 4: day = 17; break;
        case 5: ok = weekday(4, 15); day = 15 + Mod7(9 - w); break;
        case 6: {
            short m = 0, d = 0;
            day = EasterSunday(year, &m, &d) ? d : 0;
            break;
        }
        // Counts back from the 31st to the last Monday: a Sunday (w = 1) steps back 6 days to the
        // 25th, a Monday (w = 2) steps back none.
        case 7: ok = weekday(5, 31); day = 31 - Mod7(w + 5); break;
        case 8: day = 14; break;
        case 9: day = 4; break;
        case 10: ok = weekday(7, 4); day = Observed(4, w); break;
        case 11: ok = weekday(9, 1); day = 1 + Mod7(9 - w); break;
        case 12: ok = weekday(10, 8); day = 8 + Mod7(9 - w); break;
        case 13: ok = weekday(11, 11); day = Observed(11, w); break;
        // Thursday is w = 5, so Mod7(12 - w) is the distance from the 22nd to the fourth Thursday,
        // 22 to 28. The next case is the day after it, counted from the same Thursday and not as a
        // fourth Friday.
        case 14: ok = weekday(11, 22); day = 22 + Mod7(12 - w); break;
        case 15: ok = weekday(11, 22); day = 23 + Mod7(12 - w); break;
        case 16: day = 24; break;
        case 17: day = 25; break;
        case 18: ok = weekday(12, 25); day = Observed(25, w); break;
        default: day = 31; break;
    }
    if (!ok || day < 1 || day > 31) {
        HolidayError("GetHolidayDay() Error:  Invalid holiday day-of-month value.");
        return 0;
    }
    return static_cast<short>(day);
}

// Returns 1 and fills the outputs, or returns 0 and leaves them as they were. Years that the rules
// can't serve are turned away here first, so GetHolidayDay doesn't raise a message box for them.
int GetHolidayDate(short* month, short* day, int year, int index) {
    if (index < 0 || index >= kHolidayCount) {
        HolidayError("GetHolidayDay() Error:  Invalid holiday index.");
        return 0;
    }
    short m = kMonth[index];
    if (index == 6) {
        if (!EasterSunday(year, &m, nullptr)) return 0;
    } else if (!WeekdayYear(year)) {
        // The weekday rules need the calendar of the year; fixed days do not.
        static const bool kFixed[kHolidayCount] = {true,  false, false, false, true,  false, false,
                                                   false, true,  true,  false, false, false, false,
                                                   false, false, true,  true,  false, true};
        if (!kFixed[index]) return 0;
    }
    const short d = GetHolidayDay(index, year);
    if (d == 0) return 0;
    if (month) *month = m;
    if (day) *day = d;
    return 1;
}

// True as soon as one element of HolidayChecked holds a user-defined value, whether that value
// ticks the holiday or clears it.
bool HasObservedHolidaySelection() {
    const long id = Wiz().MainWiz.HolidayChecked;
    if (id <= 0 || ZIV_GetNumObjects(Wiz().MainWiz.type) < 1) return false;
    int referred = 0, filterValue = 0;
    long filter = 0;
    if (ZIV_GetPropertyTypeFromDBID(id, &referred, &filter, &filterValue) < 0) return false;
    const int elements = ZIV_GetNumElements(id);
    for (int i = 0; i < elements; ++i)
        if (ZIV_GetBDDataStatus(id + i, 0, -1) == ORLIMO_STATUS_USER_DEFINED) return true;
    return false;
}

// Here weekday counts from 0 for Monday to 6 for Sunday, unlike Weekday() above, which has 1 for
// Sunday. The year isn't needed, since date and weekday together settle each rule.
bool IsStandardUsHoliday(int month, int day, int weekday) {
    const bool monday = weekday == 0, thursday = weekday == 3, friday = weekday == 4, weekend = weekday >= 5;
    struct Fixed {
        int month, day;
    };
    // A fixed holiday on a weekend isn't a holiday itself; the neighbouring weekday is. With July
    // 4 on a Sunday, July 4 gives false and Monday July 5 gives true.
    for (const Fixed f : {Fixed{1, 1}, Fixed{7, 4}, Fixed{11, 11}, Fixed{12, 25}}) {
        if (month != f.month) continue;
        if (day == f.day && !weekend) return true;
        if (monday && day == f.day + 1) return true;  // Sunday's holiday
        if (friday && day == f.day - 1) return true;  // Saturday's holiday
    }
    // New Year's Day on a Saturday: the Friday before, December 31.
    if (friday && month == 12 && day == 31) return true;
    if (monday && month == 2 && day >= 15 && day <= 21) return true;   // Presidents' Day
    if (monday && month == 5 && day >= 25) return true;                // Memorial Day
    if (monday && month == 9 && day <= 7) return true;                 // Labor Day
    if (monday && month == 10 && day >= 8 && day <= 14) return true;   // Columbus Day
    return thursday && month == 11 && day >= 22 && day <= 28;          // Thanksgiving
}

// Writes nothing when the wizard has no holiday property or object, but TYPE = NONE when none of
// the ticked holidays has a date in this year.
void WriteHolidayLists(CZqTextFile* file, int year) {
    const long id = Wiz().MainWiz.HolidayChecked;
    if (id <= 0 || ZIV_GetNumObjects(Wiz().MainWiz.type) < 1) return;
    // The cap keeps i a valid holiday index even if the property has more elements.
    const int elements = std::min(ZIV_GetNumElements(id), kHolidayCount);
    std::vector<short> months, days;
    for (int i = 0; i < elements; ++i) {
        int ticked = 0;
        if (!ReadWizInt(id, &ticked, i) || ticked <= 0) continue;
        short m = 0, d = 0;
        if (!GetHolidayDate(&m, &d, year, i)) continue;
        // A fixed holiday and its observed form on the same date appear once.
        if (!months.empty() && months.back() == m && days.back() == d) continue;
        // The test above looks only at the last entry kept, so a fixed holiday and its observed
        // form must have neighbouring indexes, as 17 and 18 do.
        months.push_back(m);
        days.push_back(d);
    }
    if (months.empty()) {
        WriteRawKeyword(file, "TYPE", "NONE");
        return;
    }
    WriteRawKeyword(file, "TYPE", "ALTERNATE");
    auto list = [&](const char* head, const std::vector<short>& values) {
        file->WriteTextAndBreaks(head, 1);
        for (short v : values) file->WriteTextAndBreaks("      " + std::to_string(v), 1);
        file->WriteTextAndBreaks("   )", 1);
    };
    // The two lists are read in parallel: the nth month belongs to the nth day, so both must keep
    // the same order and length.
    list("   MONTHS = (", months);
    list("   DAYS = (", days);
}

}  // namespace bricolar
