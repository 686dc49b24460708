// Report lists: Write lines with escaped values, lists run for one
// component, the declaration and block forms of ReportList, and the shipped
// reporting ruleset (Rules/Reporting.bin) over the office
// (examples/office.inp). The office's values read by hand from the input:
// system "Office" PVAVS, SUPPLY-FLOW 6000, MIN-OUTSIDE-AIR 0.15, FAN-SCHEDULE
// "Fans", SUPPLY-STATIC 3; zones South-Z 1500 cfm (space South 100 x 15 =
// 1,500 ft2), East-Z 700 (15 x 30 = 450), North-Z 1100 (1,500), West-Z 700
// (450), Core-Z 2000 (70 x 30 = 2,100): 6,000 ft2 and 6,000 cfm in all.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "cindrel/model.h"
#include "cindrel/reader.h"
#include "tesmar/ruleset_file.h"
#include "tesmar/tesmar.h"

namespace {

// Reads the directory of built files from the environment. With the variable unset it falls back
// to the working directory, so the tests can be started by hand from there.
std::string BinDir() {
    const char* v = std::getenv("TERMOVA_BIN_DIR");
    return v ? v : ".";
}
// Same scheme as BinDir, but the fallback is the parent directory, which fits a run started in a
// build directory directly under the sources.
std::string SourceDir() {
    const char* v = std::getenv("TERMOVA_SOURCE_DIR");
    return v ? v : "..";
}

// Gives each test a freshly read office model, a scratch directory and its own engine object. The
// model is installed globally through InstallModel, so two tests of this fixture cannot overlap
// inside one process.
class ReportLists : public ::testing::Test {
protected:
    void SetUp() override {
        cindrel::ReadOptions o;
        cindrel::ReadResult r;
        auto m = cindrel::ReadModel(BinDir() + "/VetraKey.bin", SourceDir() + "/examples/office.inp", o, &r);
        ASSERT_TRUE(m);
        // The raw pointer has to be taken before the move below, which leaves m empty. It is good
        // for as long as the model stays installed.
        model = m.get();
        cindrel::InstallModel(std::move(m));
        // The process id in the name keeps test processes that run side by side out of each
        // other's files.
        dir = std::filesystem::temp_directory_path() / ("tesmar-report-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        // After this the fixture's model pointer must not be used again. The next SetUp reads and
        // installs a new model.
        cindrel::InstallModel(nullptr);
        std::filesystem::remove_all(dir);
    }
    // Takes ruleset source through the whole route a shipped ruleset takes: compiled, written to
    // t.bin, then read back from disk by the engine object. A source fault is recorded with the
    // compiler's message and answers false, so callers wrap the call in ASSERT_TRUE to stop before
    // using a ruleset that was not loaded.
    bool LoadText(const std::string& text) {
        tesmar::RulesetFile r;
        std::string error;
        if (!tesmar::CompileRulesetSource(text, "t.rules", r, error)) {
            ADD_FAILURE() << error;
            return false;
        }
        const std::string path = (dir / "t.bin").string();
        EXPECT_TRUE(tesmar::WriteRulesetFile(path, r, error)) << error;
        int ok = 0;
        return base.Kv_RuleProcRead(path, 1, &ok) == 1;
    }
    // Runs report lists into one file and answers its text.
    std::string Report(const std::vector<std::pair<std::string, int>>& lists, bool expectOk = true) {
        // One file name serves all calls. Opening with "w" empties it, so the text answered holds
        // just the lists of this call.
        const std::string path = (dir / "out.htm").string();
        std::FILE* f = std::fopen(path.c_str(), "w");
        EXPECT_NE(f, nullptr);
        // The lists write to the same open file one after another, so the order of the vector is
        // the order of the text. The second member of a pair is the component the list runs for,
        // with 0 naming none in particular.
        for (const auto& l : lists) {
            std::string message;
            const int r = base.EvalReportList(l.first, 0, message, f, nullptr, l.second);
            if (expectOk) EXPECT_EQ(r, 0) << l.first << ": " << message;
        }
        // Closing flushes the buffered output. Reading the file before this could give a shortened
        // text.
        std::fclose(f);
        std::ifstream in(path);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    int Ref(const char* name) { return model->NameToReference(name); }
    // Not owned: it points into the model that SetUp handed to InstallModel.
    cindrel::Model* model = nullptr;
    std::filesystem::path dir;
    // A member, so ruleset variables set in one test do not reach the next.
    CKelvoBaseClass base;
};

TEST_F(ReportLists, WriteEscapesValuesAndKeepsTheFormat) {
    // "Declared" is a bare declaration without a block, while "Row" has a body that ends with
    // EndList. The name list checked below must hold both kinds, in source order.
    ASSERT_TRUE(LoadText(
        "Ruleset \"T\" \"1\"\n"
        "ReportList \"Declared\"\n"
        "ReportList \"Row\" FOR SPACE\n"
        "   Write \"<td class='a'>%s</td><td>%s</td>\", CompName(\"SPACE\", ComponentIndex()), qcrNote\n"
        "   WriteRaw \"<b>%s</b>\", qcrNote\n"
        "   Write \"%d|%.1f\", LocalOrDefault(\"WIDTH\", 0), LocalOrDefault(\"AREA\", 7)\n"
        "   Write \"%s|%s\", LocalOrDefault(\"AREA\"), LocalOrDefault(\"AREA\", \"-\")\n"
        "EndList\n"));
    const tesmar::RulesetFile* file = base.GetRulesetFile();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->reportLists, (std::vector<std::string>{"Declared", "Row"}));
    // No statement of the list assigns qcrNote, so it is set from outside before the list runs.
    // Its value holds the four characters whose escaping is tested: <, &, ' and >.
    base.SetRulesetVariable(8, Ref("South"), "qcrNote", std::string("A<B & 'C'>"));
    // A name with markup stays text.
    EXPECT_EQ(Report({{"Row", Ref("South")}}),
              "<td class='a'>South</td><td>A&lt;B &amp; &#39;C&#39;&gt;</td>\n"
              "<b>A<B & 'C'></b>\n"
              "100|7.0\n"
              "default|-\n");
}

TEST_F(ReportLists, AListForOneComponentRunsOnceAndRefusesAnotherCommand) {
    // qcrSeen is kept per space and shows where the list ran. The Project variable qcrCount is
    // shared by the whole run and shows how often.
    ASSERT_TRUE(LoadText("Ruleset \"T\" \"1\"\n"
                         "RuleList \"Mark\" FOR SPACE\n"
                         "   qcrSeen = 1\n"
                         "   Project qcrCount = qcrCount + 1\n"
                         "EndList\n"
                         "RuleList \"Zero\"\n"
                         "   Project qcrCount = 0\n"
                         "EndList\n"));
    std::string message;
    // Gives the counter its starting value, since Mark reads qcrCount before adding to it.
    EXPECT_EQ(base.EvalRuleList("Zero", 0, message), 0) << message;
    // The last argument narrows the list from all spaces to East alone.
    EXPECT_EQ(base.EvalRuleList("Mark", 0, message, nullptr, 0, 0, nullptr, Ref("East")), 0) << message;
    float v = 0;
    // The call answers 1 when the component has the variable and 0 when it was never set, so the 0
    // for West proves that the list did not run there.
    EXPECT_EQ(base.GetRulesetVariableFloat(8, Ref("East"), "qcrSeen", &v), 1);
    EXPECT_EQ(base.GetRulesetVariableFloat(8, Ref("West"), "qcrSeen", &v), 0);
    ASSERT_EQ(base.GetRulesetVariableFloat(0, 0, "qcrCount", &v), 1);
    EXPECT_FLOAT_EQ(v, 1.0f);
    // Component 0: every space.
    EXPECT_EQ(base.EvalRuleList("Mark", 0, message), 0) << message;
    base.GetRulesetVariableFloat(0, 0, "qcrCount", &v);
    // The counter goes on from 1: one run for East plus five for the whole office gives 6. East is
    // counted twice.
    EXPECT_FLOAT_EQ(v, 6.0f);
    // A zone is not a space.
    EXPECT_EQ(base.EvalRuleList("Mark", 0, message, nullptr, 0, 0, nullptr, Ref("Core-Z")), 1);
    EXPECT_NE(message.find("is not of command SPACE"), std::string::npos) << message;
    // No file: refused with the list's name.
    EXPECT_EQ(base.EvalReportList("Mark", 0, message, nullptr, nullptr, 0), 1);
    EXPECT_EQ(message, "No file is open for the report list 'Mark'.");
    // An unknown list name is a failure as well, reported through the same return value of 1.
    EXPECT_EQ(base.EvalReportList("Missing", 0, message, nullptr, nullptr, 0), 1);
}

TEST_F(ReportLists, TheShippedRulesetReportsTheOfficesSystem) {
    int ok = 0;
    // The ruleset comes from the built files, so it must have been compiled before this test runs.
    ASSERT_EQ(base.Kv_RuleProcRead(BinDir() + "/Rules/Reporting.bin", 1, &ok), 1) << base.GetLastRulesetError();
    const int system = Ref("Office");
    const std::vector<const char*> zones = {"South-Z", "East-Z", "North-Z", "West-Z", "Core-Z"};
    std::string message;
    // Run before any of the data lists, so this page has to come out without their variables.
    std::string placeholder = Report({{"NoInputReport", 0}});
    EXPECT_NE(placeholder.find("<html>"), std::string::npos);
    // The data lists run ahead of the report in the order system, zones, system, zones again. They
    // write nothing to a file, as no file is passed; their results stay behind as ruleset
    // variables in base.
    EXPECT_EQ(base.EvalRuleList("SystemDataFirst", 0, message, nullptr, 0, 0, nullptr, system), 0) << message;
    for (const char* z : zones) EXPECT_EQ(base.EvalRuleList("ZoneData", 0, message, nullptr, 0, 0, nullptr, Ref(z)), 0) << message;
    EXPECT_EQ(base.EvalRuleList("SystemDataAfterZone", 0, message, nullptr, 0, 0, nullptr, system), 0) << message;
    for (const char* z : zones)
        EXPECT_EQ(base.EvalRuleList("ZoneData_SecondPass", 0, message, nullptr, 0, 0, nullptr, Ref(z)), 0) << message;
    // The page is put together from fragments: header, table heading, system row, one row per
    // zone, table end, totals and footer. Moving an entry moves its piece of the HTML.
    std::vector<std::pair<std::string, int>> lists = {{"SystemInputReport-Header", system},
                                                      {"SystemInputReport-TableHdr", system},
                                                      {"SystemInputReport-SystemRec", system}};
    int i = 0;
    for (const char* z : zones) {
        // The caller numbers the zones, not the ruleset. The number comes out as data-index, so
        // South-Z gets 0 and Core-Z, the fifth, gets 4.
        base.SetRulesetVariable(55, Ref(z), "qcrNonPlenumChildIdx", i++);
        lists.push_back({"SystemInputReport-ZoneRec", Ref(z)});
    }
    lists.push_back({"SystemInputReport-TableFtr", system});
    lists.push_back({"SystemInputReport-ProjectTotals", 0});
    lists.push_back({"SystemInputReport-Footer", system});
    const std::string html = Report(lists);
    // The opening cells are matched as one string, which also pins the order of the columns.
    EXPECT_NE(html.find("<tr class='system'><td>Office</td><td>PVAVS</td><td>6000</td><td>0.15</td>"), std::string::npos)
        << html;
    EXPECT_NE(html.find("<td>Fans</td>"), std::string::npos);
    EXPECT_NE(html.find("<tr class='zone' data-index='0'><td>South-Z</td><td>South</td><td>1500</td><td>1500</td><td>0.3</td><td>default</td><td>Heat</td><td>Cool</td>"),
              std::string::npos)
        << html;
    // South-Z has 1500 for both area and flow and could not show the two columns swapped. Core-Z
    // can, with 2100 ft2 before 2000 cfm.
    EXPECT_NE(html.find("data-index='4'><td>Core-Z</td><td>Core</td><td>2100</td><td>2000</td>"), std::string::npos);
    // All three totals come to 6000, so the label is matched together with the number; the number
    // alone would not tell them apart.
    EXPECT_NE(html.find("<td>Zone Floor Area (sqft)</td><td>6000</td>"), std::string::npos) << html;
    EXPECT_NE(html.find("<td>Zone Assigned Flow (cfm)</td><td>6000</td>"), std::string::npos);
    EXPECT_NE(html.find("<td>System Supply Flow (cfm)</td><td>6000</td>"), std::string::npos);
    // "</html>" and its newline are 8 characters, so a last match at size minus 8 means that
    // nothing follows the footer.
    EXPECT_EQ(html.rfind("</html>\n"), html.size() - 8);
    // The plant's variables: the loop type's heading set and the texts.
    EXPECT_EQ(base.EvalRuleList("AllHVACPlantData", 0, message), 0) << message;
    float flag = 0;
    // The plant list was run for component 0, yet its results are stored per component, so they
    // are asked for with the reference of the loop, the boiler or the pump.
    ASSERT_EQ(base.GetRulesetVariableFloat(64, Ref("Hw"), "qcrWSRColHdrFlag", &flag), 1);
    EXPECT_FLOAT_EQ(flag, 1.0f);
    std::string text;
    EXPECT_EQ(base.GetRulesetVariableString(64, Ref("Hw"), "qcrWSREquipType", text), 1);
    EXPECT_EQ(text, "HW Loop");
    EXPECT_EQ(base.GetRulesetVariableString(66, Ref("Boiler"), "qcrWSREquipType", text), 1);
    EXPECT_EQ(text, "HW-BOILER");
    // The flow is kept as ready-made text, hence the string getter and the comparison with "1.5".
    EXPECT_EQ(base.GetRulesetVariableString(74, Ref("Sinks"), "qcrWSRDesFlowStr", text), 1);
    EXPECT_EQ(text, "1.5");
    // The construction report.
    const std::string c = Report({{"ConstructionInputReport", Ref("Slab")}});
    EXPECT_NE(c.find("<td>Slab</td><td>U-VALUE</td><td>0.1</td><td>-</td><td>0.7</td>"), std::string::npos) << c;
}

}  // namespace

// The skylight-to-roof ratio lists of the shipped ruleset over a copy of the
// office with two skylights: "South-Sky" 4 x 5 = 20 ft2 on the South roof
// and "Core-Sky" 6 x 10 = 60 ft2 on the Core roof; the roofs are the tops of
// the five box spaces, 1,500 + 450 + 1,500 + 450 + 2,100 = 6,000 ft2. So the
// ratio is 80 / 6,000 = 1.333 %; at twice the area 2.667 % with each side
// scaled by the square root of 2; at 0 no skylight area is left. The wall
// windows (on SPACE-V1 .. V4 walls) are not skylights.
TEST(SkylightLists, TheShippedRulesetScalesTheOfficesSkylights) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("tesmar-srr-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ifstream in(SourceDir() + "/examples/office.inp");
    std::string office((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Inserts a line directly below the one that holds the given text. Position matters, as the
    // new window belongs to the roof it follows. If the text is not found, the failure is recorded
    // and the input stays unchanged.
    const auto insertAfter = [&office](const std::string& line, const std::string& add) {
        const auto at = office.find(line);
        ASSERT_NE(at, std::string::npos) << line;
        office.insert(office.find('\n', at) + 1, add);
    };
    insertAfter("\"South-Roof\" = ROOF", "\"South-Sky\" = WINDOW GLASS-TYPE = \"Glass\" X = 10 Y = 5 HEIGHT = 4 WIDTH = 5 ..\n");
    insertAfter("\"Core-Roof\" = ROOF", "\"Core-Sky\" = WINDOW GLASS-TYPE = \"Glass\" X = 20 Y = 10 HEIGHT = 6 WIDTH = 10 ..\n");
    const std::string copy = (dir / "office-sky.inp").string();
    // The temporary stream is destroyed at the end of the statement, which closes the file before
    // ReadModel opens it.
    std::ofstream(copy) << office;
    cindrel::ReadOptions o;
    cindrel::ReadResult r;
    auto m = cindrel::ReadModel(BinDir() + "/VetraKey.bin", copy, o, &r);
    ASSERT_TRUE(m);
    cindrel::Model* model = m.get();
    cindrel::InstallModel(std::move(m));
    CKelvoBaseClass base;
    int ok = 0;
    ASSERT_EQ(base.Kv_RuleProcRead(BinDir() + "/Rules/Reporting.bin", 1, &ok), 1) << base.GetLastRulesetError();
    std::string message;
    // Recomputes the ratio from the model's present sizes on each call and reads it from the
    // project variable. The start value of -1 keeps a variable that was not set from passing as a
    // ratio of 0.
    const auto ratio = [&]() {
        EXPECT_EQ(base.EvalRuleList("rl_CalcBldgSRR", 0, message), 0) << message;
        float pct = -1;
        EXPECT_EQ(base.GetRulesetVariableFloat(0, 0, "rvSRR_BldgSRRPct", &pct), 1);
        return pct;
    };
    EXPECT_NEAR(ratio(), 100.0 * 80 / 6000, 1e-4);
    // Stores the design sizes of the skylights and has to run before the first scaling. The sizes
    // checked below are fractions of these stored values, not of whatever the previous case left
    // in the model.
    ASSERT_EQ(base.EvalRuleList("rl_SRRInit", 0, message), 0) << message;
    float kept = 0;
    EXPECT_EQ(base.GetRulesetVariableFloat(model->CommandIndex("WINDOW"), model->NameToReference("Core-Sky"), "rvSRR_DesWidth", &kept), 1);
    EXPECT_FLOAT_EQ(kept, 10.0f);
    // Reads the size from the model itself, not from a ruleset variable, so it shows that the
    // lists really changed the window.
    const auto size = [&](const char* window, const char* keyword) {
        const int ref = model->NameToReference(window);
        return model->Get(ref, model->KeywordIndex(model->CommandOfReference(ref), keyword, 1), 0).number;
    };
    // The order matters. 0.25 after 2.0 must give a quarter of the design area, 20 ft2 and not 40,
    // and 1.0 must bring back the full 80 ft2. The 0 comes last.
    const struct {
        double fraction, pct;
    } cases[] = {{2.0, 100.0 * 160 / 6000}, {0.25, 100.0 * 20 / 6000}, {1.0, 100.0 * 80 / 6000}, {0.0, 0.0}};
    for (const auto& c : cases) {
        // The fraction is the input of rl_SRRSetupRun and so must be set before that list runs.
        base.SetRulesetVariable(0, 0, "rvSRR_PERCENTAGE_AREA", c.fraction);
        ASSERT_EQ(base.EvalRuleList("rl_SRRSetupRun", 0, message), 0) << message;
        EXPECT_EQ(message, "");
        // Scaling both sides by the root scales the area by the fraction. At 0.25 the root is 0.5:
        // South-Sky goes from 4 to 2 ft high and Core-Sky from 10 to 5 ft wide.
        EXPECT_NEAR(size("South-Sky", "HEIGHT"), 4 * std::sqrt(c.fraction), 1e-4) << c.fraction;
        EXPECT_NEAR(size("Core-Sky", "WIDTH"), 10 * std::sqrt(c.fraction), 1e-4) << c.fraction;
        // A window in a wall must keep its width of 90 whatever the fraction.
        EXPECT_NEAR(size("South-V1-Win", "WIDTH"), 90, 1e-6) << c.fraction;
        EXPECT_NEAR(ratio(), c.pct, 1e-3) << c.fraction;
    }
    cindrel::InstallModel(nullptr);
    fs::remove_all(dir);
}

// Roofs measured from what the input gives: on a copy of the office whose
// Core space is an L-shaped polygon (70 x 20 + 40 x 10 = 1,800 ft2), whose
// South roof has its own 50 x 15 ft (750 of the space's 1,500) and whose East
// roof its own AREA of 400 ft2 (of 450), the North and West roofs the tops of
// their boxes (1,500 and 450): 4,900 ft2 in all. The skylights: 4 x 5 on
// the South roof, 6 x 10 with MULTIPLIER 2 on the Core roof: 140 ft2, so
// 140 / 4,900 = 2.857 %. A polygon of two vertices has no area: the roof
// of its space counts nothing and the list says why.
TEST(SkylightLists, RoofsOfPolygonSpacesAndOfTheirOwnSize) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("tesmar-srr-poly-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ifstream in(SourceDir() + "/examples/office.inp");
    const std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Takes the text by value and returns the changed copy, so the string passed in stays as it
    // was. The second case below relies on this when it is derived from the finished first input.
    const auto edit = [](std::string text, const std::string& what, const std::string& with) {
        const auto at = text.find(what);
        EXPECT_NE(at, std::string::npos) << what;
        if (at != std::string::npos) text.replace(at, what.size(), with);
        return text;
    };
    const std::string core = "\"Core\" = SPACE SHAPE = BOX X = 15 Y = 15 WIDTH = 70 DEPTH = 30";
    // Both polygons go in ahead of the floor, so they are defined before the space that names one.
    // "Line" is unused in the first case and serves the second.
    std::string office = edit(original, "\"F1\" = FLOOR",
                              "\"CoreL\" = POLYGON V1 = ( 0, 0 ) V2 = ( 70, 0 ) V3 = ( 70, 30 ) V4 = ( 30, 30 ) "
                              "V5 = ( 30, 20 ) V6 = ( 0, 20 ) ..\n\"Line\" = POLYGON V1 = ( 0, 0 ) V2 = ( 5, 0 ) ..\n"
                              "\"F1\" = FLOOR");
    // The new line drops WIDTH and DEPTH, so the area can come from the polygon alone.
    office = edit(office, core, "\"Core\" = SPACE SHAPE = POLYGON POLYGON = \"CoreL\" X = 15 Y = 15");
    office = edit(office, "\"South-Roof\" = ROOF CONSTRUCTION = \"Roof\" LOCATION = TOP ..",
                  "\"South-Roof\" = ROOF CONSTRUCTION = \"Roof\" LOCATION = TOP WIDTH = 50 HEIGHT = 15 ..\n"
                  "\"South-Sky\" = WINDOW GLASS-TYPE = \"Glass\" X = 10 Y = 5 HEIGHT = 4 WIDTH = 5 ..");
    office = edit(office, "\"East-Roof\" = ROOF CONSTRUCTION = \"Roof\" LOCATION = TOP ..",
                  "\"East-Roof\" = ROOF CONSTRUCTION = \"Roof\" LOCATION = TOP AREA = 400 ..");
    // MULTIPLIER counts the window twice: 2 x 60 ft2 here and 20 ft2 on the South roof make the
    // 140 ft2.
    office = edit(office, "\"Core-Roof\" = ROOF CONSTRUCTION = \"Roof\" LOCATION = TOP ..",
                  "\"Core-Roof\" = ROOF CONSTRUCTION = \"Roof\" LOCATION = TOP ..\n"
                  "\"Core-Sky\" = WINDOW GLASS-TYPE = \"Glass\" X = 20 Y = 10 HEIGHT = 6 WIDTH = 10 MULTIPLIER = 2 ..");
    struct Case {
        std::string input;
        double pct;
        // True where the list must finish without a failed statement.
        bool clean;
    };
    // Without the Core roof the roofs come to 4,900 - 1,800 = 3,100 ft2. The Core skylight still
    // counts, so the second ratio is 140 / 3,100 = 4.516 %.
    const Case cases[] = {
        {office, 100.0 * 140 / 4900, true},
        // The Core space on a polygon without area: its roof counts 0.
        {edit(office, "POLYGON = \"CoreL\"", "POLYGON = \"Line\""), 100.0 * 140 / 3100, false},
    };
    for (const Case& c : cases) {
        const std::string copy = (dir / "office-poly.inp").string();
        std::ofstream(copy) << c.input;
        cindrel::ReadOptions o;
        cindrel::ReadResult r;
        auto m = cindrel::ReadModel(BinDir() + "/VetraKey.bin", copy, o, &r);
        ASSERT_TRUE(m);
        cindrel::InstallModel(std::move(m));
        // A new engine object for each case, so the ratio read below cannot be left over from the
        // case before.
        CKelvoBaseClass base;
        int ok = 0;
        ASSERT_EQ(base.Kv_RuleProcRead(BinDir() + "/Rules/Reporting.bin", 1, &ok), 1) << base.GetLastRulesetError();
        std::string message;
        // The list must succeed exactly when the case is clean; a success on the polygon without
        // area would fail here too.
        EXPECT_EQ(base.EvalRuleList("rl_CalcBldgSRR", 0, message) == 0, c.clean) << message;
        if (!c.clean) EXPECT_NE(message.find("PolygonArea"), std::string::npos) << message;
        float pct = -1;
        // The ratio is expected in the failing case as well: one statement that cannot be
        // evaluated does not keep the list from storing its result.
        EXPECT_EQ(base.GetRulesetVariableFloat(0, 0, "rvSRR_BldgSRRPct", &pct), 1);
        EXPECT_NEAR(pct, c.pct, 1e-3);
        cindrel::InstallModel(nullptr);
    }
    fs::remove_all(dir);
}
