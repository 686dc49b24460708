// Operating-hours schedules of the conversion.
//
// The wizard gives a shell's (and an air-side system's, and a plant's)
// schedule as operating hours: up to two schedule slots (main and
// alternate), each with up to two seasons, up to three day patterns a
// season with an opening and a closing hour, a pattern for each of the ten
// day types and, for shells, the occupancy, lighting and equipment
// percentages of each pattern. CWizOperatingHours holds those hour blocks;
// CWizOperAnnualSchedule builds from them the annual, week and day
// schedules of a zone's occupancy, lighting and equipment (its area mix), of
// a system's fans, infiltration and on/off/temperature controls, and of a
// zone's thermostats and infiltration, sharing weeks within one annual
// schedule and days within one week.
//
// Season-end dates are time values (seconds since 1970-01-01 UTC) of 12:00
// UTC on the day; they give month and day in UTC, so the same project gives
// the same periods in every time zone.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "bricolar/activity_areas.h"

namespace bricolar {

inline constexpr int kOperatingSlots = 2;
inline constexpr int kOperatingSeasons = 2;
inline constexpr int kOperatingPatterns = 3;

// Month (1-12) and day of a wizard date (its time value), in UTC; false for 0
// or less (no date).
bool WizardDateMonthDay(double timeValue, int* month, int* day);
// The time value of 12:00 UTC on a calendar date.
double WizardDateValue(int year, int month, int day);

// One slot and season: the patterns, the day types' patterns, the hours.
struct OperatingHourBlock {
    int lastPattern = 0;  // pattern count minus one (0-2)
    int assignment[kDayTypes] = {};
    // Variant 0: 1 in open hours; variant 1: also 0.5 the hour before
    // opening and the hour after closing.
    float hours[2][kOperatingPatterns][kDayHours] = {};
    float occupancy[kOperatingPatterns] = {};
    float lighting[kOperatingPatterns] = {};
    float equipment[kOperatingPatterns] = {};
};

class CWizOperatingHours {
public:
    enum Kind : int { kShell = 0, kAirSide = 1, kPlant = 2 };

    int m_kind = -1;
    bool m_slotLoaded[kOperatingSlots] = {};
    bool m_secondSeason[kOperatingSlots] = {};
    // Time values; 0 none.
    double m_firstSeasonEnd[kOperatingSlots] = {};
    double m_secondSeasonEnd[kOperatingSlots] = {};
    double m_finalDate = 0;
    OperatingHourBlock m_blocks[kOperatingSlots][kOperatingSeasons];

    // Reads the blocks of the active ShellWiz (0), HVACWiz (1) or PrimWiz (2).
    int Load(int kind);
    // Loads one block from the wizard lists (exposed for the tables of cases).
    void LoadBlock(int slot, int season, int dayFlags, int assignments, int opens, int closes, int occupancy,
                   int lighting, int equipment);
    // Sets one pattern's hours from opening and closing hours (1-24; others
    // leave it closed).
    static void SetPatternHours(OperatingHourBlock& block, int pattern, float open, float close);

    int DayPattern(int slot, int season, int dayType) const;
    // 0 up to the first-season end, 1 up to the second-season end, 0 up to the
    // final date, else -1 (compared by day of the year).
    int SeasonOfDate(int slot, double date) const;
    const float* PatternHours(int slot, int season, int pattern, int variant) const;
    float OccupancyPercent(int slot, int season, int pattern) const;
    float LightingPercent(int slot, int season, int pattern) const;
    float EquipmentPercent(int slot, int season, int pattern) const;
};

class CWizOperDaySchedule {
public:
    std::string m_name;
    std::string m_type;
    float m_values[kDayHours] = {};
    // Seasons and patterns of slot 0 and 1 (-1 unused), or the single season
    // and pattern in keys 0 and 2.
    int m_keys[4] = {-1, -1, -1, -1};
    // Thermostat and infiltration days: the days they were made from.
    const CWizOperDaySchedule* m_sources[2] = {};
};

class CWizOperWeekSchedule {
public:
    std::string m_name;
    std::string m_type;
    CWizOperDaySchedule* m_days[kDayTypes] = {};
    int m_keys[2] = {-1, -1};
    // For infiltration weeks: the occupancy and fan weeks they pair.
    const CWizOperWeekSchedule* m_sources[2] = {};
    std::vector<std::unique_ptr<CWizOperDaySchedule>> m_created;

    CWizOperDaySchedule* NewDay();
};

class CWizOperAnnualSchedule {
public:
    std::string m_name;
    std::string m_type;
    // Per period: its last day and its week.
    std::vector<int> m_endMonth;
    std::vector<int> m_endDay;
    std::vector<CWizOperWeekSchedule*> m_weeks;
    std::vector<std::unique_ptr<CWizOperWeekSchedule>> m_created;
    // Who the schedule belongs to, for messages.
    std::string m_owner;

    enum MixKind : int { kOccupancy = 0, kLighting = 1, kEquipment = 2 };
    enum EquipmentKind : int { kFans = 0, kInfiltration = 1, kOnOffTemp = 2 };

    // Occupancy, lighting or equipment of a zone from its areas' slots. 0
    // without zone or blocks.
    int BuildAreaMix(const CWizNameAffixes* affixes, const CZqWizAASpace* zone, const CWizOperatingHours* hours,
                     int kind);
    // Fans, infiltration or on/off/temperature of system slot `slot`. 0
    // without blocks.
    int BuildEquipment(const CWizNameAffixes* affixes, const CWizOperatingHours* hours, int slot,
                       const char* text, int kind, float onValue, float offValue, float minimum);
    // A zone's cooling or heating set points of system index a, following
    // its occupancy schedule. 0 when the temperatures cannot be read.
    int BuildThermostat(const CWizNameAffixes* affixes, const CZqWizAASpace* zone, const CWizOperatingHours* hours,
                        int systemIndex, bool cooling, const CWizOperAnnualSchedule* occupancy);
    // A zone's infiltration multipliers of system index a from its occupancy
    // and fan schedules. 0 when either is missing or empty.
    int BuildInfiltration(const CWizNameAffixes* affixes, const CZqWizAASpace* zone,
                          const CWizOperatingHours* hours, int systemIndex,
                          const CWizOperAnnualSchedule* occupancy, const CWizOperAnnualSchedule* fans,
                          float minimum);
    // The days, weeks and the annual schedule; nothing unless the name and
    // type are set, nor (with a message naming the schedule) for more
    // periods than a SCHEDULE takes. 1 when written.
    int Write(CZqTextFile* file, bool collect, std::string* messages) const;

    // The week of the period holding a day of the year (1-365), none outside.
    const CWizOperWeekSchedule* WeekOfDay(int dayOfYear) const;
    int PeriodCount() const { return static_cast<int>(m_weeks.size()); }
    // Drops the periods, weeks and days (an empty schedule writes nothing).
    void Clear();

private:
    CWizOperWeekSchedule* NewWeek();
};

// The six operating schedules a zone record holds.
enum ZoneOperatingSchedule : int {
    kZoneOccupancy = 0,
    kZoneLighting = 1,
    kZoneEquipment = 2,
    kZoneCoolThermostat = 3,
    kZoneHeatThermostat = 4,
    kZoneInfiltration = 5,
};
// The zone's schedule of that kind, made empty on first use.
CWizOperAnnualSchedule* ZoneOperatingSchedules(CZqWizAASpace* zone, int which);
// Fills the zone's cooling, then heating thermostat schedules for system
// index a from its occupancy schedule; the number built.
int FillZoneThermostats(CZqWizAASpace* zone, const CWizNameAffixes* affixes, const CWizOperatingHours* hours,
                        int systemIndex);
// Writes the zone's cooling, heating and infiltration schedules.
void WriteZoneOperatingSchedules(CZqWizAASpace* zone, CZqTextFile* file, bool collect, std::string* messages);

}  // namespace bricolar
