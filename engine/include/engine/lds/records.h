// The LOADS part of the standard file: the segments of object records that
// the input processor writes and READSF lays into the work array, and the
// named word positions of every record kind. The writer
// (outside/kelvoparse) and the engine use these same names.
//
// Layout of the LOADS part (unformatted records, int32 byte counts around
// each record):
//   1-40  twenty segments, each a record of two INTEGERs (kind code, word
//         count n) and a record of n words; the reader lays them one after
//         another from work-array word 1 in this order (segment k holds
//         kind k of `seg::` below);
//   41    the header record (layout: header:: below);
//   42..  the FUNCTION block (per FUNCTION a record (1, L) and L words, then
//         (0, 0)).
//
// Words of a LOADS object record are numbered from 0: word k of the record
// at pointer p is work-array word p + k; words 0-7 hold the 32-character
// name. A record pointer is the work-array index of its word 0.
//
// Rulings taken here (the writer and the reader are both ours):
// - Segment kinds: segment 1 is the building-shade segment (NVECT words,
//   NSHTOT records of bshade::kLength words); it always starts at word 1,
//   so it needs no pointer. Segments 2-20 hold the nineteen kinds of PTRBGN
//   in PTRBGN order (schedules ... hourly reports).
// - Shades: every shade record is in the surface-shade segment (ISHADB,
//   NGSHAD records of MSHLEN words), which the shading routines take as
//   the building's shades for every exterior wall and opening: an empty
//   first record (polygon -1), the openings' overhangs, fins and recesses
//   (also listed by their window or door), then each BUILDING-SHADE,
//   FIXED-SHADE and SHADING-SURFACE (polygon, schedule number, the
//   TRANSMITTANCE in word 3). The writer leaves segment 1 empty (NSHTOT 0).
// - Interior walls: the record words of intwall:: below; each space's list
//   (words 12-13, the interior-wall-list segment) names every interior
//   wall touching it, its own and those NEXT-TO it. Word 16 is the wall's
//   whole area (its windows included) times its MULTIPLIER; word 18 the
//   second room-side film (the construction's U counts one); the polygon
//   has no vertices when only AREA is given. Interior windows are window
//   records after the exterior walls' windows of the space.
// - NVECT is the word count of the building-shade segment.
// - NWPAR is the word count of the week-block and day-schedule area; IWPB
//   is its base B: a schedule's first-block offset and a week block's
//   day-type offsets are word offsets from B (as the clock's SCHINC reads
//   them).
// - ICONB2 is the first layer record (layers of the layered
//   constructions); the second LENS length is the layer record length
//   MLYLEN. Both are kept by the reader in LdsState (not in a block).
// - MRLEN is the construction record length; MWLLEN the length of a
//   wall-link record (the lists of exterior-wall word 74 and window words
//   75-83 point at them).
// - LDSTYP (CLCFLG word 5): 0 a normal run (the only value the writer
//   writes until the calculation variants arrive). NITH: number of
//   interior-wall heat-transfer records (0: the reader derives the
//   exchange from the interior walls themselves);
//   LMTB: length of the month table of the LS-F accumulations (0).
// - PTRBGN values in the file are the work-array pointers (word 0) of each
//   kind's first record as the reader will lay them out; the reader checks
//   each against its own layout. Record references inside records are
//   word offsets relative to the first record of the referenced kind
//   ("indices"); the reader adds the kind's pointer and checks that the
//   offset lies inside the kind (and, for fixed-length kinds, on a record
//   start). Schedule references are schedule numbers 1..NSCHED (0 none).
// - Space word 167 is the sunspace flag; the area per person moved to
//   word 168.
// - The header numbers the spaces SIZE 14 / PTRBGN 12 (the order of the
//   names rules, not other numbered lists).
// - NSURF (the number of exterior surfaces: exterior walls + underground
//   surfaces) and NBR (the number of building shades, = NSHTOT) are not
//   header words: the reader derives them and keeps them in LdsState.
// - LOCALD words 19-30 hold the monthly wind values, month m in word
//   18 + m (word 13 their reference, 0 when none is given); DAYLT words
//   211-222 and 223-234 the monthly atmospheric moisture and turbidity.
//   LOCALD 1, 2 and 4 (latitude, longitude, building azimuth) are written
//   in degrees as entered; the site set-up converts them.
// - DESW holds at most two design days (the writer refuses a third with
//   an error naming it). Word 1 of a day (its leading value) is the day's
//   design-day number as HOLIDA takes it: 1 a heating day (day type 9), 2 a
//   cooling day (day type 10); DESIGN-DAY TYPE (COOLING 1, HEATING 2) is
//   mapped by the writer. The day's starting outdoor temperature is its
//   mean, maximum - range / 2 (not an average with word 1). Words 5-6 the
//   hours of the minimum and maximum (default 6 and 15), 7 the wind speed
//   (knots, as the weather file), 8 the wind direction (the weather file's
//   code 0-15, north 0, clockwise by 22.5 deg), 9 the cloud amount
//   (tenths), 10-11 month and day, 12 the ground temperature (F); words
//   13-17 are 0 in the file; an unknown wet-bulb or ground temperature
//   carries the undefined mark. The design days' periods come first in
//   IRUNPD, one day each, in the order of the design days.
// - The per-space area of step 5 (ISPCDB, PTRBGN word 19) is given to
//   INITLZ as the word before its first word (the GETBUF pointer).
// - FUNCTIONs: the data model has no FUNCTION texts yet, so the LOADS
//   FUNCTION block is the closing (0, 0) only and the parts start at the
//   records Kelvosim assumes (S, S + 42, S + 121). Once FUNCTIONs are
//   written, each part's true first record goes into the control file's
//   step pairs (programs 2 and 4) and Kelvosim takes it from there.
// - The hourly-report set-up has a seventh block-type row, END-USE (150,
//   20 value slots, its own word P + 3 of a three-word buffer P). The
//   formatted file "HRPLDS01.FMT" gets its header and descriptor records as
//   text lines of blank-separated INTEGER words. Both hourly files are
//   opened in the project folder; an open failure is a message and status 1.
// - An HOURLY-REPORT's name is in its words 9-16; its blocks (words 47..)
//   are report-block indices (word offsets from IRBB) that the reader turns
//   into pointers. A REPORT-BLOCK's object number past its kind gets no
//   buffer (a warning).
#pragma once

#include <array>
#include <cstdint>

namespace engine::ldsrec {

inline constexpr int kNameWords = 8;  // words 0-7: 32 characters
inline constexpr float kUndefined = -66666.0f;  // not given (the CONST word 7 mark)

// Segment order: segment k (1-based) holds kind k.
namespace seg {
inline constexpr int kBuildingShades = 1;
inline constexpr int kSchedules = 2;
inline constexpr int kWeightingFactors = 3;
inline constexpr int kWeekBlocks = 4;      // week blocks and day schedules (area B)
inline constexpr int kConstructions = 5;
inline constexpr int kLayers = 6;
inline constexpr int kGlassTypes = 7;
inline constexpr int kPolygons = 8;
inline constexpr int kSurfaceShades = 9;
inline constexpr int kWindows = 10;
inline constexpr int kDoors = 11;
inline constexpr int kExteriorWalls = 12;
inline constexpr int kUnderground = 13;
inline constexpr int kSpaces = 14;
inline constexpr int kIntWallLists = 15;   // per-space lists of interior-wall pointers
inline constexpr int kInteriorWalls = 16;
inline constexpr int kFloors = 17;
inline constexpr int kWallLinks = 18;
inline constexpr int kReportBlocks = 19;
inline constexpr int kHourlyReports = 20;
inline constexpr int kCount = 20;
}  // namespace seg

// Record lengths (LENS words and the fixed ones).
namespace len {
inline constexpr int kSchedule = 13;
inline constexpr int kWeightingFactors = 40;  // MWFLEN
inline constexpr int kLayer = 24;             // MLYLEN (second LENS word)
inline constexpr int kConstruction = 320;     // MRLEN: room for cons::kMaxTerms terms
inline constexpr int kSurfaceShade = 20;      // MSHLEN
inline constexpr int kWindow = 332;           // MWNLEN (words 0-331)
inline constexpr int kDoor = 110;             // MDRLEN (words to 106)
inline constexpr int kExteriorWall = 140;     // MXLEN
inline constexpr int kUnderground = 60;       // MULEN
inline constexpr int kSpace = 280;            // MZLEN
inline constexpr int kInteriorWall = 90;      // MIWLEN
inline constexpr int kFloor = 20;             // MFLLEN
inline constexpr int kReportBlock = 11;       // MRBLEN, the fixed part (list follows)
inline constexpr int kHourlyReport = 47;      // MHRLEN, the fixed part (blocks follow)
inline constexpr int kWallLink = 10;          // MWLLEN
inline constexpr int kGlassType = 131;        // words 0-130
inline constexpr int kBuildingShade = 8;
}  // namespace len

// SPACE record (MZLEN words).
namespace space {
inline constexpr int kWallCount = 8;          // exterior walls of the space
inline constexpr int kFirstWall = 9;          // index (IEWB)
inline constexpr int kUgCount = 10;
inline constexpr int kFirstUg = 11;           // index (IUGB)
inline constexpr int kIntWallCount = 12;
inline constexpr int kIntWallList = 13;       // index (IIWPB)
inline constexpr int kHistoryBlock = 14;      // set by the reader: ILHB + 62 (i - 1)
inline constexpr int kX = 15;                 // origin, building coordinates (ft)
inline constexpr int kY = 16;
inline constexpr int kZ = 17;
inline constexpr int kAzimuth = 18;           // deg, relative to the building
inline constexpr int kHeight = 19;
inline constexpr int kFloorArea = 20;         // ft2
inline constexpr int kVolume = 21;            // ft3
inline constexpr int kMultiplier = 22;
inline constexpr int kWidth = 23;
inline constexpr int kDepth = 24;
inline constexpr int kShape = 25;             // 1 box, 2 polygon, 3 no shape
inline constexpr int kFloorWeight = 28;       // lb/ft2: FLOOR-WEIGHT, or the mass of the floor the room model used
inline constexpr int kWeightingFactors = 31;  // index (IWFB)
inline constexpr int kSpaceType = 32;         // 1 conditioned, 2 unconditioned, 3 plenum
inline constexpr int kTemperatures = 33;      // words 33-44, F (Rankine after the reader)
inline constexpr int kTemperatureCount = 12;
inline constexpr int kPeopleSchedule = 45;
inline constexpr int kLightingSchedules = 46; // words 46-50
inline constexpr int kTaskLightSchedule = 51;
inline constexpr int kEquipSchedules = 52;    // words 52-56
inline constexpr int kSourceSchedule = 57;
inline constexpr int kInfSchedule = 58;
inline constexpr int kLightingTypes = 59;     // words 59-63
inline constexpr int kSourceType = 64;        // SOURCE-TYPE value: 1 electric, 2 gas, 3 hot water (end-use slots), 4 process
inline constexpr int kSourcePower = 65;       // Btu/h
inline constexpr int kInfMethod = 66;         // 0 none, 1 air change, 2 crack, 3 residential, 4 S-G
inline constexpr int kAirChanges = 67;        // per hour
inline constexpr int kInfFlowPerArea = 68;    // cfm/ft2
inline constexpr int kStackHeight = 69;       // crack method: ZNEUTRAL-LEVEL x height (ft)
inline constexpr int kPeopleLatent = 70;      // Btu/h per person
inline constexpr int kPeopleSensible = 71;
inline constexpr int kLightingKw = 72;        // words 72-76: W/ft2 x area x 0.001
inline constexpr int kLightingToSpace = 77;   // fraction of the lighting heat to the space
inline constexpr int kTaskLightKw = 82;
inline constexpr int kEquipKw = 83;           // words 83-87
inline constexpr int kEquipLatent = 88;       // words 88-92
inline constexpr int kEquipSensible = 93;     // words 93-97
inline constexpr int kSourceSensible = 98;
inline constexpr int kSourceLatent = 99;
inline constexpr int kPeople = 100;           // number of people (undefined mark when not given)
inline constexpr int kPeopleHeatGain = 101;   // total per person, Btu/h
inline constexpr int kResInfCoefficients = 102;  // words 102-104: RES-INF-COEF (method 3)
inline constexpr int kLightingBtuh = 105;     // words 105-109, set by the reader
inline constexpr int kTaskLightWPerArea = 110;
inline constexpr int kEquipBtuh = 111;        // words 111-115, set by the reader
inline constexpr int kDaylighting = 117;
inline constexpr int kSpareSchedule = 137;    // a schedule the reader converts; not filled yet
inline constexpr int kLightingToOther = 141;  // fraction passed to the space of word 151
inline constexpr int kLightingToReturn = 146; // fraction to the return air
inline constexpr int kLinkedSpace = 151;      // a space number, pointer after the reader
inline constexpr int kFloorMultiplier = 166;
inline constexpr int kSunspace = 167;
inline constexpr int kAreaPerPerson = 168;
inline constexpr int kFunctionNames = 169;    // words 169-192: six 16-character names
inline constexpr int kFunctionCount = 6;
inline constexpr int kFunctions = 230;        // words 230-235, set by the reader
inline constexpr int kInteriorGain = 241;
inline constexpr int kUgSum1 = 242;
inline constexpr int kUgSum2 = 243;
inline constexpr int kNumber = 244;
inline constexpr int kWindFactor = 250;
inline constexpr int kWeightingSum = 251;
inline constexpr int kWord252 = 252;
inline constexpr int kHourlyBuffer = 253;
inline constexpr int kSunspaceWall = 255;
inline constexpr int kPeopleLatentTotal = 258;
inline constexpr int kPeopleSensibleTotal = 259;
inline constexpr int kLightingTotal = 260;
inline constexpr int kTaskLighting = 261;
inline constexpr int kSourceSensibleTotal = 265;
inline constexpr int kSourceLatentTotal = 266;
}  // namespace space

// EXTERIOR-WALL record (MXLEN words); roofs are exterior walls. The
// engine's own words of the record are in lds/surface_words.h.
namespace extwall {
inline constexpr int kPolygon = 8;            // index (IGEOB)
inline constexpr int kShade = 9;              // index (ISHADB) when non-zero
inline constexpr int kShadeCount = 10;        // the wall's own shade records
inline constexpr int kFirstWindow = 11;       // index (IWINB)
inline constexpr int kWindowCount = 12;
inline constexpr int kFirstDoor = 13;         // index (IDRB)
inline constexpr int kDoorCount = 14;
inline constexpr int kHourlyBuffer = 15;
inline constexpr int kOther = 18;             // index (IOTHB): the wall's N history words (N its construction's terms)
inline constexpr int kClass = 20;             // 0 wall, 1 floor, 2 roof, 3 vented gap wall, 4 sunspace gap wall
inline constexpr int kGroundReflectance = 22;
inline constexpr int kSkyFormFactor = 23;     // undefined mark: from the tilt
inline constexpr int kGroundFormFactor = 24;
inline constexpr int kCrackCoefficient = 25;  // cfm per ft2 at a unit pressure^0.8
inline constexpr int kRoughness = 26;         // the construction's
inline constexpr int kEmissivity = 27;
inline constexpr int kAbsorptance = 29;       // the construction's
inline constexpr int kMultiplier = 31;
inline constexpr int kX = 32;                 // origin (ft), in the space's coordinates
inline constexpr int kY = 33;
inline constexpr int kZ = 34;
inline constexpr int kHeight = 35;
inline constexpr int kGapHeight = 36;         // gap walls: GAP-HEIGHT (ft)
inline constexpr int kWidth = 37;
inline constexpr int kAzimuth = 38;           // deg, relative to the space
inline constexpr int kTilt = 39;              // deg
inline constexpr int kGapFromArea = 41;       // 1: gap height = sqrt(gross area)
// A sunspace-type gap wall (class 4, a Trombe wall): the channel and its
// vents, as the design file hands them to the air side's wall balance.
inline constexpr int kGapWidth = 42;          // GAP-WIDTH (ft)
inline constexpr int kVentAreaLow = 43;       // VENT-AREA-LOW (ft2)
inline constexpr int kVentAreaHigh = 44;      // VENT-AREA-HIGH (ft2)
inline constexpr int kVentHeight = 45;        // VENT-HEIGHT (ft)
inline constexpr int kGapEmissivity = 50;     // GAP-EMISS
inline constexpr int kWallLinks = 74;         // list of wall-link indices (IWLB), 0 ends
inline constexpr int kWallLinkMax = 8;
inline constexpr int kGrossArea = 89;         // ft2, with the windows and doors
inline constexpr int kNetArea = 90;           // without them
inline constexpr int kCosTilt = 95;           // the orientation in radians, building coordinates:
inline constexpr int kOrientation = 125;      // 125-130 sin, cos azimuth, sin tilt, azimuth, tilt, wind azimuth
inline constexpr int kFunctionNames = 97;     // words 97-104: two names
inline constexpr int kFunctions = 105;        // words 105-106
inline constexpr int kConstruction = 132;     // index (ICONSB)
}  // namespace extwall

// WINDOW record (MWNLEN words).
namespace window {
inline constexpr int kPolygon = 8;
inline constexpr int kHourlyBuffer = 9;
inline constexpr int kShade = 10;             // index (ISHADB) when non-zero
inline constexpr int kShadeCount = 11;        // its own shades (overhang, fins, recess)
inline constexpr int kGlassType = 12;         // index (IGTB)
inline constexpr int kSkyFormFactor = 16;     // undefined mark: from the shading of the sky
inline constexpr int kGroundFormFactor = 17;
inline constexpr int kShadingSchedule = 13;
inline constexpr int kConductSchedule = 14;
inline constexpr int kFrameWidth = 20;        // ft
inline constexpr int kMultiplier = 21;
inline constexpr int kThermTolerance = 22;    // K
inline constexpr int kX = 23;
inline constexpr int kY = 24;
inline constexpr int kWidth = 25;
inline constexpr int kHeight = 26;
inline constexpr int kSetback = 27;
inline constexpr int kShadeType = 28;         // 0 without a shading schedule
inline constexpr int kMaxSolarSchedule = 29;
inline constexpr int kVisTransSchedule = 30;
inline constexpr int kOpenShadeSchedule = 31; // the device's temperature-control schedule
inline constexpr int kManualProbability = 32;
inline constexpr int kFrameConductance = 60;
inline constexpr int kSpacerType = 61;        // 1-4, 5 no edge correction
inline constexpr int kFrameAbsorptance = 62;
inline constexpr int kArea = 118;             // glass area (HEIGHT x WIDTH)
inline constexpr int kUnswitched = 149;
inline constexpr int kSchedule37 = 37;
inline constexpr int kSchedule38 = 38;
inline constexpr int kGlassType2 = 39;        // index (IGTB)
inline constexpr int kSwitchControl = 40;     // 0 none, 1-7
inline constexpr int kSwitchLower = 41;
inline constexpr int kSwitchUpper = 42;
inline constexpr int kSchedule43 = 43;
inline constexpr int kWallLinks = 75;         // words 75-83
inline constexpr int kWallLinkMax = 9;
inline constexpr int kLinkKind = 86;
inline constexpr int kFunctionNames = 119;    // words 119-130: three names
inline constexpr int kFunctions = 135;        // words 135-137: their pointers
inline constexpr int kLinkClass = 324;
inline constexpr int kLinkWords = 326;        // words 326-328
}  // namespace window

// DOOR record (MDRLEN words).
namespace door {
inline constexpr int kPolygon = 8;
inline constexpr int kHourlyBuffer = 9;
inline constexpr int kShade = 10;
inline constexpr int kShadeCount = 11;
inline constexpr int kConstruction = 13;      // index (ICONSB)
inline constexpr int kSkyFormFactor = 15;     // undefined mark: from the tilt
inline constexpr int kGroundFormFactor = 16;
inline constexpr int kCrackCoefficient = 17;  // cfm per ft of crack at a unit pressure^0.5
inline constexpr int kMultiplier = 20;
inline constexpr int kX = 21;
inline constexpr int kY = 22;
inline constexpr int kHeight = 23;
inline constexpr int kWidth = 24;
inline constexpr int kArea = 78;              // HEIGHT x WIDTH
inline constexpr int kFunctionNames = 79;     // words 79-86: two names
inline constexpr int kCrackLength = 106;      // the door's perimeter, ft
}  // namespace door

// Underground surface record (MULEN words); the engine's words as in
// lds/surface_words.h.
namespace ugwall {
inline constexpr int kPolygon = 8;
inline constexpr int kClass = 9;              // 2 a floor, 0 a wall
inline constexpr int kMultiplier = 13;
inline constexpr int kArea = 19;
inline constexpr int kUEffective = 20;        // U-EFFECTIVE, -1 when not given (the construction's)
inline constexpr int kX = 21;
inline constexpr int kY = 22;
inline constexpr int kZ = 23;
inline constexpr int kHeight = 24;
inline constexpr int kWidth = 25;
inline constexpr int kAzimuth = 38;
inline constexpr int kTilt = 39;
inline constexpr int kConstruction = 47;      // index (ICONSB)
}  // namespace ugwall

// Interior wall record (MIWLEN words).
namespace intwall {
inline constexpr int kPolygon = 9;
inline constexpr int kSpaceA = 14;            // pointer of the space it belongs to
inline constexpr int kSpaceB = 15;            // the space next to it
inline constexpr int kArea = 16;
inline constexpr int kFilm = 18;              // added resistance: the second room-side film
inline constexpr int kType = 26;              // INT-WALL-TYPE: 1 STANDARD, 2 AIR, 3 ADIABATIC, 4 INTERNAL
inline constexpr int kX = 28;                 // origin on the space (ft), the space's coordinates
inline constexpr int kY = 29;
inline constexpr int kWidth = 31;
inline constexpr int kHeight = 36;
inline constexpr int kWindow = 50;            // index (IWINB)
inline constexpr int kWindowCount = 51;
inline constexpr int kAirWall = 57;
inline constexpr int kAirFlow = 58;           // AIR-FLOW-TYPE: 0 NONE, 1-4
inline constexpr int kAzimuth = 64;           // deg, relative to the space
inline constexpr int kTilt = 65;              // deg
inline constexpr int kConstruction = 66;      // index (ICONSB)
inline constexpr int kWallLinks = 74;
}  // namespace intwall

// CONSTRUCTION record (MRLEN words).
// - Word 12 is the U-value from the outside surface to the room air: the
//   outside film excluded, the inside film included (for LAYERS the sum of
//   the layers' resistances and INSIDE-FILM-RES; U-VALUE as given), so that
//   a quick wall and a response-factor wall of the same layers agree.
// - Word 13 the number N of response-factor terms (0: a quick
//   construction: TYPE U-VALUE, or LAYERS without mass), word 14 their
//   common ratio, words 18 + 3k and 19 + 3k (k = 0 .. N - 1) the outside
//   and cross factors. Term N - 1 starts the geometric tail, so each series
//   sums to word 12: X_0 + .. + X_(N-2) + X_(N-1) / (1 - ratio) = U. The
//   running sums of a wall live in the wall (surface_words.h words 91-94,
//   started by EXTPRP), not here.
namespace cons {
inline constexpr int kType = 8;               // 1 U-value, 2 layers
inline constexpr int kAbsorptance = 9;
inline constexpr int kRoughness = 10;
inline constexpr int kLayer = 11;             // index (ICONB2) of its layers, -1 none
inline constexpr int kUValue = 12;            // Btu/h-ft2-F, see above
inline constexpr int kTerms = 13;
inline constexpr int kRatio = 14;
inline constexpr int kFirstFactor = 18;
inline constexpr int kMaxTerms = 100;
constexpr int outsideFactor(int k) { return kFirstFactor + 3 * k; }
constexpr int crossFactor(int k) { return kFirstFactor + 1 + 3 * k; }
}  // namespace cons

// LAYERS record (MLYLEN words).
namespace layer {
inline constexpr int kCount = 8;
inline constexpr int kInsideFilm = 9;
inline constexpr int kResistance = 10;        // sum of the materials' resistances
}  // namespace layer

// GLASS-TYPE record.
// Simple glass: word 9 = -1, then the words of engine/lds/window_words.h
// (glass_type::), which the writer derives from these three.
namespace glass {
inline constexpr int kLayeredFlag = 9;
inline constexpr int kShadingCoef = 10;
inline constexpr int kConductance = 11;
inline constexpr int kVisTrans = 12;
// Layered glass (flag 1): words 41-130 (named in lds/window_words.h).
inline constexpr int kLayeredWords = 41;
inline constexpr int kLayeredCount = 90;
}  // namespace glass

// Polygon (IGEOB): word 0 vertex count n, then n (x, y, z) in building
// coordinates (ft); variable length 1 + 3n.
namespace polygon {
inline constexpr int kCount = 0;
inline constexpr int kFirstVertex = 1;
}  // namespace polygon

// FLOOR record (MFLLEN words).
namespace floor_ {
inline constexpr int kHasSpace = 8;           // non-zero: word 9 is a space
inline constexpr int kFirstSpace = 9;         // index (ISPB)
inline constexpr int kSpaceCount = 10;
inline constexpr int kX = 11;
inline constexpr int kY = 12;
inline constexpr int kZ = 13;
inline constexpr int kAzimuth = 14;
inline constexpr int kMultiplier = 15;
inline constexpr int kHeight = 16;
}  // namespace floor_

// Weighting-factor record (MWFLEN words): five groups of the coefficients
// V0, V1, V2, W1, W2 of Q_t = V0 q_t + V1 q_(t-1) + V2 q_(t-2) +
// W1 Q_(t-1) + W2 Q_(t-2). Words 0-9 and 35-39 are 0.
namespace wfac {
inline constexpr int kSolar = 10;             // solar through the windows (on the floor)
inline constexpr int kLighting = 15;
inline constexpr int kTaskLighting = 20;
inline constexpr int kInternal = 25;          // equipment, sources, people
inline constexpr int kConduction = 30;        // the envelope's conduction gains
inline constexpr int kFirst = 30;
inline constexpr int kGroupWords = 5;
// The air-temperature weighting factors the design file carries to the air
// side: g0-g3 per ft2 of floor (words 4-7), p1 and p2 (8, 9).
inline constexpr int kAirG0 = 4;
inline constexpr int kAirP1 = 8;
inline constexpr int kAirP2 = 9;
}

// Schedule records: the clock's layout (engine/calendar.h `sched::`).

// REPORT-BLOCK record: MRBLEN words + list.
namespace repblock {
inline constexpr int kBuffer = 0;
inline constexpr int kSlots = 1;
inline constexpr int kCode = 8;               // block-type code
inline constexpr int kObject = 9;             // object number (1-based), pointer after set-up
inline constexpr int kCount = 10;
inline constexpr int kList = 11;
inline constexpr std::int32_t kGlobal = 114;
inline constexpr std::int32_t kBuildingLoads = 153;
inline constexpr std::int32_t kEndUse = 150;
inline constexpr std::int32_t kSpace = 70;
inline constexpr std::int32_t kExteriorWall = 20;
inline constexpr std::int32_t kWindow = 50;
inline constexpr std::int32_t kDoor = 55;
}  // namespace repblock

// HOURLY-REPORT record: MHRLEN words + blocks.
namespace hrep {
inline constexpr int kAppend = 0;             // words 0-1 "APPE" "NDED": append mode
inline constexpr int kValues = 1;
inline constexpr int kDestination = 8;        // 1-2 listing, 3 binary file, 4 formatted, 5 export
inline constexpr int kSchedule = 45;
inline constexpr int kBlockCount = 46;
inline constexpr int kBlocks = 47;            // block indices (IRBB)
}  // namespace hrep

// Building shade (segment 1).
namespace bshade {
inline constexpr int kPolygon = 0;            // index (IGEOB)
inline constexpr int kScheduleNumber = 1;
inline constexpr int kSchedule = 2;           // pointer, set by the reader
inline constexpr int kTransmittance = 3;      // 0 opaque .. 1 (the shade records of the surface-shade segment)
inline constexpr int kReflectance = 4;        // visible reflectance of the front face (building and fixed shades)
inline constexpr int kGroundReflectance = 5;  // visible reflectance of the ground that face sees
}  // namespace bshade


// The input words of each kind the engine reads (first word, count): the
// writer has a table row for each, and every keyword row of the writer
// lands on one. Words the reader itself sets are not input words.
struct WordRun {
    int first;
    int count;
};
namespace input {
inline constexpr WordRun kSpace[] = {
    {0, 8}, {space::kWallCount, 6}, {space::kX, 11}, {space::kFloorWeight, 1}, {space::kWeightingFactors, 1},
    {space::kSpaceType, 1}, {space::kTemperatures, 12}, {space::kPeopleSchedule, 33},
    {space::kTaskLightKw, 1}, {space::kEquipKw, 5}, {space::kEquipLatent, 5}, {space::kEquipSensible, 5},
    {space::kSourceSensible, 7}, {space::kTaskLightWPerArea, 1}, {space::kDaylighting, 1},
    {space::kLightingToOther, 1}, {space::kLightingToReturn, 1}, {space::kLinkedSpace, 1},
    {space::kFloorMultiplier, 3}, {space::kFunctionNames, 24}};
inline constexpr WordRun kExteriorWall[] = {
    {0, 8}, {extwall::kPolygon, 7}, {extwall::kOther, 1}, {extwall::kClass, 1}, {extwall::kGroundReflectance, 6}, {extwall::kAbsorptance, 1},
    {extwall::kMultiplier, 9}, {extwall::kGapFromArea, 5}, {extwall::kGapEmissivity, 1}, {extwall::kGrossArea, 2},
    {extwall::kCosTilt, 1},
    {extwall::kOrientation, 6}, {extwall::kConstruction, 1}, {extwall::kFunctionNames, 8}};
inline constexpr WordRun kWindow[] = {{0, 9},  {window::kShade, 2},      {window::kGlassType, 3}, {window::kSkyFormFactor, 2},
                                      {window::kFrameWidth, 8},
                                      {28, 5}, {window::kSchedule37, 7}, {window::kFrameConductance, 3}, {window::kArea, 1},
                                      {window::kUnswitched, 1},  {window::kFunctionNames, 12}};
inline constexpr WordRun kDoor[] = {{0, 9}, {door::kShade, 2}, {door::kConstruction, 1}, {door::kSkyFormFactor, 3},
                                    {door::kMultiplier, 5}, {door::kArea, 1}, {door::kCrackLength, 1}, {door::kFunctionNames, 8}};
inline constexpr WordRun kUnderground[] = {
    {0, 8}, {ugwall::kPolygon, 2}, {ugwall::kMultiplier, 1}, {ugwall::kArea, 7}, {ugwall::kAzimuth, 2},
    {ugwall::kConstruction, 1}};
inline constexpr WordRun kConstruction[] = {{0, 8}, {cons::kType, 7}, {cons::kFirstFactor, 3 * cons::kMaxTerms}};
inline constexpr WordRun kLayer[] = {{0, 8}, {layer::kCount, 3}};
inline constexpr WordRun kGlassType[] = {{0, 8}, {glass::kLayeredFlag, 4}, {21, 1}, {26, 10}, {glass::kLayeredWords, glass::kLayeredCount}};
inline constexpr WordRun kFloor[] = {{0, 8}, {floor_::kHasSpace, 9}};
inline constexpr WordRun kInteriorWall[] = {
    {0, 8}, {intwall::kPolygon, 1}, {intwall::kSpaceA, 3}, {intwall::kFilm, 1}, {intwall::kType, 1}, {intwall::kX, 2},
    {intwall::kWidth, 1}, {intwall::kHeight, 1}, {intwall::kWindow, 2}, {intwall::kAirFlow, 1}, {intwall::kAzimuth, 3}};
// Shade records of the surface-shade segment (MSHLEN words).
inline constexpr WordRun kShade[] = {{bshade::kPolygon, 2}, {bshade::kTransmittance, 3}};
inline constexpr WordRun kReportBlock[] = {{repblock::kCode, 3}, {repblock::kList, 120}};
inline constexpr WordRun kHourlyReport[] = {{hrep::kAppend, 2}, {hrep::kDestination, 1}, {hrep::kSchedule, 2}, {hrep::kBlocks, 32}};
}  // namespace input

// The header record: word positions (1-based) inside the record.
namespace header {
inline constexpr int kSize = 1;          // SIZE, 21 words
inline constexpr int kSizeWords = 21;
inline constexpr int kPtrbgn = 22;       // PTRBGN, 19 words
inline constexpr int kPtrbgnWords = 19;
inline constexpr int kLens = 41;         // LENS, 14 words
inline constexpr int kLensWords = 14;
inline constexpr int kRunStamp = 55;     // TIME 10-19
inline constexpr int kTitle = 65;        // TITLE, 50 words
inline constexpr int kReports = 115;     // REPORT column 1, reports 1-37
inline constexpr int kLatitude = 152;    // LOCALD 1, 2, 3, 5
inline constexpr int kLongitude = 153;
inline constexpr int kTimeZone = 154;
inline constexpr int kAltitude = 155;
inline constexpr int kDstFlag = 156;     // TIME 20
inline constexpr int kGroundT = 157;     // WEATH 37-48
inline constexpr int kClearness = 169;   // WEATH 49-60
inline constexpr int kMoisture = 181;    // DAYLT 211-222
inline constexpr int kTurbidity = 193;   // DAYLT 223-234
inline constexpr int kWind13 = 205;      // LOCALD 13-18
inline constexpr int kMonthlyWind = 211; // LOCALD 19-30
inline constexpr int kAzimuth = 223;     // LOCALD 4
inline constexpr int kLocald32 = 224;
inline constexpr int kBgArea = 225;      // BEPS 1
inline constexpr int kHeatPeak = 226;    // BLDPK IHPP (2)
inline constexpr int kCoolPeak = 228;    // BLDPK ICPP (2)
inline constexpr int kLocald11 = 230;    // LOCALD 11-12
inline constexpr int kFunctions = 232;   // BLDFN, 16 words
inline constexpr int kLocald31 = 248;
inline constexpr int kDesignDays = 249;  // DESW, 34 words
inline constexpr int kRunPeriods = 283;  // NRUNPD
inline constexpr int kRunDates = 284;    // IRUNPD words 3-92 (90)
inline constexpr int kLdstyp = 374;
inline constexpr int kNoth = 375;       // words of the walls' history area (exterior-wall word 18)
inline constexpr int kNith = 376;
inline constexpr int kLmtb = 377;
inline constexpr int kHolidays = 378;    // HOLALT 244 words
inline constexpr int kNshtot = 622;
inline constexpr int kSpaceList = 623;   // ISPLST 1..NSP, then 4097..4096+NSP
inline constexpr int kFixedWords = 622;
constexpr int words(int nsp) { return kFixedWords + 2 * nsp; }
}  // namespace header

// Every named word lies inside its record.
static_assert(door::kCrackLength < len::kDoor);
static_assert(extwall::kConstruction < len::kExteriorWall);
static_assert(cons::crossFactor(cons::kMaxTerms - 1) < len::kConstruction);
static_assert(space::kSourceLatentTotal < len::kSpace);
static_assert(wfac::kConduction + wfac::kGroupWords <= len::kWeightingFactors);

}  // namespace engine::ldsrec
