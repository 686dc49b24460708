// Desuperheaters on the suction side of a suction group: the injection kind
// (201) evaporates liquid refrigerant in the suction gas; the
// refrigerant-cooled kind (202) is a heat exchanger whose other side
// evaporates liquid, possibly of another system, with an effectiveness
// model and a flow-dependent conductance.
#include "engine/rfg/exchangers.h"

#include "compression_reports.h"
#include "engine/csupport/statistics.h"
#include "engine/csupport/summaries.h"
#include "engine/plant.h"
#include "engine/plt/words.h"
#include "engine/rfg/circuits.h"
#include "engine/rfg/compressor.h"
#include "engine/rfg/frame.h"
#include "engine/rfg/properties.h"
#include "engine/sys/hvac.h"
#include "exchanger_internal.h"

namespace engine {

namespace {

using namespace exchanger;
namespace dw = rfgwords::desuperheater;
namespace pp = plantwords::params;

constexpr const char* kCaption = "DESUPERHEATER Errors";
constexpr std::int32_t kLayout = 138;

// A view of one component record: the accessors read the record at each call, so an index changed
// during set-up is seen by the next call. Temperatures, flows and enthalpies of the component's
// own nodes go through n and nset, the neighbours' values through partner.
struct Dsh : Rec {
    bool injection() const { return i(dw::kTypeCode) == dw::kInjection; }
    std::int32_t sys() const { return i(dw::kSystem); }
    std::int32_t group() const { return i(dw::kSuctionGroup); }
    std::int32_t refg() const { return i(dw::kRefrigerant); }
    std::int32_t refc() const { return i(dw::kCoolRefrigerant); }
    std::int32_t gasIn() const { return i(dw::kGasIn); }
    std::int32_t gasOut() const { return i(dw::kGasOut); }
    std::int32_t liqIn() const { return i(dw::kLiquidIn); }
    std::int32_t second() const { return i(dw::kSecondOut); }
    std::int32_t elec() const { return i(dw::kAuxMeter); }
    // The record holds an index that setup205 stored, not the reference enthalpy itself, so this
    // cannot be used before that mode has run.
    float href() const { return at(dw::kRefHeat); }
    float hrefc() const { return at(dw::kCoolRefHeat); }
    // The pressure belongs to the neighbour on the gas outlet. design111 treats a value of 0 as no
    // pressure known yet.
    float pOut() const { return partner(gasOut(), nw::kPressure); }
    float hLiquid() const { return partner(liqIn(), nw::kEnthalpy); }
    float pSupply() const { return partner(liqIn(), nw::kPressure); }
    // Gas-side drop at flow m, the volume at P_out and outlet enthalpy h.
    float gasDrop(float m, float h) const {
        // Both factors are relative to design: a flow of 1000 against a design flow of 2000 gives
        // 0.5, and the volume times the design density gives 1 at design conditions. The inverse
        // flow and the density come from design119, so the drop is meaningful only after it.
        return refgRunDrop(r(dw::kGasDp), m * r(dw::kDesignGasFlowInv),
                           REFGV_FPH(rs, refg(), pOut(), h) * r(dw::kDensity));
    }
    float liquidDrop(float m) const { return refgRunDrop(r(dw::kLiquidDp), m * r(dw::kDesignLiquidFlowInv), 0.0f); }
    // The reverse of liquidDrop, for a supply that is too weak: it gives the flow that a known
    // pressure difference can drive. It takes the design flow itself where liquidDrop takes its
    // inverse.
    float liquidFlowFor(float dp) const { return inverseDrop(dp, r(dw::kLiquidDp), r(dw::kDesignLiquidFlow)); }
    // A handle of 0 means that setup208 has not made the history yet, and the check is then
    // skipped.
    void check(int w) {
        if (i(w) != 0) CNVGCHECK(rs, 1, i(w));
    }
};

// Tells whether this pass has to calculate the component. Before setup205 and mode 209 have filled
// the two lists there is nothing to ask, so the answer is yes. Both questions are put before the
// results are combined, so a yes from the nodes does not skip the call for the histories.
bool acts(Dsh& d) {
    const std::int32_t nodes = d.i(dw::kNodes), hist = d.i(dw::kHistories);
    if (nodes == 0 && hist == 0) return true;
    const bool a = nodes != 0 && ITERREQDNODE(d.rs, 1, nodes) != 0;
    const bool b = hist != 0 && ITERREQDHSTY(d.rs, hist) != 0;
    return a || b;
}

// The gas inlet mixed from the attached circuits; the required flow only
// when asked.
struct Mixed {
    float m = 0, demand = 0, h = 0, limit = kNone;
};
// Writes the mixture to the gas inlet node and returns the values as they then stand on the node.
// design111 passes false, so the required flow already on the node is kept.
Mixed mixInlet(Dsh& d, bool demand) {
    float flow, dem, h, tmin, pmin, pmax, lmin, lmax;
    REFGNODE(d.rs, d.gasIn(), flow, dem, h, tmin, pmin, pmax, lmin, lmax);
    const std::int32_t in = d.gasIn();
    d.nset(in, nw::kFlow, flow);
    if (demand) d.nset(in, nw::kRequiredFlow, dem);
    // Without flow there is no mixture to average, so the node keeps its last enthalpy, and that
    // is what the caller gets.
    if (flow > 0.0f) d.nset(in, nw::kEnthalpy, h);
    d.nset(in, nw::kPressureLimit, lmin);
    return Mixed{flow, d.n(in, nw::kRequiredFlow), d.n(in, nw::kEnthalpy), lmin};
}

// Gas outlet pressure limit of the hour (both kinds).
void outletLimit(Dsh& d, const Mixed& in) {
    const std::int32_t out = d.gasOut();
    const float req = d.n(out, nw::kRequiredFlow);
    // Without a required flow or a limit from the inlet there is nothing to pass on, and the
    // outlet is marked as having no limit.
    if (req <= 0.0f || in.limit <= kSet) {
        d.nset(out, nw::kPressureLimit, kNone);
        return;
    }
    const float dp = d.gasDrop(req, d.n(out, nw::kEnthalpy));
    // The outlet may be lower than the inlet limit by the drop at the required flow: a limit of 30
    // with a drop of 2 gives 28. The bottom of the property table is the floor, so that later
    // lookups stay inside it. The callers must have written the outlet's required flow and
    // enthalpy before.
    d.nset(out, nw::kPressureLimit, std::max(in.limit - dp, tableLowP(d.rs, d.refg())));
}

void auxiliary(Dsh& d, bool operating) {
    const float kw = d.r(dw::kAuxKw);
    const std::int32_t e = d.elec();
    if (kw <= 0.0f || e <= 0) return;
    float p = d.n(e, node::kSecondVar);  // other codes: the previous power stands
    switch (d.i(dw::kAuxMode)) {
        case 1: p = kw; break;
        // Code 2 draws power while the desuperheater works, code 3 while it stands idle, and code
        // 4 follows the schedule in both cases.
        case 2: p = operating ? kw : 0.0f; break;
        case 3: p = operating ? 0.0f : kw; break;
        case 4: p = kw * schedule(d.rs, d.i(dw::kAuxSchedule)); break;
        default: break;
    }
    const float was = d.n(e, node::kSecondVar);
    const float tol = tolerance(d.rs, pp::kLoadTolerance, 0.01f);
    // The change is relative to the new power: from 0.95 to 1.0 is 0.05, above a tolerance of
    // 0.01. A new power of 0 cannot be divided by, so there any earlier power counts as a change.
    // The comparison must come before the node is overwritten.
    const bool changed = p > 0.0f ? std::fabs(1.0f - was / p) > tol : was > 0.0f;
    if (changed && d.link(e) > 0) d.rs.aa.setI(static_cast<std::int64_t>(d.link(e)) + node::kIterFlag, d.c);
    d.nset(e, node::kSecondVar, p);
}

// ---- hourly ---------------------------------------------------------------

void injection31(Dsh& d) {
    RunState& rs = d.rs;
    const std::int32_t refg = d.refg(), in = d.gasIn(), out = d.gasOut(), liq = d.liqIn(), inj = d.second();
    // The required flow is asked for as well, because it is handed on to the gas outlet further
    // down.
    const Mixed g = mixInlet(d, true);
    d.nset(in, nw::kHeat, (g.h - d.href()) * g.m);
    const float pOut = d.pOut(), hl = d.hLiquid();
    float hOut = g.h, tOut = d.n(out, nw::kTemperature), mi = 0.0f;
    // Without gas the load and the liquid demand go to zero, and the outlet node keeps its last
    // temperature and enthalpy, since those are written only with flow.
    if (g.m == 0.0f) {
        d.set(dw::kLoad, 0.0f);
        d.nset(inj, nw::kRequiredFlow, 0.0f);
    } else {
        const float tIn = REFGT_FPH(rs, refg, pOut, g.h);
        // Cooling needed to bring the superheat down to the leaving value: 60 entering and 20
        // leaving gives 40. Gas that already has less than the leaving superheat gives 0, so it is
        // never heated.
        const float dT = std::max(0.0f, REFGSUPER_FPH(rs, refg, pOut, g.h) - d.r(dw::kLeavingSuperheat));
        tOut = tIn - dT;
        const float dh = REFGCP_VAPOR_FP(rs, refg, pOut) * dT;
        hOut = g.h - dh;
        const float q = dh * g.m;
        d.set(dw::kLoad, q);
        // Each unit of liquid takes up the difference between the gas leaving and the liquid
        // entering. A load of 10000 with enthalpies of 110 and 10 needs a flow of 100. Liquid that
        // is not below the gas in enthalpy cannot cool it, and the demand is 0.
        const float mr = hOut - hl > 0.0f ? q / (hOut - hl) : 0.0f;
        d.nset(inj, nw::kRequiredFlow, mr);
        // mr stays the demand and mi becomes the flow delivered; they part only when the supply
        // pressure is too low.
        mi = mr;
        if (mi > 0.0f) {
            const float ps = d.pSupply();
            // The liquid must arrive at the gas outlet pressure plus its own drop. The cap keeps
            // the limit inside the property table.
            const float lim = std::min(pOut + d.liquidDrop(mi), tableHighP(rs, refg));
            d.nset(liq, nw::kPressureLimit, lim);
            d.nset(liq, nw::kRequiredTemp, REFGT_FP(rs, refg, ps));
            if (lim > ps) {
                // The supply cannot drive the flow: inject what it can; the
                // gas leaves as the mixture.
                mi = d.liquidFlowFor(ps - pOut);
                // Energy balance of the two streams: gas of 1000 at 120 with liquid of 50 at 15
                // gives 120750 / 1050 = 115.
                hOut = (mi * hl + g.m * g.h) / (g.m + mi);
                tOut = REFGT_FPH(rs, refg, pOut, hOut);
            }
        }
        d.nset(inj, nw::kEnthalpy, hOut);
        d.nset(inj, nw::kPressureLimit, kNone);
    }
    d.nset(inj, nw::kFlow, mi);
    d.nset(inj, nw::kHeat, (d.n(inj, nw::kEnthalpy) - d.href()) * mi);
    d.check(dw::kLiquidHistory);
    // The flow and the required flow are read back from the injection node, not taken from mi and
    // mr, so whatever the check leaves on that node also reaches the liquid inlet.
    d.nset(liq, nw::kFlow, d.n(inj, nw::kFlow));
    d.nset(liq, nw::kRequiredFlow, d.n(inj, nw::kRequiredFlow));
    d.nset(liq, nw::kHeat, (hl - d.href()) * d.n(inj, nw::kFlow));
    // The injected liquid is not added here. It leaves on the second outlet node, which setup203
    // attaches to the same target as the gas outlet.
    d.nset(out, nw::kFlow, g.m);
    if (g.m > 0.0f) {
        d.nset(out, nw::kTemperature, tOut);
        d.nset(out, nw::kEnthalpy, hOut);
    }
    d.nset(out, nw::kRequiredFlow, g.demand);
    // Reads the outlet's required flow and enthalpy, so it has to follow the lines that write
    // them.
    outletLimit(d, g);
    d.check(dw::kGasOutHistory);
    d.nset(out, nw::kHeat, (d.n(out, nw::kEnthalpy) - d.href()) * d.n(out, nw::kFlow));
    auxiliary(d, d.n(inj, nw::kFlow) > 0.0f);
}

// The two streams stay apart: the gas flow leaves as it entered, and the coolant evaporates and
// leaves on the second outlet. The exchange is worked out first with all the coolant it could use,
// and then cut back if the supply pressure cannot drive that flow.
void refgcooled31(Dsh& d) {
    RunState& rs = d.rs;
    const std::int32_t refg = d.refg(), refc = d.refc();
    const std::int32_t in = d.gasIn(), out = d.gasOut(), liq = d.liqIn(), cool = d.second();
    const Mixed g = mixInlet(d, true);
    d.nset(out, nw::kFlow, g.m);
    const float pOut = d.pOut(), hl = d.hLiquid();
    float q = 0.0f, mc = 0.0f, mr = 0.0f;
    if (g.m == 0.0f) {
        d.set(dw::kLoad, 0.0f);
        d.nset(liq, nw::kRequiredFlow, 0.0f);
        d.nset(cool, nw::kRequiredFlow, 0.0f);
        d.nset(out, nw::kTemperature, d.n(in, nw::kTemperature));
        d.nset(out, nw::kEnthalpy, d.n(in, nw::kEnthalpy));
    } else {
        const float tIn = REFGT_FPH(rs, refg, d.n(in, nw::kPressure), g.h);
        d.nset(in, nw::kTemperature, tIn);
        // The gas may not leave colder than saturation at the outlet pressure plus the leaving
        // superheat. With saturation at 20 and a superheat of 15 the limit is 35; gas entering at
        // 30 is already below it, so the limit becomes 30 and there is no exchange.
        const float tMin = std::min(tIn, REFGT_FP(rs, refg, pOut) + d.r(dw::kLeavingSuperheat));
        d.set(dw::kLowestT, tMin);
        // Without a design gas flow the gas side keeps its design resistance.
        const float ratio = g.m * d.r(dw::kDesignGasFlowInv);
        // The exponent was stored with its sign turned by design119, so the resistance grows as
        // the flow falls: with -0.8, half the design flow gives about 1.74 times the design
        // resistance.
        const float rg = ratio > 0.0f ? d.r(dw::kGasRes) * std::pow(ratio, d.r(dw::kGasResExponent)) : d.r(dw::kGasRes);
        const float rsum = rg + d.r(dw::kWallRes) + d.r(dw::kCoolantRes);
        const float ua = rsum > 0.0f ? 1.0f / rsum : 0.0f;  // no design: no exchange
        d.set(dw::kUa, ua);
        const float cg = g.m * REFGCP_VAPOR_FP(rs, refg, pOut);
        // Effectiveness against an evaporating coolant, whose temperature stays constant along the
        // exchanger. When the conductance equals the gas capacity rate it is 0.632.
        const float eps = 1.0f - std::exp(-ua / cg);
        const float pco = d.partner(cool, nw::kPressure);
        const float tc = REFGT_FP(rs, refc, pco);
        float tOut = tIn;
        // A coolant no colder than the gas takes no heat (it never heats it).
        if (tMin < tIn && tc < tIn) {
            q = eps * cg * (tIn - tc);
            // The unlimited exchange is cut back at the lowest leaving temperature, and the heat
            // is then worked out again from the real drop. With an effectiveness of 0.6, a
            // capacity of 100, gas at 60 and coolant at 20, q is 2400 and the gas would leave at
            // 36; a limit of 40 makes that 40 and 2000.
            tOut = std::max(tIn - q / cg, tMin);
            q = (tIn - tOut) * cg;
        }
        const float hv = REFGH_VAPOR_FTS(rs, refc, tc, d.r(dw::kCoolantSuperheat));
        const float dhc = hv - hl;
        // The coolant enters as liquid and leaves as vapour with its set superheat, so each unit
        // takes up the difference of these enthalpies.
        mc = dhc > 0.0f ? q / dhc : 0.0f;
        d.nset(liq, nw::kRequiredFlow, mc);
        d.nset(cool, nw::kRequiredFlow, mc);
        mr = mc;
        if (mc > 0.0f) {
            d.nset(cool, nw::kEnthalpy, hv);
            // The saturation pressure at which the coolant would cool the gas exactly to its
            // limit. With gas at 60, a limit of 40 and an effectiveness of 0.5, the coolant has to
            // evaporate at 20; at a higher pressure it would be too warm to reach the limit.
            d.nset(cool, nw::kPressureLimit, REFGP_FT(rs, refc, tIn - (tIn - tMin) / eps));
            const float ps = d.pSupply();
            const float lim = std::min(pco + d.liquidDrop(mc), tableHighP(rs, refc));
            d.nset(liq, nw::kPressureLimit, lim);
            d.nset(liq, nw::kRequiredTemp, REFGT_FP(rs, refc, ps));
            // The supply cannot drive the demand. The flow follows from the pressure difference
            // there is, the heat from that flow, and the gas leaves warmer. The required flow on
            // the nodes stays at the full demand.
            if (lim > ps) {
                mc = d.liquidFlowFor(ps - pco);
                q = mc * dhc;
                tOut = tIn - q / cg;
            }
        }
        d.set(dw::kLoad, q);
        d.nset(out, nw::kTemperature, tOut);
        // The outlet enthalpy comes from the heat balance and not from the temperature, so the gas
        // loses exactly the load.
        d.nset(out, nw::kEnthalpy, g.h - q / g.m);
    }
    d.nset(cool, nw::kFlow, mc);
    d.check(dw::kLiquidHistory);
    d.nset(liq, nw::kFlow, mc);
    // The coolant may belong to another system, so its heat is counted from that system's
    // reference enthalpy. The gas side below uses its own reference, and q links the two balances.
    d.nset(liq, nw::kHeat, (hl - d.hrefc()) * mc);
    d.nset(cool, nw::kHeat, d.n(liq, nw::kHeat) + q);
    d.nset(out, nw::kRequiredFlow, g.demand == 0.0f ? 0.0f : g.demand + mr);
    outletLimit(d, g);
    d.check(dw::kGasOutHistory);
    const float heatIn = (g.h - d.href()) * g.m;
    d.nset(in, nw::kHeat, heatIn);
    d.nset(out, nw::kHeat, heatIn - q);
    auxiliary(d, mc > 0.0f);
}

// The pressure pass works against the flow: it adds the gas drop to the outlet pressure and so
// gets the inlet pressure. It uses the outlet flow and enthalpy that mode 31 left on the node.
void hourly32(Dsh& d) {
    const std::int32_t out = d.gasOut();
    d.nset(d.gasIn(), nw::kPressure, d.pOut() + d.gasDrop(d.n(out, nw::kFlow), d.n(out, nw::kEnthalpy)));
    d.check(dw::kGasInHistory);
}

// ---- design ---------------------------------------------------------------

void design111(Dsh& d) {
    RunState& rs = d.rs;
    const std::int32_t refg = d.refg(), in = d.gasIn(), out = d.gasOut(), liq = d.liqIn(), sec = d.second();
    if (d.link(out) > 0) rs.aa.setI(static_cast<std::int64_t>(d.link(out)) + node::kIterFlag, d.c);
    const Mixed g = mixInlet(d, false);
    // The input and the result are kept in separate words. A repeated pass can therefore size
    // again from the new flow without taking its earlier result for an input.
    d.set(dw::kDesignGasFlow, d.r(dw::kDesignGasFlowIn) > 0.0f ? d.r(dw::kDesignGasFlowIn) : g.m);
    d.nset(out, nw::kFlow, g.m);
    d.nset(out, nw::kRequiredFlow, g.m);
    const float gasDp = designDrop(d.r(dw::kGasDp), g.m, d.r(dw::kDesignGasFlowIn));
    d.nset(out, nw::kPressureLimit, g.limit > kSet ? g.limit - gasDp : kNone);
    // The gas outlet's pressure; a suction group designs after the gas it
    // receives, so before it has one the group's design suction pressure.
    float pOut = d.pOut();
    // The group's design temperature is asked for at the limit behind the gas drop, or at the
    // unset limit as it is, and turned into a saturation pressure.
    if (pOut == 0.0f && d.i(dw::kSuctionGroup) > 0)
        pOut = REFGP_FT(rs, refg, suctionGroupDesignTemp(rs, d.i(dw::kSuctionGroup), g.limit > kSet ? g.limit - gasDp : g.limit));
    if (pOut == 0.0f) {
        // No pressure to design at: the gas passes unchanged.
        d.nset(out, nw::kEnthalpy, g.h);
        // The flow, the required flow and the pressure limit of the outlet are already written at
        // this point. The load, the liquid side and the auxiliary power keep their earlier values
        // until a pass finds a pressure.
        return;
    }
    const float tIn = REFGT_FPH(rs, refg, pOut, g.h);
    const float dT = std::max(0.0f, REFGSUPER_FPH(rs, refg, pOut, g.h) - d.r(dw::kLeavingSuperheat));
    const float dh = REFGCP_VAPOR_FP(rs, refg, pOut) * dT;
    const float hOut = g.h - dh;
    d.nset(in, nw::kTemperature, tIn);
    d.nset(out, nw::kTemperature, tIn - dT);
    d.nset(out, nw::kEnthalpy, hOut);
    // An input load replaces the calculated one, but the leaving temperature and enthalpy above
    // still follow from the superheat.
    d.set(dw::kDesignLoad, d.r(dw::kDesignLoadIn) != 0.0f ? d.r(dw::kDesignLoadIn) : dh * g.m);
    const float load = d.r(dw::kDesignLoad), hl = d.hLiquid();
    float m = 0.0f;
    if (d.injection()) {
        // The same balance as in injection31, with the design load in place of the hourly one.
        m = hOut - hl > 0.0f ? load / (hOut - hl) : 0.0f;
        d.nset(sec, nw::kFlow, m);
        d.nset(sec, nw::kRequiredFlow, m);
        d.nset(sec, nw::kEnthalpy, hOut);
        d.nset(sec, nw::kPressureLimit, kNone);
        d.check(dw::kLiquidHistory);
        d.nset(liq, nw::kFlow, m);
        d.nset(liq, nw::kRequiredFlow, m);
        d.nset(liq, nw::kPressureLimit,
               designDrop(d.r(dw::kLiquidDp), m, d.r(dw::kDesignLiquidFlowIn)) + d.partner(sec, nw::kPressure));
        d.nset(liq, nw::kRequiredTemp, REFGT_FP(rs, refg, d.pSupply()));
    } else {
        const std::int32_t refc = d.refc();
        d.set(dw::kDesignTd, std::max(0.0f, tIn - (d.r(dw::kLeavingSuperheat) - d.r(dw::kCoolantTOffset))));
        // Here the coolant temperature follows from the design difference, and its saturation
        // pressure becomes the limit. In the hourly calculation it is the other way round: the
        // pressure is given and the temperature follows.
        const float tc = tIn - d.r(dw::kDesignTd);
        const float hv = REFGH_VAPOR_FTS(rs, refc, tc, d.r(dw::kCoolantSuperheat));
        m = hv - hl > 0.0f ? load / (hv - hl) : 0.0f;
        d.nset(sec, nw::kFlow, m);
        d.nset(sec, nw::kRequiredFlow, m);
        d.nset(sec, nw::kEnthalpy, hv);
        d.nset(sec, nw::kPressureLimit, REFGP_FT(rs, refc, tc));
        d.nset(sec, nw::kHeat, (hl - d.hrefc()) * m + load);
        d.check(dw::kLiquidHistory);
        d.nset(liq, nw::kFlow, m);
        d.nset(liq, nw::kRequiredFlow, m);
        d.nset(liq, nw::kHeat, (hl - d.hrefc()) * m);
        // Built on the coolant outlet's limit, which therefore has to be written first. The
        // injection branch starts from the neighbour's pressure instead.
        d.nset(liq, nw::kPressureLimit,
               designDrop(d.r(dw::kLiquidDp), m, d.r(dw::kDesignLiquidFlowIn)) + d.n(sec, nw::kPressureLimit));
        d.nset(liq, nw::kRequiredTemp, REFGT_FP(rs, refc, d.pSupply()));
    }
    d.set(dw::kDesignLiquidFlow, d.r(dw::kDesignLiquidFlowIn) > 0.0f ? d.r(dw::kDesignLiquidFlowIn) : m);
    // The design takes the full auxiliary power whatever the control code is.
    d.nset(d.elec(), node::kSecondVar, d.r(dw::kAuxKw));
}

void design112(Dsh& d) {
    // The design counterpart of hourly32. It cannot use gasDrop, since the inverse flow and the
    // density for that are stored only in design119.
    const float m = d.n(d.gasOut(), nw::kFlow);
    d.nset(d.gasIn(), nw::kPressure, d.pOut() + designDrop(d.r(dw::kGasDp), m, d.r(dw::kDesignGasFlowIn)));
}

// Shared by both kinds. The callers allow one percent: with a capacity of 1000 it is given above
// 1010.
void massWarning(Dsh& d, float flow) {
    warning(d.rs, {"Desuperheater: " + d.name() + " has a mass", "capacity smaller than the design flow.",
                   "Flow: " + fixed(flow, 10, 1) + "  Capacity: " + fixed(d.r(dw::kDesignGasFlow), 10, 1)});
}

void design119(Dsh& d) {
    RunState& rs = d.rs;
    const std::int32_t refg = d.refg(), in = d.gasIn(), out = d.gasOut();
    // A missing design flow gives 0 and not a division by zero. The flow ratio in the hourly
    // calculation is then 0, a case refgcooled31 tests for.
    auto inverse = [&](int from, int to) { d.set(to, d.r(from) > 0.0f ? 1.0f / d.r(from) : 0.0f); };
    inverse(dw::kDesignGasFlow, dw::kDesignGasFlowInv);
    inverse(dw::kDesignLiquidFlow, dw::kDesignLiquidFlowInv);
    const float load = d.r(dw::kDesignLoad);
    const float hOut = d.n(out, nw::kEnthalpy);
    auto volume = [&]() {
        const float v = REFGV_FPH(rs, refg, d.pOut(), hOut);
        d.set(dw::kVolume, v);
        d.set(dw::kDensity, v > 0.0f ? 1.0f / v : 0.0f);
    };
    // The injection kind has no exchanger to size. It is done once the flows, the volume and the
    // liquid capacity are settled.
    if (d.injection()) {
        const float m = d.n(in, nw::kFlow);
        if (m > 1.01f * d.r(dw::kDesignGasFlow)) massWarning(d, m);
        volume();
        // Heat the design liquid flow can take up. With a load of 10000, a capacity of 9950 passes
        // within the one percent and 9800 gives the warning.
        const float ql = (hOut - d.hLiquid()) * d.r(dw::kDesignLiquidFlow);
        if (1.01f * ql < load)
            warning(rs, {"Desuperheater: " + d.name() + " has a liquid", "capacity smaller than required.",
                         "Capacity: " + fixed(ql, 10, 0) + "  Required Capacity: " + fixed(load, 10, 0)});
        d.set(dw::kLoad, load);
        return;
    }
    const float m = d.n(out, nw::kFlow);
    if (m > 1.01f * d.r(dw::kDesignGasFlow)) massWarning(d, m);
    const float dt = d.n(in, nw::kTemperature) - d.n(out, nw::kTemperature);
    // Without a temperature drop at design the gas's own specific heat.
    const float c = m * dt > 0.0f ? load / (m * dt) : REFGCP_VAPOR_FP(rs, refg, d.pOut());
    const float qr = (d.n(in, nw::kEnthalpy) - hOut) * m;
    if (qr > 1.01f * load)
        warning(rs, {"Desuperheater: " + d.name() + " has a thermal", "capacity smaller than required.",
                     "Capacity: " + fixed(qr, 10, 0) + "  Design Capacity: " + fixed(load, 10, 0)});
    volume();
    // An input conductance is used as it stands, and the iteration is left out.
    if (d.r(dw::kUaIn) != 0.0f) {
        d.set(dw::kDesignUa, d.r(dw::kUaIn));
    } else if (load > 0.0f && m > 0.0f) {
        if (d.r(dw::kDesignTd) < 10.0f) {
            warning(rs, {"Desuperheater: " + d.name() + " has a design ",
                         "temperature differential between the entering liquid",
                         "and suction gas of only" + fixed(d.r(dw::kDesignTd), 4, 1) + "F.  Will use 10F in",
                         "the heat-exchanger design calculations."});
            // The raised difference is stored as well as used, so the record shows the value the
            // conductance was sized with.
            d.set(dw::kDesignTd, 10.0f);
        }
        const float td = d.r(dw::kDesignTd), cap = m * c;
        // The start value ignores that the gas cools on its way, so it is too small. With a load
        // of 10000, a capacity rate of 500 and a difference of 40 it is 250, which gives q of
        // about 7869; scaling by load / q makes it 318, on the way to about 347.
        float ua = load / td;
        // The exchange can only approach cap times td, 20000 in that example. A load above this
        // has no solution, so the limit on passes is what ends the loop.
        for (int pass = 1;; ++pass) {
            const float q = (1.0f - std::exp(-ua / cap)) * cap * td;
            if (std::fabs(q - load) / load < 0.001f) break;
            ua *= load / q;
            if (pass == kDesignPasses) {
                fatal(rs, {"Desuperheater: " + d.name() + " heat exchanger design ",
                           "calculations failed to converge in 100 iterations."},
                      "Convergence failure in UA calculation", kCaption);
                return;
            }
        }
        d.set(dw::kDesignUa, ua);
    }
    const float ua = d.r(dw::kDesignUa);
    // With no conductance the resistances all become 0, and refgcooled31 reads their zero sum as
    // no exchange.
    const float rt = ua > 0.0f ? 1.0f / ua : 0.0f;
    d.set(dw::kGasRes, rt * d.r(dw::kGasResFrac));
    d.set(dw::kCoolantRes, rt * d.r(dw::kCoolantResFrac));
    // The wall gets what the two films leave. A conductance of 500 makes 0.002 in all; shares of
    // 0.6 and 0.3 give 0.0012 and 0.0006, and 0.0002 for the wall. Shares that add up to more than
    // 1 make it negative, which is reported as fatal.
    d.set(dw::kWallRes, rt - (d.r(dw::kGasRes) + d.r(dw::kCoolantRes)));
    if (d.r(dw::kWallRes) < 0.0f) {
        fatal(rs, {"Desuperheater: " + d.name() + " has subcool side", "and suction side film resistances > 1.0"},
              "Inconsistent internal/external resistances", kCaption);
        return;
    }
    d.set(dw::kGasResExponent, -d.r(dw::kGasResExp));
    d.set(dw::kLoad, load);
}

// ---- set-up ---------------------------------------------------------------

std::int32_t newNode(Dsh& d, std::int32_t attached, std::int32_t type, std::int32_t port) {
    // The system and the negated group given here are the ones setup205 and mode 209 use to list
    // the component's nodes and histories, so they have to stay the same in all these calls.
    const std::int32_t p = NEWNODE(d.rs, d.sys(), -d.group(), d.c, attached, type, port, 0, 1.0f);
    d.nset(p, nw::kRequiredTemp, kNone);
    d.nset(p, nw::kPressureLimit, kNone);
    return p;
}

void setup201(Dsh& d) {
    RunState& rs = d.rs;
    // Replaces a reference by the index of the component it points to, in the same word. The
    // original reference is gone afterwards, so each word may be resolved only once.
    auto resolve = [&](int w, std::int32_t kind) { d.setI(w, JCOMPONENT(rs, kind, d.i(w))); };
    if (!d.injection()) resolve(dw::kCoolantCircuit, rfgwords::circuit::kKind);
    resolve(dw::kLiquidCircuit, rfgwords::circuit::kKind);
    resolve(dw::kGasGroup, rfgwords::suctiongroup::kKind);
    resolve(dw::kSuctionGroup, rfgwords::suctiongroup::kKind);
    resolve(dw::kSystem, rfgwords::system::kKind);
    resolve(dw::kAuxMeter, plantwords::kind::kMeter);
    resolve(dw::kEndUseRef, 18);
    d.setI(dw::kAuxSchedule, JSCHED(rs, d.i(dw::kAuxSchedule)));
    // Where the cooled gas goes depends on the feed code. The suction group case copies an index
    // already resolved above, while the circuit case still has to resolve its own.
    switch (d.i(dw::kFeed)) {
        case rfgwords::feed::kSuctionGroup: d.setI(dw::kGasTarget, d.i(dw::kGasGroup)); break;
        case rfgwords::feed::kCircuit: resolve(dw::kGasTarget, rfgwords::circuit::kKind); break;
        default: break;
    }
}

// Gives 0 for no circuit, and the callers take that as no system. The circuit has to be an index
// already, so it works only after setup201.
std::int32_t systemOf(const Dsh& d, std::int32_t circuit) {
    return circuit > 0 ? d.rs.aa.i(static_cast<std::int64_t>(circuit) + rfgwords::circuit::kSystem) : 0;
}

void setup202(Dsh& d) {
    RunState& rs = d.rs;
    if (d.sys() > 0) d.setI(dw::kRefrigerant, rs.aa.i(static_cast<std::int64_t>(d.sys()) + rfgwords::system::kRefrigerant));
    if (d.injection()) return;
    // With no coolant circuit given, the coolant goes where the gas goes. setup203 recognises this
    // case by the equality of the two words.
    if (d.i(dw::kCoolantCircuit) == 0) d.setI(dw::kCoolantCircuit, d.i(dw::kGasTarget));
    const std::int32_t cs = systemOf(d, d.i(dw::kCoolantCircuit));
    if (cs > 0) d.setI(dw::kCoolRefrigerant, rs.aa.i(static_cast<std::int64_t>(cs) + rfgwords::system::kRefrigerant));
}

void setup203(Dsh& d) {
    RunState& rs = d.rs;
    REFGX(rs, d.c, d.injection() ? d.i(dw::kGasTarget) : d.i(dw::kCoolantCircuit), d.i(dw::kLiquidCircuit), 0);
    // When gas and coolant share a circuit, the coolant is moved to the circuit that one feeds.
    // This has to come before the nodes are made, since the second outlet is attached to the
    // result.
    if (!d.injection() && d.i(dw::kGasTarget) == d.i(dw::kCoolantCircuit) && d.i(dw::kCoolantCircuit) > 0)
        d.setI(dw::kCoolantCircuit,
               rs.aa.i(static_cast<std::int64_t>(d.i(dw::kCoolantCircuit)) + rfgwords::circuit::kFeedCircuit));
    // Nothing is attached to the gas inlet here; the suction circuits have to link to it from
    // their side, which setup205 checks.
    d.setI(dw::kGasIn, newNode(d, 0, 62, 1));
    d.setI(dw::kGasOut, newNode(d, d.i(dw::kGasTarget), 62, 2));
    d.setI(dw::kLiquidIn, newNode(d, d.i(dw::kLiquidCircuit), 61, 1));
    d.setI(dw::kSecondOut, newNode(d, d.injection() ? d.i(dw::kGasTarget) : d.i(dw::kCoolantCircuit), 62, 2));
    // The word held the meter until now and holds the new node afterwards, so elec gives a node
    // only from this mode on.
    d.setI(dw::kAuxMeter, NEWNODE(rs, d.sys(), -d.group(), d.c, d.i(dw::kAuxMeter), 11, 2, 7, 1.0f));
}

void setup205(Dsh& d) {
    RunState& rs = d.rs;
    if (d.link(d.gasIn()) == 0) {
        fatal(rs,
              {"Desuperheater: " + d.name() + " has no attached suction",
               "circuits. At least one circuit must be attached to the",
               "desuperheater inlet, or the desuperheater must be removed."},
              "A desuperheater must be fed by at\n\rleast one suction circuit", kCaption);
        return;
    }
    if (d.sys() > 0) d.setI(dw::kRefHeat, IA_REFGHREF(rs, d.sys()));
    // The coolant system's reference: its outlet node exists from set-up 203.
    const std::int32_t cs = d.injection() ? 0 : systemOf(d, d.i(dw::kCoolantCircuit));
    // Stays unset for the injection kind, which evaporates into its own gas and does not use
    // hrefc.
    if (cs > 0) d.setI(dw::kCoolRefHeat, IA_REFGHREF(rs, cs));
    std::int32_t l = 0;
    LISTNODES(rs, l, d.sys(), -d.group(), d.c, 0, 0, 0);
    d.setI(dw::kNodes, l);
}

void setup208(Dsh& d) {
    RunState& rs = d.rs;
    const float flow = tolerance(rs, pp::kFlowTolerance, 0.01f), heat = tolerance(rs, pp::kLoadTolerance, 0.01f);
    const float head = tolerance(rs, pp::kHeadTolerance, 0.01f), enth = tolerance(rs, pp::kEnthalpyTolerance, 0.01f);
    const std::int32_t in = d.gasIn(), out = d.gasOut(), sec = d.second();
    auto history = [&](std::int32_t over, std::int32_t nodeP, std::int32_t damp, float relax, const TestedVars& t) {
        return NEWHISTORY(rs, d.sys(), -d.group(), d.c, over, nodeP, 0, damp, relax, t);
    };
    TestedVars a{};
    a[0] = TestedVar{in + nw::kPressure, head, 1};
    // Several circuits can hang on the gas inlet, so the history gets a list of partners, while
    // the outlet history below gets its one linked node.
    d.setI(dw::kGasInHistory, history(partnerList(rs, in), in, 0, 1.0f, a));
    // The gas it hands the group: a refrigerant flow between neighbours.
    const float gas = kRefrigerantFlowTolerance * flow;
    TestedVars b{};
    // The kinds are watched on different outlet values: the injection kind on heat, the other kind
    // on enthalpy and pressure limit. Flow and required flow are common to both.
    if (d.injection()) {
        b[0] = TestedVar{out + nw::kHeat, heat, 2};
        b[1] = TestedVar{out + nw::kFlow, gas, 2};
        b[2] = TestedVar{out + nw::kRequiredFlow, gas, 2};
    } else {
        b[0] = TestedVar{out + nw::kFlow, gas, 2};
        b[1] = TestedVar{out + nw::kEnthalpy, enth, 1};
        b[2] = TestedVar{out + nw::kRequiredFlow, gas, 2};
        b[3] = TestedVar{out + nw::kPressureLimit, head, 1};
    }
    d.setI(dw::kGasOutHistory, history(d.link(out), out, 7, 1.25f, b));
    std::int32_t both = 0;
    // The values on the second outlet concern both the liquid supply and whoever takes the vapour,
    // so both neighbours go into one list. A missing link is left out.
    if (d.link(d.liqIn()) > 0) LISTADD(rs, both, d.link(d.liqIn()));
    if (d.link(sec) > 0) LISTADD(rs, both, d.link(sec));
    TestedVars c{};
    c[0] = TestedVar{sec + nw::kFlow, flow, 2};
    c[1] = TestedVar{sec + nw::kEnthalpy, enth, 1};
    c[2] = TestedVar{sec + nw::kRequiredFlow, flow, 2};
    c[3] = TestedVar{sec + nw::kPressureLimit, head, 1};
    // Calls NEWHISTORY directly because the helper above passes 0 where this history needs 5.
    d.setI(dw::kLiquidHistory, NEWHISTORY(rs, d.sys(), -d.group(), d.c, both, sec, 5, 3, 1.0f, c));
}

void dump210(Dsh& d) {
    RunState& rs = d.rs;
    // The heading is printed for the first component of the chain only; the others add just their
    // line.
    if (d.i(dw::kPrev) == 0) {
        listing(rs, "");
        std::string h = " DESUPERHEATERs";
        // Lines the heading up with the figures: 40 blanks and the three letters of Jds end at
        // column 43, as do a blank, a 32-character name and a ten-digit field.
        h.resize(40, ' ');
        listing(rs, h + "Jds       Jrc       Kri       Kro   Sup Kri   Sup Kro");
        std::string u = " " + std::string(32, '-');
        for (int j = 0; j < 6; ++j) u += "  --------";
        listing(rs, u);
    }
    char b[96];
    std::snprintf(b, sizeof b, "%10d%10d%10d%10d%10d%10d", static_cast<int>(d.c), static_cast<int>(d.i(dw::kGasTarget)),
                  static_cast<int>(d.gasIn()), static_cast<int>(d.gasOut()), static_cast<int>(d.liqIn()),
                  static_cast<int>(d.second()));
    std::string nm = d.name();
    nm.resize(32, ' ');
    listing(rs, " " + nm + b);
}

// ---- reports --------------------------------------------------------------

void reports50(Dsh& d) {
    RunState& rs = d.rs;
    // The injection kind is recorded on the streams that enter it, the refrigerant-cooled kind on
    // those that leave. The bins and the sums use the same nodes.
    const std::int32_t gas = d.injection() ? d.gasIn() : d.gasOut();
    const std::int32_t liq = d.injection() ? d.liqIn() : d.second();
    auto s2 = [&](std::int32_t p, int w) { return p > 0 ? NEWSTAT2(rs, p, w, 0, 1.0f) : 0; };
    auto s5 = [&](std::int32_t p, int w) { return p > 0 ? NEWSTAT5(rs, p, w, 0, 1.0f) : 0; };
    const std::array<std::int32_t, 4> sums = {s2(d.c, dw::kLoad), s2(gas, nw::kFlow), s2(liq, nw::kFlow),
                                              s2(d.elec(), node::kSecondVar)};
    const std::array<std::int32_t, 3> bins = {s5(d.c, dw::kLoad), s5(gas, nw::kFlow), s5(liq, nw::kFlow)};
    if (d.i(dw::kReportFlag) > 0 && pshWanted(rs))
        d.setI(dw::kReportBlock, NEWREPORT_H(rs, d.c, kLayout, 4, 5, 6, sums, bins, 0, 0, 0));
}

void reports62(Dsh& d) {
    RunState& rs = d.rs;
    const std::int64_t b = d.i(dw::kHourlyBlock);
    if (b == 0) return;
    const std::int32_t in = d.gasIn(), out = d.gasOut(), liq = d.liqIn(), sec = d.second();
    // Items are numbered from 1, so item 1 goes to the first word of the block.
    auto put = [&](int w, float v) { rs.aa.setR(b + w - 1, v); };
    put(1, d.r(dw::kLoad));
    put(2, d.n(in, nw::kHeat));
    put(3, d.n(in, nw::kFlow));
    // Worked out from pressure and enthalpy because injection31 does not write a temperature to
    // the inlet node.
    put(4, REFGT_FPH(rs, d.refg(), d.n(in, nw::kPressure), d.n(in, nw::kEnthalpy)));
    put(5, d.n(in, nw::kPressure));
    put(6, d.n(in, nw::kPressureLimit));
    put(7, d.n(in, nw::kEnthalpy));
    put(8, d.n(out, nw::kHeat));
    put(9, d.n(out, nw::kFlow));
    put(11, d.n(out, nw::kTemperature));
    put(13, d.pOut());
    put(14, d.n(out, nw::kPressureLimit));
    put(15, d.n(out, nw::kEnthalpy));
    put(16, d.n(liq, nw::kHeat));
    put(17, d.n(liq, nw::kFlow));
    put(18, d.pSupply());
    put(19, d.n(liq, nw::kPressureLimit));
    put(20, d.hLiquid());
    put(21, d.n(sec, nw::kHeat));
    put(22, d.n(sec, nw::kFlow));
    put(23, d.partner(sec, nw::kPressure));
    put(24, d.n(sec, nw::kPressureLimit));
    put(25, d.n(sec, nw::kEnthalpy));
    // refgcooled31 writes this value and the conductance only with gas flowing, so in an hour
    // without gas they show the last hour that had some.
    put(26, d.r(dw::kLowestT));
    put(27, d.r(dw::kUa));
}

// The modes build on each other: 201 resolves the references that 202 and 203 need, 203 makes the
// nodes that 205 and 208 use, and 209 lists the histories of 208. Likewise 119 needs the results
// of 111, and 52 and 54 need the block of 50. Other modes do nothing.
void desuperheater(RunState& rs, std::int32_t mode, std::int32_t c) {
    Dsh d{{rs, c}};
    switch (mode) {
        case 31:
            if (!acts(d)) return;
            d.injection() ? injection31(d) : refgcooled31(d);
            break;
        case 32:
            if (acts(d)) hourly32(d);
            break;
        case 50: reports50(d); break;
        case 52:
            if (d.i(dw::kReportBlock) != 0) REPORT_H(rs, 52, d.i(dw::kReportBlock));
            break;
        case 54:
            if (d.i(dw::kReportBlock) != 0)
                compression::attachmentRecords(rs, c, d.i(dw::kReportBlock),
                                               {d.r(dw::kDesignLoad), d.r(dw::kDesignGasFlow),
                                                d.r(dw::kDesignLiquidFlow), d.r(dw::kLeavingSuperheat),
                                                d.r(dw::kDesignUa)});
            break;
        case 62: reports62(d); break;
        case 111: design111(d); break;
        case 112: design112(d); break;
        case 119: design119(d); break;
        case 201: setup201(d); break;
        case 202: setup202(d); break;
        case 203: setup203(d); break;
        case 205: setup205(d); break;
        case 208: setup208(d); break;
        case 209: {
            std::int32_t l = 0;
            LISTHSTYS(rs, l, d.sys(), -d.group(), c);
            d.setI(dw::kHistories, l);
            break;
        }
        case 210: dump210(d); break;
        default: break;
    }
}

}  // namespace

// Both entries run the same code, because the kind is read from the type code in the record and
// not from the function called.
void DESUPERHEATER_INJECTION(RunState& rs, std::int32_t mode, std::int32_t c) { desuperheater(rs, mode, c); }
void DESUPERHEATER_REFGCOOLED(RunState& rs, std::int32_t mode, std::int32_t c) { desuperheater(rs, mode, c); }

}  // namespace engine
