// The zonal unit systems in the air-side writer: the checks of their zones.
#pragma once

#include <vector>

#include "kelvoparse/standard.h"
#include "standard_airside_frame.h"

namespace kelvoparse {

// Adds an error for every zone of a water-loop heat-pump system (TYPE = HP)
// whose unit has no water loop (CW-LOOP).
void CheckZonalSystems(const FrameBlocks& b, std::vector<StandardFileError>* errors);

}  // namespace kelvoparse
