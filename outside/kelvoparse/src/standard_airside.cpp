// The air-side part of the standard file: schedules, curves, zone data,
// systems, zone-in-system records, the HVAC report blocks and hourly reports,
// the FUNCTION attachment list and the pointer record. Word positions come
// from engine/include/engine/sys/records.h, shared with the engine's reader.
#include "standard_airside.h"
#include "standard_airside_sunspace.h"
#include "standard_plant.h"
#include "standard_plant_heaters.h"
#include "standard_plant_loops.h"
#include "standard_pumps.h"
#include "standard_refrigeration_compression.h"

#include <cmath>
#include <cstring>
#include <string>

#include "engine/curves.h"
#include "engine/lds/records.h"
#include "engine/sys/records.h"
#include "english_units.h"
#include "model_values.h"
#include "standard_airside_deck.h"
#include "standard_airside_dual.h"
#include "standard_airside_desiccant.h"
#include "standard_airside_frame.h"
#include "standard_airside_hp.h"
#include "standard_airside_vav.h"
#include "standard_airside_dx.h"
#include "standard_airside_loops.h"
#include "standard_airside_zonal.h"
#include "kelvoparse/control.h"
#include "kelvoparse/standard_airside.h"
#include "record_words.h"

namespace kelvoparse {

namespace {

namespace ar = engine::airrec;
namespace cv = engine::curve;
using WT = WordType;
using WS = WordSource;

// Keys of the frame's and the coils' default curves in the curve numbers.
constexpr int kFrameCurveKeys = -1000;

using words::bits;

void text(std::vector<std::int32_t>& rec, int first, int words, const std::string& s) {
    for (int w = 0; w < words; ++w) {
        std::uint32_t v = 0;
        for (int c = 0; c < 4; ++c) {
            const std::size_t k = static_cast<std::size_t>(4 * w + c);
            const unsigned char ch = k < s.size() ? static_cast<unsigned char>(s[k]) : ' ';
            v |= static_cast<std::uint32_t>(ch) << (8 * c);
        }
        rec[static_cast<std::size_t>(first + w)] = static_cast<std::int32_t>(v);
    }
}

WT typeOf(ar::Field f) {
    switch (f) {
    case ar::Field::Real: return WT::Real;
    case ar::Field::Integer: return WT::Integer;
    case ar::Field::Symbol: return WT::Symbol;
    case ar::Field::Schedule: return WT::Schedule;
    case ar::Field::Text: return WT::Text;
    case ar::Field::Function: return WT::FunctionName;
    default: return WT::Reference;
    }
}

// Symbol values the engine keeps differently from the language.
int engineCode(const std::string& keyword, int v) {
    if (keyword == "FAN-PLACEMENT") return v == 2 ? 1 : 0;                 // BLOW-THRU 0, DRAW-THRU 1
    if (keyword == "MIN-FLOW-SOURCE") return v == 1 ? -1 : v == 2 ? 1 : 0; // cold deck, hot deck, snap-acting
    if (keyword == "SYSTEM-REPORTS" || keyword == "ZONE-REPORTS") return v == 1 ? 1 : 0;
    return v;
}

// Curve forms and variables by TYPE, and the unit types of X and Y.
struct CurveKind {
    int form, variables, xUnit, yUnit;
};
CurveKind curveKind(int type) {
    switch (type) {
    case 1: return {1, 1, 0, 0};
    case 2: return {1, 2, 0, 0};
    case 3: return {2, 1, 0, 0};
    case 4: return {2, 2, 0, 0};
    case 5: return {3, 1, 0, 0};
    case 6: return {1, 2, 8, 8};
    case 7: return {2, 1, 8, 0};
    case 8: return {2, 2, 8, 8};
    case 9: return {2, 2, 74, 8};
    case 10: return {2, 2, 0, 8};
    case 11: return {3, 1, 8, 0};
    case 12: return {2, 2, 8, 0};
    case 13: return {2, 1, 74, 0};
    case 14: return {2, 2, 0, 74};
    default: return {0, 0, 0, 0};
    }
}

// Terms of the polynomial of a form and variable count, as CURVE evaluates
// them (engine/curves.h): coefficient k multiplies term k.
std::vector<double> terms(int form, int vars, double x, double y) {
    if (vars == 1) {
        std::vector<double> t{1.0, x};
        if (form >= 2) t.push_back(x * x);
        if (form >= 3) t.push_back(x * x * x);
        return t;
    }
    if (form == 1) return {1.0, x, 0.0, y};
    if (form == 2) return {1.0, x, x * x, y, y * y, x * y};
    return {1.0, x, x * x, x * x * x, y, y * y, y * y * y, x * y, x * x * y, x * y * y};
}

// Least squares through the data points (normal equations, Gauss with
// partial pivoting); false when the points do not fix the coefficients.
bool fit(int form, int vars, const std::vector<double>& xs, const std::vector<double>& ys, const std::vector<double>& zs,
         std::vector<double>& c) {
    const std::size_t n = terms(form, vars, 0, 0).size();
    std::vector<std::vector<double>> a(n, std::vector<double>(n + 1, 0.0));
    std::vector<bool> used(n, false);
    for (std::size_t p = 0; p < zs.size(); ++p) {
        const auto t = terms(form, vars, xs[p], vars == 2 ? ys[p] : xs[p]);
        for (std::size_t i = 0; i < n; ++i) {
            if (t[i] != 0.0) used[i] = true;
            for (std::size_t j = 0; j < n; ++j) a[i][j] += t[i] * t[j];
            a[i][n] += t[i] * zs[p];
        }
    }
    for (std::size_t i = 0; i < n; ++i)
        if (!used[i]) a[i][i] = 1.0, a[i][n] = 0.0;  // a term that is always 0 (bi-linear's x^2)
    for (std::size_t k = 0; k < n; ++k) {
        std::size_t piv = k;
        for (std::size_t i = k + 1; i < n; ++i)
            if (std::fabs(a[i][k]) > std::fabs(a[piv][k])) piv = i;
        if (std::fabs(a[piv][k]) < 1e-12) return false;
        std::swap(a[k], a[piv]);
        for (std::size_t i = 0; i < n; ++i) {
            if (i == k) continue;
            const double f = a[i][k] / a[k][k];
            for (std::size_t j = k; j <= n; ++j) a[i][j] -= f * a[k][j];
        }
    }
    c.assign(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) c[i] = a[i][n] / a[i][i];
    return true;
}

class Air : ModelValues {
public:
    Air(const AirsideInput& in, std::vector<StandardFileError>& errors)
        : ModelValues(*in.model, in.model->InputUnits() != 0, &errors), in_(in) {}
    std::int32_t write(std::vector<std::vector<std::int32_t>>& records);

private:
    const AirsideInput& in_;
    std::map<int, int> zoneNumber_, systemNumber_, curveNumber_, zoneEntry_;
    std::vector<std::int32_t> block_[ar::block::kCount + 1];
    std::int32_t nrb_ = 0, nhrp_ = 0, rbWords_ = 0;

    std::string textOf(int ref, const char* keyword, int element) {
        cindrel::Value v;
        if (!given(ref, keyword, element, v)) return "";
        return v.text;
    }
    static int numberIn(const std::map<int, int>& m, int ref) {
        auto it = m.find(ref);
        return it == m.end() ? 0 : it->second;
    }
    template <std::size_t N>
    void keywords(const ar::KeywordWord (&table)[N], int ref, std::vector<std::int32_t>& rec);
    void curves();
    void zonesAndSystems();
    void reports();
};

template <std::size_t N>
void Air::keywords(const ar::KeywordWord (&table)[N], int ref, std::vector<std::int32_t>& rec) {
    for (const ar::KeywordWord& k : table) {
        for (int e = 0; e < k.count; ++e) {
            int& w = rec[static_cast<std::size_t>(k.word + e)];
            switch (k.field) {
            case ar::Field::Real: {
                const int kw = kwOf(ref, k.keyword);
                const int el = kw > 0 && t_.keyword(kw).numValues > e ? e : 0;
                // An absent rating is left unset (the design sizes it), an
                // absent MIN-UNLOAD-RATIO too (its default goes by the system
                // type, FillDxWords); every other absent value is 0.
                const bool unset = std::strcmp(k.keyword, "BASEBOARD-RATING") == 0 ||
                                   std::strcmp(k.keyword, "MIN-UNLOAD-RATIO") == 0;
                const float absent = unset ? engine::ldsrec::kUndefined : 0.0f;
                w = bits(num(ref, k.keyword, k.unitType, absent, el));
                break;
            }
            case ar::Field::Integer: w = static_cast<std::int32_t>(num(ref, k.keyword, 0, 0.0f, e)); break;
            case ar::Field::Symbol: w = engineCode(k.keyword, code(ref, k.keyword, 0, e)); break;
            case ar::Field::Schedule: w = numberIn(*in_.scheduleNumber, target(ref, k.keyword, e)); break;
            case ar::Field::Curve: w = numberIn(curveNumber_, target(ref, k.keyword, e)); break;
            case ar::Field::Zone: w = numberIn(zoneNumber_, target(ref, k.keyword, e)); break;
            case ar::Field::System: w = numberIn(systemNumber_, target(ref, k.keyword, e)); break;
            case ar::Field::Plant: w = 0; break;  // plant components: numbered by the plant part (none yet)
            case ar::Field::Component: w = position(target(ref, k.keyword, e)); break;
            default: break;
            }
        }
    }
}

void Air::curves() {
    auto& C = block_[ar::block::kCurves];
    int n = 0;
    for (int c : components("CURVE-FIT")) {
        curveNumber_[c] = ++n;
        std::vector<std::int32_t> rec(ar::kCurveLength, 0);
        text(rec, cv::kName, cv::kNameWords, m_.Name(c));
        const int type = code(c, "TYPE", 0);
        const CurveKind k = curveKind(type);
        if (k.form == 0) error(c, "TYPE", "a curve type this engine does not know");
        rec[cv::kKind] = stdcompression::curveKindCode(m_, metric_, c, type);
        rec[cv::kForm] = k.form;
        rec[cv::kVariables] = k.variables;
        rec[cv::kXUnit] = bits(static_cast<float>(k.xUnit));
        rec[cv::kYUnit] = bits(static_cast<float>(k.yUnit));
        rec[cv::kZUnit] = bits(0.0f);
        auto limit = [&](const char* kw, int units) {
            cindrel::Value v;
            return given(c, kw, 0, v) ? english(v.number, units, v.status) : cv::kUnset;
        };
        rec[cv::kXMin] = bits(limit("MIN-T", k.xUnit));
        rec[cv::kXMax] = bits(limit("MAX-T", k.xUnit));
        rec[cv::kYMin] = bits(limit("MIN-Y", k.yUnit));
        rec[cv::kYMax] = bits(limit("MAX-Y", k.yUnit));
        rec[cv::kExtrapolate] = code(c, "EXTRAPOLATE", 0) == 1 ? 1 : 0;
        rec[cv::kZMin] = bits(limit("OUTPUT-MIN", 0));
        rec[cv::kZMax] = bits(limit("OUTPUT-MAX", 0));
        // Coefficients stay in the input's units; the flag tells the engine.
        rec[cv::kMetric] = metric_ ? 1 : 0;
        const int kc = kwOf(c, "COEFFICIENTS");
        const int given_ = kc > 0 ? m_.ListCount(c, kc) : 0;
        std::vector<double> coef;
        if (code(c, "INPUT-TYPE", 1) == 2 || given_ > 0) {
            for (int e = 0; e < given_ && e < cv::kCoefficientCount; ++e) coef.push_back(num(c, "COEFFICIENTS", 0, 0.0f, e));
            if (given_ == 0) error(c, "COEFFICIENTS", "INPUT-TYPE = COEFFICIENTS needs the coefficients");
        } else if (k.form > 0) {
            const int ki = kwOf(c, "INDEPENDENT"), kd = kwOf(c, "DEPENDENT");
            const int ni = ki > 0 ? m_.ListCount(c, ki) : 0, nd = kd > 0 ? m_.ListCount(c, kd) : 0;
            std::vector<double> xs, ys, zs;
            for (int p = 0; p < nd; ++p) {
                const int i = k.variables == 2 ? 2 * p : p;
                if (i + k.variables - 1 >= ni) break;
                xs.push_back(num(c, "INDEPENDENT", 0, 0.0f, i));
                ys.push_back(k.variables == 2 ? num(c, "INDEPENDENT", 0, 0.0f, i + 1) : 0.0);
                zs.push_back(num(c, "DEPENDENT", 0, 0.0f, p));
            }
            if (static_cast<int>(zs.size()) != nd || nd == 0)
                error(c, "INDEPENDENT", "the data points do not match (one value, or an x-y pair, per DEPENDENT value)");
            else if (!fit(k.form, k.variables, xs, ys, zs, coef))
                error(c, "DEPENDENT", "the data points do not determine the curve's coefficients");
        }
        for (std::size_t e = 0; e < coef.size() && e < static_cast<std::size_t>(cv::kCoefficientCount); ++e)
            rec[static_cast<std::size_t>(cv::coefficient(static_cast<int>(e) + 1))] = bits(static_cast<float>(coef[e]));
        C.insert(C.end(), rec.begin(), rec.end());
    }
    n = stdpumps::appendDefaultCurves(m_, C, ar::kCurveLength, n, curveNumber_);  // pumps that name no curve
    n = stdheaters::appendDefaultCurves(m_, C, ar::kCurveLength, n, curveNumber_);  // boilers that name no curve
    n = stdloops::appendFluidCurves(m_, C, ar::kCurveLength, n, curveNumber_);     // the loops' water
}

// The meters of a system and of its zones (meter numbers among their plant
// connections, which the engine's reader turns into meter records): the
// system's words 372, 373, 375, 378 electric (heat-pump heat, compressor,
// auxiliaries, defrost and supplemental heat) and 382-384 fuel (furnace,
// cooling or regeneration fuel, supplemental fuel); the zone's 126, 129,
// 130 electric (electric heat, furnace auxiliaries, exhaust fan) and 135,
// 136 fuel (fuel source, furnace fuel). System words 374 and 376 and zone
// words 122-125 hold the CHW-LOOP, the CW-LOOP and the zone's loops during
// the design; the engine gives them the electric meter after it.
constexpr int kSystemElectricMeters[] = {372, 373, 375, 378};
constexpr int kSystemFuelMeters[] = {382, 383, 384};
constexpr int kZoneElectricMeters[] = {126, 129, 130};
constexpr int kZoneFuelMeters[] = {135, 136};

void Air::zonesAndSystems() {
    namespace sp = engine::ldsrec::space;
    const int cZone = m_.CommandIndex("ZONE");
    const auto systems = components("SYSTEM");
    // Zones in the order of their systems, then zones of no system (numbered
    // so that references to them resolve; they take no zone-in-system record).
    std::vector<int> zones;
    for (int s : systems)
        for (int z : m_.Children(s, cZone)) zones.push_back(z);
    for (int z : components("ZONE"))
        if (!zoneNumber_.count(z)) {
            bool seen = false;
            for (int q : zones) seen = seen || q == z;
            if (!seen) zones.push_back(z);
        }
    int n = 0;
    for (int z : zones) zoneNumber_[z] = ++n;
    n = 0;
    for (int s : systems) systemNumber_[s] = ++n;
    // The meters: a system's MSTR-ELEC-METER and MSTR-FUEL-METER meter the
    // system and its zones; the building's master meters meter the rest.
    const stdplant::MeterNumbering meters = stdplant::meterNumbering(m_);
    auto meterOf = [&](int s, const char* keyword, int fallback) {
        const int m = s ? target(s, keyword) : 0;
        return m && meters.number.count(m) ? meters.number.at(m) : fallback;
    };
    std::map<int, int> systemOfZone;
    for (int s : systems)
        for (int z : m_.Children(s, cZone)) systemOfZone.emplace(z, s);
    auto& Z = block_[ar::block::kZones];
    for (int z : zones) {
        std::vector<std::int32_t> rec(ar::kZoneLength, 0);
        text(rec, ar::zone::kName, ar::kNameWords, m_.Name(z));
        keywords(ar::kZoneKeywords, z, rec);
        const int space = target(z, "SPACE");
        const int number = numberIn(*in_.spaceNumber, space);
        if (!space || !number) error(z, "SPACE", "the ZONE names no SPACE of the building");
        rec[ar::zone::kLoadsSpace] = number;
        float mult = 1.0f, area = 0.0f, volume = 0.0f, people = 0.0f, t0 = 70.0f, infl = 0.0f;
        int method = 0, walls = 0, sun = 0;
        const std::size_t base = static_cast<std::size_t>(number - 1) * engine::ldsrec::len::kSpace;
        const auto& S = *in_.spaces;
        auto word = [&](int w) { return S[base + static_cast<std::size_t>(w)]; };
        auto real = [&](int w) {
            float f;
            const std::int32_t b = word(w);
            std::memcpy(&f, &b, 4);
            return f;
        };
        if (number > 0 && base + engine::ldsrec::len::kSpace <= S.size()) {
            mult = real(sp::kMultiplier) * real(sp::kFloorMultiplier);
            area = real(sp::kFloorArea);
            volume = real(sp::kVolume);
            people = real(sp::kPeople);
            if (people == engine::ldsrec::kUndefined) people = 0.0f;
            t0 = real(sp::kTemperatures);
            method = word(sp::kInfMethod);
            infl = real(sp::kInfFlowPerArea) * area;
            walls = word(sp::kIntWallCount);
            sun = word(sp::kSunspace);
        }
        rec[ar::zone::kMultiplier] = bits(mult);
        rec[ar::zone::kArea] = bits(area);
        rec[ar::zone::kVolume] = bits(volume);
        rec[ar::zone::kPeople] = bits(people);
        rec[ar::zone::kInitialTemperature] = bits(t0);
        rec[ar::zone::kInfiltrationMethod] = method;
        rec[ar::zone::kInfiltrationFlow] = bits(infl);
        rec[ar::zone::kNaturalVentilation] = 0;
        rec[ar::zone::kInteriorWalls] = walls;
        rec[ar::zone::kSunspace] = sun;
        // The vent schedule of the SPACE's Trombe wall (its SUNSPACE-GAP
        // exterior wall), which opens the wall's vents to the zone.
        for (int w : m_.Children(space, m_.CommandIndex("EXTERIOR-WALL")))
            if (code(w, "GAP-WALL", 0) == 4) {
                rec[ar::zone::kTrombeVentSchedule] = numberIn(*in_.scheduleNumber, target(w, "VENT-SCHEDULE"));
                break;
            }
        {
            const int s = systemOfZone.count(z) ? systemOfZone.at(z) : 0;
            const int elec = meterOf(s, "MSTR-ELEC-METER", meters.electric);
            const int fuel = meterOf(s, "MSTR-FUEL-METER", meters.fuel);
            for (int w : kZoneElectricMeters) rec[static_cast<std::size_t>(w)] = elec;
            for (int w : kZoneFuelMeters) rec[static_cast<std::size_t>(w)] = fuel;
        }
        for (int h = 0; h < 2; ++h) {
            const std::string f = textOf(z, "FUNCTION", h);
            if (!f.empty()) text(rec, ar::zone::kHookNames + 4 * h, 4, f);  // no FUNCTION: zeros
        }
        Z.insert(Z.end(), rec.begin(), rec.end());
    }
    auto& S = block_[ar::block::kSystems];
    auto& E = block_[ar::block::kZoneEntries];
    int entry = 0;
    for (int s : systems) {
        std::vector<std::int32_t> rec(ar::kSystemLength, 0);
        text(rec, ar::sys::kName, ar::kNameWords, m_.Name(s));
        keywords(ar::kSystemKeywords, s, rec);
        // The engine's refrigerant coils recover heat whenever the circuit
        // word is set: it is written only when REFG-HTREC = YES. The air
        // handler's heating coil reclaims it when word 349 is 1; the
        // refrigeration side fills the coil's node (1054) and its largest
        // refrigerant flow (1055) from the circuit.
        {
            const auto circuit = static_cast<std::size_t>(ar::wordOf(ar::kSystemKeywords, "REFG-HTREC-CKT"));
            if (code(s, "REFG-HTREC", 0) != 1) {
                rec[circuit] = 0;
            } else if (rec[circuit] == 0) {
                error(s, "REFG-HTREC-CKT", "REFG-HTREC = YES needs the REFG-CIRCUIT that gives the heat");
            } else {
                rec[ar::sys::kRefgRecovery] = 1;
            }
        }
        {
            const int elec = meterOf(s, "MSTR-ELEC-METER", meters.electric);
            const int fuel = meterOf(s, "MSTR-FUEL-METER", meters.fuel);
            for (int w : kSystemElectricMeters) rec[static_cast<std::size_t>(w)] = elec;
            for (int w : kSystemFuelMeters) rec[static_cast<std::size_t>(w)] = fuel;
        }
        const auto kids = m_.Children(s, cZone);
        rec[ar::sys::kZoneCount] = static_cast<std::int32_t>(kids.size());
        rec[ar::sys::kFirstZoneEntry] = kids.empty() ? 0 : entry + 1;
        if (kids.empty()) error(s, "", "the SYSTEM serves no ZONE");
        for (int h = 0; h < 2; ++h) {
            const std::string f = textOf(s, "FUNCTION", h);
            if (!f.empty()) text(rec, ar::sys::kHookNames + 4 * h, 4, f);
        }
        S.insert(S.end(), rec.begin(), rec.end());
        for (int z : kids) {
            std::vector<std::int32_t> e(ar::kZoneEntryLength, 0);
            e[ar::zis::kZone] = zoneNumber_[z];
            E.insert(E.end(), e.begin(), e.end());
            zoneEntry_[z] = ++entry;
        }
    }
}

// REPORT-BLOCKs of the air side (GLOBAL, BUILDING-HVAC, LOADS-DATA, a SYSTEM,
// a ZONE, a meter) and the HOURLY-REPORTs whose blocks are all of the air
// side. The plant runs inside the air-side program, so a meter's block is one
// of its blocks: type 85 and the meter's number among the plant's meters.
void Air::reports() {
    auto& B = block_[ar::block::kReports];
    const int cSystem = m_.CommandIndex("SYSTEM"), cZone = m_.CommandIndex("ZONE");
    const stdplant::MeterNumbering meters = stdplant::meterNumbering(m_);
    std::map<int, int> rbOffset;
    std::map<int, int> kindOf;  // 1 air side, 2 loads, 3 either (GLOBAL)
    std::vector<std::int32_t> hr;
    std::vector<std::pair<int, std::vector<std::int32_t>>> blocks;
    for (int b : components("REPORT-BLOCK")) {
        std::vector<std::int32_t> rec(ar::kReportBlockLength, 0);
        int codeValue = 0, object = 0, kind = 2;
        cindrel::Value v;
        if (given(b, "VARIABLE-TYPE", 0, v) && v.word > 0 && v.word <= t_.symbolCounts()[0]) {
            const auto& sym = t_.symbol(v.word);
            if (sym.symbolType < 100) {
                if (sym.command == cSystem) codeValue = 10, object = numberIn(systemNumber_, sym.reference), kind = 1;
                if (sym.command == cZone) codeValue = 19, object = numberIn(zoneNumber_, sym.reference), kind = 1;
                if (stdplant::IsMeterCommand(m_, sym.command)) codeValue = 85, object = numberIn(meters.number, sym.reference), kind = 1;
            } else if (sym.value == 1) {
                codeValue = 114, kind = 3;
            } else if (sym.value == 3) {
                codeValue = 152, kind = 1;
            } else if (sym.value == 151) {
                codeValue = 151, kind = 1;
            }
        }
        kindOf[b] = kind;
        if (kind == 2) continue;
        rec[8] = codeValue;
        rec[9] = object;
        const int lk = kwOf(b, "VARIABLE-LIST");
        const int n = lk > 0 ? m_.ListCount(b, lk) : 0;
        rec[10] = n;
        for (int e = 0; e < n; ++e) rec.push_back(static_cast<std::int32_t>(num(b, "VARIABLE-LIST", 0, 0, e)));
        rbOffset[b] = static_cast<int>(B.size());
        B.insert(B.end(), rec.begin(), rec.end());
        ++nrb_;
    }
    // The run's own report of the master meters for the hourly export: their
    // metered energy and the twelve end uses, every hour, to the hourly file
    // only.
    std::vector<std::int32_t> exportBlocks;
    if (in_.meterHourlyReport) {
        for (const int number : {meters.electric, meters.fuel}) {
            if (number <= 0) continue;
            std::vector<std::int32_t> rec(ar::kReportBlockLength, 0);
            rec[8] = 85;
            rec[9] = number;
            for (const std::int32_t item : {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}) rec.push_back(item);
            rec[10] = static_cast<std::int32_t>(rec.size()) - ar::kReportBlockLength;
            exportBlocks.push_back(static_cast<std::int32_t>(B.size()));
            B.insert(B.end(), rec.begin(), rec.end());
            ++nrb_;
        }
    }
    rbWords_ = static_cast<std::int32_t>(B.size());
    for (int r : components("HOURLY-REPORT")) {
        std::vector<int> bl;
        bool air = false, loads = false;
        for (int e = 0; e < 32; ++e) {
            const int b = target(r, "REPORT-BLOCK", e);
            if (!b) break;
            bl.push_back(b);
            air = air || kindOf[b] == 1;
            loads = loads || kindOf[b] == 2;
        }
        if (air && loads) {
            error(r, "REPORT-BLOCK", "an HOURLY-REPORT cannot mix LOADS and HVAC report blocks");
            continue;
        }
        if (!air) continue;  // LOADS reports, and GLOBAL-only ones, belong to the loads program
        std::vector<std::int32_t> rec(ar::kHourlyReportLength, 0);
        const std::string name = m_.Name(r);
        // Words 0-1: "HEAT" "PUMP" for the heat-pump output file (a report
        // whose name starts with HEAT-PUMP), else blank.
        text(rec, 0, 2, name.rfind("HEAT-PUMP", 0) == 0 ? "HEATPUMP" : "");
        text(rec, 9, 8, name);
        rec[45] = numberIn(*in_.scheduleNumber, target(r, "REPORT-SCHEDULE"));
        rec[46] = static_cast<std::int32_t>(bl.size());
        for (int b : bl) rec.push_back(rbOffset[b]);
        // OPTION: REPORT (1) prints, SAVE (2) writes the binary hourly file;
        // the engine sends each record to one place, so REPORT-AND-SAVE (3)
        // writes the report twice, printed first. Only the printed copy keeps
        // the heat-pump marker, so the output file is written once.
        const int opt = code(r, "OPTION", 1);
        std::vector<std::int32_t> destinations;
        if (opt != 2) destinations.push_back(1);
        if (opt == 2 || opt == 3) destinations.push_back(3);
        for (std::size_t d = 0; d < destinations.size(); ++d) {
            rec[8] = destinations[d];
            if (d > 0) text(rec, 0, 2, "");
            B.insert(B.end(), rec.begin(), rec.end());
            ++nhrp_;
        }
    }
    if (!exportBlocks.empty()) {
        std::vector<std::int32_t> rec(ar::kHourlyReportLength, 0);
        text(rec, 0, 2, "");
        text(rec, 9, 8, "METER HOURLY EXPORT");
        rec[8] = ar::kHourlyReportResultFileOnly;
        rec[45] = 0;  // no schedule: every hour
        rec[46] = static_cast<std::int32_t>(exportBlocks.size());
        rec.insert(rec.end(), exportBlocks.begin(), exportBlocks.end());
        B.insert(B.end(), rec.begin(), rec.end());
        ++nhrp_;
    }
}

std::int32_t Air::write(std::vector<std::vector<std::int32_t>>& records) {
    block_[ar::block::kSchedules] = *in_.schedules;
    block_[ar::block::kWeekBlocks] = *in_.weekBlocks;
    curves();
    zonesAndSystems();
    {
        // The frame's derived words; its default curves follow the input's.
        FrameBlocks fb{block_[ar::block::kZones], block_[ar::block::kSystems], block_[ar::block::kZoneEntries],
                       block_[ar::block::kCurves], static_cast<int>(curveNumber_.size())};
        const int added = FillFrameWords(fb);
        FillHeatPumpWords(fb);
        FillVavWords(fb);
        FillDeckWords(fb);
        FillDualDeckWords(fb);
        FillDesiccantWords(fb);  // HVSYS and PTGSD
        fb.curveCount += added;
        const int coilCurves = FillLoopWords(m_, metric_, errors_, fb);  // the water coils' loops and curves
        fb.curveCount += coilCurves;
        const int dxCurves = FillDxWords(fb);  // the compressors' unloading and curves
        CheckZonalSystems(fb, errors_);
        // Keys of their own: the default curves of the pumps, heaters and
        // fluids hold keys -1 ... -18.
        for (int k = 1; k <= added + coilCurves + dxCurves; ++k)
            curveNumber_[kFrameCurveKeys - k] = static_cast<int>(curveNumber_.size()) + 1;
    }
    {
        // The sunspaces' common walls: their records and the zones' lists
        // follow the week blocks and day schedules in the vector block.
        std::vector<int> zoneRefs(zoneNumber_.size(), 0);
        for (const auto& [ref, n] : zoneNumber_)
            if (n >= 1 && static_cast<std::size_t>(n) <= zoneRefs.size()) zoneRefs[static_cast<std::size_t>(n - 1)] = ref;
        const auto vectorsStart = static_cast<std::int32_t>(block_[ar::block::kSchedules].size()) + 1;
        FillSunspaceWords(in_, block_[ar::block::kZones], block_[ar::block::kWeekBlocks], vectorsStart, zoneRefs,
                          [this](int ref, const char* keyword, const std::string& message) { error(ref, keyword, message); });
    }
    reports();
    std::int32_t start[ar::block::kCount + 1] = {};
    std::int32_t top = 0;
    for (int b = 1; b <= ar::block::kCount; ++b) {
        start[b] = top + 1;
        top += static_cast<std::int32_t>(block_[b].size());
        records.push_back({b, static_cast<std::int32_t>(block_[b].size())});
        records.push_back(block_[b]);
    }
    records.push_back({ar::block::kAttachments, 0});
    records.push_back({});
    // The HVAC column of the report table.
    std::vector<std::int32_t> col(38, 0);
    for (int r : components("SYSTEMS-REPORT")) {
        for (int e = 0; e < 20; ++e) {
            const int v = code(r, "VERIFICATION", 0, e);
            if (v == 99) col[1] = col[2] = 1;
            else if (v == 1 || v == 2) col[static_cast<std::size_t>(v)] = 1;
            const int s = code(r, "SUMMARY", 0, e);
            if (s == 99)
                for (int k = 16; k <= 30; ++k) col[static_cast<std::size_t>(k)] = 1;
            else if (s >= 1 && s <= 15)
                col[static_cast<std::size_t>(15 + s)] = 1;
            else if (s == 16)
                col[23] = 1;  // SS-P rides on SS-H
            else if (s == 17)
                col[16] = 1;  // SS-Q rides on SS-A
            else if (s == 18)
                col[26] = 1;  // SS-R rides on SS-K
        }
        col[37] = code(r, "HOURLY-DATA-SAVE", 0);
    }
    std::vector<std::int32_t> p(ar::ptr::kWords, 0);
    auto at = [&](int w) -> std::int32_t& { return p[static_cast<std::size_t>(w - 1)]; };
    at(ar::ptr::kLength) = top;
    at(ar::ptr::kNvec) = static_cast<std::int32_t>(block_[ar::block::kWeekBlocks].size());
    at(ar::ptr::kNsched) = static_cast<std::int32_t>(block_[ar::block::kSchedules].size() / 13);
    at(ar::ptr::kNzone) = static_cast<std::int32_t>(zoneNumber_.size());
    at(ar::ptr::kNsys) = static_cast<std::int32_t>(systemNumber_.size());
    at(ar::ptr::kNczd) = ar::kZoneLength;
    at(ar::ptr::kNzd) = ar::kZoneEntryLength;
    at(ar::ptr::kNss) = ar::kSystemLength;
    at(ar::ptr::kCurveLength) = ar::kCurveLength;
    at(ar::ptr::kIts) = start[ar::block::kSchedules];
    at(ar::ptr::kIz) = start[ar::block::kZones];
    at(ar::ptr::kIs) = start[ar::block::kSystems];
    at(ar::ptr::kNrb) = nrb_;
    at(ar::ptr::kNhrp) = nhrp_;
    at(ar::ptr::kIrb) = start[ar::block::kReports];
    at(ar::ptr::kIhrp) = start[ar::block::kReports] + rbWords_;
    at(ar::ptr::kReportBlockLength) = ar::kReportBlockLength;
    at(ar::ptr::kHourlyReportLength) = ar::kHourlyReportLength;
    at(ar::ptr::kIcurve) = start[ar::block::kCurves];
    at(ar::ptr::kNcurve) = static_cast<std::int32_t>(curveNumber_.size());
    for (int k = 1; k <= 37; ++k) at(ar::ptr::kReports + k - 1) = col[static_cast<std::size_t>(k)];
    for (int k = 0; k < ar::ptr::kRunStampWords; ++k) at(ar::ptr::kRunStamp + k) = in_.runStamp[k];
    for (int k = 0; k < ar::ptr::kTitleWords; ++k) at(ar::ptr::kTitle + k) = in_.title[k];
    records.push_back(p);
    return top;
}

RecordTable tableOf(const char* kind, int length, const ar::KeywordWord* t, std::size_t n, const char* command) {
    RecordTable r;
    r.kind = kind;
    r.length = length;
    for (std::size_t i = 0; i < n; ++i) {
        WordRow w;
        w.word = t[i].word;
        w.source = WS::Keyword;
        w.command = command;
        w.keyword = t[i].keyword;
        w.count = t[i].count;
        w.type = typeOf(t[i].field);
        w.unitType = t[i].unitType;
        r.rows.push_back(w);
    }
    return r;
}

}  // namespace

std::int32_t WriteAirsidePart(const AirsideInput& in, std::vector<std::vector<std::int32_t>>& records,
                              std::vector<StandardFileError>& errors) {
    Air a(in, errors);
    return a.write(records);
}

const std::vector<RecordTable>& AirsideRecordTables() {
    static const std::vector<RecordTable> tables = [] {
        std::vector<RecordTable> t;
        t.push_back(tableOf("SYSTEM", ar::kSystemLength, ar::kSystemKeywords, std::size(ar::kSystemKeywords), "SYSTEM"));
        t.push_back(tableOf("ZONE", ar::kZoneLength, ar::kZoneKeywords, std::size(ar::kZoneKeywords), "ZONE"));
        return t;
    }();
    return tables;
}

}  // namespace kelvoparse
