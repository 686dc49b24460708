// The zonal unit systems in the air-side writer (see standard_airside_zonal.h).
#include "standard_airside_zonal.h"

#include <cstring>
#include <string>

#include "engine/sys/records.h"

namespace kelvoparse {

namespace {

namespace ar = engine::airrec;

constexpr int kWaterLoopHeatPump = 15;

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
    for (std::size_t s = 0; s < ns; ++s) {
        const std::int32_t* rec = b.systems.data() + s * ar::kSystemLength;
        if (rec[ar::sys::kType] == kWaterLoopHeatPump)
            errors->push_back({nameOf(rec), "TYPE",
                               "HP (water-loop heat pumps) is not available yet: the temperature of the water loop "
                               "that serves the units is not modelled"});
    }
}

}  // namespace kelvoparse
