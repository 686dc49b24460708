// The condenser family entry and what the three condenser kinds share:
// references, nodes and electric links, auxiliary power, the design load,
// the electric links' history, the connection dump and the shared warnings.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "condenser_internal.h"
#include "engine/messages.h"
#include "engine/plant.h"
#include "engine/plt/words.h"
#include "engine/rfg/condenser.h"
#include "engine/rfg/properties.h"
#include "engine/sys/hvac.h"

namespace engine {

namespace condenser_detail {

float Cond::outdoorDb() const { return rs.sim.weath.r(kWeathDryBulb); }
float Cond::outdoorWb() const { return rs.sim.weath.r(kWeathWetBulb); }

// Reads one word of the parameter record, w words past its pointer. A missing record and a value
// of zero or less both give the fallback, so a stored zero cannot switch a parameter off.
float parameter(const RunState& rs, int w, float fallback) {
    const std::int32_t par = rs.plt.ptrjsp.i(plantwords::ptrjsp::kParameters);
    const float v = par > 0 ? rs.aa.r(static_cast<std::int64_t>(par) + w) : 0.0f;
    return v > 0.0f ? v : fallback;
}

float iterationTolerance(const RunState& rs) {
    // One fifth of the load tolerance: with the 0.01 default this gives 0.002, tighter than the
    // tolerance linkHistory tests the fan link against.
    return 0.2f * parameter(rs, plantwords::params::kLoadTolerance, 0.01f);
}

float btuToKw(const RunState& rs) { return rs.sys.miscd.r(miscd::kBtuToKw); }

float designOutdoorDb(const RunState& rs) { return rs.sys.miscd.r(miscd_air::kDbtMax); }

// The schedule hook is optional. With none installed, auxiliary power in mode 4 comes out as zero.
float scheduleValue(RunState& rs, std::int32_t p) {
    return rs.rfg.scheduleValue ? rs.rfg.scheduleValue(rs, p) : 0.0f;
}

float auxPower(const Cond& k, float m) {
    const float kw = k.r(cw::kAuxKw);
    if (kw <= 0.0f) return 0.0f;
    // Mode 1 draws power constantly, 2 only while refrigerant flows, 3 only when the flow is
    // exactly zero, and 4 in proportion to the schedule. A negative flow gives nothing in modes 2
    // and 3.
    switch (k.i(cw::kAuxMode)) {
        case 1: return kw;
        case 2: return m > 0.0f ? kw : 0.0f;
        case 3: return m == 0.0f ? kw : 0.0f;
        case 4: return kw * scheduleValue(k.rs, k.i(cw::kAuxSchedule));
        default: return 0.0f;
    }
}

// Enthalpy difference times the inlet collector's flow. A positive multiplier scales that and
// returns at once, so the sharing below is never applied on top of it.
float designLoad(const Cond& k, float dh) {
    float q = dh * k.nr(k.inColl(), nw::kFlow);
    if (k.mult() > 0.0f) return q * k.mult();
    // Without a multiplier the system's design flow is shared among the
    // condensers the outlet collector lists.
    const std::int32_t l = k.outColl() > 0 ? k.link(k.outColl()) : 0;
    // The collector's link counts as a list only if it carries the node list tag and is not this
    // condenser's own outlet. With three entries, each condenser takes a third of the load;
    // otherwise it takes all of it.
    if (l > 0 && l != k.out() && isTagged(k.rs, l, idents::kNodeList)) {
        const std::int32_t n = listCount(k.rs, l);
        if (n > 0) q /= static_cast<float>(n);
    }
    return q;
}

// Each word is overwritten in place with its resolved value. makeNodes then takes the fan and
// auxiliary meter words as inputs, so this has to come first.
void resolveShared(Cond& k) {
    RunState& rs = k.rs;
    k.setI(cw::kOwnSystem, JCOMPONENT(rs, sy::kKind, k.i(cw::kOwnSystem)));
    k.setI(cw::kFanMeter, JCOMPONENT(rs, plantwords::kind::kMeter, k.i(cw::kFanMeter)));
    k.setI(cw::kAuxMeter, JCOMPONENT(rs, plantwords::kind::kMeter, k.i(cw::kAuxMeter)));
    k.setI(cw::kEndUseLink, JCOMPONENT(rs, 18, k.i(cw::kEndUseLink)));
    // The auxiliary power schedule: its number becomes its pointer.
    k.setI(cw::kAuxSchedule, JSCHED(rs, k.i(cw::kAuxSchedule)));
}

void makeNodes(Cond& k) {
    RunState& rs = k.rs;
    const std::int32_t s = k.sys();
    k.setI(cw::kInlet, NEWNODE(rs, s, k.c, k.c, s, 65, 1, 0, 1.0f));
    k.setI(cw::kOutlet, NEWNODE(rs, s, k.c, k.c, s, 65, 2, 0, 1.0f));
    for (auto n : {k.in(), k.out()}) {
        k.nset(n, nw::kRequiredTemp, kNone);
        k.nset(n, nw::kPressureLimit, kNone);
    }
    // The meter word is both argument and result: from here on it holds the link's node, which
    // linkHistory and writeLinks use. A second call would pass a node where a meter is expected.
    k.setI(cw::kFanMeter, NEWNODE(rs, s, k.c, k.c, k.i(cw::kFanMeter), 11, 2, 6, 1.0f));
    if (k.i(cw::kAuxMeter) > 0) k.setI(cw::kAuxMeter, NEWNODE(rs, s, k.c, k.c, k.i(cw::kAuxMeter), 11, 2, 6, 1.0f));
}

// Needs the nodes from makeNodes. The list holds the fan link and, if present, the auxiliary link,
// but only the fan link's second variable is a tested variable.
void linkHistory(Cond& k) {
    RunState& rs = k.rs;
    std::int32_t l = 0;
    if (k.i(cw::kFanMeter) > 0) LISTADD(rs, l, k.i(cw::kFanMeter));
    if (k.i(cw::kAuxMeter) > 0) LISTADD(rs, l, k.i(cw::kAuxMeter));
    if (l != 0) LISTXNODES(rs, l, l);
    TestedVars t{};
    t[0] = TestedVar{k.i(cw::kFanMeter) + node::kSecondVar,
                     parameter(rs, plantwords::params::kLoadTolerance, 0.01f), 2};
    k.setI(cw::kHistory, NEWHISTORY(rs, k.sys(), k.sys(), k.c, l, 0, 0, 0, 1.0f, t));
}

void dumpLine(Cond& k, std::int32_t col5, std::int32_t col6) {
    RunState& rs = k.rs;
    if (k.i(cw::kDumpHeading) == 0) {
        listing(rs, "");
        std::string h = " CONDENSERs";
        // Padding to 40 puts the end of "Jcd" at column 43, which matches the rows: one blank, a
        // 32-character name and a 10-wide number.
        h.resize(40, ' ');
        listing(rs, h + "Jcd       Xri       Kro       Xro     HW In    HW Out");
        std::string u = " " + std::string(32, '-');
        for (int j = 0; j < 6; ++j) u += "  --------";
        listing(rs, u);
    }
    // Six 32-bit numbers take at most 11 characters each, so 66 plus the terminator fit.
    char b[96];
    std::snprintf(b, sizeof b, "%10d%10d%10d%10d%10d%10d", static_cast<int>(k.c), static_cast<int>(k.inColl()),
                  static_cast<int>(k.out()), static_cast<int>(k.outColl()), static_cast<int>(col5),
                  static_cast<int>(col6));
    std::string nm = k.name();
    nm.resize(32, ' ');
    listing(rs, " " + nm + b);
}

void writeLinks(Cond& k, float fanKw, float auxKw) {
    // Without an auxiliary link the auxiliary power is added to the fan link, so it is still
    // counted.
    if (k.i(cw::kAuxMeter) > 0) k.nset(k.i(cw::kAuxMeter), node::kSecondVar, auxKw);
    else fanKw += auxKw;
    k.nset(k.i(cw::kFanMeter), node::kSecondVar, fanKw);
}

void noDesignLoad(Cond& k) {
    MSGSIM(k.rs, -2);
    messageLine(k.rs, "Condenser: " + k.name() + " has no design load");
}

void loadResetCheck(Cond& k) {
    if (k.si(sy::kSetptCtrl) != 8) return;
    MSGSIM(k.rs, -2);
    messageLine(k.rs, "Condenser: " + k.name() + " must have a 2-speed or");
    messageLine(k.rs, "variable-speed fan for the condenser loop LOAD-RESET");
    messageLine(k.rs, "temperature control strategy to work.  The control");
    messageLine(k.rs, "strategy has been changed to FIXED.");
    // Writing the system's own word also means a repeat call returns at the first test and does
    // not warn again.
    k.sset(sy::kSetptCtrl, 1);
}

// Control codes other than 0, 6 and 7 leave the staged fraction as it was.
void stageFans(Cond& k) {
    const std::int32_t code = k.si(sy::kSetptCtrl);
    if (code == 0) {
        k.set(cw::kStagedFraction, 1.0f);
    } else if (code == 6 || code == 7) {
        const std::int32_t n = std::clamp(k.i(cw::kFanCount), 0, cw::kStages);
        const float t = code == 6 ? k.outdoorDb() : k.outdoorWb();
        int on = 0;
        // Counts every threshold at or below the outdoor temperature, so their order does not
        // matter. With thresholds 50, 60, 70 and 80 at 65 degrees, two of four are on and the
        // fraction is 0.5, unless the off-air fraction is larger.
        for (int j = 1; j <= n; ++j)
            if (k.r(cw::kStageT + j - 1) <= t) ++on;
        const float f = n > 0 ? static_cast<float>(on) / static_cast<float>(n) : 1.0f;
        k.set(cw::kStagedFraction, std::max(k.r(cw::kOffAirFraction), f));
    }
}

float outletDrop(const Cond& k, float m) {
    // Clamping at zero matters because a negative base with a fractional exponent gives NaN. At
    // half the rated flow the drop is about 0.27 of the full one.
    return std::pow(std::max(0.0f, m * k.r(cw::kRatedFlowInv)), 1.87f) * k.r(cw::kPressureDrop);
}

void designFlow(Cond& k, float flow, float mr, float p) {
    const std::int32_t in = k.in();
    k.nset(k.out(), nw::kFlow, flow);
    k.nset(in, nw::kFlow, flow);
    float dp = k.r(cw::kPressureDrop);
    // A zero mr would divide by zero, so the full pressure drop is used and the stored inverse,
    // which outletDrop relies on, stays unchanged.
    if (mr != 0.0f) {
        k.set(cw::kRatedFlowInv, 1.0f / mr);
        dp = k.r(cw::kPressureDrop) * std::pow(std::fabs(flow / mr), 1.87f);
    }
    k.nset(in, nw::kPressure, p + dp);
    k.nset(in, nw::kEnthalpy, k.hIn());
}

Fans storedFans(const Cond& k) { return Fans{k.i(cw::kFanState), k.r(cw::kAirFraction), k.r(cw::kPowerFraction)}; }

// Works back from the condensing temperature: outlet pressure and liquid enthalpy first, then
// inlet pressure as outlet plus drop. Run it before rejection, which reads the outlet enthalpy set
// here.
void outletState(Cond& k, float m, float subcool) {
    RunState& rs = k.rs;
    const std::int32_t out = k.out(), refg = k.refg();
    const float tc = k.r(cw::kCondT);
    k.set(cw::kSubcool, subcool);
    float p = 0.0f, h = 0.0f;
    refgPressureAndLiquid(rs, refg, tc, k.r(cw::kSubcool), p, h);
    k.nset(out, nw::kPressure, p);
    k.nset(out, nw::kEnthalpy, h);
    k.nset(k.in(), nw::kPressure, p + outletDrop(k, m));
}

bool rejection(Cond& k, const Fans& fans, float hIn, float m) {
    const std::int32_t out = k.out();
    const float q = (hIn - k.nr(out, nw::kEnthalpy)) * m;
    k.nset(out, nw::kHeat, q);
    k.set(cw::kRejection, q);
    // With no heat to reject, fan and pump results are cleared, but the zero or negative q stays
    // in the node and the record. The caller learns of this from the false result.
    if (q <= 0.0f) {
        for (int w : {cw::kFanState, cw::kPowerFraction, cw::kFanKwHour, cw::kPumpKwHour, cw::kAirFraction})
            k.set(w, 0.0f);
        return false;
    }
    // The state, air and power stored here are what storedFans reads back. The pump energy is not
    // written on this path.
    k.set(cw::kPowerFraction, fans.power);
    k.set(cw::kFanKwHour, fans.power * k.r(cw::kFanPower));
    k.setI(cw::kFanState, fans.state);
    k.set(cw::kAirFraction, fans.air);
    return true;
}

}  // namespace condenser_detail

void CONDENSERALGS(RunState& rs, std::int32_t mode, std::int32_t rec) {
    if (rec <= 0) return;
    // A caller may pass a node instead of a condenser. The node's owner then replaces it and is
    // checked again, since it may be zero.
    if (isTagged(rs, rec, idents::kNode)) rec = rs.aa.i(static_cast<std::int64_t>(rec) + node::kOwner);
    if (rec <= 0) return;
    switch (rs.aa.i(static_cast<std::int64_t>(rec) + rfgwords::condenser::kTypeCode)) {
        case rfgwords::condenser::kAirCooled: CONDENSER_AIR(rs, mode, rec); break;
        case rfgwords::condenser::kEvaporative: CONDENSER_EVAP(rs, mode, rec); break;
        case rfgwords::condenser::kRefgCooled: CONDENSER_REFG(rs, mode, rec); break;
        // An unknown type code is ignored without a message.
        default: break;
    }
}

void installCondenserRoutines(std::array<RfgEntry, static_cast<std::size_t>(RfgRoutine::kCount)>& table) {
    table[static_cast<std::size_t>(RfgRoutine::kCondenser)] = CONDENSERALGS;
}

}  // namespace engine
