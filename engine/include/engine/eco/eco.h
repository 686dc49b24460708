// The economics program: monthly utility bills from the hourly meters of
// the HVAC run, yearly and life-cycle costs, and the economics report file.
#pragma once

#include <cstdint>

#include "engine/eco/words.h"
#include "engine/runstate.h"

namespace engine {

// The program's entry (program 4): set-up, input, bills, costs, reports.
void ECON(RunState& rs);
// Start-up: the common program initialisation and the cleared cost blocks.
void INITE(RunState& rs);
// Reads the economics part of the standard file and the HVAC section of the
// design file; flag = 1 when the run has economics data.
void READSE(RunState& rs, std::int32_t& flag);
// Defaults and validates the rates, block charges and ratchets; errors
// set the run status.
void DEFCHK(RunState& rs);
// The hourly pass over the meters file: monthly energy, demand, scheduled
// costs, qualifier flags and the block-charge and ratchet sums.
void PLTPRO(RunState& rs);
// The monthly bills of every rate (with RATCHT and BLKCHG).
void UTRATE(RunState& rs);
// The ratchet demand of every month of every distinct ratchet.
void RATCHT(RunState& rs);
// The block charges of the rate at pointer p.
void BLKCHG(RunState& rs, std::int64_t p);
// PLTPRO, UTRATE and the discounted yearly energy costs.
void COSTEN(RunState& rs);
// Present-value factor of a cost recurring every `interval` years over
// `life` years, escalating at `esc` and discounted at `disc` (fractions).
float PVF(float esc, float disc, float life, float interval);
// Component costs, equipment costs, savings summary.
void NPCOST(RunState& rs);
void EQCOST(RunState& rs);
void SCOST(RunState& rs);
// The economics report file: mode -1 header, directory and input echo;
// mode 2 the result reports; other modes nothing.
void ECONREPORTS(RunState& rs, std::int32_t mode);

namespace eco {
// Pointer of record k (from 1) of group g, 0 when k is out of range.
std::int64_t recordOf(const RunState& rs, int group, std::int32_t k);
// The value schedule pointer p shows at the current schedule hour.
float scheduleValue(const RunState& rs, std::int64_t p);
}  // namespace eco

}  // namespace engine
