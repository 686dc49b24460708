// The program's settings in INI files beside the program.
//
// INI path 0 is the program folder + the program's file name (without
// extension) + ".INI"; path 1 is the program folder + "TmRefrig.INI", the INI
// file of the refrigeration edition. A negative INI index means the current
// edition's file (0 after start, 1 once the refrigeration edition is chosen).
// File names are matched without regard to case.
#pragma once

#include <string>

namespace util {

// Called once at start-up, before the edition is chosen. The module file is
// the running program's file unless a caller (a test) names another.
void InitINIFilePaths(const std::string& moduleFileName = std::string());

// The program folder, ending with "/".
const std::string& GetProgramFolder();
// The INI path of an index (negative: the current one).
const std::string& GetINIFilePath(int iniIndex = -1);
int GetCurrentINIIndex();
// Set by the edition choice at start-up (0 or 1).
void SetCurrentINIIndex(int iniIndex);

// The program (UseUserSettingsFiles, at start-up) reads two layers: the
// program folder's INI file, and the user's file of the same name under
// $XDG_CONFIG_HOME/termova/ (UserConfigFolder). A key is read from the user's
// file when it holds it, else from the program's; every write goes to the
// user's file, so the program folder is never written. Without the user
// layer (the libraries' tests, until start-up) only the program's file is read
// and written.
//
// On with start-up; InitINIFilePaths turns it off.
void UseUserSettingsFiles(bool on);
bool UsingUserSettingsFiles();

// The setting, or the default (null: empty) for a missing key. With
// makeAbsolute, a value that is not absolute (no "/" or "\" at its start and
// no ":" in it), the empty one included, gets the program folder in front;
// such a completed value uses "/" throughout.
std::string ReadINIString(const std::string& section, const std::string& key, const char* defaultValue,
                          bool makeAbsolute, int iniIndex = -1);
// Into the user's file with the user layer (its folder made when missing),
// else the program's. Null value deletes the key there. False when the file cannot be written.
bool WriteINIString(const std::string& section, const std::string& key, const char* value, int iniIndex = -1);
// Leading digits of the value (an optional sign first); the default for a
// missing key.
unsigned ReadINIInt(const std::string& section, const std::string& key, int defaultValue, int iniIndex = -1);
// Writes the value as "%d".
bool WriteINIInt(const std::string& section, const std::string& key, int value, int iniIndex = -1);

// The settings the utilities read for themselves, from the current edition's
// INI file (section preferences unless noted; defaults in brackets).
struct UtilitySettings {
    int wizBackgroundFootprintColor[3] = {100, 160, 220};  // WizBackgroundFootprintColorR/G/B
    int wizBackgroundZoneColor[3] = {100, 180, 240};       // WizBackgroundZoneColorR/G/B
    int reportHeaderLineThickness = 12;                    // ReportHeaderLineThickness
    int reportFooterLineThickness = 12;                    // ReportFooterLineThickness
    bool showDataStatusInToolTip = true;                   // ShowDataStatusInToolTip [1]
    bool showWizardStatusInToolTip = false;                // ShowWizardStatusInToolTip [0]
    bool showVetraComKeyInToolTip = false;                 // ShowVetraComKeyInToolTip [0]
    bool enforceInterfaceMode = true;                      // EnforceInterfaceMode [1]
    bool displayHelpIDs = false;                           // DisplayHelpIDs [0]
    bool displayRangeCautions = true;                      // DisplayRangeCautions [1]
    std::string wizardHelpFile;                            // files/WizardHelpFile ["Help\Tm_Wiz.chm"], absolute
    std::string kelvoHelpFile;                             // files/KelvoHelpFile ["Help\Kelvo.chm"], absolute
};
// Reads them (start-up does, after the edition is chosen).
void LoadUtilitySettings();
const UtilitySettings& GetUtilitySettings();
// Replaces them (the preferences after an edit; tests).
void SetUtilitySettings(const UtilitySettings& settings);

// Completes a relative path against the program folder (the rule above).
std::string MakeAbsoluteToProgramFolder(const std::string& value);

}  // namespace util
