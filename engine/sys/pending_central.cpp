// Do-nothing forms of the central single-duct air handlers and the staged
// desiccant control until they land.
#include "engine/sys/components.h"

namespace engine {

void VARVOL(RunState&) {}
void DSCPF1(RunState&, int) {}

}  // namespace engine
