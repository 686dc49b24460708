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
