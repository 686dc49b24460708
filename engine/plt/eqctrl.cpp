// Equipment control: which of a loop's (or meter's, suction group's,
// refrigeration system's) equipment runs this hour and what load each unit
// carries, by the default best-fit strategy or by an EQUIP-CTRL component.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/fortio/format.h"
#include "engine/messages.h"
#include "internal.h"

namespace engine {

using namespace plt;
namespace e = plantwords::eqctrl;
namespace cn = plantwords::connection;

namespace {

// Stands in for a maximum or an extra capacity left at 0. It is finite, so it can still be added
// to and compared with real capacities.
constexpr float kNoLimit = 1.0e10f;
constexpr const char* kCaption = "EQUIP-CTRL Errors";
// The default strategy tries every on/off combination of the units: 2^n - 1
// of them. Beyond this many units a loop needs an EQUIP-CTRL.
constexpr std::int32_t kMaxDefaultUnits = 12;

// Type 0, or any type outside 1 to 8, gives kind 0, and setupOne then stores 0 as the object
// instead of resolving a name.
int objectKind(std::int32_t type) {
    if (type >= 1 && type <= 5) return pw::kind::kLoop;
    if (type == 6) return pw::kind::kMeter;
    if (type == 7) return pw::kind::kSuctionGroup;
    if (type == 8) return pw::kind::kRefgSystem;
    return 0;
}

// The kind goes to JCOMPONENT to turn a list number into a component; nodeType and subtype go to
// LOCATENODE to find where that component sits on the controlled object.
struct Target { int kind, nodeType, subtype; };
// The equipment kind and node type of list t under controlled type T (kind 0: list not used).
Target target(int t, std::int32_t type) {
    // Type 4, for example, reads list 1 as kind 3, list 2 as kind 4 and list 3 as kind 19. Type 6
    // has no list 1, so its entries there are passed over.
    switch (t) {
    case 1:
        if (type >= 1 && type <= 4) return {3, 53, 0};
        if (type == 5) return {6, 53, 0};
        if (type == 7) return {24, 62, 0};
        if (type == 8) return {27, 65, 2};
        return {0, 0, 0};
    case 2: return {type == 3 ? 5 : 4, 53, 0};
    default: return {(type == 4 || type == 5) ? 19 : 8, (type == 4 || type == 5) ? 53 : 0, 0};
    }
}

// Stages are entered as floats. The added 0.1 keeps a whole number stored slightly low from being
// cut to the one below: 2.95 becomes 3, while 2.5 becomes 2.
std::int32_t stage(float v) { return static_cast<std::int32_t>(v + 0.1f); }

void notAttached(RunState& rs, std::int32_t ec, std::int32_t equip, std::int32_t object) {
    errorBox(rs,
             {"EQUIP-CTRL: " + nameOf(rs, ec) + " references", "component: " + nameOf(rs, equip) + " but that component",
              "is not attached to: " + nameOf(rs, object)},
             "Referenced component not attached", kCaption);
}

// Sets up one record; false when the set-up must stop.
bool setupOne(RunState& rs, std::int32_t ec) {
    // The set-up rewrites the record in place: item 9 turns from a component number into a node,
    // and the item 9 and extra stages turn from floats into integers in the same words. It must
    // therefore run once per record, before FLUID_EQUIPCTRL reads it.
    const std::int32_t type = I(rs, ec, e::kControlledType);
    const int okind = objectKind(type);
    if (okind != 0) resolveComponent(rs, ec, e::kObject, okind);
    else setI(rs, ec, e::kObject, 0);
    const std::int32_t object = I(rs, ec, e::kObject);
    for (int r = 1; r <= e::kRanges; ++r) {
        // A positive limit, an item 9 or a positive extra stage raises the active count to r. The
        // list entries by themselves do not.
        if (R(rs, ec, e::kRangeLimit + r) > 0.0f) setI(rs, ec, e::kActiveRanges, r);
        std::int32_t taken = 0;
        for (int t = 1; t <= e::kLists; ++t) {
            const Target tg = target(t, type);
            // Starts empty for each list, so the duplicate test below compares units within one
            // list of one range.
            std::vector<std::int32_t> inList;
            for (int j = 1; j <= e::kEntries; ++j) {
                const int w = e::entry(r, t, j);
                const std::int32_t n = I(rs, ec, w);
                // A list ends at its first entry that is not positive; entries after a gap are not
                // read.
                if (n <= 0) break;
                if (tg.kind == 0) break;
                const std::int32_t equip = JCOMPONENT(rs, tg.kind, n);
                if (equip == 0) return false;
                const std::int32_t nd = LOCATENODE(rs, 0, 0, equip, object, tg.nodeType, tg.subtype);
                if (nd == 0) {
                    notAttached(rs, ec, equip, object);
                    return false;
                }
                // A repeated unit is reported and skipped, so it takes no position and its
                // capacity is not summed twice. The set-up goes on, unlike after a unit that is
                // not attached.
                if (std::find(inList.begin(), inList.end(), nd) != inList.end()) {
                    errorBox(rs,
                             {"EQUIP-CTRL: " + nameOf(rs, ec) + " references",
                              "component: " + nameOf(rs, equip) + " twice in range" + fortio::editI(r, 2),
                              "A component can be listed only once in each range."},
                             "Same component twice in same range", kCaption);
                    continue;
                }
                // The lists of a range share one block of kEntries positions. One unit more would
                // land in the block of the next range.
                if (taken >= e::kEntries) {
                    errorBox(rs, {"EQUIP-CTRL: " + nameOf(rs, ec) + " has more than 10", "components total in a load range."},
                             "Too many components in list", kCaption);
                    return false;
                }
                inList.push_back(nd);
                ++taken;
                // Units are packed without gaps in list order, whichever list they came from. The
                // third unit of range 2 gets position kEntries + 3, which the hourly routine finds
                // again as base + j.
                const int p = e::kEntries * (r - 1) + taken;
                setI(rs, ec, e::kPosNode + p, nd);
                const std::int32_t s = stage(R(rs, ec, w + e::kStageOffset));
                setI(rs, ec, e::kPosStage + p, s);
                // The highest stage in the range is where the hourly stage loop stops, so each
                // source of a stage (list unit, item 9, extra) has to raise it.
                if (s > I(rs, ec, e::kRangeTopStage + r)) setI(rs, ec, e::kRangeTopStage + r, s);
                const float mx = R(rs, ec, w + e::kMaxOffset);
                setR(rs, ec, e::kPosMax + p, mx == 0.0f ? kNoLimit : mx);
            }
        }
        setI(rs, ec, e::kRangeCount + r, taken);
        const std::int32_t item9 = I(rs, ec, e::kItem9 + r);
        if (item9 > 0) {
            setI(rs, ec, e::kActiveRanges, r);
            const std::int32_t equip = JCOMPONENT(rs, pw::kind::kEquip9, item9);
            if (equip == 0) return false;
            const std::int32_t nd = LOCATENODE(rs, 0, 0, equip, object, cn::kEquipNodeType, 0);
            if (nd == 0) {
                notAttached(rs, ec, equip, object);
                return false;
            }
            // From here on the word holds a node, which the range choice of FLUID_EQUIPCTRL reads
            // directly for its capacity.
            setI(rs, ec, e::kItem9 + r, nd);
            const std::int32_t s = stage(R(rs, ec, e::kItem9Stage + r));
            setI(rs, ec, e::kItem9Stage + r, s);
            if (s > I(rs, ec, e::kRangeTopStage + r)) setI(rs, ec, e::kRangeTopStage + r, s);
            if (R(rs, ec, e::kItem9Max + r) == 0.0f) setR(rs, ec, e::kItem9Max + r, kNoLimit);
        }
        if (R(rs, ec, e::kExtraStage + r) > 0.0f) {
            setI(rs, ec, e::kActiveRanges, r);
            const std::int32_t s = stage(R(rs, ec, e::kExtraStage + r));
            setI(rs, ec, e::kExtraStage + r, s);
            if (s > I(rs, ec, e::kRangeTopStage + r)) setI(rs, ec, e::kRangeTopStage + r, s);
            if (R(rs, ec, e::kExtraCapacity + r) == 0.0f) setR(rs, ec, e::kExtraCapacity + r, kNoLimit);
        } else {
            // A zero or negative entry becomes integer 0, which the hourly routine reads as no
            // extra capacity, since its stages start at 1.
            setI(rs, ec, e::kExtraStage + r, 0);
        }
        // The first range that the active count does not reach ends the loop, so usable ranges
        // must follow one another from range 1.
        if (I(rs, ec, e::kActiveRanges) < r) break;
    }
    return true;
}

// Both words are written together, so that a unit switched off does not keep the load of an
// earlier pass.
void assign(RunState& rs, std::int32_t nd, float on, float load) {
    setR(rs, nd, cn::kOn, on);
    setR(rs, nd, cn::kLoad, load);
}

}  // namespace

void EQUIPCTRLSETUP(RunState& rs) {
    rs.plt.eqctrl.setI(plantwords::eqctrlblk::kPositions, e::kEntries);
    const std::int32_t n = countOf(rs, pw::kind::kEquipCtrl);
    if (firstOf(rs, pw::kind::kEquipCtrl) <= 0) return;
    // The first record that fails ends the whole set-up; the records after it stay as they were
    // entered.
    for (std::int32_t i = 1; i <= n; ++i)
        if (!setupOne(rs, recordAt(rs, pw::kind::kEquipCtrl, i))) return;
}

void FLUID_EQUIPCTRLDEFAULT(RunState& rs, std::int32_t list, float load, float& capacity, float& auxiliary,
                            std::int32_t& met) {
    // An empty list returns with these zeros and met 0. The overload and too-many-units paths also
    // leave capacity and met at 0.
    capacity = auxiliary = 0.0f;
    met = 0;
    const std::int32_t n = list > 0 ? listCount(rs, list) : 0;
    if (n <= 0) return;
    // A group of one unit (the common case, each pass of every loop) takes
    // it without the table of units the choice among several needs.
    if (n == 1) {
        const std::int32_t only = listItem(rs, list, 1);
        capacity = R(rs, only, cn::kCapacity);
        auxiliary = R(rs, only, cn::kAuxiliary);
        assign(rs, only, 1.0f, load);
        met = load <= capacity ? 1 : 0;
        return;
    }
    std::vector<std::int32_t> nd(static_cast<std::size_t>(n));
    for (std::int32_t i = 1; i <= n; ++i) nd[static_cast<std::size_t>(i - 1)] = listItem(rs, list, i);
    auto cap = [&](std::size_t i) { return R(rs, nd[i], cn::kCapacity); };
    // At 12 units the search tries 4095 combinations, and each further unit doubles that. Over the
    // limit all units are switched off, and met stays 0 to tell the caller that the load is not
    // carried.
    if (n > kMaxDefaultUnits) {
        const std::int32_t object = I(rs, nd[0], node::kAttached);
        errorBox(rs,
                 {"Component: " + nameOf(rs, object) + " has " + std::to_string(n) + " units to control,",
                  "more than the " + std::to_string(kMaxDefaultUnits) + " the default control can choose among.",
                  "Specify an EQUIP-CTRL for it."},
                 "Too many components for default control", kCaption);
        for (std::int32_t x : nd) assign(rs, x, 0.0f, 0.0f);
        return;
    }
    // The running set (second record word 10 positive), else the fallback set (-1).
    auto inSet = [&](std::size_t i, bool fallback) {
        const std::int32_t s = I(rs, nd[i], cn::kState);
        if (s <= 0) return false;
        const std::int32_t st = I(rs, s, cn::kStateRunning);
        return fallback ? st == -1 : st > 0;
    };
    // Call this only for a unit inSet has accepted: that test proves the state record number is
    // positive.
    auto setCap = [&](std::size_t i) { return R(rs, I(rs, nd[i], cn::kState), cn::kStateCapacity); };
    bool fallback = false;
    // The capacity of the set already running comes from the state records, not from this hour's
    // capacities. The fallback set is tried only when the running set adds up to 0.
    float rc = 0.0f;
    for (std::size_t i = 0; i < nd.size(); ++i)
        if (inSet(i, false)) rc += setCap(i);
    if (rc == 0.0f) {
        fallback = true;
        for (std::size_t i = 0; i < nd.size(); ++i)
            if (inSet(i, true)) rc += setCap(i);
    }
    // Best combination.
    const std::uint32_t combos = (1u << n) - 1u;
    // Bit i of a combination stands for nd[i]. With three units the numbers run from 1 to 7, and 5
    // means the first and third units.
    std::uint32_t best = 0;
    float bestC = 0.0f;
    bool feasible = false;
    for (std::uint32_t c = 1; c <= combos; ++c) {
        float cc = 0.0f;
        for (std::size_t i = 0; i < nd.size(); ++i)
            if (c & (1u << i)) cc += cap(i);
        // Until a combination can carry the load, the largest one is kept; the first that can
        // replaces it, whatever its size. After that the closest fit wins. With capacities 50 and
        // 80 and a load of 60, 50 is too small, 80 is taken, and 130 loses because its unused
        // share is 0.54 against 0.25.
        if (!feasible) {
            if (cc >= load) {
                best = c;
                bestC = cc;
                feasible = true;
            } else if (best == 0 || cc > bestC) {
                best = c;
                bestC = cc;
            }
        } else if (cc >= load && std::fabs(1.0f - load / cc) < std::fabs(1.0f - load / bestC)) {
            // The comparison is strict, so of two equally good combinations the lower number
            // stays, which favours units earlier in the list.
            best = c;
            bestC = cc;
        }
    }
    if (!feasible) {
        // Overload: every available unit runs, sharing by nominal capacity
        // (equally when no nominal capacity is known).
        float nominal = 0.0f;
        std::int32_t available = 0;
        for (std::size_t i = 0; i < nd.size(); ++i) {
            nominal += R(rs, nd[i], cn::kNominal);
            if (cap(i) >= 0.0f) ++available;
        }
        for (std::size_t i = 0; i < nd.size(); ++i) {
            // A negative capacity marks a unit that cannot run this hour. A capacity of 0 still
            // counts as available. The division by available below is reached only by units that
            // pass this test, so it cannot divide by 0.
            if (cap(i) < 0.0f) {
                assign(rs, nd[i], 0.0f, 0.0f);
                continue;
            }
            const float share = nominal != 0.0f ? R(rs, nd[i], cn::kNominal) / nominal : 1.0f / static_cast<float>(available);
            assign(rs, nd[i], 1.0f, load * share);
            auxiliary += R(rs, nd[i], cn::kAuxiliary);
        }
        return;
    }
    met = 1;
    // The running set stays on when it exceeds the load and its capacity is within 20% of the best
    // fit, so a slightly better fit does not swap units. A running set of 100 against a best of 85
    // is kept (0.15); against a best of 75 it is replaced (0.25).
    if (rc > load && std::fabs(rc - bestC) / rc < 0.2f) {
        for (std::size_t i = 0; i < nd.size(); ++i) {
            if (inSet(i, fallback)) {
                // Each unit takes its part of the set's capacity, so the loads add up to the load
                // asked for.
                assign(rs, nd[i], 1.0f, setCap(i) / rc * load);
                auxiliary += R(rs, nd[i], cn::kAuxiliary);
            } else {
                assign(rs, nd[i], 0.0f, 0.0f);
            }
        }
        capacity = rc;
        return;
    }
    capacity = bestC;
    for (std::size_t i = 0; i < nd.size(); ++i) {
        const float on = (best & (1u << i)) ? 1.0f : 0.0f;
        // The chosen units run at one common fraction. Capacities 50 and 80 under a load of 104
        // run at 0.8 and carry 40 and 64. The test on bestC avoids 0 / 0 when neither load nor
        // capacity is present.
        assign(rs, nd[i], on, bestC != 0.0f ? load / bestC * cap(i) * on : 0.0f);
        auxiliary += R(rs, nd[i], cn::kAuxiliary) * on;
    }
}

void FLUID_EQUIPCTRL(RunState& rs, std::int32_t control, std::int32_t list, float load, float& capacity,
                     float& auxiliary, std::int32_t& met) {
    capacity = auxiliary = 0.0f;
    met = 0;
    // Everything is switched off first, because the early returns below must leave nothing running
    // and the later steps write only to units of the chosen range.
    for (std::int32_t i = 1; list > 0 && i <= listCount(rs, list); ++i) assign(rs, listItem(rs, list, i), 0.0f, 0.0f);
    const std::int32_t ec = control;
    if (ec <= 0) return;
    const std::int32_t active = I(rs, ec, e::kActiveRanges);
    if (active <= 0) return;  // no range to choose: nothing runs
    // The record may name units of other ranges or units outside the list passed in; they are
    // cleared too, so a change of range leaves none of them on.
    for (std::int32_t r = 1; r <= active; ++r)
        for (std::int32_t j = 1; j <= I(rs, ec, e::kRangeCount + r); ++j)
            assign(rs, I(rs, ec, e::kPosNode + e::kEntries * (r - 1) + j), 0.0f, 0.0f);
    // What a position offers is the unit's capacity this hour, cut to the maximum given for it in
    // this range.
    auto posCap = [&](int p) { return std::min(R(rs, I(rs, ec, e::kPosNode + p), cn::kCapacity), R(rs, ec, e::kPosMax + p)); };
    // Range.
    std::int32_t range = active;
    // The first range whose limit reaches the load is used, and the last active range when none
    // does. With limits 100 and 250, a load of 180 takes range 2, and so does 300.
    for (std::int32_t r = 1; r <= active; ++r) {
        float limit = R(rs, ec, e::kRangeLimit + r);
        // A limit left at 0 is worked out each hour from what the range's equipment can offer, so
        // it moves with the capacities.
        if (limit == 0.0f) {
            for (std::int32_t j = 1; j <= I(rs, ec, e::kRangeCount + r); ++j) limit += posCap(e::kEntries * (r - 1) + j);
            const std::int32_t n9 = I(rs, ec, e::kItem9 + r);
            if (n9 > 0) limit += std::min(R(rs, n9, cn::kCapacity), R(rs, ec, e::kItem9Max + r));
            if (I(rs, ec, e::kExtraStage + r) > 0) {
                const float a = R(rs, ec, e::kExtraCapacity + r);
                limit = a == 0.0f ? kNoLimit : limit + a;
            }
        }
        if (limit >= load) {
            range = r;
            break;
        }
    }
    const std::int32_t positions = I(rs, ec, e::kRangeCount + range);
    const int base = e::kEntries * (range - 1);
    // Indexed from 1 like the positions. Entries stay 0 for units whose stage is not reached.
    std::vector<float> stageCap(static_cast<std::size_t>(positions) + 1, 0.0f);
    float assigned = 0.0f;
    std::int32_t last = 0;
    // Stages come on in order until their total exceeds the load. With two stages of 100, a load
    // of 150 needs both. A load of exactly 100 also brings on the second, because the test is
    // strict.
    for (std::int32_t s = 1; s <= I(rs, ec, e::kRangeTopStage + range); ++s) {
        float sum = 0.0f;
        for (std::int32_t j = 1; j <= positions; ++j) {
            if (I(rs, ec, e::kPosStage + base + j) != s) continue;
            // A unit that cannot run has a negative capacity; cut to 0, it does not eat into what
            // the other units of the stage offer.
            stageCap[static_cast<std::size_t>(j)] = std::max(0.0f, posCap(base + j));
            sum += stageCap[static_cast<std::size_t>(j)];
        }
        // The extra capacity counts towards meeting the load but not in assigned, because it
        // belongs to no unit here. Without a limit it ends the loop at its own stage.
        if (I(rs, ec, e::kExtraStage + range) == s) {
            const float a = R(rs, ec, e::kExtraCapacity + range);
            capacity += a > 0.0f ? a : kNoLimit;
        }
        capacity += sum;
        assigned += sum;
        last = s;
        if (capacity > load) {
            met = 1;
            break;
        }
    }
    if (met == 0) {
        // The range cannot carry the load: every unit that can run runs and
        // the load is shared in proportion to the units' nominal capacities,
        // so the shares add up to the load (on a loop the load is its flow,
        // which the units must pass between them). Units without a nominal
        // capacity share by what they offer this hour.
        if (assigned == 0.0f) return;  // nothing to share the load over
        // Only units able to run are summed, so the shares add up to 1. Nominal capacities 100 and
        // 300 split a load of 500 into 125 and 375, beyond the hourly capacities if need be.
        float nominal = 0.0f;
        for (std::int32_t j = 1; j <= positions; ++j) {
            const std::int32_t nd = I(rs, ec, e::kPosNode + base + j);
            if (R(rs, nd, cn::kCapacity) >= 0.0f) nominal += std::max(0.0f, R(rs, nd, cn::kNominal));
        }
        for (std::int32_t j = 1; j <= positions; ++j) {
            const std::int32_t nd = I(rs, ec, e::kPosNode + base + j);
            if (R(rs, nd, cn::kCapacity) < 0.0f) continue;
            const float share = nominal > 0.0f ? std::max(0.0f, R(rs, nd, cn::kNominal)) / nominal
                                               : stageCap[static_cast<std::size_t>(j)] / assigned;
            assign(rs, nd, 1.0f, load * share);
            auxiliary += R(rs, nd, cn::kAuxiliary);
        }
        return;
    }
    // Gives unit j the fraction f of its stage capacity. The auxiliary is scaled by the part of
    // the unit the maximum lets through, not by f: a unit of 200 held to 150 counts 75% of it.
    auto give = [&](std::int32_t j, float f) {
        const std::int32_t nd = I(rs, ec, e::kPosNode + base + j);
        const float sc = stageCap[static_cast<std::size_t>(j)];
        const float l = f * sc;
        assign(rs, nd, l > 0.0f ? 1.0f : 0.0f, l);
        const float c = R(rs, nd, cn::kCapacity);
        if (c > 0.0f) auxiliary += R(rs, nd, cn::kAuxiliary) * sc / c;
    };
    // Sharing 1 runs the units of all stages brought on at one fraction: 150 over two stages of
    // 100 gives each 0.75.
    if (I(rs, ec, e::kSharing) == 1) {
        const float f = assigned > 0.0f ? load / assigned : 0.0f;
        for (std::int32_t j = 1; j <= positions; ++j)
            if (I(rs, ec, e::kPosStage + base + j) <= last) give(j, f);
        return;
    }
    // Otherwise the stages fill one after the other. The same 150 over two stages of 100 runs the
    // first in full and the second at 0.5.
    float remaining = load;
    for (std::int32_t s = 1; s <= last; ++s) {
        float sum = 0.0f;
        for (std::int32_t j = 1; j <= positions; ++j)
            if (I(rs, ec, e::kPosStage + base + j) == s) sum += stageCap[static_cast<std::size_t>(j)];
        // Stage numbers may have gaps, or hold only units without capacity; skipping them avoids a
        // division by 0.
        if (sum == 0.0f) continue;
        const float f = std::min(1.0f, std::max(0.0f, remaining) / sum);
        for (std::int32_t j = 1; j <= positions; ++j)
            if (I(rs, ec, e::kPosStage + base + j) == s) give(j, f);
        remaining -= sum;
    }
}

}  // namespace engine
