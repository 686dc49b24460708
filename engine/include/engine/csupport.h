// The engine's boundary with the operating system and the host: the message
// box call and the progress callback, reached through a side table index.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/runstate.h"

namespace engine {

// Message box with the given style through the platform hook; suppressed
// (answer 0) when the run is quiet. The first argument is not used.
int messageboxi(RunState& rs, std::int32_t ignored, std::string_view text, std::string_view caption,
                std::uint32_t style);

// Registers a host callback; the returned index goes where the address would.
std::int32_t registerCallback(RunState& rs, ProgressCallback cb);

// Calls the callback whose index is in `cell` with a, b, c, d, e (by value).
// An index of 0 or one not in the table is a bad pointer.
std::int32_t performcallback5(RunState& rs, const Word& cell, std::int32_t a, std::int32_t b, std::int32_t c,
                              std::int32_t d, std::int32_t e);

}  // namespace engine
