// The process-load records of the plant section (private to the writer):
// PROCESS-LOAD (kind 14), fluid-loop and domestic-hot-water kinds. Word
// positions: engine/plt/process.h.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "standard_plant.h"

namespace kelvoparse::stdprocess {

inline constexpr std::int32_t kProcessLength = 102;

// Record length of a kind this file writes (0 for any other kind).
std::int32_t recordLength(int kind);

// Appends one record per PROCESS-LOAD component to blocks[14], counting them.
void appendProcessLoads(stdplant::Context& ctx, std::map<int, std::vector<std::int32_t>>& blocks,
                        std::map<int, int>& count);

}  // namespace kelvoparse::stdprocess
