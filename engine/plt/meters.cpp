// Utility meters: the meter tree's hourly sums with their end-use split,
// scheduled own loads, the zones' electric loads, the transformer loss of
// electric meters, the valuation factor of the hour, and the statistics and
// PS-E / PS-F report records.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/csupport/statistics.h"
#include "engine/csupport/summaries.h"
#include "engine/curves.h"
#include "engine/repstate.h"
#include "engine/services.h"
#include "internal.h"

namespace engine {

using namespace plt;
namespace m = plantwords::meter;

namespace {

// Four floats (or words) side by side: a vector addition or product is
// its lanes' own single roundings, as a plain loop gives.
using V4f = float __attribute__((vector_size(16)));
using V4u = std::uint32_t __attribute__((vector_size(16)));

constexpr int kReportPsB = 17;
constexpr int kReportPsE = 20;
constexpr int kReportPsF = 21;

bool electric(std::int32_t type) { return type == m::kElectric || type == m::kElectricSale; }
bool valuationInUse(const RunState& rs) { return rs.sim.files.i(files::kTdv) != 0; }

// The meter records in kind order (by position; no allocation).
struct Meters {
    std::int32_t first, count, length;
    struct It {
        std::int32_t p, length;
        std::int32_t operator*() const { return p; }
        It& operator++() {
            p += length;
            return *this;
        }
        bool operator!=(const It& o) const { return p != o.p; }
    };
    It begin() const { return {first, length}; }
    It end() const { return {first + count * length, length}; }
};
Meters meters(const RunState& rs) {
    const std::int32_t first = firstOf(rs, pw::kind::kMeter);
    if (first <= 0) return {0, 0, 0};
    return {first, countOf(rs, pw::kind::kMeter), lengthOf(rs, pw::kind::kMeter)};
}

// The record a meter's routines work on (plantOwner, here where the hour's
// sequence asks it for every meter twice an hour).
inline std::int32_t ownerOf(const RunState& rs, std::int32_t p) {
    if (p > 0 && isTagged(rs, p, idents::kNode)) return rs.aa.i(static_cast<std::int64_t>(p) + node::kOwner);
    return p;
}

void one(RunState& rs, std::int32_t mode, std::int32_t p) {
    if (electric(I(rs, p, m::kType))) METER_ELEC(rs, mode, p);
    else METER(rs, mode, p);
}

// The end-use category of the fuel and electricity of a loop's components
// (boilers and water heaters, whose meter nodes take the loop's end use):
// the loop's service, 0 when the record is no loop. Chilled water is space cooling, condenser water heat
// rejection, domestic hot water its own; every other loop heats.
std::int32_t loopCategory(const RunState& rs, std::int32_t c) {
    namespace lp = pw::loop;
    const std::int32_t first = firstOf(rs, pw::kind::kLoop), length = lengthOf(rs, pw::kind::kLoop);
    if (first <= 0 || length <= 0 || c < first || (c - first) % length != 0 || (c - first) / length >= countOf(rs, pw::kind::kLoop))
        return 0;
    switch (rs.aa.i(static_cast<std::int64_t>(c) + lp::kType)) {
    case lp::kChw: return 5;
    case lp::kCw: return 6;
    case lp::kDhw: return 11;
    default: return 4;
    }
}

void addOwn(RunState& rs, std::int32_t meterRec, std::int32_t category, float value) {
    if (meterRec <= 0 || category < 1 || category > m::kOwnCategories) return;
    const int w = m::kOwnLoads + category - 1;
    setR(rs, meterRec, w, R(rs, meterRec, w) + value);
}

// The zones' loads of the hour into categories 1-3 of their meters.
void zoneLoads(RunState& rs) {
    if (!rs.plt.airSide.zones) return;
    namespace z = pw::zone;
    auto& zones = rs.plt.hourZones;
    rs.plt.airSide.zones(rs, zones);
    for (std::int32_t zp : zones) {
        const float mult = R(rs, zp, z::kMultiplier);
        addOwn(rs, I(rs, zp, z::kLightsMeter), 1, mult * R(rs, zp, z::kLights));
        addOwn(rs, I(rs, zp, z::kEquipmentMeter), 2, mult * R(rs, zp, z::kEquipment));
        addOwn(rs, I(rs, zp, z::kOther1Meter), 3, mult * R(rs, zp, z::kOther1));
        addOwn(rs, I(rs, zp, z::kOther2Meter), 3, mult * R(rs, zp, z::kOther2));
        addOwn(rs, I(rs, zp, z::kOther3Meter), 3, mult * R(rs, zp, z::kOther3));
    }
}

// Mode 42 (end of a counted hour outside the design days): the hour's line
// of the day tables of the meters file that the HVAC program writes at the
// end of the day (FILES word 13) and the economics bills from: the energy of
// each meter of the meter chain in the meter's own unit (kWh, MBtu), and for
// each meter of the electric list the 13 sub-hourly values the air side
// books (its twelve 5-minute bins and the energy they hold, words 144-156).
constexpr int kSubHourlyValues = 13;
constexpr int kFirstBin = 144;

void dayTables(RunState& rs) {
    const std::int32_t hour = rs.sim.time.i(time_::kHour);
    if (hour < 1 || hour > 24) return;
    const std::int32_t nm = std::max(0, countOf(rs, pw::kind::kMeter));
    const std::int32_t nsub = std::max(0, rs.plt.ptrplt.i(pw::ptr::kElectricMeters));
    auto& hourly = rs.eco.dayValues;
    auto& sub = rs.eco.subHourly;
    hourly.resize(static_cast<std::size_t>(24) * static_cast<std::size_t>(nm), 0.0f);
    sub.resize(static_cast<std::size_t>(24) * kSubHourlyValues * static_cast<std::size_t>(nsub), 0.0f);
    std::int32_t p = firstOf(rs, pw::kind::kMeter);
    for (std::int32_t k = 0; k < nm && p > 0; ++k, p = I(rs, p, m::kNext))
        hourly[static_cast<std::size_t>((hour - 1) * nm + k)] = R(rs, p, m::kHourTotal) * R(rs, p, m::kFactor);
    const std::int32_t list = rs.plt.mtrdat.i(m::kElectric);
    for (std::int32_t i = 1; list > 0 && i <= nsub && i <= listCount(rs, list); ++i) {
        const std::int32_t q = listItem(rs, list, i);
        const std::size_t at = (static_cast<std::size_t>(hour - 1) * static_cast<std::size_t>(nsub) + static_cast<std::size_t>(i - 1)) *
                               kSubHourlyValues;
        for (int v = 0; v < kSubHourlyValues; ++v) sub[at + static_cast<std::size_t>(v)] = R(rs, q, kFirstBin + v);
    }
}

// The two sets of scheduled own loads: amounts, schedules, categories and
// the count of loads in use.
struct LoadSet {
    int amount, schedule, category, countWord;
};
constexpr LoadSet kLoadSets[] = {{m::kSet1Amount, m::kSet1Schedule, m::kSet1Category, m::kSet1Count},
                                 {m::kSet2Amount, m::kSet2Schedule, m::kSet2Category, m::kSet2Count}};

// Mode 201, both meter kinds.
void resolve(RunState& rs, std::int32_t p) {
    resolveComponent(rs, p, m::kParent, pw::kind::kMeter);
    for (const LoadSet& s : kLoadSets) {
        std::int32_t n = 0;
        while (n < m::kLoadsPerSet && R(rs, p, s.amount + n) != 0.0f) ++n;
        setI(rs, p, s.countWord, n);
        for (int j = 0; j < n; ++j) setI(rs, p, s.schedule + j, scheduleIndex(rs, I(rs, p, s.schedule + j)));
    }
    // Unit codes held as reals; the factor arrives as its reciprocal.
    setI(rs, p, m::kEnergyUnit, static_cast<std::int32_t>(R(rs, p, m::kEnergyUnit)));
    setI(rs, p, m::kDemandUnit, static_cast<std::int32_t>(R(rs, p, m::kDemandUnit)));
    const float f = R(rs, p, m::kFactor);
    if (f != 0.0f) setR(rs, p, m::kFactor, 1.0f / f);
}

void createNodes(RunState& rs, std::int32_t p) {
    const std::int32_t eu = NEWENDUSE(rs, p);
    setI(rs, p, m::kOutputNode, NEWNODE(rs, 1, 0, p, I(rs, p, m::kParent), m::kNodeType, 2, eu, 1.0f));
    setI(rs, p, m::kInputNode, NEWNODE(rs, 1, 0, p, 0, m::kNodeType, 1, eu, 1.0f));
}

void createHistory(RunState& rs, std::int32_t p) {
    const std::int32_t out = I(rs, p, m::kOutputNode);
    if (out <= 0) return;
    const std::int32_t params = rs.plt.ptrjsp.i(pw::ptrjsp::kParameters);
    float tol = params > 0 ? R(rs, params, pw::params::kLoadTolerance) : 0.0f;
    if (!(tol > 0.0f)) tol = 0.001f;
    TestedVars t{};
    t[0] = TestedVar{out + node::kSecondVar, tol, 2};
    // A change of this meter's total asks its parent to sum again.
    const std::int32_t parentInput = I(rs, p, m::kParent) > 0 ? I(rs, I(rs, p, m::kParent), m::kInputNode) : 0;
    setI(rs, p, m::kHistory, NEWHISTORY(rs, 1, 0, p, parentInput, 0, 3, 5, 1.5f, t));
}

// The valuation factor of the hour.
void valuation(RunState& rs, std::int32_t p) {
    const std::int32_t type = I(rs, p, m::kType);
    const std::int32_t h = 24 * (rs.sim.time.i(time_::kDayCounter) - 1) + rs.sim.time.i(time_::kHour);
    if (h < 1 || h > tdvdat::kHours) return;
    const auto& t = rs.hrp.tdvdat;
    if (type == m::kFuelMeter)
        setR(rs, p, m::kValuation, t.r(tdvdat::valueWord(h, I(rs, p, m::kFuel) == 1 ? 2 : 3)) * 0.00001f);
    else if (electric(type))
        setR(rs, p, m::kValuation, t.r(tdvdat::valueWord(h, 1)));
}

// The schedule values of one hour start, each schedule asked once (the
// meters' own loads share a few schedules; nothing the hour start writes is
// a schedule's). Beyond its slots a schedule is asked every time.
struct HourSchedules {
    static constexpr int kSlots = 8;
    std::int32_t n = 0;
    std::array<std::int32_t, kSlots> index{};
    std::array<float, kSlots> value{};
    float operator()(RunState& rs, std::int32_t s) {
        for (int k = 0; k < n; ++k)
            if (index[static_cast<std::size_t>(k)] == s) return value[static_cast<std::size_t>(k)];
        const float v = scheduleValue(rs, s);
        if (n < kSlots) {
            index[static_cast<std::size_t>(n)] = s;
            value[static_cast<std::size_t>(n)] = v;
            ++n;
        }
        return v;
    }
    // The slot of schedule s, or -1.
    [[gnu::always_inline]] int find(std::int32_t s) const {
        for (int k = 0; k < n; ++k)
            if (index[static_cast<std::size_t>(k)] == s) return k;
        return -1;
    }
    // Asks the schedules of loads 0 .. count - 1 (schedule indexes at
    // `schedules`) not yet held, in the loads' order, while slots are free:
    // false at the first that finds none free (that load and those after it
    // not asked).
    [[gnu::noinline]] bool hold(RunState& rs, const Word* schedules, std::int32_t count) {
        for (std::int32_t j = 0; j < count; ++j) {
            const std::int32_t s = schedules[j].i();
            if (find(s) >= 0) continue;
            if (n >= kSlots) return false;
            (*this)(rs, s);
        }
        return true;
    }
};

// Load j of a set into its category of the own loads, its schedule's value
// `value` (a category outside 1-18 takes nothing).
[[gnu::always_inline]] inline void addLoad(Word* w, const LoadSet& s, std::int32_t j, float value) {
    const std::int32_t c = w[s.category + j].i();
    const float v = value * w[s.amount + j].r();
    if (c >= 1 && c <= m::kOwnCategories) {
        Word& own = w[m::kOwnLoads + c - 1];
        own.setR(own.r() + v);
    }
}

// Loads j .. n - 1 of a set, load j's schedule not held: their schedules
// not yet held are asked first, in the loads' order, while slots are free
// (the schedules are no words the hour start writes, so asking them
// between the additions gives the same values in the same order of
// asking, and a held schedule is never asked again); with no slot free,
// each load's schedule is asked as the load comes.
[[gnu::noinline]] void addRestOfSet(RunState& rs, Word* w, const LoadSet& s, std::int32_t j, std::int32_t n,
                                    HourSchedules& schedules) {
    if (!schedules.hold(rs, w + s.schedule + j, n - j)) {
        for (; j < n; ++j) addLoad(w, s, j, schedules(rs, w[s.schedule + j].i()));
        return;
    }
    for (; j < n; ++j) addLoad(w, s, j, schedules.value[static_cast<std::size_t>(schedules.find(w[s.schedule + j].i()))]);
}

// Mode 10, both kinds: own loads of the hour and the valuation factor; an
// electric meter's own equipment control and no imposed priority. The
// record's words up to the valuation factor through w (w[k] is word p + k).
[[gnu::always_inline]] inline void hourStartAt(RunState& rs, std::int32_t p, Word* w, bool elec, HourSchedules& schedules) {
    // 0.0 is the word of all bits clear: 34 words as eight vectors of four
    // and two words.
    static_assert(m::kClearedLast - m::kClearedFirst + 1 == 34);
    {
        const V4u zero{};
        unsigned char* c = reinterpret_cast<unsigned char*>(w + m::kClearedFirst);
#pragma GCC unroll 8
        for (int k = 0; k < 8; ++k) std::memcpy(c + 16 * k, &zero, sizeof zero);
        const std::uint64_t z = 0;
        std::memcpy(c + 128, &z, sizeof z);
    }
    // The loads of each set in their order, each with its schedule's value
    // as the hour's slots hold it; from the first load whose schedule is not
    // held, the rest as addRestOfSet gives them.
#pragma GCC unroll 2
    for (const LoadSet& s : kLoadSets) {
        const std::int32_t n = std::min(w[s.countWord].i(), m::kLoadsPerSet);
        std::int32_t j = 0;
        for (; j < n; ++j) {
            const int k = schedules.find(w[s.schedule + j].i());
            if (k < 0) break;
            addLoad(w, s, j, schedules.value[static_cast<std::size_t>(k)]);
        }
        if (j < n) addRestOfSet(rs, w, s, j, n, schedules);
    }
    if (valuationInUse(rs)) valuation(rs, p);
    if (elec) {
        static_assert(m::kOwnControl <= m::kValuation && m::kImposedControl <= m::kValuation &&
                      m::kImposedPriority <= m::kValuation);
        w[m::kImposedControl].setI(w[m::kOwnControl].i());
        w[m::kImposedPriority].setR(0.0f);
    }
}

[[gnu::always_inline]] inline void hourStart(RunState& rs, std::int32_t p, bool elec, HourSchedules& schedules) {
    // The record's words up to the valuation factor, checked once.
    hourStartAt(rs, p, rs.aa.span(p, m::kValuation + 1), elec, schedules);
}

// The words a meter node's sum reads besides the node's and its links'
// (below, with the sum).
struct SumWords;
SumWords sumWords(RunState& rs);
[[gnu::always_inline]] inline void sumNode(RunState& rs, const SumWords& sw, std::int32_t inputNode, float& total);

// Mode 31, both kinds: the sums of the input node on the output node, the
// transformer loss of an electric meter added, the hour's total, and the
// convergence check.
[[gnu::always_inline]] inline void hourPass(RunState& rs, std::int32_t p, bool elec, const SumWords& sw) {
    // The record's words from the output node to the transformer loss, checked once.
    static_assert(m::kOutputNode < m::kRatedLoss && m::kRatedLoss < m::kHourTotal && m::kHourTotal < m::kTransformerLoss);
    Word* w = rs.aa.span(static_cast<std::int64_t>(p) + m::kOutputNode, m::kTransformerLoss - m::kOutputNode + 1);
    auto word = [w](int k) -> Word& { return w[k - m::kOutputNode]; };
    const std::int32_t in = word(m::kInputNode).i();
    const std::int32_t out = word(m::kOutputNode).i();
    float sum = 0.0f;
    if (in > 0) sumNode(rs, sw, in, sum);
    Word* outValue = out > 0 ? &rs.aa.w(static_cast<std::int64_t>(out) + node::kSecondVar) : nullptr;
    if (outValue != nullptr) outValue->setR(sum);
    if (elec) {
        float loss = 0.0f;
        const float rated = word(m::kRatedLoss).r();
        if (rated != 0.0f && outValue != nullptr) {
            const float capacity = R(rs, p, m::kTransformerCapacity);
            const float total = outValue->r();
            const float ratio = capacity > 0.0f ? std::min(total / capacity, 1.0f) : 1.0f;
            loss = CURVE(rs, p, I(rs, p, m::kLossCurve), ratio, 0.0f) * rated;
            outValue->setR(total + loss);
        }
        word(m::kTransformerLoss).setR(loss);
    }
    if (outValue != nullptr) word(m::kHourTotal) = *outValue;
    const std::int32_t h = word(m::kHistory).i();
    if (h > 0) CNVGCHECK(rs, 1, h);
}

// Mode 31 of one meter.
void hourPassAlone(RunState& rs, std::int32_t p, bool elec);

void statistics(RunState& rs, std::int32_t p, bool elec) {
    const std::int32_t out = I(rs, p, m::kOutputNode);
    if (out <= 0) return;
    setI(rs, p, m::kStat3, NEWSTAT3(rs, out));
    if (valuationInUse(rs) && (elec || I(rs, p, m::kType) == m::kFuelMeter)) setI(rs, p, m::kStat11, NEWSTAT11(rs, out));
    if (plantFlag(rs, kReportPsF) && I(rs, p, m::kPsfWanted) != 0) {
        const std::int32_t s1 = elec ? NEWSTAT1(rs, p, m::kHourTotal, 1, 1.0f) : 0;
        setI(rs, p, m::kPsfReport, NEWREPORT_PSF(rs, I(rs, p, m::kStat3), s1, I(rs, p, m::kStat11)));
    }
    if (plantFlag(rs, kReportPsB)) NEWSTAT4(rs, I(rs, p, m::kStat3));
}

void hourlyReport(RunState& rs, std::int32_t p, bool elec) {
    const std::int32_t b = I(rs, p, m::kHourlyBlock) - 1;
    const std::int32_t out = I(rs, p, m::kOutputNode);
    if (b < 0 || out <= 0) return;
    float v = R(rs, out, node::kSecondVar);
    if (!elec) v *= R(rs, p, m::kFactor);
    rs.aa.setR(b + 1, v);
    if (elec) rs.aa.setR(b + 2, R(rs, p, m::kTransformerLoss));
    const std::int32_t eu = I(rs, out, node::kEndUse);
    for (int k = 3; k <= 15; ++k) rs.aa.setR(b + k, eu > 0 ? v * R(rs, eu, k) : 0.0f);
    rs.aa.setR(b + 22, R(rs, p, m::kValuation));
}

void common(RunState& rs, std::int32_t mode, std::int32_t p, bool elec) {
    switch (mode) {
    case 201: resolve(rs, p); break;
    case 203: createNodes(rs, p); break;
    case 208: createHistory(rs, p); break;
    case 10: {
        HourSchedules schedules;
        hourStart(rs, p, elec, schedules);
        break;
    }
    case 50: statistics(rs, p, elec); break;
    case 52:
        if (I(rs, p, m::kPsfReport) > 0) REPORT_PSF(rs, 52, I(rs, p, m::kPsfReport));
        break;
    case 62: hourlyReport(rs, p, elec); break;
    default: break;
    }
}

}  // namespace

void METER(RunState& rs, std::int32_t mode, std::int32_t meterRec) {
    const std::int32_t p = plantOwner(rs, meterRec);
    if (p <= 0) return;
    if (mode == 31) {
        hourPassAlone(rs, p, false);
        return;
    }
    common(rs, mode, p, false);
}

void METER_ELEC(RunState& rs, std::int32_t mode, std::int32_t meterRec) {
    const std::int32_t p = plantOwner(rs, meterRec);
    if (p <= 0) return;
    switch (mode) {
    case 201:
        common(rs, mode, p, true);
        // The meter's own equipment control, restored each hour where load
        // management compares record indexes.
        resolveComponent(rs, p, m::kOwnControl, pw::kind::kEquipCtrl);
        setI(rs, p, m::kLossCurve, I(rs, p, m::kLossCurve) > 0 ? JCURVE(rs, I(rs, p, m::kLossCurve)) : 0);
        return;
    case 110:
        setR(rs, p, m::kRatedLoss, R(rs, p, m::kTransformerCapacity) * R(rs, p, m::kLossFraction));
        return;
    case 31:
        hourPassAlone(rs, p, true);
        return;
    default:
        common(rs, mode, p, true);
    }
}

namespace {

using Sums = std::array<float, enduse::kSetCategories>;

static_assert(enduse::kSetCategories == 18 && sizeof(Word) == 4 && sizeof(float) == 4);

inline V4f load4(const void* p) {
    V4f x;
    std::memcpy(&x, p, sizeof x);
    return x;
}
inline V4u load4u(const void* p) {
    V4u x;
    std::memcpy(&x, p, sizeof x);
    return x;
}
inline void store4(void* p, V4f x) { std::memcpy(p, &x, sizeof x); }

// sums[c] += e x f[c] over the 18 categories: four vectors of four, the
// last two after them.
[[gnu::always_inline]] inline void addScaled(Sums& sums, const Word* f, float e) {
    float* s = sums.data();
#pragma GCC unroll 4
    for (int k = 0; k < 16; k += 4) store4(s + k, load4(s + k) + e * load4(f + k));
    s[16] += e * f[16].r();
    s[17] += e * f[17].r();
}

// sums[c] += f[c] over the 18 categories (the meter's own loads).
inline void addAll(Sums& sums, const Word* f) {
    float* s = sums.data();
#pragma GCC unroll 4
    for (int k = 0; k < 16; k += 4) store4(s + k, load4(s + k) + load4(f + k));
    s[16] += f[16].r();
    s[17] += f[17].r();
}

// Whether two category sets of 18 words (or floats) hold the same bits.
[[gnu::always_inline]] inline bool sameSet(const void* a, const void* b) {
    const auto* x = static_cast<const unsigned char*>(a);
    const auto* y = static_cast<const unsigned char*>(b);
    V4u d = (load4u(x) ^ load4u(y)) | (load4u(x + 16) ^ load4u(y + 16)) | (load4u(x + 32) ^ load4u(y + 32)) |
            (load4u(x + 48) ^ load4u(y + 48));
    std::uint64_t u, v, dd[2];
    std::memcpy(&u, x + 64, sizeof u);
    std::memcpy(&v, y + 64, sizeof v);
    std::memcpy(dd, &d, sizeof dd);
    return (dd[0] | dd[1] | (u ^ v)) == 0;
}

// How a link's energy e goes into the category sums, by its node's end-use
// word c: c = 1-18 into category c; an end-use set that no loop owns by the
// set's fractions; anything else (a loop's set, a loop record, no category)
// through `addLink`.
enum LinkKind : std::int32_t { kByCategory = 1, kBySet = 2, kOther = 3 };

// The category share of a link of end-use word c (c not 1-18).
void addLink(RunState& rs, std::int32_t c, float e, Sums& sums, std::int64_t top, Word endUseTag) {
    if (c > 0 && c <= top && rs.aa.w(c) == endUseTag) {
        const Word* fractions = rs.aa.span(static_cast<std::int64_t>(c) + enduse::kOwner + 1, enduse::kSetCategories);
        // A loop's end-use set that no hour has split takes the loop's
        // service as a whole. Only a loop's set can: the set of any other
        // owner (a sub-meter) is shared out by its fractions without their
        // sum.
        const std::int32_t l = loopCategory(rs, I(rs, c, enduse::kOwner));
        float shares = 0.0f;
        if (l > 0)
            for (std::size_t i = 0; i < enduse::kSetCategories; ++i) shares += fractions[i].r();
        if (l > 0 && !(shares > 0.0f)) {
            sums[static_cast<std::size_t>(l - 1)] += e;
        } else {
            addScaled(sums, fractions, e);
        }
    } else if (const std::int32_t l = loopCategory(rs, c); l > 0) {
        sums[static_cast<std::size_t>(l - 1)] += e;
    }
}

// What a meter input node's sum reads besides the links' words: the work
// array from its first word (checked once: every index the laid-out links
// use was found inside it, and its capacity is fixed for the run), the
// words in use, the record tags the links are told apart by, and the loop
// kind's words (the layout tells a loop's set by them; nothing a pass over
// the meters calls moves the loops). Taken once for a pass over the meters.
struct SumWords {
    const WorkArray& aa;
    Word* a;
    const Word* topWord;  // the words in use, read as each node is summed
    std::int64_t cap;
    Word nodeTag, listTag, endUseTag, historyTag;
    std::int32_t loopFirst, loopCount, loopLength;
};

SumWords sumWords(RunState& rs) {
    const auto& id = rs.csupport.fw.idents;
    return SumWords{rs.aa,
                    rs.aa.span(1, 1) - 1,
                    rs.sim.iax.at(iax::kTop),
                    rs.aa.capacity(),
                    id.w(idents::kNode),
                    id.w(idents::kNodeList),
                    id.w(idents::kEndUse),
                    id.w(idents::kHistory),
                    firstOf(rs, pw::kind::kLoop),
                    countOf(rs, pw::kind::kLoop),
                    lengthOf(rs, pw::kind::kLoop)};
}

// ITERREQDNODE(rs, 1, s) of a node record inside the work array: its flag
// tested and cleared; anything else (a node list, no record) goes to it.
// (The range tests here and below never add to an index in 32 bits: an
// index near the largest would wrap and pass.)
[[gnu::always_inline]] inline bool nodeFlagged(RunState& rs, const SumWords& sw, std::int32_t s) {
    const std::int64_t top = sw.topWord->i();
    if (s > 1 && s <= top && static_cast<std::uint32_t>(s) + node::kIterFlag <= sw.cap && sw.a[s] == sw.nodeTag) {
        Word& flag = sw.a[s + node::kIterFlag];
        if (flag.i() <= 0) return false;
        flag.setI(0);
        return true;
    }
    return ITERREQDNODE(rs, 1, s) != 0;
}
// ITERREQDHSTY(rs, s) of a history record inside the work array.
[[gnu::always_inline]] inline bool historyFlagged(RunState& rs, const SumWords& sw, std::int32_t s) {
    const std::int64_t top = sw.topWord->i();
    if (s >= 1 && s <= top && static_cast<std::uint32_t>(s) + hist::kFlag <= sw.cap && sw.a[s] == sw.historyTag)
        return sw.a[s + hist::kFlag].i() > 0;
    return ITERREQDHSTY(rs, s) != 0;
}

// The links word of a meter input node as a list of nodes: shape 0 none,
// 1 one node, 2 a node list.
[[gnu::always_inline]] inline std::int32_t linkShape(const SumWords& sw, std::int64_t top, std::int32_t links) {
    if (links <= 0 || links > top) return 0;
    const Word tag = links <= sw.cap ? sw.a[links] : sw.aa.w(links);
    if (tag == sw.listTag) return 2;
    return tag == sw.nodeTag ? 1 : 0;
}

// The slot of a meter input node's laid-out links (a new, empty slot for a
// node not summed before); nullptr when the slots are all in use. The
// sweeps take the meters in the same order every pass, so the slot after
// the last one used is tried first.
constexpr std::size_t kMaxSumPlans = 4096;
[[gnu::noinline]] MeterSum* findSumSlot(RunState& rs, std::int32_t inputNode) {
    auto& plans = rs.plt.meterSums;
    std::size_t k = plans.size();
    for (std::size_t j = 0; k == plans.size() && j < plans.size(); ++j)
        if (plans[j].inputNode == inputNode) k = j;
    if (k == plans.size()) {
        if (plans.size() >= kMaxSumPlans) return nullptr;
        plans.emplace_back();
    }
    rs.plt.nextMeterSum = k + 1 < plans.size() ? k + 1 : 0;
    return &plans[k];
}
[[gnu::always_inline]] inline MeterSum* sumSlot(RunState& rs, std::int32_t inputNode) {
    auto& plans = rs.plt.meterSums;
    std::size_t& next = rs.plt.nextMeterSum;
    MeterSum* const first = plans.data();
    MeterSum* const end = first + plans.size();
    MeterSum* const k = first + next;
    if (k < end && k->inputNode == inputNode) {
        next = k + 1 < end ? next + 1 : 0;
        return k;
    }
    return findSumSlot(rs, inputNode);
}

// Lays the links of a meter input node out again; false for links that
// lead outside the work array (the sum then reads them word by word, with
// the work array's own checks).
bool layOut(RunState& rs, const SumWords& sw, std::int64_t top, MeterSum& plan, std::int32_t inputNode, std::int32_t links, std::int32_t shape,
            std::int32_t n, const Word* items) {
    plan = MeterSum{};
    // The slot stays the node's (laid out as nothing, so that the next sum
    // tries again) when the links cannot be laid out.
    plan.inputNode = inputNode;
    const std::int64_t cap = rs.aa.capacity();
    auto inArray = [cap](std::int64_t x, int words) { return x >= 1 && x + words - 1 <= cap; };
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t x = shape == 2 ? items[i].i() : links;
        if (!inArray(x, node::kSecondVar + 1)) {
            plan.items.clear();
            return false;
        }
        MeterSumLink l;
        l.node = x;
        l.endUse = rs.aa.i(static_cast<std::int64_t>(x) + node::kEndUse);
        const std::int32_t c = l.endUse;
        if (c >= 1 && c <= enduse::kSetCategories) {
            l.kind = kByCategory;
            l.arg = c - 1;
        } else if (c > 0 && c <= top && rs.aa.w(c) == sw.endUseTag && inArray(c, enduse::kWords) &&
                   loopCategory(rs, I(rs, c, enduse::kOwner)) == 0) {
            l.kind = kBySet;
            l.arg = c;
            l.owner = I(rs, c, enduse::kOwner);
        } else {
            l.kind = kOther;
            l.arg = c;
        }
        plan.items.push_back(l);
    }
    std::size_t keptWords = 0;
    plan.keepable = true;
    for (const MeterSumLink& l : plan.items) {
        keptWords += 2 + (l.kind == kBySet ? enduse::kSetCategories : 0);
        if (l.kind == kOther) plan.keepable = false;
    }
    if (plan.keepable) plan.keptLinks.assign(keptWords, Word{});
    plan.links = links;
    plan.shape = shape;
    plan.loopFirst = sw.loopFirst;
    plan.loopCount = sw.loopCount;
    plan.loopLength = sw.loopLength;
    return true;
}

// The links' energy into total and sums by the laid-out links, each link
// checked against the node's words as it is read: false (total and sums
// then partly made) as soon as one no longer matches.
[[gnu::always_inline]] inline bool sumLaidOut(RunState& rs, const SumWords& sw, std::int64_t top, const MeterSum& plan, std::int32_t links, std::int32_t shape, std::int32_t n,
                const Word* items, bool splits, float& total, Sums& sums) {
    if (plan.links != links || plan.shape != shape || plan.items.size() != static_cast<std::size_t>(std::max(n, 0)) ||
        plan.loopFirst != sw.loopFirst || plan.loopCount != sw.loopCount || plan.loopLength != sw.loopLength)
        return false;
    const Word* a = sw.a;
    const MeterSumLink* l = plan.items.data();
    for (std::int32_t i = 0; i < n; ++i, ++l) {
        const std::int32_t x = shape == 2 ? items[i].i() : links;
        if (x != l->node || a[x + node::kEndUse].i() != l->endUse) return false;
        if (l->kind == kBySet &&
            (l->arg > top || a[l->arg] != sw.endUseTag || a[l->arg + enduse::kOwner].i() != l->owner))
            return false;
        const float value = a[x + node::kSecondVar].r();
        if (value == 0.0f) continue;
        const float e = value * a[x + node::kWeight].r();
        total += e;
        if (!splits || e == 0.0f) continue;
        if (l->kind == kByCategory) sums[static_cast<std::size_t>(l->arg)] += e;
        else if (l->kind == kBySet) addScaled(sums, a + l->arg + enduse::kOwner + 1, e);
        else addLink(rs, l->arg, e, sums, top, sw.endUseTag);
    }
    return true;
}

// The links' energy read word by word (links that lead outside the work
// array, or more meter nodes than the slots hold).
void sumByWords(RunState& rs, const SumWords& sw, std::int64_t top, std::int32_t links, bool splits, float& total, Sums& sums) {
    auto add = [&](std::int64_t x) {
        const float value = rs.aa.r(x + node::kSecondVar);
        if (value == 0.0f) return;
        const float e = value * rs.aa.r(x + node::kWeight);
        total += e;
        if (!splits || e == 0.0f) return;
        const std::int32_t c = rs.aa.i(x + node::kEndUse);
        if (c >= 1 && c <= enduse::kSetCategories) sums[static_cast<std::size_t>(c - 1)] += e;
        else addLink(rs, c, e, sums, top, sw.endUseTag);
    };
    const std::int32_t shape = linkShape(sw, top, links);
    if (shape == 2) {
        const std::int32_t n = I(rs, links, lst::kCount);
        const Word* items = n > 0 ? rs.aa.span(links + lst::kItems, n) : nullptr;
        for (std::int32_t i = 0; i < n; ++i) add(items[i].i());
    } else if (shape == 1) {
        add(links);
    }
}

// ENDUSECATEGORIES for a meter's input node, skipped when it last gave the
// node the same total and sums and its fractions are still on the set
// (everything the split depends on is compared, so this only saves work).
// True when the plan's split words then hold this total and these sums.
bool splitByEndUse(RunState& rs, std::int32_t inputNode, std::int32_t e, float total, const Sums& sums, MeterSum* plan) {
    if (plan == nullptr || !isTagged(rs, e, idents::kEndUse)) {
        ENDUSECATEGORIES(rs, inputNode, sums);
        return false;
    }
    const Word* fractions = rs.aa.span(static_cast<std::int64_t>(e) + enduse::kOwner + 1, enduse::kSetCategories);
    static_assert(sizeof(Sums) == sizeof(MeterSum::sums) && sizeof(Word) == sizeof(float));
    if (plan->split && plan->total == Word::fromR(total) && plan->set.i() == e && sameSet(plan->sums.data(), sums.data()) &&
        sameSet(plan->left.data(), fractions))
        return true;
    ENDUSECATEGORIES(rs, inputNode, sums);
    plan->split = true;
    plan->total = Word::fromR(total);
    plan->set = Word::fromI(e);
    std::memcpy(static_cast<void*>(plan->sums.data()), sums.data(), sizeof plan->sums);
    std::memcpy(static_cast<void*>(plan->left.data()), fractions, sizeof plan->left);
    return true;
}

[[gnu::always_inline]] inline bool sameLinksAndOwn(const SumWords& sw, std::int64_t top, const MeterSum& plan, std::int32_t links,
                                                   std::int32_t shape, std::int32_t n, const Word* items, std::int32_t meterRec,
                                                   const Word* own);

// Whether the words a laid-out sum reads are those of the last sum (with
// its links as laid out): then it would give the last total and sums.
[[gnu::always_inline]] inline bool sameAsKept(const SumWords& sw, std::int64_t top, const MeterSum& plan, std::int32_t links,
                                              std::int32_t shape, std::int32_t n, const Word* items, std::int32_t endUse,
                                              std::int32_t meterRec, const Word* own) {
    if (!plan.kept || plan.links != links || plan.shape != shape || plan.items.size() != static_cast<std::size_t>(std::max(n, 0)) ||
        plan.keptEndUse != endUse || plan.keptMeter != meterRec || plan.loopFirst != sw.loopFirst ||
        plan.loopCount != sw.loopCount || plan.loopLength != sw.loopLength)
        return false;
    return sameLinksAndOwn(sw, top, plan, links, shape, n, items, meterRec, own);
}

// The links' and own loads' words of sameAsKept (its plan's shape, count,
// end use, meter and loop words found the same).
[[gnu::always_inline]] inline bool sameLinksAndOwn(const SumWords& sw, std::int64_t top, const MeterSum& plan, std::int32_t links,
                                                   std::int32_t shape, std::int32_t n, const Word* items, std::int32_t meterRec,
                                                   const Word* own) {
    const Word* a = sw.a;
    const Word* k = plan.keptLinks.data();
    const MeterSumLink* l = plan.items.data();
    for (std::int32_t i = 0; i < n; ++i, ++l) {
        const std::int32_t x = shape == 2 ? items[i].i() : links;
        if (x != l->node || a[x + node::kEndUse].i() != l->endUse || a[x + node::kSecondVar] != k[0] || a[x + node::kWeight] != k[1])
            return false;
        k += 2;
        if (l->kind == kBySet) {
            if (l->arg > top || a[l->arg] != sw.endUseTag || a[l->arg + enduse::kOwner].i() != l->owner ||
                !sameSet(a + l->arg + enduse::kOwner + 1, k))
                return false;
            k += enduse::kSetCategories;
        }
    }
    return meterRec <= 0 || sameSet(own, plan.keptOwn.data());
}

// Keeps the words a laid-out sum read (before anything is written) with
// what it gave.
void keep(const SumWords& sw, MeterSum& plan, std::int32_t endUse, std::int32_t meterRec, const Word* own, float total,
          const Sums& sums) {
    const Word* a = sw.a;
    Word* k = plan.keptLinks.data();
    for (const MeterSumLink& l : plan.items) {
        k[0] = a[l.node + node::kSecondVar];
        k[1] = a[l.node + node::kWeight];
        k += 2;
        if (l.kind == kBySet) {
            std::memcpy(static_cast<void*>(k), a + l.arg + enduse::kOwner + 1, enduse::kSetCategories * sizeof(Word));
            k += enduse::kSetCategories;
        }
    }
    if (meterRec > 0) std::memcpy(static_cast<void*>(plan.keptOwn.data()), own, sizeof plan.keptOwn);
    std::memcpy(static_cast<void*>(plan.keptSums.data()), sums.data(), sizeof plan.keptSums);
    plan.keptTotal = Word::fromR(total);
    plan.keptEndUse = endUse;
    plan.keptMeter = meterRec;
    plan.kept = true;
}

}  // namespace

namespace {

void sumNode(RunState& rs, const SumWords& sw, std::int32_t inputNode, float& total) {
    const std::int64_t in = inputNode;
    const std::int64_t top = sw.topWord->i();
    // The node's words from its end use to its second variable, checked once.
    static_assert(node::kEndUse < node::kOwner && node::kOwner < node::kLink && node::kLink < node::kSecondVar);
    Word* nw = rs.aa.span(in + node::kEndUse, node::kSecondVar - node::kEndUse + 1) - node::kEndUse;
    // The node's end use: > 0 when its sums are split by end use.
    const std::int32_t endUse = nw[node::kEndUse].i();
    const bool splits = endUse > 0;
    const std::int32_t links = nw[node::kLink].i();
    const std::int32_t meterRec = nw[node::kOwner].i();
    const std::int32_t shape = linkShape(sw, top, links);
    const std::int32_t n = shape == 2 ? I(rs, links, lst::kCount) : shape;
    const Word* items = shape == 2 && n > 0 ? rs.aa.span(links + lst::kItems, n) : nullptr;
    const Word* own = meterRec > 0 ? rs.aa.span(static_cast<std::int64_t>(meterRec) + m::kOwnLoads, m::kOwnCategories) : nullptr;
    MeterSum* plan = sumSlot(rs, inputNode);
    if (plan != nullptr && sameAsKept(sw, top, *plan, links, shape, n, items, endUse, meterRec, own)) {
        // The words of the last sum: its total, and its split unless that
        // is no longer on the set.
        total = plan->keptTotal.r();
        nw[node::kSecondVar] = plan->keptTotal;
        if (!splits) return;
        // The set tagged and its fractions inside the work array as the
        // split left them.
        if (plan->splitIsKept && endUse <= top && endUse <= sw.cap - (enduse::kOwner + enduse::kSetCategories) &&
            sw.a[endUse] == sw.endUseTag && sameSet(plan->left.data(), sw.a + endUse + enduse::kOwner + 1))
            return;
        alignas(16) Sums sums;
        std::memcpy(sums.data(), plan->keptSums.data(), sizeof sums);
        plan->splitIsKept = splitByEndUse(rs, inputNode, endUse, total, sums, plan);
        return;
    }
    total = 0.0f;
    alignas(16) Sums sums{};
    if (plan != nullptr && !sumLaidOut(rs, sw, top, *plan, links, shape, n, items, splits, total, sums)) {
        // The links changed (or were never laid out): lay them out and sum again.
        total = 0.0f;
        sums = Sums{};
        if (layOut(rs, sw, top, *plan, inputNode, links, shape, n, items))
            sumLaidOut(rs, sw, top, *plan, links, shape, n, items, splits, total, sums);
        else
            plan = nullptr;
    }
    if (plan == nullptr) sumByWords(rs, sw, top, links, splits, total, sums);
    if (own != nullptr) {
        // The total in category order; the category sums side by side.
#pragma GCC unroll 18
        for (std::size_t c = 0; c < m::kOwnCategories; ++c) total += own[c].r();
        static_assert(m::kOwnCategories == enduse::kSetCategories);
        addAll(sums, own);
    }
    if (plan != nullptr && plan->keepable) keep(sw, *plan, endUse, meterRec, own, total, sums);
    nw[node::kSecondVar].setR(total);
    if (splits) {
        const bool kept = splitByEndUse(rs, inputNode, endUse, total, sums, plan);
        if (plan != nullptr) plan->splitIsKept = kept;
    }
}

// Mode 31 of meter p, its record's words through w (w[k] is word p + k,
// inside the array from the type to the transformer loss), when its input
// node's sum would read the words of its last sum: the kept case of
// hourPass and sumNode with their tests made once, every word read before
// the first is written. False, with nothing written, for any other meter
// (then hourPass does it all), true when all but the convergence check is
// done.
[[gnu::always_inline]] inline bool keptHourPass(RunState& rs, const SumWords& sw, Word* w, bool elec) {
    const std::int64_t in = w[m::kInputNode].i();
    const std::int64_t out = w[m::kOutputNode].i();
    Word* const a = sw.a;
    const std::int64_t cap = sw.cap;
    if (in <= 0 || out <= 0 || out + node::kSecondVar > cap) return false;
    // A transformer loss takes the curve.
    if (elec && w[m::kRatedLoss].r() != 0.0f) return false;
    auto& plans = rs.plt.meterSums;
    MeterSum* const first = plans.data();
    MeterSum* const end = first + plans.size();
    MeterSum* const slot = first + rs.plt.nextMeterSum;
    if (slot >= end) return false;
    MeterSum& plan = *slot;
    if (plan.inputNode != in || !plan.kept) return false;
    // A kept plan's sum read the words below through the checked access
    // (the capacity is fixed for the run): the input node's words up to its
    // second variable, a node list's count and its laid-out items, and the
    // meter's own loads lie inside the array while the node, the links and
    // the meter are those of that sum and the list holds as many items.
    const std::int32_t endUse = a[in + node::kEndUse].i();
    const std::int32_t meterRec = a[in + node::kOwner].i();
    const std::int32_t links = a[in + node::kLink].i();
    if (plan.links != links || plan.keptEndUse != endUse || plan.keptMeter != meterRec) return false;
    const std::int64_t top = sw.topWord->i();
    const std::int32_t shape = linkShape(sw, top, links);
    if (plan.shape != shape) return false;
    std::int32_t n = shape;
    const Word* items = nullptr;
    if (shape == 2) {
        n = a[links + lst::kCount].i();
        items = a + links + lst::kItems;
    }
    // The laid-out links' count, compared as the bytes they take.
    const auto* itemsBegin = reinterpret_cast<const char*>(plan.items.data());
    const auto* itemsEnd = reinterpret_cast<const char*>(std::to_address(plan.items.end()));
    if (itemsEnd - itemsBegin != static_cast<std::ptrdiff_t>(std::max(n, 0)) * static_cast<std::ptrdiff_t>(sizeof(MeterSumLink)))
        return false;
    // The loop words the links were laid out with, compared at once.
    if (((plan.loopFirst ^ sw.loopFirst) | (plan.loopCount ^ sw.loopCount) | (plan.loopLength ^ sw.loopLength)) != 0) return false;
    const Word* own = meterRec > 0 ? a + meterRec + m::kOwnLoads : nullptr;
    if (!sameLinksAndOwn(sw, top, plan, links, shape, n, items, meterRec, own)) return false;
    // The words of the last sum: its total on the input node (and the
    // split as hourPass would leave it), then on the output node.
    rs.plt.nextMeterSum = slot + 1 < end ? rs.plt.nextMeterSum + 1 : 0;
    const float total = plan.keptTotal.r();
    a[in + node::kSecondVar] = plan.keptTotal;
    if (endUse > 0 &&
        !(plan.splitIsKept && endUse <= top && endUse <= cap - (enduse::kOwner + enduse::kSetCategories) &&
          a[endUse] == sw.endUseTag && sameSet(plan.left.data(), a + endUse + enduse::kOwner + 1))) {
        alignas(16) Sums sums;
        std::memcpy(sums.data(), plan.keptSums.data(), sizeof sums);
        plan.splitIsKept = splitByEndUse(rs, static_cast<std::int32_t>(in), endUse, total, sums, &plan);
    }
    Word& outValue = a[out + node::kSecondVar];
    outValue.setR(total);
    if (elec) w[m::kTransformerLoss].setR(0.0f);
    w[m::kHourTotal] = outValue;
    return true;
}

void hourPassAlone(RunState& rs, std::int32_t p, bool elec) { hourPass(rs, p, elec, sumWords(rs)); }

// Mode 10 of every meter, then the zones' loads.
[[gnu::noinline]] void hourStarts(RunState& rs, const Meters& all) {
    HourSchedules schedules;
    Word* const a = rs.aa.span(1, 1) - 1;
    const std::int64_t cap = rs.aa.capacity();
    const Word nodeTag = rs.csupport.fw.idents.w(idents::kNode);
    const Word* const topWord = rs.sim.iax.at(iax::kTop);
    for (std::int32_t p : all) {
        // METER or METER_ELEC in mode 10: a meter record (no node) with its
        // words up to the valuation factor inside the array through the
        // array's base, any other through the checked words.
        if (p >= 1 && p <= cap - m::kValuation && !(p <= topWord->i() && a[p] == nodeTag)) {
            hourStartAt(rs, p, a + p, electric(a[p + m::kType].i()), schedules);
            continue;
        }
        const bool elec = electric(I(rs, p, m::kType));
        if (const std::int32_t q = ownerOf(rs, p); q > 0) hourStart(rs, q, elec, schedules);
    }
    zoneLoads(rs);
}

// Mode 31 of the meters whose nodes or histories ask, by the lists of
// meter types (children before their parents).
[[gnu::noinline]] void hourPasses(RunState& rs) {
    const SumWords sw = sumWords(rs);
    for (int t : {3, 5, 4, 1, 2, 6}) {
        const std::int32_t list = rs.plt.mtrdat.i(t);
        if (list <= 0) continue;
        const std::int32_t count = listCount(rs, list);
        // The list's items, checked once.
        const Word* items = count > 0 ? rs.aa.span(static_cast<std::int64_t>(list) + lst::kCount + 1, count) - 1 : nullptr;
        for (std::int32_t i = count; i >= 1; --i) {
            const std::int32_t p = items[i].i();
            if (p >= 1 && static_cast<std::uint32_t>(p) + m::kTransformerLoss <= sw.cap) [[likely]] {
                // The record's words up to the transformer loss inside the
                // array: the same through its base.
                Word* const w = sw.a + p;
                const std::int32_t in = w[m::kInputNode].i();
                const std::int32_t h = w[m::kHistory].i();
                bool run = in > 0 && nodeFlagged(rs, sw, in);
                if (h > 0 && historyFlagged(rs, sw, h)) run = true;
                const std::int32_t out = w[m::kOutputNode].i();
                if (out > 0) nodeFlagged(rs, sw, out);
                if (!run) continue;
                const bool elec = electric(w[m::kType].i());
                const bool node = p <= sw.topWord->i() && sw.a[p] == sw.nodeTag;
                if (!node && keptHourPass(rs, sw, w, elec)) {
                    const std::int32_t hist = w[m::kHistory].i();
                    if (hist > 0) CNVGCHECK(rs, 1, hist);
                    continue;
                }
                if (const std::int32_t q = node ? rs.aa.i(static_cast<std::int64_t>(p) + node::kOwner) : p; q > 0)
                    hourPass(rs, q, elec, sw);
                continue;
            }
            // The record's words from its type to its history, checked once.
            const Word* w = rs.aa.span(static_cast<std::int64_t>(p) + m::kType, m::kHistory - m::kType + 1);
            auto word = [w](int k) { return w[k - m::kType].i(); };
            const std::int32_t in = word(m::kInputNode);
            const std::int32_t h = word(m::kHistory);
            bool run = in > 0 && nodeFlagged(rs, sw, in);
            if (h > 0 && historyFlagged(rs, sw, h)) run = true;
            // The meter's own output node is flagged with every node at
            // the start of the hour; the meter that sums it clears it.
            const std::int32_t out = word(m::kOutputNode);
            if (out > 0) nodeFlagged(rs, sw, out);
            if (!run) continue;
            // METER or METER_ELEC in mode 31 (the record's own words
            // when it is no node: p > 0 lies inside the span above).
            const bool elec = electric(word(m::kType));
            if (const std::int32_t q = ownerOf(rs, p); q > 0) hourPass(rs, q, elec, sw);
        }
    }
}

}  // namespace

void METERNODE(RunState& rs, std::int32_t inputNode, float& total) { sumNode(rs, sumWords(rs), inputNode, total); }

void METERS(RunState& rs, std::int32_t mode) {
    // The hour's pass walks the meter lists, not the records.
    if (mode == 31) {
        hourPasses(rs);
        return;
    }
    const auto all = meters(rs);
    switch (mode) {
    case 10:
        hourStarts(rs, all);
        return;
    case 111:
        for (std::int32_t p : all) one(rs, mode, p);
        return;
    case 42:
        for (std::int32_t p : all) one(rs, mode, p);
        dayTables(rs);
        return;
    case 50:
        if (plantFlag(rs, kReportPsE)) {
            for (int t = 1; t <= 4; ++t) {
                std::int32_t list = 0;
                for (std::int32_t p : all)
                    if (I(rs, p, m::kType) == t && I(rs, p, m::kLevel) == 1) LISTADD(rs, list, I(rs, p, m::kOutputNode));
                if (list <= 0) continue;
                const std::int32_t s3 = NEWSTAT3(rs, list);
                const std::int32_t s11 = (t >= 3 && valuationInUse(rs)) ? NEWSTAT11(rs, list) : 0;
                rs.plt.pseReports[static_cast<std::size_t>(t)] = NEWREPORT_PSE(rs, t, s3, s11);
            }
        }
        for (std::int32_t p : all) one(rs, mode, p);
        return;
    case 52:
        for (int t = 1; t <= 6; ++t) {
            const std::int32_t pse = rs.plt.pseReports[static_cast<std::size_t>(t)];
            if (pse > 0) REPORT_PSE(rs, 52, pse);
            for (std::int32_t p : all)
                if (I(rs, p, m::kType) == t) one(rs, mode, p);
        }
        return;
    case 201:
        if (valuationInUse(rs)) {
            const std::int32_t o = firstOf(rs, pw::kind::kMeterOptions);
            if (o > 0) {
                for (int c = 1; c <= 19; ++c) setR(rs, o, pw::options::kIncluded + c - 1, 1.0f);
                for (int j = 0; j < pw::options::kExcludedCount; ++j) {
                    const std::int32_t c = I(rs, o, pw::options::kExcluded + j);
                    if (c == 0) break;
                    if (c >= 1 && c <= 19) setR(rs, o, pw::options::kIncluded + c - 1, 0.0f);
                }
            }
        }
        for (std::int32_t p : all) one(rs, mode, p);
        return;
    default:
        for (std::int32_t p : all) one(rs, mode, p);
    }
}

}  // namespace engine
