// Placeholders of the report accumulation and the hour's bookkeeping until
// their unit lands.
#include "engine/sys/hvac.h"
#include "engine/sys/routines.h"

namespace engine {

void REPOUT(RunState&, int, int) {}
void SVA(RunState&) {}
void SVB(RunState&) {}
void SORT(RunState&, std::int64_t, std::int32_t, std::int32_t) {}
void RPTZON(RunState&) {}
void USERZR(RunState&, std::int32_t, std::int32_t) {}
void USERSR(RunState&, std::int32_t) {}
void bookSystemHour(RunState&) {}
void bookHourEnd(RunState&) {}
void bookDayEnd(RunState&) {}

}  // namespace engine
