// Placeholders of the hour loop's routines until their unit lands.
#include "engine/sys/hvac.h"
#include "engine/sys/routines.h"

namespace engine {

void DAYCLS(RunState&) {}
void HOURIN(RunState&) {}
void CFMINF(RunState&) {}
void OPSTRT(RunState&, int) {}
float SCHVAL(const RunState&, std::int32_t) { return 1.0f; }
std::int32_t JZONE(RunState&, std::int32_t) { return 0; }

}  // namespace engine
