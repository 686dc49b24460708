// The results index: its bytes, its read rules, the atomic write and the
// addition of a real run.
#include "results/results_index.h"

#include "platform/msgbox.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using results::CZqResultsArray;
using testsupport::readRaw;
using testsupport::TempDir;
using testsupport::writeRaw;

namespace {

std::string fixture(const std::string& name) { return std::string(RESULTS_FIXTURES_DIR) + "/" + name; }

// The index of a hand-written fixture, in a fresh folder, with the files of
// the given run base names beside it.
struct IndexFolder {
    // Declared before index because the constructor body builds the path from it; the folder and
    // its contents belong to this object.
    TempDir dir{"termova_zqh_"};
    std::string index;
    IndexFolder(const std::string& fixtureName, std::initializer_list<const char*> runFiles) {
        // Whatever the fixture is called, its copy is named Office.zqh, so the project path
        // Office.zq2 leads to it. Working on a copy lets the tests rewrite the index without
        // touching the fixture.
        index = dir.file("Office.zqh");
        fs::copy_file(fixture(fixtureName), index);
        // The content does not matter. The files have to exist because Read drops an entry that
        // has no file of its base name.
        for (const char* f : runFiles) writeRaw(dir.file(f), "x");
    }
};

// Permission bits do not hold root back, so the tests that rely on chmod need another way to fail,
// or have to leave that part out.
bool runningAsRoot() { return ::geteuid() == 0; }

}  // namespace

TEST(ResultsIndexFormat, FieldsAsTheWriterLaysThemOut) {
    struct Case {
        std::string text, field;
    } cases[] = {
        {"Office", "\"Office\"   ,"},                   // six letters: 11 characters, three blanks
        {"", "\"\"         ,"},                         // empty text padded to width 10
        {"Baseline", "\"Baseline\" ,"},                 // 8 characters: exactly one blank
        {"Baseline Design", "\"Baseline Design\" ,"},   // longer: one blank
        {"a\"b", "\"a\"\"b\"     ,"},                   // an inner quote written twice
    };
    // Inner quotes are doubled and the outer ones added before the width is measured. The result
    // is padded to 10 characters, then a blank and the comma follow: a"b becomes 6 characters, 4
    // blanks of padding, 1 blank and the comma.
    for (const auto& c : cases) EXPECT_EQ(results::FormatQuotedField(c.text), c.field) << c.text;
    // Numbers are right-aligned in 8 characters, the minus sign included. A longer number is
    // written in full and pushes the comma to the right instead of being cut.
    EXPECT_EQ(results::FormatIntField(1), "       1,");
    EXPECT_EQ(results::FormatIntField(-1), "      -1,");
    EXPECT_EQ(results::FormatIntField(1700000000), "1700000000,");  // ten digits, no leading blank
    EXPECT_EQ(results::FormatIntField(-12345), "  -12345,");
}

TEST(ResultsIndexFormat, PathOfTheIndex) {
    EXPECT_EQ(results::ResultsIndexPath("/p/Office.zq2"), "/p/Office.zqh");
    // A dot in a folder name does not start an extension, so here the new one is appended. In the
    // next case just the last extension is replaced, and backslashes count as separators.
    EXPECT_EQ(results::ResultsIndexPath("/p/a.b/Office"), "/p/a.b/Office.zqh");
    EXPECT_EQ(results::ResultsIndexPath("C:\\P\\Office.v2.zq2"), "C:\\P\\Office.v2.zqh");
    // The folder keeps its closing slash, so a file name can be appended directly. A bare file
    // name gives an empty folder.
    EXPECT_EQ(results::IndexFolder("/p/Office.zqh"), "/p/");
    EXPECT_EQ(results::IndexFolder("Office.zqh"), "");
}

TEST(ResultsIndexFile, HandWrittenIndexReadAndWrittenBackIdentical) {
    // The second file differs in case from the entry's base name, and the three extensions differ.
    // An entry is kept for any file of its base name, compared without regard to case.
    IndexFolder f("office_runs.zqh", {"Office - Baseline Design.SIM", "office - run a.inp", "Office - Quote.zq2"});
    // Read before Write replaces the file, so the last check compares against the original bytes.
    const std::string before = readRaw(f.index);
    CZqResultsArray index(f.index);
    ASSERT_TRUE(index.Read());
    ASSERT_EQ(index.GetSize(), 3);
    EXPECT_EQ(index.m_sProjectTitle, "Office");
    EXPECT_EQ(index.GetAt(0)->m_sRunName, "Baseline Design");
    EXPECT_EQ(index.GetAt(0)->m_lRunTime, 1700000000);
    EXPECT_EQ(index.GetAt(1)->m_lRunTime, -12345);
    EXPECT_EQ(index.GetAt(2)->m_sRunName, "Say \"hi\"");
    // Read makes the array the owner of the entries it creates.
    EXPECT_EQ(index.GetAt(2)->m_pOwner, &index);
    // The text is compared before anything is written, which separates a fault in the layout from
    // one in the file handling.
    EXPECT_EQ(index.FormatText(), before);
    ASSERT_TRUE(index.Write());
    EXPECT_EQ(readRaw(f.index), before);
}

TEST(ResultsIndexFile, PythonWriterWritesTheSameBytes) {
    const char* python = std::getenv("PYTHON3");
    // The interpreter comes from the environment. Without PYTHON3 the test fails rather than being
    // skipped.
    ASSERT_NE(python, nullptr);
    TempDir dir("termova_zqh_py_");
    CZqResultsArray index(dir.file("Office.zqh"), "Office");
    index.Append(std::make_unique<results::CZqResultsEntry>("Baseline Design", "Office - Baseline Design", 1700000000, nullptr));
    index.Append(std::make_unique<results::CZqResultsEntry>("Run A", "Office - Run A", -12345, nullptr));
    index.Append(std::make_unique<results::CZqResultsEntry>("Say \"hi\"", "Office - Quote", 3600, nullptr));
    // This entry has a base name shorter than the padding width and a run time of zero. The
    // fixture does not hold it, so the second script call below leaves it out.
    index.Append(std::make_unique<results::CZqResultsEntry>("Short", "Base", 0, nullptr));
    const std::string out = dir.file("py.zqh");
    // The single quotes keep the shell from splitting names at their blanks and let the double
    // quotes in Say "hi" through unchanged.
    const std::string cmd = std::string(python) + " " + RESULTS_TESTS_DIR + "/write_zqh.py '" + out +
                            "' Office 'Baseline Design' 'Office - Baseline Design' 1700000000 'Run A' 'Office - Run A' "
                            "-12345 'Say \"hi\"' 'Office - Quote' 3600 Short Base 0";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(readRaw(out), index.FormatText());
    // and the hand-written fixture is what both writers make of its entries
    const std::string first3 = dir.file("py3.zqh");
    const std::string cmd3 = std::string(python) + " " + RESULTS_TESTS_DIR + "/write_zqh.py '" + first3 +
                             "' Office 'Baseline Design' 'Office - Baseline Design' 1700000000 'Run A' 'Office - Run A' "
                             "-12345 'Say \"hi\"' 'Office - Quote' 3600";
    ASSERT_EQ(std::system(cmd3.c_str()), 0);
    EXPECT_EQ(readRaw(first3), readRaw(fixture("office_runs.zqh")));
}

// Two kinds of failure are told apart. Without the end marker, Read returns false but keeps the
// entry it has read and shows no box. A malformed line returns false, leaves no entries and shows
// one box.
TEST(ResultsIndexFile, ReadRules) {
    struct Case {
        const char* fixture;
        const char* skip;
        bool result;
        int entries;
        bool box;
    } cases[] = {
        {"comments_padding.zqh", nullptr, true, 1, false},
        {"ends_after_marker.zqh", nullptr, true, 1, false},
        {"no_end_marker.zqh", nullptr, false, 1, false},
        {"no_runs.zqh", nullptr, true, 0, false},
        {"office_runs.zqh", "Baseline Design", true, 2, false},
        {"office_runs.zqh", "baseline design", true, 3, false},  // the skip name compared with case
        {"no_closing_quote.zqh", nullptr, false, 0, true},
        {"marker_not_number.zqh", nullptr, false, 0, true},
    };
    for (const auto& c : cases) {
        // Each base name used by the three runs has a file here, so a smaller count comes from the
        // read rules and not from a missing file.
        IndexFolder f(c.fixture, {"Office - Baseline Design.SIM", "Office - Run A.SIM", "Office - Quote.SIM"});
        platform::ScopedMessageBoxCapture boxes;
        CZqResultsArray index(f.index);
        EXPECT_EQ(index.Read(c.skip), c.result) << c.fixture;
        EXPECT_EQ(index.GetSize(), c.entries) << c.fixture;
        // An ASSERT, because the checks below index the first request.
        ASSERT_EQ(boxes.requests().size(), c.box ? 1u : 0u) << c.fixture;
        if (c.box) {
            EXPECT_EQ(boxes.requests()[0].caption, "CZqResultsArray::Read() Error") << c.fixture;
            EXPECT_NE(boxes.requests()[0].text.find("Office.zqh"), std::string::npos) << boxes.requests()[0].text;
            EXPECT_NE(boxes.requests()[0].text.find("2"), std::string::npos) << boxes.requests()[0].text;  // line 2
        }
    }
}

TEST(ResultsIndexFile, MissingFileIsFalseWithoutABox) {
    TempDir dir("termova_zqh_");
    platform::ScopedMessageBoxCapture boxes;
    CZqResultsArray index(dir.file("None.zqh"));
    EXPECT_FALSE(index.Read());
    EXPECT_TRUE(boxes.requests().empty());
    EXPECT_EQ(results::CountProjectResultsRuns(dir.file("None.zq2"), ""), 0);
}

TEST(ResultsIndexFile, EntriesWhoseFilesAreGoneAreDroppedAndLookupIgnoresCase) {
    // only the quote run's files remain, under another case
    IndexFolder f("office_runs.zqh", {"OFFICE - QUOTE.LST"});
    // Passing a title to the constructor takes precedence over the one stored in the file.
    CZqResultsArray index(f.index, "Given Title");
    ASSERT_TRUE(index.Read());
    ASSERT_EQ(index.GetSize(), 1);
    EXPECT_EQ(index.m_sProjectTitle, "Given Title");  // a title given is kept
    EXPECT_EQ(index.FindEntryByFile("office - quote"), index.GetAt(0));
    EXPECT_EQ(index.FindEntryByFile("Office - Run A"), nullptr);
    // a folder of the base name is no file of the run
    fs::remove(f.dir.file("OFFICE - QUOTE.LST"));
    // The folder's name would match the base name with an extension. The real file is removed
    // first, so this folder is the only possible match.
    fs::create_directory(f.dir.file("Office - Quote.d"));
    // Reading again into the same array replaces its entries; the quote entry from the first Read
    // must not survive.
    ASSERT_TRUE(index.Read());
    EXPECT_EQ(index.GetSize(), 0);
    EXPECT_EQ(results::CountProjectResultsRuns(f.dir.file("Office.zq2"), ""), 0);
}

TEST(ResultsIndexFile, IndexStoredUnderAnotherCaseIsTheOneRewritten) {
    TempDir dir("termova_zqh_case_");
    // On a case-sensitive file system Office.zqh does not exist here, so the index has to be found
    // by comparing names without case.
    fs::copy_file(fixture("office_runs.zqh"), dir.file("OFFICE.ZQH"));
    writeRaw(dir.file("Office - Run A.SIM"), "x");
    ASSERT_TRUE(results::AddRunToResultsIndex(dir.file("Office.zq2"), "", "New", "Office - Run A", 7));
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir.path)) (void)e, ++files;
    // The two files are the index and the one run file.
    EXPECT_EQ(files, 2);  // no second index beside it
    CZqResultsArray index(dir.file("OFFICE.ZQH"));
    ASSERT_TRUE(index.Read());
    // The new entry and Run A share a base name and both stay, so an entry is replaced by run
    // name, not by file. The other two entries are dropped for lack of files.
    ASSERT_EQ(index.GetSize(), 2);
    EXPECT_EQ(index.GetAt(0)->m_sRunName, "New");
    EXPECT_EQ(index.GetAt(1)->m_sRunName, "Run A");
}

TEST(ResultsIndexFile, FailedWriteLeavesThePreviousIndex) {
    IndexFolder f("office_runs.zqh", {"Office - Baseline Design.SIM"});
    const std::string before = readRaw(f.index);
    // Starts as true so that the check below can pass only if the call itself reported failure.
    bool added = true;
    if (!runningAsRoot()) {
        ::chmod(f.dir.path.c_str(), 0555);  // the folder made read-only
        // The index file is itself still writable; what the folder's mode prevents is creating or
        // renaming files in it. The mode is set back right after the call so that the folder can
        // be cleaned up.
        added = results::AddRunToResultsIndex(f.dir.file("Office.zq2"), "Office", "New", "Office - Baseline Design", 5);
        ::chmod(f.dir.path.c_str(), 0755);
    } else {
        // a read-only folder does not stop root: a file-size limit fails the write instead
        struct rlimit old {};
        ::getrlimit(RLIMIT_FSIZE, &old);
        // Going over the file-size limit raises SIGXFSZ, which ends the process by default. With
        // the signal ignored, the write returns an error instead.
        auto previous = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = old;
        // Just the soft limit is lowered, to fewer bytes than the index needs. It applies to the
        // whole process, so it is restored before any check can print.
        small.rlim_cur = 16;
        ::setrlimit(RLIMIT_FSIZE, &small);
        added = results::AddRunToResultsIndex(f.dir.file("Office.zq2"), "Office", "New", "Office - Baseline Design", 5);
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previous);
    }
    EXPECT_FALSE(added);
    EXPECT_EQ(readRaw(f.index), before);
    int files = 0;
    for (const auto& e : fs::directory_iterator(f.dir.path)) (void)e, ++files;
    // The index and the run file, as before the attempt.
    EXPECT_EQ(files, 2);  // no temporary file left behind
}

TEST(ResultsIndexFile, UnreadableIndexIsNeverReplaced) {
    // One fixture fails with a message box, the other silently after an entry was already read. In
    // both cases the addition must stop, or the rewrite would keep just the part that could be
    // read.
    for (const char* name : {"no_closing_quote.zqh", "no_end_marker.zqh"}) {
        IndexFolder f(name, {"Office - Baseline Design.SIM"});
        const std::string before = readRaw(f.index);
        platform::ScopedMessageBoxCapture boxes;
        EXPECT_FALSE(results::AddRunToResultsIndex(f.dir.file("Office.zq2"), "Office", "New", "Office - Baseline Design", 5))
            << name;
        EXPECT_EQ(readRaw(f.index), before) << name;
    }
    // Root can read a file whatever its mode, so the last case would not fail for it.
    if (runningAsRoot()) return;
    IndexFolder f("office_runs.zqh", {"Office - Baseline Design.SIM"});
    // Has to be read before the mode is set to 0, and compared again only once the mode is
    // restored.
    const std::string before = readRaw(f.index);
    ::chmod(f.index.c_str(), 0);
    EXPECT_FALSE(results::AddRunToResultsIndex(f.dir.file("Office.zq2"), "Office", "New", "Office - Baseline Design", 5));
    ::chmod(f.index.c_str(), 0644);
    EXPECT_EQ(readRaw(f.index), before);
}

// A real run: the office example run by the launcher in a project folder.
TEST(ResultsIndexRun, AddRunToResultsIndexEndToEnd) {
    TempDir dir("termova_zqh_run_");
    // The input carries the run's base name, so the files the run writes beside it are expected
    // under that name too.
    const std::string input = dir.file("Office - Baseline Design.inp");
    fs::copy_file(std::string(RESULTS_SOURCE_DIR) + "/examples/office.inp", input);
    // The launcher's output goes to a log in the folder, which is printed if the command fails.
    const std::string cmd = std::string("'") + RESULTS_RUNNAGATE + "' --quiet --no-progress --run-dir '" +
                            dir.path.string() + "' '" + input + "' '" + RESULTS_WEATHER + "' > '" +
                            dir.file("run.log") + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << readRaw(dir.file("run.log"));
    int runFiles = 0;
    for (const auto& e : fs::directory_iterator(dir.path))
        if (e.path().filename().string().rfind("Office - Baseline Design.", 0) == 0) ++runFiles;
    ASSERT_GT(runFiles, 1);  // the input and what the run wrote

    // Office.zq2 is not created here; its path just tells where the index belongs.
    const std::string project = dir.file("Office.zq2");
    ASSERT_TRUE(results::AddRunToResultsIndex(project, "Office", "Baseline Design", "Office - Baseline Design", 1767000000));
    CZqResultsArray index(dir.file("Office.zqh"));
    ASSERT_TRUE(index.Read());
    ASSERT_EQ(index.GetSize(), 1);
    EXPECT_EQ(index.m_sProjectTitle, "Office");
    EXPECT_EQ(index.GetAt(0)->m_sFileBaseName, "Office - Baseline Design");
    EXPECT_EQ(results::CountProjectResultsRuns(project, ""), 1);

    // a second run of another name goes first; the same name again replaces its entry
    writeRaw(dir.file("Office - Variant.inp"), "x");
    ASSERT_TRUE(results::AddRunToResultsIndex(project, "", "Variant", "Office - Variant", 1767000100));
    // The file must exist before the entry is read back, otherwise the entry would be dropped as
    // gone.
    fs::copy_file(input, dir.file("Office - Baseline Design 2.inp"));
    // Same run name, other base name: the old entry goes and the new one is put first. The order
    // changes from Variant, Baseline Design to Baseline Design, Variant.
    ASSERT_TRUE(results::AddRunToResultsIndex(project, "", "Baseline Design", "Office - Baseline Design 2", 1767000200));
    // The additions were made through the file, so this array sees them only after reading again.
    ASSERT_TRUE(index.Read());
    ASSERT_EQ(index.GetSize(), 2);
    EXPECT_EQ(index.GetAt(0)->m_sRunName, "Baseline Design");
    EXPECT_EQ(index.GetAt(0)->m_sFileBaseName, "Office - Baseline Design 2");
    EXPECT_EQ(index.GetAt(0)->m_lRunTime, 1767000200);
    EXPECT_EQ(index.GetAt(1)->m_sRunName, "Variant");
    EXPECT_EQ(index.m_sProjectTitle, "Office");  // an empty title keeps the stored one
    ASSERT_TRUE(results::AddRunToResultsIndex(project, "Office Renamed", "Variant", "Office - Variant", 1767000300));
    // A fresh array has no title of its own, so the title checked here must come from the file.
    CZqResultsArray renamed(dir.file("Office.zqh"));
    ASSERT_TRUE(renamed.Read());
    EXPECT_EQ(renamed.m_sProjectTitle, "Office Renamed");  // a given title replaces it
    // Adding Variant again moved it back to the front.
    EXPECT_EQ(renamed.GetAt(0)->m_sRunName, "Variant");

    // the variant's files deleted: gone at the next read
    fs::remove(dir.file("Office - Variant.inp"));
    ASSERT_TRUE(index.Read());
    ASSERT_EQ(index.GetSize(), 1);
    EXPECT_EQ(index.GetAt(0)->m_sRunName, "Baseline Design");
    EXPECT_EQ(results::CountProjectResultsRuns(project, "Office"), 1);
}
