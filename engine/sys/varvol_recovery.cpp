// Heat a central air handler's heating coil reclaims from a refrigeration
// system's hot gas: the liquid it condenses (with the reclaimed heat solved
// against the coil's air in at most ten passes) or, when that is too little,
// the superheated vapour it cools; the refrigerant flow it takes from the
// refrigeration side, and the flags that ask that side to be solved again.
#include <algorithm>
#include <cmath>

#include "engine/rfg/properties.h"
#include "varvol_internal.h"

namespace engine {

using namespace vavi;

namespace {

// Heat amounts are negative (heat given to the air): the one of a and b
// that is smaller in magnitude.
float smaller(float a, float b) { return std::fabs(a) <= std::fabs(b) ? a : b; }

}  // namespace

void varvolRefrigerationRecovery(RunState& rs) {
    Sys c(rs);
    auto& aa = c.aa;
    namespace rv = vav::recovery;
    const std::int32_t A = c.si(rv::kRecordA), B = c.si(rv::kRecordB);
    if (c.si(rv::kPresent) != 1 || A < 1 || B < 1) return;
    const std::int32_t C = aa.i(B + rv::b::kRecordC), D = aa.i(A + rv::a::kRecordD), R = aa.i(B + rv::b::kRefrigerant);
    if (C < 1 || D < 1 || R < 1) return;
    float qhcoil = c.sd(fsd::kQHCoil);
    const float tmix = c.sd(fsd::kTMix), cfms = c.sd(fsd::kCfms), tsup = c.sd(fsd::kTSup);
    const float toffer = aa.r(C + rv::c::kOfferedT), pc = aa.r(C + rv::c::kPressure), hin = aa.r(C + rv::c::kEnthalpy);
    const std::int32_t par = rs.plt.ptrjsp.i(plantwords::ptrjsp::kParameters);
    const float tol = par > 0 ? aa.r(par + 24) : 0.01f;
    c.setSd(vsd::kReclaimed, 0.0f);
    if (!(qhcoil < 0.0f && toffer > tmix)) {
        // No heating load or no temperature margin: the air handler takes
        // no refrigerant; a flow it took before changes the refrigeration side.
        if (aa.r(A + rv::a::kFlow) > 0.0f) {
            aa.setI(C + rv::c::kResolve, 1);
            aa.setI(A + rv::a::kResolve, 1);
        }
        aa.setR(A + rv::a::kFlow, 0.0f);
        aa.setR(A + rv::a::kFlowCopy, qhcoil < 0.0f ? 1.0f : 0.0f);
        return;
    }
    const float ts = REFGT_FP(rs, R, pc);
    const float ca = cfms * c.cc;
    const float vmax = std::min(aa.r(D + rv::d::kAvailable), c.s(rv::kFlowLimit));
    float tin = qhcoil / std::max(ca, 1.0e-6f) + tsup;
    if (c.si(105) == 1) tin -= c.misc(vav::kMiscDtSFan);
    float q = 0.0f, v = 0.0f;
    if (ts > tin) {
        const float dt = ts - tin;
        const float cap = c.s(rv::kCapacity), td = c.s(rv::kDesignDt);
        const float qmax = td != 0.0f ? dt * cap / td : 0.0f;
        const float hv = REFGH_VAPOR_FP(rs, R, pc);
        const float sc = std::min(0.66f * dt, 10.0f);
        float hl = REFGH_LIQUID_FSP(rs, R, sc, pc);
        const std::int32_t low = aa.i(B + rv::b::kLowEnthalpy);
        if (low > 0) hl = std::max(hl, aa.r(low));
        const float x = hv != hl ? (hin - hl) / (hv - hl) : 0.0f;
        const float tc = dt * x + tin;
        q = qmax;
        for (int pass = 1; pass <= 10 && q != 0.0f && cap != 0.0f; ++pass) {
            const float r = q / cap;
            const float t = toffer + (ts - toffer) * (1.0f / 3.0f) * r;
            const float tl = std::min(t, tc);
            float qn = (tin - tl) * ca;
            if (std::fabs(qmax) < std::fabs(qn)) qn = qmax;
            const bool done = std::fabs(1.0f - qn / q) < 0.01f;
            if (pass >= 6) qn = 0.5f * (qn + q);
            q = qn;
            if (done) break;
        }
        aa.setR(A + rv::a::kLeavingEnthalpy, hl);
        v = hl != hin ? q / (hl - hin) : 0.0f;
    }
    if (std::fabs(q) < std::fabs(qhcoil) && v < vmax) {
        // The superheated vapour itself warms the air.
        const float cp = REFGCP_VAPOR_FP(rs, R, pc);
        const float rate = std::min(ca, cp * vmax);
        const float qv = (tin - toffer) * rate * 0.95f;
        if (std::fabs(qv) > std::fabs(q) && cp * vmax > 0.0f) {
            q = qv;
            const float t2 = qv / (cp * vmax) + toffer;
            aa.setR(A + rv::a::kLeavingEnthalpy, REFGH_VAPOR_FTP(rs, R, t2, pc) - std::max(ts - t2, 0.0f) * cp);
        }
    }
    float qr = smaller(qhcoil, q);
    const float dh = aa.r(A + rv::a::kLeavingEnthalpy) - hin;
    v = dh != 0.0f ? qr / dh : 0.0f;
    if (v > vmax) {
        v = vmax;
        qr = vmax * dh;
    }
    c.setSd(vsd::kReclaimed, qr);
    c.setSd(fsd::kQHCoil, qhcoil - qr);
    const float before = aa.r(A + rv::a::kFlow);
    if (v == 0.0f ? before != 0.0f : std::fabs(1.0f - before / v) > tol) {
        aa.setI(C + rv::c::kResolve, 1);
        aa.setI(A + rv::a::kResolve, 1);
    }
    aa.setR(A + rv::a::kFlow, v);
    aa.setR(A + rv::a::kFlowCopy, v);
    aa.setR(D + rv::d::kAvailable, aa.r(D + rv::d::kAvailable) - v);
    aa.setR(A + rv::a::kMark, -88888.0f);
}

}  // namespace engine
