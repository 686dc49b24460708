// The refrigerant side of the air handlers' DX cooling and heat-recovery
// coils (the routine REFGCOILS_OLD of frame.h reaches through the
// kCoilsOld slot). It works on every air system of the PTRSYS system table
// at once. Modes: 201 circuits, 203 nodes, 208 node list and history, 30
// clear the flags, 31 the hour, 111 design, 119 heat-recovery flow limit,
// 210 dump lines.
#pragma once

#include <array>
#include <cstdint>

#include "engine/rfg/rfgstate.h"
#include "engine/runstate.h"

// Words of an air-system record the refrigerant coils read and own.
namespace rfgwords::airhandler {
inline constexpr int kDesignEvapT = 49;      // F
inline constexpr int kLiquidCircuit = 187;   // input number, then the circuit
inline constexpr int kSuctionCircuit = 188;
inline constexpr int kDepression = 189;      // F at full load
inline constexpr int kNodeWord3 = 190;
inline constexpr int kDesignLoad = 195;      // Btu/h; the system takes part above 1
inline constexpr int kDefaultRecovery = 214;
inline constexpr int kRecoveryCircuit = 350;
inline constexpr int kRecoveryCapacity = 351;  // stored negative
inline constexpr int kRecoveryDt = 352;
inline constexpr int kHourEvapT = 963;
inline constexpr int kNodeFraction = 965;
inline constexpr int kHourLoad = 978;
inline constexpr int kConnected = 1013;
inline constexpr int kLiquidNode = 1050, kSuctionNode = 1051, kNodeList = 1052, kHistory = 1053;
inline constexpr int kRecoveryNode = 1054, kRecoveryFlowLimit = 1055;
}  // namespace rfgwords::airhandler

namespace engine {

void refgCoilsOld(RunState& rs, std::int32_t mode);

// The kCoilsOld slot of the refrigeration routines table.
void installRefgCoilsRoutine(std::array<RfgEntry, static_cast<std::size_t>(RfgRoutine::kCount)>& table);

}  // namespace engine
