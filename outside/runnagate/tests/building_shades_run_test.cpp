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

}  // namespace
