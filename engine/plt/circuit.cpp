// Fluid circuits: pipe heat exchange, design pipe loss, stored heat and the
// design pressure-drop base.
#include "engine/plt/circuit.h"

#include <algorithm>
#include <cmath>

#include "engine/messages.h"
#include "engine/plt/bypass.h"
#include "engine/plt/fluid.h"
#include "engine/weather.h"
#include "internal.h"

namespace engine {

using namespace plt;
namespace cr = plantwords::circuitrec;
namespace fn = plantwords::fluidnode;
namespace lf = plantwords::loopfluid;

namespace {

constexpr float kAskNode = -88888.0f;

float capacityFactor(const RunState& rs, std::int32_t circuit) {
    const std::int32_t loop = I(rs, circuit, cr::kLoop);
    return loop > 0 ? R(rs, loop, lf::kCapacityFactor) : 0.0f;
}

float surroundings(RunState& rs, std::int32_t circuit) {
    switch (I(rs, circuit, cr::kSurroundings)) {
    case 1: {
        const std::int32_t zone = I(rs, circuit, cr::kZone);
        return zone > 0 ? R(rs, zone, cr::kZoneTemperature) : rs.sim.weath.r(wth::kDryBulb);
    }
    case 2: return rs.sim.weath.r(wth::kDryBulb);
    case 3: {
        const std::int32_t s = I(rs, circuit, cr::kFixedSchedule);
        return s == 0 ? R(rs, circuit, cr::kFixedT) : scheduleValue(rs, s);
    }
    case 4: {
        const int month = std::clamp(rs.sim.time.i(time_::kMonth), 1, 12);
        return rs.sim.weath.r(36 + month) - 460.0f;
    }
    default: return rs.sim.weath.r(wth::kDryBulb);
    }
}

}  // namespace

void FLUIDCIRCUIT_DQ(RunState& rs, std::int32_t pipeNode, std::int32_t direction, float enteringTemp, float& heat,
                     float& change) {
    heat = 0.0f;
    change = 0.0f;
    if (pipeNode <= 0) return;
    const std::int32_t circuit = I(rs, pipeNode, node::kOwner);
    if (circuit <= 0) return;
    const std::int32_t in = I(rs, circuit, cr::kInletNode), far = I(rs, circuit, cr::kFarNode);
    const float flow = in > 0 ? R(rs, in, fn::kFlow) : 0.0f;
    const float c = capacityFactor(rs, circuit);
    const float ts = surroundings(rs, circuit);
    float t = enteringTemp;
    if (t == kAskNode) {
        const std::int32_t n = direction == 2 ? far : in;
        t = n > 0 ? R(rs, n, fn::kTemperature) : ts;
    }
    const float ua = R(rs, pipeNode, cr::kPipeUa);
    if (flow > 0.00001f && c > 0.0f) {
        const float e = 1.0f - std::exp(-ua / (c * flow));
        change = (ts - t) * e;
        if (direction == 2 && e < 1.0f) change /= (1.0f - e);
        heat = change * c * flow;
    } else {
        change = (ts - R(rs, circuit, cr::kMixLast)) * R(rs, circuit, cr::kDecay);
        heat = change * R(rs, circuit, cr::kCapacity);
    }
    // Without a UA the pipe surface takes the entering temperature.
    const float surface = ua > 0.0f ? ts - heat / ua : t;
    setR(rs, pipeNode, cr::kPipeSurface, surface);
    setR(rs, circuit, cr::kMix, surface);
}

void FLUIDCIRCUIT_DQDESIGN(RunState& rs, std::int32_t circuit) {
    const float c = capacityFactor(rs, circuit), flow = R(rs, circuit, cr::kDesignFlow);
    const std::int32_t pipe = I(rs, circuit, cr::kPipeNode);
    const float ua = R(rs, circuit, cr::kUa), dt = R(rs, circuit, cr::kDesignDt);
    const float diff = R(rs, circuit, cr::kDesignDifference);
    if (ua > 0.0f) {
        if (pipe > 0) setR(rs, pipe, cr::kPipeUa, ua);
        const float cf = c * flow;
        setR(rs, circuit, cr::kPipeDesignDt, cf > 0.0f ? (1.0f - std::exp(-ua / cf)) * diff : diff);
        return;
    }
    if (dt == 0.0f) return;
    setR(rs, circuit, cr::kPipeDesignDt, dt);
    // The change must be smaller than the fluid-to-surroundings difference
    // (same sign) for a pipe UA to exist.
    const float r = diff != 0.0f ? dt / diff : 0.0f;
    if (diff == 0.0f || r >= 1.0f || 1.0f / r < 0.5f) {
        MSGSIM(rs, -2);
        messageLine(rs, "In Circulation-Loop: " + nameOf(rs, I(rs, circuit, cr::kLoop)));
        messageLine(rs, "the pipe");
        messageLine(rs, "thermal losses based on the SUPPLY-LOSS-DT,");
        messageLine(rs, "HT-SETPT-T, and environmental temperature are");
        messageLine(rs, "either excessive or impossible.  Check these");
        messageLine(rs, "values for consistency.");
        return;
    }
    if (pipe > 0 && flow > 0.0f) setR(rs, pipe, cr::kPipeUa, -c * flow * std::log(1.0f - r));
}

void FLUIDNODE(RunState& rs, std::int32_t p, FluidNodeSums& s) {
    constexpr float kUndefined = -88888.0f, kHigh = 88888.0f;
    const bool isNode = p > 0 && isTagged(rs, p, idents::kNode);
    const std::int32_t list = isNode ? I(rs, p, node::kLink) : p;
    const float remembered = s.temperature;
    s = FluidNodeSums{};
    s.lowTarget = kHigh;
    s.lowHead = kHigh;
    s.highTarget = kUndefined;
    s.highRequired = kUndefined;
    float positive = 0, negative = 0, heat = 0, tsum = 0;
    const std::int32_t n = list > 0 ? listCount(rs, list) : 0;
    for (std::int32_t k = 1; k <= n; ++k) {
        const std::int32_t item = listItem(rs, list, k);
        if (item <= 0) continue;
        const float m = R(rs, item, node::kWeight);
        const float f = R(rs, item, fn::kFlow) * m;
        s.demand = std::max(s.demand, R(rs, item, 26));
        if (f > 0.0f) {
            positive += f;
            s.sum17 += m * R(rs, item, 17);
            s.sum18 += m * R(rs, item, fn::kFlowScaled);
            heat += R(rs, item, fn::kHeatFlow) * m;
            tsum += f * R(rs, item, fn::kTemperature);
            s.lowHead = std::min(s.lowHead, R(rs, item, fn::kAvailableHead));
        } else if (f < 0.0f) {
            negative += f;
            s.sum17 += m * R(rs, item, 17);
            s.sum18 += m * R(rs, item, fn::kFlowScaled);
        }
        if (R(rs, item, fn::kMinFlow) > 0.0f) {
            s.minFlow += m * R(rs, item, fn::kMinFlow);
            s.onFraction += (1.0f - s.onFraction) * R(rs, item, node::kVars);
            const float target = R(rs, item, fn::kTarget);
            if (target > kUndefined) {
                s.lowTarget = std::min(s.lowTarget, target);
                s.highTarget = std::max(s.highTarget, target);
            }
            const float required = R(rs, item, fn::kRequiredHead);
            if (required > kUndefined) s.highRequired = std::max(s.highRequired, required);
        }
    }
    s.temperature = positive > 0.0f ? tsum / positive : remembered;
    s.netFlow = positive + negative;
    s.minFlow = std::max(s.minFlow, s.netFlow);
    if (s.lowTarget == kHigh) s.lowTarget = kUndefined;
    if (isNode) setR(rs, p, fn::kHeatFlow, heat);
}

float circuitStoredHeat(RunState& rs, std::int32_t circuit, float flow) {
    const float m = flow * capacityFactor(rs, circuit);
    const float cap = R(rs, circuit, cr::kCapacity), stored = R(rs, circuit, cr::kStoredStart);
    if (!(m > 0.0f) || m + cap <= 0.0f) return 0.0f;
    const float mixed = (m * R(rs, circuit, cr::kMix) + stored) / (m + cap);
    setR(rs, circuit, cr::kStoredEnd, mixed * cap);
    const float change = (stored - mixed * cap) / m;
    setR(rs, circuit, cr::kStoredChange, change);
    return change;
}

float circuitDesignDropBase(const RunState& rs, std::int32_t circuit) {
    const float given = R(rs, circuit, cr::kGivenDrop);
    if (given != 0.0f) return given;
    const float length = R(rs, circuit, cr::kPipeLength);
    if (length > 0.0f) return length * 6.0f * 0.01f;
    return R(rs, circuit, cr::kTransitTime) * 60.0f * 4.0f * 6.0f * 0.01f;
}

}  // namespace engine
