// Do-nothing forms of the air-handler components until their models land;
// callers build and run against them.
#include "engine/sys/components.h"

namespace engine {

void ECONO(RunState&, int, float, float) {}
// The empty body leaves the three reference arguments as they came in, so a caller must give them
// values before the call.
void FRMSYS(RunState&, float&, float&, float&) {}
// The three outputs are set to 1 so that the caller does not go on with unset variables.
void FANPWR(RunState&, int, float, float, float, float& rsup, float& rhot, float& rret) { rsup = rhot = rret = 1.0f; }
float HXEFFF(float, float) { return 0.0f; }
void EVINDR(RunState&, float, float, float&, float&, float&) {}
// The air leaves as it entered, with tout = to and wout = wo, and fout reports 0.
void EVAPPF(RunState&, int, float, float to, float wo, float& tout, float& wout, float& fout) {
    tout = to;
    wout = wo;
    fout = 0.0f;
}
void DESCPF(RunState&, int, float&, float&) {}
void PEAKSUPPLYTEMPS(RunState&, int, float, float, float, float) {}
void PEAKZONEBINS(RunState&, int, float, float) {}
void PEAKSYSBINS(RunState&, float, float) {}
void PEAKFANDIST(RunState&, int, float, float, std::int32_t) {}
void PEAKSYSDIST(RunState&, int, int, float, float, std::int32_t, std::int32_t) {}
void PEAKZONEDIST(RunState&, int, float, float, std::int32_t, std::int32_t) {}
void REPSSP(RunState&) {}

}  // namespace engine
