// Do-nothing forms of the deck control, the single-duct fan and coil loads and
// the residential variable-volume system until they land.
#include "engine/sys/components.h"

namespace engine {

void RESVVT(RunState&) {}

}  // namespace engine
