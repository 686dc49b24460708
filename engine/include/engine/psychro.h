// Moist-air functions in inch-pound units (degrees F, lb of water per lb of
// dry air, inches of mercury, Btu per lb of dry air). One saturation
// formulation serves the whole engine: PPWVM1 (Goff-Gratch), and the table
// PPWVMS that the air-side functions interpolate is PPWVM1 at every whole
// degree. No state, no messages: out-of-range inputs are clamped.
#pragma once

#include <array>

namespace engine {

// Saturation pressure of water vapour (inHg) at t (F), over ice below
// 273.16 K and over water from there.
float PPWVM1(float t);
// Wet-bulb temperature (F) from enthalpy h (Btu/lb) and pressure p (inHg):
// curve fits at exactly 29.92 inHg with h > 0, else a search down from 150 F
// on PPWVM1. Used by the loads program and the weather reader.
float WBF(float h, float p);

// Saturation pressure (inHg, over ice below 32 F) at each whole degree from
// -50 F to 149 F: PPWVM1 of that degree as REAL. The value of T is element
// T + 50 (word T + 51 of the table counted from 1).
inline constexpr int kSatTableFirst = -50;
inline constexpr int kSatTableLast = 149;
extern const std::array<float, 200> PPWVMS;

// Saturation pressure at T (clamped to -50 ... 148, linear between whole
// degrees; a negative non-integer T takes the segment from its integer part
// toward zero).
float PVSAT(float t);
// Humidity ratio from dry-bulb, relative humidity (percent) and pressure.
float WFUNC(float t, float rh, float p);
// Humidity ratio from dry-bulb, wet-bulb and pressure.
float WFDBWB(float db, float wb, float p);
// Relative humidity (percent, 0 ... 100) from dry-bulb, humidity ratio and pressure.
float RHFUNC(float t, float w, float p);
// Wet-bulb from dry-bulb, humidity ratio and pressure: the enthalpy fit near
// sea-level pressures (28.5 ... 31.5 inHg, h >= 1 Btu/lb), else a search of
// the saturation table.
float WBFS(float db, float w, float p);

// Enthalpy (Btu/lb) of dry-bulb and humidity ratio.
inline float enthalpy(float t, float w) { return (0.444f * t + 1061.0f) * w + 0.24f * t; }
// Specific volume (ft3/lb of dry air) of dry-bulb, humidity ratio and pressure.
inline float specificVolume(float t, float w, float p) { return 0.754f * (t + 459.7f) * (1.0f + 1.605f * w) / p; }
// Air factor of a heating flow (Btu/h per cfm and F): 14.4 / v(T, 0).
inline float heatingAirFactor(float t, float p) { return 14.4f / specificVolume(t, 0.0f, p); }
// Sensible air factor of a cooling flow (Btu/h per cfm and F):
// (0.24 + 0.44 W) x 60 / v(T, W).
inline float coolingAirFactor(float t, float w, float p) {
    return (0.24f + 0.44f * w) * 60.0f / specificVolume(t, w, p);
}

}  // namespace engine
