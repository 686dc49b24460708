// The suction-group (kind 25) and compressor (kind 24) records of the plant
// section (private to the writer), and the curve kind code of a CURVE-FIT.
// Word positions: engine/rfg/compression_words.h.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "cindrel/model.h"
#include "standard_plant.h"

namespace kelvoparse::stdcompression {

inline constexpr std::int32_t kGroupLength = 101;
inline constexpr std::int32_t kCompressorLength = 81;

// Record length of kind 24 or 25 (0 for any other kind).
std::int32_t recordLength(int kind);

// Appends every SUCTION-GROUP record to blocks[25] and every COMPRESSOR
// record to blocks[24], counting them in count.
void appendCompression(stdplant::Context& ctx, std::map<int, std::vector<std::int32_t>>& blocks,
                       std::map<int, int>& count);

// Curve word 8 of CURVE-FIT ref: its CURVE-KIND code when given, else the
// curve type code `type` as before (0 for a curve a compressor names whose
// type code would read as a compressor curve kind).
std::int32_t curveKindCode(const cindrel::Model& model, bool metric, int ref, std::int32_t type);

}  // namespace kelvoparse::stdcompression
