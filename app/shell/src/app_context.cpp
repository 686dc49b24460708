/*
 * Holds the program-wide settings of the shell as plain globals and works out their values for the
 * edition being run. ResetAppContext gives the globals their start values, ChooseEditionCode picks
 * the edition number, and SetupEditionAndPreferences layers the values: common base, then the
 * edition's table row and switch branch, then the user's INI entries, each layer using the one
 * before it as its default. The calls depend on that order: the reset puts g_nEdition back to 3,
 * so the chosen code has to be stored after it, and the set-up relies on start values that only
 * the reset assigns. Nothing here locks the globals, so they are set up before other threads could
 * read them.
 */
#include "shell/app_context.h"

#include "util/value_helpers.h"

#include "shell/global_ids.h"
#include "util/ini_settings.h"

#include "platform/zq_text_file.h"

namespace shell {

// The initialisers from here down are repeated in ResetAppContext; a changed start value has to be
// changed in both places, or a reset would bring back a different state from a fresh start.
int g_nEdition = 3;
int g_nEditionVariant = 0;
std::string g_strEditionTitle;
std::string g_strWindowClassName;
std::string g_strEditionWebSite;
int g_bSplashAllowed = 0;
int g_bDataWindowBar = 0;
int g_nInputReaderFlag = 0;
// Receives the same table column as g_nInputReaderFlag, so the two are equal after the edition
// set-up.
int g_nLauncherEditionFlag = 0;
int g_nMainToolbarID = 129;
int g_nSecondToolbarID = 141;
int g_nLanguage = 0;
int g_nActionButtonMask = 0x111111;
int g_nDefaultProjectDialogTabs = 3;
int g_bOfferInputFiles = 1;
int g_bLargeScreenRequested = 0;

// Defines one int named g_b plus the key for each entry of the preference list. ResetAppContext
// expands the same list, so a new key is defined and zeroed without further work. Here they all
// begin at 0, including those whose proper start value is 1; those become 1 only in the reset.
#define TERMOVA_DEFINE_BOOL_PREFERENCE(key) int g_b##key = 0;
TERMOVA_BOOL_PREFERENCES(TERMOVA_DEFINE_BOOL_PREFERENCE)
#undef TERMOVA_DEFINE_BOOL_PREFERENCE

int g_nVetraInputUnitsType = 0;
int g_nVetraOutputUnitsType = 0;
int g_nDefaultReportID = 1;

// Filled in step 2 of SetupEditionAndPreferences, where the existence of these files and folders
// decides whether the two optional analyses start enabled.
std::string g_strDEEROrlimoFile;
std::string g_strDEERRulesetFile;
std::string g_strDEERPrototypePath;
std::string g_strDEERProcessingPath;
std::string g_strSkyWthrGenVetraFile;
std::string g_strSkyWthrGenProcessingPath;

std::string g_strResultsModule[kNumResultsModuleStrings];

// The position in the table is the index into g_strResultsModule and has to agree with the kRM
// constants and with the values in UseFentaroResultsModule: entry 2 is the key EXEFile here and
// ResultadosFentaro.exe there. An index outside the table gives an empty text rather than null, so
// the result can be used as a string without a check.
const char* ResultsModuleKey(int i) {
    static const char* const kKeys[kNumResultsModuleStrings] = {
        "WindowClass", "WindowName", "EXEFile", "INIFile", "INIActiveProjectSection",
        "INIActiveProjectEntry", "INIAppRegNameSection", "INIAppRegNameEntry", "WindowMessage"};
    return (i >= 0 && i < kNumResultsModuleStrings) ? kKeys[i] : "";
}

// Each pair holds the common name in slot 0 and the refrigeration name in slot 1, the same two
// values g_nEditionVariant takes. ResetAppContext fills both slots whatever the edition.
std::string g_strKelvoFolder[2];
std::string g_strRdVetraKeyFile[2];
std::string g_strProcessorLibrary[2];
std::string g_strEngineLibrary[2];
std::string g_strExtoraIni[2];

// These names are empty until ResetAppContext gives them the common paths; UseRefrigerationFiles
// then replaces part of them for edition 10.
std::string g_strWindowImportFolder;
std::string g_strReportGraphicsFolder;
std::string g_strPictureFolder;
std::string g_strParentTypesFile;
std::string g_strUIStringFile;
std::string g_strPictureIDsBinFile;
std::string g_strPictureIDsTxtFile;
std::string g_strAirSystemDiagramsBinFile;
std::string g_strAirSystemDiagramsTxtFile;
std::string g_strDefaultsBinFile;
std::string g_strDefaultsTxtFile;
std::string g_strDialogsBinFile;
std::string g_strDialogsTxtFile;
std::string g_strComponentTypesFile;
std::string g_strVetraScreensFile;
std::string g_strOrbScreensFile;
std::string g_strTreeDataFile;
std::string g_strComponentLibraryFile;
std::string g_strScreensFolder;
std::string g_strProjectsFolder;
std::string g_strPDFDefinition;
std::string g_strUserLibraryFile;
std::string g_strProductHomePage;
std::string g_strReportingRuleset;
std::string g_strHelpConfigFile;
std::string g_strHelpFile;
std::string g_strWizardHelpFile;
std::string g_strKelvoHelpFile;

int g_bFileOnCommandLine = 0;
int g_bStartupComplete = 0;
int g_bProjectOpenedDuringStartup = 0;
int g_bLauncherInitialised = 0;
int g_bSimulationRunning = 0;
int g_nArrowLength = 20;
int g_nArrowHeadLength = 8;

int g_nProgramMode = 0;
int g_nInputModule = 0;
int g_bViewSwitchInProgress = 0;
int g_nModuleBeingCreated = -1;
int g_bFirstModeSwitch = 1;
int g_bFirstCreation = 1;
int g_bFirstPaint = 1;

namespace {

// The web addresses of the editions.
constexpr const char* kProductHomePage = "https://termova.example.org/";
// Some addresses serve two editions: this one is used by 3 and 10, and kFirmWebSite by 8 and 9, so
// a change here shows in both.
constexpr const char* kSponsorWebSite = "https://efficiency-programme.example.org/";
constexpr const char* kCityWebSite = "https://code-compliance.city.example.org/";
constexpr const char* kFirmWebSite = "https://simulation-firm.example.org/";
constexpr const char* kContractorWebSite = "https://termova-dev.example.org/";

// The folders and files of the refrigeration edition.
void UseRefrigerationFiles() {
    // Overwrites the common paths set by ResetAppContext. The window import and report graphics
    // folders are not touched and stay shared with the other editions. Nothing but another reset
    // brings the common paths back, so switching from edition 10 to another one needs that reset
    // first.
    g_strPictureFolder = "ScreensR\\Pictures\\";
    g_strParentTypesFile = "ScreensR\\VetraParentTypes.txt";
    g_strUIStringFile = "ScreensR\\UIStrings.txt";
    g_strPictureIDsBinFile = "ScreensR\\PictureIDs.bin";
    g_strPictureIDsTxtFile = "ScreensR\\PictureIDs.txt";
    g_strAirSystemDiagramsBinFile = "ScreensR\\VetraAirSystemDiagrams.bin";
    g_strAirSystemDiagramsTxtFile = "ScreensR\\VetraAirSystemDiagrams.txt";
    g_strDefaultsBinFile = "ScreensR\\VetraDefaults.bin";
    g_strDefaultsTxtFile = "ScreensR\\VetraDefaults.txt";
    g_strDialogsBinFile = "ScreensR\\VetraDialogs.bin";
    g_strDialogsTxtFile = "ScreensR\\VetraDialogs.txt";
    g_strComponentTypesFile = "ScreensR\\VetraComponentTypes.txt";
    g_strVetraScreensFile = "ScreensR\\VetraScreens.txt";
    g_strOrbScreensFile = "ScreensR\\OrbScreens.txt";
    g_strTreeDataFile = "ScreensR\\TreeData.txt";
    g_strComponentLibraryFile = "TmR_Lib.dat";
    g_strScreensFolder = "ScreensR\\";
    g_strProjectsFolder = "RefrigProjects\\";
}

// Supplies the results-module defaults of editions 5 and 6, in the order of ResultsModuleKey. They
// are defaults only: step 6 of the set-up reads an INI entry for each of them afterwards.
void UseFentaroResultsModule() {
    static const char* const kValues[kNumResultsModuleStrings] = {
        "TApplication", "Resultados Fentaro", "ResultadosFentaro.exe", "ResultadosFentaro.ini",
        "Ficheros", "EdificioActivo", "Cambian", "ColocadoNombre", "ACTUALIZA_EDIFICIO"};
    for (int i = 0; i < kNumResultsModuleStrings; ++i) g_strResultsModule[i] = kValues[i];
}

// One column of the per-edition table.
struct EditionRow {
    int code;
    const char* title;
    const char* windowClass;
    // The rows are filled by position, so a field added or moved here must be added or moved in
    // every row, and neighbouring ints swapped by mistake would still compile. Row 5, for example,
    // reads: splash 1, data bar 0, reader flag 1, toolbars 133 and 381, wizards 0, language 1,
    // tool tips 0, input files not offered, blank slate 1, compliance 1, action buttons 0.
    int splash, dataBar, readerFlag, mainToolbar, secondToolbar, wizards, language, toolTips,
        offerInput, blankSlate, compliance, actionButtons;
};

// The wizards, tool tips, blank slate, compliance and action button columns are defaults that an
// INI preference can change later; the other columns are final as far as the set-up goes. A new
// edition needs a row here and also a case in the switch of SetupEditionAndPreferences, otherwise
// it would get its own title but the developer edition's settings.
constexpr EditionRow kEditions[] = {
    {2, "Ardent Lite", "Ardent", 0, 0, 0, 129, 141, 1, 0, 1, 1, 1, 0, 1},
    {3, "Termova", "Termova", 1, 0, 1, 129, 141, 1, 0, 1, 1, 0, 1, 1},
    {4, "Termova Plant-Only", "Termova", 0, 1, 0, 129, 141, 1, 0, 1, 1, 1, 0, 1},
    {5, "Fentaro", "Fentaro", 1, 0, 1, 133, 381, 0, 1, 0, 0, 1, 1, 0},
    {6, "Fentaro Developer", "Fentaro", 1, 0, 1, 129, 141, 0, 1, 1, 1, 1, 1, 1},
    {7, "Pemvar", "Pemvar", 1, 0, 1, 129, 141, 1, 0, 1, 1, 0, 1, 1},
    {8, "Quenza", "Quenza", 1, 0, 1, 129, 141, 1, 0, 1, 1, 1, 0, 1},
    {9, "Trelwin Gastrova", "Trelwin Restaurant Loads", 1, 0, 1, 129, 141, 1, 0, 1, 1, 1, 0, 1},
    {10, "Termova-Refrigeration", "Termova-Refrigeration", 1, 0, 1, 129, 141, 0, 0, 1, 1, 1, 0, 1},
};
// Kept out of kEditions on purpose of the look-up: it is the answer when no row matches, so code 0
// reaches it in the same way as an unknown code such as 1 or 42.
constexpr EditionRow kDeveloperEdition = {0, "Termova-Dev", "Termova-Dev", 0, 0, 1, 129, 141, 1, 0, 1, 1, 1, 1, 1};

// Returns a reference to the table entry itself, not a copy, because the set-up compares its
// address with that of kDeveloperEdition to recognise the fallback.
const EditionRow& EditionRowOf(int code) {
    for (const EditionRow& row : kEditions)
        if (row.code == code) return row;
    return kDeveloperEdition;
}

// Index -1 means the INI selected last with SetCurrentINIIndex, so this and the two helpers below
// belong after that call. The helpers pass the variable's present value as the default, which is
// how a missing entry leaves the edition's choice standing. They differ for negative entries: -1
// is stored as 1 by ReadBool and as 0 by ReadPositiveBool.
int ReadInt(const char* section, const char* key, int def) {
    return static_cast<int>(util::ReadINIInt(section, key, def, -1));
}
// A BOOL preference: any non-zero value stores 1.
void ReadBool(int& value, const char* key) { value = ReadInt("preferences", key, value) != 0 ? 1 : 0; }
// A BOOL preference that counts only values above 0.
void ReadPositiveBool(int& value, const char* key) { value = ReadInt("preferences", key, value) > 0 ? 1 : 0; }

}  // namespace

// Puts every setting back to its start value, so that a second set-up in the same process does not
// inherit what an earlier edition left behind. The edition branches mostly assign just the values
// that differ from these, which is why they need this state beneath them.
void ResetAppContext() {
    g_nEdition = 3;
    g_nEditionVariant = 0;
    g_strEditionTitle.clear();
    g_strWindowClassName.clear();
    g_strEditionWebSite.clear();
    g_bSplashAllowed = 0;
    g_bDataWindowBar = 0;
    g_nInputReaderFlag = 0;
    g_nLauncherEditionFlag = 0;
    g_nMainToolbarID = 129;
    g_nSecondToolbarID = 141;
    g_nLanguage = 0;
    g_nActionButtonMask = 0x111111;
    g_nDefaultProjectDialogTabs = 3;
    g_bOfferInputFiles = 1;
    g_bLargeScreenRequested = 0;
    // Edition 10 lowers this to 30 and no other branch sets it, so the larger limit has to be
    // restored here.
    g_nMaxPolygonVertices = 120;

    // Start values of the preferences.
#define TERMOVA_ZERO_BOOL_PREFERENCE(key) g_b##key = 0;
    // Zeroes the whole list first; the loop that follows then raises the preferences that start at
    // 1. In the opposite order the zeroing would wipe them out. A new preference that should start
    // at 1 has to be added to that loop.
    TERMOVA_BOOL_PREFERENCES(TERMOVA_ZERO_BOOL_PREFERENCE)
#undef TERMOVA_ZERO_BOOL_PREFERENCE
    for (int* one : {&g_bEvalCompRulesFollowingOpen, &g_bShowQMRangeDefault, &g_bShowQMUserDefault,
                     &g_bShowToolTips, &g_bDisplaySiteGridTab, &g_bDisplaySiteReportTab,
                     &g_bDisplayShell2DGeometryTab, &g_bDisplayShell3DGeometryTab, &g_bDisplayShellGridTab,
                     &g_bDisplayShellReportTab, &g_bDisplayLoads2DGeometryTab, &g_bDisplayLoadsGridTab,
                     &g_bDisplayLoadsReportTab, &g_bDisplayWaterHVACSchematicTab, &g_bDisplayWaterHVACGridTab,
                     &g_bDisplayWaterHVACReportTab, &g_bDisplayAirHVACSystemDiagramTab,
                     &g_bDisplayAirHVACGridTab, &g_bDisplayAirHVACReportTab, &g_bDisplayUtilityGridTab,
                     &g_bDisplayUtilityReportTab, &g_bMainViewTabbed, &g_bEnableFileImport,
                     &g_bAllowInputExpressions, &g_bDoubleClickToEdit, &g_bBuffered2DPolygonView,
                     &g_bSpreadNumsAsText, &g_bEnableWizards, &g_bShowActionButtonWindow})
        *one = 1;
    g_nVetraInputUnitsType = 0;
    g_nVetraOutputUnitsType = 0;
    g_nDefaultReportID = 1;
    for (std::string* s : {&g_strDEEROrlimoFile, &g_strDEERRulesetFile, &g_strDEERPrototypePath,
                           &g_strDEERProcessingPath, &g_strSkyWthrGenVetraFile, &g_strSkyWthrGenProcessingPath})
        s->clear();
    for (std::string& s : g_strResultsModule) s.clear();

    g_strKelvoFolder[0] = "Kelvo\\";
    g_strKelvoFolder[1] = "KelvoR\\";
    g_strRdVetraKeyFile[0] = "Kelvo\\RdVetraKey.bin";
    g_strRdVetraKeyFile[1] = "KelvoR\\RdVetraKey.bin";
    g_strProcessorLibrary[0] = "Kelvoparse.dll";
    g_strProcessorLibrary[1] = "KelvoparseR.dll";
    g_strEngineLibrary[0] = "Kelvosolve.dll";
    g_strEngineLibrary[1] = "KelvosolveR.dll";
    g_strExtoraIni[0] = "";
    g_strExtoraIni[1] = "ExtoraR.ini";

    g_strWindowImportFolder = "Window\\";
    g_strReportGraphicsFolder = "Screens\\Graphs\\";
    g_strPictureFolder = "Screens\\Pictures\\";
    g_strParentTypesFile = "Screens\\VetraParentTypes.txt";
    g_strUIStringFile = "Screens\\UIStrings.txt";
    g_strPictureIDsBinFile = "Screens\\PictureIDs.bin";
    g_strPictureIDsTxtFile = "Screens\\PictureIDs.txt";
    g_strAirSystemDiagramsBinFile = "Screens\\VetraAirSystemDiagrams.bin";
    g_strAirSystemDiagramsTxtFile = "Screens\\VetraAirSystemDiagrams.txt";
    g_strDefaultsBinFile = "Screens\\VetraDefaults.bin";
    g_strDefaultsTxtFile = "Screens\\VetraDefaults.txt";
    g_strDialogsBinFile = "Screens\\VetraDialogs.bin";
    g_strDialogsTxtFile = "Screens\\VetraDialogs.txt";
    g_strComponentTypesFile = "Screens\\VetraComponentTypes.txt";
    g_strVetraScreensFile = "Screens\\VetraScreens.txt";
    g_strOrbScreensFile = "Screens\\OrbScreens.txt";
    g_strTreeDataFile = "Screens\\TreeData.txt";
    g_strComponentLibraryFile = "Tm_Lib.dat";
    g_strScreensFolder = "Screens\\";
    g_strProjectsFolder = "Projects\\";
    g_strPDFDefinition.clear();
    g_strUserLibraryFile.clear();
    g_strProductHomePage = kProductHomePage;
    g_strReportingRuleset.clear();
    g_strHelpConfigFile.clear();
    g_strHelpFile.clear();
    g_strWizardHelpFile.clear();
    g_strKelvoHelpFile.clear();

    g_bFileOnCommandLine = 0;
    g_bStartupComplete = 0;
    g_bProjectOpenedDuringStartup = 0;
    g_bLauncherInitialised = 0;
    g_bSimulationRunning = 0;
    g_nArrowLength = 20;
    g_nArrowHeadLength = 8;

    g_nProgramMode = 0;
    g_nInputModule = 0;
    g_bViewSwitchInProgress = 0;
    g_nModuleBeingCreated = -1;
    // This state is kept by util and not in a global of the shell, so it needs a call of its own
    // to go back along with the module fields around it.
    util::SetModuleState(-1, 0);
    g_bFirstModeSwitch = 1;
    g_bFirstCreation = 1;
    g_bFirstPaint = 1;
}

// A code from the command line wins, and 0 counts as given, since only negative numbers mean that
// none was named. Otherwise the startup entry is read from INI 0, because the edition's own INI
// cannot be known before the edition is; without an entry the result is 3. The code is not checked
// here: an unknown one ends up as the developer edition in EditionRowOf.
int ChooseEditionCode(int commandLineEdition) {
    if (commandLineEdition >= 0) return commandLineEdition;
    return static_cast<int>(util::ReadINIInt("startup", "Edition", 3, 0));
}

// Expects g_nEdition to hold the chosen code and the other globals to hold their reset values.
// Later steps override earlier ones, so moving a step changes which source wins. The result is
// true on every path; missing files show up as cleared flags or names instead.
bool SetupEditionAndPreferences() {
    // 1. Fixed start values.
    g_bEvalCompRulesFollowingEdits = 0;
    g_bEvalCompRulesFollowingOpen = 1;
    g_bEnablePartialCompAnalysis = 0;
    g_bWriteDWGEntityLog = 0;
    std::string helpConfigDefault = "Help\\Kelvo-HelpConfig.txt";

    // 2. The optional analyses are offered only when their data is installed
    // (these reads use the standard INI).
    g_strDEEROrlimoFile = util::ReadINIString("files", "DEEROrlimoFile", "DEER\\Ruleset\\DEER Orlimo.bin", true, 0);
    // The fourth argument asks for an absolute path, so the existence tests below do not depend on
    // the current folder.
    g_strDEERRulesetFile = util::ReadINIString("files", "DEERRulesetFile", "DEER\\Ruleset\\DEER Rules.bin", true, 0);
    g_strDEERPrototypePath = util::ReadINIString("paths", "DEERPrototypePath", "DEER\\Prototypes\\", true, 0);
    g_strDEERProcessingPath = util::ReadINIString("paths", "DEERProcessingPath", "DEER\\Processing\\", true, 0);
    // Both files and both folders have to be there; one missing item gives 0. This is a starting
    // value for the later steps: editions 5, 6 and 10 set it back to 0, and the
    // EnableDEERProcessing preference is read last with whatever stands then as its default.
    g_bEnableDEERProcessing =
        (util::FileExists(g_strDEEROrlimoFile) && util::FileExists(g_strDEERRulesetFile) &&
         util::DirectoryExists(g_strDEERPrototypePath) && util::DirectoryExists(g_strDEERProcessingPath))
            ? 1 : 0;
    g_strSkyWthrGenVetraFile = util::ReadINIString("files", "SkyWthrGenVetraFile", "SkyCalcWthr\\proto.bin", true, 0);
    g_strSkyWthrGenProcessingPath =
        util::ReadINIString("paths", "SkyWthrGenProcessingPath", "SkyCalcWthr\\Processing\\", true, 0);
    g_bEnableSkyWthrGen =
        (util::FileExists(g_strSkyWthrGenVetraFile) && util::DirectoryExists(g_strSkyWthrGenProcessingPath))
            ? 1 : 0;

    // 3. The reporting ruleset.
    g_strReportingRuleset = "Screens\\ReportRules.bin";

    // 4. Base values of every edition.
    g_nActionButtonMask = 0x111111;
    g_bMainViewTabbed = 1;
    // Editions 5, 6 and 10 replace this name, and the VetraUserLibrary entry can replace it again
    // in step 6.
    g_strUserLibraryFile = "Tm_Lib.dat";
    g_bEnableComponentWizard = 0;
    // The clearing has to come before the edition switch, where UseFentaroResultsModule fills
    // these strings again for editions 5 and 6.
    g_strResultsModule[kRMWindowClass].clear();
    g_strResultsModule[kRMEXEFile].clear();
    g_strResultsModule[kRMINIFile].clear();
    g_bLargeScreenRequested = 1;

    // 5. The edition's own values.
    const EditionRow& row = EditionRowOf(g_nEdition);
    g_strEditionTitle = row.title;
    g_strWindowClassName = row.windowClass;
    g_bSplashAllowed = row.splash;
    g_bDataWindowBar = row.dataBar;
    g_nInputReaderFlag = row.readerFlag;
    g_nLauncherEditionFlag = row.readerFlag;
    g_nMainToolbarID = row.mainToolbar;
    g_nSecondToolbarID = row.secondToolbar;
    // Acts as an upper limit as well as a default: with 0 here the INI entry is not even read, so
    // the user can switch wizards off but not on. Tool tips work the same way.
    g_bEnableWizards = row.wizards;
    g_nLanguage = row.language;
    g_bShowToolTips = row.toolTips;
    g_bOfferInputFiles = row.offerInput;
    g_bAllowBlankSlate = row.blankSlate;
    g_bEnableComplianceAnalysis = row.compliance;
    g_bShowActionButtonWindow = row.actionButtons;
    std::string pdfDefault;
    // The fallback row is turned into 0, which has no case of its own, so every code without a
    // table row takes the default branch and its settings match the developer title taken from
    // that row.
    switch (&row == &kDeveloperEdition ? 0 : g_nEdition) {
    case 2: g_strEditionWebSite = "ArdentLite-URL"; break;
    case 3:
        g_strEditionWebSite = kSponsorWebSite;
        g_bEnableParametricRuns = 1;
        g_bStoreResults_EG_MoEU_ED = 1;
        break;
    case 4: g_strEditionWebSite = "Plant-Only-URL"; break;
    case 5:
        g_strEditionWebSite = "Fentaro-URL";
        g_nVetraInputUnitsType = 1;
        g_nVetraOutputUnitsType = 1;
        g_strUserLibraryFile = "UsrLibM.dat";
        // Only a default for the PDFDefinitionFile entry, read in step 6; editions that leave it
        // empty have a definition only if the INI names one, apart from edition 7.
        pdfDefault = "Reports\\PDF Reports\\Fentaro.txt";
        g_bShowQMRangeDefault = 0;
        g_bShowQMUserDefault = 0;
        // Turns off the grid, geometry and diagram tabs. The six report tabs are not listed and
        // keep the 1 from ResetAppContext, so they are what this edition shows unless a preference
        // says otherwise.
        for (int* tab : {&g_bDisplaySiteGridTab, &g_bDisplayShell2DGeometryTab, &g_bDisplayShell3DGeometryTab,
                         &g_bDisplayShellGridTab, &g_bDisplayLoads2DGeometryTab, &g_bDisplayLoadsGridTab,
                         &g_bDisplayWaterHVACSchematicTab, &g_bDisplayWaterHVACGridTab,
                         &g_bDisplayAirHVACSystemDiagramTab, &g_bDisplayAirHVACGridTab, &g_bDisplayUtilityGridTab})
            *tab = 0;
        g_bEnableSaveToLibrary = 1;
        g_bEnableParametricRuns = 1;
        g_bAllowInputExpressions = 0;
        UseFentaroResultsModule();
        g_strReportingRuleset = "Screens\\NOT-IMPLEMENTED.na";
        g_bEnableDEERProcessing = 0;
        g_bEnableSkyWthrGen = 0;
        break;
    case 6:
        g_strEditionWebSite = "Fentaro-URL";
        g_nVetraInputUnitsType = 1;
        g_nVetraOutputUnitsType = 1;
        g_strUserLibraryFile = "UsrLibM.dat";
        pdfDefault = "Reports\\PDF Reports\\Fentaro.txt";
        g_bEnablePartialCompAnalysis = 1;
        g_bEnableSaveToLibrary = 1;
        UseFentaroResultsModule();
        g_bEnableParametricRuns = 1;
        g_bEnableDEERProcessing = 0;
        g_bEnableSkyWthrGen = 0;
        break;
    case 7:
        g_strEditionWebSite = kCityWebSite;
        // A definition set here is final: step 6 reads the INI entry only while this string is
        // still empty.
        g_strPDFDefinition = "Pemvar";
        g_bEvalCompRulesFollowingOpen = 1;
        g_bEnableBatchProcessing = 1;
        break;
    case 8:
        g_strEditionWebSite = kFirmWebSite;
        g_bDeleteSIMOutput = 1;
        g_bExportQzVisFile = 1;
        g_bEnableBatchProcessing = 1;
        g_nDefaultProjectDialogTabs = 4;
        break;
    case 9:
        g_strEditionWebSite = kFirmWebSite;
        g_bDeleteSIMOutput = 1;
        g_bShowRestaurantReport = 1;
        // Replaces the usual report 1 as the default; a DefaultReportID entry still has the last
        // word.
        g_nDefaultReportID = 13;
        g_bEnableBatchProcessing = 1;
        g_nDefaultProjectDialogTabs = 4;
        break;
    case 10:
        g_strEditionWebSite = kSponsorWebSite;
        g_bEnableParametricRuns = 1;
        // Swaps the water-side schematic for the refrigeration schematic. Both flags are defaults
        // for their own preferences, so the INI can show either, both or neither.
        g_bDisplayWaterHVACSchematicTab = 0;
        g_bDisplayRefrigerationSchematicTab = 1;
        // Selects the INI that all later reads with index -1 use, so it has to be set before the
        // SetCurrentINIIndex call after the switch.
        g_nEditionVariant = 1;
        UseRefrigerationFiles();
        g_strUserLibraryFile = "TmR_Lib.dat";
        g_bStoreResults_EG_MoEU_ED = 1;
        g_nMaxPolygonVertices = 30;
        g_strReportingRuleset = "Screens\\NOT-IMPLEMENTED.na";
        g_bEnableDEERProcessing = 0;
        g_bEnableSkyWthrGen = 0;
        helpConfigDefault = "Help\\KelvoR-HelpConfig.txt";
        break;
    // Reached by code 0 and by every code not in kEditions. It turns on the features the other
    // editions offer only in part, together with the DWG entity log that step 1 switched off.
    default:
        g_strEditionWebSite = kContractorWebSite;
        g_bEnableComponentWizard = 1;
        g_bEnablePartialCompAnalysis = 1;
        g_bEnableParametricRuns = 1;
        g_bEnableBatchProcessing = 1;
        g_bStoreResults_EG_MoEU_ED = 1;
        g_bStoreResults_HVAC_Summary = 1;
        g_bStoreResults_Rate_Summary = 1;
        g_bEnableDaylightDefaulting = 1;
        g_bEnableFootprintAutoPlot = 1;
        g_bEnableZoningAutoPlot = 1;
        g_bWriteDWGEntityLog = 1;
        break;
    }
    // From here on INI index -1 reads the edition's own INI.
    util::SetCurrentINIIndex(g_nEditionVariant);

    // 6. The preferences, each defaulting to the edition's value.
    g_nVetraInputUnitsType = ReadInt("preferences", "VetraInputUnitsType", g_nVetraInputUnitsType);
    g_nVetraOutputUnitsType = ReadInt("preferences", "VetraOutputUnitsType", g_nVetraOutputUnitsType);
    ReadPositiveBool(g_bEnableComponentWizard, "EnableComponentWizard");
    ReadBool(g_bEnableComplianceAnalysis, "EnableComplianceAnalysis");
    ReadBool(g_bEvalCompRulesFollowingEdits, "EvalCompRulesFollowingEdits");
    ReadBool(g_bEvalCompRulesFollowingOpen, "EvalCompRulesFollowingOpen");
    ReadBool(g_bEnablePartialCompAnalysis, "EnablePartialCompAnalysis");
    ReadBool(g_bShowQMRangeDefault, "ShowQMRangeDefault");
    ReadBool(g_bShowQMUserDefault, "ShowQMUserDefault");
    ReadBool(g_bShowActionButtonWindow, "ShowActionButtonWindow");
    g_strUserLibraryFile = util::ReadINIString("files", "VetraUserLibrary", g_strUserLibraryFile.c_str(), false, -1);
    if (g_strPDFDefinition.empty()) {
        const std::string pdf = util::ReadINIString("files", "PDFDefinitionFile", pdfDefault.c_str(), false, -1);
        // An empty entry is not turned into a path, so the definition stays empty and can still be
        // recognised as not set.
        if (!pdf.empty()) g_strPDFDefinition = util::MakeAbsoluteToProgramFolder(pdf);
    }
    // Read only when the edition allows tool tips; edition 5 has 0 in its row, so an entry of 1
    // has no effect there.
    if (g_bShowToolTips) ReadPositiveBool(g_bShowToolTips, "ShowToolTips");
    ReadBool(g_bDisplaySiteGridTab, "DisplaySiteGridTab");
    ReadBool(g_bDisplaySiteDetailsTab, "DisplaySiteDetailsTab");
    ReadBool(g_bDisplaySiteReportTab, "DisplaySiteReportTab");
    ReadBool(g_bDisplayShell2DGeometryTab, "DisplayShell2DGeometryTab");
    ReadBool(g_bDisplayShell3DGeometryTab, "DisplayShell3DGeometryTab");
    ReadBool(g_bDisplayShellGridTab, "DisplayShellGridTab");
    ReadBool(g_bDisplayShellDetailsTab, "DisplayShellDetailsTab");
    ReadBool(g_bDisplayShellReportTab, "DisplayShellReportTab");
    ReadBool(g_bDisplayLoads2DGeometryTab, "DisplayLoads2DGeometryTab");
    ReadBool(g_bDisplayLoadsGridTab, "DisplayLoadsGridTab");
    ReadBool(g_bDisplayLoadsDetailsTab, "DisplayLoadsDetailsTab");
    ReadBool(g_bDisplayLoadsReportTab, "DisplayLoadsReportTab");
    ReadBool(g_bDisplayWaterHVACSchematicTab, "DisplayWaterHVACSchematicTab");
    ReadBool(g_bDisplayRefrigerationSchematicTab, "DisplayRefrigerationSchematicTab");
    ReadBool(g_bDisplayWaterHVACGridTab, "DisplayWaterHVACGridTab");
    ReadBool(g_bDisplayWaterHVACDetailsTab, "DisplayWaterHVACDetailsTab");
    ReadBool(g_bDisplayWaterHVACReportTab, "DisplayWaterHVACReportTab");
    ReadBool(g_bDisplayAirHVACSystemDiagramTab, "DisplayAirHVACSystemDiagramTab");
    ReadBool(g_bDisplayAirHVACGridTab, "DisplayAirHVACGridTab");
    ReadBool(g_bDisplayAirHVACDetailsTab, "DisplayAirHVACDetailsTab");
    ReadBool(g_bDisplayAirHVACReportTab, "DisplayAirHVACReportTab");
    ReadBool(g_bDisplayUtilityGridTab, "DisplayUtilityGridTab");
    ReadBool(g_bDisplayUtilityDetailsTab, "DisplayUtilityDetailsTab");
    ReadBool(g_bDisplayUtilityReportTab, "DisplayUtilityReportTab");
    ReadBool(g_bMainViewTabbed, "MainViewTabbed");
    for (int i = 0; i < kNumResultsModuleStrings; ++i) {
        // Of these strings only the program and its INI are files, so only they are made absolute;
        // the window names and INI entry names must stay exactly as written.
        const bool absolute = (i == kRMEXEFile || i == kRMINIFile);
        g_strResultsModule[i] =
            util::ReadINIString("ResultsModule", ResultsModuleKey(i), g_strResultsModule[i].c_str(), absolute, -1);
    }
    ReadBool(g_bEnableParametricRuns, "EnableParametricRuns");
    ReadBool(g_bEnableFileImport, "EnableFileImport");
    ReadBool(g_bAllowInputExpressions, "AllowInputExpressions");
    ReadBool(g_bDoubleClickToEdit, "DoubleClickToEdit");
    ReadBool(g_bBuffered2DPolygonView, "Buffered2DPolygonView");
    ReadBool(g_bDeleteSIMOutput, "DeleteSIMOutput");
    ReadBool(g_bShowRestaurantReport, "ShowRestaurantReport");
    ReadBool(g_bExportQzVisFile, "ExportQzVisFile");
    ReadBool(g_bSpreadNumsAsText, "SpreadNumsAsText");
    g_nDefaultReportID = ReadInt("preferences", "DefaultReportID", g_nDefaultReportID);
    ReadBool(g_bEnableBatchProcessing, "EnableBatchProcessing");
    const struct { int* flag; const char* key; } kStoreResults[] = {
        {&g_bStoreResults_EG_MoEU_ED, "StoreResults_EG_MoEU_ED"},
        {&g_bStoreResults_HVAC_Summary, "StoreResults_HVAC_Summary"},
        {&g_bStoreResults_Rate_Summary, "StoreResults_Rate_Summary"}};
    for (const auto& pair : kStoreResults)
        if (pair.key[0] != '\0') ReadBool(*pair.flag, pair.key);
    ReadBool(g_bAllowBlankSlate, "AllowBlankSlate");
    ReadBool(g_bEnableDaylightDefaulting, "EnableDaylightDefaulting");
    ReadBool(g_bEnableDEERProcessing, "EnableDEERProcessing");
    ReadBool(g_bEnableSkyWthrGen, "EnableSkyWthrGen");
    // The edition's 0 cannot be overruled: editions 5, 6 and 10 stay without wizards whatever the
    // INI says.
    if (g_bEnableWizards) ReadBool(g_bEnableWizards, "EnableWizards");
    ReadBool(g_bEnableSaveToLibrary, "EnableSaveToLibrary");
    ReadBool(g_bEnableFootprintAutoPlot, "EnableFootprintAutoPlot");
    ReadBool(g_bEnableZoningAutoPlot, "EnableZoningAutoPlot");
    ReadBool(g_bWriteDWGEntityLog, "WriteDWGEntityLog");

    // 7. Help: an HTML contents page named after the edition, else the
    // product's, else none.
    const std::string helpFolder = util::ReadINIString("paths", "HelpPath", "Help\\", true, -1);
    // The title is used as the file name exactly as it stands, spaces included: edition 9 looks
    // for "Trelwin Gastrova.html" and falls back to "Termova.html". The folder and the name are
    // joined without adding a separator, so the folder text has to end in one, as the default
    // does.
    std::string help = helpFolder + g_strEditionTitle + ".html";
    if (!util::FileExists(help)) {
        help = helpFolder + "Termova.html";
        if (!util::FileExists(help)) help.clear();
    }
    g_strHelpFile = help;
    // Read after the switch because edition 10 changes the default name. The name is stored
    // without testing that the file exists, whereas the help page above is cleared when it is not
    // found.
    g_strHelpConfigFile = util::ReadINIString("files", "HelpConfigFile", helpConfigDefault.c_str(), true, -1);
    return true;
}

}  // namespace shell
