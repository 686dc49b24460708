// Global records of the loads program: the sun of the day and the hour
// (SUND), the site (LOCALD), the constants (CONST), the current exterior
// wall's radiation values (WALLV), the infiltration terms of the hour
// (INFPAR), the form-factor flag (CFFDIF), the building peaks (BLDPK) and
// the design psychrometric values (PSYDES). Same style as engine/blocks.h:
// one namespace per record with its size and named word positions; the
// records themselves are members of LdsState (engine/runstate.h).
#pragma once

#include <cstdint>

namespace engine {

// SUND: the sun of the day (words 2, 4-8, 14-16) and of the hour.
namespace sund {
inline constexpr int kSunUp = 1;            // INTEGER: 1 when the sun is up during the hour
inline constexpr int kSunsetHourAngle = 2;  // radians
inline constexpr int kHourAngle = 3;        // radians, of the hour's sun position
inline constexpr int kTanDeclination = 4;
inline constexpr int kEquationOfTime = 5;   // hours
inline constexpr int kClearA = 6;           // apparent solar irradiation, Btu/h ft2
inline constexpr int kClearB = 7;           // atmospheric extinction coefficient
inline constexpr int kClearC = 8;           // diffuse factor
inline constexpr int kCosX = 9;             // sun direction cosine along the building's x axis
inline constexpr int kCosY = 10;            // along the building's y axis
inline constexpr int kCosZenith = 11;       // along the vertical
inline constexpr int kClearDirect = 12;     // clear-sky direct normal, Btu/h ft2
inline constexpr int kClearDiffuse = 13;    // clear-sky diffuse horizontal, Btu/h ft2
inline constexpr int kDeclination = 14;
inline constexpr int kCosDeclination = 15;
inline constexpr int kSinDeclination = 16;
inline constexpr int kSunUpFraction = 17;   // fraction of the hour with the sun up
inline constexpr int kReportFirst = 21;     // words 21-42: the hour's report variables
inline constexpr int kReportLast = 42;
inline constexpr int kSize = 42;
}  // namespace sund

// LOCALD: the site. Latitude and longitude come in degrees (longitude and
// time zone count west of Greenwich as positive) and are radians once the
// site is set up.
namespace locald {
inline constexpr int kLatitude = 1;
inline constexpr int kLongitude = 2;
inline constexpr int kTimeZone = 3;          // INTEGER hours west of Greenwich
inline constexpr int kBuildingAzimuth = 4;   // degrees in, radians after set-up
inline constexpr int kAltitude = 5;          // ft
inline constexpr int kSinLatitude = 6;
inline constexpr int kCosLatitude = 7;
inline constexpr int kTanLatitude = 8;
inline constexpr int kSinAzimuth = 9;        // building-azimuth terms of the sun direction
inline constexpr int kCosAzimuth = 10;
inline constexpr int kSiteWindFactor = 11;   // site factor of the wind coefficient (leakage-area infiltration)
inline constexpr int kWord12 = 12;           // read from the standard file; its reader is elsewhere
// Wind profile: word 13 the reference height of the monthly ratios; words
// 14-18 the power-law terms of a space's wind factor (site coefficient and
// exponent, station coefficient and exponent, station height).
inline constexpr int kWindReference = 13;
inline constexpr int kSiteTerrainCoefficient = 14;
inline constexpr int kSiteTerrainExponent = 15;
inline constexpr int kStationTerrainCoefficient = 16;
inline constexpr int kStationTerrainExponent = 17;  // also the exponent of the monthly ratios
inline constexpr int kStationHeight = 18;
// Words 19-30: one value per month (word 18 + month): the month's wind
// height as read, its wind ratio once the site is set up.
inline constexpr int kMonthlyBase = 18;
constexpr int monthWord(int month) { return kMonthlyBase + month; }
inline constexpr int kSolarMethod = 31;      // INTEGER
inline constexpr int kHolidaySet = 32;       // INTEGER
inline constexpr int kSize = 32;
}  // namespace locald

// CONST: constants of the loads program. Words 1-4 and 7 hold their values
// from the start of a run (LdsState::reset); INITLZ sets the film constants
// and the unit factor.
namespace const_ {
inline constexpr int kRadiansPerDegree = 1;
inline constexpr int kHalfPi = 2;
inline constexpr int kQuarterPi = 3;
inline constexpr int kBlanks = 4;            // four blank characters
inline constexpr int kUndefined = 7;         // REAL -66666, compared as an INTEGER word
inline constexpr int kFilmConstant1 = 10;    // 1 / (1 / 0.68 - 0.9)
inline constexpr int kFilmConstant2 = 11;    // the same minus 0.68
inline constexpr int kUnitFactor = 12;       // 1 converted by unit type 80
inline constexpr int kSize = 12;
inline constexpr float kRadiansPerDegreeValue = 0.017453292f;
inline constexpr float kHalfPiValue = 1.5707963f;
inline constexpr float kQuarterPiValue = 0.78539816f;
inline constexpr float kUndefinedValue = -66666.0f;
}  // namespace const_

// WALLV: values of the current exterior wall. Words 1-14 belong to the
// exterior-surface heat balance; SUN3 writes words 15-28.
namespace wallv {
inline constexpr int kCosIncidence = 15;
inline constexpr int kGroundBase = 16;       // total horizontal x the wall's ground reflectance
inline constexpr int kDirect = 17;           // direct radiation on the surface
inline constexpr int kDiffuse = 18;          // diffuse radiation on the surface
inline constexpr int kSkyPart = 20;          // sky diffuse factor x the wall's sky form factor
inline constexpr int kGroundPart = 21;       // ground view factor x the wall's ground form factor
inline constexpr int kSkyFactor = 27;        // anisotropic sky diffuse factor
inline constexpr int kGroundView = 28;       // (1 - cos tilt) / 2
inline constexpr int kSize = 28;
}  // namespace wallv

// INFPAR: infiltration terms of the hour.
namespace infpar {
inline constexpr int kWindPressure = 1;      // 0.000638 x wind speed^2
inline constexpr int kStack = 10;            // stack term of the space
inline constexpr int kSize = 10;
}  // namespace infpar

// CFFDIF: 1 while the sky form factors are computed.
namespace cffdif {
inline constexpr int kRunning = 1;
inline constexpr int kSize = 1;
}  // namespace cffdif

// BLDPK: building peaks, in the layout of the peak record the LS reports
// read (the space peak table has the same layout). Times are packed as
// month x 1024 + day x 32 + hour and stored as REAL.
namespace bldpk {
inline constexpr int kHeatLoad = 1;
inline constexpr int kHeatSecond = 2;
inline constexpr int kHeatTime = 3;
inline constexpr int kHeatDryBulb = 4;
inline constexpr int kHeatWetBulb = 5;
inline constexpr int kCoolLoad = 6;
inline constexpr int kCoolSecond = 7;
inline constexpr int kCoolTime = 8;
inline constexpr int kCoolDryBulb = 9;
inline constexpr int kCoolWetBulb = 10;
inline constexpr int kHeatComponents = 11;   // words 11-22
inline constexpr int kHeatComponentCount = 12;
inline constexpr int kCoolComponents = 25;   // words 25-40 (25-36 sensible, 37-40 latent)
inline constexpr int kCoolComponentCount = 16;
inline constexpr int kHeatSolar = 51;        // total horizontal solar at the heating peak
inline constexpr int kHeatCloud = 52;
inline constexpr int kHeatWind = 53;
inline constexpr int kHeatHumidity = 54;
inline constexpr int kCoolSolar = 55;
inline constexpr int kCoolCloud = 56;
inline constexpr int kCoolWind = 57;
inline constexpr int kCoolHumidity = 58;
inline constexpr int kLastPeakWord = 60;     // words 1-60 are cleared at the start of the loads program
inline constexpr int kHeatFirstHour = 61;    // INTEGER hour windows (inclusive)
inline constexpr int kHeatLastHour = 62;
inline constexpr int kCoolFirstHour = 63;
inline constexpr int kCoolLastHour = 64;
inline constexpr int kSize = 64;
}  // namespace bldpk

// PSYDES: design psychrometric values (cleared at the start of the loads program).
namespace psydes {
inline constexpr int kSize = 72;
}  // namespace psydes

// SHDWC: the strip grid of the shading calculation's receiving polygon.
// Words 1-6 the grid; word 6 + i the number of entries of strip i; then the
// receiving polygon's local frame (origin F, unit axes u, v and normal w,
// building coordinates), the projection slopes of the sun direction and the
// strip count in use.
namespace shdwc {
inline constexpr int kStripWidth = 1;
inline constexpr int kXMin = 2;
inline constexpr int kXMax = 3;
inline constexpr int kYMin = 4;
inline constexpr int kYMax = 5;
inline constexpr int kStartFactor = 6;       // s = 1e-9
inline constexpr float kStartFactorValue = 1e-9f;
inline constexpr int kMaxStrips = 200;
constexpr int entryCount(int strip) { return kStartFactor + strip; }  // INTEGER, strip 1 .. kMaxStrips
inline constexpr int kOrigin = kStartFactor + kMaxStrips + 1;  // 3 words each
inline constexpr int kAxisU = kOrigin + 3;
inline constexpr int kAxisV = kAxisU + 3;
inline constexpr int kNormal = kAxisV + 3;
inline constexpr int kSlopeX = kNormal + 3;  // kx = (u . sun) / (w . sun)
inline constexpr int kSlopeY = kSlopeX + 1;  // ky = (v . sun) / (w . sun)
inline constexpr int kStrips = kSlopeY + 1;  // INTEGER p
inline constexpr int kSize = kStrips;
}  // namespace shdwc

// SHADWF: shading flags and the strip-entry area in the work array.
namespace shadwf {
inline constexpr int kFacesSun = 1;          // INTEGER: 1 when the receiving surface faces the sun
inline constexpr int kAreaSize = 2;          // INTEGER: words of the strip-entry area
inline constexpr int kAreaPointer = 3;       // INTEGER: work-array index of its first word
inline constexpr int kCapacity = 4;          // INTEGER: entries per strip the area holds
inline constexpr int kSize = 4;
inline constexpr int kInitialAreaSize = 400; // reserved when the loads program starts
}  // namespace shadwf

// INTSUN: the receiving side and the interior-solar mode of the strips.
namespace intsun {
inline constexpr int kOrientation = 1;       // INTEGER +1 or -1: multiplier of the receiving normal
inline constexpr int kInteriorMode = 2;      // INTEGER: non-zero for the interior-wall solar routine
inline constexpr int kSize = 2;
}  // namespace intsun

// ---------------------------------------------------------------------------
// Words of the standard-file reader's records read by the sun and surface
// routines. Minimal definitions: the reader's own definitions of these
// records replace them.
namespace size_ {
inline constexpr int kBuildingShades = 9;    // NGSHAD
inline constexpr int kExteriorWalls = 12;    // NEW
inline constexpr int kUndergroundSurfaces = 13;
inline constexpr int kSpaces = 14;           // NSP
inline constexpr int kDesignDays = 21;       // NDESDY
inline constexpr int kSize = 21;
}  // namespace size_
namespace ptrbgn {
inline constexpr int kFirstShade = 7;          // ISHADB
inline constexpr int kFirstExteriorWall = 10;  // IEWB
inline constexpr int kFirstSpace = 12;         // ISPB
inline constexpr int kSize = 26;
}  // namespace ptrbgn
namespace lens {
inline constexpr int kShadeLength = 3;       // MSHLEN
inline constexpr int kWindowLength = 4;
inline constexpr int kDoorLength = 5;
inline constexpr int kExteriorWallLength = 6;
inline constexpr int kUndergroundLength = 7;
inline constexpr int kSpaceLength = 8;
inline constexpr int kSize = 14;
}  // namespace lens
namespace clcflg {
inline constexpr int kDesignDayCountdown = 4;  // > 0 while a design day is simulated
inline constexpr int kSize = 6;
}  // namespace clcflg
namespace daylt {
// The hour's solar altitude (stored by storeSolarAltitude, sun.h).
inline constexpr int kSolarAltitude = 37;    // radians
inline constexpr int kSinAltitude = 38;
inline constexpr int kSolarAltitudeDeg = 39; // degrees
inline constexpr int kCosAltitude = 40;
inline constexpr int kSize = 688;
}  // namespace daylt

}  // namespace engine
