// The words of the deck control and the residential variable-volume system
// that the air-side writer derives: the deck code of the two-deck types and
// the compressor's smallest run fraction.
#pragma once

#include "standard_airside_frame.h"

namespace kelvoparse {

// Fills the deck words of every system record.
void FillDeckWords(FrameBlocks& b);

}  // namespace kelvoparse
