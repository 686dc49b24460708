// A hand-built air side in the work array for the system-type frame's
// tests: one system record, its zone data and zone-in-system records, and
// the loop state the hour loop would leave (PTRSYS, the hour's flags, the
// air factors), with schedule values given by the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/services.h"
#include "engine/sys/records.h"
#include "engine/sys/frame.h"
#include "engine/sys/routines.h"
#include "engine/weather.h"
#include "platform/msgbox.h"
#include "test_util.h"

namespace frametest {

using namespace engine;
using namespace engine::frame;

inline constexpr std::int32_t kSystem = 1000;   // system record
inline constexpr std::int32_t kZones = 3000;    // first zone data record
inline constexpr std::int32_t kZoneLen = 400;
inline constexpr std::int32_t kEntries = 6000;  // first zone-in-system record
inline constexpr std::int32_t kEntryLen = 600;
inline constexpr std::int32_t kFree = 14000;    // curves, Trombe records, reset records ...
inline constexpr float kBtuToKw = 1.0f / 3412.97f;

class Frame : public ::testing::Test {
protected:
    test::RunFixture fx{60000};
    RunState& rs = fx.rs;
    WorkArray& aa = rs.aa;
    platform::ScopedMessageBoxCapture boxes;
    std::map<std::int32_t, float> schedules;  // schedule word -> value of the hour

    void SetUp() override {
        INITIALSIM(rs);
        GETAA(rs, 50000);
        rs.sys.frame.scheduleValue = [this](const RunState&, std::int32_t j) {
            auto it = schedules.find(j);
            return it == schedules.end() ? 1.0f : it->second;
        };
        rs.sys.miscd.setR(kCons1, 1.08f);
        rs.sys.miscd.setR(miscd::kBtuToKw, kBtuToKw);
        rs.sys.miscd.setR(miscd::kKwToBtu, 1.0f / kBtuToKw);
        rs.sim.weath.setR(wth::kDryBulb, 50.0f);
        rs.sim.weath.setR(wth::kPressure, 29.92f);
        rs.sim.time.setI(time_::kMonth, 7);
        rs.sim.time.setI(time_::kDay, 4);
        rs.sim.time.setI(time_::kHour, 14);
        rs.sim.time.setI(time_::kScheduleHour, 14);
        aa.setTxt(kSystem, 8, "SYS-1");
        system(1, 1);
    }
    // The current system of type `type` with n zones (zone k in entry k).
    void system(int type, int n) {
        auto& ps = rs.sys.ptrsys;
        ps.setI(ptrsys::kCurrentSystem, kSystem);
        ps.setI(ptrsys::kSystemType, type);
        ps.setI(ptrsys::kSystemZones, n);
        ps.setI(ptrsys::kFirstZoneInSystem, kEntries);
        ps.setI(ptrsys::kZoneInSystemLength, kEntryLen);
        ps.setI(ptrsys::kFirstZone, kZones);
        ps.setI(ptrsys::kZoneLength, kZoneLen);
        ps.setI(ptrsys::kCurrentZoneInSystem, kEntries);
        ps.setI(ptrsys::kCurrentZone, kZones);
        ps.setI(ptrsys::kZoneNumber, 1);
        aa.setI(kSystem + 20, type);
        aa.setI(kSystem + 8, n);
        aa.setI(kSystem + sysw::kZoneTemperatureSwitch, 1);
        for (int k = 1; k <= n; ++k) {
            aa.setI(entry(k) + zisw::kZone, zone(k));
            aa.setTxt(zone(k), 8, "ZONE-" + std::to_string(k));
            aa.setI(zone(k) + zonew::kType, 1);
            aa.setR(zone(k) + zonew::kMultiplier, 1.0f);
        }
        hour();
    }
    // The hour's flags as the hour loop leaves them.
    void hour() {
        auto& sd = rs.sys.systd;
        sd.setR(systd::kFanOn, 1.0f);
        sd.setR(systd::kHeatOn, 1.0f);
        sd.setR(systd::kCoolOn, 1.0f);
        sd.setR(systd::kFlowRatio, 1.0f);
        rs.sys.shp.setR(shpw::kFanFr, 1.0f);
        rs.sys.shp.setR(shpw::kFanFr2, 1.0f);
        rs.sys.ddsdat.setR(ddsdat::kHotDeckFan, 1.0f);
        rs.sys.rsvvtd.setR(1, 1.0f);
        rs.sys.rsvvtd.setR(2, 1.0f);
        rs.sys.rsvvtd.setR(3, 1.0f);
    }
    static std::int32_t zone(int k) { return kZones + (k - 1) * kZoneLen; }
    static std::int32_t entry(int k) { return kEntries + (k - 1) * kEntryLen; }
    // Makes zone k current.
    void current(int k) {
        rs.sys.ptrsys.setI(ptrsys::kCurrentZoneInSystem, entry(k));
        rs.sys.ptrsys.setI(ptrsys::kCurrentZone, zone(k));
        rs.sys.ptrsys.setI(ptrsys::kZoneNumber, k);
    }
    float S(int w) const { return aa.r(kSystem + w); }
    void setS(int w, float v) { aa.setR(kSystem + w, v); }
    void setSI(int w, std::int32_t v) { aa.setI(kSystem + w, v); }
    float Z(int k, int w) const { return aa.r(zone(k) + w); }
    void setZ(int k, int w, float v) { aa.setR(zone(k) + w, v); }
    void setZI(int k, int w, std::int32_t v) { aa.setI(zone(k) + w, v); }
    float E(int k, int w) const { return aa.r(entry(k) + w); }
    void setE(int k, int w, float v) { aa.setR(entry(k) + w, v); }
    void setEI(int k, int w, std::int32_t v) { aa.setI(entry(k) + w, v); }
    // A linear curve c1 + c2 x at work-array index j (no limits).
    std::int32_t linearCurve(std::int32_t j, float c1, float c2) {
        aa.setTxt(j, 8, "LINEAR");
        aa.setI(j + 47, 1);
        aa.setR(j + 13, -1.0e10f);
        aa.setR(j + 14, 1.0e10f);
        aa.setR(j + 16, -1.0e10f);
        aa.setR(j + 17, 1.0e10f);
        aa.setR(j + 20, -1.0e10f);
        aa.setR(j + 21, 1.0e10f);
        aa.setR(j + 27, c1);
        aa.setR(j + 28, c2);
        return j;
    }
    std::string listingText() {
        std::string s;
        for (auto& l : fx.listing()) s += l + "\n";
        return s;
    }
};

}  // namespace frametest
