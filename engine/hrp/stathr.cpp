// Hourly-report records and the day, month and run-period statistics.
#include <algorithm>

#include "engine/fortio/format.h"
#include "engine/hourly.h"
#include "engine/messages.h"

namespace engine {

namespace {

using fortio::editI;
using hrstat::kMissing;

int program(const RunState& rs) { return rs.sim.ctrl.i(ctrl::kProgram); }
// Sets how much of the report reaches the file: 0 writes hour records and everything above, 1
// drops the hours, 2 also the days, 3 also the months, and 4 or more writes no statistics at all.
// Programs 1 to 4 have their own words, program 2 reading word 142; other programs get 0.
std::int32_t levelWord(const RunState& rs) {
    const int p = program(rs);
    return p >= 1 && p <= 4 ? rs.sim.report.i(140 + p) : 0;
}
// Only the value 1 switches the listing dumps on.
std::int32_t debugWord(const RunState& rs) {
    const int p = program(rs);
    return p >= 1 && p <= 4 ? rs.sim.report.i(128 + p) : 0;
}

// Clamped so that loops over reports stay within the nhrshr tables whatever count is stored.
std::int32_t reportCount(const RunState& rs) {
    return std::clamp(rs.hrp.hrpsta.i(hrpsta::kReports), 0, nhrshr::kMaxReports);
}
std::int32_t totalValues(const RunState& rs) { return std::max(rs.hrp.nhrshr.i(nhrshr::kTotalValues), 0); }

// First word of block b (0 minima, 1 maxima, 2 sums) of level L (1-3).
std::int64_t blockStart(const RunState& rs, int level, int b) {
    // Nine blocks of equal size follow one another, three per level. With the buffers at 1000 and
    // 50 values in total, the maxima of level 2 start at 1000 + (3*1 + 1)*50 = 1200.
    return static_cast<std::int64_t>(rs.hrp.hrpsta.i(hrpsta::kSummaryBuffers)) +
           static_cast<std::int64_t>(3 * (level - 1) + b) * totalValues(rs);
}

// Offset of report i's first value within a block and within the hour's
// values: the reports' values stand one after another.
std::int64_t valueOffset(const RunState& rs, int i) {
    // With 3, 2 and 4 values, report 3 starts at offset 5; report 1 is at 0.
    std::int64_t off = 0;
    for (int j = 1; j < i; ++j) off += rs.hrp.nhrshr.i(nhrshr::valuesWord(j));
    return off;
}

// Folds one value into a minimum, maximum and sum by the missing-value rules.
inline void fold(Word& mn, Word& mx, Word& sm, float vmin, float vmax, float vsum, bool empty) {
    // A wholly missing value leaves earlier results alone. It marks the slot missing only while
    // the report has no counted hours.
    if (vmin == kMissing && vmax == kMissing && vsum == kMissing) {
        if (empty) {
            mn.setR(kMissing);
            mx.setR(kMissing);
            sm.setR(kMissing);
        }
        return;
    }
    // A slot marked missing takes the first real value outright. After missing, 3 and 5 the slot
    // holds minimum 3, maximum 5 and sum 8, since the marker never enters the sum.
    if (vmin != kMissing && (vmin < mn.r() || mn.r() == kMissing)) mn.setR(vmin);
    if (vmax != kMissing && (vmax > mx.r() || mx.r() == kMissing)) mx.setR(vmax);
    if (vsum != kMissing) sm.setR(sm.r() == kMissing ? vsum : sm.r() + vsum);
}

// Layout is year, month, day, code, count, then n values from AA starting at first. It reuses
// rs.hrp.record, so the previous contents of that buffer are lost.
void writeDateRecord(RunState& rs, std::int32_t code, std::int32_t n, std::int64_t first) {
    auto& buf = rs.hrp.record;
    const auto& t = rs.sim.time;
    buf.resize(static_cast<std::size_t>(5 + n));
    buf[0].setI(t.i(time_::kYear));
    buf[1].setI(t.i(time_::kMonth));
    buf[2].setI(t.i(time_::kDay));
    buf[3].setI(code);
    buf[4].setI(n);
    if (n > 0) {
        const Word* v = rs.aa.span(first, n);
        std::copy(v, v + n, buf.begin() + 5);
    }
    rs.io.writeRecord(rs.unitOf(files::kHourly), buf);
}

// For statistics the period's code appears in the place of the hour.
void dateLine(RunState& rs, std::int32_t hourOrCode) {
    const auto& t = rs.sim.time;
    listing(rs, "");
    listing(rs, "");
    listing(rs, " IYR = " + editI(t.i(time_::kYear), 4) + "   IMO = " + editI(t.i(time_::kMonth), 2) + "   IDAY = " +
                    editI(t.i(time_::kDay), 2) + "   IHR = " + editI(hourOrCode, 2));
}

void writeExport(RunState& rs) {
    const auto& h = rs.hrp.hrpsta;
    if (h.i(hrpsta::kExportOn) <= 0) return;
    const std::int64_t first = h.i(hrpsta::kExportFirst), last = h.i(hrpsta::kExportLast);
    // Both ends are included: words 101 to 112 make 12 values and a record of 17 words. A last
    // below first gives a record of the five leading words alone.
    const std::int64_t n = std::max<std::int64_t>(last - first + 1, 0);
    auto& buf = rs.hrp.record;
    const auto& t = rs.sim.time;
    buf.resize(static_cast<std::size_t>(5 + n));
    buf[0] = rs.hrp.nhrshr.w(nhrshr::kExportHead);
    buf[1].setI(t.i(time_::kMonth));
    buf[2].setI(t.i(time_::kDay));
    buf[3].setI(t.i(time_::kHour));
    buf[4] = h.w(hrpsta::kExportCode);
    if (n > 0) {
        const Word* v = rs.aa.span(first, n);
        std::copy(v, v + n, buf.begin() + 5);
    }
    rs.io.writeRecord(rs.unitOf(files::kHourlyResult1), buf);
}

// Prepares one level's blocks for fold(). The reset values must lie beyond real data, or the first
// value folded in would not replace them. Hour counts are separate and are cleared by the callers.
void resetLevel(RunState& rs, int level) {
    const std::int32_t nv = totalValues(rs);
    if (nv < 1) return;
    Word* mn = rs.aa.span(blockStart(rs, level, 0), nv);
    Word* mx = rs.aa.span(blockStart(rs, level, 1), nv);
    Word* sm = rs.aa.span(blockStart(rs, level, 2), nv);
    for (std::int32_t k = 0; k < nv; ++k) {
        mn[k].setR(hrstat::kMinimumReset);
        mx[k].setR(hrstat::kMaximumReset);
        sm[k].setR(0.0f);
    }
}

}  // namespace

// Needed before the first hour is folded. Counts are cleared for all report slots, used or not.
void resetHourlyStatistics(RunState& rs) {
    for (int level = 1; level <= 3; ++level) resetLevel(rs, level);
    for (int i = 1; i <= nhrshr::kMaxReports; ++i)
        for (int l = 1; l <= 3; ++l) rs.hrp.nhrshr.setI(nhrshr::countWord(i, l), 0);
}

// Writes four records for one level, 1 to 3: minima, maxima, sums and averages under the codes c
// to c + 3. The averages overwrite the sums, so STATHR folds the level into the next one before
// calling this and resets it afterwards.
void STAOUT(RunState& rs, int level) {
    static constexpr std::int32_t kCodes[3] = {hrstat::kDayCode, hrstat::kMonthCode, hrstat::kPeriodCode};
    const std::int32_t c = kCodes[level - 1];
    const std::int32_t nv = totalValues(rs);
    const bool debug = debugWord(rs) == 1;
    for (int b = 0; b < 3; ++b) writeDateRecord(rs, c + b, nv, blockStart(rs, level, b));
    // Averages, formed in the sums block (it is reset after this).
    const std::int64_t sums = blockStart(rs, level, 2);
    for (int i = 1; i <= reportCount(rs); ++i) {
        const std::int32_t n = rs.hrp.nhrshr.i(nhrshr::valuesWord(i));
        const std::int32_t count = rs.hrp.nhrshr.i(nhrshr::countWord(i, level));
        const std::int64_t first = sums + valueOffset(rs, i);
        if (n < 1) continue;
        Word* v = rs.aa.span(first, n);
        // The first value stands for the whole report, as it does when hours are counted. A sum of
        // 48 over 24 counted hours becomes 2; missing values keep their marker.
        if (v[0].r() != kMissing && count > 0) {
            const float fc = static_cast<float>(count);
            for (std::int32_t k = 0; k < n; ++k)
                if (v[k].r() != 0.0f && v[k].r() != kMissing) v[k].setR(v[k].r() / fc);
        }
        // A running tally per report, raised at each call even if the values were missing.
        rs.hrp.nhrshr.setI(nhrshr::averagesWord(i), rs.hrp.nhrshr.i(nhrshr::averagesWord(i)) + 1);
    }
    writeDateRecord(rs, c + 3, nv, sums);
    if (debug) {
        dateLine(rs, c);
        if (nv > 0) {
            DUMPIT(rs, "HR REP AVERAGES", rs.aa.span(sums, nv), nv);
            // The third part of this dump already holds averages.
            DUMPIT(rs, "HR RP SUMMARY BUFFER", rs.aa.span(blockStart(rs, level, 0), 3 * nv), 3 * nv);
        }
    }
}

// Runs once per hour. It folds the hour into the day, writes the hour record, then closes the
// periods that end with this hour as told by levels. The export record is written on every path,
// even without reports or with statistics inactive.
void STATHR(RunState& rs, int levels) {
    auto& h = rs.hrp.hrpsta;
    if (h.i(hrpsta::kReports) == 0) {
        writeExport(rs);
        return;
    }
    if (h.i(hrpsta::kActive) != 0) {
        const std::int32_t nv = totalValues(rs);
        const std::int64_t hour0 = h.i(hrpsta::kFirstValue);
        // Fold the hour into the day blocks.
        if (nv > 0) {
            Word* mn = rs.aa.span(blockStart(rs, 1, 0), nv);
            Word* mx = rs.aa.span(blockStart(rs, 1, 1), nv);
            Word* sm = rs.aa.span(blockStart(rs, 1, 2), nv);
            for (int i = 1; i <= reportCount(rs); ++i) {
                const std::int32_t n = rs.hrp.nhrshr.i(nhrshr::valuesWord(i));
                if (n < 1) continue;
                const std::int64_t off = valueOffset(rs, i);
                const Word* v = rs.aa.span(hour0 + off, n);
                const int cw = nhrshr::countWord(i, 1);
                // Read before the count is raised below, so it tells whether an earlier hour of
                // the day was counted.
                const bool empty = rs.hrp.nhrshr.i(cw) == 0;
                for (std::int32_t k = 0; k < n; ++k) {
                    const float x = v[k].r();
                    const std::int64_t j = off + k;
                    // A single hour is its own minimum, maximum and sum.
                    fold(mn[j], mx[j], sm[j], x, x, x, empty);
                }
                // An hour whose first value is missing does not count towards the average.
                if (v[0].r() != kMissing) rs.hrp.nhrshr.setI(cw, rs.hrp.nhrshr.i(cw) + 1);
            }
        }
        // The hour record.
        const std::int32_t w = levelWord(rs);
        if (w == 0) {
            const std::int32_t n = h.i(hrpsta::kValuesPerHour);
            const auto& t = rs.sim.time;
            auto& buf = rs.hrp.record;
            buf.resize(static_cast<std::size_t>(5 + std::max(n, 0)));
            buf[0].setI(t.i(time_::kYear));
            buf[1].setI(t.i(time_::kMonth));
            buf[2].setI(t.i(time_::kDay));
            // The hour stands where statistics records carry their code, so the fourth word tells
            // the two apart.
            buf[3].setI(t.i(time_::kHour));
            buf[4].setI(n);
            if (n > 0) {
                const Word* v = rs.aa.span(hour0, n);
                std::copy(v, v + n, buf.begin() + 5);
            }
            rs.io.writeRecord(rs.unitOf(files::kHourly), buf);
            if (debugWord(rs) == 1) {
                dateLine(rs, t.i(time_::kHour));
                if (n > 0) DUMPIT(rs, "HOURLY-FILE", rs.aa.span(hour0, n), n);
            }
        }
        // Ends of periods: fold each ending level into the next and write it.
        for (int lvl = hrlevel::kDayEnd; lvl <= std::min(levels, int{hrlevel::kPeriodEnd}); ++lvl) {
            // At a month's end the day is handled first, so the month already contains its last
            // day when its own turn comes.
            const int lower = lvl - 1;  // 1 day, 2 month, 3 run period
            const int upper = lvl;      // the level above (none for the run period)
            if (nv > 0 && upper <= 3) {
                Word* lmn = rs.aa.span(blockStart(rs, lower, 0), nv);
                Word* lmx = rs.aa.span(blockStart(rs, lower, 1), nv);
                Word* lsm = rs.aa.span(blockStart(rs, lower, 2), nv);
                Word* umn = rs.aa.span(blockStart(rs, upper, 0), nv);
                Word* umx = rs.aa.span(blockStart(rs, upper, 1), nv);
                Word* usm = rs.aa.span(blockStart(rs, upper, 2), nv);
                for (int i = 1; i <= reportCount(rs); ++i) {
                    const std::int32_t n = rs.hrp.nhrshr.i(nhrshr::valuesWord(i));
                    const std::int32_t lc = rs.hrp.nhrshr.i(nhrshr::countWord(i, lower));
                    // A level without counted hours holds only reset or missing values, which must
                    // not reach the level above.
                    if (n < 1 || lc == 0) continue;
                    const int uc = nhrshr::countWord(i, upper);
                    const bool empty = rs.hrp.nhrshr.i(uc) == 0;
                    const std::int64_t off = valueOffset(rs, i);
                    for (std::int32_t k = 0; k < n; ++k) {
                        const std::int64_t j = off + k;
                        fold(umn[j], umx[j], usm[j], lmn[j].r(), lmx[j].r(), lsm[j].r(), empty);
                    }
                    // Hours are added, not periods, so upper averages stay hourly ones: 30 full
                    // days give a divisor of 720.
                    rs.hrp.nhrshr.setI(uc, rs.hrp.nhrshr.i(uc) + lc);
                }
            }
            // Folding above happens even when this level is not written, because the levels above
            // depend on it.
            if (w <= lvl - 1) STAOUT(rs, lower);
            // Cleared only now, since STAOUT divides by these counts.
            for (int i = 1; i <= nhrshr::kMaxReports; ++i) rs.hrp.nhrshr.setI(nhrshr::countWord(i, lower), 0);
            resetLevel(rs, lower);
        }
    }
    writeExport(rs);
}

}  // namespace engine
