// The frame's reactions to changed building-database values.
#include "wizards/data_modified.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "bd_access.h"
#include "orlimo/orlimo.h"
#include "quorvel/quorvel.h"
#include "wizards/wizard_driving.h"

namespace wizards {

namespace {

// The reactions store their values under this status, and the clearing functions reset only values
// that carry it, so calculated and default values are left alone.
constexpr int kUser = ORLIMO_STATUS_USER_DEFINED;

// The identifiers the reactions compare with, looked up once: the handler
// runs on every change.
struct Ids {
    // Zero stands for an identifier that has not been looked up. The range tests and Same()
    // require a positive identifier before they compare, so a missing property cannot match.
    long render3d = 0, render3dMethod = 0, background3d = 0, projectName = 0, weatherFile = 0, manip3d = 0,
         compliance = 0, footprint = 0, zoning = 0, gtcFile = 0, dgtcFile = 0, glazingType = 0, elecRate = 0,
         gasRate = 0, skylightRun = 0;
    // These are component type numbers, compared with the changed identifier divided by 1000000,
    // not full property identifiers.
    int erate = 0, frate = 0, hvac = 0;
    // The position in this array is the row used in HeatPumpState: 0 is the library, 6 the
    // selected item. Reordering the names in TheIds without the state table would store wrong
    // states.
    long hp[7] = {};
    bool ready = false;
};

// Fills one static record and returns a reference to it. Until Project:Name resolves to a positive
// identifier, the lookups are repeated on each call. Callers can therefore receive a record that
// is not ready, which ClassifyDataModified checks before using it.
const Ids& TheIds() {
    static Ids ids;
    if (ids.ready) return ids;
    auto id = [](const char* n) { return ZIV_GetDatabaseID(n); };
    ids.render3d = id("Project:Render3DObjtype");
    ids.render3dMethod = id("Project:Render3DMethod");
    ids.background3d = id("Project:Background3D");
    ids.projectName = id("Project:Name");
    ids.weatherFile = id("Project:WeatherFile");
    ids.manip3d = id("Project:Manip3DMethod");
    ids.compliance = id("Project:ComplianceRules");
    ids.footprint = id("ShellWiz:Footprint");
    ids.zoning = id("ShellWiz:ZoningPattern");
    ids.gtcFile = id("ShellWiz:GTC_WindowFile");
    ids.dgtcFile = id("ShellWiz:DGTC_WindowFile");
    ids.glazingType = id("ShellWiz:GlazingType");
    ids.elecRate = id("MainWiz:ElecRate");
    ids.gasRate = id("MainWiz:GasRate");
    ids.skylightRun = id("Project:SRR_PR_PerformRun");
    ids.erate = ZIV_GetDBComponentID("ERateWiz");
    ids.frate = ZIV_GetDBComponentID("FRateWiz");
    ids.hvac = ZIV_GetDBComponentID("HVACWiz");
    const char* hp[7] = {"HVACWiz:Lib_HP_WhichLib",   "HVACWiz:Lib_HP_MainMode",   "HVACWiz:Lib_HP_CoolCapRng",
                         "HVACWiz:Lib_HP_HeatCapRng", "HVACWiz:Lib_HP_CoolEffRng", "HVACWiz:Lib_HP_HeatEffRng",
                         "HVACWiz:Lib_HP_SelItem"};
    for (int i = 0; i < 7; ++i) ids.hp[i] = id(hp[i]);
    // Only a loaded definition is kept.
    ids.ready = ids.projectName > 0;
    return ids;
}

// The same property (any element).
bool Same(long id, long property) { return property > 0 && id / 1000 == property / 1000; }

// The heat-pump state by changed property: user value, else not user defined.
void HeatPumpState(long d, const Ids& ids) {
    // Each row belongs to one entry of ids.hp; the first column applies when the value is user
    // defined, the second when it is not. A library chosen by the user (row 0) gives state 2 and a
    // reset one gives 0; a chosen item (row 6) gives 5 and a reset one 4.
    static const int kState[7][2] = {{2, 0}, {2, 1}, {3, 2}, {3, 2}, {4, 3}, {4, 3}, {5, 4}};
    int row = -1;
    for (int i = 0; i < 7; ++i)
        if (Same(d, ids.hp[i])) row = i;
    if (row < 0) return;
    // The last three digits of an identifier are the element, so a change ending in 002 updates
    // element 2 of the state and of the validity flag.
    const int e = static_cast<int>(d % 1000);
    const bool user = ZIV_GetBDDataStatus(d) == kUser;
    const long state = bd::Id("HVACWiz:Lib_HP_DlgState");
    int value = kState[row][user ? 0 : 1];
    if (state > 0) ZIV_SetBDData(state + e, 0, &value, 0, -1, kUser);
    // Only a change of the selected item goes on to the library check; the other six properties
    // affect the dialog state alone.
    if (row != 6) return;
    std::string library, item, name;
    // Despite its name this call reads: it fills the string from the database. The same holds for
    // the other ZIV_SetData calls here, while ZIV_SetBDData writes.
    ZIV_SetDataString(ids.hp[0] + e, library, 1, 0, -1, -1);
    ZIV_SetDataString(ids.hp[6] + e, item, 1, 0, -1, -1);
    bd::ReadText("HVACWiz:Lib_HP_Name", name);
    // The library is searched only when both names are filled in, because the conditions are
    // tested from left to right. The result is an int since it is stored below through a pointer
    // as integer data.
    int valid = !library.empty() && !item.empty() &&
                        ZIV_OrbSimLibraryItemExists(library.c_str(), item.c_str(), name.c_str())
                    ? 1
                    : 0;
    const long validId = bd::Id("HVACWiz:Lib_HP_SelValid");
    if (validId > 0) ZIV_SetBDData(validId + e, 0, &valid, 0, -1, kUser);
}

// The rate selection's value: the symbol's value, or the number a text
// saved before the selection was a symbol holds.
bool ReadRateValue(long id, int* rate) {
    // The integer is tried first and the text only when that fails. Text such as "12" gives 12,
    // while text without a leading number gives 0, which both callers reject with their range of 1
    // to 1000.
    if (ZIV_SetDataInteger(id, rate, 0, -1, -1)) return true;
    std::string text;
    if (!ZIV_SetDataString(id, text, 1, 0, -1, -1)) return false;
    *rate = std::atoi(text.c_str());
    return true;
}

// Choosing a rate from 1 to 1000 while the utility is 0 makes the user's own rate component
// superfluous. The function finds it through the user rate reference, resets the reference and
// deletes the component. Any failed read or a reference below 1 leaves everything as it was.
void RateChanged(long d, const Ids& ids) {
    const bool electric = Same(d, ids.elecRate);
    const long rateId = electric ? ids.elecRate : ids.gasRate;
    int utility = 0;
    int rate = 0;
    if (!bd::ReadInt(electric ? "MainWiz:ElecUtility" : "MainWiz:GasUtility", &utility)) return;
    if (!ReadRateValue(rateId, &rate)) return;
    const char* refName = electric ? "MainWiz:UserElecRate" : "MainWiz:UserFuelRate";
    const long ref = bd::Id(refName);
    int referenced = 0;
    if (utility != 0 || rate < 1 || rate > 1000 || ref <= 0) return;
    if (!ZIV_SetDataInteger(ref, &referenced, 0, -1, -1) || referenced < 1) return;
    const int type = electric ? ids.erate : ids.frate;
    int status = 0;
    // The component number was copied into referenced beforehand, because this reset replaces the
    // stored reference. The reference is reset before the deletion, so it does not point at a
    // component that is being removed.
    ZIV_DefaultProperty(ref, &status);
    // The reference counts components from 1.
    if (type > 0 && referenced <= ZIV_GetNumObjects(type)) ZIV_DeleteObject(type, referenced - 1);
}

// Editing a rate component while a rate from 1 to 1000 is selected switches the utility from 0 to
// -1. Later edits then stop at the utility test, so the switch is made once and not on each
// change.
void RateComponentChanged(long d, const Ids& ids) {
    // ClassifyDataModified lets only the two rate component types through to here, so whatever is
    // not electric is gas.
    const bool electric = d / 1000000 == ids.erate;
    int utility = 0;
    int rate = 0;
    if (!bd::ReadInt(electric ? "MainWiz:ElecUtility" : "MainWiz:GasUtility", &utility) || utility != 0) return;
    if (!ReadRateValue(electric ? ids.elecRate : ids.gasRate, &rate)) return;
    if (rate >= 1 && rate <= 1000) bd::SetInt(electric ? "MainWiz:ElecUtility" : "MainWiz:GasUtility", -1, kUser);
}

// Counts the CustomZone children of the active shell. An unknown type or no active shell gives 0,
// which callers can pass on as the number of existing zones.
int CustomZoneCount() {
    const int shell = bd::TypeOf("ShellWiz"), zone = bd::TypeOf("CustomZone");
    const int active = shell > 0 ? ZIV_GetActiveObjectIndex(shell) : -1;
    return active < 0 || zone <= 0 ? 0 : ZIV_GetNumChildren(shell, active, 0, zone);
}

// A footprint of 999 means a custom one. The first time it is chosen the user picks a starting
// point, and afterwards the polygon editor opens directly. Any other value discards custom data
// left from before.
void FootprintStep(const DataModifiedServices& s) {
    int footprint = 0, custom = 0;
    bd::ReadInt("ShellWiz:Footprint", &footprint);
    const bool hasCustom = bd::ReadInt("ShellWiz:CustomFootprint", &custom) && custom != 0;
    if (footprint == 999 && !hasCustom) {
        int choice = kFootprintFromCurrent;
        // A true result means the user chose a starting point. Otherwise the previous footprint is
        // put back and the rules are evaluated on the restored values, all before the wait cursor
        // is removed.
        if (!s.footprintInit(choice)) {
            s.waitCursor(true);
            // With -1 the function reads the zoning pattern itself, so a custom zoning is
            // discarded along with the footprint.
            ClearCustomFootprint(true, -1);
            {
            int evaluate = 1;
            EvalWizardInputRulelist(&evaluate);
        }
            s.waitCursor(false);
            return;
        }
        if (choice == kFootprintBlank) bd::SetInt("ShellWiz:NumFloorVertices", 0, kUser);
    }
    if (footprint == 999) {
        s.polygonEditor(1, "Custom Building Footprint");
        return;
    }
    // The new footprint stays selected, so nothing is restored here. The pattern is passed along
    // because a zoning of 999 has to be cleared as well.
    if (hasCustom) {
        int pattern = -1;
        bd::ReadInt("ShellWiz:ZoningPattern", &pattern);
        ClearCustomFootprint(false, pattern);
    }
}

// Handles three cases of the new pattern: 999 is custom, 998 is by activity area, and the rest are
// fixed patterns. The custom flag tells whether zones were set up already, and the last pattern
// tells which of the two special kinds they came from.
void ZoningStep(const DataModifiedServices& s) {
    int z = 0, c = 0, l = 0;
    bd::ReadInt("ShellWiz:ZoningPattern", &z);
    const bool custom = bd::ReadInt("ShellWiz:CustomZoning", &c) && c != 0;
    const bool lastRead = bd::ReadInt("ShellWiz:LastZoningPattern", &l);
    // Only a change from 999 to 998 or back asks this question. A refusal stores the last pattern
    // again; consent rebuilds the child zones and continues with the steps for the new pattern.
    if (lastRead && ((z == 999 && l == 998) || (z == 998 && l == 999))) {
        if (!s.yesNo("Switching between '- custom -' and 'By Activity Area' zoning patterns will cause the current "
                     "zoning information to be re-initialized.\n\nProceed with this change?",
                     "Confirm Zoning Pattern Change", true, 1)) {
            bd::SetInt("ShellWiz:ZoningPattern", l, kUser);
            return;
        }
        CreateChildZones(0, CustomZoneCount());
    }
    if (z != 999 && z != 998) {
        if (custom) {
            // The question is put only when the pattern just left was 998, since the tests before
            // it end the condition otherwise.
            if (lastRead && l == 998 && s.yesNo("Restore default activity area data?", "Restore Data", false, 1))
                DefaultActivityAreaData();
            // The user has already chosen the new pattern, so only the custom flag is cleared and
            // no earlier pattern is restored.
            ClearCustomZoning(false);
        }
        return;
    }
    if (z == 998) {
        if (!custom) {
            const int n = CustomZoneCount();
            if (n > 0) CreateChildZones(0, n);
            DefaultActivityAreaData();
            {
            int evaluate = 1;
            EvalWizardInputRulelist(&evaluate);
        }
        }
        s.buttonAction(119);
        return;
    }
    if (!custom) {
        // The zones are counted before the dialog so that the same number serves both the dialog
        // and the creation of child zones.
        const int n = CustomZoneCount();
        int choice = kZoningFromPattern;
        if (!s.zoningInit(n, choice)) {
            s.waitCursor(true);
            ClearCustomZoning(true);
            {
            int evaluate = 1;
            EvalWizardInputRulelist(&evaluate);
        }
            s.waitCursor(false);
            return;
        }
        // The flag is 1 to build zones from the pattern and 0 for a blank start. Any other choice
        // leaves the existing zones for the editor.
        if (choice == kZoningFromPattern) CreateChildZones(1, n);
        if (choice == kZoningBlank) CreateChildZones(0, n);
    }
    s.polygonEditor(2, "Custom Building Zoning");
}

// A report name from the symbol list names a file of the import folder only.
bool PlainReportName(const std::string& name) {
    // Both kinds of separator are refused, and so is a double dot anywhere: "Pane1" passes, while
    // "sub/Pane1" and "Pane..1" do not.
    return name.find_first_of("/\\") == std::string::npos && name.find("..") == std::string::npos;
}

// First decides whether the change is a report choice at all and returns quietly if not. From
// there on, each failure shows a message and resets the property to its default, so an unusable
// report does not stay selected; a successful import keeps the selection.
void WindowReportStep(long d, const Ids& ids, const DataModifiedServices& s) {
    // A report chosen from a file list has a value of 99 or more; a
    // selection held as text (a name saved before the list held it) names
    // the report itself.
    int type = -1, error = 1;
    ZIV_GetBDData(d, &type, nullptr, &error, -1);
    if (type == 0 || type == 2) {
        int value = 0;
        if (!ZIV_SetDataInteger(d, &value, 0, -1, -1) || value < 99) return;
    } else {
        std::string text;
        if (!ZIV_SetDataString(d, text, 1, 0, -1, -1) || text.empty()) return;
    }
    // A glazing type counts as a report only when the category of the same element is 98. Other
    // categories use this property for ordinary choices, which must not be reset.
    if (Same(d, ids.glazingType)) {
        const long category = bd::Id("ShellWiz:GlazingCategory");
        int c = 0;
        if (category <= 0 || !ZIV_SetDataInteger(category + d % 1000, &c, 0, -1, -1) || c != 98) return;
    }
    const std::string title = s.applicationTitle();
    auto reset = [d] {
        int status = 0;
        ZIV_DefaultProperty(d, &status);
    };
    std::string name;
    if (!ZIV_SetDataString(d, name, 1, 0, -1, -1) || name.empty()) {
        s.message("Unable to retrieve Paneview Report file name", title, 0);
        reset();
        return;
    }
    const std::string path = s.absolutePathSetting("paths", "WindowImportPath", "WindowImport\\") + name + ".txt";
    // The name is tested before the file, so no file lookup is made for a refused name. Both cases
    // give the same message.
    if (!PlainReportName(name) || !s.fileExists(path)) {
        s.message("Paneview Report file not found:\n   " + path, title, 0);
        reset();
        return;
    }
    std::string errors;
    int count = 0;
    if (s.importWindowReport(path, errors, count)) return;
    // A failed import with a count lists the parsing errors; a failed import without one has
    // nothing to list and gets a general message.
    if (count > 0) {
        char text[128];
        std::snprintf(text, sizeof text, "%d Error(s) Encountered Parsing Window Report File:", count);
        s.showErrorList("Window Report File Errors", text, errors);
    } else {
        s.message("Unknown error encountered parsing Paneview Report file:\n   " + path, title, 0);
    }
    reset();
}

}  // namespace

// Maps an identifier to one reaction, the first test that matches winning. Single properties are
// compared exactly, so only their first element reacts, while ranges and Same() also accept
// further elements.
DataReaction ClassifyDataModified(long d) {
    const Ids& ids = TheIds();
    if (!ids.ready || d <= 0) return DataReaction::None;
    if ((ids.render3d > 0 && d >= ids.render3d && d < ids.render3d + 100) || d == ids.render3dMethod ||
        d == ids.background3d)
        return DataReaction::Render3D;
    if (d == ids.projectName) return DataReaction::ProjectName;
    if (d == ids.weatherFile) return DataReaction::WeatherFile;
    if (d == ids.manip3d) return DataReaction::Manip3D;
    if (d == ids.compliance) return DataReaction::ComplianceRules;
    if (d == ids.footprint) return DataReaction::Footprint;
    if (d == ids.zoning) return DataReaction::ZoningPattern;
    const bool windowFile = (ids.gtcFile > 0 && d >= ids.gtcFile && d <= ids.gtcFile + 2) ||
                            (ids.dgtcFile > 0 && d >= ids.dgtcFile && d <= ids.dgtcFile + 2);
    if (windowFile || Same(d, ids.glazingType)) return DataReaction::WindowReport;
    if (d == ids.elecRate || d == ids.gasRate) return DataReaction::Rate;
    // The digits above the last six are the component type: 5000123 belongs to type 5. Any
    // property of a rate component therefore counts, not just particular ones.
    const long type = d / 1000000;
    if ((ids.erate > 0 && type == ids.erate) || (ids.frate > 0 && type == ids.frate)) return DataReaction::RateComponent;
    if (type == ids.hvac)
        for (long hp : ids.hp)
            if (Same(d, hp)) return DataReaction::HeatPumpLibrary;
    if (Same(d, ids.skylightRun)) return DataReaction::SkylightRun;
    return DataReaction::None;
}

// The document is marked as modified for any change, but only a wParam of 2, the code the profiles
// dialog sends to its frame, leads to a reaction. Each path returns 1, which the sender can take
// as handled.
long OnDataModified(unsigned long wParam, long d, const DataModifiedServices& s) {
    // This is the one service tested before use; the others called below must be set by the
    // caller.
    if (s.setDocumentModified) s.setDocumentModified(true);
    if (wParam != 2) return 1;
    const DataReaction r = ClassifyDataModified(d);
    if (r == DataReaction::None) return 1;
    const Ids& ids = TheIds();
    switch (r) {
        case DataReaction::Render3D: s.invalidateGeometry(); break;
        case DataReaction::ProjectName: s.updateProjectItemText(); break;
        case DataReaction::WeatherFile:
            if (s.yesNo(s.uiString(10, 192) + s.uiString(10, 193) + s.uiString(10, 194), s.applicationTitle(), false,
                        2))
                s.openDesignDayDialog();
            break;
        case DataReaction::Manip3D: {
            int method = 0;
            if (ZIV_SetDataInteger(d, &method, 0, -1, -1)) s.setManip3DMethod(method);
            break;
        }
        case DataReaction::ComplianceRules:
            s.waitCursor(true);
            s.loadComplianceRuleset();
            s.waitCursor(false);
            break;
        case DataReaction::Footprint: FootprintStep(s); break;
        case DataReaction::ZoningPattern: ZoningStep(s); break;
        case DataReaction::WindowReport: WindowReportStep(d, ids, s); break;
        case DataReaction::Rate: RateChanged(d, ids); break;
        case DataReaction::RateComponent: RateComponentChanged(d, ids); break;
        case DataReaction::HeatPumpLibrary: HeatPumpState(d, ids); break;
        case DataReaction::SkylightRun: s.updateSkylightReportAccess(); break;
        case DataReaction::None: break;
    }
    return 1;
}

// Resets the user-defined vertices and the custom flag. With restoreLast it also brings back the
// last footprint and its dimensions. The second argument is the zoning pattern in force, or -1 to
// have it read here.
void ClearCustomFootprint(bool restoreLast, int p) {
    const long x = bd::Id("ShellWiz:FloorVertX"), y = bd::Id("ShellWiz:FloorVertY");
    int status = 0;
    for (long id : {x, y}) {
        const int n = id > 0 ? ZIV_GetNumElements(id) : 0;
        for (int e = 0; e < n; ++e)
            if (ZIV_GetBDDataStatus(id + e) == kUser) ZIV_DefaultProperty(id + e, &status);
    }
    if (ZIV_GetBDDataStatus(bd::Id("ShellWiz:CustomFootprint")) == kUser) bd::SetInt("ShellWiz:CustomFootprint", 0, kUser);
    if (restoreLast) {
        int last = 0;
        if (bd::ReadInt("ShellWiz:LastFootprint", &last))
            bd::SetInt("ShellWiz:Footprint", last, kUser);
        else
            bd::RestoreDefault("ShellWiz:Footprint");
        const long lx = bd::Id("ShellWiz:LastX"), ly = bd::Id("ShellWiz:LastY");
        const long sx = bd::Id("ShellWiz:X"), sy = bd::Id("ShellWiz:Y");
        const long pairs[2][2] = {{lx, sx}, {ly, sy}};
        for (const auto& pair : pairs) {
            if (pair[0] <= 0 || pair[1] <= 0) continue;
            // The two arrays may differ in length, so the shorter one limits the copy.
            const int n = std::min(ZIV_GetNumElements(pair[0]), ZIV_GetNumElements(pair[1]));
            for (int e = 0; e < n; ++e) {
                float v = 0;
                // Only dimensions the user had entered are copied back; the others keep their
                // present values.
                if (ZIV_GetBDDataStatus(pair[0] + e) == kUser && ZIV_SetDataFloat(pair[0] + e, &v, 0, 0, -1))
                    ZIV_SetBDData(pair[1] + e, 1, &v, 0, -1, kUser);
            }
        }
    }
    if (p == -1) bd::ReadInt("ShellWiz:ZoningPattern", &p);
    // Custom zones were drawn for the footprint being discarded, so pattern 999 goes with it.
    // Pattern 998 is left as it is.
    if (p == 999) ClearCustomZoning(true);
}

// Clears the flag in both cases, and with restore also returns to the last pattern that was not
// custom, or to the default if none can be read.
void ClearCustomZoning(bool restore) {
    if (ZIV_GetBDDataStatus(bd::Id("ShellWiz:CustomZoning")) == kUser) bd::SetInt("ShellWiz:CustomZoning", 0, kUser);
    if (!restore) return;
    int last = 0;
    if (bd::ReadInt("ShellWiz:LastNonCustomZP", &last))
        bd::SetInt("ShellWiz:ZoningPattern", last, kUser);
    else
        bd::RestoreDefault("ShellWiz:ZoningPattern");
}

void CreateChildZones(int flag, int existing) { RuleProc_CreateChildZones(flag, existing); }

void DefaultActivityAreaData() {
    // The array size must equal the number of names. A spare slot would hold a null pointer, which
    // the string concatenation below cannot take.
    static const char* const kNames[23] = {
        "ActAreaType",   "PercentArea",   "OccupDensity",   "SensOccHtGain", "LatOccHtGain",   "WaterHeating",
        "LightIntensity", "TaskIntensity", "PlugIntensity", "Ventilation",   "Infiltration",   "UnoccOccup",
        "UnoccLights",   "UnoccTaskLts",  "UnoccPlugLds",   "Schedule",      "PrimFirstFloor", "PrimarilyCore",
        "PrimarilyPerim", "ActAreaX",     "ActAreaY",       "ActAreaWidth",  "ActAreaDepth"};
    int status = 0;
    for (const char* name : kNames) {
        const long id = bd::Id((std::string("ShellWiz:") + name).c_str());
        // An unknown property counts as having no elements and is passed over, so one missing name
        // does not stop the reset of the rest.
        const int n = id > 0 ? ZIV_GetNumElements(id) : 0;
        for (int e = 0; e < n; ++e) ZIV_DefaultProperty(id + e, &status);
    }
}

}  // namespace wizards
