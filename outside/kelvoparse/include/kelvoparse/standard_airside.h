// The record tables of the air-side part of the standard file: one row per
// keyword of SYSTEM and ZONE with the word it fills (positions, types and
// units shared with the engine in engine/include/engine/sys/records.h).
#pragma once

#include <vector>

#include "kelvoparse/standard.h"

namespace kelvoparse {

const std::vector<RecordTable>& AirsideRecordTables();

}  // namespace kelvoparse
