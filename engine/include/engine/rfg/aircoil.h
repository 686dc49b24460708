// The DX air coil of a display fixture: an enthalpy-effectiveness
// evaporator on a dry, wet or frosted surface (record words in
// aircoil_words.h). The fixture makes the coil with NEWAIRCOIL and fills its
// input words; AIRCOIL_DX holds the coil's modes.
#pragma once

#include <cstdint>

#include "engine/runstate.h"

namespace engine {

// Makes a 150-word coil record owned by `owner`, appends it to the DX coil
// chain of the plant pointer block and returns it. The saturated-surface
// search of the coil starts from 50 F, 20.306 Btu/lb and 1.8 F per Btu/lb.
std::int32_t NEWAIRCOIL(RunState& rs, std::int32_t owner);

// Modes: 10 start of hour; 31 defrost portion; 32 refrigerating portion;
// 33 end of the hourly solution; 42 end of hour; 47 end of run; 110 design;
// 112 refrigerant-side design; 119 initialisation; 201 circuits, meter and schedule; 202 attachment
// check and refrigerant; 203 nodes; 205 reference enthalpy; 210 dump line.
void AIRCOIL_DX(RunState& rs, std::int32_t mode, std::int32_t c);

// Temperature (F) of saturated air of enthalpy h (Btu/lb) at pressure p
// (inHg): a secant search that starts from coil c's own last answer, so one
// coil's results never depend on the calls made for another.
float AIRCOIL_TSURF(RunState& rs, std::int32_t c, float h, float p);

// The air and refrigerant of one coil-load solution.
struct AircoilPass {
    float te = 0.0f;       // evaporating temperature, F
    float tIn = 0.0f, wIn = 0.0f, mAir = 0.0f;
    float tOut = 0.0f, wOut = 0.0f;  // leaving air: start values in, results out
    float flow = 0.0f;     // refrigerant flow, lb/h: start value in, result out
    float hLiquid = 0.0f;  // entering liquid enthalpy, Btu/lb
    float hSuction = 0.0f; // leaving vapour enthalpy (out)
    float p = 29.921f;     // barometric pressure, inHg
    bool design = false;   // resistances from rDesign (the UA search) instead of the films
    float rDesign = 0.0f;  // total resistance being designed, h-F/Btu
    float effectiveness = 0.0f;  // of the last pass (out)
};

// The coil load at the pass's evaporating temperature: at most 50 passes
// over surface state, deposit and refrigerant flow; the results go to the
// coil words 123 .. 143 and back into `a`.
void AIRCOIL_LOAD(RunState& rs, std::int32_t c, AircoilPass& a);

// The defrost share of the hour for a defrost heat rate qd (Btu/h) reaching
// the frost: the time the frost needs (word 91, hours), the fraction fd by
// the termination (time: the duration; melted: that time within 0.017 ..
// 0.983), the frost melted and the frost and its enthalpy left.
void aircoilDefrostShare(RunState& rs, std::int32_t c, float qd);

}  // namespace engine
