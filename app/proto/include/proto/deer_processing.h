// The measure analysis procedure (command 33042 "DEER Processing..." and the
// start-up option "Perform a measure analysis"): the measure-analysis
// building database and ruleset on the first pass, the selection dialog
// (881) over the DEERProto object, a single analysis or a batch file on a
// local engine-support object, the result and the repeat question; at its
// end the program closes. Qt-free: the windows and the frame come in
// through DeerServices.
#pragma once

#include <functional>
#include <string>

class CKelvoBaseClass;

namespace proto {

// The batch file's name as the analysis takes it: kept as given when it
// begins with two backslashes, or with "/" (an absolute path here), or when
// it holds a colon and its first backslash comes after the first colon;
// any other name is taken in the processing folder (which ends with a
// separator).
std::string ResolveBatchFileName(const std::string& name, const std::string& processingFolder);

struct DeerOutputFiles {
    std::string log, results, hourly;
};
// The output files of a pass: a batch with an existing batch file names
// them after it (less its last four characters, then " - Log.txt" and
// " - Results.csv"); otherwise the processing folder's "DEER Processing
// Log.txt" and "DEER Processing.csv". The hourly file is always the
// processing folder's "DEER Processing - Hourly.csv".
DeerOutputFiles DeerOutputNames(bool batch, const std::string& batchFile, bool batchFileExists,
                                const std::string& processingFolder);

// The settings a pass hands over: [preferences] DEERDebugID (above 0 the
// debug flag is on) and DEERFileStorageOption (6 when unset and the debug
// identifier is above 0, else 0).
struct DeerDebugSettings {
    int debugId = 0, debugFlag = 0, storageOption = 0;
};
DeerDebugSettings ReadDeerDebugSettings(int debugId, bool storageSet, int storageOption);

// The closing question after an interactive analysis without errors.
std::string DeerClosingQuestion(const std::string& base, const std::string& codeBase, const std::string& measure,
                                const std::string& result, const std::string& aboveCodeResult);

struct DeerServices {
    std::string title;
    std::string versionText;           // FormatFileVersion
    std::string orlimoFile, userDefaultsFile, rulesetFile;
    std::string prototypeFolder, weatherFolder, processingFolder, ratesFolder, windowFolder;
    std::string engineFolder, refrigerationEngineFolder;
    int debugId = 0;                   // [preferences] DEERDebugID
    bool storageSet = false;           // [preferences] DEERFileStorageOption given
    int storageOption = 0;
    std::string csvReportDefinition, csvReportWorkbook;  // [files] DEEROrlimoCSVRptDefFile, ...XLSFile

    std::function<void(int button, bool enable)> enableActionButton;
    std::function<bool()> saveModified;  // false: cancelled
    std::function<void(const std::string&)> status;
    std::function<void(bool)> waitCursor;
    std::function<void()> loadWizardSimLibraries;
    // The wizard dialogs' combo-box identifiers (a problem's text, empty when none).
    std::function<std::string()> initializeComboboxDBIDs;
    // A file symbol list of a property (LoadFileSymbolList of the wizards).
    std::function<void(long id, int dependencyValue, int firstValue, const std::string& folder,
                       const std::string& pattern, const char* prompt)>
        loadFileSymbolList;
    std::function<void()> setWizardTextColors;
    std::function<void(bool)> wizardActive;
    std::function<bool()> loadRuleset;   // LoadRulesetFile("DEERRulesetFile", ...)
    std::function<int()> selectionDialog;  // dialog 881: IDOK when accepted
    std::function<int(const std::string& text, unsigned style)> box;
    std::function<void()> initLauncher;
    // The local engine-support object of a pass (made and given back by the
    // caller's services; null when it cannot be made).
    std::function<CKelvoBaseClass*()> makeEngineSupport;
    std::function<void(CKelvoBaseClass*)> freeEngineSupport;
    // The prototype batch of the run subsystem (W3.35); when empty the
    // library's own batch runs.
    std::function<int(CKelvoBaseClass& kelvo, const std::string& batchFile, const std::string& prototypeFolder,
                      const std::string& engineFolder, const std::string& refrigerationEngineFolder,
                      const std::string& weatherFolder, const std::string& ratesFolder,
                      const std::string& processingFolder, const std::string& log, const std::string& results,
                      const std::string& hourly, int storageOption, const std::string& versionText, int debugFlag,
                      int& errors, const std::string& reportDefinition, const std::string& workbook)>
        runPrototypeBatch;
    std::function<void()> closeProgram;
};

// The whole procedure; true when it ended by closing the program, false
// when it returned to the program (a cancelled save prompt, a missing
// building database, ruleset, prototype or processing folder).
bool PerformDEERProcessing(DeerServices& s);

}  // namespace proto
