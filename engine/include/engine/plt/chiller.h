// Secondary chiller cooled by refrigerant (plant component kind 3, family
// code 3206, CHILLER TYPE = REFG-HX): the chilled water of a loop is cooled
// in an evaporator fed with liquid refrigerant from a refrigeration system's
// liquid circuit; the vapour returns through a suction circuit to a suction
// group. The water side behaves like any loop equipment (capacity and flow
// offered at the group start, a flow assigned, a leaving temperature, an
// attached pump); the refrigerant side like a refrigeration load (the flow
// drawn and the suction and liquid pressures it needs, on two refrigerant
// nodes). The compressor energy is the refrigeration system's: the electric
// meter carries the chiller's design value in the design pass only.
#pragma once

#include <cstdint>

#include "engine/runstate.h"

namespace engine {
namespace plantwords::chiller {
// Words read from the standard file.
inline constexpr int kCapacity = 26;         // Btu/h; 0 = sized from the loop
inline constexpr int kSizingRatio = 27;      // share of the loop's cooling design load; <= 0 even split
inline constexpr int kStat8Word6 = 29;       // type-8 statistic parameters
inline constexpr int kDesignEir = 32;        // design value of the electric meter only
inline constexpr int kStat8Fraction = 40;
inline constexpr int kAuxKw = 55;
inline constexpr int kAuxMode = 56;          // 1 always, 2 x run fraction, 3 x (1 - run fraction), 4 x schedule
inline constexpr int kAuxSchedule = 57;
inline constexpr int kAuxMeter = 58;         // meter numbers; the meter nodes from mode 203
inline constexpr int kElecMeter = 59;
inline constexpr int kLoop = 61;
inline constexpr int kGroupNode = 62;        // outlet node number in the loop (inlet: 1 - this)
inline constexpr int kPump = 63;
inline constexpr int kDesignDeltaT = 64;     // 0 = the loop's cooling design difference
inline constexpr int kDesignHead = 65;
inline constexpr int kFixedDp = 66;
inline constexpr int kRatedFlow = 67;
inline constexpr int kRatedFluid = 68;
inline constexpr int kRatedConc = 69;
inline constexpr int kRatedTemp = 70;
inline constexpr int kPumpFlowMode = 71;     // 1 = the attached pump always moves the design flow
inline constexpr int kMinFlowRatio = 72;
inline constexpr int kMaxFlowRatio = 73;
inline constexpr int kRefgControl = 120;     // 1 follow the suction, 2 evaporator floor, 3 meet the setpoint
inline constexpr int kDesignLeavingTemp = 121;  // -66666 = the loop's wanted supply temperature
inline constexpr int kLiquidCircuit = 122;
inline constexpr int kSuctionCircuit = 123;
inline constexpr int kHxRatedUa = 124;
inline constexpr int kApproach = 125;
inline constexpr int kDesignSuperheat = 126;
inline constexpr int kRatedRefgFlow = 127;   // 0 = the design flow
inline constexpr int kLiquidLineDp = 128;    // psi at the rated refrigerant flow
inline constexpr int kSuctionLineDt = 129;   // F of saturation temperature at the rated flow
inline constexpr int kHxWaterShare = 130;
inline constexpr int kHxRefgShare = 131;
inline constexpr int kTubeDiameter = 132;    // inches
inline constexpr int kRoughness = 133;
inline constexpr int kRatedVelocity = 134;
inline constexpr int kReTurbulent = 135;
inline constexpr int kReLaminar = 136;
inline constexpr int kLaminarRatio = 137;
inline constexpr int kKind18 = 138;
inline constexpr int kReportPsH = 139;
inline constexpr int kSuctionGroup = 142;
inline constexpr int kRefgSystem = 143;
// Words set by the engine.
inline constexpr int kPrev = 144;
inline constexpr int kNext = 145;
inline constexpr int kWaterInlet = 146;
inline constexpr int kWaterOutlet = 147;
inline constexpr int kNodeList = 148;
inline constexpr int kWaterFluid = 149;
inline constexpr int kRefgInlet = 160;
inline constexpr int kRefgOutlet = 161;
inline constexpr int kRefgFluid = 162;
inline constexpr int kHx = 163;
inline constexpr int kRefrigerant = 164;
inline constexpr int kRefEnthalpy = 165;     // work-array index of the reference enthalpy
inline constexpr int kHistory = 166;
inline constexpr int kInnerHistory = 167;
inline constexpr int kReportBlock = 168;
inline constexpr int kHourlyBlock = 169;     // hourly-report block + 1
inline constexpr int kStat8 = 170;
inline constexpr int kStat10 = 171;
inline constexpr int kDesignCapacity = 172;
inline constexpr int kDesignFlow = 173;
inline constexpr int kInvDesignFlow = 174;
inline constexpr int kLeavingTempUsed = 175;
inline constexpr int kDeltaTUsed = 176;
inline constexpr int kDesignElec = 177;
inline constexpr int kMaxFlow = 179;
inline constexpr int kMinFlow = 180;
inline constexpr int kInvLiquidDp = 193;
inline constexpr int kInvTotalDp = 194;
inline constexpr int kRefFlow = 195;
inline constexpr int kInvRefFlow = 196;
inline constexpr int kDesignVolume = 197;
inline constexpr int kInvDesignVolume = 198;
inline constexpr int kSuctionLineDp = 199;
inline constexpr int kMinEvapOffset = 200;
inline constexpr int kLoad = 201;            // heat removed from the water, Btu/h
inline constexpr int kRunFraction = 206;
inline constexpr int kDpNow = 213;
inline constexpr int kOfferedCapacity = 215;
inline constexpr int kEvapPressure = 216;
inline constexpr int kEvapTemp = 217;
inline constexpr int kRefgSideCapacity = 218;
inline constexpr int kSetpoint = 219;
inline constexpr int kMaxRefgFlow = 220;
inline constexpr int kLastRefgFlow = 221;
inline constexpr int kOfferedRefgFlow = 222;
inline constexpr int kOfferedWaterFlow = 223;
inline constexpr int kLength = 224;
inline constexpr std::int32_t kFamilyCode = 3206;
inline constexpr float kLoopSupplyTemp = -66666.0f;
inline constexpr int kHourlyValues = 27;     // hourly-report block (type 63)
inline constexpr int kPshReport = 23;        // report number of PS-H in REPORT
inline constexpr int kPshFormat = 139;
inline constexpr float kPullDownOffset = 5.0f;  // F below the setpoint asked for when off
}  // namespace plantwords::chiller

// Family entry of code 3206. rec is a chiller record or one of its nodes.
// Modes 21, 23, 25 (group start), 30-37 (the hour), 38, 39 (end of pass),
// 50, 52, 54, 58, 62 (reports), 110, 111, 119 (design), 201, 202, 203, 205,
// 208, 210 (set-up); any other mode does nothing.
void CHILLER_REFGHX(RunState& rs, std::int32_t mode, std::int32_t& rec);

}  // namespace engine
