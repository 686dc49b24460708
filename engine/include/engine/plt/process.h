// Process loads (plant component kind 14): heat loads that no building zone
// causes, drawn from or rejected to a circulation loop. The fluid kind takes
// its heat through a heat exchanger between the loop and the process; the
// domestic-hot-water kind draws mixed hot water from a DHW loop. Both may use
// auxiliary electricity on a meter and give part of their heat and of that
// electricity to a zone as convective, radiant and latent gains.
// Heat taken from a loop is negative (heating service), heat rejected to it
// positive (cooling service).
#pragma once

#include <cstdint>

#include "engine/runstate.h"

namespace engine {
namespace plantwords::procload {
// Words read from the standard file.
inline constexpr int kLoopService = 23;     // 1, 2 heating loop; 3 cooling loop (fluid kind)
inline constexpr int kKind = 25;            // 1 fluid, 2 DHW, 3 refrigeration
inline constexpr int kLoop = 26;            // loop number, then the loop record
inline constexpr int kReturnLink = 27;      // refrigeration only
inline constexpr int kMultiplier = 28;
inline constexpr int kDesignLoad = 29;      // Btu/h (fluid, magnitude); DHW: design use flow, gpm
inline constexpr int kSchedule = 30;
inline constexpr int kEndUse = 31;
inline constexpr int kProcessTemp = 32;     // F; DHW: use temperature
inline constexpr int kProcessTempSlope = 33;
inline constexpr int kDesignSupplyTemp = 34;
inline constexpr int kDesignDt = 35;
inline constexpr int kHead1 = 36;
inline constexpr int kValveType = 37;       // 2 two-way, else three-way
inline constexpr int kHead2 = 38;
inline constexpr int kFlowLimitMode = 39;   // 0 none, 1 balancing valve, 2 1.1 x design flow
inline constexpr int kHead3 = 40;           // DHW: recirculation head
inline constexpr int kHxType = 41;
inline constexpr int kZone = 42;
inline constexpr int kConvFrac = 43;
inline constexpr int kRadFrac = 44;
inline constexpr int kLatFrac = 45;
inline constexpr int kAuxKw = 46;
inline constexpr int kAuxMode = 47;         // 1 always, 2 running, 3 not running, 4 x schedule
inline constexpr int kAuxSchedule = 48;
inline constexpr int kMeter = 49;           // meter number, then record, then meter node
inline constexpr int kAuxConvFrac = 50;
inline constexpr int kAuxRadFrac = 51;
inline constexpr int kAuxLatFrac = 52;
inline constexpr int kRecircFlow = 53;      // DHW: gpm; 0 or less = no bypass
inline constexpr int kEconomics = 54;
inline constexpr int kReportPsH = 55;
// Words set by the engine.
inline constexpr int kPrev = 58;
inline constexpr int kNext = 59;
inline constexpr int kHx = 60;
inline constexpr int kProcessFluid = 61;
inline constexpr int kLinkFluid = 62;
inline constexpr int kInletNode = 63;
inline constexpr int kOutletNode = 64;
inline constexpr int kConvNode = 65;
inline constexpr int kRadNode = 66;
inline constexpr int kLatNode = 67;
inline constexpr int kNodeList = 68;
inline constexpr int kHistory = 72;
inline constexpr int kHistoryList = 73;
inline constexpr int kReportBlock = 74;
inline constexpr int kHourlyBlock = 75;     // hourly-report block + 1
inline constexpr int kService = 76;         // 1 heating, 2 cooling
inline constexpr int kSignedDesignLoad = 77;
inline constexpr int kSpareHead = 80;
inline constexpr int kDesignDp = 81;
inline constexpr int kDesignFlow = 82;
inline constexpr int kMaxFlow = 83;
inline constexpr int kHxDesignFlow = 85;
inline constexpr int kLoad = 92;
inline constexpr int kUnmetLoad = 93;
inline constexpr int kScheduleValue = 94;
inline constexpr int kUseFlow = 95;         // DHW
inline constexpr int kProcessTempNow = 96;
inline constexpr int kOverloadHours = 100;
inline constexpr int kLength = 102;
inline constexpr int kFluid = 1, kDhw = 2, kRefrigeration = 3;
inline constexpr float kNoLimit = 1.0e20f;
inline constexpr float kLatentPerBtu = 0.0009425071f;  // lb/h of moisture per Btu/h of latent heat
inline constexpr float kDhwDesignRise = 60.0f;         // F: the design load's reference temperature
inline constexpr float kDhwDesignFactor = 500.4f;      // Btu/h per gpm per F
inline constexpr int kPshFormat = 143;
inline constexpr int kPshFormatRefg = 141;    // the refrigeration kind's PS-H
inline constexpr int kHourlyValues = 6;
}  // namespace plantwords::procload

// Fluid-node words of a process load's nodes beyond those of plt/bypass.h.
namespace plantwords::procnode {
inline constexpr int kActive = 14;          // 1.0 while scheduled, else 0
inline constexpr int kVariableFlow = 17;
inline constexpr int kConstantFlow = 18;
inline constexpr int kWantedFlow = 19;
inline constexpr int kStatus = 26;          // 2 active, 0 off
inline constexpr int kMeterPower = 15;      // meter node: auxiliary kW
inline constexpr int kGain = 14;            // zone node: convective or radiant Btu/h
inline constexpr int kMoisture = 15;        // zone node: latent lb/h
}  // namespace plantwords::procnode

// Words of the refrigeration kind (kind 3) read differently or added; the
// heat-exchanger sub-record's words 21 and 22 take the refrigerant's lowest
// and highest table temperature.
namespace plantwords::procrefg {
inline constexpr int kLiquidCircuit = 26;   // liquid refrigerant circuit (kind 22)
inline constexpr int kSuctionCircuit = 27;  // suction refrigerant circuit (kind 22)
inline constexpr int kDesignEvapTemp = 34;  // F
inline constexpr int kDesignSuperheat = 35; // F; also the hour's upper limit
inline constexpr int kLiquidLineDp = 36;    // psi
inline constexpr int kSuctionLineDt = 38;   // F of saturation temperature
inline constexpr int kSuctionGroup = 57;    // group of the suction circuit (set in mode 205)
inline constexpr int kRefrigerant = 69;
inline constexpr int kRefEnthalpy = 70;     // work-array index of the reference enthalpy
inline constexpr int kEvapPressure = 78;
inline constexpr int kSuctionLineDp = 79;   // psi at the design flow
inline constexpr int kDesignFlow = 82;      // lb/h
inline constexpr int kMaxFlow = 83;
inline constexpr int kInvDesignFlow = 84;
inline constexpr int kInvLiquidDp = 86;
inline constexpr int kInvTotalDp = 87;
inline constexpr int kInvDesignVolume = 88;
inline constexpr int kDesignVolume = 89;
inline constexpr int kEvapTemp = 97;
// Heat-exchanger sub-record words holding the refrigerant's table limits.
inline constexpr int kHxTempLow = 21, kHxTempHigh = 22;
// Refrigerant node words (inlet type 61, outlet type 62).
inline constexpr int kNodeHeat = 15;         // (h - h_ref) x flow, Btu/h
inline constexpr int kNodeFlow = 16;         // lb/h
inline constexpr int kNodeRequiredFlow = 18;
inline constexpr int kNodeTemperature = 20;  // F (liquid temperature on the inlet)
inline constexpr int kNodePressure = 21;     // held by the circuit
inline constexpr int kNodeRequiredPressure = 22;
inline constexpr int kNodeEnthalpy = 23;     // Btu/lb
inline constexpr float kMinFlow = 0.01f;     // lb/h
inline constexpr float kUnknownLiquidTemp = 105.0f;  // F, while the liquid pressure is not known
inline constexpr int kIterations = 100;
}  // namespace plantwords::procrefg

// Family entry of the process loads: dispatches on word 25 (1 fluid, 2 DHW,
// 3 refrigeration; others do nothing). rec is a process-load record or one of its nodes.
void PROCESSALGS(RunState& rs, std::int32_t mode, std::int32_t& rec);
// Fluid-loop and domestic-hot-water process loads. Modes 10, 30, 31, 42, 50,
// 52, 54, 58, 62, 110, 111, 119, 201, 202, 203, 205, 208, 209, 210.
void PROCESS_FLUID(RunState& rs, std::int32_t mode, std::int32_t& rec);
void PROCESS_DHW(RunState& rs, std::int32_t mode, std::int32_t& rec);
// Refrigeration process loads: an evaporator on a liquid and a suction
// refrigerant circuit. The same modes.
void PROCESS_REFG(RunState& rs, std::int32_t mode, std::int32_t& rec);

}  // namespace engine
