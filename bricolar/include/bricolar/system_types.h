// System-type words and groups of the HVAC writers, the test whether a SYSTEM
// or ZONE keyword applies to a system type, adding a text to a list once, and
// the HVAC system record every HVAC writer of the conversion fills and reads.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "bricolar/text_writer.h"

namespace bricolar {

class CWizHourlyProfiles;
class CWizOperAnnualSchedule;
class CVetraShellInfo;
class CVetraShellInfoArray;

// One performance curve of a detailed packaged unit: name, curve-type code
// (1-14), coefficient count, coefficients (unset slots -1, slots past the
// count 0) and output bounds (-999: not given).
struct CWizDetailedCurve {
    std::string name;
    int type = 0;
    int count = 0;
    float coefficients[10] = {};
    float outputMin = -999.0f;
    float outputMax = -999.0f;
};
inline constexpr int kDetailedCurves = 10;

// The input-language symbol of a curve-type code 1-14; null for any other.
const char* CurveTypeSymbol(int code);

// The input-language word of a system type number 1-32 (the numbers of the
// wizard's SystemType and of the system records); null for any other number.
const char* SystemTypeWord(int number);
// Packaged systems: HP, PSZ, PMZS, PVAVS, PTAC, PVVT (15, 19, 20, 21, 22, 28).
bool IsPackagedSystemType(int number);
// The heat pump, 15.
bool IsHeatPumpSystemType(int number);
// PVVT, 28.
bool IsPVVTSystemType(int number);
// Systems made of in-zone units: UVT, UHT, FC, IU, HP, PTAC (6, 7, 9, 11, 15, 22).
bool IsInZoneUnitSystemType(int number);

// True when the dictionary knows the command and the keyword and the data
// model's default of that keyword for the type (the keyword set of TYPE value
// typeIndex; commands without sets have one) is the "not in use" marker.
// False for an unknown command or keyword, or without a data model.
bool IsKeywordInapplicable(const char* command, const char* keyword, int typeIndex);

// Makes sure the process has a current data model with the dictionary's
// defaults (the keyword file, normally VetraKey.bin beside the libraries):
// an empty model is installed when there is none. True when one exists after
// the call; otherwise false with the reason in *error.
bool EnsureDataModel(const std::string& keywordFile, std::string* error);

// Appends the text when no element equals it (exact, case-sensitive) and
// answers true; false when it is already there.
bool AddUniqueText(StringList* list, const std::string& text);

// One air-side system of the conversion (one HVACWiz object or one of its two
// sub-systems).
class CWizHVACSystem {
public:
    CWizHVACSystem();
    ~CWizHVACSystem();
    CWizHVACSystem(const CWizHVACSystem&) = delete;
    CWizHVACSystem& operator=(const CWizHVACSystem&) = delete;

    // Every field back to the state of a new record.
    void Reset();

    // Fills the record from HVACWiz object `objectIndex`, sub-system 0 or 1,
    // surveying the shells for the zone groups it serves. True when usable.
    bool Read(bool collect, std::string* messages, const CVetraShellInfoArray* shells, int wizardType,
              int enduseDetails, int objectIndex, int subSystem);
    // Makes the record's HVACWiz object the active one.
    void Activate() const;
    bool ServesZoneGroup(int zoneGroup) const;
    // Whether the system serves the whole level of that floor type in the
    // shell (see the array's form); `fallback` when it does not serve the
    // shell or the type is outside 0-4.
    bool ServesWholeLevel(int floorType, int shellIndex, const CVetraShellInfo* shell, bool fallback) const;
    // Per-shell lookups (0, or -1 for the zone, for a shell not served or a
    // floor type outside 0-4).
    float LevelAreaFraction(int floorType, int shellIndex) const;
    float LevelDHWFraction(int floorType, int shellIndex) const;
    int LevelLargestZone(int floorType, int shellIndex) const;
    float ShellDHWUsage(int shellIndex) const;
    float TotalDHWUsage() const;
    float ShellDHWUsagePerOccupant(int shellIndex) const;
    float ShellDHWFlowPerArea(int shellIndex) const;
    // The perimeter and core infiltration schedules of every served zone
    // group from the system's fan profile set (detailed mode), names kept in
    // the record's lists. False when a zone group's shell is missing or a
    // schedule cannot be made (the loop stops there).
    bool WriteZoneGroupInfSchedules(CZqTextFile* file, const CWizHourlyProfiles* fans,
                                    const CVetraShellInfoArray* shells, std::string* messages, bool collect);
    // The perimeter (or core) infiltration schedule name of a served zone
    // group; false and "" when not served or not named.
    bool GetZoneGroupInfSchedule(std::string* name, int zoneGroup, bool perimeter) const;
    // Position of the shell in the record's shell list, -1 when not served.
    int ServedShellPlace(int shellIndex) const;

    // Floor types of the floor groups: 0 bottom below-grade, 1 other
    // below-grade, 2 ground, 3 middle above-grade, 4 top.
    static constexpr int kFloorTypes = 5;

    int m_objectIndex = -1;
    int m_subSystem = -1;
    std::string m_name;
    CWizNameAffixes m_affixes;
    std::string m_elecMeter;
    std::string m_fuelMeter;
    int m_systemType = -1;
    int m_systemsPer = -1;
    std::vector<short> m_zoneGroups;
    std::vector<short> m_shells;
    // Per floor type, one value per served shell.
    std::vector<float> m_floorFraction[kFloorTypes];
    std::vector<float> m_floorDHWSpaceHeat[kFloorTypes];
    std::vector<int> m_largestZone[kFloorTypes];
    // Per served shell.
    std::vector<float> m_dhwSpaceHeatUsage;
    std::vector<float> m_dhwSpaceHeatPerOccupant;
    std::vector<float> m_dhwSpaceHeatFlowPerArea;
    // The generated fan and infiltration schedules of the system (simple
    // mode: built from the system's operating hours when the record is read,
    // written by the system schedule section; empty otherwise).
    std::unique_ptr<CWizOperAnnualSchedule> m_fanSchedules;
    std::unique_ptr<CWizOperAnnualSchedule> m_infiltrationSchedules;
    // Set once the generated fan schedule has been written, so that the
    // system names it only when the file holds it.
    bool m_generatedWritten = false;
    // The name of the generated fan schedule when it was built, else "".
    std::string GeneratedFanScheduleName() const;
    // The end-use fan schedule name (detailed mode).
    std::string m_fanScheduleName;
    std::string m_coolScheduleName;
    std::string m_heatScheduleName;
    int m_createCoolTempSchedule = 0;
    int m_createHeatTempSchedule = 0;
    // Per served zone group.
    StringList m_perimInfScheduleNames;
    StringList m_coreInfScheduleNames;
    int m_ventilationMethod = 0;
    float m_zoneFanPowerInput = 0;
    float m_ventilationAdjustment = 0;
    float m_outsideAirMultiplier = 1.0f;
    int m_coolSource = 0;
    int m_heatSource = 0;
    // Where the duct losses go.
    int m_ductLossKnown = 0;
    int m_ductLossShell = -1;
    int m_ductLossFloorType = -1;
    int m_ductLossZone = -1;
    float m_ductDeltaT = -1.0f;
    float m_ductAirLoss = -1.0f;
    float m_ductAirLossOA = -1.0f;
    float m_supplyDuctUA = -1.0f;
    float m_returnDuctUA = -1.0f;
    int m_chwSecondaryLoop = 0;
    int m_hwSecondaryLoop = 0;
    // Detailed packaged equipment (empty: none).
    std::string m_packagedAbbreviation;
    float m_detSEER = 0, m_detSensTotRatio = 0, m_detCoolEIR = 0, m_detCFMPerBtuh = 0, m_detFanWPerCFM = 0;
    int m_detCompressorSpeeds = 0;
    float m_detLowSpeedCFMRatio = 0, m_detLowSpeedCapRatio = 0, m_detHeatHSPF = 0, m_detHeatEIR = 0;
    CWizDetailedCurve m_curves[kDetailedCurves];
    // Set when the zone groups' residential share reached the shell's minimum.
    int m_residential = 0;
    // The library heat pump (counter and texts kept for the library pick).
    int m_libraryHeatPumpValid = 0;
    int m_libraryCopySizes = 0;
    std::string m_libraryName;
    std::string m_libraryItem;
};

}  // namespace bricolar
