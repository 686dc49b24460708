// The sun position against an independent computation, sunrise and sunset,
// the clear-sky and weather-file radiation, the sky model and the small
// weather helpers.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "engine/lds/surface_words.h"
#include "fixture.h"

namespace engine {
namespace {

using namespace site_test;

std::string sh(const std::string& cmd, int& rc) {
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) {
        rc = -1;
        return out;
    }
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    rc = ::pclose(p);
    return out;
}

double angleGap(double a, double b) {
    double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180.0 ? 360.0 - d : d;
}

struct SiteCase {
    const char* name;
    float lat, lonWest;
    int tz;
};

// Every hour of a year with the sun up the whole hour, at three sites and two
// building azimuths, against the NOAA general solar-position formulas:
// altitude and azimuth within 0.65 degree. The day's declination series
// departs from the NOAA series by up to 0.57 degree in September (days
// 245-275) and by less than 0.4 the rest of the year; the largest gaps (0.62
// altitude at the polar site, 0.52 azimuth at the southern site) are
// September mornings.
TEST(SunPosition, AgreesWithNoaaFormulas) {
    const SiteCase sites[] = {
        {"Chicago 41.98 N 87.90 W", 41.98f, 87.90f, 6},
        {"Tromso 69.65 N 18.96 E", 69.65f, -18.96f, -1},
        {"Sydney 33.95 S 151.18 E", -33.95f, -151.18f, -10},
    };
    for (const auto& s : sites) {
        int rc = 0;
        char args[96];
        std::snprintf(args, sizeof args, " %.4f %.4f %d", s.lat, s.lonWest, s.tz);
        const std::string ref = sh(std::string(SITE_PYTHON) + " " + SITE_SUN_PY + args, rc);
        ASSERT_EQ(rc, 0) << ref;
        for (float bldg : {0.0f, 30.0f}) {
            SCOPED_TRACE(std::string(s.name) + ", building azimuth " + std::to_string(bldg));
            LoadsRun run;
            run.site(s.lat, s.lonWest, s.tz, bldg);
            std::istringstream in(ref);
            int day, hour, lastDay = 0, hours = 0, fails = 0;
            double alt, az, worstAlt = 0, worstAz = 0;
            while (in >> day >> hour >> alt >> az) {
                if (day != lastDay) run.day(day);
                lastDay = day;
                run.hour(hour);
                const auto& su = run.rs.lds.sund;
                ++hours;
                if (su.i(sund::kSunUp) != 1 || su.r(sund::kSunUpFraction) != 1.0f) {
                    if (++fails < 5) ADD_FAILURE() << "day " << day << " hour " << hour << ": sun not up all hour";
                    continue;
                }
                const double ealt = 90.0 - deg(std::acos(su.r(sund::kCosZenith)));
                const double eaz = deg(std::atan2(su.r(sund::kCosX), su.r(sund::kCosY))) + bldg;
                worstAlt = std::max(worstAlt, std::fabs(ealt - alt));
                if (std::fabs(ealt - alt) > 0.65 && ++fails < 5)
                    ADD_FAILURE() << "day " << day << " hour " << hour << ": altitude " << ealt << " vs " << alt;
                if (alt > 5.0) {
                    worstAz = std::max(worstAz, angleGap(eaz, az));
                    if (angleGap(eaz, az) > 0.65 && ++fails < 5)
                        ADD_FAILURE() << "day " << day << " hour " << hour << ": azimuth " << eaz << " vs " << az;
                }
            }
            EXPECT_GT(hours, 2500);
            EXPECT_EQ(fails, 0) << "worst altitude " << worstAlt << ", worst azimuth " << worstAz;
        }
    }
}

// A site on the equator with no equation of time: hour angles fall on
// exact half-hour steps.
struct Equator : LoadsRun {
    Equator() {
        site(0.0f, 0.0f, 0, 0.0f);
        auto& s = rs.lds.sund;
        s.setR(sund::kEquationOfTime, 0.0f);
        s.setR(sund::kDeclination, 0.0f);
        s.setR(sund::kCosDeclination, 1.0f);
        s.setR(sund::kSinDeclination, 0.0f);
        s.setR(sund::kClearA, 360.0f);
        s.setR(sund::kClearB, 0.2f);
        s.setR(sund::kClearC, 0.1f);
    }
};

TEST(Sunrise, HalfHourOfSunMovesTheSunTowardNoon) {
    Equator run;
    // Hour 7: middle at -5.5 x 0.2618, the end nearer noon at -1.3090.
    run.rs.lds.sund.setR(sund::kSunsetHourAngle, 1.3090f + 0.1309f);
    run.hour(7);
    const auto& s = run.rs.lds.sund;
    EXPECT_EQ(s.i(sund::kSunUp), 1);
    EXPECT_NEAR(s.r(sund::kSunUpFraction), 0.5f, 1e-5f);  // 0.1309 x 3.8197
    EXPECT_NEAR(s.r(sund::kHourAngle), -5.5f * 0.2618f + 0.06545f, 1e-5f);
    // The same at sunset, hour 18: the sun moves back toward noon.
    run.hour(18);
    EXPECT_NEAR(s.r(sund::kSunUpFraction), 0.5f, 1e-5f);
    EXPECT_NEAR(s.r(sund::kHourAngle), 5.5f * 0.2618f - 0.06545f, 1e-5f);
    // A quarter of an hour of sun: fraction 0.25.
    run.rs.lds.sund.setR(sund::kSunsetHourAngle, 1.3090f + 0.06545f);
    run.hour(7);
    EXPECT_NEAR(s.r(sund::kSunUpFraction), 0.25f, 1e-5f);
    // The end of the hour nearer noon still below the horizon: dark hour.
    run.rs.lds.sund.setR(sund::kSunsetHourAngle, 1.3f);
    run.hour(7);
    EXPECT_EQ(s.i(sund::kSunUp), 0);
    EXPECT_EQ(run.rs.sim.weath.r(wth::kDirectNormal), 0.0f);
}

TEST(Sunrise, PolarDayAndPolarNight) {
    LoadsRun run;
    run.site(80.0f, 0.0f, 0, 0.0f);
    run.day(172);
    EXPECT_FLOAT_EQ(run.rs.lds.sund.r(sund::kSunsetHourAngle), 3.14159265f);
    int up = 0;
    for (int h = 1; h <= 24; ++h) {
        run.hour(h);
        up += run.rs.lds.sund.i(sund::kSunUp);
    }
    EXPECT_EQ(up, 24);
    run.day(355);
    EXPECT_EQ(run.rs.lds.sund.r(sund::kSunsetHourAngle), 0.0f);
    for (int h = 1; h <= 24; ++h) {
        run.hour(h);
        EXPECT_EQ(run.rs.lds.sund.i(sund::kSunUp), 0) << h;
        EXPECT_EQ(run.rs.sim.weath.r(wth::kSolarA), 0.0f);
    }
}

// A site far from its zone's meridian on a polar day: hour 1 lies more than
// half a turn before noon and is still a sunlit hour.
TEST(Sunrise, HourAngleWrapsOnAPolarDay) {
    LoadsRun run;
    run.site(80.0f, 30.0f, 0, 0.0f);  // 30 W on Greenwich time
    run.day(172);
    run.hour(1);
    EXPECT_EQ(run.rs.lds.sund.i(sund::kSunUp), 1);
    EXPECT_LE(std::fabs(run.rs.lds.sund.r(sund::kHourAngle)), 3.14159265f);
}

// The day's declination series against the NOAA series at noon.
TEST(Sun1, DeclinationSeriesWithinSixTenthsOfADegree) {
    LoadsRun run;
    run.site(40.0f, 90.0f, 6, 0.0f);
    double worst = 0.0;
    for (int d = 1; d <= 365; ++d) {
        run.day(d);
        const double g = 2.0 * kPi / 365.0 * (d - 1);
        const double noaa = 0.006918 - 0.399912 * std::cos(g) + 0.070257 * std::sin(g) - 0.006758 * std::cos(2 * g) +
                            0.000907 * std::sin(2 * g) - 0.002697 * std::cos(3 * g) + 0.00148 * std::sin(3 * g);
        worst = std::max(worst, std::fabs(deg(run.rs.lds.sund.r(sund::kDeclination) - noaa)));
    }
    EXPECT_LT(worst, 0.6);
}

TEST(Sun1, ClearSkyCoefficientsAndHemisphereShift) {
    // Worked from the day's harmonics (x = 0.01721 x day).
    struct Case {
        float lat;
        int day;
        double decl, eot, a, b, c;
    };
    const Case cases[] = {
        {40.0f, 21, -0.350201, -0.185280, 390.3449, 0.140817, 0.056857},
        {40.0f, 172, 0.410819, -0.024873, 344.5029, 0.205283, 0.135302},
        // On the equator no shift; just south of it the half-year shift.
        {0.0f, 21, -0.350201, -0.185280, 390.3449, 0.140817, 0.056857},
        {-0.0001f, 21, -0.350201, -0.185280, 390.3449, 0.207383, 0.135622},
        {-0.0001f, 172, 0.410819, -0.024873, 344.5029, 0.144100, 0.059063},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.lat) + " day " + std::to_string(c.day));
        LoadsRun run;
        run.site(c.lat, 0.0f, 0, 0.0f);
        run.day(c.day);
        const auto& s = run.rs.lds.sund;
        EXPECT_NEAR(s.r(sund::kDeclination), c.decl, 2e-5);
        EXPECT_NEAR(std::tan(c.decl), s.r(sund::kTanDeclination), 2e-5);
        EXPECT_NEAR(s.r(sund::kCosDeclination), std::cos(c.decl), 2e-5);
        EXPECT_NEAR(s.r(sund::kSinDeclination), std::sin(c.decl), 2e-5);
        EXPECT_NEAR(s.r(sund::kEquationOfTime), c.eot, 2e-5);
        EXPECT_NEAR(s.r(sund::kClearA), c.a, 1e-3);
        EXPECT_NEAR(s.r(sund::kClearB), c.b, 2e-6);
        EXPECT_NEAR(s.r(sund::kClearC), c.c, 2e-6);
        const double t = std::tan(rad(c.lat)) * std::tan(c.decl);
        EXPECT_NEAR(s.r(sund::kSunsetHourAngle), std::acos(-t), 1e-5);
    }
}

TEST(ClearSky, HighSunClearAndCloudy) {
    Equator run;
    run.rs.lds.sund.setR(sund::kSunsetHourAngle, 1.5708f);
    run.hour(12);  // middle of the hour 0.1309 before noon
    const auto& s = run.rs.lds.sund;
    const auto& w = run.rs.sim.weath;
    ASSERT_EQ(s.i(sund::kSunUp), 1);
    EXPECT_NEAR(s.r(sund::kCosZenith), 0.991445f, 2e-6f);
    // 360 exp(-0.2 / 0.991445) and x C / 1^2.
    EXPECT_NEAR(s.r(sund::kClearDirect), 294.2348f, 0.01f);
    EXPECT_NEAR(s.r(sund::kClearDiffuse), 29.42348f, 0.001f);
    EXPECT_FLOAT_EQ(w.r(wth::kCloudModifier), 1.0f);
    EXPECT_NEAR(w.r(wth::kSolarA), 321.1411f, 0.01f);
    EXPECT_NEAR(w.r(wth::kDirectNormal), 294.2348f, 0.01f);
    EXPECT_NEAR(w.r(wth::kDiffuseHorizontal), 29.42348f, 0.002f);

    // Half cloud of type 2, high sun: modifier 0.9268.
    run.rs.sim.weath.setR(wth::kCloudAmount, 5.0f);
    run.rs.sim.weath.setI(wth::kCloudType, 2);
    run.hour(12);
    EXPECT_NEAR(w.r(wth::kCloudModifier), 0.9268f, 1e-5f);
    EXPECT_NEAR(w.r(wth::kSolarA), 297.6336f, 0.01f);
    EXPECT_NEAR(w.r(wth::kDirectNormal), 147.1174f, 0.01f);
    EXPECT_NEAR(w.r(wth::kDiffuseHorizontal), 151.7748f, 0.01f);
}

TEST(ClearSky, LowSunAirMass) {
    Equator run;
    run.rs.sim.weath.setR(wth::kClearness, 0.95f);
    // cos Z = 0.2 exactly: pick the hour angle through the longitude.
    run.rs.lds.sund.setR(sund::kSunsetHourAngle, 1.5708f);
    const float h = std::acos(0.2f);
    // H = (h - 12 - 0.5) 0.2618 - longitude; for hour 12 that is -0.1309 - L.
    run.rs.lds.locald.setR(locald::kLongitude, -0.1309f + h);
    run.hour(12);
    const auto& s = run.rs.lds.sund;
    ASSERT_NEAR(s.r(sund::kCosZenith), 0.2f, 2e-5f);
    // e = -0.2 / (0.2 + 0.15 (93.885 - 78.463)^-1.253) = -0.97624.
    EXPECT_NEAR(s.r(sund::kClearDirect), 128.8401f, 0.02f);
    EXPECT_NEAR(s.r(sund::kClearDiffuse), 14.27592f, 0.003f);
}

TEST(WeatherFile, FormatSixTakesTheFileRadiation) {
    LoadsRun run;
    const std::string path = writeWeather(run.dir, 41.98, 87.90, 6, 6, [](weather::WeatherYear& y) {
        const int day = weather::DayOfYear(6, 21);
        auto& noon = y.hours[static_cast<std::size_t>((day - 1) * 24 + 12 - 1)];
        noon.solar_direct = 200;
        noon.solar_total = 250;
        auto& next = y.hours[static_cast<std::size_t>((day - 1) * 24 + 13 - 1)];
        next.solar_direct = 300;
        next.solar_total = 100;  // less than the direct part: no diffuse
    });
    run.openWeather(path);
    run.site(41.98f, 87.90f, 6, 0.0f);
    run.rs.lds.clcflg.setI(clcflg::kDesignDayCountdown, 0);
    run.rs.sim.weath.setI(wth::kFormat, 6);
    run.rs.sim.time.setI(time_::kMonth, 6);
    run.rs.sim.time.setI(time_::kDay, 21);
    run.day(172);
    run.hour(12);
    const auto& s = run.rs.lds.sund;
    const auto& w = run.rs.sim.weath;
    ASSERT_EQ(s.i(sund::kSunUp), 1);
    const float cz = s.r(sund::kCosZenith);
    EXPECT_GT(cz, 0.9f);
    EXPECT_EQ(w.r(wth::kDirectNormal), 200.0f);
    EXPECT_NEAR(w.r(wth::kDiffuseHorizontal), 250.0f - 200.0f * cz, 1e-3f);
    EXPECT_EQ(s.r(sund::kClearDirect), 0.0f);
    EXPECT_EQ(s.r(sund::kClearDiffuse), 0.0f);
    // The dew point and the wind of the hour.
    EXPECT_LT(std::fabs(w.r(wth::kDewPoint) - 45.0f), 10.0f);
    run.hour(13);
    EXPECT_EQ(w.r(wth::kDirectNormal), 300.0f);
    EXPECT_EQ(w.r(wth::kDiffuseHorizontal), 0.0f);
    // A file of a later kind (7 and above) gets its diffuse the same way:
    // the reader has no diffuse word of its own.
    run.rs.sim.weath.setI(wth::kFormat, 7);
    run.hour(12);
    EXPECT_NEAR(w.r(wth::kDiffuseHorizontal), 250.0f - 200.0f * s.r(sund::kCosZenith), 1e-3f);
    // A file of an older kind (below 5) leaves the radiation to the clear-sky model.
    run.rs.sim.weath.setI(wth::kFormat, 4);
    run.hour(12);
    EXPECT_GT(s.r(sund::kClearDirect), 200.0f);
    EXPECT_NE(w.r(wth::kDirectNormal), 200.0f);
}

TEST(SkyModel, CoefficientTable) {
    const float table[8][6] = {
        {-0.011f, 0.748f, -0.080f, -0.048f, 0.073f, -0.024f}, {-0.038f, 1.115f, -0.109f, -0.023f, 0.106f, -0.037f},
        {0.166f, 0.909f, -0.179f, 0.062f, -0.021f, -0.050f},  {0.419f, 0.646f, -0.262f, 0.140f, -0.167f, -0.042f},
        {0.710f, 0.025f, -0.290f, 0.243f, -0.511f, -0.004f},  {0.857f, -0.370f, -0.279f, 0.267f, -0.792f, 0.076f},
        {0.734f, -0.073f, -0.228f, 0.231f, -1.180f, 0.199f},  {0.421f, -0.661f, 0.097f, 0.119f, -2.125f, 0.446f},
    };
    for (int k = 0; k < 8; ++k)
        for (int j = 0; j < 6; ++j) EXPECT_EQ(kSkyCoefficients[k][j], table[k][j]) << k << "," << j;
    const float limits[7] = {1.056f, 1.253f, 1.586f, 2.134f, 3.23f, 5.98f, 10.08f};
    for (int k = 0; k < 7; ++k) EXPECT_EQ(kClearnessLimits[k], limits[k]);
}

TEST(SkyModel, HorizontalSurfaceSeesTheHorizontalDiffuse) {
    // Clearness (DN + DH) / DH in each of the eight bins, sun 40 degrees from the zenith.
    const double z = rad(40.0), cz = std::cos(z);
    for (double e : {1.02, 1.15, 1.4, 1.8, 2.6, 4.5, 8.0, 12.0}) {
        const double dh = 20.0, dn = (e - 1.0) * dh, th = dh + dn * cz;
        const float f = skyDiffuseFactor(static_cast<float>(z), 40.0f, static_cast<float>(cz), 1.0f, 0.0f,
                                         static_cast<float>(dh), static_cast<float>(th), 0.0f);
        EXPECT_NEAR(f, 1.0f, 2e-6f) << "clearness " << e;
    }
}

TEST(SkyModel, VerticalAndTiltedSurfaces) {
    struct Case {
        const char* name;
        double zDeg, cosI, tiltDeg, dh, th, alt, expected;
    };
    const Case cases[] = {
        // m = 1.1547, clearness 7.5433 (bin 7), D = 0.079818, F1 = 0.608793,
        // F2 = 0.241011, a = 0.5, b = 0.866025.
        {"vertical, high sun", 30, 0.5, 90, 30, 200, 0, 0.788101},
        // Low sun (m = 5.58034), bin 8, horizon band: XH = 0.7, a = 0.215231, b = 0.210494.
        {"vertical, low sun", 80, 0.3, 90, 20, 60, 0, 0.897196},
        // Sun behind the surface (a = 0), bin 6, site at 5000 ft.
        {"tilted 45, sun behind", 50, -0.5, 45, 40, 100, 5000, 0.535890},
    };
    for (const auto& c : cases) {
        const float f = skyDiffuseFactor(static_cast<float>(rad(c.zDeg)), static_cast<float>(c.zDeg),
                                         static_cast<float>(c.cosI), static_cast<float>(std::cos(rad(c.tiltDeg))),
                                         static_cast<float>(std::sin(rad(c.tiltDeg))), static_cast<float>(c.dh),
                                         static_cast<float>(c.th), static_cast<float>(c.alt));
        EXPECT_NEAR(f, c.expected, 2e-5) << c.name;
    }
}

// SUN3 on a south wall with the sun straight south 30 degrees up.
TEST(Sun3, SouthWallAtNoon) {
    LoadsRun run;
    auto& aa = run.rs.aa;
    const std::int64_t wall = 1000;
    aa.setR(wall + extwall::kTilt, 1.5708f);
    aa.setR(wall + extwall::kAzimuth, 3.1416f);
    aa.setR(wall + extwall::kGroundReflectance, 0.2f);
    aa.setR(wall + extwall::kSkyFormFactor, 1.0f);
    aa.setR(wall + extwall::kGroundFormFactor, 1.0f);
    auto& s = run.rs.lds.sund;
    const float alt = static_cast<float>(rad(30.0));
    s.setR(sund::kCosX, 0.0f);
    s.setR(sund::kCosY, -std::cos(alt));
    s.setR(sund::kCosZenith, std::sin(alt));
    storeSolarAltitude(run.rs);
    auto& w = run.rs.sim.weath;
    w.setR(wth::kDirectNormal, 200.0f);
    w.setR(wth::kDiffuseHorizontal, 30.0f);
    w.setR(wth::kSolarA, 130.0f);
    SUN3(run.rs, wall);
    const auto& v = run.rs.lds.wallv;
    EXPECT_NEAR(v.r(wallv::kCosIncidence), std::cos(alt), 1e-4f);
    EXPECT_NEAR(v.r(wallv::kDirect), 200.0f * std::cos(alt), 0.02f);
    EXPECT_NEAR(v.r(wallv::kGroundBase), (200.0f * 0.5f + 30.0f) * 0.2f, 1e-3f);
    EXPECT_NEAR(v.r(wallv::kGroundView), 0.5f, 1e-6f);
    // The sky factor of the sky model for Z = 60 degrees, incidence 30 degrees.
    const float sky = skyDiffuseFactor(static_cast<float>(rad(60.0)), 60.0f, std::cos(alt), 0.0f, 1.0f, 30.0f,
                                       130.0f, 0.0f);
    EXPECT_NEAR(v.r(wallv::kSkyFactor), sky, 2e-4f);
    EXPECT_NEAR(v.r(wallv::kDiffuse), v.r(wallv::kSkyPart) * 30.0f + 0.5f * 26.0f, 1e-3f);
    // No diffuse: no sky factor. With the trace and LV-F selected, the
    // listing gets the hour and eleven values.
    w.setR(wth::kDiffuseHorizontal, 0.0f);
    run.rs.sim.report.setI(report::entry(35, 1), 1);
    run.rs.sim.report.setI(report::entry(6, 1), 1);
    run.rs.sim.time.setI(time_::kHour, 12);
    SUN3(run.rs, wall);
    EXPECT_EQ(v.r(wallv::kSkyFactor), 0.0f);
    const std::string text = run.listingText();
    EXPECT_NE(text.find("SUN3--IHR,-SKY-,-GND-,FS0,FG0,FFS,FFG,GM,BSCC,BG,RDIF,RDIR \r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("12     1.000     1.000     0.000     0.500     0.000     0.500     0.000     0.000    20.000    "
                        "10.000   173.205\r\n"),
              std::string::npos)
        << text;
}

TEST(Helpers, SkyEmissivityAndCloudModifier) {
    LoadsRun run;
    auto& w = run.rs.sim.weath;
    w.setR(wth::kDewPoint, 50.0f);
    w.setR(wth::kCloudAmount, 4.0f);
    SKYEM(run.rs);
    EXPECT_NEAR(w.r(wth::kSkyEmissivity), 0.856450f, 1e-5f);

    struct Case {
        int type;
        float cosZ, expected;
    };
    // C = 6: high sun above cos Z 0.707, low sun below.
    const Case cases[] = {
        {0, 0.9f, 1.01f - 0.01394f * 6 + 0.00553f * 36 - 0.00068f * 216},
        {0, 0.5f, 0.849f - 0.01277f * 6 + 0.0036f * 36 - 0.00059f * 216},
        {1, 0.9f, 0.908f - 0.03214f * 6 + 0.0102f * 36 - 0.00114f * 216},
        {1, 0.5f, 0.598f + 0.00026f * 6 + 0.00021f * 36 - 0.00035f * 216},
        {2, 0.9f, 0.959f - 0.02304f * 6 + 0.00787f * 36 - 0.00091f * 216},
        {3, 0.5f, 0.724f - 0.00625f * 6 + 0.00191f * 36 - 0.00047f * 216},
    };
    w.setR(wth::kCloudAmount, 6.0f);
    for (const auto& c : cases) {
        w.setI(wth::kCloudType, c.type);
        run.rs.lds.sund.setR(sund::kCosZenith, c.cosZ);
        CCM(run.rs);
        EXPECT_NEAR(w.r(wth::kCloudModifier), c.expected, 1e-5f) << c.type << " " << c.cosZ;
    }
}

TEST(Helpers, TemperatureCycle) {
    float t[24];
    TCYCLE(70.0f, 70.0f, 6.0f, 15.0f, t);
    for (float v : t) EXPECT_EQ(v, 70.0f);
    TCYCLE(60.0f, 80.0f, 6.0f, 15.0f, t);
    EXPECT_NEAR(t[5], 60.0f, 1e-3f);
    EXPECT_NEAR(t[14], 80.0f, 1e-3f);
    for (float v : t) {
        EXPECT_GE(v, 60.0f - 1e-3f);
        EXPECT_LE(v, 80.0f + 1e-3f);
    }
    // Halfway up the rise (hour 10.5 is not an hour): hour 10 is 4/9 of the way.
    EXPECT_NEAR(t[9], 70.0f - 10.0f * std::cos(4.0f * 3.14159f / 9.0f), 1e-3f);
    // Hour 1 lies on the fall from hour 15 to hour 6 of the next day.
    EXPECT_NEAR(t[0], 70.0f + 10.0f * std::cos(10.0f * 3.14159f / 15.0f), 1e-3f);
    float a = 1, b = 2, c = 3, d = 4;
    SWITCH(a, b, c, d);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(c, 4);
    EXPECT_EQ(d, 3);
    const float xs[] = {1.5f, 2.5f, -1.0f};
    EXPECT_EQ(TOTL(xs, 3), 3.0f);
    EXPECT_EQ(TOTL(xs, 0), 0.0f);
}

TEST(Helpers, PackedTimeText) {
    LoadsRun run;
    Word text[6];
    auto words = [&] {
        std::string s;
        for (auto& w : text) s += "[" + w.txt() + "]";
        return s;
    };
    TIMPRP(run.rs, 3 * 1024 + 5 * 32 + 24, text);
    EXPECT_EQ(words(), "[MAR ][    ][5   ][1   ][2   ][MDNT]");
    TIMPRP(run.rs, 12 * 1024 + 31 * 32 + 12, text);
    EXPECT_EQ(words(), "[DEC ][3   ][1   ][1   ][2   ][NOON]");
    TIMPRP(run.rs, 7 * 1024 + 10 * 32 + 15, text);
    EXPECT_EQ(words(), "[JUL ][1   ][0   ][    ][3   ][PM  ]");
    TIMPRP(run.rs, 1 * 1024 + 1 * 32 + 9, text);
    EXPECT_EQ(words(), "[JAN ][    ][1   ][    ][9   ][AM  ]");
    TIMPRP(run.rs, 0, text);
    EXPECT_EQ(words(), "[    ][    ][    ][    ][    ][    ]");
}

}  // namespace
}  // namespace engine
