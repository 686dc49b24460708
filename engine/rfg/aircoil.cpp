// The DX air coil of a display fixture: the coil load on dry, wet and
// frosted surfaces, the saturated-surface search, the start-of-hour defrost
// decision, the defrost bounds, the end-of-hour and end-of-run messages and
// the design UA search.
#include "engine/rfg/aircoil.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "aircoil_internal.h"
#include "engine/csupport/framework.h"
#include "engine/fortio/format.h"
#include "engine/messages.h"
#include "engine/plt/fluid.h"
#include "engine/plt/words.h"
#include "engine/psychro.h"
#include "engine/calendar.h"
#include "engine/rfg/aircoil_words.h"
#include "engine/rfg/fixture_words.h"
#include "engine/rfg/properties.h"
#include "engine/rfg/system.h"
#include "engine/sys/hvac.h"
#include "engine/plant.h"
#include "engine/rfg/frame.h"
#include "engine/rfg/network.h"

namespace engine {

using namespace aircoil_detail;

std::int32_t NEWAIRCOIL(RunState& rs, std::int32_t owner) {
    const std::int32_t c = NEWRECORD(rs, cw::kLength);
    rs.aa.setTxt(c, 1, "$Sub");  // a sub-record: JPARENT gives the fixture
    rs.aa.setI(c + cw::kOwner, owner);
    rs.aa.setR(c + cw::kTsurfSlope, kStartSlope);
    rs.aa.setR(c + cw::kTsurfT, kStartT);
    rs.aa.setR(c + cw::kTsurfH, kStartH);
    rs.aa.setR(c + cw::kConductanceFactor, 1.0f);
    rs.aa.setR(c + cw::kRefgRateFactor, 1.0e20f);
    rs.aa.setR(c + cw::kCpSaved, 0.244f);
    // Appended at the end of the chain (previous word 37, next word 38).
    std::int32_t p = rs.plt.ptrplt.i(plantwords::ptr::kDxCoils);
    if (p <= 0) {
        rs.plt.ptrplt.setI(plantwords::ptr::kDxCoils, c);
        return c;
    }
    for (std::int32_t n = rs.aa.i(p + cw::kNext); n > 0; n = rs.aa.i(p + cw::kNext)) p = n;
    rs.aa.setI(p + cw::kNext, c);
    rs.aa.setI(c + cw::kPrev, p);
    return c;
}

float AIRCOIL_TSURF(RunState& rs, std::int32_t c, float h, float p) {
    Coil k{rs, c};
    return surfaceT(k, h, p);
}

namespace {

[[gnu::noinline, gnu::cold]] void surfaceSearchFailed(RunState& rs) {
    messageLine(rs, "Aircoil_Tsurf convergence failure");
}

// AIRCOIL_TSURF's search, worked where the coil load's pass stands (it
// runs every pass) as well as behind surfaceT.
[[gnu::always_inline]] inline float surfaceSearch(Coil& k, float h, float p) {
    float s = k.r(cw::kTsurfSlope), t0 = k.r(cw::kTsurfT), h0 = k.r(cw::kTsurfH);
    // The kept enthalpy belongs to the pressure it was found at: at another
    // pressure the kept temperature's enthalpy is taken afresh, so a start
    // point from another hour's pressure is never returned as the answer.
    const float pKept = k.r(cw::kTsurfP);
    if (pKept > 0.0f ? pKept != p : std::fabs(p - 29.921f) > 1.0e-4f) h0 = enthalpy(t0, saturatedW(t0, p));
    auto keep = [&] {
        k.set(cw::kTsurfSlope, s);
        k.set(cw::kTsurfT, t0);
        k.set(cw::kTsurfH, h0);
        k.set(cw::kTsurfP, p);
    };
    for (int n = 0; n < 100; ++n) {
        const float d = h - h0;
        if (std::fabs(d) < 0.001f) {
            keep();
            return t0;
        }
        const float t = t0 + d * s;
        const float hs = enthalpy(t, saturatedW(t, p));
        if (std::fabs(hs - h0) < 1.0e-6f) {
            keep();
            return t0;
        }
        s = (t - t0) / (hs - h0);
        t0 = t;
        h0 = hs;
    }
    keep();
    surfaceSearchFailed(k.rs);
    return t0;
}

}  // namespace

float aircoil_detail::surfaceT(Coil& k, float h, float p) { return surfaceSearch(k, h, p); }

void AIRCOIL_LOAD(RunState& rs, std::int32_t c, AircoilPass& a) {
    Coil k{rs, c};
    coilLoad(k, a);
}

void aircoil_detail::coilLoad(Coil& k, AircoilPass& a) {
    RunState& rs = k.rs;
    const float hIn = enthalpy(a.tIn, a.wIn);
    const float tDew = a.design ? DEWPT(a.wIn, a.p)
                                : kept(k, kLookupDewPoint, a.wIn, bitsOf(a.p), [&] { return DEWPT(a.wIn, a.p); });
    const float hDew = enthalpy(tDew, a.wIn);
    const std::int32_t history = k.i(cw::kLoadHistory);
    PassTest test(k, history);
    float lastT = 1.0e20f, lastW = 1.0e20f, lastFlow = 1.0e20f;
    // What the passes share: the evaporating temperature, the air flow and
    // the entering air stay as they are, so the saturated humidity at the
    // evaporating temperature, the air film and the leaving vapour's
    // enthalpy are the same in every pass (the last two are looked up in the
    // first pass, where the table's out-of-range warning may be written).
    const float ws = saturatedW(a.te, a.p);
    float airFilm = 0.0f, hVapour = 0.0f;
    bool firstPass = true;
    FilmAtFlow refgFilm(rs, a.design ? 0 : k.i(cw::kRefgFilm), k.r(cw::kRefgFilmR));
    for (int pass = 1;; ++pass) {
        // 1. Evaporating enthalpy over the wet share of the surface.
        const float w140 = k.r(cw::kWetFraction);
        const float wm = (1.0f - w140) * a.wOut + w140 * ws;
        const float he = std::min(enthalpy(a.te, wm), 0.999999f * hIn);
        // 2. Moisture change, moist-air specific heat, saturation slope.
        const float dW = std::min(0.0f, a.wOut - a.wIn);
        const float cp = 0.24f + 0.444f * (a.wIn + a.wOut) / 2.0f;
        k.set(cw::kCp, cp);
        const float span = k.r(cw::kSurfaceTIn) - k.r(cw::kSurfaceTOut);
        k.set(cw::kSatSlope, span > 1.0e-6f ? (k.r(cw::kSurfaceHIn) - k.r(cw::kSurfaceHOut)) / span : cp);
        const float slope = k.r(cw::kSatSlope);
        // 3. The deposit: frost below 32 F, water above, a blend across.
        if (dW < 0.0f) {
            const float tb = k.r(cw::kSurfaceTWet), to = k.r(cw::kSurfaceTOut);
            float frac = 0.0f, dep = 0.0f, ice = 0.0f;
            if (tb < 32.0f && to < 32.0f) {
                frac = 1.0f;
                ice = iceH((tb + to) / 2.0f);
                dep = ice;
            } else if (to < 32.0f) {
                frac = (32.0f - to) / (tb - to);
                ice = iceH((to + 32.0f) / 2.0f);
                dep = (1.0f - frac) * ((tb + 32.0f) / 2.0f - 32.0f) + frac * ice;
            } else {
                dep = (tb + to) / 2.0f - 32.0f;
            }
            k.set(cw::kDepositH, dep);
            k.set(cw::kFrostingFraction, frac);
            k.set(cw::kIceEnthalpy, ice);
            const float drop = hIn - k.r(cw::kLeavingH);
            k.set(cw::kWetFactor, std::fabs(drop) > 1.0e-12f ? 1.0f + dW * dep / drop : 1.0f);
        } else {
            k.set(cw::kWetFactor, 1.0f);
            k.set(cw::kFrostingFraction, 0.0f);
        }
        // 4. Resistances and the enthalpy conductance.
        const float airShape = (1.0f - w140) * k.r(cw::kDryFactor) + w140;
        float rr, ra;
        if (a.design) {
            const float air = a.rDesign * k.r(cw::kAirFraction);
            rr = (a.rDesign - air) * slope;
            ra = air * cp * airShape;
        } else {
            rr = (refgFilm(a.flow) + k.r(cw::kWallFrostR)) * slope;
            if (firstPass) {
                const std::int32_t sub = k.i(cw::kAirFilm);
                airFilm = sub > 0 ? kept(k, kLookupAirFilm, a.mAir, static_cast<std::uint32_t>(sub), [&] { return FLUIDFILM(rs, sub, a.mAir); })
                                  : k.r(cw::kAirFilmR);
            }
            ra = airFilm * cp * airShape;
        }
        const float g = k.r(cw::kConductanceFactor) / (rr + ra);
        k.set(cw::kEnthalpyG, g);
        // 5. Capacity rates and effectiveness.
        const float cr = std::max(1.0e-5f, a.flow * k.r(cw::kRefgRateFactor) / slope);
        const float ca = std::max(1.0e-5f, a.mAir * k.r(cw::kWetFactor));
        const float cmin = std::min(cr, ca);
        const float e = 1.0f - std::exp(-g / cmin);
        a.effectiveness = e;
        const float q = e * cmin * (hIn - he);
        const float hOut = hIn - q / ca;
        k.set(cw::kLoad, q);
        k.set(cw::kLeavingH, hOut);
        // 6. Surface enthalpies and temperatures at the air inlet and outlet.
        const float share = ra / (rr + ra);
        const float hr = he - q / cr;
        const float h133 = hIn + (hr - hIn) * share;
        const float h134 = hOut + (he - hOut) * share;
        k.set(cw::kSurfaceHIn, h133);
        k.set(cw::kSurfaceHOut, h134);
        k.set(cw::kSurfaceTIn, h133 > hDew ? dryT(h133, a.wIn) : surfaceT(k, h133, a.p));
        float t139 = surfaceSearch(k, h134, a.p);
        float w136 = saturatedW(t139, a.p);
        // 7. Dry coil, or a wet boundary where the surface meets the dew point.
        if (w136 >= a.wIn) {
            t139 = dryT(h134, a.wIn);
            w136 = a.wIn;
            k.set(cw::kWetFraction, 0.0f);
            a.tOut = dryT(hOut, a.wIn);
            a.wOut = a.wIn;
            k.set(cw::kSurfaceTWet, cw::kDry);
        } else {
            const float h141 = std::clamp(hDew, std::min(h134, h133), std::max(h134, h133));
            k.set(cw::kDewH, h141);
            k.set(cw::kSurfaceTWet, surfaceT(k, h141, a.p));
            const float wet = std::fabs(h133 - h134) <= 1.0e-5f ? 1.0f : (h141 - h134) / (h133 - h134);
            k.set(cw::kWetFraction, wet);
            k.set(cw::kWetEffect, std::fabs(hIn - h134) > 1.0e-12f ? (hIn - hOut) / (hIn - h134) : 0.0f);
            const float hb = hOut + (hIn - hOut) * wet;
            const float tb = dryT(hb, a.wIn);
            const float f = std::fabs(hb - h134) > 1.0e-12f ? (hb - hOut) / (hb - h134) : 0.0f;
            a.tOut = tb + (t139 - tb) * f;
            a.wOut = a.wIn + (w136 - a.wIn) * f;
        }
        k.set(cw::kSurfaceTOut, t139);
        k.set(cw::kSurfaceW, w136);
        // 8. Refrigerant: the vapour leaves with the smaller of the air's
        // approach and the set superheat.
        if (firstPass) {
            const float sh = std::max(0.0f, std::min(a.tIn - a.te, k.r(cw::kSuperheat)));
            hVapour = k.refg() <= 0 ? a.hLiquid + 1.0f
                      : a.design  ? REFGH_VAPOR_FTS(rs, k.refg(), a.te, sh)
                                  : kept(k, kLookupVapourH, a.te, bitsOf(sh), [&] { return REFGH_VAPOR_FTS(rs, k.refg(), a.te, sh); });
            // The same in every pass: the suction node takes it once.
            k.nset(k.i(cw::kSuctionNode), rfgwords::node::kEnthalpy, hVapour);
        }
        a.hSuction = hVapour;
        firstPass = false;
        const float dh = a.hSuction - a.hLiquid;
        a.flow = std::max(0.01f, dh > 0.0f ? q / dh : 0.01f);
        // 9. Converged when the history (or, without one, the leaving state
        // and the flow) no longer moves.
        bool again;
        if (history > 0) {
            const bool moved = test.failed();
            again = pass == 1 || moved;
        } else {
            again = pass == 1 || std::fabs(a.tOut - lastT) > 1.0e-4f || std::fabs(a.wOut - lastW) > 1.0e-7f ||
                    std::fabs(a.flow - lastFlow) > 1.0e-5f * std::max(1.0f, a.flow);
        }
        lastT = a.tOut;
        lastW = a.wOut;
        lastFlow = a.flow;
        if (!again) break;
        if (pass >= kMaxLoadPasses) {
            CNVGMSG2(rs, 4, "AirCoil_DX", k.owner());
            break;
        }
    }
    k.set(cw::kAirSideQ, (hIn - k.r(cw::kLeavingH)) * a.mAir);
}

namespace {

// Start of hour: frost carried forward, defrost decided.
void startOfHour(Coil& k) {
    RunState& rs = k.rs;
    forgetLookups(rs, k.c);
    k.set(cw::kFrostHStart, k.r(cw::kFrostHEnd));
    k.set(cw::kFrostHAfterDefrost, k.r(cw::kFrostHEnd));
    k.set(cw::kFrostStart, k.r(cw::kFrostEnd));
    k.set(cw::kFrostAfterDefrost, k.r(cw::kFrostEnd));
    // The hour's defrost words and the first-call flag of the portions (word
    // 92): each defrost hour starts from the saved defrost state and swaps
    // to the refrigerating one on its first refrigerating call, not only
    // the first defrost hour of the run.
    for (int w = cw::kDefrostOn; w <= cw::kFirstPass; ++w) k.set(w, 0.0f);
    const std::int32_t type = k.i(cw::kDefrostType);
    if (type == 0) return;
    const float frost = k.r(cw::kFrostStart);
    const float limit = k.r(cw::kFrostLimit);
    bool defrost = false;
    if (k.i(cw::kInitiation) == 1) {
        const float s = rs.rfg.scheduleValue ? rs.rfg.scheduleValue(rs, k.i(cw::kDefrostSchedule)) : 0.0f;
        if (s > 0.0f) defrost = k.i(cw::kTermination) == 1 || (k.i(cw::kTermination) == 2 && frost > 0.0f);
    } else if (k.i(cw::kInitiation) == 2) {
        defrost = frost > limit;
    }
    if (!defrost && frost > 2.0f * limit) {
        defrost = true;
        if (k.i(cw::kForcedCount) == 0) {
            MSGSIM(rs, -2);
            messageLine(rs, "Cooling coil: " + k.name() + " has a frost");
            messageLine(rs, "buildup of" + fortio::editF(frost, 6, 1) + " lbs, which is more than twice the design");
            messageLine(rs, "quantity.  Non-scheduled defrost cycle will be initiated.");
            messageLine(rs, "First occurrance: " + when(rs));
        }
        k.setI(cw::kForcedCount, k.i(cw::kForcedCount) + 1);
    }
    if (!defrost) {
        k.set(cw::kHoursSinceDefrost, k.r(cw::kHoursSinceDefrost) + 1.0f);
        k.set(cw::kCaseDefrostHeat, 0.0f);
        if (type == 1) k.nset(k.i(cw::kDefrostNode), 15, 0.0f);
        if (type == 2) {
            k.nset(k.i(cw::kHotGasIn), rfgwords::node::kFlow, 0.0f);
            k.nset(k.i(cw::kHotGasOut), rfgwords::node::kFlow, 0.0f);
        }
        return;
    }
    k.set(cw::kDefrostOn, 1.0f);
    k.set(cw::kHoursSinceDefrost, 0.0f);
}

}  // namespace

void aircoil_detail::defrostShare(Coil& k, float qd) {
    const float frost = k.r(cw::kFrostStart);
    const float e = frost > 0.0f ? frost * k.r(cw::kMeltEnergy) - k.r(cw::kFrostHStart) : 0.0f;
    const float need = qd > 0.0f ? e / qd : 1.0f;
    k.set(cw::kMeltMinutes, need);
    float fd = k.r(cw::kDefrostFraction);
    if (k.i(cw::kTermination) == 1) {
        fd = k.r(cw::kDurationFraction);
    } else if (k.i(cw::kTermination) == 2) {
        fd = std::min(0.983f, need);
        if (fd > 0.0f && fd < 0.017f) fd = 0.017f;
    }
    k.set(cw::kDefrostFraction, fd);
    const float used = std::max(0.0f, std::min(e, qd * fd));
    k.set(cw::kMeltUsed, used);
    const float melted = e > 0.0f ? frost * used / e : 0.0f;
    k.set(cw::kMelted, melted);
    const float left = frost - melted;
    k.set(cw::kFrostAfterDefrost, left);
    k.set(cw::kFrostHAfterDefrost, frost > 0.0f ? k.r(cw::kFrostHStart) * left / frost : 0.0f);
}

namespace {

// End of hour: choke and frost messages, defrost minutes.
void endOfHour(Coil& k) {
    RunState& rs = k.rs;
    const std::int32_t suction = k.i(cw::kSuctionNode);
    const float limit = k.r(cw::kFlowLimit);
    if (suction > 0 && limit < k.r(cw::kDesignFlow) && k.nr(suction, rfgwords::node::kFlow) == limit &&
        limit > 0.0f) {
        if (k.i(cw::kChokeHours) == 0) {
            const std::int32_t liq = k.i(cw::kLiquidNode);
            const float sst = k.refg() > 0 ? REFGT_FP(rs, k.refg(), k.nr(suction, rfgwords::node::kPressure)) : 0.0f;
            const float sct = k.refg() > 0 ? REFGT_FP(rs, k.refg(), k.nr(liq, rfgwords::node::kPressure)) : 0.0f;
            MSGSIM(rs, -3);
            messageLine(rs, "Cooling coil: " + k.name() + " has a choked");
            messageLine(rs, "refrigerant flow due to insufficient pressure differential");
            messageLine(rs, "between the liquid and suction. SST/SCT at fixture:" + fortio::editF(sst, 4, 0) +
                                fortio::editF(sct, 4, 0));
            messageLine(rs, "First occurrence: " + when(rs) + "/");
        }
        k.setI(cw::kChokeHours, k.i(cw::kChokeHours) + 1);
    }
    if (k.r(cw::kDefrostOn) == 1.0f) {
        const float start = k.r(cw::kFrostStart), left = k.r(cw::kFrostAfterDefrost);
        if (left > 0.25f * start) {
            if (k.i(cw::kRemainingCount) == 0) {
                MSGSIM(rs, -3);
                messageLine(rs, "Cooling coil: " + k.name() + " defrost cycle");
                messageLine(rs, "has" + fortio::editF(left, 6, 1) + " lbs frost remaining out of" +
                                    fortio::editF(start, 6, 1) + " total");
                messageLine(rs, "First occurrance: " + when(rs));
            }
            k.setI(cw::kRemainingCount, k.i(cw::kRemainingCount) + 1);
        }
        k.set(cw::kDefrostMinutes, k.r(cw::kDefrostFraction) * 60.0f);
        k.set(cw::kMeltMinutes, k.r(cw::kMeltMinutes) * 60.0f);
    }
    if (k.i(cw::kDefrostType) == 0 && k.r(cw::kFrostEnd) > 0.0f && k.i(cw::kNoDefrosterWarned) == 0) {
        MSGSIM(rs, -2);
        messageLine(rs, "Cooling coil: " + k.name() + " is experiencing");
        messageLine(rs, "a frost condition, but does not have a defroster. Frost");
        messageLine(rs, "buildup will be ignored.  First occurrence: " + when(rs));
        k.setI(cw::kNoDefrosterWarned, 1);
    }
}

void endOfRun(Coil& k) {
    if (k.i(cw::kChokeHours) <= 0) return;
    MSGSIM(k.rs, -3);
    messageLine(k.rs, "Cooling coil: " + k.name() + " had a choked");
    messageLine(k.rs, "refrigerant flow" + fortio::editI(k.i(cw::kChokeHours), 5) + " hours.");
}

void undersizedBox(RunState& rs) {
    MESSAGEBOX(rs, "Fixture has undersized coil\n - Will override size", "REFG-FIXTURE Errors");
}

// A film record designed on its design resistance (word rw) at the design
// flow; a coil without film records keeps the designed resistance.
void designFilm(Coil& k, int filmWord, int rw, float flow) {
    const std::int32_t sub = k.i(filmWord);
    if (sub <= 0) return;
    float rated = 0.0f, designed = k.r(rw);
    FLUIDFILM_DESIGN(k.rs, 2, sub, rated, designed, flow, 0.0f, 0.0f);
}

// Design at rating (mode 110): the resistance that brings the entering air
// to the setpoint at the design load, its split, the design refrigerant
// flow and the bypass factor.
void design(Coil& k) {
    RunState& rs = k.rs;
    if (k.r(cw::kAirFraction) + k.r(cw::kRefgFraction) > 0.9f) {
        MSGSIM(rs, -1);
        messageLine(rs, "Cooling coil: " + k.name() + " has supply");
        messageLine(rs, "side and demand side film resistances > 1.0");
        MESSAGEBOX(rs, "Invalid internal/external resistances", "Heat-Exchanger Errors");
        return;
    }
    k.set(cw::kMeltEnergy, k.r(cw::kTermT) - 32.0f);
    k.set(cw::kRefgRateFactor, 1.0e20f);
    const std::int32_t in = k.partner(cw::kAirIn), out = k.partner(cw::kAirOut);
    AircoilPass a = designEntering(k);
    const float setpoint = k.nr(out, kAirSetpoint);
    const float load = k.nr(in, kAirLoad);
    a.te = std::min(setpoint - k.r(cw::kApproach), a.tIn - k.r(cw::kSuperheat));
    k.set(cw::kTeLast, a.te);
    k.set(cw::kTeControl, a.te);
    a.flow = std::max(1.0f, k.nr(k.i(cw::kSuctionNode), rfgwords::node::kFlow));
    a.hLiquid = k.refg() > 0 ? REFGH_LIQUID_FT(rs, k.refg(), 95.0f) : 0.0f;
    a.design = true;
    float r = load > 0.0f ? (a.tIn - setpoint) / load : 1.0f;
    for (int step = 1;; ++step) {
        a.rDesign = r;
        coilLoad(k, a);
        const float ratio = (a.tIn - a.tOut) / (a.tIn - setpoint);
        if (!(ratio > 0.0f)) break;
        r *= ratio;
        if (std::fabs(1.0f - ratio) < 0.005f) break;
        if (step >= kMaxDesignSteps) {
            CNVGMSG2(rs, 1, "AirCoil_DX", k.owner());
            break;
        }
    }
    k.set(cw::kDesignUa, 1.0f / r);
    const float ua = k.r(cw::kUa);
    if (ua > 0.0f) {
        if (ua < k.r(cw::kDesignUa)) {
            MSGSIM(rs, -2);
            messageLine(rs, "Cooling Coil: " + k.name() + " has a specified");
            messageLine(rs, "coil UA of" + fortio::editF(ua, 9, 1) + " Btu/F, which is smaller than the");
            messageLine(rs, "required UA of" + fortio::editF(k.r(cw::kDesignUa), 9, 1) +
                                " The UA will be increased to the");
            messageLine(rs, "required UA.");
            undersizedBox(rs);
        } else {
            r = 1.0f / ua;
            a.rDesign = r;
            coilLoad(k, a);
            k.set(cw::kDesignUa, ua);
        }
    }
    k.set(cw::kAirFilmR, r * k.r(cw::kAirFraction));
    k.set(cw::kRefgFilmR, r * k.r(cw::kRefgFraction));
    k.set(cw::kWallR, r - k.r(cw::kAirFilmR) - k.r(cw::kRefgFilmR));
    k.set(cw::kWallFrostR, k.r(cw::kWallR));
    k.set(cw::kDesignQ, k.r(cw::kAirSideQ));
    designFilm(k, cw::kAirFilm, cw::kAirFilmR, a.mAir);
    const float dh = a.hSuction - a.hLiquid;
    k.set(cw::kDesignFlow, dh > 0.0f ? k.r(cw::kLoad) / dh : a.flow);
    const float given = k.r(cw::kRefgFlowIn);
    if (given > 0.0f) {
        if (given < k.r(cw::kDesignFlow)) {
            MSGSIM(rs, -2);
            messageLine(rs, "Cooling Coil: " + k.name() + " has a specified");
            messageLine(rs, "refrigerant flow of" + fortio::editF(given, 9, 1) + " Lbs/hr, which is smaller than");
            messageLine(rs, "the required flow of" + fortio::editF(k.r(cw::kDesignFlow), 9, 1) +
                                " The flow will be increased to");
            messageLine(rs, "the required flow.");
            undersizedBox(rs);
        } else {
            k.set(cw::kDesignFlow, given);
        }
    }
    if (k.r(cw::kDesignFlow) > 0.0f) k.set(cw::kDesignFlowInv, 1.0f / k.r(cw::kDesignFlow));
    designFilm(k, cw::kRefgFilm, cw::kRefgFilmR, k.r(cw::kDesignFlow));
    const float g = a.mAir * k.r(cw::kCp) * k.r(cw::kAirFilmR);
    k.set(cw::kBypass, g > 0.0f ? std::exp(-1.0f / g) : 0.0f);
    const float removed = std::max(0.0f, (a.wIn - a.wOut) * a.mAir);
    k.set(cw::kMoistureRemoved, removed);
    k.set(cw::kDesignFrostRate, removed * k.r(cw::kFrostingFraction));
    k.set(cw::kDesignFrostEnthalpyRate, k.r(cw::kDesignFrostRate) * k.r(cw::kDepositH));
    k.nset(out, kAirT, a.tOut);
    k.nset(out, kAirW, a.wOut);
    k.nset(k.i(cw::kAirOut), kAirT, a.tOut);
    k.nset(k.i(cw::kAirOut), kAirW, a.wOut);
}

// Initialisation before the run (mode 119): derived constants, the frost
// limit and the defrost heat.
void initialise(Coil& k) {
    k.set(cw::kDesignQ, k.r(cw::kLoad));
    const float valve = k.r(cw::kValveDp);
    k.set(cw::kValveDpInv, valve > 0.0f ? 1.0f / valve : 0.0f);
    const float total = valve + k.r(cw::kDesignCoilDp);
    k.set(cw::kTotalDpInv, total > 0.0f ? 1.0f / total : 0.0f);
    k.set(cw::kMaxFlow, 2.0f * k.r(cw::kDesignFlow));
    k.set(cw::kMaxAirFlow, 2.0f * k.nr(k.partner(cw::kAirIn), kAirFlow));
    if (k.r(cw::kDesignFlow) > 0.0f) k.set(cw::kDesignFlowInv, 1.0f / k.r(cw::kDesignFlow));
    k.set(cw::kHalfBand, 0.5f * k.r(cw::kBand));
    k.set(cw::kWallFrostR, k.r(cw::kWallR));
    k.set(cw::kConductanceFactor, 1.0f);
    if (k.i(cw::kDefrostType) > 0) {
        const float perDay = k.r(cw::kDefrostsPerDay) > 0.0f ? k.r(cw::kDefrostsPerDay) : 1.0f;
        float limit = k.r(cw::kFrostLimitIn);
        if (!(limit > 0.0f)) {
            limit = k.r(cw::kDesignFrostRate) * 24.0f / perDay;
            if (k.i(cw::kFansOff) == 0) limit *= 2.0f;
        }
        if (limit < 1.0e-5f) limit = 1.0e10f;
        k.set(cw::kFrostLimit, limit);
        k.set(cw::kFrostLimitInv, 1.0f / limit);
        const float q = k.r(cw::kLoad);
        k.set(cw::kFrostR, q > 0.0f ? k.r(cw::kFrostPenalty) / q : 0.0f);
        const float fd = std::min(k.r(cw::kDuration) / 60.0f, 0.99f);
        k.set(cw::kDurationFraction, fd);
        const float em = (k.r(cw::kDesignFrostRate) * k.r(cw::kMeltEnergy) - k.r(cw::kDesignFrostEnthalpyRate)) *
                         24.0f / perDay;
        float heat = k.r(cw::kDefrostHeatIn);
        if (!(heat > 0.0f)) {
            const float eff = k.r(cw::kDefrostEfficiency) > 0.0f ? k.r(cw::kDefrostEfficiency) : 1.0f;
            const float sizing = k.r(cw::kDefrostSizing) > 0.0f ? k.r(cw::kDefrostSizing) : 1.0f;
            heat = fd > 0.0f ? em / fd * sizing / eff : 0.0f;
        }
        k.set(cw::kDefrostHeat, heat);
        k.set(cw::kDefrostEnergy, heat * fd);
        k.set(cw::kCaseDefrostHeat, heat * fd - em);
        k.set(cw::kDefrostFraction, fd);
        k.set(120, fd);  // the defrost portion's saved fraction
    }
    k.set(cw::kCpSaved, 0.244f);
}

// Refrigerant-side design (mode 112): the design suction pressure with the
// frost penalty, the suction flow, the coil drop and the pressures the coil
// demands of its circuits.
void refrigerantDesign(Coil& k) {
    RunState& rs = k.rs;
    if (k.refg() <= 0) return;
    const std::int32_t suction = k.i(cw::kSuctionNode), liquid = k.i(cw::kLiquidNode);
    const float te = k.r(cw::kTeControl);
    const float ps = REFGP_FT(rs, k.refg(), te - k.r(cw::kFrostPenalty));
    const float hs = REFGH_VAPOR_FSP(rs, k.refg(), k.r(cw::kSuperheat), ps);
    const std::int32_t lp = k.partner(cw::kLiquidNode);
    const float hl = lp > 0 ? k.nr(lp, rfgwords::node::kEnthalpy) : 0.0f;
    const float flow = hs > hl ? k.r(cw::kLoad) / (hs - hl) : 0.0f;
    const bool scaled = k.r(cw::kRefgFlowIn) > 0.0f && flow > 0.0f;
    const float scale = scaled ? std::pow(flow * k.r(cw::kDesignFlowInv), 1.87f) : 1.0f;
    float drop = 0.0f;
    if (k.r(cw::kCoilDt) != 0.0f) {
        k.set(cw::kDesignCoilDp, ps - REFGP_FT(rs, k.refg(), te - k.r(cw::kCoilDt)));
        drop = std::max(k.r(cw::kDesignCoilDp) * scale, k.r(cw::kMinCoilDp));
    }
    k.nset(suction, rfgwords::node::kEnthalpy, hs);
    k.nset(suction, rfgwords::node::kFlow, flow);
    k.nset(suction, rfgwords::node::kRequiredFlow, flow);
    k.nset(suction, rfgwords::node::kPressureLimit, ps - drop);
    const float href = k.i(cw::kRefHeat) > 0 ? rs.aa.r(k.i(cw::kRefHeat)) : 0.0f;
    const float el = (hl - href) * flow;
    k.nset(liquid, rfgwords::node::kFlow, flow);
    k.nset(liquid, rfgwords::node::kRequiredFlow, flow);
    k.nset(liquid, rfgwords::node::kHeat, el);
    k.nset(suction, rfgwords::node::kHeat, el + k.r(cw::kLoad));
    k.nset(liquid, rfgwords::node::kPressureLimit, ps + k.r(cw::kValveDp) * scale);
    if (k.i(cw::kNodeHistory) > 0) CNVGCHECK(rs, 1, k.i(cw::kNodeHistory));
}

// Set-up: circuits, meter and schedule (201); the attachment check (202);
// nodes (203); the refrigerant and reference enthalpy (205); dump (210).
void resolve(Coil& k) {
    RunState& rs = k.rs;
    for (int w : {cw::kLiquidCircuit, cw::kSuctionCircuit, cw::kHotGasCircuit})
        k.setI(w, JCOMPONENT(rs, plantwords::kind::kRefgCircuit, k.i(w)));
    k.setI(cw::kDefrostNode, JCOMPONENT(rs, 13, k.i(cw::kDefrostNode)));
    if (k.i(cw::kDefrostSchedule) > 0) k.setI(cw::kDefrostSchedule, JSCHED(rs, k.i(cw::kDefrostSchedule)));
    // Film records: the refrigerant film follows the refrigerant flow to the
    // power 0.8, the air film the air flow to the power 0.5, both from their
    // design resistances (set at design).
    if (k.i(cw::kRefgFilm) == 0)
        k.setI(cw::kRefgFilm, NEWFLUIDPROPERTIES(rs, k.c, 0, kRefgFilmModel, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    if (k.i(cw::kAirFilm) == 0)
        k.setI(cw::kAirFilm, NEWFLUIDPROPERTIES(rs, k.c, 0, kAirFilmModel, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
}

void attachments(Coil& k) {
    RunState& rs = k.rs;
    REFGX(rs, k.c, k.i(cw::kLiquidCircuit), k.i(cw::kSuctionCircuit), k.i(cw::kHotGasCircuit));
}

// Mode 208: the coil's convergence histories, filed under its fixture's
// system and suction group so the plant's hour tests them with the rest.
// Temperatures are tested against the shared temperature tolerance, the
// other values relative to half the shared relative tolerance.
void coilHistories(Coil& k) {
    RunState& rs = k.rs;
    namespace pp = plantwords::params;
    namespace nw = rfgwords::node;
    const std::int64_t c = k.c;
    const std::int32_t f = k.owner();
    const std::int32_t type = f > 0 ? rs.aa.i(static_cast<std::int64_t>(f) + rfgwords::fixture::kSystem) : 0;
    const std::int32_t group = f > 0 ? rs.aa.i(static_cast<std::int64_t>(f) + rfgwords::fixture::kSuctionGroup) : 0;
    const float tt = parameter(rs, pp::kTempTolerance, 0.05f);
    const float rel = 0.5f * parameter(rs, pp::kLoadTolerance, 0.01f);
    const float flow = parameter(rs, pp::kFlowTolerance, 0.01f);
    const float load = parameter(rs, pp::kLoadTolerance, 0.01f);
    const std::int32_t out = k.i(cw::kAirOut), in = k.i(cw::kAirIn);
    const std::int32_t suction = k.i(cw::kSuctionNode), liquid = k.i(cw::kLiquidNode);
    auto make = [&](std::int32_t vars, std::int32_t damp, float relax, const TestedVars& t, std::int32_t iter = 0) {
        return NEWHISTORY(rs, type, -group, k.c, iter, vars, 0, damp, relax, t);
    };
    // 52, the coil load: the pass's words 132 .. 140, tested on the load,
    // the leaving enthalpy and the surface humidity.
    std::int32_t v = 0;
    LISTADDVARS(rs, v, static_cast<std::int32_t>(c + cw::kLoad), static_cast<std::int32_t>(c + cw::kWetFraction));
    TestedVars a{};
    a[0] = TestedVar{static_cast<std::int32_t>(c + cw::kLoad), rel, 2};
    a[1] = TestedVar{static_cast<std::int32_t>(c + cw::kLeavingH), rel, 2};
    a[2] = TestedVar{static_cast<std::int32_t>(c + cw::kSurfaceW), rel, 2};
    k.setI(cw::kLoadHistory, make(v, 0, 1.5f, a));
    // 53, the coil-fixture coupling: the surface state and conductances.
    v = 0;
    LISTADDVARS(rs, v, static_cast<std::int32_t>(c + cw::kSurfaceT), static_cast<std::int32_t>(c + cw::kMoistureG));
    LISTADDVARS(rs, v, static_cast<std::int32_t>(c + cw::kSurfaceW), 0);
    TestedVars b{};
    b[0] = TestedVar{static_cast<std::int32_t>(c + cw::kSurfaceT), tt, 1};
    b[1] = TestedVar{static_cast<std::int32_t>(c + cw::kSensibleG), rel, 2};
    b[2] = TestedVar{static_cast<std::int32_t>(c + cw::kMoistureG), rel, 2};
    k.setI(cw::kCouplingHistory, make(v, 0, 1.2f, b));
    // 51, the evaporating-temperature search: word 103 with the leaving state.
    v = 0;
    LISTADDVARS(rs, v, static_cast<std::int32_t>(c + cw::kTeControl), 0);
    LISTADDVARS(rs, v, static_cast<std::int32_t>(c + cw::kLoad), 0);
    LISTADDVARS(rs, v, static_cast<std::int32_t>(c + cw::kLeavingH), 0);
    TestedVars e{};
    e[0] = TestedVar{static_cast<std::int32_t>(c + cw::kTeControl), tt, 1};
    e[1] = TestedVar{static_cast<std::int32_t>(c + cw::kLeavingH), rel, 2};
    k.setI(cw::kTeHistory, make(v, 0, 1.5f, e));
    // 50, the refrigerant nodes between passes of the plant: energy, flow
    // and required flow of the suction and liquid nodes.
    if (suction > 0 && liquid > 0) {
        v = 0;
        for (std::int32_t n : {suction, liquid}) {
            LISTADDVARS(rs, v, n + nw::kHeat, n + nw::kFlow);
            LISTADDVARS(rs, v, n + nw::kRequiredFlow, 0);
        }
        TestedVars r{};
        r[0] = TestedVar{suction + nw::kHeat, load, 2};
        r[1] = TestedVar{suction + nw::kFlow, flow, 2};
        r[2] = TestedVar{suction + nw::kRequiredFlow, flow, 2};
        // A change flags the circuit nodes the coil's nodes are linked to,
        // so the liquid and suction circuits take up the new flows.
        std::int32_t circuits = 0;
        for (int w : {cw::kSuctionNode, cw::kLiquidNode})
            if (k.partner(w) != k.i(w)) LISTADD(rs, circuits, k.partner(w));
        k.setI(cw::kNodeHistory, make(v, 0, 1.0f, r, circuits));
    }
    // 49, the defrost hours: the air nodes.
    if (in > 0 && out > 0) {
        v = 0;
        for (std::int32_t n : {in, out}) {
            LISTADDVARS(rs, v, n + kAirT, 0);
            LISTADDVARS(rs, v, n + kAirW, 0);
        }
        TestedVars d{};
        d[0] = TestedVar{out + kAirT, tt, 1};
        d[1] = TestedVar{out + kAirW, rel, 2};
        k.setI(cw::kDefrostHistory, make(v, 0, 1.0f, d));
    }
}

void coilNodes(Coil& k) {
    RunState& rs = k.rs;
    const std::int32_t f = k.owner(), c = k.c;
    const float m = k.r(cw::kMultiplier) > 0.0f ? k.r(cw::kMultiplier) : 1.0f;
    auto node = [&](int w, std::int32_t attached, std::int32_t type, std::int32_t sub, float mult) {
        k.setI(w, NEWNODE(rs, f, c, c, attached, type, sub, 0, mult));
    };
    node(cw::kAirIn, f, 42, 1, 1.0f);
    node(cw::kAirOut, f, 41, 2, 1.0f);
    if (k.i(cw::kLiquidCircuit) > 0) node(cw::kLiquidNode, k.i(cw::kLiquidCircuit), 61, 1, m);
    if (k.i(cw::kSuctionCircuit) > 0) node(cw::kSuctionNode, k.i(cw::kSuctionCircuit), 62, 2, m);
    if (k.i(cw::kDefrostType) == 2) {
        if (k.i(cw::kHotGasCircuit) > 0) {
            node(cw::kHotGasIn, k.i(cw::kHotGasCircuit), 63, 1, m);
            node(cw::kHotGasOut, k.i(cw::kHotGasCircuit), 64, 2, m);
        }
    } else if (k.i(cw::kDefrostNode) > 0) {
        node(cw::kDefrostNode, k.i(cw::kDefrostNode), 11, 2, m);
    }
}

void coilDump(Coil& k) {
    RunState& rs = k.rs;
    if (k.i(cw::kPrev) == 0) {
        listing(rs, "");
        listing(rs, std::string(" DX Coils                               Kac    Parent") +
                        "       Kai       Kao       Kri       Kro   HGD Kri   HGD Kro" + "  Prop Sup  Prop Dem");
        std::string rule = " " + std::string(32, '-');
        for (int n = 0; n < 10; ++n) rule += "  --------";
        listing(rs, rule);
    }
    std::string line = " " + k.name();
    for (std::int32_t v : {k.c, k.owner(), k.i(cw::kAirIn), k.i(cw::kAirOut), k.i(cw::kLiquidNode),
                           k.i(cw::kSuctionNode), k.i(cw::kHotGasIn), k.i(cw::kHotGasOut), k.i(cw::kRefgFilm),
                           k.i(cw::kAirFilm)})
        line += fortio::editI(v, 10);
    listing(rs, line);
}

}  // namespace

void AIRCOIL_DX(RunState& rs, std::int32_t mode, std::int32_t c) {
    if (c <= 0) return;
    Coil k{rs, c};
    switch (mode) {
        case 10: startOfHour(k); break;
        case 31: defrostPortion(k); break;
        case 32: refrigeratingPortion(k); break;
        case 33: endOfSolution(k); break;
        case 42: endOfHour(k); break;
        case 47: endOfRun(k); break;
        case 110: design(k); break;
        case 111: operatingDesign(k); break;
        case 112: refrigerantDesign(k); break;
        case 119: initialise(k); break;
        case 201: resolve(k); break;
        case 202: attachments(k); break;
        case 203: coilNodes(k); break;
        case 208: coilHistories(k); break;
        case 205: {
            // The liquid circuit has its system's refrigerant and reference
            // heat from its own set-up 205, which runs before the fixtures'.
            const std::int32_t liq = k.i(cw::kLiquidCircuit);
            if (liq > 0) {
                k.setI(cw::kRefrigerant, rs.aa.i(static_cast<std::int64_t>(liq) + rfgwords::circuit::kRefrigerant));
                k.setI(cw::kRefHeat, rs.aa.i(static_cast<std::int64_t>(liq) + rfgwords::circuit::kRefHeat));
            }
            break;
        }
        case 210: coilDump(k); break;
        default: break;
    }
}

// The defrost fraction of the hour for a defrost heat rate qd reaching the
// frost (words 85 .. 98), for the defrost portion and its tests.
void aircoilDefrostShare(RunState& rs, std::int32_t c, float qd) {
    Coil k{rs, c};
    defrostShare(k, qd);
}

}  // namespace engine
