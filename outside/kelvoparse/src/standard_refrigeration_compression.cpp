// Suction groups and compressors of the plant section: every keyword on the
// word the engine's suction-group and compressor routines read; numbers not
// given and without a default are written as the engine's "not given".
#include "standard_refrigeration_compression.h"

#include <cstring>
#include <string>

#include "engine/rfg/compression_words.h"
#include "model_values.h"

namespace kelvoparse::stdcompression {

namespace {

namespace sg = rfgwords::suctiongroup;
namespace cp = rfgwords::compressor;

// Stores a float in an integer word by its bytes; a plain conversion would round 0.5 to 0, while
// the bit pattern keeps it.
std::int32_t bits(float f) {
    std::int32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

// Marks a number as absent where 0 could be a real entry, such as a suction setpoint of 0 degrees.
// Keywords with a usable default get that default instead.
constexpr float kNotGiven = -66666.0f;
constexpr int kUnitTemperature = 8;
constexpr int kUnitDifference = 74;
constexpr int kUnitFlow = 11;  // lb/hr
constexpr int kUnitPressure = 103;
constexpr int kUnitKw = 28;
constexpr int kUnitKwPerFlow = 105;

// Reads the keywords of one component into a zeroed record that the caller has already added to
// its block. Words that no line sets remain 0.
class Writer : public ModelValues {
public:
    explicit Writer(stdplant::Context& c) : ModelValues(c.model, c.metric, c.errors), c_(c) {}

    // A missing schedule and a context without a scheduleNumber function both give 0.
    int schedule(int ref, const char* keyword) const {
        const int s = target(ref, keyword);
        return s > 0 && c_.scheduleNumber ? c_.scheduleNumber(s) : 0;
    }
    // Turns a reference keyword into the position of the named component, the form in which
    // records refer to each other.
    int at(int ref, const char* keyword) const { return position(target(ref, keyword)); }
    // Names take exactly 32 bytes, words 0 to 7. The blanks matter: they replace the zeros of the
    // new record, and no terminator is written.
    static void putName(std::int32_t* w, const std::string& name) {
        std::string s = name.substr(0, 32);
        s.resize(32, ' ');
        std::memcpy(w, s.data(), 32);
    }

    // The setpoint, midpoint and float limits have no default and may carry the "not given" mark,
    // while the throttling range falls back to 2 and the bypass superheat to 10.
    void group(int ref, std::int32_t* w) {
        putName(w, m_.Name(ref));
        auto R = [&](int word, float v) { w[word] = bits(v); };
        w[sg::kSystem] = at(ref, "REFG-SYSTEM");
        w[sg::kDischargeCircuit] = at(ref, "DISCHARGE-CKT");
        R(sg::kSetptT, num(ref, "SUCTION-SETPT-T", kUnitTemperature, kNotGiven));
        w[sg::kCtrl] = code(ref, "SUCTION-CTRL", 0);
        R(sg::kMidpointT, num(ref, "MIDPOINT-T", kUnitTemperature, kNotGiven));
        w[sg::kMidpointSchedule] = schedule(ref, "MIDPOINT-SCH");
        R(sg::kThrottle, num(ref, "THROTTLE-RANGE", kUnitDifference, 2.0f));
        R(sg::kFloatUpper, num(ref, "MAX-FLOAT-T", kUnitTemperature, kNotGiven));
        R(sg::kFloatLower, num(ref, "MIN-FLOAT-T", kUnitTemperature, kNotGiven));
        w[sg::kCycleLastStage] = code(ref, "CYCLE-LAST-STAGE", 0);
        w[sg::kEquipCtrl] = at(ref, "EQUIP-CTRL");
        w[sg::kHotGasBypass] = code(ref, "HOT-GAS-BYPASS", 0);
        R(sg::kHgbSetptT, num(ref, "HGB-SETPT-T", kUnitTemperature, kNotGiven));
        w[sg::kHgbCircuit] = at(ref, "HGB-CKT");
        w[sg::kHgbLiquidCircuit] = at(ref, "HGB-LIQUID-CKT");
        R(sg::kHgbSuperheat, num(ref, "HGB-SUPERHEAT", kUnitDifference, 10.0f));
        R(sg::kAuxKw, num(ref, "AUX-KW", kUnitKw, 0.0f));
        w[sg::kAuxMode] = code(ref, "AUX-MODE", 1);
        w[sg::kAuxSchedule] = schedule(ref, "AUX-SCH");
        w[sg::kAuxMeter] = at(ref, "AUX-METER");
        w[sg::kEndUseRef] = 0;
        w[sg::kReportFlag] = code(ref, "REPORT-PS-H", 0);
        // Reads back two words set above, so it must stay after them. The error is only recorded:
        // the group's record stays in the block and later positions do not shift.
        if (w[sg::kHotGasBypass] == 1 && w[sg::kHgbCircuit] == 0)
            error(ref, "HGB-CKT", "a hot-gas bypass needs the suction circuit that receives the gas");
    }

    void compressor(int ref, std::int32_t* w) {
        putName(w, m_.Name(ref));
        auto R = [&](int word, float v) { w[word] = bits(v); };
        // The group is kept because it serves three words: its own position, the default discharge
        // circuit and the system at the end.
        const int g = target(ref, "SUCTION-GROUP");
        w[cp::kType] = code(ref, "TYPE", 1);
        w[cp::kSuctionGroup] = position(g);
        // Not given: the circuit its suction group discharges into.
        const int d = target(ref, "DISCHARGE-CKT");
        // A compressor's own DISCHARGE-CKT wins. If it has none and its group discharges into the
        // third circuit, the word is 3; with no group either, there is no component to refer to.
        w[cp::kDischargeCircuit] = position(d != 0 ? d : (g != 0 ? target(g, "DISCHARGE-CKT") : 0));
        // Capacity and size fraction are passed on as found, each with its own "not given" mark;
        // nothing here checks that one of them is present.
        R(cp::kCapacity, num(ref, "CAPACITY", kUnitFlow, kNotGiven));
        R(cp::kSizeFraction, num(ref, "SIZE-FRACTION", 0, kNotGiven));
        w[cp::kCapFT] = at(ref, "CAP-FT");
        w[cp::kCapFSH] = at(ref, "CAP-FSH");
        w[cp::kMinPlrFT] = at(ref, "MIN-PLR-FT");
        R(cp::kPower, num(ref, "POWER", kUnitKw, kNotGiven));
        R(cp::kKwPerFlow, num(ref, "KW/FLOW", kUnitKwPerFlow, kNotGiven));
        R(cp::kCop, num(ref, "COP", 0, kNotGiven));
        w[cp::kPowerFT] = at(ref, "POWER-FT");
        w[cp::kPowerFSH] = at(ref, "POWER-FSH");
        w[cp::kPowerFPlr] = at(ref, "POWER-FPLR");
        R(cp::kMaxKw, num(ref, "MAX-KW", kUnitKw, 0.0f));
        // No rated conditions: 0 for all three (no rated data).
        R(cp::kRatedSuctionT, num(ref, "RATED-SUCTION-T", kUnitTemperature, 0.0f));
        R(cp::kRatedCondT, num(ref, "RATED-COND-T", kUnitTemperature, 0.0f));
        R(cp::kRatedSuperheat, num(ref, "RATED-SUPERHEAT", kUnitDifference, 0.0f));
        R(cp::kMaxPressRise, num(ref, "MAX-PRESS-RISE", kUnitPressure, 0.0f));
        w[cp::kCapCtrl] = code(ref, "CAP-CTRL", 0);
        R(cp::kUnloadMidT, num(ref, "UNLOAD-MID-T", kUnitTemperature, kNotGiven));
        R(cp::kUnloadWidth, num(ref, "UNLOAD-RANGE", kUnitDifference, kNotGiven));
        R(cp::kMaxCtrlSignal, num(ref, "MAX-CTRL-SIGNAL", 0, 1.0f));
        R(cp::kMinCtrlSignal, num(ref, "MIN-CTRL-SIGNAL", 0, 0.0f));
        R(cp::kMinUnloadRatio, num(ref, "MIN-UNLOAD-RATIO", 0, 0.0f));
        R(cp::kAuxKw, num(ref, "AUX-KW", kUnitKw, 0.0f));
        w[cp::kAuxMode] = code(ref, "AUX-MODE", 1);
        w[cp::kAuxSchedule] = schedule(ref, "AUX-SCH");
        w[cp::kAuxMeter] = at(ref, "AUX-METER");
        w[cp::kElecMeter] = at(ref, "ELEC-METER");
        w[cp::kEndUseRef] = 0;
        w[cp::kReportFlag] = code(ref, "REPORT-PS-H", 0);
        // The system is not read from the compressor but through its suction group, so a
        // compressor without a group gets 0.
        w[cp::kSystem] = g != 0 ? at(g, "REFG-SYSTEM") : 0;
        // Reads the keyword again with a default of 0, because the stored word holds the bits of a
        // float and perhaps the "not given" mark. The negated comparison catches an absent, zero
        // or negative width, and NaN as well.
        if (w[cp::kCapCtrl] == 1 && !(num(ref, "UNLOAD-RANGE", kUnitDifference, 0.0f) > 0.0f))
            error(ref, "UNLOAD-RANGE", "unloading by suction temperature needs the width of its range");
    }

private:
    stdplant::Context& c_;
};

}  // namespace

// These lengths must be the ones appendCompression() adds per record, or a reader stepping through
// a block would lose its place.
std::int32_t recordLength(int kind) {
    if (kind == sg::kKind) return kGroupLength;
    return kind == cp::kKind ? kCompressorLength : 0;
}

// Both loops keep the order of components(), on which the positions stored in other records
// depend. Groups and compressors go to separate blocks.
void appendCompression(stdplant::Context& ctx, std::map<int, std::vector<std::int32_t>>& blocks,
                       std::map<int, int>& count) {
    Writer wr(ctx);
    for (int ref : wr.components("SUCTION-GROUP")) {
        auto& b = blocks[sg::kKind];
        b.resize(b.size() + kGroupLength, 0);
        ++count[sg::kKind];
        // Taken only after the resize, since growing the vector may move its data. The record is
        // the last kGroupLength words of the block.
        wr.group(ref, b.data() + b.size() - kGroupLength);
    }
    for (int ref : wr.components("COMPRESSOR")) {
        auto& b = blocks[cp::kKind];
        b.resize(b.size() + kCompressorLength, 0);
        ++count[cp::kKind];
        wr.compressor(ref, b.data() + b.size() - kCompressorLength);
    }
}

// Chooses the kind code written for the curve ref, whose curve type code is type. An explicit
// CURVE-KIND wins, then the compressor exception, then the type itself.
std::int32_t curveKindCode(const cindrel::Model& model, bool metric, int ref, std::int32_t type) {
    // Built with no error list, so this lookup adds no messages of its own.
    const ModelValues v(model, metric, nullptr);
    if (v.has(ref, "CURVE-KIND")) return v.code(ref, "CURVE-KIND", type);
    // A compressor reads word 8 as its curve's kind: a type code that reads
    // as a kind would size or scale the compressor wrongly, so a curve a
    // compressor names without CURVE-KIND is written as an ordinary curve.
    const bool readAsKind = type == 7 || type == 14 || type == 15 || type == 21;
    // The search through the compressors is needed for these four codes only. Type 7 named by some
    // compressor's POWER-FT gives 0; type 7 that no compressor names stays 7; type 3 is returned
    // without a search.
    if (readAsKind)
        for (int c : v.components("COMPRESSOR"))
            for (const char* kw : {"CAP-FT", "CAP-FSH", "MIN-PLR-FT", "POWER-FT", "POWER-FSH", "POWER-FPLR"})
                if (v.target(c, kw) == ref) return 0;
    return type;
}

}  // namespace kelvoparse::stdcompression
