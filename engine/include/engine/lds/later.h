// LOADS routines the standard-file reader calls whose work arrives with
// the shading, interior-wall and verification-report units.
#pragma once

#include <cstdint>

#include "engine/lds/interior.h"
#include "engine/runstate.h"

namespace engine {

// Verification reports LV-A .. LV-J (k = 1 .. 10) and LV-N.
void RLV(RunState& rs, int k);
void RLVN(RunState& rs);

}  // namespace engine
