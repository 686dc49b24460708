// The read checks of the zonal unit systems: the words their hourly routines
// divide by or depend on, checked once after the design has sized what the
// input left open.
#include <string>

#include "engine/sys/frame.h"
#include "engine/sys/records.h"
#include "engine/sys/zonal.h"

namespace engine::zonal {

namespace {

// Strips only trailing blanks and NULs, so an 8-character name field reads cleanly inside a
// message; a field of nothing else comes back empty.
std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

}  // namespace

// Returns the text of the first fault found, or an empty string when the words pass or the type
// has no checks here. For types 9, 15 and 22 fillUnitWords has to run first, since a rated flow
// still left open (0 or -66666) would be reported as a fault.
std::string unitWordError(const RunState& rs, std::int32_t isp, int type) {
    const auto& aa = rs.aa;
    const bool fan = type == 6 || type == 7 || type == 9 || type == 15 || type == 22;
    const bool rated = type == 9 || type == 15 || type == 22;
    if (!fan && type != 8) return {};
    if (type == 22 && aa.i(isp + sysw::kFanControl) == 10) {
        static constexpr struct {
            int word;
            const char* what;
        } kRatios[] = {{sysw::kLowFlow, "low-stage flow multiplier"},
                       {sysw::kLowFan, "low-stage fan-power multiplier"},
                       {sysw::kLowHeat, "low-stage heating ratio"},
                       {sysw::kLowCool, "low-stage cooling ratio"}};
        for (const auto& r : kRatios) {
            const float v = aa.r(isp + r.word);
            // Written as a negated range so that a NaN fails as well; 0 is refused and exactly 1
            // passes.
            if (!(v > 0.0f && v <= 1.0f))
                return "word " + std::to_string(r.word) + " (" + r.what + ") = " + std::to_string(v) +
                       " is outside (0, 1]";
        }
    }
    const auto& ps = rs.sys.ptrsys;
    const int nz = aa.i(isp + airrec::sys::kZoneCount);
    const std::int32_t first = aa.i(isp + airrec::sys::kFirstZoneEntry);
    const std::int32_t len = ps.i(ptrsys::kZoneInSystemLength);
    for (int k = 0; k < nz && first > 0 && len > 0; ++k) {
        // The entries lie len words apart: with first 1000 and len 400, k = 2 gives 1800. The
        // 64-bit product keeps a large count from overflowing before the capacity test.
        const std::int64_t izd = first + static_cast<std::int64_t>(k) * len;
        // Later entries lie higher still, so the loop ends here, while a bad zone pointer below
        // skips just that one zone.
        if (izd + zisw::kRatedFlow >= aa.capacity()) break;
        const std::int32_t izp = aa.i(izd + frame::zisw::kZone);
        if (izp <= 0 || izp + zonew::kLoop >= aa.capacity()) continue;
        // Only type 1 zones, the ones enterZone marks as conditioned, have their unit words
        // checked.
        if (aa.i(izp + frame::zonew::kType) != 1) continue;
        const std::string zone = "ZONE " + trimmed(aa.txt(izp, 8)) + " ";
        auto fault = [&](int word, const char* what, float v) {
            return zone + "word " + std::to_string(word) + " (" + what + ") = " + std::to_string(v);
        };
        if (fan && !(aa.r(izd + frame::zisw::kCfmZ) > 0.0f))
            return fault(frame::zisw::kCfmZ, "unit design flow, must be above 0", aa.r(izd + frame::zisw::kCfmZ));
        if (rated && !(aa.r(izd + zisw::kRatedFlow) > 0.0f))
            return fault(zisw::kRatedFlow, "RATED-FLOW, must be above 0", aa.r(izd + zisw::kRatedFlow));
        // Heating capacities are negative in these routines: PANEL multiplies this word by the
        // availability to get the heating ability, so 0 or a positive value would leave no
        // heating.
        if (type == 8 && !(aa.r(izd + zisw::kPanelCap) < 0.0f))
            return fault(zisw::kPanelCap, "floor panel heating capacity, must be below 0", aa.r(izd + zisw::kPanelCap));
        if (type == 15 && aa.i(izp + zonew::kLoop) <= 0)
            return zone + "word " + std::to_string(zonew::kLoop) + " (CW-LOOP): a water-loop heat pump needs its loop";
    }
    return {};
}

// Works on every zone entry of the three rated types, conditioned or not, and follows the same
// stride and capacity bound as unitWordError. If the design flow is itself 0, the rated flow stays
// 0 and unitWordError reports the design flow first.
void fillUnitWords(RunState& rs, std::int32_t isp, int type) {
    auto& aa = rs.aa;
    if (type != 9 && type != 15 && type != 22) return;
    const int nz = aa.i(isp + airrec::sys::kZoneCount);
    const std::int32_t first = aa.i(isp + airrec::sys::kFirstZoneEntry);
    const std::int32_t len = rs.sys.ptrsys.i(ptrsys::kZoneInSystemLength);
    for (int k = 0; k < nz && first > 0 && len > 0; ++k) {
        const std::int64_t izd = first + static_cast<std::int64_t>(k) * len;
        if (izd + zisw::kRatedFlow >= aa.capacity()) break;
        // A rated flow left open (0 or the unset marker) is the unit's design flow.
        const float rated = aa.r(izd + zisw::kRatedFlow);
        // Any other value, even a negative one, counts as input and is kept; unitWordError then
        // refuses it for a conditioned zone.
        if (rated == 0.0f || rated == -66666.0f) aa.setR(izd + zisw::kRatedFlow, aa.r(izd + frame::zisw::kCfmZ));
    }
}

}  // namespace engine::zonal
