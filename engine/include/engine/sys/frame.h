// The system-type frame: the words the system-type routines, the zone
// temperature routine TEMDEV and the hour loop share, and the frame's own
// routines beyond those of routines.h (zone temperature helpers, sunspace
// coupling, Trombe wall).
//
// Shared blocks are numbered from 1 (SYSTD word 23 is rs.sys.systd.r(23));
// record words from 0 (word k of the record at index p is work-array word
// p + k).
#pragma once

#include <cstdint>

#include "engine/runstate.h"
#include "engine/sys/frame_state.h"

namespace engine {
namespace frame {

// SYSTD: the current system's hour values.
namespace systd {
inline constexpr int kTHeat = 1;        // THEAT hot-deck supply temperature
inline constexpr int kTSup = 2;         // TSUP
inline constexpr int kTMix = 3;         // TMIX
inline constexpr int kTRet = 4;         // TRET
inline constexpr int kQHCoil = 5;       // QHCOIL
inline constexpr int kQCCoil = 6;       // QCCOIL
inline constexpr int kQHSys = 7;        // QHSYS
inline constexpr int kQCSys = 8;        // QCSYS
inline constexpr int kQBBSys = 9;       // QBBSYS
inline constexpr int kTSLo = 13;
inline constexpr int kTSHi = 14;
inline constexpr int kQLatSys = 15;     // QLATSYS
inline constexpr int kQRetSys = 16;     // QRETSYS
inline constexpr int kCfms = 17;        // CFMS
inline constexpr int kCfmHot = 18;
inline constexpr int kCfmCold = 19;
inline constexpr int kCfmReturn = 20;   // CFMR
inline constexpr int kCfmInfSys = 22;   // CFMINFS
inline constexpr int kFanOn = 23;       // FANON
inline constexpr int kHeatOn = 24;      // HEATON
inline constexpr int kCoolOn = 25;      // COOLON
inline constexpr int kBBReset = 26;     // BBRSET
inline constexpr int kEFanSys = 33;     // EFANSYS
inline constexpr int kWMix = 36;        // WMIX (humidity ratio entering the coils)
inline constexpr int kFuelH = 45;       // FUELH
inline constexpr int kElecH = 46;       // ELECH
inline constexpr int kFlowRatio = 74;   // FLOWR
inline constexpr int kQDPos = 75;       // QDPOS
inline constexpr int kQDNeg = 76;       // QDNEG
inline constexpr int kTSolv = 103;      // TSOLV
inline constexpr int kDuctZoneT = 109;  // the duct zone's temperature DUCTDT used
inline constexpr int kQNMSys = 110;     // QNMSYS
}  // namespace systd

// ZONED: the current zone's hour values (words 1-55 cleared per zone).
namespace zoned {
inline constexpr int kCfmZon = 4;
inline constexpr int kQBB = 5;
inline constexpr int kQNMet = 6;
inline constexpr int kTHSet = 7;
inline constexpr int kTCSet = 8;
inline constexpr int kERHi = 9;
inline constexpr int kERLo = 10;
inline constexpr int kTFloat = 11;
inline constexpr int kAZone = 12;
inline constexpr int kQIWSS = 13;
inline constexpr int kG0 = 14;
inline constexpr int kG1 = 15;
inline constexpr int kG2 = 16;
inline constexpr int kG3 = 17;
inline constexpr int kGSum = 18;
inline constexpr int kTZMean = 21;
inline constexpr int kQZH = 22;
inline constexpr int kQZC = 23;
inline constexpr int kQDuct = 24;
inline constexpr int kKDuct = 25;
inline constexpr int kCfmRpl = 39;
inline constexpr int kEZone = 40;
inline constexpr int kTZLo = 41;
inline constexpr int kTZHi = 42;
inline constexpr int kERMinC = 43;
inline constexpr int kERMinH = 44;
inline constexpr int kTRHalf = 45;
inline constexpr int kCSSCnd = 46;
inline constexpr int kCSSVec = 47;
inline constexpr int kERZ = 48;
inline constexpr int kWallSteady = 49;
inline constexpr int kWallSolar = 50;
inline constexpr int kWallFilm = 51;
inline constexpr int kExchangeHeat = 52;
inline constexpr int kExchangeFlow = 53;
inline constexpr int kExchangeFan = 54;
inline constexpr int kVentFlow = 55;
inline constexpr int kCleared = 55;
inline constexpr int kEFanZ = 56;
}  // namespace zoned

// SHP words of the frame.
namespace shpw {
inline constexpr int kQHPAux = 14;      // QHPAUX
inline constexpr int kFanFr = 56;       // FANFR
inline constexpr int kFanFr2 = 58;
inline constexpr int kHPFlag = 61;      // HPFLG
}  // namespace shpw

// SSRESY words of the frame.
namespace ssresyw {
inline constexpr int kNatVentHeld = 1;
inline constexpr int kRandom = 2;
inline constexpr int kNatVentSum = 68;
inline constexpr int kVentSetPoint = 69;
}  // namespace ssresyw

// NVNDAT: natural ventilation of the hour.
namespace nvndat {
inline constexpr int kAvailable = 1;
inline constexpr int kFlow = 2;
inline constexpr int kMemoryDays = 3;
}  // namespace nvndat

// DDSDAT words the frame reads.
namespace ddsdat {
inline constexpr int kHotDeckFan = 1;
inline constexpr int kHotFlowRatio = 4;
inline constexpr int kDualKMin1 = 15;
inline constexpr int kDualKMin2 = 16;
inline constexpr int kDualK = 13;
inline constexpr int kDualHotK = 14;
inline constexpr int kSupplyLimit = 18;
inline constexpr int kHotLimit = 19;
}  // namespace ddsdat

// FZZZ1 words the frame hands to user functions.
namespace fzzz1w {
inline constexpr int kCap = 1;
inline constexpr int kIntercept = 6;
inline constexpr int kSource = 13;
inline constexpr int kQ = 21;
inline constexpr int kMult = 22;
inline constexpr int kPrevExtraction = 23;
inline constexpr int kPrevTemperature = 28;
}  // namespace fzzz1w

// FNSYS hook words (and the user-function flag, word 1).
namespace hook {
inline constexpr int kUserFlag = 1;
inline constexpr int kBernou = 2;
inline constexpr int kConchn = 5;
inline constexpr int kKelvoStart = 25;
inline constexpr int kKelvoEnd = 26;
inline constexpr int kEbalStart = 29;
inline constexpr int kEbalEnd = 30;
inline constexpr int kFtdev = 37;
inline constexpr int kFurnac = 38;
inline constexpr int kSsbasb = 68;
inline constexpr int kSumStart = 70;
inline constexpr int kSumZone = 71;
inline constexpr int kSumHeat = 72;
inline constexpr int kTemdevEntry = 78;
inline constexpr int kTemdevLine = 79;
inline constexpr int kTemdevEnd1 = 80;
inline constexpr int kTemdevEnd2 = 81;
inline constexpr int kTsolveStart = 82;
inline constexpr int kTsolveEnd = 83;
inline constexpr int kSumAfterZone = 95;
inline constexpr int kSumEnd = 96;
inline constexpr int kFn1Start = 97;
inline constexpr int kFn1Zone = 98;
inline constexpr int kFn1Heat = 99;
inline constexpr int kFn1AfterZone = 100;
inline constexpr int kFn1End = 101;
}  // namespace hook

// System record words of the frame (beyond engine/sys/records.h).
namespace sysw {
inline constexpr int kZoneTemperatureSwitch = 25;  // 0: zones at their reference temperature, no schedules
inline constexpr int kReturnPath = 29;
inline constexpr int kDualDeck = 42;
inline constexpr int kVentMethod = 84;
inline constexpr int kVentTempSchedule = 85;
inline constexpr int kVentAirChanges = 86;
inline constexpr int kVentMaxAirChanges = 87;
inline constexpr int kVentSchedule = 90;
inline constexpr int kOpenVentSchedule = 91;
inline constexpr int kBaseboardFirst = 131;
inline constexpr int kAvHeating = 165;
inline constexpr int kAvPreheat = 169;
inline constexpr int kAvCooling = 173;
inline constexpr int kDuctZone = 364;     // zone-in-system record of the duct zone
inline constexpr int kZoneHumidity = 773;
inline constexpr int kFloorArea = 774;
inline constexpr int kLoadNotMet = 779;
inline constexpr int kProbabilityOff = 794;
inline constexpr int kMemoryHeat = 795;
inline constexpr int kMemoryCool = 796;
inline constexpr int kMemoryNext = 797;
inline constexpr int kMemorySlots = 798;  // 798-893
inline constexpr int kSupplyLeak = 921;
inline constexpr int kHotLeak = 922;
inline constexpr int kDuctUa = 944;
inline constexpr int kHotDuctUa = 945;
inline constexpr int kDuctHeat = 946;     // 946-949 hourly sums of duct and terminal heat
inline constexpr int kHotDuctHeat = 947;
inline constexpr int kTerminalHeat = 948;
inline constexpr int kTerminalCool = 949;
inline constexpr int kLeakPath = 953;     // 3: a plenum zone is the duct zone
inline constexpr int kCoilFlow = 954;
inline constexpr int kCoilTMix = 955;
inline constexpr int kCoilFlag = 956;
inline constexpr int kCoolCoilFlow = 960;
inline constexpr int kCoolCoilTMix = 961;
inline constexpr int kCoolCoilWb = 962;
inline constexpr int kSupplyHumidity = 963;
inline constexpr int kCoolCoilFlag = 965;
inline constexpr int kCoilHeat = 975;
inline constexpr int kCoilCool = 978;
}  // namespace sysw

// Zone data record words of the frame.
namespace zonew {
inline constexpr int kType = 14;
inline constexpr int kMultiplier = 20;
inline constexpr int kBaseboard = 23;
inline constexpr int kExchangeSetSchedule = 44;
inline constexpr int kExchangeSchedule = 45;
inline constexpr int kVentAirChanges = 46;
inline constexpr int kVentWind = 47;
inline constexpr int kVentStack = 48;
inline constexpr int kVentSetSchedule = 49;
inline constexpr int kVentSchedule = 50;
inline constexpr int kVentMaxT = 51;
inline constexpr int kVentFanPower = 52;
inline constexpr int kHeatSetSchedule = 60;
inline constexpr int kCoolSetSchedule = 62;
inline constexpr int kBaseboardControl = 63;  // 1 thermostatic, 2 outdoor reset
inline constexpr int kHalfRange = 65;
inline constexpr int kTrombeVentSchedule = 71;
inline constexpr int kElectricMeter = 126;
inline constexpr int kFanMeter = 130;
inline constexpr int kAuxMeter = 129;
inline constexpr int kFuelMeter = 136;
inline constexpr int kHeatAvail = 149;
inline constexpr int kBaseboardAvail = 153;
inline constexpr int kCoolAvail = 157;
inline constexpr int kReportFlag = 169;
inline constexpr int kWallList = 170;       // index of the list: per wall its slot, conductance, wall record
inline constexpr int kWallCount = 171;
inline constexpr int kG0 = 173;               // 173-176 per-area weighting factors
inline constexpr int kP1 = 177;
inline constexpr int kP2 = 178;
inline constexpr int kRefT = 179;
inline constexpr int kFloorArea = 191;
inline constexpr int kVolume = 192;
inline constexpr int kTrombe = 200;
inline constexpr int kTrombeCoef = 206;       // 206-210
inline constexpr int kSunspaceRole = 216;
inline constexpr int kWindCoef = 219;
inline constexpr int kStackCoef = 220;
inline constexpr int kSlot = 221;
inline constexpr int kCond1 = 226;
inline constexpr int kCond2 = 227;
inline constexpr int kSsHistory = 229;        // 229-234
inline constexpr int kOpeningArea = 266;
inline constexpr int kWallWeight = 270;
inline constexpr int kLatent = 272;
inline constexpr int kElectric = 273;
inline constexpr int kLights = 274;
inline constexpr int kCond0 = 276;
}  // namespace zonew

// Zone-in-system record words of the frame.
namespace zisw {
inline constexpr int kZone = 0;
inline constexpr int kT = 1;            // TZONE, then 2, 3 one and two hours back
inline constexpr int kTSetZ = 4;
inline constexpr int kQExt = 5;         // then 6 one hour back
inline constexpr int kCfmZ = 7;
inline constexpr int kQHAvl = 9;
inline constexpr int kQCAvl = 10;
inline constexpr int kHeatCapacity = 13;  // SUMSYS heating capacity (negative)
inline constexpr int kCoolCapacity = 14;  // SUMSYS cooling capacity
inline constexpr int kERNew = 20;
inline constexpr int kTZNew = 21;
inline constexpr int kSavedA = 22;
inline constexpr int kSavedG0 = 23;
inline constexpr int kSsDone = 100;
inline constexpr int kSsHeat = 101;
inline constexpr int kSsFlow = 102;
inline constexpr int kSsFan = 103;
inline constexpr int kERMinCCopy = 179;
inline constexpr int kERMinHCopy = 180;
inline constexpr int kSsBack3 = 181;
inline constexpr int kSsVentHeat = 182;
inline constexpr int kSsVentFlow = 183;
inline constexpr int kLightsReturn = 232;
inline constexpr int kBB1 = 233;        // 233-234 baseboard heat one and two hours back
inline constexpr int kQDuct = 235;      // 235-237
inline constexpr int kHeatFlow = 241;
inline constexpr int kMinFlowRatio = 243;
inline constexpr int kLights0 = 245;    // 245-247
inline constexpr int kPiuHeat = 253;
inline constexpr int kHourA = 254;
inline constexpr int kHourG0 = 255;
inline constexpr int kLoad = 297;       // QLSET 297-299
inline constexpr int kInfiltration = 300;  // 300-302
inline constexpr int kPlenumBypass = 314;
inline constexpr int kCoilZoneFlow = 314;
inline constexpr int kCoilZoneTSup = 315;
inline constexpr int kCoilZoneW = 316;
inline constexpr int kResultFlag = 317;
inline constexpr int kResultTMean = 318;
inline constexpr int kResultLoad = 325;
inline constexpr int kResultBB = 326;
inline constexpr int kHeatMinFlow = 333;
inline constexpr int kHeatSet = 335;
inline constexpr int kCoolSet = 336;
inline constexpr int kTZAvg = 344;
inline constexpr int kTerminals = 345;
}  // namespace zisw

inline constexpr int kSystemTypeWord = 20;
inline constexpr int kCons1 = 16385;  // MISCD CONS(1), the air heat-capacity factor of the hour
inline constexpr int kTrefBase = 16389;  // MISCD 16389 + s: the loads' temperature of sunspace slot s
inline constexpr int kSlotZones = 20494; // MISCD 20494 + s: zone number of slot s

// Heat-source codes.
inline constexpr int kElectric = 1;
constexpr bool isFurnace(int code) { return code == 2 || code == 3; }

}  // namespace frame

// ---- Frame services -------------------------------------------------------
// The hour's value of the schedule whose day-pointer word is j (the tests'
// schedule hook when installed, else SCHVAL).
float frameSchedule(const RunState& rs, std::int32_t j);
// The hour's minimum outside-air fraction: `given` (system word 76), or the
// value of its schedule (day-pointer word `schedule`, 0 for none) clipped to
// 0 .. 1 when that is not -999; and 0 in an hour whose fans run only because
// a zone called for heat while they were scheduled off (SYSTD word 51 at -1):
// such a fan runs without outside air, as a night-cycling system recirculates
// to warm its zones back to their set-back instead of drawing winter air.
float hourMinOutsideAir(const RunState& rs, float given, std::int32_t schedule);
// Calls FINTS for FNSYS hook word k at call point cp when the word is set.
void frameHook(RunState& rs, int k, float cp);
// Serves a zone heat q (negative) of the current zone by the heat source
// code src: electric into EZONE, ELECH and the electric meter; furnace by
// FURNAC with the capacity cap and the furnace meters. Multiplier mult.
void serveZoneHeat(RunState& rs, float q, float cap, int src, float mult);

// True when the record of `words` words at index p lies within the work
// array's words in use; otherwise writes the error naming the zone record
// izp and its word, and stops the run (status 1).
bool frameRecordInRange(RunState& rs, std::int32_t izp, int word, const char* what, std::int64_t p,
                        std::int64_t words);

// ---- Zone temperature helpers -----------------------------------------------
// Intercept AZONE of the current zone's load line (prevE, prevT: QEXT and
// TZONE at call time).
float FTDEV(RunState& rs, float prevE, float prevT);
// Heat (q1) and conductance or cooling part (q2) of the fluid terminals of
// the list at index list; mode 1 for the load line, 2 for the accounting.
void GETLOADS_ER(RunState& rs, int mode, std::int32_t list, float& q1, float& q2);
// Baseboard of a conditioned sunspace zone.
void SSBASB(RunState& rs, int mode);

// ---- Sunspace coupling ------------------------------------------------------
// Moves elements n-1 .. 1 of a (1-based) one place up.
void RSHFTW(float* a, int n);

// ---- Trombe wall (the current zone's record at PTRSYS ITROM) ---------------
void KELVOTRM(RunState& rs);
void TSOLVE(RunState& rs);
void BERNOU(RunState& rs);
void CONCHN(RunState& rs, float t1, float t2, float p, float height, float gap, float& h);
void EBAL(RunState& rs);

}  // namespace engine
