// Daylighting of the loads program: the daylight factors computed once per
// run (DCOF and its sky models, ray routines and packing), the hourly
// interior illuminance, glare and shade control (DINTIL) and the lighting
// control (DLTSYS). Lengths in feet, illuminance in footcandles, luminance
// in cd/ft2, angles in radians unless a name says degrees. The records are
// in daylight_blocks.h (rs.lds.dayl).
#pragma once

#include <cstdint>
#include <span>

#include "engine/lds/daylight_blocks.h"
#include "engine/runstate.h"

namespace engine {

// ---- Packing --------------------------------------------------------------
// trunc(A scale + 0.5) x 100000 + trunc(B scale + 0.5). A scaled value is
// kept within 0 .. 21474 (A) and 0 .. 99999 (B) so the pair fits 32 bits
// and B never spills into A; `clamped` (when given) is set when a value had
// to be brought into range.
std::int32_t IDPAK(float a, float b, float scale, bool* clamped = nullptr);
void DUNPAK(std::int32_t packed, float scale, float& a, float& b);

// ---- Small geometry -------------------------------------------------------
void DCROSS(const float* a, const float* b, float* out);
float DDOT(const float* a, const float* b);
// Ray (origin p, direction d) against the rectangle with corner c and edges
// e1, e2: 0 no hit, 1 hit, -1 hit on the back face (d . (e1 x e2) > 0).
int DPIERC(const float* c, const float* e1, const float* e2, const float* p, const float* d);
// Hopkinson position factor at lateral ratio x and vertical ratio y.
float DPFAC(float x, float y);
// Azimuth limits of the sky seen by a surface of centre azimuth and tilt at
// the given altitude (all radians; this tilt counts from the vertical).
void DTHLIM(float altitude, float centre, float tilt, float& low, float& high);
// Cosine of incidence of the current grid or hour sun (rs.lds.dayl.sunDir)
// on a surface of azimuth and tilt (building frame), times the multiplier.
float DCANG(const RunState& rs, float multiplier, float azimuth, float tilt);
// Fit of T(c)/T(1) = c ((2 - c) + (1 - c)^2 (A + B (c + 2))) to n points.
void QIKFT4(int n, const float* cosines, const float* transmittances, float& a, float& b);

// ---- Sky models -----------------------------------------------------------
// Sun of the sky models: altitude and azimuth (radians, azimuth from south,
// positive west) into rs.lds.dayl with its direction in building axes.
void daylightSun(RunState& rs, float altitude, float azimuth);
// Direction (building axes) of a sky point of altitude and azimuth.
void skyDirection(const RunState& rs, float altitude, float azimuth, float* dir);
// Monthly extraterrestrial illuminance (fc) of month m.
float extraterrestrialIlluminance(int month);
void DZENLM(RunState& rs, int month);
// Sky luminance (cd/ft2): type 2 overcast, any other the clear sky.
float DSKYLU(const RunState& rs, int type, float azimuth, float altitude);
float skyLuminance(const RunState& rs, int type, const float* dir);
void DHILL(RunState& rs, int month, float& clearDiffuse, float& directSun, float& overcast);
float DNSOL(const RunState& rs, int month);
// The grid: altitudes, azimuths and steps from the latitude (radians).
void daylightGrid(RunState& rs);
// Grid position k (1 .. NSUN): altitude and azimuth (radians).
void gridSun(const RunState& rs, int position, float& altitude, float& azimuth);

// ---- Daylight factors -----------------------------------------------------
// Once per run after the standard file is read: every daylit space's
// checks, buffers and factors. Errors stop the run (status 1) after the
// space loop; a reference point too close to a window stops it at once.
void DCOF(RunState& rs);
// The building shades' own luminance at grid position pos (the grid sun
// and the month's sky set, the position's exterior illuminances known): for
// each shade with a luminance buffer (shade word 6), its sky-lit and sun-lit
// luminance and, at position 1, its overcast one (cd/ft2).
void DSHDLU(RunState& rs, int pos);
// Interior surface sums of a space (area, area x reflectance by class) and
// its daylighting windows.
void DAVREF(RunState& rs, DaylitSpace& s);
// The LV-L page of one daylit space (listing).
void RLVL(RunState& rs, const DaylitSpace& s);

// ---- The hour -------------------------------------------------------------
void DLUMEF(RunState& rs, int hour, float altitude);
void DAVAIL(RunState& rs);
void DEXTIL(RunState& rs);
// Two packed quantities at the hour's sun position (block word offset
// of the quantity at position 1 of the state).
void DINTRP(const RunState& rs, std::int64_t blockWord, float scale, float& a, float& b);
float DGLARE(const RunState& rs, const DaylitSpace& s, int point, float background);
// Statistics accumulators the hourly daylighting adds to (LS-G .. LS-J);
// empty spans skip the statistics.
struct DaylightStats {
    std::span<float> summary;     // per daylit space lsrep::kDaylightBlock words
    std::span<float> frequency;   // per daylit space lsrep::kFrequencyBlock words
};
void DINTIL(RunState& rs, std::int64_t space, const DaylightStats& stats = {});
void DLTSYS(RunState& rs, std::int64_t space);
// The daylit space of a space record (nullptr when it is not daylit).
DaylitSpace* daylitSpace(RunState& rs, std::int64_t space);

}  // namespace engine
