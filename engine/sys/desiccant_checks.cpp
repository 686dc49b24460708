// Read-time checks of the packaged desiccant system: its staged unit needs
// all six wheel curves, and a heating capacity needs the heating section's
// temperature rise (the capacity is spread over it).
#include <string>

#include "engine/sys/desiccant_unit.h"

namespace engine {

namespace {

namespace W = desiccant_unit;

constexpr const char* kWheelCurveNames[6] = {
    "PTGSD-ENT-CAP-FT, the wheel's leaving dry-bulb at full flow",
    "PTGSD-QRT-CAP-FT, the wheel's leaving dry-bulb at a quarter of the flow",
    "PTGSD-ENT-EIR-FT, the wheel's leaving humidity at full flow",
    "PTGSD-QRT-EIR-FT, the wheel's leaving humidity at a quarter of the flow",
    "PTGSD-REG-FT, the regeneration heat at full flow",
    "PTGSD-QRT-REG-FT, the regeneration heat at a quarter of the flow",
};

}  // namespace

std::string desiccantUnitWordFault(const RunState& rs, std::int32_t s) {
    const auto& aa = rs.aa;
    if (aa.i(s + 20) != 25) return {};
    for (int k = 0; k < 6; ++k) {
        const int word = W::sysw::kWheelCurves + k;
        if (aa.i(s + word) <= 0)
            return "word " + std::to_string(word) + " (" + kWheelCurveNames[k] + ") names no CURVE-FIT";
    }
    if (aa.r(s + W::sysw::kHeatingCapacity) < 0.0f && !(aa.r(s + W::sysw::kHeatingRise) > 0.0f))
        return "word " + std::to_string(W::sysw::kHeatingRise) +
               " (REHEAT-DELTA-T, the heating section's rise) is 0 with a HEATING-CAPACITY";
    return {};
}

}  // namespace engine
