// The LOADS standard-file reader and the LOADS result-file set-up.
//
// READSF reads the LOADS part of the standard file (FILES slot 1, at the
// record where Kelvosim left it: layout in engine/lds/records.h) into the
// work array and the LOADS blocks, relocates record references, prepares
// the per-space values, checks polygons and opens the LOADS result files.
// status: 0 normal, 1 after a read error or a daylighting / polygon error,
// 2 when the run ends after the verification reports.
#pragma once

#include <cstdint>
#include <string>

#include "engine/runstate.h"

namespace engine {

void READSF(RunState& rs, std::int32_t& status);

// Header and report-selection records of the LOADS report file (FILES slot 8).
void REPHD(RunState& rs);
// Hourly-report set-up of LOADS: buffers of the report blocks, the
// descriptor records of the hourly-report files; "HRPLDS01.BIN" and
// "HRPLDS01.FMT" are opened in the project folder.
void REPRP(RunState& rs);

// The common 158-word result-file header (word 1 given, word 2 the CTRL
// program number), as words.
std::vector<Word> resultFileHeader(const RunState& rs, std::int32_t word1);

// The LV-M page lines (title, station, rule, heading, one line per unit type).
std::vector<std::string> lvmLines(const RunState& rs);

}  // namespace engine
