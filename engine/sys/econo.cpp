// The economizer and mixed air: the hour's outside-air fraction of an air
// handler, its limits and lockout, the air-to-air heat exchanger on the
// outside air, and the hand-off to a desiccant unit and an evaporative
// pre-cooler; the outside-air state a system draws.
#include <algorithm>
#include <cmath>

#include "engine/curves.h"
#include "engine/psychro.h"
#include "engine/sys/comp.h"
#include "engine/sys/components.h"
#include "engine/sys/frame.h"
#include "engine/weather.h"

namespace engine {

using namespace comp;

namespace {

float W(const RunState& rs, std::int64_t isp, int w) { return rs.aa.r(isp + w); }
std::int32_t I(const RunState& rs, std::int64_t isp, int w) { return rs.aa.i(isp + w); }

// Heat-exchanger mode of the hour from its schedule value v and the
// return-outdoor difference d: 1 heating, -1 cooling, 0 off.
int exchangerMode(float v, float d) {
    if (v > 1.0f) return v < d ? 1 : 0;
    if (v > 0.0f) return 1;           // 0 < v <= 1
    if (v == 0.0f) return 0;
    if (v >= -1.0f) return -1;        // -1 <= v < 0
    return v >= d ? -1 : 0;           // v < -1
}

bool packagedLockoutType(std::int32_t type) { return type == 19 || type == 20 || type == 21 || type == 28; }

}  // namespace

void FRMSYS(RunState& rs, float& t, float& w, float& wb) {
    auto& ps = rs.sys.ptrsys;
    const std::int32_t isp = ps.i(ptrsys::kCurrentSystem);
    const auto& we = rs.sim.weath;
    const std::int32_t other = isp > 0 ? rs.aa.i(isp + sysw::kOaFromSystem) : 0;
    if (other > 0 && static_cast<std::int64_t>(other) + sysw::kSupplyT < rs.aa.capacity()) {
        t = rs.aa.r(other + sysw::kSupplyT);
        w = rs.aa.r(other + sysw::kReturnHumidity);
        // The wet-bulb is taken as the other system's; ISP comes back on
        // every path.
        ps.setI(ptrsys::kCurrentSystem, other);
        wb = WBFS(t, w, we.r(wth::kPressure));
        ps.setI(ptrsys::kCurrentSystem, isp);
        return;
    }
    t = we.r(wth::kDryBulb);
    w = we.r(wth::kHumidity);
    wb = we.r(wth::kWetBulb);
}

void ECONO(RunState& rs, int mode, float ttarget, float oaminf) {
    auto& sdb = rs.sys.systd;
    auto& dsb = rs.sys.dsystd;
    auto& fzz = rs.sys.fzzz1;
    const auto& we = rs.sim.weath;
    const std::int32_t isp = rs.sys.ptrsys.i(ptrsys::kCurrentSystem);
    const std::int32_t type = rs.sys.ptrsys.i(ptrsys::kSystemType);

    // 1. The arguments for user functions; the do-nothing result.
    fzz.setR(fz::kMode, static_cast<float>(mode));
    fzz.setR(fz::kTarget, ttarget);
    fzz.setR(fz::kOaMin, oaminf);
    sdb.setR(sd::kCyclingPlr, W(rs, isp, sysw::kCyclingPlr));
    const float tret = sdb.r(sd::kTRet);
    sdb.setR(sd::kOaFrac, oaminf);
    sdb.setR(sd::kTMix, tret);
    dsb.setR(dsd::kOaFraction, oaminf);
    frameHook(rs, hook::kEconoStart, 1.0f);
    if (!(oaminf > 0.0f)) {
        frameHook(rs, hook::kEconoEnd, 4.0f);
        return;
    }

    const float tdb = we.r(wth::kDryBulb);
    const float coolOn = sdb.r(sd::kCoolOn);

    // 2. The fraction that gives the target.
    const float d = tret - tdb;
    const float need = tret - ttarget;
    float f;
    if (std::fabs(d) > 1.0e-12f) {
        f = need / d;
    } else {
        const bool dUp = !(d < 0.0f);
        f = ((need >= 0.0f) == dUp) ? 1.0f : -1.0f;
    }

    // 3. Control kind.
    const std::int32_t kind = I(rs, isp, sysw::kEconoControl);
    if (kind == 0) {
        f = oaminf;
    } else if (kind == 1 || coolOn == 0.0f) {
        if (tdb > ttarget) f = 1.0f;
        else if (tdb > tret) f = oaminf;
    } else if (kind == 2) {
        if (we.r(wth::kEnthalpy) > enthalpy(tret, W(rs, isp, sysw::kReturnHumidity))) f = oaminf;
    }

    // 4. Within the minimum and all outside air.
    f = std::min(std::max(f, oaminf), 1.0f);

    // 5. Limits.
    const float high = W(rs, isp, sysw::kHighLimit);
    if (high != 0.0f) {
        if (tdb >= high) f = oaminf;
    } else if (tdb >= tret) {
        f = oaminf;
    }
    const float low = W(rs, isp, sysw::kLowLimit);
    if (low != 0.0f && tdb < low) f = oaminf;
    const float hlim = W(rs, isp, sysw::kEnthalpyLimit);
    if (hlim > 0.0f && hlim < we.r(wth::kEnthalpy)) f = oaminf;

    // 6. The largest fraction the outside-air path carries.
    const float fmax = W(rs, isp, sysw::kMaxOaFraction);
    if (fmax > 0.0f) {
        const float allowed = fmax * rs.sys.shp.r(frame::shpw::kFanFr) * W(rs, isp, sysw::kSupplyFlow) /
                              (sdb.r(sd::kCfms) + 1.0e-5f);
        f = std::min(f, std::min(allowed, 1.0f));
    }

    // 7. Packaged units lock the economizer out while the compressor runs.
    if (I(rs, isp, sysw::kLockout) == 1 && packagedLockoutType(type)) {
        const float tmix = (1.0f - f) * tret + f * tdb;
        sdb.setR(sd::kTMix, tmix);
        if (coolOn > 0.0f && tmix > ttarget) f = oaminf;
    }

    // 8. The evaporative-cooling type takes all outside air when it is warm.
    if (type == 26 && tdb >= tret) f = 1.0f;

    // 9.
    sdb.setR(sd::kOaFrac, f);
    dsb.setR(dsd::kOaFraction, f);
    frameHook(rs, hook::kEconoFraction, 2.0f);
    float to = 0.0f, wo = 0.0f, wb = 0.0f;
    FRMSYS(rs, to, wo, wb);

    // 10. Air-to-air heat exchanger on the outside air.
    const float cfms = sdb.r(sd::kCfms);
    const float cfmx = sdb.r(sd::kCfmx);
    if (I(rs, isp, sysw::kHxPresent) != 0 && cfms > cfmx && f > 0.0f && sdb.r(sd::kCfmr) > 0.0f) {
        const float diff = tret - to;
        sdb.setR(sd::kReturnMinusOutdoor, diff);
        int hx = 1;
        if (const std::int32_t js = I(rs, isp, sysw::kHxSchedule); js > 0) hx = exchangerMode(frameSchedule(rs, js), diff);
        sdb.setR(sd::kHxMode, static_cast<float>(hx));
        // Heating recovery needs a return warmer than outdoors, cooling
        // recovery a return cooler than outdoors.
        const bool acts = (hx == 1 && !(diff < 0.0f)) || (hx == -1 && !(diff > 0.0f));
        const bool between = (tret > to && to > ttarget) || (tret < to && to < ttarget);
        if (acts && !between && diff != 0.0f) {
            if (mode != 1) {
                const float power = W(rs, isp, sysw::kHxPower);
                rs.aa.setR(isp + sysw::kHourElectric, rs.aa.r(isp + sysw::kHourElectric) + power);
                const std::int32_t m = I(rs, isp, sysw::kHxMeter);
                if (m > 0) rs.aa.setR(m + meterw::kHxPower, rs.aa.r(m + meterw::kHxPower) + power);
            }
            float e = W(rs, isp, sysw::kHxEffectiveness);
            if (const std::int32_t cv = I(rs, isp, sysw::kHxCurve); cv > 0)
                e = std::clamp(CURVE(rs, isp, cv, diff, f) * e, 0.0f, 1.0f);
            const float u = (1.0f - W(rs, isp, sysw::kHxPurge) - cfmx / (cfms * f)) * e * diff + to;
            if (type == 16 && sdb.r(sd::kHeatOn) != 0.0f) {
                to = std::max(to, u);
            } else {
                // The exchanger is throttled so that the mixed air does not
                // pass the target.
                const float z = (ttarget - (1.0f - f) * tret) / f;
                if (!(diff > 0.0f)) to = std::max({tret, std::min(to, z), u});
                else to = std::max(to, std::min(u, z));
            }
        }
    }

    // 11.
    dsb.setR(dsd::kOutdoorW, wo);
    dsb.setR(dsd::kOutdoorT, to);
    frameHook(rs, hook::kEconoExchanger, 3.0f);

    // 12. A desiccant unit dries the outside air.
    if (I(rs, isp, sysw::kDesiccantOption) > 0 && tdb > high) DESCPF(rs, mode, to, wo);

    // 13. An evaporative pre-cooler cools it.
    if (I(rs, isp, sysw::kPrecoolKind) > 0 && type != 26) {
        if (!(tdb > high) && tdb >= tret) {
            sdb.setR(sd::kOaFrac, 1.0f);
            dsb.setR(dsd::kOaFraction, 1.0f);
        }
        float tout = 0.0f, wout = 0.0f, fout = 0.0f;
        EVAPPF(rs, mode, ttarget, to, wo, tout, wout, fout);
        dsb.setR(dsd::kOutdoorT, tout);
        dsb.setR(dsd::kOutdoorW, wout);
        dsb.setR(dsd::kOaFraction, fout);
    }

    // 14. The mixed air.
    const float fo = dsb.r(dsd::kOaFraction);
    sdb.setR(sd::kTMix, (1.0f - fo) * tret + fo * dsb.r(dsd::kOutdoorT));
    frameHook(rs, hook::kEconoEnd, 4.0f);
}

}  // namespace engine
