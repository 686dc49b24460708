// Refrigeration records of the plant section: the REFG-SYSTEM and
// REFG-CIRCUIT words the engine's refrigeration routines read, the circuit
// attachments followed to their system and suction group, and the
// refrigeration rows of EQUIP-CTRL.
#include "standard_refrigeration.h"

#include "standard_refrigeration_compression.h"

#include <cstring>
#include <string>

#include "cindrel/tables.h"
#include "engine/plt/words.h"
#include "engine/rfg/network.h"
#include "engine/rfg/system.h"
#include "kelvoparse/control.h"
#include "model_values.h"

namespace kelvoparse::stdrefg {

namespace {

namespace sy = rfgwords::system;
namespace cw = rfgwords::circuit;

// Records are vectors of 32-bit integers, so a float goes in by its bit pattern: 1.0f is stored as
// 0x3F800000, not as the integer 1. The memcpy copies the bytes without breaking the aliasing
// rules, which a pointer cast would do.
std::int32_t bits(float f) {
    std::int32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

// Unit codes handed to num() with each keyword; ratios and factors pass 0 instead. A temperature
// and a temperature difference need separate codes, because a difference converts between unit
// systems without the 32-degree offset.
constexpr int kUnitTemperature = 8;
constexpr int kUnitDifference = 74;
constexpr int kUnitFlow = 11;     // lb/hr
constexpr int kUnitPressure = 103;
constexpr int kUnitKw = 28;
constexpr float kNeverHigh = 1.0e10f, kNeverLow = -1.0e10f;

// Fills one record at a time through a pointer to its word 0. The methods set only the words they
// know, so the caller must hand over a zeroed record of the full length. The context is held by
// reference and must outlive the writer.
class Writer : public ModelValues {
public:
    explicit Writer(stdplant::Context& c) : ModelValues(c.model, c.metric, c.errors), c_(c) {}

    // The test for ref > 0 comes first, so that the 0 of a keyword naming nothing is never looked
    // up in the model.
    bool isCommand(int ref, const char* name) const {
        return ref > 0 && m_.CommandOfReference(ref) == m_.CommandIndex(name);
    }
    // Gives 0 both when the keyword names no schedule and when the context carries no
    // scheduleNumber function to call.
    int schedule(int ref, const char* keyword) const {
        const int s = target(ref, keyword);
        return s > 0 && c_.scheduleNumber ? c_.scheduleNumber(s) : 0;
    }
    // The name fills words 0 to 7 as 32 bytes without a terminator: longer names are cut, shorter
    // ones padded with blanks. A name of 4 letters is followed by 28 blanks.
    static void putName(std::int32_t* w, const std::string& name) {
        std::string s = name.substr(0, 32);
        s.resize(32, ' ');
        std::memcpy(w, s.data(), 32);
    }

    void system(int ref, std::int32_t* w) {
        putName(w, m_.Name(ref));
        auto R = [&](int word, float v) { w[word] = bits(v); };
        w[sy::kRefrigerant] = position(target(ref, "REFRIGERANT"));
        // Read ahead of the other words because it is used twice: as the design condensing
        // temperature and as the default of COND-SETPT-T below. With DESIGN-COND-T at 100 and no
        // setpoint, both words hold 100.
        const float design = num(ref, "DESIGN-COND-T", kUnitTemperature, 105.0f);
        R(sy::kDesignWetBulb, num(ref, "DESIGN-WETBULB", kUnitTemperature, 78.0f));
        R(sy::kDesignCondT, design);
        R(sy::kSubcoolFactor, num(ref, "SUBCOOL-FACTOR", 0, 0.0f));
        w[sy::kSetptCtrl] = code(ref, "COND-SETPT-CTRL", 1);
        // An unset fixed setpoint holds the design condensing temperature.
        R(sy::kSetptT, num(ref, "COND-SETPT-T", kUnitTemperature, design));
        R(sy::kThrottle, num(ref, "COND-THROTTLE-R", kUnitDifference, 2.0f));
        w[sy::kSetptSchedule] = schedule(ref, "COND-SETPT-SCH");
        w[sy::kResetSchedule] = schedule(ref, "COND-RESET-SCH");
        R(sy::kApproach, num(ref, "COND-APPROACH-T", kUnitDifference, 15.0f));
        R(sy::kResetRatio, num(ref, "RESET-RATIO", 0, 1.0f));
        // The last argument picks the list entry, counted from 0. The four entries go to
        // consecutive words from kLoadResetMap, and an entry that is not given becomes 0.
        for (int k = 0; k < 4; ++k) R(sy::kLoadResetMap + k, num(ref, "LOAD-RESET-MAP", 0, 0.0f, k));
        R(sy::kMaxSetpt, num(ref, "MAX-COND-SETPT", kUnitTemperature, 0.0f));
        R(sy::kMinSetpt, num(ref, "MIN-COND-SETPT", kUnitTemperature, 0.0f));
        // An alarm not given never trips.
        R(sy::kMaxAlarm, num(ref, "MAX-ALARM-T", kUnitTemperature, kNeverHigh));
        R(sy::kMinAlarm, num(ref, "MIN-ALARM-T", kUnitTemperature, kNeverLow));
        w[sy::kBackfloodCtrl] = code(ref, "BACKFLOOD-CTRL", 0);
        R(sy::kBackfloodMinT, num(ref, "BACKFLOOD-MIN-T", kUnitTemperature, 0.0f));
        R(sy::kBackfloodMargin, num(ref, "BACKFLOOD-MARGIN", kUnitDifference, 0.0f));
        w[sy::kHtrecCtrl] = code(ref, "HTREC-CTRL", 0);
        R(sy::kHtrecCondT, num(ref, "HTREC-COND-T", kUnitTemperature, 0.0f));
        w[sy::kHtrecSchedule] = schedule(ref, "HTREC-SCH");
        R(sy::kHtrecMaxT, num(ref, "HTREC-MAX-T", kUnitTemperature, 0.0f));
        w[sy::kEquipCtrl] = position(target(ref, "EQUIP-CTRL"));
        w[sy::kLiquidPump] = position(target(ref, "LIQUID-PUMP"));
        w[sy::kElecMeter] = position(target(ref, "ELEC-METER"));
        R(sy::kAuxKw, num(ref, "AUX-KW", kUnitKw, 0.0f));
        w[sy::kAuxMode] = code(ref, "AUX-MODE", 1);
        w[sy::kAuxSchedule] = schedule(ref, "AUX-SCH");
        w[sy::kAuxMeter] = position(target(ref, "AUX-METER"));
        w[sy::kEndUse] = 0;
        w[sy::kReport] = code(ref, "REPORT-PS-H", 0);
    }

    // Attachment keyword of each circuit kind, with its feed code and word.
    struct Attach {
        // The three flags tell which circuit TYPE may use the keyword: liquid for code 1, suction
        // for 2, discharge for 3. The word member is the index in the circuit record that receives
        // the position of the named component.
        const char* keyword;
        int feed, word;
        bool liquid, suction, discharge;
    };
    // Row order matters: follow() takes the first row whose keyword is set, and circuit() writes
    // the first one it finds, so both settle on the same attachment when a circuit names several.
    static constexpr Attach kAttach[5] = {{"REFG-SYSTEM", 1, 27, true, false, true},
                                          {"SUCTION-GROUP", 2, 28, false, true, false},
                                          {"SUBCOOLER", 3, 29, true, false, false},
                                          {"DESUPERHEATER", 4, 30, false, true, false},
                                          {"REFG-CIRCUIT", 6, 31, true, true, true}};

    // System and suction group reached by following the attachments
    // (bounded by the number of circuits; a loop is an error).
    void follow(int ref, int& system, int& group) {
        system = group = 0;
        // The bound ends a walk that would otherwise never stop. Two circuits that name each other
        // give a bound of 4, so the loop makes five passes and then falls through to the error
        // below.
        const std::size_t bound = components("REFG-CIRCUIT").size() + 2;
        int cur = ref;
        for (std::size_t step = 0; step <= bound; ++step) {
            if (isCommand(cur, "REFG-CIRCUIT")) {
                int next = 0;
                for (const auto& a : kAttach)
                    if (target(cur, a.keyword)) {
                        next = target(cur, a.keyword);
                        break;
                    }
                // A circuit attached to nothing ends the walk with no owner and no error here;
                // circuit() reports it when it writes that circuit's own record.
                if (next == 0) return;
                cur = next;
                continue;
            }
            if (isCommand(cur, "REFG-SYSTEM")) {
                system = cur;
                return;
            }
            if (isCommand(cur, "SUCTION-GROUP")) {
                group = cur;
                // A suction group ends the walk too, since it names its system itself.
                system = target(cur, "REFG-SYSTEM");
                return;
            }
            // A subcooler or desuperheater: its own system or group.
            const int s = target(cur, "REFG-SYSTEM");
            const int g = target(cur, "SUCTION-GROUP");
            // The group is preferred to a system named directly, because it yields both results.
            // If the component names both, the system is the one its group belongs to.
            if (g) {
                group = g;
                system = target(g, "REFG-SYSTEM");
            } else if (s) {
                system = s;
            } else {
                // A subcooler names the circuit its liquid comes from.
                const int c = target(cur, "REFG-CIRCUIT") ? target(cur, "REFG-CIRCUIT") : target(cur, "LIQUID-CKT");
                // Nothing left to follow: both results stay 0, without an error.
                if (c == 0) return;
                cur = c;
                continue;
            }
            return;
        }
        // Reported against the circuit the walk started from, so each circuit that leads into the
        // loop gets its own message.
        error(ref, "REFG-CIRCUIT", "the circuits attached to each other form a loop");
        system = group = 0;
    }

    void circuit(int ref, std::int32_t* w) {
        putName(w, m_.Name(ref));
        auto R = [&](int word, float v) { w[word] = bits(v); };
        // Without a TYPE the side is 0, which matches none of the flags: the type code becomes 0
        // and any attachment is refused below.
        const int side = code(ref, "TYPE", 0);
        w[cw::kSide] = side;
        w[cw::kTypeCode] = side == 1 ? 11 : side == 2 ? 21 : side == 3 ? 31 : 0;
        int found = 0;
        for (const auto& a : kAttach) {
            const int t = target(ref, a.keyword);
            if (t == 0) continue;
            // Counted before the check of the TYPE, so a refused attachment still counts. A liquid
            // circuit that names only a suction group gets the refusal, but not the message that
            // it is attached to nothing.
            ++found;
            const bool allowed = (side == 1 && a.liquid) || (side == 2 && a.suction) || (side == 3 && a.discharge);
            if (!allowed) {
                error(ref, a.keyword, "a circuit of this TYPE cannot be attached by " + std::string(a.keyword));
                continue;
            }
            // Only the first attachment fills the feed code and its position word, so the two
            // agree and the other attachment words stay 0.
            if (found == 1) {
                w[cw::kFeed] = a.feed;
                w[a.word] = position(t);
            }
        }
        if (found == 0) error(ref, "TYPE", "the circuit \"" + m_.Name(ref) + "\" is attached to nothing");
        if (found > 1) error(ref, "TYPE", "the circuit \"" + m_.Name(ref) + "\" names more than one attachment");
        int system = 0, group = 0;
        // Runs even after the errors above and looks at the attachments without regard to TYPE, so
        // the owner words may be filled for a circuit that was refused.
        follow(ref, system, group);
        w[cw::kSystem] = position(system);
        // The walk can also find a group for a liquid circuit, for instance through a subcooler
        // that names one; only a suction circuit keeps it.
        w[cw::kSuctionGroup] = side == 2 ? position(group) : 0;
        R(cw::kDesignDT, num(ref, "DESIGN-DT", kUnitDifference, 0.0f));
        R(cw::kTempRise, num(ref, "TEMP-RISE", kUnitDifference, 0.0f));
        R(cw::kDesignFlowIn, num(ref, "DESIGN-FLOW", kUnitFlow, 0.0f));
        w[cw::kRegulator] = code(ref, "REGULATOR", 0);
        // The default is the engine's own constant from the circuit words, not 0 as for
        // HTREC-SETPT-T below.
        R(cw::kRegulatorT, num(ref, "REGULATOR-T", kUnitTemperature, cw::kNoRegulatorT));
        w[cw::kHtrecCtrl] = code(ref, "HTREC-CTRL", 0);
        R(cw::kHtrecSetptT, num(ref, "HTREC-SETPT-T", kUnitTemperature, 0.0f));
        w[cw::kHtrecSchedule] = schedule(ref, "HTREC-SCH");
        w[cw::kHtrecResetSchedule] = schedule(ref, "HTREC-RESET-SCH");
        R(cw::kRegulatorDp, num(ref, "REGULATOR-DP", kUnitPressure, 0.0f));
        R(cw::kRegulatorDpOff, num(ref, "REGULATOR-DP-OFF", kUnitPressure, 0.0f));
        w[cw::kEndUse] = 0;
        w[cw::kReport] = code(ref, "REPORT-PS-H", 0);
    }

private:
    stdplant::Context& c_;
};

}  // namespace

// Records are appended in the order components() lists them. Other records name them by their
// position in the block, so this order must not be changed, nor a component skipped.
void appendRefrigeration(stdplant::Context& ctx, std::map<int, std::vector<std::int32_t>>& blocks,
                         std::map<int, int>& count) {
    appendRefrigerants(ctx, blocks, count);
    Writer wr(ctx);
    for (int ref : wr.components("REFG-SYSTEM")) {
        auto& b = blocks[sy::kKind];
        b.resize(b.size() + kSystemLength, 0);
        ++count[sy::kKind];
        // The pointer is taken after the resize, which may move the block. It counts back from the
        // end: with two systems of 90 words the block holds 180, and the second record starts at
        // word 90.
        wr.system(ref, b.data() + b.size() - kSystemLength);
    }
    for (int ref : wr.components("REFG-CIRCUIT")) {
        auto& b = blocks[cw::kKind];
        b.resize(b.size() + kCircuitLength, 0);
        ++count[cw::kKind];
        wr.circuit(ref, b.data() + b.size() - kCircuitLength);
    }
    stdcompression::appendCompression(ctx, blocks, count);
    appendCondensers(ctx, blocks, count);
    appendExchangers(ctx, blocks, count);
    appendFixtures(ctx, blocks, count);
}

int systemOfCircuit(stdplant::Context& ctx, int ref) {
    int system = 0, group = 0;
    circuitOwners(ctx, ref, system, group);
    return system;
}

// Builds a new writer on the same context at each call, so a loop of circuits adds its error again
// each time this is asked.
void circuitOwners(stdplant::Context& ctx, int ref, int& system, int& group) {
    Writer wr(ctx);
    wr.follow(ref, system, group);
}

bool equipCtrlRow(stdplant::Context& ctx, int ref, std::int32_t* rec) {
    namespace e = engine::plantwords::eqctrl;
    Writer wr(ctx);
    const int group = wr.target(ref, "SUCTION-GROUP");
    const int system = wr.target(ref, "REFG-SYSTEM");
    // Returns before rec is touched, so the caller can still fill the row for another type of
    // equipment.
    if (group == 0 && system == 0) return false;
    // A control that names both is written as controlling the suction group; the object number
    // below makes the same choice, so type and number belong together.
    rec[e::kControlledType] = group ? e::kSuctionGroup : e::kRefgSystem;
    rec[e::kObject] = wr.position(group ? group : system);
    // Refrigerant flows: lb/hr, not MBtu/h.
    for (int r = 1; r <= e::kRanges; ++r)
        rec[e::kRangeLimit + r] = bits(wr.num(ref, "LOAD-RANGES", kUnitFlow, 0.0f, r - 1));
    return true;
}

}  // namespace kelvoparse::stdrefg
