// Step 16 of the conversion: the schedules spaces, zones and systems name.
// Per shell the space and zone schedules (from operating hours in the simple
// mode, from the wizard's day shapes in the detailed mode), then the
// building's monthly-weighted end-use schedules (detailed mode), then per
// air-side system its fan, infiltration and thermostat schedules.
#include <algorithm>

#include "bricolar/conversion.h"
#include "bricolar/operating_hours.h"
#include "bricolar/period_schedule.h"
#include "bricolar/schedule_sections.h"
#include "bricolar/shells.h"
#include "bricolar/wizard_dictionary.h"
#include "orlimo/orlimo.h"

namespace bricolar {
namespace {

// Building-load slots of category 1: Cook, Misc, AComp, Mtrs, Proc.
enum : int { kSlotCook = 0, kSlotMisc = 1, kSlotAComp = 2, kSlotMotors = 3, kSlotProcess = 4 };
// Zone mix slots: Occ, ILt, Msc, Ckg, Prc, Inf.
enum : int { kMixMisc = 2, kMixCook = 3, kMixProcess = 4 };

// Returns the zone group's own profile when it has a named one, otherwise the building's, or null
// when neither is named. The pointer aims into the zone or building passed in, so it must not
// outlive them.
const CWizHourlyProfile* GroupOrBuilding(const CZqWizAASpace& zone, int mixSlot, const CWizHourlyProfiles& building,
                                         int buildingSlot) {
    // A negative mixSlot marks a load with no zone group mix, so it has to be tested before it is
    // used as an index.
    if (mixSlot >= 0 && !zone.m_mix[mixSlot].m_scheduleName.empty()) return &zone.m_mix[mixSlot];
    const CWizHourlyProfile& b = building.m_profiles[buildingSlot];
    return b.m_scheduleName.empty() ? nullptr : &b;
}

// One process schedule of a zone group: the single schedule used or a
// blended one written; the name in *out ("" when none).
void ChooseProcessSchedule(const ProcessBlend& blend, const CZqWizAASpace& zone, const int (&mixSlots)[3],
                           const int (&buildingSlots)[3], const CWizHourlyProfiles& building,
                           const CVetraShellInfo& shell, std::string* out, CZqTextFile* file, bool collect,
                           std::string* messages) {
    // Cleared first so that every early return leaves an empty name rather than one from an
    // earlier run.
    out->clear();
    if (blend.count == 0) return;
    const CWizHourlyProfile* profiles[4] = {};
    float weights[3] = {};
    int n = 0;
    for (int k = 0; k < 3; ++k) {
        // Profiles and weights are packed together through n, so position i of one always belongs
        // to position i of the other. With weights 0.25, 0, 0.75 and all profiles named, the
        // process load lands in position 1, not 2. The negated test also drops a NaN weight.
        if (!(blend.weights[k] > 0)) continue;
        const CWizHourlyProfile* p = GroupOrBuilding(zone, mixSlots[k], building, buildingSlots[k]);
        if (!p) continue;
        profiles[n] = p;
        weights[n] = blend.weights[k];
        ++n;
    }
    if (n == 0) return;
    // A single load needs no blending, so the zone refers to the existing schedule by name and
    // nothing new is written.
    if (blend.count == 1) {
        *out = profiles[0]->m_scheduleName;
        return;
    }
    // The blend uses the building's periods even when a profile came from the zone group.
    WriteBlendedSchedule(&shell.affixes, zone.m_name.c_str(), blend.label, out, building.m_periods, weights, profiles,
                         file, collect, messages, shell.name);
}

// The zones of this shell added to the lists of the shells written so far.
void AddShellZones(ShellZoneLists* lists, const CVetraShellInfo& shell) {
    // Adds one list even for a shell without zones. The lists hold raw pointers to records the
    // shell owns, so the shells must keep their zone records while the lists are in use.
    lists->emplace_back();
    for (const auto& r : shell.zoneRecords) lists->back().push_back(r.get());
}

// Operating-hours schedules and area mixes load independently here: if one fails to load, the
// other is still written for each zone with floor area.
void WriteShellSchedulesSimple(CVetraShellInfo& shell, ShellZoneLists* lists, CZqTextFile* file, bool collect,
                               std::string* messages) {
    AddShellZones(lists, shell);
    // This is the position in the lists, not the shell's number in the shell array. The two differ
    // once an earlier shell was skipped without adding a list.
    const int shellIndex = static_cast<int>(lists->size()) - 1;
    CWizOperatingHours hours;
    const bool haveHours = hours.Load(CWizOperatingHours::kShell) != 0;
    CWizAreaProfileSet mixes;
    mixes.m_owner = shell.name;
    const bool haveMixes = mixes.Load(&shell.affixes, &shell.areas, nullptr) != 0;
    for (size_t z = 0; z < shell.zoneRecords.size(); ++z) {
        CZqWizAASpace* record = shell.zoneRecords[z].get();
        // Zones without floor area get no schedules but stay in the list, which keeps z valid as
        // an index into both zoneRecords and the shell's list.
        if (!(record->m_floorArea > 0)) continue;
        // The haveHours test sits in the loop condition, so without operating hours the loop body
        // never runs.
        for (int k = CWizOperAnnualSchedule::kOccupancy; k <= CWizOperAnnualSchedule::kEquipment && haveHours; ++k) {
            CWizOperAnnualSchedule* schedule = ZoneOperatingSchedules(record, k);
            // Only a schedule that was built successfully for this record is written; a kind the
            // zone has no schedule object for is passed over.
            if (schedule && schedule->BuildAreaMix(&shell.affixes, record, &hours, k))
                schedule->Write(file, collect, messages);
        }
        if (haveMixes)
            mixes.WriteZoneMixes(record, lists, shellIndex, static_cast<int>(z), file, &shell.affixes, collect,
                                 messages);
    }
}

// Loads the building profiles and the zone group mixes, writes the building schedules, then gives
// each zone its mixes and its gas and electric process schedules. ChooseProcessSchedule falls back
// on loadsB, so that set must stay alive through the zone loop.
void WriteShellSchedulesDetailed(CVetraShellInfo& shell, ShellZoneLists* lists, CZqTextFile* file, bool collect,
                                 std::string* messages) {
    CWizHourlyProfiles loadsA, loadsB;
    for (CWizHourlyProfiles* set : {&loadsA, &loadsB}) {
        set->m_owner = shell.name;
        set->m_collect = collect;
        set->m_messages = messages;
    }
    CWizAreaProfileSet groups;
    groups.m_owner = shell.name;
    // The order matters: groups.Load takes the periods of loadsA, so loadsA has to load first, and
    // the short circuit stops the chain at the first failure. On failure the shell adds no list
    // and keeps its schedule names unchanged.
    const bool ok = loadsA.LoadProfiles(&shell.affixes, CWizHourlyProfiles::kBuildingLoadsA, "Bldg ") &&
                    loadsB.LoadProfiles(&shell.affixes, CWizHourlyProfiles::kBuildingLoadsB, "Bldg ") &&
                    groups.Load(&shell.affixes, &shell.areas, &loadsA.m_periods);
    if (!ok) return;
    loadsA.WriteSchedules(file, &shell.affixes, collect, messages);
    loadsB.WriteSchedules(file, &shell.affixes, collect, messages);
    // Read after both WriteSchedules calls. A profile not marked as written gives an empty name,
    // so the shell never names a schedule that is absent from the output.
    for (int k = 0; k < 5; ++k) {
        shell.buildingLoadSchedules[k] = loadsA.m_written[k] ? loadsA.m_profiles[k].m_scheduleName : std::string();
        shell.buildingProcessSchedules[k] = loadsB.m_written[k] ? loadsB.m_profiles[k].m_scheduleName : std::string();
    }
    AddShellZones(lists, shell);
    const int shellIndex = static_cast<int>(lists->size()) - 1;
    for (size_t z = 0; z < shell.zoneRecords.size(); ++z) {
        CZqWizAASpace& zone = *shell.zoneRecords[z];
        if (!(zone.m_floorArea > 0)) continue;
        groups.WriteZoneMixes(&zone, lists, shellIndex, static_cast<int>(z), file, &shell.affixes, collect, messages);
        // The arguments go in as misc, cooking, process, but the weights come back as cooking,
        // misc, process. The slot arrays in the next call follow the weight order, and a mismatch
        // would pair a load with another load's profile without any compile error.
        const ProcessBlend gas = ChooseGasBlend(static_cast<float>(zone.WeightedSum(10, 0)),
                                                static_cast<float>(zone.WeightedSum(12, 0)),
                                                static_cast<float>(zone.WeightedSum(23, 0)));
        // Weights in the order cooking, misc, process.
        ChooseProcessSchedule(gas, zone, {kMixCook, kMixMisc, kMixProcess}, {kSlotCook, kSlotMisc, kSlotProcess}, loadsB,
                              shell, &zone.m_gasProcessSchedule, file, collect, messages);
        // Arguments and weights share one order here: compressors, motors, process. The first two
        // have no zone mix slot, hence the -1 entries below, so they always use the building
        // profile.
        const ProcessBlend elec = ChooseElectricBlend(static_cast<float>(zone.WeightedSum(20, 0)),
                                                      static_cast<float>(zone.WeightedSum(21, 0)),
                                                      static_cast<float>(zone.WeightedSum(22, 0)));
        ChooseProcessSchedule(elec, zone, {-1, -1, kMixProcess}, {kSlotAComp, kSlotMotors, kSlotProcess}, loadsB, shell,
                              &zone.m_elecProcessSchedule, file, collect, messages);
    }
    shell.WriteWindowShadeSchedules(&loadsA, 0, file, collect, messages);
}

}  // namespace

namespace {
// Three loads in weight order; labels: all three, then without the first,
// without the second, without the third.
ProcessBlend Blend(float first, float second, float third, const char* const (&labels)[4]) {
    // Turns three loads into fractions of their sum and picks a label by which load is absent.
    // Cooking 2, misc 0 and process 6 give a sum of 8, weights 0.25, 0 and 0.75, missing 1, and so
    // labels[2], "CookPrc Gas".
    ProcessBlend b;
    const float loads[3] = {first, second, third};
    float sum = 0;
    int missing = -1;
    for (int k = 0; k < 3; ++k) {
        if (loads[k] != 0) {
            ++b.count;
            sum += loads[k];
        } else {
            // Holds the last zero load found. It is only used when exactly two loads are present,
            // where it is the one and only absent load.
            missing = k;
        }
    }
    // Leaving here when no load is present avoids dividing by a zero sum.
    if (b.count == 0) return b;
    for (int k = 0; k < 3; ++k) b.weights[k] = loads[k] != 0 ? loads[k] / sum : 0;
    // With a count of 1 no label is chosen, since ChooseProcessSchedule then takes the name of the
    // profile itself.
    if (b.count == 3) b.label = labels[0];
    else if (b.count == 2) b.label = labels[1 + missing];
    return b;
}
}  // namespace

ProcessBlend ChooseGasBlend(float misc, float cooking, float process) {
    static const char* const kLabels[4] = {"MsCkPrc Gas", "MscPrc Gas", "CookPrc Gas", "MscCook Gas"};
    // Weights in the order cooking, misc, process.
    return Blend(cooking, misc, process, kLabels);
}

// The labels follow the order Blend expects: without motors, for instance, missing is 1 and the
// result is "ACmpPrc Elc".
ProcessBlend ChooseElectricBlend(float compressors, float motors, float process) {
    static const char* const kLabels[4] = {"ACMtPrc Elc", "MtrsPrc Elc", "ACmpPrc Elc", "ACmpMtr Elc"};
    return Blend(compressors, motors, process, kLabels);
}

// Adds the loads of all shells into one schedule per end use and writes each once after the shell
// loop. Slot 0 is exterior lighting, 1 remote refrigeration, 2 and 3 electric and gas water
// heating, 4 and 5 non-residential and residential water heating equipment.
void WriteEndUseSchedules(ConversionState& state, CVetraShellInfoArray& shells, std::string* names) {
    const auto& S = Wiz().ShellWiz;
    const auto& D = Wiz().DHWWiz;
    float building[3] = {};
    // These are the denominators for each shell's share of the water heating equipment; a failed
    // read leaves 0, which the share code below rejects.
    for (int k = 0; k < 3; ++k) ReadWizFloat(Wiz().MainWiz.DHWEquipOccup, &building[k], k);
    CWizPeriodSchedule schedules[kEndUseSchedules];
    float usage = 0, nonSpaceHeat = 0, resUsage = 0;
    // Without a water heater object the usages stay 0, so neither equipment schedule can receive a
    // share.
    const bool haveDHW = D.type > 0 && ZIV_GetNumObjects(D.type) > 0;
    if (haveDHW) {
        ReadWizFloat(D.DHWUsage, &usage);
        ReadWizFloat(D.DHWNonSpcHtFrac, &nonSpaceHeat);
        ReadWizFloat(D.ResDHWUsage, &resUsage);
    }
    for (int i = 0; i < shells.NumShells(); ++i) {
        CVetraShellInfo* shell = shells.GetShell(i);
        if (!shell) continue;
        // The shell must be made active before the wizard reads below, because most of the shell
        // fields are read without naming a shell.
        shell->Activate();
        schedules[0].m_owner = schedules[1].m_owner = shell->name;
        // A missing or non-positive multiplier counts as 1, so the shell still contributes once.
        const double multiplier = shell->shellMult > 0 ? shell->shellMult : 1.0;
        const double area = shell->totalFloorArea;
        int model = 0, inputs = 0;
        if (ReadWizInt(S.ModelEnduse, &model, 1) && model > 0) {
            float load = 0;
            ReadWizFloat(S.ELElecLoad, &load);
            ReadWizInt(S.ELtModelInputs, &inputs);
            if (inputs == 6)
                schedules[0].AddLoad(true, "Ext Lighting", load * multiplier, S.ELDayShapes, 1, 0, 0);
            else
                schedules[0].AddLoad(false, "Ext Lighting", load * multiplier, S.ELShape, 1, 0, 0);
        }
        if (ReadWizInt(S.ModelEnduse, &model, 4) && model > 0) {
            // Reset because the exterior lighting read may have left its own setting here. The
            // result of the next read is not tested, so a failed read ends in the message with
            // setting 0.
            inputs = 0;
            ReadWizInt(S.RRfModelInputs, &inputs);
            // Day shapes are scaled by thousandths of the area and annual shapes by the full area.
            // With multiplier 2 and area 10000 the factors are 20 and 20000.
            if (inputs == 4)
                schedules[1].AddLoad(true, "Remote Refrig", 0, S.RFDayShapes, multiplier * area * 0.001, 0,
                                     S.RFPeakByMonth);
            else if (inputs == 3)
                schedules[1].AddLoad(false, "Remote Refrig", 0, S.RFShape, multiplier * area, S.RFUseByMonth, 0);
            else
                state.Message("Unknown refrigeration modeling setting: " + std::to_string(inputs) + ".");
        }
        // Here the read of the input setting is part of the condition, so a failed read skips
        // water heating silently; the message appears only for a setting that was read and is
        // neither 3 nor 5.
        if (ReadWizInt(S.ModelEnduse, &model, 6) && model > 0 && ReadWizInt(S.DHWModelInputs, &inputs)) {
            if (inputs == 3) {
                schedules[2].AddLoad(false, "DHW Elec", 0, S.DHWShape, multiplier * area, S.DHWElecUseByMonth, 0);
                schedules[3].AddLoad(false, "DHW Gas", 0, S.DHWShape, multiplier * area * 0.001, S.DHWGasUseByMonth,
                                     0);
            } else if (inputs == 5) {
                // k = 1 is the non-residential and k = 2 the residential share; 3 + k sends them
                // to slots 4 and 5.
                for (int k = 1; k <= 2; ++k) {
                    float own = 0;
                    ReadWizFloat(S.DHWEquipOccup, &own, k);
                    // Non-residential use also needs a non-space-heating fraction of at least
                    // 0.005; residential use needs only a positive usage.
                    const bool used = k == 1 ? usage > 0 && nonSpaceHeat >= 0.005f : resUsage > 0;
                    // Testing building[k] protects the division below. A shell may exceed the
                    // building value by up to 0.5 to allow for rounding: 30 of 120 gives a share
                    // of 0.25, 40 of 39.8 still passes, and 41 of 39.8 is dropped.
                    if (!(own > 0) || !(building[k] > 0) || own > building[k] + 0.5f || !used) continue;
                    schedules[3 + k].AddLoad(false, k == 1 ? "DHW Eqp NRes" : "DHW Eqp Res", own / building[k],
                                             S.DHWShape, 1, 0, 0);
                }
            } else {
                state.Message("Unknown DHW modeling setting: " + std::to_string(inputs) + ".");
            }
        }
    }
    for (int k = 0; k < kEndUseSchedules; ++k) {
        double total = 0;
        for (const auto& week : schedules[k].m_values)
            for (float v : week) total += v;
        // An end use no shell contributed to sums to zero and is left out, keeping its empty name
        // and zero total.
        if (!(total > 0) || schedules[k].m_scheduleName.empty()) continue;
        // The name and total are published only after a successful write, so later steps cannot
        // refer to a schedule that was not written. The names array is optional.
        if (schedules[k].Write(state.file, nullptr, state.collect, state.messages)) {
            if (names) names[k] = schedules[k].m_scheduleName;
            ConversionEndUseTotal(k) = schedules[k].m_size;
        }
    }
}

// Returns a writable reference to storage that lasts for the whole program, so values carry over
// between conversions until WriteScheduleSections resets them. An index out of range is clamped:
// -1 reaches the first entry.
double& ConversionEndUseTotal(int which) {
    static double totals[kEndUseSchedules];
    return totals[std::clamp(which, 0, kEndUseSchedules - 1)];
}

std::string& ConversionEndUseSchedule(int which) {
    static std::string names[kEndUseSchedules];
    return names[std::clamp(which, 0, kEndUseSchedules - 1)];
}

// Several systems are numbered by position, a lone system by its object index. Position 2 of 5
// gives 3, while a single system with object index 4 gives 5.
int SystemScheduleNumber(int position, int systemCount, const CWizHVACSystem& system) {
    return systemCount > 1 ? position + 1 : system.m_objectIndex + 1;
}

// True only when the pump's timeclock setting is 1, the timeclock names this system, and the
// matching usage and fuel are positive. A field id of 0 or less, or a failed read, also means not
// coupled. alreadyGiven keeps a later system from replacing a pump schedule that was already
// assigned.
bool PumpCoupledToSystem(bool residential, const CWizHVACSystem& system, bool alreadyGiven) {
    if (alreadyGiven || system.m_zoneGroups.empty()) return false;
    const auto& D = Wiz().DHWWiz;
    int timeclock = 0, fuel = 0, object = -1;
    float usage = 0;
    const int clock = residential ? D.ResDHWPumpTimeclock : D.DHWPumpTimeclock;
    const int clockSystem = residential ? D.ResDHWPumpTimeclkSys : D.DHWPumpTimeclkSys;
    const int use = residential ? D.ResDHWUsage : D.DHWUsage;
    const int fuelId = residential ? D.ResDHWFuel : D.DHWFuel;
    if (clock <= 0 || !ZIV_SetDataInteger(clock, &timeclock) || timeclock != 1) return false;
    if (clockSystem <= 0 || !ZIV_SetDataObject(clockSystem, &object) || object != system.m_objectIndex) return false;
    if (use <= 0 || !ZIV_SetDataFloat(use, &usage) || !(usage > 0)) return false;
    if (fuelId <= 0 || !ZIV_SetDataInteger(fuelId, &fuel)) return false;
    return residential ? fuel > 0 : fuel >= 1;
}

// Simple mode: the infiltration multipliers of every zone group the system
// serves, from the group's occupancy and the system's fan schedule (half
// while the fan runs), written before the spaces that name them.
void WriteZoneInfiltrationSchedules(ConversionState& state, CWizHVACSystem& system,
                                    const CWizOperAnnualSchedule& fans) {
    CVetraShellInfoArray& shells = ConversionShells();
    for (int s = 0; s < shells.NumShells(); ++s) {
        CVetraShellInfo* shell = shells.GetShell(s);
        if (!shell) continue;
        shell->Activate();
        // Activated after the shell so that the system is the current one again while its
        // infiltration is built.
        system.Activate();
        for (const auto& record : shell->zoneRecords) {
            CZqWizAASpace* z = record.get();
            if (!(z->m_floorArea > 0) || !SystemServesZoneGroup(&system, z->m_zoneGroup)) continue;
            const CWizOperAnnualSchedule* occupancy = ZoneOperatingSchedules(z, kZoneOccupancy);
            CWizOperAnnualSchedule* infiltration = ZoneOperatingSchedules(z, kZoneInfiltration);
            // The occupancy schedule must already have been built by the shell pass, which is why
            // shells come first. An infiltration schedule that already has periods is kept, so
            // when two systems serve a zone group the first one decides.
            if (!occupancy || !infiltration || occupancy->PeriodCount() == 0 || infiltration->PeriodCount() > 0)
                continue;
            // A negative sub-system number is raised to 0 before it is passed on.
            if (infiltration->BuildInfiltration(&shell->affixes, z, nullptr, std::max(system.m_subSystem, 0),
                                                occupancy, &fans, 0.0f))
                infiltration->Write(state.file, state.collect, state.messages);
        }
    }
    system.Activate();
}

// Handles each system in turn. pumpSchedules must point to two strings, non-residential then
// residential; one that is already filled is treated as assigned and left alone.
void WriteSystemSchedules(ConversionState& state, CWizHVACSystemArray& systems, std::string* pumpSchedules) {
    const bool detailed = state.enduseDetails > 0;
    bool pumpGiven[2] = {!pumpSchedules[0].empty(), !pumpSchedules[1].empty()};
    for (int i = 0; i < systems.Count(); ++i) {
        CWizHVACSystem* system = systems.GetAt(i);
        if (!system) continue;
        system->Activate();
        WriteSectionBanner(state.file, "SCHEDULE (system)", "HVACWiz", system->m_name.c_str());
        if (detailed) {
            const int number = SystemScheduleNumber(i, systems.Count(), *system);
            int systemType = 0;
            // A system type that cannot be read or lies outside 1 to 32 leaves the system with its
            // banner only, because both profile loaders below depend on the type.
            if (!ReadWizInt(Wiz().HVACWiz.SystemType, &systemType, system->m_subSystem) || systemType < 1 ||
                systemType > 32)
                continue;
            // Decided before loading, since LoadFanProfiles is told which pumps are coupled to
            // this system.
            const bool nonRes = PumpCoupledToSystem(false, *system, pumpGiven[0]);
            const bool res = PumpCoupledToSystem(true, *system, pumpGiven[1]);
            CWizHourlyProfiles fans, thermostats;
            for (CWizHourlyProfiles* set : {&fans, &thermostats}) {
                set->m_owner = system->m_name;
                set->m_collect = state.collect;
                set->m_messages = state.messages;
            }
            const bool fanLoaded = fans.LoadFanProfiles(&system->m_affixes, systemType, system->m_subSystem,
                                                        system->m_systemType >= 1, number, nonRes, res) != 0;
            if (fanLoaded) {
                // The name is stored as soon as the profiles load, although the fan schedules
                // themselves are written further down, after the zone group infiltration.
                system->m_fanScheduleName = fans.m_profiles[0].m_scheduleName;
                system->WriteZoneGroupInfSchedules(state.file, &fans, &ConversionShells(), state.messages,
                                                   state.collect);
                // Both pump kinds take their name from profile 1, so a system coupled to both
                // gives them the same schedule.
                if (nonRes) {
                    pumpSchedules[0] = fans.m_profiles[1].m_scheduleName;
                    pumpGiven[0] = true;
                }
                if (res) {
                    pumpSchedules[1] = fans.m_profiles[1].m_scheduleName;
                    pumpGiven[1] = true;
                }
            }
            const bool thermostatsLoaded =
                thermostats.LoadThermostatProfiles(&system->m_affixes, systemType, system->m_subSystem, number,
                                                   system->m_createCoolTempSchedule,
                                                   system->m_createHeatTempSchedule) != 0;
            if (thermostatsLoaded) {
                system->m_coolScheduleName = thermostats.m_profiles[0].m_scheduleName;
                system->m_heatScheduleName = thermostats.m_profiles[1].m_scheduleName;
            }
            if (fanLoaded) fans.WriteSchedules(state.file, &system->m_affixes, state.collect, state.messages);
            if (thermostatsLoaded)
                thermostats.WriteSchedules(state.file, &system->m_affixes, state.collect, state.messages);
        } else if (!system->m_zoneGroups.empty()) {
            // The schedules generated when the record was read: the fan
            // schedule the system names, its infiltration multipliers, then
            // each served zone's infiltration from its occupancy and the fan.
            const bool fan = system->m_fanSchedules->Write(state.file, state.collect, state.messages) != 0;
            system->m_infiltrationSchedules->Write(state.file, state.collect, state.messages);
            system->m_generatedWritten = fan;
            // Zone infiltration is derived from the fan schedule, so it is attempted only when
            // that schedule was written.
            if (fan) WriteZoneInfiltrationSchedules(state, *system, *system->m_fanSchedules);
        }
    }
}

// Static storage again: the name stays readable after the conversion step that set it has
// returned.
std::string& ConversionPumpSchedule(bool residential) {
    static std::string names[2];
    return names[residential ? 1 : 0];
}

// Runs shells, then building end uses, then systems. The systems come last because in simple mode
// their zone infiltration reads the occupancy schedules built for the shells. The result is always
// 1; problems along the way only leave schedules out.
int WriteScheduleSections(ConversionState& state) {
    CVetraShellInfoArray& shells = ConversionShells();
    CWizHVACSystemArray& systems = ConversionSystems();
    const bool detailed = state.enduseDetails > 0;
    // The zones of the shells written so far, for sharing mix schedules.
    ShellZoneLists zoneLists;
    for (int s = 0; s < shells.NumShells(); ++s) {
        CVetraShellInfo* shell = shells.GetShell(s);
        if (!shell) continue;
        shell->Activate();
        WriteSectionBanner(state.file, "SCHEDULE (space & zone)", "ShellWiz", shell->name.c_str());
        // A shell whose zone groups cannot be set up is skipped after its banner and adds nothing
        // to zoneLists.
        if (!shell->SetUpZoneGroups(state.enduseDetails, &systems)) continue;
        if (detailed)
            WriteShellSchedulesDetailed(*shell, &zoneLists, state.file, state.collect, state.messages);
        else
            WriteShellSchedulesSimple(*shell, &zoneLists, state.file, state.collect, state.messages);
    }
    std::string endUses[kEndUseSchedules];
    // Totals persist between runs, so they are zeroed before WriteEndUseSchedules fills in the
    // ones it writes. In simple mode they stay 0.
    for (int k = 0; k < kEndUseSchedules; ++k) ConversionEndUseTotal(k) = 0;
    if (detailed) WriteEndUseSchedules(state, shells, endUses);
    // Copied in both modes, so empty entries also wipe names left by an earlier conversion.
    for (int k = 0; k < kEndUseSchedules; ++k) ConversionEndUseSchedule(k) = endUses[k];
    // Starts empty, so pump assignment begins afresh on each run; the results are published
    // afterwards even when no system claimed a pump.
    std::string pumps[2];
    WriteSystemSchedules(state, systems, pumps);
    ConversionPumpSchedule(false) = pumps[0];
    ConversionPumpSchedule(true) = pumps[1];
    return 1;
}

}  // namespace bricolar
