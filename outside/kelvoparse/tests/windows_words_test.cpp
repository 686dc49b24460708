// Simple glass-type words derived by the writer: the reference clear pane
// (the engine applies the shading coefficient of word 10), checked against the pane's own values
// (normal transmittance 0.86, zero at grazing incidence).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "../src/standard_windows.h"
#include "engine/lds/surface_words.h"
#include "engine/lds/window_words.h"

namespace gt = engine::glass_type;

namespace {

float real(const std::vector<std::int32_t>& rec, int w) {
    float v;
    std::memcpy(&v, &rec[static_cast<std::size_t>(w)], 4);
    return v;
}

TEST(SimpleGlassWords, ReferencePaneWithTheShadingCoefficientBeside) {
    for (float sc : {1.0f, 0.5f}) {
        std::vector<std::int32_t> rec(131, 0);
        kelvoparse::windows::simpleGlass(sc, 1.1f, 0.8f, rec);
        EXPECT_EQ(rec[gt::kLayeredFlag], -1);
        EXPECT_FLOAT_EQ(real(rec, gt::kShadingCoef), sc);
        EXPECT_FLOAT_EQ(real(rec, gt::kConductance), 1.1f);
        EXPECT_FLOAT_EQ(real(rec, gt::kVisTrans), 0.8f);
        EXPECT_FLOAT_EQ(real(rec, gt::kEmissivity), 0.84f);
        double normal = 0.0;
        for (int k = 0; k < 4; ++k) normal += real(rec, gt::transPoly(k));
        EXPECT_NEAR(normal, 0.86, 0.01);                   // at normal incidence
        EXPECT_NEAR(real(rec, gt::transPoly(0)), 0.0, 0.03);    // at grazing incidence
        // A straight line through the pane's absorptance (0.0617 normal) over all incidences.
        EXPECT_NEAR(real(rec, gt::absFit(0)) + real(rec, gt::absFit(1)), 0.0617, 0.01);
        // Diffuse below the normal value, and transmitted + absorbed below 1.
        EXPECT_LT(real(rec, gt::kDiffuseTrans), normal);
        EXPECT_LT(real(rec, gt::kDiffuseTrans) + real(rec, gt::kDiffuseAbs), 1.0f);
    }
}

// The wall's orientation words: radians of the azimuth (taken into 0-360
// degrees) and the tilt, the wind azimuth, and their sines and cosines.
TEST(WallOrientationWords, RadiansSinesAndCosines) {
    namespace ew = engine::extwall;
    constexpr double kPi = 3.14159265358979323846;
    struct Case {
        double az, tilt, wantAz;
    };
    for (const Case c : {Case{180, 90, kPi}, Case{90, 90, kPi / 2}, Case{-90, 90, 1.5 * kPi}, Case{450, 90, kPi / 2},
                         Case{180, 0, kPi}, Case{0, 180, 0.0}, Case{30, 45, kPi / 6}}) {
        std::vector<std::int32_t> rec(140, 0);
        kelvoparse::windows::wallOrientation(c.az, c.tilt, rec);
        const double t = c.tilt * kPi / 180;
        EXPECT_NEAR(real(rec, ew::kAzimuth), c.wantAz, 1e-6) << c.az;
        EXPECT_NEAR(real(rec, ew::kWindAzimuth), c.wantAz, 1e-6) << c.az;
        EXPECT_NEAR(real(rec, ew::kTilt), t, 1e-6) << c.tilt;
        EXPECT_NEAR(real(rec, ew::kSinAzimuth), std::sin(c.wantAz), 1e-6);
        EXPECT_NEAR(real(rec, ew::kCosAzimuth), std::cos(c.wantAz), 1e-6);
        EXPECT_NEAR(real(rec, ew::kSinTilt), std::sin(t), 1e-6);
        EXPECT_NEAR(real(rec, ew::kCosTilt), std::cos(t), 1e-6);
    }
}

}  // namespace
