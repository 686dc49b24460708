// Performance curves of the air side and the plant: the CURVE-FIT record,
// its set-up after reading, evaluation with limits, packing into a
// polynomial of one variable, extrapolation beyond the limits, inversion, the
// blend of two curves and the end-of-run summary of curves that went out of
// range.
#pragma once

#include <array>
#include <cstdint>

#include "engine/runstate.h"

namespace engine {

// Word positions of a curve record: word k of the record at work-array index
// J is work-array word J + k. The standard-file writer's CURVE-FIT table
// uses the same names.
namespace curve {
inline constexpr int kName = 0;  // words 0-7: 32 characters
inline constexpr int kNameWords = 8;
inline constexpr int kKind = 8;       // curve kind code from the input
inline constexpr int kForm = 9;       // 1 linear, 2 quadratic, 3 cubic
inline constexpr int kVariables = 10; // number of independent variables (1 or 2)
inline constexpr int kXUnit = 12;     // unit types: REAL from the input, INTEGER after set-up
inline constexpr int kXMin = 13;
inline constexpr int kXMax = 14;
inline constexpr int kYUnit = 15;
inline constexpr int kYMin = 16;
inline constexpr int kYMax = 17;
inline constexpr int kExtrapolate = 18;  // 1: extrapolate beyond the limits
inline constexpr int kZUnit = 19;
inline constexpr int kZMin = 20;
inline constexpr int kZMax = 21;
inline constexpr int kMetric = 26;  // 1: coefficients (and so limits after set-up) in metric units
inline constexpr int kCoefficients = 27;  // c1 ... c10 at words 27 ... 36
inline constexpr int kCoefficientCount = 10;
constexpr int coefficient(int k) { return kCoefficients + k - 1; }
inline constexpr int kType = 47;        // type code 1-7 (set-up)
inline constexpr int kXDirection = 48;  // +1 rising, -1 falling with X (set-up)
inline constexpr int kYDirection = 49;
inline constexpr int kXOutOfRange = 50;  // calls with X, Y, Z out of range
inline constexpr int kYOutOfRange = 51;
inline constexpr int kZOutOfRange = 52;
inline constexpr int kXExtrapolations = 53;
inline constexpr int kYExtrapolations = 54;
inline constexpr int kXLargest = 55;  // largest and smallest X and Y met
inline constexpr int kXSmallest = 56;
inline constexpr int kYLargest = 57;
inline constexpr int kYSmallest = 58;
inline constexpr int kMinimumLength = 59;  // words 0-58

inline constexpr float kUnset = -66666.0f;   // a limit not given
inline constexpr float kUnlimited = 1.0e10f; // limits of an unlimited variable: -1e10 ... 1e10

// Type codes (word 47).
inline constexpr int kLinear = 1;       // c1 + c2 x
inline constexpr int kBiLinear = 2;     // c1 + c2 x + c4 y
inline constexpr int kQuadratic = 3;    // c1 + c2 x + c3 x^2
inline constexpr int kBiQuadratic = 4;  // c1 + c2 x + c3 x^2 + c4 y + c5 y^2 + c6 x y
inline constexpr int kCubic = 5;        // c1 + c2 x + c3 x^2 + c4 x^3
inline constexpr int kBiCubic = 6;      // ... + c5 y + c6 y^2 + c7 y^3 + c8 x y + c9 x^2 y + c10 x y^2
inline constexpr int kFullCubic = 7;    // c1 + c2 x + c3 y + c4 x^2 + c5 x y + c6 y^2 + c7 x^3 + c8 x^2 y + c9 x y^2 + c10 y^3
// Kinds whose cubic form is the full cubic in two variables.
inline constexpr int kFullCubicKindA = 14;
inline constexpr int kFullCubicKindB = 15;
constexpr bool twoVariables(int type) { return type == kBiLinear || type == kBiQuadratic || type == kBiCubic || type == kFullCubic; }
}  // namespace curve

// Coefficients a0 ... a3 of a cubic in one variable.
using CurvePoly = std::array<double, 4>;

// Work-array index of curve n's record: first curve + (n - 1) x record
// length (PTRSYS); 0 for n <= 0.
std::int32_t JCURVE(const RunState& rs, std::int32_t n);

// Mode 201: set-up of every curve after reading (type codes, unit types,
// limits, metric limits, directions, the zero-slope check with report 32);
// installs the curve hooks of the FUNCTIONs and the statistics pass. Mode 47:
// the end-of-run summary of curves that extrapolated or went out of range.
// Other modes do nothing. A damaged record stops the run (status 1).
void CURVES(RunState& rs, std::int32_t mode);

// The curve at (x, y); curve index 0 gives 1.0, y is ignored by curves of
// one variable. component is the index of the calling record (its first 8
// words are its name, used in messages). Out-of-range values are clamped
// (extrapolated first when the curve allows it), counted and reported the
// first time; a NaN input counts as out of range.
float CURVE(RunState& rs, std::int32_t component, std::int32_t curve, float x, float y);

// Coefficients of the polynomial in one variable that the curve becomes
// with the other variable fixed: mode 1 a polynomial in X at Y = y, any
// other mode a polynomial in Y at X = x. A combination the type does not
// allow writes a listing line and leaves a unchanged.
void CURVEPACK(RunState& rs, std::int32_t curve, std::int32_t mode, float x, float y, CurvePoly& a);

// Widens [low, high] for the packed polynomial a as far as the curve keeps
// running in direction (+1 rising, -1 falling); a failure is reported and
// leaves the limits as they were.
void CURVEEXTRAPOLATE(RunState& rs, std::int32_t curve, const CurvePoly& a, float& low, float& high, float direction);

// Reports points of zero slope of the packed polynomial a strictly inside
// the limits of the solving variable (X for mode 1, Y otherwise); the
// heading once per curve, then "Root:" (one variable) or "Root-n at
// Indep-m:" with the point and the fixed variable's value.
void CURVEROOT(RunState& rs, std::int32_t curve, std::int32_t mode, float x, float y, const CurvePoly& a);

// Solves the curve for X (which = 1, given y) or Y (which = 2, given x) so
// that it equals z; the root goes into x or y. status: 0 solved, 2 no root
// (x and y unchanged), -3 no linear term, -6 the root is out of range and
// was clamped. A type that cannot be solved for the variable (a curve of one
// variable for Y) shows a box and stops the run (status 1).
void CURVEINVERT(RunState& rs, std::int32_t component, std::int32_t curve, std::int32_t which, float& x, float& y,
                 float z, std::int32_t& status);

// The same for a polynomial given as c1 ... c6 in the order of the
// bi-quadratic: type 1 linear (c1, c2), 2 bi-linear (c1, c2, c4), 3
// quadratic (c1, c2, c3), 4 bi-quadratic (all six). xyz holds x, y and the
// target z; isolve 1 solves for x at y, 2 for y at x, and the root inside
// [lower, upper] goes into xyz[isolve - 1]; work receives the other root of
// a quadratic (the root itself for a linear equation). status: 0 solved, 2
// no root, -3 / -4 no linear term (solving x / y), -6 no root inside the
// bounds (the nearest root, clamped, is returned). An illegal type (status
// 1) or isolve (status 5) shows a box and stops the run.
void CURVEINVERTCUSTOM(RunState& rs, std::int32_t component, const std::array<float, 6>& c, std::int32_t type,
                       std::int32_t isolve, std::array<float, 3>& xyz, float& work, float lower, float upper,
                       std::int32_t& status);

// Blend of a low-range curve a and a high-range curve b: on x for mode 1,
// on y otherwise. Below b's minimum the value of a, above a's maximum the
// value of b, between them linear in the variable (the mean when the two
// limits coincide).
float CURVESPLINE(RunState& rs, std::int32_t mode, std::int32_t component, std::int32_t a, std::int32_t b, float x,
                  float y);

// Puts the curves behind FUNCTION built-in 25 (curve n through JCURVE, the
// current system named in messages) and behind the statistics pass's
// end-of-run summary. CURVES(201) calls it.
void installCurveHooks(RunState& rs);

}  // namespace engine
