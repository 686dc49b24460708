// Private helpers of the plant unit.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/csupport/framework.h"
#include "engine/plant.h"
#include "engine/plt/bypass.h"
#include "engine/plt/circuit.h"
#include "engine/plt/words.h"

namespace engine::plt {

namespace pw = plantwords;

inline std::int32_t I(const RunState& rs, std::int64_t p, int k) { return rs.aa.i(p + k); }
inline float R(const RunState& rs, std::int64_t p, int k) { return rs.aa.r(p + k); }
inline void setI(RunState& rs, std::int64_t p, int k, std::int32_t v) { rs.aa.setI(p + k, v); }
inline void setR(RunState& rs, std::int64_t p, int k, float v) { rs.aa.setR(p + k, v); }


inline std::int32_t firstOf(const RunState& rs, int kind) { return rs.plt.ptrplt.i(pw::ptr::first(kind)); }
inline std::int32_t countOf(const RunState& rs, int kind) { return rs.plt.ptrplt.i(pw::ptr::count(kind)); }
inline std::int32_t lengthOf(const RunState& rs, int kind) { return rs.plt.ptrplt.i(pw::ptr::length(kind)); }
// Index of record i (1-based) of a kind, by position (no check).
inline std::int32_t recordAt(const RunState& rs, int kind, std::int32_t i) {
    return firstOf(rs, kind) + (i - 1) * lengthOf(rs, kind);
}
// Plant flag of report number r (the third column of REPORT).
inline bool plantFlag(const RunState& rs, int r) { return rs.sim.report.i(report::entry(r, 3)) != 0; }

// Name of a component (32 characters, trailing blanks kept).
inline std::string nameOf(const RunState& rs, std::int32_t p) { return componentName(rs, p); }
std::string trimmed(std::string s);

// Replaces the component number in word `word` of record `rec` by the index
// of that component of `kind`; a number beyond the kind's count is an error
// naming the kind, the record and the word (status 1; the word becomes 0).
void resolveComponent(RunState& rs, std::int32_t rec, int word, int kind);
// Schedule and zone numbers through the air side's hooks (0 when absent).
std::int32_t scheduleIndex(RunState& rs, std::int32_t n);
float scheduleValue(RunState& rs, std::int32_t index);
std::int32_t zoneIndex(RunState& rs, std::int32_t n);

// Statistics of one column of a PS-H page (type 2 sums and peaks, type 5
// bins) on word `offset` of `source`; a source the component does not have
// (0: a meter it names none of) gets a statistic on a word that stays 0, so
// the page's later columns keep their places.
std::int32_t pageStat2(RunState& rs, std::int32_t source, int offset);
std::int32_t pageStat5(RunState& rs, std::int32_t source, int offset);

// Error with lines and a message box (status 1).
void errorBox(RunState& rs, std::initializer_list<std::string_view> lines, std::string_view box,
              std::string_view caption);
// Caution (severity 3) with lines.
void caution(RunState& rs, std::initializer_list<std::string_view> lines);

// The water side of a loop equipment unit (boilers, water heaters' kin,
// chillers): its loop, its water nodes (Sout the loop node its outlet feeds),
// an attached pump and the water-side fluid sub-record.
struct EquipWater {
    std::int32_t loop, in, out, sout, pump, sub;
    float designFlow, minFlow;
    bool pumpDesignFlow;  // the attached pump always moves the design flow
};
// Water flow the unit's circuit can pass at the hour's heads (the attached
// pump's flow at the head wanted, the loop pump's flow, or the flow of the
// head difference; 1% of the design flow without a positive difference).
float equipFlowAvailable(RunState& rs, const EquipWater& w, float dpNow);
// The hour's pressure drop at flow f and the attached pump (outlet heads);
// returns the drop.
float equipWaterHour(RunState& rs, const EquipWater& w, float f, float on);

// Words in use (the bound of every walk over records).
inline std::int64_t wordsInUse(const RunState& rs) { return rs.sim.iax.i(iax::kTop) + 1; }

// Sets a component's meter node (0 or not a node: none) to its energy v.
inline void setMeter(RunState& rs, std::int32_t meterNode, float v) {
    if (meterNode > 0 && isTagged(rs, meterNode, idents::kNode)) setR(rs, meterNode, node::kSecondVar, v);
}
// Flags the input node of the meter a meter node feeds, so that the meter
// sums its nodes again in this sweep.
inline void remeter(RunState& rs, std::int32_t meterNode) {
    if (meterNode <= 0) return;
    const std::int32_t m = plantOwner(rs, I(rs, meterNode, node::kAttached));
    const std::int32_t in = m > 0 ? I(rs, m, pw::meter::kInputNode) : 0;
    if (in > 0 && isTagged(rs, in, idents::kNode)) ITERSETNODE(rs, 1, in);
}

// The sums of FLUIDNODE (engine/plt/circuit.h), inline for the hour's loop
// passes and circuits, which take them for several nodes every pass.
[[gnu::always_inline]] inline void fluidNodeSums(RunState& rs, std::int32_t p, FluidNodeSums& s) {
    constexpr float kUndefined = -88888.0f, kHigh = 88888.0f;
    const bool isNode = p > 0 && isTagged(rs, p, idents::kNode);
    const std::int32_t list = isNode ? I(rs, p, node::kLink) : p;
    const float remembered = s.temperature;
    s = FluidNodeSums{};
    s.lowTarget = kHigh;
    s.lowHead = kHigh;
    s.highTarget = kUndefined;
    s.highRequired = kUndefined;
    float positive = 0, negative = 0, heat = 0, tsum = 0;
    const std::int32_t n = list > 0 ? listCount(rs, list) : 0;
    // Each item's words 4 .. 26 (weight to demand) are checked once.
    constexpr int kFirst = node::kWeight, kLast = 26;
    for (std::int32_t k = 1; k <= n; ++k) {
        const std::int32_t item = listItem(rs, list, k);
        if (item <= 0) continue;
        const Word* w = rs.aa.span(static_cast<std::int64_t>(item) + kFirst, kLast - kFirst + 1) - kFirst;
        const float m = w[node::kWeight].r();
        const float f = w[plantwords::fluidnode::kFlow].r() * m;
        s.demand = std::max(s.demand, w[26].r());
        if (f > 0.0f) {
            positive += f;
            s.sum17 += m * w[17].r();
            s.sum18 += m * w[plantwords::fluidnode::kFlowScaled].r();
            heat += w[plantwords::fluidnode::kHeatFlow].r() * m;
            tsum += f * w[plantwords::fluidnode::kTemperature].r();
            s.lowHead = std::min(s.lowHead, w[plantwords::fluidnode::kAvailableHead].r());
        } else if (f < 0.0f) {
            negative += f;
            s.sum17 += m * w[17].r();
            s.sum18 += m * w[plantwords::fluidnode::kFlowScaled].r();
        }
        if (w[plantwords::fluidnode::kMinFlow].r() > 0.0f) {
            s.minFlow += m * w[plantwords::fluidnode::kMinFlow].r();
            s.onFraction += (1.0f - s.onFraction) * w[node::kVars].r();
            const float target = w[plantwords::fluidnode::kTarget].r();
            if (target > kUndefined) {
                s.lowTarget = std::min(s.lowTarget, target);
                s.highTarget = std::max(s.highTarget, target);
            }
            const float required = w[plantwords::fluidnode::kRequiredHead].r();
            if (required > kUndefined) s.highRequired = std::max(s.highRequired, required);
        }
    }
    s.temperature = positive > 0.0f ? tsum / positive : remembered;
    s.netFlow = positive + negative;
    s.minFlow = std::max(s.minFlow, s.netFlow);
    if (s.lowTarget == kHigh) s.lowTarget = kUndefined;
    if (isNode) setR(rs, p, plantwords::fluidnode::kHeatFlow, heat);
}

// x^1.852 as the power-law pressure drops take it, from the table of the
// values last seen (a pure function of x's bits; engine/plt/fluid.cpp).
float powerLawPow(float x);

}  // namespace engine::plt
