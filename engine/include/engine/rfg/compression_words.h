// Word positions of the SUCTION-GROUP (kind 25) and COMPRESSOR (kind 24)
// records and the curve kind codes the compressors act on. Plain constants,
// no engine types, so the standard-file writer can include them.
#pragma once

#include "engine/rfg/network.h"
#include "engine/rfg/system.h"

// The SUCTION-GROUP words the group routine owns.
namespace rfgwords::suctiongroup {
inline constexpr int kSetptT = 26;            // F; filled at design when not given
inline constexpr int kCtrl = 29;              // 0 top of range, 1 midpoint, 2 scheduled, 3 floating
inline constexpr int kMidpointT = 30;
inline constexpr int kMidpointSchedule = 31;
inline constexpr int kThrottle = 32;          // throttling range TR, F
inline constexpr int kFloatUpper = 33;        // not given: no limit
inline constexpr int kFloatLower = 34;
inline constexpr int kCycleLastStage = 35;
inline constexpr int kEquipCtrl = 36;
inline constexpr int kHotGasBypass = 37;      // 1: the group has a bypass
inline constexpr int kHgbSetptT = 38;
inline constexpr int kHgbCircuit = 39;        // suction circuit receiving the bypassed gas
inline constexpr int kHgbLiquidCircuit = 40;  // liquid circuit of the injection, 0 none
inline constexpr int kHgbSuperheat = 41;
inline constexpr int kAuxKw = 42;
inline constexpr int kAuxMode = 43;           // 1 constant, 2 on-fraction, 3 off-fraction, 4 schedule
inline constexpr int kAuxSchedule = 44;
inline constexpr int kAuxMeter = 45;          // after set-up the auxiliary power node
inline constexpr int kEndUseRef = 46;         // kind 18, resolved and kept
inline constexpr int kReportFlag = 47;
inline constexpr int kPrev = 51;
inline constexpr int kRefrigerant = 53;
inline constexpr int kRefHeat = 54;
inline constexpr int kSuctionNode = 55;
inline constexpr int kSuctionHistory = 56;
inline constexpr int kDischargeHistory = 57;
inline constexpr int kDischargeNode = 58;     // 0 without compressors
inline constexpr int kSpareDischarge = 59;    // replacement discharge node
inline constexpr int kBypassNode = 61;
inline constexpr int kBypassLinked = 62;
inline constexpr int kInjectionNode = 63;
inline constexpr int kInjectionLinked = 64;
inline constexpr int kSourceNode = 65;
inline constexpr int kSourceLinked = 66;
inline constexpr int kBypassHistory = 67;
inline constexpr int kControlNode = 68;
inline constexpr int kElecNodes = 73;
inline constexpr int kHourCtrl = 75;
inline constexpr int kLastCtrl = 76;
inline constexpr int kHourWord77 = 77;
inline constexpr int kReportRecord = 78;
inline constexpr int kHourlyBlock = 79;
inline constexpr int kStat10 = 80;
inline constexpr int kFifthTR = 81;
inline constexpr int kInvTR = 82;
inline constexpr int kHalfTR = 83;
inline constexpr int kUpperInForce = 84;
inline constexpr int kLowerInForce = 85;
inline constexpr int kOnFraction = 86;        // trim on-fraction of the hour (1 outside the cycling model)
inline constexpr int kOffCapacity = 87;       // the other compressors' mean capacity while the trim is off
inline constexpr int kCompressorKw = 88;      // the compressors' power of the hour (kW)
inline constexpr int kMidpoint = 89;
inline constexpr int kUpperT = 90;            // -88888 when the balance was not solved
inline constexpr int kSuctionT = 91;
inline constexpr int kUpperHours = 92;
inline constexpr int kLowerHours = 93;
inline constexpr int kUpperWarned = 94;       // 1 once the upper curve-limit warning is written
inline constexpr int kLowerWarned = 95;
inline constexpr int kFloatExcess = 96;
inline constexpr int kFloatRequiredT = 97;
inline constexpr int kFloatMonth = 98;
inline constexpr int kFloatDay = 99;
inline constexpr int kFloatHour = 100;
inline constexpr int kLength = 101;
inline constexpr float kNotSolved = -88888.0f;
}  // namespace rfgwords::suctiongroup

// The COMPRESSOR words (kind 24).
namespace rfgwords::compressor {
inline constexpr int kKind = 24;
inline constexpr int kType = 25;              // 1 hermetic reciprocating, 2 centrifugal
inline constexpr int kSuctionGroup = 26;
inline constexpr int kDischargeCircuit = 27;
inline constexpr int kCapacity = 28;          // rated lb/hr
inline constexpr int kSizeFraction = 29;
inline constexpr int kCapFT = 30;
inline constexpr int kCapFSH = 31;
inline constexpr int kMinPlrFT = 32;
inline constexpr int kPower = 33;             // rated kW
inline constexpr int kKwPerFlow = 34;
inline constexpr int kCop = 35;
inline constexpr int kPowerFT = 36;
inline constexpr int kPowerFSH = 37;
inline constexpr int kPowerFPlr = 38;
inline constexpr int kMaxKw = 39;
inline constexpr int kRatedSuctionT = 40;
inline constexpr int kRatedCondT = 41;
inline constexpr int kRatedSuperheat = 42;
inline constexpr int kMaxPressRise = 43;
inline constexpr int kCapCtrl = 44;           // 0 none, 1 suction temperature, 2 control signal
inline constexpr int kUnloadMidT = 45;
inline constexpr int kUnloadWidth = 46;
inline constexpr int kMaxCtrlSignal = 47;
inline constexpr int kMinCtrlSignal = 48;
inline constexpr int kMinUnloadRatio = 49;
inline constexpr int kAuxKw = 50;
inline constexpr int kAuxMode = 51;
inline constexpr int kAuxSchedule = 52;
inline constexpr int kAuxMeter = 53;          // after set-up the auxiliary power node
inline constexpr int kElecMeter = 54;         // after set-up the power node
inline constexpr int kEndUseRef = 55;
inline constexpr int kReportFlag = 56;
inline constexpr int kDesignSuctionT = 57;    // the design point (F), for the report
inline constexpr int kDesignSuperheat = 58;
inline constexpr int kSystem = 59;
inline constexpr int kDesignCondT = 60;
inline constexpr int kPrev = 61;
inline constexpr int kNext = 62;
inline constexpr int kRefrigerant = 63;
inline constexpr int kRefHeat = 64;
inline constexpr int kInletNode = 65;
inline constexpr int kOutletNode = 66;
inline constexpr int kControlNode = 67;
inline constexpr int kHistory = 68;
inline constexpr int kReportRecord = 69;
inline constexpr int kHourlyBlock = 70;
inline constexpr int kCapScale = 71;
inline constexpr int kPowerScale = 72;
inline constexpr int kDesignFlow = 73;
inline constexpr int kDesignKw = 74;
inline constexpr int kUnloadSpan = 75;        // 1 - word 49
inline constexpr int kUnloadInvWidth = 76;
inline constexpr int kHourKw = 78;
inline constexpr int kRunFraction = 79;
inline constexpr int kCapMultiplier = 80;
inline constexpr int kLength = 81;
}  // namespace rfgwords::compressor

// Curve kind codes (curve word 8) the compressors act on.
namespace rfgwords::curvekind {
inline constexpr int kCapacityPerGroupFlow = 7;  // capacity as a fraction of the group's design flow
inline constexpr int kCapacityLbHr = 14;         // capacity in lb/hr
inline constexpr int kPowerKw = 15;              // power in kW
inline constexpr int kEfficiency = 21;           // refrigeration effect per unit power
}  // namespace rfgwords::curvekind
