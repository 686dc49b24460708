// What the DX coil's sources share: record access, pressures, the message
// date, the film lookup (engine/rfg/aircoil.cpp).
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <tuple>
#include <string>

#include "engine/csupport/framework.h"
#include "engine/fortio/format.h"
#include "engine/plt/fluid.h"
#include "engine/plt/words.h"
#include "engine/psychro.h"
#include "engine/rfg/aircoil.h"
#include "engine/rfg/aircoil_words.h"
#include "engine/rfg/rfgstate.h"
#include "engine/runstate.h"
#include "engine/sys/hvac.h"

namespace engine::aircoil_detail {

namespace cw = rfgwords::aircoil;

constexpr int kMaxLoadPasses = 50;
// Film-record models: the refrigerant film a power 0.8, the air film a power 0.5 of its flow.
constexpr std::int32_t kRefgFilmModel = 32, kAirFilmModel = 21;
constexpr int kMaxDesignSteps = 100;
constexpr float kStartSlope = 1.8f, kStartT = 50.0f, kStartH = 20.306f;
constexpr int kAirLoad = 15, kAirFlow = 16, kAirT = 17, kAirSetpoint = 18, kAirW = 21;
constexpr int kRefrigFraction = 14;  // discharge node: refrigerating fraction of the hour

struct Coil {
    // (A constructor, not an aggregate: std::optional's emplace needs one
    // with compilers that lack parenthesised aggregate initialisation.)
    Coil(RunState& state, std::int32_t coil) : rs(state), c(coil) {}
    RunState& rs;
    std::int32_t c;
    // The record's words, checked once (words c .. c + kLength - 1): each
    // checked access would read the work array's bounds again after every
    // store. Forced inline, as the fixture's: the coil's passes are large
    // functions.
    Word* words = rs.aa.span(c, cw::kLength);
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
    // A coil node's partner (the fixture's node) when linked, else the node.
    std::int32_t partner(int w) const {
        const std::int32_t n = i(w);
        if (n <= 0) return 0;
        const std::int32_t l = rs.aa.i(static_cast<std::int64_t>(n) + node::kLink);
        return l > 0 ? l : n;
    }
    std::int32_t owner() const { return i(cw::kOwner); }
    std::string name() const { return componentName(rs, JPARENT(rs, c)); }
    std::int32_t refg() const { return i(cw::kRefrigerant); }
    // The coil's kept lookups of the hour, found on first use.
    mutable RfgState::CoilLookups* lookups = nullptr;
};

// A coil history iterated within one call (the coil load, the coupling
// with the fixture, the evaporating temperature): never damped and flagging
// no nodes, so its check only compares the tested values with those of the
// last pass (or of the loop's start) and stores them, and the fixture clears
// its flag when the call returns. Such a history is tested here on the
// values themselves, with the tolerances and modes its record states, and
// its record is left as the hour's start made it: the framework's start and
// check would only have written words nobody reads before the clear.
inline bool historyTestedInCall(const RunState& rs, std::int32_t h) {
    if (h <= 0 || !isTagged(rs, h, idents::kHistory)) return false;
    const auto word = [&](int k) { return rs.aa.i(static_cast<std::int64_t>(h) + k); };
    const std::int32_t nt = word(hist::kNumTested);
    if (word(hist::kNumDamp) != hist::kNoLimit || word(hist::kIterNode) != 0 || nt < 1 || nt > hist::kMaxTested)
        return false;
    if (listCount(rs, word(hist::kDampVars)) < nt) return false;
    for (std::int32_t k = 1; k <= nt; ++k) {
        const std::int32_t m = word(hist::kMode + k);
        if (m != 1 && m != 2) return false;
    }
    return true;
}

// historyTestedInCall for a history of coil c, its answer kept for the hour.
inline bool testedInCall(RunState& rs, std::int32_t c, std::int32_t h);
// The same for the coil in hand, through its kept-lookups record.
inline bool testedInCall(const Coil& k, std::int32_t h);

// HSTYCLEARFLAG of one history, its flag word written only when set: the
// fixture clears the histories of its call after every call, most of them
// already clear. Anything else goes to the framework.
inline void clearFlag(RunState& rs, std::int32_t h) {
    if (isTagged(rs, h, idents::kHistory)) {
        Word& flag = rs.aa.w(static_cast<std::int64_t>(h) + hist::kFlag);
        if (flag.i() != 0) flag.setI(0);
    } else {
        HSTYCLEARFLAG(rs, h);
    }
}

// clearFlag of each of the histories hs[0 .. n-1] in turn, the array's top
// and the history tag read once for them all (a list is the framework's).
inline void clearFlags(RunState& rs, const std::int32_t* hs, int n) {
    const std::int64_t top = rs.sim.iax.i(iax::kTop);
    const Word tag = rs.csupport.fw.idents.w(idents::kHistory);
    const RawWords a(rs.aa);
    for (int j = 0; j < n; ++j) {
        const std::int64_t h = hs[j];
        if (h >= 1 && h <= top && a[h] == tag) {
            Word& flag = a[h + hist::kFlag];
            if (flag.i() != 0) flag.setI(0);
        } else {
            HSTYCLEARFLAG(rs, hs[j]);
        }
    }
}

// What a history's record says about testing it in a loop of one call
// (RfgState::PassPlan): historyTestedInCall's verdict, whether its start may
// be deferred (at most eight damped variables), and the words those tests
// read. A history that is neither gets a plan with both verdicts false.
inline RfgState::PassPlan makePassPlan(const RunState& rs, std::int32_t h) {
    RfgState::PassPlan p;
    p.h = h;
    if (h <= 0 || !isTagged(rs, h, idents::kHistory)) return p;
    const Word* w = rs.aa.span(h, hist::kHeaderWords + 1);
    const std::int32_t nt = w[hist::kNumTested].i();
    if (w[hist::kIterNode].i() != 0 || nt < 1 || nt > hist::kMaxTested) return p;
    const std::int32_t list = w[hist::kDampVars].i();
    const std::int32_t nv = listCount(rs, list);
    if (nv < nt) return p;
    for (std::int32_t k = 1; k <= nt; ++k) {
        const std::int32_t m = w[hist::kMode + k].i();
        if (m != 1 && m != 2) return p;
    }
    constexpr std::int32_t kMaxItems = static_cast<std::int32_t>(std::tuple_size_v<decltype(p.items)>);
    p.nt = nt;
    p.nv = std::min(nv, kMaxItems);
    const Word* items = rs.aa.span(static_cast<std::int64_t>(list) + lst::kItems, p.nv);
    for (std::int32_t j = 0; j < p.nv; ++j) p.items[j] = items[j].i();
    for (std::int32_t k = 0; k < nt; ++k) {
        p.relative[k] = w[hist::kMode + k + 1].i() == 2;
        p.tol[k] = w[hist::kTol + k + 1].r();
    }
    p.inCall = w[hist::kNumDamp].i() == hist::kNoLimit;
    p.deferrable = nv <= kMaxItems;
    return p;
}
static_assert(std::tuple_size_v<decltype(RfgState::PassPlan::relative)> >= hist::kMaxTested);
static_assert(std::tuple_size_v<decltype(RfgState::PassPlan::tol)> >= hist::kMaxTested);

// The hour's plan of history h, made on first use in a slot of the hour's
// table, where it stays for the hour; with the slots tried all taken by
// other histories this hour, made in spare.
[[gnu::noinline]] inline const RfgState::PassPlan& findPassPlan(RunState& rs, std::int32_t h,
                                                                  std::optional<RfgState::PassPlan>& spare) {
    auto& plans = rs.rfg.passPlans;
    const std::uint32_t hour = rs.rfg.passPlanHour;
    for (std::uint32_t i = 0; i < 4; ++i) {
        RfgState::PassPlan& slot = plans[(static_cast<std::uint32_t>(h) + i) % plans.size()];
        if (slot.hour != hour) {
            slot = makePassPlan(rs, h);
            slot.hour = hour;
            return slot;
        }
        if (slot.h == h) return slot;
    }
    spare.emplace(makePassPlan(rs, h));
    return *spare;
}
// The same, a plan already made this hour in the history's first slot
// found without a call.
[[gnu::always_inline]] inline const RfgState::PassPlan& passPlan(RunState& rs, std::int32_t h,
                                                                 std::optional<RfgState::PassPlan>& spare) {
    const RfgState::PassPlan& first = rs.rfg.passPlans[static_cast<std::uint32_t>(h) % rs.rfg.passPlans.size()];
    if (first.hour == rs.rfg.passPlanHour && first.h == h) [[likely]] return first;
    return findPassPlan(rs, h, spare);
}
// Every plan made afresh from here on (the starts of hour).
inline void forgetPassPlans(RunState& rs) { ++rs.rfg.passPlanHour; }
// The plan of no history: neither verdict.
inline const RfgState::PassPlan kNoPlan{};

// The tested values' verdict of one pass against the last values P, as the
// framework's check gives it: an absolute test in mode 1, relative in mode
// 2 (the change itself from a value of 0).
[[gnu::always_inline]] inline bool movedBeyond(const RfgState::PassPlan& p, std::int32_t k, float X, float P) {
    const float D = X - P;
    if (D == 0.0f) return false;
    const float r = p.relative[k] ? (std::fabs(P) > 0.000001f ? D / P : D) : D;
    return std::fabs(r) > p.tol[k];
}

// The pass test of such a history: start() takes the tested values as they
// stand, failed() compares the values now with the last ones as the
// framework's check does and keeps them. A history not tested in the call
// goes through the framework (HISTORYINIT, CNVGCHECK and its flag). The
// history's record is read through the hour's plan.
class PassTest {
public:
    PassTest(RunState& rs, std::int32_t /*c*/, std::int32_t h) : rs_(rs), h_(h) { start(); }
    PassTest(const Coil& k, std::int32_t h) : rs_(k.rs), h_(h) { start(); }
    // True when a tested value moved beyond its tolerance since the last
    // pass. The test in the call is worked where the loop stands (it runs
    // every pass), the framework's check out of line.
    [[gnu::always_inline]] bool failed() {
        if (!plan_->inCall) return frameworkFailed();
        const RawWords a(rs_.aa);
        bool fails = false;
        for (std::int32_t k = 0; k < plan_->nt; ++k) {
            const float X = a[plan_->items[k]].r();
            const float P = last_[k];
            last_[k] = X;
            if (movedBeyond(*plan_, k, X, P)) fails = true;
        }
        return fails;
    }
    bool active() const { return h_ > 0; }

private:
    [[gnu::noinline]] bool frameworkFailed() {
        if (h_ <= 0) return false;
        CNVGCHECK(rs_, 2, h_);
        return ITERREQDHSTY(rs_, h_) != 0;
    }
    [[gnu::noinline]] void frameworkStart() { HISTORYINIT(rs_, h_); }
    [[gnu::always_inline]] void start() {
        if (h_ <= 0) return;
        plan_ = &passPlan(rs_, h_, spare_);
        if (plan_->inCall) {
            const RawWords a(rs_.aa);
            for (std::int32_t k = 0; k < plan_->nt; ++k) last_[k] = a[plan_->items[k]].r();
        } else {
            frameworkStart();
        }
    }

    RunState& rs_;
    std::int32_t h_;
    const RfgState::PassPlan* plan_ = &kNoPlan;
    std::optional<RfgState::PassPlan> spare_;
    float last_[hist::kMaxTested];
};

// A history a loop of one call starts before its first pass (HISTORYINIT)
// and checks after every pass (CNVGCHECK, mode 2), damped or not. The first
// check after a start damps nothing: the start leaves no accepted change
// and a relaxation of 1, so that check only compares the tested values with
// those at the start (absolute in mode 1, relative in mode 2) and stores the
// values. A first pass whose values pass is settled here on the values
// themselves, and the record is left as it stood: the start and the check
// write only words nobody reads before the call's end clears the flag and
// the next start writes them again. A loop that goes on (a failed test, or
// a second pass the caller makes anyway) first gets the framework's record
// as it would stand: the start made on the values as they stood at the
// loop's start, then the check on the values now; its later passes go
// through the framework. A history that flags nodes, tests more values
// than it damps or has more than eight goes through the framework from the
// start. The history's record is read through the hour's plan.
class DeferredStart {
public:
    // The start and the first test are worked where the loop stands; the
    // framework's start, check and hand-over out of line.
    [[gnu::always_inline]] DeferredStart(RunState& rs, std::int32_t h) : rs_(rs), h_(h) {
        if (h <= 0) return;
        plan_ = &passPlan(rs, h, spare_);
        if (!plan_->deferrable) {
            frameworkStart();
            return;
        }
        const RawWords a(rs.aa);
        for (std::int32_t j = 0; j < plan_->nv; ++j) start_[j] = a[plan_->items[j]].bits;
    }
    // True when the loop must make another pass; goOn: the caller makes one
    // whatever the test says.
    [[gnu::always_inline]] bool failed(bool goOn = false) {
        if (h_ <= 0) return false;
        if (framework_) return frameworkCheck();
        const RawWords a(rs_.aa);
        bool fails = false;
        for (std::int32_t k = 0; k < plan_->nt; ++k)
            if (movedBeyond(*plan_, k, a[plan_->items[k]].r(), std::bit_cast<float>(start_[k]))) fails = true;
        if (!fails && !goOn) return false;
        return handOver();
    }

private:
    [[gnu::noinline]] void frameworkStart() {
        HISTORYINIT(rs_, h_);
        framework_ = true;
    }
    [[gnu::noinline]] bool frameworkCheck() {
        CNVGCHECK(rs_, 2, h_);
        return ITERREQDHSTY(rs_, h_) != 0;
    }
    // The framework's record as it would stand after its start at the
    // loop's start and its check now; the loop goes on through it.
    [[gnu::noinline]] bool handOver() {
        RunState& rs = rs_;
        const RawWords a(rs.aa);
        Word now[kMaxItems];
        for (std::int32_t j = 0; j < plan_->nv; ++j) {
            Word& x = a[plan_->items[j]];
            now[j] = x;
            x.bits = start_[j];
        }
        HISTORYINIT(rs, h_);
        for (std::int32_t j = 0; j < plan_->nv; ++j) a[plan_->items[j]] = now[j];
        framework_ = true;
        CNVGCHECK(rs, 2, h_);
        return ITERREQDHSTY(rs, h_) != 0;
    }

    static constexpr std::int32_t kMaxItems = 8;
    static_assert(std::tuple_size_v<decltype(RfgState::PassPlan::items)> == kMaxItems);

    RunState& rs_;
    std::int32_t h_;
    bool framework_ = false;
    const RfgState::PassPlan* plan_ = &kNoPlan;
    std::optional<RfgState::PassPlan> spare_;
    // The damped variables' words at the loop's start (filled by the start).
    std::uint32_t start_[kMaxItems];
};

// Lookups the hourly passes repeat at unchanged arguments, kept per coil for
// the hour (RfgState::coilLookups): the refrigerant table and the film
// records stay as set up, so an argument seen before gives the value found
// then, to the bit. A lookup out of the table's range warns on its first
// use, which a kept value has had.
enum LookupKind : std::int32_t {
    // Each kind keeps its own two last arguments; a kind is a use, so the
    // pressure at the evaporating temperature is not pushed out by the one
    // at the table's top.
    kLookupEvaporatingP = 1,  // REFGP_FT at the evaporating temperature
    kLookupTopP,              // REFGP_FT at the table's highest temperature (REFGT_LIMITS)
    kLookupSuctionT,          // REFGT_FP at the suction pressure
    kLookupCircuitT,          // REFGT_FP at the suction pressure and the coil drop
    kLookupLiquidT,           // REFGT_FP at the liquid pressure
    kLookupVapourH,           // REFGH_VAPOR_FTS (a: temperature, b: the superheat's bits)
    kLookupAirFilm,           // the air film (a: air flow, b: the film record)
    kLookupDewPoint,          // DEWPT (a: humidity ratio, b: the pressure's bits)
    kLookupKinds = kLookupDewPoint
};
static_assert(std::tuple_size_v<decltype(RfgState::CoilLookups::entries)> >= kLookupKinds);

inline std::uint32_t bitsOf(float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, sizeof u);
    return u;
}

[[gnu::noinline]] inline RfgState::CoilLookups& lookupsOf(RunState& rs, std::int32_t c) {
    auto& all = rs.rfg.coilLookups;
    for (auto& l : all)
        if (l.coil == c) return l;
    all.emplace_back();
    all.back().coil = c;
    return all.back();
}

// The kept-lookups record of the coil in hand, found once per Coil.
[[gnu::always_inline]] inline RfgState::CoilLookups& lookupsOf(const Coil& k) {
    return k.lookups ? *k.lookups : *(k.lookups = &lookupsOf(k.rs, k.c));
}

template <typename F>
[[gnu::always_inline]] inline float kept(const Coil& k, LookupKind kind, float a, std::uint32_t b, F&& lookup) {
    RfgState::CoilLookups& l = lookupsOf(k);
    const std::size_t s = static_cast<std::size_t>(kind - 1);
    auto& pair = l.entries[s];
    const std::uint32_t ua = bitsOf(a);
    for (const auto& e : pair)
        if (e.set && e.a == ua && e.b == b) return e.value;
    const float v = lookup();
    const std::uint8_t o = l.older[s];
    pair[o] = {true, ua, b, v};
    l.older[s] = static_cast<std::uint8_t>(1 - o);
    return v;
}

inline bool testedInCall(RfgState::CoilLookups& l, const RunState& rs, std::int32_t h) {
    for (auto& [kh, verdict] : l.histories) {
        if (kh == h) return verdict == 1;
        if (kh == 0) {
            kh = h;
            verdict = historyTestedInCall(rs, h) ? 1 : 2;
            return verdict == 1;
        }
    }
    return historyTestedInCall(rs, h);
}

inline bool testedInCall(RunState& rs, std::int32_t c, std::int32_t h) {
    return h > 0 && testedInCall(lookupsOf(rs, c), rs, h);
}

inline bool testedInCall(const Coil& k, std::int32_t h) { return h > 0 && testedInCall(lookupsOf(k), k.rs, h); }

// The coil's start of hour forgets the last hour's lookups and histories.
inline void forgetLookups(RunState& rs, std::int32_t c) {
    for (auto& l : rs.rfg.coilLookups)
        if (l.coil == c) {
            l.entries = {};
            l.older = {};
            l.histories = {};
        }
    // And the histories' plans of the hour (every fixture's and coil's).
    forgetPassPlans(rs);
}

inline float designPressure(const RunState& rs) {
    const float p = rs.sys.miscd.r(miscd_air::kBldgP);
    return p > 0.0f ? p : 29.921f;
}

// The coil's entering air at design: the entering node's state and flow at
// the design pressure, the leaving air starting from it.
inline AircoilPass designEntering(const Coil& k) {
    const std::int32_t in = k.partner(cw::kAirIn);
    AircoilPass a;
    a.p = designPressure(k.rs);
    a.tIn = k.nr(in, kAirT);
    a.wIn = k.nr(in, kAirW);
    a.mAir = k.nr(in, kAirFlow);
    a.tOut = a.tIn;
    a.wOut = a.wIn;
    return a;
}

inline float parameter(const RunState& rs, int w, float fallback) {
    const std::int32_t par = rs.plt.ptrjsp.i(plantwords::ptrjsp::kParameters);
    const float v = par > 0 ? rs.aa.r(static_cast<std::int64_t>(par) + w) : 0.0f;
    return v > 0.0f ? v : fallback;
}

// a x b^1.87, the refrigerant-side drops' flow law. A coefficient of zero
// (no drop given) is the product itself when b^1.87 is finite and not
// negative (b from 0 to 1e20), so the power is not taken.
inline float timesFlowPower(float a, float b) {
    if (a == 0.0f && b >= 0.0f && b <= 1.0e20f) return a;
    return a * std::pow(b, 1.87f);
}

// WFUNC(t, 100, p), the saturated humidity ratio, worked where the coil's
// and the case's passes stand (they take it several times a pass): the
// saturation pressure read from PPWVMS as PVSAT reads it, at 100 % (0.01 x
// 100 is 1 in float, so the pressure is taken as it is), then WFUNC's ratio.
[[gnu::always_inline]] inline float saturatedW(float t, float p) {
    if (!(t >= -50.0f)) t = -50.0f;  // NaN too
    if (t > 148.0f) t = 148.0f;
    const int i = static_cast<int>(t);  // toward zero
    const float f = t - static_cast<float>(i);
    const float lo = PPWVMS[static_cast<std::size_t>(i + 50)];
    const float hi = PPWVMS[static_cast<std::size_t>(i + 51)];
    const float pw = lo + f * (hi - lo);
    return 0.622f * pw / (p - pw);
}
static_assert(0.01f * 100.0f == 1.0f);

inline float dryT(float h, float w) { return (h - 1061.0f * w) / (0.24f + 0.444f * w); }
inline float iceH(float t) { return 0.487f * (t - 32.0f) - 143.35f; }

inline std::string when(const RunState& rs) {
    const auto& t = rs.sim.time;
    return fortio::editI(t.i(time_::kMonth), 2) + "/" + fortio::editI(t.i(time_::kDay), 2) + "/" +
           fortio::editI(t.i(time_::kHour), 2);
}

// Film resistance of a film record, or the designed value when the coil has
// no film record (every flow then sees its design resistance).
inline float film(RunState& rs, std::int32_t sub, float flow, float designed) {
    return sub > 0 ? FLUIDFILM(rs, sub, flow) : designed;
}

// The same over the passes of one coil load, which change only the flow:
// the record's words are read once, and a power-law film (models 21, 32,
// 34) is worked as FLUIDFILM works it: its resistance at a flow of zero,
// else 1 / (coefficient x max(|flow|, the least flow)^exponent), the
// resistance again when that coefficient is not above zero. The last power
// is kept with its argument's bits, as a flow below the least flow repeats
// it. Any other model goes to FLUIDFILM.
class FilmAtFlow {
public:
    FilmAtFlow(RunState& rs, std::int32_t sub, float designed) : rs_(rs), sub_(sub), designed_(designed) {
        namespace fs = plantwords::fluidsub;
        if (sub <= 0) return;
        const std::int32_t model = rs.aa.i(static_cast<std::int64_t>(sub) + fs::kModel);
        power_ = model == fs::kPower05 || model == fs::kPower08 || model == fs::kPower08b;
        if (!power_) return;
        resistance_ = rs.aa.r(static_cast<std::int64_t>(sub) + fs::kFilmResistance);
        coef_ = rs.aa.r(static_cast<std::int64_t>(sub) + fs::kFilmCoef);
        least_ = rs.aa.r(static_cast<std::int64_t>(sub) + fs::kMinFilmFlow);
        exponent_ = rs.aa.r(static_cast<std::int64_t>(sub) + fs::kFilmExp);
    }
    float operator()(float flow) {
        if (sub_ <= 0) return designed_;
        if (!power_) return FLUIDFILM(rs_, sub_, flow);
        if (flow == 0.0f) return resistance_;
        const float x = std::max(std::fabs(flow), least_);
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
        if (!kept_ || bits != keptX_) {
            keptPow_ = std::pow(x, exponent_);
            keptX_ = bits;
            kept_ = true;
        }
        const float h = coef_ * keptPow_;
        return h > 0.0f ? 1.0f / h : resistance_;
    }

private:
    RunState& rs_;
    std::int32_t sub_;
    float designed_;
    bool power_ = false, kept_ = false;
    float resistance_ = 0.0f, coef_ = 0.0f, least_ = 0.0f, exponent_ = 0.0f;
    std::uint32_t keptX_ = 0;
    float keptPow_ = 0.0f;
};

// AIRCOIL_LOAD and AIRCOIL_TSURF for the coil in hand: the record's words
// and kept lookups as the caller's Coil already found them.
void coilLoad(Coil& k, AircoilPass& a);
float surfaceT(Coil& k, float h, float p);

// The defrost fraction of the hour from the time the frost needs (words
// 91, 77 and the termination), then the frost melted and left.
void defrostShare(Coil& k, float qd);
// Modes 31, 32 and 33 (engine/rfg/aircoil_hour.cpp).
void defrostPortion(Coil& k);
void refrigeratingPortion(Coil& k);
void endOfSolution(Coil& k);
// Mode 111, the coil at the fixture's design conditions.
void operatingDesign(Coil& k);

}  // namespace engine::aircoil_detail
