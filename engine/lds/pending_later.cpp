// Placeholders for LOADS routines that later units fill: IWPRP and SPMISC
// come with the shading-geometry and interior-wall unit, RLVA..RLVJ and RLVN
// with the loads verification reports; until then they do nothing. The
// window heat balance, the blind optics and the interior-window solar
// arrive with the window unit: until then an input that needs them stops
// the run with a message naming the component, never with silent numbers.
#include <string>

#include "engine/fault.h"
#include "engine/lds/interior.h"
#include "engine/lds/later.h"
#include "engine/lds/window.h"
#include "engine/messages.h"

namespace engine {

namespace {

[[noreturn]] void notBuilt(RunState& rs, const std::string& component, const std::string& routine) {
    MSGSIM(rs, -1);
    messageLine(rs, "The " + component + " (" + routine + ") is not available in this build of the engine;");
    messageLine(rs, "an input with it cannot be simulated.");
    MESSAGEBOX(rs, "The " + component + " is not available in this build - ABORTING", "LOADS Calculation");
    rs.setStatus(wctrl::kErrors);
    throw RunAborted(routine + " not available");
}

}  // namespace

void IWPRP(RunState&, std::int32_t) {}
void SPMISC(RunState&) {}
void RLV(RunState&, int) {}
void RLVN(RunState&) {}

void CALWIN(RunState& rs, const CalwinWall&, CalwinSums& out) {
    out.failed = 1;
    notBuilt(rs, "WINDOW heat balance", "CALWIN");
}
void CALBLD(RunState& rs, std::int32_t, std::int32_t, std::int32_t, float, float, float, float) {
    notBuilt(rs, "WINDOW blind optics", "CALBLD");
}
void IWSTF(RunState& rs, std::int32_t) { notBuilt(rs, "sunspace solar transfer", "IWSTF"); }
void IWSOL(RunState& rs, std::int32_t, std::int32_t, float&) { notBuilt(rs, "interior-window solar", "IWSOL"); }

}  // namespace engine
