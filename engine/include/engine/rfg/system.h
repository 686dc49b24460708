// Word positions of the REFG-SYSTEM record (plant component kind 29) that the
// refrigeration frame reads, and the words every refrigeration component
// record shares. Plain constants, no engine types. Later refrigeration
// units add the words they own.
#pragma once

namespace rfgwords::component {

inline constexpr int kName = 0;       // 32 characters, 4 per word
inline constexpr int kNameWords = 8;
inline constexpr int kTypeCode = 25;  // family type code

}  // namespace rfgwords::component

namespace rfgwords::system {

inline constexpr int kKind = 29;
inline constexpr int kName = 0;
inline constexpr int kNameWords = 8;
inline constexpr int kLiquidSide = 63;     // list: subcoolers and liquid circuits, by level
inline constexpr int kDischargeSide = 64;  // list: discharge circuits, by level
inline constexpr int kSuctionGroups = 65;  // list: suction groups, by level
inline constexpr int kOutletNode = 67;     // pointer of the system's outlet node (0 until set up)
inline constexpr int kAllNodes = 71;       // node list: every node of the system
inline constexpr int kOwnNodes = 72;       // node list: the system's own nodes
inline constexpr int kAllHistories = 74;   // history list: every history of the system
inline constexpr int kOwnHistories = 75;   // history list: the system's own histories

}  // namespace rfgwords::system

namespace rfgwords::suctiongroup {

inline constexpr int kKind = 25;
inline constexpr int kSuctionSide = 60;    // list: desuperheaters and suction circuits, by level
inline constexpr int kAllNodes = 69;       // node list: every node of the group
inline constexpr int kOwnNodes = 70;       // node list: the group's own nodes
inline constexpr int kAllHistories = 71;   // history list: every history of the group
inline constexpr int kOwnHistories = 72;   // history list: the group's own histories

}  // namespace rfgwords::suctiongroup

namespace rfgwords::node {

// Refrigerant node words (framework node records, classes 60-69).
inline constexpr int kHeat = 15;           // (h - h_ref) x flow, Btu/hr
inline constexpr int kFlow = 16;           // lb/hr
inline constexpr int kCapacityFlow = 17;   // lb/hr
inline constexpr int kRequiredFlow = 18;   // lb/hr
inline constexpr int kTemperature = 19;    // F
inline constexpr int kRequiredTemp = 20;   // F; -88888 when none
inline constexpr int kPressure = 21;       // psia
inline constexpr int kPressureLimit = 22;  // psia; at or below -888 none
inline constexpr int kEnthalpy = 23;       // Btu/lb

}  // namespace rfgwords::node
