// The air-cooled condenser (type code 411): design by heat exchanger at the
// rating point, fan controls and staging, the floating and setpoint
// solutions of the hour, fan cycling and variable-speed modulation.
#include <algorithm>
#include <bit>
#include <cmath>

#include "condenser_internal.h"
#include "engine/curves.h"
#include "engine/messages.h"
#include "engine/plt/fluid.h"
#include "engine/plt/hx.h"
#include "engine/plt/words.h"
#include "engine/psychro.h"
#include "engine/rfg/condenser.h"
#include "engine/rfg/properties.h"

namespace engine {

using namespace condenser_detail;

namespace {

// Sizes a condenser coil from rating data, then solves each hour for the condensing temperature at
// which the coil's heat rejection matches the refrigerant's. Design steps store conductance, flows
// and fan powers in the component's words; the hourly step reads them back and either floats the
// temperature or holds it in a band around a setpoint. Fan controls compare coil conductance times
// temperature difference with the heat to reject at the band's ends, then settle on off, fixed
// speed, cycling or modulation. Mode 111 must come before 119, and both before the hourly modes,
// which overwrite the setpoint word that 119 reads.
constexpr const char* kLabel = "Condenser_Air   ";

// Conductance (effectiveness x the smaller capacity rate) of the coil at air
// fraction f with refrigerant flow m. The refrigerant film at m is worked
// once for the band's call: the fan search evaluates the coil at one flow
// and many air fractions.
float conductance(Cond& k, const CondenserBand& b, float f, float m, float t) {
    // The film is cached under the exchanger index and the exact bits of m, so a change in either
    // reworks it, while calls that differ in f or t reuse it. The cache lives in the band and
    // lasts as long as that object does.
    const std::int32_t hx = k.i(cw::kHx);
    const auto bits = std::bit_cast<std::uint32_t>(m);
    if (hx > 0 && (b.filmHx != hx || b.filmFlow != bits)) {
        b.film = HX_DEMANDFILM(k.rs, hx, m);
        b.filmHx = hx;
        b.filmFlow = bits;
    }
    float q = 0.0f, so = 0.0f, dout = 0.0f;
    HX_GIVENDEMANDFILM(k.rs, hx, b.film, q, f, k.outdoorDb(), so, m, t, dout);
    // The result comes from the plant's shared exchanger data, not from an argument, so it must be
    // read before another exchanger call replaces it.
    return k.rs.plt.hxdat.r(plantwords::hxdat::kEffCmin);
}

// Heat to reject when condensing at t: floored at 1 Btu/hr.
float load(Cond& k, const CondenserBand& b, float t) {
    // Enthalpy here is that of liquid at t without subcooling. The floor of 1 also keeps floatAt
    // and modulate from dividing by zero when they form relative errors.
    return std::max(1.0f, (b.hIn - REFGH_LIQUID_FT(k.rs, k.refg(), t)) * b.flow);
}

// Fan speed rises in a straight line from kMinSpeed at tLo to 1 at tHi. With a minimum of 0.3 and
// a band of 85 to 95, t = 90 gives w = 0.5 and a speed of 0.65. A band of no width gives full
// speed, and the clamp covers temperatures outside the band. kMinSpeed must not exceed 1, or
// std::clamp has reversed bounds.
float speedAt(const Cond& k, const CondenserBand& b, float t) {
    const float span = b.tHi - b.tLo;
    const float w = span > 0.0f ? (t - b.tLo) / span : 1.0f;
    return std::clamp((1.0f - k.r(cw::kMinSpeed)) * w + k.r(cw::kMinSpeed), k.r(cw::kMinSpeed), 1.0f);
}

float fanCurve(Cond& k, float f) { return CURVE(k.rs, k.c, k.i(cw::kFanCurve), f, 0.0f); }


// Float: the condensing temperature where the heat to reject equals g x
// (T - outdoor dry-bulb); relaxed successive substitution on the heat.
void floatAt(Cond& k, const CondenserBand& b, float g) {
    if (!(g > 0.0f)) return;  // no air-side conductance: the last temperature stands
    const float tol = iterationTolerance(k.rs);
    // The search starts from the last stored condensing temperature. The huge e0 makes the first
    // ratio e / e0 practically zero, so the relaxation weight w is not cut before there are two
    // real errors to compare.
    float q = load(k, b, k.r(cw::kCondT)), w = 1.0f, e0 = 1.0e20f, tc = k.r(cw::kCondT);
    for (int n = 1;; ++n) {
        // The air-side balance solved for temperature: q = 20000 and g = 1000 with 80 outdoors
        // give tc = 100.
        tc = q / g + b.outdoor;
        const float e = load(k, b, tc) - q;
        if (std::fabs(e / q) < tol) break;
        // At the evaluation limit a message is issued and the latest temperature is still stored,
        // so the hour goes on with an approximate value.
        if (n >= kMaxFloatEvaluations) {
            CNVGMSG2(k.rs, 1, kLabel, k.c);
            break;
        }
        // An error that changes sign and keeps more than half its size means the steps overshoot,
        // so w is halved. Errors of 100 and then -60 give -0.6 and halve it; 100 and then -40
        // leave it alone.
        if (e / e0 < -0.5f) w *= 0.5f;
        q += w * e;
        e0 = e;
    }
    k.set(cw::kCondT, tc);
}

// Variable-speed modulation inside the band by false position.
void modulate(Cond& k, const CondenserBand& b, Fans& fans, float qMinLo, float qFullHi) {
    const float tol = iterationTolerance(k.rs);
    // qMinLo and qFullHi are the coil's capacities at the two ends, at minimum and at full speed,
    // and they bracket the search.
    float ta = b.tLo, qa = qMinLo, tb = b.tHi, qb = qFullHi;
    float target = load(k, b, k.r(cw::kCondT)), t = k.r(cw::kCondT), s = k.r(cw::kMinSpeed);
    for (int n = 1;; ++n) {
        // Interpolates to the temperature whose capacity meets the target. Capacities of 10000 at
        // 80 and 30000 at 90 with a target of 20000 give 85. Equal end capacities would divide by
        // zero, so the midpoint is taken instead.
        t = qb != qa ? ta + (target - qa) / (qb - qa) * (tb - ta) : 0.5f * (ta + tb);
        // The heat to reject itself shifts with t, so the target is reworked each round before the
        // capacity is compared with it.
        target = load(k, b, t);
        s = speedAt(k, b, t);
        const float q = conductance(k, b, s, b.flow, t) * (t - b.outdoor);
        if (std::fabs(1.0f - q / target) < tol) break;
        if (n >= kMaxRounds) {
            CNVGMSG2(k.rs, 2, kLabel, k.c);
            break;
        }
        // Too little capacity means the balance lies at a warmer temperature and a faster fan, so
        // t becomes the lower end; otherwise it becomes the upper end.
        if (q < target) {
            ta = t;
            qa = q;
        } else {
            tb = t;
            qb = q;
        }
    }
    fans.power = fanCurve(k, s);
    fans.air = s;
    k.set(cw::kCondT, t);
}

// The fan controls inside the band [tLo, tHi] around tSet. lLo and lHi are
// the heats to reject at the band's ends (the setpoint control worked them);
// the heat at the setpoint is worked once when a control asks for it.
void fanStates(Cond& k, const CondenserBand& b, float tSet, Fans& fans, float gOff, float gFull, float lLo,
               float lHi) {
    // The fan state carried in fans.state is tested first, and each failed test passes to a
    // neighbouring state. The codes are 0 off, 1 cycling from off, 2 low speed, 3 cycling between
    // low and full, 4 full and 5 modulating. An unexpected code leaves the fans and the
    // temperature as they were.
    const std::int32_t ctrl = k.i(cw::kFanCtrl);
    const float tdb = b.outdoor, tLo = b.tLo, tHi = b.tHi, m = b.flow;
    float lSet = 0.0f;
    bool setWorked = false;
    // Comparing bits picks out exactly the temperatures passed in as the ends or the setpoint, so
    // heats already worked are reused and any other temperature is evaluated afresh.
    const auto same = [](float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); };
    auto L = [&](float t) {
        if (same(t, tLo)) return lLo;
        if (same(t, tHi)) return lHi;
        if (!same(t, tSet)) return load(k, b, t);
        if (!setWorked) {
            lSet = load(k, b, tSet);
            setWorked = true;
        }
        return lSet;
    };
    const float w46 = k.r(cw::kOffAirFraction), w47 = k.r(cw::kLowAirFraction), w48 = k.r(cw::kLowPowerFraction);
    auto off = [&] {
        fans.state = 0;
        fans.air = w46;
        fans.power = 0.0f;
        // The air and power fractions are reported values; the temperature itself follows from the
        // off-state conductance.
        floatAt(k, b, gOff);
    };
    auto full = [&] {
        fans.state = 4;
        fans.air = 1.0f;
        fans.power = 1.0f;
        floatAt(k, b, gFull);
    };
    std::int32_t s = fans.state;
    if (ctrl == 1) {
        // Three rounds are enough to pass through the states linked below, and the limit stops two
        // states from handing control back and forth.
        for (int round = 0; round < 3; ++round) {
            if (s == 0 || s == 1) {
                // If the coil without fans can carry the load at the top of the band, the fans
                // stay off. With gOff = 500, tHi = 95 and 70 outdoors it carries 12500, enough for
                // a load of 10000.
                if (gOff * (tHi - tdb) >= L(tHi)) return off();
                // Full fans that exceed the load even at tLo would pull the temperature below the
                // band, so they cycle and f is their share of the time.
                if (gFull * (tLo - tdb) > L(tLo)) {
                    float f = 0.0f, pf = 0.0f;
                    // This call also stores the condensing temperature, so no float follows it.
                    CONDENSER_AIRCYCLE(k.rs, k.c, b, tLo, tHi, gOff, gFull, f, pf);
                    fans.state = 1;
                    fans.power = f;
                    fans.air = f;
                    return;
                }
                s = 4;
            } else if (s == 4) {
                if (gFull * (tLo - tdb) <= L(tLo)) return full();
                s = 0;
            } else {
                return;
            }
        }
    } else if (ctrl == 2) {
        // The low-speed conductance is worked once at tSet and then used across the band, while
        // the temperature difference and the load change with each test.
        const float gLow = conductance(k, b, w47, m, tSet);
        for (int round = 0; round < 3; ++round) {
            if (s == 0 || s == 1) {
                if (gOff * (tSet - tdb) >= L(tSet)) return off();
                // From off or cycling the low fan is judged at tSet, but a fan already at low
                // speed is judged at tLo further down. The gap between the two tests keeps the
                // state from flipping on a small change of load.
                if (gLow * (tSet - tdb) > L(tSet)) {
                    float f = 0.0f, pf = 0.0f;
                    CONDENSER_AIRCYCLE(k.rs, k.c, b, tLo, tSet, gOff, gLow, f, pf);
                    fans.state = 1;
                    fans.power = f * w48;
                    // Air is averaged over both parts of the cycle because some passes the coil
                    // with the fans off. For f = 0.25, w46 = 0.1 and w47 = 0.5 it is 0.2; power
                    // has no off-state part.
                    fans.air = (1.0f - f) * w46 + f * w47;
                    return;
                }
                s = 2;
            } else if (s == 2) {
                if (gLow * (tLo - tdb) > L(tLo)) {
                    s = 0;
                } else if (gLow * (tHi - tdb) >= L(tHi)) {
                    // Low speed neither overcools at tLo nor falls short at tHi, so it runs
                    // steadily and the temperature floats within the band.
                    fans.state = 2;
                    fans.air = w47;
                    fans.power = w48;
                    floatAt(k, b, gLow);
                    return;
                } else {
                    s = 4;
                }
            } else if (s == 3 || s == 4) {
                if (gFull * (tSet - tdb) <= L(tSet)) return full();
                // Low speed cannot hold tHi while full speed more than holds tSet, so the fans
                // alternate between them in the upper half of the band.
                if (gLow * (tHi - tdb) <= L(tHi)) {
                    float f = 0.0f, pf = 0.0f;
                    CONDENSER_AIRCYCLE(k.rs, k.c, b, tSet, tHi, gLow, gFull, f, pf);
                    fans.state = 3;
                    // Low-speed power fills the rest of the time: w48 = 0.3 and f = 0.4 give 0.58.
                    fans.power = (1.0f - f) * w48 + f;
                    fans.air = (1.0f - f) * w47 + f;
                    return;
                }
                s = 2;
            } else {
                return;
            }
        }
    } else if (ctrl == 3 || ctrl == 4) {
        const float gMin = conductance(k, b, k.r(cw::kMinSpeed), m, tSet);
        for (int round = 0; round < 3; ++round) {
            if (s == 0 || s == 1) {
                if (gOff * (tSet - tdb) >= L(tSet)) return off();
                // If minimum speed already exceeds the load at tLo, slowing down further is not
                // possible and the fan has to cycle.
                if (gMin * (tLo - tdb) > L(tLo)) {
                    float f = 0.0f, pf = 0.0f;
                    // The -1 in place of a conductance makes cycleMode take the speed from each
                    // sample temperature. It also returns the mean power fraction pf of the
                    // running state, hence the power f * pf.
                    CONDENSER_AIRCYCLE(k.rs, k.c, b, tLo, tSet, gOff, -1.0f, f, pf);
                    fans.state = 1;
                    fans.power = f * pf;
                    fans.air = kNone;
                    return;
                }
                s = 5;
            } else if (s == 4 || s == 5) {
                if (gMin * (tLo - tdb) <= L(tLo)) {
                    fans.state = 5;
                    // The capacities at the band's ends start the false position, with minimum
                    // speed at tLo and full speed at tHi.
                    modulate(k, b, fans, gMin * (tLo - tdb), gFull * (tHi - tdb));
                    return;
                }
                s = 0;
            } else {
                return;
            }
        }
    } else {
        // No fan control under a setpoint: neither end of the band decided,
        // so the fans run full and the condenser floats.
        full();
    }
}

// Setpoint control at tSet with the band b of the system.
void setpointControl(Cond& k, CondenserBand& b, float tSet, Fans& fans) {
    const float hb = k.halfBand();
    // The ends must be set before anything that depends on speed, because speedAt reads them from
    // the band.
    b.tHi = tSet + hb;
    b.tLo = tSet - hb;
    const float gFull = conductance(k, b, 1.0f, b.flow, b.tHi);
    const float lHi = load(k, b, b.tHi);
    // If full fans cannot meet the load at tHi, the setpoint is out of reach and the temperature
    // floats above the band. With gFull = 1000, 80 outdoors and a load of 18000 it settles near
    // 98, not at a tHi of 95.
    if (gFull * (b.tHi - b.outdoor) <= lHi) {
        fans.state = 4;
        fans.air = 1.0f;
        fans.power = 1.0f;
        floatAt(k, b, gFull);
        return;
    }
    const float gOff = conductance(k, b, k.r(cw::kOffAirFraction), b.flow, b.tLo);
    const float lLo = load(k, b, b.tLo);
    // The opposite limit: with no fans the coil already meets the load at tLo, so the temperature
    // floats at or below the band.
    if (gOff * (b.tLo - b.outdoor) >= lLo) {
        fans.state = 0;
        fans.air = k.r(cw::kOffAirFraction);
        fans.power = 0.0f;
        floatAt(k, b, gOff);
        return;
    }
    fanStates(k, b, tSet, fans, gOff, gFull, lLo, lHi);
}

void design111(Cond& k) {
    RunState& rs = k.rs;
    const std::int32_t refg = k.refg(), out = k.out();
    const float tdbD = designOutdoorDb(rs);
    // The design difference is held to at least 5 degrees, so it can serve as a divisor below.
    const float td0 = std::max(5.0f, k.sr(sy::kDesignCondT) - tdbD);
    const float td = k.r(cw::kRatedTd) > 0.0f ? k.r(cw::kRatedTd) : td0;
    k.set(cw::kDesignTd, td);
    // A rated difference larger than the design one pushes the condensing temperature up. A design
    // temperature of 105 with 95 outdoors gives td0 = 10, but a rated difference of 15 moves tc to
    // 110.
    const float tc = std::max(k.sr(sy::kDesignCondT), tdbD + td);
    k.set(cw::kSetpoint, tc);
    k.set(cw::kCondT, tc);
    const float sub = std::max(0.0f, k.r(cw::kSubcoolRatio) * td);
    const float p = REFGP_FT(rs, refg, tc);
    k.nset(out, nw::kPressure, p);
    k.nset(out, nw::kEnthalpy, REFGH_LIQUID_FTS(rs, refg, tc, sub));
    // The outlet enthalpy must be on the node before this line, since dh is read back from there.
    const float dh = k.hIn() - k.nr(out, nw::kEnthalpy);
    float q;
    if (k.r(cw::kRatedQ) > 0.0f) q = k.byMult(k.r(cw::kRatedQ) * k.r(cw::kCapacityRatio));
    else q = designLoad(k, dh);
    k.set(cw::kRejection, q);
    const float ua = td > 0.0f ? q / td : 0.0f;
    k.set(cw::kDesignUa, ua);
    float mr, flow;
    if (k.r(cw::kRatedFlow) > 0.0f) {
        mr = k.byMult(k.r(cw::kRatedFlow));
        flow = k.r(cw::kRatedTd) != 0.0f ? mr * td / k.r(cw::kRatedTd) : mr;
    } else {
        // Without a rated flow, both flows follow from the conductance: flow at td0 and mr at the
        // rated difference. For ua = 10000, td0 = 10, dh = 75 and a rated difference of 15 they
        // are about 1333 and 2000.
        flow = dh != 0.0f ? td0 * ua / dh : 0.0f;
        mr = k.r(cw::kRatedTd) != 0.0f ? flow * k.r(cw::kRatedTd) / td0 : flow;
    }
    designFlow(k, flow, mr, p);
    float air = k.byMult(k.r(cw::kDesignAirFlow));
    if (!(k.r(cw::kDesignAirFlow) > 0.0f)) air = ua * k.r(cw::kAirPerUa);
    k.set(cw::kAirFlowUsed, air);
    // Air capacity rate at the rating point (95 F / 78 F, 29.921 in Hg).
    const float w = WFDBWB(95.0f, 78.0f, 29.921f);
    const float v = (1.0f + 1.605f * w) * 418.2438f * 0.0334213f;
    const float cp = 0.24f + 0.444f * w;
    const float cAir = cp * air * 60.0f / v;
    // Heat given up in subcooling the liquid is taken out, so the exchanger is sized for the rest:
    // 150000 less 2000 x 0.3 x 10 leaves 144000.
    float qx = q - mr * REFGCP_LIQUID_FT(rs, refg, tc) * sub;
    // The refrigerant is given a practically infinite capacity rate, so it stays at tc along the
    // coil while the air warms from tc - td.
    HX_DESIGN(rs, k.i(cw::kHx), qx, 1.0f, cAir, tc - td, mr, 1.0e20f, tc);
    float fan = k.byMult(k.r(cw::kFanKw) * k.r(cw::kFans));
    if (!(k.r(cw::kFanKw) > 0.0f)) fan = ua * k.r(cw::kFanPerUa) * btuToKw(rs);
    k.set(cw::kFanPower, fan);
    k.nset(k.i(cw::kFanMeter), node::kSecondVar, fan);
    if (k.i(cw::kAuxMeter) > 0) k.nset(k.i(cw::kAuxMeter), node::kSecondVar, k.r(cw::kAuxKw));
}

void design119(Cond& k) {
    RunState& rs = k.rs;
    // Without a design conductance there is nothing to rate, so the step ends before the exchanger
    // is run.
    if (k.r(cw::kDesignUa) == 0.0f) {
        noDesignLoad(k);
        return;
    }
    const std::int32_t out = k.out();
    k.nset(out, nw::kDesignFlow, k.nr(out, nw::kFlow));
    // Adding 0.1 before truncation keeps a count stored as 2.9999 from becoming 2.
    k.setI(cw::kFanCount, static_cast<std::int32_t>(k.r(cw::kFans) + 0.1f));
    const float tc = k.r(cw::kSetpoint);
    // The coil is run at the design temperatures with just the off-state air fraction. The heat it
    // passes, as a share of the design rejection, becomes kOffFraction: 15000 of 150000 gives 0.1.
    float q = 0.0f, sf = k.r(cw::kOffAirFraction), si = tc - k.r(cw::kDesignTd), so = 0.0f;
    float df = k.nr(out, nw::kFlow), di = tc, dout = 0.0f;
    HX(rs, 1, k.i(cw::kHx), q, sf, si, so, df, di, dout);
    k.set(cw::kOffFraction, k.r(cw::kRejection) != 0.0f ? q / k.r(cw::kRejection) : 0.0f);
    switch (k.i(cw::kFanCtrl)) {
        case 0:
        case 1: loadResetCheck(k); break;
        case 2:
            if (k.r(cw::kLowPowerFraction) == 0.0f) k.set(cw::kLowPowerFraction, fanCurve(k, k.r(cw::kLowAirFraction)));
            break;
        case 3:
        case 4:
            // The minimum speed is raised to the off-state air fraction first, because the power
            // fraction on the next line is taken at the final speed.
            k.set(cw::kMinSpeed, std::max(k.r(cw::kMinSpeed), k.r(cw::kOffAirFraction)));
            k.set(cw::kLowPowerFraction, fanCurve(k, k.r(cw::kMinSpeed)));
            break;
        default: break;
    }
    k.set(cw::kDesignPower, k.r(cw::kFanPower) + k.r(cw::kAuxKw));
}

void estimate(Cond& k) {
    const std::int32_t code = k.si(sy::kSetptCtrl);
    const float f = (code == 6 || code == 7) ? k.r(cw::kStagedFraction) : 1.0f;
    const float treq = k.requiredT();
    const float td = std::max(0.0f, treq - k.outdoorDb());
    k.set(cw::kEstimateTd, td);
    // Capacity is linear between the off state and full fans. For f = 0.5, an off fraction of 0.1,
    // a conductance of 10000 and td = 10 it is 0.55 x 100000 = 55000.
    const float avail = ((1.0f - f) * k.r(cw::kOffFraction) + f) * k.r(cw::kDesignUa) * td;
    k.set(cw::kAvailable, avail);
    const float dh = k.hIn() - REFGH_LIQUID_FTS(k.rs, k.refg(), treq, k.r(cw::kSubcoolRatio) * td);
    k.nset(k.out(), nw::kCapacityFlow, dh > 0.0f ? avail / dh : 0.0f);
}

void hourly(Cond& k, std::int32_t mode) {
    RunState& rs = k.rs;
    const std::int32_t out = k.out(), in = k.in();
    const float m = k.nr(out, nw::kFlow);
    const float aux = auxPower(k, m);
    k.nset(in, nw::kFlow, m);
    Fans fans = storedFans(k);
    CondenserBand b;
    b.flow = m;
    b.hIn = k.hIn();
    b.outdoor = k.outdoorDb();
    // Below this flow no temperature is solved and the setpoint and outlet state stay as they
    // were, but rejection and the links are still worked.
    if (m >= 0.001f) {
        float tSet = kNone;
        const std::int32_t code = k.si(sy::kSetptCtrl);
        if (code == 0) {
            fans = Fans{fans.state, 1.0f, 1.0f};
            floatAt(k, b, conductance(k, b, 1.0f, m, k.r(cw::kCondT)));
        } else if (code >= 1 && code <= 5) {
            tSet = k.requiredT();
            setpointControl(k, b, tSet, fans);
        } else if (code == 6 || code == 7) {
            const float f = k.r(cw::kStagedFraction);
            fans.air = f;
            fans.power = f;
            const float t = k.r(cw::kCondT);
            // Some fans run fully and the rest stand idle, so their conductances are averaged: 200
            // off and 2000 full at f = 0.5 give 1100.
            const float g = (1.0f - f) * conductance(k, b, k.r(cw::kOffAirFraction), m, t) +
                            f * conductance(k, b, 1.0f, m, t);
            floatAt(k, b, g);
        } else if (code == 8) {
            const std::int32_t ctrl = k.i(cw::kFanCtrl);
            if (ctrl == 2) {
                fans.air = k.r(cw::kLowAirFraction);
                fans.power = k.r(cw::kLowPowerFraction);
            } else if (ctrl == 3 || ctrl == 4) {
                const float rLo = k.sr(sy::kLoadResetMap + 3), rHi = k.sr(sy::kLoadResetMap + 1);
                const float sLo = k.sr(sy::kLoadResetMap + 2), sHi = k.sr(sy::kLoadResetMap);
                // The flow ratio is held inside the reset map, whose ends may come in either
                // order, hence min and max. For ratios 0.2 to 1 and air fractions 0.4 to 1, r =
                // 0.6 gives 0.7.
                const float r = std::clamp(k.nr(in, nw::kFlow) * k.r(cw::kRatedFlowInv), std::min(rLo, rHi),
                                           std::max(rLo, rHi));
                fans.air = rHi != rLo ? sLo + (r - rLo) / (rHi - rLo) * (sHi - sLo) : sHi;
                fans.power = fanCurve(k, fans.air);
            } else {
                fans.air = 1.0f;
                fans.power = 1.0f;
            }
            floatAt(k, b, conductance(k, b, fans.air, m, k.r(cw::kCondT)));
            const float tc = k.r(cw::kCondT), hb = k.halfBand();
            const float hr = k.sr(sy::kHtrecMin), tMax = k.sr(sy::kMaxSetpt), tMin = k.sr(sy::kMinSetpt);
            // The floated temperature is checked against the limits in this order and the first
            // match decides. If none applies, tSet stays kNone and the floating solution stands;
            // otherwise the setpoint control solves the hour again from it.
            if (tc < hr - hb) tSet = hr;
            else if (tc > tMax - hb) tSet = tMax;
            else if (tc < tMin + hb) tSet = tMin;
            if (tSet != kNone) setpointControl(k, b, tSet, fans);
        } else {
            fans = Fans{4, 1.0f, 1.0f};
            floatAt(k, b, conductance(k, b, 1.0f, m, k.r(cw::kCondT)));
        }
        k.set(cw::kSetpoint, tSet);
        // Subcooling uses the temperature difference that estimate stored, so mode 25 has to
        // precede this step for the hour's value.
        outletState(k, m, k.r(cw::kSubcoolRatio) * k.r(cw::kEstimateTd));
    }
    rejection(k, fans, b.hIn, m);
    writeLinks(k, k.r(cw::kFanKwHour), aux);
    if (k.i(cw::kHistory) != 0) CNVGCHECK(rs, mode == 31 ? 1 : 0, k.i(cw::kHistory));
}

}  // namespace

namespace {

// The five points of a state's balance across [ta, tb] and the heats to
// reject there (one state's or both states' balance points use them).
struct CyclePoints {
    float t[5], load[5];
};
CyclePoints cyclePoints(Cond& k, const CondenserBand& band, float ta, float tb) {
    CyclePoints c{};
    for (int i = 1; i <= 5; ++i) {
        const float ti = ta + static_cast<float>(i - 1) * (tb - ta) / 4.0f;
        c.t[i - 1] = ti;
        c.load[i - 1] = load(k, band, ti);
    }
    return c;
}

// Balance point of one fan state over the points (see CONDENSER_AIRCYCLEMODE).
void cycleMode(Cond& k, const CondenserBand& band, const CyclePoints& c, float g, float& q, float& t, float& pf) {
    // Double precision is needed because a single weight can reach 1e20.
    double sw = 0.0, sq = 0.0, st = 0.0, sp = 0.0;
    for (int i = 0; i < 5; ++i) {
        const float ti = c.t[i];
        float cap, p = 0.0f;
        if (g > 0.0f) {
            cap = g * (ti - band.outdoor);
        } else {
            const float s = speedAt(k, band, ti);
            cap = conductance(k, band, s, band.flow, ti) * (ti - band.outdoor);
            p = fanCurve(k, s);
        }
        const float li = c.load[i];
        // Each point is weighted by the inverse of its imbalance, so the one nearest balance
        // dominates without iteration. Two points at 80 and 90 with imbalances of 100 and 300
        // would average to 82.5. The lower limit avoids dividing by zero and lets an exact balance
        // outweigh the others.
        const double w = 1.0 / std::max(1.0e-20, std::fabs(static_cast<double>(li) - cap));
        sw += w;
        sq += w * cap;
        st += w * ti;
        sp += w * p;
    }
    q = static_cast<float>(sq / sw);
    t = static_cast<float>(st / sw);
    pf = static_cast<float>(sp / sw);
}

}  // namespace

void CONDENSER_AIRCYCLEMODE(RunState& rs, std::int32_t c, const CondenserBand& band, float ta, float tb, float g,
                            float& q, float& t, float& pf) {
    Cond k{rs, c, condenserWords(rs, c)};
    cycleMode(k, band, cyclePoints(k, band, ta, tb), g, q, t, pf);
}

void CONDENSER_AIRCYCLE(RunState& rs, std::int32_t c, const CondenserBand& band, float ta, float tb, float ga,
                        float gb, float& fraction, float& powerFraction) {
    Cond k{rs, c, condenserWords(rs, c)};
    float qa, tas, pa, qb, tbs, pb;
    // Both states balance over the same points and heats.
    const CyclePoints points = cyclePoints(k, band, ta, tb);
    cycleMode(k, band, points, ga, qa, tas, pa);
    cycleMode(k, band, points, gb, qb, tbs, pb);
    // The heat to reject is reworked at each state's own balance temperature, since the two
    // usually differ.
    const float la = load(k, band, tas), lb = load(k, band, tbs);
    float f;
    if (std::fabs(tbs - tas) < 1.0e-6f) {
        k.set(cw::kCondT, tbs);
        f = qb != qa ? (lb - qa) / (qb - qa) : 1.0f;
    } else {
        // Solves qa + f (qb - qa) = la + f (lb - la), where the mean capacity equals the mean
        // load. With qa = 10000, qb = 31000, la = 20000 and lb = 21000, f is 0.5, and balance
        // points of 90 and 86 give 88.
        const float den = (qb - qa) - (lb - la);
        f = den != 0.0f ? (la - qa) / den : 1.0f;
        k.set(cw::kCondT, tas + f * (tbs - tas));
    }
    // Up to 5 percent outside 0 to 1 passes without a word as a result of the averaging; beyond
    // that a line is listed. The returned fraction is clamped in both cases.
    if (f > 1.05f || f < -0.05f) listing(rs, std::string(14, ' ') + " Condenser_AirCycle Error " + k.name());
    fraction = std::clamp(f, 0.0f, 1.0f);
    // This belongs to state b alone and is zero when that state has a fixed conductance.
    powerFraction = pb;
}

void CONDENSER_AIR(RunState& rs, std::int32_t mode, std::int32_t c) {
    Cond k{rs, c, condenserWords(rs, c)};
    if (reports(k, mode)) return;
    switch (mode) {
        case 201: {
            resolveShared(k);
            k.setI(cw::kFanCurve, JCURVE(rs, k.i(cw::kFanCurve)));
            const std::int32_t air = NEWFLUIDPROPERTIES(rs, c, 0, 21, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
            const std::int32_t refg = NEWFLUIDPROPERTIES(rs, c, 0, 34, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
            k.setI(cw::kFluidA, air);
            k.setI(cw::kFluidB, refg);
            // The exchanger refers to both fluid records, so they have to exist first.
            k.setI(cw::kHx, NEWHX(rs, c, 0, 0.0f, air, 0.4f, refg, 0.3f));
            break;
        }
        case 203: makeNodes(k); break;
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
