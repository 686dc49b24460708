// Daylighting words of the standard-file writer (see standard_daylight.h).
#include "standard_daylight.h"

#include <cmath>
#include <cstring>

#include "engine/lds/daylight_blocks.h"
#include "engine/lds/records.h"

namespace kelvoparse::daylight {

namespace {

namespace DS = engine::dayspace;
constexpr float kUndef = engine::ldsrec::kUndefined;
constexpr double kPi = 3.14159265358979323846;

// Stores the float's bit pattern unchanged in an integer word, because the record keeps floats and
// integers side by side in one int32 array. A word outside rec is skipped without a report, so rec
// must be sized before the call.
void putR(std::vector<std::int32_t>& rec, int word, float v) {
    if (word < 0 || static_cast<std::size_t>(word) >= rec.size()) return;
    std::int32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    rec[static_cast<std::size_t>(word)] = bits;
}
void putI(std::vector<std::int32_t>& rec, int word, std::int32_t v) {
    if (word < 0 || static_cast<std::size_t>(word) >= rec.size()) return;
    rec[static_cast<std::size_t>(word)] = v;
}

}  // namespace

void spaceWords(const Source& s, float floorAzimuthDeg, std::vector<std::int32_t>& rec) {
    // Cosine and sine of the floor's azimuth serve both points. With an azimuth of 90 degrees c is
    // 0 and sn is 1, so the point (10, 0) becomes x = 0, y = -10.
    const double a = floorAzimuthDeg * kPi / 180, c = std::cos(a), sn = std::sin(a);
    const char* points[2] = {"LIGHT-REF-POINT1", "LIGHT-REF-POINT2"};
    for (int p = 0; p < 2; ++p) {
        const int w = p == 0 ? DS::kPoint1 : DS::kPoint2;
        bool g[3];
        float v[3];
        for (int k = 0; k < 3; ++k) {
            g[k] = s.given(points[p], k);
            v[k] = s.num(points[p], 15, 0.0f, k);
        }
        // Into the floor's frame: the engine turns by the space's azimuth only.
        const float x = static_cast<float>(v[0] * c + v[1] * sn), y = static_cast<float>(-v[0] * sn + v[1] * c);
        // The turn mixes x and y, so it needs both; a coordinate given alone is stored unturned
        // and its partner stays undefined. Height does not depend on the azimuth and passes
        // straight through.
        const float out[3] = {g[0] && g[1] ? x : (g[0] ? v[0] : kUndef), g[0] && g[1] ? y : (g[1] ? v[1] : kUndef), g[2] ? v[2] : kUndef};
        for (int k = 0; k < 3; ++k) putR(rec, w + k, out[k]);
    }
    // An absent fraction is stored as the undefined mark, not as a number, so the engine's side
    // can tell it from a given 0.
    putR(rec, DS::kZoneFraction, s.given("ZONE-FRACTION1", 0) ? s.num("ZONE-FRACTION1", 0, 1.0f, 0) : kUndef);
    putR(rec, DS::kZoneFraction + 1, s.given("ZONE-FRACTION2", 0) ? s.num("ZONE-FRACTION2", 0, 0.0f, 0) : kUndef);
    putR(rec, DS::kSetPoint, s.num("LIGHT-SET-POINT1", 70, 50.0f, 0));
    putR(rec, DS::kSetPoint + 1, s.num("LIGHT-SET-POINT2", 70, 50.0f, 0));
    putI(rec, DS::kControlType, s.code("LTG-CTRL-TYPE1", 1));
    putI(rec, DS::kControlType + 1, s.code("LTG-CTRL-TYPE2", 1));
    // Without VIEW-AZIMUTH the default 0 leaves the floor's own azimuth in the word.
    putR(rec, DS::kViewAzimuth, s.num("VIEW-AZIMUTH", 7, 0.0f, 0) + floorAzimuthDeg);
    putR(rec, DS::kMaxGlare, s.num("MAX-GLARE", 0, 22.0f, 0));
    putR(rec, DS::kMinPower, s.num("MIN-POWER-FRAC", 0, 0.3f, 0));
    putR(rec, DS::kMinLight, s.num("MIN-LIGHT-FRAC", 0, 0.2f, 0));
    // The step count is an integer word, so the value is rounded to the nearest whole number: 2.6
    // gives 3.
    putI(rec, DS::kSteps, static_cast<std::int32_t>(std::lround(s.num("LIGHT-CTRL-STEPS", 0, 1.0f, 0))));
    putR(rec, DS::kManualProbability, s.num("LIGHT-CTRL-PROB", 0, 1.0f, 0));
    putI(rec, DS::kSchedule, s.schedule("DAYLIGHT-SCH"));
    putR(rec, DS::kReflectances, s.num("WALL-VIS-REFL", 0, 0.5f, 0));
    putR(rec, DS::kFloorReflectance, s.num("FLOOR-VIS-REFL", 0, 0.2f, 0));
    putR(rec, DS::kCeilingReflectance, s.num("CEILING-VIS-REFL", 0, 0.7f, 0));
}

void windowWords(const Source& w, std::vector<std::int32_t>& rec) {
    // Divisions not given are stored as 0, in integer words like the step count.
    putI(rec, engine::daywin::kXDivisions, static_cast<std::int32_t>(std::lround(w.num("DAY-X-DIV", 0, 0.0f, 0))));
    putI(rec, engine::daywin::kYDivisions, static_cast<std::int32_t>(std::lround(w.num("DAY-Y-DIV", 0, 0.0f, 0))));
}

}  // namespace kelvoparse::daylight
