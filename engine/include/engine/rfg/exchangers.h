// Desuperheaters (plant kind 26) and subcoolers (plant kind 23): the
// routines the network dispatcher REFGNETWORKALGS reaches by type code.
// Record words in engine/rfg/exchanger_words.h.
#pragma once

#include <array>
#include <cstdint>

#include "engine/rfg/rfgstate.h"
#include "engine/runstate.h"

namespace engine {

// Type codes 201 and 202.
void DESUPERHEATER_INJECTION(RunState& rs, std::int32_t mode, std::int32_t c);
void DESUPERHEATER_REFGCOOLED(RunState& rs, std::int32_t mode, std::int32_t c);
// Type codes 103, 102 and 101.
void SUBCOOLER_ECONOMIZER(RunState& rs, std::int32_t mode, std::int32_t c);
void SUBCOOLER_FLASH(RunState& rs, std::int32_t mode, std::int32_t c);
void SUBCOOLER_MECHANICAL(RunState& rs, std::int32_t mode, std::int32_t c);

// Puts the five routines in their slots of the routines table.
void installExchangerRoutines(std::array<RfgEntry, static_cast<std::size_t>(RfgRoutine::kCount)>& table);

}  // namespace engine
