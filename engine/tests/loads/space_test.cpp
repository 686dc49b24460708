// The space hour on hand-built records: exterior walls and doors in the
// steady state, internal gains, weighting factors, infiltration, the air-gap
// film and the random numbers. Expected values are worked from the formulas
// and the physics in double precision here, not taken from the routines.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/drand.h"
#include "engine/fault.h"
#include "engine/lds/prepare.h"
#include "engine/lds/records.h"
#include "engine/lds/surface_words.h"
#include "fixture.h"

namespace engine::loads_test {
namespace {

// Converged outside surface temperature of a wall of conductance U (no
// outside film) under the outside film of filmVertical: solves
// h(T) (To - T) = U (T - Ti) by fixed-point iteration.
double steadySurface(double U, double to, double ti, double wind, bool leeward, int roughness) {
    double t = 0.5 * (to + ti);
    for (int k = 0; k < 500; ++k) {
        const double h = filmVertical(t, to, wind, leeward, roughness);
        t = (U * ti + h * to) / (U + h);
    }
    return t;
}

TEST(SpaceHour, QuickWallSteadyStateMatchesSeriesConductance) {
    struct Case {
        float outdoorF, wind;
        int roughness;
    };
    for (const Case c : {Case{20.0f, 0.0f, 3}, Case{20.0f, 10.0f, 3}, Case{95.0f, 5.0f, 1}, Case{-10.0f, 20.0f, 6}}) {
        Space s;
        s.withWall();
        s.outdoor(c.outdoorF);
        s.rs.sim.weath.setR(wth::kWindSpeed, c.wind);
        s.rs.aa.setI(Space::kCons + C::kRoughness, c.roughness);
        for (int h = 0; h < 200; ++h) s.hour();
        const double to = c.outdoorF + 460.0, ti = 530.0, U = 0.1, A = 400.0;
        const double t = steadySurface(U, to, ti, c.wind, false, c.roughness);
        const double h = filmVertical(t, to, c.wind, false, c.roughness);
        const double expected = A * (to - ti) / (1.0 / U + 1.0 / h);
        EXPECT_NEAR(s.z(znewhr::kWallConduction), expected, std::fabs(expected) * 1e-3) << c.outdoorF << " " << c.wind;
        // The envelope conductance of the hour: U h A / (U + h).
        EXPECT_NEAR(s.z(znewhr::kConductance), U * h * A / (U + h), U * A * 1e-3);
    }
}

TEST(SpaceHour, ResponseFactorWallConvergesToTheSameGain) {
    Space s;
    s.withWall();
    auto& aa = s.rs.aa;
    // Four terms and a common ratio: sum X_0..X_2 + X_3 / (1 - r) = U and
    // likewise for Y, so the steady gain is that of a U = 0.1 wall.
    const float X[4] = {0.5f, -0.2f, -0.1f, -0.05f}, Y[4] = {0.01f, 0.04f, 0.03f, 0.01f};
    aa.setI(Space::kCons + C::kTerms, 4);
    aa.setR(Space::kCons + C::kRatio, 0.5f);
    for (int k = 0; k < 4; ++k) {
        aa.setR(Space::kCons + C::outsideFactor(k), X[k]);
        aa.setR(Space::kCons + C::crossFactor(k), Y[k]);
    }
    aa.setI(Space::kWall + W::kHistory, static_cast<std::int32_t>(Space::kWallHistory));
    s.rs.lds.clcflg.setI(clc::kFirstHour, 1);
    s.rs.lds.clcflg.setI(clc::kFirstDayOfPeriod, 1);
    s.rs.sim.weath.setR(wth::kWindSpeed, 8.0f);
    for (int h = 0; h < 400; ++h) s.hour();
    const double to = 480.0, ti = 530.0, U = 0.1, A = 400.0;
    const double t = steadySurface(U, to, ti, 8.0, false, 3);
    const double h = filmVertical(t, to, 8.0, false, 3);
    const double expected = A * (to - ti) / (1.0 / U + 1.0 / h);
    EXPECT_NEAR(s.z(znewhr::kWallDelayed), expected, std::fabs(expected) * 1e-3);
    EXPECT_EQ(s.z(znewhr::kWallConduction), 0.0f);
}

TEST(SpaceHour, SurfaceNeverBelowTheDewPointLessOneDegree) {
    Space s;
    s.withWall();
    s.rs.aa.setR(Space::kWall + W::kEmissivity, 0.9f);
    s.rs.sim.weath.setR(wth::kSkyEmissivity, 0.0f);  // a strong sky loss
    s.rs.sim.weath.setR(wth::kDewPoint, 19.5f);
    s.rs.aa.setR(Space::kWall + W::kTilt, 0.0f);     // a roof facing the sky
    s.rs.aa.setR(Space::kWall + W::kCosTilt, 1.0f);
    for (int h = 0; h < 20; ++h) s.hour();
    EXPECT_GE(s.rs.aa.r(Space::kWall + W::kLastOutside), 19.5f + 460.0f - 1.0f - 1e-3f);
    // A roof's conduction goes to the roof word.
    EXPECT_LT(s.z(znewhr::kRoofConduction), 0.0f);
    EXPECT_EQ(s.z(znewhr::kWallConduction), 0.0f);
}

TEST(SpaceHour, DoorSteadyStateByHand) {
    Space s;
    s.withWall();
    s.withDoor(21.0f);
    s.rs.sim.weath.setR(wth::kWindSpeed, 12.0f);
    for (int h = 0; h < 200; ++h) s.hour();
    const double to = 480.0, ti = 530.0, U = 0.5, A = 21.0;
    const double t = steadySurface(U, to, ti, 12.0, false, 3);
    const double h = filmVertical(t, to, 12.0, false, 3);
    EXPECT_NEAR(s.z(znewhr::kDoorConduction), A * (to - ti) / (1.0 / U + 1.0 / h), 21.0 * 50.0 * 1e-3);
}

TEST(SpaceHour, PeopleLightingEquipmentAndSourcesByHand) {
    Space s;
    auto& aa = s.rs.aa;
    aa.setR(Space::kSpace + S::kPeopleSensible, 2500.0f);
    aa.setR(Space::kSpace + S::kPeopleLatent, 2000.0f);
    aa.setI(Space::kSpace + S::kPeopleSchedule, s.constant(0.5f));
    double lights = 0.0, equip = 0.0, eqSens = 0.0, eqLat = 0.0;
    for (int k = 0; k < 5; ++k) {
        const float v = 0.2f * static_cast<float>(k + 1);
        aa.setI(Space::kSpace + S::kLightSchedules + k, s.constant(v));
        aa.setR(Space::kSpace + S::kLightPower + k, 1000.0f * static_cast<float>(k + 1));
        lights += v * 1000.0 * (k + 1);
        aa.setI(Space::kSpace + S::kEquipSchedules + k, s.constant(v));
        aa.setR(Space::kSpace + S::kEquipPower + k, 500.0f * static_cast<float>(k + 1));
        aa.setR(Space::kSpace + S::kEquipSensible + k, 0.9f - 0.1f * static_cast<float>(k));
        aa.setR(Space::kSpace + S::kEquipLatent + k, 0.05f * static_cast<float>(k));
        const double p = v * 500.0 * (k + 1);
        equip += p;
        eqSens += p * (0.9 - 0.1 * k);
        eqLat += p * 0.05 * k;
    }
    aa.setR(Space::kSpace + S::kLightToSpace, 0.8f);
    aa.setR(Space::kSpace + S::kLightToReturn, 0.2f);
    aa.setI(Space::kSpace + S::kTaskSchedule, s.constant(0.5f));
    aa.setR(Space::kSpace + S::kTaskPower, 300.0f);
    s.hour();
    EXPECT_FLOAT_EQ(s.z(znewhr::kPeopleSensible), 1250.0f);
    EXPECT_FLOAT_EQ(s.z(znewhr::kPeopleLatent), 1000.0f);
    EXPECT_NEAR(s.z(znewhr::kLightingPower), lights + 150.0, 1e-2);
    EXPECT_NEAR(s.z(znewhr::kLightingGain), 0.8 * lights, 1e-2);
    EXPECT_NEAR(s.z(znewhr::kLightingLoad), 0.8 * lights, 1e-2);  // no weighting factors: load = gain
    // The return-air part is of the general lighting (task lighting adds later).
    EXPECT_NEAR(s.z(znewhr::kLightToReturn), 0.2 * lights, 1e-2);
    EXPECT_NEAR(s.z(znewhr::kEquipPower), equip, 1e-2);
    EXPECT_NEAR(s.z(znewhr::kEquipSensible), eqSens, 1e-2);
    EXPECT_NEAR(s.z(znewhr::kEquipLatent), eqLat, 1e-2);
    EXPECT_FLOAT_EQ(s.z(znewhr::kTaskLighting), 150.0f);
    EXPECT_FLOAT_EQ(s.z(znewhr::kTaskPart), 150.0f);
    EXPECT_NEAR(s.z(znewhr::kInternalPower), equip + lights + 150.0, 1e-2);
    EXPECT_NEAR(s.z(znewhr::kLatentLoad), 1000.0 + eqLat, 1e-2);
    // Nothing else: the sensible load is the gains (no walls, no air).
    EXPECT_NEAR(s.z(znewhr::kSensibleLoad), 1250.0 + 0.8 * lights + eqSens + 150.0, 1e-1);
    EXPECT_NEAR(s.z(znewhr::kTotalLoad), s.z(znewhr::kSensibleLoad) + s.z(znewhr::kLatentLoad), 1e-2);
    EXPECT_FLOAT_EQ(aa.r(Space::kSpace + S::kLastLoad), s.z(znewhr::kTotalLoad));
}

TEST(SpaceHour, AnEquipmentListEndsAtTheFirstMissingSchedule) {
    Space s;
    auto& aa = s.rs.aa;
    aa.setI(Space::kSpace + S::kEquipSchedules, s.constant(1.0f));
    aa.setR(Space::kSpace + S::kEquipPower, 100.0f);
    aa.setR(Space::kSpace + S::kEquipPower + 2, 900.0f);  // behind an absent schedule
    aa.setI(Space::kSpace + S::kEquipSchedules + 2, s.constant(1.0f));
    s.hour();
    EXPECT_FLOAT_EQ(s.z(znewhr::kEquipPower), 100.0f);
}

TEST(SpaceHour, SourceOfEachTypeByHand) {
    // Type e puts the source power into word 32 + e; the sensible and latent
    // parts go to words 13 and 17.
    for (int e = 0; e <= 3; ++e) {
        Space s;
        auto& aa = s.rs.aa;
        aa.setI(Space::kSpace + S::kSourceSchedule, s.constant(0.25f));
        aa.setI(Space::kSpace + S::kSourceType, e);
        aa.setR(Space::kSpace + S::kSourcePower, 4000.0f);
        aa.setR(Space::kSpace + S::kSourceSensible, 3000.0f);
        aa.setR(Space::kSpace + S::kSourceLatent, 1000.0f);
        s.hour();
        EXPECT_FLOAT_EQ(s.z(znewhr::kSourceSensible), 750.0f) << e;
        EXPECT_FLOAT_EQ(s.z(znewhr::kSourceLatent), 250.0f) << e;
        EXPECT_FLOAT_EQ(s.z(znewhr::kLightingPower + e), 1000.0f) << e;
        // The electric source part is the equipment slot (type 1).
        EXPECT_FLOAT_EQ(s.z(znewhr::kElectricSource), e == 1 ? 1000.0f : 0.0f) << e;
    }
}

TEST(SpaceHour, InfiltrationByEachMethod) {
    struct Case {
        int method;
        double expectedCfm;
    };
    // 20 F outdoors, 70 F inside, wind 10 knots, wind factor 1, volume 10000.
    const double dT = 50.0, v = 10.0;
    const Case cases[] = {
        {1, 120.0 + v * 4.0},
        {3, (dT * 0.01 + v * 0.02 + 0.3) * 10000.0 / 60.0},
        {4, std::sqrt(dT * 0.03 * 0.03 + 0.2 * 0.2 * 1.0 * v * v) * 2.0},
    };
    for (const Case& c : cases) {
        Space s;
        auto& aa = s.rs.aa;
        s.rs.sim.weath.setR(wth::kWindSpeed, 10.0f);
        aa.setI(Space::kSpace + S::kInfMethod, c.method);
        aa.setR(Space::kSpace + S::kMethod1Flow, 120.0f);
        aa.setR(Space::kSpace + S::kMethod1Wind, 4.0f);
        aa.setR(Space::kSpace + S::kMethod3, 0.3f);
        aa.setR(Space::kSpace + S::kMethod3 + 1, 0.02f);
        aa.setR(Space::kSpace + S::kMethod3 + 2, 0.01f);
        aa.setR(Space::kSpace + S::kLeakageArea, 2.0f);
        aa.setR(Space::kSpace + S::kWindCoefficient, 0.2f);
        aa.setR(Space::kSpace + S::kStackCoefficient, 0.03f);
        s.rs.lds.locald.setR(locald::monthWord(1), 1.0f);
        s.hour();
        EXPECT_NEAR(s.z(znewhr::kInfFlow), c.expectedCfm, c.expectedCfm * 1e-4) << c.method;
        // The schedule scales every method.
        aa.setI(Space::kSpace + S::kInfSchedule, s.constant(0.5f));
        s.hour();
        EXPECT_NEAR(s.z(znewhr::kInfFlow), 0.5 * c.expectedCfm, c.expectedCfm * 1e-4) << c.method;
        // The sensible gain at 29.92 inHg is the usual 1.08 x cfm x dT within 3 %.
        const double rule = 1.08 * s.z(znewhr::kInfFlow) * -dT;
        EXPECT_NEAR(s.z(znewhr::kInfSensible), rule, std::fabs(rule) * 0.03) << c.method;
        // Outdoor air drier than the room's: no latent gain, never negative.
        EXPECT_EQ(s.z(znewhr::kInfLatent), 0.0f);
    }
}

TEST(SpaceHour, CrackInfiltrationIsNeverNegative) {
    Space s;
    s.withWall();
    s.withDoor(20.0f);
    auto& aa = s.rs.aa;
    aa.setI(Space::kSpace + S::kInfMethod, 2);
    aa.setR(Space::kWall + W::kCrack, 0.02f);
    aa.setR(Space::kDoor + D::kCrack, 0.5f);
    aa.setR(Space::kDoor + D::kCrackLength, 20.0f);
    // A negative stack term larger than the wind pressure: no flow at all.
    s.rs.lds.infpar.setR(infpar::kWindPressure, 0.01f);
    s.rs.lds.infpar.setR(infpar::kStack, -1.0f);
    s.hour();
    EXPECT_EQ(s.z(znewhr::kInfFlow), 0.0f);
    // Wind on the wall: wall and door cracks by hand.
    s.rs.lds.infpar.setR(infpar::kStack, 0.0f);
    s.rs.lds.infpar.setR(infpar::kWindPressure, 0.04f);
    s.hour();
    const double dp = 0.04;
    EXPECT_NEAR(s.z(znewhr::kInfFlow), 400.0 * 0.02 * std::pow(dp, 0.8) + 0.5 * 20.0 * std::sqrt(dp), 1e-3);
}

TEST(SpaceHour, LatentInfiltrationFromAHumidDay) {
    Space s;
    auto& aa = s.rs.aa;
    s.outdoor(90.0f);
    s.rs.sim.weath.setR(wth::kHumidity, 0.018f);
    aa.setI(Space::kSpace + S::kInfMethod, 1);
    aa.setR(Space::kSpace + S::kMethod1Flow, 100.0f);
    s.hour();
    const double wi = (53.2 + 0.245 * 40.0) * 0.0001429;  // grains per lb to lb per lb
    const double density = 29.92 * 0.00245;
    EXPECT_NEAR(s.z(znewhr::kInfLatent), (0.018 - wi) * density * 63000.0 * 100.0, 1.0);
    EXPECT_NEAR(s.z(znewhr::kInfSensible), (550.0 - 530.0) * density * 14.4 * 100.0, 0.5);
}

// Gains through the weighting factors over a periodic day: the day's loads
// sum to the day's gains for every floor weight.
TEST(SpaceHour, WeightedLoadsOfAPeriodicDaySumToTheGains) {
    const float light[5] = {1, 0, 0, 0, 0};
    const float medium[5] = {0.7f, -0.2f, 0.0f, 0.5f, 0.0f};
    const float heavy[5] = {0.5f, -0.3f, 0.1f, 0.8f, -0.1f};
    for (const float* f : {light, medium, heavy}) {
        Space s;
        float group[5][5];
        for (auto& g : group)
            for (int k = 0; k < 5; ++k) g[k] = f[k];
        s.weighting(group);
        auto& aa = s.rs.aa;
        std::vector<float> profile(24);
        for (int h = 0; h < 24; ++h) profile[static_cast<std::size_t>(h)] = h >= 8 && h < 18 ? 1.0f : 0.1f;
        aa.setI(Space::kSpace + S::kPeopleSchedule, s.schedule(profile));
        aa.setR(Space::kSpace + S::kPeopleSensible, 5000.0f);
        aa.setI(Space::kSpace + S::kLightSchedules, s.schedule(profile));
        aa.setR(Space::kSpace + S::kLightPower, 3000.0f);
        aa.setR(Space::kSpace + S::kLightToSpace, 1.0f);
        s.rs.lds.clcflg.setI(clc::kFirstHour, 1);
        double gains = 0.0, loads = 0.0, peakLoad = 0.0, peakGain = 0.0;
        for (int day = 1; day <= 30; ++day) {
            for (int h = 1; h <= 24; ++h) {
                s.rs.sim.time.setI(time_::kScheduleHour, h);
                s.hour();
                if (day == 30) {
                    const double g = s.z(znewhr::kLightingGain) + 5000.0 * profile[static_cast<std::size_t>(h - 1)];
                    const double q = s.z(znewhr::kLightingLoad) + s.z(znewhr::kPeopleSensible);
                    gains += g;
                    loads += q;
                    peakLoad = std::max(peakLoad, q);
                    peakGain = std::max(peakGain, g);
                }
            }
        }
        EXPECT_NEAR(loads, gains, gains * 1e-3) << f[0];
        // A heavier space shaves the peak.
        if (f != light) {
            EXPECT_LT(peakLoad, peakGain) << f[0];
        }
    }
}

TEST(SpaceHour, AGroupWithoutCoefficientsPassesTheGains) {
    // A weighting-factor record of zeros would cancel every gain: the
    // loads are the gains.
    Space s;
    const float none[5][5] = {};
    s.weighting(none);
    auto& aa = s.rs.aa;
    aa.setI(Space::kSpace + S::kPeopleSchedule, s.constant(1.0f));
    aa.setR(Space::kSpace + S::kPeopleSensible, 700.0f);
    s.rs.lds.clcflg.setI(clc::kFirstHour, 1);
    for (int h = 0; h < 3; ++h) s.hour();
    EXPECT_FLOAT_EQ(s.z(znewhr::kPeopleSensible), 700.0f);
    EXPECT_FLOAT_EQ(s.z(znewhr::kSensibleLoad), 700.0f);
}

TEST(SpaceHour, EachUndergroundSurfaceCarriesItsOwnLoad) {
    // One underground surface (U x area x multiplier = 0.08 x 250 x 2 =
    // 40 Btu/h F) through the preparation's conductance sums as the reader
    // stores them (first sum in space word 242, second in 243) and the hour:
    // the ground at 50 F, the space at 70 F, so the surface's load is
    // 40 x (50 - 70) = -800 Btu/h in its own word and 0 in the other's.
    static_assert(ldsrec::space::kUgSum1 == S::kUgWall && ldsrec::space::kUgSum2 == S::kUgFloor);
    struct Case {
        const char* what;
        int kind;  // 2 a floor, 0 a wall
        double wall, floor;
    };
    const Case cases[] = {{"underground wall only", 0, -800.0, 0.0}, {"underground floor only", 2, 0.0, -800.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Space s;
        auto& aa = s.rs.aa;
        constexpr std::int64_t kUg = 20000;
        s.rs.lds.lens.setI(lens::kUndergroundLength, 60);
        aa.setI(Space::kSpace + space::kUndergroundCount, 1);
        aa.setI(Space::kSpace + space::kFirstUnderground, static_cast<std::int32_t>(kUg));
        aa.setI(kUg + ugwall::kKind, c.kind);
        aa.setR(kUg + ugwall::kUValue, 0.08f);
        aa.setR(kUg + ugwall::kArea, 250.0f);
        aa.setR(kUg + ugwall::kMultiplier, 2.0f);
        float s1 = 0.0f, s2 = 0.0f;
        UGPRP(s.rs, static_cast<std::int32_t>(Space::kSpace), s1, s2);
        aa.setR(Space::kSpace + ldsrec::space::kUgSum1, s1);
        aa.setR(Space::kSpace + ldsrec::space::kUgSum2, s2);
        s.hour();
        EXPECT_NEAR(s.z(znewhr::kUgWall), c.wall, 1e-3);
        EXPECT_NEAR(s.z(znewhr::kUgFloor), c.floor, 1e-3);
        EXPECT_NEAR(s.z(znewhr::kSensibleLoad), -800.0, 1e-2);
    }
}

TEST(AirGapFilm, RegimesByHand) {
    // k and G at the mean temperature; Gr = G |T1 - T2| L^3.
    auto expected = [](double t1, double t2, double tm, double p, double H, double L) {
        const double T = tm - 460.0;
        const double k = 0.0133071 + 2.14617e-5 * T - 4.96027e-9 * T * T;
        const double G = (4.19174 - 0.0357423 * T + 0.000130881 * T * T - 1.77975e-7 * T * T * T) * 1e6 * p * p;
        const double gr = G * std::fabs(t1 - t2) * L * L * L;
        if (gr >= 20000.0) return (k / L) * 0.065 * std::pow(gr, 0.3333) * std::pow(H / L, -0.111);
        if (gr >= 2000.0) return (k / L) * 0.18 * std::pow(gr, 0.25) * std::pow(H / L, -0.111);
        return k / L;
    };
    const double p = 29.92 * 0.03342246;
    for (double L : {0.02, 0.06, 0.15, 0.4}) {
        const float h = CONVEC(540.0f, 520.0f, 530.0f, static_cast<float>(p), 8.0f, static_cast<float>(L));
        const double e = expected(540, 520, 530, p, 8, L);
        EXPECT_NEAR(h, e, e * 1e-4) << L;
    }
    // The caller's mean temperature is not changed (passed by value) and a
    // zero difference is pure conduction across the gap.
    EXPECT_NEAR(CONVEC(530.0f, 530.0f, 530.0f, static_cast<float>(p), 8.0f, 0.1f),
                (0.0133071 + 2.14617e-5 * 70 - 4.96027e-9 * 4900) / 0.1, 1e-5);
}

TEST(AirGapFilm, ExactBoundaryTakesTheHigherRegime) {
    // p chosen so that Gr is exactly 2000 with |dT| = 1 and L = 1: G = 2000.
    const double T = 70.0;
    const double g0 = (4.19174 - 0.0357423 * T + 0.000130881 * T * T - 1.77975e-7 * T * T * T) * 1e6;
    const float p = static_cast<float>(std::sqrt(2000.0 / g0));
    const float h = CONVEC(531.0f, 530.0f, 530.0f, p, 1.0f, 1.0f);
    const double k = 0.0133071 + 2.14617e-5 * T - 4.96027e-9 * T * T;
    // Either Gr lands on 2000 or a float hair beside it: the two regimes
    // differ by 0.18 x 2000^0.25 = 1.2 against 1, so the value tells which.
    EXPECT_GT(h, k * 1.1);
}

TEST(RandomNumbers, RecurrenceAndOneSequenceForEveryUser) {
    float a = 0.5f, b = 0.5f;
    std::int64_t state = static_cast<std::int64_t>(0.5 * 566927.0);
    for (int k = 0; k < 1000; ++k) {
        const std::int64_t j = (3612 * state + 5701) % 566927;
        const double expect = (static_cast<double>(j) + 0.5) / 566927.0;
        const float x = DRAND(a);
        EXPECT_NEAR(x, expect, 1e-6);
        EXPECT_GT(x, 0.0f);
        EXPECT_LT(x, 1.0f);
        EXPECT_EQ(DRAND(b), x);
        state = static_cast<std::int64_t>(static_cast<float>(expect) * 566927.0f);
    }
}

}  // namespace
}  // namespace engine::loads_test

namespace engine::loads_test {
namespace {

namespace Wn = ldw::window;

// A wall with one window; the window heat balance is not part of these
// tests, so the hour stops where it is called, after the windows' states.
struct WindowWall : Space {
    static constexpr std::int64_t kWindow = 4500, kGlass = 4900, kAltGlass = 5200;
    WindowWall() {
        auto& aa = rs.aa;
        withWall();
        rs.lds.lens.setI(lens::kMwnlen, 330);
        aa.setI(kWall + W::kWindowCount, 1);
        aa.setI(kWall + W::kFirstWindow, static_cast<std::int32_t>(kWindow));
        aa.setI(kWindow + Wn::kGlassType, static_cast<std::int32_t>(kGlass));
        aa.setR(kGlass + ldw::glass::kSolar1, 0.8f);
        aa.setR(kGlass + ldw::glass::kSolar2, 0.7f);
        aa.setI(kGlass + ldw::glass::kForm, -1);
        aa.setR(kGlass + ldw::glass::kPolynomial, 0.8f);  // a constant transmittance
        aa.setR(kAltGlass + ldw::glass::kSwitched, 0.2f);
        aa.setR(kWindow + Wn::kManualProbability, 1.0f);
    }
    void sunUp(float direct) {
        auto& s = rs.lds.sund;
        s.setI(sund::kSunUp, 1);
        s.setR(sund::kCosZenith, 0.5f);
        s.setR(sund::kCosX, 0.0f);
        s.setR(sund::kCosY, 0.8f);
        rs.aa.setR(kWall + 127, 1.0f);  // sine of the tilt
        rs.aa.setR(kWall + 126, 1.0f);  // cosine of the azimuth
        rs.sim.weath.setR(wth::kDirectNormal, direct);
        rs.sim.weath.setR(wth::kDiffuseHorizontal, 0.0f);
    }
    std::int32_t state() {
        rs.sim.wctrl.setI(wctrl::kStatus, 0);
        startHour();
        // The device state is set before the window heat balance runs; the
        // fixture's glass is not a complete glass type, so the balance may stop.
        try {
            CALEXT(rs, kSpace);
        } catch (const RunAborted&) {
        }
        return rs.aa.i(kWindow + Wn::kDeviceState);
    }
};

TEST(WindowStates, ShadingDeviceByItsSchedulesAndType) {
    {
        WindowWall w;  // no device
        EXPECT_EQ(w.state(), 0);
    }
    {
        WindowWall w;  // a device schedule of 1: open
        w.rs.aa.setI(WindowWall::kWindow + Wn::kDeviceType, 1);
        w.rs.aa.setI(WindowWall::kWindow + Wn::kDeviceSchedule, w.constant(1.0f));
        EXPECT_EQ(w.state(), 1);
    }
    {
        WindowWall w;  // scheduled closed without controls
        w.rs.aa.setI(WindowWall::kWindow + Wn::kDeviceType, 1);
        w.rs.aa.setI(WindowWall::kWindow + Wn::kDeviceSchedule, w.constant(0.5f));
        EXPECT_EQ(w.state(), 3);
    }
    {
        WindowWall w;  // a solar control: closed when the sun on the window passes 100
        w.sunUp(200.0f);
        w.rs.aa.setI(WindowWall::kWindow + Wn::kDeviceType, 1);
        w.rs.aa.setI(WindowWall::kWindow + Wn::kDeviceSchedule, w.constant(0.5f));
        w.rs.aa.setI(WindowWall::kWindow + Wn::kSolarControl, w.constant(100.0f));
        EXPECT_EQ(w.state(), 2);
        EXPECT_NEAR(w.rs.aa.r(WindowWall::kWindow + Wn::kUnshadedDirect), 160.0f, 1e-3f);  // 200 x cos 36.9 deg
        // WINV keeps the window heat balance's values: the unshaded direct on the window.
        EXPECT_NEAR(w.rs.lds.winv.r(winv::kDirect), 160.0f, 1e-3f);
        w.rs.sim.weath.setR(wth::kDirectNormal, 100.0f);
        EXPECT_EQ(w.state(), 1);
    }
    {
        WindowWall w;  // a device type of 3 or more is always closed
        w.rs.aa.setI(WindowWall::kWindow + Wn::kDeviceType, 3);
        EXPECT_EQ(w.state(), 2);
    }
}

TEST(WindowStates, SwitchableGlazingBetweenItsSetPoints) {
    WindowWall w;
    auto& aa = w.rs.aa;
    w.sunUp(200.0f);
    aa.setI(WindowWall::kWindow + Wn::kAlternateGlass, static_cast<std::int32_t>(WindowWall::kAltGlass));
    aa.setI(WindowWall::kWindow + Wn::kSwitchControl, 6);  // the outdoor dry-bulb
    aa.setR(WindowWall::kWindow + Wn::kSwitchLow, 50.0f);
    aa.setR(WindowWall::kWindow + Wn::kSwitchHigh, 90.0f);
    struct Case {
        float outdoor, unswitched;
    };
    for (const Case c : {Case{40.0f, 1.0f}, Case{70.0f, 20.0f / 40.00001f}, Case{95.0f, 0.0f}}) {
        w.outdoor(c.outdoor);
        w.state();
        EXPECT_NEAR(aa.r(WindowWall::kWindow + Wn::kUnswitched), c.unswitched, 1e-5f) << c.outdoor;
        EXPECT_NEAR(aa.r(WindowWall::kWindow + Wn::kSolar2), (1.0f - c.unswitched) * 0.2f + c.unswitched * 0.7f, 1e-5f);
    }
}

}  // namespace
}  // namespace engine::loads_test
