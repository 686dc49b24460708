// The display fixture's hour: the start of the hour, and the hourly
// solution that splits the hour into a defrost and a refrigerating portion
// and solves the case air, the product and the surface moisture of each with
// the coil, then fills the zone, electric and exchange nodes.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "engine/fortio/format.h"
#include "engine/messages.h"
#include "engine/plt/words.h"
#include "engine/rfg/aircoil.h"
#include "engine/sys/routines.h"
#include "engine/weather.h"
#include "aircoil_internal.h"
#include "fixture_internal.h"

namespace engine::fixture_detail {

namespace {

// Solves one hour of a refrigerated case as a defrost portion followed by a refrigerating portion,
// each by repeated passes between the coil and a steady balance on the case air. startOfHour must
// run first: it carries last hour's end values forward and sets the scheduled conductances and
// flows. hourlySolution then iterates coil and caseBalance, and the product temperature and
// surface water left by defrost start the refrigerating portion. State passes through numbered
// words of the fixture record, so the order of writes matters. Mode 30 leaves linear terms on the
// zone nodes and returns; other modes go on to the actual exchange.
constexpr int kMaxPasses = 100;
constexpr int kZoneT = 344, kZoneW = 342, kZoneDew = 341, kZoneRhT = 1;
constexpr int kG = 17, kSide = 18, kHeat = 14, kRate = 15, kMismatch = 16;

// An index of zero or less means no schedule and gives 1, so the scheduled quantity stays at full
// value. An installed scheduleValue hook takes precedence over SCHVAL.
float schedule(RunState& rs, std::int32_t j) {
    if (j <= 0) return 1.0f;
    return rs.rfg.scheduleValue ? rs.rfg.scheduleValue(rs, j) : SCHVAL(rs, j);
}

// A weather record without a positive pressure falls back to the design pressure, as the humidity
// calculations need a usable one.
float hourPressure(const RunState& rs) {
    const float p = rs.sim.weath.r(wth::kPressure);
    return p > 0.0f ? p : designPressure(rs);
}

}  // namespace

// Enthalpy of deposited water, with liquid at 32 F as zero. Ice applies below 31 F and liquid
// above 33 F; between them the two are blended so that the passes meet no jump at freezing. At 32
// F, a is 0.5 and the result is half of -143.35, about -71.7.
float depositH(float t) {
    const float ice = 0.487f * (t - 32.0f) - 143.35f;
    if (t < 31.0f) return ice;
    if (t > 33.0f) return t - 32.0f;
    const float a = (t - 31.0f) * 0.5f;
    return (1.0f - a) * ice + a * (t - 32.0f);
}

namespace {

struct ZoneState {
    float t = 0.0f, w = 0.0f;
};

// With no zone node the rating temperature stands in and the humidity ratio stays 0, so
// infiltration from such a zone counts as bone dry.
[[gnu::always_inline]] inline ZoneState zoneState(const Fix& x, int w) {
    ZoneState z;
    const std::int32_t p = x.i(w);
    if (p > 0) {
        z.t = x.nr(p, kZoneT);
        z.w = x.nr(p, kZoneW);
    } else {
        z.t = x.r(w == fw::kZone1 ? fw::kRatingT1 : fw::kRatingT2);
    }
    return z;
}

// One portion of the hour: its fraction, the words it works on and its sums.
struct Portion {
    float p = 0.0f;          // fraction of the hour
    // These are word indexes into the fixture record, not values. Portions are built by positional
    // initialisation, so p, these four and history must keep their order.
    int airT, airW, phase, moist;
    std::int32_t history;    // inner history
    float tp0 = 0.0f;        // product temperature at the portion start
    float infFactor = 0.0f;  // infiltration mass per cfm-hour
    float internal = 0.0f;   // internal heat into the case
    float extra = 0.0f;      // coil defrost heat (defrost portion)
    float surfaceStart = 0.0f;
    // Sums of the zones' terms.
    float S = 0.0f, N = 0.0f, M = 0.0f, MW = 0.0f, e = 1.0f, K = 0.0f, A = 0.0f;
    float g1 = 0.0f, m1 = 0.0f, g2 = 0.0f, m2 = 0.0f;
    float tp1 = 0.0f;        // product temperature at the portion end (out)
};

// Gathers the terms that do not change between passes, so that the air temperature is N/S and its
// humidity ratio MW/M. The product nears the air exponentially, and K is its capacity times the
// part of the approach completed, which makes K*(tp0 - tair) the heat it gives up. With K 10, tp0
// 36, g1 5, a 75 F zone and 100 of gains, S is 15 and N is 360 + 375 + 100 = 835, so the air would
// settle at 55.7 F without a coil.
[[gnu::always_inline]] inline void constants(Fix& x, Portion& q, const ZoneState& z1, const ZoneState& z2) {
    q.e = std::exp(q.p * x.r(fw::kLnApproach));
    q.K = (1.0f - q.e) * x.r(fw::kProductCap);
    // The most water the portion can evaporate: what lay on the surfaces at its start plus what
    // the source adds during it.
    q.A = q.p * x.r(250) + q.surfaceStart;
    q.S = q.K;
    q.N = q.K * q.tp0 + q.internal + q.extra;
    q.M = q.MW = 0.0f;
    q.m1 = x.r(236) * q.infFactor * q.p;
    q.g1 = q.p * x.r(232) + 0.242f * q.m1;
    q.S += q.g1;
    q.N += q.g1 * z1.t;
    q.M += q.m1;
    q.MW += q.m1 * z1.w;
    // Cleared before the test because dq is filled again on each defrost pass and a fixture with
    // one zone must keep zeros here.
    q.m2 = q.g2 = 0.0f;
    if (x.zone2()) {
        q.m2 = x.r(237) * q.infFactor * q.p;
        q.g2 = q.p * x.r(233) + 0.242f * q.m2;
        q.S += q.g2;
        q.N += q.g2 * z2.t;
        q.M += q.m2;
        q.MW += q.m2 * z2.w;
    }
}

// The case balance of a portion with the coil's terms: the case air, the
// product end temperature, and the moisture and phase heat exchanged with
// the product and case surfaces.
[[gnu::always_inline]] inline void caseBalance(Fix& x, Portion& q, float sCoil, float nCoil, float mCoil, float mwCoil, float p) {
    RunState& rs = x.rs;
    const float mAir = x.nr(x.i(fw::kDischargeNode), 16);
    const float r = x.r(fw::kRefgFractionHour);
    // The inner history started on demand: most balances settle in the
    // first pass, which then needs neither the start nor the check.
    aircoil_detail::DeferredStart inner(rs, q.history);
    float lastT = 1.0e20f, lastW = 1.0e20f, lastPhase = 1.0e20f;
    for (int k = 1;; ++k) {
        // At the limit the loop stops with the values of the last pass in the record and goes on;
        // a history, if there is one, is dumped for diagnosis.
        if (k >= kMaxPasses) {
            if (q.history > 0) DUMPHSTYTRACK(rs, q.history);
            break;
        }
        const float S = q.S + sCoil;
        const float N = q.N + x.r(q.phase) + nCoil;
        float M = q.M + mCoil, MW = q.MW + mwCoil;
        // Without any conductance the previous air temperature is kept rather than dividing by
        // zero.
        float tair = S > 0.0f ? N / S : x.r(q.airT);
        x.set(q.airT, tair);
        q.tp1 = (q.tp0 - tair) * q.e + tair;
        float moisture = 0.0f, phase = 0.0f;
        // Without any air exchange the humidity word is left as it was, and both moisture and
        // phase heat become zero.
        if (M > 0.0f) {
            float wair = MW / M;
            const float ws = aircoil_detail::saturatedW(q.tp1, p);
            const float flow = std::max(M, r * mAir);
            // Surfaces drier than the air take water from it. With M 100 at 0.010, ws 0.006 and mc
            // 100, the air settles at 0.008 and moisture is -0.2. The phase heat then comes out
            // positive, as vapour carries more enthalpy than the deposit, and it warms the air.
            if (ws < wair) {
                const float mc = x.r(fw::kWetContact) * flow;
                M += mc;
                MW += mc * ws;
                wair = MW / M;
                moisture = (ws - wair) * mc;
                phase = depositH(q.tp1) * moisture - (0.444f * tair + 1061.0f) * moisture;
            } else if (ws > wair && q.A > 0.0f) {
                const float t = q.tp1;
                const float kc = t < 31.0f   ? x.r(fw::kFrostContact)
                                 : t > 33.0f ? x.r(fw::kWetContact)
                                             : x.r(fw::kFrostContact) +
                                                   (t - 31.0f) / 2.0f * (x.r(fw::kWetContact) - x.r(fw::kFrostContact));
                const float mc = kc * flow;
                wair = (MW + mc * ws) / (M + mc);
                moisture = (ws - wair) * mc;
                // Evaporation cannot exceed the water available, so the air humidity is worked out
                // again from that amount alone.
                if (moisture > q.A) {
                    moisture = q.A;
                    wair = (MW + q.A) / M;
                }
                const float stored = q.surfaceStart;
                // Evaporating water leaves with the mean enthalpy of the stock at the portion
                // start, read from the word that belongs to this portion. An empty stock gives 0
                // and avoids the division.
                const float hStored = stored > 0.0f ? x.r(q.airT == fw::kCaseT ? 252 : 251) / stored : 0.0f;
                phase = hStored * moisture - (0.444f * tair + 1061.0f) * moisture;
            }
            x.set(q.airW, wair);
        }
        x.set(q.moist, moisture);
        x.set(q.phase, phase);
        bool again;
        if (q.history > 0) {
            again = inner.failed();
        } else {
            // Without a history, convergence is judged by the change since the last pass. The
            // starting values of 1e20 force at least two passes.
            again = std::fabs(tair - lastT) > 1.0e-4f || std::fabs(x.r(q.airW) - lastW) > 1.0e-8f ||
                    std::fabs(phase - lastPhase) > 1.0e-3f;
        }
        lastT = tair;
        lastW = x.r(q.airW);
        lastPhase = phase;
        if (!again) break;
    }
}

// Internal gains of the hour split between the refrigerating fraction r
// and the defrost fraction fd.
[[gnu::always_inline]] inline void internalGains(Fix& x, float r, float fd) {
    RunState& rs = x.rs;
    const float s = schedule(rs, x.i(fw::kLightSchedule));
    // Lights that stay on in defrost run for the whole scheduled hour, others for the
    // refrigerating part only: with s 1 and fd 0.25 the factor is 1 or 0.75.
    const float a = (fd <= 0.0f || x.i(fw::kLightsOffInDefrost) != 0) ? s * r : s;
    x.set(239, a * x.r(fw::kLightTotal));
    x.set(238, a * x.r(fw::kLightCase));
    float z1 = a * x.r(fw::kLightZone1), z2 = a * x.r(fw::kLightZone2);
    float in = s * x.r(fw::kLightCase) * r, def = s * x.r(fw::kLightCase) * fd;
    const float b = (fd > 0.0f && x.i(fw::kFansOffInDefrost) == 0) ? 1.0f : r;
    x.set(241, b * x.r(fw::kFanTotal));
    x.set(240, b * x.r(fw::kFanCase));
    z1 += b * x.r(fw::kFanToZone1);
    z2 += b * x.r(fw::kFanToZone2);
    in += r * x.r(fw::kFanCase);
    def += fd * x.r(fw::kFanCase);
    x.set(242, 0.0f);
    x.set(243, 0.0f);
    const std::int32_t ctrl = x.i(fw::kSweatCtrl);
    if (ctrl > 0) {
        float f = 0.0f;
        const std::int32_t zone = x.i(fw::kZone1);
        if (ctrl == 1) {
            f = 1.0f;
        } else if (ctrl == 2) {
            f = schedule(rs, x.i(fw::kSweatSchedule));
        } else if (ctrl == 3) {
            // Control on relative humidity: the two limits are turned into humidity ratios at the
            // zone temperature, and the heater fraction runs linearly between them. Equal limits
            // would divide by zero and give 0.
            const float p = hourPressure(rs);
            const float t = x.nr(zone, kZoneRhT);
            const float hi = WFUNC(t, x.r(fw::kSweatRhOn), p), lo = WFUNC(t, x.r(fw::kSweatRhOff), p);
            f = hi != lo ? (x.nr(zone, kZoneW) - lo) / (hi - lo) : 0.0f;
        } else if (ctrl == 4) {
            // The same linear rule on dew point: on at 60, off at 40 and a zone at 45 give 0.25.
            const float on = x.r(fw::kSweatDewOn), offT = x.r(fw::kSweatDewOff);
            f = on != offT ? (x.nr(zone, kZoneDew) - offT) / (on - offT) : 0.0f;
        }
        // Beyond the limits the line runs below 0 or above 1, so it is clamped to a valid run
        // fraction.
        f = std::clamp(f, 0.0f, 1.0f);
        const float c = (fd > 0.0f && x.i(fw::kSweatOffInDefrost) == 0) ? f : f * r;
        x.set(243, c * x.r(fw::kSweatTotal));
        x.set(242, c * x.r(fw::kSweatCase));
        z1 += c * x.r(fw::kSweatToZone1);
        z2 += c * x.r(fw::kSweatToZone2);
        in += f * x.r(fw::kSweatCase) * r;
        def += f * x.r(fw::kSweatCase) * fd;
    }
    if (x.r(fw::kProductLoad) != 0.0f) {
        const float sp = schedule(rs, x.i(fw::kProductSchedule));
        x.set(221, sp * x.r(fw::kProductLoad));
        in += sp * x.r(fw::kProductLoad) * r;
        def += sp * x.r(fw::kProductLoad) * fd;
    }
    x.set(214, z1);
    x.set(215, z2);
    x.set(216, in);
    x.set(217, def);
}

// Surface moisture of a portion: start words (total, enthalpy, coil-borne,
// source) at s0 and the end words at s1 (indexes into the fixture record).
struct Surface {
    // The digit 0 marks a portion's start word and 1 its end word; x is the total, e its enthalpy,
    // kc the coil-borne part and ks the source part.
    int x0, x1, e0, e1, kc0, kc1, ks0, ks1;
};

// Carries the stock over one portion, where gc is the gain from the coil, gs from the source and g
// the net gain. When refrigerating, the coil-borne end word is read as input, so the caller must
// fill it first. A net change within 1e-6 either way leaves the enthalpy alone.
[[gnu::always_inline]] inline void surfaceMoisture(Fix& x, const Surface& w, float gc, float gs, float g, float tPhase, bool defrost) {
    const float hw = depositH(tPhase);
    float kc1 = defrost ? std::max(0.0f, gc + x.r(w.kc0)) : x.r(w.kc1);
    float ks1 = std::max(0.0f, gs + x.r(w.ks0));
    float x1 = std::max(0.0f, g + x.r(w.x0));
    float e1 = x.r(w.e0);
    const float cap = x.r(fw::kSurfMoistMax);
    if (g > 1.0e-6f) {
        e1 = g * hw + x.r(w.e0);
        // Water above the cap is dropped along with its enthalpy, coil-borne water first. With 9
        // present, 3 gained and a cap of 10, the excess is 2; if the coil-borne part is 1.5 it
        // goes entirely and the source part loses 0.5.
        if (x1 > cap) {
            const float excess = x1 - cap;
            e1 -= excess * hw;
            const float fromCoil = std::min(kc1, excess);
            kc1 -= fromCoil;
            ks1 = std::max(0.0f, ks1 - (excess - fromCoil));
            x1 = cap;
        }
    } else if (g < -1.0e-6f) {
        // The gains are already in kc1 and ks1, so only the loss beyond them is left to take,
        // shared in proportion to the two parts.
        const float d = g - ((defrost ? gc : 0.0f) + gs);
        if (d < 0.0f && kc1 + ks1 > 1.0e-6f) {
            const float share = kc1 / (kc1 + ks1);
            kc1 = std::max(0.0f, kc1 + d * share);
            ks1 = std::max(0.0f, ks1 + d * (1.0f - share));
        }
        const float x0 = x.r(w.x0);
        // A loss takes enthalpy in proportion to mass: losing 2 of 10 leaves 0.8 of it. An empty
        // start stock gives 0.
        e1 = x0 > 0.0f ? (g / x0 + 1.0f) * x.r(w.e0) : 0.0f;
    }
    x.set(w.x1, x1);
    x.set(w.e1, e1);
    x.set(w.kc1, kc1);
    x.set(w.ks1, ks1);
}

// Stores a new rate on a meter node and flags the linked node for iteration when the rate moved by
// more than the load tolerance, which is 0.01 if none is set. From 100, a new rate of 100.5 stays
// quiet and 102 raises the flag. The rate is stored either way.
[[gnu::always_inline]] inline void disturb(Fix& x, int w, float p) {
    const std::int32_t n = x.i(w);
    if (n <= 0) return;
    const float old = x.nr(n, kRate);
    const float tol = [&] {
        const std::int32_t par = x.rs.plt.ptrjsp.i(plantwords::ptrjsp::kParameters);
        const float v = par > 0 ? x.rs.aa.r(static_cast<std::int64_t>(par) + plantwords::params::kLoadTolerance) : 0.0f;
        return v > 0.0f ? v : 0.01f;
    }();
    const bool changed = p > 0.0f ? std::fabs(1.0f - old / p) > tol : old > 0.0f;
    x.nset(n, kRate, p);
    const std::int32_t far = x.rs.aa.i(static_cast<std::int64_t>(n) + node::kLink);
    if (changed && far > 0) x.rs.aa.setI(static_cast<std::int64_t>(far) + node::kIterFlag, x.f);
}

}  // namespace

void startOfHour(Fix& x) {
    RunState& rs = x.rs;
    // The histories' plans are made afresh each hour (aircoil_internal.h).
    aircoil_detail::forgetPassPlans(rs);
    for (int w = fw::kRefgFractionHour; w <= 222; ++w) x.set(w, 0.0f);
    // Each base begins a triple of words: portion start, end of defrost, end of hour. Last hour's
    // end is copied to the first two, so an hour without defrost still hands the refrigerating
    // portion a correct start.
    for (int base : {244, 247, 251, 254, 257}) {
        x.set(base, x.r(base + 2));
        x.set(base + 1, x.r(base + 2));
    }
    x.set(232, schedule(rs, x.i(fw::kCondSchedule1)) * x.r(fw::kUa1));
    x.set(236, schedule(rs, x.i(fw::kInfSchedule1)) * x.r(fw::kInfCfm1));
    if (x.zone2()) {
        x.set(233, schedule(rs, x.i(fw::kCondSchedule2)) * x.r(fw::kUa2));
        x.set(237, schedule(rs, x.i(fw::kInfSchedule2)) * x.r(fw::kInfCfm2));
    }
    x.set(250, x.r(fw::kMoistSource) != 0.0f ? schedule(rs, x.i(fw::kMoistSchedule)) * x.r(fw::kMoistSource) : 0.0f);
    const std::int32_t dn = x.i(fw::kDischargeNode);
    // Puts the coil's control value on the discharge node: the fixture's discharge temperature, a
    // fixed value or a scheduled one. Other control codes leave the node as it is.
    switch (x.i(fw::kCoilCtrl)) {
        case 1: x.nset(dn, 18, x.r(fw::kDischargeT)); break;
        case 2:
        case 4: x.nset(dn, 18, x.r(fw::kCoilCtrlValue)); break;
        case 3:
        case 5: x.nset(dn, 18, schedule(rs, x.i(fw::kCoilCtrlSchedule))); break;
        default: break;
    }
    x.nset(dn, 22, -88888.0f);
    AIRCOIL_DX(rs, 10, x.coil());
}

// Solves defrost first and refrigeration second, since the second starts from the product
// temperature and surface water the first leaves behind. An aborted run returns at once, with the
// later nodes not yet written.
void hourlySolution(Fix& x, std::int32_t mode) {
    RunState& rs = x.rs;
    const float p = hourPressure(rs);
    const ZoneState z1 = zoneState(x, fw::kZone1);
    const ZoneState z2 = x.zone2() ? zoneState(x, fw::kZone2) : ZoneState{};
    const std::int32_t c = x.coil();
    // The coil's words, read many times in the hour's loops, checked once.
    const Word* coilWords = c > 0 ? rs.aa.span(c, cw::kLength) : nullptr;
    auto cr = [coilWords](int k) { return coilWords ? coilWords[k].r() : 0.0f; };
    // The coil's portions are called as AIRCOIL_DX would call them, on one
    // record of the coil (its words and its kept lookups found once).
    std::optional<aircoil_detail::Coil> coil;
    if (c > 0) coil.emplace(rs, c);
    // A coil not defrosting in the hour and with no defrost share leaves the
    // defrost loop in its first pass, before the defrost history is checked:
    // the history is started only when the loop can check it.
    const bool defrostLoop = cr(cw::kDefrostOn) == 1.0f || cr(cw::kDefrostFraction) != 0.0f;
    if (defrostLoop && x.i(fw::kDefOuter) > 0) HISTORYINIT(rs, x.i(fw::kDefOuter));
    // The coil checks its coupling history only when it is not one tested
    // within the call (aircoil_internal.h): it starts it only then too.
    if (c > 0) {
        const std::int32_t coupling = rs.aa.i(c + cw::kCouplingHistory);
        if (coupling > 0 && !aircoil_detail::testedInCall(*coil, coupling)) HISTORYINIT(rs, coupling);
    }
    const std::int32_t dn = x.i(fw::kDischargeNode), rn = x.i(fw::kReturnNode);
    // The return node's flow stands in when the discharge node has none; later divisions by this
    // flow test it for zero.
    const float mAir = x.nr(dn, 16) > 0.0f ? x.nr(dn, 16) : x.nr(rn, 16);
    const bool fansRun = x.i(fw::kFansOffInDefrost) == 0;
    float fd = 0.0f, r = 1.0f;
    Portion dq{0.0f, fw::kCaseDefT, fw::kCaseDefW, 229, 230, x.i(fw::kDefInner)};
    float lastT = 1.0e20f, lastW = 1.0e20f;
    bool gainsSet = false;
    for (int k = 1;; ++k) {
        if (k >= kMaxPasses) {
            if (x.i(fw::kDefOuter) > 0) DUMPHSTYTRACK(rs, x.i(fw::kDefOuter));
            break;
        }
        // The coil reads its entering air from these words, so they must be set from the latest
        // case state before each coil call.
        x.set(fw::kCoilInT, x.r(fw::kCaseDefT));
        x.set(fw::kCoilInW, x.r(fw::kCaseDefW));
        // The coil's defrost portion acts only in its defrost hours.
        if (coil && cr(cw::kDefrostOn) == 1.0f) aircoil_detail::defrostPortion(*coil);
        if (aborted(rs)) return;
        fd = cr(cw::kDefrostFraction);
        r = 1.0f - fd;
        // The gains depend on the split of the hour alone, so they are worked out again only when
        // the coil changes its defrost share. gainsSet makes sure of the first time, even if the
        // stored fraction already matches.
        if (r != x.r(fw::kRefgFractionHour) || !gainsSet) {
            x.set(fw::kRefgFractionHour, r);
            internalGains(x, r, fd);
            gainsSet = true;
        }
        // With no defrost share the defrost terms on the zone nodes are zeroed, so that values
        // from an earlier solution do not linger, and the history flag is cleared.
        if (fd == 0.0f) {
            x.set(230, 0.0f);
            for (int w : {fw::kSensDef1, fw::kMoistDef1, fw::kSensDef2, fw::kMoistDef2}) x.nset(x.i(w), kG, 0.0f);
            if (x.i(fw::kDefOuter) > 0) aircoil_detail::clearFlag(rs, x.i(fw::kDefOuter));
            break;
        }
        dq.p = fd;
        dq.tp0 = x.r(fw::kProductT0);
        dq.infFactor = x.r(fw::kAirPerCfmDefrost);
        dq.internal = x.r(217);
        dq.extra = cr(cw::kCaseDefrostHeat);
        dq.surfaceStart = x.r(247);
        constants(x, dq, z1, z2);
        float sC = 0.0f, nC = 0.0f, mC = 0.0f, mwC = 0.0f;
        if (fansRun) {
            // Sensible exchange counts only while the coil is colder than the case, whereas
            // moisture below passes either way, so a wet coil can humidify the case in defrost.
            if (cr(cw::kSensibleG) > 0.0f && cr(cw::kSurfaceT) < x.r(fw::kCaseDefT)) {
                sC = fd * cr(cw::kSensibleG);
                nC = sC * cr(cw::kSurfaceT);
            }
            mC = fd * cr(cw::kMoistureG);
            mwC = mC * cr(cw::kSurfaceW);
        }
        caseBalance(x, dq, sC, nC, mC, mwC, p);
        x.set(fw::kProductTd, dq.tp1);
        x.nset(rn, 17, x.r(fw::kCaseDefT));
        x.nset(rn, 21, x.r(fw::kCaseDefW));
        if (x.i(fw::kFansOffInDefrost) != 1) {
            // Word 218 first holds the sensible exchange alone because the return temperature
            // below is derived from it; the defrost heat is added only afterwards.
            x.set(218, (x.r(fw::kCaseDefT) - cr(cw::kSurfaceT)) * cr(cw::kSensibleG));
            if (x.i(fw::kCaseModel) == 2 && mAir > 0.0f) {
                // In this model the case state is the mean of the entering and leaving air, so the
                // return lies half the coil's change beyond it: a case at 38 F with a 10 degree
                // change returns air at 43 F.
                x.nset(rn, 17, x.r(fw::kCaseDefT) + 0.5f * std::max(0.0f, x.r(218) / (mAir * cr(cw::kCp))));
                x.nset(rn, 21, x.r(fw::kCaseDefW) +
                                   0.5f * (x.r(fw::kCaseDefW) - cr(cw::kSurfaceW)) * cr(cw::kMoistureG) / mAir);
            }
            x.set(218, x.r(218) + cr(cw::kCaseDefrostHeat));
        } else {
            x.set(218, cr(cw::kCaseDefrostHeat));
        }
        bool again;
        if (x.i(fw::kDefOuter) > 0) {
            CNVGCHECK(rs, 2, x.i(fw::kDefOuter));
            // A second pass is forced because the coil's first one used the case state from before
            // this balance.
            again = k == 1 || ITERREQDHSTY(rs, x.i(fw::kDefOuter)) != 0;
        } else {
            again = k == 1 || std::fabs(x.r(fw::kCaseDefT) - lastT) > 1.0e-3f ||
                    std::fabs(x.r(fw::kCaseDefW) - lastW) > 1.0e-7f;
        }
        lastT = x.r(fw::kCaseDefT);
        lastW = x.r(fw::kCaseDefW);
        if (!again) break;
    }
    if (fd > 0.0f) {
        // The flag word is set with the first message, so the caution is not repeated while it
        // stays set.
        if (x.r(fw::kCaseDefT) > 70.0f && x.r(fw::kDefrostCautioned) == 0.0f) {
            x.set(fw::kDefrostCautioned, 1.0f);
            const auto& t = rs.sim.time;
            MSGSIM(rs, -3);
            messageLine(rs, "The defrost mode in Refg-Fixture: " + x.name());
            messageLine(rs, "is heating the fixture to a temperature of:" + fortio::editF(x.r(fw::kCaseDefT), 5, 1) + "F");
            messageLine(rs, "First occurrence: " + fortio::editI(t.i(time_::kMonth), 2) + "/" +
                                fortio::editI(t.i(time_::kDay), 2) + "/" + fortio::editI(t.i(time_::kHour), 2));
        }
        const float gc = (x.nr(x.attached(fw::kDischargeNode), 21) - x.nr(rn, 21)) * mAir * fd;
        const float gs = fd * x.r(250);
        // Word 230 is the water the surfaces gave to the air, so the source gain less that word is
        // the net change of the stock.
        surfaceMoisture(x, {247, 248, 251, 252, 254, 255, 257, 258}, gc, gs, gs - x.r(230), x.r(fw::kProductTd), true);
        x.nset(x.i(fw::kSensDef1), kSide, x.r(fw::kCaseDefT));
        x.nset(x.i(fw::kSensDef1), kG, dq.g1);
        x.nset(x.i(fw::kMoistDef1), kG, dq.m1);
        x.nset(x.i(fw::kMoistDef1), kSide, x.r(fw::kCaseDefW));
        if (x.zone2()) {
            x.nset(x.i(fw::kSensDef2), kSide, x.r(fw::kCaseDefT));
            x.nset(x.i(fw::kSensDef2), kG, dq.g2);
            x.nset(x.i(fw::kMoistDef2), kG, dq.m2);
            x.nset(x.i(fw::kMoistDef2), kSide, x.r(fw::kCaseDefW));
        }
    }
    // Electric nodes.
    disturb(x, fw::kElecMeter, x.r(239) + x.r(241) + x.r(243));
    x.nset(x.i(fw::kElecHeat1), kHeat, -x.r(214));
    x.nset(x.i(fw::kElecHeat2), kHeat, -x.r(215));
    if (x.r(fw::kAuxKw) > 0.0f) {
        float aux = 0.0f;
        switch (x.i(fw::kAuxCtrl)) {
            case 1: aux = x.r(fw::kAuxKw); break;
            case 2: aux = r * x.r(fw::kAuxKw); break;
            case 3: aux = fd * x.r(fw::kAuxKw); break;
            case 4: aux = schedule(rs, x.i(fw::kAuxSchedule)) * x.r(fw::kAuxKw); break;
            default: break;
        }
        disturb(x, fw::kAuxMeter, aux);
    }
    // Refrigerating portion.
    x.nset(dn, 14, r);
    // Starts from the end of defrost: the product temperature in kProductTd and the surface water
    // in word 248.
    Portion rq{r, fw::kCaseT, fw::kCaseW, 225, 226, x.i(fw::kRefgInner)};
    rq.tp0 = x.r(fw::kProductTd);
    rq.infFactor = x.r(fw::kAirPerCfm);
    rq.internal = x.r(216);
    rq.surfaceStart = x.r(248);
    constants(x, rq, z1, z2);
    // The outer history started on demand, as the inner ones.
    aircoil_detail::DeferredStart outer(rs, x.i(fw::kRefgOuter));
    lastT = lastW = 1.0e20f;
    const bool defrostHour = cr(cw::kDefrostOn) == 1.0f;
    for (int k = 1;; ++k) {
        if (k >= kMaxPasses) {
            if (x.i(fw::kRefgOuter) > 0) DUMPHSTYTRACK(rs, x.i(fw::kRefgOuter));
            break;
        }
        x.set(fw::kCoilInT, x.r(fw::kCaseT));
        x.set(fw::kCoilInW, x.r(fw::kCaseW));
        if (coil) aircoil_detail::refrigeratingPortion(*coil);
        if (aborted(rs)) return;
        float sC = 0.0f, nC = 0.0f, mC = 0.0f, mwC = 0.0f;
        if (cr(cw::kSurfaceT) < x.r(fw::kCaseT) && cr(cw::kSensibleG) > 0.0f) {
            sC = r * cr(cw::kSensibleG);
            nC = sC * cr(cw::kSurfaceT);
            // Moisture is removed only when the coil is both colder and drier than the case air;
            // unlike in defrost, the coil adds none.
            if (cr(cw::kSurfaceW) < x.r(fw::kCaseW)) {
                mC = r * cr(cw::kMoistureG);
                mwC = mC * cr(cw::kSurfaceW);
            }
        }
        caseBalance(x, rq, sC, nC, mC, mwC, p);
        x.set(fw::kProductT1, rq.tp1);
        if (x.i(fw::kCaseModel) == 1 || mAir <= 0.0f) {
            x.nset(rn, 17, x.r(fw::kCaseT));
            x.nset(rn, 21, x.r(fw::kCaseW));
        } else {
            x.nset(rn, 17, x.r(fw::kCaseT) + 0.5f * std::max(0.0f, (x.r(fw::kCaseT) - cr(cw::kSurfaceT)) *
                                                                     cr(cw::kSensibleG) / (mAir * cr(cw::kCp))));
            x.nset(rn, 21, x.r(fw::kCaseW) + 0.5f * std::max(0.0f, (x.r(fw::kCaseW) - cr(cw::kSurfaceW)) *
                                                                     cr(cw::kMoistureG) / mAir));
        }
        bool again;
        if (x.i(fw::kRefgOuter) > 0) {
            const bool second = defrostHour && k == 1;
            // The check stands first so that it runs even when a second pass is forced; swapping
            // the operands would skip it.
            again = outer.failed(second) || second;
        } else {
            again = (defrostHour && k == 1) || k == 1 || std::fabs(x.r(fw::kCaseT) - lastT) > 1.0e-3f ||
                    std::fabs(x.r(fw::kCaseW) - lastW) > 1.0e-7f;
        }
        lastT = x.r(fw::kCaseT);
        lastW = x.r(fw::kCaseW);
        if (!again) break;
    }
    // Surface moisture of the refrigerating portion and the phase heat shares.
    x.set(256, x.r(255));
    const float gs = r * x.r(250), g = gs - x.r(226);
    surfaceMoisture(x, {248, 249, 252, 253, 255, 256, 258, 259}, 0.0f, gs, g, x.r(fw::kProductT1), false);
    if (x.r(226) > 0.0f) {
        const bool losing = g < 0.0f;
        // A shrinking stock is split by its composition at the portion start, a growing one by
        // that at the end. With phase heat -1000 and parts of 3 and 1 in a total of 4, word 219
        // gets 750 and word 222 gets 250.
        const float kc = losing ? x.r(255) : x.r(256), ks = losing ? x.r(258) : x.r(259);
        const float total = losing ? x.r(248) : x.r(249);
        if (total > 0.0f) {
            x.set(219, -x.r(225) * kc / total);
            x.set(222, -x.r(225) * ks / total);
        }
    } else if (g >= 0.0f && g <= 1.0e-6f) {
        x.set(222, -x.r(225));
    }
    if (coil) aircoil_detail::endOfSolution(*coil);
    // Leaves the case state and conductance of each refrigerating exchange on its nodes. The
    // mismatch below is measured against these, so this mode has to come before the exchange
    // results.
    if (mode == 30) {
        x.nset(x.i(fw::kSens1), kSide, x.r(fw::kCaseT));
        x.nset(x.i(fw::kSens1), kG, rq.g1);
        x.nset(x.i(fw::kMoist1), kG, rq.m1);
        x.nset(x.i(fw::kMoist1), kSide, x.r(fw::kCaseW));
        if (x.zone2()) {
            x.nset(x.i(fw::kSens2), kSide, x.r(fw::kCaseT));
            x.nset(x.i(fw::kSens2), kG, rq.g2);
            x.nset(x.i(fw::kMoist2), kG, rq.m2);
            x.nset(x.i(fw::kMoist2), kSide, x.r(fw::kCaseW));
        }
        // Heat given up by the product over the hour plus its scheduled load, less the phase heat
        // charged to source water.
        x.set(220, (x.r(fw::kProductT0) - x.r(fw::kProductT1)) * x.r(fw::kProductCap) + (x.r(221) - x.r(222)));
        return;
    }
    // Mode 31: the exchange results of the hour.
    x.set(231, 0.0f);
    x.set(234, 0.0f);
    x.set(235, 0.0f);
    auto exchange = [&](int sens, int moist, const ZoneState& z, int uaWord, float frac, int tw, int ww,
                        const Portion& q, bool zone1) {
        const std::int32_t s = x.i(sens), m = x.i(moist);
        const float g = zone1 ? q.g1 : q.g2, mm = zone1 ? q.m1 : q.m2;
        const float dT = z.t - x.r(tw);
        const float heat = dT * g;
        x.nset(s, kHeat, heat);
        // Difference between the exchange at the case temperature stored on the node and at the
        // one now solved: 38 F stored, 38.5 F solved and a conductance of 200 give -100.
        x.nset(s, kMismatch, (x.nr(s, kSide) - x.r(tw)) * x.nr(s, kG));
        // Splits the sensible heat into conduction and infiltration. With a conductance of 20, a
        // fraction of 0.75 and 35 degrees, conduction is 525; if g is 25 the total is 875 and
        // infiltration gets the other 350.
        const float cond = x.r(uaWord) * frac * dT;
        x.set(231, x.r(231) + cond);
        x.set(234, x.r(234) + heat - cond);
        const float rate = (z.w - x.r(ww)) * mm;
        x.nset(m, kRate, rate);
        x.nset(m, kHeat, rate * 1061.0f);
        x.nset(m, kMismatch, (x.r(ww) - x.nr(m, kSide)) * x.nr(m, kG));
        x.set(235, x.r(235) + rate * 1061.0f);
    };
    exchange(fw::kSens1, fw::kMoist1, z1, 232, r, fw::kCaseT, fw::kCaseW, rq, true);
    // The defrost exchange uses the defrost portion's own conductances and case state, which are
    // filled only when fd is above zero.
    if (fd > 0.0f) exchange(fw::kSensDef1, fw::kMoistDef1, z1, 232, fd, fw::kCaseDefT, fw::kCaseDefW, dq, true);
    if (x.zone2()) {
        exchange(fw::kSens2, fw::kMoist2, z2, 233, r, fw::kCaseT, fw::kCaseW, rq, false);
        if (fd > 0.0f) exchange(fw::kSensDef2, fw::kMoistDef2, z2, 233, fd, fw::kCaseDefT, fw::kCaseDefW, dq, false);
    }
}

}  // namespace engine::fixture_detail

namespace engine {
// Gives code outside fixture_detail the same enthalpy curve, so water passed between models is
// valued alike.
float depositedWaterEnthalpy(float t) { return fixture_detail::depositH(t); }
}  // namespace engine
