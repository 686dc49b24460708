// Word positions of the interior-wall and interior-window records and of
// the space words the sunspace routines read and write (word k of a record
// at pointer p is work-array word p + k), and the layout of the sunspace
// solar-transfer entries.
#pragma once

namespace engine {

// Interior-wall record (MIWLEN words).
namespace iwall {
inline constexpr int kPolygon = 9;           // pointer of the polygon record, 0 without one
inline constexpr int kKind = 13;             // 1: its first space faces the sun side, 2: its second (set by SPMISC)
inline constexpr int kSpaceA = 14;           // the space it is defined in
inline constexpr int kSpaceB = 15;           // NEXT-TO
inline constexpr int kArea = 16;             // ft2
inline constexpr int kFilm = 18;
inline constexpr int kSolarToA = 22;         // shares of its absorbed solar to each side
inline constexpr int kSolarToB = 23;
inline constexpr int kType = 26;             // INT-WALL-TYPE: 1 STANDARD, 2 AIR, 3 ADIABATIC, 4 INTERNAL
inline constexpr int kX = 28;
inline constexpr int kY = 29;
inline constexpr int kWidth = 31;
inline constexpr int kHeight = 36;
inline constexpr int kFirstWindow = 50;      // pointer of its first window (window segment)
inline constexpr int kWindowCount = 51;
inline constexpr int kAbsorbedSolar = 52;    // Btu/h of the hour
inline constexpr int kWindowConductance = 53;
inline constexpr int kSunspaceWall = 57;     // 1: between a sunspace and another space (set by SPMISC)
inline constexpr int kAirFlow = 58;          // AIR-FLOW-TYPE: 0 NONE, 1-4 with convection
inline constexpr int kAzimuth = 64;
inline constexpr int kTilt = 65;
inline constexpr int kConstruction = 66;
inline constexpr int kStandard = 1;
}  // namespace iwall

// Interior window (a record of the window segment).
namespace iwin {
inline constexpr int kPolygon = 8;
inline constexpr int kGlassType = 12;        // pointer, 0: an opening without glass
inline constexpr int kShadePresent = 13;
inline constexpr int kShadingSchedule = 14;
inline constexpr int kFraction = 16;         // default 1.0
inline constexpr int kMultiplier = 21;
inline constexpr int kX = 23;
inline constexpr int kY = 24;
inline constexpr int kWidth = 25;
inline constexpr int kHeight = 26;
inline constexpr int kMaxSolarSchedule = 29;
inline constexpr int kManualProbability = 32;
inline constexpr int kHourly = 91;           // words 92-115: hourly values (word 91 + hour)
inline constexpr int kShadeState = 116;      // 0 open, 1 may close, 2 or 3 closed
inline constexpr int kArea = 118;
inline constexpr int kTransmittance = 140;
inline constexpr int kPassed = 141;          // transmitted plus inward-absorbed fraction
inline constexpr int kPassedVisible = 142;
inline constexpr int kSolarPassed = 145;     // Btu/h passed to the space behind this hour (x multiplier)
}  // namespace iwin

// Space words of the sunspace routines.
namespace sunsp {
inline constexpr int kIntWallCount = 12;
inline constexpr int kIntWallList = 13;       // pointer of its list of interior-wall pointers
inline constexpr int kMultiplier = 22;
inline constexpr int kSecondMultiplier = 166;
inline constexpr int kFlag = 167;            // 1 SUNSPACE, 0 not, 2 next to a sunspace
inline constexpr int kWindows = 245;         // windows on its exterior walls of type below 3
inline constexpr int kInteriorArea = 246;    // total interior area
inline constexpr int kAbsorbingArea = 247;   // absorptance-weighted area
inline constexpr int kMeanAbsorptance = 248;
inline constexpr int kTransferBlock = 263;   // first entry of its solar-transfer block (0: none)
inline constexpr int kTransferEntries = 264;
}  // namespace sunsp

// One entry of the solar-transfer table: an exterior window of a sunspace
// and a window of one of the sunspace's common interior walls; the hourly
// fractions (cosine of incidence x sunlit area / area) of the beam through
// the exterior window on the interior window and on its wall (the wall's
// part less all its windows, kept in the entry of the wall's first window
// only).
namespace stf {
inline constexpr int kExteriorWindow = 0;
inline constexpr int kExteriorWall = 1;
inline constexpr int kInteriorWindow = 2;
inline constexpr int kInteriorWall = 3;
inline constexpr int kWallEntry = 53;        // 1 in the entry that carries the wall's fractions
inline constexpr int kWindowFraction = 4;    // words 5-28: hour h at 4 + h
inline constexpr int kWallFraction = 28;     // words 29-52: hour h at 28 + h
inline constexpr int kLength = 54;           // MSTLEN
}  // namespace stf

}  // namespace engine
