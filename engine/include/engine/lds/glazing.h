// Glazing-layer thermal model: the steady heat balance of a window described
// layer by layer (panes and the gas gaps between them). THERM finds the layer
// and face temperatures, the film and gap conductances and the series
// resistances; UVALW3 gives the centre-of-glass U-value from them and EDGE
// corrects it for the spacer band.
//
// The model works in SI (kelvin, metres, W/m2K) in double precision; the
// window routine converts at its border (degrees Rankine x kRankineToKelvin,
// knots x kKnotsToMs, Btu/h ft2 F x kFilmToSI) and stores the results it keeps
// as REAL words.
//
// Numbering: layer 1 is outermost; layer i has faces 2i-1 (outside) and 2i
// (inside); gap j lies between faces 2j and 2j+1. Arrays here are 0-based:
// index i-1 holds layer i, face f-1 holds face f, gap j-1 holds gap j.
#pragma once

#include <cstdint>

#include "engine/runstate.h"

namespace engine::glazing {

inline constexpr int kMaxLayers = 5;
inline constexpr int kMaxGaps = kMaxLayers - 1;
inline constexpr int kMaxFaces = 2 * kMaxLayers;
inline constexpr int kMaxNewton = 30;

inline constexpr double kSigma = 5.6697e-8;        // W/m2K4
inline constexpr double kGravity = 9.81;           // m/s2
inline constexpr double kFilmToSI = 5.67826;       // Btu/h ft2 F -> W/m2K
inline constexpr double kRankineToKelvin = 0.5555556;
inline constexpr double kKnotsToMs = 0.514444;
inline constexpr double kRoomKelvin = 294.27;
// Outdoor and room closer than this are separated by kEqualRaise first.
inline constexpr double kEqualBand = 0.05;
inline constexpr double kEqualRaise = 0.1;

// A gas property linear in the gap mean temperature: a + b (Tm - 273).
// a and b are in SI; the record words carry scaled values (see the loader of
// the window routine for the scales).
struct Linear {
    double a = 0.0;
    double b = 0.0;
    double at(double tm) const { return a + b * (tm - 273.0); }
};

struct GapGas {
    Linear conductivity;  // W/m K
    Linear viscosity;     // kg/m s
    Linear density;       // kg/m3
    Linear prandtl;       // -
};

// Convective part of the exterior film, W/m2K, from the wind (m/s), the
// leeward flag, the outdoor air and the outermost face temperature (K) and
// the tilt (radians). The caller supplies it (the loads program passes its
// exterior-film routine for roughness code 6, converted to SI).
using ExteriorFilm = double (*)(void* context, double windMs, bool leeward, double outdoorK,
                                double faceK, double tiltRad);

struct Glazing {
    std::int32_t layers = 1;       // 1 .. kMaxLayers
    double tiltDeg = 90.0;
    bool leeward = false;
    double outdoorK = 273.15;
    double roomK = kRoomKelvin;
    double windMs = 0.0;
    double tolerance = 0.01;       // K; 0 = one pass at the first guess
    double gapWidth[kMaxGaps] = {};          // m
    GapGas gas[kMaxGaps] = {};
    double layerTransmittance[kMaxLayers] = {};   // long-wave
    double outsideEmissivity[kMaxLayers] = {};
    double insideEmissivity[kMaxLayers] = {};
    double conductance[kMaxLayers] = {};          // W/m2K of the whole layer
    double absorbed[kMaxLayers] = {};             // absorbed solar, W/m2
    ExteriorFilm exteriorFilm = nullptr;
    void* filmContext = nullptr;
};

struct ThermResult {
    std::int32_t status = 0;       // 0 solved; 1 a matrix could not be inverted
    std::int32_t iterations = 0;   // Newton updates made
    std::int32_t layers = 0;
    double outdoorK = 0.0;         // after the equal-temperature raise
    double layerK[kMaxLayers] = {};
    double faceK[kMaxFaces] = {};
    double heatToRoom = 0.0;       // W/m2, from the inside face into the room
    double heatToOutdoors = 0.0;   // W/m2, from the outside face to outdoors
    // Interface resistances: outside film, gaps 1 .. n-1, inside film.
    double R[kMaxLayers + 1] = {};
    // The same between neighbouring layer temperatures (half layers added).
    double Rt[kMaxLayers + 1] = {};
    double hOut = 0.0, hrOut = 0.0, hIn = 0.0, hrIn = 0.0;
    double hGap[kMaxGaps] = {}, hrGap[kMaxGaps] = {};
};

// Solves the layer balance. On a singular matrix writes the listing lines,
// shows the box (unless quiet), sets the run status to 1 and returns 1.
std::int32_t THERM(RunState& rs, const Glazing& g, ThermResult& out);

// U = 1 / (Rt_1 + ... + Rt_(n+1)); sum is the denominator.
void UVALW3(const double* rt, std::int32_t n, double& u, double& sum);

// Spacer types of EDGE: 1 aluminium ... 4 insulated, 5 no edge correction.
inline constexpr int kSpacerTypes = 5;
// U corrected for the 63.5 mm edge band (width and height in mm). With
// debug on, the values go to the listing.
double EDGE(RunState& rs, double u, double widthMm, double heightMm, std::int32_t spacer,
            bool debug = false);

// Gauss-Jordan inverse of the n x n matrix a (column-major, leading dimension
// kMaxFaces), into inv; a is destroyed. On a singular matrix: listing lines,
// box, status 1, returns false.
bool MATINV(RunState& rs, double* a, double* inv, std::int32_t n);

// Gas state of a gap between faces at t1 and t2 (K) of width l (m).
struct GasState {
    double conductivity = 0.0;
    double conductivitySlope = 0.0;
    double prandtl = 0.0;
    double grashof = 0.0;
};
GasState GASSES(const GapGas& gas, double widthM, double t1, double t2);

// Gap Nusselt number for tilt (degrees) and Rayleigh number; warmOutside is
// true when the outdoor air is warmer than the room.
double NUSSLT(double tiltDeg, double rayleigh, bool warmOutside);

// Inside film: coefficient (W/m2K) for the inside face at faceK, room at roomK.
double FILMI(double tiltDeg, double faceK, double roomK);

}  // namespace engine::glazing
