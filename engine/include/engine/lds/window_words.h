// Word positions (1-based) of the window, glass-type, layer and gap records
// that the window models read. Record pointer p: word k is work-array word
// p + k. Numbers are those the standard-file reader lays out.
#pragma once

namespace engine {

// Window record.
namespace window_rec {
inline constexpr int kPolygon = 8;
inline constexpr int kHourlyBuffer = 9;
inline constexpr int kGlassType = 12;          // pointer of the glass-type record
inline constexpr int kShadingSchedule = 13;    // schedule pointers (0: none)
inline constexpr int kConductSchedule = 14;
inline constexpr int kSkyView = 16;
inline constexpr int kGroundView = 17;
inline constexpr int kCrackCoefficient = 18;
inline constexpr int kFrameWidth = 20;         // ft
inline constexpr int kMultiplier = 21;
inline constexpr int kDeviceType = 28;
inline constexpr int kMaxSolarSchedule = 29;
inline constexpr int kVisTransSchedule = 30;
inline constexpr int kTempSchedule = 31;
inline constexpr int kManualProbability = 32;
inline constexpr int kGlareSchedule = 37;
inline constexpr int kSecondShadeSchedule = 38;
inline constexpr int kAltGlassType = 39;       // pointer of the switched glass type (0: none)
inline constexpr int kSwitchControl = 40;
inline constexpr int kSwitchLower = 41;
inline constexpr int kSwitchUpper = 42;
inline constexpr int kSwitchSchedule = 43;
inline constexpr int kFrameConductance = 60;   // Btu/h ft2 F
inline constexpr int kFrameAbsorptance = 62;
inline constexpr int kSlatSchedule2 = 84;      // slat-angle schedule of control type 2
inline constexpr int kSlatSchedule34 = 85;     // of control types 3 and 4
inline constexpr int kSlatControl = 86;        // 1-4
inline constexpr int kCoverSchedule2 = 88;
inline constexpr int kCoverSchedule34 = 89;
inline constexpr int kCoverControl = 90;       // 1-4
inline constexpr int kDeviceState = 116;
inline constexpr int kLastDeviceState = 117;
inline constexpr int kArea = 118;              // glass area, ft2
inline constexpr int kFunctionNames = 119;     // words 119-130: three 16-character names
inline constexpr int kHookConductance = 135;   // FUNCTION pointers (0: none)
inline constexpr int kHookEnd = 136;
inline constexpr int kHookStart = 137;
inline constexpr int kDirectTransmittance = 140;
inline constexpr int kDirectForRoom = 143;
inline constexpr int kDiffuseForRoom = 144;
inline constexpr int kCleared145 = 145;
inline constexpr int kCleared146 = 146;
inline constexpr int kSolarValue = 147;        // glass solar value of the hour (simple glass)
inline constexpr int kVisValue = 148;
inline constexpr int kUnswitched = 149;        // 1 unswitched .. 0 fully switched
constexpr int transAdjust(int hour) { return 167 + hour; }              // 168-191
constexpr int absAdjust(int layer, int hour) { return 191 + 24 * (layer - 1) + hour; }  // 192-311
constexpr int skyAbsorbed(int layer) { return 312 + layer; }            // 313-317
inline constexpr int kCrackFactor = 318;
inline constexpr int kGapTemp = 319;
inline constexpr int kRadDirect = 320;
inline constexpr int kRadUnshadedDirect = 321;
inline constexpr int kRadWall = 322;
inline constexpr int kRadDiffuse = 323;
inline constexpr int kBlindState = 324;        // below 1: no blind deployed
inline constexpr int kSlatAngle = 325;         // degrees
inline constexpr int kNonGlassLayers = 328;
inline constexpr int kBlindBeamBeam = 329;
inline constexpr int kBlindBeamDiffuse = 330;
inline constexpr int kBlindDiffuse = 331;
inline constexpr int kThermTolerance = 22;     // K; 0 = one pass
inline constexpr int kX = 23;                  // ft, on the wall
inline constexpr int kY = 24;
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
inline constexpr int kShadingCoef = 10;        // solar value (simple glass)
inline constexpr int kConductance = 11;        // simple glass, Btu/h ft2 F
inline constexpr int kVisTrans = 12;           // visible transmittance (the value switching blends)
inline constexpr int kInsideLongWave = 13;
inline constexpr int kEmissivity = 21;         // simple glass
constexpr int transPoly(int k) { return 26 + k; }   // k = 0-3
constexpr int absFit(int k) { return 30 + k; }      // k = 0-3
inline constexpr int kDiffuseTrans = 34;       // simple glass
inline constexpr int kDiffuseAbs = 35;
inline constexpr int kLayers = 41;
inline constexpr int kCenterConductance = 44;  // W/m2K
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
inline constexpr int absCoefA(int i) { return 102 + i; }   // angular absorptance fit of layer i
inline constexpr int absCoefB(int i) { return 107 + i; }
inline constexpr int diffuseAbs(int i) { return 112 + i; }
inline constexpr int normalAbs(int i) { return 117 + i; }
inline constexpr int kStackDiffuseTrans = 123;
inline constexpr int kNormalTrans = 124;
inline constexpr int kSwitched = 125;
inline constexpr int kTransCoefA = 126;
inline constexpr int kTransCoefB = 127;
inline constexpr int kVisCoefA = 128;
inline constexpr int kVisCoefB = 129;
inline constexpr int kStackDiffuseVis = 130;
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
