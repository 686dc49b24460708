// Heat exchangers: the sub-record, the effectiveness of nine flow
// arrangements, evaluation and the inverse solutions of HX, the UA of a
// design duty and the design pass.
#include "engine/plt/hx.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/fortio/format.h"
#include "engine/messages.h"
#include "engine/plt/fluid.h"
#include "internal.h"

namespace engine {

using namespace plt;
namespace hw = plantwords::hx;
namespace hd = plantwords::hxdat;
namespace fs = plantwords::fluidsub;

namespace {

// Shared limit of the iterations in HX mode 3, HX_UA and the design from a given duty; the
// rated-UA design has its own limit of 10.
constexpr int kMaxPasses = 100;
// Several of the arrangement formulas divide by the capacity ratio, so below this value their
// common limit is used in their place.
constexpr float kTinyCr = 1.0e-6f;

// The base for every tolerance here: a quarter of it for HX and a tenth for HX_UA and HX_DESIGN.
// The fallback of 0.01, used without a parameter record, gives 0.0025 and 0.001.
float loadTolerance(const RunState& rs) {
    const std::int32_t params = rs.plt.ptrjsp.i(pw::ptrjsp::kParameters);
    return params > 0 ? R(rs, params, pw::params::kLoadTolerance) : 0.01f;
}

std::string ownerName(const RunState& rs, std::int32_t hx) { return nameOf(rs, I(rs, hx, hw::kOwner)); }

// Film resistance of one side: from its fluid sub-record, or the design
// resistance when the side has none.
float film(RunState& rs, std::int32_t hx, int fluidWord, int designWord, float flow) {
    const std::int32_t sub = I(rs, hx, fluidWord);
    return sub > 0 ? FLUIDFILM(rs, sub, flow) : R(rs, hx, designWord);
}

// Evaluation step: UA, capacity rates, effectiveness; returns the heat rate.
// The demand side's film resistance comes worked at demandFlow.
float evaluateWith(RunState& rs, std::int32_t hx, float supplyFlow, float supplyIn, float demandFlow, float demandIn,
                   float demandFilm) {
    // Expects the arrangement code and capacity factors to be in place already, which start does.
    // Besides returning the heat rate it leaves UA, both capacity rates, the effectiveness and
    // kEffCmin in hxdat, where the callers pick them up; a second evaluation overwrites them.
    auto& d = rs.plt.hxdat;
    // The two films and the wall are resistances in series. Films of 0.002 each and a wall of
    // 0.001 add up to 0.005, a UA of 200.
    const float total = film(rs, hx, hw::kSupplyFluid, hw::kSupplyFilm, supplyFlow) + R(rs, hx, hw::kWall) + demandFilm;
    d.setR(hd::kUa, total > 0.0f ? 1.0f / total : 0.0f);
    d.setR(hd::kCs, supplyFlow * R(rs, hx, hw::kSupplyFactor));
    d.setR(hd::kCd, demandFlow * R(rs, hx, hw::kDemandFactor));
    HX_EFF(rs);
    // With flow on both sides the two forms agree, as HX_EFF then makes the effectiveness UA /
    // Cmin. They differ when one flow is 0: the effectiveness is 0, but a plain conductance still
    // passes heat.
    const float ec = d.i(hd::kCode) == hw::kConductance ? d.r(hd::kUa) : d.r(hd::kEff) * d.r(hd::kCmin);
    d.setR(hd::kEffCmin, ec);
    // Positive heat flows from the demand side to the supply side. Every sign in this file follows
    // from that.
    return (demandIn - supplyIn) * ec;
}

float evaluate(RunState& rs, std::int32_t hx, float supplyFlow, float supplyIn, float demandFlow, float demandIn) {
    return evaluateWith(rs, hx, supplyFlow, supplyIn, demandFlow, demandIn,
                        film(rs, hx, hw::kDemandFluid, hw::kDemandFilm, demandFlow));
}

// The words every mode starts with: the arrangement and the capacity factors.
void start(RunState& rs, std::int32_t hx) {
    rs.plt.hxdat.setI(hd::kCode, I(rs, hx, hw::kCode));
    // kSupplyFactorAt is an index into the whole work array. It points either at a loop's factor,
    // which is copied in afresh, or at this same word, which then keeps the value HX_DESIGN
    // stored.
    setR(rs, hx, hw::kSupplyFactor, rs.aa.r(I(rs, hx, hw::kSupplyFactorAt)));
    setR(rs, hx, hw::kDemandFactor, rs.aa.r(I(rs, hx, hw::kDemandFactorAt)));
}

// Mode 1 with the demand film given.
void evaluateMode1(RunState& rs, std::int32_t hx, float& q, float supplyFlow, float supplyIn, float& supplyOut,
                   float demandFlow, float demandIn, float& demandOut, float demandFilm) {
    auto& d = rs.plt.hxdat;
    q = evaluateWith(rs, hx, supplyFlow, supplyIn, demandFlow, demandIn, demandFilm);
    const float cs = d.r(hd::kCs), cd = d.r(hd::kCd);
    // The supply side gains what the demand side loses. With 5000 of heat and a capacity rate of
    // 500, the supply warms by 10 and a demand rate of 1000 cools by 5. A side without flow leaves
    // at its inlet temperature.
    supplyOut = cs > 0.0f ? supplyIn + q / cs : supplyIn;
    demandOut = cd > 0.0f ? demandIn - q / cd : demandIn;
}

// A warning only: it sets no error status, and the caller keeps the temperatures it passed in.
void noFlow(RunState& rs, std::int32_t hx, const char* what) {
    MSGSIM(rs, -2);
    messageLine(rs, "Heat-Exchanger: " + ownerName(rs, hx) + " has no flow;");
    messageLine(rs, std::string("the ") + what + " temperatures are left unchanged.");
}

void uaError(RunState& rs, std::int32_t hx, float q, float sf, float si, float so, float df, float di, float dout,
             const char* why) {
    auto f = [](float v) { return fortio::editF(v, 10, 1); };
    // Ten blanks skip the duty column, so the demand figures stand below the matching supply
    // figures.
    const std::string pad(10, ' ');
    MSGSIM(rs, -1);
    messageLine(rs, "Heat-Exchanger: " + ownerName(rs, hx) + " has inconsistent");
    messageLine(rs, "design parameters:");
    messageLine(rs, "");
    messageLine(rs, "");
    messageLine(rs, " QhxDesign  Sup Flow    Sup Ti    Sup To");
    messageLine(rs, f(q) + f(sf) + f(si) + f(so));
    messageLine(rs, pad + "  Dem Flow    Dem Ti    Dem To");
    messageLine(rs, pad + f(df) + f(di) + f(dout));
    messageLine(rs, why);
    MESSAGEBOX(rs, "Inconsistent input parameters - cannot calc UA", "Heat-Exchanger errors");
    rs.setStatus(wctrl::kErrors);
}

}  // namespace

// Makes the record, appends it to the chain of heat exchangers and fixes where its capacity
// factors are read from. The fluid sub-records must be complete by then, because their model and
// loop words are read here and not again.
std::int32_t NEWHX(RunState& rs, std::int32_t owner, std::int32_t code, float ratedUa, std::int32_t supplyFluid,
                   float supplyShare, std::int32_t demandFluid, float demandShare) {
    const std::int32_t p = NEWRECORD(rs, hw::kWords);
    // No record could be made; the chain has not been touched yet.
    if (p == 0) return 0;
    rs.aa.setTxt(p + hw::kTag, 1, "$Sub");
    setI(rs, p, hw::kOwner, owner);
    setI(rs, p, hw::kCode, code);
    setR(rs, p, hw::kRatedUa, ratedUa);
    setR(rs, p, hw::kSupplyShare, supplyShare);
    setR(rs, p, hw::kDemandShare, demandShare);
    setI(rs, p, hw::kSupplyFluid, supplyFluid);
    setI(rs, p, hw::kDemandFluid, demandFluid);
    std::int32_t last = rs.plt.ptrplt.i(pw::ptr::kHxChain);
    if (last <= 0) {
        rs.plt.ptrplt.setI(pw::ptr::kHxChain, p);
        // Set once, with the first exchanger in the chain. The load tolerance therefore has to be
        // known before that one is made; a later change does not reach mode 3 of HX.
        rs.plt.hxdat.setR(hd::kTolerance, 0.25f * loadTolerance(rs));
    } else {
        const std::int64_t bound = wordsInUse(rs);
        // Looks for the tail from the head, with the words in use as the limit in case the links
        // form a ring.
        for (std::int64_t steps = 0; steps < bound; ++steps) {
            const std::int32_t next = I(rs, last, hw::kNext);
            if (next <= 0 || next == p) break;
            last = next;
        }
        setI(rs, last, hw::kNext, p);
        setI(rs, p, hw::kPrev, last);
    }
    // Loop fluid takes its capacity factor from the loop every call.
    auto factorAt = [&](std::int32_t sub, int own) -> std::int32_t {
        if (sub > 0) {
            const std::int32_t model = I(rs, sub, fs::kModel), loop = I(rs, sub, fs::kLoop);
            // Only the address is settled here. For these models with a loop, the loop's factor is
            // read at each call and so follows the loop's current fluid state; otherwise the
            // record's own word is used.
            if (model >= 11 && model <= 19 && loop > 0) return loop + plantwords::loopfluid::kCapacityFactor;
        }
        return p + own;
    };
    setI(rs, p, hw::kSupplyFactorAt, factorAt(supplyFluid, hw::kSupplyFactor));
    setI(rs, p, hw::kDemandFactorAt, factorAt(demandFluid, hw::kDemandFactor));
    return p;
}

// Works entirely through hxdat: the caller sets the code, UA and both capacity rates, and Cmin and
// the effectiveness come back. HX_UA uses this to try one UA after another without touching the
// record.
void HX_EFF(RunState& rs) {
    auto& d = rs.plt.hxdat;
    const int code = d.i(hd::kCode);
    const float cs = d.r(hd::kCs), cd = d.r(hd::kCd), ua = d.r(hd::kUa);
    const float cmin = cs < cd ? cs : cd;
    const float cmax = cs > cd ? cs : cd;
    d.setR(hd::kCmin, cmin);
    if (code < hw::kConductance || code > hw::kShellTube) return;  // unknown codes keep the last effectiveness
    if (!(cmin > 0.0f)) {
        d.setR(hd::kEff, 0.0f);  // no flow on one side: nothing is exchanged
        return;
    }
    // The number of transfer units and the capacity ratio are worked in double, since the formulas
    // below take differences of nearly equal exponentials.
    const double n = static_cast<double>(ua) / cmin;
    const double cr = cmax > 0.0f ? static_cast<double>(cmin) / cmax : 0.0;
    double e = 0.0;
    if (code == hw::kConductance) {
        // Chosen so that effectiveness times Cmin gives back UA. For this code the value may be
        // above 1.
        e = n;
    } else if (code == hw::kUniform || cr < kTinyCr) {
        e = 1.0 - std::exp(-n);  // the limit of every arrangement as Cr goes to 0
    } else {
        switch (code) {
        case hw::kCounterflow:
            // At equal capacity rates the general formula turns into 0 / 0, so its limit n / (1 +
            // n) takes over just before. With n = 2 and equal rates the result is 0.667.
            if (cr < 0.9999) {
                const double x = std::exp(-n * (1.0 - cr));
                e = (1.0 - x) / (1.0 - cr * x);
            } else {
                e = n / (1.0 + n);
            }
            break;
        // Cannot pass 1 / (1 + cr) however large n gets: with equal capacity rates it stops at
        // 0.5. HX_UA can therefore be asked for a duty this arrangement cannot reach.
        case hw::kParallel: e = (1.0 - std::exp(-n * (1.0 + cr))) / (1.0 + cr); break;
        case hw::kCrossUnmixed:
            e = 1.0 - std::exp((std::exp(-cr * std::pow(n, 0.78)) - 1.0) / (cr * std::pow(n, -0.22)));
            break;
        case hw::kCrossMixed:
            e = 1.0 / (1.0 / (1.0 - std::exp(-n)) + cr / (1.0 - std::exp(-n * cr)) - 1.0 / n);
            break;
        case hw::kCrossDemandMixed:
        case hw::kCrossSupplyMixed: {
            const float mixed = code == hw::kCrossDemandMixed ? cd : cs;
            // The exact comparison is sound because cmin is a copy of one of the two rates. When
            // the rates are equal both formulas give the same value, so the choice does not
            // matter.
            if (mixed == cmin) e = 1.0 - std::exp(-(1.0 - std::exp(-n * cr)) / cr);
            else e = (1.0 - std::exp(-cr * (1.0 - std::exp(-n)))) / cr;
            break;
        }
        case hw::kShellTube: {
            const double r = std::sqrt(1.0 + cr * cr);
            // With n = 0, x is 1 and the last term of the denominator becomes infinite, so the
            // effectiveness comes out as 0.
            const double x = std::exp(-n * r);
            e = 2.0 / (1.0 + cr + r * (1.0 + x) / (1.0 - x));
            break;
        }
        default: break;
        }
    }
    d.setR(hd::kEff, static_cast<float>(e));
}

// Mode 1 finds the heat and both outlets. The others take q as given and solve for one unknown:
// mode 2 the supply inlet, mode 3 the supply flow, mode 4 the demand inlet. Modes 2 to 4 also set
// the outlet of the side they solve and leave the other outlet alone.
void HX(RunState& rs, std::int32_t mode, std::int32_t hx, float& q, float& supplyFlow, float& supplyIn,
        float& supplyOut, float& demandFlow, float& demandIn, float& demandOut) {
    if (hx <= 0) return;
    auto& d = rs.plt.hxdat;
    start(rs, hx);
    switch (mode) {
    case 1:
        evaluateMode1(rs, hx, q, supplyFlow, supplyIn, supplyOut, demandFlow, demandIn, demandOut,
                      film(rs, hx, hw::kDemandFluid, hw::kDemandFilm, demandFlow));
        break;
    case 2: {
        // Run for what it leaves in hxdat; the returned heat is dropped. Films and effectiveness
        // depend on the flows and not on temperatures, so whatever supplyIn holds on entry does
        // not affect the answer.
        evaluate(rs, hx, supplyFlow, supplyIn, demandFlow, demandIn);
        const float ec = d.r(hd::kEffCmin), cs = d.r(hd::kCs);
        if (!(ec > 0.0f) || !(cs > 0.0f)) {
            noFlow(rs, hx, "supply");
            break;
        }
        // Turns q = (demandIn - supplyIn) * ec around. With a demand inlet of 180, q = 10000 and
        // ec = 500 the supply inlet is 160; a supply rate of 1000 then gives an outlet of 170.
        supplyIn = demandIn - q / ec;
        supplyOut = supplyIn + q / cs;
        break;
    }
    case 3: {
        // The incoming supply flow serves only as a guess, in spite of the name limit. The flow
        // found may be larger.
        const float target = q, qa = std::fabs(target), limit = supplyFlow;
        if (target == 0.0f) {  // nothing to move: no flow
            supplyFlow = 0.0f;
            supplyOut = supplyIn;
            break;
        }
        float f = R(rs, hx, hw::kDesignSupplyFlow);
        // Doubling needs a start above zero: the design flow, else the caller's flow, else 1.
        if (!(f > 0.0f)) f = limit > 0.0f ? limit : 1.0f;
        float flo = 0.0f, qlo = 0.0f, qq = 0.0f;
        // First stage: double the flow until the heat exceeds the target, keeping the last flow
        // that fell short as the lower end. If flows of 10, 20 and 40 give 200, 260 and 310, a
        // target of 300 lies between 20 and 40.
        for (int pass = 1;; ++pass) {
            qq = evaluate(rs, hx, f, supplyIn, demandFlow, demandIn);
            if (std::fabs(qq) > qa) break;
            flo = f;
            qlo = qq;
            f = 2.0f * f;
            if (pass >= kMaxPasses) {
                CNVGMSG2(rs, 1, "HX", I(rs, hx, hw::kOwner));
                break;
            }
        }
        float fhi = f, qhi = qq;
        // The caller's flow, pulled inside the bracket, is the first try; a repeated call with
        // nearly the same load can then finish in few passes. Without one, the first try is
        // interpolated between the ends.
        if (limit > 0.0f) f = std::min(fhi, std::max(limit, flo));
        else f = qhi != qlo ? flo + (fhi - flo) * (target - qlo) / (qhi - qlo) : fhi;
        const float tol = d.r(hd::kTolerance);
        for (int pass = 1;; ++pass) {
            qq = evaluate(rs, hx, f, supplyIn, demandFlow, demandIn);
            // A relative test, possible because a target of 0 has been dealt with above.
            if (std::fabs(1.0f - qq / target) < tol) break;
            // Magnitudes are compared so that the bracket closes the same way for heating and for
            // cooling.
            if (std::fabs(qq) > qa) {
                fhi = f;
                qhi = qq;
            } else {
                flo = f;
                qlo = qq;
            }
            // Straight interpolation can creep along from one end when the curve bends. Holding
            // the step between 0.15 and 0.85 cuts at least 15 percent off the bracket each time:
            // from 10 to 20 with heats of 200 and 300, a target of 290 asks for 0.9 and gets 0.85,
            // a flow of 18.5.
            const float w = qhi != qlo ? std::clamp((target - qlo) / (qhi - qlo), 0.15f, 0.85f) : 0.5f;
            f = flo + (fhi - flo) * w;
            if (pass >= kMaxPasses) {
                CNVGMSG2(rs, 2, "HX", I(rs, hx, hw::kOwner));
                break;
            }
        }
        supplyFlow = f;
        const float cs = d.r(hd::kCs);
        // Uses the heat worked out in the last evaluation, which can differ from the target by the
        // tolerance.
        supplyOut = cs > 0.0f ? supplyIn + qq / cs : supplyIn;
        break;
    }
    case 4: {
        evaluate(rs, hx, supplyFlow, supplyIn, demandFlow, demandIn);
        const float ec = d.r(hd::kEffCmin), cd = d.r(hd::kCd);
        if (!(ec > 0.0f) || !(cd > 0.0f)) {
            noFlow(rs, hx, "demand");
            break;
        }
        // The mirror of mode 2. With a supply inlet of 100, q = 10000 and ec = 500 the demand
        // inlet is 120; a demand rate of 1000 gives an outlet of 110.
        demandIn = supplyIn + q / ec;
        demandOut = demandIn - q / cd;
        break;
    }
    default: return;
    }
    // Reached by modes 1 to 4, including the no-flow cases, where the requested q is recorded. An
    // unknown mode returns before this.
    setR(rs, hx, hw::kLastQ, q);
}

// Pairs with HX_GIVENDEMANDFILM: a caller that varies only the supply side can work the demand
// film once and hand it back on each evaluation. The film holds for this exchanger and this demand
// flow only.
float HX_DEMANDFILM(RunState& rs, std::int32_t hx, float demandFlow) {
    if (hx <= 0) return 0.0f;
    return film(rs, hx, hw::kDemandFluid, hw::kDemandFilm, demandFlow);
}

// Gives the same results as mode 1 of HX and leaves the same words in hxdat. It repeats the
// arithmetic of start, evaluateWith and evaluateMode1, so a change in any of those has to be made
// here too.
void HX_GIVENDEMANDFILM(RunState& rs, std::int32_t hx, float demandFilm, float& q, float supplyFlow, float supplyIn,
                        float& supplyOut, float demandFlow, float demandIn, float& demandOut) {
    if (hx <= 0) return;
    // The steps of start and of mode 1 with the record's words read and
    // written through one checked span (the work array never moves).
    auto& d = rs.plt.hxdat;
    Word* w = rs.aa.span(hx, hw::kWords);
    d.setI(hd::kCode, w[hw::kCode].i());
    // Must come before the capacity rates below, which read the factor back from this word.
    w[hw::kSupplyFactor].setR(rs.aa.r(w[hw::kSupplyFactorAt].i()));
    w[hw::kDemandFactor].setR(rs.aa.r(w[hw::kDemandFactorAt].i()));
    const std::int32_t sub = w[hw::kSupplyFluid].i();
    const float supplyFilm = sub > 0 ? FLUIDFILM(rs, sub, supplyFlow) : w[hw::kSupplyFilm].r();
    const float total = supplyFilm + w[hw::kWall].r() + demandFilm;
    d.setR(hd::kUa, total > 0.0f ? 1.0f / total : 0.0f);
    d.setR(hd::kCs, supplyFlow * w[hw::kSupplyFactor].r());
    d.setR(hd::kCd, demandFlow * w[hw::kDemandFactor].r());
    HX_EFF(rs);
    const float ec = d.i(hd::kCode) == hw::kConductance ? d.r(hd::kUa) : d.r(hd::kEff) * d.r(hd::kCmin);
    d.setR(hd::kEffCmin, ec);
    q = (demandIn - supplyIn) * ec;
    const float cs = d.r(hd::kCs), cd = d.r(hd::kCd);
    supplyOut = cs > 0.0f ? supplyIn + q / cs : supplyIn;
    demandOut = cd > 0.0f ? demandIn - q / cd : demandIn;
    w[hw::kLastQ].setR(q);
}

// Finds the UA that moves q between the given inlets by correcting a guess with the ratio of
// wanted to computed heat. It returns 0 after reporting any failure, so callers test for a result
// above zero.
float HX_UA(RunState& rs, std::int32_t hx, float q, float supplyFlow, float supplyFactor, float supplyIn,
            float demandFlow, float demandFactor, float demandIn) {
    if (hx <= 0) return 0.0f;
    auto& d = rs.plt.hxdat;
    const int code = I(rs, hx, hw::kCode);
    d.setI(hd::kCode, code);
    const float t = 0.1f * loadTolerance(rs);
    const float cs = supplyFlow * supplyFactor, cd = demandFlow * demandFactor;
    d.setR(hd::kCs, cs);
    d.setR(hd::kCd, cd);
    // Start at the inlets so that a failure before the outlets are known still prints defined
    // figures.
    float supplyOut = supplyIn, demandOut = demandIn;
    auto fail = [&](const char* why) {
        uaError(rs, hx, q, supplyFlow, supplyIn, supplyOut, demandFlow, demandIn, demandOut, why);
        return 0.0f;
    };
    if (!(cs > 0.0f) || !(cd > 0.0f)) return fail("Supply or demand flow is zero.");
    // A plain conductance has no outlets worked out here; they stay at the inlets, and the
    // temperature tests below then compare only the two inlets.
    if (code != hw::kConductance) {
        supplyOut = supplyIn + q / cs;
        demandOut = demandIn - q / cd;
    }
    const float dt = demandIn - supplyIn;
    if (dt == 0.0f) return fail("Qhx has wrong sign for inlet temperatures.");
    // This is the UA if the full inlet difference acted over the whole surface. It is exact for a
    // plain conductance and a low first guess for the other arrangements, whose effectiveness
    // times Cmin stays below UA.
    float ua = q / dt;
    // Heat must have the same sign as demand inlet minus supply inlet. A q of 0 fails here as
    // well.
    if (!(ua > 0.0f)) return fail("Qhx has wrong sign for inlet temperatures.");
    if (q > 0.0f) {
        if (demandOut - 0.000001f < supplyIn) return fail("Supply inlet T is greater than or equal to demand outlet T.");
        if (demandIn - 0.000001f < supplyOut) return fail("Supply outlet T is greater than or equal to demand inlet T.");
    } else {
        if (demandOut + 0.000001f > supplyIn) return fail("Supply inlet T is less than or equal to demand outlet T.");
        if (demandIn + 0.000001f > supplyOut) return fail("Supply outlet T is less than demand inlet T.");
    }
    for (int pass = 1; pass <= kMaxPasses; ++pass) {
        d.setR(hd::kUa, ua);
        HX_EFF(rs);
        const float qc = d.r(hd::kEff) * d.r(hd::kCmin) * dt;
        // With no heat or a non-finite one the ratio would be useless, so the search ends in the
        // failure message.
        if (!(qc != 0.0f) || !std::isfinite(qc)) break;
        const float r = q / qc;
        // If the guess moves 200 where 300 is wanted, UA grows by 1.5. The correction is applied
        // before the test, so the value returned includes the last one.
        ua *= r;
        if (std::fabs(1.0f - r) < t) return ua;
    }
    // A duty beyond the arrangement's reach ends here too: parallel flow with equal rates asked
    // for an effectiveness of 0.6 passes the temperature tests, yet UA only keeps growing.
    return fail("UA calculation failed to converge.");
}

// Has two routes. With a rated UA the duty is worked out and written back to q; without one, q is
// the requirement and the UA is found from it. Either way the record ends up with design films, a
// wall resistance and both UA values.
void HX_DESIGN(RunState& rs, std::int32_t hx, float& q, float supplyFlow, float supplyFactor, float supplyIn,
               float demandFlow, float demandFactor, float demandIn) {
    if (hx <= 0) return;
    const float t = 0.1f * loadTolerance(rs);
    const float shareS = R(rs, hx, hw::kSupplyShare), shareD = R(rs, hx, hw::kDemandShare);
    // The wall gets what the two film shares leave, so a sum above 1 would make its resistance
    // negative. Nothing has been stored in the record at this point.
    if (shareS + shareD > 1.0f) {
        MSGSIM(rs, -1);
        messageLine(rs, "Heat-Exchanger supply-side and demand-side film");
        messageLine(rs, "resistances are inconsistent.  Component: " + ownerName(rs, hx));
        MESSAGEBOX(rs, "HT-EXCH design error - ABORTING", "HT-EXCHD Errors");
        rs.setStatus(wctrl::kErrors);
        return;
    }
    setR(rs, hx, hw::kDesignDt, demandIn - supplyIn);
    setR(rs, hx, hw::kDesignSupplyFlow, supplyFlow);
    setR(rs, hx, hw::kDesignDemandFlow, demandFlow);
    setR(rs, hx, hw::kSupplyFactor, supplyFactor);
    setR(rs, hx, hw::kDemandFactor, demandFactor);
    // A zero duty keeps the design flows and factors but sets no resistances. This holds for a
    // rated UA too, since q is the first estimate of the heat used to work out its films.
    if (q == 0.0f) return;
    const std::int32_t subS = I(rs, hx, hw::kSupplyFluid), subD = I(rs, hx, hw::kDemandFluid);
    // Design film resistances of both sides from their rated ones.
    auto films = [&](float ratedS, float ratedD, float heat) {
        float designS = ratedS, designD = ratedD;
        // A side without a fluid sub-record keeps its rated film as the design film. The demand
        // side gets the heat with its sign reversed because it gives up what the supply side
        // takes.
        if (subS > 0) FLUIDFILM_DESIGN(rs, 1, subS, ratedS, designS, supplyFlow, supplyIn, heat);
        if (subD > 0) FLUIDFILM_DESIGN(rs, 1, subD, ratedD, designD, demandFlow, demandIn, -heat);
        setR(rs, hx, hw::kSupplyFilm, designS);
        setR(rs, hx, hw::kDemandFilm, designD);
    };
    const float rated = R(rs, hx, hw::kRatedUa);
    if (rated != 0.0f) {
        setR(rs, hx, hw::kUaRated, rated);
        const float total = 1.0f / rated;
        // A rated UA of 200 is a total resistance of 0.005. With shares of 0.4 and 0.4 each rated
        // film is 0.002 and the wall 0.001. The wall stays fixed while the films move to design
        // conditions.
        setR(rs, hx, hw::kWall, total * (1.0f - shareS - shareD));
        float qd = q, qp = 0.0f;
        // The films depend on the heat and the heat on the films, so the two are worked in turn
        // until the duty settles. After ten passes the latest duty is used.
        for (int pass = 1; pass <= 10; ++pass) {
            films(total * shareS, total * shareD, qd);
            // HX takes its flows and temperatures by reference, so copies are passed to keep the
            // design conditions unchanged; only qd is wanted back.
            float f1 = supplyFlow, f2 = demandFlow, ti = supplyIn, di = demandIn, so = 0.0f, dout = 0.0f;
            HX(rs, 1, hx, qd, f1, ti, so, f2, di, dout);
            if (qd != 0.0f && std::fabs(1.0f - qp / qd) < t) break;
            // Averaging with the previous duty from the sixth pass on damps a result that swings
            // between two values: 110 after 100 continues as 105.
            if (pass >= 6) qd = 0.5f * (qd + qp);
            qp = qd;
        }
        const float sum = R(rs, hx, hw::kSupplyFilm) + R(rs, hx, hw::kWall) + R(rs, hx, hw::kDemandFilm);
        setR(rs, hx, hw::kUaDesign, sum > 0.0f ? 1.0f / sum : 0.0f);
        setR(rs, hx, hw::kDesignQ, qd);
        setR(rs, hx, hw::kLastQ, qd);
        q = qd;
        return;
    }
    const float ua = HX_UA(rs, hx, q, supplyFlow, supplyFactor, supplyIn, demandFlow, demandFactor, demandIn);
    // HX_UA has already reported the reason. The flows and factors stored above remain, but no UA
    // or film is set.
    if (!(ua > 0.0f)) return;
    setR(rs, hx, hw::kUaDesign, ua);
    // First guess of the rated total resistance, a tenth of the design one; the loop scales it
    // until the design films and wall together give the required UA.
    float total = 0.1f / ua;
    for (int pass = 1;; ++pass) {
        setR(rs, hx, hw::kWall, total * (1.0f - shareS - shareD));
        films(total * shareS, total * shareD, q);
        const float sum = R(rs, hx, hw::kSupplyFilm) + R(rs, hx, hw::kWall) + R(rs, hx, hw::kDemandFilm);
        const float ua2 = sum > 0.0f ? 1.0f / sum : 0.0f;
        if (std::fabs(1.0f - ua2 / ua) < t) break;
        // Too high a UA means too little resistance, so the total grows by the same ratio. The
        // clamp limits one step: 500 found against 200 wanted asks for 2.5 and gets 1.5.
        total *= std::clamp(ua2 / ua, 0.5f, 1.5f);
        if (pass >= kMaxPasses) {
            CNVGMSG2(rs, 1, "HX_Design", I(rs, hx, hw::kOwner));
            break;
        }
    }
    // The total here is the resistance at rated conditions, so its inverse is the rated UA, while
    // kUaDesign keeps the one found from the duty.
    setR(rs, hx, hw::kUaRated, 1.0f / total);
    setR(rs, hx, hw::kDesignQ, q);
}

}  // namespace engine
