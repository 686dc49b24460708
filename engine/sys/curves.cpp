// Performance curves: set-up, evaluation with limits, packing, extrapolation,
// the zero-slope check, inversion, blending and the end-of-run summary.
#include "engine/curves.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/csupport/framework.h"
#include "engine/fortio/format.h"
#include "engine/messages.h"
#include "engine/services.h"

namespace engine {

namespace {

using fortio::editF;
using fortio::editG;
using fortio::editI;

// CURVES runs setupAll for the first of these modes and summary for the second; every other mode
// returns without doing anything.
constexpr std::int32_t kSetup = 201;
constexpr std::int32_t kSummary = 47;
constexpr int kReportCheck = 32;   // report whose SYSTEMS or PLANT column asks for the zero-slope check
constexpr int kSystemsColumn = 2;
constexpr int kPlantColumn = 3;
// The samples include both ends of the range, so the loops divide by kRootSamples - 1: a range of
// 0 to 90 is sampled at 0, 10, 20 and so on up to 90.
constexpr int kRootSamples = 10;   // values of the fixed variable in the zero-slope check
constexpr int kInvertSteps = 100;  // false-position steps of an inversion
constexpr double kInvertTolerance = 0.001;

constexpr std::string_view kTypeBox = "Error in a CURVE-FIT inverse call - TYPE is illegal\n\nContact Kelvo Support";
constexpr std::string_view kIsolveBox = "Error in CURVE-FIT inverse call - ISOLVE is illegal\n\nContact Kelvo Support";

// The words of one curve record, checked once.
struct Rec {
    // Points at the words held in rs.aa, so a setter changes the record itself and another Rec for
    // the same curve sees the change at once. The limits, extremes and counters are shared between
    // calls in this way.
    Word* w;
    float r(int k) const { return w[k].r(); }
    std::int32_t i(int k) const { return w[k].i(); }
    void setR(int k, float v) { w[k].setR(v); }
    void setI(int k, std::int32_t v) { w[k].setI(v); }
    void count(int k) { w[k].setI(w[k].i() + 1); }
    // Coefficients are numbered from 1, as in the polynomials below, and widened to double so that
    // the sums are formed in double before the result is cut back to float.
    double c(int k) const { return static_cast<double>(w[curve::coefficient(k)].r()); }
    int type() const { return w[curve::kType].i(); }
    bool metric() const { return w[curve::kMetric].i() == 1; }
};

// setupAll refuses a record length below kMinimumLength, so the span asked for here does not run
// into the next curve's record.
Rec rec(RunState& rs, std::int32_t j) { return Rec{rs.aa.span(j, curve::kMinimumLength)}; }

std::string curveName(RunState& rs, std::int32_t j) { return componentName(rs, j); }

std::string g(double v) { return editG(v, 14, 6); }

std::string when(RunState& rs) {
    const auto& t = rs.sim.time;
    return editI(t.i(time_::kMonth), 4) + editI(t.i(time_::kDay), 4) + editI(t.i(time_::kHour), 4);
}

// Value of the polynomial of the type at (x, y).
[[gnu::always_inline]] inline double evaluate(const Rec& c, int type, double x, double y) {
    // The terms and their coefficient numbers must agree with CURVEPACK, which rearranges the same
    // polynomials. Numbers are not always consecutive: the bi-linear form takes coefficient 4 for
    // y and leaves 3 unused.
    switch (type) {
    case curve::kLinear: return c.c(1) + c.c(2) * x;
    case curve::kBiLinear: return c.c(1) + c.c(2) * x + c.c(4) * y;
    case curve::kQuadratic: return c.c(1) + x * (c.c(2) + x * c.c(3));
    case curve::kBiQuadratic:
        return c.c(1) + x * (c.c(2) + x * c.c(3)) + y * (c.c(4) + y * c.c(5)) + c.c(6) * x * y;
    case curve::kCubic: return c.c(1) + x * (c.c(2) + x * (c.c(3) + x * c.c(4)));
    case curve::kBiCubic:
        return c.c(1) + x * (c.c(2) + x * (c.c(3) + x * c.c(4))) + y * (c.c(5) + y * (c.c(6) + y * c.c(7))) +
               x * y * (c.c(8) + c.c(9) * x + c.c(10) * y);
    case curve::kFullCubic:
        return c.c(1) + c.c(2) * x + c.c(3) * y + c.c(4) * x * x + c.c(5) * x * y + c.c(6) * y * y +
               c.c(7) * x * x * x + c.c(8) * x * x * y + c.c(9) * x * y * y + c.c(10) * y * y * y;
    default: return 1.0;  // the set-up refuses any other type
    }
}

// Coefficients are in ascending powers: a[0] is the constant and a[3] belongs to the cube, the
// layout CURVEPACK fills.
double poly(const CurvePoly& a, double t) { return a[0] + t * (a[1] + t * (a[2] + t * a[3])); }

// KDIV changes a Word in place, so the value passes through a temporary and the caller's copy
// stays as it was. Direction 0 goes into the curve's units, 1 comes back from them.
float convert(RunState& rs, float v, std::int32_t unitType, std::int32_t direction) {
    Word w = Word::fromR(v);
    KDIV(rs, &w, unitType, 1, direction);
    return w.r();
}
// English value into the curve's (metric) units and back.
float toCurve(RunState& rs, const Rec& c, int unitWord, float v) {
    // A curve not marked metric gets the value back unchanged, so callers can convert without
    // testing first.
    return c.metric() ? convert(rs, v, c.i(unitWord), 0) : v;
}
float fromCurve(RunState& rs, const Rec& c, int unitWord, float v) {
    return c.metric() ? convert(rs, v, c.i(unitWord), 1) : v;
}

// The words of one independent variable (1 X, 2 Y).
struct VarWords {
    // These are word positions within a record, not values; one table lets the same code serve
    // both variables.
    int unit, min, max, largest, smallest, outOfRange, extrapolations, direction;
};
// Indexed from 0 (X) and 1 (Y), whereas the mode of CURVEPACK and the messages count the variables
// as 1 and 2.
constexpr VarWords kVar[2] = {
    {curve::kXUnit, curve::kXMin, curve::kXMax, curve::kXLargest, curve::kXSmallest, curve::kXOutOfRange,
     curve::kXExtrapolations, curve::kXDirection},
    {curve::kYUnit, curve::kYMin, curve::kYMax, curve::kYLargest, curve::kYSmallest, curve::kYOutOfRange,
     curve::kYExtrapolations, curve::kYDirection}};

bool inside(float v, float lo, float hi) { return v >= lo && v <= hi; }  // false for NaN

// Widens the record's limits of variable v (0 X, 1 Y) by extrapolating the
// curve packed in that variable at (x, y); counts the extrapolation.
void extrapolate(RunState& rs, std::int32_t j, Rec& c, int v, float x, float y) {
    const VarWords& vw = kVar[v];
    if (std::isnan(x) || std::isnan(y)) return;  // nothing to widen towards
    // Counted before the attempt, so an extrapolation that fails in CURVEEXTRAPOLATE is included
    // in the summary's number.
    c.count(vw.extrapolations);
    CurvePoly a{0.0, 0.0, 0.0, 0.0};
    CURVEPACK(rs, j, v == 0 ? 1 : 2, x, y, a);
    // Copies go into CURVEEXTRAPOLATE, which leaves them untouched when it fails; the two updates
    // below then change nothing.
    float lo = c.r(vw.min), hi = c.r(vw.max);
    CURVEEXTRAPOLATE(rs, j, a, lo, hi, c.r(vw.direction));
    // The new range may be narrower than the present one on a side where a zero-slope point lies
    // inside the limits. Taking the outer value keeps a range from shrinking: limits 0 to 10 with
    // a returned range of 3 to 20 become 0 to 20.
    c.setR(vw.min, std::min(c.r(vw.min), lo));
    c.setR(vw.max, std::max(c.r(vw.max), hi));
}

// NaN fails both ordinary comparisons, so it is tested by name and becomes the lower limit; a
// finite, usable number therefore reaches the polynomial when the limits are finite.
float clampTo(float v, float lo, float hi) { return (std::isnan(v) || v < lo) ? lo : (v > hi ? hi : v); }

// Step of CURVE (and of an inversion's known variable) for variable v:
// keeps the extremes, extrapolates when allowed, and reports, counts and
// clamps a value still outside. report writes the first-time lines.
template <typename Report>
void checkIndependent(RunState& rs, std::int32_t j, Rec& c, int v, float& x, float& y, Report report) {
    const VarWords& vw = kVar[v];
    // A reference, so the clamp at the end changes the caller's x or y, which then goes into the
    // evaluation.
    float& val = v == 0 ? x : y;
    // The extremes are kept before any clamping, so the summary shows what was asked for and not
    // the held value. NaN fails both comparisons and leaves them alone.
    if (val > c.r(vw.largest)) c.setR(vw.largest, val);
    if (val < c.r(vw.smallest)) c.setR(vw.smallest, val);
    if (inside(val, c.r(vw.min), c.r(vw.max))) return;
    // The widened limits stay in the record for later calls, and one call widens by at most one
    // width per side. For a linear curve with limits 0 to 10, a value of 25 first gives -10 to 20
    // and is held at 20; the next call with 25 gives -40 to 50 and accepts it.
    if (c.i(curve::kExtrapolate) == 1) {
        extrapolate(rs, j, c, v, x, y);
        if (inside(val, c.r(vw.min), c.r(vw.max))) return;
    }
    // The test comes before the count, so the lines are written for the first value only while
    // later ones are just counted. Set-up clears the counter.
    if (c.i(vw.outOfRange) == 0) report(val, c.r(vw.min), c.r(vw.max));
    c.count(vw.outOfRange);
    val = clampTo(val, c.r(vw.min), c.r(vw.max));
}

[[noreturn]] void stop(RunState& rs, const char* why) {
    // The status is set before the throw so that whoever catches RunAborted finds the run already
    // marked as failed.
    rs.setStatus(wctrl::kErrors);
    throw RunAborted(why);
}

[[noreturn]] void damaged(RunState& rs, std::int32_t j, int word, const std::string& what, const std::string& value) {
    MSGSIM(rs, -1);
    messageLine(rs, "Curve: " + curveName(rs, j) + " has a damaged record:");
    messageLine(rs, "word " + std::to_string(word) + " (" + what + ") holds" + value + ".");
    stop(rs, "damaged curve record");
}

// Set-up limits of one variable: equal limits mean unlimited, unset ones
// take the unlimited end, swapped ones are put in order.
void setupLimits(Rec& c, int minWord, int maxWord) {
    float lo = c.r(minWord), hi = c.r(maxWord);
    // This test comes first, so two unset limits also end up unlimited. Unset ends are replaced
    // before the order is tested, because the unset marker would otherwise be sorted as if it were
    // a real limit. Limits of 80 and 40 become 40 and 80.
    if (lo == hi) {
        lo = -curve::kUnlimited;
        hi = curve::kUnlimited;
    } else {
        if (lo == curve::kUnset) lo = -curve::kUnlimited;
        if (hi == curve::kUnset) hi = curve::kUnlimited;
        if (lo > hi) std::swap(lo, hi);
    }
    c.setR(minWord, lo);
    c.setR(maxWord, hi);
}

// Metric limits: the record carries them in English units, as every value
// of the standard file; the curve compares them in its own units. The
// unlimited ends stay as they are.
void metricLimits(RunState& rs, Rec& c, int unitWord, int minWord, int maxWord) {
    for (int k : {minWord, maxWord}) {
        const float v = c.r(k);
        // The comparison is exact, so setupLimits must have run first and written kUnlimited
        // itself; a converted end would no longer be recognised as unlimited.
        if (std::fabs(v) != curve::kUnlimited) c.setR(k, convert(rs, v, c.i(unitWord), 0));
    }
}

void setupCurve(RunState& rs, std::int32_t j, bool check) {
    Rec c = rec(rs, j);
    const std::int32_t form = c.i(curve::kForm);
    const std::int32_t nvar = c.i(curve::kVariables);
    // Both words are checked before they enter the type formula, so the formula can only give 1 to
    // 6.
    if (form < 1 || form > 3) damaged(rs, j, curve::kForm, "polynomial form", editI(form, 12));
    if (nvar < 1 || nvar > 2) damaged(rs, j, curve::kVariables, "number of variables", editI(nvar, 12));
    const std::int32_t kind = c.i(curve::kKind);
    // Each form takes two consecutive types, the one-variable one first: form 2 with two variables
    // gives 2 * 1 + 2 = 4. The full cubic kinds replace the result for form 3, whatever the number
    // of variables.
    int type = 2 * (form - 1) + nvar;
    if ((kind == curve::kFullCubicKindA || kind == curve::kFullCubicKindB) && form == 3) type = curve::kFullCubic;
    c.setI(curve::kType, type);
    for (int k : {curve::kXUnit, curve::kYUnit, curve::kZUnit}) {
        // The unit arrives as a real and is written back to the same word as an integer, which is
        // how toCurve and fromCurve read it. Adding 0.1 absorbs a value slightly below a whole
        // number: 6.95 becomes 7, while 6.5 becomes 6. The negated test also refuses NaN.
        const float u = std::floor(c.r(k) + 0.1f);
        if (!(u >= 0.0f && u <= static_cast<float>(unitt::kUnitTypes))) damaged(rs, j, k, "unit type", g(c.r(k)));
        c.setI(k, static_cast<std::int32_t>(u));
    }
    const bool two = curve::twoVariables(type);
    setupLimits(c, curve::kXMin, curve::kXMax);
    if (two) setupLimits(c, curve::kYMin, curve::kYMax);
    setupLimits(c, curve::kZMin, curve::kZMax);
    // The conversion overwrites the limits in place, so set-up must run once per loaded record; a
    // second pass would convert metric limits again.
    if (c.metric()) {
        metricLimits(rs, c, curve::kXUnit, curve::kXMin, curve::kXMax);
        if (two) metricLimits(rs, c, curve::kYUnit, curve::kYMin, curve::kYMax);
        metricLimits(rs, c, curve::kZUnit, curve::kZMin, curve::kZMax);
    }
    // Read after the conversion, because the coefficients and the zero-slope check work in the
    // curve's own units.
    const double xlo = c.r(curve::kXMin), xhi = c.r(curve::kXMax);
    const double ylo = two ? c.r(curve::kYMin) : 0.0, yhi = two ? c.r(curve::kYMax) : 0.0;
    const double ymid = 0.5 * (ylo + yhi), xmid = 0.5 * (xlo + xhi);
    // Compares the curve at both ends of one variable with the other held at its middle; equal
    // values count as falling. CURVEEXTRAPOLATE uses the sign to choose the side of a zero-slope
    // point, and CURVEINVERT to choose between two roots.
    c.setR(curve::kXDirection, evaluate(c, type, xhi, ymid) > evaluate(c, type, xlo, ymid) ? 1.0f : -1.0f);
    if (two) c.setR(curve::kYDirection, evaluate(c, type, xmid, yhi) > evaluate(c, type, xmid, ylo) ? 1.0f : -1.0f);
    // Relies on the counter words lying next to each other in the record, from kXOutOfRange to
    // kYExtrapolations.
    for (int k = curve::kXOutOfRange; k <= curve::kYExtrapolations; ++k) c.setI(k, 0);
    // The extremes start at the opposite ends, so the first value compared normally replaces both.
    c.setR(curve::kXLargest, -curve::kUnlimited);
    c.setR(curve::kXSmallest, curve::kUnlimited);
    c.setR(curve::kYLargest, -curve::kUnlimited);
    c.setR(curve::kYSmallest, curve::kUnlimited);

    if (!check) return;
    // With X open at both ends there is no finite range to search or sample, so the whole check is
    // left out, including the part for Y.
    if (xlo == -curve::kUnlimited && xhi == curve::kUnlimited) return;
    CurvePoly a{0.0, 0.0, 0.0, 0.0};
    if (type == curve::kQuadratic || type == curve::kCubic) {
        // The zeros stand in for x and y, which neither call uses for a one-variable curve.
        CURVEPACK(rs, j, 1, 0.0f, 0.0f, a);
        CURVEROOT(rs, j, 1, 0.0f, 0.0f, a);
    } else if (type == curve::kBiQuadratic || type == curve::kBiCubic || type == curve::kFullCubic) {
        // Fixing one variable turns the surface into a polynomial in the other, so zero slopes are
        // sought along ten lines of constant y and then along ten lines of constant x.
        for (int k = 0; k < kRootSamples; ++k) {
            const float y = static_cast<float>(ylo + k * (yhi - ylo) / (kRootSamples - 1));
            CURVEPACK(rs, j, 1, 0.0f, y, a);
            CURVEROOT(rs, j, 1, 0.0f, y, a);
        }
        for (int k = 0; k < kRootSamples; ++k) {
            const float x = static_cast<float>(xlo + k * (xhi - xlo) / (kRootSamples - 1));
            CURVEPACK(rs, j, 2, x, 0.0f, a);
            CURVEROOT(rs, j, 2, x, 0.0f, a);
        }
    }
}

void setupAll(RunState& rs) {
    const auto& p = rs.sys.ptrsys;
    const std::int32_t n = p.i(ptrsys::kCurves);
    // The length is tested before any record is opened, because JCURVE steps by it and rec expects
    // at least the minimum. Without curves the length does not matter.
    if (n > 0 && p.i(ptrsys::kCurveLength) < curve::kMinimumLength) {
        MSGSIM(rs, -1);
        messageLine(rs, "The curve records are damaged: their length," + editI(p.i(ptrsys::kCurveLength), 6) +
                            " words, is below " + std::to_string(curve::kMinimumLength) + ".");
        stop(rs, "damaged curve records");
    }
    const auto& report = rs.sim.report;
    // A nonzero entry in either column is enough to ask for the check.
    const bool check = report.i(report::entry(kReportCheck, kSystemsColumn)) != 0 ||
                       report.i(report::entry(kReportCheck, kPlantColumn)) != 0;
    for (std::int32_t k = 1; k <= n; ++k) setupCurve(rs, JCURVE(rs, k), check);
    // Installed after the loop, so the hooks first lead to records whose types, limits and
    // counters are ready.
    installCurveHooks(rs);
}

void summary(RunState& rs) {
    const std::int32_t n = rs.sys.ptrsys.i(ptrsys::kCurves);
    std::int64_t extrapolations = 0, outOfRange = 0;
    for (std::int32_t k = 1; k <= n; ++k) {
        const Rec c = rec(rs, JCURVE(rs, k));
        // Y can be added for one-variable curves too, since set-up clears both variables'
        // counters. Dependent values out of range have their own counter, which is not part of
        // this summary.
        extrapolations += c.i(curve::kXExtrapolations) + c.i(curve::kYExtrapolations);
        outOfRange += c.i(curve::kXOutOfRange) + c.i(curve::kYOutOfRange);
    }
    if (extrapolations == 0 && outOfRange == 0) return;
    MSGSIM(rs, -2);
    messageLine(rs, outOfRange > 0 ? "Curves have exceeded the maximum allowed limits:"
                                   : "Curves have extrapolated beyond the original limits:");
    messageLine(rs,
                std::string(43, ' ') + "---- CURVE LIMITS ----  ---- ACTUAL VALUES ---" + "    # Exceed    # Exceed");
    messageLine(rs, " Curve" + std::string(38, ' ') + "  Minimum     Maximum     Minimum     Maximum" +
                        "  Fit Limits  Max Extrap");
    messageLine(rs, std::string(113, '-'));
    for (std::int32_t k = 1; k <= n; ++k) {
        const std::int32_t j = JCURVE(rs, k);
        const Rec c = rec(rs, j);
        for (int v = 0; v < 2; ++v) {
            const VarWords& vw = kVar[v];
            // A variable gets a line only if it left its limits at least once. The limits printed
            // are those at the end of the run, including any widening, and like the extremes they
            // are in the curve's own units.
            if (c.i(vw.extrapolations) == 0 && c.i(vw.outOfRange) == 0) continue;
            messageLine(rs, curveName(rs, j) + " Indep " + std::to_string(v + 1) + ":" + editF(c.r(vw.min), 12, 3) +
                                editF(c.r(vw.max), 12, 3) + editF(c.r(vw.smallest), 12, 3) +
                                editF(c.r(vw.largest), 12, 3) + editI(c.i(vw.extrapolations), 12) +
                                editI(c.i(vw.outOfRange), 12));
        }
    }
}

void inverseHeader(RunState& rs, std::int32_t component) {
    messageLine(rs, "Component: " + componentName(rs, component) + " has tried to invert");
}

std::string coefficients(const std::array<float, 6>& c) {
    std::string s;
    for (float v : c) s += g(v);
    return s;
}

}  // namespace

std::int32_t JCURVE(const RunState& rs, std::int32_t n) {
    // Curve number 0 or below means no curve; the returned 0 is what CURVE answers with 1.0.
    // Otherwise records lie one after another: with the first at 5001 and a length of 100, curve 3
    // starts at 5201. The upper end is not tested here but in the hook set by installCurveHooks.
    if (n <= 0) return 0;
    const auto& p = rs.sys.ptrsys;
    return p.i(ptrsys::kFirstCurve) + (n - 1) * p.i(ptrsys::kCurveLength);
}

void CURVES(RunState& rs, std::int32_t mode) {
    if (mode == kSetup) setupAll(rs);
    else if (mode == kSummary) summary(rs);
}

namespace {

// The value of curve j (not 0) at (x, y): out of line, so a call for no curve
// returns at once without saving the registers of the evaluation.
[[gnu::noinline]] float curveValue(RunState& rs, std::int32_t component, std::int32_t j, float x, float y) {
    Rec c = rec(rs, j);
    const int type = c.type();
    const bool two = curve::twoVariables(type);
    // From here x, y and the limits are all in the curve's units; the messages print these
    // converted values as well.
    x = toCurve(rs, c, curve::kXUnit, x);
    if (two) y = toCurve(rs, c, curve::kYUnit, y);
    checkIndependent(rs, j, c, 0, x, y, [&](float v, float lo, float hi) {
        MSGSIM(rs, -2);
        messageLine(rs, "In: " + componentName(rs, component) + " an independent value in");
        messageLine(rs, "curve: " + curveName(rs, j) + " is exceeding the limits.");
        messageLine(rs, "Value/Min/Max/First time:" + g(v) + g(lo) + g(hi) + when(rs));
    });
    if (two) {
        // X has been clamped by now, so widening Y packs the curve at an admissible x. The X step
        // before it sees y as it was passed in, apart from the unit conversion.
        checkIndependent(rs, j, c, 1, x, y, [&](float v, float lo, float hi) {
            MSGSIM(rs, -2);
            messageLine(rs, "In: " + componentName(rs, component) + " the 2nd independent value in");
            messageLine(rs, "curve: " + curveName(rs, j) + " is exceeding the limits.");
            messageLine(rs, "Value/Min/Max/First time:" + g(v) + g(lo) + g(hi) + when(rs));
        });
    }
    float z = static_cast<float>(evaluate(c, type, x, y));
    const float zlo = c.r(curve::kZMin), zhi = c.r(curve::kZMax);
    // The dependent value is held but its limits are not widened, even for a curve that may
    // extrapolate. The message comes once, the count every time.
    if (!inside(z, zlo, zhi)) {
        if (c.i(curve::kZOutOfRange) == 0) {
            MSGSIM(rs, -3);
            messageLine(rs, "In: " + componentName(rs, component) + " the dependent value");
            messageLine(rs, "in curve: " + curveName(rs, j) + " is exceeding the limits.");
            messageLine(rs, "Value/Min/Max/First time:" + g(z) + g(zlo) + g(zhi) + when(rs));
        }
        c.count(curve::kZOutOfRange);
        z = clampTo(z, zlo, zhi);
    }
    // The value is converted back after the clamp because the limits of Z are in the curve's
    // units.
    return fromCurve(rs, c, curve::kZUnit, z);
}

// The common evaluation: a curve in English units whose independent values
// lie within their limits and whose value lies within its own. The same
// steps as curveValue (the extremes kept, the limits tested, the same
// polynomial in the same order); anything else (metric units, a value
// outside a limit or NaN) goes to curveValue from the start, which finds the
// extremes already kept and takes every further step itself.
[[gnu::always_inline]] inline float curveInRange(RunState& rs, std::int32_t component, std::int32_t j, float x,
                                                 float y) {
    Rec c = rec(rs, j);
    // Must come before the extremes are touched: they are kept in the curve's units, and x and y
    // are not yet converted here.
    if (c.metric()) [[unlikely]]
        return curveValue(rs, component, j, x, y);
    const int type = c.type();
    // Doing this again in curveValue is harmless, since a repeated value is no new extreme.
    // Counters are left to curveValue, so going there does not count a value twice.
    if (x > c.r(curve::kXLargest)) c.setR(curve::kXLargest, x);
    if (x < c.r(curve::kXSmallest)) c.setR(curve::kXSmallest, x);
    if (!inside(x, c.r(curve::kXMin), c.r(curve::kXMax))) [[unlikely]]
        return curveValue(rs, component, j, x, y);
    if (curve::twoVariables(type)) {
        if (y > c.r(curve::kYLargest)) c.setR(curve::kYLargest, y);
        if (y < c.r(curve::kYSmallest)) c.setR(curve::kYSmallest, y);
        if (!inside(y, c.r(curve::kYMin), c.r(curve::kYMax))) [[unlikely]]
            return curveValue(rs, component, j, x, y);
    }
    const float z = static_cast<float>(evaluate(c, type, x, y));
    if (!inside(z, c.r(curve::kZMin), c.r(curve::kZMax))) [[unlikely]]
        return curveValue(rs, component, j, x, y);
    return z;
}

}  // namespace

float CURVE(RunState& rs, std::int32_t component, std::int32_t j, float x, float y) {
    // No curve means a factor of 1.0, which leaves the quantity it multiplies unchanged.
    if (j == 0) return 1.0f;
    return curveInRange(rs, component, j, x, y);
}

// Holds one variable fixed and collects the terms into a cubic in the other: mode 1 leaves X free,
// any other mode Y. For a bi-linear curve with coefficients 1, 2 and 3 (numbers 1, 2 and 4) and y
// = 10, mode 1 gives {31, 2, 0, 0}; at x = 5 that is 41, the same as evaluate gives.
void CURVEPACK(RunState& rs, std::int32_t j, std::int32_t mode, float x, float y, CurvePoly& a) {
    const Rec c = rec(rs, j);
    const bool inX = mode == 1;
    const double v = inX ? y : x;
    const double v2 = v * v, v3 = v2 * v;
    switch (c.type()) {
    case curve::kLinear:
        // A one-variable curve cannot be packed in Y. It goes to the message at the end with a
        // left as it was, which is why callers set a to zeros beforehand.
        if (!inX) break;
        a = {c.c(1), c.c(2), 0.0, 0.0};
        return;
    case curve::kBiLinear:
        a = inX ? CurvePoly{c.c(1) + c.c(4) * v, c.c(2), 0.0, 0.0} : CurvePoly{c.c(1) + c.c(2) * v, c.c(4), 0.0, 0.0};
        return;
    case curve::kQuadratic:
        if (!inX) break;
        a = {c.c(1), c.c(2), c.c(3), 0.0};
        return;
    case curve::kBiQuadratic:
        a = inX ? CurvePoly{c.c(1) + c.c(4) * v + c.c(5) * v2, c.c(2) + c.c(6) * v, c.c(3), 0.0}
                : CurvePoly{c.c(1) + c.c(2) * v + c.c(3) * v2, c.c(4) + c.c(6) * v, c.c(5), 0.0};
        return;
    case curve::kCubic:
        if (!inX) break;
        a = {c.c(1), c.c(2), c.c(3), c.c(4)};
        return;
    case curve::kBiCubic:
        // The cross terms x*y, x*x*y and x*y*y move into the coefficient of whichever power of the
        // free variable they hold: with X free, coefficient 9 joins the square and coefficients 8
        // and 10 the linear term.
        a = inX ? CurvePoly{c.c(1) + c.c(5) * v + c.c(6) * v2 + c.c(7) * v3, c.c(2) + c.c(8) * v + c.c(10) * v2,
                            c.c(3) + c.c(9) * v, c.c(4)}
                : CurvePoly{c.c(1) + c.c(2) * v + c.c(3) * v2 + c.c(4) * v3, c.c(5) + c.c(8) * v + c.c(9) * v2,
                            c.c(6) + c.c(10) * v, c.c(7)};
        return;
    case curve::kFullCubic:
        a = inX ? CurvePoly{c.c(1) + c.c(3) * v + c.c(6) * v2 + c.c(10) * v3, c.c(2) + c.c(5) * v + c.c(9) * v2,
                            c.c(4) + c.c(8) * v, c.c(7)}
                : CurvePoly{c.c(1) + c.c(2) * v + c.c(4) * v2 + c.c(7) * v3, c.c(3) + c.c(5) * v + c.c(8) * v2,
                            c.c(6) + c.c(9) * v, c.c(10)};
        return;
    default: break;
    }
    listing(rs, " CurvePack called with illegal type");
}

void CURVEEXTRAPOLATE(RunState& rs, std::int32_t j, const CurvePoly& a, float& low, float& high, float direction) {
    // Proposes limits one width further out on each side, then cuts them back so that the widened
    // part does not pass a point where the curve turns. On success low and high are replaced; on
    // failure they keep their values.
    const double lo = low, hi = high;
    const double w = hi - lo;
    const double candLo = lo - w, candHi = hi + w;
    const double s1 = a[1], s2 = 2.0 * a[2], s3 = 3.0 * a[3];  // slope = s1 + s2 t + s3 t^2
    double newLo = candLo, newHi = candHi;
    int reason = 0;
    // Bounds the candidate range by zero-slope points: one (r1 only) or two (r1 < r2).
    auto bound = [&](double r1, double r2, bool two) {
        // With a single turning point, a second point above it shows which way the curve runs
        // there: 5 is compared with 10, and -5 with 0.
        double second = two ? r2 : r1 + std::fabs(r1);
        // A zero-slope point at 0 has no scale of its own: the range's width serves.
        if (!two && second == r1) second = r1 + w;
        const double change = poly(a, second) - poly(a, r1);
        const double distance = second - r1;
        // A change that is tiny against the distance gives no usable direction, and the opposite
        // test below catches a curve too steep to judge; both end in a message and unchanged
        // limits.
        if (std::fabs(change) < 1.0e-6 * distance) {
            reason = 2;
            return;
        }
        if (distance < 1.0e-6 * std::fabs(change)) {
            reason = 3;
            return;
        }
        // True when the curve above r1, or between the two points, runs the same way as across the
        // original limits. If so that stretch is kept, otherwise the other side.
        const bool agrees = (direction > 0.0f) == (change > 0.0);
        auto upFrom = [&](double r) {  // the curve runs the right way above r
            // Keeps the bound inside the candidate range. For a rising quadratic with limits 0 to
            // 10 and its turning point at 3, the candidates are -10 and 20 and the result is 3 to
            // 20; the caller still keeps its old lower limit of 0.
            newLo = std::min(std::max(r, candLo), candHi);
            newHi = candHi;
        };
        auto downFrom = [&](double r) {  // the right way below r
            newLo = candLo;
            newHi = std::max(std::min(r, candHi), candLo);
        };
        if (!two) {
            if (agrees) upFrom(r1);
            else downFrom(r1);
        } else if (agrees) {  // the right way between the two points
            newLo = std::min(std::max(r1, candLo), candHi);
            newHi = std::max(std::min(r2, candHi), candLo);
        } else if (lo >= r2) {  // the right way outside them: on the side the limits lie
            upFrom(r2);
        } else if (hi <= r1) {
            downFrom(r1);
        } else {  // a zero-slope point already inside the limits: nothing to widen
            newLo = lo;
            newHi = hi;
        }
    };
    // The cubic term is ignored when it is negligible beside the quadratic one, which avoids
    // dividing by a vanishing s3.
    if (std::fabs(s3) > 1.0e-20 * std::fabs(s2)) {
        const double d = s2 * s2 - 4.0 * s3 * s1;
        // Without two distinct zero-slope points a cubic runs one way throughout, so the full
        // candidate range stands.
        if (d > 0.0) {
            double r1 = (-s2 - std::sqrt(d)) / (2.0 * s3), r2 = (-s2 + std::sqrt(d)) / (2.0 * s3);
            if (r1 > r2) std::swap(r1, r2);
            bound(r1, r2, true);
        }
    } else if (!(std::fabs(s1) * 1.0e-20 >= std::fabs(s2))) {
        // Reached only when the quadratic term matters. For a straight or constant curve the
        // negated test fails, which also prevents 0 / 0.
        bound(-s1 / s2, 0.0, false);
    }
    // Both ends meet when a turning point lies beyond the candidates: with candidates -10 and 20
    // and the kept side starting at 50, both ends become 20.
    if (reason == 0 && newLo == newHi) reason = 1;
    if (reason != 0) {
        static constexpr std::string_view kReasons[3] = {"Contact Developers  ", "Slope iszero        ",
                                                         "Slope is infinite   "};
        MSGSIM(rs, -3);
        messageLine(rs, "Extrapolation failed for curve: " + curveName(rs, j));
        messageLine(rs, kReasons[reason - 1]);
        return;
    }
    low = static_cast<float>(newLo);
    high = static_cast<float>(newHi);
}

void CURVEROOT(RunState& rs, std::int32_t j, std::int32_t mode, float x, float y, const CurvePoly& a) {
    const Rec c = rec(rs, j);
    const double s1 = a[1], s2 = 2.0 * a[2], s3 = 3.0 * a[3];
    double roots[2];
    int n = 0;
    // Zero-slope points are the roots of s1 + s2 t + s3 t^2. For 10 - 4t + t^2 the slope is -4 +
    // 2t, giving a single root at 2.
    if (std::fabs(s3) > 1.0e-6 * std::fabs(s2)) {
        const double d = s2 * s2 - 4.0 * s3 * s1;
        if (d >= 0.0) {
            roots[n++] = (-s2 + std::sqrt(d)) / (2.0 * s3);
            // A double root is stored once, so it is not listed twice.
            if (d > 0.0) roots[n++] = (-s2 - std::sqrt(d)) / (2.0 * s3);
        }
    } else if (std::fabs(s1) * 1.0e-6 < std::fabs(s2)) {
        roots[n++] = -s1 / s2;
    }
    const bool inX = mode == 1;
    const double lo = c.r(inX ? curve::kXMin : curve::kYMin), hi = c.r(inX ? curve::kXMax : curve::kYMax);
    const bool two = curve::twoVariables(c.type());
    bool first = true;
    for (int k = 0; k < n; ++k) {
        // A turning point exactly on a limit is passed over, since the curve still runs one way
        // between the limits: a root at 2 counts for limits 0 to 5 but not for 2 to 5.
        if (!(roots[k] > lo && roots[k] < hi)) continue;
        if (first) {
            first = false;
            auto& noted = rs.sys.curvesWithInflection;
            // Set-up calls this up to twenty times for one curve, so the explanation is written
            // once per curve, while each call still lists its own roots.
            if (std::find(noted.begin(), noted.end(), j) == noted.end()) {
                noted.push_back(j);
                MSGSIM(rs, -4);
                messageLine(rs, "Curve: " + curveName(rs, j) + " has an inflection between");
                messageLine(rs, "the minimum and maximum input limits, creating a non-unique");
                messageLine(rs, "relationship between independent and dependent values. This");
                messageLine(rs, "may result in a convergence failure if the program iterates");
                messageLine(rs, "in the region of the inflection.");
                std::string limits = "Min/Max Indep-1:" + g(c.r(curve::kXMin)) + g(c.r(curve::kXMax));
                if (two) limits += "  Indep-2:" + g(c.r(curve::kYMin)) + g(c.r(curve::kYMax));
                messageLine(rs, limits);
            }
        }
        if (two) {
            // The number is the root's place in the solution, so Root-2 can appear without Root-1
            // when the first lies outside the limits. The last value is the fixed variable it was
            // found at.
            messageLine(rs, "Root-" + std::to_string(k + 1) + " at Indep-" + (inX ? "1" : "2") + ":" + g(roots[k]) +
                                g(inX ? y : x));
        } else {
            messageLine(rs, "Root:" + g(roots[k]));
        }
    }
}

void CURVEINVERT(RunState& rs, std::int32_t component, std::int32_t j, std::int32_t which, float& x, float& y, float z,
                 std::int32_t& status) {
    // Ends as 0 when solved, 2 for no curve or no real root, -3 for no linear term, and -6 when
    // the result was held at a limit. Only 0 and -6 write the unknown; the others leave x and y
    // unchanged. Status 1 is set just before the run is stopped.
    status = 0;
    if (j == 0) {  // the constant 1.0 of no curve has nothing to solve for
        status = 2;
        return;
    }
    Rec c = rec(rs, j);
    const int type = c.type();
    const bool two = curve::twoVariables(type);
    // Any value other than 1 solves for Y, and this is refused for a curve of one variable.
    const bool solveY = which != 1;
    if (type < curve::kLinear || type > curve::kFullCubic || (solveY && !two)) {
        status = 1;
        MSGSIM(rs, -1);
        inverseHeader(rs, component);
        messageLine(rs, "Curve: " + curveName(rs, j) + " which is of type:" + editI(type, 6));
        MESSAGEBOX(rs, kTypeBox, "CURINV Errors");
        stop(rs, "illegal curve inversion");
    }
    // Working copies, so converting and clamping the known variable does not change the caller's
    // value.
    float cx = toCurve(rs, c, curve::kXUnit, x);
    float cy = two ? toCurve(rs, c, curve::kYUnit, y) : y;
    z = toCurve(rs, c, curve::kZUnit, z);
    const float zlo = c.r(curve::kZMin), zhi = c.r(curve::kZMax);
    // The target is held within the limits of Z before solving. This is reported and counted, but
    // status does not show it.
    if (!inside(z, zlo, zhi)) {
        if (c.i(curve::kZOutOfRange) == 0) {
            MSGSIM(rs, -3);
            inverseHeader(rs, component);
            messageLine(rs, "Curve: " + curveName(rs, j) + " using an out-of-range");
            messageLine(rs, "dependent variable. Dep/Min/Max:" + g(z) + g(zlo) + g(zhi));
        }
        c.count(curve::kZOutOfRange);
        z = clampTo(z, zlo, zhi);
    }
    // The known variable must be settled before packing, because the packed coefficients are
    // computed from its clamped value.
    if (two) {
        checkIndependent(rs, j, c, solveY ? 0 : 1, cx, cy, [&](float v, float lo, float hi) {
            MSGSIM(rs, -3);
            inverseHeader(rs, component);
            messageLine(rs, "Curve: " + curveName(rs, j) + " using an out-of-range");
            messageLine(rs, "independent variable. Indep/Min/Max:" + g(v) + g(lo) + g(hi));
        });
    }
    const VarWords& vw = kVar[solveY ? 1 : 0];
    CurvePoly a{0.0, 0.0, 0.0, 0.0};
    CURVEPACK(rs, j, solveY ? 2 : 1, cx, cy, a);
    const double target = z;
    auto report = [&](const char* what) {
        MSGSIM(rs, -3);
        inverseHeader(rs, component);
        messageLine(rs, "Curve: " + curveName(rs, j) + what);
    };
    auto values = [&]() {
        return editI(solveY ? 2 : 1, 3) + g(cx) + g(cy) + g(z) + when(rs);
    };
    // Root of a(t) = target inside [lo, hi]: 1 found, 0 outside (t the
    // nearest candidate), -1 none exists, -2 no linear term.
    auto solve = [&](double lo, double hi, double& t) -> int {
        // Subtracting the target turns the inversion into root finding; the case is chosen by the
        // highest power present, so no division by a zero leading coefficient occurs.
        if (a[3] == 0.0 && a[2] == 0.0) {
            if (a[1] == 0.0) return -2;
            t = (target - a[0]) / a[1];
            return t >= lo && t <= hi ? 1 : 0;
        }
        if (a[3] == 0.0) {
            const double d = a[1] * a[1] - 4.0 * a[2] * (a[0] - target);
            if (!(d >= 0.0)) return -1;
            const double up = (-a[1] + std::sqrt(d)) / (2.0 * a[2]);    // slope +sqrt(d) there
            const double down = (-a[1] - std::sqrt(d)) / (2.0 * a[2]);  // slope -sqrt(d)
            // A parabola reaches the target on both branches, and the one sloping like the curve's
            // overall direction is tried first. For t^2 = 4 on a rising curve this is 2 rather
            // than -2. The other root serves only if the first is outside the limits.
            const bool rising = c.r(vw.direction) > 0.0f;
            const double preferred = rising ? up : down, other = rising ? down : up;
            if (preferred >= lo && preferred <= hi) t = preferred;
            else if (other >= lo && other <= hi) t = other;
            else {
                t = preferred;
                return 0;
            }
            return 1;
        }
        // Cubic: false position between the limits.
        double ta = lo, tb = hi;
        double fa = poly(a, ta) - target, fb = poly(a, tb) - target;
        if (fa == 0.0) { t = ta; return 1; }
        if (fb == 0.0) { t = tb; return 1; }
        // With the same sign at both ends the limits do not enclose the target, so the end with
        // the smaller error becomes the nearest candidate.
        if ((fa < 0.0) == (fb < 0.0)) {
            t = std::fabs(fa) <= std::fabs(fb) ? ta : tb;
            return 0;
        }
        // Makes the tolerance relative: a target of 50 is met within 0.05. Targets up to 1e-6 in
        // size use a fixed 1e-9 instead, which avoids dividing by zero.
        const double scale = std::fabs(target) <= 1.0e-6 ? 1.0e6 : 1.0 / std::fabs(target);
        int keptA = 0, keptB = 0;
        t = ta;
        for (int step = 0; step < kInvertSteps; ++step) {
            // The place where a straight line between the two ends crosses the target: errors of
            // -3 and 1 give 0.75 of the way from a to b.
            double f = fa / (fa - fb);  // (z - z_a) / (z_b - z_a)
            // On a strongly bent curve one end can stay put while the other creeps. After two
            // steps with the same end kept, the step is held to the middle half, so the interval
            // loses at least a quarter of its width.
            if (keptA >= 2 || keptB >= 2) f = std::clamp(f, 0.25, 0.75);
            t = ta + f * (tb - ta);
            const double ft = poly(a, t) - target;
            if (std::fabs(ft) * scale < kInvertTolerance) break;
            // The end with the same sign as the new error is replaced, so the target stays
            // enclosed and fa - fb cannot become zero.
            if ((ft < 0.0) == (fa < 0.0)) {
                ta = t;
                fa = ft;
                ++keptB;
                keptA = 0;
            } else {
                tb = t;
                fb = ft;
                ++keptA;
                keptB = 0;
            }
        }
        // Also reached when the steps run out; the last t is then taken as the solution.
        return 1;
    };
    double t = 0.0;
    int found = solve(c.r(vw.min), c.r(vw.max), t);
    // Widened at most once per call, and only when the target lies outside the limits. The packed
    // polynomial does not depend on the limits, so it serves for the second attempt unchanged.
    if (found == 0 && c.i(curve::kExtrapolate) == 1) {
        c.count(vw.extrapolations);
        float lo = c.r(vw.min), hi = c.r(vw.max);
        CURVEEXTRAPOLATE(rs, j, a, lo, hi, c.r(vw.direction));
        c.setR(vw.min, std::min(c.r(vw.min), lo));
        c.setR(vw.max, std::max(c.r(vw.max), hi));
        found = solve(c.r(vw.min), c.r(vw.max), t);
    }
    if (found == -2) {
        report(" has no linear term.");
        status = -3;
        return;
    }
    if (found == -1) {
        report(" but no valid root exists.");
        messageLine(rs, "XorY, X,Y,Z:" + values());
        status = 2;
        return;
    }
    if (found == 0) {
        report(" but the result is out of");
        messageLine(rs, "range. XorY, X,Y,Z:" + values());
        // The held value is still passed back below, together with the status that marks it.
        t = clampTo(static_cast<float>(t), c.r(vw.min), c.r(vw.max));
        status = -6;
    }
    const float result = fromCurve(rs, c, vw.unit, static_cast<float>(t));
    if (solveY) y = result;
    else x = result;
}

void CURVEINVERTCUSTOM(RunState& rs, std::int32_t component, const std::array<float, 6>& cf, std::int32_t type,
                       std::int32_t isolve, std::array<float, 3>& xyz, float& work, float lower, float upper,
                       std::int32_t& status) {
    // Works on the caller's six coefficients without a curve record, so there is no unit
    // conversion and there are no counters. xyz holds x, y and z in that order; isolve 1 solves
    // for x and 2 for y. Statuses 1 and 5 are followed by a stop, while 2, -3 and -4 return with
    // xyz and work untouched.
    status = 0;
    if (type < 1 || type > 4) {
        status = 1;
        MSGSIM(rs, -1);
        inverseHeader(rs, component);
        messageLine(rs, "a custom curve having an illegal type.");
        messageLine(rs, "Curve: " + coefficients(cf));
        messageLine(rs, " Type: " + editI(type, 6));
        MESSAGEBOX(rs, kTypeBox, "CURINVc Errors");
        stop(rs, "illegal custom curve inversion");
    }
    if (isolve != 1 && isolve != 2) {
        status = 5;
        MSGSIM(rs, -3);
        inverseHeader(rs, component);
        messageLine(rs, "a custom curve having an illegal Isolve.");
        messageLine(rs, " Curve:" + coefficients(cf));
        messageLine(rs, "Isolve:" + editI(isolve, 6));
        MESSAGEBOX(rs, kIsolveBox, "CURINVc Errors");
        stop(rs, "illegal custom curve inversion");
    }
    // The coefficients the type uses (c3 is not a term of the bi-linear form).
    static constexpr bool kUses[4][6] = {{true, true, false, false, false, false},
                                         {true, true, false, true, false, false},
                                         {true, true, true, false, false, false},
                                         {true, true, true, true, true, true}};
    // Index 0 stays unused so that the numbers match those of the curve forms. Entries the type
    // does not use become zero, whatever the caller passed.
    double c[7] = {0.0};
    for (int k = 0; k < 6; ++k)
        c[k + 1] = kUses[type - 1][k] ? static_cast<double>(cf[static_cast<std::size_t>(k)]) : 0.0;
    const bool forX = isolve == 1;
    const double v = forX ? xyz[1] : xyz[0];
    const double z = xyz[2];
    // Rearranged to qa t^2 + qb t + qc = 0 in the unknown. For type 2 with coefficients 1, 2 and 3
    // (numbers 1, 2 and 4), y = 4 and z = 19: qc = 1 + 12 - 19 = -6 and qb = 2, so x = 3.
    const double qa = forX ? c[3] : c[5];
    const double qb = forX ? c[2] + c[6] * v : c[4] + c[6] * v;
    const double qc = forX ? c[1] + c[4] * v + c[5] * v * v - z : c[1] + c[2] * v + c[3] * v * v - z;
    // The two bounds may be given in either order.
    const double lo = std::min(lower, upper), hi = std::max(lower, upper);
    auto warn = [&](const char* text) {
        MSGSIM(rs, -3);
        inverseHeader(rs, component);
        messageLine(rs, text);
    };
    double roots[2];
    int n = 0;
    if (qa == 0.0) {
        if (qb == 0.0) {
            status = forX ? -3 : -4;
            warn("a custom curve having no linear term.");
            return;
        }
        roots[n++] = -qc / qb;
    } else {
        const double d = qb * qb - 4.0 * qa * qc;
        // Written as a negation so that a NaN among the inputs is also treated as having no root.
        if (!(d >= 0.0)) {
            status = 2;
            warn("a custom curve but no valid root exists.");
            return;
        }
        roots[n++] = (-qb + std::sqrt(d)) / (2.0 * qa);
        roots[n++] = (-qb - std::sqrt(d)) / (2.0 * qa);
    }
    // The first root within the bounds wins, so when both fit it is the one with the positive
    // square root; there is no direction to choose by, unlike in CURVEINVERT.
    int pick = -1;
    for (int k = 0; k < n && pick < 0; ++k)
        if (roots[k] >= lo && roots[k] <= hi) pick = k;
    float& result = xyz[forX ? 0 : 1];
    if (pick < 0) {
        status = -6;
        warn("a custom curve, but the result is out of range.");
        // The root nearest the range, held at the nearer bound.
        auto gap = [&](double r) { return r < lo ? lo - r : r - hi; };
        // With bounds 0 to 10 and roots 14 and -1 the gaps are 4 and 1, so -1 is chosen and held
        // at 0.
        pick = (n == 2 && gap(roots[1]) < gap(roots[0])) ? 1 : 0;
        result = std::isnan(roots[pick]) ? static_cast<float>(lo) : static_cast<float>(std::clamp(roots[pick], lo, hi));
    } else {
        result = static_cast<float>(roots[pick]);
    }
    // Hands back the root not chosen, without holding it to the bounds, or the single root itself
    // before any clamp.
    work = static_cast<float>(n == 2 ? roots[1 - pick] : roots[0]);
}

float CURVESPLINE(RunState& rs, std::int32_t mode, std::int32_t component, std::int32_t a, std::int32_t b, float x,
                  float y) {
    // With one curve missing the other serves alone; with both missing CURVE gets 0 and returns
    // 1.0.
    if (a == 0 || b == 0) return CURVE(rs, component, a != 0 ? a : b, x, y);
    const bool onX = mode == 1;
    const int minWord = onX ? curve::kXMin : curve::kYMin, maxWord = onX ? curve::kXMax : curve::kYMax;
    const int unitWord = onX ? curve::kXUnit : curve::kYUnit;
    const Rec ra = rec(rs, a), rb = rec(rs, b);
    // The limits in the caller's (English) units.
    const float bMin = fromCurve(rs, rb, unitWord, rb.r(minWord));
    const float aMax = fromCurve(rs, ra, unitWord, ra.r(maxWord));
    const float v = onX ? x : y;
    if (std::isnan(v) || v < bMin) return CURVE(rs, component, a, x, y);
    if (v > aMax) return CURVE(rs, component, b, x, y);
    const float width = aMax - bMin;
    // Limits that do not overlap never get here, since a value not below bMin is then above aMax.
    // A zero width means both meet exactly at v, which takes the mean. With an overlap of 50 to 60
    // and v = 52, f is 0.2: 0.8 of a plus 0.2 of b.
    const float f = width == 0.0f ? 0.5f : (v - bMin) / width;
    return (1.0f - f) * CURVE(rs, component, a, x, y) + f * CURVE(rs, component, b, x, y);
}

void installCurveHooks(RunState& rs) {
    rs.xfc.curve = [](RunState& r, std::int32_t n, float x, float y) {
        const std::int32_t count = r.sys.ptrsys.i(ptrsys::kCurves);
        // Only the upper end is refused here; 0 and negative numbers pass through JCURVE as no
        // curve and give 1.0.
        if (n > count) throw BadPointer("curve number", n, 1, count);
        // The current system is passed as the component, which CURVE uses only to name it in
        // messages.
        return CURVE(r, r.sys.ptrsys.i(ptrsys::kCurrentSystem), JCURVE(r, n), x, y);
    };
    rs.csupport.fw.curvesSummary = [](RunState& r, std::int32_t mode) { CURVES(r, mode); };
}

}  // namespace engine
