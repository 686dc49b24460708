// Daylighting words of the writer: given values, defaults, the undefined
// mark of points not given and the floor's azimuth folded into the points.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "../src/standard_daylight.h"
#include "engine/lds/daylight_blocks.h"
#include "engine/lds/records.h"

namespace DS = engine::dayspace;

namespace {

// Copies the bits of one record word into a float; a cast would convert the integer's value
// instead. The index is not checked, so w must lie inside rec.
float real(const std::vector<std::int32_t>& rec, int w) {
    float v;
    std::memcpy(&v, &rec[static_cast<std::size_t>(w)], 4);
    return v;
}

// Keyword values by "KEYWORD/element".
struct Fake {
    // A missing entry means the keyword was not given: num then returns the caller's default and
    // given returns false.
    std::map<std::string, float> values;
    // Keyed by the bare keyword, without an element, and shared by code words and schedule
    // numbers.
    std::map<std::string, int> codes;
    // The lambdas capture this, so the Fake must outlive the source it hands out.
    kelvoparse::daylight::Source source() {
        kelvoparse::daylight::Source s;
        s.num = [this](const char* k, int, float dflt, int e) {
            auto it = values.find(std::string(k) + "/" + std::to_string(e));
            return it == values.end() ? dflt : it->second;
        };
        s.given = [this](const char* k, int e) { return values.count(std::string(k) + "/" + std::to_string(e)) != 0; };
        s.code = [this](const char* k, int dflt) {
            auto it = codes.find(k);
            return it == codes.end() ? dflt : it->second;
        };
        // The count check keeps operator[] from inserting an entry for a missing schedule, which
        // reads as 0.
        s.schedule = [this](const char* k) { return codes.count(k) ? codes[k] : 0; };
        return s;
    }
};

TEST(DaylightWords, SpaceWordsWithDefaultsAndOnePoint) {
    Fake f;
    f.values = {{"LIGHT-REF-POINT1/0", 3}, {"LIGHT-REF-POINT1/1", 4}, {"LIGHT-REF-POINT1/2", 2.5f}, {"ZONE-FRACTION1/0", 0.8f},
                {"LIGHT-SET-POINT1/0", 60}, {"LIGHT-CTRL-STEPS/0", 3}, {"WALL-VIS-REFL/0", 0.6f}};
    f.codes = {{"LTG-CTRL-TYPE1", 2}, {"DAYLIGHT-SCH", 4}};
    std::vector<std::int32_t> rec(engine::ldsrec::len::kSpace, 0);
    // A floor azimuth of 0 leaves the points unturned, so point 1 must come back as given.
    kelvoparse::daylight::spaceWords(f.source(), 0.0f, rec);
    EXPECT_FLOAT_EQ(real(rec, DS::kPoint1), 3.0f);
    EXPECT_FLOAT_EQ(real(rec, DS::kPoint1 + 1), 4.0f);
    EXPECT_FLOAT_EQ(real(rec, DS::kPoint1 + 2), 2.5f);
    // Point 2 has no values, and zeros would look like a real position at the origin, so the
    // undefined mark is expected.
    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(real(rec, DS::kPoint2 + k), engine::ldsrec::kUndefined);
    EXPECT_FLOAT_EQ(real(rec, DS::kZoneFraction), 0.8f);
    EXPECT_FLOAT_EQ(real(rec, DS::kZoneFraction + 1), engine::ldsrec::kUndefined);
    EXPECT_FLOAT_EQ(real(rec, DS::kSetPoint), 60.0f);
    // Defaults apply per point: the first set point is the given 60, the second falls back to 50.
    EXPECT_FLOAT_EQ(real(rec, DS::kSetPoint + 1), 50.0f);
    EXPECT_EQ(rec[DS::kControlType], 2);
    EXPECT_EQ(rec[DS::kControlType + 1], 1);
    EXPECT_FLOAT_EQ(real(rec, DS::kMaxGlare), 22.0f);
    EXPECT_FLOAT_EQ(real(rec, DS::kMinPower), 0.3f);
    EXPECT_FLOAT_EQ(real(rec, DS::kMinLight), 0.2f);
    EXPECT_EQ(rec[DS::kSteps], 3);
    EXPECT_FLOAT_EQ(real(rec, DS::kManualProbability), 1.0f);
    EXPECT_EQ(rec[DS::kSchedule], 4);
    // The walls take the given 0.6, while floor and ceiling keep their own defaults.
    EXPECT_FLOAT_EQ(real(rec, DS::kReflectances), 0.6f);
    EXPECT_FLOAT_EQ(real(rec, DS::kFloorReflectance), 0.2f);
    EXPECT_FLOAT_EQ(real(rec, DS::kCeilingReflectance), 0.7f);
}

TEST(DaylightWords, FloorAzimuthTurnsThePointsAndTheView) {
    Fake f;
    f.values = {{"LIGHT-REF-POINT1/0", 1}, {"LIGHT-REF-POINT1/1", 0}, {"LIGHT-REF-POINT1/2", 2}, {"VIEW-AZIMUTH/0", 10}};
    std::vector<std::int32_t> rec(engine::ldsrec::len::kSpace, 0);
    kelvoparse::daylight::spaceWords(f.source(), 90.0f, rec);
    // (x, y) turned clockwise by 90 degrees: (x cos a + y sin a, -x sin a + y cos a) = (0, -1).
    EXPECT_NEAR(real(rec, DS::kPoint1), 0.0, 1e-6);
    EXPECT_NEAR(real(rec, DS::kPoint1 + 1), -1.0, 1e-6);
    // The turn is about the vertical axis, so the height stays 2.
    EXPECT_FLOAT_EQ(real(rec, DS::kPoint1 + 2), 2.0f);
    // The view azimuth adds to the floor's: 10 + 90 = 100.
    EXPECT_FLOAT_EQ(real(rec, DS::kViewAzimuth), 100.0f);
}

TEST(DaylightWords, WindowDivisions) {
    Fake f;
    f.values = {{"DAY-X-DIV/0", 12}};
    std::vector<std::int32_t> rec(engine::ldsrec::len::kWindow, 0);
    kelvoparse::daylight::windowWords(f.source(), rec);
    // The source delivers 12 as a float, but the record holds it as an integer word.
    EXPECT_EQ(rec[engine::daywin::kXDivisions], 12);
    EXPECT_EQ(rec[engine::daywin::kYDivisions], 0);
}

}  // namespace
