// Subcoolers on the liquid side of a system: what the three kinds share
// (references, nodes, histories, the backward pass, the forward pass's
// tail, the design checks, reports) and the economizer kind (103), whose
// feed liquid flashes at a compressor economizer port's pressure.
#include "subcooler_internal.h"

#include "compression_reports.h"
#include "engine/csupport/statistics.h"
#include "engine/csupport/summaries.h"
#include "engine/plant.h"
#include "engine/rfg/frame.h"
#include "engine/sys/hvac.h"

namespace engine {

namespace subcooler_detail {

// Controls 2 to 5 take a fixed or scheduled temperature. Control 6 subtracts a margin from the
// temperature that belongs to the outlet pressure, so 90 with a margin of 10 gives 80. Control 7
// does the same with the temperature required at the vapour outlet. Other controls return the last
// stored value.
float Sub::setpoint() const {
    switch (ctrl()) {
        case 2:
        case 4: return r(sw::kSetptT);
        case 3:
        case 5: return schedule(rs, i(sw::kSetptSchedule));
        case 6: return REFGT_FP(rs, refg(), n(liqOut(), nw::kPressure)) - r(sw::kCtrlMargin);
        case 7: return n(vapOut(), nw::kRequiredTemp) - r(sw::kCtrlMargin);
        default: return r(sw::kSetpoint);
    }
}

// Tells whether the subcooler has to be calculated again in this iteration. With neither a node
// list nor a history list there is nothing to ask, so it runs.
bool acts(Sub& s) {
    const std::int32_t nodes = s.i(sw::kNodes), hist = s.i(sw::kHistories);
    if (nodes == 0 && hist == 0) return true;
    // Both questions are put before the results are joined. Writing them straight into the last
    // line would skip the history call whenever a node had already answered yes.
    const bool a = nodes != 0 && ITERREQDNODE(s.rs, 1, nodes) != 0;
    const bool b = hist != 0 && ITERREQDHSTY(s.rs, hist) != 0;
    return a || b;
}

// Carries what the attached liquid circuits ask for from the outlet node back to the inlet node.
// The forward pass then reads the liquid flow that is stored here.
void backward31(Sub& s) {
    RunState& rs = s.rs;
    const bool flash = s.kind() == sw::kFlash;
    // The flash kind goes on without asking, while the others stop when neither nodes nor
    // histories call for work.
    if (!flash && !acts(s)) return;
    if (flash && s.supply() > 0) rs.aa.setI(static_cast<std::int64_t>(s.supply()) + node::kIterFlag, s.c);
    const std::int32_t in = s.liqIn(), out = s.liqOut();
    float flow, demand, h, tmin, pmin, pmax, lmin, lmax;
    // REFGNODE fills all eight values from what hangs on the outlet, but only flow, demand, tmin
    // and lmax are used below.
    REFGNODE(rs, out, flow, demand, h, tmin, pmin, pmax, lmin, lmax);
    s.nset(out, nw::kFlow, flow);
    s.nset(out, nw::kRequiredFlow, demand);
    s.nset(out, nw::kRequiredTemp, tmin);
    s.nset(out, nw::kPressureLimit, lmax);
    s.nset(in, nw::kFlow, flow);
    s.nset(in, nw::kRequiredFlow, demand);
    // Without demand the inlet keeps its former pressure limit and required temperature.
    if (demand > 0.0f) {
        // The inlet must stand above the outlet limit by the liquid drop at the demanded flow: a
        // limit of 100 and a drop of 5 give 105, cut off at the top of the refrigerant table. A
        // value below kSet counts as unset and is passed on as kNone, so that no drop is added to
        // a marker.
        s.nset(in, nw::kPressureLimit,
               lmax < kSet ? kNone : std::min(lmax + s.liquidDrop(demand), tableHighP(rs, s.refg())));
        // The lowest of three temperatures is taken, so the request exceeds neither the one that
        // belongs to the inlet pressure nor the end of the table.
        s.nset(in, nw::kRequiredTemp,
               tmin < kSet ? kNone
                           : std::min({REFGT_FP(rs, s.refg(), s.ps()), tableHighT(rs, s.refg()), tmin}));
    }
    // The flash kind has no inlet history, since setup208 does not make one for it.
    if (!flash) s.check(sw::kInHistory);
}

// Ends the forward pass once the caller has settled the heat q and the outlet state. Flows go to
// the feed first, then the histories are checked, and the heats are formed from the flows that
// remain after that.
void tail(Sub& s, const Tail& t) {
    RunState& rs = s.rs;
    const std::int32_t feed = s.feedIn(), vap = s.vapOut(), in = s.liqIn(), out = s.liqOut();
    s.nset(feed, nw::kFlow, s.n(vap, nw::kFlow));
    s.nset(feed, nw::kRequiredFlow, s.n(vap, nw::kRequiredFlow));
    if (t.feedLimit) {
        const std::int32_t tv = s.vaporTable();
        // The feed needs the pressure t.pe plus its own drop at the required flow, limited by the
        // vapour refrigerant's table.
        s.nset(feed, nw::kPressureLimit,
               std::min(t.pe + s.feedDrop(s.n(feed, nw::kRequiredFlow)), tableHighP(rs, tv)));
        s.nset(feed, nw::kRequiredTemp, REFGT_FP(rs, tv, s.pfs()));
    }
    s.check(sw::kVaporHistory);
    // The feed follows what the history leaves on the vapour outlet.
    s.nset(feed, nw::kFlow, s.n(vap, nw::kFlow));
    // Heats are flow times enthalpy above a reference. The feed has its own reference because it
    // can come from another system than the main liquid.
    s.nset(feed, nw::kHeat, (s.hf() - s.hreff()) * s.n(feed, nw::kFlow));
    // The same q is added here and taken from the liquid at the end, which keeps the balance: a
    // feed heat of 200 and a q of 1000 give 1200 on the vapour outlet.
    s.nset(vap, nw::kHeat, s.n(feed, nw::kHeat) + t.q);
    const float ml = s.n(out, nw::kFlow);
    // With no liquid flow the outlet node keeps its last temperature, enthalpy and pressure.
    if (ml > 0.0f) {
        s.nset(out, nw::kTemperature, t.tOut);
        s.nset(out, nw::kEnthalpy, t.hOut);
        if (t.setPressure) s.nset(out, nw::kPressure, t.po);
    }
    // The outlet history tests enthalpy and pressure, so it must follow their assignment and come
    // before the outlet heat is formed.
    s.check(sw::kOutHistory);
    s.nset(in, nw::kHeat, (s.hs() - s.href()) * s.n(in, nw::kFlow));
    s.nset(out, nw::kHeat, s.n(in, nw::kHeat) - t.q);
}

void checks119(Sub& s, bool threeLines) {
    RunState& rs = s.rs;
    // A design flow of zero gets the inverse 0 in place of a division by zero.
    auto inverse = [&](int from, int to) { s.set(to, s.r(from) > 0.0f ? 1.0f / s.r(from) : 0.0f); };
    inverse(sw::kDesignFlow, sw::kDesignFlowInv);
    inverse(sw::kDesignVaporFlow, sw::kDesignVaporFlowInv);
    const float m = s.n(s.liqIn(), nw::kFlow);
    const std::string who = "Subcooler: " + s.name();
    // One per cent of excess is accepted, so a capacity of 1000 brings the warning only above
    // 1010. The flag threeLines changes just the line breaks of the text.
    if (m > 1.01f * s.r(sw::kDesignFlow)) {
        const std::string nums = "Flow: " + fixed(m, 10, 1) + "  Capacity: " + fixed(s.r(sw::kDesignFlow), 10, 1);
        if (threeLines) warning(rs, {who + " has a mass capacity", "smaller than the design flow.", nums});
        else warning(rs, {who + " has a mass capacity", "smaller than the design flow. " + nums});
    }
    // The load actually needed is the enthalpy drop from inlet to outlet times the inlet flow, and
    // it is held against the design load with the same margin.
    const float qr = (s.hs() - s.n(s.liqOut(), nw::kEnthalpy)) * m;
    if (qr > 1.01f * s.r(sw::kDesignLoad)) {
        const std::string nums =
            "Capacity: " + fixed(qr, 10, 0) + "  Design Capacity: " + fixed(s.r(sw::kDesignLoad), 10, 0);
        if (threeLines) warning(rs, {who + " has a thermal", "capacity smaller than required.", nums});
        else warning(rs, {who + " has a thermal", "capacity smaller than required.  " + nums});
    }
    // The run starts from the design load, since economizer32 takes this word as its first value
    // for q.
    s.set(sw::kLoad, s.r(sw::kDesignLoad));
    const float v = REFGV_FPH(rs, s.vaporTable(), s.pp(), s.n(s.vapOut(), nw::kEnthalpy));
    s.set(sw::kVolume, v);
    s.set(sw::kDensity, v > 0.0f ? 1.0f / v : 0.0f);
}

// Returns the pressure drop allowed for the vapour line, expressed through a temperature
// difference. If that difference is zero the line has no drop and the stored word is left alone.
float vaporLineDesign(Sub& s, float limit, float tDesign, float flow) {
    if (s.r(sw::kVaporLineDt) == 0.0f) return 0.0f;
    // The drop is the limit less the pressure at a temperature lowered by the line's difference.
    // With a limit of 50 and 47 at the lower temperature it is 3, before designDrop applies the
    // flows.
    float dp = limit - REFGP_FT(s.rs, s.vaporTable(), tDesign - s.r(sw::kVaporLineDt));
    dp = designDrop(dp, flow, s.r(sw::kVaporFlowIn));
    s.set(sw::kVaporLineDp, dp);
    return dp;
}

void designFeed(Sub& s, float vlimit, float dpv) {
    RunState& rs = s.rs;
    const std::int32_t feed = s.feedIn(), vap = s.vapOut();
    s.nset(vap, nw::kPressureLimit, vlimit);
    // The pressure limit is among the values this history tests for most kinds, so it is written
    // first.
    s.check(sw::kVaporHistory);
    // The caller has already taken dpv off vlimit, so adding it again gives the pressure inside
    // the subcooler. With vlimit 47, dpv 3 and a feed drop of 2 the feed needs 52.
    s.nset(feed, nw::kPressureLimit,
           designDrop(s.r(sw::kFeedDp), s.n(feed, nw::kFlow), s.r(sw::kVaporFlowIn)) + vlimit + dpv);
    s.nset(feed, nw::kRequiredTemp, REFGT_FP(rs, s.vaporTable(), s.pfs()));
    // A vapour flow given in the input goes before the calculated one.
    s.set(sw::kDesignVaporFlow, s.r(sw::kVaporFlowIn) > 0.0f ? s.r(sw::kVaporFlowIn) : s.n(vap, nw::kFlow));
}

void designVapor(Sub& s, float flow, float hv) {
    const std::int32_t feed = s.feedIn(), vap = s.vapOut();
    // At design the flow and the required flow are the same on both nodes, as there is no control
    // yet that could make them differ.
    for (auto p : {feed, vap}) {
        s.nset(p, nw::kFlow, flow);
        s.nset(p, nw::kRequiredFlow, flow);
    }
    s.nset(vap, nw::kEnthalpy, hv);
}

// The design counterpart of the start of backward31: it gathers the outlet's needs, but asks the
// inlet for the flow itself and not for a separate demand. The flow and limit returned are what
// inletLimit needs.
Outlet mixOutlet(Sub& s) {
    float flow, demand, h, tmin, pmin, pmax, lmin, lmax;
    REFGNODE(s.rs, s.liqOut(), flow, demand, h, tmin, pmin, pmax, lmin, lmax);
    s.nset(s.liqOut(), nw::kFlow, flow);
    s.nset(s.liqOut(), nw::kRequiredTemp, tmin);
    s.nset(s.liqOut(), nw::kPressureLimit, lmax);
    s.nset(s.liqIn(), nw::kFlow, flow);
    s.nset(s.liqIn(), nw::kRequiredFlow, flow);
    return Outlet{flow, lmax};
}

float inletLimit(Sub& s, const Outlet& o) {
    // An unset outlet limit stays unset, so no drop is added to the marker value.
    return o.limit > kSet ? designDrop(s.r(sw::kLiquidDp), o.flow, s.r(sw::kDesignFlowIn)) + o.limit : kNone;
}

void markSupply(Sub& s) {
    // The supplying record is marked with this subcooler's pointer, the same mark that backward31
    // leaves for the flash kind.
    if (s.supply() > 0) s.rs.aa.setI(static_cast<std::int64_t>(s.supply()) + node::kIterFlag, s.c);
}

}  // namespace subcooler_detail

namespace {

using namespace subcooler_detail;

constexpr std::int32_t kLayout = 137;

// ---- economizer -----------------------------------------------------------

void economizer32(Sub& s) {
    RunState& rs = s.rs;
    if (!acts(s)) return;
    const std::int32_t refg = s.refg(), in = s.liqIn(), out = s.liqOut(), vap = s.vapOut();
    // These values are read once and hold for all passes below. The liquid flow is the one the
    // backward pass left on the outlet, so mode 31 has to come first.
    const float ps = s.ps(), hs = s.hs(), hf = s.hf(), ml = s.n(out, nw::kFlow);
    s.nset(in, nw::kPressure, ps);
    Tail t;
    t.setPressure = true;
    t.po = ps - s.liquidDrop(ml);
    const float tIn = REFGT_FPH(rs, refg, ps, hs);
    s.nset(in, nw::kTemperature, tIn);
    // The outlet starts as the inlet state, which is what leaves if no subcooling takes place.
    t.tOut = tIn;
    t.hOut = hs;
    // Without liquid flow no new pressure is worked out, so the one kept from the last full
    // calculation goes to the tail.
    t.pe = s.r(sw::kKeptP);
    if (ml == 0.0f) {
        s.nset(vap, nw::kFlow, 0.0f);
        s.nset(vap, nw::kRequiredFlow, 0.0f);
        s.set(sw::kLoad, 0.0f);
        // The tail also runs at zero flow, because the feed flow, the heats and the histories
        // still have to follow.
        tail(s, t);
        return;
    }
    float q = s.r(sw::kLoad), te = 0.0f, mv = s.n(vap, nw::kFlow), next = mv, dpv = 0.0f;
    // Sets the state for liquid leaving at tl. With inlet enthalpy 40, outlet 30 and a flow of
    // 1000, q is 10000. If the vapour takes up 80 per unit of feed, 125 of feed is needed. Without
    // an enthalpy gain the flow becomes 0 and no division is made.
    auto subcool = [&](float tl) {
        t.hOut = REFGH_LIQUID_FT(rs, refg, tl);
        q = (hs - t.hOut) * ml;
        t.tOut = tl;
        t.po = REFGP_FT(rs, refg, tl);
        const float hv = REFGH_VAPOR_FT(rs, refg, tl);
        s.nset(vap, nw::kEnthalpy, hv);
        next = hv - hf > 0.0f ? q / (hv - hf) : 0.0f;
        s.set(sw::kKeptT, tl);
    };
    // The liquid passes unchanged: no heat, no vapour flow, and the outlet temperature and
    // enthalpy equal the inlet's.
    auto none = [&]() {
        q = 0.0f;
        t.tOut = tIn;
        t.hOut = hs;
        next = 0.0f;
    };
    // Tells the port what the set point would need, whatever the port can deliver at the moment.
    // The pressure asked for lies below that of the set point by the line drop, but not under the
    // table's lowest value.
    auto demand = [&](float ts) {
        const float qs = std::max(0.0f, (hs - REFGH_LIQUID_FT(rs, refg, ts)) * ml);
        s.nset(vap, nw::kPressureLimit, std::max(REFGP_FT(rs, refg, ts) - dpv, tableLowP(rs, refg)));
        const float dh = REFGH_VAPOR_FT(rs, refg, ts) - hf;
        s.nset(vap, nw::kRequiredFlow, dh > 0.0f ? qs / dh : 0.0f);
    };
    const float tol = tolerance(rs, pp::kFlowTolerance, 0.01f);
    // Flow and temperature depend on each other: more vapour means more line drop, a higher
    // temperature te and so less vapour. The passes repeat until the flow settles, and after
    // kLoopPasses the last values are used.
    for (int pass = 1; pass <= kLoopPasses; ++pass) {
        dpv = s.vaporDrop(mv);
        // The pressure in the subcooler is that of the vapour outlet plus the line drop, and te is
        // the temperature belonging to it.
        te = REFGT_FP(rs, refg, s.pp() + dpv);
        switch (s.ctrl()) {
            case 1:
                // Control 1 has no set point and cools the liquid down to te. Its required vapour
                // flow is therefore simply the flow that results.
                s.set(sw::kSetpoint, kNoSetpoint);
                if (tIn > te) {
                    subcool(te);
                    s.nset(vap, nw::kRequiredFlow, next);
                    s.nset(vap, nw::kPressureLimit, REFGP_FT(rs, refg, s.r(sw::kDesignLeavingT)));
                } else {
                    s.nset(vap, nw::kRequiredFlow, 0.0f);
                    none();
                }
                break;
            case 4:
            case 5: {
                const float sp = s.setpoint();
                s.set(sw::kSetpoint, sp);
                if (tIn > sp) {
                    demand(sp);
                    // The liquid gets no colder than either limit. With te 35 and a set point of
                    // 40 it leaves at 40, while with te 45 it leaves at 45. If te is not below the
                    // inlet temperature, nothing is cooled, but the demand stays recorded.
                    if (te < tIn) subcool(std::max(te, sp));
                    else none();
                } else {
                    s.nset(vap, nw::kRequiredFlow, 0.0f);
                    none();
                }
                break;
            }
            default:  // no other control: the last vapour flow stands
                next = mv;
                t.tOut = s.n(out, nw::kTemperature);
                t.hOut = s.n(out, nw::kEnthalpy);
                break;
        }
        s.nset(vap, nw::kFlow, next);
        // The first test ends the loop at a vanishing flow and so also guards the division. A step
        // from 100 to 100.5 is a change of about 0.005, which is enough for a tolerance of 0.01.
        if (!(next > 1.0e-6f && std::fabs((mv - next) / next) > tol)) break;
        mv = next;
    }
    s.set(sw::kLoad, q);
    t.q = q;
    // The higher of the two temperatures decides, so when the set point keeps the liquid warmer
    // than te, the feed limit follows the set point. The result is stored for a later hour without
    // liquid flow.
    t.pe = REFGP_FT(rs, refg, std::max(s.r(sw::kKeptT), te));
    s.set(sw::kKeptP, t.pe);
    tail(s, t);
}

void economizer112(Sub& s) {
    RunState& rs = s.rs;
    const std::int32_t refg = s.refg(), in = s.liqIn(), out = s.liqOut();
    const float ps = s.ps(), hs = s.hs();
    s.nset(in, nw::kPressure, ps);
    float po = ps - designDrop(s.r(sw::kLiquidDp), s.n(in, nw::kFlow), s.r(sw::kDesignFlowIn));
    const float tIn = REFGT_FPH(rs, refg, ps, hs);
    s.nset(in, nw::kTemperature, tIn);
    // The design leaving temperature is capped by the inlet, so the liquid is not warmed on its
    // way through.
    const float tOut = std::min(s.r(sw::kDesignLeavingT), tIn);
    const float hOut = REFGH_LIQUID_FT(rs, refg, tOut);
    // The outlet pressure is the lower of inlet less drop and the pressure belonging to the
    // leaving temperature.
    po = std::min(po, REFGP_FT(rs, refg, tOut));
    s.nset(out, nw::kTemperature, tOut);
    s.nset(out, nw::kEnthalpy, hOut);
    s.nset(out, nw::kPressure, po);
    // An input flow has priority. Otherwise the load is divided by the enthalpy drop, which counts
    // as at least 1: a load of 100000 with a drop of 0.2 gives 100000, not 500000.
    s.set(sw::kDesignFlow,
          s.r(sw::kDesignFlowIn) > 0.0f ? s.r(sw::kDesignFlowIn) : s.r(sw::kDesignLoad) / std::max(1.0f, hs - hOut));
}

void economizer111(Sub& s) {
    RunState& rs = s.rs;
    const std::int32_t refg = s.refg(), in = s.liqIn(), out = s.liqOut();
    markSupply(s);
    const Outlet o = mixOutlet(s);
    const float hs = s.hs(), hf = s.hf();
    // The enthalpy drop counts as at least 2, so a flow of 1000 from 40 to 25 gives 15000, and
    // with no drop at all still 2000.
    const float load = o.flow * std::max(2.0f, hs - s.n(out, nw::kEnthalpy));
    // A load from the input is stored as the design load, while the vapour flow below is formed
    // from the calculated one.
    s.set(sw::kDesignLoad, s.r(sw::kDesignLoadIn) != 0.0f ? s.r(sw::kDesignLoadIn) : load);
    s.nset(in, nw::kPressureLimit, inletLimit(s, o));
    s.nset(in, nw::kRequiredTemp, REFGT_FP(rs, refg, s.ps()));
    const float td = s.r(sw::kDesignLeavingT);
    const float hv = REFGH_VAPOR_FT(rs, refg, td);
    // The floor of 20 keeps a small enthalpy gain from inflating the flow: 15000 over a gain of 80
    // gives 187.5.
    const float flow = load / std::max(20.0f, hv - hf);
    designVapor(s, flow, hv);
    float vlimit = REFGP_FT(rs, refg, td);
    const float dpv = vaporLineDesign(s, vlimit, td, flow);
    // The port must lie below the subcooler by the line drop; designFeed receives both parts and
    // adds them up again for the feed.
    vlimit -= dpv;
    designFeed(s, vlimit, dpv);
}

// ---- set-up ---------------------------------------------------------------

std::int32_t circuitWord(const Sub& s, std::int32_t circuit, int w) {
    // A missing circuit reads as 0, so lookups can be chained and end in 0 when one link is
    // absent.
    return circuit > 0 ? s.rs.aa.i(static_cast<std::int64_t>(circuit) + w) : 0;
}

// The system of a liquid source: the system itself when the liquid comes
// from it, else the circuit's system.
std::int32_t systemOf(const Sub& s, std::int32_t p) {
    if (p > 0 && s.i(rfgwords::subcooler::kFeed) == rfgwords::feed::kSystem && p == s.i(sw::kFeedSystem)) return p;
    return circuitWord(s, p, rfgwords::circuit::kSystem);
}

void setup201(Sub& s) {
    RunState& rs = s.rs;
    // Replaces a reference from the input with the record it names, in the same word. The later
    // set-up modes read these words as pointers and so depend on mode 201.
    auto resolve = [&](int w, std::int32_t kind) { s.setI(w, JCOMPONENT(rs, kind, s.i(w))); };
    resolve(sw::kEndUseRef, 18);
    resolve(sw::kFeedSystem, rfgwords::system::kKind);
    resolve(sw::kSystem, rfgwords::system::kKind);
    resolve(sw::kVaporCircuit, rfgwords::circuit::kKind);
    s.setI(sw::kSetptSchedule, JSCHED(rs, s.i(sw::kSetptSchedule)));
    switch (s.i(rfgwords::subcooler::kFeed)) {
        case rfgwords::feed::kSystem: s.setI(sw::kSource, s.i(sw::kFeedSystem)); break;
        case rfgwords::feed::kCircuit: resolve(sw::kSource, rfgwords::circuit::kKind); break;
        default: break;
    }
    // A subcooler without its own feed circuit takes its feed from the main liquid source. This
    // has to follow the switch, which settles that source.
    if (s.i(sw::kFeedLiquidCircuit) > 0) resolve(sw::kFeedLiquidCircuit, rfgwords::circuit::kKind);
    else s.setI(sw::kFeedLiquidCircuit, s.i(sw::kSource));
}

std::int32_t refrigerantOf(const Sub& s, std::int32_t sys) {
    return sys > 0 ? s.rs.aa.i(static_cast<std::int64_t>(sys) + rfgwords::system::kRefrigerant) : 0;
}

void setup202(Sub& s) {
    s.setI(sw::kRefrigerant, refrigerantOf(s, s.sys()));
    switch (s.kind()) {
        case sw::kEconomizer: {
            // The vapour circuit leads to its suction group, and that group's discharge circuit is
            // kept. setup203 attaches the vapour outlet to it.
            const std::int32_t g = circuitWord(s, s.i(sw::kVaporCircuit), rfgwords::circuit::kSuctionGroup);
            s.setI(sw::kFlashCircuit,
                   g > 0 ? s.rs.aa.i(static_cast<std::int64_t>(g) + rfgwords::suctiongroup::kDischargeCircuit) : 0);
            break;
        }
        case sw::kFlash:
            // The flash kind takes its vapour refrigerant from the system that supplies the feed;
            // the default branch takes it from the vapour circuit's system.
            s.setI(sw::kVaporRefrigerant, refrigerantOf(s, systemOf(s, s.i(sw::kFeedLiquidCircuit))));
            break;
        default:
            s.setI(sw::kVaporRefrigerant, refrigerantOf(s, systemOf(s, s.i(sw::kVaporCircuit))));
            break;
    }
}

void setup203(Sub& s) {
    RunState& rs = s.rs;
    const bool mech = s.kind() == sw::kMechanical;
    // The mechanical kind compares its feed with its vapour circuit, as its cooling side can
    // belong to another system than the liquid it cools. The others compare the main source.
    REFGX(rs, s.c, mech ? s.i(sw::kFeedLiquidCircuit) : s.i(sw::kSource), s.i(sw::kVaporCircuit), 0);
    const std::int32_t eu = NEWENDUSE(rs, s.c);
    auto make = [&](std::int32_t attached, std::int32_t type, std::int32_t port) {
        const std::int32_t p = NEWNODE(rs, s.sys(), 0, s.c, attached, type, port, eu, 1.0f);
        // New nodes start with both requests unset, so that nothing takes a leftover value for a
        // real limit.
        s.nset(p, nw::kRequiredTemp, kNone);
        s.nset(p, nw::kPressureLimit, kNone);
        return p;
    };
    s.setI(sw::kLiquidIn, make(s.i(sw::kSource), 61, 1));
    s.setI(sw::kLiquidOut, make(0, 61, 2));
    s.setI(sw::kFeedIn, make(s.i(sw::kFeedLiquidCircuit), 61, 1));
    if (s.kind() == sw::kEconomizer) {
        const std::int32_t fc = s.i(sw::kFlashCircuit);
        // The economizer's vapour outlet goes to the circuit found in setup202, and its node type
        // depends on which side that circuit is on. The other kinds use a fixed type.
        s.setI(sw::kVaporOut, make(fc, 60 + circuitWord(s, fc, rfgwords::circuit::kSide), 2));
    } else {
        s.setI(sw::kVaporOut, make(s.i(sw::kVaporCircuit), 62, 2));
    }
}

void setup205(Sub& s) {
    RunState& rs = s.rs;
    // Nothing is linked to the outlet, so no circuit would ask for flow; the error ends this step
    // before any list is made.
    if (s.link(s.liqOut()) == 0) {
        fatal(rs,
              {"Subcooler: " + s.name() + " has no attached liquid",
               "circuits. At least one circuit must be attached to the",
               "subcooler discharge, or the subcooler must be removed."},
              "Subcooler must feed at least one liquid circuit", kCaption);
        return;
    }
    if (s.sys() > 0) s.setI(sw::kRefHeat, IA_REFGHREF(rs, s.sys()));
    // The feed's reference comes from the system on the cooling side, which is found through the
    // vapour circuit for the mechanical kind and through the feed circuit for the rest.
    const std::int32_t fs = systemOf(s, s.kind() == sw::kMechanical ? s.i(sw::kVaporCircuit) : s.i(sw::kFeedLiquidCircuit));
    if (fs > 0) s.setI(sw::kFeedRefHeat, IA_REFGHREF(rs, fs));
    std::int32_t l = 0;
    LISTNODES(rs, l, s.sys(), 0, s.c, 0, 0, 0);
    // This is the node list that acts questions during the run.
    s.setI(sw::kNodes, l);
}

void setup208(Sub& s) {
    RunState& rs = s.rs;
    const float flow = tolerance(rs, pp::kFlowTolerance, 0.01f), temp = tolerance(rs, pp::kTempTolerance, 0.1f);
    const float head = tolerance(rs, pp::kHeadTolerance, 0.01f), enth = tolerance(rs, pp::kEnthalpyTolerance, 0.01f);
    const std::int32_t in = s.liqIn(), out = s.liqOut(), feed = s.feedIn(), vap = s.vapOut();
    TestedVars a{};
    a[0] = TestedVar{out + nw::kEnthalpy, enth, 1};
    a[1] = TestedVar{out + nw::kPressure, head, 1};
    s.setI(sw::kOutHistory, NEWHISTORY(rs, s.sys(), 0, s.c, partnerList(rs, out), out, 5, 12, 1.25f, a));
    // The inlet history belongs to the kinds whose backward pass checks it, so this condition and
    // the one in backward31 must change together.
    if (s.kind() != sw::kFlash) {
        TestedVars b{};
        b[0] = TestedVar{in + nw::kFlow, flow, 2};
        b[1] = TestedVar{in + nw::kRequiredFlow, flow, 2};
        b[2] = TestedVar{in + nw::kPressureLimit, head, 1};
        b[3] = TestedVar{in + nw::kRequiredTemp, temp, 1};
        s.setI(sw::kInHistory, NEWHISTORY(rs, s.sys(), 0, s.c, s.link(in), in, 0, 0, 1.0f, b));
    }
    // Partners of the feed and of the vapour outlet share one list, so a change in the vapour
    // history reaches both sides.
    std::int32_t both = 0;
    if (s.link(feed) > 0) LISTADD(rs, both, s.link(feed));
    if (s.link(vap) > 0) LISTADD(rs, both, s.link(vap));
    std::int32_t source = vap;
    // For the mechanical kind the source is a new list holding both nodes; for the others it is
    // the vapour node alone.
    if (s.kind() == sw::kMechanical) {
        source = 0;
        LISTADD(rs, source, feed);
        LISTADD(rs, source, vap);
    }
    TestedVars c{};
    c[0] = TestedVar{vap + nw::kFlow, flow, 2};
    if (s.kind() != sw::kFlash) {
        c[1] = TestedVar{vap + nw::kEnthalpy, enth, 1};
        c[2] = TestedVar{vap + nw::kRequiredFlow, flow, 2};
        c[3] = TestedVar{vap + nw::kPressureLimit, head, 1};
    }
    s.setI(sw::kVaporHistory, NEWHISTORY(rs, s.sys(), 0, s.c, both, source, 5, 3, 1.5f, c));
}

void dump210(Sub& s) {
    RunState& rs = s.rs;
    // Only the first record of the chain has no predecessor, so the heading is printed once.
    if (s.i(sw::kPrev) == 0) {
        listing(rs, "");
        std::string h = " SUBCOOLERs";
        // The heading is filled to 40 places so that "Jsc" ends in column 43, where the first
        // number also ends after a blank, 32 places of name and a width of 10.
        h.resize(40, ' ');
        listing(rs, h + "Jsc       Jrc       Kri       Kro    Suc In   Suc Out");
        std::string u = " " + std::string(32, '-');
        for (int j = 0; j < 6; ++j) u += "  --------";
        listing(rs, u);
    }
    char b[96];
    std::snprintf(b, sizeof b, "%10d%10d%10d%10d%10d%10d", static_cast<int>(s.c), static_cast<int>(s.i(sw::kSource)),
                  static_cast<int>(s.liqIn()), static_cast<int>(s.liqOut()), static_cast<int>(s.feedIn()),
                  static_cast<int>(s.vapOut()));
    std::string nm = s.name();
    nm.resize(32, ' ');
    listing(rs, " " + nm + b);
}

// ---- reports --------------------------------------------------------------

void reports50(Sub& s) {
    RunState& rs = s.rs;
    // A node that does not exist gives a statistic of 0 and not a request on record 0.
    auto s2 = [&](std::int32_t p, int w) { return p > 0 ? NEWSTAT2(rs, p, w, 0, 1.0f) : 0; };
    auto s5 = [&](std::int32_t p, int w) { return p > 0 ? NEWSTAT5(rs, p, w, 0, 1.0f) : 0; };
    const std::array<std::int32_t, 4> sums = {s2(s.c, sw::kLoad), s2(s.liqIn(), nw::kFlow), s2(s.feedIn(), nw::kFlow),
                                              0};
    const std::array<std::int32_t, 3> bins = {s5(s.c, sw::kLoad), s5(s.liqIn(), nw::kFlow), s5(s.feedIn(), nw::kFlow)};
    // The statistics are made in either case, but the report itself needs both the flag of this
    // subcooler and the general request.
    if (s.i(sw::kReportFlag) > 0 && pshWanted(rs))
        s.setI(sw::kReportBlock, NEWREPORT_H(rs, s.c, kLayout, 4, 5, 6, sums, bins, 0, 0, 0));
}

void reports62(Sub& s) {
    RunState& rs = s.rs;
    const std::int64_t b = s.i(sw::kHourlyBlock);
    // Without an hourly block there is nowhere to write, so the values are not worked out.
    if (b == 0) return;
    const std::int32_t in = s.liqIn(), out = s.liqOut(), feed = s.feedIn(), vap = s.vapOut();
    const float v[27] = {s.r(sw::kLoad),
                         s.r(sw::kSetpoint),
                         s.r(sw::kUa),
                         s.n(in, nw::kHeat),
                         s.n(in, nw::kFlow),
                         REFGT_FPH(rs, s.refg(), s.ps(), s.hs()),
                         s.ps(),
                         s.n(in, nw::kPressureLimit),
                         s.hs(),
                         s.n(out, nw::kHeat),
                         s.n(out, nw::kFlow),
                         0.0f,
                         s.n(out, nw::kTemperature),
                         s.n(out, nw::kRequiredTemp),
                         s.n(out, nw::kPressure),
                         s.n(out, nw::kPressureLimit),
                         s.n(out, nw::kEnthalpy),
                         s.n(feed, nw::kHeat),
                         s.n(feed, nw::kFlow),
                         s.pfs(),
                         s.n(feed, nw::kPressureLimit),
                         s.hf(),
                         s.n(vap, nw::kHeat),
                         s.n(vap, nw::kFlow),
                         s.pp(),
                         s.n(vap, nw::kPressureLimit),
                         s.n(vap, nw::kEnthalpy)};
    for (int w = 1; w <= 27; ++w)
        if (w != 12) rs.aa.setR(b + w - 1, v[w - 1]);
}

}  // namespace

namespace subcooler_detail {

// Handles the modes common to the three kinds and returns true when it has done so. With false,
// the kind's own routine must deal with the mode, as for 32, 111, 112 and 119.
bool shared(Sub& s, std::int32_t mode) {
    RunState& rs = s.rs;
    switch (mode) {
        case 31: backward31(s); return true;
        case 50: reports50(s); return true;
        case 52:
            if (s.i(sw::kReportBlock) != 0) REPORT_H(rs, 52, s.i(sw::kReportBlock));
            return true;
        case 54:
            if (s.i(sw::kReportBlock) != 0)
                compression::attachmentRecords(rs, s.c, s.i(sw::kReportBlock),
                                               {s.r(sw::kDesignLoad), s.r(sw::kDesignFlow), s.r(sw::kDesignVaporFlow),
                                                s.r(sw::kDesignLeavingT), s.r(sw::kDesignUa)});
            return true;
        case 62: reports62(s); return true;
        case 201: setup201(s); return true;
        case 202: setup202(s); return true;
        case 203: setup203(s); return true;
        case 205: setup205(s); return true;
        case 208: setup208(s); return true;
        case 209: {
            std::int32_t l = 0;
            // Collects the histories that setup208 has made, so mode 209 must follow 208. The list
            // is the second thing acts asks.
            LISTHSTYS(rs, l, s.sys(), 0, s.c);
            s.setI(sw::kHistories, l);
            return true;
        }
        case 210: dump210(s); return true;
        default: return false;
    }
}

}  // namespace subcooler_detail

void SUBCOOLER_ECONOMIZER(RunState& rs, std::int32_t mode, std::int32_t c) {
    // The wrapper is made anew for each call and holds just the run state and the record pointer,
    // so whatever must last between modes goes into the record's words.
    Sub s{{rs, c}};
    if (shared(s, mode)) return;
    switch (mode) {
        case 32: economizer32(s); break;
        case 111: economizer111(s); break;
        case 112: economizer112(s); break;
        case 119: checks119(s, false); break;
        default: break;
    }
}

void installExchangerRoutines(std::array<RfgEntry, static_cast<std::size_t>(RfgRoutine::kCount)>& table) {
    // Each entry replaces what its slot held, and slots not named here are left untouched.
    auto put = [&](RfgRoutine k, RfgEntry f) { table[static_cast<std::size_t>(k)] = std::move(f); };
    put(RfgRoutine::kDesuperheaterInjection, DESUPERHEATER_INJECTION);
    put(RfgRoutine::kDesuperheaterRefgCooled, DESUPERHEATER_REFGCOOLED);
    put(RfgRoutine::kSubcoolerEconomizer, SUBCOOLER_ECONOMIZER);
    put(RfgRoutine::kSubcoolerFlash, SUBCOOLER_FLASH);
    put(RfgRoutine::kSubcoolerMechanical, SUBCOOLER_MECHANICAL);
}

}  // namespace engine
