// Word positions of the DESUPERHEATER (plant kind 26) and SUBCOOLER (plant
// kind 23) records beyond the ones the sort reads (engine/rfg/network.h).
// Plain constants, no engine types, so the standard-file writer uses the
// same names.
#pragma once

#include "engine/rfg/network.h"

namespace rfgwords::desuperheater {
inline constexpr int kTypeCode = 25;            // 201 injection, 202 refrigerant-cooled
inline constexpr int kInjection = 201, kRefgCooled = 202;
inline constexpr int kGasGroup = 27;            // suction group receiving the gas (kind 25)
inline constexpr int kGasTarget = 28;           // circuit receiving the gas; after set-up the gas outlet's component
inline constexpr int kDesignLoadIn = 29;        // Btu/hr; 0 = computed
inline constexpr int kLeavingSuperheat = 30;    // F
inline constexpr int kDesignGasFlowIn = 31;     // lb/hr; 0 = the design pass's flow
inline constexpr int kGasDp = 32;               // psi at the design gas flow
inline constexpr int kCoolantCircuit = 33;      // refrigerant-cooled: circuit receiving the coolant vapour
inline constexpr int kLiquidCircuit = 34;       // circuit supplying the injected liquid or the coolant
inline constexpr int kDesignLiquidFlowIn = 35;  // lb/hr; 0 = the design pass's flow
inline constexpr int kLiquidDp = 36;            // psi at the design liquid flow
inline constexpr int kCoolantTOffset = 37;      // F
inline constexpr int kCoolantSuperheat = 38;    // F
inline constexpr int kUaIn = 39;                // Btu/hr-F; 0 = designed
inline constexpr int kGasResFrac = 41;
inline constexpr int kGasResExp = 42;
inline constexpr int kCoolantResFrac = 43;
inline constexpr int kAuxKw = 45;
inline constexpr int kAuxMode = 46;             // 1 always, 2 while liquid flows, 3 while none flows, 4 schedule
inline constexpr int kAuxSchedule = 47;
inline constexpr int kAuxMeter = 48;            // after set-up the electric link node
inline constexpr int kEndUseRef = 50;           // kind 18, resolved, not used
inline constexpr int kReportFlag = 51;
inline constexpr int kSystem = 54;
inline constexpr int kPrev = 56;                // 0 for the first desuperheater of the chain
inline constexpr int kRefrigerant = 59;
inline constexpr int kRefHeat = 60;
inline constexpr int kCoolRefrigerant = 61;
inline constexpr int kCoolRefHeat = 62;
inline constexpr int kGasIn = 63;
inline constexpr int kGasOut = 64;
inline constexpr int kLiquidIn = 65;
inline constexpr int kSecondOut = 66;           // injected liquid / coolant vapour outlet
inline constexpr int kNodes = 67;
inline constexpr int kGasInHistory = 68;
inline constexpr int kGasOutHistory = 69;
inline constexpr int kLiquidHistory = 70;
inline constexpr int kHistories = 71;
inline constexpr int kReportBlock = 72;
inline constexpr int kHourlyBlock = 73;
inline constexpr int kDesignLoad = 74;
inline constexpr int kDesignTd = 75;            // F, entering gas to coolant
inline constexpr int kDesignGasFlow = 76;
inline constexpr int kDesignGasFlowInv = 77;
inline constexpr int kDesignLiquidFlow = 78;
inline constexpr int kDesignLiquidFlowInv = 79;
inline constexpr int kDesignUa = 80;
inline constexpr int kGasRes = 81;
inline constexpr int kWallRes = 82;
inline constexpr int kCoolantRes = 83;
inline constexpr int kGasResExponent = 84;      // = -word 42
inline constexpr int kVolume = 86;              // ft3/lb at the design outlet state
inline constexpr int kDensity = 87;             // 1 / word 86
inline constexpr int kLowestT = 89;             // F, lowest leaving gas temperature of the hour
inline constexpr int kUa = 90;                  // conductance of the hour
inline constexpr int kLoad = 91;                // Btu/hr
inline constexpr int kLength = 92;
}  // namespace rfgwords::desuperheater

namespace rfgwords::subcooler {
inline constexpr int kTypeCode = 25;
inline constexpr int kMechanical = 101, kFlash = 102, kEconomizer = 103;
inline constexpr int kFeedSystem = 27;          // system supplying the liquid (kind 29)
inline constexpr int kSource = 28;              // circuit supplying the liquid; after set-up the liquid source
inline constexpr int kDesignLoadIn = 29;        // Btu/hr; 0 = computed
inline constexpr int kDesignFlowIn = 30;        // lb/hr; 0 = computed
inline constexpr int kDesignLeavingT = 32;      // F
inline constexpr int kDesignApproach = 33;      // mechanical, F
inline constexpr int kCoolantSuperheat = 34;    // mechanical, F
inline constexpr int kCtrl = 35;
inline constexpr int kSetptT = 36;              // controls 2 and 4
inline constexpr int kSetptSchedule = 37;       // controls 3 and 5
inline constexpr int kCtrlMargin = 38;          // controls 6 and 7
inline constexpr int kVaporCircuit = 39;
inline constexpr int kFeedLiquidCircuit = 40;   // 0 = the liquid source
inline constexpr int kVaporFlowIn = 41;         // lb/hr; 0 = computed
inline constexpr int kLiquidDp = 42;            // psi
inline constexpr int kFeedDp = 43;              // psi
inline constexpr int kVaporLineDt = 44;         // F of saturation
inline constexpr int kUaIn = 45;                // mechanical; 0 = designed
inline constexpr int kLiquidResFrac = 46;
inline constexpr int kLiquidResExp = 47;
inline constexpr int kCoolantResFrac = 48;
inline constexpr int kEndUseRef = 49;           // kind 18, resolved, not used
inline constexpr int kReportFlag = 50;
inline constexpr int kPrev = 54;                // 0 for the first subcooler of the chain
inline constexpr int kFlashCircuit = 57;        // economizer: circuit receiving the flash vapour
inline constexpr int kRefrigerant = 58;
inline constexpr int kRefHeat = 59;
inline constexpr int kLiquidIn = 60;
inline constexpr int kLiquidOut = 61;
inline constexpr int kVaporRefrigerant = 62;
inline constexpr int kFeedRefHeat = 63;
inline constexpr int kFeedIn = 64;
inline constexpr int kVaporOut = 65;
inline constexpr int kNodes = 66;
inline constexpr int kVaporHistory = 67;
inline constexpr int kOutHistory = 68;
inline constexpr int kInHistory = 69;
inline constexpr int kHistories = 70;
inline constexpr int kReportBlock = 71;
inline constexpr int kHourlyBlock = 72;
inline constexpr int kDesignLoad = 73;
inline constexpr int kKeptP = 74;               // economizer: feed-side pressure of its last calculation
inline constexpr int kDesignFlow = 75;
inline constexpr int kDesignFlowInv = 76;
inline constexpr int kDesignVaporFlow = 77;
inline constexpr int kDesignVaporFlowInv = 78;
inline constexpr int kDesignUa = 79;            // mechanical
inline constexpr int kLiquidRes = 80;
inline constexpr int kWallRes = 81;
inline constexpr int kCoolantRes = 82;
inline constexpr int kLiquidResExponent = 83;   // = -word 47
inline constexpr int kVolume = 84;
inline constexpr int kDensity = 85;
inline constexpr int kVaporLineDp = 86;         // psi
inline constexpr int kApproachOffset = 87;      // controls 4 and 5
inline constexpr int kFeedDpInv = 88;
inline constexpr int kFeedLineDpInv = 89;
// Kept per component from call to call (0 at first): the economizer's
// leaving temperature of its last subcooling calculation, the flash kind's
// last design flash temperature, the mechanical kind's last evaporating
// temperature. No kind uses this word otherwise.
inline constexpr int kKeptT = 90;
inline constexpr int kSetpoint = 91;            // -888 when the control has none
inline constexpr int kUa = 92;
inline constexpr int kLoad = 93;
inline constexpr int kLength = 94;
}  // namespace rfgwords::subcooler
