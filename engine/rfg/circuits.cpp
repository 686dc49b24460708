// Refrigerant circuits: liquid, suction and discharge pipe runs of a system,
// with flow- and volume-scaled pressure drops, heat gain, the suction
// regulator and the discharge heat-recovery take-off.
#include "engine/rfg/circuits.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdio>
#include <string>

#include "compression_reports.h"
#include "engine/csupport/framework.h"
#include "engine/csupport/statistics.h"
#include "engine/csupport/summaries.h"
#include "engine/messages.h"
#include "engine/plant.h"
#include "engine/plt/words.h"
#include "engine/rfg/frame.h"
#include "engine/rfg/network.h"
#include "engine/rfg/properties.h"
#include "engine/rfg/refrigerant.h"
#include "engine/rfg/system.h"
#include "engine/sys/hvac.h"

namespace engine {

namespace {
// The last flow ratio a run drop was worked at and its power 1.87, packed in
// one word (ratio bits high, power bits low) so that a reader never pairs a
// ratio with another ratio's power: the passes of an hour ask at the same
// ratio again and again (a circuit's load and supply passes, a settled
// pass). An exact zero is never kept; it gives 0.
std::atomic<std::uint64_t> lastFlowPower{0};
}  // namespace

// Scales the design drop by flow ratio to the power 1.87 and, where a volume ratio is given, by
// that ratio to the power 1.6. Half the design flow leaves about 0.27 of the design drop; a volume
// ratio of 1.2 then multiplies it by about 1.34. A vratio of zero or less means no volume scaling,
// which is how the liquid passes call it.
float refgRunDrop(float designDrop, float flowRatio, float vratio) {
    // A negative ratio counts as no flow, so the power is not taken of a negative base and the
    // drop comes out as zero.
    const float x = std::max(flowRatio, 0.0f);
    float px = 0.0f;
    if (x != 0.0f) {
        // Widened to 64 bits here so that the later shift by 32 moves the ratio into the high half
        // instead of shifting it out of a 32-bit value.
        const std::uint64_t xb = std::bit_cast<std::uint32_t>(x);
        const std::uint64_t kept = lastFlowPower.load(std::memory_order_relaxed);
        // The match is on exact bits, not on closeness. The starting word of zero cannot match,
        // because x is nonzero on this path and so are its bits.
        if ((kept >> 32) == xb) {
            px = std::bit_cast<float>(static_cast<std::uint32_t>(kept));
        } else {
            px = std::pow(x, 1.87f);
            // Relaxed ordering is enough since the word carries both halves of the pair and guards
            // no other data. Two threads overwriting each other's entry merely cost another call
            // of pow.
            lastFlowPower.store(xb << 32 | std::bit_cast<std::uint32_t>(px), std::memory_order_relaxed);
        }
    }
    float dp = designDrop * px;
    if (vratio > 0.0f) dp *= std::pow(vratio, 1.6f);
    return dp;
}

namespace {

namespace cw = rfgwords::circuit;
namespace nw = rfgwords::node;
namespace rw = rfgwords::refrigerant;

// Marks a pressure limit or required temperature that nobody has set. It lies far below kSet, so
// the comparison with kSet tells it from a real value.
constexpr float kNone = -88888.0f;
// Threshold for telling set from unset: a limit at or above it is real and may have drops added or
// taken off. Arithmetic on kNone would give a meaningless number that still travels on to the
// neighbour.
constexpr float kSet = -888.0f;
constexpr int kWeathDryBulb = 15;
constexpr int kPshReport = 23;  // PS-H among the plant reports
constexpr std::int32_t kCircuitReport = 130;

// A refrigerant node's words from its heat to its enthalpy (15 .. 23)
// through one checked span: w[k] is word k of the node.
struct NodeWords {
    Word* w;
    float r(int k) const { return w[k].r(); }
    void set(int k, float v) const { w[k].setR(v); }
};

// A view of one circuit record in the shared array. The r, i and set members take a word number of
// the record, while n and nset take a node's position plus a word number. Nothing is copied, so
// writes made directly through rs.aa are seen here at once.
struct Circ {
    RunState& rs;
    std::int32_t k;
    Word* words;  // words[w]: record word w (1 .. kLength - 1), checked once
    float r(int w) const { return words[w].r(); }
    std::int32_t i(int w) const { return words[w].i(); }
    void set(int w, float v) { words[w].setR(v); }
    float n(std::int32_t p, int w) const { return rs.aa.r(static_cast<std::int64_t>(p) + w); }
    void nset(std::int32_t p, int w, float v) { rs.aa.setR(static_cast<std::int64_t>(p) + w, v); }
    std::int32_t refg() const { return i(cw::kRefrigerant); }
    // Position of the node linked to p on the neighbouring component, or 0 when nothing is linked;
    // callers test for 0 before reading from it.
    std::int32_t partner(std::int32_t p) const { return rs.aa.i(static_cast<std::int64_t>(p) + node::kLink); }
    // The pointer is moved back by kHeat so that words are indexed by their own numbers. Indices
    // below kHeat or above kEnthalpy fall outside the checked span; reach such words through n,
    // nset or rs.aa instead.
    NodeWords node(std::int32_t p) const {
        return {rs.aa.span(static_cast<std::int64_t>(p) + nw::kHeat, nw::kEnthalpy - nw::kHeat + 1) - nw::kHeat};
    }
    // The record's kRefHeat word holds the position of the reference enthalpy, not its value,
    // hence the second read. Without a position the reference is zero.
    float href() const { return i(cw::kRefHeat) != 0 ? rs.aa.r(i(cw::kRefHeat)) : 0.0f; }
    // Heat is carried relative to the reference enthalpy: with enthalpy 110, reference 10 and flow
    // 50 it is 5000. It does not follow later changes, so it has to be worked again once flow or
    // enthalpy has been altered.
    void heat(std::int32_t p) { nset(p, nw::kHeat, (n(p, nw::kEnthalpy) - href()) * n(p, nw::kFlow)); }
    void heat(const NodeWords& p) const { p.set(nw::kHeat, (p.r(nw::kEnthalpy) - href()) * p.r(nw::kFlow)); }
    // Multiplies by the stored inverse of the design flow that design119 writes. With a design
    // flow of zero the inverse is zero too, so the ratio and the drop become zero and no division
    // by zero arises.
    float ratio(float m) const { return m * r(cw::kDesignFlowInv); }
    float v(float p, float h) const { return REFGV_FPH(rs, refg(), p, h); }
    // Lower pressure bound of the refrigerant's table, used as a floor for derived pressures. With
    // no refrigerant the floor is 0, and the two upper bounds below are 1e10, so that capping has
    // no practical effect.
    float tableFirstP() const { return refg() ? rs.aa.r(static_cast<std::int64_t>(refg()) + rw::kPressLow) : 0.0f; }
    float tableLastP() const { return refg() ? rs.aa.r(static_cast<std::int64_t>(refg()) + rw::kPressHigh) : 1e10f; }
    float tableLastT() const { return refg() ? rs.aa.r(static_cast<std::int64_t>(refg()) + rw::kTempHigh) : 1e10f; }
    // Vapour drop of the run or of the regulator (design drop d).
    float vdrop(float d, float m, float p, float h, int densityWord) const {
        return refgRunDrop(d, ratio(m), v(p, h) * r(densityWord));
    }
};

// Gathers the linked nodes' flows and requirements at p through REFGNODE and stores them in P, a
// view of the same node. The pressure limit kept is the largest for liquid and discharge and the
// smallest for suction, as the caller asks.
void sumInto(Circ& c, std::int32_t p, const NodeWords& P, bool largestLimit) {
    float flow, demand, h, tmin, pmin, pmax, lmin, lmax;
    REFGNODE(c.rs, p, flow, demand, h, tmin, pmin, pmax, lmin, lmax);
    P.set(nw::kFlow, flow);
    P.set(nw::kRequiredFlow, demand);
    P.set(nw::kRequiredTemp, tmin);
    P.set(nw::kPressureLimit, largestLimit ? lmax : lmin);
    // With no flow there is no mixed enthalpy to take, so the node keeps its previous one and the
    // property lookups that follow still have a state to work from.
    if (flow > 0.0f) P.set(nw::kEnthalpy, h);
}

enum class Kind { kLiquid, kSuction, kDischarge };

// The node facing the circuit's loads and the node facing its source.
std::int32_t loadEnd(const Circ& c, Kind kd) { return c.i(kd == Kind::kLiquid ? cw::kOutNode : cw::kLoadNode); }
std::int32_t sourceEnd(const Circ& c, Kind kd) {
    return c.i(kd == Kind::kLiquid ? cw::kLoadNode : cw::kOutNode);
}

// Hourly gate of the load pass (31) or the supply pass (32): the circuit
// acts when one of its histories asks or a node at the end that pass reads
// asks: the load end (and the attachment) for the load pass, the source end
// for the supply pass. Each pass takes only its own end's flags. Loads on a
// water loop (a refrigerant-cooled chiller, a process load) run between the
// refrigeration load and supply passes of a plant pass: a flag they leave at
// the load end must last through the supply pass to the next load pass, or
// their new flow never reaches the compressors and the condenser. A circuit
// whose lists were never made always acts.
bool acts(Circ& c, Kind kd, std::int32_t mode) {
    const std::int32_t nodes = c.i(cw::kNodes), hist = c.i(cw::kHistories);
    if (nodes == 0 && hist == 0) return true;
    bool a = false;
    // Tests one node and latches the answer in a. Both nodes of the load pass are asked even if
    // the first already said yes, since a flag left uncleared would make the circuit act again
    // later for no new reason.
    auto take = [&](std::int32_t n) {
        if (n > 0 && ITERREQDNODE(c.rs, 1, n) != 0) a = true;
    };
    if (nodes != 0) {
        if (mode == 31) {
            take(loadEnd(c, kd));
            take(c.i(cw::kAttachNode));
        } else {
            take(sourceEnd(c, kd));
        }
    }
    // The node checks clear their flags and so always run; the history walk
    // only reads, and a node that asked has answered already.
    if (a) return true;
    return hist != 0 && ITERREQDHSTY(c.rs, hist) != 0;
}

// A history position of 0 means that none was made, as when setup208 returned early for want of
// nodes, and then there is nothing to check.
void check(Circ& c, int w) {
    if (c.i(w) != 0) CNVGCHECK(c.rs, 1, c.i(w));
}

std::string f101(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%10.1f", static_cast<double>(v));
    return b;
}

// ---- liquid ---------------------------------------------------------------

void liquid31(Circ& c) {
    const std::int32_t a = c.i(cw::kLoadNode), b = c.i(cw::kOutNode);
    // The loads draw liquid from node 55: the load pass takes their flows
    // and requirements only. The liquid's state there is the supply pass's
    // (the loads' nodes carry back no state of their own), and it must
    // stand when no supply pass follows in this plant pass.
    const NodeWords B = c.node(b);
    const float h = B.r(nw::kEnthalpy), q = B.r(nw::kHeat);
    sumInto(c, b, B, true);
    B.set(nw::kEnthalpy, h);
    B.set(nw::kHeat, q);
    const NodeWords A = c.node(a);
    A.set(nw::kFlow, B.r(nw::kFlow));
    A.set(nw::kRequiredFlow, B.r(nw::kRequiredFlow));
    const float m = A.r(nw::kRequiredFlow);
    if (m > 0.0f) {
        const float dp = refgRunDrop(c.r(cw::kDesignDrop), c.ratio(m), 0.0f);
        const float l = B.r(nw::kPressureLimit);
        // The source must supply the loads' pressure plus the run's drop: a limit of 100 with a
        // drop of 4 becomes 104. The cap at the table's last pressure keeps later property lookups
        // in range, and an unset limit is passed on as kNone.
        A.set(nw::kPressureLimit, l >= kSet ? std::min(l + dp, c.tableLastP()) : kNone);
        const float t = B.r(nw::kRequiredTemp);
        // Liquid warms by the temperature rise on its way, so the source has to deliver it that
        // much colder: 90 wanted with a rise of 2 asks for 88.
        A.set(nw::kRequiredTemp, t >= kSet ? std::min(t - c.r(cw::kTempRise), c.tableLastT()) : kNone);
    }
}

// Supply pass of the liquid run: takes pressure and enthalpy from the linked source and carries
// them forward from a to b, lowering the pressure by the run drop and adding the heat gain. The
// flow used is the one liquid31 left at a.
void liquid32(Circ& c) {
    RunState& rs = c.rs;
    const std::int32_t a = c.i(cw::kLoadNode), b = c.i(cw::kOutNode);
    const std::int32_t src = c.partner(a);
    const NodeWords A = c.node(a);
    if (src != 0) {
        A.set(nw::kPressure, c.n(src, nw::kPressure));
        A.set(nw::kEnthalpy, c.n(src, nw::kEnthalpy));
    }
    c.heat(A);
    const float m = A.r(nw::kFlow);
    const NodeWords B = c.node(b);
    // The outlet starts from the inlet enthalpy on every call, so the heat gain added below does
    // not pile up over repeated passes.
    B.set(nw::kEnthalpy, A.r(nw::kEnthalpy));
    B.set(nw::kPressure, A.r(nw::kPressure) - refgRunDrop(c.r(cw::kDesignDrop), c.ratio(m), 0.0f));
    float q = 0.0f;
    // Without flow the gain is skipped: nothing would carry the heat, and the reported gain is
    // then zero.
    if (c.r(cw::kTempRise) != 0.0f && m > 0.0f) {
        const float dh = REFGCP_LIQUID_FP(rs, c.refg(), A.r(nw::kPressure)) * c.r(cw::kTempRise);
        B.set(nw::kEnthalpy, B.r(nw::kEnthalpy) + dh);
        q = dh * m;
    }
    c.set(cw::kHeatGain, q);
    B.set(nw::kHeat, A.r(nw::kHeat) + q);
    // Worked last because the temperature depends on the outlet pressure and enthalpy, which must
    // both be final.
    B.set(nw::kTemperature, REFGT_FPH(rs, c.refg(), B.r(nw::kPressure), B.r(nw::kEnthalpy)));
}

// ---- suction --------------------------------------------------------------

void suction31(Circ& c) {
    RunState& rs = c.rs;
    const std::int32_t a = c.i(cw::kLoadNode), b = c.i(cw::kOutNode);
    const NodeWords A = c.node(a);
    sumInto(c, a, A, false);
    c.heat(A);
    const float m = A.r(nw::kFlow);
    const NodeWords B = c.node(b);
    B.set(nw::kFlow, m);
    B.set(nw::kEnthalpy, A.r(nw::kEnthalpy));
    float q = 0.0f;
    if (c.r(cw::kTempRise) != 0.0f && m > 0.0f) {
        const float dh = REFGCP_VAPOR_FP(rs, c.refg(), A.r(nw::kPressure)) * c.r(cw::kTempRise);
        B.set(nw::kEnthalpy, B.r(nw::kEnthalpy) + dh);
        q = dh * m;
    }
    c.set(cw::kHeatGain, q);
    // Comes after the gain has been added, so that the outlet's heat includes what the run picked
    // up.
    c.heat(B);
    const float req = A.r(nw::kRequiredFlow);
    B.set(nw::kRequiredFlow, req);
    if (req > 0.0f) {
        // With a regulator the group's limit follows from the regulator's set pressure less its
        // own drop, and the loads' limit is not consulted. A set pressure of 35 with a drop of 3
        // allows the group to run at 32.
        if (c.i(cw::kRegulator) >= 1) {
            const float p73 = c.r(cw::kRegulatorP);
            const float dpr = c.vdrop(c.r(cw::kRegulatorDp), req, p73, B.r(nw::kEnthalpy), cw::kDensity3);
            B.set(nw::kPressureLimit, std::max(p73 - dpr, c.tableFirstP()));
        } else {
            const float l = A.r(nw::kPressureLimit);
            if (l >= kSet) {
                // The drop lowers what the group may hold: loads that need 40 or less, with a drop
                // of 2, limit the group to 38. The floor keeps the result inside the refrigerant's
                // table.
                const float dp = c.vdrop(c.r(cw::kDesignDrop), req, l, A.r(nw::kEnthalpy), cw::kDensity1);
                B.set(nw::kPressureLimit, std::max(l - dp, c.tableFirstP()));
            } else {
                B.set(nw::kPressureLimit, kNone);
            }
        }
    }
}

// Supply pass of the suction run, worked against the flow: it begins with the group's pressure at
// b and adds drops until it reaches the loads' end a. Flow and enthalpy are those suction31 left
// at b.
void suction32(Circ& c) {
    const std::int32_t a = c.i(cw::kLoadNode), b = c.i(cw::kOutNode);
    const NodeWords A = c.node(a), B = c.node(b);
    const std::int32_t g = c.partner(b);
    float p = g != 0 ? c.n(g, nw::kPressure) : B.r(nw::kPressure);
    B.set(nw::kPressure, p);
    const float m = B.r(nw::kFlow);
    const float h = B.r(nw::kEnthalpy);
    if (c.i(cw::kRegulator) >= 1)
        p = std::max(p + c.vdrop(c.r(cw::kRegulatorDp), m, p, h, cw::kDensity2), c.r(cw::kRegulatorP));
    // Uses p as changed by the regulator, both as the starting pressure and for the vapour volume,
    // because the run lies upstream of the regulator.
    p += c.vdrop(c.r(cw::kDesignDrop), m, p, h, cw::kDensity3);
    A.set(nw::kPressure, p);
}

// ---- discharge ------------------------------------------------------------

bool attachmentAsks(const Circ& c) {
    const std::int32_t at = c.i(cw::kAttachNode);
    return at != 0 && c.n(at, nw::kRequiredFlow) > 0.0f;
}

// Load pass of the discharge run: hot gas enters at a, may give heat to the attachment, passes the
// regulator and the run, and leaves at b towards the system. The steps follow that order, since
// each one works on the enthalpy or limit that the one before left at b.
void discharge31(Circ& c) {
    RunState& rs = c.rs;
    const std::int32_t a = c.i(cw::kLoadNode), b = c.i(cw::kOutNode), at = c.i(cw::kAttachNode);
    const NodeWords A = c.node(a), B = c.node(b);
    sumInto(c, a, A, true);
    // Negative sums are cut to zero so that the take-off, the mixing and the drops below work with
    // a flow that is zero or more.
    A.set(nw::kFlow, std::max(0.0f, A.r(nw::kFlow)));
    A.set(nw::kRequiredFlow, std::max(0.0f, A.r(nw::kRequiredFlow)));
    c.heat(A);
    B.set(nw::kFlow, A.r(nw::kFlow));
    B.set(nw::kRequiredFlow, A.r(nw::kRequiredFlow));
    B.set(nw::kEnthalpy, A.r(nw::kEnthalpy));
    B.set(nw::kPressureLimit, A.r(nw::kPressureLimit));
    const bool hr = c.i(cw::kHasHtrec) == 1 && at != 0;
    if (hr) {
        // Offers the attachment 80 percent of the gas flow; a flow of 100 shows as 80. Written
        // ahead of the REFGNODE call on the same node.
        c.nset(at, nw::kCapacityFlow, 0.8f * A.r(nw::kFlow));
        float flow, demand, h, tmin, pmin, pmax, lmin, lmax;
        REFGNODE(rs, at, flow, demand, h, tmin, pmin, pmax, lmin, lmax);
        c.nset(at, nw::kRequiredFlow, demand);
        c.nset(at, nw::kPressureLimit, lmax);
        if (demand > 0.0f) {
            // The attachment cannot take more than the circuit carries, which also keeps the
            // bypassed share in the mixing below from going negative.
            const float fa = std::min(demand, A.r(nw::kFlow));
            c.nset(at, nw::kFlow, fa);
            if (flow > 0.0f) c.nset(at, nw::kEnthalpy, h);
            const float ha = c.n(at, nw::kEnthalpy);
            // Negative when the gas returns with less enthalpy than it left with: 120 in, 100 back
            // and a flow of 30 give -600.
            c.nset(at, nw::kHeat, (ha - A.r(nw::kEnthalpy)) * fa);
            const float f55 = B.r(nw::kFlow);
            // Mixes the returned gas with the part that went past the attachment. For a flow of
            // 100, of which 30 comes back at 100 and 70 stays at 120, the result is 114. The test
            // on f55 avoids a division by zero.
            if (f55 > 0.0f) B.set(nw::kEnthalpy, ((f55 - fa) * B.r(nw::kEnthalpy) + ha * fa) / f55);
        } else {
            c.nset(at, nw::kFlow, 0.0f);
        }
        const std::int32_t sys = c.i(cw::kSystem);
        // Where the circuit has no control of its own and the system's is 3, the limit passed on
        // is raised to what the attachment needs, so the system's pressure has to satisfy both.
        if (c.i(cw::kHtrecCtrl) == 0 && sys != 0 && c.rs.aa.i(static_cast<std::int64_t>(sys) + rfgwords::system::kHtrecCtrl) == 3)
            B.set(nw::kPressureLimit, std::max(B.r(nw::kPressureLimit), c.n(at, nw::kPressureLimit)));
        const float l = B.r(nw::kPressureLimit);
        if (l > kSet) {
            const float d = c.r(cw::kRegulatorDpOff) != 0.0f ? c.r(cw::kRegulatorDpOff) : c.r(cw::kRegulatorDp);
            B.set(nw::kPressureLimit,
                   l - c.vdrop(d, B.r(nw::kRequiredFlow), l, A.r(nw::kEnthalpy), cw::kDensity1));
        }
    }
    float q = 0.0f;
    // The gain is added after the mixing, so it applies to the whole gas stream at b; both ends
    // carry the same flow here.
    if (c.r(cw::kTempRise) != 0.0f && A.r(nw::kFlow) > 0.0f) {
        const float dh = REFGCP_VAPOR_FP(rs, c.refg(), A.r(nw::kPressure)) * c.r(cw::kTempRise);
        B.set(nw::kEnthalpy, B.r(nw::kEnthalpy) + dh);
        q = dh * B.r(nw::kFlow);
    }
    c.set(cw::kHeatGain, q);
    const float req = B.r(nw::kRequiredFlow);
    if (req > 0.0f) {
        const float l = B.r(nw::kPressureLimit);
        B.set(nw::kPressureLimit,
               l >= kSet ? l - c.vdrop(c.r(cw::kDesignDrop), req, B.r(nw::kPressure), B.r(nw::kEnthalpy),
                                       cw::kDensity2)
                         : kNone);
    }
    c.heat(B);
}

// The lookup is an optional hook. Without it the value is 0, which discharge32 reads as heat
// recovery switched off under control 3.
float scheduleOf(RunState& rs, std::int32_t p) { return rs.rfg.scheduleValue ? rs.rfg.scheduleValue(rs, p) : 0.0f; }
float resetOf(RunState& rs, std::int32_t p) {
    return rs.rfg.resetScheduleValue ? rs.rfg.resetScheduleValue(rs, p) : 0.0f;
}

// Supply pass of the discharge run, worked against the flow: from the system's pressure at b it
// adds the run drop and then the regulator's to find the pressure at the compressor end a. The
// heat-recovery control may then raise that pressure further.
void discharge32(Circ& c) {
    RunState& rs = c.rs;
    const std::int32_t a = c.i(cw::kLoadNode), b = c.i(cw::kOutNode), at = c.i(cw::kAttachNode);
    const NodeWords A = c.node(a), B = c.node(b);
    const std::int32_t sysSide = c.partner(b);
    if (sysSide != 0) B.set(nw::kPressure, c.n(sysSide, nw::kPressure));
    const float pb = B.r(nw::kPressure);
    const float dp = c.vdrop(c.r(cw::kDesignDrop), B.r(nw::kFlow), pb, B.r(nw::kEnthalpy), cw::kDensity2);
    float p = std::max(pb + dp, c.tableFirstP());
    // The compressor end keeps the run's drop, with or without heat recovery.
    if (c.i(cw::kHasHtrec) == 1 && at != 0) {
        const bool asks = attachmentAsks(c);
        // The separate drop for a regulator at rest applies when the attachment asks for nothing
        // and such a drop was given; a zero there falls back on the ordinary one.
        const float d = (asks || c.r(cw::kRegulatorDpOff) == 0.0f) ? c.r(cw::kRegulatorDp) : c.r(cw::kRegulatorDpOff);
        p += c.vdrop(d, A.r(nw::kFlow), p, A.r(nw::kEnthalpy), cw::kDensity1);
        float reg = 0.0f;
        const float p75 = c.r(cw::kRegulatedP);
        switch (c.i(cw::kHtrecCtrl)) {
            case 1: reg = p75; break;
            case 2: reg = asks ? p75 : 0.0f; break;
            case 3: {
                const float s = scheduleOf(rs, c.i(cw::kHtrecSchedule));
                // The schedule value has three meanings: 0 is off, 1 is on, and another value is
                // an outdoor dry-bulb limit below which the pressure is held. With 50 in the
                // schedule, 40 outdoors holds it and 60 does not.
                if (s == 1.0f || (s != 0.0f && rs.sim.weath.r(kWeathDryBulb) < s)) reg = p75;
                break;
            }
            // The reset schedule gives a temperature, which is turned into the matching
            // refrigerant pressure before it can be compared with p.
            case 4: reg = REFGP_FT(rs, c.refg(), resetOf(rs, c.i(cw::kHtrecResetSchedule))); break;
            // An attachment without a limit carries kNone here, and the max below then leaves p
            // unchanged.
            case 5: reg = c.n(at, nw::kPressureLimit); break;
            default: break;
        }
        // Regulation can only raise the compressor end's pressure. With p at 180, a target of 200
        // gives 200 and a target of 150 leaves 180.
        p = std::max(reg, p);
    }
    A.set(nw::kPressure, p);
    A.set(nw::kTemperature, REFGT_FPH(rs, c.refg(), p, A.r(nw::kEnthalpy)));
}

// ---- design ---------------------------------------------------------------

void design110(Circ& c) {
    const std::int32_t g = c.i(cw::kSuctionGroup);
    float t = g != 0 ? c.rs.aa.r(static_cast<std::int64_t>(g) + 26) : -66666.0f;
    if (t == -66666.0f) t = -30.0f;
    c.nset(c.i(cw::kLoadNode), nw::kPressure, REFGP_FT(c.rs, c.refg(), t));
}

// Design step from the loads towards the source. It uses the full design drops instead of scaled
// ones, because the inverse design flow and the reference densities are not written until
// design119.
void design111(Circ& c, Kind kd) {
    const std::int32_t le = loadEnd(c, kd), se = sourceEnd(c, kd);
    sumInto(c, le, c.node(le), kd != Kind::kSuction);
    // A specified flow comes first, then a design flow already on the record, and last the sum of
    // the loads. The choice is written to both ends, so it also replaces the sum just gathered at
    // the load end.
    float f = c.r(cw::kDesignFlowIn) > 0.0f ? c.r(cw::kDesignFlowIn)
                                             : (c.r(cw::kDesignFlow) > 0.0f ? c.r(cw::kDesignFlow) : c.n(le, nw::kFlow));
    c.nset(le, nw::kFlow, f);
    c.nset(se, nw::kFlow, f);
    c.nset(se, nw::kRequiredFlow, c.n(le, nw::kRequiredFlow));
    c.heat(le);
    float h = c.n(le, nw::kEnthalpy);
    if (kd != Kind::kLiquid && c.r(cw::kTempRise) != 0.0f)
        h += REFGCP_VAPOR_FP(c.rs, c.refg(), c.n(le, nw::kPressure)) * c.r(cw::kTempRise);
    // The liquid kind is left out because its enthalpy comes from the source; design112 carries it
    // the other way.
    if (kd != Kind::kLiquid) c.nset(se, nw::kEnthalpy, h);
    const float l = c.n(le, nw::kPressureLimit);
    switch (kd) {
        case Kind::kLiquid: {
            const float t = c.n(le, nw::kRequiredTemp);
            c.nset(se, nw::kRequiredTemp, t >= kSet ? t - c.r(cw::kTempRise) : kNone);
            c.nset(se, nw::kPressureLimit, l >= kSet ? l + c.r(cw::kDesignDrop) : kNone);
            break;
        }
        case Kind::kSuction: {
            float lim = l >= kSet ? l - c.r(cw::kDesignDrop) : kNone;
            if (c.i(cw::kRegulator) >= 1 && lim >= kSet)
                lim = std::min(lim - c.r(cw::kRegulatorDp), c.r(cw::kRegulatorP) - c.r(cw::kRegulatorDp));
            c.nset(se, nw::kPressureLimit, lim);
            break;
        }
        case Kind::kDischarge:
            c.nset(se, nw::kPressure, c.n(le, nw::kPressure) - c.r(cw::kDesignDrop) - c.r(cw::kRegulatorDp));
            break;
    }
}

// Design step from the source towards the loads. It settles the design pressures and turns
// temperatures given in place of pressures into the design drop, the regulator's pressure and the
// regulated pressure that the hourly passes read.
void design112(Circ& c, Kind kd) {
    RunState& rs = c.rs;
    const std::int32_t refg = c.refg();
    const std::int32_t a = c.i(cw::kLoadNode), b = c.i(cw::kOutNode);
    switch (kd) {
        case Kind::kLiquid: {
            const std::int32_t src = c.partner(a);
            if (src != 0) {
                c.nset(a, nw::kPressure, c.n(src, nw::kPressure));
                c.nset(a, nw::kEnthalpy, c.n(src, nw::kEnthalpy));
            }
            const float pn = c.n(a, nw::kPressure);
            float pf = pn;
            if (c.r(cw::kDesignDT) > 0.0f) {
                // A drop given as a temperature difference is taken off the saturation
                // temperature, and the pressure at the result is looked up. The equivalent
                // pressure drop then replaces the one on the record, so the hourly passes need no
                // second case.
                pf = REFGP_FT(rs, refg, REFGT_FP(rs, refg, pn) - c.r(cw::kDesignDT));
                c.set(cw::kDesignDrop, pn - pf);
            }
            c.nset(b, nw::kPressure, pf);
            float h = c.n(a, nw::kEnthalpy);
            if (c.r(cw::kTempRise) != 0.0f) h += REFGCP_LIQUID_FP(rs, refg, pn) * c.r(cw::kTempRise);
            c.nset(b, nw::kEnthalpy, h);
            c.nset(b, nw::kTemperature, REFGT_FPH(rs, refg, pf, h));
            check(c, cw::kSupplyHistory);
            break;
        }
        case Kind::kSuction: {
            const std::int32_t g = c.partner(b);
            const float pg = g != 0 ? c.n(g, nw::kPressure) : c.n(b, nw::kPressure);
            float p = pg + c.r(cw::kDesignDrop);
            if (c.i(cw::kRegulator) >= 1) {
                // The set pressure comes from the regulator's temperature if one was given;
                // otherwise it is the group's pressure plus the regulator drop, so the regulator
                // adds no more than its own drop at design.
                c.set(cw::kRegulatorP, c.r(cw::kRegulatorT) == cw::kNoRegulatorT
                                           ? pg + c.r(cw::kRegulatorDp)
                                           : REFGP_FT(rs, refg, c.r(cw::kRegulatorT)));
                p = std::max(pg + c.r(cw::kRegulatorDp), c.r(cw::kRegulatorP));
            }
            if (c.r(cw::kDesignDT) > 0.0f) {
                p = REFGP_FT(rs, refg, REFGT_FP(rs, refg, pg) + c.r(cw::kDesignDT));
                c.set(cw::kDesignDrop, p - pg);
            }
            c.nset(a, nw::kPressure, p);
            break;
        }
        case Kind::kDischarge: {
            const std::int32_t sysSide = c.partner(b);
            if (sysSide != 0) c.nset(b, nw::kPressure, c.n(sysSide, nw::kPressure));
            const float pb = c.n(b, nw::kPressure);
            float p = pb;
            if (c.i(cw::kHasHtrec) == 1) {
                p = pb + c.r(cw::kRegulatorDp);
                if (c.r(cw::kHtrecSetptT) != 0.0f) {
                    // Stores the pressure that controls 1, 2 and 3 of discharge32 hold. A setpoint
                    // temperature of zero means none was given and leaves the stored value alone.
                    c.set(cw::kRegulatedP, REFGP_FT(rs, refg, c.r(cw::kHtrecSetptT)));
                    p = std::max(p, c.r(cw::kRegulatedP));
                }
            }
            if (c.r(cw::kDesignDT) > 0.0f) {
                // Starts from p after the regulator's share has been added, so the difference
                // stored as the design drop covers the run alone.
                const float q = REFGP_FT(rs, refg, REFGT_FP(rs, refg, p) + c.r(cw::kDesignDT));
                c.set(cw::kDesignDrop, q - p);
                p = q;
            }
            c.nset(a, nw::kPressure, p);
            break;
        }
    }
}

// Closes the design: reports circuits without loads or flow, then fixes the design flow, its
// inverse and the reference densities by which the hourly drops are scaled. The node pressures,
// enthalpies and the design drop must be final by now, since they are read here.
void design119(Circ& c, Kind kd) {
    RunState& rs = c.rs;
    const std::int32_t le = loadEnd(c, kd);
    const std::string name = componentName(rs, c.k);
    const bool loads = rs.aa.i(static_cast<std::int64_t>(le) + node::kLink) != 0;
    const float design = c.n(le, nw::kFlow);
    // A discharge circuit with nothing linked at its load end draws no message, and the zero-flow
    // message needs a link, so a circuit gets one of the two at most.
    if (kd != Kind::kDischarge && !loads) {
        MSGSIM(rs, -2);
        messageLine(rs, "Refg-Circuit: " + name + " has no attached");
        messageLine(rs, "loads.");
    } else if (loads && design == 0.0f) {
        MSGSIM(rs, -2);
        messageLine(rs, "Refg-Circuit: " + name + " has zero");
        messageLine(rs, "design refrigerant flow from its loads.");
    }
    const float spec = c.r(cw::kDesignFlowIn);
    // Five percent of slack is allowed: against a flow of 100, a specified 94 is reported and 96
    // is not.
    if (spec > 0.0f && spec < 0.95f * design) {
        MSGSIM(rs, -3);
        messageLine(rs, "Refg-Circuit: " + name + " has a specified");
        messageLine(rs, "flow = " + f101(spec) + ", but the design flow = " + f101(design));
    }
    c.set(cw::kDesignFlow, design);
    c.set(cw::kDesignFlowInv, design > 0.0f ? 1.0f / design : 0.0f);
    const std::int32_t refg = c.refg();
    const std::int32_t a = c.i(cw::kLoadNode), b = c.i(cw::kOutNode);
    // Writes a density and its volume to two neighbouring words, so the word after each density
    // word must stay reserved for the volume. A volume that is not positive stores a density of 0,
    // which makes vdrop leave out the volume scaling.
    auto pair = [&](int w, float vol) {
        c.set(w, vol > 0.0f ? 1.0f / vol : 0.0f);
        c.set(w + 1, vol);
    };
    if (kd == Kind::kLiquid) {
        const std::int32_t src = c.partner(a);
        const float d1 = REFGD_FP(rs, refg, src != 0 ? c.n(src, nw::kPressure) : c.n(a, nw::kPressure));
        const float d2 = REFGD_FP(rs, refg, c.n(b, nw::kPressure));
        // Liquid lookups give a density while pair expects a volume, so the value is inverted here
        // and inverted back inside.
        pair(cw::kDensity1, d1 > 0.0f ? 1.0f / d1 : 0.0f);
        pair(cw::kDensity2, d2 > 0.0f ? 1.0f / d2 : 0.0f);
        return;
    }
    pair(cw::kDensity1, c.v(c.n(a, nw::kPressure), c.n(a, nw::kEnthalpy)));
    if (kd == Kind::kSuction) {
        const std::int32_t g = c.partner(b);
        pair(cw::kDensity2, c.v(g != 0 ? c.n(g, nw::kPressure) : c.n(b, nw::kPressure), c.n(b, nw::kEnthalpy)));
    } else {
        pair(cw::kDensity2, c.v(c.n(b, nw::kPressure), c.n(b, nw::kEnthalpy)));
    }
    // The state at the end of the run, ahead of the regulator: the load end's pressure less the
    // design drop, with the outlet's enthalpy. The suction passes scale the regulator and run
    // drops against it.
    pair(cw::kDensity3, c.v(c.n(a, nw::kPressure) - c.r(cw::kDesignDrop), c.n(b, nw::kEnthalpy)));
}

// Writes the hour's values one after another into the block at kHourlyBlock: 19 words, or 28 for a
// discharge circuit with heat recovery. The order is fixed by the sequence of put calls, so the
// block's size and its readers depend on it.
void hourlyReport(Circ& c, Kind kd) {
    const std::int64_t blk = c.i(cw::kHourlyBlock);
    if (blk == 0) return;
    RunState& rs = c.rs;
    const std::int32_t a = c.i(cw::kLoadNode), b = c.i(cw::kOutNode), at = c.i(cw::kAttachNode);
    // The suction passes leave no temperatures at their nodes, so both are worked here before the
    // node words are copied out.
    if (kd == Kind::kSuction) {
        c.nset(a, nw::kTemperature, REFGT_FPH(rs, c.refg(), c.n(a, nw::kPressure), c.n(a, nw::kEnthalpy)));
        c.nset(b, nw::kTemperature, REFGT_FPH(rs, c.refg(), c.n(b, nw::kPressure), c.n(b, nw::kEnthalpy)));
    }
    std::int64_t q = blk;
    auto put = [&](float v) { rs.aa.setR(q++, v); };
    put((c.n(b, nw::kEnthalpy) - c.n(a, nw::kEnthalpy)) * c.n(a, nw::kFlow));
    put(c.n(b, nw::kEnthalpy) - c.n(a, nw::kEnthalpy));
    put(c.n(b, nw::kPressure) - c.n(a, nw::kPressure));
    const int words[8] = {15, 16, 18, 19, 20, 21, 22, 23};
    for (int w : words) put(c.n(a, w));
    for (int w : words) put(c.n(b, w));
    if (kd == Kind::kDischarge && c.i(cw::kHasHtrec) == 1 && at != 0) {
        for (int w : words) put(c.n(at, w));
        put(REFGT_FP(rs, c.refg(), c.n(at, nw::kPressure)));
    }
}

// The attachment word and the kind of the attached component, by feed code.
int feedWord(std::int32_t feed) {
    switch (feed) {
        case 1: return cw::kFeedSystem;
        case 2: return cw::kFeedGroup;
        case 3: return cw::kFeedSubcooler;
        case 4: return cw::kFeedDesuperheater;
        case 6: return cw::kFeedCircuit;
        default: return 0;
    }
}
std::int32_t feedKind(std::int32_t feed) {
    switch (feed) {
        case 1: return 29;
        case 2: return 25;
        case 3: return 23;
        case 4: return 26;
        case 6: return 22;
        default: return 0;
    }
}

// The circuit's nodes: the load and outlet nodes of its side (the one facing
// the attached component carries it) and the attachment node.
void setup203(Circ& c, Kind kd) {
    RunState& rs = c.rs;
    const std::int32_t sys = c.i(cw::kSystem);
    // Handed to NEWNODE with its sign turned, whereas setup208 gives the same group to NEWHISTORY
    // unchanged; the two calls are not interchangeable.
    const std::int32_t owner = kd == Kind::kSuction ? -c.i(cw::kSuctionGroup) : 0;
    const int w = feedWord(c.i(cw::kFeed));
    const std::int32_t attached = w != 0 ? c.i(w) : 0;
    const std::int32_t cls = kd == Kind::kLiquid ? 61 : kd == Kind::kSuction ? 62 : 63;
    const std::int32_t eu = sys != 0 ? NEWENDUSE(rs, sys) : 0;
    const bool nearIsLoad = kd == Kind::kLiquid;
    const std::int32_t a = NEWNODE(rs, sys, owner, c.k, nearIsLoad ? attached : 0, cls, 1, eu, 1.0f);
    const std::int32_t b = NEWNODE(rs, sys, owner, c.k, nearIsLoad ? 0 : attached, cls, 2, eu, 1.0f);
    const std::int32_t at = NEWNODE(rs, sys, owner, c.k, 0, 68, 1, 0, 1.0f);
    for (auto n : {a, b, at}) {
        // Starts both requirements as unset, so a node whose loads have not yet been summed does
        // not present a stray zero as a real limit.
        c.nset(n, nw::kRequiredTemp, kNone);
        c.nset(n, nw::kPressureLimit, kNone);
    }
    rs.aa.setI(static_cast<std::int64_t>(c.k) + cw::kLoadNode, a);
    rs.aa.setI(static_cast<std::int64_t>(c.k) + cw::kOutNode, b);
    rs.aa.setI(static_cast<std::int64_t>(c.k) + cw::kAttachNode, at);
}

// The two convergence histories. The supply history covers what the supply
// pass hands to the loads (liquid: the far end's enthalpy and pressure;
// vapour: the load end's pressure), the load history what the load pass hands
// towards the source (liquid: the near end's flow, required flow, pressure
// limit and required temperature; vapour: the group or system end's flow,
// enthalpy and pressure limit). A failed check flags the nodes linked to the
// end the values were written to, so the neighbour there runs again; a check
// that passes leaves the values the neighbour last took. A circuit only
// passes values on, so neither history damps.

void setup208(Circ& c, Kind kd) {
    RunState& rs = c.rs;
    const std::int32_t par = rs.plt.ptrjsp.i(plantwords::ptrjsp::kParameters);
    // Reads a tolerance from the plant parameters and falls back on 0.01 if there are no
    // parameters or the value is not positive, since a zero tolerance would demand exact
    // agreement.
    auto tol = [&](int w) {
        const float v = par > 0 ? rs.aa.r(static_cast<std::int64_t>(par) + w) : 0.0f;
        return v > 0.0f ? v : 0.01f;
    };
    namespace pp = plantwords::params;
    const std::int32_t a = c.i(cw::kLoadNode), b = c.i(cw::kOutNode);
    if (a == 0 || b == 0) return;
    // Templates with index 0; the helper below returns a copy pointed at one word of the shared
    // array, so the templates can be used several times.
    const TestedVar flow{0, kRefrigerantFlowTolerance * tol(pp::kFlowTolerance), 2}, temp{0, tol(pp::kTempTolerance), 1},
        press{0, tol(pp::kHeadTolerance), 1}, enth{0, tol(pp::kEnthalpyTolerance), 1};
    auto at = [](TestedVar t, std::int32_t idx) {
        t.index = idx;
        return t;
    };
    TestedVars supply{}, load{};
    // This local name hides the function loadEnd and means the opposite end: it is where the load
    // pass writes its results, which faces the source. Calling the function in its place would
    // link the history to the wrong neighbours.
    std::int32_t supplyEnd = a, loadEnd = b;
    if (kd == Kind::kLiquid) {
        supplyEnd = b;
        loadEnd = a;
        supply[0] = at(enth, b + nw::kEnthalpy);
        supply[1] = at(press, b + nw::kPressure);
        load[0] = at(flow, a + nw::kFlow);
        load[1] = at(flow, a + nw::kRequiredFlow);
        load[2] = at(press, a + nw::kPressureLimit);
        load[3] = at(temp, a + nw::kRequiredTemp);
    } else {
        supply[0] = at(press, a + nw::kPressure);
        load[0] = at(flow, b + nw::kFlow);
        load[1] = at(enth, b + nw::kEnthalpy);
        load[2] = at(press, b + nw::kPressureLimit);
    }
    // A suction circuit's histories belong to its group's lists as well as
    // to its system's.
    const std::int32_t sys = c.i(cw::kSystem), owner = kd == Kind::kSuction ? c.i(cw::kSuctionGroup) : 0;
    rs.aa.setI(static_cast<std::int64_t>(c.k) + cw::kSupplyHistory,
               NEWHISTORY(rs, sys, owner, c.k, c.partner(supplyEnd), 0, 0, 0, 1.0f, supply));
    rs.aa.setI(static_cast<std::int64_t>(c.k) + cw::kLoadHistory,
               NEWHISTORY(rs, sys, owner, c.k, c.partner(loadEnd), 0, 0, 0, 1.0f, load));
}

// Report set-up: sums and peaks of the flow delivered (with its load bins),
// of the heat gained and lost along the run and of the heat the attachment
// takes, and with PS-H asked for the circuit's page.
void reports50(Circ& c) {
    RunState& rs = c.rs;
    const std::int32_t b = c.i(cw::kOutNode), at = c.i(cw::kAttachNode);
    std::array<std::int32_t, 4> s2{};
    std::array<std::int32_t, 3> s5{};
    if (b > 0) {
        s2[0] = NEWSTAT2(rs, b, nw::kFlow, 0, 1.0f);
        s5[0] = NEWSTAT5(rs, b, nw::kFlow, 0, 1.0f);
    }
    s2[1] = NEWSTAT2(rs, c.k, cw::kHeatGain, 1, 1.0f);
    s2[2] = NEWSTAT2(rs, c.k, cw::kHeatGain, -1, 1.0f);
    if (at > 0) s2[3] = NEWSTAT2(rs, at, nw::kHeat, 0, 1.0f);
    // The record is made when the circuit asks for its page and the PS-H report is on. Otherwise
    // the word is left alone, and modes 52 and 54 test it before they use it.
    if (c.i(cw::kReport) >= 1 && rs.sim.report.i(report::entry(kPshReport, 3)) != 0)
        rs.aa.setI(static_cast<std::int64_t>(c.k) + cw::kReportRecord,
                   NEWREPORT_H(rs, c.k, kCircuitReport, 4, 5, 6, s2, s5, 0, 0, 0));
}

// Runs one step of a circuit, chosen by mode: hourly passes, reports, design or set-up. Set-up
// modes build on one another through the record: 201 resolves the references that 203 uses for the
// nodes, 205 lists those nodes, and 209 lists the histories made in 208. Modes not named here do
// nothing.
void circuit(RunState& rs, std::int32_t mode, std::int32_t k, Kind kd) {
    // The record's words through one checked span (no call of a circuit
    // makes records, so the array stays where it is).
    Circ c{rs, k, rs.aa.span(static_cast<std::int64_t>(k) + 1, cw::kLength - 1) - 1};
    switch (mode) {
        case 31:
        case 32:
            // A circuit that is not asked skips its convergence check as well; nothing was
            // rewritten, so there is nothing new to compare.
            if (!acts(c, kd, mode)) return;
            if (kd == Kind::kLiquid) mode == 31 ? liquid31(c) : liquid32(c);
            if (kd == Kind::kSuction) mode == 31 ? suction31(c) : suction32(c);
            if (kd == Kind::kDischarge) mode == 31 ? discharge31(c) : discharge32(c);
            // Comes after the pass so that it compares fresh values: the load pass checks what it
            // handed to the source side, the supply pass what it handed to the loads.
            check(c, mode == 31 ? cw::kLoadHistory : cw::kSupplyHistory);
            break;
        case 50: reports50(c); break;
        case 52:
            if (c.i(cw::kReportRecord) != 0) REPORT_H(rs, 52, c.i(cw::kReportRecord));
            break;
        case 54:
            if (c.i(cw::kReportRecord) != 0)
                compression::attachmentRecords(rs, k, c.i(cw::kReportRecord),
                                               {c.n(c.i(cw::kLoadNode), nw::kFlow), c.r(cw::kTempRise), c.r(cw::kDesignDT)});
            break;
        case 62: hourlyReport(c, kd); break;
        case 110:
            if (kd == Kind::kSuction) design110(c);
            break;
        case 111: design111(c, kd); break;
        case 112: design112(c, kd); break;
        case 119: design119(c, kd); break;
        case 201: {
            // Each looked-up result replaces the word it was looked up from, so the later modes
            // find positions in these words.
            auto put = [&](int w, std::int32_t v) { rs.aa.setI(static_cast<std::int64_t>(k) + w, v); };
            put(cw::kEndUse, JCOMPONENT(rs, 18, c.i(cw::kEndUse)));
            put(cw::kSuctionGroup, JCOMPONENT(rs, 25, c.i(cw::kSuctionGroup)));
            put(cw::kSystem, JCOMPONENT(rs, 29, c.i(cw::kSystem)));
            const int w = feedWord(c.i(cw::kFeed));
            if (w != 0) put(w, JCOMPONENT(rs, feedKind(c.i(cw::kFeed)), c.i(w)));
            // The heat-recovery schedules: their numbers become their pointers.
            if (kd == Kind::kDischarge)
                for (int s : {cw::kHtrecSchedule, cw::kHtrecResetSchedule}) put(s, JSCHED(rs, c.i(s)));
            break;
        }
        case 203: setup203(c, kd); break;
        case 208: setup208(c, kd); break;
        case 209: {
            std::int32_t list = 0;
            LISTHSTYS(rs, list, 0, 0, k);
            rs.aa.setI(static_cast<std::int64_t>(k) + cw::kHistories, list);
            break;
        }
        case 205: {
            const std::int32_t sys = c.i(cw::kSystem);
            if (sys != 0) {
                // The circuit keeps its own copy of the system's refrigerant and of the position
                // of the reference enthalpy, so the hourly passes need not go through the system.
                // Without a system both words are left as they were.
                rs.aa.setI(static_cast<std::int64_t>(k) + cw::kRefrigerant,
                           rs.aa.i(static_cast<std::int64_t>(sys) + rfgwords::system::kRefrigerant));
                rs.aa.setI(static_cast<std::int64_t>(k) + cw::kRefHeat, IA_REFGHREF(rs, sys));
            }
            std::int32_t list = 0;
            for (int w : {cw::kLoadNode, cw::kOutNode, cw::kAttachNode})
                if (c.i(w) != 0) LISTADD(rs, list, c.i(w));
            rs.aa.setI(static_cast<std::int64_t>(k) + cw::kNodes, list);
            if (kd == Kind::kDischarge) {
                const std::int32_t at = c.i(cw::kAttachNode);
                // Heat recovery counts as present when something is linked to the attachment node.
                // The links must therefore be in place before this mode runs, or the discharge
                // passes skip the take-off.
                rs.aa.setI(static_cast<std::int64_t>(k) + cw::kHasHtrec,
                           at != 0 && rs.aa.i(static_cast<std::int64_t>(at) + node::kLink) != 0 ? 1 : 0);
            }
            break;
        }
        default: break;
    }
}

}  // namespace

void REFGCIRCUIT_LIQUID(RunState& rs, std::int32_t mode, std::int32_t k) { circuit(rs, mode, k, Kind::kLiquid); }
void REFGCIRCUIT_SUCTION(RunState& rs, std::int32_t mode, std::int32_t k) { circuit(rs, mode, k, Kind::kSuction); }
void REFGCIRCUIT_DISCHARGE(RunState& rs, std::int32_t mode, std::int32_t k) {
    circuit(rs, mode, k, Kind::kDischarge);
}

}  // namespace engine
