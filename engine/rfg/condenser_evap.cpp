// The evaporative condenser (type code 412).
#include "condenser_internal.h"
#include "engine/rfg/condenser.h"

namespace engine {

void CONDENSER_EVAP(RunState&, std::int32_t, std::int32_t) {}

}  // namespace engine
