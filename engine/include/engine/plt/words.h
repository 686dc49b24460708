// Named word positions of the plant records: the plant pointer block, the
// component kinds, and the words of every plant record kind that the plant
// frame reads, shared by the engine and the standard-file writer
// (outside/kelvoparse). Word k of a record at index p is work-array word p + k.
#pragma once

#include <array>
#include <cstdint>

namespace engine::plantwords {

// ---- component kinds --------------------------------------------------------
namespace kind {
inline constexpr int kPump = 1;
inline constexpr int kLoop = 2;
inline constexpr int kSecondaryChiller = 3;
inline constexpr int kBoiler = 4;
inline constexpr int kWaterHeater = 5;
inline constexpr int kEquip6 = 6;
inline constexpr int kAirSide = 7;
inline constexpr int kEquip8 = 8;
inline constexpr int kEquip9 = 9;
inline constexpr int kParameters = 10;
inline constexpr int kEquipCtrl = 11;
inline constexpr int kLoadManagement = 12;
inline constexpr int kMeter = 13;
inline constexpr int kProcessLoad = 14;
inline constexpr int kFluid = 15;
inline constexpr int kMeterOptions = 17;
inline constexpr int kEconomics = 18;
inline constexpr int kEquip19 = 19;
inline constexpr int kRefrigerant = 20;
inline constexpr int kFixture = 21;
inline constexpr int kRefgCircuit = 22;
inline constexpr int kSubcooler = 23;
inline constexpr int kCompressor = 24;
inline constexpr int kSuctionGroup = 25;
inline constexpr int kDesuperheater = 26;
inline constexpr int kCondenser = 27;
inline constexpr int kFluidCircuit = 28;
inline constexpr int kRefgSystem = 29;
inline constexpr int kCount = 30;
}  // namespace kind

// ---- PTRPLT -----------------------------------------------------------------
namespace ptr {
constexpr int first(int k) { return k; }
constexpr int count(int k) { return 30 + k; }
constexpr int length(int k) { return 60 + k; }
inline constexpr int kReadWords = 90;       // words 1-90 come from the file
inline constexpr int kHxChain = 91;
inline constexpr int kDxCoils = 92;         // list head, linked through coil word 38
inline constexpr int kBypasses = 93;        // list head, linked through bypass word 5
inline constexpr int kAirSideSummary = 94;
inline constexpr int kElectricMeters = 95;  // number of type-3 meters
}  // namespace ptr

// Previous / next link words of each kind (0 / 0: not linked).
struct Links {
    int prev;
    int next;
};
inline constexpr std::array<Links, 31> kLinks = {{
    {0, 0},                                                    // (unused)
    {49, 50},   {107, 108}, {144, 145}, {70, 71},   {58, 59},  // 1-5
    {93, 94},   {0, 0},     {63, 64},   {54, 55},   {0, 0},    // 6-10
    {506, 507}, {367, 368}, {97, 98},   {58, 59},   {33, 34},  // 11-15
    {0, 0},     {0, 0},     {0, 0},     {109, 110}, {503, 504},// 16-20
    {156, 157}, {49, 50},   {54, 55},   {61, 62},   {51, 52},  // 21-25
    {56, 57},   {104, 105}, {49, 50},   {60, 61},   {0, 0},    // 26-30
}};
constexpr int nextWord(int k) { return kLinks[static_cast<std::size_t>(k)].next; }
constexpr int prevWord(int k) { return kLinks[static_cast<std::size_t>(k)].prev; }

// ---- words every component record shares ----------------------------------
namespace component {
inline constexpr int kName = 0;        // words 0-7, 32 characters
inline constexpr int kNameWords = 8;
inline constexpr int kFamilyCode = 25; // equipment kinds 3-6, 8, 9, 19 and refrigeration 22, 23, 26
}  // namespace component

// Family codes that PLANTEQUIPALGS dispatches.
namespace family {
inline constexpr std::int32_t kBoilerHotWater = 3101;
inline constexpr std::int32_t kChillerRefgHx = 3206;
inline constexpr std::int32_t kWaterHeaterTank = 3301;
}  // namespace family

// ---- kind 10: plant parameters (one record) ---------------------------------
namespace params {
inline constexpr int kLoadTolerance = 23;
inline constexpr int kFlowTolerance = 24;
inline constexpr int kTempTolerance = 25;
inline constexpr int kHeadTolerance = 26;
inline constexpr int kEnthalpyTolerance = 27;
inline constexpr int kRelHeadTolerance = 28;
inline constexpr int kHumidityTolerance = 29;
inline constexpr int kLength = 30;
}  // namespace params

// ---- kind 13: meters ---------------------------------------------------------
namespace meter {
inline constexpr int kType = 23;
inline constexpr int kFuel = 24;          // fuel kind 1-7; also picks the valuation column
inline constexpr int kParent = 25;
inline constexpr int kFactor = 26;        // reciprocal after mode 201
inline constexpr int kEnergyUnit = 27;
inline constexpr int kDemandUnit = 28;
inline constexpr int kSourceDivisor = 29;
inline constexpr int kSet1Amount = 30;    // 30-39
inline constexpr int kSet1Schedule = 40;  // 40-49
inline constexpr int kSet1Category = 50;  // 50-59
inline constexpr int kSet2Amount = 60;    // 60-69
inline constexpr int kSet2Schedule = 70;  // 70-79
inline constexpr int kSet2Category = 80;  // 80-89
inline constexpr int kLoadsPerSet = 10;
inline constexpr int kPsfWanted = 90;
inline constexpr int kTransformerCapacity = 91;
inline constexpr int kLossFraction = 92;
inline constexpr int kLossCurve = 93;
inline constexpr int kOwnControl = 94;
inline constexpr int kPrev = 97;
inline constexpr int kNext = 98;
inline constexpr int kLevel = 99;
inline constexpr int kTop = 100;
inline constexpr int kOutputNode = 101;
inline constexpr int kInputNode = 102;
inline constexpr int kHistory = 104;
inline constexpr int kHourlyBlock = 105;
inline constexpr int kStat3 = 106;
inline constexpr int kStat11 = 107;
inline constexpr int kPsfReport = 108;
inline constexpr int kSet1Count = 119;
inline constexpr int kSet2Count = 120;
inline constexpr int kRatedLoss = 123;
inline constexpr int kOwnLoads = 124;     // category c at word 123 + c (c = 1-18)
inline constexpr int kOwnCategories = 18;
inline constexpr int kHourTotal = 142;    // the hour's metered total (loss included)
inline constexpr int kTransformerLoss = 143;
inline constexpr int kClearedFirst = 124;
inline constexpr int kClearedLast = 157;
inline constexpr int kImposedControl = 158;
inline constexpr int kImposedPriority = 159;
inline constexpr int kValuation = 163;
inline constexpr int kLength = 170;
inline constexpr int kSteam = 1, kChilledWater = 2, kElectric = 3, kFuelMeter = 4, kElectricSale = 5, kWater = 6;
inline constexpr int kNodeType = 11;      // input node subtype 1, output node subtype 2
}  // namespace meter

// ---- kind 17: meter options (one record) ------------------------------------
namespace options {
inline constexpr int kExcluded = 44;       // 44-53: categories left out of valuation (0 ends)
inline constexpr int kExcludedCount = 10;
inline constexpr int kIncluded = 54;       // 54-72: inclusion flag of category c at 53 + c
inline constexpr int kLength = 75;
}  // namespace options

// ---- kind 11: EQUIP-CTRL -----------------------------------------------------
namespace eqctrl {
inline constexpr int kControlledType = 23;
inline constexpr int kObject = 24;
inline constexpr int kRangeLimit = 24;     // range r at 24 + r
inline constexpr int kSharing = 30;        // 1 proportional, else sequential
inline constexpr int kRanges = 5;
inline constexpr int kLists = 3;
inline constexpr int kEntries = 10;
// Entry j of list t of range r; stage at + 50, maximum at + 100.
constexpr int entry(int r, int t, int j) { return 31 + 150 * (t - 1) + 10 * (r - 1) + (j - 1); }
inline constexpr int kStageOffset = 50;
inline constexpr int kMaxOffset = 100;
inline constexpr int kItem9 = 480;         // + r
inline constexpr int kItem9Stage = 485;
inline constexpr int kItem9Max = 490;
inline constexpr int kExtraStage = 495;
inline constexpr int kExtraCapacity = 500;
inline constexpr int kPrev = 506;
inline constexpr int kNext = 507;
inline constexpr int kPosNode = 507;       // + p, p = 10(r-1)+1 .. 10r
inline constexpr int kPosStage = 557;
inline constexpr int kPosMax = 607;
inline constexpr int kActiveRanges = 658;
inline constexpr int kRangeCount = 658;    // + r
inline constexpr int kRangeTopStage = 663; // + r
inline constexpr int kLength = 670;
// Controlled-object types.
inline constexpr int kChw = 1, kHw = 2, kDhw = 3, kSteam = 4, kCw = 5, kMeter = 6, kSuctionGroup = 7, kRefgSystem = 8;
}  // namespace eqctrl

// Connection node words read and written by equipment control.
namespace connection {
inline constexpr int kState = 12;          // second record: word 10 running state, 11 counted capacity
inline constexpr int kStateRunning = 10;
inline constexpr int kStateCapacity = 11;
inline constexpr int kOn = 14;
inline constexpr int kLoad = 16;
inline constexpr int kAuxiliary = 20;
inline constexpr int kCapacity = 21;
inline constexpr int kNominal = 27;
inline constexpr int kEquipNodeType = 53;
}  // namespace connection

// ---- kind 12: LOAD-MANAGEMENT --------------------------------------------------
namespace ldmgmt {
inline constexpr int kTriggerType = 23;
inline constexpr int kAvailSchedule = 24;
inline constexpr int kAvailValue = 25;
inline constexpr int kTrigger = 26;
inline constexpr int kLimit = 26;          // group k at 26 + k
inline constexpr int kPriority = 31;       // group k at 31 + k
inline constexpr int kGroups = 5;
inline constexpr int kEntries = 22;
constexpr int control(int k, int e) { return 36 + 22 * (k - 1) + e; }
constexpr int loopOn(int k, int e) { return 146 + 22 * (k - 1) + e; }
constexpr int loopOff(int k, int e) { return 256 + 22 * (k - 1) + e; }
inline constexpr int kPrev = 367;
inline constexpr int kNext = 368;
inline constexpr int kUsableGroups = 369;
inline constexpr int kControlCount = 369;  // + k
inline constexpr int kOnCount = 374;       // + k
inline constexpr int kOffCount = 379;      // + k
inline constexpr int kLength = 385;
inline constexpr float kUnset = -66666.0f;
inline constexpr int kSchedule = 1, kOutdoor = 2, kZone = 3, kLoopLoad = 4;
}  // namespace ldmgmt

// ---- kind 18: equipment-cost items (EQUIPMENT-COST) ---------------------------
// Words 0-32 are the economics program's (engine/include/engine/eco/words.h,
// namespace mc): the design file carries words 0-33. The plant counts the
// hours in which a pump, boiler, chiller or water heater that names the item
// runs, outside design days; at the end of the run word 33 holds those hours
// scaled to a year, which the economics program takes as its hours of use.
namespace eqcost {
inline constexpr int kHoursPerYear = 33;   // set at the end of the run
inline constexpr int kHoursRun = 34;       // hours with a component of the item running
inline constexpr int kHoursCounted = 35;   // hours simulated outside design days
inline constexpr int kRanThisHour = 36;    // 1 when a component of the item ran this hour
inline constexpr int kLength = 37;
}  // namespace eqcost

// ---- kind 2: circulation loops (the words the frame reads and writes) ----------
namespace loop {
inline constexpr int kType = 23;           // 1-9
inline constexpr int kAttachment = 24;     // 1 primary, 2 served by word 45
inline constexpr int kServing = 45;
inline constexpr int kControlA = 99;       // start-of-hour value of word 292
inline constexpr int kControlB = 100;      // start-of-hour value of word 293
inline constexpr int kPrev = 107;
inline constexpr int kNext = 108;
inline constexpr int kTopLoop = 109;
inline constexpr int kLevel = 110;
inline constexpr int kCircuits = 111;
inline constexpr int kWholeNode = 118;
inline constexpr int kOwnNode = 119;
inline constexpr int kHistory = 126;
inline constexpr int kWholeHistory = 128;
inline constexpr int kOwnHistory = 129;
inline constexpr int kLoad = 272;
inline constexpr int kImposedA = 292;      // EQUIP-CTRL types 2, 3, 4
inline constexpr int kImposedB = 293;      // EQUIP-CTRL types 1, 5
inline constexpr int kPriorityA = 294;
inline constexpr int kPriorityB = 295;
inline constexpr int kForced = 296;        // 1 on, 0 off, -88888 not forced
inline constexpr int kForcedPriority = 297;
inline constexpr std::int32_t kNotForced = -88888;
inline constexpr int kChw = 1, kTwoPipe = 2, kHeatRecovery = 3, kHw = 4, kTwoPipeH = 5, kSteam = 6, kWlhp = 7,
                     kDhw = 8, kCw = 9;
}  // namespace loop

// ---- kind 28: fluid circuits -------------------------------------------------
namespace circuit {
inline constexpr int kAttachment = 19;     // 1 on its loop, 2 on another circuit
inline constexpr int kLoop = 20;
inline constexpr int kAttachedTo = 21;
inline constexpr int kPrev = 49;
inline constexpr int kNext = 50;
inline constexpr int kLevel = 51;
inline constexpr int kNode = 57;
inline constexpr int kHistory = 60;
}  // namespace circuit

// Other gating words of the hourly sequence.
namespace process {
inline constexpr int kLoop = 26;
inline constexpr int kNext = 59;
inline constexpr int kNode = 68;
inline constexpr int kHistory = 73;
}  // namespace process
namespace bypass {
inline constexpr int kNext = 5;
inline constexpr int kNode = 11;
inline constexpr int kHistory = 12;
}  // namespace bypass
namespace fixture {
inline constexpr int kNode = 175;
inline constexpr int kHistory = 180;
}  // namespace fixture
namespace suction {
inline constexpr int kOwnControl = 36;
inline constexpr int kImposedControl = 75;
inline constexpr int kImposedPriority = 77;
inline constexpr int kHistory = 56;
}  // namespace suction
namespace refgsystem {
inline constexpr int kOwnControl = 49;
inline constexpr int kImposedControl = 81;
inline constexpr int kImposedPriority = 83;
inline constexpr int kHistory = 76;
}  // namespace refgsystem

// Zone words the meters read (air-side zone record).
namespace zone {
inline constexpr int kMultiplier = 20;
inline constexpr int kTemperature = 1;
inline constexpr int kPassTemperature = 344;
inline constexpr int kLights = 277;        // category 1, meter of word 122
inline constexpr int kEquipment = 278;     // category 2, meter of word 123
inline constexpr int kOther1 = 279;        // category 3, meters of words 124, 125, 135
inline constexpr int kOther2 = 280;
inline constexpr int kOther3 = 281;
inline constexpr int kLightsMeter = 122;
inline constexpr int kEquipmentMeter = 123;
inline constexpr int kOther1Meter = 124;
inline constexpr int kOther2Meter = 125;
inline constexpr int kOther3Meter = 135;
}  // namespace zone
// Air-side system record: its plant node.
namespace system {
inline constexpr int kPlantNode = 1014;
}  // namespace system

// ---- the plant's shared blocks -------------------------------------------------
namespace listsp {
inline constexpr int kLists = 10;          // words 1-10: loop sequence lists
inline constexpr int kHeatRecoveryFirst = 11;
inline constexpr int kSize = 12;
}  // namespace listsp
namespace mtrdat {
inline constexpr int kSize = 6;            // word t: the type-t meter list
}
namespace simdat {
inline constexpr int kPass = 1;
inline constexpr int kFailedHours = 2;
inline constexpr int kSize = 2;
}  // namespace simdat
namespace eqctrlblk {
inline constexpr int kPositions = 1;
inline constexpr int kSize = 1;
}  // namespace eqctrlblk
namespace ldmgmtblk {
inline constexpr int kEntries = 1;
inline constexpr int kSize = 1;
}  // namespace ldmgmtblk
namespace ptrjsp {
inline constexpr int kParameters = 1;
inline constexpr int kSize = 1;
}  // namespace ptrjsp

}  // namespace engine::plantwords

// HXDAT: working storage of the heat-exchanger routines (engine/plt/hx.cpp).
namespace engine::plantwords::hxdat {
inline constexpr int kTolerance = 1;  // relative tolerance of the flow search of HX mode 3
inline constexpr int kCode = 2;       // flow-arrangement code (integer)
inline constexpr int kUa = 3;
inline constexpr int kCs = 4;         // supply-side capacity rate
inline constexpr int kCd = 5;         // demand-side capacity rate
inline constexpr int kCmin = 6;
inline constexpr int kEff = 7;
inline constexpr int kEffCmin = 8;    // effectiveness x Cmin of the last evaluation
inline constexpr int kSize = 8;
}  // namespace engine::plantwords::hxdat
