// Preparing and finishing a run of the building wizard.
#include "wizards/wizard_setup.h"

#include <cstdlib>
#include <string>

#include "orlimo/orlimo.h"
#include "platform/paths.h"
#include "quorvel/quorvel.h"
#include "wizards/wizard_driving.h"
#include "bd_access.h"

namespace wizards {

namespace {

using bd::GiveStatus;
using bd::Id;
using bd::ReadInt;
using bd::ReadText;
using bd::SetInt;
using bd::SetText;
using bd::TypeOf;

// Field tables of the four records, in the order the libraries read them.
const char* const kZoningFields[] = {
    "ZoningCurrent", "NumInteriorSegs", "IntSegX", "IntSegY", "PercentPerim", "X", "Y", "Footprint",
    "PerimDepth", "MinSpaceArea", "ZoningPattern", "FlrToCeiling", "NumZones", "FirstVertIdx", "ZoneVertX",
    "ZoneVertY", "ZoneIsPerim", "ZoneArea", "ZonePerimArea", "ZoneCoreArea", "FloorVertX", "FloorVertY",
    "NumFloorVertices", "VetraSpaceVertX", "VetraSpaceVertY", "VetraSpaceX", "VetraSpaceY", "VetraSpaceAz",
    "VetraSpaceFlrVert", "NumExtFacets", "ExtFacetSpaceIdx", "ExtFacetSegIdx", "ExtFacetDirIdx", "ExtFacetWidth",
    "ExtFacetMLSpcHt", "ExtFacetFromX", "ExtFacetFromY", "ExtFacetToX", "ExtFacetToY", "NumPerimZones",
    "NumCoreZones", "FloorArea", "Orientation", "CustFPDirsCurrent", "CustFPNumDirs", "CustFPDirLabels",
    "CustFPDirAngles", "EWallDirIndex", "EWallMxWdByDir", "EWallMxWdIdxByDir", "ZSingleZoneDepth",
    "ZSensorLocFlag", "DirectionToTrue", "CoreDomFactors", "SumExtWallWds", "FloorPerimLen", "PerimLenByDir",
    "MLSpaceFacetsByDir"};
// The index of a name is its slot in the ids array, so inserting or removing an entry shifts those
// after it. "0" and "1" are numbers that Fill stores directly, not property names.
const char* const kSkylightFields[] = {
    "1", "NumZones", "ZoneIsPerim", "ZoneArea", "FirstVertIdx", "VetraSpaceVertX", "VetraSpaceVertY",
    "SkyZonesCurrent", "SkyltOption", "SkyltZones", "SkyltZoneArea", "AllPerimHaveSky", "NumSkylights",
    "SkyPosCurrent", "SpaceSkylights", "FirstSkyltIdx", "SkylightWidth", "SkylightHeight", "SkylightDX",
    "SkylightDY", "SkylightX", "SkylightY", "SkyltCoverage", "Dimensions", "DebugSkyPosToLog", "0"};
// The "0" entries fill slots without a property and keep the later names at their index; dropping
// one would pair names with the wrong slots.
const char* const kWindowDoorFields[] = {
    "DoorType", "DoorHeight", "DoorWidth", "DoorFrameWidth", "NumExtDoors1", "NumExtDoors2", "NumExtDoors3",
    "NumExtDoors4", "NumExtDoors5", "GTCCategory", "WindowHeight", "WinSillHeight", "WinFrameWidth",
    "PercentGlass1", "PercentGlass2", "PercentGlass3", "PercentGlass4", "PercentGlass5", "WindowFinDist",
    "TypWindowWidth", "WinWdPrecedence", "FinsPresent", "WindowFinDepth", "SideBySide12", "SideBySide13",
    "SideBySide23", "MinWindowWidth", "FlrsAboveGrade", "WinDoorCurrent", "0", "0", "0", "0", "0", "WindowX",
    "WindowWidth", "0", "LargestWinIdx", "LargestWinArea", "0", "0", "GFWindowX", "GFWindowWidth", "0",
    "GFLargestWinIdx", "GFLargestWinArea", "WinAssignSpcType", "0"};
const char* const kDaylightingFields[] = {
    "FlrsAboveGrade", "DayltOption", "HaveSecondCtrl", "PercentZoneLt", "PercentDepth", "DayZonesCurrent",
    "DayltZones", "TotPctGlassByDir", "MaxPctGlassDir", "MaxPctGlass", "SensorFacetWidth", "SensorFacetDir",
    "SensorFacetIdx", "SingleZoneDepth", "SensorLocFlag", "DetailsCurrent", "VetraNumDayltCtrls",
    "VetraDayltCtrl1X", "VetraDayltCtrl1Y", "VetraDayltCtrl2X", "VetraDayltCtrl2Y", "VetraDayltZoneFrac1",
    "VetraDayltZoneFrac2", "GrndFlrDaylitArea", "MidFlrDaylitArea", "TopFlrDaylitArea", "FloorDaylitArea", "0"};

// These checks stop the build when a table and its record differ in length. They cannot notice two
// names that changed places, so the order has to be kept by hand.
static_assert(sizeof(kZoningFields) / sizeof(*kZoningFields) == Orb_WizardZoningData::kCount, "zoning fields");
static_assert(sizeof(kSkylightFields) / sizeof(*kSkylightFields) == Orb_WizardSkylightData::kCount,
              "skylight fields");
static_assert(sizeof(kWindowDoorFields) / sizeof(*kWindowDoorFields) == Orb_WizardWindowDoorData::kCount,
              "window and door fields");
static_assert(sizeof(kDaylightingFields) / sizeof(*kDaylightingFields) == Orb_WizardDaylightingData::kCount,
              "daylighting fields");

// Static storage of the process: the libraries keep pointers into it.
WizardZoningRecords g_records;
// True once the IDs have been looked up and handed over; it makes InitWizardZoningIDs cheap to
// call before each rule run.
bool g_recordsSent = false;

// ids must have room for count entries. A property the database does not know gets 0, so a failed
// lookup never leaves a negative ID in a record.
void Fill(long* ids, const char* const* names, int count) {
    for (int i = 0; i < count; ++i) {
        const std::string name = names[i];
        if (name == "0" || name == "1") {
            ids[i] = std::atol(names[i]);
            continue;
        }
        // Table names carry no component: "X" is looked up as "ShellWiz:X".
        const long id = ZIV_GetDatabaseID(("ShellWiz:" + name).c_str());
        ids[i] = id > 0 ? id : 0;
    }
}

}  // namespace

// Replaces the first "%ld" as plain text rather than through printf, so other percent signs in a
// project name do no harm. "Project %ld" with 2 gives "Project 2"; a format without the mark gets
// a blank and the number at its end.
std::string FormatWithNumber(const std::string& format, long n) {
    const size_t at = format.find("%ld");
    if (at == std::string::npos) return format + " " + std::to_string(n);
    return format.substr(0, at) + std::to_string(n) + format.substr(at + 3);
}

// A given name is tried unchanged first, so a taken "Tower" is followed by "Tower 2", not "Tower
// 1". An empty name starts with number 1 of the empty format, such as "Project 1", and then goes
// to 2.
std::string UniqueProjectName(const std::string& nameIn, const std::string& emptyFormat,
                              const std::function<bool(const std::string& name)>& taken) {
    std::string name = nameIn;
    const std::string format = name.empty() ? (emptyFormat.empty() ? std::string("Project %ld") : emptyFormat)
                                            : name + " %ld";
    if (name.empty()) name = FormatWithNumber(format, 1);
    long counter = 1;
    // The limit keeps the search finite. If 9999 is taken too, the name with 10000 comes back
    // without being tested.
    while (counter <= 9999 && taken(name)) {
        ++counter;
        name = FormatWithNumber(format, counter);
    }
    return name;
}

// Replaces the name in place. A candidate is taken when its own folder holds a project or an input
// file of that name; an empty folder with that name does not count.
void MakeUniqueProjectName(std::string& name) {
    WizardDrivingHooks& h = DrivingHooks();
    std::string folder = h.absoluteSetting("paths", "ProjectPath", "Projects\\");
    for (char& c : folder)
        if (c == '\\') c = '/';
    if (!folder.empty() && folder.back() != '/') folder += '/';
    name = UniqueProjectName(name, h.uiString(23, 4), [&](const std::string& candidate) {
        const std::string base = folder + candidate + "/" + candidate;
        return h.fileExists(base + ".zq2") || h.fileExists(base + ".inp");
    });
}

// Refers to the static records, whose IDs are 0 until InitWizardZoningIDs has filled them.
const WizardZoningRecords& ZoningRecords() { return g_records; }

// count must point to a variable, since it is written in every case. An unknown record number
// gives null and a count of 0, so a loop over the result does nothing.
const char* const* ZoningFieldNames(int record, int* count) {
    switch (record) {
        case 0: *count = Orb_WizardZoningData::kCount; return kZoningFields;
        case 1: *count = Orb_WizardSkylightData::kCount; return kSkylightFields;
        case 2: *count = Orb_WizardWindowDoorData::kCount; return kWindowDoorFields;
        case 3: *count = Orb_WizardDaylightingData::kCount; return kDaylightingFields;
        default: *count = 0; return nullptr;
    }
}

// Does its work once and then returns at once until ResetWizardZoningIDs is called. The records
// are filled before they are handed over, so the receivers find finished IDs.
int InitWizardZoningIDs() {
    if (g_recordsSent) return 1;
    Fill(g_records.zoning.ids, kZoningFields, Orb_WizardZoningData::kCount);
    Fill(g_records.skylight.ids, kSkylightFields, Orb_WizardSkylightData::kCount);
    Fill(g_records.windowDoor.ids, kWindowDoorFields, Orb_WizardWindowDoorData::kCount);
    Fill(g_records.daylighting.ids, kDaylightingFields, Orb_WizardDaylightingData::kCount);
    DrivingHooks().setZoningDatabaseIDs(g_records);
    // Here the window and door record comes before the skylight record, the reverse of the record
    // numbers in ZoningFieldNames.
    RuleProcSetZoningPointers(&g_records.zoning, &g_records.windowDoor, &g_records.skylight, &g_records.daylighting);
    g_recordsSent = true;
    return 1;
}

// Clears only the flag. The old IDs stay in the records until the next InitWizardZoningIDs looks
// them up and sends them again.
void ResetWizardZoningIDs() { g_recordsSent = false; }

// Makes sure there is at least one object of each listed type and leaves existing ones alone. It
// stops at the first failure; objects created before that remain.
bool EnsureWizardComponents() {
    struct Component {
        const char* type;
        const char* display;
    };
    static const Component kComponents[] = {
        {"ShellWiz", "Shell Wizard"}, {"HVACWiz", "HVAC Wizard"},         {"DXCWWiz", "DX CW Wizard"},
        {"WLHPWiz", "WLHP Wizard"},   {"GSHPWiz", "GSHP Wizard"},         {"PrimWiz", "Primary HVAC Wizard"},
        {"DHWWiz", "DHW Wizard"},     {"Project", "Project"},
    };
    WizardDrivingHooks& h = DrivingHooks();
    const int projectType = TypeOf("Project");
    // Counted before the loop, as afterwards a project made here could not be told from one that
    // was already there.
    const int projectsBefore = projectType > 0 ? ZIV_GetNumObjects(projectType) : 0;
    for (const Component& c : kComponents) {
        const int type = TypeOf(c.type);
        if (type > 0 && ZIV_GetNumObjects(type) > 0) continue;
        if (type <= 0 || !ZIV_CreateObject(type, nullptr)) {
            h.messageBox(std::string("Error creating ") + c.display + " component.");
            return false;
        }
    }
    // Only a project created by this call gets these starting values, so an existing project keeps
    // its own settings. The type is valid here because the loop returns early when Project has
    // none.
    if (projectsBefore == 0 && ZIV_GetNumObjects(projectType) > 0) {
        const int user = ORLIMO_STATUS_USER_DEFINED;
        SetInt("Project:AllowWizard", 1, user);
        SetInt("Project:InterfaceMode", 0, user);
        SetInt("Project:InputUnitsType", h.intSetting("preferences", "VetraInputUnitsType", 0), user);
        SetInt("Project:OutputUnitsType", h.intSetting("preferences", "VetraOutputUnitsType", 0), user);
        SetInt("Project:ProductCode", h.editionCode(), user);
        h.loadComplianceRuleset(true);
    }
    return true;
}

// skipCreate leaves out the MainWiz object, its name and the colours; skipWizardInput leaves out
// the WizardInput rules. A missing MainWiz ends the setup at once, while a failure of the other
// components is carried in result so that the remaining preferences are still set.
bool InitBuildingWizard(const std::string& projectName, int wizardType, bool skipCreate, bool skipWizardInput) {
    WizardDrivingHooks& h = DrivingHooks();
    const int user = ORLIMO_STATUS_USER_DEFINED, program = ORLIMO_STATUS_PROGRAM_DEFAULT;
    // 1. The main wizard component carries the project's name.
    if (!skipCreate) {
        const int mainType = TypeOf("MainWiz");
        if (mainType <= 0) {
            h.messageBox("Error creating main wizard component.");
            return false;
        }
        if (ZIV_GetNumObjects(mainType) == 0) {
            if (!ZIV_CreateObject(mainType, projectName.c_str())) {
                h.messageBox("Error creating main wizard component.");
                return false;
            }
        }
        // The object's name and its Name property are two things here: the
        // screens and the conversion read the property.
        SetText("MainWiz:Name", projectName, user);
    }
    // 2-4. Edition, wizard type, the rates folder and the compliance switch.
    const int edition = h.editionCode();
    SetInt("MainWiz:ProductCode", edition, user);
    SetInt("MainWiz:WizardType", wizardType, user);
    SetText("MainWiz:UserRateFilePath", h.absoluteSetting("paths", "CustomVetraRatesPath", "Rates\\"), program);
    const bool compliance = h.intSetting("preferences", "EnableComplianceAnalysis", 0) != 0;
    SetInt("MainWiz:AllowCompliance", compliance ? 1 : 0, program);
    // Turned off by force only when the preference disables it; otherwise the stored choice is
    // left as it is.
    if (!compliance) SetInt("MainWiz:Compliance", 0, program);
    // 5. The edition with a fixed coverage, state, location and utilities.
    if (edition == 7) {
        SetInt("MainWiz:Coverage", 0, user);
        SetInt("MainWiz:State", 6, user);
        SetInt("MainWiz:Location", 527, user);
        SetInt("MainWiz:ElecUtility", 502, user);
        SetInt("MainWiz:GasUtility", 502, user);
        const int measuresType = TypeOf("Measures");
        // A failure here is reported but does not make the setup fail. The count keeps a second
        // call from adding another object.
        if (measuresType <= 0 ||
            (ZIV_GetNumObjects(measuresType) == 0 && !ZIV_CreateObject(measuresType, nullptr))) {
            h.messageBox("Error creating Measures component.");
        }
    }
    // 6. The other components.
    bool result = EnsureWizardComponents();
    // 7-9. The preferences the wizard screens read.
    SetInt("MainWiz:DebugID", h.intSetting("preferences", "WizardDebugID", 0), user);
    int allowCustom = 0;
    // A stored value other than 0 is kept; a missing value or 0 is replaced by the preference,
    // which defaults to 1.
    if (!ReadInt("MainWiz:AllowCustWinDoor", &allowCustom) || allowCustom == 0)
        SetInt("MainWiz:AllowCustWinDoor", h.intSetting("preferences", "AllowWizardCustomWindowDoor", 1), user);
    const int showAll = h.intSetting("preferences", "ShowAllWizardScreens", 0);
    // A preference of 0 writes nothing, so the property keeps its own default.
    if (showAll != 0) SetInt("MainWiz:ShowAllScreens", showAll, user);
    // 10. The derived values.
    if (!skipWizardInput) {
        // Passes the result so far into the rules. After a component failure the flag is 0, so
        // EvalWizardInputRulelist only sends the zoning IDs and the result stays false.
        int flag = result ? 1 : 0;
        EvalWizardInputRulelist(&flag);
        result = flag != 0;
    }
    // 11. The status colours of the screens.
    if (result && !skipCreate) h.setWizardTextColors();
    return result;
}

// Marks chosen values as user-defined without supplying new ones. RunBuildingWizard calls it after
// a cancelled dialog as well, so it must not depend on WizardToProject having run.
void PerformPostWizardTweaks() {
    WizardDrivingHooks& h = DrivingHooks();
    const int user = ORLIMO_STATUS_USER_DEFINED;
    GiveStatus("Project:WeatherFile", user);
    int coverage = 0;
    // State and location are marked only when the coverage could be read and is not 2.
    if (ReadInt("MainWiz:Coverage", &coverage) && coverage != 2) {
        GiveStatus("MainWiz:State", user);
        GiveStatus("MainWiz:Location", user);
    }
    // A utility left at 0 by the rules while the user chose a rate.
    const char* const pairs[2][2] = {{"MainWiz:ElecUtility", "MainWiz:ElecRate"},
                                     {"MainWiz:GasUtility", "MainWiz:GasRate"}};
    for (const auto& pair : pairs) {
        int utility = -1;
        // Three things must hold together: the utility reads as 0, its status is not already the
        // user's, and the rate beside it is the user's. A 0 next to a rate filled in by the rules
        // keeps its status.
        if (ReadInt(pair[0], &utility) && utility == 0 && ZIV_GetBDDataStatus(Id(pair[0])) != user &&
            ZIV_GetBDDataStatus(Id(pair[1])) == user)
            GiveStatus(pair[0], user);
    }
    int rules = 0;
    // The preference is tested first, so with compliance analysis off the rules value is not even
    // read.
    if (h.intSetting("preferences", "EnableComplianceAnalysis", 0) != 0 && ReadInt("Project:ComplianceRules", &rules) &&
        rules > 0)
        GiveStatus("Project:ComplianceRules", user);
}

// Drops the folder and the last four characters, which stand for a dot and a three-letter
// extension: "C:/Jobs/Tower.zq2" gives "Tower". A file name of four characters or fewer is
// returned whole.
std::string ProjectFileTitle(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    std::string title = slash == std::string::npos ? path : path.substr(slash + 1);
    if (title.size() > 4) title.resize(title.size() - 4);
    return title;
}


// Keeps the name properties in step when a project gets a new file. The name is adjusted first,
// then the screen may change it, and the final text goes to the marker and the main wizard.
void PromptNewProjectName(const std::string& newPath, const std::string& documentPath,
                          const ProjectNameHooks& hooks) {
    const int user = ORLIMO_STATUS_USER_DEFINED;
    std::string name;
    ReadText("Project:Name", name);
    // Stored before any change below, since the old name cannot be read back later.
    SetText("Project:PreviousName", name, user);
    // The name follows the file only if it matched the old file title. Document "Tower.zq2" with
    // the name "tower" and new path "Annex.zq2" becomes "Annex", while a name the user chose
    // freely is kept.
    if (!newPath.empty() && platform::EqualsNoCase(ProjectFileTitle(documentPath), name)) {
        const std::string title = ProjectFileTitle(newPath);
        if (!title.empty() && SetText("Project:Name", title, user) && hooks.dataModified)
            hooks.dataModified(2, Id("Project:Name"));
    }
    if (hooks.runNameScreen) hooks.runNameScreen();
    std::string result;
    // Read again because the name screen may have edited it.
    ReadText("Project:Name", result);
    // With the marker equal to the name, DecideWizardProjectFile later keeps the current file
    // without asking.
    SetText("Project:NotProjFile", result, user);
    const int mainType = TypeOf("MainWiz");
    // The wizard's name is updated only where a main wizard exists; none is created for it.
    if (mainType > 0 && ZIV_GetNumObjects(mainType) > 0) SetText("MainWiz:Name", result, user);
}

// Builds one text listing the glass entries that break the rule, or an empty text when there are
// none, which CheckWizardGlassSelections takes as no warning.
std::string WizardGlassSelectionsText() {
    const int shellType = TypeOf("ShellWiz");
    const int shells = shellType > 0 ? ZIV_GetNumObjects(shellType) : 0;
    int wizardType = 0;
    // Shell names are listed only for wizard type 1. An unreadable type counts as 0 and leaves
    // them out.
    const bool dd = ReadInt("MainWiz:WizardType", &wizardType) && wizardType == 1;
    const long category = Id("ShellWiz:GTCCategory"), method = Id("ShellWiz:GP_SolSpecMethod");
    const long skyCategory = Id("ShellWiz:GlazingCategory"), skyMethod = Id("ShellWiz:SGP_SolSpecMethod");
    // A method "cannot be read or is empty": no value stored for it.
    auto noMethod = [](long id, int object) {
        std::string text;
        return id <= 0 || ZIV_SetDataString(id, text, 1, 0, -1, object) == 0 || text.empty();
    };
    // Relies on the elements of an array having consecutive IDs: with ID 500 and 3 elements,
    // element 3 is 502. An element past the end gives 0, which the callers skip.
    auto elementId = [](long id, int j) {
        // Element j (from 1) of an array property; a single value is entry 1.
        return ZIV_GetNumElements(id) >= j ? id + (j - 1) : (j == 1 ? id : 0);
    };
    std::string list;
    for (int i = 0; i < shells; ++i) {
        bool shellListed = false;
        // Called before each entry but writes the shell's name once, so a shell without findings
        // leaves no heading.
        auto shellLine = [&] {
            if (!dd || shellListed) return;
            std::string name;
            ReadText("ShellWiz:Name", name, i);
            list += "\n    " + name;
            shellListed = true;
        };
        for (int j = 1; j <= 3; ++j) {
            const long c = category > 0 ? elementId(category, j) : 0;
            const long m = method > 0 ? elementId(method, j) : 0;
            int value = 0;
            // An entry counts only when its category is 99 and no method is stored. A method ID of
            // 0 also means no method, so a category without a matching method element is listed.
            if (c > 0 && ZIV_SetDataInteger(c, &value, 0, -1, i) && value == 99 && noMethod(m, i)) {
                shellLine();
                list += "\n        Window Glass #" + std::to_string(j);
            }
        }
        int value = 0;
        // The skylight has a single category per shell, so it is checked once, outside the loop
        // over the three window glasses.
        if (skyCategory > 0 && ZIV_SetDataInteger(skyCategory, &value, 0, -1, i) && value == 99 &&
            noMethod(skyMethod, i)) {
            shellLine();
            list += "\n        Skylight Glass";
        }
    }
    if (list.empty()) return std::string();
    return "New restrictions have been placed on selections for glass conductance and solar transmittance "
           "input methods.  The following user-specified glass property selections violate these new "
           "restrictions:" +
           list + "\n\nIt is recommended that you review and revise these inputs in the wizard and re-generate "
                  "your building model.";
}

void CheckWizardGlassSelections() {
    const std::string text = WizardGlassSelectionsText();
    if (!text.empty()) DrivingHooks().warningBox(text);
}

// Tries numbered keys from 1 to 100 and gives up after six misses in a row, so small gaps are
// allowed. With only keys 1 and 5 usable, 2 to 4 are skipped, 5 resets the count, and the search
// ends after 11.
bool LoadWizardSimLibraries() {
    WizardDrivingHooks& h = DrivingHooks();
    int misses = 0;
    for (int n = 1; n <= 100 && misses < 6; ++n) {
        const std::string key = "WizSimLibrary" + std::to_string(n);
        const std::string value = h.setting("files", key, "");
        // A key without a value is not turned into a path and counts as a miss.
        const std::string path = value.empty() ? std::string() : h.absoluteSetting("files", key, "");
        if (!path.empty() && h.fileExists(path)) {
            // A library that exists but cannot be read is reported and still resets the misses, so
            // the files after it get their turn. The function returns true either way.
            if (ZIV_ReadOrbSimLibraryFile(path.c_str(), 0) == 0) h.messageBox(ZIV_GetLastError());
            misses = 0;
        } else {
            ++misses;
        }
    }
    return true;
}

// Rebuilds the list for one dependency value. The overwrite comes first, so a false from a later
// step leaves a list that has already been changed.
bool LoadFileSymbolList(long id, int dependencyValue, int firstValue, const std::string& folder,
                        const std::string& pattern, const char* prompt) {
    if (ZIV_OverwriteSymbolList(id, 1) == 0) return false;
    if (ZIV_AddSymbolDepList(id, dependencyValue, -1.0, -1.0) == 0) return false;
    int next = firstValue;
    if (prompt) {
        // The prompt takes firstValue and the files follow it: with firstValue 0 they start at 1,
        // or at 0 when there is no prompt.
        if (ZIV_AddSymbol(id, next, prompt) == 0) return false;
        ++next;
    }
    // A result of 0 still counts as success; only a negative one fails.
    return ZIV_AddFilesToSymbolList(id, folder.c_str(), pattern.c_str(), next) >= 0;
}

}  // namespace wizards
