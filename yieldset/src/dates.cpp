// Date tables and the exported date routines.
//
// Serial day numbers count the days since 1 January 1900 with 1900 taken as a
// leap year, plus 1, as spreadsheets do: from 1 March 1900 on they equal the
// spreadsheet date serials, and serial mod 7 is 1 on Sundays.
#include "internal.h"

namespace yieldset {
namespace {

constexpr int kBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
constexpr int kBeforeLeap[12] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};
constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int kFirstYear = 1900;
constexpr int kLastYear = 2050;
constexpr int kLastSerial = 55153;  // 31 December 2050

bool IsLeapYear(int year) { return year % 4 == 0; }

}  // namespace

int DaysBeforeMonth(int month0, bool leap) {
    if (month0 < 0 || month0 > 11) return 0;
    return leap ? kBeforeLeap[month0] : kBefore[month0];
}

int DaysInMonth(int month0) {
    if (month0 < 0 || month0 > 11) return 0;
    return kDays[month0];
}

int Jan1Serial(int year) {
    if (year < kFirstYear || year > kLastYear) return 0;
    int serial = 1;
    for (int y = kFirstYear; y < year; ++y) serial += IsLeapYear(y) ? 366 : 365;
    return serial;
}

int DayOfWeekOfSerial(int serial) {
    if (serial < 1 || serial > kLastSerial) return 1;
    int r = serial % 7;
    return r == 0 ? 7 : r;
}

}  // namespace yieldset

using namespace yieldset;

extern "C" {

int KvR_MakeJulian(int year, int month, int day, BOOL_YS leapYears) {
    // A month outside 1-12 has no days before it in either table.
    if (month < 1 || month > 12) return day;
    return DaysBeforeMonth(month - 1, leapYears && IsLeapYear(year)) + day;
}

int KvR_GetDayOfWeek(int year, int month, int day, BOOL_YS leapYears) {
    if (year < kFirstYear || year > kLastYear || month < 1 || month > 12) return 1;
    // Day 1 of the year is the serial of 1 January itself.
    int serial = Jan1Serial(year) + KvR_MakeJulian(year, month, day, leapYears) - 1;
    return DayOfWeekOfSerial(serial);
}

}  // extern "C"
