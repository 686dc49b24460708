// The parametric run file: the writer's layout byte for byte against a file
// written by hand from the format, the reader's issues and failures, and
// the mended cases (doubled quotes, a first run naming a missing base, a
// file cut short).
#include "office_fixture.h"

#include "extora/extora.h"
#include "platform/zq_text_file.h"
#include "testsupport/temp_dir.h"

#include <algorithm>
#include <cctype>
#include <regex>

namespace {

using namespace parametric;
using ptest::OfficeTest;
using testsupport::readRaw;
using testsupport::TempDir;
using testsupport::writeRaw;

// The data path starts at TERMOVA_SOURCE_DIR, or ".." when that is unset, so without the variable
// the tests must run from a directory directly below the source root.
std::string Fixture(const char* name) { return readRaw(ptest::Source() + "/app/parametric/tests/data/" + name); }

// A change of LIGHTING-W/AREA[1] to the value on the spaces named (all
// spaces when none are named).
std::unique_ptr<CParametricComponent> Lighting(float value, std::vector<std::string> names) {
    // The command and keyword look-ups need the dictionary, so this helper is called from
    // OfficeTest bodies, after SetUp has installed the office model.
    const int space = KLOOMGetVetraCommandIndex("SPACE", 0);
    auto c = std::make_unique<CParametricComponent>();
    c->Name = "Parameter #1";
    c->m_kind = 1;
    c->Command = space;
    c->CommandTypeName = CommandTypeString(space);
    // An empty list means ALL, and ComponentNames then stays empty here, whereas the reader fills
    // it with the matching components. ExpectSameRuns allows for that difference.
    c->AllComponents = names.empty() ? 1 : 0;
    c->ComponentNames = std::move(names);
    auto k = std::make_unique<CParametricKeyword>();
    k->Name = "LIGHTING-W/AREA";
    // ArrayIndex counts from 1 as the file does, while the database ID below takes the array
    // position from 0: element 1 here goes with 0 there.
    k->ArrayIndex = 1;
    k->ValueKind = kValueNumber;
    k->NumericValue = value;
    // The last argument of the keyword look-up is the keyword set. SPACE uses 0; a command with
    // one set per type, such as THERMAL-STORAGE, needs the set of its type.
    k->ValueDBID = Extora_ComKeyArrToDBID(space, KLOOMGetVetraKeywordIndex("LIGHTING-W/AREA", space, 0), 0);
    c->AddKeyword(std::move(k));
    return c;
}

// The two runs of two_runs.prd, built in memory.
void BuildTwoRuns(CParametricRunSet& doc) {
    auto run1 = std::make_unique<CParametricRun>(&doc, "Run #1", "1", 1);
    run1->AddComponent(Lighting(0.5f, {"South", "East"}));
    // The address is taken before the move, which leaves run1 null. Run #2 needs it as its base,
    // and it stays good because the run set then holds the same object.
    CParametricRun* first = run1.get();
    doc.AddRun(std::move(run1));
    auto run2 = std::make_unique<CParametricRun>(&doc, "Run #2", "2", 0);
    run2->Description = "Brighter";
    run2->BaseRun = first;
    // No names, so this change applies to all spaces, while the first run's change lists two.
    // Together the two runs exercise both the LIST and the ALL form of a component record.
    run2->AddComponent(Lighting(1.5f, {}));
    doc.AddRun(std::move(run2));
}

// Field-by-field equality of two run sets (bases by name).
void ExpectSameRuns(const CParametricRunSet& a, const CParametricRunSet& b) {
    // A failed ASSERT in this helper leaves only the helper, not the test that called it. The
    // count checks stand before their loops so that Run(r), Component(c) and Keyword(k) are not
    // asked for an index that one side lacks.
    ASSERT_EQ(a.NumRuns(), b.NumRuns());
    for (int r = 0; r < a.NumRuns(); ++r) {
        const CParametricRun& x = *a.Run(r);
        const CParametricRun& y = *b.Run(r);
        EXPECT_EQ(x.Name, y.Name);
        EXPECT_EQ(x.ShortLabel, y.ShortLabel);
        EXPECT_EQ(x.Description, y.Description);
        EXPECT_EQ(x.SimulateFlag, y.SimulateFlag);
        // The two sets own different run objects, so the base pointers can't be equal. Names are
        // compared instead, with an empty text standing for no base.
        EXPECT_EQ(x.BaseRun ? x.BaseRun->Name : "", y.BaseRun ? y.BaseRun->Name : "");
        ASSERT_EQ(x.NumComponents(), y.NumComponents());
        for (int c = 0; c < x.NumComponents(); ++c) {
            const CParametricComponent& p = *x.Component(c);
            const CParametricComponent& q = *y.Component(c);
            EXPECT_EQ(p.Name, q.Name);
            EXPECT_EQ(p.m_kind, q.m_kind);
            EXPECT_EQ(p.Command, q.Command);
            EXPECT_EQ(p.CommandTypeName, q.CommandTypeName);
            EXPECT_EQ(p.HasMultipleKeywordTables, q.HasMultipleKeywordTables);
            EXPECT_EQ(p.ComponentType, q.ComponentType);
            EXPECT_EQ(p.KeywordSet, q.KeywordSet);
            EXPECT_EQ(p.AllComponents, q.AllComponents);
            // For ALL the names are what the reader found in the model, and a set built in memory
            // has none, so they are compared only for a LIST.
            if (!p.AllComponents) {
                EXPECT_EQ(p.ComponentNames, q.ComponentNames);
            }
            ASSERT_EQ(p.NumKeywords(), q.NumKeywords());
            for (int k = 0; k < p.NumKeywords(); ++k) {
                EXPECT_EQ(p.Keyword(k)->Name, q.Keyword(k)->Name);
                EXPECT_EQ(p.Keyword(k)->ArrayIndex, q.Keyword(k)->ArrayIndex);
                EXPECT_EQ(p.Keyword(k)->ValueDBID, q.Keyword(k)->ValueDBID);
                EXPECT_EQ(p.Keyword(k)->ValueKind, q.Keyword(k)->ValueKind);
                // Values are compared as the text they show, so a numeric difference smaller than
                // the displayed decimals passes. RuleListName is not compared in this function;
                // the rule-list case in ReadingIssues checks it directly.
                EXPECT_EQ(p.Keyword(k)->GetValueText(), q.Keyword(k)->GetValueText());
            }
        }
    }
}

TEST_F(OfficeTest, WriterMatchesTheHandWrittenFile) {
    TempDir dir;
    CParametricRunSet doc;
    BuildTwoRuns(doc);
    // Starts false so that the true expected below can only have come from the writer.
    bool written = false;
    // The writer is given the project's path and puts the run file beside it with the extension
    // changed: office.zq2 gives office.prd.
    EXPECT_TRUE(WriteParametricRunFile(doc, dir.file("office.zq2"), &written));
    EXPECT_TRUE(written);
    const std::string path = dir.file("office.prd");
    const std::string fixture = ptest::Source() + "/app/parametric/tests/data/two_runs.prd";
    EXPECT_EQ(readRaw(path), readRaw(fixture));
    // A second comparison made outside the test's own reading code, straight on the two files. It
    // needs a shell with cmp on the path; the single quotes keep paths with spaces whole.
    EXPECT_EQ(std::system(("cmp -s '" + path + "' '" + fixture + "'").c_str()), 0);
    // After a successful write no .part file may remain next to the result.
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
}

TEST_F(OfficeTest, TheHandWrittenFileReadsIntoEqualRuns) {
    CParametricRunSet expected;
    BuildTwoRuns(expected);
    CParametricRunSet doc;
    std::vector<std::string> issues;
    ASSERT_TRUE(ReadParametricRunFile(doc, ptest::Source() + "/app/parametric/tests/data/two_runs.prd", &issues));
    EXPECT_TRUE(issues.empty());
    ExpectSameRuns(expected, doc);
    // ExpectSameRuns compares bases by name only. This checks that the base is the very run object
    // in the same set, not a copy or a run of another set.
    EXPECT_EQ(doc.Run(1)->BaseRun, doc.Run(0));
    // ALL reads back as every space of the office.
    const CParametricComponent& all = *doc.Run(1)->Component(0);
    EXPECT_EQ(all.AllComponents, 1);
    // The order is part of the check: these are the names as the reader lists them, not sorted.
    // ExpectSameRuns skips them because the component is ALL.
    EXPECT_EQ(all.ComponentNames, (std::vector<std::string>{"South", "East", "North", "West", "Core"}));
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(issueTexts.empty());
}

TEST_F(OfficeTest, LowerCaseRecordWordsReadTheSame) {
    std::string text = Fixture("two_runs.prd");
    for (const char* word : {"PARAMETRIC_RUN", "PARAMETRIC_COMPONENT", "PARAMETRIC_KEYWORD", "PARAMETRIC_END",
                             "VETRACOMKEY", "TRUE", "FALSE", "LIST", "ALL"}) {
        std::string lower = word;
        // The character is taken as unsigned because tolower is undefined for negative values
        // other than EOF, which a plain char may hold.
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        // The pattern wants a word boundary before the word and " ," after it, the way the writer
        // separates items. A quoted text ends in a quote before the comma, so it keeps its case,
        // and ALL is not replaced inside a longer word.
        text = std::regex_replace(text, std::regex(std::string("\\b") + word + " ,"), lower + " ,");
    }
    // Proves that the replacement took place. If the fixture's separators changed, the patterns
    // would match nothing and the test would pass on the unchanged upper-case text.
    ASSERT_NE(text.find("parametric_run ,"), std::string::npos);
    CParametricRunSet expected, doc;
    BuildTwoRuns(expected);
    ASSERT_TRUE(ReadParametricRunText(doc, "lower.prd", text));
    ExpectSameRuns(expected, doc);
}

// The reader's issues: each file, the issues it must list and what it reads.
struct IssueCase {
    // Shown through SCOPED_TRACE with a failure, so it should tell the cases apart.
    const char* what;
    const char* text;
    std::vector<std::string> issues;  // each a part of one issue, in order
    // Looks at the runs left after the read. An ASSERT that fails inside it returns from the
    // lambda only, which is harmless because the call is the last step for its case.
    std::function<void(const CParametricRunSet&)> check;
};


// Each case is read from memory into a new run set. The issues must match in number and order,
// each by a part of its text, and the dialog must have received the same list. The return value of
// the read is not checked here.
TEST_F(OfficeTest, ReadingIssues) {
    const std::vector<IssueCase> cases = {
        {"a base that comes later is the first run",
         "2, PARAMETRIC_RUN, \"A\", \"1\", \"\", TRUE, \"\",\r\n"
         "PARAMETRIC_RUN, \"B\", \"2\", \"\", TRUE, \"C\",\r\n"
         "PARAMETRIC_RUN, \"C\", \"3\", \"\", TRUE, \"\",\r\nPARAMETRIC_END ,",
         {"Parametric Run C that B is based on has not been loaded.\r\nA Parametric run can only be based on a "
          "previously defined parametric run."},
         [](const CParametricRunSet& d) {
             // C itself is still read although B named it too early. When B's record comes up only
             // A is known, so B is based on A, run 0.
             ASSERT_EQ(d.NumRuns(), 3);
             EXPECT_EQ(d.Run(1)->BaseRun, d.Run(0));
         }},
        {"mended: a first run naming a missing base has no base",
         "2, PARAMETRIC_RUN, \"A\", \"1\", \"\", TRUE, \"Gone\",\r\nPARAMETRIC_END ,",
         {"Parametric Run Gone that A is based on has not been loaded."},
         [](const CParametricRunSet& d) {
             ASSERT_EQ(d.NumRuns(), 1);
             // Unlike the case above there is no earlier run to fall back on. The base must be
             // null rather than the run itself.
             EXPECT_EQ(d.Run(0)->BaseRun, nullptr);
         }},
        {"a LIST naming a missing component drops it",
         "2, PARAMETRIC_RUN, \"A\", \"1\", \"\", TRUE, \"\",\r\n"
         "PARAMETRIC_COMPONENT, \"P\", VETRACOMKEY, SPACE, 0, 0, 0, LIST, 3, \"South\", \"Attic\", \"East\",\r\n"
         "PARAMETRIC_END ,",
         {"Component Attic of type "},
         [](const CParametricRunSet& d) {
             ASSERT_EQ(d.NumRuns(), 1);
             // The count of 3 in the file includes Attic. All three names are taken from the text
             // and only then is the missing one left out, so the record that follows is read from
             // its proper start.
             EXPECT_EQ(d.Run(0)->Component(0)->ComponentNames, (std::vector<std::string>{"South", "East"}));
         }},
        {"an unknown keyword is dropped, the other changes stay",
         "2, PARAMETRIC_RUN, \"A\", \"1\", \"\", TRUE, \"\",\r\n"
         "PARAMETRIC_COMPONENT, \"P\", VETRACOMKEY, SPACE, 0, 0, 0, ALL,\r\n"
         "PARAMETRIC_KEYWORD, WIBBLE, 1, 2.0,\r\nPARAMETRIC_KEYWORD, LIGHTING-W/AREA, 1, 1.2,\r\n"
         "PARAMETRIC_END ,",
         {"Unrecognized Keyword 'WIBBLE' encountered in Parametric Run definition file (com "},
         [](const CParametricRunSet& d) {
             ASSERT_EQ(d.NumRuns(), 1);
             // The index and value of WIBBLE must be read past as well; otherwise 2.0 would be
             // taken for the next record word and the LIGHTING-W/AREA change would be lost.
             ASSERT_EQ(d.Run(0)->Component(0)->NumKeywords(), 1);
             // The value text of this keyword has four decimals, so 1.2 shows as 1.2000.
             EXPECT_EQ(d.Run(0)->Component(0)->Keyword(0)->GetValueText(), "1.2000");
         }},
        {"a rule-list change is followed by the next records",
         "2, PARAMETRIC_RUN, \"A\", \"1\", \"\", TRUE, \"\",\r\n"
         "PARAMETRIC_COMPONENT, \"R\", RULELIST, \"Checks\",\r\n"
         "PARAMETRIC_COMPONENT, \"P\", VETRACOMKEY, SPACE, 0, 0, 0, ALL,\r\n"
         "PARAMETRIC_RUN, \"B\", \"2\", \"\", FALSE, \"A\",\r\n"
         "PARAMETRIC_COMPONENT, \"R2\", RULELIST, \"More\",\r\nPARAMETRIC_END ,",
         {},
         [](const CParametricRunSet& d) {
             ASSERT_EQ(d.NumRuns(), 2);
             // A RULELIST record ends after the rule list's name, with no command, numbers or
             // component list. Reading further items for it would swallow the PARAMETRIC_COMPONENT
             // that follows.
             ASSERT_EQ(d.Run(0)->NumComponents(), 2);
             EXPECT_TRUE(d.Run(0)->Component(0)->IsRuleList());
             EXPECT_EQ(d.Run(0)->Component(0)->RuleListName, "Checks");
             // A rule-list change has no keywords, and that must not count as incomplete.
             EXPECT_FALSE(d.Run(0)->Component(0)->IsIncomplete());
             EXPECT_EQ(d.Run(0)->Component(1)->m_kind, 1);
             EXPECT_EQ(d.Run(1)->Component(0)->RuleListName, "More");
             EXPECT_EQ(d.Run(1)->SimulateFlag, 0);
         }},
        {"an unknown record word ends the loop",
         "2, PARAMETRIC_RUN, \"A\", \"1\", \"\", TRUE, \"\",\r\nSOMETHING_ELSE, PARAMETRIC_END ,",
         {"Unrecognized token 'SOMETHING_ELSE' encountered in Parametric Run file 'case.prd'."},
         [](const CParametricRunSet& d) { EXPECT_EQ(d.NumRuns(), 1); }},
        {"mended: a file cut short names the file and the last run",
         "2, PARAMETRIC_RUN, \"A\", \"1\", \"\", TRUE, \"\",\r\nPARAMETRIC_RUN, \"B\", \"2\", \"\", TRUE, \"\",\r\n",
         // B may have had more changes: it is not taken, and the issue says so.
         {"The Parametric Run file 'case.prd' ends before PARAMETRIC_END after the run 'A'"},
         [](const CParametricRunSet& d) { EXPECT_EQ(d.NumRuns(), 1); }},
        {"a parameter value of an unknown type is dropped",
         "2, PARAMETRIC_RUN, \"A\", \"1\", \"\", TRUE, \"\",\r\n"
         "PARAMETRIC_COMPONENT, \"P\", VETRACOMKEY, PARAMETER, 0, 0, 0, LIST, 0,\r\n"
         "PARAMETRIC_KEYWORD, Boolean, -1, 1,\r\n"
         "PARAMETRIC_KEYWORD, Numeric, -1, 12.5,\r\nPARAMETRIC_END ,",
         {"Unknown Parameter type Boolean encountered in Parametric Run definition file."},
         [](const CParametricRunSet& d) {
             ASSERT_EQ(d.Run(0)->Component(0)->NumKeywords(), 1);
             const CParametricKeyword& k = *d.Run(0)->Component(0)->Keyword(0);
             // A numeric parameter value is kept as text with six decimals: 12.5 becomes
             // "12.500000".
             EXPECT_EQ(k.SymbolName, "12.500000");
             // The keyword item holds the value's type, "Numeric", and not a dictionary keyword,
             // so the ID comes from the fixed parameter command and value keyword. The -1 in the
             // file goes with array position 0.
             EXPECT_EQ(k.ValueDBID, Extora_ComKeyArrToDBID(kParameterCommand, kParamValueKeyword, 0));
         }},
    };
    for (const IssueCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture is new for each test, not for each case, and its display callback appends to
        // issueTexts. Without clearing, texts of an earlier case would be counted in this one.
        shownIssues.clear();
        issueTexts.clear();
        CParametricRunSet doc;
        std::vector<std::string> issues;
        ReadParametricRunText(doc, "case.prd", c.text, &issues);
        // Must be an ASSERT: the loop below indexes the expected list by the number of issues
        // read. A failure here also ends the test, so later cases are not run.
        ASSERT_EQ(issues.size(), c.issues.size());
        for (size_t i = 0; i < issues.size(); ++i)
            EXPECT_NE(issues[i].find(c.issues[i]), std::string::npos) << issues[i];
        if (!issues.empty()) {
            // The dialog is shown once per read with the whole list, not once per issue, and its
            // heading carries the count, for example "1 Issue(s) Encountered".
            ASSERT_EQ(issueTexts.size(), 1u);
            EXPECT_EQ(issueTexts[0], std::to_string(issues.size()) + " Issue(s) Encountered Reading Parametric Run File:");
            EXPECT_EQ(shownIssues, issues);
        } else {
            EXPECT_TRUE(issueTexts.empty());
        }
        c.check(doc);
    }
}

// A malformed item stops the read with the file exception's report (line and
// column); the runs read completely before it stay; no issues dialog.
TEST_F(OfficeTest, AMalformedItemShowsTheFileException) {
    CParametricRunSet doc;
    const std::string text = "2, PARAMETRIC_RUN, \"A\", \"1\", \"\", TRUE, \"\",\r\n"
                             "PARAMETRIC_RUN, \"B\", \"2\", \"\", TRUE, \"\",\r\n"
                             "PARAMETRIC_COMPONENT, \"P\", VETRACOMKEY, SPACE, 0, x, 0, ALL,\r\nPARAMETRIC_END ,";
    EXPECT_FALSE(ReadParametricRunText(doc, "bad.prd", text));
    // A was finished when B's record began. B was still being read when the "x" stood where a
    // number belongs, so B is not added.
    ASSERT_EQ(doc.NumRuns(), 1);
    EXPECT_EQ(doc.Run(0)->Name, "A");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Error Reading File:"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("bad.prd"), std::string::npos) << boxes[0];
    // The bad item is on the third line of the text. The check is loose: a 3 anywhere in the
    // message satisfies it.
    EXPECT_NE(boxes[0].find("3"), std::string::npos) << boxes[0];
    EXPECT_TRUE(issueTexts.empty());
    // A command that is none: error 27 with the name. "NOTIMP" is a code
    // of the dictionary's look-up, not a command: a run holding it could not
    // be written back with a command name.
    for (const std::string name : {"NOSUCH", "NOTIMP"}) {
        // The message handler appends, so the box of the previous read must go before exactly one
        // is expected again.
        boxes.clear();
        const std::string noCommand = "2, PARAMETRIC_RUN, \"A\", \"1\", \"\", TRUE, \"\",\r\n"
                                      "PARAMETRIC_COMPONENT, \"P\", VETRACOMKEY, " +
                                      name + ", 9, 0, 0, ALL,\r\nPARAMETRIC_END ,";
        EXPECT_FALSE(ReadParametricRunText(doc, "bad.prd", noCommand));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find("Invalid Command/Keyword. Control ID: '" + name + "'"), std::string::npos) << boxes[0];
        EXPECT_NE(boxes[0].find("bad.prd"), std::string::npos) << boxes[0];
        // The run A left by the first read is gone, since a read starts by deleting the runs there
        // were. The new A is not added because its component failed.
        EXPECT_EQ(doc.NumRuns(), 0);
        // The number 0 stands for no command, for the dictionary's look-up code as well as for an
        // unknown name.
        EXPECT_EQ(CommandNumberOf(name), 0) << name;
    }
    // An unknown change kind: its message, the run not added.
    boxes.clear();
    const std::string badKind = "2, PARAMETRIC_RUN, \"A\", \"1\", \"\", TRUE, \"\",\r\n"
                                "PARAMETRIC_COMPONENT, \"P\", WHATEVER, \r\nPARAMETRIC_END ,";
    EXPECT_FALSE(ReadParametricRunText(doc, "bad.prd", badKind));
    ASSERT_EQ(boxes.size(), 1u);
    // The whole text is compared here: unlike the errors above, this message doesn't carry the
    // file name.
    EXPECT_EQ(boxes[0], "Unknown token WHATEVER read in Parametric Run file");
    EXPECT_EQ(doc.NumRuns(), 0);
}

// A version-1 file of a typed command: the first listed component's type is
// taken, a component of another type is listed in one issue, the TYPE change
// moves first and its type becomes the keyword set, under which the other
// changes are derived again.
TEST_F(OfficeTest, VersionOneMovesTypeFirst) {
    // Used below to derive the expected ID of CAPACITY under keyword set 3.
    const int storage = KLOOMGetVetraCommandIndex("THERMAL-STORAGE", 0);
    // TES-A is of type 1 (chilled water), TES-B of type 3 (ice).
    const std::string text = "1, PARAMETRIC_RUN, \"A\", \"1\", \"\", TRUE, \"\",\r\n"
                             "PARAMETRIC_COMPONENT, \"Tes\", VETRACOMKEY, THERMAL-STORAGE, LIST, 2, \"TES-A\", "
                             "\"TES-B\",\r\n"
                             "PARAMETRIC_KEYWORD, CAPACITY, 1, 250,\r\n"
                             "PARAMETRIC_KEYWORD, TYPE, 1, \"ICE\",\r\nPARAMETRIC_END ,";
    CParametricRunSet doc;
    std::vector<std::string> issues;
    // In version 1 the LIST follows the command name directly; version 2 has three numbers between
    // them. The type and keyword set must therefore come from the listed components. Issues alone
    // don't make the read fail.
    ASSERT_TRUE(ReadParametricRunText(doc, "v1.prd", text, &issues));
    ASSERT_EQ(issues.size(), 3u) << ::testing::PrintToString(issues);
    // The expected text is put together from three UI strings, with the component's name filled
    // in, so it follows the wording in the strings file.
    const std::string mismatch = parametric::FillOne(
        std::string(util::GetUIString(39, 36)) + util::GetUIString(39, 37) + util::GetUIString(39, 38), "Tes");
    EXPECT_EQ(issues[0], mismatch + "\r\n   TES-B");
    EXPECT_EQ(issues[1], "Review parametric component 'Tes' to ensure all keyword changes are valid('TYPE' keyword "
                         "changed for command with multiple keyword lists).");
    EXPECT_EQ(issues[2], "Moving the 'TYPE' keyword change for parametric component 'Tes' to be first in the list.");
    const CParametricComponent& c = *doc.Run(0)->Component(0);
    EXPECT_EQ(c.HasMultipleKeywordTables, 1);
    EXPECT_EQ(c.ComponentType, 1);
    // The type and the set part ways here: ComponentType stays 1, taken from TES-A, while the
    // change TYPE = ICE makes the keyword set 3.
    EXPECT_EQ(c.KeywordSet, 3);
    ASSERT_EQ(c.NumKeywords(), 2);
    EXPECT_EQ(c.Keyword(0)->Name, "TYPE");
    EXPECT_EQ(c.Keyword(1)->Name, "CAPACITY");
    // The file gives CAPACITY before TYPE, so its ID was first derived for type 1. Keyword numbers
    // depend on the set, so the ID must be the one looked up under set 3.
    EXPECT_EQ(c.Keyword(1)->ValueDBID,
              Extora_ComKeyArrToDBID(storage, KLOOMGetVetraKeywordIndex("CAPACITY", storage, 3), 0));
    // TES-B is reported for its different type but stays in the list.
    EXPECT_EQ(c.ComponentNames, (std::vector<std::string>{"TES-A", "TES-B"}));
    // Version 2 with ALL keeps only the components of the stored type.
    const std::string v2 = "2, PARAMETRIC_RUN, \"A\", \"1\", \"\", TRUE, \"\",\r\n"
                           "PARAMETRIC_COMPONENT, \"Tes\", VETRACOMKEY, THERMAL-STORAGE, 1, 3, 3, ALL,\r\n"
                           "PARAMETRIC_KEYWORD, ICE-FRACTION, 1, 0.25,\r\nPARAMETRIC_END ,";
    ASSERT_TRUE(ReadParametricRunText(doc, "v2.prd", v2, &issues));
    // The same vector held three issues from the read before, so this also shows that a read
    // empties the list it is given.
    EXPECT_TRUE(issues.empty());
    // The stored type is 3, so ALL takes the two ice storages and leaves out TES-A, which is of
    // type 1.
    EXPECT_EQ(doc.Run(0)->Component(0)->ComponentNames, (std::vector<std::string>{"TES-B", "TES-C"}));
    EXPECT_EQ(doc.Run(0)->Component(0)->NumKeywords(), 1);
}

// Mended: a quote inside a text is written doubled and reads back as it was.
TEST_F(OfficeTest, QuotesInTextsRoundTrip) {
    TempDir dir;
    CParametricRunSet doc;
    // The texts put quotes where doubling is easiest to get wrong: inside the name, and at the
    // very end of the label, where the doubled quote meets the closing one.
    auto run = std::make_unique<CParametricRun>(&doc, "The \"big\" run", "1\"", 1);
    // Two quotes side by side must be written as four. Written as they are, they would read back
    // as one.
    run->Description = "\"quoted\" and \"\"twice\"\"";
    auto c = std::make_unique<CParametricComponent>();
    c->Name = "Say \"hi\"";
    c->m_kind = 1;
    c->Command = KLOOMGetVetraCommandIndex("SPACE", 0);
    c->CommandTypeName = CommandTypeString(c->Command);
    run->AddComponent(std::move(c));
    doc.AddRun(std::move(run));
    WriteParametricRunFile(doc, dir.file("q.zq2"));
    // Checks the written form itself, because a writer and reader that shared another way of
    // escaping would still pass the round trip.
    EXPECT_NE(readRaw(dir.file("q.prd")).find("\"The \"\"big\"\" run\" ,"), std::string::npos);
    CParametricRunSet back;
    ASSERT_TRUE(ReadParametricRunFile(back, dir.file("q.prd")));
    ASSERT_EQ(back.NumRuns(), 1);
    EXPECT_EQ(back.Run(0)->Name, "The \"big\" run");
    EXPECT_EQ(back.Run(0)->ShortLabel, "1\"");
    EXPECT_EQ(back.Run(0)->Description, "\"quoted\" and \"\"twice\"\"");
    EXPECT_EQ(back.Run(0)->Component(0)->Name, "Say \"hi\"");
}

TEST_F(OfficeTest, FilesWithoutRuns) {
    TempDir dir;
    CParametricRunSet doc;
    // No file and no runs: nothing is written; reading a missing file is
    // false with no runs.
    bool written = true;
    // The flag was set to true beforehand, so the false below has to come from the writer.
    WriteParametricRunFile(doc, dir.file("p.zq2"), &written);
    EXPECT_FALSE(written);
    EXPECT_FALSE(std::filesystem::exists(dir.file("p.prd")));
    EXPECT_FALSE(ReadParametricRunFile(doc, dir.file("p.prd")));
    // The last run deleted: the file keeps the version and the end only.
    BuildTwoRuns(doc);
    // Puts a file with two runs on disk first. With a file present, an empty set must be written
    // out; skipping it as above would bring the deleted runs back at the next read.
    WriteParametricRunFile(doc, dir.file("p.zq2"));
    doc.DeleteParametricRuns();
    WriteParametricRunFile(doc, dir.file("p.zq2"), &written);
    EXPECT_TRUE(written);
    // The version is right-aligned in eight columns, and no line end follows PARAMETRIC_END.
    EXPECT_EQ(readRaw(dir.file("p.prd")), "       2,\r\nPARAMETRIC_END ,");
    // A read deletes the runs there were first.
    BuildTwoRuns(doc);
    // A file without runs is a successful read, unlike the missing file above. The two runs just
    // built must be gone afterwards.
    EXPECT_TRUE(ReadParametricRunFile(doc, dir.file("p.prd")));
    EXPECT_EQ(doc.NumRuns(), 0);
}

TEST(ParametricPaths, RunFilePath) {
    EXPECT_EQ(GetParametricRunFilePath("/p/Office.zq2"), "/p/Office.prd");
    EXPECT_EQ(GetParametricRunFilePath("/p/Office"), "/p/Office.prd");
    // A dot in a directory name is not the start of an extension, so .prd is appended.
    EXPECT_EQ(GetParametricRunFilePath("/p.d/Office"), "/p.d/Office.prd");
    // The backslash separates directories too, and only the last extension is replaced: x.y.zq2
    // becomes x.y.prd.
    EXPECT_EQ(GetParametricRunFilePath("C:\\a.b\\x.y.zq2"), "C:\\a.b\\x.y.prd");
    // The inserted text is not read as a format, so its own percent sign stays.
    EXPECT_EQ(FillOne("a %s b", "100%"), "a 100% b");
    EXPECT_EQ(FillOne("%d Issue(s)", "3"), "3 Issue(s)");
}

}  // namespace
