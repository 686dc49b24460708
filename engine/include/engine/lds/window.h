// The window's hour: the glazing-layer input drawn from the glass-type
// record, and the heat balance of a simple-glass window (conductance,
// transmitted and absorbed solar, shading device, conduction, frame, inside
// glass temperature) on plain values in the loads program's English units
// (Btu/h ft2 F, Btu/h ft2, ft, ft2, degrees F or R for differences).
#pragma once

#include <cstdint>

#include "engine/lds/glazing.h"
#include "engine/runstate.h"

namespace engine::window {

// The layers, gaps and gas data of the layered glass type whose record
// pointer is glassType (word k at work-array word glassType + k). The
// boundary values (temperatures, wind, tilt, tolerance, film, absorbed solar)
// are the caller's. Gas density: a from words 81 + j, b from 85 + j.
void loadGlazing(const RunState& rs, std::int32_t glassType, glazing::Glazing& g);

struct SimpleGlassHour {
    // Conductance.
    double filmConvective = 0.0;   // outside film from the exterior-film routine
    double filmRadiative = 0.0;
    double glassConductance = 0.0; // glass-type word 11
    bool hasConductSchedule = false;
    double conductScheduleValue = 1.0;
    std::int32_t deviceState = 0;  // window word 116 (> 1: device closed)
    // Glass.
    double glassArea = 0.0;
    double multiplier = 1.0;       // window x wall multiplier
    double solarMultiplier = 1.0;  // window word 147
    double trans[4] = {};          // direct-transmittance polynomial, words 26-29
    double absorb[4] = {};         // absorptance fit, words 30-33
    double diffuseTrans = 0.0;     // word 34
    double diffuseAbsorb = 0.0;    // word 35
    // The hour.
    bool sunUp = false;
    double cosIncidence = 0.0;
    double direct = 0.0;           // unshaded direct on the window (shaded part removed)
    double diffuse = 0.0;
    double skyTerm = 0.0;          // long-wave sky term Rs of the glass
    double outdoor = 0.0;
    double room = 0.0;
    // Shading device.
    bool hasShadeSchedule = false;
    double shadeValue = 1.0;
    bool hasSecondShade = false;
    double secondShadeValue = 1.0;
    std::int32_t deviceType = 0;   // window word 28
    bool blindDeployed = false;    // layer-stack blind state >= 1
    // Frame (wall types below 3).
    bool frame = false;
    double width = 0.0, height = 0.0, frameWidth = 0.0;  // ft
    double frameConductance = 0.0;
    double frameAbsorptance = 0.0;
    double frameFilmConvective = 0.0, frameFilmRadiative = 0.0;
    double frameSkyTerm = 0.0;
};

struct WindowHourResult {
    double u = 0.0;                 // window U (WINV 1)
    double uNoFilms = 0.0;          // WINV 21
    double reportedU = 0.0;         // with the frame
    double directTrans = 0.0;       // word 140
    double transmitted = 0.0;       // WINV 15: transmitted solar x area (x solar multiplier)
    double absorbedInward = 0.0;    // Ai
    double shadeMultiplier = 1.0;   // WINV 19
    bool deviceClosed = false;      // ZNEWHR 37
    double directForRoom = 0.0;     // word 143
    double diffuseForRoom = 0.0;    // word 144
    double conduction = 0.0;        // WINV 17 (frame included)
    double frameArea = 0.0;
    double frameU = 0.0;
    double frameTemp = 0.0;         // word 151
    double glassTemp = 0.0;         // word 150
    // Space sums (ZNEWHR 28, 20, 5) for walls of types below 3.
    double spaceConductance = 0.0;
    double spaceSolar = 0.0;
    double spaceConduction = 0.0;
};

WindowHourResult simpleGlassHour(const SimpleGlassHour& in);

}  // namespace engine::window

namespace engine {

// What the exterior-wall routine hands CALWIN for the current wall and hour.
struct CalwinWall {
    std::int32_t wall = 0;        // exterior-wall record pointer
    std::int32_t space = 0;       // space record pointer
    float roomR = 0.0f;           // room temperature of the hour, degrees Rankine
    std::int32_t leeward = 0;     // the wall's leeward flag of the hour (exterior film)
    float windSpeed = 0.0f;       // the wind the exterior film routine takes (as CALEXT gives FILM2)
    std::int32_t crackMethod = 0; // non-zero: the space's infiltration is by cracks
    float crackPressure = 0.0f;   // pressure difference across the cracks (CALEXT's dp)
};

// What CALWIN adds for the wall's windows: the space hour record's words 5
// (conduction incl. absorbed solar and frame), 20 (transmitted solar), 26
// (crack flow), 28 (conductance) and 37 (a device closed), each already
// times the window and wall multipliers, and the gap values of a gap wall
// (types 3 and 4: TWVHR words 1-4; the space words stay 0 for those walls).
// CALWIN adds to these fields; the caller clears them when it wants.
struct CalwinSums {
    float conduction = 0.0f;      // space hour word 5
    float solar = 0.0f;           // word 20
    float crack = 0.0f;           // word 26
    float conductance = 0.0f;     // word 28
    std::int32_t deviceClosed = 0;// word 37 (set to 1, never cleared)
    float gap[4] = {};            // TWVHR words 1-4 (set, gap walls only)
    std::int32_t failed = 0;      // 1: the glazing solution failed (WCTRL set); stop the hour
};

// Window heat balance of every window of in.wall for the current hour
// (TIME, WEATH, SUND, window words 116 and 320-324 set by the caller).
void CALWIN(RunState& rs, const CalwinWall& in, CalwinSums& out);

// Blind and layer-stack optics of the window at pointer `window` on the
// exterior wall `wall` for the current sun (SUND words 9-11). mode 0 the
// hourly solar and thermal values (solar band), 1 blinds retracted, 2 the
// blinds as controlled (visible band), 3 the slat angle slatAngleDeg
// (degrees, visible band). value: the reference of the control types 4
// (deploy or close when the schedule value is below it). outdoorK, roomK:
// the temperatures the blind convection uses.
void CALBLD(RunState& rs, std::int32_t wall, std::int32_t window, std::int32_t mode, float slatAngleDeg,
            float value, float outdoorK, float roomK);

}  // namespace engine
