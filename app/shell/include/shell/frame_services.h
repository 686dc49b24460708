// What the main frame asks of the libraries around it, as one record of
// replaceable functions. DefaultFrameServices() fills every entry with the
// program's own call (building database, rule processor, identifier tables,
// data model); the entries of the screen-definition library, the wizard
// dialogs and the engine support are connected where those libraries give the
// calls, and until then answer as an installation without those data. Tests
// replace single entries to script answers and record calls.
#pragma once

#include <functional>
#include <string>
#include <vector>

class QDialog;
class QObject;
class QPixmap;
class QWidget;

namespace shell {

class CMainFrame;

// One row of the building database's file lists (the frame registers five).
struct FileListEntry {
    std::string ownerProperty;  // e.g. "ElecUtility"
    int ownerElement = 0;
    std::string listProperty;   // e.g. "ElecRate"
    int listElement = 0;
    std::string folder;
    std::string pattern;        // e.g. "*.ewr"
    std::string prompt;         // empty: none
};

struct FrameServices {
    // ---- first creation: the program-wide data ----
    std::function<int(const std::string& file)> initOrlimo;          // ZIV_InitOrlimo (file, 1, 0, 0)
    std::function<int(const std::string& file)> readUserDefaults;    // ZIV_ReadUserDefaults
    std::function<void()> loadWizardSimLibraries;
    std::function<void(std::string& errorText)> initializeComboboxDBIDs;  // BDWX_InitializeComboboxDBIDs
    std::function<void()> initQuorvel;                               // InitQuorvelDLL
    std::function<bool()> loadRulesetFile;                           // LoadRulesetFile ([files] RulesetFile)
    std::function<void(const std::string& screens, const std::string& toolTips, const std::string& graphics,
                       const std::string& screensFolder)> screenData;  // BDWX_ScreenData
    std::function<bool(std::string& message)> loadOrlimoIDs;         // LoadOrlimoIDs
    std::function<void(int footprint, int x, int y, int orientation)> setFloorPlanDatabaseIDs;
    std::function<int(const FileListEntry& entry)> addFileListEntry;   // ZIV_AddFileListDBIDEntry
    std::function<void(const std::string& property, const std::string& folder, const std::string& pattern,
                       const std::string& prompt)> loadFileSymbolList;
    std::function<void()> loadComponentBitmaps;
    std::function<int()> setupComplianceRulesetSymbolList;           // non-zero on success
    std::function<int(std::string& missing)> loadVetraKeywordIDs;    // the number of misses
    // The screen-definition library: (keyword file, text file, cache file,
    // parse the text again) -> non-zero on success.
    using DefinitionLoad = std::function<int(const std::string& keywordFile, const std::string& textFile,
                                             const std::string& cacheFile, bool reparse)>;
    DefinitionLoad readPictureIDDefinitions;
    DefinitionLoad readDefaultsFile;
    DefinitionLoad readAirSystemDiagramDefinitions;
    std::function<int(const std::string& keywordFile, const std::string& textFile, const std::string& cacheFile,
                      bool reparse, bool uniqueControls)> readDialogDefinitions;
    // Whether detailed editing is allowed (argument 0 as the quick menu asks).
    std::function<bool(int)> isDetailedEditAllowed;
    std::function<bool(int dbid, int status, int reference, int flag)> canRestoreDefaultValue;
    // Makes the object active and notifies the window with the code.
    std::function<void(int kind, int objectClass, int index, QObject* notify, int code)> setActiveDataObject;

    // ---- compliance ruleset and the input-language model ----
    std::function<bool()> complianceRulesetLoaded;
    std::function<bool()> vetraDataValid;                     // VetraDataValid
    std::function<int(int command)> commandCount;             // VetraExpGetCommandNumOccurences
    std::function<int(int command)> activeVetraReference;     // GetActiveVetraReference
    std::function<int(int command, int reference, int mode)> testSpeed;  // Cindrel_TestSpeed
    std::function<void(int a, int b, int c, const char* file)> setErrFileFlags;  // VetraExpSetErrFileFlags
    std::function<void()> reevaluateAll;  // Cindrel_TagAllComponentsForReEval (0) + VetraExpEvalAllDependencies
    std::function<int(const std::string& file)> writeDuplicatePropertyNames;  // ZIV_WriteDuplicatePropertyNamesToFile
    std::function<int(int dbid)> dbidToCommand;   // Extora_DBIDToCommand
    std::function<int(int dbid)> dbidToKeyword;   // Extora_DBIDToKeyword
    // The data status of a quick-menu item (reference receives the
    // component reference of an input-language array item).
    std::function<int(int dbid, int dataMode, int arrayIndex, int& reference)> itemDataStatus;
    // The dialogs of later subsystems the tools open: the compliance
    // debugging dialog (base name, the 150 command flags, first use, flag)
    // and the simulation output files; and the help index dump.
    std::function<void(const std::string& baseName, std::vector<int>& selection, bool firstUse, int flag)>
        debugWriteInput;
    std::function<void()> openSimulationFiles;
    // The compliance analysis (the batch driver's directive): FALSE after a
    // fatal result; log collects the messages in batch mode.
    std::function<bool(std::string& log, bool batch, bool incentive)> runComplianceAnalysis;
    // Perform Simulation over the measure or parametric runs as the
    // incentive analysis (the document's incentive flag set meanwhile), set
    // by the run driver that carries each run's analysis pair. Unset: the
    // Ecowend command analyses the building as it stands.
    std::function<void()> performIncentiveSimulations;
    // The analysis's clock in seconds (tests fix it; none: the program's).
    std::function<double()> complianceClock;
    std::function<void()> writeHelpIndexDump;
    // The utility-rate update check of the project file (ask: the user is
    // asked before anything is fetched). Unset: no rate updates are looked for.
    std::function<void(const std::string& projectPath, bool ask)> checkForUtilityRateUpdates;

    // ---- windows the frame creates: the views and the trees of its bars ----
    // By class name ("CViewMainTab", "CViewBlank", "CResultsView",
    // "CViewActionButtons", "CTreeViewProject", "CTreeViewReports",
    // "CTreeViewRuns", "CResultsActionBar"); null when it cannot be created.
    std::function<QWidget*(const std::string& className, CMainFrame* frame)> createWindow;

    // ---- modal dialogs: every dialog the frame opens runs through this ----
    // The dialog's result (QDialog::Accepted / Rejected).
    std::function<int(QDialog& dialog)> runModal;

    // ---- the help index of the input language (topics of a keyword and of a command) ----
    struct HelpTopic {
        std::string title;
        std::string target;
    };
    std::function<std::vector<HelpTopic>(int command, int keyword)> keywordHelpTopics;
    std::function<std::vector<HelpTopic>(int command)> commandHelpTopics;
    // The wizard screens' help groups: fills ids and titles, returns the count.
    std::function<int(int group, std::vector<long>& ids, std::vector<std::string>& titles)> helpGroupItems;
    // Opens a help page or document with the desktop (false when it fails).
    std::function<bool(const std::string& path)> openDocument;

    // ---- the engine support of the application ----
    std::function<bool()> engineSupportExists;
    std::function<int(const std::string& engineFolder, const std::string& weatherPath, const std::string& csvPath)>
        weatherDataToCSV;
    std::function<bool()> eliminateAllVetraLikes;  // false when no engine support object exists
    std::function<int(const std::string& definition, const std::string& outputBase, std::string& error)>
        generateOrlimoCSVReport;
    // Starts an outside program; false when it cannot be started.
    std::function<bool(const std::string& program, const std::vector<std::string>& arguments)> startProgram;
    // Sounds the warning beep.
    std::function<void()> beep;
};

// Every entry filled with the program's own call.
FrameServices DefaultFrameServices();
// The wizard functions' settings, strings, messages and edition come from
// the program's own (wizards::DrivingHooks); the conversion and measure runs
// stay as they are.
void InstallWizardDrivingHooks();

// The input-language help index of the active document (null without one).
// Topics of a command, at most kMaxHelpTopics; the display of one topic
// (its page in the help folder, opened through the frame's openDocument).
}  // namespace shell
namespace editing {
class CVetraHelp;
}
namespace shell {
constexpr std::size_t kMaxHelpTopics = 20;
editing::CVetraHelp* ActiveVetraHelp();
int HelpCommandOf(int command);
std::vector<FrameServices::HelpTopic> VetraCommandHelpTopics(int command);
void DisplayVetraHelpTopic(const std::string& path);

// The program's own loads behind the entries above.
// The property's symbol list becomes the prompt entry (when given) with the
// first value, then the folder's files matching the pattern (sorted by name)
// with the values that follow; false when the property is not known.
bool LoadFileSymbolList(const std::string& property, const std::string& folder, const std::string& pattern,
                        const std::string& prompt, int firstValue);
// The wizard's symbols taken from the main component library: the library
// materials of the construction layers (values 1 on in the library's order,
// then the resistance layers 1010 and 1011) and the library schedules of the
// thermostat choices (values 1 on). A list the library holds no entry for
// keeps what it had. Answers the number of properties filled; -1 when the
// library cannot be opened.
int FillLibrarySymbolLists();
// The component and fill-pattern bitmaps (397-405, 409-422, 655-662), once
// for the process; those the program's images lack stay empty. Returns 1.
int LoadComponentBitmaps();
// The menu picture of a command (command 5, SPACE, EXTERIOR-WALL, WINDOW,
// INTERIOR-WALL, UNDERGROUND-WALL, DOOR, command 38, FLOOR); empty for others.
QPixmap GetComponentTypeBitmap(int command);
// The compliance ruleset list: "- none -" (value 0), then the "*.bin" files
// of [paths] CompliancePath. Returns 1.
int SetupComplianceRulesetSymbolList();

// The program's window classes, registered by the libraries that hold them:
// the default createWindow asks the factory first and makes a
// CPlaceholderWindow for a class it does not make (answer null).
using WindowFactory = std::function<QWidget*(const std::string& className, CMainFrame* frame)>;
void SetWindowFactory(WindowFactory factory);

}  // namespace shell
