// The sun and the weather of the loads program: the day's sun (SUN1), the
// hour's weather, sun position and solar radiation (WDTSUN), the sky
// emissivity (SKYEM), the cloud-cover modifier (CCM), the radiation on the
// current exterior wall with an anisotropic sky (SUN3), and small helpers of
// the design days and reports (TCYCLE, SWITCH, TIMPRP, TOTL).
//
// Units are English: degrees F, Btu/h ft2, angles in radians. Longitude and
// time zone count west of Greenwich as positive, as the weather files do.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/runstate.h"

namespace engine {

// The day's sun for TIME word 1 (day of the year): declination, equation of
// time, clear-sky coefficients A, B, C and the sunset hour angle (SUND).
void SUN1(RunState& rs);

// The hour TIME word 9: weather (file, or the design-day generator on a
// design-day pass), dew point, sky emissivity, wind direction and pressure
// term, sun position and the hour's direct normal and diffuse radiation.
void WDTSUN(RunState& rs);

// Sky emissivity of the hour (WEATH word 61) from the dew point and the
// cloud amount.
void SKYEM(RunState& rs);

// Cloud-cover modifier of the hour's solar radiation (WEATH word 32).
void CCM(RunState& rs);

// Stores the hour's solar altitude for the surface and daylighting routines
// (DAYLT words 37-40: radians, sine, degrees, cosine), from SUND word 11.
// The hour step calls it right after WDTSUN.
void storeSolarAltitude(RunState& rs);

// Radiation on the exterior wall at pointer `wall` for an hour with the sun
// up: cosine of incidence, direct and diffuse radiation and the sky and
// ground parts (WALLV words 15-28).
void SUN3(RunState& rs, std::int64_t wall);

// Diffuse factor of a surface under the anisotropic sky: zenith angle z
// (radians), zenith angle in degrees zd, cosine of incidence, cosine and
// sine of the tilt, diffuse horizontal dh, total horizontal th (Btu/h ft2)
// and the site altitude (ft).
float skyDiffuseFactor(float z, float zd, float cosIncidence, float cosTilt, float sinTilt, float dh, float th,
                       float altitudeFt);
// The same, the hour's part taken from the memo when its inputs are those
// of the last call (the same values to the bit).
float skyDiffuseFactor(float z, float zd, float cosIncidence, float cosTilt, float sinTilt, float dh, float th,
                       float altitudeFt, LdsState::SkyMemo& memo);

// Coefficients of the anisotropic sky by clearness bin (1-8): F11, F12, F13,
// F21, F22, F23, and the upper limits of bins 1-7.
extern const std::array<std::array<float, 6>, 8> kSkyCoefficients;
extern const std::array<float, 7> kClearnessLimits;

// 24 hourly temperatures of a daily cycle between tmin (at hour hmin) and
// tmax (at hour hmax).
void TCYCLE(float tmin, float tmax, float hmin, float hmax, float t[24]);

// Exchanges a with b and c with d.
void SWITCH(float& a, float& b, float& c, float& d);

// Text of a packed month x 1024 + day x 32 + hour: month name, two day
// digits, two hour digits (12-hour clock) and AM, NOON, PM or MDNT, one
// 4-character word each; 0 gives six blank words.
void TIMPRP(const RunState& rs, std::int32_t packed, Word text[6]);

// a[0] + ... + a[n-1]; 0 for n < 1.
float TOTL(const float* a, std::int32_t n);

}  // namespace engine
