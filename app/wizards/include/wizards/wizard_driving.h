// Wizard driving: the rule lists around the wizard data and the generation
// of an input file from it. Qt-free; what the program supplies (settings,
// message boxes, the conversion itself, measure runs) comes through
// WizardDrivingHooks, which the program and the tests replace.
#pragma once

#include <functional>
#include <string>

namespace wizards {

struct WizardZoningRecords;

struct WizardDrivingHooks {
    // A message box with an OK button.
    std::function<void(const std::string& text)> messageBox;
    // [section] key made absolute against the program folder (the default
    // when the key is missing).
    std::function<std::string(const std::string& section, const std::string& key, const char* defaultValue)>
        absoluteSetting;
    // The wizard conversion: writes the input file from the wizard data.
    // 1 written, 0 failed (its messages added to messages with collect,
    // else shown).
    std::function<int(const std::string& inputFile, const std::string& ratesFolder, std::string* messages,
                      bool collect, const std::string& windowReportFolder)>
        wizardToVetraFile;
    // Measure runs: install run index (from 0) not in display mode; uninstall
    // the installed run (keeping the kept wizard values); the installed run's
    // index or -1.
    std::function<bool(int run)> installEEMRun;
    std::function<bool(bool keepValues, bool force)> uninstallEEMRun;
    std::function<int()> installedEEMRun;
    // [section] key as stored (the default when missing) and as a number.
    std::function<std::string(const std::string& section, const std::string& key, const char* defaultValue)>
        setting;
    std::function<int(const std::string& section, const std::string& key, int defaultValue)> intSetting;
    // UI string (group, index); empty when the table has none.
    std::function<std::string(int group, int index)> uiString;
    std::function<bool(const std::string& path)> fileExists;
    // The running edition's code.
    std::function<int()> editionCode;
    // The compliance ruleset of a new project (show-status flag).
    std::function<void(bool showStatus)> loadComplianceRuleset;
    // Hands the status colours to the wizard dialogs.
    std::function<void()> setWizardTextColors;
    // A message box with a warning icon.
    std::function<void(const std::string& text)> warningBox;
    // Hands the zoning identifier records to the wizard dialogs library
    // (BDWX_SetZoningDatabaseIDs in the program; the library is a Qt one).
    std::function<void(const WizardZoningRecords& records)> setZoningDatabaseIDs;
    // The measure-run screens' identifiers (BDWX_SetEEMDatabaseIDs) and the
    // symbol lists the dialogs rebuild (BDWX_AddAutoSymbolListRefreshDBIDs).
    std::function<void(long nameId, long typeId, long baselineNameId)> setEEMDatabaseIDs;
    std::function<void(long refreshed, long feed1, long feed2, long feed3, long feed4)> addAutoSymbolListRefresh;
};

// The hooks in force; ResetWizardDrivingHooks puts the defaults back: the
// conversion library's Dmil_WizardToVetraFile, the installed measure run and
// its uninstall of measure_runs.h (installing is not built yet: refused),
// settings give their defaults.
WizardDrivingHooks& DrivingHooks();
void ResetWizardDrivingHooks();


// Evaluates one rule list of the ruleset: true when evaluated.
bool EvalRuleList(const char* name);

// The rule lists run before a conversion: "WizardInput" (unless skipped),
// "PostWizardInput", the weather file given status 7, "EEMWizard". A list
// that fails shows "Error evaluating <name> rulelist." and ends with false.
bool EvalPostWizardRulelists(bool skipWizardInput);
// "WizardInput" alone; *flag in: non-zero to evaluate; out: 1 success,
// 0 failure ("Error evaluating WizardInput rulelist." shown).
void EvalWizardInputRulelist(int* flag);

// Adds a message to collected text: "\r\n" and 20 blanks before it when the
// text is not empty, and after every line feed inside it.
void AppendWizardMessage(std::string& text, const std::string& message);

// Writes an input file from the wizard data for measure run runNumber
// (from 1; 0 the base building). The result is that of the conversion.
int GenerateVetraInputFromWizardData(std::string inputFile, std::string* messages, bool collect, int runNumber);

}  // namespace wizards
