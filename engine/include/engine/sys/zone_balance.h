// The load line of a zone at the start of the hour as the zone temperature
// routine forms it: the zone temperature is T = (L - Q) / G for an
// extraction Q, with L the intercept (sunspace-wall corrections included
// when TEMDEV takes them) and G the air-node conductance. The supply-air
// reset searches of the central air handlers hold each zone against it.
#pragma once

#include <cstdint>

#include "engine/runstate.h"

namespace engine {

struct ZoneLine {
    float load = 0.0f;         // L
    float conductance = 0.0f;  // G
};

// The line of zone-in-system record izd of the current system (a trial of
// TEMDEV: every record word, shared block word and history is left as it
// was found).
ZoneLine zoneLoadLine(RunState& rs, std::int32_t izd);

// The coil's dew point for a needed saturation humidity ratio wn, searched
// up from the apparatus dew point adp (F) in steps of one degree: the first
// step k (at most 50) whose temperature adp + k reaches top or whose
// saturation humidity ratio at pressure p (inHg) reaches wn ends the search,
// and the dew point is interpolated linearly inside that step (the fraction
// held to [0, 1]). Both supply-air controls set their dehumidifying coil's
// leaving temperature from it.
float coilDewPoint(float adp, float wn, float top, float p);

}  // namespace engine
