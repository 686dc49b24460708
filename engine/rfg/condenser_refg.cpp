// The refrigerant-cooled condenser (type code 413).
#include "condenser_internal.h"
#include "engine/rfg/condenser.h"

namespace engine {

void CONDENSER_REFG(RunState&, std::int32_t, std::int32_t) {}

}  // namespace engine
