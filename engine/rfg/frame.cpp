// The refrigeration frame: hourly passes over the systems in the order of
// the sorted lists, the family dispatch, and the node summation the systems
// and circuits use.
#include "engine/rfg/frame.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/csupport/framework.h"
#include "engine/runstate.h"
#include "engine/rfg/system.h"

namespace engine {

namespace rw = rfgwords;

namespace {

std::int32_t I(const RunState& rs, std::int32_t p, int k) { return rs.aa.i(static_cast<std::int64_t>(p) + k); }

void call(RunState& rs, RfgRoutine which, std::int32_t mode, std::int32_t rec) {
    const auto& f = rs.rfg.routines[static_cast<std::size_t>(which)];
    if (f) f(rs, mode, rec);
}

bool aborted(const RunState& rs) { return rs.status() == wctrl::kErrors; }

// A node list or a history list asks for another visit. A list word of 0
// (nothing of that kind was made) asks for nothing. A clearing check always
// walks its nodes (to clear them) and then its histories only when no node
// asked; a check that only looks stops at the first list that asks, the
// shorter history walk first. Both walks only read apart from the clearing.
bool asks(RunState& rs, std::int32_t clear, std::int32_t nodes, std::int32_t histories) {
    const auto n = [&] { return nodes != 0 && ITERREQDNODE(rs, clear, nodes) != 0; };
    const auto h = [&] { return histories != 0 && ITERREQDHSTY(rs, histories) != 0; };
    if (clear != 0) return n() || h();
    return h() || n();
}

std::int32_t count(const RunState& rs, std::int32_t list) { return list == 0 ? 0 : listCount(rs, list); }

// Calls the network routine of each entry of a list, in the given direction;
// false once a call has left the abort flag set.
bool network(RunState& rs, std::int32_t mode, std::int32_t list, bool backwards) {
    const std::int32_t n = count(rs, list);
    for (std::int32_t k = 1; k <= n; ++k) {
        const std::int32_t i = backwards ? n + 1 - k : k;
        REFGNETWORKALGS(rs, mode, listItem(rs, list, i));
        if (aborted(rs)) return false;
    }
    return true;
}

bool loadSide(RunState& rs, std::int32_t s) {
    namespace sy = rw::system;
    namespace sg = rw::suctiongroup;
    if (!network(rs, 31, I(rs, s, sy::kLiquidSide), true)) return false;
    const std::int32_t groups = I(rs, s, sy::kSuctionGroups);
    for (std::int32_t k = count(rs, groups); k >= 1; --k) {
        const std::int32_t g = listItem(rs, groups, k);
        // The check over all the group's nodes only looks: the suction
        // circuits on its suction side test and clear their own nodes, which
        // a clearing check here would leave them never seeing. The group's
        // own-node check below clears.
        if (!asks(rs, 0, I(rs, g, sg::kAllNodes), I(rs, g, sg::kAllHistories))) continue;
        if (!network(rs, 31, I(rs, g, sg::kSuctionSide), true)) return false;
        if (asks(rs, 1, I(rs, g, sg::kOwnNodes), I(rs, g, sg::kOwnHistories))) {
            SUCTIONGROUP(rs, 31, g);
            if (aborted(rs)) return false;
        }
    }
    if (!network(rs, 31, I(rs, s, sy::kDischargeSide), true)) return false;
    if (asks(rs, 1, I(rs, s, sy::kOwnNodes), I(rs, s, sy::kOwnHistories))) {
        REFGPLANT(rs, 31, s);
        if (aborted(rs)) return false;
    }
    return true;
}

bool supplySide(RunState& rs, std::int32_t s) {
    namespace sy = rw::system;
    namespace sg = rw::suctiongroup;
    if (asks(rs, 1, I(rs, s, sy::kOwnNodes), I(rs, s, sy::kOwnHistories))) {
        REFGPLANT(rs, 32, s);
        if (aborted(rs)) return false;
    }
    if (!network(rs, 32, I(rs, s, sy::kDischargeSide), false)) return false;
    const std::int32_t groups = I(rs, s, sy::kSuctionGroups);
    const std::int32_t ng = count(rs, groups);
    for (std::int32_t k = 1; k <= ng; ++k) {
        const std::int32_t g = listItem(rs, groups, k);
        if (!asks(rs, 0, I(rs, g, sg::kAllNodes), I(rs, g, sg::kAllHistories))) continue;
        if (asks(rs, 0, I(rs, g, sg::kOwnNodes), I(rs, g, sg::kOwnHistories))) {
            SUCTIONGROUP(rs, 32, g);
            if (aborted(rs)) return false;
        }
        if (!network(rs, 32, I(rs, g, sg::kSuctionSide), false)) return false;
    }
    return network(rs, 32, I(rs, s, sy::kLiquidSide), false);
}

}  // namespace

void REFRIGERATION(RunState& rs, std::int32_t mode) {
    if (mode != 31 && mode != 32) return;
    const std::int32_t systems = rs.rfg.listsr.i(listsr::kSystems);
    const std::int32_t n = count(rs, systems);
    for (std::int32_t k = 1; k <= n; ++k) {
        const std::int32_t s = listItem(rs, systems, mode == 31 ? n + 1 - k : k);
        if (!asks(rs, 0, I(rs, s, rw::system::kAllNodes), I(rs, s, rw::system::kAllHistories))) continue;
        if (!(mode == 31 ? loadSide(rs, s) : supplySide(rs, s))) return;
    }
}

void REFGNETWORKALGS(RunState& rs, std::int32_t mode, std::int32_t rec) {
    switch (I(rs, rec, rw::component::kTypeCode)) {
        case 11: call(rs, RfgRoutine::kCircuitLiquid, mode, rec); break;
        case 21: call(rs, RfgRoutine::kCircuitSuction, mode, rec); break;
        case 31: call(rs, RfgRoutine::kCircuitDischarge, mode, rec); break;
        case 101: call(rs, RfgRoutine::kSubcoolerMechanical, mode, rec); break;
        case 102: call(rs, RfgRoutine::kSubcoolerFlash, mode, rec); break;
        case 103: call(rs, RfgRoutine::kSubcoolerEconomizer, mode, rec); break;
        case 201: call(rs, RfgRoutine::kDesuperheaterInjection, mode, rec); break;
        case 202: call(rs, RfgRoutine::kDesuperheaterRefgCooled, mode, rec); break;
        default: break;  // not a network component: nothing to do
    }
}

void SUCTIONGROUP(RunState& rs, std::int32_t mode, std::int32_t group) {
    call(rs, RfgRoutine::kSuctionGroup, mode, group);
}

void REFGPLANT(RunState& rs, std::int32_t mode, std::int32_t system) {
    call(rs, RfgRoutine::kRefgPlant, mode, system);
}

void refgSetPower(RunState& rs, std::int32_t e, float kw, std::int32_t c) {
    if (e <= 0) return;
    const std::int32_t far = rs.aa.i(static_cast<std::int64_t>(e) + node::kLink);
    if (rs.aa.r(static_cast<std::int64_t>(e) + node::kSecondVar) != kw && far > 0)
        rs.aa.setI(static_cast<std::int64_t>(far) + node::kIterFlag, c);
    rs.aa.setR(static_cast<std::int64_t>(e) + node::kSecondVar, kw);
}

namespace {

// amounts[k] += e x fractions[k] for the categories, four at a time (each a
// single product and sum, the same roundings as one at a time).
inline void addShares(std::array<float, enduse::kSetCategories>& amounts, float e, const Word* fractions) {
    using V4f = float __attribute__((vector_size(16)));
    constexpr int kQuads = enduse::kSetCategories / 4;
    const V4f ev{e, e, e, e};
    for (int q = 0; q < kQuads; ++q) {
        V4f a, f;
        std::memcpy(&a, amounts.data() + 4 * q, sizeof a);
        std::memcpy(&f, fractions + 4 * q, sizeof f);
        a += ev * f;
        std::memcpy(amounts.data() + 4 * q, &a, sizeof a);
    }
    for (int k = 4 * kQuads; k < enduse::kSetCategories; ++k)
        amounts[static_cast<std::size_t>(k)] += e * fractions[k].r();
}

}  // namespace

void REFGNODE(RunState& rs, std::int32_t jn, float& flowOut, float& demandOut, float& hOut, float& tminOut,
              float& pminOut, float& pmaxOut, float& lminOut, float& lmaxOut) {
    namespace nw = rw::node;
    constexpr float kHigh = 88888.0f;
    constexpr float kNone = -88888.0f;
    constexpr float kSet = -888.0f;
    // The sums in locals (the callers' eight results are distinct variables),
    // handed out once at the end.
    float flow = 0.0f, demand = 0.0f, h = 0.0f;
    float tmin = kHigh, pmin = kHigh, lmin = kHigh;
    float pmax = kNone, lmax = kNone;
    const auto out = [&] {
        flowOut = flow;
        demandOut = demand;
        hOut = h;
        tminOut = tmin;
        pminOut = pmin;
        pmaxOut = pmax;
        lminOut = lmin;
        lmaxOut = lmax;
    };
    // The node's own words from its end-use word to its heat (3 .. 15).
    Word* self = rs.aa.span(static_cast<std::int64_t>(jn) + node::kEndUse, nw::kHeat - node::kEndUse + 1) -
                 node::kEndUse;  // self[k]: word jn + k
    const std::int32_t link = self[node::kLink].i();
    if (link == 0) return out();
    const bool tracked = self[node::kEndUse].i() >= 1;
    std::array<float, enduse::kSetCategories> amounts{};
    bool split = false;  // an amount was added to the end-use split
    float negative = 0.0f;
    float heat = 0.0f;
    // A list of nodes, or (a single partner) one node. The list's items, each
    // partner's words from its end-use word to its enthalpy (3 .. 23) and an
    // end-use split's fractions are read through one checked span each.
    const bool isList = isTagged(rs, link, idents::kNodeList);
    // A node list's count (its tag is the node list's: the count word stands).
    const std::int32_t n = isList ? rs.aa.i(static_cast<std::int64_t>(link) + lst::kCount) : 1;
    const Word* items = isList && n > 0 ? rs.aa.span(static_cast<std::int64_t>(link) + lst::kCount + 1, n) : nullptr;
    constexpr int kFirst = node::kEndUse, kWords = nw::kEnthalpy - node::kEndUse + 1;
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t c = isList ? items[i].i() : link;
        if (c == 0) continue;
        const Word* w = rs.aa.span(static_cast<std::int64_t>(c) + kFirst, kWords) - kFirst;  // w[k]: word c + k
        const float m = w[node::kWeight].r();
        const float q = w[nw::kFlow].r() * m;
        const float e = w[nw::kHeat].r() * m;
        if (q <= 0.0f) {
            negative += q;
        } else {
            flow += q;
            h += q * w[nw::kEnthalpy].r();
            heat += e;
            pmin = std::min(pmin, w[nw::kPressure].r());
            pmax = std::max(pmax, w[nw::kPressure].r());
            if (tracked && e != 0.0f) {
                const std::int32_t u = w[node::kEndUse].i();
                if (u >= 1 && u <= enduse::kSetCategories) {
                    amounts[static_cast<std::size_t>(u - 1)] += e;
                    split = true;
                } else if (u > enduse::kSetCategories) {
                    split = true;
                    const Word* f = rs.aa.span(static_cast<std::int64_t>(u) + enduse::kOwner + 1, enduse::kSetCategories);
                    addShares(amounts, e, f);
                }
            }
        }
        const float required = w[nw::kRequiredFlow].r();
        if (required > 0.0f) {
            demand += required * m;
            const float t = w[nw::kRequiredTemp].r();
            if (t > kSet) tmin = std::min(tmin, t);
            const float l = w[nw::kPressureLimit].r();
            if (l > kSet) {
                lmin = std::min(lmin, l);
                lmax = std::max(lmax, l);
            }
        }
    }
    if (flow > 0.0f) h /= flow;
    flow += negative;
    demand = std::max(demand, flow);
    if (tmin == kHigh) tmin = kNone;
    if (lmin == kHigh) lmin = kNone;
    out();
    self[nw::kHeat].setR(heat);
    // No amount added: every category is zero, a total of zero that gives no
    // fractions, so the node's split is left as it stands without the call.
    if (tracked && split) ENDUSECATEGORIES(rs, jn, amounts);
}

}  // namespace engine
