// The plant component frame: component numbers to record indexes, the
// whole-plant and equipment dispatchers, the start-up load, the previous/next
// links of every kind and the attachment sort of meters, circuits and loops.
#include <algorithm>
#include <vector>

#include "engine/csupport/statistics.h"
#include "engine/curves.h"
#include "engine/fault.h"
#include "engine/messages.h"
#include "engine/plt/boiler.h"
#include "engine/plt/bypass.h"
#include "engine/plt/dwheater.h"
#include "engine/plt/circuit.h"
#include "engine/plt/coils.h"
#include "engine/plt/loop.h"
#include "engine/plt/chiller.h"
#include "engine/plt/process.h"
#include "engine/plt/pump.h"
#include "engine/plt/fluid.h"
#include "engine/rfg/compressor.h"
#include "engine/rfg/condenser.h"
#include "engine/rfg/frame.h"
#include "engine/rfg/properties.h"
#include "engine/services.h"
#include "internal.h"

namespace engine {

using namespace plt;

namespace plt {

// Works on its own copy, so the caller's string is untouched. Leading and inner blanks stay, and a
// name of nothing but blanks comes back empty.
std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Reports in three steps: the lines through frameworkError, then the box, then the run status set
// to kErrors. It returns normally, so the caller still has to leave usable data behind, as
// resolveComponent does by zeroing the word and JCOMPONENT by returning 0.
void errorBox(RunState& rs, std::initializer_list<std::string_view> lines, std::string_view box,
              std::string_view caption) {
    frameworkError(rs, lines);
    MESSAGEBOX(rs, box, caption);
    rs.setStatus(wctrl::kErrors);
}

// The milder counterpart of errorBox: a heading at level -3 and the lines, with no box and no
// change of the run status here.
void caution(RunState& rs, std::initializer_list<std::string_view> lines) {
    MSGSIM(rs, -3);
    for (auto l : lines) messageLine(rs, l);
}

namespace {
// A source for a page column the component has nothing on: one word past a
// two-word record nobody writes.
std::int32_t blankSource(RunState& rs, std::int32_t& source, int& offset) {
    // Both source and offset are references, so a replaced source and its zero offset reach the
    // caller together. A source already above zero passes through with its offset unchanged.
    if (source > 0) return source;
    source = NEWRECORD(rs, 2);
    offset = 0;
    return source;
}
}  // namespace

// The condition is evaluated before the arguments of NEWSTAT2, so the statistic is built on the
// source and offset that blankSource may just have replaced. They are this function's copies; the
// caller's values stay as they were. The result is 0 when no blank record could be made.
std::int32_t pageStat2(RunState& rs, std::int32_t source, int offset) {
    return blankSource(rs, source, offset) > 0 ? NEWSTAT2(rs, source, offset, 0, 1.0f) : 0;
}

std::int32_t pageStat5(RunState& rs, std::int32_t source, int offset) {
    return blankSource(rs, source, offset) > 0 ? NEWSTAT5(rs, source, offset, 0, 1.0f) : 0;
}

// Replaces a component number by its record index in the same word. Run it once per word: a second
// run would take the index for a component number and either reject it or resolve it to a
// different record.
void resolveComponent(RunState& rs, std::int32_t rec, int word, int kind) {
    const std::int32_t n = I(rs, rec, word);
    // JCOMPONENT makes the same range test, but testing here first lets the message name the
    // record and word that hold the bad number. A number of zero or less skips this and is stored
    // as 0 below.
    if (n > 0 && n > countOf(rs, kind)) {
        errorBox(rs,
                 {"Component: " + trimmed(nameOf(rs, rec)) + " word " + std::to_string(word) + " references",
                  "component number " + std::to_string(n) + " of plant kind " + std::to_string(kind) +
                      ", which has " + std::to_string(countOf(rs, kind)) + " records."},
                 "Component number beyond its kind", "Plant Errors");
        // Zero reads as "no component" afterwards, so the bad number cannot be taken for a record
        // index later.
        setI(rs, rec, word, 0);
        return;
    }
    setI(rs, rec, word, JCOMPONENT(rs, kind, n));
}

// The air side supplies these three lookups as hooks. An unset hook gives the same 0 as a number
// of zero or less, so callers cannot tell the two cases apart.
std::int32_t scheduleIndex(RunState& rs, std::int32_t n) {
    if (n <= 0 || !rs.plt.airSide.scheduleIndex) return 0;
    return rs.plt.airSide.scheduleIndex(rs, n);
}
// Takes the index that scheduleIndex returns, not the schedule number. Its "none" result of 0
// therefore gives a value of 0.0 here.
float scheduleValue(RunState& rs, std::int32_t index) {
    if (index <= 0 || !rs.plt.airSide.scheduleValue) return 0.0f;
    return rs.plt.airSide.scheduleValue(rs, index);
}
std::int32_t zoneIndex(RunState& rs, std::int32_t n) {
    if (n <= 0 || !rs.plt.airSide.zoneIndex) return 0;
    return rs.plt.airSide.zoneIndex(rs, n);
}

}  // namespace plt

// Has to run before the dispatchers and the sort: it clears the plant tables they read and fills
// the family hooks. A hook left empty is not an error, since the walks skip a family without a
// routine.
void PLANT_INITIAL(RunState& rs) {
    rs.plt.ptrplt.clear();
    rs.plt.listsp.clear();
    rs.plt.mtrdat.clear();
    rs.plt.simdat.clear();
    rs.plt.eqctrl.clear();
    rs.plt.ldmgmt.clear();
    rs.plt.ptrjsp.clear();
    rs.plt.sweep = 0;
    rs.plt.cautionWritten = false;
    // Rows 14-27 of the air side's hourly-report block-type table: block-type
    // code, value slots, the record word holding the buffer pointer.
    struct Row { int row, code, slots, word; };
    static constexpr Row kRows[] = {{14, 62, 50, 133}, {15, 61, 17, 54}, {16, 63, 36, 169}, {17, 64, 25, 78},
                                    {18, 65, 36, 67},  {19, 66, 30, 99}, {21, 68, 36, 69},  {22, 69, 15, 60},
                                    {23, 85, 25, 105}, {24, 86, 15, 75}, {27, 92, 20, 114}};
    for (const Row& r : kRows) {
        // Each row takes four words and the first three are written here. Row 14 starts at 4 * 14
        // + 4 = 60 and fills words 60, 61 and 62; row 27 starts at 112.
        const int w = 4 * r.row + 4;
        // Tests the last of the three words, so a row that does not fit whole is skipped and not
        // written in part.
        if (w + 2 > hrpsys::kSize) continue;
        rs.sys.hrpsys.setI(w, r.code);
        rs.sys.hrpsys.setI(w + 1, r.slots);
        rs.sys.hrpsys.setI(w + 2, r.word);
    }
    // The refrigeration families the plant drives.
    auto& f = rs.plt.families;
    f.refgNetwork = [](RunState& s, std::int32_t mode, std::int32_t& rec) { REFGNETWORKALGS(s, mode, rec); };
    f.suction = [](RunState& s, std::int32_t mode, std::int32_t& rec) { SUCTIONGROUP(s, mode, rec); };
    // Report mode 52 reaches the compressors through their suction group.
    f.compressor = [](RunState& s, std::int32_t mode, std::int32_t& rec) {
        // In mode 52 the hook does nothing, although ALLCOMPONENTS still walks the compressor
        // chain. Calling through here as well would report each compressor reached by its group a
        // second time.
        if (mode != 52) COMPRESSORALGS(s, mode, rec);
    };
    f.refgSystem = [](RunState& s, std::int32_t mode, std::int32_t& rec) { REFGPLANT(s, mode, rec); };
    f.condenser = [](RunState& s, std::int32_t mode, std::int32_t& rec) { CONDENSERALGS(s, mode, rec); };
    f.fixture = [](RunState& s, std::int32_t mode, std::int32_t& rec) { REFGFIXTUREALGS(s, mode, rec); };
    f.refgCoils = [](RunState& s, std::int32_t mode) { REFGCOILS_OLD(s, mode); };
    f.refgHourly = [](RunState& s, std::int32_t mode) { REFRIGERATION(s, mode); };
    f.refgSizing = [](RunState& s) { REFRIGERATION_DESIGN(s); };
    f.refgSort = [](RunState& s) { REFRIGERATION_SORT(s); };
    f.refgTables = [](RunState& s) { REFGTABLESETUP(s); };
    f.curvesSetup = [](RunState& s) { CURVES(s, 201); };
    f.fluidSetup = [](RunState& s, std::int32_t p) { H2OSETUP(s, p); };
    f.bypass = [](RunState& s, std::int32_t mode, std::int32_t& rec) { FLUIDBYPASS(s, mode, rec); };
    f.loop = [](RunState& s, std::int32_t mode, std::int32_t& rec) { FLUIDPLANT(s, mode, rec); };
    f.circuit = [](RunState& s, std::int32_t mode, std::int32_t& rec) { FLUIDCIRCUITALGS(s, mode, rec); };
    f.pump = [](RunState& s, std::int32_t mode, std::int32_t& rec) { PUMPALGS(s, mode, rec); };
    f.coils = [](RunState& s, std::int32_t mode) { COILS_OLD(s, mode); };
    f.boiler = [](RunState& s, std::int32_t mode, std::int32_t& rec) { BOILER_HOTWATER(s, mode, rec); };
    f.waterHeater = [](RunState& s, std::int32_t mode, std::int32_t& rec) { DWHEATER_TANK(s, mode, rec); };
    f.process = [](RunState& s, std::int32_t mode, std::int32_t& rec) { PROCESSALGS(s, mode, rec); };
    f.chillerRefgHx = [](RunState& s, std::int32_t mode, std::int32_t& rec) { CHILLER_REFGHX(s, mode, rec); };
    // The refrigeration report pass reaches the refrigeration process loads
    // through their suction group (mode 52).
    rs.rfg.routines[static_cast<std::size_t>(RfgRoutine::kProcessLoad)] = [](RunState& s, std::int32_t mode,
                                                                               std::int32_t rec) {
        std::int32_t r = rec;
        // Loads of another kind are passed over without a message.
        if (I(s, r, plantwords::procload::kKind) == plantwords::procload::kRefrigeration) PROCESS_REFG(s, mode, r);
    };
}

// Finds a record by arithmetic alone, which relies on a kind's records lying one after another at
// equal length. With the first record at 500 and a length of 40, component 3 is at 500 + 2 * 40 =
// 580. It does not use the next links, so it works before SETNEXTPREVIOUS has run.
std::int32_t JCOMPONENT(RunState& rs, std::int32_t kind, std::int32_t n) {
    // Zero or less means no reference was given, which is no error.
    if (n <= 0) return 0;
    // The kind is tested first so that countOf is not asked about a kind outside 1 to kCount. The
    // message below repeats that test for the same reason and shows 0 records for such a kind.
    if (kind < 1 || kind > pw::kind::kCount || n > countOf(rs, kind)) {
        const std::int32_t count = (kind >= 1 && kind <= pw::kind::kCount) ? countOf(rs, kind) : 0;
        errorBox(rs,
                 {"Component number " + std::to_string(n) + " of plant kind " + std::to_string(kind) +
                  " is beyond the kind's " + std::to_string(count) + " records."},
                 "Component number beyond its kind", "Plant Errors");
        return 0;
    }
    return firstOf(rs, kind) + (n - 1) * lengthOf(rs, kind);
}

namespace {

// Walks a family from `first` along its next-link word; a family without a
// routine is skipped. zeroEnds: the walk ends at link 0 (else at link <= 0).
void walkChain(RunState& rs, std::int32_t first, int nextWord, const PltState::Family& f, std::int32_t mode,
               bool zeroEnds) {
    if (!f) return;
    // A chain that visits no record twice cannot have more links than there are words in use, so
    // that count is the limit for the walk.
    LoopBound bound("plant component chain", wordsInUse(rs));
    std::int32_t p = first;
    while (zeroEnds ? p != 0 : p > 0) {
        bound.tick();
        // The routine gets its index by reference, and the next link is read from cur after the
        // call. A routine that changes its index therefore changes where the walk goes on.
        std::int32_t cur = p;
        f(rs, mode, cur);
        p = I(rs, cur, nextWord);
    }
}

// A walk whose chain is empty (most of the kinds in a building without
// plant, twice an hour) ends here, inline, before any call or bound.
[[gnu::always_inline]] inline void walk(RunState& rs, std::int32_t first, int nextWord, const PltState::Family& f,
                                        std::int32_t mode, bool zeroEnds) {
    if (zeroEnds ? first == 0 : first <= 0) return;
    walkChain(rs, first, nextWord, f, mode, zeroEnds);
}

// The form for kinds whose first record and link word follow from the kind number. Chains with
// their own head or link word, such as the bypasses, call walk directly.
void walkKind(RunState& rs, int kind, const PltState::Family& f, std::int32_t mode) {
    walk(rs, firstOf(rs, kind), pw::nextWord(kind), f, mode, false);
}

}  // namespace

// Passes one mode to every family in a fixed order: meters, process loads, loops, circuits,
// bypasses, pumps, equipment, coils, then refrigeration. Results that one family leaves for the
// next depend on this order, so moving a line can change what a later family reads.
void ALLCOMPONENTS(RunState& rs, std::int32_t mode) {
    auto& f = rs.plt.families;
    METERS(rs, mode);
    walk(rs, firstOf(rs, pw::kind::kProcessLoad), pw::process::kNext, f.process, mode, true);
    walkKind(rs, pw::kind::kLoop, f.loop, mode);
    // Fluid definitions take part in mode 201 only, after the loops have had that mode and before
    // the circuits get it. The loop is written out because fluidSetup takes just the record index,
    // without a mode, and so does not fit walkKind.
    if (mode == 201 && f.fluidSetup) {
        LoopBound bound("fluid definitions", wordsInUse(rs));
        for (std::int32_t p = firstOf(rs, pw::kind::kFluid); p > 0; p = I(rs, p, pw::nextWord(pw::kind::kFluid))) {
            bound.tick();
            f.fluidSetup(rs, p);
        }
    }
    walkKind(rs, pw::kind::kFluidCircuit, f.circuit, mode);
    walk(rs, rs.plt.ptrplt.i(pw::ptr::kBypasses), pw::bypass::kNext, f.bypass, mode, true);
    walkKind(rs, pw::kind::kPump, f.pump, mode);
    // The equipment kinds' routine, made only when one of them has records.
    static constexpr int kEquipKinds[] = {4, 3, 5, 6, 9, 8, 19};
    bool anyEquip = false;
    for (int k : kEquipKinds) anyEquip = anyEquip || firstOf(rs, k) > 0;
    if (anyEquip) {
        const PltState::Family equip = [](RunState& s, std::int32_t m, std::int32_t& rec) { PLANTEQUIPALGS(s, m, rec); };
        for (int k : kEquipKinds) walkKind(rs, k, equip, mode);
    }
    // Called once per pass with no record index, whether or not any plant component exists. The
    // refrigeration coils below are called once as well, but only when there is a refrigeration
    // system.
    if (f.coils) f.coils(rs, mode);
    walkKind(rs, pw::kind::kRefgCircuit, f.refgNetwork, mode);
    walkKind(rs, pw::kind::kSuctionGroup, f.suction, mode);
    walkKind(rs, pw::kind::kFixture, f.fixture, mode);
    walkKind(rs, pw::kind::kCondenser, f.condenser, mode);
    walkKind(rs, pw::kind::kSubcooler, f.refgNetwork, mode);
    walkKind(rs, pw::kind::kDesuperheater, f.refgNetwork, mode);
    walkKind(rs, pw::kind::kCompressor, f.compressor, mode);
    walkKind(rs, pw::kind::kRefgSystem, f.refgSystem, mode);
    if (firstOf(rs, pw::kind::kRefgSystem) > 0 && f.refgCoils) f.refgCoils(rs, mode);
    // The DX coils are reached in mode 210 alone. Their chain starts at a pointer in PTRPLT, and
    // 38 is the word of the coil record that holds the next link.
    if (mode == 210) walk(rs, rs.plt.ptrplt.i(pw::ptr::kDxCoils), 38, f.dxCoil, mode, false);
}

// Selects the routine by the family code of the owner record, not by the kind whose chain led
// here, so one kind may hold several families. A record without an owner, or with a code not
// listed, is passed over silently.
void PLANTEQUIPALGS(RunState& rs, std::int32_t mode, std::int32_t& rec) {
    const std::int32_t owner = plantOwner(rs, rec);
    if (owner <= 0) return;
    auto& f = rs.plt.families;
    switch (I(rs, owner, pw::component::kFamilyCode)) {
    case pw::family::kBoilerHotWater:
        if (f.boiler) f.boiler(rs, mode, rec);
        break;
    case pw::family::kChillerRefgHx:
        if (f.chillerRefgHx) f.chillerRefgHx(rs, mode, rec);
        break;
    case pw::family::kWaterHeaterTank:
        if (f.waterHeater) f.waterHeater(rs, mode, rec);
        break;
    default:
        break;
    }
}

// Returns the extra load of starting up. A unit that has been off gets a fixed load by hours off;
// a running unit gets one only while its load ratio is below a threshold.
float STARTUPLOAD(RunState& rs, std::int32_t q, float load) {
    if (q <= 0) return 0.0f;
    const std::int32_t state = I(rs, q, 10);  // run counter: hours off are negative
    auto stepLoad = [&]() {
        // Hours off select the word and stop at three: a state of -1 reads word 7, -2 reads word
        // 8, and -3 or lower reads word 9.
        const std::int32_t s = std::min(-state, 3);
        return R(rs, q, 6 + s);
    };
    // A load this far below zero is a signal and not a load: the caller wants only the load due to
    // hours off, and a unit that is running gets 0.
    if (load < -1.0e29f) return state >= 0 ? 0.0f : stepLoad();
    if (load == 0.0f) return 0.0f;
    if (state < 0) return stepLoad();
    const float reference = R(rs, q, 5);
    if (reference == 0.0f) return 0.0f;  // no reference capacity: no ratio to compare
    const float r = load / reference;
    const float threshold = R(rs, q, 6);
    // A threshold of 0 ends here for any ratio of zero or more, ahead of the division below.
    if (r >= threshold) return 0.0f;
    // Falls in a straight line from word 7 at no load to 0 at the threshold. With a reference of
    // 100, a threshold of 0.25 and a load of 10, the ratio is 0.1 and the result is 1 - 0.4 = 0.6
    // of word 7.
    return (1.0f - r / threshold) * R(rs, q, 7);
}

// Rebuilds the links from record positions and counts, overwriting what was there. It must run
// before anything walks a chain, and again if a count changes.
void SETNEXTPREVIOUS(RunState& rs) {
    // A kind absent from this list gets no links here, so a new kind has to be added before its
    // chain can be walked.
    static constexpr int kOrder[] = {13, 14, 2, 15, 28, 1, 4, 3, 5, 6, 8, 9, 19, 12, 11, 20, 29, 22, 21, 25, 27, 23, 26, 24};
    for (int k : kOrder) {
        const std::int32_t n = countOf(rs, k);
        if (n <= 0) {
            // The first-record pointer is cleared too, so a walk over an empty kind ends at once
            // and recordsOf returns nothing for it.
            rs.plt.ptrplt.setI(pw::ptr::first(k), 0);
            continue;
        }
        const std::int32_t len = lengthOf(rs, k);
        // The chain ends at the kind's last record whatever the file held
        // there, so no walk leaves the kind's records.
        for (std::int32_t i = 1; i <= n; ++i) {
            const std::int32_t p = recordAt(rs, k, i);
            // With three records of length 40 starting at 500, the middle one at 540 links back to
            // 500 and on to 580. The first has 0 behind it and the last has 0 ahead.
            setI(rs, p, pw::prevWord(k), i > 1 ? p - len : 0);
            setI(rs, p, pw::nextWord(k), i < n ? p + len : 0);
        }
    }
}

namespace {

// Records of a kind by position.
std::vector<std::int32_t> recordsOf(const RunState& rs, int kind) {
    std::vector<std::int32_t> v;
    const std::int32_t n = countOf(rs, kind);
    if (firstOf(rs, kind) <= 0) return v;
    for (std::int32_t i = 1; i <= n; ++i) v.push_back(recordAt(rs, kind, i));
    return v;
}

// Levels: repeat passes until one assigns nothing. parentOf returns 0 for a
// top record, -1 for one that can never get a level, else the parent record.
template <typename ParentOf, typename OnAssign>
void assignLevels(RunState& rs, const std::vector<std::int32_t>& recs, int levelWord, ParentOf parentOf,
                  OnAssign onAssign) {
    // A pass that goes on has placed at least one record, so as many passes as records are enough,
    // plus one that finds nothing. The limit also ends the search when attachments form a ring,
    // whose members stay at level 0.
    for (std::size_t pass = 0; pass <= recs.size(); ++pass) {
        bool assigned = false;
        for (std::int32_t p : recs) {
            // A level already set is kept, so the level words have to be 0 on entry for the
            // attachments to be worked out afresh.
            if (I(rs, p, levelWord) != 0) continue;
            const std::int32_t parent = parentOf(p);
            if (parent < 0) continue;
            if (parent == 0) {
                setI(rs, p, levelWord, 1);
                onAssign(p, 0);
                assigned = true;
            } else if (I(rs, parent, levelWord) > 0) {
                // Levels set earlier in the same pass count at once. Records stored parent first
                // are done in one pass; a chain of three stored child first needs three.
                setI(rs, p, levelWord, I(rs, parent, levelWord) + 1);
                // Runs only after the parent has been placed, so whatever onAssign stored for the
                // parent, such as its top record, is ready to be copied.
                onAssign(p, parent);
                assigned = true;
            }
        }
        if (!assigned) break;
    }
}

// A list of the records that pass `pick`, in order of level (all levels
// present, lowest first; a gap in the levels does not end the list).
template <typename Pick>
std::int32_t levelList(RunState& rs, const std::vector<std::int32_t>& recs, int levelWord, Pick pick) {
    // Stays 0 when no record passes, which callers take as "no list".
    std::int32_t list = 0;
    // Records left at level 0 are never added, because the levels below start at 1. Within a level
    // the records keep their stored order.
    std::int32_t deepest = 0;
    for (std::int32_t p : recs)
        if (pick(p)) deepest = std::max(deepest, I(rs, p, levelWord));
    for (std::int32_t level = 1; level <= deepest; ++level)
        for (std::int32_t p : recs)
            if (pick(p) && I(rs, p, levelWord) == level) LISTADD(rs, list, p);
    return list;
}

// Reports one unplaced record and marks the run as failed, then returns, so the caller goes on to
// the remaining records.
void circularity(RunState& rs, std::int32_t p, bool nameLine) {
    MSGSIM(rs, -1);
    if (nameLine) messageLine(rs, "A circular attachment was found for: " + nameOf(rs, p));
    MESSAGEBOX(rs, "A component has a circularity\n\rin its attachments", "Plant Errors");
    rs.setStatus(wctrl::kErrors);
}

}  // namespace

// Levels come before the lists built from them, and the parent, attachment and loop words must
// already hold record indexes, because they are used here to read the parent's own words. A record
// that cannot be placed is left out of its lists and reported at the end.
void PLANT_SORT(RunState& rs) {
    namespace m = pw::meter;
    namespace c = pw::circuit;
    namespace l = pw::loop;
    // 1. Meter levels.
    const auto meters = recordsOf(rs, pw::kind::kMeter);
    // A meter without a parent is simply a top meter and its own kTop. A submeter copies its
    // parent's kTop, so every placed meter names the head of its tree without a climb.
    assignLevels(
        rs, meters, m::kLevel, [&](std::int32_t p) { return I(rs, p, m::kParent) > 0 ? I(rs, p, m::kParent) : 0; },
        [&](std::int32_t p, std::int32_t parent) { setI(rs, p, m::kTop, parent == 0 ? p : I(rs, parent, m::kTop)); });
    // 2. Meter type lists (type 3 first counted into PTRPLT word 95).
    for (int t = 1; t <= 6; ++t) {
        // A type with no meters stores 0, which replaces any list left from before.
        const std::int32_t list =
            levelList(rs, meters, m::kLevel, [&](std::int32_t p) { return I(rs, p, m::kType) == t; });
        rs.plt.mtrdat.setI(t, list);
        if (t == 3) rs.plt.ptrplt.setI(pw::ptr::kElectricMeters, list > 0 ? listCount(rs, list) : 0);
    }
    // 3. Circuit levels.
    const auto circuits = recordsOf(rs, pw::kind::kFluidCircuit);
    assignLevels(
        rs, circuits, c::kLevel,
        [&](std::int32_t p) -> std::int32_t {
            // Unlike a meter, a circuit needs a stated attachment. Code 1 makes it a top circuit;
            // code 2 without a parent record, or any other code, gives -1, so the circuit keeps
            // level 0 and is reported in step 7.
            switch (I(rs, p, c::kAttachment)) {
            case 1: return 0;
            case 2: return I(rs, p, c::kAttachedTo) > 0 ? I(rs, p, c::kAttachedTo) : -1;
            default: return -1;
            }
        },
        [](std::int32_t, std::int32_t) {});
    // 4. The circuit list of each loop.
    const auto loops = recordsOf(rs, pw::kind::kLoop);
    for (std::int32_t lp : loops) {
        // The circuit's loop word is compared with the loop's record index, not with a component
        // number.
        const std::int32_t list =
            levelList(rs, circuits, c::kLevel, [&](std::int32_t p) { return I(rs, p, c::kLoop) == lp; });
        setI(rs, lp, l::kCircuits, list);
    }
    // 5. Loop levels.
    assignLevels(
        rs, loops, l::kLevel,
        [&](std::int32_t p) -> std::int32_t {
            // Same rule as for circuits: only code 1 is a top loop, and code 2 must name the loop
            // it is attached to. The top loop is handed down as it is for meters.
            switch (I(rs, p, l::kAttachment)) {
            case 1: return 0;
            case 2: return I(rs, p, l::kServing) > 0 ? I(rs, p, l::kServing) : -1;
            default: return -1;
            }
        },
        [&](std::int32_t p, std::int32_t parent) { setI(rs, p, l::kTopLoop, parent == 0 ? p : I(rs, parent, l::kTopLoop)); });
    // 6. Loop sequence lists. The two-pipe heating loops follow the two-pipe
    // loops and the steam loops follow the hot-water loops, so that every
    // loop type is swept.
    if (!loops.empty()) {
        int k = 1;
        for (int type : {3, 1, 2, 5, 8, 4, 6, 7, 9}) {
            const std::int32_t list =
                levelList(rs, loops, l::kLevel, [&](std::int32_t p) { return I(rs, p, l::kType) == type; });
            // The slot number moves on only when a type has loops, so the lists are packed without
            // holes. With loops of types 1 and 5 only, slot 1 holds type 1 and slot 2 holds type
            // 5.
            if (list > 0 && k <= pw::listsp::kLists) rs.plt.listsp.setI(k++, list);
            // Works only because type 3 comes first in the order: at that moment slot 1 can be
            // filled by nothing but the type 3 list, given that PLANT_INITIAL has cleared the
            // table. Moving type 3 would break the flag.
            if (type == 3) rs.plt.listsp.setI(pw::listsp::kHeatRecoveryFirst, rs.plt.listsp.i(1) > 0 ? 1 : 0);
        }
    }
    // 7. Circular or dangling attachments.
    for (std::int32_t p : meters)
        if (I(rs, p, m::kLevel) == 0) circularity(rs, p, true);
    // Level 0 also remains on a component attached below an unplaced one, so a single bad
    // attachment can give several messages.
    for (std::int32_t p : circuits)
        if (I(rs, p, c::kLevel) == 0) circularity(rs, p, false);
    for (std::int32_t p : loops)
        if (I(rs, p, l::kLevel) == 0) circularity(rs, p, true);
}

}  // namespace engine
