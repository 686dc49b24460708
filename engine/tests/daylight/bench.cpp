// DCOF for a space with two windows and two reference points; DINTIL with
// DLTSYS for one daylit space-hour.
#include <benchmark/benchmark.h>

#include "fixture.h"

namespace {

using namespace engine;
using namespace engine::daylight_test;

// Sets up a room with two reference points and a second window, then times the daylight factor
// calculation and the hourly calculation separately. The hourly benchmark runs DCOF once
// beforehand, because DINTIL works from its factors, and DLTSYS follows DINTIL to turn the
// illuminance into a lighting multiplier.
void twoWindows(Room& r) {
    r.point(2, 3, 4, 2.5f);
    // The fractions add up to 0.9, as DCOF rejects a sum above 1.
    r.aa.setR(kSpace + DS::kZoneFraction, 0.5f);
    r.aa.setR(kSpace + DS::kZoneFraction + 1, 0.4f);
    r.aa.setI(kSpace + lr::space::kWallCount, 2);
    // A west window of 8 x 5 ft.
    r.aa.setI(kWall2 + lr::extwall::kClass, 0);
    r.aa.setR(kWall2 + lr::extwall::kGrossArea, 100.0f);
    r.aa.setI(kWall2 + lr::extwall::kFirstWindow, static_cast<std::int32_t>(kWin2));
    r.aa.setI(kWall2 + lr::extwall::kWindowCount, 1);
    r.aa.setR(kWall2 + extwall::kGroundReflectance, 0.2f);
    r.window(kWin2, kPoly2, 8, 5, 0);
    // The edges run 8 ft along -y and 5 ft up, and their cross product (-40, 0, 0) points west,
    // out of the room.
    const float c[3] = {0, 9, 3}, e1[3] = {0, -8, 0}, e2[3] = {0, 0, 5};
    r.rectangle(kPoly2, c, e1, e2);
    r.reflectances(0.5f, 0.2f, 0.7f);
    r.aa.setI(kWin + daywin::kXDivisions, 0);
    r.aa.setI(kWin + daywin::kYDivisions, 0);
}

void BM_DcofTwoWindowsTwoPoints(benchmark::State& state) {
    Room r;
    twoWindows(r);
    for (auto _ : state) {
        // Restored before each call so that every DCOF starts from the same value.
        r.rs.sim.iax.setI(iax::kTop, 10000);
        DCOF(r.rs);
        benchmark::DoNotOptimize(r.aa.i(kSpace + DS::kBuffer));
    }
}
BENCHMARK(BM_DcofTwoWindowsTwoPoints)->Unit(benchmark::kMillisecond);

void BM_DintilDltsysSpaceHour(benchmark::State& state) {
    Room r;
    twoWindows(r);
    DCOF(r.rs);
    r.sunUp(35.0f);
    auto& d = r.rs.lds.dayl;
    d.clearDiffuse = 1200.0f;
    d.directSun = 3000.0f;
    d.overcastDiffuse = 100.0f;
    for (auto _ : state) {
        DINTIL(r.rs, kSpace);
        DLTSYS(r.rs, kSpace);
        benchmark::DoNotOptimize(r.aa.r(kSpace + DS::kLightingMultiplier));
    }
}
BENCHMARK(BM_DintilDltsysSpaceHour);

}  // namespace

BENCHMARK_MAIN();
