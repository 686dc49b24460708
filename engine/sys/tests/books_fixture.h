// A system record built word by word in the work array for the
// bookkeeping tests: one system with two conditioned zones, a building
// summary record and an hourly buffer at fixed work-array indices.
#pragma once

#include <memory>
#include <string>

#include "engine/runstate.h"
#include "engine/sys/hvac.h"
#include "engine/sys/records.h"
#include "engine/weather.h"

namespace books_test {

using namespace engine;
namespace ar = engine::airrec;

// One system of type `type` with two conditioned zones, a summary record
// and an hourly buffer, placed at fixed work-array indices.
struct Books {
    static constexpr std::int32_t kSys = 1000, kZis = 3000, kZone = 5000, kSum = 7000, kBuf = 8000;
    std::unique_ptr<RunState> owner = std::make_unique<RunState>(20000);
    RunState& rs = *owner;
    explicit Books(int type = 13) {
        auto& p = rs.sys.ptrsys;
        p.setI(ptrsys::kSystems, 1);
        p.setI(ptrsys::kFirstSystem, kSys);
        p.setI(ptrsys::kSystemLength, ar::kSystemLength);
        p.setI(ptrsys::kCurrentSystem, kSys);
        p.setI(ptrsys::kZoneInSystemLength, 600);
        p.setI(ptrsys::kSystemReportCount, 3);
        rs.plt.ptrplt.setI(ptrplt_air::kSummary, kSum);
        auto& aa = rs.aa;
        aa.setI(kSys + ar::sys::kType, type);
        aa.setI(kSys + ar::sys::kZoneCount, 2);
        aa.setI(kSys + ar::sys::kFirstZoneEntry, kZis);
        for (int j = 0; j < 2; ++j) {
            aa.setI(kZis + 600 * j + ar::zis::kZone, kZone + 400 * j);
            aa.setI(kZone + 400 * j + ar::zone::kType, 1);
            aa.setR(kZone + 400 * j + 192, 100.0f * (j + 1));  // weights 100 and 200
            aa.setR(kZone + 400 * j + ar::zone::kMultiplier, 1.0f);
        }
        rs.sys.miscd.setR(miscd::kBtuToKw, 0.25f);  // a round factor keeps the sums exact
        rs.sys.miscd.setR(miscd_air::kBldgP, 29.92f);
        rs.sys.deshrq.setI(air::deshrq::kPass, 8);
        rs.sys.deshrq.setI(air::deshrq::kWarmups, 7);
        rs.sim.time.setI(time_::kMonth, 7);
        for (int m = 1; m <= 12; ++m) rs.sim.time.setTxt(time_::kMonthNames - 1 + m, 1, "M" + std::to_string(m));
        aa.setR(kSys + 594, 1.0f);
    }
    void select(int k) { rs.sim.report.setI(report::entry(k, 2), 1); }
    float S(int n) const { return rs.aa.r(kSys + n); }
    std::int32_t SI(int n) const { return rs.aa.i(kSys + n); }
    // The hour loop's part before the bookkeeping: time, keys, cleared words.
    void hour(int day, int h, float db, float wb) {
        rs.sim.time.setI(time_::kDay, day);
        rs.sim.time.setI(time_::kHour, h);
        rs.sys.ptrsys.setI(ptrsys::kHourKey, day * 32 + h);
        const std::int32_t wk = static_cast<std::int32_t>(db + 128.1f) * 256 + static_cast<std::int32_t>(wb + 128.1f);
        rs.sys.ptrsys.setI(ptrsys::kWeatherKey, wk);
        rs.sim.weath.setR(wth::kDryBulb, db);
        for (int n : {421, 422, 423, 779}) rs.aa.setR(kSys + n, 0.0f);
        for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 473, 474}) rs.aa.setR(kSum + n, 0.0f);
        rs.sys.books.buildingHour = 0;
        rs.sim.time.setI(time_::kScheduleHour, h);
        rs.sys.systd.clear(1, air::systd::kSize);
    }
};


}  // namespace books_test
