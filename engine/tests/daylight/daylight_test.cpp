// Daylighting: packing, the random numbers, the grid and sky models worked
// by hand from their formulas, daylight factors against independent sky
// integrals (daylight_reference.py) and the split-flux expression, the
// interpolation, glare, shade and switchable-glazing control, lighting
// control, the failure texts and the LV-L page.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/drand.h"
#include "engine/weather.h"
#include "fixture.h"
#include "platform/msgbox.h"

namespace engine {
namespace {

using namespace daylight_test;

std::string sh(const std::string& cmd) {
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
    return out;
}

double reference(const std::string& kind, double d, double w, double h) {
    const std::string out = sh(std::string(DAYLIGHT_PYTHON) + " " + DAYLIGHT_REFERENCE_PY + " " + kind + " " + std::to_string(d) + " " +
                               std::to_string(w) + " " + std::to_string(h));
    return std::stod(out);
}

bool contains(const std::vector<std::string>& lines, const std::string& text) {
    for (const auto& l : lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

// ---- Packing and random numbers ----------------------------------------------

TEST(DaylightPacking, PacksThePairOfTheWorkedCase) {
    EXPECT_EQ(IDPAK(0.12345f, 0.5f, 10000.0f), 1235 * 100000 + 5000);
    float a, b;
    DUNPAK(1235 * 100000 + 5000, 10000.0f, a, b);
    EXPECT_FLOAT_EQ(a, 0.1235f);
    EXPECT_FLOAT_EQ(b, 0.5f);
}

TEST(DaylightPacking, ValuesBeyondTheRangeAreClampedWithoutTouchingTheNeighbour) {
    struct Case {
        float a, b, scale;
        std::int32_t expectA, expectB;
    };
    const Case cases[] = {
        {30.0f, 0.5f, 10000.0f, 21474, 5000},     // A x scale past 2^31 / 100000
        {0.1f, 20.0f, 10000.0f, 1000, 99999},     // B x scale would spill into A
        {-0.3f, 0.2f, 10000.0f, 0, 2000},         // negative
        {0.5f, 99.0f, 1000.0f, 500, 99000},       // the capped background factor fits
    };
    for (const auto& c : cases) {
        bool clamped = false;
        const std::int32_t p = IDPAK(c.a, c.b, c.scale, &clamped);
        EXPECT_EQ(p / 100000, c.expectA) << c.a;
        EXPECT_EQ(p % 100000, c.expectB) << c.b;
        EXPECT_GE(p, 0);
    }
    bool clamped = false;
    IDPAK(30.0f, 0.5f, 10000.0f, &clamped);
    EXPECT_TRUE(clamped);
    clamped = false;
    IDPAK(0.2f, 0.5f, 10000.0f, &clamped);
    EXPECT_FALSE(clamped);
}

TEST(DaylightRandom, FromOneHalfGivesTheHandWorkedNumberAndRepeats) {
    const std::int64_t i = 283463;   // trunc(0.5 x 566927)
    const std::int64_t j = (3612 * i + 5701) % 566927;
    float x = 0.5f, y = 0.5f;
    EXPECT_FLOAT_EQ(DRAND(x), static_cast<float>((static_cast<double>(j) + 0.5) / 566927.0));
    DRAND(y);
    for (int k = 0; k < 50; ++k) EXPECT_EQ(DRAND(x), DRAND(y));
}

// ---- Grid and sky models -----------------------------------------------------

TEST(DaylightGrid, FiftyNorthAndThirtySouth) {
    Room r;
    r.rs.lds.locald.setR(locald::kLatitude, static_cast<float>(50 * kPi / 180));
    daylightGrid(r.rs);
    const auto& d = r.rs.lds.dayl;
    EXPECT_FLOAT_EQ(d.lowAltitude, 5.0f);
    EXPECT_NEAR(d.highAltitude, 63.5f, 1e-4);
    EXPECT_NEAR(d.altitudeStep, 19.5f, 1e-4);
    EXPECT_FLOAT_EQ(d.firstAzimuth, -110.0f);
    EXPECT_EQ(d.nsun, 20);
    EXPECT_EQ(d.blockWords, 756);
    r.rs.lds.locald.setR(locald::kLatitude, static_cast<float>(-30 * kPi / 180));
    daylightGrid(r.rs);
    EXPECT_FLOAT_EQ(d.firstAzimuth, 70.0f);
    EXPECT_FLOAT_EQ(d.lastAzimuth, 290.0f);
    EXPECT_NEAR(d.highAltitude, 83.5f, 1e-4);
    EXPECT_FLOAT_EQ(d.lowAltitude, 10.0f);
}

TEST(DaylightSky, MonthlyExtraterrestrialIlluminance) {
    for (int m : {1, 6, 12}) {
        const double x = 2 * kPi * (1 + 30.5 * (m - 1)) / 366;
        const double e = 92.9 * (126.82 + 4.248 * std::cos(x) + 0.0825 * std::cos(2 * x) - 0.00043 * std::cos(3 * x) + 0.1691 * std::sin(x) +
                                 0.00914 * std::sin(2 * x) + 0.01726 * std::sin(3 * x));
        EXPECT_NEAR(extraterrestrialIlluminance(m), e, e * 1e-6) << m;
    }
    // January: x = 2 pi / 366: 92.9 x 131.1536 = 12184.2 fc.
    EXPECT_NEAR(extraterrestrialIlluminance(1), 12184.2, 1.0);
}

TEST(DaylightSky, ZenithLuminanceDirectNormalAndSkyLuminanceAtThreeSuns) {
    Room r;
    auto& d = r.rs.lds.dayl;
    daylightGrid(r.rs);
    const double beta = 0.1, w = 2.54;   // 1 inch of water
    for (double hDeg : {15.0, 45.0, 70.0}) {
        const double h = hDeg * kPi / 180;
        daylightSun(r.rs, static_cast<float>(h), 0.3f);
        DZENLM(r.rs, 6);
        double tl = (39.5 * std::exp(-w) + 47.4) / (hDeg + 85) + 0.1 + (16 + 0.22 * w) * beta;
        const double tlc = std::min(7.5, std::max(3.0, tl));
        double lz = (1.34 * tlc - 3.46) * std::tan(std::min(hDeg, 60.0) * kPi / 180) + 0.10 * tlc + 0.9;
        if (hDeg > 60) {
            const double x = hDeg - 60;
            lz = 3.7528 * std::sin(h) * lz / (3.25 - 0.105 * x + 0.001 * x * x);
        }
        EXPECT_NEAR(d.zenith, lz, 1e-4 * lz) << hDeg;
        tl = std::min(tl, 7.5);
        // Direct normal at sea level.
        const double m = 1.0 / (std::sin(h) + 0.15 * std::pow(hDeg + 3.885, -1.253));
        const double a = 1.4899 - 2.1099 * std::cos(h) + 0.6322 * std::cos(2 * h) + 0.0252 * std::cos(3 * h) - 1.0022 * std::sin(h) +
                         1.0077 * std::sin(2 * h) - 0.2606 * std::sin(3 * h);
        const double k = (1 - std::exp((24 * 0.1 - 8) * h)) * (99.4 + 4.7 * w - 52.4 * 0.1);
        const double dn = extraterrestrialIlluminance(6) * 0.010668943 * k * std::exp(-m * tl * a);
        EXPECT_NEAR(DNSOL(r.rs, 6), dn, 1e-4 * dn) << hDeg;
        // Clear-sky luminance at a point 40 degrees up, 90 degrees round from the sun.
        const double phi = 40 * kPi / 180, az = 0.3 + kPi / 2;
        // Angle to the sun: cos g = sin phi sin h + cos phi cos h cos(90 deg).
        const double cg = std::sin(phi) * std::sin(h), g = std::acos(cg), z = kPi / 2 - h;
        const double l = lz * 92.9 * (0.91 + 10 * std::exp(-3 * g) + 0.45 * cg * cg) * (1 - std::exp(-0.32 / std::sin(phi))) /
                         (0.27385 * (0.91 + 10 * std::exp(-3 * z) + 0.45 * std::sin(h) * std::sin(h)));
        EXPECT_NEAR(DSKYLU(r.rs, 1, static_cast<float>(az), static_cast<float>(phi)), l, 2e-4 * l) << hDeg;
        const double ov = 92.9 * (8.6 * std::sin(h) + 0.123) * (1 + 2 * std::sin(phi)) / 3;
        EXPECT_NEAR(DSKYLU(r.rs, 2, static_cast<float>(az), static_cast<float>(phi)), ov, 1e-5 * ov) << hDeg;
        // The overcast horizontal illuminance is the exact integral 7 pi / 9 Lz.
        float clear, sun, over;
        DHILL(r.rs, 6, clear, sun, over);
        const double lzo = 92.9 * (8.6 * std::sin(h) + 0.123);
        EXPECT_NEAR(over, 7 * kPi / 9 * lzo, 1e-5 * lzo) << hDeg;
        EXPECT_NEAR(sun, dn * std::sin(h), 1e-4 * dn) << hDeg;
        EXPECT_GT(clear, 0.0f);
    }
}

TEST(DaylightGeometry, PositionFactorPiercingAndLimits) {
    EXPECT_FLOAT_EQ(DPFAC(0, 0), 1.0f);
    EXPECT_FLOAT_EQ(DPFAC(0.5f, 0.5f), 0.119f);
    EXPECT_NEAR(DPFAC(0.25f, 0.0f), (1.0 + 0.492) / 2, 1e-6);
    EXPECT_NEAR(DPFAC(0.75f, 0.25f), 0.25 * (0.492 + 0.226 + 0.119 + 0.065), 1e-6);
    EXPECT_FLOAT_EQ(DPFAC(3.0f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(DPFAC(-0.1f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(DPFAC(0.0f, 2.0f), 0.0f);
    const float c[3] = {0, 0, 1}, e1[3] = {1, 0, 0}, e2[3] = {0, 1, 0}, p[3] = {0.5f, 0.5f, 0};
    const float up[3] = {0, 0, 1}, down[3] = {0, 0, -1}, side[3] = {1, 0, 0}, slant[3] = {0.8f, 0, 0.6f};
    EXPECT_EQ(DPIERC(c, e1, e2, p, up), -1);   // meets the back face (the normal points up)
    EXPECT_EQ(DPIERC(c, e1, e2, p, down), 0);
    EXPECT_EQ(DPIERC(c, e1, e2, p, side), 0);
    EXPECT_EQ(DPIERC(c, e1, e2, p, slant), 0);  // meets the plane at x = 1.83
    const float p2[3] = {0.5f, 0.5f, 2};
    EXPECT_EQ(DPIERC(c, e1, e2, p2, down), 1);
    float lo, hi;
    DTHLIM(0.3f, 1.0f, 0.0f, lo, hi);
    EXPECT_FLOAT_EQ(lo, 1.0f - static_cast<float>(kPi / 2));
    EXPECT_FLOAT_EQ(hi, 1.0f + static_cast<float>(kPi / 2));
    // The tilt counts from the vertical: a surface tilted back by 0.5 rad
    // sees +- arccos(-tan(altitude) / tan(pi/2 - 0.5)) round its azimuth.
    DTHLIM(0.3f, 0.2f, 0.5f, lo, hi);
    const double half = std::acos(-std::tan(0.3) / std::tan(kPi / 2 - 0.5));
    EXPECT_NEAR(lo, 0.2 - half, 1e-5);
    EXPECT_NEAR(hi, 0.2 + half, 1e-5);
    DTHLIM(0.2f, 0.0f, static_cast<float>(kPi / 2), lo, hi);   // lying flat: the whole circle
    EXPECT_NEAR(hi, kPi, 1e-5);
    DTHLIM(1.2f, 0.0f, 0.5f, lo, hi);   // above t = pi/2 - tilt: the whole circle
    EXPECT_FLOAT_EQ(lo, static_cast<float>(-kPi));
    // QIKFT4 recovers the coefficients of points on the model.
    float cs[10], ts[10];
    for (int k = 0; k < 10; ++k) {
        const float x = std::cos(static_cast<float>(k) * 10.0f * static_cast<float>(kPi) / 180.0f);
        cs[k] = x;
        ts[k] = x * ((2 - x) + (1 - x) * (1 - x) * (0.3f + -0.2f * (x + 2)));
    }
    float A, B;
    QIKFT4(10, cs, ts, A, B);
    EXPECT_NEAR(A, 0.3, 1e-3);
    EXPECT_NEAR(B, -0.2, 1e-3);
}

// ---- Daylight factors -------------------------------------------------------------

float overcastFactor(Room& r) {
    float a, b;
    r.unpack(r.block(), r.rs.lds.dayl.nsun + 1, 1, 0, a, b);
    return a;
}

TEST(DaylightFactors, VerticalOpeningInABlackRoomEqualsTheSkyComponent) {
    Room r;
    DCOF(r.rs);
    ASSERT_EQ(r.rs.status(), 0);
    ASSERT_EQ(r.rs.lds.dayl.spaces.size(), 1u);
    const double expect = reference("vertical", 3, 6, 6);
    EXPECT_NEAR(overcastFactor(r), expect, 0.03 * expect);
    EXPECT_EQ(r.aa.i(kSpace + DS::kPoints), 1);
    EXPECT_EQ(r.aa.i(kSpace + DS::kBuffer), r.rs.lds.dayl.spaces[0].buffer);
}

TEST(DaylightFactors, HorizontalOpeningAboveThePointEqualsTheSkyComponent) {
    Room r;
    r.skylight(5, 6, 6);
    DCOF(r.rs);
    ASSERT_EQ(r.rs.status(), 0);
    const double expect = reference("horizontal", 5, 6, 6);
    EXPECT_NEAR(overcastFactor(r), expect, 0.03 * expect);
}

TEST(DaylightFactors, InterReflectedPartOfABoxIsTheSplitFluxExpression) {
    float black, lit;
    {
        Room r;
        r.skylight(5, 6, 6);
        r.boxWalls();
        DCOF(r.rs);
        black = overcastFactor(r);
    }
    Room r;
    r.skylight(5, 6, 6);
    r.boxWalls();
    r.reflectances(0.5f, 0.3f, 0.8f);
    DCOF(r.rs);
    lit = overcastFactor(r);
    // Areas: walls 400, floor 100 (from the floor area), ceiling 100 - 36, glass 36.
    const double aTot = 400 + 100 + 64 + 36;
    const double rhoAv = (0.5 * 400 + 0.3 * 100 + 0.8 * 64) / aTot;
    // The window centre is at the ceiling: f = 1, every wall is below it.
    const double rhoFW = (0.5 * 400 + 0.3 * 100) / (400 + 100);
    // A skylight of transmittance 1 passes the whole overcast horizontal
    // illuminance downwards: F_down / E_h = 1.
    const double expect = rhoFW * 36 / ((1 - rhoAv) * aTot);
    EXPECT_NEAR(r.rs.lds.dayl.spaces[0].rhoav, rhoAv, 1e-6);
    EXPECT_NEAR(lit - black, expect, 0.01 * expect);
}

TEST(DaylightFactors, SunThroughASkylightGivesASunFactorOfOne) {
    // 40 N: the highest grid altitude is 73.5 deg. From the point 5 ft below
    // the skylight's centre the sun due south at 73.5 deg meets the roof
    // 5 / tan(73.5 deg) = 1.48 ft south of the centre, inside the 6 x 6 ft
    // opening: with transmittance 1 and a black room the sun's factor is
    // DNSOL sin h / (DNSOL sin h + 0.0001) = 1. At 10 deg it meets the roof
    // 28 ft away: no sun.
    Room r;
    r.skylight(5, 6, 6);
    DCOF(r.rs);
    ASSERT_EQ(r.rs.status(), 0);
    const auto& d = r.rs.lds.dayl;
    float a, b;
    r.unpack(r.block(), d.azimuths * (d.altitudes - 1) + 3, 1, 0, a, b);
    EXPECT_NEAR(b, 1.0, 2e-4);
    r.unpack(r.block(), 3, 1, 0, a, b);
    EXPECT_FLOAT_EQ(b, 0.0f);
    // The window-luminance factor of the sky part is positive, the background factor 0 in a black room.
    r.unpack(r.block(), 3, 1, 1, a, b);
    EXPECT_GT(a, 0.0f);
    r.unpack(r.block(), 3, 1, 2, a, b);
    EXPECT_FLOAT_EQ(a, 0.0f);
}

// ---- The building shades' own luminance ------------------------------------------

constexpr std::int64_t kShadeRec = 6000, kShadePoly = 6100;

// One building shade (a rectangle corner c, edges e1, e2; its lit face is
// on the side of e1 x e2) of visible reflectance rho, opaque.
void buildingShade(Room& r, const float c[3], const float e1[3], const float e2[3], float rho, float rhoGround) {
    r.rectangle(kShadePoly, c, e1, e2);
    r.aa.setI(kShadeRec + shade::kPolygon, static_cast<std::int32_t>(kShadePoly));
    r.aa.setR(kShadeRec + shade::kTransmittance, 0.0f);
    r.aa.setR(kShadeRec + shade::kReflectance, rho);
    r.aa.setR(kShadeRec + shade::kGroundReflectance, rhoGround);
    r.rs.lds.ptrbgn.setI(ptrbgn::kFirstShade, static_cast<std::int32_t>(kShadeRec));
    r.rs.lds.size.setI(size_::kBuildingShades, 1);
}
float shadeWord(Room& r, int offset) { return r.aa.r(r.aa.i(kShadeRec + shade::kLuminance) + offset); }

TEST(DaylightShades, AnUpwardFacingShadeReflectsTheHorizontalIlluminance) {
    // A shade facing the sky sees no ground: its sky-lit luminance is
    // rho / pi x the sky's horizontal illuminance, its sun-lit one
    // rho / pi x DNSOL sin h = rho / pi x the sun's horizontal illuminance,
    // its overcast one rho / pi x the overcast horizontal illuminance.
    Room r;
    const float c[3] = {-50, -50, -1}, e1[3] = {100, 0, 0}, e2[3] = {0, 100, 0};
    buildingShade(r, c, e1, e2, 0.4f, 0.2f);
    DCOF(r.rs);
    ASSERT_EQ(r.rs.status(), 0);
    const auto& d = r.rs.lds.dayl;
    ASSERT_GT(r.aa.i(kShadeRec + shade::kLuminance), 0);
    const double f = 0.4 / kPi;
    for (int pos = 1; pos <= d.nsun; ++pos) {
        const std::size_t k = static_cast<std::size_t>(pos - 1);
        // The sky sum takes its azimuth bands from the shade's own azimuth,
        // the horizontal illuminance from the site's: 9 bands each.
        EXPECT_NEAR(shadeWord(r, pos - 1), f * d.extSky[k], 0.03 * f * d.extSky[k]) << pos;
        EXPECT_NEAR(shadeWord(r, d.nsun + pos - 1), f * d.extSun[k], 1e-5 * f * d.extSun[k] + 1e-6) << pos;
    }
    // The overcast sky, uniform in azimuth, by the engine's sum over 4
    // altitude bands of pi/8 at their midpoints: L_z (1 + 2 sin p) / 3 x
    // sin p (the cosine of incidence) x cos p dp x 2 pi, with L_z the zenith
    // luminance E_overcast / (7 pi / 9); within 2.5 % of the exact integral.
    const double lz = d.extOvercast / (7 * kPi / 9);
    double bands = 0;
    for (int i = 0; i < 4; ++i) {
        const double p = (i + 0.5) * kPi / 8;
        bands += lz * (1 + 2 * std::sin(p)) / 3 * std::sin(p) * std::cos(p) * kPi / 8 * 2 * kPi;
    }
    EXPECT_NEAR(shadeWord(r, 2 * d.nsun), f * bands, 1e-4 * f * bands);
    EXPECT_NEAR(bands, d.extOvercast, 0.025 * d.extOvercast);
}

TEST(DaylightShades, AFacadeFacingSouthByHand) {
    // A vertical shade facing south (normal -y) sees half the ground, whose
    // light on it is 0.5 x rho_g x E. In sun its luminance is rho / pi times
    // (0.5 rho_g E_sun + DNSOL cos(alt) cos(az)), with the direct normal
    // illuminance DNSOL = E_sun / sin(alt). Under an overcast sky it takes the
    // vertical's share of that sky, zenith luminance x (pi/6 + 4/9), where the
    // zenith luminance is E_overcast / (7 pi / 9).
    Room r;
    const float c[3] = {-500, 20, -500}, e1[3] = {1000, 0, 0}, e2[3] = {0, 0, 1000};
    buildingShade(r, c, e1, e2, 0.5f, 0.3f);
    DCOF(r.rs);
    ASSERT_EQ(r.rs.status(), 0);
    const auto& d = r.rs.lds.dayl;
    const double f = 0.5 / kPi;
    for (int pos = 1; pos <= d.nsun; ++pos) {
        const std::size_t k = static_cast<std::size_t>(pos - 1);
        float alt, az;
        gridSun(r.rs, pos, alt, az);
        const double eSun = d.extSun[k];
        const double sun = f * (0.5 * 0.3 * eSun + eSun / std::sin(alt) * std::max(0.0, static_cast<double>(std::cos(alt) * std::cos(az))));
        EXPECT_NEAR(shadeWord(r, d.nsun + pos - 1), sun, 1e-4 * sun + 1e-6) << pos;
    }
    const double eo = d.extOvercast;
    const double ov = f * (eo * (kPi / 6 + 4.0 / 9) / (7 * kPi / 9) + 0.5 * 0.3 * eo);
    EXPECT_NEAR(shadeWord(r, 2 * d.nsun), ov, 0.015 * ov);
}

TEST(DaylightShades, AWindowFacingTheFacadeSeesItsLuminance) {
    // The north window (glass of transmittance 1) faces the facade, which
    // fills its whole view: every element sees the facade's luminance, so
    // the window-luminance factors are the facade's luminances over the
    // exterior illuminance of the same sky; a black facade gives none.
    for (const float rho : {0.0f, 0.5f}) {
        Room r;
        const float c[3] = {-500, 20, -500}, e1[3] = {1000, 0, 0}, e2[3] = {0, 0, 1000};
        buildingShade(r, c, e1, e2, rho, 0.3f);
        DCOF(r.rs);
        ASSERT_EQ(r.rs.status(), 0);
        const auto& d = r.rs.lds.dayl;
        for (int pos : {1, 3, d.nsun}) {
            const std::size_t k = static_cast<std::size_t>(pos - 1);
            float wl1, wl2;
            DUNPAK(r.aa.i(r.block() + dayblock::word(pos, 1, 1)), dayblock::kScaleLuminance, wl1, wl2);
            if (rho == 0.0f) {
                EXPECT_EQ(wl1, 0.0f);
                EXPECT_EQ(wl2, 0.0f);
                continue;
            }
            const double sky = shadeWord(r, pos - 1) / d.extSky[k], sun = shadeWord(r, d.nsun + pos - 1) / (d.extSun[k] + 0.0001);
            EXPECT_NEAR(wl1, sky, 2e-4 + 1e-3 * sky) << pos;
            EXPECT_NEAR(wl2, sun, 2e-4 + 1e-3 * sun) << pos;
        }
        float wo, unused;
        DUNPAK(r.aa.i(r.block() + dayblock::word(d.nsun + 1, 1, 1)), dayblock::kScaleLuminance, wo, unused);
        EXPECT_NEAR(wo, rho > 0 ? shadeWord(r, 2 * d.nsun) / d.extOvercast : 0.0, 2e-4);
    }
}

TEST(DaylightFactors, GridNodeGivesTheStoredFactorsAndBetweenNodesTheBilinearValue) {
    Room r;
    DCOF(r.rs);
    auto& d = r.rs.lds.dayl;
    const std::int64_t b = r.block();
    // Write known pairs at positions (row 2, col 3), (2, 4), (3, 3), (3, 4).
    auto put = [&](int row, int col, float a, float bb) {
        r.aa.setI(b + dayblock::word(d.azimuths * (row - 1) + col, 1, 0), IDPAK(a, bb, 10000.0f));
    };
    put(2, 3, 0.1f, 0.5f);
    put(2, 4, 0.2f, 0.7f);
    put(3, 3, 0.3f, 0.9f);
    put(3, 4, 0.5f, 1.1f);
    d.row = 2;
    d.column = 3;
    d.azimuthFraction = 0;
    d.altitudeFraction = 0;
    float a, bb;
    DINTRP(r.rs, b + dayblock::word(1, 1, 0), 10000.0f, a, bb);
    EXPECT_FLOAT_EQ(a, 0.1f);
    EXPECT_FLOAT_EQ(bb, 0.5f);
    d.azimuthFraction = 0.25f;
    d.altitudeFraction = 0.5f;
    DINTRP(r.rs, b + dayblock::word(1, 1, 0), 10000.0f, a, bb);
    // Along azimuth: 0.1 + 0.25 x 0.1 = 0.125 and 0.3 + 0.25 x 0.2 = 0.35; then half way: 0.2375.
    EXPECT_NEAR(a, 0.2375, 1e-6);
    EXPECT_NEAR(bb, 0.5 + 0.25 * 0.2 + 0.5 * ((0.9 + 0.25 * 0.2) - (0.5 + 0.25 * 0.2)), 1e-6);
    // The last azimuth column: only along the altitude.
    put(2, 5, 0.4f, 0.0f);
    put(3, 5, 0.8f, 0.0f);
    d.column = 5;
    DINTRP(r.rs, b + dayblock::word(1, 1, 0), 10000.0f, a, bb);
    EXPECT_NEAR(a, 0.6, 1e-6);
    // The top row: only along the azimuth; the corner as stored.
    d.row = d.altitudes;
    d.column = 5;
    put(d.altitudes, 5, 0.9f, 0.1f);
    DINTRP(r.rs, b + dayblock::word(1, 1, 0), 10000.0f, a, bb);
    EXPECT_FLOAT_EQ(a, 0.9f);
}

// ---- The hour -----------------------------------------------------------------------

TEST(DaylightHour, ExteriorIlluminanceFromTheWeatherByHand) {
    Room r;
    r.sunUp(30.0f);
    auto& w = r.rs.sim.weath;
    w.setR(wth::kDirectNormal, 200.0f);
    w.setR(wth::kDiffuseHorizontal, 50.0f);
    w.setR(wth::kCloudAmount, 5.0f);
    w.setR(wth::kDewPoint, 50.0f);
    DEXTIL(r.rs);
    const auto& d = r.rs.lds.dayl;
    const double f = 1 - (0.5 - 0.2) * 1.25;   // clear fraction
    const double water = std::exp(0.07 * (50 - 32) * 5.0 / 9.0 - 0.075);
    const double a = 30 * kPi / 180;
    const double k = (1 - std::exp((24 * 0.1 - 8) * a)) * (99 + 4.7 * water - 52.4 * 0.1);
    const double btuh = 0.29307107;   // W per Btu/h
    EXPECT_NEAR(d.clearFraction, f, 1e-6);
    EXPECT_NEAR(d.directSun, 200 * std::sin(a) * btuh * k, 1e-3 * 200 * btuh * k);
    EXPECT_NEAR(d.clearDiffuse, 50 * btuh * f * 125.4, 1e-3);
    EXPECT_NEAR(d.overcastDiffuse, 50 * btuh * (1 - f) * 125.4, 1e-3);
    // A clear sky: all of the diffuse light is clear-sky light.
    w.setR(wth::kCloudAmount, 1.0f);
    DEXTIL(r.rs);
    EXPECT_FLOAT_EQ(d.overcastDiffuse, 0.0f);
    // The sun down: nothing; the calculated sky likewise.
    r.rs.lds.sund.setI(sund::kSunUp, 0);
    DEXTIL(r.rs);
    EXPECT_FLOAT_EQ(d.directSun + d.clearDiffuse + d.overcastDiffuse, 0.0f);
    DAVAIL(r.rs);
    EXPECT_FLOAT_EQ(d.hourClear[11] + d.hourDirect[11] + d.hourOvercast[11], 0.0f);
    // Calculated sky with the sun up: the hour's values from the sky models.
    r.sunUp(30.0f);
    daylightGrid(r.rs);
    DAVAIL(r.rs);
    EXPECT_NEAR(d.hourOvercast[11], 7 * kPi / 9 * 92.9 * (8.6 * 0.5 + 0.123), 0.05);
    EXPECT_NEAR(d.beamEfficacy[11], (1 - std::exp((24 * 0.1 - 8) * a)) * (99 + 4.7 * 2.54 - 52.4 * 0.1), 1e-3);
}

TEST(DaylightHour, GlareIndexOfOneWindowAndPointByHand) {
    Room r;
    DaylitSpace s;
    DaylitWindow w;
    w.window = static_cast<std::int32_t>(kWin);
    w.omega[0] = 0.5f;
    w.omegaPF[0] = 0.2f;
    w.lum[0] = 800.0f;
    s.windows.push_back(w);
    s.points = 1;
    r.window(kWin, kPoly, 4, 4, 0);
    const double term = std::pow(800.0, 1.6) * std::pow(0.2, 0.8) / (30.0 + 0.07 * std::sqrt(0.5) * 800.0 + 1e-6);
    EXPECT_NEAR(DGLARE(r.rs, s, 1, 30.0f), 10 * std::log10(term + 1e-6), 1e-3);
    s.windows[0].lum[0] = 0.0f;
    EXPECT_FLOAT_EQ(DGLARE(r.rs, s, 1, 30.0f), 0.0f);
}

// A daylit hour with a window of known factors: clear-sky diffuse 1000 fc.
struct Hour : Room {
    Hour() {
        DCOF(rs);
        sunUp(40.0f);
        auto& d = rs.lds.dayl;
        d.clearDiffuse = 1000.0f;
        d.directSun = 0.0f;
        d.overcastDiffuse = 0.0f;
        for (int st = 1; st <= 2; ++st)
            for (int q = 0; q < 3; ++q) fill(st, q, 0.0f, 0.0f);
    }
};

TEST(DaylightHour, InteriorIlluminanceFromTheFactorsAndTheGlazing) {
    Hour h;
    h.fill(1, 0, 0.05f, 0.0f);
    h.aa.setR(kWin + wr::kVisValue, 0.7f);
    DINTIL(h.rs, kSpace);
    EXPECT_NEAR(h.aa.r(kSpace + DS::kIlluminance), 1000 * 0.05 * 0.7, 1e-3);
    // Cloud amount 10 and no sun: only the overcast factors count.
    h.rs.sim.weath.setR(wth::kCloudAmount, 10.0f);
    h.rs.lds.dayl.overcastDiffuse = 200.0f;
    DINTIL(h.rs, kSpace);
    EXPECT_NEAR(h.aa.r(kSpace + DS::kIlluminance), 200 * 0.05 * 0.7, 1e-3);
}

TEST(DaylightHour, GlareControlClosesTheShadeAndReopensItWhenGlareWouldRise) {
    for (bool shadeBrighter : {false, true}) {
        Hour h;
        h.aa.setI(kWin + wr::kDeviceType, 1);
        h.aa.setI(kWin + wr::kShadingSchedule, static_cast<std::int32_t>(kSched));
        h.aa.setI(kWin + wr::kVisTransSchedule, static_cast<std::int32_t>(kSched));
        h.rs.lds.dayl.spaces.clear();
        DCOF(h.rs);
        ASSERT_EQ(h.rs.status(), 0);
        for (int st = 1; st <= 2; ++st)
            for (int q = 0; q < 3; ++q) h.fill(st, q, 0.0f, 0.0f);
        h.fill(1, 0, 0.05f, 0.0f);
        h.fill(1, 1, 2.0f, 0.0f);                           // bare window luminance 2000
        h.fill(2, 0, 0.02f, 0.0f);
        h.fill(2, 1, shadeBrighter ? 3.0f : 0.2f, 0.0f);   // shaded: 3000 or 200
        h.aa.setR(kSpace + DS::kMaxGlare, 5.0f);
        DINTIL(h.rs, kSpace);
        const auto& s = h.rs.lds.dayl.spaces[0];
        const auto& w = s.windows[0];
        // Glare of the bare window by hand, background max(rho 0 x 50, 0).
        auto gi = [&](double lw) {
            const double t = std::pow(lw, 1.6) * std::pow(w.omegaPF[0], 0.8) / (0.0 + 0.07 * std::sqrt(w.omega[0]) * lw + 1e-6);
            return std::max(0.0, 10 * std::log10(t + 1e-6));
        };
        if (shadeBrighter) {
            EXPECT_EQ(w.shade, 1);
            EXPECT_NEAR(s.glare[0], gi(2000.0), 1e-2);
            EXPECT_NEAR(h.aa.r(kSpace + DS::kIlluminance), 50.0, 1e-3);
        } else {
            EXPECT_EQ(w.shade, 2);
            EXPECT_EQ(h.aa.i(kWin + wr::kDeviceState), 2);
            EXPECT_NEAR(s.glare[0], gi(200.0), 1e-2);
            EXPECT_NEAR(h.aa.r(kSpace + DS::kIlluminance), 20.0, 1e-3);   // the shaded value x the schedule's 1.0
        }
    }
}

TEST(DaylightHour, SwitchableGlazingMeetsTheSetPoint) {
    Hour h;
    h.aa.setI(kWin + wr::kSwitchControl, 8);
    h.aa.setI(kWin + wr::kGlassType, static_cast<std::int32_t>(kGlass));
    h.aa.setI(kWin + wr::kAltGlassType, static_cast<std::int32_t>(kGlass2));
    h.aa.setR(kGlass + gt::kVisTrans, 0.6f);
    h.aa.setR(kGlass2 + gt::kVisTrans, 0.1f);
    h.fill(1, 0, 0.2f, 0.0f);   // 1000 x 0.2 x 0.6 = 120 fc in the clear state
    DINTIL(h.rs, kSpace);
    const double asetil = 50.0 / (120.0 + 1e-5);
    const double vt = std::max(asetil * 0.6, 0.1) + 0.0001;
    EXPECT_NEAR(h.aa.r(kWin + wr::kVisValue), vt, 1e-5);
    EXPECT_NEAR(h.aa.r(kWin + wr::kUnswitched), (vt - 0.1) / (0.5 + 1e-5), 1e-5);
    EXPECT_NEAR(h.aa.r(kSpace + DS::kIlluminance), 120.0 * vt / (0.6 + 1e-5), 1e-3);
    // Below the set-point nothing switches.
    Hour k;
    k.aa.setI(kWin + wr::kSwitchControl, 8);
    k.aa.setI(kWin + wr::kGlassType, static_cast<std::int32_t>(kGlass));
    k.aa.setR(kGlass + gt::kVisTrans, 0.6f);
    k.fill(1, 0, 0.05f, 0.0f);
    k.aa.setR(kWin + wr::kUnswitched, 1.0f);
    DINTIL(k.rs, kSpace);
    EXPECT_NEAR(k.aa.r(kSpace + DS::kIlluminance), 30.0, 1e-3);
    EXPECT_FLOAT_EQ(k.aa.r(kWin + wr::kUnswitched), 1.0f);
}

struct ControlCase {
    const char* name;
    int type;
    float e1, set1, z1;
    int points;
    float e2, z2;
    float steps, pMin, lMin, probability, sunUp;
    double expect;
};

TEST(DaylightControl, LightingMultiplierByHand) {
    const ControlCase cases[] = {
        {"stepped 3 steps", 2, 20, 50, 1.0f, 1, 0, 0, 3, 0, 0, 1, 1, 2.0 / 3},
        {"continuous", 1, 20, 50, 1.0f, 1, 0, 0, 3, 0.3f, 0.2f, 1, 1, 0.65},
        {"continuous below the minimum light", 1, 45, 50, 1.0f, 1, 0, 0, 3, 0.3f, 0.2f, 1, 1, 0.3},
        {"continuous/off below the minimum light", 3, 45, 50, 1.0f, 1, 0, 0, 3, 0.3f, 0.2f, 1, 1, 0.0},
        {"no daylight", 1, 0, 50, 1.0f, 1, 0, 0, 3, 0.3f, 0.2f, 1, 1, 1.0},
        {"above the set-point, stepped", 2, 60, 50, 1.0f, 1, 0, 0, 3, 0, 0, 1, 1, 0.0},
        // Manual switching: probability 0, every draw is at least 0: one step more.
        {"stepped manual", 2, 20, 50, 1.0f, 1, 0, 0, 3, 0, 0, 0.0f, 1, 1.0},
        // Two points 0.4 and 0.5: 0.65 x 0.4 + (continuous at FRAC 0.2 = L: P 0.3) x 0.5 + 0.1.
        {"two points", 1, 20, 50, 0.4f, 2, 40, 0.5f, 3, 0.3f, 0.2f, 1, 1, 0.65 * 0.4 + 0.3 * 0.5 + 0.1},
        // Sun up half the hour: FL' = 0.65 x 0.5 + 0.5.
        {"half an hour of sun", 1, 20, 50, 1.0f, 1, 0, 0, 3, 0.3f, 0.2f, 1, 0.5f, 0.65 * 0.5 + 0.5},
        // Zone fraction 0.7: M = 0.65 x 0.7 + 0.3.
        {"part of the space", 1, 20, 50, 0.7f, 1, 0, 0, 3, 0.3f, 0.2f, 1, 1, 0.65 * 0.7 + 0.3},
    };
    for (const auto& c : cases) {
        Room r;
        DaylitSpace s;
        s.space = static_cast<std::int32_t>(kSpace);
        s.points = c.points;
        r.rs.lds.dayl.spaces.push_back(s);
        r.aa.setI(kSpace + DS::kDaylit, 1);
        r.aa.setI(kSpace + DS::kControlType, c.type);
        r.aa.setI(kSpace + DS::kControlType + 1, c.type);
        r.aa.setR(kSpace + DS::kIlluminance, c.e1);
        r.aa.setR(kSpace + DS::kIlluminance + 1, c.e2);
        r.aa.setR(kSpace + DS::kSetPoint, c.set1);
        r.aa.setR(kSpace + DS::kSetPoint + 1, c.set1);
        r.aa.setR(kSpace + DS::kZoneFraction, c.z1);
        r.aa.setR(kSpace + DS::kZoneFraction + 1, c.z2);
        r.aa.setR(kSpace + DS::kSteps, c.steps);
        r.aa.setI(kSpace + DS::kSteps, static_cast<std::int32_t>(c.steps));
        r.aa.setR(kSpace + DS::kMinPower, c.pMin);
        r.aa.setR(kSpace + DS::kMinLight, c.lMin);
        r.aa.setR(kSpace + DS::kManualProbability, c.probability);
        r.rs.lds.sund.setR(sund::kSunUpFraction, c.sunUp);
        DLTSYS(r.rs, kSpace);
        EXPECT_NEAR(r.aa.r(kSpace + DS::kLightingMultiplier), c.expect, 1e-5) << c.name;
    }
}

// ---- Failures and warnings ------------------------------------------------------

struct FailureCase {
    const char* name;
    void (*edit)(Room&);
    const char* text;
    bool error;
    const char* boxText;
};

TEST(DaylightFailures, EachTextAppearsForTheInputThatCausesIt) {
    const FailureCase cases[] = {
        {"point 1 incomplete", [](Room& r) { r.aa.setR(kSpace + DS::kPoint1 + 2, kUndef); }, "IN THIS SPACE HAVE NOT BEEN FULLY SPECIFIED.", true,
         nullptr},
        {"point 2 partial", [](Room& r) { r.aa.setR(kSpace + DS::kPoint2, 1.0f); }, "IN THIS SPACE HAVE BEEN ONLY PARTIALLY SPECIFIED.", true,
         nullptr},
        {"second fraction missing", [](Room& r) { r.point(2, 5, 5, 3); }, "in this SPACE was not specified.", true,
         "Missing area fraction for the second reference point."},
        {"fractions above 1",
         [](Room& r) {
             r.point(2, 5, 5, 3);
             r.aa.setR(kSpace + DS::kZoneFraction, 0.6f);
             r.aa.setR(kSpace + DS::kZoneFraction + 1, 0.5f);
         },
         "    1.10.  It cannot exceed 1.0.", true, "Sum of ZONE-FRACTIONS for this SPACE exceeds 1.0."},
        {"no daylighting window", [](Room& r) { r.window(kWin, kPoly, 0.25f, 0.2f, 20); }, "Add WINDOWs to this SPACE of turn off DAYLIGHTING.",
         true, "Must have at least one WINDOW with AREA greater than 0.1 SQFT."},
        {"shading schedule alone",
         [](Room& r) {
             r.aa.setI(kWin + wr::kDeviceType, 1);
             r.aa.setI(kWin + wr::kShadingSchedule, static_cast<std::int32_t>(kSched));
         },
         "but no VIS-TRANS-SCH.", true, "Required VIS-TRANS-SCH is missing for WINDOW WIN-1"},
        {"visible-transmittance schedule alone", [](Room& r) { r.aa.setI(kWin + wr::kVisTransSchedule, static_cast<std::int32_t>(kSched)); },
         "HAS A VIS-TRANS-SCH BUT NO CORRESPONDING SHADING-SCHEDULE.", false, nullptr},
        {"too close", [](Room& r) { r.point(1, 5, 9.8f, 5); }, "feet from WINDOW WIN-1.  This is too close.", true,
         "Reference point  1 is too close to WINDOW WIN-1"},
        {"wide window near the point",
         [](Room& r) {
             r.verticalWindow(0.9f, 20, 4, 0);
         },
         "of WINDOW WIN-1 is more than 20 times the distance", false, nullptr},
    };
    for (const auto& c : cases) {
        Room r;
        c.edit(r);
        platform::ScopedMessageBoxCapture boxes;
        DCOF(r.rs);
        const auto lines = r.f.listing();
        EXPECT_TRUE(contains(lines, c.text)) << c.name;
        EXPECT_EQ(r.rs.status(), c.error ? 1 : 0) << c.name;
        bool sawBox = c.boxText == nullptr;
        bool sawEnd = false;
        for (const auto& b : boxes.requests()) {
            if (c.boxText && b.text == c.boxText) sawBox = true;
            if (b.caption == "DCOF Errors" && b.text == "Errors during daylighting factors calc - ABORTING") sawEnd = true;
        }
        EXPECT_TRUE(sawBox) << c.name;
        const bool tooClose = std::string(c.name) == "too close";
        EXPECT_EQ(sawEnd, c.error && !tooClose) << c.name;
        if (std::string(c.name) == "wide window near the point") {
            EXPECT_EQ(r.rs.lds.dayl.spaces[0].windows[0].xDivisions[0], 40);
        }
    }
}

// ---- LV-L ------------------------------------------------------------------------------

std::string fixed(const char* f, double v) {
    char b[64];
    std::snprintf(b, sizeof b, f, v);
    return b;
}

TEST(DaylightReport, LvlPageOfAOneWindowSpace) {
    Room r;
    r.rs.sim.report.setI(report::entry(12, 1), 1);
    DCOF(r.rs);
    ASSERT_EQ(r.rs.status(), 0);
    const auto lines = r.f.listing();
    const std::string name = std::string("ROOM") + std::string(28, ' '), win = std::string("WIN-1") + std::string(27, ' ');
    EXPECT_TRUE(contains(lines, " REPORT- LV-L Daylighting Factor Summary     " + name));
    EXPECT_TRUE(contains(lines, " SPACE--" + name + "WINDOW--" + win + "REF PT NO.--  1"));
    EXPECT_TRUE(contains(lines, " AREA(SQFT)      36.0  SC  1.000  GTC    0  VIS-TRANS  1.000  X(FT)     5.0  Y(FT)     7.0  Z(FT)     5.0  AV REFL    0.000"));
    EXPECT_TRUE(contains(lines, " H(FT)     6.0  W(FT)     6.0  ZONE-FRACTION  1.00  MAX-GLARE  22.0  AZIM(DEG)    0.0  TILT(DEG)   90.0"));
    EXPECT_TRUE(contains(lines, " LTG-SET-POINT(FC)    50.0  VW-AZ(DEG)    0.0  DAY-X-DIV  20  DAY-Y-DIV  20  LTG-CTRL-TYPE CONTINUOUS"));
    EXPECT_TRUE(contains(lines, " WINDOW CENTER X(FT)     5.0  Y(FT)    10.0  Z(FT)     5.0  WIN-SHADE-TYPE NO-SHADE"));
    EXPECT_TRUE(contains(lines, " NOTE -- Above values assume VISIBLE TRANSMITTANCE = 1.0"));
    EXPECT_TRUE(contains(lines, "         for WINDOW glass and SHADING DEVICE."));
    EXPECT_TRUE(contains(lines, "         Actual transmittances are used in the hourly calculation."));
    // The overcast row: position 21, day type 2, state 1; black room, no reflected light.
    const auto& row = r.rs.lds.dayl.spaces[0].windows[0].rows[0].back();
    std::string expect = "  21   2   1" + fixed("%6.0f", row.altitude) + fixed("%7.0f", row.azimuth) + fixed("%8.1f", row.extSky) +
                         "     0.0" + fixed("%8.1f", row.dirSky) + "     0.0     0.0     0.0" + fixed("%8.4f", row.dfSky) + "  0.0000" +
                         fixed("%8.4f", row.wlSky) + "  0.0000  0.0000  0.0000" + fixed("%8.1f", row.glare);
    bool found = contains(lines, expect);
    EXPECT_TRUE(found) << expect;

    EXPECT_EQ(expect.size(), 129u);
    EXPECT_EQ(r.rs.lds.dayl.spaces[0].windows[0].rows[0].size(), 21u);
}

}  // namespace
}  // namespace engine
