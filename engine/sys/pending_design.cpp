// Placeholders of the design calculations until their unit lands.
#include "engine/sys/hvac.h"
#include "engine/sys/routines.h"

namespace engine {

void DESIGN(RunState&) {}
void EVAPDR(RunState&, float, float, float, float tdb, float twb, float& eff, float& tout, float& twbout) {
    eff = 0.0f;
    tout = tdb;
    twbout = twb;
}
void EVAPID(RunState&, float, float, float, float tdb, float twbs, float w, float& eff, float& tout, float& twbout,
            float& wout) {
    eff = 0.0f;
    tout = tdb;
    twbout = twbs;
    wout = w;
}

}  // namespace engine
