// The program-wide values of the application: the running edition, the
// preferences (one value per [preferences] key, named after the key), the
// program's configuration strings (data folders and files, library names)
// and the start-up and mode state. They are written during start-up and read
// for the rest of the process; ResetAppContext gives every value its built-in
// start value again (the program does so once before start-up; tests before
// each case).
#pragma once

#include <string>

namespace shell {

// ---- Editions ---------------------------------------------------------------

extern int g_nEdition;          // edition code (3 main edition, 10 refrigeration, ...)
extern int g_nEditionVariant;   // 0 standard, 1 refrigeration
extern std::string g_strEditionTitle;
extern std::string g_strWindowClassName;
extern std::string g_strEditionWebSite;
extern int g_bSplashAllowed;
extern int g_bDataWindowBar;
extern int g_nInputReaderFlag;
extern int g_nLauncherEditionFlag;
extern int g_nMainToolbarID;
extern int g_nSecondToolbarID;
extern int g_nLanguage;         // 0 English, 1 Spanish
extern int g_nActionButtonMask;
extern int g_nDefaultProjectDialogTabs;
extern int g_bOfferInputFiles;
extern int g_bLargeScreenRequested;  // the edition switches the large-screen layout on
// g_nMaxPolygonVertices lives with the identifier tables (global_ids.h).

// ---- Preferences ([preferences] of the edition's INI) -------------------------
// BOOL preferences hold 0 or 1.

#define TERMOVA_BOOL_PREFERENCES(X)                                                     \
    X(EnableComponentWizard) X(EnableComplianceAnalysis) X(EvalCompRulesFollowingEdits) \
    X(EvalCompRulesFollowingOpen) X(EnablePartialCompAnalysis) X(ShowQMRangeDefault)    \
    X(ShowQMUserDefault) X(ShowActionButtonWindow) X(ShowToolTips)                      \
    X(DisplaySiteGridTab) X(DisplaySiteDetailsTab) X(DisplaySiteReportTab)              \
    X(DisplayShell2DGeometryTab) X(DisplayShell3DGeometryTab) X(DisplayShellGridTab)    \
    X(DisplayShellDetailsTab) X(DisplayShellReportTab) X(DisplayLoads2DGeometryTab)     \
    X(DisplayLoadsGridTab) X(DisplayLoadsDetailsTab) X(DisplayLoadsReportTab)           \
    X(DisplayWaterHVACSchematicTab) X(DisplayRefrigerationSchematicTab)                 \
    X(DisplayWaterHVACGridTab) X(DisplayWaterHVACDetailsTab) X(DisplayWaterHVACReportTab) \
    X(DisplayAirHVACSystemDiagramTab) X(DisplayAirHVACGridTab) X(DisplayAirHVACDetailsTab) \
    X(DisplayAirHVACReportTab) X(DisplayUtilityGridTab) X(DisplayUtilityDetailsTab)     \
    X(DisplayUtilityReportTab) X(MainViewTabbed) X(EnableParametricRuns)                \
    X(EnableFileImport) X(AllowInputExpressions) X(DoubleClickToEdit)                   \
    X(Buffered2DPolygonView) X(DeleteSIMOutput) X(ShowRestaurantReport)                 \
    X(ExportQzVisFile) X(SpreadNumsAsText) X(EnableBatchProcessing)                     \
    X(StoreResults_EG_MoEU_ED) X(StoreResults_HVAC_Summary) X(StoreResults_Rate_Summary) \
    X(AllowBlankSlate) X(EnableDaylightDefaulting) X(EnableDEERProcessing)              \
    X(EnableSkyWthrGen) X(EnableWizards) X(EnableSaveToLibrary)                         \
    X(EnableFootprintAutoPlot) X(EnableZoningAutoPlot) X(WriteDWGEntityLog)

#define TERMOVA_DECLARE_BOOL_PREFERENCE(key) extern int g_b##key;
TERMOVA_BOOL_PREFERENCES(TERMOVA_DECLARE_BOOL_PREFERENCE)
#undef TERMOVA_DECLARE_BOOL_PREFERENCE

extern int g_nVetraInputUnitsType;
extern int g_nVetraOutputUnitsType;
extern int g_nDefaultReportID;

// The files and folders of the optional analyses ([files] / [paths], absolute).
extern std::string g_strDEEROrlimoFile;
extern std::string g_strDEERRulesetFile;
extern std::string g_strDEERPrototypePath;
extern std::string g_strDEERProcessingPath;
extern std::string g_strSkyWthrGenVetraFile;
extern std::string g_strSkyWthrGenProcessingPath;

// The external results program of the edition ([ResultsModule]).
enum ResultsModuleString {
    kRMWindowClass, kRMWindowName, kRMEXEFile, kRMINIFile, kRMINIActiveProjectSection,
    kRMINIActiveProjectEntry, kRMINIAppRegNameSection, kRMINIAppRegNameEntry, kRMWindowMessage,
    kNumResultsModuleStrings
};
extern std::string g_strResultsModule[kNumResultsModuleStrings];
const char* ResultsModuleKey(int i);

// ---- Configuration strings ----------------------------------------------------
// Two-valued, indexed by g_nEditionVariant.
extern std::string g_strKelvoFolder[2];
extern std::string g_strRdVetraKeyFile[2];
extern std::string g_strProcessorLibrary[2];
extern std::string g_strEngineLibrary[2];
extern std::string g_strExtoraIni[2];

extern std::string g_strWindowImportFolder;
extern std::string g_strReportGraphicsFolder;
extern std::string g_strPictureFolder;
extern std::string g_strParentTypesFile;
extern std::string g_strUIStringFile;
extern std::string g_strPictureIDsBinFile;
extern std::string g_strPictureIDsTxtFile;
extern std::string g_strAirSystemDiagramsBinFile;
extern std::string g_strAirSystemDiagramsTxtFile;
extern std::string g_strDefaultsBinFile;
extern std::string g_strDefaultsTxtFile;
extern std::string g_strDialogsBinFile;
extern std::string g_strDialogsTxtFile;
extern std::string g_strComponentTypesFile;
extern std::string g_strVetraScreensFile;
extern std::string g_strOrbScreensFile;
extern std::string g_strTreeDataFile;
extern std::string g_strComponentLibraryFile;
extern std::string g_strScreensFolder;
extern std::string g_strProjectsFolder;
extern std::string g_strPDFDefinition;
extern std::string g_strUserLibraryFile;
extern std::string g_strProductHomePage;
extern std::string g_strReportingRuleset;
extern std::string g_strHelpConfigFile;
extern std::string g_strHelpFile;
extern std::string g_strWizardHelpFile;
extern std::string g_strKelvoHelpFile;

// ---- Start-up state -----------------------------------------------------------
extern int g_bFileOnCommandLine;
extern int g_bStartupComplete;
extern int g_bProjectOpenedDuringStartup;
extern int g_bLauncherInitialised;
// Set while a simulation runs: the event queue is pumped from the engine's
// progress callback, so every command but the bars' and help's is refused.
extern int g_bSimulationRunning;
extern int g_nArrowLength;      // [preferences] ArrowLength (20)
extern int g_nArrowHeadLength;  // [preferences] ArrowHeadLength (8)

// ---- Mode and module state of the main frame ----------------------------------
extern int g_nProgramMode;          // 0 project input, 1 results output
extern int g_nInputModule;          // 0 Project & Site .. 5 Utility
extern int g_bViewSwitchInProgress;
extern int g_nModuleBeingCreated;   // -1 when none
extern int g_bFirstModeSwitch;
extern int g_bFirstCreation;
extern int g_bFirstPaint;

// Gives every value above its built-in start value.
void ResetAppContext();

// ---- Editions and preferences -------------------------------------------------

// The edition code the program runs as: [startup] Edition of the standard INI
// (default 3), unless the command line gave one (commandLineEdition >= 0).
int ChooseEditionCode(int commandLineEdition);

// Fixes the running edition's values for g_nEdition (set before the call),
// switches the INI index to the edition's variant and reads the preferences
// from the edition's INI. INI paths must be set (util::InitINIFilePaths).
// Always true.
bool SetupEditionAndPreferences();

}  // namespace shell
