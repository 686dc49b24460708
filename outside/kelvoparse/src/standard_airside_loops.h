// The air side's references to the plant's circulation loops: the loop,
// water temperature difference, valve and head words of each system's and
// zone's water coils, where the plant's coil set-up reads them.
#pragma once

#include <vector>

#include "cindrel/model.h"
#include "kelvoparse/standard.h"
#include "standard_airside_frame.h"

namespace kelvoparse {

// Fills the coil words of every system record (in SYSTEM input order) and
// of every zone record (zones in the order of their systems, then the zones
// of no system). Loop words hold loop numbers (the plant's reader turns them
// into record indices). A coil naming a loop of the wrong type is an error.
// A system whose coils (or whose zones' coils) are on a loop and that names
// none of its coil curves gets the default coil curves (kCoilCurves), added
// to the curve block after the b.curveCount curves there; CHW-COIL-CAP-FT
// is copied to the chilled-water coils' temperature curve. Returns the
// number of curves added.
int FillLoopWords(const cindrel::Model& model, bool metric, std::vector<StandardFileError>* errors, FrameBlocks& b);

// The default capacity curves of the water coils, derived from a
// counterflow effectiveness-NTU coil by data/plant/fit_coil_curves.py (the
// model, its design points and the residuals are there; the coefficients
// are those of data/plant/coil-curves.txt). Kind and form as CURVE-FIT
// TYPE gives them; limits x-min, x-max, y-min, y-max (0 when one variable).
struct CoilCurve {
    const char* name;
    int word;  // system word
    int kind, form, variables;
    float limits[4];
    float c[6];
};
inline constexpr CoilCurve kCoilCurves[6] = {
    {"HW-COIL-DEFAULT-CAP-FT", 318, 1, 1, 1, {0.0f, 1.5f, 0, 0}, {0.0f, 1.0f}},
    {"HW-COIL-DEFAULT-CAP-FAIR", 319, 5, 3, 1, {0.3f, 1.5f, 0, 0},
     {1.533108503e-01f, 1.370113318e+00f, -6.780750768e-01f, 1.554016475e-01f}},
    {"HW-COIL-DEFAULT-CAP-FWATER", 335, 5, 3, 1, {0.3f, 1.0f, 0, 0},
     {2.839597767e-01f, 1.695587025e+00f, -1.506151521e+00f, 5.279804065e-01f}},
    {"CHW-COIL-DEFAULT-CAP-FT", 324, 4, 2, 2, {59.0f, 73.0f, 38.0f, 60.0f},
     {8.194445057e-01f, -2.562133017e-02f, 6.026911157e-04f, -2.310895264e-03f, -3.643304189e-04f, 0.0f}},
    {"CHW-COIL-DEFAULT-CAP-FAIR", 325, 5, 3, 1, {0.3f, 1.5f, 0, 0},
     {2.261380487e-02f, 1.589285311e+00f, -7.752422101e-01f, 1.639443681e-01f}},
    {"CHW-COIL-DEFAULT-CAP-FWATER", 336, 5, 3, 1, {0.3f, 1.0f, 0, 0},
     {3.149014577e-02f, 2.238860957e+00f, -1.901992232e+00f, 6.328777775e-01f}},
};
// Appends the count default curves from first to the curve block (limits
// of 0 and 0 leave a variable unlimited); returns the number of the first.
int AppendDefaultCurves(FrameBlocks& b, const CoilCurve* first, int count);

// The system word of CHW-COIL-CAP-FT, which the air side's design also reads.
inline constexpr int kChwCoilCapFtWord = 1472;

// Coil design values the writer gives: the head of every coil's water side.
inline constexpr float kCoilDesignHead = 10.0f;  // ft

}  // namespace kelvoparse
