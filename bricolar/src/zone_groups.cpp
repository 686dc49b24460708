// The zone groups of a shell: activity areas, one record per zone group with
// an area, and the map from (floor type, zone) to the record.
#include <algorithm>

#include "bricolar/shells.h"
#include "bricolar/wizard_dictionary.h"
#include "orlimo/orlimo.h"

namespace bricolar {

// A null system serves no zone group, which lets FindByZoneGroup and HasZoneGroupMatching pass on
// pointers they have not tested.
bool SystemServesZoneGroup(const CWizHVACSystem* system, int zoneGroup) {
    if (!system) return false;
    for (short g : system->m_zoneGroups)
        if (g == zoneGroup) return true;
    return false;
}

// When several systems list the same zone group, the first in array order wins. The result points
// to the array's own entry, or is null when none serves the group.
CWizHVACSystem* CWizHVACSystemArray::FindByZoneGroup(int zoneGroup) const {
    for (CWizHVACSystem* s : systems)
        if (SystemServesZoneGroup(s, zoneGroup)) return s;
    return nullptr;
}

// Rebuilds the shell's zone data from scratch in a fixed order: records are loaded against the
// areas, and the map stores indices into the records. A false return comes before the map,
// zoneSystems and zoneResidential are filled, so lookups need a successful call first.
bool CVetraShellInfo::SetUpZoneGroups(int writeMode, const CWizHVACSystemArray* systems) {
    const auto& S = Wiz().ShellWiz;
    // The reads without an object argument below address the active object, so the shell must be
    // active before them. Despite their names, the ZIV_SetData calls fetch a value into the given
    // variable.
    Activate();
    areas.Clear();
    zoneRecords.clear();
    zoneSystems.clear();
    zoneResidential.clear();
    for (int s = 0; s < kAreaTypes; ++s) {
        int type = 0;
        float percent = 0;
        ZIV_SetDataInteger(S.ActAreaType + s, &type);
        ZIV_SetDataFloat(S.Percent + s, &percent);
        // The slot number s is passed on as the area's index, so a skipped slot leaves a gap
        // instead of renumbering the later ones.
        if (type >= 1 && percent > 0)
            areas.CreateArea(s, type, percent, static_cast<float>(totalFloorArea), 1);
    }
    for (int child : zoneGroups) {
        float area = 0;
        ZIV_SetDataFloat(Wiz().ZnGrpWiz.TotalArea, &area, 0, 0, child);
        auto record = std::make_unique<CZqWizAASpace>();
        if (!record->LoadZoneGroup(child, area, areas)) return false;
        zoneRecords.push_back(std::move(record));
    }
    // Indexed by floor type 0 to 4, so the order here must match g.type. The table keeps the
    // addresses of the identifiers and reads them at each use.
    static const int* const kTypeProperty[5] = {&Wiz().ShellWiz.BotBelowZnGrp, &Wiz().ShellWiz.MidBelowZnGrp,
                                                &Wiz().ShellWiz.GroundZnGrp, &Wiz().ShellWiz.MidAboveZnGrp,
                                                &Wiz().ShellWiz.TopAboveZnGrp};
    // A negative zonesPerFloor would become a huge size in the cast, hence the lower bound of 0.
    // An entry of -1 means no record, which MappedZoneGroup turns into null.
    for (int t = 0; t < 5; ++t) zoneMap[t].assign(static_cast<size_t>(std::max(zonesPerFloor, 0)), -1);
    for (const CWizFloorGroup& g : floorGroups.groups) {
        if (g.count < 1 || g.type < 0 || g.type > 4) continue;
        for (int j = 0; j < zonesPerFloor; ++j) {
            int object = -1;
            if (!ZIV_SetDataObject(*kTypeProperty[g.type] + j, &object)) continue;
            // Stores the record's position, not the object number: with records for zone groups 4,
            // 7 and 9, object 7 gives 1. An object without a record leaves -1.
            for (size_t r = 0; r < zoneRecords.size(); ++r)
                if (zoneRecords[r]->m_zoneGroup == object) {
                    zoneMap[g.type][static_cast<size_t>(j)] = static_cast<int>(r);
                    break;
                }
        }
    }
    // Both lists get an entry for every record, even one without floor area, so that they stay
    // parallel to zoneRecords.
    for (auto& record : zoneRecords) {
        const CWizHVACSystem* system = nullptr;
        float residential = 0;
        if (record->m_floorArea > 0) {
            record->ComputeOccupancyWeights();
            if (writeMode < 1 && systems) system = systems->FindByZoneGroup(record->m_zoneGroup);
            residential = record->m_resVentAreaFraction >= minResVentFrac ? 1.0f : 0.0f;
        }
        zoneSystems.push_back(system);
        zoneResidential.push_back(residential);
    }
    return true;
}

// Writes the schedule once: the name stored at the end is what makes later calls return at once.
void CVetraShellInfo::WriteDHWProcessSchedule(CZqTextFile* file, bool collect, std::string* messages) {
    if (!dhwProcessSchedule.empty() || !file) return;
    const int type = Wiz().ShellWiz.type;
    const int previous = ZIV_GetActiveObjectIndex(type);
    Activate();
    CWizHourlyProfiles set;
    set.m_owner = name;
    set.m_collect = collect;
    set.m_messages = messages;
    set.m_category = CWizHourlyProfiles::kHotWaterLoops;
    // Without usable periods the profile falls back to one season with a single period, so there
    // is still a schedule to write.
    if (set.m_periods.Load(nullptr, collect, messages) < 1) {
        set.m_periods.Clear();
        set.m_periods.m_seasonCount = 1;
        set.m_periods.AddPeriod(12, 31, 0);
    }
    CWizHourlyProfile& profile = set.m_profiles[0];
    profile.m_baseName = "DHW Proc";
    profile.m_scheduleName = "DHW Proc Sch";
    affixes.Apply(&profile.m_scheduleName, true, true);
    // The season count is capped because m_values is indexed by season.
    for (int s = 0; s < std::min(set.m_periods.m_seasonCount, kProfileSeasons); ++s) {
        int shape = -1;
        if (ZIV_SetDataObject(Wiz().ShellWiz.DHWShape + s, &shape) && shape >= 0) ReadDayShape(shape, profile.m_values[s]);
    }
    set.WriteSchedules(file, &affixes, collect, messages);
    dhwProcessSchedule = profile.m_scheduleName;
    if (previous >= 0) ZIV_SetActiveObjectIndex(type, previous);
}

// Kinds are tried in table order, and within a kind a whole-floor entry (-1) comes before the
// exact zone. A plenum of zone 3 therefore beats a whole-floor attic. Without a match, out is left
// untouched.
bool CVetraShellInfo::FindSpecialZoneName(std::string& out, int floorGroup, int zone) const {
    if (floorGroup < 0 || floorGroup >= floorGroups.Count() || specialZones.empty()) return false;
    static const char* const kKinds[5] = {"Plnm", "Attc", "ML Plnm", "ML Spc", "Spc"};
    static const char* const kWords[5] = {"Pl Zn", "At Zn", "ML PlZn", "ML Zn", "Zn"};
    for (int k = 0; k < 5; ++k)
        for (int wanted : {-1, zone})
            for (const CWizSpecialZone& e : specialZones) {
                if (e.kind != kKinds[k] || e.floorGroup != floorGroup || e.zoneIndex != wanted) continue;
                // A whole-floor zone is numbered plainly; a zone of a floor by its facade or as a core.
                FormatZoneName(&affixes, &out, nullptr, e.azimuth, e.floorCode.c_str(), e.zoneNumber, kWords[k],
                               e.zoneIndex == -1, e.perimeter, bldgAzimuth);
                return true;
            }
    return false;
}

// The record stays owned by zoneRecords, so the pointer is valid only until SetUpZoneGroups clears
// them.
CZqWizAASpace* CVetraShellInfo::MappedZoneGroup(int floorType, int zone) const {
    if (floorType < 0 || floorType > 4 || zone < 0 || zone >= static_cast<int>(zoneMap[floorType].size()))
        return nullptr;
    const int r = zoneMap[floorType][static_cast<size_t>(zone)];
    return r >= 0 && r < static_cast<int>(zoneRecords.size()) ? zoneRecords[static_cast<size_t>(r)].get() : nullptr;
}

// A negative floorType or zoneIndex matches every type or zone. Floor groups without floors are
// passed over even when their type is mapped.
bool CVetraShellInfo::HasZoneGroupMatching(const CWizHVACSystem* system, int floorType, int zoneIndex) const {
    for (const CWizFloorGroup& g : floorGroups.groups) {
        if (g.count <= 0 || (floorType >= 0 && g.type != floorType)) continue;
        for (int j = 0; j < zonesPerFloor; ++j) {
            if (zoneIndex >= 0 && j != zoneIndex) continue;
            const CZqWizAASpace* record = MappedZoneGroup(g.type, j);
            if (record && SystemServesZoneGroup(system, record->m_zoneGroup)) return true;
        }
    }
    return false;
}

// Only a strictly larger occupancy replaces the best so far, so on a tie the earlier shell and
// record win.
CZqWizAASpace* CVetraShellInfoArray::GetMaxOccupancyAASpacePtr(int key) const {
    CZqWizAASpace* best = nullptr;
    for (const auto& shell : shells)
        for (const auto& record : shell->zoneRecords)
            if (record->m_flag == key && (!best || record->m_occupants > best->m_occupants)) best = record.get();
    return best;
}

}  // namespace bricolar
