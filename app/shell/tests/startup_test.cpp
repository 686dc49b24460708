// Start-up and shut-down of the application object against a temporary
// program folder, and the program itself from the build folder.
#include "shell/app_context.h"
#include "shell/main_frame_private.h"
#include "shell/type_strings.h"
#include "shell/zq2_app.h"
#include "platform/msgbox.h"
#include "tesmar/tesmar.h"
#include "util/ui_strings.h"

#include <gtest/gtest.h>

#include <QTabWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string BinDir() {
    const char* v = std::getenv("TERMOVA_BIN_DIR");
    return v ? v : ".";
}

std::string SourceDir() {
    const char* v = std::getenv("TERMOVA_SOURCE_DIR");
    return v ? v : "..";
}

class Startup : public ::testing::Test {
protected:
    void SetUp() override {
        shell::ResetAppContext();
        shell::ClearTypeStrings();
        dir_ = fs::path(testing::TempDir()) / ("startup-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const fs::path bin = BinDir();
        for (const char* f : {"VetraKey.bin", "termova.INI", "TmRefrig.INI", "Orlimo.bin", "Symbols.txt",
                              "HourlySeries.txt"})
            fs::copy_file(bin / f, dir_ / f);
        fs::copy(bin / "Screens", dir_ / "Screens", fs::copy_options::recursive);
        fs::copy(bin / "ScreensR", dir_ / "ScreensR", fs::copy_options::recursive);
        // The main frame reads the start-up ruleset on its first creation.
        fs::copy(bin / "Rules", dir_ / "Rules", fs::copy_options::recursive);
        // The document reads the help index's files when it is created.
        fs::copy(bin / "Help", dir_ / "Help", fs::copy_options::recursive);
        previousSink_ = platform::SetHeadlessLogSink([this](const std::string& line) { log_.push_back(line); });
    }
    void TearDown() override {
        platform::SetHeadlessLogSink(previousSink_);
        fs::remove_all(dir_);
    }
    bool Start(QStringList extra = {}) {
        QStringList args = {"--log-messages"};
        args << extra;
        return app().InitInstance(args, (dir_ / "termova").string());
    }
    // Rewrites the setting of the program folder's INI.
    void SetReportingRuleset(const std::string& value) {
        std::ifstream in(fs::path(BinDir()) / "termova.INI", std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string key = "ReportingRulesetFile=";
        const auto at = text.find(key);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, text.find('\r', at) - at, key + value);
        std::ofstream(dir_ / "termova.INI", std::ios::binary) << text;
    }
    static shell::CZq2App& app() { return *shell::GetZq2App(); }
    fs::path dir_;
    std::vector<std::string> log_;
    platform::LogSink previousSink_;
};

TEST_F(Startup, RunsTheStepsInOrderAndShutsDown) {
    ASSERT_NE(shell::GetZq2App(), nullptr);
    ASSERT_TRUE(Start());
    std::vector<int> steps;
    for (int i = 1; i <= 21; ++i) steps.push_back(i);
    EXPECT_EQ(app().m_stepLog, steps);
    EXPECT_TRUE(log_.empty()) << log_.front();
    EXPECT_EQ(shell::g_nEdition, 3);
    EXPECT_EQ(shell::g_bStartupComplete, 1);
    EXPECT_EQ(shell::g_bFileOnCommandLine, 0);
    EXPECT_EQ(shell::g_bLauncherInitialised, 1);
    EXPECT_NE(app().m_pReportKelvoBase, nullptr);  // the shipped reporting ruleset (Rules/Reporting.bin)
    ASSERT_NE(app().m_mainFrame, nullptr);
    EXPECT_EQ(app().m_mainFrame->objectName().toStdString(), "Termova");
    EXPECT_STREQ(shell::GetComponentTypeString(10), "Exterior Wall");
    EXPECT_EQ(app().m_hSpreadLib, nullptr);
    EXPECT_EQ(app().ExitInstance(), 0);
    steps.insert(steps.end(), {101, 102, 103, 105});
    EXPECT_EQ(app().m_stepLog, steps);
    EXPECT_EQ(app().m_pKelvoBase, nullptr);
}

// Step 21 finishes a project opened while the program started: the tab of
// the Project Tabs bar the interface mode asks for, and the rate-update check
// of the document's project with the question first; only once.
TEST_F(Startup, ProjectOpenedDuringStartupIsFinishedOnce) {
    ASSERT_TRUE(Start());
    shell::CMainFrame& frame = *app().m_mainFrame;
    std::vector<std::pair<std::string, bool>> checks;
    frame.m_services.checkForUtilityRateUpdates = [&](const std::string& path, bool ask) {
        checks.emplace_back(path, ask);
    };
    // No project opened during start-up: nothing is checked.
    app().FinishProjectOpen();
    EXPECT_TRUE(checks.empty());
    const std::string project = (dir_ / "p" / "office.zq2").string();
    app().m_document->SetPathName(project, false);
    shell::g_bProjectOpenedDuringStartup = 1;
    shell::g_bShowActionButtonWindow = 1;
    shell::g_bEnforceInterfaceMode = 0;  // the tree whatever the project's mode
    if (QTabWidget* tabs = frame.ProjectTabs(); tabs && frame.ActionButtonsView())
        tabs->setCurrentWidget(frame.ActionButtonsView());
    app().FinishProjectOpen();
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].first, project);
    EXPECT_TRUE(checks[0].second);
    if (frame.ProjectTabs() && frame.ProjectTreeView()) {
        EXPECT_EQ(frame.ProjectTabs()->currentWidget(), frame.ProjectTreeView());
    }
    EXPECT_EQ(shell::g_bProjectOpenedDuringStartup, 0);
    app().FinishProjectOpen();
    EXPECT_EQ(checks.size(), 1u);
    app().ExitInstance();
}

TEST_F(Startup, EditionFromTheCommandLine) {
    ASSERT_TRUE(Start({"--edition", "10"}));
    EXPECT_EQ(shell::g_nEdition, 10);
    EXPECT_EQ(shell::g_nEditionVariant, 1);
    EXPECT_EQ(app().m_mainFrame->objectName().toStdString(), "Termova-Refrigeration");
    app().ExitInstance();
}

TEST_F(Startup, MissingUIStringFileEndsStartUp) {
    fs::remove(dir_ / "Screens/UIStrings.txt");
    EXPECT_FALSE(Start());
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_EQ(log_[0], "Initialization Error: Error initializing UI String Data.");
    EXPECT_EQ(app().m_stepLog.back(), 9);
    app().ExitInstance();
}

TEST_F(Startup, MissingTypeAndStatusFilesAreShownAndStartUpGoesOn) {
    fs::remove(dir_ / "Screens/VetraComponentTypes.txt");
    fs::remove(dir_ / "Screens/VetraParentTypes.txt");
    ASSERT_TRUE(Start());
    EXPECT_EQ(app().m_stepLog.back(), 21);
    ASSERT_EQ(log_.size(), 2u) << log_.back();
    EXPECT_EQ(log_[0], std::string(util::GetUIString(4, 0)) + ": " + util::GetUIString(4, 7));
    EXPECT_EQ(log_[1], std::string(util::GetUIString(4, 0)) + ": " + util::GetUIString(4, 16));
    EXPECT_STREQ(shell::GetComponentTypeString(10), "EXTERIOR-WALL");
    app().ExitInstance();
}

TEST_F(Startup, ReportingRulesetOnlyWhenTheFileExists) {
    for (const char* value : {"", "Rules\\None.rul"}) {
        SCOPED_TRACE(value);
        SetReportingRuleset(value);
        ASSERT_TRUE(Start());
        EXPECT_EQ(app().m_pReportKelvoBase, nullptr);
        app().ExitInstance();
        shell::ResetAppContext();
    }
    fs::create_directories(dir_ / "Rules");
    fs::copy_file(fs::path(BinDir()) / "Rules/Startup.rul", dir_ / "Rules/Report.rul");
    SetReportingRuleset("Rules\\Report.rul");
    ASSERT_TRUE(Start());
    ASSERT_NE(app().m_pReportKelvoBase, nullptr);
    EXPECT_EQ(app().m_pReportKelvoBase->GetReportGraphicsPath(), (dir_ / "Screens/Graphs/").string());
    app().ExitInstance();
    EXPECT_EQ(std::count(app().m_stepLog.begin(), app().m_stepLog.end(), 103), 1);
}

TEST_F(Startup, MissingKeywordFileStopsWithTheReason) {
    fs::remove(dir_ / "VetraKey.bin");
    EXPECT_TRUE(Start());
    EXPECT_EQ(app().m_stepLog.back(), 13);
    EXPECT_EQ(app().m_exitStatus, 1);
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find((dir_ / "VetraKey.bin").string()), std::string::npos) << log_[0];
    EXPECT_EQ(app().m_mainFrame, nullptr);
    EXPECT_EQ(app().ExitInstance(), 1);
}

TEST_F(Startup, SplashOnlyWhenTheEditionAndThePreferenceAllowIt) {
    ASSERT_TRUE(Start());
    EXPECT_TRUE(app().m_splashWanted);
    EXPECT_NE(app().m_splash, nullptr);
    app().ExitInstance();
    shell::ResetAppContext();
    ASSERT_TRUE(Start({"--edition", "2"}));  // an edition without a splash
    EXPECT_FALSE(app().m_splashWanted);
    EXPECT_EQ(app().m_splash, nullptr);
    app().ExitInstance();
    shell::ResetAppContext();
    std::ofstream(dir_ / "termova.INI", std::ios::app) << "[preferences]\r\nShowSplash=0\r\n";
    ASSERT_TRUE(Start());
    EXPECT_FALSE(app().m_splashWanted);
    EXPECT_EQ(app().m_splash, nullptr);
    app().ExitInstance();
}

TEST_F(Startup, EmbeddingStartsNoWindow) {
    ASSERT_TRUE(Start({"/Embedding"}));
    EXPECT_EQ(app().m_stepLog.back(), 19);
    EXPECT_FALSE(app().m_splashWanted);
    EXPECT_EQ(app().m_mainFrame, nullptr);
    EXPECT_EQ(shell::g_bStartupComplete, 0);
    app().ExitInstance();
}

// Every UI string the start-up code, the About box and the start-up options ask for.
TEST(UIStrings, EveryStringAskedForIsThere) {
    for (const char* folder : {"/Screens/UIStrings.txt", "/ScreensR/UIStrings.txt"}) {
        SCOPED_TRACE(folder);
        ASSERT_NE(util::LoadUIStrings(BinDir() + folder), 0);
        std::vector<std::pair<int, int>> asked;
        for (int i = 0; i <= 9; ++i) asked.push_back({1, i});
        for (int i = 0; i <= 8; ++i) asked.push_back({3, i});
        for (int i : {0, 7, 8, 13, 16}) asked.push_back({4, i});
        for (const auto& [group, index] : asked) {
            const char* s = util::GetUIString(group, index);
            ASSERT_NE(s, nullptr) << group << "," << index;
            EXPECT_STRNE(s, "") << group << "," << index;
        }
    }
}

TEST(CommandLine, Forms) {
    auto a = shell::ParseCommandLine({"-automation"});
    EXPECT_TRUE(a.automated);
    EXPECT_FALSE(a.showSplash);
    auto b = shell::ParseCommandLine({"--edition", "5", "House.zq2"});
    EXPECT_EQ(b.edition, 5);
    EXPECT_EQ(b.fileName, "House.zq2");
    EXPECT_TRUE(b.showSplash);
    EXPECT_EQ(shell::ParseCommandLine({"--edition", "x"}).edition, -1);
}

// The program itself, started from the build folder.
int RunProgram(const std::string& program, const std::string& args, std::string& output,
               const std::string& environment = std::string()) {
    // A program that waits for an answer nobody gives ends after a minute.
    const std::string command =
        "QT_QPA_PLATFORM=offscreen " + environment + " timeout 60 '" + program + "' " + args + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        // The platform plugin's own notes are not messages of the program.
        const std::string line = buffer;
        if (line.rfind("QStandardPaths:", 0) == 0 || line.rfind("This plugin does not support", 0) == 0) continue;
        output += line;
    }
    const int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Program, StartsFromTheBuildFolderAndEnds) {
    const char* program = std::getenv("TERMOVA_PROGRAM");
    ASSERT_NE(program, nullptr);
    std::string output;
    EXPECT_EQ(RunProgram(program, "--log-messages --close-after-start", output), 0);
    EXPECT_EQ(output, "");
}

TEST(Program, HelpPrintsTheOptionsAndEnds) {
    const char* program = std::getenv("TERMOVA_PROGRAM");
    ASSERT_NE(program, nullptr);
    std::string output;
    EXPECT_EQ(RunProgram(program, "--help", output), 0);
    for (const char* option : {"Usage: termova", "--edition N", "--log-messages", "--close-after-start",
                               "--report-pdf REPORT_FOLDER RUN_PATH OUT.pdf",
                               "--wizard-input PROJECT OUT.inp [--measure-run N]", "--help"})
        EXPECT_NE(output.find(option), std::string::npos) << option << "\n" << output;
}

// The wizard input of a project in its text form: the rule lists run, the
// conversion stops on the missing air-side system, nothing is written, status 1.
TEST(Program, WizardInputRunsTheRuleListsAndReportsTheConversion) {
    const char* program = std::getenv("TERMOVA_PROGRAM");
    ASSERT_NE(program, nullptr);
    const fs::path dir = fs::path(testing::TempDir()) / ("wizard-input-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "config");
    const fs::path project = dir / "Office.zqt";
    std::ofstream(project) << "object Project \"Office\"\nend\n"
                              "object MainWiz \"Office\"\n   Name = \"Office\"\n   WeatherFile = \"Chicago.bin\"\nend\n"
                              "object ShellWiz \"Shell 1\" parent MainWiz \"Office\"\n   FloorArea = 10000\n"
                              "   FlrsAboveGrade = 3\nend\n";
    const std::string env = "XDG_CONFIG_HOME=" + (dir / "config").string();
    const fs::path out = dir / "Office.inp";
    for (const std::string& run : {std::string(), std::string(" --measure-run 1")}) {
        std::string output;
        EXPECT_EQ(RunProgram(program, "--wizard-input '" + project.string() + "' '" + out.string() + "'" + run, output, env),
                  1);
        // The conversion stops: the building has no air-side system.
        EXPECT_NE(output.find("Error:  No HVACWiz components exist."), std::string::npos) << output;
        EXPECT_EQ(output.find("Error evaluating"), std::string::npos) << output;
        EXPECT_FALSE(fs::exists(out));
        if (!run.empty())
            EXPECT_NE(output.find("GenerateVetraInputFromWizardData() Error:  Installing EEM run (Measure component)."),
                      std::string::npos)
                << output;
    }
    // A project that cannot be read is named; wrong arguments are refused.
    std::ofstream(dir / "Bad.zqt") << "object Nowhere \"x\"\nend\n";
    std::string output;
    EXPECT_EQ(RunProgram(program, "--wizard-input '" + (dir / "Bad.zqt").string() + "' '" + out.string() + "'", output, env), 1);
    EXPECT_NE(output.find("Bad.zqt(1)"), std::string::npos) << output;
    output.clear();
    EXPECT_EQ(RunProgram(program, "--wizard-input only-one", output, env), 1);
    EXPECT_NE(output.find("usage: --wizard-input PROJECT OUT.inp"), std::string::npos) << output;
    output.clear();
    EXPECT_EQ(RunProgram(program, "--wizard-input a.zqt b.inp --measure-run x", output, env), 1);
    EXPECT_NE(output.find("--measure-run needs a run number"), std::string::npos) << output;
    fs::remove_all(dir);
}

// The wizard's box and its two-shell sibling through the program: converted
// whole, each shell's polygons under its own names, its spaces and zones.
TEST(Program, WizardInputWritesTheShellsConstructionsAndPolygons) {
    const char* program = std::getenv("TERMOVA_PROGRAM");
    ASSERT_NE(program, nullptr);
    const fs::path dir = fs::path(testing::TempDir()) / ("wizard-shells-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "config");
    const std::string env = "XDG_CONFIG_HOME=" + (dir / "config").string();
    struct Case {
        const char* fixture;
        int status;           // 0 converted whole; 1 stopped (its text in the partial file)
        const char* message;  // a message it gives
        std::vector<std::string> names;
    };
    // Both convert whole; the two shells' wing glass from its glazing report
    // is left out with the message naming it (the report is not in the
    // program's report folder), the shell's other glass types written.
    const std::vector<Case> cases = {
        {"sd-box.zqt", 0, nullptr,
         {"\"Floor Polygon\" = POLYGON", "\"Space Polygon 5\" = POLYGON", "\"Window Type #1 GT\" = GLASS-TYPE",
          "   SHADING-COEF     = 0.6\r\n", "\"Core Spc (G.C5)\" = SPACE", "\"Core Zn (G.C5)\" = ZONE"}},
        {"two-shells.zqt", 0, "Paneview Report file not found (Shell #2, Window glass type #1):",
         {"\"AFloor Polygon\" = POLYGON", "\"BSpace Polygon 7\" = POLYGON", "\"Wing Wall\" = CONSTRUCTION",
          "\"Neighbour\" = BUILDING-SHADE"}},
    };
    for (const Case& c : cases) {
        const fs::path project = fs::path(SourceDir()) / "examples" / "wizard" / c.fixture;
        const fs::path out = dir / (std::string(c.fixture) + ".inp");
        std::string output;
        EXPECT_EQ(RunProgram(program, "--wizard-input '" + project.string() + "' '" + out.string() + "'", output, env),
                  c.status)
            << c.fixture << ": " << output;
        EXPECT_EQ(output.find("is not converted yet."), std::string::npos) << c.fixture << ": " << output;
        EXPECT_EQ(output.find("No ShellWiz components exist."), std::string::npos) << output;
        EXPECT_EQ(output.find("No HVACWiz components exist."), std::string::npos) << output;
        if (c.message) EXPECT_NE(output.find(c.message), std::string::npos) << output;
        EXPECT_EQ(fs::exists(out), c.status == 0) << c.fixture;
        std::ifstream in(c.status == 0 ? out.string() : out.string() + ".partial", std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const std::string& name : c.names) EXPECT_NE(text.find(name), std::string::npos) << c.fixture << ": " << name;
        // Step 16 writes the zone and system schedules.
        EXPECT_NE(text.find("$ SCHEDULE (space & zone) commands for ShellWiz component 'Shell 1'"), std::string::npos);
        EXPECT_NE(text.find("\"Sys1 (PSZ) Fan Sch\" = SCHEDULE-ZQ"), std::string::npos) << c.fixture;
    }
    fs::remove_all(dir);
}

// A value of the engine's end summary (section "site"), -1 when missing.
double SiteSummary(const fs::path& csv, const std::string& name) {
    std::ifstream in(csv);
    const std::string key = "site," + name + ",";
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key, 0) == 0) {
            const size_t comma = line.rfind(',');
            return std::stod(line.substr(comma + 1));
        }
    return -1;
}

// A new project of each building type, only its type, year, one shell and
// one air-side system given: the wizard's rules fill the rest, the program
// writes the input and the engine runs the year on the Chicago weather.
// Lights by hand: the rules' lighting power over two floors of 10,000 ft2,
// 80 % while open and 40 % in the hour either side, so a day holds
// 0.8 x (open hours) + 0.8 full-load hours. 2025 starts on a Wednesday: 261
// weekdays, of which the nine official US holidays of the year (Jan 1,
// Feb 17, May 26, Jul 4, Sep 1, Oct 13, Nov 11, Nov 27, Dec 25) fall on
// weekdays, so offices and schools open 252 days; shops all 365. The
// wizard's system code chooses the air-side system and its heat: 1 (and
// none given) packaged single-zone units with gas furnaces, 2 a packaged
// VAV system with hot-water reheat from a gas boiler, 3 terminal units with
// electric heat. Hot water: the day's draw is the people (20,000 ft2 over
// 200, 67 or 50 ft2 a person) times 1.0 gal (offices and shops) or 0.6 gal
// (schools) a person, on each open day; heating it from Chicago's mains
// water (45-60 F) to the 120 F of the draw in a gas heater of about 80 %,
// with the 50 gal tank's standing loss (under 2 MBtu a year), gives the
// year's hot-water fuel.
TEST(Program, WizardProjectOfEachBuildingTypeRunsTheYear) {
    const char* program = std::getenv("TERMOVA_PROGRAM");
    const char* bin = std::getenv("TERMOVA_BIN_DIR");
    ASSERT_NE(program, nullptr);
    ASSERT_NE(bin, nullptr);
    const fs::path dir = fs::path(testing::TempDir()) / ("wizard-types-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "config");
    const std::string env = "XDG_CONFIG_HOME=" + (dir / "config").string();
    struct Case {
        int type, code;
        const char* name;
        double watts, openHours, days;
        const char* system;  // the system type written
        bool boiler, electricHeat;
        double gallonsADay;
    };
    const Case cases[] = {{1, 0, "Office", 1.0, 10, 252, "PSZ", false, false, 100 * 1.0},
                          {2, 0, "Retail", 1.5, 12, 365, "PSZ", false, false, 20000 / 67.0 * 1.0},
                          {3, 0, "School", 1.2, 9, 252, "PSZ", false, false, 400 * 0.6},
                          {1, 2, "Office VAV", 1.0, 10, 252, "PVAVS", true, false, 100 * 1.0},
                          {1, 3, "Office PTAC", 1.0, 10, 252, "PTAC", false, true, 100 * 1.0}};
    for (const Case& c : cases) {
        const fs::path project = dir / (std::string(c.name) + ".zqt");
        std::ofstream(project) << "object Project \"" << c.name << "\"\n   PrimBldgType = " << c.type << "\nend\n"
                               << "object MainWiz \"W\"\n   Name = \"" << c.name << "\"\n   AnalysisYear = 2025\nend\n"
                               << "object ShellWiz \"Shell 1\" parent MainWiz \"W\"\nend\n"
                               << "object HVACWiz \"Sys 1\" parent MainWiz \"W\"\n"
                               << (c.code ? "   HVACSysType = " + std::to_string(c.code) + "\n" : std::string()) << "end\n"
                               << "object DHWWiz \"Hot Water\" parent MainWiz \"W\"\nend\n";
        const fs::path input = dir / (std::string(c.name) + ".inp");
        std::string output;
        ASSERT_EQ(RunProgram(program, "--wizard-input '" + project.string() + "' '" + input.string() + "'", output, env), 0)
            << c.name << ": " << output;
        std::ifstream written(input, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find(std::string("TYPE             = ") + c.system + "\r\n"), std::string::npos) << c.name;
        EXPECT_EQ(text.find("= BOILER") != std::string::npos, c.boiler) << c.name;
        const fs::path csv = dir / (std::string(c.name) + ".csv");
        ASSERT_EQ(RunProgram(std::string(bin) + "/runnagate",
                             "--quiet --no-progress --summary-csv '" + csv.string() + "' '" + input.string() + "' '" +
                                 bin + "/weather/Chicago_IL_TMY3.bin'",
                             output),
                  0)
            << c.name << ": " << output;
        const double lights = c.watts * 20000 / 1000 * (0.8 * c.openHours + 0.8) * c.days;
        EXPECT_NEAR(SiteSummary(csv, "electricity: lights"), lights, lights * 1e-3) << c.name;
        EXPECT_GT(SiteSummary(csv, "space heating"), 0) << c.name;
        // Gas heats unless the units heat electrically.
        EXPECT_EQ(SiteSummary(csv, "fuel: space heating") > 0, !c.electricHeat) << c.name;
        EXPECT_EQ(SiteSummary(csv, "electricity: space heating") > 0, c.electricHeat) << c.name;
        EXPECT_GT(SiteSummary(csv, "space cooling"), 0) << c.name;
        const double pounds = c.gallonsADay * c.days * 8.33, water = SiteSummary(csv, "fuel: domest hot wtr");
        EXPECT_GT(water, pounds * (120 - 60) / 0.8 / 1e6) << c.name;
        EXPECT_LT(water, pounds * (120 - 45) / 0.8 / 1e6 + 2) << c.name;
        // Every plant component keeps to its mark (the hot-water loop's pump
        // moves the loop's flow at the head it makes).
        EXPECT_EQ(SiteSummary(csv, "hours any plant load not satisfied"), 0) << c.name;
        // A building's site energy: 20 to 400 kBtu a square foot a year.
        const double perArea = SiteSummary(csv, "total") * 1000 / 20000;
        EXPECT_GT(perArea, 20) << c.name;
        EXPECT_LT(perArea, 400) << c.name;
    }
    fs::remove_all(dir);
}

// A second season (the rules' June to August) with its own lighting
// percentage, 50 % where the first season has 80 %: the generated input's
// lighting schedule holds three periods (to May 31, August 31 and December
// 31) and the engine's year follows them. Lights by hand: 20 kW; an open
// day holds 0.4 + 10 x 0.8 + 0.4 = 8.8 full-load hours in the first season
// and 0.25 + 10 x 0.5 + 0.25 = 5.5 in the second; June to August 2025 has
// 65 weekdays less Independence Day, 64 open days, the rest of the year
// 252 - 64 = 188: 20 x (188 x 8.8 + 64 x 5.5) = 40,128 kWh.
TEST(Program, WizardSecondSeasonReachesTheYear) {
    const char* program = std::getenv("TERMOVA_PROGRAM");
    const char* bin = std::getenv("TERMOVA_BIN_DIR");
    ASSERT_NE(program, nullptr);
    ASSERT_NE(bin, nullptr);
    const fs::path dir = fs::path(testing::TempDir()) / ("wizard-seasons-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "config");
    const std::string env = "XDG_CONFIG_HOME=" + (dir / "config").string();
    const fs::path project = dir / "Seasons.zqt";
    std::ofstream(project) << "object Project \"Seasons\"\n   PrimBldgType = 1\nend\n"
                           << "object MainWiz \"W\"\n   Name = \"Seasons\"\n   AnalysisYear = 2025\n"
                           << "   NumSeasons = 2\nend\n"
                           << "object ShellWiz \"Shell 1\" parent MainWiz \"W\"\n   SchedLightPct2[0] = 50\nend\n"
                           << "object HVACWiz \"Sys 1\" parent MainWiz \"W\"\nend\n"
                           << "object DHWWiz \"Hot Water\" parent MainWiz \"W\"\nend\n";
    const fs::path input = dir / "Seasons.inp";
    std::string output;
    ASSERT_EQ(RunProgram(program, "--wizard-input '" + project.string() + "' '" + input.string() + "'", output, env), 0)
        << output;
    std::ifstream written(input, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    // The activity's lighting schedule.
    const size_t schedule = text.find("Ltg Sch\" = SCHEDULE-ZQ");
    ASSERT_NE(schedule, std::string::npos) << text.substr(0, 400);
    const std::string command = text.substr(schedule, text.find("..", schedule) - schedule);
    EXPECT_NE(command.find("MONTH            = ( 5, 8, 12 )"), std::string::npos) << command;
    EXPECT_NE(command.find("DAY              = ( 31, 31, 31 )"), std::string::npos) << command;
    const fs::path csv = dir / "Seasons.csv";
    ASSERT_EQ(RunProgram(std::string(bin) + "/runnagate",
                         "--quiet --no-progress --summary-csv '" + csv.string() + "' '" + input.string() + "' '" + bin +
                             "/weather/Chicago_IL_TMY3.bin'",
                         output),
              0)
        << output;
    const double lights = 20.0 * (188 * 8.8 + 64 * 5.5);
    EXPECT_NEAR(SiteSummary(csv, "electricity: lights"), lights, lights * 1e-3);
    fs::remove_all(dir);
}

// A damaged screen-definition file (here the defaults, named by the user's
// own settings) stops start-up: the message names the file, the status is 1.
TEST(Program, ADamagedDefinitionsFileStopsStartUpNamingIt) {
    const char* program = std::getenv("TERMOVA_PROGRAM");
    ASSERT_NE(program, nullptr);
    const fs::path dir = fs::path(testing::TempDir()) / ("damaged-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "config" / "termova");
    const fs::path broken = dir / "VetraDefaults.txt";
    std::ofstream(broken) << "SPACE, 0, SHAPE, \"Shape\"\n";  // ends before its END
    std::ofstream(dir / "config" / "termova" / "termova.INI") << "[files]\nVetraDefaultsTxtFile=" << broken.string()
                                                              << "\nVetraDefaultsBinFile=" << (dir / "d.bin").string()
                                                              << "\n";
    std::string output;
    EXPECT_EQ(RunProgram(program, "--log-messages --close-after-start", output, "XDG_CONFIG_HOME=" + (dir / "config").string()), 1);
    EXPECT_NE(output.find(broken.string()), std::string::npos) << output;
    EXPECT_NE(output.find("cannot start without it"), std::string::npos) << output;
    fs::remove_all(dir);
}

// An input file named on a headless run's command line becomes a project
// with what "Create Project from Vetra File" offers, without waiting on it.
TEST(Program, AHeadlessRunMakesAProjectOfANamedInputFile) {
    const char* program = std::getenv("TERMOVA_PROGRAM");
    ASSERT_NE(program, nullptr);
    const fs::path dir = fs::path(testing::TempDir()) / ("headless-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "config" / "termova");
    std::ofstream(dir / "config" / "termova" / "termova.INI") << "[paths]\nProjectPath=" << (dir / "Projects").string()
                                                              << "/\n";
    std::string output;
    EXPECT_EQ(RunProgram(program, "--log-messages --close-after-start '" + SourceDir() + "/examples/office.inp'",
                         output, "XDG_CONFIG_HOME=" + (dir / "config").string()),
              0)
        << output;
    for (const char* f : {"office.zq2", "office.inp"}) EXPECT_TRUE(fs::exists(dir / "Projects" / "office" / f)) << f;
    fs::remove_all(dir);
}

TEST(Program, EndsWithStatusOneWithoutTheKeywordFile) {
    const char* program = std::getenv("TERMOVA_PROGRAM");
    ASSERT_NE(program, nullptr);
    const fs::path dir = fs::path(testing::TempDir()) / ("program-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy_file(program, dir / "termova");
    fs::permissions(dir / "termova", fs::perms::owner_all);
    for (const char* f : {"termova.INI", "Orlimo.bin"}) fs::copy_file(fs::path(BinDir()) / f, dir / f);
    fs::copy(fs::path(BinDir()) / "Screens", dir / "Screens", fs::copy_options::recursive);
    std::string output;
    EXPECT_EQ(RunProgram((dir / "termova").string(), "--log-messages --close-after-start", output), 1);
    EXPECT_NE(output.find((dir / "VetraKey.bin").string()), std::string::npos) << output;
    fs::remove_all(dir);
}

}  // namespace
