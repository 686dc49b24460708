// What the display fixture's sources share: record access, the coil's
// words, the electric-heat factor and the design pressure
// (engine/rfg/fixture.cpp, fixture_hour.cpp).
#pragma once

#include <cstdint>
#include <string>

#include "engine/csupport/framework.h"
#include "engine/psychro.h"
#include "engine/rfg/aircoil_words.h"
#include "engine/rfg/fixture_words.h"
#include "engine/runstate.h"
#include "engine/sys/hvac.h"

namespace engine::fixture_detail {

namespace fw = rfgwords::fixture;
namespace cw = rfgwords::aircoil;

constexpr int kMaxDesignPasses = 100;
constexpr int kNodeLoad = 15, kNodeFlow = 16, kNodeT = 17, kNodeG = 17, kNodeSetpoint = 18, kNodeW = 21, kNodeUnset = 22;
constexpr float kUnset = -88888.0f;

// The accessors are forced inline: the hourly solution is one large
// function, where the compiler would otherwise call each of them.
struct Fix {
    RunState& rs;
    std::int32_t f;
    // The record's words, checked once (words f .. f + kLength - 1): each
    // checked access would read the work array's bounds again after every
    // store.
    Word* words = rs.aa.span(f, fw::kLength);
    [[gnu::always_inline]] float r(int k) const { return words[k].r(); }
    [[gnu::always_inline]] std::int32_t i(int k) const { return words[k].i(); }
    [[gnu::always_inline]] void set(int k, float v) { words[k].setR(v); }
    [[gnu::always_inline]] void setI(int k, std::int32_t v) { words[k].setI(v); }
    [[gnu::always_inline]] float nr(std::int32_t n, int k) const {
        return n > 0 ? rs.aa.r(static_cast<std::int64_t>(n) + k) : 0.0f;
    }
    [[gnu::always_inline]] void nset(std::int32_t n, int k, float v) {
        if (n > 0) rs.aa.setR(static_cast<std::int64_t>(n) + k, v);
    }
    float size() const { return r(fw::kSize); }
    // a + b x size
    float sized(int a, int b) const { return r(a) + r(b) * size(); }
    [[gnu::always_inline]] std::int32_t coil() const { return i(fw::kCoil); }
    [[gnu::always_inline]] float cr(int k) const {
        const std::int32_t c = coil();
        return c > 0 ? rs.aa.r(static_cast<std::int64_t>(c) + k) : 0.0f;
    }
    void cset(int k, float v) {
        if (coil() > 0) rs.aa.setR(static_cast<std::int64_t>(coil()) + k, v);
    }
    void csetI(int k, std::int32_t v) {
        if (coil() > 0) rs.aa.setI(static_cast<std::int64_t>(coil()) + k, v);
    }
    // A fixture node's partner (the coil's node) when linked, else the node.
    std::int32_t attached(int w) const {
        const std::int32_t n = i(w);
        if (n <= 0) return 0;
        const std::int32_t l = rs.aa.i(static_cast<std::int64_t>(n) + node::kLink);
        return l > 0 ? l : n;
    }
    bool zone2() const { return i(fw::kZone2) > 0; }
    std::string name() const { return componentName(rs, f); }
};

inline bool aborted(const RunState& rs) { return rs.status() == wctrl::kErrors; }

// Heat units per electric unit (the run's shared electric-heat factor).
inline float electricHeat(const RunState& rs) {
    const float k = rs.sys.miscd.r(miscd::kKwToBtu);
    return k > 0.0f ? k : 3412.14f;
}

inline float designPressure(const RunState& rs) {
    const float p = rs.sys.miscd.r(miscd_air::kBldgP);
    return p > 0.0f ? p : 29.921f;
}

inline float moistH(float t, float w) { return enthalpy(t, w); }

float depositH(float t);
// Modes 10, 30 and 31 (engine/rfg/fixture_hour.cpp).
void startOfHour(Fix& x);
void hourlySolution(Fix& x, std::int32_t mode);
// Modes 50, 52, 54, 58 and 62 (engine/rfg/fixture_reports.cpp); false for
// any other mode.
bool reports(Fix& x, std::int32_t mode);

}  // namespace engine::fixture_detail
