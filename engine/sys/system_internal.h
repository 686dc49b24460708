// Small work-array helpers the system routines share for their zones and
// meters.
#pragma once

#include <cstdint>

#include "engine/runstate.h"
#include "engine/sys/frame.h"

namespace engine::sysi {

// The zone's multiplier, 1 when the zone gives none.
inline float multOf(const WorkArray& aa, std::int32_t izp) {
    const float m = aa.r(izp + frame::zonew::kMultiplier);
    return m > 0.0f ? m : 1.0f;
}

// Adds v to word `word` of a meter record, when there is one.
inline void meterAdd(WorkArray& aa, std::int32_t meter, int word, float v) {
    if (meter > 0) aa.setR(meter + word, aa.r(meter + word) + v);
}

}  // namespace engine::sysi
