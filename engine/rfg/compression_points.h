// The compressors' capacity (mode 21) and accumulation (mode 33) for a
// suction group's balance, with the point held by the group at one of the
// temperatures it offers in every pass (private to engine/rfg).
#pragma once

#include <cstdint>

#include "engine/rfg/rfgstate.h"
#include "engine/runstate.h"

namespace engine::compression {

// Whether the compressor of unit node u has the words its points held in
// the unit's record were worked from (its own, its suction enthalpy and its
// reference heat); if not they are written there, and the caller drops the
// unit's points. Asked at every balance once the suction enthalpy is set
// and before its points are used: no step of the balance writes them.
bool heldStill(RunState& rs, std::int32_t u, RfgState::CompressorHeld& unit);

// What COMPRESSORALGS(rs, 21, u) and (rs, 33, u) do for the compressor of
// unit node u; with h, a hermetic compressor offered the point h holds (its
// offered temperature, control signal and discharge pressure) takes
// its capacity (and power factors) from h, and one worked afresh is held in
// h when its curves counted nothing. Without h, or for any other kind, the
// plain step.
void capacityAt(RunState& rs, std::int32_t u, RfgState::CompressorHeld* h);
void accumulateAt(RunState& rs, std::int32_t u, RfgState::CompressorHeld* h);
// The same with the unit's record of words (as heldStill left it in this
// balance): a hermetic compressor whose point h holds is offered again is
// found through the nodes that record names, without reading the
// compressor's words again; any other case is the call above.
void capacityAt(RunState& rs, std::int32_t u, RfgState::CompressorHeld* h, const RfgState::CompressorHeld* unit);
void accumulateAt(RunState& rs, std::int32_t u, RfgState::CompressorHeld* h, const RfgState::CompressorHeld* unit);
// COMPRESSORALGS(rs, mode, u); with the unit's record of words, a hermetic
// compressor's clearing (32) and end of the hour (38, 39) are done for the
// compressor the record names, without finding it from the unit node again.
void stepAt(RunState& rs, std::int32_t mode, std::int32_t u, const RfgState::CompressorHeld* unit);

}  // namespace engine::compression
