// Moist-air functions: the saturation formulation against published table
// values, the whole-degree table against the formulation, and the air-side
// functions against values worked by hand from their formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

#include "engine/psychro.h"

namespace engine {
namespace {

float table(int t) { return PPWVMS[static_cast<std::size_t>(t + 50)]; }

TEST(Psychro, SaturationAgainstPublishedValues) {
    // ASHRAE steam-table values (32 F, 212 F) and the Hyland-Wexler
    // formulation worked by hand (over ice at 0 F); the engine's Goff-Gratch
    // formulation lies within 0.1 % of them over the table's range.
    const struct { float t; double p; } rows[] = {{0.0f, 0.03767},   {32.0f, 0.18036},  {50.0f, 0.36263},
                                                  {70.0f, 0.73964},  {100.0f, 1.93485}, {120.0f, 3.45051},
                                                  {148.0f, 7.21211}, {212.0f, 29.921}};
    for (auto r : rows) {
        EXPECT_NEAR(PPWVM1(r.t), r.p, 1e-3 * r.p) << r.t;
        if (r.t <= 148.0f) {
            EXPECT_NEAR(PVSAT(r.t), r.p, 1e-3 * r.p) << r.t;
        }
    }
    // PVSAT holds at 148 F; the formulation itself goes on.
    EXPECT_FLOAT_EQ(PVSAT(212.0f), table(148));
}

TEST(Psychro, TableIsTheFormulationAtWholeDegrees) {
    for (int t = kSatTableFirst; t <= kSatTableLast; ++t) EXPECT_EQ(table(t), PPWVM1(static_cast<float>(t))) << t;
    for (std::size_t k = 1; k < PPWVMS.size(); ++k) EXPECT_GT(PPWVMS[k], PPWVMS[k - 1]);
    // The rows every user of the table has seen.
    const struct { int t; double p; } rows[] = {{-50, 0.0019918}, {0, 0.0376636}, {32, 0.18045},  {70, 0.739459},
                                                {100, 1.934073},  {148, 7.20768}, {149, 7.389366}};
    for (auto r : rows) EXPECT_NEAR(table(r.t), r.p, 2e-6 * r.p) << r.t;
}

TEST(Psychro, HandValuesAtStandardPressure) {
    const float p = 29.921f;
    // p_sat(67) = 0.66708; Ws = 0.62198 x 0.66708 / (29.921 - 0.66708) = 0.0141833;
    // W = ((1093 - 0.556 x 67) x Ws - 0.24 x 13) / (1093 + 0.444 x 80 - 67) = 0.011167.
    EXPECT_NEAR(PVSAT(67.0f), 0.66708, 5e-6);
    const float w = WFDBWB(80.0f, 67.0f, p);
    EXPECT_NEAR(w, 0.011167, 1e-6);
    // h = (0.444 x 80 + 1061) x 0.011167 + 0.24 x 80 = 31.445
    EXPECT_NEAR(enthalpy(80.0f, w), 31.445, 1e-3);
    // The fit above 11.758 Btu/lb: ln 31.445 = 3.44825 gives 66.758.
    EXPECT_NEAR(WBFS(80.0f, w, p), 66.758, 5e-3);
    // pw = 0.5 x 0.739458 = 0.369729; W = 0.622 pw / (29.921 - pw) = 0.0077821
    EXPECT_NEAR(WFUNC(70.0f, 50.0f, p), 0.0077821, 1e-7);
    // pw = p_sat(55) = 0.43383; W = 0.622 pw / (29.921 - pw) = 0.0091940
    EXPECT_NEAR(WFUNC(55.0f, 100.0f, p), 0.0091940, 1e-7);
    EXPECT_NEAR(specificVolume(70.0f, 0.0f, 29.92f), 0.754 * 529.7 / 29.92, 1e-4);
    // 14.4 / v(70, 0) and (0.24 + 0.44 x 0.01) x 60 / v(75, 0.01)
    EXPECT_NEAR(heatingAirFactor(70.0f, 29.92f), 14.4 * 29.92 / (0.754 * 529.7), 1e-5);
    EXPECT_NEAR(coolingAirFactor(75.0f, 0.01f, 29.92f), 0.2444 * 60.0 * 29.92 / (0.754 * 534.7 * 1.01605), 1e-5);
}

TEST(Psychro, RelativeHumidityUndoesHumidityRatio) {
    const struct { float t, rh, p; } rows[] = {{70, 50, 29.921f}, {-20, 80, 29.921f}, {95, 10, 24.9f},
                                               {40.5f, 99, 30.5f}, {148, 30, 29.921f}, {20, 0, 29.921f}};
    for (auto r : rows) EXPECT_NEAR(RHFUNC(r.t, WFUNC(r.t, r.rh, r.p), r.p), r.rh, 2e-3 * (r.rh + 1)) << r.t;
    // Limited to 0 ... 100.
    EXPECT_FLOAT_EQ(RHFUNC(70.0f, 0.5f, 29.92f), 100.0f);
    EXPECT_FLOAT_EQ(RHFUNC(70.0f, -0.01f, 29.92f), 0.0f);
    EXPECT_FLOAT_EQ(RHFUNC(70.0f, NAN, 29.92f), 0.0f);
}

TEST(Psychro, WetBulbTableSearchFindsTheWetBulbBack) {
    // A pressure outside 28.5 ... 31.5 inHg, or an enthalpy below 1 Btu/lb,
    // takes the search of the table.
    const struct { float db, wb, p; } rows[] = {{80, 60, 24.9f}, {95, 75, 24.9f}, {60, 45, 24.9f}, {100, 70, 24.9f},
                                                {40, 35, 24.9f}, {0, -2, 29.92f}, {-10, -11, 29.92f}};
    for (auto r : rows) {
        const float w = WFDBWB(r.db, r.wb, r.p);
        EXPECT_NEAR(WBFS(r.db, w, r.p), r.wb, 0.3f) << r.db << " " << r.wb << " " << r.p;
    }
    // Above 149 F nothing is searched: the dry-bulb comes back.
    EXPECT_FLOAT_EQ(WBFS(160.0f, 0.01f, 20.0f), 160.0f);
}

// The wet bulb of an enthalpy off the standard pressure: the whole degree
// where the saturated enthalpy crosses it is found by halving, and must be
// the one the degree-by-degree walk down from 150 F meets (the walk is
// written out here from its definition), to the bit; and the saturated air
// at the answer holds the enthalpy given, to the straight line between two
// whole degrees.
TEST(Psychro, WetBulbOfAnEnthalpyIsTheWalkDownFrom150F) {
    auto walk = [](float h, float p) {
        auto error = [&](float t) {
            const float pw = (t >= -50.0f && t <= 149.0f && t == static_cast<float>(static_cast<int>(t)))
                                 ? table(static_cast<int>(t))
                                 : PPWVM1(t);
            const float ws = 0.622f * pw / (p - pw);
            return h - ((0.444f * t + 1061.0f) * ws + 0.24f * t);
        };
        float t1 = 150.0f, e1 = error(t1);
        if (e1 == 0.0f) return t1;
        for (int step = 0; step < 400; ++step) {
            const float t2 = t1 - 1.0f, e2 = error(t2);
            if (e2 == 0.0f) return t2;
            if ((e1 < 0.0f) != (e2 < 0.0f)) {
                const float r = std::fabs(e1 / e2);
                return (t2 * r + t1) / (1.0f + r);
            }
            t1 = t2;
            e1 = e2;
        }
        return t1;
    };
    int n = 0;
    for (float p : {15.0f, 17.3f, 20.0f, 22.6f, 24.9f, 26.0f, 28.4f, 29.92f, 30.5f, 32.0f, 36.0f})
        for (float h = -40.0f; h <= 400.0f; h += 0.61f) {
            if (p == 29.92f && h > 0.0f) continue;  // the fit, not the search
            const float got = WBF(h, p);
            ASSERT_EQ(got, walk(h, p)) << "h " << h << " p " << p;
            ++n;
            if (got > -60.0f && got < 149.0f) {
                const double pw = PPWVM1(got), ws = 0.622 * pw / (p - pw);
                EXPECT_NEAR((0.444 * got + 1061.0) * ws + 0.24 * got, h, 0.02 + 0.002 * std::fabs(h)) << h << " " << p;
            }
        }
    EXPECT_GT(n, 7000);
    // Air no saturated state below 150 F holds, and a pressure under the
    // vapour's at 150 F, are walked as before.
    for (float p : {5.0f, 7.0f}) EXPECT_EQ(WBF(30.0f, p), walk(30.0f, p));
    EXPECT_EQ(WBF(1000.0f, 20.0f), walk(1000.0f, 20.0f));
}

// Value under test, value worked from the formulas, tolerance.
struct EdgeRow {
    const char* what;
    double got, want, tol;
};

TEST(Psychro, EdgeRows) {
    const double a = table(-10), b = table(-9);
    const double ps70 = table(70), p = 29.92;
    const float w = WFDBWB(80.0f, 60.0f, 28.4f);
    const float h = enthalpy(80.0f, w);
    const double fit = 30.9185 - 39.682 * std::log(h) + 20.5841 * std::pow(std::log(h), 2) - 1.758 * std::pow(std::log(h), 3);
    const EdgeRow rows[] = {
        // -10.5 F: segment -10 .. -9 with f = -0.5, by design.
        {"-10.5 F", PVSAT(-10.5f), a - 0.5 * (b - a), 1e-9},
        {"-10 F", PVSAT(-10.0f), a, 0.0},
        {"70.5 F", PVSAT(70.5f), 0.5 * (table(70) + table(71)), 1e-7},
        // The lookup clamps to -50 ... 148 first.
        {"-80 F", PVSAT(-80.0f), table(-50), 0.0},
        {"149 F", PVSAT(149.0f), table(148), 0.0},
        {"300 F", PVSAT(300.0f), table(148), 0.0},
        {"NaN", PVSAT(NAN), table(-50), 0.0},
        {"WFUNC clamps", WFUNC(200.0f, 10.0f, 29.92f), WFUNC(148.0f, 10.0f, 29.92f), 0.0},
        // 0.62198 for the wet-bulb form, 0.622 for the others.
        {"WFDBWB saturated", WFDBWB(70.0f, 70.0f, 29.92f), 0.62198 * ps70 / (p - ps70), 1e-8},
        {"WFUNC saturated", WFUNC(70.0f, 100.0f, 29.92f), 0.622 * ps70 / (p - ps70), 1e-8},
        {"RHFUNC with 0.622", RHFUNC(70.0f, 0.01f, 29.92f), 100.0 * 0.01 * p / (0.632 * ps70), 1e-4},
        // 28.4 inHg: the fit is not used even though h is above 1.
        {"search below 28.5", WBFS(80.0f, w, 28.4f), 60.0, 0.3},
        {"fit at 28.5", WBFS(80.0f, w, 28.5f), fit, 1e-4},
    };
    for (const auto& r : rows) EXPECT_NEAR(r.got, r.want, r.tol) << r.what;
    EXPECT_GT(std::fabs(WBFS(80.0f, w, 28.4f) - fit), 0.3) << "the fit would be off at this pressure";
}

}  // namespace
}  // namespace engine
