// The air side's references to the plant's circulation loops: the loop,
// water temperature difference, valve and head words of each system's and
// zone's water coils, where the plant's coil set-up reads them.
#pragma once

#include <vector>

#include "cindrel/model.h"
#include "kelvoparse/standard.h"
#include "standard_airside_frame.h"

namespace kelvoparse {

// Fills the coil words of every system record (in SYSTEM input order) and
// of every zone record (zones in the order of their systems, then the zones
// of no system). Loop words hold loop numbers (the plant's reader turns them
// into record indices). A coil naming a loop of the wrong type is an error.
void FillLoopWords(const cindrel::Model& model, bool metric, std::vector<StandardFileError>* errors, FrameBlocks& b);

// Coil design values the writer gives: the head of every coil's water side.
inline constexpr float kCoilDesignHead = 10.0f;  // ft

}  // namespace kelvoparse
