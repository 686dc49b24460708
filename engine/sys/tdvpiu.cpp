// The zone temperature solution of powered induction box zones TDVPIU, with
// its helpers HE (a thermostat's proportional line against the zone's load
// line) and FF (the load-line intercept at a trial temperature).
//
// A parallel box runs its fan only below the switch temperature, so the
// zone's extraction characteristic steps there. The solution looks at the
// side the box was on last hour (zone-system word 253, the hysteresis flag)
// and at where the zone would float, and splits the hour at the moment the
// zone crosses the switch temperature.
#include <algorithm>
#include <cmath>

#include "engine/sys/frame.h"
#include "engine/sys/induction.h"
#include "engine/sys/routines.h"

namespace engine {

namespace {

namespace F = frame;
namespace I = induc;

inline constexpr float kNoSwitch = -999.0f;

}  // namespace

float HE(RunState& rs, float x1, float x2, float tset, float a) {
    auto& zd = rs.sys.zoned;
    if (rs.sys.fnsys.i(I::hook::kHe) != 0) {
        auto& u = rs.sys.fzzz1;
        u.setR(5, x1);
        u.setR(4, x2);
        u.setR(29, tset);
        u.setR(7, a);
        frameHook(rs, I::hook::kHe, 0.0f);
        return u.r(9);
    }
    const float g0 = zd.r(F::zoned::kG0);
    const float b = std::max(2.0f * zd.r(F::zoned::kTRHalf), 0.1f);
    const float c = (x1 - x2) / b;
    const float e = (x1 + x2) * 0.5f - c * tset;
    return (g0 * e + c * a) / (c + g0);
}

float FF(RunState& rs, float t) {
    const std::int32_t izd = rs.sys.ptrsys.i(ptrsys::kCurrentZoneInSystem);
    const float e = rs.aa.r(izd + F::zisw::kHourA) - t * rs.aa.r(izd + F::zisw::kHourG0);
    return FTDEV(rs, e, t);
}

void TDVPIU(RunState& rs) {
    auto& aa = rs.aa;
    auto& zd = rs.sys.zoned;
    auto& pd = rs.sys.piudat;
    const std::int32_t izd = rs.sys.ptrsys.i(ptrsys::kCurrentZoneInSystem);
    const std::int32_t izp = rs.sys.ptrsys.i(ptrsys::kCurrentZone);
    const float thset = zd.r(F::zoned::kTHSet), tcset = zd.r(F::zoned::kTCSet);
    const float trhalf = zd.r(F::zoned::kTRHalf);
    const float erminc = zd.r(F::zoned::kERMinC), erminh = zd.r(F::zoned::kERMinH);
    const float g0 = zd.r(F::zoned::kG0);
    const float erpoff = pd.r(I::piudat::kERPOff), erpon = pd.r(I::piudat::kERPOn);
    const float tsw = pd.r(I::piudat::kTSwitch);
    const bool cycle = pd.r(I::piudat::kCycle) == 1.0f;
    const float a = pd.r(I::piudat::kAZone);
    const float tp = aa.r(izd + F::zisw::kT);
    const float qhavl = aa.r(izd + F::zisw::kQHAvl), qcavl = aa.r(izd + F::zisw::kQCAvl);
    const bool heatSide = aa.r(izd + I::zisw::kHeatSide) == 1.0f;
    const std::int32_t bbRec = aa.i(izp + F::zonew::kBaseboardAvail);
    const float av = bbRec > 0 ? aa.r(bbRec + 334) : 1.0f;
    const float bb = aa.i(izp + F::zonew::kBaseboardControl) == 1
                         ? rs.sys.systd.r(F::systd::kHeatOn) * aa.r(izp + F::zonew::kBaseboard) * av
                         : 0.0f;
    const float ths = thset + trhalf, tcs = tcset - trhalf;
    const bool switching = tsw > kNoSwitch + 1.0f;

    pd.setR(I::piudat::kTPOff, 0.0f);
    pd.setR(I::piudat::kTPOn, 0.0f);
    pd.setR(I::piudat::kASwitch, 0.0f);
    frameHook(rs, I::hook::kTdvpiuStart, 0.0f);

    // The load line at the switch temperature and the zone temperatures at
    // which the fan stops (TPOFF) and starts (TPON) there. Without a
    // switching fan the switch is never crossed and the line is the hour's.
    float ap = a, tpoff = 0.0f, tpon = 0.0f;
    bool primed = false;
    auto prime = [&]() {
        if (primed) return;
        primed = true;
        ap = switching ? FF(rs, tsw) : a;
        tpoff = (ap - erpoff) / g0;
        tpon = (ap - erpon) / g0;
        pd.setR(I::piudat::kASwitch, ap);
        pd.setR(I::piudat::kTPOff, tpoff);
        pd.setR(I::piudat::kTPOn, tpon);
    };
    // The interpolation between the two states at the switch, and the
    // heating share of that part. When both states give the same
    // extraction the fan changes nothing: the fan-running state holds when
    // the switch lies at or above TPOFF.
    auto between = [&](float eOff, float eOn, float& share) {
        const float d = tpoff - tpon;
        if (d == 0.0f) {
            share = tsw >= tpoff ? 1.0f : 0.0f;
            return eOff;
        }
        share = (tsw - tpon) / d;
        return (eOff * (tsw - tpon) + eOn * (tpoff - tsw)) / d;
    };
    // The share of the hour before the zone crosses the switch.
    auto warming = [&](float tend, bool floor) {
        if (!switching || tp >= tsw) return 0.0f;
        float d = tend - tp;
        if (floor) d = std::max(d, 0.001f);
        return d > 0.0f ? std::clamp((tsw - tp) / d, 0.0f, 1.0f) : 0.0f;
    };
    auto cooling = [&](float tend) {
        if (!switching || tp <= tsw) return 0.0f;
        const float d = tp - tend;
        return d > 0.0f ? std::clamp((tp - tsw) / d, 0.0f, 1.0f) : 0.0f;
    };

    float erz = 0.0f, erhi = 0.0f, erlo = 0.0f, tset = thset, share = 0.0f;
    bool ranged = false;  // a case that sets its own ERLO, ERHI
    float tfloat;
    const float tc0 = (a - erminc) / g0;
    const float th0 = (a - erminh) / g0;
    auto heatRange = [&]() {
        erlo = qhavl + bb;
        erhi = erminh;
        ranged = true;
        erz = std::clamp(HE(rs, erhi, erlo, thset, a), std::min(erlo, erhi), std::max(erlo, erhi));
        tset = thset;
        share = 1.0f;
    };
    if (rs.sys.systd.r(F::systd::kFanOn) == 0.0f && cycle) {
        // Case 22: the system fan is off and the box fans heat alone.
        tfloat = th0;
        erlo = qhavl + bb;
        erhi = erminh;
        ranged = true;
        erz = std::clamp(HE(rs, erhi, erlo, thset, a), std::min(erlo, erhi), std::max(erlo, erhi));
        tset = thset;
        share = std::fabs(erz) / std::max(std::fabs(erlo), 0.01f);
    } else if (heatSide) {
        tfloat = th0;
        if (tfloat < ths) {
            heatRange();  // case 1
        } else if (tfloat > tcs && tsw <= tcs && tc0 > tcs) {
            // Case 7: warming past the switch into the cooling range.
            prime();
            const float ep = HE(rs, qcavl, erminc, tcset, ap);
            const float f = warming(tfloat, true);
            erz = f * erminh + (1.0f - f) * ep;
            tset = tcset;
            share = f;
        } else if (tfloat > tcs && tsw > tcs) {
            // Cases 8-10: the switch lies inside the cooling range.
            const float e0 = HE(rs, qcavl - (erpon - erpoff), erminc, tcset, a);
            const float tz = (a - e0) / g0;
            tset = tcset;
            if (tz <= tsw) {
                erz = e0;
                share = 1.0f;
            } else {
                prime();
                const float ep = HE(rs, qcavl, erminc + erpon - erpoff, tcset, ap);
                const float tz2 = (ap - ep) / g0;
                const float f = warming(tz, false);
                if (tz2 >= tsw) {
                    erz = f * e0 + (1.0f - f) * ep;
                    share = f;
                } else {
                    float h = 0.0f;
                    erz = (1.0f - f) * between(e0, ep, h) + f * e0;
                    share = (1.0f - f) * h + f;
                }
            }
        } else if (tfloat > tsw) {
            // Cases 3-6: the zone floats up past the switch.
            tset = thset;
            const float f = warming(tfloat, true);
            prime();
            if (!switching) {
                erz = erminh;  // case 3
                share = 1.0f;
            } else if (tpoff >= tsw && tpon >= tsw) {
                erz = (1.0f - f) * erminc + f * erminh;  // case 4
                share = f;
            } else if (tpoff >= tsw) {
                float h = 0.0f;
                erz = (1.0f - f) * between(erpoff, erpon, h) + f * erminh;  // case 5
                share = (1.0f - f) * h + f;
            } else if (tpon < tsw) {
                erz = (1.0f - f) * erpoff + f * erminh;  // case 6
                tset = tsw;
                share = f;
            } else {
                erz = erminh;  // case 3
                share = 1.0f;
            }
        } else {
            erz = erminh;  // case 2: floats
            tset = thset;
            share = 1.0f;
        }
    } else {
        tfloat = tc0;
        if (tsw <= tcs && tfloat > tcs) {
            // Case 11: the cooling range.
            erhi = qcavl;
            erlo = erminc;
            ranged = true;
            erz = std::clamp(HE(rs, qcavl, erminc, tcset, a), std::min(erlo, erhi), std::max(erlo, erhi));
            tset = tcset;
            share = 0.0f;
        } else if (tsw <= tfloat && tfloat <= tcs) {
            erz = erminc;  // case 12: floats
            tset = thset;
            share = 0.0f;
        } else if (tsw > tcs && (a - (erminc + erpon - erpoff)) / g0 > tcs) {
            // Cases 18-21: the switch lies inside the cooling range and the
            // zone, with the fan off as last hour, floats above it.
            const float e0 = HE(rs, qcavl, erminc + erpon - erpoff, tcset, a);
            const float tz = (a - e0) / g0;
            tset = tcset;
            if (tz >= tsw) {
                erz = e0;  // case 18
                share = 0.0f;
            } else {
                prime();
                const float ep = HE(rs, qcavl - (erpon - erpoff), erminc, tcset, ap);
                const float tz2 = (ap - ep) / g0;
                const float f = cooling(tz);
                if (tz2 > tsw) {
                    float h = 0.0f;
                    erz = (1.0f - f) * between(e0, ep, h) + f * e0;  // case 20
                    share = (1.0f - f) * h;
                } else if (tz2 < tcs && tfloat < tcs) {
                    const float g = (tsw - tcs) / (tsw - tz2);  // case 21
                    erz = (1.0f - f) * ((1.0f - g) * erminc + g * ep) + f * e0;
                    share = 1.0f - f;
                } else {
                    erz = f * e0 + (1.0f - f) * ep;  // case 19
                    share = 1.0f - f;
                }
            }
        } else if (tfloat < ths && th0 < ths) {
            // Case 17: the zone needs heat with the fan running.
            if (tp <= tsw) {
                heatRange();
            } else {
                prime();
                erz = HE(rs, erminh, qhavl, thset, ap);
                erlo = qhavl + bb;
                erhi = erminh;
                ranged = true;
                tset = thset;
                share = 1.0f;
            }
        } else {
            // Cases 13-16: the zone floats down past the switch.
            tset = thset;
            const float f = cooling(tfloat);
            prime();
            if (tpoff <= tsw && tpon <= tsw) {
                erz = (1.0f - f) * erminh + f * erminc;  // case 14
                share = 1.0f - f;
            } else if (tpoff > tsw && tpon <= tsw) {
                float h = 0.0f;
                erz = (1.0f - f) * between(erpoff, erpon, h) + f * erminc;  // case 15
                share = (1.0f - f) * h;
            } else if (tpoff > tsw && tpon > tsw) {
                erz = (1.0f - f) * erpon + f * erminc;  // case 16
                share = 1.0f - f;
            } else {
                erz = erminc;  // case 13
                share = 0.0f;
            }
        }
    }
    if (!ranged) erhi = erlo = erz;
    zd.setR(F::zoned::kERZ, erz);
    zd.setR(F::zoned::kERHi, erhi);
    zd.setR(F::zoned::kERLo, erlo);
    zd.setR(F::zoned::kTFloat, tfloat);
    aa.setR(izd + F::zisw::kERNew, erz);
    aa.setR(izd + F::zisw::kTZNew, (a - erz) / g0);
    aa.setR(izd + F::zisw::kTSetZ, tset);
    aa.setR(izd + I::zisw::kHeatShare, share);
    aa.setR(izd + I::zisw::kHeatSide, share >= 0.5f ? 1.0f : 0.0f);
    frameHook(rs, I::hook::kTdvpiuEnd, 1.0f);
}

}  // namespace engine
