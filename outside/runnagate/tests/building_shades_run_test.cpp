// Free-standing shades through the writer and the engine in-process: the
// box's south wall (40 x 10 ft, facing south, building coordinates x east,
// y north) under a 4 ft deep horizontal shade along its top, given as a
// BUILDING-SHADE, as a FIXED-SHADE of a turned building, as a
// SHADING-SURFACE and as a BUILDING-SHADE with a POLYGON; the engine's
// shaded fraction of the wall at a sun set by the test against the shadow
// worked by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/lds/blocks.h"
#include "engine/lds/records.h"
#include "engine/lds/shadow.h"
#include "engine/lds/surface_words.h"
#include "engine/runstate.h"
#include "loads_box_run.h"

namespace {

using inproc::replaced;
constexpr double kPi = 3.14159265358979323846;
constexpr double kAltitude = 40, kSunAzimuth = 150;  // degrees; 30 east of south

// The overhang's outer edge (4 ft out at the wall top) falls
// 4 tan(altitude) / cos(30) below the top and 4 tan(30) to the west (the sun
// is in the south-east): the shadow covers (40 - 4 tan 30) x that depth of
// the 400 ft2 wall.
double handShadedFraction() {
    const double g = (180 - kSunAzimuth) * kPi / 180, a = kAltitude * kPi / 180;
    const double depth = 4 * std::tan(a) / std::cos(g), across = 40 - 4 * std::tan(g);
    return across * depth / 400;
}

struct ShadeCase {
    const char* what;
    const char* building;  // BUILD-PARAMETERS AZIMUTH
    const char* shade;     // the shade's commands
    double share;          // the hand fraction x (1 - transmittance)
};

const ShadeCase kCases[] = {
    {"a BUILDING-SHADE", "0", "\"Eave\" = BUILDING-SHADE X = 40 Y = 0 Z = 10 AZIMUTH = 0 TILT = 0 WIDTH = 40 HEIGHT = 4 ..", 1.0},
    {"a BUILDING-SHADE of transmittance 0.5", "0",
     "\"Eave\" = BUILDING-SHADE X = 40 Y = 0 Z = 10 AZIMUTH = 0 TILT = 0 WIDTH = 40 HEIGHT = 4 TRANSMITTANCE = 0.5 ..", 0.5},
    // The building turned 90 degrees: its (40, 0) lies 40 ft south of its
    // origin on the site, its north (azimuth 0) faces east (90).
    {"a FIXED-SHADE of a building turned 90 degrees", "90",
     "\"Eave\" = FIXED-SHADE X-REF = 0 Y-REF = -40 Z-REF = 10 AZIMUTH = 90 TILT = 0 WIDTH = 40 HEIGHT = 4 ..", 1.0},
    {"a SHADING-SURFACE", "0",
     "\"EaveShape\" = POLYGON V1 = ( 0 0 ) V2 = ( 40 0 ) V3 = ( 40 -4 ) V4 = ( 0 -4 ) ..\n"
     "\"Eave\" = SHADING-SURFACE X = 0 Y = 0 Z = 10 POLYGON = \"EaveShape\" TRANSMITTANCE = 0.25 ..",
     0.75},
    // In the shade's plane (facing up, azimuth 0) a vertex (p, q) lies at
    // (X - p, Y - q, Z).
    {"a BUILDING-SHADE with a POLYGON", "0",
     "\"EaveShape\" = POLYGON V1 = ( 0 0 ) V2 = ( 40 0 ) V3 = ( 40 4 ) V4 = ( 0 4 ) ..\n"
     "\"Eave\" = BUILDING-SHADE X = 40 Y = 0 Z = 10 AZIMUTH = 0 TILT = 0 WIDTH = 1 HEIGHT = 1 POLYGON = \"EaveShape\" ..",
     1.0},
};

TEST(BuildingShadesRun, TheSouthWallUnderAShadeAtASunWorkedByHand) {
    const double a = kAltitude * kPi / 180, z = kSunAzimuth * kPi / 180;
    const double sun[3] = {std::sin(z) * std::cos(a), std::cos(z) * std::cos(a), std::sin(a)};
    const double f0 = handShadedFraction();
    ASSERT_NEAR(f0, 0.3652, 1e-4);  // 37.69 ft x 3.876 ft of 400 ft2
    for (const ShadeCase& c : kCases) {
        std::string t = inproc::boxText();
        t = replaced(t, "\"Bldg\" = BUILD-PARAMETERS AZIMUTH = 0", std::string("\"Bldg\" = BUILD-PARAMETERS AZIMUTH = ") + c.building);
        t = replaced(t, "LOADS-REPORT", std::string(c.shade) + "\nLOADS-REPORT");
        inproc::LoadsBoxRun run("building_shades", t);
        bool called = false;
        double fraction = -1, east = -1;
        EXPECT_EQ(run.run([&](engine::RunState& rs) {
            called = true;
            rs.lds.sund.setI(engine::sund::kSunUp, 1);
            rs.lds.sund.setR(engine::sund::kCosX, static_cast<float>(sun[0]));
            rs.lds.sund.setR(engine::sund::kCosY, static_cast<float>(sun[1]));
            rs.lds.sund.setR(engine::sund::kCosZenith, static_cast<float>(sun[2]));
            engine::SHADOW(rs, 12);
            fraction = rs.aa.r(run.wall(0) + engine::extwall::kHourly + 12);
            east = rs.aa.r(run.wall(1) + engine::extwall::kHourly + 12);
        }),
                  2)
            << c.what << "\n"
            << run.listing();
        ASSERT_TRUE(called) << c.what;
        // Within 1 % of the wall's area (the strips sample the shadow's
        // side edge at their centres).
        EXPECT_NEAR(fraction, c.share * f0, 0.01) << c.what;
        // The shade lies behind the east wall's plane (x <= 40): nothing on it.
        EXPECT_NEAR(east, 0.0, 1e-6) << c.what;
    }
}

// The record of the exterior wall named `name` (0 when none).
std::int64_t wallNamed(const engine::RunState& rs, const std::string& name) {
    const auto& l = rs.lds;
    for (std::int32_t k = 0; k < l.size.i(engine::size_::kNew); ++k) {
        const std::int64_t w = l.ptrbgn.i(engine::ptrbgn::kIewb) + static_cast<std::int64_t>(k) * l.lens.i(engine::lens::kMxlen);
        std::string s = rs.aa.txt(w, 8);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        if (s == name) return w;
    }
    return 0;
}

// A wing (20 x 20 ft, 10 ft high) against the box's south-east corner: its
// west wall (x = 40, from y = 0 to -20) with SHADING-SURFACE = YES and a
// window. With the sun in the south-east, a point of that wall t ft south
// of the box's south wall and h up lands t tan(30) to the west and
// t tan(40) / cos(30) lower: its top edge meets the floor line at
// t0 = 10 cos(30) / tan(40), so the shadow on the box's wall is the triangle
// (40, 0), (40, 10), (40 - t0 tan 30, 0), of area 5 t0 tan(30), less the sun
// the window lets through (the wall shades around its openings): the
// window's (t, h) in [5, 15] x [3, 7] lands above the floor line where
// h >= k t (k = tan(40) / cos(30)), an area tan(30) x the integral over h
// from 5k to 7 of (h / k - 5). With the sun in the south-west the wall faces
// the sun, and neither it nor its window is shaded by the wall's own pieces
// (the shadow falls east of the box).
TEST(BuildingShadesRun, AWallThatShadesTheOtherSurfaces) {
    std::string t = inproc::boxText();
    t = replaced(t, "\"F1\" = FLOOR", "\"Glass\" = GLASS-TYPE SHADING-COEF = 0.8 ..\n\"F1\" = FLOOR");
    t = replaced(t, "LOADS-REPORT",
                 "\"Wing\" = SPACE SHAPE = BOX WIDTH = 20 DEPTH = 20 HEIGHT = 10 X = 40 Y = -20\n"
                 "   ZONE-TYPE = CONDITIONED TEMPERATURE = ( 72 ) ..\n"
                 "\"WingWest\" = EXTERIOR-WALL CONSTRUCTION = \"Quick\" LOCATION = SPACE-V4 SHADING-SURFACE = YES ..\n"
                 "\"WingWin\" = WINDOW GLASS-TYPE = \"Glass\" X = 5 Y = 3 HEIGHT = 4 WIDTH = 10 ..\n"
                 "LOADS-REPORT");
    const double g = 30 * kPi / 180, a = kAltitude * kPi / 180;
    const double t0 = 10 * std::cos(g) / std::tan(a);
    const double k = std::tan(a) / std::cos(g);
    auto F = [k](double h) { return h * h / (2 * k) - 5 * h; };
    const double through = std::tan(g) * (F(7) - F(5 * k));
    const double want = (5 * t0 * std::tan(g) - through) / 400;
    ASSERT_NEAR(want, 0.0710, 1e-4);
    for (const double azimuth : {150.0, 210.0}) {
        inproc::LoadsBoxRun run("shading_wall", t);
        bool called = false;
        double south = -1, wing = -1, window = -1;
        EXPECT_EQ(run.run([&](engine::RunState& rs) {
            called = true;
            const double z = azimuth * kPi / 180;
            rs.lds.sund.setI(engine::sund::kSunUp, 1);
            rs.lds.sund.setR(engine::sund::kCosX, static_cast<float>(std::sin(z) * std::cos(a)));
            rs.lds.sund.setR(engine::sund::kCosY, static_cast<float>(std::cos(z) * std::cos(a)));
            rs.lds.sund.setR(engine::sund::kCosZenith, static_cast<float>(std::sin(a)));
            engine::SHADOW(rs, 12);
            const std::int64_t s = wallNamed(rs, "South"), w = wallNamed(rs, "WingWest");
            ASSERT_GT(s, 0);
            ASSERT_GT(w, 0);
            south = rs.aa.r(s + engine::extwall::kHourly + 12);
            wing = rs.aa.r(w + engine::extwall::kHourly + 12);
            window = rs.aa.r(rs.aa.i(w + engine::extwall::kFirstWindow) + engine::window::kHourly + 12);
        }),
                  2)
            << run.listing();
        ASSERT_TRUE(called);
        EXPECT_NEAR(south, azimuth < 180 ? want : 0.0, 0.003) << "sun at " << azimuth;
        EXPECT_NEAR(wing, 0.0, 1e-6) << "sun at " << azimuth;
        EXPECT_NEAR(window, 0.0, 1e-6) << "sun at " << azimuth;
    }
}

// The box's roof (40 x 25 ft at the space's height of 10 ft) under a lid of
// the same plan 5 ft above it. A sun of altitude a from the south moves the
// lid's shadow 5 / tan(a) ft north on the roof's plane, from the east as far
// west: the shaded fraction is 1 - 5 / (25 tan a), or 1 - 5 / (40 tan a).
// Were the roof taken at the floor (z = 0), the shadow would move 15 / tan a
// and the fractions would be 0.4 and 0.35 instead of 0.8 and 0.7835.
TEST(BuildingShadesRun, ARoofAtTheSpacesHeightUnderALidAboveIt) {
    std::string t = replaced(inproc::boxText(), "LOADS-REPORT",
                             "\"Lid\" = BUILDING-SHADE X = 40 Y = 25 Z = 15 AZIMUTH = 0 TILT = 0 WIDTH = 40 HEIGHT = 25 ..\n"
                             "LOADS-REPORT");
    struct Sun {
        double azimuth, altitude, fraction;
    };
    const Sun suns[] = {{180, 45, 1 - 5 / (25 * std::tan(45 * kPi / 180))}, {90, 30, 1 - 5 / (40 * std::tan(30 * kPi / 180))}};
    ASSERT_NEAR(suns[0].fraction, 0.8, 1e-9);
    ASSERT_NEAR(suns[1].fraction, 0.7835, 1e-4);
    for (const Sun& sun : suns) {
        SCOPED_TRACE("sun at " + std::to_string(sun.azimuth));
        inproc::LoadsBoxRun run("roof_lid", t);
        bool called = false;
        double fraction = -1, originZ = -1, cornerZ = -1;
        EXPECT_EQ(run.run([&](engine::RunState& rs) {
            called = true;
            const double z = sun.azimuth * kPi / 180, a = sun.altitude * kPi / 180;
            rs.lds.sund.setI(engine::sund::kSunUp, 1);
            rs.lds.sund.setR(engine::sund::kCosX, static_cast<float>(std::sin(z) * std::cos(a)));
            rs.lds.sund.setR(engine::sund::kCosY, static_cast<float>(std::cos(z) * std::cos(a)));
            rs.lds.sund.setR(engine::sund::kCosZenith, static_cast<float>(std::sin(a)));
            engine::SHADOW(rs, 12);
            const std::int64_t roof = wallNamed(rs, "Top");
            ASSERT_GT(roof, 0);
            fraction = rs.aa.r(roof + engine::extwall::kHourly + 12);
            originZ = rs.aa.r(roof + engine::ldsrec::extwall::kZ);
            // The polygon's first vertex z (word 0 the vertex count).
            cornerZ = rs.aa.r(rs.aa.i(roof + engine::extwall::kPolygon) + 3);
        }),
                  2)
            << run.listing();
        ASSERT_TRUE(called);
        EXPECT_NEAR(fraction, sun.fraction, 0.01);
        // The roof's origin in its space (word Z) and its polygon (building
        // coordinates, the floor at 0) both at the space's height.
        EXPECT_FLOAT_EQ(originZ, 10.0f);
        EXPECT_FLOAT_EQ(cornerZ, 10.0f);
    }
}

}  // namespace
