// Pumps (plant component kind 1): a bank of identical pumps on a circulation
// loop or on a boiler or chiller of its own. PUMPALGS is the family entry the
// plant dispatcher calls; the owner exchanges flow, head and on fraction with
// the pump through the record's own words.
#pragma once

#include <cstdint>

#include "engine/runstate.h"

namespace engine {
namespace plantwords::pump {
// Words read from the standard file.
inline constexpr int kFlowGiven = 26;      // gpm per pump; 0 = size from the owner's flow
inline constexpr int kFlowRatio = 27;      // flow sizing ratio
inline constexpr int kNumber = 28;         // pumps in the bank
inline constexpr int kHeadGiven = 29;      // ft; 0 = size from the owner's head
inline constexpr int kHeadRatio = 30;      // head sizing ratio
inline constexpr int kMechEff = 31;        // rated mechanical efficiency
inline constexpr int kMotorEffGiven = 32;  // 0 = from the motor table
inline constexpr int kMotorClass = 33;     // 1 standard, 2 high efficiency, 3 premium (integer)
inline constexpr int kKwGiven = 34;        // design kW per pump; 0 = computed
inline constexpr int kControl = 35;        // 1 one speed, 2 two speeds, 3 variable speed (integer)
inline constexpr int kMinSpeed = 36;       // low speed (control 2) or minimum speed (control 3)
inline constexpr int kHeadCurve = 37;      // head ratio of flow ratio
inline constexpr int kPowerCurve = 38;     // power ratio of flow ratio
inline constexpr int kEffCurve = 39;       // efficiency factor of kinematic viscosity
inline constexpr int kMaxRatio = 40;       // maximum flow ratio
inline constexpr int kSpeedExp = 41;       // exponent of speed in the power
inline constexpr int kDriveLoss = 42;      // drive loss at design, fraction of the design kW
inline constexpr int kDriveLossCurve = 43; // drive loss of part-load ratio (control 3)
inline constexpr int kMeter = 44;          // meter number; the pump's meter node from mode 203
inline constexpr int kEconomics = 45;
inline constexpr int kReportPsH = 46;      // > 0: the pump's PS-H page
inline constexpr int kReadLast = 46;       // words 26-46 come from the file
// Words set by the owner and by the pump.
inline constexpr int kPrev = 49;
inline constexpr int kNext = 50;
inline constexpr int kServed = 51;         // loop, boiler or chiller served (set in its mode 202)
inline constexpr int kLoop = 52;           // loop whose fluid the pump moves
inline constexpr int kPshBlock = 53;
inline constexpr int kHourlyBlock = 54;    // hourly-report block + 1
inline constexpr int kHeadStat = 55;       // type-10 statistic: head produced against head wanted
inline constexpr int kDesignFlow = 56;     // gpm per pump
inline constexpr int kDesignHead = 57;     // ft
inline constexpr int kDesignKw = 58;       // per pump
inline constexpr int kDesignLoss = 59;     // drive loss per pump, kW
inline constexpr int kDesignEff = 60;      // mechanical efficiency at the design viscosity
inline constexpr int kMotorEff = 61;
inline constexpr int kTotalFlow = 62;
inline constexpr int kTotalFlowInv = 63;
inline constexpr int kTotalKw = 64;
inline constexpr int kRunout = 65;         // bank flow at 1% of design head
inline constexpr int kShutoff = 66;        // highest head of the curve from flow ratio 0.01 to run-out
inline constexpr int kRunning = 67;
inline constexpr int kHead = 68;           // head produced, ft
inline constexpr int kKw = 69;             // electric input of the hour (drive loss included)
inline constexpr int kHeat = 70;           // heat to the fluid, Btu/h
inline constexpr int kRise = 71;           // fluid temperature rise, F
inline constexpr int kOnFraction = 72;
inline constexpr int kStageFlow = 73;
inline constexpr int kRunRatio = 74;       // flow ratio of one running pump
inline constexpr int kSpeed = 75;
inline constexpr int kHeadRatioWanted = 76;
inline constexpr int kSpeedPower = 77;
inline constexpr int kFullSpeedRatio = 78;
inline constexpr int kPowerValue = 79;
inline constexpr int kFlow = 80;           // gpm: set by the owner (21, 31, 111), returned by 22
inline constexpr int kHeadWanted = 81;     // ft; -88888 after mode 30
inline constexpr int kEff = 82;            // mechanical efficiency of the hour
inline constexpr int kLossHour = 83;       // drive loss of the hour, kW
inline constexpr int kLength = 90;
inline constexpr float kNoHead = -88888.0f;
inline constexpr int kHourlyValues = 17;   // hourly-report block (type 61)
// Capacity-control codes.
inline constexpr int kOneSpeed = 1, kTwoSpeed = 2, kVarSpeed = 3;
// Report number of PS-H in REPORT.
inline constexpr int kPshReport = 23;
// Meter node of a pump: type 11, subtype 2, end-use category 7.
inline constexpr int kMeterNodeType = 11, kMeterNodeSubtype = 2, kEndUse = 7;
}  // namespace plantwords::pump

// The family entry: PUMP(mode, pump).
void PUMPALGS(RunState& rs, std::int32_t mode, std::int32_t& pump);
// Modes 21, 22, 30, 31-38, 50, 52, 54, 58, 62, 111, 119, 201, 203; any other
// mode does nothing. pump is a pump record or one of its nodes.
void PUMP(RunState& rs, std::int32_t mode, std::int32_t& pump);
// Default motor efficiency of a motor of `hp` horsepower and class 1-3 (a
// class outside 1-3 is taken as 1).
float EFFMOTOR(float hp, std::int32_t motorClass);
// Capacity-control label of the summary record (12 characters): word 35,
// plus 3 for a bank of more than one pump.
const char* pumpControlLabel(std::int32_t control, std::int32_t pumps);

}  // namespace engine
