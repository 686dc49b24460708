// Convergence histories: watched variables of one component between two
// passes of the plant's successive substitution, their test against
// tolerances, damping of oscillating updates, and the iteration flags of
// histories and nodes, with the diagnostic tables of the listing.
#include <immintrin.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/csupport/framework.h"
#include "engine/fortio/format.h"
#include "engine/messages.h"

namespace engine {

namespace {

using fortio::editF;
using fortio::editI;

Word& W(RunState& rs, std::int64_t p, int k) { return rs.aa.w(p + k); }
std::int32_t I(const RunState& rs, std::int64_t p, int k) { return rs.aa.i(p + k); }
float R(const RunState& rs, std::int64_t p, int k) { return rs.aa.r(p + k); }
std::int64_t chainBound(const RunState& rs) { return static_cast<std::int64_t>(rs.sim.iax.i(iax::kTop)) + 2; }

// isTagged, inlined here: the plant's hour tests a history's tag on every
// check, so the call itself is a noticeable share of the hour.
inline bool tagged(const RunState& rs, std::int64_t p, int which) {
    return p >= 1 && p <= rs.sim.iax.i(iax::kTop) && rs.aa.w(p) == rs.csupport.fw.idents.w(which);
}
bool isHistory(const RunState& rs, std::int32_t p) { return tagged(rs, p, idents::kHistory); }
bool isNode(const RunState& rs, std::int32_t p) { return tagged(rs, p, idents::kNode); }
bool isOtherList(const RunState& rs, std::int32_t p) { return tagged(rs, p, idents::kOtherList); }
bool isNodeList(const RunState& rs, std::int32_t p) { return tagged(rs, p, idents::kNodeList); }

template <typename F>
void forEachHistory(RunState& rs, F&& f) {
    LoopBound bound("history chain", chainBound(rs));
    for (std::int32_t h = rs.csupport.fw.xptrs.i(xptrs::kFirstHistory); h > 0; h = I(rs, h, hist::kNext)) {
        bound.tick();
        if (!f(h)) return;
    }
}

template <typename F>
void forEachNode(RunState& rs, F&& f) {
    LoopBound bound("node chain", chainBound(rs));
    for (std::int32_t n = rs.csupport.fw.xptrs.i(xptrs::kFirstNode); n > 0; n = I(rs, n, node::kNext)) {
        bound.tick();
        if (!f(n)) return;
    }
}

// Items of a list that are records of the wanted kind.
template <typename Pred, typename F>
void forEachItem(RunState& rs, std::int32_t list, Pred&& isKind, F&& f) {
    const std::int32_t n = I(rs, list, lst::kCount);
    if (n <= 0) return;
    const Word* items = rs.aa.span(static_cast<std::int64_t>(list) + lst::kItems, n);
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t it = items[i].i();
        if (isKind(rs, it) && !f(it)) return;
    }
}

// Items of a list whose tag is IDENTS word `which`: the tag and the words in
// use read once for the walk (the callbacks change only record words).
template <typename F>
void forEachTagged(RunState& rs, std::int32_t list, int which, F&& f) {
    const std::int32_t n = I(rs, list, lst::kCount);
    if (n <= 0) return;
    const Word* items = rs.aa.span(static_cast<std::int64_t>(list) + lst::kItems, n);
    const Word tag = rs.csupport.fw.idents.w(which);
    const std::int64_t top = rs.sim.iax.i(iax::kTop);
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t it = items[i].i();
        if (it >= 1 && it <= top && rs.aa.w(it) == tag && !f(it)) return;
    }
}

void illegalMode(RunState& rs, std::string_view where) {
    frameworkError(rs, {"PROGRAMMER ERROR: Illegal Mode in " + std::string(where)});
}

// Forced inline: the convergence check calls them for every damped variable
// of every history on each pass.
[[gnu::always_inline]] inline std::int32_t varCount(const RunState& rs, std::int32_t h) {
    return listCount(rs, I(rs, h, hist::kDampVars));
}
[[gnu::always_inline]] inline std::int32_t varIndex(const RunState& rs, std::int32_t h, std::int32_t j) {
    return listItem(rs, I(rs, h, hist::kDampVars), j);
}

// A history's words and its damped-variable list, looked up once per call:
// w[k] is word k of the history record, index(j) the work-array index of
// damped variable j (tested variables first).
struct HistoryView {
    Word* w = nullptr;
    const Word* items = nullptr;
    std::int32_t list = 0, nv = 0;
    std::int32_t index(const RunState& rs, std::int32_t j) const {
        return j <= nv ? items[j - 1].i() : listItem(rs, list, j);
    }
};
// Words p .. p + n - 1 (n >= 1), both ends checked.
[[gnu::always_inline]] inline Word* wordsAt(RunState& rs, std::int64_t p, std::int64_t n) {
    Word* first = &rs.aa.w(p);
    (void)rs.aa.w(p + n - 1);
    return first;
}
// Inline: every convergence check and history start makes one.
[[gnu::always_inline]] inline HistoryView viewOf(RunState& rs, std::int32_t h) {
    HistoryView v;
    v.list = I(rs, h, hist::kDampVars);
    // listCount: the count of a node, variable or other list, else none
    // (the list's tag read once).
    bool list = false;
    if (v.list >= 1 && v.list <= rs.sim.iax.i(iax::kTop)) {
        const Word tag = rs.aa.w(v.list);
        const auto& id = rs.csupport.fw.idents;
        list = tag == id.w(idents::kNodeList) || tag == id.w(idents::kVarList) || tag == id.w(idents::kOtherList);
    }
    v.nv = list ? I(rs, v.list, lst::kCount) : 0;
    v.w = wordsAt(rs, h, hist::kHeaderWords + 1 + v.nv);
    if (v.nv > 0) v.items = wordsAt(rs, static_cast<std::int64_t>(v.list) + lst::kItems, v.nv);
    return v;
}

std::string fixedText(std::string_view s, std::size_t n) {
    std::string t(s.substr(0, std::min(n, s.size())));
    t.resize(n, ' ');
    return t;
}

}  // namespace

// ---- damped values eight a round (AVX2 gathers) ---------------------------
//
// A history's start copies the values of its damped variables (tens of
// them for a plant history) into its record. Where the
// processor gathers, eight are taken at once: their indices tested against
// the array's bounds together and the words read with one gather. A round
// with an index outside the array, or naming one of the copies' own target
// words, stops the helper; the caller copies the rest one by one through its
// checked access (so a bad index still reaches the fault, after exactly the
// copies before it). The sources are never the targets, so the copies are
// those of the one-by-one loop.

namespace {

bool gathers() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
const bool kGathers = gathers();

[[gnu::target("avx2")]] std::int64_t gatherWordsAvx2(Word* dst, const Word* items, std::int64_t n, const Word* base,
                                                     std::int64_t cap) {
    // The list's own words among the targets: one by one.
    if (items < dst + n && dst < items + n) return 0;
    // An index among the targets' words (lo .. lo + n - 1) would read a
    // target an earlier copy wrote: that round goes one by one too.
    const std::int64_t lo = dst - base;
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i capV = _mm256_set1_epi32(static_cast<int>(std::min<std::int64_t>(cap, INT_MAX)));
    const __m256i loV = _mm256_set1_epi32(static_cast<int>(std::min<std::int64_t>(lo - 1, INT_MAX)));
    const __m256i hiV = _mm256_set1_epi32(static_cast<int>(std::min<std::int64_t>(lo + n, INT_MAX)));
    const int* const from = reinterpret_cast<const int*>(base);
    std::int64_t j = 0;
    for (; j + 8 <= n; j += 8) {
        const __m256i ix = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(items + j));
        const __m256i bad = _mm256_or_si256(
            _mm256_or_si256(_mm256_cmpgt_epi32(one, ix), _mm256_cmpgt_epi32(ix, capV)),
            _mm256_and_si256(_mm256_cmpgt_epi32(ix, loV), _mm256_cmpgt_epi32(hiV, ix)));
        if (!_mm256_testz_si256(bad, bad)) break;
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + j), _mm256_i32gather_epi32(from, ix, 4));
    }
    return j;
}

}  // namespace

namespace history_detail {

std::int64_t gatherWords(Word* dst, const Word* items, std::int64_t n, const Word* base, std::int64_t cap) {
    return kGathers ? gatherWordsAvx2(dst, items, n, base, cap) : 0;
}

}  // namespace history_detail

std::int32_t NEWHISTORY(RunState& rs, std::int32_t type, std::int32_t word19, std::int32_t owner,
                        std::int32_t iternode, std::int32_t source, std::int32_t /*spare*/, std::int32_t numdamp,
                        float relax, const TestedVars& tested) {
    auto& fw = rs.csupport.fw;
    auto fail = [&] {
        frameworkError(rs, {"PROGRAMMER ERROR:  Illegal parameter in history",
                            "creation for component: " + componentName(rs, JPARENT(rs, owner))});
        supportBox(rs, "Error setting up convergence history -");
        rs.setStatus(wctrl::kErrors);
    };
    if (tested[0].index <= 0) {
        fail();
        return 0;
    }
    std::int32_t vars = 0;
    if (isTagged(rs, source, idents::kVarList)) {
        vars = source;
    } else if (isNode(rs, source) || isNodeList(rs, source)) {
        LISTADDVARS(rs, vars, source, 0);
    } else if (source == 0) {
        for (const auto& t : tested)
            if (t.index != 0) LISTADDVARS(rs, vars, t.index, 0);
    } else {
        fail();
        return 0;
    }
    if (vars == 0) {
        fail();
        return 0;
    }
    const std::int32_t nv = listCount(rs, vars);
    const std::int32_t h = NEWRECORD(rs, hist::kHeaderWords + nv);
    if (h == 0) return 0;
    W(rs, h, 0) = fw.idents.w(idents::kHistory);
    if (isHistory(rs, fw.lastHistory)) W(rs, fw.lastHistory, hist::kNext).setI(h);
    else fw.xptrs.setI(xptrs::kFirstHistory, h);
    fw.lastHistory = h;

    int nt = 0;
    while (nt < hist::kMaxTested && tested[static_cast<std::size_t>(nt)].index != 0) ++nt;
    W(rs, h, hist::kNumTested).setI(nt);
    bool bad = false;
    for (int k = 1; k <= nt; ++k) {
        const TestedVar& t = tested[static_cast<std::size_t>(k - 1)];
        std::int32_t at = 0;
        for (std::int32_t j = 1; j <= nv; ++j)
            if (listItem(rs, vars, j) == t.index) {
                at = j;
                break;
            }
        if (at == 0 || !(t.tolerance > 0.0f) || t.mode < 1 || t.mode > 3) {
            bad = true;
            continue;
        }
        std::swap(W(rs, vars, lst::kCount + at), W(rs, vars, lst::kCount + k));
        W(rs, h, hist::kTol + k).setR(t.tolerance);
        W(rs, h, hist::kMode + k).setI(t.mode);
    }
    W(rs, h, hist::kBlankList).setI(LISTBLANK(rs, nv));
    W(rs, h, hist::kType).setI(type);
    W(rs, h, hist::kWord19).setI(word19);
    W(rs, h, hist::kOwner).setI(owner);
    W(rs, h, hist::kIterNode).setI(iternode);
    W(rs, h, hist::kDampVars).setI(vars);
    W(rs, h, hist::kNumStick).setI(hist::kNoLimit);
    W(rs, h, hist::kNumDamp).setI(numdamp > 0 ? numdamp : hist::kNoLimit);
    W(rs, h, hist::kRelax).setR(relax);
    W(rs, h, hist::kR).setR(1.0f);
    if (bad) fail();
    return h;
}

namespace {

using history_detail::InitWords;
using history_detail::initFast;

// The start of one history word by word through the checked accesses.
[[gnu::noinline]] void initOneChecked(RunState& rs, std::int32_t h, bool keepFlag) {
    const HistoryView v = viewOf(rs, h);
    Word* w = v.w;
    for (int k = hist::kAccepted; k <= hist::kCalm; ++k) w[k].setI(0);
    w[hist::kR].setR(1.0f);
    w[hist::kInit].setR(1.0f);
    w[hist::kAccel] = w[hist::kRelax];
    // The damped variables' values as they stand (word copies).
    const RawWords a(rs.aa);
#pragma GCC unroll 4
    for (std::int32_t j = 1; j <= v.nv; ++j) w[hist::kStored + j] = a.at(v.items[j - 1]);
    const std::int32_t nt = w[hist::kNumTested].i();
    if (nt >= 1 && nt <= hist::kMaxTested) {
        // Words 29 .. 40 lie inside the header the view checked. The
        // changes of tested variables nt .. 1, two stores each (written out:
        // as a loop the compiler makes two general fills of it).
        switch (nt) {
        case 6: w[hist::kChange + 6].setR(0.0f), w[hist::kAccChange + 6].setR(0.0f); [[fallthrough]];
        case 5: w[hist::kChange + 5].setR(0.0f), w[hist::kAccChange + 5].setR(0.0f); [[fallthrough]];
        case 4: w[hist::kChange + 4].setR(0.0f), w[hist::kAccChange + 4].setR(0.0f); [[fallthrough]];
        case 3: w[hist::kChange + 3].setR(0.0f), w[hist::kAccChange + 3].setR(0.0f); [[fallthrough]];
        case 2: w[hist::kChange + 2].setR(0.0f), w[hist::kAccChange + 2].setR(0.0f); [[fallthrough]];
        default: w[hist::kChange + 1].setR(0.0f), w[hist::kAccChange + 1].setR(0.0f);
        }
    } else {
        for (std::int32_t k = 1; k <= nt; ++k) {
            W(rs, h, hist::kChange + k).setR(0.0f);
            W(rs, h, hist::kAccChange + k).setR(0.0f);
        }
    }
    if (!keepFlag) w[hist::kFlag].setI(1);
}

// One history's start: through the base pointer when it can, else checked.
[[gnu::always_inline]] inline void initOne(RunState& rs, const InitWords& x, std::int64_t h, bool keepFlag) {
    if (h + hist::kHeaderWords > x.a.cap || !initFast(x, h, keepFlag)) [[unlikely]]
        initOneChecked(rs, static_cast<std::int32_t>(h), keepFlag);
}

}  // namespace

void historyInitGeneral(RunState& rs, std::int32_t s) {
    if (isHistory(rs, s)) {
        const InitWords x(rs);
        initOne(rs, x, s, false);
    } else if (s == 1) {
        // The whole chain, at the start of every hour: a record whose words
        // up to its header's end lie in the array is walked with that one test.
        const InitWords x(rs);
        LoopBound bound("history chain", chainBound(rs));
        for (std::int64_t h = rs.csupport.fw.xptrs.i(xptrs::kFirstHistory); h > 0;) {
            bound.tick();
            if (h + hist::kHeaderWords > x.a.cap) [[unlikely]] {
                initOneChecked(rs, static_cast<std::int32_t>(h), I(rs, h, hist::kType) == 0);
                h = I(rs, h, hist::kNext);
                continue;
            }
            const Word* r = x.a.base + h;
            const bool keep = r[hist::kType].i() == 0;
            if (!initFast(x, h, keep)) [[unlikely]]
                initOneChecked(rs, static_cast<std::int32_t>(h), keep);
            h = r[hist::kNext].i();
        }
    } else if (isOtherList(rs, s) || isNodeList(rs, s)) {
        const InitWords x(rs);
        forEachTagged(rs, s, idents::kHistory, [&](std::int32_t h) {
            initOne(rs, x, h, false);
            return true;
        });
    } else {
        frameworkError(rs, {"PROGRAMMER ERROR: Illegal Mode in HistoryInit."});
    }
}

namespace {

// One tested variable of a check under damping: its damping factor dk
// (R, a smaller step when the change turns against the last accepted one,
// a larger one on a steady run), which lowers d; an undefined value damps
// nothing.
[[gnu::always_inline]] inline void dampStep(const Word* w, std::int32_t k, float X, float P, float D, float Rf, float& d,
                                            bool& oscillating) {
    float dk = 1.0f;
    if (P != hist::kUndefined && X != hist::kUndefined) {
        const float A = w[hist::kAccChange + k].r();
        if (A == 0.0f) {
            dk = Rf;
        } else {
            const float g = D / (A * Rf);
            if (g <= 0.0f) {
                oscillating = true;
                dk = g > -0.4f ? Rf : 1.0f / (1.0f + std::fabs(g));
            } else if (g > 0.8f && Rf < 0.5f && w[hist::kCalm].i() > 2) {
                dk = std::min(Rf * w[hist::kAccel].r(), 0.5f);
            } else {
                dk = Rf;
            }
        }
    }
    d = std::min(d, dk);
}

// After the tested variables: the calm and oscillation counts, R lowered
// after the third oscillating episode, and the update's factor (R when
// nothing damped).
[[gnu::always_inline]] inline float settleDamping(Word* w, float d, bool oscillating, float Rf) {
    if (!oscillating) {
        w[hist::kOscillating].setI(0);
        w[hist::kCalm].setI(w[hist::kCalm].i() + 1);
    } else {
        if (w[hist::kOscillating].i() == 0) {
            w[hist::kEpisodes].setI(w[hist::kEpisodes].i() + 1);
            w[hist::kOscillating].setI(1);
        }
        w[hist::kCalm].setI(0);
        if (w[hist::kEpisodes].i() > 2) {
            Rf = std::max(1.0f + 0.75f * (Rf - 1.0f), std::min(0.25f * w[hist::kRelax].r(), 1.1f));
            w[hist::kR].setR(Rf);
        }
        d = std::max(0.05f, std::min({d, Rf, 0.9f}));
    }
    if (d == 1.0f) d = Rf;
    return d;
}

// The items of a list in use: its count read once (through the checked
// access when the count word is the array's last or past it), and a last
// item past the array's end refused by the checked access. None for a
// count of 0 or less.
[[gnu::always_inline]] inline const Word* listItemsOnce(RunState& rs, const RawWords& a, std::int64_t list,
                                                         std::int32_t& n) {
    n = list >= 1 && list <= a.cap - lst::kCount ? a[list + lst::kCount].i() : rs.aa.i(list + lst::kCount);
    if (n <= 0) return nullptr;
    if (static_cast<std::uint64_t>(n) > static_cast<std::uint64_t>(a.cap - lst::kCount - list)) [[unlikely]]
        (void)rs.aa.span(list + lst::kItems, n);
    return a.base + list + lst::kItems;
}

// The largest item whose record's word k lies in the array among the words
// in use: an item it with 1 <= it <= this (one unsigned test,
// it - 1 < the bound) is read through the array's base.
[[gnu::always_inline]] inline std::uint64_t insideBound(const RunState& rs, const RawWords& a, int k) {
    const std::int64_t top = rs.sim.iax.i(iax::kTop);
    return static_cast<std::uint64_t>(std::max<std::int64_t>(0, std::min<std::int64_t>(top, a.cap - k)));
}

}  // namespace

// The convergence check word by word through the checked accesses: any
// history, damped or not, whatever its words hold.
void cnvgcheckGeneral(RunState& rs, std::int32_t mode, std::int32_t h) {
    if (!isHistory(rs, h)) return;
    const HistoryView v = viewOf(rs, h);
    Word* w = v.w;
    const RawWords a(rs.aa);
    const std::int32_t n = w[hist::kAccepted].i() + 1;
    const bool damping = mode != 0 && n >= w[hist::kNumDamp].i();
    w[hist::kFlag].setI(0);
    float d = 1.0f;
    bool oscillating = false;
    const std::int32_t nt = w[hist::kNumTested].i();
    const float Rf = w[hist::kR].r();
    // The tested variables are the list's first items (a history never
    // tests more variables than it damps; were it to, the rest come through
    // the list's checked item access).
    const bool inList = nt <= v.nv;
    // More tested variables than damped ones: their stored values lie past
    // the record's words, so the last of them is checked to be in the array.
    if (!inList) (void)rs.aa.w(static_cast<std::int64_t>(h) + hist::kStored + nt);
    for (std::int32_t k = 1; k <= nt; ++k) {
        const float X = a[inList ? v.items[k - 1].i() : v.index(rs, k)].r();
        const float P = w[hist::kStored + k].r();
        const float D = X - P;
        w[hist::kChange + k].setR(D);
        if (D == 0.0f) continue;  // passes, dk = 1
        if (historyFails(D, P, w[hist::kTol + k].r(), w[hist::kMode + k].i())) w[hist::kFlag].setI(1);
        // Without damping dk = 1, which leaves d as it is (d never exceeds 1).
        if (damping) dampStep(w, k, X, P, D, Rf, d, oscillating);
    }
    d = settleDamping(w, d, oscillating, Rf);
    if (mode == 1) mode = w[hist::kFlag].i() == 1 ? 2 : 0;
    if (mode == 0) return historyRestore(a, w, v.items, v.nv);
    // The tested variables first, then the others (a negative count of
    // tested variables tests none: the update then starts at the list's
    // first item, not before it).
    if (mode == 2) cnvgcheckAccept(rs, w, v.items, std::max(0, std::min(nt, v.nv)), v.nv, d, n);
}

void cnvgcheckDamped(RunState& rs, std::int32_t mode, Word* w, const Word* items, std::int32_t nt, std::int32_t nv,
                     std::int32_t n) {
    const RawWords a(rs.aa);
    w[hist::kFlag].setI(0);
    float d = 1.0f;
    bool oscillating = false;
    const float Rf = w[hist::kR].r();
    for (std::int32_t k = 1; k <= nt; ++k) {
        const float X = a.at(items[k - 1]).r();
        const float P = w[hist::kStored + k].r();
        const float D = X - P;
        w[hist::kChange + k].setR(D);
        if (D == 0.0f) continue;  // passes, dk = 1
        if (historyFails(D, P, w[hist::kTol + k].r(), w[hist::kMode + k].i())) w[hist::kFlag].setI(1);
        dampStep(w, k, X, P, D, Rf, d, oscillating);
    }
    d = settleDamping(w, d, oscillating, Rf);
    if (mode == 1) mode = w[hist::kFlag].i() == 1 ? 2 : 0;
    if (mode == 0) return historyRestore(a, w, items, nv);
    if (mode == 2) cnvgcheckAccept(rs, w, items, nt, nv, d, n);
}

void cnvgcheckAccept(RunState& rs, Word* w, const Word* items, std::int32_t nt, std::int32_t nv, float d,
                     std::int32_t n) {
    const RawWords a(rs.aa);
    if (!(d < 1.0f)) {
        // Each value stored as it stands (the word read before the change
        // words are written).
        for (std::int32_t j = 1; j <= nt; ++j) {
            const Word x = a.at(items[j - 1]);
            w[hist::kAccChange + j] = w[hist::kChange + j];
            w[hist::kStored + j] = x;
        }
#pragma GCC unroll 4
        for (std::int32_t j = nt + 1; j <= nv; ++j) w[hist::kStored + j] = a.at(items[j - 1]);
    } else {
        for (std::int32_t j = 1; j <= nt; ++j) {
            Word& x = a[items[j - 1].i()];
            float X = x.r();
            const float P = w[hist::kStored + j].r();
            bool damp = X != hist::kUndefined && P != hist::kUndefined;
            if (damp && w[hist::kMode + j].i() == 2 && X == 0.0f) damp = false;
            if (damp) {
                X = P + (X - P) * d;
                x.setR(X);
            }
            w[hist::kAccChange + j] = w[hist::kChange + j];
            w[hist::kStored + j].setR(X);
        }
        for (std::int32_t j = nt + 1; j <= nv; ++j) {
            Word& x = a[items[j - 1].i()];
            float X = x.r();
            const float P = w[hist::kStored + j].r();
            if (X != hist::kUndefined && P != hist::kUndefined) {
                X = P + (X - P) * d;
                x.setR(X);
            }
            w[hist::kStored + j].setR(X);
        }
    }
    w[hist::kR].setR(d);
    w[hist::kAccepted].setI(n);
    if (w[hist::kIterNode].i() != 0) ITERSETNODE(rs, w[hist::kOwner].i(), w[hist::kIterNode].i());
}

void HSTYSETUP(RunState& rs) {
    forEachHistory(rs, [&](std::int32_t h) {
        const std::int32_t nt = I(rs, h, hist::kNumTested);
        for (std::int32_t k = 1; k <= nt; ++k) {
            if (I(rs, h, hist::kMode + k) != 3) continue;
            const float x = rs.aa.r(varIndex(rs, h, k));
            if (x != 0.0f) {
                W(rs, h, hist::kTol + k).setR(std::fabs(x * R(rs, h, hist::kTol + k)));
                W(rs, h, hist::kMode + k).setI(1);
            } else {
                W(rs, h, hist::kMode + k).setI(2);
                MSGSIM(rs, -3);
                messageLine(rs, "Component: " + componentName(rs, JPARENT(rs, h)) + " has a history block");
                messageLine(rs, "with a Mode 3 error having a design value of zero.");
                messageLine(rs, "Will be reset to Mode 2.  Khi/Jna/Variable:" + editI(h, 8) +
                                    editI(I(rs, h, hist::kOwner), 8) + editI(k, 8));
            }
        }
        return true;
    });
}

void HSTYERROR(RunState& rs, std::int32_t h, std::int32_t v, float e) {
    if (!isHistory(rs, h)) return;
    const std::int32_t nt = I(rs, h, hist::kNumTested);
    for (std::int32_t k = 1; k <= nt; ++k)
        if (varIndex(rs, h, k) == v) {
            W(rs, h, hist::kTol + k).setR(e);
            return;
        }
}

void hstyClearFlagWalk(RunState& rs, std::int32_t s) {
    auto clear = [&](std::int32_t h) {
        W(rs, h, hist::kFlag).setI(0);
        return true;
    };
    if (isOtherList(rs, s) || isNodeList(rs, s)) forEachTagged(rs, s, idents::kHistory, clear);
    else if (isHistory(rs, s)) clear(s);
    else if (s == 1) forEachHistory(rs, clear);
    else illegalMode(rs, "HistoryClearFlag.");
}

std::int32_t NUMHSTYFLAGS(RunState& rs, std::int32_t s) {
    std::int32_t sum = 0;
    if (s == 1) {
        forEachHistory(rs, [&](std::int32_t h) {
            if (I(rs, h, hist::kType) > 0) sum += I(rs, h, hist::kFlag);
            return true;
        });
    } else if (isOtherList(rs, s) || isNodeList(rs, s)) {
        forEachItem(rs, s, isHistory, [&](std::int32_t h) {
            sum += I(rs, h, hist::kFlag);
            return true;
        });
    } else if (isHistory(rs, s)) {
        sum = I(rs, s, hist::kFlag);
    } else {
        illegalMode(rs, "NumHstyFlags.");
        return 0;
    }
    return sum;
}

namespace {

// The histories of list s from item `from` on, each through the checked
// access unless its record reaches its flag word inside the array (one
// unsigned test: 1 <= item <= inside). The list's count and its items are
// checked once (a count word or a last item past the array is refused
// there).
[[gnu::noinline]] std::int32_t hstyListWalkChecked(RunState& rs, std::int32_t s, std::int32_t from) {
    const RawWords a(rs.aa);
    std::int32_t n = 0;
    const Word* const items = listItemsOnce(rs, a, s, n);
    if (n <= 0) return 0;
    const Word tag = rs.csupport.fw.idents.w(idents::kHistory);
    const std::int64_t top = rs.sim.iax.i(iax::kTop);
    const std::uint64_t insideU = insideBound(rs, a, hist::kFlag);
    const Word* const base = a.base;  // base[k] is word k
    for (std::int32_t i = from; i < n; ++i) {
        const std::int64_t it = items[i].i();
        if (static_cast<std::uint64_t>(it - 1) < insideU) [[likely]] {
            const Word* r = base + it;
            if (r[0] == tag && r[hist::kFlag].i() > 0) return 1;
        } else if (it >= 1 && it <= top && rs.aa.w(it) == tag && I(rs, it, hist::kFlag) > 0) {
            return 1;
        }
    }
    return 0;
}

}  // namespace

std::int32_t iterReqdHstyListWalk(RunState& rs, std::int32_t s) {
    // The histories of a list, the first raised flag ending the walk. The
    // common list (its count word and items in the array, every item a
    // record whose flag word lies in the array) is walked here with one
    // unsigned test an item and few live values (a leaf: no registers to
    // save); anything else goes on, from the item it met, in the checked
    // walk.
    Word* const base = rs.aa.base();  // base[k] is word k
    const std::int64_t cap = rs.aa.capacity();
    const std::int64_t list = s;
    if (static_cast<std::uint64_t>(list - 1) >= static_cast<std::uint64_t>(cap - lst::kCount)) [[unlikely]]
        return hstyListWalkChecked(rs, s, 0);
    const std::int32_t n = base[list + lst::kCount].i();
    if (n <= 0) return 0;
    if (static_cast<std::uint64_t>(n) > static_cast<std::uint64_t>(cap - lst::kCount - list)) [[unlikely]]
        return hstyListWalkChecked(rs, s, 0);
    const Word* const items = base + list + lst::kItems;
    const Word tag = rs.csupport.fw.idents.w(idents::kHistory);
    // The bound fits 32 bits (it is at most the array's capacity): item - 1
    // in 32 unsigned bits, below it for 1 <= item <= inside, indexes the
    // words from word 1 with no widening of its own.
    const std::uint32_t inside32 = static_cast<std::uint32_t>(insideBound(rs, RawWords(rs.aa), hist::kFlag));
    const Word* const from1 = base + 1;
    for (std::int32_t i = 0; i < n; ++i) {
        const std::uint32_t u = items[i].bits - 1u;
        if (u >= inside32) [[unlikely]]
            return hstyListWalkChecked(rs, s, i);
        const Word* r = from1 + u;
        if (r[0] == tag && r[hist::kFlag].i() > 0) return 1;
    }
    return 0;
}


std::int32_t iterReqdHstyWalk(RunState& rs, std::int32_t s) {
    bool any = false;
    auto test = [&](std::int32_t h) {
        if (I(rs, h, hist::kFlag) > 0) any = true;
        return !any;
    };
    if (isHistory(rs, s)) {
        test(s);
    } else if (isOtherList(rs, s) || isNodeList(rs, s)) {
        return iterReqdHstyListWalk(rs, s);
    } else if (s == 1) {
        // The whole chain, asked at the end of every plant pass.
        // A record whose flag word (its last word read) lies in the array is
        // read with that one test; any other goes word by word.
        const RawWords a(rs.aa);
        LoopBound bound("history chain", chainBound(rs));
        for (std::int64_t h = rs.csupport.fw.xptrs.i(xptrs::kFirstHistory); h > 0;) {
            bound.tick();
            if (h + hist::kFlag <= a.cap) [[likely]] {
                const Word* r = a.base + h;
                if (r[hist::kType].i() > 0 && r[hist::kFlag].i() > 0) return 1;
                h = r[hist::kNext].i();
            } else {
                if (a[h + hist::kType].i() > 0 && a[h + hist::kFlag].i() > 0) return 1;
                h = a[h + hist::kNext].i();
            }
        }
    } else {
        illegalMode(rs, "IterReqdHsty.");
        return 0;
    }
    return any ? 1 : 0;
}

void ITERSETHSTY(RunState& rs, std::int32_t value, std::int32_t h) {
    if (!isHistory(rs, h)) return;
    W(rs, h, hist::kFlag).setI(std::min(value, 1));
}

void ITERSETNODE(RunState& rs, std::int32_t value, std::int32_t s) {
    if (isNodeList(rs, s)) {
        // Every accepted update sets the nodes of its list: an item whose
        // flag word lies in the array (one unsigned test: 1 <= item <=
        // inside) is set through the base pointer, any other through the
        // checked access. The node tag and the words in use are read once.
        const RawWords a(rs.aa);
        std::int32_t n = 0;
        const Word* const items = listItemsOnce(rs, a, s, n);
        if (n <= 0) return;
        const Word tag = rs.csupport.fw.idents.w(idents::kNode);
        const std::int64_t top = rs.sim.iax.i(iax::kTop);
        // item - 1 in 32 unsigned bits, as in the list walks.
        const std::uint32_t inside32 = static_cast<std::uint32_t>(insideBound(rs, a, node::kIterFlag));
        Word* const from1 = a.base + 1;
        for (std::int32_t i = 0; i < n; ++i) {
            const std::uint32_t u = items[i].bits - 1u;
            const std::int64_t it = items[i].i();
            if (u < inside32) [[likely]] {
                if (from1[u] == tag) from1[u + node::kIterFlag].setI(value);
            } else if (it >= 1 && it <= top && rs.aa.w(it) == tag) {
                // A node whose flag word would lie past the array: refused there.
                rs.aa.w(it + node::kIterFlag).setI(value);
            }
        }
    } else if (isNode(rs, s)) {
        W(rs, s, node::kIterFlag).setI(value);
    } else if (s == 1) {
        forEachNode(rs, [&](std::int32_t n) {
            if (I(rs, n, node::kKey1) > 0) W(rs, n, node::kIterFlag).setI(value);
            return true;
        });
    } else {
        illegalMode(rs, "IterSetNode.");
    }
}

namespace {

// The nodes of list s from item `from` on (`any` whether an earlier item's
// flag was raised), each through the checked access unless its record
// reaches its flag word inside the array (one unsigned test: 1 <= item <=
// inside). From the first item the list's count and its items are checked
// here once (a count word or a last item past the array is refused there);
// from a later one the walk goes on with the count n read at its start,
// its items known to lie in the array.
[[gnu::noinline]] std::int32_t nodeListWalkChecked(RunState& rs, std::int32_t clear, std::int32_t s,
                                                   std::int32_t from, bool any, std::int32_t n) {
    const RawWords a(rs.aa);
    const Word* const items =
        from == 0 ? listItemsOnce(rs, a, s, n) : a.base + static_cast<std::int64_t>(s) + lst::kItems;
    if (n <= 0) return 0;
    const Word tag = rs.csupport.fw.idents.w(idents::kNode);
    const std::int64_t top = rs.sim.iax.i(iax::kTop);
    const std::uint64_t insideU = insideBound(rs, a, node::kIterFlag);
    Word* const base = a.base;  // base[k] is word k
    for (std::int32_t i = from; i < n; ++i) {
        const std::int64_t it = items[i].i();
        Word* flag = nullptr;
        if (static_cast<std::uint64_t>(it - 1) < insideU) [[likely]] {
            Word* r = base + it;
            if (r[0] == tag) flag = r + node::kIterFlag;
        } else if (it >= 1 && it <= top && rs.aa.w(it) == tag) {
            flag = &rs.aa.w(it + node::kIterFlag);  // refused here past the array
        }
        if (flag == nullptr || flag->i() <= 0) continue;
        if (clear == 0) return 1;
        any = true;
        flag->setI(0);
    }
    return any ? 1 : 0;
}

}  // namespace

std::int32_t iterReqdNodeListWalk(RunState& rs, std::int32_t clear, std::int32_t s) {
    // The nodes of a list: only asked (clear 0), the first raised flag
    // answers; else every raised flag of the list is cleared. The common
    // list (its count word and items in the array, every item a record whose
    // flag word lies in the array) is walked here with one unsigned test an
    // item and few live values (a leaf: no registers to save); anything else
    // goes on, from the item it met, in the checked walk.
    Word* const base = rs.aa.base();  // base[k] is word k
    const std::int64_t cap = rs.aa.capacity();
    const std::int64_t list = s;
    if (static_cast<std::uint64_t>(list - 1) >= static_cast<std::uint64_t>(cap - lst::kCount)) [[unlikely]]
        return nodeListWalkChecked(rs, clear, s, 0, false, 0);
    const std::int32_t n = base[list + lst::kCount].i();
    if (n <= 0) return 0;
    if (static_cast<std::uint64_t>(n) > static_cast<std::uint64_t>(cap - lst::kCount - list)) [[unlikely]]
        return nodeListWalkChecked(rs, clear, s, 0, false, 0);
    const Word* const items = base + list + lst::kItems;
    const Word tag = rs.csupport.fw.idents.w(idents::kNode);
    // item - 1 in 32 unsigned bits, as in the history-list walk.
    const std::uint32_t inside32 = static_cast<std::uint32_t>(insideBound(rs, RawWords(rs.aa), node::kIterFlag));
    Word* const from1 = base + 1;
    bool any = false;
    for (std::int32_t i = 0; i < n; ++i) {
        const std::uint32_t u = items[i].bits - 1u;
        if (u >= inside32) [[unlikely]]
            return nodeListWalkChecked(rs, clear, s, i, any, n);
        Word* r = from1 + u;
        if (r[0] != tag || r[node::kIterFlag].i() <= 0) continue;
        if (clear == 0) return 1;
        any = true;
        r[node::kIterFlag].setI(0);
    }
    return any ? 1 : 0;
}


std::int32_t iterReqdNodeWalk(RunState& rs, std::int32_t clear, std::int32_t s) {
    bool any = false;
    if (isNodeList(rs, s)) {
        return iterReqdNodeListWalk(rs, clear, s);
    } else if (s == 1) {
        // The whole chain, asked at the end of every plant pass.
        const RawWords a(rs.aa);
        LoopBound bound("node chain", chainBound(rs));
        // A node whose flag word (the last word read) lies in the array is
        // read with that one test; any other goes word by word.
        for (std::int64_t n = rs.csupport.fw.xptrs.i(xptrs::kFirstNode); n > 0;) {
            bound.tick();
            if (n + node::kIterFlag > a.cap) [[unlikely]] {
                if (a[n + node::kKey1].i() <= 0) {
                    n = a[n + node::kNext].i();
                    continue;
                }
                (void)a[n + node::kIterFlag];  // refused here
            }
            Word* r = a.base + n;
            const std::int64_t next = r[node::kNext].i();
            if (r[node::kKey1].i() > 0 && r[node::kIterFlag].i() > 0) {
                any = true;
                if (clear == 0) break;
                r[node::kIterFlag].setI(0);
            }
            n = next;
        }
    } else if (isNode(rs, s)) {
        if (I(rs, s, node::kIterFlag) > 0) {
            any = true;
            if (clear == 1) W(rs, s, node::kIterFlag).setI(0);
        }
    } else {
        illegalMode(rs, "IterReqdNode.");
        return 0;
    }
    return any ? 1 : 0;
}

void DETACHHISTORY(RunState& rs, std::int32_t& h) {
    if (h == 0) return;
    if (!isHistory(rs, h)) {
        frameworkError(rs, {"Programmer error:  DetachHistory passed invalid ptr."});
        supportBox(rs, "Error deleting a convergence history -");
        rs.setStatus(wctrl::kErrors);
        return;
    }
    auto& fw = rs.csupport.fw;
    W(rs, h, 0) = fw.idents.w(idents::kRemoved);
    std::int32_t prev = 0;
    const std::int32_t target = h;
    LoopBound bound("history chain", chainBound(rs));
    for (std::int32_t x = fw.xptrs.i(xptrs::kFirstHistory); x > 0 && x != target; x = I(rs, x, hist::kNext)) {
        bound.tick();
        prev = x;
    }
    const std::int32_t next = I(rs, h, hist::kNext);
    if (prev == 0) fw.xptrs.setI(xptrs::kFirstHistory, next);
    else W(rs, prev, hist::kNext).setI(next);
    if (fw.lastHistory == h) fw.lastHistory = prev;
    std::int32_t all = 0;
    DETACHFROMLIST(rs, all, h);
    h = 0;
}

void CNVGMSG2(RunState& rs, std::int32_t n, std::string_view label, std::int32_t component) {
    const auto& t = rs.sim.time;
    listing(rs, " Convergence failure: " + editI(n, 2) + " " + fixedText(label, 16) + " " + editI(t.i(time_::kMonth), 2) +
                    "/" + editI(t.i(time_::kDay), 2) + "/" + editI(t.i(time_::kHour), 2) + " " +
                    componentName(rs, JPARENT(rs, component)));
}

namespace {

// The records a dump selector names, in order: 1 every record of the chain,
// a list its items, else the record itself.
template <typename IsKind, typename Each, typename F>
bool dumpSelect(RunState& rs, std::int32_t s, IsKind&& isKind, Each&& eachOfChain, F&& f) {
    if (s == 1) {
        eachOfChain(f);
    } else if (isOtherList(rs, s) || isNodeList(rs, s)) {
        forEachItem(rs, s, isKind, [&](std::int32_t p) {
            f(p);
            return true;
        });
    } else if (isKind(rs, s)) {
        f(s);
    } else {
        return false;
    }
    return true;
}

// Numbers as lines of `perLine` fields after a first-line lead and an indent.
void numberLines(RunState& rs, const std::string& lead, const std::vector<std::string>& fields, int perLine,
                 int indent) {
    std::string line = lead;
    int onLine = 0;
    for (const auto& f : fields) {
        if (onLine == perLine) {
            listing(rs, line);
            line = std::string(static_cast<std::size_t>(indent), ' ');
            onLine = 0;
        }
        line += f;
        ++onLine;
    }
    listing(rs, line);
}

}  // namespace

void DUMPHSTYDAMP(RunState& rs, std::int32_t s) {
    bool headed = false;
    const bool single = isHistory(rs, s) && s != 1;
    auto one = [&](std::int32_t h) {
        if (!single) {
            if (I(rs, h, hist::kFlag) == 0) return true;
            if (s == 1 && I(rs, h, hist::kType) <= 0) return true;
        }
        if (!headed) {
            listing(rs, "");
            listing(rs, "  Failed History Damp Vars: ");
            listing(rs, "  " + std::string(32, '-'));
            headed = true;
        }
        std::vector<std::string> f;
        const std::int32_t nv = varCount(rs, h);
        for (std::int32_t j = 1; j <= nv; ++j) f.push_back(editF(rs.aa.r(varIndex(rs, h, j)), 10, 2));
        numberLines(rs, "  " + componentName(rs, JPARENT(rs, h)), f, 10, 34);
        return true;
    };
    if (!dumpSelect(rs, s, isHistory, [&](auto&& f) { forEachHistory(rs, f); }, one))
        illegalMode(rs, "DumpHstyDamp.");
}

void DUMPHSTYTRACK(RunState& rs, std::int32_t s) {
    bool headed = false;
    auto one = [&](std::int32_t h) {
        if (I(rs, h, hist::kFlag) == 0) return true;
        if (s == 1 && I(rs, h, hist::kType) <= 0) return true;
        if (!headed) {
            listing(rs, "");
            listing(rs, "  Failed History Subcomponents:      Damp"
                        "   Value 1  Error 1   Value 2  Error 2"
                        "   Value 3  Error 3   Value 4  Error 4"
                        "   Value 5  Error 5   Value 6  Error 6");
            std::string rule = "  --------------------------------  -----";
            for (int g = 0; g < 3; ++g) rule += "   -------  -------   -------  -------";
            listing(rs, rule);
            headed = true;
        }
        std::string line = "  " + editI(h, 6) + "  " + componentName(rs, JPARENT(rs, h)).substr(0, 24) +
                           editF(R(rs, h, hist::kR), 7, 3);
        const std::int32_t nt = I(rs, h, hist::kNumTested);
        for (std::int32_t k = 1; k <= nt; ++k)
            line += editF(rs.aa.r(varIndex(rs, h, k)), 10, 3) + editF(R(rs, h, hist::kAccChange + k), 9, 3);
        listing(rs, line);
        return true;
    };
    if (!dumpSelect(rs, s, isHistory, [&](auto&& f) { forEachHistory(rs, f); }, one))
        illegalMode(rs, "DumpHstyTrack.");
}

void DUMPHSTYPTRS(RunState& rs) {
    listing(rs, "");
    listing(rs, " HISTORY BLOCKs                         Khi      Type"
                "     Jcomp  IterNode  DampVars  NumStick   NumDamp     Relax");
    std::string rule = " " + std::string(32, '-');
    for (int g = 0; g < 8; ++g) rule += "  --------";
    listing(rs, rule);
    forEachHistory(rs, [&](std::int32_t h) {
        listing(rs, " " + componentName(rs, JPARENT(rs, h)) + editI(h, 10) + editI(I(rs, h, hist::kType), 10) +
                        editI(I(rs, h, hist::kOwner), 10) + editI(I(rs, h, hist::kIterNode), 10) +
                        editI(I(rs, h, hist::kDampVars), 10) + editI(I(rs, h, hist::kNumStick), 10) +
                        editI(I(rs, h, hist::kNumDamp), 10) + editF(R(rs, h, hist::kRelax), 10, 1));
        std::string tests(33, ' ');
        const std::int32_t nt = I(rs, h, hist::kNumTested);
        for (std::int32_t k = 1; k <= nt; ++k)
            tests += editI(varIndex(rs, h, k), 7) + editF(R(rs, h, hist::kTol + k), 5, 2) +
                     editI(I(rs, h, hist::kMode + k), 3) + "   ";
        listing(rs, tests);
        auto listLine = [&](std::string_view label, std::int32_t list) {
            std::vector<std::string> f{editI(list, 10)};
            const std::int32_t n = listCount(rs, list);
            for (std::int32_t i = 1; i <= n; ++i) f.push_back(editI(listItem(rs, list, i), 10));
            std::string lead(33 - label.size(), ' ');
            numberLines(rs, lead + std::string(label), f, 10, 33);
        };
        listLine("ListDampVars", I(rs, h, hist::kDampVars));
        if (I(rs, h, hist::kIterNode) > 0) listLine("ListIterNodes", I(rs, h, hist::kIterNode));
        return true;
    });
}

void DUMPITERNODES(RunState& rs, std::int32_t s) {
    bool headed = false;
    auto one = [&](std::int32_t n) {
        if (I(rs, n, node::kIterFlag) <= 0) return true;
        if (!headed) {
            listing(rs, "");
            listing(rs, "  Failed Node Subcomponents:          Type   Subtype  Set By");
            listing(rs, "  --------------------------------  -------  -------  --------------------------------");
            headed = true;
        }
        listing(rs, "  " + componentName(rs, JPARENT(rs, n)) + editI(I(rs, n, node::kType), 9) +
                        editI(I(rs, n, node::kSubtype), 9) + "  " +
                        componentName(rs, JPARENT(rs, I(rs, n, node::kIterFlag))));
        return true;
    };
    if (!dumpSelect(rs, s, isNode, [&](auto&& f) { forEachNode(rs, f); }, one)) illegalMode(rs, "DumpIterNodes.");
}

}  // namespace engine
