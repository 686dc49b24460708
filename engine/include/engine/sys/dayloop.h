// The HVAC day and hour loop (DAYCLS) and its helpers: the words of the
// hour blocks it sets and reads, the system-type check before the first day,
// the free-floating temperature of the fans-off pass and the learning of the
// optimum-start recovery rates. The routines other units call of the loop
// (HOURIN, CFMINF, OPSTRT, SCHVAL, JZONE) are in engine/sys/routines.h.
#pragma once

#include <cstdint>
#include <string>

#include "engine/runstate.h"

namespace engine::air::loop {

// BUFERS words of the table of the loads day record's space records that
// READSS builds from the design file: the work-array index of the table
// (for loads space s, 1-based: its record's start in an hour block at
// table + s - 1, its length at table + spaces + s - 1; 0: no table, the
// fixed layout of 11 words per space) and the number of spaces.
namespace loadsrec {
inline constexpr int kTable = 7;
inline constexpr int kSpaces = 8;
}  // namespace loadsrec

// SYSTD words of the hour.
namespace systd {
inline constexpr int kPeak = 4;            // stored in system word 917 when positive
inline constexpr int kFan = 23;            // FANON: 1 on, 0 off, -1 may cycle
inline constexpr int kHeat = 24;           // HEATON
inline constexpr int kCool = 25;           // COOLON
inline constexpr int kReset = 26;          // BBRSET: baseboard reset value of the hour
inline constexpr int kCoolDemand = 51;     // a zone called for cooling with the fans off
inline constexpr int kFanMode = 59;
inline constexpr int kFlowRatio = 74;      // FLOWR
inline constexpr int kCleared = 120;       // words 1-120 cleared each hour
}  // namespace systd

// DDSDAT words (the second, hot-deck fan).
namespace ddsdat {
inline constexpr int kFan = 1;
inline constexpr int kFlowRatio = 4;       // FRATH
inline constexpr int kHeatDemand = 5;
inline constexpr int kCleared = 22;
}  // namespace ddsdat

// ZONED words of the fans-off pass.
namespace zoned {
inline constexpr int kHeating = 5;         // heating counted in the free-floating temperature
inline constexpr int kFloating = 11;       // Tf
inline constexpr int kWalls = 13;          // W
inline constexpr int kB0 = 14;
inline constexpr int kB1 = 15;
inline constexpr int kB2 = 16;
inline constexpr int kG3 = 17;
inline constexpr int kSum = 18;            // S
inline constexpr int kSunspace1 = 46;
inline constexpr int kSunspace2 = 47;
}  // namespace zoned

// DSYSTD words.
namespace dsystd {
inline constexpr int kOutdoorT = 23;       // TOA
inline constexpr int kOutdoorW = 24;       // WOA
inline constexpr int kEconomizerT = 39;    // TECON, 199 at the start of the hour
}  // namespace dsystd

// FNSYS hook words (a non-zero word is a FUNCTION to call with a code).
namespace hook {
inline constexpr int kInfiltrationSkip = 1;  // set: CFMINF skips its calculation
inline constexpr int kInfiltrationStart = 3;
inline constexpr int kInfiltrationEnd = 4;
inline constexpr int kHourStart = 6;       // 1.0
inline constexpr int kFirstPassEnd = 7;    // 2.0
inline constexpr int kBeforeInfiltration = 8;  // 3.0
inline constexpr int kAfterSystem = 9;     // 4.0
inline constexpr int kHourEnd = 10;        // 5.0
inline constexpr int kAfterReports = 11;   // 6.0
inline constexpr int kZoneInputs = 40;
inline constexpr int kOptimumStart = 52;
}  // namespace hook

// Words of the system record the loop reads and writes (beyond records.h).
namespace sysw {
inline constexpr int kHeatSupplyT = 43;
inline constexpr int kTwoFanRule = 73;     // 2: a demand turns both fans on together
inline constexpr int kModeFlowSchedule = 77;
inline constexpr int kModeZoneSchedule = 84;
inline constexpr int kFansOffSchedule = 119;
inline constexpr int kFansOffDt = 120;
inline constexpr int kFansOffFlow = 121;   // f
inline constexpr int kSecondFanSchedule = 1455;  // HFAN-SCHEDULE
inline constexpr int kStartFlag = 781;     // 1 while the system is in optimum start
inline constexpr int kTracked = 782;       // zones whose recovery is being learned
inline constexpr int kStartHour = 783;
inline constexpr int kFanWordCopy = 780;
inline constexpr int kHotDeckCopy = 983;
inline constexpr int kCoolDemand = 1003;
inline constexpr int kHeatDemand = 1012;
inline constexpr int kPeak = 917;
inline constexpr int kZoneFlowFactor = 900;
// Air factors: T and W of the system record (flow word 74 positive: words
// 1135 and 1134; else 1135 and 1027).
inline constexpr int kAirT = 1135;
inline constexpr int kAirWFlow = 1134;
inline constexpr int kAirWNoFlow = 1027;
}  // namespace sysw

// Zone data words the loop reads and writes.
namespace zd {
inline constexpr int kFlowScheduleAlt = 64;  // 3: the flow schedule does not scale the heating flow
inline constexpr int kHeatingKind = 63;    // 1 or 2
inline constexpr int kHeatLimited = 60;
inline constexpr int kCoolLimited = 62;
inline constexpr int kHalfRange = 65;      // half throttling range
inline constexpr int kWallIndex = 170;
inline constexpr int kWallCount = 171;
inline constexpr int kConductanceFactor = 172;
inline constexpr int kG0 = 173;            // 173-176, each times word 191
inline constexpr int kHistory1 = 177;
inline constexpr int kHistory2 = 178;
inline constexpr int kReferenceT = 179;
inline constexpr int kGFactor = 191;
inline constexpr int kSunspaceRecord = 200;
inline constexpr int kPosition = 201;      // the loads space (1-based) of the zone
inline constexpr int kWallWeights = 211;   // 211-215
inline constexpr int kInteriorKind = 216;  // interior walls: 0 none, 1, 2
inline constexpr int kWindowCount = 217;
inline constexpr int kFirstWindow = 218;
inline constexpr int kCoolSchedule = 303;  // COOL-TEMP-SCH
inline constexpr int kHeatSchedule = 304;  // HEAT-TEMP-SCH
// Infiltration coefficients of the zone's SPACE (methods 3 and 4).
inline constexpr int kInfC1 = 184;         // design values 17-19
inline constexpr int kInfC2 = 185;
inline constexpr int kInfC3 = 186;
}  // namespace zd

// Zone-in-system words the loop reads and writes.
namespace zw {
inline constexpr int kPrevT = 2;           // temperatures of the two previous hours
inline constexpr int kPrevT2 = 3;
inline constexpr int kHeatTarget = 260;
inline constexpr int kCoolTarget = 261;
inline constexpr int kMark = 262;          // +1 cooling, -1 heating, 0 none
inline constexpr int kHeatRates = 262;     // learned heating rate of hour i at 262 + i
inline constexpr int kCoolRates = 267;     // learned cooling rate of hour i at 267 + i
inline constexpr int kInfiltration = 300;  // infiltration flow of the hour (and 301, 302 before)
inline constexpr int kReferenceLoad = 297; // load at the reference temperature (and 298, 299)
}  // namespace zw

}  // namespace engine::air::loop

namespace engine {

// The check before the first day: every system's type has a routine in the
// dispatch table. A missing one gives message -1, the listing line naming
// the system and its type, a message box and run status 1; returns false.
bool checkSystemTypes(RunState& rs);
// The two system passes of an hour for system i (1-based), as DAYCLS runs
// them: the first sets availability, set-points, optimum start and the
// fans-off pass and stores the words in system words 984-987, 1003, 1012;
// the second prepares the hour and calls the type's routine. The second
// returns false when the run status stops the day.
void dayFirstPass(RunState& rs, std::int32_t system);
bool daySecondPass(RunState& rs, std::int32_t system, std::int32_t hour, bool counting);
// Hour key: day of the month x 32 + schedule hour. Weather key: (integer
// part of dry-bulb + 128.1) x 256 + integer part of wet-bulb + 128.1.
std::int32_t hourKey(std::int32_t day, std::int32_t scheduleHour);
std::int32_t weatherKey(float dryBulb, float wetBulb);
// The air factors of MISCD (mass factor, CONS(1)-CONS(3)) at T (F), W and P (inHg).
void airFactors(RunState& rs, float t, float w, float p);
// The dispatch code of a system type (29 runs as 19).
int dispatchCode(std::int32_t type);
// Free-floating temperature of the current zone (fans-off pass): the first
// computation, the recomputation with heating when the zone's heating kind is
// 1 and heating is available; `heated` tells which one is returned.
float freeFloating(RunState& rs, bool withHeating, bool& heated);
// A work-array index held in word w (a record pointer), or 0 when the word
// holds none that the work array can have (0, negative, beyond its end, or a
// REAL value). A count word is taken only within 0 ... limit.
std::int64_t indexIn(const RunState& rs, std::int64_t w);
std::int32_t countIn(const RunState& rs, std::int64_t w, std::int32_t limit = 10000);
// Learning of the recovery rates after the current system's hour.
void learnRecovery(RunState& rs, std::int32_t hour);
// Heat-storage wall sums A1, A2, A3 of the zone whose data record is zdr.
void wallSums(const RunState& rs, std::int64_t zdr, float& a1, float& a2, float& a3);

}  // namespace engine
