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
inline constexpr std::int32_t kWaterHeaterLength = 110;

// Record length of a kind this file writes (0 for any other kind).
std::int32_t recordLength(int kind);

// Appends one record per BOILER component to blocks[4] and one per
// DW-HEATER to blocks[5], counting them.
void appendHeaters(stdplant::Context& ctx, std::map<int, std::vector<std::int32_t>>& blocks, std::map<int, int>& count);

// True when some BOILER names no HIR-FPLR or EIR-FPLR curve or there is a
// DW-HEATER: the two default curves then follow the input's curves and the
// pumps' default curves.
bool needsDefaultCurves(const cindrel::Model& model);
// Appends the default curves (records of `length` words) when
// needsDefaultCurves; numbers them n + 1 and n + 2, entering them in
// `numbers` under keys -3 and -4; returns the new count.
int appendDefaultCurves(const cindrel::Model& model, std::vector<std::int32_t>& curves, std::int32_t length, int n,
                        std::map<int, int>& numbers);

// The default part-load curves: input ratio of the part-load ratio,
// c0 + c1 x (linear): a boiler's fuel, and input in proportion to output.
struct DefaultCurve {
    const char* name;
    float c0, c1;
};
inline constexpr DefaultCurve kDefaultHirFplr = {"BOILER-DEFAULT-HIR-FPLR", 0.025f / 1.025f, 1.0f / 1.025f};
inline constexpr DefaultCurve kDefaultLinearFplr = {"HEATER-DEFAULT-LINEAR-FPLR", 0.0f, 1.0f};

}  // namespace kelvoparse::stdheaters
