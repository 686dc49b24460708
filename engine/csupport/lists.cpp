// List records (nodes, work-array variables, other records) built in place at
// the top of the work array, the list queries over nodes and histories, the
// sum over a list, and the end-use records.
#include <immintrin.h>

#include <cmath>
#include <cstring>

#include "engine/csupport/framework.h"
#include "engine/messages.h"

namespace engine {

namespace {

Word& W(RunState& rs, std::int64_t p, int k) { return rs.aa.w(p + k); }
std::int32_t I(const RunState& rs, std::int64_t p, int k) { return rs.aa.i(p + k); }
// A walk that takes more steps than there are words in use must have met a cycle.
std::int64_t chainBound(const RunState& rs) { return static_cast<std::int64_t>(rs.sim.iax.i(iax::kTop)) + 2; }

bool isList(const RunState& rs, std::int32_t p) {
    return isTagged(rs, p, idents::kNodeList) || isTagged(rs, p, idents::kVarList) ||
           isTagged(rs, p, idents::kOtherList);
}

// A new empty list with the given tag, chained as the newest list.
std::int32_t newList(RunState& rs, int tagWhich) {
    auto& fw = rs.csupport.fw;
    const std::int32_t p = NEWRECORD(rs, 3);
    if (p == 0) return 0;
    W(rs, p, 0) = fw.idents.w(tagWhich);
    // The back pointer is stored before the head word is replaced, so older lists stay reachable
    // from the newest one.
    W(rs, p, lst::kPrevList).setI(fw.xptrs.i(xptrs::kNewestList));
    fw.xptrs.setI(xptrs::kNewestList, p);
    return p;
}

// Adds items to a list while it is the topmost record. The count word is
// written once at the end.
class ListGrower {
public:
    // Takes over the stored count; until the destructor runs, n_ alone is current and the list's
    // count word is behind.
    ListGrower(RunState& rs, std::int32_t list) : rs_(rs), list_(list), n_(I(rs, list, lst::kCount)) {}
    // Runs on each way out, so items added before a failed add() are still counted.
    ~ListGrower() { W(rs_, list_, lst::kCount).setI(n_); }
    // False when the list cannot grow (the work array is full).
    bool add(std::int32_t item) {
        for (std::int32_t i = 1; i <= n_; ++i)
            if (I(rs_, list_, lst::kCount + i) == item) return true;
        // The new word follows the last item only because the list is topmost; a record allocated
        // in between would break the run of items.
        const std::int32_t w = NEWRECORD(rs_, 1);
        if (w == 0) return false;
        ++n_;
        rs_.aa.setI(w, item);
        return true;
    }

private:
    RunState& rs_;
    std::int32_t list_;
    std::int32_t n_;
};

// The list may grow: it is a list whose last item word is the top word in use.
bool openForGrowth(RunState& rs, std::int32_t list) {
    // The tag is tested first, so a count is read only from a list. With a list at 200, kCount of
    // 2 and 3 items, the last item is word 205, and the top must be 205 too. removeFrom lowers the
    // count but not the top, so a list that lost an item no longer passes.
    if (isList(rs, list) &&
        static_cast<std::int64_t>(list) + lst::kCount + I(rs, list, lst::kCount) == rs.sim.iax.i(iax::kTop))
        return true;
    frameworkError(rs, {"Programmer error:  Item added to closed list."});
    supportBox(rs, "Item added to a closed list -");
    rs.setStatus(wctrl::kErrors);
    return false;
}

}  // namespace


// A list of 0 is created on demand and handed back through the reference. Otherwise it must still
// be the topmost record, so callers finish one list before they allocate anything else. An item of
// 0 changes nothing.
void LISTADD(RunState& rs, std::int32_t& list, std::int32_t item) {
    if (item == 0) return;
    // Node lists and other lists are taken apart one level deep; a kVarList item goes in as a
    // single pointer.
    const bool itemIsList = isTagged(rs, item, idents::kNodeList) || isTagged(rs, item, idents::kOtherList);
    if (list == 0) {
        const bool nodes = isTagged(rs, item, idents::kNode) || isTagged(rs, item, idents::kNodeList);
        list = newList(rs, nodes ? idents::kNodeList : idents::kOtherList);
        if (list == 0) return;
    } else if (!openForGrowth(rs, list)) {
        return;
    }
    ListGrower g(rs, list);
    if (itemIsList) {
        const std::int32_t n = I(rs, item, lst::kCount);
        for (std::int32_t i = 1; i <= n; ++i)
            if (!g.add(I(rs, item, lst::kCount + i))) return;
    } else {
        g.add(item);
    }
}

void LISTADDVARS(RunState& rs, std::int32_t& list, std::int32_t source, std::int32_t last) {
    if (source == 0) return;
    const bool plain = !isTagged(rs, source, idents::kNode) && !isTagged(rs, source, idents::kNodeList) &&
                       !isTagged(rs, source, idents::kVarList);
    // Checked before a list is created, so a bad range leaves the caller's list as it was.
    if (plain && last > 0 && last < source) {
        frameworkError(rs, {"Programmer error:  ListAddVars has negative range."});
        supportBox(rs, "ListAddVars has negative range -");
        rs.setStatus(wctrl::kErrors);
        return;
    }
    if (list == 0) {
        list = newList(rs, idents::kVarList);
        if (list == 0) return;
    } else if (!openForGrowth(rs, list)) {
        return;
    }
    ListGrower g(rs, list);
    // The variable count follows from the node's type: type 35 has 6, so six consecutive indexes
    // from n + kVars go in. An undefined type has none and adds nothing.
    auto addNodeVars = [&](std::int32_t n) {
        std::int32_t words = 0, nvars = 0;
        NODEPROPERTIES(I(rs, n, node::kType), words, nvars);
        for (std::int32_t v = 0; v < nvars; ++v)
            if (!g.add(n + node::kVars + v)) return false;
        return true;
    };
    if (isTagged(rs, source, idents::kNode)) {
        addNodeVars(source);
    } else if (isTagged(rs, source, idents::kNodeList) || isTagged(rs, source, idents::kVarList)) {
        const bool nodes = isTagged(rs, source, idents::kNodeList);
        const std::int32_t n = I(rs, source, lst::kCount);
        for (std::int32_t i = 1; i <= n; ++i) {
            const std::int32_t it = I(rs, source, lst::kCount + i);
            if (!(nodes ? addNodeVars(it) : g.add(it))) return;
        }
    } else {
        // Both ends are included: source 300 with last 303 adds four indexes, while last 0 adds
        // 300 alone.
        const std::int32_t end = last > 0 ? last : source;
        for (std::int32_t k = source; k <= end; ++k)
            if (!g.add(k)) return;
    }
}

std::int32_t LISTBLANK(RunState& rs, std::int32_t n) {
    const std::int32_t p = newList(rs, idents::kOtherList);
    if (p == 0 || n <= 0) return p;
    // This record lands directly behind the list's header because nothing was allocated in
    // between. The count is written only after it succeeds, so a full work array yields an empty
    // list.
    if (NEWRECORD(rs, n) == 0) return p;
    W(rs, p, lst::kCount).setI(n);
    return p;
}

namespace {

// Drops the first match and closes the gap in order: 5, 7, 9 without 7 becomes 5, 9, 0 with a
// count of 2. ListGrower keeps items distinct, so one match is enough for its lists.
void removeFrom(RunState& rs, std::int32_t list, std::int32_t item) {
    const std::int32_t n = I(rs, list, lst::kCount);
    for (std::int32_t i = 1; i <= n; ++i) {
        if (I(rs, list, lst::kCount + i) != item) continue;
        for (std::int32_t j = i; j < n; ++j) W(rs, list, lst::kCount + j) = W(rs, list, lst::kCount + j + 1);
        W(rs, list, lst::kCount + n).setI(0);
        W(rs, list, lst::kCount).setI(n - 1);
        return;
    }
}

}  // namespace

// A list of 0 or below takes the item out of the lists on the chain; DETACHNODE calls it this way
// for a node it removes.
void DETACHFROMLIST(RunState& rs, std::int32_t& list, std::int32_t item) {
    if (list <= 0) {
        list = 0;
        LoopBound bound("list chain", chainBound(rs));
        for (std::int32_t l = rs.csupport.fw.xptrs.i(xptrs::kNewestList); l > 0; l = I(rs, l, lst::kPrevList)) {
            bound.tick();
            if (isList(rs, l)) removeFrom(rs, l, item);
        }
        return;
    }
    if (!isTagged(rs, list, idents::kNodeList) && !isTagged(rs, list, idents::kOtherList)) {
        frameworkError(rs, {"Programmer error:  DetachFromList passed invalid ptr"});
        supportBox(rs, "Error detaching from a list -");
        rs.setStatus(wctrl::kErrors);
        return;
    }
    removeFrom(rs, list, item);
}

// Hands each match to LISTADD, so list may start at 0 and then stays 0 if nothing matches. A
// criterion of 0 accepts every value and cannot ask for a stored 0.
void LISTNODES(RunState& rs, std::int32_t& list, std::int32_t key1, std::int32_t key2, std::int32_t owner,
               std::int32_t attached, std::int32_t type, std::int32_t subtype) {
    auto m = [](std::int32_t g, std::int32_t h) { return g == 0 || g == h; };
    LoopBound bound("node chain", chainBound(rs));
    for (std::int32_t n = rs.csupport.fw.xptrs.i(xptrs::kFirstNode); n > 0; n = I(rs, n, node::kNext)) {
        bound.tick();
        if (m(key1, I(rs, n, node::kKey1)) && m(key2, I(rs, n, node::kKey2)) && m(owner, I(rs, n, node::kOwner)) &&
            m(attached, I(rs, n, node::kAttached)) && m(type, I(rs, n, node::kType)) &&
            m(subtype, I(rs, n, node::kSubtype)))
            LISTADD(rs, list, n);
    }
}

void LISTHSTYS(RunState& rs, std::int32_t& list, std::int32_t type, std::int32_t word19, std::int32_t owner) {
    auto m = [](std::int32_t g, std::int32_t h) { return g == 0 || g == h; };
    LoopBound bound("history chain", chainBound(rs));
    for (std::int32_t h = rs.csupport.fw.xptrs.i(xptrs::kFirstHistory); h > 0; h = I(rs, h, hist::kNext)) {
        bound.tick();
        if (m(type, I(rs, h, hist::kType)) && m(word19, I(rs, h, hist::kWord19)) && m(owner, I(rs, h, hist::kOwner)))
            LISTADD(rs, list, h);
    }
}

// Follows the kLink words, which LINKNODES fills, so it has to run after that. Passing the same
// variable twice rewrites the list in place; otherwise target is dropped and a new list is built.
void LISTXNODES(RunState& rs, std::int32_t& source, std::int32_t& target) {
    if (source == 0) return;
    auto fail = [&] {
        frameworkError(rs, {"** PROGRAMMER ERROR:  ListXNodes generated an error",
                            std::string(14, ' ') + "when creating a list.  Please contact Kelvo program", "support."});
        supportBox(rs, "Error in list creation -", "ListXNodes Errors");
        rs.setStatus(wctrl::kErrors);
    };
    if (!isTagged(rs, source, idents::kNodeList)) {
        fail();
        return;
    }
    const std::int32_t n = I(rs, source, lst::kCount);
    if (&source == &target) {
        // In place: each node becomes the node at the far end of its link.
        for (std::int32_t i = 1; i <= n; ++i) {
            // The items are all checked before the first is overwritten, so a failure leaves the
            // list whole.
            const std::int32_t it = I(rs, source, lst::kCount + i);
            if (!isTagged(rs, it, idents::kNode)) {
                fail();
                return;
            }
        }
        std::int32_t kept = 0;
        for (std::int32_t i = 1; i <= n; ++i) {
            const std::int32_t link = I(rs, I(rs, source, lst::kCount + i), node::kLink);
            // kept does not pass i, so a slot is written only after its own node was read. Links
            // 0, 40, 55 give 40, 55, 0 and a count of 2.
            if (link > 0) W(rs, source, lst::kCount + ++kept).setI(link);
        }
        for (std::int32_t i = kept + 1; i <= n; ++i) W(rs, source, lst::kCount + i).setI(0);
        W(rs, source, lst::kCount).setI(kept);
        return;
    }
    target = 0;
    const std::int32_t src = source;
    for (std::int32_t i = 1; i <= n; ++i) {
        const std::int32_t it = I(rs, src, lst::kCount + i);
        if (!isTagged(rs, it, idents::kNode)) {
            fail();
            return;
        }
        const std::int32_t x = I(rs, it, node::kLink);
        if (x == 0) continue;
        if (isTagged(rs, x, idents::kNode) || isTagged(rs, x, idents::kNodeList)) {
            LISTADD(rs, target, x);
        } else {
            fail();
            return;
        }
    }
}

// Adds the real word at offset from each item. Weights count only for node lists: values 10 and 20
// with weights 1 and 3 give 70, or 30 unweighted. A pointer that is not a list gives 0 without a
// message.
float SUMLIST(RunState& rs, std::int32_t list, std::int32_t offset, std::int32_t weighted) {
    if (!isList(rs, list)) return 0.0f;
    const bool nodes = isTagged(rs, list, idents::kNodeList);
    const std::int32_t n = I(rs, list, lst::kCount);
    float sum = 0.0f;
    for (std::int32_t i = 1; i <= n; ++i) {
        const std::int32_t p = I(rs, list, lst::kCount + i);
        float v = rs.aa.r(static_cast<std::int64_t>(p) + offset);
        if (nodes && weighted > 0) v *= rs.aa.r(static_cast<std::int64_t>(p) + node::kWeight);
        sum += v;
    }
    return sum;
}

std::int32_t NEWENDUSE(RunState& rs, std::int32_t owner) {
    auto& fw = rs.csupport.fw;
    const std::int32_t p = NEWRECORD(rs, enduse::kWords);
    if (p == 0) return 0;
    W(rs, p, 0) = fw.idents.w(idents::kEndUse);
    W(rs, p, enduse::kOwner).setI(owner);
    std::int32_t last = fw.xptrs.i(xptrs::kFirstEndUse);
    if (last == 0) {
        fw.xptrs.setI(xptrs::kFirstEndUse, p);
        return p;
    }
    LoopBound bound("end-use chain", chainBound(rs));
    // No tail is remembered for this chain, unlike for nodes, so it is walked to its end.
    while (I(rs, last, enduse::kNext) > 0) {
        bound.tick();
        last = I(rs, last, enduse::kNext);
    }
    W(rs, last, enduse::kNext).setI(p);
    return p;
}

// Stores each category's share of the total in the node's end-use record. The node's second
// variable supplies only the sign: with -5 there and values -2, -6 and 3, the total is -8 and the
// shares are 0.25, 0.75 and 0. On an early return the old fractions stay.
void ENDUSECATEGORIES(RunState& rs, std::int32_t nodeP, const std::array<float, enduse::kSetCategories>& values) {
    const float v = rs.aa.r(static_cast<std::int64_t>(nodeP) + node::kSecondVar);
    const std::int32_t e = I(rs, nodeP, node::kEndUse);
    if (v == 0.0f || e == 0 || !isTagged(rs, e, idents::kEndUse)) return;
    // The meters split every hour: the values are taken four at a time
    // (each float widened to double, multiplied and narrowed one by one, as
    // a plain loop does; vector operations round each element alone).
    static_assert(enduse::kSetCategories == 18);
    __m128 x[5];
    for (int k = 0; k < 4; ++k) x[k] = _mm_loadu_ps(values.data() + 4 * k);
    // Two values remain for the fifth group. The padded copy keeps the load inside the array, and
    // its zeros fail both strict comparisons below.
    const float last[4] = {values[16], values[17], 0.0f, 0.0f};
    x[4] = _mm_loadu_ps(last);
    // The sum of the values of the total's sign, in category order in
    // double; a value of the other sign (or no number) adds an exact zero.
    const __m128 zero = _mm_setzero_ps();
    __m128d sum = _mm_setzero_pd();
    auto add = [&sum](__m128 kept, bool four) {
        // The scalar add uses the low double only, so the upper one of each pair is moved down
        // before its turn.
        const __m128d lo = _mm_cvtps_pd(kept);
        sum = _mm_add_sd(sum, lo);
        sum = _mm_add_sd(sum, _mm_unpackhi_pd(lo, lo));
        if (!four) return;
        const __m128d hi = _mm_cvtps_pd(_mm_movehl_ps(kept, kept));
        sum = _mm_add_sd(sum, hi);
        sum = _mm_add_sd(sum, _mm_unpackhi_pd(hi, hi));
    };
    // One pass for each sign (the sign tested once, not for every value).
    // Most calls find no value of the node's sign (the sum would be an exact
    // zero and change nothing): the five masks are tested first, and any
    // value of that sign makes the sum nonzero, so nothing else returns here.
    __m128 keep[5];
    if (v > 0.0f) {
        for (int k = 0; k < 5; ++k) keep[k] = _mm_cmplt_ps(zero, x[k]);
    } else if (v < 0.0f) {
        for (int k = 0; k < 5; ++k) keep[k] = _mm_cmplt_ps(x[k], zero);
    } else {
        return;  // no number: every comparison fails, the sum is zero
    }
    const __m128 anyKept =
        _mm_or_ps(_mm_or_ps(_mm_or_ps(keep[0], keep[1]), _mm_or_ps(keep[2], keep[3])), keep[4]);
    if (_mm_movemask_ps(anyKept) == 0) return;
    for (int k = 0; k < 5; ++k) add(_mm_and_ps(keep[k], x[k]), k < 4);
    const double total = _mm_cvtsd_f64(sum);
    if (total == 0.0) return;
    // One division for the 18 fractions, none below 0.
    const __m128d inverse = _mm_set1_pd(1.0 / total);
    // A value of the other sign gives a negative quotient, which the mask clears: 3 over -8
    // becomes 0.
    auto fraction = [&](__m128 v4) {
        const __m128 lo = _mm_cvtpd_ps(_mm_mul_pd(_mm_cvtps_pd(v4), inverse));
        const __m128 hi = _mm_cvtpd_ps(_mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(v4, v4)), inverse));
        const __m128 q = _mm_movelh_ps(lo, hi);
        return _mm_andnot_ps(_mm_cmplt_ps(q, zero), q);
    };
    Word* fractions = rs.aa.span(static_cast<std::int64_t>(e) + enduse::kOwner + 1, enduse::kSetCategories);
    float* out = reinterpret_cast<float*>(fractions);
    for (int k = 0; k < 4; ++k) _mm_storeu_ps(out + 4 * k, fraction(x[k]));
    const __m128 lo = _mm_cvtpd_ps(_mm_mul_pd(_mm_cvtps_pd(x[4]), inverse));
    float pair[4];
    _mm_storeu_ps(pair, _mm_andnot_ps(_mm_cmplt_ps(lo, zero), lo));
    // Only two floats are copied; a four-lane store would write two words past the span.
    std::memcpy(static_cast<void*>(fractions + 16), pair, 2 * sizeof(float));
}

}  // namespace engine
