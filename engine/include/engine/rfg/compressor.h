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

// The suction temperature a group sets in one pass of the hour when its loads
// ran at tIn and its compressors balance their flow at tBal (the group's
// record of the hour's passes in e). The residual r = tBal - tIn is what the
// exchange between the group and its loads has left to settle; the passes
// keep the nearest temperatures where r came out above and below 0. Until
// both are known the step is the plain one (tBal); with a bracket it is the
// secant through the last two passes when that falls inside the bracket,
// else the false position between the bracket's ends (the end kept twice
// running has its residual halved), so a loop gain beyond -1, which makes the
// plain exchange swing ever wider, still settles. A residual of 0.001 F or
// less gives tBal; a bracket narrower than that (the balance jumps there)
// its middle.
float suctionCouplingStep(RfgState::SuctionPasses& e, float tIn, float tBal);

// Compressor dispatch: j is a compressor record or one of its nodes (the
// node's owner is then the compressor); the type word picks the model.
void COMPRESSORALGS(RunState& rs, std::int32_t mode, std::int32_t j);
void COMPRESSOR_HERMETICRECIP(RunState& rs, std::int32_t mode, std::int32_t c);
void COMPRESSOR_CENTRIFUGAL(RunState& rs, std::int32_t mode, std::int32_t c);

// Puts the suction-group routine in its slot of the routines table.
void installCompressionRoutines(std::array<RfgEntry, static_cast<std::size_t>(RfgRoutine::kCount)>& table);

}  // namespace engine
