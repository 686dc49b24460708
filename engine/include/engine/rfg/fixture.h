// The display fixture (REFG-FIXTURE type 1; record words in
// fixture_words.h): a refrigerated case in a zone, cooled by its own DX coil
// (aircoil.h). Modes: 42, 112, 202 go to the coil; 110 design at rating;
// 111 design at the zones' design conditions; 119 initialisation; 201 the
// coil and the references; 203 nodes; 205 node list; 210 dump line.
#pragma once

#include <array>
#include <cstdint>

#include "engine/rfg/rfgstate.h"
#include "engine/runstate.h"

namespace engine {

void REFGFIXTURE_DISPLAY(RunState& rs, std::int32_t mode, std::int32_t f);

// Enthalpy (Btu/lb, liquid water at 32 F = 0) of water deposited on the
// product and case surfaces at t: ice 0.487 (t - 32) - 143.35 below 31 F,
// water t - 32 above 33 F, blended linearly between.
float depositedWaterEnthalpy(float t);

// The display-fixture slot of the refrigeration routines table.
void installFixtureRoutines(std::array<RfgEntry, static_cast<std::size_t>(RfgRoutine::kCount)>& table);

}  // namespace engine
