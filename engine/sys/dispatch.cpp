// The system-type dispatch table: type code -> hourly routine.
#include "engine/sys/routines.h"

namespace engine {

void installSystemTypes(RunState& rs) {
    auto& t = rs.sys.systemTypes;
    auto put = [&t](int code, SystemRoutine r) {
        if (!t[code]) t[code] = r;
    };
    (void)put;  // each system family adds its type codes here
}

}  // namespace engine
