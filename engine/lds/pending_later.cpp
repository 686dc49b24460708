// Placeholders for LOADS routines that later units fill: IWPRP and SPMISC
// come with the shading-geometry and interior-wall unit. Until then they do
// nothing.
#include "engine/lds/later.h"

namespace engine {

void IWPRP(RunState&, std::int32_t) {}
void SPMISC(RunState&) {}

}  // namespace engine
