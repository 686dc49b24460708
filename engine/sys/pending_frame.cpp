// Placeholders of the system-type frame's shared routines until their unit
// lands.
#include "engine/sys/routines.h"

namespace engine {

void SSFCOR(RunState&, int) {}

}  // namespace engine
