// What the three condenser kinds share: record access, the owning system's
// words, the entering state, auxiliary power, the set-up passes and the
// shared messages (engine/rfg/condenser.cpp).
#pragma once

#include <cstdint>
#include <string>

#include "engine/csupport/framework.h"
#include "engine/rfg/condenser_words.h"
#include "engine/rfg/system.h"
#include "engine/runstate.h"

namespace engine::condenser_detail {

namespace cw = rfgwords::condenser;
namespace sy = rfgwords::system;
namespace nw = rfgwords::node;

inline constexpr float kNone = -88888.0f;
inline constexpr int kWeathWetBulb = 14, kWeathDryBulb = 15, kWeathWind = 28;
inline constexpr int kMaxFloatEvaluations = 21;
inline constexpr int kMaxRounds = 100;

// The condenser record's words 1 .. kLength - 1 through one checked span
// (words[k] is word k; the work array never moves).
inline Word* condenserWords(RunState& rs, std::int32_t c) {
    return rs.aa.span(static_cast<std::int64_t>(c) + 1, cw::kLength - 1) - 1;
}

struct Cond {
    RunState& rs;
    std::int32_t c;
    Word* words;  // condenserWords(rs, c)
    float r(int k) const { return words[k].r(); }
    std::int32_t i(int k) const { return words[k].i(); }
    void set(int k, float v) { words[k].setR(v); }
    void setI(int k, std::int32_t v) { words[k].setI(v); }
    float nr(std::int32_t n, int k) const { return n > 0 ? rs.aa.r(static_cast<std::int64_t>(n) + k) : 0.0f; }
    void nset(std::int32_t n, int k, float v) {
        if (n > 0) rs.aa.setR(static_cast<std::int64_t>(n) + k, v);
    }
    std::int32_t sys() const { return i(cw::kOwnSystem); }
    float sr(int k) const { return sys() > 0 ? rs.aa.r(static_cast<std::int64_t>(sys()) + k) : 0.0f; }
    std::int32_t si(int k) const { return sys() > 0 ? rs.aa.i(static_cast<std::int64_t>(sys()) + k) : 0; }
    void sset(int k, std::int32_t v) {
        if (sys() > 0) rs.aa.setI(static_cast<std::int64_t>(sys()) + k, v);
    }
    std::int32_t in() const { return i(cw::kInlet); }
    std::int32_t out() const { return i(cw::kOutlet); }
    std::int32_t link(std::int32_t n) const { return n > 0 ? rs.aa.i(static_cast<std::int64_t>(n) + node::kLink) : 0; }
    std::int32_t inColl() const { return link(in()); }
    std::int32_t outColl() const { return link(out()); }
    float hIn() const { return nr(inColl(), nw::kEnthalpy); }
    float requiredT() const { return nr(outColl(), nw::kRequiredTemp); }
    std::int32_t refg() const { return i(cw::kRefrigerant); }
    float mult() const { return r(cw::kMultiplier); }
    float byMult(float v) const { return mult() > 0.0f ? v * mult() : v; }
    std::string name() const { return componentName(rs, c); }
    float outdoorDb() const;
    float outdoorWb() const;
    float halfBand() const { return sr(sy::kHalfThrottle); }
};

// Relative tolerance of the condensing-temperature iterations: 0.2 x the
// load tolerance of the plant parameters (0.01 when there is none).
float iterationTolerance(const RunState& rs);
// Tolerance word w of the plant parameters (fallback when none or 0).
float parameter(const RunState& rs, int w, float fallback);
// Heat units per electric unit: the power conversion factor of the run.
float btuToKw(const RunState& rs);
float designOutdoorDb(const RunState& rs);
float scheduleValue(RunState& rs, std::int32_t p);

// Auxiliary power of the hour for outlet flow m.
float auxPower(const Cond& k, float m);
// Design heat load: dh x the entering design flow, times the multiplier, or
// shared among the system's parallel condensers.
float designLoad(const Cond& k, float dh);
// Mode 201 references every kind resolves (system, meters, kind 18).
void resolveShared(Cond& k);
// Mode 203 nodes: refrigerant inlet and outlet, the electric links.
void makeNodes(Cond& k);
// Mode 208: the electric links' history (tracks the fan link's power).
void linkHistory(Cond& k);
// Mode 210 connection dump line (and the heading before the first).
void dumpLine(Cond& k, std::int32_t col5, std::int32_t col6);
// Writes the electric links: fan power (+ auxiliary power without an
// auxiliary link) and auxiliary power.
void writeLinks(Cond& k, float fanKw, float auxKw);
// The shared warnings.
void noDesignLoad(Cond& k);
void loadResetCheck(Cond& k);
// Mode 10: the staged fan fraction (word 156) by the system's control.
void stageFans(Cond& k);
// Report modes 50, 52, 54, 58, 62 (true when the mode was one of them).
bool reports(Cond& k, std::int32_t mode);
// Outlet pressure drop at flow m.
float outletDrop(const Cond& k, float m);
// The design refrigerant flow on both nodes, the rated flow mr kept (as its
// inverse) and the inlet's pressure (outlet pressure p plus the drop at the
// design flow) and enthalpy.
void designFlow(Cond& k, float flow, float mr, float p);

// The hour's fan values.
struct Fans {
    std::int32_t state = 0;
    float air = 1.0f, power = 1.0f;
};
// The fan values the condenser kept from its last pass.
Fans storedFans(const Cond& k);
// The outlet at the condensing temperature found (word kCondT) with `subcool`
// F of subcooling: its pressure and liquid enthalpy, and the inlet pressure
// above it by the pressure drop at flow m.
void outletState(Cond& k, float m, float subcool);
// The heat rejected from entering enthalpy hIn at flow m, on the outlet node
// and the condenser; the fan results kept when heat is rejected, cleared
// when none is. True when heat is rejected.
bool rejection(Cond& k, const Fans& fans, float hIn, float m);

}  // namespace engine::condenser_detail
