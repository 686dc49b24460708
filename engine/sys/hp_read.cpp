// The reader's check of the heat-pump words of a system record.
#include <sstream>

#include "engine/sys/heatpump.h"

namespace engine::hp {

namespace {

// Tests the defrost type, kind, supplemental source and speed limits of one system record in that
// order, and returns the text for the first failure. An empty string means the tests passed.
std::string bad(int word, const char* what, float value, const char* allowed) {
    std::ostringstream s;
    s << "word " << word << " (" << what << ") = " << value << ": " << allowed;
    return s.str();
}

}  // namespace

std::string unitWordError(const RunState& rs, std::int32_t sy) {
    const auto& aa = rs.aa;
    const int defrost = aa.i(sy + sysw::kDefrostType);
    if (defrost < 0 || defrost > 2) return bad(sysw::kDefrostType, "DEFROST-TYPE", defrost, "1 or 2");
    const int kind = aa.i(sy + sysw::kKind);
    if (kind < 0 || kind > 2) return bad(sysw::kKind, "HP-KIND", kind, "0, 1 or 2");
    const int source = aa.i(sy + 21);
    // The supplemental source is tested for these two values alone; a negative word passes, as it
    // names the plant.
    if (source == 4 || source == 9) {
        const int supp = aa.i(sy + sysw::kSuppSource);
        // 0: no supplemental heat (a record the writer did not make).
        if (supp > 3) return bad(sysw::kSuppSource, "HP-SUPP-SOURCE", supp, "1 to 3, or below 0 for the plant");
    }
    struct Speeds {
        int hi, lo;
        const char* what;
    };
    // Heating is tested before cooling. Equal speeds pass, so a pair left at zero does too; a
    // lowest of 0.6 against a highest of 0.5 is reported.
    for (const Speeds& s : {Speeds{sysw::kHeatMaxSpeed, sysw::kHeatMinSpeed, "HEAT-MIN-SPEED"},
                            Speeds{sysw::kCoolMaxSpeed, sysw::kCoolMinSpeed, "COOL-MIN-SPEED"}}) {
        const float hi = aa.r(sy + s.hi), lo = aa.r(sy + s.lo);
        if (lo > hi) return bad(s.lo, s.what, lo, "above the highest speed");
    }
    return {};
}

}  // namespace engine::hp
