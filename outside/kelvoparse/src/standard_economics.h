// The writer's economics part, called by the standard-file writer with what
// the other parts have already laid out.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "cindrel/model.h"
#include "kelvoparse/standard.h"

namespace kelvoparse::detail {

struct EconomicsContext {
    const cindrel::Model& model;
    const std::vector<std::int32_t>& scheduleRecords;  // 13 words per schedule (words 1-13)
    const std::vector<std::int32_t>& weekBlocks;       // week blocks and day schedules (offsets from B)
    const std::map<int, int>& scheduleNumber;          // SCHEDULE reference -> number
    const std::int32_t* time;                          // TIME words 10-19
    const std::int32_t* title;                         // TITLE words 1-50
    std::vector<StandardFileError>& errors;
};

// Appends the economics part's records.
void AppendEconomicsPart(const EconomicsContext& c, std::vector<std::vector<std::int32_t>>& records);

}  // namespace kelvoparse::detail
