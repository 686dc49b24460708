// Boilers: set-up (references, nodes, the start-up statistic, histories),
// sizing from the loop, the group start (output and flow offered), the hour
// (heat to the assigned flow, start-up load, pressure drop and the attached
// pump), fuel and electric input at the end of each pass, statistics, the
// PS-H summary record and the hourly-report values.
#include "engine/plt/boiler.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/blocks.h"
#include "engine/csupport/framework.h"
#include "engine/csupport/statistics.h"
#include "engine/csupport/summaries.h"
#include "engine/curves.h"
#include "engine/fortio/format.h"
#include "engine/messages.h"
#include "engine/plt/bypass.h"
#include "engine/plt/fluid.h"
#include "engine/plt/loop.h"
#include "engine/plt/pump.h"
#include "engine/weather.h"
#include "internal.h"

namespace engine {

using namespace plt;
namespace bo = plantwords::boiler;
namespace fn = plantwords::fluidnode;
namespace lr = plantwords::looprec;
namespace lf = plantwords::loopfluid;
namespace pu = plantwords::pump;

namespace {

// Models a plant boiler whose data are all words of the run's word array, found from its record
// index p. BOILER_HOTWATER takes a mode number and routes it to one of the functions here. The
// set-up modes turn references into indices and create the nodes and the fluid record that the
// later modes rely on. In an hour, the group start stores the capacity available, the pass turns
// the assigned flow into heat, part load and run fraction, and the end of the pass turns those
// into meter values. equipFlowAvailable and equipWaterHour do the water and pump side from an
// EquipWater alone, without touching boiler words.
constexpr float kNoLoad = -1.0e30f;       // STARTUPLOAD: the start-up load at no load
constexpr float kNoFlowOffered = -88888888.0f;
constexpr const char* kCaption = "BOILER Errors";

[[gnu::always_inline]] inline float btuToKw(const RunState& rs) {
    const float f = rs.sys.miscd.r(miscd::kBtuToKw);
    return f > 0.0f ? f : 1.0f / 3412.14f;  // a plant run without the air-side reader
}

std::int32_t loopOf(const RunState& rs, std::int32_t p) { return I(rs, p, bo::kLoop); }
// Heat carried per unit of flow and degree: a flow of 10 warmed by 20 takes 500.4 * 10 * 20 =
// 100,080. The fallback covers a missing loop or an unset word, so the divisions by this factor
// elsewhere never meet a zero.
[[gnu::always_inline]] inline float capacityFactor(const RunState& rs, std::int32_t p) {
    const std::int32_t loop = loopOf(rs, p);
    const float c = loop > 0 ? R(rs, loop, lf::kCapacityFactor) : 0.0f;
    return c > 0.0f ? c : 500.4f;
}
std::int32_t outletNode(const RunState& rs, std::int32_t p) { return I(rs, p, bo::kOutletNode); }
std::int32_t inletNode(const RunState& rs, std::int32_t p) { return I(rs, p, bo::kInletNode); }
// The loop node the outlet node is linked to (its group node).
[[gnu::always_inline]] inline std::int32_t sout(const RunState& rs, std::int32_t p) {
    const std::int32_t out = outletNode(rs, p);
    return out > 0 ? I(rs, out, node::kLink) : 0;
}
// A missing node (index 0) reads as 0, so callers can pass an unlinked node without testing it.
float nodeR(const RunState& rs, std::int32_t n, int w) { return n > 0 ? R(rs, n, w) : 0.0f; }
std::int32_t pumpOf(const RunState& rs, std::int32_t p) { return I(rs, p, bo::kPump); }
bool loopHasPump(const RunState& rs, std::int32_t p) {
    const std::int32_t loop = loopOf(rs, p);
    return loop > 0 && I(rs, loop, lr::kPump) > 0;
}
// Does nothing for a boiler without a pump. The index goes in through a local copy, so the
// caller's value stays as it was.
void callPump(RunState& rs, std::int32_t pump, std::int32_t mode) {
    if (pump <= 0) return;
    std::int32_t r = pump;
    PUMPALGS(rs, mode, r);
}
// fire asks with the demand of the pass; groupStart23 asks with kNoLoad, since no demand is known
// at that point.
float startup(RunState& rs, std::int32_t p, float load) {
    const std::int32_t out = outletNode(rs, p);
    return out > 0 ? STARTUPLOAD(rs, I(rs, out, node::kStat8), load) : 0.0f;
}

void zeroHour(RunState& rs, std::int32_t p) {
    // The span begins at word p + 1 and the pointer is moved back by one, so P[w] is word w of the
    // record, counted from 1 as the word names are. The other functions that take P do the same.
    Word* const P = rs.aa.span(static_cast<std::int64_t>(p) + 1, bo::kLength) - 1;
    // Clears by range: any word placed between kLoad and kHirFtValue is wiped in each idle pass.
    for (int w = bo::kLoad; w <= bo::kHirFtValue; ++w) P[w].setR(0.0f);
}

// ---- set-up ------------------------------------------------------------------

void setup201(RunState& rs, std::int32_t p) {
    resolveComponent(rs, p, bo::kLoop, pw::kind::kLoop);
    resolveComponent(rs, p, bo::kRatedFluid, pw::kind::kFluid);
    for (int w : {bo::kAuxMeter, bo::kElecMeter, bo::kFuelMeter}) resolveComponent(rs, p, w, pw::kind::kMeter);
    resolveComponent(rs, p, bo::kPump, pw::kind::kPump);
    resolveComponent(rs, p, bo::kEconomics, pw::kind::kEconomics);
    // Leaves before any word just resolved is used as an index if the run already carries an error
    // status.
    if (rs.status() != 0) return;
    // Each word is overwritten with the result of its own look-up, so a second run of this step
    // would look up an index instead of the reference.
    for (int w : {bo::kCapFt, bo::kEirFplr, bo::kHirFt, bo::kHirFplr}) setI(rs, p, w, JCURVE(rs, I(rs, p, w)));
    setI(rs, p, bo::kAuxSchedule, scheduleIndex(rs, I(rs, p, bo::kAuxSchedule)));
    setI(rs, p, bo::kLocationZone, zoneIndex(rs, I(rs, p, bo::kLocationZone)));
    if (loopOf(rs, p) <= 0) {
        errorBox(rs, {"Boiler: " + nameOf(rs, p) + " is attached to no", "circulation loop."},
                 "Boiler has no loop", kCaption);
        return;
    }
    // One positive ratio is enough, because endOfPass skips the input whose ratio is not above 0.
    // Written as a negated test, it also stops a ratio that is not a number.
    if (!(R(rs, p, bo::kHir) > 0.0f) && !(R(rs, p, bo::kEir) > 0.0f)) {
        errorBox(rs,
                 {"Boiler: " + nameOf(rs, p) + " has neither a heat input", "ratio nor an electric input ratio."},
                 "Boiler has no input ratio", kCaption);
        return;
    }
    // Rated conditions not given: the loop's own fluid.
    if (I(rs, p, bo::kRatedFluid) <= 0) setI(rs, p, bo::kRatedFluid, I(rs, loopOf(rs, p), lf::kFluid));
    // Comes after the default fluid is settled, because the fluid index goes in here. The design
    // and the hour take pressure drops and flows from this record, and use substitutes where its
    // index is 0.
    setI(rs, p, bo::kFluidSub,
         NEWFLUIDPROPERTIES(rs, p, loopOf(rs, p), plantwords::fluidsub::kTube, R(rs, p, bo::kRatedVelocity),
                            R(rs, p, bo::kReTurbulent), R(rs, p, bo::kReLaminar), R(rs, p, bo::kLaminarRatio), 0.0f,
                            0.0f, R(rs, p, bo::kTubeDiameter), R(rs, p, bo::kRoughness), I(rs, p, bo::kRatedFluid),
                            R(rs, p, bo::kRatedConc), R(rs, p, bo::kRatedTemp), R(rs, p, bo::kRatedFlow),
                            R(rs, p, bo::kFixedDp)));
}

void nodes203(RunState& rs, std::int32_t p) {
    const std::int32_t loop = loopOf(rs, p);
    if (loop <= 0) return;
    const std::int32_t out =
        NEWNODE(rs, loop, 0, p, loop, bo::kOutletNodeType, I(rs, p, bo::kGroupNode), 0, 1.0f);
    setI(rs, p, bo::kOutletNode, out);
    // Meter nodes carry the loop in their end-use word: node linking gives
    // them the end use of the loop's own nodes.
    for (int w : {bo::kElecMeter, bo::kAuxMeter, bo::kFuelMeter}) {
        // Until this step the word holds the meter's own index; afterwards it holds the boiler's
        // node on that meter, or 0. The later code sets and reads its meters through that node.
        const std::int32_t m = I(rs, p, w);
        setI(rs, p, w, m > 0 ? NEWNODE(rs, loop, 0, p, m, pw::meter::kNodeType, 2, loop, 1.0f) : 0);
    }
    if (out <= 0) return;
    // The start-up record: word 6 the ratio below which a running boiler
    // still carries part of the start-up load (a real), words 7-9 the loads
    // after one, two and three or more hours off (from the fraction, at set-up).
    const std::int32_t s8 = NEWSTAT8(rs, p, out + fn::kHeatFlow, 1, 0, R(rs, p, bo::kStat8Param));
    if (s8 > 0) setR(rs, s8, st::t8::kWord6, R(rs, p, bo::kMinRatio));
    setI(rs, p, bo::kStat8, s8);
    // The index is kept twice: startup reads it from the outlet node, not from the boiler's word.
    setI(rs, out, node::kStat8, s8);
}

void nodes205(RunState& rs, std::int32_t p) {
    std::int32_t list = 0;
    LISTNODES(rs, list, 0, 0, p, 0, 0, 0);
    setI(rs, p, bo::kNodeList, list);
    const std::int32_t loop = loopOf(rs, p);
    // The inlet is the loop's own node on the other side of the group: a group word of 1 searches
    // for 0, and a group word of 0 searches for 1.
    setI(rs, p, bo::kInletNode,
         loop > 0 ? LOCATENODE(rs, loop, 0, loop, 0, bo::kOutletNodeType, 1 - I(rs, p, bo::kGroupNode)) : 0);
    if (loop > 0 && inletNode(rs, p) == 0) {
        errorBox(rs,
                 {"Boiler: " + nameOf(rs, p) + " has no loop node upstream", "of its equipment group " +
                                                                           std::to_string(I(rs, p, bo::kGroupNode)) +
                                                                           "."},
                 "Boiler has no inlet node", kCaption);
    }
}

void histories208(RunState& rs, std::int32_t p) {
    std::int32_t list = I(rs, p, bo::kNodeList);
    std::int32_t cross = 0;
    if (list > 0) LISTXNODES(rs, list, cross);
    // The history watches the fuel the boiler burns, or its electricity when
    // it burns none.
    const std::int32_t watched = R(rs, p, bo::kHir) > 0.0f ? I(rs, p, bo::kFuelMeter) : I(rs, p, bo::kElecMeter);
    if (watched <= 0) return;
    const std::int32_t params = rs.plt.ptrjsp.i(pw::ptrjsp::kParameters);
    TestedVars t{};
    // Watches the second variable of the meter node, with the plant's load tolerance, or 0.01 when
    // there is no parameter record.
    t[0] = TestedVar{watched + node::kSecondVar, params > 0 ? R(rs, params, pw::params::kLoadTolerance) : 0.01f, 2};
    // endOfPass hands this index to the convergence check. A boiler without a meter to watch
    // leaves above, and gets no history here.
    setI(rs, p, bo::kHistory, NEWHISTORY(rs, 0, 0, p, cross, watched, 0, 0, 1.0f, t));
}

void listing210(RunState& rs, std::int32_t p) {
    // Only the first boiler of the chain prints the heading.
    if (I(rs, p, bo::kPrev) == 0) {
        messageLine(rs, " BOILERSs");
        messageLine(rs, std::string(33, ' ') + "     Jbl     Xfi     Kfo     Xfo    Prop");
        messageLine(rs, std::string(33, ' ') + std::string(40, '-'));
    }
    std::string line = nameOf(rs, p) + " ";
    // The order must match the heading: five columns of 8 characters make up its 40 dashes.
    for (std::int32_t v : {p, inletNode(rs, p), outletNode(rs, p), sout(rs, p), I(rs, p, bo::kFluidSub)})
        line += fortio::editI(v, 8);
    messageLine(rs, line);
}

// ---- design ----------------------------------------------------------------------

void design110(RunState& rs, std::int32_t p) {
    const std::int32_t out = outletNode(rs, p);
    // Without a pump of its own, the boiler needs the loop to push water through it, so it asks
    // for head at its outlet. sizing111 writes the same word with the calculated drop.
    if (out > 0 && pumpOf(rs, p) <= 0)
        setR(rs, out, fn::kRequiredHead, R(rs, p, bo::kDesignHead) + R(rs, p, bo::kFixedDp));
}

// Works from capacity to flow, from flow to pressure drop, and from those to the pump. The flow
// comes from the capacity before the pump's heat is taken off, while the design inputs come from
// the capacity after it.
void sizing111(RunState& rs, std::int32_t p) {
    const std::int32_t loop = loopOf(rs, p), out = outletNode(rs, p);
    if (loop <= 0 || out <= 0) return;
    // The sign of a given capacity is dropped, and exactly 0 asks for sizing from the loop.
    const float given = std::fabs(R(rs, p, bo::kCapacity));
    const float loopLoad = R(rs, loop, lr::kHeatDesignLoad);
    float cap = given;
    if (given == 0.0f) {
        const float share = R(rs, p, bo::kSizingRatio);
        if (share > 0.0f) {
            // A loop load of 1,000,000 and a ratio of 0.6 give 600,000.
            cap = loopLoad * share;
        } else {
            const std::int32_t group = sout(rs, p);
            // With no ratio given, the load is split evenly over the equipment listed at the group
            // node: three entries take a third each. A missing or empty list counts as one, which
            // keeps the division finite.
            const std::int32_t list = group > 0 ? I(rs, group, node::kLink) : 0;
            const std::int32_t n = list > 0 ? listCount(rs, list) : 1;
            cap = loopLoad / static_cast<float>(std::max(n, 1));
        }
    }
    float dt = R(rs, p, bo::kDesignDeltaT);
    if (dt == 0.0f) dt = R(rs, loop, lr::kHeatDesignDt);
    setR(rs, p, bo::kDeltaTUsed, dt);
    const float cp = capacityFactor(rs, p);
    // A capacity of 1,000,800 with a factor of 500.4 and a rise of 20 gives a flow of 100. With no
    // rise the flow is 0, and the pump is then left unsized.
    const float flow = dt > 0.0f ? cap / (cp * dt) : 0.0f;
    setR(rs, p, bo::kDesignFlow, flow);
    const std::int32_t sub = I(rs, p, bo::kFluidSub);
    const float dp = sub > 0 ? FLUIDDP_DESIGN(rs, sub, flow, R(rs, p, bo::kDesignHead)) : R(rs, p, bo::kDesignHead);
    if (rs.status() != 0) return;
    const std::int32_t pump = pumpOf(rs, p);
    if (pump <= 0) {
        setR(rs, out, fn::kRequiredHead, dp);
    } else if (flow > 0.0f) {
        const bool loopPump = loopHasPump(rs, p);
        setR(rs, pump, pu::kFlow, flow);
        // Beside a loop pump, the boiler's pump only has to overcome the boiler's own drop; alone,
        // it must also supply the loop's design head. Flow and head must both be set before the
        // call, which is where the pump's results read below come from.
        setR(rs, pump, pu::kHeadWanted, dp + (loopPump ? 0.0f : R(rs, loop, lr::kDesignHead)));
        callPump(rs, pump, 111);
        if (rs.status() != 0) return;
        // An auto-sized boiler need not make the heat its pump puts in.
        if (given == 0.0f) cap -= R(rs, pump, pu::kHeat);
        // What the pump has left after the boiler's drop is offered to the loop.
        if (!loopPump) setR(rs, out, fn::kAvailableHead, R(rs, pump, pu::kDesignHead) - dp);
    }
    setR(rs, p, bo::kDesignCapacity, cap);
    setR(rs, p, bo::kDesignElec, cap * R(rs, p, bo::kEir));
    // Heat input at full output: a capacity of 600,000 with a ratio of 1.25 needs 750,000.
    setR(rs, p, bo::kDesignFuel, cap * R(rs, p, bo::kHir));
    setMeter(rs, I(rs, p, bo::kElecMeter), R(rs, p, bo::kDesignElec));
    setMeter(rs, I(rs, p, bo::kAuxMeter), R(rs, p, bo::kAuxKw));
    setMeter(rs, I(rs, p, bo::kFuelMeter), R(rs, p, bo::kDesignFuel));
    setR(rs, out, fn::kHeatFlow, cap);
    // after119 reads the flow back from the outlet node to set the flow limits.
    setR(rs, out, fn::kFlow, flow);
}

void after119(RunState& rs, std::int32_t p) {
    const std::int32_t out = outletNode(rs, p);
    const float flow = nodeR(rs, out, fn::kFlow);
    // Turns ratios into flows: an outlet flow of 100 with ratios 0.25 and 1.2 allows 25 to 120.
    setR(rs, p, bo::kMinFlow, flow * R(rs, p, bo::kMinFlowRatio));
    setR(rs, p, bo::kMaxFlow, flow * R(rs, p, bo::kMaxFlowRatio));
    const float design = R(rs, p, bo::kDesignFlow);
    if (design > 0.0f) setR(rs, p, bo::kInvDesignFlow, 1.0f / design);
    if (out > 0) setR(rs, out, pw::connection::kNominal, design);
    // The load word holds the design capacity until the first pass overwrites it.
    setR(rs, p, bo::kLoad, R(rs, p, bo::kDesignCapacity));
}

// ---- the hour ----------------------------------------------------------------

float ambient(RunState& rs, std::int32_t p) {
    const std::int32_t z = I(rs, p, bo::kLocationZone);
    return z > 0 ? R(rs, z, pw::zone::kPassTemperature) : rs.sim.weath.r(wth::kDryBulb);
}

[[gnu::always_inline]] inline EquipWater waterSide(const RunState& rs, std::int32_t p) {
    // Filled by position, and the first six members are all plain indices, so a swapped pair would
    // still compile. Keep the order in step with EquipWater.
    return EquipWater{loopOf(rs, p),  inletNode(rs, p),          outletNode(rs, p),
                      sout(rs, p),    pumpOf(rs, p),             I(rs, p, bo::kFluidSub),
                      R(rs, p, bo::kDesignFlow), R(rs, p, bo::kMinFlow), I(rs, p, bo::kPumpFlowMode) == 1};
}

// Flow the boiler's circuit can pass at the heads of the hour.
float flowAvailable(RunState& rs, std::int32_t p) { return equipFlowAvailable(rs, waterSide(rs, p), R(rs, p, bo::kDpNow)); }

void groupStart23(RunState& rs, std::int32_t p) {
    Word* const P = rs.aa.span(static_cast<std::int64_t>(p) + 1, bo::kLength) - 1;
    const std::int32_t out = outletNode(rs, p), s = sout(rs, p), in = inletNode(rs, p);
    if (out <= 0) return;
    const float wanted = nodeR(rs, s, fn::kTarget), tin = nodeR(rs, in, fn::kTemperature);
    const float minT = P[bo::kMinLeavingTemp].r();
    const float tc = std::max(wanted, minT), ta = ambient(rs, p);
    // Stored, with the ambient temperature, so that endOfPass reads the heat input curve at the
    // same conditions as the capacity curve below.
    P[bo::kCurveLeavingTemp].setR(tc);
    P[bo::kAmbientTemp].setR(ta);
    const float avail = P[bo::kDesignCapacity].r() * CURVE(rs, p, P[bo::kCapFt].i(), tc, ta);
    P[bo::kAvailCapacity].setR(avail);
    // Start-up heat does not reach the loop, so it comes off the offer: 500,000 available, a ratio
    // of 1.1 and a start-up load of 20,000 leave 530,000.
    const float maxOut = avail * P[bo::kMaxRatio].r() - startup(rs, p, kNoLoad);
    P[bo::kMaxOutput].setR(maxOut);
    // A target at or below the inlet temperature would give a zero or negative flow divisor. The
    // floor gives a very large flow instead, which the limits below cut back.
    const float dT = std::max(wanted - tin, 0.001f);
    // Uses the pressure drop left by the latest pass, since this hour's flow is not assigned yet.
    const float fa = flowAvailable(rs, p);
    float fw = maxOut / (dT * capacityFactor(rs, p));
    // Below the minimum leaving temperature, the flow is scaled by the ratio of the two rises:
    // inlet 100, wanted 120 and minimum 140 give 40 / 20, twice the flow.
    if (wanted < minT && wanted - tin != 0.0f) fw *= (minT - tin) / (wanted - tin);
    // The offer is the smallest of what the heat, the heads and the flow limit allow.
    setR(rs, out, pw::connection::kCapacity, std::min({fw, fa, P[bo::kMaxFlow].r()}));
    setR(rs, out, pw::connection::kAuxiliary, maxOut);
}

void groupStart21(RunState& rs, std::int32_t p) {
    const std::int32_t out = outletNode(rs, p);
    if (out <= 0) return;
    const std::int32_t in = inletNode(rs, p), s = sout(rs, p), sub = I(rs, p, bo::kFluidSub);
    const float dh = nodeR(rs, in, fn::kAvailableHead) - nodeR(rs, s, fn::kRequiredHead);
    // Judges by the heads alone, without calling the pump. With no head to spare it offers a token
    // one percent: 1 for a design flow of 100.
    const float fa = dh > 0.0f && sub > 0 ? FLUIDFLOW(rs, sub, dh) : 0.01f * R(rs, p, bo::kDesignFlow);
    setR(rs, out, pw::connection::kCapacity, std::min(fa, R(rs, p, bo::kMaxFlow)));
    // Not worked out again here: this is the output groupStart23 last stored.
    setR(rs, out, pw::connection::kAuxiliary, R(rs, p, bo::kMaxOutput));
}

void groupStart25(RunState& rs, std::int32_t p) {
    const std::int32_t out = outletNode(rs, p);
    if (out <= 0) return;
    setR(rs, out, pw::connection::kCapacity, kNoFlowOffered);
    setR(rs, out, pw::connection::kAuxiliary, 0.0f);
}

// Heat Q (start-up load added, within the output limit) for a heat demand;
// returns the heat given to the water.
float fire(RunState& rs, std::int32_t p, float demand, float onFraction) {
    Word* const P = rs.aa.span(static_cast<std::int64_t>(p) + 1, bo::kLength) - 1;
    const float avail = P[bo::kAvailCapacity].r();
    const float su = startup(rs, p, demand);
    P[bo::kStartupLoad].setR(su);
    // The limit covers demand and start-up load together, so start-up heat can cut into delivery.
    // With 90,000 available, a ratio of 1.1, a demand of 100,000 and a start-up load of 5,000, q
    // is 99,000 and the water gets 94,000.
    const float q = std::min(demand + su, avail * P[bo::kMaxRatio].r());
    // No capacity at the hour's temperatures: no output.
    const float plr = avail > 0.0f ? q / avail : 0.0f;
    const float minRatio = P[bo::kMinRatio].r();
    // A minimum ratio of 0 means the boiler never cycles.
    const float rf = std::min({1.0f, onFraction, minRatio > 0.0f ? plr / minRatio : 1.0f});
    // Below the minimum ratio, the boiler cycles at that ratio for part of the hour. A load of 0.1
    // with a minimum of 0.25 stores a part load of 0.25 and a run fraction of 0.4, whose product
    // is the load again.
    P[bo::kPlr].setR(plr > 0.0f ? std::max(plr, minRatio) : 0.0f);
    P[bo::kRunFraction].setR(plr > 0.0f ? rf : 0.0f);
    // The start-up load is still inside this value, and simulate takes it off. With no capacity,
    // the start-up load alone is returned, so that subtraction leaves 0.
    return avail > 0.0f ? q : su;
}

void simulate(RunState& rs, std::int32_t p) {
    Word* const P = rs.aa.span(static_cast<std::int64_t>(p) + 1, bo::kLength) - 1;
    const std::int32_t out = outletNode(rs, p), in = inletNode(rs, p), s = sout(rs, p), loop = loopOf(rs, p);
    if (out <= 0) return;
    const std::int32_t pump = pumpOf(rs, p);
    const float f = R(rs, out, fn::kFlow);
    // No flow assigned: the hour words are cleared so endOfPass books no fuel or electricity, the
    // inlet temperature passes straight through, and the pump is still called.
    if (!(f > 0.0f)) {
        zeroHour(rs, p);
        setR(rs, out, fn::kHeatFlow, 0.0f);
        setR(rs, out, fn::kTemperature, nodeR(rs, in, fn::kTemperature));
        P[bo::kSetpoint].setR(bo::kOff);
        callPump(rs, pump, 30);
        return;
    }
    const float cp = capacityFactor(rs, p);
    const float on = loop > 0 ? R(rs, loop, lr::kOnFraction) : 1.0f;
    const float sp = nodeR(rs, s, fn::kTarget), tin = nodeR(rs, in, fn::kTemperature);
    P[bo::kSetpoint].setR(sp);
    const float dT = sp - tin;
    // Water already at or above the target asks for nothing, since the boiler cannot cool it.
    const float demand = dT > 0.0f ? cp * f * dT : 0.0f;
    float q = 0.0f, heatFlow = 0.0f;
    // Runs twice in a pass with a pump, and the second run replaces all the first one stored. q
    // keeps the start-up load, heatFlow is without it.
    auto run = [&](float d) {
        if (d > 0.0f) {
            q = fire(rs, p, d, on);
            heatFlow = q - P[bo::kStartupLoad].r();
        } else {
            zeroHour(rs, p);
            q = heatFlow = 0.0f;
        }
    };
    run(demand);
    // Steps the pump as well, so it must come before the pump's heat is read below.
    P[bo::kDpNow].setR(equipWaterHour(rs, waterSide(rs, p), f, on));
    if (pump > 0) {
        // The pump's heat reaches the water first.
        const float ph = R(rs, pump, pu::kHeat);
        // The boiler fires only for the rest: a demand of 100,000 with 4,000 from the pump leaves
        // 96,000. If the pump covers it all, the boiler stays off and the water still takes the
        // pump's heat.
        const float d = std::max(demand - ph, 0.0f);
        run(d);
        heatFlow = d > 0.0f ? q + ph - P[bo::kStartupLoad].r() : ph;
    }
    setR(rs, out, fn::kHeatFlow, heatFlow);
    // The divisor cannot be 0 here: no flow has already returned, and capacityFactor is above 0.
    setR(rs, out, fn::kTemperature, tin + heatFlow / (cp * f));
    // Leaves out both start-up and pump heat. It is written after the runs because an idle run
    // clears it.
    P[bo::kLoad].setR(std::max(q - P[bo::kStartupLoad].r(), 0.0f));
}

[[gnu::always_inline]] inline void endOfPass(RunState& rs, std::int32_t p, std::int32_t mode) {
    Word* const P = rs.aa.span(static_cast<std::int64_t>(p) + 1, bo::kLength) - 1;
    const float plr = P[bo::kPlr].r(), rf = P[bo::kRunFraction].r(), cap = P[bo::kDesignCapacity].r();
    float kw = 0.0f, fuel = 0.0f;
    if (plr > 0.0f) {
        if (P[bo::kEir].r() > 0.0f) {
            const float v = CURVE(rs, p, P[bo::kEirFplr].i(), plr, 0.0f);
            P[bo::kEirFplrValue].setR(v);
            P[bo::kEirNow].setR(P[bo::kEir].r() * v);
            kw = cap * P[bo::kEirNow].r() * rf * btuToKw(rs);
        }
        if (P[bo::kHir].r() > 0.0f) {
            const float v = CURVE(rs, p, P[bo::kHirFplr].i(), plr, 0.0f);
            const float t =
                CURVE(rs, p, P[bo::kHirFt].i(), P[bo::kCurveLeavingTemp].r(), P[bo::kAmbientTemp].r());
            P[bo::kHirFplrValue].setR(v);
            P[bo::kHirFtValue].setR(t);
            P[bo::kHirNow].setR(P[bo::kHir].r() * t * v);
            // Based on the design capacity. With a capacity of 600,000, a ratio of 1.25, curve
            // values of 1 and 0.3 and a run fraction of 0.4, the fuel is 90,000.
            fuel = cap * P[bo::kHirNow].r() * rf;
        }
    }
    P[bo::kElecKw].setR(kw);
    P[bo::kFuelInput].setR(fuel);
    // Set even when both are 0, so an idle pass does not leave the previous pass's values on the
    // meters.
    setMeter(rs, P[bo::kElecMeter].i(), kw);
    setMeter(rs, P[bo::kFuelMeter].i(), fuel);
    const float aux = P[bo::kAuxKw].r();
    if (aux > 0.0f) {
        const std::int32_t m = P[bo::kAuxMeter].i();
        // Mode 1 draws the power all hour, 2 while the boiler runs, 3 while it is idle, 4 by
        // schedule. With 2 kW and a run fraction of 0.4, the first three give 2, 0.8 and 1.2.
        switch (P[bo::kAuxMode].i()) {
        case 1: setMeter(rs, m, aux); break;
        case 2: setMeter(rs, m, aux * rf); break;
        case 3: setMeter(rs, m, (1.0f - rf) * aux); break;
        case 4: setMeter(rs, m, scheduleValue(rs, P[bo::kAuxSchedule].i()) * aux); break;
        default: break;
        }
    }
    const std::int32_t h = P[bo::kHistory].i();
    if (h > 0) CNVGCHECK(rs, mode == 38 ? 1 : 0, h);
    // The return sweep's check (mode 0) only tests the watched meter node
    // and puts the last accepted value back on it; the boiler's words keep
    // the pass it has just made, so its meters take that pass's values
    // again: what the meters carry is the fuel and electricity the boiler
    // reports. A value other than the accepted one has not been summed by
    // the meters yet, so they are asked to sum again.
    if (h > 0 && mode != 38) {
        const std::int32_t em = P[bo::kElecMeter].i(), fm = P[bo::kFuelMeter].i();
        // Read before the meters are set again, or each value would be compared with itself. An
        // absent meter reads 0 both times and is not summed again.
        const float e0 = nodeR(rs, em, node::kSecondVar), f0 = nodeR(rs, fm, node::kSecondVar);
        setMeter(rs, em, kw);
        setMeter(rs, fm, fuel);
        if (nodeR(rs, em, node::kSecondVar) != e0) remeter(rs, em);
        if (nodeR(rs, fm, node::kSecondVar) != f0) remeter(rs, fm);
    }
}

// ---- reports -------------------------------------------------------------------

void statistics50(RunState& rs, std::int32_t p) {
    const std::int32_t em = I(rs, p, bo::kElecMeter), fm = I(rs, p, bo::kFuelMeter), am = I(rs, p, bo::kAuxMeter);
    const bool page = I(rs, p, bo::kReportPsH) >= 1 && plantFlag(rs, bo::kPshReport);
    // With the PS-H page on, a statistic is requested even for a meter the boiler lacks. Otherwise
    // only existing sources get one, and 0 means none.
    auto s2 = [&](std::int32_t src, int off) { return src > 0 || page ? pageStat2(rs, src, off) : 0; };
    auto s5 = [&](std::int32_t src, int off) { return src > 0 || page ? pageStat5(rs, src, off) : 0; };
    const std::int32_t load2 = s2(p, bo::kLoad), elec2 = s2(em, node::kSecondVar), fuel2 = s2(fm, node::kSecondVar);
    const std::int32_t load5 = s5(p, bo::kLoad), elec5 = s5(em, node::kSecondVar), fuel5 = s5(fm, node::kSecondVar);
    const std::int32_t aux2 = s2(am, node::kSecondVar);
    if (page)
        setI(rs, p, bo::kReportBlock,
             NEWREPORT_H(rs, p, bo::kPshFormat, 3, 4, 5, {load2, elec2, fuel2, aux2}, {load5, elec5, fuel5}, 0, 0, 0));
    const std::int32_t out = outletNode(rs, p);
    if (out > 0)
        setI(rs, p, bo::kStat10, NEWSTAT10(rs, p, p + bo::kSetpoint, out + fn::kTemperature, 0.1f, -1, p + bo::kLoad));
}

void summary54(RunState& rs, std::int32_t p) {
    const std::int32_t block = I(rs, p, bo::kReportBlock);
    if (block <= 0) return;
    const int unit = rs.unitOf(files::kReport);
    if (!rs.io.isOpen(unit)) return;
    // The record is known by position alone: five leading words, four of type label, eight of loop
    // name and five reals, 22 in all.
    std::vector<Word> r = {Word::fromI(21), Word::fromI(I(rs, block, rph::kKey)), Word::fromI(1), Word::fromI(2),
                           Word::fromI(17)};
    const std::string label = boilerTypeLabel(I(rs, p, bo::kType));
    for (int w = 0; w < 4; ++w) r.push_back(Word::fromTxt(label.substr(static_cast<std::size_t>(4 * w), 4)));
    const std::int32_t loop = loopOf(rs, p);
    const std::string name = loop > 0 ? nameOf(rs, loop) : std::string(32, ' ');
    for (int w = 0; w < 8; ++w) r.push_back(Word::fromTxt(name.substr(static_cast<std::size_t>(4 * w), 4)));
    for (int w : {bo::kDesignCapacity, bo::kDesignFlow, bo::kEir, bo::kHir, bo::kAuxKw}) r.push_back(Word::fromR(R(rs, p, w)));
    rs.io.writeRecord(unit, r);
}

void hourly62(RunState& rs, std::int32_t p) {
    const std::int32_t b1 = I(rs, p, bo::kHourlyBlock);
    if (b1 <= 0) return;
    // One less than the block's index, so that slot 1 is the block's first word.
    const std::int64_t b = static_cast<std::int64_t>(b1) - 1;
    const std::int32_t out = outletNode(rs, p), in = inletNode(rs, p), s = sout(rs, p);
    auto put = [&](int k, float v) { rs.aa.setR(b + k, v); };
    put(1, nodeR(rs, out, fn::kFlow));
    put(2, R(rs, p, bo::kLoad));
    // Copies a run of neighbouring words. Slots 3 to 16 hold fourteen; a longer run would be
    // overwritten from slot 17 on.
    for (int w = bo::kElecKw; w <= bo::kAmbientTemp; ++w) put(3 + w - bo::kElecKw, R(rs, p, w));
    put(17, R(rs, p, bo::kMaxOutput));
    put(18, nodeR(rs, I(rs, p, bo::kAuxMeter), node::kSecondVar));
    put(19, nodeR(rs, in, fn::kTemperature));
    put(20, nodeR(rs, in, fn::kAvailableHead));
    put(21, nodeR(rs, out, fn::kTemperature));
    put(22, nodeR(rs, out, fn::kAvailableHead));
    put(23, nodeR(rs, s, fn::kTarget));
    put(24, nodeR(rs, s, fn::kRequiredHead));
}

}  // namespace

// Each label is padded to 16 characters because summary54 cuts it into four words of 4. An unknown
// type gives blanks of the same length.
const char* boilerTypeLabel(std::int32_t type) {
    static constexpr const char* kLabels[] = {"HW-BOILER       ", "ELEC-HW-BOILER  ", "STM-BOILER      ",
                                              "ELEC-STM-BOILER ", "BLR-SPARE-1     ", "BLR-SPARE-2     "};
    return type >= 1 && type <= 6 ? kLabels[type - 1] : "                ";
}

namespace {

// Iteration flags of the component's own nodes, cleared when it recomputes.
[[gnu::always_inline]] inline void clearOwnFlags(RunState& rs, std::int32_t p) {
    const std::int32_t list = I(rs, p, bo::kNodeList);
    if (list > 0 && isTagged(rs, list, idents::kNodeList)) ITERREQDNODE(rs, 1, list);
}

}  // namespace

namespace plt {

// Distinguishes three cases: no pump, where spare head drives the flow; a pump working alone,
// which is asked what it can pass; and a pump beside a loop pump, whose total flow is taken as it
// stands.
float equipFlowAvailable(RunState& rs, const EquipWater& w, float dpNow) {
    const float inletHead = w.in > 0 ? R(rs, w.in, fn::kAvailableHead) : 0.0f;
    const float required = w.sout > 0 ? R(rs, w.sout, fn::kRequiredHead) : 0.0f;
    if (w.pump <= 0) {
        const float dh = inletHead - required;
        return dh > 0.0f && w.sub > 0 ? FLUIDFLOW(rs, w.sub, dh) : 0.01f * w.designFlow;
    }
    if (!(w.loop > 0 && I(rs, w.loop, lr::kPump) > 0)) {
        // The pump must make up what the inlet lacks plus the drop: 30 required, 10 at the inlet
        // and a drop of 5 ask for 25. This is set before the call, and the flow is read after it.
        setR(rs, w.pump, pu::kHeadWanted, required - inletHead + dpNow);
        std::int32_t r = w.pump;
        PUMPALGS(rs, 22, r);
        return R(rs, w.pump, pu::kFlow);
    }
    return R(rs, w.pump, pu::kTotalFlow);
}

// Sets the outlet's available head and returns the pressure drop. The outlet node is used without
// a test, so the caller must have one; simulate returns early when it does not.
float equipWaterHour(RunState& rs, const EquipWater& w, float f, float on) {
    const float inletHead = w.in > 0 ? R(rs, w.in, fn::kAvailableHead) : 0.0f;
    auto drop = [&](float flow) { return w.sub > 0 ? FLUIDDP(rs, w.sub, flow) : 0.0f; };
    if (w.pump <= 0) {
        const float dp = drop(f);
        setR(rs, w.out, fn::kAvailableHead, inletHead - dp);
        return dp;
    }
    std::int32_t r = w.pump;
    setR(rs, w.pump, pu::kOnFraction, on);
    if (!(w.loop > 0 && I(rs, w.loop, lr::kPump) > 0)) {
        setR(rs, w.pump, pu::kFlow, f);
        const float dp = drop(f);
        setR(rs, w.pump, pu::kHeadWanted, (w.sout > 0 ? R(rs, w.sout, fn::kRequiredHead) : 0.0f) - inletHead + dp);
        PUMPALGS(rs, 31, r);
        // An inlet head of 10, a pump head of 25 and a drop of 5 leave 30 at the outlet.
        setR(rs, w.out, fn::kAvailableHead, inletHead + R(rs, w.pump, pu::kHead) - dp);
        return dp;
    }
    // Beside a loop pump, this one runs at design flow or at no less than the minimum: 10 assigned
    // with a minimum of 25 pumps 25. The drop is that of the pumped flow.
    const float pf = w.pumpDesignFlow ? w.designFlow : std::max(f, w.minFlow);
    setR(rs, w.pump, pu::kFlow, pf);
    const float dp = drop(pf);
    setR(rs, w.pump, pu::kHeadWanted, dp);
    PUMPALGS(rs, 31, r);
    // The pump is asked for just the boiler's drop, so the head passes from inlet to outlet
    // unchanged.
    setR(rs, w.out, fn::kAvailableHead, inletHead);
    return dp;
}

}  // namespace plt

void BOILER_HOTWATER(RunState& rs, std::int32_t mode, std::int32_t& rec) {
    const std::int32_t p = plantOwner(rs, rec);
    if (p <= 0) return;
    // The hour's passes first, ahead of the other modes' dispatch.
    if (mode >= 30 && mode <= 37) {
        // Only mode 30 clears the flags; the other modes in this range go straight to the
        // simulation.
        if (mode == 30) clearOwnFlags(rs, p);
        simulate(rs, p);
        return;
    }
    switch (mode) {
    case 201: setup201(rs, p); break;
    case 202:
        // Tells the pump which boiler and loop it serves. The pump word is an index only after
        // mode 201 has resolved it.
        if (pumpOf(rs, p) > 0) {
            setI(rs, pumpOf(rs, p), pu::kServed, p);
            setI(rs, pumpOf(rs, p), pu::kLoop, loopOf(rs, p));
        }
        break;
    case 203: nodes203(rs, p); break;
    case 205: nodes205(rs, p); break;
    case 208: histories208(rs, p); break;
    case 210: listing210(rs, p); break;
    case 110: design110(rs, p); break;
    case 111: sizing111(rs, p); break;
    case 119: after119(rs, p); break;
    case 21:
    case 23:
    case 25:
        // The loop calls its equipment ungated: each pass it runs, the flags
        // that asked for it (the hour's start flags every plant node) are done.
        clearOwnFlags(rs, p);
        if (mode == 21) groupStart21(rs, p);
        else if (mode == 23) groupStart23(rs, p);
        else groupStart25(rs, p);
        break;
    case 38: endOfPass(rs, p, 38); break;
    case 39: endOfPass(rs, p, 39); break;
    case 50: statistics50(rs, p); break;
    case 52:
        REPORT_H(rs, mode, I(rs, p, bo::kReportBlock));
        callPump(rs, pumpOf(rs, p), mode);
        break;
    case 54: summary54(rs, p); break;
    case 58:
        // The report key is read out of the block, so a boiler without one is skipped.
        if (I(rs, p, bo::kReportBlock) > 0)
            REPORT_S10(rs, I(rs, p, bo::kStat10), 6, I(rs, I(rs, p, bo::kReportBlock), rph::kKey));
        break;
    case 62: hourly62(rs, p); break;
    default: break;
    }
}

}  // namespace engine
