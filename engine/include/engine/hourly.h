// Hourly-report records and period statistics (STATHR, STAOUT), the
// time-dependent valuation data (GETTDV) and the hourly-report step (USERPR).
//
// Hourly file (FILES slot 18) records: hour records (year, month, day, hour,
// n, then n REAL values) and statistics records (year, month, day, code, NV,
// NV REAL values) with codes 25-28 (day minima, maxima, sums, averages),
// 29-32 (month) and 33-36 (run period).
//
// Summary buffers from HRPSTA word 7: for the day, month and run-period
// levels in turn three blocks of NV words (minima, maxima, sums). The values
// of report i (1-based, NHRSHR word 12 + 5i of them) follow those of the
// reports before it, in the hour's values and in every block. HRPSTA words 1
// and 3 (the program's first report block and its header length) describe
// the program's own report-block records and are not read here.
#pragma once

#include <cstdint>

#include "engine/runstate.h"

namespace engine {

// HRPSTA words.
namespace hrpsta {
inline constexpr int kFirstBlockOffset = 1;
inline constexpr int kReports = 2;
inline constexpr int kHeaderWords = 3;
inline constexpr int kFirstValue = 4;
inline constexpr int kLastValue = 5;
inline constexpr int kValuesPerHour = 6;
inline constexpr int kSummaryBuffers = 7;
inline constexpr int kActive = 8;
inline constexpr int kExportFirst = 12;
inline constexpr int kExportLast = 13;
inline constexpr int kExportCode = 14;
inline constexpr int kExportOn = 15;
}  // namespace hrpsta

// NHRSHR words.
namespace nhrshr {
inline constexpr int kMaxReports = 16;
constexpr int valuesWord(int i) { return 12 + 5 * i; }
// Count of level L (1 day, 2 month, 3 run period) of report i.
constexpr int countWord(int i, int level) { return 12 + 5 * i + level; }
constexpr int averagesWord(int i) { return 16 + 5 * i; }
inline constexpr int kTotalValues = 97;
inline constexpr int kExportHead = 98;
}  // namespace nhrshr

// Statistics codes and the marks of the summary buffers.
namespace hrstat {
inline constexpr std::int32_t kDayCode = 25;
inline constexpr std::int32_t kMonthCode = 29;
inline constexpr std::int32_t kPeriodCode = 33;
inline constexpr float kMissing = -99999.0f;
inline constexpr float kMinimumReset = 9.0e15f;
inline constexpr float kMaximumReset = -9.0e15f;
}  // namespace hrstat

// Levels passed to STATHR.
namespace hrlevel {
inline constexpr int kHour = 1;
inline constexpr int kDayEnd = 2;
inline constexpr int kMonthEnd = 3;
inline constexpr int kPeriodEnd = 4;
}  // namespace hrlevel

// Sets every level's blocks to their reset values (minima 9.0E15, maxima
// -9.0E15, sums 0) and clears the counts; the program's hourly-report set-up
// calls it once the summary buffers are taken.
void resetHourlyStatistics(RunState& rs);

// Once per hour: folds the hour into the statistics, writes the hour record
// and, at the end of a day, month or run period (levels 2-4), the
// statistics records of the periods that end.
void STATHR(RunState& rs, int levels);
// Writes the four statistics records of one level (1 day, 2 month, 3 run
// period) and forms its averages.
void STAOUT(RunState& rs, int level);

// Loads the valuation table of the weather station's climate zone ("CZ01" ...
// "CZ16") from the engine data folder's "TDVCTZ.BIN" into TDVDAT; FILES
// slot 4 = 30 when loaded, else 0. A missing, unreadable or corrupt file
// writes a warning and leaves the valuation off; the run goes on.
void GETTDV(RunState& rs);
inline constexpr int kTdvUnit = 30;
inline constexpr const char* kTdvFileName = "TDVCTZ.BIN";

// The hourly-report step.
void USERPR(RunState& rs);

}  // namespace engine
