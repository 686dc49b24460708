// The evaporative condenser (type code 412): capacity from a curve of
// condensing and wet-bulb temperature scaled by an air-flow curve, the fan
// controls of the air-cooled kind on capacity fractions, the spray pump and
// the electric or hot-water pan heater.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "condenser_internal.h"
#include "engine/curves.h"
#include "engine/messages.h"
#include "engine/plant.h"
#include "engine/plt/fluid.h"
#include "engine/plt/words.h"
#include "engine/rfg/condenser.h"
#include "engine/rfg/properties.h"

namespace engine {

using namespace condenser_detail;

namespace {

// Solves a condenser whose capacity is a nominal value times a curve of condensing and wet-bulb
// temperature, scaled by a curve of air flow. Design steps turn rating data into the nominal
// capacity, flows and fan and pump powers, and prepare the pan heater. Each hour with flow, the
// capacity is balanced against the refrigerant's heat to find the condensing temperature, either
// floating or held in a band by the fan controls; in hours without flow the pan heater may run
// instead. Mode 111 must come before 119, and both before the hourly modes.
constexpr const char* kLabel = "Condenser_Evap  ";
// Position of a factor within the pan loop's data. Multiplied by the coil's temperature drop, it
// gives the heat carried per unit of water flow.
constexpr int kLoopCapacityFactor = 325;

// Inputs of one hour, passed among the solvers. The band ends are filled in by setpointControl, so
// the speed-dependent functions are meaningful after it has set them.
struct Hour {
    float m = 0, hIn = 0, twb = 0, tLo = 0, tHi = 0;
};


float capCurve(Cond& k, float t, float twb) { return CURVE(k.rs, k.c, k.i(cw::kCapacityCurve), t, twb); }
// Turns an air fraction into a capacity fraction, which plays the part that conductance plays in
// the air-cooled kind.
float airCurve(Cond& k, float f) { return CURVE(k.rs, k.c, k.i(cw::kAirFlowCurve), f, 0.0f); }
float fanCurve(Cond& k, float f) { return CURVE(k.rs, k.c, k.i(cw::kFanCurve), f, 0.0f); }

// The wet-bulb of the hour for the capacity: limited to 20..90 F.
float capacityWetBulb(const Cond& k) { return std::clamp(k.outdoorWb(), 20.0f, 90.0f); }

// Full capacity at condensing temperature t: the curve from T_wb + 2 up, a
// straight line from 0 at T_wb below it.
float fullCapacity(Cond& k, float t, float twb) {
    // The two branches meet at twb + 2, where the factor (t - twb) * 0.5 is 1. At twb = 70, a
    // temperature of 71 gives half the capacity found at 72. The line keeps the curve from being
    // used close to the wet-bulb.
    if (t >= twb + 2.0f) return k.r(cw::kNominalCondQ) * capCurve(k, t, twb);
    if (t > twb) return k.r(cw::kNominalCondQ) * capCurve(k, twb + 2.0f, twb) * (t - twb) * 0.5f;
    return 0.0f;
}

float load(Cond& k, const Hour& h, float t) {
    // The floor of 1 keeps later divisions by the heat defined, even with enthalpies that would
    // give zero or negative heat.
    return std::max(1.0f, (h.hIn - REFGH_LIQUID_FT(k.rs, k.refg(), t)) * h.m);
}

// Linear from kMinSpeed at tLo to 1 at tHi: a minimum of 0.4 gives 0.7 at mid-band. A band of no
// width counts as full speed.
float speedAt(const Cond& k, const Hour& h, float t) {
    const float span = h.tHi - h.tLo;
    const float w = span > 0.0f ? (t - h.tLo) / span : 1.0f;
    return std::clamp((1.0f - k.r(cw::kMinSpeed)) * w + k.r(cw::kMinSpeed), k.r(cw::kMinSpeed), 1.0f);
}

// Capacity of a fan state of capacity fraction x at t (x = -1: the
// variable-speed fan at its speed for t).
float stateCapacity(Cond& k, const Hour& h, float x, float t, float* pf = nullptr) {
    // The curve can go below zero outside its useful range, so the capacity is floored before it
    // is scaled.
    const float full = std::max(0.0f, fullCapacity(k, t, h.twb));
    // Zero is a valid fixed state with no capacity; a negative x selects the variable-speed fan.
    // The power fraction is not written on this path, so callers that pass pf must initialise it.
    if (x >= 0.0f) return full * x;
    const float s = speedAt(k, h, t);
    if (pf) *pf = fanCurve(k, s);
    return std::max(0.0f, full * airCurve(k, s));
}

// Float on the capacity scale f (capacity fraction; 0 = from the hour's air
// fraction): solves the capacity curve for the condensing temperature.
void floatAt(Cond& k, const Hour& h, float f, float air) {
    // A positive f is used as the capacity fraction itself, otherwise the air curve supplies it.
    // Without a positive scale the last condensing temperature stands.
    const float scale = (f > 0.0f ? f : airCurve(k, air)) * k.r(cw::kNominalCondQ);
    if (!(scale > 0.0f)) return;
    // The curve's value at twb + 2 divides the two inversion branches below, matching the two
    // branches of fullCapacity.
    const float qwb2 = capCurve(k, h.twb + 2.0f, h.twb);
    const float tol = iterationTolerance(k.rs);
    float q = load(k, h, k.r(cw::kCondT)), w = 1.0f, e0 = 1.0e20f, t = k.r(cw::kCondT);
    for (int n = 1;; ++n) {
        const float ratio = q / scale;
        // Above the dividing value the curve itself is inverted for temperature. If the inversion
        // returns status 2, the temperature of the round before is kept.
        if (ratio >= qwb2) {
            float x = t, y = h.twb;
            std::int32_t status = 0;
            CURVEINVERT(k.rs, k.c, k.i(cw::kCapacityCurve), 1, x, y, ratio, status);
            if (status != 2) t = x;
        } else {
            // Inverts the straight line of fullCapacity. With ratio = 0.1, qwb2 = 0.4 and twb =
            // 70, t is 70.5, and the line gives back 0.4 x 0.5 x 0.5 = 0.1.
            t = qwb2 > 0.0f ? 2.0f * ratio / qwb2 + h.twb : h.twb;
        }
        const float qn = load(k, h, t);
        // Stored each round, so the rejection word holds the heat at the final temperature
        // whichever way the loop ends.
        k.set(cw::kRejection, qn);
        const float e = qn - q;
        if (std::fabs(e / q) < tol) break;
        if (n >= kMaxFloatEvaluations) {
            CNVGMSG2(k.rs, 1, kLabel, k.c);
            break;
        }
        // Halves the step when the error swings to the other side with more than half its former
        // size, which damps oscillation between the load and the capacity curve.
        if (e / e0 < -0.5f) w *= 0.5f;
        q += w * e;
        e0 = e;
    }
    k.set(cw::kCondT, t);
}

}  // namespace

// Balance point and cycling of the evaporative kind: CONDENSER_AIRCYCLE's
// rules with capacity fractions in place of conductances.
static void evapCycleMode(Cond& k, const Hour& h, float ta, float tb, float x, float& q, float& t, float& pf) {
    // Sums for averages weighted by the inverse imbalance. Doubles are used because a point in
    // exact balance gets a weight of 1e20.
    double sw = 0, sq = 0, st = 0, sp = 0;
    for (int i = 1; i <= 5; ++i) {
        const float ti = ta + static_cast<float>(i - 1) * (tb - ta) / 4.0f;
        // Five even steps cover the range: ta = 80 and tb = 88 give 80, 82, 84, 86 and 88.
        float p = 0.0f;
        // p stays at zero for a fixed state and receives the fan power at variable speed, so pf is
        // meaningful for a variable-speed state.
        const float cap = stateCapacity(k, h, x, ti, &p);
        const double wgt = 1.0 / std::max(1.0e-20, std::fabs(static_cast<double>(load(k, h, ti)) - cap));
        sw += wgt;
        sq += wgt * cap;
        st += wgt * ti;
        sp += wgt * p;
    }
    q = static_cast<float>(sq / sw);
    t = static_cast<float>(st / sw);
    pf = static_cast<float>(sp / sw);
}

// Finds the share of time in state b that makes the mean capacity of two fan states equal the mean
// heat to reject. It also stores the condensing temperature, so callers do not float afterwards.
// pfb is the power fraction of state b while it runs, not of the whole cycle.
static void evapCycle(Cond& k, const Hour& h, float ta, float tb, float xa, float xb, float& fraction, float& pfb) {
    float qa, tas, pa, qb, tbs;
    evapCycleMode(k, h, ta, tb, xa, qa, tas, pa);
    evapCycleMode(k, h, ta, tb, xb, qb, tbs, pfb);
    const float la = load(k, h, tas), lb = load(k, h, tbs);
    float f;
    // With practically equal balance temperatures one load serves both states. For qa = 5000, qb =
    // 25000 and a load of 10000, f is 0.25.
    if (std::fabs(tbs - tas) < 1.0e-6f) {
        k.set(cw::kCondT, tbs);
        f = qb != qa ? (lb - qa) / (qb - qa) : 1.0f;
    } else {
        const float den = (qb - qa) - (lb - la);
        // Capacity and load both change in a straight line with f, and this is where they cross.
        // With qa = 4000, qb = 25000, la = 12000 and lb = 13000, f is 8000 / 20000 = 0.4.
        f = den != 0.0f ? (la - qa) / den : 1.0f;
        k.set(cw::kCondT, tas + f * (tbs - tas));
    }
    if (f > 1.05f || f < -0.05f) listing(k.rs, std::string(14, ' ') + " Condenser_EvapCycle Error " + k.name());
    fraction = std::clamp(f, 0.0f, 1.0f);
}

namespace {

// False position between the capacities qa at tLo and qb at tHi. The temperature sets the fan
// speed through speedAt, so one unknown fixes both.
void modulate(Cond& k, const Hour& h, Fans& fans, float qa, float qb) {
    const float tol = iterationTolerance(k.rs);
    float ta = h.tLo, tb = h.tHi, target = load(k, h, k.r(cw::kCondT)), t = k.r(cw::kCondT), pf = 1.0f;
    float s = k.r(cw::kMinSpeed);
    for (int n = 1;; ++n) {
        // The next trial is where the line through both ends meets the target: capacities of 20000
        // at 80 and 60000 at 90 with a target of 30000 give 82.5. Equal capacities fall back to
        // the midpoint.
        t = qb != qa ? ta + (target - qa) / (qb - qa) * (tb - ta) : 0.5f * (ta + tb);
        target = load(k, h, t);
        s = speedAt(k, h, t);
        // One call returns the capacity and the power fraction for the same speed, so the values
        // stored at the end belong together.
        const float q = stateCapacity(k, h, -1.0f, t, &pf);
        if (target > 0.0f && std::fabs(1.0f - q / target) < tol) break;
        if (n >= kMaxRounds) {
            CNVGMSG2(k.rs, 2, kLabel, k.c);
            break;
        }
        if (q >= target) {
            tb = t;
            qb = q;
        } else {
            ta = t;
            qa = q;
        }
    }
    fans.power = pf;
    fans.air = s;
    k.set(cw::kCondT, t);
    // The rejection word has to be set here because floatAt, which otherwise sets it, is not
    // called on this path.
    k.set(cw::kRejection, target);
}

void setpointControl(Cond& k, Hour& h, float tSet, Fans& fans) {
    const float hb = k.halfBand();
    // Capacity fractions worked by design119. w139 belongs to low speed under control 2 and to
    // minimum speed under controls 3 and 4.
    const float w138 = k.r(cw::kOffFraction), w139 = k.r(cw::kLowFraction);
    const float w46 = k.r(cw::kOffAirFraction), w47 = k.r(cw::kLowAirFraction), w48 = k.r(cw::kLowPowerFraction);
    h.tHi = tSet + hb;
    h.tLo = tSet - hb;
    auto full = [&] {
        fans.state = 4;
        fans.air = 1.0f;
        fans.power = 1.0f;
        floatAt(k, h, 1.0f, 1.0f);
    };
    auto off = [&] {
        fans.state = 0;
        fans.air = w46;
        fans.power = 0.0f;
        floatAt(k, h, w138, w46);
    };
    // With the whole band at or below the wet-bulb there is no capacity at any point in it, so the
    // fans run full and the temperature floats above.
    if (h.tHi <= h.twb) return full();
    const float qHi = fullCapacity(k, h.tHi, h.twb);
    // Full fans that cannot exceed the load at the top of the band leave nothing to control.
    if (qHi <= load(k, h, h.tHi)) return full();
    float qLo = 0.0f;
    // Below the wet-bulb the capacity is zero, so the band's lower end is raised to it and qLo
    // stays zero. A band of 68 to 76 at a wet-bulb of 70 becomes 70 to 76, and speedAt then works
    // over the narrower span.
    if (h.tLo <= h.twb) h.tLo = h.twb;
    else qLo = fullCapacity(k, h.tLo, h.twb);
    if (qLo * w138 >= load(k, h, h.tLo)) return off();
    float qSet = 0.0f;
    // The setpoint is raised in this local copy alone; hourly stores the value it passed in.
    if (tSet <= h.twb) tSet = h.twb;
    else qSet = fullCapacity(k, tSet, h.twb);
    auto L = [&](float t) { return load(k, h, t); };
    const std::int32_t ctrl = k.i(cw::kFanCtrl);
    std::int32_t s = fans.state;
    // The state left from before is tested first, and each failed test leads to the next
    // candidate. The round limit ends the search if the states would keep handing over to each
    // other.
    for (int round = 0; round < 3; ++round) {
        if (ctrl == 1) {
            if (s == 0 || s == 1) {
                // The capacity without fans is compared at the warm end, so the fans stay off as
                // long as the temperature would remain within the band.
                if (qHi * w138 >= L(h.tHi)) return off();
                if (qLo > L(h.tLo)) {
                    float f = 0, pf = 0;
                    evapCycle(k, h, h.tLo, h.tHi, w138, 1.0f, f, pf);
                    // The members are state, air and power. Under simple cycling both fractions
                    // equal the running share of the time.
                    fans = Fans{1, f, f};
                    return;
                }
                s = 4;
            } else if (s == 4) {
                if (qLo <= L(h.tLo)) return full();
                s = 0;
            } else {
                return;
            }
        } else if (ctrl == 2) {
            // Low-speed capacity is the full capacity times one fraction at each temperature, so
            // no further curve calls are needed.
            const float qHiLow = qHi * w139, qLoLow = qLo * w139, qSetLow = qSet * w139;
            if (s == 0 || s == 1) {
                if (qSet * w138 >= L(tSet)) return off();
                // Starting from off, low speed is compared at tSet, whereas a fan already at low
                // speed is compared at tLo. This difference gives the control its hysteresis.
                if (qSetLow > L(tSet)) {
                    float f = 0, pf = 0;
                    evapCycle(k, h, h.tLo, tSet, w138, w139, f, pf);
                    // Air includes the off part of the cycle: with f = 0.5, w46 = 0.1 and w47 =
                    // 0.5 it is 0.3. Power counts just the running part, 0.5 x w48.
                    fans = Fans{1, (1.0f - f) * w46 + f * w47, f * w48};
                    return;
                }
                s = 2;
            } else if (s == 2) {
                if (qLoLow > L(h.tLo)) {
                    s = 0;
                } else if (qHiLow >= L(h.tHi)) {
                    fans = Fans{2, w47, w48};
                    floatAt(k, h, w139, w47);
                    return;
                } else {
                    s = 4;
                }
            } else if (s == 3 || s == 4) {
                if (qSet <= L(tSet)) return full();
                // Full speed is too much at tSet and low speed too little at tHi, so the fans
                // alternate between the two over the upper half of the band.
                if (qHiLow <= L(h.tHi)) {
                    float f = 0, pf = 0;
                    evapCycle(k, h, tSet, h.tHi, w139, 1.0f, f, pf);
                    fans = Fans{3, (1.0f - f) * w47 + f, (1.0f - f) * w48 + f};
                    return;
                }
                s = 2;
            } else {
                return;
            }
        } else if (ctrl == 3 || ctrl == 4) {
            if (s == 0 || s == 1) {
                if (qSet * w138 >= L(tSet)) return off();
                // Even the slowest fan rejects too much at the bottom of the band, so it cycles on
                // and off. The -1 asks for a variable-speed running state, whose power fraction
                // returns in pf.
                if (qLo * w139 > L(h.tLo)) {
                    float f = 0, pf = 0;
                    evapCycle(k, h, h.tLo, tSet, w138, -1.0f, f, pf);
                    fans = Fans{1, kNone, f * pf};
                    return;
                }
                s = 5;
            } else if (s == 4 || s == 5) {
                if (qLo * w139 <= L(h.tLo)) {
                    // At tLo the slowest fan does not exceed the load and at tHi full speed does,
                    // as tested above, so a balance lies between them.
                    fans.state = 5;
                    modulate(k, h, fans, qLo * w139, qHi);
                    return;
                }
                s = 0;
            } else {
                return;
            }
        } else {
            // No fan control: neither end decided, the fans run full.
            return full();
        }
    }
}

void design111(Cond& k) {
    RunState& rs = k.rs;
    const std::int32_t refg = k.refg(), out = k.out();
    float tc = k.sr(sy::kDesignCondT);
    const float twbd = k.sr(sy::kDesignWetBulb);
    // The design condensing temperature must stand at least 5 degrees above the design wet-bulb.
    // With a wet-bulb of 78, an input of 80 is reported and replaced by 83, and the rest of the
    // design uses the new value.
    if (tc < twbd + 5.0f) {
        MSGSIM(rs, -3);
        char b[64];
        std::snprintf(b, sizeof b, "%6.1f%6.1f", static_cast<double>(twbd), static_cast<double>(tc));
        messageLine(rs, "Condenser: " + k.name() + " has design wetbulb");
        messageLine(rs, std::string("and condensing temperatures of:") + b + " which are");
        messageLine(rs, "unrealistic. The design condensing temperature will");
        std::snprintf(b, sizeof b, "%6.1f", static_cast<double>(twbd + 5.0f));
        messageLine(rs, std::string("be reset to:") + b);
        tc = twbd + 5.0f;
    }
    k.set(cw::kSetpoint, tc);
    k.set(cw::kCondT, tc);
    // rr and rd are the curve's values at the rating and at the design conditions. They carry
    // capacities and flows from one set of conditions to the other through the nominal value.
    const float rr = capCurve(k, k.r(cw::kRatingCondT), k.r(cw::kRatingWetBulb));
    const float rd = capCurve(k, tc, twbd);
    const float p = REFGP_FT(rs, refg, tc);
    const float sub = (tc - twbd) * k.r(cw::kSubcoolRatio);
    k.nset(out, nw::kPressure, p);
    k.nset(out, nw::kEnthalpy, REFGH_LIQUID_FTS(rs, refg, tc, sub));
    const float dh = k.hIn() - k.nr(out, nw::kEnthalpy);
    float nominal;
    // Dividing by the curve makes nominal times curve return the rated heat: 900000 at rr = 0.9
    // gives 1000000. Without a rated heat, the design load is treated the same way with rd.
    if (k.r(cw::kRatedQ) > 0.0f) nominal = rr != 0.0f ? k.byMult(k.r(cw::kRatedQ) * k.r(cw::kCapacityRatio) / rr) : 0.0f;
    else nominal = rd != 0.0f ? designLoad(k, dh) / rd : 0.0f;
    // For this kind the word holds the nominal capacity, not a conductance; design119 tests it for
    // zero and scales the pan loss by it.
    k.set(cw::kDesignUa, nominal);
    float mr, mn;
    if (k.r(cw::kRatedFlow) <= 0.0f) {
        // mn is the flow that goes with the nominal capacity. For 1000000 and dh = 80 it is 12500;
        // rr = 0.9 then gives a rating flow of 11250, and rd = 0.8 a design flow of 10000.
        mn = dh != 0.0f ? nominal / dh : 0.0f;
        mr = rr * mn;
    } else {
        mr = k.byMult(k.r(cw::kRatedFlow));
        mn = rr != 0.0f ? mr / rr : 0.0f;
    }
    const float flow = rd * mn;
    designFlow(k, flow, mr, p);
    k.set(cw::kRejection, rd * nominal);
    const float qs = mr * REFGCP_LIQUID_FT(rs, refg, tc) * sub;
    // The subcooling heat at the rating point is removed, because the hourly load counts
    // condensing to liquid without subcooling. With rr = 0.9, nominal = 1000000 and qs = 45000 the
    // result is 950000.
    k.set(cw::kNominalCondQ, rr != 0.0f ? (rr * nominal - qs) / rr : 0.0f);
    const float powerRatio = capCurve(k, k.r(cw::kPowerRatingCondT), k.r(cw::kPowerRatingWetBulb));
    float fan = k.byMult(k.r(cw::kFanKw) * k.r(cw::kFans));
    // A fan power that is not given is taken from the capacity at its own rating conditions, which
    // may differ from those of the capacity rating. The pump below follows the same rule.
    if (!(k.r(cw::kFanKw) > 0.0f)) fan = powerRatio * nominal * k.r(cw::kFanPerCapacity) * btuToKw(rs);
    float pump = k.byMult(k.r(cw::kPumpKw));
    if (!(k.r(cw::kPumpKw) > 0.0f)) pump = powerRatio * nominal * k.r(cw::kPumpPerCapacity) * btuToKw(rs);
    k.set(cw::kFanPower, fan);
    k.set(cw::kPumpPower, pump);
    // Fans and spray pump share one meter, so it receives their sum.
    k.nset(k.i(cw::kFanMeter), node::kSecondVar, fan + pump);
    if (k.i(cw::kAuxMeter) > 0) k.nset(k.i(cw::kAuxMeter), node::kSecondVar, k.r(cw::kAuxKw));
}

void design119(Cond& k) {
    RunState& rs = k.rs;
    if (k.r(cw::kDesignUa) == 0.0f) noDesignLoad(k);
    const std::int32_t out = k.out();
    k.nset(out, nw::kDesignFlow, k.nr(out, nw::kFlow));
    k.setI(cw::kFanCount, static_cast<std::int32_t>(k.r(cw::kFans) + 0.1f));
    // Floored at zero so that a curve that dips below zero at small air flow cannot give the idle
    // condenser a negative capacity.
    k.set(cw::kOffFraction, std::max(0.0f, airCurve(k, k.r(cw::kOffAirFraction))));
    switch (k.i(cw::kFanCtrl)) {
        case 0:
        case 1: loadResetCheck(k); break;
        case 2:
            k.set(cw::kLowFraction, airCurve(k, k.r(cw::kLowAirFraction)));
            if (k.r(cw::kLowPowerFraction) == 0.0f) k.set(cw::kLowPowerFraction, fanCurve(k, k.r(cw::kLowAirFraction)));
            break;
        case 3:
        case 4:
            // The speed limit has to be settled first, because both fractions below are evaluated
            // at it.
            k.set(cw::kMinSpeed, std::max(k.r(cw::kMinSpeed), k.r(cw::kOffAirFraction)));
            k.set(cw::kLowFraction, airCurve(k, k.r(cw::kMinSpeed)));
            k.set(cw::kLowPowerFraction, fanCurve(k, k.r(cw::kMinSpeed)));
            break;
        default: break;
    }
    k.set(cw::kDesignPower, k.r(cw::kFanPower) + k.r(cw::kAuxKw) + k.r(cw::kPumpPower));
    if (k.i(cw::kPanHeater) == 0) return;
    // The stored pan loss is a loss (negative) whatever sign the input gives.
    const float stored = k.r(cw::kPanLoss) != 0.0f ? -std::fabs(k.r(cw::kPanLoss))
                                                     : -std::fabs(k.r(cw::kDesignUa) * k.r(cw::kPanLossPerCapacity));
    k.set(cw::kPanLoss, stored);
    // The design outdoor temperature must lie below the pan setpoint, so dt is negative. Otherwise
    // there is no loss to size for, and the step reports an error and ends before the pan factor
    // is worked.
    const float dt = k.r(cw::kPanDesignT) - k.r(cw::kPanSetpoint);
    if (dt >= 0.0f) {
        MSGSIM(rs, -1);
        char b[64];
        messageLine(rs, "Condenser: " + k.name() + " is specified to have");
        messageLine(rs, "pan losses, but the design outdoor temperature is ");
        messageLine(rs, "higher than the design pan temperature.");
        std::snprintf(b, sizeof b, "Outdoor T: %5.1f Pan setpoint: %5.1f", static_cast<double>(k.r(cw::kPanDesignT)),
                      static_cast<double>(k.r(cw::kPanSetpoint)));
        messageLine(rs, b);
        MESSAGEBOX(rs, "Pan loss design parameters are inconsistent", "CONDENSER Errors");
        rs.setStatus(wctrl::kErrors);
        return;
    }
    const float film = SURFACEFILMADJ(k.r(cw::kPanSetpoint), k.r(cw::kPanDesignT), k.r(cw::kPanDesignWind));
    // Both the loss and dt are negative, so the factor is positive for a positive film. A loss of
    // -20000 with film = 2.5 and dt = -40 gives 200, which the hourly step multiplies by its own
    // film and temperature difference.
    k.set(cw::kPanFactor, film != 0.0f ? stored / (film * dt) : 0.0f);
    const std::int32_t loop = k.i(cw::kPanLoop);
    if (loop > 0) {
        const float cap = rs.aa.r(static_cast<std::int64_t>(loop) + kLoopCapacityFactor) * k.r(cw::kPanCoilDt);
        // The sign is turned because the loss is stored negative and a flow must be positive. A
        // loss of -20000 with 10000 carried per unit of flow needs 2.
        k.set(cw::kPanWaterFlow, cap != 0.0f ? -stored / cap : 0.0f);
    }
}

void estimate(Cond& k) {
    const std::int32_t code = k.si(sy::kSetptCtrl);
    const float f = (code == 6 || code == 7) ? k.r(cw::kStagedFraction) : 1.0f;
    const float twb = capacityWetBulb(k);
    float t = k.requiredT();
    // A required temperature at or below the wet-bulb cannot be reached, so no capacity and no
    // flow are offered.
    if (t <= twb) {
        k.set(cw::kAvailable, 0.0f);
        k.nset(k.out(), nw::kCapacityFlow, 0.0f);
        return;
    }
    // Keeps the curve at least 2 degrees above the wet-bulb, so a requirement of 71 at a wet-bulb
    // of 70 is estimated as if it were 72.
    t = std::max(t, twb + 2.0f);
    const float avail = capCurve(k, t, twb) * airCurve(k, f) * k.r(cw::kNominalCondQ);
    k.set(cw::kAvailable, avail);
    const float dh = k.hIn() - REFGH_LIQUID_FT(k.rs, k.refg(), t);
    k.nset(k.out(), nw::kCapacityFlow, dh > 0.0f ? avail / dh : 0.0f);
}

// Puts the coil's demand on the pan water inlet node. The callers' pressure drop goes into the
// kDesignFlow word there.
void panCoil(Cond& k, float flow, float dp) {
    const std::int32_t w = k.i(cw::kWaterIn);
    k.nset(w, nw::kFlow, flow);
    k.nset(w, nw::kDesignFlow, dp);
}

void hourly(Cond& k, std::int32_t mode) {
    RunState& rs = k.rs;
    const std::int32_t out = k.out(), in = k.in();
    const float m = k.nr(out, nw::kFlow);
    // Not constant, because an electric pan heater adds its power to it below.
    float aux = auxPower(k, m);
    k.nset(in, nw::kFlow, m);
    Fans fans = storedFans(k);
    Hour h;
    h.m = m;
    h.hIn = k.hIn();
    h.twb = capacityWetBulb(k);
    const std::int32_t heater = k.i(cw::kPanHeater);
    const bool constantFlow = k.i(cw::kPanCoilFlowCtrl) == 3;
    // The pan heater works in hours without refrigerant flow; in the other branch its coil is
    // given no heat.
    if (m < 0.001f) {
        const float tdb = k.outdoorDb(), setpt = k.r(cw::kPanSetpoint);
        bool ran = false;
        if ((heater == 1 || heater == -1) && tdb < setpt) {
            // The heat is negative because the air is colder than the pan. For air 10 degrees
            // below the setpoint, a film of 2.5 and a factor of 200 it is -5000.
            const float q = (tdb - setpt) * SURFACEFILMADJ(setpt, tdb, rs.sim.weath.r(kWeathWind)) * k.r(cw::kPanFactor);
            if (heater == 1) {
                // Subtracting the negative heat raises the auxiliary power.
                aux -= q * btuToKw(rs);
            } else {
                ran = true;
                if (constantFlow) {
                    panCoil(k, k.r(cw::kPanWaterFlow), k.r(cw::kPanCoilDp));
                } else {
                    // Two negative values give a positive share of the design loss: -5000 of
                    // -20000 is 0.25. The cap holds the flow at its design value in colder or
                    // windier hours.
                    const float r = k.r(cw::kPanLoss) != 0.0f ? std::min(1.0f, q / k.r(cw::kPanLoss)) : 0.0f;
                    // Flow follows the share directly while the pressure drop follows its power of
                    // 1.87, so a share of 0.25 leaves about 0.075 of the design drop.
                    panCoil(k, r * k.r(cw::kPanWaterFlow), std::pow(std::max(0.0f, r), 1.87f) * k.r(cw::kPanCoilDp));
                }
                if (k.i(cw::kWaterHistory) != 0) CNVGCHECK(rs, mode == 31 ? 1 : 0, k.i(cw::kWaterHistory));
            }
        }
        // With no heating due, a constant-flow coil still passes its full flow and pressure drop,
        // whereas other coils drop to zero.
        if (heater == -1 && !ran) {
            k.nset(k.i(cw::kWaterIn), nw::kHeat, 0.0f);
            panCoil(k, constantFlow ? k.r(cw::kPanWaterFlow) : 0.0f, constantFlow ? k.r(cw::kPanCoilDp) : 0.0f);
        }
    } else {
        if (heater == -1) {
            k.nset(k.i(cw::kWaterIn), nw::kHeat, 0.0f);
            panCoil(k, constantFlow ? k.r(cw::kPanWaterFlow) : 0.0f, constantFlow ? k.r(cw::kPanCoilDp) : 0.0f);
            if (k.i(cw::kWaterHistory) != 0) CNVGCHECK(rs, mode == 31 ? 1 : 0, k.i(cw::kWaterHistory));
        }
        float tSet = kNone;
        const std::int32_t code = k.si(sy::kSetptCtrl);
        if (code == 0 || code == 6 || code == 7) {
            const float f = k.r(cw::kStagedFraction);
            fans.air = f;
            fans.power = f;
            // Idle fans contribute their off-state capacity and running ones the full amount: f =
            // 0.5 with an off fraction of 0.1 gives 0.55.
            floatAt(k, h, (1.0f - f) * k.r(cw::kOffFraction) + f, f);
        } else if (code >= 1 && code <= 5) {
            tSet = k.requiredT();
            setpointControl(k, h, tSet, fans);
        } else if (code == 8) {
            const std::int32_t ctrl = k.i(cw::kFanCtrl);
            if (ctrl == 2) {
                fans.air = k.r(cw::kLowAirFraction);
                fans.power = k.r(cw::kLowPowerFraction);
            } else if (ctrl == 3 || ctrl == 4) {
                const float rLo = k.sr(sy::kLoadResetMap + 3), rHi = k.sr(sy::kLoadResetMap + 1);
                const float sLo = k.sr(sy::kLoadResetMap + 2), sHi = k.sr(sy::kLoadResetMap);
                // The clamp holds the flow ratio within the map whichever end is larger. Equal
                // ends would divide by zero in the next step, so sHi is taken then.
                const float r = std::clamp(m * k.r(cw::kRatedFlowInv), std::min(rLo, rHi), std::max(rLo, rHi));
                fans.air = rHi != rLo ? sLo + (r - rLo) / (rHi - rLo) * (sHi - sLo) : sHi;
                fans.power = fanCurve(k, fans.air);
            } else {
                fans.air = 1.0f;
                fans.power = 1.0f;
            }
            // The zero tells floatAt to derive the capacity fraction from the air fraction through
            // the curve.
            floatAt(k, h, 0.0f, fans.air);
            const float tc = k.r(cw::kCondT), hb = k.halfBand();
            const float hr = k.sr(sy::kHtrecMin), tMax = k.sr(sy::kMaxSetpt), tMin = k.sr(sy::kMinSetpt);
            if (tc < hr - hb) tSet = hr;
            else if (tc > tMax - hb) tSet = tMax - hb;
            else if (tc < tMin + hb) tSet = tMin + hb;
            if (tSet != kNone) setpointControl(k, h, tSet, fans);
        } else {
            setpointControl(k, h, kNone, fans);
        }
        k.set(cw::kSetpoint, tSet);
        // Subcooling scales with the height of the solved temperature above the actual wet-bulb,
        // not the limited one used for capacity, so the temperature must be final by now.
        outletState(k, m, (k.r(cw::kCondT) - k.outdoorWb()) * k.r(cw::kSubcoolRatio));
    }
    // Pump energy is set when rejection reports true, and it has to be set before the links are
    // written because they include it.
    if (rejection(k, fans, h.hIn, m)) k.set(cw::kPumpKwHour, k.r(cw::kPumpPower));
    writeLinks(k, k.r(cw::kFanKwHour) + k.r(cw::kPumpKwHour), aux);
    if (k.i(cw::kHistory) != 0) CNVGCHECK(rs, mode == 31 ? 1 : 0, k.i(cw::kHistory));
}

}  // namespace

void CONDENSER_EVAP(RunState& rs, std::int32_t mode, std::int32_t c) {
    Cond k{rs, c, condenserWords(rs, c)};
    if (reports(k, mode)) return;
    switch (mode) {
        case 201:
            resolveShared(k);
            k.setI(cw::kPanLoop, JCOMPONENT(rs, plantwords::kind::kLoop, k.i(cw::kPanLoop)));
            for (int w : {cw::kFanCurve, cw::kCapacityCurve, cw::kAirFlowCurve}) k.setI(w, JCURVE(rs, k.i(w)));
            break;
        case 203:
            makeNodes(k);
            // A hot-water heater, code -1, is the one kind that needs water nodes. They refer to
            // the loop resolved in mode 201, so that mode must have run.
            if (k.i(cw::kPanHeater) == -1) {
                k.setI(cw::kWaterIn, NEWNODE(rs, k.sys(), c, c, k.i(cw::kPanLoop), 51, 1, 7, 1.0f));
                k.setI(cw::kWaterOut, NEWNODE(rs, k.sys(), c, c, k.i(cw::kPanLoop), 52, 2, 7, 1.0f));
            }
            break;
        case 205: k.setI(cw::kRefrigerant, k.si(sy::kRefrigerant)); break;
        case 208: linkHistory(k); break;
        case 210: dumpLine(k, k.i(cw::kWaterIn), k.i(cw::kWaterOut)); break;
        case 111: design111(k); break;
        case 119: design119(k); break;
        case 10: stageFans(k); break;
        case 25: estimate(k); break;
        case 31:
        case 32: hourly(k, mode); break;
        default: break;
    }
}

}  // namespace engine
