// Refrigeration process loads: a process cooled in an evaporator fed with
// liquid refrigerant from a refrigeration system's liquid circuit; the vapour
// returns through a suction circuit to a suction group. Each hour the load
// finds the evaporating temperature and refrigerant flow that carry the
// scheduled load at the process temperature, then limits them by the
// pressure the suction group holds and by the pressure differential between
// the liquid and suction sides. The refrigeration system sees the load
// through its two refrigerant nodes (inlet on the liquid circuit, outlet on
// the suction circuit).
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/csupport/framework.h"
#include "engine/messages.h"
#include "engine/plt/fluid.h"
#include "engine/plt/hx.h"
#include "engine/plt/process.h"
#include "engine/rfg/circuits.h"
#include "engine/rfg/frame.h"
#include "engine/rfg/network.h"
#include "engine/rfg/properties.h"
#include "engine/rfg/refrigerant.h"
#include "engine/rfg/system.h"
#include "internal.h"
#include "process_internal.h"

namespace engine {

using namespace plt;
using namespace plt::proc;
namespace pl = plantwords::procload;
namespace pr = plantwords::procrefg;
namespace hw = plantwords::hx;

namespace {

constexpr float kMinRequiredFlow = 1.0e-6f;
constexpr const char* kLabel = "Process_Refg";

// The load's view of its record, its refrigerant and the two circuit nodes
// it hangs on (L the liquid node feeding the inlet, V the suction node the
// outlet feeds).
struct Load {
    RunState& rs;
    std::int32_t p;
    float r(int w) const { return R(rs, p, w); }
    std::int32_t i(int w) const { return I(rs, p, w); }
    void set(int w, float v) { setR(rs, p, w, v); }
    std::int32_t in() const { return inletNode(rs, p); }
    std::int32_t out() const { return outletNode(rs, p); }
    std::int32_t refg() const { return i(pr::kRefrigerant); }
    std::int32_t hx() const { return i(pl::kHx); }
    std::int32_t liquid() const { return linkOf(rs, in()); }
    std::int32_t vapour() const { return linkOf(rs, out()); }
    float hL() const { return nodeR(rs, liquid(), pr::kNodeEnthalpy); }
    float pL() const { return nodeR(rs, liquid(), pr::kNodePressure); }
    float pV() const { return nodeR(rs, vapour(), pr::kNodePressure); }
    float href() const {
        const std::int32_t k = i(pr::kRefEnthalpy);
        return k > 0 ? rs.aa.r(k) : 0.0f;
    }
    float psat(float t) const { return REFGP_FT(rs, refg(), t); }
    float tsat(float pressure) const { return REFGT_FP(rs, refg(), pressure); }
    float hVapour(float t, float superheat) const { return REFGH_VAPOR_FTS(rs, refg(), t, superheat); }
    float volume(float pressure, float h) const { return REFGV_FPH(rs, refg(), pressure, h); }
    float tableLowP() const { return refg() > 0 ? R(rs, refg(), rfgwords::refrigerant::kPressLow) : 0.0f; }
    float tableHighP() const { return refg() > 0 ? R(rs, refg(), rfgwords::refrigerant::kPressHigh) : 1.0e10f; }
    // Suction-line drop at flow m and vapour volume v.
    float dps(float m, float v) const {
        return refgRunDrop(r(pr::kSuctionLineDp), m * r(pr::kInvDesignFlow), v * r(pr::kInvDesignVolume));
    }
    float onode(int w) const { return nodeR(rs, out(), w); }
    void oset(int w, float v) { nodeSet(rs, out(), w, v); }
    float inode(int w) const { return nodeR(rs, in(), w); }
    void iset(int w, float v) { nodeSet(rs, in(), w, v); }
    std::int32_t system() const {
        const std::int32_t c = i(pr::kLiquidCircuit);
        return c > 0 ? I(rs, c, rfgwords::circuit::kSystem) : 0;
    }
};

// Refrigerant flow that carries q with the enthalpy rise dh; an enthalpy
// rise of 0 or less cannot carry heat and gives the least flow.
float flowFor(float q, float dh) { return dh > 0.0f ? std::max(q / dh, pr::kMinFlow) : pr::kMinFlow; }

void setup202(Load& x) {
    RunState& rs = x.rs;
    REFGX(rs, x.p, x.i(pr::kLiquidCircuit), x.i(pr::kSuctionCircuit), 0);
    if (rs.status() != 0) return;
    // The refrigerant of the system that owns the liquid circuit (the
    // circuit's own system word, whatever feeds it).
    const std::int32_t sys = x.system();
    setI(rs, x.p, pr::kRefrigerant, sys > 0 ? I(rs, sys, rfgwords::system::kRefrigerant) : 0);
    const std::int32_t proc = NEWFLUIDPROPERTIES(rs, x.p, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    const std::int32_t link =
        NEWFLUIDPROPERTIES(rs, x.p, sys, plantwords::fluidsub::kPower08, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    setI(rs, x.p, pl::kProcessFluid, proc);
    setI(rs, x.p, pl::kLinkFluid, link);
    const std::int32_t type = x.r(pl::kProcessTempSlope) > 0.0f ? hw::kUniform : hw::kConductance;
    setI(rs, x.p, pl::kHx, NEWHX(rs, x.p, type, 0.0f, link, 0.4f, proc, 0.4f));
}

void setup203(Load& x) {
    RunState& rs = x.rs;
    const std::int32_t sys = x.system(), eu = x.i(pl::kEndUse);
    const float mult = multiplier(rs, x.p);
    setI(rs, x.p, pl::kInletNode, NEWNODE(rs, sys, 0, x.p, x.i(pr::kLiquidCircuit), 61, 1, eu, mult));
    setI(rs, x.p, pl::kOutletNode, NEWNODE(rs, sys, 0, x.p, x.i(pr::kSuctionCircuit), 62, 2, eu, mult));
    // Nothing asked of the circuits until the design says what.
    for (std::int32_t n : {x.in(), x.out()}) {
        nodeSet(rs, n, pr::kNodeTemperature, -88888.0f);
        nodeSet(rs, n, pr::kNodeRequiredPressure, -88888.0f);
    }
    sharedNodes(rs, x.p, sys);
}

void setup205(Load& x) {
    RunState& rs = x.rs;
    const std::int32_t sys = x.system();
    if (sys > 0) setI(rs, x.p, pr::kRefEnthalpy, IA_REFGHREF(rs, sys));
    if (rs.status() != 0) return;
    // The refrigeration reports find the load by its suction group.
    const std::int32_t sc = x.i(pr::kSuctionCircuit);
    setI(rs, x.p, pr::kSuctionGroup, sc > 0 ? I(rs, sc, rfgwords::circuit::kSuctionGroup) : 0);
    nodes205(rs, x.p);
}

void history208(Load& x) {
    RunState& rs = x.rs;
    std::int32_t list = x.i(pl::kNodeList);
    const std::int32_t in = x.in(), out = x.out();
    if (list <= 0 || !live(rs, in) || !live(rs, out)) return;
    std::int32_t cross = 0;
    LISTXNODES(rs, list, cross);
    if (rs.status() != 0) return;
    namespace pp = plantwords::params;
    const float ft = paramWord(rs, pp::kFlowTolerance, 0.01f), ht = paramWord(rs, pp::kEnthalpyTolerance, 0.01f);
    const float pt = paramWord(rs, pp::kHeadTolerance, 0.1f), tt = paramWord(rs, pp::kTempTolerance, 0.1f);
    TestedVars t{};
    t[0] = TestedVar{out + pr::kNodeFlow, ft, 2};
    t[1] = TestedVar{out + pr::kNodeEnthalpy, ht, 1};
    t[2] = TestedVar{out + pr::kNodeRequiredFlow, ft, 2};
    t[3] = TestedVar{out + pr::kNodeRequiredPressure, pt, 1};
    t[4] = TestedVar{in + pr::kNodeRequiredPressure, pt, 1};
    t[5] = TestedVar{in + pr::kNodeTemperature, tt, 1};
    setI(rs, x.p, pl::kHistory, NEWHISTORY(rs, x.system(), 0, x.p, cross, list, 5, 3, 1.5f, t));
}

void design110(Load& x) {
    RunState& rs = x.rs;
    x.set(pl::kSignedDesignLoad, x.r(pl::kDesignLoad));
    x.set(pl::kLoad, x.r(pl::kDesignLoad));
    if (!fractionsOk(rs, x.p)) return;
    zoneGains(rs, x.p, x.r(pl::kLoad), auxiliary(rs, x.p, true, true));
}

// The inlet's liquid temperature: 105 F while the liquid pressure is unknown.
float liquidTemp(const Load& x) { return x.pL() > 0.0f ? x.tsat(x.pL()) : pr::kUnknownLiquidTemp; }

void design111(Load& x) {
    RunState& rs = x.rs;
    if (!live(rs, x.in()) || !live(rs, x.out()) || x.refg() <= 0) return;
    const float te = x.r(pr::kDesignEvapTemp), load = x.r(pl::kSignedDesignLoad);
    const float pe = x.psat(te);
    x.set(pr::kEvapPressure, pe);
    const float hOut = REFGH_VAPOR_FSP(rs, x.refg(), x.r(pr::kDesignSuperheat), pe);
    const float dh = hOut - x.hL();
    // No enthalpy rise carries no heat: mode 119 refuses the design.
    const float m = dh > 0.0f ? load / dh : 0.0f;
    x.oset(pr::kNodeEnthalpy, hOut);
    x.oset(pr::kNodeFlow, m);
    x.oset(pr::kNodeRequiredFlow, std::max(m, kMinRequiredFlow));
    const float dp = pe - x.psat(te - x.r(pr::kSuctionLineDt));
    x.set(pr::kSuctionLineDp, dp);
    x.oset(pr::kNodeRequiredPressure, pe - dp);
    const float inHeat = (x.hL() - x.href()) * m;
    x.iset(pr::kNodeHeat, inHeat);
    x.oset(pr::kNodeHeat, inHeat + load);
    x.iset(pr::kNodeFlow, m);
    x.iset(pr::kNodeRequiredFlow, m);
    x.iset(pr::kNodeRequiredPressure, pe + x.r(pr::kLiquidLineDp));
    x.iset(pr::kNodeTemperature, liquidTemp(x));
    if (x.i(pl::kHistory) > 0) CNVGCHECK(rs, 1, x.i(pl::kHistory));
}

void design119(Load& x) {
    RunState& rs = x.rs;
    if (!live(rs, x.in()) || !live(rs, x.out()) || x.refg() <= 0) return;
    const std::string name = trimmed(nameOf(rs, x.p));
    const float pe = x.r(pr::kEvapPressure), pv = x.pV();
    const float hOut = x.onode(pr::kNodeEnthalpy);
    if (x.r(pl::kSignedDesignLoad) > 0.0f && !(hOut - x.hL() > 0.0f)) {
        errorBox(rs,
                 {"Process-Load: " + name + " gets liquid refrigerant whose enthalpy",
                  "is not below that of its leaving vapour: no refrigerant flow can",
                  "carry its load.  Liquid, vapour enthalpy:" + f101(x.hL()) + f101(hOut)},
                 "Refrigeration process load cannot be sized", kCaption);
        return;
    }
    if (pv * 0.99f > pe) {
        MSGSIM(rs, -2);
        messageLine(rs, "Process-Load: " + name + " has a design suction");
        messageLine(rs, "temperature lower than available from the suction group");
        messageLine(rs, "Required, Available:" + f101(x.tsat(pe)) + f101(x.tsat(pv)));
    }
    const float design = x.onode(pr::kNodeFlow);
    x.set(pr::kDesignFlow, design);
    const float liq = x.r(pr::kLiquidLineDp), suc = x.r(pr::kSuctionLineDp);
    if (design > 0.0f) x.set(pr::kInvDesignFlow, 1.0f / design);
    if (liq > 0.0f) x.set(pr::kInvLiquidDp, 1.0f / liq);
    if (liq + suc > 0.0f) x.set(pr::kInvTotalDp, 1.0f / (liq + suc));
    const float v = x.volume(pv, hOut);
    x.set(pr::kDesignVolume, v);
    if (v > 0.0f) x.set(pr::kInvDesignVolume, 1.0f / v);
    const float f = std::max(design, 1.0f);
    const float slope = x.r(pl::kProcessTempSlope);
    x.set(pl::kProcessTempNow, x.r(pl::kProcessTemp) + slope);
    const float c = slope > 0.0f ? x.r(pl::kSignedDesignLoad) / slope : 1.0f;
    float q = x.r(pl::kSignedDesignLoad);
    HX_DESIGN(rs, x.hx(), q, f, pl::kNoLimit, x.r(pr::kDesignEvapTemp), 1.0f, c, x.r(pl::kProcessTempNow));
    x.set(pr::kMaxFlow, 1.5f * f);
    float tmin = 0.0f, tmax = 0.0f;
    REFGT_LIMITS(rs, x.refg(), tmin, tmax);
    if (x.hx() > 0) {
        setR(rs, x.hx(), pr::kHxTempLow, tmin);
        setR(rs, x.hx(), pr::kHxTempHigh, tmax);
    }
}

void schedule10(Load& x) {
    RunState& rs = x.rs;
    x.set(pl::kLoad, 0.0f);
    x.set(pl::kUnmetLoad, 0.0f);
    const float s = std::max(scheduleValue(rs, x.i(pl::kSchedule)), 0.0f);
    x.set(pl::kScheduleValue, s);
    x.set(pl::kLoad, x.r(pl::kSignedDesignLoad) * s);
    const float slope = x.r(pl::kProcessTempSlope);
    x.set(pl::kProcessTempNow, x.r(pl::kProcessTemp) + (slope != 0.0f ? slope * s : 0.0f));
}

// The exchanger against the process at tp (side 2 of unit flow).
struct Evaporator {
    RunState& rs;
    std::int32_t hx;
    float tp;
    // Refrigerant temperature that takes q at refrigerant flow m.
    float tempFor(float q, float m) {
        float qq = q, fs = m, ti = 0.0f, to = 0.0f, fd = 1.0f, di = tp, dout = 0.0f;
        HX(rs, 2, hx, qq, fs, ti, to, fd, di, dout);
        return ti;
    }
    // Heat taken at refrigerant flow m and temperature te.
    float heat(float m, float te) {
        float q = 0.0f, fs = m, ti = te, to = 0.0f, fd = 1.0f, di = tp, dout = 0.0f;
        HX(rs, 1, hx, q, fs, ti, to, fd, di, dout);
        return q;
    }
};

void simulate(Load& x) {
    RunState& rs = x.rs;
    if (!live(rs, x.in()) || !live(rs, x.out()) || x.refg() <= 0) return;
    const float load = x.r(pl::kLoad), tp = x.r(pl::kProcessTempNow), superMax = x.r(pr::kDesignSuperheat);
    const float hL = x.hL(), pv = x.pV(), pLiq = x.pL();
    const float tol = paramWord(rs, plantwords::params::kFlowTolerance, 0.01f);
    x.set(pl::kUnmetLoad, 0.0f);
    if (load == 0.0f) {
        x.oset(pr::kNodeFlow, 0.0f);
        x.oset(pr::kNodeRequiredFlow, 0.0f);
    } else {
        Evaporator ev{rs, x.hx(), tp};
        // Iteration A: the state that carries the load.
        float m = x.onode(pr::kNodeFlow);
        if (!(m > 0.0f)) m = x.r(pr::kDesignFlow) * x.r(pl::kScheduleValue);
        m = std::max(m, pr::kMinFlow);
        float te = 0.0f, hOut = 0.0f;
        for (int k = 1; k <= pr::kIterations; ++k) {
            te = ev.tempFor(load, m);
            hOut = x.hVapour(te, std::min(superMax, tp - te));
            const float next = flowFor(load, hOut - hL);
            const float err = 1.0f - m / next;
            m = next;
            if (std::fabs(err) < tol) break;
            if (k == pr::kIterations) CNVGMSG2(rs, 2, kLabel, x.p);
        }
        x.oset(pr::kNodeFlow, m);
        x.oset(pr::kNodeRequiredFlow, m);
        x.set(pr::kEvapTemp, te);
        float v = x.volume(pv, hOut);
        x.oset(pr::kNodeRequiredPressure, std::max(x.psat(te) - x.dps(m, v), x.tableLowP()));
        const float tsuc = x.tsat(pv);
        if (!(hOut - hL > 0.0f) || tsuc >= tp) {
            // No enthalpy rise, or a suction at or above the process: nothing carried.
            x.set(pl::kUnmetLoad, load);
            x.oset(pr::kNodeFlow, 0.0f);
        } else {
            if (x.onode(pr::kNodeRequiredPressure) < pv) {
                // Iteration B: the suction group holds a higher pressure than
                // the load needs; the load takes what that pressure allows.
                float q = 0.0f;
                for (int k = 1; k <= pr::kIterations; ++k) {
                    v = x.volume(pv, hOut);
                    const float pe = pv + x.dps(m, v);
                    x.set(pr::kEvapPressure, pe);
                    te = x.tsat(pe);
                    q = ev.heat(m, te);
                    hOut = x.hVapour(te, std::min(superMax, tp - te));
                    const float next = flowFor(q, hOut - hL);
                    const float err = 1.0f - m / next;
                    m = next;
                    if (std::fabs(err) < tol) break;
                    if (k == pr::kIterations) CNVGMSG2(rs, 1, kLabel, x.p);
                }
                x.oset(pr::kNodeFlow, m);
                x.set(pr::kEvapTemp, te);
                x.set(pl::kUnmetLoad, load - q);
            }
            // The flow the pressure differentials let through.
            const float pe = x.psat(std::max(te, tsuc));
            x.set(pr::kEvapPressure, pe);
            const float flow = x.onode(pr::kNodeFlow);
            if (flow > 0.0f) {
                const float mMax = refgFlowLimit(x.r(pr::kDesignFlow), pLiq, pv, pe, x.r(pr::kInvTotalDp),
                                                 x.r(pr::kInvLiquidDp));
                if (flow > mMax) {
                    if (mMax == 0.0f) {
                        x.set(pl::kUnmetLoad, load);
                        x.oset(pr::kNodeFlow, 0.0f);
                    } else {
                        x.oset(pr::kNodeFlow, mMax);
                        const float pLim = pv + x.dps(mMax, v);
                        x.set(pr::kEvapPressure, pLim);
                        const float t = x.tsat(pLim);
                        x.set(pr::kEvapTemp, t);
                        hOut = x.hVapour(t, tp - t);
                        const float q = (hOut - hL) * mMax;
                        if (q >= load) {
                            hOut = load / mMax + hL;
                        } else {
                            x.set(pl::kUnmetLoad, load - q);
                            if (x.hx() > 0) setR(rs, x.hx(), hw::kLastQ, q);
                        }
                    }
                }
            }
        }
        x.oset(pr::kNodeEnthalpy, hOut);
    }
    // The inlet follows the outlet; the enthalpy flows carry the heat met.
    const float flow = x.onode(pr::kNodeFlow);
    x.iset(pr::kNodeFlow, flow);
    const float inHeat = (hL - x.href()) * flow;
    x.iset(pr::kNodeHeat, inHeat);
    const float met = load - x.r(pl::kUnmetLoad);
    x.oset(pr::kNodeHeat, met + inHeat);
    x.iset(pr::kNodeRequiredFlow, x.onode(pr::kNodeRequiredFlow));
    const float dpl = refgRunDrop(x.r(pr::kLiquidLineDp), x.inode(pr::kNodeRequiredFlow) * x.r(pr::kInvDesignFlow), 0.0f);
    x.iset(pr::kNodeRequiredPressure, std::min(dpl + x.r(pr::kEvapPressure), x.tableHighP()));
    x.iset(pr::kNodeTemperature, x.tsat(pLiq));
    if (x.i(pl::kHistory) > 0) CNVGCHECK(rs, 1, x.i(pl::kHistory));
    zoneGains(rs, x.p, met, auxiliary(rs, x.p, load != 0.0f, false));
}

}  // namespace

void PROCESS_REFG(RunState& rs, std::int32_t mode, std::int32_t& rec) {
    const std::int32_t p = plantOwner(rs, rec);
    if (p <= 0) return;
    Load x{rs, p};
    // Mode 205 sets the kind's own words before listing the nodes.
    if (mode == 205) {
        setup205(x);
        return;
    }
    if (shared(rs, mode, p)) return;
    switch (mode) {
    case 202: setup202(x); break;
    case 203: setup203(x); break;
    case 208: history208(x); break;
    case 110: design110(x); break;
    case 111: design111(x); break;
    case 119: design119(x); break;
    case 10: schedule10(x); break;
    case 30:
    case 31: simulate(x); break;
    default: break;
    }
}

}  // namespace engine
