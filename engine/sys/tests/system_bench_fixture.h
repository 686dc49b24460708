// The work-array layout the air-side benchmarks share: one system at word
// 100 with five zones from word 2000 and their zone-in-system entries from
// word 5000; the system made current, the zones' common words, and the hour's
// zone loads replayed; for the deck systems the air constants, full flow and
// a daily cycle of outdoor air and zone loads.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/runstate.h"
#include "engine/sys/deck.h"
#include "engine/sys/frame.h"
#include "engine/weather.h"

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

// The hour's loads replayed on every zone: `load` on the middle zone, 1,500
// Btu/hr more on each zone after it and less on each before.
inline void replayLoads(engine::RunState& rs, std::int32_t entryLen, float load) {
    for (int k = 0; k < kZoneCount; ++k) replayLoad(rs, k, entryLen, load + 1500.0f * static_cast<float>(k - 2));
}

// The air constants of the deck systems (sea-level air, 1.08 and 4,774.5
// factors, the kW/Btu conversions) and the station pressure.
inline void deckConstants(engine::RunState& rs) {
    namespace deck = engine::deck;
    namespace miscd = engine::miscd;
    auto& md = rs.sys.miscd;
    md.setR(engine::frame::kCons1, 1.08f);
    md.setR(deck::miscw::kCons2, 4774.5f);
    md.setR(deck::miscw::kCons3, 1.0f);
    md.setR(deck::miscw::kMassFactor, 4.5f);
    md.setR(miscd::kBtuToKw, 1.0f / 3412.97f);
    md.setR(miscd::kKwToBtu, 3412.97f);
    rs.sim.weath.setR(engine::wth::kPressure, 29.92f);
}

// Zone k conditioned as above with a unit multiplier and 1,000 ft2, an 800
// Btu/hr latent load and 1,000 cfm design flow.
inline void deckZone(engine::RunState& rs, int k, std::int32_t entryLen) {
    conditionedZone(rs, k, entryLen, 1.0f, 1000.0f);
    rs.aa.setR(zoneAt(k) + engine::frame::zonew::kLatent, 800.0f);
    rs.aa.setR(entryAt(k, entryLen) + engine::deck::zisw::kCfmZ, 1000.0f);
}

// Supply and return fans at full flow for the hour.
inline void fullFlow(engine::RunState& rs) {
    rs.sys.systd.setR(engine::frame::systd::kFlowRatio, 1.0f);
    rs.sys.shp.setR(engine::frame::shpw::kFanFr, 1.0f);
    rs.sys.shp.setR(engine::frame::shpw::kFanFr2, 1.0f);
    rs.sys.rsvvtd.setR(3, 1.0f);
}

// A new hour of a deck system: its hour words cleared (the system's words
// 1 to `systdWords`), fan, heating and cooling on at full flow.
inline void deckHour(engine::RunState& rs, int systdWords) {
    rs.sys.systd.clear(1, systdWords);
    rs.sys.shp.clear(1, 60);
    rs.sys.dsystd.clear();
    systemOn(rs);
    fullFlow(rs);
}

// The hour's outdoor air at dry bulb `tdb` and humidity ratio `w`, in the
// weather words and the deck words, the economizer limit out of reach.
inline void outdoorAir(engine::RunState& rs, float tdb, float w) {
    namespace dsystd = engine::deck::dsystd;
    rs.sim.weath.setR(engine::wth::kDryBulb, tdb);
    rs.sim.weath.setR(engine::wth::kHumidity, w);
    rs.sys.dsystd.setR(dsystd::kToa, tdb);
    rs.sys.dsystd.setR(dsystd::kWoa, w);
    rs.sys.dsystd.setR(dsystd::kTecon, 199.0f);
}

// Hour h of a daily cycle: outdoor air swinging 25 F about 55 F at 0.008
// humidity, the zone loads swinging 12,000 Btu/hr with a weekly step.
inline void dailyCycle(engine::RunState& rs, int h, std::int32_t entryLen) {
    const float swing = std::sin(static_cast<float>(h % 24) * 0.2618f);
    outdoorAir(rs, 55.0f + 25.0f * swing, 0.008f);
    replayLoads(rs, entryLen, 12000.0f * swing + 1000.0f * static_cast<float>(h % 7));
}

}  // namespace sysbench
