// The work-array layout the air-side benchmarks share: one system at word
// 100 with five zones from word 2000 and their zone-in-system entries from
// word 5000; the system made current, the zones' common words, and the hour's
// zone loads replayed.
#pragma once

#include <cstdint>

#include "engine/runstate.h"
#include "engine/sys/frame.h"

namespace sysbench {

constexpr std::int32_t kSystem = 100, kZones = 2000, kZoneLen = 400, kEntries = 5000;
constexpr int kZoneCount = 5;

inline std::int32_t zoneAt(int k) { return kZones + k * kZoneLen; }
inline std::int32_t entryAt(int k, std::int32_t entryLen) { return kEntries + k * entryLen; }

// The system of type `type` current, its zones following their temperatures.
inline void currentSystem(engine::RunState& rs, int type, std::int32_t entryLen) {
    auto& ps = rs.sys.ptrsys;
    ps.setI(engine::ptrsys::kCurrentSystem, kSystem);
    ps.setI(engine::ptrsys::kSystemType, type);
    ps.setI(engine::ptrsys::kSystemZones, kZoneCount);
    ps.setI(engine::ptrsys::kFirstZoneInSystem, kEntries);
    ps.setI(engine::ptrsys::kZoneInSystemLength, entryLen);
    rs.aa.setI(kSystem + 20, type);
    rs.aa.setI(kSystem + engine::frame::sysw::kZoneTemperatureSwitch, 1);
}

// Zone k as a conditioned zone: its entry pointing at it, the temperature
// deviation words (slopes 1.5, -1.2, 0.1; P1 -0.8, P2 0.05 about 72 F with a
// 1 F half range), the entry's last temperatures 72 F and set points 68/76 F.
inline void conditionedZone(engine::RunState& rs, int k, std::int32_t entryLen, float multiplier, float floorArea) {
    namespace zonew = engine::frame::zonew;
    namespace zisw = engine::frame::zisw;
    auto& aa = rs.aa;
    const std::int32_t z = zoneAt(k), e = entryAt(k, entryLen);
    aa.setI(e, z);
    aa.setI(z + zonew::kType, 1);
    aa.setR(z + zonew::kMultiplier, multiplier);
    aa.setR(z + zonew::kFloorArea, floorArea);
    aa.setR(z + 173, 1.5f);
    aa.setR(z + 174, -1.2f);
    aa.setR(z + 175, 0.1f);
    aa.setR(z + zonew::kP1, -0.8f);
    aa.setR(z + zonew::kP2, 0.05f);
    aa.setR(z + zonew::kRefT, 72.0f);
    aa.setR(z + zonew::kHalfRange, 1.0f);
    for (int w = 1; w <= 3; ++w) aa.setR(e + w, 72.0f);
    aa.setR(e + zisw::kHeatSet, 68.0f);
    aa.setR(e + zisw::kCoolSet, 76.0f);
}

// Fan, heating and cooling on for the hour.
inline void systemOn(engine::RunState& rs) {
    auto& sd = rs.sys.systd;
    sd.setR(engine::frame::systd::kFanOn, 1.0f);
    sd.setR(engine::frame::systd::kHeatOn, 1.0f);
    sd.setR(engine::frame::systd::kCoolOn, 1.0f);
}

// Zone k's loads moved back an hour and `load` the hour's load.
inline void replayLoad(engine::RunState& rs, int k, std::int32_t entryLen, float load) {
    const std::int32_t e = entryAt(k, entryLen);
    rs.aa.setR(e + 299, rs.aa.r(e + 298));
    rs.aa.setR(e + 298, rs.aa.r(e + 297));
    rs.aa.setR(e + 297, load);
}

}  // namespace sysbench
