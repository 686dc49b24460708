// The engine support's rulesets: the ruleset file, rule lists over the
// office (examples/office.inp), ruleset variables and the error list. The
// office's five spaces are boxes: South and North 100 x 15 ft (1,500 ft2),
// East and West 15 x 30 ft (450 ft2), Core 70 x 30 ft (2,100 ft2); every
// space has LIGHTING-W/AREA 1.0.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>

#include "cindrel/model.h"
#include "cindrel/reader.h"
#include "extora/extora.h"
#include "tesmar/ruleset_file.h"
#include "tesmar/tesmar.h"
#include "tesmar/variant.h"

namespace fs = std::filesystem;

namespace {

// Directory of the built key file and rulesets, or the working directory when the variable is
// unset.
std::string Bin() {
    const char* v = std::getenv("TERMOVA_BIN_DIR");
    return v ? v : ".";
}
// Root of the source tree, needed for the example input; the parent directory when the variable is
// unset.
std::string Source() {
    const char* v = std::getenv("TERMOVA_SOURCE_DIR");
    return v ? v : "..";
}

// Answers a path inside this process's scratch directory and creates that directory on each call,
// so it also works after a test has removed it. The file itself is not created.
std::string Temp(const std::string& name) {
    const auto dir = std::filesystem::temp_directory_path() / ("tesmar-rules-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// Compiles source text and answers the path of the written ruleset. The name does double duty:
// "force" gives the file force.bin and is also the source name in messages, as in
// "force.rules(4)". Failures are recorded, but the path is returned all the same, so the caller's
// read has to be checked too.
std::string Compile(const std::string& name, const std::string& text) {
    tesmar::RulesetFile r;
    std::string error;
    EXPECT_TRUE(tesmar::CompileRulesetSource(text, name + ".rules", r, error)) << error;
    const std::string path = Temp(name + ".bin");
    EXPECT_TRUE(tesmar::WriteRulesetFile(path, r, error)) << error;
    return path;
}

// Opened in binary mode so that no byte is translated; the damaged copies depend on exact offsets.
std::vector<std::uint8_t> Bytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Installs the office for each test and looks up the SPACE command and the five space references
// once, so the tests can address spaces by name. The installed model is global, so tests of this
// fixture must not overlap within a process.
class Office : public ::testing::Test {
protected:
    void SetUp() override {
        cindrel::ReadOptions o;
        cindrel::ReadResult r;
        auto m = cindrel::ReadModel(Bin() + "/VetraKey.bin", Source() + "/examples/office.inp", o, &r);
        ASSERT_TRUE(m);
        // Taken before the move, which empties m; the installed model keeps the pointer good until
        // TearDown.
        model = m.get();
        cindrel::InstallModel(std::move(m));
        space = model->CommandIndex("SPACE");
        // The index goes into almost every later call, so the setup stops here if SPACE was not
        // found.
        ASSERT_GT(space, 0);
        for (const char* n : {"South", "East", "North", "West", "Core"}) refs[n] = model->NameToReference(n);
    }
    void TearDown() override {
        cindrel::InstallModel(nullptr);
        // The name "x" is not used for a file. Temp is called just to get at the scratch
        // directory, which is then removed whole.
        std::filesystem::remove_all(std::filesystem::path(Temp("x")).parent_path());
    }
    // Reads one element of a space's keyword, counted from 0, whereas ruleset source counts from
    // 1. The name must be one of the five filled in by SetUp, as the map lookup would add any
    // other with reference 0.
    cindrel::Value Get(const std::string& space_, const char* keyword, int element = 0) {
        return model->Get(refs[space_], model->KeywordIndex(space, keyword), element);
    }
    cindrel::Model* model = nullptr;
    int space = 0;
    std::map<std::string, int> refs;
    CKelvoBaseClass base;
};

TEST(RulesetFile, ThreeCodeVersionsAndDamagedFiles) {
    // The versions are numbered 1, 2 and 7, with a gap, so the numbers read back must be the
    // stored ones and not positions in the list.
    const std::string path = Compile("three", "Ruleset \"Three\" \"2.0\"\n"
                                              "CodeVersion \"First\" 1 Available\n"
                                              "CodeVersion \"Second\" 2 Unavailable\n"
                                              "CodeVersion \"Third\" 7 Available\n"
                                              "RuleList \"Input\"\nEndList\n");
    CKelvoBaseClass base;
    std::vector<std::string> labels;
    std::vector<int> versions, flags;
    // The labels are read straight from the file, with no ruleset loaded into base. The return
    // value is the number of versions, and the three vectors run in parallel.
    ASSERT_EQ(base.LoadCodeVersionLabels(path, labels, versions, flags), 3);
    EXPECT_EQ(labels, (std::vector<std::string>{"First", "Second", "Third"}));
    EXPECT_EQ(versions, (std::vector<int>{1, 2, 7}));
    EXPECT_EQ(flags, (std::vector<int>{1, 0, 1}));

    // Damaged copies: each throws naming the file and the byte offset.
    const std::vector<std::uint8_t> good = Bytes(path);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* expected;
    };
    // Half of a good file, so the header is intact and the data breaks off further on.
    std::vector<std::uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    std::vector<std::uint8_t> magic = good;
    magic[0] = 'X';
    // The code-version count sits after the five header texts: make it huge.
    std::vector<std::uint8_t> count = good;
    // Walks over the five texts, each a 4-byte length followed by its characters. The low two
    // length bytes are enough for texts this short. Afterwards `at` stands on the code-version
    // count.
    size_t at = 8;
    for (int i = 0; i < 5; ++i) at += 4 + (count[at] | count[at + 1] << 8);
    // Sets the highest byte of the little-endian count. The 3 versions become 0x7f000000 + 3 =
    // 2130706435, the number expected in the message, so the reader has to check a count against
    // the bytes left before it relies on it.
    count[at + 3] = 0x7f;
    for (const Case& c : {Case{"truncated", truncated, ") at byte"},
                          Case{"magic", magic, "no magic word) at byte 0"},
                          Case{"count", count, "(a count of 2130706435 records runs past the end) at byte 47"}}) {
        // Reading must throw. Getting past the call is itself the failure, recorded by the line
        // after it.
        try {
            tesmar::ReadRulesetBytes(c.bytes.data(), c.bytes.size(), "damaged.bin");
            ADD_FAILURE() << c.name << " was read";
        } catch (const CKelvoLibException& e) {
            // The message carries the name passed by the caller; the bytes come from memory and no
            // such file exists.
            EXPECT_NE(e.GetErrorMessage().find("damaged.bin: damaged ruleset file"), std::string::npos) << c.name;
            EXPECT_NE(e.GetErrorMessage().find(c.expected), std::string::npos) << c.name << ": " << e.what();
        }
    }
    // Every shorter prefix of the file is refused, none crashes.
    for (size_t n = 0; n < good.size(); ++n)
        EXPECT_THROW(tesmar::ReadRulesetBytes(good.data(), n, "prefix.bin"), CKelvoLibException) << n;
}

TEST(RulesetFile, ASourceFaultNamesTheLine) {
    tesmar::RulesetFile r;
    std::string error;
    // The bad statement is the third line of the text, and lines count from 1, hence a.rules(3).
    EXPECT_FALSE(tesmar::CompileRulesetSource("Ruleset \"A\" \"1\"\nRuleList \"X\"\n  Bogus line\nEndList\n", "a.rules",
                                              r, error));
    EXPECT_EQ(error, "a.rules(3): expected 'Type:Property = expression'");
}

// The required-input table and the run names: written and read back; a
// malformed line names its source line.
TEST(RulesetFile, RequiredInputsAndRunNames) {
    // The three inputs cover the forms of the line: an element with a numeric default, no element
    // with a quoted default, and neither texts nor a default.
    const std::string source =
        "Ruleset \"R\" \"1\"\n"
        "RequiredInput SPACE C-SUB-AREA[3] 2 \"Sub-area\" \"The third sub-area.\" 12.5\n"
        "RequiredInput SPACE C-AREA 1 \"Area\" \"The area.\" \"WIDTH * DEPTH\"\n"
        "RequiredInput COMPLIANCE C-PROJ-NAME 2\n"
        "SimulationRun 2 \"T24 Proposed\"\n"
        "RuleList \"A\"\nEndList\n";
    tesmar::RulesetFile r;
    std::string error;
    ASSERT_TRUE(tesmar::CompileRulesetSource(source, "r.rules", r, error)) << error;
    // Checks the values after a trip through the bytes, so both the writer and the reader must
    // carry these fields.
    const std::vector<std::uint8_t> bytes = tesmar::WriteRulesetBytes(r);
    const tesmar::RulesetFile back = tesmar::ReadRulesetBytes(bytes.data(), bytes.size(), "r.bin");
    ASSERT_EQ(back.requiredInputs.size(), 3u);
    EXPECT_EQ(back.requiredInputs[0].keyword, "C-SUB-AREA");
    // The source counts elements from 1 and the record from 0, so [3] is stored as 2.
    EXPECT_EQ(back.requiredInputs[0].element, 2);
    EXPECT_EQ(back.requiredInputs[0].flag, 2);
    EXPECT_EQ(back.requiredInputs[0].longText, "The third sub-area.");
    EXPECT_FLOAT_EQ(back.requiredInputs[0].defaultValue, 12.5f);
    // A quoted default is kept as an expression to evaluate later. The numeric default then holds
    // -999, so code that uses it must look at the expression first.
    EXPECT_EQ(back.requiredInputs[1].defaultExpression, "WIDTH * DEPTH");
    EXPECT_FLOAT_EQ(back.requiredInputs[1].defaultValue, -999.0f);
    EXPECT_TRUE(back.requiredInputs[2].shortText.empty());
    // Run names are stored by their number. Naming run 2 alone leaves an empty first entry, so the
    // position in the list still tells the run.
    EXPECT_EQ(back.simulationRuns, (std::vector<std::string>{"", "T24 Proposed"}));
    // In turn: a flag of 3, an element below the first, a short text without its long one, and a
    // run number of 5.
    for (const char* bad : {"RequiredInput SPACE C-AREA 3\n", "RequiredInput SPACE C-AREA[0] 1\n",
                            "RequiredInput SPACE C-AREA 1 \"only short\"\n", "SimulationRun 5 \"x\"\n"}) {
        EXPECT_FALSE(tesmar::CompileRulesetSource(std::string("Ruleset \"R\" \"1\"\n") + bad, "b.rules", r, error));
        EXPECT_EQ(error.rfind("b.rules(2): ", 0), 0u) << bad << ": " << error;
    }
}

TEST_F(Office, InputRulesDefaultEverySpaceAndKeepTheUsersValue) {
    // The user's own first sub-area of the West space stays.
    ASSERT_TRUE(model->SetNumber(refs["West"], model->KeywordIndex(space, "C-SUB-AREA"), 0, 300.0f, 5));
    int ok = 0;
    ASSERT_EQ(base.Kv_RuleProcRead(Bin() + "/Compliance/DemoCode.bin", 1, &ok), 1) << base.GetLastRulesetError();
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(base.m_codeVersionLabels.size(), 3u);
    // Has to come before the evaluation, because the rules choose the lighting allowance by the
    // code version in force.
    base.SetCodeVersion(3);
    std::string message;
    EXPECT_EQ(base.EvaluateInputRulelist(message), 0) << message;
    // The expected areas are width times depth of the boxes, for instance 15 x 30 = 450 for East.
    const std::map<std::string, float> area = {
        {"South", 1500.0f}, {"East", 450.0f}, {"North", 1500.0f}, {"West", 450.0f}, {"Core", 2100.0f}};
    for (const auto& [name, a] : area) {
        EXPECT_FLOAT_EQ(Get(name, "C-AREA").number, a) << name;
        // The status marks the value as coming from the ruleset, which is what tells it apart from
        // one the user gave.
        EXPECT_EQ(Get(name, "C-AREA").status, cindrel::kStatusRuleset) << name;
        if (name == "West") {
            // Keeping one's own value works per keyword: West keeps its 300 ft2 sub-area, while
            // its C-AREA was still filled in with 450 above.
            EXPECT_FLOAT_EQ(Get(name, "C-SUB-AREA").number, 300.0f);
            EXPECT_EQ(Get(name, "C-SUB-AREA").status, 5);
        } else {
            EXPECT_FLOAT_EQ(Get(name, "C-SUB-AREA").number, a) << name;
        }
        // Ruleset variables of the space: 0.9 W/ft2 under code version 3.
        float lpd = 0;
        EXPECT_EQ(base.GetRulesetVariableFloat(space, refs[name], "rvLPDAllowed", &lpd), 1) << name;
        EXPECT_FLOAT_EQ(lpd, 0.9f);
        std::string text;
        EXPECT_EQ(base.GetRulesetVariableString(space, refs[name], "rvAreaText", text), 1);
        // The text variable holds the area without decimals, so South reads "1500 ft2".
        EXPECT_EQ(text, std::to_string(static_cast<int>(a)) + " ft2");
    }
    // Every space's lighting (1.0 W/ft2) is above the 0.9 allowed: one row
    // each, naming the keyword's DBID and the space.
    long n = 0;
    base.GetErrorCount(7, &n);
    // The fetch by row below relies on this count, so the test stops here if it differs.
    ASSERT_EQ(n, 5);
    tesmar::KvVariantArray data;
    ASSERT_EQ(base.GetErrorData(7, &data), 1);
    ASSERT_TRUE(data.isArray);
    ASSERT_EQ(data.rows, 5);
    // Rows are errors and columns are their fields. Used below are column 1 for the message, 3 for
    // the keyword's DBID and 5 for the space's reference.
    ASSERT_EQ(data.fields, 7);
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(tesmar::VariantText(data.At(r, 0)), "1001");
        // The rows must come in the order of the spaces in the input, as the message of row r is
        // compared with the r-th name.
        const char* spaces[] = {"South", "East", "North", "West", "Core"};
        EXPECT_EQ(tesmar::VariantText(data.At(r, 1)),
                  std::string(spaces[r]) + ": lighting of 1.00 W/ft2 is above the 0.90 W/ft2 allowed");
        EXPECT_EQ(data.At(r, 2).AsInteger(), 0);
        // The DBID packs command, keyword and element into one number, so this single comparison
        // covers all three.
        EXPECT_EQ(data.At(r, 3).AsInteger(),
                  Extora_ComKeyArrToDBID(space, model->KeywordIndex(space, "LIGHTING-W/AREA"), 0));
        EXPECT_EQ(model->CommandOfReference(data.At(r, 5).AsInteger()), space);
    }
    EXPECT_EQ(data.At(0, 5).AsInteger(), refs["South"]);
    // Under the 2020 edition 1.1 W/ft2 is allowed: no rows.
    base.ResetErrorListing();
    // The rows of the first run were cleared just before, so the count below belongs to this run
    // alone.
    base.SetCodeVersion(1);
    // Running the one list again is enough to renew the allowance. The 1.0 W/ft2 in place is now
    // below 1.1, so no row is added.
    EXPECT_EQ(base.EvalRuleList("Space Allowances", 1, message), 0) << message;
    base.GetErrorCount(7, &n);
    EXPECT_EQ(n, 0);
    float lpd = 0;
    // The variable still held 0.9 from the first run; 1.1 shows that it was replaced.
    base.GetRulesetVariableFloat(space, refs["Core"], "rvLPDAllowed", &lpd);
    EXPECT_FLOAT_EQ(lpd, 1.1f);
}

TEST_F(Office, ForceReplacesTheUsersValueAndFailuresAreNamed) {
    // A value given by the user, with the status that protected West's sub-area in the test above.
    // Force must override it.
    ASSERT_TRUE(model->SetNumber(refs["West"], model->KeywordIndex(space, "C-AREA"), 0, 999.0f, 5));
    const std::string path = Compile("force", "Ruleset \"F\" \"1\"\n"
                                              "RuleList \"Budget\" FOR SPACE\n"
                                              "   Force SPACE:C-AREA = Local(\"WIDTH\") * Local(\"DEPTH\") / 2\n"
                                              "   SPACE:C-SUB-AREA[2] = Local(\"NO-SUCH-KEYWORD\")\n"
                                              "   SPACE:C-SUB-AREA[3] = MaxChild(\"X\")\n"
                                              "EndList\n");
    int ok = 0;
    ASSERT_EQ(base.Kv_RuleProcRead(path, 1, &ok), 1) << base.GetLastRulesetError();
    std::string message;
    // The list answers 1 for failure, yet the forced areas checked next are in the model. A
    // failing statement is reported and the rest of the list still runs.
    EXPECT_EQ(base.EvalRuleList("Budget", 1, message), 1);
    EXPECT_FLOAT_EQ(Get("West", "C-AREA").number, 225.0f);  // 15 x 30 / 2
    EXPECT_EQ(Get("West", "C-AREA").status, cindrel::kStatusRuleset);
    // A space without a user value is treated alike: 70 x 30 / 2 = 1,050.
    EXPECT_FLOAT_EQ(Get("Core", "C-AREA").number, 1050.0f);
    // Two failing statements in each of the five spaces.
    EXPECT_NE(message.find("10 rules failed in rule list 'Budget'."), std::string::npos) << message;
    EXPECT_NE(message.find("force.rules(4), rule list 'Budget': cannot evaluate"), std::string::npos) << message;
    long n = 0;
    base.GetErrorCount(7, &n);
    // One row is added per failure, not per statement: 2 statements in 5 spaces make 10.
    ASSERT_EQ(n, 10);
    tesmar::KvVariantArray data;
    base.GetErrorData(7, &data);
    EXPECT_EQ(tesmar::VariantText(data.At(1, 1)),
              "force.rules(5), rule list 'Budget': unknown function 'MaxChild' in 'MaxChild(\"X\")'");
    EXPECT_EQ(data.At(1, 2).AsInteger(), 1);  // nothing to navigate to
}

// A space drawn as a polygon without its AREA given reads its polygon's
// area (an L of 30 x 10 + 10 x 10 = 400 ft2 by hand) as a default; a box
// space without AREA has none; a given AREA is the given one.
TEST(PolygonSpaces, AreaWithoutAValueIsThePolygonsArea) {
    std::string input;
    {
        // The block closes the input file as soon as its text is in memory.
        std::ifstream f(Source() + "/examples/office.inp", std::ios::binary);
        input.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    const std::string floor = "\"F1\" = FLOOR";
    const std::string core = "\"Core\" = SPACE SHAPE = BOX X = 15 Y = 15 WIDTH = 70 DEPTH = 30";
    ASSERT_NE(input.find(floor), std::string::npos);
    ASSERT_NE(input.find(core), std::string::npos);
    // The new line gives neither WIDTH, DEPTH nor AREA, so an area can come from the polygon
    // alone.
    input.replace(input.find(core), core.size(), "\"Core\" = SPACE SHAPE = POLYGON POLYGON = \"L\" X = 15 Y = 15");
    // The floor is searched for again because the replacement may have shifted the text. The
    // polygon goes in front of it, ahead of the space that names it.
    input.insert(input.find(floor), "\"L\" = POLYGON V1 = ( 0, 0 ) V2 = ( 30, 0 ) V3 = ( 30, 10 ) V4 = ( 10, 10 )\n"
                                    "   V5 = ( 10, 20 ) V6 = ( 0, 20 ) ..\n");
    const std::string west = "\"West\" = SPACE SHAPE = BOX";
    // 123 differs on purpose from the 15 x 30 = 450 of the box, so the result shows which of the
    // two was used.
    input.replace(input.find(west), west.size(), west + " AREA = 123");
    const std::string path = Temp("polygon.inp");
    std::ofstream(path, std::ios::binary) << input;
    cindrel::ReadOptions o;
    cindrel::ReadResult r;
    auto m = cindrel::ReadModel(Bin() + "/VetraKey.bin", path, o, &r);
    ASSERT_TRUE(m);
    cindrel::Model* model = m.get();
    cindrel::InstallModel(std::move(m));
    // The status statement stands before the one that fails for spaces without an area, and each
    // result has its own variable, so the status can be checked for those spaces too.
    const std::string rules = Compile("areas", "Ruleset \"A\" \"1\"\n"
                                               "Variable SPACE rvArea Number 1\n"
                                               "Variable SPACE rvStatus Number 1\n"
                                               "RuleList \"Areas\" FOR SPACE\n"
                                               "   rvStatus = LocalStatus(\"AREA\")\n"
                                               "   rvArea = Local(\"AREA\")\n"
                                               "EndList\n");
    CKelvoBaseClass base;
    int ok = 0;
    ASSERT_EQ(base.Kv_RuleProcRead(rules, 1, &ok), 1) << base.GetLastRulesetError();
    std::string message;
    // The return value is left unchecked because failures are expected here; their number is
    // checked in the message further down.
    base.EvalRuleList("Areas", 1, message);
    const int space = model->CommandIndex("SPACE");
    // The start value of -1 tells an unset variable from a stored 0. This matters for South, whose
    // expected status is 0.
    auto variable = [&](const char* name, const char* v) {
        float x = -1;
        base.GetRulesetVariableFloat(space, model->NameToReference(name), v, &x);
        return x;
    };
    EXPECT_FLOAT_EQ(variable("Core", "rvArea"), 400.0f);
    // The area worked out from the polygon is reported as a default, not as a value the user gave.
    EXPECT_FLOAT_EQ(variable("Core", "rvStatus"), static_cast<float>(cindrel::kStatusDefault));
    EXPECT_FLOAT_EQ(variable("West", "rvArea"), 123.0f);
    EXPECT_FLOAT_EQ(variable("South", "rvStatus"), 0.0f);
    // The three box spaces without AREA: the one statement each that cannot
    // be evaluated.
    EXPECT_NE(message.find("3 rules failed in rule list 'Areas'."), std::string::npos) << message;
    // The model itself is left as read.
    EXPECT_EQ(model->Status(model->NameToReference("Core"), model->KeywordIndex(space, "AREA"), 0),
              cindrel::kStatusUndefined);
    // The model pointer is finished with here. This test has no fixture, so it has to uninstall
    // the model and clear the scratch directory itself.
    cindrel::InstallModel(nullptr);
    std::filesystem::remove_all(std::filesystem::path(Temp("x")).parent_path());
}

TEST_F(Office, AFailedReadLeavesNoRuleset) {
    // Starts at 1 so that the 0 expected after the bad read must have been written by the call.
    int ok = 1;
    // A good ruleset is loaded first, so that there is something for the failed read to drop.
    ASSERT_EQ(base.Kv_RuleProcRead(Bin() + "/Compliance/DemoCode.bin", 1, &ok), 1);
    const std::string bad = Temp("bad.bin");
    // Five bytes, too few for a complete header.
    std::ofstream(bad, std::ios::binary) << "TMRS\x01";
    EXPECT_EQ(base.Kv_RuleProcRead(bad, 1, &ok), 0);
    EXPECT_EQ(ok, 0);
    // The earlier ruleset is gone as well. After a failed read the object is empty and does not
    // fall back to what it had, so callers have to load again.
    EXPECT_FALSE(base.IsRulesetLoaded());
    EXPECT_TRUE(base.GetRuleListNames().empty());
    EXPECT_NE(base.GetLastRulesetError().find("bad.bin: damaged ruleset file"), std::string::npos);
}

// The ruleset's range checks of edited values: one element or every one,
// the check's own message or the range named; a value of another keyword
// or command passes; malformed lines name their line.
TEST_F(Office, RangeChecksOfTheRulesetDecideEditedValues) {
    // The first check names one element and brings its own message. The second names no element,
    // so it covers the whole array, and has no message, so the range itself is quoted.
    const std::string path = Compile("range", "Ruleset \"R\" \"1\"\n"
                                              "RangeCheck SPACE LIGHTING-W/AREA[1] 0 3 \"At most 3 W/ft2.\"\n"
                                              "RangeCheck SPACE C-SUB-AREA -10 5000\n"
                                              "RuleList \"A\"\nEndList\n");
    int ok = 0;
    ASSERT_EQ(base.Kv_RuleProcRead(path, 1, &ok), 1) << base.GetLastRulesetError();
    ASSERT_EQ(base.GetRulesetFile()->rangeChecks.size(), 2u);
    const int lighting = model->KeywordIndex(space, "LIGHTING-W/AREA");
    const int sub = model->KeywordIndex(space, "C-SUB-AREA");
    const int width = model->KeywordIndex(space, "WIDTH");
    struct Case {
        int keyword, element;
        float value;
        int passes;
        const char* message;
    } cases[] = {
        {lighting, 0, 3.0f, 1, ""},
        {lighting, 0, 3.01f, 0, "At most 3 W/ft2."},
        {lighting, 0, -0.5f, 0, "At most 3 W/ft2."},
        {lighting, 1, 9.0f, 1, ""},  // the check names the first element only
        {sub, 4, 5000.0f, 1, ""},
        {sub, 7, 5000.5f, 0, "The compliance ruleset accepts values from -10 to 5000."},
        {sub, 0, -10.5f, 0, "The compliance ruleset accepts values from -10 to 5000."},
        {width, 0, 1e6f, 1, ""},
    };
    for (const Case& c : cases) {
        // Filled beforehand to show that a value that passes clears the text, rather than leaving
        // an old message for the caller to display.
        std::string message = "stale";
        EXPECT_EQ(base.PassesRangeCheck(Extora_ComKeyArrToDBID(space, c.keyword, c.element), c.value, message, -1),
                  c.passes)
            << c.keyword << "[" << c.element << "] = " << c.value;
        EXPECT_EQ(message, c.message);
    }
    // Another command's keyword of the same name is not checked.
    const int zone = model->CommandIndex("ZONE");
    std::string message;
    // 1e9 lies outside both ranges, so it passes because the DBID belongs to ZONE and the checks
    // belong to SPACE.
    EXPECT_EQ(base.PassesRangeCheck(Extora_ComKeyArrToDBID(zone, 1, 0), 1e9f, message, -1), 1);
    // The demonstration code's own check.
    ASSERT_EQ(base.Kv_RuleProcRead(Bin() + "/Compliance/DemoCode.bin", 1, &ok), 1);
    EXPECT_EQ(base.PassesRangeCheck(Extora_ComKeyArrToDBID(space, lighting, 0), 3.5f, message, -1), 0);
    EXPECT_EQ(message, "The demonstration code accepts lighting power densities up to 3 W/ft2.");
    tesmar::RulesetFile r;
    std::string error;
    // In turn: a missing upper limit, a lower limit above the upper one, a limit that is not a
    // number, and an element below the first.
    for (const char* bad : {"RangeCheck SPACE WIDTH 5\n", "RangeCheck SPACE WIDTH 5 1\n", "RangeCheck SPACE WIDTH a 1\n",
                            "RangeCheck SPACE WIDTH[0] 1 2\n"}) {
        EXPECT_FALSE(tesmar::CompileRulesetSource(std::string("Ruleset \"R\" \"1\"\n") + bad, "b.rules", r, error));
        EXPECT_EQ(error.rfind("b.rules(2): ", 0), 0u) << bad << ": " << error;
    }
}

// An included file's lines are spliced in when the ruleset is compiled (the
// compiled ruleset stands alone); a fault in it names the included file and
// its own line; a missing or self-including file is named.
TEST(RulesetFile, IncludedFilesAreSplicedIn) {
    // A directory of its own, since the include files must lie beside the main source.
    const fs::path dir = fs::temp_directory_path() / ("tesmar-include-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "shared.inc") << "; shared\nVariable SPACE rvShared Number 1\nRuleList \"Shared\"\nEndList\n";
    std::ofstream(dir / "broken.inc") << "RuleList \"B\"\n  Bogus line\nEndList\n";
    std::ofstream(dir / "self.inc") << "Include \"self.inc\"\n";
    // This file is never written. The source text is passed as a string, and the path serves to
    // name it in messages and to find the included files in its directory.
    const std::string main = (dir / "main.rules").string();
    tesmar::RulesetFile r;
    std::string error;
    ASSERT_TRUE(tesmar::CompileRulesetSource("Ruleset \"M\" \"1\"\nInclude \"shared.inc\"\nRuleList \"Own\"\nEndList\n",
                                             main, r, error))
        << error;
    // The included list comes first because its Include line stands above "Own"; the splice
    // happens at that place.
    ASSERT_EQ(r.lists.size(), 2u);
    EXPECT_EQ(r.lists[0].name, "Shared");
    EXPECT_EQ(r.lists[1].name, "Own");
    ASSERT_EQ(r.variables.size(), 1u);
    // The rule text kept in the ruleset has the spliced lines in place of the Include line, so
    // nothing in it refers to another file.
    EXPECT_EQ(r.ruleText.find("Include"), std::string::npos);
    // Read back from its bytes alone, the lists are there.
    const std::vector<std::uint8_t> bytes = tesmar::WriteRulesetBytes(r);
    EXPECT_EQ(tesmar::ReadRulesetBytes(bytes.data(), bytes.size(), "m.bin").lists.size(), 2u);
    EXPECT_FALSE(tesmar::CompileRulesetSource("Ruleset \"M\" \"1\"\n\nInclude \"broken.inc\"\n", main, r, error));
    EXPECT_EQ(error, (dir / "broken.inc").string() + "(2): expected 'Type:Property = expression'");
    EXPECT_FALSE(tesmar::CompileRulesetSource("Include \"missing.inc\"\n", main, r, error));
    // A file that cannot be opened has no line of its own, so the message names the line with the
    // Include and the path that was tried.
    EXPECT_EQ(error, main + "(1): cannot open the included file '" + (dir / "missing.inc").string() + "'");
    EXPECT_FALSE(tesmar::CompileRulesetSource("Include \"self.inc\"\n", main, r, error));
    // The loop must be noticed and reported instead of being followed without end.
    EXPECT_NE(error.find("includes itself"), std::string::npos) << error;
    fs::remove_all(dir);
}

// Ten statements over 1,000 spaces: the office's floor repeated.
TEST(RulesBenchmark, TenStatementsOverAThousandSpaces) {
    std::string text = "INPUT Vetra INPUT-UNITS ENGLISH ..\n\"F1\" = FLOOR X = 0 Y = 0 Z = 0 FLOOR-HEIGHT = 12 ..\n";
    // Widths run from 10 to 16 with i modulo 7, so neighbouring spaces have different areas and a
    // value stored for the wrong space is likely to show.
    for (int i = 0; i < 1000; ++i)
        text += "\"S" + std::to_string(i) + "\" = SPACE SHAPE = BOX WIDTH = " + std::to_string(10 + i % 7) +
                " DEPTH = 20 HEIGHT = 10 LIGHTING-W/AREA = ( 1.0 ) ..\n";
    text += "END ..\n";
    const std::string input = Temp("thousand.inp");
    std::ofstream(input, std::ios::binary) << text;
    cindrel::ReadOptions o;
    cindrel::ReadResult r;
    auto m = cindrel::ReadModel(Bin() + "/VetraKey.bin", input, o, &r);
    ASSERT_TRUE(m);
    cindrel::Model* model = m.get();
    cindrel::InstallModel(std::move(m));
    std::string source = "RuleList \"Ten\" FOR SPACE\n";
    // Statement i fills element i with the area divided by i, which gives each of the ten elements
    // a different value.
    for (int i = 1; i <= 10; ++i)
        source += "   SPACE:C-SUB-AREA[" + std::to_string(i) + "] = Local(\"WIDTH\") * Local(\"DEPTH\") / " +
                  std::to_string(i) + "\n";
    source += "EndList\n";
    const std::string path = Compile("ten", source);
    CKelvoBaseClass base;
    int ok = 0;
    ASSERT_EQ(base.Kv_RuleProcRead(path, 1, &ok), 1);
    std::string message;
    // The clock covers the evaluation alone; reading the model and compiling the ruleset are done
    // by now. The time is printed and not compared with a limit, so a slow machine does not fail
    // the test.
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(base.EvalRuleList("Ten", 1, message), 0) << message;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    const int space = model->CommandIndex("SPACE");
    const int ref = model->NameToReference("S999");  // width 10 + 999 % 7 = 15
    // Index 3 is element 4 of the source, so the value is 15 x 20 / 4 = 75.
    EXPECT_FLOAT_EQ(model->Get(ref, model->KeywordIndex(space, "C-SUB-AREA"), 3).number, 15.0f * 20.0f / 4.0f);
    std::printf("ten statements over 1,000 spaces: %.1f ms\n", ms);
    // The second measurement runs without a model, as reading a ruleset from its file does not
    // need one.
    cindrel::InstallModel(nullptr);

    // Reading a ruleset of 1,000 rule lists.
    std::string many;
    for (int i = 0; i < 1000; ++i)
        many += "RuleList \"L" + std::to_string(i) + "\" FOR SPACE\n   SPACE:C-AREA = Local(\"WIDTH\") * 2\n"
                "   rvX = 1\nEndList\n";
    const std::string manyPath = Compile("many", many);
    const auto t1 = std::chrono::steady_clock::now();
    // Read into the same object that ran "Ten". The 1,000 names expected below leave no room for
    // that list, so the new ruleset replaces the old one.
    ASSERT_EQ(base.Kv_RuleProcRead(manyPath, 1, &ok), 1);
    const double readMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t1).count();
    EXPECT_EQ(base.GetRuleListNames().size(), 1000u);
    std::printf("reading 1,000 rule lists: %.1f ms\n", readMs);
}

}  // namespace
