// The pump records of the plant section (private to the writer): PUMP
// (kind 1), and the default head and power curves appended to the curve
// table for pumps that name none. Word positions: engine/plt/pump.h.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "cindrel/model.h"
#include "standard_plant.h"

namespace kelvoparse::stdpumps {

inline constexpr std::int32_t kPumpLength = 90;

// Appends one record per PUMP component to blocks[1], counting them; a pump
// that no loop, boiler, chiller, water heater or heat-rejection unit names
// is reported (it would never run).
void appendPumps(stdplant::Context& ctx, std::map<int, std::vector<std::int32_t>>& blocks, std::map<int, int>& count);

// True when some PUMP names no head curve or no power curve: the two default
// curves then follow the input's curves (numbers curves + 1 and + 2).
bool needsDefaultCurves(const cindrel::Model& model);
// Appends the default curves (records of `length` words) to the curve block
// when needsDefaultCurves; numbers them from n + 1 (n = curves so far),
// entering them in `numbers` under keys -1 and -2; returns the new count.
int appendDefaultCurves(const cindrel::Model& model, std::vector<std::int32_t>& curves, std::int32_t length, int n,
                        std::map<int, int>& numbers);

// The default curves: head ratio and power ratio of the flow ratio of one
// pump at full speed (quadratics c0 + c1 x + c2 x^2).
struct DefaultCurve {
    const char* name;
    float c0, c1, c2;
    float xMax;
};
inline constexpr DefaultCurve kDefaultHead = {"PUMP-DEFAULT-HEAD-FFLOW", 1.2f, 0.1f, -0.3f, 2.5f};
inline constexpr DefaultCurve kDefaultPower = {"PUMP-DEFAULT-KW-FFLOW", 0.3f, 0.85f, -0.15f, 2.5f};

}  // namespace kelvoparse::stdpumps
