// The loads summary report writers LS-A .. LS-L. They append report data
// records to the LOADS report file (N, key, type, then N - 2 words); the
// report generator prints them after the run with the library's formats.
//
// The writers read the blocks the LOADS driver keeps: the space peak table
// (60 words per space, the layout of BLDPK), BLDPK and BLDVA of LdsState,
// the MONREP words and the per-object accumulators of LS-E .. LS-L. The
// driver passes those it owns as spans, so the writers do not depend on
// where it stores them. Word k of a block (counted from 1) is element k - 1.
// `spaces` holds the work-array position of each space record's word 0, in
// space order. The driver calls a writer only for a report REPHD selected.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "engine/runstate.h"

namespace engine {

namespace lsrep {
inline constexpr int kPeakRow = 60;          // words per space in the peak table
// MONREP: LS-D rows 1-14 (row r, month m at word 12 (r - 1) + m), the LS-F
// component block at 169-234, the LS-I table at 235-334.
inline constexpr int kMonthRow = 12;
inline constexpr int kBuildingComponents = 169;
inline constexpr int kBuildingDaylight = 235;
inline constexpr int kMonrepWords = 334;
// LS-E / LS-F: 11 components x 6 columns; component c, column k at
// offset (k - 1) + 6 (c - 1) of the object's block (1-3 month, 4-6 year).
inline constexpr int kComponents = 11;
inline constexpr int kComponentBlock = 66;
// LS-G: 14 quantities x 2 columns (quantity q, column c at 2 (q - 1) + c - 1;
// 1 month, 2 year), then six hour counters at offsets 28-33.
inline constexpr int kDaylightQuantities = 14;
inline constexpr int kDaylightCounters = 28;
inline constexpr int kDaylightBlock = 34;
// LS-H / LS-I: 25 quantities x 4 columns (q, c at 4 (q - 1) + c - 1; 1 month
// value, 2 year value, 3 month reference, 4 year reference).
inline constexpr int kReductionQuantities = 25;
inline constexpr int kReductionBlock = 100;
// LS-J: 36 class counters of the month (offsets 0-35, four groups of nine
// classes) then 36 of the year (36-71).
inline constexpr int kClassCounters = 36;
inline constexpr int kClassGroup = 9;
inline constexpr int kFrequencyBlock = 72;
// LS-K: 6 quantities x 2 columns (q, c at 2 (q - 1) + c - 1).
inline constexpr int kFuelQuantities = 6;
inline constexpr int kFuelBlock = 12;
// LS-L: 3 quantities x 2 columns.
inline constexpr int kManagementQuantities = 3;
inline constexpr int kManagementBlock = 6;
}  // namespace lsrep

// Pass number of the LS writers: 2 while the weather-file pass of a run with
// some (but not only) design days runs, otherwise 1.
std::int32_t lsPass(const RunState& rs, std::int32_t designDays);

// End of each pass.
void RLSA(RunState& rs, std::int32_t pass, std::span<const std::int32_t> spaces, std::span<const float> peakTable);
void RLSB(RunState& rs, std::int32_t pass, std::span<const std::int32_t> spaces, std::span<const float> peakTable);
void RLSC(RunState& rs, std::int32_t pass);
// Scales the LS-D rows of `monrep` in place while writing.
void RLSD(RunState& rs, std::int32_t pass, std::span<float> monrep);
// Peak conditions and component table of one peak record R (60 words).
void RLSBH(RunState& rs, std::int32_t key, std::span<const float> r);
void RLSBS(RunState& rs, std::int32_t key, std::span<const float> r, float floorArea);

// Modes 1 (start of a period), 2 (month end: the month's line, month
// columns cleared) and 3 (end: the year's line and the end record).
// Blocks are per space in space order (LS-G, LS-H, LS-J per daylit space in
// the order of the serial in space word 117; LS-K has NSP + 1 blocks, the
// last the building's).
void RLSE(RunState& rs, int mode, std::int32_t pass, std::span<const std::int32_t> spaces, std::span<float> blocks);
void RLSF(RunState& rs, int mode, std::int32_t pass, std::span<float> monrep);
void RLSG(RunState& rs, int mode, std::int32_t pass, std::span<const std::int32_t> spaces, std::span<float> blocks);
void RLSH(RunState& rs, int mode, std::int32_t pass, std::span<const std::int32_t> spaces, std::span<float> blocks);
void RLSI(RunState& rs, int mode, std::int32_t pass, std::span<float> monrep);
void RLSJ(RunState& rs, int mode, std::int32_t pass, std::span<const std::int32_t> spaces, std::span<float> blocks);
void RLSK(RunState& rs, int mode, std::int32_t pass, std::span<const std::int32_t> spaces, std::span<float> blocks);
// hrcntl: [0] hours of the month, [1] hours of the year; [0] is cleared
// after the month lines.
void RLSL(RunState& rs, int mode, std::int32_t pass, std::span<const std::int32_t> spaces, std::span<float> blocks,
          std::span<float> hrcntl);

// Verification reports, called by the standard-file reader through RLV
// (k = 1 .. 10; lds/later.h): LV-A run periods and site, LV-B spaces by
// floor, LV-C one report per space (key 1000 + space number), LV-D exterior
// surfaces by orientation, LV-E underground surfaces, LV-F interior
// surfaces, LV-G schedules, LV-H windows, LV-I constructions, LV-J shades.
void RLVA(RunState& rs);
void RLVB(RunState& rs);
void RLVC(RunState& rs);
void RLVD(RunState& rs);
void RLVE(RunState& rs);
void RLVF(RunState& rs);
void RLVG(RunState& rs);
void RLVH(RunState& rs);
void RLVI(RunState& rs);
void RLVJ(RunState& rs);
// Row 1-14 of LV-D's orientation table for a wall's sort value (999 a floor,
// 9999 a roof, else the outward azimuth + 22.5 modulo 360).
int orientationRow(float sortValue);
// LV-N helpers: one entry of n vertices (4 to a line, continuation lines
// with a blank name field) and the 24-character name field of a record at
// nesting level 0-2.
void RLVN1(RunState& rs, const std::string& field, const float* xyz, std::int32_t n);
std::string RLVN2(const RunState& rs, std::int64_t record, int level);

}  // namespace engine
