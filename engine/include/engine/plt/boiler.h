// Boilers (plant component kind 4, family code 3101): a hot-water or steam
// boiler in an equipment group of a heating loop. The loop asks it for the
// flow and output it can give (group start), assigns it a flow, and the
// boiler heats that flow towards the loop's wanted supply temperature within
// its available capacity; at the end of each pass the part-load ratio becomes
// fuel and electric input through the boiler's curves.
#pragma once

#include <cstdint>

#include "engine/runstate.h"

namespace engine {
namespace plantwords::boiler {
// Words read from the standard file.
inline constexpr int kType = 23;           // 1 HW, 2 ELEC-HW, 3 STM, 4 ELEC-STM, 5-6 spare (label only)
inline constexpr int kCapacity = 26;       // Btu/h, sign ignored; 0 = sized from the loop
inline constexpr int kSizingRatio = 27;    // share of the loop's heating design load; <= 0 even split
inline constexpr int kCapFt = 28;          // curve: capacity factor (leaving T, ambient T)
inline constexpr int kMinRatio = 29;       // below it the boiler cycles
inline constexpr int kMaxRatio = 30;       // maximum output over the available capacity
inline constexpr int kEir = 31;            // electric input per unit capacity
inline constexpr int kEirFplr = 32;        // curve: electric factor (part-load ratio)
inline constexpr int kHir = 33;            // fuel input per unit capacity
inline constexpr int kHirFt = 34;          // curve: fuel factor (leaving T, ambient T)
inline constexpr int kHirFplr = 35;        // curve: fuel factor (part-load ratio)
inline constexpr int kLocationZone = 37;   // zone of the ambient temperature; 0 outdoors
inline constexpr int kStat8Param = 38;     // start-up load fraction of the type-8 statistic
inline constexpr int kAuxKw = 39;
inline constexpr int kAuxMode = 40;        // 1 always, 2 x run fraction, 3 x (1 - run fraction), 4 x schedule
inline constexpr int kAuxSchedule = 41;
inline constexpr int kAuxMeter = 42;       // meter numbers; the meter nodes from mode 203
inline constexpr int kElecMeter = 43;
inline constexpr int kFuelMeter = 44;
inline constexpr int kMinLeavingTemp = 45;
inline constexpr int kLoop = 46;
inline constexpr int kGroupNode = 47;      // outlet node number in the loop (inlet: 1 - this)
inline constexpr int kPump = 48;
inline constexpr int kDesignDeltaT = 49;   // 0 = the loop's heating design difference
inline constexpr int kDesignHead = 50;
inline constexpr int kFixedDp = 51;
inline constexpr int kRatedFlow = 52;
inline constexpr int kRatedFluid = 53;
inline constexpr int kRatedConc = 54;
inline constexpr int kRatedTemp = 55;
inline constexpr int kPumpFlowMode = 56;   // 1 = the attached pump always moves the design flow
inline constexpr int kMinFlowRatio = 57;
inline constexpr int kMaxFlowRatio = 58;
inline constexpr int kTubeDiameter = 60;   // inches
inline constexpr int kRoughness = 61;
inline constexpr int kRatedVelocity = 62;
inline constexpr int kReTurbulent = 63;
inline constexpr int kReLaminar = 64;
inline constexpr int kLaminarRatio = 65;
inline constexpr int kEconomics = 66;
inline constexpr int kReportPsH = 67;
// Words set by the engine.
inline constexpr int kPrev = 70;
inline constexpr int kNext = 71;
inline constexpr int kInletNode = 72;
inline constexpr int kOutletNode = 73;
inline constexpr int kNodeList = 74;
inline constexpr int kHistory = 75;
inline constexpr int kFluidSub = 76;
inline constexpr int kReportBlock = 77;
inline constexpr int kHourlyBlock = 78;    // hourly-report block + 1
inline constexpr int kStat8 = 79;
inline constexpr int kStat10 = 80;
inline constexpr int kDesignCapacity = 81;
inline constexpr int kDesignFlow = 82;
inline constexpr int kInvDesignFlow = 83;
inline constexpr int kDeltaTUsed = 84;
inline constexpr int kDesignElec = 85;
inline constexpr int kDesignFuel = 86;
inline constexpr int kMaxFlow = 87;
inline constexpr int kMinFlow = 88;
inline constexpr int kLoad = 92;           // heat to the water, start-up load excluded
inline constexpr int kElecKw = 93;
inline constexpr int kFuelInput = 94;      // Btu/h
inline constexpr int kStartupLoad = 95;
inline constexpr int kPlr = 96;
inline constexpr int kRunFraction = 97;
inline constexpr int kEirNow = 98;
inline constexpr int kEirFplrValue = 99;
inline constexpr int kHirNow = 101;
inline constexpr int kHirFplrValue = 102;
inline constexpr int kHirFtValue = 103;
inline constexpr int kDpNow = 104;
inline constexpr int kCurveLeavingTemp = 105;
inline constexpr int kAmbientTemp = 106;
inline constexpr int kAvailCapacity = 107;
inline constexpr int kMaxOutput = 108;
inline constexpr int kSetpoint = 109;      // -88888 when off
inline constexpr int kLength = 110;
inline constexpr float kOff = -88888.0f;
inline constexpr int kHourlyValues = 24;   // hourly-report block (type 64)
inline constexpr int kPshReport = 23;      // report number of PS-H in REPORT
inline constexpr int kPshFormat = 59;
inline constexpr int kOutletNodeType = 53;
}  // namespace plantwords::boiler

// Family entry of code 3101. rec is a boiler record or one of its nodes.
// Modes 21, 23, 25 (group start), 30-37 (the hour), 38, 39 (end of pass),
// 50, 52, 54, 58, 62 (reports), 110, 111, 119 (design), 201, 202, 203, 205,
// 208, 210 (set-up); any other mode does nothing.
void BOILER_HOTWATER(RunState& rs, std::int32_t mode, std::int32_t& rec);
// 16-character report label of a boiler type code (1-6; others blank).
const char* boilerTypeLabel(std::int32_t type);

}  // namespace engine
