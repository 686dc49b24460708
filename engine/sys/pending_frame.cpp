// Placeholders of the system-type frame's shared routines until their unit
// lands.
#include "engine/sys/routines.h"

namespace engine {

void SUMSYS(RunState&) {}
void FNSYS1(RunState&) {}
void TEMDEV(RunState&, int) {}
void SSFCOR(RunState&, int) {}
float DUCTDT(RunState&, float, float, int, int, int) { return 0.0f; }
float DRSVAL(RunState&, std::int32_t) { return 0.0f; }
void FURNAC(RunState&, float, float, float, float) {}
void NATVNT(RunState&) {}

}  // namespace engine
