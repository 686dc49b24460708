// DESUPERHEATER (plant kind 26) and SUBCOOLER (plant kind 23) records of the
// plant section: every keyword on the word the engine's routines read
// (engine/rfg/exchanger_words.h), and the derived attachment words.
#include <cstring>
#include <string>

#include "engine/rfg/exchanger_words.h"
#include "engine/rfg/network.h"
#include "model_values.h"
#include "standard_refrigeration.h"

namespace kelvoparse::stdrefg {

namespace {

namespace dw = rfgwords::desuperheater;
namespace sw = rfgwords::subcooler;

// Keeps the bit pattern of a real in an integer word: 0.5f is stored as 0x3F000000, where a
// conversion would leave 0. Copying the bytes also avoids reading a float through an integer
// pointer, which the language does not allow.
std::int32_t bits(float f) {
    std::int32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

constexpr int kUnitHeat = 4, kUnitTemperature = 8, kUnitFlow = 11, kUnitUa = 14, kUnitKw = 28,
              kUnitDifference = 74, kUnitPressure = 103;

// Writes both exchanger kinds, which share the name and schedule helpers but have separate word
// maps, dw and sw. A word constant of one map must not be used in the other kind's record.
class ExchangerWriter : public ModelValues {
public:
    explicit ExchangerWriter(stdplant::Context& c) : ModelValues(c.model, c.metric, c.errors), c_(c) {}

    // Fills one zeroed desuperheater record. An input error is reported through error() and the
    // remaining words are still written, so the record keeps its full length.
    void desuperheater(int ref, std::int32_t* w) {
        name(ref, w);
        auto R = [&](int word, const char* keyword, int units, float dflt) { w[word] = bits(num(ref, keyword, units, dflt)); };
        auto P = [&](const char* keyword) { return position(target(ref, keyword)); };
        w[dw::kTypeCode] = code(ref, "TYPE", dw::kInjection);
        // The gas goes to a suction group or to a circuit: exactly one.
        const int group = target(ref, "GAS-SUCTION-GRP"), circuit = target(ref, "GAS-CKT");
        // The two tests are equal when both targets are named or when neither is, so this one
        // comparison catches both mistakes.
        if ((group != 0) == (circuit != 0))
            error(ref, "GAS-SUCTION-GRP",
                  "the desuperheater \"" + m_.Name(ref) + "\" must name exactly one of GAS-SUCTION-GRP and GAS-CKT");
        // The feed word tells which of the two target words applies, so the pair must be set
        // together. If both targets were named, the suction group wins and kGasTarget stays 0; if
        // neither was, the feed word keeps the 0 of the cleared block.
        if (group != 0) {
            w[rfgwords::desuperheater::kFeed] = rfgwords::feed::kSuctionGroup;
            w[dw::kGasGroup] = position(group);
        } else if (circuit != 0) {
            w[rfgwords::desuperheater::kFeed] = rfgwords::feed::kCircuit;
            w[dw::kGasTarget] = position(circuit);
        }
        R(dw::kDesignLoadIn, "DESIGN-LOAD", kUnitHeat, 0.0f);
        R(dw::kLeavingSuperheat, "LEAVING-SUPERHT", kUnitDifference, 0.0f);
        R(dw::kDesignGasFlowIn, "DESIGN-GAS-FLOW", kUnitFlow, 0.0f);
        R(dw::kGasDp, "GAS-DP", kUnitPressure, 0.0f);
        w[dw::kCoolantCircuit] = P("COOLANT-CKT");
        w[dw::kLiquidCircuit] = P("LIQUID-CKT");
        R(dw::kDesignLiquidFlowIn, "DESIGN-LIQ-FLOW", kUnitFlow, 0.0f);
        R(dw::kLiquidDp, "LIQUID-DP", kUnitPressure, 0.0f);
        R(dw::kCoolantTOffset, "COOLANT-T-OFFSET", kUnitDifference, 0.0f);
        R(dw::kCoolantSuperheat, "COOLANT-SUPERHT", kUnitDifference, 0.0f);
        R(dw::kUaIn, "UA", kUnitUa, 0.0f);
        R(dw::kGasResFrac, "GAS-RES-FRAC", 0, 0.0f);
        R(dw::kGasResExp, "GAS-RES-EXP", 0, 0.0f);
        R(dw::kCoolantResFrac, "COOLANT-RES-FRAC", 0, 0.0f);
        R(dw::kAuxKw, "AUX-KW", kUnitKw, 0.0f);
        w[dw::kAuxMode] = code(ref, "AUX-MODE", 1);
        w[dw::kAuxSchedule] = schedule(ref, "AUX-SCH");
        w[dw::kAuxMeter] = P("AUX-METER");
        w[dw::kEndUseRef] = 0;
        w[dw::kReportFlag] = code(ref, "REPORT-PS-H", 0);
        // The system: as given, else the suction group's.
        const int sg = target(ref, "SUCTION-GROUP");
        const int sys = target(ref, "REFG-SYSTEM");
        // A REFG-SYSTEM given on the desuperheater itself comes first. Otherwise the inner lookup
        // reads the keyword on the suction group sg, not on ref. With neither, position() is given
        // 0.
        w[dw::kSystem] = position(sys != 0 ? sys : (sg != 0 ? target(sg, "REFG-SYSTEM") : 0));
        w[dw::kSuctionGroup] = position(sg);
    }

    // Fills one zeroed subcooler record. The owning system is settled first, because both the feed
    // words and the membership check depend on it.
    void subcooler(int ref, std::int32_t* w) {
        name(ref, w);
        auto R = [&](int word, const char* keyword, int units, float dflt) { w[word] = bits(num(ref, keyword, units, dflt)); };
        auto P = [&](const char* keyword) { return position(target(ref, keyword)); };
        const int type = code(ref, "TYPE", sw::kMechanical);
        w[sw::kTypeCode] = type;
        // The liquid comes from a circuit, else from the system itself.
        const int liquid = target(ref, "LIQUID-CKT"), sys = target(ref, "REFG-SYSTEM");
        // The owner is the system named on the subcooler, else the one that the liquid circuit
        // belongs to, else 0. A subcooler that names only LIQUID-CKT is therefore still tied to a
        // system.
        const int own = sys != 0 ? sys : (liquid != 0 ? systemOfCircuit(c_, liquid) : 0);
        // The feed word selects between kSource and kFeedSystem, and only the matching one is
        // filled. The owner goes to kSystem in either case, so a circuit-fed subcooler still
        // carries its system.
        if (liquid != 0) {
            w[rfgwords::subcooler::kFeed] = rfgwords::feed::kCircuit;
            w[sw::kSource] = position(liquid);
        } else {
            w[rfgwords::subcooler::kFeed] = rfgwords::feed::kSystem;
            w[sw::kFeedSystem] = position(own);
        }
        w[sw::kSystem] = position(own);
        if (own == 0) error(ref, "REFG-SYSTEM", "the subcooler \"" + m_.Name(ref) + "\" belongs to no refrigeration system");
        R(sw::kDesignLoadIn, "DESIGN-LOAD", kUnitHeat, 0.0f);
        R(sw::kDesignFlowIn, "DESIGN-FLOW", kUnitFlow, 0.0f);
        R(sw::kDesignLeavingT, "DESIGN-LEAVING-T", kUnitTemperature, 0.0f);
        R(sw::kDesignApproach, "DESIGN-APPROACH", kUnitDifference, 0.0f);
        R(sw::kCoolantSuperheat, "COOLANT-SUPERHT", kUnitDifference, 0.0f);
        // CONTROL is read as a number and cut to an integer, so 4.7 would count as 4. It is stored
        // as that integer, not as a float pattern. The default of 1 is among the values an
        // economizer accepts, so leaving CONTROL out raises no error below.
        const int control = static_cast<int>(num(ref, "CONTROL", 0, 1.0f));
        w[sw::kCtrl] = control;
        // Only the economizer type is limited here; for other types the control value is stored
        // without a check.
        if (type == sw::kEconomizer && control != 1 && control != 4 && control != 5)
            error(ref, "CONTROL", "the economizer subcooler \"" + m_.Name(ref) + "\" takes CONTROL 1, 4 or 5");
        R(sw::kSetptT, "SETPT-T", kUnitTemperature, 0.0f);
        w[sw::kSetptSchedule] = schedule(ref, "SETPT-SCH");
        R(sw::kCtrlMargin, "CTRL-MARGIN", kUnitDifference, 0.0f);
        w[sw::kVaporCircuit] = P("VAPOR-CKT");
        w[sw::kFeedLiquidCircuit] = P("FEED-CKT");
        R(sw::kVaporFlowIn, "VAPOR-FLOW", kUnitFlow, 0.0f);
        R(sw::kLiquidDp, "LIQUID-DP", kUnitPressure, 0.0f);
        R(sw::kFeedDp, "FEED-DP", kUnitPressure, 0.0f);
        R(sw::kVaporLineDt, "VAPOR-LINE-DT", kUnitDifference, 0.0f);
        R(sw::kUaIn, "UA", kUnitUa, 0.0f);
        R(sw::kLiquidResFrac, "LIQUID-RES-FRAC", 0, 0.0f);
        R(sw::kLiquidResExp, "LIQUID-RES-EXP", 0, 0.0f);
        R(sw::kCoolantResFrac, "COOLANT-RES-FRAC", 0, 0.0f);
        w[sw::kEndUseRef] = 0;
        w[sw::kReportFlag] = code(ref, "REPORT-PS-H", 0);
    }

private:
    // Writes the name to words 0 to 7, cut or padded with blanks to exactly 32 characters, so that
    // the copy does not run past a short string.
    void name(int ref, std::int32_t* w) const {
        std::string n = m_.Name(ref).substr(0, 32);
        n.resize(32, ' ');
        std::memcpy(w, n.data(), 32);
    }
    // Gives the schedule's number, or 0 when the keyword names none or the context has no
    // numbering function. The second test must come before the call, as an empty function cannot
    // be called.
    std::int32_t schedule(int ref, const char* keyword) const {
        const int s = target(ref, keyword);
        return s > 0 && c_.scheduleNumber ? c_.scheduleNumber(s) : 0;
    }
    stdplant::Context& c_;
};

}  // namespace

// Subcoolers and desuperheaters go to blocks of their own kind, so the order of the two loops does
// not affect the position of a record within its block.
void appendExchangers(stdplant::Context& ctx, std::map<int, std::vector<std::int32_t>>& blocks,
                      std::map<int, int>& count) {
    ExchangerWriter wr(ctx);
    for (int ref : wr.components("SUBCOOLER")) {
        auto& b = blocks[sw::kKind];
        // Appends a cleared record behind the earlier ones. The write pointer is worked out
        // afterwards from the new size, because the resize may have moved the data.
        b.resize(b.size() + kSubcoolerLength, 0);
        ++count[sw::kKind];
        wr.subcooler(ref, b.data() + b.size() - kSubcoolerLength);
    }
    for (int ref : wr.components("DESUPERHEATER")) {
        auto& b = blocks[dw::kKind];
        // The same growth as for subcoolers but with the desuperheater's length; the length added
        // here and the one subtracted below must stay equal, or the record would start at the
        // wrong word.
        b.resize(b.size() + kDesuperheaterLength, 0);
        ++count[dw::kKind];
        wr.desuperheater(ref, b.data() + b.size() - kDesuperheaterLength);
    }
}

}  // namespace kelvoparse::stdrefg
