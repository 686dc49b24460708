// Psychrometric functions against the saturation-pressure rows and the
// formulas worked by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/psychro.h"

namespace engine {
namespace {

TEST(Psychro, SaturationTableRows) {
    const struct { int t; float p; } rows[] = {{-50, 0.0019918f}, {0, 0.0376636f}, {32, 0.18045f}, {70, 0.739459f},
                                               {100, 1.934073f}, {148, 7.20768f}, {149, 7.389366f}};
    for (auto r : rows) EXPECT_FLOAT_EQ(PPWVMS[static_cast<std::size_t>(r.t + 50)], r.p) << r.t;
    for (std::size_t k = 1; k < PPWVMS.size(); ++k) EXPECT_GT(PPWVMS[k], PPWVMS[k - 1]);
}

TEST(Psychro, LookupClampsAndInterpolatesTowardZero) {
    EXPECT_FLOAT_EQ(PVSAT(-80.0f), PPWVMS[0]);
    EXPECT_FLOAT_EQ(PVSAT(200.0f), PPWVMS[198]);  // 148 F
    // -10.5 F: segment -10 .. -9 with f = -0.5.
    const float a = PPWVMS[40], b = PPWVMS[41];
    EXPECT_FLOAT_EQ(PVSAT(-10.5f), a - 0.5f * (b - a));
    EXPECT_FLOAT_EQ(PVSAT(70.5f), 0.5f * (PPWVMS[120] + PPWVMS[121]));
}

TEST(Psychro, HandValues) {
    // W = 0.622 x 0.5 x 0.739459 / (29.92 - 0.5 x 0.739459)
    EXPECT_NEAR(WFUNC(70.0f, 50.0f, 29.92f), 0.622 * 0.3697295 / (29.92 - 0.3697295), 1e-7);
    // RHFUNC inverts WFUNC; limited to 0 ... 100.
    EXPECT_NEAR(RHFUNC(70.0f, WFUNC(70.0f, 50.0f, 29.92f), 29.92f), 50.0f, 1e-3);
    EXPECT_FLOAT_EQ(RHFUNC(70.0f, 0.5f, 29.92f), 100.0f);
    EXPECT_FLOAT_EQ(RHFUNC(70.0f, -0.01f, 29.92f), 0.0f);
    // Saturated air: dry-bulb = wet-bulb gives the saturation ratio with 0.62198.
    EXPECT_NEAR(WFDBWB(70.0f, 70.0f, 29.92f), 0.62198 * 0.739459 / (29.92 - 0.739459), 1e-6);
    EXPECT_NEAR(enthalpy(75.0f, 0.01f), 28.943f, 1e-4);
    EXPECT_NEAR(specificVolume(70.0f, 0.0f, 29.92f), 0.754 * 529.7 / 29.92, 1e-4);
}

TEST(Psychro, WetBulbFitAndSearchAgree) {
    // 80 F dry-bulb, 67 F wet-bulb at sea level.
    const float w = WFDBWB(80.0f, 67.0f, 29.92f);
    EXPECT_NEAR(WBFS(80.0f, w, 29.92f), 67.0f, 0.5f);  // the fit
    // Outside 28.5-31.5 inHg the table search runs: at 24.9 inHg the wet-bulb
    // of the same state solves WFDBWB again.
    const float w2 = WFDBWB(80.0f, 60.0f, 24.9f);
    EXPECT_NEAR(WBFS(80.0f, w2, 24.9f), 60.0f, 0.3f);
    EXPECT_FLOAT_EQ(WBFS(160.0f, 0.01f, 20.0f), 160.0f);
}

}  // namespace
}  // namespace engine
