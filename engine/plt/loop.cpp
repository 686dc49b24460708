// Circulation loops: set-up, checks, the day's state and setpoint, the
// hour's preparation and the sizing checks.
#include "engine/plt/loop.h"

#include <algorithm>
#include <cmath>

#include "engine/messages.h"
#include "engine/plt/bypass.h"
#include "engine/plt/fluid.h"
#include "engine/weather.h"
#include "internal.h"

namespace engine {

using namespace plt;
namespace lr = plantwords::looprec;
namespace ls = plantwords::loopstate;
namespace fn = plantwords::fluidnode;
namespace lp = plantwords::loop;

namespace {

constexpr float kNotGiven = -66666.0f;

std::string loopName(const RunState& rs, std::int32_t p) { return nameOf(rs, p); }

// Entries of a node's attachment list (node word 11).
std::int32_t attachments(const RunState& rs, std::int32_t n) {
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
}

void hourPrep(RunState& rs, std::int32_t p) {
    const std::int32_t state = I(rs, p, lr::kDayState);
    setI(rs, p, lr::kPassState, state);
    setI(rs, p, lr::kLastPassState, lr::kNoPass);
    setR(rs, p, lr::kOnFraction, state == ls::kOff ? 0.0f : 1.0f);
    const bool heat = state == ls::kFloat || state == ls::kHeat, cool = state == ls::kFloat || state == ls::kCool;
    setR(rs, p, lr::kHeatAvailable, heat ? 1.0f : 0.0f);
    setR(rs, p, lr::kCoolAvailable, cool ? 1.0f : 0.0f);
}

void setup201(RunState& rs, std::int32_t p) {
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
    std::int32_t primary = 0;
    for (int g = 0; g < 3; ++g) primary += attachments(rs, I(rs, p, lr::kGroup1Node + g));
    setI(rs, p, lr::kPrimaryCount, primary);
    if (primary == 0) {
        MSGSIM(rs, -2);
        messageLine(rs, "Plant: " + name + " has no primary equipment.");
        messageLine(rs, "The supply temperature setpoint will be maintained");
        messageLine(rs, "all hours, and no primary equipment energy will be ");
        messageLine(rs, "calculated.");
    }
}

void sizing111(RunState& rs, std::int32_t p) {
    const std::int32_t out = I(rs, p, lr::kOutletNode);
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
    setR(rs, p, lr::kDesignFlow, flow * ratio);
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

}  // namespace

void FLUIDPLANT(RunState& rs, std::int32_t mode, std::int32_t& rec) {
    const std::int32_t p = plantOwner(rs, rec);
    if (p <= 0) return;
    switch (mode) {
    case 201: setup201(rs, p); break;
    case 203: nodes203(rs, p); break;
    case 205: checks205(rs, p); break;
    case 10: dayStart(rs, p); break;
    case 11: hourPrep(rs, p); break;
    case 111: sizing111(rs, p); break;
    case 119: after119(rs, p); break;
    default: break;
    }
}

}  // namespace engine
