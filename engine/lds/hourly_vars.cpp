// The loads program's hourly reports: due reports, the hour's GLOBAL and
// space variables, the reports' value areas and the hour's statistics.
#include "engine/lds/hourly_vars.h"

#include <algorithm>
#include <cmath>

#include "engine/hourly.h"
#include "engine/lds/blocks.h"
#include "engine/lds/daylight_blocks.h"
#include "engine/lds/driver_blocks.h"
#include "engine/lds/driver_words.h"
#include "engine/lds/records.h"
#include "engine/weather.h"

namespace engine {

namespace {

namespace P = ldw::space;
namespace hrep = ldsrec::hrep;
namespace repblock = ldsrec::repblock;

// HREPS words 3-8: the reports due this hour, all of them (3) and by
// destination code d (3 + d).
inline constexpr int kDueAll = 3;
inline constexpr int kDueLast = 8;

// Value at the schedule hour of the schedule whose pointer word (IPTSCH
// form) is q; 0 for no schedule.
float scheduleAtHour(const RunState& rs, std::int64_t q) {
    // The word after q holds a position in AA, and the schedule hour is added to it to find the
    // value.
    if (q <= 0) return 0.0f;
    return rs.aa.r(rs.aa.i(q + 1) + rs.sim.time.i(time_::kScheduleHour));
}

// Visits the report headers in storage order. A header takes mhr words plus one per block, so with
// mhr = 10 and three blocks the next starts 13 words on. The block count is read after f returns,
// so f must leave it unchanged.
template <class F>
void forEachReport(RunState& rs, F&& f) {
    const auto& l = rs.lds;
    std::int64_t h = l.ptrbgn.i(ptrbgn::kIhrb);
    const std::int32_t mhr = l.lens.i(lens::kMhrlen);
    for (std::int32_t k = 0; k < l.size.i(size_::kNhrp); ++k) {
        f(h);
        h += mhr + std::max(0, rs.aa.i(h + hrep::kBlockCount));
    }
}

// The sun's azimuth in the site frame, degrees clockwise from north.
float solarAzimuthDegrees(const RunState& rs) {
    const auto& s = rs.lds.sund;
    const auto& site = rs.lds.locald;
    const float h = s.r(sund::kHourAngle);
    const float cosD = s.r(sund::kCosDeclination), sinD = s.r(sund::kSinDeclination);
    // South and west are the horizontal components of the sun's direction. At noon west is 0, so a
    // sun to the south gives atan2 = 0 and azimuth 180; a sun due west gives 270.
    const float south = std::cos(h) * cosD * site.r(locald::kSinLatitude) - sinD * site.r(locald::kCosLatitude);
    const float west = std::sin(h) * cosD;
    float az = 180.0f + std::atan2(west, south) * 57.29578f;
    // atan2 can return a full half turn, which would give 360; that is folded to 0.
    if (az >= 360.0f) az -= 360.0f;
    return az;
}

// The items a block type's buffer holds values for (the rest print as
// missing); types filled elsewhere keep their whole buffer.
std::int32_t itemsOf(std::int32_t code) {
    switch (code) {
    case repblock::kGlobal: return lshourly::kGlobalItems;
    case repblock::kBuildingLoads: return lshourly::kBuildingItems;
    case repblock::kSpace: return lshourly::kSpaceItems;
    // Large enough that the smaller of this and the block's slot count is the slot count.
    default: return 1 << 30;
    }
}

// Item k goes to b + k - 1, so the offsets here fix the item numbers that reports ask for; moving
// one changes what existing reports print.
void fillGlobal(RunState& rs, std::int64_t b) {
    auto& aa = rs.aa;
    const auto& t = rs.sim.time;
    const auto& w = rs.sim.weath;
    const int cal[9] = {time_::kYear,       time_::kMonth,        time_::kDay,
                        time_::kHour,       time_::kDayCounter,   time_::kDayOfWeek,
                        time_::kScheduleHour, time_::kDayType,    time_::kDst};
    for (int k = 0; k < 9; ++k) aa.setR(b + k, static_cast<float>(t.i(cal[k])));
    aa.setR(b + 9, w.r(wth::kDryBulb));
    aa.setR(b + 10, w.r(wth::kWetBulb));
    aa.setR(b + 11, w.r(wth::kHumidity));
    aa.setR(b + 12, w.r(wth::kPressure));
    aa.setR(b + 13, w.r(wth::kWindSpeed));
    aa.setR(b + 14, w.r(wth::kDirectNormal));
    aa.setR(b + 15, w.r(wth::kDiffuseHorizontal));
    aa.setR(b + 16, w.r(wth::kCloudAmount));
    // With the sun down both angles are written as 0, so the previous hour's values do not linger
    // in the buffer.
    const bool up = rs.lds.sund.i(sund::kSunUp) != 0;
    aa.setR(b + 17, up ? rs.lds.daylt.r(daylt::kSolarAltitudeDeg) : 0.0f);
    aa.setR(b + 18, up ? solarAzimuthDegrees(rs) : 0.0f);
    aa.setR(b + 19, w.r(wth::kSolarA));
}

}  // namespace

// Copies the layout of the three report classes from HREPS into HRPSTA, where each class has its
// own count, first, last and values words. The clear comes before the early return, so a run
// without hourly reports leaves words 1 to 20 at zero.
void hourlyReportsSetUp(RunState& rs) {
    auto& l = rs.lds;
    const auto& hr = l.hreps;
    auto& st = rs.hrp.hrpsta;
    st.clear(1, 20);
    if (l.size.i(size_::kNhrp) <= 0 || l.size.i(size_::kNrb) <= 0) return;
    st.setI(hrpsta::kFirstBlockOffset, l.ptrbgn.i(ptrbgn::kIhrb));
    st.setI(hrpsta::kReports, hr.i(hreps::kClassCount));
    st.setI(hrpsta::kHeaderWords, l.lens.i(lens::kMhrlen));
    st.setI(hrpsta::kFirstValue, hr.i(hreps::kClassFirst));
    st.setI(hrpsta::kLastValue, hr.i(hreps::kClassLast));
    st.setI(hrpsta::kValuesPerHour, hr.i(hreps::kClassValues));
    st.setI(hrpsta::kSummaryBuffers, l.sumbuf.i(sumbuf::kFirst));
    st.setI(10, hr.i(hreps::kExport));
    st.setI(11, hr.i(hreps::kClassCount + 1));
    st.setI(hrpsta::kExportFirst, hr.i(hreps::kClassFirst + 1));
    st.setI(hrpsta::kExportLast, hr.i(hreps::kClassLast + 1));
    st.setI(hrpsta::kExportCode, hr.i(hreps::kClassValues + 1));
    st.setI(16, hr.i(hreps::kClassCount + 2));
    st.setI(17, hr.i(hreps::kClassFirst + 2));
    st.setI(18, hr.i(hreps::kClassLast + 2));
    st.setI(19, hr.i(hreps::kClassValues + 2));
    if (st.i(hrpsta::kReports) > 0 && l.sumbuf.i(sumbuf::kWords) > 0) resetHourlyStatistics(rs);
}

// Counts the reports due this hour. It has to run before hourlySpaceValues and hourlyReportsHour,
// which both test the total it leaves in kDueAll.
void hourlyReportsDue(RunState& rs) {
    auto& l = rs.lds;
    if (l.size.i(size_::kNhrp) <= 0) return;
    auto& hr = l.hreps;
    hr.clear(kDueAll, kDueLast);
    const bool countOff = rs.sim.report.i(141) == 0;
    forEachReport(rs, [&](std::int64_t h) {
        auto& aa = rs.aa;
        // The schedule value is rounded to the nearest whole number, so 0.4 counts as off and 1.0
        // as on.
        const auto on = static_cast<std::int32_t>(std::lround(scheduleAtHour(rs, aa.i(h + hrep::kSchedule))));
        // Destination codes are held to 0 through 5, which keeps kDueAll + d within the words
        // cleared above.
        const std::int32_t d = std::clamp(aa.i(h + hrep::kDestination), 0, kDueLast - kDueAll);
        hr.setI(kDueAll, hr.i(kDueAll) + on);
        hr.setI(kDueAll + d, hr.i(kDueAll + d) + on);
        // Word h + 2 of a header counts the hours in which the report was due and had values;
        // hourlyReportsEnd collects it.
        if (on != 0 && aa.i(h + hrep::kValues) != 0 && countOff) aa.setI(h + 2, aa.i(h + 2) + 1);
    });
    rs.hrp.nhrshr.setI(nhrshr::kExportHead, rs.hrp.nhrshr.i(nhrshr::kExportHead) + 1);
}

void hourlySpaceValues(RunState& rs, std::int64_t sp) {
    auto& aa = rs.aa;
    const std::int64_t b = aa.i(sp + ldsrec::space::kHourlyBuffer);
    // Nothing is written for a space without a buffer, or in an hour with no report due.
    if (b <= 0 || rs.lds.hreps.i(kDueAll) == 0) return;
    // The order of the array is the item numbering, with v[0] as item 1. The air temperature is
    // held on an absolute scale, so 530 is reported as 70.
    const auto& z = rs.lds.drv.znewhr;
    // Items 12-24: the load components as the summaries take them (quick
    // and delayed walls and roofs together, both underground words).
    const float v[lshourly::kSpaceItems] = {
        z.r(znewhr::kAirTemp) - 460.0f,       z.r(znewhr::kSensibleLoad),  z.r(znewhr::kLatentLoad),
        z.r(znewhr::kInfSensible),            z.r(znewhr::kLightingGain),  z.r(znewhr::kEquipSensible),
        z.r(znewhr::kPeopleSensible),         z.r(znewhr::kPeopleLatent),  z.r(znewhr::kSolar),
        aa.r(sp + P::kLightMultiplier),       z.r(znewhr::kInfFlow),
        z.r(znewhr::kWallConduction) + z.r(znewhr::kWallDelayed),
        z.r(znewhr::kRoofConduction) + z.r(znewhr::kRoofDelayed),
        z.r(znewhr::kWindowConduction),       z.r(znewhr::kDoorConduction), z.r(znewhr::kInteriorGain),
        z.r(znewhr::kUgFloor) + z.r(znewhr::kUgWall),
        z.r(znewhr::kLightingLoad),           z.r(znewhr::kTaskLighting),  z.r(znewhr::kEquipLatent),
        z.r(znewhr::kSourceSensible),         z.r(znewhr::kSourceLatent),  z.r(znewhr::kInfLatent),
        z.r(znewhr::kInternalPower)};
    for (int k = 0; k < lshourly::kSpaceItems; ++k) aa.setR(b + k, v[k]);
}

// Fills the global and building buffers, copies the requested items into each report's value area,
// then passes the hour to STATHR. Space buffers must already hold this hour's values from
// hourlySpaceValues.
void hourlyReportsHour(RunState& rs) {
    auto& l = rs.lds;
    if (l.size.i(size_::kNhrp) <= 0) return;
    auto& aa = rs.aa;
    auto& hr = l.hreps;
    if (hr.i(kDueAll) != 0) {
        if (hr.i(hreps::kGlobalBuffer) > 0) fillGlobal(rs, hr.i(hreps::kGlobalBuffer));
        // BUILDING-LOADS: the hour's building sums, item k = BLDHRV word k.
        if (const std::int64_t b = hr.i(hreps::kBuildingBuffer); b > 0)
            for (int k = 1; k <= lshourly::kBuildingItems; ++k) aa.setR(b + k - 1, l.drv.bldhrv.r(k));
        forEachReport(rs, [&](std::int64_t h) {
            // The write position runs on through all blocks of a report. A block without a buffer
            // does not advance it, but an item that cannot be supplied does, as a missing value,
            // so later columns keep their places.
            std::int64_t at = aa.i(h + hrep::kAppend);
            const std::int32_t nb = std::max(0, aa.i(h + hrep::kBlockCount));
            for (std::int32_t j = 0; j < nb; ++j) {
                const std::int64_t blk = aa.i(h + hrep::kBlocks + j);
                const std::int64_t buffer = aa.i(blk + repblock::kBuffer);
                if (buffer == 0) continue;  // a block without values adds none (REPRP)
                const std::int32_t code = aa.i(blk + repblock::kCode);
                const std::int32_t slots = aa.i(blk + repblock::kSlots);
                const std::int32_t nv = aa.i(blk + repblock::kCount);
                for (std::int32_t v = 0; v < nv; ++v, ++at) {
                    const std::int32_t item = aa.i(blk + repblock::kList + v);
                    float x = hrstat::kMissing;
                    if (code == repblock::kEndUse) {
                        // End-use items come straight from SUND, word 20 + item, and not from the
                        // block's buffer, which still has to be nonzero to get this far.
                        if (item >= 1 && 20 + item <= sund::kReportLast) x = l.sund.r(20 + item);
                    } else if (item >= 1 && item <= std::min(slots, itemsOf(code))) {
                        x = aa.r(buffer + item - 1);
                    }
                    aa.setR(at, x);
                }
            }
        });
    }
    const auto& t = rs.sim.time;
    int level = hrlevel::kHour;
    // Later tests override earlier ones: hour 24 of January 31 is a month end, but becomes the
    // period end if the run stops that day.
    if (t.i(time_::kHour) == 24) {
        level = hrlevel::kDayEnd;
        const int m = t.i(time_::kMonth);
        // The month is checked first because it indexes the days-per-month words.
        if (m >= 1 && m <= 12 && t.i(time_::kDay) == t.i(time_::kDaysPerMonth + m - 1)) level = hrlevel::kMonthEnd;
        if (t.i(time_::kDay) == l.runtim.i(4) && m == l.runtim.i(5)) level = hrlevel::kPeriodEnd;
    }
    auto& st = rs.hrp.hrpsta;
    // Destination codes 1 and 2 share the first class, 3 is the export class, and 4 and 5 share
    // the third. These counts are set in hours with nothing due as well, since STATHR is called
    // regardless.
    st.setI(hrpsta::kActive, hr.i(kDueAll + 1) + hr.i(kDueAll + 2));
    st.setI(hrpsta::kExportOn, hr.i(kDueAll + 3));
    st.setI(20, hr.i(kDueAll + 4) + hr.i(kDueAll + 5));
    STATHR(rs, level);
}

void hourlyReportsEnd(RunState& rs) {
    auto& l = rs.lds;
    if (l.size.i(size_::kNhrp) <= 0) return;
    auto& nh = rs.hrp.nhrshr;
    int n = 0;
    std::int32_t last = 0;
    forEachReport(rs, [&](std::int64_t h) {
        // The return leaves just this report; the walk goes on to the next. The limit on n keeps
        // the stored counts within NHRSHR.
        if (rs.aa.i(h + hrep::kDestination) >= 3 || n >= nhrshr::kMaxReports) return;
        last = rs.aa.i(h + 2);
        // Counts are packed from word 1 in header order, so skipped reports leave no gap.
        nh.setI(++n, last);
    });
    rs.sim.ctrl.setI(ctrl::kHourlyFlag, n > 0 && last != 0 ? l.hreps.i(hreps::kClassCount) : 0);
}

}  // namespace engine
