// The HVAC section: the plant, then per air-side system record its SYSTEM
// commands each followed by the ZONE commands of the zones it serves, then
// the domestic water heaters and the residential-compliance hot water.
#include <algorithm>
#include <cstdio>

#include "bricolar/hvac_section.h"
#include "bricolar/operating_hours.h"
#include "bricolar/schedule_sections.h"
#include "bricolar/wizard_dictionary.h"
#include "hvac_reads.h"

namespace bricolar {

namespace {
// Built on its first call, so the provider exists even when the setter runs during static
// initialisation. The setter and the getter share this one object.
SpaceNameProvider& Provider() {
    static SpaceNameProvider provider;
    return provider;
}
}  // namespace

// Call this before WriteHVACSection, which stops with a message while no provider is set. A
// running Section keeps a reference to the same object, so a replacement takes effect from its
// next name.
void SetSpaceNameProvider(SpaceNameProvider provider) { Provider() = std::move(provider); }
const SpaceNameProvider& GetSpaceNameProvider() { return Provider(); }

namespace {

using hvac::F;
using hvac::Fv;
using hvac::I;
using hvac::Iv;

// WriteRecord skips a record whose name equals this text exactly, so none of its systems or zones
// are written.
const char* const kIgnoredRecord = "Refrig Systems - Ignore";

// With a negative number the pattern gets the word as its sole argument, so it must hold %s and no
// %d. A pattern without %s may still be given a word, since printf ignores surplus arguments.
// Results are cut at 199 characters.
std::string Printf(const char* pattern, int number, const char* word) {
    char buffer[200];
    if (number >= 0)
        std::snprintf(buffer, sizeof buffer, pattern, number, word);
    else
        std::snprintf(buffer, sizeof buffer, pattern, word);
    return buffer;
}

// "%s" of a template filled (the template keeps it for the plant steps).
std::string FillTemplate(const std::string& pattern, const char* text) {
    std::string out = pattern;
    // Replaces the first "%s" and leaves any later one. "DHW %s Sys2" with "Loop" gives "DHW Loop
    // Sys2"; a template without the mark comes back unchanged.
    const size_t at = out.find("%s");
    if (at != std::string::npos) out.replace(at, 2, text);
    return out;
}

// The fallback answers for a missing zone group and for one with no type text. The callers here
// pass true, so an unknown zone counts as conditioned.
bool IsZoneConditioned(const CZqWizAASpace* z, bool fallback) {
    if (!z || z->m_occZoneType.empty()) return fallback;
    return z->m_occZoneType == "CONDITIONED";
}

// Wizard reads work on the active object of a type, so one must be active before the plant values
// are read. An object that is already active is left as it is.
void ActivateFirst(int type) {
    if (type > 0 && ZIV_GetNumObjects(type) > 0 && ZIV_GetActiveObjectIndex(type) < 0) ZIV_SetActiveObjectIndex(type, 0);
}

// The section's own state while it runs.
class Section {
public:
    // Keeps references to its arguments and to the global provider, so they must outlive the
    // section. It also works on the caller's PlantContext itself, not on a copy.
    Section(ConversionState& state, PlantContext& plant, CVetraShellInfoArray& shells, CWizHVACSystemArray& systems)
        : state_(state), plant_(plant), shells_(shells), systems_(systems), provider_(GetSpaceNameProvider()) {}

    // Set by the first unknown space and never cleared. The loops test it before each step, and
    // WriteHVACSection returns 0 when it finds it set.
    bool failed = false;
    // Passed along with state_.heaterSpaces in the calls for zones and plenums. WriteHVACSection
    // reads the four slots once all records are done, to place the water heaters.
    std::string heaterZones[4];

    // Asks the provider; an unknown space stops the section with a message.
    std::string Name(int shell, int group, int zone, const char* label) {
        // An empty answer counts as an unknown space, as does an unset provider. Just the first
        // failure gives a message, with indexes shown from 1; callers must test failed before they
        // use the returned text.
        std::string name = provider_ ? provider_(shell, group, zone, label) : std::string();
        if (name.empty() && !failed) {
            failed = true;
            char where[96];
            std::snprintf(where, sizeof where, " (shell %d, floor group %d, zone %d)", shell + 1, group + 1, zone + 1);
            state_.Message(std::string("Error:  No space is known for the HVAC zone '") + label + "'" + where + ".");
        }
        return name;
    }

    void WriteRecords() {
        // The index is passed on because it becomes the system number. An empty entry is skipped
        // but still takes up its place in the numbering.
        for (int i = 0; i < systems_.Count() && !failed; ++i) {
            CWizHVACSystem* r = systems_.GetAt(i);
            if (r) WriteRecord(*r, i);
        }
    }

private:
    // One system of the record: named, written by its first zone.
    struct Pending {
        // True from Name until WritePending. It makes the first zone that follows write the
        // SYSTEM, and keeps the later zones from writing it again.
        bool pending = false;
        SystemNames names;
        // Handed to WriteSystem as the capacity multiplier; it stays 1 when the area or the area
        // per system is not known.
        float multiplier = 1;
        // Becomes the recirculation flow of the system's own hot water loop, so it has no effect
        // when dhwShare is 0 or less.
        float spaceHeatFlow = 0;
        float dhwShare = 0;  // X
        int shell = -1;
        std::string ductZone;
        std::string ductLocation;
        int units = 1;
    };

    void WriteRecord(CWizHVACSystem& r, int position) {
        const auto& H = Wiz().HVACWiz;
        if (r.m_name == kIgnoredRecord) return;
        r.Activate();
        int type = 0;
        // The record has to be active before this read. Sub picks the element of its sub-system,
        // or the first element when the property is stored once. A failed read or a negative
        // m_systemsPer drops the record.
        if (!I(H.SystemType, &type, hvac::Sub(H.SystemType, r.m_subSystem)) || r.m_systemsPer < 0) return;
        if (type < 1 || type > 32 || !SystemTypeWord(type)) return;
        record_ = &r;
        type_ = type;
        // Decides how often a system is named: 0 for each zone, 1 for each floor group, 2 for each
        // shell, 3 once for the whole record. The naming is done in WriteZoneOf, WriteShell and,
        // for the last two, this method.
        code_ = r.m_systemsPer;
        // A lone record is numbered by its sub-system, others by their place in the array. A lone
        // record with m_subSystem 1 gets 2, and the third of five gets 3.
        number_ = systems_.Count() == 1 ? r.m_subSystem + 1 : position + 1;
        // The fan schedule and the two area sums belong to one record. Left over from the record
        // before, they would give this one a schedule name or a terminal area that is not its own.
        zoneFanSchedule_.clear();
        zoneFanScheduleMade_ = false;
        perimArea_ = coreArea_ = 0;
        pending_ = Pending();
        const bool compliance = plant_.compliance;
        (void)compliance;

        WriteZoneThermostats(r);
        // One system covers all the shells, so it is named before the shell loop and its flow is
        // summed over every served shell. The sum is made only when there is hot water usage.
        if (code_ == 3) {
            Name(pending_, "", "");
            pending_.dhwShare = r.TotalDHWUsage();
            if (pending_.dhwShare > 0)
                for (int s = 0; s < shells_.NumShells(); ++s)
                    if (r.ServedShellPlace(s) >= 0) pending_.spaceHeatFlow += ServedArea(r, s) * r.ShellDHWFlowPerArea(s) * Mult(s);
        }
        // Shells in order, those without a second calculated area last.
        std::vector<int> order;
        // Pass 0 takes shells with calcBldgArea of 1 or more, pass 1 those below, so each shell
        // that exists is listed once. Areas of 0, 500, 0 and 900 give the order 1, 3, 0, 2.
        for (int pass = 0; pass < 2; ++pass)
            for (int s = 0; s < shells_.NumShells(); ++s) {
                const CVetraShellInfo* shell = shells_.GetShell(s);
                if (shell && ((shell->calcBldgArea < 1) == (pass == 1))) order.push_back(s);
            }
        for (int s : order) {
            if (failed) return;
            CVetraShellInfo* shell = shells_.GetShell(s);
            if (!shell || r.ServedShellPlace(s) < 0 || !shell->HasZoneGroupMatching(&r, -1, -1)) continue;
            // The record is activated after the shell because the HVACWiz reads that follow need
            // it as the active object.
            shell->Activate();
            r.Activate();
            // Only the shell named by m_ductLossShell supplies the duct zone, and only while the
            // SYSTEM is still to be written.
            if (code_ == 3 && pending_.pending && r.m_ductLossKnown > 0 && r.m_ductLossShell == s && pending_.ductZone.empty())
                pending_.ductZone = DuctZone(r, *shell, s, -1);
            if (code_ == 2) {
                // Naming comes first because it resets the multiplier, the flow, the share and the
                // duct zone that are set below.
                Name(pending_, "", "");
                const float area = ServedArea(r, s);
                pending_.dhwShare = r.ShellDHWUsage(s);
                pending_.spaceHeatFlow = area * r.ShellDHWFlowPerArea(s) * Mult(s);
                const float perSystem = Fv(H.CondSqFtPerSystem, hvac::Sub(H.CondSqFtPerSystem, r.m_subSystem));
                // The number of typical systems the shell needs. A served area of 20000 in a shell
                // with multiplier 2, at 10000 per system, gives 4.
                pending_.multiplier = area > 0 && perSystem > 0 ? area * Mult(s) / perSystem : 1;
                if (r.m_ductLossKnown > 0) pending_.ductZone = DuctZone(r, *shell, s, -1);
            }
            WriteShell(r, *shell, s);
        }
    }

    // Simple mode: the thermostat schedules of the zone groups the record
    // serves, from their occupancy and the record's set points, each zone
    // group once, before the record's first SYSTEM (a schedule between a
    // SYSTEM and its ZONEs would part them). Without them the zones would
    // have no set points and the systems would neither heat nor cool.
    void WriteZoneThermostats(CWizHVACSystem& r) {
        if (state_.enduseDetails > 0) return;
        for (int s = 0; s < shells_.NumShells(); ++s) {
            CVetraShellInfo* shell = shells_.GetShell(s);
            if (!shell || r.ServedShellPlace(s) < 0) continue;
            shell->Activate();
            CWizOperatingHours hours;
            if (!hours.Load(CWizOperatingHours::kShell)) continue;
            // Loading the hours needed the shell active; filling the set points needs the record
            // active, so the order of the two activations matters.
            r.Activate();
            for (const auto& record : shell->zoneRecords) {
                CZqWizAASpace* z = record.get();
                if (!(z->m_floorArea > 0) || !SystemServesZoneGroup(&r, z->m_zoneGroup)) continue;
                // The list is kept across records, so a zone group served by two records gets its
                // schedules from the first. It is entered before the occupancy test, so a group
                // without occupancy is not tried again either.
                if (std::find(thermostatsWritten_.begin(), thermostatsWritten_.end(), z) != thermostatsWritten_.end())
                    continue;
                thermostatsWritten_.push_back(z);
                if (!z->m_operating[kZoneOccupancy]) continue;
                if (FillZoneThermostats(z, &shell->affixes, &hours, std::max(r.m_subSystem, 0)) < 1) continue;
                for (int which : {kZoneCoolThermostat, kZoneHeatThermostat})
                    if (z->m_operating[which]) z->m_operating[which]->Write(plant_.file, plant_.collect, plant_.messages);
            }
        }
        // The loop may end with a shell active, and WriteRecord goes on to read the record's
        // values.
        r.Activate();
    }

    // A missing shell or a multiplier of 0 or less counts as 1, so areas are not wiped out or
    // turned negative.
    float Mult(int s) const {
        const CVetraShellInfo* shell = shells_.GetShell(s);
        return shell && shell->shellMult > 0 ? shell->shellMult : 1.0f;
    }
    static double FirstPolygonArea(const CVetraShellInfo& shell) {
        const orlimo::ZonePolygon* outline = shell.zoning.Outline();
        return outline ? outline->area : 0;
    }
    // The floor area a record serves in a shell (one copy of the shell).
    float ServedArea(const CWizHVACSystem& r, int s) const {
        const CVetraShellInfo* shell = shells_.GetShell(s);
        if (!shell) return 0;
        double area = 0;
        // Each floor group adds its served fraction times its floor count times the shell's
        // outline area. One full floor and three half-served floors of 10000 give 25000. The shell
        // multiplier is left to the callers.
        for (const CWizFloorGroup& g : shell->floorGroups.groups)
            if (g.count > 0) area += r.LevelAreaFraction(g.type, s) * g.count * FirstPolygonArea(*shell);
        return static_cast<float>(area);
    }

    // Starts a new system and resets its amounts. It leaves ductLocation and units alone, because
    // WriteShell sets those before a per-zone system is named.
    void Name(Pending& p, const std::string& group, const std::string& work) {
        p.names = NameSystem(&record_->m_affixes, number_, type_, code_, group, work);
        p.pending = true;
        p.multiplier = 1;
        p.spaceHeatFlow = 0;
        p.dhwShare = 0;
        p.ductZone.clear();
    }

    // Tests against record_, so it is valid only while WriteRecord is handling that record. A
    // polygon with no mapped zone group is not served.
    bool Served(const CVetraShellInfo& shell, const CWizFloorGroup& g, int zone) const {
        const CZqWizAASpace* z = shell.MappedZoneGroup(g.type, zone);
        return z && SystemServesZoneGroup(record_, z->m_zoneGroup);
    }
    // Either a plenum height or an attic above the top floor group is enough. On the top group a
    // zone whose roofFigure is 100 or more has neither.
    bool HasPlenum(const CVetraShellInfo& shell, int gi, int zone) const {
        const bool atticFloor = shell.hasAttic && shell.IsTopFloorGroup(gi);
        if (!(shell.plenumHeight > 0 || atticFloor)) return false;
        const orlimo::ZonePolygon* poly = shell.zoning.Zone(zone);
        return !(shell.IsTopFloorGroup(gi) && poly && poly->roofFigure >= 100);
    }

    // The duct zone: the plenum (or attic) of the duct-loss floor's first or
    // largest served zone; else the largest roof zone after the first.
    std::string DuctZone(const CWizHVACSystem& r, const CVetraShellInfo& shell, int s, int onlyGroup) {
        const int wanted = r.m_ductLossFloorType;
        // Floor types to try after the wanted one, by the wanted type. For type 2 the search goes
        // 2, 3, 4, 1, 0 and stops at the first group that has floors and is served.
        static const int kOrder[5][4] = {{1, 2, 3, 4}, {0, 2, 3, 4}, {3, 4, 1, 0}, {2, 4, 1, 0}, {3, 2, 1, 0}};
        auto servedGroup = [&](int type) -> int {
            for (int gi = 0; gi < shell.floorGroups.Count(); ++gi) {
                const CWizFloorGroup& g = shell.floorGroups.groups[static_cast<size_t>(gi)];
                if (g.type == type && g.count > 0 && shell.HasZoneGroupMatching(&r, type, -1)) return gi;
            }
            return -1;
        };
        // A per-floor-group system passes its own group and skips the search. Others pass -1, and
        // a wanted type outside 0 to 4 then gives no duct zone.
        int gi = onlyGroup;
        if (gi < 0 && wanted >= 0 && wanted <= 4) {
            gi = servedGroup(wanted);
            for (int k = 0; k < 4 && gi < 0; ++k) gi = servedGroup(kOrder[wanted][k]);
        }
        if (gi < 0) return std::string();
        const CWizFloorGroup& g = shell.floorGroups.groups[static_cast<size_t>(gi)];
        int zone = -1;
        // Only a whole-record system takes the zone chosen in the record, and only if the index
        // exists in this shell. Otherwise the largest served zone is used.
        if (code_ == 3 && r.m_ductLossZone >= 0 && r.m_ductLossZone < shell.zoning.NumZones()) zone = r.m_ductLossZone;
        if (zone < 0) {
            // Starting at -1 lets even a zone of no area be chosen. The strict comparison keeps
            // the first of several equally large zones.
            double best = -1;
            for (int j = 0; j < shell.zoning.NumZones(); ++j)
                if (Served(shell, g, j) && shell.zoning.Zone(j)->area > best) {
                    best = shell.zoning.Zone(j)->area;
                    zone = j;
                }
        }
        if (zone >= 0 && HasPlenum(shell, gi, zone)) {
            const bool attic = shell.hasAttic && shell.IsTopFloorGroup(gi);
            return Name(s, gi, zone, attic ? "At Zn" : "Pl Zn");
        }
        // Uses the roof zone at index 1, which WriteRoofZones writes under the same name. A
        // per-floor-group system takes it only on the top group, since the roof zones are written
        // there.
        if (shell.roofZones.size() > 1 && (code_ != 1 || shell.IsTopFloorGroup(gi)))
            return RoofZoneName(shell, 1);
        return std::string();
    }

    // An attic or roof space's design temperature; a shell that gives none
    // (0 or less, which no zone may take) leaves it to the system's (-1).
    static float AtticDesignTemperature(float t) { return t > 0 ? t : -1.0f; }

    // DuctZone refers to a roof zone by this name and WriteRoofZones defines it, so both must
    // build it here. Index 1 gives "Roof Zone 2" before the affixes.
    std::string RoofZoneName(const CVetraShellInfo& shell, int k) const {
        std::string name = Printf("Roof Zone %d", k + 1, "");
        shell.affixes.Apply(&name, true, true);
        return name;
    }

    void WriteShell(CWizHVACSystem& r, CVetraShellInfo& shell, int s) {
        const auto& H = Wiz().HVACWiz;
        bool roofZonesDone = false;
        for (int gi = 0; gi < shell.floorGroups.Count() && !failed; ++gi) {
            const CWizFloorGroup& g = shell.floorGroups.groups[static_cast<size_t>(gi)];
            if (g.count <= 0 || !shell.HasZoneGroupMatching(&r, g.type, -1)) continue;
            const bool top = shell.IsTopFloorGroup(gi);
            const bool atticFloor = shell.hasAttic && top;
            std::string ductLocation;
            // The first match wins: an attic hides a plenum height, and a plenum hides the roof.
            // "On Roof" needs a per-zone or per-floor-group system on the top group, or a lone
            // group of a type above 1.
            if (atticFloor)
                ductLocation = "In Unconditioned Space";
            else if (shell.plenumHeight > 0)
                ductLocation = "Ceiling Plenum";
            else if ((top && (code_ == 0 || code_ == 1)) || (g.type > 1 && shell.floorGroups.Count() == 1))
                ductLocation = "On Roof";
            else
                ductLocation = "In Conditioned Space";
            if (code_ == 1) {
                // Each served floor group gets a system of its own, marked with the group's code.
                // Its amounts follow the group: half of four floors of 10000 at 5000 per system
                // gives a multiplier of 4.
                Name(pending_, g.code, "");
                const float f = r.LevelAreaFraction(g.type, s);
                const double polygon = FirstPolygonArea(shell);
                if (f > 0 && polygon > 0) {
                    const float perSystem = Fv(H.CondSqFtPerSystem, hvac::Sub(H.CondSqFtPerSystem, r.m_subSystem));
                    if (perSystem > 0)
                        pending_.multiplier = static_cast<float>(f * Mult(s) * g.count * polygon / perSystem);
                    pending_.spaceHeatFlow = static_cast<float>(r.ShellDHWFlowPerArea(s) * Mult(s) * f * g.count * polygon);
                }
                pending_.dhwShare = r.LevelDHWFraction(g.type, s);
                if (r.m_ductLossKnown > 0) pending_.ductZone = DuctZone(r, shell, s, gi);
            }
            // Set for every floor group, but it reaches the file only through a system still
            // pending. A shell-wide system therefore takes the location of the group that holds
            // its first zone.
            pending_.ductLocation = ductLocation;
            pending_.units = plant_.compliance && code_ == 1 ? g.count : 1;
            // The multi-level zone polygons with their own spaces first, on
            // the first floor group only.
            if (gi == 0 && shell.mlOwnSpaces > 0) {
                std::vector<int> ml;
                for (int j = 0; j < shell.zoning.NumZones(); ++j) {
                    const orlimo::ZonePolygon* poly = shell.zoning.Zone(j);
                    if (poly && poly->multiLevel && !poly->mlOpenToBelow && Served(shell, g, j)) ml.push_back(j);
                }
                for (size_t k = 0; k < ml.size() && !failed; ++k) WriteZoneOf(r, shell, s, gi, ml, k, true);
            }
            // Multi-level polygons stay out of this list, whether or not the step above wrote
            // them, so none is written a second time for a floor group.
            std::vector<int> served;
            for (int j = 0; j < shell.zoning.NumZones(); ++j) {
                const orlimo::ZonePolygon* poly = shell.zoning.Zone(j);
                if (poly && !poly->multiLevel && Served(shell, g, j)) served.push_back(j);
            }
            for (size_t k = 0; k < served.size() && !failed; ++k) {
                WriteZoneOf(r, shell, s, gi, served, k);
                // Waits for the first served zone of the top group, because that zone writes the
                // pending SYSTEM and the roof zones must follow it.
                if (top && !roofZonesDone && !failed) {
                    roofZonesDone = true;
                    WriteRoofZones(r, shell, s, gi);
                }
                // With a system per zone the plenum must come at once, as the next zone starts
                // another SYSTEM and would take it over. Shared systems write their plenums after
                // all the zones of the group.
                if (code_ == 0 && !failed) WritePlenum(r, shell, s, gi, served[k]);
            }
            if (code_ != 0)
                for (int j : served)
                    if (!failed) WritePlenum(r, shell, s, gi, j);
        }
    }

    // One zone of the floor group (ml: a multi-level zone polygon with its own
    // space, its plenum following it in the same step).
    void WriteZoneOf(CWizHVACSystem& r, CVetraShellInfo& shell, int s, int gi, const std::vector<int>& served, size_t k,
                     bool ml = false) {
        const auto& H = Wiz().HVACWiz;
        const CWizFloorGroup& g = shell.floorGroups.groups[static_cast<size_t>(gi)];
        const int j = served[k];
        const orlimo::ZonePolygon* poly = shell.zoning.Zone(j);
        // 1.
        const bool perimeter = g.type > 1 && j < static_cast<int>(shell.zoneIsPerim.size()) &&
                               shell.zoneIsPerim[static_cast<size_t>(j)] != 0;
        const CZqWizAASpace* z = shell.MappedZoneGroup(g.type, j);
        const float zoneArea = poly ? static_cast<float>(poly->area) : 0.0f;
        // 2. A system per zone.
        if (code_ == 0) {
            // The provider's text for the zone becomes part of the system name, so an unknown
            // space has to stop here, before a system is named from it.
            const std::string work = Name(s, gi, j, "Sys");
            if (failed) return;
            Name(pending_, "", work);
            if (zoneArea > 0) {
                float flow = 0, denominator = 0;
                F(perimeter ? H.PerimFlowPerSqFt : H.CoreFlowPerSqFt, &flow,
                  hvac::Sub(perimeter ? H.PerimFlowPerSqFt : H.CoreFlowPerSqFt, r.m_subSystem));
                // Design flow of all copies of the zone over the flow of one typical system. A
                // flow of 1 per unit area, an area of 1500, two floors and a denominator of 6000
                // give 0.5.
                if (F(H.SysFanFlowDenom, &denominator, hvac::Sub(H.SysFanFlowDenom, r.m_subSystem)) && denominator > 0)
                    pending_.multiplier = Mult(s) * flow * g.count * zoneArea / denominator;
                pending_.spaceHeatFlow = r.ShellDHWFlowPerArea(s) * Mult(s) * g.count * zoneArea;
                float occupants = 0;
                // Shares out the zone group's occupants by area. A group with 50 occupants on
                // 10000 gives a zone of 2000 in a single shell 10 of them; the floor count is
                // applied in the next step.
                if (z && z->m_floorArea > 0 && z->m_occupants > 0) occupants = zoneArea * Mult(s) * z->m_occupants / z->m_floorArea;
                pending_.dhwShare = r.ShellDHWUsagePerOccupant(s) * g.count * occupants;
            }
            if (r.m_ductLossKnown > 0 && HasPlenum(shell, gi, j))
                pending_.ductZone = Name(s, gi, j, shell.hasAttic && shell.IsTopFloorGroup(gi) ? "At Zn" : "Pl Zn");
        }
        // 3. Names.
        const std::string zoneName = Name(s, gi, j, ml ? "ML Zn" : "Zn");
        const std::string spaceName = Name(s, gi, j, ml ? "ML Spc" : "Spc");
        if (failed) return;
        // 4. The pending system.
        if (pending_.pending) {
            // A system whose first zone is unconditioned is written as type 1 unless a later zone
            // of the same system is conditioned. The search covers the rest of the group, and for
            // a shell-wide system the later groups too. A whole-record system keeps its type.
            int writeType = type_;
            if (type_ > 1 && !IsZoneConditioned(z, true) && code_ != 3) {
                bool found = false;
                if (code_ == 1 || code_ == 2) {
                    for (size_t n = k + 1; n < served.size() && !found; ++n)
                        found = IsZoneConditioned(shell.MappedZoneGroup(g.type, served[n]), true);
                    if (code_ == 2)
                        for (int later = gi + 1; later < shell.floorGroups.Count() && !found; ++later) {
                            const CWizFloorGroup& lg = shell.floorGroups.groups[static_cast<size_t>(later)];
                            if (lg.count <= 0) continue;
                            for (int jj = 0; jj < shell.zoning.NumZones() && !found; ++jj)
                                if (Served(shell, lg, jj)) found = IsZoneConditioned(shell.MappedZoneGroup(lg.type, jj), true);
                        }
                }
                if (!found) writeType = 1;
            }
            // Must come before WriteZone, so that the ZONE follows its SYSTEM. This first zone is
            // also named as the control zone.
            WritePending(r, shell, s, gi, zoneName, writeType);
        }
        // 6. Outside air per person.
        float oa = 0;
        if (z) {
            oa = static_cast<float>(z->WeightedSum(1, 0)) * r.m_outsideAirMultiplier;
            const float f = z->m_resVentAreaFraction;
            // The residential fraction counts only if it reaches the shell's minimum fraction and
            // its area reaches the minimum area. The value above, with its multiplier, is then
            // replaced.
            if (f >= shell.minResVentFrac && !(shell.minResVentArea > f * zoneArea)) {
                const double people = z->WeightedSum(0, 0);
                // A wholly residential zone, or one without people, needs no air per person; the
                // test also keeps the division below from dividing by zero people.
                if (f >= 1 || !(people > 0))
                    oa = 0;
                else
                    oa = static_cast<float>((1 - f) * zoneArea / z->WeightedSum(37, 0.0001) * z->WeightedSum(36, 0) /
                                            (zoneArea / people));
            }
        }
        // 7.
        float perimArea = 0, coreArea = 0;
        (perimeter ? perimArea : coreArea) = zoneArea;
        (perimeter ? perimArea_ : coreArea_) += zoneArea;
        // 8. The zone-fan temperature schedule, once per record.
        if (!zoneFanScheduleMade_) {
            const int sub = r.m_subSystem;
            // The area sums include this zone, so the schedule appears once a terminal of type 4
            // has some area to serve. Cooling at 76 and heating at 70 give 73. If a temperature
            // cannot be read, the next zone tries again.
            float cool = 0, heat = 0;
            if (((perimArea_ > 0.01f && Iv(H.PerimZoneTermType, hvac::Sub(H.PerimZoneTermType, sub)) == 4) ||
                 (coreArea_ > 0.01f && Iv(H.CoreZoneTermType, hvac::Sub(H.CoreZoneTermType, sub)) == 4)) &&
                F(H.CoolOccTemp, &cool, hvac::Sub(H.CoolOccTemp, sub)) && F(H.HeatOccTemp, &heat, hvac::Sub(H.HeatOccTemp, sub))) {
                std::string name = Printf("Sys%d (%s) ZFTemp", number_, SystemTypeWord(type_));
                r.m_affixes.Apply(&name, true, false);
                WriteTempSchedule(plant_.file, &r.m_affixes, &name, (cool + heat) / 2, plant_.collect, plant_.messages);
                zoneFanSchedule_ = name;
                zoneFanScheduleMade_ = true;
            }
        }
        // 9. Zone type.
        std::string typeText = z && !z->m_occZoneType.empty() ? z->m_occZoneType : std::string("CONDITIONED");
        // The polygon's own kind overrides the mapped group's type, but only for a multi-level
        // zone.
        if (ml && poly && poly->kind == orlimo::kZoneUnconditioned) typeText = "UNCONDITIONED";
        // The parameter takes the name of the first zone written for this group. Clearing the name
        // afterwards keeps other zones that share the group from writing it again.
        if (z && !z->m_zoneParamName.empty()) {
            WriteParameter(plant_.file, z->m_zoneParamName.c_str(), DelimitedText(zoneName, kDoubleQuote).c_str());
            const_cast<CZqWizAASpace*>(z)->m_zoneParamName.clear();
        }
        // 10.
        ZoneCall call;
        call.name = zoneName;
        call.space = spaceName;
        call.typeText = typeText;
        call.zoneRecord = z;
        call.oaPerPerson = oa;
        call.perimArea = perimArea;
        call.coreArea = coreArea;
        call.complianceDHW = ResidentialMark(shell, z);
        call.zoneFanTempSchedule = zoneFanSchedule_;
        call.heaterSpaces = state_.heaterSpaces;
        call.heaterZones = heaterZones;
        call.typeNumber = type_;
        WriteZone(plant_, r, call);
        // 3 (multi-level). The zone's own plenum follows it.
        if (ml && poly && poly->plenumHeight > 0.1) {
            ZoneCall plenum;
            plenum.name = Name(s, gi, j, "ML PlZn");
            plenum.space = Name(s, gi, j, "ML Plnm");
            if (failed) return;
            plenum.typeText = "PLENUM";
            plenum.heaterSpaces = state_.heaterSpaces;
            plenum.heaterZones = heaterZones;
            plenum.typeNumber = type_;
            WriteZone(plant_, r, plenum);
        }
        // 11. Crawl space.
        if ((g.type == kGround && shell.modelCrawlSpaces > 0) || (poly && poly->crawlSpace)) {
            // The labels differ for multi-level zones so that the provider can tell the two kinds
            // of space apart. This call passes no heater lists, unlike those for the zone and its
            // plenum.
            const std::string crawlZone = Name(s, gi, j, ml ? "ML CrZ" : "CrZ");
            const std::string crawlSpace = Name(s, gi, j, ml ? "ML CrS" : "CrS");
            if (failed) return;
            ZoneCall crawl;
            crawl.name = crawlZone;
            crawl.space = crawlSpace;
            crawl.typeText = "UNCONDITIONED";
            crawl.typeNumber = type_;
            WriteZone(plant_, r, crawl);
        }
    }

    bool ResidentialMark(const CVetraShellInfo& shell, const CZqWizAASpace* z) const {
        if (!z) return false;
        // Finds the group by its address, because the residential marks are kept in a parallel
        // list by index. A mark list that is too short means not residential.
        for (size_t i = 0; i < shell.zoneRecords.size(); ++i)
            if (shell.zoneRecords[i].get() == z) return i < shell.zoneResidential.size() && shell.zoneResidential[i] > 0;
        return false;
    }

    // Writes what the system refers to first (the hot water schedule, loop and heater, then the
    // secondary loops) and the SYSTEM last, since it names those loops.
    void WritePending(CWizHVACSystem& r, CVetraShellInfo& shell, int s, int gi, const std::string& controlZone,
                      int writeType) {
        const auto& D = Wiz().DHWWiz;
        std::string dhwLoop, chwSecondary, hwSecondary;
        const CWizFloorGroup& g = shell.floorGroups.groups[static_cast<size_t>(gi)];
        if (pending_.dhwShare > 0) {
            // Adds a fifth to the usage share, so 10 becomes 12. The loop and its heater take the
            // same figure and must stay in step.
            const float x = 1.2f * pending_.dhwShare;
            if (Iv(D.DHWFuel) > 0 && Iv(Wiz().MainWiz.DHWModelOccup) > 0) {
                shell.WriteDHWProcessSchedule(plant_.file, plant_.collect, plant_.messages);
                // The process schedule belongs to the shell, so the record is made active again
                // before the loop is written.
                r.Activate();
                LoopOptions o;
                o.flowMultiplier = x;
                o.loopName = FillTemplate(pending_.names.dhwTemplate, "Loop");
                o.pumpName = FillTemplate(pending_.names.dhwTemplate, "Pump");
                o.recircFlow = pending_.spaceHeatFlow;
                o.processSchedule = shell.dhwProcessSchedule;
                WriteCirculationLoop(plant_, 8, o);
                WriteWaterHeater(plant_, Iv(D.DHWFuel), 8, x, FillTemplate(pending_.names.dhwTemplate, "Htr"), o.loopName,
                                 std::string());
                dhwLoop = o.loopName;
            }
        }
        std::string lossZone;
        // Without a largest zone for this floor type no secondary loop is written, and the system
        // gets an empty name for it.
        const bool largest = r.LevelLargestZone(g.type, s) >= 0;
        if ((r.m_chwSecondaryLoop || r.m_hwSecondaryLoop) && largest)
            shell.FindSpecialZoneName(lossZone, gi, r.LevelLargestZone(g.type, s));
        // The secondary loops: chilled water (kind 9), hot water (kind 10).
        for (int kind : {9, 10}) {
            if (!largest || !(kind == 9 ? r.m_chwSecondaryLoop : r.m_hwSecondaryLoop)) continue;
            LoopOptions o;
            o.loopName = FillTemplate(kind == 9 ? pending_.names.chwTemplate : pending_.names.hwTemplate, "2-Lp");
            o.lossZone = lossZone;
            WriteCirculationLoop(plant_, kind, o);
            (kind == 9 ? chwSecondary : hwSecondary) = o.loopName;
        }
        r.Activate();
        state_.systemNames.push_back(pending_.names.name);
        SystemCall call;
        call.name = pending_.names.name;
        call.controlZone = controlZone;
        // May be 1 while the zones still carry the record's own type, so the two must not be taken
        // as equal.
        call.typeNumber = writeType;
        call.capacityMultiplier = pending_.multiplier;
        call.complianceCode = state_.compliance;
        call.ductLocation = pending_.ductLocation;
        call.dhwSpaceHeatLoop = dhwLoop;
        call.ductZone = pending_.ductZone;
        call.chwSecondaryLoop = chwSecondary;
        call.hwSecondaryLoop = hwSecondary;
        call.units = pending_.units;
        // SystemCall wants pointers to non-const lists, so the const is cast away. They still
        // point at the lists of the conversion state, not at copies.
        call.measureNumbers = const_cast<std::vector<int>*>(state_.measureNumbers);
        call.measureNames = const_cast<std::vector<std::string>*>(state_.measureNames);
        call.ratingsA = const_cast<std::vector<float>*>(state_.ratingsA);
        call.ratingsB = const_cast<std::vector<float>*>(state_.ratingsB);
        WriteSystem(plant_, r, call);
        // Closes the system. No further SYSTEM is written until Name is called again.
        pending_.pending = false;
        pending_.ductZone.clear();
    }

    void WriteRoofZones(CWizHVACSystem& r, CVetraShellInfo& shell, int s, int gi) {
        // Starts at 1, so a shell with one roof zone gets none here. The provider is given the
        // roof zone's index in place of a polygon index.
        for (size_t k = 1; k < shell.roofZones.size() && !failed; ++k) {
            const std::string space = Name(s, gi, static_cast<int>(k), "Roof");
            if (failed) return;
            ZoneCall call;
            call.name = RoofZoneName(shell, static_cast<int>(k));
            call.space = space;
            call.typeText = "UNCONDITIONED";
            call.designCool = AtticDesignTemperature(shell.atticDesCoolTemp);
            call.designHeat = AtticDesignTemperature(shell.atticDesHeatTemp);
            call.typeNumber = type_;
            WriteZone(plant_, r, call);
        }
    }

    void WritePlenum(CWizHVACSystem& r, CVetraShellInfo& shell, int s, int gi, int j) {
        if (!HasPlenum(shell, gi, j)) return;
        const CWizFloorGroup& g = shell.floorGroups.groups[static_cast<size_t>(gi)];
        const bool attic = shell.hasAttic && shell.IsTopFloorGroup(gi);
        // DuctZone asks for the same label, so the duct zone named in the SYSTEM matches the zone
        // written here.
        const std::string zone = Name(s, gi, j, attic ? "At Zn" : "Pl Zn");
        const std::string space = Name(s, gi, j, attic ? "Attc" : "Plnm");
        if (failed) return;
        const CZqWizAASpace* z = shell.MappedZoneGroup(g.type, j);
        ZoneCall call;
        call.name = zone;
        call.space = space;
        // An attic is always unconditioned. A plenum takes the type given by its zone group, and
        // "PLENUM" when there is no group or no type.
        call.typeText = attic ? "UNCONDITIONED" : z && !z->m_plenumZoneType.empty() ? z->m_plenumZoneType : "PLENUM";
        if (attic) {
            call.designCool = AtticDesignTemperature(shell.atticDesCoolTemp);
            call.designHeat = AtticDesignTemperature(shell.atticDesHeatTemp);
        }
        call.zoneRecord = nullptr;
        call.heaterSpaces = state_.heaterSpaces;
        call.heaterZones = heaterZones;
        call.typeNumber = type_;
        WriteZone(plant_, r, call);
    }

    ConversionState& state_;
    PlantContext& plant_;
    CVetraShellInfoArray& shells_;
    CWizHVACSystemArray& systems_;
    const SpaceNameProvider& provider_;
    CWizHVACSystem* record_ = nullptr;
    int type_ = 0, code_ = 0, number_ = 1;
    Pending pending_;
    // Never reset between records, unlike the fields below it.
    std::vector<const CZqWizAASpace*> thermostatsWritten_;
    std::string zoneFanSchedule_;
    bool zoneFanScheduleMade_ = false;
    float perimArea_ = 0, coreArea_ = 0;
};

}  // namespace

SystemNames NameSystem(const CWizNameAffixes* pair, int systemNumber, int typeNumber, int systemsPer,
                       const std::string& floorGroupShortName, const std::string& zoneWorkText) {
    SystemNames n;
    const char* word = SystemTypeWord(typeNumber);
    if (!word) word = "";
    // A whole-record system has no number. Otherwise number 2 with group code "G" gives "Sys2
    // (word) (G)" and "CHW %s Sys2 (G)".
    if (systemsPer == 3) {
        n.name = Printf("Sys (%s)", -1, word);
        n.chwTemplate = "CHW %s Sys";
        n.hwTemplate = "HW %s Sys";
        n.dhwTemplate = "DHW %s Sys";
    } else {
        n.name = Printf("Sys%d (%s)", systemNumber, word);
        const std::string number = std::to_string(systemNumber);
        // The "%s" stays in the text on purpose, until WritePending fills in "Loop", "Pump", "Htr"
        // or "2-Lp". These strings must therefore not be passed through Printf.
        n.chwTemplate = "CHW %s Sys" + number;
        n.hwTemplate = "HW %s Sys" + number;
        n.dhwTemplate = "DHW %s Sys" + number;
        std::string tail;
        if (systemsPer == 1) tail = " (" + floorGroupShortName + ")";
        // Adds only the closing bracket, so the opening one has to come with the zone text.
        if (systemsPer == 0) tail = zoneWorkText + ")";
        for (std::string* s : {&n.name, &n.chwTemplate, &n.hwTemplate, &n.dhwTemplate}) *s += tail;
    }
    for (std::string* s : {&n.name, &n.chwTemplate, &n.hwTemplate, &n.dhwTemplate}) ApplyNameAffixes(s, pair, true, true);
    return n;
}

// Returns 1 when the whole section is written, and 0 when there is no provider or a space was
// unknown. Loops and plant come first so that systems can refer to them. The shared water heaters
// come last, because their zones are known only after the records.
int WriteHVACSection(ConversionState& state) {
    if (!GetSpaceNameProvider()) {
        state.Message("Error:  The plant and system section has no space names to give its zones.");
        return 0;
    }
    const WizardDictionary& d = Wiz();
    CVetraShellInfoArray& shells = ConversionShells();
    CWizHVACSystemArray& systems = ConversionSystems();
    for (int type : {d.PrimWiz.type, d.DXCWWiz.type, d.WLHPWiz.type, d.GSHPWiz.type, d.DHWWiz.type}) ActivateFirst(type);
    PlantContext plant;
    plant.file = state.file;
    plant.engineVersion = state.kelvoVersion;
    // Either a compliance setting that was really read or defaultMechanism 1 turns this on. The
    // COMPLIANCE-DHW test further down accepts only the former.
    plant.compliance = (state.complianceRead && state.compliance > 0) || state.defaultMechanism == 1;
    plant.collect = state.collect;
    plant.messages = state.messages;
    plant.shells = &shells;
    WriteSectionBanner(state.file, "HVAC", "MainWiz", "plant, systems and zones");

    // 1-3.
    WriteSystemMeters(plant, systems);
    StringList curves;
    WriteDetailedCurves(state.file, systems, plant.engineVersion, &curves, state.collect, state.messages);
    BuildLoopNames(plant);
    // 4.
    const auto& P = d.PrimWiz;
    const auto& D = d.DHWWiz;
    const bool chiller = Iv(P.HaveChiller) > 0, boiler = Iv(P.HaveBoiler) > 0, condenser = Iv(P.HaveWaterCond) > 0;
    const int dhwFuel = Iv(D.DHWFuel), resFuel = Iv(D.ResDHWFuel);
    const bool packagedCondenser = Iv(d.DXCWWiz.HaveDXCWEquip) > 0;
    // 5.
    bool chwScheduled = false, hwScheduled = false;
    // The two flags come back through the pointers and tell loops 0 and 1 whether they have an
    // operating schedule.
    WriteLoopOperSchedules(plant, state.enduseDetails, &chwScheduled, &hwScheduled);
    // 6.
    bool wlhp = false, gshp = false;
    for (const CWizHVACSystem* r : systems.systems) {
        if (!r) continue;
        wlhp |= r->m_systemType == 28 || r->m_systemType == 77;
        gshp |= r->m_systemType == 76;
    }
    // The residential share of the building's floor area.
    double total = 0, residential = 0;
    // Shell multipliers count. A residential 10000 in a shell with multiplier 2, beside 20000 of
    // other space, gives a share of 0.5. With no area both shares are 0, which rules out both hot
    // water loops under compliance.
    for (const auto& shell : shells.shells)
        for (size_t i = 0; i < shell->zoneRecords.size(); ++i) {
            const double a = shell->zoneRecords[i]->m_floorArea * (shell->shellMult > 0 ? shell->shellMult : 1.0f);
            total += a;
            if (i < shell->zoneResidential.size() && shell->zoneResidential[i] > 0) residential += a;
        }
    const double resFraction = total > 0 ? residential / total : 0, nonResFraction = total > 0 ? 1 - resFraction : 0;
    const float nonSpaceHeat = Fv(D.DHWNonSpcHtFrac);
    // The same two flags later decide on the heaters of kinds 6 and 7, so a heater is never
    // written without its loop.
    const bool nonResDHW = Fv(D.DHWUsage) > 0 && dhwFuel > 0 && nonSpaceHeat >= 0.005f &&
                           (!plant.compliance || nonResFraction > 0);
    const bool resDHW = Fv(D.ResDHWUsage) > 0 && resFuel > 0 && plant.compliance && resFraction > 0;
    // 7. Loops.
    auto loop = [&](int kind, bool scheduled) {
        LoopOptions o;
        o.scheduled = scheduled;
        WriteCirculationLoop(plant, kind, o);
    };
    if (chiller) loop(0, chwScheduled);
    if (boiler) loop(1, hwScheduled);
    if (condenser) loop(2, false);
    if (packagedCondenser) loop(3, false);
    if (wlhp) loop(4, false);
    if (gshp) loop(5, false);
    if (nonResDHW) {
        LoopOptions o;
        o.flowMultiplier = nonSpaceHeat;
        o.processSchedule = ConversionEndUseSchedule(4);
        o.pumpSchedule = ConversionPumpSchedule(false);
        WriteCirculationLoop(plant, 6, o);
    }
    if (resDHW) {
        LoopOptions o;
        o.processSchedule = ConversionEndUseSchedule(5);
        o.pumpSchedule = ConversionPumpSchedule(true);
        WriteCirculationLoop(plant, 7, o);
    }
    // 8. Plant.
    if (chiller) WriteChillers(plant);
    if (boiler) WriteBoilers(plant, false);
    if (condenser) WriteHeatRejection(plant, 2);
    if (packagedCondenser) WriteHeatRejection(plant, 3);
    // Needs the chilled water and the condenser loop, so both pieces of equipment are tested as
    // well as the economizer itself.
    if (condenser && chiller && Iv(P.HaveWaterSideEcon) > 0) WriteWaterEconomizer(plant);
    if (wlhp) {
        WriteBoilers(plant, true);
        WriteHeatRejection(plant, 4);
    }
    if (gshp) WriteGroundLoopHX(plant);
    // Set before the records run, because the system and zone writers receive this PlantContext.
    const bool resCompliance = plant.engineVersion == 0 && state.complianceRead && state.compliance > 0 &&
                               Fv(D.ResDHWUsage) > 0 && residential > 0;
    plant.resComplianceWritten = resCompliance;
    // 9. Systems and zones.
    Section section(state, plant, shells, systems);
    section.WriteRecords();
    if (section.failed) return 0;
    // 10. Water heaters in the first known candidate zone of their location.
    static const int kOrder[3][4] = {{0, 1, 2, 3}, {1, 3, 0, 2}, {2, 3, 1, 0}};
    auto heaterZone = [&](int locationId) {
        const int location = Iv(locationId);
        if (location < 1 || location > 3) return std::string();
        for (int k : kOrder[location - 1])
            if (!section.heaterZones[k].empty()) return section.heaterZones[k];
        return std::string();
    };
    const std::string nonResZone = heaterZone(D.DHWLocation), resZone = heaterZone(D.ResDHWLocation);
    if (nonResDHW) WriteWaterHeater(plant, dhwFuel, 6, nonSpaceHeat, std::string(), std::string(), nonResZone);
    if (resDHW) WriteWaterHeater(plant, resFuel, 7, 1, std::string(), std::string(), resZone);
    // 11. Residential-compliance hot water.
    if (resCompliance) {
        WriteCommandHead(state.file, "COMPLIANCE-DHW", plant.resComplianceName.c_str(), state.collect, state.messages);
        // One unit per 1000 of residential area, shell multipliers included, and at least one:
        // 25000 gives 25 and 400 gives 1.
        WriteFloatKeyword(state.file, "C-NUM-UNITS", static_cast<float>(std::max(1.0, residential * 0.001)));
        const char* loops[1] = {plant.loopNames[7].c_str()};
        WriteQuotedListKeyword(state.file, "C-LOOPS", loops, 1, kMarkNone);
        WriteCommandEnd(state.file);
    }
    return 1;
}

}  // namespace bricolar
