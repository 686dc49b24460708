// Site and surface preparation routines of LOADS that the standard-file
// reader calls once the records are in the work array.
#pragma once

#include <cstdint>

#include "engine/runstate.h"

namespace engine {

// Site set-up at the start of LOADS (mode -100); area = work-array index of
// the per-space area (60 words per space).
void INITLZ(RunState& rs, std::int32_t mode, std::int32_t area);
// Exterior-surface preparation of the space whose record word 0 is at `space`.
void EXTPRP(RunState& rs, std::int32_t space);
// Infiltration preparation of a space.
void INFPRP(RunState& rs, std::int32_t space);
// Underground-surface preparation of a space; two sums come back.
void UGPRP(RunState& rs, std::int32_t space, float& sum1, float& sum2);
// Diffuse sky-view set-up.
void FFDIF(RunState& rs);

}  // namespace engine
