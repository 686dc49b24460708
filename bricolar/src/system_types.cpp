// System-type words and groups, keyword applicability, unique texts and the
// HVAC system record.
#include "bricolar/system_types.h"

#include <cstdint>
#include <cstring>

#include "bricolar/hourly_profiles.h"
#include "bricolar/operating_hours.h"
#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "keyloom/keyloom.h"

namespace bricolar {
namespace {

// Each word sits at the index that is its type number, and SystemTypeWord reads it directly, so an
// entry moved or dropped would rename every type after it. Index 0 holds no word because the
// numbers start at 1.
const char* const kSystemTypeWords[33] = {
    nullptr,   "SUM",   "SZRH",  "MZS",   "DDS",     "SZCI",      "UVT",     "UHT",   "FPH",
    "FC",      "*SYS-10", "IU",  "*SYS-12", "VAVS", "RHFS",      "HP",      "HVSYS", "RESYS",
    "CBVAV",   "PSZ",   "PMZS",  "PVAVS", "PTAC",    "PIU",       "FNSYS1",  "PTGSD", "EVAP-COOL",
    "RESVVT",  "PVVT",  "RESYS2", "*SYS-30", "*SYS-31", "*SYS-32"};

// The "not in use" kind of the data model's reserved values.
constexpr int kReservedNotInUse = 2;

}  // namespace

// Gives nullptr outside 1 to 32, for example for the -1 that Reset stores as the system type, so
// callers must test the result before using it as text.
const char* SystemTypeWord(int number) {
    return number >= 1 && number <= 32 ? kSystemTypeWords[number] : nullptr;
}

// The numbers are indexes into kSystemTypeWords: HP, PSZ, PMZS, PVAVS, PTAC and PVVT.
bool IsPackagedSystemType(int number) {
    return number == 15 || number == 19 || number == 20 || number == 21 || number == 22 || number == 28;
}

bool IsHeatPumpSystemType(int number) { return number == 15; }

bool IsPVVTSystemType(int number) { return number == 28; }

// By kSystemTypeWords these are UVT, UHT, FC, IU, HP and PTAC. HP and PTAC also count as packaged,
// so the two tests do not exclude each other.
bool IsInZoneUnitSystemType(int number) {
    return number == 6 || number == 7 || number == 9 || number == 11 || number == 15 || number == 22;
}

// Turns the two names into data model indexes, fetches the keyword's default for the type and
// tests whether that default is the reserved "not in use" value. Empty or unknown names give
// false, which means "not known to be inapplicable".
bool IsKeywordInapplicable(const char* command, const char* keyword, int typeIndex) {
    if (!command || !keyword || !*command || !*keyword) return false;
    VetraInfo info{};
    info.commandName = command;
    info.keywordName = keyword;
    if (!GetVetraInfo(&info, typeIndex)) return false;
    if (info.commandIndex <= 0 || info.keywordIndex <= 0) return false;
    std::int32_t value = 0;
    // A component that names none: the default is the one of the keyword's own
    // set (the set GetVetraInfo found for the type), not an active component's.
    const int status = VetraExpRetrieveDefault(0, info.commandIndex, info.keywordIndex, &value, 0, -2, 0);
    // A failed status alone does not end the check: a value that is not zero is still tested as a
    // reserved value.
    if (status <= 0 && value == 0) return false;
    return IsVetraReservedValue(&value) == kReservedNotInUse;
}

// Does nothing when a model is already installed, and then keywordFile is not read, even if it
// names another file. The error text is set only when the creation fails.
bool EnsureDataModel(const std::string& keywordFile, std::string* error) {
    if (cindrel::CurrentModel()) return true;
    std::string why;
    std::unique_ptr<cindrel::Model> model = cindrel::Model::Create(keywordFile, &why);
    if (!model) {
        if (error) *error = "The data model cannot be made from '" + keywordFile + "': " + why;
        return false;
    }
    // Ownership passes to cindrel here, so the local pointer must not be used afterwards.
    cindrel::InstallModel(std::move(model));
    return cindrel::CurrentModel() != nullptr;
}

// False means either a null list or a text already present. The comparison is exact, and the texts
// keep the order in which they were first added.
bool AddUniqueText(StringList* list, const std::string& text) {
    if (!list) return false;
    for (const std::string& element : *list)
        if (element == text) return false;
    list->push_back(text);
    return true;
}

// Both schedule objects must exist before Reset runs, because Reset calls Clear through the
// pointers without testing them.
CWizHVACSystem::CWizHVACSystem()
    : m_fanSchedules(std::make_unique<CWizOperAnnualSchedule>()),
      m_infiltrationSchedules(std::make_unique<CWizOperAnnualSchedule>()) {
    Reset();
}

CWizHVACSystem::~CWizHVACSystem() = default;

// Schedules without periods give an empty name, so a name left in m_name is not returned for them.
std::string CWizHVACSystem::GeneratedFanScheduleName() const {
    return m_fanSchedules && m_fanSchedules->PeriodCount() > 0 ? m_fanSchedules->m_name : std::string();
}

// Puts the record back to its unset state. Indexes and duct values use -1 because 0 could be a
// real value, and the outside air multiplier starts at 1. A new field must be added here too,
// since the constructor relies on this method for the starting values.
void CWizHVACSystem::Reset() {
    m_objectIndex = -1;
    m_subSystem = -1;
    m_name.clear();
    m_elecMeter.clear();
    m_fuelMeter.clear();
    m_systemType = -1;
    m_systemsPer = -1;
    m_zoneGroups.clear();
    m_shells.clear();
    for (int i = 0; i < kFloorTypes; ++i) {
        m_floorFraction[i].clear();
        m_floorDHWSpaceHeat[i].clear();
        m_largestZone[i].clear();
    }
    m_dhwSpaceHeatUsage.clear();
    m_dhwSpaceHeatPerOccupant.clear();
    m_dhwSpaceHeatFlowPerArea.clear();
    // The schedule objects are emptied and kept, not replaced, so the pointers stay valid across a
    // Reset.
    m_fanSchedules->Clear();
    m_infiltrationSchedules->Clear();
    m_generatedWritten = false;
    m_fanScheduleName.clear();
    m_coolScheduleName.clear();
    m_heatScheduleName.clear();
    m_perimInfScheduleNames.clear();
    m_coreInfScheduleNames.clear();
    m_ventilationMethod = 0;
    m_zoneFanPowerInput = 0;
    m_ventilationAdjustment = 0;
    m_outsideAirMultiplier = 1.0f;
    m_coolSource = 0;
    m_heatSource = 0;
    m_ductLossKnown = 0;
    m_ductLossShell = -1;
    m_ductLossFloorType = -1;
    m_ductLossZone = -1;
    m_ductDeltaT = -1.0f;
    m_ductAirLoss = -1.0f;
    m_ductAirLossOA = -1.0f;
    m_supplyDuctUA = -1.0f;
    m_returnDuctUA = -1.0f;
    m_chwSecondaryLoop = 0;
    m_hwSecondaryLoop = 0;
    m_packagedAbbreviation.clear();
    m_createCoolTempSchedule = 0;
    m_createHeatTempSchedule = 0;
    m_libraryHeatPumpValid = 0;
    m_libraryCopySizes = 0;
    m_libraryName.clear();
    m_libraryItem.clear();
}

}  // namespace bricolar
