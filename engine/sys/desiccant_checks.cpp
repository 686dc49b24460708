// Read-time checks of the packaged desiccant system: its staged unit needs
// all six wheel curves, and a heating capacity needs the heating section's
// temperature rise (the capacity is spread over it).
#include <string>

#include "engine/sys/desiccant_unit.h"
#include "engine/sys/frame.h"
#include "engine/sys/records.h"

namespace engine {

namespace {

namespace W = desiccant_unit;

// Reports faulty input for systems of type 25 without changing it: one check returns a message,
// the other the index of an offending zone entry, and an empty string or 0 means no fault. The
// names follow the order of the curve words, because the same index k selects both.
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
    // Other system types pass unchecked.
    if (aa.i(s + 20) != 25) return {};
    for (int k = 0; k < 6; ++k) {
        const int word = W::sysw::kWheelCurves + k;
        if (aa.i(s + word) <= 0)
            return "word " + std::to_string(word) + " (" + kWheelCurveNames[k] + ") names no CURVE-FIT";
    }
    // Heating capacity is negative by convention, so zero means no heating section and needs no
    // rise. The negated test also rejects a negative rise.
    if (aa.r(s + W::sysw::kHeatingCapacity) < 0.0f && !(aa.r(s + W::sysw::kHeatingRise) > 0.0f))
        return "word " + std::to_string(W::sysw::kHeatingRise) +
               " (REHEAT-DELTA-T, the heating section's rise) is 0 with a HEATING-CAPACITY";
    return {};
}

std::int64_t desiccantZoneWithoutFlowFraction(const RunState& rs, std::int32_t s) {
    const auto& aa = rs.aa;
    if (aa.i(s + airrec::sys::kType) != 25) return 0;
    const int nz = aa.i(s + airrec::sys::kZoneCount);
    const std::int32_t first = aa.i(s + airrec::sys::kFirstZoneEntry);
    const std::int32_t len = rs.sys.ptrsys.i(ptrsys::kZoneInSystemLength);
    for (int k = 0; k < nz && first > 0 && len > 0; ++k) {
        const std::int64_t izd = first + static_cast<std::int64_t>(k) * len;
        // Later entries lie further on, so the first one past the array ends the search.
        if (izd + W::zis::kMinFraction >= aa.capacity()) break;
        const std::int32_t izp = aa.i(izd + frame::zisw::kZone);
        if (izp <= 0 || izp + frame::zonew::kType >= aa.capacity()) continue;
        // Zones of other types need no flow fraction.
        if (aa.i(izp + frame::zonew::kType) != 1) continue;
        const float v = aa.r(izd + W::zis::kMinFraction);
        // Accepts fractions above 0 up to and including 1; the first entry outside that range is
        // returned.
        if (!(v > 0.0f && v <= 1.0f)) return izd;
    }
    return 0;
}

}  // namespace engine
