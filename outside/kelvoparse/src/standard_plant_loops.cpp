// Circulation-loop records of the plant section: the CIRCULATION-LOOP
// keywords on the loop words the engine's loop, circuit, coil and equipment
// routines read, the defaults a loop needs to run (design temperatures by
// loop type, the pipe's rated tube, power-law fluid model), the meter that
// buys the loop's energy, and the built-in water record with its property
// curves.
#include "standard_plant_loops.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "engine/curves.h"
#include "engine/plt/fluid.h"
#include "engine/plt/loop.h"
#include "engine/plt/words.h"
#include "model_values.h"
#include "standard_plant_heaters.h"
#include "standard_pumps.h"

namespace kelvoparse::stdloops {

namespace {

namespace pw = engine::plantwords;
namespace lr = engine::plantwords::looprec;
namespace lp = engine::plantwords::loop;
namespace fl = engine::plantwords::fluid;
namespace lf = engine::plantwords::loopfluid;
namespace cv = engine::curve;

std::int32_t bits(float f) {
    std::int32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

constexpr float kNotGiven = -66666.0f;
constexpr int kUnitTemperature = 8, kUnitDifference = 74, kUnitHead = 128, kUnitFlow = 52, kUnitGallons = 51;
constexpr int kCurveCubic = 5;  // CURVE-FIT TYPE = CUBIC
constexpr int kWaterSymbol = 0; // FLUID = WATER
// LOOP-OPERATION and LOOP-LOCATION symbol values of the dictionary.
constexpr int kSubhourDemand = 5, kDemand = 2;
constexpr int kLocnOutdoors = 1, kLocnZone = 2;
// LOOP-SETPOINT-CONTROL = SCHEDULED.
constexpr int kScheduled = 3;

// Loop words this writer fills that no header names.
constexpr int kLoopVolume = 28, kPipeHead = 30, kRatedConc = 36, kRatedTemp = 37, kRoughness = 40, kDiameter = 41, kRatedVelocity = 42;
constexpr int kBypassFlow = 44, kMaxResetT = 74, kMinResetT = 75, kMaxAlarm = 76, kMinAlarm = 77, kHeadControl = 85;
constexpr int kSupplyLossDt = 87, kReturnLossDt = 89, kReturnLossDifference = 90, kSupplyLossDifference = 91;
constexpr int kLocation = 92, kLossZone = 93;
// The design temperature of a zone a loop's pipes run through (F).
constexpr float kLossZoneDesignT = 70.0f;
// The outdoor design temperature of a loop's pipes when the input has no
// design day of the loop's season (F).
constexpr float kLossOutdoorFallbackT = 55.0f;

class Writer : public ModelValues {
public:
    explicit Writer(stdplant::Context& c) : ModelValues(c.model, c.metric, c.errors), c_(c) {}
    stdplant::Context& c_;

    // A temperature difference in F (no offset in metric input).
    float difference(int ref, const char* kw, float dflt) const {
        cindrel::Value v;
        if (!given(ref, kw, 0, v)) return dflt;
        const float e = num(ref, kw, kUnitTemperature, dflt);
        return metric_ && v.status != cindrel::kStatusDefault && v.status != cindrel::kStatusDefaultExpr ? e - 32.0f : e;
    }
    void warn(const std::string& s) const {
        if (c_.warnings) c_.warnings->push_back(s);
    }
};

// A loop's own equipment control, the one its hours start with: the
// EQUIP-CTRL that names the loop and is listed by no LOAD-MANAGEMENT group
// (the listed ones act only while load management imposes them). Heating
// loops keep it in the heating word, chilled- and condenser-water loops in
// the cooling word; a loop has at most one.
void ownControl(const Writer& w, int loop, std::vector<std::int32_t>& rec) {
    std::set<int> managed;
    for (int lm : w.components("LOAD-MANAGEMENT"))
        for (int k = 1; k <= pw::ldmgmt::kGroups; ++k) {
            const std::string kw = "EQUIP-CTRL-" + std::to_string(k);
            const int ki = w.kwOf(lm, kw.c_str());
            const int n = ki > 0 ? w.model().ListCount(lm, ki) : 0;
            for (int j = 0; j < n; ++j)
                if (const int ec = w.target(lm, kw.c_str(), j)) managed.insert(ec);
        }
    const auto ecs = w.components("EQUIP-CTRL");
    int own = 0;
    for (std::size_t i = 0; i < ecs.size(); ++i) {
        if (w.target(ecs[i], "CIRCULATION-LOOP") != loop || managed.count(ecs[i])) continue;
        if (own) {
            w.error(ecs[i], "CIRCULATION-LOOP",
                    "loop \"" + w.model().Name(loop) + "\" already has the equipment control \"" +
                        w.model().Name(ecs[static_cast<std::size_t>(own - 1)]) +
                        "\"; list the others in a LOAD-MANAGEMENT group");
            continue;
        }
        own = static_cast<int>(i + 1);
    }
    const int type = rec[static_cast<std::size_t>(lp::kType)];
    const bool cooling = type == lp::kChw || type == lp::kCw;
    rec[static_cast<std::size_t>(cooling ? lr::kCoolControlRec : lr::kHeatControlRec)] = own;
}

int curveBase(const cindrel::Model& model) {
    stdplant::Context c{model, false, {}, 0, nullptr, nullptr};
    const Writer w(c);
    return static_cast<int>(w.components("CURVE-FIT").size()) + (stdpumps::needsDefaultCurves(model) ? 2 : 0) +
           (stdheaters::needsDefaultCurves(model) ? 2 : 0);
}

// The loop water temperatures between which water-loop heat pumps run when
// MAX-ALARM-T and MIN-ALARM-T are not given (F).
constexpr float kDefaultMaxAlarm = 110.0f, kDefaultMinAlarm = 40.0f;

// The outdoor design temperature of a loop's pipes: the coldest heating
// design day's low (its DRYBULB-HIGH less its DRYBULB-RANGE) for a heating
// loop, the warmest cooling design day's high for a cooling one.
float outdoorDesignT(const Writer& w, bool cooling) {
    constexpr int kHeatingDay = 2;  // DESIGN-DAY TYPE = HEATING
    bool found = false;
    float t = kLossOutdoorFallbackT;
    for (int d : w.components("DESIGN-DAY")) {
        const bool heating = w.code(d, "TYPE", 1) == kHeatingDay;
        if (heating == cooling) continue;
        const float hi = w.num(d, "DRYBULB-HIGH", kUnitTemperature, 0.0f);
        const float v = cooling ? hi : hi - w.num(d, "DRYBULB-RANGE", kUnitDifference, 0.0f);
        t = !found ? v : cooling ? std::max(t, v) : std::min(t, v);
        found = true;
    }
    return t;
}

// Design temperatures by loop type when none is given.
float defaultHeatT(int type) {
    switch (type) {
    case lp::kDhw: return 135.0f;
    case lp::kSteam: return 212.0f;
    case lp::kWlhp: return 60.0f;
    default: return 180.0f;
    }
}
float defaultCoolT(int type) {
    switch (type) {
    case lp::kCw: return 85.0f;
    case lp::kWlhp: return 90.0f;
    default: return 44.0f;
    }
}

}  // namespace

// Zones numbered as the air side numbers them: in the order of their
// systems, then the zones of no system.
int zoneNumber(const cindrel::Model& m, const ModelValues& w, int zone) {
    if (zone <= 0) return 0;
    const int cZone = m.CommandIndex("ZONE");
    std::vector<int> order;
    std::set<int> seen;
    for (int s : w.components("SYSTEM"))
        for (int z : m.Children(s, cZone))
            if (seen.insert(z).second) order.push_back(z);
    for (int z : w.components("ZONE"))
        if (seen.insert(z).second) order.push_back(z);
    const auto it = std::find(order.begin(), order.end(), zone);
    return it == order.end() ? 0 : static_cast<int>(it - order.begin()) + 1;
}

bool needsFluidCurves(const cindrel::Model& model) {
    stdplant::Context c{model, false, {}, 0, nullptr, nullptr};
    const Writer w(c);
    return !w.components("CIRCULATION-LOOP").empty();
}

std::array<float, 4> glycolLowCubic(const GlycolLowBand& band, float conc) {
    std::array<float, 4> k{};
    for (int i = 0; i < 4; ++i) {
        double v = 0.0, p = 1.0;
        for (int j = 0; j < 6; ++j, p *= conc) v += band.a[i][j] * p;
        k[static_cast<std::size_t>(i)] = static_cast<float>(v);
    }
    return k;
}

namespace {
// A loop's glycol and concentration, 0 for a loop of water or of a fluid
// without data.
GlycolFluid glycolOf(const Writer& w, int loop) {
    const int f = w.code(loop, "FLUID", kWaterSymbol);
    if (f != kPropyleneGlycol && f != kEthyleneGlycol) return {0, 0.0f};
    return {f, w.num(loop, "ANTI-FREEZE-CONC", 0, 0.0f)};
}
}  // namespace

std::vector<GlycolFluid> glycolFluids(const cindrel::Model& model) {
    stdplant::Context c{model, false, {}, 0, nullptr, nullptr};
    const Writer w(c);
    std::vector<GlycolFluid> fluids;
    for (int ref : w.components("CIRCULATION-LOOP")) {
        const GlycolFluid g = glycolOf(w, ref);
        if (g.glycol != 0 && std::find(fluids.begin(), fluids.end(), g) == fluids.end()) fluids.push_back(g);
    }
    std::sort(fluids.begin(), fluids.end(), [](const GlycolFluid& a, const GlycolFluid& b) {
        return a.glycol != b.glycol ? a.glycol < b.glycol : a.concentration < b.concentration;
    });
    return fluids;
}

int appendFluidCurves(const cindrel::Model& model, std::vector<std::int32_t>& curves, std::int32_t length, int n,
                      std::map<int, int>& numbers) {
    if (!needsFluidCurves(model)) return n;

    int key = -11;
    for (const FluidCurve& d : kWaterCurves) {
        std::vector<std::int32_t> rec(static_cast<std::size_t>(length), 0);
        std::string s = d.name;
        s.resize(32, ' ');
        std::memcpy(rec.data(), s.data(), 32);
        auto W = [&](int word) -> std::int32_t& { return rec[static_cast<std::size_t>(word)]; };
        W(cv::kKind) = kCurveCubic;
        W(cv::kForm) = 3;
        W(cv::kVariables) = 1;
        W(cv::kXMin) = bits(d.tMin);
        W(cv::kXMax) = bits(d.tMax);
        for (int w : {cv::kYMin, cv::kYMax, cv::kZMin, cv::kZMax}) W(w) = bits(cv::kUnset);
        for (int k = 0; k < 4; ++k) W(cv::coefficient(k + 1)) = bits(d.c[k]);
        curves.insert(curves.end(), rec.begin(), rec.end());
        numbers[key--] = ++n;
    }
    int glycolKey = -101;
    for (const GlycolFluid& g : glycolFluids(model)) {
        auto add = [&](const std::string& name, float tMin, float tMax, float cMin, float cMax, int variables, const float* c) {
            std::vector<std::int32_t> rec(static_cast<std::size_t>(length), 0);
            std::string s = name.substr(0, 32);
            s.resize(32, ' ');
            std::memcpy(rec.data(), s.data(), 32);
            auto W = [&](int word) -> std::int32_t& { return rec[static_cast<std::size_t>(word)]; };
            W(cv::kKind) = kCurveCubic;
            W(cv::kForm) = 3;
            W(cv::kVariables) = variables;
            W(cv::kXMin) = bits(tMin);
            W(cv::kXMax) = bits(tMax);
            W(cv::kYMin) = bits(variables == 2 ? cMin : cv::kUnset);
            W(cv::kYMax) = bits(variables == 2 ? cMax : cv::kUnset);
            for (int w : {cv::kZMin, cv::kZMax}) W(w) = bits(cv::kUnset);
            for (int k = 0; k < (variables == 2 ? 10 : 4); ++k) W(cv::coefficient(k + 1)) = bits(c[k]);
            curves.insert(curves.end(), rec.begin(), rec.end());
            numbers[glycolKey--] = ++n;
        };
        const GlycolCurve* shared = &kGlycolCurves[(g.glycol - 1) * kGlycolSharedCount];
        add(shared[0].name, shared[0].tMin, shared[0].tMax, 0.0f, 0.0f, 1, shared[0].c);
        // The low bands at the fluid's concentration: cubics of temperature.
        char conc[16];
        std::snprintf(conc, sizeof conc, "-%g%%", static_cast<double>(g.concentration));
        for (const GlycolLowBand& band : kGlycolLowBands[g.glycol - 1]) {
            const std::array<float, 4> k = glycolLowCubic(band, g.concentration);
            const std::string bandName = band.name;
            add(bandName.substr(0, bandName.size() - 4) + conc + "-LOW", band.tMin, kGlycolLowBandMaxT, 0.0f, 0.0f, 1, k.data());
        }
        // The high bands in the order of the record's words: density,
        // log10 viscosity, specific heat, conductivity.
        for (const char* part : {"DENSITY", "LOG-VISCOSITY", "SPECIFIC-HEAT", "CONDUCTIVITY"})
            for (int i = 1; i < kGlycolSharedCount; ++i)
                if (std::string(shared[i].name).find(std::string("-") + part + "-") != std::string::npos)
                    add(shared[i].name, shared[i].tMin, shared[i].tMax, shared[i].cMin, shared[i].cMax, 2, shared[i].c);
    }
    return n;
}

int loopNumber(const cindrel::Model& model, int ref) {
    if (ref <= 0 || model.CommandOfReference(ref) != model.CommandIndex("CIRCULATION-LOOP")) return 0;
    stdplant::Context c{model, false, {}, 0, nullptr, nullptr};
    return Writer(c).position(ref);
}

void appendLoops(stdplant::Context& ctx, std::map<int, std::vector<std::int32_t>>& blocks, std::map<int, int>& count) {
    Writer w(ctx);
    const auto loops = w.components("CIRCULATION-LOOP");
    if (loops.empty()) return;
    const cindrel::Model& m = ctx.model;
    // Meter numbers as the plant's meter list has them: electric meters (or
    // the default one), fuel meters, steam meters, chilled-water meters.
    const int elecMeters = std::max(1, static_cast<int>(w.components("ELEC-METER").size()));
    const int fuelMeters = static_cast<int>(w.components("FUEL-METER").size());
    const auto steam = w.components("STEAM-METER"), chw = w.components("CHW-METER");
    std::map<int, int> meterOf;  // loop -> meter number
    auto purchase = [&](const std::vector<int>& meters, int first, const char* command) {
        for (std::size_t k = 0; k < meters.size(); ++k) {
            const int l = w.target(meters[k], "CIRCULATION-LOOP");
            if (l == 0) continue;
            if (meterOf.count(l))
                w.error(meters[k], "CIRCULATION-LOOP",
                        std::string("loop \"") + m.Name(l) + "\" is already named by another " + command + " or meter");
            meterOf[l] = first + static_cast<int>(k) + 1;
        }
    };
    purchase(steam, elecMeters + fuelMeters, "STEAM-METER");
    purchase(chw, elecMeters + fuelMeters + static_cast<int>(steam.size()), "CHW-METER");

    const int base = curveBase(m);
    const std::vector<GlycolFluid> glycols = glycolFluids(m);
    auto& block = blocks[pw::kind::kLoop];
    for (int ref : loops) {
        std::vector<std::int32_t> rec(static_cast<std::size_t>(kLoopLength), 0);
        auto W = [&](int word) -> std::int32_t& { return rec[static_cast<std::size_t>(word)]; };
        auto R = [&](int word, float v) { W(word) = bits(v); };
        const std::string name = m.Name(ref);
        std::string s = name;
        s.resize(32, ' ');
        std::memcpy(rec.data(), s.data(), 32);
        const int type = w.code(ref, "TYPE", lp::kHw);
        W(lp::kType) = type;
        W(lp::kAttachment) = w.code(ref, "SUBTYPE", 1);
        const int primary = w.target(ref, "PRIMARY-LOOP");
        if (W(lp::kAttachment) == 2 && primary == 0)
            w.error(ref, "PRIMARY-LOOP", "a SECONDARY loop needs the PRIMARY-LOOP that serves it");
        if (primary == ref) w.error(ref, "PRIMARY-LOOP", "a loop cannot serve itself");
        W(lp::kServing) = w.position(primary);
        R(lr::kDesignDt, w.difference(ref, "LOOP-DESIGN-DT", 10.0f));
        R(lr::kFlowRatio, 1.0f);
        R(kPipeHead, w.num(ref, "PIPE-HEAD", kUnitHead, 0.0f));
        // The water the loop holds (0: the engine takes 1.5 minutes of each
        // circuit's design flow).
        R(kLoopVolume, w.num(ref, "LOOP-VOLUME", kUnitGallons, 0.0f));
        // The fluid: water, or an aqueous glycol at its concentration (the
        // FLUID records follow water's in the glycols' symbol order).
        const int fluid = w.code(ref, "FLUID", kWaterSymbol);
        int fluidRecord = 1;
        float concentration = 0.0f;
        if (fluid == kPropyleneGlycol || fluid == kEthyleneGlycol) {
            const GlycolFluid g = glycolOf(w, ref);
            const auto it = std::find(glycols.begin(), glycols.end(), g);
            fluidRecord = 2 + static_cast<int>(it - glycols.begin());
            concentration = g.concentration;
            // The property data hold over the published tables' range only.
            const GlycolLowBand& band = kGlycolLowBands[fluid - 1][0];
            if (!(concentration > 0.0f && concentration >= band.cMin && concentration <= band.cMax)) {
                char range[64];
                std::snprintf(range, sizeof range, "%g-%g %%", static_cast<double>(band.cMin), static_cast<double>(band.cMax));
                w.error(ref, "ANTI-FREEZE-CONC",
                        "loop \"" + name + "\": a " + (fluid == kPropyleneGlycol ? "PROPYLENE-GLYCOL" : "ETHYLENE-GLYCOL") +
                            " loop needs its ANTI-FREEZE-CONC, % by mass, within the property tables' " + range);
            }
        } else if (fluid != kWaterSymbol) {
            w.error(ref, "FLUID",
                    "loop \"" + name + "\": only WATER, PROPYLENE-GLYCOL and ETHYLENE-GLYCOL have fluid property data");
        }
        W(lf::kFluid) = fluidRecord;
        W(lr::kSecondFluid) = fluidRecord;
        R(lr::kConcGiven, concentration);
        R(kRatedConc, concentration);
        R(kRatedTemp, 60.0f);
        W(lf::kModelFlag) = lf::kPowerLaws;
        // The pipe's rated tube (its drop scales from the design drop by the power law).
        R(kRoughness, 0.0018f);
        R(kDiameter, 2.0f);
        R(kRatedVelocity, 4.0f);
        R(lr::kMinFlowRatio, 0.0f);
        R(kBypassFlow, w.num(ref, "LOOP-RECIRC-FLOW", kUnitFlow, 0.0f));
        int operation = w.code(ref, "LOOP-OPERATION", 1);
        if (operation == kSubhourDemand) {
            w.warn("CIRCULATION-LOOP \"" + name + "\": LOOP-OPERATION = SUBHOUR-DEMAND runs as DEMAND (the plant runs by the hour)");
            operation = kDemand;
        }
        W(lr::kOperation) = operation;
        W(lr::kHeatSchedule) = ctx.scheduleNumber(w.target(ref, "HEATING-SCHEDULE"));
        W(lr::kCoolSchedule) = ctx.scheduleNumber(w.target(ref, "COOLING-SCHEDULE"));
        W(lr::kAvailSchedule) = ctx.scheduleNumber(w.target(ref, "PUMP-SCHEDULE"));
        R(lr::kChangeover, 65.0f);
        W(lr::kReferenceKind) = 2;  // outdoors
        const float heatT = w.num(ref, "DESIGN-HEAT-T", kUnitTemperature, defaultHeatT(type));
        const float coolT = w.num(ref, "DESIGN-COOL-T", kUnitTemperature, defaultCoolT(type));
        R(lr::kHeatDesignT, heatT);
        W(lr::kHeatControl) = w.code(ref, "HEAT-SETPT-CTRL", 1);
        R(lr::kHeatSetpoint, w.num(ref, "HEAT-SETPT-T", kUnitTemperature, heatT));
        W(lr::kHeatReset) = ctx.scheduleNumber(w.target(ref, "HEAT-RESET-SCH"));
        if (W(lr::kHeatControl) == kScheduled) W(lr::kHeatSetpointSch) = W(lr::kHeatReset);
        R(lr::kCoolDesignT, coolT);
        W(lr::kCoolControl) = w.code(ref, "COOL-SETPT-CTRL", 1);
        R(lr::kCoolSetpoint, w.num(ref, "COOL-SETPT-T", kUnitTemperature, coolT));
        W(lr::kCoolReset) = ctx.scheduleNumber(w.target(ref, "COOL-RESET-SCH"));
        if (W(lr::kCoolControl) == kScheduled) W(lr::kCoolSetpointSch) = W(lr::kCoolReset);
        if ((W(lr::kHeatControl) == kScheduled && W(lr::kHeatSetpointSch) == 0) ||
            (W(lr::kCoolControl) == kScheduled && W(lr::kCoolSetpointSch) == 0))
            w.error(ref, W(lr::kHeatControl) == kScheduled ? "HEAT-RESET-SCH" : "COOL-RESET-SCH",
                    "a SCHEDULED setpoint needs the schedule of the setpoint");
        R(lr::kShare, kNotGiven);
        R(kMaxResetT, w.num(ref, "MAX-RESET-T", kUnitTemperature, heatT));
        R(kMinResetT, w.num(ref, "MIN-RESET-T", kUnitTemperature, coolT));
        // The water temperatures between which the loop's heat pumps may run.
        R(kMaxAlarm, w.num(ref, "MAX-ALARM-T", kUnitTemperature, kDefaultMaxAlarm));
        R(kMinAlarm, w.num(ref, "MIN-ALARM-T", kUnitTemperature, kDefaultMinAlarm));
        W(lr::kPump) = w.position(w.target(ref, "LOOP-PUMP"));
        W(lr::kPumpPosition) = 1;  // supply side
        W(kHeadControl) = 1;       // the head setpoint from the outlet's required head
        const int locn = w.code(ref, "LOOP-LOCN", kLocnOutdoors);
        {
            // The pipes' design fluid-to-surroundings differences (surroundings
            // less fluid): the supply at the loop's setpoint, the return its
            // design range from it, against the surroundings' design
            // temperature. The engine's design turns them with the loss
            // changes into each pipe's UA; a change takes the sign of its
            // difference (a hot loop's water cools on its way).
            const bool cooling = type == lp::kChw || type == lp::kCw;
            const float supplyT = cooling ? w.num(ref, "COOL-SETPT-T", kUnitTemperature, coolT)
                                          : w.num(ref, "HEAT-SETPT-T", kUnitTemperature, heatT);
            const float range = w.difference(ref, "LOOP-DESIGN-DT", 10.0f);
            const float returnT = cooling ? supplyT + range : supplyT - range;
            const float around = locn == kLocnZone ? kLossZoneDesignT : outdoorDesignT(w, cooling);
            const float supplyDiff = around - supplyT, returnDiff = around - returnT;
            R(kSupplyLossDifference, supplyDiff);
            R(kReturnLossDifference, returnDiff);
            R(kSupplyLossDt, std::copysign(w.difference(ref, "SUPPLY-LOSS-DT", 0.0f), supplyDiff));
            R(kReturnLossDt, std::copysign(w.difference(ref, "RETURN-LOSS-DT", 0.0f), returnDiff));
        }
        W(kLocation) = locn == kLocnZone ? 1 : 2;
        const int lossZone = w.target(ref, "LOOP-LOSS-ZONE");
        if (locn == kLocnZone) {
            if (lossZone == 0) w.error(ref, "LOOP-LOSS-ZONE", "LOOP-LOCN = ZONE needs the LOOP-LOSS-ZONE");
            W(kLossZone) = zoneNumber(m, w, lossZone);
        }
        W(lr::kMeter) = meterOf.count(ref) ? meterOf[ref] : 0;
        ownControl(w, ref, rec);
        R(lr::kDhwInlet, type == lp::kDhw ? w.num(ref, "DHW-INLET-T", kUnitTemperature, kNotGiven) : kNotGiven);
        block.insert(block.end(), rec.begin(), rec.end());
        ++count[pw::kind::kLoop];
    }

    // The built-in water record, its curves after the input's and the default ones.
    std::vector<std::int32_t> f(static_cast<std::size_t>(kFluidLength), 0);
    std::string s = "WATER";
    s.resize(32, ' ');
    std::memcpy(f.data(), s.data(), 32);
    f[fl::kKindCode] = fl::kWater;
    for (int k = 0; k < 8; ++k) f[static_cast<std::size_t>(fl::kLowDensity + k)] = base + k + 1;
    auto& fb = blocks[pw::kind::kFluid];
    fb.insert(fb.end(), f.begin(), f.end());
    ++count[pw::kind::kFluid];
    // The glycols' records, their curves after water's: word 24 the freezing
    // curve, 25-28 the low bands, 29-32 the high ones.
    int next = base + 8;
    for (const GlycolFluid& g : glycols) {
        std::vector<std::int32_t> r(static_cast<std::size_t>(kFluidLength), 0);
        char conc[16];
        std::snprintf(conc, sizeof conc, " %g%%", static_cast<double>(g.concentration));
        std::string gname = std::string(g.glycol == kPropyleneGlycol ? "PROPYLENE-GLYCOL" : "ETHYLENE-GLYCOL") + conc;
        gname.resize(32, ' ');
        std::memcpy(r.data(), gname.data(), 32);
        r[fl::kKindCode] = 1 + g.glycol;
        // The curves as appendFluidCurves numbers them: freezing, the four
        // low bands, the four high bands.
        r[static_cast<std::size_t>(fl::kFreezeCurve)] = next + 1;
        for (int k = 0; k < 4; ++k) {
            r[static_cast<std::size_t>(fl::kLowDensity + k)] = next + 2 + k;
            r[static_cast<std::size_t>(fl::kLowDensity + fl::kHighOffset + k)] = next + 6 + k;
        }
        next += kGlycolCurveCount;
        fb.insert(fb.end(), r.begin(), r.end());
        ++count[pw::kind::kFluid];
    }
}

}  // namespace kelvoparse::stdloops
