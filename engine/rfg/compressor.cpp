// Compressors of a suction group: capacity and power from performance
// curves of saturated suction and condensing temperature, corrected for
// suction superheat and unloading; the hermetic reciprocating and the
// centrifugal model; sizing at design and the COP check.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/csupport/framework.h"
#include "engine/csupport/summaries.h"
#include "engine/curves.h"
#include "engine/messages.h"
#include "engine/plant.h"
#include "engine/plt/words.h"
#include "engine/rfg/compressor.h"
#include "engine/rfg/frame.h"
#include "engine/rfg/properties.h"
#include "engine/rfg/refrigerant.h"
#include "engine/sys/hvac.h"
#include "compression_points.h"
#include "compression_reports.h"

namespace engine {

namespace {

namespace cw = rfgwords::compressor;
namespace nw = rfgwords::node;
namespace ck = rfgwords::curvekind;

// Models one compressor at a time, working on its words and its nodes' words in the shared work
// array. Set-up creates the nodes and links, design turns ratings into a capacity scale and a
// power scale, and the hourly steps use both. Within an hour the order matters: capacity is
// offered, the sums are cleared, accumulation adds weighted operating points, and finish scales
// the sums to the load. Curve results are reused at two levels: points kept per compressor, and
// points held by a suction group. Both levels keep a result only when the curve evaluations
// changed no counter and raised no error.
constexpr float kUnknown = -88888.0f;
// Pressures at or below this count as unknown, so the -88888 marker is caught by a plain
// comparison and need not match exactly.
constexpr float kUnknownAt = -888.0f;
constexpr float kDesignCondT = 100.0f;  // condensing temperature taken when the discharge pressure is unknown

// A short-lived view of one compressor, built on the stack for a single step. Its accessors read
// through index 0 as zero and drop writes to it, so the steps below can work with missing nodes
// without testing for them.
struct Comp {
    RunState& rs;
    std::int32_t c;
    bool centrifugal;
    // The words through the base pointer (the work array is never moved
    // during a run; an index outside it goes through the checked access).
    const RawWords a{rs.aa};
    float r(int w) const { return a.r(c, w); }
    std::int32_t i(int w) const { return a.i(c, w); }
    void set(int w, float v) { a.setR(c, w, v); }
    void setI(int w, std::int32_t v) { a.setI(c, w, v); }
    float n(std::int32_t p, int w) const { return p != 0 ? a.r(p, w) : 0.0f; }
    void nset(std::int32_t p, int w, float v) {
        if (p != 0) a.setR(p, w, v);
    }
    // The node at the other end of p's connection. The suction state is read from the inlet's link
    // and the discharge pressure from the outlet's link, not from the compressor's own nodes.
    std::int32_t link(std::int32_t p) const { return p != 0 ? a.i(p, node::kLink) : 0; }
    std::int32_t refg() const { return i(cw::kRefrigerant); }
    std::int32_t inlet() const { return i(cw::kInletNode); }
    std::int32_t outlet() const { return i(cw::kOutletNode); }
    std::int32_t upstream() const { return link(inlet()); }
    std::int32_t downstream() const { return link(outlet()); }
    // The word holds the index of the reference enthalpy, not its value, hence the second read.
    float href() const { return i(cw::kRefHeat) != 0 ? rs.aa.r(i(cw::kRefHeat)) : 0.0f; }
    float k() const { return rs.sys.miscd.r(miscd::kKwToBtu); }
    float curve(int w, float x, float y) { return CURVE(rs, c, i(w), x, y); }
    // The kind of the curve in word w, or 0 when the word names no curve.
    std::int32_t kindOf(int w) const {
        const std::int32_t p = i(w);
        return p > 0 ? rs.aa.i(static_cast<std::int64_t>(p) + curve::kKind) : 0;
    }
    std::string name() const { return componentName(rs, c); }
};

// The operating state at the offered suction temperature.
struct Point {
    // Here q is the full-load refrigerant flow, with its superheat correction but before
    // unloading; finish multiplies flow by an enthalpy difference to get heat. The ratio m is the
    // unloading, so q * m is what the compressor moves at this state.
    float ts = 0, tc = 0, sh = 0, hs = 0, q = 0, m = 1;
};

float condensingTAt(Comp& x, float p) {
    if (p <= kUnknownAt) return kDesignCondT;
    return REFGT_FP(x.rs, x.refg(), p);
}

// The pressure a compressor discharges against (kUnknown without a
// downstream node).
float dischargePressure(Comp& x) {
    const std::int32_t d = x.downstream();
    return d != 0 ? x.n(d, nw::kPressure) : kUnknown;
}

float condensingT(Comp& x) { return condensingTAt(x, dischargePressure(x)); }

// Used at design only. The hourly path in state works superheat from the kept vapour enthalpy and
// specific heat instead.
float superheat(Comp& x, float ts, float hs) { return refgSuperheatAbove(x.rs, x.refg(), ts, hs); }

// The share of full capacity left after unloading. For mode 1 with midpoint 20, range 4 and
// minimum ratio 0.25, a suction temperature of 21 gives f = 1 * 0.25 + 0.5 = 0.75, and the result
// is 0.75 * 0.75 + 0.25 = 0.8125. The inverse width and span come from design110, which must have
// run.
float unloading(Comp& x, float ts) {
    float f;
    switch (x.i(cw::kCapCtrl)) {
        case 1: f = (ts - x.r(cw::kUnloadMidT)) * x.r(cw::kUnloadInvWidth) + 0.5f; break;
        case 2: f = (x.n(x.i(cw::kControlNode), node::kVars) - x.r(cw::kMinCtrlSignal)) * x.r(cw::kUnloadInvWidth); break;
        default: return 1.0f;
    }
    // Outside the control range the ratio stays at the minimum or at full capacity instead of
    // following the line further.
    f = std::clamp(f, 0.0f, 1.0f);
    return f * x.r(cw::kUnloadSpan) + x.r(cw::kMinUnloadRatio);
}

// ---- the kept operating points ------------------------------------------------

using Kept = RfgState::CompressorPoints;
using KeptPoint = RfgState::CompressorPoint;

// The out-of-range and extrapolation counts of the curve in word w: a curve
// evaluation that leaves them unchanged had its values inside the limits,
// and repeating it changes nothing but returns the same value.
std::int64_t curveCounts(Comp& x, int w) {
    const std::int32_t p = x.i(w);
    // Without a curve the count is 0 both before and after an evaluation, so a missing curve does
    // not stop a point from being kept.
    if (p <= 0) return 0;
    std::int64_t s = 0;
#pragma GCC unroll 8
    // Relies on the counters lying side by side between these two words. Only a change in the sum
    // matters, not which counter moved.
    for (int k = curve::kXOutOfRange; k <= curve::kYExtrapolations; ++k)
        s += x.rs.aa.i(static_cast<std::int64_t>(p) + k);
    return s;
}

// The compressor's kept points, dropped when a word they were made from has
// changed since.
Kept& keptOf(Comp& x) {
    auto& all = x.rs.rfg.compressorPoints;
    Kept* k = nullptr;
    for (auto& e : all)
        if (e.c == x.c) {
            k = &e;
            break;
        }
    if (k == nullptr) {
        all.push_back({});
        k = &all.back();
        k->c = x.c;
    }
    // The words read, checked once: curves 30-38, refrigerant 63.
    static_assert(cw::kCapFT < cw::kPowerFT && cw::kPowerFT < cw::kPowerFPlr && cw::kPowerFPlr < cw::kRefrigerant);
    const Word* w = x.rs.aa.span(static_cast<std::int64_t>(x.c) + cw::kCapFT, cw::kRefrigerant - cw::kCapFT + 1);
    const auto at = [w](int word) -> const Word& { return w[word - cw::kCapFT]; };
    // What a kept point's values depend on besides its temperature and pressure. The scales, the
    // superheat curves and the unloading words are left out because state, poweredAt and
    // partLoadAt apply them afresh to the kept curve values, or, for the unloading ratio, compare
    // it.
    const std::array<std::int32_t, 5> made{at(cw::kRefrigerant).i(), at(cw::kCapFT).i(), at(cw::kPowerFT).i(),
                                           at(cw::kPowerFPlr).i(), x.centrifugal ? 1 : 0};
    if (made != k->made) {
        // Setting the count to 0 is enough to drop the points; state overwrites a slot whole
        // before using it again.
        k->made = made;
        k->count = 0;
        k->next = 0;
    }
    return *k;
}

// The suction groups' held points are cleared for every balance, not only for those that use this
// compressor, since nothing here tells which of them do.
void forget(RunState& rs, std::int32_t c) {
    for (auto& e : rs.rfg.compressorPoints)
        if (e.c == c) e.count = e.next = 0;
    for (auto& b : rs.rfg.suctionBalances) b.held.clear();
}

// The operating state at the offered suction temperature; the kept point of
// its suction temperature and discharge pressure in e (null when it could
// not be kept).
Point state(Comp& x, KeptPoint*& e) {
    // Looks up the kept point for this temperature and pressure, works it if there is none, then
    // applies what may differ between calls: superheat, scale and unloading. The suction enthalpy
    // is not part of the key because only the superheat depends on it.
    Point p;
    const std::int32_t up = x.upstream();
    p.ts = x.n(up, nw::kRequiredTemp);
    p.hs = x.n(up, nw::kEnthalpy);
    const float pd = dischargePressure(x);
    Kept& k = keptOf(x);
    e = nullptr;
    for (int j = 0; j < k.count; ++j) {
        KeptPoint& c = k.points[static_cast<std::size_t>(j)];
        // Exact comparison on purpose: a kept value may replace an evaluation only for identical
        // inputs, otherwise results would depend on which points came before.
        if (c.ts == p.ts && c.pd == pd) {
            e = &c;
            break;
        }
    }
    KeptPoint fresh;
    if (e == nullptr) {
        // The vapour's enthalpy and cp at the suction temperature (what the
        // superheat is taken against), the condensing temperature and the
        // capacity curve there.
        RunState& rs = x.rs;
        const std::int32_t r = x.refg();
        // One table position serves both lookups, since vapour enthalpy and specific heat are
        // taken at the same temperature.
        const float pos = REFGTABLEPOSITION(rs, r, rfgwords::refrigerant::kRowTemperature, p.ts);
        fresh.ts = p.ts;
        fresh.pd = pd;
        fresh.hv = REFGTABLEVALUE(rs, r, rfgwords::refrigerant::kRowVaporEnthalpy, pos);
        fresh.cpv = REFGTABLEVALUE(rs, r, rfgwords::refrigerant::kRowVaporCp, pos);
        fresh.tc = condensingTAt(x, pd);
        const std::int64_t before = curveCounts(x, cw::kCapFT);
        fresh.cap = x.curve(cw::kCapFT, p.ts, fresh.tc);
        // A point whose curve ran out of range, or that met an error, is not kept. It is evaluated
        // again next time, so the counters go on rising as they would without any keeping.
        if (rs.status() != wctrl::kErrors && curveCounts(x, cw::kCapFT) == before) {
            // The slots form a ring: once they are full, the new point replaces the oldest one and
            // the count stays at the number of slots.
            KeptPoint& c = k.points[static_cast<std::size_t>(k.next)];
            k.next = (k.next + 1) % static_cast<int>(k.points.size());
            k.count = std::min(k.count + 1, static_cast<int>(k.points.size()));
            c = fresh;
            e = &c;
        }
    }
    // Refers to the kept slot or to the local copy, so the rest of the function is the same
    // whether or not the point could be kept.
    const KeptPoint& v = e != nullptr ? *e : fresh;
    // Superheat above the saturated vapour at the suction temperature.
    p.sh = p.hs > v.hv ? (p.hs - v.hv) / v.cpv : 0.0f;
    p.tc = v.tc;
    // The superheat curve takes the same value for both arguments. It is evaluated on every call
    // because the enthalpy can move while temperature and pressure stand still.
    p.q = v.cap * x.r(cw::kCapScale) * x.curve(cw::kCapFSH, p.sh, p.sh);
    p.m = unloading(x, p.ts);
    return p;
}

// Full-load power with its superheat correction (kW); the power curve's value
// at the point is kept with it.
float poweredAt(Comp& x, const Point& p, KeptPoint* e) {
    // An efficiency curve gives cooling per unit of power, so power is heat divided by its value;
    // any other kind gives the power factor directly. The stored scale already includes the
    // conversion from Btu for the efficiency kind (see the end of design111).
    const bool efficiency = x.kindOf(cw::kPowerFT) == ck::kEfficiency;
    float c36;
    // Only the raw curve value is reused; scale and superheat correction are applied again below.
    // A null e means there is nowhere to keep the value, and the curve is evaluated.
    if (e != nullptr && e->powered) {
        c36 = e->power;
    } else {
        const std::int64_t before = curveCounts(x, cw::kPowerFT);
        c36 = x.curve(cw::kPowerFT, p.ts, p.tc);
        if (e != nullptr && x.rs.status() != wctrl::kErrors && curveCounts(x, cw::kPowerFT) == before) {
            e->powered = true;
            e->power = c36;
        }
    }
    // Full-load power before the superheat and part-load corrections.
    float p1;
    if (efficiency) {
        // A curve value of zero gives zero power instead of a division by zero.
        p1 = c36 != 0.0f ? (p.hs - x.href()) * p.q * x.r(cw::kPowerScale) / c36 : 0.0f;
    } else {
        p1 = c36 * x.r(cw::kPowerScale);
    }
    const float c37 = x.curve(cw::kPowerFSH, p.sh, p.sh);
    return p1 * c37;
}

// The hermetic kind's part-load power factor at the point's unloading ratio.
float partLoadAt(Comp& x, const Point& p, KeptPoint* e) {
    // The ratio is checked as well, because with control by signal the same temperature and
    // pressure can come with another unloading ratio. One ratio is remembered per point, and a new
    // one replaces it.
    if (e != nullptr && e->plrKept && e->m == p.m) return e->plr;
    const std::int64_t before = curveCounts(x, cw::kPowerFPlr);
    const float v = x.curve(cw::kPowerFPlr, p.m, p.m);
    if (e != nullptr && x.rs.status() != wctrl::kErrors && curveCounts(x, cw::kPowerFPlr) == before) {
        e->plrKept = true;
        e->m = p.m;
        e->plr = v;
    }
    return v;
}

// Centrifugal: the part-load ratio at which the motor limit is met, or -1
// when the limit does not bind.
float motorLimited(Comp& x, float r, float rmin, float lift, float pf) {
    // The limit is not looked at when none is given, when the ratio is already at its minimum, or
    // when full-load power is not positive, which also protects the division by pf below.
    const float limit = x.r(cw::kMaxKw);
    if (limit <= 0.0f || r <= rmin || pf <= 0.0f) return -1.0f;
    // Within the limit as it stands, so the curve need not be inverted.
    if (x.curve(cw::kPowerFPlr, r, lift) * pf <= limit) return -1.0f;
    float rr = r, y = lift;
    std::int32_t status = 0;
    // Solves the part-load curve for the ratio at which power equals the limit, at constant lift.
    // With a limit of 90 kW and 100 kW at full load the curve value sought is 0.9.
    CURVEINVERT(x.rs, x.c, x.i(cw::kPowerFPlr), 1, rr, y, limit / pf, status);
    if (status == 2) return -1.0f;
    // The inversion may land above the ratio asked for; the limit can lower the ratio but not
    // raise it.
    return std::min(rr, r);
}

// Offers the capacity at the current suction temperature by writing it to the inlet node. Nothing
// is accumulated, so it can be repeated for one trial temperature after another.
void capacity21(Comp& x) {
    KeptPoint* e = nullptr;
    const Point p = state(x, e);
    float cap = p.q * p.m;
    if (x.centrifugal) {
        // Without a curve for the minimum ratio a centrifugal machine has no lower bound but zero.
        const float rmin = x.i(cw::kMinPlrFT) != 0 ? x.curve(cw::kMinPlrFT, p.ts, p.tc) : 0.0f;
        float r = x.i(cw::kCapCtrl) == 0 ? 1.0f : p.m;
        if (p.q != 0.0f) {
            // Capacity depends on power here, since the motor limit may hold the machine below the
            // ratio its control asks for.
            const float pf = poweredAt(x, p, e);
            const float lift = std::max(p.tc - p.ts, 0.0f);
            const float rr = motorLimited(x, r, rmin, lift, pf);
            if (rr >= 0.0f) r = rr;
        }
        // The minimum ratio has the last word, even when the motor limit asks for less.
        // accumulate33 settles the same conflict in the same way.
        cap = p.q * std::max(rmin, r);
    }
    x.nset(x.inlet(), nw::kCapacityFlow, cap);
}

// Zeroes what the accumulation adds to, including the flow on the inlet node. Without this step
// the sums of the previous balance would be carried on.
void clear32(Comp& x) {
    x.set(cw::kHourKw, 0.0f);
    x.set(cw::kRunFraction, 0.0f);
    x.set(cw::kCapMultiplier, 0.0f);
    x.nset(x.inlet(), nw::kFlow, 0.0f);
}

// The hermetic kind's accumulation at point p with its full-load power pf
// and part-load factor plr.
void accumulateHermetic(Comp& x, const Point& p, float pf, float plr, float w) {
    // Adds one operating point with weight w. A weight of 0.6 at ratio 1 and then 0.4 at ratio 0.5
    // leaves a run fraction of 1.0 and a capacity multiplier of 0.8. heldAccumulation in
    // compression_points.h makes the same sums in the same order, so a change here must be made
    // there too.
    const std::int32_t in = x.inlet();
    x.nset(in, nw::kFlow, x.n(in, nw::kFlow) + p.q * p.m * w);
    const float pw = pf * plr * w;
    x.set(cw::kHourKw, x.r(cw::kHourKw) + pw);
    x.set(cw::kRunFraction, x.r(cw::kRunFraction) + w);
    x.set(cw::kCapMultiplier, x.r(cw::kCapMultiplier) + p.m * w);
}

void accumulate33(Comp& x) {
    KeptPoint* e = nullptr;
    const Point p = state(x, e);
    // The weight of this point is read from the control node, so it must be set there before the
    // step is called. Without a control node the weight is 0 and nothing is added.
    const float w = x.n(x.i(cw::kControlNode), node::kSecondVar);
    const float pf = poweredAt(x, p, e);
    const std::int32_t in = x.inlet();
    if (!x.centrifugal) {
        accumulateHermetic(x, p, pf, partLoadAt(x, p, e), w);
        return;
    }
    const float rmin = x.i(cw::kMinPlrFT) != 0 ? x.curve(cw::kMinPlrFT, p.ts, p.tc) : 0.0f;
    const float lift = std::max(p.tc - p.ts, 0.0f);
    // The ratio is raised to the minimum before the power is worked, so a machine asked for less
    // still draws the power of its minimum ratio.
    float r = std::max(rmin, x.i(cw::kCapCtrl) == 0 ? 1.0f : p.m);
    float pw = x.curve(cw::kPowerFPlr, r, lift) * pf;
    const float rr = motorLimited(x, r, rmin, lift, pf);
    // When the motor limit binds above the minimum ratio, the machine runs at the limiting ratio
    // and draws exactly the limit. Otherwise it stays at the minimum ratio with the curve's power
    // there, which may be more than the limit.
    if (rr >= 0.0f) {
        if (rr > rmin) {
            r = rr;
            pw = x.r(cw::kMaxKw);
        } else {
            r = rmin;
            pw = x.curve(cw::kPowerFPlr, rmin, lift) * pf;
        }
    }
    x.set(cw::kRunFraction, x.r(cw::kRunFraction) + w);
    x.set(cw::kHourKw, x.r(cw::kHourKw) + pw * w);
    x.set(cw::kCapMultiplier, x.r(cw::kCapMultiplier) + r * w);
    x.nset(in, nw::kFlow, x.n(in, nw::kFlow) + r * w * p.q);
}

// ---- the points a suction group holds ---------------------------------------

using Held = RfgState::CompressorHeld;

// The compressor's words a hermetic compressor's point and power factors
// are worked from (the curves' records and the refrigerant tables are
// fixed), read through one span: type 25 to inverse width 76.
const Word* heldSpan(Comp& x) {
    // The assertions tie the span to the order of the word numbers: a word moved outside type to
    // inverse width would be read beyond the checked range.
    static_assert(cw::kType < cw::kCapFT && cw::kCapFT < cw::kMinUnloadRatio && cw::kMinUnloadRatio < cw::kRefrigerant &&
                  cw::kRefrigerant < cw::kPowerScale && cw::kPowerScale < cw::kUnloadSpan &&
                  cw::kUnloadSpan < cw::kUnloadInvWidth);
    return x.rs.aa.span(static_cast<std::int64_t>(x.c) + cw::kType, cw::kUnloadInvWidth - cw::kType + 1);
}

// The words of the compressor, its suction enthalpy (which reaches the
// point and its power factors only through the superheat curves and the
// efficiency kind of power curve: without those it is left out, so points
// are found again while the loads' return state moves from pass to pass)
// and its reference heat.
Held::Words heldWords(Comp& x) {
    const RawWords a(x.rs.aa);
    const Word* w = heldSpan(x);
    // Words are compared as bits, not as floats, so any change in a word counts as a change and a
    // NaN still equals itself.
    const auto word = [w](int k) { return w[k - cw::kType].bits; };
    const std::int32_t in = w[cw::kInletNode - cw::kType].i(), out = w[cw::kOutletNode - cw::kType].i();
    // The neighbours are recorded as well as the compressor's own nodes, so points are dropped
    // when a node is linked elsewhere.
    const std::int32_t up = in != 0 ? a.i(in, node::kLink) : 0, down = out != 0 ? a.i(out, node::kLink) : 0;
    const std::int32_t heat = w[cw::kRefHeat - cw::kType].i();
    const std::int32_t powerCurve = w[cw::kPowerFT - cw::kType].i();
    const bool enthalpy = word(cw::kCapFSH) != 0 || word(cw::kPowerFSH) != 0 ||
                          (powerCurve > 0 && a.i(powerCurve, curve::kKind) == ck::kEfficiency);
    // In this order: unitWords (compression_points.h) reads the compressor,
    // kind and nodes from their places here.
    return {static_cast<std::uint32_t>(x.c),
            word(cw::kType),
            static_cast<std::uint32_t>(in),
            static_cast<std::uint32_t>(up),
            static_cast<std::uint32_t>(down),
            word(cw::kRefrigerant),
            word(cw::kCapFT),
            word(cw::kCapScale),
            word(cw::kCapFSH),
            word(cw::kCapCtrl),
            word(cw::kUnloadMidT),
            word(cw::kUnloadInvWidth),
            word(cw::kMinCtrlSignal),
            word(cw::kUnloadSpan),
            word(cw::kMinUnloadRatio),
            word(cw::kControlNode),
            word(cw::kPowerFT),
            word(cw::kPowerScale),
            word(cw::kRefHeat),
            word(cw::kPowerFSH),
            word(cw::kPowerFPlr),
            enthalpy && up != 0 ? a[static_cast<std::int64_t>(up) + nw::kEnthalpy].bits : 0u,
            heat != 0 ? a[heat].bits : 0u};
}

// The words of the point offered to the compressor: its suction
// temperature, the control signal and the discharge pressure.
Held::At heldAt(Comp& x) {
    // Must give the same three words in the same order as heldAtOf in compression_points.h. Keys
    // stored from here are compared with keys made there, down to the marker for an unknown
    // pressure.
    const RawWords a(x.rs.aa);
    const Word* w = heldSpan(x);
    const std::int32_t in = w[cw::kInletNode - cw::kType].i(), out = w[cw::kOutletNode - cw::kType].i();
    const std::int32_t cn = w[cw::kControlNode - cw::kType].i();
    const std::int32_t up = in != 0 ? a.i(in, node::kLink) : 0, down = out != 0 ? a.i(out, node::kLink) : 0;
    return {up != 0 ? a[static_cast<std::int64_t>(up) + nw::kRequiredTemp].bits : 0u,
            cn != 0 ? a[static_cast<std::int64_t>(cn) + node::kVars].bits : 0u,
            down != 0 ? a[static_cast<std::int64_t>(down) + nw::kPressure].bits : std::bit_cast<std::uint32_t>(kUnknown)};
}

using compression::unitWords;
using compression::UnitWords;

// Inverse of hold. A field added to Point has to be copied in both, or a held point would come
// back with that field at its default.
Point heldPoint(const Held& h) {
    Point p;
    p.ts = h.ts;
    p.tc = h.tc;
    p.sh = h.sh;
    p.hs = h.hs;
    p.q = h.q;
    p.m = h.m;
    return p;
}

void hold(Held& h, const Point& p) {
    h.ts = p.ts;
    h.tc = p.tc;
    h.sh = p.sh;
    h.hs = p.hs;
    h.q = p.q;
    h.m = p.m;
}

// The compressor of unit node u as COMPRESSORALGS finds it (0: none), with
// its kind (word 25) in type.
std::int32_t compressorOf(RunState& rs, std::int32_t u, std::int32_t& type) {
    // Accepts either a node, whose owner is the compressor, or the compressor itself. The type
    // stays 0 when nothing is found, which sends the callers down the plain path.
    type = 0;
    if (u <= 0) return 0;
    const std::int32_t c = isTagged(rs, u, idents::kNode) ? rs.aa.i(static_cast<std::int64_t>(u) + node::kOwner) : u;
    if (c <= 0) return 0;
    type = rs.aa.i(static_cast<std::int64_t>(c) + cw::kType);
    return c;
}

// The schedule lookup is a hook in the run state; until it is set, scheduled auxiliary power comes
// out as zero.
float scheduleValue(RunState& rs, std::int32_t p) { return rs.rfg.scheduleValue ? rs.rfg.scheduleValue(rs, p) : 0.0f; }

// The hour's flows, power and heat from the accumulations scaled to the
// load. The compressor's words are read through one span (max pressure rise
// 43 to capacity multiplier 80), its nodes' through the base pointer.
void finish(Comp& x, std::int32_t mode) {
    RunState& rs = x.rs;
    const RawWords a(rs.aa);
    static_assert(cw::kMaxPressRise < cw::kAuxKw && cw::kElecMeter < cw::kRefHeat && cw::kHistory < cw::kHourKw &&
                  cw::kHourKw < cw::kCapMultiplier);
    // The span and the base pointer see the same array, so values written through one are read
    // back through the other further down.
    Word* w = rs.aa.span(static_cast<std::int64_t>(x.c) + cw::kMaxPressRise, cw::kCapMultiplier - cw::kMaxPressRise + 1);
    const auto at = [w](int k) -> Word& { return w[k - cw::kMaxPressRise]; };
    const auto n = [&a](std::int32_t p, int k) { return p != 0 ? a.r(p, k) : 0.0f; };
    const auto nset = [&a](std::int32_t p, int k, float v) {
        if (p != 0) a.setR(p, k, v);
    };
    // The scale is the flow word of the control node. It is applied in place to flow, power and
    // capacity multiplier, but not to the run fraction. A second call without clearing and
    // accumulating again would scale them twice.
    const float s = n(at(cw::kControlNode).i(), nw::kFlow);
    const std::int32_t in = at(cw::kInletNode).i(), out = at(cw::kOutletNode).i();
    const std::int32_t up = in != 0 ? a.i(in, node::kLink) : 0;
    const float flow = n(in, nw::kFlow) * s;
    nset(in, nw::kFlow, flow);
    at(cw::kHourKw).setR(at(cw::kHourKw).r() * s);
    at(cw::kCapMultiplier).setR(at(cw::kCapMultiplier).r() * s);
    const float hs = n(up, nw::kEnthalpy);
    const float kw = at(cw::kHourKw).r();
    const std::int32_t heat = at(cw::kRefHeat).i();
    const float href = heat != 0 ? a[heat].r() : 0.0f;
    const float k = x.k();
    // Written before the discharge heat, which adds the heat of compression to this value.
    nset(in, nw::kHeat, (hs - href) * flow);
    nset(out, nw::kHeat, k * kw + n(in, nw::kHeat));
    nset(out, nw::kFlow, flow);
    nset(out, nw::kRequiredFlow, flow);
    // The work of compression is spread over the flow: 3000 Btu/h on 200 lb/h raises the enthalpy
    // by 15 above suction. With no flow the outlet keeps its last enthalpy and a division by zero
    // is avoided.
    if (flow > 0.0f) nset(out, nw::kEnthalpy, hs + k * kw / flow);
    // A centrifugal machine can lift the pressure only so far, so the highest discharge pressure
    // moves with the suction pressure of the hour.
    if (x.centrifugal && at(cw::kMaxPressRise).r() > 0.0f)
        nset(out, nw::kPressureLimit, n(up, nw::kPressure) + at(cw::kMaxPressRise).r());
    refgSetPower(rs, at(cw::kElecMeter).i(), kw, x.c);
    if (at(cw::kAuxKw).r() > 0.0f) {
        const float aux = at(cw::kAuxKw).r(), rt = at(cw::kRunFraction).r();
        float v = 0.0f;
        // With 2 kW and a run fraction of 0.25, method 1 gives 2 kW all hour, method 2 gives 0.5
        // kW while running and method 3 gives 1.5 kW while idle. Method 4 multiplies by the
        // schedule and ignores the run fraction.
        switch (at(cw::kAuxMode).i()) {
            case 1: v = aux; break;
            case 2: v = aux * rt; break;
            case 3: v = (1.0f - rt) * aux; break;
            case 4: v = aux * scheduleValue(rs, at(cw::kAuxSchedule).i()); break;
            default: v = 0.0f; break;  // no other method exists: no auxiliary power
        }
        refgSetPower(rs, at(cw::kAuxMeter).i(), v, x.c);
    }
    // Compares the outlet's flow and enthalpy with their history, so it has to follow the writes
    // above. The flag tells mode 38 from mode 39.
    if (at(cw::kHistory).i() != 0) CNVGCHECK(rs, mode == 38 ? 1 : 0, at(cw::kHistory).i());
}

void errorBox(RunState& rs, std::string_view text) { MESSAGEBOX(rs, text, "COMPRESSOR Errors"); }

// The text in what also selects the title of the box: only the exact words "capacity curve" give
// the capacity title, and any other text gives the power title.
void curveError(Comp& x, const char* which, const char* what) {
    MSGSIM(x.rs, -1);
    messageLine(x.rs, "Compressor: " + x.name() + " has a negative value");
    messageLine(x.rs, std::string("for the ") + what + " at " + which + " conditions. Check curve");
    messageLine(x.rs, "coefficients and/or other input.");
    errorBox(x.rs, std::string(what) == "capacity curve" ? "Compressor capacity curve invalid"
                                                         : "Compressor power curve invalid");
}

// Prepares the two factors that unloading uses. The span is the distance from the minimum ratio to
// 1, so the end of the range gives full capacity.
void design110(Comp& x) {
    x.nset(x.outlet(), nw::kPressureLimit, kUnknown);
    switch (x.i(cw::kCapCtrl)) {
        case 1: {
            // A range of 4 degrees gives 0.25 per degree, so unloading runs from 2 degrees below
            // the midpoint to 2 degrees above it.
            const float wd = x.r(cw::kUnloadWidth);
            // A range of no width unloads in one step at the midpoint.
            x.set(cw::kUnloadInvWidth, wd > 0.0f ? 1.0f / wd : 1.0e10f);
            x.set(cw::kUnloadSpan, 1.0f - x.r(cw::kMinUnloadRatio));
            break;
        }
        case 2:
            // The maximum must be strictly larger, since the difference is divided by. Signals
            // from 2 to 10 give 0.125, and a signal of 6 then lies halfway. With signals that fail
            // the test neither factor is written.
            if (x.r(cw::kMinCtrlSignal) < x.r(cw::kMaxCtrlSignal)) {
                x.set(cw::kUnloadInvWidth, 1.0f / (x.r(cw::kMaxCtrlSignal) - x.r(cw::kMinCtrlSignal)));
                x.set(cw::kUnloadSpan, 1.0f - x.r(cw::kMinUnloadRatio));
            } else {
                MSGSIM(x.rs, -1);
                messageLine(x.rs, "Compressor: " + x.name() + " must have a");
                messageLine(x.rs, "MAX-CTRL-SIGNAL greater than the MIN-CTRL-SIGNAL.");
                errorBox(x.rs, "Compressor Ctrl signals inverted");
            }
            break;
        default: break;
    }
}

// How many compressors share the group's flow, from the length of the node list behind the
// upstream node. Anything but a list counts as one, and the result is at least 1 because design111
// divides by it.
std::int32_t compressorsOfGroup(Comp& x) {
    const std::int32_t l = x.link(x.upstream());
    if (l == 0) return 1;
    if (!isTagged(x.rs, l, idents::kNodeList)) return 1;
    return std::max<std::int32_t>(1, listCount(x.rs, l));
}

// Sizes the compressor in two stages. The curves are first evaluated unscaled at design and, if
// given, at rated conditions; then the input fixes one factor for capacity and one for power. The
// order of the tests below is the order of precedence among the inputs. An unusable curve value
// ends the step at once, leaving the words that follow unwritten.
void design111(Comp& x) {
    RunState& rs = x.rs;
    const std::int32_t up = x.upstream(), in = x.inlet(), out = x.outlet();
    const float ts = x.n(up, nw::kRequiredTemp), hs = x.n(up, nw::kEnthalpy);
    const float tc = condensingT(x);
    const float sh = superheat(x, ts, hs);
    x.set(cw::kDesignSuctionT, ts);
    x.set(cw::kDesignSuperheat, sh);
    x.set(cw::kDesignCondT, tc);
    const float cd = x.curve(cw::kCapFT, ts, tc) * x.curve(cw::kCapFSH, sh, sh);
    if (cd <= 0.0f) return curveError(x, "design", "capacity curve");
    // Rated conditions count as given only when the suction temperature lies below the condensing
    // temperature.
    const bool rated = x.r(cw::kRatedSuctionT) < x.r(cw::kRatedCondT);
    const float tsr = x.r(cw::kRatedSuctionT), tcr = x.r(cw::kRatedCondT), shr = x.r(cw::kRatedSuperheat);
    float cr = cd;
    if (rated) {
        cr = x.curve(cw::kCapFT, tsr, tcr) * x.curve(cw::kCapFSH, shr, shr);
        if (cr <= 0.0f) return curveError(x, "rated", "capacity curve");
    } else if (x.r(cw::kCapacity) > 0.0f || x.r(cw::kPower) > 0.0f || x.r(cw::kKwPerFlow) > 0.0f ||
               x.r(cw::kCop) > 0.0f) {
        // Rated values without rated conditions: the design point stands in.
        MSGSIM(rs, -3);
        messageLine(rs, "Compressor: " + x.name() + " has rated values but no rated");
        messageLine(rs, "conditions; they are taken at the design conditions.");
    }
    const float group = x.n(up, nw::kFlow);
    float scale, flow;
    // A rated capacity of 1000 with curve values of 0.8 at rated and 0.6 at design conditions
    // gives a scale of 1250 and a design flow of 750. Failing that, the compressor takes its
    // stated fraction of the group's flow.
    if (x.r(cw::kCapacity) > 0.0f) {
        scale = x.r(cw::kCapacity) / cr;
        flow = cd * scale;
    } else if (x.r(cw::kSizeFraction) > 0.0f) {
        flow = group * x.r(cw::kSizeFraction);
        scale = flow / cd;
    } else if (x.kindOf(cw::kCapFT) == ck::kCapacityPerGroupFlow) {
        flow = group / static_cast<float>(compressorsOfGroup(x));
        scale = flow / cd;
    } else {
        scale = 1.0f;
        flow = cd;
    }
    if (scale < 0.0f || flow < 0.0f) return curveError(x, "design", "capacity curve");
    x.set(cw::kCapScale, scale);
    x.set(cw::kDesignFlow, flow);
    // The inlet's flow and heat are used by the power calculation below and again by the COP check
    // in design119.
    x.nset(in, nw::kFlow, flow);
    x.nset(in, nw::kHeat, (hs - x.href()) * flow);
    const float fr = cr * scale;
    // Heat at rated conditions is rated flow times the enthalpy rise from liquid at the condensing
    // temperature to superheated vapour at suction. Without rated conditions the design heat is
    // used, to go with wr = wd.
    const float qr = rated ? (REFGH_VAPOR_FTS(rs, x.refg(), tsr, shr) - REFGH_LIQUID_FT(rs, x.refg(), tcr)) * fr
                           : x.n(in, nw::kHeat);
    const bool eff = x.kindOf(cw::kPowerFT) == ck::kEfficiency;
    // Full-load power before the power scale. The part-load curve's second argument is the lift
    // for a centrifugal machine and the ratio itself for a hermetic one, as in the hourly steps.
    auto powerFactor = [&](float t1, float t2, float s, float q) {
        const float c38 = x.centrifugal ? x.curve(cw::kPowerFPlr, 1.0f, std::max(t2 - t1, 0.0f))
                                        : x.curve(cw::kPowerFPlr, 1.0f, 1.0f);
        const float c36 = x.curve(cw::kPowerFT, t1, t2);
        const float c37 = x.curve(cw::kPowerFSH, s, s);
        if (eff) return c36 != 0.0f ? (q / c36) / x.k() * c38 * c37 : 0.0f;
        return c36 * c37 * c38;
    };
    const float wd = powerFactor(ts, tc, sh, x.n(in, nw::kHeat));
    if (wd <= 0.0f) return curveError(x, "design", "power curve");
    const float wr = rated ? powerFactor(tsr, tcr, shr, qr) : wd;
    if (wr <= 0.0f) return curveError(x, "rated", "power curve");
    // Rated power comes first, then power per flow, then COP. A rated power of 50 kW against an
    // unscaled 40 gives 1.25. Each of these is divided by the rated value wr, because the inputs
    // refer to rated conditions.
    float pscale = 1.0f;
    if (x.r(cw::kPower) > 0.0f) {
        pscale = x.r(cw::kPower) / wr;
    } else if (x.r(cw::kKwPerFlow) > 0.0f) {
        pscale = fr * x.r(cw::kKwPerFlow) / wr;
    } else if (x.r(cw::kCop) > 0.0f) {
        pscale = (qr / x.r(cw::kCop)) / x.k() / wr;
    } else if (x.kindOf(cw::kPowerFT) == ck::kPowerKw && x.kindOf(cw::kCapFT) == ck::kCapacityLbHr) {
        pscale = (x.r(cw::kCapacity) > 0.0f || x.r(cw::kSizeFraction) > 0.0f) ? scale : 1.0f;
    }
    x.set(cw::kPowerScale, pscale);
    const float kw = wd * pscale;
    x.set(cw::kDesignKw, kw);
    if (kw < 0.0f) return curveError(x, "rated", "capacity curve");
    refgSetPower(rs, x.i(cw::kElecMeter), kw, x.c);
    if (flow > 0.0f) x.nset(out, nw::kEnthalpy, hs + x.k() * kw / flow);
    x.nset(out, nw::kFlow, flow);
    x.nset(out, nw::kRequiredFlow, flow);
    // poweredAt works heat over efficiency without converting units, so the conversion from Btu to
    // kW is folded into the stored scale. The design power above still uses the unconverted
    // factor.
    if (eff) x.set(cw::kPowerScale, pscale / x.k());
    // At design the auxiliary load counts in full, whatever its method in the hourly steps.
    x.nset(x.i(cw::kAuxMeter), node::kSecondVar, x.r(cw::kAuxKw));
}

std::string fixed(float v, int width, int decimals) {
    char b[48];
    std::snprintf(b, sizeof b, "%*.*f", width, decimals, static_cast<double>(v));
    return b;
}

// Checks the design COP against the ideal of a reversed Carnot cycle. It needs the inlet's heat
// and flow and the meter's power from design111.
void design119(Comp& x) {
    RunState& rs = x.rs;
    const std::int32_t up = x.upstream(), in = x.inlet();
    const float ts = x.n(up, nw::kRequiredTemp);
    const float tc = condensingT(x);
    // Adding 460 turns degrees F into absolute temperature: suction at 20 and condensing at 100
    // give 480 / 80 = 6. When condensing is not above suction the ideal is set to 0 and the check
    // is skipped.
    const float ideal = tc > ts ? (ts + 460.0f) / (tc - ts) : 0.0f;
    const std::int32_t pn = x.i(cw::kElecMeter);
    const float kw = pn != 0 ? x.n(pn, node::kSecondVar) : x.r(cw::kDesignKw);
    if (kw == 0.0f) {
        MSGSIM(rs, -2);
        messageLine(rs, "Compressor: " + x.name() + " will consume no power.");
    } else if (ideal > 0.0f) {
        const float cop = x.n(in, nw::kHeat) / (x.k() * kw);
        // With an ideal of 6, a COP below 1.2 or above 6 is an error, and one below 1.5 or above
        // 4.5 only a caution.
        const bool error = cop < 0.2f * ideal || cop > ideal;
        const bool caution = !error && (cop < 0.25f * ideal || cop > 0.75f * ideal);
        if (error || caution) {
            MSGSIM(rs, error ? -1 : -3);
            messageLine(rs, "Compressor: " + x.name() + (error ? " has an unrealistic" : " has a design"));
            messageLine(rs, "coefficient of performance (COP) of:" + fixed(cop, 15, 3) + "; the ideal");
            messageLine(rs, "COP is:" + fixed(ideal, 7, 3) + ". Check flow vs. power input for consistency.");
            if (error) errorBox(rs, "Compressor COP unreasonable");
        }
    }
    // Saves the design flow under its own word, because clear32 and the accumulation reuse the
    // flow word every hour.
    x.nset(in, nw::kDesignFlow, x.n(in, nw::kFlow));
}

void hourly62(Comp& x) {
    RunState& rs = x.rs;
    const std::int64_t b = x.i(cw::kHourlyBlock);
    if (b == 0) return;
    const std::int32_t in = x.inlet(), out = x.outlet();
    const std::int32_t g = x.i(cw::kSuctionGroup);
    const std::int32_t sn = g != 0 ? rs.aa.i(static_cast<std::int64_t>(g) + rfgwords::suctiongroup::kSuctionNode) : 0;
    // The suction state comes from the group's node, while heat and flow come from the
    // compressor's own inlet.
    const float ps = x.n(sn, nw::kPressure), hs = x.n(sn, nw::kEnthalpy);
    const float tsat = sn != 0 ? REFGT_FP(rs, x.refg(), ps) : 0.0f;
    const std::int32_t d = x.downstream();
    const float pd = x.n(d, nw::kPressure);
    const float rt = x.r(cw::kRunFraction);
    // The position in this array is the position in the hourly block. The property functions are
    // called only when their node exists. The last value is the capacity multiplier divided by the
    // run fraction, and 0 when the compressor did not run.
    const float v[14] = {x.n(in, nw::kHeat),
                         x.n(in, nw::kFlow),
                         x.r(cw::kHourKw),
                         x.n(x.i(cw::kAuxMeter), node::kSecondVar),
                         rt,
                         tsat,
                         sn != 0 ? REFGSUPER_FPH(rs, x.refg(), ps, hs) : 0.0f,
                         ps,
                         hs,
                         x.n(out, nw::kHeat),
                         d != 0 ? REFGT_FPH(rs, x.refg(), pd, x.n(out, nw::kEnthalpy)) : 0.0f,
                         d != 0 ? REFGT_FP(rs, x.refg(), pd) : 0.0f,
                         x.n(out, nw::kEnthalpy),
                         rt > 0.0f ? x.r(cw::kCapMultiplier) / rt : 0.0f};
    for (int k = 0; k < 14; ++k) rs.aa.setR(b + k, v[k]);
}

// Replaces the references from the input by work array indices, in the same words. The later
// set-up steps use them as indices, so this one has to come first.
void setup201(Comp& x) {
    RunState& rs = x.rs;
    x.setI(cw::kSuctionGroup, JCOMPONENT(rs, 25, x.i(cw::kSuctionGroup)));
    x.setI(cw::kDischargeCircuit, JCOMPONENT(rs, 22, x.i(cw::kDischargeCircuit)));
    x.setI(cw::kSystem, JCOMPONENT(rs, 29, x.i(cw::kSystem)));
    x.setI(cw::kElecMeter, JCOMPONENT(rs, 13, x.i(cw::kElecMeter)));
    x.setI(cw::kAuxMeter, JCOMPONENT(rs, 13, x.i(cw::kAuxMeter)));
    x.setI(cw::kEndUseRef, JCOMPONENT(rs, 18, x.i(cw::kEndUseRef)));
    x.setI(cw::kAuxSchedule, JSCHED(rs, x.i(cw::kAuxSchedule)));
    for (int w : {cw::kCapFT, cw::kCapFSH, cw::kPowerFT, cw::kPowerFSH, cw::kPowerFPlr})
        x.setI(w, JCURVE(rs, x.i(w)));
    if (x.centrifugal) x.setI(cw::kMinPlrFT, JCURVE(rs, x.i(cw::kMinPlrFT)));
}

// Creates the inlet and outlet nodes and, where a meter is named, nodes for the main and auxiliary
// power. From here on the two meter words hold nodes, not meters, which is what the report code
// tests for.
void setup203(Comp& x) {
    RunState& rs = x.rs;
    const std::int32_t sys = x.i(cw::kSystem), g = x.i(cw::kSuctionGroup), d = x.i(cw::kDischargeCircuit);
    // Without a discharge circuit the side is taken as 3, so the outlet node gets type 63.
    const std::int32_t side = d != 0 ? rs.aa.i(static_cast<std::int64_t>(d) + rfgwords::circuit::kSide) : 3;
    const std::int32_t in = NEWNODE(rs, sys, -g, x.c, g, 62, 1, 0, 1.0f);
    const std::int32_t out = NEWNODE(rs, sys, -g, x.c, d, 60 + side, 2, 0, 1.0f);
    // New nodes start with the unknown marker, so that a missing temperature or pressure limit
    // cannot be taken for a real zero.
    for (auto p : {in, out}) {
        x.nset(p, nw::kRequiredTemp, kUnknown);
        x.nset(p, nw::kPressureLimit, kUnknown);
    }
    x.setI(cw::kInletNode, in);
    x.setI(cw::kOutletNode, out);
    if (x.i(cw::kElecMeter) > 0) x.setI(cw::kElecMeter, NEWNODE(rs, sys, -g, x.c, x.i(cw::kElecMeter), 11, 2, 7, 1.0f));
    if (x.i(cw::kAuxMeter) > 0) x.setI(cw::kAuxMeter, NEWNODE(rs, sys, -g, x.c, x.i(cw::kAuxMeter), 11, 2, 7, 1.0f));
}

// Copies the system's refrigerant and the index of its reference enthalpy to the compressor, then
// finds the group's control node. Without a group the control node is 0, and signal, weight and
// load scale then read as zero.
void setup205(Comp& x) {
    RunState& rs = x.rs;
    const std::int32_t sys = x.i(cw::kSystem);
    if (sys != 0) {
        x.setI(cw::kRefrigerant, rs.aa.i(static_cast<std::int64_t>(sys) + rfgwords::system::kRefrigerant));
        x.setI(cw::kRefHeat, IA_REFGHREF(rs, sys));
    }
    const std::int32_t g = x.i(cw::kSuctionGroup);
    x.setI(cw::kControlNode, g != 0 ? LOCATENODE(rs, 0, 0, g, 0, 21, 0) : 0);
}

void setup208(Comp& x) {
    RunState& rs = x.rs;
    const std::int32_t par = rs.plt.ptrjsp.i(plantwords::ptrjsp::kParameters);
    // A tolerance that is missing or not positive becomes 0.01, so the convergence test is not
    // left with a zero or negative bound.
    auto tol = [&](int w) {
        const float v = par > 0 ? rs.aa.r(static_cast<std::int64_t>(par) + w) : 0.0f;
        return v > 0.0f ? v : 0.01f;
    };
    namespace pp = plantwords::params;
    const std::int32_t out = x.outlet();
    std::int32_t links = x.link(out);
    TestedVars t{};
    // The tested variables are given by address, so setup203 must have made the outlet node
    // already.
    t[0] = TestedVar{out + nw::kFlow, kRefrigerantFlowTolerance * tol(pp::kFlowTolerance), 2};
    t[1] = TestedVar{out + nw::kEnthalpy, tol(pp::kEnthalpyTolerance), 1};
    const std::int32_t sys = x.i(cw::kSystem), g = x.i(cw::kSuctionGroup);
    x.setI(cw::kHistory, NEWHISTORY(rs, sys, g, x.c, links, 0, 0, 10, 1.25f, t));
}

void dump210(Comp& x) {
    RunState& rs = x.rs;
    // The first compressor in the chain has no predecessor, so the headings are printed once,
    // above the whole list.
    if (x.i(cw::kPrev) == 0) {
        listing(rs, " COMPRESSORs");
        char h[96];
        std::snprintf(h, sizeof h, " %-32s%10s%10s%10s%10s%10s%10s", "", "Jcp", "Kri", "Kro", "Ctrl", "Elec", "Aux");
        listing(rs, h);
    }
    char b[128];
    std::snprintf(b, sizeof b, " %-32s%10d%10d%10d%10d%10d%10d", x.name().c_str(), x.c, x.inlet(), x.outlet(),
                  x.i(cw::kControlNode), x.i(cw::kElecMeter), x.i(cw::kAuxMeter));
    listing(rs, b);
}

void compressor(RunState& rs, std::int32_t mode, std::int32_t c, bool centrifugal) {
    if (c <= 0) return;
    Comp x{rs, c, centrifugal};
    // Design and set-up start the kept points afresh.
    if (mode == 110 || mode == 111 || mode == 119 || (mode >= 201 && mode <= 210)) forget(rs, c);
    // Modes without a case are ignored, so a driver can send a common series of modes to different
    // kinds of component.
    switch (mode) {
        case 21: capacity21(x); break;
        case 32: clear32(x); break;
        case 33: accumulate33(x); break;
        case 38:
        case 39: finish(x, mode); break;
        case 52:
            if (x.i(cw::kReportRecord) != 0) REPORT_H(rs, 52, x.i(cw::kReportRecord));
            break;
        case 50: compression::compressorStatistics(rs, c); break;
        case 54: compression::compressorRecords(rs, c); break;
        case 62: hourly62(x); break;
        case 110: design110(x); break;
        case 111: design111(x); break;
        case 119: design119(x); break;
        case 201: setup201(x); break;
        case 203: setup203(x); break;
        case 205: setup205(x); break;
        case 208: setup208(x); break;
        case 210: dump210(x); break;
        default: break;
    }
}

}  // namespace

namespace compression {

bool heldStill(RunState& rs, std::int32_t u, RfgState::CompressorHeld& unit) {
    std::int32_t type = 0;
    const std::int32_t c = compressorOf(rs, u, type);
    // The cleared record also makes unitWords answer false, which keeps the fast steps away from a
    // unit without a compressor.
    if (c == 0) {  // no compressor: nothing is held for it, nor any words
        unit.words = {};
        return true;
    }
    Comp x{rs, c, type == 2};
    const Held::Words words = heldWords(x);
    if (unit.words == words) return true;
    // The new words are stored before answering false, so the next call compares with them. The
    // caller must drop the unit's points at this answer, or points worked from the old words would
    // be used again.
    unit.words = words;
    return false;
}

void capacityAt(RunState& rs, std::int32_t u, RfgState::CompressorHeld* h, const RfgState::CompressorHeld* unit) {
    UnitWords v;
    // The fast path writes nothing unless it succeeds, so falling through to the full step cannot
    // count anything twice.
    if (h != nullptr && unitWords(unit, v) && heldCapacity(RawWords(rs.aa), v, *h)) return;
    capacityAt(rs, u, h);
}

void accumulateAt(RunState& rs, std::int32_t u, RfgState::CompressorHeld* h, const RfgState::CompressorHeld* unit) {
    UnitWords v;
    if (h != nullptr && unitWords(unit, v) && heldAccumulation(RawWords(rs.aa), v, *h)) return;
    accumulateAt(rs, u, h);
}

void stepAt(RunState& rs, std::int32_t mode, std::int32_t u, const RfgState::CompressorHeld* unit) {
    UnitWords v;
    if ((mode == 32 || mode == 38 || mode == 39) && unitWords(unit, v)) {
        // The kind can be fixed as hermetic because unitWords accepts type 1 only. A centrifugal
        // machine goes through COMPRESSORALGS and gets its pressure limit in finish.
        Comp x{rs, v.c, false};
        if (mode == 32) {
            clear32(x);
        } else {
            finish(x, mode);
        }
        return;
    }
    COMPRESSORALGS(rs, mode, u);
}

void capacityAt(RunState& rs, std::int32_t u, RfgState::CompressorHeld* h) {
    std::int32_t type = 0;
    const std::int32_t c = compressorOf(rs, u, type);
    // Only the hermetic kind is held: a centrifugal machine's flow also depends on its minimum
    // ratio and motor limit, which the held record does not cover.
    if (h == nullptr || type != 1) {
        COMPRESSORALGS(rs, 21, u);
        return;
    }
    Comp x{rs, c, false};
    const Held::At key = heldAt(x);
    if (h->point && compression::sameAt(h->at, key)) {
        x.nset(x.inlet(), nw::kCapacityFlow, h->q * h->m);
        return;
    }
    // Only the superheat curve is watched here. state watches the capacity curve itself and leaves
    // e null when that one counted something.
    const std::int64_t before = curveCounts(x, cw::kCapFSH);
    KeptPoint* e = nullptr;
    const Point p = state(x, e);
    x.nset(x.inlet(), nw::kCapacityFlow, p.q * p.m);
    h->at = key;
    h->point = e != nullptr && rs.status() != wctrl::kErrors && curveCounts(x, cw::kCapFSH) == before;
    // Power factors left from an earlier point do not belong to this one, so they are marked as
    // not yet worked. accumulateAt fills them in if the point is chosen.
    h->power = false;
    hold(*h, p);
}

// Takes one of three ways: point and power factors both held, only the point held, or nothing
// held. The sums are the same in each case; what differs is how many curves are evaluated.
void accumulateAt(RunState& rs, std::int32_t u, RfgState::CompressorHeld* h) {
    std::int32_t type = 0;
    const std::int32_t c = compressorOf(rs, u, type);
    if (h == nullptr || type != 1) {
        COMPRESSORALGS(rs, 33, u);
        return;
    }
    Comp x{rs, c, false};
    const Held::At key = heldAt(x);
    // The weight is not part of the key, since it only multiplies the point's results. The same
    // held point can thus be added with different weights.
    const float w = x.n(x.i(cw::kControlNode), node::kSecondVar);
    if (h->point && h->power && compression::sameAt(h->at, key)) {
        accumulateHermetic(x, heldPoint(*h), h->pf, h->plr, w);
        return;
    }
    if (h->point && compression::sameAt(h->at, key)) {
        // The point the capacity step held (its curves counted nothing):
        // only its power factors are worked, from the held state, and held
        // with it when their curves count nothing either.
        const int powerCurves[3] = {cw::kPowerFT, cw::kPowerFSH, cw::kPowerFPlr};
        std::int64_t before[3];
        for (int k = 0; k < 3; ++k) before[k] = curveCounts(x, powerCurves[k]);
        const Point p = heldPoint(*h);
        // No kept point is passed: the held record has no pointer to one, and the factors are
        // stored in the record itself below.
        const float pf = poweredAt(x, p, nullptr);
        const float plr = partLoadAt(x, p, nullptr);
        accumulateHermetic(x, p, pf, plr, w);
        bool clean = rs.status() != wctrl::kErrors;
        for (int k = 0; k < 3 && clean; ++k) clean = curveCounts(x, powerCurves[k]) == before[k];
        // If a curve counted something the factors are stored but not marked as valid, so the next
        // pass evaluates the curves again and counts again.
        h->power = clean;
        h->pf = pf;
        h->plr = plr;
        return;
    }
    std::int64_t counts[4];
    // The capacity curve is absent from this list because state reports on it through e.
    const int curves[4] = {cw::kCapFSH, cw::kPowerFT, cw::kPowerFSH, cw::kPowerFPlr};
    for (int k = 0; k < 4; ++k) counts[k] = curveCounts(x, curves[k]);
    KeptPoint* e = nullptr;
    const Point p = state(x, e);
    const float pf = poweredAt(x, p, e);
    const float plr = partLoadAt(x, p, e);
    accumulateHermetic(x, p, pf, plr, w);
    bool clean = e != nullptr && rs.status() != wctrl::kErrors;
    for (int k = 0; k < 4 && clean; ++k) clean = curveCounts(x, curves[k]) == counts[k];
    h->at = key;
    // One flag for both: if any of the curves counted something, neither the point nor its power
    // is offered again.
    h->point = h->power = clean;
    hold(*h, p);
    h->pf = pf;
    h->plr = plr;
}

}  // namespace compression

void COMPRESSOR_HERMETICRECIP(RunState& rs, std::int32_t mode, std::int32_t c) { compressor(rs, mode, c, false); }
void COMPRESSOR_CENTRIFUGAL(RunState& rs, std::int32_t mode, std::int32_t c) { compressor(rs, mode, c, true); }

// Public entry by node or by compressor. compressorOf finds its compressor by the same rule, so
// the held and the plain path act on the same one.
void COMPRESSORALGS(RunState& rs, std::int32_t mode, std::int32_t j) {
    if (j <= 0) return;
    const std::int32_t c = isTagged(rs, j, idents::kNode) ? rs.aa.i(static_cast<std::int64_t>(j) + node::kOwner) : j;
    if (c <= 0) return;
    switch (rs.aa.i(static_cast<std::int64_t>(c) + cw::kType)) {
        case 1: COMPRESSOR_HERMETICRECIP(rs, mode, c); break;
        case 2: COMPRESSOR_CENTRIFUGAL(rs, mode, c); break;
        default: break;  // no such model: nothing to do
    }
}

}  // namespace engine
