// The batch driver headless over a recording host, on directives files
// written by hand; the expected logs and boxes are written from the file
// format, not from a run.
#include "runs/batch_driver.h"

#include "batch_test_support.h"

#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "platform/zq_text_file.h"
#include "util/ui_strings.h"

#include <gtest/gtest.h>

#include <regex>

using batchtest::Bin;

namespace {

// The trailing slash lets a test append a fixture's bare file name. RUNS_TESTS_DIR must be a
// string literal supplied by the build.
const std::string kFixtures = std::string(RUNS_TESTS_DIR) + "/batch/";

// Stands in for the program around the driver, with no window or document behind it. Log texts go
// to logged and not to calls, so the order of logging against the other steps is not visible in a
// calls comparison; the same holds for file errors, processed records and library requests. Cases
// inside one test start over by assigning a fresh RecordingHost, which resets the answers, the
// switches and the recordings together.
struct RecordingHost : runs::BatchHost {
    std::vector<std::string> calls;          // what the driver did, in order
    std::vector<std::string> logged;         // the logged texts (empty texts too)
    std::vector<std::string> boxes;          // message texts
    std::vector<std::string> fileErrors;     // reading error reports "title|text"
    std::vector<runs::BatchSimulationRecord> records;
    std::vector<int> answers;                // message answers, else the safe default
    bool document = true, saveOk = true, modified = false, reopenOk = true;
    std::string documentPath = "/projects/Start.zq2";
    int abortAtLog = -1;                     // the log call (0-based) from which on Log answers 1
    // The order is completed, failed, aborted. With two active records {0, 1, 0} becomes "2 batch
    // run(s) failed."
    int totals[3] = {1, 0, 0};               // added per processed record
    bool processRecords = true;              // false: the program's own placeholder
    // A negative result plays a generator that did not run: the progress callback is skipped and
    // Run is expected to answer 0 with a box. A result of 1 is counted in the summary as one
    // completed run.
    int libraryResult = -1;
    runs::WindowLibraryRequest library;

    // Answers are used up front first, one per box, so a test must queue them in the order the
    // boxes appear. Going on after a cancelled save and then declining the reopen question needs
    // {IDYES, IDNO}. Once the queue is empty, the answer is derived from the box's style.
    int Message(const std::string& text, unsigned style) override {
        boxes.push_back(text);
        calls.push_back("box");
        if (!answers.empty()) {
            const int a = answers.front();
            answers.erase(answers.begin());
            return a;
        }
        return platform::SafeDefaultAnswer(style);
    }
    bool HasDocument() override { return document; }
    std::string DocumentPath() override { return documentPath; }
    // False plays the user cancelling the save prompt, after which the driver asks whether to go
    // on without saving.
    bool PromptSaveModified() override {
        calls.push_back("save?");
        return saveOk;
    }
    bool IsDocumentModified() override { return modified; }
    void SetDocumentModified(bool m) override { calls.push_back(m ? "modified" : "unmodified"); }
    void SetViewDrawing(int f) override { calls.push_back("draw " + std::to_string(f)); }
    bool OpenDocumentFile(const std::string& path) override {
        calls.push_back("open " + path);
        return reopenOk;
    }
    // All five arguments are joined into one string, so a single comparison with kWindow checks
    // them together.
    void CreateProgressWindow(const std::string& title, bool smooth, const std::string& label,
                              const std::string& logPath, const std::string& abortText) override {
        calls.push_back("window " + title + "|" + (smooth ? "smooth" : "plain") + "|" + label + "|" + logPath + "|" +
                        abortText);
    }
    // The step count is appended only when it is not 0, which keeps plain log lines comparable as
    // plain text. The answer is worked out after the text is stored, so the size is already one
    // more than the call's index: with abortAtLog 2 the third call sees 3 > 2 and is the first to
    // answer 1.
    int Log(const std::string& text, int steps) override {
        logged.push_back(steps ? text + " [" + std::to_string(steps) + "]" : text);
        return abortAtLog >= 0 && static_cast<int>(logged.size()) > abortAtLog ? 1 : 0;
    }
    void SetProgressRange(int lower, int upper, int step) override {
        calls.push_back("range " + std::to_string(lower) + " " + std::to_string(upper) + " " + std::to_string(step));
    }
    void HideProgressWindow() override { calls.push_back("hide"); }
    void DestroyProgressWindow() override { calls.push_back("destroy"); }
    // Title and report text share one string; a test splits them at the first bar.
    void ReportFileException(const util::CZqFileException& e, const char* title) override {
        fileErrors.push_back(std::string(title) + "|" + e.ReportText());
    }
    // Adds the totals first and logs afterwards, so a record that answers with an abort is still
    // counted. Passing the Log answer to SetAbort is the path by which abortAtLog reaches the
    // driver. The 10 steps logged here match the progress range, which the driver sets to 10 per
    // active record.
    void ProcessBatchRecord(runs::CBatchDriver& driver, const runs::BatchSimulationRecord& r) override {
        if (!processRecords) {
            runs::BatchHost::ProcessBatchRecord(driver, r);
            return;
        }
        records.push_back(r);
        driver.AddTotals(totals[0], totals[1], totals[2]);
        driver.SetAbort(driver.Log("record " + std::to_string(r.recordLine), 10));
    }
    // The request is kept even when the result is a failure, so a test can look at what the driver
    // assembled. Progress is reported once, and only for a result of 0 or more.
    int GenerateWindowLibrary(const runs::WindowLibraryRequest& r,
                              const std::function<int(const std::string&, int)>& progress) override {
        library = r;
        if (libraryResult >= 0) progress("generating", 10);
        return libraryResult;
    }
};

class BatchDriver : public testing::Test {
protected:
    // Loaded once for the whole suite: the UI strings supply the reopen question and the ordinal
    // suffixes, and the Orlimo database is what the modification tables resolve their variables
    // against. Without either, comparisons further down would fail for reasons far from their
    // cause.
    static void SetUpTestSuite() {
        ASSERT_EQ(util::LoadUIStrings(Bin() + "/Screens/UIStrings.txt"), 1);
        ASSERT_EQ(ZIV_InitOrlimo((Bin() + "/Orlimo.bin").c_str(), 1), 1);
    }
    // Each run gets a new driver, while the host stays the fixture's and keeps recording across
    // runs until a test replaces it. The summary has to be copied here because the driver ends
    // with this function. The log path passed here is the one that kWindow expects.
    int Run(const std::string& path) {
        runs::CBatchDriver driver(host, path, "/logs/batch.log", "/logs/out.csv");
        const int r = driver.Run();
        summary = driver.SummaryText();
        return r;
    }
    // A directives file written into the scratch folder.
    int RunText(const std::string& text) { return Run(dir.Write("directives.csv", text)); }
    // A missing string becomes an empty one, since building a std::string from a null pointer is
    // undefined.
    std::string UI(int g, int i) { return util::GetUIString(g, i) ? util::GetUIString(g, i) : ""; }
    RecordingHost host;
    batchtest::ScratchDir dir{"batch-driver"};
    std::string summary;
};

// The CreateProgressWindow call as RecordingHost joins it: title, bar style, label, log path and
// abort text.
const char* kWindow =
    "window Batch Processing Status|smooth|Current Status:|/logs/batch.log|Aborting Batch Processing...";

TEST_F(BatchDriver, AVersion1FileRunsItsActiveRecordsInPass2) {
    EXPECT_EQ(Run(kFixtures + "simulation-v1.csv"), 1);
    // The flag 0 and 2 records are read and skipped, yet counted.
    ASSERT_EQ(host.records.size(), 2u);
    // recordLine is the place in the file's final section, not among the active records: the two
    // active records are 1 and 4 because the skipped 2 and 3 keep their numbers. Error texts and
    // the abort message use this number.
    EXPECT_EQ(host.records[0].recordLine, 1);
    EXPECT_EQ(host.records[0].source, "new");
    EXPECT_EQ(host.records[0].target, "Proj A");
    EXPECT_EQ(host.records[0].analysis, "Simulate");
    EXPECT_EQ(host.records[1].recordLine, 4);
    EXPECT_EQ(host.records[1].source, "Base\\Start");  // slashes become backslashes
    EXPECT_EQ(host.records[1].target, "Out\\Proj D");
    EXPECT_EQ(host.records[1].ruleset, "UNCHANGED");
    EXPECT_EQ(host.records[1].wizardFlag, 1);
    EXPECT_EQ(host.records[1].outputs, "CumCSV T24CSV");
    // The step counts in brackets come from the host's record step. The driver's own lines carry
    // none, so they do not move the progress bar.
    const std::vector<std::string> log = {"Initializing Batch Processing...",
                                          "record 1 [10]",
                                          "record 4 [10]",
                                          "----------",
                                          "Batch Processing Summary:",
                                          "   2 batch run(s) completed successfully."};
    EXPECT_EQ(host.logged, log);
    // The full order of a normal run. The modified flag is cleared and drawing switched off before
    // the window appears. The range follows once pass 1 has counted the active records: 2 records
    // at 10 steps give 0 to 20. Drawing is back on before the summary box, and the window is
    // hidden only after the box is answered. No "open" follows, because the default answer
    // declines the reopening.
    const std::vector<std::string> calls = {"save?", "unmodified", "draw 0", kWindow, "range 0 20 1", "draw 1", "box",
                                            "hide"};
    EXPECT_EQ(host.calls, calls);
    // The question about reopening the starting project belongs to the summary text and its box,
    // but it is absent from the log above.
    EXPECT_EQ(summary, "Batch Processing Summary:\n   2 batch run(s) completed successfully.\n" + UI(10, 151));
}

TEST_F(BatchDriver, TheSummaryLinesFollowTheTotalsAndTheReopenQuestion) {
    struct Case {
        int totals[3];
        int answer;
        bool reopenOk;
        std::vector<std::string> lines;
        std::vector<std::string> after;  // the calls after the summary box
    } cases[] = {
        {{1, 0, 0}, platform::IDNO, true, {"   2 batch run(s) completed successfully."}, {"hide"}},
        {{0, 1, 0}, platform::IDYES, true, {"   2 batch run(s) failed."}, {"open /projects/Start.zq2", "hide"}},
        {{0, 0, 1}, platform::IDYES, false, {"   2 batch run(s) aborted."}, {"open /projects/Start.zq2", "box", "hide"}},
        {{1, 1, 1},
         platform::IDNO,
         true,
         {"   2 batch run(s) completed successfully.", "   2 batch run(s) failed.", "   2 batch run(s) aborted."},
         {"hide"}},
    };
    // The fixture has two active records, so each total of 1 appears as 2 in its line, and a total
    // of 0 produces no line at all.
    for (const Case& c : cases) {
        host = RecordingHost();
        std::copy(std::begin(c.totals), std::end(c.totals), host.totals);
        // One answer is enough: it goes to the summary box. The box about a failed reopening, when
        // it comes, takes the default.
        host.answers = {c.answer};
        host.reopenOk = c.reopenOk;
        EXPECT_EQ(Run(kFixtures + "simulation-v1.csv"), 1);
        // The first five log lines are the same in each case: the initializing line, two records,
        // the dashes and the summary heading. The lines that depend on the totals begin at index
        // 5.
        std::vector<std::string> tail(host.logged.begin() + 5, host.logged.end());
        EXPECT_EQ(tail, c.lines);
        std::string text = "Batch Processing Summary:\n";
        for (const auto& l : c.lines) text += l + "\n";
        EXPECT_EQ(host.boxes.at(0), text + UI(10, 151));
        // The first box of a completed run is the summary, so what follows it shows the effect of
        // the answer: Yes opens the starting project, and a failed opening adds a second box
        // before the window is hidden.
        const auto box = std::find(host.calls.begin(), host.calls.end(), "box");
        EXPECT_EQ(std::vector<std::string>(box + 1, host.calls.end()), c.after);
        if (!c.reopenOk) EXPECT_EQ(host.boxes.at(1), "Error restoring original project data.");
    }
    // Without a starting project there is no question.
    host = RecordingHost();
    // An empty path means there is nothing to return to, so the summary ends after its totals.
    host.documentPath.clear();
    EXPECT_EQ(Run(kFixtures + "simulation-v1.csv"), 1);
    EXPECT_EQ(host.boxes.at(0), "Batch Processing Summary:\n   2 batch run(s) completed successfully.\n");
}

TEST_F(BatchDriver, TypesInAnyCaseAndTheTwoWordTypeIsAnError) {
    struct Case {
        const char* type;
        bool error;
    } cases[] = {{"simulation", false}, {"SIMULATION", false}, {"Simulation", false}, {"Window Library", true}};
    // An unknown type does not stop the batch: it is logged as a first-section error, the record
    // is still processed and Run answers 1. The accepted spelling of the library type is one word,
    // windowlibrary, so the two-word form falls into this case.
    for (const Case& c : cases) {
        host = RecordingHost();
        EXPECT_EQ(RunText(std::string("2, ") + c.type + "\n0\n0\n1, new, X, unchanged, 0, no, none\n-1\n"), 1);
        EXPECT_EQ(host.records.size(), 1u) << c.type;  // a simulation batch either way
        const bool logged = std::find(host.logged.begin(), host.logged.end(),
                                      std::string("Error in 1st section record 1:  Unrecognized Batch Type '") +
                                          c.type + "'") != host.logged.end();
        EXPECT_EQ(logged, c.error) << c.type;
    }
}

TEST_F(BatchDriver, TablesAreLoadedInPass1AndTheirRowsReachTheRecords) {
    EXPECT_EQ(Run(kFixtures + "simulation-tables.csv"), 1);
    ASSERT_EQ(host.records.size(), 2u);
    // A record holds one row id for each loaded table. The file names one Orlimo table, so each
    // list has one entry, and -1 is carried in the same way as a real id.
    EXPECT_EQ(host.records[0].orlimoRows, std::vector<int>{20});
    EXPECT_EQ(host.records[1].orlimoRows, std::vector<int>{-1});
    EXPECT_TRUE(host.records[0].vetraRows.empty());
}

TEST_F(BatchDriver, SecondSectionErrorsEndTheBatchEarlyWithABox) {
    // A table that can be opened but names a variable the database does not have, which separates
    // a reading failure from a missing file.
    dir.Write("Bad Table.csv", "1, Measure:NoSuch, 0, 1, Integer\n-1\n-1\n");
    // Each lists text holds the Orlimo count and names, then the Vetra count and names. "0, 2, ,
    // Bad Table" means no Orlimo table and two Vetra tables, the first one blank, hence "record 2"
    // and "(1 of 2)". The fields are read as a stream, so both lists may share a line. A bare name
    // such as Nope is looked up beside the directives file with .csv added.
    struct Case {
        const char* lists;
        std::string error;
    } cases[] = {
        {"1, , 0", "Error in 2nd section record 1:  Missing Orlimo data modification table (1 of 1)"},
        {"0, 2, , Bad Table", "Error in 2nd section record 2:  Missing Vetra data modification table (1 of 2)"},
        {"1, Nope, 0",
         "Error in 2nd section record 1:  Orlimo data modification table (1 of 1) file not found\n   " + dir.Folder() +
             "Nope.csv"},
        {"1, Bad Table, 0", "Error in 2nd section record 1:  'Unknown database variable 'Measure:NoSuch'' reading "
                            "modification table file\n   " +
                                dir.Folder() + "Bad Table.csv"},
    };
    for (const Case& c : cases) {
        host = RecordingHost();
        EXPECT_EQ(RunText(std::string("2, Simulation\n") + c.lists + "\n1, new, X, unchanged, 0, no, none\n-1\n"), 0);
        const std::vector<std::string> log = {"Initializing Batch Processing...", c.error};
        EXPECT_EQ(host.logged, log);
        // On this path the window is destroyed before the box, whereas a completed run hides it
        // after the box. No range is set, because the error ends the run in pass 1.
        const std::vector<std::string> calls = {"save?", "unmodified", "draw 0", kWindow, "draw 1", "destroy", "box"};
        EXPECT_EQ(host.calls, calls);
        EXPECT_EQ(host.boxes, std::vector<std::string>{c.error});
        EXPECT_TRUE(host.records.empty());
    }
}

TEST_F(BatchDriver, ASourceBeginningWithADigitIsAFileErrorWithItsPlace) {
    // A malformed field goes to ReportFileException and Run still answers 1 with a summary. The
    // second-section errors differ: they answer 0 and show a box of their own.
    EXPECT_EQ(Run(kFixtures + "digit-source.csv"), 1);
    ASSERT_EQ(host.fileErrors.size(), 1u);
    const std::string& e = host.fileErrors[0];
    EXPECT_EQ(e.substr(0, e.find('|')), "Batch Directives File Error");
    EXPECT_NE(e.find("digit-source.csv"), std::string::npos);
    EXPECT_NE(e.find("5"), std::string::npos);  // line 5
    EXPECT_NE(e.find("2001"), std::string::npos);
    EXPECT_TRUE(host.records.empty());  // pass 1 stopped: nothing processed
    // The summary of what was done: two record lines read, no totals.
    EXPECT_EQ(summary, "Batch Processing Summary:\n" + UI(10, 151));
}

TEST_F(BatchDriver, AFileEndingWithoutItsEndFlagSaysSo) {
    const std::string note =
        "The final section of the directives file ended without its -1 flag; no record was processed.";
    EXPECT_EQ(Run(kFixtures + "missing-end.csv"), 1);
    EXPECT_TRUE(host.records.empty());
    // The note stands between the dashes and the heading, and no total lines follow because
    // nothing was processed.
    const std::vector<std::string> log = {"Initializing Batch Processing...", "----------", note,
                                          "Batch Processing Summary:"};
    EXPECT_EQ(host.logged, log);
    // In the summary text a blank line sets the note apart from the heading; the log has no such
    // line.
    EXPECT_EQ(summary, note + "\n\nBatch Processing Summary:\n" + UI(10, 151));
    // An empty file: no record line at all.
    host = RecordingHost();
    // Without a single record line the summary is one fixed sentence, with neither heading nor
    // reopen question, and the missing end flag is not mentioned.
    EXPECT_EQ(RunText("; nothing but a comment\n"), 1);
    EXPECT_EQ(summary, "No batch records processed.");
    EXPECT_TRUE(host.fileErrors.empty());
}

TEST_F(BatchDriver, AnAbortStopsTheRecordsAndIsNamedWithItsOrdinal) {
    // Log calls: 0 initializing, 1 record 1, 2 record 4: the abort answers
    // from the second record's log on.
    host.abortAtLog = 2;
    EXPECT_EQ(Run(kFixtures + "simulation-v1.csv"), 1);
    // The abort is answered while the second active record is being logged, so that record has
    // already been stored and counted.
    EXPECT_EQ(host.records.size(), 2u);
    // The ordinal comes from the record's place in the file: the second processed record is the
    // 4th record line.
    const std::string aborted = "Batch processing aborted during the 4th batch record.";
    // Index 4 follows the initializing line, two records and the dashes, so the abort line stands
    // just before the summary heading.
    EXPECT_EQ(host.logged.at(4), aborted);
    EXPECT_EQ(summary.substr(0, aborted.size() + 2), aborted + "\n\n");
}

TEST_F(BatchDriver, OrdinalSuffixes) {
    const struct {
        int n;
        const char* suffix;
    } cases[] = {{1, "st"}, {2, "nd"}, {3, "rd"}, {4, "th"}, {10, "th"}, {11, "th"}, {12, "th"}, {13, "th"},
                 {21, "st"}, {22, "nd"}, {23, "rd"}, {101, "st"}, {111, "th"}, {112, "th"}, {213, "th"}};
    // BatchOrdinalIndex answers a position in UI string group 36, not the suffix itself. The last
    // digit picks the suffix except where the last two digits are 11, 12 or 13: 101 gives "st",
    // but 111 gives "th".
    for (const auto& c : cases) EXPECT_EQ(UI(36, runs::BatchOrdinalIndex(c.n)), c.suffix) << c.n;
}

TEST_F(BatchDriver, BeforeTheWindow) {
    // No directives file: nothing at all.
    EXPECT_EQ(Run(dir.Path("absent.csv")), 0);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(Run(""), 0);
    EXPECT_TRUE(host.calls.empty());
    const std::string file = kFixtures + "simulation-v1.csv";
    // The directives file exists this time, so the run gets as far as the document check and tells
    // the user before it stops.
    host.document = false;
    EXPECT_EQ(Run(file), 0);
    EXPECT_EQ(host.boxes, std::vector<std::string>{"Missing or Invalid Document."});
    // The save prompt cancelled, or the project still modified: the question;
    // No ends before anything changed.
    const std::string question =
        "Any edits made to the current project will be lost if you perform the batch processing.\n\nWould you still "
        "like to continue with the batch processing?";
    for (int variant = 0; variant < 2; ++variant) {
        host = RecordingHost();
        (variant == 0 ? host.saveOk : host.modified) = variant == 0 ? false : true;
        host.answers = {platform::IDNO};
        EXPECT_EQ(Run(file), 0);
        EXPECT_EQ(host.boxes, std::vector<std::string>{question});
        // There is no "unmodified" here: the flag is cleared only after the user agrees to go on,
        // so declining leaves the project's state as it was.
        EXPECT_EQ(host.calls, (std::vector<std::string>{"save?", "box"}));
    }
    host = RecordingHost();
    host.saveOk = false;
    // The first answer accepts losing the edits, the second declines to reopen the starting
    // project after the summary.
    host.answers = {platform::IDYES, platform::IDNO};
    EXPECT_EQ(Run(file), 1);
    EXPECT_EQ(host.records.size(), 2u);
}

TEST_F(BatchDriver, TheProgramsOwnRecordStepProcessesEachRecord) {
    // Without a document behind the host the new project cannot be made:
    // each record says so and asks whether to go on (OK twice).
    host.processRecords = false;
    // One OK for each record's error box. The summary box comes third and takes the default
    // answer.
    host.answers = {platform::IDOK, platform::IDOK};
    EXPECT_EQ(Run(kFixtures + "simulation-v1.csv"), 1);
    EXPECT_EQ(host.logged.at(1), "----------");
    // Progress counts active records, "1 of 2", while the error boxes below name the record's
    // place in the file, so the second active record appears there as record 4.
    EXPECT_EQ(host.logged.at(2), "Beginning processing of record 1 of 2...");
    EXPECT_EQ(host.logged.at(3), "   Proj A");
    ASSERT_EQ(host.boxes.size(), 3u);
    EXPECT_NE(host.boxes[0].find("Error in final section record 1:  Unable to create new project"), std::string::npos);
    EXPECT_NE(host.boxes[1].find("Error in final section record 4:  Existing project file not found"),
              std::string::npos);
    EXPECT_NE(summary.find("2 batch run(s) failed."), std::string::npos);
}

// The window-library batch: the lengths at and over their limits.
std::string LibraryText(const std::string& category, const std::string& entry, const std::string& d1,
                        const std::string& d2, const std::string& units = "ENGLISH") {
    // The second section holds four numbered settings: report file, library file, library name and
    // units. The one record after them is active (flag 1) and has category, entry name and two
    // descriptions; the closing -1 is needed for it to be processed.
    return "2, windowlibrary\n1, report.txt\n2, glass.lib\n3, Glass 2003\n4, " + units + "\n1, " + category + ", " +
           entry + ", " + d1 + ", " + d2 + "\n-1\n";
}

TEST_F(BatchDriver, WindowLibraryFieldLengths) {
    // The report has to exist, or the run would end with the report-not-found error before any
    // length is checked.
    dir.Write("report.txt", "report\n");
    // Each value is exactly at its limit: 16, 1 + 31 = 32, and 79 characters. The entry name opens
    // with a digit on purpose, so the passing case also shows that a digit is allowed here, unlike
    // at the start of a simulation record's source.
    const std::string c16(16, 'c'), e32 = "2" + std::string(31, 'e'), d79(79, 'd');
    // Each failing case changes one field, by one character for the lengths, so the message can be
    // tied to it. The units are compared with case: "Metric" is refused although batch types are
    // accepted in any case.
    struct Case {
        std::string text;
        std::string error;
    } cases[] = {
        {LibraryText(c16, e32, d79, d79), ""},
        {LibraryText(c16 + "x", e32, d79, d79),
         "Error in last section record 1:  Category Name '" + c16 + "x' too long - must be <= 16 characters."},
        {LibraryText(c16, e32 + "x", d79, d79),
         "Error in last section record 1:  Library Entry Name '" + e32 + "x' too long - must be <= 32 characters."},
        {LibraryText(c16, e32, d79 + "x", d79),
         "Error in last section record 1:  Description #1 field '" + d79 + "x' too long - must be <= 79 characters."},
        {LibraryText(c16, e32, d79, d79 + "x"),
         "Error in last section record 1:  Description #2 field '" + d79 + "x' too long - must be <= 79 characters."},
        {LibraryText(c16, e32, d79, d79, "Metric"),
         "Error in 2nd section:  Vetra Library Units 'Metric' not valid - must be either 'ENGLISH' or "
         "'METRIC'"},
    };
    for (const Case& c : cases) {
        host = RecordingHost();
        // The generator is set to succeed, so a failing run can only come from the checks on the
        // directives.
        host.libraryResult = 1;
        const int r = RunText(c.text);
        if (c.error.empty()) {
            EXPECT_EQ(r, 1);
            EXPECT_EQ(host.library.reportFile, dir.Folder() + "report.txt");
            EXPECT_EQ(host.library.libraryFile, dir.Folder() + "glass.lib");
            EXPECT_EQ(host.library.libraryName, "Glass 2003");
            EXPECT_EQ(host.library.entryNames, std::vector<std::string>{e32});
            // A library batch asks no reopen question.
            EXPECT_EQ(summary, "Batch Processing Summary:\n   1 batch run(s) completed successfully.\n");
        } else {
            // A field error ends the batch with a single box, and the same text is the last line
            // of the log.
            EXPECT_EQ(r, 0) << c.error;
            EXPECT_EQ(host.boxes, std::vector<std::string>{c.error});
            EXPECT_EQ(host.logged.back(), c.error);
        }
    }
}

TEST_F(BatchDriver, WindowLibraryWithoutItsReportOrItsGenerator) {
    host.libraryResult = -1;
    // The scratch folder has no report.txt in this test, and the check comes before the generator
    // is called.
    EXPECT_EQ(RunText(LibraryText("c", "e", "d", "d")), 0);
    EXPECT_EQ(host.boxes, std::vector<std::string>{"Error in 2nd section:  Window Report file not found\n   " +
                                                   dir.Folder() + "report.txt"});
    // The shipped fixture, its report beside it; the program cannot
    // generate libraries yet: the batch ends naming the missing operation.
    host = RecordingHost();
    EXPECT_EQ(Run(kFixtures + "window-library.csv"), 0);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_NE(host.boxes[0].find("Dmil_GenerateWindowLibrary"), std::string::npos);
    // The box is the last call, so the progress window is already destroyed when the user reads
    // it, as with the other early endings.
    EXPECT_EQ(host.calls.back(), "box");
    EXPECT_NE(std::find(host.calls.begin(), host.calls.end(), "destroy"), host.calls.end());
    // With a generator: 1 of the 1 active records written, the range set.
    host = RecordingHost();
    host.libraryResult = 1;
    EXPECT_EQ(Run(kFixtures + "window-library.csv"), 1);
    EXPECT_EQ(host.library.categories, std::vector<std::string>{"Category16chars!"});
    EXPECT_EQ(host.library.libraryName, "Glass Library 2003");
    // One active record gives a range of 10, the same 10 steps per record as in a simulation
    // batch.
    EXPECT_NE(std::find(host.calls.begin(), host.calls.end(), "range 0 10 1"), host.calls.end());
}

TEST(BatchPaths, AbsoluteAndFolder) {
    EXPECT_TRUE(runs::IsAbsoluteBatchPath("\\x"));
    EXPECT_TRUE(runs::IsAbsoluteBatchPath("/x"));
    EXPECT_TRUE(runs::IsAbsoluteBatchPath("C:\\x"));
    // A drive letter and colon are enough, even without a separator after them. The drive must be
    // a letter, so "1:x" below is relative.
    EXPECT_TRUE(runs::IsAbsoluteBatchPath("c:x"));
    EXPECT_FALSE(runs::IsAbsoluteBatchPath("x\\y"));
    EXPECT_FALSE(runs::IsAbsoluteBatchPath(""));
    EXPECT_FALSE(runs::IsAbsoluteBatchPath("1:x"));
    // The folder keeps its last separator, so a file name can be appended directly. Either kind of
    // slash ends it, and a bare file name gives an empty folder.
    EXPECT_EQ(runs::BatchFolderOf("/a/b\\c.csv"), "/a/b\\");
    EXPECT_EQ(runs::BatchFolderOf("c.csv"), "");
    EXPECT_EQ(runs::BatchLocalPath("a\\b/c"), "a/b/c");
}

}  // namespace

namespace {

// Every cut of a directives file and of a table ends cleanly: a reading
// error names the file, a cut inside the records says the end flag is
// missing, nothing hangs.
TEST_F(BatchDriver, EveryCutOfTheFilesEndsCleanly) {
    const std::string directives = batchtest::ReadAll(kFixtures + "simulation-tables.csv");
    const std::string table = batchtest::ReadAll(kFixtures + "Measure Values.csv");
    // The table stays whole during the first loop, so a failure there can only come from the cut
    // directives file.
    dir.Write("Measure Values.csv", table);
    // The loop stops before the last -1, because a text that includes it would be complete and its
    // records would rightly be processed.
    for (std::size_t cut = 0; cut < directives.rfind("-1"); ++cut) {
        host = RecordingHost();
        const int r = RunText(directives.substr(0, cut));
        // Both answers are possible: a cut in the table lists can end the batch early with 0,
        // while a cut in the records ends with a summary and 1.
        EXPECT_TRUE(r == 0 || r == 1);
        for (const std::string& e : host.fileErrors) EXPECT_NE(e.find("directives.csv"), std::string::npos) << e;
        EXPECT_TRUE(host.records.empty()) << cut;  // no cut file reaches pass 2
    }
    for (std::size_t cut = 0; cut < table.rfind("-1"); ++cut) {
        dir.Write("Measure Values.csv", table.substr(0, cut));
        // The first loop left a shortened directives.csv in the scratch folder, so the whole text
        // is written again before the table is tested.
        dir.Write("directives.csv", directives);
        host = RecordingHost();
        // A table cut at any point counts as not loaded, which is a second-section error: Run
        // answers 0 and the one box names the table.
        EXPECT_EQ(Run(dir.Path("directives.csv")), 0) << cut;
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_NE(host.boxes[0].find("Measure Values.csv"), std::string::npos) << host.boxes[0];
    }
}

}  // namespace
