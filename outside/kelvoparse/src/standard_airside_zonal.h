// The zonal unit systems in the air-side writer: the system types whose
// units cannot run yet are refused with an error naming the system.
#pragma once

#include <vector>

#include "kelvoparse/standard.h"
#include "standard_airside_frame.h"

namespace kelvoparse {

// Adds an error for every system of a type that is not available yet
// (water-loop heat pumps, TYPE = HP: the loop temperature their units take
// is not modelled).
void CheckZonalSystems(const FrameBlocks& b, std::vector<StandardFileError>* errors);

}  // namespace kelvoparse
