// One record of a simulation batch, headless over a host that keeps its
// "projects" as small files, with the building database of the program.
// The expected logs, paths and result rows are written by hand from the
// record's steps and the result file formats, not from a run.
#include "runs/batch_record.h"

#include "runs/batch_driver.h"

#include "batch_test_support.h"

#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "util/ui_strings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

using batchtest::Bin;
using batchtest::ReadAll;

namespace {

// Runs batch records through the real driver and compares what came out with values written by
// hand. ProjectHost stands in for the program: it writes down the log texts, message boxes and
// calls it gets, answers with values a test has set beforehand, and saves each project as a
// one-line text file. The BatchRecord fixture writes a directives file, runs a driver over the
// host and copies the totals out. The tests then look at the order of the host's calls, the log,
// the boxes and the files left in the scratch folder. The building database is shared by the whole
// process, so a fresh project has to be made before each use.
struct ProjectHost : runs::BatchHost {
    std::vector<std::string> logged, boxes, calls;
    // Answers for the coming message boxes, used up from the front. A test that expects a question
    // queues its answer before the run.
    std::vector<int> answers;
    std::string root, compliance;
    int debug = 1;
    std::string documentPath;
    // Results by run base and result id; a missing entry reads nothing.
    std::map<std::pair<std::string, int>, std::vector<float>> results;
    // Looked up by name in ComplianceResult; a name without an entry reports false and leaves the
    // caller's value as it was.
    std::map<std::string, float> complianceValues;
    // Copied out whole by each RunSimulations call. In the measure test the 2 and 1 of {"", 2, 1,
    // 0} come back as the driver's Succeeded() and Failed().
    RunOutcome outcome{"", 1, 0, 0};
    std::vector<RunRequest> requests;
    bool complianceOk = true, validateOk = true, evalOk = true;
    int measureCount = 0;

    // The text is kept before an answer is chosen, so boxes holds the questions and the closing
    // summary in the order shown.
    int Message(const std::string& text, unsigned style) override {
        boxes.push_back(text);
        if (!answers.empty()) {
            const int a = answers.front();
            answers.erase(answers.begin());
            return a;
        }
        // With the queue empty the answer follows from the box's style, so a test without queued
        // answers still runs to its end.
        return platform::SafeDefaultAnswer(style);
    }
    bool HasDocument() override { return true; }
    std::string DocumentPath() override { return documentPath; }
    bool PromptSaveModified() override { return true; }
    bool IsDocumentModified() override { return false; }
    void SetDocumentModified(bool) override {}
    void SetViewDrawing(int) override {}
    void CreateProgressWindow(const std::string&, bool, const std::string&, const std::string&,
                              const std::string&) override {}
    int Log(const std::string& text, int steps) override {
        // A step count other than 0 is added to the text in brackets, so one string checks both.
        // An empty text with 1 step is kept as " [1]", a line the first record test expects.
        logged.push_back(steps ? text + " [" + std::to_string(steps) + "]" : text);
        return 0;
    }
    void SetProgressRange(int, int, int) override {}
    void HideProgressWindow() override {}
    void DestroyProgressWindow() override {}
    int BatchDebugID() override { return debug; }
    std::string ProjectsRoot() override { return root; }

    // Sets the database up from the program's Orlimo.bin and gives it one Project object, which
    // SaveProject later reads the name from. Objects made earlier in a test do not outlast this,
    // which is why the measure test needs a host that skips it.
    static void FreshProject() {
        ZIV_InitOrlimo((Bin() + "/Orlimo.bin").c_str(), 1);
        ZIV_CreateObject(ZIV_GetDBComponentID("Project"), "Project 1");
    }
    bool OpenDocumentFile(const std::string& path) override {
        calls.push_back("open " + path);
        // The call is already recorded at this point, so a failed open still shows in calls. The
        // check is on the real disk: a project opens only if an earlier step or record wrote its
        // file.
        if (!std::filesystem::exists(path)) return false;
        FreshProject();
        documentPath = path;
        return true;
    }
    void SetNewProjectMode(int mode) override { calls.push_back("mode " + std::to_string(mode)); }
    bool InitNewProject(const std::string& name, const std::string& folder) override {
        calls.push_back("new " + name + " in " + folder);
        FreshProject();
        return true;
    }
    // Writes the project name found in the database at the time of saving. A test that reads
    // "project Small" back therefore knows the name was set before the save, not after it.
    bool SaveProject(const std::string& path, bool withInput) override {
        calls.push_back(std::string("save ") + path + (withInput ? " +inp" : ""));
        std::string name;
        ZIV_SetDataString(ZIV_GetDatabaseID("Project:Name"), name);
        std::ofstream(path) << "project " << name << "\n";
        return true;
    }
    void SetDocumentPath(const std::string& path) override {
        calls.push_back("path " + path);
        documentPath = path;
    }
    std::string CompliancePath() override { return compliance; }
    bool LoadComplianceRuleset(const std::string& name, const std::string& path, std::string&) override {
        calls.push_back("ruleset " + name + " " + path);
        return true;
    }
    // The message is filled in even when the answer is true, so a caller has to go by the returned
    // value and not by the text.
    bool ValidateEEMRuns(std::string& message) override {
        message = "no valid measure runs";
        return validateOk;
    }
    bool EvalPostWizardRulelists() override { return evalOk; }
    void EvalRuleList(const std::string& name) override { calls.push_back("rules " + name); }
    bool GenerateVetraInputFromWizardData(const std::string& path, std::string& message) override {
        calls.push_back("generate " + path);
        message.clear();
        std::ofstream(path) << "input\n";
        return true;
    }
    void RunSimulations(const RunRequest& r, RunOutcome& o) override {
        calls.push_back("simulate " + std::to_string(r.runCount) + " " + std::to_string(r.runsToSimulate) + " flags " +
                        std::to_string(r.hourlyExportFlags));
        requests.push_back(r);
        // The request was copied just before this, so a test can check what was asked for apart
        // from what was answered.
        o = outcome;
    }
    // Fixed counts that come back in the expected log line "(2 'Sites', 730 records)".
    void GetVisExportCounts(int& sites, int& records) override {
        sites = 2;
        records = 730;
    }
    bool RunComplianceAnalysis(std::string& message, bool ecw) override {
        calls.push_back(ecw ? "compliance ecw" : "compliance");
        message = complianceOk ? "" : "compliance failed";
        return complianceOk;
    }
    std::string EngineFolder() override { return "/engine/"; }
    int GetSingleResult(const std::string& dir, const std::string& base, int id, float* values, int count) override {
        // Checked on every read: the folder must be the one EngineFolder gives out.
        EXPECT_EQ(dir, "/engine/");
        // Every slot gets -99999 first, so values the engine does not have stay recognisable. With
        // 12 stored values and a count of 13, the first 12 are copied, the last stays -99999 and
        // 12 is returned.
        for (int i = 0; i < count; ++i) values[i] = -99999.0f;
        auto it = results.find({base, id});
        if (it == results.end()) return 0;
        const int n = std::min(count, static_cast<int>(it->second.size()));
        for (int i = 0; i < n; ++i) values[i] = it->second[static_cast<size_t>(i)];
        return n;
    }
    bool ComplianceResult(const std::string& name, float& value) override {
        auto it = complianceValues.find(name);
        if (it == complianceValues.end()) return false;
        value = it->second;
        return true;
    }
    // A fixed time, so that a whole result row can be compared as text.
    std::string LocalTimeText() override { return "12/28/26 @ 09:00"; }
};

// GoogleTest builds a new fixture for each test, so the host and folder start empty. Within one
// test the host lives on over several RunRecords calls: its logs, boxes and calls pile up unless
// the test clears them, while the totals are those of the latest batch.
class BatchRecord : public testing::Test {
protected:
    // Runs once, ahead of the first test of this fixture. The BatchRecordNames tests are plain
    // TESTs and do without the string table.
    static void SetUpTestSuite() { ASSERT_EQ(util::LoadUIStrings(Bin() + "/Screens/UIStrings.txt"), 1); }
    void SetUp() override {
        ProjectHost::FreshProject();
        // Folder() ends in a slash, so names can be joined on directly. A host that is replaced
        // during a test loses both folders and needs SetUp again.
        host.root = dir.Folder() + "Projects/";
        host.compliance = dir.Folder() + "Compliance/";
        std::filesystem::create_directories(host.root);
        std::filesystem::create_directories(host.compliance);
        logPath = dir.Path("batch.log");
        resultsPath = dir.Path("results.csv");
    }
    // A directives file of version 1 with the given record lines.
    int RunRecords(const std::string& records) {
        // The "-1" line closes the record list. It is joined straight on, so the records passed in
        // must end with a line break or the last one would run into it.
        const std::string path = dir.Write("directives.csv", "1\n0\n0\n" + records + "-1\n");
        runs::CBatchDriver driver(host, path, logPath, resultsPath);
        const int r = driver.Run();
        // The driver is gone when this method returns, so its summary and counts are copied into
        // the fixture first. Order of the totals: succeeded, failed, aborted.
        summary = driver.SummaryText();
        totals[0] = driver.Succeeded();
        totals[1] = driver.Failed();
        totals[2] = driver.AbortedRuns();
        return r;
    }
    // The record's own log lines: from its first "----------" to the last
    // before the batch's closing one.
    std::vector<std::string> RecordLog() const {
        const auto first = std::find(host.logged.begin(), host.logged.end(), "----------");
        // Searching from the back finds the batch's closing separator. For a reverse iterator,
        // base() points one past the element found, so base() - 1 is the separator itself and
        // stays out of the copied range.
        const auto last = std::find(host.logged.rbegin(), host.logged.rend(), "----------");
        // The first test must come before the second: with no separator in the log, base() would
        // be the beginning and could not be stepped back. A single separator gives an empty list
        // as well.
        if (first == host.logged.end() || last.base() - 1 <= first) return {};
        return std::vector<std::string>(first, last.base() - 1);
    }
    batchtest::ScratchDir dir{"batch-record"};
    ProjectHost host;
    std::string logPath, resultsPath, summary;
    int totals[3] = {0, 0, 0};
};

// The table fixes the rules: "new" in any case yields 0 and empty results, slashes become
// backslashes, and a ".zq2" ending is not doubled. A bare name gets a folder of its own, so
// "Small" becomes "R/Small\Small.zq2", while a name with a drive or a leading slash is not put
// under the root.
TEST(BatchRecordNames, ResolveBatchProjectPath) {
    struct Case {
        const char *name, *path, *project;
        int result;
    } cases[] = {
        {"new", "", "", 0},
        {"NEW", "", "", 0},
        {"New", "", "", 0},
        {"Small", "R/Small\\Small.zq2", "Small", 1},
        {"Offices\\Small", "R/Offices\\Small.zq2", "Small", 1},
        {"Offices/Small", "R/Offices\\Small.zq2", "Small", 1},
        {"C:\\Runs\\Case1", "C:\\Runs\\Case1.zq2", "Case1", 1},
        {"C:/Runs/Case1", "C:\\Runs\\Case1.zq2", "Case1", 1},
        {"/srv/runs/Case1", "\\srv\\runs\\Case1.zq2", "Case1", 1},
        {"\\Runs\\Case1", "\\Runs\\Case1.zq2", "Case1", 1},
        {"Runs\\Case1", "R/Runs\\Case1.zq2", "Case1", 1},
        {"Case1.zq2", "R/Case1\\Case1.zq2", "Case1", 1},
        {"C:\\Runs\\Case1.ZQ2", "C:\\Runs\\Case1.zq2", "Case1", 1},
        // A colon not right before the first backslash is no drive.
        {"Runs:x\\A\\B", "R/Runs:x\\A\\B.zq2", "B", 1},
    };
    for (const Case& c : cases) {
        // Both start with leftover text, so the "new" rows prove that the outputs are emptied and
        // not just left alone.
        std::string path = "old", project = "old";
        EXPECT_EQ(runs::ResolveBatchProjectPath("R/", c.name, path, project), c.result) << c.name;
        EXPECT_EQ(path, c.path) << c.name;
        EXPECT_EQ(project, c.project) << c.name;
    }
}

TEST(BatchRecordNames, AnalysisCodesAndFileNames) {
    const std::pair<const char*, int> codes[] = {{"no", 0},        {"NO", 0},        {"simulate", 1}, {"Simulate", 1},
                                                 {"SIMWIZARD", 2}, {"SimEEMs", 3},   {"compliance", 4},
                                                 {"ecw", 5},       {"Simulation", 6}, {"", 6}};
    // Case does not matter in the command names. An unknown word and an empty one both give 6.
    for (const auto& c : codes) EXPECT_EQ(runs::BatchAnalysisCode(c.first), c.second) << c.first;
    EXPECT_EQ(runs::BatchT24Path("/runs/Batch.txt"), "/runs/Batch T24.csv");
    EXPECT_EQ(runs::BatchT24Path("Batch"), "Batch T24.csv");
    // The dot belongs to the folder, not to the file name, so nothing may be cut off there.
    EXPECT_EQ(runs::BatchT24Path("/runs.d/Batch"), "/runs.d/Batch T24.csv");
    EXPECT_EQ(runs::BatchRunBase("/p/Case1.zq2"), "/p/Case1");
}

TEST_F(BatchRecord, ANewProjectSimulatedWithItsThreeResultFiles) {
    const std::string base = host.root + "Offices/Small";
    std::vector<float> ee, ed, gd;
    // Thirteen values, each different, so a column taken from the wrong index shows. The row is
    // written in thousands: index 4 holds 5000 and appears as 5.
    for (int i = 0; i < 13; ++i) ee.push_back(1000.0f * static_cast<float>(i + 1));
    // Only twelve values here, so the total has to be summed: 0.5 to 11.5 makes 72. These are
    // written without scaling.
    for (int i = 0; i < 12; ++i) ed.push_back(static_cast<float>(i) + 0.5f);
    gd.assign(12, 2000.0f);
    host.results[{base + " - Baseline Design", 2305005}] = ee;
    host.results[{base + " - Baseline Design", 2305185}] = ed;
    host.results[{base + " - Baseline Design", 2306185}] = gd;
    EXPECT_EQ(RunRecords("1, new, Offices/Small, unchanged, 0, Simulate, CumCSV T24CSV Qz-Vis\n"), 1);
    const std::vector<std::string> expected = {
        "----------",
        "Beginning processing of record 1 of 1...",
        "   Offices\\Small",
        " [1]",
        "     calling:   pZqDoc->InitializeProjectAndVetraData()",
        "     back from: pZqDoc->InitializeProjectAndVetraData()",
        " [3]",
        "     saving project files",
        "Beginning simulation of record 1 of 1... [3]",
        "     simulating building",
        "     back from simulation",
        "   Qz-Vis export file written (2 'Sites', 730 records).",
        "     storing T24CSV output data",
        "     storing CumCSV output data",
        "     finished storing CumCSV data",
        "Record 1 of 1 completed processing. [3]",
        "     finished processing batch record",
    };
    EXPECT_EQ(RecordLog(), expected);
    // The record logs the name with a backslash, but the host gets paths with forward slashes. The
    // project is saved first and made the document's path after that, both before the simulation.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"mode 2", "new Small in " + host.root + "Offices/",
                                                    "save " + base + ".zq2 +inp", "path " + base + ".zq2",
                                                    "simulate 1 1 flags 2"}));
    // SaveProject creates no folders, so finding this file also shows that "Offices" was made
    // before the save.
    EXPECT_EQ(ReadAll(base + ".zq2"), "project Small\n");
    EXPECT_EQ(host.boxes.size(), 1u);  // the summary only
    EXPECT_EQ(totals[0], 1);
    // No T24 runs: no T24 file.
    EXPECT_FALSE(std::filesystem::exists(dir.Path("batch T24.csv")));
    // Columns Cool .. AreaLt, Total take the engine's indexes 4 5 8 3 9 10 7 6 11 2 1 0 12.
    std::string row = "\"12/28/26 @ 09:00\",\"Small.zq2\",\"\",\"\",\"\",\"\",0";
    row += ",5,6,9,4,10,11,8,7,12,3,2,1,13";
    // No entry was set for this group, and its -99999 marks are written as they are, not divided
    // by 1000 like real values.
    for (int i = 0; i < 13; ++i) row += ",-99999";
    row += ",4.5,5.5,8.5,3.5,9.5,10.5,7.5,6.5,11.5,2.5,1.5,0.5,72";
    for (int i = 0; i < 12; ++i) row += ",2";
    row += ",24";
    const std::string text = ReadAll(resultsPath);
    const size_t nl = text.find('\n');
    ASSERT_NE(nl, std::string::npos);
    // 58 commas part 59 columns: 7 leading ones and four groups of 13.
    EXPECT_EQ(std::count(text.begin(), text.begin() + static_cast<long>(nl), ','), 58);
    EXPECT_EQ(text.substr(0, 20), "Date-Time,Zq2Name,Na");
    // The program's text files end their lines with CR LF.
    EXPECT_EQ(text.substr(nl + 1), row + "\r\n");
    // A second batch appends its row under the one header.
    RunRecords("1, new, Offices/Small, unchanged, 0, Simulate, CumCSV\n");
    EXPECT_EQ(ReadAll(resultsPath), text + row + "\r\n");
}

TEST_F(BatchRecord, CumCSVWithoutOrBeyondItsFileIsARecordError) {
    struct Case {
        std::string results, error;
    } cases[] = {
        {"", "CumCSV output spcified but no CSV output filename was provided (record 1)."},
        {dir.Folder(), "Record 1 Error:  Unable to open CSV output file:\n   " + dir.Folder()},
    };
    for (const Case& c : cases) {
        host.boxes.clear();
        host.answers = {platform::IDOK};
        resultsPath = c.results;
        RunRecords("1, new, Out, unchanged, 0, Simulate, CumCSV\n");
        ASSERT_FALSE(host.boxes.empty());
        EXPECT_EQ(host.boxes[0], c.error + "\n\nPress 'OK' to continue or 'Cancel' to abort all further batch "
                                           "processing.");
        EXPECT_EQ(totals[0], 0);  // the run succeeded, the record failed
        EXPECT_EQ(totals[1], 1);
    }
}

TEST_F(BatchRecord, AnUnrecognisedCommandStillOpensTheProjectThenAsks) {
    host.answers = {platform::IDOK};
    // The returned 1 is not a sign of success: this record fails and the batch still returns it.
    // The counts tell the outcome.
    EXPECT_EQ(RunRecords("1, new, Case1, unchanged, 0, Simulation, none\n"), 1);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"mode 2", "new Case1 in " + host.root + "Case1/"}));
    ASSERT_EQ(host.boxes.size(), 2u);  // the question, then the summary
    EXPECT_EQ(host.boxes[0], "Error in final section record 1:  Unrecognized Analysis command 'Simulation'\n\nPress "
                             "'OK' to continue or 'Cancel' to abort all further batch processing.");
    EXPECT_EQ(totals[1], 1);
    const std::vector<std::string> log = RecordLog();
    // The last line of a record is "     finished processing batch record", so the completion line
    // is second from the end. It is logged for a failed record too.
    EXPECT_EQ(log.at(log.size() - 2), "Record 1 of 1 completed processing. [3]");
}

TEST_F(BatchRecord, RecordErrorsAndTheirTotals) {
    struct Case {
        const char* record;
        const char* error;
    } cases[] = {
        {"1, new, new, unchanged, 0, no, none",
         "Error in final section record 1:  New / Save As project or file name must be specified"},
        {"1, Missing, Out, unchanged, 0, no, none", "Error in final section record 1:  Existing project file not found"},
        {"1, /nowhere/prototype.inp, Out, unchanged, 0, no, none",
         "Error in final section record 1:  Non-.ZQ2 existing project not found:\n   /nowhere/prototype.inp\nThis "
         "entry must be in the form of a full path and filename."},
        {"1, new, Out, , 0, no, none", "Error in final section record 1:  Compliance ruleset file not found"},
        {"1, new, Out, unchanged, 0, SimEEMs, none", "Error in final section record 1:  No EEM runs defined"},
    };
    for (const Case& c : cases) {
        // A new host drops the boxes, answers and calls of the case before. SetUp must follow at
        // once, as the new host has no project or compliance folder yet.
        host = ProjectHost();
        SetUp();
        host.answers = {platform::IDOK};
        RunRecords(std::string(c.record) + "\n");
        ASSERT_FALSE(host.boxes.empty()) << c.record;
        // rfind with position 0 can match at the start only, so this checks the beginning of the
        // text and leaves the closing question out.
        EXPECT_EQ(host.boxes[0].rfind(c.error, 0), 0u) << host.boxes[0];
        EXPECT_EQ(totals[0], 0) << c.record;
        EXPECT_EQ(totals[1], 1) << c.record;
        // A measure run set-up that failed is not simulated.
        EXPECT_TRUE(host.requests.empty()) << c.record;
    }
}

TEST_F(BatchRecord, AnInputFileSourceIsCopiedAndAReplacementLogged) {
    const std::string source = dir.Write("office.inp", "office input\n");
    host.debug = 0;
    RunRecords("1, " + source + ", Offices/Small, unchanged, 0, no, none\n");
    // The source is an .inp file, yet the project ends up as Small.zq2; the copy keeps .inp and
    // lies next to it.
    const std::string target = host.root + "Offices/Small.zq2";
    const std::string copy = host.root + "Offices/Small.inp";
    // Copied beside the target under its own extension, opened, saved as the project.
    EXPECT_EQ(host.calls.at(0), "open " + copy);
    EXPECT_EQ(ReadAll(copy), "office input\n");
    EXPECT_EQ(ReadAll(target), "project Small\n");
    EXPECT_EQ(totals[0], 0);  // no analysis: nothing succeeded, nothing failed
    EXPECT_EQ(totals[1], 0);
    host.logged.clear();
    // The same record again: the copy from the first run is still there, so this time the
    // replacement is logged.
    RunRecords("1, " + source + ", Offices/Small, unchanged, 0, no, none\n");
    EXPECT_NE(std::find(host.logged.begin(), host.logged.end(), "   replaced existing file " + copy),
              host.logged.end());
    // The second record opens the first's project by name.
    host.calls.clear();
    // The source is now a name and not a full path. It resolves to Offices/Small.zq2 below the
    // root, the file the earlier records saved, and the result is saved under the new name.
    RunRecords("1, Offices/Small, Offices/Small2, unchanged, 0, no, none\n");
    EXPECT_EQ(host.calls.at(0), "open " + target);
    EXPECT_EQ(ReadAll(host.root + "Offices/Small2.zq2"), "project Small2\n");
}

TEST_F(BatchRecord, AnExistingRulesetIsLoaded) {
    // SetUp has already created the Compliance folder; Write would not create it.
    dir.Write("Compliance/T24N.bin", "rules");
    RunRecords("1, new, Out, T24N, 0, no, none\n");
    EXPECT_NE(std::find(host.calls.begin(), host.calls.end(),
                        "ruleset T24N " + host.compliance + "T24N.bin"),
              host.calls.end());
    EXPECT_TRUE(host.boxes.size() == 1u);  // the summary only
}

TEST_F(BatchRecord, ComplianceRecordsCountAndAbortedRunsAsk) {
    EXPECT_EQ(RunRecords("1, new, Out, unchanged, 0, Compliance, none\n"), 1);
    EXPECT_EQ(totals[0], 1);
    host.complianceOk = false;
    // Queued after the first batch, whose summary box would otherwise have used it up.
    host.answers = {platform::IDCANCEL};
    RunRecords("1, new, Out, unchanged, 0, ECW, none\n1, new, Other, unchanged, 0, no, none\n");
    // Box 0 is the summary of the first batch, as the host was not cleared, so the abort question
    // is at index 1.
    EXPECT_EQ(host.boxes.at(1), "1 batch simulation(s) aborted.\n\nPress 'OK' to continue or 'Cancel' to abort all "
                                "further batch processing.");
    EXPECT_EQ(totals[2], 1);
    // Cancel stopped the second record.
    EXPECT_EQ(std::count(host.logged.begin(), host.logged.end(), "Beginning processing of record 2 of 2..."), 0);
}

TEST_F(BatchRecord, MeasureRunsCountTheRunsToSimulate) {
    host.outcome = {"", 2, 1, 0};
    // A wizard and two measures, the second with a type of 0.
    RunRecords("1, new, Out, unchanged, 0, no, none\n");
    ZIV_CreateObject(ZIV_GetDBComponentID("MainWiz"), "Wiz");
    const int measure = ZIV_GetDBComponentID("Measure");
    ZIV_CreateObject(measure, "M1");
    ZIV_CreateObject(measure, "M2");
    const int one = 1;
    // The baseline and M1 are switched on for simulation. M2 gets neither a type nor a simulate
    // flag, so it counts as a run but not as one to simulate.
    Orbx_SetBDData(ZIV_GetDatabaseID("MainWiz:SimulateBaseline"), 0, &one, 0, -1, 7);
    Orbx_SetBDData(ZIV_GetDatabaseID("Measure:Type"), 0, &one, 0, 0, 7);
    Orbx_SetBDData(ZIV_GetDatabaseID("Measure:Simulate"), 0, &one, 0, 0, 7);
    runs::BatchSimulationRecord record;
    record.recordLine = 1;
    record.source = "new";
    record.target = "Eems";
    record.ruleset = "unchanged";
    record.analysis = "SimEEMs";
    record.outputs = "none";
    // The record's own step, on the database as it stands (no new project).
    struct KeepHost : ProjectHost {
        bool InitNewProject(const std::string&, const std::string&) override { return true; }
        bool OpenDocumentFile(const std::string&) override { return true; }
    } keep;
    // KeepHost is a separate object, so nothing set on the fixture's host reaches it. The
    // compliance folder can stay empty because the ruleset is "unchanged".
    keep.root = host.root;
    keep.outcome = {"", 2, 1, 0};
    keep.answers = {platform::IDOK};
    // No directives file is needed, since Run is not called and the record is handed over
    // directly.
    runs::CBatchDriver driver(keep, "", logPath, resultsPath);
    runs::ProcessSimulationRecord(driver, record);
    ASSERT_EQ(keep.requests.size(), 1u) << (keep.boxes.empty() ? "" : keep.boxes[0]);
    // One baseline and two measures make 3 runs.
    EXPECT_EQ(keep.requests[0].runCount, 3);
    EXPECT_TRUE(keep.requests[0].measureRuns);
    EXPECT_EQ(keep.requests[0].runsToSimulate, 2);  // the baseline and measure 1
    // A failed run without a record error is counted failed all the same.
    EXPECT_EQ(driver.Failed(), 1);
    EXPECT_EQ(driver.Succeeded(), 2);
}

TEST_F(BatchRecord, TheT24FileOverTwoBatches) {
    const std::string base = host.root + "Case1/Case1";
    // Made by hand because the .srp file below has to be there before any batch has run, and a
    // file stream does not create folders.
    std::filesystem::create_directories(host.root + "Case1");
    // Its content does not matter. The file marks the proposed building as a run with results; no
    // such file is made for the other building.
    std::ofstream(base + " - T24 Proposed Building.srp") << "x";
    std::vector<float> elec, fuel;
    for (int i = 0; i < 13; ++i) {
        // The first value, 100000 times 10.239, gives 1023900.062 instead of an even 1023900,
        // because the product is rounded to a 32-bit float.
        elec.push_back(100000.0f + static_cast<float>(i) * 1234.5f);
        fuel.push_back(1000.0f * static_cast<float>(i + 1));
    }
    host.results[{base + " - T24 Proposed Building", 2305005}] = elec;
    host.results[{base + " - T24 Proposed Building", 2306005}] = fuel;
    host.complianceValues["prvHtgEnergyUse"] = 12.345f;
    host.complianceValues["brvTotalDifference"] = -3.5f;
    // Lower case writes nothing.
    RunRecords("1, new, Case1, unchanged, 0, no, t24csv\n");
    EXPECT_FALSE(std::filesystem::exists(dir.Path("batch T24.csv")));
    RunRecords("1, new, Case1, unchanged, 0, no, T24CSV\n");
    RunRecords("1, new, Case1, unchanged, 0, no, T24CSV\n");
    // 10.239 as a 32-bit float times 32-bit values (worked out separately).
    // The format's blanks come before the 1st number and before each
    // group's total (the 13th, 26th, 39th and 52nd numbers).
    std::string expectedLine = "Case1,";
    {
        std::vector<std::string> nums;
        const char* e[] = {"1023900.062", "1036540.062", "1049180.125", "1061820.125", "1074460.250",
                           "1087100.250", "1099740.250", "1112380.375", "1125020.375", "1137660.500",
                           "1150300.500", "1162940.500", "1175580.625"};
        for (const char* s : e) nums.push_back(s);
        for (int i = 1; i <= 13; ++i) nums.push_back(std::to_string(i) + ".000");
        // The building without a results file fills its two groups of 13 with -999.000.
        for (int i = 0; i < 26; ++i) nums.push_back("-999.000");
        nums.push_back("12.35");
        // Of the 21 compliance numbers only the first and last were set on the host; the 19
        // between are printed as 0.00.
        for (int i = 0; i < 19; ++i) nums.push_back("0.00");
        nums.push_back("-3.50");
        for (size_t i = 0; i < nums.size(); ++i) {
            if (i == 0 || i == 12 || i == 25 || i == 38 || i == 51) expectedLine += " ";
            expectedLine += nums[i] + ",";
        }
    }
    const std::string text = ReadAll(dir.Path("batch T24.csv"));
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        const size_t nl = text.find('\n', at);
        // Cuts off the CR as well as the LF; the next line checks that the CR was really there.
        lines.push_back(text.substr(at, nl - at - 1));
        EXPECT_EQ(text[nl - 1], '\r');
        at = nl + 1;
    }
    // Three heading lines and two rows: the lower-case batch added nothing, and the second T24CSV
    // batch appended its row without repeating the headings.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].substr(0, 18), ",PROPOSED Building");
    EXPECT_EQ(std::count(lines[0].begin(), lines[0].end(), ','), 73);
    EXPECT_EQ(std::count(lines[1].begin(), lines[1].end(), ','), 73);
    EXPECT_EQ(lines[2].substr(0, 20), "RunName,Lights,TaskL");
    EXPECT_EQ(std::count(lines[2].begin(), lines[2].end(), ','), 73);
    EXPECT_EQ(lines[3], expectedLine);
    EXPECT_EQ(lines[4], expectedLine);
}

}  // namespace
