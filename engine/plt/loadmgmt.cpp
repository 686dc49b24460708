// Load management: switches equipment controls and forces loops on or off by
// a trigger (schedule, outdoor temperature, zone temperature, loop load).
// Each imposition carries its group's priority; an object keeps only an
// imposition of higher priority than the one it already holds this hour.
#include <algorithm>
#include <cmath>

#include "engine/fortio/format.h"
#include "engine/messages.h"
#include "engine/weather.h"
#include "internal.h"

namespace engine {

using namespace plt;
namespace lm = plantwords::ldmgmt;

namespace {

// Turns the numbers in the record into record indices in place, so it must run just once per
// record: a second run would take an index for a component number. The limits below would be
// scaled twice as well.
void setup(RunState& rs, std::int32_t p) {
    setI(rs, p, lm::kAvailSchedule, scheduleIndex(rs, I(rs, p, lm::kAvailSchedule)));
    const std::int32_t type = I(rs, p, lm::kTriggerType);
    // The trigger word is read by type: a schedule, a zone or a loop. The outdoor trigger takes
    // its value straight from the weather and has nothing to resolve.
    if (type == lm::kSchedule) setI(rs, p, lm::kTrigger, scheduleIndex(rs, I(rs, p, lm::kTrigger)));
    else if (type == lm::kZone) setI(rs, p, lm::kTrigger, zoneIndex(rs, I(rs, p, lm::kTrigger)));
    else if (type == lm::kLoopLoad) {
        resolveComponent(rs, p, lm::kTrigger, pw::kind::kLoop);
        for (int k = 1; k <= lm::kGroups; ++k) {
            // Loop loads are compared in Btu/h, so a given limit of 1.5 becomes 1500000. An unset
            // limit is left alone, because the tests below and later compare it with the exact
            // marker value.
            const float v = R(rs, p, lm::kLimit + k);
            if (v != lm::kUnset) setR(rs, p, lm::kLimit + k, v * 1000000.0f);
        }
    }
    for (int k = 1; k <= lm::kGroups; ++k) {
        std::int32_t counts[3] = {0, 0, 0};
        for (int e = 1; e <= lm::kEntries; ++e) {
            const int words[3] = {lm::control(k, e), lm::loopOn(k, e), lm::loopOff(k, e)};
            const int kinds[3] = {pw::kind::kEquipCtrl, pw::kind::kLoop, pw::kind::kLoop};
            for (int l = 0; l < 3; ++l) {
                if (I(rs, p, words[l]) <= 0) continue;
                resolveComponent(rs, p, words[l], kinds[l]);
                // Keeps the position of the last used entry, not the number of entries: with
                // entries 1 and 3 filled it is 3. Walks up to this count must therefore skip gaps.
                counts[l] = e;
            }
        }
        setI(rs, p, lm::kControlCount + k, counts[0]);
        setI(rs, p, lm::kOnCount + k, counts[1]);
        setI(rs, p, lm::kOffCount + k, counts[2]);
        const std::int32_t n = counts[0] + counts[1] + counts[2];
        const float limit = R(rs, p, lm::kLimit + k);
        const std::string name = nameOf(rs, p);
        // The sum of positions serves only as a test for "has entries". An error does not stop the
        // walk, so later groups are still checked and reported.
        if (limit == lm::kUnset && n > 0) {
            errorBox(rs,
                     {"In Load Management: " + name + " control",
                      "group " + fortio::editI(k, 1) + " has equip-ctrl, loops-on or loops-off",
                      "specified, but has no control range specified."},
                     "Control Group has entries\n\rbut no control range", "LOAD-MANAGEMENT Errors");
        } else if (limit != lm::kUnset && limit != 0.0f && n == 0) {
            caution(rs, {"In Load Management: " + name + " control",
                         "group " + fortio::editI(k, 1) + " has a control range but no other entries.",
                         "Control will be via a different load management command, or", "by default."});
        } else if (n > 0) {
            // Ends as the highest group with both a limit and entries. A lower group with a range
            // but no entries is still walked by select, and choosing it imposes nothing.
            setI(rs, p, lm::kUsableGroups, k);
        }
    }
}

// The imposition words of the object an EQUIP-CTRL controls.
struct Imposition { int control, priority, history, kind; };
// Fills w and returns true for types 1 to 8; for other types w is untouched and the caller must
// skip the entry.
bool impositionOf(std::int32_t type, Imposition& w) {
    namespace l = pw::loop;
    switch (type) {
    // A loop reads the A words in its heating state and the B words when cooling, so one loop can
    // hold a control for each.
    case 2: case 3: case 4: w = {l::kImposedA, l::kPriorityA, l::kHistory, pw::kind::kLoop}; return true;
    case 1: case 5: w = {l::kImposedB, l::kPriorityB, l::kHistory, pw::kind::kLoop}; return true;
    case 6: w = {pw::meter::kImposedControl, pw::meter::kImposedPriority, pw::meter::kHistory, pw::kind::kMeter}; return true;
    case 7: w = {pw::suction::kImposedControl, pw::suction::kImposedPriority, pw::suction::kHistory, pw::kind::kSuctionGroup}; return true;
    case 8: w = {pw::refgsystem::kImposedControl, pw::refgsystem::kImposedPriority, pw::refgsystem::kHistory, pw::kind::kRefgSystem}; return true;
    default: return false;
    }
}

void flagHistory(RunState& rs, std::int32_t object, int word) {
    const std::int32_t h = I(rs, object, word);
    if (h > 0) ITERSETHSTY(rs, 1, h);
}

// Applies group k. The comparison is strict, so at equal priority the first imposition stays:
// after a 2, another 2 changes nothing but a 3 replaces it. A loop's priorities return to 0 at its
// day start, so a group of priority 0 cannot displace anything there.
void impose(RunState& rs, std::int32_t p, int k) {
    namespace l = pw::loop;
    const float priority = R(rs, p, lm::kPriority + k);
    for (int e = 1; e <= I(rs, p, lm::kControlCount + k); ++e) {
        const std::int32_t c = I(rs, p, lm::control(k, e));
        if (c <= 0) continue;
        Imposition w{};
        const std::int32_t object = I(rs, c, pw::eqctrl::kObject);
        if (object <= 0 || !impositionOf(I(rs, c, pw::eqctrl::kControlledType), w)) continue;
        // An object whose records are too short for the imposition words.
        if (lengthOf(rs, w.kind) <= std::max(w.control, w.priority)) continue;
        if (priority > R(rs, object, w.priority)) {
            setR(rs, object, w.priority, priority);
            // The priority is raised even when the same control is already in place, which shields
            // it from later, lower ones. The history is flagged only when the control really
            // changes.
            if (I(rs, object, w.control) != c) {
                setI(rs, object, w.control, c);
                flagHistory(rs, object, w.history);
            }
        }
    }
    // Loops-on go first, so a loop named in both lists of a group stays on: the off entry comes
    // with an equal priority and fails the strict test.
    for (int on = 1; on >= 0; --on) {
        const int count = I(rs, p, (on ? lm::kOnCount : lm::kOffCount) + k);
        for (int e = 1; e <= count; ++e) {
            const std::int32_t lp = I(rs, p, on ? lm::loopOn(k, e) : lm::loopOff(k, e));
            if (lp <= 0 || lengthOf(rs, pw::kind::kLoop) <= l::kForcedPriority) continue;
            if (priority > R(rs, lp, l::kForcedPriority)) {
                setR(rs, lp, l::kForcedPriority, priority);
                if (I(rs, lp, l::kForced) != on) {
                    setI(rs, lp, l::kForced, on);
                    flagHistory(rs, lp, l::kHistory);
                }
            }
        }
    }
}

// Mode 10 evaluates every trigger type; mode 30 repeats only the zone and loop load triggers. At
// most one group is imposed per call.
void select(RunState& rs, std::int32_t p, std::int32_t mode) {
    const std::int32_t type = I(rs, p, lm::kTriggerType);
    if (mode == 30 && type != lm::kZone && type != lm::kLoopLoad) return;
    const std::int32_t avail = I(rs, p, lm::kAvailSchedule);
    // The schedule must equal the given value exactly; a record without a schedule is available.
    if (avail > 0 && scheduleValue(rs, avail) != R(rs, p, lm::kAvailValue)) return;
    const std::int32_t trigger = I(rs, p, lm::kTrigger);
    float v = 0.0f;
    switch (type) {
    case lm::kSchedule: v = scheduleValue(rs, trigger); break;
    case lm::kOutdoor: v = rs.sim.weath.r(wth::kDryBulb); break;
    case lm::kZone:
        if (trigger <= 0) return;
        v = R(rs, trigger, mode == 10 ? pw::zone::kTemperature : pw::zone::kPassTemperature);
        break;
    case lm::kLoopLoad:
        if (trigger <= 0) return;
        v = std::fabs(R(rs, trigger, pw::loop::kLoad));
        break;
    default: return;
    }
    for (int k = 1; k <= I(rs, p, lm::kUsableGroups); ++k) {
        const float limit = R(rs, p, lm::kLimit + k);
        // Limits are upper bounds tried in group order, so they need to ascend. With limits 50 and
        // 70, a value of 60 or 70 picks group 2, and 80 picks none. A schedule trigger needs an
        // exact match instead.
        const bool chosen = type == lm::kSchedule ? limit == v : !(limit < v);
        if (chosen) {
            impose(rs, p, k);
            return;
        }
    }
}

}  // namespace

void LOADMANAGEMENT(RunState& rs, std::int32_t mode) {
    if (mode != 209 && mode != 10 && mode != 30) return;
    // Stored before the test for records, so the word is set even when there are none.
    if (mode == 209) rs.plt.ldmgmt.setI(plantwords::ldmgmtblk::kEntries, lm::kEntries);
    if (firstOf(rs, pw::kind::kLoadManagement) <= 0) return;
    const std::int32_t n = countOf(rs, pw::kind::kLoadManagement);
    // Records run in order, so at equal priority the earlier record keeps the object.
    for (std::int32_t i = 1; i <= n; ++i) {
        const std::int32_t p = recordAt(rs, pw::kind::kLoadManagement, i);
        if (mode == 209) setup(rs, p);
        else select(rs, p, mode);
    }
}

}  // namespace engine
