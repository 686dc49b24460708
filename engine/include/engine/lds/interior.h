// Interior walls and interior windows of the loads program, the solar
// distribution of sunspaces and the sunspace set-up.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/runstate.h"

namespace engine {

// Checks and prepares the interior walls (and their windows) of the space
// at pointer `space` while the standard file is read. A wall between a
// sunspace and another space without dimensions stops the run (status 1).
void IWPRP(RunState& rs, std::int32_t space);

// The hour's transfer fractions (sun direction of SUND words 9-11) from
// every sunlit exterior window of each sunspace to its bounding interior
// walls and their windows; hour 1 clears the table first.
void IWSTF(RunState& rs, std::int32_t hour);

// Strip count of the beam from an exterior window to an interior surface:
// 10 x the integer part of the largest of distance / window height,
// distance / window width, distance / surface height and distance /
// surface width (centre to centre, ft), within 20 .. 1000.
int sunspaceSubdivisions(double distance, double windowHeight, double windowWidth, double surfaceHeight,
                         double surfaceWidth);

// Sunlit area (ft2) of the interior surface whose polygon record is at
// `target` in the beam through the exterior window `window`, with the
// given subdivision (strip) count.
float IWSHAD(RunState& rs, std::int32_t window, std::int32_t target, std::int32_t subdivisions);

// Optical values of the interior window at pointer `window` at the
// incidence whose cosine is c: its words 140-142 and WINV.
void IWINET(RunState& rs, std::int32_t window, float c);

// Solar distribution of the space at pointer `space` for hour `hour`:
// interior-window conductances, the solar the sunspace passes through its
// interior windows and absorbs in its interior walls; solarGain (the
// space's transmitted solar of the hour, space hour word 20) is reduced by
// what leaves, not below 0.
void IWSOL(RunState& rs, std::int32_t space, std::int32_t hour, float& solarGain);

// The share of the solar absorbed by the common interior wall at pointer
// `wall` on its sunspace face that reaches the space at pointer `space` (one
// of its two): the wall's words 22-23 when given, else by the resistances
// either side of the sunlit face: U x 0.68 (U air to air, 0.68 the
// sunspace-side film) crosses the wall, the rest goes back to the sunspace.
float absorbedShare(const RunState& rs, std::int32_t wall, std::int32_t space);

// The solar of the hour the sunspaces give the space at pointer `space`, as
// IWSOL of each sunspace left it (Btu/h). A space behind a sunspace takes
// what the interior windows pass plus its share of what the common wall
// absorbed, times the sunspace's multiplier (space word 22); a sunspace
// takes back its own share of what its common walls absorbed.
float sunspaceSolarInto(const RunState& rs, std::int32_t space);

// The common walls whose hour follows the words of the space at pointer
// `space` in the hand-over day record: the walls of its list that are
// defined in it (their first space, word 14) and bound a sunspace (word 57
// = 1), in list order.
std::vector<std::int64_t> dayRecordWalls(const RunState& rs, std::int64_t space);
// The four day-record words of such a wall this hour: the solar its windows
// passed (word 145 of each, summed), its windows' conductance (word 53), the
// solar it absorbed (word 52), 0; the two solar words only with the sun up.
std::array<float, 4> dayRecordWallWords(const RunState& rs, std::int64_t wall, bool sunUp);

// Sunspace checks and set-up after the verification reports.
void SPMISC(RunState& rs);

}  // namespace engine
