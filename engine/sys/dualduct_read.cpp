// Read-time checks of the two-deck systems' words: a deck code other than 1
// or 2, a separate hot-deck fan without its flow, or a deck's minimum flow
// fraction outside [0, 1] would run the decks on words that mean nothing.
#include <cstdio>
#include <string>

#include "engine/sys/dualduct.h"

namespace engine {

namespace {

bool twoDeckType(std::int32_t type) { return type == 3 || type == 4 || type == 20; }

std::string text(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", static_cast<double>(v));
    return b;
}

// An absent real keyword is written as the unset mark.
bool unset(float v) { return v <= -66665.0f; }

}  // namespace

std::string dualDeckWordFault(const RunState& rs, std::int32_t s) {
    const auto& aa = rs.aa;
    if (!twoDeckType(aa.i(s + 20))) return {};
    const std::int32_t decks = aa.i(s + dual::sysw::kDecks);
    if (decks != 1 && decks != 2)
        return "word 42 (DDS-TYPE 1-2) holds " + std::to_string(decks);
    const float hot = aa.r(s + dual::sysw::kHotFlow);
    if (decks == 2 && !(hot > 0.0f))
        return "word 92 (HSUPPLY-FLOW of the separate hot-deck fan) holds " + text(hot);
    return {};
}

std::string dualDeckZoneFault(const RunState& rs, std::int32_t s, std::int32_t z) {
    const auto& aa = rs.aa;
    if (z <= 0 || !twoDeckType(aa.i(s + 20))) return {};
    struct Word {
        int word;
        const char* what;
    };
    static constexpr Word kWords[] = {{dual::zonew::kHotMinRatio, "HMIN-FLOW-RATIO 0-1"},
                                      {dual::zonew::kColdMinRatio, "CMIN-FLOW-RATIO 0-1"}};
    for (const Word& w : kWords) {
        const float v = aa.r(z + w.word);
        if (!unset(v) && (v < 0.0f || v > 1.0f))
            return "word " + std::to_string(w.word) + " (" + w.what + ") holds " + text(v);
    }
    return {};
}

}  // namespace engine
