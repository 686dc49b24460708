// The refrigerant-cooled (cascade) condenser (type code 413): its hot side
// condenses its own system's gas, its cooling side evaporates a second
// system's liquid taken from that system's circuits. The heat exchanger is
// a plain conductance designed at the design approach.
#include <algorithm>
#include <cmath>

#include "condenser_internal.h"
#include "engine/messages.h"
#include "engine/plant.h"
#include "engine/plt/fluid.h"
#include "engine/plt/hx.h"
#include "engine/plt/words.h"
#include "engine/rfg/condenser.h"
#include "engine/rfg/network.h"
#include "engine/rfg/properties.h"

namespace engine {

using namespace condenser_detail;

namespace {

// One entry point, driven by a mode number, first resolves references and makes nodes and
// histories, then sizes the unit (111, then 119), estimates the capacity on offer (25) and solves
// the hour (31, 32). State passes from call to call through the condenser's record words and its
// nodes, while Cool and Work last for one call. Mode 119 builds on the load, temperatures and
// flows that 111 left, and the hourly pass uses the reciprocals that 119 stored. The hourly pass
// lets a solver balance both sides, cuts the result to the cooling flow the supply can deliver,
// and then writes the nodes.
constexpr const char* kLabel = "Condenser_Refg  ";
// Inverts the 1.87 power of flow in coilDrop, so that supplyLimit can turn a pressure difference
// back into a flow.
constexpr float kExponent = 0.5347593f;  // 1 / 1.87
constexpr int kEstimateEvapT = cw::kEstimateTd;  // this kind keeps the estimate's evaporating temperature there

// The cooling side of the hour.
struct Cool {
    // Pressures and the supply enthalpy come from the nodes that the condenser's own nodes link
    // to. They are a snapshot: later writes in the same call do not refresh them.
    std::int32_t refc = 0, in = 0, out = 0;
    float hSup = 0, pSup = 0, pSuc = 0, tSuc = 0, href = 0;
};

// A node or link that is absent reads as 0 through link and nr, so a missing supply gives zero
// pressure and enthalpy instead of a bad access.
Cool coolSide(Cond& k) {
    Cool c;
    c.refc = k.i(cw::kCoolRefrigerant);
    c.in = k.i(cw::kCoolIn);
    c.out = k.i(cw::kCoolOut);
    const std::int32_t sup = k.link(c.in), ret = k.link(c.out);
    c.hSup = k.nr(sup, nw::kEnthalpy);
    c.pSup = k.nr(sup, nw::kPressure);
    c.pSuc = k.nr(ret, nw::kPressure);
    c.tSuc = REFGT_FP(k.rs, c.refc, c.pSuc);
    const std::int32_t ref = k.i(cw::kCoolRefHeat);
    // The word holds an index into the work array, not the heat itself; without one the reference
    // enthalpy is 0.
    c.href = ref > 0 ? k.rs.aa.r(ref) : 0.0f;
    return c;
}

float psatC(Cond& k, const Cool& c, float t) { return REFGP_FT(k.rs, c.refc, t); }
float tsatC(Cond& k, const Cool& c, float p) { return REFGT_FP(k.rs, c.refc, p); }

// Cooling coil drop at flow w and leaving specific volume v.
float coilDrop(const Cond& k, float w, float v) {
    // Both ratios are 1 at the design flow and volume, which gives back kCoilDp. At half the
    // design flow and the same volume the drop is 0.5^1.87, or about 0.27 of it. The clamps keep a
    // negative base away from pow, which would return NaN.
    return k.r(cw::kCoilDp) * std::pow(std::max(0.0f, w * k.r(cw::kCoolFlowInv)), 1.87f) *
           std::pow(std::max(0.0f, v * k.r(cw::kCoolDensity)), 1.6f);
}

// The largest cooling flow the supply and the coil pass (a reciprocal of 0:
// that drop was not given and limits nothing).
float supplyLimit(const Cond& k, const Cool& c, float pCoil) {
    // Scales the design flow by the pressure ratio to the power 1/1.87: a quarter of the reference
    // drop passes about 0.48 of the design flow. A negative pressure difference is clamped and
    // yields no flow.
    auto part = [&](float dp, float inv) {
        if (inv == 0.0f) return 1.0e20f;
        return std::pow(std::max(0.0f, dp) * inv, kExponent) * k.r(cw::kCoolFlowDesign);
    };
    // The smaller of two limits holds: one from the supply down to the return pressure, the other
    // from the supply down to the coil pressure.
    return std::min(part(c.pSup - c.pSuc, k.r(cw::kSupplyCoilInv)), part(c.pSup - pCoil, k.r(cw::kSupplyInv)));
}

// Wraps HX for the three ways it is used here: mode 1 is read for the heat, mode 2 for the cooling
// temperature and mode 4 for the hot one. Heat and both temperatures go by reference and may come
// back changed, so callers pass scratch variables. The flows are local copies, and the outlet
// values are dropped.
float hx(Cond& k, int mode, float& q, float coolFlow, float& tCool, float hotFlow, float& tHot) {
    float sf = coolFlow, so = 0.0f, df = hotFlow, dout = 0.0f;
    HX(k.rs, mode, k.i(cw::kHx), q, sf, tCool, so, df, tHot, dout);
    return q;
}

// Sets the design point of both sides from the design condensing temperature and the rated
// temperature difference. The hot side goes first, because its heat load fixes the cooling flow.
void design111(Cond& k) {
    RunState& rs = k.rs;
    const std::int32_t refg = k.refg(), out = k.out(), in = k.in();
    const Cool c = coolSide(k);
    const float tc = k.sr(sy::kDesignCondT);
    k.set(cw::kSetpoint, tc);
    k.set(cw::kCondT, tc);
    k.set(cw::kDesignTd, k.r(cw::kRatedTd));
    const float te = tc - k.r(cw::kRatedTd);
    k.set(cw::kEvapT, te);
    const float p = REFGP_FT(rs, refg, tc);
    // The subcooling is a share of the temperature difference: with 10 degrees between the two
    // sides and a ratio of 0.5 it is 5 degrees.
    const float sub = std::max(0.0f, (tc - te) * k.r(cw::kSubcoolRatio));
    k.set(cw::kSubcool, sub);
    k.nset(out, nw::kPressure, p);
    k.nset(out, nw::kEnthalpy, REFGH_LIQUID_FTS(rs, refg, tc, sub));
    // Reads the outlet enthalpy stored just above, so the outlet must be written before this line.
    const float dh = k.hIn() - k.nr(out, nw::kEnthalpy);
    // A rated capacity wins over the load computed from the entering design flow.
    const float q = k.r(cw::kRatedQ) > 0.0f ? k.byMult(k.r(cw::kRatedQ) * k.r(cw::kCapacityRatio)) : designLoad(k, dh);
    // Despite its name this word holds the design heat load. design119 reads it as a load and
    // takes 0 to mean that none was found.
    k.set(cw::kDesignUa, q);
    k.set(cw::kRejection, q);
    // A rated flow wins; otherwise the flow is what carries q over the enthalpy drop, and 0 when
    // there is no drop.
    const float hot = k.r(cw::kRatedFlow) > 0.0f ? k.byMult(k.r(cw::kRatedFlow)) : (dh != 0.0f ? q / dh : 0.0f);
    k.nset(out, nw::kFlow, hot);
    k.nset(in, nw::kFlow, hot);
    k.nset(in, nw::kPressure, p + k.r(cw::kPressureDrop));
    k.nset(in, nw::kEnthalpy, k.hIn());
    // Cooling side.
    const float pe = psatC(k, c, te);
    const float hOut = REFGH_VAPOR_FSP(rs, c.refc, k.r(cw::kLeavingSuperheat), pe);
    // The floor of 20 on the enthalpy rise, with the floor of 1 on the flow, keeps a missing or
    // nearly equal supply enthalpy from giving a division by zero or a huge flow.
    const float dhc = std::max(20.0f, hOut - c.hSup);
    const float flow = std::max(1.0f, q / dhc);
    k.nset(c.out, nw::kFlow, flow);
    k.nset(c.out, nw::kRequiredFlow, flow);
    k.nset(c.out, nw::kEnthalpy, hOut);
    // The coil's drop is given as a fall in saturation temperature, so it becomes a pressure by
    // taking the saturation pressures at both ends.
    float dpc = pe - psatC(k, c, te - k.r(cw::kCoilSatDrop));
    // Moves the drop from the reference flow to the design flow: twice the reference flow gives
    // 2^1.87, or about 3.7 times the drop.
    if (k.r(cw::kRefCoolingFlow) > 0.0f) dpc *= std::pow(flow / k.r(cw::kRefCoolingFlow), 1.87f);
    k.set(cw::kCoilDp, dpc);
    k.nset(c.out, nw::kPressureLimit, pe - dpc);
    if (k.i(cw::kHistory) != 0) CNVGCHECK(rs, 1, k.i(cw::kHistory));
    // Node heats count from the second system's reference enthalpy; the outlet then carries the
    // inlet's heat plus the rejection.
    const float heatIn = (c.hSup - c.href) * flow;
    k.nset(c.in, nw::kHeat, heatIn);
    k.nset(c.out, nw::kHeat, heatIn + q);
    k.nset(c.in, nw::kFlow, flow);
    k.nset(c.in, nw::kRequiredFlow, flow);
    const float dps = k.r(cw::kRefCoolingFlow) > 0.0f ? std::pow(flow / k.r(cw::kRefCoolingFlow), 1.87f) * k.r(cw::kSupplyDp)
                                                        : k.r(cw::kSupplyDp);
    k.nset(c.in, nw::kPressureLimit, pe + dps);
    // Without a supply pressure there is no saturation temperature to look up, so 105 is used.
    k.nset(c.in, nw::kRequiredTemp, c.pSup > 0.0f ? tsatC(k, c, c.pSup) : 105.0f);
    if (k.i(cw::kAuxMeter) > 0) k.nset(k.i(cw::kAuxMeter), node::kSecondVar, k.r(cw::kAuxKw));
}

// Sizes the heat exchanger and stores the reciprocals that the hourly pass multiplies by. It needs
// the load, temperatures and node flows of design111.
void design119(Cond& k) {
    RunState& rs = k.rs;
    if (k.r(cw::kDesignUa) == 0.0f) {
        noDesignLoad(k);
        return;
    }
    const Cool c = coolSide(k);
    const std::int32_t out = k.out();
    const float cool = k.nr(c.out, nw::kFlow), hot = k.nr(out, nw::kFlow);
    k.set(cw::kCoolFlowDesign, cool);
    const float v = REFGV_FPH(rs, c.refc, c.pSuc, k.nr(c.out, nw::kEnthalpy));
    k.set(cw::kCoolVolume, v);
    // A zero here makes coilDrop return no drop.
    k.set(cw::kCoolDensity, v != 0.0f ? 1.0f / v : 0.0f);
    const float tc = k.r(cw::kSetpoint), te = k.r(cw::kEvapT);
    // The exchanger is sized without the heat of subcooling, matching the solvers, which give it
    // only the heat down to saturated liquid. With a flow of 1000, a specific heat of 0.3 and 5
    // degrees of subcooling, 1500 is taken off the load.
    float q = k.r(cw::kDesignUa) -
              hot * REFGCP_LIQUID_FT(rs, k.refg(), tc) * std::max(0.0f, (tc - te) * k.r(cw::kSubcoolRatio));
    HX_DESIGN(rs, k.i(cw::kHx), q, cool, 1.0e20f, te, hot, 1.0f, tc);
    if (k.i(cw::kHx) > 0) rs.aa.setR(static_cast<std::int64_t>(k.i(cw::kHx)) + plantwords::hx::kDemandFactor, 1.0e20f);
    k.nset(out, nw::kDesignFlow, hot);
    k.set(cw::kRatedFlowInv, hot != 0.0f ? 1.0f / hot : 0.0f);
    k.set(cw::kCoolFlowInv, cool != 0.0f ? 1.0f / cool : 0.0f);
    const float both = k.r(cw::kSupplyDp) + k.r(cw::kCoilSatDrop);
    k.set(cw::kSupplyCoilInv, both > 0.0f ? 1.0f / both : 0.0f);
    k.set(cw::kSupplyInv, k.r(cw::kSupplyDp) > 0.0f ? 1.0f / k.r(cw::kSupplyDp) : 0.0f);
    k.set(cw::kDesignPower, k.r(cw::kFanPower) + k.r(cw::kAuxKw));
    // Under control 2 this difference below the setpoint becomes the floor of the evaporating
    // temperature, in estimate and in the hourly pass.
    if (k.i(cw::kCoolingCtrl) == 2) k.set(cw::kApproach2, k.r(cw::kRatedTd));
}

// With the fallback of 0.1 this is 0.02 degrees.
float temperatureTolerance(const RunState& rs) {
    return 0.2f * parameter(rs, plantwords::params::kTempTolerance, 0.1f);
}

// Finds the heat and hot flow the condenser can take at the required temperature with the present
// return pressure. It iterates on both flows, starting from those of the last estimate, and then
// applies the supply limit.
void estimate(Cond& k) {
    RunState& rs = k.rs;
    const Cool c = coolSide(k);
    const std::int32_t out = k.out(), refg = k.refg();
    const float tc = k.requiredT();
    k.set(cw::kSetpoint, tc);
    // Cleared first so that the early return below leaves no capacity on the outlet.
    k.nset(out, nw::kCapacityFlow, 0.0f);
    float hot = std::max(0.01f, k.r(cw::kLastHotFlow)), cool = std::max(0.01f, k.r(cw::kLastCoolFlow));
    // Refrigerant that already boils at or above the condensing temperature cannot take up heat.
    // The stored starting flows stay as they were.
    if (c.tSuc >= tc) {
        k.set(cw::kAvailable, 0.0f);
        return;
    }
    // kNone lies far below real temperatures, so as a floor it never binds.
    const float tf = k.i(cw::kCoolingCtrl) == 2 ? tc - k.r(cw::kApproach2) : kNone;
    const float hIn = k.hIn(), hl = REFGH_LIQUID_FT(rs, refg, tc);
    const float tol = 0.2f * parameter(rs, plantwords::params::kFlowTolerance, 0.01f);
    float hOutCool = k.nr(c.out, nw::kEnthalpy), pCoil = c.pSuc, te = c.tSuc, q = 0.0f, dhc = 20.0f;
    for (int n = 1;; ++n) {
        const float v = REFGV_FPH(rs, c.refc, c.pSuc, hOutCool);
        pCoil = coilDrop(k, cool, v) + c.pSuc;
        // The coil pressure sets the evaporating temperature, held between the control's floor and
        // tc. With tc 95 and an approach of 10, a saturation temperature of 80 is raised to 85.
        te = std::min(tc, std::max(tf, tsatC(k, c, pCoil)));
        float th = tc, tcool = te;
        q = 0.0f;
        hx(k, 1, q, cool, tcool, hot, th);
        // The hot flow follows from the heat down to saturated liquid; subcooling enters just
        // below, in the heat that the cooling flow must carry.
        const float hotNew = hIn - hl != 0.0f ? q / (hIn - hl) : 0.0f;
        const float td = tc - te;
        const float hOutHot = REFGH_LIQUID_FTS(rs, refg, tc, td * k.r(cw::kSubcoolRatio));
        const float qs = (hIn - hOutHot) * hotNew;
        // The gas cannot leave warmer than the condensing side, so the superheat is capped at the
        // temperature difference.
        hOutCool = REFGH_VAPOR_FTS(rs, c.refc, te, std::max(0.0f, std::min(k.r(cw::kLeavingSuperheat), td)));
        dhc = hOutCool - c.hSup;
        cool = dhc != 0.0f ? std::max(0.01f, qs / dhc) : cool;
        // The tolerance is relative for flows above 1 and absolute below, so a flow near zero can
        // still converge. At the fallback, tol is 0.002, or 1 unit of flow at 500.
        const bool done = std::fabs(hotNew - hot) <= tol * std::max(std::fabs(hotNew), 1.0f);
        hot = std::max(0.01f, hotNew);
        if (done) break;
        // After kMaxRounds passes a message is issued and the last values are used as they stand.
        if (n >= kMaxRounds) {
            CNVGMSG2(rs, 3, kLabel, k.c);
            break;
        }
    }
    k.set(cw::kAvailable, q);
    k.set(kEstimateEvapT, te);
    // Stored before the supply limit is applied, so the next estimate starts from the flow of the
    // unlimited solution.
    k.set(cw::kLastHotFlow, hot);
    k.set(cw::kLastCoolFlow, cool);
    const float qmax = dhc * supplyLimit(k, c, pCoil);
    if (q > qmax) {
        // The flow shrinks with the heat: q 120 against qmax 90 turns a flow of 400 into 300.
        hot = q > 0.0f ? hot * qmax / q : 0.0f;
        k.set(cw::kAvailable, qmax);
    }
    k.nset(out, nw::kCapacityFlow, hot);
}

// The solvers' working state.
struct Work {
    // solverA alone sets te and lastDrop, and ranA records that it ran. tf is the floor of the
    // evaporating temperature and must be set before solverA is called.
    float m = 0, hIn = 0, hOutHot = 0, hOutCool = 0, cool = 0, te = 0, tf = kNone, lastDrop = 0;
    bool ranA = false;
};

// Solver A: floats the condensing temperature; the evaporating temperature
// follows from the coil pressure.
void solverA(Cond& k, const Cool& c, Work& w) {
    RunState& rs = k.rs;
    const float tol = temperatureTolerance(rs);
    float e = 1.0e20f, e0 = 1.0e20f, relax = 1.0f;
    w.ranA = true;
    for (int n = 1;; ++n) {
        const float q = std::max(1.0f, (w.hIn - w.hOutHot) * w.m);
        k.set(cw::kRejection, q);
        const float dhc = w.hOutCool - c.hSup;
        w.cool = dhc > 0.0f ? q / dhc : 0.0f;
        // Tested after the heat and cooling flow are recomputed, so these match the last
        // correction of the temperatures. The starting error of 1e20 rules out an exit on the
        // first pass.
        if (std::fabs(e) < tol) {
            k.nset(c.out, nw::kRequiredFlow, w.cool);
            return;
        }
        const float v = REFGV_FPH(rs, c.refc, c.pSuc, w.hOutCool);
        w.lastDrop = coilDrop(k, w.cool, v);
        w.te = std::max(w.tf, tsatC(k, c, w.lastDrop + c.pSuc));
        float qc = std::max(1.0f, (w.hIn - REFGH_LIQUID_FT(rs, k.refg(), k.r(cw::kCondT))) * w.m);
        float tcool = w.te, th = k.r(cw::kCondT);
        hx(k, 4, qc, w.cool, tcool, w.m, th);
        e = th - k.r(cw::kCondT);
        // An error that changes sign and keeps more than half its size means the steps overshoot,
        // so they are halved. Errors of 2 and then -1.5 give a ratio of -0.75 and do so; 2 and
        // then -0.5 do not.
        if (e / e0 < -0.5f) relax *= 0.5f;
        e0 = e;
        k.set(cw::kCondT, k.r(cw::kCondT) + relax * e);
        const float td = k.r(cw::kCondT) - w.te;
        w.hOutCool = REFGH_VAPOR_FTS(rs, c.refc, w.te, std::min(k.r(cw::kLeavingSuperheat), td));
        k.set(cw::kSubcool, td * k.r(cw::kSubcoolRatio));
        w.hOutHot = REFGH_LIQUID_FTS(rs, k.refg(), k.r(cw::kCondT), k.r(cw::kSubcool));
        if (n >= kMaxRounds) {
            CNVGMSG2(rs, 1, kLabel, k.c);
            // A zero error sends the next pass through the normal exit, which still updates the
            // heat and flow.
            e = 0.0f;
        }
    }
}

// Solver B: holds the condensing temperature at the setpoint and finds the
// evaporating temperature that moves the heat.
void solverB(Cond& k, const Cool& c, Work& w) {
    RunState& rs = k.rs;
    const float tol = temperatureTolerance(rs);
    k.set(cw::kCondT, k.r(cw::kSetpoint));
    // Computed once, because neither the condensing temperature nor the flow changes in this loop.
    // Each pass hands the exchanger the copy qq, so qc survives whatever comes back.
    float qc = std::max(1.0f, (w.hIn - REFGH_LIQUID_FT(rs, k.refg(), k.r(cw::kCondT))) * w.m);
    float e = 1.0e20f, e0 = 1.0e20f, relax = 1.0f;
    for (int n = 1;; ++n) {
        const float q = std::max(1.0f, (w.hIn - w.hOutHot) * w.m);
        k.set(cw::kRejection, q);
        const float dhc = w.hOutCool - c.hSup;
        w.cool = dhc > 0.0f ? q / dhc : 0.0f;
        if (std::fabs(e) < tol) return;
        float tcool = k.r(cw::kEvapT), th = k.r(cw::kCondT), qq = qc;
        hx(k, 2, qq, w.cool, tcool, w.m, th);
        e = tcool - k.r(cw::kEvapT);
        if (e / e0 < -0.5f) relax *= 0.5f;
        e0 = e;
        // Starts from the evaporating temperature last stored, by the design or an earlier
        // solution, and overwrites it. The step control is that of solverA.
        k.set(cw::kEvapT, k.r(cw::kEvapT) + relax * e);
        const float td = k.r(cw::kCondT) - k.r(cw::kEvapT);
        w.hOutCool = REFGH_VAPOR_FTS(rs, c.refc, k.r(cw::kEvapT), std::min(k.r(cw::kLeavingSuperheat), td));
        k.set(cw::kSubcool, td * k.r(cw::kSubcoolRatio));
        w.hOutHot = REFGH_LIQUID_FTS(rs, k.refg(), k.r(cw::kCondT), k.r(cw::kSubcool));
        if (n >= kMaxRounds) {
            CNVGMSG2(rs, 2, kLabel, k.c);
            e = 0.0f;
        }
    }
}

// Solves the flow found on the outlet node. Without flow no solver runs, and the condensing
// temperature and coil pressure keep their last values.
void hourly(Cond& k, std::int32_t mode) {
    RunState& rs = k.rs;
    const std::int32_t out = k.out(), in = k.in(), refg = k.refg();
    const Cool c = coolSide(k);
    const float m = k.nr(out, nw::kFlow);
    k.nset(in, nw::kFlow, m);
    const float aux = auxPower(k, m);
    Work w;
    w.m = m;
    w.hIn = k.hIn();
    w.hOutHot = k.nr(out, nw::kEnthalpy);
    w.hOutCool = k.nr(c.out, nw::kEnthalpy);
    if (m == 0.0f) {
        k.nset(c.out, nw::kFlow, 0.0f);
        k.nset(c.out, nw::kRequiredFlow, 0.0f);
        k.set(cw::kRejection, 0.0f);
        // Equal enthalpies in and out agree with the zero rejection.
        w.hOutHot = w.hIn;
    } else {
        // Places the setpoint within the throttling range by load: at no flow r is 0.5, at rated
        // flow or above -0.5 or close to it. With a range of 4, rated flow puts the setpoint 2
        // above the required temperature and a quarter of it puts it 1 below.
        const float r = std::clamp(0.5f - m * k.r(cw::kRatedFlowInv), -0.5f, 0.5f);
        k.set(cw::kSetpoint, k.requiredT() - k.sr(sy::kThrottle) * r);
        const float tIn = REFGT_FPH(rs, refg, k.nr(k.inColl(), nw::kPressure), w.hIn);
        switch (k.i(cw::kCoolingCtrl)) {
            case 1: {
                // The condensing temperature floats on whatever the return pressure gives, so the
                // return's saturation temperature is the floor.
                w.tf = c.tSuc;
                solverA(k, c, w);
                // The coil pressure that would bring condensing to the setpoint at the same
                // temperature difference: with setpoint 95, condensing 92 and evaporating 82,
                // saturation at 85.
                k.set(cw::kCoolPressureHold, psatC(k, c, k.r(cw::kSetpoint) - (k.r(cw::kCondT) - w.te)));
                break;
            }
            case 2:
                w.tf = k.r(cw::kSetpoint) - k.r(cw::kApproach2);
                solverA(k, c, w);
                // The hold lies downstream of the coil, so the coil's drop comes off the
                // saturation pressure.
                k.set(cw::kCoolPressureHold, psatC(k, c, w.tf) - w.lastDrop);
                break;
            case 3: {
                solverB(k, c, w);
                // The pressure the hold needs at the coil: saturation at the
                // evaporating temperature found, less the coil's drop.
                const float v = REFGV_FPH(rs, c.refc, c.pSuc, w.hOutCool);
                k.set(cw::kCoolPressureHold, psatC(k, c, k.r(cw::kEvapT)) - coilDrop(k, w.cool, v));
                // A hold can only keep the coil above the return pressure. When the setpoint would
                // need less than that, it cannot be met, and the condensing temperature floats
                // through solverA instead.
                if (k.r(cw::kCoolPressureHold) < c.pSuc) {
                    w.tf = c.tSuc;
                    solverA(k, c, w);
                }
                break;
            }
            default: break;
        }
        const float te = w.ranA ? w.te : k.r(kEstimateEvapT);
        // The coil cannot be below the return's saturation, whatever temperature was found.
        k.set(cw::kCoilPressure, psatC(k, c, std::max(te, c.tSuc)));
        k.set(cw::kCoolFlowLimit, supplyLimit(k, c, k.r(cw::kCoilPressure)));
        bool limited = false;
        // With less flow than the solver wanted, the coil pressure is worked out again from the
        // flow that passes.
        if (w.cool > k.r(cw::kCoolFlowLimit)) {
            w.cool = k.r(cw::kCoolFlowLimit);
            const float v = REFGV_FPH(rs, c.refc, c.pSuc, w.hOutCool);
            k.set(cw::kCoilPressure, coilDrop(k, w.cool, v) + c.pSuc);
            float tl = tsatC(k, c, k.r(cw::kCoilPressure));
            if (k.i(cw::kCoolingCtrl) == 2) tl = std::max(tl, w.tf);
            // The most this flow can carry is with gas leaving as warm as the hot gas enters.
            const float qmax = (REFGH_VAPOR_FTS(rs, c.refc, tl, tIn - tl) - c.hSup) * w.cool;
            // If qmax still covers the rejection, the load stands and the smaller flow merely
            // leaves warmer. Otherwise the rejection falls to qmax and the hot outlet is
            // recomputed from it.
            if (qmax < k.r(cw::kRejection)) {
                limited = true;
                if (w.cool > 0.0f) {
                    k.set(cw::kRejection, qmax);
                    w.hOutCool = qmax / w.cool + c.hSup;
                    w.hOutHot = w.hIn - qmax / m;
                    const float cp = REFGCP_LIQUID_FT(rs, refg, k.r(cw::kCondT));
                    // Adding the subcooling heat back gives the enthalpy of saturated liquid, from
                    // which the condensing temperature is read.
                    k.set(cw::kCondT, REFGT_LIQUID_FH(rs, refg, w.hOutHot + cp * k.r(cw::kSubcool)));
                } else {
                    k.set(cw::kRejection, 0.0f);
                    w.hOutHot = w.hIn;
                    k.set(cw::kCondT, tIn);
                }
            }
        }
        // Closes the cooling side's balance: a rejection of 6000 at a flow of 100 from a supply
        // enthalpy of 40 leaves at 100. The limited case has already done this.
        if (!limited && w.cool > 0.0f) w.hOutCool = k.r(cw::kRejection) / w.cool + c.hSup;
        k.nset(c.out, nw::kFlow, w.cool);
        k.nset(c.out, nw::kEnthalpy, w.hOutCool);
    }
    // The history may damp the cooling outlet; the inlet and the heats
    // follow what it leaves, so the cooling side balances the rejection.
    if (k.i(cw::kHistory) != 0) CNVGCHECK(rs, mode == 31 ? 1 : 0, k.i(cw::kHistory));
    // Cooling nodes.
    const float flow = k.nr(c.out, nw::kFlow);
    k.nset(c.in, nw::kFlow, flow);
    k.nset(c.in, nw::kRequiredFlow, flow);
    const float heatIn = (c.hSup - c.href) * flow;
    k.nset(c.in, nw::kHeat, heatIn);
    k.nset(c.out, nw::kHeat, heatIn + k.r(cw::kRejection));
    k.nset(c.in, nw::kPressureLimit,
           std::pow(std::max(0.0f, flow * k.r(cw::kCoolFlowInv)), 1.87f) * k.r(cw::kSupplyDp) + k.r(cw::kCoilPressure));
    k.nset(c.in, nw::kRequiredTemp, tsatC(k, c, c.pSup));
    // Hot nodes.
    const float p = REFGP_FT(rs, refg, k.r(cw::kCondT));
    k.nset(out, nw::kPressure, p);
    k.nset(out, nw::kEnthalpy, w.hOutHot);
    k.nset(out, nw::kHeat, k.r(cw::kRejection));
    k.nset(in, nw::kPressure, p + outletDrop(k, m));
    // This kind has no fan, so the links receive auxiliary power alone.
    writeLinks(k, 0.0f, aux);
}

// The cooling refrigerant belongs to the system that owns the return circuit, so mode 201 must
// have resolved that circuit. Without a circuit or system the two cooling words are left
// untouched.
void setup205(Cond& k) {
    RunState& rs = k.rs;
    k.setI(cw::kRefrigerant, k.si(sy::kRefrigerant));
    const std::int32_t ret = k.i(cw::kReturnCircuit);
    const std::int32_t cs = ret > 0 ? rs.aa.i(static_cast<std::int64_t>(ret) + rfgwords::circuit::kSystem) : 0;
    if (cs > 0) {
        k.setI(cw::kCoolRefrigerant, rs.aa.i(static_cast<std::int64_t>(cs) + sy::kRefrigerant));
        k.setI(cw::kCoolRefHeat, IA_REFGHREF(rs, cs));
    }
}

// Registers the cooling nodes and the auxiliary link with a history, so it must follow the making
// of the nodes. Where the history word is 0, the later convergence checks are skipped.
void setup208(Cond& k) {
    RunState& rs = k.rs;
    std::int32_t l = 0;
    for (int w : {cw::kCoolIn, cw::kCoolOut, cw::kAuxMeter})
        if (k.i(w) > 0) LISTADD(rs, l, k.i(w));
    if (l != 0) LISTXNODES(rs, l, l);
    namespace pp = plantwords::params;
    const std::int32_t o = k.i(cw::kCoolOut);
    TestedVars t{};
    // The tested values all sit on the cooling outlet, because the hourly pass derives the inlet's
    // flow, heat and pressure limit from it.
    t[0] = TestedVar{o + nw::kFlow, parameter(rs, pp::kFlowTolerance, 0.01f), 2};
    t[1] = TestedVar{o + nw::kEnthalpy, parameter(rs, pp::kEnthalpyTolerance, 0.01f), 1};
    t[2] = TestedVar{o + nw::kRequiredFlow, parameter(rs, pp::kFlowTolerance, 0.01f), 2};
    t[3] = TestedVar{o + nw::kPressureLimit, parameter(rs, pp::kHeadTolerance, 0.01f), 1};
    k.setI(cw::kHistory, NEWHISTORY(rs, k.sys(), k.sys(), k.c, l, 0, 0, 3, 1.5f, t));
}

}  // namespace

// Report modes are answered first and go no further; a mode without a case does nothing.
void CONDENSER_REFG(RunState& rs, std::int32_t mode, std::int32_t c) {
    Cond k{rs, c, condenserWords(rs, c)};
    if (reports(k, mode)) return;
    switch (mode) {
        case 201: {
            resolveShared(k);
            // Each circuit word is overwritten with its resolved reference, which modes 203 and
            // 205 then read.
            k.setI(cw::kSupplyCircuit, JCOMPONENT(rs, rfgwords::circuit::kKind, k.i(cw::kSupplyCircuit)));
            k.setI(cw::kReturnCircuit, JCOMPONENT(rs, rfgwords::circuit::kKind, k.i(cw::kReturnCircuit)));
            const std::int32_t cool = NEWFLUIDPROPERTIES(rs, c, 0, 32, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
            const std::int32_t hot = NEWFLUIDPROPERTIES(rs, c, 0, 34, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
            k.setI(cw::kFluidA, cool);
            k.setI(cw::kFluidB, hot);
            k.setI(cw::kHx, NEWHX(rs, c, plantwords::hx::kConductance, 0.0f, cool, k.r(cw::kCoolFilm), hot,
                                  k.r(cw::kHotFilm)));
            // Warns when neither the auxiliary nor the fan meter is there to take the power.
            if (k.r(cw::kAuxKw) > 0.0f && k.i(cw::kAuxMeter) <= 0 && k.i(cw::kFanMeter) <= 0) {
                MSGSIM(rs, -2);
                messageLine(rs, "Condenser: " + k.name() + " has auxiliary power but no");
                messageLine(rs, "meter; it is charged to the default electric meter link.");
            }
            break;
        }
        case 203:
            makeNodes(k);
            k.setI(cw::kCoolIn, NEWNODE(rs, k.sys(), c, c, k.i(cw::kSupplyCircuit), 61, 1, 0, 1.0f));
            k.setI(cw::kCoolOut, NEWNODE(rs, k.sys(), c, c, k.i(cw::kReturnCircuit), 62, 2, 0, 1.0f));
            for (int w : {cw::kCoolIn, cw::kCoolOut}) {
                // Both words are marked as unset until design111 writes its requirements.
                k.nset(k.i(w), nw::kRequiredTemp, kNone);
                k.nset(k.i(w), nw::kPressureLimit, kNone);
            }
            break;
        case 205: setup205(k); break;
        case 208: setup208(k); break;
        case 210: dumpLine(k, k.i(cw::kCoolIn), k.i(cw::kCoolOut)); break;
        case 111: design111(k); break;
        case 119: design119(k); break;
        case 25: estimate(k); break;
        case 31:
        case 32: hourly(k, mode); break;
        default: break;
    }
}

}  // namespace engine
