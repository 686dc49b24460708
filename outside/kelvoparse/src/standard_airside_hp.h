// The words of the packaged units and heat pumps that the air-side writer
// derives from the system's keywords: the unit's capacities, input ratios and
// curves where the unit models read them, the heat pump's limits and defrost,
// the supplemental heat source of a heat pump and the evaporative cooler of a
// residential system.
#pragma once

#include <utility>
#include <vector>

#include "standard_airside_frame.h"

namespace kelvoparse {

// Fills those words of every system record (curve words hold curve numbers;
// the reader turns them into record indices).
void FillHeatPumpWords(FrameBlocks& b);

// The (keyword word, unit word) pairs the writer copies, for the tests.
std::vector<std::pair<int, int>> HeatPumpWordCopies();

}  // namespace kelvoparse
