// Monthly-weighted load schedules of the conversion.
#include "bricolar/period_schedule.h"

#include <algorithm>
#include <cmath>

#include "bricolar/conversion.h"
#include "bricolar/wizard_dictionary.h"
#include "wizard_reads.h"
#include "orlimo/orlimo.h"
#include "yieldset/yieldset.h"

namespace bricolar {
namespace {

// Merges several loads into one yearly fraction schedule, each load weighing in by its size, and
// writes it as week schedules plus one schedule command. AddLoad first fixes how finely the year
// is cut, rebuilding the periods through SetPeriodMode when that changes, then derives month
// multipliers from monthly use or peaks and blends the day shapes into the values. Periods with
// the same week index share one block of day type by hour values. Monthly use is divided by hours
// counted over a calendar of weekdays and holidays. Write comes last, after the loads have been
// added, and changes nothing in the schedule.
const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int kHolidays = 20;

HolidayDateFunction& HolidaySource() {
    static HolidayDateFunction source = &GetHolidayDate;
    return source;
}

// The clamp keeps the count usable as a loop bound over arrays of kProfileSeasons entries, and
// gives at least one season when the wizard holds zero.
int SeasonCount() {
    const int n = ReadWizardInteger(Wiz().MainWiz.NumSeasons, 0, 1);
    return std::clamp(n, 1, kProfileSeasons);
}

// The 24 values of DayShape object n - 1 (fractions); false when missing.
bool ReadMonthShape(int number, float (&out)[kDayHours]) {
    const auto& d = Wiz().DayShape;
    std::fill(out, out + kDayHours, 0.0f);
    if (number <= 0 || d.type <= 0 || number > ZIV_GetNumObjects(d.type)) return false;
    return ZIV_SetDataFloatArray(d.Shape, out, kDayHours, number - 1) != 0;
}

// The ShapeWiz of a season's reference (element season); -1 when none.
int SeasonShape(int property, int season) {
    int shape = -1;
    if (property <= 0 || !ZIV_SetDataObject(property + season, &shape) || shape < 0) return -1;
    return shape;
}

// The season of every day of the year (1-365) from the season periods.
std::vector<int> DaySeasons(const CWizSeasonPeriods& periods) {
    std::vector<int> seasons(366, 0);
    int doy = 1;
    for (int i = 0; i < periods.m_periodCount; ++i) {
        int end = periods.m_endDay[static_cast<size_t>(i)];
        for (int m = 1; m < periods.m_endMonth[static_cast<size_t>(i)]; ++m) end += kMonthDays[m - 1];
        for (; doy <= end && doy <= 365; ++doy) seasons[static_cast<size_t>(doy)] = periods.m_season[static_cast<size_t>(i)];
    }
    return seasons;
}

}  // namespace

// Returns the previous source so that a caller can put it back. With a null source
// BuildYearCalendar marks no holidays, not even the standard ones.
HolidayDateFunction SetHolidayDateSource(HolidayDateFunction source) {
    const HolidayDateFunction before = HolidaySource();
    HolidaySource() = source;
    return before;
}

// Fills month by day with 0 for Monday to 6 for Sunday, then overwrites holidays. A year outside
// 1900 to 2050 returns 0 and leaves the table all zero, so the caller has to supply weekdays
// itself.
int BuildYearCalendar(int* year, YearCalendar& table) {
    int y = ReadWizardInteger(Wiz().MainWiz.AnalysisYear, 0, 0);
    if (year) *year = y;
    for (auto& month : table) std::fill(month, month + 31, 0);
    if (y < 1900 || y > 2050) return 0;
    for (int m = 0; m < 12; ++m) {
        // 1 Sunday .. 7 Saturday, leap days counted.
        const int w = KvR_GetDayOfWeek(y, m + 1, 1, 1);
        // Turns the Sunday-first number into a Monday-first one: Sunday 1 becomes 6, Monday 2
        // becomes 0, Saturday 7 becomes 5.
        int first = w == 1 ? 6 : w - 2;
        // The serial count behind it has a February 29 in 1900 that the
        // calendar never had: its January and February fall a day later.
        if (y == 1900 && m < 2) first = (first + 1) % 7;
        // All 31 cells are filled even in short months, so readers must stop at the month's own
        // length.
        for (int d = 0; d < 31; ++d) table[m][d] = (first + d) % 7;
    }
    const HolidayDateFunction source = HolidaySource();
    if (!source) return 1;
    if (!HasObservedHolidaySelection()) {
        // No holiday of the user's: the file names the standard United States
        // holidays, so the calendar marks those (the ticks a new project
        // carries are only the wizard's defaults).
        for (int m = 0; m < 12; ++m)
            for (int d = 0; d < 31; ++d)
                if (IsStandardUsHoliday(m + 1, d + 1, table[m][d])) table[m][d] = kCalendarHoliday;
        return 1;
    }
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    for (int i = 0; i < kHolidays; ++i) {
        if (ReadWizardInteger(Wiz().MainWiz.HolidayChecked, i, 0) <= 0) continue;
        short month = 0, day = 0;
        if (!source(&month, &day, y, i) || month < 1 || month > 12) continue;
        // The month was checked just above, so this index is in range. February 29 is accepted
        // here in leap years, although AddLoad counts 28 days for February.
        const int days = kMonthDays[month - 1] + (month == 2 && leap ? 1 : 0);
        if (day >= 1 && day <= days) table[month - 1][day - 1] = kCalendarHoliday;
    }
    return 1;
}

// Adds up the 24 fractions of each of the eight day types: a constant 0.5 gives 12. An absent or
// unreadable shape returns 0 with the sums zeroed.
int SumDayShapeFractions(float (&out)[8], int dayShapeProperty, int season) {
    std::fill(out, out + 8, 0.0f);
    const int shape = SeasonShape(dayShapeProperty, season);
    float values[kDayTypes][kDayHours] = {};
    if (shape < 0 || !ReadDayShape(shape, values)) return 0;
    for (int t = 0; t < 8; ++t)
        for (int h = 0; h < kDayHours; ++h) out[t] += values[t][h];
    return 1;
}

// --- the schedule -----------------------------------------------------------------

void CWizPeriodSchedule::Reset() { *this = CWizPeriodSchedule(); }

// Grows the storage on demand and hands out a zero-filled block, so a week not touched before can
// be added to directly. A negative week gives null, which callers must avoid before writing.
float* CWizPeriodSchedule::Values(int week) {
    if (week < 0) return nullptr;
    if (static_cast<size_t>(week) >= m_values.size()) m_values.resize(static_cast<size_t>(week) + 1);
    auto& v = m_values[static_cast<size_t>(week)];
    if (v.empty()) v.assign(kDayTypes * kDayHours, 0.0f);
    return v.data();
}

// Reads without allocating: a week that was never filled, or an index out of range, counts as 0.
// Hours run within day types, so with 24 hours day type 2, hour 5 is element 53.
float CWizPeriodSchedule::Value(int week, int dayType, int hour) const {
    if (week < 0 || static_cast<size_t>(week) >= m_values.size() || dayType < 0 || dayType >= kDayTypes ||
        hour < 0 || hour >= kDayHours)
        return 0;
    const auto& v = m_values[static_cast<size_t>(week)];
    return v.empty() ? 0.0f : v[static_cast<size_t>(dayType * kDayHours + hour)];
}

// Mode 0 makes one period per season period, mode 1 one per month, and mode 2 one per month piece
// within a season period. The old periods and values are copied first because the rebuild clears
// both before the values are carried over.
void CWizPeriodSchedule::SetPeriodMode(int mode) {
    const int oldMode = m_mode;
    const std::vector<Period> oldPeriods = m_periods;
    const std::vector<std::vector<float>> oldValues = m_values;
    m_periods.clear();
    m_values.clear();
    m_seasonCount = SeasonCount();
    auto monthly = [&](int season) {
        for (int m = 0; m < 12; ++m) m_periods.push_back({m + 1, kMonthDays[m], season, m, m});
    };
    if (mode == 0 && m_seasonCount == 1) {
        m_periods.push_back({12, 31, 0, -1, 0});
    } else if (mode == 1 || (mode == 2 && m_seasonCount == 1)) {
        monthly(0);
    } else {
        CWizSeasonPeriods seasons;
        seasons.Load(nullptr, true, nullptr);
        if (seasons.m_periodCount <= 0) seasons.AddPeriod(12, 31, 0);
        int startMonth = 1;
        for (int i = 0; i < seasons.m_periodCount; ++i) {
            const int endMonth = seasons.m_endMonth[static_cast<size_t>(i)];
            const int endDay = seasons.m_endDay[static_cast<size_t>(i)];
            const int season = seasons.m_season[static_cast<size_t>(i)];
            if (mode == 0) {
                // The season doubles as the week index, so a season that returns later in the year
                // reuses its week: seasons 0, 1, 0 give three periods but two weeks.
                m_periods.push_back({endMonth, endDay, season, -1, season});
            } else {
                // One period per month piece.
                for (int m = startMonth; m <= endMonth; ++m) {
                    // With season periods ending May 15 and December 31, the first yields January
                    // to April plus a piece ending May 15, and the second starts with a piece
                    // ending May 31. Week -1 means not assigned yet.
                    Period p{m, m == endMonth ? endDay : kMonthDays[m - 1], season, m - 1, -1};
                    // A season that leaves and returns within one month has two pieces there; they
                    // share a week because season and month select the values. Otherwise the next
                    // free index is taken.
                    for (const Period& q : m_periods)
                        if (q.season == p.season && q.month == p.month) {
                            p.week = q.week;
                            break;
                        }
                    if (p.week < 0) {
                        int largest = -1;
                        for (const Period& q : m_periods) largest = std::max(largest, q.week);
                        p.week = largest + 1;
                    }
                    m_periods.push_back(p);
                }
            }
            // The next period starts the day after this one ends.
            startMonth = endDay >= kMonthDays[endMonth - 1] ? endMonth + 1 : endMonth;
        }
    }
    m_mode = mode;
    // Values carried over by season and month: each new period takes the
    // values of the old period of its month (old mode 1), its season (old
    // mode 0), or both (old mode 2).
    if (oldMode < 0 || oldValues.empty()) return;
    std::vector<bool> done;
    for (const Period& p : m_periods) {
        // Periods sharing a week would receive the same data, so a week is filled once.
        if (static_cast<size_t>(p.week) < done.size() && done[static_cast<size_t>(p.week)]) continue;
        const Period* from = nullptr;
        for (const Period& q : oldPeriods) {
            // Going from months to month pieces, both halves of a split May take the old May
            // values; going from seasons, every month piece takes its season's values.
            const bool match = oldMode == 1   ? q.month == p.month
                               : oldMode == 0 ? q.season == p.season
                                              : q.season == p.season && (q.month == p.month || p.month < 0);
            if (match) {
                from = &q;
                break;
            }
        }
        // Without old values the week is left unallocated and reads as zero.
        if (!from || from->week < 0 || static_cast<size_t>(from->week) >= oldValues.size() ||
            oldValues[static_cast<size_t>(from->week)].empty())
            continue;
        float* to = Values(p.week);
        std::copy(oldValues[static_cast<size_t>(from->week)].begin(), oldValues[static_cast<size_t>(from->week)].end(), to);
        if (done.size() <= static_cast<size_t>(p.week)) done.resize(static_cast<size_t>(p.week) + 1, false);
        done[static_cast<size_t>(p.week)] = true;
    }
}

int CWizPeriodSchedule::WeekIndexOfLastPeriod() const { return m_periods.empty() ? -1 : m_periods.back().week; }

// Returns -1 when there are no periods or more than one schedule may hold; the limit is on
// periods, not weeks. The count is the largest index plus one, so weeks 0 and 2 count as three.
int CWizPeriodSchedule::WeekCount() const {
    const int n = static_cast<int>(m_periods.size());
    if (n < 1 || n > kMaxSchedulePeriods) return -1;
    int largest = -1;
    for (const Period& p : m_periods) largest = std::max(largest, p.week);
    return largest + 1;
}

// Peaks take precedence over use when both properties are given. By month, dayShape holds a day
// shape number per month; otherwise it holds a shape reference per season. Returns 0 if the load
// has no weight.
int CWizPeriodSchedule::AddLoad(bool byMonth, const char* baseName, double size, int dayShape, double scale,
                                int useProperty, int peakProperty) {
    // Monthly data: the peaks, else the use of the months that have some.
    double peak[12] = {}, use[12] = {};
    double total = 0, largest = 0;
    if (peakProperty > 0) {
        for (int m = 0; m < 12; ++m) {
            float v = 0;
            ReadWizardReal(peakProperty, m, &v);
            peak[m] = v * scale;
            largest = std::max(largest, peak[m]);
        }
    } else if (useProperty > 0) {
        for (int m = 0; m < 12; ++m) {
            float v = 0;
            if (ReadWizardReal(useProperty, m, &v) && v > 0) {
                use[m] = v * scale;
                total += use[m];
            }
        }
    }
    // Written as negated comparisons so that a NaN also counts as no weight. This comes before any
    // member is changed, so a rejected load leaves the schedule as it was.
    if (!(size > 0) && !(total > 0) && !(largest > 0)) return 0;
    const double hourScale = byMonth ? 1.0 : 0.01;
    m_baseName = baseName ? baseName : "";
    m_scheduleName = m_baseName + " Sch";
    // Mode: months within seasons where a season shape meets months; once
    // there, it stays (it holds every finer mode's values).
    int mode = byMonth ? 1 : 0;
    // Seasonal shapes with monthly use also need mode 2, since a season-long period has no month
    // to take a multiplier from.
    if (m_mode == 2 || (m_mode == 1 && !byMonth) || (m_mode == 0 && byMonth) || (m_mode != 1 && !byMonth && total > 0))
        mode = 2;
    // Must run before the shapes are read, because it refreshes m_seasonCount, which bounds the
    // season loops below.
    if (mode != m_mode) SetPeriodMode(mode);
    // Month multipliers: each month's use over the month's sum of the day
    // shape's fractions, normalised by the largest.
    double multiplier[12];
    std::fill(multiplier, multiplier + 12, 1.0);
    // The day shapes, read once: by month (fractions) or by season.
    float monthShape[12][kDayHours] = {};
    bool monthHas[12] = {};
    float seasonShape[kProfileSeasons][kDayTypes][kDayHours] = {};
    bool seasonHas[kProfileSeasons] = {};
    if (byMonth) {
        for (int m = 0; m < 12; ++m) {
            const int number = ReadWizardInteger(dayShape, m);
            monthHas[m] = number > 0;
            ReadMonthShape(number, monthShape[m]);
        }
    } else {
        for (int s = 0; s < m_seasonCount; ++s) {
            const int shape = SeasonShape(dayShape, s);
            seasonHas[s] = shape >= 0 && ShapeValues(shape, seasonShape[s]);
        }
    }
    if (total > 0) {
        // The year's day types and the season of each day, made once for
        // all the loads the schedule absorbs.
        if (m_calendarSeasons != m_seasonCount) {
            int year = 0;
            if (!BuildYearCalendar(&year, m_calendar)) {
                // A year outside the calendar counts 2001's weekdays (from a
                // Monday), without holidays.
                for (int m = 0, first = 0; m < 12; first = (first + kMonthDays[m]) % 7, ++m)
                    for (int d = 0; d < 31; ++d) m_calendar[m][d] = (first + d) % 7;
            }
            CWizSeasonPeriods seasons;
            if (m_seasonCount > 1) seasons.Load(nullptr, true, nullptr);
            if (seasons.m_periodCount <= 0) {
                seasons.Clear();
                seasons.AddPeriod(12, 31, 0);
            }
            m_daySeason = DaySeasons(seasons);
            m_calendarSeasons = m_seasonCount;
        }
        const YearCalendar& table = m_calendar;
        const std::vector<int>& daySeason = m_daySeason;
        // Per season and day type Mon..Hol: the sum of the day's fractions.
        float sums[kProfileSeasons][8] = {};
        for (int s = 0; s < m_seasonCount; ++s)
            for (int t = 0; t < 8; ++t)
                for (int h = 0; h < kDayHours; ++h) sums[s][t] += seasonShape[s][t][h];
        int doy = 1;
        for (int m = 0; m < 12; ++m) {
            double monthSum = 0;
            double shapeSum = 0;
            for (int h = 0; h < kDayHours; ++h) shapeSum += monthShape[m][h];
            for (int d = 0; d < kMonthDays[m]; ++d, ++doy) {
                const int s = std::clamp(daySeason[static_cast<size_t>(doy)], 0, kProfileSeasons - 1);
                monthSum += byMonth ? shapeSum * hourScale : sums[s][table[m][d]];
            }
            // Use divided by equivalent full-load hours gives the month's peak: 3100 in January
            // with a day sum of 10 is 3100 / 310 = 10. A month whose shape sums to zero keeps peak
            // 0 and is spared the division.
            if (monthSum > 0) peak[m] = use[m] / monthSum;
            largest = std::max(largest, peak[m]);
        }
    }
    double loadSize = size;
    if (largest > 0) {
        // Peaks of 10 and 5 give multipliers 1.0 and 0.5. The largest peak then replaces the given
        // size as this load's weight, so weight times multiplier returns each month's own peak.
        for (int m = 0; m < 12; ++m) multiplier[m] = peak[m] / largest;
        loadSize = largest;
    }
    // Weights of the values so far and of this load.
    const double t = m_size;
    // The two weights sum to 1, giving a size-weighted average. With 30 already absorbed and a
    // load of 10 they are 0.75 and 0.25, so an old 0.8 and a new 0.4 blend to 0.7. The first load
    // gets weight 1.
    const double keep = t > 0 ? t / (t + loadSize) : 0.0;
    const double add = t > 0 ? loadSize / (t + loadSize) : 1.0;
    m_size = t + loadSize;
    // WeekCount also reports -1 for too many periods. The weeks are then counted directly so
    // blending goes on, and Write reports the excess.
    const int weeks = std::max(0, WeekCount() < 0 ? [&] {
        int w = -1;
        for (const Period& p : m_periods) w = std::max(w, p.week);
        return w + 1;
    }() : WeekCount());
    // Scales every week before anything is added, including weeks where this load has no shape:
    // there it counts as zero and lowers the average.
    for (int w = 0; w < weeks; ++w) {
        float* v = Values(w);
        for (int i = 0; i < kDayTypes * kDayHours; ++i) v[i] = static_cast<float>(keep * v[i]);
    }
    for (int w = 0; w < weeks; ++w) {
        const Period* p = nullptr;
        // The first period found can stand for its week, since periods sharing a week agree in
        // season and month. A week index no period uses is skipped.
        for (const Period& q : m_periods)
            if (q.week == w) {
                p = &q;
                break;
            }
        if (!p) continue;
        float* v = Values(w);
        if (byMonth) {
            if (p->month < 0 || !monthHas[p->month]) continue;
            const float* shape = monthShape[p->month];
            // A month shape has no day types, so the same 24 hours go to every day type.
            for (int d = 0; d < kDayTypes; ++d)
                for (int h = 0; h < kDayHours; ++h)
                    v[d * kDayHours + h] += static_cast<float>(hourScale * add * shape[h] * multiplier[p->month]);
        } else {
            if (p->season < 0 || p->season >= kProfileSeasons || !seasonHas[p->season]) continue;
            const auto& values = seasonShape[p->season];
            const double factor = p->month >= 0 ? multiplier[p->month] : 1.0;
            // ReadDayShape gives the percentages x 0.01.
            for (int d = 0; d < kDayTypes; ++d)
                for (int h = 0; h < kDayHours; ++h)
                    v[d * kDayHours + h] += static_cast<float>(hourScale * 100.0 * add * factor * values[d][h]);
        }
    }
    return 1;
}

// Each shape is read once and then served from m_shapes, so loads sharing a shape don't read it
// again. A failed read is remembered too and keeps returning false until Reset.
bool CWizPeriodSchedule::ShapeValues(int shape, float (&values)[kDayTypes][kDayHours]) {
    for (const CachedShape& c : m_shapes)
        if (c.shape == shape) {
            std::copy(&c.values[0][0], &c.values[0][0] + kDayTypes * kDayHours, &values[0][0]);
            return c.read;
        }
    m_shapes.push_back(CachedShape{shape, false, {}});
    CachedShape& c = m_shapes.back();
    c.read = ReadDayShape(shape, c.values);
    std::copy(&c.values[0][0], &c.values[0][0] + kDayTypes * kDayHours, &values[0][0]);
    return c.read;
}

// Returns 0 and writes nothing without a file, a schedule name or periods. The week schedules go
// out first, and the names they return are what the yearly schedule refers to.
int CWizPeriodSchedule::Write(CZqTextFile* file, const CWizNameAffixes* affixes, bool collect,
                              std::string* messages) const {
    if (!file || m_scheduleName.empty() || m_periods.empty()) return 0;
    const int weeks = WeekCount();
    if (weeks < 0) {
        AddConversionMessage(collect, messages,
                             "ERROR:  Schedule '" + m_scheduleName + "'" +
                                 (m_owner.empty() ? "" : " of '" + m_owner + "'") + " needs " +
                                 std::to_string(m_periods.size()) + " periods of the year, more than the " +
                                 std::to_string(kMaxSchedulePeriods) + " a SCHEDULE takes: it is not written.");
        return 0;
    }
    // Day names "base label" with one week, "base W<n> label" with several.
    std::vector<std::string> weekNames(static_cast<size_t>(weeks));
    for (int w = 0; w < weeks; ++w) {
        float values[kDayTypes][kDayHours];
        for (int d = 0; d < kDayTypes; ++d)
            for (int h = 0; h < kDayHours; ++h) values[d][h] = Value(w, d, h);
        const std::string number = std::to_string(w + 1);
        weekNames[static_cast<size_t>(w)] =
            WriteWeekSchedule(values, weeks == 1 ? m_baseName : m_baseName + " W" + number,
                              weeks == 1 ? m_baseName + " Wk" : m_baseName + " Wk" + number, affixes, "FRACTION",
                              file, collect, messages);
    }
    std::vector<int> months, days;
    std::vector<const char*> weekList;
    for (const Period& p : m_periods) {
        months.push_back(p.endMonth);
        days.push_back(p.endDay);
        // One entry per period keeps this list as long as the month and day lists, so a shared
        // week is named repeatedly. The pointers refer into weekNames, which must stay unchanged
        // until the list is written.
        weekList.push_back(weekNames[static_cast<size_t>(std::max(0, p.week))].c_str());
    }
    // The affixes go onto a copy, so m_scheduleName stays plain and a second Write does not add
    // them twice.
    std::string name = m_scheduleName;
    ApplyNameAffixes(&name, affixes, true, true);
    const int count = static_cast<int>(m_periods.size());
    WriteCommandHead(file, "SCHEDULE-ZQ", name.c_str(), collect, messages);
    WriteRawKeyword(file, "TYPE", "FRACTION");
    WriteIntListKeyword(file, "MONTH", months.data(), count);
    WriteIntListKeyword(file, "DAY", days.data(), count);
    WriteQuotedListKeyword(file, "WEEK-SCHEDULES", weekList.data(), count, kMarkNone);
    WriteCommandEnd(file);
    return 1;
}

}  // namespace bricolar
