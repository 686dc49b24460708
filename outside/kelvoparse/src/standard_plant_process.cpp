// Process-load records of the plant section: the PROCESS-LOAD keywords on the
// words the engine's process-load routines read, the kind and loop service
// from TYPE, the loop, schedule, zone and meter numbers, and the defaults of
// the words no keyword sets (a counterflow exchanger, a two-way valve).
#include "standard_plant_process.h"

#include <cmath>
#include <cstring>
#include <string>

#include "cindrel/tables.h"
#include "engine/plt/process.h"
#include "engine/plt/words.h"
#include "engine/rfg/network.h"
#include "kelvoparse/control.h"

namespace kelvoparse::stdprocess {

namespace {

namespace pl = engine::plantwords::procload;
namespace pr = engine::plantwords::procrefg;
namespace pw = engine::plantwords;

// The record is an array of 32-bit integers, so a real number is stored as its bit pattern, not
// converted: 1.0f becomes 0x3F800000, not 1. Copying with memcpy avoids the undefined behaviour of
// reading a float through an integer pointer.
std::int32_t bits(float f) {
    std::int32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

// Loads are entered in millions of Btu/h and stored in Btu/h, so an input of 0.5 is written as
// 500000.
constexpr float kBtuPerMBtu = 1.0e6f;
// Unit numbers count from 1; num() subtracts 1 to index the unit table and takes 0 as "no unit".
constexpr int kUnitMBtuPerHour = 34, kUnitHead = 128, kUnitTemperature = 8, kUnitGpm = 52, kUnitKw = 28;
constexpr int kUnitTempDifference = 74, kUnitPsi = 103;
// PROCESS-LOAD-TYPE symbol values of the dictionary.
constexpr int kDomHotWater = 1, kProcessHw = 2, kProcessChw = 3, kProcessRefg = 4;
constexpr int kCounterflow = 1, kTwoWay = 2;

// Reads one component's keywords with fallbacks and turns references into the numbers stored in a
// record. It keeps a reference to the context, which must therefore outlive it.
class Writer {
public:
    explicit Writer(stdplant::Context& c) : c_(c), m_(c.model), t_(c.model.tables()) {}
    // A command's components have consecutive references, so the list follows input order; a
    // command name that is not found gives an empty list.
    std::vector<int> components(const char* name) const {
        std::vector<int> r;
        const int c = m_.CommandIndex(name);
        if (c <= 0) return r;
        const auto& cr = t_.command(c);
        for (int i = 0; i < cr.numComponents; ++i) r.push_back(cr.firstReference + i);
        return r;
    }
    // False for an unknown keyword, a reserved-word value or a value of status 0. The output may
    // already be overwritten by then, so callers use it only after a true result.
    bool given(int ref, const char* keyword, cindrel::Value& v) const {
        const int k = m_.KeywordIndex(m_.CommandOfReference(ref), keyword, m_.ComponentSet(ref));
        if (k <= 0) return false;
        v = m_.Get(ref, k, 0);
        return cindrel::ReservedKindOf(v.word) == cindrel::kReservedNone && v.status != 0;
    }
    // A number in English units. absolute: a temperature (offset 32 F from
    // metric); otherwise a temperature keyword is a difference.
    float num(int ref, const char* keyword, int units, float dflt, bool absolute = false) const {
        cindrel::Value v;
        if (!given(ref, keyword, v)) return dflt;
        // Defaulted values skip the conversion even with metric input; only values of another
        // status are divided by the unit's factor.
        if (!c_.metric || units <= 0 || v.status == cindrel::kStatusDefault || v.status == cindrel::kStatusDefaultExpr)
            return v.number;
        const UnitType& u = UnitTable()[static_cast<std::size_t>(units - 1)];
        const float e = static_cast<float>(v.number / u.factor);
        return absolute ? e + 32.0f : e;
    }
    // A code-word's value is an index into the symbol table, valid from 1 to the symbol count
    // inclusive; outside that range the fallback is returned.
    int code(int ref, const char* keyword, int dflt) const {
        cindrel::Value v;
        if (!given(ref, keyword, v)) return dflt;
        if (v.word <= 0 || v.word > t_.symbolCounts()[0]) return dflt;
        return t_.symbol(v.word).value;
    }
    // Follows the symbol to the component it names. Symbols of type 100 and above yield 0, the
    // same result as an absent keyword.
    int target(int ref, const char* keyword) const {
        cindrel::Value v;
        if (!given(ref, keyword, v)) return 0;
        if (v.word <= 0 || v.word > t_.symbolCounts()[0]) return 0;
        const auto& s = t_.symbol(v.word);
        return s.symbolType < 100 ? s.reference : 0;
    }
    // Input position within the component's own command, counted from 1: with a first reference of
    // 12, reference 14 gives 3. Zero stands for no component.
    int position(int ref) const {
        if (ref <= 0) return 0;
        const int c = m_.CommandOfReference(ref);
        return c > 0 ? ref - t_.command(c).firstReference + 1 : 0;
    }
    // Schedule numbers come from the context's callback; without a callback, or without a
    // schedule, the word is 0.
    int schedule(int ref, const char* keyword) const {
        const int s = target(ref, keyword);
        return s > 0 && c_.scheduleNumber ? c_.scheduleNumber(s) : 0;
    }
    // The air side numbers zones in the order of their systems, then the zones of no system.
    int zoneNumber(int zoneRef) const {
        if (zoneRef <= 0) return 0;
        const int cZone = m_.CommandIndex("ZONE");
        int n = 0;
        // Example: if the only system holds Z3 and Z1, and the input order is Z1, Z2, Z3, then Z3
        // is 1, Z1 is 2 and Z2 is 3.
        std::vector<int> seen;
        for (int s : components("SYSTEM"))
            for (int z : m_.Children(s, cZone)) {
                seen.push_back(z);
                ++n;
                if (z == zoneRef) return n;
            }
        for (int z : components("ZONE")) {
            bool listed = false;
            for (int q : seen) listed = listed || q == z;
            // Zones already counted under a system are passed over, or the numbers after them
            // would shift.
            if (listed) continue;
            ++n;
            if (z == zoneRef) return n;
        }
        return 0;
    }
    // Errors are collected, not thrown, so the record is still completed and later loads are
    // checked too. Without an error list the message is dropped.
    void error(int ref, const std::string& keyword, const std::string& message) {
        if (c_.errors) c_.errors->push_back({ref > 0 ? m_.Name(ref) : std::string(), keyword, message});
    }
    void warn(int ref, const std::string& keyword, const std::string& message) {
        if (c_.warnings) c_.warnings->push_back("PROCESS-LOAD \"" + m_.Name(ref) + "\" " + keyword + ": " + message);
    }
    stdplant::Context& c_;
    const cindrel::Model& m_;
    cindrel::Tables t_;
};

}  // namespace

std::int32_t recordLength(int kind) { return kind == pw::kind::kProcessLoad ? kProcessLength : 0; }

void appendProcessLoads(stdplant::Context& ctx, std::map<int, std::vector<std::int32_t>>& blocks,
                        std::map<int, int>& count) {
    Writer w(ctx);
    const auto loads = w.components("PROCESS-LOAD");
    // Returning before the map is indexed keeps an input without process loads from creating an
    // empty block.
    if (loads.empty()) return;
    auto& block = blocks[pw::kind::kProcessLoad];
    for (int ref : loads) {
        // Words start at zero, so those that a load's type does not set stay 0, such as the loop
        // word of a refrigerated load.
        std::vector<std::int32_t> rec(static_cast<std::size_t>(kProcessLength), 0);
        auto W = [&](int word) -> std::int32_t& { return rec[static_cast<std::size_t>(word)]; };
        auto R = [&](int word, float v) { W(word) = bits(v); };
        std::string s = w.m_.Name(ref);
        // The name fills exactly 32 bytes, words 0 to 7: shorter names are padded with blanks,
        // longer ones cut.
        s.resize(32, ' ');
        std::memcpy(rec.data(), s.data(), 32);
        const int type = w.code(ref, "TYPE", kDomHotWater);
        const bool dhw = type == kDomHotWater;
        const bool refg = type == kProcessRefg;
        W(pl::kKind) = refg ? pl::kRefrigeration : dhw ? pl::kDhw : pl::kFluid;
        // Chilled water gets service 3, other fluid loads 1; domestic hot water and refrigeration
        // get 0.
        W(pl::kLoopService) = type == kProcessChw ? 3 : (dhw || refg) ? 0 : 1;
        R(pl::kMultiplier, w.num(ref, "MULTIPLIER", 0, 1.0f));
        if (refg) {
            // Cooled by refrigerant: the two circuits instead of a loop.
            if (w.target(ref, "CIRCULATION-LOOP") != 0)
                w.warn(ref, "CIRCULATION-LOOP", "a PROCESS-REFG load is served by its refrigerant circuits; the loop is ignored");
            for (auto [word, keyword] : {std::pair{pr::kLiquidCircuit, "LIQUID-CKT"}, std::pair{pr::kSuctionCircuit, "SUCTION-CKT"}}) {
                const int c = w.target(ref, keyword);
                if (c == 0) w.error(ref, keyword, "a PROCESS-REFG load needs its liquid and suction refrigerant circuits");
                // A missing circuit reports an error and leaves position 0 in its word.
                W(word) = w.position(c);
            }
            // The sign of the entered load is discarded, so -0.2 and 0.2 both give 200000 Btu/h.
            R(pl::kDesignLoad, std::fabs(w.num(ref, "DESIGN-LOAD", kUnitMBtuPerHour, 0.0f)) * kBtuPerMBtu);
            // A slope takes no 32 F offset, unlike the evaporating temperature on the next line,
            // which is an absolute temperature.
            R(pl::kProcessTempSlope, w.num(ref, "PROCESS-T-SLOPE", kUnitTemperature, 0.0f));
            R(pr::kDesignEvapTemp, w.num(ref, "DESIGN-EVAP-T", kUnitTemperature, 20.0f, true));
            R(pr::kDesignSuperheat, w.num(ref, "DESIGN-SUPERHT", kUnitTempDifference, 10.0f));
            R(pr::kLiquidLineDp, w.num(ref, "LIQUID-DP", kUnitPsi, 0.0f));
            R(pr::kSuctionLineDt, w.num(ref, "SUCTION-DT", kUnitTempDifference, 0.0f));
        } else {
            const int loop = w.target(ref, "CIRCULATION-LOOP");
            if (loop == 0) w.error(ref, "CIRCULATION-LOOP", "a process load needs the circulation loop it draws from");
            W(pl::kLoop) = w.position(loop);
        }
        if (dhw) {
            // For domestic hot water the design-load word carries the process flow, not a heat
            // rate.
            R(pl::kDesignLoad, w.num(ref, "PROCESS-FLOW", kUnitGpm, 0.0f));
            R(pl::kRecircFlow, w.num(ref, "RECIRC-FLOW", kUnitGpm, 0.0f));
            R(pl::kHead3, w.num(ref, "RECIRC-HEAD", kUnitHead, 10.0f));
        } else if (!refg) {
            const float load = std::fabs(w.num(ref, "DESIGN-LOAD", kUnitMBtuPerHour, 0.0f)) * kBtuPerMBtu;
            R(pl::kDesignLoad, load);
            const float dt = std::fabs(w.num(ref, "DESIGN-DT", kUnitTemperature, 0.0f));
            // A zero load may leave out its temperature difference. The negated comparison also
            // catches a NaN, which "dt <= 0" would let through.
            if (load > 0.0f && !(dt > 0.0f))
                w.error(ref, "DESIGN-DT", "a fluid process load needs a DESIGN-DT above 0");
            R(pl::kDesignDt, dt);
            // Without an entered supply temperature, chilled water takes 44 F and other fluid
            // loads 180 F.
            R(pl::kDesignSupplyTemp,
              w.num(ref, "DESIGN-SUPPLY-T", kUnitTemperature, type == kProcessChw ? 44.0f : 180.0f, true));
            R(pl::kProcessTempSlope, w.num(ref, "PROCESS-T-SLOPE", kUnitTemperature, 0.0f));
            R(pl::kHead1, w.num(ref, "PROCESS-HEAD", kUnitHead, 10.0f));
            W(pl::kValveType) = kTwoWay;
            W(pl::kHxType) = kCounterflow;
        }
        // From here on the words are common to the three kinds of load.
        W(pl::kSchedule) = w.schedule(ref, "PROCESS-SCH");
        R(pl::kProcessTemp, w.num(ref, "PROCESS-T", kUnitTemperature, 120.0f, true));
        W(pl::kFlowLimitMode) = w.code(ref, "BALANCE-VALVE", 0);
        W(pl::kZone) = w.zoneNumber(w.target(ref, "ZONE-NAME"));
        R(pl::kConvFrac, w.num(ref, "CONV-FRAC", 0, 0.0f));
        R(pl::kRadFrac, w.num(ref, "RAD-FRAC", 0, 0.0f));
        R(pl::kLatFrac, w.num(ref, "LAT-FRAC", 0, 0.0f));
        R(pl::kAuxKw, w.num(ref, "AUX-KW", kUnitKw, 0.0f));
        const int auxSch = w.schedule(ref, "AUX-SCH");
        W(pl::kAuxSchedule) = auxSch;
        // The auxiliary mode depends on the schedule number, not on the keyword: a schedule that
        // resolves to 0 gives mode 1.
        W(pl::kAuxMode) = auxSch > 0 ? 4 : 1;
        const int em = w.target(ref, "ELEC-METER");
        // Loads that name no meter are put on meter 1, so this word is not 0 for an absent
        // reference as the others are.
        W(pl::kMeter) = em > 0 ? w.position(em) : 1;
        R(pl::kAuxConvFrac, w.num(ref, "AUX-CONV-FRAC", 0, 0.0f));
        R(pl::kAuxRadFrac, w.num(ref, "AUX-RAD-FRAC", 0, 0.0f));
        R(pl::kAuxLatFrac, w.num(ref, "AUX-LAT-FRAC", 0, 0.0f));
        W(pl::kReportPsH) = w.code(ref, "REPORT-PS-H", 0);
        // The block grows by one whole record as the count grows by one; the two must stay in
        // step, since records lie end to end without separators.
        block.insert(block.end(), rec.begin(), rec.end());
        ++count[pw::kind::kProcessLoad];
    }
}

}  // namespace kelvoparse::stdprocess
