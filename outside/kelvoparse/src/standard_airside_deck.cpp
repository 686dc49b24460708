// Derived words of the deck control (see standard_airside_deck.h).
#include "standard_airside_deck.h"

#include "engine/sys/records.h"

namespace kelvoparse {

namespace {

namespace ar = engine::airrec;

constexpr int kDecks = 42;         // 0 one deck, 1 two decks with one fan, 2 with a hot-deck fan
constexpr int kMinRunFraction = 207;

bool twoDecks(int type) { return type == 3 || type == 4 || type == 20; }

}  // namespace

void FillDeckWords(FrameBlocks& b) {
    const std::size_t ns = b.systems.size() / ar::kSystemLength;
    const int unloadWord = ar::wordOf(ar::kSystemKeywords, "MIN-UNLOAD-RATIO");
    for (std::size_t s = 0; s < ns; ++s) {
        std::int32_t* rec = b.systems.data() + s * ar::kSystemLength;
        // DDS-TYPE: DEFAULT-FAN (0) and SINGLE-FAN (1) are one fan for both
        // decks, DUAL-FAN (2) a separate hot-deck fan; single-duct types have
        // one deck whatever the input says.
        const int dds = rec[kDecks];
        rec[kDecks] = twoDecks(rec[ar::sys::kType]) ? (dds == 2 ? 2 : 1) : 0;
        rec[kMinRunFraction] = rec[unloadWord];
    }
}

}  // namespace kelvoparse
