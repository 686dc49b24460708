// Hourly profiles of the conversion and their schedules.
//
// A profile holds 24 hourly values for each of ten day types (Mon..Sun, Hol,
// HDD, CDD: the order of a week schedule's DAY-SCHEDULES) and for up to three
// seasons. It is written as the day schedules of every season (day types
// with equal values share one), one week schedule per season and one annual
// schedule whose periods map the year onto the seasons' week schedules.
//
// A profile set (CWizHourlyProfiles) holds the profiles of one category
// (building loads, exterior and refrigeration, fans, infiltration,
// thermostats, hot water and plant loops), filled by one load operation from
// the wizard data of the active shell, HVACWiz or PrimWiz object, and writes
// each of its schedules once however many callers ask.
#pragma once

#include <string>
#include <vector>

#include "bricolar/text_writer.h"

namespace bricolar {

inline constexpr int kProfileSeasons = 3;
inline constexpr int kDayTypes = 10;
inline constexpr int kDayHours = 24;
// The most periods an annual schedule takes (its MONTH, DAY and
// WEEK-SCHEDULES lists hold 52 values).
inline constexpr int kMaxSchedulePeriods = 52;
// Slots of a profile set.
inline constexpr int kProfileSlots = 7;

using HourlyValues = float[kProfileSeasons][kDayTypes][kDayHours];

enum DayTypeIndex : int { kMon = 0, kTue, kWed, kThu, kFri, kSat, kSun, kHol, kHDD, kCDD };
// "Mon" .. "CDD".
const char* DayTypeLabel(int dayType);

// The year cut into consecutive periods, each of one season: the first
// begins on January 1, each next one the day after the one before ends, the
// last ends on December 31.
class CWizSeasonPeriods {
public:
    // 0: not loaded. At most three seasons are used.
    int m_seasonCount = 0;
    int m_periodCount = 0;
    // Per period: the last day (month 1-12, day) and the season (0 primary,
    // 1 second, 2 third). The table grows with the periods.
    std::vector<int> m_endMonth;
    std::vector<int> m_endDay;
    std::vector<int> m_season;

    // With a source, copies its table; without, reads MainWiz.NumSeasons and
    // the date ranges of the second and third seasons. Ranges that overlap
    // an earlier one are cut to start after it (dropped when they end
    // before), each with a conversion message. Returns the season count, 0
    // when it cannot be read.
    int Load(const CWizSeasonPeriods* source = nullptr, bool collect = true, std::string* messages = nullptr);
    // Adds a period ending on month/day (MMDD would be month * 100 + day).
    void AddPeriod(int month, int day, int season);
    void Clear();
};

class CWizHourlyProfile {
public:
    std::string m_baseName;
    // Empty: nothing to write.
    std::string m_scheduleName;
    HourlyValues m_values = {};

    // The day, week and annual schedules of the profile. 0 (nothing written,
    // a message naming the owner and the schedule) when the periods need
    // more than an annual schedule takes; else 1.
    int WriteSchedules(const CWizSeasonPeriods& periods, const CWizNameAffixes* affixes, const char* type,
                       CZqTextFile* file, bool collect, std::string* messages, const std::string& owner) const;
};

// The values of a shell's profile without names.
class CWizHourlyValues {
public:
    HourlyValues m_values = {};
};

class CWizHourlyProfiles {
public:
    enum Category : int {
        kBuildingLoadsA = 0,   // Occup, InsLt, OffEq, SCRfg, TskLt
        kBuildingLoadsB = 1,   // Cook, Misc, AComp, Mtrs, Proc
        kExteriorRefrig = 2,   // ExtLt, Refrig (Refrig is never written here)
        kFans = 3,             // system fan, hot-water loop pump
        kInfiltration = 4,     // perimeter, core
        kThermostats = 5,      // cooling and heating set points
        kHotWaterLoops = 6,    // DHW, chilled-water loop, hot-water loop
    };

    int m_category = -1;
    CWizSeasonPeriods m_periods;
    CWizHourlyProfile m_profiles[kProfileSlots];
    int m_written[kProfileSlots] = {};
    // Who the schedules belong to (a shell or system name), for messages.
    std::string m_owner;
    // Where load operations put their messages (the periods' cuts).
    bool m_collect = true;
    std::string* m_messages = nullptr;

    // Building loads of the active shell (categories 0, 1, 2, 6); the prefix
    // begins every base name ("Bldg " gives "Bldg Occup"). 0 for any other
    // category, after the error box.
    int LoadProfiles(const CWizNameAffixes* affixes, int category, const char* prefix);
    // The fan of system slot 0 or 1 of the active HVACWiz (and the hot-water
    // loop pump when a pump flag is set), named after the system number and
    // type word.
    int LoadFanProfiles(const CWizNameAffixes* affixes, int systemType, int systemSlot, bool fanWanted,
                        int systemNumber, bool nonResidentialPump, bool residentialPump);
    // Perimeter and core infiltration: the fans-running multiplier where the
    // fan set runs, 1 elsewhere; the perimeter ramps towards 1.25 where the
    // shell's occupancy changes.
    int LoadInfiltrationProfiles(const CWizNameAffixes* affixes, int systemType, int systemIndex,
                                 const CWizHourlyProfiles* fans, const HourlyValues* occupancy,
                                 float fanMultiplier);
    // Cooling and heating set points of the active HVACWiz's opening hours;
    // 0 when neither is wanted (< 1).
    int LoadThermostatProfiles(const CWizNameAffixes* affixes, int systemType, int systemIndex, int systemNumber,
                               int coolWanted, int heatWanted);
    // A plant loop's on hours of the active PrimWiz: slot 1 the chilled-water
    // loop, any other slot the hot-water loop; value while on, 0 off.
    int LoadPlantLoopProfile(int slot, float value, const char* baseName, const char* scheduleName);

    // Every slot of the category not yet written and with a schedule name;
    // the number of slots of the category (a category outside 0-6 writes
    // nothing and returns it).
    int WriteSchedules(CZqTextFile* file, const CWizNameAffixes* affixes, bool collect, std::string* messages);

    // Slots and schedule TYPE of a category ("" outside).
    static int SlotCount(int category);
    static const char* SlotType(int category, int slot);

private:
    void EnsurePeriods();
};

// One day schedule: "base label" (one season) or "base Sn label" (several),
// affixes applied; the name written goes to *outName.
int WriteDaySchedule(const CWizNameAffixes* affixes, std::string* outName, bool severalSeasons, int season,
                     const std::string& baseName, const char* label, const char* type, const float* values,
                     float factor, CZqTextFile* file, bool collect, std::string* messages);
// The day schedules of one season's (or week's) values, day types with equal
// values sharing one ("All", "WD", "WEH", ...), named "dayBase label", then
// their week schedule under weekName; both with the affixes. Returns the
// week's name as written.
std::string WriteWeekSchedule(const float (&values)[kDayTypes][kDayHours], const std::string& dayBase,
                              const std::string& weekName, const CWizNameAffixes* affixes, const char* type,
                              CZqTextFile* file, bool collect, std::string* messages);
// The weighted sum of the profiles (the list ends with a null entry; weight k
// belongs to profile k) written as a FRACTION schedule named
// "first second Sch" (or "second Sch" when the first part is empty). 1 when
// written; 0 for an empty list, *outName then emptied.
int WriteBlendedSchedule(const CWizNameAffixes* affixes, const char* firstPart, const char* secondPart,
                         std::string* outName, const CWizSeasonPeriods& periods, const float* weights,
                         const CWizHourlyProfile* const* profiles, CZqTextFile* file, bool collect,
                         std::string* messages, const std::string& owner = std::string());
// Copies one slot's values.
void CopyProfileHours(HourlyValues& destination, const CWizHourlyProfiles& set, int slot);

// The day shape of ShapeWiz object index `shape` (0-based) for every day
// type, times 0.01, into values[season]; false when the object is missing.
bool ReadDayShape(int shape, float (&values)[kDayTypes][kDayHours]);

}  // namespace bricolar
