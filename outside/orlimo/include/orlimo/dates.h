// Dates of the building database: a date property holds the time value
// (seconds since 1970-01-01 UTC) of 12:00 UTC on its day, so it names the
// same day in every time zone.
#pragma once

#if defined(_WIN32)
#define ORLIMO_DATES_API __declspec(dllexport)
#else
#define ORLIMO_DATES_API __attribute__((visibility("default")))
#endif

namespace orlimo {

// The time value of 12:00 UTC on a calendar date (proleptic Gregorian).
ORLIMO_DATES_API double DateTimeValue(int year, int month, int day);
// The calendar date (UTC) of a time value; false for one that is not finite.
ORLIMO_DATES_API bool DateOfTimeValue(double timeValue, int* year, int* month, int* day);

}  // namespace orlimo
