// Temporary do-nothing definitions of the site and surface preparation
// routines; the site unit's own definitions replace this file.
#include "engine/lds/prepare.h"

namespace engine {

void INITLZ(RunState&, std::int32_t, std::int32_t) {}
void EXTPRP(RunState&, std::int32_t) {}
void INFPRP(RunState&, std::int32_t) {}
void UGPRP(RunState&, std::int32_t, float& sum1, float& sum2) { sum1 = sum2 = 0.0f; }
void FFDIF(RunState&) {}

}  // namespace engine
