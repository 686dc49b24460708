// The refrigerant the refrigeration benchmarks run on: a 40-point table from
// -60 F in 5 F steps with smooth, curved properties, so the property look-ups
// cost what they cost on a real table; made the kind's current refrigerant
// and its tables set up.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/csupport/framework.h"
#include "engine/rfg/properties.h"
#include "engine/rfg/refrigerant.h"
#include "engine/runstate.h"

namespace engine::rfgbench {

inline std::int32_t refrigerant(RunState& rs) {
    namespace rr = rfgwords::refrigerant;
    const std::int32_t r = NEWRECORD(rs, rr::kMinLength + 4);
    for (int k = 1; k <= rr::kPoints; ++k) {
        const float t = -60.0f + 5.0f * static_cast<float>(k - 1);
        const float row[8] = {t, 10.0f * std::exp(0.012f * t), 90.0f - 0.1f * t, 5.0f * std::exp(-0.01f * t),
                              10.0f + 0.3f * t, 100.0f + 0.1f * t, 0.3f + 0.001f * t, 0.2f + 0.001f * t};
        for (int j = 1; j <= 8; ++j) rs.aa.setR(r + rr::point(j, k), row[j - 1]);
    }
    for (int j = 9; j <= rr::kRows; ++j) rs.aa.setR(r + rr::point(j, 1), rr::kNotGiven);
    rs.plt.ptrplt.setI(rr::kKind, r);
    REFGTABLESETUP(rs);
    return r;
}

}  // namespace engine::rfgbench
