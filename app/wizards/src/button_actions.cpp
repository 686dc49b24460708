// The wizard screens' button actions: the tables of screens, the new
// components of the design-development navigator, schedule seasons, file
// choices and the heat-pump library selection.
#include "wizards/button_actions.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "bd_access.h"
#include "orlimo/orlimo.h"
#include "platform/helpers.h"
#include "wizards/data_modified.h"
#include "wizards/measure_runs.h"
#include "wizards/wizard_driving.h"

namespace wizards {

namespace {

// Carries out the button commands of the wizard screens. OnButtonAction splits the command word,
// then either fills a ScreenCall from a table and runs that screen, or hands over to the helper
// for that group of commands. The helpers work on the active components of the building database
// through the bd functions, and reach dialogs, rule lists and message boxes through the
// ButtonActionServices they are given. Season edits work on a SeasonColumns object instead, which
// is saved before a step and restored when the step fails. Heat-pump choices are found by
// comparing the library properties before and after their screen.
constexpr int kIdOk = 1;
constexpr int kUser = ORLIMO_STATUS_USER_DEFINED;

// The format must hold a single int conversion: "EL%d " with 3 gives "EL3 ". The buffer keeps at
// most 63 characters of the result.
std::string Format1(const std::string& format, int n) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format.c_str(), n);
    return buffer;
}

// Counts the FacetWiz children of the active ShellWiz. An unknown type or no active shell gives 0
// as well, so callers can't tell those cases from a shell without facets.
int FacetCount() {
    const int shell = bd::TypeOf("ShellWiz"), facet = bd::TypeOf("FacetWiz");
    if (shell <= 0 || facet <= 0) return 0;
    const int active = ZIV_GetActiveObjectIndex(shell);
    return active < 0 ? 0 : ZIV_GetNumChildren(shell, active, 0, facet);
}

// Same count for CustomZone children. ZoningScreens and CustomZones pass it to CreateChildZones as
// the upper end of a range starting at 1.
int CustomZoneCount() {
    const int shell = bd::TypeOf("ShellWiz"), zone = bd::TypeOf("CustomZone");
    if (shell <= 0 || zone <= 0) return 0;
    const int active = ZIV_GetActiveObjectIndex(shell);
    return active < 0 ? 0 : ZIV_GetNumChildren(shell, active, 0, zone);
}

// The facet question of the custom geometry steps (No stops).
bool AskFacets(const ButtonActionServices& s, int facets, int middle, const std::string& what) {
    // Without facets there is nothing to ask about, and the step goes ahead. With facets the user
    // has to agree first.
    if (facets <= 0) return true;
    // String 237 is the wording for exactly one facet, 228 the one for several; both take the
    // count.
    const std::string first = s.uiString(10, facets > 1 ? 228 : 237);
    std::string text = Format1(first, facets);
    const std::string second = s.uiString(10, middle), third = s.uiString(10, 232);
    // Each of the two texts names the step once (%s).
    auto put = [&](std::string t) {
        // Replaces the first "%s" by hand, so a text without the marker passes through unchanged
        // and the step's name is never read as a format.
        const auto at = t.find("%s");
        if (at != std::string::npos) t.replace(at, 2, what);
        return t;
    };
    text += put(second) + put(third);
    return s.yesNo(text, s.applicationTitle(), true, 1);
}

// The counterpart of AskFacets: here the question comes up when the active shell has no facets,
// and its text is strings 233 to 236 joined in order.
bool AskNoFacets(const ButtonActionServices& s) {
    if (FacetCount() > 0) return true;
    std::string text;
    for (int i = 233; i <= 236; ++i) text += s.uiString(10, i);
    return s.yesNo(text, s.applicationTitle(), false, 1);
}

// Returns 0 only when the component's screen closes with something other than OK. A cancelled
// creation, an unknown type or an action without a screen gives 1.
long DDScreenAction(int action, int high, const ButtonActionServices& s) {
    const bool shell = action == 104;
    // Only the shell and air-side buttons can create a component, and only when the high word is
    // 1. Otherwise the screen opens on the component that is already active.
    if ((action == 104 || action == 105) && high == 1) {
        const char* type = shell ? "ShellWiz" : "HVACWiz";
        const int t = bd::TypeOf(type);
        if (t <= 0) return 1;
        // The proposed number is the count of existing components plus one, so with two shells
        // present the third is offered as "EL3 ".
        const DDNewComponentName n = DDDefaultComponentName(shell, ZIV_GetNumObjects(t) + 1);
        const std::string name = ZIV_GetDefaultComponentName(t, n.name.c_str());
        if (!s.createComponent(type, name, n.prefix, n.patterns)) return 1;
        // The component's Name property carries the name the dialog gave it
        // (the conversion and the captions read the property).
        int error = 0;
        // Relies on createComponent leaving the new component active; the name is read back from
        // that object, because the user may have changed the proposal in the dialog.
        const char* made = ZIV_GetObject(t, &error, ZIV_GetActiveObjectIndex(t));
        const std::string nameProperty = std::string(type) + ":Name";
        if (made) bd::SetText(nameProperty.c_str(), made, kUser);
        if (shell) {
            const long id = bd::Id("ShellWiz:DfltZnGrpName");
            const int count = id > 0 ? ZIV_GetNumElements(id) : 0;
            // Array elements have consecutive ids, so id + e addresses element e. Empty or
            // unreadable elements are skipped, and an element is written only when the prefix
            // replacement yields a text, which keeps the others as they are.
            for (int e = 0; e < count; ++e) {
                std::string text;
                if (!ZIV_SetDataString(id + e, text, 1, 0, -1, -1) || text.empty()) continue;
                const std::string replaced = ZIV_ReplaceStringPrefix(text, n.prefix, n.patterns);
                if (!replaced.empty()) ZIV_SetBDData(id + e, 3, replaced.c_str(), 0, -1, kUser);
            }
            bd::RestoreDefault("ShellWiz:BldgCoordReset");
            s.waitCursor(true);
            // ForceZoning is 1 only while the WizardInput rules run. It goes back to 0 with
            // program-default status right afterwards, so later evaluations don't see the flag and
            // it doesn't count as a user entry.
            bd::SetInt("ShellWiz:ForceZoning", 1, kUser);
            s.evalRuleList("WizardInput");
            bd::SetInt("ShellWiz:ForceZoning", 0, ORLIMO_STATUS_PROGRAM_DEFAULT);
            s.waitCursor(false);
        } else {
            s.waitCursor(true);
            s.evalRuleList("WizardInput");
            s.waitCursor(false);
        }
    }
    int first = 0;
    // Only the project screen (103) looks at FirstTimeDDWiz; it decides whether the closing button
    // reads "Continue to Navigator" or "Return to Navigator".
    const bool firstTime = action == 103 && bd::ReadInt("MainWiz:FirstTimeDDWiz", &first) && first > 0;
    std::string name;
    if (action == 104) bd::ReadText("ShellWiz:Name", name);
    if (action == 105) bd::ReadText("HVACWiz:Name", name);
    ScreenCall call;
    if (!DDComponentScreen(action, s.applicationTitle(), firstTime, name, call)) return 1;
    return s.runScreen(call) == kIdOk ? 1 : 0;
}

// Ends without a message when the action has no file choice, the folder is missing or the dialog
// is cancelled. Only a file outside a required folder is answered with a refusal.
void FileChoiceAction(int action, const ButtonActionServices& s) {
    const FileChoice* c = FileChoiceOf(action);
    if (!c) return;
    const std::string folder = s.absolutePathSetting("paths", c->pathKey, c->pathDefault);
    if (folder.empty() || !s.folderExists(folder)) return;
    std::string initial;
    // Only a save dialog starts with the current property value; an open dialog starts with an
    // empty name.
    if (c->save) bd::ReadText(c->property, initial);
    std::string chosen;
    if (!s.fileDialog(*c, folder, initial, chosen) || chosen.empty()) return;
    std::string below;
    const bool inside = PathBelowFolder(chosen, folder, below);
    if (!inside && c->mustBeInside) {
        s.message(WeatherFolderRefusal(folder), s.applicationTitle(), 0);
        return;
    }
    // The path is shortened only when the file lies below the folder and the choice asks for it; a
    // file elsewhere keeps its full path. The document is marked modified and the screen told of
    // the change only after the write succeeded.
    const std::string value = inside && c->stripFolder ? below : chosen;
    if (bd::SetText(c->property, value, kUser)) {
        s.setDocumentModified();
        s.postDataChanged(bd::Id(c->property));
    }
}

// Type, height and width must be readable and above zero, otherwise the button does nothing.
// MultiScrnDetails only has to be readable, since 0 is a valid value that selects the
// single-screen form below.
void MeasureDetails(const ButtonActionServices& s) {
    int type = 0, h = 0, w = 0, m = 0;
    if (!bd::ReadInt("Measure:Type", &type) || type <= 0) return;
    if (!bd::ReadInt("Measure:EEMDetailsDlgHt", &h) || h <= 0) return;
    if (!bd::ReadInt("Measure:EEMDetailsDlgWd", &w) || w <= 0) return;
    if (!bd::ReadInt("Measure:MultiScrnDetails", &m)) return;
    int areaW = 0, areaH = 0;
    s.workArea(areaW, areaH);
    // The dialog is refused when either dimension exceeds the work area; a dialog of exactly the
    // work area's size still opens. The message gets the needed size first, then the available
    // one.
    if (areaW < w || areaH < h) {
        const std::string format = s.uiString(10, 26);
        char buffer[512];
        std::snprintf(buffer, sizeof buffer, format.c_str(), w, h, areaW, areaH);
        s.message(buffer, s.applicationTitle(), 0);
        return;
    }
    s.setStatusText(s.uiString(46, 2));
    const bool installed = s.installMeasureRunForDisplay();
    // Cleared before the check of the result, so the progress text doesn't stay in the status bar
    // when installing the run fails.
    s.setStatusText("");
    if (!installed) return;
    ScreenCall call;
    call.objectType = "Measure";
    call.caption = s.uiString(10, 27);
    call.height = h;
    call.width = w;
    call.icon = 376;
    call.mode = 3;
    // Below 1 the screen number comes from one property. Otherwise the call names the index, id
    // and array properties, and the screens are taken from those.
    if (m < 1) {
        int screen = 0;
        bd::ReadInt("Measure:EEMDetailsDlgID", &screen);
        call.screen = screen;
    } else {
        call.indexProperty = "Measure:ScreenIDArrIdx";
        call.screenProperty = "Measure:ScreenIDArrID";
        call.screenArrayProperty = "Measure:ScreenIDArray";
        call.multiScreen = true;
    }
    s.runScreen(call);
    s.setStatusText(s.uiString(46, 3));
    // Runs however the screen was closed, because the result of runScreen isn't looked at here.
    s.storeMeasureRunChanges();
    s.setStatusText("");
}

void GasBilling(int action, const ButtonActionServices& s) {
    const bool proto = action == 100;
    const std::string list = proto ? "Qz_ProtoSelectionInput" : "SetupProjectGasBillingDefaults";
    // The rule list is evaluated before the screen opens and is also passed on as the screen's
    // input list. Action 100 works on QzProto, action 101 on Project.
    s.evalRuleList(list);
    ScreenCall call;
    call.objectType = proto ? "QzProto" : "Project";
    call.screen = proto ? 896 : 895;
    call.inputList = list;
    call.caption = "Gas Billing Data";
    call.height = 365;
    call.width = 450;
    call.buttonText = "&Continue";
    call.buttonWidth = 90;
    s.runScreen(call);
}

void LifeCycleCost(int action, const ButtonActionServices& s) {
    ScreenCall call;
    call.icon = 376;
    if (action == 127) {
        std::string name;
        // A missing or empty baseline name falls back to "Baseline Design", so the caption stays
        // complete.
        if (!bd::ReadText("MainWiz:BaselineEEMName", name) || name.empty()) name = "Baseline Design";
        call.objectType = "MainWiz";
        call.caption = "Project and " + name + " Life Cycle Cost Data";
        call.screen = 889;
        call.inputList = "DefaultProjectLCCData";
        call.height = 520;
        call.width = 650;
    } else {
        std::string name;
        call.caption = bd::ReadText("Measure:Name", name) ? name + " Life Cycle Cost Data" : "EEM Run Life Cycle Cost Data";
        call.objectType = "Measure";
        call.screen = 890;
        call.inputList.clear();
        call.height = 380;
        call.width = 540;
    }
    s.runScreen(call);
    // The callback is optional and is called after either screen, whether or not it closed with
    // OK.
    if (s.lifeCycleCostChanged) s.lifeCycleCostChanged();
}

void RateFile(int action, const ButtonActionServices& s) {
    const bool electric = action == 155;
    const char* type = electric ? "ERateWiz" : "FRateWiz";
    if (!bd::Exists(type)) return;
    std::string name;
    bd::ReadText(electric ? "ERateWiz:Name" : "FRateWiz:Name", name);
    // The component's name becomes the proposed file name, so characters not allowed in paths and
    // trailing blanks are removed first. A name such as "Rate A " ends up as "Rate A.ewr" for the
    // electric button and "Rate A.gwr" for the other.
    util::StripInvalidPathChars(name);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    const std::string folder = s.absolutePathSetting("paths", "CustomVetraRatesPath", "Rates\\");
    std::string chosen;
    if (!s.rateFileDialog(electric, folder + name + (electric ? ".ewr" : ".gwr"), chosen) || chosen.empty()) return;
    const int t = bd::TypeOf(type);
    // A failed write shows its own message naming the file.
    ZIV_WriteProjectComponent(chosen.c_str(), t, ZIV_GetActiveObjectIndex(t));
}

// Opens the custom zone screen only when ZoningPattern is 6, 998 or 999. With another pattern it
// first switches to 999, creates the child zones and evaluates the wizard input rules, and it
// gives up with a message if the pattern still isn't one of the three.
void CustomZones(const ButtonActionServices& s) {
    if (!AskFacets(s, FacetCount(), 231, "Zone Characteristics")) return;
    std::string caption = s.applicationTitle() + " Building Creation Wizard";
    int z = 0;
    bd::ReadInt("ShellWiz:ZoningPattern", &z);
    bool ok = z == 6 || z == 998 || z == 999;
    if (!ok) {
        s.waitCursor(true);
        bd::SetInt("ShellWiz:ZoningPattern", 999, kUser);
        CreateChildZones(1, CustomZoneCount());
        // CustomZoning is raised to 1 only from 0, so another value already there survives.
        int c = 0;
        if (bd::ReadInt("ShellWiz:CustomZoning", &c) && c == 0) bd::SetInt("ShellWiz:CustomZoning", 1, kUser);
        {
            int evaluate = 1;
            EvalWizardInputRulelist(&evaluate);
        }
        s.setDocumentModified();
        s.waitCursor(false);
        // Read again because the rules just evaluated may have changed the pattern. Starting from
        // 0 makes an unreadable property count as a failure.
        z = 0;
        bd::ReadInt("ShellWiz:ZoningPattern", &z);
        ok = z == 6 || z == 998 || z == 999;
        if (!ok) s.message("Error initializing custom zoning data.", s.applicationTitle(), 0);
    }
    if (!ok) return;
    const int shell = bd::TypeOf("ShellWiz"), zone = bd::TypeOf("CustomZone");
    const int active = ZIV_GetActiveObjectIndex(shell);
    const int current = ZIV_GetActiveObjectIndex(zone);
    bool own = false;
    // Child positions start at 1, and a negative index marks the end of the list. The loop doesn't
    // run without an active shell.
    for (int n = 1; active >= 0; ++n) {
        const int child = ZIV_GetChildObjectIndex(shell, active, zone, n);
        if (child < 0) break;
        if (child == current) own = true;
    }
    // The active CustomZone may belong to another shell. In that case the first zone of the active
    // shell becomes active, so the screen opens on a zone that belongs to it.
    if (!own && active >= 0) {
        const int first = ZIV_GetChildObjectIndex(shell, active, zone, 1);
        if (first >= 0) ZIV_SetActiveObjectIndex(zone, first);
    }
    int wizardType = 0;
    std::string name;
    // The caption names the shell component only when WizardType is 1 and the shell has a name; in
    // other cases the general caption set at the top stays.
    if (bd::ReadInt("MainWiz:WizardType", &wizardType) && wizardType == 1 && bd::ReadText("ShellWiz:Name", name) &&
        !name.empty())
        caption = s.applicationTitle() + " DD Wizard:  Shell Component  --  " + name;
    ScreenCall call;
    call.objectType = "CustomZone";
    call.screen = 157;
    call.caption = caption;
    call.height = 585;
    call.width = 760;
    s.runScreen(call);
}

void HeatPumpLibrary(int action, const ButtonActionServices& s) {
    // k is the element offset for the system: 0 for action 169, 1 for action 170. It selects the
    // entry in both selection properties and later the half of the arrays that is written.
    const int k = action == 170 ? 1 : 0;
    const long whichId = bd::Id("HVACWiz:Lib_HP_WhichLib"), itemId = bd::Id("HVACWiz:Lib_HP_SelItem");
    if (whichId <= 0 || itemId <= 0) return;
    auto read = [&](std::string& library, std::string& item) {
        library.clear();
        item.clear();
        ZIV_SetDataString(whichId + k, library, 1, 0, -1, -1);
        ZIV_SetDataString(itemId + k, item, 1, 0, -1, -1);
    };
    std::string oldLibrary, oldItem, newLibrary, newItem;
    // The selection is read before and after the screen. ApplyHeatPumpLibraryChoice compares the
    // two, so closing the screen without a new selection leaves the heat-pump data alone.
    read(oldLibrary, oldItem);
    ScreenCall call;
    call.objectType = "HVACWiz";
    call.screen = k ? 136 : 135;
    call.caption = s.applicationTitle() + (k ? " Heat Pump Library Selection (system #2)" : " Heat Pump Library Selection");
    call.height = 410;
    call.width = 460;
    s.runScreen(call);
    read(newLibrary, newItem);
    ApplyHeatPumpLibraryChoice(k, oldLibrary, oldItem, newLibrary, newItem);
}

void ZoningScreens(int action, const ButtonActionServices& s) {
    if (action == 119 && !AskFacets(s, FacetCount(), 238, "Zone by Activity Area")) return;
    auto restoreBoth = [] {
        ClearCustomZoning(true);
        DefaultActivityAreaData();
    };
    if (action == 154) {
        int error = 0;
        // Errors 1 and 2 are handled before the screen opens: the user gets the message, the
        // default zoning is restored and the screen isn't shown.
        if (bd::ReadInt("ShellWiz:MultiCoreError", &error) && (error == 1 || error == 2)) {
            const char* what = error == 1 ? "The core zones do not fit inside the perimeter zones."
                                          : "The perimeter depth leaves no room for the cores.";
            s.message(std::string("Perimeter / Multi-Core Zoning Error(s):\n   ") + what +
                          "\n\nDefault zoning inputs will be restored.",
                      "Perimeter / Multi-Core Zoning Error(s)", 1);
            restoreBoth();
            return;
        }
    }
    ScreenCall call;
    call.objectType = "ShellWiz";
    call.screen = action;
    call.caption = s.applicationTitle() + " Building Creation Wizard";
    call.height = action == 119 ? 380 : 350;
    call.width = 760;
    bool ok = false;
    // Only action 119 can repeat. Its screen comes back while the inputs have problems and the
    // user agrees to return; cancelling ends the loop with ok false. Declining to return leaves ok
    // true, so the install step below still runs and reports its own problems.
    for (;;) {
        ok = s.runScreen(call) == kIdOk;
        if (!ok || action != 119) break;
        std::string problems;
        if (ZIV_ZoneByActivityAreaInputsOK(problems)) break;
        while (!problems.empty() && problems.back() == '\n') problems.pop_back();
        if (!s.yesNo("Zone by Activity Area Error(s):\n" + problems +
                         "\n\nReturn to the Zone by Activity Area screen to fix these problems?",
                     "Zone by Activity Area Error(s)", false, 1))
            break;
    }
    bool restore = false;
    const std::string question = "Restore previous zoning pattern and default activity area data?";
    if (ok && action == 119) {
        std::string problems;
        CZoneByAreaPolys polys;
        const bool installed = ZIV_InstallZoneByActivityAreaInputs(polys, problems) != 0;
        while (!problems.empty() && problems.back() == '\n') problems.pop_back();
        if (!installed)
            restore = s.yesNo("Zone by Activity Area Error(s):\n" + problems + "\n\n" + question, "Restore Data", false,
                              1);
    } else if (!ok) {
        // A cancelled screen doesn't restore anything by itself; the user is asked, and a No keeps
        // the zoning as it is.
        restore = s.yesNo(question, "Restore Data", false, 1);
    }
    if (restore)
        restoreBoth();
    else if (action == 154)
        CreateChildZones(1, CustomZoneCount());
}

}  // namespace

// The text must match exactly, including the "&" of the keyboard shortcut; any other text gets 80.
int ClosingButtonWidth(const std::string& text) {
    if (text == "&Finish") return 85;
    if (text == "&Continue") return 90;
    if (text == "&Return to Navigator") return 105;
    if (text == "&Continue to Navigator") return 120;
    return 80;
}

bool BuildingCreationScreen(int action, const std::string& appTitle, const std::string& measureCaption,
                            ScreenCall& call) {
    struct Row {
        int first, last;
        const char* type;
        int screen;  // 0: the action; negative: the action + (-screen)
        int height, width;
    };
    // A row covers the actions from first to last, and the lookup takes the first match. The
    // ranges must not overlap, or the later row would never be reached.
    static const Row kRows[] = {
        {21, 21, "ShellWiz", 0, 550, 615},     {32, 32, "ShellWiz", 0, 440, 570},
        {33, 33, "ShellWiz", 0, 415, 570},     {34, 34, "ShellWiz", 0, 390, 505},
        {74, 74, "ZnGrpWiz", 0, 300, 455},     {96, 96, "ShellWiz", 89, 385, 595},
        {97, 97, "ShellWiz", 88, 430, 315},    {113, 115, "ShellWiz", 0, 585, 450},
        {116, 118, "ShellWiz", 0, 560, 450},   {122, 122, "ShellWiz", 0, 560, 450},
        {129, 129, "ShellWiz", 0, 465, 405},   {131, 131, "ShellWiz", 0, 230, 500},
        {152, 153, "HVACWiz", 0, 220, 385},    {158, 162, "ShellWiz", -716, 590, 532},
        {884, 887, "Measure", 0, 560, 450},
    };
    for (const Row& r : kRows) {
        if (action < r.first || action > r.last) continue;
        call = ScreenCall();
        call.objectType = r.type;
        // Zero keeps the action as the screen number, a positive entry replaces it, and a negative
        // one is an offset. Action 96 gives screen 89, and action 158 with -716 gives 158 + 716 =
        // 874.
        call.screen = r.screen == 0 ? action : r.screen > 0 ? r.screen : action - r.screen;
        call.height = r.height;
        call.width = r.width;
        call.postList.clear();
        if (action >= 884) {
            call.caption = appTitle + measureCaption;
            call.icon = 376;
            call.mode = 3;
        } else {
            call.caption = appTitle + " Building Creation Wizard";
        }
        call.buttonWidth = ClosingButtonWidth(call.buttonText);
        return true;
    }
    // Returns with the caller's ScreenCall untouched, so OnButtonAction can go on and try the
    // other groups.
    return false;
}

bool DDComponentScreen(int action, const std::string& appTitle, bool firstTime, const std::string& name,
                       ScreenCall& call) {
    struct Row {
        int action;
        const char* suffix;
        const char* type;
    };
    static const Row kRows[] = {
        {103, ":  Project and Site Data", "MainWiz"},  {104, ":  Shell Component", "ShellWiz"},
        {105, ":  Air-Side System Type", "HVACWiz"},   {106, ":  WLHP Plant Equipment", "WLHPWiz"},
        {107, ":  CHW Plant Equipment", "PrimWiz"},    {108, ":  HW Plant Equipment", "PrimWiz"},
        {109, ":  DHW Equipment", "DHWWiz"},           {110, ":  DX CW Equipment", "DXCWWiz"},
        {111, ":  GSHP Plant Equipment", "GSHPWiz"},
    };
    // The multi-screen properties are built from the row's type, so a type listed here must have
    // ScreenIDArrIdx, ScreenIDArrID and ScreenIDArray. Actions 107 and 108 share PrimWiz and
    // differ only in the caption.
    for (const Row& r : kRows) {
        if (r.action != action) continue;
        call = ScreenCall();
        const std::string type = r.type;
        call.objectType = type;
        call.indexProperty = type + ":ScreenIDArrIdx";
        call.screenProperty = type + ":ScreenIDArrID";
        call.screenArrayProperty = type + ":ScreenIDArray";
        call.caption = appTitle + " DD Wizard" + r.suffix;
        if ((action == 104 || action == 105) && !name.empty()) call.caption += "  --  " + name;
        call.height = action == 104 ? 550 : 500;
        call.width = action == 104 ? 760 : 720;
        call.multiScreen = true;
        call.mode = 1;
        call.buttonText = action == 103 && firstTime ? "&Continue to Navigator" : "&Return to Navigator";
        call.buttonWidth = ClosingButtonWidth(call.buttonText);
        return true;
    }
    return false;
}

DDNewComponentName DDDefaultComponentName(bool shell, int n) {
    DDNewComponentName out;
    if (shell) {
        // One-digit numbers use "EL%d " and larger ones "E%d ", so 9 gives "EL9 " and 10 gives
        // "E10 "; both are four characters long. The trailing blank is part of the prefix and of
        // the patterns.
        out.name = Format1(n < 10 ? "EL%d " : "E%d ", n);
        out.prefix = out.name;
        out.patterns = {"EL# ", "E## ", "E### "};
    } else {
        out.name = Format1("S%d ", n);
        out.prefix = out.name;
        out.patterns = {"S# ", "S## ", "S### "};
    }
    return out;
}

// ---- schedule seasons ------------------------------------------------------

int InsertScheduleSeason(bool before, int r, int newCount, SeasonColumns& c) {
    // Returns -1 on success or the number of a message. A season stores only its last day, with
    // months counted from 0, so (11, 31) is December 31. The columns must already have newCount
    // entries, because the shift moves the later seasons up by one to free a slot.
    if (!c.Shift(before ? r : r + 1, 1, newCount) || !c.ProcessMods()) return 116;
    auto ends = [&](int element, int month, int day) {
        int m = -1, d = -1;
        return c.GetEnd(element, m, d) && m == month && d == day;
    };
    if (before) {
        int m = 0, d = 1;
        // The new season lasts one day: it ends the day after its predecessor, or on January 1
        // when it becomes the first. If the previous season ends on March 31, the new one ends on
        // April 1, and it is refused with 117 when the following season ends that same day.
        if (r > 0) {
            if (!c.GetEnd(r - 1, m, d)) return 117;
            util::StepToNextDay(m, d);
        }
        if (!c.SetEnd(r, m, d)) return 117;
        // The season after the new one must end later.
        return ends(r + 1, m, d) ? 117 : -1;
    }
    // True when r was the last season, since the old count was r + 1. The new last season ends on
    // December 31 and the old one on December 30, which is refused when the season before already
    // ends on December 30.
    if (newCount == r + 2) {
        // After the last: the new last copies the old last's week schedules.
        if (!c.Shift(r, 1, newCount) || !c.ProcessMods()) return 116;
        if (!c.SetEnd(r + 1, 11, 31) || !c.SetEnd(r, 11, 30)) return 118;
        return r == 0 || !ends(r - 1, 11, 30) ? -1 : 118;
    }
    int m = 0, d = 1;
    if (!c.GetEnd(r, m, d)) return 118;
    // The new season takes over the last day of season r. If r ended on June 30, it now ends on
    // June 29 and the new one on June 30.
    if (!(m == 0 && d == 1)) {
        const int oldM = m, oldD = d;
        util::StepToPreviousDay(m, d);
        if (!c.SetEnd(r, m, d) || !c.SetEnd(r + 1, oldM, oldD)) return 118;
        return -1;
    }
    // Season r ends on January 1 and can't be shortened, so the new season gets January 2 instead.
    // That fails when the season after it also ends on January 2.
    if (!c.SetEnd(r + 1, 0, 2)) return 118;
    return ends(r + 2, 0, 2) ? 118 : -1;
}

// Leaves the count alone; ScheduleRowAction lowers it afterwards. The only remaining season can't
// be deleted.
bool DeleteScheduleSeason(int r, int n, bool isSchedule, SeasonColumns& c) {
    if (n <= 1) return false;
    // Nothing has to move when the last row goes. For a schedule the season before is extended to
    // December 31, so the year stays covered to its end.
    if (r == n - 1) {
        if (isSchedule) return c.SetEnd(r - 1, 11, 31);
        return true;
    }
    return c.Shift(r + 1, -1, n) && c.ProcessMods();
}

int ScheduleRowAction(int action, int& r, int n, bool isSchedule, SeasonColumns& c) {
    if (action == 95) {
        if (n <= 1) return -1;
        // Saved first because a delete can fail halfway; Restore then undoes the shift as well.
        // The count shrinks last, while the shift still needs all n rows.
        c.Save();
        if (!DeleteScheduleSeason(r, n, isSchedule, c) || !c.SetCount(n - 1)) {
            c.Restore();
            return 116;
        }
        // The selection moves to the row above, except at the first row, where the old second row
        // takes its place.
        if (r > 0) --r;
        return -1;
    }
    if (action != 93 && action != 94) return -1;
    const bool before = action == 94;
    c.Save();
    int message = -1;
    // The count grows before the shift, so the last row has a slot to move into.
    if (!c.SetCount(n + 1)) {
        message = 116;
    } else if (isSchedule) {
        message = InsertScheduleSeason(before, r, n + 1, c);
    } else if (!c.Shift(before ? r : r + 1, 1, n + 1) || !c.ProcessMods()) {
        message = 116;
    }
    if (message >= 0) {
        // Every column back to its values and count before the step.
        c.Restore();
        return message;
    }
    // After an insert below, r now points to the new row; after an insert above, it stays with the
    // row that was selected before.
    if (r + 1 < n + 1) ++r;
    return -1;
}

// ---- file choices ----------------------------------------------------------

namespace {
// Makes paths comparable: forward slashes, "." and ".." resolved by text alone, and lower case.
// The disk isn't consulted, so links aren't followed and the path need not exist.
std::string Normalised(const std::string& path) {
    std::string p = path;
    std::replace(p.begin(), p.end(), '\\', '/');
    p = std::filesystem::path(p).lexically_normal().generic_string();
    std::string lower;
    for (char ch : p) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return lower;
}
}  // namespace

bool PathBelowFolder(const std::string& path, const std::string& folder, std::string& below) {
    below.clear();
    std::string f = Normalised(folder);
    if (f.empty()) return false;
    // The closing slash makes the comparison stop at a folder boundary; without it
    // "Weather2/a.bin" would count as lying inside "Weather".
    if (f.back() != '/') f += '/';
    std::string p = path;
    std::replace(p.begin(), p.end(), '\\', '/');
    p = std::filesystem::path(p).lexically_normal().generic_string();
    const std::string lower = Normalised(p);
    // A path no longer than the prefix is the folder itself or something shorter, not a file below
    // it.
    if (lower.size() <= f.size() || lower.compare(0, f.size(), f) != 0) return false;
    // Lowering the case keeps the length, so the prefix length also fits p, which still has its
    // original case. Folder "C:\Data\Weather" and path "c:\data\weather\CA\A.bin" give "CA/A.bin".
    below = p.substr(f.size());
    return true;
}

const FileChoice* FileChoiceOf(int action) {
    // The entries are static, so the returned pointer stays valid and callers must not free it.
    static const FileChoice kWeather = {"WeatherPath", "Weather\\", "Kelvo.2 Weather Files (*.bin)|*.bin||", "bin",
                                        "MainWiz:WeatherFile", false, true, true};
    static const FileChoice kDeer = {"DEERProcessingPath", "DEER\\Processing\\",
                                     "CSV (Comma delimited) (*.csv)|*.csv||", "csv", "DEERProto:BatchProcessFile",
                                     false, false, true};
    static const FileChoice kSky = {"SkyWthrGenWeatherPath", "SkyCalcWthr\\Weather\\",
                                    "SkyCalc Weather File (*.wea3)|*.wea3||", "wea3", "MainWiz:SWG_GenWeatherFile",
                                    true, false, false};
    switch (action) {
        case 90: return &kWeather;
        case 150: return &kDeer;
        case 502: return &kSky;
        default: return nullptr;
    }
}

std::string WeatherFolderRefusal(const std::string& folder) {
    return "Weather file must reside under the Kelvo weather files directory.\n\n   " + folder;
}

// ---- heat pumps ------------------------------------------------------------

void ApplyHeatPumpLibraryChoice(int k, const std::string& oldLibrary, const std::string& oldItem,
                                const std::string& newLibrary, const std::string& newItem) {
    // An entry names a property of the wizard data (kind 1: "Type" and
    // "Property[n]"); other kinds have no database identifier.
    auto idOf = [](const OrbSimLibraryPropertyType& p) -> long {
        if (p.kind != 1) return 0;
        return ZIV_GetDatabaseID((p.command + ":" + p.keyword).c_str());
    };
    auto target = [k](long id) {
        // The last three digits of an id are treated as the element part, so removing them gives
        // the id of the whole array. System 2 uses the second half: with 20 elements and k = 1, id
        // 45001 becomes 45001 + 10 = 45011; with k = 0 it stays 45001.
        const long whole = id - id % 1000;
        return id + static_cast<long>(ZIV_GetNumElements(whole) / 2) * k;
    };
    const bool changed = oldLibrary != newLibrary || oldItem != newItem;
    // The properties of the old library go back to their defaults before new values are written.
    // Otherwise values the new item doesn't supply would remain from the old one.
    if (!oldLibrary.empty() && !oldItem.empty() && changed) {
        if (const OrbSimLibrary* lib = ZIV_GetOrbSimLibrary(oldLibrary.c_str()))
            for (const OrbSimLibraryPropertyType& p : lib->properties) {
                const long id = idOf(p);
                int status = 0;
                if (id > 0) ZIV_DefaultProperty(target(id), &status);
            }
    }
    // Clearing the selection ends here, after the old values were put back to their defaults.
    if (newLibrary.empty() || newItem.empty() || !changed) return;
    const OrbSimLibrary* lib = ZIV_GetOrbSimLibrary(newLibrary.c_str());
    std::string name;
    bd::ReadText("HVACWiz:Lib_HP_Name", name);
    const OrbSimLibraryItem* item = ZIV_GetOrbSimLibraryItem(newLibrary.c_str(), newItem.c_str(), name.c_str());
    if (!lib || !item) return;
    // Values belong to properties by position, so the order of the two lists matters; the loop
    // stops at the shorter one.
    for (size_t i = 0; i < lib->properties.size() && i < item->values.size(); ++i) {
        const long id = idOf(lib->properties[i]);
        const OrbSimLibraryValue& v = item->values[i];
        // Entries without a database id, without a value or marked as not applicable are skipped,
        // and their property isn't written.
        if (id <= 0 || v.kind == 0 || OrbSimValueIsNotApplicable(v)) continue;
        const long to = target(id);
        // The value's kind selects the data type passed to ZIV_SetBDData: 0 for an integer, 1 for
        // a float, 3 for text. The local copies supply the address the call needs, and the float
        // copy also narrows v.f.
        if (v.kind == 1) {
            int value = v.i;
            ZIV_SetBDData(to, 0, &value, 0, -1, kUser);
        } else if (v.kind == 2) {
            float value = static_cast<float>(v.f);
            ZIV_SetBDData(to, 1, &value, 0, -1, kUser);
        } else {
            ZIV_SetBDData(to, 3, v.s.c_str(), 0, -1, kUser);
        }
    }
}

// ---- the handler ----------------------------------------------------------

long OnButtonAction(unsigned long wParam, const void* parent, const ButtonActionServices& s) {
    // Returns 1 except when DDScreenAction reports a screen not closed with OK. A zero command or
    // a missing parent is ignored.
    if (wParam == 0 || parent == nullptr) return 1;
    // The low 16 bits are the action and the next 16 an extra value. 0x00010068 gives action 104
    // with high 1, which creates a new shell component before its screen opens.
    const int action = static_cast<int>(wParam & 0xffffu);
    const int high = static_cast<int>((wParam >> 16) & 0xffffu);
    ScreenCall call;
    // The table is tried first, so an action listed there never reaches the switch below.
    if (BuildingCreationScreen(action, s.applicationTitle(), s.uiString(10, 25), call)) {
        s.runScreen(call);
        return 1;
    }
    if (action >= 103 && action <= 111) return DDScreenAction(action, high, s);
    if (action >= 132 && action <= 144) {
        // Services such as this one may be unset; the button then does nothing and still returns
        // 1.
        if (s.hourlyProfiles) s.hourlyProfiles(action);
        return 1;
    }
    switch (action) {
        case 90:
        case 150:
        case 502: FileChoiceAction(action, s); break;
        case 91: MeasureDetails(s); break;
        case 92:
            if (s.tabbedDialog) s.tabbedDialog(high);
            break;
        case 93:
        case 94:
        case 95:
            if (s.spreadsheetRows) s.spreadsheetRows(action, high);
            break;
        case 98:
        case 99:
            // The footprint and zoning editors open without a question when the shell has no
            // facets, and need the user's consent when it has some. The window/door editor and
            // action 102 ask in the opposite case.
            if (!AskFacets(s, FacetCount(), 231, action == 98 ? "Custom Footprint" : "Custom Zoning")) break;
            if (s.polygonEditor)
                s.polygonEditor(action == 98 ? 1 : 2,
                                action == 98 ? "Custom Building Footprint" : "Custom Building Zoning");
            break;
        case 171:
            if (!AskNoFacets(s)) break;
            if (s.polygonEditor) s.polygonEditor(3, "Custom Window/Door Placement");
            break;
        case 102:
            if (!AskNoFacets(s)) break;
            if (s.postCommand) s.postCommand(32978);
            break;
        case 100:
        case 101: GasBilling(action, s); break;
        case 123:
            if (s.createMeasureRun) s.createMeasureRun();
            break;
        case 124:
            if (s.deleteMeasureRun) s.deleteMeasureRun();
            break;
        case 126:
            if (s.writeDatabaseDetails) s.writeDatabaseDetails("-FromWiz");
            break;
        case 127:
        case 128: LifeCycleCost(action, s); break;
        case 155:
        case 156: RateFile(action, s); break;
        case 157: CustomZones(s); break;
        case 166:
        case 167:
        case 168:
            if (s.scheduleItems)
                s.scheduleItems(action == 166 ? "WinSchItem" : action == 167 ? "DoorSchItem" : "GlsSchItem",
                                action == 166 ? 996 : action == 167 ? 997 : 995);
            break;
        case 169:
        case 170: HeatPumpLibrary(action, s); break;
        case 119:
        case 154: ZoningScreens(action, s); break;
        default: break;
    }
    return 1;
}

}  // namespace wizards
