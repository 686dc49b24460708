// Shading geometry of the loads program: the sunlit part of a receiving
// polygon under the shades in front of it, by strips. The receiving polygon
// is cut into equal-width strips in its own plane; each shade is projected
// along the sun's rays onto that plane; every strip keeps its edge crossings
// sorted by height, each with a factor; the sunlit area is the integral of
// the product of the factors over the strips.
//
// State: SHDWC (the grid and the local frame), SHADWF (facing flag and the
// strip-entry area in the work array), INTSUN (receiving side and the
// interior-solar mode); all in rs.lds.
#pragma once

#include <cstdint>

#include "engine/runstate.h"

namespace engine {

// Signed area of a 2-D polygon (positive counter-clockwise).
float SHDPAR(const float* x, const float* y, std::int32_t n);

// Sets up the receiving polygon (work-array index of its polygon record's
// word 0) with p strips (1 .. shdwc::kMaxStrips), and the sun direction of
// SUND words 9-11. Leaves SHADWF word 1 = 1 when the polygon faces the sun
// (it is then in the strips), else 0.
void SHDWIN(RunState& rs, std::int64_t polygon, std::int32_t strips);

// Projects `count` shade records (work-array index of the first record's
// word 0, `length` words each) onto the receiving plane set up by SHDWIN and
// inserts each projection. A record whose polygon is `receiving` is skipped.
void SHDWS(RunState& rs, std::int64_t first, std::int32_t count, std::int32_t length, std::int64_t receiving);

// Inserts one projected polygon (local coordinates of the receiving plane)
// with its transmittance into the strips.
void SHDWUN(RunState& rs, const float* x, const float* y, std::int32_t n, float transmittance);

// The sunlit area of the receiving polygon after the shade passes.
float SHDWAR(RunState& rs);

// Shaded fractions of every exterior wall, window and door for the sun
// direction of SUND words 9-11 (sun up: SUND word 1), stored in the hour's
// word of each (wall 64 + hour, window 91 + hour, door 53 + hour).
void SHADOW(RunState& rs, std::int32_t hour);

// The strip count of a wall when its record gives none.
inline constexpr std::int32_t kDefaultStripCount = 50;

}  // namespace engine
