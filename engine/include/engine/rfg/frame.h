// The refrigeration frame: the hourly passes over the refrigeration systems,
// the family dispatch and the node summation.
#pragma once

#include <cstdint>

#include "engine/runstate.h"

namespace engine {

// Hourly pass: mode 31 (load side, systems last to first) or 32 (supply
// side, first to last); other modes return. Stops after any component call
// that leaves the abort flag (run status 1) set.
void REFRIGERATION(RunState& rs, std::int32_t mode);

// Family entry of circuits, subcoolers and desuperheaters, by type code
// (record word 25); unknown codes do nothing.
void REFGNETWORKALGS(RunState& rs, std::int32_t mode, std::int32_t rec);
// The suction group and the refrigeration system routines.
void SUCTIONGROUP(RunState& rs, std::int32_t mode, std::int32_t group);
void REFGPLANT(RunState& rs, std::int32_t mode, std::int32_t system);

// Sum over the nodes linked to node jn (its word 11): net flow, mixed
// enthalpy of the inflows, demand, extremes of required temperature,
// pressure and pressure limit; stores the heat flow in jn and splits it
// into end-use fractions when jn has an end use.
void REFGNODE(RunState& rs, std::int32_t jn, float& flow, float& demand, float& h, float& tmin, float& pmin,
              float& pmax, float& lmin, float& lmax);

}  // namespace engine
