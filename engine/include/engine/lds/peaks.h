// Building peak loads (PEAKCK) and the rounding of the report writers (IROUND).
#pragma once

#include <cstdint>

#include "engine/runstate.h"

namespace engine {

// The hour's building load pair (loads[0] the total, loads[1] the second
// component) and its components (16 for a cooling hour, the first 12 for a
// heating hour). A load of 0 or above is a cooling load. A new peak must
// exceed the stored one (ties keep the earlier hour) and lie within the
// hour window of BLDPK words 61-64 (schedule hours, inclusive; a window of
// 0 to 0 means every hour).
void PEAKCK(RunState& rs, const float* loads, const float* components);

// Nearest integer, halves away from zero.
std::int32_t IROUND(float x);

}  // namespace engine
