// Records of the window routines: WINV (the current window's values that
// CALWIN shares with the exterior-wall routine), BLGEO and BLRUN (sun and
// layer state of the blind calculation) and DAYL2 (the stack transmittances
// for daylighting). Same style as engine/lds/blocks.h; the records are
// members of LdsState (engine/runstate.h).
#pragma once

namespace engine {

// WINV: values of the window CALWIN is working on (kept after the call, so
// the exterior-wall routine reads the last window's values).
namespace winv {
inline constexpr int kU = 1;                 // window U, Btu/h ft2 F
inline constexpr int kDirectTrans = 2;       // direct transmittance of the hour
inline constexpr int kLayer1Abs = 3;         // words 3-5: absorptance values of layer 1
inline constexpr int kLayer2Abs = 6;         // words 6-8: of layer 2
inline constexpr int kInwardFraction = 9;    // inward fraction of layer 1
inline constexpr int kShaded = 10;           // shaded fraction of the hour
inline constexpr int kDirect = 11;           // unshaded direct radiation on the window, Btu/h ft2
inline constexpr int kDiffuse = 12;          // diffuse radiation on the window
inline constexpr int kTransmitted = 13;      // transmitted radiation, Btu/h ft2
inline constexpr int kAbsorbed = 14;         // absorbed radiation flowing inward, Btu/h ft2
inline constexpr int kSolar = 15;            // transmitted solar x glass area x glass multiplier, Btu/h
inline constexpr int kGlassMultiplier = 16;
inline constexpr int kConduction = 17;       // conduction gain incl. absorbed solar and frame, Btu/h
inline constexpr int kCrack = 18;            // crack flow
inline constexpr int kShadeMultiplier = 19;
inline constexpr int kMaxSolar = 20;         // maximum-solar schedule value (999 without one)
inline constexpr int kUNoFilms = 21;         // glass conductance without films
inline constexpr int kSkyTerm = 38;          // sky long-wave term Rs
inline constexpr int kSize = 38;
}  // namespace winv

// BLGEO: sun and surface geometry of the blind calculation for the hour.
namespace blgeo {
inline constexpr int kSolarAzimuth = 1;
inline constexpr int kInPlane = 2;           // the sun's angle in the window plane
inline constexpr int kTiltComplement = 3;    // pi/2 - wall tilt
inline constexpr int kWallAzimuth = 4;       // wall azimuth - pi
constexpr int slatPlaneAngle(int k) { return 4 + k; }  // a_k = pi/2 - slat angle, layer k (1-5)
constexpr int coverage(int k) { return 9 + k; }        // f_k
constexpr int profileAngle(int k) { return 14 + k; }
constexpr int incidenceAngle(int k) { return 19 + k; }
inline constexpr int kSize = 24;
}  // namespace blgeo

// BLRUN: the layer the blind routines are on.
namespace blrun {
inline constexpr int kLayer = 1;
inline constexpr int kLayers = 2;
inline constexpr int kTwiceLayerLessOne = 3;
inline constexpr int kSize = 3;
}  // namespace blrun

// DAYL2: the stack's transmittances for daylighting.
namespace dayl2 {
inline constexpr int kBeamBeam = 1;
inline constexpr int kBeamDiffuse = 2;
inline constexpr int kDiffuse = 3;
inline constexpr int kSize = 3;
}  // namespace dayl2

}  // namespace engine
