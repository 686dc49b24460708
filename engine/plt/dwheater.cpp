// Domestic water heaters: set-up, sizing (capacity, flow, tank volume and
// skin loss), the hour's tank balance T = (S + Q) / D with the start-up load
// iterated, the mixing valve, fuel and electric input net of heat-pump
// recovery, statistics, the PS-H summary record and the hourly values.
#include "engine/plt/dwheater.h"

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
#include "engine/weather.h"
#include "internal.h"

namespace engine {

using namespace plt;
namespace dw = plantwords::dwheater;
namespace fn = plantwords::fluidnode;
namespace lr = plantwords::looprec;
namespace lf = plantwords::loopfluid;

namespace {

// Passed to startup in place of a load by groupStart23, which runs before the load of the coming
// pass is known.
constexpr float kNoLoad = -1.0e30f;
constexpr float kNoFlowOffered = -88888888.0f;
constexpr float kUsable = 0.7f;               // usable share of a tank at target above the entering water
// One sixtieth, the minutes in an hour: 500.4 x 0.01666667 = 8.34 Btu/F per gallon, so a 50 gallon
// tank holds about 417 Btu/F.
constexpr float kGallonsPerGpmHour = 0.01666667f;  // cp per gpm (Btu/h-F) to Btu/F per gallon
// Stands for "no limit" in passEnergy's max(): it is far below any real negative load, so the full
// load is then open to recovery.
constexpr float kNoRecoveryLimit = -1.0e20f;
constexpr const char* kCaption = "DW-HEATER Errors";

// Takes the run's own conversion and falls back on 1/3412.14 when that word is zero or negative,
// so electric input is not lost to an unset constant.
[[gnu::always_inline]] inline float btuToKw(const RunState& rs) {
    const float f = rs.sys.miscd.r(miscd::kBtuToKw);
    return f > 0.0f ? f : 1.0f / 3412.14f;
}
std::int32_t loopOf(const RunState& rs, std::int32_t p) { return I(rs, p, dw::kLoop); }
// Heat carried by the loop fluid in Btu/h per gpm and degree F. Without a loop, or with an unset
// factor, it is 500.4 (8.34 lb/gal x 60 min), so the result is positive and can be divided by.
[[gnu::always_inline]] inline float capacityFactor(const RunState& rs, std::int32_t p) {
    const std::int32_t loop = loopOf(rs, p);
    const float c = loop > 0 ? R(rs, loop, lf::kCapacityFactor) : 0.0f;
    return c > 0.0f ? c : 500.4f;
}
std::int32_t outletNode(const RunState& rs, std::int32_t p) { return I(rs, p, dw::kOutletNode); }
std::int32_t inletNode(const RunState& rs, std::int32_t p) { return I(rs, p, dw::kInletNode); }
// The node that the outlet node links to, or 0 without an outlet. The heater reads its wanted
// temperature, required head and group flow there.
[[gnu::always_inline]] inline std::int32_t sout(const RunState& rs, std::int32_t p) {
    const std::int32_t out = outletNode(rs, p);
    return out > 0 ? I(rs, out, node::kLink) : 0;
}
// Reads a word of a node and gives 0 for a missing one, so callers can read through links that
// were not resolved. A missing node therefore looks like a real zero, also as a temperature.
float nodeR(const RunState& rs, std::int32_t n, int w) { return n > 0 ? R(rs, n, w) : 0.0f; }
// The start-up record is found through the outlet node, where nodes203 puts a copy of its index.
// Without an outlet there is no start-up load.
float startup(RunState& rs, std::int32_t p, float load) {
    const std::int32_t out = outletNode(rs, p);
    return out > 0 ? STARTUPLOAD(rs, I(rs, out, node::kStat8), load) : 0.0f;
}
// Surroundings of the tank for skin loss and curves: the temperature of the zone it stands in, or
// the outdoor dry-bulb when no zone is given.
float ambient(RunState& rs, std::int32_t p) {
    const std::int32_t z = I(rs, p, dw::kLocationZone);
    return z > 0 ? R(rs, z, pw::zone::kPassTemperature) : rs.sim.weath.r(wth::kDryBulb);
}
float tolerance(const RunState& rs) {
    const std::int32_t params = rs.plt.ptrjsp.i(pw::ptrjsp::kParameters);
    const float t = params > 0 ? R(rs, params, pw::params::kTempTolerance) : 0.0f;
    return t > 0.0f ? t : 0.1f;
}

// ---- set-up ------------------------------------------------------------------

void setup201(RunState& rs, std::int32_t p) {
    resolveComponent(rs, p, dw::kLoop, pw::kind::kLoop);
    for (int w : {dw::kElecMeter, dw::kAuxMeter, dw::kFuelMeter}) resolveComponent(rs, p, w, pw::kind::kMeter);
    resolveComponent(rs, p, dw::kEconomics, pw::kind::kEconomics);
    // A failed reference ends the set-up here, before the curve, schedule and zone words are
    // converted.
    if (rs.status() != 0) return;
    for (int w : {dw::kCapFt, dw::kEirFt, dw::kEirFplr, dw::kHirFt, dw::kHirFplr}) setI(rs, p, w, JCURVE(rs, I(rs, p, w)));
    setI(rs, p, dw::kAuxSchedule, scheduleIndex(rs, I(rs, p, dw::kAuxSchedule)));
    setI(rs, p, dw::kLocationZone, zoneIndex(rs, I(rs, p, dw::kLocationZone)));
    if (loopOf(rs, p) <= 0) {
        errorBox(rs, {"DW-Heater: " + nameOf(rs, p) + " is attached to no", "circulation loop."},
                 "Water heater has no loop", kCaption);
        return;
    }
    // One positive ratio is enough: passEnergy handles electricity and fuel separately and skips
    // the one whose ratio is not positive.
    if (!(R(rs, p, dw::kHir) > 0.0f) && !(R(rs, p, dw::kEir) > 0.0f))
        errorBox(rs,
                 {"DW-Heater: " + nameOf(rs, p) + " has neither a heat input", "ratio nor an electric input ratio."},
                 "Water heater has no input ratio", kCaption);
}

void nodes203(RunState& rs, std::int32_t p) {
    const std::int32_t loop = loopOf(rs, p);
    if (loop <= 0) return;
    const std::int32_t out = NEWNODE(rs, loop, 0, p, loop, 53, 4, 0, 1.0f);
    setI(rs, p, dw::kOutletNode, out);
    // The three meter words change meaning here: on entry they hold the meter, afterwards the node
    // that connects the heater to it, or 0 for no meter. Everything later that reads or sets a
    // meter expects the node.
    for (int w : {dw::kElecMeter, dw::kAuxMeter, dw::kFuelMeter}) {
        const std::int32_t m = I(rs, p, w);
        setI(rs, p, w, m > 0 ? NEWNODE(rs, loop, 0, p, m, pw::meter::kNodeType, 2, loop, 1.0f) : 0);
    }
    const std::int32_t z = I(rs, p, dw::kLocationZone);
    if (z >= 1) setI(rs, p, dw::kZoneNode, NEWNODE(rs, z, 0, p, z, dw::kZoneNodeType, 2, 0, 1.0f));
    if (out <= 0) return;
    // The start-up record on the heater's load: no threshold while running;
    // after one, two and three or more hours off 0.5, 0.8 and 1.0 x 0.5% of
    // the design load (the statistic derives them at set-up).
    const std::int32_t s8 = NEWSTAT8(rs, p, p + dw::kLoad, 1, 0, 0.005f);
    // Kept on the heater and on the outlet node; startup reads the outlet's copy, so the two must
    // stay equal.
    setI(rs, p, dw::kStat8, s8);
    setI(rs, out, node::kStat8, s8);
}

// Runs after nodes203, since it gathers the nodes made there. The list serves histories208 and
// clearOwnFlags.
void nodes205(RunState& rs, std::int32_t p) {
    std::int32_t list = 0;
    LISTNODES(rs, list, 0, 0, p, 0, 0, 0);
    setI(rs, p, dw::kNodeList, list);
    const std::int32_t loop = loopOf(rs, p);
    setI(rs, p, dw::kInletNode, loop > 0 ? LOCATENODE(rs, loop, 0, loop, 0, 53, -3) : 0);
    // A heater without a loop was already reported by setup201, so only one that has a loop but no
    // upstream node is reported here.
    if (loop > 0 && inletNode(rs, p) == 0)
        errorBox(rs, {"DW-Heater: " + nameOf(rs, p) + " has no loop node upstream", "of its equipment group."},
                 "Water heater has no inlet node", kCaption);
}

void histories208(RunState& rs, std::int32_t p) {
    std::int32_t list = I(rs, p, dw::kNodeList);
    std::int32_t cross = 0;
    if (list > 0) LISTXNODES(rs, list, cross);
    // Convergence is judged on the meter of the main energy source: fuel for a gas heater,
    // electricity for the other types. If that meter is absent the other one is watched, and with
    // neither there is no history and endOfPass skips its check.
    std::int32_t watched = I(rs, p, dw::kType) == dw::kGas ? I(rs, p, dw::kFuelMeter) : I(rs, p, dw::kElecMeter);
    if (watched <= 0) watched = I(rs, p, dw::kFuelMeter) > 0 ? I(rs, p, dw::kFuelMeter) : I(rs, p, dw::kElecMeter);
    if (watched <= 0) return;
    const std::int32_t params = rs.plt.ptrjsp.i(pw::ptrjsp::kParameters);
    TestedVars t{};
    // The 0.01 applies only when there is no parameters record; a value found in the record is
    // used as it stands, even zero.
    t[0] = TestedVar{watched + node::kSecondVar, params > 0 ? R(rs, params, pw::params::kLoadTolerance) : 0.01f, 2};
    setI(rs, p, dw::kHistory, NEWHISTORY(rs, 0, 0, p, cross, watched, 0, 0, 1.0f, t));
}

void listing210(RunState& rs, std::int32_t p) {
    // The heading is printed once, by the heater that has no predecessor in the chain. Its 33
    // blanks leave room for a 32-character name and a space, and its five titles are 8 wide to
    // match editI.
    if (I(rs, p, dw::kPrev) == 0) {
        messageLine(rs, " DW-HEATERs");
        messageLine(rs, std::string(33, ' ') + "     Jdw     Xfi     Kfo     Xfo    Prop");
        messageLine(rs, std::string(33, ' ') + std::string(40, '-'));
    }
    std::string line = nameOf(rs, p) + " ";
    for (std::int32_t v : {p, inletNode(rs, p), outletNode(rs, p), sout(rs, p), 0}) line += fortio::editI(v, 8);
    messageLine(rs, line);
}

// ---- design ----------------------------------------------------------------------

std::int32_t groupItems(const RunState& rs, std::int32_t p) {
    const std::int32_t group = sout(rs, p);
    const std::int32_t list = group > 0 ? I(rs, group, node::kLink) : 0;
    return std::max<std::int32_t>(list > 0 ? listCount(rs, list) : 1, 1);
}

void design110(RunState& rs, std::int32_t p) {
    const std::int32_t out = outletNode(rs, p);
    if (out > 0) setR(rs, out, fn::kRequiredHead, R(rs, p, dw::kDesignHead) + R(rs, p, dw::kFixedDp));
    // The limit is stored negative whatever sign was entered, because recovery demand is negative
    // in passEnergy. An entry of 10000 or -10000 becomes -10000.
    const float mr = R(rs, p, dw::kMaxRecovery);
    setR(rs, p, dw::kMaxRecovery, mr == dw::kNotGiven ? kNoRecoveryLimit : -std::fabs(mr));
}

// Capacity and flow are each chosen in the same order: the given value, else the sizing ratio's
// share of the loop load or group flow, else an even split. With a loop load of 120000 Btu/h, a
// ratio of 0.5 gives 60000; no ratio and three items give 40000 each.
void sizing111(RunState& rs, std::int32_t p) {
    const std::int32_t loop = loopOf(rs, p), out = outletNode(rs, p);
    if (loop <= 0 || out <= 0) return;
    const float share = R(rs, p, dw::kSizingRatio);
    const float n = static_cast<float>(groupItems(rs, p));
    const float loopLoad = R(rs, loop, lr::kHeatDesignLoad), groupFlow = nodeR(rs, sout(rs, p), fn::kFlow);
    // The sign of an entered capacity is dropped, and zero means not given.
    const float given = std::fabs(R(rs, p, dw::kCapacity));
    const float cap = given != 0.0f ? given : (share > 0.0f ? loopLoad * share : loopLoad / n);
    const float flowGiven = R(rs, p, dw::kFlowGiven);
    const float flow = flowGiven != 0.0f ? flowGiven : (share > 0.0f ? groupFlow * share : groupFlow / n);
    setR(rs, p, dw::kDesignCapacity, cap);
    setR(rs, p, dw::kDesignFlow, flow);
    setR(rs, out, fn::kRequiredHead, R(rs, p, dw::kDesignHead) + R(rs, p, dw::kFixedDp));
    setR(rs, p, dw::kDesignElec, cap * R(rs, p, dw::kEir));
    setR(rs, p, dw::kDesignFuel, cap * R(rs, p, dw::kHir));
    setMeter(rs, I(rs, p, dw::kElecMeter), R(rs, p, dw::kDesignElec));
    setMeter(rs, I(rs, p, dw::kAuxMeter), R(rs, p, dw::kAuxKw));
    setMeter(rs, I(rs, p, dw::kFuelMeter), R(rs, p, dw::kDesignFuel));
    // The outlet node carries the design values from here on; after119 reads its flow back to set
    // the largest flow.
    setR(rs, out, fn::kHeatFlow, cap);
    setR(rs, out, fn::kFlow, flow);
    // The start-up record made in nodes203 watches this word and takes its thresholds from the
    // design load, so the capacity has to stand here.
    setR(rs, p, dw::kLoad, cap);
}

void after119(RunState& rs, std::int32_t p) {
    const std::int32_t out = outletNode(rs, p);
    const float design = R(rs, p, dw::kDesignFlow);
    // The volume comes first because the heat capacity and the default skin loss below are both
    // derived from it.
    if (R(rs, p, dw::kTankVolume) == dw::kNotGiven) setR(rs, p, dw::kTankVolume, defaultTankVolume(design));
    const float volume = R(rs, p, dw::kTankVolume);
    setR(rs, p, dw::kTankHeatCap, volume * capacityFactor(rs, p) * kGallonsPerGpmHour);
    const float wanted = nodeR(rs, sout(rs, p), fn::kTarget);
    // The tank starts the run at the group's wanted temperature, both as the current state and as
    // the start of the hour, so the first balance has a sensible starting point.
    setR(rs, p, dw::kTankTemp, wanted);
    setR(rs, p, dw::kTankTempStart, wanted);
    if (R(rs, p, dw::kTankUa) == dw::kNotGiven)
        setR(rs, p, dw::kTankUa, (I(rs, p, dw::kType) == dw::kGas ? 0.3f : 0.1f) * volume);
    const std::int32_t zn = I(rs, p, dw::kZoneNode);
    if (zn > 0) {
        setR(rs, zn, dw::kZoneNodeTankTemp, wanted);
        setR(rs, zn, dw::kZoneNodeUa, R(rs, p, dw::kTankUa));
    }
    setR(rs, p, dw::kMaxFlow, nodeR(rs, out, fn::kFlow) * R(rs, p, dw::kMaxFlowRatio));
    // No design flow: no pressure term.
    const float coef = design > 0.0f ? R(rs, p, dw::kDesignHead) / std::pow(design, 1.852f) : 0.0f;
    // The coefficient makes coef x flow^1.852 return the design head at design flow. Its inverse
    // is kept for flowAvailable, which solves the same law for flow.
    setR(rs, p, dw::kHeadCoef, coef);
    setR(rs, p, dw::kInvHeadCoef, coef > 0.0f ? 1.0f / coef : 0.0f);
    if (out > 0) setR(rs, out, pw::connection::kNominal, design);
}

// ---- the hour ----------------------------------------------------------------

void hourStart10(RunState& rs, std::int32_t p) {
    // The span begins at word p + 1 and the pointer is moved back by one, so P[w] takes the same
    // word numbers as R(rs, p, w). P[0] lies before the span and must not be used.
    Word* const P = rs.aa.span(static_cast<std::int64_t>(p) + 1, dw::kLength) - 1;
    // Freezes the tank temperature at which the last hour ended. Each pass of the hour starts its
    // balance from this value, so repeating a pass does not heat or cool the tank twice.
    P[dw::kTankTempStart].setR(P[dw::kTankTemp].r());
    P[dw::kReclaimedHeat].setR(0.0f);
    const std::int32_t zn = P[dw::kZoneNode].i();
    if (zn > 0) setR(rs, zn, dw::kZoneNodeGain, -P[dw::kStandbyLoss].r() - R(rs, zn, node::kVars));
}

// Flow that the head left between inlet and group can drive through the heater. The exponent
// 0.5399568 is 1/1.852, the inverse of the pressure law. With 10 gpm at 4 ft as design, 4 ft left
// gives 10 gpm and 1 ft gives 10 x 0.25^0.54 = 4.7 gpm. With no head left it offers 1% of the
// design flow instead of none, which also keeps a negative base out of pow.
float flowAvailable(const RunState& rs, std::int32_t p) {
    const float h = nodeR(rs, inletNode(rs, p), fn::kAvailableHead) - nodeR(rs, sout(rs, p), fn::kRequiredHead) -
                    R(rs, p, dw::kFixedDp);
    return h > 0.0f ? std::pow(h * R(rs, p, dw::kInvHeadCoef), 0.5399568f) : 0.01f * R(rs, p, dw::kDesignFlow);
}

// Tells the loop how much flow the heater can take this hour, before the actual flow is known. It
// estimates the most heat the tank can deliver, turns that into flow, and limits it by head and by
// the largest flow.
void groupStart23(RunState& rs, std::int32_t p) {
    Word* const P = rs.aa.span(static_cast<std::int64_t>(p) + 1, dw::kLength) - 1;
    const std::int32_t out = outletNode(rs, p);
    if (out <= 0) return;
    const float wanted = nodeR(rs, sout(rs, p), fn::kTarget), tin = nodeR(rs, inletNode(rs, p), fn::kTemperature);
    const float minT = P[dw::kMinTankTemp].r();
    const float target = std::max(wanted, minT), ta = ambient(rs, p);
    P[dw::kTargetTemp].setR(target);
    P[dw::kAmbientTemp].setR(ta);
    const float t0 = P[dw::kTankTempStart].r(), c = P[dw::kTankHeatCap].r(), ua = P[dw::kTankUa].r();
    const float avail = P[dw::kDesignCapacity].r() * CURVE(rs, p, P[dw::kCapFt].i(), 0.5f * (t0 + target), ta);
    P[dw::kAvailCapacity].setR(avail);
    // Burner output, less start-up, reheating the tank to target and skin loss, plus the usable
    // stored heat. With 40000 Btu/h available, no start-up, tank and target at 120 F, entering
    // water at 60 F, 417 Btu/F, a skin loss of 15 Btu/h-F and 70 F around the tank: 40000 - 0 -
    // 750 + 17514 = 56764 Btu/h.
    const float offered = avail - startup(rs, p, kNoLoad) - (target - t0) * c -
                          (0.5f * (P[dw::kTankTemp].r() + target) - ta) * ua + (target - tin) * c * kUsable;
    const float maxOut = std::max(offered, 0.0f);
    P[dw::kMaxOutput].setR(maxOut);
    // The floor of 0.001 F keeps the division finite when the entering water is already as warm as
    // wanted.
    const float dT = std::max(wanted - tin, 0.001f);
    // Following the example above, 56764 / (60 x 500.4) = 1.89 gpm. When the minimum tank
    // temperature is above the wanted one, the flow is scaled by the two rises over the entering
    // water: 140 F against 120 F gives 80/60 = 1.33.
    float fw = maxOut / (dT * capacityFactor(rs, p));
    // The wanted temperature at or below the entering water: no scaling.
    if (wanted < minT && wanted - tin > 0.0f) fw *= (minT - tin) / (wanted - tin);
    setR(rs, out, pw::connection::kCapacity, std::min({fw, flowAvailable(rs, p), P[dw::kMaxFlow].r()}));
    setR(rs, out, pw::connection::kAuxiliary, maxOut);
}

// Offers flow by head and largest flow alone, without the heat limit. The heat offered is the
// MaxOutput word as groupStart23 left it.
void groupStart21(RunState& rs, std::int32_t p) {
    Word* const P = rs.aa.span(static_cast<std::int64_t>(p) + 1, dw::kLength) - 1;
    const std::int32_t out = outletNode(rs, p);
    if (out <= 0) return;
    setR(rs, out, pw::connection::kCapacity, std::min(flowAvailable(rs, p), P[dw::kMaxFlow].r()));
    setR(rs, out, pw::connection::kAuxiliary, P[dw::kMaxOutput].r());
}

// Withdraws the heater from the group: a large negative flow and no heat.
void groupStart25(RunState& rs, std::int32_t p) {
    const std::int32_t out = outletNode(rs, p);
    if (out <= 0) return;
    setR(rs, out, pw::connection::kCapacity, kNoFlowOffered);
    setR(rs, out, pw::connection::kAuxiliary, 0.0f);
}

// One pass of the tank. It first lets the tank float without heat; if that falls short of the
// target, it fires and iterates capacity and start-up load. Then it sets the outlet's temperature,
// heat flow and head, and leaves the load for passEnergy. It starts from TankTempStart, so it can
// be repeated within the hour.
void simulate(RunState& rs, std::int32_t p) {
    Word* const P = rs.aa.span(static_cast<std::int64_t>(p) + 1, dw::kLength) - 1;
    const std::int32_t out = outletNode(rs, p), in = inletNode(rs, p), s = sout(rs, p), loop = loopOf(rs, p);
    if (out <= 0) return;
    const float f = R(rs, out, fn::kFlow), cp = capacityFactor(rs, p);
    const float tw = nodeR(rs, s, fn::kTarget), tin = nodeR(rs, in, fn::kTemperature);
    float target = tw;
    // With no draw the tank is held at least at the top of the loop's throttling range, setpoint
    // plus half the range, if that is above the wanted temperature.
    if (!(f > 0.0f) && loop > 0)
        target = std::max(tw, R(rs, loop, lr::kSetpoint) + 0.5f * R(rs, loop, lr::kThrottling));
    target = std::max(target, P[dw::kMinTankTemp].r());
    P[dw::kTargetTemp].setR(target);
    const float ta = ambient(rs, p);
    P[dw::kAmbientTemp].setR(ta);
    const float t0 = P[dw::kTankTempStart].r(), c = P[dw::kTankHeatCap].r(), ua = P[dw::kTankUa].r();
    const float m = cp * f;
    // Implicit balance over one hour: storage, through-flow and skin loss at the mean of start and
    // end temperature, which is where the halves of ua come from. With 1 gpm (m = 500.4), c = 417,
    // ua = 15, t0 = 120, tin = 60 and ta = 70: d = 924.9 and sum = 80214, so the tank floats down
    // to 86.7 F.
    const float d = m + c + 0.5f * ua, sum = m * tin + c * t0 + (ta - 0.5f * t0) * ua;
    // A tank without water or skin has no balance: it keeps its temperature.
    const float tf = d > 0.0f ? sum / d : t0;
    const bool fires = tf < target && d > 0.0f;
    if (!fires) {
        // AvailCapacity is not refreshed on this branch and keeps its earlier value.
        P[dw::kTankTemp].setR(tf);
        P[dw::kLoad].setR(0.0f);
        P[dw::kStartupLoad].setR(0.0f);
    } else {
        const float tol = tolerance(rs);
        // Far from any real temperature, so the first pass cannot count as converged.
        float prev = -88888.0f;
        // Capacity depends on the mean tank temperature and the start-up load on the heat needed,
        // and both depend on the result, hence the repetition. The words of the previous pass
        // serve as first guesses. If the limit is reached, the case is reported and the last
        // values stand.
        for (int pass = 1;; ++pass) {
            const float avail =
                P[dw::kDesignCapacity].r() * CURVE(rs, p, P[dw::kCapFt].i(), 0.5f * (t0 + P[dw::kTankTemp].r()), ta);
            P[dw::kAvailCapacity].setR(avail);
            // Adds the burner's heat to the balance and stops at the target. In the example, 40000
            // Btu/h would give 130 F and is cut to 120 F; 20000 Btu/h gives only 108.3 F.
            const float t = std::min((avail - P[dw::kStartupLoad].r() + sum) / d, target);
            P[dw::kTankTemp].setR(t);
            // d * t - sum is the heat the tank needs to end at t, without start-up: 924.9 x 120 -
            // 80214 = 30774 Btu/h.
            P[dw::kStartupLoad].setR(startup(rs, p, d * t - sum));
            if (std::fabs(t - prev) < tol) break;
            prev = t;
            if (pass >= dw::kMaxIterations) {
                CNVGMSG2(rs, 1, "DWHeater_Tank", p);
                break;
            }
        }
    }
    const float t = P[dw::kTankTemp].r(), su = P[dw::kStartupLoad].r();
    const float standby = (0.5f * (t0 + t) - ta) * ua;
    P[dw::kStandbyLoss].setR(standby);
    // Three cases for the leaving water. A tank that reaches the wanted temperature delivers it,
    // or more if both entering water and floating tank are hotter. One that falls short but has
    // flow delivers usable stored heat plus net burner output, capped at the wanted temperature:
    // with 20000 Btu/h the rise could be 73.6 F, so 120 F still leaves while the tank ends at
    // 108.3 F. Without flow it is the lower of tank and wanted temperature.
    float to;
    if (t >= tw) to = std::max(tw, std::min(tin, tf));  // the mixing valve tempers to the setpoint
    else if (f > 0.0f)
        to = std::min(tin + (kUsable * c * (t0 - tin) + P[dw::kAvailCapacity].r() - standby - su) / m, tw);
    else to = std::min(t, tw);
    setR(rs, out, fn::kTemperature, to);
    const float heatFlow = f * cp * (to - tin);
    setR(rs, out, fn::kHeatFlow, heatFlow);
    // A negative flow counts as zero, which leaves the fixed pressure drop alone.
    const float dp = P[dw::kHeadCoef].r() * powerLawPow(std::max(f, 0.0f)) + P[dw::kFixedDp].r();
    P[dw::kDpNow].setR(dp);
    setR(rs, out, fn::kAvailableHead, nodeR(rs, in, fn::kAvailableHead) - dp);
    // Tank reheating, delivered heat, skin loss and start-up together. In the 120 F example this
    // is 0 + 30024 + 750 + 0 = 30774 Btu/h, the same as d * t - sum. When the tank floats, the
    // zero written above stands.
    if (fires) P[dw::kLoad].setR(std::max((t - t0) * c + heatFlow + standby + su, 0.0f));
}

// The heater's load, part load, fuel and electricity of the pass, and its
// meters.
void passEnergy(RunState& rs, std::int32_t p) {
    Word* const P = rs.aa.span(static_cast<std::int64_t>(p) + 1, dw::kLength) - 1;
    const float load = P[dw::kLoad].r();
    // Heat offered to recovery, as a negative number no larger in size than the limit: a load of
    // 30000 with a limit of -10000 gives -10000, and without a limit -30000.
    P[dw::kRecoveryDemand].setR(std::max(-load, P[dw::kMaxRecovery].r()));
    // Reclaimed heat lowers the load only when it is negative, like the demand: 30000 + (-10000)
    // leaves 20000 for the heater. More than the whole load leaves zero.
    const float hl = std::max(load + P[dw::kReclaimedHeat].r(), 0.0f);
    P[dw::kHeaterLoad].setR(hl);
    const float avail = P[dw::kAvailCapacity].r(), cap = P[dw::kDesignCapacity].r();
    // No capacity at the hour's temperatures: nothing to burn against.
    const float plr = avail > 0.0f ? hl / avail : 0.0f;
    P[dw::kPlr].setR(plr);
    // When nothing fires, the meters below are still set, to zero, so they do not keep an earlier
    // pass's input. The curve and ratio words keep their last values.
    const bool firing = hl != 0.0f && avail > 0.0f;
    if (P[dw::kEir].r() > 0.0f) {
        float kw = 0.0f;
        if (firing) {
            const float v = CURVE(rs, p, P[dw::kEirFplr].i(), plr, 0.0f);
            P[dw::kEirFplrValue].setR(v);
            P[dw::kEirNow].setR(P[dw::kEir].r() * v);
            // The curve value multiplies the design capacity, not the load, so the part-load curve
            // itself must carry the fall of input with load.
            kw = cap * P[dw::kEirNow].r() * btuToKw(rs);
        }
        setMeter(rs, P[dw::kElecMeter].i(), kw);
    }
    if (P[dw::kHir].r() > 0.0f) {
        float fuel = 0.0f;
        if (firing) {
            const float v = CURVE(rs, p, P[dw::kHirFplr].i(), plr, 0.0f);
            // The temperature correction uses the tank as it stood at the start of the hour, not
            // the temperature this pass arrived at.
            const float ft = CURVE(rs, p, P[dw::kHirFt].i(), P[dw::kTankTempStart].r(), P[dw::kAmbientTemp].r());
            P[dw::kHirFplrValue].setR(v);
            P[dw::kHirFtValue].setR(ft);
            P[dw::kHirNow].setR(P[dw::kHir].r() * ft * v);
            fuel = cap * P[dw::kHirNow].r();
        }
        setMeter(rs, P[dw::kFuelMeter].i(), fuel);
    }
    const float aux = P[dw::kAuxKw].r();
    if (aux > 0.0f) {
        const std::int32_t am = P[dw::kAuxMeter].i();
        // Auxiliary power is constant (1), drawn with a load (2), drawn without a load (3) or
        // scheduled (4). Modes 2 and 3 look at the tank's load before recovery, so a load fully
        // met by reclaimed heat still counts as one. Other values leave the meter untouched.
        switch (P[dw::kAuxMode].i()) {
        case 1: setMeter(rs, am, aux); break;
        case 2: setMeter(rs, am, load > 0.0f ? aux : 0.0f); break;
        case 3: setMeter(rs, am, load <= 0.0f ? aux : 0.0f); break;
        case 4: setMeter(rs, am, scheduleValue(rs, P[dw::kAuxSchedule].i()) * aux); break;
        default: break;
        }
    }
}

// Closes a pass after simulate: energy first, since the convergence check looks at the meter node
// that passEnergy sets. Mode 38 checks with flag 1, the other with 0.
[[gnu::always_inline]] inline void endOfPass(RunState& rs, std::int32_t p, std::int32_t mode) {
    Word* const P = rs.aa.span(static_cast<std::int64_t>(p) + 1, dw::kLength) - 1;
    passEnergy(rs, p);
    const std::int32_t zn = P[dw::kZoneNode].i();
    if (zn > 0) setR(rs, zn, dw::kZoneNodeTankTemp, P[dw::kTankTemp].r());
    const std::int32_t h = P[dw::kHistory].i();
    if (h > 0) CNVGCHECK(rs, mode == 38 ? 1 : 0, h);
    // The return sweep's check (mode 0) puts the accepted value back on the
    // watched meter node; the meters take the pass the heater has just made
    // again, so they carry the fuel and electricity of its words. A value
    // other than the accepted one has not been summed by the meters yet, so
    // they are asked to sum again.
    if (h > 0 && mode != 38) {
        const std::int32_t meters[] = {P[dw::kElecMeter].i(), P[dw::kFuelMeter].i(), P[dw::kAuxMeter].i()};
        float before[3];
        // Read after the check, so the comparison below sees the values it left on the nodes.
        for (int i = 0; i < 3; ++i) before[i] = nodeR(rs, meters[i], node::kSecondVar);
        passEnergy(rs, p);
        for (int i = 0; i < 3; ++i)
            if (meters[i] > 0 && nodeR(rs, meters[i], node::kSecondVar) != before[i]) remeter(rs, meters[i]);
    }
}

// ---- reports -------------------------------------------------------------------

void statistics50(RunState& rs, std::int32_t p) {
    const std::int32_t out = outletNode(rs, p), em = I(rs, p, dw::kElecMeter), fm = I(rs, p, dw::kFuelMeter),
                       am = I(rs, p, dw::kAuxMeter);
    const bool page = I(rs, p, dw::kReportPsH) >= 1 && plantFlag(rs, 23);
    // With a report page, slots are requested for absent meters as well, so the page's fixed set
    // of columns is complete; without one, only for nodes that exist.
    auto s2 = [&](std::int32_t n) { return n > 0 || page ? pageStat2(rs, n, node::kSecondVar) : 0; };
    auto s5 = [&](std::int32_t n) { return n > 0 || page ? pageStat5(rs, n, node::kSecondVar) : 0; };
    const std::int32_t o2 = s2(out), o5 = s5(out), e2 = s2(em), e5 = s5(em), f2 = s2(fm), f5 = s5(fm), a2 = s2(am);
    if (page)
        setI(rs, p, dw::kReportBlock, NEWREPORT_H(rs, p, dw::kPshFormat, 3, 4, 5, {o2, e2, f2, a2}, {o5, e5, f5}, 0, 0, 0));
    // The statistic receives the positions of the target, the outlet temperature and the flow, not
    // their values, so these words must not move during the run.
    if (out > 0)
        setI(rs, p, dw::kStat10,
             NEWSTAT10(rs, p, p + dw::kTargetTemp, out + fn::kTemperature, 0.1f, -1, out + fn::kFlow));
}

// Writes one record of fixed layout: 5 leading words, 4 of type label, 8 of loop name and 7
// values, 24 in all. It needs the block made by statistics50 and an open report file, and
// otherwise writes nothing.
void summary54(RunState& rs, std::int32_t p) {
    const std::int32_t block = I(rs, p, dw::kReportBlock);
    if (block <= 0) return;
    const int unit = rs.unitOf(files::kReport);
    if (!rs.io.isOpen(unit)) return;
    std::vector<Word> r = {Word::fromI(23), Word::fromI(I(rs, block, rph::kKey)), Word::fromI(1), Word::fromI(2),
                           Word::fromI(19)};
    const std::string label = waterHeaterTypeLabel(I(rs, p, dw::kType));
    // Four characters go into each word, so the label must be 16 characters and the name 32;
    // substr throws when it starts past the end of a shorter string.
    for (int w = 0; w < 4; ++w) r.push_back(Word::fromTxt(label.substr(static_cast<std::size_t>(4 * w), 4)));
    const std::int32_t loop = loopOf(rs, p);
    const std::string name = loop > 0 ? nameOf(rs, loop) : std::string(32, ' ');
    for (int w = 0; w < 8; ++w) r.push_back(Word::fromTxt(name.substr(static_cast<std::size_t>(4 * w), 4)));
    for (int w : {dw::kDesignCapacity, dw::kDesignFlow, dw::kEir, dw::kHir, dw::kAuxKw, dw::kTankVolume, dw::kTankUa})
        r.push_back(Word::fromR(R(rs, p, w)));
    rs.io.writeRecord(unit, r);
}

void hourly62(RunState& rs, std::int32_t p) {
    const std::int32_t b1 = I(rs, p, dw::kHourlyBlock);
    if (b1 <= 0) return;
    const std::int64_t b = static_cast<std::int64_t>(b1) - 1;
    const std::int32_t out = outletNode(rs, p), in = inletNode(rs, p);
    // The block index is moved back by one above, so slot numbers here start at 1.
    auto put = [&](int k, float v) { rs.aa.setR(b + k, v); };
    put(1, nodeR(rs, out, fn::kFlow));
    put(2, nodeR(rs, out, fn::kHeatFlow));
    put(3, nodeR(rs, I(rs, p, dw::kElecMeter), node::kSecondVar));
    put(4, nodeR(rs, I(rs, p, dw::kFuelMeter), node::kSecondVar));
    put(5, R(rs, p, dw::kStartupLoad));
    put(6, R(rs, p, dw::kLoad));
    put(7, R(rs, p, dw::kHeaterLoad));
    // Copies a run of neighbouring words into slots 8 onward. The words from kPlr to kHirFtValue
    // must stay adjacent and number at most seven, because slot 15 is filled next.
    for (int w = dw::kPlr; w <= dw::kHirFtValue; ++w) put(8 + w - dw::kPlr, R(rs, p, w));
    put(15, R(rs, p, dw::kTankTemp));
    put(16, R(rs, p, dw::kAmbientTemp));
    put(17, R(rs, p, dw::kStandbyLoss));
    put(18, R(rs, p, dw::kMaxOutput));
    put(19, R(rs, p, dw::kDpNow));
    put(20, nodeR(rs, in, fn::kTemperature));
    put(21, nodeR(rs, in, fn::kAvailableHead));
    put(22, nodeR(rs, out, fn::kTemperature));
    put(23, nodeR(rs, out, fn::kAvailableHead));
    put(24, nodeR(rs, I(rs, p, dw::kAuxMeter), node::kSecondVar));
}

}  // namespace

float defaultTankVolume(float designFlow) {
    const float v = 60.0f * designFlow;
    const auto n = static_cast<std::int64_t>(v + 0.99f);
    for (int size : {30, 40, 50, 75, 100})
        if (n <= size) return static_cast<float>(size);
    return 50.0f * std::ceil(v / 50.0f);
}

// Each label is padded to 16 characters, the blank one for an unknown type too, because summary54
// cuts it into four words.
const char* waterHeaterTypeLabel(std::int32_t type) {
    static constexpr const char* kLabels[] = {"GAS DW-HEATER   ", "ELEC DW-HEATER  ", "HEAT-PUMP DW-HTR"};
    return type >= 1 && type <= 3 ? kLabels[type - 1] : "                ";
}

namespace {

// Iteration flags of the component's own nodes, cleared when it recomputes.
[[gnu::always_inline]] inline void clearOwnFlags(RunState& rs, std::int32_t p) {
    const std::int32_t list = I(rs, p, dw::kNodeList);
    // The tag test confirms that the word really leads to a node list before its nodes are
    // touched.
    if (list > 0 && isTagged(rs, list, idents::kNodeList)) ITERREQDNODE(rs, 1, list);
}

}  // namespace

// Entry point for each phase, chosen by mode; unknown modes do nothing. Set-up must precede
// design, and design the hour, as each phase reads words the earlier one stored.
void DWHEATER_TANK(RunState& rs, std::int32_t mode, std::int32_t& rec) {
    const std::int32_t p = plantOwner(rs, rec);
    if (p <= 0) return;
    // The hour's passes first, ahead of the other modes' dispatch.
    if (mode >= 30 && mode <= 37) {
        // Only mode 30 clears the flags; modes 31 to 37 run the same balance and leave them alone.
        if (mode == 30) clearOwnFlags(rs, p);
        simulate(rs, p);
        return;
    }
    switch (mode) {
    case 201: setup201(rs, p); break;
    case 203: nodes203(rs, p); break;
    case 205: nodes205(rs, p); break;
    case 208: histories208(rs, p); break;
    case 210: listing210(rs, p); break;
    case 110: design110(rs, p); break;
    case 111: sizing111(rs, p); break;
    case 119: after119(rs, p); break;
    case 10: hourStart10(rs, p); break;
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
    case 52: REPORT_H(rs, mode, I(rs, p, dw::kReportBlock)); break;
    case 54: summary54(rs, p); break;
    case 58:
        // The report takes its key from the block, so without a block it is skipped.
        if (I(rs, p, dw::kReportBlock) > 0)
            REPORT_S10(rs, I(rs, p, dw::kStat10), 6, I(rs, I(rs, p, dw::kReportBlock), rph::kKey));
        break;
    case 62: hourly62(rs, p); break;
    default: break;
    }
}

}  // namespace engine
