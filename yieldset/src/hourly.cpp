// Hourly files (.lin, .sin, .ein), packed weather files (.bin), hourly filters
// and coincident values.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "internal.h"
#include "textfile.h"

namespace yieldset {
namespace {

// Reads a year of hourly values for one or more series, from an hourly report or a packed weather
// file, and can reduce it with a filter. The source is read and indexed or parsed whole, then
// HourlyValues expands a series to 8,760 floats. Without a filter these are copied out; with one,
// MakePlan turns its fields into a Plan and Evaluate reduces the year to values plus the hours
// they came from. Given a selector series, Evaluate runs on that series and Coincident reads the
// requested ones at its hours. HourlyReadBytes and ReadHourlyFromBytes take the same path from
// bytes in memory.
constexpr int kHours = 8760;
constexpr float kUndef = YIELDSET_UNDEFINED;
constexpr double kFloatMax = 3.4028235e38;

// ---------------------------------------------------------------------------
// Series sources: the year of every series of a call, as 8,760 hourly values.

struct HourlyIndex {
    // One column of the data records. Its position in the series list is also its position among
    // the floats of a data record, so the list must keep file order.
    struct Series {
        std::string name;
        std::int32_t key = 0;
        std::int32_t variable = 0;
    };
    std::vector<Series> series;
    int year = 0;
    // Slot 0 is a filler, which leaves 0 free to mean "no record" in hourRecord. The offsets point
    // into bytes, so that buffer must stay unchanged for as long as the index is used.
    std::vector<std::size_t> recordOffset;  // data record number (1-based) -> body offset
    std::vector<int> hourRecord;            // hour 1-8760 -> data record number, or 0
    std::vector<std::uint8_t> bytes;
};

// Strips blanks in front, and blanks, tabs, line ends and NULs behind, so a fixed 32-byte name
// field can be compared with a request by plain equality.
std::string TrimName(const std::string& s) {
    std::size_t a = 0;
    while (a < s.size() && s[a] == ' ') ++a;
    std::size_t b = s.size();
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r' ||
                     s[b - 1] == '\n' || s[b - 1] == '\0'))
        --b;
    return s.substr(a, b - a);
}

// Indexes the hourly report held in ix.bytes (`file` names it in errors).
bool IndexHourlyBytes(const std::string& file, HourlyIndex& ix) {
    // The cursor walks the report in file order: header, then each report block followed by its
    // component records, then the data records. The series list must be complete before the data
    // is reached, because it fixes the size of a data record.
    RecordCursor c{ix.bytes.data(), ix.bytes.size(), 0};
    std::vector<std::uint8_t> rec;
    std::string why;
    auto fail = [&](const std::string& what) {
        SetLastError(file + ": " + what);
        return false;
    };
    if (NextRecord(c, rec, why) != RecordStatus::Ok) return fail("no header record (" + why + ")");
    if (rec.size() < 40) return fail("header record of " + std::to_string(rec.size()) + " bytes");
    int year = 0;
    // The year is read as text from byte 14 and ends at the first character that is not a digit. A
    // blank at byte 14 therefore gives year 0 and fails the range check. The bound of 100000 stops
    // a long run of digits from overflowing the int.
    for (std::size_t i = 14; i < 40 && rec[i] >= '0' && rec[i] <= '9' && year < 100000; ++i)
        year = year * 10 + (rec[i] - '0');
    if (year < 1900 || year > 2050)
        return fail("header year " + std::to_string(year) + " outside 1900-2050 (byte 14)");
    std::int32_t blocks = Le32(rec.data());
    if (blocks < 0) return fail("negative report block count in the header");
    for (std::int32_t b = 0; b < blocks; ++b) {
        std::size_t at = c.pos;
        if (NextRecord(c, rec, why) != RecordStatus::Ok || rec.size() < 188)
            return fail("report block " + std::to_string(b + 1) + " record at byte " +
                        std::to_string(at) + " is missing or damaged " + why);
        // Taken out before the inner loop, which reads the component records into the same rec
        // buffer.
        std::int32_t comps = Le32(&rec[184]);
        if (comps < 0) return fail("negative component count at byte " + std::to_string(at + 188));
        for (std::int32_t k = 0; k < comps; ++k) {
            at = c.pos;
            if (NextRecord(c, rec, why) != RecordStatus::Ok || rec.size() < 40)
                return fail("component record at byte " + std::to_string(at) +
                            " is missing or damaged " + why);
            std::int32_t n = Le32(&rec[36]);
            // The exact size check keeps the variable reads below inside the record: with n = 3
            // the record must hold 40 + 12 = 52 bytes. The sign is tested first because the cast
            // would turn a negative n into a huge size.
            if (n < 0 || rec.size() != 40 + 4 * std::size_t(n))
                return fail("component record at byte " + std::to_string(at) +
                            " does not match its variable count");
            std::string name(reinterpret_cast<const char*>(rec.data()), 32);
            std::int32_t key = Le32(&rec[32]);
            for (std::int32_t v = 0; v < n; ++v)
                ix.series.push_back({TrimName(name), key, Le32(&rec[40 + 4 * std::size_t(v)])});
        }
    }
    if (ix.series.empty()) return fail("no hourly series");
    // One entry more than the hours of the year, so hours 1 to 8760 index it directly and entry 0
    // stays unused.
    ix.hourRecord.assign(kHours + 1, 0);
    ix.recordOffset.assign(1, 0);
    ix.year = year;
    // Four date words and a fifth word that is not read here come before the floats, one float per
    // series. Three series give 20 + 12 = 32 bytes.
    const std::size_t want = 20 + 4 * ix.series.size();
    int lastHour = 0;
    // A record that cannot be read, has another size or carries an all-zero date ends the data
    // without an error. Hours not reached by then keep record number 0.
    for (;;) {
        std::size_t at = c.pos;
        if (NextRecord(c, rec, why) != RecordStatus::Ok) break;  // end of data
        // Data records are written in one segment, all of the same size.
        if (rec.size() != want || c.pos - at != want + 8) break;
        std::int32_t y = Le32(&rec[0]), m = Le32(&rec[4]), d = Le32(&rec[8]), h = Le32(&rec[12]);
        if (y == 0 && m == 0 && d == 0 && h == 0) break;
        // Skips the 4-byte length word in front of the body. The same word stands behind it, which
        // is why a one-segment record takes want + 8 bytes of the file.
        ix.recordOffset.push_back(at + 4);
        int number = int(ix.recordOffset.size() - 1);
        // The year of the last data record with a plausible one replaces the header's year, and
        // later decides the weekdays used by filters.
        if (y >= 1900 && y <= 2050) ix.year = y;
        // Month and day are checked against the 365-day table before use.
        if (m >= 1 && m <= 12 && d >= 1 && d <= DaysInMonth(m - 1) && h >= 1 && h <= 24) {
            // Hours count from 1: hour 1 of 1 February is (31 + 1 - 1) * 24 + 1 = 745. If a design
            // day ends at hour 24 of 21 December, which is 8520, the next record at hour 1 is not
            // later, so the table is cleared before the year fills it.
            int hour = (DaysBeforeMonth(m - 1, false) + d - 1) * 24 + h;
            // The design days come before the year, each its own run of
            // hours: a record that goes back in time starts a new run, and
            // the hours of the runs before it (a design day's) give way.
            if (hour <= lastHour) std::fill(ix.hourRecord.begin(), ix.hourRecord.end(), 0);
            lastHour = hour;
            ix.hourRecord[std::size_t(hour)] = number;
        }
    }
    return true;
}

bool BuildHourlyIndex(const std::string& file, HourlyIndex& ix) {
    // The wait cursor is switched off before the status is looked at, so a failed read does not
    // leave it on.
    ShowWaitCursor(true);
    OpenStatus st = ReadWholeFile(file, ix.bytes);
    ShowWaitCursor(false);
    if (st != OpenStatus::Ok) return false;
    return IndexHourlyBytes(file, ix);
}

// Returns the first series in file order that matches key, variable and name. An empty request
// name does not match just any component: it takes one of the three building-wide names below. -1
// means not found, which ReadHourlyYear turns into a year of zeros.
int FindSeries(const HourlyIndex& ix, const SeriesRequest& q) {
    for (std::size_t i = 0; i < ix.series.size(); ++i) {
        const auto& s = ix.series[i];
        if (s.key != q.reportKey || s.variable != q.variable) continue;
        if (q.name.empty()) {
            if (s.name == "GLOBAL" || s.name == "BUILDING-HVAC" || s.name == "BUILDING-LOADS")
                return int(i);
        } else if (s.name == q.name) {
            return int(i);
        }
    }
    return -1;
}

// Two kinds of gap are told apart: a series that the file does not have gives zeros, while an hour
// without a data record gives the undefined value.
void ReadHourlyYear(const HourlyIndex& ix, int series, std::vector<float>& out) {
    out.assign(kHours, 0.0f);
    if (series < 0 || std::size_t(series) >= ix.series.size()) return;  // not in the file: zeros
    for (int h = 1; h <= kHours; ++h) {
        int r = ix.hourRecord[std::size_t(h)];
        out[std::size_t(h - 1)] =
            r ? LeFloat(&ix.bytes[ix.recordOffset[std::size_t(r)] + 20 + 4 * std::size_t(series)])
              : kUndef;
    }
}

struct WeatherFile {
    int year = 0;
    // Two records per month: the first holds days 1 to 16, the second the rest of the month.
    std::vector<std::vector<std::uint8_t>> records;  // 24 bodies of 6,200 bytes
};

// 14 header words plus 16 days of 24 hours at 4 words each make 1,550 words, or 6,200 bytes.
constexpr std::size_t kWeatherBody = 6200;
constexpr std::size_t kWeatherHeaderWords = 14;

// The records of a packed weather file's bytes (`file` names it in errors).
bool ParseWeather(const std::string& file, const std::vector<std::uint8_t>& bytes, WeatherFile& w) {
    RecordCursor c{bytes.data(), bytes.size(), 0};
    std::vector<std::uint8_t> rec;
    std::string why;
    for (int i = 0; i < 24; ++i) {
        std::size_t at = c.pos;
        // All 24 records must be present at full size, since WeatherValue indexes them without
        // further checks.
        if (NextRecord(c, rec, why) != RecordStatus::Ok || rec.size() != kWeatherBody) {
            SetLastError(file + ": weather record " + std::to_string(i + 1) + " at byte " +
                         std::to_string(at) + " is missing or not " +
                         std::to_string(kWeatherBody) + " bytes " + why);
            return false;
        }
        w.records.push_back(rec);
    }
    // The year comes from the header of the first record. One outside 1900-2050 does not fail the
    // read but becomes 0.
    w.year = Le32(&w.records[0][20]);
    if (w.year < 1900 || w.year > 2050) w.year = 0;
    return true;
}

bool ReadWeather(const std::string& file, WeatherFile& w) {
    std::vector<std::uint8_t> bytes;
    if (ReadWholeFile(file, bytes) != OpenStatus::Ok) return false;
    return ParseWeather(file, bytes, w);
}

// Quantity q (1-4) of hour offset k (0-based) of a packed weather file.
float WeatherValue(const WeatherFile& w, int q, int k) {
    // The range check covers the quantity as well, because callers pass on a number taken from the
    // request. Anything outside gives the undefined value.
    if (k < 0 || k >= kHours || q < 1 || q > 4) return kUndef;
    int day = k / 24, hour = k % 24;
    int m = 0;
    while (m < 11 && DaysBeforeMonth(m + 1, false) <= day) ++m;
    int d = day - DaysBeforeMonth(m, false);  // 0-based day of month
    // Hour offset 400 is day 16, hour 16, so m = 0 and d = 16. That selects record 1, the second
    // of January, and word 14 + (0 * 24 + 16) * 4 = 78, at byte 312.
    const auto& rec = w.records[std::size_t(2 * m + (d >= 16 ? 1 : 0))];
    std::size_t word = kWeatherHeaderWords + (std::size_t(d % 16) * 24 + std::size_t(hour)) * 4;
    // An hour takes four words, of which the first two are used. The first is kept unsigned so
    // that its shifts bring in zeros.
    std::uint32_t w1 = std::uint32_t(Le32(&rec[4 * word]));
    std::int32_t w2 = Le32(&rec[4 * (word + 1)]);
    switch (q) {
    case 1: return float((std::uint32_t(w2) >> 10) & 0x3FFu);
    // Signed division by 2^20, which rounds toward zero. A right shift in its place would change
    // negative values: -1 gives 0 here but would give -1 when shifted.
    case 2: return float(w2 / 1048576);
    // The byte is stored with 99 added so that it needs no sign; the results run from -99 to 156.
    case 3: return float(int((w1 >> 8) & 0xFFu) - 99);
    default: return float(int(w1 & 0xFFu) - 99);
    }
}

// ---------------------------------------------------------------------------
// Filters.

struct Sel {
    int first = -1;  // hour offset, -1 none
    int length = 0;
};

// For hourly output the first selection entry describes the whole run of values. Otherwise values
// and selection run in step, one pair per output interval.
struct Output {
    std::vector<float> values;
    std::vector<Sel> selection;
    int bOp = 0;       // operation of level B (1 value .. 5 average), 0 none
    bool hourly = false;
};

enum Op { kValue = 1, kMax = 2, kMin = 3, kSum = 4, kAvg = 5 };

// First and last hour of day count from 0 and are both included; a first hour later than the last
// lets no hour through. The days pointer refers to seven flags, Sunday first, inside the caller's
// filter, which must outlive the level.
struct Level {
    int first = 0, last = 23;
    const std::int32_t* days = nullptr;
};

// What a reduction needs besides the plan: the calendar and the series being looked at. The vector
// is borrowed, so v must be set again before each series is evaluated.
struct Context {
    int year = 0;
    int jan1 = 0;
    const std::vector<float>* v = nullptr;

    int dow(int k) const {  // 1 Sunday .. 7 Saturday, of the calendar day of hour k
        // Without a serial number for 1 January there is no calendar, and each day counts as a
        // Sunday. An hour outside the year takes the weekday of 1 January.
        if (!jan1) return 1;
        return DayOfWeekOfSerial(jan1 + (k >= 0 && k < kHours ? k / 24 : 0));
    }
    bool passes(const Level& l, int k) const {
        int hod = k % 24;
        if (hod < l.first || hod > l.last) return false;
        return l.days[dow(k) - 1] != 0;
    }
    // Hours outside the year read as 0, so a window or run that reaches past the end needs no
    // check by its caller.
    float at(int k) const { return k >= 0 && k < kHours ? (*v)[std::size_t(k)] : 0.0f; }
};

int MonthOfHour(int k) {
    // The clamp matters when Evaluate resolves the window after the last one: its start can be
    // hour 8760, which is treated here as the last hour of December.
    int day = std::clamp(k, 0, kHours - 1) / 24;
    int m = 0;
    while (m < 11 && DaysBeforeMonth(m + 1, false) <= day) ++m;
    return m;
}

// Length in hours of a step or interval kind that begins at hour k.
int KindLength(int kind, int k, int periodLength) {
    switch (kind) {
    case 0: return kHours;
    case 1: return periodLength;
    case 2: return DaysInMonth(MonthOfHour(k)) * 24;
    case 3: return 168;
    case 4: return 24;
    default: return 1;
    }
}

struct Stat {
    double value = 0;
    Sel sel;
};

// Window statistic of a level over [a, a + w), cut at the period end.
Stat WindowStat(const Context& cx, const Level& l, int op, int a, int w, int end) {
    // Hours that fail the level's hour and weekday test are left out. The strict comparisons for
    // maximum and minimum keep the earliest of equal hours, while a plain value is that of the
    // last passing hour.
    Stat s;
    int b = std::min(a + w, end);
    double acc = op == kMin ? kFloatMax : 0.0;
    int count = 0;
    for (int k = a; k < b; ++k) {
        if (!cx.passes(l, k)) continue;
        double x = cx.at(k);
        ++count;
        switch (op) {
        case kValue: acc = x; s.sel = {k, 1}; break;
        case kMax: if (x > acc) { acc = x; s.sel = {k, 1}; } break;
        case kMin: if (x < acc) { acc = x; s.sel = {k, 1}; } break;
        default: acc += x; break;
        }
    }
    // The average divides by the hours that passed, not by the window length. The recorded
    // selection is nevertheless the whole window, and Coincident uses it as such.
    if (op == kAvg && count > 0) acc /= count;
    if (op == kSum || op == kAvg) s.sel = {a, b - a};
    if (op == kMin && acc == kFloatMax) acc = 0;  // no hour took part
    s.value = acc;
    return s;
}

struct BSpec {
    int op = 0;
    // The negative codes stand for lengths that depend on where the window starts or on the plan;
    // Resolve turns them into hours.
    int window = 1;   // hours; -1 month, -2 period
    int group = 0;    // 4 day, 3 week, 2 month, 1 period, 0 none
};

// Selections 1 to 20 are five groups of four operations. Selection 7 gives r = 2 and g = 1: a sum
// over days, group 4 and window 24. Selection 13 gives r = 0 and g = 3: a maximum within the
// month, group 2, with the window left at one hour. An unknown selection falls back to the plain
// value.
BSpec LevelB(int sel) {
    BSpec b;
    if (sel == 0) b.op = kValue;
    else if (sel == 3) b.op = kSum;
    else if (sel == 4) b.op = kAvg;
    else if (sel >= 1 && sel <= 20) {
        int r = (sel - 1) % 4;  // 0 max, 1 min, 2 sum, 3 average
        b.op = r == 0 ? kMax : r == 1 ? kMin : r == 2 ? kSum : kAvg;
        int g = (sel - 1) / 4;  // 0 none, 1 day, 2 week, 3 month, 4 period
        // Group numbers follow the interval kinds, so MakePlan can compare a group directly with
        // the interval kind.
        b.group = g == 1 ? 4 : g == 2 ? 3 : g == 3 ? 2 : g == 4 ? 1 : 0;
        if (r >= 2) b.window = g == 1 ? 24 : g == 2 ? 168 : g == 3 ? -1 : g == 4 ? -2 : 1;
    } else {
        b.op = kValue;
    }
    return b;
}

int Resolve(int window, int k, int periodLength) {
    if (window == -1) return DaysInMonth(MonthOfHour(k)) * 24;
    if (window == -2) return periodLength;
    return window;
}

struct Plan {
    // Start and length bound the period in hours of the year. readStart is used for plain hourly
    // output and may differ from start, for instance when a week is moved to its first weekday.
    int start = 0, length = kHours, readStart = 0;
    bool levelA = false, levelB = false, levelC = false;
    int periodKind = 0, intervalKind = 5;
    Level la, lb, lc;
    BSpec b;
    int aOp = kMax, aWindow = 1;
    int cSel = 0;
};

// The day of the year (0 = 1 January) of a month and a day counted from 0
// within it, formed wide so that no filter field can overflow it.
std::int64_t DayOfYear(int month, std::int32_t day) { return std::int64_t(DaysBeforeMonth(month, false)) + day; }

// Accepts days 0 to 364: day 364 begins at hour 8736, while day 365 would begin at 8760, just past
// the year.
bool InsideYear(std::int64_t dayOfYear) { return dayOfYear >= 0 && dayOfYear * 24 < kHours; }

// The plan of a filter; false (with `why`) when a day the filter places its
// period by lies outside the year.
bool MakePlan(const HourlyFilter& f, const Context& cx, Plan& p, std::string& why) {
    p = Plan();
    p.periodKind = f.periodKind;
    p.intervalKind = std::clamp(f.intervalKind, 0, 5);
    int month = std::clamp(f.month, 0, 11);
    int day = std::max(f.day, 0);
    // Days are counted from 0 and reported as given in the filter, while the month is reported
    // from 1.
    auto outside = [&](const char* what, std::int32_t d, int m) {
        why = std::string("hourly filter: ") + what + " " + std::to_string(d) + " of month " + std::to_string(m + 1) +
              " lies outside the year";
        return false;
    };
    // Kinds 0 and 1, the whole year and the period, are not placed by month and day. A month
    // placed this way ignores the day, so its day is not checked either.
    const bool byMonthDay = f.placeByMonthDay == 1 && f.periodKind >= 2;
    if (byMonthDay && f.periodKind != 2 && !InsideYear(DayOfYear(month, day))) return outside("day", f.day, month);
    if (f.periodKind == 0) {
        p.start = 0;
        p.length = kHours;
    } else if (byMonthDay) {
        p.start = (DaysBeforeMonth(month, false) + (f.periodKind == 2 ? 0 : day)) * 24;
        p.length = f.periodKind == 2 ? DaysInMonth(month) * 24
                 : f.periodKind == 3 ? 168 : f.periodKind == 4 ? 24 : 1;
    } else {
        int m1 = std::clamp(f.rangeStartMonth, 0, 11), m2 = std::clamp(f.rangeEndMonth, 0, 11);
        if (!InsideYear(DayOfYear(m1, f.rangeStartDay))) return outside("range start day", f.rangeStartDay, m1);
        if (!InsideYear(DayOfYear(m2, f.rangeEndDay))) return outside("range end day", f.rangeEndDay, m2);
        p.start = int(DayOfYear(m1, f.rangeStartDay) * 24);
        // The end day is included. From day 0 to day 27 of February the start is 31 * 24 = 744 and
        // the length (58 + 1) * 24 - 744 = 672 hours.
        p.length = int((DayOfYear(m2, f.rangeEndDay) + 1) * 24) - p.start;
    }
    // A negative length, from a range that ends before it starts, becomes one day. The last line
    // cuts the period at the year's end: a week from 30 December starts at hour 8712 and keeps 48
    // of its 168 hours.
    if (p.length < 0 || p.length > kHours) p.length = 24;
    if (p.start < 0 || p.start > kHours) p.start = 0;
    if (p.start + p.length > kHours) p.length = kHours - p.start;

    int iv = p.intervalKind;
    // Level A needs a period placed by range and an interval of a month or finer; level B needs an
    // interval of a month, week or day. If neither holds, Evaluate returns plain hourly values.
    p.levelA = f.placeByMonthDay == 0 && f.periodKind != 0 && iv >= 2 && iv <= 5;
    p.levelB = iv >= 2 && iv <= 4;
    p.b = LevelB(f.levelB);
    // When level B already groups by the output interval, one level-B window fills the interval
    // and level C has nothing to choose between.
    bool covers = p.b.group == iv && p.b.group >= 2;
    p.levelC = p.levelB && !covers;
    p.la = {f.levelAFirstHour, f.levelALastHour, f.levelADays};
    p.lb = {f.levelBFirstHour, f.levelBLastHour, f.levelBDays};
    p.lc = {f.levelCFirstHour, f.levelCLastHour, f.levelCDays};
    // Even selections look for a maximum and odd ones for a minimum, over an hour, day, week,
    // month or period. Selection 5 is a minimum with windows of 168 hours.
    int a = std::clamp(f.levelA, 0, 9);
    p.aOp = a % 2 == 0 ? kMax : kMin;
    p.aWindow = a / 2 == 0 ? 1 : a / 2 == 1 ? 24 : a / 2 == 2 ? 168 : a / 2 == 3 ? -1 : -2;
    p.cSel = std::clamp(f.levelC, 0, 3);

    p.readStart = p.start;
    if (!p.levelA && !p.levelB) {
        // This check is needed although the period may have come from the range fields, because
        // the reading start of a week or day is still formed from month and day.
        if ((f.periodKind == 3 || f.periodKind == 4) && !InsideYear(DayOfYear(month, day)))
            return outside("day", f.day, month);
        // The day of the year, for the two kinds that use it (checked above to
        // lie inside the year; any other kind may carry a day of any size).
        const int doy = f.periodKind == 3 || f.periodKind == 4 ? static_cast<int>(DayOfYear(month, day)) : 0;
        if (f.periodKind == 3) {
            int dow0 = cx.jan1 ? DayOfWeekOfSerial(cx.jan1 + doy) - 1 : 0;
            // Moves back to the Sunday of the week, then on to the wanted first weekday. For day
            // 10, a Wednesday, and first day 1, that is 10 - 3 + 1 = 8, a Monday, so reading
            // starts at hour 192. A start before the year becomes hour 0.
            p.readStart = std::max(0, (doy - dow0 + std::clamp(f.firstDayOfWeek, 0, 6)) * 24);
        } else if (f.periodKind == 2) {
            p.readStart = DaysBeforeMonth(month, false) * 24;
        } else if (f.periodKind == 4) {
            p.readStart = doy * 24;
        }
        // Keeps the count of hours left, kHours - readStart, from going negative in Evaluate.
        p.readStart = std::min(p.readStart, kHours);
    }
    return true;
}

// The level-B result of one output interval, as level A rewrites it: for a
// maximum or minimum the greatest or smallest sum of a level-B window (a
// minimum ignores sums of 0), for a sum the interval's sum, for an average the
// interval's sum over its passing hours.
Stat IntervalB(const Context& cx, const Plan& p, int a, int len, int end) {
    int b = std::min(a + len, end);
    // LevelB leaves maximum and minimum with a one-hour window, so each sum is one hour's value,
    // or 0 if the hour does not pass. That is why a minimum must skip 0: a filtered-out hour would
    // otherwise win.
    if (p.b.op == kMax || p.b.op == kMin) {
        Stat best;
        best.value = p.b.op == kMax ? 0.0 : kFloatMax;
        for (int w = a; w < b;) {
            int wl = std::max(1, Resolve(p.b.window, w, p.length));
            Stat s = WindowStat(cx, p.lb, kSum, w, wl, b);
            if ((p.b.op == kMax && s.value > best.value) ||
                (p.b.op == kMin && s.value != 0 && s.value < best.value)) {
                best.value = s.value;
                best.sel = s.sel;
            }
            w += wl;
        }
        // Still at the start value means that no window qualified; the result is then 0 with no
        // selection.
        if (best.value == kFloatMax) best.value = 0;
        return best;
    }
    return WindowStat(cx, p.lb, p.b.op == kAvg ? kAvg : p.b.op == kValue ? kValue : kSum, a,
                      b - a, b);
}

// Three ways through, tried in order: plain hourly values, one slot per interval by levels B and
// C, and level A. Level C goes first: when it is planned, level A is not consulted even if it is
// planned too.
Output Evaluate(const Context& cx, const Plan& p) {
    Output out;
    out.bOp = p.levelB ? p.b.op : 0;
    const int end = p.start + p.length;

    if (!p.levelA && !p.levelB) {
        // Hourly values from the reading start.
        out.hourly = true;
        int n = std::min(p.length, kHours - p.readStart);
        for (int k = 0; k < n; ++k) out.values.push_back(cx.at(p.readStart + k));
        // At least one entry is kept, even for zero hours, because the next line writes the first
        // one.
        out.selection.assign(std::size_t(std::max(n, 1)), Sel{});
        out.selection[0] = {p.readStart, n};
        return out;
    }

    if (p.levelC || !p.levelA) {
        // One slot per output interval.
        for (int a = p.start; a < end;) {
            int il = std::max(1, KindLength(p.intervalKind, a, p.length));
            int ie = std::min(a + il, end);
            Stat slot;
            if (p.levelC) {
                bool minimum = p.cSel == 1 || p.cSel == 3;
                // A minimum search starts above every value.
                double f = minimum ? kFloatMax : 0.0, e = f;
                int groupLen = p.b.group == 4 ? 24 : p.b.group == 3 ? 168
                             : p.b.group == 2 ? -1 : p.b.group == 1 ? -2 : p.b.window;
                // Selections 0 and 1 compare single hours, 2 and 3 compare sums over the level-B
                // group. The two window lengths are tracked apart because they can differ.
                int cw = p.cSel <= 1 ? 1 : std::max(1, Resolve(groupLen, a, p.length));
                int bwStart = a, bwLen = std::max(1, Resolve(p.b.window, a, p.length));
                int cwStart = a;
                double t = 0, sum = 0;
                // Tells a window without a passing hour from one whose value is 0.
                bool haveT = false;
                for (int k = a; k < ie; ++k) {
                    if (cx.passes(p.lc, k)) {
                        t = cx.at(k);
                        sum += t;
                        haveT = true;
                    }
                    // Both kinds of window are also closed at the end of the interval, so the last
                    // one may be shorter than the others.
                    bool cEnd = k + 1 - cwStart >= cw || k + 1 == ie;
                    bool bEnd = k + 1 - bwStart >= bwLen || k + 1 == ie;
                    // The level-C window is closed before the level-B window, because the test
                    // further down needs f to include the current hour.
                    if (cEnd) {
                        if (p.cSel == 0 && haveT && t > f) f = t;
                        if (p.cSel == 1 && haveT && t != 0 && t < f) f = t;
                        if (p.cSel == 2) f = sum;
                        if (p.cSel == 3 && haveT && t != 0) f = sum;
                        if (p.cSel >= 2) {
                            bool passes = p.cSel == 2 ? f > e : f < e;
                            if (passes) {
                                // For sums the slot is the level-B result of the winning level-C
                                // window itself, reduced with level B's own hours and days.
                                slot = WindowStat(cx, p.lb, p.b.op, cwStart, k + 1 - cwStart, ie);
                                e = f;
                            }
                        }
                        t = sum = 0;
                        haveT = false;
                        cwStart = k + 1;
                    }
                    if (bEnd) {
                        // For single hours the slot is the level-B window in which the new extreme
                        // lies. With one-hour windows and values 5, 9, 7 and a maximum search, the
                        // slot is taken at 5 and again at 9; at 7 f stays 9 and nothing changes.
                        if (p.cSel <= 1) {
                            bool passes = p.cSel == 0 ? f > e : f < e;
                            if (passes) {
                                slot = WindowStat(cx, p.lb, p.b.op, bwStart, k + 1 - bwStart, ie);
                                e = f;
                            }
                        }
                        bwStart = k + 1;
                        // Resolved anew for each window, since a month length depends on where the
                        // window starts.
                        bwLen = std::max(1, Resolve(p.b.window, bwStart, p.length));
                    }
                }
            } else {
                // Level B alone: one level-B window per output interval.
                slot = WindowStat(cx, p.lb, p.b.op, a, ie - a, ie);
            }
            out.values.push_back(float(slot.value));
            out.selection.push_back(slot.sel);
            a = ie;
        }
        return out;
    }

    // Level A: the report-period step that holds the extreme of the level-A
    // windows is reported, slot by slot from 0.
    out.hourly = p.intervalKind == 5;
    // These carry over from step to step, so a later step must beat the extreme of all earlier
    // ones.
    double f = p.aOp == kMin ? kFloatMax : 0.0, e = f;
    for (int s = p.start; s < end;) {
        int sl = std::max(1, KindLength(p.periodKind, s, p.length));
        int se = std::min(s + sl, end);
        // A step's output does not depend on which of its windows won, so it is built at the first
        // improvement; further ones in the same step just raise or lower e. With daily maxima 5,
        // 9, 7 the second day replaces the first and the third leaves it. If no window qualifies,
        // the output stays empty.
        bool written = false;
        for (int w = s; w < se;) {
            int wl = std::max(1, Resolve(p.aWindow, w, p.length));
            int we = std::min(w + wl, se);
            double t = 0;
            bool haveT = false;
            for (int k = w; k < we; ++k)
                if (cx.passes(p.la, k)) {
                    t = cx.at(k);
                    haveT = true;
                }
            if (haveT) {
                if (p.aOp == kMax && t > f) f = t;
                // Zeros do not count for a minimum, as in IntervalB.
                if (p.aOp == kMin && t != 0 && t < f) f = t;
            }
            bool passes = p.aOp == kMax ? f > e : f < e;
            if (passes) {
                if (!written) {
                    out.values.clear();
                    out.selection.clear();
                    if (out.hourly) {
                        for (int k = s; k < se; ++k) out.values.push_back(cx.at(k));
                        out.selection.assign(std::size_t(se - s), Sel{});
                        out.selection[0] = {s, se - s};
                    } else {
                        for (int a = s; a < se;) {
                            int il = std::max(1, KindLength(p.intervalKind, a, p.length));
                            Stat st = IntervalB(cx, p, a, il, se);
                            out.values.push_back(float(st.value));
                            out.selection.push_back(st.sel);
                            a += il;
                        }
                    }
                    written = true;
                }
                e = f;
            }
            w = we;
        }
        s = se;
    }
    return out;
}

// The values of a series at the selector's recorded hours or windows.
std::vector<float> Coincident(const Context& cx, const Output& sel) {
    std::vector<float> r;
    if (sel.hourly) {
        // An empty selection goes with empty values here, as when level A found nothing, and gives
        // an empty result.
        const Sel& s = sel.selection.empty() ? Sel{} : sel.selection[0];
        for (int k = 0; k < int(sel.values.size()); ++k)
            r.push_back(s.first >= 0 ? cx.at(s.first + k) : 0.0f);
        return r;
    }
    for (const Sel& s : sel.selection) {
        // A slot for which the selector found no hour gives 0, which keeps the results in step
        // with the intervals.
        if (s.first < 0 || s.length <= 0) {
            r.push_back(0.0f);
            continue;
        }
        if ((sel.bOp == kMax || sel.bOp == kMin || sel.bOp == kValue) && s.length == 1) {
            r.push_back(cx.at(s.first));
            continue;
        }
        // Window sums and averages take all hours of the selector's window, without the hour and
        // weekday test, and the average divides by the full length.
        double sum = 0;
        for (int k = s.first; k < s.first + s.length; ++k) sum += cx.at(k);
        r.push_back(float(sel.bOp == kAvg ? sum / s.length : sum));
    }
    return r;
}

// A whole-year period with hourly intervals has nothing to reduce, so it is treated like no filter
// at all. HourlyValues then also ignores the selector.
bool IsUnfiltered(const HourlyFilter* f) {
    return !f || (f->periodKind == 0 && f->intervalKind == 5);
}

}  // namespace

namespace {

// Reads a filter from an opened filter file (`path` names it).
bool ReadFilterFrom(CZqTextFile& file, const std::string& path, HourlyFilter& filter) {
    try {
        filter.version = file.ReadInt();
        // Another version is not an error: the filter goes back with its version set and the rest
        // still zero from the callers' memset.
        if (filter.version != 1) return true;
        std::string name = file.ReadQuotedString();
        if (name.empty()) name = path;
        // A file without a name for the filter lends its path. The name is cut to 48 characters
        // and copied without a terminator.
        name = name.substr(0, 48);
        std::memcpy(filter.name, name.data(), name.size());
        // The file lists the remaining values in the order of the struct, so the 47 fields from
        // periodKind on must stay adjacent 32-bit integers in that order.
        std::int32_t* words = &filter.periodKind;
        for (int i = 0; i < 47; ++i) words[i] = file.ReadInt();
        return true;
    } catch (const CZqFileException& ex) {
        SetLastError(ex.describe());
        return false;
    }
}

}  // namespace

bool ReadFilterFile(const std::string& path, HourlyFilter& filter) {
    std::memset(&filter, 0, sizeof filter);
    CZqTextFile file;
    if (!file.Open(path, 1)) return false;
    return ReadFilterFrom(file, path, filter);
}

bool ReadHourlyFilterFile(const std::string& path, HourlyFilter& filter) {
    return ReadFilterFile(path, filter);
}

// Counterpart of ReadFilterFile for filter text held in memory; the name stands in for the path in
// errors and as the fallback filter name.
bool ReadHourlyFilterText(const std::string& name, const std::string& text, HourlyFilter& filter) {
    std::memset(&filter, 0, sizeof filter);
    CZqTextFile file;
    if (!file.OpenText(name, text)) return false;
    return ReadFilterFrom(file, name, filter);
}

namespace {

enum class HourlySource { None, Weather, Hourly };

// What the file's ending says it is (an error set for neither).
HourlySource SourceOf(const std::string& file) {
    std::string ending = LastThree(file);
    if (ending == "bin") return HourlySource::Weather;
    if (ending == "lin" || ending == "sin" || ending == "ein") return HourlySource::Hourly;
    SetLastError(file + ": not an hourly or weather file");
    return HourlySource::None;
}

// The read of either source once its bytes are indexed or parsed.
int HourlyValues(const std::string& file, bool weather, const HourlyIndex& ix, const WeatherFile& wf,
                 const std::vector<SeriesRequest>& series, int valuesPerSeries, const HourlyFilter* filter,
                 const SeriesRequest* selector, float* values, int totalValues) {
    bool unfiltered = IsUnfiltered(filter);
    int year = weather ? wf.year : ix.year;
    // Expands one request to a full year from whichever source is loaded. The one that is not in
    // use is an empty object and is not touched.
    auto yearOf = [&](const SeriesRequest& q, std::vector<float>& out) {
        if (weather) {
            // A weather quantity is the variable itself in an unfiltered read, but comes from the
            // report key in a filtered one: keys 5000 to 5003 give quantities 1 to 4.
            int quantity = unfiltered ? q.variable : q.reportKey - 4999;
            out.resize(kHours);
            for (int k = 0; k < kHours; ++k) out[std::size_t(k)] = WeatherValue(wf, quantity, k);
        } else {
            ReadHourlyYear(ix, FindSeries(ix, q), out);
        }
    };
    Context cx;
    cx.year = year;
    cx.jan1 = Jan1Serial(year);

    std::vector<std::vector<float>> results;
    if (unfiltered) {
        for (const SeriesRequest& q : series) {
            std::vector<float> y;
            yearOf(q, y);
            results.push_back(std::move(y));
        }
    } else {
        Plan plan;
        std::string why;
        // The plan depends on the filter and the calendar but not on a series, so one plan serves
        // the selector and all requested series.
        if (!MakePlan(*filter, cx, plan, why)) {
            SetLastError(file + ": " + why);
            return YS_ERR_READ;
        }
        Output selOut;
        std::vector<float> selYear;
        if (selector) {
            yearOf(*selector, selYear);
            cx.v = &selYear;
            // Evaluated once, before the loop. The output keeps hour offsets and no pointer into
            // the selector's values, so cx.v can move on to the other series.
            selOut = Evaluate(cx, plan);
        }
        for (const SeriesRequest& q : series) {
            std::vector<float> y;
            yearOf(q, y);
            cx.v = &y;
            results.push_back(selector ? Coincident(cx, selOut) : Evaluate(cx, plan).values);
        }
    }
    int placed = 0;
    for (std::size_t i = 0; i < results.size(); ++i) {
        int n = std::min(valuesPerSeries, int(results[i].size()));
        // Each series has a fixed place of valuesPerSeries floats. With 12 per series the second
        // starts at 12 even if the first gave just 5, and the unused places keep what the caller
        // put there. The wide type keeps the product from overflowing an int.
        long long base = (long long)i * valuesPerSeries;
        for (int k = 0; k < n && base + k < totalValues; ++k)
            values[base + k] = results[i][std::size_t(k)];
        placed += std::max(n, 0);
    }
    return placed;
}

}  // namespace

int HourlyRead(const std::string& file, const std::vector<SeriesRequest>& series,
               int valuesPerSeries, const HourlyFilter* filter, const SeriesRequest* selector,
               float* values, int totalValues) {
    // The ending decides the reader before any file is opened; SourceOf has already set the error
    // for an unknown one.
    const HourlySource source = SourceOf(file);
    if (source == HourlySource::None) return YS_ERR_READ;
    HourlyIndex ix;
    WeatherFile wf;
    if (source == HourlySource::Weather) {
        if (!ReadWeather(file, wf)) return YS_ERR_READ;
    } else {
        if (!BuildHourlyIndex(file, ix)) return YS_ERR_READ;
    }
    return HourlyValues(file, source == HourlySource::Weather, ix, wf, series, valuesPerSeries, filter, selector,
                        values, totalValues);
}

int HourlyReadBytes(const std::string& name, const std::vector<std::uint8_t>& bytes,
                    const std::vector<SeriesRequest>& series, int valuesPerSeries, const HourlyFilter* filter,
                    const SeriesRequest* selector, float* values, int totalValues) {
    const HourlySource source = SourceOf(name);
    if (source == HourlySource::None) return YS_ERR_READ;
    HourlyIndex ix;
    WeatherFile wf;
    if (source == HourlySource::Weather) {
        if (!ParseWeather(name, bytes, wf)) return YS_ERR_READ;
    } else {
        // The index keeps offsets into its own buffer, so the caller's bytes are copied. Weather
        // records are copied by ParseWeather instead.
        ix.bytes = bytes;
        if (!IndexHourlyBytes(name, ix)) return YS_ERR_READ;
    }
    return HourlyValues(name, source == HourlySource::Weather, ix, wf, series, valuesPerSeries, filter, selector,
                        values, totalValues);
}

// Converts the public queries to internal requests. Unlike the entry points that take a project
// path, it neither fills the values with the undefined value first nor resets the status fields.
int ReadHourlyFromBytes(const std::string& name, const std::vector<std::uint8_t>& bytes,
                        const std::vector<HourlySeriesQuery>& series, int valuesPerSeries,
                        const HourlyFilter* filter, const HourlySeriesQuery* selector, float* values,
                        int totalValues) {
    std::vector<SeriesRequest> qs;
    for (const HourlySeriesQuery& q : series) qs.push_back({q.reportKey, q.variable, CutName(q.name)});
    SeriesRequest sel;
    if (selector) sel = {selector->reportKey, selector->variable, CutName(selector->name)};
    return HourlyReadBytes(name, bytes, qs, valuesPerSeries, filter, selector ? &sel : nullptr, values, totalValues);
}

}  // namespace yieldset

using namespace yieldset;

namespace {

int SingleHourly(const char* listDir, const char* projectPath, int fileKind, int reportKey,
                 int variable, float* values, int count, const char* name,
                 const HourlyFilter* filter, const char* filterFile,
                 HourlySeriesQuery* selector) {
    // Filled before anything can fail, so after an error, or where a result is shorter than count,
    // the caller finds the undefined value and not old data.
    if (values)
        for (int i = 0; i < count; ++i) values[i] = YIELDSET_UNDEFINED;
    std::string file;
    // The file is resolved before the output pointer is checked, so a bad file kind or path is
    // reported ahead of a null output.
    int r = ResultFileOfKind(listDir, projectPath, fileKind, file);
    if (r != 0) return r;
    if (!values) return YS_ERR_NULL_OUTPUT;
    if (count <= 0) return 0;
    SeriesRequest q{reportKey, variable, CutName(name)};
    SeriesRequest sel;
    if (selector) {
        selector->status = 0;
        sel = {selector->reportKey, selector->variable, CutName(selector->name)};
    }
    // The filter is held in this local, whether read or copied, and lives until HourlyRead
    // returns. The plan's weekday pointers refer to it. A filter file is used ahead of a filter in
    // memory.
    HourlyFilter f{};
    const HourlyFilter* use = nullptr;
    if (filterFile) {
        if (!ReadFilterFile(filterFile, f)) return YS_ERR_READ;
        use = &f;
    } else if (filter) {
        f = *filter;
        use = &f;
    }
    return HourlyRead(file, {q}, count, use, selector ? &sel : nullptr, values, count);
}

int MultipleHourly(const char* listDir, const char* projectPath, int fileKind, float* values,
                   int totalValues, int seriesCount, HourlySeriesQuery* series,
                   const HourlyFilter* filter, const char* filterFile,
                   HourlySeriesQuery* selector) {
    if (values)
        for (int i = 0; i < totalValues; ++i) values[i] = YIELDSET_UNDEFINED;
    std::string file;
    int r = ResultFileOfKind(listDir, projectPath, fileKind, file);
    if (r != 0) return r;
    if (!values) return YS_ERR_NULL_OUTPUT;
    if (seriesCount <= 0 || !series || totalValues <= 0) return 0;
    // Whole division, so places may be left over: 100 values for 3 series give 33 each, starting
    // at 0, 33 and 66, and the last place stays undefined. With more series than values each gets
    // 0.
    int per = totalValues / seriesCount;
    std::vector<SeriesRequest> qs;
    for (int i = 0; i < seriesCount; ++i) {
        series[i].status = 0;
        qs.push_back({series[i].reportKey, series[i].variable, CutName(series[i].name)});
    }
    SeriesRequest sel;
    if (selector) {
        selector->status = 0;
        sel = {selector->reportKey, selector->variable, CutName(selector->name)};
    }
    HourlyFilter f{};
    const HourlyFilter* use = nullptr;
    if (filterFile) {
        if (!ReadFilterFile(filterFile, f)) return YS_ERR_READ;
        use = &f;
    } else if (filter) {
        f = *filter;
        use = &f;
    }
    return HourlyRead(file, qs, per, use, selector ? &sel : nullptr, values, totalValues);
}

}  // namespace

extern "C" {

// Takes the filter from memory; a null one gives the unfiltered year.
int KvR_GetSingleHourlyResult(const char* listDir, const char* projectPath, int fileKind,
                              int reportKey, int variable, float* values, int count,
                              const char* name, const HourlyFilter* filter,
                              HourlySeriesQuery* selector) {
    return SingleHourly(listDir, projectPath, fileKind, reportKey, variable, values, count, name,
                        filter, nullptr, selector);
}

// Takes the filter from a file, which is read again on each call; a null file name gives the
// unfiltered year.
int KvR_GetSingleFilteredHourlyResult(const char* listDir, const char* projectPath,
                                      int fileKind, int reportKey, int variable, float* values,
                                      int count, const char* name, const char* filterFile,
                                      HourlySeriesQuery* selector) {
    return SingleHourly(listDir, projectPath, fileKind, reportKey, variable, values, count, name,
                        nullptr, filterFile, selector);
}

int KvR_GetMultipleHourlyResult(const char* listDir, const char* projectPath, int fileKind,
                                float* values, int totalValues, int seriesCount,
                                HourlySeriesQuery* series, const HourlyFilter* filter,
                                HourlySeriesQuery* selector) {
    return MultipleHourly(listDir, projectPath, fileKind, values, totalValues, seriesCount,
                          series, filter, nullptr, selector);
}

int KvR_GetMultipleFilteredHourlyResult(const char* listDir, const char* projectPath,
                                        int fileKind, float* values, int totalValues,
                                        int seriesCount, HourlySeriesQuery* series,
                                        const char* filterFile, HourlySeriesQuery* selector) {
    return MultipleHourly(listDir, projectPath, fileKind, values, totalValues, seriesCount,
                          series, nullptr, filterFile, selector);
}

int KvR_GetHourlySeriesList(const char* listDir, const char* projectPath, int fileKind,
                            HourlySeriesQuery* series, int maxSeries, int* hoursPresent) {
    // The caller's array must hold 8,760 entries. It is zeroed first, so an error leaves all hours
    // marked as absent.
    if (hoursPresent)
        for (int h = 0; h < kHours; ++h) hoursPresent[h] = 0;
    if (fileKind != 3 && fileKind != 4) return YS_ERR_FILE_KIND;
    std::string file;
    int r = ResultFileOfKind(listDir, projectPath, fileKind, file);
    if (r != 0) return r;
    HourlyIndex ix;
    if (!BuildHourlyIndex(file, ix)) return YS_ERR_READ;
    const int n = static_cast<int>(ix.series.size());
    // The list is cut at maxSeries, but the return value is the full number of series. A call with
    // a null series pointer can thus be used to find the size needed.
    for (int i = 0; series && i < n && i < maxSeries; ++i) {
        HourlySeriesQuery& q = series[i];
        q = HourlySeriesQuery{};
        q.reportKey = ix.series[std::size_t(i)].key;
        q.variable = ix.series[std::size_t(i)].variable;
        const std::string& name = ix.series[std::size_t(i)].name;
        // Copies at most one character less than the field holds; the reset of q above supplies
        // the terminating zero.
        name.copy(q.name, std::min<std::size_t>(name.size(), sizeof q.name - 1));
    }
    // Tells hours that have a data record from those that would read as undefined; the table
    // counts hours from 1 and the output from 0.
    if (hoursPresent)
        for (int h = 1; h <= kHours; ++h) hoursPresent[h - 1] = ix.hourRecord[std::size_t(h)] != 0 ? 1 : 0;
    return n;
}

}  // extern "C"
