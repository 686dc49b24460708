// Defaults of the direct-expansion cooling and air-source heat-pump words:
// the performance curves a system with a compressor leaves unnamed and the
// compressor's minimum unloading ratio.
#pragma once

#include "standard_airside_frame.h"
#include "standard_airside_loops.h"

namespace kelvoparse {

// The default curves, authored in data/airside/dx-curves.txt (their shapes
// and the reasoning behind them are documented there; the numbers here are
// the file's). Rated points: cooling 67 F entering wet-bulb and 95 F
// outdoor, heating 70 F entering dry-bulb and 47 F outdoor, where each
// temperature curve is 1. No limits: every curve keeps a physical value
// over the range a year meets.
inline constexpr CoilCurve kDxCurves[] = {
    {"DX-DEFAULT-COOL-CAP-FT", 196, 4, 2, 2, {0, 0, 0, 0}, {-4.78225e-01f, 2.0e-02f, 0.0f, 1.067e-02f, -9.7e-05f, 0.0f}},
    {"DX-DEFAULT-COOL-EIR-FT", 198, 4, 2, 2, {0, 0, 0, 0}, {2.098975e+00f, -1.2e-02f, 0.0f, -2.277e-02f, 2.07e-04f, 0.0f}},
    {"DX-DEFAULT-COOL-EIR-FPLR", 199, 5, 3, 1, {0, 0, 0, 0},
     {3.422302850e-04f, 1.325841313e+00f, -4.077425787e-01f, 8.185258357e-02f}},
    {"DX-DEFAULT-CLOSS-FPLR", 291, 1, 1, 1, {0, 0, 0, 0}, {7.5e-01f, 2.5e-01f}},
    {"DX-DEFAULT-HEAT-CAP-FT", 215, 4, 2, 2, {0, 0, 0, 0}, {6.7326e-01f, -3.0e-03f, 0.0f, 9.54e-03f, 4.0e-05f, 0.0f}},
    {"DX-DEFAULT-HEAT-EIR-FT", 217, 4, 2, 2, {0, 0, 0, 0}, {1.28459e+00f, 8.0e-03f, 0.0f, -2.314e-02f, 1.1e-04f, 0.0f}},
    {"DX-DEFAULT-HEAT-EIR-FPLR", 218, 5, 3, 1, {0, 0, 0, 0},
     {3.422302850e-04f, 1.325841313e+00f, -4.077425787e-01f, 8.185258357e-02f}},
};
inline constexpr int kDxCoolingCurves = 4;  // the first four serve the cooling, the rest heat-pump heating

// The compressor words: 206 the lowest part-load ratio of its input curve,
// 207 the part-load ratio below which it cycles (MIN-UNLOAD-RATIO).
inline constexpr int kCompressorLowestPlr = 206;
inline constexpr int kCompressorCyclingPlr = 207;
// MIN-UNLOAD-RATIO when the input gives none: a single-speed compressor
// (residential units, packaged terminal units) only cycles; the other
// packaged units unload to a quarter of their capacity.
inline constexpr float kSingleSpeedUnload = 1.0f;
inline constexpr float kUnloadingUnload = 0.25f;

// The rated input ratios when the input gives none (0 would run the
// compressor for nothing): cooling 0.31 (COP 3.2 at 95 F outdoor, the
// building wizard's value, an EER of about 11 for the compressor and the
// condenser fan), air-source heat-pump heating 0.30 (COP 3.3 at 47 F, the
// usual rating). A gas-engine heat pump's ratios are its fuel's and get no
// default.
inline constexpr int kCoolingEirWord = 197;
inline constexpr int kHeatingEirWord = 216;
inline constexpr float kDefaultCoolingEir = 0.31f;
inline constexpr float kDefaultHeatingEir = 0.30f;

// True for the system types whose cooling is a direct-expansion compressor
// the engine computes with these words (the record's type and cooling-kind
// words as the writer has filled them).
bool DxCooling(const std::int32_t* rec);

// Fills the minimum unloading words of every system (an absent
// MIN-UNLOAD-RATIO is written as the undefined value by the keyword copy)
// and gives every direct-expansion system the default curves and rated
// input ratios it leaves unnamed (the heating ones to an air-source heat
// pump), added to the curve
// block after the b.curveCount curves there. Returns the number of curves
// added.
int FillDxWords(FrameBlocks& b);

}  // namespace kelvoparse
