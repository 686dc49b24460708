// Refrigeration set-up outside the hourly pass: the start of the air side,
// the sort into levels and lists, the design pass, the report set-up and
// the one-system check of attachments.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/csupport/framework.h"
#include "engine/messages.h"
#include "engine/rfg/frame.h"
#include "engine/rfg/network.h"
#include "engine/rfg/system.h"
#include "engine/services.h"
#include "engine/sys/routines.h"

namespace engine {

namespace rw = rfgwords;

namespace {

// The offset is added in 64 bits, so a large record pointer plus a word offset cannot wrap around
// the 32-bit range.
std::int32_t I(const RunState& rs, std::int32_t p, int k) { return rs.aa.i(static_cast<std::int64_t>(p) + k); }
void setI(RunState& rs, std::int32_t p, int k, std::int32_t v) { rs.aa.setI(static_cast<std::int64_t>(p) + k, v); }
bool aborted(const RunState& rs) { return rs.status() == wctrl::kErrors; }
// A list pointer of 0 means that no list was made. It counts as empty here, so listCount is not
// asked about it and callers can pass an unset list word straight in.
std::int32_t count(const RunState& rs, std::int32_t list) { return list == 0 ? 0 : listCount(rs, list); }
std::string nameOf(const RunState& rs, std::int32_t p) {
    return rs.aa.txt(p + rw::component::kName, rw::component::kNameWords);
}

// The records of one kind in chain order (bounded against a damaged chain).
std::vector<std::int32_t> chain(const RunState& rs, int kind, int next) {
    std::vector<std::int32_t> out;
    // The limit is the size of the whole word array, because a chain of distinct records cannot
    // have more members than the array has words.
    LoopBound bound("refrigeration component chain", static_cast<std::int64_t>(rs.aa.capacity()));
    // The walk starts at the head kept for the kind and follows the next word of each record until
    // it reads zero or less, so a kind without records gives an empty vector.
    for (std::int32_t p = rs.plt.ptrplt.i(kind); p > 0; p = I(rs, p, next)) {
        bound.tick();
        out.push_back(p);
    }
    return out;
}

void refrigerationBox(RunState& rs, std::string_view first, std::string_view second) {
    MESSAGEBOX(rs, std::string(first) + "\n\r" + std::string(second), "Refrigeration Errors", 0x2010);
}

// Calls REFGNETWORKALGS on the entries of a list; false after an abort.
bool each(RunState& rs, std::int32_t mode, std::int32_t list, bool backwards) {
    // The length is read once, before the first call, so entries added to the list by a called
    // routine are not visited in this run.
    const std::int32_t n = count(rs, list);
    for (std::int32_t k = 1; k <= n; ++k) {
        // Items are numbered from 1. Backwards, a list of three gives 3 + 1 - 1 = 3, then 2, then
        // 1. The lists are sorted by rising level, so backwards means from the farthest component
        // towards the source.
        REFGNETWORKALGS(rs, mode, listItem(rs, list, backwards ? n + 1 - k : k));
        // The status is tested after each call, so that no later component works on the results of
        // one that has failed. Callers must return on false for the same reason.
        if (aborted(rs)) return false;
    }
    return true;
}

// Copies the list into a vector first, so a caller can run through it in either direction and is
// not affected if the list changes meanwhile.
std::vector<std::int32_t> items(const RunState& rs, std::int32_t list) {
    std::vector<std::int32_t> v;
    for (std::int32_t k = 1, n = count(rs, list); k <= n; ++k) v.push_back(listItem(rs, list, k));
    return v;
}

void call(RunState& rs, RfgRoutine which, std::int32_t mode, std::int32_t rec) {
    const auto& f = rs.rfg.routines[static_cast<std::size_t>(which)];
    // An empty slot in the routine table is passed over silently, so a component kind without an
    // installed routine takes no part and raises no error.
    if (f) f(rs, mode, rec);
}

}  // namespace

// Clears the lists that REFRIGERATION_SORT fills later, so it has to come before the sort. It then
// writes the report entries into the shared table and hooks in REFGREPORTS.
void REFRIGERATION_INITIAL(RunState& rs) {
    ZEROBLOCK(rs.rfg.listsr);
    struct Entry {
        std::int32_t type, length, word;
    };
    // (report-block type, block length, record word that receives the block
    // pointer): fixture, circuit, subcooler, compressor, suction group,
    // desuperheater, condenser, system.
    constexpr Entry kEntries[] = {{33, 60, 185}, {34, 50, 63}, {35, 50, 72}, {36, 50, 70},
                                  {37, 50, 79},  {38, 50, 73}, {39, 50, 122}, {43, 15, 78}};
    int w = hrpsys::kRefrigerationEntries;
    for (const Entry& e : kEntries) {
        rs.sys.hrpsys.setI(w, e.type);
        rs.sys.hrpsys.setI(w + 1, e.length);
        rs.sys.hrpsys.setI(w + 2, e.word);
        // Each entry takes kEntryWords words, of which the first three are set here. The step must
        // agree with whoever reads the table.
        w += hrpsys::kEntryWords;
    }
    rs.csupport.fw.refgReports = [](RunState& r, std::int32_t mode) { REFGREPORTS(r, mode); };
}

void installRefrigerationSchedules(RunState& rs) {
    auto& r = rs.rfg;
    // A hook that is already set is kept, so a caller can install its own schedule source
    // beforehand. A schedule pointer of zero or less gives 0.0 without a lookup.
    if (!r.scheduleValue)
        r.scheduleValue = [](RunState& st, std::int32_t j) { return j > 0 ? SCHVAL(st, j) : 0.0f; };
    if (!r.resetScheduleValue)
        r.resetScheduleValue = [](RunState& st, std::int32_t j) { return resetScheduleAt(st, j); };
}

void REFGFIXTUREALGS(RunState& rs, std::int32_t mode, std::int32_t rec) {
    // A refrigerant node stands for the component that owns it.
    if (hasTag(rs, rec, "$Kno")) rec = I(rs, rec, node::kOwner);
    // This test follows the step from node to owner, so it also catches a node that has no owner.
    if (rec <= 0) return;
    // Only type code 1 has a routine here; fixtures with another code pass through without any
    // effect.
    if (I(rs, rec, rw::component::kTypeCode) == 1) call(rs, RfgRoutine::kFixtureDisplay, mode, rec);
}

void REFGCOILS_OLD(RunState& rs, std::int32_t mode) { call(rs, RfgRoutine::kCoilsOld, mode, 0); }

// Mode 112 runs along the lists, from source to far end, and carries states downstream. Mode 111
// runs against them and gathers flows and limits from downstream. The lists must exist already, so
// REFRIGERATION_SORT has to run first; without them only the fixtures and the old coils are
// called.
void REFRIGERATION_DESIGN(RunState& rs) {
    namespace sy = rw::system;
    namespace sg = rw::suctiongroup;
    const auto systems = items(rs, rs.rfg.listsr.i(listsr::kSystems));
    // The liquid and discharge states are set before the fixtures run, because those are supplied
    // from these circuits.
    for (auto s : systems) {
        if (!each(rs, 112, I(rs, s, sy::kLiquidSide), false)) return;
        if (!each(rs, 112, I(rs, s, sy::kDischargeSide), false)) return;
    }
    const auto fixtures = chain(rs, rw::fixture::kKind, rw::fixture::kNext);
    // All fixtures finish mode 111 before the first one starts mode 112.
    for (std::int32_t mode : {111, 112})
        for (auto f : fixtures) {
            REFGFIXTUREALGS(rs, mode, f);
            if (aborted(rs)) return;
        }
    REFGCOILS_OLD(rs, 111);
    if (aborted(rs)) return;
    // Systems go in reverse as well. A system whose condenser is cooled by another one has the
    // higher level, so it is sized first and its load can be counted by the system that cools it.
    for (auto it = systems.rbegin(); it != systems.rend(); ++it) {
        const std::int32_t s = *it;
        if (!each(rs, 111, I(rs, s, sy::kLiquidSide), true)) return;
        const auto groups = items(rs, I(rs, s, sy::kSuctionGroups));
        // A group that discharges into a suction circuit of another group has the higher level.
        // Reverse order handles it before the group that receives its discharge.
        for (auto g = groups.rbegin(); g != groups.rend(); ++g) {
            if (!each(rs, 111, I(rs, *g, sg::kSuctionSide), true)) return;
            // The group comes after its own suction side, whose flows have been gathered by then.
            SUCTIONGROUP(rs, 111, *g);
            if (aborted(rs)) return;
        }
        if (!each(rs, 111, I(rs, s, sy::kDischargeSide), true)) return;
        // The plant call closes the backward pass of a system, once its liquid side, groups and
        // discharge side are done.
        REFGPLANT(rs, 111, s);
        if (aborted(rs)) return;
    }
    for (auto s : systems) {
        if (!each(rs, 112, I(rs, s, sy::kDischargeSide), false)) return;
        for (auto g : items(rs, I(rs, s, sy::kSuctionGroups)))
            if (!each(rs, 112, I(rs, g, sg::kSuctionSide), false)) return;
    }
}

void REFGREPORTS(RunState& rs, std::int32_t mode) {
    // The framework hook passes its mode on unchanged, so the other modes are turned away here.
    if (mode != 52) return;
    namespace sy = rw::system;
    namespace sg = rw::suctiongroup;
    // Both chains are collected once and then filtered for each group. A load or fixture whose
    // group is not in the list of a sorted system gets no call.
    const auto loads = chain(rs, rw::processload::kKind, rw::processload::kNext);
    const auto fixtures = chain(rs, rw::fixture::kKind, rw::fixture::kNext);
    for (auto s : items(rs, rs.rfg.listsr.i(listsr::kSystems))) {
        REFGPLANT(rs, 52, s);
        if (aborted(rs)) return;
        if (!each(rs, 52, I(rs, s, sy::kLiquidSide), false)) return;
        if (!each(rs, 52, I(rs, s, sy::kDischargeSide), false)) return;
        for (auto g : items(rs, I(rs, s, sy::kSuctionGroups))) {
            SUCTIONGROUP(rs, 52, g);
            if (aborted(rs)) return;
            if (!each(rs, 52, I(rs, g, sg::kSuctionSide), false)) return;
            for (auto p : loads)
                if (I(rs, p, rw::processload::kSuctionGroup) == g) {
                    call(rs, RfgRoutine::kProcessLoad, 52, p);
                    if (aborted(rs)) return;
                }
            for (auto f : fixtures)
                if (I(rs, f, rw::fixture::kSuctionGroup) == g) {
                    REFGFIXTUREALGS(rs, 52, f);
                    if (aborted(rs)) return;
                }
        }
    }
}

// Finds the system that owns a record by looking for the pointer in the circuit, system and group
// chains in turn. The result is the system's record pointer as a float, and a system stands for
// itself.
float REFGX_JRS(RunState& rs, std::int32_t j) {
    if (j <= 0) return 0.0f;
    for (auto c : chain(rs, rw::circuit::kKind, rw::circuit::kNext))
        if (c == j) return static_cast<float>(I(rs, c, rw::circuit::kSystem));
    for (auto s : chain(rs, rw::system::kKind, rw::system::kNext))
        if (s == j) return static_cast<float>(j);
    for (auto g : chain(rs, rw::suctiongroup::kKind, rw::suctiongroup::kNext))
        if (g == j) return static_cast<float>(I(rs, g, rw::suctiongroup::kSystem));
    return 0.0f;  // not a circuit, system or suction group: no system
}

void REFGX(RunState& rs, std::int32_t comp, std::int32_t a1, std::int32_t a2, std::int32_t a3) {
    std::int32_t ref = 0;
    // The first attachment that is set becomes the reference. With a1 unset and a2 set, a2 is
    // compared with itself and passes, so only a3 is really tested. If a3 alone is set there is no
    // comparison.
    if (a1 > 0) ref = a1;
    else if (a2 > 0) ref = a2;
    if (ref == 0) return;  // nothing to compare with
    const float system = REFGX_JRS(rs, ref);
    const auto check = [&](std::int32_t a) {
        // An unset attachment is no conflict, so callers fill spare places with 0.
        if (a <= 0 || REFGX_JRS(rs, a) == system) return;
        MSGSIM(rs, -1);
        messageLine(rs, "Component: " + nameOf(rs, comp) + " is cross-connected");
        messageLine(rs, "between two different refrigeration systems.");
        messageLine(rs, "Offending attachments are: " + nameOf(rs, ref));
        messageLine(rs, "and: " + nameOf(rs, a));
        refrigerationBox(rs, "A component is cross-connected", "between two refrigeration systems");
        // Setting the status does not end the routine. The check of a3 still runs after a failed
        // a2, so both conflicts can be reported.
        rs.setStatus(wctrl::kErrors);
    };
    check(a2);
    check(a3);
}

void REFRIGERATION_SORT(RunState& rs) {
    namespace ci = rw::circuit;
    namespace sc = rw::subcooler;
    namespace ds = rw::desuperheater;
    namespace sg = rw::suctiongroup;
    namespace sy = rw::system;
    namespace cd = rw::condenser;
    namespace fd = rw::feed;
    const auto systems = chain(rs, sy::kKind, sy::kNext);
    // Without a system nothing is levelled or listed, and the circularity messages are not reached
    // either.
    if (systems.empty()) return;
    const auto circuits = chain(rs, ci::kKind, ci::kNext);
    const auto subcoolers = chain(rs, sc::kKind, sc::kNext);
    const auto desups = chain(rs, ds::kKind, ds::kNext);
    const auto groups = chain(rs, sg::kKind, sg::kNext);
    const auto condensers = chain(rs, cd::kKind, cd::kNext);
    // Level 0 means "not known yet". An unset reference also gives 0, so whatever hangs on it
    // stays without a level.
    const auto levelOf = [&](std::int32_t p, int word) { return p > 0 ? I(rs, p, word) : 0; };
    // A sweep is followed by another only if it gave at least one record its level, and a record
    // gets one only once. The record count plus a last idle sweep is therefore enough.
    const std::int64_t bound =
        static_cast<std::int64_t>(circuits.size() + subcoolers.size() + desups.size() + groups.size() + systems.size()) + 2;

    // 1. Network components: a sweep at a time until a sweep gives no level.
    for (LoopBound b("refrigeration level sweep", bound);;) {
        b.tick();
        bool assigned = false;
        const auto give = [&](std::int32_t p, int word, std::int32_t level) {
            // A level of 0 leaves the record for a later sweep and does not count as progress.
            // This is what ends the loop when only circles remain.
            if (level > 0) {
                setI(rs, p, word, level);
                assigned = true;
            }
        };
        // Say the system feeds circuit A, A feeds a subcooler, and that feeds circuit B. Sweep one
        // gives A level 1, sweep two gives the subcooler 2 and B 3, and sweep three finds nothing
        // and stops. Records with a positive level are skipped, so a fresh sort needs these words
        // at zero.
        for (auto p : subcoolers) {
            if (I(rs, p, sc::kLevel) > 0) continue;
            const std::int32_t f = I(rs, p, sc::kFeed);
            if (f == fd::kSystem) give(p, sc::kLevel, 1);
            else if (f == fd::kCircuit) {
                const std::int32_t l = levelOf(I(rs, p, sc::kFeedCircuit), ci::kLevel);
                give(p, sc::kLevel, l > 0 ? l + 1 : 0);
            }
        }
        for (auto p : desups) {
            if (I(rs, p, ds::kLevel) > 0) continue;
            const std::int32_t f = I(rs, p, ds::kFeed);
            if (f == fd::kSuctionGroup) give(p, ds::kLevel, 1);
            else if (f == fd::kCircuit) {
                const std::int32_t l = levelOf(I(rs, p, ds::kFeedCircuit), ci::kLevel);
                give(p, ds::kLevel, l > 0 ? l + 1 : 0);
            }
        }
        for (auto p : circuits) {
            if (I(rs, p, ci::kLevel) > 0) continue;
            const std::int32_t f = I(rs, p, ci::kFeed);
            std::int32_t l = 0;
            if (f == fd::kSystem || f == fd::kSuctionGroup) l = 1;
            else if (f == fd::kSubcooler) l = levelOf(I(rs, p, ci::kFeedSubcooler), sc::kLevel);
            else if (f == fd::kDesuperheater) l = levelOf(I(rs, p, ci::kFeedDesuperheater), ds::kLevel);
            else if (f == fd::kCircuit) l = levelOf(I(rs, p, ci::kFeedCircuit), ci::kLevel);
            // Circuits fed by a system or suction group are roots and stay at 1. The others lie
            // one level beyond their feeder, and a feeder without a level keeps them at 0.
            if (f != fd::kSystem && f != fd::kSuctionGroup && l > 0) ++l;
            give(p, ci::kLevel, l);
        }
        if (!assigned) break;
    }
    // 2. Suction groups.
    for (LoopBound b("suction group level sweep", bound);;) {
        b.tick();
        bool assigned = false;
        for (auto g : groups) {
            if (I(rs, g, sg::kLevel) > 0) continue;
            const std::int32_t c = I(rs, g, sg::kDischargeCircuit);
            if (c <= 0) continue;
            std::int32_t l = 0;
            // A group that delivers to a discharge circuit has level 1. Otherwise its discharge
            // goes into another group's suction circuit, so a group feeding a level 1 group gets
            // 2.
            if (I(rs, c, ci::kSide) == ci::kDischarge) l = 1;
            else {
                const std::int32_t l0 = levelOf(I(rs, c, ci::kSuctionGroup), sg::kLevel);
                l = l0 > 0 ? l0 + 1 : 0;
            }
            if (l > 0) {
                setI(rs, g, sg::kLevel, l);
                assigned = true;
            }
        }
        if (!assigned) break;
    }
    // 3. Lists, level by level; each list is made whole before the next.
    std::int32_t maxLevel = 0;
    // One maximum over all four kinds serves all the loops below; a level that a kind does not use
    // simply adds nothing.
    for (auto p : circuits) maxLevel = std::max(maxLevel, I(rs, p, ci::kLevel));
    for (auto p : subcoolers) maxLevel = std::max(maxLevel, I(rs, p, sc::kLevel));
    for (auto p : desups) maxLevel = std::max(maxLevel, I(rs, p, ds::kLevel));
    for (auto p : groups) maxLevel = std::max(maxLevel, I(rs, p, sg::kLevel));
    for (auto g : groups) {
        std::int32_t list = 0;
        // Counting starts at 1, so records without a level enter no list. Within a level the
        // desuperheaters go before the circuits.
        for (std::int32_t l = 1; l <= maxLevel; ++l) {
            for (auto d : desups)
                if (I(rs, d, ds::kSuctionGroup) == g && I(rs, d, ds::kLevel) == l) LISTADD(rs, list, d);
            for (auto c : circuits)
                if (I(rs, c, ci::kSuctionGroup) == g && I(rs, c, ci::kLevel) == l) LISTADD(rs, list, c);
        }
        setI(rs, g, sg::kSuctionSide, list);
    }
    for (auto s : systems) {
        std::int32_t liquid = 0, discharge = 0, suction = 0;
        for (std::int32_t l = 1; l <= maxLevel; ++l) {
            for (auto p : subcoolers)
                if (I(rs, p, sc::kSystem) == s && I(rs, p, sc::kLevel) == l) LISTADD(rs, liquid, p);
            for (auto c : circuits)
                if (I(rs, c, ci::kSide) == ci::kLiquid && I(rs, c, ci::kSystem) == s && I(rs, c, ci::kLevel) == l)
                    LISTADD(rs, liquid, c);
        }
        for (std::int32_t l = 1; l <= maxLevel; ++l)
            for (auto c : circuits)
                if (I(rs, c, ci::kSide) == ci::kDischarge && I(rs, c, ci::kSystem) == s && I(rs, c, ci::kLevel) == l)
                    LISTADD(rs, discharge, c);
        for (std::int32_t l = 1; l <= maxLevel; ++l)
            for (auto g : groups)
                if (I(rs, g, sg::kSystem) == s && I(rs, g, sg::kLevel) == l) LISTADD(rs, suction, g);
        // An empty list is stored as 0, which also replaces a pointer left from before.
        setI(rs, s, sy::kLiquidSide, liquid);
        setI(rs, s, sy::kDischargeSide, discharge);
        setI(rs, s, sy::kSuctionGroups, suction);
    }
    // 4. Systems: a system whose condenser is cooled by another system's
    // refrigerant comes after that system.
    const auto cooledBy = [&](std::int32_t s) {
        std::vector<std::int32_t> v;
        for (auto c : condensers)
            if (I(rs, c, cd::kSystem) == s && I(rs, c, cd::kCooling) == cd::kRefrigerantCooled) v.push_back(c);
        return v;
    };
    // Unlike the component levels, the system levels are written afresh here, with 0 marking the
    // systems that wait for another.
    for (auto s : systems) setI(rs, s, sy::kLevel, cooledBy(s).empty() ? 1 : 0);
    for (LoopBound b("refrigeration system level sweep", bound);;) {
        b.tick();
        bool assigned = false;
        for (auto s : systems) {
            if (I(rs, s, sy::kLevel) > 0) continue;
            std::int32_t m = 0;
            for (auto c : cooledBy(s)) {
                const std::int32_t circuit = I(rs, c, cd::kCoolingCircuit);
                const std::int32_t other = circuit > 0 ? I(rs, circuit, ci::kSystem) : 0;
                const std::int32_t l = levelOf(other, sy::kLevel);
                // One supplier without a level makes the whole system wait, even if others are
                // known. With suppliers at levels 1 and 2 the system gets 2 + 1 = 3.
                if (l <= 0) {
                    m = 0;
                    break;
                }
                m = std::max(m, l);
            }
            if (m > 0) {
                setI(rs, s, sy::kLevel, m + 1);
                assigned = true;
            }
        }
        if (!assigned) break;
    }
    // 5. The system list.
    std::int32_t maxSystem = 0;
    for (auto s : systems) maxSystem = std::max(maxSystem, I(rs, s, sy::kLevel));
    std::int32_t list = 0;
    for (std::int32_t l = 1; l <= maxSystem; ++l)
        for (auto s : systems)
            if (I(rs, s, sy::kLevel) == l) LISTADD(rs, list, s);
    rs.rfg.listsr.setI(listsr::kSystems, list);
    // 6. Whatever has no level is in a circle (or fed by nothing known).
    const auto circular = [&](const std::vector<std::int32_t>& recs, int word) {
        // All records are gone through and each unlevelled one gets its own message, so the user
        // sees the whole circle and not just its first member.
        for (auto p : recs) {
            if (I(rs, p, word) > 0) continue;
            MSGSIM(rs, -1);
            messageLine(rs, "A circular attachment was found for: " + nameOf(rs, p));
            refrigerationBox(rs, "A component has a circularity", "in its attachments");
            rs.setStatus(wctrl::kErrors);
        }
    };
    circular(subcoolers, sc::kLevel);
    circular(desups, ds::kLevel);
    circular(circuits, ci::kLevel);
    circular(groups, sg::kLevel);
    circular(systems, sy::kLevel);
}

}  // namespace engine
