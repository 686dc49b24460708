// Words of the two-deck systems (see standard_airside_dual.h).
#include "standard_airside_dual.h"

#include <cstring>

#include "engine/sys/records.h"
#include "standard_airside_vav.h"
#include "record_words.h"

namespace kelvoparse {

namespace {

namespace ar = engine::airrec;

constexpr int kPlenum = 3;
// Zone words of the decks' minimum flow ratios and the zone-in-system
// words the two-deck routines read them from.
constexpr int kZoneHotMin = 332, kZoneColdMin = 333;
constexpr int kEntryHotMin = 333, kEntryColdMin = 334;
// The supply fan's and the hot-deck fan's design temperature rise.
constexpr int kSupplyRise = 100, kHotRise = 128;

using words::real;
using words::bits;

}  // namespace

bool TwoDeckSystem(int type) { return type == 3 || type == 4 || type == 20; }

void FillDualDeckWords(FrameBlocks& b) {
    const std::size_t ns = b.systems.size() / ar::kSystemLength;
    const std::size_t nz = b.zones.size() / ar::kZoneLength;
    const std::size_t ne = b.entries.size() / ar::kZoneEntryLength;
    const int oaMethod = ar::wordOf(ar::kSystemKeywords, "MIN-OA-METHOD");
    const int supplyDt = ar::wordOf(ar::kSystemKeywords, "SUPPLY-DELTA-T");
    const int hotDt = ar::wordOf(ar::kSystemKeywords, "HSUPPLY-DELTA-T");
    for (std::size_t s = 0; s < ns; ++s) {
        std::int32_t* rec = b.systems.data() + s * ar::kSystemLength;
        if (!TwoDeckSystem(rec[ar::sys::kType])) continue;
        // The deck control reads the same supply-air words as the
        // single-duct air handlers.
        for (const VavWord& w : kVavWords) {
            const int from = ar::wordOf(ar::kSystemKeywords, w.keyword);
            if (from >= 0) rec[w.word] = rec[from];
        }
        rec[kVavOaMethod] = oaMethod >= 0 && rec[oaMethod] != 0 ? 1 : 0;
        // The fans' design temperature rises: the supply fan's, and the
        // separate hot-deck fan's (absent: no rise).
        for (const auto& f : {std::pair{supplyDt, kSupplyRise}, std::pair{hotDt, kHotRise}}) {
            const float v = f.first >= 0 ? real(rec[f.first]) : 0.0f;
            rec[f.second] = bits(v > 0.0f ? v : 0.0f);
        }
        const int first = rec[ar::sys::kFirstZoneEntry], count = rec[ar::sys::kZoneCount];
        int plenums = 0, firstPlenum = 0;
        float shares = 0.0f;
        for (int e = first; e >= 1 && e < first + count && static_cast<std::size_t>(e) <= ne; ++e) {
            std::int32_t* er = b.entries.data() + static_cast<std::size_t>(e - 1) * ar::kZoneEntryLength;
            const int z = er[ar::zis::kZone];
            if (z < 1 || static_cast<std::size_t>(z) > nz) continue;
            const std::int32_t* zr = b.zones.data() + static_cast<std::size_t>(z - 1) * ar::kZoneLength;
            if (zr[ar::zone::kType] == kPlenum) {
                if (plenums++ == 0) firstPlenum = e;
                shares += real(zr[191]);
                continue;
            }
            // The minimum positions of the decks' dampers (absent: closed).
            for (const auto& m : {std::pair{kZoneHotMin, kEntryHotMin}, std::pair{kZoneColdMin, kEntryColdMin}}) {
                const float v = real(zr[m.first]);
                er[m.second] = bits(v > 0.0f ? v : 0.0f);
            }
        }
        rec[kVavPlenums] = plenums;
        rec[kVavFirstPlenum] = firstPlenum;
        rec[kVavPlenumShares] = bits(shares);
    }
}

}  // namespace kelvoparse
