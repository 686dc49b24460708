// LOADS routines the standard-file reader calls whose work arrives with
// the shading, interior-wall and verification-report units.
#pragma once

#include <cstdint>

#include "engine/runstate.h"

namespace engine {

// Interior-wall preparation of a space (record word 0 at `space`).
void IWPRP(RunState& rs, std::int32_t space);
// Sunspace set-up after the verification reports.
void SPMISC(RunState& rs);
// Verification reports LV-A .. LV-J (k = 1 .. 10) and LV-N.
void RLV(RunState& rs, int k);
void RLVN(RunState& rs);

}  // namespace engine
