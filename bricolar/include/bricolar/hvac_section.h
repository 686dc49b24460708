// The HVAC section of the conversion: the plant (system meters, circulation
// loops with their pumps and reset schedules, chillers, the water-side
// economizer, boilers, heat rejection, water heaters, the ground-loop heat
// exchanger, residential-compliance hot water), one SYSTEM command per
// air-side system record followed by the ZONE commands of the zones it
// serves, and the domestic water heaters.
//
// Space names. Every ZONE names the SPACE the floor and space section wrote
// for the same zone, and the zone takes the same running number, so both
// names come from one place: the space-name provider. It is asked with the
// shell index, the floor-group index (in the shell's floor-group list), the
// zone index (in the shell's zoning, -1 for a whole-floor entry) and one of
// these labels, and answers the name the space writer gives it (the
// FormatZoneName result with the shell's affixes, the floor group's short
// name or "ML" and the space writer's running number), or "" when it knows
// no such space:
//   space labels  "Spc", "Plnm", "Attc", "ML Spc", "ML Plnm", "CrS", "ML CrS",
//                 "Roof" (zone index = the roof zone's index: the roof zone's
//                 space name);
//   zone labels   "Zn", "Pl Zn", "At Zn", "ML Zn", "ML PlZn", "CrZ", "ML CrZ"
//                 (the zone of the same space, same number and facade);
//   "Sys"         the work text of a per-zone system name: FormatZoneName's
//                 suffix for the zone with the base label "Sys", without the
//                 closing parenthesis (" (G.N1").
// Without a provider the section stops with a conversion message; a zone
// whose space the provider does not know stops it as well (a ZONE naming no
// SPACE would not read).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "bricolar/activity_areas.h"
#include "bricolar/conversion.h"
#include "bricolar/shells.h"
#include "bricolar/system_types.h"
#include "bricolar/text_writer.h"

namespace bricolar {

using SpaceNameProvider =
    std::function<std::string(int shellIndex, int floorGroupIndex, int zoneIndex, const char* label)>;
// The provider the HVAC section asks (an empty function: none).
void SetSpaceNameProvider(SpaceNameProvider provider);
const SpaceNameProvider& GetSpaceNameProvider();

// Loop kinds 0-10: chilled water, hot water, condenser water, packaged
// condenser water, water-loop heat pump, ground-source heat pump, domestic
// hot water, residential domestic hot water, per-system space-heating hot
// water, chilled-water secondary, hot-water secondary.
inline constexpr int kLoopKinds = 11;

// What the plant writers share during one HVAC section.
struct PlantContext {
    CZqTextFile* file = nullptr;
    int engineVersion = 0;
    bool compliance = false;
    bool collect = false;
    std::string* messages = nullptr;
    const CVetraShellInfoArray* shells = nullptr;
    // The loop tables (names affixed), filled by BuildLoopNames.
    std::string loopNames[kLoopKinds], operScheduleNames[kLoopKinds], pumpNames[kLoopKinds];
    std::string resComplianceName;  // "Res Compliance DHW", affixed
    bool resComplianceWritten = false;  // the section writes that record
    // The reset schedule names actually written for kinds 0 and 1.
    std::string resetSchedule[2];
};

// --- plant --------------------------------------------------------------------------------

void BuildLoopNames(PlantContext& plant);
void WriteSystemMeters(PlantContext& plant, const CWizHVACSystemArray& systems);
// Two flags: the chilled-water and the hot-water loop are scheduled.
void WriteLoopOperSchedules(PlantContext& plant, int enduseDetails, bool* chwScheduled, bool* hwScheduled);
// A three-command reset schedule; *baseName becomes the schedule's name.
void WriteResetSchedule(CZqTextFile* file, const CWizNameAffixes* pair, std::string* baseName, float supplyLow,
                        float supplyHigh, float outsideLow, float outsideHigh, bool collect, std::string* messages);
// A three-command constant temperature schedule; *baseName becomes its name.
void WriteTempSchedule(CZqTextFile* file, const CWizNameAffixes* pair, std::string* baseName, float temperature,
                       bool collect, std::string* messages);
// A PUMP; properties are identifiers (0: none).
void WritePump(CZqTextFile* file, const std::string& name, int countId, int capCtrlId, int headId, int flowId,
               int motorClassId, int motorEffId, float multiplier, int element, bool collect, std::string* messages);
struct LoopOptions {
    bool scheduled = false;
    float flowMultiplier = 1;
    std::string loopName, pumpName;  // "" : the table's
    float recircFlow = -1;           // -1 none
    std::string processSchedule, lossZone, pumpSchedule;
};
void WriteCirculationLoop(PlantContext& plant, int kind, const LoopOptions& options);
void WriteProcessLoad(PlantContext& plant, int kind, float processFlow, const std::string& processSchedule,
                      const std::string& loopName, float recircFlow);
void WriteChillers(PlantContext& plant);
void WriteWaterEconomizer(PlantContext& plant);
void WriteBoilers(PlantContext& plant, bool waterLoopHeatPump);
void WriteHeatRejection(PlantContext& plant, int kind);
void WriteWaterHeater(PlantContext& plant, int fuel, int kind, float multiplier, const std::string& name,
                      const std::string& loopName, const std::string& zoneName);
void WriteGroundLoopHX(PlantContext& plant);

// --- SYSTEM and ZONE ----------------------------------------------------------------------

// TRUE when the text reads at the element and is not empty.
bool ReadWizardText(int id, int element, std::string* out);
// TRUE when the value exists with status 1 (a program default): a design
// capacity of that status is left to the engine's sizing.
bool DataStatusIsOne(int id, int element = 0);

struct SystemCall {
    std::string name, controlZone;
    int typeNumber = 0;
    float capacityMultiplier = 1;
    int complianceCode = 0;
    std::string ductLocation;
    std::string dhwSpaceHeatLoop, ductZone, chwSecondaryLoop, hwSecondaryLoop;
    int units = 1;
    std::vector<int>* measureNumbers = nullptr;
    std::vector<std::string>* measureNames = nullptr;
    std::vector<float>* ratingsA = nullptr;
    std::vector<float>* ratingsB = nullptr;
};
void WriteSystem(PlantContext& plant, const CWizHVACSystem& record, const SystemCall& call);

struct ZoneCall {
    std::string name, space, typeText;
    const CZqWizAASpace* zoneRecord = nullptr;
    float oaPerPerson = 0, perimArea = 0, coreArea = 0;
    float designCool = -1, designHeat = -1;
    bool complianceDHW = false;
    std::string zoneFanTempSchedule;
    const std::string* heaterSpaces = nullptr;  // four candidates
    std::string* heaterZones = nullptr;          // four candidates (in/out)
    int typeNumber = 0;
};
void WriteZone(PlantContext& plant, const CWizHVACSystem& record, const ZoneCall& call);

// --- the section --------------------------------------------------------------------------

// The system names of systems-per codes 0-3 (NameSystem): the name and the
// chilled-water, hot-water and hot-water-space-heat templates ("%s" kept).
struct SystemNames {
    std::string name, chwTemplate, hwTemplate, dhwTemplate;
};
SystemNames NameSystem(const CWizNameAffixes* pair, int systemNumber, int typeNumber, int systemsPer,
                       const std::string& floorGroupShortName, const std::string& zoneWorkText);

// Step 21: the plant and the systems (the slot `hvac` of the driver).
int WriteHVACSection(ConversionState& state);

}  // namespace bricolar
