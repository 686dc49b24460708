// The conversion every part of the standard-file writer uses: a value read
// from metric input is turned into the engine's English units (unit type 8,
// temperature, also takes its 32 F offset) and rounded to six significant
// digits, so 450 Btu/h entered as watts reads back as 450. Values the
// dictionary supplied (defaults) are English already; English input and unit
// type 0 pass unchanged.
#pragma once

#include <cmath>
#include <cstddef>

#include "cindrel/model.h"
#include "kelvoparse/control.h"

namespace kelvoparse {

inline float EnglishValue(float v, int units, int status, bool metric) {
    if (!metric || units <= 0) return v;
    if (status == cindrel::kStatusDefault || status == cindrel::kStatusDefaultExpr) return v;
    const UnitType& u = UnitTable()[static_cast<std::size_t>(units - 1)];
    const double e = units == 8 ? static_cast<double>(v) / u.factor + 32.0 : static_cast<double>(v) / u.factor;
    if (e == 0.0) return 0.0f;
    const double scale = std::pow(10.0, std::floor(std::log10(std::fabs(e))) - 5);
    return static_cast<float>(std::round(e / scale) * scale);
}

}  // namespace kelvoparse
