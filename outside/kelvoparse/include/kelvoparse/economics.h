// The economics part of the standard file: one marker record (123456 when
// the model has a UTILITY-RATE, COMPONENT-COST, EQUIPMENT-COST or
// ECON-PARAMETERS, else 0),
// seven blocks laid from work-array word 1 (the schedule table, utility
// rates, block charges, ratchets, economics parameters, component costs,
// an empty seventh) and the parameter record. Word positions are the
// engine's (engine/include/engine/eco/words.h).
#pragma once

#include <vector>

#include "kelvoparse/standard.h"

namespace kelvoparse {

// One table per economics record kind ("UTILITY-RATE", "BLOCK-CHARGE",
// "RATCHET", "ECON-PARAMETERS", "COMPONENT-COST"): which keyword fills which
// record word (words from 0; 0-7 hold the component's name).
const std::vector<RecordTable>& EconomicsRecordTables();

}  // namespace kelvoparse
