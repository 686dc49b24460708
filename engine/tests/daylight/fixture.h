// A daylit room on the work array: one space with an exterior wall (or
// roof) holding one window, for the daylighting tests and benchmark.
#pragma once

#include <cmath>

#include "../test_util.h"
#include "engine/lds/blocks.h"
#include "engine/lds/daylight.h"
#include "engine/lds/records.h"
#include "engine/lds/surface_words.h"
#include "engine/lds/window_words.h"

namespace engine::daylight_test {

namespace DS = dayspace;
namespace wr = window_rec;
namespace gt = glass_type;
namespace lr = ldsrec;

constexpr double kPi = 3.14159265358979323846;
constexpr std::int64_t kSpace = 1000, kWall = 2000, kWall2 = 2140, kWin = 3000, kWin2 = 3400, kPoly = 4000, kPoly2 = 4100;
constexpr std::int64_t kGlass = 4500, kGlass2 = 4700, kSched = 5000, kDay = 5100;
constexpr float kUndef = -66666.0f;

struct Room {
    test::RunFixture f{200000};
    RunState& rs = f.rs;
    WorkArray& aa = rs.aa;
    Room() {
        auto& l = rs.lds;
        l.lens.setI(lens::kMzlen, lr::len::kSpace);
        l.lens.setI(lens::kMxlen, lr::len::kExteriorWall);
        l.lens.setI(lens::kMwnlen, lr::len::kWindow);
        l.lens.setI(lens::kMulen, lr::len::kUnderground);
        l.lens.setI(lens::kMshlen, lr::len::kSurfaceShade);
        l.size.setI(size_::kNsp, 1);
        l.ptrbgn.setI(ptrbgn::kIspb, static_cast<std::int32_t>(kSpace));
        rs.sim.iax.setI(iax::kTop, 10000);
        const float lat = 40.0f * static_cast<float>(kPi) / 180.0f;
        l.locald.setR(locald::kLatitude, lat);
        l.locald.setR(locald::kSinAzimuth, 0.0f);
        l.locald.setR(locald::kCosAzimuth, 1.0f);
        for (int m = 0; m < 12; ++m) {
            l.daylt.setR(daylt::kMoisture + m, 1.0f);
            l.daylt.setR(daylt::kTurbidity + m, 0.1f);
        }
        l.daylt.setI(daylt::kDaylitSpaces, 1);
        // A 10 x 10 x 10 ft room at the origin, black inside.
        aa.setTxt(kSpace, lr::kNameWords, "ROOM");
        aa.setI(kSpace + lr::space::kWallCount, 1);
        aa.setI(kSpace + lr::space::kFirstWall, static_cast<std::int32_t>(kWall));
        aa.setR(kSpace + lr::space::kFloorArea, 100.0f);
        aa.setR(kSpace + lr::space::kVolume, 1000.0f);
        aa.setI(kSpace + DS::kDaylit, 1);
        point(1, 5, 7, 5);
        for (int k = 0; k < 3; ++k) aa.setR(kSpace + DS::kPoint2 + k, kUndef);
        aa.setR(kSpace + DS::kZoneFraction, 1.0f);
        aa.setR(kSpace + DS::kZoneFraction + 1, kUndef);
        aa.setR(kSpace + DS::kSetPoint, 50.0f);
        aa.setR(kSpace + DS::kSetPoint + 1, 50.0f);
        aa.setI(kSpace + DS::kControlType, 1);
        aa.setR(kSpace + DS::kMaxGlare, 22.0f);
        aa.setR(kSpace + DS::kManualProbability, 1.0f);
        reflectances(0, 0, 0);
        aa.setTxt(kWall, lr::kNameWords, "NORTH WALL");
        aa.setTxt(kWin, lr::kNameWords, "WIN-1");
        // Schedule value 1 at every hour (day schedule words 1-24).
        aa.setI(kSched + 1, static_cast<std::int32_t>(kDay));
        for (int h = 1; h <= 24; ++h) aa.setR(kDay + h, 1.0f);
        rs.sim.time.setI(time_::kScheduleHour, 12);
        rs.sim.time.setI(time_::kHour, 12);
        rs.sim.time.setI(time_::kMonth, 6);
        verticalWindow(3, 6, 6);
    }
    void point(int k, float x, float y, float z) {
        const int w = k == 1 ? DS::kPoint1 : DS::kPoint2;
        aa.setR(kSpace + w, x);
        aa.setR(kSpace + w + 1, y);
        aa.setR(kSpace + w + 2, z);
    }
    void reflectances(float walls, float floor, float ceiling) {
        aa.setR(kSpace + DS::kReflectances, walls);
        aa.setR(kSpace + DS::kFloorReflectance, floor);
        aa.setR(kSpace + DS::kCeilingReflectance, ceiling);
    }
    void window(std::int64_t win, std::int64_t poly, float width, float height, int divisions) {
        aa.setI(win + wr::kPolygon, static_cast<std::int32_t>(poly));
        aa.setR(win + wr::kWidth, width);
        aa.setR(win + wr::kHeight, height);
        aa.setR(win + wr::kArea, width * height);
        aa.setI(win + daywin::kXDivisions, divisions);
        aa.setI(win + daywin::kYDivisions, divisions);
        aa.setR(win + wr::kVisValue, 1.0f);
        aa.setR(win + wr::kManualProbability, 1.0f);
    }
    void rectangle(std::int64_t poly, const float c[3], const float e1[3], const float e2[3]) {
        aa.setI(poly, 4);
        for (int k = 0; k < 3; ++k) {
            aa.setR(poly + polygon::vertex(1) + k, c[k]);
            aa.setR(poly + polygon::vertex(2) + k, c[k] + e1[k]);
            aa.setR(poly + polygon::vertex(3) + k, c[k] + e1[k] + e2[k]);
            aa.setR(poly + polygon::vertex(4) + k, c[k] + e2[k]);
        }
    }
    // A window W x H centred at x = 5, z = 5 in the north wall y = 10, the
    // reference point D in front of it on its axis.
    void verticalWindow(float d, float w, float h, int divisions = 20) {
        aa.setI(kWall + lr::extwall::kClass, 0);
        aa.setR(kWall + lr::extwall::kGrossArea, 100.0f);
        aa.setI(kWall + lr::extwall::kFirstWindow, static_cast<std::int32_t>(kWin));
        aa.setI(kWall + lr::extwall::kWindowCount, 1);
        aa.setR(kWall + extwall::kGroundReflectance, 0.2f);
        aa.setR(kWall + extwall::kAzimuth, 0.0f);
        aa.setR(kWall + extwall::kTilt, static_cast<float>(kPi / 2));
        window(kWin, kPoly, w, h, divisions);
        const float c[3] = {5 + w / 2, 10, 5 - h / 2}, e1[3] = {-w, 0, 0}, e2[3] = {0, 0, h};
        rectangle(kPoly, c, e1, e2);
        point(1, 5, 10 - d, 5);
    }
    // A skylight W x H centred over (5, 5) in the roof z = 10, the point D below it.
    void skylight(float d, float w, float h, int divisions = 20) {
        aa.setI(kWall + lr::extwall::kClass, 2);
        aa.setR(kWall + lr::extwall::kGrossArea, 100.0f);
        aa.setI(kWall + lr::extwall::kFirstWindow, static_cast<std::int32_t>(kWin));
        aa.setI(kWall + lr::extwall::kWindowCount, 1);
        aa.setR(kWall + extwall::kTilt, 0.0f);
        window(kWin, kPoly, w, h, divisions);
        const float c[3] = {5 - w / 2, 5 - h / 2, 10}, e1[3] = {w, 0, 0}, e2[3] = {0, h, 0};
        rectangle(kPoly, c, e1, e2);
        point(1, 5, 5, 10 - d);
    }
    // The other walls of the box as one record of 400 ft2.
    void boxWalls() {
        aa.setI(kSpace + lr::space::kWallCount, 2);
        aa.setI(kWall2 + lr::extwall::kClass, 0);
        aa.setR(kWall2 + lr::extwall::kGrossArea, 400.0f);
    }
    // The packed pair at grid position pos, shade state st, quantity q of block b.
    void unpack(std::int64_t block, int pos, int st, int q, float& a, float& b) {
        const float scale = q == 2 ? dayblock::kScaleBackground : dayblock::kScaleIlluminance;
        DUNPAK(aa.i(block + dayblock::word(pos, st, q)), scale, a, b);
    }
    std::int64_t block(int pointNo = 1, int windowNo = 1) {
        const auto& s = rs.lds.dayl.spaces.at(0);
        return s.buffer + (static_cast<std::int64_t>(pointNo - 1) * static_cast<std::int64_t>(s.windows.size()) + (windowNo - 1)) *
                              rs.lds.dayl.blockWords;
    }
    // Every grid position (and the overcast one) of state st, quantity q set to (a, b).
    void fill(int st, int q, float a, float b, int pointNo = 1, int windowNo = 1) {
        const float scale = q == 2 ? dayblock::kScaleBackground : dayblock::kScaleIlluminance;
        for (int pos = 1; pos <= rs.lds.dayl.nsun + 1; ++pos)
            aa.setI(block(pointNo, windowNo) + dayblock::word(pos, st, q), IDPAK(a, b, scale));
    }
    // A sun up at noon in the middle of the grid.
    void sunUp(float altitudeDeg) {
        auto& s = rs.lds.sund;
        s.setI(sund::kSunUp, 1);
        s.setR(sund::kSunUpFraction, 1.0f);
        const float a = altitudeDeg * static_cast<float>(kPi) / 180.0f;
        // Due south: p = cos a, q = 0 -> x = 0, y = -cos a.
        s.setR(sund::kCosX, 0.0f);
        s.setR(sund::kCosY, -std::cos(a));
        s.setR(sund::kCosZenith, std::sin(a));
        rs.lds.daylt.setR(daylt::kSolarAltitude, a);
    }
};

}  // namespace engine::daylight_test
