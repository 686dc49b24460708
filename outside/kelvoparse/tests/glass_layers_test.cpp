// Layered glass (GLASS-TYPE of TYPE GLASS-TYPE-CODE) through the writer and
// the loads reader: the glass-type record's words against values worked
// here from the component's input.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "../src/standard_glass_layers.h"
#include "engine/lds/blocks.h"
#include "engine/lds/window_words.h"
#include "standard_support.h"

namespace {

namespace gt = engine::glass_type;
using stdtest::BoxRun;
using stdtest::replaceAll;

const double kPi = std::acos(-1.0);

double angular(double c, double a, double b) { return c * ((2 - c) + (1 - c) * (1 - c) * (a + b * (c + 2))); }

// Eleven values of a property that follows the angular form exactly
// (normal value v0, hemispherical value hemi).
std::array<double, 11> table(double v0, double a, double b, double hemi) {
    std::array<double, 11> t{};
    for (int k = 0; k < 10; ++k) t[static_cast<std::size_t>(k)] = v0 * angular(std::cos(k * 10.0 * kPi / 180.0), a, b);
    t[10] = hemi;
    return t;
}

std::string list(const std::array<double, 11>& t) {
    std::string s = "( ";
    for (double v : t) s += stdtest::fmt(v) + " ";
    return s + ")";
}

TEST(GlassLayers, AngularFitRecoversTheForm) {
    for (const auto& ab : {std::array<double, 2>{0.0, 0.0}, {-0.35, 0.12}, {0.4, -0.2}}) {
        double a, b;
        kelvoparse::glass::angularFit(table(0.7, ab[0], ab[1], 0.6), a, b);
        EXPECT_NEAR(a, ab[0], 1e-9);
        EXPECT_NEAR(b, ab[1], 1e-9);
    }
    double a = 1, b = 1;
    kelvoparse::glass::angularFit(std::array<double, 11>{}, a, b);
    EXPECT_EQ(a, 0.0);
    EXPECT_EQ(b, 0.0);
}

// The double glazing of the tests: two 6 mm clear panes (k = 1 W/m-K,
// emissivity 0.84), a 12.7 mm air gap.
constexpr double kTa = -0.35, kTb = 0.12, kVa = -0.3, kVb = 0.1, kA1a = 0.2, kA1b = -0.05, kA2a = 0.1, kA2b = 0.02;
std::string glazingText(const std::string& extra) {
    return "\"DblClear\" = GLASS-TYPE-CODE NLAYER = 2 TSOL = " + list(table(0.60, kTa, kTb, 0.52)) +
           " TVIS = " + list(table(0.78, kVa, kVb, 0.70)) + " ABS-1 = " + list(table(0.17, kA1a, kA1b, 0.19)) +
           " ABS-2 = " + list(table(0.11, kA2a, kA2b, 0.10)) +
           " PANES-THICK = ( 6 6 ) PANES-COND = ( 166.7 166.7 ) PANES-EMIS-F = ( 0.84 0.84 ) PANES-EMIS-B = ( 0.84 0.84 )"
           " PANES-TIR = ( 0 0 ) GAPS-FILL = ( Air ) GAPS-THICK = ( 12.7 ) " +
           extra + " ..\n\"Dbl\" = GLASS-TYPE TYPE = GLASS-TYPE-CODE GLASS-TYPE-CODE = \"DblClear\" ..\n";
}
std::string boxWithGlazing(const std::string& extra) {
    std::string t = stdtest::boxText();
    t = replaceAll(t, "\"F1\" = FLOOR", glazingText(extra) + "\"F1\" = FLOOR");
    return replaceAll(t, "LOCATION = SPACE-V1 ..",
                      "LOCATION = SPACE-V1 ..\n\"SouthWin\" = WINDOW GLASS-TYPE = \"Dbl\" X = 5 Y = 3 HEIGHT = 5 WIDTH = 10 ..");
}

std::int64_t glassRecord(const BoxRun& run) { return run.rs->lds.ptrbgn.i(engine::ptrbgn::kIgtb); }

TEST(GlassLayers, DoubleGlazingWords) {
    BoxRun run(boxWithGlazing("U-CENTER = 2.782"));
    ASSERT_EQ(run.status, 0) << run.readMessages;
    auto& a = run.rs->aa;
    const std::int64_t g = glassRecord(run);
    auto R = [&](int w) { return static_cast<double>(a.r(g + w)); };
    EXPECT_EQ(a.i(g + gt::kLayeredFlag), 1);
    EXPECT_EQ(a.i(g + gt::kLayers), 2);
    for (int i = 1; i <= 2; ++i) {
        EXPECT_NEAR(R(gt::layerConductance(i)), 166.7, 1e-3) << i;
        EXPECT_FLOAT_EQ(static_cast<float>(R(gt::insideEmissivity(i))), 0.84f);
        EXPECT_FLOAT_EQ(static_cast<float>(R(gt::outsideEmissivity(i))), 0.84f);
        EXPECT_EQ(R(gt::layerLongTrans(i)), 0.0);
    }
    EXPECT_FLOAT_EQ(static_cast<float>(R(gt::gapWidthMm(1))), 12.7f);
    // Air in the gap: conductivity 0.0241 W/m-K + 7.6e-5 per K, viscosity 1.72e-5 kg/m-s + 4.9e-8 per K.
    EXPECT_FLOAT_EQ(static_cast<float>(R(gt::conductivityA(1))), 0.0241f);
    EXPECT_NEAR(R(gt::conductivityB(1)) * gt::kConductivitySlopeScale, 7.6e-5, 1e-9);
    EXPECT_NEAR(R(gt::viscosityA(1)) * gt::kViscosityScale, 1.72e-5, 1e-10);
    EXPECT_NEAR(R(gt::viscosityB(1)) * gt::kViscositySlopeScale, 4.9e-8, 1e-12);
    EXPECT_NEAR(R(gt::densityA(1)), 1.292, 1e-6);
    EXPECT_NEAR(R(gt::prandtlA(1)), 0.711, 1e-6);
    // Normal and hemispherical values, the angular fits.
    EXPECT_NEAR(R(gt::kNormalTrans), 0.60, 1e-6);
    EXPECT_NEAR(R(gt::kStackDiffuseTrans), 0.52, 1e-6);
    EXPECT_NEAR(R(gt::kTransCoefA), kTa, 1e-5);
    EXPECT_NEAR(R(gt::kTransCoefB), kTb, 1e-5);
    EXPECT_NEAR(R(gt::kVisTrans), 0.78, 1e-6);
    EXPECT_NEAR(R(gt::kStackDiffuseVis), 0.70, 1e-6);
    EXPECT_NEAR(R(gt::kVisCoefA), kVa, 1e-5);
    EXPECT_NEAR(R(gt::kVisCoefB), kVb, 1e-5);
    EXPECT_NEAR(R(gt::normalAbs(1)), 0.17, 1e-6);
    EXPECT_NEAR(R(gt::diffuseAbs(1)), 0.19, 1e-6);
    EXPECT_NEAR(R(gt::absCoefA(1)), kA1a, 1e-5);
    EXPECT_NEAR(R(gt::absCoefB(1)), kA1b, 1e-5);
    EXPECT_NEAR(R(gt::normalAbs(2)), 0.11, 1e-6);
    EXPECT_NEAR(R(gt::absCoefA(2)), kA2a, 1e-5);
    EXPECT_NEAR(R(gt::absCoefB(2)), kA2b, 1e-5);
    // U-CENTER 2.782 W/m2-K (as given, in SI in either unit system) with the
    // films: less the outside film of 26 and the inside film of 8.35 W/m2-K.
    const double uc = 2.782;
    EXPECT_NEAR(R(gt::kCenterConductance), 1.0 / (1.0 / uc - 1.0 / 26.0 - 1.0 / 8.35), 1e-3);
}

TEST(GlassLayers, UCenterIsTheSameInMetricInput) {
    // A glazing system's numbers are SI in either unit system: the metric box
    // gets the English box's centre conductance from the same U-CENTER.
    BoxRun english(boxWithGlazing("U-CENTER = 2.782"));
    BoxRun metric(replaceAll(stdtest::metricBox(boxWithGlazing("U-CENTER = 2.782")), "X = 5 Y = 3 HEIGHT = 5 WIDTH = 10",
                             "X = 1.524 Y = 0.9144 HEIGHT = 1.524 WIDTH = 3.048"));
    ASSERT_EQ(english.status, 0);
    ASSERT_EQ(metric.status, 0) << metric.readMessages;
    const double want = 1.0 / (1.0 / 2.782 - 1.0 / 26.0 - 1.0 / 8.35);
    EXPECT_NEAR(english.rs->aa.r(glassRecord(english) + gt::kCenterConductance), want, 1e-3);
    EXPECT_NEAR(metric.rs->aa.r(glassRecord(metric) + gt::kCenterConductance), want, 1e-3);
}

TEST(GlassLayers, ConductanceFromTheLayersWithoutUCenter) {
    BoxRun run(boxWithGlazing(""));
    ASSERT_EQ(run.status, 0);
    // Two panes of 166.7 W/m2-K (6 mm at 1 W/m-K); the gap's air conduction at
    // 283 K over 12.7 mm and the long-wave exchange of two faces of emissivity 0.84.
    const double k = 0.0241 + 7.6e-5 * 10, hr = 4 * 5.6697e-8 * std::pow(283.0, 3) / (2 / 0.84 - 1);
    const double want = 1.0 / (2 / 166.7 + 1.0 / (k / 0.0127 + hr));
    EXPECT_NEAR(run.rs->aa.r(glassRecord(run) + gt::kCenterConductance), want, 1e-3 * want);
}

TEST(GlassLayers, ArgonFillAndGivenGasValues) {
    BoxRun argon(boxWithGlazing("GAPS-FILL = ( Argon )"));
    ASSERT_EQ(argon.status, 0);
    const std::int64_t g = glassRecord(argon);
    EXPECT_NEAR(argon.rs->aa.r(g + gt::conductivityA(1)), 0.0163, 1e-6);
    EXPECT_NEAR(argon.rs->aa.r(g + gt::densityA(1)), 1.782, 1e-5);
    // A value given overrides the fill's.
    BoxRun given(boxWithGlazing("GAPS-COND = ( 0.03 ) GAPS-DDENS = ( -0.005 )"));
    ASSERT_EQ(given.status, 0);
    const std::int64_t h = glassRecord(given);
    EXPECT_NEAR(given.rs->aa.r(h + gt::conductivityA(1)), 0.03, 1e-7);
    EXPECT_NEAR(given.rs->aa.r(h + gt::densityB(1)), -0.005, 1e-8);
    EXPECT_NEAR(given.rs->aa.r(h + gt::viscosityA(1)), 1.72, 1e-6);
}

TEST(GlassLayers, RefusedInput) {
    // A GLASS-TYPE-CODE glass without its code, a gap of no width, a
    // transmittance above 1: no file, an error naming the component.
    struct Case {
        std::string text, name, keyword;
    };
    std::string noCode = replaceAll(boxWithGlazing(""), "GLASS-TYPE-CODE GLASS-TYPE-CODE = \"DblClear\"", "GLASS-TYPE-CODE");
    const Case cases[] = {{noCode, "Dbl", "GLASS-TYPE-CODE"},
                          {replaceAll(boxWithGlazing(""), "GAPS-THICK = ( 12.7 )", "GAPS-THICK = ( 0 )"), "DblClear", "GAPS-THICK"},
                          {replaceAll(boxWithGlazing(""), "TSOL = ( 0.6 ", "TSOL = ( 1.6 "), "DblClear", "TSOL"}};
    for (const Case& c : cases) {
        BoxRun r(c.text, false);
        EXPECT_NE(r.writeResult, 0) << c.keyword;
        EXPECT_FALSE(stdtest::fs::exists(r.std())) << c.keyword;
        auto* m = cindrel::CurrentModel();
        bool named = false;
        for (int i = 0; i < m->NumErrors(); ++i) {
            const std::string msg(m->ErrorStruct(i)->message, sizeof m->ErrorStruct(i)->message);
            named = named || (msg.find(c.name) != std::string::npos && msg.find(c.keyword) != std::string::npos);
        }
        EXPECT_TRUE(named) << c.keyword;
    }
}

}  // namespace
