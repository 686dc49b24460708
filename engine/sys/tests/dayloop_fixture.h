// Air-side records laid out by hand in a small work array (schedules with
// their own day values, zones, systems, zone-in-system records and the loads
// day buffer), for the hour loop's tests; and a recorder of the calls of the
// system-type routines the tests install in the dispatch table.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/runstate.h"
#include "engine/sys/blocks.h"
#include "engine/sys/hvac.h"
#include "engine/sys/records.h"

namespace looptest {

using namespace engine;
namespace ar = engine::airrec;

// Work-array layout.
inline constexpr std::int32_t kIts = 1;          // 13-word schedule records
inline constexpr std::int32_t kDayValues = 300;  // schedule n's 24 values after word 300 + 30 (n - 1)
inline constexpr std::int32_t kIz = 1001;       // up to 40 zones
inline constexpr std::int32_t kIs = 20001;      // up to 40 systems
inline constexpr std::int32_t kEntries = 80001; // up to 40 zone-in-system records
inline constexpr std::int32_t kBuffer = 110001; // loads day buffer
inline constexpr std::int32_t kFree = 120001;   // for sub-records of a test

struct Hand {
    std::unique_ptr<RunState> rs = std::make_unique<RunState>(150000);
    int schedules = 0, zones = 0, systems = 0, entries = 0;
    int hourBlock = 11;

    explicit Hand(int nsched = 8) : schedules(nsched) {
        auto& p = rs->sys.ptrsys;
        p.setI(ptrsys::kSchedules, nsched);
        p.setI(ptrsys::kFirstSchedule, kIts);
        p.setI(ptrsys::kFirstZone, kIz);
        p.setI(ptrsys::kZoneLength, ar::kZoneLength);
        p.setI(ptrsys::kFirstSystem, kIs);
        p.setI(ptrsys::kSystemLength, ar::kSystemLength);
        p.setI(ptrsys::kZoneInSystemLength, ar::kZoneEntryLength);
        p.setI(ptrsys::kFirstZoneEntry, kEntries);
        for (int n = 1; n <= nsched; ++n) {
            rs->aa.setI(dayPointerWord(n), kDayValues + 30 * (n - 1));
            setSchedule(n, 1.0f);
        }
        rs->sys.miscd.setR(miscd_air::kBldgP, 29.921f);
        rs->sys.miscd.setR(miscd_air::kCons1, 1.08f);
        rs->sys.miscd.setR(miscd_air::kCons2, 4790.0f);
        rs->sys.miscd.setR(miscd_air::kCons3, 0.363f);
        rs->sim.weath.setR(wth_pressure(), 29.921f);
        rs->sim.wctrl.setI(wctrl::kQuiet, 1);
        rs->sim.time.setI(time_::kHour, 1);
        rs->sim.time.setI(time_::kScheduleHour, 1);
        rs->sim.time.setI(time_::kDay, 1);
        rs->sim.time.setI(time_::kMonth, 1);
        auto& b = rs->sys.bufers;
        b.setI(air::bufers::kBuilding, kBuffer);
        b.setI(air::bufers::kHourBlock, hourBlock);
        b.setI(air::bufers::kBuildingWords, 24 * hourBlock);
        b.setI(air::bufers::kBuildingLength, 24 * hourBlock);
    }
    static int wth_pressure() { return 16; }
    static std::int32_t dayPointerWord(int n) { return kIts + 13 * (n - 1) + 11; }
    // Schedule n's value at every hour, or hour by hour.
    void setSchedule(int n, float v) {
        for (int h = 1; h <= 24; ++h) rs->aa.setR(kDayValues + 30 * (n - 1) + h, v);
    }
    void setSchedule(int n, int hour, float v) { rs->aa.setR(kDayValues + 30 * (n - 1) + hour, v); }
    // A zone data record (conditioned) at loads position `space`.
    std::int64_t addZone(int space = 0) {
        const std::int64_t z = kIz + static_cast<std::int64_t>(zones) * ar::kZoneLength;
        ++zones;
        rs->sys.ptrsys.setI(ptrsys::kZones, zones);
        rs->aa.setTxt(z, 8, "ZONE-" + std::to_string(zones));
        rs->aa.setI(z + ar::zone::kType, 1);
        rs->aa.setR(z + ar::zone::kMultiplier, 1.0f);
        rs->aa.setI(z + ar::zone::kLoadsSpace, space > 0 ? space : zones);
        return z;
    }
    // A system of type `type` serving the given zone data records.
    std::int64_t addSystem(int type, const std::vector<std::int64_t>& zs) {
        const std::int64_t s = kIs + static_cast<std::int64_t>(systems) * ar::kSystemLength;
        ++systems;
        rs->sys.ptrsys.setI(ptrsys::kSystems, systems);
        rs->aa.setTxt(s, 8, "SYS-" + std::to_string(systems));
        rs->aa.setI(s + ar::sys::kType, type);
        rs->aa.setI(s + ar::sys::kZoneCount, static_cast<std::int32_t>(zs.size()));
        rs->aa.setI(s + ar::sys::kFirstZoneEntry, static_cast<std::int32_t>(entry(entries + 1)));
        for (std::int64_t z : zs) {
            ++entries;
            rs->aa.setI(entry(entries), static_cast<std::int32_t>(z));
        }
        rs->sys.ptrsys.setI(ptrsys::kZoneEntries, entries);
        return s;
    }
    static std::int64_t entry(int k) { return kEntries + static_cast<std::int64_t>(k - 1) * ar::kZoneEntryLength; }
    std::int64_t system(int i) const { return kIs + static_cast<std::int64_t>(i - 1) * ar::kSystemLength; }
    std::int64_t zone(int k) const { return kIz + static_cast<std::int64_t>(k - 1) * ar::kZoneLength; }
    // The current hour of the day (and the schedule hour).
    void hour(int h) {
        rs->sim.time.setI(time_::kHour, h);
        rs->sim.time.setI(time_::kScheduleHour, h);
    }
    RunState& operator*() { return *rs; }
    RunState* operator->() { return rs.get(); }
};

// The calls of the test routines installed in the dispatch table.
struct Call {
    int code;
    std::int32_t system;   // PTRSYS system number
    std::int32_t hour;
    std::function<void(RunState&)> extra;
};
inline std::vector<Call>& calls() {
    static std::vector<Call> c;
    return c;
}
// What a test routine does besides recording (looking at words, setting the status).
inline std::function<void(RunState&)>& onCall() {
    static std::function<void(RunState&)> f;
    return f;
}
template <int N>
void recorder(RunState& rs) {
    calls().push_back({N, rs.sys.ptrsys.i(ptrsys::kSystemNumber), rs.sim.time.i(time_::kHour), nullptr});
    if (onCall()) onCall()(rs);
}
template <std::size_t... I>
void installAll(RunState& rs, std::index_sequence<I...>) {
    ((rs.sys.systemTypes[I + 1] = &recorder<static_cast<int>(I + 1)>), ...);
}
// Every type code 1-32 gets its own recorder.
inline void installRecorders(RunState& rs) {
    rs.sys.systemTypes = {};
    installAll(rs, std::make_index_sequence<32>{});
    calls().clear();
    onCall() = nullptr;
}

}  // namespace looptest
