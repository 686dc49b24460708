// Kept state of the packaged desiccant unit (DSCPF1): per system what one
// call leaves for the later calls of the hour and the next hours, the
// wheel's leaving states at full and at a quarter of the design flow, and
// the design outlet of the first cooling step with the design supply
// temperature, from which the hour's capacities are formed. Included by
// runstate.h; holds no other engine header.
#pragma once

#include <cstdint>
#include <map>

namespace engine {

struct DesiccantWheelMemo {
    float ta1 = 0.0f, wa1 = 0.0f, q1 = 0.0f;  // full flow: leaving dry-bulb, humidity, regeneration per flow
    float ta2 = 0.0f, wa2 = 0.0f, q2 = 0.0f;  // a quarter of the design flow
    float ta = 0.0f, wa = 0.0f;               // design outlet of the first cooling step
    float td = 0.0f;                          // design supply temperature
};

struct DesiccantUnitState {
    std::map<std::int32_t, DesiccantWheelMemo> systems;  // by system record index
    void reset() { systems.clear(); }
};

}  // namespace engine
