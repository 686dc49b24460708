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

// Writes power kw (kW) into electric node e (word 15, none when e is 0). When
// it differs from the node's last value the node linked to e (the meter's
// side) gets its changed flag set to component c, so the plant pass sums the
// meter again. Any change counts: the comparison is with the last value
// written, not with the one the meter last summed, so a tolerance would let
// small changes of successive passes add up unseen by the meter.
void refgSetPower(RunState& rs, std::int32_t e, float kw, std::int32_t c);

}  // namespace engine

namespace engine {

// Refrigerant mass flows handed from one component to the next (circuits,
// compressors, a suction group's discharge, a desuperheater's gas outlet)
// are tested in their convergence histories at this fraction of the
// plant's relative flow tolerance. A
// history that passes puts back the flow its neighbour last took, so at the
// plant's own tolerance a settled hour could end with the compressors
// pumping up to that share more or less refrigerant than the coils draw.
inline constexpr float kRefrigerantFlowTolerance = 0.01f;

// Start of the air side: clears the system list, writes the refrigeration
// entries of the hourly-report table and installs REFGREPORTS as the report
// set-up step of the summaries.
void REFRIGERATION_INITIAL(RunState& rs);
// The run's schedule values for the refrigeration routines (the hooks a test
// has not installed): a plain schedule gives its value of the hour, a reset
// schedule its value at the hour's outdoor dry-bulb; no schedule gives 0.
void installRefrigerationSchedules(RunState& rs);
// Orders the refrigeration components into levels and lists; components left
// without a level are circularity errors (run status 1).
void REFRIGERATION_SORT(RunState& rs);
// One pass of the refrigeration sizing (modes 111 and 112).
void REFRIGERATION_DESIGN(RunState& rs);
// Report set-up: mode 52 only.
void REFGREPORTS(RunState& rs, std::int32_t mode);
// Checks that the components a1-a3 (0 = none) belong to one system;
// otherwise the cross-connection error naming comp.
void REFGX(RunState& rs, std::int32_t comp, std::int32_t a1, std::int32_t a2, std::int32_t a3);
// System of a circuit, system or suction group; 0 for anything else.
float REFGX_JRS(RunState& rs, std::int32_t j);

// Family entries driven by the plant's dispatcher that the frame calls.
void REFGFIXTUREALGS(RunState& rs, std::int32_t mode, std::int32_t rec);
void REFGCOILS_OLD(RunState& rs, std::int32_t mode);

}  // namespace engine
