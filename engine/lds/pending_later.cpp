// Placeholders for LOADS routines that later units fill: RLVA..RLVJ and RLVN
// with the loads verification reports. Until then they do nothing.
#include "engine/lds/later.h"

namespace engine {

void RLV(RunState&, int) {}
void RLVN(RunState&) {}

}  // namespace engine
