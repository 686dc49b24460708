// The plant driver: the read of the plant section of the standard file and
// the set-up, the sizing passes, the hourly sequence of forward and return
// sweeps over the loop sequence lists, and the reports in sweep order.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/csupport/summaries.h"
#include "engine/fault.h"
#include "engine/fortio/format.h"
#include "engine/messages.h"
#include "engine/rfg/refrigerant.h"
#include "engine/services.h"
#include "engine/plt/boiler.h"
#include "engine/plt/chiller.h"
#include "engine/plt/dwheater.h"
#include "engine/plt/pump.h"
#include "internal.h"

namespace engine {

using namespace plt;
using fortio::editI;

namespace {

constexpr int kDesignPasses = 20;
constexpr int kDesignWarningPass = 11;
constexpr int kHourPasses = 50;
constexpr int kHourCautionPass = 41;
constexpr int kDumpReport = 32;
constexpr int kDebugReport = 35;
// The final record: expected length, PTRSYS word 34, 37 report flags, PTRPLT 1-90.
constexpr int kFinalWords = 2 + report::kReports + pw::ptr::kReadWords;
constexpr int kPtrsysWord = 34;

// Read error or end of file in the plant section.
void readFailure(RunState& rs, const std::string& where) {
    Word a[2], b[2];
    setText(a, 2, "STANDARD");
    setText(b, 2, "PLANT");
    MSGSIM(rs, 3, a, b);
    messageLine(rs, where);
    supportBox(rs, "Error reading PLANT standard file -", "Read_Plant Errors");
    rs.setStatus(wctrl::kErrors);
}

std::string place(RunState& rs, int unit) {
    const std::string name = rs.io.fileName(unit);
    return "Plant section of " + (name.empty() ? std::string("the standard file") : name) + ", record " +
           std::to_string(rs.io.recordNumber(unit) + 1);
}

// One record; false (after the failure message) when it is missing, damaged
// or shorter than `need` words.
bool readWords(RunState& rs, int unit, std::vector<Word>& rec, std::size_t need, const std::string& what) {
    const std::string where = place(rs, unit) + " (" + what + ")";
    try {
        if (!rs.io.readRecord(unit, rec)) {
            readFailure(rs, where + ": end of file");
            return false;
        }
    } catch (const fortio::IoError& e) {
        readFailure(rs, where + ": " + e.what());
        return false;
    }
    if (rec.size() < need) {
        readFailure(rs, where + ": " + std::to_string(rec.size()) + " words, " + std::to_string(need) + " expected");
        return false;
    }
    return true;
}

void layoutError(RunState& rs, int kind, const std::string& text) {
    errorBox(rs, {"Plant standard file: kind " + std::to_string(kind) + ": " + text},
             "The PLANT standard file is damaged", "Read_Plant Errors");
}

// The words of each kind's records the plant frame reads (0: not read here).
std::int32_t minimumLength(int kind) {
    switch (kind) {
    case pw::kind::kParameters: return pw::params::kLength;
    case pw::kind::kEquipCtrl: return pw::eqctrl::kLength;
    case pw::kind::kLoadManagement: return pw::ldmgmt::kLength;
    case pw::kind::kMeter: return pw::meter::kLength;
    case pw::kind::kMeterOptions: return pw::options::kLength;
    // The table set-up writes the refrigerant's words up to 522.
    case pw::kind::kRefrigerant: return rfgwords::refrigerant::kMinLength;
    default: {
        const int next = pw::nextWord(kind);
        return next > 0 ? next + 1 : 0;
    }
    }
}

void readPass(RunState& rs) {
    const int unit = rs.unitOf(files::kStandard);
    std::vector<Word> rec;
    std::int32_t blockFirst[pw::kind::kCount + 1] = {};
    std::int32_t blockWords[pw::kind::kCount + 1] = {};
    for (int k = 1; k <= pw::kind::kCount; ++k) {
        if (!readWords(rs, unit, rec, 2, "block " + std::to_string(k) + " header")) return;
        const std::int32_t n = rec[1].i();
        if (n < 0) {
            layoutError(rs, k, "block length " + std::to_string(n) + " is negative");
            return;
        }
        const std::int32_t top = rs.sim.iax.i(iax::kTop);
        GETAA(rs, n);
        blockFirst[k] = top + 1;
        blockWords[k] = n;
        if (!readWords(rs, unit, rec, static_cast<std::size_t>(n), "block " + std::to_string(k))) return;
        for (std::int32_t j = 0; j < n; ++j) rs.aa.w(top + 1 + j) = rec[static_cast<std::size_t>(j)];
    }
    if (!readWords(rs, unit, rec, kFinalWords, "pointer record")) return;
    const std::int32_t expected = rec[0].i();
    const std::int32_t actual = rs.sim.iax.i(iax::kTop);
    if (expected != actual) {
        MSGSIM(rs, -1);
        messageLine(rs, "Vetra and MechEquip_Read do not agree on the length of");
        messageLine(rs, "the AA array after the PRIMARY read.  Please report");
        messageLine(rs, "this message to your program supplier.");
        messageLine(rs, "Vetra LEN=" + editI(expected, 7) + " MechEquip_Read IAX=" + editI(actual, 7));
        supportBox(rs, "Mismatch between Vetra and PLANT file -", "Read_Plant Errors");
        rs.setStatus(wctrl::kErrors);
        return;
    }
    rs.sys.ptrsys.setI(kPtrsysWord, rec[1].i());
    for (int r = 1; r <= report::kReports; ++r) rs.sim.report.setI(report::entry(r, 3), rec[static_cast<std::size_t>(1 + r)].i());
    auto& ptr = rs.plt.ptrplt;
    for (int w = 1; w <= pw::ptr::kReadWords; ++w) ptr.setI(w, rec[static_cast<std::size_t>(1 + report::kReports + w)].i());
    // Each kind's records must lie inside the block read for it.
    for (int k = 1; k <= pw::kind::kCount; ++k) {
        const std::int32_t count = ptr.i(pw::ptr::count(k));
        const std::int32_t len = ptr.i(pw::ptr::length(k));
        const std::int32_t first = ptr.i(pw::ptr::first(k));
        if (count < 0 || len < 0) {
            layoutError(rs, k, "count " + std::to_string(count) + " or record length " + std::to_string(len) +
                                   " is negative");
            return;
        }
        if (count == 0) {
            ptr.setI(pw::ptr::first(k), 0);
            continue;
        }
        const std::int32_t least = minimumLength(k);
        if (len < least) {
            layoutError(rs, k, "record length " + std::to_string(len) + " is below the " + std::to_string(least) +
                                   " words the plant reads");
            return;
        }
        const std::int64_t blockEnd = static_cast<std::int64_t>(blockFirst[k]) + blockWords[k] - 1;
        if (len == 0 || first < blockFirst[k] || first > blockEnd) {
            layoutError(rs, k, "record 1 (word index " + std::to_string(first) + ", length " + std::to_string(len) +
                                   ") lies outside its block of " + std::to_string(blockWords[k]) + " words");
            return;
        }
        const std::int64_t last = static_cast<std::int64_t>(first) + static_cast<std::int64_t>(count) * len - 1;
        if (last > blockEnd) {
            const std::int64_t overrun = (blockEnd - first + 1) / len + 1;
            layoutError(rs, k, "record " + std::to_string(overrun) + " of " + std::to_string(count) + " ends at word " +
                                   std::to_string(len - 1) + " (index " + std::to_string(last) +
                                   "), beyond its block of " + std::to_string(blockWords[k]) + " words");
            return;
        }
    }
    if (plantFlag(rs, kDumpReport) && actual > 0) DUMPIT(rs, "Plant as Read       ", rs.aa.span(1, actual), actual);
    rs.plt.ptrjsp.setI(pw::ptrjsp::kParameters, ptr.i(pw::ptr::first(pw::kind::kParameters)));
    SETNEXTPREVIOUS(rs);
    rs.csupport.fw.allComponents = [](RunState& s, std::int32_t m) { ALLCOMPONENTS(s, m); };
    rs.csupport.fw.plantReports = [](RunState& s, std::int32_t m) { PLANTREPORTS(s, m); };
}

void setupPass(RunState& rs) {
    auto& f = rs.plt.families;
    auto failed = [&] { return rs.status() != 0; };
    if (firstOf(rs, pw::kind::kRefrigerant) > 0 && f.refgTables) f.refgTables(rs);
    if (failed()) return;
    if (f.curvesSetup) f.curvesSetup(rs);
    for (int m : {201, 202, 203, 204}) {
        if (failed()) return;
        ALLCOMPONENTS(rs, m);
    }
    if (failed()) return;
    LINKNODES(rs);
    if (failed()) return;
    PLANT_SORT(rs);
    if (failed()) return;
    if (f.refgSort) f.refgSort(rs);
    for (int m : {205, 206, 208, 209}) {
        if (failed()) return;
        ALLCOMPONENTS(rs, m);
    }
    if (failed()) return;
    LOADMANAGEMENT(rs, 209);
    if (plantFlag(rs, kDebugReport)) {
        ALLCOMPONENTS(rs, 210);
        if (f.coils) f.coils(rs, 210);
        DUMPHSTYPTRS(rs);
    }
    EQUIPCTRLSETUP(rs);
    if (failed()) return;
    for (int m : {50, 51, 52, 53}) XFC_REPORTS(rs, m);
}

// A gate's selectors with their tags read once: a node word as none (0 or
// less), a node, a node list or anything else; a history word as none, a
// history, a list (another list or a node list) or anything else.
enum class NodeSel : std::uint8_t { kNone, kNode, kList, kOther };
enum class HistSel : std::uint8_t { kNone, kHistory, kList, kOther };
// (The tag of a word in use read once, as isTagged reads it.)
[[gnu::always_inline]] inline NodeSel nodeSelector(const RunState& rs, std::int32_t n) {
    if (n <= 0) return NodeSel::kNone;
    if (n > rs.sim.iax.i(iax::kTop)) return NodeSel::kOther;
    const Word t = rs.aa.w(n);
    const auto& id = rs.csupport.fw.idents;
    if (t == id.w(idents::kNodeList)) return NodeSel::kList;
    if (t == id.w(idents::kNode)) return NodeSel::kNode;
    return NodeSel::kOther;
}
[[gnu::always_inline]] inline HistSel historySelector(const RunState& rs, std::int32_t h) {
    if (h <= 0) return HistSel::kNone;
    if (h > rs.sim.iax.i(iax::kTop)) return HistSel::kOther;
    const Word t = rs.aa.w(h);
    const auto& id = rs.csupport.fw.idents;
    if (t == id.w(idents::kHistory)) return HistSel::kHistory;
    if (t == id.w(idents::kOtherList) || t == id.w(idents::kNodeList)) return HistSel::kList;
    return HistSel::kOther;
}
// ITERREQDNODE(rs, clear, n) of a selector whose tag the gate read: a node
// (its flag, cleared when asked) or a node list (its walk); the selector 1
// (which ITERREQDNODE takes for every node) goes to ITERREQDNODE itself.
[[gnu::always_inline]] inline bool nodesAsk(RunState& rs, NodeSel k, std::int32_t n, int clear) {
    if (k == NodeSel::kNone) return false;
    if (n > 1) {
        if (k == NodeSel::kList) return iterReqdNodeListWalk(rs, clear, n) != 0;
        Word& flag = rs.aa.w(static_cast<std::int64_t>(n) + node::kIterFlag);
        if (flag.i() <= 0) return false;
        if (clear == 1) flag.setI(0);
        return true;
    }
    return ITERREQDNODE(rs, clear, n) != 0;
}
// ITERREQDHSTY(rs, h) of a history or a list whose tag the gate read.
[[gnu::always_inline]] inline bool historiesAsk(RunState& rs, HistSel k, std::int32_t h) {
    if (k == HistSel::kNone) return false;
    if (k == HistSel::kHistory) return rs.aa.i(static_cast<std::int64_t>(h) + hist::kFlag) > 0;
    return iterReqdHstyListWalk(rs, h) != 0;
}

// Gate of a component: its node (tested, cleared when asked) or its history
// flagged. A test whose answer cannot change the gate is left out when it
// has nothing else to do: without clearing, the one more likely to say yes
// first (`historyFirst`: in the forward sweep, since every history is
// flagged at the hour's first pass; the return sweep finds the nodes the
// forward sweep raised) and the other only when that says no; with
// clearing, the node walk always, the history only when the nodes said no.
// A selector that is neither (a damaged word) takes both tests, in order,
// with their messages. Each selector's tag is read once for its test (the
// tests write only flag words, never a tag).
[[gnu::always_inline]] inline bool gate(RunState& rs, std::int32_t rec, int nodeWord, int histWord, int clear, bool historyFirst = false) {
    const std::int32_t n = I(rs, rec, nodeWord);
    const std::int32_t h = I(rs, rec, histWord);
    const NodeSel nk = nodeSelector(rs, n);
    const HistSel hk = nk == NodeSel::kOther ? HistSel::kOther : historySelector(rs, h);
    if (nk == NodeSel::kOther || hk == HistSel::kOther) [[unlikely]] {
        bool on = n > 0 && ITERREQDNODE(rs, clear, n) != 0;
        if (h > 0 && ITERREQDHSTY(rs, h) != 0) on = true;
        return on;
    }
    if (clear == 0) {
        return historyFirst ? historiesAsk(rs, hk, h) || nodesAsk(rs, nk, n, 0)
                            : nodesAsk(rs, nk, n, 0) || historiesAsk(rs, hk, h);
    }
    const bool nodes = nodesAsk(rs, nk, n, clear);
    return nodes || historiesAsk(rs, hk, h);
}

// The forward sweep's gate of a circuit, whose node list the sweep raises
// right after the circuit's call: the raise writes every node of the list,
// and the circuit's hour neither reads nor writes the flags of its nodes (its
// history's check only writes the flags of the nodes it asks), so clearing
// them first changes nothing that is left or seen. The gate then only needs
// its answer: the history first (every history is flagged at the hour's
// first pass), the nodes without clearing only when that says no. A
// selector that is not a node list (nothing is raised) or a damaged history
// word takes the clearing gate.
[[gnu::always_inline]] inline bool gateBeforeRaise(RunState& rs, std::int32_t rec, int nodeWord, int histWord) {
    const std::int32_t n = I(rs, rec, nodeWord);
    const std::int32_t h = I(rs, rec, histWord);
    if (!(n > 0 && isTagged(rs, n, idents::kNodeList))) [[unlikely]]
        return gate(rs, rec, nodeWord, histWord, 1);
    const HistSel hk = historySelector(rs, h);
    if (hk == HistSel::kOther) [[unlikely]]
        return gate(rs, rec, nodeWord, histWord, 1);
    if (historiesAsk(rs, hk, h)) return true;
    return nodesAsk(rs, NodeSel::kList, n, 0);
}

// Flags a gate's node list for the return sweep, as asked by the loop: each
// item that is a node in use takes the loop as its flag (the list form of
// ITERSETNODE), written through the array's base.
[[gnu::always_inline]] inline void raise(RunState& rs, std::int32_t loop, std::int32_t list) {
    if (!(list > 0 && isTagged(rs, list, idents::kNodeList))) return;
    const std::int32_t n = I(rs, list, lst::kCount);
    if (n <= 0) return;
    const Word* items = rs.aa.span(static_cast<std::int64_t>(list) + lst::kItems, n);
    const Word tag = rs.csupport.fw.idents.w(idents::kNode);
    const std::int64_t top = rs.sim.iax.i(iax::kTop);
    const RawWords a(rs.aa);
    if (top <= a.cap - node::kIterFlag) [[likely]] {
        // Every word in use has its node's flag inside the array: an item in
        // use is read and written without further tests.
        for (std::int32_t i = 0; i < n; ++i) {
            const std::int32_t it = items[i].i();
            if (it >= 1 && it <= top && a.base[it] == tag) a.base[it + node::kIterFlag].setI(loop);
        }
        return;
    }
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t it = items[i].i();
        if (it >= 1 && it <= top && a[it] == tag) a[static_cast<std::int64_t>(it) + node::kIterFlag].setI(loop);
    }
}

std::int32_t listOf(const RunState& rs, std::int32_t k) {
    return (k >= 1 && k <= pw::listsp::kLists) ? rs.plt.listsp.i(k) : 0;
}

void call(RunState& rs, const PltState::Family& f, std::int32_t mode, std::int32_t rec) {
    if (!f) return;
    std::int32_t r = rec;
    f(rs, mode, r);
}

// Process loads, bypasses and fixtures whose gate is set.
void gatedOthers(RunState& rs, std::int32_t mode) {
    auto& f = rs.plt.families;
    LoopBound bound("plant hourly components", wordsInUse(rs));
    for (std::int32_t p = firstOf(rs, pw::kind::kProcessLoad); p != 0 && rs.status() == 0; p = I(rs, p, pw::process::kNext)) {
        bound.tick();
        if (gate(rs, p, pw::process::kNode, pw::process::kHistory, 1)) call(rs, f.process, mode, p);
    }
    for (std::int32_t p = rs.plt.ptrplt.i(pw::ptr::kBypasses); p != 0 && rs.status() == 0; p = I(rs, p, pw::bypass::kNext)) {
        bound.tick();
        if (gate(rs, p, pw::bypass::kNode, pw::bypass::kHistory, 1)) call(rs, f.bypass, mode, p);
    }
    for (std::int32_t p = firstOf(rs, pw::kind::kFixture); p > 0 && rs.status() == 0; p = I(rs, p, pw::nextWord(pw::kind::kFixture))) {
        bound.tick();
        if (gate(rs, p, pw::fixture::kNode, pw::fixture::kHistory, 1)) call(rs, f.fixture, mode, p);
    }
}

bool refrigerationExists(const RunState& rs) { return firstOf(rs, pw::kind::kRefgSystem) > 0; }

// Is p the record of a meter?
bool isMeterRecord(const RunState& rs, std::int64_t p) {
    const std::int64_t first = firstOf(rs, pw::kind::kMeter), len = lengthOf(rs, pw::kind::kMeter);
    if (first <= 0 || len <= 0 || p < first) return false;
    return (p - first) % len == 0 && (p - first) / len < countOf(rs, pw::kind::kMeter);
}

// A pass that ends with no node flagged and no history flagged but the own
// histories of meters would change nothing, so the hour has settled:
// - the next pass would run no other component: every gate is a node or
//   history selector, no node is flagged, and no list holds a meter's
//   history (the lists gather histories by the type, word 19 or owner of
//   other components);
// - each such meter would sum the same nodes again: the components that
//   write a meter's nodes flag its input node when they change them, and
//   none is flagged;
// - its check would pass: before its damping starts it stored the sum as it
//   stands, and its variables still hold that value.
// Load management and refrigeration run in every pass whatever is flagged:
// a plant with either takes the pass.
bool meterHistorySettled(RunState& rs, const RawWords& a, std::int64_t h) {
    const std::int32_t owner = a[h + hist::kOwner].i();
    if (!isMeterRecord(rs, owner) || I(rs, owner, pw::meter::kHistory) != h) return false;
    if (a[h + hist::kAccepted].i() + 1 >= a[h + hist::kNumDamp].i()) return false;
    const std::int32_t vars = a[h + hist::kDampVars].i();
    const std::int32_t nv = listCount(rs, vars);
    if (nv <= 0) return false;
    for (std::int32_t j = 1; j <= nv; ++j)
        if (a[listItem(rs, vars, j)] != a[h + hist::kStored + j]) return false;
    return true;
}

// Has the hour settled? No node keyed to a component is flagged and no
// history of a component is (the end-of-pass tests of every node and every
// history), or the pass is before the one at which the caution is due and
// nothing but meters' own histories is flagged, as above, with no node
// flagged at all. The history chain is walked first: a flagged history of a
// component answers no without the node chain when the caution is due, when
// load management or refrigeration takes every pass, or when it is not a
// meter's settled own; otherwise one walk of the node chain answers (a
// flagged node keyed to a component says no, and with a history of a
// component flagged so does any flagged node). Both chains are read through
// the array's base (a pointer outside the array takes the checked access
// and its fault).
bool settled(RunState& rs, std::int32_t pass) {
    const RawWords a(rs.aa);
    const std::int64_t chain = wordsInUse(rs) + 1;
    bool typedFlag = false;
    // A history whose words up to its flag lie in the array is read with
    // that one test; any other through the checked access, in the same order.
    static_assert(hist::kNext < hist::kFlag && hist::kType < hist::kFlag);
    const auto histInside = static_cast<std::uint64_t>(std::max<std::int64_t>(a.cap - hist::kFlag, 0));
    LoopBound histories("history chain", chain);
    for (std::int64_t h = rs.csupport.fw.xptrs.i(xptrs::kFirstHistory); h > 0;) {
        histories.tick();
        if (static_cast<std::uint64_t>(h - 1) < histInside) [[likely]] {
            const Word* r = a.base + h;
            if (r[hist::kType].i() > 0 && r[hist::kFlag].i() > 0) {
                typedFlag = true;
                break;
            }
            h = r[hist::kNext].i();
            continue;
        }
        if (a[h + hist::kType].i() > 0 && a[h + hist::kFlag].i() > 0) {
            typedFlag = true;
            break;
        }
        h = a[h + hist::kNext].i();
    }
    if (typedFlag) {
        if (pass >= kHourCautionPass) return false;
        if (firstOf(rs, pw::kind::kLoadManagement) > 0 || refrigerationExists(rs)) return false;
        LoopBound meters("history chain", chain);
        for (std::int64_t h = rs.csupport.fw.xptrs.i(xptrs::kFirstHistory); h > 0;) {
            meters.tick();
            if (static_cast<std::uint64_t>(h - 1) < histInside) [[likely]] {
                const Word* r = a.base + h;
                if (r[hist::kFlag].i() > 0 && !meterHistorySettled(rs, a, h)) return false;
                h = r[hist::kNext].i();
                continue;
            }
            if (a[h + hist::kFlag].i() > 0 && !meterHistorySettled(rs, a, h)) return false;
            h = a[h + hist::kNext].i();
        }
    }
    LoopBound nodes("node chain", chain);
    // A node whose words up to its flag lie in the array is read with that
    // one test; any other through the checked access.
    static_assert(node::kNext < node::kIterFlag && node::kKey1 < node::kIterFlag);
    const auto inside = static_cast<std::uint64_t>(std::max<std::int64_t>(a.cap - node::kIterFlag, 0));
    for (std::int64_t n = rs.csupport.fw.xptrs.i(xptrs::kFirstNode); n > 0;) {
        nodes.tick();
        std::int32_t next, flag, key;
        if (static_cast<std::uint64_t>(n - 1) < inside) [[likely]] {
            const Word* r = a.base + n;
            next = r[node::kNext].i();
            flag = r[node::kIterFlag].i();
            key = flag > 0 ? r[node::kKey1].i() : 0;
        } else {
            flag = a[n + node::kIterFlag].i();
            key = flag > 0 ? a[n + node::kKey1].i() : 0;
            next = a[n + node::kNext].i();
        }
        if (flag > 0 && (key > 0 || typedFlag)) return false;
        n = next;
    }
    return true;
}

}  // namespace

void MECHEQUIP_READ(RunState& rs, std::int32_t pass) {
    if (pass == 2) setupPass(rs);
    else readPass(rs);
}

void PLANT_DESIGN(RunState& rs, std::int32_t& k) {
    auto& f = rs.plt.families;
    const std::int32_t list = listOf(rs, k);
    if (list > 0) {
        for (std::int32_t i = listCount(rs, list); i >= 1; --i) {
            const std::int32_t lp = listItem(rs, list, i);
            const std::int32_t circuits = I(rs, lp, pw::loop::kCircuits);
            const std::int32_t nc = circuits > 0 ? listCount(rs, circuits) : 0;
            for (std::int32_t j = nc; j >= 1; --j) {
                call(rs, f.circuit, 111, listItem(rs, circuits, j));
                if (rs.status() != 0) return;
            }
            call(rs, f.loop, 111, lp);
            if (rs.status() != 0) return;
            for (std::int32_t j = 1; j <= nc; ++j) {
                call(rs, f.circuit, 112, listItem(rs, circuits, j));
                if (rs.status() != 0) return;
            }
        }
    }
    ++k;
}

void PLANT(RunState& rs, std::int32_t mode, std::int32_t& k) {
    auto& f = rs.plt.families;
    namespace l = pw::loop;
    namespace c = pw::circuit;
    if (mode == 31) {
        const std::int32_t list = listOf(rs, k);
        if (list > 0) {
            for (std::int32_t i = listCount(rs, list); i >= 1; --i) {
                const std::int32_t lp = listItem(rs, list, i);
                if (!gate(rs, lp, l::kWholeNode, l::kWholeHistory, 0, true)) continue;
                const std::int32_t circuits = I(rs, lp, l::kCircuits);
                const std::int32_t nc = circuits > 0 ? listCount(rs, circuits) : 0;
                // What the forward sweep recomputes, the return sweep carries
                // on: the gate each call clears is raised again for it.
                for (std::int32_t j = nc; j >= 1; --j) {
                    const std::int32_t cr = listItem(rs, circuits, j);
                    if (gateBeforeRaise(rs, cr, c::kNode, c::kHistory)) {
                        call(rs, f.circuit, 31, cr);
                        raise(rs, lp, I(rs, cr, c::kNode));
                    }
                    if (rs.status() != 0) return;
                }
                if (gate(rs, lp, l::kOwnNode, l::kOwnHistory, 1)) {
                    call(rs, f.loop, 31, lp);
                    raise(rs, lp, I(rs, lp, l::kOwnNode));
                }
                if (rs.status() != 0) return;
            }
        }
        ++k;
    } else if (mode == 32) {
        --k;
        const std::int32_t list = listOf(rs, k);
        if (list <= 0) return;
        for (std::int32_t i = 1; i <= listCount(rs, list); ++i) {
            const std::int32_t lp = listItem(rs, list, i);
            if (!gate(rs, lp, l::kWholeNode, l::kWholeHistory, 0)) continue;
            if (gate(rs, lp, l::kOwnNode, l::kOwnHistory, 1)) call(rs, f.loop, 32, lp);
            if (rs.status() != 0) return;
            const std::int32_t circuits = I(rs, lp, l::kCircuits);
            const std::int32_t nc = circuits > 0 ? listCount(rs, circuits) : 0;
            for (std::int32_t j = 1; j <= nc; ++j) {
                const std::int32_t cr = listItem(rs, circuits, j);
                if (gate(rs, cr, c::kNode, c::kHistory, 1)) call(rs, f.circuit, 32, cr);
                if (rs.status() != 0) return;
            }
        }
    }
}

void MECHEQUIP_DESIGN(RunState& rs) {
    auto& f = rs.plt.families;
    auto& sd = rs.plt.simdat;
    HISTORYINIT(rs, 1);
    HSTYCLEARFLAG(rs, 1);
    sd.setI(pw::simdat::kPass, 0);
    if (rs.status() != 0) return;
    for (;;) {
        std::int32_t& k = rs.plt.sweep;
        k = 1;
        sd.setI(pw::simdat::kPass, sd.i(pw::simdat::kPass) + 1);
        const std::int32_t pass = sd.i(pw::simdat::kPass);
        if (f.coils) f.coils(rs, 111);
        if (rs.status() != 0) return;
        LoopBound bound("plant sizing components", wordsInUse(rs));
        for (std::int32_t p = firstOf(rs, pw::kind::kProcessLoad); p != 0; p = I(rs, p, pw::process::kNext)) {
            bound.tick();
            call(rs, f.process, 111, p);
            if (rs.status() != 0) return;
        }
        for (std::int32_t p = rs.plt.ptrplt.i(pw::ptr::kBypasses); p != 0; p = I(rs, p, pw::bypass::kNext)) {
            bound.tick();
            call(rs, f.bypass, 111, p);
            if (rs.status() != 0) return;
        }
        if (refrigerationExists(rs)) {
            if (rs.plt.listsp.i(pw::listsp::kHeatRecoveryFirst) == 1) PLANT_DESIGN(rs, k);
            if (rs.status() != 0) return;
            if (f.refgSizing) f.refgSizing(rs);
            if (rs.status() != 0) return;
        }
        while (k <= pw::listsp::kLists && listOf(rs, k) > 0) {
            const std::int32_t before = k;
            PLANT_DESIGN(rs, k);
            if (rs.status() != 0 || k == before) return;
        }
        METERS(rs, 111);
        if (rs.status() != 0) return;
        if (ITERREQDHSTY(rs, 1) == 0) return;
        if (pass >= kDesignWarningPass) {
            if (pass == kDesignWarningPass) {
                MSGSIM(rs, -2);
                messageLine(rs, "The plant design calculations failed to converge in");
                messageLine(rs, "10 iterations.  Number failed:" + editI(NUMHSTYFLAGS(rs, 1), 3));
            }
            if (plantFlag(rs, kDebugReport)) {
                DUMPHSTYTRACK(rs, 1);
                DUMPHSTYDAMP(rs, 1);
            }
        }
        if (pass >= kDesignPasses) return;
    }
}

void MECHEQUIP_SIM(RunState& rs, std::int32_t mode) {
    auto& f = rs.plt.families;
    auto& sd = rs.plt.simdat;
    HISTORYINIT(rs, 1);
    if (mode == 31) {
        LoopBound bound("circulation loops", wordsInUse(rs));
        for (std::int32_t p = firstOf(rs, pw::kind::kLoop); p > 0; p = I(rs, p, pw::loop::kNext)) {
            bound.tick();
            call(rs, f.loop, 11, p);
        }
    }
    sd.setI(pw::simdat::kPass, 0);
    if (rs.status() != 0) return;
    const bool loops = firstOf(rs, pw::kind::kLoop) > 0;
    const bool refg = refrigerationExists(rs);
    const bool heatRecoveryFirst = rs.plt.listsp.i(pw::listsp::kHeatRecoveryFirst) == 1;
    const bool gatedSweeps = !refg && firstOf(rs, pw::kind::kLoadManagement) <= 0;
    for (;;) {
        sd.setI(pw::simdat::kPass, sd.i(pw::simdat::kPass) + 1);
        const std::int32_t pass = sd.i(pw::simdat::kPass);
        if (loops && f.coils) f.coils(rs, mode);
        if (rs.status() != 0) return;
        if (refg && f.refgCoils) f.refgCoils(rs, mode);
        if (rs.status() != 0) return;
        gatedOthers(rs, mode);
        if (rs.status() != 0) return;
        // A later pass starts with the components that read the loops
        // before the sweeps (the coils, process loads, bypasses, fixtures):
        // each checks what it computed from the loops as the last pass left
        // them. When that leaves nothing flagged, the rest of the pass would
        // change nothing: every loop, circuit and meter is gated by a flag
        // (the meters' own histories as the settled test allows), so the
        // hour ends here. Load management and refrigeration run in every
        // pass whatever is flagged: a plant with either takes the whole pass.
        if (pass > 1 && gatedSweeps && settled(rs, pass)) break;
        // Forward sweep.
        std::int32_t& k = rs.plt.sweep;
        k = 1;
        if (heatRecoveryFirst) PLANT(rs, 31, k);
        if (rs.status() != 0) return;
        if (refg && f.refgHourly) f.refgHourly(rs, 31);
        if (rs.status() != 0) return;
        while (k <= pw::listsp::kLists && listOf(rs, k) > 0) {
            const std::int32_t before = k;
            PLANT(rs, 31, k);
            if (rs.status() != 0 || k == before) return;
        }
        METERS(rs, 31);
        if (rs.status() != 0) return;
        LOADMANAGEMENT(rs, 30);
        if (rs.status() != 0) return;
        // Return sweep.
        if (heatRecoveryFirst) {
            while (k > 2) {
                PLANT(rs, 32, k);
                if (rs.status() != 0) return;
            }
            if (refg && f.refgHourly) f.refgHourly(rs, 32);
            if (rs.status() != 0) return;
            if (k > 1) PLANT(rs, 32, k);
            if (rs.status() != 0) return;
        } else {
            while (k > 1) {
                PLANT(rs, 32, k);
                if (rs.status() != 0) return;
            }
            if (refg && f.refgHourly) f.refgHourly(rs, 32);
            if (rs.status() != 0) return;
        }
        if (settled(rs, pass)) break;
        if (pass >= kHourCautionPass) {
            if (pass == kHourCautionPass) {
                if (!rs.plt.cautionWritten) {
                    MSGSIM(rs, -3);
                    rs.plt.cautionWritten = true;
                }
                sd.setI(pw::simdat::kFailedHours, sd.i(pw::simdat::kFailedHours) + 1);
                const auto& t = rs.sim.time;
                messageLine(rs, "MechEquip_Sim convergence failure" + editI(sd.i(pw::simdat::kFailedHours), 5) +
                                    "  Mon/Day/Hr: " + editI(t.i(time_::kMonth), 2) + "/" + editI(t.i(time_::kDay), 2) +
                                    "/" + editI(t.i(time_::kHour), 2));
            }
            if (plantFlag(rs, kDebugReport)) {
                listing(rs, "  Iteration:" + editI(pass, 3));
                DUMPHSTYTRACK(rs, 1);
                DUMPITERNODES(rs, 1);
                DUMPHSTYDAMP(rs, 1);
            }
        }
        if (pass >= kHourPasses) break;
    }
    if (mode == 30) {
        for (std::int32_t m = firstOf(rs, pw::kind::kMeter), n = 0; m > 0 && n < countOf(rs, pw::kind::kMeter);
             m = I(rs, m, pw::meter::kNext), ++n) {
            const std::int32_t in = I(rs, m, pw::meter::kInputNode);
            if (in > 0) ITERSETNODE(rs, 1, in);
        }
        if (rs.plt.airSide.systems)
            for (std::int32_t s : rs.plt.airSide.systems(rs)) {
                const std::int32_t pn = I(rs, s, pw::system::kPlantNode);
                if (pn > 0) ITERSETNODE(rs, 1, pn);
            }
    }
}

void PLANTREPORTS(RunState& rs, std::int32_t mode) {
    if (mode != 52) return;
    auto& f = rs.plt.families;
    METERS(rs, 52);
    for (std::int32_t k = 1; k <= pw::listsp::kLists && listOf(rs, k) > 0; ++k) {
        const std::int32_t list = listOf(rs, k);
        for (std::int32_t i = 1; i <= listCount(rs, list); ++i) {
            const std::int32_t lp = listItem(rs, list, i);
            call(rs, f.loop, 52, lp);
            const std::int32_t circuits = I(rs, lp, pw::loop::kCircuits);
            for (std::int32_t j = 1; circuits > 0 && j <= listCount(rs, circuits); ++j)
                call(rs, f.circuit, 52, listItem(rs, circuits, j));
            LoopBound bound("process loads", wordsInUse(rs));
            for (std::int32_t p = firstOf(rs, pw::kind::kProcessLoad); p != 0; p = I(rs, p, pw::process::kNext)) {
                bound.tick();
                if (I(rs, p, pw::process::kLoop) == lp) call(rs, f.process, 52, p);
            }
        }
    }
}

namespace {

// The components that may name an equipment-cost item: their kind, the word
// of the item and what says they run this hour.
struct CostedKind {
    int kind;
    int link;
    int running;  // a REAL word above 0 while the component runs
};
constexpr CostedKind kCostedKinds[] = {{pw::kind::kPump, pw::pump::kEconomics, pw::pump::kKw},
                                       {pw::kind::kBoiler, pw::boiler::kEconomics, pw::boiler::kLoad},
                                       {pw::kind::kWaterHeater, pw::dwheater::kEconomics, pw::dwheater::kLoad},
                                       {pw::kind::kSecondaryChiller, pw::chiller::kKind18, pw::chiller::kLoad}};

bool isCostItem(const RunState& rs, std::int32_t p) {
    const std::int32_t first = firstOf(rs, pw::kind::kEconomics), n = countOf(rs, pw::kind::kEconomics);
    const std::int32_t len = lengthOf(rs, pw::kind::kEconomics);
    return first > 0 && len >= pw::eqcost::kLength && p >= first && p < first + n * len && (p - first) % len == 0;
}

// One hour outside the design days: every item counts the hour, and the
// hour in which any component naming it runs.
void countHoursOfUse(RunState& rs) {
    namespace ec = pw::eqcost;
    const std::int32_t items = countOf(rs, pw::kind::kEconomics);
    if (items <= 0 || lengthOf(rs, pw::kind::kEconomics) < ec::kLength) return;
    for (std::int32_t i = 1; i <= items; ++i) setR(rs, recordAt(rs, pw::kind::kEconomics, i), ec::kRanThisHour, 0.0f);
    for (const CostedKind& k : kCostedKinds) {
        const std::int32_t n = countOf(rs, k.kind);
        for (std::int32_t i = 1; i <= n; ++i) {
            const std::int32_t p = recordAt(rs, k.kind, i);
            const std::int32_t item = I(rs, p, k.link);
            if (item > 0 && isCostItem(rs, item) && R(rs, p, k.running) > 0.0f) setR(rs, item, ec::kRanThisHour, 1.0f);
        }
    }
    for (std::int32_t i = 1; i <= items; ++i) {
        const std::int32_t q = recordAt(rs, pw::kind::kEconomics, i);
        setR(rs, q, ec::kHoursCounted, R(rs, q, ec::kHoursCounted) + 1.0f);
        setR(rs, q, ec::kHoursRun, R(rs, q, ec::kHoursRun) + R(rs, q, ec::kRanThisHour));
    }
}

// The end of the run: each item's hours of use scaled to a year of 8,760
// hours (a run of part of a year stands for its year), and one line per
// item in the listing.
void reportHoursOfUse(RunState& rs) {
    namespace ec = pw::eqcost;
    const std::int32_t items = countOf(rs, pw::kind::kEconomics);
    if (items <= 0 || lengthOf(rs, pw::kind::kEconomics) < ec::kLength) return;
    listing(rs, "");
    listing(rs, " Equipment-cost items: hours of use (outside design days)");
    for (std::int32_t i = 1; i <= items; ++i) {
        const std::int32_t q = recordAt(rs, pw::kind::kEconomics, i);
        const float run = R(rs, q, ec::kHoursRun), counted = R(rs, q, ec::kHoursCounted);
        const float year = counted > 0.0f ? run * 8760.0f / counted : 0.0f;
        setR(rs, q, ec::kHoursPerYear, year);
        listing(rs, "   " + trimmed(nameOf(rs, q)) + ": " + fortio::editF(run, 10, 0) + " hours of " +
                        fortio::editF(counted, 10, 0) + " simulated," + fortio::editF(year, 10, 0) + " hours a year");
    }
}

}  // namespace

// The plant's statistics hook: the hours of use of the equipment-cost items
// (42 each hour outside design days, 47 at the end of the run).
void PLANT_STATISTICS(RunState& rs, std::int32_t mode) {
    if (mode == 42) countHoursOfUse(rs);
    else if (mode == 47) reportHoursOfUse(rs);
}

}  // namespace engine
