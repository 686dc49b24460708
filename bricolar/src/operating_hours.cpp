// Operating-hours schedules of the conversion.
#include "bricolar/operating_hours.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "bricolar/wizard_dictionary.h"
#include "wizard_reads.h"
#include "orlimo/dates.h"
#include "orlimo/orlimo.h"

namespace bricolar {
namespace {

// Turns the wizard's opening hours into day, week and annual schedules and writes them as
// commands. CWizOperatingHours::Load reads the hours into blocks by slot and season, and the Build
// methods of CWizOperAnnualSchedule cut the year into periods and make a week for each distinct
// season and a day for each distinct pattern. Order matters: thermostats follow a built occupancy
// schedule, and infiltration needs both occupancy and fan schedules. Days and weeks are owned by
// the schedule that made them, while other lists hold plain pointers. Dates are handled as days of
// a 365-day year, on which this table rests.
const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

float ReadRealOr0(int id, int element) {
    float v = 0;
    ReadWizardReal(id, element, &v);
    return v;
}

// Day of the 365-day year of a month and day (Feb 29 counts as Feb 28).
int DayOfYear(int month, int day) {
    // March 1 gives 1 + 31 + 28 = 60. The month must be 1 to 12, as it indexes the table directly.
    int doy = std::min(day, kMonthDays[month - 1]);
    for (int m = 1; m < month; ++m) doy += kMonthDays[m - 1];
    return doy;
}

// Day of the year of a wizard date; 0 for none.
int DateDay(double timeValue) {
    int month = 0, day = 0;
    return WizardDateMonthDay(timeValue, &month, &day) ? DayOfYear(month, day) : 0;
}

// The reverse of DayOfYear: 60 loses 31 and then 28, leaving March 1. The search stops at
// December, so the day must not exceed 365.
std::pair<int, int> MonthDayOf(int doy) {
    int m = 0;
    while (m < 11 && doy > kMonthDays[m]) doy -= kMonthDays[m++];
    return {m + 1, doy};
}


void Affix(std::string* name, const CWizNameAffixes* affixes) { ApplyNameAffixes(name, affixes, true, true); }

// The period ends (days of the year, sorted, unique) of some dates, then the
// final date; the last period always ends on December 31.
std::vector<int> PeriodEnds(std::vector<int> days, int finalDay) {
    // DateDay returns 0 for a missing date, and such entries must not become periods.
    days.erase(std::remove_if(days.begin(), days.end(), [](int d) { return d <= 0; }), days.end());
    if (finalDay > 0) {
        // Season ends after the final date are dropped. Ends 120 and 300 with a final day of 273
        // become 120 and 273, and the last one is then moved to 365.
        days.erase(std::remove_if(days.begin(), days.end(), [&](int d) { return d > finalDay; }), days.end());
        days.push_back(finalDay);
    }
    std::sort(days.begin(), days.end());
    // Two slots often end a season on the same day; without this step the year would get an empty
    // period.
    days.erase(std::unique(days.begin(), days.end()), days.end());
    // With a final day the list can't be empty, as that day was just added, so back() is valid.
    // Without one, 365 is appended instead: 120 alone becomes 120 and 365.
    if (finalDay > 0 && days.back() != 365)
        days.back() = 365;  // the final date's period runs to the end of the year
    else if (days.empty() || days.back() != 365)
        days.push_back(365);
    return days;
}

// The weight of an area in a mix: occupancy weight for occupancy, the area
// fraction otherwise.
float MixWeight(const CZqWizAASpace::ZoneArea& a, int kind) {
    return kind == CWizOperAnnualSchedule::kOccupancy ? a.weight : a.fraction;
}

// The result indexes arrays of two slots, so a schedule number outside 0 to 1 is clamped, and a
// missing area counts as slot 0.
int AreaSlot(const CZqWizAASpace::ZoneArea& a) { return a.area ? std::clamp(a.area->m_schedule, 0, 1) : 0; }

}  // namespace

// --- dates ------------------------------------------------------------------------

bool WizardDateMonthDay(double timeValue, int* month, int* day) {
    // When the time value isn't positive, month and day are left untouched.
    return timeValue > 0 && orlimo::DateOfTimeValue(timeValue, nullptr, month, day);
}

double WizardDateValue(int year, int month, int day) { return orlimo::DateTimeValue(year, month, day); }

// --- hour blocks ------------------------------------------------------------------

void CWizOperatingHours::SetPatternHours(OperatingHourBlock& block, int pattern, float open, float close) {
    // Fills two variants of the same hours: variant 0 is fully on or off, and variant 1 has a
    // half-on hour at each end. Both are cleared first, so hours that are refused below leave the
    // pattern closed.
    if (pattern < 0 || pattern >= kOperatingPatterns) return;
    float(&v0)[kDayHours] = block.hours[0][pattern];
    float(&v1)[kDayHours] = block.hours[1][pattern];
    std::fill(v0, v0 + kDayHours, 0.0f);
    std::fill(v1, v1 + kDayHours, 0.0f);
    // Written as a negated range test so that a NaN is refused as well.
    if (!(open >= 1 && open <= 24 && close >= 1 && close <= 24)) return;
    // Fractions of an hour are dropped: opening at 8.5 counts as 8.
    const int o = static_cast<int>(open), c = static_cast<int>(close);
    // Equal opening and closing hours mean open round the clock, with no half hours at the ends.
    if (o == c) {
        std::fill(v0, v0 + kDayHours, 1.0f);
        std::fill(v1, v1 + kDayHours, 1.0f);
        return;
    }
    for (int h = 0; h < kDayHours; ++h) {
        // Index h stands for the hour starting at h. From 8 to 17 sets 8 to 16; from 22 to 6 runs
        // over midnight and sets 22, 23 and 0 to 5.
        const bool on = o < c ? (h >= o && h < c) : (h < c || h >= o);
        v0[h] = v1[h] = on ? 1.0f : 0.0f;
    }
    // From 8 to 17, entries 7 and 17 become 0.5. Opening is at least 1, so the first index can't
    // go below 0, and closing at 24 wraps to entry 0.
    v1[o - 1] = 0.5f;
    v1[c == 24 ? 0 : c] = 0.5f;
}

void CWizOperatingHours::LoadBlock(int slot, int season, int dayFlags, int assignments, int opens, int closes,
                                   int occupancy, int lighting, int equipment) {
    if (slot < 0 || slot >= kOperatingSlots || season < 0 || season >= kOperatingSeasons) return;
    OperatingHourBlock& b = m_blocks[slot][season];
    // Starts from a fresh block so that nothing of an earlier load survives in patterns that
    // aren't read this time.
    b = OperatingHourBlock();
    const int k = slot;
    // The wizard keeps three elements per slot, one for each pattern, so slot 1 has its flags at 4
    // and 5. Pattern 0 has no flag read here, as it is loaded in any case.
    const int a = ReadWizardInteger(dayFlags, 3 * k + 1), c = ReadWizardInteger(dayFlags, 3 * k + 2);
    // The highest flagged pattern wins, so flagging the third alone also loads the second.
    b.lastPattern = c != 0 ? 2 : a != 0 ? 1 : 0;
    for (int d = 0; d < kDayTypes; ++d) {
        const int p = ReadWizardInteger(assignments, 10 * k + d);
        // Day assignments take ten elements per slot. An assignment past the last pattern is
        // pulled back to it: 2 becomes 1 when only patterns 0 and 1 exist.
        b.assignment[d] = p < 1 ? 0 : std::min(p, b.lastPattern);
    }
    for (int p = 0; p <= b.lastPattern; ++p) {
        float open = 0, close = 0;
        // Both hours must be readable; otherwise the pattern keeps the hours of a fresh block.
        if (ReadWizardReal(opens, 3 * k + p, &open) && ReadWizardReal(closes, 3 * k + p, &close))
            SetPatternHours(b, p, open, close);
        // Percentages become fractions, 90 to 0.9. An id of 0 means the source has no such field,
        // and the block's initial value stays.
        if (occupancy > 0) b.occupancy[p] = ReadRealOr0(occupancy, 3 * k + p) * 0.01f;
        if (lighting > 0) b.lighting[p] = ReadRealOr0(lighting, 3 * k + p) * 0.01f;
        if (equipment > 0) b.equipment[p] = ReadRealOr0(equipment, 3 * k + p) * 0.01f;
    }
}

// Starts from an empty object, so a second call replaces everything loaded before. An unknown kind
// also returns 1, but with no slot loaded.
int CWizOperatingHours::Load(int kind) {
    *this = CWizOperatingHours();
    m_kind = kind;
    const WizardDictionary& w = Wiz();
    struct Source {
        int flag[2], assign[2], open[2], close[2], occ[2], light[2], equip[2];
        int haveSecond, firstEnd, secondEnd;
    } src{};
    if (kind == kShell) {
        const auto& s = w.ShellWiz;
        src = {{s.SchedDayFlag1, s.SchedDayFlag2}, {s.SchedDayAssign1, s.SchedDayAssign2},
               {s.SchedOpen1, s.SchedOpen2},       {s.SchedClose1, s.SchedClose2},
               {s.SchedOccupPct1, s.SchedOccupPct2}, {s.SchedLightPct1, s.SchedLightPct2},
               {s.SchedEquipPct1, s.SchedEquipPct2}, s.SchHaveSecSeas, s.SchSeas1End, s.SchSecSeasEnd};
    } else if (kind == kAirSide) {
        const auto& s = w.HVACWiz;
        // The zeros stand in for occupancy, lighting and equipment fields, which only the shell
        // has; LoadBlock skips ids that aren't positive.
        src = {{s.SchedDayFlag1, s.SchedDayFlag2}, {s.SchedDayAssign1, s.SchedDayAssign2},
               {s.SchedOn1, s.SchedOn2}, {s.SchedOff1, s.SchedOff2}, {0, 0}, {0, 0}, {0, 0},
               s.SchHaveSecSeas, s.SchSeas1End, s.SchSecSeasEnd};
    } else if (kind == kPlant) {
        const auto& s = w.PrimWiz;
        src = {{s.SchedDayFlag1, s.SchedDayFlag2}, {s.SchedDayAssign1, s.SchedDayAssign2},
               {s.SchedOn1, s.SchedOn2}, {s.SchedOff1, s.SchedOff2}, {0, 0}, {0, 0}, {0, 0},
               s.SchHaveSecSeas, s.SchSeas1End, s.SchSecSeasEnd};
    } else {
        return 1;
    }
    for (int k = 0; k < kOperatingSlots; ++k) {
        bool wanted = false;
        // The shell's first slot is always loaded and its second only with an alternate schedule.
        // The other two kinds decide slot by slot.
        if (kind == kShell) wanted = k == 0 || ReadWizardInteger(w.ShellWiz.HaveAltSched, 0) > 0;
        if (kind == kAirSide) wanted = ReadWizardInteger(w.HVACWiz.SystemType, k) > 0;
        if (kind == kPlant) wanted = ReadWizardInteger(w.PrimWiz.SchPrimSeasFlag, k) == 1;
        if (!wanted) continue;
        m_slotLoaded[k] = true;
        LoadBlock(k, 0, src.flag[0], src.assign[0], src.open[0], src.close[0], src.occ[0], src.light[0],
                  src.equip[0]);
        // Two elements per slot: the first is the end of the first season, and the second is used
        // below as the final date when there is a second season.
        m_firstSeasonEnd[k] = ReadRealOr0(src.firstEnd, 2 * k);
        m_secondSeason[k] = ReadWizardInteger(src.haveSecond, k) != 0;
        if (m_secondSeason[k]) {
            m_secondSeasonEnd[k] = ReadRealOr0(src.secondEnd, 5 * k);
            LoadBlock(k, 1, src.flag[1], src.assign[1], src.open[1], src.close[1], src.occ[1], src.light[1],
                      src.equip[1]);
        }
        // The first loaded slot with a positive date sets the final date for both slots. With a
        // second season, slot 0 reads element 1 and slot 1 reads element 3; with a single season,
        // that season's own end is the final date.
        if (m_finalDate <= 0) m_finalDate = ReadRealOr0(src.firstEnd, m_secondSeason[k] ? 2 * k + 1 : 2 * k);
    }
    return 1;
}

int CWizOperatingHours::DayPattern(int slot, int season, int dayType) const {
    if (slot < 0 || slot >= kOperatingSlots || season < 0 || season >= kOperatingSeasons || dayType < 0 ||
        dayType >= kDayTypes)
        return -1;
    return m_blocks[slot][season].assignment[dayType];
}

// The first season comes back after the second. With the first ending on day 150, the second on
// day 250 and no final date, day 200 gives 1 and day 300 gives 0. A bad slot, an unusable date or
// a day past the final date gives -1.
int CWizOperatingHours::SeasonOfDate(int slot, double date) const {
    if (slot < 0 || slot >= kOperatingSlots) return -1;
    const int day = DateDay(date);
    if (day <= 0) return -1;
    const int first = DateDay(m_firstSeasonEnd[slot]);
    // A slot without a second season gets 0, which the test below skips.
    const int second = m_secondSeason[slot] ? DateDay(m_secondSeasonEnd[slot]) : 0;
    const int final = m_finalDate > 0 ? DateDay(m_finalDate) : 365;
    if (first > 0 && day <= first) return 0;
    if (second > 0 && day <= second) return 1;
    if (day <= final) return 0;
    return -1;
}

// The pointer leads into this object's own block, so it holds only as long as the object does, and
// a new Load changes what it shows. An index out of range gives null, which callers must check.
const float* CWizOperatingHours::PatternHours(int slot, int season, int pattern, int variant) const {
    if (slot < 0 || slot >= kOperatingSlots || season < 0 || season >= kOperatingSeasons || pattern < 0 ||
        pattern >= kOperatingPatterns || variant < 0 || variant > 1)
        return nullptr;
    return m_blocks[slot][season].hours[variant][pattern];
}

// One body for three getters that differ only in the field they read. Despite their names they
// return fractions, as LoadBlock has already multiplied by 0.01, and an index out of range gives
// 0.
#define BRICOLAR_PERCENT(Name, field)                                                                          \
    float CWizOperatingHours::Name(int slot, int season, int pattern) const {                                  \
        if (slot < 0 || slot >= kOperatingSlots || season < 0 || season >= kOperatingSeasons || pattern < 0 || \
            pattern >= kOperatingPatterns)                                                                     \
            return 0;                                                                                          \
        return m_blocks[slot][season].field[pattern];                                                          \
    }
BRICOLAR_PERCENT(OccupancyPercent, occupancy)
BRICOLAR_PERCENT(LightingPercent, lighting)
BRICOLAR_PERCENT(EquipmentPercent, equipment)
#undef BRICOLAR_PERCENT

// --- schedule objects -------------------------------------------------------------

CWizOperDaySchedule* CWizOperWeekSchedule::NewDay() {
    // The week owns the day through a unique_ptr, so the returned pointer stays valid while
    // m_created grows.
    m_created.push_back(std::make_unique<CWizOperDaySchedule>());
    return m_created.back().get();
}

// The period lists and m_weeks go together with the weeks they point to. Name, type and owner
// stay, but without weeks Write refuses the schedule.
void CWizOperAnnualSchedule::Clear() {
    m_endMonth.clear();
    m_endDay.clear();
    m_weeks.clear();
    m_created.clear();
}

CWizOperWeekSchedule* CWizOperAnnualSchedule::NewWeek() {
    m_created.push_back(std::make_unique<CWizOperWeekSchedule>());
    return m_created.back().get();
}

// The periods are in ascending order, so the first one ending on or after the day contains it.
// Null means the day lies past the last period.
const CWizOperWeekSchedule* CWizOperAnnualSchedule::WeekOfDay(int dayOfYear) const {
    for (size_t i = 0; i < m_weeks.size(); ++i)
        if (DayOfYear(m_endMonth[i], m_endDay[i]) >= dayOfYear) return m_weeks[i];
    return nullptr;
}

// Builds a zone's fraction schedule for occupancy, lighting or equipment as the weighted sum of
// its areas' hours. Existing contents are cleared even when the arguments are refused and 0 is
// returned.
int CWizOperAnnualSchedule::BuildAreaMix(const CWizNameAffixes* affixes, const CZqWizAASpace* zone,
                                         const CWizOperatingHours* hours, int kind) {
    Clear();
    if (!zone || !hours || kind < kOccupancy || kind > kEquipment) return 0;
    static const char* const kLabels[3] = {"Occ", "Ltg", "Eqp"};
    const char* label = kLabels[kind];
    // Only slots that a weighted area uses may cut the year into periods. An unused slot keeps
    // season and pattern -1, which appears as 0 in the generated names.
    bool used[kOperatingSlots] = {};
    for (const auto& a : zone->m_areas)
        if (a.area && MixWeight(a, kind) > 0) used[AreaSlot(a)] = true;
    std::vector<int> dates;
    for (int k = 0; k < kOperatingSlots; ++k) {
        if (!used[k]) continue;
        dates.push_back(DateDay(hours->m_firstSeasonEnd[k]));
        if (hours->m_secondSeason[k]) dates.push_back(DateDay(hours->m_secondSeasonEnd[k]));
    }
    const std::vector<int> ends = PeriodEnds(dates, DateDay(hours->m_finalDate));
    m_name = FormatText("%s %s Sch", zone->m_name.c_str(), label);
    Affix(&m_name, affixes);
    m_type = "FRACTION";
    m_owner = zone->m_name;
    for (int end : ends) {
        const auto [month, day] = MonthDayOf(end);
        int seasons[2] = {-1, -1};
        // 2001 is not a leap year, so it agrees with the 365-day table. The last period ends on
        // December 31, which can lie past the final date; the -1 that SeasonOfDate then gives is
        // taken as season 0.
        for (int k = 0; k < kOperatingSlots; ++k)
            if (used[k])
                seasons[k] = std::max(0, hours->SeasonOfDate(k, WizardDateValue(2001, month, day)));
        CWizOperWeekSchedule* week = nullptr;
        // Periods with the same pair of seasons share one week, so a year running through seasons
        // 0, 1 and 0 has three periods but two weeks.
        for (auto& w : m_created)
            if (w->m_keys[0] == seasons[0] && w->m_keys[1] == seasons[1]) week = w.get();
        if (!week) {
            week = NewWeek();
            week->m_keys[0] = seasons[0];
            week->m_keys[1] = seasons[1];
            week->m_type = m_type;
            // The new week is already in m_created, so the numbering starts at W1.
            week->m_name = FormatText("%s %s %d/%d W%d", zone->m_name.c_str(), label, seasons[0] + 1, seasons[1] + 1,
                                  static_cast<int>(m_created.size()));
            Affix(&week->m_name, affixes);
            for (int t = 0; t < kDayTypes; ++t) {
                int patterns[2] = {-1, -1};
                for (int k = 0; k < kOperatingSlots; ++k)
                    if (used[k]) patterns[k] = hours->DayPattern(k, seasons[k], t);
                CWizOperDaySchedule* found = nullptr;
                // Within a week the seasons are fixed, so the pair of patterns alone identifies a
                // day. Day types with the same patterns share it.
                for (auto& d : week->m_created)
                    if (d->m_keys[2] == patterns[0] && d->m_keys[3] == patterns[1]) found = d.get();
                if (!found) {
                    found = week->NewDay();
                    found->m_keys[0] = seasons[0];
                    found->m_keys[1] = seasons[1];
                    found->m_keys[2] = patterns[0];
                    found->m_keys[3] = patterns[1];
                    found->m_type = m_type;
                    found->m_name = FormatText("%s %s %d/%d D%d", zone->m_name.c_str(), label, seasons[0] + 1,
                                           seasons[1] + 1, static_cast<int>(week->m_created.size()));
                    Affix(&found->m_name, affixes);
                    for (const auto& a : zone->m_areas) {
                        const float w = MixWeight(a, kind);
                        // The same test filled used[], so the season and pattern of the slot taken
                        // below have been set.
                        if (!a.area || w <= 0) continue;
                        const int k = AreaSlot(a), s = seasons[k], p = patterns[k];
                        float percent = 0, unoccupied = 0;
                        if (kind == kOccupancy) {
                            percent = hours->OccupancyPercent(k, s, p);
                            unoccupied = a.area->m_unoccOccup;
                        } else if (kind == kLighting) {
                            percent = hours->LightingPercent(k, s, p);
                            unoccupied = a.area->m_unoccLights;
                        } else {
                            percent = hours->EquipmentPercent(k, s, p);
                            unoccupied = a.area->m_unoccPlugLoads;
                        }
                        // Lighting takes the variant with half-on hours at opening and closing;
                        // occupancy and equipment switch at full hours.
                        const float* h = hours->PatternHours(k, s, p, kind == kLighting ? 1 : 0);
                        static const float kClosed[kDayHours] = {};
                        // A pattern without hours is treated as closed all day.
                        if (!h) h = kClosed;
                        const bool closed = std::all_of(h, h + kDayHours, [](float v) { return v == 0; });
                        // A closed day with no percentage of its own runs at the area's unoccupied
                        // level: with 0.05 there, each hour adds 0.05 times the weight. In other
                        // cases the unoccupied level is capped, so closed hours never exceed open
                        // ones.
                        if (percent == 0 && closed)
                            percent = unoccupied;
                        else
                            unoccupied = std::min(unoccupied, percent);
                        // Weight 0.6, percent 0.9 and unoccupied 0.1 add 0.54 in an open hour, 0.3
                        // in a half-on hour and 0.06 in a closed one. The areas add up, so
                        // m_values must start at zero.
                        for (int j = 0; j < kDayHours; ++j)
                            found->m_values[j] += w * (unoccupied + (percent - unoccupied) * h[j]);
                    }
                }
                week->m_days[t] = found;
            }
        }
        // The three lists run in parallel: entry i of m_weeks applies up to and including the
        // month and day at i.
        m_endMonth.push_back(month);
        m_endDay.push_back(day);
        m_weeks.push_back(week);
    }
    return 1;
}

// Builds a schedule for one slot by itself, for fans, infiltration or on/off temperature. The kind
// sets the names and the type, and the hours are filled the same way for all three.
int CWizOperAnnualSchedule::BuildEquipment(const CWizNameAffixes* affixes, const CWizOperatingHours* hours,
                                           int slot, const char* text, int kind, float onValue, float offValue,
                                           float minimum) {
    Clear();
    if (!hours || slot < 0 || slot >= kOperatingSlots || kind < kFans || kind > kOnOffTemp) return 0;
    // A null text becomes an empty one, since it goes into a %s format and into m_owner.
    const char* t = text ? text : "";
    const int n = slot + 1;
    std::string weekFormat, dayFormat;
    if (kind == kFans) {
        m_name = FormatText("Sys%d (%s) Fan Sch", n, t);
        m_type = "ON/OFF/FLAG";
    } else if (kind == kInfiltration) {
        m_name = FormatText("Sys%d (%s) Inf Sch", n, t);
        m_type = "MULTIPLIER";
    } else {
        m_name = FormatText("%s Sch", t);
        m_type = "ON/OFF/TEMP";
    }
    Affix(&m_name, affixes);
    m_owner = t;
    std::vector<int> dates = {DateDay(hours->m_firstSeasonEnd[slot])};
    if (hours->m_secondSeason[slot]) dates.push_back(DateDay(hours->m_secondSeasonEnd[slot]));
    for (int end : PeriodEnds(dates, DateDay(hours->m_finalDate))) {
        const auto [month, day] = MonthDayOf(end);
        const int season = std::max(0, hours->SeasonOfDate(slot, WizardDateValue(2001, month, day)));
        CWizOperWeekSchedule* week = nullptr;
        // With a single slot the season alone identifies the week, so only the first key is set
        // and compared.
        for (auto& w : m_created)
            if (w->m_keys[0] == season) week = w.get();
        if (!week) {
            week = NewWeek();
            week->m_keys[0] = season;
            week->m_type = m_type;
            const int w = season + 1;
            week->m_name = kind == kFans           ? FormatText("Sys%d (%s) Fans W%d", n, t, w)
                           : kind == kInfiltration ? FormatText("Sys%d (%s) Inf W%d", n, t, w)
                                                   : FormatText("%s W%d", t, w);
            Affix(&week->m_name, affixes);
            for (int d = 0; d < kDayTypes; ++d) {
                const int pattern = hours->DayPattern(slot, season, d);
                CWizOperDaySchedule* found = nullptr;
                // Day types that share a pattern share one day; the pattern is kept in the third
                // key, as in BuildAreaMix.
                for (auto& x : week->m_created)
                    if (x->m_keys[2] == pattern) found = x.get();
                if (!found) {
                    found = week->NewDay();
                    found->m_keys[0] = season;
                    found->m_keys[2] = pattern;
                    found->m_type = m_type;
                    const int position = static_cast<int>(week->m_created.size());
                    found->m_name = kind == kFans ? FormatText("Sys%d (%s) Fans D%d-%d", n, t, season + 1, position)
                                    : kind == kInfiltration
                                        ? FormatText("Sys%d (%s) Inf D%d-%d", n, t, season + 1, position)
                                        : FormatText("%s D%d-%d", t, season + 1, position);
                    Affix(&found->m_name, affixes);
                    const float* h = hours->PatternHours(slot, season, pattern, 0);
                    for (int j = 0; j < kDayHours; ++j) {
                        float v = h && h[j] > 0 ? onValue * h[j] : offValue;
                        // Applies only when positive, and then to off hours too: values of 1 and 0
                        // with a minimum of 0.1 give 1 and 0.1.
                        if (minimum > 0) v = std::max(v, minimum);
                        found->m_values[j] = v;
                    }
                }
                week->m_days[d] = found;
            }
        }
        m_endMonth.push_back(month);
        m_endDay.push_back(day);
        m_weeks.push_back(week);
    }
    return 1;
}

// Mirrors the occupancy schedule: the same periods, weeks and days, with temperatures in place of
// fractions. That schedule must have been built from the same hours, because its keys are used to
// look the patterns up again.
int CWizOperAnnualSchedule::BuildThermostat(const CWizNameAffixes* affixes, const CZqWizAASpace* zone,
                                            const CWizOperatingHours* hours, int systemIndex, bool cooling,
                                            const CWizOperAnnualSchedule* occupancy) {
    Clear();
    if (!zone || !hours || !occupancy || systemIndex < 0) return 0;
    const auto& w = Wiz().HVACWiz;
    float occupied = 0, unoccupied = 0;
    // Both temperatures are needed; if either can't be read, the schedule stays empty and 0 is
    // returned.
    if (!ReadWizardReal(cooling ? w.CoolOccTemp : w.HeatOccTemp, systemIndex, &occupied) ||
        !ReadWizardReal(cooling ? w.CoolUnoccTemp : w.HeatUnoccTemp, systemIndex, &unoccupied))
        return 0;
    // The adjustment shifts both heating levels alike: 70 and 64 with -2 become 68 and 62. Cooling
    // has none.
    if (!cooling) {
        const float adjust = ReadRealOr0(w.HeatTempAdj, systemIndex);
        occupied += adjust;
        unoccupied += adjust;
    }
    const char* which = cooling ? "Cool" : "Heat";
    const int a = systemIndex + 1;
    const char* zoneName = zone->m_name.c_str();
    m_name = FormatText("%s Sys%d %s Sch", zoneName, a, which);
    Affix(&m_name, affixes);
    m_type = "TEMPERATURE";
    m_owner = zone->m_name;
    // Maps each occupancy week to its copy, so a week used in several periods is copied once and
    // then reused.
    std::vector<std::pair<const CWizOperWeekSchedule*, CWizOperWeekSchedule*>> weeks;
    for (size_t i = 0; i < occupancy->m_weeks.size(); ++i) {
        const CWizOperWeekSchedule* source = occupancy->m_weeks[i];
        CWizOperWeekSchedule* week = nullptr;
        for (auto& pair : weeks)
            if (pair.first == source) week = pair.second;
        if (!week) {
            week = NewWeek();
            weeks.emplace_back(source, week);
            week->m_keys[0] = source->m_keys[0];
            week->m_keys[1] = source->m_keys[1];
            week->m_sources[0] = source;
            week->m_type = m_type;
            week->m_name = FormatText("%s Sys%d %s %d/%d W%d", zoneName, a, which, source->m_keys[0] + 1,
                                  source->m_keys[1] + 1, static_cast<int>(m_created.size()));
            Affix(&week->m_name, affixes);
            std::vector<std::pair<const CWizOperDaySchedule*, CWizOperDaySchedule*>> days;
            for (int t = 0; t < kDayTypes; ++t) {
                const CWizOperDaySchedule* from = source->m_days[t];
                CWizOperDaySchedule* day = nullptr;
                for (auto& pair : days)
                    if (pair.first == from) day = pair.second;
                // A day type without an occupancy day stays null here as well, and Write gives it
                // an empty name.
                if (!day && from) {
                    day = week->NewDay();
                    days.emplace_back(from, day);
                    // Keys 0 and 1 hold the season of each slot and keys 2 and 3 the pattern,
                    // which is how the lookup below finds an area's hours from its slot.
                    std::copy(from->m_keys, from->m_keys + 4, day->m_keys);
                    day->m_sources[0] = from;
                    day->m_type = m_type;
                    day->m_name = FormatText("%s Sys%d %s %d/%d D%d", zoneName, a, which, from->m_keys[0] + 1,
                                         from->m_keys[1] + 1, static_cast<int>(week->m_created.size()));
                    Affix(&day->m_name, affixes);
                    bool open[kDayHours] = {};
                    for (const auto& area : zone->m_areas) {
                        if (!area.area || area.weight <= 0) continue;
                        const int k = AreaSlot(area);
                        const float* h = hours->PatternHours(k, from->m_keys[k], from->m_keys[2 + k], 0);
                        // The zone counts as open as soon as one weighted area is on. Areas open 8
                        // to 12 and 10 to 17 give the occupied temperature from 8 to 17.
                        for (int j = 0; h && j < kDayHours; ++j) open[j] = open[j] || h[j] > 0;
                    }
                    for (int j = 0; j < kDayHours; ++j) day->m_values[j] = open[j] ? occupied : unoccupied;
                }
                week->m_days[t] = day;
            }
        }
        // The period ends are taken over unchanged, so both schedules switch weeks on the same
        // dates.
        m_endMonth.push_back(occupancy->m_endMonth[i]);
        m_endDay.push_back(occupancy->m_endDay[i]);
        m_weeks.push_back(week);
    }
    return 1;
}

// Combines a zone's occupancy schedule with its system's fan schedule, both of which must be built
// first. Each distinct pair of weeks gives one week, and each distinct pair of days gives one day.
int CWizOperAnnualSchedule::BuildInfiltration(const CWizNameAffixes* affixes, const CZqWizAASpace* zone,
                                              const CWizOperatingHours* hours, int systemIndex,
                                              const CWizOperAnnualSchedule* occupancy,
                                              const CWizOperAnnualSchedule* fans, float minimum) {
    Clear();
    (void)hours;
    if (!zone || !occupancy || !fans || occupancy->m_weeks.empty() || fans->m_weeks.empty() || systemIndex < 0)
        return 0;
    const int a = systemIndex + 1;
    const char* zoneName = zone->m_name.c_str();
    m_name = FormatText("%s Sys%d Infil Sch", zoneName, a);
    Affix(&m_name, affixes);
    m_type = "MULTIPLIER";
    m_owner = zone->m_name;
    const int systemType = ReadWizardInteger(Wiz().HVACWiz.SystemType, systemIndex);
    std::vector<int> ends;
    for (size_t i = 0; i < occupancy->m_weeks.size(); ++i)
        ends.push_back(DayOfYear(occupancy->m_endMonth[i], occupancy->m_endDay[i]));
    for (size_t i = 0; i < fans->m_weeks.size(); ++i) ends.push_back(DayOfYear(fans->m_endMonth[i], fans->m_endDay[i]));
    // Periods end wherever either schedule changes: occupancy ends 150 and 365 with fan ends 120
    // and 365 give 120, 150 and 365. No final day is passed, as the source schedules have already
    // taken it into account.
    ends = PeriodEnds(ends, 0);
    for (int end : ends) {
        // Neither schedule changes inside a merged period, so the weeks found for its last day
        // hold for all of it.
        const CWizOperWeekSchedule* occWeek = occupancy->WeekOfDay(end);
        const CWizOperWeekSchedule* fanWeek = fans->WeekOfDay(end);
        if (!occWeek || !fanWeek) return 0;
        CWizOperWeekSchedule* week = nullptr;
        for (auto& w : m_created)
            if (w->m_sources[0] == occWeek && w->m_sources[1] == fanWeek) week = w.get();
        if (!week) {
            week = NewWeek();
            week->m_sources[0] = occWeek;
            week->m_sources[1] = fanWeek;
            week->m_keys[0] = occWeek->m_keys[0];
            week->m_keys[1] = occWeek->m_keys[1];
            week->m_type = m_type;
            week->m_name = FormatText("%s Sys%d %s %d/%d W%d", zoneName, a, "Infil", occWeek->m_keys[0] + 1,
                                  occWeek->m_keys[1] + 1, static_cast<int>(m_created.size()));
            Affix(&week->m_name, affixes);
            for (int t = 0; t < kDayTypes; ++t) {
                const CWizOperDaySchedule* occDay = occWeek->m_days[t];
                const CWizOperDaySchedule* fanDay = fanWeek->m_days[t];
                CWizOperDaySchedule* day = nullptr;
                // The source pointers are compared, not the values, so two different source days
                // with equal hours still get a day each.
                for (auto& d : week->m_created)
                    if (d->m_sources[0] == occDay && d->m_sources[1] == fanDay) day = d.get();
                if (!day) {
                    day = week->NewDay();
                    day->m_sources[0] = occDay;
                    day->m_sources[1] = fanDay;
                    day->m_type = m_type;
                    const int fanSeason = fanDay ? fanDay->m_keys[0] + 1 : 0;
                    day->m_name = FormatText("%s Sys%d Inf %d/%d/%d D%d", zoneName, a,
                                         occDay ? occDay->m_keys[0] + 1 : 0, occDay ? occDay->m_keys[1] + 1 : 0,
                                         fanSeason, static_cast<int>(week->m_created.size()));
                    Affix(&day->m_name, affixes);
                    float* v = day->m_values;
                    std::fill(v, v + kDayHours, 1.0f);
                    // Starting from 1, hours with the fan running drop to 0.5, except for system
                    // type 7, which keeps 1 at this step.
                    if (systemType != 7 && fanDay)
                        for (int j = 0; j < kDayHours; ++j)
                            if (fanDay->m_values[j] > 0) v[j] = 0.5f;
                    if (occDay) {
                        const float* o = occDay->m_values;
                        for (int j = 0; j < kDayHours; ++j) {
                            // Hour 23 is compared with hour 0 of the same day, as if the day
                            // repeated.
                            const int next = j == 23 ? 0 : j + 1;
                            // A change of occupancy raises the hours on both sides of it to 1.25
                            // and overrides the fan's 0.5. A step between hours 7 and 8 sets both
                            // entries.
                            if (o[j] != o[next]) v[j] = v[next] = 1.25f;
                        }
                    }
                    // Comes last so that the minimum holds for the reduced fan hours too.
                    if (minimum > 0)
                        for (int j = 0; j < kDayHours; ++j) v[j] = std::max(v[j], minimum);
                }
                week->m_days[t] = day;
            }
        }
        const auto [month, dayOfMonth] = MonthDayOf(end);
        m_endMonth.push_back(month);
        m_endDay.push_back(dayOfMonth);
        m_weeks.push_back(week);
    }
    return 1;
}

// A schedule that was never built, or whose build failed, returns 0 without a message. Too many
// periods returns 0 with one.
int CWizOperAnnualSchedule::Write(CZqTextFile* file, bool collect, std::string* messages) const {
    if (!file || m_name.empty() || m_type.empty() || m_weeks.empty()) return 0;
    // Checked before the first command goes out, so a schedule that is refused leaves no stray
    // days or weeks in the file.
    if (PeriodCount() > kMaxSchedulePeriods) {
        AddConversionMessage(collect, messages,
                             "ERROR:  Schedule '" + m_name + "'" + (m_owner.empty() ? "" : " of '" + m_owner + "'") +
                                 " needs " + std::to_string(PeriodCount()) + " periods of the year, more than the " +
                                 std::to_string(kMaxSchedulePeriods) + " a SCHEDULE takes: it is not written.");
        return 0;
    }
    const char* type = m_type.c_str();
    // Days go before the week that names them, and weeks before the schedule. Walking m_created
    // writes a shared week or day once, however often it is used.
    for (const auto& week : m_created) {
        for (const auto& day : week->m_created) {
            WriteCommandHead(file, "DAY-SCHEDULE-ZQ", day->m_name.c_str(), collect, messages);
            WriteRawKeyword(file, "TYPE", type);
            WriteFloatListKeyword(file, "VALUES", day->m_values, kDayHours, true, 4, kNoDefault);
            WriteCommandEnd(file);
        }
        // These are pointers into the names of the days, which this schedule owns, so they stay
        // valid through the write.
        const char* names[kDayTypes];
        for (int t = 0; t < kDayTypes; ++t) names[t] = week->m_days[t] ? week->m_days[t]->m_name.c_str() : "";
        WriteCommandHead(file, "WEEK-SCHEDULE-ZQ", week->m_name.c_str(), collect, messages);
        WriteRawKeyword(file, "TYPE", type);
        WriteQuotedListKeyword(file, "DAY-SCHEDULES", names, kDayTypes, kMarkWeek);
        WriteCommandEnd(file);
    }
    std::vector<const char*> weeks;
    // Taken from m_weeks and not m_created, because a week must be listed once for every period
    // that uses it.
    for (const CWizOperWeekSchedule* w : m_weeks) weeks.push_back(w->m_name.c_str());
    const int count = PeriodCount();
    WriteCommandHead(file, "SCHEDULE-ZQ", m_name.c_str(), collect, messages);
    WriteRawKeyword(file, "TYPE", type);
    WriteIntListKeyword(file, "MONTH", m_endMonth.data(), count);
    WriteIntListKeyword(file, "DAY", m_endDay.data(), count);
    WriteQuotedListKeyword(file, "WEEK-SCHEDULES", weeks.data(), count, kMarkNone);
    WriteCommandEnd(file);
    return 1;
}

// --- zone records -----------------------------------------------------------------

CWizOperAnnualSchedule* ZoneOperatingSchedules(CZqWizAASpace* zone, int which) {
    // A schedule is created on first request and the zone keeps it in a shared_ptr, so the caller
    // must not delete the returned pointer. Null is given for a missing zone or an index out of
    // range.
    if (!zone || which < 0 || which > kZoneInfiltration) return nullptr;
    auto& slot = zone->m_operating[which];
    if (!slot) slot = std::make_shared<CWizOperAnnualSchedule>();
    return slot.get();
}

// The zone's occupancy schedule must be built first. If it has no periods yet, the thermostats get
// none either, and Write then leaves them out.
int FillZoneThermostats(CZqWizAASpace* zone, const CWizNameAffixes* affixes, const CWizOperatingHours* hours,
                        int systemIndex) {
    if (!zone) return 0;
    const CWizOperAnnualSchedule* occupancy = ZoneOperatingSchedules(zone, kZoneOccupancy);
    // Counts the successful builds, so 2 means both thermostats and 0 neither.
    int built = 0;
    built += ZoneOperatingSchedules(zone, kZoneCoolThermostat)
                 ->BuildThermostat(affixes, zone, hours, systemIndex, true, occupancy);
    built += ZoneOperatingSchedules(zone, kZoneHeatThermostat)
                 ->BuildThermostat(affixes, zone, hours, systemIndex, false, occupancy);
    return built;
}

// Writes just the two thermostats and the infiltration schedule. It reads m_operating directly,
// because ZoneOperatingSchedules would create an empty schedule for each one not yet made.
void WriteZoneOperatingSchedules(CZqWizAASpace* zone, CZqTextFile* file, bool collect, std::string* messages) {
    if (!zone) return;
    for (int which : {kZoneCoolThermostat, kZoneHeatThermostat, kZoneInfiltration})
        if (zone->m_operating[which]) zone->m_operating[which]->Write(file, collect, messages);
}

}  // namespace bricolar
