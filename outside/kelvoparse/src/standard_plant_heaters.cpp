// Boiler records of the plant section: the BOILER keywords on the words the
// engine's boiler routine reads, the type label, the defaults by type, the
// loop, pump, meter and curve references, and the default part-load curves.
//
// The default curves are authored for this system from two simple physical
// pictures, not taken from any catalogue:
// - Fuel (HIR-FPLR): a firing boiler loses a constant jacket loss of 2.5% of
//   its capacity besides its flue loss, so the fuel needed for the part-load
//   ratio x is proportional to x + 0.025; normalised to 1 at full load,
//   f(x) = (x + 0.025) / 1.025. Cycling below the minimum ratio is the
//   engine's run fraction, not part of the curve.
// - Input in proportion to output (a boiler's EIR-FPLR, a water heater's
//   HIR-FPLR and EIR-FPLR): an electric element turns its input into heat,
//   and a water heater's skin loss is part of its load already, so the
//   input follows the output, f(x) = x.
#include "standard_plant_heaters.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "cindrel/tables.h"
#include "engine/curves.h"
#include "engine/plt/boiler.h"
#include "engine/plt/chiller.h"
#include "engine/plt/dwheater.h"
#include "engine/plt/words.h"
#include "kelvoparse/control.h"
#include "standard_pumps.h"

namespace kelvoparse::stdheaters {

namespace {

namespace bo = engine::plantwords::boiler;
namespace ch = engine::plantwords::chiller;
namespace dw = engine::plantwords::dwheater;
namespace cv = engine::curve;
namespace pw = engine::plantwords;

std::int32_t bits(float f) {
    std::int32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

constexpr float kBtuPerMBtu = 1.0e6f;
constexpr int kUnitMBtuPerHour = 34, kUnitHead = 128, kUnitTemperature = 8, kUnitGallons = 51, kUnitUa = 14;
constexpr int kUnitKw = 28, kUnitTempDifference = 74, kUnitLbPerHour = 11, kUnitPsi = 103;
constexpr int kCurveLinear = 2;  // CURVE-FIT TYPE = LINEAR
// BOILER-TYPE symbol values of the dictionary.
constexpr int kHw = 1, kHwDraft = 2, kElecHw = 3, kStm = 4, kStmDraft = 5, kElecStm = 6, kCondensing = 7;

class Writer {
public:
    explicit Writer(stdplant::Context& c) : c_(c), m_(c.model), t_(c.model.tables()) {}
    std::vector<int> components(const char* name) const {
        std::vector<int> r;
        const int c = m_.CommandIndex(name);
        if (c <= 0) return r;
        const auto& cr = t_.command(c);
        for (int i = 0; i < cr.numComponents; ++i) r.push_back(cr.firstReference + i);
        return r;
    }
    bool given(int ref, const char* keyword, cindrel::Value& v) const {
        const int k = m_.KeywordIndex(m_.CommandOfReference(ref), keyword, m_.ComponentSet(ref));
        if (k <= 0) return false;
        v = m_.Get(ref, k, 0);
        return cindrel::ReservedKindOf(v.word) == cindrel::kReservedNone && v.status != 0;
    }
    // A number in English units; a temperature keyword is a difference here (no offset).
    float num(int ref, const char* keyword, int units, float dflt) const {
        cindrel::Value v;
        if (!given(ref, keyword, v)) return dflt;
        if (!c_.metric || units <= 0 || v.status == cindrel::kStatusDefault || v.status == cindrel::kStatusDefaultExpr)
            return v.number;
        const UnitType& u = UnitTable()[static_cast<std::size_t>(units - 1)];
        return static_cast<float>(v.number / u.factor);
    }
    bool has(int ref, const char* keyword) const {
        cindrel::Value v;
        return given(ref, keyword, v) && v.status != cindrel::kStatusDefault && v.status != cindrel::kStatusDefaultExpr;
    }
    int code(int ref, const char* keyword, int dflt) const {
        cindrel::Value v;
        if (!given(ref, keyword, v)) return dflt;
        if (v.word <= 0 || v.word > t_.symbolCounts()[0]) return dflt;
        return t_.symbol(v.word).value;
    }
    int target(int ref, const char* keyword) const {
        cindrel::Value v;
        if (!given(ref, keyword, v)) return 0;
        if (v.word <= 0 || v.word > t_.symbolCounts()[0]) return 0;
        const auto& s = t_.symbol(v.word);
        return s.symbolType < 100 ? s.reference : 0;
    }
    // 1-based position of ref among its command's components (0 none).
    int position(int ref) const {
        if (ref <= 0) return 0;
        const int c = m_.CommandOfReference(ref);
        return c > 0 ? ref - t_.command(c).firstReference + 1 : 0;
    }
    void error(int ref, const std::string& keyword, const std::string& message) {
        if (c_.errors) c_.errors->push_back({ref > 0 ? m_.Name(ref) : std::string(), keyword, message});
    }
    stdplant::Context& c_;
    const cindrel::Model& m_;
    cindrel::Tables t_;
};

bool electric(int type) { return type == kElecHw || type == kElecStm; }

// The engine's type code: the report label (1 HW, 2 ELEC-HW, 3 STM, 4 ELEC-STM).
int labelCode(int type) {
    switch (type) {
    case kElecHw: return 2;
    case kStm:
    case kStmDraft: return 3;
    case kElecStm: return 4;
    default: return 1;
    }
}

float defaultHir(int type) {
    if (electric(type)) return 0.0f;
    return type == kCondensing ? 1.07f : 1.25f;  // 93% and 80% efficient at full load
}

}  // namespace

std::int32_t recordLength(int kind) {
    if (kind == pw::kind::kBoiler) return kBoilerLength;
    if (kind == pw::kind::kSecondaryChiller) return ch::kLength;
    return kind == pw::kind::kWaterHeater ? kWaterHeaterLength : 0;
}

bool needsDefaultCurves(const cindrel::Model& model) {
    stdplant::Context c{model, false, {}};
    const Writer w(c);
    for (int ref : w.components("BOILER"))
        if (w.target(ref, "HIR-FPLR") == 0 || w.target(ref, "EIR-FPLR") == 0) return true;
    return !w.components("DW-HEATER").empty();  // no EIR-FPLR keyword: the linear curve
}

int appendDefaultCurves(const cindrel::Model& model, std::vector<std::int32_t>& curves, std::int32_t length, int n,
                        std::map<int, int>& numbers) {
    if (!needsDefaultCurves(model)) return n;
    struct Line {
        const char* name;
        float c0, c1;
    };
    const Line lines[] = {{kDefaultHirFplr.name, kDefaultHirFplr.c0, kDefaultHirFplr.c1},
                          {kDefaultLinearFplr.name, kDefaultLinearFplr.c0, kDefaultLinearFplr.c1}};
    int key = -3;
    for (const Line& d : lines) {
        std::vector<std::int32_t> rec(static_cast<std::size_t>(length), 0);
        std::string s = d.name;
        s.resize(32, ' ');
        std::memcpy(rec.data(), s.data(), 32);
        auto W = [&](int w) -> std::int32_t& { return rec[static_cast<std::size_t>(w)]; };
        W(cv::kKind) = kCurveLinear;
        W(cv::kForm) = 2;
        W(cv::kVariables) = 1;
        W(cv::kXMin) = bits(0.0f);
        W(cv::kXMax) = bits(1.0f);
        W(cv::kYMin) = bits(cv::kUnset);
        W(cv::kYMax) = bits(cv::kUnset);
        W(cv::kZMin) = bits(cv::kUnset);
        W(cv::kZMax) = bits(cv::kUnset);
        W(cv::coefficient(1)) = bits(d.c0);
        W(cv::coefficient(2)) = bits(d.c1);
        curves.insert(curves.end(), rec.begin(), rec.end());
        numbers[key--] = ++n;
    }
    return n;
}

namespace {

struct Numbers {
    int curveBase = 0;     // the input's curves and the pumps' defaults
    bool defaults = false; // the heaters' default curves follow them
    int elecMeters = 1, defaultFuel = 0;
};

Numbers numbers(const Writer& w, const cindrel::Model& model) {
    Numbers n;
    const int curves = static_cast<int>(w.components("CURVE-FIT").size());
    n.curveBase = curves + (stdpumps::needsDefaultCurves(model) ? 2 : 0);
    n.defaults = needsDefaultCurves(model);
    // Meter numbers as the plant's meter list has them: the electric meters
    // (or the default one) first, then the fuel meters; without FUEL-METERs
    // the default fuel meter follows the steam and chilled-water meters.
    n.elecMeters = std::max(1, static_cast<int>(w.components("ELEC-METER").size()));
    const int fuelMeters = static_cast<int>(w.components("FUEL-METER").size());
    n.defaultFuel = fuelMeters > 0 ? n.elecMeters + 1
                                   : n.elecMeters + static_cast<int>(w.components("STEAM-METER").size()) +
                                         static_cast<int>(w.components("CHW-METER").size()) + 1;
    return n;
}

void appendWaterHeaters(Writer& w, const Numbers& n, std::map<int, std::vector<std::int32_t>>& blocks,
                        std::map<int, int>& count) {
    auto curveNumber = [&](int ref, const char* keyword, int fallback) {
        const int c = w.target(ref, keyword);
        return c > 0 ? w.position(c) : fallback;
    };
    auto& block = blocks[pw::kind::kWaterHeater];
    for (int ref : w.components("DW-HEATER")) {
        std::vector<std::int32_t> rec(static_cast<std::size_t>(kWaterHeaterLength), 0);
        auto W = [&](int word) -> std::int32_t& { return rec[static_cast<std::size_t>(word)]; };
        auto R = [&](int word, float v) { W(word) = bits(v); };
        std::string s = w.m_.Name(ref);
        s.resize(32, ' ');
        std::memcpy(rec.data(), s.data(), 32);
        const int type = w.code(ref, "TYPE", dw::kGas);
        W(dw::kType) = type;
        W(pw::component::kFamilyCode) = pw::family::kWaterHeaterTank;
        R(dw::kTankVolume, w.has(ref, "TANK-VOLUME") ? w.num(ref, "TANK-VOLUME", kUnitGallons, 0.0f) : dw::kNotGiven);
        R(dw::kTankUa, w.has(ref, "TANK-UA") ? w.num(ref, "TANK-UA", kUnitUa, 0.0f) : dw::kNotGiven);
        R(dw::kCapacity, std::fabs(w.num(ref, "CAPACITY", kUnitMBtuPerHour, 0.0f)) * kBtuPerMBtu);
        // Gas: fuel at 80% recovery; electric: resistance; heat pump: a COP of 2.5.
        const float eir = w.has(ref, "ELEC-INPUT-RATIO") ? w.num(ref, "ELEC-INPUT-RATIO", 0, 0.0f)
                          : type == dw::kElectric   ? 1.0f
                          : type == dw::kHeatPump   ? 0.4f
                                                    : 0.0f;
        const float hir = w.has(ref, "HEAT-INPUT-RATIO") ? w.num(ref, "HEAT-INPUT-RATIO", 0, 0.0f)
                                                         : (type == dw::kGas ? 1.25f : 0.0f);
        if (!(eir > 0.0f) && !(hir > 0.0f))
            w.error(ref, "HEAT-INPUT-RATIO", "a water heater needs a HEAT-INPUT-RATIO or an ELEC-INPUT-RATIO above 0");
        R(dw::kEir, eir);
        R(dw::kHir, hir);
        const int linear = n.defaults ? n.curveBase + 2 : 0;
        W(dw::kHirFplr) = curveNumber(ref, "HIR-FPLR", linear);
        W(dw::kEirFplr) = linear;
        const int em = w.target(ref, "ELEC-METER"), fm = w.target(ref, "FUEL-METER");
        W(dw::kElecMeter) = em > 0 ? w.position(em) : 1;
        W(dw::kFuelMeter) = fm > 0 ? n.elecMeters + w.position(fm) : n.defaultFuel;
        const int loop = w.target(ref, "DHW-LOOP");
        if (loop == 0) w.error(ref, "DHW-LOOP", "a water heater needs the DHW loop it heats");
        W(dw::kLoop) = w.position(loop);
        R(dw::kDesignHead, 5.0f);
        R(dw::kMaxFlowRatio, 2.0f);
        R(dw::kMaxRecovery, dw::kNotGiven);
        W(dw::kReportPsH) = w.code(ref, "REPORT-PS-H", 0);
        W(dw::kEconomics) = w.position(w.target(ref, "EQUIPMENT-COST"));
        if (w.code(ref, "LOCATION", 1) == 2 && w.c_.warnings)
            w.c_.warnings->push_back("DW-HEATER \"" + w.m_.Name(ref) +
                                     "\": a tank in a zone is not written yet; its skin loss goes outdoors");
        if (w.target(ref, "DHW-PUMP") && w.c_.warnings)
            w.c_.warnings->push_back("DW-HEATER \"" + w.m_.Name(ref) +
                                     "\": DHW-PUMP has no effect; the DHW loop's LOOP-PUMP moves the water");
        block.insert(block.end(), rec.begin(), rec.end());
        ++count[pw::kind::kWaterHeater];
    }
}

// The refrigerant-cooled chillers (CHILLER TYPE = REFG-HX; the plant writer
// refuses the other types).
void appendChillers(Writer& w, std::map<int, std::vector<std::int32_t>>& blocks,
                    std::map<int, int>& count) {
    const auto chillers = w.components("CHILLER");
    if (chillers.empty()) return;
    auto& block = blocks[pw::kind::kSecondaryChiller];
    for (int ref : chillers) {
        std::vector<std::int32_t> rec(static_cast<std::size_t>(ch::kLength), 0);
        auto W = [&](int word) -> std::int32_t& { return rec[static_cast<std::size_t>(word)]; };
        auto R = [&](int word, float v) { W(word) = bits(v); };
        const std::string name = w.m_.Name(ref);
        std::string s = name;
        s.resize(32, ' ');
        std::memcpy(rec.data(), s.data(), 32);
        W(pw::component::kFamilyCode) = ch::kFamilyCode;
        R(ch::kCapacity, std::fabs(w.num(ref, "CAPACITY", kUnitMBtuPerHour, 0.0f)) * kBtuPerMBtu);
        // CAPACITY-RATIO is the chiller's share of the loop's design load
        // when given; otherwise the loop's chillers share it evenly.
        R(ch::kSizingRatio, w.has(ref, "CAPACITY-RATIO") ? w.num(ref, "CAPACITY-RATIO", 0, 0.0f) : 0.0f);
        R(ch::kDesignEir, w.num(ref, "ELEC-INPUT-RATIO", 0, 0.0f));
        R(ch::kAuxKw, w.num(ref, "AUX-KW", kUnitKw, 0.0f));
        W(ch::kAuxMode) = w.code(ref, "AUX-MODE", 1);
        const int auxSch = w.target(ref, "AUX-SCH");
        W(ch::kAuxSchedule) = auxSch > 0 && w.c_.scheduleNumber ? w.c_.scheduleNumber(auxSch) : 0;
        const int em = w.target(ref, "ELEC-METER"), am = w.target(ref, "AUX-METER");
        W(ch::kElecMeter) = em > 0 ? w.position(em) : 1;
        W(ch::kAuxMeter) = am > 0 ? w.position(am) : W(ch::kElecMeter);
        const int loop = w.target(ref, "CHW-LOOP");
        if (loop == 0) w.error(ref, "CHW-LOOP", "a chiller needs the chilled-water loop it cools");
        W(ch::kLoop) = w.position(loop);
        W(ch::kGroupNode) = 4;  // the loop's third equipment group
        W(ch::kPump) = w.position(w.target(ref, "CHW-PUMP"));
        R(ch::kDesignDeltaT, w.num(ref, "CHW-DT", kUnitTempDifference, 0.0f));
        R(ch::kDesignHead, w.num(ref, "CHW-HEAD", kUnitHead, 10.0f));
        // Rated fluid 0: the engine takes the loop's fluid.
        R(ch::kRatedTemp, 44.0f);
        R(ch::kMinFlowRatio, w.num(ref, "MIN-FLOW-RATIO", 0, 0.0f));
        R(ch::kMaxFlowRatio, w.num(ref, "MAX-FLOW-RATIO", 0, 1.2f));
        W(ch::kRefgControl) = static_cast<std::int32_t>(w.num(ref, "REFG-CONTROL", 0, 3.0f));
        float leaving = ch::kLoopSupplyTemp;
        if (w.has(ref, "DESIGN-CHW-T"))
            leaving = w.num(ref, "DESIGN-CHW-T", kUnitTemperature, 44.0f) + (w.c_.metric ? 32.0f : 0.0f);
        R(ch::kDesignLeavingTemp, leaving);
        for (auto [word, keyword] : {std::pair{ch::kLiquidCircuit, "LIQUID-CKT"}, std::pair{ch::kSuctionCircuit, "SUCTION-CKT"}}) {
            const int c = w.target(ref, keyword);
            if (c == 0) w.error(ref, keyword, "a REFG-HX chiller needs its liquid and suction refrigerant circuits");
            W(word) = w.position(c);
        }
        R(ch::kHxRatedUa, w.num(ref, "HX-UA", kUnitUa, 0.0f));
        R(ch::kApproach, w.num(ref, "DESIGN-APPROACH", kUnitTempDifference, 8.0f));
        R(ch::kDesignSuperheat, w.num(ref, "DESIGN-SUPERHT", kUnitTempDifference, 5.0f));
        R(ch::kRatedRefgFlow, w.num(ref, "RATED-REFG-FLOW", kUnitLbPerHour, 0.0f));
        R(ch::kLiquidLineDp, w.num(ref, "LIQUID-DP", kUnitPsi, 0.0f));
        R(ch::kSuctionLineDt, w.num(ref, "SUCTION-DT", kUnitTempDifference, 0.0f));
        R(ch::kHxWaterShare, w.num(ref, "WATER-RES-FRAC", 0, 0.4f));
        R(ch::kHxRefgShare, w.num(ref, "REFG-RES-FRAC", 0, 0.4f));
        // Tube values of the water side: those of the boilers.
        R(ch::kTubeDiameter, 0.5f);
        R(ch::kRoughness, 0.0015f);
        R(ch::kRatedVelocity, 5.0f);
        R(ch::kReTurbulent, 4000.0f);
        R(ch::kReLaminar, 2000.0f);
        R(ch::kLaminarRatio, 0.25f);
        W(ch::kReportPsH) = w.code(ref, "REPORT-PS-H", 0);
        W(ch::kKind18) = w.position(w.target(ref, "EQUIPMENT-COST"));
        // What means nothing to a refrigerant-cooled chiller.
        for (const char* k : {"HW-LOOP", "CW-LOOP", "HTREC-LOOP", "HW-PUMP", "CW-PUMP", "HTREC-PUMP", "HEAT-INPUT-RATIO",
                              "CONDENSER-TYPE", "VARIABLE-SPEED", "CW-HEAD", "COND-SETPT-CTRL", "COND-SETPT-T",
                              "COND-SETPT-DT", "COND-FAN-CTRL", "DESIGN-WETBULB", "FUEL-METER", "C-TYPE", "C-COP"})
            if (w.has(ref, k) && w.c_.warnings)
                w.c_.warnings->push_back("CHILLER \"" + name + "\": " + k + " has no effect on a REFG-HX chiller");
        block.insert(block.end(), rec.begin(), rec.end());
        ++count[pw::kind::kSecondaryChiller];
    }
}

}  // namespace

void appendHeaters(stdplant::Context& ctx, std::map<int, std::vector<std::int32_t>>& blocks, std::map<int, int>& count) {
    Writer w(ctx);
    const Numbers nums = numbers(w, ctx.model);
    appendWaterHeaters(w, nums, blocks, count);
    appendChillers(w, blocks, count);
    const auto boilers = w.components("BOILER");
    if (boilers.empty()) return;
    const int base = nums.curveBase;
    const bool defaults = nums.defaults;
    const int elecMeters = nums.elecMeters, defaultFuel = nums.defaultFuel;
    auto curveNumber = [&](int ref, const char* keyword, int fallback) {
        const int c = w.target(ref, keyword);
        return c > 0 ? w.position(c) : fallback;
    };
    auto& block = blocks[pw::kind::kBoiler];
    for (int ref : boilers) {
        std::vector<std::int32_t> rec(static_cast<std::size_t>(kBoilerLength), 0);
        auto W = [&](int word) -> std::int32_t& { return rec[static_cast<std::size_t>(word)]; };
        auto R = [&](int word, float v) { W(word) = bits(v); };
        std::string s = w.m_.Name(ref);
        s.resize(32, ' ');
        std::memcpy(rec.data(), s.data(), 32);
        const int type = w.code(ref, "TYPE", kHw);
        W(bo::kType) = labelCode(type);
        W(pw::component::kFamilyCode) = pw::family::kBoilerHotWater;
        // Heating capacity is read as a negative number; the engine takes its magnitude.
        R(bo::kCapacity, w.num(ref, "CAPACITY", kUnitMBtuPerHour, 0.0f) * kBtuPerMBtu);
        R(bo::kSizingRatio, 0.0f);
        R(bo::kMaxRatio, w.num(ref, "CAPACITY-RATIO", 0, 1.0f));
        R(bo::kMinRatio, w.num(ref, "MIN-RATIO", 0, 0.25f));
        // Which ratio is given decides fuel or electricity: each defaults by type.
        const float eir = w.has(ref, "ELEC-INPUT-RATIO") ? w.num(ref, "ELEC-INPUT-RATIO", 0, 0.0f)
                                                         : (electric(type) ? 1.0f : 0.0f);
        const float hir = w.has(ref, "HEAT-INPUT-RATIO") ? w.num(ref, "HEAT-INPUT-RATIO", 0, 0.0f) : defaultHir(type);
        if (!(eir > 0.0f) && !(hir > 0.0f))
            w.error(ref, "HEAT-INPUT-RATIO", "a boiler needs a HEAT-INPUT-RATIO or an ELEC-INPUT-RATIO above 0");
        R(bo::kEir, eir);
        R(bo::kHir, hir);
        W(bo::kCapFt) = curveNumber(ref, "CAPACITY-FT", 0);
        W(bo::kHirFt) = curveNumber(ref, "HIR-FT", 0);
        W(bo::kHirFplr) = curveNumber(ref, "HIR-FPLR", defaults ? base + 1 : 0);
        W(bo::kEirFplr) = curveNumber(ref, "EIR-FPLR", defaults ? base + 2 : 0);
        R(bo::kStat8Param, w.num(ref, "STARTUP-FRACTION", 0, 0.0f));
        const int em = w.target(ref, "ELEC-METER"), fm = w.target(ref, "FUEL-METER");
        W(bo::kElecMeter) = em > 0 ? w.position(em) : 1;
        W(bo::kFuelMeter) = fm > 0 ? elecMeters + w.position(fm) : defaultFuel;
        const int loop = w.target(ref, "HW-LOOP");
        if (loop == 0) w.error(ref, "HW-LOOP", "a boiler needs the circulation loop it heats");
        W(bo::kLoop) = w.position(loop);
        W(bo::kGroupNode) = 4;  // the loop's third equipment group
        W(bo::kPump) = w.position(w.target(ref, "HW-PUMP"));
        R(bo::kDesignDeltaT, w.num(ref, "HW-DT", kUnitTemperature, 0.0f));
        R(bo::kDesignHead, w.num(ref, "HW-HEAD", kUnitHead, 10.0f));
        // Rated fluid 0: the engine takes the loop's fluid.
        R(bo::kRatedTemp, 160.0f);
        R(bo::kMinFlowRatio, w.num(ref, "MIN-FLOW-RATIO", 0, 0.0f));
        R(bo::kMaxFlowRatio, w.num(ref, "MAX-FLOW-RATIO", 0, 1.2f));
        // Tube values of the fluid side: those of the air handlers' coils.
        R(bo::kTubeDiameter, 0.5f);
        R(bo::kRoughness, 0.0015f);
        R(bo::kRatedVelocity, 5.0f);
        R(bo::kReTurbulent, 4000.0f);
        R(bo::kReLaminar, 2000.0f);
        R(bo::kLaminarRatio, 0.25f);
        W(bo::kReportPsH) = w.code(ref, "REPORT-PS-H", 0);
        W(bo::kEconomics) = w.position(w.target(ref, "EQUIPMENT-COST"));
        block.insert(block.end(), rec.begin(), rec.end());
        ++count[pw::kind::kBoiler];
    }
}

}  // namespace kelvoparse::stdheaters
