// Do-nothing form of the staged desiccant control until it lands.
#include "engine/sys/components.h"

namespace engine {

void DSCPF1(RunState&, int) {}

}  // namespace engine
