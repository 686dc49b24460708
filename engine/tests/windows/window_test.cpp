// The window's hour: glass-type loading and the simple-glass balance,
// against values worked out by hand from the balance's formulas.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/lds/window.h"
#include "engine/lds/window_words.h"

using namespace engine;
using namespace engine::window;

namespace {

// Baseline hour shared by the tests; each test changes only the fields it is about. The numbers
// are round so that every expected value can be worked out by hand. With a multiplier of 2,
// results per window carry an area of 20 and results for the space carry 40.
SimpleGlassHour clearHour() {
    SimpleGlassHour h;
    h.filmConvective = 4.0;
    h.filmRadiative = 0.8;
    h.glassConductance = 1.1;
    h.glassArea = 20.0;
    h.multiplier = 2.0;
    h.trans[0] = 0.0;
    h.trans[1] = 1.5;
    h.trans[2] = -0.9;
    h.trans[3] = 0.2;
    h.absorb[0] = 0.05;
    h.absorb[1] = 0.02;
    h.absorb[2] = 0.001;
    h.absorb[3] = 0.0;
    h.diffuseTrans = 0.7;
    h.diffuseAbsorb = 0.06;
    h.sunUp = true;
    h.cosIncidence = 0.8;
    h.direct = 200.0;
    h.diffuse = 50.0;
    h.skyTerm = 5.0;
    h.outdoor = 30.0;
    h.room = 70.0;
    return h;
}

// By hand: Ro = 1 / 4.8, Rg = 1 / 1.1, U = 1 / (Ro + Rg).
const double kRo = 1.0 / 4.8, kRg = 1.0 / 1.1, kU = 1.0 / (kRo + kRg);
// c = 0.8: t_dir = ((0.16 - 0.9) 0.8 + 1.5) 0.8 = 0.7264; a1 = 0.016 + 0.05 + 0.00125.
const double kTdir = 0.7264, kA1 = 0.06725;

// The absorptance fit differs in form from the transmittance fit: absorb[2] is divided by the
// cosine, so 0.001 / 0.8 gives the 0.00125 in kA1. That division is the pole which calls for the
// wider 1e-7 tolerance wherever absorbed heat enters.
TEST(SimpleGlass, ConductanceSolarAndConductionByHand) {
    const WindowHourResult r = simpleGlassHour(clearHour());
    EXPECT_NEAR(r.u, kU, 1e-12);
    EXPECT_NEAR(r.uNoFilms, 1.0 / (kRg - 0.66), 1e-12);
    EXPECT_NEAR(r.directTrans, kTdir, 1e-12);
    const double t = 200.0 * kTdir + 50.0 * 0.7;                       // 180.28
    const double ai = (200.0 * kA1 + 50.0 * 0.06) * kRo * kU * 20.0;   // inward share Ro U
    EXPECT_NEAR(r.transmitted, t * 20.0, 1e-9);
    EXPECT_NEAR(r.absorbedInward, ai, 1e-7);  // the fit keeps 1e-9 off its pole
    EXPECT_NEAR(r.directForRoom, 200.0 * kTdir * 20.0 * 2.0, 1e-9);
    EXPECT_NEAR(r.diffuseForRoom, 50.0 * 0.7 * 20.0 * 2.0, 1e-9);
    // Conduction is for one window, without the multiplier, and already contains the absorbed
    // solar heat that flows inward. Without sun it is about -734.6; the 61.3 of absorbed heat
    // brings it to about -673.2.
    EXPECT_NEAR(r.conduction, (-40.0 * kU - kRo * kU * 5.0) * 20.0 + ai, 1e-7);
    EXPECT_NEAR(r.spaceConductance, kU * 40.0, 1e-12);
    EXPECT_NEAR(r.spaceSolar, t * 40.0, 1e-9);
    // Heat balance on the glass: absorbed sun 16.45, room 77 and outdoors 144, less the sky term
    // 5, over both conductances: 232.45 / 5.9 = 39.4.
    EXPECT_NEAR(r.glassTemp, (200.0 * kA1 + 3.0 + 70.0 / kRg + 30.0 / kRo - 5.0) / (1.1 + 4.8), 1e-9);
    EXPECT_FALSE(r.deviceClosed);
}

// The direct and diffuse inputs stay nonzero here, so the test shows that sunUp alone switches the
// solar terms off.
TEST(SimpleGlass, SunDownOnlyConducts) {
    SimpleGlassHour h = clearHour();
    h.sunUp = false;
    const WindowHourResult r = simpleGlassHour(h);
    EXPECT_EQ(r.transmitted, 0.0);
    EXPECT_EQ(r.absorbedInward, 0.0);
    EXPECT_EQ(r.directForRoom + r.diffuseForRoom, 0.0);
    EXPECT_NEAR(r.conduction, (-40.0 * kU - kRo * kU * 5.0) * 20.0, 1e-9);
}

TEST(SimpleGlass, ShadingDeviceAndConductionSchedule) {
    SimpleGlassHour h = clearHour();
    h.deviceState = 2;
    h.hasShadeSchedule = true;
    h.shadeValue = 0.6;
    h.hasConductSchedule = true;
    h.conductScheduleValue = 0.5;
    h.deviceType = 1;
    WindowHourResult r = simpleGlassHour(h);
    // The conductance schedule multiplies the glass alone, not the film: 1.1 x 0.5 = 0.55.
    const double u = 1.0 / (kRo + 1.0 / 0.55);
    EXPECT_NEAR(r.u, u, 1e-12);
    EXPECT_TRUE(r.deviceClosed);
    EXPECT_DOUBLE_EQ(r.shadeMultiplier, 0.6);
    EXPECT_NEAR(r.transmitted, (200.0 * kTdir + 35.0) * 20.0 * 0.6, 1e-9);
    // With device type 1 closed, the transmitted direct light moves to the diffuse part: (35 +
    // 145.28) x 0.6 x 40 = 4326.72, and no direct light is left.
    EXPECT_EQ(r.directForRoom, 0.0);
    EXPECT_NEAR(r.diffuseForRoom, (35.0 + 200.0 * kTdir) * 0.6 * 40.0, 1e-9);
    // Device types 2 and 4 pass all light as diffuse.
    h.deviceType = 4;
    h.hasSecondShade = true;
    h.secondShadeValue = 0.3;
    r = simpleGlassHour(h);
    // Here all 250 of incident light goes through the diffuse transmittance 0.7, and the second
    // shade value replaces the 0.6: 250 x 0.3 x 0.7 x 40 = 2100.
    EXPECT_NEAR(r.diffuseForRoom, 250.0 * 0.3 * 0.7 * 40.0, 1e-9);
    // A deployed layer-stack blind takes the place of the device.
    h.blindDeployed = true;
    r = simpleGlassHour(h);
    EXPECT_DOUBLE_EQ(r.shadeMultiplier, 1.0);
    // Floor of the glass conductance.
    h = clearHour();
    // A conductance of zero is raised to 1e-6, which gives the resistance of 1e6 below and avoids
    // a division by zero.
    h.glassConductance = 0.0;
    r = simpleGlassHour(h);
    EXPECT_NEAR(r.u, 1.0 / (kRo + 1e6), 1e-15);
    EXPECT_NEAR(r.uNoFilms, 1.0 / (1e6 - 0.66), 1e-15);
}

TEST(SimpleGlass, Frame) {
    SimpleGlassHour h = clearHour();
    h.frame = true;
    h.width = 4.0;
    h.height = 5.0;
    h.frameWidth = 0.1;
    h.frameConductance = 2.0;
    h.frameAbsorptance = 0.5;
    h.frameFilmConvective = 3.0;
    h.frameFilmRadiative = 1.0;
    h.frameSkyTerm = 4.0;
    const WindowHourResult r = simpleGlassHour(h);
    // The frame runs round all four sides, so its width counts twice in each dimension.
    const double af = 5.2 * 4.2 - 20.0;  // 1.84
    const double uf = 1.0 / (1.0 / 2.0001 + 0.25);
    EXPECT_NEAR(r.frameArea, af, 1e-12);
    EXPECT_NEAR(r.frameU, uf, 1e-12);
    EXPECT_NEAR(r.reportedU, (af * uf + 20.0 * kU) / (af + 20.0), 1e-12);
    const double solar = 250.0 * af * 0.25 * uf * 0.5;
    const double cond = (-40.0 * uf - 0.25 * uf * 4.0) * af + solar;
    // The same hour without a frame; the frame must add its share and leave the glass terms
    // unchanged.
    const WindowHourResult bare = simpleGlassHour(clearHour());
    EXPECT_NEAR(r.conduction, bare.conduction + cond, 1e-9);
    EXPECT_NEAR(r.frameTemp, cond / (af * 2.0 + 0.0001) + 70.0, 1e-9);
    EXPECT_NEAR(r.spaceConductance, bare.spaceConductance + uf * af * 2.0, 1e-12);
    // A frame below 0.01 ft2 is left out.
    h.frameWidth = 0.0002;
    // The area would be 5.0004 x 4.0004 - 20 = 0.0036, under the limit.
    EXPECT_EQ(simpleGlassHour(h).frameArea, 0.0);
}

TEST(LoadGlazing, ReadsTheGlassTypeWithOneScaleAndTheDensityGroup) {
    namespace gt = glass_type;
    RunState rs(2000);
    const std::int32_t p = 100;
    auto set = [&](int k, float v) { rs.aa.setR(p + k, v); };
    // Record accessors number layers and gaps from 1, while the arrays in Glazing start at 0.
    rs.aa.setI(p + gt::kLayers, 2);
    for (int i = 1; i <= 2; ++i) {
        set(gt::layerLongTrans(i), 0.0f);
        set(gt::insideEmissivity(i), 0.84f);
        set(gt::outsideEmissivity(i), 0.84f);
        set(gt::layerConductance(i), 166.6667f);
    }
    set(gt::gapWidthMm(1), 12.7f);
    set(gt::conductivityA(1), 0.0241f);
    set(gt::conductivityB(1), 7.6f);
    set(gt::viscosityA(1), 1.72f);
    set(gt::viscosityB(1), 4.9f);
    set(gt::densityA(1), 1.292f);
    set(gt::densityB(1), -0.0044f);
    set(gt::prandtlA(1), 0.711f);
    set(gt::prandtlB(1), -8e-5f);
    glazing::Glazing g;
    loadGlazing(rs, p, g);
    EXPECT_EQ(g.layers, 2);
    // Millimetres become metres. Conductivity b and viscosity a are scaled by 1e-5, viscosity b by
    // 1e-8, and density is taken as stored.
    EXPECT_NEAR(g.gapWidth[0], 0.0127, 1e-9);
    EXPECT_NEAR(g.gas[0].conductivity.b, 7.6e-5, 1e-11);
    EXPECT_NEAR(g.gas[0].viscosity.a, 1.72e-5, 1e-11);
    EXPECT_NEAR(g.gas[0].viscosity.b, 4.9e-8, 1e-14);
    // The record holds single-precision words, so the comparison is made in float.
    EXPECT_FLOAT_EQ(static_cast<float>(g.gas[0].density.a), 1.292f);
    EXPECT_FLOAT_EQ(static_cast<float>(g.gas[0].density.b), -0.0044f);
    // Loaded record solves like the glazing it describes (winter double: the
    // independent reference 2.757941 W/m2K).
    g.outdoorK = 255.15;
    g.windMs = 5.5;
    g.exteriorFilm = [](void*, double wind, bool, double, double, double) { return 4.0 + 4.0 * wind; };
    glazing::ThermResult r;
    ASSERT_EQ(glazing::THERM(rs, g, r), 0);
    double u = 0.0, sum = 0.0;
    glazing::UVALW3(r.Rt, 2, u, sum);
    EXPECT_NEAR(u, 2.757941, 0.005 * 2.757941);
}

}  // namespace
