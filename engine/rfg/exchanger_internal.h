// What desuperheaters and subcoolers share (private to engine/rfg): record
// and node access, the plant tolerances, the drop law and its inverse, the
// formatted numbers of their messages and the fatal-error form.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/csupport/framework.h"
#include "engine/messages.h"
#include "engine/rfg/exchanger_words.h"
#include "engine/rfg/refrigerant.h"
#include "engine/rfg/system.h"
#include "engine/runstate.h"

namespace engine::exchanger {

namespace nw = rfgwords::node;

inline constexpr float kNone = -88888.0f;   // a limit not set
inline constexpr float kSet = -888.0f;      // at or below: absent
inline constexpr float kNoLimit = 88888.0f;
inline constexpr float kNoSetpoint = -888.0f;
inline constexpr float kInverseExponent = 0.5347593f;  // 1 / 1.87
inline constexpr int kDesignPasses = 100;

struct Rec {
    RunState& rs;
    std::int32_t c;
    float r(int w) const { return rs.aa.r(static_cast<std::int64_t>(c) + w); }
    std::int32_t i(int w) const { return rs.aa.i(static_cast<std::int64_t>(c) + w); }
    void set(int w, float v) { rs.aa.setR(static_cast<std::int64_t>(c) + w, v); }
    void setI(int w, std::int32_t v) { rs.aa.setI(static_cast<std::int64_t>(c) + w, v); }
    float n(std::int32_t p, int w) const { return p > 0 ? rs.aa.r(static_cast<std::int64_t>(p) + w) : 0.0f; }
    void nset(std::int32_t p, int w, float v) {
        if (p > 0) rs.aa.setR(static_cast<std::int64_t>(p) + w, v);
    }
    std::int32_t link(std::int32_t p) const { return p > 0 ? rs.aa.i(static_cast<std::int64_t>(p) + node::kLink) : 0; }
    // Value at word w of the partner of node p (0 without a partner).
    float partner(std::int32_t p, int w) const { return n(link(p), w); }
    // The value an index word points to (a reference enthalpy; 0 = none).
    float at(int w) const { return i(w) > 0 ? rs.aa.r(i(w)) : 0.0f; }
    std::string name() const { return componentName(rs, c); }
};

// Tolerance word w of the plant parameters (fallback when none or 0).
float tolerance(const RunState& rs, int w, float fallback);
// The hour's value of a schedule (0 without a schedule hook).
float schedule(RunState& rs, std::int32_t p);
// Lowest and highest pressure of a refrigerant table (no table: no bound).
float tableLowP(const RunState& rs, std::int32_t refg);
float tableHighP(const RunState& rs, std::int32_t refg);
float tableHighT(const RunState& rs, std::int32_t refg);

// Design drop law: d x (m / design)^1.87 when the design flow input and the
// flow are > 0, else d.
float designDrop(float d, float m, float designIn);
// Flow a pressure difference dp drives through a path of drop d at the
// design flow `design`: 0 when dp is not > 0; a path with no drop limits
// nothing.
float inverseDrop(float dp, float d, float design);

// "%w.df" as a Fortran F field.
std::string fixed(float v, int width, int decimals);
// Error-severity message with its lines and the box (stop flag set).
void fatal(RunState& rs, std::initializer_list<std::string> lines, std::string_view box, std::string_view caption);
void warning(RunState& rs, std::initializer_list<std::string> lines);

// The nodes linked to p (its list, or its single partner) in a new list.
std::int32_t partnerList(RunState& rs, std::int32_t p);

// True when the PS-H report is asked for.
bool pshWanted(const RunState& rs);

}  // namespace engine::exchanger
