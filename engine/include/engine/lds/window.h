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
