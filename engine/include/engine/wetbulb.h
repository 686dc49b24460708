// Moist-air helpers of the loads program that the weather reader needs too:
// the saturation pressure of water vapour (Goff-Gratch) and the wet-bulb
// temperature from enthalpy and pressure (English units).
#pragma once

namespace engine {

// Saturation pressure of water vapour (inches of mercury) at t (F), over ice
// below 273.16 K and over water from there.
float PPWVM1(float t);
// Wet-bulb temperature (F) from enthalpy h (Btu/lb) and pressure p (inHg):
// curve fits at exactly 29.92 inHg with h > 0, else a search down from 150 F.
float WBF(float h, float p);

}  // namespace engine
