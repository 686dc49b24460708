// Word positions of the REFG-SYSTEM record (plant component kind 29) that the
// refrigeration frame reads. Plain constants, no engine types. Later
// refrigeration units add the words they own.
#pragma once

namespace rfgwords::system {

inline constexpr int kKind = 29;
inline constexpr int kName = 0;
inline constexpr int kNameWords = 8;
inline constexpr int kOutletNode = 67;  // pointer of the system's outlet node (0 until set up)

}  // namespace rfgwords::system

namespace rfgwords::node {

// Refrigerant node words read through a system's outlet node.
inline constexpr int kEnthalpy = 23;

}  // namespace rfgwords::node
