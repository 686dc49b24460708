// The suction group: finds each hour the saturated suction temperature at
// which its running compressors pump the suction flow, inside a control
// range around its setpoint (fixed, scheduled or floating with the loads);
// stages the compressors, bypasses hot gas (with liquid injection), cycles
// the last stage inside the throttling range, carries an auxiliary load, and
// does its design-day set-up and checks.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/csupport/framework.h"
#include "engine/csupport/summaries.h"
#include "engine/curves.h"
#include "engine/messages.h"
#include "engine/plant.h"
#include "engine/plt/words.h"
#include "engine/rfg/compressor.h"
#include "engine/rfg/equipctrl.h"
#include "engine/rfg/frame.h"
#include "engine/rfg/properties.h"
#include "engine/rfg/refrigerant.h"
#include "engine/sys/hvac.h"
#include "compression_points.h"
#include "compression_reports.h"

namespace engine {

namespace {

namespace sg = rfgwords::suctiongroup;
namespace nw = rfgwords::node;

constexpr float kNotGiven = -66666.0f;
constexpr float kNone = -88888.0f;
constexpr float kSet = -888.0f;
constexpr float kNoLimit = 1.0e10f;
constexpr int kSteps = 100;       // search steps beyond the control range
constexpr float kStep = 10.0f;    // F per search step
constexpr int kIterations = 100;  // balance-point iterations
constexpr const char* kLabel = "SuctionGroup    ";

struct Group {
    RunState& rs;
    std::int32_t g;
    // The words through the base pointer (the work array is never moved
    // during a run; an index outside it goes through the checked access).
    const RawWords a{rs.aa};
    [[gnu::always_inline]] float r(int w) const { return a.r(g, w); }
    [[gnu::always_inline]] std::int32_t i(int w) const { return a.i(g, w); }
    [[gnu::always_inline]] void set(int w, float v) { a.setR(g, w, v); }
    [[gnu::always_inline]] void setI(int w, std::int32_t v) { a.setI(g, w, v); }
    [[gnu::always_inline]] float n(std::int32_t p, int w) const { return p != 0 ? a.r(p, w) : 0.0f; }
    [[gnu::always_inline]] void nset(std::int32_t p, int w, float v) {
        if (p != 0) a.setR(p, w, v);
    }
    [[gnu::always_inline]] std::int32_t link(std::int32_t p) const { return p != 0 ? a.i(p, node::kLink) : 0; }
    std::int32_t refg() const { return i(sg::kRefrigerant); }
    float tsat(float p) const { return REFGT_FP(rs, refg(), p); }
    float psat(float t) const { return REFGP_FT(rs, refg(), t); }
    float href() const { return i(sg::kRefHeat) != 0 ? rs.aa.r(i(sg::kRefHeat)) : 0.0f; }
    std::int32_t suction() const { return i(sg::kSuctionNode); }
    std::int32_t discharge() const { return i(sg::kDischargeNode); }
    // The node that carries the group's discharge (the replacement node when
    // there are no compressors).
    std::int32_t outlet() const { return discharge() != 0 ? discharge() : i(sg::kSpareDischarge); }
    std::int32_t control() const { return i(sg::kControlNode); }
    float tr() const { return r(sg::kThrottle); }
    std::string name() const { return componentName(rs, g); }
};

float param(RunState& rs, int w, float fallback) {
    const std::int32_t par = rs.plt.ptrjsp.i(plantwords::ptrjsp::kParameters);
    const float v = par > 0 ? rs.aa.r(static_cast<std::int64_t>(par) + w) : 0.0f;
    return v > 0.0f ? v : fallback;
}

float scheduleValue(RunState& rs, std::int32_t p) { return rs.rfg.scheduleValue ? rs.rfg.scheduleValue(rs, p) : 0.0f; }

NodeItems linkedNodes(const Group& y, std::int32_t p) { return nodesNamedBy(y.rs, y.link(p)); }

// The group's compressors, in the plant's chain order.
std::vector<std::int32_t> compressorsOf(const Group& y) {
    namespace cp = rfgwords::compressor;
    std::vector<std::int32_t> v;
    const RunState& rs = y.rs;
    for (std::int32_t p = rs.plt.ptrplt.i(plantwords::ptr::first(cp::kKind)); p > 0;
         p = rs.aa.i(static_cast<std::int64_t>(p) + plantwords::nextWord(cp::kKind)))
        if (rs.aa.i(static_cast<std::int64_t>(p) + cp::kSuctionGroup) == y.g) v.push_back(p);
    return v;
}

std::string two(std::int32_t v) {
    char b[16];
    std::snprintf(b, sizeof b, "%2d", static_cast<int>(v));
    return b;
}
std::string fixed(float v, int width, int decimals) {
    char b[48];
    std::snprintf(b, sizeof b, "%*.*f", width, decimals, static_cast<double>(v));
    return b;
}
std::string when(RunState& rs) {
    const auto& t = rs.sim.time;
    return two(t.i(time_::kMonth)) + "/" + two(t.i(time_::kDay)) + "/" + two(t.i(time_::kHour));
}

void errorBox(RunState& rs, std::string_view text) { MESSAGEBOX(rs, text, "SUCTION-GROUP Errors"); }

// ---- the control range -----------------------------------------------------

struct Range {
    float mid, upper, lower;
};

Range controlRange(Group& y) {
    const float tr = y.tr();
    const float top = y.r(sg::kSetptT) - 0.5f * tr;
    float m = top;
    const std::int32_t type = y.i(sg::kCtrl);
    switch (type) {
        case 1: m = y.r(sg::kMidpointT); break;
        case 2: m = scheduleValue(y.rs, y.i(sg::kMidpointSchedule)); break;
        case 3: {
            const std::int32_t sn = y.suction();
            const float limit = y.n(sn, nw::kPressureLimit);
            if (y.n(sn, nw::kRequiredFlow) > 0.0f && limit > kSet) {
                m = y.tsat(limit) - 1.0f;
                m = std::min(m, y.r(sg::kUpperInForce));
                m = std::max(m, y.r(sg::kLowerInForce));
            }
            break;
        }
        default: break;
    }
    Range rg;
    rg.mid = m;
    rg.upper = type == 3 ? m : m + 0.5f * tr;
    rg.lower = rg.upper - tr;
    return rg;
}

// ---- the balance -------------------------------------------------------------

struct Balance {
    Group& y;
    NodeItems units;  // the compressors' inlet nodes
    Range rg;
    std::int32_t type = 0;
    float load = 0.0f;
    float tol = 0.01f;
    bool noted = false;  // a message was written: the balance is not kept
    // The control and discharge nodes, read once (set-up words).
    const std::int32_t cn = y.control(), dn = y.discharge();
    // The nodes' words through the base pointer (the work array is never
    // moved during a run): the balance's signals, offers and reads of the
    // units' flags and capacities at every step.
    const RawWords a{y.rs.aa};
    float nr(std::int32_t p, int w) const { return p != 0 ? a.r(p, w) : 0.0f; }
    void nput(std::int32_t p, int w, float v) const {
        if (p != 0) a.setR(p, w, v);
    }
    // The compressors' points held at the temperatures offered in every
    // pass: the cycling model's six (slots 0-5), the range's top and bottom
    // (6, 7), and the point the bracketed search last tried (8), at which
    // the compressors are then run for the hour; per slot one for each unit.
    std::vector<RfgState::CompressorHeld>* held = nullptr;
    static constexpr int kHeldSlots = 9, kTopSlot = 6, kBottomSlot = 7, kSolveSlot = 8;
    static constexpr int kHeldRecords = kHeldSlots + 1;  // and the units' words
    RfgState::CompressorHeld* heldAt(int slot, std::size_t unit) {
        if (held == nullptr || slot < 0) return nullptr;
        return &(*held)[static_cast<std::size_t>(slot) * units.size() + unit];
    }

    // The unit's record of words, checked at the start of this balance.
    const RfgState::CompressorHeld* unitAt(std::size_t unit) const {
        if (held == nullptr) return nullptr;
        return &(*held)[static_cast<std::size_t>(kHeldSlots) * units.size() + unit];
    }
    // The nodes each unit's record names, unpacked once the records are
    // checked (fast[k] false: a unit whose held points are never taken in
    // line, as for a unit past the first eight or not of the hermetic kind).
    std::array<compression::UnitWords, 8> unitWords{};
    std::array<bool, 8> fast{};
    void unpackUnits() {
        for (std::size_t k = 0; k < units.size() && k < fast.size(); ++k)
            fast[k] = compression::unitWords(unitAt(k), unitWords[k]);
    }
    // capacityAt / accumulateAt of unit k at a held slot: the held point
    // taken in line when it is the one offered, else the general step.
    [[gnu::always_inline]] void capacityOf(std::size_t k, int slot) {
        RfgState::CompressorHeld* h = heldAt(slot, k);
        if (h != nullptr && k < fast.size() && fast[k] && compression::heldCapacity(a, unitWords[k], *h)) return;
        compression::capacityAt(rs(), units[k], h);
    }
    void accumulationOf(std::size_t k, int slot) {
        RfgState::CompressorHeld* h = heldAt(slot, k);
        if (h != nullptr && k < fast.size() && fast[k] && compression::heldAccumulation(a, unitWords[k], *h)) return;
        compression::accumulateAt(rs(), units[k], h);
    }

    RunState& rs() { return y.rs; }
    void signal(float s) { nput(cn, node::kVars, s); }
    void signalAt(float t) {
        if (type == 0) {
            signal(1.0f);
        } else {
            const float tr = y.tr();
            signal(tr > 0.0f ? std::clamp((t - rg.lower) / tr, 0.0f, 1.0f) : 1.0f);
        }
    }
    void offer(float t) { nput(dn, nw::kRequiredTemp, t); }
    void each(std::int32_t mode) {
        for (std::size_t k = 0; k < units.size(); ++k) compression::stepAt(rs(), mode, units[k], unitAt(k));
    }
    bool running(std::int32_t u) const { return nr(u, nw::kRunning) > 0.0f; }
    // Capacity of the running compressors at temperature t (at a held
    // slot, one of the temperatures offered in every pass).
    float capacity(float t, int slot = -1) {
        offer(t);
        float c = 0.0f;
        for (std::size_t k = 0; k < units.size(); ++k) {
            const std::int32_t u = units[k];
            if (!running(u)) continue;
            capacityOf(k, slot);
            c += nr(u, nw::kCapacityFlow);
        }
        return c;
    }
    // Every compressor's capacity at the top of the range (which run is
    // decided from these).
    void capacityAtTop() {
        for (std::size_t k = 0; k < units.size(); ++k) capacityOf(k, kTopSlot);
    }

    // Regula-falsi search between the brackets, each step kept away from the
    // bracket ends.
    float solve(float tlo, float clo, float thi, float chi) {
        float t = tlo;
        for (int it = 1; it <= kIterations; ++it) {
            const float span = chi - clo;
            const float f = span != 0.0f ? std::clamp((load - clo) / span, 0.15f, 0.85f) : 0.5f;
            t = tlo + f * (thi - tlo);
            signalAt(t);
            const float c = capacity(t, kSolveSlot);
            if (std::fabs(1.0f - c / load) < tol) return t;
            if (c > load) {
                thi = t;
                chi = c;
            } else {
                tlo = t;
                clo = c;
            }
            if (it == kIterations) {
                CNVGMSG2(rs(), 3, kLabel, y.g);
                noted = true;
            }
        }
        return t;
    }

    void curveLimit(bool upper) {
        const int count = upper ? sg::kUpperHours : sg::kLowerHours;
        const int warned = upper ? sg::kUpperWarned : sg::kLowerWarned;
        noted = true;
        y.setI(count, y.i(count) + 1);
        if (y.i(warned) != 0) return;
        y.setI(warned, 1);
        RunState& r = rs();
        MSGSIM(r, -2);
        messageLine(r, "Suction-Group: " + y.name() + " has exceeded");
        messageLine(r, std::string("the ") + (upper ? "upper" : "lower") + " limit of suction temperature on a compressor");
        messageLine(r, "capacity curve and cannot solve for the balance point.");
        messageLine(r, std::string("Compressors will operate at the ") + (upper ? "top" : "bottom") + " of their curve which");
        messageLine(r, std::string("may cause compressor power and discharge mass flow rates to"));
        messageLine(r, std::string("be ") + (upper ? "understated" : "overstated") + ".  First occurence: " + when(r));
    }

    // Steps beyond the range (up when short of capacity, down when in
    // excess) until the load is bracketed or the curves stop changing.
    float search(bool up, float t0, float c0) {
        float t = t0, prev = c0;
        float tb = t0, cb = c0;  // the bracket found so far
        for (int k = 1; k <= kSteps; ++k) {
            t += up ? kStep : -kStep;
            const float c = capacity(t);
            if (up ? c > load : c <= load) return up ? solve(tb, cb, t, c) : solve(t, c, tb, cb);
            if (up ? c > prev : c < prev) {
                tb = t;
                cb = c;
                prev = c;
                continue;
            }
            curveLimit(up);
            return t;
        }
        // No bracket within the search: run at the last stepped temperature.
        CNVGMSG2(rs(), up ? 1 : 2, kLabel, y.g);
        noted = true;
        return t;
    }

    // Runs the compressors at t for the hour: flows scaled to the load
    // (at a held slot, the point held there when it is the one offered).
    void finishAt(float t, int slot = -1) {
        y.nset(cn, node::kSecondVar, 1.0f);
        each(32);
        offer(t);
        float f = 0.0f;
        for (std::size_t k = 0; k < units.size(); ++k) {
            const std::int32_t u = units[k];
            if (!running(u)) continue;
            if (slot >= 0) {
                accumulationOf(k, slot);
            } else {
                COMPRESSORALGS(rs(), 33, u);
            }
            f += y.n(u, nw::kFlow);
        }
        y.set(sg::kSuctionT, t);
        y.set(sg::kOnFraction, 1.0f);
        y.set(sg::kOffCapacity, 0.0f);
        y.nset(cn, nw::kFlow, f > 0.0f ? load / f : 0.0f);
    }

    // The cycling walk from the held points alone (heldWalk): per unit
    // whether it runs, and the trim's unit (-1: no trim running, -2 a
    // running trim outside the units, its capacity read as it stands).
    std::array<bool, 8> walkRunning{};
    int walkTrim = -1;
    // Whether the cycling walk over the six points tk (the walk's offers)
    // can be worked from the held points alone: every running unit of the
    // hermetic kind with its record of words, as its own inlet, offered the
    // temperature at the group's discharge node and the signal at its
    // control node, and holding all six points with their power factors at
    // the words the walk offers (its discharge pressure, which no step of
    // the walk writes, read now); no two running units on one inlet or
    // compressor, so their sums are each their own. Nothing is written.
    bool heldWalk(std::int32_t trim, const double (&tk)[6]) {
        const std::size_t nu = units.size();
        if (held == nullptr || nu > fast.size() || cn == 0 || dn == 0 || cn == dn || trim == cn || trim == dn)
            return false;
        if (rs().status() == wctrl::kErrors) return false;
        const RfgState::CompressorHeld* const hp = held->data();
        walkTrim = -1;
        for (std::size_t j = 0; j < nu; ++j) {
            const std::int32_t u = units[j];
            if (u == cn || u == dn) return false;
            walkRunning[j] = nr(u, nw::kRunning) > 0.0f;
            if (!walkRunning[j]) continue;
            if (!fast[j]) return false;
            const compression::UnitWords& v = unitWords[j];
            if (v.in != u || v.up != dn || v.cn != cn || v.c <= 0) return false;
            for (std::size_t i = 0; i < j; ++i)
                if (walkRunning[i] && (unitWords[i].in == v.in || unitWords[i].c == v.c)) return false;
            const std::uint32_t pd = v.down != 0 ? a[static_cast<std::int64_t>(v.down) + nw::kPressure].bits
                                                 : std::bit_cast<std::uint32_t>(compression::kUnknownPressure);
#pragma GCC unroll 6
            for (int k = 0; k < 6; ++k) {
                const RfgState::CompressorHeld& h = hp[static_cast<std::size_t>(k) * nu + j];
                const RfgState::CompressorHeld::At at{std::bit_cast<std::uint32_t>(static_cast<float>(tk[k])),
                                                      std::bit_cast<std::uint32_t>(0.2f * static_cast<float>(k)), pd};
                if (!h.point || !h.power || !compression::sameAt(h.at, at)) return false;
            }
            if (u == trim) walkTrim = static_cast<int>(j);
        }
        if (walkTrim == -1 && trim != 0 && nr(trim, nw::kRunning) > 0.0f) walkTrim = -2;
        return true;
    }

    // The last stage cycles: the hour is split between the trim compressor
    // on (suction pulled down) and off (suction rising), each a trapezoid
    // over six points of the throttling range.
    void cycle(std::int32_t trim) {
        RunState& r = rs();
        static constexpr double kWeights[6] = {0.5, 1, 1, 1, 1, 0.5};
        double tk[6], q[6], qt[6], wa[6], wb[6];
        const float tr = y.tr();
        // The balance's words in locals: the stores to the work array below
        // (integer words) would otherwise have each read again after every one.
        const RawWords w = a;
        const std::int32_t cnode = cn, dnode = dn;
        const float lower = rg.lower;
        const std::size_t nu = units.size();
        const std::int32_t* const us = units.begin();
        RfgState::CompressorHeld* const hp = held != nullptr ? held->data() : nullptr;
        const std::array<compression::UnitWords, 8> uw = unitWords;
        const std::array<bool, 8> inLine = fast;
        const auto get = [&w](std::int32_t p, int k) { return p != 0 ? w.r(p, k) : 0.0f; };
        const auto put = [&w](std::int32_t p, int k, float v) {
            if (p != 0) w.setR(p, k, v);
        };
        // The held point of unit j at slot k (as heldAt).
        const auto heldOf = [hp, nu](int k, std::size_t j) {
            return hp != nullptr ? hp + static_cast<std::size_t>(k) * nu + j : nullptr;
        };
        #pragma GCC unroll 6
        for (int k = 0; k < 6; ++k) tk[k] = lower + 0.2f * static_cast<float>(k) * tr;
        // Whether every running unit holds its six points with their power
        // factors as the walk offers them: then the walk is worked from the
        // held points, each unit's words read once and its sums kept in
        // registers (the same operations in the same order), and only the
        // words the walk leaves are written.
        const bool inRegisters = heldWalk(trim, tk);
        if (inRegisters) {
            const float s5 = 0.2f * 5.0f;
            #pragma GCC unroll 6
            for (int k = 0; k < 6; ++k) {
                float c = 0.0f;
                for (std::size_t j = 0; j < nu; ++j) {
                    if (!walkRunning[j]) continue;
                    const RfgState::CompressorHeld& h = *heldOf(k, j);
                    c += h.q * h.m;
                }
                q[k] = c;
                qt[k] = 0.0f;
                if (walkTrim >= 0) {
                    const RfgState::CompressorHeld& h = *heldOf(k, static_cast<std::size_t>(walkTrim));
                    qt[k] = h.q * h.m;
                } else if (walkTrim == -2) {
                    qt[k] = get(trim, nw::kCapacityFlow);
                }
            }
            // What the walk's signals, offers and capacities leave.
            put(cnode, node::kVars, s5);
            put(dnode, nw::kRequiredTemp, static_cast<float>(tk[5]));
            for (std::size_t j = 0; j < nu; ++j) {
                if (!walkRunning[j]) continue;
                const RfgState::CompressorHeld& h = *heldOf(5, j);
                w.setR(uw[j].in, nw::kCapacityFlow, h.q * h.m);
            }
        }
        for (int k = 0; k < 6 && !inRegisters; ++k) {
            const float s = 0.2f * static_cast<float>(k);
            const float t = lower + s * tr;
            put(cnode, node::kVars, s);        // the signal
            put(dnode, nw::kRequiredTemp, t);  // the offer: then the capacity of the running units
            float c = 0.0f;
            for (std::size_t j = 0; j < nu; ++j) {
                const std::int32_t u = us[j];
                if (!(get(u, nw::kRunning) > 0.0f)) continue;
                RfgState::CompressorHeld* h = heldOf(k, j);
                if (!(h != nullptr && j < inLine.size() && inLine[j] && compression::heldCapacity(w, uw[j], *h)))
                    compression::capacityAt(r, u, h);
                c += get(u, nw::kCapacityFlow);
            }
            q[k] = c;
            qt[k] = trim != 0 && get(trim, nw::kRunning) > 0.0f ? get(trim, nw::kCapacityFlow) : 0.0f;
        }
        const double l = load;
        constexpr double kTiny = 1.0e-6;
        double sa = 0.0, sb = 0.0;
        #pragma GCC unroll 6
        for (int k = 0; k < 6; ++k) {
            wa[k] = kWeights[k] / std::max(q[k] - l, kTiny);
            wb[k] = kWeights[k] / std::max(std::fabs(l - (q[k] - qt[k])), kTiny);
            sa += wa[k];
            sb += wb[k];
        }
        double qon = 0.0, qoff = 0.0;
        #pragma GCC unroll 6
        for (int k = 0; k < 6; ++k) {
            wa[k] /= sa;
            wb[k] /= sb;
            qon += wa[k] * q[k];
            qoff += wb[k] * (q[k] - qt[k]);
        }
        double f = qon != qoff ? (l - qoff) / (qon - qoff) : 1.0;
        if (l < qoff || l > qon || f < 0.0 || f > 1.0) {
            messageLine(r, "Compressor cycling error: " + y.name());
            noted = true;
            f = std::clamp(f, 0.0, 1.0);
        }
        each(32);
        double tmean = 0.0;
        const bool sumsInRegisters = inRegisters && r.status() != wctrl::kErrors;
        if (sumsInRegisters) {
            namespace cw = rfgwords::compressor;
            double on[6], other[6];
            #pragma GCC unroll 6
            for (int k = 0; k < 6; ++k) {
                on[k] = f * wa[k];
                other[k] = f * wa[k] + (1.0 - f) * wb[k];
            }
            float last = 0.0f;
            bool any = false;
            for (std::size_t j = 0; j < nu; ++j) {
                if (!walkRunning[j]) continue;
                const compression::UnitWords& v = uw[j];
                const bool isTrim = us[j] == trim;
                float flow = w.r(v.in, nw::kFlow), kw = w.r(v.c, cw::kHourKw);
                float run = w.r(v.c, cw::kRunFraction), mult = w.r(v.c, cw::kCapMultiplier);
                #pragma GCC unroll 6
                for (int k = 0; k < 6; ++k) {
                    const RfgState::CompressorHeld& h = *heldOf(k, j);
                    const float wk = static_cast<float>(isTrim ? on[k] : other[k]);
                    flow = flow + h.q * h.m * wk;
                    const float pw = h.pf * h.plr * wk;
                    kw = kw + pw;
                    run = run + wk;
                    mult = mult + h.m * wk;
                }
                w.setR(v.in, nw::kFlow, flow);
                w.setR(v.c, cw::kHourKw, kw);
                w.setR(v.c, cw::kRunFraction, run);
                w.setR(v.c, cw::kCapMultiplier, mult);
                last = static_cast<float>(isTrim ? on[5] : other[5]);
                any = true;
            }
            // What the walk's signals, offers and weights leave.
            put(cnode, node::kVars, 0.2f * 5.0f);
            put(dnode, nw::kRequiredTemp, static_cast<float>(tk[5]));
            if (any) put(cnode, node::kSecondVar, last);
            #pragma GCC unroll 6
            for (int k = 0; k < 6; ++k) tmean += tk[k] * other[k];
        }
        for (int k = 0; k < 6 && !sumsInRegisters; ++k) {
            put(cnode, node::kVars, 0.2f * static_cast<float>(k));         // the signal
            put(dnode, nw::kRequiredTemp, static_cast<float>(tk[k]));      // the offer
            const double on = f * wa[k], other = f * wa[k] + (1.0 - f) * wb[k];
            for (std::size_t j = 0; j < nu; ++j) {
                const std::int32_t u = us[j];
                if (!(get(u, nw::kRunning) > 0.0f)) continue;
                put(cnode, node::kSecondVar, static_cast<float>(u == trim ? on : other));
                RfgState::CompressorHeld* h = heldOf(k, j);
                if (!(h != nullptr && j < inLine.size() && inLine[j] && compression::heldAccumulation(w, uw[j], *h)))
                    compression::accumulateAt(r, u, h);
                if (r.status() == wctrl::kErrors) return;
            }
            tmean += tk[k] * other;
        }
        y.nset(cn, nw::kFlow, 1.0f);
        y.set(sg::kSuctionT, static_cast<float>(tmean));
        y.set(sg::kOnFraction, static_cast<float>(f));
        y.set(sg::kOffCapacity, static_cast<float>(qoff));
    }
};

// ---- the kept balance ---------------------------------------------------------

// The record of group g in one of the run's per-group tables, added on first use.
template <class Rec>
Rec& groupRecord(std::vector<Rec>& table, std::int32_t g) {
    for (auto& e : table)
        if (e.group == g) return e;
    table.push_back({});
    table.back().group = g;
    return table.back();
}

RfgState::SuctionBalance& balanceOf(RunState& rs, std::int32_t g) { return groupRecord(rs.rfg.suctionBalances, g); }

// Everything the balance reads (the compressors' fixed words apart from
// their scales and curve pointers, which are read too; the curves' counts
// of values out of range; the refrigerant tables are fixed); false when the
// balance is not to be kept (hot-gas bypass, an EQUIP-CTRL). The words are
// written through one pointer into v, sized once for the most a group can
// give; the first word is the count written, this one included.
bool balanceInputs(Group& y, const Balance& bl, std::vector<std::uint32_t>& v) {
    namespace cp = rfgwords::compressor;
    if (y.i(sg::kHotGasBypass) == 1 || y.i(sg::kHourCtrl) != 0) return false;
    RunState& rs = y.rs;
    const RawWords a(rs.aa);
    constexpr int kCounts = curve::kYExtrapolations - curve::kXOutOfRange + 1;
    constexpr int kCurves = 6;
    constexpr std::size_t kGroupWords = 17, kUnitWords = 15 + kCurves * (1 + kCounts);
    const std::size_t most = 1 + kGroupWords + kUnitWords * bl.units.size();
    if (v.size() < most) v.resize(most);
    std::uint32_t* o = v.data() + 1;
    const auto putR = [&o](float x) { *o++ = std::bit_cast<std::uint32_t>(x); };
    const auto putI = [&o](std::int32_t x) { *o++ = static_cast<std::uint32_t>(x); };
    const auto n = [&a](std::int32_t p, int w) { return p != 0 ? a.r(p, w) : 0.0f; };
    const auto link = [&a](std::int32_t p) { return p != 0 ? a.i(p, node::kLink) : 0; };
    putI(rs.plt.simdat.i(plantwords::simdat::kPass));  // the shared equipment rules freeze after a number of passes
    putR(bl.load);
    putR(bl.rg.mid);
    putR(bl.rg.upper);
    putR(bl.rg.lower);
    putI(bl.type);
    putR(bl.tol);
    const std::int32_t g = y.g;
    putR(a.r(g, sg::kThrottle));
    putI(a.i(g, sg::kCycleLastStage));
    putI(a.i(g, sg::kLastCtrl));
    putI(a.i(g, sg::kUpperHours));
    putI(a.i(g, sg::kLowerHours));
    putI(a.i(g, sg::kUpperWarned));
    putI(a.i(g, sg::kLowerWarned));
    putI(a.i(g, sg::kControlNode));
    putI(a.i(g, sg::kDischargeNode));
    putI(static_cast<std::int32_t>(bl.units.size()));
    // A curve's pointer and, for a curve given, its counts of values out of range.
    const auto curveWords = [&](std::int32_t j) {
        putI(j);
        if (j <= 0) return;
        const Word* q = rs.aa.span(static_cast<std::int64_t>(j) + curve::kXOutOfRange, kCounts);
#pragma GCC unroll 8
        for (int t = 0; t < kCounts; ++t) putI(q[t].i());
    };
    for (auto u : bl.units) {
        putI(u);
        putR(n(u, nw::kRunning));
        putR(n(u, nw::kDesignFlow));
        const std::int32_t c = a.i(u, node::kOwner);
        putI(c);
        if (c <= 0) continue;
        // The compressor's words read, checked once: type 1 to scales 72.
        static_assert(cp::kType < cp::kCapFT && cp::kPowerFPlr < cp::kRefrigerant && cp::kControlNode < cp::kCapScale &&
                      cp::kCapScale < cp::kPowerScale);
        const Word* w = rs.aa.span(static_cast<std::int64_t>(c) + cp::kType, cp::kPowerScale - cp::kType + 1);
        const auto at = [w](int k) -> const Word& { return w[k - cp::kType]; };
        putI(at(cp::kType).i());
        putI(at(cp::kInletNode).i());
        const std::int32_t up = link(at(cp::kInletNode).i()), down = link(at(cp::kOutletNode).i());
        putI(up);
        putI(down);
        putR(n(up, nw::kEnthalpy));
        putR(n(down, nw::kPressure));
        putI(at(cp::kRefrigerant).i());
        putR(at(cp::kRefHeat).i() != 0 ? a[at(cp::kRefHeat).i()].r() : 0.0f);
        putR(at(cp::kCapScale).r());
        putR(at(cp::kPowerScale).r());
        putI(at(cp::kControlNode).i());
        curveWords(at(cp::kCapFT).i());
        curveWords(at(cp::kCapFSH).i());
        curveWords(at(cp::kMinPlrFT).i());
        curveWords(at(cp::kPowerFT).i());
        curveWords(at(cp::kPowerFSH).i());
        curveWords(at(cp::kPowerFPlr).i());
    }
    v[0] = static_cast<std::uint32_t>(o - v.data());
    return true;
}

// Whether two inputs of balanceInputs are the same to the bit.
bool sameInputs(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    if (a.empty() || b.empty() || a[0] != b[0]) return false;
    const std::size_t n = a[0];
    return n <= a.size() && n <= b.size() && std::memcmp(a.data(), b.data(), n * sizeof(std::uint32_t)) == 0;
}

// What the balance leaves (before the coupling step and the compressors'
// finish): kept into o (kRestore false) or put back from o (true), the words
// in the same order both ways, so no count is needed.
template <bool kRestore>
void moveOutputs(Group& y, const Balance& bl, std::uint32_t* o) {
    namespace cp = rfgwords::compressor;
    const RawWords a(y.rs.aa);
    // Word k of record p (none when p is 0): its bits kept or put back.
    const auto rec = [&a, &o](std::int32_t p, int k) {
        if (p <= 0) return;
        Word& w = a[static_cast<std::int64_t>(p) + k];
        if constexpr (kRestore) {
            w.setI(static_cast<std::int32_t>(*o++));
        } else {
            *o++ = static_cast<std::uint32_t>(w.i());
        }
    };
    const std::int32_t g = y.g;
    rec(g, sg::kUpperT);
    rec(g, sg::kSuctionT);
    rec(g, sg::kOnFraction);
    rec(g, sg::kOffCapacity);
    rec(g, sg::kLastCtrl);
    const std::int32_t cn = bl.cn;
    rec(cn, node::kVars);
    rec(cn, node::kSecondVar);
    rec(cn, nw::kFlow);
    rec(bl.dn, nw::kRequiredTemp);
    for (auto u : bl.units) {
        rec(u, nw::kFlow);
        rec(u, nw::kCapacityFlow);
        rec(u, nw::kRunning);
        const std::int32_t c = a.i(u, node::kOwner);
        rec(c, cp::kHourKw);
        rec(c, cp::kRunFraction);
        rec(c, cp::kCapMultiplier);
    }
}

void balanceOutputs(Group& y, const Balance& bl, std::vector<std::uint32_t>& v, bool restore) {
    constexpr std::size_t kGroupWords = 9, kUnitWords = 6;
    // Sized once for the most the group can keep.
    if (const std::size_t most = kGroupWords + kUnitWords * bl.units.size(); !restore && v.size() < most) v.resize(most);
    if (restore) {
        moveOutputs<true>(y, bl, v.data());
    } else {
        moveOutputs<false>(y, bl, v.data());
    }
}

void clearBypass(Group& y) {
    for (int w : {sg::kBypassNode, sg::kInjectionNode, sg::kSourceNode}) y.nset(y.i(w), nw::kFlow, 0.0f);
}

// Hot-gas bypass: true when gas is bypassed this hour (the load then
// becomes the capacity at the bypass setpoint).
bool bypass(Group& y, Balance& bl, std::int32_t mode) {
    const float tb = y.r(sg::kHgbSetptT);
    bl.signalAt(tb);
    const float cb = bl.capacity(tb);
    // Gas is bypassed only when the load alone cannot hold the suction at
    // the setpoint; a load above that capacity never draws gas backwards.
    if (cb <= bl.load) {
        clearBypass(y);
        if (y.i(sg::kBypassHistory) != 0) CNVGCHECK(y.rs, mode == 32 ? 1 : 0, y.i(sg::kBypassHistory));
        return false;
    }
    const float b = cb - bl.load;
    bl.load = cb;
    const std::int32_t bn = y.i(sg::kBypassNode), jn = y.i(sg::kInjectionNode), sn = y.i(sg::kSourceNode);
    const float hg = y.n(y.i(sg::kSourceLinked), nw::kEnthalpy);
    if (jn == 0) {
        y.nset(bn, nw::kFlow, b);
        y.nset(bn, nw::kEnthalpy, hg);
        y.nset(sn, nw::kFlow, -b);
        y.nset(sn, nw::kEnthalpy, hg);
    } else {
        const float hb = REFGH_VAPOR_FSP(y.rs, y.refg(), y.r(sg::kHgbSuperheat), y.n(y.i(sg::kBypassLinked), nw::kPressure));
        const float hl = y.n(y.i(sg::kInjectionLinked), nw::kEnthalpy);
        const float x = hg != hl ? (hg - hb) / (hg - hl) : 0.0f;
        y.nset(bn, nw::kFlow, b);
        y.nset(bn, nw::kEnthalpy, hb);
        y.nset(jn, nw::kFlow, x * b);
        y.nset(jn, nw::kEnthalpy, hl);
        y.nset(sn, nw::kFlow, (x - 1.0f) * b);
        y.nset(sn, nw::kEnthalpy, hg);
    }
    const float href = y.href();
    for (auto p : {bn, jn, sn}) y.nset(p, nw::kHeat, (y.n(p, nw::kEnthalpy) - href) * y.n(p, nw::kFlow));
    return true;
}

void auxiliary(Group& y) {
    if (y.r(sg::kAuxKw) <= 0.0f) return;
    RunState& rs = y.rs;
    const float kw = y.r(sg::kAuxKw), on = y.r(sg::kOnFraction);
    const bool cycling = on < 1.0f && y.r(sg::kOffCapacity) < 0.001f;
    float p = 0.0f;
    switch (y.i(sg::kAuxMode)) {
        case 1: p = kw; break;
        case 2: p = cycling ? kw * on : kw; break;
        case 3: p = cycling ? kw * (1.0f - on) : 0.0f; break;
        case 4: p = kw * scheduleValue(rs, y.i(sg::kAuxSchedule)); break;
        default: p = 0.0f; break;  // no other method exists: no auxiliary power
    }
    const std::int32_t e = y.i(sg::kAuxMeter);
    if (e == 0) return;
    const float old = y.n(e, node::kSecondVar);
    const float tol = param(rs, plantwords::params::kLoadTolerance, 0.01f);
    const std::int32_t l = y.link(e);
    if (l > 0 && ((p <= 0.0f && old > 0.0f) || (p > 0.0f && std::fabs(1.0f - old / p) > tol)))
        rs.aa.setI(static_cast<std::int64_t>(l) + node::kIterFlag, y.g);
    y.nset(e, node::kSecondVar, p);
}

// The hour's passes of group g (a fresh record at the start of each hour).
RfgState::SuctionPasses& passesOf(RunState& rs, std::int32_t g) { return groupRecord(rs.rfg.suctionPasses, g); }

// The group and its loads are solved one after the other: the loads run at
// the suction temperature the group set in the last pass, and the group
// balances the flow they return. Loads whose flow falls steeply as the
// suction rises (coils evaporating at the suction temperature, most of all
// in a defrost hour, when a case pulls down after its defrost) against a
// group whose suction rises steeply with its load (one compressor unloading
// across the throttling range) make that exchange overshoot and swing from
// pass to pass without settling. The group therefore sets the temperature
// of suctionCouplingStep; the compressors still carry the whole load at it.
void dampCoupling(Group& y, Balance& bl, float tIn, std::int32_t mode) {
    auto& e = passesOf(y.rs, y.g);
    // The load-side call of a plant iteration's first pass: the hour's first
    // iteration, or its second after the air side has moved the zones, so
    // that the loads answer differently; the passes start afresh.
    if (mode == 31 && y.rs.plt.simdat.i(plantwords::simdat::kPass) == 1) {
        e = RfgState::SuctionPasses{};
        e.group = y.g;
    }
    const float tBal = y.r(sg::kSuctionT);
    if (e.points > 0 && bl.load == e.load && tIn == e.applied) {
        // A second call in the same pass: the loads have not run since.
        if (e.applied != tBal) {
            bl.signalAt(e.applied);
            bl.finishAt(e.applied);
        }
        return;
    }
    e.load = bl.load;
    const float t = suctionCouplingStep(e, tIn, tBal);
    if (t != tBal) {
        bl.signalAt(t);
        bl.finishAt(t);
    }
}

void hourly(Group& y, std::int32_t mode) {
    RunState& rs = y.rs;
    const std::int32_t sn = y.suction(), dn = y.discharge(), out = y.outlet();
    float flow, demand, h, tmin, pmin, pmax, lmin, lmax;
    REFGNODE(rs, sn, flow, demand, h, tmin, pmin, pmax, lmin, lmax);
    y.nset(sn, nw::kFlow, flow);
    y.nset(sn, nw::kRequiredFlow, demand);
    y.nset(sn, nw::kPressureLimit, lmin);
    if (flow > 0.0f) y.nset(sn, nw::kEnthalpy, h);
    y.nset(sn, nw::kHeat, (y.n(sn, nw::kEnthalpy) - y.href()) * flow);
    y.nset(out, nw::kHeat, y.n(sn, nw::kHeat));
    y.nset(out, nw::kEnthalpy, y.n(sn, nw::kEnthalpy));
    const float tIn = y.r(sg::kSuctionT);
    Balance bl{y, {}, controlRange(y)};
    bl.type = y.i(sg::kCtrl);
    bl.tol = param(rs, plantwords::params::kFlowTolerance, 0.01f);
    bl.load = flow;
    if (y.i(sg::kHotGasBypass) == 1) bl.load -= y.n(y.i(sg::kBypassNode), nw::kFlow);
    y.set(sg::kMidpoint, bl.rg.mid);
    bool compressors = dn != 0;
    if (!compressors) {
        y.set(sg::kSuctionT, bl.rg.mid);
        y.set(sg::kUpperT, sg::kNotSolved);
        y.set(sg::kOnFraction, 1.0f);
        y.set(sg::kOffCapacity, 0.0f);
        const float p = y.psat(bl.rg.mid);
        y.nset(sn, nw::kPressure, p);
        y.nset(out, nw::kPressure, p);
    } else {
        bl.units = linkedNodes(y, dn);
        auto& kept = balanceOf(rs, y.g);
        std::vector<std::uint32_t>& in = kept.next;
        // The load pass keeps its balance for the supply pass that follows;
        // a supply pass only looks for one kept.
        const bool keepable = (mode == 31 || kept.valid) && balanceInputs(y, bl, in);
        if (keepable && kept.valid && sameInputs(kept.in, in)) {
            balanceOutputs(y, bl, kept.out, true);
            // A balance kept with a load above 0 checked the units' records
            // of words, and its inputs, the same to the bit, hold each unit's
            // compressor and kind: the compressors' clearing and end of the
            // hour are done for the compressor each record names.
            if (bl.load > 0.0f && kept.held.size() == Balance::kHeldRecords * bl.units.size()) bl.held = &kept.held;
            if (bl.load > 0.0f) dampCoupling(y, bl, tIn, mode);
        } else {
            kept.valid = false;
            y.set(sg::kUpperT, bl.rg.upper);
            if (bl.load <= 0.0f) {
                bl.each(32);
                if (y.i(sg::kHotGasBypass) == 1) clearBypass(y);
                y.set(sg::kSuctionT, bl.rg.lower);
                y.set(sg::kUpperT, sg::kNotSolved);
                y.set(sg::kOnFraction, 1.0f);
                y.set(sg::kOffCapacity, 0.0f);
            } else {
                // The compressors' held points, dropped for a unit whose words
                // have changed since they were worked.
                const std::size_t nu = bl.units.size();
                if (kept.held.size() != Balance::kHeldRecords * nu) kept.held.assign(Balance::kHeldRecords * nu, {});
                for (std::size_t k = 0; k < nu; ++k)
                    if (!compression::heldStill(rs, bl.units[k], kept.held[Balance::kHeldSlots * nu + k]))
                        for (int slot = 0; slot < Balance::kHeldSlots; ++slot) {
                            auto& h = kept.held[static_cast<std::size_t>(slot) * nu + k];
                            h.point = h.power = false;
                        }
                bl.held = &kept.held;
                bl.unpackUnits();
                // Capacity at the top of the range, and which compressors run.
                bl.signal(1.0f);
                bl.offer(bl.rg.upper);
                bl.capacityAtTop();
                float cu = 0.0f;
                std::int32_t trim = 0;
                if (bl.type == 0) {
                    for (auto u : bl.units) {
                        y.nset(u, nw::kRunning, 1.0f);
                        cu += y.n(u, nw::kCapacityFlow);
                    }
                } else {
                    const std::int32_t list = y.link(dn);
                    if (y.i(sg::kHourCtrl) != 0) {
                        REFG_EQUIPCTRL(rs, y.i(sg::kHourCtrl), y.i(sg::kLastCtrl), list, bl.load, cu, trim, y.g);
                    } else {
                        REFG_EQUIPCTRLDEFAULT(rs, list, bl.load, cu, trim, y.g);
                    }
                    y.setI(sg::kLastCtrl, y.i(sg::kHourCtrl));
                    bl.signal(0.0f);
                }
                if (bl.type == 0) bl.signal(1.0f);
                const float cl = bl.capacity(bl.rg.lower, Balance::kBottomSlot);
                bool done = false;
                if (y.i(sg::kHotGasBypass) == 1 && bypass(y, bl, mode)) {
                    bl.finishAt(y.r(sg::kHgbSetptT));
                    done = true;
                }
                const bool bypassed = done;
                if (!done) {
                    const float l = bl.load;
                    if (l > cu) {
                        bl.signal(1.0f);
                        bl.finishAt(bl.search(true, bl.rg.upper, cu));
                    } else if (l < cl) {
                        if (bl.type == 0 || y.i(sg::kCycleLastStage) == 0) {
                            bl.signal(bl.type == 0 ? 1.0f : 0.0f);
                            bl.finishAt(bl.search(false, bl.rg.lower, cl));
                        } else if (cu > 0.0f && 1.0f - l / cu < bl.tol) {
                            bl.signal(1.0f);
                            bl.finishAt(bl.rg.upper);
                        } else if (cl > 0.0f && 1.0f - l / cl < bl.tol) {
                            bl.signal(0.0f);
                            bl.finishAt(bl.rg.lower);
                        } else {
                            bl.cycle(trim);
                            if (rs.status() == wctrl::kErrors) return;
                        }
                    } else {
                        bl.finishAt(bl.solve(bl.rg.lower, cl, bl.rg.upper, cu), Balance::kSolveSlot);
                    }
                }
                if (mode == 31 && keepable && !bl.noted && rs.status() != wctrl::kErrors) {
                    kept.in.swap(in);
                    balanceOutputs(y, bl, kept.out, false);
                    kept.valid = true;
                }
                if (!bypassed) dampCoupling(y, bl, tIn, mode);
            }
        }
        const float p = y.psat(y.r(sg::kSuctionT));
        y.nset(sn, nw::kPressure, p);
        y.nset(dn, nw::kPressure, p);
        bl.each(mode + 7);
        float kw = 0.0f;
        for (auto u : bl.units) {
            const std::int32_t c = rs.aa.i(static_cast<std::int64_t>(u) + node::kOwner);
            if (c > 0) kw += rs.aa.r(static_cast<std::int64_t>(c) + rfgwords::compressor::kHourKw);
        }
        y.set(sg::kCompressorKw, kw);
    }
    const std::int32_t hs = y.i(sg::kSuctionHistory), hd = y.i(sg::kDischargeHistory);
    if (hs != 0) CNVGCHECK(rs, mode == 31 ? 0 : 1, hs);
    if (hd != 0) CNVGCHECK(rs, mode == 31 ? 1 : 0, hd);
    y.nset(out, nw::kFlow, compressors ? bl.load : flow);
    auxiliary(y);
}

// ---- end of hour, design -----------------------------------------------------

void floating42(Group& y) {
    const std::int32_t sn = y.suction();
    const float need = y.n(sn, nw::kPressureLimit), have = y.n(sn, nw::kPressure);
    if (!(y.n(sn, nw::kRequiredFlow) > 0.0f && need > 0.0f && have - need > -0.01f)) return;
    const float req = y.tsat(need);
    const float excess = y.tsat(have) - req;
    if (excess <= y.r(sg::kFloatExcess)) return;
    const auto& t = y.rs.sim.time;
    y.set(sg::kFloatExcess, excess);
    y.set(sg::kFloatRequiredT, req);
    y.set(sg::kFloatMonth, static_cast<float>(t.i(time_::kMonth)));
    y.set(sg::kFloatDay, static_cast<float>(t.i(time_::kDay)));
    y.set(sg::kFloatHour, static_cast<float>(t.i(time_::kHour)));
}

void floating47(Group& y) {
    if (y.r(sg::kFloatExcess) <= 0.0f) return;
    RunState& rs = y.rs;
    MSGSIM(rs, -3);
    messageLine(rs, "Suction-group: " + y.name() + " has a suction");
    messageLine(rs, "temperature higher than required by the worst case load.");
    messageLine(rs, "Loads may float. Peak occurrance:" + two(static_cast<std::int32_t>(y.r(sg::kFloatMonth))) + "/" +
                        two(static_cast<std::int32_t>(y.r(sg::kFloatDay))) + "/" +
                        two(static_cast<std::int32_t>(y.r(sg::kFloatHour))));
    const float req = y.r(sg::kFloatRequiredT);
    messageLine(rs, "Suction T/Required T:" + fixed(req + y.r(sg::kFloatExcess), 7, 2) + fixed(req, 7, 2));
}

}  // namespace

float suctionCouplingStep(RfgState::SuctionPasses& e, float tIn, float tBal) {
    constexpr float kSettled = 1.0e-3f;  // F
    const float r = tBal - tIn;
    float t = tBal;
    if (std::fabs(r) > kSettled) {
        // The bracket: the end on r's side moves to tIn; the other end,
        // kept a second time running, has its residual halved.
        const int side = r > 0.0f ? 1 : -1;
        if (side == e.lastSide) {
            if (side > 0 && e.below) e.rBelow *= 0.5f;
            if (side < 0 && e.above) e.rAbove *= 0.5f;
        }
        if (side > 0) {
            e.tAbove = tIn;
            e.rAbove = r;
            e.above = true;
        } else {
            e.tBelow = tIn;
            e.rBelow = r;
            e.below = true;
        }
        e.lastSide = side;
        if (e.above && e.below) {
            const float lo = std::min(e.tAbove, e.tBelow), hi = std::max(e.tAbove, e.tBelow);
            if (hi - lo <= kSettled) {
                t = 0.5f * (lo + hi);
            } else {
                float s = lo - 1.0f;  // none yet
                const float d = r - (e.tOut - e.tIn);
                if (e.points > 0 && tIn != e.tIn && d != 0.0f) s = tIn - r * (tIn - e.tIn) / d;
                if (!(s > lo && s < hi))
                    s = (e.rAbove * e.tBelow - e.rBelow * e.tAbove) / (e.rAbove - e.rBelow);
                t = std::clamp(s, lo, hi);
            }
        }
    }
    e.tIn = tIn;
    e.tOut = tBal;
    e.applied = t;
    ++e.points;
    return t;
}

float suctionGroupDesignTemp(RunState& rs, std::int32_t group, float pressureLimit) {
    const auto r = [&](int w) { return rs.aa.r(static_cast<std::int64_t>(group) + w); };
    if (r(sg::kSetptT) != kNotGiven) return r(sg::kSetptT);
    if (r(sg::kMidpointT) != kNotGiven) return r(sg::kMidpointT) + 0.5f * r(sg::kThrottle);
    return REFGT_FP(rs, rs.aa.i(static_cast<std::int64_t>(group) + sg::kRefrigerant), pressureLimit);
}

namespace {

void design111(Group& y) {
    RunState& rs = y.rs;
    const std::int32_t sn = y.suction(), out = y.outlet(), dn = y.discharge();
    float flow, demand, h, tmin, pmin, pmax, lmin, lmax;
    REFGNODE(rs, sn, flow, demand, h, tmin, pmin, pmax, lmin, lmax);
    y.nset(sn, nw::kFlow, flow);
    y.nset(sn, nw::kRequiredFlow, demand);
    y.nset(sn, nw::kPressureLimit, lmin);
    if (flow > 0.0f) y.nset(sn, nw::kEnthalpy, h);
    if (flow == 0.0f) return;
    const float td = suctionGroupDesignTemp(rs, y.g, lmin);
    const float p = y.psat(td);
    y.nset(sn, nw::kPressure, p);
    y.nset(sn, nw::kHeat, (y.n(sn, nw::kEnthalpy) - y.href()) * flow);
    y.nset(out, nw::kFlow, flow);
    y.nset(out, nw::kHeat, y.n(sn, nw::kHeat));
    y.nset(out, nw::kEnthalpy, y.n(sn, nw::kEnthalpy));
    y.nset(out, nw::kPressure, p);
    if (dn != 0) {
        y.nset(dn, nw::kRequiredTemp, td);
        for (auto u : linkedNodes(y, dn)) COMPRESSORALGS(rs, 111, u);
    }
    y.nset(y.i(sg::kAuxMeter), node::kSecondVar, y.r(sg::kAuxKw));
}

void design119(Group& y) {
    RunState& rs = y.rs;
    const std::int32_t sn = y.suction(), dn = y.discharge();
    const float flow = y.n(sn, nw::kFlow);
    if (flow == 0.0f) {
        MSGSIM(rs, -1);
        messageLine(rs, "Suction-group: " + y.name() + " has no design flow");
        errorBox(rs, "A suction-group has zero design flow");
        return;
    }
    if (y.r(sg::kSetptT) == kNotGiven) y.set(sg::kSetptT, y.tsat(y.n(sn, nw::kPressure)));
    if (dn != 0) {
        float d, demand, h, tmin, pmin, pmax, lmin, lmax;
        REFGNODE(rs, dn, d, demand, h, tmin, pmin, pmax, lmin, lmax);
        if (1.01f * d < flow) {
            MSGSIM(rs, -2);
            messageLine(rs, "Suction-group: " + y.name() + " has a design");
            messageLine(rs, "refrigerant flow of" + fixed(flow, 8, 1) + " lbs/hr, but the design ");
            messageLine(rs, "compressor capacity is only" + fixed(d, 8, 1) + " lbs/hr.");
        }
    }
    const float tr = y.tr();
    if (y.r(sg::kMidpointT) == kNotGiven) {
        // Without a pressure the loads require, the middle of the range
        // below the setpoint (not the bottom of the refrigerant table).
        const float limit = y.n(sn, nw::kPressureLimit);
        y.set(sg::kMidpointT, limit > kSet ? y.tsat(limit) - 0.5f * tr : y.r(sg::kSetptT) - 0.5f * tr);
    }
    y.set(sg::kUpperInForce, y.r(sg::kFloatUpper) != kNotGiven ? y.r(sg::kFloatUpper) : kNoLimit);
    y.set(sg::kLowerInForce, y.r(sg::kFloatLower) != kNotGiven ? y.r(sg::kFloatLower) : -kNoLimit);
    y.set(sg::kFifthTR, 0.2f * tr);
    if (tr != 0.0f) y.set(sg::kInvTR, 1.0f / tr);
    y.set(sg::kHalfTR, 0.5f * tr);
    const std::int32_t rf = y.refg();
    // The table's lowest temperature, also for a table given from hot to cold.
    const float tlow = rf != 0 ? rs.aa.r(static_cast<std::int64_t>(rf) + rfgwords::refrigerant::kTempLow) : -kNoLimit;
    const float lowest = y.r(sg::kSetptT) - tr;
    if (lowest < tlow) {
        MSGSIM(rs, -1);
        messageLine(rs, "Suction-group: " + y.name() + " has a control range");
        messageLine(rs, "outside the bounds of the refrigerant table.");
        messageLine(rs, "Table minimum: " + fixed(tlow, 5, 0) + " Minimum setpoint: " + fixed(lowest, 5, 0));
        errorBox(rs, "A suction-group control range is below\r the minimum value in the refrigerant table");
        return;
    }
    if (y.i(sg::kHotGasBypass) == 1) y.nset(y.i(sg::kBypassNode), nw::kPressureLimit, kNoLimit);
    const std::int32_t hs = y.i(sg::kSuctionHistory);
    if (hs != 0) {
        const float sp = y.r(sg::kSetptT);
        // The history names its tested value by its work-array index.
        HSTYERROR(rs, hs, y.suction() + nw::kPressure, y.psat(sp) - y.psat(sp - 0.5f));
    }
}

// ---- set-up ------------------------------------------------------------------

void setup201(Group& y) {
    RunState& rs = y.rs;
    y.setI(sg::kSystem, JCOMPONENT(rs, 29, y.i(sg::kSystem)));
    y.setI(sg::kDischargeCircuit, JCOMPONENT(rs, 22, y.i(sg::kDischargeCircuit)));
    y.setI(sg::kHgbCircuit, JCOMPONENT(rs, 22, y.i(sg::kHgbCircuit)));
    y.setI(sg::kHgbLiquidCircuit, JCOMPONENT(rs, 22, y.i(sg::kHgbLiquidCircuit)));
    y.setI(sg::kEquipCtrl, JCOMPONENT(rs, 11, y.i(sg::kEquipCtrl)));
    y.setI(sg::kAuxMeter, JCOMPONENT(rs, 13, y.i(sg::kAuxMeter)));
    y.setI(sg::kEndUseRef, JCOMPONENT(rs, 18, y.i(sg::kEndUseRef)));
    // The midpoint and auxiliary schedules: their numbers become their pointers.
    y.setI(sg::kMidpointSchedule, JSCHED(rs, y.i(sg::kMidpointSchedule)));
    y.setI(sg::kAuxSchedule, JSCHED(rs, y.i(sg::kAuxSchedule)));
}

std::int32_t refgNode(Group& y, std::int32_t key2, std::int32_t attached, int cls, int port, std::int32_t eu,
                      float weight) {
    const std::int32_t p = NEWNODE(y.rs, y.i(sg::kSystem), key2, y.g, attached, cls, port, eu, weight);
    y.nset(p, nw::kRequiredTemp, kNone);
    y.nset(p, nw::kPressureLimit, kNone);
    return p;
}

void setup203(Group& y) {
    RunState& rs = y.rs;
    const std::int32_t sys = y.i(sg::kSystem), key2 = -y.g;
    const std::int32_t eu = NEWENDUSE(rs, y.g);
    y.setI(sg::kSuctionNode, refgNode(y, key2, 0, 62, 1, eu, 1.0f));
    y.setI(sg::kDischargeNode, refgNode(y, key2, 0, 62, 2, eu, 1.0f));
    if (y.i(sg::kHotGasBypass) == 1) {
        REFGX(rs, y.g, y.i(sg::kHgbCircuit), y.i(sg::kHgbLiquidCircuit), y.i(sg::kDischargeCircuit));
        const std::int32_t rc = y.i(sg::kHgbCircuit);
        const bool ours = rc != 0 && rs.aa.i(static_cast<std::int64_t>(rc) + rfgwords::circuit::kSuctionGroup) == y.g;
        if (!ours) {
            MSGSIM(rs, -1);
            messageLine(rs, "Suction-group: " + y.name() + " has hot gas bypass");
            messageLine(rs, "attached to a suction circuit that does not feed this");
            messageLine(rs, "suction-group.");
            errorBox(rs, "Hot-gas bypass may not crossconnect suction groups");
            return;
        }
        y.setI(sg::kBypassNode, refgNode(y, key2, rc, 62, 2, 0, 1.0f));
        if (y.i(sg::kHgbLiquidCircuit) != 0)
            y.setI(sg::kInjectionNode, refgNode(y, key2, y.i(sg::kHgbLiquidCircuit), 61, 1, 0, 1.0f));
        y.setI(sg::kSourceNode, refgNode(y, key2, y.i(sg::kDischargeCircuit), 63, 2, 0, 1.0f));
    }
    y.setI(sg::kControlNode, NEWNODE(rs, sys, key2, y.g, 0, 21, 1, 0, 0.0f));
    if (y.i(sg::kAuxMeter) > 0) y.setI(sg::kAuxMeter, NEWNODE(rs, sys, key2, y.g, y.i(sg::kAuxMeter), 11, 2, 7, 1.0f));
}

void setup204(Group& y) {
    RunState& rs = y.rs;
    if (LOCATENODE(rs, 0, 0, 0, y.g, 62, 1) != 0) return;
    MSGSIM(rs, -2);
    messageLine(rs, "Suction-group: " + y.name() + " has no compressors");
    messageLine(rs, "The suction temperature setpoint will be maintained all");
    messageLine(rs, "hours, and no compressor energy will be calculated.");
    std::int32_t dn = y.i(sg::kDischargeNode);
    DETACHNODE(rs, dn);
    y.setI(sg::kDischargeNode, 0);
    const std::int32_t rc = y.i(sg::kDischargeCircuit);
    const std::int32_t side = rc != 0 ? rs.aa.i(static_cast<std::int64_t>(rc) + rfgwords::circuit::kSide) : 3;
    y.setI(sg::kSpareDischarge, refgNode(y, -y.g, rc, 60 + side, 2, 0, 1.0f));
}

void setup205(Group& y) {
    RunState& rs = y.rs;
    const std::int32_t sys = y.i(sg::kSystem);
    if (sys != 0) {
        y.setI(sg::kRefrigerant, rs.aa.i(static_cast<std::int64_t>(sys) + rfgwords::system::kRefrigerant));
        y.setI(sg::kRefHeat, IA_REFGHREF(rs, sys));
    }
    if (y.link(y.suction()) == 0) {
        MSGSIM(rs, -1);
        messageLine(rs, "Suction-group: " + y.name() + " has no suction");
        messageLine(rs, "circuits attached.");
        errorBox(rs, "A suction-group must have a suction circuit");
        return;
    }
    std::int32_t l = 0;
    LISTNODES(rs, l, sys, -y.g, 0, 0, 0, 0);
    y.setI(sg::kAllNodes, l);
    l = 0;
    LISTNODES(rs, l, sys, -y.g, y.g, 0, 0, 0);
    // The compressors run inside the group's own step: their nodes are the
    // group's own, so its check clears their flags.
    for (auto c : compressorsOf(y)) LISTNODES(rs, l, 0, 0, c, 0, 0, 0);
    y.setI(sg::kOwnNodes, l);
}

void setup206(Group& y) {
    if (y.i(sg::kHotGasBypass) != 1) return;
    y.setI(sg::kBypassLinked, y.link(y.i(sg::kBypassNode)));
    if (y.i(sg::kInjectionNode) > 0) y.setI(sg::kInjectionLinked, y.link(y.i(sg::kInjectionNode)));
    y.setI(sg::kSourceLinked, y.link(y.i(sg::kSourceNode)));
}

void setup208(Group& y) {
    RunState& rs = y.rs;
    namespace pp = plantwords::params;
    const std::int32_t sys = y.i(sg::kSystem), sn = y.suction();
    auto links = [&](std::int32_t p) {
        std::int32_t l = 0;
        for (auto n : linkedNodes(y, p)) LISTADD(rs, l, n);
        return l;
    };
    TestedVars t{};
    t[0] = TestedVar{sn + nw::kPressure, param(rs, pp::kHeadTolerance, 0.01f), 1};
    y.setI(sg::kSuctionHistory, NEWHISTORY(rs, sys, y.g, y.g, links(sn), 0, 0, 10, 1.25f, t));
    if (y.discharge() == 0 && y.outlet() != 0) {
        const std::int32_t o = y.outlet();
        TestedVars d{};
        d[0] = TestedVar{o + nw::kFlow, kRefrigerantFlowTolerance * param(rs, pp::kFlowTolerance, 0.01f), 2};
        d[1] = TestedVar{o + nw::kEnthalpy, param(rs, pp::kEnthalpyTolerance, 0.01f), 1};
        y.setI(sg::kDischargeHistory, NEWHISTORY(rs, sys, y.g, y.g, links(o), 0, 0, 10, 1.25f, d));
    }
    if (y.i(sg::kHotGasBypass) == 1 && y.i(sg::kBypassNode) != 0) {
        const std::int32_t b = y.i(sg::kBypassNode);
        TestedVars d{};
        d[0] = TestedVar{b + nw::kFlow, param(rs, pp::kFlowTolerance, 0.01f), 2};
        d[1] = TestedVar{b + nw::kEnthalpy, param(rs, pp::kEnthalpyTolerance, 0.01f), 1};
        y.setI(sg::kBypassHistory, NEWHISTORY(rs, sys, y.g, y.g, links(b), 0, 0, 10, 1.25f, d));
    }
}

void setup209(Group& y) {
    std::int32_t all = 0, own = 0;
    const std::int32_t sys = y.i(sg::kSystem);
    LISTHSTYS(y.rs, all, sys, y.g, 0);
    // And those of the desuperheaters on its suction side: one left
    // unsettled must bring the suction side round again, the only pass that
    // checks it (their histories are filed under the negated group). A list
    // takes its items before the next list is begun.
    if (const std::int32_t side = y.i(sg::kSuctionSide); side != 0)
        for (std::int32_t k = 1, n = listCount(y.rs, side); k <= n; ++k)
            if (const std::int32_t c = listItem(y.rs, side, k); c != 0) LISTHSTYS(y.rs, all, 0, -y.g, c);
    LISTHSTYS(y.rs, own, sys, y.g, y.g);
    // Likewise their histories: a compressor history left failed by the
    // group's last step asks for the group's next step, which is the only
    // step that checks it again (else the flag stands and the plant hour
    // can never settle).
    for (auto c : compressorsOf(y)) LISTHSTYS(y.rs, own, 0, y.g, c);
    y.setI(sg::kAllHistories, all);
    y.setI(sg::kOwnHistories, own);
}

void dump210(Group& y) {
    RunState& rs = y.rs;
    if (y.i(sg::kPrev) == 0) {
        listing(rs, " SUCTION-GROUPs");
        char h[160];
        std::snprintf(h, sizeof h, " %-32s%10s%10s%10s%10s%10s%10s%10s%10s", "", "Jsg", "Suction", "Comp", "Dischg",
                      "HGB Suc", "HGB Liq", "HGB Hi", "Ctrl");
        listing(rs, h);
    }
    char b[160];
    std::snprintf(b, sizeof b, " %-32s%10d%10d%10d%10d%10d%10d%10d%10d", y.name().c_str(), y.g, y.suction(),
                  y.discharge(), y.i(sg::kSpareDischarge), y.i(sg::kBypassNode), y.i(sg::kInjectionNode),
                  y.i(sg::kSourceNode), y.control());
    listing(rs, b);
}

void hourly62(Group& y) {
    RunState& rs = y.rs;
    const std::int64_t b = y.i(sg::kHourlyBlock);
    if (b == 0) return;
    const std::int32_t sn = y.suction();
    const float p = y.n(sn, nw::kPressure), h = y.n(sn, nw::kEnthalpy), lim = y.n(sn, nw::kPressureLimit);
    const float v[13] = {y.n(sn, nw::kHeat),
                         y.n(sn, nw::kFlow),
                         -y.n(y.i(sg::kSourceNode), nw::kFlow),
                         y.n(y.i(sg::kInjectionNode), nw::kFlow),
                         // Without power nodes (no meters) the compressors' own power.
                         y.i(sg::kElecNodes) != 0 ? SUMLIST(rs, y.i(sg::kElecNodes), node::kSecondVar, 0)
                                                  : y.r(sg::kCompressorKw),
                         y.n(y.i(sg::kAuxMeter), node::kSecondVar),
                         lim > kSet ? y.tsat(lim) : 0.0f,
                         y.r(sg::kMidpoint),
                         y.r(sg::kSuctionT),
                         p > kSet && h > kSet ? REFGSUPER_FPH(rs, y.refg(), p, h) : 0.0f,
                         p,
                         h,
                         y.n(y.control(), node::kVars)};
    for (int k = 0; k < 13; ++k) rs.aa.setR(b + k, v[k]);
}

}  // namespace

void SUCTIONGROUP_BALANCE(RunState& rs, std::int32_t mode, std::int32_t g) {
    if (g <= 0) return;
    Group y{rs, g};
    // Only the hourly passes keep a balance for the next one.
    if (mode != 31 && mode != 32)
        for (auto& e : rs.rfg.suctionBalances)
            if (e.group == g) e.valid = false;
    switch (mode) {
        case 10: {
            // Reset in place: a record assigned afresh has group 0, and a
            // second lookup would then append another record every hour.
            auto& e = passesOf(rs, g);
            e = RfgState::SuctionPasses{};
            e.group = g;
            y.setI(sg::kHourCtrl, y.i(sg::kEquipCtrl));
            y.setI(sg::kHourWord77, 0);
            break;
        }
        case 31:
        case 32: hourly(y, mode); break;
        case 42: floating42(y); break;
        case 47: floating47(y); break;
        case 50: compression::groupStatistics(rs, g); break;
        case 54: compression::groupRecords(rs, g); break;
        case 58: compression::groupExceedance(rs, g); break;
        case 52:
            if (y.i(sg::kReportRecord) != 0) REPORT_H(rs, 52, y.i(sg::kReportRecord));
            if (y.discharge() != 0)
                for (auto u : linkedNodes(y, y.discharge())) COMPRESSORALGS(rs, 52, u);
            break;
        case 62: hourly62(y); break;
        case 111: design111(y); break;
        case 119: design119(y); break;
        case 201: setup201(y); break;
        case 203: setup203(y); break;
        case 204: setup204(y); break;
        case 205: setup205(y); break;
        case 206: setup206(y); break;
        case 208: setup208(y); break;
        case 209: setup209(y); break;
        case 210: dump210(y); break;
        default: break;
    }
}

void installCompressionRoutines(std::array<RfgEntry, static_cast<std::size_t>(RfgRoutine::kCount)>& table) {
    table[static_cast<std::size_t>(RfgRoutine::kSuctionGroup)] = SUCTIONGROUP_BALANCE;
}

}  // namespace engine
