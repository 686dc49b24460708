/*
 * Checks the units interface of the library: the text for a units index in the English (0) or
 * metric (1) system, and the conversion of a value between them. The text tests go through one
 * helper that also checks the return code. The conversion test runs each value to metric and back,
 * against factors worked out from exact definitions.
 */
#include <gtest/gtest.h>

#include "extora/extora.h"
#include "test_model.h"

using extest::ModelTest;

namespace {

// The string starts as "junk", so an empty result proves that the call cleared it, also for an
// index outside 1 to 138, where the return must be 0.
std::string Units(int i, int system) {
    std::string s = "junk";
    EXPECT_EQ(Extora_SetUnitsString(i, &s, system), i >= 1 && i <= 138 ? 1 : 0);
    return s;
}

}  // namespace

TEST(ExtoraUnits, TextsInBothSystems) {
    struct Case { int index; const char* english; const char* metric; } cases[] = {
        {1, "", ""}, {2, "", ""}, {3, "Btu", "Wh"}, {4, "Btu/h", "W"}, {8, "\xB0" "F", "\xB0" "C"},
        {15, "ft", "m"}, {25, "cfm", "m3/h"}, {52, "gpm", "l/sec"}, {63, "(h-ft2-\xB0" "F/Btu)\xB2", "(m3-\xB0" "K/W)\xB2"},
        {66, "cfm", "l/s"}, {74, "\xB0" "F", "\xB0" "C"}, {75, "Btu/day", "W"}, {128, "feet", "kPa"},
        {137, "tdv-kBtu/therm", "tdv-kWh/kWh"}, {138, "ft2/hr", "m2/sec"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Units(c.index, 0), c.english) << c.index;
        EXPECT_EQ(Units(c.index, 1), c.metric) << c.index;
    }
    for (int bad : {0, 139, -1, 100000}) EXPECT_EQ(Units(bad, 0), "") << bad;
    // Starts at 3 because 1 and 2 are valid indexes whose text is empty.
    for (int i = 3; i <= 138; ++i) EXPECT_FALSE(Units(i, 0).empty()) << i;
}

TEST_F(ModelTest, UnitSystemMinusOneFollowsTheModel) {
    // System -1 is resolved at the time of each call, so changing inputUnits between two calls
    // changes the answer from "ft" to "m".
    model->inputUnits = 0;
    EXPECT_EQ(Units(15, -1), "ft");
    model->inputUnits = 1;
    EXPECT_EQ(Units(15, -1), "m");
    extora::SetDataModel(nullptr);
    EXPECT_EQ(Units(15, -1), "ft");  // no model: English
}

TEST(ExtoraUnits, ConversionsAgreeWithKnownFactors) {
    // Exact definitions: 1 ft = 0.3048 m, 1 lb = 0.45359237 kg, 1 US gal =
    // 3.785411784 l, 1 Btu(IT) = 1055.05585262 J, t(C) = (t(F) - 32) / 1.8.
    const double btuJ = 1055.05585262, ft = 0.3048, gal = 3.785411784;
    struct Case { int index; double english; double metric; } cases[] = {
        {15, 1, ft},
        {9, 1, ft * ft},
        {10, 1, ft * ft * ft},
        {4, 1, btuJ / 3600},                  // Btu/h -> W
        {3, 1, btuJ / 3600},                  // Btu -> Wh
        {8, 212, 100},                        // degrees F -> C
        {8, 32, 0},
        {74, -40, -40},
        {52, 1, gal / 60},                    // gpm -> l/s
        {25, 1, ft * ft * ft * 60},           // cfm -> m3/h
        {66, 1, ft * ft * ft * 1000 / 60},    // cfm -> l/s
        {21, 1, 0.45359237},
        {6, 1, btuJ / 3600 / (ft * ft) * 1.8},  // U-value
        {32, 1, (ft * ft) / 1.8 / (btuJ / 3600)},  // resistance
        {29, 1, 1 / (ft * ft)},
        {34, 1, btuJ / 3600},                 // MBtu/h -> MW
        {129, 1, 12000 * btuJ / 3600 / 1000},  // ton of refrigeration -> kW
        {124, 1, 0.745699872},
        {60, 1.8, 1},                         // R -> K
        {18, 1, 2.54},
        {138, 1, ft * ft / 3600},
    };
    for (const auto& c : cases) {
        double v = c.english;
        ASSERT_TRUE(Extora_UnitsEnglishToMetric(c.index, &v));
        // The tolerance is relative but never under 1e-6, since 32 F gives 0 C and a purely
        // relative bound would be zero there.
        EXPECT_NEAR(v, c.metric, 1e-6 * std::max(1.0, std::fabs(c.metric))) << c.index;
        ASSERT_TRUE(Extora_UnitsMetricToEnglish(c.index, &v));
        EXPECT_NEAR(v, c.english, 1e-6 * std::max(1.0, std::fabs(c.english))) << c.index;
    }
    // A rejected index must leave the value as it was, hence the final check for 5.
    double v = 5;
    EXPECT_FALSE(Extora_UnitsEnglishToMetric(0, &v));
    EXPECT_FALSE(Extora_UnitsMetricToEnglish(139, &v));
    EXPECT_EQ(v, 5);
}
