// Do-nothing form of the residential system until it lands.
#include "engine/sys/components.h"

namespace engine {

void RESYS(RunState&) {}

}  // namespace engine
