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
inline constexpr int kMonthlyWind = 19;   // words 19-30: 18 + month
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
// Records of the standard-file reader.

// SIZE: counts of the LOADS object kinds.
namespace size_ {
inline constexpr int kLength = 1;   // words of the twenty segments
inline constexpr int kNvect = 2;    // words of the building-shade segment
inline constexpr int kNsched = 3;
inline constexpr int kNwf = 4;
inline constexpr int kNwpar = 5;    // words of the week-block / day-schedule area
inline constexpr int kNcons = 6;
inline constexpr int kNgt = 7;
inline constexpr int kNgeo = 8;
inline constexpr int kNgshad = 9;
inline constexpr int kNwin = 10;
inline constexpr int kNdoor = 11;
inline constexpr int kNew = 12;
inline constexpr int kNug = 13;
inline constexpr int kNsp = 14;
inline constexpr int kNiwp = 15;
inline constexpr int kNiw = 16;
inline constexpr int kNfl = 17;
inline constexpr int kNwl = 18;
inline constexpr int kNrb = 19;
inline constexpr int kNhrp = 20;
inline constexpr int kNdesdy = 21;
// Names the sun and surface routines use.
inline constexpr int kExteriorWalls = kNew;
inline constexpr int kUndergroundSurfaces = kNug;
inline constexpr int kSpaces = kNsp;
inline constexpr int kDesignDays = kNdesdy;
inline constexpr int kBuildingShades = kNgshad;
inline constexpr int kSize = 21;
}  // namespace size_

// PTRBGN: work-array pointer of each kind's first record (ICONB2, read
// between ICONSB and IGTB, is kept in LdsState); word 19 the per-space area
// of the reader's step 5.
namespace ptrbgn {
inline constexpr int kIsched = 1;
inline constexpr int kIwfb = 2;
inline constexpr int kIwpb = 3;
inline constexpr int kIconsb = 4;
inline constexpr int kIgtb = 5;
inline constexpr int kIgeob = 6;
inline constexpr int kIshadb = 7;
inline constexpr int kIwinb = 8;
inline constexpr int kIdrb = 9;
inline constexpr int kIewb = 10;
inline constexpr int kIugb = 11;
inline constexpr int kIspb = 12;
inline constexpr int kIiwpb = 13;
inline constexpr int kIiwb = 14;
inline constexpr int kIflb = 15;
inline constexpr int kIwlb = 16;
inline constexpr int kIrbb = 17;
inline constexpr int kIhrb = 18;
inline constexpr int kIspcdb = 19;
inline constexpr int kIzqcmb = 20;
inline constexpr int kFirstExteriorWall = kIewb;
inline constexpr int kFirstSpace = kIspb;
inline constexpr int kFirstShade = kIshadb;
inline constexpr int kSize = 26;
}  // namespace ptrbgn

// LENS: record lengths (the second length of the file, MLYLEN, is kept in
// LdsState).
namespace lens {
inline constexpr int kMwflen = 1;
inline constexpr int kMrlen = 2;
inline constexpr int kMshlen = 3;
inline constexpr int kMwnlen = 4;
inline constexpr int kMdrlen = 5;
inline constexpr int kMxlen = 6;
inline constexpr int kMulen = 7;
inline constexpr int kMzlen = 8;
inline constexpr int kMiwlen = 9;
inline constexpr int kMfllen = 10;
inline constexpr int kMrblen = 11;
inline constexpr int kMhrlen = 12;
inline constexpr int kMwllen = 13;
inline constexpr int kHourBlock = 14;
inline constexpr int kWindowLength = kMwnlen;
inline constexpr int kDoorLength = kMdrlen;
inline constexpr int kExteriorWallLength = kMxlen;
inline constexpr int kUndergroundLength = kMulen;
inline constexpr int kSpaceLength = kMzlen;
inline constexpr int kShadeLength = kMshlen;
inline constexpr int kSize = 14;
}  // namespace lens

// DAYLT: daylighting; word 1 the number of daylit spaces, words 211-222 and
// 223-234 the monthly atmospheric moisture and turbidity of the site.
namespace daylt {
inline constexpr int kDaylitSpaces = 1;
// The hour's solar altitude (stored by storeSolarAltitude, sun.h).
inline constexpr int kSolarAltitude = 37;    // radians
inline constexpr int kSinAltitude = 38;
inline constexpr int kSolarAltitudeDeg = 39; // degrees
inline constexpr int kCosAltitude = 40;
inline constexpr int kMoisture = 211;
inline constexpr int kTurbidity = 223;
inline constexpr int kReportBuffers = 241;  // words 241-245
inline constexpr int kClearedFirst = 248;
inline constexpr int kClearedLast = 688;
inline constexpr int kSize = 688;
}  // namespace daylt

// BLDFN: the building's four FUNCTION names (4 words each), and their
// pointers after the reader.
namespace bldfn {
inline constexpr int kNames = 1;
inline constexpr int kNameWords = 4;
inline constexpr int kCount = 4;
inline constexpr int kPointers = 17;
inline constexpr int kSize = 20;
}  // namespace bldfn

// DESW: two design days of 17 words.
namespace desw {
inline constexpr int kDayWords = 17;
inline constexpr int kLeading = 1;
inline constexpr int kDryBulbHigh = 2;
inline constexpr int kRange = 3;
inline constexpr int kWetBulb = 4;
inline constexpr int kHourMin = 5;
inline constexpr int kHourMax = 6;
inline constexpr int kWindSpeed = 7;
inline constexpr int kWindDirection = 8;
inline constexpr int kCloud = 9;
inline constexpr int kMonth = 10;
inline constexpr int kDay = 11;
inline constexpr int kGroundT = 12;
inline constexpr int kSize = 34;
constexpr int word(int day, int k) { return kDayWords * (day - 1) + k; }
}  // namespace desw

// ISPLST: words 1..NSP the calculation order (space numbers), words
// 4097..4096+NSP the record index (0-based) of space number w.
namespace isplst {
inline constexpr int kOrder = 1;
inline constexpr int kIndex = 4097;
inline constexpr int kMaxSpaces = 4096;
inline constexpr int kSize = 8192;
}  // namespace isplst

// BLDVA: building values: word 1 conditioned volume, 2 conditioned floor
// area, 3 atmospheric pressure (inches of mercury).
namespace bldva {
inline constexpr int kVolume = 1;
inline constexpr int kConditionedArea = 2;
inline constexpr int kPressure = 3;
inline constexpr int kSize = 10;
}  // namespace bldva

// CLCFLG: calculation flags; word 5 the calculation type LDSTYP.
namespace clcflg {
inline constexpr int kDesignDayCountdown = 4;  // > 0 while a design day is simulated
inline constexpr int kLdstyp = 5;
inline constexpr int kSize = 6;
}  // namespace clcflg

// RUNTIM: the current period (1 begin day, 2 begin month, ...).
namespace runtim {
inline constexpr int kBeginDay = 1;
inline constexpr int kBeginMonth = 2;
inline constexpr int kSize = 6;
}  // namespace runtim

// BUFERS: the LOADS-to-SYSTEMS hand-over buffers.
namespace bufers {
inline constexpr int kWord4 = 4;
inline constexpr int kWord5 = 5;
inline constexpr int kSize = 10;
}  // namespace bufers

// HREPS: hourly-report set-up of LOADS.
namespace hreps {
inline constexpr int kGlobalBuffer = 1;
inline constexpr int kBuildingBuffer = 2;
inline constexpr int kClassCount = 9;    // words 9-11
inline constexpr int kClassValues = 12;  // words 12-14
inline constexpr int kClassFirst = 15;   // words 15-17
inline constexpr int kClassLast = 18;    // words 18-20
inline constexpr int kExport = 21;
inline constexpr int kSize = 26;
}  // namespace hreps

// SUMBUF: statistics area of the listing's hourly reports.
namespace sumbuf {
inline constexpr int kWords = 1;
inline constexpr int kFirst = 2;
inline constexpr int kLast = 3;
inline constexpr int kSize = 3;
}  // namespace sumbuf

// MONREP: the building's monthly values of the summary reports (LS-D rows
// 1-14 of twelve months, the LS-F components from word 169, the LS-I table
// from word 235; lsrep:: in lds/reports.h).
namespace monrep { inline constexpr int kSize = 334; }

// IWCPTR: word 3 the number of interior walls.
namespace iwcptr {
inline constexpr int kCount = 3;
inline constexpr int kSize = 3;
}  // namespace iwcptr

}  // namespace engine
