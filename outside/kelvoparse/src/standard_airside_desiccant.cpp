// Words of the heating-and-ventilating units and the packaged desiccant
// system (see standard_airside_desiccant.h).
#include "standard_airside_desiccant.h"

#include <cstring>

#include "engine/sys/records.h"

namespace kelvoparse {

namespace {

namespace ar = engine::airrec;

constexpr int kPlenum = 3;

float real(std::int32_t b) {
    float f;
    std::memcpy(&f, &b, 4);
    return f;
}
std::int32_t bits(float f) {
    std::int32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

}  // namespace

bool DesiccantFamily(int type) { return type == 16 || type == 25; }

void FillDesiccantWords(FrameBlocks& b) {
    const std::size_t ns = b.systems.size() / ar::kSystemLength;
    const std::size_t nz = b.zones.size() / ar::kZoneLength;
    const std::size_t ne = b.entries.size() / ar::kZoneEntryLength;
    const int bbControl = ar::wordOf(ar::kZoneKeywords, "BASEBOARD-CTRL");
    for (std::size_t s = 0; s < ns; ++s) {
        std::int32_t* rec = b.systems.data() + s * ar::kSystemLength;
        if (!DesiccantFamily(rec[ar::sys::kType])) continue;
        for (const DesiccantWord& w : kDesiccantWords) {
            const int from = ar::wordOf(ar::kSystemKeywords, w.keyword);
            if (from >= 0) rec[w.word] = rec[from];
        }
        const int first = rec[ar::sys::kFirstZoneEntry], count = rec[ar::sys::kZoneCount];
        int supplied = 0, plenums = 0, firstPlenum = 0;
        float shares = 0.0f;
        for (int e = first; e >= 1 && e < first + count && static_cast<std::size_t>(e) <= ne; ++e) {
            const int z = b.entries[static_cast<std::size_t>(e - 1) * ar::kZoneEntryLength + ar::zis::kZone];
            if (z < 1 || static_cast<std::size_t>(z) > nz) continue;
            std::int32_t* zr = b.zones.data() + static_cast<std::size_t>(z - 1) * ar::kZoneLength;
            if (bbControl >= 0) zr[kZoneBaseboardControl] = zr[bbControl];
            if (zr[ar::zone::kType] == kPlenum) {
                if (plenums++ == 0) firstPlenum = e;
                shares += real(zr[191]);
            } else {
                ++supplied;
            }
        }
        rec[kDesiccantSupplied] = supplied;
        rec[kDesiccantPlenums] = plenums;
        rec[kDesiccantFirstPlenum] = firstPlenum;
        rec[kDesiccantPlenumShares] = bits(shares);
    }
}

}  // namespace kelvoparse
