// Report set-up and report-file records of suction groups and compressors
// (private to the engine: engine/rfg, and the plant's process loads for their
// attachment records).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/runstate.h"

namespace engine::compression {

// PS-H report of a suction group (library report 133) and of a compressor (131).
inline constexpr std::int32_t kGroupReport = 133;
inline constexpr std::int32_t kCompressorReport = 131;

// Mode 50: statistics blocks and, when asked for, the PS-H block.
void groupStatistics(RunState& rs, std::int32_t g);
void compressorStatistics(RunState& rs, std::int32_t c);
// Mode 54: the report-file records of the PS-H page.
void groupRecords(RunState& rs, std::int32_t g);
void compressorRecords(RunState& rs, std::int32_t c);
// Mode 54 records of any refrigeration component's PS-H page: the caption
// line, the first attachments with the design values, each further one.
// `header` (optional) rides on the caption record (line code 1), whose format
// prints its captions only: values for the result files that the page does
// not show.
void attachmentRecords(RunState& rs, std::int32_t owner, std::int32_t block, const std::vector<float>& design,
                       const std::vector<float>& header = {});
// Mode 58: the group's control-range exceedance line.
void groupExceedance(RunState& rs, std::int32_t g);

}  // namespace engine::compression
