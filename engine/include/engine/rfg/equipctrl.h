// Sharing a refrigerant flow among units (condensers of a system, compressors
// of a suction group). Each unit is one refrigerant node: word 14 running
// flag, 16 assigned flow, 17 capacity flow, 24 design flow (lb/hr).
#pragma once

#include <cstdint>

#include "engine/runstate.h"

namespace engine {

// Largest unit list the default search accepts (2^n - 1 combinations).
inline constexpr std::int32_t kMaxDefaultUnits = 12;

// With an equipment control ec (kind 11 record; prev = the one of the
// previous call): chooses a load range and stages its entries until the
// capacity exceeds flow. capsum = capacity offered, last = the last unit
// node switched on. comp names the caller in the caution of equal shares.
void REFG_EQUIPCTRL(RunState& rs, std::int32_t ec, std::int32_t prev, std::int32_t list, float flow, float& capsum,
                    std::int32_t& last, std::int32_t comp = 0);
// Without: the running set of least excess capacity above flow. minunit =
// the running unit with the smallest assigned flow.
void REFG_EQUIPCTRLDEFAULT(RunState& rs, std::int32_t list, float flow, float& capsum, std::int32_t& minunit,
                           std::int32_t comp = 0);
// The same for a caller that holds the list's units already (`nodesNamedBy`
// of list, engine/csupport/framework.h).
class NodeItems;
void REFG_EQUIPCTRLDEFAULT(RunState& rs, const NodeItems& units, std::int32_t list, float flow, float& capsum,
                           std::int32_t& minunit, std::int32_t comp);

}  // namespace engine
