// Domestic water heaters (plant component kind 5, family code 3301): a storage
// tank with a heat source in the third equipment group of a domestic-hot-water
// loop. The tank is one well-mixed mass of water carried from hour to hour;
// the heater fires as much as keeps it at its target, a mixing valve tempers
// the delivered water to the loop's setpoint, and at the end of each pass the
// heat made, less heat handed over by air-side heat pumps, becomes fuel or
// electric input.
#pragma once

#include <cstdint>

#include "engine/runstate.h"

namespace engine {
namespace plantwords::dwheater {
// Words read from the standard file.
inline constexpr int kType = 23;           // 1 gas, 2 electric, 3 heat pump
inline constexpr int kFlowGiven = 26;      // gpm; 0 = sized from the loop
inline constexpr int kTankVolume = 27;     // gal; -66666 = sized in mode 119
inline constexpr int kCapacity = 28;       // Btu/h, sign ignored; 0 = sized from the loop
inline constexpr int kSizingRatio = 29;
inline constexpr int kCapFt = 30;          // curve: capacity factor (mean tank T, ambient T)
inline constexpr int kEir = 31;
inline constexpr int kEirFt = 32;          // resolved, not evaluated
inline constexpr int kEirFplr = 33;
inline constexpr int kHir = 34;
inline constexpr int kHirFt = 35;          // curve: fuel factor (start tank T, ambient T)
inline constexpr int kHirFplr = 36;
inline constexpr int kTankUa = 37;         // Btu/h-F; -66666 = defaulted in mode 119
inline constexpr int kLocationZone = 39;   // 0 outdoors
inline constexpr int kAuxKw = 40;
inline constexpr int kAuxMode = 41;        // 1 always, 2 while load > 0, 3 while load <= 0, 4 x schedule
inline constexpr int kAuxSchedule = 42;
inline constexpr int kAuxMeter = 43;
inline constexpr int kElecMeter = 44;
inline constexpr int kFuelMeter = 45;
inline constexpr int kMinTankTemp = 46;
inline constexpr int kLoop = 47;
inline constexpr int kDesignHead = 48;
inline constexpr int kFixedDp = 49;
inline constexpr int kMaxFlowRatio = 50;
inline constexpr int kMaxRecovery = 53;    // Btu/h; -66666 = no limit
inline constexpr int kEconomics = 54;
inline constexpr int kReportPsH = 55;
// Words set by the engine.
inline constexpr int kPrev = 58;
inline constexpr int kNext = 59;
inline constexpr int kInletNode = 60;
inline constexpr int kOutletNode = 61;
inline constexpr int kZoneNode = 62;
inline constexpr int kNodeList = 63;
inline constexpr int kHistory = 64;
inline constexpr int kReportBlock = 66;
inline constexpr int kHourlyBlock = 67;    // hourly-report block + 1
inline constexpr int kStat8 = 68;
inline constexpr int kStat10 = 69;
inline constexpr int kDesignCapacity = 70;
inline constexpr int kDesignFlow = 71;
inline constexpr int kDesignElec = 76;
inline constexpr int kDesignFuel = 77;
inline constexpr int kMaxFlow = 78;
inline constexpr int kHeadCoef = 79;
inline constexpr int kInvHeadCoef = 80;
inline constexpr int kTankHeatCap = 81;    // Btu/F
inline constexpr int kAvailCapacity = 82;
inline constexpr int kMaxOutput = 83;
inline constexpr int kLoad = 84;           // heat made this hour, start-up load included
inline constexpr int kHeaterLoad = 85;     // load less reclaimed heat, not below 0
inline constexpr int kStartupLoad = 86;
inline constexpr int kStandbyLoss = 87;
inline constexpr int kTargetTemp = 88;
inline constexpr int kTankTempStart = 89;
inline constexpr int kTankTemp = 90;
inline constexpr int kAmbientTemp = 91;
inline constexpr int kDpNow = 93;
inline constexpr int kRecoveryDemand = 95; // negative: heat the tank can still take from heat pumps
inline constexpr int kReclaimedHeat = 96;  // negative: heat handed over this hour
inline constexpr int kPlr = 97;
inline constexpr int kEirNow = 98;
inline constexpr int kEirFplrValue = 99;
inline constexpr int kHirNow = 101;
inline constexpr int kHirFplrValue = 102;
inline constexpr int kHirFtValue = 103;
inline constexpr int kLength = 110;
inline constexpr float kNotGiven = -66666.0f;
inline constexpr int kGas = 1, kElectric = 2, kHeatPump = 3;
inline constexpr int kHourlyValues = 24;   // hourly-report block (type 65)
inline constexpr int kPshFormat = 83;
inline constexpr int kMaxIterations = 100;
// Zone node words: type 31, subtype 2.
inline constexpr int kZoneNodeType = 31;
inline constexpr int kZoneNodeGain = 16;
inline constexpr int kZoneNodeUa = 17;
inline constexpr int kZoneNodeTankTemp = 18;
}  // namespace plantwords::dwheater

// Family entry of code 3301. rec is a heater record or one of its nodes.
// Modes 10, 21, 23, 25, 30-37, 38, 39, 50, 52, 54, 58, 62, 110, 111, 119,
// 201, 203, 205, 208, 210; any other mode does nothing.
void DWHEATER_TANK(RunState& rs, std::int32_t mode, std::int32_t& rec);
// Tank volume (gal) the heater gets for a design flow when none is given:
// one hour of design flow, rounded up to 30, 40, 50, 75 or 100 gallons or
// beyond that to a multiple of 50.
float defaultTankVolume(float designFlow);
// 16-character report label of a heater type (1-3; others blank).
const char* waterHeaterTypeLabel(std::int32_t type);

}  // namespace engine
