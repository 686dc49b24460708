// The zonal unit systems in the air-side writer (see standard_airside_zonal.h).
#include "standard_airside_zonal.h"

#include <cstring>
#include <string>

#include "engine/sys/records.h"

namespace kelvoparse {

namespace {

namespace ar = engine::airrec;

constexpr int kWaterLoopHeatPump = 15;
constexpr int kUnitLoop = 161;  // zone word: the loop of the zone's heat pump

std::string nameOf(const std::int32_t* rec) {
    char c[33] = {};
    std::memcpy(c, rec, 32);
    std::string s(c);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

}  // namespace

void CheckZonalSystems(const FrameBlocks& b, std::vector<StandardFileError>* errors) {
    if (!errors) return;
    const std::size_t ns = b.systems.size() / ar::kSystemLength;
    const std::size_t nz = b.zones.size() / ar::kZoneLength;
    const std::size_t ne = b.entries.size() / ar::kZoneEntryLength;
    for (std::size_t s = 0; s < ns; ++s) {
        const std::int32_t* rec = b.systems.data() + s * ar::kSystemLength;
        if (rec[ar::sys::kType] != kWaterLoopHeatPump) continue;
        // Every unit rejects its heat to, and takes it from, a water loop.
        const std::int32_t first = rec[ar::sys::kFirstZoneEntry], count = rec[ar::sys::kZoneCount];
        for (std::int32_t k = 0; k < count; ++k) {
            const std::int32_t e = first + k;  // zone-in-system number, 1-based
            if (e < 1 || static_cast<std::size_t>(e) > ne) continue;
            const std::int32_t z = b.entries[static_cast<std::size_t>(e - 1) * ar::kZoneEntryLength + ar::zis::kZone];
            if (z < 1 || static_cast<std::size_t>(z) > nz) continue;
            const std::int32_t* zrec = b.zones.data() + static_cast<std::size_t>(z - 1) * ar::kZoneLength;
            if (zrec[kUnitLoop] == 0)
                errors->push_back({nameOf(zrec), "CW-LOOP",
                                   "a zone of the TYPE = HP system \"" + nameOf(rec) +
                                       "\" needs the water loop of its heat pump (CW-LOOP of the zone or the system)"});
        }
    }
}

}  // namespace kelvoparse
