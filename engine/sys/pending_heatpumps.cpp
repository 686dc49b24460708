// Do-nothing forms of the heat-pump unit models and the residential systems
// until they land; callers build and run against them.
#include "engine/sys/components.h"

namespace engine {

void HPUNIT(RunState&, float, float, float, float, float& elec, float& supp, float) { elec = supp = 0.0f; }
void GHPPWR(RunState&, float, float, float, float, int) {}
void VHPPWR(RunState&, float, float, float, float, int) {}
void RESYS(RunState&) {}

}  // namespace engine
