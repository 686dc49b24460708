// The bookkeeping of a year of system hours: bookSystemHour with every
// system report selected (the 14-value report vector, the hour counts, the
// SS-N bins and the SS-J profile), RPTZON for two zones and bookDayEnd.
#include <benchmark/benchmark.h>

#include "engine/runstate.h"
#include "engine/sys/books.h"
#include "engine/sys/hvac.h"
#include "engine/sys/records.h"
#include "engine/sys/routines.h"
#include "engine/weather.h"

using namespace engine;
namespace ar = engine::airrec;

// Times the hourly and daily bookkeeping over a synthetic 365-day year for one system with two
// zones, all held as words in one work array. Each simulated hour gets its time, weather and loads
// first, then bookSystemHour runs, then RPTZON once per zone, and bookDayEnd closes each 24 hours.
// The run state is built once outside the timed loop, so later iterations continue from what
// earlier ones left.
static void BM_BookkeepingYear(benchmark::State& state) {
    constexpr std::int32_t kSys = 1000, kZis = 3000, kZone = 5000, kSum = 7000;
    RunState rs(20000);
    auto& p = rs.sys.ptrsys;
    p.setI(ptrsys::kSystems, 1);
    p.setI(ptrsys::kFirstSystem, kSys);
    p.setI(ptrsys::kSystemLength, ar::kSystemLength);
    p.setI(ptrsys::kCurrentSystem, kSys);
    p.setI(ptrsys::kZoneInSystemLength, 600);
    p.setI(ptrsys::kSystemReportCount, 9);
    rs.plt.ptrplt.setI(ptrplt_air::kSummary, kSum);
    rs.aa.setI(kSys + ar::sys::kType, 13);
    rs.aa.setI(kSys + ar::sys::kZoneCount, 2);
    rs.aa.setI(kSys + ar::sys::kFirstZoneEntry, kZis);
    // The strides must keep the records apart and 600 must equal kZoneInSystemLength: entries sit
    // at 3000 and 3600, their zones at 5000 and 5400.
    for (int j = 0; j < 2; ++j) {
        rs.aa.setI(kZis + 600 * j, kZone + 400 * j);
        rs.aa.setI(kZone + 400 * j + ar::zone::kType, 1);
        rs.aa.setR(kZone + 400 * j + 192, 100.0f);
        rs.aa.setR(kZone + 400 * j + ar::zone::kMultiplier, 1.0f);
    }
    for (int k : {16, 17, 18, 23, 24, 25, 26, 27, 29}) rs.sim.report.setI(report::entry(k, 2), 1);
    rs.sys.deshrq.setI(air::deshrq::kPass, 8);
    rs.sys.deshrq.setI(air::deshrq::kWarmups, 7);
    rs.sys.miscd.setR(miscd_air::kBldgP, 29.92f);
    for (auto _ : state) {
        for (int d = 1; d <= 365; ++d) {
            // Every month counts 31 days, so day 365 becomes month 12, day 24.
            rs.sim.time.setI(time_::kMonth, (d - 1) / 31 + 1);
            rs.sim.time.setI(time_::kDay, (d - 1) % 31 + 1);
            for (int h = 1; h <= 24; ++h) {
                rs.sim.time.setI(time_::kHour, h);
                // Hours stay below 32, so day and hour share one word: day 2, hour 13 gives 77.
                p.setI(ptrsys::kHourKey, ((d - 1) % 31 + 1) * 32 + h);
                rs.sim.weath.setR(wth::kDryBulb, 40.0f + static_cast<float>(h));
                // Cooling varies by hour between 0 and 4800; hour 1 gives 37 % 17 = 3, hence 900.
                rs.sys.systd.setR(6, static_cast<float>((h * 37) % 17) * 300.0f);
                rs.sys.systd.setR(5, -static_cast<float>((h * 11) % 7) * 200.0f);
                rs.sys.systd.setR(23, h > 6 && h < 19 ? 1.0f : 0.0f);
                rs.aa.setR(kSys + 773, 0.009f);
                bookSystemHour(rs);
                for (int j = 0; j < 2; ++j) {
                    // RPTZON takes no zone argument, so its entry is selected here before each
                    // call.
                    p.setI(ptrsys::kCurrentZoneInSystem, kZis + 600 * j);
                    RPTZON(rs);
                }
            }
            bookDayEnd(rs);
        }
        benchmark::DoNotOptimize(rs.aa.r(kSys + 424));
    }
}
BENCHMARK(BM_BookkeepingYear)->Unit(benchmark::kMillisecond);
