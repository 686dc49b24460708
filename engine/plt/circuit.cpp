// Fluid circuits: pipe heat exchange, design pipe loss, stored heat and the
// design pressure-drop base.
#include "engine/plt/circuit.h"

#include <algorithm>
#include <cmath>

#include "engine/messages.h"
#include "engine/plt/bypass.h"
#include "engine/plt/fluid.h"
#include "engine/plt/loop.h"
#include "engine/weather.h"
#include "internal.h"

namespace engine {

using namespace plt;
namespace cr = plantwords::circuitrec;
namespace fn = plantwords::fluidnode;
namespace lf = plantwords::loopfluid;

namespace {

constexpr float kAskNode = -88888.0f;

[[gnu::always_inline]] inline float capacityFactor(const RunState& rs, std::int32_t circuit) {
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

bool circuitLoopMoves(const RunState& rs, std::int32_t circuit) {
    // A loop that is off this pass moves no water, whatever flow its loads
    // ask for (a three-way coil keeps its design flow on its node): its
    // circuits' water stands and exchanges through its stored heat. Taken as
    // flowing, its pipes lost heat that nothing supplied (7 MBtu a year for a
    // hot-water loop on demand outdoors).
    const std::int32_t loop = I(rs, circuit, cr::kLoop);
    return loop <= 0 || I(rs, loop, plantwords::looprec::kPassState) != plantwords::loopstate::kOff;
}

void FLUIDCIRCUIT_DQ(RunState& rs, std::int32_t pipeNode, std::int32_t direction, float enteringTemp, float& heat,
                     float& change) {
    heat = 0.0f;
    change = 0.0f;
    if (pipeNode <= 0) return;
    const std::int32_t circuit = I(rs, pipeNode, node::kOwner);
    if (circuit <= 0) return;
    const std::int32_t in = I(rs, circuit, cr::kInletNode), far = I(rs, circuit, cr::kFarNode);
    const float flow = in > 0 && (direction != 1 || circuitLoopMoves(rs, circuit)) ? R(rs, in, fn::kFlow) : 0.0f;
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
        // Without flow the water standing in the circuit exchanges with the
        // surroundings as its stored heat decays: over the hour its
        // temperature moves the fraction 1 - exp(-UA / C) of the way to the
        // surroundings' (C the water's heat capacity, Btu/F), unless a decay
        // fraction is given. The heat leaves the stored water, so the water
        // that flows again later arrives cooler (or warmer) by it.
        const float cap = R(rs, circuit, cr::kCapacity);
        float decay = R(rs, circuit, cr::kDecay);
        if (!(decay > 0.0f) && ua > 0.0f && cap > 0.0f) decay = 1.0f - std::exp(-ua / cap);
        const float stored = cap > 0.0f ? R(rs, circuit, cr::kStoredStart) / cap : R(rs, circuit, cr::kMixLast);
        change = (ts - stored) * decay;
        heat = change * cap;
        if (cap > 0.0f) setR(rs, circuit, cr::kStoredEnd, R(rs, circuit, cr::kStoredStart) + heat);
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

void FLUIDNODE(RunState& rs, std::int32_t p, FluidNodeSums& s) { fluidNodeSums(rs, p, s); }


// ---- the circuit record and its family routine --------------------------------

namespace {

namespace lr = plantwords::looprec;
namespace ls = plantwords::loopstate;

float half(const RunState& rs, std::int32_t loop, int w) { return 0.5f * R(rs, loop, w); }

std::int32_t loadsNode(const RunState& rs, std::int32_t c) {
    return I(rs, c, cr::kType) == 1 ? I(rs, c, cr::kFarNode) : I(rs, c, cr::kInletNode);
}

[[gnu::always_inline]] inline void copySums(RunState& rs, std::int32_t n, const FluidNodeSums& s) {
    Word* const w = rs.aa.span(static_cast<std::int64_t>(n) + node::kVars, 26 - node::kVars + 1) - node::kVars;
    w[node::kVars].setR(s.onFraction);
    w[26].setR(s.demand);
    w[fn::kFlow].setR(s.netFlow);
    w[17].setR(s.sum17);
    w[fn::kFlowScaled].setR(s.sum18);
    w[fn::kMinFlow].setR(s.minFlow);
}

[[gnu::always_inline]] inline float hourFlow(const RunState& rs, std::int32_t n, std::int32_t loop) {
    const Word* const w = rs.aa.span(static_cast<std::int64_t>(n) + node::kVars, fn::kFlowScaled - node::kVars + 1) - node::kVars;
    if (!(w[fn::kFlow].r() > 0.0f)) return 0.0f;
    float f = 0.0f;
    if (w[node::kVars].r() > 0.0f) f += w[17].r() / w[node::kVars].r();
    const float on = R(rs, loop, lr::kOnFraction);
    if (on > 0.0f) f += w[fn::kFlowScaled].r() / on;
    return f;
}

void circuitSetup(RunState& rs, std::int32_t c, std::int32_t mode) {
    const std::int32_t loop = I(rs, c, cr::kLoop);
    switch (mode) {
    case 201:
        resolveComponent(rs, c, cr::kLoop, pw::kind::kLoop);
        resolveComponent(rs, c, cr::kMeter, pw::kind::kMeter);
        resolveComponent(rs, c, cr::kEconomics, pw::kind::kEconomics);
        break;
    case 202:
        setI(rs, c, cr::kSub,
             NEWFLUIDPROPERTIES(rs, c, loop, plantwords::fluidsub::kTube, R(rs, c, cr::kRatedVelocity), 4000.0f, 2000.0f,
                                0.25f, 0.0f, 0.0f, R(rs, c, cr::kDiameter), R(rs, c, cr::kRoughness),
                                I(rs, loop, lr::kSecondFluid), R(rs, loop, 36), R(rs, loop, 37), 0.0f, 0.0f));
        if (I(rs, c, cr::kType) == 1 && R(rs, c, cr::kBypassFlow) > 0.0f)
            NEWFLUIDBYPASS(rs, c, loop, 2, R(rs, c, cr::kBypassFlow), 10.0f, c, I(rs, loop, lr::kReturnCircuit));
        break;
    case 203: {
        const bool supply = I(rs, c, cr::kType) == 1;
        const std::int32_t eu = NEWENDUSE(rs, c);
        // Supply: the inlet draws from the loop's outlet, the loads hang on the
        // far node. Return: the loads deliver into the inlet, the far node
        // delivers into the loop's inlet.
        const int t = supply ? 51 : 52;
        setI(rs, c, cr::kInletNode, NEWNODE(rs, loop, 0, c, supply ? loop : 0, t, supply ? 1 : 1, eu, 1.0f));
        setI(rs, c, cr::kFarNode, NEWNODE(rs, loop, 0, c, supply ? 0 : loop, t, supply ? 2 : 2, 0, 1.0f));
        setI(rs, c, cr::kPipeNode, NEWNODE(rs, loop, 0, c, 0, 31, 1, 0, 1.0f));
        break;
    }
    case 205: {
        std::int32_t list = 0;
        LISTNODES(rs, list, 0, 0, c, 0, 0, 0);
        setI(rs, c, cr::kNodeList, list);
        break;
    }
    case 208: {
        const std::int32_t n = loadsNode(rs, c);
        const std::int32_t params = rs.plt.ptrjsp.i(pw::ptrjsp::kParameters);
        TestedVars t{};
        t[0] = TestedVar{n + fn::kTemperature, params > 0 ? R(rs, params, pw::params::kTempTolerance) : 0.1f, 1};
        t[1] = TestedVar{n + fn::kAvailableHead, params > 0 ? R(rs, params, pw::params::kRelHeadTolerance) : 0.05f, 2};
        // What a changed circuit asks to recompute: a supply circuit the loads
        // hanging on its far node (they see a new supply temperature and head),
        // a return circuit the loop node its far node feeds (the loop sees a
        // new return temperature in the same forward sweep).
        const std::int32_t far = I(rs, c, cr::kFarNode);
        const std::int32_t asks = far > 0 ? I(rs, far, node::kLink) : 0;
        setI(rs, c, cr::kHistory, NEWHISTORY(rs, loop, 0, c, asks, n, 0, 0, 1.0f, t));
        break;
    }
    case 209: {
        std::int32_t list = 0;
        LISTHSTYS(rs, list, 0, 0, c);
        setI(rs, c, cr::kHistoryList, list);
        break;
    }
    default: break;
    }
}

void circuitSizing(RunState& rs, std::int32_t c) {
    const std::int32_t loop = I(rs, c, cr::kLoop);
    const bool supply = I(rs, c, cr::kType) == 1;
    const std::int32_t in = I(rs, c, cr::kInletNode), far = I(rs, c, cr::kFarNode);
    const std::int32_t loads = supply ? far : in, other = supply ? in : far;
    FluidNodeSums s;
    s.temperature = R(rs, loads, fn::kTemperature);
    FLUIDNODE(rs, loads, s);
    copySums(rs, loads, s);
    setR(rs, c, cr::kDesignFlow, s.netFlow);
    if (!(s.netFlow > 0.0f)) return;
    setR(rs, other, fn::kFlow, s.netFlow);
    setR(rs, other, fn::kMinFlow, s.netFlow);
    FLUIDCIRCUIT_DQDESIGN(rs, c);
    const float dt = R(rs, c, cr::kPipeDesignDt);
    if (supply) {
        const bool heat = I(rs, loop, lr::kDayState) == ls::kHeat;
        const float ft = heat ? s.highTarget : s.lowTarget;
        setR(rs, far, fn::kTarget, ft);
        setR(rs, in, fn::kTarget, ft - dt);
    } else {
        setR(rs, far, fn::kTemperature, s.temperature + dt);
    }
    const float drop = FLUIDDP_DESIGN(rs, I(rs, c, cr::kSub), s.netFlow, circuitDesignDropBase(rs, c));
    setR(rs, c, cr::kDesignDrop, drop);
    if (supply) {
        // The far end needs the highest head its loads need (a coil's design
        // drop and what lies behind it); the inlet that plus the circuit's drop.
        if (s.highRequired > -88888.0f) setR(rs, far, fn::kRequiredHead, s.highRequired);
        setR(rs, in, fn::kRequiredHead, R(rs, far, fn::kRequiredHead) + drop);
    } else {
        setR(rs, far, fn::kAvailableHead, s.lowHead + drop);
    }
    // The water the circuit holds: its share of LOOP-VOLUME, else its design
    // flow for its transit time, else for kDefaultTransitMinutes (a loop
    // with no water heats without bound on its pump's heat in idle hours:
    // nothing holds the heat that supply and return carry).
    // Loops that float by the day (2-pipe heating, steam, water-loop heat
    // pumps) step their float by their own rule, which takes no stored
    // water: they hold water only when LOOP-VOLUME gives it.
    const int type = I(rs, I(rs, c, cr::kLoop), pw::loop::kType);
    const bool floats = type == 5 || type == 6 || type == 7;
    const float transit = R(rs, c, cr::kTransitTime) > 0.0f ? R(rs, c, cr::kTransitTime)
                          : floats                          ? 0.0f
                                                            : cr::kDefaultTransitMinutes;
    const float volume = R(rs, c, cr::kVolumeGiven) > 0.0f ? R(rs, c, cr::kVolumeGiven) : s.netFlow * transit;
    setR(rs, c, cr::kVolume, volume);
    setR(rs, c, cr::kCapacity, volume * capacityFactor(rs, c) * 0.01666667f);
}

void circuitAfterSizing(RunState& rs, std::int32_t c) {
    const std::int32_t loop = I(rs, c, cr::kLoop);
    const bool supply = I(rs, c, cr::kType) == 1;
    const std::int32_t in = I(rs, c, cr::kInletNode), far = I(rs, c, cr::kFarNode);
    const std::int32_t loads = supply ? far : in;
    const std::int32_t list = I(rs, loads, node::kLink);
    const std::string name = nameOf(rs, loop);
    // A domestic loop is open: its loads draw from the supply circuit and
    // return no water, so its return circuit has nothing attached and no
    // flow by design; the supply circuit's check covers a loop without loads.
    const bool openReturn = !supply && I(rs, loop, pw::loop::kType) == pw::loop::kDhw;
    if (list <= 0 || listCount(rs, list) == 0) {
        if (!openReturn) {
            MSGSIM(rs, -2);
            messageLine(rs, "Fluid-Circuit: " + name + " has no attached");
            messageLine(rs, "loads.");
        }
    } else if (!(R(rs, c, cr::kDesignFlow) > 0.0f) && !openReturn) {
        MSGSIM(rs, -2);
        messageLine(rs, "Fluid-Circuit: " + name + " has zero");
        messageLine(rs, supply ? "design flow from its loads." : "design refrigerant flow from its loads.");
    }
    setR(rs, c, cr::kMix, 0.5f * (R(rs, in, fn::kTemperature) + R(rs, far, fn::kTemperature)));
    setR(rs, c, cr::kStoredEnd, R(rs, c, cr::kCapacity) * R(rs, c, cr::kMix));
}

// The heat the inlet and far nodes carry at `flow` relative to the loop's
// supply temperature (their words through the circuit's node spans).
[[gnu::always_inline]] inline void heatFlows(RunState& rs, std::int32_t loop, Word* in, Word* far, float flow) {
    const float cf = loop > 0 ? R(rs, loop, lf::kCapacityFactor) : 0.0f, to = R(rs, loop, lr::kOutletTemp);
    for (Word* n : {in, far}) n[fn::kHeatFlow].setR(flow * cf * (n[fn::kTemperature].r() - to));
}

// The circuit's pipe exchange with its surroundings through its pipe UA (set
// at design from SUPPLY-LOSS-DT or RETURN-LOSS-DT), or through the decay of
// its stored heat: the change of the fluid entering at `t` (direction 1) or
// leaving at `t` (direction 2); 0 for a pipe that exchanges nothing.
[[gnu::always_inline]] inline float pipeChange(RunState& rs, const Word* C, std::int32_t direction, float t,
                                               float& heat) {
    heat = 0.0f;
    const std::int32_t pipe = C[cr::kPipeNode].i();
    if (pipe <= 0 || !(R(rs, pipe, cr::kPipeUa) > 0.0f || C[cr::kDecay].r() > 0.0f)) return 0.0f;
    float change = 0.0f;
    FLUIDCIRCUIT_DQ(rs, pipe, direction, t, heat, change);
    return change;
}

// The forward sweep's pipe exchange of the fluid entering at `t` with the
// hour's `flow`: the heat into word 74, the change into word 79; the change
// the fluid takes (0 without flow: the pipe then exchanges with the stored
// heat, which the decay carries).
[[gnu::always_inline]] inline float pipeHour(RunState& rs, Word* C, float t, float flow) {
    float heat = 0.0f;
    const float change = pipeChange(rs, C, 1, t, heat);
    C[cr::kPipeHeat].setR(heat);
    C[cr::kPipeChange].setR(change);
    return flow > 0.00001f ? change : 0.0f;
}

// The words of a circuit's hour: its record's words through one checked
// span, and its inlet and far nodes' words 1 .. 26 (to the demand flag) the
// same way.
constexpr int kNodeHourWords = 26;

[[gnu::always_inline]] inline void circuitHour(RunState& rs, std::int32_t c, std::int32_t mode) {
    Word* const C = rs.aa.span(static_cast<std::int64_t>(c) + 1, cr::kLength) - 1;
    const std::int32_t loop = C[cr::kLoop].i();
    const bool supply = C[cr::kType].i() == 1;
    const std::int32_t in = C[cr::kInletNode].i(), far = C[cr::kFarNode].i();
    Word* const NI = rs.aa.span(static_cast<std::int64_t>(in) + 1, kNodeHourWords) - 1;
    Word* const NF = rs.aa.span(static_cast<std::int64_t>(far) + 1, kNodeHourWords) - 1;
    const std::int32_t sub = C[cr::kSub].i();
    const float cf = capacityFactor(rs, c);
    if (supply && mode == 31) {  // demand sweep
        FluidNodeSums s;
        s.temperature = NF[fn::kTemperature].r();
        fluidNodeSums(rs, far, s);
        copySums(rs, far, s);
        copySums(rs, in, s);
        if (s.minFlow > 0.0f) {
            const float on = s.onFraction;
            const float drop = FLUIDDP(rs, sub, on > 0.0f ? s.minFlow / on : s.minFlow);
            const float req = s.highRequired;
            NI[fn::kRequiredHead].setR(req < -888.0f ? -88888.0f : req + drop);
            const float ft = I(rs, loop, lr::kDayState) == ls::kHeat ? s.highTarget : s.lowTarget;
            NF[fn::kTarget].setR(ft);
            // The inlet's target also makes up what the pipe exchanges on the
            // way to the loads.
            float heat = 0.0f;
            const float pipe = ft < -888.0f ? 0.0f : pipeChange(rs, C, 2, ft, heat);
            C[cr::kPipeDemandChange].setR(pipe);
            NI[fn::kTarget].setR(ft < -888.0f ? -88888.0f : ft - C[cr::kStoredChange].r() - pipe);
        }
        CNVGCHECK(rs, 1, C[cr::kHistory].i());
        NI[fn::kHeatFlow].setR(NI[fn::kFlow].r() * cf * (NI[fn::kTemperature].r() - R(rs, loop, lr::kOutletTemp)));
    } else if (supply) {  // forward sweep
        const std::int32_t feed = NI[node::kLink].i();
        if (feed > 0) {
            NI[fn::kTemperature].setR(R(rs, feed, fn::kTemperature));
            NI[fn::kAvailableHead].setR(R(rs, feed, fn::kAvailableHead));
        }
        float t = NI[fn::kTemperature].r();
        C[cr::kMix].setR(t);
        const float moving = circuitLoopMoves(rs, c) ? NI[fn::kFlow].r() : 0.0f;
        t += pipeHour(rs, C, t, moving);
        if (moving > 0.0f) t += circuitStoredHeat(rs, c, moving);
        NF[fn::kTemperature].setR(t);
        const float q = hourFlow(rs, in, loop);
        C[cr::kHourFlow].setR(q);
        const float drop = q > 0.0f ? FLUIDDP(rs, sub, q) : 0.0f;
        C[cr::kHourDrop].setR(drop);
        NF[fn::kAvailableHead].setR(NI[fn::kAvailableHead].r() - drop);
        CNVGCHECK(rs, 1, C[cr::kHistory].i());
        heatFlows(rs, loop, NI, NF, NF[fn::kFlow].r());
    } else if (mode == 31) {  // return circuit, forward sweep
        FluidNodeSums s;
        s.temperature = NI[fn::kTemperature].r();
        fluidNodeSums(rs, in, s);
        copySums(rs, in, s);
        copySums(rs, far, s);
        // Nothing flows back from the loads: what circulates (the loop's
        // minimum flow through its bypass) returns at the supply temperature.
        if (!(s.netFlow > 0.0f)) s.temperature = R(rs, loop, lr::kOutletTemp);
        NI[fn::kTemperature].setR(s.temperature);
        float t = s.temperature;
        C[cr::kMix].setR(t);
        const float moving = circuitLoopMoves(rs, c) ? s.netFlow : 0.0f;
        t += pipeHour(rs, C, t, moving);
        if (moving > 0.0f) t += circuitStoredHeat(rs, c, moving);
        NF[fn::kTemperature].setR(t);
        heatFlows(rs, loop, NI, NF, NF[fn::kFlow].r());
        CNVGCHECK(rs, 1, C[cr::kHistory].i());
    } else {  // return circuit, return sweep
        const std::int32_t feed = NF[node::kLink].i();
        if (feed > 0) NF[fn::kAvailableHead].setR(R(rs, feed, fn::kAvailableHead));
        const float q = hourFlow(rs, in, loop);
        C[cr::kHourFlow].setR(q);
        const float drop = q > 0.0f ? FLUIDDP(rs, sub, q) : 0.0f;
        C[cr::kHourDrop].setR(drop);
        NI[fn::kAvailableHead].setR(NF[fn::kAvailableHead].r() + drop);
        const float minimum = NI[fn::kMinFlow].r(), on = NI[node::kVars].r();
        NI[fn::kRequiredHead].setR(NF[fn::kRequiredHead].r() + (minimum > 0.0f ? FLUIDDP(rs, sub, on > 0.0f ? minimum / on : minimum) : 0.0f));
        CNVGCHECK(rs, 1, C[cr::kHistory].i());
    }
}

}  // namespace

std::int32_t NEWFLUIDCIRCUIT(RunState& rs, std::int32_t loop, std::int32_t type) {
    const std::int32_t c = NEWRECORD(rs, cr::kLength);
    if (c == 0) return 0;
    auto& ptr = rs.plt.ptrplt;
    const int k = pw::kind::kFluidCircuit;
    // Append to the circuit list.
    std::int32_t last = ptr.i(pw::ptr::first(k));
    if (last <= 0) {
        ptr.setI(pw::ptr::first(k), c);
        ptr.setI(pw::ptr::length(k), cr::kLength);
    } else {
        LoopBound bound("fluid circuit chain", wordsInUse(rs));
        while (I(rs, last, pw::nextWord(k)) > 0) {
            bound.tick();
            last = I(rs, last, pw::nextWord(k));
        }
        setI(rs, last, pw::nextWord(k), c);
        setI(rs, c, pw::prevWord(k), last);
    }
    ptr.setI(pw::ptr::count(k), ptr.i(pw::ptr::count(k)) + 1);
    const bool supply = type == 1;
    rs.aa.setTxt(c, 1, supply ? "$Jfs" : "$Jfr");
    setI(rs, c, cr::kCircuitKind, I(rs, loop, pw::loop::kType) + (supply ? 0 : 10));
    setI(rs, c, cr::kOne, 1);
    setI(rs, c, cr::kType, type);
    setI(rs, c, cr::kAttachment, 1);
    const std::int32_t firstLoop = firstOf(rs, pw::kind::kLoop), len = lengthOf(rs, pw::kind::kLoop);
    setI(rs, c, cr::kLoop, len > 0 ? (loop - firstLoop) / len + 1 : 1);
    setR(rs, c, cr::kGivenDrop, half(rs, loop, 30));
    setR(rs, c, 24, R(rs, loop, 31));
    setR(rs, c, 25, R(rs, loop, 39));
    for (int w = 0; w < 3; ++w) setR(rs, c, cr::kRoughness + w, R(rs, loop, 40 + w));
    setR(rs, c, cr::kVolumeGiven, half(rs, loop, 28));
    setR(rs, c, cr::kTransitTime, half(rs, loop, 29));
    if (supply) setR(rs, c, cr::kBypassFlow, R(rs, loop, 44));
    setR(rs, c, 33, R(rs, loop, 82));
    const int loss[3] = {supply ? 86 : 88, supply ? 87 : 89, supply ? 91 : 90};
    for (int w = 0; w < 3; ++w) rs.aa.w(c + cr::kUa + w) = rs.aa.w(loop + loss[w]);
    for (int w = 0; w < 4; ++w) rs.aa.w(c + cr::kSurroundings + w) = rs.aa.w(loop + 92 + w);
    rs.aa.w(c + 45) = rs.aa.w(loop + 103);
    rs.aa.w(c + 46) = rs.aa.w(loop + 104);
    return c;
}

void FLUIDCIRCUITALGS(RunState& rs, std::int32_t mode, std::int32_t& rec) {
    const std::int32_t c = plantOwner(rs, rec);
    if (c <= 0) return;
    const std::int32_t type = I(rs, c, cr::kType);
    if (type != 1 && type != 2) return;
    // The hour's sweeps first, ahead of the other modes' dispatch; each is
    // taken with its mode known.
    if (mode == 31) return circuitHour(rs, c, 31);
    if (mode == 32) return circuitHour(rs, c, 32);
    switch (mode) {
    case 201:
    case 202:
    case 203:
    case 205:
    case 208:
    case 209: circuitSetup(rs, c, mode); break;
    case 10:
        setR(rs, c, cr::kMixLast, R(rs, c, cr::kMix));
        setR(rs, c, cr::kStoredStart, R(rs, c, cr::kStoredEnd));
        break;
    case 111: circuitSizing(rs, c); break;
    case 119: circuitAfterSizing(rs, c); break;
    default: break;
    }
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
