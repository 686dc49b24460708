// The mechanical subcooler (type code 101): a heat exchanger between the
// main liquid and refrigerant, possibly of another system, that evaporates
// on its other side (capacity-rate ratio 0) with a conductance that depends
// on the liquid flow; the feed supply can limit the coolant flow.
#include "subcooler_internal.h"

namespace engine {

namespace {

using namespace subcooler_detail;

// Balances a heat exchanger with an evaporating side for the hour and sizes it at design.
// mechanical119 finds the design UA, splits it into liquid, wall and coolant resistances and
// stores reciprocal drops; hourUa() and supplyFlow() work from these, so the hourly step depends
// on what mode 119 stored. mechanical32 repeats coolant flow, line drop, evaporating temperature
// and load until the flow settles, then cuts the result to what the feed can supply before calling
// tail(). Mode 112 sets the leaving liquid state, whose enthalpy mode 111 uses for the load.
float hourUa(const Sub& s, float m) {
    const float ratio = s.r(sw::kDesignFlow) > 0.0f ? m / s.r(sw::kDesignFlow) : 0.0f;
    // The stored exponent is the negated input, so with a positive input more flow means less
    // resistance: -0.8 at half the design flow multiplies kLiquidRes by about 1.74. At design flow
    // the factor is 1 and the design UA returns.
    const float rl = ratio > 0.0f ? s.r(sw::kLiquidRes) * std::pow(ratio, s.r(sw::kLiquidResExponent)) : 0.0f;
    const float rt = rl + s.r(sw::kWallRes) + s.r(sw::kCoolantRes);
    return rt > 0.0f ? 1.0f / rt : 0.0f;
}

// Flow a difference dp drives with the reciprocal design drop inv (0: the
// path's drop was not given and limits nothing).
float supplyFlow(const Sub& s, float dp, float inv) {
    if (inv == 0.0f) return 1.0e20f;
    // A difference equal to the design drop makes the base 1 and returns the design vapour flow; a
    // negative difference counts as 0.
    return s.r(sw::kDesignVaporFlow) * std::pow(std::max(0.0f, dp) * inv, kInverseExponent);
}

void mechanical32(Sub& s) {
    RunState& rs = s.rs;
    if (!acts(s)) return;
    const std::int32_t refg = s.refg(), refc = s.vaporTable();
    const std::int32_t in = s.liqIn(), out = s.liqOut(), vap = s.vapOut();
    const float ps = s.ps(), hs = s.hs(), hf = s.hf(), ml = s.n(out, nw::kFlow), pp = s.pp();
    s.nset(in, nw::kPressure, ps);
    const float po = ps - s.liquidDrop(ml);
    s.nset(out, nw::kPressure, po);
    const float tIn = REFGT_FPH(rs, refg, ps, hs);
    s.nset(in, nw::kTemperature, tIn);
    Tail t;
    t.tOut = s.n(out, nw::kTemperature);
    const float superheat = s.r(sw::kCoolantSuperheat);
    float te = s.r(sw::kKeptT), tev = te, tt = kNone, cl = 0.0f, eps = 0.0f, dpv = 0.0f;
    if (ml == 0.0f) {
        t.tOut = tIn;
        s.nset(vap, nw::kFlow, 0.0f);
        s.nset(vap, nw::kRequiredFlow, 0.0f);
    } else {
        const float m = s.n(in, nw::kFlow);
        const float ua = hourUa(s, m);
        s.set(sw::kUa, ua);
        const float tol = tolerance(rs, pp::kFlowTolerance, 0.01f);
        float mv = s.n(vap, nw::kFlow), next = 0.0f, tn = tIn;
        // Evaporates at tEvap, which the callers keep below tIn. It works by reference on eps and
        // cl, so both must already belong to the current pass.
        auto subcool = [&](float tEvap) {
            const float dT = tIn - tEvap;
            t.q = eps * cl * dT;
            t.tOut = tIn - t.q / cl;
            // The vapour cannot leave hotter than the entering liquid: with liquid at 50,
            // evaporation at 45 and a superheat of 10, only 5 is used.
            const float hv = REFGH_VAPOR_FTS(rs, refc, tEvap, std::min(dT, superheat));
            s.nset(vap, nw::kEnthalpy, hv);
            next = hv - hf > 0.0f ? t.q / (hv - hf) : 0.0f;
            te = tEvap;
        };
        auto none = [&]() {
            t.q = 0.0f;
            t.tOut = tIn;
            next = 0.0f;
        };
        auto demand = [&](float ts) {
            const float qs = std::max(0.0f, (tIn - ts) * cl);
            // Evaporating temperature that just meets ts: cooling from 90 to 60 at eps 0.6 needs
            // 90 - 30 / 0.6 = 40. The cap keeps tn below the liquid by the superheat plus 1
            // degree, so the full superheat stays possible.
            tn = std::min(eps > 0.0f ? tIn - qs / (eps * cl) : tIn, tIn - (1.0f + superheat));
            s.nset(vap, nw::kPressureLimit, std::max(REFGP_FT(rs, refc, tn) - dpv, tableLowP(rs, refc)));
            const float dh = REFGH_VAPOR_FTS(rs, refc, tn, superheat) - hf;
            s.nset(vap, nw::kRequiredFlow, dh > 0.0f ? qs / dh : 0.0f);
        };
        for (int pass = 1; pass <= kLoopPasses; ++pass) {
            // Recomputed each pass because the mean temperature moves with t.tOut.
            cl = REFGCP_LIQUID_FT(rs, refg, 0.5f * (tIn + t.tOut)) * m;
            // With evaporation on the other side the effectiveness depends on ua / cl alone; ua
            // equal to cl gives about 0.63.
            eps = cl > 0.0f ? 1.0f - std::exp(-ua / cl) : 0.0f;
            dpv = s.vaporDrop(mv);
            tev = REFGT_FP(rs, refc, pp + dpv);
            switch (s.ctrl()) {
                case 1:
                    s.set(sw::kSetpoint, kNoSetpoint);
                    if (tIn > tev) {
                        subcool(tev);
                        s.nset(vap, nw::kRequiredFlow, next);
                        // The approach found in this pass is taken off the design leaving
                        // temperature: liquid leaving at 50 over evaporation at 40, with a design
                        // of 45, asks for the pressure at 35.
                        s.nset(vap, nw::kPressureLimit,
                               REFGP_FT(rs, refc, s.r(sw::kDesignLeavingT) - (t.tOut - te)));
                    } else {
                        s.nset(vap, nw::kRequiredFlow, 0.0f);
                        none();
                    }
                    break;
                case 4:
                case 5: {
                    const float sp = s.setpoint();
                    s.set(sw::kSetpoint, sp);
                    tt = sp - s.r(sw::kApproachOffset);
                    const float pt = REFGP_FT(rs, refc, tt);
                    if (tIn > tt) {
                        demand(sp);
                        // Has to follow demand(), which has just written a limit from the
                        // setpoint; this can only raise it, to the pressure that holds evaporation
                        // at tt.
                        s.nset(vap, nw::kPressureLimit, std::max(s.n(vap, nw::kPressureLimit), pt - dpv));
                        if (tev < tIn) subcool(std::max(tev, tt));
                        else none();
                    } else {
                        s.nset(vap, nw::kRequiredFlow, 0.0f);
                        none();
                    }
                    break;
                }
                default: {
                    const float sp = s.setpoint();
                    s.set(sw::kSetpoint, sp);
                    if (tIn > sp) {
                        demand(sp);
                        // Evaporating colder than tn would cool past what demand() asked for, so
                        // tn is the floor. If tev is above tn, the port pressure governs and the
                        // liquid leaves warmer.
                        if (tev >= tIn) none();
                        else subcool(std::max(tev, tn));
                    } else {
                        s.nset(vap, nw::kRequiredFlow, 0.0f);
                        none();
                    }
                    break;
                }
            }
            s.nset(vap, nw::kFlow, next);
            if (!(next > 1.0e-6f && std::fabs((mv - next) / next) > tol)) break;
            mv = next;
        }
        // Read back at the next call, where it stands in for the evaporating temperature if no
        // liquid flows.
        s.set(sw::kKeptT, te);
    }
    // A control that holds evaporation above the port's saturation temperature also raises the
    // pressure the feed discharges into.
    t.pe = REFGP_FT(rs, refc, std::max(te, tev));
    const float flow = s.n(vap, nw::kFlow);
    if (ml > 0.0f && flow > 0.0f) {
        const float pfs = s.pfs();
        // m1 is what the whole path down to the port passes, m2 what the feed drop alone passes
        // into the evaporating pressure. The smaller one governs.
        const float m1 = supplyFlow(s, pfs - pp, s.r(sw::kFeedLineDpInv));
        const float m2 = supplyFlow(s, pfs - t.pe, s.r(sw::kFeedDpInv));
        const float mmax = std::min(m1, m2);
        if (flow > mmax) {
            if (mmax == 0.0f) {
                t.q = 0.0f;
                t.tOut = tIn;
                s.nset(vap, nw::kFlow, 0.0f);
            } else {
                s.nset(vap, nw::kFlow, mmax);
                const float d = s.vaporDrop(mmax);
                float tl = REFGT_FP(rs, refc, pp + d);
                if (s.ctrl() == 4 || s.ctrl() == 5) tl = std::max(tl, tt);
                const float hv = REFGH_VAPOR_FTS(rs, refc, tl, std::max(0.0f, 0.9f * (tIn - tl)));
                const float qmax = (hv - hf) * mmax;
                if (qmax < t.q) {
                    t.q = qmax;
                    t.tOut = tIn - t.q / cl;
                    s.nset(vap, nw::kEnthalpy, hv);
                } else {
                    // The reduced flow can still carry the load, so the load stays and the
                    // enthalpy is set to balance it: a load of 1000 at flow 10 with feed at 30
                    // gives 130. This never exceeds hv, since qmax is at least the load.
                    s.nset(vap, nw::kEnthalpy, t.q / mmax + hf);
                }
            }
        }
    }
    s.set(sw::kLoad, t.q);
    if (ml > 0.0f) t.hOut = hs - t.q / ml;
    tail(s, t);
}

void mechanical112(Sub& s) {
    RunState& rs = s.rs;
    const std::int32_t refg = s.refg(), in = s.liqIn(), out = s.liqOut();
    const float ps = s.ps(), hs = s.hs();
    s.nset(in, nw::kPressure, ps);
    const float po = ps - designDrop(s.r(sw::kLiquidDp), s.n(in, nw::kFlow), s.r(sw::kDesignFlowIn));
    s.nset(out, nw::kPressure, po);
    const float tIn = REFGT_FPH(rs, refg, ps, hs);
    s.nset(in, nw::kTemperature, tIn);
    const float tOut = std::min(s.r(sw::kDesignLeavingT), tIn);
    const float hOut = REFGH_LIQUID_FTP(rs, refg, tOut, po);
    s.nset(out, nw::kTemperature, tOut);
    s.nset(out, nw::kEnthalpy, hOut);
    // The floor of 1 keeps the division finite when the liquid has little or no enthalpy drop.
    s.set(sw::kDesignFlow,
          s.r(sw::kDesignFlowIn) > 0.0f ? s.r(sw::kDesignFlowIn) : s.r(sw::kDesignLoad) / std::max(1.0f, hs - hOut));
}

void mechanical111(Sub& s) {
    RunState& rs = s.rs;
    const std::int32_t refg = s.refg(), refc = s.vaporTable(), in = s.liqIn(), out = s.liqOut();
    markSupply(s);
    const Outlet o = mixOutlet(s);
    const float load = o.flow * std::max(2.0f, s.hs() - s.n(out, nw::kEnthalpy));
    s.set(sw::kDesignLoad, s.r(sw::kDesignLoadIn) != 0.0f ? s.r(sw::kDesignLoadIn) : load);
    s.nset(in, nw::kPressureLimit, inletLimit(s, o));
    s.nset(in, nw::kRequiredTemp, REFGT_FP(rs, refg, s.ps()));
    const float tfs = s.partner(s.feedIn(), nw::kTemperature);
    const float superheat = s.r(sw::kCoolantSuperheat);
    // Keeps td plus the superheat at least 1 degree below the feed: leaving at 50 with an approach
    // of 10 gives 40, but feed at 45 with a superheat of 10 lowers it to 34.
    const float td = std::min(s.r(sw::kDesignLeavingT) - s.r(sw::kDesignApproach), tfs - (1.0f + superheat));
    const float hv = REFGH_VAPOR_FTS(rs, refc, td, superheat);
    const float flow = load / std::max(20.0f, hv - s.hf());
    designVapor(s, flow, hv);
    float vlimit = REFGP_FT(rs, refc, td);
    const float dpv = vaporLineDesign(s, vlimit, td, flow);
    vlimit -= dpv;
    designFeed(s, vlimit, dpv);
}

void mechanical119(Sub& s) {
    RunState& rs = s.rs;
    checks119(s, true);
    const float load = s.r(sw::kDesignLoad), flow = s.r(sw::kDesignFlow);
    if (flow * load == 0.0f) {
        fatal(rs,
              {"Subcooler: " + s.name() + " has no design load.",
               "Check the attachments, define the UA product, or remove", "the subcooler."},
              "Subcooler has no design load", kCaption);
        return;
    }
    const float dtl = s.partner(s.liqIn(), nw::kTemperature) - s.n(s.liqOut(), nw::kTemperature);
    const float dtd = std::max(10.0f, dtl + s.r(sw::kDesignApproach));
    // Without a design temperature drop the liquid's own specific heat.
    const float cd = dtl > 0.0f ? load / (dtl * flow)
                                : REFGCP_LIQUID_FT(rs, s.refg(), s.n(s.liqOut(), nw::kTemperature));
    // A drop that was not given is stored as 0, which supplyFlow() takes as no limit.
    auto inverse = [&](int w, float v) { s.set(w, v > 0.0f ? 1.0f / v : 0.0f); };
    inverse(sw::kFeedDpInv, s.r(sw::kFeedDp));
    inverse(sw::kFeedLineDpInv, s.r(sw::kFeedDp) + s.r(sw::kVaporLineDp));
    if (s.r(sw::kUaIn) != 0.0f) {
        s.set(sw::kDesignUa, s.r(sw::kUaIn));
    } else {
        const float cap = cd * flow;
        // The first guess ignores the effectiveness, so it comes out low and is scaled by load /
        // q. Load 1000, dtd 20 and cap 100 start at 50, give q of about 787 and raise ua to about
        // 63.5. As q cannot exceed cap * dtd, a load well above that uses up the passes.
        float ua = load / dtd;
        for (int pass = 1;; ++pass) {
            const float q = (1.0f - std::exp(-ua / cap)) * cap * dtd;
            if (std::fabs(q - load) / load < 0.001f) break;
            ua *= load / q;
            if (pass == kDesignPasses) {
                fatal(rs, {"Subcooler: " + s.name() + " heat exchanger design ",
                           "calculations failed to converge in 100 iterations."},
                      "Convergence failure in UA calculation", kCaption);
                return;
            }
        }
        s.set(sw::kDesignUa, ua);
    }
    const float rt = 1.0f / s.r(sw::kDesignUa);
    s.set(sw::kLiquidRes, rt * s.r(sw::kLiquidResFrac));
    s.set(sw::kCoolantRes, rt * s.r(sw::kCoolantResFrac));
    // The wall takes what the two film fractions leave: 0.3 and 0.5 leave 0.2 of the total.
    // Fractions adding up to more than 1 make it negative and end in the message below.
    s.set(sw::kWallRes, rt - (s.r(sw::kLiquidRes) + s.r(sw::kCoolantRes)));
    if (s.r(sw::kWallRes) < 0.0f) {
        fatal(rs, {"Subcooler: " + s.name() + " has subcool side", "and suction side film resistances > 1.0"},
              "Inconsistent internal/external resistances", kCaption);
        return;
    }
    s.set(sw::kLiquidResExponent, -s.r(sw::kLiquidResExp));
    // Comes after the resistances and exponent are stored, because hourUa() reads them. The design
    // approach is scaled by the design effectiveness over the current one: 0.75 over 0.9 turns 10
    // into about 8.3. Without flow the design approach is kept.
    if (s.ctrl() == 4 || s.ctrl() == 5) {
        const float m = s.n(s.liqIn(), nw::kFlow);
        const float epsd = 1.0f - std::exp(-s.r(sw::kDesignUa) / (cd * flow));
        const float ua = hourUa(s, m);
        s.set(sw::kUa, ua);
        const float epsn = m > 0.0f ? 1.0f - std::exp(-ua / (cd * m)) : 0.0f;
        s.set(sw::kApproachOffset, epsn > 0.0f ? epsd * s.r(sw::kDesignApproach) / epsn : s.r(sw::kDesignApproach));
    }
}

}  // namespace

void SUBCOOLER_MECHANICAL(RunState& rs, std::int32_t mode, std::int32_t c) {
    Sub s{{rs, c}};
    if (shared(s, mode)) return;
    switch (mode) {
        case 32: mechanical32(s); break;
        case 111: mechanical111(s); break;
        case 112: mechanical112(s); break;
        case 119: mechanical119(s); break;
        default: break;
    }
}

}  // namespace engine
