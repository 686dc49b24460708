// Read-time checks of the deck-control words of the central single-duct air
// handlers and the residential variable-volume system: a supply control code,
// a zone flow mode or a moisture-item count outside its list, a negative
// flow fraction, or a CONTROL-ZONE that is not one of the system's zones
// would run the deck control on words that mean nothing.
#include <cstdio>
#include <string>

#include "engine/sys/deck.h"
#include "engine/sys/records.h"

namespace engine {

namespace {

// SZRH, VAVS, RHFS, CBVAV, PSZ, PVAVS, EVAP-COOL, RESVVT, PVVT, RESYS2.
bool singleDuctType(std::int32_t type) {
    switch (type) {
    case 2: case 13: case 14: case 18: case 19: case 21: case 26: case 27: case 28: case 29: return true;
    default: return false;
    }
}

std::string text(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", static_cast<double>(v));
    return b;
}

// An absent real keyword is written as the unset mark.
bool unset(float v) { return v <= -66665.0f; }

constexpr int kDecks = 42, kHeatControl = 48, kCoolControl = 54, kFlowMode = 70, kCoolingKind = 39, kReliefFlow = 144;

}  // namespace

std::string deckWordFault(const RunState& rs, std::int32_t s) {
    const auto& aa = rs.aa;
    if (!singleDuctType(aa.i(s + airrec::sys::kType))) return {};
    struct Code {
        int word, last;
        const char* what;
    };
    static constexpr Code kCodes[] = {{kCoolControl, 6, "COOL-CONTROL 0-6"},
                                      {kHeatControl, 6, "HEAT-CONTROL 0-6"},
                                      {kFlowMode, 2, "zone flow mode of the reset searches 0-2"},
                                      {kDecks, 0, "DECKS, 0 for a single-duct system"}};
    for (const Code& c : kCodes) {
        const std::int32_t v = aa.i(s + c.word);
        if (v < 0 || v > c.last) return "word " + std::to_string(c.word) + " (" + c.what + ") holds " + std::to_string(v);
    }
    return {};
}

std::string deckZoneFault(const RunState& rs, std::int32_t s, std::int32_t e) {
    const auto& aa = rs.aa;
    if (!singleDuctType(aa.i(s + airrec::sys::kType))) return {};
    const std::int32_t z = aa.i(e + airrec::zis::kZone);
    if (z > 0) {
        const std::int32_t n = aa.i(z + deck::zonew::kItemCount);
        if (n < 0 || n > deck::zonew::kMaxItems)
            return "word " + std::to_string(deck::zonew::kItemCount) + " (moisture items 0-3) holds " + std::to_string(n);
    }
    struct Fraction {
        int word;
        const char* what;
    };
    static constexpr Fraction kFractions[] = {{deck::zisw::kFlowRatio, "MIN-FLOW-RATIO"},
                                              {deck::zisw::kMinFraction, "minimum-flow fraction"},
                                              {deck::zisw::kHotFraction, "HMIN-FLOW-RATIO"},
                                              {deck::zisw::kColdFraction, "CMIN-FLOW-RATIO"}};
    for (const Fraction& f : kFractions) {
        const float v = aa.r(e + f.word);
        if (!unset(v) && v < 0.0f)
            return "zone-in-system word " + std::to_string(f.word) + " (" + f.what + ", not negative) holds " + text(v);
    }
    return {};
}

std::int32_t deckControlZoneEntry(const RunState& rs, std::int32_t s) {
    const auto& aa = rs.aa;
    const std::int32_t ctl = aa.i(s + deck::sysw::kControlZoneKeyword);
    if (ctl <= 0) return 0;
    const std::int32_t first = aa.i(s + airrec::sys::kFirstZoneEntry), len = rs.sys.ptrsys.i(ptrsys::kZoneInSystemLength);
    for (int k = 0; k < aa.i(s + airrec::sys::kZoneCount); ++k) {
        const std::int32_t e = first + k * len;
        if (aa.i(e + airrec::zis::kZone) == ctl) return e;
    }
    return 0;
}

std::string deckControlZoneFault(const RunState& rs, std::int32_t s) {
    const auto& aa = rs.aa;
    if (!singleDuctType(aa.i(s + airrec::sys::kType))) return {};
    if (aa.i(s + deck::sysw::kControlZoneKeyword) <= 0 || deckControlZoneEntry(rs, s) > 0) return {};
    return "word " + std::to_string(deck::sysw::kControlZoneKeyword) + " (CONTROL-ZONE) names a ZONE that is not one of the system's zones";
}

}  // namespace engine

namespace engine {

std::string deckDesignFault(const RunState& rs, std::int32_t s) {
    const auto& aa = rs.aa;
    const std::int32_t type = aa.i(s + airrec::sys::kType);
    if (!singleDuctType(type) || type == 27) return {};
    // Packaged cooling: the coil's flow ratio divides by the rated flow.
    const std::int32_t kind = aa.i(s + kCoolingKind);
    const bool dx = ((type == 2 || type == 13 || type == 14 || type == 18) && kind == 2) ||
                    ((type == 19 || type == 21 || type == 28 || type == 29) && kind == 1);
    const float rated = aa.r(s + airrec::sys::kRatedFlow), supply = aa.r(s + airrec::sys::kSupplyFlow);
    if (dx && !(rated > 0.0f))
        return "word " + std::to_string(airrec::sys::kRatedFlow) + " (RATED-FLOW of the packaged cooling coil, above 0) holds " + text(rated);
    // A relief flow (above 1 cfm, as the air handlers read it) beyond the
    // supply flow would take more air out than the fan moves.
    const float relief = aa.r(s + kReliefFlow);
    if (relief > 1.0f && relief > supply)
        return "word " + std::to_string(kReliefFlow) + " (relief flow " + text(relief) + ") exceeds the supply flow (word " +
               std::to_string(airrec::sys::kSupplyFlow) + ", " + text(supply) + ")";
    return {};
}

}  // namespace engine
