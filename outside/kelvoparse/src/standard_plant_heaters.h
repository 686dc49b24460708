// The heater records of the plant section (private to the writer): BOILER
// (kind 4), and the default boiler part-load curve appended to the curve
// table for boilers that name none. Word positions: engine/plt/boiler.h.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "cindrel/model.h"
#include "standard_plant.h"

namespace kelvoparse::stdheaters {

inline constexpr std::int32_t kBoilerLength = 110;

// Record length of a kind this file writes (0 for any other kind).
std::int32_t recordLength(int kind);

// Appends one record per BOILER component to blocks[4], counting them.
void appendHeaters(stdplant::Context& ctx, std::map<int, std::vector<std::int32_t>>& blocks, std::map<int, int>& count);

// True when some fuel-burning BOILER names no HIR-FPLR curve: the default
// curve then follows the input's curves and the pumps' default curves.
bool needsDefaultCurves(const cindrel::Model& model);
// Appends the default curve (a record of `length` words) when
// needsDefaultCurves; numbers it n + 1, entering it in `numbers` under key
// -3; returns the new count.
int appendDefaultCurves(const cindrel::Model& model, std::vector<std::int32_t>& curves, std::int32_t length, int n,
                        std::map<int, int>& numbers);

// The default fuel part-load curve of a boiler: fuel ratio of the part-load
// ratio, c0 + c1 x (linear).
struct DefaultCurve {
    const char* name;
    float c0, c1;
};
inline constexpr DefaultCurve kDefaultHirFplr = {"BOILER-DEFAULT-HIR-FPLR", 0.025f / 1.025f, 1.0f / 1.025f};

}  // namespace kelvoparse::stdheaters
