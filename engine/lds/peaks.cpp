/*
 * Keeps the building's heating and cooling peaks, each with the weather and load components of its
 * hour, and rounds reals to integers. PEAKCK picks the side by the load's sign, tests the hour
 * window and the stored peak, then overwrites that side's words together. The peaks must be zeroed
 * before a pass, as lsStartPass does.
 */
#include "engine/lds/peaks.h"

#include <cmath>

#include "engine/lds/blocks.h"
#include "engine/weather.h"

namespace engine {

namespace {

bool inWindow(const RunState& rs, int firstWord, int lastWord) {
    const auto& p = rs.lds.bldpk;
    const std::int32_t first = p.i(firstWord), last = p.i(lastWord);
    if (first == 0 && last == 0) return true;  // no window given: every hour
    const std::int32_t h = rs.sim.time.i(time_::kScheduleHour);
    // Both ends count; a first hour later than the last matches no hour.
    return h >= first && h <= last;
}

}  // namespace

void PEAKCK(RunState& rs, const float* loads, const float* components) {
    auto& p = rs.lds.bldpk;
    const auto& w = rs.sim.weath;
    const auto& t = rs.sim.time;
    const float load = loads[0];
    // A zero load takes the cooling side but cannot replace a peak that starts at 0.
    const bool cooling = load >= 0.0f;
    if (cooling) {
        // The strict test keeps the earlier hour on ties, unlike the space peaks in lsSpaceHour.
        if (!inWindow(rs, bldpk::kCoolFirstHour, bldpk::kCoolLastHour) || !(load > p.r(bldpk::kCoolLoad))) return;
    } else {
        if (!inWindow(rs, bldpk::kHeatFirstHour, bldpk::kHeatLastHour) || !(load < p.r(bldpk::kHeatLoad))) return;
    }
    // July 21, hour 15 packs to 7168 + 672 + 15 = 7855, which a float holds exactly.
    const float packed =
        static_cast<float>(t.i(time_::kMonth) * 1024 + t.i(time_::kDay) * 32 + t.i(time_::kHour));
    // The building has no one space-load record: the value kept beside the
    // solar and cloud values is the hour's wind speed.
    p.setR(cooling ? bldpk::kCoolLoad : bldpk::kHeatLoad, load);
    p.setR(cooling ? bldpk::kCoolSecond : bldpk::kHeatSecond, loads[1]);
    p.setR(cooling ? bldpk::kCoolTime : bldpk::kHeatTime, packed);
    p.setR(cooling ? bldpk::kCoolDryBulb : bldpk::kHeatDryBulb, w.r(wth::kDryBulb));
    p.setR(cooling ? bldpk::kCoolWetBulb : bldpk::kHeatWetBulb, w.r(wth::kWetBulb));
    p.setR(cooling ? bldpk::kCoolHumidity : bldpk::kHeatHumidity, w.r(wth::kHumidity));
    p.setR(cooling ? bldpk::kCoolSolar : bldpk::kHeatSolar, w.r(wth::kSolarA));
    p.setR(cooling ? bldpk::kCoolCloud : bldpk::kHeatCloud, w.r(wth::kCloudAmount));
    p.setR(cooling ? bldpk::kCoolWind : bldpk::kHeatWind, w.r(wth::kWindSpeed));
    const int first = cooling ? bldpk::kCoolComponents : bldpk::kHeatComponents;
    const int n = cooling ? bldpk::kCoolComponentCount : bldpk::kHeatComponentCount;
    for (int k = 0; k < n; ++k) p.setR(first + k, components[k]);
}

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
std::int32_t IROUND(float x) {
    return static_cast<std::int32_t>(x >= 0.0f ? std::trunc(x + 0.5f) : std::trunc(x - 0.5f));
}

}  // namespace engine
