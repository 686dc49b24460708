// Word positions of the standard-file records that the sun, form-factor and
// surface-preparation routines read and write. Word k of a record at pointer
// p is work-array word p + k. One namespace per record kind.
#pragma once

namespace engine {

namespace extwall {
inline constexpr int kPolygon = 8;           // pointer of the polygon record, 0 without one
inline constexpr int kShades = 9;            // pointer of the wall's own first shade record, 0 without
inline constexpr int kShadeCount = 10;       // number of the wall's own shade records (MSHLEN words each)
inline constexpr int kFirstWindow = 11;
inline constexpr int kWindowCount = 12;
inline constexpr int kFirstDoor = 13;
inline constexpr int kDoorCount = 14;
inline constexpr int kHistory = 18;          // pointer of the outside-temperature history T(1) .. T(N-1)
inline constexpr int kGroundReflectance = 22;
inline constexpr int kSkyFormFactor = 23;    // undefined mark when not given
inline constexpr int kGroundFormFactor = 24;
inline constexpr int kEmissivity = 27;
inline constexpr int kStripCount = 30;       // strips of the shading calculation (its surfaces' too)
inline constexpr int kHourly = 64;           // word 64 + hour: the hour's shadowed fraction (65-88)
inline constexpr int kShadowed = 65;         // shadowed fraction of the current direction (form factors)
inline constexpr int kSkyUnshaded = 66;      // form-factor sums
inline constexpr int kSkyShaded = 67;
inline constexpr int kGroundUnshaded = 68;
inline constexpr int kGroundShaded = 69;
inline constexpr int kGrossArea = 89;        // with the windows and doors
inline constexpr int kNetArea = 90;          // without them
inline constexpr int kSumX = 91;             // response-factor sums of the last hour
inline constexpr int kSumY = 92;
inline constexpr int kRestX = 93;
inline constexpr int kRestY = 94;
inline constexpr int kCosTilt = 95;
inline constexpr int kSinAzimuth = 125;      // building coordinates
inline constexpr int kCosAzimuth = 126;
inline constexpr int kSinTilt = 127;
inline constexpr int kAzimuth = 128;         // radians, clockwise from the building's y axis
inline constexpr int kTilt = 129;            // radians, 0 facing up
inline constexpr int kWindAzimuth = 130;
inline constexpr int kConstruction = 132;    // pointer of the construction record
}  // namespace extwall

namespace window {
inline constexpr int kPolygon = 8;
inline constexpr int kShades = 10;           // the window's own shades (overhang, fins): first record
inline constexpr int kShadeCount = 11;       // and their number
inline constexpr int kSkyFormFactor = 16;
inline constexpr int kGroundFormFactor = 17;
inline constexpr int kGroundShaded = 91;     // form-factor sums
inline constexpr int kHourly = 91;           // word 91 + hour: the hour's shadowed fraction (92-115)
inline constexpr int kShadowed = 92;         // shadowed fraction of the current direction (form factors)
inline constexpr int kSkyShaded = 94;
inline constexpr int kArea = 118;
inline constexpr int kGlassTemperature = 150;  // starts at the outdoor temperature (Rankine)
}  // namespace window

namespace door {
inline constexpr int kPolygon = 8;
inline constexpr int kShades = 10;           // the door's own shades: first record
inline constexpr int kShadeCount = 11;       // and their number
inline constexpr int kConstruction = 13;
inline constexpr int kSkyFormFactor = 15;
inline constexpr int kGroundFormFactor = 16;
inline constexpr int kGroundShaded = 53;     // form-factor sums
inline constexpr int kHourly = 53;           // word 53 + hour: the hour's shadowed fraction (54-77)
inline constexpr int kShadowed = 54;         // shadowed fraction of the current direction (form factors)
inline constexpr int kSkyShaded = 56;
inline constexpr int kArea = 78;
}  // namespace door

// Polygon record: word 0 the number of vertices n, then x, y, z of each
// vertex in building coordinates (ft).
namespace polygon {
inline constexpr int kVertexCount = 0;
constexpr int vertex(int i) { return 1 + 3 * (i - 1); }  // x of vertex i (1 .. n); y, z follow
}  // namespace polygon

// Shade record (MSHLEN words): building shades from ISHADB, a surface's own
// shades from its shade pointer.
namespace shade {
inline constexpr int kPolygon = 0;           // pointer of the polygon record
inline constexpr int kScheduleNumber = 1;    // transmittance schedule as read
inline constexpr int kSchedule = 2;          // its schedule pointer, 0 without one
inline constexpr int kTransmittance = 3;     // 0 opaque .. 1
inline constexpr int kReflectance = 4;       // visible reflectance of the front face (0: no luminance)
inline constexpr int kGroundReflectance = 5; // visible reflectance of the ground the face sees
inline constexpr int kLuminance = 6;         // set by DCOF: its luminance buffer (2 NSUN + 1 words), 0 none
}  // namespace shade

namespace space {
inline constexpr int kExteriorWallCount = 8;
inline constexpr int kFirstExteriorWall = 9;
inline constexpr int kUndergroundCount = 10;
inline constexpr int kFirstUnderground = 11;
inline constexpr int kFloorHeight = 17;      // ft (Z)
inline constexpr int kFloorArea = 20;
inline constexpr int kVolume = 21;
inline constexpr int kInfiltrationMethod = 66;  // 1 air changes, 4 leakage area
inline constexpr int kAirChanges = 67;       // per hour
inline constexpr int kFlowPerArea = 68;      // cfm per ft2 of floor
inline constexpr int kVentAreaFraction = 138;   // R: share of the leakage area in the floor and ceiling
inline constexpr int kUpperFraction = 139;      // X: share of the leakage area in the upper part
inline constexpr int kLeakageFraction = 140;    // specific leakage area (per ft2 of floor)
inline constexpr int kWindFactor = 250;
inline constexpr int kConductanceStart = 252;   // sum of the underground U x A x m
inline constexpr int kAirChangeCoefficient = 256;
inline constexpr int kFlowCoefficient = 257;
inline constexpr int kLeakageArea = 267;
inline constexpr int kWindCoefficient = 268;
inline constexpr int kStackCoefficient = 269;
}  // namespace space

namespace ugwall {
inline constexpr int kKind = 9;              // 2 a floor, below 2 a wall
inline constexpr int kMultiplier = 13;
inline constexpr int kArea = 19;
inline constexpr int kUValue = 20;           // negative: take the construction's
inline constexpr int kConstruction = 47;
inline constexpr int kFloor = 2;
}  // namespace ugwall

namespace construction {
inline constexpr int kAbsorptance = 9;
inline constexpr int kRoughness = 10;        // 1-6
inline constexpr int kUValue = 12;           // without films
inline constexpr int kTerms = 13;            // N response-factor terms, 0 for a quick construction
inline constexpr int kRatio = 14;            // common ratio of the response factors
inline constexpr int kFirstFactor = 18;      // term k: outside factor X_k at 18 + 3k, cross factor Y_k at 19 + 3k
constexpr int outsideFactor(int k) { return kFirstFactor + 3 * k; }
constexpr int crossFactor(int k) { return kFirstFactor + 1 + 3 * k; }
}  // namespace construction

}  // namespace engine
