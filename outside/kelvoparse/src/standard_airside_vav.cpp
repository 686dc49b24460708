// Words of the central single-duct air handlers (see standard_airside_vav.h).
#include "standard_airside_vav.h"

#include <cstring>

#include "engine/sys/records.h"
#include "standard_airside_zones.h"

namespace kelvoparse {

namespace {

namespace ar = engine::airrec;

// Keeps the float's bit pattern, since the records hold floats in 32-bit integer words; a cast
// would round the value instead.
std::int32_t bits(float f) {
    std::int32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

}  // namespace

bool CentralAirHandler(int type) {
    switch (type) {
        case 2: case 13: case 14: case 18: case 19: case 21: case 26: case 28: case 29: return true;
        default: return false;
    }
}

// The zone and zone-in-system blocks must be built before this runs, because the zone counts are
// read from them. Systems of other types keep their words unchanged.
void FillVavWords(FrameBlocks& b) {
    const std::size_t ns = b.systems.size() / ar::kSystemLength;
    const int oaMethod = ar::wordOf(ar::kSystemKeywords, "MIN-OA-METHOD");
    const int chwLoop = ar::wordOf(ar::kSystemKeywords, "CHW-LOOP");
    for (std::size_t s = 0; s < ns; ++s) {
        std::int32_t* rec = b.systems.data() + s * ar::kSystemLength;
        const int type = rec[ar::sys::kType];
        if (!CentralAirHandler(type)) continue;
        for (const VavWord& w : kVavWords) {
            const int from = ar::wordOf(ar::kSystemKeywords, w.keyword);
            // The word is copied as raw bits, so reals and integer codes pass alike.
            if (from >= 0) rec[w.word] = rec[from];
        }
        rec[kVavOaMethod] = oaMethod >= 0 && rec[oaMethod] != 0 ? 1 : 0;
        // Packaged cooling unless a chilled-water loop serves the coil.
        const bool packaged = type == 19 || type == 21 || type == 28 || type == 29;
        // A loop takes precedence over the type: type 19 gives 3 with a CHW-LOOP and 1 without,
        // type 2 without one gives 2.
        rec[kVavCoolingKind] = chwLoop >= 0 && rec[chwLoop] != 0 ? 3 : (packaged ? 1 : 2);
        // The zones supplied and the return plenums among the system's zones.
        const SystemZones zs = CountSystemZones(b, rec);
        rec[kVavSupplied] = zs.supplied;
        rec[kVavPlenums] = zs.plenums;
        // Counts from 1 over the whole entry block, so a plenum third in a system whose entries
        // start at 5 gives 7; 0 means no plenum.
        rec[kVavFirstPlenum] = zs.firstPlenum;
        rec[kVavPlenumShares] = bits(zs.shares);
    }
}

}  // namespace kelvoparse
