// Performance curves: records built in the work array, set up and used as the
// air side and the plant use them. Values come from an independent Python
// evaluation (curves_reference.py) or are worked by hand; message texts are
// written by hand from the message layouts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "engine/curves.h"
#include "engine/messages.h"
#include "engine/services.h"
#include "platform/msgbox.h"
#include "test_util.h"

namespace engine {
namespace {

using test::RunFixture;

// Records follow one another without gaps: 1001, 1061, 1121 and so on. The calling component's
// name at words 100-107 lies below them, so adding curves cannot overwrite it.
constexpr std::int32_t kFirst = 1001;   // first curve record
constexpr std::int32_t kLength = 60;    // curve record length
constexpr std::int32_t kComponent = 100;  // the calling record (name in words 0-7)
const std::string kIndent(kMessageIndent, ' ');

// A curve record as the input gives it.
struct Spec {
    // The defaults describe a one-variable curve of form 1 without limits. A limit left at kUnset
    // is turned into -1.0e10 or 1.0e10 by the set-up, so a case fills in just the limits it is
    // about.
    std::string name = "CURVE";
    int form = 1, nvar = 1, kind = 1;
    float xmin = curve::kUnset, xmax = curve::kUnset, ymin = curve::kUnset, ymax = curve::kUnset;
    float zmin = curve::kUnset, zmax = curve::kUnset;
    // Zero-filled, so coefficients a case does not set drop out of the polynomial. The array
    // counts from 0 while the record counts from 1: c[0] goes to coefficient(1).
    std::array<float, 10> c{};
    // Held as float because the record stores unit types as REAL; the set-up rounds them and
    // writes whole numbers back.
    float xunit = 0.0f, yunit = 0.0f, zunit = 0.0f;
    int extrapolate = 0;
    int metric = 0;
};

// Pads with blanks on the right to width n, as the messages print names. s must not be longer than
// n: the difference is unsigned and would wrap to a huge length.
std::string pad(const std::string& s, std::size_t n) { return s + std::string(n - s.size(), ' '); }

// Fixture with the work-array layout the curve routines expect. A test calls add() once per curve,
// then setup() once, and after that may evaluate, invert or print; the indices returned by add()
// are what the routines take as the curve argument.
class Curves : public ::testing::Test {
protected:
    // Must stand before rs, which is a reference into it: members are initialised in the order
    // they are declared.
    RunFixture fx{20000};
    RunState& rs = fx.rs;
    platform::ScopedMessageBoxCapture boxes;
    // Number of records written so far. It gives add() the next position and setup() the curve
    // count; setting it back to 0 makes the next add() overwrite the first record.
    int count = 0;

    // Prepares the state that messages draw on: the component name COIL-1 and the time, month 7,
    // day 21, hour 15, which returns as "7  21  15" in the expected texts.
    void SetUp() override {
        INITIALSIM(rs);
        GETAA(rs, 10000);
        rs.aa.setTxt(kComponent, 8, "COIL-1");
        rs.sim.time.setI(time_::kMonth, 7);
        rs.sim.time.setI(time_::kDay, 21);
        rs.sim.time.setI(time_::kHour, 15);
    }

    // Writes the next curve record; returns its index.
    std::int32_t add(const Spec& s) {
        // With two records already written this gives 1001 + 2 * 60 = 1121. The index is worked
        // out before count goes up, so the first record lands exactly on kFirst.
        const std::int32_t j = kFirst + count * kLength;
        ++count;
        rs.aa.setTxt(j + curve::kName, curve::kNameWords, s.name);
        rs.aa.setI(j + curve::kKind, s.kind);
        rs.aa.setI(j + curve::kForm, s.form);
        rs.aa.setI(j + curve::kVariables, s.nvar);
        rs.aa.setR(j + curve::kXUnit, s.xunit);
        rs.aa.setR(j + curve::kXMin, s.xmin);
        rs.aa.setR(j + curve::kXMax, s.xmax);
        rs.aa.setR(j + curve::kYUnit, s.yunit);
        rs.aa.setR(j + curve::kYMin, s.ymin);
        rs.aa.setR(j + curve::kYMax, s.ymax);
        rs.aa.setI(j + curve::kExtrapolate, s.extrapolate);
        rs.aa.setR(j + curve::kZUnit, s.zunit);
        rs.aa.setR(j + curve::kZMin, s.zmin);
        rs.aa.setR(j + curve::kZMax, s.zmax);
        rs.aa.setI(j + curve::kMetric, s.metric);
        // Coefficient numbers run from 1 to kCoefficientCount, hence k - 1 for the zero-based
        // array.
        for (int k = 1; k <= curve::kCoefficientCount; ++k)
            rs.aa.setR(j + curve::coefficient(k), s.c[static_cast<std::size_t>(k - 1)]);
        return j;
    }
    // Publishes count, first record and length, then runs entry 201 of CURVES, the set-up pass. It
    // has to follow the last add(), since that pass finds the records through these three words
    // and rewrites limits, units and types in place.
    void setup() {
        rs.sys.ptrsys.setI(ptrsys::kCurves, count);
        rs.sys.ptrsys.setI(ptrsys::kFirstCurve, kFirst);
        rs.sys.ptrsys.setI(ptrsys::kCurveLength, kLength);
        CURVES(rs, 201);
    }
    float R(std::int32_t j, int k) { return rs.aa.r(j + k); }
    std::int32_t I(std::int32_t j, int k) { return rs.aa.i(j + k); }
    // Listing lines from the last one holding `from`.
    std::vector<std::string> linesFrom(const std::string& from, std::size_t n) {
        // Searches backwards so that the newest message wins when a text was printed several
        // times. Up to n lines are returned, starting with the match itself; fewer come back if
        // the listing ends first, and none if the text is not found.
        auto l = fx.listing();
        // The index is unsigned, so it is tested before it is decremented; the loop body sees size
        // - 1 down to 0 and an empty listing skips it.
        for (std::size_t k = l.size(); k-- > 0;)
            if (l[k].find(from) != std::string::npos) {
                std::vector<std::string> out(l.begin() + static_cast<std::ptrdiff_t>(k),
                                             l.begin() + static_cast<std::ptrdiff_t>(std::min(l.size(), k + n)));
                return out;
            }
        return {};
    }
    std::string listingText() {
        std::string s;
        for (auto& line : fx.listing()) s += line + "\n";
        return s;
    }
    int occurrences(const std::string& what) {
        const std::string s = listingText();
        // Counts in the joined text of the whole listing, from the start of the run, not since the
        // last call. The search resumes one character after each hit, so overlapping matches would
        // count too.
        int n = 0;
        for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
        return n;
    }
};

// ---- Independent evaluation --------------------------------------------

std::vector<std::vector<std::string>> referenceCases() {
    // Runs the reference script and splits its output into rows of words. The first word is the
    // kind of case, the second its name, and the numbers follow, so a name must not contain a
    // blank.
    const std::string cmd = std::string(SYS_PYTHON) + " " + SYS_CURVES_PY;
    std::string out;
    // If the command cannot be started, out stays empty and no rows come back; the check on the
    // row count in the calling test then fails.
    FILE* p = ::popen(cmd.c_str(), "r");
    if (p) {
        char buf[65536];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        // A script that ends with an error fails the test here, even if it had printed usable rows
        // before.
        EXPECT_EQ(::pclose(p), 0);
    }
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::vector<std::string> f;
        std::string w;
        while (ls >> w) f.push_back(w);
        if (!f.empty()) rows.push_back(f);
    }
    return rows;
}

// Text that is not a number gives 0 without an error, so a misplaced column shows up as a wrong
// value and not as a parse failure.
double num(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

// 19 record fields from position k.
Spec specAt(const std::vector<std::string>& f, std::size_t& k) {
    // Reads 3 whole numbers, 6 limits and 10 coefficients and moves k past them, so the caller
    // finds the case's own arguments at k. Starting at 2, k ends at 21. The name is taken from
    // f[1], which gives both curves of a blend the same name.
    Spec s;
    s.name = f[1];
    s.form = static_cast<int>(num(f[k++]));
    s.nvar = static_cast<int>(num(f[k++]));
    s.kind = static_cast<int>(num(f[k++]));
    // The order of these pointers is the column order of the script; changing one without the
    // other would swap limits silently.
    float* lim[6] = {&s.xmin, &s.xmax, &s.ymin, &s.ymax, &s.zmin, &s.zmax};
    for (float* l : lim) *l = static_cast<float>(num(f[k++]));
    for (auto& c : s.c) c = static_cast<float>(num(f[k++]));
    return s;
}

void expectClose(double got, double want, double rel, const std::string& what) {
    // The tolerance is relative for large values and absolute below 1: with rel 1e-5, a wanted 200
    // allows 0.002 and a wanted 0.05 allows 0.00001. This keeps values near zero from demanding
    // more than float can give.
    EXPECT_NEAR(got, want, rel * std::max(std::fabs(want), 1.0)) << what;
}

// Replays each row of the script against the matching routine: evaluation, polynomial packing,
// blending, inversion, and inversion of a custom curve. Message counts are checked at the end over
// the whole run, because one listing collects the output of all rows.
TEST_F(Curves, AgreeWithTheIndependentEvaluation) {
    const auto rows = referenceCases();
    // Stops here if the script gave too few rows, as otherwise the loop could pass by checking
    // almost nothing.
    ASSERT_GT(rows.size(), 60u);
    int kinds[5] = {0, 0, 0, 0, 0};
    int reported = 0;
    for (const auto& f : rows) {
        // Each row reuses the records from 1001 on. add() does not touch the out-of-range
        // counters, so the exact counts compared below rely on the set-up pass clearing them.
        count = 0;
        std::size_t k = 2;
        const std::string what = f[0] + " " + f[1];
        if (f[0] == "eval") {
            const std::int32_t j = add(specAt(f, k));
            setup();
            const float x = static_cast<float>(num(f[k])), y = static_cast<float>(num(f[k + 1]));
            expectClose(CURVE(rs, kComponent, j, x, y), num(f[k + 2]), 1e-5, what);
            EXPECT_EQ(I(j, curve::kXOutOfRange), num(f[k + 3])) << what;
            EXPECT_EQ(I(j, curve::kYOutOfRange), num(f[k + 4])) << what;
            EXPECT_EQ(I(j, curve::kZOutOfRange), num(f[k + 5])) << what;
            // Adds up the reference's out-of-range counts for X, Y and Z. The sum is the number of
            // limit messages expected from the fresh curves of this test, compared after the loop.
            reported += static_cast<int>(num(f[k + 3]) + num(f[k + 4]) + num(f[k + 5]));
            // specAt() leaves extrapolate at 0, so an out-of-range value must be clamped and no
            // limit widened.
            EXPECT_EQ(I(j, curve::kXExtrapolations) + I(j, curve::kYExtrapolations), 0) << what;
            ++kinds[0];
        } else if (f[0] == "pack") {
            const std::int32_t j = add(specAt(f, k));
            setup();
            const int mode = static_cast<int>(num(f[k]));
            const float x = static_cast<float>(num(f[k + 1])), y = static_cast<float>(num(f[k + 2]));
            // Preset to 7 so that a call which is not allowed can be seen to leave the result
            // untouched.
            CurvePoly a{7.0, 7.0, 7.0, 7.0};
            CURVEPACK(rs, j, mode, x, y, a);
            if (num(f[k + 3]) == 0) {
                EXPECT_EQ(a, (CurvePoly{7.0, 7.0, 7.0, 7.0})) << what << " is not allowed: a stays";
            } else {
                for (int m = 0; m < 4; ++m)
                    expectClose(a[static_cast<std::size_t>(m)], num(f[k + 4 + static_cast<std::size_t>(m)]), 1e-5,
                                what + " a" + std::to_string(m) + " mode " + std::to_string(mode));
            }
            ++kinds[1];
        } else if (f[0] == "spline") {
            // The blend's mode comes before the two records, so k has to move past it before
            // specAt() reads the first one.
            const int mode = static_cast<int>(num(f[k++]));
            // The two reads stay separate statements because both advance k; the curves land at
            // 1001 and 1061.
            const std::int32_t a = add(specAt(f, k));
            const std::int32_t b = add(specAt(f, k));
            setup();
            const float x = static_cast<float>(num(f[k])), y = static_cast<float>(num(f[k + 1]));
            expectClose(CURVESPLINE(rs, mode, kComponent, a, b, x, y), num(f[k + 2]), 1e-5, what);
            ++kinds[2];
        } else if (f[0] == "invert") {
            const std::int32_t j = add(specAt(f, k));
            setup();
            const int which = static_cast<int>(num(f[k]));
            float x = static_cast<float>(num(f[k + 1])), y = static_cast<float>(num(f[k + 2]));
            const float z = static_cast<float>(num(f[k + 3]));
            // 99 is a code none of the expected results use, so a routine that forgot to set the
            // status would be noticed.
            std::int32_t status = 99;
            CURVEINVERT(rs, kComponent, j, which, x, y, z, status);
            EXPECT_EQ(status, 0) << what;
            // Variable 1 solves for x and 2 for y. The allowed error comes from the row itself, as
            // an absolute value, in place of the fixed relative one used for evaluations.
            EXPECT_NEAR(which == 1 ? x : y, num(f[k + 4]), num(f[k + 5])) << what;
            ++kinds[3];
        } else if (f[0] == "custom") {
            const int type = static_cast<int>(num(f[k++]));
            const int isolve = static_cast<int>(num(f[k++]));
            std::array<float, 6> c{};
            for (auto& v : c) v = static_cast<float>(num(f[k++]));
            std::array<float, 3> xyz{static_cast<float>(num(f[k])), static_cast<float>(num(f[k + 1])),
                                     static_cast<float>(num(f[k + 2]))};
            // With isolve 1 the routine solves for xyz[0] and takes xyz[1] as given; otherwise the
            // roles are reversed. The given value is kept here to show afterwards that it was not
            // changed.
            const float given = xyz[isolve == 1 ? 1 : 0];
            float work = 0.0f;
            std::int32_t status = 99;
            CURVEINVERTCUSTOM(rs, kComponent, c, type, isolve, xyz, work, static_cast<float>(num(f[k + 3])),
                              static_cast<float>(num(f[k + 4])), status);
            const int want = static_cast<int>(num(f[k + 6]));
            EXPECT_EQ(status, want) << what;
            // Status -6 means a result outside the limits, and the routine still returns a value,
            // so it is compared like a success. For other codes the status alone is checked.
            if (want == 0 || want == -6) expectClose(xyz[isolve == 1 ? 0 : 1], num(f[k + 5]), 1e-5, what);
            EXPECT_EQ(xyz[isolve == 1 ? 1 : 0], given) << what << ": the given variable stays";
            ++kinds[4];
        } else {
            ADD_FAILURE() << "unknown case " << what;
        }
    }
    // A kind that vanished from the script's output would otherwise go unnoticed.
    for (int n : kinds) EXPECT_GT(n, 0);
    // The custom cases that fail say why, once each.
    EXPECT_EQ(occurrences("a custom curve but no valid root exists."), 1);
    EXPECT_EQ(occurrences("a custom curve having no linear term."), 2);
    EXPECT_EQ(occurrences("a custom curve, but the result is out of range."), 1);
    // The sum of the three reasons above, 1 + 2 + 1, so the ordinary inversions must have printed
    // no failure.
    EXPECT_EQ(occurrences("has tried to invert"), 4);
    EXPECT_EQ(occurrences("is exceeding the limits."), reported) << "each out-of-range variable of a fresh curve";
}

// An index of 0 stands for "no curve" and acts as a factor of 1, whatever the arguments, even NaN.
// The set-up runs here with a count of 0 and has to accept that.
TEST_F(Curves, NoCurveIsOne) {
    setup();
    EXPECT_EQ(CURVE(rs, kComponent, 0, 123.0f, -4.0f), 1.0f);
    EXPECT_EQ(CURVE(rs, kComponent, 0, NAN, NAN), 1.0f);
    EXPECT_EQ(JCURVE(rs, 0), 0);
    EXPECT_EQ(JCURVE(rs, -3), 0);
    EXPECT_EQ(CURVESPLINE(rs, 1, kComponent, 0, 0, 5.0f, 5.0f), 1.0f);
}

// Checks what the set-up pass writes back into a record: type, whole-number units, ordered limits,
// slope directions and starting extremes. The inputs are chosen so that each conversion gives
// something other than what was stored.
TEST_F(Curves, SetUpWords) {
    Spec s;
    s.name = "FULL";
    s.form = 3;
    s.nvar = 2;
    s.kind = curve::kFullCubicKindA;
    // Adding 0.1 and cutting off gives 7.95 -> 8.05 -> 8, 2.85 -> 2.95 -> 2 and 19.89 -> 19.99 ->
    // 19. The last two show that this is not rounding to the nearest number.
    s.xunit = 7.95f;  // stored as REAL: rounded from value + 0.1 down
    s.yunit = 2.85f;
    s.zunit = 19.89f;
    s.xmin = 4.0f;
    s.xmax = 4.0f;  // equal: unlimited
    s.ymin = 10.0f;
    s.ymax = -10.0f;  // swapped
    s.zmax = 3.0f;  // unset minimum
    s.c[2] = 1.0f;  // z = y: falls with nothing in X, rises with Y
    const std::int32_t j = add(s);
    Spec q = s;
    q.name = "QUAD14";
    q.form = 2;  // kind 14 with a quadratic form keeps its own type
    add(q);
    setup();
    EXPECT_EQ(I(j, curve::kType), curve::kFullCubic);
    // The second record begins kLength words after the first.
    EXPECT_EQ(I(j + kLength, curve::kType), curve::kBiQuadratic);
    EXPECT_EQ(I(j, curve::kXUnit), 8);
    EXPECT_EQ(I(j, curve::kYUnit), 2);
    EXPECT_EQ(I(j, curve::kZUnit), 19);
    EXPECT_EQ(R(j, curve::kXMin), -1.0e10f);
    EXPECT_EQ(R(j, curve::kXMax), 1.0e10f);
    EXPECT_EQ(R(j, curve::kYMin), -10.0f);
    EXPECT_EQ(R(j, curve::kYMax), 10.0f);
    EXPECT_EQ(R(j, curve::kZMin), -1.0e10f);
    EXPECT_EQ(R(j, curve::kZMax), 3.0f);
    EXPECT_EQ(R(j, curve::kXDirection), -1.0f);  // no rise in X counts as falling
    EXPECT_EQ(R(j, curve::kYDirection), 1.0f);
    // The extremes start the wrong way round, largest at -1.0e10 and smallest at 1.0e10, so that
    // the first value met replaces both.
    EXPECT_EQ(R(j, curve::kXLargest), -1.0e10f);
    EXPECT_EQ(R(j, curve::kXSmallest), 1.0e10f);
    EXPECT_EQ(R(j, curve::kYLargest), -1.0e10f);
    EXPECT_EQ(R(j, curve::kYSmallest), 1.0e10f);
    // The hooks are in place after the set-up.
    EXPECT_TRUE(static_cast<bool>(rs.xfc.curve));
    EXPECT_TRUE(static_cast<bool>(rs.csupport.fw.curvesSummary));
}

// ---- Out of range, extrapolation, summary -------------------------------

Spec coolingCapacity() {
    // z = 0.6 + 0.0228 x - 0.000015 x^2 + 0.00054 y - 0.0000069 y^2 - 0.000049 x y, for x in 50
    // ... 80 and y in 60 ... 110. Extrapolation is off. Inside those ranges z can still pass its
    // own maximum of 2, for instance at (80, 60), which lets a test reach the Z limit with valid
    // inputs.
    Spec s;
    s.name = "COOL-CAP-FT";
    s.form = 2;
    s.nvar = 2;
    s.xmin = 50.0f;
    s.xmax = 80.0f;
    s.ymin = 60.0f;
    s.ymax = 110.0f;
    s.zmin = 0.0f;
    s.zmax = 2.0f;
    s.c = {0.6f, 0.0228f, -0.000015f, 0.00054f, -0.0000069f, -0.000049f, 0, 0, 0, 0};
    return s;
}

// Limits include their end points. Beyond them a value is held at the limit and counted on every
// call, while the message appears just for the first one of each variable.
TEST_F(Curves, FirstOutOfRangeValueIsReportedLaterOnesCounted) {
    const std::int32_t j = add(coolingCapacity());
    setup();
    // In range, and exactly on the limits: nothing reported, nothing counted.
    CURVE(rs, kComponent, j, 60.0f, 95.0f);
    CURVE(rs, kComponent, j, 50.0f, 110.0f);
    CURVE(rs, kComponent, j, 80.0f, 110.0f);
    EXPECT_EQ(I(j, curve::kXOutOfRange) + I(j, curve::kYOutOfRange) + I(j, curve::kZOutOfRange), 0);
    EXPECT_EQ(linesFrom("exceeding", 1).size(), 0u);
    // x below its minimum: clamped to 50 (z by hand at (50, 95)).
    const double z50 = 0.6 + 0.0228 * 50 - 0.000015 * 2500 + 0.00054 * 95 - 0.0000069 * 9025 - 0.000049 * 50 * 95;
    EXPECT_NEAR(CURVE(rs, kComponent, j, 45.0f, 95.0f), z50, 1e-6);
    EXPECT_NEAR(CURVE(rs, kComponent, j, 40.0f, 95.0f), z50, 1e-6);
    EXPECT_EQ(I(j, curve::kXOutOfRange), 2);
    // The extremes keep the value as the caller gave it, 40, not the 50 it was held at. The
    // largest is 80 from the earlier call exactly on the limit.
    EXPECT_EQ(R(j, curve::kXSmallest), 40.0f);
    EXPECT_EQ(R(j, curve::kXLargest), 80.0f);
    // y above, then z above its maximum (z at (80, 60) is 2.10036).
    CURVE(rs, kComponent, j, 60.0f, 120.0f);
    // x = 85 is held at 80 first, and z is then computed there as 2.10036 and held at 2. One call
    // therefore raises both the X and the Z count.
    EXPECT_EQ(CURVE(rs, kComponent, j, 85.0f, 60.0f), 2.0f);
    EXPECT_EQ(I(j, curve::kYOutOfRange), 1);
    EXPECT_EQ(I(j, curve::kZOutOfRange), 1);
    EXPECT_EQ(I(j, curve::kXOutOfRange), 3);
    const std::string name = pad("COIL-1", 32), cname = pad("COOL-CAP-FT", 32);
    const std::vector<std::string> x = {
        "0" + std::string(severityTag(2)) + std::string(68, '*'),
        kIndent + "In: " + name + " an independent value in",
        kIndent + "curve: " + cname + " is exceeding the limits.",
        kIndent + "Value/Min/Max/First time:" + "   45.0000    " + "   50.0000    " + "   80.0000    " + "   7  21  15"};
    // linesFrom() begins at the matching line, so the heading above it is left out here and
    // compared separately through the line before the match.
    EXPECT_EQ(linesFrom(" an independent value in", 3), std::vector<std::string>(x.begin() + 1, x.end()));
    auto all = fx.listing();
    auto at = std::find(all.begin(), all.end(), x[1]);
    ASSERT_NE(at, all.end());
    EXPECT_EQ(*(at - 1), x[0]);
    EXPECT_EQ(linesFrom(" the 2nd independent value in", 3),
              (std::vector<std::string>{kIndent + "In: " + name + " the 2nd independent value in",
                                        kIndent + "curve: " + cname + " is exceeding the limits.",
                                        kIndent + "Value/Min/Max/First time:" + "   120.000    " + "   60.0000    " +
                                            "   110.000    " + "   7  21  15"}));
    const std::vector<std::string> z = {
        "0" + std::string(severityTag(3)) + std::string(68, '*'),
        kIndent + "In: " + name + " the dependent value",
        kIndent + "in curve: " + cname + " is exceeding the limits.",
        kIndent + "Value/Min/Max/First time:" + "   2.10036    " + "   0.00000    " + "   2.00000    " + "   7  21  15"};
    EXPECT_EQ(linesFrom(" the dependent value", 3), std::vector<std::string>(z.begin() + 1, z.end()));
    // Three X values were out of range but printed one message; with one for Y and one for Z that
    // makes three.
    EXPECT_EQ(occurrences("is exceeding the limits."), 3);
}

// Follows the counters and extremes over a series of calls on one curve: Y out of range, then Z,
// then back inside.
TEST_F(Curves, ExtremesAndCountsWhenAValueLeavesItsLimits) {
    const std::int32_t j = add(coolingCapacity());
    setup();
    // y above its maximum: held at 110 (z by hand at (60, 110)), its largest
    // kept, one count, x's extremes the value met.
    const double z = 0.6 + 0.0228 * 60 - 0.000015 * 3600 + 0.00054 * 110 - 0.0000069 * 12100 - 0.000049 * 60 * 110;
    EXPECT_NEAR(CURVE(rs, kComponent, j, 60.0f, 130.0f), z, 1e-6);
    EXPECT_EQ(R(j, curve::kYLargest), 130.0f);
    // One value has been met so far, so largest and smallest are both 130, the value before it was
    // held at 110.
    EXPECT_EQ(R(j, curve::kYSmallest), 130.0f);
    EXPECT_EQ(R(j, curve::kXLargest), 60.0f);
    EXPECT_EQ(R(j, curve::kXSmallest), 60.0f);
    EXPECT_EQ(I(j, curve::kYOutOfRange), 1);
    EXPECT_EQ(I(j, curve::kXOutOfRange), 0);
    // z above its maximum at (80, 60), both on their limits: held at 2.
    EXPECT_EQ(CURVE(rs, kComponent, j, 80.0f, 60.0f), 2.0f);
    EXPECT_EQ(I(j, curve::kZOutOfRange), 1);
    EXPECT_EQ(R(j, curve::kXLargest), 80.0f);
    EXPECT_EQ(R(j, curve::kYSmallest), 60.0f);
    // Still the single count from y = 130: x = 80 and y = 60 lie on their limits and add nothing.
    EXPECT_EQ(I(j, curve::kXOutOfRange) + I(j, curve::kYOutOfRange), 1);
    // In range again: nothing more counted.
    EXPECT_NEAR(CURVE(rs, kComponent, j, 70.0f, 100.0f),
                0.6 + 0.0228 * 70 - 0.000015 * 4900 + 0.00054 * 100 - 0.0000069 * 10000 - 0.000049 * 70 * 100, 1e-6);
    // One count for Y and one for Z remain; a call inside the limits neither adds to them nor
    // clears them.
    EXPECT_EQ(I(j, curve::kXOutOfRange) + I(j, curve::kYOutOfRange) + I(j, curve::kZOutOfRange), 2);
}

// Comparisons with NaN are false, so a plain "below minimum or above maximum" test would let it
// through. The curve must treat it as out of range and, although extrapolation is allowed, must
// not widen its limits for it.
TEST_F(Curves, NanInputIsOutOfRangeAndClamped) {
    Spec s;
    s.name = "LIN";
    s.xmin = 0.0f;
    s.xmax = 10.0f;
    s.c[0] = 2.0f;
    s.c[1] = 0.5f;
    s.extrapolate = 1;
    const std::int32_t j = add(s);
    setup();
    const float z = CURVE(rs, kComponent, j, NAN, 0.0f);
    EXPECT_EQ(z, 2.0f);  // held at X minimum
    EXPECT_EQ(I(j, curve::kXOutOfRange), 1);
    EXPECT_EQ(R(j, curve::kXMin), 0.0f);  // nothing widened towards NaN
    EXPECT_EQ(R(j, curve::kXMax), 10.0f);
    // A value exactly on a limit neither extrapolates nor reports.
    EXPECT_EQ(CURVE(rs, kComponent, j, 10.0f, 0.0f), 7.0f);
    EXPECT_EQ(CURVE(rs, kComponent, j, 0.0f, 0.0f), 2.0f);
    EXPECT_EQ(I(j, curve::kXExtrapolations), 0);
    EXPECT_EQ(I(j, curve::kXOutOfRange), 1);
    EXPECT_EQ(R(j, curve::kXMax), 10.0f);
    // A curve of one variable has no polynomial in Y.
    CurvePoly a{1.0, 2.0, 3.0, 4.0};
    // Mode 2 asks for the polynomial in Y. The refusal leaves a as it was and prints one message;
    // the run goes on.
    CURVEPACK(rs, j, 2, 1.0f, 1.0f, a);
    EXPECT_EQ(a, (CurvePoly{1.0, 2.0, 3.0, 4.0}));
    EXPECT_EQ(occurrences(" CurvePack called with illegal type"), 1);
}

// Each extrapolation offers a range wider by its own width on both sides, then cuts it at the
// zero-slope point so the curve stays rising. The widened limits stay in the record, so the next
// call starts from them: [0, 2] becomes [-2, 4], and from there the candidate is [-8, 10].
TEST_F(Curves, ExtrapolationStopsAtTheZeroSlopePoint) {
    // z = 1 + 0.5 x - 0.05 x^2 rises up to its zero-slope point x = 5.
    Spec s;
    s.name = "RISING";
    s.form = 2;
    s.xmin = 0.0f;
    s.xmax = 2.0f;
    s.c = {1.0f, 0.5f, -0.05f, 0, 0, 0, 0, 0, 0, 0};
    s.extrapolate = 1;
    const std::int32_t j = add(s);
    setup();
    EXPECT_EQ(R(j, curve::kXDirection), 1.0f);
    // x = 3: candidate range [0 - 2, 2 + 2], bounded above by 5 only beyond 4.
    EXPECT_NEAR(CURVE(rs, kComponent, j, 3.0f, 0.0f), 1.0 + 1.5 - 0.45, 1e-6);
    EXPECT_EQ(R(j, curve::kXMin), -2.0f);
    EXPECT_EQ(R(j, curve::kXMax), 4.0f);
    EXPECT_EQ(I(j, curve::kXExtrapolations), 1);
    // x = 4.5: candidate [-8, 10], the high end held at 5.
    EXPECT_NEAR(CURVE(rs, kComponent, j, 4.5f, 0.0f), 1.0 + 2.25 - 1.0125, 1e-6);
    EXPECT_EQ(R(j, curve::kXMin), -8.0f);
    EXPECT_EQ(R(j, curve::kXMax), 5.0f);
    EXPECT_EQ(I(j, curve::kXOutOfRange), 0);
    // x = 7 lies past the zero-slope point: out of range, clamped to 5.
    EXPECT_NEAR(CURVE(rs, kComponent, j, 7.0f, 0.0f), 1.0 + 2.5 - 1.25, 1e-6);
    EXPECT_EQ(R(j, curve::kXMax), 5.0f);
    // The third call counts as an extrapolation too, although the upper limit is already at 5 and
    // cannot move; x = 7 then also counts as out of range.
    EXPECT_EQ(I(j, curve::kXExtrapolations), 3);
    EXPECT_EQ(I(j, curve::kXOutOfRange), 1);
    EXPECT_EQ(occurrences("Extrapolation failed"), 0);
}

// Calls CURVEEXTRAPOLATE directly with chosen polynomials, since its failures are hard to reach
// through a normal curve. On failure both limits must come back unchanged and the reason must be
// printed.
TEST_F(Curves, FailedExtrapolationKeepsTheLimitsAndSaysWhy) {
    const std::int32_t j = add(coolingCapacity());
    setup();
    // In the first row the slope 2 t - 20 is negative up to t = 10, so nothing in the candidate
    // range [-1, 2] rises. The other two have their zero-slope points at -5e-8 and -2e6, where the
    // change in z is far too small or far too large to give a slope.
    const struct {
        CurvePoly a;
        float direction;
        const char* reason;
    } rows[] = {
        {{100.0, -20.0, 1.0, 0.0}, 1.0f, "Contact Developers  "},  // bounds meet at 2
        {{0.0, 1.0e-7, 1.0, 0.0}, 1.0f, "Slope iszero        "},   // change 2.5e-15 over 5e-8
        {{0.0, 4.0e6, 1.0, 0.0}, 1.0f, "Slope is infinite   "},    // change 4e12 over 2e6
    };
    for (const auto& r : rows) {
        // The first row starts from [0, 1], the others from [1, 2]; the first letter of the reason
        // tells them apart, so a new reason beginning with C would get the first pair.
        float lo = r.reason[0] == 'C' ? 0.0f : 1.0f, hi = r.reason[0] == 'C' ? 1.0f : 2.0f;
        const float lo0 = lo, hi0 = hi;
        CURVEEXTRAPOLATE(rs, j, r.a, lo, hi, r.direction);
        EXPECT_EQ(lo, lo0) << r.reason;
        EXPECT_EQ(hi, hi0) << r.reason;
        // The reason texts carry trailing blanks because the listing line is compared whole.
        EXPECT_EQ(linesFrom(r.reason, 1), std::vector<std::string>{kIndent + r.reason});
    }
    EXPECT_EQ(occurrences("Extrapolation failed for curve: " + pad("COOL-CAP-FT", 32)), 3);
    // A constant slope takes the whole candidate range; a cubic whose slope
    // never changes sign too.
    float lo = 1.0f, hi = 3.0f;
    // The width is 3 - 1 = 2, so the range grows to [1 - 2, 3 + 2] = [-1, 5].
    CURVEEXTRAPOLATE(rs, j, CurvePoly{1.0, 2.0, 0.0, 0.0}, lo, hi, 1.0f);
    EXPECT_EQ(lo, -1.0f);
    EXPECT_EQ(hi, 5.0f);
    lo = 0.0f;
    hi = 1.0f;
    // The slope 1 + 3 t^2 is positive everywhere, so there is no point to stop at and [0, 1] grows
    // to [-1, 2].
    CURVEEXTRAPOLATE(rs, j, CurvePoly{0.0, 1.0, 0.0, 1.0}, lo, hi, 1.0f);
    EXPECT_EQ(lo, -1.0f);
    EXPECT_EQ(hi, 2.0f);
    // Two zero-slope points (slope 3 t^2 - 12 t + 9: t = 1 and 3) around a
    // falling middle: limits inside [1, 3] stay within it.
    lo = 1.5f;
    hi = 2.5f;
    // The candidate is [0.5, 3.5], and both ends are cut back to the zero-slope points. The
    // direction is -1 because the curve falls between them.
    CURVEEXTRAPOLATE(rs, j, CurvePoly{0.0, 9.0, -6.0, 1.0}, lo, hi, -1.0f);
    EXPECT_EQ(lo, 1.0f);
    EXPECT_EQ(hi, 3.0f);
}

// Entry 47 of CURVES prints the summary. The test calls it with nothing to report, after an
// extrapolation alone, and after real limit violations, and expects no output, the milder heading
// and the full table in turn.
TEST_F(Curves, SummaryOfCurvesOutOfRange) {
    const std::int32_t cap = add(coolingCapacity());
    Spec e;
    e.name = "EIR-FPLR";
    e.xmin = 0.0f;
    e.xmax = 1.0f;
    e.c[0] = 0.2f;
    e.c[1] = 0.8f;
    e.extrapolate = 1;
    const std::int32_t eir = add(e);
    // The same curve as EIR-FPLR but never evaluated, to show that it gets no line in the table.
    Spec quiet = e;
    quiet.name = "UNUSED";
    add(quiet);
    setup();
    // Nothing out of range yet: no summary at all.
    CURVES(rs, 47);
    EXPECT_EQ(occurrences("Curves have"), 0);
    EXPECT_EQ(occurrences(std::string(severityTag(2))), 0);
    // Extrapolation alone: the milder heading.
    CURVE(rs, kComponent, eir, 1.5f, 0.0f);  // widened to [-1, 2]
    CURVES(rs, 47);
    EXPECT_EQ(linesFrom("Curves have", 1), std::vector<std::string>{kIndent + "Curves have extrapolated beyond the original limits:"});
    // Two X values out of range, 45 and 85, and one Y value, 120. They supply the actual extremes
    // and the counts 2 and 1 in the last column of the table.
    CURVE(rs, kComponent, cap, 45.0f, 95.0f);
    CURVE(rs, kComponent, cap, 85.0f, 95.0f);
    CURVE(rs, kComponent, cap, 60.0f, 120.0f);
    fx.listing();
    CURVES(rs, 47);
    // The "Fit Limits" column holds the extrapolation count and "Max Extrap" the out-of-range
    // count. Limits are printed as they stand now, so EIR-FPLR shows its widened -1 to 2 and not
    // the original 0 to 1.
    const std::vector<std::string> want = {
        kIndent + "Curves have exceeded the maximum allowed limits:",
        kIndent + "                                           ---- CURVE LIMITS ----  ---- ACTUAL VALUES ---    # Exceed    # Exceed",
        kIndent + " Curve" + std::string(38, ' ') + "  Minimum     Maximum     Minimum     Maximum  Fit Limits  Max Extrap",
        kIndent + std::string(113, '-'),
        kIndent + "COOL-CAP-FT                      Indep 1:      50.000      80.000      45.000      85.000           0           2",
        kIndent + "COOL-CAP-FT                      Indep 2:      60.000     110.000      95.000     120.000           0           1",
        kIndent + "EIR-FPLR                         Indep 1:      -1.000       2.000       1.500       1.500           1           0",
    };
    // Asks for eight lines where seven are wanted, so an extra line after the last curve would
    // make the comparison fail.
    EXPECT_EQ(linesFrom("Curves have exceeded", 8), want);
    // The statistics pass's end-of-run step runs the same summary.
    fx.listing();
    const int before = occurrences("Curves have exceeded");
    // Calls the summary through the hook that the set-up installed and expects exactly one more
    // heading than before.
    rs.csupport.fw.curvesSummary(rs, 47);
    EXPECT_EQ(occurrences("Curves have exceeded"), before + 1);
}

// ---- Metric curves -------------------------------------------------------

TEST_F(Curves, MetricCurveMatchesItsEnglishTwin) {
    // Unit types: 8 temperature (C = (F - 32) x 5/9), 20 a flow (x 0.5),
    // 30 the result (x 0.25).
    const double s = 5.0 / 9.0, k = 0.5, fz = 0.25;
    // Factors are numbered from 1, hence type - 1 for the offset. Type 8 gets the factor 5/9
    // alone; the shift by 32 is the curve code's own part of a temperature conversion.
    rs.sim.unitt.setR(unitt::kFactors + 8 - 1, static_cast<float>(s));
    rs.sim.unitt.setR(unitt::kFactors + 20 - 1, static_cast<float>(k));
    rs.sim.unitt.setR(unitt::kFactors + 30 - 1, static_cast<float>(fz));
    const double c[6] = {0.9, 0.02, -0.0004, 0.001, -0.00002, 0.0003};
    Spec m;
    m.name = "METRIC";
    m.form = 2;
    m.nvar = 2;
    m.metric = 1;
    m.xunit = 8.0f;
    m.yunit = 20.0f;
    m.zunit = 30.0f;
    m.xmin = 50.0f;  // limits in English units, as the standard file carries them
    m.xmax = 95.0f;
    m.ymin = 100.0f;
    m.ymax = 400.0f;
    m.zmin = 0.0f;
    m.zmax = 10.0f;
    for (int n = 0; n < 6; ++n) m.c[static_cast<std::size_t>(n)] = static_cast<float>(c[n]);
    Spec e = m;
    e.name = "ENGLISH";
    e.metric = 0;
    // z_E(xF, y) = zM(s (xF - 32), k y) / fz, expanded by hand.
    const double d = 32.0 * s;
    // Follows from putting s x - d and k y into the metric polynomial and collecting powers. The
    // squared term, for instance, adds d^2 c[2] to the constant and -2 d s c[2] to the x
    // coefficient. Dividing by fz turns the result back into English units.
    const double twin[6] = {(c[0] - d * c[1] + d * d * c[2]) / fz, (s * c[1] - 2.0 * d * s * c[2]) / fz,
                            s * s * c[2] / fz,                     (k * c[3] - d * k * c[5]) / fz,
                            k * k * c[4] / fz,                     s * k * c[5] / fz};
    for (int n = 0; n < 6; ++n) e.c[static_cast<std::size_t>(n)] = static_cast<float>(twin[n]);
    const std::int32_t jm = add(m), je = add(e);
    setup();
    // The set-up converts the limits once: 50 F is 10 C, 95 F is 35 C, the flows 100 and 400 are
    // halved, and the Z maximum 10 becomes 2.5. The English record below keeps its own.
    EXPECT_NEAR(R(jm, curve::kXMin), 10.0f, 1e-5);
    EXPECT_NEAR(R(jm, curve::kXMax), 35.0f, 1e-5);
    EXPECT_NEAR(R(jm, curve::kYMin), 50.0f, 1e-5);
    EXPECT_NEAR(R(jm, curve::kYMax), 200.0f, 1e-4);
    EXPECT_NEAR(R(jm, curve::kZMax), 2.5f, 1e-6);
    EXPECT_EQ(R(je, curve::kXMin), 50.0f);
    // In turn: inside the limits, x too low, y too high, both exactly on a limit, and y too low.
    // The counts must agree as well, so a rounding slip in a converted limit would show.
    const struct { float x, y; } calls[] = {{70, 250}, {40, 250}, {70, 500}, {95, 100}, {60, 90}};
    for (auto p : calls) {
        const float zm = CURVE(rs, kComponent, jm, p.x, p.y), ze = CURVE(rs, kComponent, je, p.x, p.y);
        EXPECT_NEAR(zm, ze, 1e-4 * std::fabs(ze)) << p.x << " " << p.y;
    }
    EXPECT_EQ(I(jm, curve::kXOutOfRange), I(je, curve::kXOutOfRange));
    EXPECT_EQ(I(jm, curve::kYOutOfRange), I(je, curve::kYOutOfRange));
    // Inverted with English values, the metric curve gives back English values.
    float xm = 60.0f, ym = 250.0f, xe = 60.0f, ye = 250.0f;
    // The target comes from the English curve at x = 75, while both inversions start from 60, so
    // an unchanged x cannot pass for a solution.
    const float target = CURVE(rs, kComponent, je, 75.0f, 250.0f);
    std::int32_t sm = 9, se = 9;
    CURVEINVERT(rs, kComponent, jm, 1, xm, ym, target, sm);
    CURVEINVERT(rs, kComponent, je, 1, xe, ye, target, se);
    EXPECT_EQ(sm, 0);
    EXPECT_EQ(se, 0);
    EXPECT_NEAR(xm, 75.0f, 1e-3);
    EXPECT_NEAR(xe, 75.0f, 1e-3);
    // The blend compares the caller's value with English limits.
    EXPECT_NEAR(CURVESPLINE(rs, 1, kComponent, jm, je, 70.0f, 250.0f), CURVE(rs, kComponent, je, 70.0f, 250.0f), 1e-4);
}

// ---- Damaged records, illegal calls --------------------------------------

TEST_F(Curves, DamagedRecordStopsTheSetUp) {
    const struct { int form, nvar; const char* line; } rows[] = {
        {4, 1, "word 9 (polynomial form) holds           4."},
        {0, 1, "word 9 (polynomial form) holds           0."},
        {2, 3, "word 10 (number of variables) holds           3."},
    };
    for (auto r : rows) {
        // The row before left an error status, so it is cleared, and count goes back to 0 to reuse
        // the same records.
        rs.setStatus(0);
        count = 0;
        Spec s = coolingCapacity();
        s.name = "BROKEN";
        s.form = r.form;
        s.nvar = r.nvar;
        // A sound curve stands first, so the message has to pick out the second record by name.
        add(coolingCapacity());
        add(s);
        // runGuarded returns the code with which the run stopped, which lets the test go on after
        // an error that ends the run.
        EXPECT_EQ(runGuarded(rs, [&] { setup(); }), wctrl::kErrors) << r.line;
        EXPECT_EQ(linesFrom("has a damaged record", 2),
                  (std::vector<std::string>{kIndent + "Curve: " + pad("BROKEN", 32) + " has a damaged record:",
                                            kIndent + r.line}));
    }
    // A unit-type word that no unit type rounds to.
    rs.setStatus(0);
    count = 0;
    Spec u = coolingCapacity();
    u.name = "BADUNIT";
    u.yunit = 1.0e9f;
    add(u);
    EXPECT_EQ(runGuarded(rs, [&] { setup(); }), wctrl::kErrors);
    EXPECT_EQ(linesFrom("has a damaged record", 2),
              (std::vector<std::string>{kIndent + "Curve: " + pad("BADUNIT", 32) + " has a damaged record:",
                                        kIndent + "word 15 (unit type) holds  0.100000E+10."}));
    // A record length too short for the curve words.
    rs.setStatus(0);
    count = 0;
    add(coolingCapacity());
    rs.sys.ptrsys.setI(ptrsys::kCurves, 1);
    rs.sys.ptrsys.setI(ptrsys::kFirstCurve, kFirst);
    rs.sys.ptrsys.setI(ptrsys::kCurveLength, 40);
    // CURVES is called directly because setup() would put the proper record length of 60 back.
    EXPECT_EQ(runGuarded(rs, [&] { CURVES(rs, 201); }), wctrl::kErrors);
    EXPECT_EQ(occurrences("The curve records are damaged"), 1);
}

// Wrong use of the inversion routines is an error in the calling code, so it stops the run, unlike
// a root that does not exist. The number of captured boxes is followed through the test: 1, 2, 3,
// and still 3 in a quiet run.
TEST_F(Curves, IllegalInversionShowsItsBoxAndStops) {
    Spec s;
    s.name = "ONE-VAR";
    s.c[0] = 1.0f;
    s.c[1] = 2.0f;
    const std::int32_t j = add(s);
    setup();
    float x = 1.0f, y = 1.0f;
    std::int32_t status = 0;
    // Asks for Y from a curve that has X alone. The status is set before the run stops, so it can
    // still be read afterwards.
    EXPECT_EQ(runGuarded(rs, [&] { CURVEINVERT(rs, kComponent, j, 2, x, y, 3.0f, status); }), wctrl::kErrors);
    EXPECT_EQ(status, 1);
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].text, "Error in a CURVE-FIT inverse call - TYPE is illegal\n\nContact Kelvo Support");
    EXPECT_EQ(boxes.requests()[0].caption, "CURINV Errors");
    EXPECT_EQ(linesFrom("has tried to invert", 2),
              (std::vector<std::string>{kIndent + "Component: " + pad("COIL-1", 32) + " has tried to invert",
                                        kIndent + "Curve: " + pad("ONE-VAR", 32) + " which is of type:     1"}));

    const std::array<float, 6> c{1, 2, 3, 4, 5, 6};
    std::array<float, 3> xyz{0, 0, 1};
    float work = 0.0f;
    rs.setStatus(0);
    // Type 5 is refused with status 1, while isolve is valid, so the message is about the type.
    EXPECT_EQ(runGuarded(rs, [&] { CURVEINVERTCUSTOM(rs, kComponent, c, 5, 1, xyz, work, 0, 1, status); }),
              wctrl::kErrors);
    EXPECT_EQ(status, 1);
    ASSERT_EQ(boxes.requests().size(), 2u);
    EXPECT_EQ(boxes.requests()[1].text, "Error in a CURVE-FIT inverse call - TYPE is illegal\n\nContact Kelvo Support");
    EXPECT_EQ(boxes.requests()[1].caption, "CURINVc Errors");
    EXPECT_EQ(occurrences("a custom curve having an illegal type."), 1);
    EXPECT_EQ(occurrences(" Type:      5"), 1);
    rs.setStatus(0);
    // Here type 4 is accepted and isolve 3 is refused, which has its own status, 5, and its own
    // text.
    EXPECT_EQ(runGuarded(rs, [&] { CURVEINVERTCUSTOM(rs, kComponent, c, 4, 3, xyz, work, 0, 1, status); }),
              wctrl::kErrors);
    EXPECT_EQ(status, 5);
    ASSERT_EQ(boxes.requests().size(), 3u);
    EXPECT_EQ(boxes.requests()[2].text, "Error in CURVE-FIT inverse call - ISOLVE is illegal\n\nContact Kelvo Support");
    EXPECT_EQ(boxes.requests()[2].caption, "CURINVc Errors");
    EXPECT_EQ(occurrences("a custom curve having an illegal Isolve."), 1);
    EXPECT_EQ(occurrences("Isolve:     3"), 1);
    // A quiet run shows no box; the run still stops.
    rs.setStatus(0);
    rs.sim.wctrl.setI(wctrl::kQuiet, 1);
    EXPECT_EQ(runGuarded(rs, [&] { CURVEINVERT(rs, kComponent, j, 2, x, y, 3.0f, status); }), wctrl::kErrors);
    EXPECT_EQ(boxes.requests().size(), 3u);
}

// Goes through the outcomes that let the run continue: status 2 for no root, -6 for a root beyond
// the limits, and 0 once extrapolation can reach it.
TEST_F(Curves, InversionOutOfRangeAndWithoutRoot) {
    Spec s;
    s.name = "PARABOLA";
    s.form = 2;
    s.xmin = 0.0f;
    s.xmax = 2.0f;
    s.zmax = 10.0f;
    s.zmin = -10.0f;
    s.c = {1.0f, 0.0f, 1.0f, 0, 0, 0, 0, 0, 0, 0};  // z = 1 + x^2
    const std::int32_t j = add(s);
    setup();
    float x = 1.0f, y = 0.0f;
    std::int32_t status = 9;
    // x^2 would have to be -0.5. With no root, x keeps the value it came in with.
    CURVEINVERT(rs, kComponent, j, 1, x, y, 0.5f, status);  // below the vertex: no root
    EXPECT_EQ(status, 2);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(linesFrom(" but no valid root exists.", 1),
              std::vector<std::string>{kIndent + "Curve: " + pad("PARABOLA", 32) + " but no valid root exists."});
    CURVEINVERT(rs, kComponent, j, 1, x, y, 9.0f, status);  // root sqrt(8) beyond X maximum 2
    EXPECT_EQ(status, -6);
    EXPECT_EQ(x, 2.0f);
    // The message shows x = 1, the value on entry, although the call has already put 2, the upper
    // limit, into x.
    EXPECT_EQ(linesFrom(" but the result is out of", 2),
              (std::vector<std::string>{
                  kIndent + "Curve: " + pad("PARABOLA", 32) + " but the result is out of",
                  kIndent + "range. XorY, X,Y,Z:" + "  1" + "   1.00000    " + "   0.00000    " + "   9.00000    " +
                      "   7  21  15"}));
    // z beyond its limits: clamped and reported once.
    CURVEINVERT(rs, kComponent, j, 1, x, y, 50.0f, status);
    CURVEINVERT(rs, kComponent, j, 1, x, y, 60.0f, status);
    // Both 50 and 60 exceed the Z maximum of 10 and are counted, but just the first is printed.
    EXPECT_EQ(I(j, curve::kZOutOfRange), 2);
    EXPECT_EQ(occurrences("dependent variable. Dep/Min/Max:"), 1);
    // With extrapolation allowed the limits widen to take the root: z = 5 at x = 2.
    rs.aa.setI(j + curve::kExtrapolate, 1);
    x = 1.0f;
    CURVEINVERT(rs, kComponent, j, 1, x, y, 5.0f, status);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(x, 2.0f, 1e-6);
    CURVEINVERT(rs, kComponent, j, 1, x, y, 8.0f, status);
    EXPECT_EQ(status, 0);
    // The root is sqrt(7), about 2.646 and past the maximum of 2, so the limit is widened by the
    // width 2 to 4. The call before, with its root exactly at 2, needed no widening, which leaves
    // the count at 1.
    EXPECT_NEAR(x, std::sqrt(7.0f), 1e-5);
    EXPECT_EQ(R(j, curve::kXMax), 4.0f);
    EXPECT_EQ(I(j, curve::kXExtrapolations), 1);
}

// With this report requested, the set-up warns about curves whose slope turns within their limits,
// since an inversion there has two answers.
TEST_F(Curves, ZeroSlopeCheckWithReport32) {
    // Has to be set before setup(), because the check runs as part of the set-up pass.
    rs.sim.report.setI(report::entry(32, 2), 1);
    Spec q;
    q.name = "HUMP";
    q.form = 2;
    q.xmin = 0.0f;
    q.xmax = 10.0f;
    // The slope 1 - 0.2 x is zero at x = 5, in the middle of 0 ... 10.
    q.c = {0.0f, 1.0f, -0.1f, 0, 0, 0, 0, 0, 0, 0};  // zero slope at x = 5
    add(q);
    // At x = 50 the Y root is about -138 and at x = 80 about -245. In X the zero slope lies near
    // 662 for y = 60 and 580 for y = 110, also far outside 50 ... 80, so this curve must stay
    // unreported.
    Spec b = coolingCapacity();  // zero slope in Y at y = (0.00054 - 0.000049 x) / 0.0000138
    b.name = "BIQ";
    add(b);
    Spec free = q;
    free.name = "NOLIMITS";  // default X limits: not checked
    free.xmin = curve::kUnset;
    free.xmax = curve::kUnset;
    add(free);
    setup();
    EXPECT_EQ(linesFrom("HUMP", 7),
              (std::vector<std::string>{
                  kIndent + "Curve: " + pad("HUMP", 32) + " has an inflection between",
                  kIndent + "the minimum and maximum input limits, creating a non-unique",
                  kIndent + "relationship between independent and dependent values. This",
                  kIndent + "may result in a convergence failure if the program iterates",
                  kIndent + "in the region of the inflection.",
                  kIndent + "Min/Max Indep-1:" + "   0.00000    " + "   10.0000    ",
                  kIndent + "Root:" + "   5.00000    "}));
    EXPECT_EQ(occurrences("has an inflection between"), 1);  // BIQ's Y roots lie outside 60 ... 110
    EXPECT_EQ(occurrences("NOLIMITS"), 0);
}

}  // namespace
}  // namespace engine
