// The air-side part of the standard file and its records: block order and
// identifiers, the pointer record, and the word maps of the system, zone data
// and zone-in-system records. Shared by the engine's reader (READSS) and the
// standard-file writer in outside/kelvoparse.
//
// Word k of a record at work-array index J is work-array word J + k (records
// start at word 0; the 13-word schedule records number their words from 1).
// Every value is in English units; INTEGER words are int32, REAL words float.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine::airrec {

// ---- Layout of the air-side part ----------------------------------------
// Seven blocks, each a header record (identifier, length L) and a record of
// L words, read one after another from work-array word 1; an empty block is
// its header with L = 0 and an empty record. Then the attachment block (the
// same form, into BUF from word 144), then the pointer record.
namespace block {
inline constexpr int kSchedules = 1;      // 13-word schedule records (ITS, NSCHED)
inline constexpr int kWeekBlocks = 2;     // week blocks (12 words) and day schedules (24 words), NVEC words
inline constexpr int kCurves = 3;         // CURVE-FIT records (ICURVE, NCURVE, curve record length)
inline constexpr int kZones = 4;          // zone data records (IZ, NZONE, NCZD)
inline constexpr int kSystems = 5;        // system records (IS, NSYS, NSS)
inline constexpr int kZoneEntries = 6;    // zone-in-system records (NZD words each)
inline constexpr int kReports = 7;        // REPORT-BLOCK records (IRB, NRB), then HOURLY-REPORT records (IHRP, NHRP)
inline constexpr int kCount = 7;
inline constexpr int kAttachments = 8;    // the FUNCTION attachment list
}  // namespace block

// The part's records: 7 x 2 block records, 2 attachment records, the pointer
// record, the plant's 61 records, the FUNCTION block (one record when empty;
// each FUNCTION adds two).
inline constexpr int kRecordsBeforePlant = 17;
inline constexpr int kPlantRecords = 61;
inline constexpr int kRecordsWithoutFunctions = 79;

// Pointer record (INTEGER words, numbered from 1).
namespace ptr {
inline constexpr int kLength = 1;          // work-array length expected after the seven blocks
inline constexpr int kNvec = 2;            // words of block 2
inline constexpr int kNsched = 3;
inline constexpr int kNzone = 4;
inline constexpr int kNsys = 5;
inline constexpr int kPlantCount = 6;
inline constexpr int kNczd = 7;
inline constexpr int kNzd = 8;
inline constexpr int kNss = 9;
inline constexpr int kLpr = 10;
inline constexpr int kCurveLength = 11;
inline constexpr int kIts = 12;            // first word of the first schedule record
inline constexpr int kIz = 13;
inline constexpr int kIs = 14;
inline constexpr int kPlantIndex = 15;
inline constexpr int kIatt = 16;           // 0 in the file: the design file's block sets it
inline constexpr int kNrb = 17;
inline constexpr int kNhrp = 18;
inline constexpr int kIrb = 19;
inline constexpr int kIhrp = 20;
inline constexpr int kReportBlockLength = 21;
inline constexpr int kHourlyReportLength = 22;
inline constexpr int kIcurve = 23;
inline constexpr int kNcurve = 24;
inline constexpr int kReports = 25;        // words 25-61: SYSTEMS column of reports 1-37
inline constexpr int kReportCount = 37;
inline constexpr int kRunStamp = 62;       // words 62-71: TIME words 10-19
inline constexpr int kRunStampWords = 10;
inline constexpr int kTitle = 72;          // words 72-121: BUF words 91-140
inline constexpr int kTitleWords = 50;
inline constexpr int kWords = 121;
}  // namespace ptr

// Record lengths.
inline constexpr int kSystemLength = 1700;     // NSS (words 1500-1699: the design results)
inline constexpr int kZoneLength = 400;        // NCZD
inline constexpr int kZoneEntryLength = 700;   // NZD (words 600-699: the design values)
inline constexpr int kCurveLength = 60;        // curve record length (at least 59)
inline constexpr int kReportBlockLength = 11;  // as the loads program's (list follows)
inline constexpr int kHourlyReportLength = 47; // as the loads program's (blocks follow)
// An HOURLY-REPORT's destination (word 8): 1 and 2 the listing, 3 the binary
// file HRPSYS01.BIN, 4 and 5 the formatted file, 6 the program's hourly file
// only (kept for the result reader, not printed; counted as the listing's
// reports are while its schedule is on).
inline constexpr int kHourlyReportResultFileOnly = 6;
inline constexpr int kNameWords = 8;           // 32 characters in words 0-7

// Kinds of reference words: the writer stores numbers (1-based, 0 none);
// the reader turns exactly these into work-array indices.
enum class Ref : int {
    None = 0,
    Schedule,    // -> JSCHED(n)
    Curve,       // -> JCURVE(n)
    Zone,        // zone number -> (n - 1) NCZD + IZ
    ZoneEntry,   // zone-in-system number -> (n - 1) NZD + first zone-in-system record
    System,      // system number -> (n - 1) NSS + IS
    Function,    // 4 words of a FUNCTION name -> FNATT pointer (in the first word)
    Plant,       // plant component number -> (n - 1) PTRPLT 73 + PTRPLT 13 (set-up pass)
};
struct RefWord {
    int word;
    int count;
    Ref kind;
};

// How a keyword's value is stored.
// Component: a plant component's number within its command (1-based, 0 none),
// which the engine resolves itself by kind (JCOMPONENT).
enum class Field : int { Real, Integer, Symbol, Schedule, Curve, Zone, System, Plant, Function, Text, Component };
constexpr Ref refOf(Field f) {
    return f == Field::Schedule ? Ref::Schedule
           : f == Field::Curve  ? Ref::Curve
           : f == Field::Zone   ? Ref::Zone
           : f == Field::System ? Ref::System
           : f == Field::Plant  ? Ref::Plant
                                : Ref::None;
}
// One keyword of a command and the word(s) of the record it fills. Unit
// type 0: no conversion (metric input is converted to English by the writer).
struct KeywordWord {
    const char* keyword;
    int word;
    int count;
    Field field;
    int unitType;
    Ref ref;
};

// ---- System record (NSS words) -------------------------------------------
// Words the programs read by number, with their roles. Keyword words are in
// kSystemKeywords below (words fixed by number first, then the keywords the
// programs name only by keyword, in free words from kFree).
namespace sys {
inline constexpr int kName = 0;             // words 0-7
inline constexpr int kZoneCount = 8;
inline constexpr int kSecondZoneCount = 10; // second zone list (residential variable volume)
inline constexpr int kFirstZoneEntry = 15;  // zone-in-system number of its first zone (index after reading)
inline constexpr int kSecondZoneFirst = 16;
inline constexpr int kType = 20;
inline constexpr int kHeatSource = 21;      // heating coil
// Zone heat sources: word 22 the zones' reheat (terminal) source, which
// ZONE-HEAT-SOURCE fills; word 24 the zones' baseboards, which
// BASEBOARD-SOURCE fills. Every system routine, the plant's zone coils and
// the design read them there.
inline constexpr int kHeatSource22 = 22;
inline constexpr int kReheatSource = 22;    // ZONE-HEAT-SOURCE
inline constexpr int kPreheatSource = 23;
inline constexpr int kBaseboardSource = 24; // BASEBOARD-SOURCE
inline constexpr int kHook = 34;            // the record hook, call point 0.0 (FNATT pointer)
inline constexpr int kHookEnd = 38;         // the record hook, call point 1.0
inline constexpr int kKind = 42;            // 2: a second (hot-deck) fan
inline constexpr int kHeatingSchedule = 45;
inline constexpr int kCoolSupplyT = 49;
inline constexpr int kCoolingSchedule = 51;
inline constexpr int kBaseboardResetSchedule = 57;
inline constexpr int kSupplyFlow = 74;      // also the third REAL of the SS-P values line
inline constexpr int kFanSchedule = 97;
inline constexpr int kFanControl = 98;
inline constexpr int kFanPlacement = 105;   // 0 blow-through, 1 draw-through
inline constexpr int kNightCycle = 112;     // 1 all zones, 2 the first zone only
inline constexpr int kFansOffMode = 118;    // words 118-126: the fans-off operation
inline constexpr int kFanModeSchedule = 132;
inline constexpr int kSsP1 = 214;           // first REAL of the SS-P values line
inline constexpr int kSsP2 = 216;
inline constexpr int kSupplementarySource = 220;  // a heat pump's HP-SUPP-SOURCE
inline constexpr int kPilot = 227;          // furnace standby fuel
inline constexpr int kFurnaceHir = 228;
inline constexpr int kFurnaceHirCurve = 229;
inline constexpr int kPrecoolMinT = 230;
inline constexpr int kFurnaceLossCurve = 231;
inline constexpr int kCoolSetSchedule = 258;
inline constexpr int kPrecoolType = 273;
inline constexpr int kPrecoolEff = 300;
inline constexpr int kPrecoolSchedule = 301;
inline constexpr int kFurnaceAux = 308;
inline constexpr int kReportFlag = 365;
inline constexpr int kPlantConnections = 368;  // words 368-386 (plant numbers, indices after set-up)
inline constexpr int kPlantConnectionCount = 19;
inline constexpr int kHourCooling = 421;    // the hour's loads handed to the plant
inline constexpr int kHourHeating = 422;
inline constexpr int kHourElectric = 423;
inline constexpr int kMonthFirst = 421;     // monthly accumulators 421-596
inline constexpr int kMonthLast = 596;
inline constexpr int kRunLast = 770;        // run accumulators to 770
inline constexpr int kFanRunCounter = 776;
inline constexpr int kHourlyBuffer = 777;   // hourly-report buffer (block-type row 10)
inline constexpr int kOptimumStartZones = 784;
inline constexpr int kZoneFlowSchedules = 901;
// The control zone's zone-in-system record (0: none). Its zone's moisture
// items are the refrigerated items the REFG page lists.
inline constexpr int kRefrigeration = 905;
inline constexpr int kSupplementary = 925;  // SUPL report (evaporative / desiccant) record, 0 none
inline constexpr int kSupplementaryLength = 12;  // its words: month sums 0-5, run sums 6-11
inline constexpr int kHotDuctUa = 945;
inline constexpr int kHeatOn = 984;
inline constexpr int kCoolOn = 985;
inline constexpr int kFanOn = 986;
inline constexpr int kHotDeckFan = 987;
inline constexpr int kPlantNode = 1014;
// Words of the HVAC program's own (free words).
inline constexpr int kHookNames = 1015;     // words 1015-1022: FUNCTION names of the hooks of words 34 and 38
inline constexpr int kSubRecord1 = 1024;    // index of the first sub-record (loads-buffer share), 0 none
inline constexpr int kSubRecord2 = 1025;    // index of the second sub-record (design-day history), 0 none
// Words 1013-1055 belong to the plant's and the refrigerant coils' set-up
// (the connection flag, the coils' node lists, the refrigerant nodes 1050-1054
// and the heat-recovery flow limit 1055): the words below that fall in the
// range are not written at a period start.
inline constexpr int kPlantCoilFirst = 1013, kPlantCoilLast = 1055;
inline constexpr int kFraction = 1026;      // 1.0 at a period start
inline constexpr int kHumidity = 1027;      // two humidity-ratio words (0.008)
inline constexpr int kControlWords = 1029;  // eight control words, cleared at a period start
inline constexpr int kStateFlag = 1037;     // 1 at a period start; the 96 words after it cleared
inline constexpr int kStateWords = 96;
inline constexpr int kHumidityRatio = 1134; // 0.008 at a period start
inline constexpr int kSetPoint = 1135;      // 78.0 at a period start
inline constexpr int kSsn = 1136;           // SS-N: 200 words, then the eight peak defaults
inline constexpr int kSsnWords = 200;
inline constexpr int kSsnDefaults = 1336;   // words 1336-1343: 70, 45, 80, 67, 54, 80, 65, 54
inline constexpr int kFree = 1344;          // first free word of the keywords named only by keyword
// Sizes the system-type routines read: the keyword's word where a keyword
// fills it, else a word the design fills (kept when already non-zero).
inline constexpr int kMinOutsideAir = 76;   // MIN-OUTSIDE-AIR: minimum outside-air fraction
inline constexpr int kRatedFlow = 80;       // RATED-FLOW
inline constexpr int kSupplyPower = 103;    // supply fan kW (zone-unit systems: kW per cfm)
inline constexpr int kReturnPower = 109;    // return fan kW
inline constexpr int kHotPower = 127;       // hot-deck fan kW
inline constexpr int kCoolingCapacity = 195;   // COOLING-CAPACITY
inline constexpr int kCoolingEir = 197;        // COOLING-EIR
inline constexpr int kSensibleCapacity = 200;  // COOL-SH-CAP
inline constexpr int kHeatingCapacity = 214;   // HEATING-CAPACITY (negative)
inline constexpr int kHeatingEir = 216;        // HEATING-EIR
inline constexpr int kSupplementaryHeat = 219; // heat-pump supplementary heat (negative)
inline constexpr int kFloorArea = 927;      // the zones' floor area
// 1: the heating coil reclaims refrigeration heat (REFG-HTREC = YES with its
// circuit on REFG-HTREC-CKT, word 350).
inline constexpr int kRefgRecovery = 349;
// The economizer code: 1 for a water-side economizer, set by the writer when
// the system or one of its zones names a WSE-LOOP (the loop itself is the
// economizer coil's loop word 181, the zones' coil word 165).
inline constexpr int kWaterEconomizer = 65;
// The smallest air flow of the humidity balances (cfm): the air of the
// system's conditioned zones turned over once an hour, filled on reading.
inline constexpr int kHumidityFlow = 894;
}  // namespace sys

// ---- Zone data record (NCZD words) -----------------------------------------
namespace zone {
inline constexpr int kName = 0;             // words 0-7
inline constexpr int kType = 14;            // 1 conditioned, 2 unconditioned, 3 plenum
inline constexpr int kFlowSchedule = 16;
inline constexpr int kMultiplier = 20;      // SPACE MULTIPLIER x FLOOR-MULTIPLIER
inline constexpr int kTrombeVentSchedule = 71;  // VENT-SCHEDULE of the SPACE's SUNSPACE-GAP wall (schedule)
inline constexpr int kTrombe = 200;         // the Trombe-wall record (design value 33, relocated by the reader)
inline constexpr int kBaseboard = 23;       // baseboard capacity (negative)
inline constexpr int kReportFlag = 119;     // zone reports wanted
inline constexpr int kPlantConnections = 122;  // words 122-140 (plant numbers, indices after set-up)
inline constexpr int kPlantConnectionCount = 19;
inline constexpr int kElectricMeter = 126;
inline constexpr int kAuxMeter = 129;
inline constexpr int kFuelMeter = 136;
inline constexpr int kHeatingFlowSchedule = 142;
inline constexpr int kMinFlowSource = 145;  // -1 cold deck, 0 snap-acting, 1 hot deck
inline constexpr int kHourlyBuffer = 169;   // hourly-report buffer (block-type row 11)
// Design values of the zone's loads space (the design file's 48 values per
// space): value v lands at word 167 + v, so the loads side's air-temperature
// weighting factors (values 6-11) are words 173-178, its reference
// temperature (12) 179, the infiltration coefficients (17-19) 184-186, the
// envelope conductance (20) 187, floor area and volume (24, 25) 191 and 192,
// the conduction weighting factors (39-43) 206-210 and the solar ones
// (44-48) 211-215. Values 1-4 (the space's name: words 168-171, where the
// air side keeps its hot-water loop and the interior-wall list) and 33-34
// (words 200-201: the Trombe-wall record and the loads position, written by
// the air side) are not copied.
inline constexpr int kDesignFirst = 172;     // word of value 5, the first copied
inline constexpr int kDesignLast = 215;      // word of value 48, the last copied
constexpr int designWord(int v) { return 167 + v; }
constexpr bool designCopied(int v) { return (v >= 5 && v <= 32) || (v >= 35 && v <= 48); }
inline constexpr int kLoadsSpace = 201;     // the SPACE's position among the loads spaces (1-based)
inline constexpr int kElectric = 273;       // the zone's own electric power of the hour
inline constexpr int kDesignCoolT = 301;    // DESIGN-COOL-T, F
inline constexpr int kFree = 300;           // first free word of the keywords named only by keyword
// Values of the zone's SPACE (derived by the writer).
inline constexpr int kInitialTemperature = 350;
inline constexpr int kArea = 351;           // ft2 (one zone)
inline constexpr int kVolume = 352;         // ft3
inline constexpr int kPeople = 353;
inline constexpr int kInfiltrationMethod = 354;
inline constexpr int kInfiltrationFlow = 355;  // cfm
inline constexpr int kNaturalVentilation = 356;
inline constexpr int kInteriorWalls = 357;  // number of interior walls of the SPACE
inline constexpr int kSunspace = 358;       // 1: the SPACE is a sunspace
inline constexpr int kHooks = 360;          // two hook words 360-361 (FNATT pointers)
inline constexpr int kHookNames = 362;      // words 362-369: their FUNCTION names
// The coupling of a sunspace and the zones behind its common walls (written
// by the writer, checked on reading): the list of the zone's common walls
// (word 170 its work-array index, 171 the count; three words per wall: the
// slot of the zone on the other side, a conductance for the correction at
// the loads' assumed sunspace temperature, and the wall record's index), the
// role (216: 1 the sunspace, 2 a zone behind one), the wall records whose
// hourly words come from this zone's loads space (217 the count, 218 the
// index of the first; they follow one another), and the zone's slot in the
// shared table of published zone temperatures (221).
inline constexpr int kCommonWallList = 170;
inline constexpr int kCommonWallCount = 171;
inline constexpr int kSunspaceRole = 216;
inline constexpr int kLoadsWallCount = 217;
inline constexpr int kFirstLoadsWall = 218;
inline constexpr int kSlot = 221;
inline constexpr int kMaxSlots = 1024;
}  // namespace zone

// ---- Sunspace common-wall record --------------------------------------------
// One record per wall between a sunspace and a zone behind it, in the vector
// block after the week blocks and day schedules; the zones' lists point at
// it by absolute work-array index. 36 words plus 7 arrays of its response-
// factor terms (the writer gives every wall steady conduction: no terms).
// Words 1-3 are the loads program's values of the hour (filled by the hourly
// zone-input reading): the solar its windows passed into the space behind,
// the solar the wall absorbed (both already shared between the two spaces by
// the loads program) and the windows' conductance x area. Word 0, the solar
// that the coupling adds on the wall's sunspace face, stays 0 so that the
// absorbed solar is not counted twice.
namespace sunwall {
inline constexpr int kFaceSolar = 0;
inline constexpr int kPassedSolar = 1;
inline constexpr int kAbsorbedSolar = 2;
inline constexpr int kWindowConductance = 3;
inline constexpr int kArea = 13;            // opaque area (ft2): the wall less its windows
inline constexpr int kFilm = 16;            // each face's film resistance Rf
inline constexpr int kU = 17;               // the wall's conductance between its faces
inline constexpr int kLowVent = 18;         // the openings of air-flow type 4: low and high areas (ft2)
inline constexpr int kHighVent = 19;
inline constexpr int kDoorHeight = 20;      // the doorway of air-flow type 5 (ft)
inline constexpr int kDoorWidth = 21;
inline constexpr int kVentHeight = 22;      // the openings' height apart (ft)
inline constexpr int kTerms = 23;           // response-factor terms (0: steady)
inline constexpr int kFluxRatio = 24;       // flux-history coefficient of the terms
inline constexpr int kCoupled = 25;         // 1
inline constexpr int kAirFlow = 30;         // 1 no exchange of air, 2-5 the exchanges, 6 none and no sub-steps
inline constexpr int kFanFlow = 31;         // the fan of air-flow types 2 and 3 (cfm)
inline constexpr int kMinDifference = 32;   // smallest sunspace-over-zone difference at which air flows (F)
inline constexpr int kFanPower = 33;        // its power per cfm (kW)
inline constexpr int kSlotA = 34;           // slot of the zone of the space the wall is defined in
inline constexpr int kSlotB = 35;           // slot of the zone NEXT-TO it
inline constexpr int kLength = 36;          // without terms
// With n terms, seven arrays of n words follow word 36 (array j, 1-7, at
// 36 + (j - 1) n): the two faces' temperature histories of the calculation
// for the zone behind the sunspace (1-2) and of the sunspace's (3-4), the
// self factors of the face towards the zone in slot word 35 (5), the cross
// factors (6) and the self factors of the face towards slot word 34 (7).
constexpr int array(int j, int n) { return kLength + (j - 1) * n; }
inline constexpr int kEntryWords = 3;       // words per wall in a zone's list
}  // namespace sunwall

// ---- Zone-in-system record (NZD words) -------------------------------------
namespace zis {
inline constexpr int kZone = 0;             // zone number (index of the zone data record after reading)
inline constexpr int kTemperature = 1;      // TZONE
inline constexpr int kExtraction = 5;       // QEXT
inline constexpr int kFlow = 7;             // CFMZ
inline constexpr int kHeatingAvailable = 9;
inline constexpr int kCoolingAvailable = 10;
inline constexpr int kCapacity11 = 11;
inline constexpr int kCapacity12 = 12;      // also the first REAL of a zone's SS-P values line
inline constexpr int kMonthFirst = 25;      // monthly accumulators 25-118
inline constexpr int kMonthLast = 118;
inline constexpr int kRunLast = 229;        // run accumulators to 229
inline constexpr int kSunspaceDone = 100;
inline constexpr int kMinTracker = 230;     // -888 at a clear
inline constexpr int kMaxTracker = 231;     // 888 at a clear
inline constexpr int kHeatingSetPoint = 335;
inline constexpr int kCoolingSetPoint = 336;
inline constexpr int kNodes31 = 345;        // node list of type 31
inline constexpr int kNodes32 = 346;        // node list of type 32
inline constexpr int kStorage = 350;        // heat-storage sub-record (TROMWL state), index or 0
inline constexpr int kWallLinkCount = 351;
inline constexpr int kWallLinks = 352;      // index of the list of linked records, or 0
inline constexpr int kHeatFlows = 353;      // 12 heat-flow words 353-364
inline constexpr int kHistory = 365;        // three history words 365-367
inline constexpr int kTemperatures = 368;   // five temperature words 368-372
inline constexpr int kHumidity = 373;       // humidity ratio, two words 373-374
inline constexpr int kPeak80 = 375;         // 80.0
inline constexpr int kPeak67 = 376;         // 67.0
inline constexpr int kCleared = 377;        // two words cleared 377-378
inline constexpr int kFractions = 379;      // two fraction words 379-380 (1.0)
inline constexpr int kFlags = 381;          // two flag words 381-382 (cleared)
inline constexpr int kSso = 400;            // SS-O: 200 words 400-599
inline constexpr int kSsoWords = 200;
// The zone's design sizes the system-type routines read (the design fills
// them from its values at 600-699 when they are 0).
inline constexpr int kDesignFlow = 7;           // supply flow (CFMAX; the hour's flow later)
inline constexpr int kDesignOutsideAir = 8;     // minimum outside-air flow
inline constexpr int kCoolingCapacity = 11;     // zone unit cooling capacity
inline constexpr int kHeatingCapacity = 12;     // zone unit heating capacity (negative)
inline constexpr int kHeatingRate = 13;         // design heating addition rate (negative)
inline constexpr int kCoolingRate = 14;         // design cooling extraction rate
inline constexpr int kDesignHeatFlow = 241;     // heating flow (CFMAXH)
inline constexpr int kSensibleCapacity = 242;   // zone unit sensible cooling capacity
inline constexpr int kDesignMinFlowRatio = 243; // minimum flow ratio
inline constexpr int kDesignRatedFlow = 244;    // rated unit flow
}  // namespace zis

// ---- Keyword tables (generated from one list; see the writer's tests) -------
// System: every keyword of the command and the word it fills.
inline constexpr KeywordWord kSystemKeywords[] = {
    {"TYPE", 20, 1, Field::Symbol, 0, Ref::None},
    {"HEAT-SOURCE", 21, 1, Field::Symbol, 0, Ref::None},
    {"PREHEAT-SOURCE", 23, 1, Field::Symbol, 0, Ref::None},
    {"ZONE-HEAT-SOURCE", 22, 1, Field::Symbol, 0, Ref::None},
    {"BASEBOARD-SOURCE", 24, 1, Field::Symbol, 0, Ref::None},
    {"HEATING-SCHEDULE", 45, 1, Field::Schedule, 0, Ref::Schedule},
    {"COOLING-SCHEDULE", 51, 1, Field::Schedule, 0, Ref::Schedule},
    {"BBRD-RESET-SCH", 57, 1, Field::Schedule, 0, Ref::Schedule},
    {"SUPPLY-FLOW", 74, 1, Field::Real, 25, Ref::None},
    {"RETURN-FLOW", 75, 1, Field::Real, 25, Ref::None},
    {"FANS-OFF-MIN-SCH", 77, 1, Field::Schedule, 0, Ref::Schedule},
    {"VENT-METHOD", 84, 1, Field::Symbol, 0, Ref::None},
    {"VENT-TEMP-SCH", 85, 1, Field::Schedule, 0, Ref::Schedule},
    {"NATURAL-VENT-AC", 86, 1, Field::Real, 0, Ref::None},
    {"NATURAL-VENT-SCH", 90, 1, Field::Schedule, 0, Ref::Schedule},
    {"OPEN-VENT-SCH", 91, 1, Field::Schedule, 0, Ref::Schedule},
    {"HSUPPLY-FLOW", 92, 1, Field::Real, 25, Ref::None},
    {"FAN-SCHEDULE", 97, 1, Field::Schedule, 0, Ref::Schedule},
    {"FAN-CONTROL", 98, 1, Field::Symbol, 0, Ref::None},
    {"FAN-PLACEMENT", 105, 1, Field::Symbol, 0, Ref::None},
    {"NIGHT-CYCLE-CTRL", 112, 1, Field::Symbol, 0, Ref::None},
    {"FANS-OFF-MODE", 118, 1, Field::Symbol, 0, Ref::None},
    {"FANS-OFF-SCH", 119, 1, Field::Schedule, 0, Ref::Schedule},
    {"FANS-OFF-DT", 120, 1, Field::Real, 74, Ref::None},
    {"FANS-OFF-FLOW", 121, 1, Field::Real, 0, Ref::None},
    {"FANS-OFF-RATIOS", 122, 5, Field::Real, 0, Ref::None},
    {"HFAN-CONTROL", 129, 1, Field::Symbol, 0, Ref::None},
    {"FAN-MODE-SCH", 132, 1, Field::Schedule, 0, Ref::Schedule},
    {"RETURN-FAN-CONTR", 142, 1, Field::Symbol, 0, Ref::None},
    {"DDS-TYPE", 42, 1, Field::Symbol, 0, Ref::None},
    {"FURNACE-HIR", 228, 1, Field::Real, 22, Ref::None},
    {"FURNACE-HIR-FPLR", 229, 1, Field::Curve, 0, Ref::Curve},
    {"PRECOOL-MIN-T", 230, 1, Field::Real, 8, Ref::None},
    {"COOL-SET-SCH", 258, 1, Field::Schedule, 0, Ref::Schedule},
    {"PRECOOL-TYPE", 273, 1, Field::Symbol, 0, Ref::None},
    {"PRECOOL-EFF", 300, 1, Field::Real, 0, Ref::None},
    {"WSE-HX-EFF", 274, 1, Field::Real, 0, Ref::None},
    {"WSE-MIN-DT", 66, 1, Field::Real, 74, Ref::None},
    {"PRECOOL-SCH", 301, 1, Field::Schedule, 0, Ref::Schedule},
    {"FURNACE-AUX", 308, 1, Field::Real, 4, Ref::None},
    {"SYSTEM-REPORTS", 365, 1, Field::Symbol, 0, Ref::None},
    {"HW-LOOP", 368, 1, Field::Plant, 0, Ref::Plant},
    {"ZONE-HW-LOOP", 369, 1, Field::Plant, 0, Ref::Plant},
    {"BBRD-LOOP", 370, 1, Field::Plant, 0, Ref::Plant},
    {"PHW-LOOP", 371, 1, Field::Plant, 0, Ref::Plant},
    {"DHW-LOOP", 372, 1, Field::Plant, 0, Ref::Plant},
    {"DESC-LOOP", 373, 1, Field::Plant, 0, Ref::Plant},
    {"CHW-LOOP", 374, 1, Field::Plant, 0, Ref::Plant},
    {"MSTR-ELEC-METER", 375, 1, Field::Plant, 0, Ref::Plant},
    {"CW-LOOP", 376, 1, Field::Plant, 0, Ref::Plant},
    {"WSE-LOOP", 377, 1, Field::Plant, 0, Ref::Plant},
    {"REFG-CW-LOOP", 378, 1, Field::Plant, 0, Ref::Plant},
    {"HTREC-DW-HEATER", 379, 1, Field::Plant, 0, Ref::Plant},
    {"DESC-CHILLER", 380, 1, Field::Plant, 0, Ref::Plant},
    {"MSTR-FUEL-METER", 382, 1, Field::Plant, 0, Ref::Plant},
    {"OPT-START-ZONES", 784, 1, Field::Real, 0, Ref::None},
    {"ZONE-FLOW-SCHEDS", 901, 1, Field::Symbol, 0, Ref::None},
    {"HOT-DUCT-UA", 945, 1, Field::Real, 14, Ref::None},
    {"SIZING-OPTION", 1344, 1, Field::Symbol, 0, Ref::None},
    {"SIZING-RATIO", 1345, 1, Field::Real, 0, Ref::None},
    {"COOL-SIZING-RATI", 1346, 1, Field::Real, 0, Ref::None},
    {"HEAT-SIZING-RATI", 1347, 1, Field::Real, 0, Ref::None},
    {"RETURN-AIR-PATH", 1348, 1, Field::Symbol, 0, Ref::None},
    {"EVAP-CL-TYPE", 263, 1, Field::Symbol, 0, Ref::None},
    {"INDIR-EFF", 268, 1, Field::Real, 0, Ref::None},
    {"DIRECT-EFF", 267, 1, Field::Real, 0, Ref::None},
    {"EVAP-CL-AIR", 1352, 1, Field::Real, 0, Ref::None},
    {"EVAP-CL-LIMIT-T", 269, 1, Field::Real, 8, Ref::None},
    {"EVAP-CL+M-SUP", 265, 1, Field::Symbol, 0, Ref::None},
    {"EVAP-CL+REC-RA", 266, 1, Field::Symbol, 0, Ref::None},
    {"HW-VALVE-TYPE", 1356, 1, Field::Symbol, 0, Ref::None},
    {"CHW-VALVE-TYPE", 1357, 1, Field::Symbol, 0, Ref::None},
    {"CW-VALVE", 1358, 1, Field::Symbol, 0, Ref::None},
    {"CONDENSER-TYPE", 1359, 1, Field::Symbol, 0, Ref::None},
    {"CONTROL-ZONE", 1360, 1, Field::Zone, 0, Ref::Zone},
    {"COOLING-CAPACITY", 195, 1, Field::Real, 4, Ref::None},
    {"REFG-LIQUID-CKT", 187, 1, Field::Component, 0, Ref::None},
    {"REFG-SUCTION-CKT", 188, 1, Field::Component, 0, Ref::None},
    {"REFG-DEPRESSION", 189, 1, Field::Real, 74, Ref::None},
    {"COOL-SH-CAP", 200, 1, Field::Real, 4, Ref::None},
    {"COOLING-EIR", 197, 1, Field::Real, 22, Ref::None},
    {"HEATING-CAPACITY", 214, 1, Field::Real, 4, Ref::None},
    {"HEATING-EIR", 216, 1, Field::Real, 22, Ref::None},
    {"PREHEAT-CAPACITY", 1366, 1, Field::Real, 4, Ref::None},
    {"PREHEAT-T", 1367, 1, Field::Real, 8, Ref::None},
    {"INDUCTION-RATIO", 1368, 1, Field::Real, 0, Ref::None},
    {"SUPPLY-KW/FLOW", 1369, 1, Field::Real, 56, Ref::None},
    {"SUPPLY-DELTA-T", 1370, 1, Field::Real, 74, Ref::None},
    {"SUPPLY-STATIC", 1371, 1, Field::Real, 26, Ref::None},
    {"SUPPLY-EFF", 1372, 1, Field::Real, 0, Ref::None},
    {"SUPPLY-MECH-EFF", 1373, 1, Field::Real, 0, Ref::None},
    {"FAN-EIR-FPLR", 117, 1, Field::Curve, 0, Ref::Curve},
    {"INDOOR-FAN-MODE", 1375, 1, Field::Symbol, 0, Ref::None},
    {"RETURN-STATIC", 1376, 1, Field::Real, 26, Ref::None},
    {"RETURN-EFF", 1377, 1, Field::Real, 0, Ref::None},
    {"RETURN-MECH-EFF", 1378, 1, Field::Real, 0, Ref::None},
    {"RETURN-EIR-FPLR", 143, 1, Field::Curve, 0, Ref::Curve},
    {"HSUPPLY-STATIC", 1380, 1, Field::Real, 26, Ref::None},
    {"HSUPPLY-EFF", 1381, 1, Field::Real, 0, Ref::None},
    {"HSUPPLY-MECH-EFF", 1382, 1, Field::Real, 0, Ref::None},
    {"HFAN-EIR-FPLR", 130, 1, Field::Curve, 0, Ref::Curve},
    {"REHEAT-DELTA-T", 1384, 1, Field::Real, 74, Ref::None},
    {"DUCT-AIR-LOSS", 1385, 1, Field::Real, 0, Ref::None},
    {"DUCT-AIR-LOSS-OA", 1386, 1, Field::Real, 0, Ref::None},
    {"DUCT-DT", 1387, 1, Field::Real, 74, Ref::None},
    {"HOT-DUCT-DT", 1388, 1, Field::Real, 74, Ref::None},
    {"DUCT-UA", 1389, 1, Field::Real, 14, Ref::None},
    {"RETURN-UA", 1390, 1, Field::Real, 14, Ref::None},
    {"DUCT-ZONE", 1391, 1, Field::Zone, 0, Ref::Zone},
    {"OA-CONTROL", 78, 1, Field::Symbol, 0, Ref::None},
    {"DRYBULB-LIMIT", 58, 1, Field::Real, 8, Ref::None},
    {"ECONO-LOCKOUT", 60, 1, Field::Symbol, 0, Ref::None},
    {"COOL-CONTROL", 1395, 1, Field::Symbol, 0, Ref::None},
    {"MIN-SUPPLY-T", 1396, 1, Field::Real, 8, Ref::None},
    {"COOL-SET-T", 1397, 1, Field::Real, 8, Ref::None},
    {"COOL-MAX-RESET-T", 1398, 1, Field::Real, 8, Ref::None},
    {"COOL-RESET-SCH", 1399, 1, Field::Schedule, 0, Ref::Schedule},
    {"HEAT-CONTROL", 1400, 1, Field::Symbol, 0, Ref::None},
    {"MAX-SUPPLY-T", 1401, 1, Field::Real, 8, Ref::None},
    {"HEAT-SET-T", 1402, 1, Field::Real, 8, Ref::None},
    {"HEAT-MIN-RESET-T", 1403, 1, Field::Real, 8, Ref::None},
    {"HEAT-RESET-SCH", 1404, 1, Field::Schedule, 0, Ref::Schedule},
    {"MIN-HUMIDITY", 1405, 1, Field::Real, 24, Ref::None},
    {"MAX-HUMIDITY", 1406, 1, Field::Real, 24, Ref::None},
    {"CRANKCASE-HEAT", 1407, 1, Field::Real, 28, Ref::None},
    {"COOL-STAGES", 1408, 2, Field::Real, 0, Ref::None},
    {"HEAT-STAGES", 1410, 2, Field::Real, 0, Ref::None},
    {"MIN-FLOW-RATIO", 1412, 1, Field::Real, 0, Ref::None},
    {"HMIN-FLOW-RATIO", 1413, 1, Field::Real, 0, Ref::None},
    {"MIN-UNLOAD-RATIO", 207, 1, Field::Real, 0, Ref::None},
    {"MIN-HGB-RATIO", 1415, 1, Field::Real, 0, Ref::None},
    {"MIN-OUTSIDE-AIR", 76, 1, Field::Real, 0, Ref::None},
    {"MIN-OA-METHOD", 1417, 1, Field::Symbol, 0, Ref::None},
    {"MAX-OA-FRACTION", 83, 1, Field::Real, 0, Ref::None},
    {"OA-EXHAUST-DT", 1419, 1, Field::Real, 74, Ref::None},
    {"COIL-BF", 1420, 1, Field::Real, 0, Ref::None},
    {"COOL-CTRL-RANGE", 1421, 1, Field::Real, 74, Ref::None},
    {"COOL-CLOSS-MIN", 1422, 1, Field::Real, 0, Ref::None},
    {"HEAT-CLOSS-MIN", 1423, 1, Field::Real, 0, Ref::None},
    {"AIR/TEMP-CONTROL", 1424, 1, Field::Symbol, 0, Ref::None},
    {"COOL-CAP-FT", 1425, 1, Field::Curve, 0, Ref::Curve},
    {"COOL-SH-FT", 1426, 1, Field::Curve, 0, Ref::Curve},
    {"COOL-EIR-FT", 1427, 1, Field::Curve, 0, Ref::Curve},
    {"COOL-CLOSS-FPLR", 1428, 1, Field::Curve, 0, Ref::Curve},
    {"COIL-BF-FT", 1429, 1, Field::Curve, 0, Ref::Curve},
    {"COIL-BF-FFLOW", 1430, 1, Field::Curve, 0, Ref::Curve},
    {"COIL-BF-FPLR", 1431, 1, Field::Curve, 0, Ref::Curve},
    {"COOL-EIR-FPLR", 1432, 1, Field::Curve, 0, Ref::Curve},
    {"HEAT-CAP-FT", 1433, 1, Field::Curve, 0, Ref::Curve},
    {"HEAT-EIR-FT", 1434, 1, Field::Curve, 0, Ref::Curve},
    {"HEAT-EIR-FPLR", 1435, 1, Field::Curve, 0, Ref::Curve},
    {"DEFROST-TYPE", 1436, 1, Field::Symbol, 0, Ref::None},
    {"RECOVER-EXHAUST", 333, 1, Field::Symbol, 0, Ref::None},
    {"ERV-RECOVER-TYPE", 1438, 1, Field::Symbol, 0, Ref::None},
    {"ERV-RUN-CTRL", 1439, 1, Field::Symbol, 0, Ref::None},
    {"ERV-SENSIBLE-EFF", 79, 1, Field::Real, 0, Ref::None},
    {"ERV-LATENT-EFF", 1441, 1, Field::Real, 0, Ref::None},
    {"ERV-OA-STATIC", 1442, 1, Field::Real, 26, Ref::None},
    {"ERV-EXH-STATIC", 1443, 1, Field::Real, 26, Ref::None},
    {"ERV-PURGE", 1444, 1, Field::Real, 25, Ref::None},
    {"ERV-SCHEDULE", 334, 1, Field::Schedule, 0, Ref::Schedule},
    {"ERV-RECOVER-MODE", 1446, 1, Field::Symbol, 0, Ref::None},
    {"ERV-TEMP-CTRL", 1447, 1, Field::Symbol, 0, Ref::None},
    {"ERV-CAP-CTRL", 1448, 1, Field::Symbol, 0, Ref::None},
    {"ERV-FROST-CTRL", 1449, 1, Field::Symbol, 0, Ref::None},
    {"ERV-FANS", 1450, 1, Field::Symbol, 0, Ref::None},
    {"NATURAL-VENT-KW", 1451, 1, Field::Real, 28, Ref::None},
    {"REFG-HTREC", 1452, 1, Field::Symbol, 0, Ref::None},
    {"REFG-HTREC-CKT", 350, 1, Field::Component, 0, Ref::None},
    {"REFG-HTREC-CAP", 351, 1, Field::Real, 4, Ref::None},
    {"REFG-HTREC-TD", 352, 1, Field::Real, 74, Ref::None},
    {"HFAN-SCHEDULE", 1455, 1, Field::Schedule, 0, Ref::Schedule},
    {"FANS-OFF-ZN-SCH", 1456, 1, Field::Schedule, 0, Ref::Schedule},
    {"RATED-FLOW", 80, 1, Field::Real, 25, Ref::None},
    {"RETURN-DELTA-T", 1458, 1, Field::Real, 74, Ref::None},
    {"HSUPPLY-DELTA-T", 1459, 1, Field::Real, 74, Ref::None},
    {"RETURN-KW/FLOW", 1460, 1, Field::Real, 56, Ref::None},
    {"HSUPPLY-KW/FLOW", 1461, 1, Field::Real, 56, Ref::None},
    {"SUPPLY-MOTOR-AIR", 1462, 1, Field::Symbol, 0, Ref::None},
    {"RETURN-MOTOR-AIR", 1463, 1, Field::Symbol, 0, Ref::None},
    {"HSUPPLY-MTR-AIR", 1464, 1, Field::Symbol, 0, Ref::None},
    {"OA-FROM-SYSTEM", 363, 1, Field::System, 0, Ref::System},
    {"HP-LOW-T-LIMIT", 1466, 1, Field::Real, 8, Ref::None},
    {"HP-DEFROST-T", 1467, 1, Field::Real, 8, Ref::None},
    {"HP-DEFROST-FT", 1468, 1, Field::Curve, 0, Ref::Curve},
    {"HP-SUPP-SOURCE", 1469, 1, Field::Symbol, 0, Ref::None},
    {"HP-SUPP-T-LIMIT", 1470, 1, Field::Real, 8, Ref::None},
    {"HP-REF-CAP-RATIO", 1471, 1, Field::Real, 0, Ref::None},
    {"CHW-COIL-CAP-FT", 1472, 1, Field::Curve, 0, Ref::Curve},
    // The water coils' capacity curves on the plant's loops (the writer gives
    // a system that names none the default coil curves; CHW-COIL-CAP-FT is
    // copied to word 324).
    {"HW-COIL-CAP-FT", 318, 1, Field::Curve, 0, Ref::Curve},
    {"HW-CAP-FAIRFLOW", 319, 1, Field::Curve, 0, Ref::Curve},
    {"HW-CAP-FWTRFLOW", 335, 1, Field::Curve, 0, Ref::Curve},
    {"CHW-CAP-FAIRFLOW", 325, 1, Field::Curve, 0, Ref::Curve},
    {"CHW-CAP-FWTRFLOW", 336, 1, Field::Curve, 0, Ref::Curve},
    {"ECONO-MIN-RELIEF", 1473, 1, Field::Real, 0, Ref::None},
    {"WSE-COIL-DP", 1474, 1, Field::Real, 26, Ref::None},
    {"WSE-COIL-KW/FLOW", 1475, 1, Field::Real, 56, Ref::None},
    {"SUPPLY-FLOW-RATI", 1476, 1, Field::Real, 0, Ref::None},
    {"RETURN-FLOW-RATI", 1477, 1, Field::Real, 0, Ref::None},
    {"DESC-WHEEL-TYPE", 1478, 1, Field::Symbol, 0, Ref::None},
    {"DESC-FLOW-FRAC", 1479, 1, Field::Real, 0, Ref::None},
    {"DESC-REGEN-FLOW", 1480, 1, Field::Real, 25, Ref::None},
    {"DESC-HXE", 1481, 1, Field::Real, 0, Ref::None},
    {"DESC-DELPHX", 1482, 1, Field::Real, 26, Ref::None},
    {"DESC-EVEFFR", 1483, 1, Field::Real, 0, Ref::None},
    {"DESC-MODE", 1484, 1, Field::Symbol, 0, Ref::None},
    {"PTGSD-ENT-CAP-FT", 1485, 1, Field::Curve, 0, Ref::Curve},
    {"PTGSD-ENT-EIR-FT", 1486, 1, Field::Curve, 0, Ref::Curve},
    // Packaged units and heat pumps: the words the unit models read.
    {"OUTDOOR-FAN-KW", 210, 1, Field::Real, 0, Ref::None},
    {"OUTDOOR-FAN-T", 211, 1, Field::Real, 8, Ref::None},
    {"OUTDOOR-FAN-MODE", 212, 1, Field::Symbol, 0, Ref::None},
    {"HP-KIND", 213, 1, Field::Symbol, 0, Ref::None},
    {"HP-SUPP-CAPACITY", 219, 1, Field::Real, 4, Ref::None},
    {"DEFROST-CAP-RAT", 224, 1, Field::Real, 0, Ref::None},
    {"DEFROST-CTRL", 225, 1, Field::Symbol, 0, Ref::None},
    {"CRANKCASE-MAX-T", 237, 1, Field::Real, 8, Ref::None},
    {"EVAP-PUMP-KW", 264, 1, Field::Real, 0, Ref::None},
    {"COOL-EIR-FSPEED", 278, 1, Field::Curve, 0, Ref::Curve},
    {"HEAT-EIR-FSPEED", 284, 1, Field::Curve, 0, Ref::Curve},
    {"HEAT-CLOSS-FPLR", 290, 1, Field::Curve, 0, Ref::Curve},
    {"COOL-CAP-FSPEED", 295, 1, Field::Curve, 0, Ref::Curve},
    {"HEAT-CAP-FSPEED", 296, 1, Field::Curve, 0, Ref::Curve},
    {"HEAT-MAX-SPEED", 312, 1, Field::Real, 0, Ref::None},
    {"HEAT-MIN-SPEED", 313, 1, Field::Real, 0, Ref::None},
    {"COOL-MAX-SPEED", 314, 1, Field::Real, 0, Ref::None},
    {"COOL-MIN-SPEED", 315, 1, Field::Real, 0, Ref::None},
    {"EVAP-CL-MODE", 387, 1, Field::Symbol, 0, Ref::None},
    {"EVAP-2-FLOW-FRAC", 388, 1, Field::Real, 0, Ref::None},
    {"EVAP-2-PUMP-FRAC", 389, 1, Field::Real, 0, Ref::None},
    {"EVAP-2-EFF-MULT", 390, 1, Field::Real, 0, Ref::None},
    // The packaged desiccant unit's wheel at a quarter of the design flow
    // and its regeneration heat (the full-flow leaving state is
    // PTGSD-ENT-CAP-FT / -EIR-FT, copied to words 246 and 248).
    {"PTGSD-QRT-CAP-FT", 247, 1, Field::Curve, 0, Ref::Curve},
    {"PTGSD-QRT-EIR-FT", 249, 1, Field::Curve, 0, Ref::Curve},
    {"PTGSD-REG-FT", 250, 1, Field::Curve, 0, Ref::Curve},
    {"PTGSD-QRT-REG-FT", 251, 1, Field::Curve, 0, Ref::Curve},
};
// Zone: every keyword of the command and the word it fills.
inline constexpr KeywordWord kZoneKeywords[] = {
    {"TYPE", 14, 1, Field::Symbol, 0, Ref::None},
    {"FLOW-FRAC-SCH", 16, 1, Field::Schedule, 0, Ref::Schedule},
    {"BASEBOARD-RATING", 23, 1, Field::Real, 4, Ref::None},
    {"ZONE-REPORTS", 119, 1, Field::Symbol, 0, Ref::None},
    {"HW-LOOP", 122, 1, Field::Plant, 0, Ref::Plant},
    {"CHW-LOOP", 123, 1, Field::Plant, 0, Ref::Plant},
    {"CW-LOOP", 124, 1, Field::Plant, 0, Ref::Plant},
    {"DHW-LOOP", 125, 1, Field::Plant, 0, Ref::Plant},
    {"BBRD-LOOP", 127, 1, Field::Plant, 0, Ref::Plant},
    {"WSE-LOOP", 128, 1, Field::Plant, 0, Ref::Plant},
    {"SS-EXCH-SET-SCH", 44, 1, Field::Schedule, 0, Ref::Schedule},
    {"SS-EXCH-AVL-SCH", 45, 1, Field::Schedule, 0, Ref::Schedule},
    {"SS-VENT-ACH", 46, 1, Field::Real, 0, Ref::None},
    {"SS-VENT-WIND", 47, 1, Field::Real, 25, Ref::None},
    {"SS-VENT-STACK", 48, 1, Field::Real, 25, Ref::None},
    {"SS-VENT-SET-SCH", 49, 1, Field::Schedule, 0, Ref::Schedule},
    {"SS-VENT-AVL-SCH", 50, 1, Field::Schedule, 0, Ref::Schedule},
    {"SS-VENT-MAX-T", 51, 1, Field::Real, 8, Ref::None},
    {"SS-VENT-KW/FLOW", 52, 1, Field::Real, 56, Ref::None},
    {"HFLOW-FRAC-SCH", 142, 1, Field::Schedule, 0, Ref::Schedule},
    {"MIN-FLOW-SOURCE", 145, 1, Field::Symbol, 0, Ref::None},
    {"SIZING-OPTION", 300, 1, Field::Symbol, 0, Ref::None},
    {"DESIGN-COOL-T", 301, 1, Field::Real, 8, Ref::None},
    {"DESIGN-HEAT-T", 302, 1, Field::Real, 8, Ref::None},
    {"COOL-TEMP-SCH", 303, 1, Field::Schedule, 0, Ref::Schedule},
    {"HEAT-TEMP-SCH", 304, 1, Field::Schedule, 0, Ref::Schedule},
    {"THERMOSTAT-TYPE", 305, 1, Field::Symbol, 0, Ref::None},
    {"COOLING-CAPACITY", 306, 1, Field::Real, 4, Ref::None},
    {"COOL-SH-CAP", 307, 1, Field::Real, 4, Ref::None},
    {"HEATING-CAPACITY", 308, 1, Field::Real, 4, Ref::None},
    {"ASSIGNED-FLOW", 309, 1, Field::Real, 25, Ref::None},
    {"HASSIGNED-FLOW", 310, 1, Field::Real, 25, Ref::None},
    {"FLOW/AREA", 311, 1, Field::Real, 67, Ref::None},
    {"MIN-FLOW-RATIO", 312, 1, Field::Real, 0, Ref::None},
    {"OA-FLOW/PER", 313, 1, Field::Real, 25, Ref::None},
    {"OUTSIDE-AIR-FLOW", 314, 1, Field::Real, 25, Ref::None},
    {"OA-CHANGES", 315, 1, Field::Real, 0, Ref::None},
    {"MIN-FLOW/AREA", 316, 1, Field::Real, 67, Ref::None},
    {"HMIN-FLOW/AREA", 317, 1, Field::Real, 67, Ref::None},
    {"HFLOW/AREA", 318, 1, Field::Real, 67, Ref::None},
    {"AIR-CHANGES/HR", 319, 1, Field::Real, 0, Ref::None},
    {"HAIR-CHANGES/HR", 320, 1, Field::Real, 0, Ref::None},
    {"THROTTLING-RANGE", 321, 1, Field::Real, 74, Ref::None},
    {"REHEAT-DELTA-T", 322, 1, Field::Real, 74, Ref::None},
    {"TERMINAL-TYPE", 323, 1, Field::Symbol, 0, Ref::None},
    {"ZONE-FAN-T-SCH", 324, 1, Field::Schedule, 0, Ref::Schedule},
    {"INDUCED-AIR-ZONE", 325, 1, Field::Zone, 0, Ref::Zone},
    {"BASEBOARD-CTRL", 63, 1, Field::Symbol, 0, Ref::None},  // where every system routine reads it
    {"EXHAUST-FLOW", 327, 1, Field::Real, 25, Ref::None},
    {"EXHAUST-STATIC", 328, 1, Field::Real, 26, Ref::None},
    {"EXHAUST-EFF", 329, 1, Field::Real, 0, Ref::None},
    {"DESIGN-HEAT-LOAD", 330, 1, Field::Real, 4, Ref::None},
    {"DESIGN-COOL-LOAD", 331, 1, Field::Real, 4, Ref::None},
    {"HMIN-FLOW-RATIO", 332, 1, Field::Real, 0, Ref::None},
    {"CMIN-FLOW-RATIO", 333, 1, Field::Real, 0, Ref::None},
    {"MIXING-BOX-RATIO", 334, 1, Field::Real, 0, Ref::None},
    {"EXHAUST-KW/FLOW", 335, 1, Field::Real, 56, Ref::None},
    {"RATED-FLOW", 336, 1, Field::Real, 25, Ref::None},
    {"ZONE-FAN-FLOW", 337, 1, Field::Real, 25, Ref::None},
    {"ZONE-FAN-RATIO", 338, 1, Field::Real, 0, Ref::None},
    {"ZONE-FAN-KW/FLOW", 339, 1, Field::Real, 56, Ref::None},
    {"Z-ZONE", 340, 1, Field::Real, 15, Ref::None},
    {"ZNEUTRAL-LEVEL", 341, 1, Field::Real, 0, Ref::None},
    {"HOR-VENT-FRAC", 342, 1, Field::Real, 0, Ref::None},
    {"FRAC-VENT-AREA", 343, 1, Field::Real, 0, Ref::None},
};

// Word of a keyword in a table; -1 when the table has no such keyword.
template <std::size_t N>
constexpr int wordOf(const KeywordWord (&table)[N], const char* keyword) {
    for (std::size_t i = 0; i < N; ++i) {
        const char* a = table[i].keyword;
        const char* b = keyword;
        while (*a && *a == *b) ++a, ++b;
        if (*a == *b) return table[i].word;
    }
    return -1;
}

// The words of a record the reader converts: every keyword word of a
// reference kind, and the words the writer fills with numbers.
inline constexpr RefWord kSystemRefs[] = {{sys::kFirstZoneEntry, 1, Ref::ZoneEntry}, {364, 1, Ref::ZoneEntry},
                                          // the unit models' curves the writer copies from their keywords
                                          {196, 1, Ref::Curve}, {198, 2, Ref::Curve}, {201, 1, Ref::Curve},
                                          {203, 2, Ref::Curve}, {215, 1, Ref::Curve}, {217, 2, Ref::Curve},
                                          {291, 2, Ref::Curve},
                                          // the desiccant's four curves, the pre-cooler's two and the heat
                                          // exchanger's (no keywords yet: 0)
                                          {252, 4, Ref::Curve}, {270, 2, Ref::Curve}, {331, 1, Ref::Curve},
                                          // the chilled-water coils' temperature curve (CHW-COIL-CAP-FT)
                                          {324, 1, Ref::Curve},
                                          // the desiccant unit's full-flow wheel curves the writer copies
                                          {246, 1, Ref::Curve}, {248, 1, Ref::Curve},
                                          // the first return plenum the writer numbers among the system's zones
                                          {17, 1, Ref::ZoneEntry}};
inline constexpr RefWord kZoneEntryRefs[] = {{zis::kZone, 1, Ref::Zone}};

// CURVE-FIT record words the writer fills (see engine/curves.h for the rest).
}  // namespace engine::airrec
