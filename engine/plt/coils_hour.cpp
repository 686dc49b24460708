// The coils in each plant iteration of the hour: the coil load the air side
// left becomes the coil's flow, bypass flow, return temperature, returned
// load, head and (for loops reset by their coils) needed supply temperature.
#include <algorithm>
#include <cmath>

#include "coils_internal.h"
#include "engine/fault.h"
#include "engine/curves.h"
#include "engine/plt/fluid.h"

namespace engine::plt::coils {

namespace {

namespace n = cw::cnode;
namespace lw = cw::loop;
namespace sw = cw::sys;
namespace zw = cw::zis;

// Worked out once per system in coilsHour() and held as floats of 0 or 1, because they go straight
// into the nodes' status word; a loaded coil overwrites that with 2.
struct Flags {
    float heatActive = 0.0f;
    float coolActive = 0.0f;
};

// The coil's nodes, sub-record, history and loop of this iteration.
struct Ends {
    std::int32_t sup = 0, ret = 0, fluid = 0, hist = 0, loop = 0;
    float cp = 0.0f;   // loop capacity factor
    float ts = 0.0f;   // supply temperature
    // Head beyond the coil on the return side; the coil's own drop is added to it to give the
    // supply node's head.
    float retHead = 0.0f;
};

// Reads the loop and both nodes without testing them, so runs() must have accepted the coil first,
// or its condenser when the two share nodes. The supply temperature is taken once and serves the
// whole calculation.
[[gnu::always_inline]] inline Ends endsOf(const RunState& rs, const Coil& c) {
    Ends e;
    e.loop = c.loop(rs);
    e.sup = c.supply(rs);
    e.ret = c.ret(rs);
    e.fluid = c.iRec(rs, c.kind->fluid);
    e.hist = c.iRec(rs, c.kind->history);
    e.cp = R(rs, e.loop, lw::kCapacityFactor);
    e.ts = supplyTemperature(rs, e.sup, e.loop);
    e.retHead = returnSideHead(rs, e.ret);
    return e;
}

bool loopOff(const RunState& rs, std::int32_t loop) { return I(rs, loop, lw::kDayState) == lw::kOff; }

float curve1(RunState& rs, std::int32_t owner, std::int32_t curve, float x) { return CURVE(rs, owner, curve, x, 0.0f); }

// The ratio x that solves curve(x) = z; `fallback` when the curve has no root.
float invertX(RunState& rs, std::int32_t owner, std::int32_t curve, float z, float fallback) {
    // x goes in holding the fallback and the status is not looked at, so the fallback depends on
    // CURVEINVERT leaving x alone when it finds no root.
    float x = fallback, y = 0.0f;
    std::int32_t status = 0;
    CURVEINVERT(rs, owner, curve, 1, x, y, z, status);
    return x;
}

float clampTo(float v, float lo, float hi) { return std::max(lo, std::min(hi, v)); }
// A zero divisor gives 0, so a coil with no capacity or design flow ends with a zero ratio instead
// of infinity.
float safeDiv(float a, float b) { return b != 0.0f ? a / b : 0.0f; }

// Air-flow ratio with the floor: the ratio for the curve and the capacity factor.
void airRatio(float ratio, float& rA, float& fA) {
    // Below the floor the curve is read at the floor and the capacity shrinks in proportion: a
    // ratio of half kMinAirRatio gives rA = kMinAirRatio and fA = 0.5. At the floor itself fA is
    // 1, so there is no jump.
    rA = ratio;
    fA = 1.0f;
    if (rA < cw::kMinAirRatio) {
        fA = rA / cw::kMinAirRatio;
        rA = cw::kMinAirRatio;
    }
}

// Part-load ratio Q / (factor x A), at most 1.0 (1.0 when there is no capacity).
float partLoad(float q, float factor, float a) {
    // Heating loads and capacities both count as negative, so -50 over -100 gives 0.5 just as 50
    // over 100 does. The upper limit means a coil asked for more than it can give runs at full
    // load.
    const float d = factor * a;
    if (!(d != 0.0f)) return 1.0f;
    return std::min(1.0f, q / d);
}

// Common closing step. head: compute the supply node's head from the total
// flow. total: the total flow to use (negative: coil + bypass flow).
[[gnu::always_inline]] inline void close(RunState& rs, const Ends& e, float q, bool head, float total = -1.0f) {
    // The return and supply nodes' words 1 .. 26 through one checked span each.
    Word* const RT = rs.aa.span(static_cast<std::int64_t>(e.ret) + 1, n::kStatus) - 1;
    // The pointers are set back by one so that word numbers index them directly. They stay in use
    // across the FLUIDDP call, so that call must not move the array, and words past kStatus are
    // outside the span.
    Word* const SP = rs.aa.span(static_cast<std::int64_t>(e.sup) + 1, n::kStatus) - 1;
    // A caller passing its own total bypasses the sum; zero is a real value here and means no
    // flow.
    if (total < 0.0f) total = RT[n::kCoilFlow].r() + RT[n::kBypassFlow].r();
    RT[n::kTotalFlow].setR(total);
    if (total <= 0.0f || e.cp <= 0.0f) {
        // Without flow the return temperature keeps its last value, as no new one can be computed.
        RT[n::kLoad].setR(0.0f);
    } else {
        // The load sets the temperature change: q = -100000, cp = 500, total = 10 and ts = 180
        // give 180 - 20 = 160. The returned load is then counted from the loop's outlet
        // temperature, not from ts: with an outlet at 182 it is 10 x 500 x (160 - 182) = -110000.
        const float tr = q / (e.cp * total) + e.ts;
        RT[n::kTemperature].setR(tr);
        RT[n::kLoad].setR(total * e.cp * (tr - R(rs, e.loop, lw::kOutletTemp)));
    }
    // The six words copied one by one, in this order (a loop over a list of
    // word numbers is not unrolled).
    SP[n::kCoilFlow] = RT[n::kCoilFlow];
    // Fraction and status are copied too, so the coil must have set them on the return node before
    // it closes.
    SP[n::kBypassFlow] = RT[n::kBypassFlow];
    SP[n::kTotalFlow] = RT[n::kTotalFlow];
    SP[n::kLoad] = RT[n::kLoad];
    SP[n::kFraction] = RT[n::kFraction];
    SP[n::kStatus] = RT[n::kStatus];
    // With head false the supply node's head is left alone, for coils that set it themselves.
    if (head) SP[n::kHead].setR(FLUIDDP(rs, e.fluid, RT[n::kTotalFlow].r()) + e.retHead);
    const float f = RT[n::kFraction].r();
    // The flow while the coil runs: a mean of 3 with a fraction of 0.5 gives 6. Bypass flow is not
    // part of it, and a zero fraction gives 0.
    const float op = f > 0.0f ? RT[n::kCoilFlow].r() / f : 0.0f;
    SP[n::kOperatingFlow].setR(op);
    RT[n::kOperatingFlow].setR(op);
    // Must come last: the history watches words written above and the needed temperature, which
    // the coil has to set before it calls close().
    CNVGCHECK(rs, 1, e.hist);
}

// Both words are written together, so that neither keeps a flow from an earlier iteration.
void setFlows(RunState& rs, const Ends& e, float coil, float bypass) {
    setR(rs, e.ret, n::kCoilFlow, coil);
    setR(rs, e.ret, n::kBypassFlow, bypass);
}

// ---- hot-water coils -------------------------------------------------------------

enum class Hot { kHeating, kPreheat, kReheat, kBaseboard };

// One routine for four coils: the switch picks load, air temperature, fraction and air flows, and
// the rest runs on those. First comes the water flow at the present supply temperature, then the
// supply temperature the coil would need, then the extra load of the heating coil, and close()
// writes the results to the nodes.
[[gnu::always_inline]] inline void hotWater(RunState& rs, const Coil& c, Hot variant, const Flags& fl) {
    const Ends e = endsOf(rs, c);
    const std::int32_t isp = c.isp;
    const std::int64_t s = isp;
    const std::int32_t type = rs.aa.i(s + sw::kType);
    const std::int32_t valve = c.i(rs, c.kind->valve);
    const float C = c.capacity(rs);
    const float F = c.rRec(rs, c.kind->flow);
    const float D = c.rRec(rs, c.kind->desdt);
    // The defaults stand where a variant sets nothing: the preheat coil has no air flows, and the
    // fraction stays 1 for the baseboard.
    float q = 0.0f, ta = 0.0f, f = 1.0f, airNow = 0.0f, airDesign = 0.0f, status = fl.heatActive;
    switch (variant) {
    case Hot::kHeating:
        q = rs.aa.r(s + sw::kHeatLoad);
        ta = rs.aa.r(s + sw::kHeatAirT);
        f = rs.aa.r(s + sw::kHeatFraction);
        airNow = rs.aa.r(s + sw::kHeatAirFlow);
        airDesign = rs.aa.r(s + sw::kHeatAirDesign);
        break;
    case Hot::kPreheat:
        q = rs.aa.r(s + sw::kPreheatLoad);
        ta = rs.aa.r(s + sw::kPreheatAirT);
        f = rs.aa.r(s + sw::kPreheatFraction);
        break;
    case Hot::kReheat:
        q = c.rRec(rs, zw::kCoilLoad);
        ta = c.rRec(rs, zw::kReheatAirT);
        f = c.rRec(rs, zw::kFraction);
        airNow = c.rRec(rs, zw::kAirFlow);
        airDesign = c.rRec(rs, zw::kReheatAirDesign);
        break;
    case Hot::kBaseboard:
        q = c.rRec(rs, zw::kBaseboardLoad);
        ta = c.rRec(rs, zw::kBaseboardAirT);
        f = 1.0f;
        // Adding 0.1 before cutting to a whole number guards against a 1 stored slightly low: 0.95
        // becomes 1, while 0.5 becomes 0.
        status = static_cast<float>(static_cast<int>(rs.aa.r(s + sw::kHeatOn) + 0.1f));
        break;
    }
    const std::int32_t c319 = rs.aa.i(s + sw::kHwAirCurve), c318 = rs.aa.i(s + sw::kHwTempCurve);
    const std::int32_t c335 = rs.aa.i(s + sw::kHwWaterCurve);
    // Heating loads are negative, so a load beyond the threshold lies below it.
    const bool loaded = q < cw::kHeatThreshold;
    // Available capacity at an air-flow ratio (the preheat coil has no air-flow curve).
    auto available = [&](float ratio) {
        // The fraction scales the capacity to the part of the hour the coil runs, to match a load
        // that is the hour's mean.
        if (variant == Hot::kPreheat) return C * f;
        float rA = 0.0f, fA = 1.0f;
        airRatio(ratio, rA, fA);
        return fA * C * f * curve1(rs, isp, c319, rA);
    };
    auto modulatingRatio = [&]() {
        switch (variant) {
        // The reheat coil's design flow is scaled by f, giving the ratio while it runs: 400
        // against 1000 with f = 0.5 is 0.8. The baseboard has no measured air flow, so its load
        // ratio stands in: 0.49 gives 0.7, and the limits keep the result between about 0.55 and
        // 1.
        case Hot::kHeating: return safeDiv(airNow, airDesign);
        case Hot::kReheat: return safeDiv(airNow, airDesign * f);
        case Hot::kBaseboard: return std::sqrt(clampTo(safeDiv(q, C), 0.3f, 1.0f));
        default: return 1.0f;
        }
    };
    // close() divides the coil flow by this fraction, so a baseboard without load must carry 0 and
    // one with load 1.
    setR(rs, e.ret, n::kFraction, variant == Hot::kBaseboard ? (loaded ? 1.0f : 0.0f) : f);
    setR(rs, e.ret, n::kStatus, status);
    float coil = 0.0f, bypass = 0.0f;
    if (loopOff(rs, e.loop)) {
        // no flow
    } else if (valve != cw::kThreeWayValve) {
        const bool fixedFlow = (variant == Hot::kHeating && type == 17) ||
                               (variant == Hot::kReheat && (type == 6 || type == 7));
        if (variant == Hot::kHeating && type == 25) {
            // The flow follows the load in a straight line: q = -30, C = -100 and F = 20 give 6.
            // No curve or temperature enters.
            coil = safeDiv(q, C) * F;
        } else if (variant == Hot::kReheat && type == 8) {
            if (loaded) coil = std::min(1.0f, safeDiv(q, C)) * F;
        } else if (loaded && fixedFlow) {
            // The design flow runs for the coil's fraction of the hour, however small the load.
            coil = F * f;
        } else if (loaded) {
            // The present air-to-water difference over the design one: ta = 60, ts = 160 and D =
            // -125 give 0.8. Water no warmer than the air gives a negative ratio, which becomes 0.
            float rT = safeDiv(ta - e.ts, D);
            rT = rT <= 0.0f ? 0.0f : std::min(rT, cw::kMaxTempRatio);
            const float a = available(modulatingRatio());
            const float p = partLoad(q, curve1(rs, isp, c318, rT), a);
            const float at03 = rs.aa.r(s + sw::kHwCurveAt03);
            // The curve gives load from water flow, so it is inverted to find the flow. Below at03
            // a straight line through zero replaces it: a p of half at03 gives half of
            // kMinAirRatio. Testing at03 for zero or less keeps that line from dividing by zero.
            const float x = (p >= at03 || at03 <= 0.0f) ? invertX(rs, isp, c335, p, p) : p * cw::kMinAirRatio / at03;
            coil = x * F * f;
        }
    } else {
        // A three-way valve draws the design flow for as long as the loop is on, whatever the
        // load, and the flow counts as bypass.
        bypass = F * R(rs, e.loop, lw::kOnFraction);
        // On a two-pipe loop the heating and cooling coils use the same connection; dropping the
        // bypass of the coil without load keeps it from being added to the other's flow.
        if (q >= 0.0f && twoPipe(rs, e.loop)) bypass = 0.0f;
    }
    setFlows(rs, e, coil, bypass);
    if (loaded) {
        setR(rs, e.ret, n::kStatus, 2.0f);
        const bool fixedT = (variant == Hot::kHeating && type == 25) || (variant == Hot::kReheat && type == 8);
        if (fixedT) {
            setR(rs, e.sup, n::kNeededT, R(rs, e.loop, lw::kHeatSetpoint));
        } else if (I(rs, e.loop, lw::kHeatControl) == lw::kLoadReset || R(rs, e.loop, lw::kHeatAvailable) < 1.0f) {
            // Here the water flow is given and the temperature is sought. A kLoopRatioValve coil
            // gets the loop's present flow ratio, the others full flow.
            const float x = valve == cw::kLoopRatioValve ? R(rs, e.loop, lw::kFlowRatio) : 1.0f;
            float ratio = modulatingRatio();
            // For the needed temperature the ratio is taken without f, unlike in the flow
            // calculation; f still enters through available().
            if (variant == Hot::kReheat) ratio = safeDiv(airNow, airDesign);
            const float a = available(ratio);
            const float p = partLoad(q, curve1(rs, isp, c335, x), a);
            // Starts at 1, the design difference, which stands if the inversion leaves it
            // unchanged.
            float rT = 1.0f, y = 0.0f;
            std::int32_t st = 0;
            CURVEINVERT(rs, isp, c318, 1, rT, y, p, st);
            // The flow calculation's ratio turned round: ta = 60, rT = 0.8 and D = -125 ask for 60
            // + 100 = 160.
            setR(rs, e.sup, n::kNeededT, ta - rT * D);
        }
    }
    if (variant == Hot::kHeating) {
        const float extra = rs.aa.r(s + sw::kExtraHeatLoad);
        if (extra < 0.0f) {
            const float dt = R(rs, e.loop, lw::kDesignDt);
            // The extra load is served at the loop's design difference: 10000 with cp = 500 and a
            // difference of 20 adds a flow of 1. This has to follow setFlows(), which would
            // overwrite it, and precede close(), which sums the flows and needs q with the extra
            // load included.
            setR(rs, e.ret, n::kCoilFlow, R(rs, e.ret, n::kCoilFlow) + safeDiv(std::fabs(extra), e.cp * std::fabs(dt)));
            setR(rs, e.sup, n::kNeededT, R(rs, e.loop, lw::kHeatSetpoint));
            q += extra;
        }
    }
    close(rs, e, q, true);
}

// ---- chilled-water coils -------------------------------------------------------------

[[gnu::always_inline]] inline void chilledWater(RunState& rs, const Coil& c, const Flags& fl) {
    // The cooling counterpart of hotWater(), for system and zone coils alike; the zone flag just
    // decides where the inputs are read. Loads are positive here, and capacity depends on entering
    // wet-bulb and supply temperature together rather than on a ratio of differences.
    const Ends e = endsOf(rs, c);
    const std::int32_t isp = c.isp;
    const std::int64_t s = isp;
    const bool zone = c.kind->zone;
    const std::int32_t type = rs.aa.i(s + sw::kType);
    const std::int32_t valve = c.i(rs, c.kind->valve);
    const float C = c.capacity(rs);
    const float F = c.rRec(rs, c.kind->flow);
    const float q = zone ? c.rRec(rs, zw::kCoilLoad) : rs.aa.r(s + sw::kCoolLoad);
    const float f = zone ? c.rRec(rs, zw::kFraction) : rs.aa.r(s + sw::kCoolFraction);
    const float wbIn = zone ? c.rRec(rs, zw::kCoolWetBulb) : rs.aa.r(s + sw::kCoolWetBulb);
    const float airNow = zone ? c.rRec(rs, zw::kAirFlow) : rs.aa.r(s + sw::kCoolAirFlow);
    const float airDesign = zone ? c.rRec(rs, zw::kCoolAirDesign) : rs.aa.r(s + sw::kCoolFlow);
    const std::int32_t c324 = rs.aa.i(s + sw::kChwWetBulbCurve), c325 = rs.aa.i(s + sw::kChwAirCurve);
    const std::int32_t c336 = rs.aa.i(s + sw::kChwWaterCurve);
    const bool loaded = q > cw::kCoolThreshold;
    // The wet-bulb is held within these limits before it enters the curve, both for the flow and
    // for the needed temperature.
    const float wb = clampTo(wbIn, cw::kLowWetBulb, cw::kHighWetBulb);
    setR(rs, e.ret, n::kFraction, f);
    setR(rs, e.ret, n::kStatus, fl.coolActive);
    float coil = 0.0f, bypass = 0.0f;
    if (loopOff(rs, e.loop)) {
    } else if (valve == cw::kThreeWayValve) {
        bypass = F * R(rs, e.loop, lw::kOnFraction);
        // The counterpart of the two-pipe rule in hotWater(): without a cooling load the
        // connection's bypass is not counted here.
        if (q < cw::kCoolThreshold && twoPipe(rs, e.loop)) bypass = 0.0f;
    } else if (!loaded) {
        // A two-pipe system's coil carries the heating load of a type-25 system.
        if (!zone && type == 25 && q < cw::kHeatThreshold)
            coil = safeDiv(q, rs.aa.r(s + sw::kHeatCapacity)) * rs.aa.r(s + 931);
    } else {
        float rA = 0.0f, fA = 1.0f;
        airRatio(safeDiv(airNow, airDesign * f), rA, fA);
        const float a = fA * C * f * curve1(rs, isp, c325, rA);
        // This curve takes wet-bulb and supply temperature as its two variables, so colder water
        // raises the capacity factor directly.
        const float p = partLoad(q, CURVE(rs, isp, c324, wb, e.ts), a);
        const float at03 = rs.aa.r(s + sw::kChwCurveAt03);
        // The same inversion with a straight line near zero as for hot water, using the
        // chilled-water curve's value at03.
        const float x = (p >= at03 || at03 <= 0.0f) ? invertX(rs, isp, c336, p, p) : p * cw::kMinAirRatio / at03;
        coil = x * F * f;
    }
    setFlows(rs, e, coil, bypass);
    if (loaded) {
        setR(rs, e.ret, n::kStatus, 2.0f);
        if (I(rs, e.loop, lw::kCoolControl) == lw::kLoadReset || R(rs, e.loop, lw::kCoolAvailable) < 1.0f) {
            float rA = 0.0f, fA = 1.0f;
            airRatio(safeDiv(airNow, airDesign), rA, fA);
            const float x = valve == cw::kLoopRatioValve ? R(rs, e.loop, lw::kFlowRatio) : 1.0f;
            const float a = fA * C * f * curve1(rs, isp, c325, rA);
            const float p = partLoad(q, curve1(rs, isp, c336, x), a);
            // The search is for the curve's second variable, the supply temperature, with the
            // wet-bulb held. t starts at the present supply temperature, and a copy of the
            // wet-bulb is passed because the call takes it by reference.
            float wbx = wb, t = e.ts;
            std::int32_t st = 0;
            CURVEINVERT(rs, isp, c324, 2, wbx, t, p, st);
            setR(rs, e.sup, n::kNeededT, t);
        }
    }
    close(rs, e, q, true);
}

// ---- desiccant regeneration coil -----------------------------------------------------

void desiccant(RunState& rs, const Coil& c, const Flags& fl) {
    const Ends e = endsOf(rs, c);
    const std::int64_t s = c.isp;
    const std::int32_t valve = c.i(rs, c.kind->valve);
    const float q = rs.aa.r(s + sw::kDesiccantLoad);
    // The load is set against the system's heating capacity, not a capacity of the coil's own.
    const float C = rs.aa.r(s + sw::kHeatCapacity);
    const float F = c.rRec(rs, c.kind->flow);
    setR(rs, e.ret, n::kStatus, fl.coolActive);
    float coil = 0.0f, bypass = 0.0f;
    if (loopOff(rs, e.loop)) {
    } else if (valve != cw::kThreeWayValve) {
        if (q >= cw::kHeatThreshold) {
            setR(rs, e.ret, n::kFraction, 0.0f);
        } else {
            // The ratio is both the running fraction and the flow share, so close() finds the full
            // design flow while the coil runs: q = -20, C = -80 and F = 12 give a fraction of
            // 0.25, a mean flow of 3 and an operating flow of 12.
            setR(rs, e.ret, n::kFraction, safeDiv(q, C));
            coil = safeDiv(q, C) * F;
        }
    } else {
        bypass = F * R(rs, e.loop, lw::kOnFraction);
    }
    setFlows(rs, e, coil, bypass);
    if (q < cw::kHeatThreshold) {
        setR(rs, e.ret, n::kStatus, 2.0f);
        // The coil asks for the loop's setpoint as it stands, without solving for a temperature.
        setR(rs, e.sup, n::kNeededT, R(rs, e.loop, lw::kHeatSetpoint));
    }
    close(rs, e, q, true);
}

// ---- condenser and economizer ----------------------------------------------------------

// Returns the condenser's flow value of the iteration (demanded or constant flow).
float condenser(RunState& rs, const Coil& c) {
    // Unlike the curve-driven coils, this one takes its flow ready-made from the air side or from
    // the design value. It has to run before an economizer on the same loop, which needs the
    // returned flow and the total left on the nodes.
    const Ends e = endsOf(rs, c);
    const std::int64_t s = c.isp;
    const bool zone = c.kind->zone;
    const float q = zone ? c.rRec(rs, zw::kCondenserLoad) : rs.aa.r(s + sw::kCondenserLoad);
    const float demand = zone ? c.rRec(rs, zw::kCondenserFlow) : rs.aa.r(s + sw::kCondenserFlow);
    const float F = c.rRec(rs, c.kind->flow);
    // Any nonzero load counts as running; without one the fan's state shows.
    setR(rs, e.ret, n::kStatus, q != 0.0f ? 2.0f : rs.aa.r(s + sw::kFanOn));
    float coil = 0.0f, bypass = 0.0f;
    if (!loopOff(rs, e.loop)) {
        if (c.i(rs, c.kind->valve) != cw::kFixedFlowValve) coil = demand;
        else bypass = zone ? F : F * R(rs, e.loop, lw::kOnFraction);
    }
    setFlows(rs, e, coil, bypass);
    // A system condenser's head comes from the design flow, so close() is told to leave it. A zone
    // condenser's head is computed in close() from the actual flow.
    if (!zone) setR(rs, e.sup, n::kHead, FLUIDDP(rs, e.fluid, F) + e.retHead);
    // A demand of 6 against 10 gives 0.6, which makes the operating flow 10. A demand above the
    // design flow gives 1 and keeps the operating flow equal to the demand.
    setR(rs, e.ret, n::kFraction, F > 0.0f ? std::min(1.0f, demand / F) : 0.0f);
    close(rs, e, q, zone);
    return coil + bypass;
}

// On a shared loop this works on the condenser's own nodes after the condenser has closed them, so
// what it writes replaces the condenser's results and must stand for both coils. Otherwise it is a
// separate coil with its own nodes.
void economizer(RunState& rs, const Coil& c, const Coil& cond, float condFlow) {
    const Ends e = endsOf(rs, c);
    const std::int64_t s = c.isp;
    const bool zone = c.kind->zone;
    const std::int32_t valve = c.i(rs, c.kind->valve);
    const float q = zone ? c.rRec(rs, zw::kEconomizerLoad) : rs.aa.r(s + sw::kEconomizerLoad);
    const float demand = zone ? c.rRec(rs, zw::kEconomizerFlow) : rs.aa.r(s + sw::kEconomizerFlow);
    const float condDemand = zone ? c.rRec(rs, zw::kCondenserFlow) : rs.aa.r(s + sw::kCondenserFlow);
    const float condLoad = zone ? c.rRec(rs, zw::kCondenserLoad) : rs.aa.r(s + sw::kCondenserLoad);
    const float F = c.rRec(rs, c.kind->flow);
    setR(rs, e.ret, n::kStatus, q != 0.0f ? 2.0f : rs.aa.r(s + sw::kFanOn));
    // With no condenser demand there is nothing to combine, and the economizer is computed as if
    // alone.
    const bool shared = sharesCondenser(rs, c, cond) && condDemand != 0.0f;
    if (loopOff(rs, e.loop)) {
        setFlows(rs, e, 0.0f, 0.0f);
        close(rs, e, shared ? q + condLoad : q, false, shared ? R(rs, e.ret, n::kTotalFlow) : -1.0f);
        return;
    }
    const bool twoWay = valve != cw::kThreeWayValve;
    const float x = twoWay ? safeDiv(demand, F) : R(rs, e.loop, lw::kOnFraction);
    if (shared) {
        // The same water passes both coils, so the larger flow counts and not the sum: a condenser
        // flow of 8 and an economizer at 0.5 x 10 = 5 give 8.
        const float flow = std::max(condFlow, x * F);
        if (twoWay) setR(rs, e.ret, n::kCoilFlow, flow);
        else setR(rs, e.ret, n::kBypassFlow, flow);
        const std::int32_t condFluid = cond.iRec(rs, cond.kind->fluid);
        // In series the two drops add up, both taken at the common flow and each with its own
        // fluid side.
        setR(rs, e.sup, n::kHead, FLUIDDP(rs, condFluid, flow) + e.retHead + FLUIDDP(rs, e.fluid, flow));
        if (zone) setR(rs, e.ret, n::kFraction, 1.0f);
        // The load of both coils goes in, since close() rewrites the return temperature and load
        // of the shared nodes.
        close(rs, e, q + condLoad, false, R(rs, e.ret, n::kTotalFlow));
        return;
    }
    const float flow = x * F;
    if (twoWay) setFlows(rs, e, flow, 0.0f);
    else setFlows(rs, e, 0.0f, flow);
    setR(rs, e.ret, n::kFraction, 1.0f);
    // The flow share is kept from going below zero before the power is taken, as a negative base
    // with a fractional exponent is not a number.
    if (zone && twoWay)
        setR(rs, e.sup, n::kHead,
             std::pow(std::max(x, 0.0f), cw::kEconomizerHeadExp) * rs.aa.r(s + 178) + e.retHead + FLUIDDP(rs, e.fluid, flow));
    close(rs, e, q, false);
}

// Does the coil run in this iteration?
[[gnu::always_inline]] inline bool runs(RunState& rs, const Coil& c) {
    // These tests come first because the calculation reads the loop and both nodes unchecked.
    if (!isLoop(rs, c.loop(rs)) || !isLiveNode(rs, c.supply(rs)) || !isLiveNode(rs, c.ret(rs))) return false;
    // Both requests are made before they are joined; writing them in one || expression would skip
    // the history's whenever the nodes already ask.
    const bool n1 = reqNodes(rs, 1, c.iRec(rs, c.kind->list));
    const bool h1 = reqHistory(rs, c.iRec(rs, c.kind->history));
    return n1 || h1;
}

void systemCoils(RunState& rs, std::int32_t isp, const Flags& fl) {
    const Coil heat = systemCoil(isp, kHeating), pre = systemCoil(isp, kPreheat);
    const Coil desc = systemCoil(isp, kDesiccant), cool = systemCoil(isp, kCooling);
    const Coil cond = systemCoil(isp, kCondenser), econ = systemCoil(isp, kEconomizer);
    if (runs(rs, heat)) hotWater(rs, heat, Hot::kHeating, fl);
    if (runs(rs, pre)) hotWater(rs, pre, Hot::kPreheat, fl);
    if (runs(rs, desc)) desiccant(rs, desc, fl);
    if (runs(rs, cool)) chilledWater(rs, cool, fl);
    // These carry the condenser's result to the economizer below, so the two calls cannot change
    // places. Without a condenser run the flow stays 0.
    bool condRan = false;
    float condFlow = 0.0f;
    if (runs(rs, cond)) {
        condFlow = condenser(rs, cond);
        condRan = true;
    }
    // The economizer on its condenser's loop has no list or history of its
    // own: it runs whenever the condenser coil ran in this iteration.
    if (sharesCondenser(rs, econ, cond) ? condRan : runs(rs, econ)) economizer(rs, econ, cond, condFlow);
}

// The zone entry's coils follow the system's pattern, again with the condenser ahead of the
// economizer that may share its nodes.
void zoneCoils(RunState& rs, std::int32_t isp, std::int32_t izd, std::int32_t izp, const Flags& fl) {
    const Coil reheat = zoneCoil(isp, izd, izp, kReheat), bbrd = zoneCoil(isp, izd, izp, kBaseboard);
    const Coil cool = zoneCoil(isp, izd, izp, kZoneCooling), cond = zoneCoil(isp, izd, izp, kZoneCondenser);
    const Coil econ = zoneCoil(isp, izd, izp, kZoneEconomizer);
    if (runs(rs, reheat)) hotWater(rs, reheat, Hot::kReheat, fl);
    if (runs(rs, bbrd)) hotWater(rs, bbrd, Hot::kBaseboard, fl);
    if (runs(rs, cool)) chilledWater(rs, cool, fl);
    bool condRan = false;
    float condFlow = 0.0f;
    if (runs(rs, cond)) {
        condFlow = condenser(rs, cond);
        condRan = true;
    }
    if (sharesCondenser(rs, econ, cond) ? condRan : runs(rs, econ)) economizer(rs, econ, cond, condFlow);
}

}  // namespace

// One iteration for the systems with coils. Wide tests come before narrow ones: first the whole
// system, then its own coils and its zones' coils apart, and last the single coil in runs(). A
// system with no request changes nothing.
void coilsHour(RunState& rs) {
    eachSystem(rs, [&](std::int32_t isp) {
        const std::int64_t s = isp;
        if (rs.aa.i(s + sw::kHasCoils) == 0) return;
        const Coil any = systemCoil(isp, 0);
        // The system's and its coils' tests only look (no flag is cleared),
        // so each asks its histories first: the hour's start flags them all,
        // and a later pass's coil check leaves its own flagged; the node
        // lists are walked only when no history asks.
        const std::int32_t all = rs.aa.i(s + sw::kAllNodes);
        if (!reqHistory(rs, any.iRec(rs, sw::kAllHistories)) && !reqNodes(rs, 0, all)) return;
        Flags fl;
        // Both the fan and the on flag must be nonzero for the status to read active.
        fl.heatActive = rs.aa.r(s + sw::kHotDeckFan) != 0.0f && rs.aa.r(s + sw::kHeatOn) != 0.0f ? 1.0f : 0.0f;
        fl.coolActive = rs.aa.r(s + sw::kFanOn) != 0.0f && rs.aa.r(s + sw::kCoolOn) != 0.0f ? 1.0f : 0.0f;
        if (reqHistory(rs, any.iRec(rs, sw::kSystemHistories)) || reqNodes(rs, 0, any.iRec(rs, sw::kSystemNodes)))
            systemCoils(rs, isp, fl);
        // The zones are tested apart from the system's own coils, so a change in one group does
        // not start the other's walk.
        if (rs.aa.i(s + sw::kZonesHaveCoils) != 0 &&
            (reqHistory(rs, any.iRec(rs, sw::kZoneHistories)) || reqNodes(rs, 0, any.iRec(rs, sw::kZoneNodes))))
            forEachPair(rs, isp, [&](std::int32_t izd, std::int32_t izp) { zoneCoils(rs, isp, izd, izp, fl); });
    });
}

}  // namespace engine::plt::coils
