// Sharing a refrigerant flow among condensers or compressors: the staged
// choice of an equipment control and the default least-excess search.
#include "engine/rfg/equipctrl.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "engine/csupport/framework.h"
#include "engine/messages.h"
#include "engine/plt/words.h"
#include "engine/rfg/system.h"

namespace engine {

namespace {

namespace nw = rfgwords::node;
namespace ec_ = plantwords::eqctrl;

// The pass counter must exceed this, so the choice of units is first held on pass 16.
constexpr int kFreezePasses = 15;
// Starting excess for the search, large enough that the first set with room to spare replaces it.
constexpr float kNoExcess = 1.0e25f;

float R(const RunState& rs, std::int64_t p) { return rs.aa.r(p); }
void W(RunState& rs, std::int64_t p, float v) { rs.aa.setR(p, v); }

// A unit node's words from its running flag to its design flow (14 .. 24)
// through one checked span, with the node's index.
struct UnitWords {
    std::int32_t node;
    // The pointer is biased by -kFirstUnitWord, so k is the node's own word number. Only k from
    // kRunning to kDesignFlow lies inside the checked span.
    Word* w;  // w[k]: word k of the node
};
constexpr int kFirstUnitWord = nw::kRunning, kLastUnitWord = nw::kDesignFlow;
UnitWords unitWords(RunState& rs, std::int32_t n) {
    return {n, rs.aa.span(static_cast<std::int64_t>(n) + kFirstUnitWord, kLastUnitWord - kFirstUnitWord + 1) -
                   kFirstUnitWord};
}
// Word k of a unit, by node index (each access checked) or through its span.
float get(const RunState& rs, std::int32_t n, int k) { return R(rs, static_cast<std::int64_t>(n) + k); }
void put(RunState& rs, std::int32_t n, int k, float v) { W(rs, static_cast<std::int64_t>(n) + k, v); }
// These overloads mirror the index versions, so the templates below compile for plain node indices
// and for spans alike. Writes go straight into the run's words.
float get(const RunState&, const UnitWords& u, int k) { return u.w[k].r(); }
void put(RunState&, const UnitWords& u, int k, float v) { u.w[k].setR(v); }
std::int32_t nodeOf(std::int32_t n) { return n; }
std::int32_t nodeOf(const UnitWords& u) { return u.node; }

NodeItems units(const RunState& rs, std::int32_t list) { return nodesNamedBy(rs, list); }

bool frozen(const RunState& rs) { return rs.plt.simdat.i(plantwords::simdat::kPass) > kFreezePasses; }

void equalShareCaution(RunState& rs, std::int32_t comp) {
    auto& w = rs.rfg.equalShareWarned;
    // One caution per component: a second call for the same comp returns here. This keeps
    // byCapacity's fallback, which reaches this function twice, down to one message.
    if (std::find(w.begin(), w.end(), comp) != w.end()) return;
    w.push_back(comp);
    MSGSIM(rs, -3);
    messageLine(rs, "Refrigeration units of " + componentName(rs, comp));
    messageLine(rs, "have no capacity or design flow; the refrigerant flow is shared equally.");
}

// Every unit runs with its share of flow in proportion to design flow; with
// no design flow at all, equal shares (the refrigerant must go somewhere).
template <class Units>
void byDesign(RunState& rs, const Units& u, float flow, std::int32_t comp) {
    float sum = 0.0f;
    for (const auto& n : u) sum += get(rs, n, nw::kDesignFlow);
    for (const auto& n : u) {
        put(rs, n, nw::kRunning, 1.0f);
        if (sum > 0.0f) {
            // Design flows of 30 and 10 with a flow of 20 give 15 and 5.
            put(rs, n, nw::kFlow, flow / sum * get(rs, n, nw::kDesignFlow));
        } else {
            put(rs, n, nw::kFlow, flow / static_cast<float>(u.size()));
        }
    }
    if (sum <= 0.0f) equalShareCaution(rs, comp);
}

// Running units get flow in proportion to capacity; a zero capacity sum
// falls back to design flows.
template <class Units>
void byCapacity(RunState& rs, const Units& u, float flow, float capsum, std::int32_t comp) {
    // The fallback also switches every unit on, because byDesign sets the running flags. The
    // normal path below leaves the flags as the caller set them.
    if (capsum <= 0.0f) {
        equalShareCaution(rs, comp);
        byDesign(rs, u, flow, comp);
        return;
    }
    // The shares add up to flow only if capsum is the capacity of exactly the units whose running
    // flag is set, so callers must set flags and capsum together.
    const float r = flow / capsum;
    for (const auto& n : u)
        put(rs, n, nw::kFlow, get(rs, n, nw::kRunning) > 0.0f ? r * get(rs, n, nw::kCapacityFlow) : 0.0f);
}

}  // namespace

namespace {

// The default search over the units u (node indices, or the units' spans):
// the steps of REFG_EQUIPCTRLDEFAULT.
template <class Units>
void defaultShare(RunState& rs, const Units& u, std::int32_t list, float flow, float& capsum, std::int32_t& minunit,
                  std::int32_t comp) {
    const std::size_t n = u.size();
    // c is the capacity of the whole list, con that of the units running now; the running flag
    // serves as a 0 or 1 factor.
    float c = 0.0f, con = 0.0f;
    for (const auto& k : u) {
        c += get(rs, k, nw::kCapacityFlow);
        con += get(rs, k, nw::kRunning) * get(rs, k, nw::kCapacityFlow);
    }
    bool capacity = true;
    // A lone unit runs whatever the flow. Both sharing rules then hand it the whole flow, so the
    // test only picks the rule.
    if (n == 1) {
        capsum = c;
        put(rs, u[0], nw::kRunning, 1.0f);
        capacity = flow <= c;
    } else if (flow < c && !(frozen(rs) && flow < con) && n <= static_cast<std::size_t>(kMaxDefaultUnits)) {
        const std::uint32_t top = (1u << n) - 1u;
        std::uint32_t best = 0;
        float bestExcess = kNoExcess, bestCap = 0.0f;
        // Each bit of combo stands for one unit, so 5 means units 0 and 2. With capacities 10, 20
        // and 40 and a flow of 25, combo 3 offers 30 (excess 5) and beats combo 4 with 40 (excess
        // 15). The flow is then shared as 8.33 and 16.67.
        for (std::uint32_t combo = 1; combo <= top; ++combo) {
            float cap = 0.0f;
            for (std::size_t k = 0; k < n; ++k)
                if (combo & (1u << k)) cap += get(rs, u[k], nw::kCapacityFlow);
            // Both tests are strict: a set that just equals the flow is not enough, and of two
            // equal excesses the lower combo number stays. The full set qualifies because flow <
            // c, so best does not stay 0.
            if (cap > flow && cap - flow < bestExcess) {
                bestExcess = cap - flow;
                best = combo;
                bestCap = cap;
            }
        }
        for (std::size_t k = 0; k < n; ++k) put(rs, u[k], nw::kRunning, (best & (1u << k)) ? 1.0f : 0.0f);
        capsum = bestCap;
    } else if (flow < c && frozen(rs) && flow < con) {
        capsum = con;  // the running set already has the capacity: keep it
    } else {
        // Every unit (also a list too long to search).
        capsum = c;
        // Reached when the flow is at or above total capacity, or when the list is too long to
        // search. Only the second case can leave flow < c and share by capacity; an overloaded
        // list is shared by design flow.
        capacity = flow < c;
        for (const auto& k : u) put(rs, k, nw::kRunning, 1.0f);
    }
    if (capacity) {
        // With comp 0 the list index stands in, both as the name in the caution and as its
        // once-only key.
        byCapacity(rs, u, flow, capsum, comp == 0 ? list : comp);
    } else {
        byDesign(rs, u, flow, comp == 0 ? list : comp);
    }
    // minunit becomes the running unit with the least flow. The strict comparison below lets the
    // first unit in the list win a tie.
    float least = 1.0e10f;
    for (const auto& k : u) {
        if (get(rs, k, nw::kRunning) <= 0.0f) continue;
        const float f = get(rs, k, nw::kFlow);
        if (f < least) {
            least = f;
            minunit = nodeOf(k);
        }
    }
}

// A fixed list of up to kMaxDefaultUnits units' spans.
struct UnitSpans {
    // Entries from n onward are uninitialised, so iteration stops at n rather than at the array's
    // end.
    std::array<UnitWords, kMaxDefaultUnits> items;  // the first n are set
    std::size_t n = 0;
    const UnitWords* begin() const { return items.data(); }
    const UnitWords* end() const { return items.data() + n; }
    std::size_t size() const { return n; }
    const UnitWords& operator[](std::size_t k) const { return items[k]; }
};

}  // namespace

void REFG_EQUIPCTRLDEFAULT(RunState& rs, std::int32_t list, float flow, float& capsum, std::int32_t& minunit,
                           std::int32_t comp) {
    REFG_EQUIPCTRLDEFAULT(rs, units(rs, list), list, flow, capsum, minunit, comp);
}

void REFG_EQUIPCTRLDEFAULT(RunState& rs, const NodeItems& u, std::int32_t list, float flow, float& capsum,
                           std::int32_t& minunit, std::int32_t comp) {
    // Cleared before the empty-list return, so a list without units reports zero capacity and unit
    // 0.
    capsum = 0.0f;
    minunit = 0;
    const std::size_t n = u.size();
    if (n == 0) return;
    // A longer list would overrun the fixed array in UnitSpans, so it is passed on as node
    // indices; defaultShare does not search at that length.
    if (n > static_cast<std::size_t>(kMaxDefaultUnits)) return defaultShare(rs, u, list, flow, capsum, minunit, comp);
    // A list the search covers: each unit's words through one checked span.
    UnitSpans spans;
    for (auto k : u) spans.items[spans.n++] = unitWords(rs, k);
    defaultShare(rs, spans, list, flow, capsum, minunit, comp);
}

void REFG_EQUIPCTRL(RunState& rs, std::int32_t ec, std::int32_t prev, std::int32_t list, float flow, float& capsum,
                    std::int32_t& last, std::int32_t comp) {
    capsum = 0.0f;
    last = 0;
    auto& aa = rs.aa;
    // ne is the row length of the position tables: entry j of range r sits at offset (r - 1) * ne
    // + j. With ne = 8, entry 3 of range 2 is at offset 11. Both r and j count from 1.
    const std::int32_t ne = std::max(1, rs.plt.eqctrl.i(plantwords::eqctrlblk::kPositions));
    auto offered = [&](std::int32_t r, std::int32_t j) {
        const std::int64_t q = static_cast<std::int64_t>(ec) + (r - 1) * ne + j;
        const std::int32_t unit = aa.i(q + ec_::kPosNode);
        // A position offers the smaller of its own maximum and its unit's capacity; an empty
        // position offers nothing.
        return unit == 0 ? 0.0f : std::min(aa.r(q + ec_::kPosMax), R(rs, unit + nw::kCapacityFlow));
    };
    auto unitOf = [&](std::int32_t r, std::int32_t j) {
        return aa.i(static_cast<std::int64_t>(ec) + (r - 1) * ne + j + ec_::kPosNode);
    };
    // Ranges: the counted ones, or the highest with entries when more (a
    // range whose limit is 0 offers its units' capacities).
    std::int32_t ranges = aa.i(static_cast<std::int64_t>(ec) + ec_::kActiveRanges);
    for (std::int32_t r = ec_::kRanges; r > ranges; --r)
        if (aa.i(static_cast<std::int64_t>(ec) + ec_::kRangeCount + r) > 0) {
            ranges = r;
            break;
        }
    ranges = std::min<std::int32_t>(ranges, ec_::kRanges);
    // Without any range the control has nothing to stage, so the default search decides and last
    // receives its least-loaded unit.
    if (ranges <= 0) {
        std::int32_t minunit = 0;
        REFG_EQUIPCTRLDEFAULT(rs, list, flow, capsum, minunit, comp);
        last = minunit;
        return;
    }
    auto entries = [&](std::int32_t r) { return aa.i(static_cast<std::int64_t>(ec) + ec_::kRangeCount + r); };

    if (ec == prev || frozen(rs)) {
        // Words 669 and 670 hold the range and last unit stored at the end of an earlier call. A
        // stored range outside 1 to ranges is ignored and the selection starts afresh.
        const std::int32_t r0 = aa.i(static_cast<std::int64_t>(ec) + 669);
        if (r0 >= 1 && r0 <= ranges) {
            float con = 0.0f, fon = 0.0f;
            for (std::int32_t j = 1; j <= entries(r0); ++j) {
                const std::int32_t unit = unitOf(r0, j);
                if (unit == 0 || R(rs, unit + nw::kRunning) <= 0.0f) continue;
                con += offered(r0, j);
                fon += R(rs, unit + nw::kFlow);
            }
            // Once frozen, a running set that still covers the flow is kept and only its flows are
            // rescaled. Flows of 6 and 4 with a new flow of 12 scale by 1.2 to 7.2 and 4.8. The
            // flags stay untouched.
            if (frozen(rs) && flow < con) {
                capsum = con;
                last = aa.i(static_cast<std::int64_t>(ec) + 670);
                const float scale = fon > 0.0f ? flow / fon : 0.0f;
                for (std::int32_t j = 1; j <= entries(r0); ++j) {
                    const std::int32_t unit = unitOf(r0, j);
                    if (unit != 0) W(rs, unit + nw::kFlow, R(rs, unit + nw::kFlow) * scale);
                }
                return;
            }
        }
    }
    // This clears the whole list, not just the chosen range, so units that belong to other ranges
    // end up off. It must follow the frozen branch, which reads the old flows and flags.
    for (auto k : units(rs, list)) {
        W(rs, k + nw::kRunning, 0.0f);
        W(rs, k + nw::kFlow, 0.0f);
    }
    // If no range covers the flow, the highest one is used. Otherwise the first whose limit
    // reaches the flow wins: limits 100 and 250 with a flow of 180 pick range 2.
    std::int32_t chosen = ranges;
    for (std::int32_t r = 1; r <= ranges; ++r) {
        float cap = aa.r(static_cast<std::int64_t>(ec) + ec_::kRangeLimit + r);
        if (cap == 0.0f)
            for (std::int32_t j = 1; j <= entries(r); ++j) cap += offered(r, j);
        if (cap >= flow) {
            chosen = r;
            break;
        }
    }
    // Limiting n to the row length keeps j from running into the next range's positions.
    const std::int32_t n = std::min<std::int32_t>(entries(chosen), ne);
    std::vector<char> on(static_cast<std::size_t>(n) + 1, 0);
    const std::int32_t stages = aa.i(static_cast<std::int64_t>(ec) + ec_::kRangeTopStage + chosen);
    bool enough = false;
    // Stages add up and each is taken whole. Offers of 40, 30 and 50 in stages 1 to 3 with a flow
    // of 60 reach 70 after stage 2, and stage 3 stays off.
    for (std::int32_t s = 1; s <= stages && !enough; ++s) {
        for (std::int32_t j = 1; j <= n; ++j) {
            if (aa.i(static_cast<std::int64_t>(ec) + (chosen - 1) * ne + j + ec_::kPosStage) != s) continue;
            on[static_cast<std::size_t>(j)] = 1;
            capsum += offered(chosen, j);
            if (unitOf(chosen, j) != 0) last = unitOf(chosen, j);
        }
        enough = flow < capsum;
    }
    std::vector<std::int32_t> range;
    for (std::int32_t j = 1; j <= n; ++j)
        if (unitOf(chosen, j) != 0) range.push_back(unitOf(chosen, j));
    if (enough) {
        // In that example rf is 60 / 70, giving about 34.3 and 25.7. A unit with no resulting flow
        // is flagged off, even if its stage was on.
        const float rf = flow / capsum;
        for (std::int32_t j = 1; j <= n; ++j) {
            const std::int32_t unit = unitOf(chosen, j);
            if (unit == 0) continue;
            const float f = on[static_cast<std::size_t>(j)] ? rf * offered(chosen, j) : 0.0f;
            W(rs, unit + nw::kFlow, f);
            W(rs, unit + nw::kRunning, f > 0.0f ? 1.0f : 0.0f);
        }
    } else if (!range.empty()) {
        // All stages together fall short, so every unit of the range runs and shares by design
        // flow; capsum keeps the capacity the stages offered.
        byDesign(rs, range, flow, comp == 0 ? ec : comp);
    }
    // Stored for the frozen branch of later calls. The default and frozen paths return earlier and
    // leave these words as they were.
    aa.setI(static_cast<std::int64_t>(ec) + 669, chosen);
    aa.setI(static_cast<std::int64_t>(ec) + 670, last);
}

}  // namespace engine
