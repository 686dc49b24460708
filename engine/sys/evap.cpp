// Direct and indirect evaporative coolers: the stage effectiveness at the
// flow of the hour and the leaving state. Used by the design calculations
// and by the hourly system routines.
#include <algorithm>

#include "engine/curves.h"
#include "engine/psychro.h"
#include "engine/sys/hvac.h"
#include "engine/sys/routines.h"
#include "engine/weather.h"

namespace engine {

namespace {

// The system words holding the part-flow curves of the two stages.
inline constexpr int kDirectCurve = 270;
inline constexpr int kIndirectCurve = 271;

float stageEffectiveness(RunState& rs, int curveWord, float fdes, float eff0, float f) {
    const std::int32_t isp = rs.sys.ptrsys.i(ptrsys::kCurrentSystem);
    float factor = 1.0f;
    if (isp > 0 && isp + curveWord <= rs.aa.capacity()) {
        const std::int32_t cv = rs.aa.i(isp + curveWord);
        const float ratio = fdes != 0.0f ? f / fdes : 1.0f;
        if (cv > 0 && cv <= rs.aa.capacity()) factor = CURVE(rs, isp, cv, ratio, 0.0f);
    }
    return std::min(eff0 * factor, 0.99f);
}

}  // namespace

void EVAPDR(RunState& rs, float fdes, float eff0, float f, float tdb, float twb, float& eff, float& tout, float& twbout) {
    eff = stageEffectiveness(rs, kDirectCurve, fdes, eff0, f);
    tout = tdb - (tdb - twb) * eff;
    twbout = twb;
}

void EVAPID(RunState& rs, float fdes, float eff0, float f, float tdb, float twbs, float w, float& eff, float& tout,
            float& twbout, float& wout) {
    eff = stageEffectiveness(rs, kIndirectCurve, fdes, eff0, f);
    tout = tdb - (tdb - twbs) * eff;
    wout = w;
    float p = rs.sys.miscd.r(miscd_air::kBldgP);
    if (!(p > 0.0f)) p = 29.921f;
    twbout = WBFS(tout, wout, p);
}

}  // namespace engine
