// Layer-stack optics of a window with slat blinds and glass layers: the
// slat-cell view factors, the beam and diffuse properties of a blind layer,
// the angular properties of a glass layer and the adding method over the
// stack. Pure functions on plain values (SI lengths in metres, angles in
// radians unless a name says degrees); the hourly window routine reads the
// layer records, converts them (the writer stores the three slat lengths in
// feet and the glass value in its English unit) and calls these.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/runstate.h"

namespace engine::blinds {

inline constexpr int kMaxLayers = 5;

// The 16 optical values of one layer of the stack (0-based positions here).
namespace optic {
inline constexpr int kBeamTransFront = 0;    // beam-beam
inline constexpr int kBeamReflFront = 1;
inline constexpr int kBeamTransBack = 2;
inline constexpr int kBeamReflBack = 3;
inline constexpr int kBeamDiffTransFront = 4;  // beam in, diffuse out
inline constexpr int kBeamDiffReflFront = 5;
inline constexpr int kBeamDiffTransBack = 6;
inline constexpr int kBeamDiffReflBack = 7;
inline constexpr int kDiffTransFront = 8;
inline constexpr int kDiffReflFront = 9;
inline constexpr int kDiffTransBack = 10;
inline constexpr int kDiffReflBack = 11;
inline constexpr int kLongTransFront = 12;
inline constexpr int kLongEmisFront = 13;
inline constexpr int kLongTransBack = 14;
inline constexpr int kLongEmisBack = 15;
inline constexpr int kCount = 16;
}  // namespace optic
using Optics = std::array<double, optic::kCount>;

// A layer that lets everything through: transmittances 1, the rest 0.
Optics transparent();
// The same layer seen from the other side (front and back exchanged).
Optics flipped(const Optics& o);

// --- Solver -----------------------------------------------------------------
// n x n matrices are row-major std::vector<double> of n*n values.
// LU decomposition with implicit row scaling (Crout). A row whose largest
// element is 0 writes " Singular matrix." to the listing and returns false.
bool LUDCMP(RunState& rs, std::vector<double>& a, int n, std::vector<int>& index, double& parity);
void LUBKSB(const std::vector<double>& a, int n, const std::vector<int>& index, std::vector<double>& b);
// Inverse in place; false (matrix left unusable) when singular.
bool INVERT(RunState& rs, std::vector<double>& a, int n);

// --- Slat cell ----------------------------------------------------------------
// Surfaces: 0 front opening, 1 back opening (length s), 2 and 3 the lit parts
// (length x) and 4 and 5 the rest (length w - x) of the two slat faces.
struct ViewFactors {
    double F[6][6] = {};
    double length[6] = {};
    double projected = 0.0;  // projected slat length P
};
// w slat width, s spacing, alpha the incidence angle in the profile plane,
// a the angle between the slats and the window plane.
ViewFactors VIEWFAC(double w, double s, double alpha, double a);

// Properties of the slat material of one band.
struct SlatMaterial {
    double beamTrans = 0.0;       // beam-beam transmittance
    double beamDiffTrans = 0.0;   // beam-diffuse transmittance
    double beamDiffReflFront = 0.0;
    double beamDiffReflBack = 0.0;
    double diffTrans = 0.0;
    double diffReflFront = 0.0;
    double diffReflBack = 0.0;
};
struct BlindLayer {
    SlatMaterial band;            // solar or visible, as the caller chose
    double longTrans = 0.0;
    double longEmisFront = 0.0;
    double longEmisBack = 0.0;
    double width = 0.0;           // m
    double spacing = 0.0;         // m
    double thickness = 0.0;       // m
    double minAngleDeg = -90.0, maxAngleDeg = 90.0;
    double minCoverage = 0.0, maxCoverage = 1.0;
    double defaultAngleDeg = 0.0;
    double defaultCoverage = 1.0;
};

// Thickness blocking of the slat edges for incidence psi (the diffuse case
// passes psi = 0) at slat angle sigma and coverage f, limited to 0 .. 1.
double thicknessBlocking(const BlindLayer& b, double psi, double sigma, double f);

// Diffuse (positions 8-11) and, with longWave, long-wave (12-15) values of
// the blind at slat angle sigma and coverage f. False on a singular matrix.
bool BLDOPT2(RunState& rs, const BlindLayer& b, double sigma, double f, bool longWave, Optics& out);
// Beam values (positions 0-7) for the profile angle psi; all 0 with the sun
// behind (psi >= pi/2). False on a singular matrix.
bool BLDOPT1(RunState& rs, const BlindLayer& b, double psi, double sigma, double f, Optics& out);

// The layer record of a blind at coverage f: the open part (1 - f) passes
// straight through, the covered part has the blind's values. Coverage 0 is
// the transparent layer. A singular slat matrix leaves the blind retracted
// (transparent) for the hour; the line is on the listing. withBeam: the sun
// is in front and the beam values are wanted. Returns false when retracted
// for that reason.
bool blindLayerOptics(RunState& rs, const BlindLayer& b, double psi, double sigma, double f, bool withBeam,
                      bool longWave, Optics& out);

// --- Controls -----------------------------------------------------------------
// Coverage control types 1-4. value: the schedule value (type 2); threshold
// and reference: deploy fully (f = max) when threshold < reference (type 3:
// reference = radiation on the window; type 4: the given value).
double COV_SCH(int type, double coverage, double minimum, double maximum, double value, double threshold,
               double reference);
// Slat-angle control types 1-4 (radians). For types 3-4 the cut-off angle
// that just blocks the beam at profile angle psi; lastHour is kept when the
// slats overlap (s <= w) and the sun is behind. Limited to minimum .. maximum.
double ANG_SCH(int type, double spacing, double minimum, double width, double angle, double value,
               double maximum, double threshold, double reference, double psi, double lastHour);
// Blind state of the window: 1 partly deployed (f < 0.98), 2 deployed with a
// fixed slat angle (angle control type 1), 3 deployed with slat-angle control.
int blindState(double f, int angleControlType);
inline constexpr double kDeployed = 0.98;

// --- Glass layers ---------------------------------------------------------------
struct GlassLayer {
    double trans0 = 0.0;      // normal-incidence transmittance
    double reflFront0 = 0.0;
    double reflBack0 = 0.0;
    double longTrans = 0.0;
    double longEmisFront = 0.84;
    double longEmisBack = 0.84;
};
struct Angular {
    double trans = 0.0;
    double reflFront = 0.0;
    double reflBack = 0.0;
};
// Single-surface reflectance, absorption thickness and refractive index drawn
// from the normal values (front side).
struct GlassModel {
    double surfaceRefl = 0.0;
    double surfaceReflBack = 0.0;
    double absorption = 0.0;
    double index = 1.0;
    bool coated = false;
};
GlassModel glassModel(const GlassLayer& g);
// Transmittance and reflectances at the incidence whose cosine is c.
Angular TRPHI(const GlassLayer& g, double c);
// Beam values at cosine c (positions 0-3; no beam-diffuse part).
Optics GLASOPT1(const GlassLayer& g, double c);
// Diffuse values (cosine 0.5403) and the long-wave values.
void GLASOPT2(const GlassLayer& g, Optics& o);
inline constexpr double kDiffuseCosine = 0.5403;

// --- Stack ------------------------------------------------------------------------
struct StackResult {
    double beamBeam = 0.0;      // transmittances of the stack
    double beamDiffuse = 0.0;
    double diffuse = 0.0;
    double beamRefl = 0.0;      // beam-beam + beam-diffuse reflected to the front
    double diffuseRefl = 0.0;
    double beamAbs[kMaxLayers] = {};
    double diffuseAbs[kMaxLayers] = {};
};
// Layers outermost first (1 .. kMaxLayers), light arriving on the front.
StackResult STACKOPT(const std::vector<Optics>& layers);
// The same stack lit from the room (order reversed, each layer flipped);
// absorptances indexed outermost first as well.
StackResult STACKOPT_fromRoom(const std::vector<Optics>& layers);

// --- Convection through a blind ---------------------------------------------------
// Gas coefficients in SI, p = a + b (T - 273).
struct Gas {
    double kA = 0.0, kB = 0.0, muA = 0.0, muB = 0.0, rhoA = 0.0, rhoB = 0.0, prA = 0.0, prB = 0.0;
};
struct BlindConvection {
    double coverage = 0.0;
    double spacing = 0.0;        // m
    double width = 0.0;          // m
    double defaultAngleDeg = 0.0;
    double tBlind = 0.0;         // K; 0 counts as 288 K
    double tOutside = 0.0;       // layer on the outdoor side, or the outdoor air
    double tInside = 0.0;        // layer on the room side, or the room
    bool outermost = false;
    bool innermost = false;
    double gapOutside = 0.0;     // m, width of the gap on the outdoor side
    double gapInside = 0.0;      // m, on the room side
    Gas gas;                     // air of the gap on the outdoor side (room side for the outermost)
};
// Factors on the conductivity coefficients of the gaps on the outdoor side
// and the room side of the blind (1 where that gap does not exist).
struct ConvectionFactors {
    double outside = 1.0;
    double inside = 1.0;
};
ConvectionFactors BLDCONV(const BlindConvection& in);

}  // namespace engine::blinds
