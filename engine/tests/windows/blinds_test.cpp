// Layer-stack optics: slat view factors, blind layers, glass layers, stack.
// Glass references come from engine/tests/data/glass_fresnel_reference.py;
// the rest is worked out by hand in the tests.
#include <gtest/gtest.h>

#include <cmath>

#include "../test_util.h"
#include "engine/lds/blinds.h"
#include "platform/msgbox.h"

using namespace engine;
using namespace engine::blinds;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Front and back values go to both the diffuse and the beam-to-diffuse entries, so a test sets the
// slat surfaces with three numbers. The long-wave values stay fixed whatever the arguments. Width
// over spacing is 1.25, so tilted slats can overlap and close the view, and zero thickness leaves
// slat edges out of the hand formulas.
BlindLayer slats(double rhoFront, double rhoBack, double tau) {
    BlindLayer b;
    b.band.diffTrans = tau;
    b.band.diffReflFront = rhoFront;
    b.band.diffReflBack = rhoBack;
    b.band.beamDiffReflFront = rhoFront;
    b.band.beamDiffReflBack = rhoBack;
    b.band.beamDiffTrans = tau;
    b.longTrans = 0.0;
    b.longEmisFront = 0.9;
    b.longEmisBack = 0.9;
    b.width = 0.025;
    b.spacing = 0.02;
    b.thickness = 0.0;
    b.minAngleDeg = -89.0;
    b.maxAngleDeg = 89.0;
    return b;
}

// The six surfaces form a closed cell, so whatever leaves one of them lands on the six: each row
// sums to 1. The spacings lie on both sides of the 0.025 width to cover overlapping and
// non-overlapping slats.
TEST(Viewfac, RowsSumToOneAndReciprocity) {
    const double w = 0.025;
    for (double s : {0.02, 0.03}) {
        for (double alpha : {-1.2, -0.6, 0.0, 0.3, 0.9, 1.4, kPi / 2}) {
            for (double sigmaDeg : {-75.0, -45.0, 0.0, 30.0, 60.0, 85.0}) {
                // The tests give slat angles from the perpendicular to the window, while VIEWFAC
                // takes the angle from the window plane: -75 degrees becomes 165, 0 becomes 90 and
                // 85 becomes 5.
                const double a = kPi / 2 - sigmaDeg * kPi / 180;
                const ViewFactors v = VIEWFAC(w, s, alpha, a);
                for (int i = 0; i < 6; ++i) {
                    // A split can leave a segment with no length. Such a row has no meaningful
                    // sum, so it is skipped, and the inner length test does the same for
                    // reciprocity.
                    if (v.length[i] <= 1e-12) continue;
                    double sum = 0.0;
                    for (int j = 0; j < 6; ++j) {
                        sum += v.F[i][j];
                        EXPECT_GE(v.F[i][j], -1e-12) << i << j;
                        if (v.length[j] > 1e-12) {
                            // Reciprocity in two dimensions, with lengths in place of areas: Li
                            // Fij = Lj Fji.
                            EXPECT_NEAR(v.F[i][j] * v.length[i], v.F[j][i] * v.length[j], 1e-12);
                        }
                    }
                    EXPECT_NEAR(sum, 1.0, 1e-9) << "s " << s << " alpha " << alpha << " sigma " << sigmaDeg << " row " << i;
                }
            }
        }
    }
}

// At alpha = pi/2 each 0.025 slat face is split into two 0.0125 segments. The opening-to-opening
// factor below comes to (0.064031 - 0.05) / 0.04, about 0.351.
TEST(Viewfac, DiffuseCaseSplitsEachFaceInHalves) {
    const ViewFactors v = VIEWFAC(0.025, 0.02, kPi / 2, kPi / 2);
    EXPECT_DOUBLE_EQ(v.length[2], 0.0125);
    EXPECT_DOUBLE_EQ(v.length[4], 0.0125);
    // Horizontal slats: openings see each other through a 25 x 20 cell by the
    // crossed strings, F12 = (2 sqrt(w^2 + s^2) - 2w) / 2s.
    EXPECT_NEAR(v.F[0][1], (2.0 * std::sqrt(0.025 * 0.025 + 0.02 * 0.02) - 0.05) / 0.04, 1e-12);
}

TEST(Bldopt2, NonAbsorbingSlatsConserveAndBlackSlatsPassTheOpeningView) {
    RunState rs(1000);
    Optics o{};
    // Reflectance 0.7 plus transmittance 0.3 leaves no absorptance, so a loss in the multiple
    // reflections between slats would show as a sum below 1.
    ASSERT_TRUE(BLDOPT2(rs, slats(0.7, 0.7, 0.3), 0.4, 1.0, false, o));
    // Slats absorb nothing: the diffuse light is passed or returned.
    EXPECT_NEAR(o[optic::kDiffTransFront] + o[optic::kDiffReflFront], 1.0, 1e-12);
    EXPECT_NEAR(o[optic::kDiffTransBack] + o[optic::kDiffReflBack], 1.0, 1e-12);
    // Black, opaque slats: transmittance = view factor between the openings.
    const double sigma = 0.4;
    ASSERT_TRUE(BLDOPT2(rs, slats(0.0, 0.0, 0.0), sigma, 1.0, true, o));
    // The angle must be turned into VIEWFAC's convention, and alpha = pi/2 selects the diffuse
    // split, or this factor would belong to another geometry.
    const ViewFactors v = VIEWFAC(0.025, 0.02, kPi / 2, kPi / 2 - sigma);
    EXPECT_NEAR(o[optic::kDiffTransFront], v.F[0][1], 1e-12);
    EXPECT_NEAR(o[optic::kDiffReflFront], 0.0, 1e-12);
    // Long wave of black slats (emissivity 0.9, reflectance 0.1): T + emissivity <= 1.
    EXPECT_GT(o[optic::kLongEmisFront], 0.0);
    EXPECT_LE(o[optic::kLongTransFront] + o[optic::kLongEmisFront], 1.0 + 1e-12);
}

TEST(Bldopt1, CutOffAngleBlocksTheBeamAndSunBehindGivesNothing) {
    RunState rs(1000);
    const BlindLayer b = slats(0.7, 0.6, 0.0);
    for (double psi : {-0.6, 0.2, 0.5, 1.0}) {
        // The trigger value 100 lies below the 200 it is compared with, so control type 3 acts.
        // The limits of -1.5 and 1.5 are wide enough not to clip: the four angles run from about
        // -0.55 to 0.70.
        const double sigma = ANG_SCH(3, b.spacing, -1.5, b.width, 0.0, 0.0, 1.5, 100.0, 200.0, psi, 0.0);
        // Hand: x = (s / w) |cos psi| (sign of psi), sigma = pi/2 - acos(x) - psi.
        const double x = (psi > 0 ? 1.0 : -1.0) * 0.8 * std::cos(psi);
        // At psi = 0.5, x is 0.702 and sigma about 0.278. There w sin(sigma + psi) equals s
        // cos(psi), so a slat's shadow just fills one spacing and the beam transmittance checked
        // next is zero.
        EXPECT_NEAR(sigma, kPi / 2 - std::acos(x) - psi, 1e-12);
        Optics o{};
        ASSERT_TRUE(BLDOPT1(rs, b, psi, sigma, 1.0, o));
        EXPECT_NEAR(o[optic::kBeamTransFront], 0.0, 1e-12) << psi;
        // Opening the slats further lets some beam through.
        ASSERT_TRUE(BLDOPT1(rs, b, psi, sigma + (psi > 0 ? -0.3 : 0.3), 1.0, o));
        // The step away from cut-off follows the sign of psi: 0.278 goes down to -0.022 at psi =
        // 0.5, and -0.121 goes up to 0.179 at psi = -0.6. A step the other way would close the
        // slats further.
        EXPECT_GT(o[optic::kBeamTransFront], 0.0) << psi;
    }
    Optics o{};
    // Starting from 0.5 shows that BLDOPT1 itself writes the zeros; with a cleared array, an early
    // return that left the output untouched would pass too.
    o.fill(0.5);
    ASSERT_TRUE(BLDOPT1(rs, b, kPi / 2, 0.0, 1.0, o));
    for (int k = 0; k < 8; ++k) EXPECT_EQ(o[k], 0.0);
}

TEST(Bldopt1, ThinSlatsAtNormalSunAndFlatSlats) {
    RunState rs(1000);
    const BlindLayer b = slats(0.5, 0.5, 0.0);
    Optics o{};
    // Slats perpendicular to the window, sun on the normal: P = 0, all beam through.
    ASSERT_TRUE(BLDOPT1(rs, b, 0.0, 0.0, 1.0, o));
    EXPECT_NEAR(o[optic::kBeamTransFront], 1.0, 1e-12);
    // Sun at 30 degrees: P = w tan 30 = 0.014434, beam-beam 1 - P / s.
    ASSERT_TRUE(BLDOPT1(rs, b, kPi / 6, 0.0, 1.0, o));
    // The open share is 1 - 0.014434 / 0.02, about 0.278. The rest strikes the slats, whose
    // reflectance of 0.5 sends part of it on as diffuse light, hence the check that follows.
    EXPECT_NEAR(o[optic::kBeamTransFront], 1.0 - 0.025 * std::tan(kPi / 6) / 0.02, 1e-12);
    EXPECT_GT(o[optic::kBeamDiffTransFront], 0.0);
}

TEST(BlindLayer, CoverageZeroIsAbsentAndPartialCoverageMixes) {
    RunState rs(1000);
    const BlindLayer b = slats(0.6, 0.6, 0.1);
    Optics o{};
    ASSERT_TRUE(blindLayerOptics(rs, b, 0.3, 0.2, 0.0, true, true, o));
    // Exact equality: at zero coverage the result is the transparent layer itself, not a mix that
    // comes close to it.
    EXPECT_EQ(o, transparent());
    Optics full{}, half{};
    ASSERT_TRUE(blindLayerOptics(rs, b, 0.3, 0.2, 1.0, true, true, full));
    ASSERT_TRUE(blindLayerOptics(rs, b, 0.3, 0.2, 0.5, true, true, half));
    // The open half passes straight through; the other half is the blind
    // (thickness 0: no edge blocking).
    EXPECT_NEAR(half[optic::kBeamTransFront], 0.5 + 0.5 * full[optic::kBeamTransFront], 1e-12);
    // The open half neither scatters nor reflects, so these entries are just halved, without the
    // 0.5 added to the beam-to-beam value.
    EXPECT_NEAR(half[optic::kBeamDiffTransFront], 0.5 * full[optic::kBeamDiffTransFront], 1e-12);
    EXPECT_NEAR(half[optic::kDiffReflFront], 0.5 * full[optic::kDiffReflFront], 1e-12);
}

TEST(Controls, CoverageDeploymentAndSlatLimits) {
    EXPECT_DOUBLE_EQ(COV_SCH(1, 0.4, 0.1, 0.9, 0.5, 0.0, 0.0), 0.4);
    EXPECT_DOUBLE_EQ(COV_SCH(2, 0.4, 0.1, 0.9, 0.5, 0.0, 0.0), 0.5);
    // Type 3 goes to the maximum because 100 is below 250; in the type 4 case 300 is above 250 and
    // the coverage stays at 0.4.
    EXPECT_DOUBLE_EQ(COV_SCH(3, 0.4, 0.1, 0.9, 0.0, 100.0, 250.0), 0.9);
    EXPECT_DOUBLE_EQ(COV_SCH(4, 0.4, 0.1, 0.9, 0.0, 300.0, 250.0), 0.4);
    // Coverage from 0.98 up counts as full, and the state then tells a fixed slat angle (2) from a
    // controlled one (3). Below that the state is 1 whatever the slat control, even at zero
    // coverage, so the 0 expected for a retracted blind in the CALBLD tests is not this function's
    // answer.
    EXPECT_EQ(blindState(0.98, 1), 2);
    EXPECT_EQ(blindState(0.98, 3), 3);
    EXPECT_EQ(blindState(0.979, 3), 1);
    EXPECT_EQ(blindState(0.0, 1), 1);
    // Type 2: v x maximum when v > 0, |v| x minimum otherwise.
    EXPECT_DOUBLE_EQ(ANG_SCH(2, 0.02, -1.0, 0.025, 0.0, 0.5, 1.2, 0, 0, 0, 0), 0.6);
    EXPECT_DOUBLE_EQ(ANG_SCH(2, 0.02, -1.0, 0.025, 0.0, -0.5, 1.2, 0, 0, 0, 0), -0.5);
    // Cut-off outside the limits: the nearer limit.
    EXPECT_DOUBLE_EQ(ANG_SCH(3, 0.02, -0.2, 0.025, 0.0, 0.0, 0.2, 1.0, 2.0, 0.2, 0.0), 0.2);
    // Sun behind with overlapping slats: last hour's angle.
    EXPECT_DOUBLE_EQ(ANG_SCH(3, 0.02, -1.0, 0.025, 0.0, 0.0, 1.0, 1.0, 2.0, kPi, 0.37), 0.37);
    // Slats that cannot close the view (s > w): perpendicular to the window plane.
    EXPECT_DOUBLE_EQ(ANG_SCH(4, 0.03, -2.0, 0.025, 0.0, 0.0, 2.0, 1.0, 2.0, 0.3, 0.0), kPi / 2);
    // Not triggered: the angle stays.
    EXPECT_DOUBLE_EQ(ANG_SCH(3, 0.02, -1.0, 0.025, 0.25, 0.0, 1.0, 3.0, 2.0, 0.3, 0.0), 0.25);
}

TEST(Glasopt1, UncoatedGlassFollowsFresnel) {
    GlassLayer g;
    g.trans0 = 0.837;
    g.reflFront0 = 0.075;
    g.reflBack0 = 0.075;
    const GlassModel m = glassModel(g);
    EXPECT_FALSE(m.coated);
    EXPECT_NEAR(m.surfaceRefl, 0.042539799, 1e-8);
    // The index follows from the surface reflectance r as (1 + sqrt r) / (1 - sqrt r) = 1.20625 /
    // 0.79375. With exp(-0.092494) = 0.91165 for one pass, the slab sum (1 - r)^2 E / (1 - r^2
    // E^2) gives back the entered 0.837.
    EXPECT_NEAR(m.index, 1.519690705, 1e-8);
    EXPECT_NEAR(m.absorption, 0.092494105, 1e-8);
    struct Row {
        double deg, t, r;
    } rows[] = {{0, 0.837000000, 0.075000000},
                {30, 0.829811581, 0.077285007},
                {60, 0.741049091, 0.153636910},
                {80, 0.373316338, 0.520142812}};
    for (const auto& row : rows) {
        const double c = std::cos(row.deg * kPi / 180);
        const Optics o = GLASOPT1(g, c);
        EXPECT_NEAR(o[optic::kBeamTransFront], row.t, 1e-7) << row.deg;
        EXPECT_NEAR(o[optic::kBeamReflFront], row.r, 1e-7) << row.deg;
        EXPECT_EQ(o[optic::kBeamDiffTransFront], 0.0);
        // Absorptance from the slab sums: (1 - R)(1 - E)(1 + R E) / (1 - R^2 E^2).
        const double ct = std::sqrt(1.0 - (1.0 - c * c) / (m.index * m.index));
        // The refracted ray crosses the pane at a slant, so its path, and with it the exponent,
        // grows by 1 / ct.
        const double e = std::exp(-m.absorption / ct);
        const double rs = std::pow((c - m.index * ct) / (c + m.index * ct), 2);
        const double rp = std::pow((m.index * c - ct) / (m.index * c + ct), 2);
        // The two polarisations are averaged before the slab sums, not after. Off the normal the
        // two orders differ, and the 1e-12 balance holds for a model that uses the same one. Here
        // rs is a reflectance, not a run state.
        const double R = 0.5 * (rs + rp);
        const double A = (1 - R) * (1 - e) * (1 + R * e) / (1 - R * R * e * e);
        EXPECT_NEAR(o[optic::kBeamTransFront] + o[optic::kBeamReflFront] + A, 1.0, 1e-12) << row.deg;
    }
    // At grazing incidence the surface reflectance is 1, so nothing enters the pane.
    EXPECT_EQ(GLASOPT1(g, 0.0)[optic::kBeamTransFront], 0.0);
    Optics d{};
    g.longTrans = 0.0;
    g.longEmisFront = 0.84;
    g.longEmisBack = 0.1;
    GLASOPT2(g, d);
    // Diffuse light is treated as a beam at one cosine, 0.5403 or about 57.3 degrees. The zero
    // tolerance demands the very same value as TRPHI's.
    EXPECT_NEAR(d[optic::kDiffTransFront], TRPHI(g, 0.5403).trans, 0.0);
    EXPECT_EQ(d[optic::kLongEmisBack], 0.1);
}

TEST(Glasopt1, CoatedGlassStaysPhysical) {
    GlassLayer g;
    g.trans0 = 0.6;
    g.reflFront0 = 0.25;
    g.reflBack0 = 0.10;
    // Makes sure this glass takes the coated branch; otherwise the loop would be testing the
    // uncoated model again.
    EXPECT_TRUE(glassModel(g).coated);
    for (double c : {1.0, 0.8, 0.5, 0.2}) {
        const Angular a = TRPHI(g, c);
        EXPECT_GE(a.trans, 0.0);
        // With no reference values for coated glass, the test relies on bounds: absorptance cannot
        // be negative, so transmittance plus reflectance may not exceed 1 from either side.
        EXPECT_LE(a.trans + a.reflFront, 1.0 + 1e-9) << c;
        EXPECT_LE(a.trans + a.reflBack, 1.0 + 1e-9) << c;
    }
}

// Both sides are alike and the beam-to-diffuse entries stay zero, so the layer does not scatter
// and a stack of such layers must give no diffuse light from the beam.
Optics plain(double t, double r) {
    Optics o{};
    o[optic::kBeamTransFront] = o[optic::kBeamTransBack] = t;
    o[optic::kBeamReflFront] = o[optic::kBeamReflBack] = r;
    o[optic::kDiffTransFront] = o[optic::kDiffTransBack] = t;
    o[optic::kDiffReflFront] = o[optic::kDiffReflBack] = r;
    return o;
}

TEST(Stackopt, TwoClearLayersByHand) {
    const StackResult s = STACKOPT({plain(0.9, 0.1), plain(0.9, 0.1)});
    EXPECT_NEAR(s.beamBeam, 0.81 / 0.99, 1e-12);
    EXPECT_NEAR(s.diffuse, 0.81 / 0.99, 1e-12);
    EXPECT_NEAR(s.beamDiffuse, 0.0, 1e-15);
    // The first pane returns 0.1, and 0.9 x 0.1 x 0.9 / 0.99 comes back from the second: 0.1818 in
    // all. With 0.8182 transmitted, nothing is left to absorb.
    EXPECT_NEAR(s.beamRefl, 0.1 + 0.81 * 0.1 / 0.99, 1e-12);
    EXPECT_NEAR(s.beamAbs[0] + s.beamAbs[1], 0.0, 1e-12);
}

TEST(Stackopt, AbsorptancesCloseTheBalanceFromBothSides) {
    RunState rs(1000);
    GlassLayer g;
    g.trans0 = 0.837;
    g.reflFront0 = g.reflBack0 = 0.075;
    Optics glass = GLASOPT1(g, std::cos(0.6));
    // GLASOPT1 gave the beam entries and GLASOPT2 adds the diffuse ones to the same array; without
    // this call the diffuse balance below would lack the glass.
    GLASOPT2(g, glass);
    Optics blind{};
    ASSERT_TRUE(blindLayerOptics(rs, slats(0.6, 0.5, 0.05), 0.4, 0.3, 0.8, true, true, blind));
    const std::vector<Optics> stack = {glass, blind, glass};
    for (const StackResult& s : {STACKOPT(stack), STACKOPT_fromRoom(stack)}) {
        double beam = s.beamBeam + s.beamDiffuse + s.beamRefl, diff = s.diffuse + s.diffuseRefl;
        for (int k = 0; k < 3; ++k) {
            beam += s.beamAbs[k];
            diff += s.diffuseAbs[k];
            // The glass absorbs 0.088 at normal incidence and the slats 0.35 or 0.45 depending on
            // the face, so a zero here would mean a layer was dropped, which the sums alone might
            // hide.
            EXPECT_GT(s.beamAbs[k], 0.0);
        }
        EXPECT_NEAR(beam, 1.0, 1e-12);
        EXPECT_NEAR(diff, 1.0, 1e-12);
    }
}

TEST(Invert, InvertsAndReportsASingularMatrixOnTheListing) {
    test::RunFixture f;
    platform::ScopedMessageBoxCapture cap;
    std::vector<double> a = {4, 3, 0, 6, 3, 1, 0, 1, 2};
    // INVERT replaces the matrix with its inverse, so the original must be kept for the product
    // check. Both are stored row by row.
    const std::vector<double> orig = a;
    ASSERT_TRUE(INVERT(f.rs, a, 3));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double s = 0.0;
            for (int k = 0; k < 3; ++k) s += orig[i * 3 + k] * a[k * 3 + j];
            EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-12);
        }
    // The middle row is all zero, so no pivot can be found for it.
    std::vector<double> z = {1, 2, 0, 0, 0, 0, 3, 4, 5};
    EXPECT_FALSE(INVERT(f.rs, z, 3));
    EXPECT_EQ(f.listing(), (std::vector<std::string>{" Singular matrix."}));
    EXPECT_TRUE(cap.requests().empty());  // never a pause or a box
    // The run goes on after this message, unlike singular glazing in CALWIN, which sets the status
    // to 1 and raises one message box.
    EXPECT_EQ(f.rs.status(), 0);
}

}  // namespace

namespace {

// Each property is linear in temperature, A being the value at 273 K and B the change per kelvin:
// at 293 K the density is 1.292 - 0.0044 x 20 = 1.204.
Gas air() {
    Gas g;
    g.kA = 0.0241;
    g.kB = 7.6e-5;
    g.muA = 1.72e-5;
    g.muB = 4.9e-8;
    g.rhoA = 1.292;
    g.rhoB = -0.0044;
    g.prA = 0.711;
    g.prB = -8e-5;
    return g;
}

TEST(Bldconv, ConductionOnlyLeavesTheGapsAloneAndConvectionRaisesThem) {
    BlindConvection c;
    c.coverage = 1.0;
    c.spacing = 0.02;
    c.width = 0.025;
    c.gapOutside = 0.012;
    c.gapInside = 0.012;
    c.gas = air();
    // Equal temperatures: no convection anywhere, each gap conducts as it is.
    c.tBlind = c.tOutside = c.tInside = 290.0;
    ConvectionFactors f = BLDCONV(c);
    EXPECT_NEAR(f.outside, 1.0, 1e-12);
    EXPECT_NEAR(f.inside, 1.0, 1e-12);
    // Retracted blind: the gap carries the whole cavity's convection,
    // factor = Nu(cavity) / Nu(gap) with k at the cavity mean.
    c.coverage = 0.0;
    c.tOutside = 260.0;
    c.tInside = 294.0;
    c.tBlind = 0.0;  // counts as 288 K
    f = BLDCONV(c);
    // Works the Nusselt number out separately from BLDCONV. The power of 11 blends conduction (1)
    // with the convective term, so the result does not fall below 1 and approaches the larger of
    // the two.
    auto nu = [](double t1, double t2, double l) {
        const double tm = 0.5 * (t1 + t2), dt = std::fabs(t1 - t2);
        const double mu = 1.72e-5 + 4.9e-8 * (tm - 273), rho = 1.292 - 0.0044 * (tm - 273), pr = 0.711 - 8e-5 * (tm - 273);
        const double ra = 9.81 * l * l * l * dt * rho * rho * pr / (tm * mu * mu);
        return std::pow(1 + std::pow(0.0303 * std::pow(ra, 0.402), 11), 1.0 / 11);
    };
    // The cavity is both gaps together, 0.024 wide between 260 and 294 K, while the blind at 288 K
    // bounds each 0.012 gap. Doubling the width alone raises the Rayleigh number eightfold, which
    // is why the outside factor exceeds 1.
    EXPECT_NEAR(f.outside, nu(260, 294, 0.024) / nu(260, 288, 0.012), 1e-9);
    EXPECT_NEAR(f.inside, nu(260, 294, 0.024) / nu(288, 294, 0.012), 1e-9);
    EXPECT_GT(f.outside, 1.0);
    // Outermost and innermost blinds leave the missing gap's factor at 1.
    c.outermost = true;
    c.innermost = true;
    f = BLDCONV(c);
    // Exact equality: temperatures and coverage are unchanged from the case above, so the flags
    // alone bring both factors to 1.
    EXPECT_EQ(f.outside, 1.0);
    EXPECT_EQ(f.inside, 1.0);
}

}  // namespace

namespace {

TEST(BlindLayer, SingularSlatMatrixRetractsTheBlindForTheHour) {
    test::RunFixture f;
    platform::ScopedMessageBoxCapture cap;
    BlindLayer b = slats(0.6, 0.6, 0.1);
    b.band.diffTrans = std::nan("");  // a slat value that is not a number
    Optics o{};
    EXPECT_FALSE(blindLayerOptics(f.rs, b, 0.3, 0.2, 1.0, true, true, o));
    // Although the call returns false, the output is a complete transparent layer, so the stack
    // can still be calculated with it.
    EXPECT_EQ(o, transparent());
    EXPECT_EQ(f.listing(), (std::vector<std::string>{" Singular matrix."}));
    EXPECT_TRUE(cap.requests().empty());
    // A failed slat matrix leaves the run status untouched, so the loss is confined to the blind.
    EXPECT_EQ(f.rs.status(), 0);
}

}  // namespace
