// Dates of the building database as time values of 12:00 UTC.
#include "orlimo/dates.h"

#include <cmath>

namespace orlimo {

// Day counts from civil dates and back (eras of 400 years from 0000-03-01).
double DateTimeValue(int year, int month, int day) {
    // January and February count as months 10 and 11 of the previous year, so a leap day falls at
    // the end of its year. For 1970-01-01, y is 1969, era 4, yoe 369, doy 306 and doe 135080, so
    // days is 0 and the result 43200.
    const long long y = month <= 2 ? year - 1 : year;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const long long days = era * 146097 + doe - 719468;
    return static_cast<double>(days) * 86400.0 + 43200.0;
}

bool DateOfTimeValue(double timeValue, int* year, int* month, int* day) {
    // The bound also keeps the cast below within long long. On false the outputs stay untouched.
    if (!std::isfinite(timeValue) || std::fabs(timeValue) > 1e15) return false;
    // Floor, unlike truncation, keeps times before 1970 on their own day: -1 gives 1969-12-31.
    const long long z = static_cast<long long>(std::floor(timeValue / 86400.0)) + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    if (day) *day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    if (month) *month = m;
    if (year) *year = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
    return true;
}

}  // namespace orlimo
