// The refrigeration system (REFG-SYSTEM): condensing setpoint, heat of
// rejection, heat-recovery minimum, condenser split, backflood, receiver,
// safety alarms and auxiliary power; and the wiring of the unit's routines.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/csupport/framework.h"
#include "engine/csupport/summaries.h"
#include "engine/messages.h"
#include "engine/plant.h"
#include "engine/plt/words.h"
#include "compression_reports.h"
#include "engine/csupport/statistics.h"
#include "engine/rfg/circuits.h"
#include "engine/rfg/compressor.h"
#include "engine/rfg/condenser.h"
#include "engine/rfg/condenser_words.h"
#include "engine/rfg/equipctrl.h"
#include "engine/rfg/fixture.h"
#include "engine/rfg/refgcoils.h"
#include "engine/rfg/exchangers.h"
#include "engine/rfg/frame.h"
#include "engine/rfg/properties.h"
#include "engine/rfg/system.h"
#include "engine/sys/hvac.h"

namespace engine {

namespace {

namespace sy = rfgwords::system;
namespace nw = rfgwords::node;

// Word numbers in the weather record. startOfHour reads both for the set-point strategies that
// follow the weather; the heat-recovery schedule in hourly compares against the dry bulb.
constexpr int kWeathDryBulb = 15;
constexpr int kWeathWetBulb = 14;
// Stands for "no value" as a temperature: it lies so far below real ones that a std::max with any
// of them drops it.
constexpr float kNone = -88888.0f;
// Threshold for telling a real limit from an unset one. A limit counts when it is greater than
// this, so -88888 fails the test and an ordinary pressure passes.
constexpr float kSet = -888.0f;

// A refrigerant node's words from its heat to its enthalpy (15 .. 23)
// through one checked span: w[k] is word k of the node.
struct NodeWords {
    // Biased pointer: it sits kHeat words before the span, so the node's own word numbers index it
    // directly. A k outside kHeat .. kEnthalpy leaves the checked range without notice; use
    // Sys::nr or Sys::nset for such words.
    Word* w;
    float r(int k) const { return w[k].r(); }
    void set(int k, float v) const { w[k].setR(v); }
};

// View of one system record for the length of one REFGSYSTEM call; it owns nothing. r, i, set and
// setI work on the record's own words, while nr and nset reach any word of another record through
// the work array, given that record's pointer.
struct Sys {
    RunState& rs;
    std::int32_t s;
    Word* words;  // words[k]: record word k (1 .. kLength - 1), checked once
    float r(int k) const { return words[k].r(); }
    std::int32_t i(int k) const { return words[k].i(); }
    void set(int k, float v) { words[k].setR(v); }
    void setI(int k, std::int32_t v) { words[k].setI(v); }
    float nr(std::int32_t n, int k) const { return rs.aa.r(static_cast<std::int64_t>(n) + k); }
    void nset(std::int32_t n, int k, float v) { rs.aa.setR(static_cast<std::int64_t>(n) + k, v); }
    NodeWords node(std::int32_t n) const {
        return {rs.aa.span(static_cast<std::int64_t>(n) + nw::kHeat, nw::kEnthalpy - nw::kHeat + 1) - nw::kHeat};
    }
    std::int32_t refg() const { return i(sy::kRefrigerant); }
    // The saturation temperature of the last pressure this call looked up
    // (refrigerant and pressure bits): the safety check asks again at the
    // pressure the condensers' checks asked at.
    mutable std::int32_t tsatRefg = 0;
    // The pressure is compared by its bits, so a hit needs exactly the same float. tsatRefg of 0
    // marks the memory as empty, which is its state at the start of each REFGSYSTEM call.
    mutable std::uint32_t tsatP = 0;
    mutable float tsatT = 0.0f;
    float tsat(float p) const {
        const std::int32_t r = refg();
        const auto b = std::bit_cast<std::uint32_t>(p);
        if (tsatRefg != 0 && r == tsatRefg && b == tsatP) return tsatT;
        tsatT = REFGT_FP(rs, r, p);
        tsatRefg = r;
        tsatP = b;
        return tsatT;
    }
    float psat(float t) const { return REFGP_FT(rs, refg(), t); }
};

// The padding to six places supplies the gap in the messages: 95 becomes "  95.0", so "temperature
// of" can be joined to it with no space of its own.
std::string f61(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%6.1f", static_cast<double>(v));
    return b;
}
std::string f81(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%8.1f", static_cast<double>(v));
    return b;
}

// Without an installed schedule callback the value is 0. As a set-point that 0 still passes
// through the limits in startOfHour; as a heat-recovery schedule it means off.
float schedule(RunState& rs, std::int32_t p) {
    return rs.rfg.scheduleValue ? rs.rfg.scheduleValue(rs, p) : 0.0f;
}
float resetSchedule(RunState& rs, std::int32_t p) {
    return rs.rfg.resetScheduleValue ? rs.rfg.resetScheduleValue(rs, p) : 0.0f;
}

// Runs the condenser that owns the given node in the given mode. Callers pass node pointers and
// this finds the component through the node's owner word. With no routine installed nothing
// happens and the node keeps its values.
void condenser(RunState& rs, std::int32_t mode, std::int32_t nodeP) {
    const auto& f = rs.rfg.routines[static_cast<std::size_t>(RfgRoutine::kCondenser)];
    if (f) f(rs, mode, rs.aa.i(static_cast<std::int64_t>(nodeP) + node::kOwner));
}

// Condenser nodes linked to a collector (a single partner or a list).
NodeItems linked(const RunState& rs, std::int32_t collector) {
    return nodesNamedBy(rs, rs.aa.i(static_cast<std::int64_t>(collector) + node::kLink));
}

// Finds the system's remembered backflood floor, adding an entry of 0 on first use. The value
// outlives the Sys view, so a later hour without flow can use it. Zero is read as "no floor yet".
// Callers use the reference at once and do not keep it.
float& floorOf(RunState& rs, std::int32_t s) {
    for (auto& e : rs.rfg.backfloodFloor)
        if (e.first == s) return e.second;
    rs.rfg.backfloodFloor.emplace_back(s, 0.0f);
    return rs.rfg.backfloodFloor.back().second;
}

void errorBox(RunState& rs, std::string_view text) { MESSAGEBOX(rs, text, "REFG-SYSTEM Errors"); }

constexpr std::int32_t kSystemReport = 140;
bool pshWanted(const RunState& rs) { return rs.sim.report.i(report::entry(23, 3)) != 0; }

// Prepares the words hourly depends on: the equipment control in force and the condensing
// set-point. It has to run before the hour's first pass, since hourly reads kSetpoint and does not
// work it out itself.
void startOfHour(Sys& y) {
    RunState& rs = y.rs;
    y.setI(sy::kHourControl, y.i(sy::kEquipCtrl));
    y.setI(sy::kHourWord83, 0);
    y.setI(sy::kHourWord85, 0);
    y.setI(sy::kHourWord84, -88888);
    float t;
    switch (y.i(sy::kSetptCtrl)) {
        case 1: t = y.r(sy::kSetptT); break;
        case 2: t = schedule(rs, y.i(sy::kSetptSchedule)); break;
        case 3: t = resetSchedule(rs, y.i(sy::kResetSchedule)); break;
        case 4: t = rs.sim.weath.r(kWeathDryBulb) + y.r(sy::kApproach); break;
        // Wet-bulb reset: the approach widens as the wet bulb falls below design. With wet bulb
        // 60, approach 15, design wet bulb 78 and ratio 0.5 the result is 60 + 15 + 18 * 0.5 = 84.
        // At the design wet bulb the last term vanishes, giving 93.
        case 5: {
            const float wb = rs.sim.weath.r(kWeathWetBulb);
            t = wb + y.r(sy::kApproach) + (y.r(sy::kDesignWetBulb) - wb) * y.r(sy::kResetRatio);
            break;
        }
        default: t = y.r(sy::kDesignCondT); break;  // condenser-side strategies hold the design
    }
    // A limit of 0 means none is given. The minimum is applied last and so wins if the two cross:
    // 95 with a maximum of 80 and a minimum of 90 becomes 80, then 90.
    if (y.r(sy::kMaxSetpt) != 0.0f) t = std::min(t, y.r(sy::kMaxSetpt));
    if (y.r(sy::kMinSetpt) != 0.0f) t = std::max(t, y.r(sy::kMinSetpt));
    y.set(sy::kSetpoint, t);
}

// Gathers the state of the circuits on a node into the eight outputs. The callers reuse one set of
// variables, so each call overwrites the last results; whatever is still needed must be stored in
// a node first.
void sum(RunState& rs, std::int32_t n, float& flow, float& demand, float& h, float& tmin, float& pmin, float& pmax,
         float& lmin, float& lmax) {
    REFGNODE(rs, n, flow, demand, h, tmin, pmin, pmax, lmin, lmax);
}

// Flooded condensers hold liquid back and condense at tmin (pressure p): the
// liquid they deliver is the outlet collector's, so the heat each rejects is
// what its refrigerant gives up from the entering gas down to that liquid,
// not down to the colder liquid of its float. Their outlet nodes and records
// take the flooded state, and the condensers' heat rejected stays equal to
// the heat the system passes on.
void flooded(Sys& y, const NodeItems& conds, float tmin, float p) {
    RunState& rs = y.rs;
    // Both enthalpies come from the collectors, so the caller has to store the new outlet enthalpy
    // before calling; otherwise the heat is worked out against the old liquid.
    const std::int32_t ci = y.i(sy::kCondInlet), co = y.i(sy::kCondOutlet);
    const float hin = y.nr(ci, nw::kEnthalpy), hout = y.nr(co, nw::kEnthalpy);
    for (auto c : conds) {
        // With gas entering at 120, liquid leaving at 40 and a flow of 1000, the unit rejects 80 *
        // 1000 = 80000. The flow split made earlier is kept.
        const float q = (hin - hout) * y.nr(c, nw::kFlow);
        y.nset(c, nw::kPressure, p);
        y.nset(c, nw::kEnthalpy, hout);
        y.nset(c, nw::kHeat, q);
        const std::int32_t k = rs.aa.i(static_cast<std::int64_t>(c) + node::kOwner);
        // A node without an owner has no condenser record to update; its node words are already
        // set by then.
        if (k <= 0) continue;
        rs.aa.setR(static_cast<std::int64_t>(k) + rfgwords::condenser::kRejection, q);
        rs.aa.setR(static_cast<std::int64_t>(k) + rfgwords::condenser::kCondT, tmin);
    }
}

// The highest suction pressure among a system's running suction groups (0
// when none has flow).
float highestSuction(const RunState& rs, std::int32_t s) {
    float p = 0.0f;
    const std::int32_t groups = rs.aa.i(static_cast<std::int64_t>(s) + sy::kSuctionGroups);
    const std::int32_t n = groups == 0 ? 0 : listCount(rs, groups);
    for (std::int32_t k = 1; k <= n; ++k) {
        const std::int32_t g = listItem(rs, groups, k);
        const std::int32_t node = g > 0 ? rs.aa.i(static_cast<std::int64_t>(g) + rfgwords::suctiongroup::kSuctionNode) : 0;
        // A group without flow still has a pressure word, but that must not hold up the head
        // pressure, so it is passed over.
        if (node > 0 && rs.aa.r(static_cast<std::int64_t>(node) + nw::kFlow) > 0.0f)
            p = std::max(p, rs.aa.r(static_cast<std::int64_t>(node) + nw::kPressure));
    }
    return p;
}

// One pass of the hour. Demands and pressure limits are collected from the circuits, the required
// condensing temperature is chosen, the condensers are run, and the resulting state goes through
// the receiver to the liquid outlet. Alarms, auxiliary power and the convergence check follow, as
// they need the final pressures.
void hourly(Sys& y, std::int32_t mode) {
    RunState& rs = y.rs;
    const std::int32_t s = y.s;
    const std::int32_t di = y.i(sy::kDischargeInlet), lo = y.i(sy::kOutletNode);
    const std::int32_t ci = y.i(sy::kCondInlet), co = y.i(sy::kCondOutlet), rc = y.i(sy::kReceiver);
    const NodeWords DI = y.node(di), LO = y.node(lo), CI = y.node(ci), CO = y.node(co), RC = y.node(rc);
    const std::int32_t refg = y.refg();
    const bool pump = y.i(sy::kLiquidPump) > 0;
    y.set(sy::kPassWord, 0.0f);
    float flow, demand, h, tmin, pmin, pmax, lmin, lmax;
    float heldAt = 0.0f;  // the suction pressure the condensing pressure is held at (0: not held)
    // Discharge side.
    sum(rs, di, flow, demand, h, tmin, pmin, pmax, lmin, lmax);
    // The discharge pressure and outlet enthalpy used in this block are the ones already in the
    // nodes, because the condensers are run further down. A change in them shows here on the next
    // pass, which the history made in setup208 can ask for.
    DI.set(nw::kFlow, flow);
    DI.set(nw::kEnthalpy, h);
    DI.set(nw::kPressureLimit, lmax);
    DI.set(nw::kTemperature, REFGT_FPH(rs, refg, DI.r(nw::kPressure), h));
    DI.set(nw::kHeat, (h - LO.r(nw::kEnthalpy)) * flow);
    // Liquid side.
    sum(rs, lo, flow, demand, h, tmin, pmin, pmax, lmin, lmax);
    LO.set(nw::kFlow, flow);
    LO.set(nw::kRequiredFlow, demand);
    LO.set(nw::kRequiredTemp, tmin);
    LO.set(nw::kPressureLimit, lmax);
    // Mode 32 leaves the stored heat of rejection as it was.
    if (mode == 31)
        y.set(sy::kRejection, (DI.r(nw::kEnthalpy) - LO.r(nw::kEnthalpy)) * LO.r(nw::kFlow));
    // The pressure limits travel against the liquid: outlet node to receiver to condenser outlet.
    // With a liquid pump the first link is cut, and the receiver keeps whatever limit it already
    // has.
    if (!pump) RC.set(nw::kPressureLimit, LO.r(nw::kPressureLimit));
    CI.set(nw::kFlow, DI.r(nw::kFlow));
    CI.set(nw::kEnthalpy, DI.r(nw::kEnthalpy));
    CI.set(nw::kPressureLimit, DI.r(nw::kPressureLimit));
    CO.set(nw::kPressureLimit, RC.r(nw::kPressureLimit));
    // Heat-recovery minimum.
    const float limit = CI.r(nw::kPressureLimit);
    float hr = kNone;
    switch (y.i(sy::kHtrecCtrl)) {
        // The fixed heat-recovery temperature holds only while a discharge circuit asks for a
        // pressure.
        case 1:
            if (limit > kSet) hr = y.r(sy::kHtrecCondT);
            break;
        // The schedule value is a switch or a dry-bulb threshold: 0 is off, 1 is on, and any other
        // value turns recovery on at or below that outdoor temperature. With 50, it is on at 45
        // and off at 55.
        case 2: {
            const float v = schedule(rs, y.i(sy::kHtrecSchedule));
            if (v == 1.0f || (v != 0.0f && rs.sim.weath.r(kWeathDryBulb) <= v)) hr = y.r(sy::kHtrecCondT);
            break;
        }
        // Follows the circuits' demand, raised by half the throttling range so that the low end of
        // the range still meets it. A demand of 85 and a half range of 2 give 87; a maximum of 86
        // cuts that to 86.
        case 3:
            if (limit > kSet) {
                hr = y.tsat(limit) + y.r(sy::kHalfThrottle);
                if (y.r(sy::kHtrecMaxT) > 0.0f) hr = std::min(hr, y.r(sy::kHtrecMaxT));
            }
            break;
        default: break;
    }
    // Stored because the backflood step below reads it again; kNone means recovery asks for
    // nothing this pass.
    y.set(sy::kHtrecMin, hr);
    // The highest claim wins. With no recovery (kNone), a set-point of 90 and a discharge limit
    // that saturates at 95, the result is 95. The discharge limit enters uncapped, so it can
    // exceed the heat-recovery maximum.
    float required = std::max(hr, y.r(sy::kSetpoint));
    if (limit > kSet) required = std::max(required, y.tsat(limit));
    CO.set(nw::kRequiredTemp, required);
    const auto conds = linked(rs, co);
    if (conds.empty()) {
        // With no condensers to simulate, the outlet is put exactly at the required temperature,
        // as liquid at the matching saturation pressure.
        const float p = y.psat(required);
        CO.set(nw::kTemperature, required);
        CO.set(nw::kPressure, p);
        CO.set(nw::kEnthalpy, REFGH_LIQUID_FTP(rs, refg, required, p));
    } else if (CI.r(nw::kFlow) == 0.0f) {
        // Flow and running state are cleared before the call, so each condenser sees an idle hour
        // instead of the load of its last split.
        for (auto c : conds) {
            y.nset(c, nw::kFlow, 0.0f);
            y.nset(c, nw::kRunning, 0.0f);
            condenser(rs, mode, c);
        }
        // Per system: the floor of the last backflood with a margin.
        const float t = std::max(required - y.r(sy::kHalfThrottle), floorOf(rs, s) != 0.0f ? floorOf(rs, s) : kNone);
        // Idle condensers rest at the low end of the throttling range, but not below the
        // remembered floor. Required 90 with a half range of 2 gives 88; a floor of 89 would raise
        // it to 89.
        CO.set(nw::kTemperature, t);
        CO.set(nw::kPressure, y.psat(t));
    } else {
        // Mode 25 goes to each unit before the flow is shared out, and the hour's own mode after
        // it. The order matters: the split needs the units' estimates, and the final run needs the
        // flows the split assigns.
        for (auto c : conds) condenser(rs, 25, c);
        float capsum = 0.0f;
        std::int32_t unit = 0;
        const std::int32_t list = y.rs.aa.i(static_cast<std::int64_t>(co) + node::kLink);
        if (y.i(sy::kHourControl) > 0) {
            REFG_EQUIPCTRL(rs, y.i(sy::kHourControl), y.i(sy::kPrevControl), list, CI.r(nw::kFlow), capsum,
                           unit, s);
        } else {
            // conds holds the units the list names (the condensers' estimates
            // change no list).
            REFG_EQUIPCTRLDEFAULT(rs, conds, list, CI.r(nw::kFlow), capsum, unit, s);
        }
        // Written after the split, so that the next call can compare the control then in force
        // with the one used here.
        y.setI(sy::kPrevControl, y.i(sy::kHourControl));
        for (auto c : conds) condenser(rs, mode, c);
        sum(rs, co, flow, demand, h, tmin, pmin, pmax, lmin, lmax);
        CO.set(nw::kFlow, flow);
        CO.set(nw::kEnthalpy, h);
        CO.set(nw::kPressure, pmax);
        sum(rs, ci, flow, demand, h, tmin, pmin, pmax, lmin, lmax);
        CI.set(nw::kPressure, pmax);
        DI.set(nw::kPressure, pmax);
        // The pressure drop across the condensers, taken before any flooding. Raising the outlet
        // keeps it: outlet 150 and inlet 153 give 3, so an outlet raised to 180 puts the inlet and
        // the discharge at 183.
        const float dp = CI.r(nw::kPressure) - CO.r(nw::kPressure);
        if (y.i(sy::kBackfloodCtrl) > 0) {
            float tmin2 = y.r(sy::kBackfloodMinT);
            // From strategy 2 on, the minimum also follows the liquid circuits' limit and heat
            // recovery less half the throttling range. Candidates of 80, 70 and 90 - 2 give 88. An
            // inactive recovery is kNone and drops out of the maximum.
            if (y.i(sy::kBackfloodCtrl) >= 2)
                tmin2 = std::max({y.tsat(CO.r(nw::kPressureLimit)), y.r(sy::kBackfloodMinT),
                                  y.r(sy::kHtrecMin) - y.r(sy::kHalfThrottle)});
            // Flooding acts only when the condensers would otherwise float below the minimum; at
            // or above it their own results stand.
            if (tmin2 > y.tsat(CO.r(nw::kPressure))) {
                const float p = y.psat(tmin2);
                CO.set(nw::kPressure, p);
                CI.set(nw::kPressure, p + dp);
                DI.set(nw::kPressure, p + dp);
                if (y.r(sy::kBackfloodMargin) > 0.0f) {
                    // The margin is the most subcooling allowed. A minimum of 80 and a margin of 5
                    // give 75: liquid colder than that at the raised pressure is brought up to 75,
                    // and warmer liquid keeps its enthalpy.
                    const float tl = tmin2 - y.r(sy::kBackfloodMargin);
                    if (REFGT_FPH(rs, refg, p, CO.r(nw::kEnthalpy)) < tl)
                        CO.set(nw::kEnthalpy, REFGH_FTP(rs, refg, tl, p, 1));
                    // Kept for later hours without flow, where it bounds how far the idle outlet
                    // temperature may fall.
                    floorOf(rs, s) = tl;
                } else {
                    // Without a margin the liquid leaves saturated at the minimum, and the
                    // remembered floor is left alone.
                    CO.set(nw::kEnthalpy, REFGH_LIQUID_FT(rs, refg, tmin2));
                }
                // Comes after both enthalpy choices, since the condensers' heat is worked out from
                // the outlet enthalpy just stored.
                flooded(y, conds, tmin2, p);
            }
        }
        // A compressor cannot discharge below its suction. Without
        // head-pressure control the condensers float with the outdoor air,
        // and on a cold day at a small load that falls below the suction:
        // the condensing pressure is then held at the highest suction
        // pressure of the system's groups, the condensers holding back
        // liquid to condense there as a backflooded one does.
        const float ps = highestSuction(rs, s);
        // Tested after backflood, against the pressure that step may have raised, so it acts only
        // if that was not enough. The same dp still applies, because backflood shifted inlet and
        // outlet together.
        if (ps > CO.r(nw::kPressure)) {
            heldAt = ps;
            const float t = y.tsat(ps);
            CO.set(nw::kPressure, ps);
            CI.set(nw::kPressure, ps + dp);
            DI.set(nw::kPressure, ps + dp);
            CO.set(nw::kEnthalpy, REFGH_LIQUID_FT(rs, refg, t));
            flooded(y, conds, t, ps);
        }
    }
    // Receiver.
    sum(rs, rc, flow, demand, h, tmin, pmin, pmax, lmin, lmax);
    // Flow returning at the receiver is mixed with the condensers' liquid by weight: 1000 at an
    // enthalpy of 40 and 250 at 50 give 1250 at 42. Without such flow the condenser outlet is
    // copied, which also avoids dividing by zero when nothing flows.
    if (flow <= 0.0f) {
        RC.set(nw::kEnthalpy, CO.r(nw::kEnthalpy));
        RC.set(nw::kFlow, CO.r(nw::kFlow));
    } else {
        const float n = CO.r(nw::kFlow) + flow;
        RC.set(nw::kEnthalpy, (flow * h + CO.r(nw::kFlow) * CO.r(nw::kEnthalpy)) / n);
        RC.set(nw::kFlow, n);
    }
    RC.set(nw::kPressure, CO.r(nw::kPressure));
    // With a liquid pump the outlet's pressure and enthalpy are left untouched here, as they
    // differ from the receiver's.
    if (!pump) {
        LO.set(nw::kPressure, RC.r(nw::kPressure));
        LO.set(nw::kEnthalpy, RC.r(nw::kEnthalpy));
    }
    // Safety.
    const float t = y.tsat(LO.r(nw::kPressure));
    // Judged by the saturation temperature at the liquid outlet, and a value exactly at the limit
    // does not trip. A trip sets the error status and returns, so auxiliary power and the
    // convergence check are skipped for that pass.
    if (t > y.r(sy::kMaxAlarm)) {
        const std::string name = componentName(rs, s);
        MSGSIM(rs, -1);
        messageLine(rs, "REFG-SYSTEM: " + name + " has exceeded the");
        messageLine(rs, "maximum alarm temperature of" + f61(y.r(sy::kMaxAlarm)) + " and has shut down.");
        errorBox(rs, "Maximum condensing temperature exceeded\n\r - safety has shut down system");
        rs.setStatus(wctrl::kErrors);
        return;
    }
    if (t < y.r(sy::kMinAlarm)) {
        const std::string name = componentName(rs, s);
        MSGSIM(rs, -1);
        messageLine(rs, "REFG-SYSTEM: " + name + " has exceeded the");
        messageLine(rs, "minimum alarm temperature of" + f61(y.r(sy::kMinAlarm)) + " and has shut down.");
        messageLine(rs, "Use BACKFLOOD-CTRL to prevent excessively low condensing temperatures.");
        errorBox(rs, "Minimum condensing temperature exceeded\n\r - safety has shut down system");
        rs.setStatus(wctrl::kErrors);
        return;
    }
    // Auxiliary power (modes other than 1-4: none).
    const std::int32_t e = y.i(sy::kAuxMeter);
    // A zero rating or a missing meter node leaves the meter untouched.
    if (y.r(sy::kAuxKw) > 0.0f && e > 0) {
        const float kw = y.r(sy::kAuxKw);
        const float f = DI.r(nw::kFlow);
        float p = 0.0f;
        switch (y.i(sy::kAuxMode)) {
            case 1: p = kw; break;
            case 2: p = f > 0.0f ? kw : 0.0f; break;
            case 3: p = f == 0.0f ? kw : 0.0f; break;
            case 4: p = schedule(rs, y.i(sy::kAuxSchedule)) * kw; break;
            default: p = 0.0f; break;
        }
        const float old = y.nr(e, node::kVars);
        const std::int32_t par = rs.plt.ptrjsp.i(plantwords::ptrjsp::kParameters);
        const float tol = par > 0 ? rs.aa.r(static_cast<std::int64_t>(par) + plantwords::params::kLoadTolerance) : 0.0f;
        const std::int32_t l = rs.aa.i(static_cast<std::int64_t>(e) + node::kLink);
        // Flags the meter's link to run again when the power switches off or on, or moves by more
        // than the tolerance. From 5 to 4 the change is |1 - 5/4| = 0.25. The first clause handles
        // a new power of 0, which could not be a divisor.
        if (l > 0 && ((p <= 0.0f && old > 0.0f) || (p > 0.0f && std::fabs(1.0f - old / p) > tol)))
            rs.aa.setI(static_cast<std::int64_t>(l) + node::kIterFlag, s);
        // Stored after the comparison, which needs the previous power.
        y.nset(e, node::kVars, p);
    }
    if (y.i(sy::kHistory) != 0) CNVGCHECK(rs, mode == 32 ? 1 : 0, y.i(sy::kHistory));
    // A check that passes puts back the outlet pressure the liquid circuits
    // last took, which may lie within the pressure tolerance below the
    // suction pressure the groups have moved to since: the liquid still
    // never leaves below the suction it is held at.
    if (!pump && heldAt > LO.r(nw::kPressure)) LO.set(nw::kPressure, heldAt);
}

// Gives the circuits a starting state for the design pass: condensing at the design temperature,
// with liquid already subcooled. No flows are needed yet.
void design110(Sys& y) {
    RunState& rs = y.rs;
    const std::int32_t lo = y.i(sy::kOutletNode), di = y.i(sy::kDischargeInlet);
    const float tc = y.r(sy::kDesignCondT);
    const float p = y.psat(tc);
    // Subcooling is a share of the distance from the design wet bulb. With 95 condensing, 75 wet
    // bulb and a factor of 0.2 it is 4, so the liquid leaves at 91.
    const float sub = (tc - y.r(sy::kDesignWetBulb)) * y.r(sy::kSubcoolFactor);
    y.nset(lo, nw::kPressure, p);
    y.nset(lo, nw::kTemperature, tc - sub);
    y.nset(lo, nw::kEnthalpy, REFGH_LIQUID_FTP(rs, y.refg(), tc - sub, p));
    y.nset(di, nw::kPressure, p);
    if (y.i(sy::kAuxMeter) > 0) y.nset(y.i(sy::kAuxMeter), node::kVars, y.r(sy::kAuxKw));
    // Worked out once at design; hourly uses it for heat recovery, backflood and idle hours, so
    // this mode has to come before them.
    y.set(sy::kHalfThrottle, y.r(sy::kThrottle) * 0.5f);
}

// Design pass in the same order as hourly, but at the design condensing temperature and without
// set-point, staging, flooding or alarms. It leaves the design heat of rejection in the record.
void design111(Sys& y) {
    RunState& rs = y.rs;
    const std::int32_t di = y.i(sy::kDischargeInlet), lo = y.i(sy::kOutletNode);
    const std::int32_t ci = y.i(sy::kCondInlet), co = y.i(sy::kCondOutlet), rc = y.i(sy::kReceiver);
    float flow, demand, h, tmin, pmin, pmax, lmin, lmax;
    sum(rs, di, flow, demand, h, tmin, pmin, pmax, lmin, lmax);
    y.nset(di, nw::kFlow, flow);
    y.nset(di, nw::kEnthalpy, h);
    sum(rs, lo, flow, demand, h, tmin, pmin, pmax, lmin, lmax);
    y.nset(lo, nw::kFlow, flow);
    y.nset(lo, nw::kRequiredFlow, demand);
    y.nset(lo, nw::kRequiredTemp, tmin);
    y.nset(lo, nw::kPressureLimit, lmax);
    // Without discharge flow there is nothing to size: the condenser and receiver nodes and the
    // heat of rejection keep their former values.
    if (y.nr(di, nw::kFlow) == 0.0f) return;
    if (y.i(sy::kLiquidPump) <= 0) y.nset(rc, nw::kPressureLimit, y.nr(lo, nw::kPressureLimit));
    y.nset(ci, nw::kFlow, y.nr(di, nw::kFlow));
    y.nset(ci, nw::kEnthalpy, y.nr(di, nw::kEnthalpy));
    // The outlet is given the full discharge flow before the condensers run in mode 111; the sum
    // afterwards replaces it with what they actually deliver.
    y.nset(co, nw::kFlow, y.nr(di, nw::kFlow));
    y.nset(co, nw::kRequiredTemp, y.r(sy::kDesignCondT));
    const auto conds = linked(rs, co);
    if (!conds.empty()) {
        for (auto c : conds) condenser(rs, 111, c);
        sum(rs, co, flow, demand, h, tmin, pmin, pmax, lmin, lmax);
        y.nset(co, nw::kFlow, flow);
        y.nset(co, nw::kEnthalpy, h);
        y.nset(co, nw::kPressure, pmax);
        sum(rs, ci, flow, demand, h, tmin, pmin, pmax, lmin, lmax);
        y.nset(ci, nw::kPressure, pmax);
        y.nset(di, nw::kPressure, pmax);
    } else {
        const float tc = y.r(sy::kDesignCondT);
        const float p = y.psat(tc);
        // Held at 0 or more, so a design wet bulb above the condensing temperature cannot make the
        // liquid hotter than saturation.
        const float sub = std::max(0.0f, (tc - y.r(sy::kDesignWetBulb)) * y.r(sy::kSubcoolFactor));
        y.nset(co, nw::kPressure, p);
        y.nset(co, nw::kTemperature, tc - sub);
        y.nset(co, nw::kEnthalpy, REFGH_LIQUID_FTP(rs, y.refg(), tc - sub, p));
    }
    y.nset(rc, nw::kPressure, y.nr(co, nw::kPressure));
    y.nset(rc, nw::kEnthalpy, y.nr(co, nw::kEnthalpy));
    if (y.i(sy::kLiquidPump) <= 0) {
        y.nset(lo, nw::kPressure, y.nr(rc, nw::kPressure));
        y.nset(lo, nw::kEnthalpy, y.nr(rc, nw::kEnthalpy));
    }
    // Taken last, because the outlet enthalpy may just have been replaced by the receiver's.
    y.set(sy::kRejection, (y.nr(di, nw::kEnthalpy) - y.nr(lo, nw::kEnthalpy)) * y.nr(lo, nw::kFlow));
}

// Compares the finished design with what the circuits ask for. Both shortfalls are reported by
// message alone; the run goes on with the design as it stands.
void design119(Sys& y) {
    RunState& rs = y.rs;
    const std::int32_t co = y.i(sy::kCondOutlet), di = y.i(sy::kDischargeInlet), lo = y.i(sy::kOutletNode);
    float flow, demand, h, tmin, pmin, pmax, lmin, lmax;
    sum(rs, co, flow, demand, h, tmin, pmin, pmax, lmin, lmax);
    y.nset(co, nw::kFlow, flow);
    const std::string name = componentName(rs, y.s);
    // One percent of slack hides rounding. For 10000 of discharge flow, 9950 passes (10049.5) and
    // 9900 is reported (9999).
    if (!linked(rs, co).empty() && flow * 1.01f < y.nr(di, nw::kFlow)) {
        MSGSIM(rs, -2);
        messageLine(rs, "REFG-SYSTEM: " + name + " has a design refrigerant");
        messageLine(rs, "flow of" + f81(y.nr(di, nw::kFlow)) + " lbs/hr, but the design condenser capacity");
        messageLine(rs, "is only" + f81(flow) + " lbs/hr.");
    }
    const float t = y.tsat(y.nr(lo, nw::kPressureLimit));
    const float tc = y.r(sy::kDesignCondT);
    if (tc + 1.0f < t) {
        MSGSIM(rs, -3);
        messageLine(rs, "REFG-SYSTEM: " + name + " has a required");
        messageLine(rs, "condensing temperature of" + f61(t) + " but the design condensing");
        messageLine(rs, "temperature is" + f61(tc));
    }
    // Gives the record a usable set-point until startOfHour writes the first hourly one.
    y.set(sy::kSetpoint, tc);
    if (y.i(sy::kHistory) != 0) {
        // Pressure steepens with temperature, so the error is expressed as the pressure change
        // over half a degree just below the design point and given to both tested pressures.
        const float dp = y.psat(tc) - y.psat(tc - 0.5f);
        HSTYERROR(rs, y.i(sy::kHistory), lo + nw::kPressure, dp);
        HSTYERROR(rs, y.i(sy::kHistory), di + nw::kPressure, dp);
    }
}

// Makes the system's nodes and stores their pointers in the record; the design and hourly routines
// work through these words, so they cannot run before it.
void setup203(Sys& y) {
    RunState& rs = y.rs;
    const std::int32_t s = y.s;
    const std::int32_t eu = NEWENDUSE(rs, s);
    y.setI(sy::kDischargeInlet, NEWNODE(rs, s, s, s, 0, 63, 1, eu, 1.0f));
    y.setI(sy::kOutletNode, NEWNODE(rs, s, s, s, 0, 61, 2, 0, 1.0f));
    y.setI(sy::kCondInlet, NEWNODE(rs, 0, s, s, 0, 65, -1, 0, 1.0f));
    y.setI(sy::kCondOutlet, NEWNODE(rs, 0, s, s, 0, 65, -2, 0, 1.0f));
    y.setI(sy::kReceiver, NEWNODE(rs, 0, s, s, 0, 64, 1, 0, 1.0f));
    // The word is read as the meter and then overwritten with the new node. From here on kAuxMeter
    // is a node pointer, so repeating this mode would pass the node where the meter belongs.
    y.setI(sy::kAuxMeter, NEWNODE(rs, s, s, s, y.i(sy::kAuxMeter), 11, 2, 7, 1.0f));
}

// Checks the connections and builds the node lists. A link word of 0 means nothing is attached.
// Missing discharge or liquid circuits end the routine before any list is made; missing condensers
// bring just a message.
void setup205(Sys& y) {
    RunState& rs = y.rs;
    const std::string name = componentName(rs, y.s);
    auto link = [&](int w) { return rs.aa.i(static_cast<std::int64_t>(y.i(w)) + node::kLink); };
    if (link(sy::kDischargeInlet) == 0) {
        MSGSIM(rs, -1);
        messageLine(rs, "REFG-SYSTEM: " + name + " has no discharge circuits");
        errorBox(rs, "Refg-System design error - no discharge circuits");
        return;
    }
    if (link(sy::kOutletNode) == 0) {
        MSGSIM(rs, -1);
        messageLine(rs, "REFG-SYSTEM: " + name + " has no liquid circuits");
        errorBox(rs, "REFG-System design error - no liquid circuits");
        return;
    }
    const auto conds = linked(rs, y.i(sy::kCondOutlet));
    if (conds.empty()) {
        MSGSIM(rs, -2);
        messageLine(rs, "REFG-SYSTEM: " + name + " has no condensers.");
        messageLine(rs, "The condensing temperature setpoint will be maintained all");
        messageLine(rs, "hours, and no condenser energy will be calculated.");
    } else if (static_cast<std::int32_t>(conds.size()) > kMaxDefaultUnits && y.i(sy::kEquipCtrl) <= 0) {
        MSGSIM(rs, -1);
        messageLine(rs, "REFG-SYSTEM: " + name + " has more than 12 condensers");
        messageLine(rs, "and no EQUIP-CTRL to stage them.");
    }
    // Zeroed before each new list, so that the lists do not run together. The loop at the end
    // leaves it alone on purpose, adding the condensers' nodes to the system's own list.
    std::int32_t l = 0;
    LISTNODES(rs, l, y.s, 0, 0, 0, 0, 0);
    y.setI(sy::kAllNodes, l);
    l = 0;
    LISTNODES(rs, l, y.s, 0, 0, 0, 11, 2);
    y.setI(sy::kElecNodes, l);
    l = 0;
    LISTNODES(rs, l, y.s, y.s, 0, 0, 0, 0);
    // The condensers run inside the system's own step, so their nodes are
    // the system's own: its check clears their flags (nothing else would,
    // and the plant hour would never settle).
    namespace kw = rfgwords::condenser;
    // Walks the plant's chain of condensers and picks those whose record names this system,
    // whether or not they are linked to the outlet collector.
    for (std::int32_t p = rs.plt.ptrplt.i(plantwords::ptr::first(kw::kKind)); p > 0;
         p = rs.aa.i(static_cast<std::int64_t>(p) + plantwords::nextWord(kw::kKind)))
        if (rs.aa.i(static_cast<std::int64_t>(p) + kw::kOwnSystem) == y.s) LISTNODES(rs, l, 0, 0, p, 0, 0, 0);
    y.setI(sy::kOwnNodes, l);
}

// The convergence history over the outlet's pressure, enthalpy and
// temperature and the discharge inlet's pressure; a change asks the
// circuits on both sides to run again.
void setup208(Sys& y) {
    RunState& rs = y.rs;
    const std::int32_t di = y.i(sy::kDischargeInlet), lo = y.i(sy::kOutletNode);
    std::int32_t links = 0;
    // Joins the links of both nodes into one list for the history; a node with nothing attached is
    // left out.
    for (auto n : {di, lo}) {
        const std::int32_t l = rs.aa.i(static_cast<std::int64_t>(n) + node::kLink);
        if (l != 0) LISTADD(rs, links, l);
    }
    const std::int32_t par = rs.plt.ptrjsp.i(plantwords::ptrjsp::kParameters);
    // Without a parameter record (or a tolerance of 0) a small default keeps
    // the history valid.
    auto tol = [&](int w) {
        const float v = par > 0 ? rs.aa.r(static_cast<std::int64_t>(par) + w) : 0.0f;
        return v > 0.0f ? v : 0.01f;
    };
    namespace pp = plantwords::params;
    TestedVars t{};
    t[0] = TestedVar{lo + nw::kPressure, tol(pp::kHeadTolerance), 1};
    t[1] = TestedVar{lo + nw::kEnthalpy, tol(pp::kEnthalpyTolerance), 1};
    t[2] = TestedVar{lo + nw::kTemperature, tol(pp::kTempTolerance), 1};
    t[3] = TestedVar{di + nw::kPressure, tol(pp::kHeadTolerance), 1};
    y.setI(sy::kHistory, NEWHISTORY(rs, y.s, y.s, y.s, links, 0, 0, 10, 1.25f, t));
}

// Lists the histories made earlier, so it has to follow setup208 for the system's own one to be
// found.
void setup209(Sys& y) {
    std::int32_t all = 0, own = 0;
    LISTHSTYS(y.rs, all, y.s, 0, 0);
    LISTHSTYS(y.rs, own, y.s, y.s, 0);
    y.setI(sy::kAllHistories, all);
    y.setI(sy::kOwnHistories, own);
}

void hourlyReport(Sys& y) {
    RunState& rs = y.rs;
    const std::int64_t b = y.i(sy::kHourlyBlock);
    if (b == 0) return;
    const std::int32_t di = y.i(sy::kDischargeInlet), lo = y.i(sy::kOutletNode), co = y.i(sy::kCondOutlet);
    // The order of the values is the layout of the report block and must not change alone. The
    // electric sum is reported with its sign turned. The liquid temperature is worked out from
    // pressure and enthalpy because hourly does not write that node's temperature word.
    const float v[12] = {y.r(sy::kRejection),
                         y.i(sy::kElecNodes) != 0 ? -SUMLIST(rs, y.i(sy::kElecNodes), node::kVars, 1) : 0.0f,
                         y.nr(di, nw::kFlow),
                         y.nr(di, nw::kTemperature),
                         y.nr(di, nw::kPressure),
                         y.nr(di, nw::kEnthalpy),
                         y.nr(di, nw::kFlow),
                         REFGT_FPH(rs, y.refg(), y.nr(lo, nw::kPressure), y.nr(lo, nw::kEnthalpy)),
                         y.tsat(y.nr(lo, nw::kPressure)),
                         y.nr(lo, nw::kPressure),
                         y.nr(lo, nw::kEnthalpy),
                         y.nr(co, nw::kRequiredTemp)};
    for (int k = 0; k < 12; ++k) rs.aa.setR(b + k, v[k]);
}

}  // namespace

// Report set-up: sums and peaks (with load bins) of the liquid drawn, the
// heat of rejection and the electric power of the system's electric nodes,
// and with PS-H asked for the system's page.
void reports50(Sys& y) {
    RunState& rs = y.rs;
    const std::int32_t lo = y.i(sy::kOutletNode), el = y.i(sy::kElecNodes);
    std::array<std::int32_t, 4> s2{};
    std::array<std::int32_t, 3> s5{};
    s2[0] = NEWSTAT2(rs, lo, nw::kFlow, 0, 1.0f);
    s2[1] = NEWSTAT2(rs, y.s, sy::kRejection, 0, 1.0f);
    s5[0] = NEWSTAT5(rs, lo, nw::kFlow, 0, 1.0f);
    s5[1] = NEWSTAT5(rs, y.s, sy::kRejection, 0, 1.0f);
    // Without electric nodes the third slots stay 0, so the report gets no electric statistics.
    if (el > 0) {
        s2[2] = NEWSTAT2(rs, el, node::kSecondVar, 0, 1.0f);
        s5[2] = NEWSTAT5(rs, el, node::kSecondVar, 0, 1.0f);
    }
    // The statistics above are made either way; the page's record needs both the system's own
    // report word and the run's request. Modes 52 and 54 test that record before using it.
    if (y.i(sy::kReport) >= 1 && pshWanted(rs))
        y.setI(sy::kReportRecord, NEWREPORT_H(rs, y.s, kSystemReport, 4, 5, 6, s2, s5, 0, 0, 0));
}

// Entry point for each step of the run, chosen by mode: 201 to 209 resolve references and build
// nodes, lists and histories; 110 to 119 do the design; 10 starts an hour and 31 or 32 simulate
// it; 50 to 62 serve reports. Later groups use pointers stored by the setup modes. An unknown mode
// does nothing.
void REFGSYSTEM(RunState& rs, std::int32_t mode, std::int32_t s) {
    // The record's words through one checked span (the work array never
    // moves, so the pointer holds through any records a mode makes).
    Sys y{rs, s, rs.aa.span(static_cast<std::int64_t>(s) + 1, sy::kLength - 1) - 1};
    switch (mode) {
        case 10: startOfHour(y); break;
        case 31:
        case 32: hourly(y, mode); break;
        case 50: reports50(y); break;
        case 52:
            if (y.i(sy::kReportRecord) != 0) REPORT_H(rs, 52, y.i(sy::kReportRecord));
            // The condensers are called even when the system has no page of its own, as they may
            // have reports to print.
            for (auto c : linked(rs, y.i(sy::kCondOutlet))) condenser(rs, 52, c);
            break;
        case 54:
            if (y.i(sy::kReportRecord) != 0)
                compression::attachmentRecords(rs, s, y.i(sy::kReportRecord), {y.nr(y.i(sy::kDischargeInlet), nw::kFlow)});
            break;
        case 62: hourlyReport(y); break;
        case 110: design110(y); break;
        case 111: design111(y); break;
        case 119: design119(y); break;
        case 201:
            // Each reference word is replaced in place by the component's pointer, so this mode
            // must run once, before the modes that follow these words. The second argument is the
            // kind of component looked up.
            y.setI(sy::kRefrigerant, JCOMPONENT(rs, 20, y.i(sy::kRefrigerant)));
            y.setI(sy::kLiquidPump, JCOMPONENT(rs, 1, y.i(sy::kLiquidPump)));
            y.setI(sy::kEquipCtrl, JCOMPONENT(rs, 11, y.i(sy::kEquipCtrl)));
            y.setI(sy::kElecMeter, JCOMPONENT(rs, 13, y.i(sy::kElecMeter)));
            y.setI(sy::kAuxMeter, JCOMPONENT(rs, 13, y.i(sy::kAuxMeter)));
            y.setI(sy::kEndUse, JCOMPONENT(rs, 18, y.i(sy::kEndUse)));
            // The set-point, reset, heat-recovery and auxiliary schedules:
            // their numbers become their pointers.
            for (int w : {sy::kSetptSchedule, sy::kResetSchedule, sy::kHtrecSchedule, sy::kAuxSchedule})
                y.setI(w, JSCHED(rs, y.i(w)));
            break;
        case 202:
            // Writes the system's pointer into the pump's record. It relies on mode 201 having
            // already turned the pump word into a pointer.
            if (y.i(sy::kLiquidPump) > 0) rs.aa.setI(static_cast<std::int64_t>(y.i(sy::kLiquidPump)) + 51, s);
            break;
        case 203: setup203(y); break;
        case 205: setup205(y); break;
        case 208: setup208(y); break;
        case 209: setup209(y); break;
        default: break;
    }
}

// Fills the table through which the refrigeration routines reach one another, such as the
// condenser calls above. The installers share one table and write by slot, so two routines put
// under the same key would leave just the later one.
void installRefrigerationRoutines(std::array<RfgEntry, static_cast<std::size_t>(RfgRoutine::kCount)>& table) {
    auto put = [&](RfgRoutine k, RfgEntry f) { table[static_cast<std::size_t>(k)] = std::move(f); };
    put(RfgRoutine::kRefgPlant, REFGSYSTEM);
    put(RfgRoutine::kCircuitLiquid, REFGCIRCUIT_LIQUID);
    put(RfgRoutine::kCircuitSuction, REFGCIRCUIT_SUCTION);
    put(RfgRoutine::kCircuitDischarge, REFGCIRCUIT_DISCHARGE);
    installCompressionRoutines(table);
    installCondenserRoutines(table);
    installFixtureRoutines(table);
    installRefgCoilsRoutine(table);
    installExchangerRoutines(table);
}

}  // namespace engine
