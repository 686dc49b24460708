// Suction groups and their compressors: the routines that balance a group's
// compressors against the suction flow each hour (record words in
// compression_words.h).
#pragma once

#include <array>
#include <cstdint>

#include "engine/rfg/compression_words.h"
#include "engine/rfg/rfgstate.h"

namespace engine {

// The SUCTION-GROUP routine (the frame's SUCTIONGROUP reaches it).
void SUCTIONGROUP_BALANCE(RunState& rs, std::int32_t mode, std::int32_t group);
// The saturated suction temperature a group is designed at: its setpoint,
// else the top of its control range about the midpoint, else the
// saturation temperature of pressureLimit (the highest suction pressure its
// loads accept).
float suctionGroupDesignTemp(RunState& rs, std::int32_t group, float pressureLimit);

// Compressor dispatch: j is a compressor record or one of its nodes (the
// node's owner is then the compressor); the type word picks the model.
void COMPRESSORALGS(RunState& rs, std::int32_t mode, std::int32_t j);
void COMPRESSOR_HERMETICRECIP(RunState& rs, std::int32_t mode, std::int32_t c);
void COMPRESSOR_CENTRIFUGAL(RunState& rs, std::int32_t mode, std::int32_t c);

// Puts the suction-group routine in its slot of the routines table.
void installCompressionRoutines(std::array<RfgEntry, static_cast<std::size_t>(RfgRoutine::kCount)>& table);

}  // namespace engine
