// Statistics blocks of the component framework: sums, peaks with their time
// and weather, load bins, run lengths, hours beyond a limit and energy by
// end-use category, advanced together at the fixed points of the run.
#pragma once

#include <cstdint>

#include "engine/runstate.h"

namespace engine {

// Step codes the statistics pass answers.
namespace step {
inline constexpr std::int32_t kSetUp = 119;
inline constexpr std::int32_t kHour = 42;
inline constexpr std::int32_t kMonthStart = 44;
inline constexpr std::int32_t kMonthEnd = 45;
inline constexpr std::int32_t kYearStart = 46;
inline constexpr std::int32_t kRunEnd = 47;
}  // namespace step

// Word numbering of the blocks (word 0 the tag).
namespace st {
// Types 1, 2, 5: common words.
inline constexpr int kMultiplier = 1;
inline constexpr int kNext125 = 2;
inline constexpr int kSource = 3;
inline constexpr int kOffset = 4;
inline constexpr int kSign = 5;
// Every other type: chain word.
inline constexpr int kNext = 1;

namespace t1 {
inline constexpr int kMonthSum = 6, kYearSum = 7, kWords = 8;
}
namespace t2 {
inline constexpr int kMonthSum = 7, kMonthPeak = 8, kMonthDay = 9, kMonthHour = 10, kMonthDb = 11, kMonthWb = 12;
inline constexpr int kYearSum = 13, kYearPeak = 14, kYearMonth = 15, kYearDay = 16, kYearDb = 17, kYearWb = 18;
inline constexpr int kWords = 19;
}  // namespace t2
// Types 3 and 11: 20-column tables; columns 1-19 end-use categories, 20 the total.
inline constexpr int kColumns = 20;
inline constexpr int kTotal = 20;
namespace t3 {
inline constexpr int kNodes = 2;
inline constexpr int kMonth = 3;   // word 3 + 20 r + (c - 1)
inline constexpr int kYear = 143;  // word 143 + 20 r + (c - 1)
inline constexpr int kWords = 283;
// Rows: 0 sums, 1 peaks, 2 days (year: months), 3 hours (year: days), 4 dry-bulbs, 5 wet-bulbs, 6 split at the total peak.
constexpr int month(int row, int col) { return kMonth + 20 * row + col - 1; }
constexpr int year(int row, int col) { return kYear + 20 * row + col - 1; }
}  // namespace t3
namespace t4 {
inline constexpr int kStat3 = 2;
inline constexpr int kWords = 56;
// Row r (0 energy, 1 peak, 2 day / year month, 3 hour / year day); month m 1-12, 13 the year.
constexpr int at(int row, int m) { return m == 13 ? 16 + 13 * row : 3 + 13 * row + m; }
}  // namespace t4
namespace t5 {
inline constexpr int kReference = 6;
inline constexpr int kMonthBins = 7;   // bins 1-11 at words 7-17
inline constexpr int kMonthHours = 18;
inline constexpr int kYearBins = 19;   // words 19-29
inline constexpr int kYearHours = 30;
inline constexpr int kBins = 11;
inline constexpr int kWords = 31;
}  // namespace t5
namespace t8 {
inline constexpr int kOwner = 2, kVariable = 3, kSign = 4, kFraction = 5, kWord6 = 6;
inline constexpr int kHalf = 7, kEighty = 8, kFull = 9, kRun = 10, kLast = 11;
inline constexpr int kWords = 12;
}  // namespace t8
namespace t10 {
inline constexpr int kOwner = 2, kValue1 = 3, kValue2 = 4, kCondition = 5, kLimit = 6, kMode = 7;
inline constexpr int kMonthHours = 8, kMonthExcess = 9, kMonthDay = 10, kMonthHour = 11, kMonthDb = 12, kMonthWb = 13;
inline constexpr int kYearHours = 14, kYearExcess = 15, kYearMonth = 16, kYearDay = 17, kYearHour = 18;
inline constexpr int kYearDb = 19, kYearWb = 20;
inline constexpr int kWords = 21;
}  // namespace t10
namespace t11 {
inline constexpr int kNodes = 2;
inline constexpr int kMonth = 3;  // rows 0-5 at 3 + 20 r + (c - 1)
inline constexpr int kMonthEnergy = 123, kMonthMaxMult = 124, kMonthMinMult = 125, kMonthSumMult = 126,
                     kMonthHours = 127;
inline constexpr int kYear = 128;  // rows 0-5 at 128 + 20 r + (c - 1)
inline constexpr int kYearEnergy = 248, kYearMaxMult = 249, kYearMinMult = 250, kYearSumMult = 251,
                     kYearHours = 252;
inline constexpr int kWords = 253;
constexpr int month(int row, int col) { return kMonth + 20 * row + col - 1; }
constexpr int year(int row, int col) { return kYear + 20 * row + col - 1; }
}  // namespace t11
}  // namespace st

std::int32_t NEWSTAT1(RunState& rs, std::int32_t source, std::int32_t offset, std::int32_t sign, float multiplier);
std::int32_t NEWSTAT2(RunState& rs, std::int32_t source, std::int32_t offset, std::int32_t sign, float multiplier);
std::int32_t NEWSTAT3(RunState& rs, std::int32_t nodes);
std::int32_t NEWSTAT4(RunState& rs, std::int32_t stat3);
std::int32_t NEWSTAT5(RunState& rs, std::int32_t source, std::int32_t offset, std::int32_t sign, float multiplier);
std::int32_t NEWSTAT8(RunState& rs, std::int32_t owner, std::int32_t variable, std::int32_t sign, std::int32_t word6,
                      float fraction);
std::int32_t NEWSTAT10(RunState& rs, std::int32_t owner, std::int32_t value1, std::int32_t value2, float limit,
                       std::int32_t mode, std::int32_t condition);
std::int32_t NEWSTAT11(RunState& rs, std::int32_t nodes);

void XFC_STATISTICS(RunState& rs, std::int32_t mode);

}  // namespace engine
