// Loading report data: summary results (plain and per component), hourly
// results (plain and filtered), ruleset variables through a result source,
// clearing and reloading. The result files come from the result reader's
// independent fixture writer; the definitions are written here.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "fixtures.h"
#include "platform/msgbox.h"
#include "report_fixtures.h"
#include "reports/report.h"
#include "yieldset/yieldset.h"

using reports::CZq2Report;
using yieldset_test::Expected;
using yieldset_test::Path;

namespace {

// Shared ground for the loading tests: the paths of the fixture results, the loaded keys and a
// capture that holds message boxes for inspection. gtest builds a new fixture object for each
// test, so the captured boxes do not carry over.
class ReportData : public ::testing::Test {
protected:
    // The key file is copied as run.NHK but loaded by its path without the extension. The
    // assertion is fatal, so a test body does not run when the keys could not be loaded.
    void SetUp() override {
        list_ = Path("list") + "/";
        run_ = Path("run");
        const std::string keys = reports_test::Scratch("data_keys");
        std::filesystem::copy_file(reports_test::Data("systems.NHK"), keys + "run.NHK");
        ASSERT_EQ(KvR_LoadNHKData((keys + "run").c_str()), 0);
    }

    // Reads definitions text; the report folder is the fixture folder (for
    // filter files).
    std::unique_ptr<CZq2Report> Read(const std::string& text) {
        // Definitions go through a real file because the reader under test takes a path, not text.
        const std::string path = reports_test::Scratch("data_defs") + "Report.txt";
        reports_test::WriteText(path, text);
        auto report = std::make_unique<CZq2Report>(nullptr, 0);
        // The folder has to be set before reading: a filter file named in the definitions is
        // joined to it while they are read.
        report->folder = yieldset_test::Dir();
        // A return of 1 means the definitions were read completely. A test that expects a failed
        // read must call the reader itself instead of this helper. The check is not fatal because
        // gtest's fatal assertions cannot be used in a function that returns a value.
        EXPECT_EQ(report->ReadDefinitionsFile(path), 1) << report->GetErrorText();
        return report;
    }

    std::string list_, run_;
    platform::ScopedMessageBoxCapture boxes_;
};

// Compares a stretch of the loaded values, starting at the given index, with the expected ones.
// The loaded vector may be longer; what lies beyond the stretch is not checked. The size assertion
// returns from this helper before anything is read out of range, but the calling test goes on.
void ExpectValues(const std::vector<float>& got, const std::vector<double>& want, std::size_t from = 0) {
    ASSERT_GE(got.size(), from + want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_FLOAT_EQ(got[from + i], float(want[i])) << i;
}

// With component key -1 the 13 values go straight into the item and no sub-entries are made.
// Loading the whole report returns 0 on success, while loading a single record returns the number
// of values read.
TEST_F(ReportData, SummaryItemWithoutComponents) {
    auto r = Read("3 \"T\" 0 0 0 0 PORTRAIT\nRPT_DATA 1 \"Building\" 1 13 NONHOURLY_HVAC -1\n"
                  "RPT_DATA_ITEM \"All\" 2500001 \"\"\nREPORT_END\n");
    EXPECT_EQ(r->LoadData(list_, run_), 0);
    const auto& item = *r->data[0]->items[0];
    ASSERT_EQ(item.values.size(), 13u);
    ExpectValues(item.values, Expected("single_500"));
    EXPECT_TRUE(item.subEntries.empty());
}

// With a component key each item gets one sub-entry per component, holding that component's
// values, and the item's own vector stays empty. Both items name the same result on purpose, so
// each must build its own full set.
TEST_F(ReportData, SummaryPerComponent) {
    auto r = Read("3 \"T\" 0 0 0 0 PORTRAIT\nRPT_DATA 2 \"Parts\" 2 2 NONHOURLY_HVAC 2055\n"
                  "RPT_DATA_ITEM \"First\" 2510001 \"\"\nRPT_DATA_ITEM \"Again\" 2510001 \"\"\nREPORT_END\n");
    auto& d = *r->data[0];
    // Two items of three components of two values each.
    EXPECT_EQ(d.Load(list_, run_), 2 * 3 * 2);
    for (const auto& item : d.items) {
        ASSERT_EQ(item->subEntries.size(), 3u);
        EXPECT_EQ(item->subEntries[0]->scope, "COMP-A");
        EXPECT_EQ(item->subEntries[1]->scope, "COMP-B");
        EXPECT_EQ(item->subEntries[2]->scope, "COMP-C");
        EXPECT_EQ(item->subEntries[1]->resultId, 2510001);
        EXPECT_EQ(item->subEntries[1]->key, 2055);
        EXPECT_TRUE(item->values.empty());
        ExpectValues(item->subEntries[0]->values, Expected("comp_a"));
        ExpectValues(item->subEntries[1]->values, Expected("comp_b"));
        // Not in the file: the reader's undefined value.
        ExpectValues(item->subEntries[2]->values, {-99999.0, -99999.0});
    }
    // The first argument is the record's number from the definitions, not its position: 2 finds
    // the only record here. The item index counts from 0, and the component's name matches
    // regardless of case.
    EXPECT_EQ(r->FindDataEntry(2, 1, "comp-b", ""), d.items[1]->subEntries[1].get());

    // Clearing keeps the sub-entries; loading again replaces them.
    r->ClearData();
    EXPECT_EQ(d.items[0]->subEntries.size(), 3u);
    EXPECT_TRUE(d.items[0]->subEntries[0]->values.empty());
    r->LoadData(list_, run_);
    // Still three: had the second load appended, there would be six.
    ASSERT_EQ(d.items[0]->subEntries.size(), 3u);
    ExpectValues(d.items[0]->subEntries[1]->values, Expected("comp_b"));
}

// The vectors get their full size before reading, so a run that cannot be opened leaves zeros. A
// component absent from a readable run gives -99999 instead, which keeps the two cases apart.
TEST_F(ReportData, AFailedReadLeavesZeros) {
    auto r = Read("3 \"T\" 0 0 0 0 PORTRAIT\nRPT_DATA 2 \"Parts\" 1 2 NONHOURLY_HVAC 2055\n"
                  "RPT_DATA_ITEM \"First\" 2510001 \"\"\n"
                  "RPT_DATA 3 \"Plain\" 1 4 NONHOURLY_HVAC -1\nRPT_DATA_ITEM \"P\" 2500001 \"\"\nREPORT_END\n");
    const std::string none = Path("no-such-run");
    const int result = r->LoadData(list_, none);
    EXPECT_LT(result, 0);
    // Loading the first record alone gives the same error as loading the whole report.
    EXPECT_EQ(r->data[0]->Load(list_, none), result);
    for (const auto& sub : r->data[0]->items[0]->subEntries) EXPECT_EQ(sub->values, std::vector<float>(2, 0.0f));
    // The second record was sized too, so the report goes on to later records after one has
    // failed.
    EXPECT_EQ(r->data[1]->items[0]->values, std::vector<float>(4, 0.0f));
}

// Two hourly items of 8760 values each, one naming a space and one with an empty component name.
// The count returned is the sum over both items, 17,520.
TEST_F(ReportData, HourlyItems) {
    auto r = Read("3 \"T\" 0 0 0 0 PORTRAIT\nRPT_DATA 4 \"Hours\" 2 8760 HOURLY_LOADS \"\" 0 0 \"\"\n"
                  "RPT_DATA_ITEM \"Space two\" 1070 5 \"SPACE 2\"\nRPT_DATA_ITEM \"Global\" 1114 3 \"\"\n"
                  "REPORT_END\n");
    auto& d = *r->data[0];
    // No filter name: no filter.
    EXPECT_TRUE(d.filterFile.empty());
    EXPECT_EQ(d.filterSeries, nullptr);
    EXPECT_EQ(d.Load(list_, run_), 2 * 8760);
    ASSERT_EQ(d.items[0]->values.size(), 8760u);
    ASSERT_EQ(d.items[1]->values.size(), 8760u);
    ExpectValues(d.items[0]->values, Expected("lin_space2_var5"));
    // The expected figures start at hour 8700, which checks the end of the year and not only its
    // beginning.
    ExpectValues(d.items[1]->values, Expected("lin_global"), 8700);

    // Cleared first, so the zeros below come from the failed load and the values of the good one
    // cannot linger.
    r->ClearData();
    EXPECT_LT(d.Load(list_, Path("no-such-run")), 0);
    EXPECT_EQ(d.items[0]->values, std::vector<float>(8760, 0.0f));
}

TEST_F(ReportData, FilteredHourlyItems) {
    auto plain = Read("3 \"T\" 0 0 0 0 PORTRAIT\nRPT_DATA 4 \"Hours\" 1 8760 HOURLY_LOADS \"\" 0 0 \"\"\n"
                      "RPT_DATA_ITEM \"Global\" 1114 3 \"\"\nREPORT_END\n");
    ASSERT_EQ(plain->LoadData(list_, run_), 0);
    // A reference into the unfiltered report's item, so that report must stay alive and must not
    // be cleared or reloaded while the comparison runs.
    const std::vector<float>& year = plain->data[0]->items[0]->values;
    auto r = Read("3 \"T\" 0 0 0 0 PORTRAIT\nRPT_DATA 4 \"February\" 1 8760 HOURLY_LOADS \"feb_hourly.flt\" 0 0 \"\"\n"
                  "RPT_DATA_ITEM \"Global\" 1114 3 \"\"\nREPORT_END\n");
    auto& d = *r->data[0];
    // The name in the definitions is stored with the report's folder in front.
    EXPECT_EQ(d.filterFile, yieldset_test::Dir() + "feb_hourly.flt");
    // February of a year without 29 February: 28 x 24 hours, from hour 31 x 24.
    EXPECT_EQ(d.Load(list_, run_), 28 * 24);
    // The vector keeps its declared size even though the filter passes only 672 hours, so the
    // count returned by the load, not the size, tells how many values are real.
    ASSERT_EQ(d.items[0]->values.size(), 8760u);
    // The filtered hours are packed from index 0: value 0 is hour 744 of the year and value 671 is
    // hour 1415.
    for (int h = 0; h < 28 * 24; ++h) ASSERT_EQ(d.items[0]->values[h], year[31 * 24 + h]) << h;
    // The reader marks the rest of the buffer undefined.
    for (int h = 28 * 24; h < 8760; ++h) ASSERT_EQ(d.items[0]->values[h], -99999.0f) << h;
}

// A definition whose values would pass the load limit is refused before
// anything is allocated or read.
TEST_F(ReportData, ALoadBeyondTheLimitIsRefused) {
    std::string t = "3 \"T\" 0 0 0 0 PORTRAIT\nRPT_DATA 4 \"Many\" 200 100000 HOURLY_LOADS \"\" 0 0 \"\"\n";
    // All 200 declared items are written out; with fewer, the load would be refused for the
    // mismatch and the limit would not be reached.
    for (int i = 0; i < 200; ++i) t += "RPT_DATA_ITEM \"g\" 1114 3 \"\"\n";
    auto r = Read(t + "REPORT_END\n");
    // Guards the test itself: 200 x 100,000 is 20,000,000 values, and if the limit were raised
    // past that the test stops here instead of failing obscurely below.
    ASSERT_GT(200LL * 100000, reports::kMaxLoadValues);
    EXPECT_EQ(r->LoadData(list_, run_), reports::kLoadTooLarge);
    EXPECT_TRUE(r->data[0]->items[0]->values.empty());
}

// A filter series is recorded only when its report key is not zero. The second record gives a
// variable and a name but key 0, so it gets none. Zero items are declared because only the
// record's own line matters here.
TEST_F(ReportData, FilterSeriesRecord) {
    auto r = Read("3 \"T\" 0 0 0 0 PORTRAIT\n"
                  "RPT_DATA 4 \"A\" 0 24 HOURLY_HVAC \"f.flt\" 1070 2 \"A-COMPONENT-NAME-OF-FORTY-FOUR-CHARACTERS-X\"\n"
                  "RPT_DATA 5 \"B\" 0 24 HOURLY_HVAC \"f.flt\" 0 2 \"NAME\"\nREPORT_END\n");
    const auto* series = r->data[0]->filterSeries.get();
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(series->reportKey, 1070);
    EXPECT_EQ(series->variable, 2);
    EXPECT_EQ(series->status, 0);
    // The name sits in a fixed array: 39 characters are kept and the terminator takes index 39, so
    // a longer name is cut rather than overrunning.
    EXPECT_EQ(std::string(series->name), std::string("A-COMPONENT-NAME-OF-FORTY-FOUR-CHARACTERS-X").substr(0, 39));
    EXPECT_EQ(series->name[39], 0);
    EXPECT_EQ(r->data[1]->filterSeries, nullptr);
}

// Four items are declared but one is read before the page line. Reading reports failure with 0 yet
// keeps the record, so loading has to notice the mismatch on its own, with -9 and one message box.
TEST_F(ReportData, DeclaredItemsDifferFromItemsRead) {
    const std::string path = reports_test::Scratch("partial") + "Report.txt";
    reports_test::WriteText(path, "3 \"T\" 0 0 0 0 PORTRAIT\nRPT_DATA 4 \"End uses\" 4 12 NONHOURLY_HVAC -1\n"
                                  "RPT_DATA_ITEM \"a\" 2500001 \"\"\nRPT_PAGE 0 0 -1\nREPORT_END\n");
    CZq2Report report(nullptr, 0);
    EXPECT_EQ(report.ReadDefinitionsFile(path), 0);
    ASSERT_EQ(report.data.size(), 1u);
    // Drops whatever reading the definitions may have shown, so the count below covers the load
    // alone.
    boxes_.clear();
    EXPECT_EQ(report.LoadData(list_, run_), -9);
    ASSERT_EQ(boxes_.requests().size(), 1u);
    // The spelling is that of the message itself and must match it letter for letter.
    EXPECT_EQ(boxes_.requests()[0].text.rfind("Inconsisitency between the amount of data", 0), 0u);
    EXPECT_NE(boxes_.requests()[0].text.find("the amount of data available."), std::string::npos);
}

// A result source of ruleset variables held in memory.
class FakeSource : public reports::RulesetVariableSource {
public:
    int runs = 0;
    // The vector's index is the run number. A run past the end of the vector counts as lacking the
    // variable, which lets a test leave it out for some runs only.
    std::map<std::string, std::vector<reports::RulesetValue>> variables;  // per run
    std::vector<std::string> componentNames;

    int GetRunCount() const override { return runs; }
    bool GetVariable(int run, const std::string& name, const std::string& component,
                     reports::RulesetValue& out) override {
        // Recorded before the lookup, so requests for missing variables are logged as well.
        componentNames.push_back(component);
        auto it = variables.find(name);
        if (it == variables.end() || run >= static_cast<int>(it->second.size())) return false;
        out = it->second[run];
        return true;
    }
};

// Hands out sources that it does not own; the tests keep them as locals, which must outlive the
// loads. A source registered for the run's path wins over the common one, and when neither is set
// the result is null, which stands for a result set that could not be made.
class FakeProvider : public reports::RulesetSourceProvider {
public:
    FakeSource* source = nullptr;
    std::map<std::string, FakeSource*> byRun;  // a run's own source by its path
    std::vector<reports::RulesetSourceChoice> asked;
    reports::RulesetVariableSource* GetSource(const reports::RulesetSourceChoice& choice) override {
        // Stored as a copy, so a test can look at the choices after the load has finished.
        asked.push_back(choice);
        const auto own = byRun.find(choice.runPath);
        return own != byRun.end() ? own->second : source;
    }
};

// Consecutive numbers make a misplaced value easy to spot: first 100 and count 12 give 100 to 111.
reports::RulesetValue Numbers(int first, int count) {
    reports::RulesetValue v;
    v.count = count;
    for (int i = 0; i < count; ++i) v.numbers.push_back(float(first + i));
    return v;
}

// The numeric flag has to be turned off here, as it decides whether a value is loaded as numbers
// or as texts.
reports::RulesetValue Texts(std::vector<std::string> texts) {
    reports::RulesetValue v;
    v.numeric = false;
    v.count = static_cast<int>(texts.size());
    v.texts = std::move(texts);
    return v;
}

// Records 1, 2 and 4 read one variable for the whole report; record 3 reads its variable once for
// each run. Record 4 names a variable that no test supplies.
constexpr const char* kRulesDefs =
    "3 \"T\" 0 0 0 0 PORTRAIT\n"
    "RPT_DATA 1 \"Numbers\" 1 1 RULES\nRPT_DATA_ITEM \"n\" GLOBAL \"Total\"\n"
    "RPT_DATA 2 \"Texts\" 1 1 RULES\nRPT_DATA_ITEM \"t\" GLOBAL \"Label\"\n"
    "RPT_DATA 3 \"Runs\" 1 12 RULES\nRPT_DATA_ITEM \"r\" RUNS \"Monthly\"\n"
    "RPT_DATA 4 \"Missing\" 1 1 RULES\nRPT_DATA_ITEM \"m\" GLOBAL \"Nothing\"\n"
    "REPORT_END\n";

TEST_F(ReportData, RulesetVariables) {
    auto r = Read(kRulesDefs);
    FakeSource source;
    source.runs = 3;
    source.variables["Total"] = {Numbers(5, 2)};
    source.variables["Label"] = {Texts({"North", "South"})};
    source.variables["Monthly"] = {Numbers(100, 12), Numbers(200, 12), Numbers(300, 12)};
    FakeProvider provider;
    provider.source = &source;
    r->rulesetSources = &provider;

    // List and run paths are empty because the data come from the provider. Two values arrive
    // although the record declares one, so the declared size does not limit ruleset data.
    EXPECT_EQ(r->data[0]->Load("", ""), 2);
    EXPECT_EQ(r->data[0]->items[0]->values, (std::vector<float>{5.0f, 6.0f}));
    EXPECT_EQ(r->data[1]->Load("", ""), 2);
    EXPECT_EQ(r->data[1]->items[0]->texts, (std::vector<std::string>{"North", "South"}));
    // Three runs of twelve numbers, in run order; the count is the result.
    EXPECT_EQ(r->data[2]->Load("", ""), 36);
    const auto& runs = *r->data[2]->items[0];
    ASSERT_EQ(runs.values.size(), 36u);
    // The expected value is rebuilt from the position: k = 13 is run 1, month 1, so 100 x 2 + 1 =
    // 201.
    for (int k = 0; k < 36; ++k) EXPECT_EQ(runs.values[k], float(100 * (k / 12 + 1) + k % 12)) << k;
    EXPECT_EQ(runs.subEntries.size(), 3u);
    // A missing variable fails with -9 and leaves a visible marker text in the item rather than
    // nothing.
    EXPECT_EQ(r->data[3]->Load("", ""), -9);
    EXPECT_EQ(r->data[3]->items[0]->texts, (std::vector<std::string>{"#Undef"}));
    // A run report reads the run's results first and names no result set.
    ASSERT_FALSE(provider.asked.empty());
    EXPECT_EQ(provider.asked[0].kind, reports::kSourceRunResults);
    EXPECT_TRUE(provider.asked[0].readResultsFirst);
    for (const auto& name : source.componentNames) EXPECT_EQ(name, "");

    // Loading the runs again replaces the sub-entries.
    r->ClearData();
    EXPECT_TRUE(runs.values.empty());
    EXPECT_EQ(runs.subEntries.size(), 3u);
    r->data[2]->Load("", "");
    EXPECT_EQ(runs.subEntries.size(), 3u);
    EXPECT_EQ(runs.values.size(), 36u);
}

TEST_F(ReportData, RulesetSourceWithoutRuns) {
    auto r = Read(kRulesDefs);
    FakeSource source;
    source.runs = 0;
    FakeProvider provider;
    provider.source = &source;
    r->rulesetSources = &provider;
    for (int i = 0; i < 3; ++i) {
        // A source that exists but has no runs gives the same error and marker as a missing
        // variable, whichever way the record reads its data.
        EXPECT_EQ(r->data[i]->Load("", ""), -9) << i;
        EXPECT_EQ(r->data[i]->items[0]->texts, (std::vector<std::string>{"#Undef"})) << i;
    }
    // No source at all (its result set not made): the items stay empty.
    provider.source = nullptr;
    EXPECT_EQ(r->data[0]->Load("", ""), -9);
    // The earlier load left "#Undef" in this item, so the empty list also shows that a load drops
    // old results before it finds there is no source.
    EXPECT_TRUE(r->data[0]->items[0]->texts.empty());
}

TEST_F(ReportData, RunsComparedFollowOneAnother) {
    // Version 6: one definition over every run compared and one for the
    // first run only ("SINGLE").
    auto r = Read("6 \"T\" 0 0 0 0 0 PORTRAIT MULTIPLE -1\n"
                  "RPT_DATA 1 \"Each\" 1 13 NONHOURLY_HVAC -1 MULTIPLE\nRPT_DATA_ITEM \"All\" 2500001 \"\"\n"
                  "RPT_DATA 2 \"First\" 1 13 NONHOURLY_HVAC -1 SINGLE\nRPT_DATA_ITEM \"All\" 2500001 \"\"\n"
                  "REPORT_END\n");
    const std::vector<double> run = Expected("single_500");
    // The offsets 13 and 26 below rely on this block size.
    ASSERT_EQ(run.size(), 13u);

    // Run 0, then run 1 (the same fixture run), then a run that cannot be read.
    EXPECT_EQ(r->LoadData(list_, run_, 0), 0);
    EXPECT_EQ(r->LoadData(list_, run_, 1), 0);
    EXPECT_LT(r->LoadData(list_, Path("no-such-run"), 2), 0);
    const auto& each = r->data[0]->items[0]->values;
    ASSERT_EQ(each.size(), 39u);
    ExpectValues(each, run, 0);
    ExpectValues(each, run, 13);
    // The failed run still takes its 13 places, filled with zeros, so the values of run n always
    // begin at n x 13.
    EXPECT_EQ(std::vector<float>(each.begin() + 26, each.end()), std::vector<float>(13, 0.0f));
    // The first run's values only.
    ASSERT_EQ(r->data[1]->items[0]->values.size(), 13u);
    ExpectValues(r->data[1]->items[0]->values, run);

    // Cleared, the next load starts from the first run again.
    r->ClearData();
    EXPECT_EQ(r->LoadData(list_, run_, 0), 0);
    // Without the reset the new block would follow the old ones, making 52 values.
    EXPECT_EQ(r->data[0]->items[0]->values.size(), 13u);
}

TEST_F(ReportData, RulesetDataOfEachRunCompared) {
    // Ruleset data of the reports of runs: each run's own variables, read
    // from that run's results, after those of the runs before; a "SINGLE"
    // record keeps the first run's.
    constexpr const char* kDefs =
        "6 \"T\" 0 0 0 0 0 PORTRAIT MULTIPLE -1\n"
        "RPT_DATA 1 \"Site\" 1 1 RULES MULTIPLE\nRPT_DATA_ITEM \"s\" GLOBAL \"Site\"\n"
        "RPT_DATA 2 \"Name\" 1 1 RULES MULTIPLE\nRPT_DATA_ITEM \"n\" GLOBAL \"Name\"\n"
        "RPT_DATA 3 \"Monthly\" 1 12 RULES MULTIPLE\nRPT_DATA_ITEM \"m\" RUNS \"Monthly\"\n"
        "RPT_DATA 4 \"First\" 1 1 RULES SINGLE\nRPT_DATA_ITEM \"f\" GLOBAL \"Site\"\n"
        "REPORT_END\n";
    auto r = Read(kDefs);
    FakeSource a, b, c;
    a.runs = b.runs = c.runs = 1;
    a.variables["Site"] = {Numbers(477, 1)};
    a.variables["Name"] = {Texts({"Office"})};
    a.variables["Monthly"] = {Numbers(100, 12)};
    b.variables["Site"] = {Numbers(431, 1)};
    b.variables["Name"] = {Texts({"Office dim"})};
    b.variables["Monthly"] = {Numbers(200, 12)};
    // The third run's results lack every variable.
    FakeProvider provider;
    provider.byRun = {{"runA", &a}, {"runB", &b}, {"runC", &c}};
    r->rulesetSources = &provider;

    EXPECT_EQ(r->LoadData("", "runA", 0), 0);
    EXPECT_EQ(r->LoadData("", "runB", 1), 0);
    // One run lacking its variables makes the whole load return -9, but the runs loaded before it
    // keep their values.
    EXPECT_EQ(r->LoadData("", "runC", 2), -9);
    // The placeholder for the missing run follows the kind of data already there: 0 among numbers
    // and "#Undef" among texts. Either way it fills one place, so position still tells the run.
    EXPECT_EQ(r->data[0]->items[0]->values, (std::vector<float>{477.0f, 431.0f, 0.0f}));
    EXPECT_EQ(r->data[1]->items[0]->texts, (std::vector<std::string>{"Office", "Office dim", "#Undef"}));
    const auto& monthly = *r->data[2]->items[0];
    // Data read by runs get no placeholder among the values, so there are 24 and not 36. The
    // failed run shows only as the third sub-entry, which carries the marker.
    ASSERT_EQ(monthly.values.size(), 24u);
    EXPECT_EQ(monthly.values[0], 100.0f);
    EXPECT_EQ(monthly.values[12], 200.0f);
    EXPECT_EQ(monthly.subEntries.size(), 3u);
    EXPECT_EQ(monthly.subEntries[2]->texts, (std::vector<std::string>{"#Undef"}));
    EXPECT_EQ(r->data[3]->items[0]->values, (std::vector<float>{477.0f}));
    // Every run was asked with its own path (three records of runs, one
    // "SINGLE" record of the first run).
    std::map<std::string, int> asked;
    for (const auto& choice : provider.asked) {
        EXPECT_EQ(choice.kind, reports::kSourceRunResults);
        ++asked[choice.runPath];
    }
    // The provider is asked once per record and run. The first run serves all four records, while
    // the later runs skip the "SINGLE" one, hence 4, 3 and 3.
    EXPECT_EQ(asked, (std::map<std::string, int>{{"runA", 4}, {"runB", 3}, {"runC", 3}}));

    // Cleared, the first run starts again.
    r->ClearData();
    // Another run can take the first place after clearing, and nothing of the earlier first run
    // remains.
    EXPECT_EQ(r->LoadData("", "runB", 0), 0);
    EXPECT_EQ(r->data[0]->items[0]->values, (std::vector<float>{431.0f}));
    EXPECT_EQ(r->data[1]->items[0]->texts, (std::vector<std::string>{"Office dim"}));

    // A parametric report's result set holds every column: read for the
    // first run only.
    auto p = Read(kDefs);
    // The same definitions are used again, so the category alone accounts for the different
    // behaviour.
    p->category = reports::kCategoryParametric;
    FakeSource set;
    set.runs = 2;
    set.variables["Site"] = {Numbers(10, 3)};
    set.variables["Monthly"] = {Numbers(100, 12), Numbers(200, 12)};
    FakeProvider one;
    one.source = &set;
    p->rulesetSources = &one;
    // The result is not checked: the set has no "Name" variable, so one record cannot be filled.
    p->LoadData("", "runA", 0);
    const std::size_t afterFirst = one.asked.size();
    p->LoadData("", "runB", 1);
    // An unchanged count proves that the second run did not even ask for a source, rather than
    // loading the data and dropping them.
    EXPECT_EQ(one.asked.size(), afterFirst);
    EXPECT_EQ(p->data[0]->items[0]->values, (std::vector<float>{10.0f, 11.0f, 12.0f}));
    // Both runs of the set, 2 x 12 values, came in with the first load.
    EXPECT_EQ(p->data[2]->items[0]->values.size(), 24u);
}

// The category is decided before the title: the same life-cycle title picks the analysis set in an
// analysis report and the life-cycle set in a run report. A run report with another title reads
// the run's own results, and there alone are the results read first and the set's name empty.
TEST(RulesetSource, ChosenByCategoryAndTitle) {
    struct Case {
        int category;
        const char* title;
        reports::RulesetSourceKind kind;
        const char* name;
        bool readFirst;
    } cases[] = {
        {reports::kCategoryParametric, "Anything", reports::kSourceParametric, "ParametricRunData", false},
        {reports::kCategoryAnalysis, "Life-Cycle Costs Summary", reports::kSourceAnalysis, "AnalysisRunData", false},
        {reports::kCategoryRun, "Life-Cycle Costs Summary", reports::kSourceLifeCycle, "LCCSummaryData", false},
        {reports::kCategoryRun, "Life-Cycle Savings Graph", reports::kSourceLifeCycle, "LCCSummaryData", false},
        {reports::kCategoryRun, "Life-Cycle Savings Comparison", reports::kSourceLifeCycle, "LCCSummaryData", false},
        {reports::kCategoryRun, "Monthly Energy", reports::kSourceRunResults, "", true},
    };
    for (const Case& c : cases) {
        const auto choice = reports::ChooseRulesetSource(c.category, c.title);
        EXPECT_EQ(choice.kind, c.kind) << c.title;
        EXPECT_EQ(choice.componentName, c.name) << c.title;
        EXPECT_EQ(choice.readResultsFirst, c.readFirst) << c.title;
    }
}

}  // namespace
