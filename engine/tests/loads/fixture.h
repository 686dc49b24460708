// A space with hand-built records in the work array for the tests of the
// space hour (CALEXT, CALOTH): one space, one exterior wall, its
// construction, a door, schedules of 24 hourly values, a weighting-factor
// record and the load history. Word positions are the loads program's
// (engine/lds/driver_words.h).
#pragma once

#include <cmath>
#include <vector>

#include "engine/lds/blocks.h"
#include "engine/lds/driver_words.h"
#include "engine/lds/loads.h"
#include "engine/runstate.h"
#include "engine/weather.h"

namespace engine::loads_test {

namespace S = ldw::space;
namespace W = ldw::wall;
namespace D = ldw::door;
namespace C = ldw::construction;

struct Space {
    RunState rs{60000};
    static constexpr std::int64_t kSpace = 1000, kWall = 2000, kCons = 3000, kDoorCons = 3200, kDoor = 4000,
                                  kWallHistory = 5000, kWf = 6000, kHistory = 7000, kSchedules = 10000;
    int nextSchedule = 0;

    Space() {
        auto& aa = rs.aa;
        rs.sim.iax.setI(iax::kTop, 50000);
        rs.lds.lens.setI(lens::kMxlen, 140);
        rs.lds.lens.setI(lens::kMdrlen, 90);
        rs.lds.lens.setI(lens::kMzlen, 280);
        rs.sim.wctrl.setI(wctrl::kQuiet, 1);
        // Weather: no sun, 20 F outdoors, calm unless a test sets wind.
        outdoor(20.0f);
        auto& w = rs.sim.weath;
        w.setR(wth::kPressure, 29.92f);
        w.setR(wth::kHumidity, 0.002f);
        w.setR(wth::kDewPoint, -20.0f);
        w.setR(wth::kWetBulb, 18.0f);
        w.setR(wth::kWindSpeed, 0.0f);
        w.setR(wth::kWindDir, 0.0f);
        w.setR(wth::kSkyEmissivity, 0.8f);
        w.setR(wth::kGroundTemp, 510.0f);
        rs.lds.sund.setI(sund::kSunUp, 0);
        rs.lds.const_.setR(const_::kQuarterPi, 0.78539816f);
        rs.sim.time.setI(time_::kHour, 1);
        rs.sim.time.setI(time_::kScheduleHour, 1);
        rs.sim.time.setI(time_::kMonth, 1);
        // The space: 70 F, 1000 ft2, 10000 ft3, no walls yet.
        aa.setR(kSpace + S::kTemperature, 530.0f);
        aa.setR(kSpace + S::kFloorArea, 1000.0f);
        aa.setR(kSpace + S::kVolume, 10000.0f);
        aa.setR(kSpace + S::kMultiplier, 1.0f);
        aa.setR(kSpace + S::kFloorMultiplier, 1.0f);
        aa.setR(kSpace + S::kLightMultiplier, 1.0f);
        aa.setR(kSpace + S::kWindFactor, 1.0f);
        aa.setI(kSpace + S::kHistory, static_cast<std::int32_t>(kHistory));
        aa.setI(kSpace + S::kFirstWall, static_cast<std::int32_t>(kWall));
        // The wall: 400 ft2 facing the wind, vertical, quick, U 0.1.
        aa.setI(kWall + W::kConstruction, static_cast<std::int32_t>(kCons));
        aa.setR(kWall + W::kArea, 400.0f);
        aa.setR(kWall + W::kMultiplier, 1.0f);
        aa.setR(kWall + W::kTilt, 1.5707963f);
        aa.setR(kWall + W::kCosTilt, 0.0f);
        aa.setR(kWall + W::kSkyFormFactor, 1.0f);
        aa.setR(kWall + W::kEmissivity, 0.0f);
        aa.setR(kWall + W::kLastOutside, 500.0f);
        aa.setR(kCons + C::kUValue, 0.1f);
        aa.setR(kCons + C::kAbsorptance, 0.7f);
        aa.setI(kCons + C::kRoughness, 3);
        aa.setR(kDoorCons + C::kUValue, 0.5f);
        aa.setI(kDoorCons + C::kRoughness, 3);
    }
    void outdoor(float f) {
        rs.sim.weath.setR(wth::kDryBulb, f);
        rs.sim.weath.setR(wth::kDryBulbR, f + 460.0f);
    }
    void withWall() { rs.aa.setI(kSpace + S::kWallCount, 1); }
    void withDoor(float area) {
        auto& aa = rs.aa;
        aa.setI(kWall + W::kDoorCount, 1);
        aa.setI(kWall + W::kFirstDoor, static_cast<std::int32_t>(kDoor));
        aa.setI(kDoor + D::kConstruction, static_cast<std::int32_t>(kDoorCons));
        aa.setR(kDoor + D::kArea, area);
        aa.setR(kDoor + D::kMultiplier, 1.0f);
        aa.setR(kDoor + D::kLastOutside, 500.0f);
    }
    // A schedule of 24 hourly values; returns the pointer word the space
    // record holds (the word before the day-schedule pointer).
    std::int32_t schedule(const std::vector<float>& hours) {
        auto& aa = rs.aa;
        const std::int64_t q = kSchedules + 40 * nextSchedule++;
        const std::int64_t day = q + 5;
        aa.setI(q + 1, static_cast<std::int32_t>(day));
        for (int h = 1; h <= 24; ++h) aa.setR(day + h, hours[static_cast<std::size_t>((h - 1) % hours.size())]);
        return static_cast<std::int32_t>(q);
    }
    std::int32_t constant(float v) { return schedule({v}); }
    // Weighting factors (V0, V1, V2, W1, W2) of the five groups.
    void weighting(const float (&group)[5][5]) {
        auto& aa = rs.aa;
        rs.lds.size.setI(size_::kNwf, 1);
        aa.setI(kSpace + S::kWeighting, static_cast<std::int32_t>(kWf));
        for (int g = 0; g < 5; ++g)
            for (int k = 0; k < 5; ++k) aa.setR(kWf + 10 + 5 * g + k, group[g][k]);
    }
    // The space-hour start the day routine makes before CALEXT and CALOTH.
    void startHour() {
        auto& z = rs.lds.drv.znewhr;
        auto& aa = rs.aa;
        z.setR(znewhr::kAirTemp, aa.r(kSpace + S::kTemperature));
        z.setI(znewhr::kInfMethod, aa.i(kSpace + S::kInfMethod));
        z.clear(3, 35);
        z.clear(37, 39);
        z.setR(znewhr::kWind, rs.sim.weath.r(wth::kWindSpeed) * aa.r(kSpace + S::kWindFactor));
        z.setR(znewhr::kConductance, aa.r(kSpace + S::kConductanceStart));
    }
    void hour() {
        startHour();
        if (rs.aa.i(kSpace + S::kWallCount) > 0) CALEXT(rs, kSpace);
        CALOTH(rs, kSpace);
        rs.lds.clcflg.setI(clc::kFirstHour, 0);
        rs.lds.clcflg.setI(clc::kFirstDayOfPeriod, 0);
    }
    float z(int k) const { return rs.lds.drv.znewhr.r(k); }
};

// The exterior film coefficient of the loads program's exterior-film
// routine, written again in double from its formulas (radiative part 0:
// emissivity 0), for a vertical surface.
inline double filmVertical(double surfaceR, double airR, double wind, bool leeward, int roughness) {
    const double dt = std::fabs(surfaceR - airR);
    // At exactly pi/2 the routine takes the first natural-convection fit
    // for either sign of the difference.
    const double hn = 1.375 * std::pow(dt, 0.33) / 7.238;
    const double hf = leeward ? 0.391 * std::pow(wind, 0.614) : 0.289 * std::pow(wind, 0.89);
    double hc = std::sqrt(hn * hn + hf * hf);
    const double k[5] = {2.10, 1.67, 1.52, 1.13, 1.11};
    if (roughness >= 1 && roughness <= 5) hc = hn + (hc - hn) * k[roughness - 1];
    return hc;
}

}  // namespace engine::loads_test
