// Activity areas of a wizard shell, the zones' area mixes and the hourly
// profiles of the end uses described per area type.
//
// A shell holds up to eight activity-area types; each zone group holds a
// percentage of each. The zone record weighs the areas' properties
// (occupants, ventilation, intensities, heat fractions) and the profile set
// mixes the area types' day shapes by the zone's weights into one schedule
// per end use, shared by every zone with the same mix.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "bricolar/hourly_profiles.h"

namespace bricolar {

inline constexpr int kAreaTypes = 8;
inline constexpr int kAreaEndUses = 6;
// Codes of CZqWizAASpace::WeightedSum (0-37).
inline constexpr int kAreaPropertyCodes = 38;

class CWizOperAnnualSchedule;

// One activity-area type of the active shell.
class CWizActivityArea {
public:
    int m_index = -1;
    int m_callerValue = 0;
    float m_fraction = 0;  // of the shell
    float m_area = 0;
    int m_schedule = 0;  // 0 main, 1 alternate operating-hours slot
    int m_schedType = 0;
    int m_occType = 0;
    int m_resDHW = 0;
    float m_resVentCalcArea = 0;
    std::string m_abbreviation;
    // Values by weighted-sum code (0 occupant density, 1 ventilation, ...).
    float m_property[kAreaPropertyCodes] = {};
    float m_unoccOccup = 0, m_unoccLights = 0, m_unoccTaskLights = 0, m_unoccPlugLoads = 0;
};

class CWizAreaList {
public:
    // Reads area index c (0-7) of the active shell; c < 0 gives an empty
    // record; c > 7 none. loadFlag > 0 reads the end-use intensities of the
    // modelled end uses (2 or more: the cooking values of the area itself).
    CWizActivityArea* CreateArea(int index, int callerValue, float percent, float floorArea, int loadFlag);
    CWizActivityArea* FindArea(int areaType) const;
    void Clear() { m_areas.clear(); }
    int Count() const { return static_cast<int>(m_areas.size()); }
    CWizActivityArea* At(int i) const {
        return i >= 0 && i < Count() ? m_areas[static_cast<size_t>(i)].get() : nullptr;
    }

private:
    std::vector<std::unique_ptr<CWizActivityArea>> m_areas;
};

// One zone (zone group) of a shell with its area mix.
class CZqWizAASpace {
public:
    struct ZoneArea {
        CWizActivityArea* area;
        float fraction;
        float weight;
    };

    std::string m_name;
    float m_floorArea = 0;
    int m_zoneGroup = -1;
    const char* m_zoneGroupObject = nullptr;
    std::vector<ZoneArea> m_areas;
    float m_occupants = 0;
    float m_resDHWOccupants = 0;
    float m_resVentAreaFraction = 0;
    std::string m_occZoneType, m_plenumZoneType;
    float m_perimMinFlow = 0, m_coreMinFlow = 0, m_minAllowedFlow = 0;
    int m_exhaustFans = 0;
    float m_exhaustStatic = 0, m_exhaustFlow = 0, m_exhaustEfficiency = 0;
    std::string m_spaceParamName, m_zoneParamName;
    float m_temperature = -99;
    std::string m_coolTempSchLib, m_heatTempSchLib;
    // The end-use mixes (Occ, ILt, Msc, Ckg, Prc, Inf) and their schedule names.
    CWizHourlyProfile m_mix[kAreaEndUses];
    std::string m_gasProcessSchedule, m_elecProcessSchedule;
    // The six operating-hours schedules (occupancy, lighting, equipment,
    // cooling and heating thermostats, infiltration; operating_hours.h),
    // made on first use and deleted with the record.
    std::shared_ptr<CWizOperAnnualSchedule> m_operating[6];
    // The shell writer's flag of the zone (which zones the largest-occupancy
    // lookup may pick).
    int m_flag = 0;

    // 0 when zone group k is missing or an area type of its mix is not in the list.
    int LoadZoneGroup(int zoneGroup, float floorArea, const CWizAreaList& list);
    int ComputeOccupancyWeights();
    int AreaCount() const { return static_cast<int>(m_areas.size()); }
    const ZoneArea* Area(int i) const {
        return i >= 0 && i < AreaCount() ? &m_areas[static_cast<size_t>(i)] : nullptr;
    }
    double WeightedSum(int code, double minimum) const;
};

// Zone lookups of a shell's zones: by zone-group index; the zone with the
// largest occupancy among all zones (which 0), the non-flagged (1) or the
// flagged ones (2). None when no zone qualifies.
CZqWizAASpace* FindZoneByZoneGroup(const std::vector<CZqWizAASpace*>& zones, int zoneGroup);
CZqWizAASpace* FindLargestOccupancyZone(const std::vector<CZqWizAASpace*>& zones, int which);

// The zones of the shells written so far (and of the shell being written),
// one list per shell, for sharing a mix schedule across shells.
using ShellZoneLists = std::vector<std::vector<CZqWizAASpace*>>;

class CWizAreaProfileSet {
public:
    struct Mix {
        float weights[kAreaTypes];
        std::string baseName;
        std::string scheduleName;
    };

    CWizSeasonPeriods m_periods;
    int m_used[kAreaEndUses] = {};
    CWizHourlyProfile m_profiles[kAreaEndUses][kAreaTypes];
    const CWizAreaList* m_areas = nullptr;
    // The mixes made so far per end use (no limit on their number).
    std::vector<Mix> m_mixes[kAreaEndUses];
    std::string m_owner;

    static const char* EndUseLabel(int slot);

    int Load(const CWizNameAffixes* affixes, const CWizAreaList* areas, const CWizSeasonPeriods* periods);
    void WriteZoneMixes(CZqWizAASpace* zone, const ShellZoneLists* shells, int shellIndex, int zoneIndex,
                        CZqTextFile* file, const CWizNameAffixes* affixes, bool collect, std::string* messages);
};

}  // namespace bricolar
