// The bookkeeping of the system reports beyond routines.h: the period-start
// clearing of its own records, and helpers shared by the bookkeeping and the report writer.
#pragma once

#include <cstdint>

#include "engine/runstate.h"

namespace engine {

// Clears the SS-N bins and SS-J profiles of every system at the start of a
// run period (ZEROSYS modes 3 and 4); other modes keep them.
void booksZero(RunState& rs, int mode);

// Sorts rows of len INTEGER words at work-array index first ascending by
// their first keys words; rows with equal keys keep their input order.
void sortRows(RunState& rs, std::int64_t first, std::int32_t rows, std::int32_t keys, std::int32_t len);

// The building HVAC summary record's hour (words 1-11, cleared each hour)
// into its month and run sums and extremes, the hours with a load not met
// and, with SS-E selected, the building's hour counts (then the systems'
// flags of the hour are cleared); after the plant's hour, past the warm-up
// passes.
void bookBuildingHour(RunState& rs);

// The building summary record's sums of its hours (bookBuildingHour): month
// sums 131-141 and run sums 300-310 of words 1-11, month sums 142-161 and
// run sums 311-330 of the heat-pump words 111-130 (the hour's, cleared once
// summed), month extremes 162-172 and run extremes 349-359 of words 1-11
// (a positive value raises, a negative one lowers); the hour and weather
// keys of the month's cooling extreme (word 1) in 182 and 184, of its
// heating extreme (word 2) in 183 and 185.
//
// The building's hour counts (SS-E) are the twins of a system's SS-C counts,
// made from the building totals of the hour (word 1 the cooling load, word 2
// the heating load) as a system's are made from its own loads; the fan,
// availability, night-cycle and alternate-mode counts take an hour in which
// any system had it. Month / run words:
//   189 / 345 hours with a cooling load     190 / 346 with a heating load
//   188 / 347 with both                     200 / 344 with neither (floating)
//   201 / 348 floating with some fan on     195 / 339 some fan on all the hour
//   196 / 340 heating available             197 / 341 cooling available
//   198 / 342 night cycling                 199 / 343 alternate mode
//   186 / 475 hours with a load not met (either unmet-load word positive)
//   187       the electric use (word 3) of the hour of the month's cooling
//             extreme, as a system keeps it at its own (word 596)
// The two unmet-load words of the hour: word 10, the unmet cooling load the
// systems summed (SYSTD 110), and word 473, the count of systems one of whose
// zones had a load not met (system word 779). Word 474 counts the systems
// whose fan ran (system word 780). Words 473 and 474 are the hour's two flags,
// cleared with words 1-10 at the start of every hour.
namespace books::building {
inline constexpr int kHourValues = 11;
inline constexpr int kUnmetCooling = 10;
inline constexpr int kNotMetSystems = 473, kFanSystems = 474;
inline constexpr int kMonthUnmetHours = 186, kRunUnmetHours = 475;
inline constexpr int kCoolPeakElectric = 187;
// Month and run words of the hour counts, in the order of SS-C's columns.
struct CountPair {
    int month, run;
};
inline constexpr CountPair kCool{189, 345}, kHeat{190, 346}, kBoth{188, 347}, kFloat{200, 344},
    kFloatFanOn{201, 348}, kFanOn{195, 339}, kHeatAvailable{196, 340}, kCoolAvailable{197, 341},
    kNightCycle{198, 342}, kAltMode{199, 343};
inline constexpr int kMonthSums = 130;     // + k, k = 1 .. 11
inline constexpr int kRunSums = 299;       // + k
inline constexpr int kFurtherHour = 110;   // + k, k = 1 .. 20
inline constexpr int kFurtherMonth = 141;  // + k
inline constexpr int kFurtherRun = 310;    // + k
inline constexpr int kMonthExtremes = 161; // + k
inline constexpr int kRunExtremes = 348;   // + k
inline constexpr int kCoolHourKey = 182, kHeatHourKey = 183, kCoolWeatherKey = 184, kHeatWeatherKey = 185;
}  // namespace books::building

namespace books {
// Load-ratio bin of v against the reference r: trunc(10 |v| / d) + 1 held
// within 1 .. 11, d = |r| or 1.0E-6 when |r| is smaller.
int loadBin(float v, float r);
// SS-N humidity bin of a relative humidity in percent (1 .. 10).
int humidityBin(float rh);
// The SS-N bins and the SS-J profile of system record s (sized on first use).
std::int32_t* ssnOf(RunState& rs, std::int64_t s);
Word* profileOf(RunState& rs, std::int64_t s);
// Position 1..NSYS of system record s.
int systemNumber(const RunState& rs, std::int64_t s);
}  // namespace books

}  // namespace engine
