// The daylighting records of the loads program (member `dayl` of rs.lds):
// the sun-position grid, the month's sky, the exterior illuminances of the
// grid and of the hour, and per daylit space its windows' hourly values.
// The daylight factors themselves are packed into a work-array buffer per
// space (space word 240); `daylight.h` names the routines.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace engine {

// Space record words of daylighting (word k of the record at pointer p is
// work-array word p + k).
namespace dayspace {
inline constexpr int kDaylit = 117;          // asked for (non-zero); DCOF: the daylit-space serial
inline constexpr int kPoint1 = 118;          // x, y, z of reference point 1 (space coordinates)
inline constexpr int kPoint2 = 121;          // of reference point 2
inline constexpr int kZoneFraction = 124;    // 124, 125
inline constexpr int kSetPoint = 126;        // 126, 127 (fc)
inline constexpr int kControlType = 128;     // 128, 129: 1 continuous, 2 stepped, 3 continuous/off
inline constexpr int kViewAzimuth = 130;     // degrees, clockwise from the space's y axis
inline constexpr int kMaxGlare = 131;
inline constexpr int kMinPower = 132;
inline constexpr int kMinLight = 133;
inline constexpr int kSteps = 134;
inline constexpr int kReflectances = 135;    // words 135, 142, 143: walls, floor, ceiling (visible)
inline constexpr int kManualProbability = 136;
inline constexpr int kSchedule = 137;        // daylighting schedule pointer (0: none)
inline constexpr int kFloorReflectance = 142;
inline constexpr int kCeilingReflectance = 143;
inline constexpr int kHookBefore = 232;      // FUNCTION pointers around the hour's daylighting
inline constexpr int kHookAfter = 233;
inline constexpr int kControlHookBefore = 234;  // around the lighting control
inline constexpr int kControlHookAfter = 235;
inline constexpr int kIlluminance = 236;     // 236, 237: the hour's illuminance at the points
inline constexpr int kLightingMultiplier = 238;
inline constexpr int kPoints = 239;
inline constexpr int kBuffer = 240;          // first word of the daylight-factor buffer
}  // namespace dayspace

// Window record words of daylighting beyond those of window_words.h.
namespace daywin {
inline constexpr int kXDivisions = 35;       // DAY-X-DIV
inline constexpr int kYDivisions = 36;       // DAY-Y-DIV
}  // namespace daywin

// Layout of one daylight-factor block (one reference point and window):
// per grid position (1 .. NSUN, then NSUN + 1 for the overcast sky) and
// shade state (1 bare, 2 shaded, 3-12 further slat states) three packed
// words: daylight factor (sky, sun) x 10000, window-luminance factor
// (sky, sun) x 10000, background-luminance factor (sky, sun) x 1000.
namespace dayblock {
inline constexpr int kStates = 12;
inline constexpr int kQuantities = 3;
inline constexpr int kPerPosition = kStates * kQuantities;  // 36
inline constexpr float kScaleIlluminance = 10000.0f;
inline constexpr float kScaleLuminance = 10000.0f;
inline constexpr float kScaleBackground = 1000.0f;
// Word offset (0-based) in a block.
constexpr int word(int position, int state, int quantity) {
    return ((position - 1) * kStates + (state - 1)) * kQuantities + quantity;
}
}  // namespace dayblock

// One row of the LV-L page: a grid position (NSUN + 1: the overcast sky)
// and shade state.
struct DaylightRow {
    std::int32_t position = 0, dayType = 1, state = 1;
    float altitude = 0, azimuth = 0;               // degrees
    float extSky = 0, extSun = 0, dirSky = 0, reflSky = 0, dirSun = 0, reflSun = 0;
    float dfSky = 0, dfSun = 0, wlSky = 0, wlSun = 0, blSky = 0, blSun = 0, glare = 0;
};

// One daylighting window of a daylit space and its values of the hour.
struct DaylitWindow {
    std::int32_t window = 0;       // record pointer
    std::int32_t wall = 0;         // its exterior wall
    float omega[2] = {0, 0};       // solid angle seen from point 1, 2
    float omegaPF[2] = {0, 0};     // the same weighted by the position factor
    // Condition k = point (open) or point + 2 (shaded), index k - 1.
    float illum[4] = {0, 0, 0, 0};
    float back[4] = {0, 0, 0, 0};
    float lum[4] = {0, 0, 0, 0};
    std::int32_t shade = 0;        // 0 no shade, 1 open (may close), 2 closed
    std::vector<DaylightRow> rows[2];  // LV-L rows of point 1, 2 (kept when LV-L is asked for)
    std::int32_t xDivisions[2] = {0, 0}, yDivisions[2] = {0, 0};
};

// One daylit space.
struct DaylitSpace {
    std::int32_t space = 0;        // record pointer
    std::int32_t points = 1;
    std::int32_t buffer = 0;       // first word of its factor buffer
    float rhoav = 0, areaTotal = 0;
    std::vector<DaylitWindow> windows;
    float setPoint[2] = {0, 0};
    float illum[2] = {0, 0};
    float background[2] = {0, 0};
    float glare[2] = {0, 0};
    float control[2] = {1, 1};     // FL' per point of the last hour
};

struct DaylightState {
    // Sun-position grid (degrees; azimuths from south, positive west).
    std::int32_t altitudes = 4, azimuths = 5, nsun = 20, blockWords = 756;
    float firstAzimuth = -110, azimuthStep = 55, lastAzimuth = 110;
    float lowAltitude = 10, highAltitude = 80, altitudeStep = 23.333334f;
    // Integration steps of the sky vault (altitude bands of pi/2 / n, azimuth bands of 2 pi / n).
    std::int32_t altitudeBands = 4, azimuthBands = 9;
    std::array<float, 12> extraterrestrial{};   // fc, by month
    // The month's sky: turbidity, water (cm), Linke turbidity (capped), zenith luminance (kcd/m2).
    float turbidity = 0, waterCm = 0, linke = 0, zenith = 0;
    // The sun the sky models use: altitude and azimuth (radians), direction in building coordinates.
    float sunAltitude = 0, sunAzimuth = 0;
    float sunDir[3] = {0, 0, 1};
    // Exterior horizontal illuminance of each grid position: clear sky, sun; the overcast sky.
    std::vector<float> extSky, extSun;
    float extOvercast = 0;
    // Hourly values of the day (calculated skies) and efficacies (lm/W).
    std::array<float, 24> hourClear{}, hourDirect{}, hourOvercast{};
    std::array<float, 24> beamEfficacy{}, diffuseEfficacy{}, overcastEfficacy{};
    // The current hour: direct-sun, clear-sky diffuse and overcast horizontal illuminance, clear fraction.
    float directSun = 0, clearDiffuse = 0, overcastDiffuse = 0, clearFraction = 0;
    // Interpolation state of the hour.
    std::int32_t column = 1, row = 1, position = 1;
    float azimuthFraction = 0, altitudeFraction = 0;
    std::vector<DaylitSpace> spaces;             // by daylit-space serial - 1
    std::int32_t current = 0;                    // serial of the space DCOF / DINTIL works on
    void reset() { *this = DaylightState{}; }
};

}  // namespace engine
