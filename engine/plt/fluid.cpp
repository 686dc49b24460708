// Fluid properties and the fluid side of the plant's components: FLUID
// set-up, property evaluation, the fluid-properties sub-record with its
// pressure-drop, flow and film routines.
#include "engine/plt/fluid.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/curves.h"
#include "engine/messages.h"
#include "internal.h"

namespace engine {

using namespace plt;
namespace fl = plantwords::fluid;
namespace lf = plantwords::loopfluid;
namespace fs = plantwords::fluidsub;

namespace {

// Gravity in feet per second squared; it turns velocity squared into head in the pressure-drop
// formulas.
constexpr float kG = 32.174f;
constexpr float kGpmToCfm = 0.1338688f;  // cubic feet per gallon
// Shared by the friction solve and the flow solve. FLUIDFLOW calls friction inside its own loop,
// so both limits can apply in one call.
constexpr int kMaxIterations = 100;

// The zeros are what evaluate returns when there is no fluid, so code that divides by a property
// has to test it first.
struct Props {
    float density = 0, viscosity = 0, specificHeat = 0, conductivity = 0;
};

// One property: the low curve alone, or the blend with the high curve.
float property(RunState& rs, std::int32_t component, std::int32_t fluidRec, int lowWord, float t, float conc) {
    // Each property has a low curve, and kHighOffset words further on a high one that may be 0.
    // H2OSETUP must have turned the curve numbers into curve records before this is called.
    const std::int32_t low = I(rs, fluidRec, lowWord);
    const std::int32_t high = I(rs, fluidRec, lowWord + fl::kHighOffset);
    if (high != 0) return CURVESPLINE(rs, 1, component, low, high, t, conc);
    return CURVE(rs, component, low, t, conc);
}

float viscosityAt(RunState& rs, std::int32_t component, std::int32_t fluidRec, float t, float conc) {
    // The curve holds the base-10 logarithm of the viscosity: a curve value of 0 gives kCentipoise
    // itself, and 1 gives ten times that.
    return std::pow(10.0f, property(rs, component, fluidRec, fl::kLowLogViscosity, t, conc)) * fl::kCentipoise;
}

Props evaluate(RunState& rs, std::int32_t component, std::int32_t fluidRec, float t, float conc) {
    Props p;
    if (fluidRec <= 0) return p;
    p.density = property(rs, component, fluidRec, fl::kLowDensity, t, conc);
    p.viscosity = viscosityAt(rs, component, fluidRec, t, conc);
    p.specificHeat = property(rs, component, fluidRec, fl::kLowSpecificHeat, t, conc);
    p.conductivity = property(rs, component, fluidRec, fl::kLowConductivity, t, conc);
    return p;
}

Props rated(RunState& rs, std::int32_t sub) {
    Props p;
    // Uses the rated fluid, temperature and concentration kept in the sub-record, which may differ
    // from the fluid the loop runs on.
    H2OPROP_RATED(rs, I(rs, sub, fs::kRatedFluid), R(rs, sub, fs::kRatedTemp), R(rs, sub, fs::kRatedConc), p.density,
                  p.viscosity, p.specificHeat, p.conductivity);
    return p;
}

// The loop's fluid state as the hour left it.
struct LoopProps {
    float density, specificHeat, conductivity, viscosity, densityPerViscosity, prandtl333, capacity;
    bool powerLaws;
};
LoopProps loopProps(const RunState& rs, std::int32_t sub) {
    // Reads the words H2OPROP_FT stores in the loop record, so the values are only as recent as
    // its last call. Without a loop everything is 0 and the power laws are off.
    const std::int32_t lp = I(rs, sub, fs::kLoop);
    if (lp <= 0) return {0, 0, 0, 0, 0, 0, 0, false};
    return {R(rs, lp, lf::kDensity),   R(rs, lp, lf::kSpecificHeat),        R(rs, lp, lf::kConductivity),
            R(rs, lp, lf::kViscosity), R(rs, lp, lf::kDensityPerViscosity), R(rs, lp, lf::kPrandtl333),
            R(rs, lp, lf::kCapacityFactor), I(rs, lp, lf::kModelFlag) == lf::kPowerLaws};
}

// What the hourly pressure-drop and flow solves read of the loop's fluid:
// whether it runs on the power laws and its density over viscosity (reading
// the loop's whole property set on every call cost a good part of a
// power-law drop).
struct DropProps {
    float densityPerViscosity;
    bool powerLaws;
};
[[gnu::always_inline]] inline DropProps dropProps(const RunState& rs, std::int32_t sub) {
    // Must follow the same rule as loopProps for a missing loop: density over viscosity 0, which
    // makes the Reynolds number in FLUIDDP 0 and ends that call early.
    const std::int32_t lp = I(rs, sub, fs::kLoop);
    if (lp <= 0) return {0, false};
    return {R(rs, lp, lf::kDensityPerViscosity), I(rs, lp, lf::kModelFlag) == lf::kPowerLaws};
}

// A tube-model sub-record needs a positive rated velocity and diameter (both
// divide); otherwise an error names the owner (status 1).
bool tubeGeometryOk(RunState& rs, std::int32_t sub, std::string_view routine) {
    if (R(rs, sub, fs::kRatedVelocity) > 0.0f && R(rs, sub, fs::kDiameter) > 0.0f) return true;
    errorBox(rs,
             {"Plant: " + trimmed(componentName(rs, JPARENT(rs, sub))) + " has a fluid side without",
              "a positive rated velocity and tube diameter (" + std::string(routine) + ")."},
             "Plant design error - fluid side without velocity or diameter", "Fluid Errors");
    return false;
}

// Darcy friction factor at Reynolds number re: 64 / Re when laminar, the
// Colebrook relation when turbulent, a linear blend between.
float friction(RunState& rs, std::int32_t sub, float re, float start, int code, std::string_view label) {
    // Needs re above 0 when laminar, because of the division. The relative roughness comes from
    // FLUIDDP_DESIGN, so that routine has to run before the hourly calls.
    const float reLam = R(rs, sub, fs::kReLaminar);
    if (re <= reLam) return 64.0f / re;
    const float rel = R(rs, sub, fs::kRelRough);
    // The iteration works on the square root of the factor. A start near the answer saves passes,
    // which is why callers hand in the last factor they found; 0.02 serves when there is none.
    float s = std::sqrt(start > 0.0f ? start : 0.02f);
    bool converged = false;
    for (int it = 1; it <= kMaxIterations; ++it) {
        // One pass yields 1 / sqrt(f) from the current guess. At re 100000 with no roughness, a
        // start of 0.02 gives 0.0178, then 0.0180, and settles there.
        const float g = 1.74f - 2.0f * std::log10(rel + 18.7f / (re * s));
        // The test compares the old and new roots before s is replaced, so the value returned is
        // the newer of the two.
        const bool done = std::fabs(1.0f - g * s) < 0.001f;
        s = 1.0f / g;
        if (done) {
            converged = true;
            break;
        }
    }
    // Failure to settle is only reported; the last value is still used.
    if (!converged) CNVGMSG2(rs, code, label, sub);
    float f = s * s;
    // The weight runs from 0 at the laminar limit to 1 at the turbulent one, so the factor has no
    // jump at either end. With limits 2000 and 4000, re 3000 takes half of each.
    if (re < R(rs, sub, fs::kReTurbulent)) {
        const float w = (re - reLam) * R(rs, sub, fs::kReSpanInv);
        f = (64.0f / re) * (1.0f - w) + f * w;
    }
    return f;
}

// Flow at rated conditions that carries the same heat as `flow` of the loop fluid.
float ratedFlowOf(const RunState& rs, std::int32_t sub, float flow, const Props& r, const LoopProps& l) {
    // A rated flow that is given wins. Otherwise density times specific heat sets the ratio: a
    // flow of 100 with 60 in the loop and 62.4 at rating gives 96.2. Without rated properties the
    // flow is returned unchanged.
    const float given = R(rs, sub, fs::kRatedFlow);
    if (given > 0.0f) return given;
    const float rc = r.density * r.specificHeat;
    return rc > 0.0f ? flow * (l.density * l.specificHeat) / rc : flow;
}

// A power x^n kept for the bases last seen: the hour's passes ask the same
// bases again and again. Each slot packs the base's bits (high half) with the
// result's (low half) in one word, read and written whole, so runs on other
// threads never see half an entry; a power is a pure function of the base's
// bits, so one table serves every run. A zero entry (the table's start)
// stands for base 0, whose power is 0 for the positive exponents kept here:
// it answers right too.
template <unsigned Slots>
inline float keptPower(std::atomic<std::uint64_t> (&table)[Slots], float x, float n) {
    static_assert((Slots & (Slots - 1)) == 0, "a power of two of slots");
    const std::uint32_t key = std::bit_cast<std::uint32_t>(x);
    // The shifts fold the upper bits of the base into the index, since simple values such as 0.5
    // or 2 have low bits that are all 0. The mask works only with a power of two. Two bases
    // sharing a slot overwrite each other, which costs a new pow and not a wrong answer.
    std::atomic<std::uint64_t>& slot = table[(key ^ (key >> 8) ^ (key >> 16)) & (Slots - 1)];
    const std::uint64_t e = slot.load(std::memory_order_relaxed);
    // The whole base is compared, not just the slot. Relaxed order is enough because the word
    // carries its own key and no other data depends on it.
    if (static_cast<std::uint32_t>(e >> 32) == key) return std::bit_cast<float>(static_cast<std::uint32_t>(e));
    const float v = std::pow(x, n);
    slot.store((static_cast<std::uint64_t>(key) << 32) | std::bit_cast<std::uint32_t>(v), std::memory_order_relaxed);
    return v;
}

// |flow|^1.852 of the power-law pressure drop.
constexpr float kPowerLawExponent = 1.852f;
// The key holds the base but not the exponent, so each table must serve a single exponent.
std::atomic<std::uint64_t> powerLawTable[256];

inline float keptPowerLaw(float magnitude) { return keptPower(powerLawTable, magnitude, kPowerLawExponent); }

// A negative base with a fractional exponent would give NaN, so the power is taken of the
// magnitude and the sign put back: -2 gives about -3.61.
float signedPowerLaw(float x) { return std::copysign(keptPowerLaw(std::fabs(x)), x); }

// The film powers flow^0.8 and flow^0.5 of the power-law films, kept per
// exponent for the flows last seen: a coil's air film is asked at the same
// few fan fractions every pass, a refrigerant film below its floor at the
// floor. Other exponents are worked afresh.
std::atomic<std::uint64_t> filmPowers08[64];
std::atomic<std::uint64_t> filmPowers05[64];

inline float filmPower(float x, float n) {
    // The exponents are matched bit for bit, which works because FLUIDFILM_DESIGN stores these
    // same 0.8f and 0.5f constants.
    const std::uint32_t nb = std::bit_cast<std::uint32_t>(n);
    if (nb == std::bit_cast<std::uint32_t>(0.8f)) return keptPower(filmPowers08, x, 0.8f);
    if (nb == std::bit_cast<std::uint32_t>(0.5f)) return keptPower(filmPowers05, x, 0.5f);
    return std::pow(x, n);
}

}  // namespace

// Takes a magnitude; a negative x would come back as NaN.
float plt::powerLawPow(float x) { return keptPowerLaw(x); }

void H2OSETUP(RunState& rs, std::int32_t fluidRec) {
    // Replaces curve numbers with curve records in the same words, so it must run once per fluid
    // and before any property is evaluated. Entries of 0 stay 0 and mean no curve.
    for (int w = fl::kFreezeCurve; w <= fl::kHighDensity + 3; ++w) {
        const std::int32_t n = I(rs, fluidRec, w);
        if (n > 0) setI(rs, fluidRec, w, JCURVE(rs, n));
    }
    for (int w = fl::kLowDensity; w <= fl::kLowConductivity; ++w) {
        const std::int32_t low = I(rs, fluidRec, w), high = I(rs, fluidRec, w + fl::kHighOffset);
        if (high == 0 || low == 0) continue;
        // Compares the top of the low curve with the bottom of the high one. A maximum of 100 with
        // a minimum of 101 is reported, a minimum of 102 is not. Only a message is written; the
        // curves are left as they are.
        if (std::fabs(R(rs, low, curve::kXMax) - R(rs, high, curve::kXMin)) < 2.0f) {
            MSGSIM(rs, -2);
            messageLine(rs, "FLUID: " + componentName(rs, fluidRec) + " has inconsistent limits");
            messageLine(rs, "between the low and high temperature curves.");
            messageLine(rs, "The MAX-T of " + componentName(rs, low) + " should be at least 2F");
            messageLine(rs, "different than the MIN-T of " + componentName(rs, high));
        }
    }
}

void H2OPROP_RATED(RunState& rs, std::int32_t fluidRec, float t, float conc, float& density, float& viscosity,
                   float& specificHeat, float& conductivity) {
    // The fluid stands in as its own component here, as there is no loop to name in the curve
    // calls.
    const Props p = evaluate(rs, fluidRec, fluidRec, t, conc);
    density = p.density;
    viscosity = p.viscosity;
    specificHeat = p.specificHeat;
    conductivity = p.conductivity;
}

void H2OPROP_FT(RunState& rs, std::int32_t loopRec, float t) {
    const std::int32_t f = I(rs, loopRec, lf::kFluid);
    // A loop without a fluid keeps whatever properties it already has.
    if (f <= 0) return;
    const Props p = evaluate(rs, loopRec, f, t, R(rs, loopRec, lf::kConcentration));
    setR(rs, loopRec, lf::kDensity, p.density);
    setR(rs, loopRec, lf::kSpecificHeat, p.specificHeat);
    setR(rs, loopRec, lf::kConductivity, p.conductivity);
    setR(rs, loopRec, lf::kViscosity, p.viscosity);
    // The viscosity is per second and the conductivity per hour, hence the 3600. Water with
    // viscosity 0.00067, specific heat 1 and conductivity 0.35 gives a Prandtl number of about
    // 6.9. The power is stored because the film routines need it in that form.
    const float pr = p.conductivity > 0.0f ? p.viscosity * 3600.0f * p.specificHeat / p.conductivity : 0.0f;
    setR(rs, loopRec, lf::kPrandtl333, std::pow(pr, 0.333f));
    // Heat carried per hour by one gallon a minute for each degree: 62.4 x 0.1338688 x 1 x 60 is
    // about 501 for water.
    setR(rs, loopRec, lf::kCapacityFactor, p.density * kGpmToCfm * p.specificHeat * 60.0f);
    setR(rs, loopRec, lf::kDensityPerViscosity, p.viscosity > 0.0f ? p.density / p.viscosity : 0.0f);
}

std::int32_t NEWFLUIDPROPERTIES(RunState& rs, std::int32_t owner, std::int32_t loop, std::int32_t model,
                                float ratedVelocity, float reTurbulent, float reLaminar, float laminarRatio,
                                float areaFactor, float length, float diameterInches, float roughness,
                                std::int32_t ratedFluid, float ratedConc, float ratedTemp, float ratedFlow,
                                float fixedDp) {
    const std::int32_t p = NEWRECORD(rs, fs::kWords);
    // No record could be had; the 0 is passed on and nothing is stored.
    if (p == 0) return 0;
    rs.aa.setTxt(p + fs::kTag, 1, "$Sub");
    setI(rs, p, fs::kOwner, owner);
    setI(rs, p, fs::kModel, model);
    setR(rs, p, fs::kRatedVelocity, ratedVelocity);
    setR(rs, p, fs::kReTurbulent, reTurbulent);
    setR(rs, p, fs::kReLaminar, reLaminar);
    setR(rs, p, fs::kLaminarRatio, laminarRatio);
    setR(rs, p, fs::kAreaFactor, areaFactor);
    setR(rs, p, fs::kLength, length);
    // Inches become feet here, while the roughness stays in inches until FLUIDDP_DESIGN converts
    // it.
    setR(rs, p, fs::kDiameter, diameterInches * 0.0833333f);
    setR(rs, p, fs::kRoughness, roughness);
    setI(rs, p, fs::kRatedFluid, ratedFluid);
    setR(rs, p, fs::kRatedConc, ratedConc);
    setR(rs, p, fs::kRatedTemp, ratedTemp);
    setR(rs, p, fs::kRatedFlow, ratedFlow);
    setR(rs, p, fs::kFixedDp, fixedDp);
    setI(rs, p, fs::kLoop, loop);
    // With equal limits the inverse is not set. It is not needed then, because the blend between
    // laminar and turbulent can never be entered.
    if (reTurbulent - reLaminar > 0.0f) setR(rs, p, fs::kReSpanInv, 1.0f / (reTurbulent - reLaminar));
    return p;
}

float FLUIDDP_DESIGN(RunState& rs, std::int32_t sub, float flow, float designDp) {
    // Stored before the early returns, because FLUIDDP answers with this value for models that are
    // not tubes.
    setR(rs, sub, fs::kDesignDp, designDp);
    const float fixed = R(rs, sub, fs::kFixedDp);
    if (I(rs, sub, fs::kModel) != fs::kTube || flow == 0.0f) return designDp + fixed;
    if (!tubeGeometryOk(rs, sub, "FluidDP_Design")) return designDp + fixed;
    const float d = R(rs, sub, fs::kDiameter);
    // The wall roughness is given in inches, like the diameter argument.
    setR(rs, sub, fs::kRelRough, 2.0f * R(rs, sub, fs::kRoughness) * 0.0833333f / d);
    const Props r = rated(rs, sub);
    const LoopProps l = loopProps(rs, sub);
    const float vr = R(rs, sub, fs::kRatedVelocity);
    float length = R(rs, sub, fs::kLength);
    // Without a length, one is found that gives the design drop at the rated velocity. With a drop
    // of 10, diameter 0.05, friction 0.03 and velocity 5 it is 42.9. The drop returned can still
    // differ from designDp, since it is worked out at the design flow with the loop's fluid.
    if (length <= 0.0f) {
        const float reRated = r.density * vr * d / r.viscosity;
        const float f = friction(rs, sub, reRated, 0.02f, 1, "FluidDP_Design");
        length = designDp * d * 2.0f * kG / (f * vr * vr);
    }
    const float q = std::fabs(flow);
    const float qr = ratedFlowOf(rs, sub, q, r, l);
    // Velocity follows flow in proportion: a flow of 50 against a rated 40 at velocity 4 gives 5.
    const float v = q * vr / qr;
    const float re = l.density * d * v / l.viscosity;
    const float f = friction(rs, sub, re, 0.02f, 1, "FluidDP_Design");
    const float drop = f * length / d * v * v / (2.0f * kG);
    setR(rs, sub, fs::kPipeLength, length);
    // The factor is kept twice, as the separate starting guesses of FLUIDFLOW and FLUIDDP. Each
    // routine then updates its own, so one solve does not disturb the other.
    setR(rs, sub, fs::kFrictionFlow, f);
    setR(rs, sub, fs::kFrictionDp, f);
    setR(rs, sub, fs::kMinFilmFlow, 0.3f * q);
    setR(rs, sub, fs::kVelocity, v);
    setR(rs, sub, fs::kVelPerFlow, v / q);
    setR(rs, sub, fs::kFlowPerVel, q / v);
    // Everything in the drop formula except friction and velocity, so the hourly drop is f x head
    // x v x v and FLUIDFLOW can invert it by the reciprocal.
    const float head = length / (2.0f * kG * d);
    setR(rs, sub, fs::kHeadFactor, head);
    setR(rs, sub, fs::kHeadFactorInv, 1.0f / head);
    // Puts the power law through the design point. A drop of 10 at flow 100 gives a coefficient of
    // about 0.00198, and half the flow then gives 2.77. The fixed drop is left out, as the callers
    // treat it apart.
    const float coef = drop / std::pow(q, 1.852f);
    setR(rs, sub, fs::kDpCoef, coef);
    setR(rs, sub, fs::kDpCoefInv, coef > 0.0f ? 1.0f / coef : 0.0f);
    return drop + fixed;
}

float FLUIDDP(RunState& rs, std::int32_t sub, float flow) {
    // Without flow there is no drop at all, not even the fixed part.
    if (flow == 0.0f) return 0.0f;
    // The sub-record's words through one checked span.
    Word* const S = rs.aa.span(static_cast<std::int64_t>(sub) + 1, fs::kWords) - 1;
    // Other models have no flow dependence: any flow other than 0 meets the full design drop.
    if (S[fs::kModel].i() != fs::kTube) return S[fs::kDesignDp].r() + S[fs::kFixedDp].r();
    const DropProps l = dropProps(rs, sub);
    float drop;
    if (l.powerLaws) {
        drop = S[fs::kDpCoef].r() * signedPowerLaw(flow);
    } else {
        const float v = std::fabs(flow) * S[fs::kVelPerFlow].r();
        const float re = v * S[fs::kDiameter].r() * l.densityPerViscosity;
        // Written as a negated test so that NaN is caught too. It protects the division in
        // friction, and a sub-record without a loop leaves here with only the fixed drop.
        if (!(re > 0.0f)) return S[fs::kFixedDp].r();
        const float f = friction(rs, sub, re, S[fs::kFrictionDp].r(), 1, "FluidDP");
        // Kept as the start of the next call, which usually asks about a similar flow.
        S[fs::kFrictionDp].setR(f);
        drop = std::copysign(f * S[fs::kHeadFactor].r() * v * v, flow);
    }
    return drop + S[fs::kFixedDp].r();
}

float FLUIDFLOW(RunState& rs, std::int32_t sub, float dp) {
    // The reverse of FLUIDDP: the fixed part comes off first, and if nothing is left to drive the
    // fluid the flow is 0.
    const float net = dp - R(rs, sub, fs::kFixedDp);
    if (net <= 0.0f) return 0.0f;
    // The drop of the other models does not depend on flow, so no flow can be found from it.
    if (I(rs, sub, fs::kModel) != fs::kTube) return 0.0f;
    const DropProps l = dropProps(rs, sub);
    // The exponent is 1 / 1.852. With the coefficient from a drop of 10 at flow 100, a net drop of
    // 2.77 returns a flow of 50.
    if (l.powerLaws) return std::pow(net * R(rs, sub, fs::kDpCoefInv), 0.5399568f);
    // Starts from the velocity of the last solve, or of the design. The start must be positive,
    // because the loop divides by it.
    float v = R(rs, sub, fs::kVelocity);
    if (!(v > 0.0f)) v = 1.0f;
    const float d = R(rs, sub, fs::kDiameter), hInv = R(rs, sub, fs::kHeadFactorInv);
    bool converged = false;
    for (int it = 1; it <= kMaxIterations; ++it) {
        const float re = v * d * l.densityPerViscosity;
        const float f = friction(rs, sub, re, R(rs, sub, fs::kFrictionFlow), 2, "FluidFlow");
        setR(rs, sub, fs::kFrictionFlow, f);
        // Friction depends on velocity and velocity on friction, so the two are worked in turn
        // until the velocity moves by less than 0.1%.
        const float vNew = std::sqrt(net * hInv / f);
        const bool done = std::fabs(1.0f - vNew / v) < 0.001f;
        v = vNew;
        if (done) {
            converged = true;
            break;
        }
    }
    // As in friction, the last value is used even when the solve did not settle.
    if (!converged) CNVGMSG2(rs, 1, "FluidFlow", sub);
    setR(rs, sub, fs::kVelocity, v);
    return v * R(rs, sub, fs::kFlowPerVel);
}

void FLUIDFILM_DESIGN(RunState& rs, std::int32_t mode, std::int32_t sub, float& ratedResistance,
                      float& designResistance, float designFlow, float enteringTemp, float heatRate) {
    const std::int32_t model = I(rs, sub, fs::kModel);
    // Mode 1 takes the rated resistance as given and derives the design one; other modes go the
    // opposite way. Where no flow correction can be made, the given one is simply copied.
    auto equalise = [&] {
        if (mode == 1) designResistance = ratedResistance;
        else ratedResistance = designResistance;
    };
    if (model == fs::kNone || designFlow == 0.0f) {
        equalise();
        setR(rs, sub, fs::kFilmResistance, designResistance);
        return;
    }
    const float q = std::fabs(designFlow);
    if (model == fs::kPower05 || model == fs::kPower08 || model == fs::kPower08b) {
        const float n = model == fs::kPower05 ? 0.5f : 0.8f;
        equalise();
        float h = designResistance > 0.0f ? 1.0f / designResistance : 0.0f;
        const float qr = R(rs, sub, fs::kRatedFlow);
        // Moves the coefficient from the rated to the design flow. Dividing by the design flow's
        // power on the next line cancels that flow again, so the hourly film has the given
        // resistance at the rated flow, or at the design flow when no rated flow is given.
        if (qr > 0.0f) h *= std::pow(q / qr, n);
        setR(rs, sub, fs::kFilmCoef, h / std::pow(q, n));
        setR(rs, sub, fs::kFilmExp, n);
        // Below 30% of the larger of the two flows, FLUIDFILM holds the film constant.
        setR(rs, sub, fs::kMinFilmFlow, 0.3f * std::max(qr, q));
        setR(rs, sub, fs::kFilmResistance, designResistance);
        return;
    }
    if (model != fs::kTube) {
        setR(rs, sub, fs::kFilmResistance, designResistance);
        return;
    }
    if (!tubeGeometryOk(rs, sub, "FluidFilm_Design")) {
        equalise();
        setR(rs, sub, fs::kFilmResistance, designResistance);
        return;
    }
    const float d = R(rs, sub, fs::kDiameter), vr = R(rs, sub, fs::kRatedVelocity);
    const float reT = R(rs, sub, fs::kReTurbulent), reL = R(rs, sub, fs::kReLaminar);
    const Props r = rated(rs, sub);
    const LoopProps l = loopProps(rs, sub);
    // 1. Rated turbulent coefficient.
    const float reR = r.density * vr * d / r.viscosity;
    // The 3600 brings the viscosity to the hourly basis of the conductivity, as in H2OPROP_FT.
    const float prR = r.viscosity * 3600.0f * r.specificHeat / r.conductivity;
    // The Sieder-Tate turbulent relation without its viscosity ratio, which step 5 supplies for
    // the design point.
    const float hR = 0.027f * r.conductivity / d * std::pow(reR, 0.8f) * std::pow(prR, 0.333f);
    // 2. Rated flow.
    const float qr = ratedFlowOf(rs, sub, q, r, l);
    setR(rs, sub, fs::kMinFilmFlow, 0.3f * qr);
    // 3. Laminar constant: the laminar value is laminar_ratio x the turbulent one at re_turbulent.
    const float cl = hR * std::pow(reT / reR, 0.8f) * R(rs, sub, fs::kLaminarRatio) /
                     (r.conductivity * std::pow(prR * reT, 0.333f));
    // 4. Design coefficient.
    const float v = q * vr / qr;
    // From here on the loop's own fluid is used, at the velocity the design flow gives.
    const float re = v * l.density * d / l.viscosity;
    const float hl = cl * l.conductivity * std::pow(re, 0.333f) * l.prandtl333;
    const float ht = 0.027f * l.conductivity / d * std::pow(re, 0.8f) * l.prandtl333;
    float h;
    if (re <= reL) h = hl;
    else if (re >= reT) h = ht;
    else {
        // The same weight as in friction, so the film meets the laminar and turbulent values at
        // its two ends without a jump.
        const float w = (re - reL) * R(rs, sub, fs::kReSpanInv);
        h = (1.0f - w) * hl + w * ht;
    }
    // 5. Bulk-to-wall viscosity correction.
    const std::int32_t lp = I(rs, sub, fs::kLoop);
    const std::int32_t lfluid = lp > 0 ? I(rs, lp, lf::kFluid) : 0;
    float c = 1.0f;
    if (lfluid > 0 && l.capacity > 0.0f) {
        const float conc = R(rs, lp, lf::kConcentration);
        // The mean of the entering and leaving temperatures. Entering at 180 with a heat rate of
        // -100000, flow 10 and capacity factor 500, the fluid changes by -20 and the bulk is 170.
        const float bulk = enteringTemp + 0.5f * heatRate / (q * l.capacity);
        // The design resistance may still be unknown in mode 1, so the rated one stands in for it.
        const float res = designResistance > 0.0f ? designResistance : ratedResistance;
        const float wall = bulk + heatRate * res;
        const float muB = viscosityAt(rs, lp, lfluid, bulk, conc), muW = viscosityAt(rs, lp, lfluid, wall, conc);
        // A wall less viscous than the bulk raises the film: a ratio of 1.5 gives a factor of
        // 1.058. Without a loop fluid the factor stays 1.
        if (muW > 0.0f) c = std::pow(muB / muW, 0.14f);
    }
    h *= c;
    // 6. Area factor.
    float a = R(rs, sub, fs::kAreaFactor);
    // Without an area factor, the one that reproduces the given resistance is found and then used
    // for the other condition. In mode 1, hR 200 and a rated resistance of 0.01 give a = 0.5; a
    // design h of 250 then gives 0.008.
    if (!(a > 0.0f)) {
        if (mode == 1) {
            a = 1.0f / (hR * ratedResistance);
            designResistance = 1.0f / (h * a);
        } else {
            a = 1.0f / (h * designResistance);
            ratedResistance = 1.0f / (hR * a);
        }
    }
    // 7. Coefficients of the hourly film.
    if (l.powerLaws) {
        // Chosen so that the hourly power law returns h x a exactly at the design flow.
        setR(rs, sub, fs::kFilmCoef, h * a / std::pow(q, 0.8f));
        setR(rs, sub, fs::kFilmExp, 0.8f);
    } else {
        // FLUIDFILM multiplies in conductivity, Reynolds and Prandtl powers itself. The area
        // factor and the viscosity correction are folded in here, so the correction stays at its
        // design value in every hour.
        setR(rs, sub, fs::kFilmCoef, a * 0.027f / d * c);
        setR(rs, sub, fs::kLaminarCoef, cl * a * c);
    }
    setR(rs, sub, fs::kVelPerFlow, v / q);
    // The value FLUIDFILM falls back on when there is no flow or the film comes out at 0.
    setR(rs, sub, fs::kFilmResistance, designResistance);
}

float FLUIDFILM(RunState& rs, std::int32_t sub, float flow) {
    const std::int32_t model = I(rs, sub, fs::kModel);
    if (flow == 0.0f || model == fs::kNone) return R(rs, sub, fs::kFilmResistance);
    const float q = std::fabs(flow);
    float h;
    if (model == fs::kTube) {
        const LoopProps l = loopProps(rs, sub);
        if (l.powerLaws) {
            h = R(rs, sub, fs::kFilmCoef) * std::pow(q, R(rs, sub, fs::kFilmExp));
        } else {
            // Uses the velocity per flow fixed at design, so the tube area does not have to be
            // known.
            const float v = q * R(rs, sub, fs::kVelPerFlow);
            const float re = v * R(rs, sub, fs::kDiameter) * l.densityPerViscosity;
            const float reL = R(rs, sub, fs::kReLaminar);
            const float hl = R(rs, sub, fs::kLaminarCoef) * l.conductivity * std::pow(re, 0.333f) * l.prandtl333;
            const float ht = R(rs, sub, fs::kFilmCoef) * l.conductivity * std::pow(re, 0.8f) * l.prandtl333;
            if (re <= reL) h = hl;
            else if (re >= R(rs, sub, fs::kReTurbulent)) h = ht;
            else {
                const float w = (re - reL) * R(rs, sub, fs::kReSpanInv);
                h = (1.0f - w) * hl + w * ht;
            }
        }
    } else if (model == fs::kPower05 || model == fs::kPower08 || model == fs::kPower08b) {
        // The floor stops the resistance from growing without bound at small flows. With a floor
        // of 30, a flow of 10 gets the film of 30.
        h = R(rs, sub, fs::kFilmCoef) * filmPower(std::max(q, R(rs, sub, fs::kMinFilmFlow)), R(rs, sub, fs::kFilmExp));
    } else {
        return R(rs, sub, fs::kFilmResistance);
    }
    // A coefficient of 0, as when no properties or resistance were available, must not be
    // inverted.
    return h > 0.0f ? 1.0f / h : R(rs, sub, fs::kFilmResistance);
}

float SURFACEFILMADJ(float surfaceTemp, float airTemp, float airVelocity) {
    const float dt = surfaceTemp - airTemp;
    // A surface no warmer than the air gets no adjustment. This also keeps the fractional power
    // below away from a negative base.
    if (dt <= 0.0f) return 0.0f;
    // The mean temperature must be positive for its power to exist. A negative air velocity counts
    // as still air, where the last factor is 1; a velocity of 10 makes it about 3.71.
    return std::pow((surfaceTemp + airTemp) / 2.0f, -0.181f) * std::pow(dt, 0.266f) *
           std::sqrt(1.0f + 1.277f * std::max(airVelocity, 0.0f));
}

}  // namespace engine
