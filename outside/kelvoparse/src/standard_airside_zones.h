// The zones a system serves, counted over its zone-in-system entries as the
// air-side writer has built them: the zones supplied, and the return plenums
// (the first one's entry and the sum of their plenum shares).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/sys/records.h"
#include "standard_airside_frame.h"

namespace kelvoparse {

struct SystemZones {
    int supplied = 0, plenums = 0, firstPlenum = 0;
    float shares = 0.0f;
};

// Counts the zones of system record `rec`; entries or zones outside their
// blocks are passed over. `each` sees every zone record counted, in turn.
template <typename Each>
SystemZones CountSystemZones(FrameBlocks& b, const std::int32_t* rec, Each each) {
    namespace ar = engine::airrec;
    constexpr int kPlenum = 3, kPlenumShare = 191;
    const std::size_t nz = b.zones.size() / ar::kZoneLength;
    const std::size_t ne = b.entries.size() / ar::kZoneEntryLength;
    const int first = rec[ar::sys::kFirstZoneEntry], count = rec[ar::sys::kZoneCount];
    SystemZones out;
    for (int e = first; e >= 1 && e < first + count && static_cast<std::size_t>(e) <= ne; ++e) {
        const int z = b.entries[static_cast<std::size_t>(e - 1) * ar::kZoneEntryLength + ar::zis::kZone];
        if (z < 1 || static_cast<std::size_t>(z) > nz) continue;
        std::int32_t* zr = b.zones.data() + static_cast<std::size_t>(z - 1) * ar::kZoneLength;
        each(zr);
        if (zr[ar::zone::kType] == kPlenum) {
            if (out.plenums++ == 0) out.firstPlenum = e;
            float share;
            std::memcpy(&share, &zr[kPlenumShare], 4);
            out.shares += share;
        } else {
            ++out.supplied;
        }
    }
    return out;
}

inline SystemZones CountSystemZones(FrameBlocks& b, const std::int32_t* rec) {
    return CountSystemZones(b, rec, [](std::int32_t*) {});
}

}  // namespace kelvoparse
