// Loop references of the air side's water coils. Each coil takes its loop
// from the system's (or zone's) keyword, its water temperature difference
// from its own ...-COIL-DT, else that loop's LOOP-DESIGN-DT (negative for
// heating coils: the water cools), its design head from its ...-COIL-HEAD,
// else kCoilDesignHead, and its valve from the valve keywords. Zones without
// a loop of their own take the system's.
#include "standard_airside_loops.h"

#include <cstring>
#include <set>
#include <string>

#include "engine/curves.h"
#include "engine/plt/coils.h"
#include "engine/sys/records.h"
#include "model_values.h"

namespace kelvoparse {

namespace {

namespace ar = engine::airrec;
namespace lp = engine::plantwords::loop;

std::int32_t bits(float f) {
    std::int32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

constexpr int kChwWetBulbWord = engine::plantwords::coil::sys::kChwWetBulbCurve;

// Unit types of a temperature difference and of a head.
constexpr int kDeltaFUnits = 74, kHeadUnits = 128;

// Engine valve codes: 1 two-way, 3 three-way, 0 constant flow.
constexpr std::int32_t kTwoWay = 1, kThreeWay = 3, kConstantFlow = 0;

enum class Use { Heating, Preheat, Regeneration, Cooling, Condenser, Economizer, Shared };

bool accepts(Use u, int type) {
    switch (u) {
    case Use::Heating: return type == lp::kHw || type == lp::kTwoPipe || type == lp::kTwoPipeH || type == lp::kSteam;
    case Use::Preheat:
    case Use::Regeneration:
        return type == lp::kHw || type == lp::kTwoPipe || type == lp::kTwoPipeH || type == lp::kSteam ||
               type == lp::kHeatRecovery;
    case Use::Cooling: return type == lp::kChw || type == lp::kTwoPipe;
    case Use::Condenser:
    case Use::Economizer: return type == lp::kCw || type == lp::kWlhp;
    case Use::Shared: return type == lp::kDhw || type == lp::kHw;
    }
    return false;
}

const char* useName(Use u) {
    switch (u) {
    case Use::Heating: return "a hot-water";
    case Use::Preheat: return "a preheat";
    case Use::Regeneration: return "a regeneration";
    case Use::Cooling: return "a chilled-water";
    case Use::Condenser: return "a condenser-water";
    case Use::Economizer: return "a condenser-water (economizer)";
    case Use::Shared: return "a domestic or hot-water";
    }
    return "";
}

class Filler : public ModelValues {
public:
    Filler(const cindrel::Model& m, bool metric, std::vector<StandardFileError>* e) : ModelValues(m, metric, e) {
        loops_ = components("CIRCULATION-LOOP");
    }
    // The loop a keyword names, checked for its type (0 none).
    int loop(int ref, const char* keyword, Use u) const {
        const int l = target(ref, keyword);
        if (l == 0) return 0;
        const int type = code(l, "TYPE", lp::kHw);
        if (!accepts(u, type))
            error(ref, keyword,
                  "\"" + m_.Name(l) + "\" is not " + useName(u) + " loop (its TYPE does not serve this coil)");
        return l;
    }
    // A loop's design temperature difference in F (a difference: no offset).
    float designDt(int l) const {
        cindrel::Value v;
        if (l == 0) return 0.0f;
        if (!given(l, "LOOP-DESIGN-DT", 0, v)) return 10.0f;
        const bool converted = metric_ && v.status != cindrel::kStatusDefault && v.status != cindrel::kStatusDefaultExpr;
        return static_cast<float>(v.number) * (converted ? 1.8f : 1.0f);
    }
    // A coil's own difference (F) and head (ft), else the loop's difference
    // and the usual coil head.
    float coilDt(int ref, const std::string& coil, int l) const {
        return num(ref, (coil + "-COIL-DT").c_str(), kDeltaFUnits, designDt(l));
    }
    float coilHead(int ref, const std::string& coil) const {
        return num(ref, (coil + "-COIL-HEAD").c_str(), kHeadUnits, kCoilDesignHead);
    }
    std::int32_t valve(int ref, const char* keyword) const { return code(ref, keyword, 2) == 1 ? kTwoWay : kThreeWay; }
    std::vector<int> loops_;
};

struct CoilWords {
    int loop, dt, valve, head;
};
// System coils: heating, preheat, desiccant regeneration, cooling, condenser, economizer.
constexpr CoilWords kSysWords[] = {{165, 164, 163, 162}, {169, 168, 167, 166}, {161, 160, 159, 158},
                                   {173, 172, 171, 170}, {177, 176, 175, 174}, {181, 180, 179, 178}};
// Zone coils: reheat, baseboard, cooling, condenser, economizer.
constexpr CoilWords kZoneWords[] = {
    {149, 148, 147, 146}, {153, 152, 151, 150}, {157, 156, 155, 154}, {161, 160, 159, 158}, {165, 164, 163, 162}};

void put(std::vector<std::int32_t>& v, std::size_t at, const CoilWords& w, int loopNumber, float dt, std::int32_t valve,
         float head) {
    v[at + static_cast<std::size_t>(w.loop)] = loopNumber;
    if (loopNumber == 0) return;
    v[at + static_cast<std::size_t>(w.dt)] = bits(dt);
    v[at + static_cast<std::size_t>(w.valve)] = valve;
    v[at + static_cast<std::size_t>(w.head)] = bits(head);
}

}  // namespace

int AppendDefaultCurves(FrameBlocks& b, const CoilCurve* first, int count) {
    namespace cv = engine::curve;
    for (const CoilCurve* p = first; p != first + count; ++p) {
        const CoilCurve& d = *p;
        std::vector<std::int32_t> rec(static_cast<std::size_t>(ar::kCurveLength), 0);
        std::string s = d.name;
        s.resize(32, ' ');
        std::memcpy(rec.data(), s.data(), 32);
        auto W = [&](int w) -> std::int32_t& { return rec[static_cast<std::size_t>(w)]; };
        W(cv::kKind) = d.kind;
        W(cv::kForm) = d.form;
        W(cv::kVariables) = d.variables;
        W(cv::kXMin) = bits(d.limits[0]);
        W(cv::kXMax) = bits(d.limits[1]);
        W(cv::kYMin) = bits(d.variables == 2 ? d.limits[2] : cv::kUnset);
        W(cv::kYMax) = bits(d.variables == 2 ? d.limits[3] : cv::kUnset);
        W(cv::kZMin) = bits(cv::kUnset);
        W(cv::kZMax) = bits(cv::kUnset);
        for (int k = 0; k < 6; ++k) W(cv::coefficient(k + 1)) = bits(d.c[k]);
        b.curves.insert(b.curves.end(), rec.begin(), rec.end());
    }
    return b.curveCount + 1;
}

int FillLoopWords(const cindrel::Model& model, bool metric, std::vector<StandardFileError>* errors, FrameBlocks& b) {
    const Filler f(model, metric, errors);
    if (f.loops_.empty()) return 0;
    auto number = [&](int l) { return f.position(l); };
    const int cZone = model.CommandIndex("ZONE");
    const auto systems = f.components("SYSTEM");
    struct Owner {
        int hw = 0, zoneHw = 0, bbrd = 0, chw = 0, cw = 0, wse = 0, dhw = 0, sys = 0;
        std::size_t index = 0;  // the system's position
    };
    std::vector<bool> coils(systems.size(), false);  // systems whose coils (or zones' coils) are on loops
    std::vector<int> zones;
    std::vector<Owner> zoneOwner;
    std::set<int> seen;
    for (std::size_t k = 0; k < systems.size(); ++k) {
        const int s = systems[k];
        const std::size_t at = k * static_cast<std::size_t>(ar::kSystemLength);
        if (at + ar::kSystemLength > b.systems.size()) break;
        Owner o;
        o.sys = s;
        o.index = k;
        o.hw = f.loop(s, "HW-LOOP", Use::Heating);
        o.zoneHw = f.loop(s, "ZONE-HW-LOOP", Use::Heating);
        o.bbrd = f.loop(s, "BBRD-LOOP", Use::Heating);
        o.chw = f.loop(s, "CHW-LOOP", Use::Cooling);
        o.cw = f.loop(s, "CW-LOOP", Use::Condenser);
        o.wse = f.loop(s, "WSE-LOOP", Use::Economizer);
        o.dhw = f.loop(s, "DHW-LOOP", Use::Shared);
        const int phw = f.loop(s, "PHW-LOOP", Use::Preheat), desc = f.loop(s, "DESC-LOOP", Use::Regeneration);
        const std::int32_t hwValve = f.valve(s, "HW-VALVE-TYPE"), chwValve = f.valve(s, "CHW-VALVE-TYPE");
        const std::int32_t cwValve = f.code(s, "CW-VALVE", 0) == 1 ? kTwoWay : kConstantFlow;
        auto sysCoil = [&](int k, const char* coil, int l, float sign, std::int32_t valve) {
            put(b.systems, at, kSysWords[k], number(l), sign * f.coilDt(s, coil, l), valve, f.coilHead(s, coil));
        };
        sysCoil(0, "HW", o.hw, -1.0f, hwValve);
        sysCoil(1, "PHW", phw, -1.0f, hwValve);
        sysCoil(2, "DESC", desc, -1.0f, hwValve);
        sysCoil(3, "CHW", o.chw, 1.0f, chwValve);
        sysCoil(4, "CW", o.cw, 1.0f, cwValve);
        sysCoil(5, "WSE", o.wse, 1.0f, kTwoWay);
        coils[k] = o.hw || phw || desc || o.chw || o.cw || o.wse;
        // A water-side economizer: economizer code 1, which the design (fan
        // power and heat of the economizer coil) and the plant (sizing of the
        // economizer coils) go by.
        if (o.wse) b.systems[at + static_cast<std::size_t>(ar::sys::kWaterEconomizer)] = 1;
        // The shared loop of heat source DHW-LOOP.
        b.systems[at + static_cast<std::size_t>(engine::plantwords::coil::sys::kSharedHwLoop)] = number(o.dhw);
        // ZONE-HEAT-SOURCE and BASEBOARD-SOURCE fill the words the coils read
        // (22 and 24) themselves.
        static_assert(engine::plantwords::coil::sys::kReheatSource == ar::sys::kReheatSource);
        static_assert(engine::plantwords::coil::sys::kBaseboardSource == ar::sys::kBaseboardSource);
        for (int z : model.Children(s, cZone))
            if (seen.insert(z).second) {
                zones.push_back(z);
                zoneOwner.push_back(o);
            }
    }
    for (int z : f.components("ZONE"))
        if (seen.insert(z).second) {
            zones.push_back(z);
            zoneOwner.push_back(Owner{});
        }
    for (std::size_t k = 0; k < zones.size(); ++k) {
        const int z = zones[k];
        const Owner& o = zoneOwner[k];
        const std::size_t at = k * static_cast<std::size_t>(ar::kZoneLength);
        if (at + ar::kZoneLength > b.zones.size()) break;
        auto pick = [&](const char* kw, Use u, int fallback) {
            const int l = f.loop(z, kw, u);
            return l ? l : fallback;
        };
        const int hw = pick("HW-LOOP", Use::Heating, o.zoneHw ? o.zoneHw : o.hw);
        const int bbrd = pick("BBRD-LOOP", Use::Heating, o.bbrd ? o.bbrd : hw);
        const int chw = pick("CHW-LOOP", Use::Cooling, o.chw);
        const int cw = pick("CW-LOOP", Use::Condenser, o.cw);
        const int wse = pick("WSE-LOOP", Use::Economizer, o.wse);
        const int dhw = pick("DHW-LOOP", Use::Shared, o.dhw);
        const std::int32_t hwValve = o.sys ? f.valve(o.sys, "HW-VALVE-TYPE") : kThreeWay;
        const std::int32_t chwValve = o.sys ? f.valve(o.sys, "CHW-VALVE-TYPE") : kThreeWay;
        auto zoneCoil = [&](int k, const char* coil, int l, float sign, std::int32_t valve) {
            put(b.zones, at, kZoneWords[k], number(l), sign * f.coilDt(z, coil, l), valve, f.coilHead(z, coil));
        };
        zoneCoil(0, "HW", hw, -1.0f, hwValve);
        zoneCoil(1, "BBRD", bbrd, -1.0f, kTwoWay);
        zoneCoil(2, "CHW", chw, 1.0f, chwValve);
        zoneCoil(3, "CW", cw, 1.0f, kConstantFlow);
        zoneCoil(4, "WSE", wse, 1.0f, kTwoWay);
        if (o.sys && (hw || bbrd || chw || cw || wse)) coils[o.index] = true;
        // A zone's own economizer coil makes its system's economizer code 1.
        const std::size_t sysAt = o.index * static_cast<std::size_t>(ar::kSystemLength);
        if (o.sys && wse && sysAt + ar::kSystemLength <= b.systems.size())
            b.systems[sysAt + static_cast<std::size_t>(ar::sys::kWaterEconomizer)] = 1;
        b.zones[at + static_cast<std::size_t>(engine::plantwords::coil::zone::kSharedHwLoop)] = number(dhw);
    }
    // The coil curves: CHW-COIL-CAP-FT for the chilled-water coils'
    // temperature curve, the defaults for the curves a system leaves unnamed.
    int first = 0;
    for (std::size_t k = 0; k < systems.size(); ++k) {
        const std::size_t at = k * static_cast<std::size_t>(ar::kSystemLength);
        if (!coils[k] || at + ar::kSystemLength > b.systems.size()) continue;
        std::int32_t* rec = b.systems.data() + at;
        if (rec[kChwWetBulbWord] == 0) rec[kChwWetBulbWord] = rec[kChwCoilCapFtWord];
        for (int c = 0; c < 6; ++c) {
            std::int32_t& w = rec[kCoilCurves[c].word];
            if (w != 0) continue;
            if (first == 0) first = AppendDefaultCurves(b, kCoilCurves, 6);
            w = first + c;
        }
    }
    return first == 0 ? 0 : 6;
}

}  // namespace kelvoparse
