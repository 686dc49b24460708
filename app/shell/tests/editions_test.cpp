// The edition set-up and the preferences against a table written out by hand
// from the edition descriptions (not printed by the code).
#include "shell/app_context.h"
#include "shell/global_ids.h"
#include "util/ini_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Gives each test an empty folder of its own and a freshly reset program context. A test writes
// the INI files it needs, calls Run with an edition code, then compares the shell globals that the
// set-up filled. Those globals and the INI index outlive a single test, so they are put back here
// and again inside tests that run more than one edition.
class Editions : public ::testing::Test {
protected:
    void SetUp() override {
        // The process ID keeps test programs running at the same time apart. Tests within one
        // process get the same path, so each must start by emptying it.
        dir_ = fs::path(testing::TempDir()) / ("editions-" + std::to_string(::getpid()));
        // Removes what an interrupted run may have left behind; a folder that does not exist is
        // not an error. A stale INI or Help file would change the results of tests that count on
        // its absence.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        shell::ResetAppContext();
        // The path has no extension. The tests put termova.INI and TmRefrig.INI next to it and
        // expect completed file names to start with this folder.
        util::InitINIFilePaths((dir_ / "termova").string());
        // Index 0 stands for termova.INI and index 1 for TmRefrig.INI. Edition 10 leaves the index
        // at 1, so it has to be set back before another edition is tried.
        util::SetCurrentINIIndex(0);
    }
    void TearDown() override {
        util::SetCurrentINIIndex(0);
        fs::remove_all(dir_);
    }
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // Run reads it.
    void WriteIni(const char* name, const std::string& text) { std::ofstream(dir_ / name) << text; }
    // The set-up takes no argument and reads the edition from the global, so the code must be
    // stored first. INI files have to be written before this call.
    void Run(int code) {
        shell::g_nEdition = code;
        EXPECT_TRUE(shell::SetupEditionAndPreferences());
    }
    fs::path dir_;
};

// One row of kTable. The rows are filled by position, and nearly all fields are int, so a field
// added or moved here without the same change in every row can still compile and shift the values.
struct Expected {
    int code;
    const char* title;
    const char* windowClass;
    // The switches hold 0 or 1 and are compared with int globals. The value in flags is checked
    // against two globals, the input reader's and the launcher's.
    int splash, dataBar, flags, mainBar, secondBar, wizards, language, tips, offerInput, blankSlate,
        compliance, actionWindow;
    // The variant is 1 for edition 10 and 0 for the other rows, and it is also the INI index
    // expected after the set-up.
    int parametric, variant, vertices, dialogTabs, reportID, batch, componentWizard;
    const char* userLibrary;
    const char* reportingRuleset;
};

// Transcribed from the edition table and the per-edition notes.
const Expected kTable[] = {
    {0, "Termova-Dev", "Termova-Dev", 0, 0, 1, 129, 141, 1, 0, 1, 1, 1, 1, 1, 1, 0, 120, 3, 1, 1, 1, "Tm_Lib.dat", "Screens\\ReportRules.bin"},
    {1, "Termova-Dev", "Termova-Dev", 0, 0, 1, 129, 141, 1, 0, 1, 1, 1, 1, 1, 1, 0, 120, 3, 1, 1, 1, "Tm_Lib.dat", "Screens\\ReportRules.bin"},
    {2, "Ardent Lite", "Ardent", 0, 0, 0, 129, 141, 1, 0, 1, 1, 1, 0, 1, 0, 0, 120, 3, 1, 0, 0, "Tm_Lib.dat", "Screens\\ReportRules.bin"},
    {3, "Termova", "Termova", 1, 0, 1, 129, 141, 1, 0, 1, 1, 0, 1, 1, 1, 0, 120, 3, 1, 0, 0, "Tm_Lib.dat", "Screens\\ReportRules.bin"},
    {4, "Termova Plant-Only", "Termova", 0, 1, 0, 129, 141, 1, 0, 1, 1, 1, 0, 1, 0, 0, 120, 3, 1, 0, 0, "Tm_Lib.dat", "Screens\\ReportRules.bin"},
    {5, "Fentaro", "Fentaro", 1, 0, 1, 133, 381, 0, 1, 0, 0, 1, 1, 0, 1, 0, 120, 3, 1, 0, 0, "UsrLibM.dat", "Screens\\NOT-IMPLEMENTED.na"},
    {6, "Fentaro Developer", "Fentaro", 1, 0, 1, 129, 141, 0, 1, 1, 1, 1, 1, 1, 1, 0, 120, 3, 1, 0, 0, "UsrLibM.dat", "Screens\\ReportRules.bin"},
    {7, "Pemvar", "Pemvar", 1, 0, 1, 129, 141, 1, 0, 1, 1, 0, 1, 1, 0, 0, 120, 3, 1, 1, 0, "Tm_Lib.dat", "Screens\\ReportRules.bin"},
    {8, "Quenza", "Quenza", 1, 0, 1, 129, 141, 1, 0, 1, 1, 1, 0, 1, 0, 0, 120, 4, 1, 1, 0, "Tm_Lib.dat", "Screens\\ReportRules.bin"},
    {9, "Trelwin Gastrova", "Trelwin Restaurant Loads", 1, 0, 1, 129, 141, 1, 0, 1, 1, 1, 0, 1, 0, 0, 120, 4, 13, 1, 0, "Tm_Lib.dat", "Screens\\ReportRules.bin"},
    {10, "Termova-Refrigeration", "Termova-Refrigeration", 1, 0, 1, 129, 141, 0, 0, 1, 1, 1, 0, 1, 1, 1, 30, 3, 1, 0, 0, "TmR_Lib.dat", "Screens\\NOT-IMPLEMENTED.na"},
    {11, "Termova-Dev", "Termova-Dev", 0, 0, 1, 129, 141, 1, 0, 1, 1, 1, 1, 1, 1, 0, 120, 3, 1, 1, 1, "Tm_Lib.dat", "Screens\\ReportRules.bin"},
};

// No INI file is written, so each value seen is the edition's own default and not a preference.
TEST_F(Editions, EmptyIniGivesTheEditionTable) {
    for (const Expected& e : kTable) {
        // Adds the edition code to each failure message, as all rows share the same checks.
        SCOPED_TRACE(e.code);
        // The rows run one after another in one process. Without the two resets, row 11 would
        // start from what row 10 left behind, including INI index 1.
        shell::ResetAppContext();
        util::SetCurrentINIIndex(0);
        Run(e.code);
        EXPECT_EQ(shell::g_strEditionTitle, e.title);
        EXPECT_EQ(shell::g_strWindowClassName, e.windowClass);
        EXPECT_EQ(shell::g_bSplashAllowed, e.splash);
        EXPECT_EQ(shell::g_bDataWindowBar, e.dataBar);
        EXPECT_EQ(shell::g_nInputReaderFlag, e.flags);
        EXPECT_EQ(shell::g_nLauncherEditionFlag, e.flags);
        EXPECT_EQ(shell::g_nMainToolbarID, e.mainBar);
        EXPECT_EQ(shell::g_nSecondToolbarID, e.secondBar);
        EXPECT_EQ(shell::g_bEnableWizards, e.wizards);
        EXPECT_EQ(shell::g_nLanguage, e.language);
        EXPECT_EQ(shell::g_bShowToolTips, e.tips);
        EXPECT_EQ(shell::g_bOfferInputFiles, e.offerInput);
        EXPECT_EQ(shell::g_bAllowBlankSlate, e.blankSlate);
        EXPECT_EQ(shell::g_bEnableComplianceAnalysis, e.compliance);
        EXPECT_EQ(shell::g_bShowActionButtonWindow, e.actionWindow);
        EXPECT_EQ(shell::g_bEnableParametricRuns, e.parametric);
        EXPECT_EQ(shell::g_nEditionVariant, e.variant);
        // The set-up must also switch the INI file: code 10 gives variant 1 and index 1, so its
        // preferences come from the other file.
        EXPECT_EQ(util::GetCurrentINIIndex(), e.variant);
        EXPECT_EQ(shell::g_nMaxPolygonVertices, e.vertices);
        EXPECT_EQ(shell::g_nDefaultProjectDialogTabs, e.dialogTabs);
        EXPECT_EQ(shell::g_nDefaultReportID, e.reportID);
        EXPECT_EQ(shell::g_bEnableBatchProcessing, e.batch);
        EXPECT_EQ(shell::g_bEnableComponentWizard, e.componentWizard);
        EXPECT_EQ(shell::g_strUserLibraryFile, e.userLibrary);
        EXPECT_EQ(shell::g_strReportingRuleset, e.reportingRuleset);
        // Every edition asks for the large-screen layout and shows all action buttons.
        EXPECT_EQ(shell::g_bLargeScreenRequested, 1);
        EXPECT_EQ(shell::g_nActionButtonMask, 0x111111);
        EXPECT_EQ(shell::g_bMainViewTabbed, 1);
        // Without installed data the optional analyses are off.
        EXPECT_EQ(shell::g_bEnableDEERProcessing, 0);
        EXPECT_EQ(shell::g_bEnableSkyWthrGen, 0);
        // The test folder has no Help folder, and the name then stays empty instead of pointing to
        // a missing page.
        EXPECT_EQ(shell::g_strHelpFile, "");
    }
}

TEST_F(Editions, FentaroHidesTabsAndUsesSpanish) {
    Run(5);
    // The list copies the values of the globals, so it has to be built after Run.
    for (int tab : {shell::g_bDisplaySiteGridTab, shell::g_bDisplayShell2DGeometryTab,
                    shell::g_bDisplayShell3DGeometryTab, shell::g_bDisplayShellGridTab,
                    shell::g_bDisplayLoads2DGeometryTab, shell::g_bDisplayLoadsGridTab,
                    shell::g_bDisplayWaterHVACSchematicTab, shell::g_bDisplayWaterHVACGridTab,
                    shell::g_bDisplayAirHVACSystemDiagramTab, shell::g_bDisplayAirHVACGridTab,
                    shell::g_bDisplayUtilityGridTab})
        EXPECT_EQ(tab, 0);
    EXPECT_EQ(shell::g_bDisplaySiteReportTab, 1);
    EXPECT_EQ(shell::g_nVetraInputUnitsType, 1);
    EXPECT_EQ(shell::g_nVetraOutputUnitsType, 1);
    EXPECT_EQ(shell::g_bShowQMRangeDefault, 0);
    EXPECT_EQ(shell::g_bAllowInputExpressions, 0);
    EXPECT_EQ(shell::g_bEnableSaveToLibrary, 1);
    EXPECT_EQ(shell::g_strEditionWebSite, "Fentaro-URL");
    EXPECT_EQ(shell::g_strResultsModule[shell::kRMWindowClass], "TApplication");
    EXPECT_EQ(shell::g_strResultsModule[shell::kRMWindowMessage], "ACTUALIZA_EDIFICIO");
    // The results program's files are completed against the program folder.
    EXPECT_EQ(shell::g_strResultsModule[shell::kRMEXEFile], (dir_ / "ResultadosFentaro.exe").string());
    // The PDF definition takes different forms: a completed path here, the bare word Pemvar for
    // edition 7 and an empty string for edition 10.
    EXPECT_EQ(shell::g_strPDFDefinition, (dir_ / "Reports/PDF Reports/Fentaro.txt").string());
}

TEST_F(Editions, RefrigerationReadsItsOwnIni) {
    // Both files set DefaultReportID, to 7 and to 5, so the result tells which one was read.
    WriteIni("termova.INI", "[preferences]\r\nDefaultReportID=7\r\nEnableBatchProcessing=1\r\n");
    WriteIni("TmRefrig.INI", "[preferences]\r\nDefaultReportID=5\r\n");
    Run(10);
    EXPECT_EQ(shell::g_nDefaultReportID, 5);
    // Batch processing is set to 1 only in termova.INI. A 0 shows that keys missing from
    // TmRefrig.INI are not looked up in the standard file but keep the edition's default.
    EXPECT_EQ(shell::g_bEnableBatchProcessing, 0);
    EXPECT_EQ(shell::g_bDisplayRefrigerationSchematicTab, 1);
    EXPECT_EQ(shell::g_bDisplayWaterHVACSchematicTab, 0);
    EXPECT_EQ(shell::g_strHelpConfigFile, (dir_ / "Help/KelvoR-HelpConfig.txt").string());
    EXPECT_EQ(shell::g_strPDFDefinition, "");
}

TEST_F(Editions, StandardEditionReadsTheStandardIni) {
    // Both values differ from the defaults of edition 3, which are report 1 and a tabbed main
    // view, so neither check can pass without the file being read.
    WriteIni("termova.INI", "[preferences]\r\nDefaultReportID=7\r\nMainViewTabbed=0\r\n");
    Run(3);
    EXPECT_EQ(shell::g_nDefaultReportID, 7);
    EXPECT_EQ(shell::g_bMainViewTabbed, 0);
    EXPECT_EQ(shell::g_strHelpConfigFile, (dir_ / "Help/Kelvo-HelpConfig.txt").string());
    // A search that may only start at position 0 returns 0 for a matching prefix and npos
    // otherwise, so this tests the beginning of the address and leaves the rest open.
    EXPECT_EQ(shell::g_strEditionWebSite.rfind("https://", 0), 0u);
}

TEST_F(Editions, WizardsAndToolTipsAreNotReadWhenTheEditionHasThemOff) {
    WriteIni("termova.INI", "[preferences]\r\nEnableWizards=1\r\nShowToolTips=1\r\n");
    // Edition 10 reads this file and not termova.INI, so the request for wizards must be repeated
    // here for the check to mean anything.
    WriteIni("TmRefrig.INI", "[preferences]\r\nEnableWizards=1\r\n");
    // These are the editions with wizards 0 in kTable. The INI files ask for 1, and the edition's
    // 0 must win.
    for (int code : {5, 6, 10}) {
        SCOPED_TRACE(code);
        shell::ResetAppContext();
        util::SetCurrentINIIndex(0);
        Run(code);
        EXPECT_EQ(shell::g_bEnableWizards, 0);
    }
    // The loop ended with edition 10, which left the INI index at 1; edition 5 has to start from
    // the standard file again.
    shell::ResetAppContext();
    util::SetCurrentINIIndex(0);
    // Tool tips are checked for edition 5 alone because it is the one row of kTable with tips 0.
    Run(5);
    EXPECT_EQ(shell::g_bShowToolTips, 0);
}

TEST_F(Editions, BoolRulesForNegativeValues) {
    WriteIni("termova.INI",
             "[preferences]\r\nEnableComponentWizard=-1\r\nEnableParametricRuns=-1\r\nShowToolTips=-3\r\n"
             "EnableWizards=0\r\nDeleteSIMOutput=5\r\n");
    // Edition 2 starts with component wizard 0, parametric runs 0, tool tips 1 and wizards 1, so
    // three of these settings change through the file.
    Run(2);
    // Negative numbers have no common rule: -1 leaves the component wizard off but turns
    // parametric runs on, and -3 turns tool tips off.
    EXPECT_EQ(shell::g_bEnableComponentWizard, 0);
    EXPECT_EQ(shell::g_bEnableParametricRuns, 1);
    EXPECT_EQ(shell::g_bShowToolTips, 0);
    EXPECT_EQ(shell::g_bEnableWizards, 0);
    // A positive number other than 1 is stored as 1, here 5.
    EXPECT_EQ(shell::g_bDeleteSIMOutput, 1);
}

TEST_F(Editions, OptionalAnalysesNeedTheirFilesAndFolders) {
    fs::create_directories(dir_ / "DEER/Ruleset");
    fs::create_directories(dir_ / "DEER/Prototypes");
    // One character is enough as content: the set-up looks for the presence of these files, and a
    // rule set that can be read is not needed.
    std::ofstream(dir_ / "DEER/Ruleset/DEER Orlimo.bin") << "x";
    std::ofstream(dir_ / "DEER/Ruleset/DEER Rules.bin") << "x";
    Run(3);
    EXPECT_EQ(shell::g_bEnableDEERProcessing, 0);  // the processing folder is missing
    fs::create_directories(dir_ / "DEER/Processing");
    fs::create_directories(dir_ / "SkyCalcWthr/Processing");
    std::ofstream(dir_ / "SkyCalcWthr/proto.bin") << "x";
    // The switches are worked out during the set-up, so folders added later count only after
    // another Run. The INI index needs no reset here, since edition 3 leaves it at 0.
    shell::ResetAppContext();
    Run(3);
    EXPECT_EQ(shell::g_bEnableDEERProcessing, 1);
    EXPECT_EQ(shell::g_bEnableSkyWthrGen, 1);
    // The refrigeration edition switches them off, whatever is installed.
    shell::ResetAppContext();
    util::SetCurrentINIIndex(0);
    Run(10);
    EXPECT_EQ(shell::g_bEnableDEERProcessing, 0);
    EXPECT_EQ(shell::g_bEnableSkyWthrGen, 0);
}

TEST_F(Editions, HelpFileFallsBackToTheProductPage) {
    fs::create_directories(dir_ / "Help");
    std::ofstream(dir_ / "Help/Termova.html") << "<html></html>";
    // Edition 7 is Pemvar, whose own page does not exist yet, so the Termova page is taken.
    Run(7);
    EXPECT_EQ(shell::g_strHelpFile, (dir_ / "Help/Termova.html").string());
    // Now both pages exist, and the edition's own page must be preferred.
    std::ofstream(dir_ / "Help/Pemvar.html") << "<html></html>";
    shell::ResetAppContext();
    Run(7);
    EXPECT_EQ(shell::g_strHelpFile, (dir_ / "Help/Pemvar.html").string());
    EXPECT_EQ(shell::g_strPDFDefinition, "Pemvar");
}

TEST_F(Editions, EditionChoice) {
    // With -1 as argument and no INI file the choice falls to edition 3. The Edition entry in the
    // INI file replaces that default, and a code given as argument, such as 5, goes before the
    // entry.
    EXPECT_EQ(shell::ChooseEditionCode(-1), 3);
    WriteIni("termova.INI", "[startup]\r\nEdition=10\r\n");
    EXPECT_EQ(shell::ChooseEditionCode(-1), 10);
    EXPECT_EQ(shell::ChooseEditionCode(5), 5);
}

// The configuration strings of the two variants.
TEST_F(Editions, ConfigurationStringsOfBothVariants) {
    Run(3);
    // The strings with an index hold both variants after any one set-up: edition 3 also fills the
    // entries at 1.
    EXPECT_EQ(shell::g_strKelvoFolder[0], "Kelvo\\");
    EXPECT_EQ(shell::g_strRdVetraKeyFile[0], "Kelvo\\RdVetraKey.bin");
    EXPECT_EQ(shell::g_strProcessorLibrary[0], "Kelvoparse.dll");
    EXPECT_EQ(shell::g_strEngineLibrary[0], "Kelvosolve.dll");
    EXPECT_EQ(shell::g_strExtoraIni[0], "");
    EXPECT_EQ(shell::g_strKelvoFolder[1], "KelvoR\\");
    EXPECT_EQ(shell::g_strRdVetraKeyFile[1], "KelvoR\\RdVetraKey.bin");
    EXPECT_EQ(shell::g_strProcessorLibrary[1], "KelvoparseR.dll");
    EXPECT_EQ(shell::g_strEngineLibrary[1], "KelvosolveR.dll");
    EXPECT_EQ(shell::g_strExtoraIni[1], "ExtoraR.ini");
    EXPECT_EQ(shell::g_strUIStringFile, "Screens\\UIStrings.txt");
    EXPECT_EQ(shell::g_strComponentTypesFile, "Screens\\VetraComponentTypes.txt");
    EXPECT_EQ(shell::g_strParentTypesFile, "Screens\\VetraParentTypes.txt");
    EXPECT_EQ(shell::g_strProjectsFolder, "Projects\\");
    // Strings without an index follow the edition that is running, so this one is Tm_Lib.dat here
    // and TmR_Lib.dat after edition 10.
    EXPECT_EQ(shell::g_strComponentLibraryFile, "Tm_Lib.dat");

    shell::ResetAppContext();
    util::SetCurrentINIIndex(0);
    Run(10);
    // The rows are built after Run(10) so that they show the refrigeration values. Most names move
    // to ScreensR, but the window import and report graphics folders keep the names without R.
    const struct { const std::string& value; const char* expected; } kRefrig[] = {
        {shell::g_strWindowImportFolder, "Window\\"},
        {shell::g_strReportGraphicsFolder, "Screens\\Graphs\\"},
        {shell::g_strPictureFolder, "ScreensR\\Pictures\\"},
        {shell::g_strParentTypesFile, "ScreensR\\VetraParentTypes.txt"},
        {shell::g_strUIStringFile, "ScreensR\\UIStrings.txt"},
        {shell::g_strPictureIDsBinFile, "ScreensR\\PictureIDs.bin"},
        {shell::g_strPictureIDsTxtFile, "ScreensR\\PictureIDs.txt"},
        {shell::g_strAirSystemDiagramsBinFile, "ScreensR\\VetraAirSystemDiagrams.bin"},
        {shell::g_strAirSystemDiagramsTxtFile, "ScreensR\\VetraAirSystemDiagrams.txt"},
        {shell::g_strDefaultsBinFile, "ScreensR\\VetraDefaults.bin"},
        {shell::g_strDefaultsTxtFile, "ScreensR\\VetraDefaults.txt"},
        {shell::g_strDialogsBinFile, "ScreensR\\VetraDialogs.bin"},
        {shell::g_strDialogsTxtFile, "ScreensR\\VetraDialogs.txt"},
        {shell::g_strComponentTypesFile, "ScreensR\\VetraComponentTypes.txt"},
        {shell::g_strVetraScreensFile, "ScreensR\\VetraScreens.txt"},
        {shell::g_strOrbScreensFile, "ScreensR\\OrbScreens.txt"},
        {shell::g_strTreeDataFile, "ScreensR\\TreeData.txt"},
        {shell::g_strComponentLibraryFile, "TmR_Lib.dat"},
        {shell::g_strScreensFolder, "ScreensR\\"},
        {shell::g_strProjectsFolder, "RefrigProjects\\"},
    };
    for (const auto& row : kRefrig) EXPECT_EQ(row.value, row.expected);
    EXPECT_EQ(shell::g_strExtoraIni[shell::g_nEditionVariant], "ExtoraR.ini");
}

}  // namespace
