// The loads program: the driver (LOADS) and its day routine (DAYCLC), the
// exterior surfaces of a space for one hour (CALEXT), its internal gains,
// weighting factors, infiltration and totals (CALOTH), the film of a
// vertical air gap (CONVEC), the design days (DESDAY, DESWTH) and the loads
// design file (DESFOU). Units are the loads program's English ones:
// degrees Rankine for absolute temperatures, Btu/h, ft, ft2, cfm.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/runstate.h"

namespace engine {

// The loads program: reads the loads part of the standard file, runs the
// design days and the run periods day by day, writes the hand-over day
// records, the design file and the end records. WCTRL word 1 holds the
// result (0 finished, 1 stopped). `verifyOnly` is set when the standard
// file asks for the verification reports only: the run then ends with
// status 0 without simulating, and no air-side program may follow.
void LOADS(RunState& rs, bool* verifyOnly = nullptr);

// The positions (0-based) in the space list in the order the hour
// calculates the spaces: the sunspaces first (the spaces behind them take
// the solar their interior windows pass this hour), then the others, each
// group in list order.
std::vector<std::int32_t> spaceCalculationOrder(const RunState& rs);

// One day of 24 hours (arrays: work-array indices of the space history and
// of the summary-report buffers, 0 when not ordered).
void DAYCLC(RunState& rs, std::int32_t history, std::int32_t lse, std::int32_t lsg, std::int32_t lsh,
            std::int32_t lsj1, std::int32_t lsj2, std::int32_t lsg2, std::int32_t lsk, std::int32_t lsl);

// The exterior walls, roofs and doors of the current space (PNTRS word 11 in
// the FORTRAN layout; here the pointer `space`) for the hour.
void CALEXT(RunState& rs, std::int64_t space);

// Internal gains, weighting factors, infiltration and the totals of the
// space `space` for the hour (ZNEWHR words 3-39, space word 249).
void CALOTH(RunState& rs, std::int64_t space);

// Convective coefficient (Btu/h ft2 F) of a vertical air gap of width L and
// height H (ft) between surfaces at t1 and t2 (Rankine or F, only their
// difference counts); tm the gap's mean temperature in Rankine (the
// caller's value is kept); p a pressure factor (WEATH 16 x 0.03342246).
float CONVEC(float t1, float t2, float tm, float p, float H, float L);

// The 24 hours of the design day DESHQ word 1 (1-3).
void DESDAY(RunState& rs);
// WEATH for the current hour (TIME word 9) of the design day DESHQ word 1.
void DESWTH(RunState& rs);
// Writes the loads design file (FILES slot 5): A, C and B are work-array
// indices of the word before the first word of the per-space arrays of
// 60, 60 and 62 words.
void DESFOU(RunState& rs, std::int64_t a, std::int64_t c, std::int64_t b);

// Words of one space in one hour of the hand-over day record: the space's
// own 11 (sensible load, latent load, lighting heat to the return air,
// infiltration cfm, envelope conductance, lighting, task lighting,
// equipment, electric source, source power of types 2 and 3), then 4 words
// for a space with a sunspace-type gap wall (space word 255: TWVHR words
// 1-4 of the hour) and 4 words for each common wall of dayRecordWalls
// (dayRecordWallWords).
inline constexpr int kDayRecordSpaceWords = 11;
inline constexpr int kDayRecordExtraWords = 4;
// The length of the record of the space at pointer `space`.
std::int32_t dayRecordWords(const RunState& rs, std::int64_t space);
// Writes the space's record of the hour into the day buffer (space word
// 271 its offset in the hour's block) from the space hour record ZNEWHR,
// TWVHR and its common walls.
void writeDayRecord(RunState& rs, std::int64_t space, std::int32_t hour);

}  // namespace engine
