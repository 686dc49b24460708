// Activity areas, zone area mixes and the end-use profiles mixed per zone.
#include "bricolar/activity_areas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "bricolar/wizard_dictionary.h"
#include "orlimo/orlimo.h"

namespace bricolar {
namespace {

// Reads activity-area values from the wizard's building data, shares them out over zones, and
// blends hourly day profiles into schedules that zones can share. CreateArea must fill the area
// list first, because LoadZoneGroup resolves a zone's percentages to pointers into that list.
// ComputeOccupancyWeights then turns floor shares into occupant shares, which WeightedSum and the
// occupancy mix rely on. CWizAreaProfileSet::Load reads the profiles per end use and area type,
// and WriteZoneMixes combines them, writing a schedule only when no earlier one fits. Zones should
// reach it in ascending shell and zone order, since it looks back at earlier ones.
constexpr float kWeightEpsilon = 0.00001f;
// Tolerance for calling two mix weights or two hourly profile values equal; a larger value makes
// more zones share a schedule.
constexpr float kMatch = 0.001f;

// Despite its name, ZIV_SetDataFloat fills v here. An identifier the dictionary did not find, a
// negative element or a failed read all give 0, so callers cannot tell a missing value from a
// stored zero.
float Real(int id, int element, int object = -1) {
    float v = 0;
    if (id <= 0 || element < 0 || !ZIV_SetDataFloat(id + element, &v, 0, 0, object)) return 0;
    return v;
}

int Integer(int id, int element, int object = -1) {
    int v = 0;
    if (id <= 0 || element < 0 || !ZIV_SetDataInteger(id + element, &v, 0, -1, object)) return 0;
    return v;
}

// On failure the text is cleared again, so a partly filled result never reaches the caller.
bool Text(int id, int element, std::string& out, int object = -1) {
    out.clear();
    if (id <= 0 || element < 0 || !ZIV_SetDataString(id + element, out, 1, 0, -1, object)) {
        out.clear();
        return false;
    }
    return true;
}

bool Modelled(int endUse) { return Integer(Wiz().ShellWiz.ModelEnduse, endUse) > 0; }

// A multiplier applies when it lies strictly between 0 and 0.9999.
float Multiplied(float value, float multiplier) {
    // A multiplier of 0, which Real also returns for a missing property, leaves the value
    // unchanged and does not switch it off: 2.0 with 0.5 gives 1.0, but 2.0 with 0 stays 2.0.
    return multiplier > 0 && multiplier < 0.9999f ? value * multiplier : value;
}

// The order must match the slots of EndUse, because the same index also selects m_profiles, m_used
// and the zone's m_mix. The labels become part of schedule names.
const char* const kEndUseLabels[kAreaEndUses] = {"Occ", "ILt", "Msc", "Ckg", "Prc", "Inf"};

// Where one profile slot gets its data: the first identifier of its day-shape list, its element in
// ModelEnduse, and the property that Load tests before using the slot.
struct EndUseSlot {
    int shape;
    int endUse;  // -1 none
    int gate;
};

EndUseSlot EndUse(int slot) {
    const auto& s = Wiz().ShellWiz;
    switch (slot) {
    case 0: return {s.AAOccShape, 7, s.OccModelInputs};
    case 1: return {s.AAILShape, 0, s.ILtModelInputs};
    case 2: return {s.AAMiscShape, 5, s.MscModelInputs};
    case 3: return {s.AACEShape, 3, s.CkgModelInputs};
    case 4: return {s.AAPrcShape, 10, s.PrcModelInputs};
    // Infiltration has no ModelEnduse element, so -1 makes Load skip that test and rely on the
    // gate alone.
    case 5: return {s.AAInfShape, -1, s.InfilSchedOption};
    default: return {0, -1, 0};
    }
}

// Compares hour by hour, so one hour differing by more than the tolerance is enough to keep two
// profiles apart.
bool SameProfile(const HourlyValues& a, const HourlyValues& b) {
    for (int s = 0; s < kProfileSeasons; ++s)
        for (int t = 0; t < kDayTypes; ++t)
            for (int h = 0; h < kDayHours; ++h)
                if (std::fabs(a[s][t][h] - b[s][t][h]) > kMatch) return false;
    return true;
}

}  // namespace

// --- areas ------------------------------------------------------------------------

CWizActivityArea* CWizAreaList::CreateArea(int c, int callerValue, float percent, float floorArea, int loadFlag) {
    if (c >= kAreaTypes) return nullptr;
    auto area = std::make_unique<CWizActivityArea>();
    area->m_index = c;
    area->m_callerValue = callerValue;
    area->m_fraction = percent * 0.01f;
    area->m_area = area->m_fraction * floorArea;
    if (c >= 0) {
        const auto& s = Wiz().ShellWiz;
        // The indexes into m_property are the codes that WeightedSum takes, so renumbering one
        // here changes what its callers receive.
        float* p = area->m_property;
        area->m_schedule = Integer(s.Schedule, c);
        p[0] = Real(s.OccupDensity, c);
        p[1] = Real(s.Ventilation, c);
        p[2] = Real(s.LightIntensity, c);
        p[3] = Real(s.TaskIntensity, c);
        p[4] = Real(s.PlugIntensity, c);
        p[5] = Real(s.SensOccHtGain, c);
        p[6] = Real(s.LatOccHtGain, c);
        p[7] = Real(s.WaterHeating, c);
        p[8] = Real(s.Infiltration, c);
        // The unoccupied values are stored as percentages and kept as fractions.
        area->m_unoccOccup = Real(s.UnoccOccup, c) * 0.01f;
        area->m_unoccLights = Real(s.UnoccLights, c) * 0.01f;
        area->m_unoccTaskLights = Real(s.UnoccTaskLts, c) * 0.01f;
        area->m_unoccPlugLoads = Real(s.UnoccPlugLds, c) * 0.01f;
        area->m_schedType = Integer(s.AASchedType, c);
        area->m_occType = Integer(s.AAOccType, c);
        area->m_resDHW = Integer(s.ActAreaResDHW, c);
        area->m_resVentCalcArea = Real(s.ResVentCalcArea, c);
        Text(s.ActAreaAbrev, c, area->m_abbreviation);
        // With loadFlag 0 or less the end-use intensities are not read; 1 reads them with shared
        // kitchen values for cooking, and 2 or more reads cooking per area.
        if (loadFlag > 0) {
            if (Modelled(5)) {
                p[9] = Multiplied(Real(s.MiscDivEIntens, c), Real(s.MiscDivEIntMult, c));
                p[10] = Multiplied(Real(s.MiscDivGIntens, c), Real(s.MiscDivGIntMult, c));
                // Laundry is added after the multiplier, so it is not scaled: 1.0 with multiplier
                // 0.5 and laundry 0.2 gives 0.7.
                const float laundryE = Real(s.LndryDivEIntens, c), laundryG = Real(s.LndryDivGIntens, c);
                if (laundryE > 0) p[9] += laundryE;
                if (laundryG > 0) p[10] += laundryG;
                p[29] = Real(s.MiscESensFrac, c);
                p[30] = Real(s.MiscGSensFrac, c);
                p[31] = Real(s.MiscELatFrac, c);
                p[32] = Real(s.MiscGLatFrac, c);
            }
            if (Modelled(2)) p[13] = Real(s.OEElecIntens, c);
            if (Modelled(0)) p[14] = Multiplied(Real(s.ILElecIntens, c), Real(s.ILElecIntMult, c));
            if (Modelled(12)) p[19] = Multiplied(Real(s.TLElecIntens, c), Real(s.TLElecIntMult, c));
            if (Modelled(8)) {
                p[20] = Real(s.ACElecIntens, c);
                p[34] = Real(s.ACESensFrac, c);
            }
            if (Modelled(9)) {
                p[21] = Real(s.MtrElecIntens, c);
                p[35] = Real(s.MtrESensFrac, c);
            }
            if (Modelled(10)) {
                p[22] = Real(s.PrcDivEIntens, c);
                p[23] = Real(s.PrcDivGIntens, c);
                p[24] = Real(s.PrcESensFrac, c);
                p[25] = Real(s.PrcGSensFrac, c);
                p[26] = Real(s.PrcELatFrac, c);
                p[27] = Real(s.PrcGLatFrac, c);
            }
            if (Modelled(11)) {
                p[28] = Real(s.SCRElecIntens, c);
                p[33] = Real(s.SCRESensFrac, c);
            }
            // Cooking: the area's own values, or the kitchen values (element 0)
            // for the areas marked as kitchens.
            const bool own = loadFlag >= 2;
            if (Modelled(3) && (own || Integer(s.CEIsKitchenArea, c) > 0)) {
                const int e = own ? c : 0;
                p[11] = Real(s.CEDivEIntens, e);
                p[12] = Real(s.CEDivGIntens, e);
                p[15] = Real(s.CEESensFrac, e);
                p[16] = Real(s.CEGSensFrac, e);
                p[17] = Real(s.CEELatFrac, e);
                p[18] = Real(s.CEGLatFrac, e);
            }
        }
    }
    m_areas.push_back(std::move(area));
    return m_areas.back().get();
}

CWizActivityArea* CWizAreaList::FindArea(int areaType) const {
    for (const auto& a : m_areas)
        if (a->m_index == areaType) return a.get();
    return nullptr;
}

// --- zones ------------------------------------------------------------------------

int CZqWizAASpace::LoadZoneGroup(int k, float floorArea, const CWizAreaList& list) {
    const auto& z = Wiz().ZnGrpWiz;
    int error = 0;
    const char* object = z.type > 0 && k >= 0 ? ZIV_GetObject(z.type, &error, k) : nullptr;
    if (!object) return 0;
    m_zoneGroup = k;
    m_zoneGroupObject = object;
    m_floorArea = floorArea;
    if (!Text(z.UnqShortName, 0, m_name, k) || m_name.empty()) {
        char buf[32];
        // The fallback name counts from 1: zone group 2 becomes "Dmil-ZG3".
        std::snprintf(buf, sizeof buf, "Dmil-ZG%d", k + 1);
        m_name = buf;
    }
    m_resVentAreaFraction = Real(z.ResVentAreaFrac, 0, k);
    Text(z.OccZoneType, 0, m_occZoneType, k);
    Text(z.PlenZoneType, 0, m_plenumZoneType, k);
    m_perimMinFlow = Real(z.PerimMinFlow, 0, k);
    m_coreMinFlow = Real(z.CoreMinFlow, 0, k);
    m_minAllowedFlow = Real(z.MinAllowedFlow, 0, k);
    if (Integer(z.HaveExhaustFans, 0, k) > 0) {
        m_exhaustFans = 1;
        m_exhaustStatic = Real(z.ZoneExhaustStatic, 0, k);
        m_exhaustFlow = Real(z.XFanFlow, 0, k);
        m_exhaustEfficiency = Real(z.ZoneExhaustEff, 0, k);
    }
    Text(z.SpaceParamName, 0, m_spaceParamName, k);
    Text(z.ZoneParamName, 0, m_zoneParamName, k);
    float temperature = 0;
    // Read directly instead of through Real, so that a failed read becomes the marker -99 and
    // stays distinct from a real temperature of 0.
    m_temperature = z.Temperature > 0 && ZIV_SetDataFloat(z.Temperature, &temperature, 0, 0, k) ? temperature : -99;
    // The property is read first as a number and then as text; a number below 1 means no library
    // schedule, and the name stays empty.
    if (Integer(z.CoolTempSchLib, 0, k) < 1 || !Text(z.CoolTempSchLib, 0, m_coolTempSchLib, k)) m_coolTempSchLib.clear();
    if (Integer(z.HeatTempSchLib, 0, k) < 1 || !Text(z.HeatTempSchLib, 0, m_heatTempSchLib, k)) m_heatTempSchLib.clear();
    m_areas.clear();
    for (int i = 0; i < kAreaTypes; ++i) {
        const float percent = Real(z.ActAreaPct, i, k);
        if (percent <= 0) continue;
        CWizActivityArea* area = list.FindArea(i);
        if (!area) return 0;
        // The zone only borrows the area, so the area list must outlive it. The weight stays 0
        // until ComputeOccupancyWeights runs.
        m_areas.push_back({area, percent * 0.01f, 0.0f});
    }
    return 1;
}

// Property 0 is floor area per occupant. A zone of 1000 with 60% at 100 and 40% at 200 has 6 + 2 =
// 8 occupants, giving weights 0.75 and 0.25. It needs the areas and floor area from LoadZoneGroup.
int CZqWizAASpace::ComputeOccupancyWeights() {
    m_occupants = 0;
    m_resDHWOccupants = 0;
    for (ZoneArea& a : m_areas) {
        const float density = a.area->m_property[0];
        // During this pass the weight holds a head count; a density of 0 counts as nobody and
        // avoids the division.
        a.weight = density > 0 ? a.fraction * m_floorArea / density : 0.0f;
        m_occupants += a.weight;
        if (a.area->m_resDHW) m_resDHWOccupants += a.weight;
    }
    // The total is known only after the first pass, hence the second loop. Without occupants every
    // weight becomes 0.
    for (ZoneArea& a : m_areas) a.weight = m_occupants > 0 ? a.weight / m_occupants : 0.0f;
    return AreaCount();
}

double CZqWizAASpace::WeightedSum(int code, double minimum) const {
    if (code < 0 || code >= kAreaPropertyCodes) return std::max(0.0, minimum);
    // Per-person properties (density, ventilation, occupant heat gains, water heating) and the
    // residential codes are weighted by occupants; the others by floor share.
    const bool byOccupancy = code <= 1 || (code >= 5 && code <= 7) || code >= 36;
    double sum = 0;
    for (const ZoneArea& a : m_areas) {
        // Skipped areas keep their share of the weights, so the residential sums are not rescaled
        // to the areas that remain.
        if (code >= 36 && !(a.area->m_resVentCalcArea > 0)) continue;
        // The residential codes weigh the ventilation and the occupant density.
        const int property = code == 36 ? 1 : code == 37 ? 0 : code;
        sum += (byOccupancy ? a.weight : a.fraction) * a.area->m_property[property];
    }
    return std::max(sum, minimum);
}

CZqWizAASpace* FindZoneByZoneGroup(const std::vector<CZqWizAASpace*>& zones, int zoneGroup) {
    for (CZqWizAASpace* zone : zones)
        if (zone && zone->m_zoneGroup == zoneGroup) return zone;
    return nullptr;
}

// A which of 1 considers zones with m_flag clear, 2 those with it set, and other values both. Ties
// keep the earlier zone, and m_occupants must already be computed.
CZqWizAASpace* FindLargestOccupancyZone(const std::vector<CZqWizAASpace*>& zones, int which) {
    CZqWizAASpace* best = nullptr;
    for (CZqWizAASpace* zone : zones) {
        if (!zone || (which == 1 && zone->m_flag) || (which == 2 && !zone->m_flag)) continue;
        if (!best || zone->m_occupants > best->m_occupants) best = zone;
    }
    return best;
}

// --- the area-type profiles ---------------------------------------------------------

const char* CWizAreaProfileSet::EndUseLabel(int slot) {
    return slot >= 0 && slot < kAreaEndUses ? kEndUseLabels[slot] : "";
}

// Returns 0 only without an area list, which it keeps by pointer. End uses that fail a test are
// passed over, leaving m_used unset so that WriteZoneMixes ignores them.
int CWizAreaProfileSet::Load(const CWizNameAffixes* affixes, const CWizAreaList* areas,
                             const CWizSeasonPeriods* periods) {
    if (!areas) return 0;
    m_areas = areas;
    m_periods.Load(periods);
    if (Wiz().ShellWiz.AAOccShape <= 0) return 1;
    const int seasons = std::min(m_periods.m_seasonCount, kProfileSeasons);
    for (int i = 0; i < kAreaEndUses; ++i) {
        const EndUseSlot slot = EndUse(i);
        // A missing shape property ends the loop, so the later slots are not loaded either.
        if (slot.shape <= 0) break;
        if (slot.endUse >= 0 && !Modelled(slot.endUse)) continue;
        int gate = 0;
        // The gate must read exactly 7 for the slot to take its profiles from the activity areas.
        if (slot.gate <= 0 || !ZIV_SetDataInteger(slot.gate, &gate, 0, -1, -1) || gate != 7) continue;
        for (int g = 0; g < kAreaTypes; ++g) {
            if (!areas->FindArea(g)) continue;
            CWizHourlyProfile& profile = m_profiles[i][g];
            char base[32];
            std::snprintf(base, sizeof base, "%s-%d", kEndUseLabels[i], g + 1);
            profile.m_baseName = base;
            profile.m_scheduleName = profile.m_baseName + " Sch";
            ApplyNameAffixes(&profile.m_scheduleName, affixes, true, true);
            for (int s = 0; s < seasons; ++s) {
                // The list holds ten elements per season, so season 1 and area type 2 read element
                // 12. Stored shape numbers start at 1, and 0 means none, hence the subtraction
                // below.
                const int shape = Integer(slot.shape, 10 * s + g);
                if (shape != 0) ReadDayShape(shape - 1, profile.m_values[s]);
            }
        }
        m_used[i] = 1;
    }
    return 1;
}

// Gives the zone one blended profile and schedule name per used end use. A schedule is looked for
// first by equal weights, then by equal hourly values in earlier zones, and is written only when
// both searches fail.
void CWizAreaProfileSet::WriteZoneMixes(CZqWizAASpace* zone, const ShellZoneLists* shells, int shellIndex,
                                        int zoneIndex, CZqTextFile* file, const CWizNameAffixes* affixes,
                                        bool collect, std::string* messages) {
    if (!zone) return;
    for (int i = 0; i < kAreaEndUses; ++i) {
        if (!m_used[i]) continue;
        float w[kAreaTypes] = {};
        std::string areaBase;
        for (const CZqWizAASpace::ZoneArea& a : zone->m_areas) {
            const int h = a.area ? a.area->m_index : -1;
            if (h < 0 || h >= kAreaTypes) continue;
            // Occupancy profiles blend by occupant share, the other end uses by floor share.
            const float o = i == 0 ? a.weight : a.fraction;
            if (!m_profiles[i][h].m_scheduleName.empty() && o > kWeightEpsilon) {
                w[h] = o;
                // Keeps the last contributing area's name, which is used below only when the zone
                // has a single area.
                areaBase = m_profiles[i][h].m_baseName;
            }
        }
        CWizHourlyProfile& mix = zone->m_mix[i];
        std::string name;
        // The zone's mix is kept with the zone even when a schedule is shared:
        // later shells compare their zones' mixes with it.
        std::memset(mix.m_values, 0, sizeof mix.m_values);
        for (int g = 0; g < kAreaTypes; ++g) {
            if (w[g] <= kWeightEpsilon) continue;
            const HourlyValues& p = m_profiles[i][g].m_values;
            // Weighted sum per hour: weights 0.75 and 0.25 with values 0.8 and 0.4 give 0.7.
            for (int s = 0; s < kProfileSeasons; ++s)
                for (int t = 0; t < kDayTypes; ++t)
                    for (int h = 0; h < kDayHours; ++h) mix.m_values[s][t][h] += w[g] * p[s][t][h];
        }
        // Equal weights over the same area profiles must give the same blend, so comparing weights
        // spares the hourly comparison.
        for (const Mix& m : m_mixes[i]) {
            bool same = true;
            for (int g = 0; g < kAreaTypes && same; ++g) same = std::fabs(m.weights[g] - w[g]) <= kMatch;
            if (same) {
                mix.m_baseName = m.baseName;
                name = m.scheduleName;
                break;
            }
        }
        if (name.empty()) {
            // The first zone of the first shell has no predecessors to compare with.
            if (shells && !(shellIndex == 0 && zoneIndex == 0)) {
                auto match = [&](const CZqWizAASpace* other) {
                    // An empty schedule name marks a zone whose mix has not been processed yet, so
                    // its values cannot be matched.
                    if (!other || other == zone || other->m_mix[i].m_scheduleName.empty()) return false;
                    return SameProfile(other->m_mix[i].m_values, mix.m_values);
                };
                const int shellCount = static_cast<int>(shells->size());
                // Different weights can still blend to the same hours, for example when two area
                // types use the same day shape; such zones share the earlier schedule.
                for (int s = 0; s < shellCount && s < shellIndex && name.empty(); ++s)
                    for (const CZqWizAASpace* other : (*shells)[static_cast<size_t>(s)])
                        if (other && other->m_floorArea > 0 && match(other)) {
                            name = other->m_mix[i].m_scheduleName;
                            break;
                        }
                if (name.empty() && shellIndex >= 0 && shellIndex < shellCount) {
                    const auto& own = (*shells)[static_cast<size_t>(shellIndex)];
                    // Within the zone's own shell only zones before it are searched, as later ones
                    // have no mix yet.
                    for (int z = 0; z < zoneIndex && z < static_cast<int>(own.size()); ++z)
                        if (match(own[static_cast<size_t>(z)])) {
                            name = own[static_cast<size_t>(z)]->m_mix[i].m_scheduleName;
                            break;
                        }
                }
            }
            if (name.empty()) {
                // The number counts all mixes kept for this end use, including those named after a
                // single area, so "Occ-3" followed by a blended mix gives "Occ-C2".
                const int free = static_cast<int>(m_mixes[i].size());
                std::string base = areaBase;
                if (zone->AreaCount() != 1 || base.empty()) {
                    char buf[32];
                    std::snprintf(buf, sizeof buf, "%s-C%d", kEndUseLabels[i], free + 1);
                    base = buf;
                }
                name = base + " Sch";
                ApplyNameAffixes(&name, affixes, true, true);
                Mix m;
                std::copy(w, w + kAreaTypes, m.weights);
                m.baseName = base;
                m.scheduleName = name;
                // Recorded so that later zones with these weights reuse the name and the file
                // holds the schedule once.
                m_mixes[i].push_back(m);
                mix.m_baseName = base;
                mix.m_scheduleName = name;
                mix.WriteSchedules(m_periods, affixes, "FRACTION", file, collect, messages, m_owner);
            }
        }
        // Set on every path, because the searches for later zones depend on this name being
        // filled.
        mix.m_scheduleName = name;
    }
}

}  // namespace bricolar
