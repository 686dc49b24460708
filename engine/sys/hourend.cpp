// The hourly reports of the hour (the end-of-hour bookkeeping).
#include "engine/sys/books.h"
#include "engine/sys/routines.h"

namespace engine {

void bookHourEnd(RunState&) {}

}  // namespace engine
