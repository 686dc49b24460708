// The refrigerant circuits (REFG-CIRCUIT, kind 22) and the system routine.
#pragma once

#include <cstdint>

#include "engine/runstate.h"

namespace engine {

void REFGCIRCUIT_LIQUID(RunState& rs, std::int32_t mode, std::int32_t k);
void REFGCIRCUIT_SUCTION(RunState& rs, std::int32_t mode, std::int32_t k);
void REFGCIRCUIT_DISCHARGE(RunState& rs, std::int32_t mode, std::int32_t k);
// The refrigeration system (REFG-SYSTEM, kind 29); the frame's REFGPLANT
// reaches it through the routines table.
void REFGSYSTEM(RunState& rs, std::int32_t mode, std::int32_t s);

// Pressure drop of a run: design drop x (m/m_d)^1.87, for vapour also
// x (v x design density)^1.6 (pass vratio <= 0 for liquid).
float refgRunDrop(float designDrop, float flowRatio, float vratio);

}  // namespace engine
