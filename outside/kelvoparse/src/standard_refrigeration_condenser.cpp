// CONDENSER records (plant kind 27) of the plant section: every keyword on
// the word the engine's condenser routines read (engine/rfg/condenser_words.h).
#include <cstring>
#include <string>

#include "engine/rfg/condenser_words.h"
#include "engine/rfg/network.h"
#include "model_values.h"
#include "standard_refrigeration.h"

namespace kelvoparse::stdrefg {

namespace {

namespace cw = rfgwords::condenser;

// Copies the four bytes of a float unchanged into an integer, so that a real value can sit in a
// record of 32-bit words. A plain assignment would convert the number instead: 0.3f would become
// 0, while here 1.0f becomes 0x3F800000.
std::int32_t bits(float f) {
    std::int32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

// Unit types handed to num(); keywords without a unit pass 0. Temperature and difference need
// separate codes because the 32-degree offset applies only to the first: 10 C is 50 F, but a
// difference of 10 C is 18 F.
constexpr int kUnitHeat = 4, kUnitTemperature = 8, kUnitFlow = 11, kUnitCfm = 25, kUnitKw = 28,
              kUnitDifference = 74, kUnitPressure = 103;

// Joins the keyword lookups of ModelValues with the plant context, which is kept by reference for
// the schedule numbers and so must outlive the writer.
class CondenserWriter : public ModelValues {
public:
    explicit CondenserWriter(stdplant::Context& c) : ModelValues(c.model, c.metric, c.errors), c_(c) {}

    // Fills one record in place. The caller must pass kCondenserLength words already set to 0,
    // since words that no line here assigns keep what they held.
    void write(int ref, std::int32_t* w) {
        // The name takes words 0 to 7 as 32 characters without a terminator. Longer names are cut
        // and shorter ones padded with blanks, so the copy below can read 32 bytes whatever the
        // length: an 11-character name gets 21 blanks.
        std::string name = m_.Name(ref).substr(0, 32);
        name.resize(32, ' ');
        std::memcpy(w, name.data(), 32);
        // Reals are stored as bit patterns, whereas codes, schedule numbers and positions go in as
        // plain integers. Using the wrong form for a word would give its reader a meaningless
        // value.
        auto R = [&](int word, const char* keyword, int units, float dflt) { w[word] = bits(num(ref, keyword, units, dflt)); };
        auto ref2 = [&](const char* keyword) { return position(target(ref, keyword)); };
        // Kept in a variable because it decides two more things below: the cooling word and which
        // keyword fills the kRatedTd word.
        const int type = code(ref, "TYPE", cw::kAirCooled);
        w[cw::kTypeCode] = type;
        // The sort knows a condenser cooled by another system by word 23.
        w[rfgwords::condenser::kCooling] = type == cw::kRefgCooled ? rfgwords::condenser::kRefrigerantCooled : 0;
        R(cw::kRatedQ, "CAPACITY", kUnitHeat, 0.0f);
        R(cw::kRatedFlow, "RATED-FLOW", kUnitFlow, 0.0f);
        R(cw::kSubcoolRatio, "SUBCOOL-RATIO", 0, 0.0f);
        R(cw::kCapacityRatio, "CAPACITY-RATIO", 0, 1.0f);
        R(cw::kMultiplier, "MULTIPLIER", 0, 0.0f);
        w[cw::kFanMeter] = ref2("FAN-METER");
        R(cw::kAuxKw, "AUX-KW", kUnitKw, 0.0f);
        w[cw::kAuxMode] = code(ref, "AUX-MODE", 1);
        const int s = target(ref, "AUX-SCH");
        // A schedule is written by its number, not by its model reference. The word is 0 when none
        // is named or when the context has no numbering function, which is tested before the call.
        w[cw::kAuxSchedule] = s > 0 && c_.scheduleNumber ? c_.scheduleNumber(s) : 0;
        w[cw::kAuxMeter] = ref2("AUX-METER");
        w[cw::kOwnSystem] = ref2("REFG-SYSTEM");
        R(cw::kPressureDrop, "REFG-PRESSURE-DP", kUnitPressure, 0.0f);
        w[cw::kEndUseLink] = 0;
        w[cw::kReportFlag] = code(ref, "REPORT-PS-H", 0);
        // Fans (air-cooled and evaporative).
        R(cw::kFanPerUa, "FAN-KW/UA", 0, 0.0f);
        R(cw::kFanKw, "FAN-KW", kUnitKw, 0.0f);
        R(cw::kFans, "NUMBER-OF-FANS", 0, 1.0f);
        w[cw::kFanCurve] = ref2("FAN-KW-FFLOW");
        w[cw::kFanCtrl] = code(ref, "FAN-CTRL", 1);
        R(cw::kOffAirFraction, "NATURAL-DRAFT", 0, 0.1f);
        R(cw::kLowAirFraction, "LOW-SPEED-FLOW", 0, 0.5f);
        R(cw::kLowPowerFraction, "LOW-SPEED-KW", 0, 0.0f);
        R(cw::kMinSpeed, "MIN-FAN-SPEED", 0, 0.3f);
        // FAN-STAGE-T is a list: its element k goes to word kStageT + k, and a stage not given
        // gets 0.
        for (int k = 0; k < cw::kStages; ++k)
            w[cw::kStageT + k] = bits(num(ref, "FAN-STAGE-T", kUnitTemperature, 0.0f, k));
        R(cw::kDesignAirFlow, "DESIGN-AIR-FLOW", kUnitCfm, 0.0f);
        R(cw::kAirPerUa, "AIR-FLOW/UA", 0, 0.0f);
        // Evaporative.
        R(cw::kRatingWetBulb, "RATING-WETBULB", kUnitTemperature, 78.0f);
        R(cw::kRatingCondT, "RATING-COND-T", kUnitTemperature, 105.0f);
        w[cw::kCapacityCurve] = ref2("CAPACITY-FT");
        w[cw::kAirFlowCurve] = ref2("CAPACITY-FFLOW");
        R(cw::kFanPerCapacity, "FAN-KW/CAPACITY", 0, 0.0f);
        R(cw::kPumpKw, "SPRAY-KW", kUnitKw, 0.0f);
        R(cw::kPumpPerCapacity, "SPRAY-KW/CAP", 0, 0.0f);
        R(cw::kPowerRatingWetBulb, "POWER-RATING-WB", kUnitTemperature, 78.0f);
        R(cw::kPowerRatingCondT, "POWER-RATING-T", kUnitTemperature, 105.0f);
        R(cw::kPanLoss, "PAN-LOSS", kUnitHeat, 0.0f);
        R(cw::kPanLossPerCapacity, "PAN-LOSS/CAP", 0, 0.0f);
        R(cw::kPanSetpoint, "PAN-SETPT-T", kUnitTemperature, 40.0f);
        R(cw::kPanDesignT, "PAN-DESIGN-T", kUnitTemperature, 0.0f);
        R(cw::kPanDesignWind, "PAN-DESIGN-WIND", 0, 10.0f);
        w[cw::kPanHeater] = code(ref, "PAN-HEATER", 0);
        w[cw::kPanLoop] = ref2("PAN-HW-LOOP");
        R(cw::kPanCoilDp, "PAN-COIL-DP", 0, 0.0f);
        R(cw::kPanCoilDt, "PAN-COIL-DT", kUnitDifference, 20.0f);
        w[cw::kPanCoilFlowCtrl] = code(ref, "PAN-COIL-FLOW", 1);
        // Word 70: the rated TD of the air-cooled kind, the design approach
        // of the refrigerant-cooled kind.
        if (type == cw::kRefgCooled) R(cw::kRatedTd, "DESIGN-APPROACH", kUnitDifference, 10.0f);
        else R(cw::kRatedTd, "RATED-TD", kUnitDifference, 0.0f);
        R(cw::kLeavingSuperheat, "LEAVING-SUPERHT", kUnitDifference, 0.0f);
        w[cw::kSupplyCircuit] = ref2("SUPPLY-CKT");
        w[cw::kReturnCircuit] = ref2("RETURN-CKT");
        R(cw::kRefCoolingFlow, "REF-COOLING-FLOW", kUnitFlow, 0.0f);
        R(cw::kSupplyDp, "SUPPLY-DP", kUnitPressure, 0.0f);
        w[cw::kCoolingCtrl] = code(ref, "COOLING-CTRL", 1);
        R(cw::kCoilSatDrop, "COIL-SAT-DROP", kUnitDifference, 0.0f);
        R(cw::kHotFilm, "HOT-FILM", 0, 0.3f);
        R(cw::kCoolFilm, "COOL-FILM", 0, 0.3f);
    }

private:
    stdplant::Context& c_;
};

}  // namespace

// Adds one record for each CONDENSER, in the order components() gives them. With no condenser in
// the model, neither map gains an entry.
void appendCondensers(stdplant::Context& ctx, std::map<int, std::vector<std::int32_t>>& blocks,
                      std::map<int, int>& count) {
    CondenserWriter wr(ctx);
    for (int ref : wr.components("CONDENSER")) {
        auto& b = blocks[rfgwords::condenser::kKind];
        // Growing the block may move its storage, so the pointer to the new record is taken only
        // after the resize, counted back from the end. With length L, the third record grows the
        // block to 3L words and starts at word 2L.
        b.resize(b.size() + kCondenserLength, 0);
        ++count[rfgwords::condenser::kKind];
        wr.write(ref, b.data() + b.size() - kCondenserLength);
    }
}

}  // namespace kelvoparse::stdrefg
