// The simulation clock and calendar: day of the year, day of the week,
// daylight saving, holidays and day types, the start of a run period, the
// hourly advance, the daily schedule step and two small hourly helpers.
//
// The calendar has 365 days in every year: 29 February never occurs, the day
// of the year counts February as 28 days, and the weekday runs on without a
// gap across the end of February (after February of a leap year it is one day
// earlier than the civil calendar's).
//
// Schedule records (13 words) sit at T + 1 + 13 (n - 1) for schedule n of a
// table at pointer T: words 1-4 name, 9 week-block count, 10 current week
// block, 11 offset of the first week block from the week-block base B,
// 12 pointer of today's day schedule (its 24 hourly values are the words after
// it). Week block b of a schedule is the 12-word record at pointer
// B + word 11 + 12 (b - 1): word 1 last month, word 2 last day, words 3-12 the
// offsets from B of the day schedule of day types 1-10.
#pragma once

#include <cstdint>

#include "engine/runstate.h"

namespace engine {

// HOLALT: two holiday sets (1 and 2).
namespace holalt {
constexpr int countWord(int set) { return set; }          // user holidays of the set
constexpr int modeWord(int set) { return 2 + set; }       // 1 none, 3 user list, else built-in
constexpr int dayWord(int set, int i) { return 4 + 60 * (set - 1) + i; }
constexpr int monthWord(int set, int i) { return 124 + 60 * (set - 1) + i; }
inline constexpr int kMaxHolidays = 60;
inline constexpr int kModeNone = 1;
inline constexpr int kModeUserList = 3;
}  // namespace holalt

// Schedule record and week-block words.
namespace sched {
inline constexpr int kRecordWords = 13;
inline constexpr int kName = 1;          // words 1-4
inline constexpr int kNameWords = 4;
inline constexpr int kBlockCount = 9;
inline constexpr int kCurrentBlock = 10;
inline constexpr int kFirstBlockOffset = 11;
inline constexpr int kToday = 12;
inline constexpr int kWeekBlockWords = 12;
inline constexpr int kLastMonth = 1;
inline constexpr int kLastDay = 2;
inline constexpr int kDayTypeOffsets = 3;  // words 3-12: day types 1-10
inline constexpr int kDayTypes = 10;
inline constexpr int kHours = 24;
// Pointer of schedule n's record in the table at T.
constexpr std::int64_t recordPointer(std::int64_t T, int n) { return T + kRecordWords * (n - 1); }
}  // namespace sched

// Day types.
namespace daytype {
inline constexpr int kHoliday = 8;
inline constexpr int kHeatingDesign = 9;
inline constexpr int kCoolingDesign = 10;
}  // namespace daytype

// End-of-period codes (TIME word 57).
namespace endcode {
inline constexpr int kNone = 0;
inline constexpr int kDay = 1;
inline constexpr int kMonth = 2;
inline constexpr int kPeriod = 3;
}  // namespace endcode

// Day of the year of a month and day (February always 28 days).
std::int32_t IDOYR(const RunState& rs, std::int32_t month, std::int32_t day);
// Day of the week, 1 Sunday ... 7 Saturday, of day d of a year.
std::int32_t IDOWK(std::int32_t year, std::int32_t d);
// Daylight-saving flag (TIME word 3) of the current date.
void DSTIM(RunState& rs);
// Day type (TIME word 5) of the current date for a holiday set; a positive
// design-day number gives 8 + that number.
void HOLIDA(RunState& rs, std::int32_t holidaySet, std::int32_t designDay);
// Starts run period IRUNPD word 2. A period across two years: message, box,
// status 1 (and the run unwinds).
void TIMZRO(RunState& rs, std::int64_t T, std::int32_t& count, std::int64_t B, std::int32_t holidaySet,
            std::int32_t designDay);
// Advances the clock one hour (and, at a new day, its day-level steps).
void TIMINC(RunState& rs, std::int64_t T, std::int32_t& count, std::int64_t B, std::int32_t holidaySet,
            std::int32_t designDay);
// Daily schedule step: the progress call, then every schedule points at
// today's day schedule. A negative count restarts every schedule at its
// first week block (the count is stored back positive).
void SCHINC(RunState& rs, std::int32_t& count, std::int64_t T, std::int64_t B);
// Index p whose next word is word 12 of schedule n's record; 0 for n = 0.
std::int64_t IPTSCH(std::int64_t T, std::int32_t n);
// Largest and smallest hourly value of every day schedule that schedule n's
// week blocks reach.
void SCHMNX(const RunState& rs, std::int64_t T, std::int64_t B, std::int32_t n, float& maximum, float& minimum);
// Dew point (F) of a humidity ratio (lb/lb) at a pressure (inches of mercury).
// A ratio of 0 or less is taken as 0.0001; the caller's value is not changed.
float DEWPT(float humidityRatio, float pressure);

}  // namespace engine
