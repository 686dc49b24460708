// The loads program with windows, in-process: the box with a window on its
// south and east walls through the data model's reader, the standard-file
// writer and the engine's main program; then the window heat balance of the
// run's own records on hours the test sets, against values worked here from
// the film, glass and sun formulas.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/csupport.h"
#include "engine/entry.h"
#include "engine/lds/blocks.h"
#include "engine/lds/driver_words.h"
#include "engine/lds/driver_blocks.h"
#include "engine/lds/window_blocks.h"
#include "engine/lds/loads.h"
#include "engine/lds/sun.h"
#include "engine/lds/surface_words.h"
#include "engine/lds/window.h"
#include "engine/lds/window_words.h"
#include "engine/runstate.h"
#include "engine/weather.h"
#include "loads_box_run.h"

namespace {

namespace fs = std::filesystem;
namespace wr = engine::window_rec;
namespace gt = engine::glass_type;

using inproc::replaced;

// The box with a 10 x 5 ft window on the south and on the east wall, both
// of the glass type given (shading coefficient, conductance Btu/h ft2 F).
std::string boxWithWindows(double sc, double conductance) {
    std::string t = inproc::boxText();
    std::ostringstream glass;
    glass << "\"Glass\" = GLASS-TYPE TYPE = SHADING-COEF SHADING-COEF = " << sc << " GLASS-CONDUCT = " << conductance
          << " ..\n\"F1\" = FLOOR";
    t = replaced(t, "\"F1\" = FLOOR", glass.str());
    t = replaced(t, "LOCATION = SPACE-V1 ..",
                 "LOCATION = SPACE-V1 ..\n\"SouthWin\" = WINDOW GLASS-TYPE = \"Glass\" X = 5 Y = 3 HEIGHT = 5 WIDTH = 10 ..");
    t = replaced(t, "LOCATION = SPACE-V2 ..",
                 "LOCATION = SPACE-V2 ..\n\"EastWin\" = WINDOW GLASS-TYPE = \"Glass\" X = 5 Y = 3 HEIGHT = 5 WIDTH = 10 ..");
    return t;
}

struct BoxRun : inproc::LoadsBoxRun {
    explicit BoxRun(const std::string& text) : LoadsBoxRun("windows_run", text) {}
};

// The exterior film of glass (no roughness factor) in the loads program's
// units: radiative 4 e sigma Tm^3 and the convective part from the natural
// and forced terms of a vertical surface, worked independently here.
double outsideFilm(double surfaceR, double airR, double wind, bool leeward, double emissivity) {
    const double hr = emissivity * 0.1714e-8 * 4.0 * std::pow((surfaceR + airR) / 2.0, 3);
    const double dt = std::fabs(surfaceR - airR);
    // Vertical: cos(tilt) = 0; heat leaving upward or downward gives the two natural terms.
    const double hn = surfaceR >= airR ? 1.375 * std::pow(dt, 0.33) / 7.238 : 0.263 * std::pow(dt, 0.33) / 1.381;
    const double hf = leeward ? 0.391 * std::pow(wind, 0.614) : 0.289 * std::pow(wind, 0.89);
    return hr + std::sqrt(hn * hn + hf * hf);
}

void southWindowHour(const BoxRun& b, engine::RunState& rs, double sc, double ug);

double annualLoad(const BoxRun& b) { return b.rs->lds.drv.annualHeating + b.rs->lds.drv.annualCooling; }

// The annual run of the box with two windows returns 0, and the windows'
// solar gain enters the space: with clear glass the year cools more and
// heats less than with the same windows of shading coefficient 0 (same
// conductance); a double glazing (lower conductance) heats less.
TEST(WindowsRun, AnnualBoxWithTwoWindows) {
    BoxRun clear(boxWithWindows(1.0, 1.09));
    ASSERT_EQ(clear.run(), 0) << clear.listing();
    BoxRun dark(boxWithWindows(0.0, 1.09));
    ASSERT_EQ(dark.run(), 0) << dark.listing();
    BoxRun dbl(boxWithWindows(0.84, 0.49));
    ASSERT_EQ(dbl.run(), 0) << dbl.listing();
    const auto& c = clear.rs->lds.drv;
    const auto& d = dark.rs->lds.drv;
    EXPECT_EQ(c.daysSimulated, 2 * 8 + 365 + 7);
    EXPECT_GT(c.annualCooling, d.annualCooling);
    EXPECT_GT(c.annualHeating, d.annualHeating);  // heating is negative: less of it
    EXPECT_GT(dbl.rs->lds.drv.annualHeating, c.annualHeating);
    // What the clear glass adds to the year's load is positive and below
    // the bound of 100 ft2 of glass of transmittance 0.87 under 1000 kBtu/ft2
    // of incident solar (more than any vertical surface gets in a year).
    const double added = annualLoad(clear) - annualLoad(dark);
    EXPECT_GT(added, 0.0);
    EXPECT_LT(added, 1000e3 * 100 * 0.87);
}

// The box daylit through its two windows (one reference point 10 ft from the
// south wall, continuous dimming): the year runs (status 0) and the
// daylight dims the lights, so the year cools less and heats more than the
// same box without daylighting.
TEST(WindowsRun, DaylitBoxThroughItsWindows) {
    const std::string plain = boxWithWindows(0.9, 1.09);
    const std::string daylit =
        replaced(plain, "ZONE-TYPE = CONDITIONED",
                 "ZONE-TYPE = CONDITIONED DAYLIGHTING = YES LIGHT-REF-POINT1 = ( 20 10 2.5 ) ZONE-FRACTION1 = 1\n"
                 "   LIGHT-SET-POINT1 = 50 LTG-CTRL-TYPE1 = CONTINUOUS");
    BoxRun lit(daylit);
    ASSERT_EQ(lit.run(), 0) << lit.listing();
    BoxRun dark(plain);
    ASSERT_EQ(dark.run(), 0) << dark.listing();
    EXPECT_LT(lit.rs->lds.drv.annualCooling, dark.rs->lds.drv.annualCooling);
    EXPECT_LT(lit.rs->lds.drv.annualHeating, dark.rs->lds.drv.annualHeating);
}

// The last hour of the design days (the 24th of the heating day, 2 F, sun
// down, after its eight passes) as the loads loop left it: the east window
// (the hour's last window) conducted ((To - Ti) U - Ro U Rs) A with
// U = 1 / (Ro + 1/Ug) from the outside film of that hour, worked here.
TEST(WindowsRun, TheEastWindowAtNightOfTheDesignDay) {
    const double ug = 1.09;
    BoxRun b(boxWithWindows(0.9, ug));
    int calls = 0;
    bool checked = false;
    engine::RunState* state = b.rs.get();
    auto cb = [&](int program, int, int, int, int) -> std::int32_t {
        // Calls: 1 before the standard file is read, then one per simulated
        // day: 8 passes of each design day, so the 18th opens the year.
        if (program != engine::program::kLoads || ++calls < 18) return 0;
        auto& rs = *state;
        const auto& winv = rs.lds.winv;
        const auto& z = rs.lds.drv.znewhr;
        // The weather words already hold the next day's first hour: the
        // heating day's outdoor temperature is the input's flat 2 F, its wind
        // the design day's default 0 (no forced convection, either side).
        const double To = 462.0, Ti = z.r(engine::znewhr::kAirTemp);
        const double wind = z.r(engine::znewhr::kWind);
        EXPECT_EQ(wind, 0.0);
        const double tg = rs.aa.r(b.window(1) + wr::kInsideGlassTemp);
        const double Ro = 1.0 / outsideFilm(tg, To, wind, false, 0.84), U = 1.0 / (Ro + 1.0 / ug);
        const double A = 50.0, Rs = winv.r(engine::winv::kSkyTerm);
        EXPECT_NEAR(winv.r(engine::winv::kU), U, 0.01 * U);
        EXPECT_NEAR(winv.r(engine::winv::kConduction), ((To - Ti) * U - Ro * U * Rs) * A, 0.01 * U * A * std::fabs(To - Ti));
        EXPECT_EQ(winv.r(engine::winv::kSolar), 0.0f);
        EXPECT_NEAR(Ti, 532.0, 0.01);  // the space's 72 F
        checked = true;
        return 1;
    };
    EXPECT_EQ(b.runWith(cb), 2) << b.listing();
    EXPECT_TRUE(checked);
}

// One hour of the south window's balance on the run's records, with the
// hour's conditions set by the test: the conductance U = 1 / (Ro + 1/Ug)
// from the outside film, the transmitted solar = SC x (Ib tdir(c) + Id tdif)
// x A from the glass record's polynomial, the conduction (To - Ti) U A plus
// the inward share Ro U of the absorbed solar; with the sun down the window
// only conducts.
TEST(WindowsRun, TheSouthWindowHourByHand) {
    const double sc = 0.8, ug = 1.09;
    BoxRun b(boxWithWindows(sc, ug));
    bool called = false;
    EXPECT_EQ(b.run([&b, &called, sc, ug](engine::RunState& rs) {
        if (called) return;
        called = true;
        southWindowHour(b, rs, sc, ug);
    }),
              2)
        << b.listing();
    EXPECT_TRUE(called);
}

// One sunlit hour of the whole exterior pass (CALEXT: the sun on every
// surface, then the heat balance of each wall with its windows) for the box
// whose last surface is a floor facing down: a sun at altitude 30 degrees
// and azimuth 150 (south-south-east), 200 Btu/ft2 h direct normal and no sky
// diffuse. Each window takes the sun on its own wall: incidence cosine c =
// the compass normal . the sun's direction (south 0.75, east 0.433), the
// reference pane's t_dir(c) x SC for the beam, and the ground's reflection
// (1 - cos 90) / 2 x 0.2 x 200 sin 30 = 10 Btu/ft2 h at t_dif x SC; the two
// windows of 50 ft2 add to the space's solar.
TEST(WindowsRun, EachWindowTakesTheSunOnItsOwnWall) {
    const double sc = 0.876;
    BoxRun b(replaced(boxWithWindows(sc, 1.09), "\"Slab\" = UNDERGROUND-FLR CONSTRUCTION = \"Quick\" LOCATION = BOTTOM ..",
                      "\"Floor\" = EXTERIOR-WALL CONSTRUCTION = \"Quick\" LOCATION = BOTTOM .."));
    bool called = false;
    EXPECT_EQ(b.run([&](engine::RunState& rs) {
        if (called) return;
        called = true;
        auto& aa = rs.aa;
        constexpr double kPi = 3.14159265358979323846;
        const int hour = 13;
        rs.sim.time.setI(engine::time_::kHour, hour);
        const double alt = 30.0 * kPi / 180.0, az = 150.0 * kPi / 180.0;
        const double sx = std::cos(alt) * std::sin(az), sy = std::cos(alt) * std::cos(az);
        rs.lds.sund.setI(engine::sund::kSunUp, 1);
        rs.lds.sund.setR(engine::sund::kCosX, static_cast<float>(sx));
        rs.lds.sund.setR(engine::sund::kCosY, static_cast<float>(sy));
        rs.lds.sund.setR(engine::sund::kCosZenith, static_cast<float>(std::sin(alt)));
        rs.sim.weath.setR(engine::wth::kDirectNormal, 200.0f);
        rs.sim.weath.setR(engine::wth::kDiffuseHorizontal, 0.0f);
        const std::int32_t nWalls = aa.i(b.space() + engine::space::kExteriorWallCount);
        ASSERT_EQ(nWalls, 6);
        // The last surface faces down.
        EXPECT_NEAR(aa.r(b.wall(nWalls - 1) + engine::extwall::kTilt), kPi, 1e-5);
        for (int k = 0; k < nWalls; ++k) aa.setR(b.wall(k) + engine::extwall::kHourly + hour, 0.0f);
        for (int k : {0, 1}) aa.setR(b.window(k) + engine::window::kHourly + hour, 0.0f);
        rs.lds.drv.znewhr.setR(engine::znewhr::kSolar, 0.0f);
        engine::CALEXT(rs, b.space());
        ASSERT_EQ(rs.status(), 0);
        const double cosI[2] = {-sy, sx};  // south (0, -1), east (1, 0)
        double want = 0.0;
        for (int k : {0, 1}) {
            const std::int64_t g = b.window(k);
            const std::int64_t glass = aa.i(g + wr::kGlassType);
            const double c = cosI[k];
            double tdir = 0.0;
            for (int j = 3; j >= 0; --j) tdir = tdir * c + aa.r(glass + gt::transPoly(j));
            EXPECT_NEAR(aa.r(g + wr::kDirectTransmittance), tdir, 1e-5) << "window " << k;
            EXPECT_GT(tdir, 0.6) << "window " << k;
            want += sc * (200.0 * c * tdir + 10.0 * aa.r(glass + gt::kDiffuseTrans)) * 50.0;
        }
        EXPECT_NEAR(rs.lds.drv.znewhr.r(engine::znewhr::kSolar), want, 1e-4 * want);
    }),
              2)
        << b.listing();
    EXPECT_TRUE(called);
}

void southWindowHour(const BoxRun& b, engine::RunState& rs, double sc, double ug) {
    auto& aa = rs.aa;

    const std::int64_t wall = b.wall(0), g = b.window(0);
    const std::int64_t glass = aa.i(g + wr::kGlassType);
    // The walls face south, east, north and west (building azimuth 0) and
    // stand vertical.
    constexpr double kPi = 3.14159265358979323846;
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(aa.r(b.wall(k) + engine::extwall::kAzimuth), kPi * (1.0 - 0.5 * k) + (k >= 3 ? 2 * kPi : 0.0), 1e-4) << k;
        EXPECT_NEAR(aa.r(b.wall(k) + engine::extwall::kTilt), kPi / 2, 1e-5) << k;
    }
    // The sun on each wall from those words (SUN3): a sun at altitude 30
    // degrees due south, then due east, then south-west; the incidence cosine
    // is the dot product of the compass normal and the sun's direction.
    {
        const double alt = 30.0 * kPi / 180.0;
        struct Sun {
            double azimuthDeg;  // clockwise from north
        };
        const double normals[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};  // south, east, north, west (x east, y north)
        rs.sim.weath.setR(engine::wth::kDirectNormal, 200.0f);
        rs.sim.weath.setR(engine::wth::kDiffuseHorizontal, 0.0f);
        for (const Sun sun : {Sun{180}, Sun{90}, Sun{225}}) {
            const double a = sun.azimuthDeg * kPi / 180.0;
            const double sx = std::cos(alt) * std::sin(a), sy = std::cos(alt) * std::cos(a);
            rs.lds.sund.setR(engine::sund::kCosX, static_cast<float>(sx));
            rs.lds.sund.setR(engine::sund::kCosY, static_cast<float>(sy));
            rs.lds.sund.setR(engine::sund::kCosZenith, static_cast<float>(std::sin(alt)));
            for (int k = 0; k < 4; ++k) {
                engine::SUN3(rs, b.wall(k));
                const double want = normals[k][0] * sx + normals[k][1] * sy;
                EXPECT_NEAR(rs.lds.wallv.r(engine::wallv::kCosIncidence), want, 1e-5) << sun.azimuthDeg << " wall " << k;
                EXPECT_NEAR(rs.lds.wallv.r(engine::wallv::kDirect), want > 0 ? 200.0 * want : 0.0, 1e-3)
                    << sun.azimuthDeg << " wall " << k;
            }
        }
    }
    // The window records carry the glass area and the glass type's words.
    for (int k : {0, 1}) {
        EXPECT_FLOAT_EQ(aa.r(b.window(k) + wr::kArea), 50.0f);
        const std::int64_t gk = aa.i(b.window(k) + wr::kGlassType);
        EXPECT_FLOAT_EQ(aa.r(gk + gt::kShadingCoef), static_cast<float>(sc));
        EXPECT_FLOAT_EQ(aa.r(gk + gt::kConductance), static_cast<float>(ug));
    }
    const int hour = 13;
    rs.sim.time.setI(engine::time_::kHour, hour);
    rs.sim.time.setI(engine::time_::kDay, 15);
    rs.lds.locald.setI(engine::locald::kSolarMethod, 0);
    rs.sim.weath.setR(engine::wth::kSkyEmissivity, 1.0f);  // no long-wave loss to the sky
    const double To = 95.0 + 460.0, Ti = 75.0 + 460.0, Tg = 85.0 + 460.0, wind = 8.0;
    rs.sim.weath.setR(engine::wth::kDryBulbR, static_cast<float>(To));
    rs.sim.weath.setR(engine::wth::kWindSpeed, static_cast<float>(wind));
    aa.setI(g + wr::kDeviceState, 0);
    aa.setR(g + wr::kInsideGlassTemp, static_cast<float>(Tg));
    const double Ib = 150.0, Id = 40.0, c = 0.6;
    // The windows get their sky and ground form factors from the shading of
    // the sky (unobstructed here: 1).
    EXPECT_NEAR(aa.r(g + wr::kSkyView), 1.0, 1e-4);
    EXPECT_NEAR(aa.r(g + wr::kGroundView), 1.0, 1e-4);
    struct Case {
        bool sunUp;
        bool leeward;
        double glassR;  // the last hour's glass temperature; 0: none yet (the outdoor one stands for it)
    };
    for (const Case cs : {Case{true, false, Tg}, Case{true, true, Tg}, Case{false, false, Tg}, Case{false, false, 0.0}}) {
        aa.setR(g + wr::kInsideGlassTemp, static_cast<float>(cs.glassR));
        rs.lds.sund.setI(engine::sund::kSunUp, cs.sunUp ? 1 : 0);
        aa.setR(wall + engine::ldw::wall::kCosIncidence, static_cast<float>(c));
        aa.setR(g + engine::window::kHourly + hour, 0.0f);  // unshaded
        aa.setR(g + wr::kRadUnshadedDirect, static_cast<float>(Ib * c));
        aa.setR(g + wr::kRadDiffuse, static_cast<float>(Id));
        aa.setR(g + wr::kSolarValue, aa.r(glass + gt::kShadingCoef));
        engine::CalwinWall in;
        in.wall = static_cast<std::int32_t>(wall);
        in.space = static_cast<std::int32_t>(b.space());
        in.roomR = static_cast<float>(Ti);
        in.leeward = cs.leeward ? 1 : 0;
        in.windSpeed = static_cast<float>(wind);
        engine::CalwinSums out;
        engine::CALWIN(rs, in, out);
        EXPECT_EQ(out.failed, 0);
        const double A = 50.0;
        const double hOut = outsideFilm(cs.glassR > 0.0 ? cs.glassR : To, To, wind, cs.leeward, 0.84);
        const double Ro = 1.0 / hOut, U = 1.0 / (Ro + 1.0 / ug);
        EXPECT_NEAR(out.conductance, U * A, 1e-3 * U * A);
        // The reference clear pane of the glass record (cubic in the
        // incidence cosine), its diffuse value and absorptance line.
        double tdir = 0.0;
        for (int k = 3; k >= 0; --k) tdir = tdir * c + aa.r(glass + gt::transPoly(k));
        const double tdif = aa.r(glass + gt::kDiffuseTrans);
        const double adir = aa.r(glass + gt::absFit(0)) + c * aa.r(glass + gt::absFit(1));
        const double adif = aa.r(glass + gt::kDiffuseAbs);
        const double solar = cs.sunUp ? sc * (Ib * c * tdir + Id * tdif) * A : 0.0;
        const double absorbedIn = cs.sunUp ? sc * Ro * U * (Ib * c * adir + Id * adif) * A : 0.0;
        EXPECT_NEAR(out.solar, solar, 1e-3 * std::max(1.0, solar));
        const double conduction = (To - Ti) * U * A + absorbedIn;
        EXPECT_NEAR(out.conduction, conduction, 2e-3 * conduction);
        if (cs.sunUp) {
            // Clear glass of normal transmittance about 0.86 at this incidence passes less.
            EXPECT_GT(tdir, 0.6);
            EXPECT_LT(tdir, 0.86);
        }
    }
}

}  // namespace
