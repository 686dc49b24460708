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
//   interior-wall heat-transfer records (0 until interior walls arrive);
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
// - DESW: word 1 of a design day (its leading value) is the day's minimum
//   dry-bulb (maximum - range); words 5-6 the hours of the minimum and
//   maximum (6 and 15); unknown values carry the undefined mark.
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
inline constexpr int kConstruction = 70;      // MRLEN
inline constexpr int kSurfaceShade = 20;      // MSHLEN
inline constexpr int kWindow = 332;           // MWNLEN (words 0-331)
inline constexpr int kDoor = 90;              // MDRLEN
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
inline constexpr int kWeightingFactors = 31;  // index (IWFB)
inline constexpr int kSpaceType = 32;         // 1 conditioned, 2 unconditioned, 3 plenum
inline constexpr int kTemperatures = 33;      // words 33-44, F (Rankine after the reader)
inline constexpr int kTemperatureCount = 12;
inline constexpr int kPeopleSchedule = 45;
inline constexpr int kLightingSchedules = 46; // words 46-50
inline constexpr int kEquipSchedules = 51;    // words 51-55
inline constexpr int kTaskLightSchedule = 56;
inline constexpr int kSourceSchedule = 57;
inline constexpr int kInfSchedule = 58;
inline constexpr int kInfMethod = 59;
inline constexpr int kInfFlowPerArea = 60;    // cfm/ft2
inline constexpr int kAirChanges = 61;
inline constexpr int kSourceType = 62;
inline constexpr int kSourcePower = 65;       // Btu/h
inline constexpr int kPeopleLatent = 70;      // Btu/h per person
inline constexpr int kPeopleSensible = 71;
inline constexpr int kLightingKw = 72;        // words 72-76: W/ft2 x area x 0.001
inline constexpr int kTaskLightKw = 82;
inline constexpr int kEquipKw = 83;           // words 83-87
inline constexpr int kEquipSensible = 88;     // words 88-92
inline constexpr int kEquipLatent = 93;       // words 93-97
inline constexpr int kSourceSensible = 98;
inline constexpr int kSourceLatent = 99;
inline constexpr int kPeople = 100;           // number of people (undefined mark when not given)
inline constexpr int kPeopleHeatGain = 101;   // total per person, Btu/h
inline constexpr int kLightingBtuh = 105;     // words 105-109, set by the reader
inline constexpr int kTaskLightWPerArea = 110;
inline constexpr int kEquipBtuh = 111;        // words 111-115, set by the reader
inline constexpr int kDaylighting = 117;
inline constexpr int kLightingTypes = 120;    // words 120-124
inline constexpr int kSpareSchedule = 137;    // a schedule the reader converts; not filled yet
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

// EXTERIOR-WALL record (MXLEN words); roofs are exterior walls.
namespace extwall {
inline constexpr int kPolygon = 8;            // index (IGEOB)
inline constexpr int kShade = 9;              // index (ISHADB) when non-zero
inline constexpr int kWindowCount = 10;
inline constexpr int kFirstWindow = 11;       // index (IWINB)
inline constexpr int kDoorCount = 12;
inline constexpr int kFirstDoor = 13;         // index (IDRB)
inline constexpr int kHourlyBuffer = 15;
inline constexpr int kOther = 18;             // index (IOTHB)
inline constexpr int kClass = 20;             // 0 wall, 1 floor, 2 roof (4 sunspace)
inline constexpr int kX = 21;                 // origin, building coordinates (ft)
inline constexpr int kY = 22;
inline constexpr int kZ = 23;
inline constexpr int kHeight = 24;
inline constexpr int kWidth = 25;
inline constexpr int kGrossArea = 26;         // ft2
inline constexpr int kNetArea = 27;           // less windows and doors
inline constexpr int kMultiplier = 28;
inline constexpr int kAbsorptance = 29;
inline constexpr int kRoughness = 30;
inline constexpr int kEmissivity = 31;
inline constexpr int kAzimuth = 38;           // deg, relative to the space
inline constexpr int kTilt = 39;              // deg
inline constexpr int kWallLinks = 74;         // list of wall-link indices (IWLB), 0 ends
inline constexpr int kWallLinkMax = 8;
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
inline constexpr int kShadingSchedule = 13;
inline constexpr int kConductSchedule = 14;
inline constexpr int kFrameWidth = 20;        // ft
inline constexpr int kMultiplier = 21;
inline constexpr int kThermTolerance = 22;    // K
inline constexpr int kX = 23;
inline constexpr int kY = 24;
inline constexpr int kWidth = 25;
inline constexpr int kHeight = 26;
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
inline constexpr int kX = 15;
inline constexpr int kY = 16;
inline constexpr int kHeight = 17;
inline constexpr int kWidth = 18;
inline constexpr int kArea = 19;
inline constexpr int kMultiplier = 20;
inline constexpr int kFunctionNames = 79;     // words 79-86: two names
}  // namespace door

// Underground surface record (MULEN words).
namespace ugwall {
inline constexpr int kPolygon = 8;
inline constexpr int kClass = 20;
inline constexpr int kX = 21;
inline constexpr int kY = 22;
inline constexpr int kZ = 23;
inline constexpr int kHeight = 24;
inline constexpr int kWidth = 25;
inline constexpr int kArea = 26;
inline constexpr int kMultiplier = 28;
inline constexpr int kUEffective = 30;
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
inline constexpr int kFilm = 18;              // added resistance
inline constexpr int kType = 26;
inline constexpr int kWindow = 50;            // index (IWINB)
inline constexpr int kAirWall = 57;
inline constexpr int kConstruction = 66;      // index (ICONSB)
inline constexpr int kWallLinks = 74;
}  // namespace intwall

// CONSTRUCTION record (MRLEN words).
namespace cons {
inline constexpr int kType = 8;               // 1 U-value, 2 layers
inline constexpr int kLayer = 9;              // index (ICONB2) of its layers, -1 none
inline constexpr int kAbsorptance = 10;
inline constexpr int kRoughness = 11;
inline constexpr int kUValue = 12;            // Btu/h-ft2-F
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

// Weighting-factor record (MWFLEN words): words 30-34 the space's
// air-temperature weighting factors.
namespace wfac {
inline constexpr int kFirst = 30;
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
    {0, 8}, {space::kWallCount, 6}, {space::kX, 11}, {space::kWeightingFactors, 1}, {space::kSpaceType, 1},
    {space::kTemperatures, 12}, {space::kPeopleSchedule, 18}, {space::kSourcePower, 1}, {space::kPeopleLatent, 2},
    {space::kLightingKw, 5}, {space::kTaskLightKw, 1}, {space::kEquipKw, 5}, {space::kEquipSensible, 5},
    {space::kEquipLatent, 5}, {space::kSourceSensible, 4}, {space::kTaskLightWPerArea, 1}, {space::kDaylighting, 1},
    {space::kLightingTypes, 5}, {space::kLinkedSpace, 1}, {space::kFloorMultiplier, 3}, {space::kFunctionNames, 24}};
inline constexpr WordRun kExteriorWall[] = {
    {0, 8}, {extwall::kPolygon, 6}, {extwall::kClass, 12}, {extwall::kAzimuth, 2}, {extwall::kConstruction, 1}};
inline constexpr WordRun kWindow[] = {{0, 9},  {window::kShade, 2},      {window::kGlassType, 3}, {window::kFrameWidth, 7},
                                      {28, 5}, {window::kSchedule37, 7}, {window::kFrameConductance, 3}, {window::kArea, 1},
                                      {window::kUnswitched, 1}};
inline constexpr WordRun kDoor[] = {{0, 9}, {door::kShade, 2}, {door::kConstruction, 1}, {door::kX, 6}};
inline constexpr WordRun kUnderground[] = {
    {0, 9}, {ugwall::kClass, 7}, {ugwall::kMultiplier, 1}, {ugwall::kUEffective, 1}, {ugwall::kAzimuth, 2},
    {ugwall::kConstruction, 1}};
inline constexpr WordRun kConstruction[] = {{0, 8}, {cons::kType, 5}};
inline constexpr WordRun kLayer[] = {{0, 8}, {layer::kCount, 3}};
inline constexpr WordRun kGlassType[] = {{0, 8}, {glass::kLayeredFlag, 4}, {21, 1}, {26, 10}};
inline constexpr WordRun kFloor[] = {{0, 8}, {floor_::kHasSpace, 9}};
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
inline constexpr int kNoth = 375;
inline constexpr int kNith = 376;
inline constexpr int kLmtb = 377;
inline constexpr int kHolidays = 378;    // HOLALT 244 words
inline constexpr int kNshtot = 622;
inline constexpr int kSpaceList = 623;   // ISPLST 1..NSP, then 4097..4096+NSP
inline constexpr int kFixedWords = 622;
constexpr int words(int nsp) { return kFixedWords + 2 * nsp; }
}  // namespace header

}  // namespace engine::ldsrec
