// Cells, lines, file tails, safe names, the run-message log and what a failing
// file leaves behind.
#include "exports/csv_output.h"
#include "exports/post_run_csv.h"
#include "model_fixture.h"
#include "platform/clock.h"
#include "platform/msgbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace exports;

namespace {

struct TempFolder : exports_test::TempFolder {
    TempFolder() : exports_test::TempFolder("exports-csv-") {}
};
using exports_test::ReadAll;

TEST(CsvLine, CellsAndNoTrailingCommas) {
    struct Case {
        CsvLine line;
        const char* text;
    };
    // Empty cells show only when a later cell follows, so trailing ones vanish and a line of four
    // empties is an empty string. 2.25 is an exact tie in binary and comes out as 2.2, rounded
    // half to even.
    const Case cases[] = {
        {CsvLine().Text("a").Empty(3), "\"a\""},
        {CsvLine().Empty().Text("b").Empty().Number("%.1f", 2.25), ",\"b\",,2.2"},
        {CsvLine().Empty().Bare("#").Text("He said \"hi\""), ",#,\"He said \"\"hi\"\"\""},
        {CsvLine().Number("%g", -99999.0).Number("%.0f", 0.4), "-99999,0"},
        {CsvLine().Empty(4), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.line.Str(), c.text);
}

TEST(CsvLine, SafeFileNames) {
    EXPECT_EQ(SafeFileNamePart("Elec Rate"), "Elec Rate");
    // The pair of dots gives two underscores and the slash a third; a single dot, as before the c
    // below, stays.
    EXPECT_EQ(SafeFileNamePart("../x/y\\z"), "___x_y_z");
    EXPECT_EQ(SafeFileNamePart("a..b.c"), "a__b.c");
}

TEST(RunMessages, AppendToLogOrBox) {
    std::string log;
    AppendRunMessage(true, log, "first");
    EXPECT_EQ(log, "first");
    AppendRunMessage(true, log, "two\nlines");
    const std::string indent = "\r\n" + std::string(20, ' ');
    EXPECT_EQ(log, "first" + indent + "two" + indent + "lines");
    // With the flag off the log must stay as it was and the text must reach exactly one captured
    // box.
    platform::ScopedMessageBoxCapture boxes;
    std::string untouched = "x";
    AppendRunMessage(false, untouched, "in a box");
    EXPECT_EQ(untouched, "x");
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].text, "in a box");
}

// The run time is formatted as local time, so the expected text holds only with TZ set to UTC.
TEST(FileTail, LocalTimeOfTheRun) {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    EXPECT_EQ(FormatRunTime(1767000000), "12/29/2025 @ 09:20:00");
}

TEST(GuardedFile, CannotOpenGivesItsMessage) {
    TempFolder dir;
    std::string log;
    // The missing parent folders make Open fail, so the empty body is never reached.
    EXPECT_FALSE(WriteGuardedFile(dir.file("no/such/folder.csv"), kEndUseFailures, true, log, [](CsvOutput&) {}));
    EXPECT_EQ(log, "Unable to open output EG_MoEU_ED CSV file.");
}

TEST(GuardedFile, FailurePartWayRemovesTheFile) {
    struct Case {
        int kind;
        const FileFailureTexts* texts;
        bool box;            // the failure is shown in a box under the title
        const char* message; // the log text or the box title
    };
    const Case cases[] = {
        {0, &kRateFailures, true, "Output Rate CSV File Error"},
        {1, &kHVACFailures, true, "HVAC Summary CSV File Error"},
        {2, &kEndUseFailures, false, "Unknown error writing output EG_MoEU_ED CSV file."},
    };
    for (const Case& c : cases) {
        // A new folder and log for each kind, so nothing from the case before can satisfy the
        // checks.
        TempFolder dir;
        const std::string path = dir.file("out.csv");
        std::string log;
        platform::ScopedMessageBoxCapture boxes;
        SetWriteFaultForTesting(2, c.kind);
        const bool ok = WriteGuardedFile(path, *c.texts, true, log, [](CsvOutput& out) {
            out.Write(CsvLine().Text("one"));
            out.Write(CsvLine().Text("two"));
        });
        // The fault is cleared before the checks, because a failing ASSERT leaves the test at once
        // and would skip a later reset.
        SetWriteFaultForTesting(0, 0);
        EXPECT_FALSE(ok);
        EXPECT_FALSE(fs::exists(path)) << c.kind;
        // logFlag is true throughout, yet kinds 0 and 1 end in a box: WriteGuardedFile uses the
        // log for exceptions it does not know by type, here kind 2.
        if (c.box) {
            ASSERT_EQ(boxes.requests().size(), 1u);
            EXPECT_EQ(boxes.requests()[0].caption, c.message);
            EXPECT_TRUE(log.empty());
        } else {
            EXPECT_EQ(log, c.message);
        }
    }
    // and a file written whole stays, with CR LF line ends
    TempFolder dir;
    std::string log;
    ASSERT_TRUE(WriteGuardedFile(dir.file("ok.csv"), kEndUseFailures, true, log, [](CsvOutput& out) {
        out.Write(CsvLine().Text("one").Number("%.0f", 2));
        out.WriteEmpty();
    }));
    // Number cells are unquoted, and WriteEmpty adds a line that is only CR LF.
    EXPECT_EQ(ReadAll(dir.file("ok.csv")), "\"one\",2\r\n\r\n");
}

}  // namespace
