// Hourly profiles of the conversion and their schedules.
#include "bricolar/hourly_profiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "bricolar/system_types.h"
#include "bricolar/wizard_dictionary.h"
#include "orlimo/orlimo.h"
#include "platform/helpers.h"
#include "platform/msgbox.h"

namespace bricolar {
namespace {

const char* const kDayLabels[kDayTypes] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun", "Hol", "HDD", "CDD"};

// The ShapeWiz property of each day type, in day-type order.
int DayShapeProperty(int dayType) {
    // Rebuilt on each call from the dictionary. An unknown day type gives 0, which ReadDayShape
    // treats as a property that isn't defined.
    const auto& s = Wiz().ShapeWiz;
    const int properties[kDayTypes] = {s.FinalMon, s.FinalTue, s.FinalWed, s.FinalThu, s.FinalFri,
                                       s.FinalSat, s.FinalSun, s.FinalHol, s.FinalHDD, s.FinalCDD};
    return dayType >= 0 && dayType < kDayTypes ? properties[dayType] : 0;
}

// The format must take exactly one int and then one string, in that order. Text beyond 159
// characters is cut off.
std::string Printf(const char* format, int number, const char* text) {
    char buf[160];
    std::snprintf(buf, sizeof buf, format, number, text ? text : "");
    return buf;
}

std::string DateText(int mmdd) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d/%02d", mmdd / 100, mmdd % 100);
    return buf;
}

// A month-day integer (MMDD) of a day of the 365-day year.
bool IsValidMMDD(int mmdd) {
    // The range test comes first, so an unset date of 0 is refused. The helper counts months from
    // 0, hence the - 1.
    return mmdd >= 101 && mmdd <= 1231 && util::IsValidMonthDay(mmdd / 100 - 1, mmdd % 100);
}

// Goes through the calendar helper because MMDD values have gaps: the day after 131 is 201, not
// 132.
int NextDay(int mmdd) {
    int month = mmdd / 100 - 1, day = mmdd % 100;
    util::StepToNextDay(month, day);
    return (month + 1) * 100 + day;
}

int PreviousDay(int mmdd) {
    int month = mmdd / 100 - 1, day = mmdd % 100;
    util::StepToPreviousDay(month, day);
    return (month + 1) * 100 + day;
}

// Both ends are inclusive MMDD values with start <= end, since a range over the year end is split
// before it is stored. The season counts from 0, where 0 is the primary season.
struct DateRange {
    int start;
    int end;
    int season;
};

// Clears the output first, so an undefined property reads as 0. Elements of a property are
// addressed by adding their index to its id.
int ReadInt(int id, int element, int* out, int object = -1) {
    *out = 0;
    return id > 0 ? ZIV_SetDataInteger(id + element, out, 0, -1, object) : 0;
}

// A failed read and a stored 0 look the same to the caller. For the on and opening hours below, 0
// means that the day has no running hours.
float ReadFloat(int id, int element, int object = -1) {
    float v = 0;
    if (id <= 0 || !ZIV_SetDataFloat(id + element, &v, 0, 0, object)) return 0;
    return v;
}

void NameWithAffixes(std::string* name, const CWizNameAffixes* affixes) {
    ApplyNameAffixes(name, affixes, true, true);
}

// Names a slot: base name and base + " Sch" with the affixes.
void NameSlot(CWizHourlyProfile& profile, const std::string& base, const CWizNameAffixes* affixes) {
    profile.m_baseName = base;
    profile.m_scheduleName = base + " Sch";
    // Only the schedule name gets its affixes now. The base name stays bare because the day and
    // week names are built from it later and get their own affixes then.
    NameWithAffixes(&profile.m_scheduleName, affixes);
}

// Hour h (1-24) lies in the on span of a day that starts after `on` and ends
// with `off`, of length m.
bool InSpan(double on, double off, double m, int h) {
    // The length m decides before the hours do. For 8 to 17, hours 9 to 17 are on; for 22 to 6,
    // the span passes midnight and hours 23, 24 and 1 to 6 are on. Equal hours with m between 0
    // and 24 count as off.
    if (m <= 0) return false;
    if (m >= 24) return true;
    if (on < off) return on < h && h <= off;
    if (off < on) return h > on || h <= off;
    return false;
}

// Corrects by one day only, which is enough for hours shifted by less than a day: 0 becomes 24 and
// 25 becomes 1.
double WrapHour(double h) {
    if (h < 1) return h + 24;
    if (h > 24) return h - 24;
    return h;
}

// Compares exactly, with no tolerance, so day types share a day schedule only when all 24 values
// are identical.
bool Equal24(const float* a, const float* b) {
    for (int h = 0; h < kDayHours; ++h)
        if (a[h] != b[h]) return false;
    return true;
}

// endUse is an element index into ModelEnduse. shape is the property for the first season, and the
// next seasons follow at shape + 1 and shape + 2. A gate of 0 means that there is no further
// condition.
struct Slot {
    const char* name;
    int endUse;
    int shape;
    int gate;
};

// The position in the returned list is also the index into m_profiles, and SlotType chooses the
// written TYPE by that index, so the order here can't change freely. Other categories get an empty
// list.
std::vector<Slot> BuildingLoadSlots(int category) {
    const auto& s = Wiz().ShellWiz;
    switch (category) {
    case 0:
        return {{"Occup", 7, s.OccShape, s.OccModelInputs},
                {"InsLt", 0, s.ILShape, s.ILtModelInputs},
                {"OffEq", 2, s.OEShape, 0},
                {"SCRfg", 11, s.SCRShape, 0},
                {"TskLt", 12, s.TLShape, 0}};
    case 1:
        return {{"Cook", 3, s.CEShape, s.CkgModelInputs},
                {"Misc", 5, s.MiscShape, s.MscModelInputs},
                {"AComp", 8, s.ACShape, 0},
                {"Mtrs", 9, s.MtrShape, 0},
                {"Proc", 10, s.PrcShape, s.PrcModelInputs}};
    case 2: return {{"ExtLt", 1, s.ELShape, 0}, {"Refrig", 4, s.RFShape, 0}};
    case 6: return {{"DHW", 6, s.DHWShape, 0}};
    default: return {};
    }
}

}  // namespace

const char* DayTypeLabel(int dayType) { return dayType >= 0 && dayType < kDayTypes ? kDayLabels[dayType] : ""; }

// --- season periods ---------------------------------------------------------------

void CWizSeasonPeriods::Clear() {
    m_seasonCount = 0;
    m_periodCount = 0;
    m_endMonth.clear();
    m_endDay.clear();
    m_season.clear();
}

// A period is stored by its last day only and starts the day after the previous one ends. Periods
// must therefore be added in date order, with the last ending on December 31.
void CWizSeasonPeriods::AddPeriod(int month, int day, int season) {
    m_endMonth.push_back(month);
    m_endDay.push_back(day);
    m_season.push_back(season);
    m_periodCount = static_cast<int>(m_season.size());
}

// With a source, its table is copied and the wizard isn't read. Otherwise the year is cut into
// consecutive periods from the season dates. Returns the number of seasons, 0 when none could be
// read.
int CWizSeasonPeriods::Load(const CWizSeasonPeriods* source, bool collect, std::string* messages) {
    if (source) {
        if (source != this) *this = *source;
        return m_seasonCount;
    }
    Clear();
    const WizardDictionary& d = Wiz();
    int count = 0;
    if (!ReadInt(d.MainWiz.NumSeasons, 0, &count) || count <= 0) return 0;
    // The profiles hold three seasons.
    m_seasonCount = std::min(count, kProfileSeasons);
    if (m_seasonCount == 1) {
        AddPeriod(12, 31, 0);
        return m_seasonCount;
    }
    // The date ranges of the second and third seasons, as far as the seasons
    // are in use; a range ending before it starts wraps the year end.
    std::vector<DateRange> ranges;
    const int starts[2] = {d.MainWiz.SecSeasStartMoDa, d.MainWiz.TerSeasStartMoDa};
    const int ends[2] = {d.MainWiz.SecSeasEndMoDa, d.MainWiz.TerSeasEndMoDa};
    // k is the season number as users count it: k - 2 indexes the property tables for the second
    // and third seasons, and k - 1 is the season index that is stored.
    for (int k = 2; k <= m_seasonCount; ++k) {
        int n = 0;
        ReadInt(d.MainWiz.NumDatePeriods, k - 2, &n);
        // The count entered by the user is held to the elements that the start-date property has,
        // so the reads below don't run on into the ids of another property.
        const int room = starts[k - 2] > 0 ? ZIV_GetNumElements(starts[k - 2]) : 0;
        n = std::min(n, room);
        for (int r = 0; r < n; ++r) {
            int start = 0, end = 0;
            ReadInt(starts[k - 2], r, &start);
            ReadInt(ends[k - 2], r, &end);
            // A pair with an unset or impossible date is dropped without a message, and its days
            // fall to whichever season covers them otherwise.
            if (!IsValidMMDD(start) || !IsValidMMDD(end)) continue;
            if (end < start) {
                // A range from 1101 to 228 becomes 101 to 228 and 1101 to 1231, both with the same
                // season.
                ranges.push_back({101, end, k - 1});
                ranges.push_back({start, 1231, k - 1});
            } else {
                ranges.push_back({start, end, k - 1});
            }
        }
    }
    auto overlap = [&](const DateRange& r, const std::string& what) {
        AddConversionMessage(collect, messages,
                             "WARNING:  Season " + std::to_string(r.season + 1) + " date range " + DateText(r.start) +
                                 " - " + DateText(r.end) + " overlaps an earlier range " + what);
    };
    // Periods in date order: primary-season gaps between the ranges.
    int cursor = 101;
    for (;;) {
        // Picks the range that starts first. On equal starts the one stored earlier wins, so the
        // second season goes before the third.
        int pick = -1;
        for (size_t i = 0; i < ranges.size(); ++i)
            if (pick < 0 || ranges[i].start < ranges[static_cast<size_t>(pick)].start) pick = static_cast<int>(i);
        if (pick >= 0) {
            DateRange& r = ranges[static_cast<size_t>(pick)];
            if (r.start < cursor) {
                // A range that lies wholly in covered days is removed and the choice is made
                // again; one that reaches past the cursor keeps its remaining days.
                if (r.end < cursor) {
                    overlap(r, "and is left out.");
                    ranges.erase(ranges.begin() + pick);
                    continue;
                }
                overlap(r, "and is taken from " + DateText(cursor) + ".");
                r.start = cursor;
            }
        }
        // 9999 lies after any MMDD value, so with no range left the gap branch below runs and
        // fills the year to December 31.
        const int start = pick >= 0 ? ranges[static_cast<size_t>(pick)].start : 9999;
        int last = 0;
        if (cursor < start) {
            last = pick >= 0 ? PreviousDay(start) : 1231;
            AddPeriod(last / 100, last % 100, 0);
        }
        if (pick >= 0) {
            // Copied before the erase, which would leave a reference into the vector pointing at
            // another range or at none.
            const DateRange r = ranges[static_cast<size_t>(pick)];
            ranges.erase(ranges.begin() + pick);
            last = r.end;
            AddPeriod(r.end / 100, r.end % 100, r.season);
        }
        // Each pass either uses up a range or reaches December 31, so the loop ends. The test must
        // come before NextDay, which would otherwise step past the end of the year.
        if (last >= 1231) break;
        cursor = NextDay(last);
    }
    // Ranges left after December 31 all started before the cursor.
    for (const DateRange& r : ranges) overlap(r, "and is left out.");
    return m_seasonCount;
}

// --- one profile ------------------------------------------------------------------

int WriteDaySchedule(const CWizNameAffixes* affixes, std::string* outName, bool severalSeasons, int season,
                     const std::string& baseName, const char* label, const char* type, const float* values,
                     float factor, CZqTextFile* file, bool collect, std::string* messages) {
    std::string name = severalSeasons ? baseName + " S" + std::to_string(season) + " " + (label ? label : "")
                                      : baseName + " " + (label ? label : "");
    NameWithAffixes(&name, affixes);
    if (outName) *outName = name;
    float scaled[kDayHours];
    for (int h = 0; h < kDayHours; ++h) scaled[h] = values ? values[h] * factor : 0.0f;
    WriteCommandHead(file, "DAY-SCHEDULE-ZQ", name.c_str(), collect, messages);
    WriteRawKeyword(file, "TYPE", type);
    WriteFloatListKeyword(file, "VALUES", scaled, kDayHours, true, 4, kNoDefault);
    return WriteCommandEnd(file);
}

// Groups day types with equal values so that few day schedules are written, then writes the week
// that names them. If Monday to Friday agree, Saturday, Sunday and Hol agree, and HDD and CDD
// agree only with each other, three are written: WD, WEH and DD.
std::string WriteWeekSchedule(const float (&v)[kDayTypes][kDayHours], const std::string& dayBase,
                              const std::string& weekName, const CWizNameAffixes* affixes, const char* type,
                              CZqTextFile* file, bool collect, std::string* messages) {
    auto same = [&](int a, int b) { return Equal24(v[a], v[b]); };
    bool all = true;
    for (int t = 1; t < kDayTypes; ++t) all = all && same(t, kMon);
    const bool wd = same(kTue, kMon) && same(kWed, kMon) && same(kThu, kMon) && same(kFri, kMon);
    // HDD and CDD can reuse the weekday schedule only if the weekdays share one and both match it.
    // If just one of them matches, each gets its own schedule.
    const bool wdDd = wd && same(kHDD, kMon) && same(kCDD, kMon);
    const bool weh = same(kSun, kSat) && same(kHol, kSat);
    const bool we = same(kSun, kSat);
    const bool dd = same(kCDD, kHDD);
    std::string days[kDayTypes];
    // Writes the values of one day type and records the name for every type in uses. The caller
    // must have checked that those types have the same values, as nothing is compared here.
    auto day = [&](const char* label, int from, std::initializer_list<int> uses) {
        std::string name;
        WriteDaySchedule(affixes, &name, false, 0, dayBase, label, type, v[from], 1.0f, file, collect, messages);
        for (int t : uses) days[t] = name;
    };
    if (all) {
        day("All", kMon, {kMon, kTue, kWed, kThu, kFri, kSat, kSun, kHol, kHDD, kCDD});
    } else {
        if (wd) {
            day("WD", kMon, {kMon, kTue, kWed, kThu, kFri});
        } else {
            for (int t = kMon; t <= kFri; ++t) day(kDayLabels[t], t, {t});
        }
        if (weh) {
            day("WEH", kSat, {kSat, kSun, kHol});
        } else if (we) {
            day("WE", kSat, {kSat, kSun});
            day("Hol", kHol, {kHol});
        } else {
            day("Sat", kSat, {kSat});
            day("Sun", kSun, {kSun});
            day("Hol", kHol, {kHol});
        }
        if (wdDd) {
            // No new schedule is written here; the name recorded for Monday is used again.
            days[kHDD] = days[kMon];
            days[kCDD] = days[kMon];
        } else if (dd) {
            day("DD", kHDD, {kHDD, kCDD});
        } else {
            day("HDD", kHDD, {kHDD});
            day("CDD", kCDD, {kCDD});
        }
    }
    std::string week = weekName;
    NameWithAffixes(&week, affixes);
    // These pointers look into the strings of days, which must stay unchanged until the list has
    // been written.
    const char* dayNames[kDayTypes];
    for (int t = 0; t < kDayTypes; ++t) dayNames[t] = days[t].c_str();
    WriteCommandHead(file, "WEEK-SCHEDULE-ZQ", week.c_str(), collect, messages);
    WriteRawKeyword(file, "TYPE", type);
    WriteQuotedListKeyword(file, "DAY-SCHEDULES", dayNames, kDayTypes, kMarkWeek);
    WriteCommandEnd(file);
    return week;
}

// Writes from the bottom up: day schedules, one week schedule for each season, then the year
// schedule that refers to the weeks. Returns 1 when written, and 0 when there is no file, no
// period or too many periods.
int CWizHourlyProfile::WriteSchedules(const CWizSeasonPeriods& periods, const CWizNameAffixes* affixes,
                                      const char* type, CZqTextFile* file, bool collect, std::string* messages,
                                      const std::string& owner) const {
    if (!file || periods.m_seasonCount <= 0 || periods.m_periodCount <= 0) return 0;
    // Tested before anything is written, so a refused schedule leaves no stray day or week
    // schedules in the file.
    if (periods.m_periodCount > kMaxSchedulePeriods) {
        AddConversionMessage(collect, messages,
                             "ERROR:  Schedule '" + m_scheduleName + "' of '" + owner + "' needs " +
                                 std::to_string(periods.m_periodCount) + " periods of the year, more than the " +
                                 std::to_string(kMaxSchedulePeriods) + " a SCHEDULE takes: it is not written.");
        return 0;
    }
    const int seasons = std::min(periods.m_seasonCount, kProfileSeasons);
    const bool several = seasons > 1;
    std::vector<std::string> weekNames;
    for (int n = 1; n <= seasons; ++n) {
        // With two seasons and the base "Occup", this gives days such as "Occup S1 WD" and weeks
        // "Occup S1 Wk". With one season the S number is left out. Since dayBase already carries
        // it, WriteWeekSchedule asks for day names without a season.
        const std::string dayBase = several ? m_baseName + " S" + std::to_string(n) : m_baseName;
        const std::string week = several ? m_baseName + " S" + std::to_string(n) + " Wk" : m_baseName + " Wk";
        weekNames.push_back(WriteWeekSchedule(m_values[n - 1], dayBase, week, affixes, type, file, collect, messages));
    }
    // The table's lists hold the periods (a count set beyond them is not trusted).
    const int count = std::min({periods.m_periodCount, static_cast<int>(periods.m_endMonth.size()),
                                static_cast<int>(periods.m_endDay.size()), static_cast<int>(periods.m_season.size())});
    // Holds pointers into weekNames, which is why all the weeks are written and named before this
    // list is filled.
    std::vector<const char*> weeks(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // A season index outside the seasons written above is moved to the nearest one, so each
        // period names a week that exists in the file.
        const int season = std::clamp(periods.m_season[static_cast<size_t>(i)], 0, seasons - 1);
        weeks[static_cast<size_t>(i)] = weekNames[static_cast<size_t>(season)].c_str();
    }
    WriteCommandHead(file, "SCHEDULE-ZQ", m_scheduleName.c_str(), collect, messages);
    WriteRawKeyword(file, "TYPE", type);
    // MONTH and DAY give the last day of each period, and the nth week name applies to the nth
    // period, so the three lists have the same length.
    WriteIntListKeyword(file, "MONTH", periods.m_endMonth.data(), count);
    WriteIntListKeyword(file, "DAY", periods.m_endDay.data(), count);
    WriteQuotedListKeyword(file, "WEEK-SCHEDULES", weeks.data(), count, kMarkNone);
    WriteCommandEnd(file);
    return 1;
}

// Reads one shape object into all ten day types. Returns false and leaves the values alone when
// the index isn't that of an existing ShapeWiz object.
bool ReadDayShape(int shape, float (&values)[kDayTypes][kDayHours]) {
    const int type = Wiz().ShapeWiz.type;
    if (shape < 0 || type <= 0 || shape >= ZIV_GetNumObjects(type)) return false;
    for (int t = 0; t < kDayTypes; ++t) {
        // Starting from zeros means that a day type whose property isn't defined becomes a day of
        // zeros instead of keeping old values.
        float hours[kDayHours] = {};
        const int property = DayShapeProperty(t);
        if (property > 0) ZIV_SetDataFloatArray(property, hours, kDayHours, shape);
        // A stored 50 becomes 0.5, the scale of the FRACTION schedules.
        for (int h = 0; h < kDayHours; ++h) values[t][h] = hours[h] * 0.01f;
    }
    return true;
}

// The profile list ends with a null pointer, and weights must have one entry for each profile
// before it. The weights are used as given and aren't scaled to a sum of 1.
int WriteBlendedSchedule(const CWizNameAffixes* affixes, const char* firstPart, const char* secondPart,
                         std::string* outName, const CWizSeasonPeriods& periods, const float* weights,
                         const CWizHourlyProfile* const* profiles, CZqTextFile* file, bool collect,
                         std::string* messages, const std::string& owner) {
    if (!profiles || !profiles[0] || !weights) {
        if (outName) outName->clear();
        return 0;
    }
    CWizHourlyProfile blend;
    // Adds up the weighted hours, which relies on a new profile starting at zero. Weights 0.25 and
    // 0.75 on hours of 0.8 and 0.4 give 0.2 + 0.3 = 0.5.
    for (int k = 0; profiles[k]; ++k)
        for (int s = 0; s < kProfileSeasons; ++s)
            for (int t = 0; t < kDayTypes; ++t)
                for (int h = 0; h < kDayHours; ++h) blend.m_values[s][t][h] += weights[k] * profiles[k]->m_values[s][t][h];
    const std::string first = firstPart ? firstPart : "", second = secondPart ? secondPart : "";
    // With an empty first part the name is the second part alone, without a leading space.
    NameSlot(blend, first.empty() ? second : first + " " + second, affixes);
    blend.WriteSchedules(periods, affixes, "FRACTION", file, collect, messages, owner);
    if (outName) *outName = blend.m_scheduleName;
    return 1;
}

void CopyProfileHours(HourlyValues& destination, const CWizHourlyProfiles& set, int slot) {
    if (slot < 0 || slot >= kProfileSlots) return;
    // Copies every season, day type and hour in one block, so the profile's values and
    // HourlyValues must keep the same array layout.
    std::memcpy(destination, set.m_profiles[slot].m_values, sizeof(HourlyValues));
}

// --- profile sets -----------------------------------------------------------------

int CWizHourlyProfiles::SlotCount(int category) {
    static const int kCounts[7] = {5, 5, 4, 2, 2, 2, 3};
    return category >= 0 && category <= 6 ? kCounts[category] : 0;
}

// In categories 3, 4 and 6 slot 0 has a different type from the slots after it, so moving a
// profile to another slot also changes the TYPE written for it.
const char* CWizHourlyProfiles::SlotType(int category, int slot) {
    switch (category) {
    case 0:
    case 1:
    case 2: return "FRACTION";
    case 3: return slot == 0 ? "ON/OFF/FLAG" : "ON/OFF";
    case 4: return slot == 0 ? "MULTIPLIER" : "FRACTION";
    case 5: return "TEMPERATURE";
    case 6: return slot == 0 ? "FRACTION" : "ON/OFF/TEMP";
    default: return "";
    }
}

// Loads the periods once and keeps them for the later loaders of the set. If no seasons could be
// read the count is still 0, and the next call tries again.
void CWizHourlyProfiles::EnsurePeriods() {
    if (m_periods.m_seasonCount == 0) m_periods.Load(nullptr, m_collect, m_messages);
}

// Fills the slots of a building-load category from the wizard's shapes. A slot that is skipped
// keeps an empty schedule name, and that is what makes WriteSchedules pass over it.
int CWizHourlyProfiles::LoadProfiles(const CWizNameAffixes* affixes, int category, const char* prefix) {
    if (category != 0 && category != 1 && category != 2 && category != 6) {
        platform::MessageBox("CWizHourlyProfiles::LoadProfiles() Error:  Invalid Profile Category.", std::string(),
                             platform::MB_OK);
        return 0;
    }
    // A set that already has both a category and periods keeps them, whatever category is passed
    // in.
    if (m_periods.m_seasonCount == 0 || m_category < 0) {
        m_category = category;
        EnsurePeriods();
    }
    const WizardDictionary& d = Wiz();
    const std::vector<Slot> slots = BuildingLoadSlots(category);
    const int seasons = std::min(m_periods.m_seasonCount, kProfileSeasons);
    for (size_t i = 0; i < slots.size() && i < static_cast<size_t>(kProfileSlots); ++i) {
        const Slot& slot = slots[i];
        // The first undefined shape property ends the visit.
        if (slot.shape <= 0) break;
        int modelled = 0, gate = 0;
        // Skips an end use that isn't modelled, but goes on to the next slot, unlike the break
        // above.
        if (!ReadInt(d.ShellWiz.ModelEnduse, slot.endUse, &modelled) || modelled <= 0) continue;
        // A slot with a gate property also needs that property to be readable and to hold
        // something other than 7.
        if (slot.gate > 0 && (!ReadInt(slot.gate, 0, &gate) || gate == 7)) continue;
        CWizHourlyProfile& profile = m_profiles[i];
        NameSlot(profile, std::string(prefix ? prefix : "") + slot.name, affixes);
        for (int s = 0; s < seasons; ++s) {
            // Stays at -1 if the read fails without setting it, so the slot isn't filled from
            // shape object 0 by mistake.
            int shape = -1;
            // An unset reference (or one to no ShapeWiz object) is shape 0: zeros.
            if (!ZIV_SetDataObject(slot.shape + s, &shape) || shape < 0) continue;
            ReadDayShape(shape, profile.m_values[s]);
        }
    }
    return 1;
}

// Puts the fan's on/off hours in slot 0 and, when a pump is wanted, the same hours in slot 1. A
// systemSlot of 0 reads the Sys1 properties and any other value the Sys2 ones.
int CWizHourlyProfiles::LoadFanProfiles(const CWizNameAffixes* affixes, int systemType, int systemSlot,
                                        bool fanWanted, int systemNumber, bool nonResidentialPump,
                                        bool residentialPump) {
    if (m_category < 0) m_category = kFans;
    EnsurePeriods();
    // The periods are loaded even when no fan is wanted, so LoadInfiltrationProfiles can still
    // copy them from this set. The slots stay unnamed and aren't written.
    if (!fanWanted) return 1;
    const auto& h = Wiz().HVACWiz;
    const int on1[3] = {h.Sys1FanOnSeas1, h.Sys1FanOnSeas2, h.Sys1FanOnSeas3};
    const int off1[3] = {h.Sys1FanOffSeas1, h.Sys1FanOffSeas2, h.Sys1FanOffSeas3};
    const int on2[3] = {h.Sys2FanOnSeas1, h.Sys2FanOnSeas2, h.Sys2FanOnSeas3};
    const int off2[3] = {h.Sys2FanOffSeas1, h.Sys2FanOffSeas2, h.Sys2FanOffSeas3};
    const int* onProps = systemSlot == 0 ? on1 : on2;
    const int* offProps = systemSlot == 0 ? off1 : off2;
    NameSlot(m_profiles[0], Printf("Sys%d (%s) Fan", systemNumber, SystemTypeWord(systemType)), affixes);
    const bool pump = nonResidentialPump || residentialPump;
    if (pump) {
        const char* base = nonResidentialPump && residentialPump ? "Res/NRes DHW Pump"
                           : nonResidentialPump                  ? "NRes DHW Pump"
                                                                 : "Res DHW Pump";
        NameSlot(m_profiles[1], base, affixes);
    }
    for (int s = 0; s < kProfileSeasons; ++s) {
        for (int t = 0; t < kDayTypes; ++t) {
            const float on = ReadFloat(onProps[s], t), off = ReadFloat(offProps[s], t);
            for (int hour = 1; hour <= kDayHours; ++hour) {
                // An on hour of 0 means off all day, and 25 or equal hours mean on all day. From 7
                // to 18 the fan runs in hours 8 to 18; from 20 to 5 it runs in hours 21 to 24 and
                // 1 to 5. InSpan differs here: it takes equal hours as off unless the length says
                // 24.
                const bool runs = on != 0 && (on == 25 || on == off || (on < off && on < hour && hour <= off) ||
                                              (off < on && (hour > on || hour <= off)));
                const float fan = runs ? 1.0f : 0.0f;
                m_profiles[0].m_values[s][t][hour - 1] = fan;
                // fan is exactly 0 or 1 at this point, so the pump runs in the same hours as the
                // fan.
                if (pump)
                    m_profiles[1].m_values[s][t][hour - 1] =
                        (std::fabs(fan) < 0.01f || std::fabs(fan - 1.0f) < 0.01f) ? fan : 0.0f;
            }
        }
    }
    return 1;
}

// Builds a perimeter profile in slot 0 and a core profile in slot 1. Both follow the fan, and the
// perimeter is then raised around hours when occupancy changes. The fan set should be loaded
// first, as its periods and its slot 0 are read here.
int CWizHourlyProfiles::LoadInfiltrationProfiles(const CWizNameAffixes* affixes, int systemType, int systemIndex,
                                                 const CWizHourlyProfiles* fans, const HourlyValues* occupancy,
                                                 float fanMultiplier) {
    if (m_category < 0) m_category = kInfiltration;
    if (m_periods.m_seasonCount == 0) {
        if (fans)
            m_periods.Load(&fans->m_periods);
        else
            EnsurePeriods();
    }
    // Without occupancy the slots stay unnamed, so nothing is written for them.
    if (!occupancy) return 1;
    const char* word = SystemTypeWord(systemType);
    NameSlot(m_profiles[0], Printf("S%d (%s) P-Inf", systemIndex + 1, word), affixes);
    NameSlot(m_profiles[1], Printf("S%d (%s) C-Inf", systemIndex + 1, word), affixes);
    for (int s = 0; s < kProfileSeasons; ++s) {
        for (int t = 0; t < kDayTypes; ++t) {
            float* perim = m_profiles[0].m_values[s][t];
            float* core = m_profiles[1].m_values[s][t];
            for (int h = 0; h < kDayHours; ++h) {
                // Without a fan set no hour counts as running, and both profiles start at 1.0
                // throughout.
                const bool running = fans && fans->m_profiles[0].m_values[s][t][h] > 0;
                perim[h] = core[h] = running ? fanMultiplier : 1.0f;
            }
            const float* o = (*occupancy)[s][t];
            for (int j = 0; j < kDayHours; ++j) {
                // 1.25 is the ceiling of the raise. Hours already there, for instance from a large
                // fan multiplier, are left as they are and not lowered.
                if (perim[j] >= 1.25f) continue;
                // The neighbours wrap within the same day type: the hour before the first is the
                // last hour of that day, not of the day before.
                const int p = j == 0 ? 23 : j - 1, q = j == 23 ? 0 : j + 1;
                // The largest difference between any two of the three hours, so a steady rise
                // across them counts in full.
                const float change =
                    std::max({std::fabs(o[p] - o[j]), std::fabs(o[q] - o[p]), std::fabs(o[q] - o[j])});
                if (change > 0.05f) {
                    // The raise grows evenly from nothing at a change of 0.05 to the full step at
                    // 0.3. A change of 0.175 gives f = 0.5, which lifts 1.0 to 1.125 and 0.25 to
                    // 0.75.
                    const float f = change >= 0.3f ? 1.0f : (change - 0.05f) / 0.25f;
                    perim[j] += (1.25f - perim[j]) * f;
                }
            }
        }
    }
    return 1;
}

// Sets cooling temperatures in slot 0 and heating temperatures in slot 1 by whether the hour is
// occupied. Opening hours are first widened by the system's shifts. Returns 0 with the set
// untouched when neither is wanted.
int CWizHourlyProfiles::LoadThermostatProfiles(const CWizNameAffixes* affixes, int systemType, int systemIndex,
                                               int systemNumber, int coolWanted, int heatWanted) {
    if (coolWanted < 1 && heatWanted < 1) return 0;
    if (m_category < 0) m_category = kThermostats;
    EnsurePeriods();
    const auto& w = Wiz().HVACWiz;
    // The temperature properties hold two systems for each season, at element 2 * s + index, so an
    // index beyond 1 would read values of the next season.
    const int index = std::clamp(systemIndex, 0, 1);
    const char* word = SystemTypeWord(systemType);
    NameSlot(m_profiles[0], Printf("Sys%d (%s) Cool", systemNumber, word), affixes);
    NameSlot(m_profiles[1], Printf("Sys%d (%s) Heat", systemNumber, word), affixes);
    // Each system has a pair of shifts: elements 0 and 1 for the first, 2 and 3 for the second.
    // The first opens the day earlier and the second closes it later.
    const double early = ReadFloat(w.DfltSysSchShift, 2 * index);
    const double late = ReadFloat(w.DfltSysSchShift, 2 * index + 1);
    const int opens[3] = {w.OpenSeas1, w.OpenSeas2, w.OpenSeas3};
    const int closes[3] = {w.CloseSeas1, w.CloseSeas2, w.CloseSeas3};
    const float heatAdjust = ReadFloat(w.HeatTempAdj, index);
    for (int s = 0; s < kProfileSeasons; ++s) {
        const float coolOcc = ReadFloat(w.CoolOccTemp, 2 * s + index);
        const float coolUnocc = ReadFloat(w.CoolUnoccTemp, 2 * s + index);
        const float heatOcc = ReadFloat(w.HeatOccTemp, 2 * s + index);
        const float heatUnocc = ReadFloat(w.HeatUnoccTemp, 2 * s + index);
        for (int t = 0; t < kDayTypes; ++t) {
            double open = ReadFloat(opens[s], t), close = ReadFloat(closes[s], t);
            double m = 0;
            // An opening hour of 25 means occupied all day, and 0 leaves m at 0, so the day is
            // unoccupied.
            if (open == 25) {
                m = 24;
            } else if (open != 0) {
                // Opening at 8 and closing at 18 gives m = 10. With shifts of 1 and 2 the sum is
                // 13, so the span becomes 7 to 20 and hours 8 to 20 are occupied.
                m = close - open + (close < open ? 24 : 0);
                if (m >= 1 && m <= 23) {
                    // Negative shifts can use up the whole span, and the day is then unoccupied.
                    if (m + early + late <= 0) {
                        m = 0;
                    } else if (m + early + late < 24) {
                        open = WrapHour(open - early);
                        close = WrapHour(close + late);
                        m = close - open + (close < open ? 24 : 0);
                    } else {
                        // The widened span covers the day. Shifting the hours here would make them
                        // overlap and InSpan would see a short span, so the length alone says "all
                        // day".
                        m = 24;
                    }
                }
            }
            for (int h = 1; h <= kDayHours; ++h) {
                const bool occupied = InSpan(open, close, m, h);
                m_profiles[0].m_values[s][t][h - 1] = occupied ? coolOcc : coolUnocc;
                // The adjustment applies to occupied and unoccupied heating hours alike; cooling
                // has none.
                m_profiles[1].m_values[s][t][h - 1] = (occupied ? heatOcc : heatUnocc) + heatAdjust;
            }
        }
    }
    // Both slots were named and filled above. Clearing the name is what keeps the unwanted one out
    // of the file.
    if (coolWanted < 1) m_profiles[0].m_scheduleName.clear();
    if (heatWanted < 1) m_profiles[1].m_scheduleName.clear();
    return 1;
}

// Fills one slot with value during the loop's on hours and 0 otherwise. Slot 1 reads the CHW hours
// and any other slot the HW hours. The schedule name is taken as given, so the caller must have
// added any affixes.
int CWizHourlyProfiles::LoadPlantLoopProfile(int slot, float value, const char* baseName, const char* scheduleName) {
    if (slot < 0 || slot >= kProfileSlots) return 0;
    if (m_category < 0) m_category = kHotWaterLoops;
    EnsurePeriods();
    const auto& p = Wiz().PrimWiz;
    const int chwOn[3] = {p.CHWOnSeas1, p.CHWOnSeas2, p.CHWOnSeas3};
    const int chwOff[3] = {p.CHWOffSeas1, p.CHWOffSeas2, p.CHWOffSeas3};
    const int hwOn[3] = {p.HWOnSeas1, p.HWOnSeas2, p.HWOnSeas3};
    const int hwOff[3] = {p.HWOffSeas1, p.HWOffSeas2, p.HWOffSeas3};
    CWizHourlyProfile& profile = m_profiles[slot];
    profile.m_baseName = baseName ? baseName : "";
    profile.m_scheduleName = scheduleName ? scheduleName : "";
    for (int s = 0; s < kProfileSeasons; ++s) {
        for (int t = 0; t < kDayTypes; ++t) {
            const double on = ReadFloat(slot == 1 ? chwOn[s] : hwOn[s], t);
            const double off = ReadFloat(slot == 1 ? chwOff[s] : hwOff[s], t);
            // 25 means all day and 0 means off. From 6 to 18 the length is 12 and hours 7 to 18
            // are on; equal hours give a length of 0 and the loop stays off.
            const double m = on == 25 ? 24 : on != 0 ? off - on + (off < on ? 24 : 0) : 0;
            for (int h = 1; h <= kDayHours; ++h) profile.m_values[s][t][h - 1] = InSpan(on, off, m, h) ? value : 0.0f;
        }
    }
    return 1;
}

// Writes the named slots of the set, so one of the loaders has to run first. Returns the number of
// slots in the category, not of schedules written, or the category itself when it is out of range,
// as it is before loading.
int CWizHourlyProfiles::WriteSchedules(CZqTextFile* file, const CWizNameAffixes* affixes, bool collect,
                                       std::string* messages) {
    if (m_category < 0 || m_category > 6) return m_category;
    const int slots = SlotCount(m_category);
    for (int i = 0; i < slots; ++i) {
        CWizHourlyProfile& profile = m_profiles[i];
        // The m_written flag lets this be called again without writing a schedule twice. It is set
        // even when the profile refused to write, so the message about too many periods isn't
        // repeated.
        if (profile.m_scheduleName.empty() || m_written[i]) continue;
        if (m_category == kExteriorRefrig && i == 1) continue;
        profile.WriteSchedules(m_periods, affixes, SlotType(m_category, i), file, collect, messages, m_owner);
        m_written[i] = 1;
    }
    return slots;
}

}  // namespace bricolar
