// Kept state of the heat-pump unit models: the systems whose bad defrost
// type has already been reported this run. Included by runstate.h.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

struct HeatPumpState {
    // System records (work-array indices) already warned about a defrost
    // type outside 1 and 2.
    std::vector<std::int32_t> defrostWarned;
    void reset() { defrostWarned.clear(); }
};

}  // namespace engine
