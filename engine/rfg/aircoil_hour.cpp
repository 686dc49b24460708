// The DX coil's hourly solution: the defrost portion (heat reaching the
// frost, the defrost share, hot-gas flows, heat to the case), the
// refrigerating portion (controls 1-5, the evaporating-temperature loop, the
// flow limit, the choke, frost growth, the offer to the fixture) and the end
// of the solution (scaling by the refrigerating fraction, refrigerant
// energies and pressures).
#include <algorithm>
#include <cmath>

#include "aircoil_internal.h"
#include "engine/calendar.h"
#include "engine/psychro.h"
#include "engine/rfg/aircoil.h"
#include "engine/rfg/properties.h"
#include "engine/rfg/refrigerant.h"
#include "engine/rfg/system.h"
#include "engine/weather.h"

namespace engine {

namespace aircoil_detail {

namespace nw = rfgwords::node;
namespace rr = rfgwords::refrigerant;

namespace {

constexpr float kFlowExp = 0.534759f;  // 1 / 1.87
constexpr int kMaxLoopPasses = 100;
constexpr int kSatT = 20;              // refrigerant node: saturation temperature

float hourPressure(const RunState& rs) {
    const float p = rs.sim.weath.r(wth::kPressure);
    return p > 0.0f ? p : designPressure(rs);
}

// The saved states of the two portions of a defrost hour (live word,
// defrost copy, refrigerating copy): the evaporating temperatures, the
// surface state and the conductances offered to the fixture. The
// refrigerating portion also keeps its moist-air specific heat (word 127)
// and the defrost portion its defrost fraction (word 120).
struct Saved {
    int live, defrost, refrigerating;
};
constexpr Saved kSaved[] = {{cw::kTeLast, 109, 110},   {cw::kTeControl, 111, 112}, {cw::kSurfaceT, 113, 114},
                            {cw::kSensibleG, 115, 116}, {cw::kSurfaceW, 101, 117},  {cw::kMoistureG, 118, 119}};
constexpr int kDefrostFractionSaved = 120;

void saveRefrigerating(Coil& k) {
    for (const Saved& s : kSaved) k.set(s.refrigerating, k.r(s.live));
    k.set(cw::kCpSaved, k.r(cw::kCp));
}
void restoreRefrigerating(Coil& k) {
    for (const Saved& s : kSaved) k.set(s.live, k.r(s.refrigerating));
    k.set(cw::kCp, k.r(cw::kCpSaved));
}
void saveDefrost(Coil& k) {
    for (const Saved& s : kSaved) k.set(s.defrost, k.r(s.live));
    k.set(kDefrostFractionSaved, k.r(cw::kDefrostFraction));
}

// The coupling history is read by no one before the fixture's call returns
// and clears it: one tested in the call needs no check at all.
[[gnu::always_inline]] inline void checkCoupling(Coil& k) {
    const std::int32_t h = k.i(cw::kCouplingHistory);
    if (h > 0 && !testedInCall(k, h)) CNVGCHECK(k.rs, 2, h);
}

float pressureOf(Coil& k, float t) { return k.refg() > 0 ? REFGP_FT(k.rs, k.refg(), t) : 0.0f; }
// The same lookups in the hour's passes, through the coil's kept values.
[[gnu::always_inline]] inline float hourPressureOf(Coil& k, LookupKind use, float t) {
    return k.refg() > 0 ? kept(k, use, t, 0, [&] { return REFGP_FT(k.rs, k.refg(), t); }) : 0.0f;
}
[[gnu::always_inline]] inline float hourTempOf(Coil& k, LookupKind use, float p) {
    return k.refg() > 0 ? kept(k, use, p, 0, [&] { return REFGT_FP(k.rs, k.refg(), p); }) : 0.0f;
}
// Whether a lookup at pressure p would write to the run: the table's
// out-of-range warning, not yet given, for a p beyond the pressure row's
// ends, or the report of a row that cannot be searched. Any other lookup
// only reads the table.
[[gnu::always_inline]] inline bool pressureLookupReports(const Coil& k, float p) {
    if (k.refg() <= 0) return false;
    const std::int64_t r = k.refg();
    const RunState& rs = k.rs;
    const std::int32_t n = rs.aa.i(r + rr::kCount);
    const std::int32_t flag = rs.aa.i(r + rr::direction(rr::kRowPressure));
    if (n < 2 || n > rr::kPoints || (flag != rr::kAscending && flag != rr::kDescending)) return true;
    if (rs.aa.i(r + rr::kWarned) != 0) return false;
    const float a = rs.aa.r(r + rr::point(rr::kRowPressure, 1)), b = rs.aa.r(r + rr::point(rr::kRowPressure, n));
    return !(p >= std::min(a, b) && p <= std::max(a, b));
}

float tableMinT(Coil& k) {
    float lo = -100.0f, hi = 200.0f;
    if (k.refg() > 0) REFGT_LIMITS(k.rs, k.refg(), lo, hi);
    return lo;
}

// The coil's pressure drop at refrigerant flow m: w70 (m / design)^1.87, at least w12.
[[gnu::always_inline]] inline float coilDrop(const Coil& k, float m) {
    return std::max(k.r(cw::kMinCoilDp), timesFlowPower(k.r(cw::kDesignCoilDp), std::max(0.0f, m * k.r(cw::kDesignFlowInv))));
}

// The refrigerant the circuits offer the coil (pressure, liquid enthalpy)
// stands on the circuit nodes the coil's nodes are linked to; an unlinked
// node carries its own.
[[gnu::always_inline]] inline float liquidEnthalpy(const Coil& k) { return k.nr(k.partner(cw::kLiquidNode), nw::kEnthalpy); }

// The air entering the coil: the fixture's words, the flow of the entering node.
[[gnu::always_inline]] inline AircoilPass entering(Coil& k) {
    AircoilPass a;
    a.p = hourPressure(k.rs);
    const std::int32_t it = k.i(cw::kEnteringT), iw = k.i(cw::kEnteringW);
    const std::int32_t in = k.partner(cw::kAirIn);
    a.tIn = it > 0 ? k.rs.aa.r(it) : k.nr(in, kAirT);
    a.wIn = iw > 0 ? k.rs.aa.r(iw) : k.nr(in, kAirW);
    a.mAir = k.nr(in, kAirFlow);
    a.tOut = a.tIn;
    a.wOut = a.wIn;
    a.hLiquid = liquidEnthalpy(k);
    a.flow = std::max(0.01f, k.nr(k.i(cw::kSuctionNode), nw::kFlow));
    return a;
}

[[gnu::always_inline]] inline void leaving(Coil& k, const AircoilPass& a) {
    const std::int32_t out = k.i(cw::kAirOut);
    k.nset(out, kAirT, a.tOut);
    k.nset(out, kAirW, a.wOut);
    k.nset(out, kAirFlow, a.mAir);
}

void off(Coil& k, AircoilPass& a) {
    a.tOut = a.tIn;
    a.wOut = a.wIn;
    a.flow = 0.0f;
    k.set(cw::kAirSideQ, 0.0f);
    k.set(cw::kLoad, 0.0f);
    k.set(cw::kSensibleG, 0.0f);
    k.set(cw::kMoistureG, 0.0f);
    k.set(cw::kMoistureRemoved, 0.0f);
    k.set(cw::kFrostEnd, k.r(cw::kFrostAfterDefrost));
    k.set(cw::kFrostHEnd, k.r(cw::kFrostHAfterDefrost));
    k.nset(k.i(cw::kSuctionNode), nw::kFlow, 0.0f);
    k.nset(k.i(cw::kSuctionNode), nw::kRequiredFlow, 0.0f);
    k.nset(k.i(cw::kAirIn), kAirLoad, 0.0f);
    leaving(k, a);
}

// The flow-limited solution: the conductance multiplier w122 is searched
// between 0 and 1 so that the refrigerant flow meets the limit. The next
// multiplier blends the bracket by the flow's place between the bracket's
// flows, the weight kept within 0.15 .. 0.85 so each step cuts the bracket.
void limitedFlow(Coil& k, AircoilPass& a, float limit) {
    RunState& rs = k.rs;
    const float tolFlow = parameter(rs, plantwords::params::kFlowTolerance, 0.01f);
    const float tolBracket = parameter(rs, plantwords::params::kLoadTolerance, 0.01f);
    float lo = 0.0f, flowLo = 0.0f, hi = 1.0f, flowHi = a.flow;
    for (int step = 1;; ++step) {
        const float w = flowHi > flowLo ? std::clamp((limit - flowLo) / (flowHi - flowLo), 0.15f, 0.85f) : 0.5f;
        const float g = lo + w * (hi - lo);
        k.set(cw::kConductanceFactor, g);
        coilLoad(k, a);
        if (std::fabs(1.0f - a.flow / limit) < tolFlow || hi - lo < tolBracket) break;
        if (a.flow > limit) {
            hi = g;
            flowHi = a.flow;
        } else {
            lo = g;
            flowLo = a.flow;
        }
        if (step >= kMaxLoopPasses) {
            CNVGMSG2(rs, 5, "AirCoil_DX", k.owner());
            break;
        }
    }
    k.set(cw::kConductanceFactor, 1.0f);
}

// Evaporating-temperature loop: Te moves by the leaving-air error over the
// pass's effectiveness until the leaving air meets its target.
void evaporatingLoop(Coil& k, AircoilPass& a, float target, float teFloor) {
    RunState& rs = k.rs;
    const float tol = parameter(rs, plantwords::params::kTempTolerance, 0.05f);
    const float tmin = std::max(tableMinT(k), teFloor);
    const std::int32_t h = k.i(cw::kTeHistory);
    PassTest test(k, h);
    float te = std::clamp(std::min(k.r(cw::kTeControl), a.tIn - 0.01f), tmin, a.tIn - 0.01f);
    for (int pass = 1;; ++pass) {
        a.te = te;
        coilLoad(k, a);
        const float e = std::max(a.effectiveness, 0.01f);
        te = std::clamp(te + (target - a.tOut) / e, tmin, a.tIn - 0.01f);
        k.set(cw::kTeControl, te);
        bool again = std::fabs(target - a.tOut) > tol && std::fabs(te - a.te) > 1.0e-4f;
        if (h > 0) again = test.failed() && !(pass >= 10 && std::fabs(target - a.tOut) <= tol);
        if (!again) break;
        if (pass >= kMaxLoopPasses) {
            CNVGMSG2(rs, 6, "AirCoil_DX", k.owner());
            break;
        }
    }
}

}  // namespace

void refrigeratingPortion(Coil& k) {
    RunState& rs = k.rs;
    // The first call after a defrost portion only swaps the saved states;
    // the fixture always makes a second pass in a defrost hour.
    if (k.r(cw::kFirstPass) == 1.0f) {
        saveDefrost(k);
        restoreRefrigerating(k);
        k.set(cw::kFirstPass, 2.0f);
        return;
    }
    AircoilPass a = entering(k);
    const std::int32_t suction = k.i(cw::kSuctionNode);
    if (!(a.mAir > 0.0f)) {
        off(k, a);
        return;
    }
    const float pl = k.nr(k.partner(cw::kLiquidNode), nw::kPressure), ps = k.nr(k.partner(cw::kSuctionNode), nw::kPressure);
    const float dp = std::max(0.0f, pl - ps);
    // No valve or coil drop given: the pressure difference limits no flow
    // (the flow stays within twice the design flow).
    float limit = k.r(cw::kTotalDpInv) > 0.0f
                      ? std::min(k.r(cw::kDesignFlow) * std::pow(dp * k.r(cw::kTotalDpInv), kFlowExp), k.r(cw::kMaxFlow))
                      : k.r(cw::kMaxFlow);
    k.set(cw::kFlowLimit, limit);
    k.set(cw::kFlowLimitInv, limit > 1.0e-20f ? 1.0f / limit : 1.0e20f);
    k.set(cw::kWallFrostR, k.r(cw::kFrostLimit) > 0.0f
                               ? k.r(cw::kWallR) + k.r(cw::kFrostR) * k.r(cw::kFrostAfterDefrost) * k.r(cw::kFrostLimitInv)
                               : k.r(cw::kWallR));
    const float ts = hourTempOf(k, kLookupSuctionT, ps);
    const float setpoint = k.nr(k.partner(cw::kAirOut), kAirSetpoint);
    const std::int32_t ctrl = k.i(cw::kControl);
    const float ratio = limit > 0.0f ? std::min(1.0f, a.flow / limit) : 1.0f;
    float target = setpoint;
    if (!(ts < a.tIn)) {
        off(k, a);
        if (ctrl >= 2 && ctrl <= 5) {
            const float dh = k.nr(suction, nw::kEnthalpy) - a.hLiquid;
            const float need = a.mAir * k.r(cw::kCp) * (enthalpy(a.tIn, a.wIn) - enthalpy(setpoint, a.wIn));
            k.nset(suction, nw::kRequiredFlow, dh > 0.0f ? std::max(0.0f, need / dh) : 0.0f);
            k.nset(suction, nw::kPressureLimit, pressureOf(k, std::max(setpoint - 5.0f, tableMinT(k))));
        }
        return;
    }
    // Only controls 2 .. 5 use the evaporating temperature at the circuit's
    // pressure; the others look it up only when the lookup would write to
    // the run (the table's warning or its report of an unusable row).
    const float pCircuit = ps + coilDrop(k, a.flow);
    const bool circuitControl = ctrl >= 2 && ctrl <= 5;
    const float teAtCircuit =
        circuitControl || pressureLookupReports(k, pCircuit) ? hourTempOf(k, kLookupCircuitT, pCircuit) : 0.0f;
    if (ctrl == 2 || ctrl == 3) {
        float hiEnd = std::min(setpoint - k.r(cw::kHalfBand) + k.r(cw::kBand), a.tIn - 0.01f);
        float loEnd = std::min(setpoint - k.r(cw::kHalfBand), hiEnd - 0.01f);
        if (!(loEnd < a.tIn)) {
            off(k, a);
            return;
        }
        target = loEnd + (hiEnd - loEnd) * ratio;
        evaporatingLoop(k, a, target, -1.0e20f);
        if (a.te < teAtCircuit) {
            // The suction circuit cannot go that low: run at its pressure.
            a.te = teAtCircuit;
            coilLoad(k, a);
        }
    } else if (ctrl == 4 || ctrl == 5) {
        const float hiEnd0 = setpoint - k.r(cw::kApproach) - k.r(cw::kHalfBand) + k.r(cw::kBand);
        const float hiEnd = std::min(hiEnd0, a.tIn - 0.01f);
        const float loEnd = std::min(setpoint - k.r(cw::kApproach) - k.r(cw::kHalfBand), hiEnd - 0.01f);
        target = loEnd + (hiEnd - loEnd) * ratio;
        a.te = std::max(target, teAtCircuit);
        coilLoad(k, a);
    } else {
        a.te = ts;
        coilLoad(k, a);
        k.nset(suction, nw::kPressureLimit, pressureOf(k, setpoint - (a.tOut - a.te)));
    }
    // Expansion-device limit and the choke.
    const float pe = hourPressureOf(k, kLookupEvaporatingP, a.te);
    if (a.flow > 0.0f && k.r(cw::kValveDpInv) > 0.0f) {
        const float valve = k.r(cw::kDesignFlow) * std::pow(std::max(0.0f, (pl - pe) * k.r(cw::kValveDpInv)), kFlowExp);
        if (valve < limit) limit = valve;
        k.set(cw::kFlowLimit, limit);
    }
    if (a.flow > limit) {
        if (limit <= 0.0f) {
            off(k, a);
            return;
        }
        const float sh = std::max(0.0f, a.tIn - 1.0f - a.te);
        const float hs = k.refg() > 0 ? REFGH_VAPOR_FTS(rs, k.refg(), a.te, sh) : a.hSuction;
        if ((hs - a.hLiquid) * limit < k.r(cw::kLoad)) {
            limitedFlow(k, a, limit);
        } else {
            a.hSuction = k.r(cw::kLoad) / limit + a.hLiquid;
            a.flow = limit;
        }
        k.nset(suction, nw::kEnthalpy, a.hSuction);
    }
    k.nset(k.i(cw::kAirIn), kAirLoad, k.r(cw::kAirSideQ));
    k.set(cw::kTeLast, a.te);
    k.nset(suction, nw::kFlow, a.flow);
    k.nset(suction, nw::kRequiredFlow, a.flow);
    // Frost grows by the moisture removed x its frosting share x the
    // refrigerating fraction of the hour.
    const float removed = std::max(0.0f, (a.wIn - a.wOut) * a.mAir);
    k.set(cw::kMoistureRemoved, removed);
    const float r = k.nr(k.partner(cw::kAirOut), kRefrigFraction);
    const float frost = removed > 0.0f && k.r(cw::kFrostingFraction) > 0.0f
                            ? removed * r * k.r(cw::kFrostingFraction) : 0.0f;
    k.set(cw::kFrostEnd, k.r(cw::kFrostAfterDefrost) + frost);
    k.set(cw::kFrostHEnd, k.r(cw::kFrostHAfterDefrost) + frost * k.r(cw::kIceEnthalpy));
    leaving(k, a);
    // The offer to the fixture: a surface state with sensible and moisture
    // conductances that reproduce the coil's heat and moisture.
    const std::int32_t it = k.i(cw::kEnteringT), iw = k.i(cw::kEnteringW);
    if (it > 0) {
        if (a.tIn <= a.tOut) {
            k.set(cw::kSensibleG, 0.0f);
        } else {
            const float cp = 0.24f + 0.444f * (a.wIn + a.wOut) / 2.0f;
            k.set(cw::kCp, cp);
            const float q = a.mAir * cp * (a.tIn - a.tOut);
            const float ts106 = std::max(ts, ctrl >= 2 && ctrl <= 5 ? target : ts);
            k.set(cw::kSurfaceT, ts106);
            const float d = rs.aa.r(it) - ts106;
            k.set(cw::kSensibleG, d > 1.0e-10f ? std::max(0.0f, std::min(a.mAir * cp, q / d)) : 0.0f);
        }
    }
    if (iw > 0) {
        if (a.wIn == a.wOut) {
            k.set(cw::kMoistureG, 0.0f);
        } else {
            const float d = rs.aa.r(iw) - k.r(cw::kSurfaceW);
            if (std::fabs(d) > 1.0e-10f) k.set(cw::kMoistureG, removed / d);
        }
    }
    checkCoupling(k);
}

void defrostPortion(Coil& k) {
    RunState& rs = k.rs;
    if (k.r(cw::kDefrostOn) != 1.0f) return;
    AircoilPass a = entering(k);
    if (k.r(cw::kFirstPass) == 0.0f) {
        k.set(cw::kFirstPass, 1.0f);
        k.set(cw::kSurfaceT, k.r(kSaved[2].defrost));
        k.set(cw::kSensibleG, k.r(kSaved[3].defrost));
        k.set(cw::kSurfaceW, WFUNC(k.r(cw::kSurfaceT), 100.0f, a.p));
        k.set(cw::kMoistureG, k.r(kSaved[5].defrost));
        k.set(cw::kDefrostFraction, std::max(0.017f, k.r(kDefrostFractionSaved)));
        return;
    }
    const std::int32_t type = k.i(cw::kDefrostType);
    const bool fansOff = k.i(cw::kFansOff) != 0;
    const float qh = k.r(cw::kDefrostHeat) * (k.r(cw::kDefrostEfficiency) > 0.0f ? k.r(cw::kDefrostEfficiency) : 1.0f);
    const float bf = k.r(cw::kBypass);
    const float m = a.mAir;
    const float cp = 0.24f + 0.444f * a.wIn;
    const float h32 = 1075.208f * WFUNC(32.0f, 100.0f, a.p) + 7.68f;
    float qd = 0.0f;
    const float hIn = enthalpy(a.tIn, a.wIn);
    if (fansOff && (type == 1 || type == 2)) {
        qd = qh;
    } else if ((type == 1 || type == 3) && m > 0.0f) {
        const float th = type == 1 ? qh / (m * cp) + a.tIn : a.tIn;
        const float hh = enthalpy(th, a.wIn);
        k.set(cw::kSurfaceT, hh > h32 ? 32.0f : surfaceT(k, hh, a.p));
        k.set(cw::kSurfaceW, WFUNC(k.r(cw::kSurfaceT), 100.0f, a.p));
        a.tOut = (th - k.r(cw::kSurfaceT)) * bf + k.r(cw::kSurfaceT);
        const float frost = k.r(cw::kFrostStart);
        if (k.r(cw::kSurfaceW) < a.wIn) {
            a.wOut = (a.wIn - k.r(cw::kSurfaceW)) * bf + k.r(cw::kSurfaceW);
            qd = (hh - enthalpy(a.tOut, a.wOut)) * m;
        } else if (frost > 0.0f) {
            qd = (th - a.tOut) * m * cp;
            const float per = 0.444f * a.tOut + k.r(cw::kMeltEnergy) - k.r(cw::kFrostHStart) / frost + 1061.0f;
            const float dw = std::min(qd / (per * m), (1.0f - bf) * (k.r(cw::kSurfaceW) - a.wIn));
            a.wOut = a.wIn + dw;
        } else {
            a.wOut = a.wIn;
            qd = (hh - enthalpy(a.tOut, a.wOut)) * m;
        }
    } else if (type == 2 && m > 0.0f) {
        a.tOut = (a.tIn - k.r(cw::kSurfaceT)) * bf + k.r(cw::kSurfaceT);
        a.wOut = (a.wIn - k.r(cw::kSurfaceW)) * bf + k.r(cw::kSurfaceW);
        const float qa = (hIn - enthalpy(a.tOut, a.wOut)) * m;
        if (-qa >= qh) {
            a.tOut = a.tIn + qh / (m * cp);
            a.wOut = a.wIn;
            qd = 0.0f;
        } else {
            qd = qh + qa;
        }
    }
    defrostShare(k, qd);
    const float fd = k.r(cw::kDefrostFraction);
    const float x = fd > 0.0f ? std::min(1.0f, k.r(cw::kMeltMinutes) / fd) : 0.0f;
    const float energy = k.r(cw::kDefrostHeat) * fd;
    k.set(cw::kDefrostEnergy, energy);
    k.set(cw::kDefrostEnergyFrost, x * energy);
    if (type == 1) {
        k.nset(k.i(cw::kDefrostNode), 15, energy * rs.sys.miscd.r(miscd::kBtuToKw));
    } else if (type == 2) {
        const float share = fansOff ? 0.2f : 0.8f;
        k.set(cw::kDefrostEnergy, share * (1.0f - x) * energy + x * energy);
        const std::int32_t gin = k.i(cw::kHotGasIn), gout = k.i(cw::kHotGasOut);
        if (gin > 0 && gout > 0 && k.refg() > 0) {
            // The hot gas's enthalpy and the return pressure are the
            // discharge side's, on the circuit nodes these are linked to.
            const float hin = k.nr(k.partner(cw::kHotGasIn), nw::kEnthalpy);
            const float hout = REFGH_LIQUID_FSP(rs, k.refg(), 10.0f, k.nr(k.partner(cw::kHotGasOut), nw::kPressure));
            k.nset(gout, nw::kEnthalpy, hout);
            const float flow = hin > hout ? k.r(cw::kDefrostEnergy) / (hin - hout) : 0.0f;
            k.nset(gout, nw::kFlow, flow);
            k.nset(gin, nw::kFlow, -flow);
            const float href = k.i(cw::kRefHeat) > 0 ? rs.aa.r(k.i(cw::kRefHeat)) : 0.0f;
            const float ein = (hin - href) * -flow;
            k.nset(gin, nw::kHeat, ein);
            k.nset(gout, nw::kHeat, ein + k.r(cw::kDefrostEnergy));
        }
    }
    k.set(cw::kCaseDefrostHeat, k.r(cw::kDefrostEnergy) - k.r(cw::kMeltUsed));
    if (k.i(cw::kEnteringT) > 0) k.set(cw::kSensibleG, 0.0f);
    const std::int32_t iw = k.i(cw::kEnteringW);
    if (fansOff) {
        if (iw > 0) k.set(cw::kMoistureG, 0.0f);
    } else if (k.r(cw::kMeltUsed) > 0.0f && iw > 0) {
        const float d = rs.aa.r(iw) - k.r(cw::kSurfaceW);
        if (std::fabs(d) > 1.0e-10f) k.set(cw::kMoistureG, (a.wIn - a.wOut) * x * m / d);
    }
    checkCoupling(k);
}

void endOfSolution(Coil& k) {
    RunState& rs = k.rs;
    if (k.r(cw::kDefrostOn) == 1.0f) {
        saveRefrigerating(k);
        if (k.i(cw::kDefrostHistory) > 0) CNVGCHECK(rs, 2, k.i(cw::kDefrostHistory));
    } else if (k.i(cw::kDefrostHistory) > 0) {
        clearFlag(rs, k.i(cw::kDefrostHistory));
    }
    const float r = k.nr(k.partner(cw::kAirOut), kRefrigFraction);
    const std::int32_t suction = k.i(cw::kSuctionNode), liquid = k.i(cw::kLiquidNode);
    const float flow = k.nr(suction, nw::kFlow) * r;
    k.nset(suction, nw::kFlow, flow);
    k.nset(suction, nw::kRequiredFlow, flow);
    k.set(cw::kLoad, k.r(cw::kLoad) * r);
    k.set(cw::kAirSideQ, k.r(cw::kAirSideQ) * r);
    k.nset(k.i(cw::kAirIn), kAirLoad, k.r(cw::kAirSideQ));
    k.nset(liquid, nw::kFlow, flow);
    k.nset(liquid, nw::kRequiredFlow, flow);
    const float href = k.i(cw::kRefHeat) > 0 ? rs.aa.r(k.i(cw::kRefHeat)) : 0.0f;
    const float eliq = (liquidEnthalpy(k) - href) * flow;
    k.nset(liquid, nw::kHeat, eliq);
    k.nset(suction, nw::kHeat, eliq + k.r(cw::kLoad));
    if (flow > 0.0f && k.refg() > 0) {
        const float demand = hourPressureOf(k, kLookupEvaporatingP, k.r(cw::kTeLast)) +
                             timesFlowPower(k.r(cw::kValveDp), flow * k.r(cw::kDesignFlowInv));
        // The pressure at the table's highest temperature, one kept value
        // for the hour.
        const float top = kept(k, kLookupTopP, 0.0f, 0, [&] {
            float lo = 0.0f, hi = 0.0f;
            REFGT_LIMITS(rs, k.refg(), lo, hi);
            return REFGP_FT(rs, k.refg(), hi);
        });
        k.nset(liquid, nw::kPressureLimit, std::min(demand, top));
    }
    if (k.refg() > 0 && liquid > 0) k.nset(liquid, kSatT, hourTempOf(k, kLookupLiquidT, k.nr(k.partner(cw::kLiquidNode), nw::kPressure)));
    if (k.i(cw::kNodeHistory) > 0) CNVGCHECK(rs, 1, k.i(cw::kNodeHistory));
}

// Operating design (mode 111): the coil at the fixture's design conditions
// and operating discharge setpoint. The air flow reaches the coil's own
// nodes, the evaporating-temperature loop brings the leaving air to the
// setpoint (word 103), and the suction pressure the coil demands is the
// saturation pressure there less the coil drop of the refrigerant flow
// (kept below 1.5 x the design flow), not below the table's lowest
// pressure. A coil that leaves the air colder than the setpoint raises word
// 103 by the difference.
void operatingDesign(Coil& k) {
    RunState& rs = k.rs;
    // The design's passes keep lookups as the hour's do, from none.
    forgetLookups(rs, k.c);
    const std::int32_t out = k.partner(cw::kAirOut);
    AircoilPass a = designEntering(k);
    k.nset(k.i(cw::kAirIn), kAirFlow, a.mAir);
    k.nset(k.i(cw::kAirOut), kAirFlow, a.mAir);
    if (!(a.mAir > 0.0f)) return;
    a.hLiquid = k.refg() > 0 ? REFGH_LIQUID_FT(rs, k.refg(), 95.0f) : 0.0f;
    a.flow = std::max(1.0f, k.r(cw::kDesignFlow));
    const float setpoint = k.nr(out, kAirSetpoint);
    evaporatingLoop(k, a, setpoint, -1.0e20f);
    k.set(cw::kTeLast, a.te);
    k.set(cw::kTeControl, a.te);
    const float flow = std::min(a.flow, 1.5f * k.r(cw::kDesignFlow));
    if (k.refg() > 0) {
        const float floor = pressureOf(k, tableMinT(k));
        k.nset(k.i(cw::kSuctionNode), nw::kPressureLimit,
               std::max(floor, pressureOf(k, a.te) - coilDrop(k, flow)));
    }
    if (a.tOut < setpoint) k.set(cw::kTeControl, a.te + (setpoint - a.tOut));
    for (std::int32_t n : {out, k.i(cw::kAirOut)}) {
        k.nset(n, kAirT, a.tOut);
        k.nset(n, kAirW, a.wOut);
    }
}

}  // namespace aircoil_detail

}  // namespace engine
