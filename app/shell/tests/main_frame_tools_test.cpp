// The tool and diagnostic commands with their messages.
#include "frame_test_support.h"

#include <regex>

namespace frametest {
namespace {

using shell::CMainFrame;

// Runs the main frame's tool and diagnostic commands through RunCommand and checks the messages
// they give and the calls they make. The command tests build a frame with MakeFrame, replace
// callbacks in m_services with lambdas that record their arguments, and then read the message
// boxes collected in boxes. A question box takes its reply from answers, which has to be filled
// before the command runs. Two tests call the path helpers directly, without a frame. Files and
// INI settings are changed between runs of a command to move it from one refusal to the next and
// finally to success.
class FrameTools : public FrameTest {};

// The helper swaps the .zq2 extension, in either letter case, for the dump suffix, and returns an
// empty name for another extension, an empty path or a path that is too long.
TEST_F(FrameTools, ExpressionDebugFileNames) {
    // One slash, 245 letters and 4 characters of extension make 250, the shortest length refused
    // here. Dropping the slash gives 249, which is accepted and grows to 245 + 14 = 259 characters
    // with the suffix.
    const std::string longPath = "/" + std::string(245, 'p') + ".zq2";  // 250 characters
    const std::pair<std::string, std::string> cases[] = {
        {"/p/Office.zq2", "/p/Office - ExpDump.txt"},
        {"/p/Office.ZQ2", "/p/Office - ExpDump.txt"},
        {"/p/Office.inp", ""},
        {"", ""},
        {longPath, ""},
        {longPath.substr(1), longPath.substr(1, 245) + " - ExpDump.txt"},  // 249 characters
    };
    // A failure prints the length of the path instead of the path, since length is what separates
    // the last two cases.
    for (const auto& c : cases) EXPECT_EQ(shell::ExpDebugFileName(c.first), c.second) << c.first.size();
}

// The command is a toggle: the first run derives the file name from the document's path and checks
// the action, the second clears both the check mark and the stored name.
TEST_F(FrameTools, ExpressionDebugFileToggles) {
    CMainFrame& f = MakeFrame();
    std::vector<std::string> calls;
    // Switching off passes a null file name, so the recorder has to test the pointer before making
    // a string of it.
    f.m_services.setErrFileFlags = [&](int a, int b, int c, const char* file) {
        calls.push_back(std::to_string(a) + std::to_string(b) + std::to_string(c) + " " + (file ? file : "(none)"));
    };
    document.SetPathName("/p/Office.zq2");
    f.RunCommand(shell::ID_EXP_DEBUG_FILE);
    EXPECT_TRUE(f.Action(shell::ID_EXP_DEBUG_FILE)->isChecked());
    f.RunCommand(shell::ID_EXP_DEBUG_FILE);
    EXPECT_FALSE(f.Action(shell::ID_EXP_DEBUG_FILE)->isChecked());
    // Switching on sends the flags 1, 1, 1 with the name; switching off sends 0, 0, 1, so the
    // third flag stays set both times.
    EXPECT_EQ(calls, std::vector<std::string>({"111 /p/Office - ExpDump.txt", "001 (none)"}));
    EXPECT_TRUE(f.m_expDebugFileName.empty());
}

// Both speed commands need an active component of command 48. With reference 0 they only show a
// message and testSpeed is not reached; with reference 3 each runs it once.
TEST_F(FrameTools, SpeedTests) {
    CMainFrame& f = MakeFrame();
    int reference = 0, runs = 0;
    f.m_services.activeVetraReference = [&](int command) { return command == 48 ? reference : -1; };
    // The return value packs the three arguments into one number so that the message text proves
    // what was passed: 48 * 1000 + 3 * 10 + 0 = 48030 for Cindrel and 48031, mode 1, for
    // KelvoVetra.
    f.m_services.testSpeed = [&](int command, int ref, int mode) { return ++runs, command * 1000 + ref * 10 + mode; };
    f.RunCommand(shell::ID_SPEED_CINDREL);
    f.RunCommand(shell::ID_SPEED_KELVOVETRA);
    EXPECT_EQ(runs, 0);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "At least one HVAC System component must exist before testing Cindrel speed.");
    EXPECT_EQ(boxes[1].text, "At least one HVAC System component must exist before testing KelvoVetra speed.");
    reference = 3;
    f.RunCommand(shell::ID_SPEED_CINDREL);
    f.RunCommand(shell::ID_SPEED_KELVOVETRA);
    EXPECT_EQ(runs, 2);
    ASSERT_EQ(boxes.size(), 4u);
    // The elapsed time differs from run to run, so only its form with two decimals is matched,
    // while the returned number is matched exactly.
    EXPECT_TRUE(std::regex_match(boxes[2].text,
                                 std::regex("[0-9]+\\.[0-9]{2} seconds elapsed performing Cindrel speed test - "
                                            "return 48030\\.")))
        << boxes[2].text;
    // The two result boxes differ in caption: this one has none, the KelvoVetra one below carries
    // the program's name.
    EXPECT_EQ(boxes[2].caption, "");
    EXPECT_TRUE(std::regex_match(boxes[3].text,
                                 std::regex("[0-9]+\\.[0-9]{2} seconds elapsed performing KelvoVetra speed test - "
                                            "return 48031\\.")))
        << boxes[3].text;
    EXPECT_EQ(boxes[3].caption, "Termova");
}

// The writer's result picks the message: 0 means no duplicates, -1 a write error, and a positive
// count such as 12 success. A missing name or one that does not end in .bin, in either letter
// case, gets its own message instead.
TEST_F(FrameTools, DuplicatePropertyMessages) {
    CMainFrame& f = MakeFrame();
    int result = 0;
    std::string written;
    // The comma operator stores the file name first and then returns result, which the loop sets
    // for the case at hand.
    f.m_services.writeDuplicatePropertyNames = [&](const std::string& file) { return written = file, result; };
    const std::string out = (dir_ / "Orlimo - DupProps.txt").string();
    struct Case {
        const char* ini;
        int result;
        std::string message;
    };
    const Case cases[] = {
        {"", 0, "No Orlimo filename specified."},
        {"[files]\nOrlimoFile=Orlimo.dat\n", 0, "Invalid Orlimo filename:\n   " + (dir_ / "Orlimo.dat").string()},
        {"[files]\nOrlimoFile=Orlimo.bin\n", 0, "No duplicate Orlimo properties found."},
        {"[files]\nOrlimoFile=Orlimo.BIN\n", -1,
         "Error writing duplicate Orlimo property information to file:\n   " + (dir_ / "Orlimo - DupProps.txt").string()},
        {"[files]\nOrlimoFile=Orlimo.bin\n", 12,
         "Duplicate Orlimo property information successfully written to file:\n   " + out},
    };
    for (const Case& c : cases) {
        // The frame already exists when the INI is rewritten, so the command has to read the
        // setting when it runs, not when the frame is created.
        WriteIni(c.ini);
        result = c.result;
        boxes.clear();
        f.RunCommand(shell::ID_DUP_PROPERTIES);
        ASSERT_EQ(boxes.size(), 1u) << c.ini;
        EXPECT_EQ(boxes[0].text, c.message);
        EXPECT_EQ(boxes[0].style, platform::MB_OK);
    }
    // Holds the name from the last case that reached the writer, which is the output path built
    // from the Orlimo file's base name.
    EXPECT_EQ(written, out);
}

TEST_F(FrameTools, ViewerAndDatabaseDetails) {
    CMainFrame& f = MakeFrame();
    int viewerDialogs = 0;
    f.m_services.openSimulationFiles = [&] { ++viewerDialogs; };
    f.RunCommand(shell::ID_VIEW_SIM_OUTPUT);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Tabulo Application not found:\n   " + util::GetProgramFolder() + "tabulo");
    // Any content will do: the command only needs a file of this name in the program folder to go
    // on to the viewer dialog.
    std::ofstream(dir_ / "tabulo") << "viewer";
    f.RunCommand(shell::ID_VIEW_SIM_OUTPUT);
    EXPECT_EQ(viewerDialogs, 1);
    // Database details.
    boxes.clear();
    // Without a document the command stops at its first check. The document is put back before the
    // next run, which gets as far as looking for the project file on disk.
    f.SetDocument(nullptr);
    f.RunCommand(shell::ID_WRITE_ORLIMO_DETAILS);
    f.SetDocument(&document);
    document.SetPathName((dir_ / "Office.zq2").string());
    f.RunCommand(shell::ID_WRITE_ORLIMO_DETAILS);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Invalid document pointer.");
    EXPECT_EQ(boxes[1].text, "Project file not found:\n   " + (dir_ / "Office.zq2").string());
    std::ofstream(dir_ / "Office.zq2") << "x";
    CreateProject();
    f.RunCommand(shell::ID_WRITE_ORLIMO_DETAILS);
    // Still the two earlier refusals: a successful run writes the details file without a message.
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(fs::exists(dir_ / "Office.zq2-Details"));
}

// Only the last extension after the last folder separator is replaced. A dot in a folder name or
// at the start of the file name does not count as one, so W/.bin becomes W/.bin.csv. A path that
// already ends in .csv, in either letter case, gives an empty result.
TEST_F(FrameTools, WeatherCsvPaths) {
    const std::pair<std::string, std::string> cases[] = {
        {"W/CZ03.bin", "W/CZ03.csv"},  {"W/CZ03.csv", ""},          {"W/CZ03.CSV", ""},
        {"W/CZ03", "W/CZ03.csv"},      {"W.d/CZ03", "W.d/CZ03.csv"}, {"W/a.tar.bin", "W/a.tar.csv"},
        {"W\\x.wth", "W\\x.csv"},      {"W/.bin", "W/.bin.csv"},     {"W/x.b", "W/x.csv"},
    };
    for (const auto& c : cases) EXPECT_EQ(shell::WeatherCsvPath(c.first), c.second) << c.first;
}

// The checks come in a fixed order: engine support, the project's WeatherFile property, the file
// on disk, then the overwrite question. Each run clears one more obstacle, so the order of the
// first three boxes shows the order of the checks.
TEST_F(FrameTools, ExportWeatherToCSV) {
    fs::create_directories(dir_ / "Weather");
    WriteIni("[paths]\nWeatherPath=Weather\\\nKelvoPath=Engine\n");
    CMainFrame& f = MakeFrame();
    bool engine = false;
    std::vector<std::string> exports;
    f.m_services.engineSupportExists = [&] { return engine; };
    f.m_services.weatherDataToCSV = [&](const std::string& e, const std::string& w, const std::string& c) {
        exports.push_back(e + "|" + w + "|" + c);
        return 1;
    };
    f.RunCommand(shell::ID_WEATHER_TO_CSV);
    engine = true;
    f.RunCommand(shell::ID_WEATHER_TO_CSV);  // no project
    CreateProject();
    const long weatherId = shell::OrlimoPropertyID("Project", "WeatherFile");
    ASSERT_EQ(ZIV_SetBDData(weatherId, 3, "CZ03.bin"), 0);
    f.RunCommand(shell::ID_WEATHER_TO_CSV);  // file missing
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, "Error retrieving CKelvoBaseClass.");
    EXPECT_EQ(boxes[1].text, "Error retrieving 'WeatherFile' from Project data.");
    EXPECT_EQ(boxes[2].text, "Weather file not found.");
    std::ofstream(dir_ / "Weather/CZ03.bin") << "packed";
    f.RunCommand(shell::ID_WEATHER_TO_CSV);
    const std::string weather = (dir_ / "Weather/CZ03.bin").string();
    const std::string csv = (dir_ / "Weather/CZ03.csv").string();
    ASSERT_EQ(exports.size(), 1u);
    // The engine folder is handed over with a closing backslash; the bar after it is the
    // recorder's own separator.
    EXPECT_EQ(exports[0], (dir_ / "Engine").string() + "\\|" + weather + "|" + csv);
    // An existing CSV file: the question; No stops.
    std::ofstream(csv) << "old";
    answers = {platform::IDNO};
    f.RunCommand(shell::ID_WEATHER_TO_CSV);
    EXPECT_EQ(boxes.back().text, "OK to overwrite file:\n   " + csv);
    EXPECT_EQ(boxes.back().style, platform::MB_YESNO | platform::MB_ICONQUESTION);
    EXPECT_EQ(exports.size(), 1u);
    answers = {platform::IDYES};
    f.RunCommand(shell::ID_WEATHER_TO_CSV);
    EXPECT_EQ(exports.size(), 2u);
    // A weather file that is a CSV file is never its own target.
    ASSERT_EQ(ZIV_SetBDData(weatherId, 3, "CZ03.csv"), 0);
    // Cleared so that the single box counted below belongs to this run. It is a plain OK message
    // naming the file, not the overwrite question, and the export count stays at 2.
    boxes.clear();
    f.RunCommand(shell::ID_WEATHER_TO_CSV);
    EXPECT_EQ(exports.size(), 2u);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(csv), std::string::npos);
    EXPECT_EQ(boxes[0].style, platform::MB_OK);
}

// The base name is the project path without its extension plus a UI string. The frame remembers
// whether details were written before: the run refused for want of a project file does not use up
// the "first" state, the next one does.
TEST_F(FrameTools, WriteInputDetails) {
    CMainFrame& f = MakeFrame();
    std::vector<std::string> runs;
    f.m_services.debugWriteInput = [&](const std::string& base, std::vector<int>& sel, bool first, int flag) {
        runs.push_back(base + "|" + std::to_string(sel.size()) + "|" + (first ? "first" : "again") + "|" +
                       std::to_string(flag));
    };
    f.RunCommand(shell::ID_WRITE_KELVO_DETAILS);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, UI(10, 123));
    std::ofstream(dir_ / "Office.zq2") << "x";
    document.SetPathName((dir_ / "Office.zq2").string());
    f.RunCommand(shell::ID_WRITE_KELVO_DETAILS);
    // The direct call shows that its argument arrives as the last value, where the menu command
    // passes 0.
    f.WriteInputDetails(1);
    const std::string base = (dir_ / "Office").string() + UI(10, 124);
    EXPECT_EQ(runs, std::vector<std::string>({base + "|150|first|0", base + "|150|again|1"}));
}

TEST_F(FrameTools, ReevaluateAsksThenShowsItsStatus) {
    CMainFrame& f = MakeFrame();
    std::vector<std::string> during;
    // The status text is read inside the callback because it is only shown while the work runs;
    // afterwards it returns to the idle text.
    f.m_services.reevaluateAll = [&] { during.push_back(f.StatusText().toStdString()); };
    answers = {platform::IDNO};
    f.RunCommand(shell::ID_REEVALUATE);
    EXPECT_TRUE(during.empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, UI(10, 260) + UI(10, 261));
    EXPECT_EQ(boxes[0].style, platform::MB_YESNO | platform::MB_ICONQUESTION);
    answers = {platform::IDYES};
    f.RunCommand(shell::ID_REEVALUATE);
    EXPECT_EQ(during, std::vector<std::string>({UI(10, 265)}));
    EXPECT_EQ(f.StatusText().toStdString(), UI(10, 0));
    // Without the question (the import command's form).
    f.ReevaluateAllDependencies(false);
    EXPECT_EQ(during.size(), 2u);
    EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(FrameTools, WebLinksPolygonDialogAndCsvSummary) {
    CMainFrame& f = MakeFrame();
    shell::g_strProductHomePage = "https://termova.example/";
    shell::g_strEditionWebSite = "https://sponsor.example/";
    f.RunCommand(shell::ID_HOMEPAGE);
    // A failed open is still recorded as an attempt, and is reported by one beep instead of a
    // message box.
    openSucceeds = false;
    f.RunCommand(shell::ID_SPONSOR_PAGE);
    EXPECT_EQ(opened, std::vector<std::string>({"https://termova.example/", "https://sponsor.example/"}));
    EXPECT_EQ(beeps, 1);
    // The retired polygon dialog: enabled with a component of command 40.
    f.m_services.commandCount = [](int command) { return command == 40 ? 1 : 0; };
    f.UpdateCommandUi();
    f.RunCommand(shell::ID_POLYGON_DIALOG);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "No Longer Available.\n\nInstead, use  Tools  -  2-D View...");
    // The CSV summary: nothing without the definition; the project's base otherwise.
    std::vector<std::string> reports;
    f.m_services.generateOrlimoCSVReport = [&](const std::string& d, const std::string& b, std::string&) {
        reports.push_back(d + "|" + b);
        return 1;
    };
    std::ofstream(dir_ / "Office.v2.zq2") << "x";
    // The name has two dots to show that only .zq2 is removed: the report's base is Office.v2, not
    // Office.
    document.SetPathName((dir_ / "Office.v2.zq2").string());
    f.RunCommand(shell::ID_ORLIMO_CSV);
    EXPECT_TRUE(reports.empty());
    std::ofstream(dir_ / "def.csv") << "Project:Name\n";
    WriteIni("[files]\nOrlimoCSVRptDefFile=def.csv\n");
    f.RunCommand(shell::ID_ORLIMO_CSV);
    EXPECT_EQ(reports, std::vector<std::string>({(dir_ / "def.csv").string() + "|" + (dir_ / "Office.v2").string()}));
    // The one box is the polygon message, so a missing definition file is passed over silently.
    EXPECT_EQ(boxes.size(), 1u);
}

}  // namespace
}  // namespace frametest
