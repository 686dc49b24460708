// The words of the system-type frame that the air-side writer derives rather
// than takes from one keyword: the zone-temperature switch, the duct zone and
// its leakage path, the summation systems' zone capacities, the furnace's
// auxiliary power in electric units and the default part-load curve of the
// furnace.
#pragma once

#include <cstdint>
#include <vector>

namespace kelvoparse {

// The air-side blocks as the writer has built them (records of the fixed
// lengths of engine/sys/records.h, numbered from 1 in block order).
struct FrameBlocks {
    std::vector<std::int32_t>& zones;
    std::vector<std::int32_t>& systems;
    std::vector<std::int32_t>& entries;
    std::vector<std::int32_t>& curves;
    int curveCount = 0;  // curves written so far
};

// Fills the frame's words of every system and zone-in-system record; adds
// the default curves it names to the curve block. Returns the number of
// curves added.
int FillFrameWords(FrameBlocks& b);

// The default part-load curve of a furnace's heat-input ratio (words 27-28
// of its curve record: c1 + c2 x PLR): input proportional to the load.
inline constexpr float kFurnacePlrC1 = 0.0f;
inline constexpr float kFurnacePlrC2 = 1.0f;

}  // namespace kelvoparse
