// Word positions of the refrigeration network records the sort and the
// set-up passes read: circuits, subcoolers, desuperheaters, suction groups,
// condensers, fixtures and the plant's process loads. Plain constants, no
// engine types. Later refrigeration units add the words they own.
#pragma once

namespace rfgwords::circuit {
inline constexpr int kKind = 22;
inline constexpr int kSide = 23;            // 1 liquid, 2 suction, 3 discharge
inline constexpr int kFeed = 26;            // 1 system, 2 suction group, 3 subcooler, 4 desuperheater, 6 circuit
inline constexpr int kFeedSubcooler = 29;
inline constexpr int kFeedDesuperheater = 30;
inline constexpr int kFeedCircuit = 31;
inline constexpr int kSystem = 47;
inline constexpr int kSuctionGroup = 48;
inline constexpr int kNext = 50;
inline constexpr int kLevel = 51;
inline constexpr int kLiquid = 1, kSuction = 2, kDischarge = 3;
}  // namespace rfgwords::circuit

// What feeds a network component (its feed word).
namespace rfgwords::feed {
inline constexpr int kSystem = 1, kSuctionGroup = 2, kSubcooler = 3, kDesuperheater = 4, kCircuit = 6;
}  // namespace rfgwords::feed

namespace rfgwords::subcooler {
inline constexpr int kKind = 23;
inline constexpr int kFeed = 26;            // 1 system, 6 circuit
inline constexpr int kFeedCircuit = 28;
inline constexpr int kSystem = 53;
inline constexpr int kNext = 55;
inline constexpr int kLevel = 56;
}  // namespace rfgwords::subcooler

namespace rfgwords::desuperheater {
inline constexpr int kKind = 26;
inline constexpr int kFeed = 26;            // 2 suction group, 6 circuit
inline constexpr int kFeedCircuit = 28;
inline constexpr int kSuctionGroup = 55;
inline constexpr int kNext = 57;
inline constexpr int kLevel = 58;
}  // namespace rfgwords::desuperheater

namespace rfgwords::suctiongroup {
inline constexpr int kDischargeCircuit = 27;  // circuit that carries the group's discharge
inline constexpr int kSystem = 50;
inline constexpr int kNext = 52;
inline constexpr int kLevel = 74;
}  // namespace rfgwords::suctiongroup

namespace rfgwords::condenser {
inline constexpr int kKind = 27;
inline constexpr int kCooling = 23;          // 3: cooled by another system's refrigerant
inline constexpr int kRefrigerantCooled = 3;
inline constexpr int kSystem = 89;
inline constexpr int kCoolingCircuit = 91;
inline constexpr int kNext = 105;
}  // namespace rfgwords::condenser

namespace rfgwords::fixture {
inline constexpr int kKind = 21;
inline constexpr int kSuctionGroup = 155;
inline constexpr int kNext = 157;
}  // namespace rfgwords::fixture

namespace rfgwords::processload {
inline constexpr int kKind = 14;
inline constexpr int kSuctionGroup = 57;
inline constexpr int kNext = 59;
}  // namespace rfgwords::processload

namespace rfgwords::system {
inline constexpr int kNext = 61;
inline constexpr int kLevel = 62;
}  // namespace rfgwords::system

// The REFG-CIRCUIT words the circuit routines own (kind 22).
namespace rfgwords::circuit {
inline constexpr int kTypeCode = 25;         // 11 liquid, 21 suction, 31 discharge
inline constexpr int kFeedSystem = 27;
inline constexpr int kFeedGroup = 28;
inline constexpr int kDesignDT = 32;         // design drop as saturation change, F (0: word 72)
inline constexpr int kTempRise = 33;         // F
inline constexpr int kDesignFlowIn = 34;     // lb/hr; 0 = the loads' flow
inline constexpr int kRegulator = 35;        // suction: regulator when >= 1
inline constexpr int kRegulatorT = 36;       // suction: -66666 none
inline constexpr int kHtrecCtrl = 37;        // discharge: 0-5
inline constexpr int kHtrecSetptT = 38;      // discharge: 0 none
inline constexpr int kHtrecSchedule = 39;
inline constexpr int kHtrecResetSchedule = 40;
inline constexpr int kRegulatorDp = 41;      // psi
inline constexpr int kRegulatorDpOff = 42;   // psi; 0 = word 41
inline constexpr int kEndUse = 43;
inline constexpr int kReport = 44;
inline constexpr int kRefrigerant = 52;
inline constexpr int kRefHeat = 53;          // index of the system's reference enthalpy
inline constexpr int kLoadNode = 54;
inline constexpr int kOutNode = 55;
inline constexpr int kAttachNode = 57;
inline constexpr int kNodes = 58;
inline constexpr int kSupplyHistory = 59;
inline constexpr int kLoadHistory = 60;
inline constexpr int kHistories = 61;
inline constexpr int kReportRecord = 62;
inline constexpr int kHourlyBlock = 63;
inline constexpr int kDesignFlow = 64;
inline constexpr int kDesignFlowInv = 65;
inline constexpr int kDensity1 = 66;         // 66-71: density / specific volume pairs
inline constexpr int kDensity2 = 68;
inline constexpr int kDensity3 = 70;
inline constexpr int kDesignDrop = 72;       // psi
inline constexpr int kRegulatorP = 73;       // psia
inline constexpr int kHasHtrec = 74;
inline constexpr int kRegulatedP = 75;       // psia
inline constexpr int kHeatGain = 77;         // Btu/hr
inline constexpr int kLength = 78;
inline constexpr float kNoRegulatorT = -66666.0f;
}  // namespace rfgwords::circuit
