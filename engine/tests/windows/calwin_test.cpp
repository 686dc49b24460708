// The window heat balance on the work array: every expectation is worked
// out here from the balance's formulas (films from the exterior-film
// routine, which has its own tests), or from the physics of the layer
// model (energy partition of the absorbed solar, no-sun conduction).
#include <gtest/gtest.h>

#include <cmath>

#include "../test_util.h"
#include "engine/lds/driver_words.h"
#include "engine/lds/glazing.h"
#include "engine/lds/prepare.h"
#include "engine/lds/surface_words.h"
#include "engine/lds/window.h"
#include "engine/lds/window_words.h"
#include "engine/weather.h"
#include "platform/msgbox.h"

using namespace engine;

namespace {

namespace wr = window_rec;
namespace gt = glass_type;

constexpr std::int64_t kWall = 1000, kWin = 2000, kGlass = 3000, kAlt = 3200, kCons = 3400;
constexpr std::int32_t kSched = 4000, kSched2 = 4040, kDay = 4100, kDay2 = 4200;
constexpr int kHour = 12;
constexpr double kPi = 3.14159265358979323846;

struct Scene {
    test::RunFixture f;
    RunState& rs = f.rs;
    CalwinWall in;
    Scene() {
        rs.lds.lens.setI(lens::kMwnlen, 332);
        rs.sim.time.setI(time_::kHour, kHour);
        rs.sim.time.setI(time_::kDay, 15);
        rs.sim.time.setI(time_::kMonth, 6);
        rs.lds.sund.setI(sund::kSunUp, 1);
        rs.lds.sund.setR(sund::kCosZenith, 0.6f);
        rs.sim.weath.setR(wth::kDryBulbR, 490.0f);
        rs.sim.weath.setR(wth::kSkyEmissivity, 0.8f);
        rs.sim.weath.setR(wth::kWindSpeed, 10.0f);
        // The sun on the window's own wall (kept in the wall record by the
        // hour's radiation pass); WALLV holds another surface's, the last one
        // that pass reached (a floor facing down), which the window must not take.
        aa().setR(kWall + ldw::wall::kCosIncidence, 0.8f);
        rs.lds.wallv.setR(wallv::kCosIncidence, -0.6f);
        rs.lds.wallv.setR(wallv::kGroundPart, 1.0f);
        aa().setR(kWall + extwall::kTilt, static_cast<float>(kPi / 2));
        aa().setI(kWall + 20, 1);
        aa().setR(kWall + 31, 1.0f);
        aa().setI(kWall + extwall::kWindowCount, 1);
        aa().setI(kWall + extwall::kFirstWindow, static_cast<std::int32_t>(kWin));
        aa().setI(kWall + extwall::kConstruction, static_cast<std::int32_t>(kCons));
        aa().setR(kCons + construction::kAbsorptance, 0.6f);
        aa().setR(kWin + wr::kMultiplier, 2.0f);
        aa().setR(kWin + wr::kArea, 20.0f);
        aa().setR(kWin + wr::kHeight, 4.0f);
        aa().setR(kWin + wr::kWidth, 5.0f);
        aa().setI(kWin + wr::kGlassType, static_cast<std::int32_t>(kGlass));
        aa().setR(kWin + wr::kSkyView, 0.5f);
        aa().setR(kWin + wr::kRadUnshadedDirect, 200.0f);
        aa().setR(kWin + wr::kRadDiffuse, 50.0f);
        aa().setR(kWin + wr::kSolarValue, 1.0f);
        aa().setR(kWin + wr::kInsideGlassTemp, 500.0f);
        aa().setR(kWin + wr::kUnswitched, 1.0f);
        simpleGlass(kGlass, 1.1, 1.0);
        // Two schedules: value 0.4 and 0.25 at the hour.
        aa().setI(kSched + 1, kDay);
        aa().setR(kDay + kHour, 0.4f);
        aa().setI(kSched2 + 1, kDay2);
        aa().setR(kDay2 + kHour, 0.25f);
        in.wall = static_cast<std::int32_t>(kWall);
        in.roomR = 530.0f;
        in.windSpeed = 10.0f;
    }
    WorkArray& aa() { return rs.aa; }
    // t_dir = scale ((0.2 c - 0.9) c + 1.5) c; a1 = 0.02 c + 0.05 + 0.001 / c.
    void simpleGlass(std::int64_t p, double u, double scale) {
        aa().setI(p + gt::kLayeredFlag, -1);
        aa().setR(p + gt::kConductance, static_cast<float>(u));
        aa().setR(p + gt::kEmissivity, 0.84f);
        const float poly[4] = {0.0f, 1.5f, -0.9f, 0.2f};
        for (int k = 0; k < 4; ++k) aa().setR(p + gt::transPoly(k), static_cast<float>(poly[k] * scale));
        const float fit[4] = {0.05f, 0.02f, 0.001f, 0.0f};
        for (int k = 0; k < 4; ++k) aa().setR(p + gt::absFit(k), fit[k]);
        aa().setR(p + gt::kDiffuseTrans, static_cast<float>(0.7 * scale));
        aa().setR(p + gt::kDiffuseAbs, 0.06f);
    }
    CalwinSums run() {
        CalwinSums s;
        CALWIN(rs, in, s);
        return s;
    }
    float winv(int k) const { return rs.lds.winv.r(k); }
};

struct Hand {
    double Ro, Rg, U, Rs, tdir, a1, To = 490.0, Ti = 530.0;
};
Hand hand(double ug, double glassT = 500.0, double tscale = 1.0) {
    Hand h;
    float hr = 0.0f, hc = 0.0f;
    FILM2(static_cast<float>(glassT), 490.0f, static_cast<float>(kPi / 2), 0.84f, hr, 10.0f, 0, 6, hc);
    h.Ro = 1.0 / (static_cast<double>(hr) + hc);
    h.Rg = 1.0 / ug;
    h.U = 1.0 / (h.Ro + h.Rg);
    const double F = 0.25;  // (1 + cos 90) / 2 x 0.5
    h.Rs = 0.84 * 1.714e-9 * std::pow(490.0, 4) * ((1.0 - (1.0 - 0.2 * std::cos(kPi / 4)) * F) - (1.0 - F));
    const double c = 0.8;
    h.tdir = tscale * ((0.2 * c - 0.9) * c + 1.5) * c;
    h.a1 = 0.02 * c + 0.05 + 0.001 / c;
    return h;
}

TEST(Calwin, SimpleGlassByHand) {
    Scene s;
    const CalwinSums out = s.run();
    const Hand h = hand(1.1);
    EXPECT_NEAR(s.winv(winv::kU), h.U, 1e-5);
    EXPECT_NEAR(s.winv(winv::kUNoFilms), 1.0 / (h.Rg - 0.66), 1e-4);
    EXPECT_NEAR(s.winv(winv::kSkyTerm), h.Rs, 1e-3);
    EXPECT_NEAR(s.aa().r(kWin + wr::kDirectTransmittance), h.tdir, 1e-6);
    const double T = 200.0 * h.tdir + 50.0 * 0.7;
    const double A = (200.0 * h.a1 + 50.0 * 0.06) * h.Ro * h.U;
    EXPECT_NEAR(s.winv(winv::kSolar), T * 20.0, 1e-2);
    const double cond = ((h.To - h.Ti) * h.U - h.Ro * h.U * h.Rs) * 20.0 + A * 20.0;
    EXPECT_NEAR(s.winv(winv::kConduction), cond, 1e-2);
    EXPECT_NEAR(out.conduction, cond * 2.0, 2e-2);
    EXPECT_NEAR(out.solar, T * 40.0, 2e-2);
    EXPECT_NEAR(out.conductance, h.U * 40.0, 1e-4);
    EXPECT_NEAR(s.aa().r(kWin + wr::kDirectForRoom), 200.0 * h.tdir * 40.0, 1e-2);
    EXPECT_NEAR(s.aa().r(kWin + wr::kDiffuseForRoom), 50.0 * 0.7 * 40.0, 1e-2);
    EXPECT_EQ(out.deviceClosed, 0);
    EXPECT_FLOAT_EQ(s.winv(winv::kMaxSolar), 999.0f);
    // Inside glass temperature from its own balance.
    const double tg = (200.0 * h.a1 + 50.0 * 0.06 + h.Ti / h.Rg + h.To / h.Ro - h.Rs) / (1.0 / h.Rg + 1.0 / h.Ro);
    EXPECT_NEAR(s.aa().r(kWin + wr::kInsideGlassTemp), tg, 1e-2);
}

// The beam through the glass takes the incidence of the window's own wall,
// whatever surface the hour's radiation pass reached last (its value in
// WALLV): t_dir(c) of the wall's cosine, T = Ib t_dir + Id t_dif.
TEST(Calwin, TheBeamTakesItsOwnWallsIncidence) {
    struct Case {
        float wallCos;   // the window's wall
        float lastCos;   // the last surface of the radiation pass
    };
    for (const Case cs : {Case{0.8f, -0.6f}, Case{0.3f, 0.95f}, Case{0.95f, 0.0f}, Case{0.5f, 0.5f}}) {
        Scene s;
        s.aa().setR(kWall + ldw::wall::kCosIncidence, cs.wallCos);
        s.rs.lds.wallv.setR(wallv::kCosIncidence, cs.lastCos);
        const CalwinSums out = s.run();
        const double c = cs.wallCos;
        const double tdir = ((0.2 * c - 0.9) * c + 1.5) * c;
        EXPECT_NEAR(s.aa().r(kWin + wr::kDirectTransmittance), tdir, 1e-6) << c;
        EXPECT_NEAR(out.solar, (200.0 * tdir + 50.0 * 0.7) * 40.0, 2e-2) << c;
        EXPECT_NEAR(s.aa().r(kWin + wr::kDirectForRoom), 200.0 * tdir * 40.0, 1e-2) << c;
    }
}

// Solar method 2, first day of a month: the hour's transmittance adjustment
// loses the ground part of the window's own wall (vertical: (1 - cos 90) / 2
// x its ground form factor 1 x reflectance 0.2 = 0.1) times t_dif, and the
// sunlit beam ratio c / sin(alt) times t_dir; WALLV's ground part (1, of a
// floor facing down) is not this wall's.
TEST(Calwin, SolarMethodTwoTakesItsOwnWallsGroundPart) {
    Scene s;
    s.rs.lds.locald.setI(locald::kSolarMethod, 2);
    s.rs.sim.time.setI(time_::kDay, 1);
    s.aa().setR(kWall + extwall::kCosTilt, 0.0f);
    s.aa().setR(kWall + extwall::kGroundFormFactor, 1.0f);
    s.aa().setR(kWall + extwall::kGroundReflectance, 0.2f);
    s.run();
    const double c = 0.8, tdir = ((0.2 * c - 0.9) * c + 1.5) * c;
    EXPECT_NEAR(s.aa().r(kWin + wr::transAdjust(kHour)), -(0.1 * 0.7 + c / 0.6 * tdir), 1e-5);
}

TEST(Calwin, SunDownOnlyConducts) {
    Scene s;
    s.rs.lds.sund.setI(sund::kSunUp, 0);
    const CalwinSums out = s.run();
    const Hand h = hand(1.1);
    EXPECT_EQ(s.winv(winv::kSolar), 0.0f);
    EXPECT_EQ(out.solar, 0.0f);
    EXPECT_NEAR(s.winv(winv::kConduction), ((h.To - h.Ti) * h.U - h.Ro * h.U * h.Rs) * 20.0, 1e-2);
}

TEST(Calwin, ConductanceFloorsAndDeviceConductSchedule) {
    Scene s;
    s.aa().setR(kGlass + gt::kConductance, 0.0f);
    s.run();
    EXPECT_NEAR(s.winv(winv::kUNoFilms), 1.0 / (1e6 - 0.66), 1e-9);
    EXPECT_LT(s.winv(winv::kU), 1.1e-6);
    // A closed device with a conduction schedule scales the glass conductance.
    Scene t;
    t.aa().setI(kWin + wr::kDeviceState, 2);
    t.aa().setI(kWin + wr::kConductSchedule, kSched);
    t.run();
    EXPECT_NEAR(t.winv(winv::kU), hand(1.1 * 0.4).U, 1e-5);
}

TEST(Calwin, ClosedShadingDeviceByHand) {
    for (int type : {1, 2}) {
        Scene s;
        s.aa().setI(kWin + wr::kDeviceState, 2);
        s.aa().setI(kWin + wr::kShadingSchedule, kSched);
        s.aa().setI(kWin + wr::kSecondShadeSchedule, kSched2);
        s.aa().setI(kWin + wr::kDeviceType, type);
        const CalwinSums out = s.run();
        const Hand h = hand(1.1);
        const double T = 200.0 * h.tdir + 50.0 * 0.7;
        EXPECT_NEAR(s.winv(winv::kSolar), T * 20.0 * 0.4, 1e-2);
        EXPECT_FLOAT_EQ(s.winv(winv::kShadeMultiplier), 0.4f);
        EXPECT_EQ(s.aa().r(kWin + wr::kDirectForRoom), 0.0f);
        const double v = 0.25;  // the smaller of the two schedules
        const double dif = type == 2 ? (200.0 + 50.0) * v * 0.7 * 40.0 : (50.0 * 0.7 + 200.0 * h.tdir) * v * 40.0;
        EXPECT_NEAR(s.aa().r(kWin + wr::kDiffuseForRoom), dif, 1e-2) << type;
        EXPECT_EQ(out.deviceClosed, 1);
    }
    // A deployed blind takes over: the device schedule does not apply.
    Scene b;
    b.aa().setI(kWin + wr::kDeviceState, 2);
    b.aa().setI(kWin + wr::kShadingSchedule, kSched);
    b.aa().setR(kWin + wr::kBlindState, 1.0f);
    b.run();
    EXPECT_FLOAT_EQ(b.winv(winv::kShadeMultiplier), 1.0f);
}

TEST(Calwin, PartlySwitchedGlassBlendsWithTheAlternate) {
    Scene s;
    s.simpleGlass(kAlt, 0.5, 0.0);  // opaque alternate, lower conductance
    s.aa().setI(kWin + wr::kAltGlassType, static_cast<std::int32_t>(kAlt));
    s.aa().setR(kWin + wr::kUnswitched, 0.25f);
    s.run();
    const Hand h = hand(0.25 * 1.1 + 0.75 * 0.5, 500.0, 0.25);
    EXPECT_NEAR(s.winv(winv::kU), h.U, 1e-5);
    EXPECT_NEAR(s.aa().r(kWin + wr::kDirectTransmittance), h.tdir, 1e-6);
    EXPECT_NEAR(s.winv(winv::kSolar), (200.0 * h.tdir + 50.0 * 0.7 * 0.25) * 20.0, 1e-2);
}

TEST(Calwin, FrameAddsItsConductanceAndSolar) {
    Scene s;
    s.aa().setR(kWin + wr::kFrameWidth, 0.1f);
    s.aa().setR(kWin + wr::kFrameConductance, 0.5f);
    s.aa().setR(kWin + wr::kFrameAbsorptance, 0.7f);
    s.aa().setR(kWin + wr::kFrameTemp, 495.0f);
    const CalwinSums out = s.run();
    const Hand h = hand(1.1);
    float hr = 0.0f, hc = 0.0f;
    FILM2(495.0f, 490.0f, static_cast<float>(kPi / 2), 0.9f, hr, 10.0f, 0, 6, hc);
    const double rof = 1.0 / (static_cast<double>(hr) + hc);
    const double af = 4.2 * 5.2 - 20.0;
    const double uf = 1.0 / (1.0 / 0.5001 + rof);
    const double F = 0.25;
    const double rsf = 1.5426e-9 * std::pow(490.0, 4) * ((1.0 - (1.0 - 0.2 * std::cos(kPi / 4)) * F) - (1.0 - F));
    const double fsolar = 250.0 * af * rof * uf * 0.7;
    const double fcond = ((490.0 - 530.0) * uf - rof * uf * rsf) * af + fsolar;
    const double A = (200.0 * h.a1 + 50.0 * 0.06) * h.Ro * h.U;
    const double glassCond = ((h.To - h.Ti) * h.U - h.Ro * h.U * h.Rs) * 20.0 + A * 20.0;
    EXPECT_NEAR(s.winv(winv::kConduction), glassCond + fcond, 2e-2);
    EXPECT_NEAR(out.conductance, (h.U * 20.0 + uf * af) * 2.0, 1e-4);
    EXPECT_NEAR(s.winv(winv::kU), (af * uf + 20.0 * h.U) / (af + 20.0), 1e-5);
    EXPECT_NEAR(s.aa().r(kWin + wr::kFrameTemp), fcond / (af * 0.5 + 0.0001) + 530.0, 1e-2);
    // A frame below 0.01 ft2 is left out.
    Scene t;
    t.aa().setR(kWin + wr::kFrameWidth, 0.0004f);
    t.aa().setR(kWin + wr::kFrameConductance, 0.5f);
    const CalwinSums o2 = t.run();
    EXPECT_NEAR(o2.conductance, h.U * 40.0, 1e-4);
}

TEST(Calwin, CrackFlowAndGapWall) {
    Scene s;
    s.in.crackMethod = 1;
    s.in.crackPressure = 0.05f;
    s.aa().setR(kWin + wr::kCrackCoefficient, 2.0f);
    s.aa().setR(kWin + wr::kCrackFactor, 0.5f);
    const CalwinSums out = s.run();
    EXPECT_NEAR(out.crack, 2.0 * 0.5 * std::pow(0.05, 0.66) * 2.0, 1e-5);
    // A gap wall: nothing to the space, the gap values instead.
    Scene g;
    g.aa().setI(kWall + 20, 3);
    const CalwinSums o = g.run();
    const Hand h = hand(1.1);
    EXPECT_EQ(o.conductance, 0.0f);
    EXPECT_EQ(o.solar, 0.0f);
    EXPECT_EQ(o.conduction, 0.0f);
    EXPECT_FLOAT_EQ(o.gap[3], 1.0f);
    EXPECT_NEAR(o.gap[0], (200.0 * h.tdir + 50.0 * 0.7) * 0.6, 1e-3);
    EXPECT_NEAR(o.gap[2], 200.0 * h.a1 + 50.0 * 0.06, 1e-4);
    EXPECT_EQ(o.gap[1], 0.0f);
}

// Layered double clear glazing (6 mm, 12.7 mm air, 6 mm), no edge correction.
void doubleGlazing(Scene& s) {
    auto& aa = s.aa();
    aa.setI(kGlass + gt::kLayeredFlag, 2);
    aa.setI(kGlass + gt::kLayers, 2);
    aa.setR(kGlass + gt::gapWidthMm(1), 12.7f);
    aa.setR(kGlass + gt::conductivityA(1), 0.0241f);
    aa.setR(kGlass + gt::conductivityB(1), 7.6f);
    aa.setR(kGlass + gt::viscosityA(1), 1.72f);
    aa.setR(kGlass + gt::viscosityB(1), 4.9f);
    aa.setR(kGlass + gt::densityA(1), 1.292f);
    aa.setR(kGlass + gt::densityB(1), -0.0044f);
    aa.setR(kGlass + gt::prandtlA(1), 0.711f);
    aa.setR(kGlass + gt::prandtlB(1), -8e-5f);
    for (int i = 1; i <= 2; ++i) {
        aa.setR(kGlass + gt::insideEmissivity(i), 0.84f);
        aa.setR(kGlass + gt::outsideEmissivity(i), 0.84f);
        aa.setR(kGlass + gt::layerConductance(i), static_cast<float>(1.0 / 0.006));
        aa.setR(kGlass + gt::normalAbs(i), i == 1 ? 0.1f : 0.07f);
        aa.setR(kGlass + gt::diffuseAbs(i), i == 1 ? 0.11f : 0.08f);
    }
    aa.setR(kGlass + gt::kNormalTrans, 0.6f);
    aa.setR(kGlass + gt::kStackDiffuseTrans, 0.5f);
    aa.setI(kWin + wr::kSpacerType, 5);
    aa.setR(kWin + wr::kThermTolerance, 0.001f);
}

TEST(Calwin, LayeredGlassConductsByItsCentreOfGlassValue) {
    Scene s;
    doubleGlazing(s);
    s.rs.lds.sund.setI(sund::kSunUp, 0);
    s.rs.sim.weath.setR(wth::kSkyEmissivity, 1.0f);  // no sky loss
    s.run();
    const double U = s.winv(winv::kU);
    // Double clear glazing: about 2.7 W/m2K at the centre of the glass.
    EXPECT_NEAR(U * 5.67826, 2.7, 0.3);
    EXPECT_NEAR(s.winv(winv::kConduction), (490.0 - 530.0) * U * 20.0, 1e-3 * 40.0 * U * 20.0);
    // Layer temperatures in kelvin between outdoors and the room.
    const double t1 = s.aa().r(kWin + wr::layerTemp(1)), t2 = s.aa().r(kWin + wr::layerTemp(2));
    EXPECT_GT(t1, 490.0 * 0.5555556);
    EXPECT_LT(t1, t2);
    EXPECT_LT(t2, 294.27);
    EXPECT_EQ(s.aa().r(kWin + wr::layerTemp(3)), 0.0f);
}

TEST(Calwin, LayeredAbsorbedSolarSplitsAsTheLayerBalanceDoes) {
    Scene s;
    doubleGlazing(s);
    s.run();
    const double c = 0.8;
    // Angular form with zero coefficients: ((2 - c) + 0) c.
    const double ang = (2.0 - c) * c;
    EXPECT_NEAR(s.aa().r(kWin + wr::kDirectTransmittance), 0.6 * ang, 1e-6);
    const double A = s.winv(winv::kAbsorbed);
    // Independent: the room-side heat of the layer balance with and without
    // the absorbed solar, at the same boundary values.
    glazing::Glazing g;
    window::loadGlazing(s.rs, static_cast<std::int32_t>(kGlass), g);
    g.tiltDeg = 90.0;
    g.outdoorK = 490.0 * 0.5555556;
    g.windMs = 10.0 * 0.514444;
    g.tolerance = 0.0001;
    struct Ctx { static double film(void*, double, bool, double to, double tf, double) {
        float hr = 0.0f, hc = 0.0f;
        FILM2(static_cast<float>(tf / 0.5555556), static_cast<float>(to / 0.5555556), static_cast<float>(kPi / 2), 0.84f, hr,
              10.0f, 0, 6, hc);
        return hc * 5.67826;
    } };
    g.exteriorFilm = Ctx::film;
    glazing::ThermResult dark, lit;
    ASSERT_EQ(glazing::THERM(s.rs, g, dark), 0);
    g.absorbed[0] = (0.1 * ang * 200.0 + 0.11 * 50.0) * 3.152481;
    g.absorbed[1] = (0.07 * ang * 200.0 + 0.08 * 50.0) * 3.152481;
    ASSERT_EQ(glazing::THERM(s.rs, g, lit), 0);
    const double inwardSI = lit.heatToRoom - dark.heatToRoom;
    EXPECT_NEAR(A * 3.152481, inwardSI, 0.03 * inwardSI);
    EXPECT_GT(A, 0.0);
    EXPECT_LT(A * 3.152481, g.absorbed[0] + g.absorbed[1]);
}

TEST(Calwin, SingularGlazingStopsTheHourWithStatusOne) {
    Scene s;
    doubleGlazing(s);
    s.aa().setR(kGlass + gt::insideEmissivity(1), 0.0f);
    s.aa().setR(kGlass + gt::outsideEmissivity(2), 0.0f);
    platform::ScopedMessageBoxCapture cap;
    const CalwinSums out = s.run();
    EXPECT_EQ(out.failed, 1);
    EXPECT_EQ(s.rs.status(), 1);
    EXPECT_EQ(out.solar, 0.0f);
    ASSERT_EQ(cap.requests().size(), 1u);
}

}  // namespace
