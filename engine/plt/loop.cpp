// Circulation loops: set-up, checks, the day's state and setpoint, the
// hour's preparation and the sizing checks.
#include "engine/plt/loop.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/csupport/statistics.h"
#include "engine/csupport/summaries.h"
#include "engine/curves.h"
#include "engine/messages.h"
#include "engine/plt/bypass.h"
#include "engine/plt/circuit.h"
#include "engine/plt/fluid.h"
#include "engine/plt/pump.h"
#include "engine/weather.h"
#include "internal.h"
#include "../rfg/compression_reports.h"

namespace engine {

using namespace plt;
namespace lr = plantwords::looprec;
namespace ls = plantwords::loopstate;
namespace fn = plantwords::fluidnode;
namespace lp = plantwords::loop;
namespace pu = plantwords::pump;

namespace {

constexpr float kNotGiven = -66666.0f;
constexpr int kMaxIterations = 20;

std::string loopName(const RunState& rs, std::int32_t p) { return nameOf(rs, p); }

// Entries of a node's attachment list (node word 11).
[[gnu::always_inline]] inline std::int32_t attachments(const RunState& rs, std::int32_t n) {
    if (n <= 0) return 0;
    const std::int32_t list = I(rs, n, node::kLink);
    return list > 0 ? listCount(rs, list) : 0;
}

std::int32_t runCounter(const RunState& rs, std::int32_t p) {
    const std::int32_t s = I(rs, p, lr::kStatistic);
    return s > 0 ? I(rs, s, 10) : 0;
}

// Availability by an operation mode: schedule value exactly 1 available,
// <= 0 not, anything else a temperature the reference must reach (cooling:
// at or above it; heating: at or below it).
bool available(RunState& rs, std::int32_t p, float reference, bool cooling) {
    switch (I(rs, p, lr::kOperation)) {
    case 1:
    case 2: return true;
    case 3: {
        const float c = R(rs, p, lr::kChangeover);
        return cooling ? reference >= c : reference <= c;
    }
    case 4: {
        const float v = scheduleValue(rs, I(rs, p, cooling ? lr::kCoolSchedule : lr::kHeatSchedule));
        if (v == 1.0f) return true;
        if (v <= 0.0f) return false;
        return cooling ? reference >= v : reference <= v;
    }
    default: return false;
    }
}

[[gnu::always_inline]] inline void callItems(RunState& rs, std::int32_t groupNode, std::int32_t mode);

// The loop's pump (0 = none) and its position (1 supply side, 2 return side).
std::int32_t pumpOf(const RunState& rs, std::int32_t p) { return I(rs, p, lr::kPump); }
bool supplySide(const RunState& rs, std::int32_t p) { return I(rs, p, lr::kPumpPosition) == 1; }
void callPump(RunState& rs, std::int32_t pump, std::int32_t mode) {
    if (pump <= 0) return;
    std::int32_t r = pump;
    PUMPALGS(rs, mode, r);
}

void setOutletTemperature(RunState& rs, std::int32_t p, float t) {
    const std::int32_t out = I(rs, p, lr::kOutletNode);
    if (out > 0) setR(rs, out, fn::kTemperature, t);
}

// Setpoint of a heating (or cooling) state by its control code.
void daySetpoint(RunState& rs, std::int32_t p, bool cooling, float offset) {
    const int control = I(rs, p, cooling ? lr::kCoolControl : lr::kHeatControl);
    switch (control) {
    case 1: setR(rs, p, lr::kSetpoint, R(rs, p, cooling ? lr::kCoolSetpoint : lr::kHeatSetpoint)); break;
    case 3: {
        const float v = scheduleValue(rs, I(rs, p, cooling ? lr::kCoolSetpointSch : lr::kHeatSetpointSch));
        if (v != R(rs, p, lr::kSetpoint)) {
            setOutletTemperature(rs, p, v + offset);
            setR(rs, p, lr::kSetpoint, v);
        }
        break;
    }
    case 4:
        if (runCounter(rs, p) < 0) setOutletTemperature(rs, p, R(rs, p, cooling ? lr::kCoolDesignT : lr::kHeatDesignT));
        break;
    default: break;  // reset schedules (control 2) come with the air side's reset service
    }
}

void dayStart(RunState& rs, std::int32_t p) {
    setI(rs, p, lp::kImposedA, I(rs, p, lr::kHeatControlRec));
    setI(rs, p, lp::kImposedB, I(rs, p, lr::kCoolControlRec));
    setI(rs, p, lp::kPriorityA, 0);
    setI(rs, p, lp::kPriorityB, 0);
    setI(rs, p, lp::kForcedPriority, 0);
    setI(rs, p, lp::kForced, lp::kNotForced);
    if (runCounter(rs, p) == 1) setR(rs, p, lr::kSavedOutlet, R(rs, p, lr::kOutletTemp));
    // Reference temperature.
    float reference = rs.sim.weath.r(wth::kDryBulb);
    if (I(rs, p, lr::kReferenceKind) == 1 && I(rs, p, lr::kReferenceZone) > 0)
        reference = R(rs, I(rs, p, lr::kReferenceZone), pw::zone::kTemperature);
    setR(rs, p, lr::kReference, reference);
    // State of the day.
    const std::int32_t type = I(rs, p, lp::kType);
    std::int32_t state = ls::kFloat;
    if (type == lp::kChw || type == lp::kTwoPipe || type == lp::kHeatRecovery || type == lp::kCw)
        state = available(rs, p, reference, true) ? ls::kCool : ls::kOff;
    if (type == lp::kTwoPipe || type == lp::kHw || type == lp::kDhw) {
        if (available(rs, p, reference, false)) {
            if (state != ls::kCool) state = ls::kHeat;
        } else if (state != ls::kCool) {
            state = ls::kOff;
        }
    }
    setI(rs, p, lr::kAllowedState, state);
    const std::int32_t avail = I(rs, p, lr::kAvailSchedule);
    if (avail > 0 && scheduleValue(rs, avail) == 0.0f) {
        setI(rs, p, lr::kAllowedState, ls::kOff);
        if (!(type == lp::kDhw && I(rs, p, lr::kPumpPosition) != 1)) state = ls::kOff;
    }
    setI(rs, p, lr::kDayState, state);
    setI(rs, p, lr::kPassState, state);
    setI(rs, p, lr::kLastPassState, lr::kNoPass);
    setR(rs, p, lr::kOnFraction, state == ls::kOff ? 0.0f : 1.0f);
    // Setpoint.
    const float offset = runCounter(rs, p) > 0 ? R(rs, p, lr::kTarget) - R(rs, p, lr::kSetpoint) : 0.0f;
    if (state == ls::kHeat) daySetpoint(rs, p, false, offset);
    else if (state == ls::kCool) daySetpoint(rs, p, true, offset);
    else if (state == ls::kFloat && runCounter(rs, p) < 0) setOutletTemperature(rs, p, R(rs, p, lr::kSavedOutlet));
    // The make-up water of a domestic hot-water loop: its schedule, else its
    // given temperature, else the ground's.
    if (type == lp::kDhw) {
        const std::int32_t sch = I(rs, p, lr::kDhwInletSch);
        const float given = R(rs, p, lr::kDhwInlet);
        setR(rs, p, lr::kMakeupTemp,
             sch > 0 ? scheduleValue(rs, sch)
                     : given != kNotGiven ? given : rs.sim.weath.r(wth::kGroundTemp) - 460.0f);
    }
}

void hourPrep(RunState& rs, std::int32_t p) {
    const std::int32_t state = I(rs, p, lr::kDayState);
    setI(rs, p, lr::kPassState, state);
    setI(rs, p, lr::kLastPassState, lr::kNoPass);
    setR(rs, p, lr::kOnFraction, state == ls::kOff ? 0.0f : 1.0f);
    const bool heat = state == ls::kFloat || state == ls::kHeat, cool = state == ls::kFloat || state == ls::kCool;
    setR(rs, p, lr::kHeatAvailable, heat ? 1.0f : 0.0f);
    setR(rs, p, lr::kCoolAvailable, cool ? 1.0f : 0.0f);
    setR(rs, p, lr::kAirSideState, static_cast<float>(state));
}

void setup201(RunState& rs, std::int32_t p) {
    setI(rs, p, lr::kSupplyCircuit, NEWFLUIDCIRCUIT(rs, p, 1));
    setI(rs, p, lr::kReturnCircuit, NEWFLUIDCIRCUIT(rs, p, 2));
    resolveComponent(rs, p, lp::kServing, pw::kind::kLoop);
    resolveComponent(rs, p, lr::kPump, pw::kind::kPump);
    resolveComponent(rs, p, lr::kFluid, pw::kind::kFluid);
    resolveComponent(rs, p, lr::kSecondFluid, pw::kind::kFluid);
    resolveComponent(rs, p, lr::kHeatControlRec, pw::kind::kEquipCtrl);
    resolveComponent(rs, p, lr::kCoolControlRec, pw::kind::kEquipCtrl);
    resolveComponent(rs, p, lr::kMeter, pw::kind::kMeter);
    for (int w : {53, 54, 55, 62, 63, 67, 68, 95, 97, 102}) setI(rs, p, w, scheduleIndex(rs, I(rs, p, w)));
    setI(rs, p, lr::kReferenceZone, zoneIndex(rs, I(rs, p, lr::kReferenceZone)));
    setR(rs, p, lr::kHeatAvailable, 1.0f);
    setR(rs, p, lr::kCoolAvailable, 1.0f);
    setR(rs, p, plantwords::loopfluid::kCapacityFactor, 500.4f);
    const std::pair<int, int> copies[] = {{59, 328}, {64, 329}, {75, 332}, {65, 330}, {60, 331}, {77, 327}, {76, 326}};
    for (const auto& c : copies) rs.aa.w(p + c.second) = rs.aa.w(p + c.first);
}

void nodes203(RunState& rs, std::int32_t p) {
    setI(rs, p, lr::kInletNode, NEWNODE(rs, p, p, p, 0, 52, 1, 0, 1.0f));
    setI(rs, p, lr::kOutletNode, NEWNODE(rs, p, p, p, 0, 51, 2, NEWENDUSE(rs, p), 1.0f));
    for (int k = 0; k < 4; ++k) setI(rs, p, lr::kMixedNode + k, NEWNODE(rs, p, 0, p, 0, 53, -(k + 1), 0, 1.0f));
    // A loop named by a STEAM-METER or CHW-METER buys its energy: the node
    // on that meter carries the loop's load in the hours it has no primary
    // equipment of its own. The node takes the loop's end use.
    const std::int32_t meter = I(rs, p, lr::kMeter);
    setI(rs, p, lr::kMeterNode, meter > 0 ? NEWNODE(rs, p, 0, p, meter, pw::meter::kNodeType, 2, p, 1.0f) : 0);
}


// The equipment attached to the loop's three groups.
std::int32_t primaryEquipment(const RunState& rs, std::int32_t p) {
    std::int32_t n = 0;
    for (int g = 0; g < 3; ++g) {
        const std::int32_t node = I(rs, p, lr::kGroup1Node + g);
        if (node > 0) n += attachments(rs, node);
    }
    return n;
}

void checks205(RunState& rs, std::int32_t p) {
    const std::string name = loopName(rs, p);
    if (attachments(rs, I(rs, p, lr::kInletNode)) == 0) {
        MSGSIM(rs, -1);
        messageLine(rs, "Plant: " + name + " has no return circuits");
        MESSAGEBOX(rs, "Plant design error - no return circuits", "CIRCULATION-LOOP Errors");
        rs.setStatus(wctrl::kErrors);
    }
    if (attachments(rs, I(rs, p, lr::kOutletNode)) == 0) {
        MSGSIM(rs, -1);
        messageLine(rs, "Plant: " + name + " has no supply circuits");
        MESSAGEBOX(rs, "Plant design error - no supply circuits", "CIRCULATION-LOOP Errors");
        rs.setStatus(wctrl::kErrors);
    }
    const std::int32_t primary = primaryEquipment(rs, p);
    setI(rs, p, lr::kPrimaryCount, primary);
    if (primary == 0) {
        MSGSIM(rs, -2);
        messageLine(rs, "Plant: " + name + " has no primary equipment.");
        messageLine(rs, "The supply temperature setpoint will be maintained");
        messageLine(rs, "all hours, and no primary equipment energy will be ");
        messageLine(rs, "calculated.");
    }
}

// Design temperatures, freezing point, concentration and the design fluid
// properties.
void design110(RunState& rs, std::int32_t p) {
    const std::int32_t type = I(rs, p, lp::kType);
    const bool coolType = type == lp::kChw || type == lp::kTwoPipe || type == lp::kHeatRecovery || type == lp::kWlhp ||
                          type == lp::kCw;
    const float dt = R(rs, p, lr::kDesignDt);
    const float design = R(rs, p, coolType ? lr::kCoolDesignT : lr::kHeatDesignT);
    setOutletTemperature(rs, p, design);
    // The supply side starts at the design supply temperature, so the loads
    // sized before the circuits' own design pass see it rather than 0.
    const std::int32_t sc = I(rs, p, lr::kSupplyCircuit);
    if (sc > 0)
        for (int w : {plantwords::circuitrec::kInletNode, plantwords::circuitrec::kFarNode}) {
            const std::int32_t n = I(rs, sc, w);
            if (n > 0) setR(rs, n, fn::kTemperature, design);
        }
    setR(rs, p, lr::kDesignMean, coolType ? design + 0.5f * dt : design - 0.5f * dt);
    if (type == lp::kDhw) {
        float inlet = R(rs, p, lr::kDhwInlet);
        if (inlet == kNotGiven) {
            inlet = 999.0f;
            for (int m = 37; m <= 48; ++m) inlet = std::min(inlet, rs.sim.weath.r(m));
            inlet -= 460.0f;
        }
        setR(rs, p, lr::kDhwDesignInlet, inlet);
    }
    setR(rs, p, lr::kOutletTemp, design);
    const std::int32_t fluid = I(rs, p, lr::kFluid);
    float freezing = 32.0f;
    if (fluid > 0 && I(rs, fluid, plantwords::fluid::kKindCode) != plantwords::fluid::kWater) {
        const std::int32_t curveRec = I(rs, fluid, plantwords::fluid::kFreezeCurve);
        const float given = R(rs, p, lr::kConcGiven);
        if (given > 0.0f) {
            setR(rs, p, plantwords::loopfluid::kConcentration, given);
            float x = 32.0f, y = 0.0f;
            std::int32_t status = 0;
            if (curveRec > 0) CURVEINVERT(rs, fluid, curveRec, 1, x, y, given, status);
            freezing = x;
        } else {
            freezing = R(rs, p, lr::kFreezingGiven);
            setR(rs, p, plantwords::loopfluid::kConcentration,
                 curveRec > 0 ? CURVE(rs, fluid, curveRec, freezing, 0.0f) : 0.0f);
        }
    }
    if (freezing >= R(rs, p, lr::kOutletTemp)) {
        MSGSIM(rs, -2);
        messageLine(rs, "Plant: " + loopName(rs, p) + " has a specified design");
        messageLine(rs, "temperature less than the freezing point.");
        messageLine(rs, "Design/Freeze:" + fortio::editF(R(rs, p, lr::kOutletTemp), 8, 1) + fortio::editF(freezing, 8, 1));
    }
    H2OPROP_FT(rs, p, R(rs, p, lr::kDesignMean));
    setR(rs, p, lr::kDesignViscosity, R(rs, p, plantwords::loopfluid::kViscosity));
}

// The design flow and required head of the loop's outlet (inlet): what the
// circuits attached to it carry after their own sizing. A node nothing is
// attached to keeps the values it was given.
// The inlet also takes the mixed temperature of what returns to it, from
// which the design loads are reckoned.
void gatherDesign(RunState& rs, std::int32_t n, bool inlet) {
    if (n <= 0 || attachments(rs, n) == 0) return;
    FluidNodeSums s;
    s.temperature = R(rs, n, fn::kTemperature);
    FLUIDNODE(rs, n, s);
    if (!(s.netFlow > 0.0f)) return;
    setR(rs, n, fn::kFlow, s.netFlow);
    setR(rs, n, fn::kRequiredHead, std::max(R(rs, n, fn::kRequiredHead), s.highRequired));
    if (inlet) setR(rs, n, fn::kTemperature, s.temperature);
}

void sizing111(RunState& rs, std::int32_t p) {
    const std::int32_t out = I(rs, p, lr::kOutletNode);
    gatherDesign(rs, out, false);
    gatherDesign(rs, I(rs, p, lr::kInletNode), true);
    const float flow = out > 0 ? R(rs, out, fn::kFlow) : 0.0f;
    if (!(flow > 0.0f)) {
        MSGSIM(rs, -1);
        messageLine(rs, "Plant: " + loopName(rs, p) + " has no design flow.");
        messageLine(rs, "Verify that plant is attached to one or more loads.");
        MESSAGEBOX(rs, "Plant design error - no design flow", "CIRCULATION-LOOP Errors");
        rs.setStatus(wctrl::kErrors);
        return;
    }
    const float ratio = R(rs, p, lr::kFlowRatio) > 0.0f ? R(rs, p, lr::kFlowRatio) : 1.0f;
    const float design = flow * ratio;
    setR(rs, p, lr::kDesignFlow, design);
    // Design head: the outlet's required head plus the largest required head
    // of each group's equipment.
    float head = R(rs, out, fn::kRequiredHead);
    for (int g = 0; g < 3; ++g) {
        const std::int32_t node = I(rs, p, lr::kGroup1Node + g);
        const std::int32_t list = node > 0 ? I(rs, node, node::kLink) : 0;
        float largest = 0.0f;
        for (std::int32_t k = 1; list > 0 && k <= listCount(rs, list); ++k)
            largest = std::max(largest, R(rs, listItem(rs, list, k), fn::kRequiredHead));
        head += largest;
    }
    setR(rs, p, lr::kDesignHead, head);
    const std::int32_t pump = pumpOf(rs, p);
    if (pump > 0) {
        const std::int32_t inNode = I(rs, p, lr::kInletNode);
        setR(rs, pump, pu::kHeadWanted, head);
        setR(rs, pump, pu::kFlow, supplySide(rs, p) || inNode <= 0 ? design : R(rs, inNode, fn::kFlow) * ratio);
        callPump(rs, pump, 111);
        if (rs.status() != 0) return;
        // The head left for the circuits: the pump's design head less what the equipment needs.
        setR(rs, out, fn::kAvailableHead, R(rs, pump, pu::kDesignHead) - (head - R(rs, out, fn::kRequiredHead)));
    }
    // Design loads from the mixed inlet (the returning fluid) to the supply.
    const std::int32_t type = I(rs, p, lp::kType);
    const std::int32_t in = I(rs, p, lr::kInletNode);
    const float c = R(rs, p, plantwords::loopfluid::kCapacityFactor);
    const float tmix = R(rs, in, fn::kTemperature), tsup = R(rs, out, fn::kTemperature);
    if (type == lp::kChw || type == lp::kTwoPipe || type == lp::kHeatRecovery || type == lp::kWlhp || type == lp::kCw) {
        setR(rs, p, lr::kCoolDesignDt, tmix - tsup);
        setR(rs, p, lr::kCoolDesignLoad, std::max(design * c * (tmix - tsup), 0.0f));
    }
    if (type == lp::kTwoPipe || type == lp::kWlhp) {
        setR(rs, p, lr::kHeatDesignDt, R(rs, p, lr::kDesignDt));
        setR(rs, p, lr::kHeatDesignLoad, design * c * R(rs, p, lr::kDesignDt));
    } else if (type == lp::kHw || type == lp::kDhw) {
        setR(rs, p, lr::kHeatDesignDt, tsup - tmix);
        setR(rs, p, lr::kHeatDesignLoad, std::max(design * c * (tsup - tmix), 0.0f));
    }
    for (int g = 1; g < 3; ++g) {
        const std::int32_t node = I(rs, p, lr::kGroup1Node + g);
        if (node > 0 && attachments(rs, node) > 0) {
            setR(rs, node, fn::kFlow, design);
            callItems(rs, node, 111);
        }
    }
}

void after119(RunState& rs, std::int32_t p) {
    const std::int32_t type = I(rs, p, lp::kType);
    const bool coolType = type == lp::kChw || type == lp::kTwoPipe || type == lp::kHeatRecovery || type == lp::kCw;
    setR(rs, p, lr::kSavedOutlet, R(rs, p, coolType ? lr::kCoolDesignT : lr::kHeatDesignT));
    const float design = R(rs, p, lr::kDesignFlow);
    setR(rs, p, lr::kMinFlow, design * R(rs, p, lr::kMinFlowRatio));
    if (design > 0.0f) setR(rs, p, lr::kDesignFlowInv, 1.0f / design);
    const std::int32_t in = I(rs, p, lr::kInletNode);
    if (type == lp::kDhw && I(rs, p, lr::kPump) == 0 && in > 0 && R(rs, in, fn::kFlow) > 0.0f) {
        MSGSIM(rs, -1);
        messageLine(rs, "DHW Plant: " + loopName(rs, p) + " has a return flow");
        messageLine(rs, "but does not have a pump.");
        MESSAGEBOX(rs, "Plant design error - no recirc pump", "CIRCULATION-LOOP Errors");
        rs.setStatus(wctrl::kErrors);
    }
}


// ---- histories (mode 208) and the hourly balance (modes 31, 32) ----------------

float paramTolerance(const RunState& rs, int word, float fallback) {
    const std::int32_t params = rs.plt.ptrjsp.i(pw::ptrjsp::kParameters);
    return params > 0 ? R(rs, params, word) : fallback;
}

// The purchased energy of the pass on the loop's meter node: the loop's load
// (Btu/h) when no primary equipment serves it, else nothing. The item fed by
// the node recomputes when the value moves beyond the load tolerance.
[[gnu::always_inline]] inline void purchase(RunState& rs, std::int32_t p, std::int32_t primary) {
    const std::int32_t n = I(rs, p, lr::kMeterNode);
    if (n <= 0 || !isTagged(rs, n, idents::kNode)) return;
    const float v = primary == 0 ? std::fabs(R(rs, p, lp::kLoad)) : 0.0f;
    const float was = R(rs, n, node::kSecondVar);
    setR(rs, n, node::kSecondVar, v);
    const float tol = paramTolerance(rs, pw::params::kLoadTolerance, 0.01f);
    if (std::fabs(v - was) > tol * std::max(std::fabs(v), 1.0f)) {
        const std::int32_t linked = I(rs, n, node::kLink);
        if (linked > 0) setI(rs, linked, node::kIterFlag, p);
    }
}

void histories208(RunState& rs, std::int32_t p) {
    const float tt = paramTolerance(rs, pw::params::kTempTolerance, 0.1f);
    const float ht = paramTolerance(rs, pw::params::kRelHeadTolerance, 0.05f);
    auto watch = [&](std::int32_t n) {
        TestedVars t{};
        t[0] = TestedVar{n + fn::kTemperature, tt, 1};
        t[1] = TestedVar{n + fn::kAvailableHead, ht, 2};
        return t;
    };
    std::int32_t internal = 0;
    std::vector<std::int32_t> made;
    for (int k = 0; k < 4; ++k) {
        const std::int32_t n = I(rs, p, lr::kMixedNode + k);
        if (n <= 0 || (k > 0 && attachments(rs, n) == 0)) continue;
        const std::int32_t h = NEWHISTORY(rs, 0, -p, p, 0, n, 5, 0, 1.0f, watch(n));
        setI(rs, p, lp::kHistory - 4 + k, h);  // words 122-125
        made.push_back(h);
    }
    const std::int32_t out = I(rs, p, lr::kOutletNode);
    if (out > 0) setI(rs, p, lp::kHistory, NEWHISTORY(rs, p, p, p, I(rs, out, node::kLink), out, 5, 10, 1.25f, watch(out)));
    for (std::int32_t h : made) LISTADD(rs, internal, h);
    setI(rs, p, lr::kInternalHistories, internal);
}

// The lists the plant's hourly sweep gates a loop by: all nodes keyed to the
// loop (its own and its circuits'), its own nodes, the histories of the
// loop and its circuits, and its own history.
constexpr int kRefgLiquidNode = 61, kRefgVapourNode = 62;

void lists209(RunState& rs, std::int32_t p) {
    std::int32_t whole = 0, own = 0, wholeHistories = 0, ownHistories = 0;
    LISTNODES(rs, whole, p, 0, 0, 0, 0, 0);
    LISTNODES(rs, own, p, 0, p, 0, 0, 0);
    // Refrigerant nodes of the loop's equipment (a chiller fed by a
    // refrigeration system): the refrigeration pass flags them when the
    // liquid or suction state it hands over moves, and only the loop runs
    // that equipment, so they open the loop's own gate.
    for (int type : {kRefgLiquidNode, kRefgVapourNode}) LISTNODES(rs, own, p, 0, 0, 0, type, 0);
    LISTHSTYS(rs, wholeHistories, p, 0, 0);
    LISTHSTYS(rs, ownHistories, p, p, p);
    setI(rs, p, lp::kWholeNode, whole);
    setI(rs, p, lp::kOwnNode, own);
    setI(rs, p, lp::kWholeHistory, wholeHistories);
    setI(rs, p, lp::kOwnHistory, ownHistories);
}

// Flow of a node for the pass: word 18 over the loop's on fraction plus word
// 17 over the node's own; the minimum flow when that is 0.
[[gnu::always_inline]] inline float passFlow(const RunState& rs, std::int32_t n, float on) {
    const Word* const w = rs.aa.span(static_cast<std::int64_t>(n) + node::kVars, fn::kMinFlow - node::kVars + 1) - node::kVars;
    float f = on > 0.0f ? w[fn::kFlowScaled].r() / on : 0.0f;
    if (w[node::kVars].r() > 0.0f) f += w[17].r() / w[node::kVars].r();
    return f == 0.0f ? w[fn::kMinFlow].r() : f;
}

[[gnu::always_inline]] inline void storeSums(RunState& rs, std::int32_t n, const FluidNodeSums& s, bool temperature) {
    Word* const w = rs.aa.span(static_cast<std::int64_t>(n) + node::kVars, 26 - node::kVars + 1) - node::kVars;
    w[node::kVars].setR(s.onFraction);
    w[fn::kFlow].setR(s.netFlow);
    w[17].setR(s.sum17);
    w[fn::kFlowScaled].setR(s.sum18);
    w[fn::kMinFlow].setR(s.minFlow);
    w[26].setR(s.demand);
    if (temperature) w[fn::kTemperature].setR(s.temperature);
}

// Setpoint of the heating or cooling side as a floating loop tests it.
float sideSetpoint(RunState& rs, std::int32_t p, bool cooling) {
    switch (I(rs, p, cooling ? lr::kCoolControl : lr::kHeatControl)) {
    case 1: return R(rs, p, cooling ? lr::kCoolSetpoint : lr::kHeatSetpoint);
    case 3: return scheduleValue(rs, I(rs, p, cooling ? lr::kCoolSetpointSch : lr::kHeatSetpointSch));
    case 4: return R(rs, p, cooling ? lr::kCoolDesignT : lr::kHeatDesignT);
    default: return R(rs, p, lr::kSetpoint);
    }
}

// The outlet of a pass in which a loop floating by the day stays floating.
// Nothing of the loop's own holds its water: the loads' net heat of the hour
// moves it by the same change every lap (the mixed inlet less the supply the
// loads were given, the outlet its history last accepted), and it goes on
// that way until it reaches the side that holds it, its cooling or heating
// setpoint, which is where the hour settles. Stepping one change a pass, a
// small net load needs more passes to cross the band than the hour has; so a
// change beyond the temperature tolerance takes the outlet towards that
// side's setpoint (when the hour has that side), within the outlet's limit of
// the target (the mixed inlet) +/- 10. A change within the tolerance has
// settled and leaves the outlet where the pass put it.
float floatTowardsSide(RunState& rs, std::int32_t p, float mixed, float outlet) {
    const std::int32_t h = I(rs, p, lp::kHistory);
    if (h <= 0 || !isTagged(rs, h, idents::kHistory)) return outlet;
    const float change = mixed - R(rs, h, hist::kStored + 1);  // tested variable 1: the outlet's temperature
    if (!(std::fabs(change) > paramTolerance(rs, pw::params::kTempTolerance, 0.1f))) return outlet;
    const bool warming = change > 0.0f;
    if (!(R(rs, p, warming ? lr::kCoolAvailable : lr::kHeatAvailable) > 0.0f)) return outlet;
    const float side = sideSetpoint(rs, p, warming);
    if (warming ? !(side > outlet) : !(side < outlet)) return outlet;
    return warming ? std::min(side, mixed + 10.0f) : std::max(side, mixed - 10.0f);
}

[[gnu::always_inline]] inline void callItems(RunState& rs, std::int32_t groupNode, std::int32_t mode) {
    const std::int32_t list = I(rs, groupNode, node::kLink);
    const std::int32_t n = list > 0 ? listCount(rs, list) : 0;
    for (std::int32_t k = 1; k <= n; ++k) {
        std::int32_t item = listItem(rs, list, k);
        PLANTEQUIPALGS(rs, mode, item);
    }
}

// The attachment counts of a loop's three group nodes (0 for a group
// without a node), looked up once for a pass: the lists are laid out at
// set-up and nothing in the hour changes them.
struct GroupAttachments {
    std::int32_t node[3] = {0, 0, 0}, count[3] = {0, 0, 0};
    std::int32_t total() const { return count[0] + count[1] + count[2]; }
};
[[gnu::always_inline]] inline GroupAttachments groupAttachments(const RunState& rs, std::int32_t p) {
    GroupAttachments a;
    for (int g = 0; g < 3; ++g) {
        a.node[g] = I(rs, p, lr::kGroup1Node + g);
        if (a.node[g] > 0) a.count[g] = attachments(rs, a.node[g]);
    }
    return a;
}

[[gnu::always_inline]] inline void loopOff(RunState& rs, std::int32_t p, std::int32_t mode, const GroupAttachments& groups) {
    setI(rs, p, lr::kPassState, ls::kOff);
    setR(rs, p, lp::kLoad, 0.0f);
    for (int w : {lr::kInletNode, lr::kOutletNode}) {
        const std::int32_t n = I(rs, p, w);
        if (n <= 0) continue;
        setR(rs, n, fn::kFlow, 0.0f);
        setR(rs, n, fn::kAvailableHead, 0.0f);
        setR(rs, n, fn::kRequiredHead, 0.0f);
    }
    setI(rs, p, lr::kLastPassState, ls::kOff);
    callPump(rs, pumpOf(rs, p), 30);
    purchase(rs, p, groups.total());
    for (int g = 0; g < 3; ++g) {
        const std::int32_t node = groups.node[g];
        if (node <= 0 || groups.count[g] == 0) continue;
        const std::int32_t list = I(rs, node, node::kLink);
        for (std::int32_t k = 1; k <= groups.count[g]; ++k) setR(rs, listItem(rs, list, k), fn::kFlow, 0.0f);
        callItems(rs, node, 30);
        if (g > 0) callItems(rs, node, mode + 7);
    }
    CNVGCHECK(rs, mode == 31 ? 0 : 1, I(rs, p, lp::kHistory));
}

// The loop words an hourly pass reads and writes lie in words 1 .. 335 of
// its record: the pass takes them through one checked span.
constexpr int kHourWords = 335;
constexpr int kNodeHourWords = 26;
static_assert(lr::kCoolAvailable <= kHourWords && lr::kHeatAvailable <= kHourWords && lr::kEndOfPass <= kHourWords &&
              plantwords::loopfluid::kCapacityFactor <= kHourWords && lr::kMakeupTemp <= kHourWords);

[[gnu::always_inline]] inline void hourlyPass(RunState& rs, std::int32_t p, std::int32_t mode) {
    Word* const L = rs.aa.span(static_cast<std::int64_t>(p) + 1, kHourWords) - 1;
    for (int w = 272; w <= 286; ++w) L[w].setR(0.0f);
    const std::int32_t out = L[lr::kOutletNode].i(), in = L[lr::kInletNode].i();
    if (out <= 0 || in <= 0) return;
    // The outlet's and inlet's words 1 .. 26 the same way.
    Word* const O = rs.aa.span(static_cast<std::int64_t>(out) + 1, kNodeHourWords) - 1;
    Word* const N = rs.aa.span(static_cast<std::int64_t>(in) + 1, kNodeHourWords) - 1;
    FluidNodeSums so, si;
    so.temperature = O[fn::kTemperature].r();
    si.temperature = N[fn::kTemperature].r();
    fluidNodeSums(rs, out, so);
    fluidNodeSums(rs, in, si);
    storeSums(rs, out, so, false);
    storeSums(rs, in, si, true);
    // State of the pass.
    const std::int32_t type = L[lp::kType].i(), op = L[lr::kOperation].i();
    std::int32_t state = L[lr::kPassState].i();
    const std::int32_t forced = L[lp::kForced].i();
    float on = 1.0f;
    if (forced == 0) {
        state = ls::kOff;
    } else if (forced == 1) {
        if (state == ls::kOff) state = ls::kFloat;
    } else {
        const float demand = std::max(so.demand, si.demand);
        if (op == 1 && demand == 0.0f && type != lp::kDhw) state = ls::kOff;
        if (op == 2 && demand < 2.0f) state = ls::kOff;
        if (op == 2) on = O[node::kVars].r();
    }
    if (state == ls::kOff) on = 0.0f;
    L[lr::kPassState].setI(state);
    L[lr::kOnFraction].setR(on);
    if (state == ls::kOff || !(on > 0.0f)) {
        loopOff(rs, p, mode, groupAttachments(rs, p));
        return;
    }
    const float tin = N[fn::kTemperature].r(), range = L[lr::kThrottling].r();
    if (state == ls::kFloat) {
        // Only a side the hour has available (words 334, 335 by the day's
        // state): a heating loop that floated above its setpoint must not
        // turn to cooling against a cooling setpoint it does not have.
        const bool canCool = L[lr::kCoolAvailable].r() > 0.0f, canHeat = L[lr::kHeatAvailable].r() > 0.0f;
        if (canCool && sideSetpoint(rs, p, true) - 0.5f * range < tin) state = ls::kCool;
        else if (canHeat && sideSetpoint(rs, p, false) + 0.5f * range > tin) state = ls::kHeat;
        L[lr::kPassState].setI(state);
    }
    // Flows.
    float outFlow = passFlow(rs, out, on), inFlow = passFlow(rs, in, on), makeup = 0.0f, recirc = 0.0f;
    const float tmk = L[lr::kMakeupTemp].r();
    if (type == lp::kDhw && outFlow > 0.0f) {
        makeup = std::max(outFlow - inFlow, 0.0f);
        if (makeup < 0.0001f * outFlow) makeup = 0.0f;
        if (inFlow < L[lr::kMinFlow].r()) {
            recirc = L[lr::kMinFlow].r() - inFlow;
            O[fn::kRequiredHead].setR(std::max(O[fn::kRequiredHead].r(), 2.0f));
        }
        outFlow = inFlow + makeup + recirc;
    }
    if (outFlow > O[fn::kMinFlow].r()) O[fn::kMinFlow].setR(outFlow);
    if (!(outFlow > 0.0f)) {
        loopOff(rs, p, mode, groupAttachments(rs, p));
        return;
    }
    // Head setpoint of the pass: 0.5 x the head range above its base at no
    // flow, 0.5 x below it at design flow.
    const float hr = std::clamp(0.5f - outFlow * L[lr::kDesignFlowInv].r(), -0.5f, 0.5f);
    if (L[lr::kHeadControl].i() == 1)
        L[lr::kHeadSetpoint].setR(O[fn::kRequiredHead].r() + L[lr::kHeadRange].r() * hr);
    else if (L[lr::kHeadControl].i() == 2)
        L[lr::kHeadSetpoint].setR(L[lr::kHeadInUse].r() + L[lr::kHeadRange].r() * hr);
    const std::int32_t pump = pumpOf(rs, p);
    const bool supplyPump = pump > 0 && supplySide(rs, p), returnPump = pump > 0 && !supplyPump;
    // The pump's words (read only when there is one) through one checked span.
    Word* const PU = pump > 0 ? rs.aa.span(static_cast<std::int64_t>(pump) + 1, pu::kLength) - 1 : nullptr;
    if (pump > 0) {
        PU[pu::kOnFraction].setR(on);
        PU[pu::kFlow].setR(R(rs, supplyPump ? out : in, fn::kMinFlow));
        callPump(rs, pump, 21);
        if (rs.status() != 0) return;
    }
    // Starting heads of the mixed inlet and the equipment groups.
    const std::int32_t mixedNode = L[lr::kMixedNode].i();
    std::int32_t groupNode[3];
    for (int g = 0; g < 3; ++g) groupNode[g] = L[lr::kGroup1Node + g].i();
    // Their words (a group without a node has none) through one checked span each.
    auto words = [&](std::int32_t n) {
        return n > 0 ? rs.aa.span(static_cast<std::int64_t>(n) + 1, kNodeHourWords) - 1 : nullptr;
    };
    Word* const MX = words(mixedNode);
    Word* const GW[3] = {words(groupNode[0]), words(groupNode[1]), words(groupNode[2])};
    auto head = [&](const Word* n, int w) { return n ? n[w].r() : 0.0f; };
    auto setHead = [&](Word* n, int w, float v) {
        if (n) n[w].setR(v);
    };
    const float pumpHead = pump > 0 ? PU[pu::kHead].r() : 0.0f;
    auto change = [&](int g) { return L[lr::kGroupHeadChange + 3 * g].r(); };
    if (returnPump) {
        setHead(MX, fn::kAvailableHead, type == lp::kDhw ? 888.0f : pumpHead);
        setHead(GW[2], fn::kRequiredHead, L[lr::kHeadSetpoint].r());
        setHead(GW[2], fn::kAvailableHead, O[fn::kRequiredHead].r());
    } else {
        setHead(MX, fn::kAvailableHead, N[fn::kAvailableHead].r());
        setHead(GW[2], fn::kRequiredHead, L[lr::kHeadSetpoint].r() - pumpHead);
        setHead(GW[2], fn::kAvailableHead, O[fn::kRequiredHead].r() - pumpHead);
    }
    setHead(GW[1], fn::kAvailableHead, head(GW[2], fn::kAvailableHead) - change(2));
    setHead(GW[0], fn::kAvailableHead, head(GW[1], fn::kAvailableHead) - change(1));
    setHead(GW[1], fn::kRequiredHead, head(GW[2], fn::kRequiredHead) - change(2));
    const float c = L[plantwords::loopfluid::kCapacityFactor].r();
    const float tout = O[fn::kTemperature].r();
    const float load = makeup * c * (tmk - tout) + inFlow * c * (tin - tout);
    // A loop floating by the day that a pass turned to one side controls to
    // that side's setpoint (the one its test used): the day sets no setpoint
    // for a floating state, so word 299 holds whatever an earlier state left
    // (0 in a water-loop heat-pump loop, which always floats by the day).
    const bool floatingDay = L[lr::kDayState].i() == ls::kFloat;
    auto sp = [&](std::int32_t st) {
        return floatingDay ? sideSetpoint(rs, p, st == ls::kCool) : L[lr::kSetpoint].r();
    };
    const std::int32_t internal = L[lr::kInternalHistories].i();
    const GroupAttachments groups = groupAttachments(rs, p);
    const std::int32_t primary = groups.total();
    float target = L[lr::kSetpoint].r(), last = tout, mixedT = tout;
    for (int it = 1; it <= kMaxIterations; ++it) {
        float tmix = (inFlow * tin + recirc * tout + makeup * tmk) / outFlow;
        if (returnPump) tmix += PU[pu::kRise].r();
        mixedT = tmix;
        const float pumpHeat = pump > 0 ? PU[pu::kHeat].r() : 0.0f;
        const float supplyRise = supplyPump ? PU[pu::kRise].r() : 0.0f;
        const float capSum = L[305].r() + L[308].r() + L[311].r();
        state = L[lr::kPassState].i();
        if (state == ls::kHeat) {
            const float h = -std::min(load + pumpHeat, 0.0f);
            L[lp::kLoad].setR(h);
            if (L[lr::kHeatControl].i() == 4)
                target = std::clamp(O[fn::kTarget].r() + 1.0f, L[75].r(), L[74].r());
            else
                target = capSum > 0.0f ? sp(state) + range * std::clamp(0.5f - h / capSum, -0.5f, 0.5f) : sp(state);
            target -= supplyRise;
            if (target <= tmix) {
                L[lr::kPassState].setI(ls::kFloat);
                tmix = std::min(tmix, target + 50.0f);
            }
        } else if (state == ls::kCool) {
            const float q = std::max(load + pumpHeat, 0.0f);
            L[lp::kLoad].setR(q);
            if (L[lr::kCoolControl].i() == 4)
                target = (type == lp::kWlhp || type == lp::kCw)
                             ? L[lr::kCoolDesignT].r()
                             : std::clamp(O[fn::kTarget].r() - 1.0f, L[75].r(), L[74].r());
            else
                target = capSum > 0.0f ? sp(state) + range * std::clamp(q / capSum - 0.5f, -0.5f, 0.5f) : sp(state);
            target -= supplyRise;
            if (target >= tmix) L[lr::kPassState].setI(ls::kFloat);
        }
        state = L[lr::kPassState].i();
        if (state == ls::kFloat) target = tmix;
        L[lr::kTarget].setR(target);
        const std::int32_t mixed = L[lr::kMixedNode].i();
        setR(rs, mixed, fn::kTemperature, tmix);
        setR(rs, mixed, fn::kFlow, outFlow);
        CNVGCHECK(rs, 2, L[lp::kHistory - 4].i());
        float prev = tmix;
        for (int g = 0; g < 3; ++g) {
            const std::int32_t node = L[lr::kGroup1Node + g].i();
            if (node <= 0) continue;
            if (groups.count[g] == 0) {
                GW[g][fn::kTemperature].setR(prev);
                GW[g][fn::kFlow].setR(outFlow);
                L[lr::kGroupHeadChange + 3 * g].setR(0.0f);  // nothing in the group changes the head
                continue;
            }
            float gt = target;
            if (g == 1) {
                const float c2 = L[308].r(), c3 = L[311].r(), given = L[lr::kShare].r();
                float share = given != kNotGiven ? given : (c2 > 0.0f ? c2 / (c2 + c3) : 0.5f);
                gt = (c2 == 0.0f && given != 1.0f) ? prev : prev + (target - prev) * share;
            }
            GW[g][fn::kTarget].setR(gt);
            GW[g][fn::kFlow].setR(outFlow);
            callItems(rs, node, state + (g == 0 ? 21 : 20));
            float cap = 0.0f, aux = 0.0f;
            std::int32_t met = 0;
            // The equipment offers flows (word 21) and takes its share of the
            // group's flow (word 16): the control shares the loop's flow.
            const float groupLoad = outFlow;
            const std::int32_t ctrl = state == ls::kHeat ? L[lp::kImposedA].i() : L[lp::kImposedB].i();
            if (g > 0 && (state == ls::kHeat || state == ls::kCool) && ctrl > 0)
                FLUID_EQUIPCTRL(rs, ctrl, GW[g][node::kLink].i(), groupLoad, cap, aux, met);
            else
                FLUID_EQUIPCTRLDEFAULT(rs, GW[g][node::kLink].i(), groupLoad, cap, aux, met);
            L[305 + 3 * g].setR(cap);
            callItems(rs, node, state + (g == 0 ? 31 : 30));
            FluidNodeSums gs;
            gs.temperature = prev;
            fluidNodeSums(rs, node, gs);
            GW[g][fn::kTemperature].setR(gs.temperature);
            CNVGCHECK(rs, 2, L[lp::kHistory - 3 + g].i());
            prev = gs.temperature;
            L[lr::kGroupHeadChange + 3 * g].setR(head(GW[g], fn::kAvailableHead) - head(g == 0 ? MX : GW[g - 1], fn::kAvailableHead));
        }
        // Heads back from group 3.
        setHead(GW[1], fn::kAvailableHead, head(GW[2], fn::kAvailableHead) - change(2));
        setHead(GW[0], fn::kAvailableHead, head(GW[1], fn::kAvailableHead) - change(1));
        setHead(GW[1], fn::kRequiredHead, head(GW[2], fn::kRequiredHead) - change(2));
        setHead(GW[0], fn::kRequiredHead, head(GW[1], fn::kRequiredHead) - change(1));
        setHead(MX, fn::kRequiredHead, head(GW[0], fn::kRequiredHead) - change(0));
        // The pump at the hour's flow and the head it must make.
        if (pump > 0) {
            if (supplyPump) {
                PU[pu::kHeadWanted].setR(L[lr::kHeadSetpoint].r() - head(GW[2], fn::kAvailableHead));
                PU[pu::kFlow].setR(outFlow);
            } else {
                PU[pu::kHeadWanted].setR(head(MX, fn::kRequiredHead));
                PU[pu::kFlow].setR(inFlow + recirc);
            }
            callPump(rs, pump, PU[pu::kFlow].r() > 0.0f ? 31 : 30);
            if (rs.status() != 0) return;
        }
        // Without primary equipment the purchased supply holds the target.
        last = primary == 0 && state != ls::kFloat ? target : prev;
        if (internal <= 0 || ITERREQDHSTY(rs, internal) == 0) break;
        if (it >= 11) DUMPHSTYTRACK(rs, internal);
        if (it == 11) {
            MSGSIM(rs, -2);
            const auto& t = rs.sim.time;
            messageLine(rs, "Central Plant: " + loopName(rs, p) + " failed to");
            messageLine(rs, "converge in 10 iterations.  Number failed:" + fortio::editI(NUMHSTYFLAGS(rs, internal), 5));
            messageLine(rs, "Mon/Day/Hr: " + fortio::editI(t.i(time_::kMonth), 2) + "/" +
                                fortio::editI(t.i(time_::kDay), 2) + "/" + fortio::editI(t.i(time_::kHour), 2));
        }
    }
    if (floatingDay && L[lr::kPassState].i() == ls::kFloat) last = floatTowardsSide(rs, p, mixedT, last);
    // Outlet, by the pump's position.
    if (supplyPump) {
        O[fn::kAvailableHead].setR(head(GW[2], fn::kAvailableHead) + PU[pu::kHead].r());
        last += PU[pu::kRise].r();
    } else if (returnPump) {
        setHead(MX, fn::kAvailableHead, PU[pu::kHead].r());
        for (int g = 0; g < 3; ++g)
            setHead(GW[g], fn::kAvailableHead, head(g == 0 ? MX : GW[g - 1], fn::kAvailableHead) + change(g));
        O[fn::kAvailableHead].setR(head(GW[2], fn::kAvailableHead));
    } else {
        O[fn::kAvailableHead].setR(L[lr::kPrimaryCount].i() == 0 ? L[lr::kHeadSetpoint].r() : head(GW[2], fn::kAvailableHead));
    }
    // Within 10 F of the target as the water leaves: after a supply pump that
    // is the target plus the pump's rise (the target was lowered by it). At a
    // trickle of flow the rise is large, and a clamp around the pre-pump target
    // put a chilled-water supply at -58 F.
    const float leavingTarget = target + (supplyPump ? PU[pu::kRise].r() : 0.0f);
    const float outT = std::clamp(last, leavingTarget - 10.0f, leavingTarget + 10.0f);
    O[fn::kTemperature].setR(outT);
    O[fn::kFlow].setR(outFlow);
    N[fn::kFlow].setR(inFlow);
    L[lr::kLastPassState].setI(L[lr::kPassState].i());
    CNVGCHECK(rs, mode == 31 ? 0 : 1, L[lp::kHistory].i());
    L[lr::kOutletTemp].setR(outT);
    L[lp::kLoad].setR(L[lp::kLoad].r() * on);
    purchase(rs, p, primary);
    for (int g = 1; g < 3; ++g)
        if (groups.node[g] > 0 && groups.count[g] > 0) callItems(rs, groups.node[g], mode + 7);
    if (L[plantwords::loopfluid::kModelFlag].i() == 2) H2OPROP_FT(rs, p, 0.5f * (tin + outT));
    L[lr::kEndOfPass].setR(outT);
}

// Mode 50: the statistics of the outlet's flow (sums and peaks, bins) and,
// when PS-H is asked for, the loop's page on them.
void statistics50(RunState& rs, std::int32_t p) {
    const std::int32_t out = I(rs, p, lr::kOutletNode);
    if (out <= 0) return;
    const std::int32_t s2 = NEWSTAT2(rs, out, fn::kFlow, 0, 1.0f);
    const std::int32_t s5 = NEWSTAT5(rs, out, fn::kFlow, 0, 1.0f);
    if (plantFlag(rs, lr::kPshReport))
        setI(rs, p, lr::kReportBlock, NEWREPORT_H(rs, p, lr::kPshFormat, 4, 5, 6, {s2, 0, 0, 0}, {s5, 0, 0}, 0, 0, 0));
}

// Mode 54: the page's attachment lines with the design flow, head and load
// (the cooling design load of a loop that cools, else the heating one). The
// caption record carries, unprinted, the design heating and cooling loads
// (Btu/h), the volume of the supply and return circuits (gal) and the
// fluid's specific heat (Btu/lb F) for the readers of the result files.
void summary54(RunState& rs, std::int32_t p) {
    const std::int32_t block = I(rs, p, lr::kReportBlock);
    if (block <= 0) return;
    const float cool = R(rs, p, lr::kCoolDesignLoad), heat = R(rs, p, lr::kHeatDesignLoad);
    float volume = 0.0f;
    for (int side : {lr::kSupplyCircuit, lr::kReturnCircuit}) {
        const std::int32_t c = I(rs, p, side);
        if (c > 0) volume += R(rs, c, plantwords::circuitrec::kVolume);
    }
    compression::attachmentRecords(rs, p, block, {R(rs, p, lr::kDesignFlow), R(rs, p, lr::kDesignHead), cool != 0.0f ? cool : heat},
                                   {heat, cool, volume, R(rs, p, plantwords::loopfluid::kSpecificHeat)});
}

}  // namespace

void FLUIDPLANT(RunState& rs, std::int32_t mode, std::int32_t& rec) {
    const std::int32_t p = plantOwner(rs, rec);
    if (p <= 0) return;
    // The hour's sweeps first, ahead of the other modes' dispatch; each is
    // taken with its mode known.
    if (mode == 31) return hourlyPass(rs, p, 31);
    if (mode == 32) return hourlyPass(rs, p, 32);
    switch (mode) {
    case 201: setup201(rs, p); break;
    case 202:
        // The pump learns what it serves and whose fluid it moves.
        if (pumpOf(rs, p) > 0) {
            setI(rs, pumpOf(rs, p), pu::kServed, p);
            setI(rs, pumpOf(rs, p), pu::kLoop, p);
        }
        break;
    case 203: nodes203(rs, p); break;
    case 52:
        // The loop's own page, then its pump's and its equipment's.
        REPORT_H(rs, mode, I(rs, p, lr::kReportBlock));
        callPump(rs, pumpOf(rs, p), mode);
        for (int g = 1; g < 3; ++g) {
            const std::int32_t node = I(rs, p, lr::kGroup1Node + g);
            if (node > 0 && attachments(rs, node) > 0) callItems(rs, node, mode);
        }
        break;
    case 50: statistics50(rs, p); break;
    case 54: summary54(rs, p); break;
    case 208: histories208(rs, p); break;
    case 209: lists209(rs, p); break;
    case 205: checks205(rs, p); break;
    case 10: dayStart(rs, p); break;
    case 11: hourPrep(rs, p); break;
    case 110: design110(rs, p); break;
    case 111: sizing111(rs, p); break;
    case 119: after119(rs, p); break;
    default: break;
    }
}

}  // namespace engine
