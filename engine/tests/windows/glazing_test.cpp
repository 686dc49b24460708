// Glazing-layer thermal model. Reference U-values come from
// engine/tests/data/glazing_reference.py (an independent bisection solution
// of the same layer physics); other expectations are worked out by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "../test_util.h"
#include "engine/lds/glazing.h"
#include "platform/msgbox.h"

using namespace engine;
using namespace engine::glazing;

namespace {

// The caller's exterior film of the tests: h = 4 + 4 V.
double testFilm(void*, double wind, bool, double, double, double) { return 4.0 + 4.0 * wind; }

GapGas air() {
    GapGas g;
    g.conductivity = {0.0241, 7.6e-5};
    g.viscosity = {1.72e-5, 4.9e-8};
    g.density = {1.292, -0.0044};
    g.prandtl = {0.711, -8e-5};
    return g;
}

// n layers of 6 mm clear glass (k = 1 W/mK, emissivity 0.84), 12.7 mm air gaps.
Glazing clear(int n, double outdoorK, double wind, double tolerance = 0.01) {
    Glazing g;
    g.layers = n;
    g.outdoorK = outdoorK;
    g.windMs = wind;
    g.tolerance = tolerance;
    g.exteriorFilm = testFilm;
    for (int i = 0; i < n; ++i) {
        g.conductance[i] = 1.0 / 0.006;
        g.outsideEmissivity[i] = 0.84;
        g.insideEmissivity[i] = 0.84;
        g.layerTransmittance[i] = 0.0;
    }
    for (int j = 0; j + 1 < n; ++j) {
        g.gapWidth[j] = 0.0127;
        g.gas[j] = air();
    }
    return g;
}

struct UCase {
    const char* name;
    int layers;
    double outdoorK;
    double wind;
    double reference;  // independent solution
    double textbook;
};

class CentreOfGlass : public ::testing::TestWithParam<UCase> {};

TEST_P(CentreOfGlass, MatchesIndependentSolutionAndTextbook) {
    const UCase c = GetParam();
    RunState rs(1000);
    ThermResult r;
    ASSERT_EQ(THERM(rs, clear(c.layers, c.outdoorK, c.wind), r), 0);
    double u = 0.0, sum = 0.0;
    UVALW3(r.Rt, r.layers, u, sum);
    EXPECT_NEAR(u, c.reference, 0.005 * c.reference) << c.name;
    EXPECT_NEAR(u, c.textbook, 0.10 * c.textbook) << c.name;
    EXPECT_DOUBLE_EQ(u, 1.0 / sum);
    // No solar: the flow into the room is the U-value times the difference.
    EXPECT_NEAR(r.heatToRoom, u * (r.outdoorK - 294.27), 0.01 * std::fabs(r.heatToRoom));
    EXPECT_LE(r.iterations, kMaxNewton);
}

INSTANTIATE_TEST_SUITE_P(Glazing, CentreOfGlass,
                         ::testing::Values(UCase{"winter single", 1, 255.15, 5.5, 6.224446, 5.8},
                                           UCase{"winter double", 2, 255.15, 5.5, 2.757941, 2.7},
                                           UCase{"summer single", 1, 305.15, 3.35, 5.717871, 5.8},
                                           UCase{"summer double", 2, 305.15, 3.35, 2.925016, 2.7}));

TEST(Therm, AbsorbedSolarGoesToRoomAndOutdoors) {
    for (int n : {1, 2, 3}) {
        RunState rs(1000);
        Glazing g = clear(n, 270.0, 3.0, 1e-7);
        double total = 0.0;
        for (int i = 0; i < n; ++i) total += (g.absorbed[i] = 60.0 / (i + 1));
        ThermResult r;
        ASSERT_EQ(THERM(rs, g, r), 0);
        ThermResult dark;
        ASSERT_EQ(THERM(rs, clear(n, 270.0, 3.0, 1e-7), dark), 0);
        // Linear in the sources only approximately; the balance is exact.
        EXPECT_NEAR(r.heatToRoom + r.heatToOutdoors, total, 1e-4) << n;
        EXPECT_GT(r.heatToRoom, dark.heatToRoom);
        // The same flows through the layer-temperature resistances.
        EXPECT_NEAR((r.layerK[n - 1] - 294.27) / r.Rt[n], r.heatToRoom, 1e-4);
        EXPECT_NEAR((r.layerK[0] - r.outdoorK) / r.Rt[0], r.heatToOutdoors, 1e-4);
    }
}

TEST(Therm, SingleLayerHasOnlyTheTwoFilmPaths) {
    RunState rs(1000);
    ThermResult r;
    ASSERT_EQ(THERM(rs, clear(1, 260.0, 5.0, 1e-6), r), 0);
    // Layer balance: what comes from the room leaves to outdoors.
    const double in = (294.27 - r.layerK[0]) / r.Rt[1];
    const double out = (r.layerK[0] - 260.0) / r.Rt[0];
    EXPECT_NEAR(in, out, 1e-4);
    EXPECT_NEAR(r.Rt[0], r.R[0] + 0.003, 1e-12);
    EXPECT_NEAR(r.Rt[1], r.R[1] + 0.003, 1e-12);
    // Exchange matrix is the identity: J_1 = e sigma T^4 + rho Eo, so the
    // outside radiative conductance is e sigma (To^4 - T1^4) / (To - T1).
    const double t1 = r.faceK[0];
    EXPECT_NEAR(r.hrOut, 0.84 * kSigma * (std::pow(260.0, 4) - std::pow(t1, 4)) / (260.0 - t1), 1e-9);
}

TEST(Therm, ToleranceZeroIsOnePassAtTheFirstGuess) {
    RunState rs(1000);
    ThermResult r;
    ASSERT_EQ(THERM(rs, clear(2, 264.27, 2.0, 0.0), r), 0);
    EXPECT_EQ(r.iterations, 0);
    // Guess: To + i (Tr - To) / 3 = 274.27, 284.27; both faces of a layer alike.
    EXPECT_DOUBLE_EQ(r.layerK[0], 274.27);
    EXPECT_DOUBLE_EQ(r.layerK[1], 284.27);
    for (int f = 0; f < 4; ++f) EXPECT_DOUBLE_EQ(r.faceK[f], r.layerK[f / 2]);
    // Resistances evaluated there: outside film 4 + 4 x 2 plus radiation.
    const double hr = 0.84 * kSigma * (std::pow(264.27, 4) - std::pow(274.27, 4)) / (264.27 - 274.27);
    EXPECT_NEAR(r.R[0], 1.0 / (12.0 + hr), 1e-12);
    // Inside film at 90 degrees: 1.77 |dT|^0.25, no table factor.
    EXPECT_NEAR(r.hIn, 1.77 * std::pow(10.0, 0.25), 1e-12);
}

TEST(Therm, EqualTemperaturesRaiseTheOutdoorValue) {
    struct Case {
        double to, expected;
    } cases[] = {{294.27, 294.37}, {294.30, 294.40}, {294.23, 294.33}, {294.20, 294.20}, {294.33, 294.33}};
    for (const auto& c : cases) {
        RunState rs(1000);
        ThermResult r;
        ASSERT_EQ(THERM(rs, clear(2, c.to, 3.0), r), 0);
        EXPECT_NEAR(r.outdoorK, c.expected, 1e-9) << c.to;
        EXPECT_TRUE(std::isfinite(r.Rt[0]) && std::isfinite(r.Rt[1]) && std::isfinite(r.Rt[2]));
    }
}

TEST(Therm, SingularExchangeMatrixStopsWithStatusOne) {
    // Two mirror faces across the gap (no emission, no transmission): the
    // radiosities of the gap cannot be solved.
    for (bool quiet : {false, true}) {
        test::RunFixture f;
        f.rs.sim.wctrl.setI(wctrl::kQuiet, quiet ? 1 : 0);
        Glazing g = clear(2, 260.0, 3.0);
        g.insideEmissivity[0] = 0.0;
        g.outsideEmissivity[1] = 0.0;
        platform::ScopedMessageBoxCapture cap;
        ThermResult r;
        EXPECT_EQ(THERM(f.rs, g, r), 1);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(f.rs.status(), 1);
        const auto lines = f.listing();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], " GLASS CONDUCTION CALCULATION FAILED IN MATINV.");
        if (quiet) {
            EXPECT_TRUE(cap.requests().empty());
        } else {
            ASSERT_EQ(cap.requests().size(), 1u);
            EXPECT_EQ(cap.requests()[0].text, "Errors during MATINV glass conduction - ABORTING");
            EXPECT_EQ(cap.requests()[0].caption, "MATINV Errors");
            EXPECT_EQ(cap.requests()[0].style & 0x00F0u, 0x0010u);  // stop icon
        }
    }
}

TEST(Matinv, InvertsWithRowSwapWhenThePivotIsZero) {
    RunState rs(1000);
    double a[kMaxFaces * kMaxFaces] = {};
    double inv[kMaxFaces * kMaxFaces] = {};
    // [[0 2] [3 1]] by columns; inverse = [[-1/6 1/3] [1/2 0]].
    a[0] = 0.0;
    a[1] = 3.0;
    a[kMaxFaces] = 2.0;
    a[kMaxFaces + 1] = 1.0;
    ASSERT_TRUE(MATINV(rs, a, inv, 2));
    EXPECT_NEAR(inv[0], -1.0 / 6.0, 1e-15);
    EXPECT_NEAR(inv[1], 0.5, 1e-15);
    EXPECT_NEAR(inv[kMaxFaces], 1.0 / 3.0, 1e-15);
    EXPECT_NEAR(inv[kMaxFaces + 1], 0.0, 1e-15);
}

TEST(Filmi, TableFactorOutsideTheVerticalBand) {
    const double room = 294.27, face = 284.27;  // colder than the room
    const double base = 1.77 * std::pow(10.0, 0.25);
    EXPECT_DOUBLE_EQ(FILMI(90.0, face, room), base);
    EXPECT_DOUBLE_EQ(FILMI(90.5, face, room), base);
    // 89: 3.835 + 44 (3.041 - 3.835) / 45; 91: 3.041 + 1 (2.247 - 3.041) / 45.
    EXPECT_NEAR(FILMI(89.0, face, room), base * (3.835 - 44.0 * 0.794 / 45.0) * 0.3288392, 1e-12);
    EXPECT_NEAR(FILMI(91.0, face, room), base * (3.041 - 0.794 / 45.0) * 0.3288392, 1e-12);
    EXPECT_NEAR(FILMI(0.0, face, room), base * 4.005 * 0.3288392, 1e-12);
    EXPECT_NEAR(FILMI(180.0, face, room), base * 0.943 * 0.3288392, 1e-12);
    // Warmer than the room: the other table.
    EXPECT_NEAR(FILMI(0.0, room + 10.0, room), base * 0.943 * 0.3288392, 1e-12);
}

TEST(Nusslt, WarmOutsideUsesTheSineWeightedVerticalValue) {
    const double ra = 8000.0;
    // (1 + (0.0303 Ra^0.402)^11)^(1/11), the form the coefficients round.
    const double nu90 = std::pow(1.0 + std::pow(0.0303 * std::pow(ra, 0.402), 11.0), 1.0 / 11.0);
    EXPECT_NEAR(NUSSLT(90.0, ra, true), nu90, 1e-5);
    EXPECT_NEAR(NUSSLT(30.0, ra, true), 1.0 + 0.5 * (nu90 - 1.0), 1e-5);
    EXPECT_NEAR(NUSSLT(90.0, ra, false), nu90, 1e-5);
    // Horizontal, heat upward below the onset of cells: pure conduction.
    EXPECT_DOUBLE_EQ(NUSSLT(0.0, 1500.0, false), 1.0);
    EXPECT_DOUBLE_EQ(NUSSLT(0.0, 0.0, false), 1.0);
    // Horizontal at Ra 5830: 1 + 1.44 (1 - 1708/5830).
    EXPECT_NEAR(NUSSLT(0.0, 5830.0, false), 1.0 + 1.44 * (1.0 - 1708.0 / 5830.0), 1e-12);
}

TEST(Edge, SpacerCorrection) {
    test::RunFixture f;
    // Type 5 leaves U alone.
    EXPECT_DOUBLE_EQ(EDGE(f.rs, 2.7, 1000.0, 1000.0, 5), 2.7);
    // Aluminium: Ue = 2.33 - 0.027 + 0.138 x 7.29 = 3.30902; Ac = 873^2.
    const double ue = 3.30902, ac = 873.0 * 873.0, ae = 1.0e6 - ac;
    EXPECT_NEAR(EDGE(f.rs, 2.7, 1000.0, 1000.0, 1), (ue * ae + 2.7 * ac) / 1.0e6, 1e-9);
    // A window narrower than the band is all edge.
    EXPECT_NEAR(EDGE(f.rs, 2.7, 100.0, 1000.0, 1), ue, 1e-9);
    EXPECT_TRUE(f.listing().empty());
    EDGE(f.rs, 2.7, 1000.0, 1000.0, 2, true);
    const auto l = f.listing();
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].rfind(" EDGE: u,uedge,ag,ae,wwid,white,uig=", 0), 0u);
}

}  // namespace
