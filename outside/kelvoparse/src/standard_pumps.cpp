// Pump records of the plant section: the PUMP keywords on the words the
// engine's pump routine reads, the curve, meter and report references, and
// the default head and power curves.
//
// The default curves describe a typical single-stage centrifugal pump at
// its design point (flow ratio 1, head ratio 1, power ratio 1): the head
// rises 20% to shut-off and falls to 25% of design at a flow ratio of 1.95
// and to 1% at 2.17, within the curve's range of 0-2.5; the power at
// shut-off is 30% of design and still rising at run-out. They are authored
// for this system from the usual shape of published pump curves (head
// falling with the square of flow, power rising nearly linearly), not
// copied from any catalogue.
#include "standard_pumps.h"

#include <cstring>
#include <set>
#include <string>

#include "cindrel/tables.h"
#include "engine/curves.h"
#include "engine/plt/pump.h"
#include "engine/plt/words.h"
#include "kelvoparse/control.h"
#include "model_values.h"

namespace kelvoparse::stdpumps {

namespace {

namespace pu = engine::plantwords::pump;
namespace cv = engine::curve;

std::int32_t bits(float f) {
    std::int32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

constexpr int kUnitFlow = 52;   // gpm
constexpr int kUnitHead = 128;  // ft
constexpr int kUnitKw = 28;
constexpr int kCurveQuadratic = 3;  // CURVE-FIT TYPE = QUADRATIC

// Commands and keywords that name a pump.
struct PumpUser {
    const char* command;
    const char* keyword;
};
constexpr PumpUser kUsers[] = {
    {"CIRCULATION-LOOP", "LOOP-PUMP"}, {"CHILLER", "CHW-PUMP"},      {"CHILLER", "HW-PUMP"},
    {"CHILLER", "CW-PUMP"},            {"CHILLER", "HTREC-PUMP"},    {"BOILER", "HW-PUMP"},
    {"DW-HEATER", "DHW-PUMP"},         {"HEAT-REJECTION", "CW-PUMP"}, {"HEAT-EXCHANGER", "HX-PUMP"},
    {"GROUND-LOOP-HX", "HX-PUMP"},
};

class Reader : public ModelValues {
public:
    explicit Reader(const cindrel::Model& m, std::vector<StandardFileError>* errors = nullptr)
        : ModelValues(m, false, errors) {}
};

class Writer : public ModelValues {
public:
    explicit Writer(stdplant::Context& c) : ModelValues(c.model, c.metric, c.errors), c_(c) {}
    stdplant::Context& c_;
};

}  // namespace

bool needsDefaultCurves(const cindrel::Model& model) {
    const Reader r(model);
    for (int ref : r.components("PUMP"))
        if (r.target(ref, "HEAD-FFLOW") == 0 || r.target(ref, "KW-FFLOW") == 0) return true;
    return false;
}

int appendDefaultCurves(const cindrel::Model& model, std::vector<std::int32_t>& curves, std::int32_t length, int n,
                        std::map<int, int>& numbers) {
    if (!needsDefaultCurves(model)) return n;
    int key = -1;
    for (const DefaultCurve& d : {kDefaultHead, kDefaultPower}) {
        std::vector<std::int32_t> rec(static_cast<std::size_t>(length), 0);
        std::string s = d.name;
        s.resize(32, ' ');
        std::memcpy(rec.data(), s.data(), 32);
        auto W = [&](int w) -> std::int32_t& { return rec[static_cast<std::size_t>(w)]; };
        W(cv::kKind) = kCurveQuadratic;
        W(cv::kForm) = 2;
        W(cv::kVariables) = 1;
        W(cv::kXMin) = bits(0.0f);
        W(cv::kXMax) = bits(d.xMax);
        W(cv::kYMin) = bits(cv::kUnset);
        W(cv::kYMax) = bits(cv::kUnset);
        W(cv::kZMin) = bits(cv::kUnset);
        W(cv::kZMax) = bits(cv::kUnset);
        W(cv::coefficient(1)) = bits(d.c0);
        W(cv::coefficient(2)) = bits(d.c1);
        W(cv::coefficient(3)) = bits(d.c2);
        curves.insert(curves.end(), rec.begin(), rec.end());
        numbers[key--] = ++n;
    }
    return n;
}

void appendPumps(stdplant::Context& ctx, std::map<int, std::vector<std::int32_t>>& blocks, std::map<int, int>& count) {
    Writer w(ctx);
    const auto pumps = w.components("PUMP");
    if (pumps.empty()) return;
    // Pumps some component names.
    std::set<int> named;
    for (const PumpUser& u : kUsers)
        for (int ref : w.components(u.command))
            if (const int p = w.target(ref, u.keyword)) named.insert(p);
    const int curves = static_cast<int>(w.components("CURVE-FIT").size());
    const bool defaults = needsDefaultCurves(ctx.model);
    auto curveNumber = [&](int ref, const char* keyword, int fallback) {
        const int c = w.target(ref, keyword);
        return c > 0 ? w.position(c) : fallback;
    };
    auto& block = blocks[engine::plantwords::kind::kPump];
    for (int ref : pumps) {
        std::vector<std::int32_t> rec(static_cast<std::size_t>(kPumpLength), 0);
        auto W = [&](int word) -> std::int32_t& { return rec[static_cast<std::size_t>(word)]; };
        auto R = [&](int word, float v) { W(word) = bits(v); };
        std::string s = w.model().Name(ref);
        s.resize(32, ' ');
        std::memcpy(rec.data(), s.data(), 32);
        R(pu::kFlowGiven, w.num(ref, "FLOW", kUnitFlow, 0.0f));
        R(pu::kFlowRatio, w.num(ref, "FLOW-RATIO", 0, 1.0f));
        R(pu::kNumber, w.num(ref, "NUMBER", 0, 1.0f));
        R(pu::kHeadGiven, w.num(ref, "HEAD", kUnitHead, 0.0f));
        R(pu::kHeadRatio, w.num(ref, "HEAD-RATIO", 0, 1.0f));
        // The engine divides by the mechanical efficiency: never 0.
        const float mech = w.num(ref, "MECH-EFF", 0, 0.77f);
        if (!(mech > 0.0f)) w.error(ref, "MECH-EFF", "the mechanical efficiency must be above 0");
        R(pu::kMechEff, mech > 0.0f ? mech : 0.77f);
        R(pu::kMotorEffGiven, w.num(ref, "MOTOR-EFF", 0, 0.0f));
        W(pu::kMotorClass) = w.code(ref, "MOTOR-CLASS", 1);
        R(pu::kKwGiven, w.num(ref, "PUMP-KW", kUnitKw, 0.0f));
        const int control = w.code(ref, "CAP-CTRL", pu::kOneSpeed);
        W(pu::kControl) = control;
        // Low speed of a two-speed pump half of full speed; minimum of a
        // variable-speed pump 30%.
        R(pu::kMinSpeed, w.num(ref, "MIN-SPEED", 0, control == pu::kTwoSpeed ? 0.5f : 0.3f));
        const int head = defaults ? curves + 1 : 0, power = defaults ? curves + 2 : 0;
        W(pu::kHeadCurve) = curveNumber(ref, "HEAD-FFLOW", head);
        W(pu::kPowerCurve) = curveNumber(ref, "KW-FFLOW", power);
        W(pu::kEffCurve) = curveNumber(ref, "EFF-FVISC", 0);
        R(pu::kMaxRatio, w.num(ref, "MAX-RATIO", 0, 1.0f));
        R(pu::kSpeedExp, w.num(ref, "SPEED-EXPONENT", 0, 3.0f));
        R(pu::kDriveLoss, w.num(ref, "DRIVE-LOSS", 0, 0.0f));
        W(pu::kDriveLossCurve) = curveNumber(ref, "DRIVE-LOSS-FPLR", 0);
        // The electric meters come first in the plant's meter list: a pump
        // without one is metered on the first (the default meter when none is given).
        const int meter = w.target(ref, "ELEC-METER");
        W(pu::kMeter) = meter > 0 ? w.position(meter) : 1;
        W(pu::kEconomics) = w.position(w.target(ref, "EQUIPMENT-COST"));
        W(pu::kReportPsH) = w.code(ref, "REPORT-PS-H", 0);
        block.insert(block.end(), rec.begin(), rec.end());
        ++count[engine::plantwords::kind::kPump];
        if (!named.count(ref) && ctx.warnings)
            ctx.warnings->push_back("PUMP \"" + w.model().Name(ref) +
                                    "\" is named by no loop, boiler, chiller or water heater: it never runs");
    }
}

}  // namespace kelvoparse::stdpumps
