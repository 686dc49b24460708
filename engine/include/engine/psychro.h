// Moist-air functions in inch-pound units (degrees F, lb/lb, inches of
// mercury, Btu/lb) sharing one table of saturation pressures. No state, no
// messages: out-of-range inputs are clamped.
#pragma once

#include <array>

namespace engine {

// Saturation pressure of water vapour (over ice below 32 F) in inHg at each
// whole degree from -50 F to 149 F: the value of T is element T + 50 (word
// T + 51 of the table counted from 1).
extern const std::array<float, 200> PPWVMS;

// Saturation pressure at T (clamped to -50 ... 148, linear between whole degrees).
float PVSAT(float t);
// Humidity ratio from dry-bulb, relative humidity (percent) and pressure.
float WFUNC(float t, float rh, float p);
// Humidity ratio from dry-bulb, wet-bulb and pressure.
float WFDBWB(float db, float wb, float p);
// Relative humidity (percent, 0 ... 100) from dry-bulb, humidity ratio and pressure.
float RHFUNC(float t, float w, float p);
// Wet-bulb from dry-bulb, humidity ratio and pressure.
float WBFS(float db, float w, float p);
// Enthalpy (Btu/lb) of dry-bulb and humidity ratio.
inline float enthalpy(float t, float w) { return (0.444f * t + 1061.0f) * w + 0.24f * t; }
// Specific volume (ft3/lb) of dry-bulb, humidity ratio and pressure.
inline float specificVolume(float t, float w, float p) { return 0.754f * (t + 459.7f) * (1.0f + 1.605f * w) / p; }

}  // namespace engine
