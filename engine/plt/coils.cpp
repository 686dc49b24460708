// The coil routine's set-up (loop references, nodes and fluid sub-records,
// node lists, histories, history lists), the start of the hour and of the
// iterations, and the helpers the hourly and sizing steps share.
#include <cmath>
#include <string>

#include "coils_internal.h"
#include "engine/fault.h"
#include "engine/blocks.h"
#include "engine/plt/fluid.h"
#include "engine/services.h"

namespace engine {

namespace plt::coils {

namespace {

constexpr int kCoilBlockTag = 1;  // the coil blocks carry "$Cls" in word 0

// Every coil word of the hour passes here: the tag is compared as a word.
bool hasBlock(const RunState& rs, std::int32_t b) {
    // The tag word is built on the first call and kept for later ones. The two range tests must
    // stay ahead of the read: a zero, negative or too large index then gives false without
    // touching the array.
    static const Word tag = Word::fromTxt("$Cls");
    return b > 0 && b < wordsInUse(rs) && rs.aa.w(b) == tag;
}

// When NEWRECORD yields zero or less, no tag is written and that value goes back as it is; stored
// in an owner's word, it fails hasBlock() later.
std::int32_t makeBlock(RunState& rs, int words) {
    const std::int32_t b = NEWRECORD(rs, words);
    if (b > 0) rs.aa.setTxt(b, kCoilBlockTag, "$Cls");
    return b;
}

}  // namespace

// Reads the block's index from the owner's own word and accepts it only with the tag in place. For
// a zone coil the owner is the zone's entry in the system, not the zone record. A result of -1
// means there is no usable block.
std::int64_t coilBlock(const RunState& rs, std::int64_t owner, bool zone) {
    const std::int32_t b = rs.aa.i(owner + (zone ? cw::zis::kCoilBlock : cw::sys::kCoilBlock));
    return hasBlock(rs, b) ? b : -1;
}

// Maps a word number to its place in the array. Numbers from kSysBlockFirst to kSysBlockLast lie
// in the coil block, the others in the system record itself: with isp 1000, a word 40 outside that
// range is at 1040. The result can be -1 while the block has not been made, so it must be tested
// before it is used as an index.
std::int64_t sysWord(const RunState& rs, std::int32_t isp, int w) {
    if (w < cw::kSysBlockFirst || w > cw::kSysBlockLast) return static_cast<std::int64_t>(isp) + w;
    const std::int64_t b = coilBlock(rs, isp, false);
    return b < 0 ? -1 : b + (w - cw::kSysBlockBase);
}

// The same mapping for a zone's entry: numbers in the block's range go to the entry's own coil
// block, the others count from izd.
std::int64_t zisWord(const RunState& rs, std::int32_t izd, int w) {
    if (w < cw::kZisBlockFirst || w > cw::kZisBlockLast) return static_cast<std::int64_t>(izd) + w;
    const std::int64_t b = coilBlock(rs, izd, true);
    return b < 0 ? -1 : b + (w - cw::kZisBlockBase);
}

// A kind with capOnZone set keeps its capacity in the zone record, so that word is counted from
// izp and not looked up through the coil's own words.
float Coil::capacity(const RunState& rs) const {
    if (kind->capOnZone) return rs.aa.r(static_cast<std::int64_t>(izp) + kind->capacity);
    return rRec(rs, kind->capacity);
}
std::string Coil::owner(const RunState& rs) const {
    return kind->zone ? "ZONE " + trimmed(componentName(rs, izp)) : "SYSTEM " + trimmed(componentName(rs, isp));
}


void forEachSystem(RunState& rs, const std::function<void(std::int32_t)>& f) { eachSystem(rs, f); }

// Walks the system's zone entries, which lie one after another at a fixed length: with first 1000
// and len 50 the third entry is at 1000 + 2 x 50 = 1100. A missing count, start or length means no
// walk, and an error raised by f stops it before the next entry.
void forEachPair(RunState& rs, std::int32_t isp, const std::function<void(std::int32_t, std::int32_t)>& f) {
    auto& p = rs.sys.ptrsys;
    const std::int32_t n = rs.aa.i(static_cast<std::int64_t>(isp) + cw::sys::kZoneCount);
    const std::int32_t first = rs.aa.i(static_cast<std::int64_t>(isp) + cw::sys::kFirstZoneEntry);
    const std::int32_t len = p.i(ptrsys::kZoneInSystemLength);
    if (n <= 0 || first <= 0 || len <= 0) return;
    // Taken once, before f can add records; the entries and zones walked here have to exist before
    // the walk starts.
    const std::int64_t top = wordsInUse(rs);
    for (std::int32_t j = 1; j <= n && rs.status() == 0; ++j) {
        const std::int64_t izd = static_cast<std::int64_t>(first) + static_cast<std::int64_t>(j - 1) * len;
        // Entries lie at rising indices, so once one reaches past the words in use the later ones
        // do too and the walk ends. A bad zone index below concerns one entry, which is skipped.
        if (izd + cw::zis::kCoilBlock >= top) return;
        const std::int32_t izp = rs.aa.i(izd);
        if (izp <= 0 || izp + cw::zone::kSharedHwLoop >= top) continue;
        if (rs.aa.i(static_cast<std::int64_t>(izp) + cw::zone::kType) == 2) continue;
        // The current-zone pointers are set before f runs, so what f calls can rely on them. They
        // are not restored: after the walk they still name the last zone visited.
        p.setI(ptrsys::kCurrentZoneInSystem, static_cast<std::int32_t>(izd));
        p.setI(ptrsys::kCurrentZone, izp);
        f(static_cast<std::int32_t>(izd), izp);
    }
}

// ---- set-up --------------------------------------------------------------------------

namespace {

// The coil's index picks the text directly and without a range test, so both lists must keep the
// order of the coil indices.
const char* coilName(const Coil& c) {
    static constexpr const char* kSysNames[] = {"heating coil", "preheat coil", "desiccant regeneration coil",
                                                "cooling coil", "condenser coil", "water-side economizer coil"};
    static constexpr const char* kZoneNames[] = {"reheat coil", "baseboard", "zone cooling coil", "zone condenser coil",
                                                 "zone water-side economizer coil"};
    return c.kind->zone ? kZoneNames[c.index] : kSysNames[c.index];
}

void referenceError(RunState& rs, const std::string& owner, int word, const std::string& what, std::int32_t n,
                    std::int32_t count, const char* kindName) {
    errorBox(rs,
             {owner + ": word " + std::to_string(word) + " (" + what + ") names " + kindName + " " + std::to_string(n) +
              ", but the plant has " + std::to_string(count) + "."},
             "A coil names a plant component that does not exist", "Plant Coil Errors");
}

// Replaces the component number in record word `at` by the record index.
void convert(RunState& rs, std::int64_t at, int kind, const std::string& owner, int word, const std::string& what) {
    // Zero means that no component is named and passes silently. The word changes its meaning
    // here, from component number to record index, so a word must be converted once: a second pass
    // would read the index as a number.
    const std::int32_t n = rs.aa.i(at);
    if (n == 0) return;
    const std::int32_t count = countOf(rs, kind);
    if (n < 0 || n > count) {
        referenceError(rs, owner, word, what, n, count, kind == pw::kind::kLoop ? "circulation loop" : "plant component");
        // A wrong number is reported and then cleared, so later steps see a coil without a loop
        // instead of a stray index. With 4 loops, 5 and -1 both end as 0.
        rs.aa.setI(at, 0);
        return;
    }
    rs.aa.setI(at, JCOMPONENT(rs, kind, n));
}

// The sign is forced whatever was entered: 20 and -20 both become -20 here and 20 in positive().
void negate(RunState& rs, std::int64_t at) { rs.aa.setR(at, -std::fabs(rs.aa.r(at))); }
void positive(RunState& rs, std::int64_t at) { rs.aa.setR(at, std::fabs(rs.aa.r(at))); }

// Turns the numbers in the system and zone records into record indices, then settles which loop a
// coil uses. The order matters: the shared and two-pipe assignments copy words that are already
// converted, and the two-pipe one comes last, so it wins over a shared hot-water loop.
void references(RunState& rs, std::int32_t isp) {
    const std::string owner = "SYSTEM " + trimmed(componentName(rs, isp));
    // A block that already carries its tag is kept, so its contents survive a repeated set-up.
    if (!hasBlock(rs, rs.aa.i(static_cast<std::int64_t>(isp) + cw::sys::kCoilBlock)))
        rs.aa.setI(static_cast<std::int64_t>(isp) + cw::sys::kCoilBlock, makeBlock(rs, cw::kSysBlockWords));
    const std::int64_t s = isp;
    for (const Kind& k : kSys) convert(rs, s + k.loop, pw::kind::kLoop, owner, k.loop, "loop");
    // Values below 1 are left as they are and not reported; the test on shared below ignores them
    // in the same way.
    if (rs.aa.i(s + cw::sys::kSharedHwLoop) >= 1)
        convert(rs, s + cw::sys::kSharedHwLoop, pw::kind::kLoop, owner, cw::sys::kSharedHwLoop, "shared hot-water loop");
    convert(rs, s + cw::sys::kFurtherLoop, pw::kind::kLoop, owner, cw::sys::kFurtherLoop, "loop");
    convert(rs, s + cw::sys::kDesiccantUnit, pw::kind::kSecondaryChiller, owner, cw::sys::kDesiccantUnit,
            "desiccant regeneration unit");
    convert(rs, s + cw::sys::kReclaimHeater, pw::kind::kWaterHeater, owner, cw::sys::kReclaimHeater,
            "heat-reclaim water heater");
    if (rs.status() != 0) return;
    const std::int32_t shared = rs.aa.i(s + cw::sys::kSharedHwLoop);
    if (shared >= 1) {
        // A source of -3 puts the coil on the shared loop. Either of the two sources is enough for
        // word 165.
        if (rs.aa.i(s + cw::sys::kHeatSource) == -3 || rs.aa.i(s + cw::sys::kSupplementarySource) == -3)
            rs.aa.setI(s + 165, shared);
        if (rs.aa.i(s + cw::sys::kPreheatSource) == -3) rs.aa.setI(s + 169, shared);
    }
    // A heating coil on a two-pipe system uses the cooling coil's connection.
    if (twoPipe(rs, rs.aa.i(s + 173))) {
        // The loop index and its two companion words move together, so the coil does not mix one
        // connection's loop with another's data. The companions are copied as raw words, whatever
        // type they hold.
        rs.aa.setI(s + 165, rs.aa.i(s + 173));
        rs.aa.w(s + 163) = rs.aa.w(s + 171);
        rs.aa.w(s + 162) = rs.aa.w(s + 170);
    }
    // The hour's hot-water formulas divide an air-minus-water difference by the design difference.
    // Both are negative when the water is the warmer, which gives a positive ratio.
    for (int w : {164, 168, 160, cw::sys::kFurtherDt}) negate(rs, s + w);
    for (int w : {172, 176, 180}) positive(rs, s + w);
    forEachPair(rs, isp, [&](std::int32_t izd, std::int32_t izp) {
        const std::int64_t z = izp;
        const std::string zoneOwner = "ZONE " + trimmed(componentName(rs, izp));
        // The block hangs on the zone's entry in the system, while the loop words converted next
        // are in the zone record.
        if (!hasBlock(rs, rs.aa.i(static_cast<std::int64_t>(izd) + cw::zis::kCoilBlock)))
            rs.aa.setI(static_cast<std::int64_t>(izd) + cw::zis::kCoilBlock, makeBlock(rs, cw::kZisBlockWords));
        for (const Kind& k : kZone) convert(rs, z + k.loop, pw::kind::kLoop, zoneOwner, k.loop, "loop");
        if (rs.aa.i(z + cw::zone::kSharedHwLoop) >= 1)
            convert(rs, z + cw::zone::kSharedHwLoop, pw::kind::kLoop, zoneOwner, cw::zone::kSharedHwLoop,
                    "shared hot-water loop");
        if (rs.status() != 0) return;
        // The system's source words decide for its zones, but the loop comes from the zone's own
        // shared word, converted a few lines above.
        if (rs.aa.i(s + cw::sys::kReheatSource) == -3) rs.aa.setI(z + 149, rs.aa.i(z + cw::zone::kSharedHwLoop));
        if (rs.aa.i(s + cw::sys::kBaseboardSource) == -3) rs.aa.setI(z + 153, rs.aa.i(z + cw::zone::kSharedHwLoop));
        // As for the system, the reheat coil takes over the zone cooling coil's connection. The
        // baseboard's loop word 153 stays as it was.
        if (twoPipe(rs, rs.aa.i(z + 157))) {
            rs.aa.setI(z + 149, rs.aa.i(z + 157));
            rs.aa.w(z + 147) = rs.aa.w(z + 155);
            rs.aa.w(z + 146) = rs.aa.w(z + 154);
        }
        for (int w : {148, 152}) negate(rs, z + w);
        for (int w : {156, 160, 164}) positive(rs, z + w);
    });
}

// The coils of a system in table order, then those of its zones.
void forEachCoil(RunState& rs, std::int32_t isp, const std::function<void(const Coil&)>& f) {
    // An error stops both the system part and the zone part before the next coil.
    for (int k = 0; k < kSysCoils && rs.status() == 0; ++k) f(systemCoil(isp, k));
    forEachPair(rs, isp, [&](std::int32_t izd, std::int32_t izp) {
        for (int k = 0; k < kZoneCoils && rs.status() == 0; ++k) f(zoneCoil(isp, izd, izp, k));
    });
}

// Is c the economizer that shares its condenser coil's loop?
bool sharedEconomizer(const RunState& rs, const Coil& c, Coil& cond) {
    // cond is filled in only for an economizer; for other coils the result is false and cond is
    // untouched, so callers may read it only after true.
    const bool sysEcon = !c.kind->zone && c.index == kEconomizer;
    const bool zoneEcon = c.kind->zone && c.index == kZoneEconomizer;
    if (!sysEcon && !zoneEcon) return false;
    cond = c.kind->zone ? zoneCoil(c.isp, c.izd, c.izp, kZoneCondenser) : systemCoil(c.isp, kCondenser);
    return sharesCondenser(rs, c, cond);
}

void nodes(RunState& rs, const Coil& c) {
    // A coil without a loop is normal and gets no nodes. A nonzero word that is no loop is an
    // error.
    const std::int32_t loop = c.loop(rs);
    if (loop == 0) return;
    if (!isLoop(rs, loop)) {
        errorBox(rs, {c.owner(rs) + ": word " + std::to_string(c.kind->loop) + " (" + coilName(c) +
                      " loop) does not point at a circulation loop."},
                 "A coil's loop word is damaged", "Plant Coil Errors");
        return;
    }
    const std::int32_t owner = c.kind->zone ? c.izp : c.isp;
    auto fluidSide = [&] {
        c.setIRec(rs, c.kind->fluid,
                  NEWFLUIDPROPERTIES(rs, owner, loop, plantwords::fluidsub::kTube, 5.0f, 4000.0f, 2000.0f, 0.25f, 0.0f,
                                     0.0f, 0.5f, 0.0015f, I(rs, loop, cw::loop::kRatedFluid),
                                     R(rs, loop, cw::loop::kRatedConc), c.kind->ratedT, 0.0f, 0.0f));
    };
    Coil cond;
    if (sharedEconomizer(rs, c, cond)) {
        // Its loads reach the loop through the condenser coil's nodes. It
        // keeps a fluid side of its own: sized on the condenser's, its design
        // drop would replace the condenser's, and the pair's head would count
        // the economizer twice.
        c.setIRec(rs, c.kind->supply, cond.supply(rs));
        c.setIRec(rs, c.kind->ret, cond.ret(rs));
        fluidSide();
        return;
    }
    // Both circuits are needed, as the coil hangs between them. When neither exists, the message
    // names the supply circuit.
    const std::int32_t sc = I(rs, loop, cw::loop::kSupplyCircuit), rc = I(rs, loop, cw::loop::kReturnCircuit);
    if (sc <= 0 || rc <= 0) {
        errorBox(rs, {c.owner(rs) + ": the " + coilName(c) + " names loop " + trimmed(componentName(rs, loop)) +
                      " (word " + std::to_string(c.kind->loop) + "), which has no " +
                      (sc <= 0 ? "supply" : "return") + " circuit."},
                 "A coil's loop has no supply or return circuit", "Plant Coil Errors");
        return;
    }
    // These keys are what the lists are later selected by: a zone coil carries -isp here and the
    // zone as owner, a system coil 0 and the system. nodeLists() and history() must use the same
    // scheme, or coils drop out of the lists.
    const std::int32_t key2 = c.kind->zone ? -c.isp : 0;
    const float mult = c.kind->zone ? rs.aa.r(static_cast<std::int64_t>(c.izp) + cw::zone::kMultiplier) : 1.0f;
    c.setIRec(rs, c.kind->supply, NEWNODE(rs, c.isp, key2, owner, sc, 51, 1, c.kind->category, mult));
    c.setIRec(rs, c.kind->ret, NEWNODE(rs, c.isp, key2, owner, rc, 52, 2, c.kind->category, mult));
    fluidSide();
}

// Selects nodes by the keys nodes() gave them: the system for its whole list, the system as owner
// for its own coils, -isp for its zones' coils, and the zone as owner for one entry's list. It
// therefore has to run after the nodes are made.
void nodeLists(RunState& rs, std::int32_t isp) {
    std::int32_t all = 0, own = 0, zones = 0;
    LISTNODES(rs, all, isp, 0, 0, 0, 0, 0);
    LISTNODES(rs, own, 0, 0, isp, 0, 0, 0);
    LISTNODES(rs, zones, 0, -isp, 0, 0, 0, 0);
    rs.aa.setI(static_cast<std::int64_t>(isp) + cw::sys::kAllNodes, all);
    // This coil serves as a handle for reaching the system's words; it need not have a loop.
    const Coil any = systemCoil(isp, 0);
    any.setIRec(rs, cw::sys::kSystemNodes, own);
    any.setIRec(rs, cw::sys::kZoneNodes, zones);
    auto coilList = [&](const Coil& c) {
        if (c.loop(rs) <= 0) return;
        Coil cond;
        // Its nodes are the condenser's and are already in that coil's list.
        if (sharedEconomizer(rs, c, cond)) return;
        std::int32_t list = 0;
        if (isLiveNode(rs, c.supply(rs))) LISTADD(rs, list, c.supply(rs));
        if (isLiveNode(rs, c.ret(rs))) LISTADD(rs, list, c.ret(rs));
        c.setIRec(rs, c.kind->list, list);
    };
    for (int k = 0; k < kSysCoils; ++k) coilList(systemCoil(isp, k));
    forEachPair(rs, isp, [&](std::int32_t izd, std::int32_t izp) {
        std::int32_t pair = 0;
        LISTNODES(rs, pair, 0, 0, izp, 0, 0, 0);
        rs.aa.setI(static_cast<std::int64_t>(izd) + cw::zis::kAllNodes, pair);
        for (int k = 0; k < kZoneCoils; ++k) coilList(zoneCoil(isp, izd, izp, k));
    });
}

// Without a parameter record the caller's fallback applies, so a history still gets a tolerance.
float tolerance(const RunState& rs, int word, float fallback) {
    const std::int32_t params = rs.plt.ptrjsp.i(pw::ptrjsp::kParameters);
    return params > 0 ? R(rs, params, word) : fallback;
}

void history(RunState& rs, const Coil& c) {
    if (c.loop(rs) <= 0) return;
    Coil cond;
    if (sharedEconomizer(rs, c, cond)) return;
    // The list comes from nodeLists(), so a coil whose list has not been built gets no history
    // here.
    std::int32_t list = c.iRec(rs, c.kind->list);
    const std::int32_t sup = c.supply(rs), ret = c.ret(rs);
    if (list <= 0 || !isLiveNode(rs, sup) || !isLiveNode(rs, ret)) return;
    std::int32_t linked = 0;
    LISTXNODES(rs, list, linked);
    if (rs.status() != 0) return;
    const float tt = tolerance(rs, pw::params::kTempTolerance, 0.1f);
    const float ft = tolerance(rs, pw::params::kFlowTolerance, 0.01f);
    const float ht = tolerance(rs, pw::params::kHeadTolerance, 0.5f);
    TestedVars t{};
    // Each entry points at the watched word itself, node index plus word number. The coil's
    // closing step must have written these five before it asks for the convergence check.
    t[0] = TestedVar{ret + cw::cnode::kTemperature, tt, 1};
    t[1] = TestedVar{ret + cw::cnode::kCoilFlow, ft, 2};
    t[2] = TestedVar{sup + cw::cnode::kOperatingFlow, ft, 2};
    t[3] = TestedVar{sup + cw::cnode::kHead, ht, 1};
    t[4] = TestedVar{sup + cw::cnode::kNeededT, tt, 1};
    // The same keys as the coil's nodes, so that historyLists() can select by system, zone group
    // and owner.
    const std::int32_t word19 = c.kind->zone ? -c.isp : 0;
    const std::int32_t owner = c.kind->zone ? c.izp : c.isp;
    c.setIRec(rs, c.kind->history, NEWHISTORY(rs, c.isp, word19, owner, linked, list, 3, 5, 1.5f, t));
}

void historyLists(RunState& rs, std::int32_t isp) {
    std::int32_t all = 0, own = 0, zones = 0;
    LISTHSTYS(rs, all, isp, 0, 0);
    LISTHSTYS(rs, own, 0, 0, isp);
    LISTHSTYS(rs, zones, 0, -isp, 0);
    const Coil any = systemCoil(isp, 0);
    any.setIRec(rs, cw::sys::kAllHistories, all);
    any.setIRec(rs, cw::sys::kSystemHistories, own);
    any.setIRec(rs, cw::sys::kZoneHistories, zones);
    forEachPair(rs, isp, [&](std::int32_t izd, std::int32_t izp) {
        std::int32_t pair = 0;
        LISTHSTYS(rs, pair, 0, 0, izp);
        rs.aa.setI(static_cast<std::int64_t>(izd) + cw::zis::kAllHistories, pair);
    });
}

// Clears the words that gather the hour's results, for the system and then for its zone entries.
// The two flags spare systems and zones without coils the walk.
void startOfHour(RunState& rs, std::int32_t isp) {
    const std::int64_t s = isp;
    if (rs.aa.i(s + cw::sys::kHasCoils) == 0) return;
    FILLN(rs, Word::fromR(0.0f), s + cw::sys::kClearedFirst, cw::sys::kClearedCount);
    if (rs.aa.i(s + cw::sys::kZonesHaveCoils) == 0) return;
    forEachPair(rs, isp, [&](std::int32_t izd, std::int32_t) {
        FILLN(rs, Word::fromR(0.0f), static_cast<std::int64_t>(izd) + cw::zis::kClearedFirst, cw::zis::kClearedCount);
    });
}

void startOfIterations(RunState& rs, std::int32_t isp) {
    if (rs.aa.i(static_cast<std::int64_t>(isp) + cw::sys::kHasCoils) == 0) return;
    const std::int32_t all = rs.aa.i(static_cast<std::int64_t>(isp) + cw::sys::kAllNodes);
    // The tag is tested as well as the index, so a word that does not hold a list is passed over.
    // The history list below may carry either of two tags.
    if (all > 0 && isTagged(rs, all, idents::kNodeList)) ITERSETNODE(rs, 0, all);
    const std::int32_t h = systemCoil(isp, 0).iRec(rs, cw::sys::kAllHistories);
    if (h > 0 && (isTagged(rs, h, idents::kOtherList) || isTagged(rs, h, idents::kNodeList))) HSTYCLEARFLAG(rs, h);
}

}  // namespace

// The set-up modes build on one another in the order 201, 203, 205, 208, 209: indices before
// nodes, nodes before their lists, lists before histories, histories before theirs. Mode 10
// belongs to the start of an hour and mode 30 to the start of its iterations.
void coilsSetup(RunState& rs, std::int32_t mode) {
    switch (mode) {
    case 201: forEachSystem(rs, [&](std::int32_t isp) { references(rs, isp); }); break;
    case 203: forEachSystem(rs, [&](std::int32_t isp) { forEachCoil(rs, isp, [&](const Coil& c) { nodes(rs, c); }); }); break;
    case 205: forEachSystem(rs, [&](std::int32_t isp) { nodeLists(rs, isp); }); break;
    case 208: forEachSystem(rs, [&](std::int32_t isp) { forEachCoil(rs, isp, [&](const Coil& c) { history(rs, c); }); }); break;
    case 209: forEachSystem(rs, [&](std::int32_t isp) { historyLists(rs, isp); }); break;
    case 210: forEachSystem(rs, [](std::int32_t) {}); break;
    case 10: forEachSystem(rs, [&](std::int32_t isp) { startOfHour(rs, isp); }); break;
    case 30: forEachSystem(rs, [&](std::int32_t isp) { startOfIterations(rs, isp); }); break;
    default: break;
    }
}

}  // namespace plt::coils

// Entry point by mode number: set-up and start steps go to coilsSetup(), the rest to the hourly,
// sizing and report steps. An unlisted mode does nothing.
void COILS_OLD(RunState& rs, std::int32_t mode) {
    switch (mode) {
    case 201: case 203: case 205: case 208: case 209: case 210: case 10: case 30:
        plt::coils::coilsSetup(rs, mode);
        break;
    case 31: plt::coils::coilsHour(rs); break;
    case 111: plt::coils::coilsSizing(rs); break;
    case 119: plt::coils::coilsReport(rs); break;
    default: break;
    }
}

}  // namespace engine
