// Wizard driving: the rule lists around the wizard data and the generation
// of an input file from it.
#include "wizards/wizard_driving.h"
#include "wizards/measure_runs.h"
#include "wizards/wizard_setup.h"

#include <cstdio>
#include <filesystem>

#include "bricolar/bricolar.h"
#include "orlimo/orlimo.h"
#include "quorvel/quorvel.h"

namespace wizards {


namespace {

// Gives the wizard code a working set of hooks without a frame. Settings fall back to the caller's
// default, boxes print to stderr, and the EEM and conversion hooks call the real functions.
// Callers here invoke hooks without testing them, so those they use need a body.
WizardDrivingHooks StandIns() {
    WizardDrivingHooks h;
    h.messageBox = [](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); };
    h.absoluteSetting = [](const std::string&, const std::string&, const char* defaultValue) {
        return std::string(defaultValue ? defaultValue : "");
    };
    // The conversion library; the main program passes no include folder.
    h.wizardToVetraFile = [](const std::string& file, const std::string& rates, std::string* messages, bool collect,
                             const std::string& windows) {
        return Dmil_WizardToVetraFile(file.c_str(), rates.c_str(), messages, collect ? 1 : 0, windows.c_str(), nullptr,
                                      nullptr, nullptr, nullptr, nullptr);
    };
    h.installEEMRun = [](int run) { return InstallEEMRun(run, false); };
    h.uninstallEEMRun = [](bool keepValues, bool force) { return UninstallEEMRun(keepValues, force); };
    h.installedEEMRun = [] { return InstalledEEMRun(); };
    h.setting = [](const std::string&, const std::string&, const char* defaultValue) {
        return std::string(defaultValue ? defaultValue : "");
    };
    h.intSetting = [](const std::string&, const std::string&, int defaultValue) { return defaultValue; };
    h.uiString = [](int, int) { return std::string(); };
    h.fileExists = [](const std::string& path) {
        std::error_code ignored;
        // The error_code overload keeps a bad path from throwing; such a path simply counts as no
        // file.
        return std::filesystem::is_regular_file(path, ignored);
    };
    h.editionCode = [] { return 0; };
    h.loadComplianceRuleset = [](bool) {};
    h.setWizardTextColors = [] {};
    h.setZoningDatabaseIDs = [](const WizardZoningRecords&) {};
    h.setEEMDatabaseIDs = [](long, long, long) {};
    h.addAutoSymbolListRefresh = [](long, long, long, long, long) {};
    h.warningBox = [](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); };
    return h;
}

}  // namespace

// Built on first use and shared by the whole process. A hook replaced through the returned
// reference stays in force until the reset.
WizardDrivingHooks& DrivingHooks() {
    static WizardDrivingHooks hooks = StandIns();
    return hooks;
}

void ResetWizardDrivingHooks() { DrivingHooks() = StandIns(); }

bool EvalRuleList(const char* name) { return RuleProcEvalList(name, 0, 0, -1, nullptr, nullptr) != 0; }

// The flag works both ways: null or 0 on entry stops after the zoning IDs are sent, otherwise it
// comes back as 1 for success or 0 for failure.
void EvalWizardInputRulelist(int* flag) {
    InitWizardZoningIDs();
    if (!flag || *flag == 0) return;
    // Every shell redoes its zoning while the list runs.
    const int shellType = ZIV_GetDBComponentID("ShellWiz");
    const long force = ZIV_GetDatabaseID("ShellWiz:ForceZoning");
    // With no ShellWiz type or no ForceZoning property both loops do nothing, and the rule list
    // still runs.
    const int shells = shellType > 0 ? ZIV_GetNumObjects(shellType) : 0;
    const int on = 1, off = 0;
    for (int i = 0; i < shells && force > 0; ++i)
        ZIV_SetBDData(force, 0, &on, 0, i, ORLIMO_STATUS_USER_DEFINED);
    *flag = EvalRuleList("WizardInput") ? 1 : 0;
    if (*flag == 0) DrivingHooks().messageBox("Error evaluating WizardInput rulelist.");
    // Runs after a failed list too, so the force flag never outlasts this call; the program
    // default status keeps it from counting as user input.
    for (int i = 0; i < shells && force > 0; ++i)
        ZIV_SetBDData(force, 0, &off, 0, i, ORLIMO_STATUS_PROGRAM_DEFAULT);
}

// The lists run in a fixed order and the first failure ends the sequence, so a later list never
// works on results that an earlier one failed to produce.
bool EvalPostWizardRulelists(bool skipWizardInput) {
    if (!skipWizardInput) {
        int flag = 1;
        EvalWizardInputRulelist(&flag);
        if (flag == 0) return false;
    }
    if (!EvalRuleList("PostWizardInput")) {
        DrivingHooks().messageBox("Error evaluating PostWizardInput rulelist.");
        return false;
    }
    const long weather = ZIV_GetDatabaseID("Project:WeatherFile");
    // Done between the two lists, so EEMWizard already meets the weather file as a user-defined
    // value.
    if (weather > 0) ZIV_SetBDDataStatus(weather, ORLIMO_STATUS_USER_DEFINED);
    if (!EvalRuleList("EEMWizard")) {
        DrivingHooks().messageBox("Error evaluating EEMWizard rulelist.");
        return false;
    }
    return true;
}

// Indents continuation lines by 20 blanks. "A\nB" added to an empty text gives "A", a line break,
// 20 blanks and "B"; added to a filled text it also starts with a break.
void AppendWizardMessage(std::string& text, const std::string& message) {
    static const std::string kBreak = "\r\n" + std::string(20, ' ');
    if (!text.empty()) text += kBreak;
    for (char c : message) {
        if (c == '\n') text += kBreak;
        else text.push_back(c);
    }
}

// Returns the conversion's own result. Trouble with a run or its rules is reported, but the
// conversion still goes ahead. Run numbers count from 1, and 0 or less means the base building.
int GenerateVetraInputFromWizardData(std::string inputFile, std::string* messages, bool collect, int runNumber) {
    WizardDrivingHooks& h = DrivingHooks();
    auto report = [&](const std::string& text) {
        if (collect && messages) AppendWizardMessage(*messages, text);
        else h.messageBox(text);
    };
    if (runNumber > 0) {
        // The hook counts runs from 0, so run 3 installs index 2. The rules follow so that derived
        // values match the installed run.
        if (h.installEEMRun(runNumber - 1)) {
            if (!EvalRuleList("PostWizardInput"))
                report("GenerateVetraInputFromWizardData() Error:  Evaluating PostWizardInput rulelist.");
        } else {
            report("GenerateVetraInputFromWizardData() Error:  Installing EEM run (Measure component).");
        }
    } else if (h.installedEEMRun() >= 0) {
        // A run still installed would otherwise leak its values into the base input.
        h.uninstallEEMRun(true, false);
    }
    const std::string rates = h.absoluteSetting("paths", "CustomVetraRatesPath", "Rates\\");
    const std::string windows = h.absoluteSetting("paths", "WindowImportPath", "");
    return h.wizardToVetraFile(inputFile, rates, messages, collect, windows);
}

}  // namespace wizards
