// The identifier tables against independent transcriptions and readers, the
// messages of their misses, and the ruleset loader.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "extora/extora.h"
#include "keyfile_builder.h"
#include "keyloom/keyloom.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "quorvel/quorvel.h"
#include "shell/global_ids.h"
#include "util/ini_settings.h"

namespace fs = std::filesystem;

namespace {

// Checks the identifier lookups by reaching the same numbers a second way: through the database
// library, through Python scripts that read the sources separately, or by arithmetic on the id
// layout. Some tests load the full definition or dictionary and expect no misses; others load an
// edited or tiny one and compare the exact miss message. The tables are shared state, so the
// fixtures reset them before each test, and a test that loads twice resets them in between. The
// last two tests cover the ruleset loader and the format string for keyword misses.
std::string Env(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v ? v : fallback;
}
std::string BinDir() { return Env("TERMOVA_BIN_DIR", "."); }
std::string SourceDir() { return Env("TERMOVA_SOURCE_DIR", "."); }

// Collects what a shell command prints, one entry per line without its line end. A command that
// cannot be started gives an empty list and the exit status is dropped, so callers have to check
// the result before they loop over it.
std::vector<std::string> RunLines(const std::string& cmd) {
    std::vector<std::string> lines;
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (!pipe) return lines;
    char buf[4096];
    // fgets takes at most 4095 characters at a time; a longer line would arrive as two entries.
    while (std::fgets(buf, sizeof buf, pipe)) {
        std::string l = buf;
        while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
        lines.push_back(l);
    }
    ::pclose(pipe);
    return lines;
}

std::string ShippedSource() {
    // Binary mode keeps the line ends as they are in the file, which matters because the edits in
    // the tests search for "end\n".
    std::ifstream in(SourceDir() + "/data/orlimo/10-classes.odl", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Loads a definition made from the shipped source after an edit.
void LoadEditedDefinition(std::string source) {
    orlimo::Definition def;
    std::string error;
    // The definition goes through parse, finish and hand-over in this order. A failed ASSERT
    // returns from this helper before the hand-over, but the calling test continues.
    ASSERT_TRUE(def.parseSource(source, "edited.odl", error)) << error;
    ASSERT_TRUE(def.finish(error)) << error;
    orlimo::InitFromDefinition(def);
}

// The text may be just the beginning of a line: the erase runs from the first match up to and
// including the next newline. In "A\nBC\nD\n" the text "B" matches at 2 and the newline is at 4,
// so 4 - 2 + 1 = 3 characters go. Text that already ends in its newline gives the same result.
std::string RemoveLine(std::string source, const std::string& line) {
    size_t at = source.find(line);
    EXPECT_NE(at, std::string::npos) << line;
    if (at != std::string::npos) source.erase(at, source.find('\n', at) - at + 1);
    return source;
}

// Each test loads a definition of its own after the reset, and TearDown closes it, so an edited
// definition is not left open for the next test.
class OrlimoIds : public testing::Test {
protected:
    void SetUp() override { shell::ResetIdentifierTablesForTesting(); }
    void TearDown() override { ZIV_CloseOrlimo(); }
};

TEST_F(OrlimoIds, ShippedDefinitionHasEveryName) {
    ASSERT_EQ(ZIV_InitOrlimo((BinDir() + "/Orlimo.bin").c_str()), 1);
    // Starts non-empty so that the check below proves a successful load clears the message.
    std::string message = "x";
    EXPECT_TRUE(shell::LoadOrlimoIDs(message));
    EXPECT_EQ(message, "");
    // The table's order against an independent transcription of the names.
    auto lines = RunLines(Env("PYTHON3", "python3") + " " + SourceDir() + "/app/shell/tests/orlimo_ids.py");
    // Written in the script's line format, types first and then the properties group by group, so
    // that one vector comparison checks names and order together.
    std::vector<std::string> ours;
    for (int i = 0; i < shell::NumOrlimoTypes(); ++i) ours.push_back(std::string("type ") + shell::OrlimoTypeName(i));
    for (int g = 0; g < shell::NumOrlimoPropertyGroups(); ++g) {
        const auto& group = shell::OrlimoPropertyGroupAt(g);
        for (int i = 0; i < group.count; ++i)
            ours.push_back(std::string("property ") + group.type + " " + group.names[i]);
    }
    // 37 type lines and 901 property lines. The ASSERT also stops the test if the script printed
    // nothing, since the loop below would then check nothing and pass.
    ASSERT_EQ(lines.size(), 37u + 901u);
    EXPECT_EQ(ours, lines);
    for (const std::string& l : lines) {
        std::istringstream in(l);
        std::string kind, type, prop;
        in >> kind >> type >> prop;
        if (kind == "type") {
            EXPECT_GT(shell::OrlimoTypeID(type), 0) << type;
            EXPECT_EQ(shell::OrlimoTypeID(type), ZIV_GetDBComponentID(type.c_str()));
        } else {
            // A property is looked up by type and name here but by the joined form "type:property"
            // in the database; both have to give the same id.
            int id = shell::OrlimoPropertyID(type, prop);
            EXPECT_GT(id, 1000000) << type << ":" << prop;
            EXPECT_EQ(id, ZIV_GetDatabaseID((type + ":" + prop).c_str())) << type << ":" << prop;
        }
    }
    EXPECT_EQ(shell::OrlimoTypeID("Project"), 1);
    // An unknown property of a known type gives 0.
    EXPECT_EQ(shell::OrlimoPropertyID("Project", "Nothing"), 0);
    // The types listed twice keep both groups.
    EXPECT_GT(shell::OrlimoPropertyID("WinSchItem", "Name"), 0);
    EXPECT_GT(shell::OrlimoPropertyID("WinSchItem", "GlassSchedItem"), 0);
}

TEST_F(OrlimoIds, MissedTypeSkipsItsProperties) {
    std::string source = ShippedSource();
    size_t from = source.find("class RateUpd ");
    // The class block ends at the first "end\n" after its header; the 4 takes in those four
    // characters as well.
    size_t to = source.find("end\n", from) + 4;
    ASSERT_NE(from, std::string::npos);
    source.erase(from, to - from);
    LoadEditedDefinition(source);
    std::string message;
    EXPECT_FALSE(shell::LoadOrlimoIDs(message));
    // Only the component is reported, although the lookups of its properties give 0 as well.
    EXPECT_EQ(message, "Error loading the following Orlimo IDs:\n   Component: RateUpd\n");
    EXPECT_EQ(shell::OrlimoTypeID("RateUpd"), 0);
    EXPECT_EQ(shell::OrlimoPropertyID("RateUpd", "FTP_Password"), 0);
    // Another type still resolves, so a miss does not end the load.
    EXPECT_GT(shell::OrlimoPropertyID("ERateWiz", "Version"), 0);
}

TEST_F(OrlimoIds, PropertyMissesAndBoth) {
    std::string source = ShippedSource();
    source = RemoveLine(source, "    4 Name text\n");               // Project:Name
    source = RemoveLine(source, "    7 Azimuth real min=-360");     // CADFile:Azimuth
    LoadEditedDefinition(source);
    std::string message;
    EXPECT_FALSE(shell::LoadOrlimoIDs(message));
    // The message gives the number of the owning type instead of its name: 1 for Project, 7 for
    // CADFile.
    EXPECT_EQ(message, "Error loading the following Orlimo IDs:\n   Property: 1:Name, 7:Azimuth\n");
    EXPECT_EQ(shell::OrlimoPropertyID("Project", "Name"), 0);
    // The two property lines are already gone from this copy, so taking out two classes as well
    // gives a load with misses of both kinds.
    size_t from = source.find("class FRateWiz ");
    source.erase(from, source.find("end\n", from) + 4 - from);
    from = source.find("class Light3D ");
    source.erase(from, source.find("end\n", from) + 4 - from);
    // The tables still hold the results of the first load here and have to be emptied before the
    // second.
    shell::ResetIdentifierTablesForTesting();
    LoadEditedDefinition(source);
    EXPECT_FALSE(shell::LoadOrlimoIDs(message));
    // Light3D comes first although FRateWiz was removed first, so the list does not follow the
    // order of the edits. Components come before properties.
    EXPECT_EQ(message,
              "Error loading the following Orlimo IDs:\n   Component: Light3D, FRateWiz\n"
              "   Property: 1:Name, 7:Azimuth\n");
}

// The vertex limit is a global that decides how many V keywords are looked up. Tests lower it to
// 30, so it is set back to 120 both before and after each one.
class KeywordIds : public testing::Test {
protected:
    void SetUp() override {
        shell::ResetIdentifierTablesForTesting();
        shell::g_nMaxPolygonVertices = 120;
    }
    void TearDown() override { shell::g_nMaxPolygonVertices = 120; }
};

TEST_F(KeywordIds, CompiledDictionaryAgreesWithTheIndependentReader) {
    std::string key = BinDir() + "/VetraKey.bin";
    ASSERT_EQ(LoadVetraKeyFile(key.c_str(), "ids test", nullptr), 1) << keyloom::LastLoadMessage();
    // The checks below include keywords of command 93, so a smaller dictionary would make them
    // meaningless.
    ASSERT_GE(KLOOMGetNumCommands(), 93);
    std::string missing = "x";
    // The result is the number of misses, so 0 means that each lookup succeeded.
    EXPECT_EQ(shell::LoadVetraKeywordIDs(missing), 0);
    EXPECT_EQ(missing, "");
    // The reader's DBIDs (first element) and each command's first keyword.
    std::map<std::string, long> dbid;
    std::map<int, std::string> commandName;
    std::map<int, long> firstKeyword;
    for (const std::string& l : RunLines(Env("PYTHON3", "python3") + " " + SourceDir() +
                                         "/keyloom/tests/read_keyfile.py " + key)) {
        // The key is the text between the five characters "dbid " and the bar. In "dbid
        // ZONE:AREA|80012001" the bar is at 14, which leaves 14 - 5 = 9 characters, "ZONE:AREA".
        if (l.rfind("dbid ", 0) == 0) {
            size_t bar = l.find('|');
            dbid[l.substr(5, bar - 5)] = std::stol(l.substr(bar + 1));
        } else if (l.rfind("command ", 0) == 0) {
            // After the eight characters "command " the fields are split at the bars: field 0 is
            // the command number, field 1 its name and field 3 the index of its first keyword.
            std::vector<std::string> f;
            std::stringstream ss(l.substr(8));
            for (std::string part; std::getline(ss, part, '|');) f.push_back(part);
            commandName[std::stoi(f[0])] = f[1];
            firstKeyword[std::stoi(f[0])] = std::stol(f[3]);
        }
    }
    // Guards against a reader script that failed and printed nothing.
    ASSERT_FALSE(dbid.empty());
    // The reader files its ids under the command's name, so the number is translated first. With
    // whole set, the expected id is the reader's plus 999. A failed ASSERT leaves only the lambda,
    // and the remaining keywords are still checked.
    auto expectDbid = [&](int command, const char* keyword, bool whole) {
        auto it = dbid.find(commandName[command] + ":" + keyword);
        ASSERT_NE(it, dbid.end()) << command << " " << keyword;
        EXPECT_EQ(shell::VetraKeywordDBID(command, keyword), it->second + (whole ? 999 : 0)) << command << keyword;
    };
    auto expectIndex = [&](int command, const char* keyword, int got) {
        auto it = dbid.find(commandName[command] + ":" + keyword);
        ASSERT_NE(it, dbid.end()) << command << " " << keyword;
        // Takes the keyword's number within its command out of the id. For 80012001 the remainder
        // drops the command and leaves 12001, and the division leaves 12; if the command's first
        // keyword has index 300, the expected index is 300 + 12 - 1 = 311.
        long relative = (it->second % 10000000) / 1000;
        EXPECT_EQ(got, firstKeyword[command] + relative - 1) << command << " " << keyword;
    };
    const std::pair<int, const char*> firsts[] = {
        {2, "DAY-SCHEDULES"}, {3, "VALUES"}, {41, "C-DIAGRAM-DATA"}, {8, "MULTIPLIER"}, {8, "FLOOR-MULTIPLIER"},
        {8, "AREA"}, {8, "EQUIPMENT-W/AREA"}, {8, "EQUIP-SCHEDULE"}, {8, "DAYLIGHTING"}, {8, "ZONE-FRACTION2"},
        {8, "LIGHT-REF-POINT2"}, {8, "HEIGHT"}, {8, "C-SCHEDULE-TYPE"}, {8, "C-SUB-AREA"}, {8, "C-OCC-TYPE"},
        {8, "C-AREA"}, {8, "C-SUB-SRC-BTUH"}, {24, "BEGIN-YEAR"}, {24, "END-YEAR"}, {24, "BEGIN-MONTH"},
        {24, "BEGIN-DAY"}, {24, "END-MONTH"}, {24, "END-DAY"}, {17, "NUMBER-OF-DAYS"}, {83, "CU-RCR-1"},
        {83, "CU-RCR-5"}, {83, "CU-RCR-10"}, {39, "TYPE"}, {22, "OPTION"}, {22, "REPORT-SCHEDULE"},
        {22, "REPORT-BLOCK"}, {21, "VARIABLE-TYPE"}, {21, "VARIABLE-LIST"}, {42, "AZIMUTH"}, {42, "HOLIDAYS"},
        {48, "TYPE"}, {48, "DDS-TYPE"}, {48, "HEAT-SOURCE"}, {48, "ZONE-HEAT-SOURCE"}, {55, "TYPE"}, {64, "TYPE"},
        {64, "SUBTYPE"}, {64, "PRIMARY-LOOP"}, {65, "TYPE"}, {65, "CHW-LOOP"}, {65, "CHW-PUMP"}, {65, "HW-PUMP"},
        {65, "HTREC-PUMP"}, {65, "CW-PUMP"}, {66, "TYPE"}, {66, "HW-LOOP"}, {68, "TYPE"}, {68, "CW-LOOP"},
        {89, "TYPE"}, {71, "TYPE"},
    };
    int checked = 0;
    for (auto& [c, k] : firsts) expectDbid(c, k, false), ++checked;
    for (const char* k : {"C-RESULT-1", "C-RESULT-2", "C-RESULT-3", "C-RESULT-4", "C-RESULT-5", "C-ECW",
                          "C-ECW-RUNID", "C-REPORT-OPTION", "C-ANALYSIS-TYPE", "C-LEED-REPORT"})
        expectDbid(93, k, true), ++checked;
    // The command-level entries: command x 10,000,000 + the whole array.
    EXPECT_EQ(shell::VetraKeywordDBID(22, ""), 22 * 10000000 + 999);
    // Command 21 gives 210000000 + 999 = 210000999.
    EXPECT_EQ(shell::VetraKeywordDBID(21, ""), 21 * 10000000 + 999);
    // The 55 pairs and the 10 keywords of command 93 make 65, and the two command-level entries
    // above complete the 67. A pair dropped from the list by mistake shows up here.
    EXPECT_EQ(checked + 2, 67);
    // These lookups give an index into the list of all keywords instead of an id, hence the check
    // through firstKeyword.
    const std::pair<int, const char*> indexes[] = {
        {1, "WEEK-SCHEDULES"}, {1, "MONTH"}, {1, "DAY"}, {41, "POLYGON"}, {41, "WIDTH"}, {41, "DEPTH"},
        {41, "SHAPE"}, {8, "POLYGON"}, {8, "WIDTH"}, {8, "DEPTH"}, {8, "X"}, {8, "Y"}, {8, "AZIMUTH"},
        {8, "SHAPE"}, {8, "LOCATION"}, {8, "ZONE-TYPE"}, {10, "LOCATION"}, {10, "CONSTRUCTION"},
        {13, "LOCATION"}, {13, "CONSTRUCTION"}, {14, "LOCATION"}, {14, "CONSTRUCTION"}, {12, "GLASS-TYPE"},
        {7, "TYPE"}, {7, "GLASS-TYPE-CODE"}, {21, "VARIABLE-LIST"}, {22, "REPORT-BLOCK"}, {39, "MONTHS"},
        {39, "DAYS"}, {55, "SPACE"},
    };
    for (auto& [c, k] : indexes) expectIndex(c, k, shell::VetraKeywordIndex(c, k));
    const auto& vertices = shell::VertexKeywordIndexes();
    ASSERT_EQ(vertices.size(), 120u);
    // Vertex Vi is stored at i - 1, so V1 is at 0 and V120 at 119.
    for (int i = 1; i <= 120; ++i) expectIndex(40, ("V" + std::to_string(i)).c_str(), vertices[i - 1]);
    // The refrigeration edition looks up 30 vertices.
    shell::ResetIdentifierTablesForTesting();
    // The limit has to be set before the load, which sizes the vertex list by it.
    shell::g_nMaxPolygonVertices = 30;
    EXPECT_EQ(shell::LoadVetraKeywordIDs(missing), 0);
    ASSERT_EQ(shell::VertexKeywordIndexes().size(), 30u);
    for (int i = 1; i <= 30; ++i) expectIndex(40, ("V" + std::to_string(i)).c_str(), shell::VertexKeywordIndexes()[i - 1]);
}

TEST_F(KeywordIds, SmallDictionarySkipsTheGuardedGroups) {
    kltest::KeyFile f;
    // No keyword that is looked up exists here, so each lookup that is tried misses. With 92
    // commands the dictionary is one short of command 93.
    f.keywords = {{"DUMMY", "", 0, 5, 1, 0}};
    for (int c = 1; c <= 92; ++c) f.commands.push_back({"COM-" + std::to_string(c), "", 1, 1, 0, 10, 0, 0, 0});
    std::string path = testing::TempDir() + "/k92.bin";
    f.Write(path);
    ASSERT_EQ(LoadVetraKeyFile(path.c_str(), "92 commands", nullptr), 1) << keyloom::LastLoadMessage();
    ASSERT_EQ(KLOOMGetNumCommands(), 92);
    shell::g_nMaxPolygonVertices = 30;
    std::string missing;
    // 50 unguarded keyword DBIDs, 30 keyword indices, 30 vertices.
    EXPECT_EQ(shell::LoadVetraKeywordIDs(missing), 110);
    // rfind from position 0 tests for a prefix. Entries follow the order of the lookups and are
    // separated by a comma and two spaces.
    EXPECT_EQ(missing.rfind("Com=2 Key='DAY-SCHEDULES',  Com=3 Key='VALUES',  Com=41 Key='C-DIAGRAM-DATA',  ", 0), 0u)
        << missing;
    // Skipped groups are left out of the message as well as the count.
    EXPECT_EQ(missing.find("C-SCHEDULE-TYPE"), std::string::npos);
    EXPECT_EQ(missing.find("C-RESULT"), std::string::npos);
    EXPECT_NE(missing.find(",  Com=40 Key='V30'"), std::string::npos);
    EXPECT_EQ(missing.find("V31"), std::string::npos);
    // A lookup that was skipped leaves 0, unlike one that was tried and missed, which is checked
    // next.
    EXPECT_EQ(shell::VetraKeywordDBID(8, "C-AREA"), 0);
    EXPECT_EQ(shell::VetraKeywordDBID(93, "C-ECW"), 0);
    // A miss gives the conversion of keyword index 0.
    EXPECT_EQ(shell::VetraKeywordDBID(8, "AREA"), Extora_ComKeyArrToDBID(8, 0, 0));
    EXPECT_EQ(shell::VetraKeywordIndex(8, "AREA"), 0);
    // The count and the list start with values of their own to show that a miss adds to them: 3
    // becomes 4 and the text is appended after "x".
    int failures = 3;
    std::string list = "x";
    EXPECT_EQ(shell::LookupKeywordIndex(8, "NOPE", failures, list, 2), 0);
    EXPECT_EQ(list, "x,  Com=8 Type=2 Key='NOPE'");
    EXPECT_EQ(failures, 4);
}

TEST(RulesetFile, MissingUnreadableAndGood) {
    fs::path dir = fs::path(testing::TempDir()) / "ruleset-ini";
    fs::remove_all(dir);
    fs::create_directories(dir / "Rules");
    // The start-up ruleset with the files it includes.
    for (const auto& e : fs::directory_iterator(BinDir() + "/Rules"))
        if (e.path().extension() == ".rul") fs::copy_file(e.path(), dir / "Rules" / e.path().filename());
    // A list that is opened and not ended: the file is found but does not load, which leads to a
    // different message than a missing file.
    std::ofstream(dir / "Rules/Broken.rul") << "RuleList \"Open\"\n";
    // One path is written with a backslash and the others with slashes; the first load below
    // succeeds only if the backslash form is understood. The temporary stream closes with this
    // statement, before the INI paths are set.
    std::ofstream(dir / "termova.INI") << "[files]\r\nRulesetFile=Rules\\Startup.rul\r\nBadRules=Rules/Broken.rul\r\n"
                                           "NoRules=Rules/None.rul\r\n";
    util::InitINIFilePaths((dir / "termova").string());
    InitQuorvelDLL();
    platform::ScopedMessageBoxCapture capture;
    EXPECT_TRUE(shell::LoadRulesetFile());
    EXPECT_TRUE(capture.requests().empty());
    // Shows that rules were really taken in, beyond the loader returning true.
    EXPECT_EQ(RuleProcHasList("OpenOrNewProject"), 1);
    EXPECT_FALSE(shell::LoadRulesetFile("NoRules"));
    // The INI file has no entry of this name, so the path comes from the call. The message still
    // names the entry and not the path.
    EXPECT_FALSE(shell::LoadRulesetFile("Absent", "Rules/Absent.rul"));
    EXPECT_FALSE(shell::LoadRulesetFile("BadRules"));
    ASSERT_EQ(capture.requests().size(), 3u);
    EXPECT_EQ(capture.requests()[0].text, "Required file not found: [files] NoRules.");
    EXPECT_EQ(capture.requests()[1].text, "Required file not found: [files] Absent.");
    // For a file that exists but does not load, the message gives the full resolved path instead
    // of the INI entry.
    EXPECT_EQ(capture.requests()[2].text, "Error loading ruleset file '" + (dir / "Rules/Broken.rul").string() + "'.");
    EXPECT_EQ(capture.requests()[2].style, platform::MB_OK);
    fs::remove_all(dir);
}

}  // namespace

#include "util/ui_strings.h"

namespace {

TEST(KeywordMissMessage, UIStringTakesTheCountAndTheList) {
    util::CUIStringData table;
    ASSERT_EQ(table.Load(SourceDir() + "/data/screens/UIStrings.txt"), 1);
    // The string must take an int and then a text, in that order, because the call below passes
    // the count first and the list second.
    const char* format = table.GetString(4, 13);
    ASSERT_NE(format, nullptr);
    char text[256];
    std::snprintf(text, sizeof text, format, 2, "Com=8 Key='AREA',  Com=3 Key='VALUES'");
    EXPECT_STREQ(text, "Error loading 2 input-language keyword identifiers:\n   Com=8 Key='AREA',  Com=3 Key='VALUES'");
}

}  // namespace
