// Pumps: set-up, the meter node, sizing and its checks, head and flow on the
// head curve, staging and speed control of the hour, the electric input and
// the heat put into the fluid, statistics, the PS-H summary records and the
// hourly-report values.
#include "engine/plt/pump.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/blocks.h"
#include "engine/csupport/statistics.h"
#include "engine/csupport/summaries.h"
#include "engine/curves.h"
#include "engine/fortio/format.h"
#include "engine/messages.h"
#include "engine/plt/fluid.h"
#include "internal.h"

namespace engine {

using namespace plt;
namespace pu = plantwords::pump;
namespace lf = plantwords::loopfluid;

namespace {

// Serves in two roles: the fallback density for a pump without a loop, and the reference that
// turns a fluid's density into a specific gravity in kinematicViscosity.
constexpr float kWaterDensity = 62.3f;        // lb/ft3
constexpr float kViscosityUnits = 1488.195f;  // lb/(ft s) to centipoise
constexpr float kBrakeDivisor = 246807.0f;    // gpm ft lb/ft3 per hp (3960 x 62.3)
constexpr float kHpToKw = 0.746f;
// The count goes up before each adjustment and the loop gives up as the eleventh is made, so ten
// adjusted designs get evaluated, which is the number the error text quotes.
constexpr int kMaxSizingPasses = 11;
constexpr const char* kCaption = "PUMP Errors";
// Spare record words holding the last head-curve inversion.
constexpr int kCacheCurve = 84, kCacheRatio = 85, kCacheRoot = 86;

// One row covers motors up to and including hp; eff is indexed by motor class minus one.
struct MotorRow {
    float hp;
    float eff[3];
};
// Rows must stay in ascending hp, because EFFMOTOR takes the first row that is large enough. For 2
// hp that is the 2.5 row, which gives 0.84 for class 2.
constexpr MotorRow kMotorTable[] = {
    {0.05f, {0.40f, 0.40f, 0.40f}},   {0.083f, {0.49f, 0.49f, 0.49f}}, {0.125f, {0.55f, 0.55f, 0.55f}},
    {0.167f, {0.60f, 0.60f, 0.60f}},  {0.25f, {0.64f, 0.64f, 0.64f}},  {0.333f, {0.66f, 0.66f, 0.66f}},
    {0.5f, {0.70f, 0.76f, 0.80f}},    {0.75f, {0.72f, 0.77f, 0.84f}},  {1.0f, {0.79f, 0.825f, 0.855f}},
    {1.5f, {0.80f, 0.84f, 0.855f}},   {2.5f, {0.80f, 0.84f, 0.855f}},  {3.9f, {0.81f, 0.865f, 0.875f}},
    {6.9f, {0.82f, 0.875f, 0.902f}},  {12.9f, {0.85f, 0.885f, 0.917f}}, {17.9f, {0.86f, 0.91f, 0.91f}},
    {20.9f, {0.87f, 0.91f, 0.924f}},  {29.9f, {0.88f, 0.917f, 0.93f}}, {69.9f, {0.89f, 0.93f, 0.941f}},
    {139.9f, {0.90f, 0.941f, 0.95f}},
};
// Used for motors above the last row's 139.9 hp, by class as in the table.
constexpr float kLargestMotor[3] = {0.91f, 0.95f, 0.962f};

std::string pumpLine(const RunState& rs, std::int32_t p, const char* tail) {
    return "Pump: " + nameOf(rs, p) + tail;
}

[[gnu::always_inline]] inline float kwToBtu(const RunState& rs) {
    const float f = rs.sys.miscd.r(miscd::kKwToBtu);
    return f > 0.0f ? f : 3412.14f;  // the air-side reader sets it; a plant run alone takes the standard factor
}

// Density and kinematic viscosity (centistokes) of the fluid the pump moves:
// its loop's, or water at 60 F for a pump without a loop.
float loopDensity(const RunState& rs, std::int32_t p) {
    const std::int32_t loop = I(rs, p, pu::kLoop);
    const float d = loop > 0 ? R(rs, loop, lf::kDensity) : 0.0f;
    return d > 0.0f ? d : kWaterDensity;
}
float kinematicViscosity(const RunState& rs, std::int32_t p) {
    const std::int32_t loop = I(rs, p, pu::kLoop);
    if (loop <= 0) return 1.12f;
    const float d = R(rs, loop, lf::kDensity);
    // The viscosity in centipoise is divided by the density relative to 62.3, which gives
    // centistokes. For example 0.000753 lb/(ft s) at 62.3 lb/ft3 gives about 1.12, the value used
    // without a loop.
    return d > 0.0f ? R(rs, loop, lf::kViscosity) * kViscosityUnits * kWaterDensity / d : 1.12f;
}
// Btu/h that one gpm carries per degree F. The fallback is close to 8.34 lb/gal times 60 min/h.
// The result is above 0, so callers may divide by it.
[[gnu::always_inline]] inline float capacityFactor(const RunState& rs, std::int32_t p) {
    const std::int32_t loop = I(rs, p, pu::kLoop);
    const float c = loop > 0 ? R(rs, loop, lf::kCapacityFactor) : 0.0f;
    return c > 0.0f ? c : 500.4f;
}

// Head as a fraction of design head at full speed, for a flow given as a fraction of design flow.
// Callers apply the speed correction themselves.
[[gnu::always_inline]] inline float headCurve(RunState& rs, std::int32_t p, float x) { return CURVE(rs, p, I(rs, p, pu::kHeadCurve), x, 0.0f); }

// Flow ratio at which the head curve gives `ratio`; false without a root.
bool invertHead(RunState& rs, std::int32_t p, float ratio, float& x) {
    // The hour asks for the same head ratio call after call (a fixed head
    // setpoint): the last inversion is kept in the record's spare words.
    if (I(rs, p, kCacheCurve) == I(rs, p, pu::kHeadCurve) && I(rs, p, kCacheCurve) != 0 &&
        R(rs, p, kCacheRatio) == ratio) {
        // A hit needs the same curve index and exactly the same ratio. Index 0 is refused, so a
        // record whose spare words are still zero can't pass for a stored result. The curve's
        // coefficients are not part of the key: changing them in place would leave a stale root
        // here.
        x = R(rs, p, kCacheRoot);
        return true;
    }
    float y = 0.0f;
    std::int32_t status = 0;
    x = 1.0f;
    CURVEINVERT(rs, p, I(rs, p, pu::kHeadCurve), 1, x, y, ratio, status);
    // Two status values count as success. With any other the cache keeps its previous entry, and
    // the caller must choose its own flow ratio instead of using x.
    const bool ok = status == 0 || status == -6;
    if (ok) {
        setI(rs, p, kCacheCurve, I(rs, p, pu::kHeadCurve));
        setR(rs, p, kCacheRatio, ratio);
        setR(rs, p, kCacheRoot, x);
    }
    return ok;
}

// Flags the node linked to the pump's meter node for iteration.
void flagMeter(RunState& rs, std::int32_t p, std::int32_t meterNode) {
    // The flag goes on the node at the other end of the link, not on the meter node itself, and
    // its value is the pump's own index. A meter node with no link is left alone.
    const std::int32_t linked = I(rs, meterNode, node::kLink);
    if (linked > 0) setI(rs, linked, node::kIterFlag, p);
}

// Each reference word is overwritten by the result of its own lookup, so a second run would feed
// results back in as input. It has to come before the modes that evaluate curves or build the
// meter node.
void setup201(RunState& rs, std::int32_t p) {
    setI(rs, p, pu::kMeter, JCOMPONENT(rs, pw::kind::kMeter, I(rs, p, pu::kMeter)));
    setI(rs, p, pu::kEconomics, JCOMPONENT(rs, pw::kind::kEconomics, I(rs, p, pu::kEconomics)));
    for (int w : {pu::kHeadCurve, pu::kPowerCurve, pu::kEffCurve, pu::kDriveLossCurve})
        setI(rs, p, w, JCURVE(rs, I(rs, p, w)));
    // The number of pumps is rounded to the nearest whole and is at least one: 2.6 becomes 3 and
    // 0.3 becomes 1. Staging and the totals rely on this.
    const float n = std::floor(R(rs, p, pu::kNumber) + 0.5f);
    setR(rs, p, pu::kNumber, n < 1.0f ? 1.0f : n);
}

void meterNode203(RunState& rs, std::int32_t p) {
    // The word holds the meter component going in and the new node coming out. The later modes
    // therefore check the node tag before they write through it.
    setI(rs, p, pu::kMeter,
         NEWNODE(rs, I(rs, p, pu::kLoop), 0, p, I(rs, p, pu::kMeter), pu::kMeterNodeType, pu::kMeterNodeSubtype,
                 pu::kEndUse, 1.0f));
}

void sizingFailed(RunState& rs, std::int32_t p) {
    errorBox(rs,
             {pumpLine(rs, p, " design calcs could not"), "find a solution in 10 iterations.  Check input for",
              "consistency, or allow program to calculate kW."},
             "Pump design calcs have failed -\n\rCheck input for consistency", kCaption);
}

// The highest head ratio the pump's curve gives between a flow ratio of
// 0.01 and its run-out: the head beyond which the pump moves no water. A
// curve that rises from shut-off to a hump (as most centrifugal curves and
// the default one do) makes more head at the hump than at 0.01, and a loop
// asking for a head between the two still gets its flow. Sampled, then
// refined around the best sample by golden-section search.
float highestHeadRatio(RunState& rs, std::int32_t p, float runout) {
    constexpr float lo = 0.01f;
    // A run-out below 0.01 shrinks the range to a single point, and the step to zero, instead of
    // turning the range round.
    const float hi = std::max(runout, lo);
    constexpr int kSamples = 200;
    float best = headCurve(rs, p, lo), bestX = lo;
    const float step = (hi - lo) / kSamples;
    for (int i = 1; i <= kSamples; ++i) {
        const float x = lo + step * static_cast<float>(i);
        const float h = headCurve(rs, p, x);
        if (h > best) best = h, bestX = x;
    }
    // The true peak lies within one step of the best sample if the curve has no narrower hump, so
    // the search bracket is that step on either side, cut off at the ends of the range.
    float a = std::max(lo, bestX - step), b = std::min(hi, bestX + step);
    constexpr float g = 0.618034f;
    // Each turn keeps about 62% of the bracket. With a run-out ratio near 2 the bracket starts
    // about 0.02 wide and reaches the tolerance in some 21 turns; the limit of 40 is a backstop.
    for (int i = 0; i < 40 && b - a > 1e-6f; ++i) {
        const float x1 = b - g * (b - a), x2 = a + g * (b - a);
        if (headCurve(rs, p, x1) >= headCurve(rs, p, x2)) b = x2; else a = x1;
    }
    // Taking the larger of the two means the refinement can't return less than the sampling
    // already found.
    return std::max(best, headCurve(rs, p, 0.5f * (a + b)));
}

// Sizes one pump of the bank from the user's flow, head and kW, or from the loop where these are
// not given, then derives the bank totals. When a kW is given, the quantities left free are scaled
// until the computed kW is within 1% of it. The error exits leave the totals unwritten.
void sizing111(RunState& rs, std::int32_t p) {
    const float n = R(rs, p, pu::kNumber) > 0.0f ? R(rs, p, pu::kNumber) : 1.0f;
    const float flowGiven = R(rs, p, pu::kFlowGiven), headGiven = R(rs, p, pu::kHeadGiven);
    // A given flow is already per pump, while the loop's flow is shared out: 300 gpm with a ratio
    // of 1.1 and two pumps gives 165 gpm each.
    setR(rs, p, pu::kDesignFlow, flowGiven > 0.0f ? flowGiven : R(rs, p, pu::kFlow) * R(rs, p, pu::kFlowRatio) / n);
    setR(rs, p, pu::kDesignHead, headGiven > 0.0f ? headGiven : R(rs, p, pu::kHeadWanted) * R(rs, p, pu::kHeadRatio));
    const float v = kinematicViscosity(rs, p);
    const float eff = CURVE(rs, p, I(rs, p, pu::kEffCurve), v, v) * R(rs, p, pu::kMechEff);
    // Two copies are kept because the loop below may rescale kEff, while kDesignEff stays as the
    // reference for the hourly viscosity correction.
    setR(rs, p, pu::kDesignEff, eff);
    setR(rs, p, pu::kEff, eff);
    // Written as a negated test so that a NaN efficiency is caught too, before it is used as a
    // divisor.
    if (!(eff > 0.0f)) {
        errorBox(rs, {pumpLine(rs, p, " has no mechanical efficiency."), "Give PUMP MECH-EFF above 0."},
                 "Pump has no mechanical efficiency", kCaption);
        return;
    }
    const float density = loopDensity(rs, p);
    const float kwGiven = R(rs, p, pu::kKwGiven);
    int passes = 0;
    for (;;) {
        // Brake horsepower of one pump. 100 gpm at 50 ft, with water at 62.3 lb/ft3 and an
        // efficiency of 0.7, needs about 1.8 hp.
        const float b = R(rs, p, pu::kDesignFlow) * R(rs, p, pu::kDesignHead) * density /
                        (R(rs, p, pu::kEff) * kBrakeDivisor);
        // The motor is picked for 1.3 times the brake power. For 1.8 hp that is about 2.34 hp, so
        // the 2.5 row applies, and class 1 with its 0.80 gives about 1.68 kW. A user's own
        // efficiency skips the table.
        const float motor = R(rs, p, pu::kMotorEffGiven) > 0.0f ? R(rs, p, pu::kMotorEffGiven)
                                                                 : EFFMOTOR(1.3f * b, I(rs, p, pu::kMotorClass));
        setR(rs, p, pu::kMotorEff, motor);
        const float kw = b * kHpToKw / motor;
        setR(rs, p, pu::kDesignKw, kw);
        // Without a kW from the user nothing has to be matched, and one pass is the whole
        // calculation.
        if (!(kwGiven > 0.0f)) break;
        if (!(kw > 0.0f) || !std::isfinite(kw)) {  // nothing the adjustment could scale
            sizingFailed(rs, p);
            return;
        }
        float r = kwGiven / kw;
        // Matching needs repeated passes because a scaled design can fall in another row of the
        // motor table, which moves the kW again.
        if (!(std::fabs(1.0f - r) > 0.01f)) break;
        ++passes;
        if (headGiven != 0.0f && flowGiven != 0.0f) {
            // Flow and head are both fixed by the user, so only the efficiency can give. Power
            // goes as its inverse: 2 kW given against 1.6 computed makes r 1.25 and turns 0.70
            // into 0.56.
            setR(rs, p, pu::kEff, R(rs, p, pu::kEff) / r);
        } else if (headGiven != 0.0f) {
            setR(rs, p, pu::kDesignFlow, r * R(rs, p, pu::kDesignFlow));
        } else if (flowGiven != 0.0f) {
            setR(rs, p, pu::kDesignHead, r * R(rs, p, pu::kDesignHead));
        } else {
            // Power goes as flow times head, so each takes the square root of the correction: r of
            // 1.21 raises both by 10%.
            r = std::sqrt(r);
            setR(rs, p, pu::kDesignHead, r * R(rs, p, pu::kDesignHead));
            setR(rs, p, pu::kDesignFlow, r * R(rs, p, pu::kDesignFlow));
        }
        if (passes >= kMaxSizingPasses) {
            sizingFailed(rs, p);
            return;
        }
    }
    const float f1 = R(rs, p, pu::kDesignFlow), kw1 = R(rs, p, pu::kDesignKw);
    // Flow and kW are stored both per pump and for the whole bank. Keep them apart: the design
    // words are for one pump, the total words for all of them.
    setR(rs, p, pu::kTotalFlow, f1 * n);
    setR(rs, p, pu::kTotalKw, kw1 * n);
    setR(rs, p, pu::kDesignLoss, kw1 * R(rs, p, pu::kDriveLoss));
    setR(rs, p, pu::kKw, kw1);
    if (f1 > 0.0f) {
        // Only the shaft's share of the electric input is counted as heat to the fluid; the
        // motor's own losses are left out.
        const float heat = R(rs, p, pu::kTotalKw) * R(rs, p, pu::kMotorEff) * kwToBtu(rs);
        setR(rs, p, pu::kHeat, heat);
        // A design value: the bank's heat over the flow of one pump.
        setR(rs, p, pu::kRise, heat / (capacityFactor(rs, p) * f1));
    }
}

void noHeadRoot(RunState& rs, std::int32_t p, const char* ratio) {
    errorBox(rs,
             {pumpLine(rs, p, " has a head curve that does not"),
              std::string("fall to ") + ratio + " of the design head.  Give a head curve."},
             "Pump head curve has no root", kCaption);
}

// Runs after the sizing, since it reads the design and total words, and before the hourly modes,
// since it stores the inverse flow, run-out and shut-off they depend on. The paths that return
// early leave run-out and shut-off unset.
void checks119(RunState& rs, std::int32_t p) {
    // A pump that nothing serves is never sized nor run (the writer warns of
    // it): nothing to check.
    if (I(rs, p, pu::kServed) == 0 && R(rs, p, pu::kDesignFlow) == 0.0f) return;
    if (R(rs, p, pu::kDesignFlow) == 0.0f) {
        errorBox(rs,
                 {pumpLine(rs, p, " has zero design flow.  If attached to"),
                  "a DHW loop, make sure the recirculation flow is ", "nonzero."},
                 "Pump has zero design flow", kCaption);
        return;
    }
    // A shortfall of up to 5% passes without a message. With a loop flow of 100 gpm, a bank of 96
    // is accepted and one of 94 is reported. The message changes no value.
    if (0.95f * R(rs, p, pu::kFlow) > R(rs, p, pu::kTotalFlow)) {
        MSGSIM(rs, -2);
        messageLine(rs, pumpLine(rs, p, " has a total user-specified flow"));
        messageLine(rs, "of " + fortio::editF(R(rs, p, pu::kTotalFlow), 10, 1) + " gpm, but the loop flow is " +
                            fortio::editF(R(rs, p, pu::kFlow), 10, 1) + " gpm.");
    }
    if (0.95f * R(rs, p, pu::kHeadWanted) > R(rs, p, pu::kDesignHead)) {
        MSGSIM(rs, -2);
        messageLine(rs, pumpLine(rs, p, " has a user-specified head"));
        messageLine(rs, "of " + fortio::editF(R(rs, p, pu::kDesignHead), 10, 1) + " feet, required head is " +
                            fortio::editF(R(rs, p, pu::kHeadWanted), 10, 1) + " feet.");
    }
    const float eff = R(rs, p, pu::kEff);
    if (eff != R(rs, p, pu::kMechEff)) {
        // From 0.25 to 0.9 inclusive the recalculated efficiency gets a caution and the checks go
        // on; outside that range it is an error and they stop.
        if (eff >= 0.25f && eff <= 0.9f) {
            caution(rs, {pumpLine(rs, p, " has user specified"), "parameters that force the mechanical efficiency to",
                         "be recalculated as" + fortio::editF(eff, 6, 3)});
        } else {
            errorBox(rs,
                     {pumpLine(rs, p, " has user specified"), "parameters that force the mechanical efficiency to",
                      "be unreasonable.  Check input or allow the program", "to calculate the kW.",
                      "Calculated mechanical efficiency =" + fortio::editF(eff, 10, 3)},
                     "Pump input parameters are inconsistent", kCaption);
            return;
        }
    }
    float x25 = 0.0f, x01 = 0.0f;
    if (!invertHead(rs, p, 0.25f, x25)) {
        noHeadRoot(rs, p, "25%");
        return;
    }
    // The maximum ratio is what the hour falls back on and clips to, so it is held to the flow at
    // which the curve still gives a quarter of design head.
    if (R(rs, p, pu::kMaxRatio) > x25) {
        MSGSIM(rs, -2);
        messageLine(rs, pumpLine(rs, p, " has a PUMP-MAX-RATIO greater"));
        messageLine(rs, "than the flow corresponding to 25% of design head.");
        messageLine(rs, "MAX-RATIO will be reset to " + fortio::editF(x25, 4, 2));
        setR(rs, p, pu::kMaxRatio, x25);
    }
    // Stored as an inverse so that the hourly modes multiply, with no division or zero test of
    // their own.
    if (R(rs, p, pu::kTotalFlow) > 0.0f) setR(rs, p, pu::kTotalFlowInv, 1.0f / R(rs, p, pu::kTotalFlow));
    if (!invertHead(rs, p, 0.01f, x01)) {
        noHeadRoot(rs, p, "1%");
        return;
    }
    // Run-out is a flow of the whole bank, in gpm, at 1% of design head. A root of 1.8 with two
    // pumps of 100 gpm gives 360 gpm.
    setR(rs, p, pu::kRunout, x01 * R(rs, p, pu::kDesignFlow) * R(rs, p, pu::kNumber));
    setR(rs, p, pu::kShutoff, highestHeadRatio(rs, p, x01) * R(rs, p, pu::kDesignHead));
}

void headAtFlow21(RunState& rs, std::int32_t p) {
    // After the shift P[w] is word w of the pump's record, matching R(rs, p, w). The span begins
    // at word 1, so P[0] lies outside it and must not be used.
    Word* const P = rs.aa.span(static_cast<std::int64_t>(p) + 1, pu::kLength) - 1;
    // At or past run-out the curve is not evaluated; a token 0.01 ft stands for the head, and the
    // run ratio keeps its earlier value.
    if (P[pu::kFlow].r() >= P[pu::kRunout].r()) {
        P[pu::kHead].setR(0.01f);
        return;
    }
    // The ratio is to the flow of the whole bank, so the head found here is with every pump on at
    // full speed.
    const float x = P[pu::kFlow].r() * P[pu::kTotalFlowInv].r();
    P[pu::kRunRatio].setR(x);
    P[pu::kHead].setR(headCurve(rs, p, x) * P[pu::kDesignHead].r());
}

void flowAtHead22(RunState& rs, std::int32_t p) {
    Word* const P = rs.aa.span(static_cast<std::int64_t>(p) + 1, pu::kLength) - 1;
    // No flow meets a head above the curve's highest point, so a token 0.01 gpm is returned
    // without an inversion that could not succeed.
    if (P[pu::kHeadWanted].r() > P[pu::kShutoff].r()) {
        P[pu::kFlow].setR(0.01f);
        return;
    }
    const float ratio = P[pu::kDesignHead].r() > 0.0f ? P[pu::kHeadWanted].r() / P[pu::kDesignHead].r() : 0.0f;
    P[pu::kHeadRatioWanted].setR(ratio);
    float x = 0.0f;
    // Without a root the pump is taken at its maximum ratio. That fallback is not cached, so the
    // next call tries the inversion again.
    if (!invertHead(rs, p, ratio, x)) x = P[pu::kMaxRatio].r();
    x = std::clamp(x, 0.0f, P[pu::kMaxRatio].r());
    P[pu::kRunRatio].setR(x);
    P[pu::kFlow].setR(P[pu::kDesignFlow].r() * x);
}

void off30(RunState& rs, std::int32_t p) {
    Word* const P = rs.aa.span(static_cast<std::int64_t>(p) + 1, pu::kLength) - 1;
    // Relies on the result words lying next to each other in the record: a word added between
    // these two is cleared as well.
    for (int w = pu::kRunning; w <= pu::kPowerValue; ++w) P[w].setR(0.0f);
    P[pu::kLossHour].setR(0.0f);
    P[pu::kFlow].setR(0.0f);
    P[pu::kHeadWanted].setR(pu::kNoHead);
    const std::int32_t m = P[pu::kMeter].i();
    if (m <= 0 || !isTagged(rs, m, idents::kNode)) return;
    // Must come before the zeroing below: the linked node is flagged only if the pump was drawing
    // power until now, which is what makes switching off a change.
    if (R(rs, m, node::kSecondVar) > 0.0f) flagMeter(rs, p, m);
    setR(rs, m, node::kSecondVar, 0.0f);
    setI(rs, m, node::kIterFlag, 0);
}

// Speed ratio at which the bank's running pumps make the head wanted at
// flow ratio x: the root in 0 .. 1.2 of c0 s^2 + c1 x s + c2 x^2 = head ratio
// (the affinity laws on the quadratic head curve), solved in closed form;
// a root outside the range is clamped to it, no root keeps full speed.
float speedRoot(RunState& rs, std::int32_t p, float x, float headRatio) {
    const std::int32_t j = I(rs, p, pu::kHeadCurve);
    // With no head curve the head is the square of the speed alone, whatever the flow.
    double c0 = 1.0, c1 = 0.0, c2 = 0.0;
    if (j > 0) {
        c0 = R(rs, j, curve::coefficient(1));
        c1 = R(rs, j, curve::coefficient(2));
        c2 = R(rs, j, curve::coefficient(3));
    }
    // For a curve of 1.25, 0, -0.25 with x 0.5 and a wanted ratio of 0.6, c is -0.6625. The roots
    // are about -0.73 and 0.73, and 0.73 is returned.
    const double a = c0, b = c1 * x, c = c2 * x * x - headRatio;
    constexpr double lo = 0.0, hi = 1.2;
    double r1, r2;
    if (std::fabs(a) < 1e-12) {
        if (std::fabs(b) < 1e-12) return 1.0f;
        r1 = r2 = -c / b;
    } else {
        const double d = b * b - 4.0 * a * c;
        if (d < 0.0) return 1.0f;
        // Giving the square root the sign of b avoids subtracting two nearly equal numbers; the
        // other root then comes from the product of the roots, c / a. q is zero only when both
        // roots are.
        const double q = -0.5 * (b + (b >= 0.0 ? std::sqrt(d) : -std::sqrt(d)));
        r1 = q / a;
        r2 = q != 0.0 ? c / q : r1;
    }
    auto inside = [&](double r) { return r >= lo && r <= hi; };
    // Where two speeds give the wanted head, the faster one is used.
    if (inside(r1) && inside(r2)) return static_cast<float>(std::max(r1, r2));
    if (inside(r1)) return static_cast<float>(r1);
    if (inside(r2)) return static_cast<float>(r2);
    auto gap = [&](double r) { return r < lo ? lo - r : r - hi; };
    const double nearest = gap(r1) <= gap(r2) ? r1 : r2;
    return static_cast<float>(std::clamp(nearest, lo, hi));
}

// Finds how many pumps run and how fast, then derives power, head, meter value and heat from that
// one state. It starts with the whole bank at full speed and cuts back only when that makes more
// head than is wanted. The results of checks119 must already be in the record.
void hour31(RunState& rs, std::int32_t p) {
    // The pump's words through one checked span of its record.
    Word* const P = rs.aa.span(static_cast<std::int64_t>(p) + 1, pu::kLength) - 1;
    const float number = P[pu::kNumber].r();
    P[pu::kRunning].setR(number);
    float s = 1.0f;
    P[pu::kSpeed].setR(s);
    const std::int32_t control = P[pu::kControl].i();
    const float f1 = P[pu::kDesignFlow].r(), h1 = P[pu::kDesignHead].r();
    // The water the loop moves this pass: the pump's heat warms all of it,
    // whatever flow the pump's curve is worked at below.
    const float moved = P[pu::kFlow].r();
    if (P[pu::kHeadWanted].r() > P[pu::kShutoff].r()) {
        // The token flow is a ceiling here, so a pump with even less flow, or none, keeps its own
        // value.
        P[pu::kFlow].setR(std::min(P[pu::kFlow].r(), 0.01f));
    } else if (P[pu::kFlow].r() >= P[pu::kRunout].r()) {
        P[pu::kFlow].setR(P[pu::kRunout].r());
    } else {
        const float x = P[pu::kFlow].r() * P[pu::kTotalFlowInv].r();
        P[pu::kRunRatio].setR(x);
        P[pu::kHead].setR(headCurve(rs, p, x) * h1);
        if (P[pu::kHead].r() > P[pu::kHeadWanted].r()) {
            // A wanted head of zero or below is treated as 0.001 ft, which keeps the ratio
            // positive for the inversion and the speed root.
            const float h = std::max(P[pu::kHeadWanted].r(), 0.001f);
            const float ratio = h1 > 0.0f ? h / h1 : 0.0f;
            P[pu::kHeadRatioWanted].setR(ratio);
            if (number > 1.0f) {
                float xs = 0.0f;
                if (!invertHead(rs, p, ratio, xs)) xs = P[pu::kMaxRatio].r();
                xs = std::min(xs, P[pu::kMaxRatio].r());
                P[pu::kRunRatio].setR(xs);
                const float single = f1 * xs;
                P[pu::kStageFlow].setR(single);
                // Rounds up with a small allowance. At 120 gpm per pump, 250 gpm needs three
                // pumps, but 240.01 gpm still runs two.
                float n = single > 0.0f ? std::floor(P[pu::kFlow].r() / single + 0.9999f) : number;
                n = std::clamp(n, 1.0f, number);
                P[pu::kRunning].setR(n);
            }
            if (control == pu::kTwoSpeed || control == pu::kVarSpeed) {
                // Speed is solved after staging, on the flow of each running pump, so it covers
                // only the excess head that staging leaves.
                const float xr = P[pu::kFlow].r() / (f1 * P[pu::kRunning].r());
                const float root = speedRoot(rs, p, xr, ratio);
                const float low = P[pu::kMinSpeed].r();
                // With a minimum of 0.5, a root of 0.45 gives 0.5 under both controls; a root of
                // 0.6 gives 0.6 with variable speed but full speed with two speeds. Variable speed
                // can go above 1, up to the 1.2 limit of speedRoot.
                s = control == pu::kTwoSpeed ? (root > low ? 1.0f : low) : std::max(root, low);
                if (!(s > 0.0f)) s = 1.0f;  // a minimum speed of 0 and no head wanted: run at full speed
                P[pu::kSpeed].setR(s);
            }
        }
    }
    // Power and heat.
    const float running = P[pu::kRunning].r();
    const float ex = P[pu::kSpeedExp].r();
    // Full speed and the cubic law skip the call to pow; other exponents go through it.
    const float sp = s == 1.0f ? 1.0f : ex == 3.0f ? s * s * s : std::pow(s, ex);
    P[pu::kSpeedPower].setR(sp);
    // Computed afresh because the branches above may have changed the flow and the number of
    // pumps.
    const float x = f1 * running > 0.0f ? P[pu::kFlow].r() / (f1 * running) : 0.0f;
    P[pu::kRunRatio].setR(x);
    P[pu::kFullSpeedRatio].setR(x / s);
    // Curves are read at the equivalent full-speed flow ratio and the speed effect is applied
    // separately. At speed 0.8, x of 0.6 is read at 0.75, the head is scaled by 0.64 and, with an
    // exponent of 3, the power by 0.512.
    const float pv = CURVE(rs, p, P[pu::kPowerCurve].i(), x / s, 0.0f);
    P[pu::kPowerValue].setR(pv);
    P[pu::kHead].setR(headCurve(rs, p, x / s) * h1 * s * s);
    const float kw1 = P[pu::kDesignKw].r(), on = P[pu::kOnFraction].r();
    float e = kw1 * sp * pv * running * on;
    const std::int32_t loop = P[pu::kLoop].i();
    if (loop > 0 && I(rs, loop, lf::kModelFlag) == 2) {
        const float v = kinematicViscosity(rs, p);
        const float eff = CURVE(rs, p, P[pu::kEffCurve].i(), v, v) * P[pu::kMechEff].r();
        P[pu::kEff].setR(eff);
        // Power rises as the efficiency falls with viscosity: 0.70 at design against 0.56 now
        // multiplies the input by 1.25. An efficiency of zero leaves the input uncorrected.
        if (eff > 0.0f) e *= P[pu::kDesignEff].r() / eff;
    }
    float loss = 0.0f;
    if (control == pu::kVarSpeed) {
        // The drive is rated on the running pumps only, so its part load is relative to them and
        // not to the whole bank. Zero means nothing is on, and the loss stays zero.
        const float full = kw1 * running * on;
        if (full > 0.0f) {
            const float plr = e / full;
            loss = CURVE(rs, p, P[pu::kDriveLossCurve].i(), plr, plr) * P[pu::kDesignLoss].r() * running * on;
        }
    }
    P[pu::kLossHour].setR(loss);
    const float kw = e + loss;
    P[pu::kKw].setR(kw);
    const std::int32_t m = P[pu::kMeter].i();
    if (m > 0 && isTagged(rs, m, idents::kNode)) {
        const float before = R(rs, m, node::kSecondVar);
        const std::int32_t params = rs.plt.ptrjsp.i(pw::ptrjsp::kParameters);
        const float tol = params > 0 ? R(rs, params, pw::params::kLoadTolerance) : 0.0f;
        // This local hides the flow of the same name, which is needed again after the block. The
        // test is relative: 10 kW before and 10.2 now is a change of about 2%, flagged at a
        // tolerance of 0.01. Zero kW is tested separately to avoid the division.
        const bool moved = kw != 0.0f ? std::fabs(1.0f - before / kw) > tol : before != 0.0f;
        if (moved) flagMeter(rs, p, m);
        // The new value is stored even when the change is within tolerance, so the next call
        // compares with the latest kW.
        setR(rs, m, node::kSecondVar, kw);
        setI(rs, m, node::kIterFlag, 0);
    }
    // The drive loss is metered but stays out of the fluid.
    const float heat = e * kwToBtu(rs) * P[pu::kMotorEff].r();
    P[pu::kHeat].setR(heat);
    // The rise of the water the loop moves (a head wanted at or above the
    // shut-off head works the curve at a token flow, which would give the
    // loop's water many times the pump's heat).
    const float flow = std::max(moved, P[pu::kFlow].r());
    P[pu::kRise].setR(flow > 0.0f ? heat / (capacityFactor(rs, p) * flow) : 0.0f);
}

void statistics50(RunState& rs, std::int32_t p) {
    const std::int32_t heat = NEWSTAT2(rs, p, pu::kHeat, 0, 1.0f);
    const std::int32_t kw2 = NEWSTAT2(rs, p, pu::kKw, 0, 1.0f);
    const std::int32_t flow = NEWSTAT5(rs, p, pu::kFlow, 0, 1.0f);
    const std::int32_t speed = NEWSTAT5(rs, p, pu::kSpeed, 0, 1.0f);
    const std::int32_t kw5 = NEWSTAT5(rs, p, pu::kKw, 0, 1.0f);
    // The statistics are created whether or not the report is wanted; only the block depends on
    // both flags. The summary modes take a positive block index as the sign that the report
    // exists.
    if (I(rs, p, pu::kReportPsH) > 0 && plantFlag(rs, pu::kPshReport))
        setI(rs, p, pu::kPshBlock, NEWREPORT_H(rs, p, 61, 3, 4, 5, {heat, kw2, 0, 0}, {flow, speed, kw5}, 0, 0, 0));
    // Unlike the calls above, this one is given absolute word positions, hence the added p.
    setI(rs, p, pu::kHeadStat, NEWSTAT10(rs, p, p + pu::kHeadWanted, p + pu::kHead, 0.1f, -1, p + pu::kKw));
}

void summary54(RunState& rs, std::int32_t p) {
    const std::int32_t block = I(rs, p, pu::kPshBlock);
    if (block <= 0) return;
    const int unit = rs.unitOf(files::kReport);
    if (!rs.io.isOpen(unit)) return;
    const std::int32_t key = I(rs, block, rph::kKey);
    const auto n = static_cast<std::int32_t>(R(rs, p, pu::kNumber));
    // The leading 5 equals the number of words after it, and the last header word the number of
    // values that follow, here just the pump count.
    std::vector<Word> first = {Word::fromI(5), Word::fromI(key), Word::fromI(1), Word::fromI(1), Word::fromI(1),
                               Word::fromI(n)};
    rs.io.writeRecord(unit, first);
    // The same layout: 20 words follow the first, and the 16 values are eight of name, three
    // numbers, three of label and two efficiencies. Adding a value means changing both counts.
    std::vector<Word> second = {Word::fromI(20), Word::fromI(key), Word::fromI(1), Word::fromI(2), Word::fromI(16)};
    const std::int32_t served = I(rs, p, pu::kServed);
    const std::string name = served > 0 ? nameOf(rs, served) : std::string(32, ' ');
    for (int w = 0; w < 8; ++w) second.push_back(Word::fromTxt(name.substr(static_cast<std::size_t>(4 * w), 4)));
    second.push_back(Word::fromR(R(rs, p, pu::kTotalFlow)));
    second.push_back(Word::fromR(R(rs, p, pu::kDesignHead)));
    second.push_back(Word::fromR(R(rs, p, pu::kTotalKw)));
    const std::string label = pumpControlLabel(I(rs, p, pu::kControl), n);
    for (int w = 0; w < 3; ++w) second.push_back(Word::fromTxt(label.substr(static_cast<std::size_t>(4 * w), 4)));
    second.push_back(Word::fromR(R(rs, p, pu::kEff)));
    second.push_back(Word::fromR(R(rs, p, pu::kMotorEff)));
    rs.io.writeRecord(unit, second);
}

void hourly62(RunState& rs, std::int32_t p) {
    const std::int32_t b1 = I(rs, p, pu::kHourlyBlock);
    if (b1 <= 0) return;
    const std::int64_t b = static_cast<std::int64_t>(b1) - 1;
    // The position in this list is the position in the hourly block, and the numbers are words of
    // the pump record; word 80 comes second, out of numeric order. Moving a record word means
    // changing its entry here.
    static constexpr int kWords[pu::kHourlyValues] = {67, 80, 68, 69, 70, 71, 72, 73, 74,
                                                      75, 76, 77, 78, 79, 81, 82, 83};
    for (int k = 0; k < pu::kHourlyValues; ++k) rs.aa.w(b + 1 + k) = rs.aa.w(p + kWords[k]);
}

}  // namespace

// Efficiency of the smallest table motor that covers hp. A class outside 1 to 3 is read as class
// 1.
float EFFMOTOR(float hp, std::int32_t motorClass) {
    const int c = motorClass >= 1 && motorClass <= 3 ? motorClass - 1 : 0;
    for (const MotorRow& row : kMotorTable)
        if (row.hp >= hp) return row.eff[c];
    return kLargestMotor[c];
}

// Labels must stay exactly 12 characters wide, since summary54 cuts them into three words of four.
// More than one pump selects the second half of the list; a control outside 1 to 3 is clamped to
// the nearest.
const char* pumpControlLabel(std::int32_t control, std::int32_t pumps) {
    static constexpr const char* kLabels[] = {"   ONE-SPEED", "   TWO-SPEED", "   VAR-SPEED",
                                              "      STAGED", "2-SPD&STAGED", "  VFD&STAGED"};
    int k = std::clamp(control, 1, 3) - 1;
    if (pumps > 1) k += 3;
    return kLabels[k];
}

void PUMPALGS(RunState& rs, std::int32_t mode, std::int32_t& pump) { PUMP(rs, mode, pump); }

// Modes depend on each other's results: 201 resolves the references, 111 sizes, 119 derives the
// limits, and only then can the hourly modes 21, 22 and 31 to 38 work. If no owner is found for
// the index, or the mode is not listed, nothing happens.
void PUMP(RunState& rs, std::int32_t mode, std::int32_t& pump) {
    const std::int32_t p = plantOwner(rs, pump);
    if (p <= 0) return;
    // The hour's modes first, ahead of the other modes' dispatch.
    if (mode == 21) return headAtFlow21(rs, p);
    if (mode >= 31 && mode <= 38) return hour31(rs, p);
    switch (mode) {
    case 201: setup201(rs, p); break;
    case 203: meterNode203(rs, p); break;
    case 111: sizing111(rs, p); break;
    case 119: checks119(rs, p); break;
    case 22: flowAtHead22(rs, p); break;
    case 30: off30(rs, p); break;
    case 50: statistics50(rs, p); break;
    case 52: REPORT_H(rs, mode, I(rs, p, pu::kPshBlock)); break;
    case 54: summary54(rs, p); break;
    case 58:
        // The key is read out of the report block, so the block has to exist before the call can
        // be put together.
        if (I(rs, p, pu::kPshBlock) > 0)
            REPORT_S10(rs, I(rs, p, pu::kHeadStat), 6, I(rs, I(rs, p, pu::kPshBlock), rph::kKey));
        break;
    case 62: hourly62(rs, p); break;
    default: break;
    }
}

}  // namespace engine
