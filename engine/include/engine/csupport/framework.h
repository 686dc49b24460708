// The component framework: typed records in the work array through which the
// plant and refrigeration components meet. Nodes connect components, lists
// group records, convergence histories watch a component's variables between
// passes, end-use records split a component's energy among the end-use
// categories, statistics blocks accumulate the values the reports need, and
// report blocks name the statistics a summary prints.
//
// Word k of a framework record at pointer p is work-array word p + k; word 0
// holds the record's 4-character tag. Routines that take a "pointer
// variable" (a list, a node or a history the caller holds) take it by
// reference and may set it.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runstate.h"

namespace engine {

// ---- record word numbering -------------------------------------------------

namespace node {
inline constexpr int kType = 1;
inline constexpr int kSubtype = 2;
inline constexpr int kEndUse = 3;
inline constexpr int kWeight = 4;
inline constexpr int kPrev = 5;
inline constexpr int kNext = 6;
inline constexpr int kKey1 = 7;
inline constexpr int kKey2 = 8;
inline constexpr int kOwner = 9;
inline constexpr int kAttached = 10;
inline constexpr int kLink = 11;
inline constexpr int kStat8 = 12;
inline constexpr int kIterFlag = 13;
inline constexpr int kVars = 14;  // first variable
inline constexpr int kSecondVar = 15;
inline constexpr int kHeaderWords = 14;
}  // namespace node

namespace hist {
inline constexpr int kNumStick = 1;
inline constexpr int kNumDamp = 2;
inline constexpr int kRelax = 3;
inline constexpr int kNumTested = 4;
inline constexpr int kTol = 4;    // tolerance of tested variable k at word 4 + k
inline constexpr int kMode = 10;  // test mode of tested variable k at word 10 + k
inline constexpr int kNext = 17;
inline constexpr int kType = 18;
inline constexpr int kWord19 = 19;
inline constexpr int kOwner = 20;
inline constexpr int kIterNode = 21;
inline constexpr int kDampVars = 22;
inline constexpr int kBlankList = 23;
inline constexpr int kFlag = 24;
inline constexpr int kAccepted = 25;
inline constexpr int kOscillating = 26;
inline constexpr int kEpisodes = 27;
inline constexpr int kCalm = 28;
inline constexpr int kChange = 28;    // change of tested variable k at the last test: word 28 + k
inline constexpr int kAccChange = 34; // change at the last accepted update: word 34 + k
inline constexpr int kR = 41;
inline constexpr int kInit = 42;
inline constexpr int kAccel = 43;
inline constexpr int kStored = 43;    // last accepted value of damped variable j: word 43 + j
inline constexpr int kHeaderWords = 44;
inline constexpr int kMaxTested = 6;
inline constexpr std::int32_t kNoLimit = 88888;
inline constexpr float kUndefined = -88888.0f;
}  // namespace hist

namespace lst {
inline constexpr int kPrevList = 1;
inline constexpr int kCount = 2;
inline constexpr int kItems = 3;  // item i (1-based) at word 2 + i
}  // namespace lst

namespace enduse {
inline constexpr int kNext = 1;
inline constexpr int kOwner = 2;
inline constexpr int kFractions = 3;  // category c at word 2 + c
inline constexpr int kCategories = 19;
inline constexpr int kSetCategories = 18;
inline constexpr int kWords = 22;
}  // namespace enduse

// Component records: name in words 0-7.
inline constexpr int kNameWords = 8;

// Meter records (the fields the framework reads).
namespace meter {
inline constexpr int kType = 23;
inline constexpr int kFuel = 24;
inline constexpr int kFactor = 26;
inline constexpr int kEnergyUnit = 27;
inline constexpr int kDemandUnit = 28;
inline constexpr int kSourceDivisor = 29;
inline constexpr int kNext = 98;
inline constexpr int kListed = 99;
inline constexpr int kStat3 = 106;
inline constexpr int kStat11 = 107;
inline constexpr int kHourEnergy = 142;
inline constexpr int kValuation = 163;
inline constexpr int kSteam = 1, kChilledWater = 2, kElectricity = 3, kFuelMeter = 4, kElectricSale = 5, kWater = 6;
}  // namespace meter

// ---- records and nodes -----------------------------------------------------

// True when p is a word in use whose text is the tag of IDENTS word `which`.
// Inline: every sweep, history and list call tests tags.
inline bool isTagged(const RunState& rs, std::int64_t p, int which) {
    if (p < 1 || p > rs.sim.iax.i(iax::kTop)) return false;
    return rs.aa.w(p) == rs.csupport.fw.idents.w(which);
}
bool hasTag(const RunState& rs, std::int64_t p, std::string_view tag);
// 32-character name in words 0-7 of the record at p (blanks for p <= 0).
std::string componentName(const RunState& rs, std::int32_t p);

std::int32_t NEWRECORD(RunState& rs, std::int32_t n);
void NODEPROPERTIES(std::int32_t type, std::int32_t& words, std::int32_t& nvars);
std::int32_t NEWNODE(RunState& rs, std::int32_t key1, std::int32_t key2, std::int32_t owner, std::int32_t attached,
                     std::int32_t type, std::int32_t subtype, std::int32_t enduse, float weight);
void DETACHNODE(RunState& rs, std::int32_t& p);
std::int32_t LOCATENODE(RunState& rs, std::int32_t key1, std::int32_t key2, std::int32_t owner, std::int32_t attached,
                        std::int32_t type, std::int32_t subtype);
std::int32_t MATCHINGSUBTYPE(std::int32_t type, std::int32_t subtype);
void LINKNODES(RunState& rs);
std::int32_t KXXCOMPONENT(RunState& rs, std::int32_t nodeP);
std::int32_t JPARENT(RunState& rs, std::int32_t p);
std::int32_t GETATTACHMENTS(RunState& rs, std::int32_t component, std::int32_t nsides);
void XFC_INITIAL(RunState& rs);

// ---- lists and end uses ----------------------------------------------------

void LISTADD(RunState& rs, std::int32_t& list, std::int32_t item);
void LISTADDVARS(RunState& rs, std::int32_t& list, std::int32_t source, std::int32_t last);
std::int32_t LISTBLANK(RunState& rs, std::int32_t n);
void DETACHFROMLIST(RunState& rs, std::int32_t& list, std::int32_t item);
void LISTNODES(RunState& rs, std::int32_t& list, std::int32_t key1, std::int32_t key2, std::int32_t owner,
               std::int32_t attached, std::int32_t type, std::int32_t subtype);
void LISTHSTYS(RunState& rs, std::int32_t& list, std::int32_t type, std::int32_t word19, std::int32_t owner);
// source and target may be the same variable (the list is then changed in place).
void LISTXNODES(RunState& rs, std::int32_t& source, std::int32_t& target);
float SUMLIST(RunState& rs, std::int32_t list, std::int32_t offset, std::int32_t weighted);
std::int32_t NEWENDUSE(RunState& rs, std::int32_t owner);
void ENDUSECATEGORIES(RunState& rs, std::int32_t nodeP, const std::array<float, enduse::kSetCategories>& values);
// Count (0 when `list` is no list record) and item i (1-based) of a list
// record; the count forced inline (the plant's sweeps and node sums count
// their lists on every pass).
[[gnu::always_inline]] inline std::int32_t listCount(const RunState& rs, std::int32_t list) {
    if (list < 1 || list > rs.sim.iax.i(iax::kTop)) return 0;
    const Word tag = rs.aa.w(list);
    const auto& id = rs.csupport.fw.idents;
    if (tag == id.w(idents::kNodeList) || tag == id.w(idents::kVarList) || tag == id.w(idents::kOtherList))
        return rs.aa.i(static_cast<std::int64_t>(list) + lst::kCount);
    return 0;
}
inline std::int32_t listItem(const RunState& rs, std::int32_t list, std::int32_t i) {
    return rs.aa.i(static_cast<std::int64_t>(list) + lst::kCount + i);
}

// The nodes a link word names: the node itself, or the nonzero items of a
// node list. The hourly passes ask for these many times an hour and a link
// names a few nodes (the units of a group, the condensers of a system), so
// up to eight are held in place and only a longer list goes to the heap.
class NodeItems {
public:
    const std::int32_t* begin() const { return heap_.empty() ? fixed_.data() : heap_.data(); }
    const std::int32_t* end() const { return begin() + n_; }
    std::size_t size() const { return n_; }
    bool empty() const { return n_ == 0; }
    std::int32_t operator[](std::size_t k) const { return begin()[k]; }
    void push_back(std::int32_t v) {
        if (heap_.empty() && n_ < fixed_.size()) {
            fixed_[n_++] = v;
            return;
        }
        if (heap_.empty()) heap_.assign(fixed_.begin(), fixed_.begin() + static_cast<std::ptrdiff_t>(n_));
        heap_.push_back(v);
        ++n_;
    }

private:
    std::array<std::int32_t, 8> fixed_{};
    std::vector<std::int32_t> heap_;
    std::size_t n_ = 0;
};

// The nodes named by p (0 names none): p alone unless it is a node list.
inline NodeItems nodesNamedBy(const RunState& rs, std::int32_t p) {
    NodeItems out;
    if (p == 0) return out;
    if (!isTagged(rs, p, idents::kNodeList)) {
        out.push_back(p);
        return out;
    }
    const std::int32_t c = listCount(rs, p);
    for (std::int32_t k = 1; k <= c; ++k)
        if (listItem(rs, p, k) != 0) out.push_back(listItem(rs, p, k));
    return out;
}

// ---- convergence histories -------------------------------------------------

struct TestedVar {
    std::int32_t index = 0;  // work-array index (0 = none)
    float tolerance = 0.0f;
    std::int32_t mode = 0;   // 1 absolute, 2 relative, 3 relative to the design value
};
using TestedVars = std::array<TestedVar, hist::kMaxTested>;

std::int32_t NEWHISTORY(RunState& rs, std::int32_t type, std::int32_t word19, std::int32_t owner,
                        std::int32_t iternode, std::int32_t source, std::int32_t spare, std::int32_t numdamp,
                        float relax, const TestedVars& tested);
namespace history_detail {

// dst[k] = base[items[k]] for k from 0, eight a round, while a round's items
// lie in 1 .. cap and name none of the targets (where the processor gathers;
// none otherwise): the number copied (a multiple of eight), the caller
// copying the rest one by one.
std::int64_t gatherWords(Word* dst, const Word* items, std::int64_t n, const Word* base, std::int64_t cap);

// The words a history start reads and writes, checked at once: the tags and
// the words in use (never changed by a start) are read by the caller once.
struct InitWords {
    RawWords a;
    std::int64_t top;
    // 1 <= list <= listLimit: a list's count word lies in the array.
    std::uint64_t listLimit;
    Word varList, nodeList, otherList;
    explicit InitWords(RunState& rs)
        : a(rs.aa), top(rs.sim.iax.i(iax::kTop)),
          listLimit(static_cast<std::uint64_t>(std::max<std::int64_t>(0, std::min(top, a.cap - lst::kCount)))),
          varList(rs.csupport.fw.idents.w(idents::kVarList)), nodeList(rs.csupport.fw.idents.w(idents::kNodeList)),
          otherList(rs.csupport.fw.idents.w(idents::kOtherList)) {}
};

// Forced inline: the hour's start runs it for every history of the chain.
// The history at h (1 <= h, h + 44 <= the array's last word) started through
// one base pointer when its damped-variable list lies wholly in the array and
// it tests one to six variables; false (nothing written) otherwise.
// Gather: the copies eight a round where the processor gathers (the chain's
// start; the inline start of one history keeps its loop free of the call).
template <bool Gather = true>
[[gnu::always_inline]] inline bool initFast(const InitWords& x, std::int64_t h, bool keepFlag) {
    Word* const w = x.a.base + h;
    const std::int64_t list = w[hist::kDampVars].i();
    std::int64_t nv = 0;
    if (static_cast<std::uint64_t>(list - 1) < x.listLimit) [[likely]] {
        const Word tag = x.a.base[list];
        if (tag == x.varList || tag == x.nodeList || tag == x.otherList) {
            nv = x.a.base[list + lst::kCount].i();
            // 0 <= nv and the list's last item in the array (one unsigned test)
            if (static_cast<std::uint64_t>(nv) > static_cast<std::uint64_t>(x.a.cap - lst::kCount - list)) return false;
        }
    } else if (list >= 1 && list <= x.top) {
        return false;
    }
    // The last stored value in the array, and one to six tested variables.
    if (static_cast<std::uint64_t>(nv) > static_cast<std::uint64_t>(x.a.cap - hist::kHeaderWords - h)) return false;
    const std::int32_t nt = w[hist::kNumTested].i();
    if (static_cast<std::uint32_t>(nt - 1) >= static_cast<std::uint32_t>(hist::kMaxTested)) return false;
    for (int k = hist::kAccepted; k <= hist::kCalm; ++k) w[k].setI(0);
    w[hist::kR].setR(1.0f);
    w[hist::kInit].setR(1.0f);
    w[hist::kAccel] = w[hist::kRelax];
    // The damped variables' values as they stand (word copies); a variable
    // outside the array goes to the checked access and its fault.
    if (nv > 0) {
        const Word* const items = x.a.base + list + lst::kItems;
        // Four a round while four remain (a plant history keeps tens of
        // values, a meter's one), then one by one; in order either way.
        std::int64_t j = 1;
        // Eight at a time where the processor gathers (the copies of a
        // plant history); then, or else, four a round.
        if (Gather && nv >= 8) j += gatherWords(w + hist::kStored + 1, items, nv, x.a.base, x.a.cap);
        for (; j + 3 <= nv; j += 4) {
            w[hist::kStored + j] = x.a.at(items[j - 1]);
            w[hist::kStored + j + 1] = x.a.at(items[j]);
            w[hist::kStored + j + 2] = x.a.at(items[j + 1]);
            w[hist::kStored + j + 3] = x.a.at(items[j + 2]);
        }
        for (; j <= nv; ++j) w[hist::kStored + j] = x.a.at(items[j - 1]);
    }
    // The changes of tested variables 1 .. nt, two stores each (written out:
    // as a loop the compiler makes two general fills of it). The copies above
    // write past the header, never the count.
    // (In ascending order, each further pair behind one test: most
    // histories test one or two variables.)
    w[hist::kChange + 1].setR(0.0f), w[hist::kAccChange + 1].setR(0.0f);
    if (nt >= 2) {
        w[hist::kChange + 2].setR(0.0f), w[hist::kAccChange + 2].setR(0.0f);
        if (nt >= 3) {
            w[hist::kChange + 3].setR(0.0f), w[hist::kAccChange + 3].setR(0.0f);
            if (nt >= 4) {
                w[hist::kChange + 4].setR(0.0f), w[hist::kAccChange + 4].setR(0.0f);
                if (nt >= 5) {
                    w[hist::kChange + 5].setR(0.0f), w[hist::kAccChange + 5].setR(0.0f);
                    if (nt >= 6) w[hist::kChange + 6].setR(0.0f), w[hist::kAccChange + 6].setR(0.0f);
                }
            }
        }
    }
    if (!keepFlag) w[hist::kFlag].setI(1);
    return true;
}

}  // namespace history_detail

// Any start: one history (checked word by word where the record or its list
// is not wholly in the array), the whole chain (s = 1), or the histories of
// a list; anything else is refused.
void historyInitGeneral(RunState& rs, std::int32_t s);
// Inline for one history whose record and list lie in the array, the
// refrigeration passes' most frequent start; anything else out of line.
[[gnu::always_inline]] inline void HISTORYINIT(RunState& rs, std::int32_t s) {
    const std::int64_t h = s;
    if (h >= 1 && h + hist::kHeaderWords <= rs.aa.capacity() && h <= rs.sim.iax.i(iax::kTop) &&
        rs.aa.base()[h] == rs.csupport.fw.idents.w(idents::kHistory)) [[likely]] {
        const history_detail::InitWords x(rs);
        if (history_detail::initFast<false>(x, h, false)) [[likely]]
            return;
    }
    historyInitGeneral(rs, s);
}
// The convergence check word by word through the checked accesses (any
// history, whatever its words hold); the check of a history under damping
// this call, and the accepted update of a check (w the history's words,
// items its damped-variable list's items, d the damping factor, n the new
// count of accepted updates), both for a history as the inline check below
// found it.
// A tested variable's change D from its stored value P against its tolerance
// e: absolute in test mode 1, otherwise relative to P (the change itself
// where P is near zero).
[[gnu::always_inline]] inline bool historyFails(float D, float P, float e, std::int32_t m) {
    if (m == 1) return std::fabs(D) > e;
    const float r = std::fabs(P) > 0.000001f ? D / P : D;
    return std::fabs(r) > e;
}
// A check that accepts nothing (mode 0) puts the values of the last
// accepted update back, when there is one.
[[gnu::always_inline]] inline void historyRestore(const RawWords& a, const Word* w, const Word* items, std::int32_t nv) {
    if (w[hist::kAccepted].i() >= 1)
        for (std::int32_t j = 1; j <= nv; ++j) a.put(items[j - 1].i(), w[hist::kStored + j]);
}
void cnvgcheckGeneral(RunState& rs, std::int32_t mode, std::int32_t h);
void cnvgcheckDamped(RunState& rs, std::int32_t mode, Word* w, const Word* items, std::int32_t nt, std::int32_t nv,
                     std::int32_t n);
void cnvgcheckAccept(RunState& rs, Word* w, const Word* items, std::int32_t nt, std::int32_t nv, float d,
                     std::int32_t n);
// Inline: the plant and refrigeration passes check their histories on every
// pass. The common check is a history whose record and damped-variable list
// lie wholly in the array and whose tested variables are the list's first
// items; anything else goes to the general check, nothing written before
// that choice is made. A check under damping (mode not 0 and as many
// accepted updates as the damping waits for) and an accepted update are out
// of line.
[[gnu::always_inline]] inline void CNVGCHECK(RunState& rs, std::int32_t mode, std::int32_t h) {
    const std::int64_t top = rs.sim.iax.i(iax::kTop);
    if (h < 1 || h > top) return;
    const RawWords a(rs.aa);
    // The words past the history's header and past its list's count.
    const std::int64_t room = a.cap - hist::kHeaderWords - h;
    if (room < 0) [[unlikely]] return cnvgcheckGeneral(rs, mode, h);
    Word* const w = a.base + h;
    const auto& id = rs.csupport.fw.idents;
    if (w[0] != id.w(idents::kHistory)) return;
    const std::int64_t list = w[hist::kDampVars].i();
    const std::int64_t listRoom = a.cap - lst::kCount - list;
    if (list < 1 || list > top || listRoom < 0) [[unlikely]] return cnvgcheckGeneral(rs, mode, h);
    const Word listTag = a.base[list];
    if (listTag != id.w(idents::kVarList) && listTag != id.w(idents::kNodeList) && listTag != id.w(idents::kOtherList))
        [[unlikely]]
        return cnvgcheckGeneral(rs, mode, h);
    const std::int32_t nv = a.base[list + lst::kCount].i();
    const std::int32_t nt = w[hist::kNumTested].i();
    // 0 <= nt <= nv, and the last stored value and the last item in the
    // array (a negative count is refused by the unsigned comparisons too).
    if (static_cast<std::uint32_t>(nt) > static_cast<std::uint32_t>(nv) ||
        static_cast<std::uint64_t>(static_cast<std::int64_t>(nv)) > static_cast<std::uint64_t>(std::min(room, listRoom)))
        [[unlikely]]
        return cnvgcheckGeneral(rs, mode, h);
    const Word* const items = a.base + list + lst::kItems;
    const std::int32_t n = w[hist::kAccepted].i() + 1;
    if (mode != 0 && n >= w[hist::kNumDamp].i()) return cnvgcheckDamped(rs, mode, w, items, nt, nv, n);

    // Without damping every dk is 1, so d stays 1 (and then becomes R) and
    // no test oscillates.
    w[hist::kFlag].setI(0);
    const float Rf = w[hist::kR].r();
    for (std::int32_t k = 1; k <= nt; ++k) {
        const float X = a.at(items[k - 1]).r();
        const float P = w[hist::kStored + k].r();
        const float e = w[hist::kTol + k].r();
        const std::int32_t m = w[hist::kMode + k].i();
        const float D = X - P;
        w[hist::kChange + k].setR(D);
        if (D == 0.0f) continue;
        if (historyFails(D, P, e, m)) w[hist::kFlag].setI(1);
    }
    w[hist::kOscillating].setI(0);
    w[hist::kCalm].setI(w[hist::kCalm].i() + 1);
    if (mode == 1) mode = w[hist::kFlag].i() == 1 ? 2 : 0;
    if (mode == 0) return historyRestore(a, w, items, nv);
    if (mode == 2) cnvgcheckAccept(rs, w, items, nt, nv, Rf, n);
}
void HSTYSETUP(RunState& rs);
void HSTYERROR(RunState& rs, std::int32_t h, std::int32_t v, float e);
// The lists and the chain behind HSTYCLEARFLAG (and its refusal of anything else).
void hstyClearFlagWalk(RunState& rs, std::int32_t s);
// Inline for one history, the refrigeration passes' most frequent clearing.
inline void HSTYCLEARFLAG(RunState& rs, std::int32_t s) {
    if (s >= 1 && s <= rs.sim.iax.i(iax::kTop) && rs.aa.w(s) == rs.csupport.fw.idents.w(idents::kHistory)) {
        rs.aa.setI(static_cast<std::int64_t>(s) + hist::kFlag, 0);
        return;
    }
    hstyClearFlagWalk(rs, s);
}
std::int32_t NUMHSTYFLAGS(RunState& rs, std::int32_t s);
// The walks over lists and chains behind ITERREQDHSTY and ITERREQDNODE.
std::int32_t iterReqdHstyWalk(RunState& rs, std::int32_t s);
std::int32_t iterReqdNodeWalk(RunState& rs, std::int32_t clear, std::int32_t s);
// The walks over a node list and over the histories of a node or other list
// (s a word in use with that list's tag).
std::int32_t iterReqdNodeListWalk(RunState& rs, std::int32_t clear, std::int32_t s);
std::int32_t iterReqdHstyListWalk(RunState& rs, std::int32_t s);
// Inline for one history or one node, the plant's most frequent tests; a list
// goes straight to its walk (the tag read once for all).
inline std::int32_t ITERREQDHSTY(RunState& rs, std::int32_t s) {
    if (s >= 1 && s <= rs.sim.iax.i(iax::kTop)) {
        const Word tag = rs.aa.w(s);
        const auto& id = rs.csupport.fw.idents;
        if (tag == id.w(idents::kHistory)) return rs.aa.i(static_cast<std::int64_t>(s) + hist::kFlag) > 0 ? 1 : 0;
        if (tag == id.w(idents::kOtherList) || tag == id.w(idents::kNodeList)) return iterReqdHstyListWalk(rs, s);
    }
    return iterReqdHstyWalk(rs, s);
}
void ITERSETHSTY(RunState& rs, std::int32_t value, std::int32_t h);
void ITERSETNODE(RunState& rs, std::int32_t value, std::int32_t s);
inline std::int32_t ITERREQDNODE(RunState& rs, std::int32_t clear, std::int32_t s) {
    // A node record or a node list (never the selector 1 of every node): the
    // tag read once for both.
    if (s > 1 && s <= rs.sim.iax.i(iax::kTop)) {
        const Word tag = rs.aa.w(s);
        const auto& id = rs.csupport.fw.idents;
        if (tag == id.w(idents::kNode)) {
            Word& flag = rs.aa.w(static_cast<std::int64_t>(s) + node::kIterFlag);
            if (flag.i() <= 0) return 0;
            if (clear == 1) flag.setI(0);
            return 1;
        }
        if (tag == id.w(idents::kNodeList)) return iterReqdNodeListWalk(rs, clear, s);
    }
    return iterReqdNodeWalk(rs, clear, s);
}
void DETACHHISTORY(RunState& rs, std::int32_t& h);
void CNVGMSG2(RunState& rs, std::int32_t n, std::string_view label, std::int32_t component);
void DUMPHSTYDAMP(RunState& rs, std::int32_t s);
void DUMPHSTYTRACK(RunState& rs, std::int32_t s);
void DUMPHSTYPTRS(RunState& rs);
void DUMPITERNODES(RunState& rs, std::int32_t s);

// ---- shared message forms --------------------------------------------------

// Error-severity message with its lines (each from column 15).
void frameworkError(RunState& rs, std::initializer_list<std::string_view> lines);
// The programmer-error box: text + two line breaks + "Contact Kelvo Support".
void supportBox(RunState& rs, std::string_view text, std::string_view caption = "HVAC Setup Errors");

}  // namespace engine
