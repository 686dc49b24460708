// The hourly reports of the hour (the end-of-hour bookkeeping): the
// buffers of the building summary and the global block, the LOADS-DATA
// records, the values of every HOURLY-REPORT of the hour, the HPOUT record
// and the hourly statistics.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/fortio/format.h"
#include "engine/hourly.h"
#include "engine/sys/books.h"
#include "engine/sys/hvac.h"
#include "engine/sys/records.h"
#include "engine/sys/routines.h"

namespace engine {

namespace {

inline constexpr float kNotReported = -99999.0f;
inline constexpr float kOtherHour = -77777.0f;
inline constexpr int kLoadsDataDone = 220;  // HRPSYS: 1 once the LOADS-DATA file ended or failed

std::int64_t reportBlockAt(const RunState& rs, std::int64_t blk) { return rs.aa.i(blk); }

// The global block's 59 slots: weather words 12-28 and 30-36, the calendar.
void fillGlobal(RunState& rs, std::int64_t b) {
    auto& aa = rs.aa;
    const auto& w = rs.sim.weath;
    const auto& t = rs.sim.time;
    for (int n = 1; n <= 59; ++n) aa.setR(b + n - 1, 0.0f);
    for (int n = 1; n <= 17; ++n) {
        const Word v = w.w(11 + n);
        const bool integer = n == 7 || n == 8 || n == 9 || n == 16;
        aa.setR(b + n - 1, integer ? static_cast<float>(v.i()) : v.r());
    }
    for (int n = 18; n <= 24; ++n) aa.w(b + n - 1) = w.w(12 + n);
    const int cal[9] = {time_::kYear, time_::kMonth, time_::kDay, time_::kHour, time_::kDayCounter,
                        time_::kDayOfWeek, time_::kScheduleHour, time_::kDayType, time_::kDst};
    for (int k = 0; k < 9; ++k) aa.setR(b + 37 + k, static_cast<float>(t.i(cal[k])));
}

// Reads LOADS-DATA records into the buffer until one is not before the
// current reported hour; the end of the file or a read error stops it for
// the run.
void readLoadsData(RunState& rs) {
    auto& h = rs.sys.hrpsys;
    auto& buf = rs.sys.books.loadsData;
    const int unit = h.i(hrpsys::kLoadsDataOpen);
    const std::int32_t n = h.i(hrpsys::kLoadsDataSlots);
    // The loads program heads each hour record with its count of reported
    // hours, an integer (its NHRSHR word 98), as this program counts them.
    const std::int32_t hour = rs.hrp.nhrshr.i(98);
    if (unit <= 0 || n <= 0 || h.i(kLoadsDataDone) != 0) return;
    // At most one record per reported hour is behind; the bound keeps a file
    // of records that never reach the hour from looping.
    for (int guard = 0; guard < 1000000; ++guard) {
        if (!buf.empty() && buf[0].i() >= hour) return;
        std::vector<Word> rec;
        bool ok = false;
        try {
            ok = rs.io.readRecord(unit, rec);
        } catch (const fortio::IoError&) {
            ok = false;
        }
        if (!ok || rec.empty()) {
            h.setI(kLoadsDataDone, 1);
            buf.clear();
            return;
        }
        rec.resize(static_cast<std::size_t>(n));
        buf = rec;
    }
    h.setI(kLoadsDataDone, 1);
}

}  // namespace

void bookHourEnd(RunState& rs) {
    auto& aa = rs.aa;
    auto& s = rs.sys;
    auto& h = s.hrpsys;
    const auto& p = s.ptrsys;
    const std::int32_t nhrp = p.i(ptrsys::kHourlyReports);
    if (nhrp <= 0) return;
    const std::int64_t ihrp = p.i(ptrsys::kFirstHourlyReport);
    const std::int32_t lhr = p.i(ptrsys::kHourlyReportLength);
    // The first report's schedule value decides the HPOUT record.
    const float firstSchedule = SCHVAL(rs, aa.i(ihrp + 45));

    if (h.i(hrpsys::kActive) != 0) {
        // 1. The buffers.
        const std::int32_t sum = rs.plt.ptrplt.i(ptrplt_air::kSummary);
        if (sum > 0) {
            const std::int64_t b = aa.i(sum + summary::kHourlyBuffer);
            if (b > 0)
                for (int n = 1; n <= 10; ++n) aa.w(b + n - 1) = aa.w(sum + n);
        }
        {
            std::int64_t blk = p.i(ptrsys::kFirstReportBlock);
            const std::int32_t len = p.i(ptrsys::kReportBlockLength);
            for (std::int32_t k = 0; k < p.i(ptrsys::kReportBlocks); ++k) {
                if (aa.i(blk + 8) == 114 && reportBlockAt(rs, blk) > 0) fillGlobal(rs, reportBlockAt(rs, blk));
                blk += len + std::max(0, aa.i(blk + 10));
            }
        }
        readLoadsData(rs);
        // The value area of every HOURLY-REPORT.
        const std::int64_t first = h.i(hrpsys::kClassFirst), last = h.i(hrpsys::kClassLast + 2);
        for (std::int64_t k = first; k <= last && k > 0; ++k) aa.setR(k, kNotReported);
        // The values of each report with hours this hour.
        const bool hourCount36 = rs.sim.report.i(report::entry(36, 2)) > 0;
        const bool hpout = s.shp.i(air::shp::kHpoutActive) != 0;
        const auto& ld = s.books.loadsData;
        std::int64_t r = ihrp;
        for (std::int32_t k = 0; k < nhrp; ++k) {
            const std::int32_t nb = std::max(0, aa.i(r + 46));
            const float sched = SCHVAL(rs, aa.i(r + 45));
            const std::int32_t room = aa.i(r + 1);
            if (room != 0 && sched != 0.0f) {
                if (!(hourCount36 || (k == 0 && hpout && sched > 0.0f))) aa.setI(r + 2, aa.i(r + 2) + 1);
                std::int64_t at = aa.i(r + 0);
                const std::int64_t end = at + room;  // the report's own value area
                auto put = [&](Word v) {
                    if (at < end) aa.w(at++) = v;
                };
                for (std::int32_t j = 0; j < nb; ++j) {
                    const std::int64_t blk = aa.i(r + 47 + j);
                    if (blk <= 0) continue;
                    const std::int32_t code = aa.i(blk + 8);
                    if (code == 151) {
                        const std::int32_t n = h.i(hrpsys::kLoadsDataSlots);
                        const bool now = !ld.empty() && ld[0].i() == rs.hrp.nhrshr.i(98);
                        for (std::int32_t v = 6; v <= n; ++v)
                            put(now ? ld[static_cast<std::size_t>(v - 1)] : Word::fromR(kOtherHour));
                        continue;
                    }
                    const std::int64_t buffer = aa.i(blk);
                    if (buffer == 0 || code == 150) continue;
                    const std::int32_t nv = aa.i(blk + 10), slots = aa.i(blk + 1);
                    for (std::int32_t v = 0; v < nv; ++v) {
                        const std::int32_t slot = aa.i(blk + 11 + v);
                        put(slot >= 1 && (slots <= 0 || slot <= slots) ? aa.w(buffer + slot - 1) : Word::fromR(0.0f));
                    }
                }
            }
            r += lhr + nb;
        }
    }

    // 2. HPOUT and the statistics.
    bool statistics = true;
    if (s.shp.i(air::shp::kHpoutActive) != 0 && firstSchedule != 0.0f) {
        const int unit = s.shp.i(air::shp::kHpoutUnit);
        const auto& t = rs.sim.time;
        const std::int64_t from = aa.i(ihrp + 0);
        const std::int32_t count = aa.i(ihrp + 1);
        if (rs.io.isOpen(unit)) {
            rs.io.writeLine(unit, fortio::editI(t.i(time_::kYear), 5) + fortio::editI(t.i(time_::kMonth), 4) +
                                      fortio::editI(t.i(time_::kDay), 4) + fortio::editI(t.i(time_::kHour), 4) +
                                      fortio::editI(count, 4));
            for (std::int32_t k = 0; k < count; k += 10) {
                std::string line = " ";
                for (std::int32_t v = k; v < std::min(count, k + 10); ++v) line += fortio::editF(aa.r(from + v), 13, 2);
                rs.io.writeLine(unit, line);
            }
        }
        if (firstSchedule < 0.0f) {
            for (std::int32_t v = 0; v < count; ++v) aa.setR(from + v, kNotReported);
            if (nhrp == 1 && rs.sim.time.i(time_::kHour) != 24) statistics = false;
        }
    }
    if (!statistics) return;
    const auto& t = rs.sim.time;
    int level = hrlevel::kHour;
    if (t.i(time_::kHour) == 24) {
        level = hrlevel::kDayEnd;
        const int m = t.i(time_::kMonth);
        const int days = m >= 1 && m <= 12 ? t.i(time_::kDaysPerMonth + m - 1) : 0;
        if (t.i(time_::kDay) == days) level = hrlevel::kMonthEnd;
        if (t.i(time_::kDay) == s.runtim.i(air::runtim::kEndDay) && m == s.runtim.i(air::runtim::kEndMonth))
            level = hrlevel::kPeriodEnd;
    }
    auto& st = rs.hrp.hrpsta;
    st.setI(hrpsta::kActive, h.i(3) + h.i(4));
    st.setI(hrpsta::kExportOn, h.i(5));
    st.setI(20, h.i(6) + h.i(7));
    STATHR(rs, level);
}

}  // namespace engine
