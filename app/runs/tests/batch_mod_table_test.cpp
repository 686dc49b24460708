// The modification tables: reading (every message with its record), applying
// a row to three Measure objects of the building database, and the
// input-language tables on the office's data model.
#include "runs/batch_mod_table.h"
#include "runs/batch_driver.h"

#include "batch_test_support.h"

#include "cindrel/model.h"
#include "cindrel/reader.h"
#include "extora/extora.h"
#include "keyloom/keyloom.h"
#include "orlimo/orlimo.h"
#include "quorvel/quorvel.h"
#include "util/ui_strings.h"

#include <gtest/gtest.h>

using batchtest::Bin;

namespace {

class BatchModTable : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(ZIV_InitOrlimo((Bin() + "/Orlimo.bin").c_str(), 1), 1); }
    // Rebuilds the three Measure objects from nothing. Tests also call it between their cases,
    // because a value stored by one case would otherwise still be there in the next. M1, M2 and M3
    // are objects 0, 1 and 2 in the helpers below.
    void SetUp() override {
        measure_ = ZIV_GetDBComponentID("Measure");
        ASSERT_GT(measure_, 0);
        ZIV_DeleteAllObjects(measure_);
        for (const char* n : {"M1", "M2", "M3"}) ASSERT_NE(ZIV_CreateObject(measure_, n), nullptr);
        ASSERT_EQ(ZIV_GetNumObjects(measure_), 3);
    }
    // Despite its name, the library call fills v from the database. The -99 stays when there is no
    // value, so it cannot be mistaken for one a table stored.
    int Category(int object) {
        int v = -99;
        ZIV_SetDataInteger(ZIV_GetDatabaseID("Measure:Category"), &v, -99, -1, object);
        return v;
    }
    bool HasCategory(int object) { return ZIV_GetBDDataStatus(ZIV_GetDatabaseID("Measure:Category"), 0, object) > 0; }
    // The result and the error text are handed back separately because they can disagree: a file
    // without its end flags fails with an empty error. The file is always called table.csv, which
    // is the name the error-place test looks for.
    std::string Read(const std::string& text, bool& ok, bool vetra = false) {
        const std::string path = dir_.Write("table.csv", text);
        std::string error;
        ok = data_.ReadTable(path, vetra, error, 2);
        return error;
    }
    batchtest::ScratchDir dir_{"batch-table"};
    // Catches the message boxes raised during a test, so the tests can tell errors that are only
    // returned from those also shown.
    batchtest::BoxCatcher boxes_;
    // Tables that load are appended and keep their index for the life of the object; a failed read
    // adds nothing.
    runs::CBatchRunModData data_;
    int measure_ = 0;
};

// Record numbers start at 1 and include rule-list lines: the -3 is the third line of its section,
// after a variable and a list, and is reported as record 3.
TEST_F(BatchModTable, ReadingErrorsNameTheRecord) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"1, Measure:Category, 0, 1, Integer\n2, Measure:TypeAbbrev, 0, 1, Text\n-1\n-1\n",
         "Invalid column data type 'Text' in record 2 of first section"},
        {"1, Measure:Category, 0, 1, Integer\n2, Measure:NoSuchThing, 0, 1, Float\n-1\n-1\n",
         "Unknown database variable 'Measure:NoSuchThing'"},
        {"0, SomeList\n1, Nowhere Property, 1, M1, string\n-1\n-1\n", "Unknown database variable 'Nowhere Property'"},
        {"1, Measure:Category, 0, 1, Integer\n0, SomeList\n-3, Measure:Category, 0, 1, Integer\n-1\n-1\n",
         "Invalid column id -3 in record 3 of first section"},
    };
    for (const Case& c : cases) {
        bool ok = true;
        EXPECT_EQ(Read(c.text, ok), c.error) << c.text;
        EXPECT_FALSE(ok);
    }
    // None of the failed reads left a partly filled table behind.
    EXPECT_EQ(data_.NumOrlimoTables(), 0);
    std::string error;
    EXPECT_FALSE(data_.ReadTable("", false, error, 1));
    EXPECT_EQ(error, "No file name specified");
    EXPECT_FALSE(data_.ReadTable(dir_.Path("absent.csv"), false, error, 1));
    EXPECT_EQ(error, "File not found");
    // These errors are only returned; it is left to the caller to show them.
    EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(BatchModTable, AReadingErrorIsReportedWithItsPlace) {
    bool ok = true;
    // The second row has the text x7 where an Integer column needs a number. That is a file
    // reading error, so it is shown in a box and also returned with the file's name.
    const std::string error = Read("1, Measure:Category, 0, 1, Integer\n-1\n1, 4\n2, x7\n-1\n", ok);
    EXPECT_FALSE(ok);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].caption, "Batch Modification Table File Error");
    EXPECT_NE(boxes_.boxes[0].text.find("table.csv"), std::string::npos);
    EXPECT_NE(boxes_.boxes[0].text.find("4"), std::string::npos);  // line 4
    EXPECT_NE(error.find("table.csv"), std::string::npos);
    EXPECT_EQ(data_.NumOrlimoTables(), 0);
}

TEST_F(BatchModTable, AFileWithoutTerminatorsIsNotLoaded) {
    // The column section's -1 is missing, then the row section's, then everything.
    for (const char* text : {"1, Measure:Category, 0, 1, Integer\n", "1, Measure:Category, 0, 1, Integer\n-1\n1, 4\n",
                             ""}) {
        bool ok = true;
        // The failure has no text of its own, so callers must test the result and not the error
        // string.
        EXPECT_EQ(Read(text, ok), "");
        EXPECT_FALSE(ok) << text;
    }
    EXPECT_EQ(data_.NumOrlimoTables(), 0);
    EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(BatchModTable, TheThreeValueTypesQuotedAndUnquoted) {
    bool ok = false;
    // A column line gives an id, the variable, 0 or 1 for choosing the object by index or by name,
    // the index or name, and the value type in any case. An id of 0 names a rule list instead.
    // Lines starting with a semicolon are skipped in both sections.
    Read("; a comment line\n"
         "1, Measure:Category, 0, 1, INTEGER\n"
         "2, Measure:EEMValue[3], 1, M2, float\n"
         "3, Measure:TypeAbbrev, 0, -1, String\n"
         "0, A List\n"
         "-1\n"
         "10, 4, 2.5, \"Quoted, text\"\n"
         "; another\n"
         "20, -7, -1.25e1, plain text \n"
         "-1\n",
         ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(data_.NumOrlimoTables(), 1);
    const runs::CBatchRunModTable* t = data_.OrlimoTable(0);
    ASSERT_EQ(t->m_columns.size(), 4u);
    EXPECT_EQ(t->m_columns[0]->m_lDBID, ZIV_GetDatabaseID("Measure:Category"));
    EXPECT_EQ(t->m_columns[0]->m_iDataType, 0);
    EXPECT_EQ(t->m_columns[0]->m_iCompIndex, 1);
    EXPECT_EQ(t->m_columns[1]->m_sCompName, "M2");
    EXPECT_EQ(t->m_columns[1]->m_iDataType, 1);
    // An array element is its variable's base id plus the index, so [3] is base + 3.
    EXPECT_EQ(t->m_columns[1]->m_lDBID, ZIV_GetDatabaseID("Measure:EEMValue") + 3);
    EXPECT_EQ(t->m_columns[2]->m_iDataType, 2);
    EXPECT_EQ(t->m_columns[2]->m_iCompIndex, -1);
    EXPECT_EQ(t->m_columns[3]->m_sRuleListName, "A List");
    // The value index counts within one type, not across columns. Each of these is the first of
    // its type and so has index 0 in its own array.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(t->m_columns[static_cast<std::size_t>(i)]->m_iValueIndex, 0);
    ASSERT_EQ(t->m_records.size(), 2u);
    EXPECT_EQ(t->m_records[0]->m_iRecordID, 10);
    // A row has one value per variable column; the rule list takes none, so four columns go with
    // three values.
    EXPECT_EQ(t->m_records[0]->m_iaInts, std::vector<int>{4});
    EXPECT_EQ(t->m_records[0]->m_faFloats, std::vector<float>{2.5f});
    // The quotes are removed and protect the comma. The unquoted text in the next row loses its
    // trailing blank.
    EXPECT_EQ(t->m_records[0]->m_saStrings, std::vector<std::string>{"Quoted, text"});
    EXPECT_EQ(t->m_records[1]->m_iaInts, std::vector<int>{-7});
    EXPECT_EQ(t->m_records[1]->m_faFloats, std::vector<float>{-12.5f});
    EXPECT_EQ(t->m_records[1]->m_saStrings, std::vector<std::string>{"plain text"});
}

TEST_F(BatchModTable, RowsPickTheirObjects) {
    // Each table sets Category on the objects its column names; the value is
    // the row's. Expected: which of M1, M2, M3 hold the value afterwards.
    struct Case {
        // Index 0 and index 1 both reach M1, so counting starts at 1 and 3 is M3. -1 stores in all
        // objects, and 4 is past the last of the three. With a leading 1 the second field is a
        // name.
        const char* selection;
        bool set[3];
        const char* error;
    } cases[] = {
        {"0, 0", {true, false, false}, ""},
        {"0, 1", {true, false, false}, ""},
        {"0, 3", {false, false, true}, ""},
        {"0, -1", {true, true, true}, ""},
        {"1, M2", {false, true, false}, ""},
        {"1, Nobody", {false, false, false}, "Unable to retrieve Orlimo component 'Nobody'"},
        {"0, 4", {false, false, false}, "Unable to retrieve Orlimo component index 4"},
    };
    for (const Case& c : cases) {
        // Starts each case with Measures that hold no Category, so a value found afterwards came
        // from this row.
        SetUp();
        runs::CBatchRunModData data;
        const std::string path =
            dir_.Write("t.csv", std::string("1, Measure:Category, ") + c.selection + ", Integer\n-1\n5, 9\n-1\n");
        std::string error;
        ASSERT_TRUE(data.ReadTable(path, false, error, 2)) << error;
        // The apply must succeed exactly when the case expects no error text.
        EXPECT_EQ(data.ApplyOrlimoMods(0, 5, error), *c.error == 0) << c.selection;
        EXPECT_EQ(error, c.error);
        for (int o = 0; o < 3; ++o) {
            // The status is checked along with the value, so an object nobody touched does not
            // count as set.
            EXPECT_EQ(HasCategory(o) && Category(o) == 9, c.set[o]) << c.selection << " object " << o;
        }
    }
}

TEST_F(BatchModTable, RuleListsRunInColumnOrderAndTheFirstOfDuplicateRowsApplies) {
    const std::string rules = dir_.Write("batch.rul",
                                         "RuleList \"Set Five\"\r\n"
                                         "   Measure:Category = 5\r\n"
                                         "EndList\r\n"
                                         "RuleList \"Double It\"\r\n"
                                         "   Measure:Category = Measure:Category * 2\r\n"
                                         "EndList\r\n");
    ASSERT_EQ(RuleProcRead(rules.c_str(), 1), 1) << RuleProcGetLastError();
    // Makes M2 the active Measure; it is the object whose Category is read after the lists have
    // run.
    ZIV_SetActiveObjectIndex(measure_, 1);
    std::string error;
    // A table of rule lists alone: its rows are bare ids and carry no values. The order of the
    // lists matters, since doubling first and then setting 5 would leave 5.
    const std::string only = dir_.Write("lists.csv", "0, Set Five\n0, Double It\n-1\n3\n4\n-1\n");
    ASSERT_TRUE(data_.ReadTable(only, false, error, 2)) << error;
    ASSERT_EQ(data_.OrlimoTable(0)->m_records.size(), 2u);
    EXPECT_TRUE(data_.OrlimoTable(0)->m_records[0]->m_iaInts.empty());
    ASSERT_TRUE(data_.ApplyOrlimoMods(0, 4, error)) << error;
    EXPECT_EQ(Category(1), 10);  // 5, then doubled
    // A list the ruleset does not hold fails its column (position 2).
    const std::string missing = dir_.Write("missing.csv", "0, Set Five\n0, Not There\n-1\n1\n-1\n");
    // List names are not checked while reading. The missing one comes to light when a row is
    // applied, and its column is counted from 1.
    ASSERT_TRUE(data_.ReadTable(missing, false, error, 2));
    EXPECT_FALSE(data_.ApplyOrlimoMods(1, 1, error));
    EXPECT_EQ(error, "Unable to retrieve Orlimo modifications table column 2");
    // Duplicate row ids: the first row is applied.
    const std::string dup = dir_.Write("dup.csv", "1, Measure:Category, 0, 2, Integer\n-1\n7, 11\n7, 22\n-1\n");
    ASSERT_TRUE(data_.ReadTable(dup, false, error, 2));
    // This is table index 2, because the two tables read earlier in the test are still held.
    ASSERT_TRUE(data_.ApplyOrlimoMods(2, 7, error)) << error;
    EXPECT_EQ(Category(1), 11);
    EXPECT_FALSE(data_.ApplyOrlimoMods(2, 8, error));
    EXPECT_EQ(error, "Unable to find Orlimo modifications table record ID 8");
    // Three tables are loaded, so 3 is the first index past the end.
    EXPECT_FALSE(data_.ApplyOrlimoMods(3, 7, error));
    EXPECT_EQ(error, "Invalid Orlimo modifications table index");
    EXPECT_FALSE(data_.ApplyOrlimoMods(-1, 7, error));
    EXPECT_EQ(error, "Invalid Orlimo modifications table index");
}

TEST_F(BatchModTable, ARefusedStoreNamesTheValueAndEarlierColumnsStay) {
    // OperateOn refers to a Measure: a name of no Measure is refused, and so
    // are a number of either kind.
    struct Case {
        const char* type;
        const char* value;
        const char* error;
    } cases[] = {
        {"String", "Nobody", "Unable to set Orlimo data for component index 0, column 2, string 'Nobody'"},
        {"Integer", "12", "Unable to set Orlimo data for component index 0, column 2, integer value 12"},
        {"Float", "2.5", "Unable to set Orlimo data for component index 0, column 2, float value 2.5"},
    };
    for (const Case& c : cases) {
        SetUp();
        runs::CBatchRunModData data;
        // The first column is valid and the second is refused, so the test can show what happens
        // to work already done in the same row.
        const std::string path = dir_.Write("r.csv", std::string("1, Measure:Category, 0, 1, Integer\n") +
                                                         "2, Measure:OperateOn, 0, 1, " + c.type + "\n-1\n1, 6, " +
                                                         c.value + "\n-1\n");
        std::string error;
        ASSERT_TRUE(data.ReadTable(path, false, error, 2)) << error;
        EXPECT_FALSE(data.ApplyOrlimoMods(0, 1, error));
        EXPECT_EQ(error, c.error);
        // Columns are applied one after another with no rollback, so a failed apply can leave a
        // row half stored.
        EXPECT_EQ(Category(0), 6);  // the first column stays applied
    }
}

// The input-language tables on the office.
class BatchVetraTable : public testing::Test {
protected:
    // Reads the office example into a model and installs it as the current one, giving up
    // ownership. Each test gets a fresh model, so stored values do not carry over.
    void SetUp() override {
        cindrel::ReadOptions o;
        cindrel::ReadResult r;
        auto m = cindrel::ReadModel(Bin() + "/VetraKey.bin", std::string(RUNS_SOURCE_DIR) + "/examples/office.inp", o,
                                    &r);
        ASSERT_TRUE(m);
        cindrel::InstallModel(std::move(m));
    }
    // Installing null drops the model, so later tests do not see the office.
    void TearDown() override { cindrel::InstallModel(nullptr); }
    // Finds a component's reference number by name. The components of one command occupy a
    // continuous range of references starting at the first. 0 means not found, which is why the
    // callers check for a result above 0.
    static int Ref(const char* command, const char* name) {
        const int c = KLOOMGetVetraCommandIndex(command, 0);
        const int first = VetraExpGetFirstCommandReference(c);
        for (int r = first; r < first + VetraExpGetCommandNumOccurences(c); ++r) {
            const char* n = Extora_GetComponentName(c, r);
            if (n && std::string(n) == name) return r;
        }
        return 0;
    }
    // Reads one keyword's value and hands back its status as well. The value starts at -1, so a
    // failed read is not taken for a stored number. Command and keyword names are turned into
    // indexes first, and the two together form the database id.
    static float Float(const char* command, const char* keyword, int ref, int& status) {
        const int c = KLOOMGetVetraCommandIndex(command, 0);
        const int k = KLOOMGetVetraKeywordIndex(keyword, c, 1);
        float v = -1;
        int reserved = 0;
        status = Extora_RetrieveFloat(Extora_ComKeyArrToDBID(c, k, 0), &v, &reserved, ref, -1);
        return v;
    }
    batchtest::ScratchDir dir_{"batch-vetra"};
    batchtest::BoxCatcher boxes_;
};

TEST_F(BatchVetraTable, ColumnsResolveThroughTheDictionaryAndRowsStoreWithStatus5) {
    runs::CBatchRunModData data;
    std::string error;
    const std::string path = dir_.Write("vetra.csv",
                                        "1, SPACE:AREA, 1, Core, Float\n"
                                        "2, SYSTEM:SUPPLY-FLOW, 1, Office, Float\n"
                                        "-1\n"
                                        "1, 1234.5, 5600\n"
                                        "-1\n");
    // The true sends the table to the Vetra list; the Orlimo list has its own numbering and stays
    // empty.
    ASSERT_TRUE(data.ReadTable(path, true, error, 2)) << error;
    EXPECT_EQ(data.NumVetraTables(), 1);
    EXPECT_EQ(data.NumOrlimoTables(), 0);
    const runs::CBatchRunModColumn& area = *data.VetraTable(0)->m_columns[0];
    EXPECT_EQ(area.m_iVetraCommand, KLOOMGetVetraCommandIndex("SPACE", 0));
    EXPECT_EQ(area.m_iVetraKeyword, KLOOMGetVetraKeywordIndex("AREA", area.m_iVetraCommand, 1));
    ASSERT_TRUE(data.ApplyVetraMods(0, 1, error)) << error;
    const int core = Ref("SPACE", "Core");
    const int office = Ref("SYSTEM", "Office");
    ASSERT_GT(core, 0);
    ASSERT_GT(office, 0);
    int status = 0;
    EXPECT_FLOAT_EQ(Float("SPACE", "AREA", core, status), 1234.5f);
    // A value stored by a table row reads back with status 5, so the status confirms the store
    // along with the number.
    EXPECT_EQ(status, 5);
    EXPECT_FLOAT_EQ(Float("SYSTEM", "SUPPLY-FLOW", office, status), 5600.0f);
    EXPECT_EQ(status, 5);
    // An unknown keyword, a name without its command, an element not closed.
    for (const char* name : {"SPACE:NO-SUCH", "AREA", "SPACE:AREA[2", "NOCOMMAND:AREA"}) {
        const std::string bad = dir_.Write("bad.csv", std::string("1, ") + name + ", 0, 1, Float\n-1\n-1\n");
        EXPECT_FALSE(data.ReadTable(bad, true, error, 2));
        // The name is quoted just as it was written, including the unclosed bracket, so the user
        // can find it in the table.
        EXPECT_EQ(error, std::string("Unknown database variable '") + name + "'");
    }
    // A text for a number keyword is refused and named.
    const std::string text = dir_.Write("text.csv", "1, SPACE:AREA, 1, Core, String\n-1\n1, big\n-1\n");
    ASSERT_TRUE(data.ReadTable(text, true, error, 2));
    // This table has index 1: the four failed reads above did not take a place in the list. A type
    // that does not fit the keyword is accepted while reading and refused only when the row is
    // applied.
    EXPECT_FALSE(data.ApplyVetraMods(1, 1, error));
    EXPECT_EQ(error, "Unable to set Vetra data for component Core, column 1, string 'big'");
}

// A directives file naming an input-language table: the driver loads it in
// pass 1, each record carries its row, and the row applies through the
// driver's tables (as the record processing does).
TEST_F(BatchVetraTable, TheDriverLoadsInputLanguageTablesForTheRecords) {
    // Row id 7 sets the area of all spaces, through object index -1, to 800.
    dir_.Write("Office Changes.csv", "1, SPACE:AREA, 0, -1, Float\n-1\n7, 800\n-1\n");
    // No Orlimo table and one Vetra table. Because one table is loaded, the record has one extra
    // field, the row id 7, between the 0 and the "no".
    const std::string directives = dir_.Write("Set.csv",
                                              "2, Simulation\n0\n1, Office Changes\n"
                                              "1, new, A, unchanged, 0, 7, no, none\n-1\n");
    struct Host : runs::QuietBatchHost {
        std::vector<runs::BatchSimulationRecord> records;
        std::string error;
        // Applies the record's row through the tables the driver loaded in pass 1, then counts the
        // run as failed or completed. Index 0 is the one table the directives name; at(0) throws
        // if the record came without its row.
        void ProcessBatchRecord(runs::CBatchDriver& driver, const runs::BatchSimulationRecord& r) override {
            records.push_back(r);
            if (!driver.ModData().ApplyVetraMods(0, r.vetraRows.at(0), error)) driver.AddTotals(0, 1, 0);
            else driver.AddTotals(1, 0, 0);
        }
    } host;
    runs::CBatchDriver driver(host, directives, "", "");
    EXPECT_EQ(driver.Run(), 1);
    ASSERT_EQ(host.records.size(), 1u);
    // With no Orlimo table in the file the single row id must land in the Vetra list, not in the
    // first list available.
    EXPECT_TRUE(host.records[0].orlimoRows.empty());
    EXPECT_EQ(host.records[0].vetraRows, std::vector<int>{7});
    EXPECT_EQ(host.error, "");
    EXPECT_EQ(driver.Succeeded(), 1);
    // Every space of the office now has the area (all components: index -1).
    int status = 0;
    for (const char* space : {"South", "East", "North", "West", "Core"}) {
        EXPECT_FLOAT_EQ(Float("SPACE", "AREA", Ref("SPACE", space), status), 800.0f) << space;
        EXPECT_EQ(status, 5);
    }
}

}  // namespace
