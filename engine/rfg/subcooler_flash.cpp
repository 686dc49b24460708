// The flash subcooler (type code 102): the main liquid is cooled towards the
// saturation temperature of a flash vessel fed from a feed circuit; the
// flash vapour leaves to a circuit. Every property comes from the
// subcooler's own refrigerant.
#include "subcooler_internal.h"

namespace engine {

namespace {

using namespace subcooler_detail;

// Solves the hourly balance and the design steps of a liquid cooled by flashing part of a feed
// stream, all on one record seen through Sub. The hourly step repeats vapour flow, line drop,
// flash temperature and load until the flow settles, cuts the flow if the feed pressure cannot
// drive it, and passes the outlet state to tail(). Mode 112 sets the leaving liquid state, and
// mode 111 reads its enthalpy to get the design load, vapour flow and pressure limits.
void flash32(Sub& s) {
    RunState& rs = s.rs;
    const std::int32_t refg = s.refg(), in = s.liqIn(), out = s.liqOut(), vap = s.vapOut(), feed = s.feedIn();
    const float ps = s.ps(), hs = s.hs(), hf = s.hf(), ml = s.n(out, nw::kFlow), pp = s.pp();
    s.nset(in, nw::kPressure, ps);
    Tail t;
    t.feedLimit = false;
    t.po = ps - s.liquidDrop(ml);
    t.tOut = s.n(out, nw::kTemperature);
    if (ml == 0.0f) {
        s.nset(vap, nw::kFlow, 0.0f);
        s.nset(vap, nw::kRequiredFlow, 0.0f);
        s.set(sw::kLoad, 0.0f);
    } else {
        const float tIn = REFGT_FPH(rs, refg, ps, hs);
        s.nset(in, nw::kTemperature, tIn);
        // Fixed for the whole loop: the mean temperature uses the outlet temperature already on
        // the record, not the one the passes work out.
        const float cl = REFGCP_LIQUID_FT(rs, refg, 0.5f * (tIn + s.n(out, nw::kTemperature))) * s.n(in, nw::kFlow);
        const bool raised = s.ctrl() == 4 || s.ctrl() == 5;
        const float tol = tolerance(rs, pp::kFlowTolerance, 0.01f);
        float mv = s.n(vap, nw::kFlow), next = 0.0f, pe = pp, dpv = 0.0f, hv = s.n(vap, nw::kEnthalpy);
        for (int pass = 1; pass <= kLoopPasses; ++pass) {
            dpv = s.r(sw::kVaporLineDp) > 0.0f ? s.vaporDrop(mv) : 0.0f;
            pe = pp + dpv;
            float te = REFGT_FP(rs, refg, pe);
            t.tOut = tIn;
            t.q = 0.0f;
            if (s.ctrl() == 1) {
                s.set(sw::kSetpoint, kNoSetpoint);
                if (te < tIn) t.tOut = te;
            } else {
                const float sp = s.setpoint();
                s.set(sw::kSetpoint, sp);
                if (raised) {
                    // The flash pressure rises to the setpoint's; a vessel
                    // no colder than the liquid cools nothing.
                    if (sp < tIn && te < tIn) {
                        // With sp 50, te 40 and tIn 90 the vessel is held at 50, and pe becomes
                        // the pressure for 50, from which the feed limit below starts.
                        te = std::max(sp, te);
                        pe = REFGP_FT(rs, refg, te);
                        t.tOut = te;
                    }
                } else if (sp < tIn && te < tIn) {
                    t.tOut = std::max(sp, te);
                }
            }
            t.q = (tIn - t.tOut) * cl;
            s.set(sw::kLoad, t.q);
            hv = REFGH_VAPOR_FT(rs, refg, t.tOut);
            next = hv - hf > 0.0f ? t.q / (hv - hf) : 0.0f;
            s.nset(vap, nw::kFlow, next);
            // Stored before the next pass because vaporDrop() takes its volume from this enthalpy.
            s.nset(vap, nw::kEnthalpy, hv);
            // The first test also keeps the division away from a zero flow. Being negated, the
            // condition ends the loop on a not-a-number flow too.
            if (!(next > 1.0e-6f && std::fabs((mv - next) / next) > tol)) break;
            mv = next;
        }
        s.nset(feed, nw::kRequiredFlow, next);
        s.nset(vap, nw::kRequiredFlow, next);
        if (next > 0.0f) {
            const float sp = s.r(sw::kSetpoint);
            // Without a setpoint (control 1) the receiving side is not limited.
            s.nset(vap, nw::kPressureLimit,
                   sp > kSet ? std::max(REFGP_FT(rs, refg, sp) - dpv, tableLowP(rs, refg)) : kNone);
            const float lim = std::min(pe + s.feedDrop(next), tableHighP(rs, refg));
            s.nset(feed, nw::kPressureLimit, lim);
            const float pfs = s.pfs();
            s.nset(feed, nw::kRequiredTemp, REFGT_FP(rs, refg, pfs));
            // The feed pressure falls short of what the wanted flow needs, so the flow follows
            // from the available difference, and load and outlet temperature from that flow. The
            // required flows keep the unrestricted value.
            if (lim > pfs) {
                float dpa = pfs - pp, d = s.r(sw::kFeedDp);
                // Under controls 4 and 5 a flash pressure held above the port is what the feed
                // discharges against; otherwise both drops are taken together down to the port.
                if (raised && pe > pp) dpa = pfs - pe;
                else if (raised) d = s.r(sw::kVaporLineDp) + s.r(sw::kFeedDp);
                const float m = inverseDrop(dpa, d, s.r(sw::kDesignVaporFlow));
                s.nset(vap, nw::kFlow, m);
                t.q = (hv - hf) * m;
                s.set(sw::kLoad, t.q);
                t.tOut = tIn - t.q / cl;
            }
        }
    }
    if (ml > 0.0f) t.hOut = hs - t.q / ml;
    tail(s, t);
    // Written after tail() so that the pressure for the final outlet temperature is what stays on
    // the outlet.
    s.nset(out, nw::kPressure, REFGP_FT(rs, refg, t.tOut));
}

void flash112(Sub& s) {
    RunState& rs = s.rs;
    const std::int32_t refg = s.refg(), in = s.liqIn(), out = s.liqOut();
    const float ps = s.ps();
    s.nset(in, nw::kPressure, ps);
    float po = ps - designDrop(s.r(sw::kLiquidDp), s.n(in, nw::kFlow), s.r(sw::kDesignFlowIn));
    const float tIn = REFGT_FPH(rs, refg, ps, s.hs());
    s.nset(in, nw::kTemperature, tIn);
    float t = s.n(out, nw::kTemperature);
    if (s.ctrl() >= 1 && s.ctrl() <= 5) t = s.r(sw::kSetptT);
    else if (s.ctrl() == 6) t = REFGT_FP(rs, refg, po) - s.r(sw::kCtrlMargin);
    // The liquid is not warmed: a target of 85 with liquid entering at 80 gives 80.
    t = std::min(t, tIn);
    s.nset(out, nw::kTemperature, t);
    s.nset(out, nw::kEnthalpy, REFGH_LIQUID_FTP(rs, refg, t, po));
    s.nset(out, nw::kPressure, std::min(po, REFGP_FT(rs, refg, t)));
}

void flash111(Sub& s) {
    RunState& rs = s.rs;
    const std::int32_t refg = s.refg(), in = s.liqIn(), out = s.liqOut();
    const Outlet o = mixOutlet(s);
    s.set(sw::kDesignFlow, s.r(sw::kDesignFlowIn) > 0.0f ? s.r(sw::kDesignFlowIn) : o.flow);
    s.nset(in, nw::kPressureLimit, inletLimit(s, o));
    s.nset(in, nw::kRequiredTemp, kNoLimit);
    // A flow of 1000 with enthalpy falling from 45 to 35 gives a load of 10000; an outlet enthalpy
    // above the inlet's gives 0, not a negative load.
    s.set(sw::kDesignLoad, s.r(sw::kDesignLoadIn) != 0.0f
                               ? s.r(sw::kDesignLoadIn)
                               : o.flow * std::max(0.0f, s.hs() - s.n(out, nw::kEnthalpy)));
    float tf = s.r(sw::kKeptT);  // other controls: the previous design value
    if (s.ctrl() >= 1 && s.ctrl() <= 5) tf = s.r(sw::kSetptT);
    else if (s.ctrl() == 6) tf = REFGT_FP(rs, refg, s.ps()) - s.r(sw::kCtrlMargin);
    s.set(sw::kKeptT, tf);
    const float hv = REFGH_VAPOR_FT(rs, refg, tf);
    const float dh = hv - s.hf();
    const float flow = dh > 0.0f ? s.r(sw::kDesignLoad) / dh : 0.0f;
    designVapor(s, flow, hv);
    float dpv = 0.0f;
    if (s.r(sw::kVaporLineDp) > 0.0f) dpv = designDrop(s.r(sw::kVaporLineDp), flow, s.r(sw::kVaporFlowIn));
    // The vessel sits at the saturation pressure for tf, so the limit at the vapour outlet is
    // lower by the line drop.
    designFeed(s, REFGP_FT(rs, refg, tf) - dpv, dpv);
}

}  // namespace

void SUBCOOLER_FLASH(RunState& rs, std::int32_t mode, std::int32_t c) {
    Sub s{{rs, c}};
    if (shared(s, mode)) return;
    switch (mode) {
        case 32: flash32(s); break;
        case 111: flash111(s); break;
        case 112: flash112(s); break;
        case 119: checks119(s, false); break;
        default: break;
    }
}

}  // namespace engine
