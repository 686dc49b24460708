// Simple glass-type words derived by the writer: the reference clear pane
// (the engine applies the shading coefficient of word 10), checked against the pane's own values
// (normal transmittance 0.86, zero at grazing incidence).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../src/standard_windows.h"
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

}  // namespace
