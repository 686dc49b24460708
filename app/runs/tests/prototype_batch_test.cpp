// The prototype batch over a recording analysis: the directive records of
// each version, the values handed to each analysis, the time left, the
// cancel question, the reports and the workbook script (written out by hand
// below), the documentation folders and the results message.
#include "runs/prototype_batch.h"

#include "batch_test_support.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/zq_text_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

using batchtest::ReadAll;
using batchtest::ScratchDir;

constexpr std::int64_t kDay = 1797768000;  // 2026-12-20 12:00 UTC

// Stands in for the real host: it records what the batch passes to each analysis and plays back
// scripted outcomes. The per-run vectors are indexed by run; a run past the end of its vector gets
// the default, which is result 0, 60 seconds, no cancel and "Proto.bin".
struct Recorder : runs::PrototypeBatchHost {
    std::vector<runs::MeasureAnalysisCall> calls;
    std::vector<int> results;       // per run; 0 when not given
    std::vector<int> seconds;       // per run, the clock moves on by this much
    std::vector<bool> cancels;      // per run
    std::vector<std::string> prototypes;  // DEERProto:Prototype after each run
    bool reportOk = true;
    std::vector<std::string> boxes, fileErrors;
    // Replies to message boxes, used up from the front. Once the list is empty, each box is
    // answered with OK, so a test needs to script just the answers that differ.
    std::vector<int> answers;
    std::int64_t now = kDay;
    bool cancelled = false;

    bool HasAnalysis() const override { return true; }
    int PerformMeasureAnalysis(const runs::MeasureAnalysisCall& c) override {
        // Taken before the push, so it is the zero-based index of this run.
        const std::size_t i = calls.size();
        calls.push_back(c);
        // The run takes no real time. The fixed platform clock is moved on instead, so the time
        // left in the titles can be checked against exact durations. The clock goes on from `now`,
        // which keeps its value when one Recorder serves several batches.
        now += i < seconds.size() ? seconds[i] : 60;
        platform::SetFixedTime(now);
        // Set anew in each run, so a cancel scripted for run 2 does not carry over into run 3.
        cancelled = i < cancels.size() && cancels[i];
        return i < results.size() ? results[i] : 0;
    }
    bool AnalysisCancelled() const override { return cancelled; }
    long PrototypePropertyId() override { return 1000123; }
    std::string PrototypeText() override {
        // The call was already pushed, so the latest run is at size() - 1. With no call yet the
        // unsigned subtraction wraps to the largest value, which fails the range test below and
        // gives the default.
        const std::size_t i = calls.size() - 1;
        return i < prototypes.size() ? prototypes[i] : "Proto.bin";
    }
    // A refused report leaves the output vectors alone. Otherwise rows and tabs pair by position:
    // Spaces has 5 rows and Zones has 7.
    bool GenerateReport(const std::string&, const std::string& folder, const std::string& report, std::string&,
                        std::vector<unsigned long>& rows, std::vector<std::string>& tabs) override {
        if (!reportOk) return false;
        rows = {5, 7};
        tabs = {"Spaces", "Zones"};
        // The folder must end in a slash, because the name is joined on directly. Report "Abc" and
        // tab "Zones" give "Abc - CSVRpt - Zones.csv", the name pattern the workbook script opens.
        for (const std::string& t : tabs) std::ofstream(folder + report + " - CSVRpt - " + t + ".csv") << "x\n";
        return true;
    }
    int Message(const std::string& text, unsigned) override {
        boxes.push_back(text);
        if (answers.empty()) return platform::IDOK;
        const int a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    void ReportFileException(const util::CZqFileException& e, const char* title) override {
        // Kept as "title|line:column" without the file's path, so errors from two different
        // folders can be compared directly.
        fileErrors.push_back(std::string(title) + "|" + std::to_string(e.line()) + ":" + std::to_string(e.column()));
    }
};

// One batch setup with its own scratch folder and a clock starting at kDay. `dir` is declared
// first because the constructor body writes the report definition and the template into it.
struct Batch {
    ScratchDir dir{"pbatch"};
    runs::PrototypeBatchArgs args;
    platform::ScopedFixedTime clock{kDay};
    Batch() {
        args.a = 0;
        // The engine, weather and rates paths are just distinct texts: the Recorder starts no
        // engine, so the tests only check that each one arrives in its own argument.
        args.prototypeFolder = "/proto/";
        args.engineFolder = "/eng/";
        args.refrigerationEngineFolder = "/refg/";
        args.weatherFolder = "/wth/";
        args.ratesFolder = "/rates/";
        // The fixture names proc/ but does not create it. Later tests read files below it, so the
        // batch has to make the folder itself.
        args.processingFolder = dir.Folder() + "proc/";
        args.logFile = "unused.log";
        args.resultsFile = "/out/results.csv";
        args.hourlyFile = "/out/hourly.csv";
        args.versionText = "4.2.1";
        args.reportDefinition = dir.Write("def.txt", "Project:Name\n");
        args.workbookTemplate = dir.Write("Template Book.xls", "TEMPLATE");
    }
    // Writes the directives to batch.csv, replacing those of an earlier call, and runs the batch
    // on them. It returns the error count and keeps the documentation folder in docFolder.
    int Run(Recorder& r, const std::string& directives) {
        args.directivesFile = dir.Write("batch.csv", directives);
        // A start value no test expects, so a batch that never sets the count is noticed.
        int errors = -5;
        docFolder = runs::RunPrototypeBatch(r, args, &errors);
        return errors;
    }
    std::string docFolder;
};

// Five active records of version 3.
const char* kFive = "3\n1, 11,12,13,14,15,16,1,18,1\n1,21,22,23,24,25,26,0,28,0\n1,1,1,1,1,1,1,1,1,1\n"
                    "1,1,1,1,1,1,1,1,1,1\n1,1,1,1,1,1,1,1,1,1\n-1\n";

// Each version's record is fed in and the resulting call compared argument by argument. Version 1
// holds seven values after the flag, version 2 adds f7, and version 3 adds f6 as well. Values a
// version lacks get defaults: -1 for f6 and 0 for f7. So "11,12,13,14,15,18,19" in version 1 gives
// f6 = -1, f7 = 0, f8 = 18 and f9 = 19.
TEST(PrototypeBatch, RecordsOfEachVersionAndTheValuesEachAnalysisGets) {
    struct Case {
        const char* text;
        int runs;
        int f6, f7, f8, f9;  // of the first active record
    };
    // Records of 1 + 7, 1 + 8 and 1 + 9 integers; flag 0 and 5 read and
    // skipped; what follows -1 is never read.
    const Case cases[] = {
        {"1 ; version\n1, 11,12,13,14,15, 18,19\n0,9,9,9,9,9,9,9\n-1\n1,x", 1, -1, 0, 18, 19},
        {"2\n5,9,9,9,9,9,9,9,9\n1,11,12,13,14,15,17,18,0\n1,1,1,1,1,1,0,1,1\n-1", 2, -1, 17, 18, 0},
        {"3\n1,11,12,13,14,15,16,17,18,19\n-1\n", 1, 16, 17, 18, 19},
    };
    for (const Case& c : cases) {
        Batch b;
        Recorder r;
        EXPECT_EQ(b.Run(r, c.text), 0) << c.text;
        // Stops the test here on a mismatch, since calls[0] is read next and does not exist if no
        // run started.
        ASSERT_EQ(static_cast<int>(r.calls.size()), c.runs) << c.text;
        const runs::MeasureAnalysisCall& a = r.calls[0];
        EXPECT_EQ(a.a1, 0);
        // The first two values arrive in swapped places: a record starting 11,12 gives a2 = 12 and
        // a3 = 11.
        EXPECT_EQ(a.a2, 12);  // F2
        EXPECT_EQ(a.a3, 11);  // F1
        EXPECT_EQ(a.a4, 13);
        EXPECT_EQ(a.a5, 14);
        EXPECT_EQ(a.a6, 15);
        EXPECT_EQ(a.a7, "");
        EXPECT_EQ(a.a8, -1);
        EXPECT_EQ(a.a9, -1);
        EXPECT_EQ(a.a10, 0);
        EXPECT_EQ(a.a11, -99);
        EXPECT_EQ(a.a12, c.f6);
        EXPECT_EQ(a.a13, -1);
        // The joined text is empty only if all four arguments are empty.
        EXPECT_EQ(a.a14 + a.a15 + a.a23 + a.a31, "");
        EXPECT_EQ(a.a16, "/proto/");
        EXPECT_EQ(a.a17, -1L);
        // One comparison checks the four folders and their order. The doubled slashes come from
        // each path both starting and ending with one.
        EXPECT_EQ(a.a18 + a.a19 + a.a20 + a.a21, "/eng//refg//wth//rates/");
        EXPECT_EQ(a.a22, b.args.processingFolder);
        EXPECT_EQ(a.a24, "/out/results.csv");
        // f7 works as a switch: a nonzero value such as 17 passes the hourly file's name, and 0
        // passes an empty name.
        EXPECT_EQ(a.a25, c.f7 ? "/out/hourly.csv" : "");
        EXPECT_EQ(a.a26, "DEER  -  Run 1 of " + std::to_string(c.runs));
        EXPECT_EQ(a.a27, c.f8);
        EXPECT_EQ(a.a28, "4.2.1");
        EXPECT_EQ(a.a29, 1);
        EXPECT_EQ(a.a30, -1);
        // Any nonzero f9 is reduced to 1, so 19 arrives as 1, while f8 above is passed on
        // unchanged.
        EXPECT_EQ(a.a32, c.f9 ? 1 : 0);
        EXPECT_EQ(r.boxes.back(), "Batch Processing Results:\n   " + std::to_string(c.runs) +
                                      " Record(s) Processed Successfully\n");
    }
}

TEST(PrototypeBatch, DamagedIntegerIsAFileErrorAfterTheRecordsDone) {
    Batch b;
    Recorder r;
    // Pass 1 meets the damage on line 3: no run starts.
    EXPECT_EQ(b.Run(r, "1\n1,1,1,1,1,1,1,1\n1,1,1,x,1,1,1,1\n-1\n"), 1);
    EXPECT_TRUE(r.calls.empty());
    ASSERT_EQ(r.fileErrors.size(), 1u);
    EXPECT_EQ(r.fileErrors[0].substr(0, r.fileErrors[0].find('|')), "Batch Directives File Error");
    // The part after the bar is "line:column". Only the line is compared, so the column may be
    // anything.
    EXPECT_EQ(r.fileErrors[0].substr(r.fileErrors[0].find('|') + 1, 2), "3:");
    // The results box still appears after the file error, with its heading and no counts.
    EXPECT_EQ(r.boxes.back(), "Batch Processing Results:\n");
    // A file without its closing flag is named with its place.
    Batch c;
    Recorder q;
    EXPECT_EQ(c.Run(q, "1\n1,1,1,1,1,1,1,1\n"), 1);
    // The missing flag is told in an ordinary message box, followed by the results box. That makes
    // at least two, with the fault first.
    ASSERT_GE(q.boxes.size(), 2u);
    EXPECT_NE(q.boxes[0].find("ends before its closing -1 flag"), std::string::npos);
    EXPECT_NE(q.boxes[0].find(c.args.directivesFile), std::string::npos);
}

// Directives handed over as text read as the same file would: the same
// analyses, the same messages, and a damaged text named by the name given
// with its line, with no file of that name anywhere.
TEST(PrototypeBatch, DirectivesFromTextReadAsTheFile) {
    // The three texts cover a sound batch, one without its closing flag and one with a damaged
    // integer, so success and both kinds of error are compared.
    for (const std::string text : {std::string(kFive), std::string("1\n1,1,1,1,1,1,1,1\n"),
                                   std::string("1\n1,1,1,1,1,1,1,1\n1,1,1,x,1,1,1,1\n-1\n")}) {
        Batch fromFile;
        Recorder a;
        // The run from the file supplies the expected values; nothing is written out by hand here.
        const int fileErrors = fromFile.Run(a, text);
        Batch fromText;
        Recorder b;
        // With the text given, this path serves as a name in the messages only. The file is never
        // written, and the check after the run shows that the batch does not create it either.
        fromText.args.directivesFile = fromText.dir.Path("not-written.csv");
        // Only a pointer is handed over, so the string must outlive the call. The loop variable
        // does.
        fromText.args.directivesText = &text;
        int errors = -5;
        runs::RunPrototypeBatch(b, fromText.args, &errors);
        EXPECT_FALSE(std::filesystem::exists(fromText.args.directivesFile));
        EXPECT_EQ(errors, fileErrors) << text;
        ASSERT_EQ(b.calls.size(), a.calls.size()) << text;
        for (std::size_t i = 0; i < a.calls.size(); ++i) {
            EXPECT_EQ(b.calls[i].a2, a.calls[i].a2);
            EXPECT_EQ(b.calls[i].a26, a.calls[i].a26);
        }
        EXPECT_EQ(b.fileErrors, a.fileErrors) << text;
        ASSERT_EQ(b.boxes.size(), a.boxes.size()) << text;
        for (std::size_t i = 0; i < a.boxes.size(); ++i) {
            std::string expected = a.boxes[i];
            // The two batches use different paths, so a box that quotes the directives file
            // differs in that one place. The file's path is swapped for the other name before
            // comparing; boxes without a path are compared as they are.
            const std::size_t at = expected.find(fromFile.args.directivesFile);
            if (at != std::string::npos) expected.replace(at, fromFile.args.directivesFile.size(), fromText.args.directivesFile);
            EXPECT_EQ(b.boxes[i], expected);
        }
    }
}

// The estimate is the average length of the runs so far, times the number of runs left plus one.
// After run 1 of 5 the factor is 5, after run 2 it is 4. The first and the last title carry no
// time, and neither does a title after a batch whose only finished run failed. From an hour up the
// text changes to hours and minutes, so 65 minutes reads 1:05.
TEST(PrototypeBatch, TimeLeftInTheTitles) {
    struct Case {
        const char* text;
        std::vector<int> results, seconds;
        std::vector<std::string> titles;
    };
    const char* three = "1\n1,1,1,1,1,1,1,1\n1,1,1,1,1,1,1,1\n1,1,1,1,1,1,1,1\n-1\n";
    // With two runs, the second is already the last, so no estimate is ever shown.
    const Case cases[] = {
        {"1\n1,1,1,1,1,1,1,1\n1,1,1,1,1,1,1,1\n-1\n", {}, {60, 60}, {"DEER  -  Run 1 of 2", "DEER  -  Run 2 of 2"}},
        // Three runs of 120 s: after run 1, 3 x 120 s = 6 minutes.
        {three, {}, {120, 120, 120}, {"DEER  -  Run 1 of 3", "DEER  -  Run 2 of 3  -  6 min. to go", "DEER  -  Run 3 of 3"}},
        {three, {1, 0, 0}, {120, 120, 120}, {"DEER  -  Run 1 of 3", "DEER  -  Run 2 of 3", "DEER  -  Run 3 of 3"}},
        // 5 x 90 s = 7.5 minutes, rounded to 8; 5 x 780 s = 65 minutes.
        {kFive, {}, {90}, {"DEER  -  Run 1 of 5", "DEER  -  Run 2 of 5  -  8 min. to go"}},
        {kFive, {}, {780}, {"DEER  -  Run 1 of 5", "DEER  -  Run 2 of 5  -  1:05 remaining"}},
        // Runs 1 and 2 of 90 s and 150 s: average 120 s, 4 x 120 s = 8 minutes.
        {kFive, {}, {90, 150}, {"DEER  -  Run 1 of 5", "DEER  -  Run 2 of 5  -  8 min. to go",
                                "DEER  -  Run 3 of 5  -  8 min. to go"}},
    };
    for (const Case& c : cases) {
        Batch b;
        Recorder r;
        r.results = c.results;
        r.seconds = c.seconds;
        b.Run(r, c.text);
        // A case may list just the leading titles. The {90} case gives two titles for five runs,
        // and the later runs fall back to 60 seconds without being checked.
        ASSERT_GE(r.calls.size(), c.titles.size());
        for (std::size_t i = 0; i < c.titles.size(); ++i) EXPECT_EQ(r.calls[i].a26, c.titles[i]);
    }
    // Called directly for the edges: a time of zero still gives a text with 0 minutes, while a
    // third argument equal to the second gives an empty text.
    EXPECT_EQ(runs::RemainingTimeText(1, 5, 4, 0, 0), "  -  0 min. to go");
    EXPECT_EQ(runs::RemainingTimeText(1, 5, 5, 0, 9), "");
}

// After a cancelled run the batch asks whether to go on with the rest. Cancel as the answer stops
// it; the cancelled run is counted as aborted by the user and not as an error, so the error count
// stays 0.
TEST(PrototypeBatch, CancelAsksAndCancelStops) {
    const char* four = "1\n1,1,1,1,1,1,1,1\n1,1,1,1,1,1,1,1\n1,1,1,1,1,1,1,1\n1,1,1,1,1,1,1,1\n-1\n";
    {
        Batch b;
        Recorder r;
        // Run 1 finishes and run 2 is cancelled, which leaves 4 - 2 = 2 runs for the question to
        // name.
        r.cancels = {false, true};
        r.answers = {platform::IDCANCEL};
        EXPECT_EQ(b.Run(r, four), 0);
        EXPECT_EQ(r.calls.size(), 2u);
        ASSERT_EQ(r.boxes.size(), 2u);
        EXPECT_EQ(r.boxes[0], "Press 'OK' to continue processing the remaining 2 of 4 runs, or\npress 'Cancel' to abort "
                              "all further batch processing.");
        EXPECT_EQ(r.boxes[1], "Batch Processing Aborted on or following run 2.\n\nBatch Processing Results:\n"
                              "   1 Record(s) Processed Successfully\n   1 Record(s) Aborted By User\n");
    }
    {
        Batch b;
        Recorder r;
        // Only run 4 of 4 is cancelled. Nothing remains to be continued, so the single box is the
        // results message.
        r.cancels = {false, false, false, true};
        b.Run(r, four);
        EXPECT_EQ(r.calls.size(), 4u);
        ASSERT_EQ(r.boxes.size(), 1u);  // no question after the last run
    }
}

// A cancelled run counts as aborted, a positive result as an error, and zero or a negative result
// as processed. The boxes leave out any line whose count is zero.
TEST(PrototypeBatch, ResultsMessageCounts) {
    struct Case {
        std::vector<int> results;
        std::vector<bool> cancels;
        int errors;
        std::string message;
    };
    const char* three = "1\n1,1,1,1,1,1,1,1\n1,1,1,1,1,1,1,1\n1,1,1,1,1,1,1,1\n-1\n";
    // In the second case 5 is the error, run 2 is the aborted one and -3 counts as processed. No
    // answer is scripted, so the question after run 2 gets OK and run 3 still takes place.
    const Case cases[] = {
        {{0, 2, 3}, {}, 2, "Batch Processing Results:\n   1 Record(s) Processed Successfully\n"
                          "   2 Record(s) Terminated Due To Errors\n"},
        {{5, 0, -3}, {false, true}, 1, "Batch Processing Results:\n   1 Record(s) Processed Successfully\n"
                                       "   1 Record(s) Terminated Due To Errors\n   1 Record(s) Aborted By User\n"},
    };
    for (const Case& c : cases) {
        Batch b;
        Recorder r;
        r.results = c.results;
        r.cancels = c.cancels;
        EXPECT_EQ(b.Run(r, three), c.errors);
        EXPECT_EQ(r.boxes.back(), c.message);
    }
    Batch b;
    Recorder r;
    // A file with only a skipped record gives the bare heading, while a file with no records at
    // all gives its own message.
    EXPECT_EQ(b.Run(r, "2\n0,1,1,1,1,1,1,1,1\n-1\n"), 0);
    EXPECT_EQ(r.boxes.back(), "Batch Processing Results:\n");
    Batch e;
    Recorder q;
    EXPECT_EQ(e.Run(q, "2\n-1\n"), 0);
    EXPECT_EQ(q.boxes.back(), "No batch records processed.");
}

// Each fault is met before any analysis: no file name, a name without a file, then a missing
// template. Each one gives an error count of 1, and the first two return an empty folder name.
TEST(PrototypeBatch, SetupErrorsStartNoRun) {
    Batch b;
    Recorder r;
    b.args.directivesFile.clear();
    int errors = 0;
    EXPECT_EQ(runs::RunPrototypeBatch(r, b.args, &errors), "");
    EXPECT_EQ(errors, 1);
    // The whole list is compared, so no results message may follow the setup error.
    EXPECT_EQ(r.boxes, std::vector<std::string>{"Error:  No batch directives CSV file specified."});
    b.args.directivesFile = b.dir.Path("none.csv");
    EXPECT_EQ(runs::RunPrototypeBatch(r, b.args, &errors), "");
    EXPECT_EQ(r.boxes.back(), "Error:  Batch directives CSV file not found: '" + b.dir.Path("none.csv") + "'.");
    b.args.workbookTemplate = b.dir.Path("missing.xls");
    // Run writes valid directives first, which leaves the missing template as the only fault.
    EXPECT_EQ(b.Run(r, kFive), 1);
    EXPECT_TRUE(r.calls.empty());
    // Only the first 56 characters are compared, which is why the text stops in the middle of a
    // word.
    EXPECT_EQ(r.boxes.back().substr(0, 56), "Unable to copy file into prototype documentation directo");
}

// Runs the same batch three times on one day to follow the folder names, the template copy, the
// reports and the script.
TEST(PrototypeBatch, DatedFoldersTemplateCopyAndReports) {
    Batch b;
    Recorder r;
    // The report takes the prototype's name without its extension, and a name without one is used
    // as it is. The third run ends with result 1, so its name must not reach the script.
    r.prototypes = {"Small Office.bin", "Abc", "Gone.bin"};
    r.results = {0, 0, 1};
    const char* three = "1\n1,1,1,1,1,1,1,1\n1,1,1,1,1,1,1,1\n1,1,1,1,1,1,1,1\n-1\n";
    b.Run(r, three);
    const std::string first = b.args.processingFolder + "Prototype Docu 2026-12-20/";
    EXPECT_EQ(b.docFolder, first);
    EXPECT_EQ(ReadAll(first + "Template Book.xls"), "TEMPLATE");
    EXPECT_TRUE(util::FileExists(first + "Small Office - CSVRpt - Zones.csv"));
    EXPECT_TRUE(util::FileExists(first + "Abc - CSVRpt - Spaces.csv"));
    const std::string script = ReadAll(first + "Orlimo CSVs to XLSs.vbs");
    EXPECT_NE(script.find("\"Small Office.xls\""), std::string::npos);
    EXPECT_NE(script.find("\"Abc.xls\""), std::string::npos);
    EXPECT_EQ(script.find("Gone"), std::string::npos);
    // The Recorder keeps its earlier calls, so these runs lie past the scripted vectors and use
    // the defaults. Its clock goes on as well, but nine runs of 60 seconds stay within the same
    // day, so only the number after the date changes.
    b.Run(r, three);
    EXPECT_EQ(b.docFolder, b.args.processingFolder + "Prototype Docu 2026-12-20 - 1/");
    r.reportOk = false;
    b.Run(r, three);
    EXPECT_EQ(b.docFolder, b.args.processingFolder + "Prototype Docu 2026-12-20 - 2/");
    EXPECT_FALSE(util::FileExists(b.docFolder + "Orlimo CSVs to XLSs.vbs"));  // no report, no script
}

// Fills every name the search can try, the plain one and the numbers 1 to 9999, then opens a
// single gap.
TEST(PrototypeBatch, FolderSearchEndsAt9999NamingTheLastTried) {
    ScratchDir dir("pdocu");
    const std::string base = dir.Folder() + "Prototype Docu 2026-12-20";
    std::filesystem::create_directory(base);
    for (int n = 1; n <= 9999; ++n) std::filesystem::create_directory(base + " - " + std::to_string(n));
    // Starts as true, so the false checked below must have been set by the search.
    bool found = true;
    // The date text is joined straight onto "Prototype Docu" and so brings its own leading space.
    EXPECT_EQ(runs::PrototypeDocuFolder(dir.Folder(), " 2026-12-20", found), base + " - 9999/");
    EXPECT_FALSE(found);
    // The batch shows it as a setup error and starts no run.
    Batch b;
    b.args.processingFolder = dir.Folder();
    Recorder r;
    EXPECT_EQ(b.Run(r, kFive), 1);
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(r.boxes, std::vector<std::string>{"Unable to find unique prototype documentation directory name:  '" +
                                                base + " - 9999/'."});
    // With only 5000 free the search returns it, so it takes the first gap and does not count on
    // from the highest number.
    std::filesystem::remove(base + " - 5000");
    EXPECT_EQ(runs::PrototypeDocuFolder(dir.Folder(), " 2026-12-20", found), base + " - 5000/");
    EXPECT_TRUE(found);
}

// The script's fixed head, as the file holds it.
const std::string kHead =
    "Public strPathToFiles\r\n\r\nMain\r\n\r\nSub Main()\r\n"
    "    Dim oExcel 'As Excel.Application\r\n    Dim oBookMain 'As Excel.Workbook\r\n"
    "    'Set oExcel = New Excel.Application\r\n    Set oExcel = CreateObject(\"Excel.Application\")\r\n"
    "    If oExcel Is Nothing Then\r\n        MsgBox \"Could not create Excel Application\", vbCritical\r\n"
    "        Exit Sub\r\n    End If\r\n\r\n    strPathToFiles = \"C:\\Docu\\\"\r\n\r\n";

// Builds the expected script lines for one tab. Tab(2, "Small Office", "Spc", 12) opens "Small
// Office - CSVRpt - Spc.csv" and copies A1:F12 to sheet 2. The CSV is the second open workbook
// beside the main one; closing it at the end of the block keeps the number 2 right for the next
// tab.
std::string Tab(int t, const std::string& report, const std::string& tab, int rows) {
    const std::string ts = std::to_string(t), r = std::to_string(rows);
    return "  ' Tab # " + ts + "\r\n    oExcel.Workbooks.Open strPathToFiles & \"" + report + " - CSVRpt - " + tab +
           ".csv\"\r\n    oExcel.Workbooks(2).Worksheets(1).Range(\"A1:F" + r + "\").Copy\r\n" +
           "    oBookMain.Worksheets(" + ts + ").Range(\"A1:F" + r + "\").PasteSpecial -4163\r\n" +
           "    oBookMain.Worksheets(" + ts + ").Name = \"" + tab + "\"\r\n" + "    oBookMain.Worksheets(" + ts +
           ").Activate\r\n" + "    oBookMain.Worksheets(" + ts + ").Range(\"E1\").Select\r\n" +
           "    oBookMain.Worksheets(" + ts + ").Range(\"E1\").Copy\r\n    oExcel.Workbooks(2).Close False\r\n\r\n";
}

// Writes the script into a scratch folder and returns its text with that folder replaced by
// C:\Docu\, so it can be compared with fixed text.
std::string WriteScript(const std::vector<runs::OrlimoCSVReportInfo>& reports, std::vector<std::string>& refused) {
    ScratchDir dir("pscript");
    std::string message;
    EXPECT_TRUE(runs::WriteWorkbookScript(dir.Folder(), "C:\\T\\Book.xls", reports, refused, message));
    // The script names the folder it is given; the head above names C:\Docu\.
    std::string text = ReadAll(dir.Folder() + "Orlimo CSVs to XLSs.vbs");
    const std::string folder = "\"" + dir.Folder() + "\"";
    // If the quoted folder is not in the script, find gives npos and replace throws, so a missing
    // folder line fails the test.
    text.replace(text.find(folder), folder.size(), "\"C:\\Docu\\\"");
    // No .part file may be left beside the finished script.
    EXPECT_FALSE(util::FileExists(dir.Folder() + "Orlimo CSVs to XLSs.vbs.part"));
    return text;
}

// Compares a whole script character by character, line ends included. Three of the template's 30
// sheets are used, so 27 are deleted, from 30 down to 4: going downwards keeps the numbers of the
// remaining sheets valid. DisplayAlerts is off meanwhile, because Excel would otherwise ask about
// each deletion.
TEST(WorkbookScript, OneReportOfThreeTabs) {
    std::vector<std::string> refused;
    const std::string got = WriteScript({{"Small Office", {4, 12, 9}, {"Proj", "Spc", "Zn"}}}, refused);
    const std::string want = kHead +
                             "  '---------------\r\n  ' Proto # 1\r\n  '---------------\r\n"
                             "    oExcel.Workbooks.Open \"C:\\T\\Book.xls\"\r\n    Set oBookMain = oExcel.Workbooks(1)\r\n\r\n" +
                             Tab(1, "Small Office", "Proj", 4) + Tab(2, "Small Office", "Spc", 12) +
                             Tab(3, "Small Office", "Zn", 9) +
                             "  ' Blast unused 27 tabs\r\n    oExcel.DisplayAlerts = False\r\n"
                             "    oBookMain.Worksheets(30).Delete\r\n    oBookMain.Worksheets(29).Delete\r\n"
                             "    oBookMain.Worksheets(28).Delete\r\n    oBookMain.Worksheets(27).Delete\r\n"
                             "    oBookMain.Worksheets(26).Delete\r\n    oBookMain.Worksheets(25).Delete\r\n"
                             "    oBookMain.Worksheets(24).Delete\r\n    oBookMain.Worksheets(23).Delete\r\n"
                             "    oBookMain.Worksheets(22).Delete\r\n    oBookMain.Worksheets(21).Delete\r\n"
                             "    oBookMain.Worksheets(20).Delete\r\n    oBookMain.Worksheets(19).Delete\r\n"
                             "    oBookMain.Worksheets(18).Delete\r\n    oBookMain.Worksheets(17).Delete\r\n"
                             "    oBookMain.Worksheets(16).Delete\r\n    oBookMain.Worksheets(15).Delete\r\n"
                             "    oBookMain.Worksheets(14).Delete\r\n    oBookMain.Worksheets(13).Delete\r\n"
                             "    oBookMain.Worksheets(12).Delete\r\n    oBookMain.Worksheets(11).Delete\r\n"
                             "    oBookMain.Worksheets(10).Delete\r\n    oBookMain.Worksheets(9).Delete\r\n"
                             "    oBookMain.Worksheets(8).Delete\r\n    oBookMain.Worksheets(7).Delete\r\n"
                             "    oBookMain.Worksheets(6).Delete\r\n    oBookMain.Worksheets(5).Delete\r\n"
                             "    oBookMain.Worksheets(4).Delete\r\n    oExcel.DisplayAlerts = True\r\n\r\n"
                             "    oBookMain.Worksheets(1).Activate\r\n"
                             "    oBookMain.SaveAs strPathToFiles & \"Small Office.xls\"\r\n"
                             "    oBookMain.Close False\r\n\r\n    oExcel.Quit\r\nEnd sub\r\n";
    EXPECT_EQ(got, want);
    EXPECT_TRUE(refused.empty());
}

// Covers both limits at once. The 31st tab has no sheet to go to and is left out, and with all 30
// sheets used there is no delete block. A report with an empty name is skipped but keeps its
// number, so the next one is headed Proto # 3.
TEST(WorkbookScript, ThirtyOneTabsAndASkippedReport) {
    runs::OrlimoCSVReportInfo big{"Big", {}, {}};
    std::string tabs;
    for (int t = 1; t <= 31; ++t) {
        // Each tab gets its own row count, t + 1, so a count paired with the wrong tab would show:
        // T1 copies A1:F2 and T30 copies A1:F31.
        big.rowCounts.push_back(static_cast<unsigned long>(t + 1));
        big.tabNames.push_back("T" + std::to_string(t));
        if (t <= 30) tabs += Tab(t, "Big", "T" + std::to_string(t), t + 1);
    }
    std::vector<std::string> refused;
    const std::string got = WriteScript({{"A", {2}, {"X"}}, {"", {3}, {"Y"}}, big}, refused);
    std::string deleteA = "  ' Blast unused 29 tabs\r\n    oExcel.DisplayAlerts = False\r\n";
    // Report A uses one sheet, so 30 - 1 = 29 deletions are expected, from sheet 30 down to 2.
    for (int i = 30; i >= 2; --i) deleteA += "    oBookMain.Worksheets(" + std::to_string(i) + ").Delete\r\n";
    deleteA += "    oExcel.DisplayAlerts = True\r\n\r\n";
    const std::string open = "    oExcel.Workbooks.Open \"C:\\T\\Book.xls\"\r\n    Set oBookMain = oExcel.Workbooks(1)\r\n\r\n";
    const std::string want = kHead + "  '---------------\r\n  ' Proto # 1\r\n  '---------------\r\n" + open +
                             Tab(1, "A", "X", 2) + deleteA +
                             "    oBookMain.Worksheets(1).Activate\r\n    oBookMain.SaveAs strPathToFiles & \"A.xls\"\r\n"
                             "    oBookMain.Close False\r\n\r\n"
                             "  '---------------\r\n  ' Proto # 3\r\n  '---------------\r\n" + open + tabs +
                             "    oBookMain.Worksheets(1).Activate\r\n    oBookMain.SaveAs strPathToFiles & \"Big.xls\"\r\n"
                             "    oBookMain.Close False\r\n\r\n    oExcel.Quit\r\nEnd sub\r\n";
    EXPECT_EQ(got, want);
}

// A quote inside a VBScript string is written twice; a single one would end the string and turn
// the rest of the name into statements. A line end cannot stand in such a string at all, so that
// report is refused by name while the others are still written.
TEST(WorkbookScript, QuotesAreDoubledAndLineEndsRefused) {
    std::vector<std::string> refused;
    const std::string got =
        WriteScript({{"Q\"x", {2}, {"a\" : CreateObject(\"WScript.Shell\").Run \"calc"}}, {"Bad\nName", {2}, {"t"}}},
                    refused);
    EXPECT_EQ(refused, std::vector<std::string>{"Bad\nName"});
    EXPECT_NE(got.find("    oBookMain.Worksheets(1).Name = \"a\"\" : CreateObject(\"\"WScript.Shell\"\").Run \"\"calc\"\r\n"),
              std::string::npos);
    EXPECT_NE(got.find("strPathToFiles & \"Q\"\"x.xls\""), std::string::npos);
    // The refused report leaves no trace in the script, not even a part of its name.
    EXPECT_EQ(got.find("Bad"), std::string::npos);
    // An independent tokenizer finds only the statements the script is made of.
    ScratchDir dir("ptok");
    const std::string file = dir.Write("s.vbs", got);
    // The path is put in single quotes so that the shell passes it on as one argument.
    const std::string cmd = std::string(RUNS_PYTHON) + " " + RUNS_TESTS_DIR + "/vbs_statements.py '" + file + "'";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    // A status of 0 means the tokenizer exited normally; the exact "ok" is checked as well, so a
    // tokenizer that prints nothing also fails.
    EXPECT_EQ(pclose(p), 0) << out;
    EXPECT_EQ(out, "ok\n") << out;
}

}  // namespace
