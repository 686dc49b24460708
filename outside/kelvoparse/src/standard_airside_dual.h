// The words of the two-deck systems (MZS, DDS, PMZS) that the air-side
// writer places at the positions the engine's routines read: the deck
// control's supply-temperature, humidity and outside-air keywords, the
// return path, the return plenums, and each zone's minimum positions of
// the hot and cold decks.
#pragma once

#include "standard_airside_frame.h"

namespace kelvoparse {

bool TwoDeckSystem(int type);

// Fills the words of every two-deck system's record and of its zones'
// zone-in-system records.
void FillDualDeckWords(FrameBlocks& b);

}  // namespace kelvoparse
