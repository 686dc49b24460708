// Word positions (1-based) of the window, glass-type, layer and gap records
// that the window models read. Record pointer p: word k is work-array word
// p + k. Numbers are those the standard-file reader lays out.
#pragma once

namespace engine {

// Window record.
namespace window_rec {
inline constexpr int kGlassType = 12;          // pointer of the glass-type record
inline constexpr int kThermTolerance = 22;     // K; 0 = one pass
inline constexpr int kWidth = 25;              // ft
inline constexpr int kHeight = 26;             // ft
inline constexpr int kSpacerType = 61;
inline constexpr int kFirstLayerRecord = 75;   // non-zero: layer-stack model
// Layer k (1-5) record at 73 + 2k, gap k record at 74 + 2k.
inline constexpr int layerRecord(int k) { return 73 + 2 * k; }
inline constexpr int gapRecord(int k) { return 74 + 2 * k; }
inline constexpr int kInsideGlassTemp = 150;
inline constexpr int kFrameTemp = 151;
inline constexpr int layerTemp(int i) { return 152 + i; }  // 153-157
}  // namespace window_rec

// Glass-type record. Gap j = 1..4, layer i = 1..5.
namespace glass_type {
inline constexpr int kLayeredFlag = 9;         // >= 1 layered; -1 simple
inline constexpr int kConductance = 11;        // simple glass, Btu/h ft2 F
inline constexpr int kEmissivity = 21;         // simple glass
inline constexpr int kLayers = 41;
inline constexpr int gapWidthMm(int j) { return 46 + j; }
inline constexpr int layerLongTrans(int i) { return 50 + i; }
inline constexpr int insideEmissivity(int i) { return 55 + i; }
inline constexpr int outsideEmissivity(int i) { return 60 + i; }
// Gas coefficients of gap j, each p = a + b (Tm - 273) after the scales.
inline constexpr int conductivityA(int j) { return 65 + j; }
inline constexpr int conductivityB(int j) { return 69 + j; }   // x kConductivitySlopeScale
inline constexpr int viscosityA(int j) { return 73 + j; }      // x kViscosityScale
inline constexpr int viscosityB(int j) { return 77 + j; }      // x kViscositySlopeScale
inline constexpr int densityA(int j) { return 81 + j; }
inline constexpr int densityB(int j) { return 85 + j; }
inline constexpr int prandtlA(int j) { return 89 + j; }
inline constexpr int prandtlB(int j) { return 93 + j; }
inline constexpr int layerConductance(int i) { return 97 + i; }  // W/m2K
inline constexpr double kConductivitySlopeScale = 1e-5;
inline constexpr double kViscosityScale = 1e-5;
// One scale for the viscosity slope, used by the writer and by both the
// glazing-layer model and the blind-convection readers.
inline constexpr double kViscositySlopeScale = 1e-8;
}  // namespace glass_type

// Gap record of the layer-stack model.
namespace gap_rec {
inline constexpr int kWidth = 38;              // m
inline constexpr int kConductivityA = 39;
inline constexpr int kConductivityB = 40;      // x 1e-5
inline constexpr int kViscosityA = 41;         // x 1e-5
inline constexpr int kViscosityB = 42;         // x glass_type::kViscositySlopeScale
inline constexpr int kDensityA = 43;
inline constexpr int kDensityB = 44;
inline constexpr int kPrandtlA = 45;
inline constexpr int kPrandtlB = 46;
}  // namespace gap_rec

}  // namespace engine
