// Small work-array helpers the system routines share: the current system's
// words, the zones' multipliers and the meters.
#pragma once

#include <cstdint>

#include "engine/curves.h"
#include "engine/runstate.h"
#include "engine/sys/frame.h"

namespace engine::sysi {

// The current system: its words and its curves.
struct Ctx {
    RunState& rs;
    WorkArray& aa;
    std::int32_t isp;
    int type;
    explicit Ctx(RunState& r)
        : rs(r), aa(r.aa), isp(r.sys.ptrsys.i(ptrsys::kCurrentSystem)), type(r.sys.ptrsys.i(ptrsys::kSystemType)) {}
    float s(int k) const { return aa.r(isp + k); }
    std::int32_t si(int k) const { return aa.i(isp + k); }
    void setS(int k, float v) { aa.setR(isp + k, v); }
    void addS(int k, float v) { aa.setR(isp + k, aa.r(isp + k) + v); }
    float curve(int word, float x, float y = 0.0f) { return CURVE(rs, isp, si(word), x, y); }
};

// The zone's multiplier, 1 when the zone gives none.
inline float multOf(const WorkArray& aa, std::int32_t izp) {
    const float m = aa.r(izp + frame::zonew::kMultiplier);
    return m > 0.0f ? m : 1.0f;
}

// Adds v to word `word` of a meter record, when there is one.
inline void meterAdd(WorkArray& aa, std::int32_t meter, int word, float v) {
    if (meter > 0) aa.setR(meter + word, aa.r(meter + word) + v);
}

}  // namespace engine::sysi
