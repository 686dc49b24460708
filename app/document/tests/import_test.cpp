// The import pre-processor and the import into an open project, offscreen,
// on hand-written fixtures (tests/data). The expected ".imp" texts and ".log"
// lines are written out here from the rules of the pre-processor.
#include "document/batch_progress.h"
#include "document/dlg_file_new.h"
#include "document/file_commands.h"
#include "document/file_dialog.h"
#include "document/import.h"
#include "document/open_progress.h"
#include "document/zq2_doc.h"

#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "cindrel/reader.h"
#include "keyloom/keyloom.h"
#include "orlimo/orlimo.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "shell/app_context.h"
#include "shell/global_ids.h"
#include "shell/main_frame.h"
#include "shell/main_frame_private.h"
#include "util/ini_settings.h"
#include "util/ui_strings.h"

#include <QDialog>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "doc_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

using doctest::BinDir;

using doctest::ReadText;

// Splits at line feeds and drops one carriage return at the end of a line, so "a\r\nb\r\n" gives
// "a" and "b". A line feed at the end of the text adds no empty last element, which the size
// checks and whole-vector comparisons rely on.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream s(text);
    std::string line;
    while (std::getline(s, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

// 27 March 2009, noon UTC: the same day in every time zone of the test machines.
constexpr std::int64_t kMarch27 = 1238155200;

// Gives each test an open project named Base, read from base.inp in a folder of its own, with
// message boxes and progress windows scripted so that nothing waits for a user. The inherited part
// supplies boxes (texts shown), answers (replies to give) and BoxWith. Tests compare model,
// document flag, files and window counts with the state that SetUp leaves.
class ImportTest : public ::testing::Test, public doctest::ScriptedBoxes {
public:
    // The settings file must exist before the strings, the Orlimo data and the document are set
    // up, as the paths come from it. A failed ASSERT here ends SetUp and skips the test body, but
    // TearDown still runs, so that must cope with a half-built fixture.
    void SetUp() override {
        shell::ResetAppContext();
        dir_ = doctest::TestFolder("imp");
        fs::create_directories(dir_ / "Projects");
        WriteIni("");
        ASSERT_NE(util::LoadUIStrings(BinDir() + "/Screens/UIStrings.txt"), 0);
        ASSERT_EQ(ZIV_InitOrlimo((BinDir() + "/Orlimo.bin").c_str()), 1);
        std::string message;
        ASSERT_TRUE(shell::LoadOrlimoIDs(message)) << message;
        InstallBoxes();
        shell::g_bStartupComplete = 1;
        shell::g_strEditionTitle = "Termova";
        // No pause of the load-progress window waits for real time.
        shell::SetOpenProgressWindowHook([this](shell::COpenProgressWnd& w) {
            w.m_tickInterval = 0;
            ++progressWindows;
            // The callback lives in the window it refers to, so w is valid whenever it runs. In
            // the final phase it presses Continue itself; in an ordinary pause it does nothing and
            // lets the ticks run out.
            w.m_onPauseTick = [this, &w](int) {
                if (w.m_bFinalReview) {
                    ++finalReviews;
                    w.OnContinue();
                }
            };
        });
        doc_ = std::make_unique<shell::CZq2Doc>();
        // Commands the document would post are swallowed, because no main frame is there to
        // receive them.
        doc_->m_services.postCommand = [](int) {};
        ASSERT_EQ(doc_->InitNewProject("Base", nullptr, false), 0);
        project_ = doc_->PathName();
        // Cutting the last three characters turns "Base.zq2" into "Base.inp". The fixture replaces
        // the input file at that path before the read below, so the project's contents, such as
        // the space Office, come from base.inp.
        fs::copy_file(Data("base.inp"), project_.substr(0, project_.size() - 3) + "inp",
                      fs::copy_options::overwrite_existing);
        ASSERT_EQ(doc_->ReadInputFile(0, false, project_, false, true, -1, -1), 0);
        ASSERT_GT(KLOOMGetNumCommands(), 0);
        folder_ = fs::path(project_).parent_path().string() + "/";
        // Cleared after the read, so that a test which finds the flag set knows its own steps set
        // it.
        doc_->SetModifiedFlag(false);
        // The read above has already shown a window. Its count is moved to setupWindows and the
        // running count starts again at 0, so tests count only the windows they cause.
        setupWindows = progressWindows;
        progressWindows = 0;
    }
    // The hooks and services hold lambdas that capture the fixture or a test's locals, so they are
    // dropped first. The document goes before the Orlimo data is closed, and the folder goes last,
    // when nothing uses its files. Resetting doc_ is harmless if SetUp stopped before creating it.
    void TearDown() override {
        shell::SetFileDialogHook(nullptr);
        shell::ResetFileCommandServices();
        shell::g_nNewProjectChoice = 0;
        shell::g_nNewProjectWizardKind = -1;
        shell::SetOpenProgressWindowHook(nullptr);
        shell::SetBatchProgressWindowHook(nullptr);
        RemoveBoxes();
        doc_.reset();
        ZIV_CloseOrlimo();
        fs::remove_all(dir_);
    }
    // Writes the whole settings file anew, so preferences from an earlier call are gone, and then
    // points the settings code at it again. The text in extra follows the [files] section and must
    // therefore open with its own section header. The stream is a temporary that closes at the end
    // of its statement, so the file is complete before the paths are set.
    void WriteIni(const std::string& extra) {
        std::ofstream(dir_ / "termova.INI") << "[paths]\nProjectPath=" << (dir_ / "Projects").string()
                                            << "/\nKelvoPath=" << BinDir() << "/\n[files]\nRulesetFile=" << BinDir()
                                            << "/Rules/Startup.rul\n"
                                            << extra;
        util::InitINIFilePaths((dir_ / "termova").string());
        util::SetCurrentINIIndex(0);
    }
    static std::string Data(const std::string& name) { return std::string(DOC_TEST_DATA) + "/" + name; }
    // A fixture copied to the test's folder (the reader writes its error
    // listing beside the file it reads).
    std::string Copy(const std::string& name) const {
        const fs::path to = dir_ / name;
        fs::copy_file(Data(name), to, fs::copy_options::overwrite_existing);
        return to.string();
    }
    // Gives false both when there is no current model and when the model has no component of that
    // name; a reference above 0 means found.
    static bool Exists(const std::string& name) {
        return cindrel::CurrentModel() && cindrel::CurrentModel()->NameToReference(name) > 0;
    }
    // The log's lines without their time stamps.
    std::vector<std::string> LogLines(const std::string& path) const {
        // The pattern ends after the single blank behind the dashes, so a message keeps its own
        // indentation: "   skipping STOP" comes back with its three blanks. A line without a stamp
        // fails the test but is still returned unchanged, so the comparison that follows shows it
        // too.
        std::vector<std::string> out;
        const std::regex stamp(R"(^\d\d/\d\d/\d\d @ \d\d:\d\d -- )");
        for (const std::string& l : Lines(ReadText(path))) {
            EXPECT_TRUE(std::regex_search(l, stamp)) << l;
            out.push_back(std::regex_replace(l, stamp, ""));
        }
        return out;
    }
    // Turns a null string into an empty one, since building a std::string from a null pointer is
    // undefined.
    static std::string UI(int g, int i) {
        const char* s = util::GetUIString(g, i);
        return s ? s : "";
    }

    fs::path dir_;
    std::string project_, folder_;
    std::unique_ptr<shell::CZq2Doc> doc_;
    int progressWindows = 0, finalReviews = 0, setupWindows = 0;
};

// The statement words are matched in upper case only: "STOP" is skipped, "Stop" is not. For the
// command numbers the loop covers 0 to 100 and compares both ways, so a number wrongly added to a
// table fails just as one left out does.
TEST(ImportTables, Membership) {
    for (const char* w : {"INPUT", "LIST", "COMPUTE", "STOP"}) EXPECT_TRUE(shell::IsSkippedInputStatement(w)) << w;
    for (const char* w : {"input", "Stop", "END", "SPACE", ""}) EXPECT_FALSE(shell::IsSkippedInputStatement(w)) << w;
    const std::vector<int> always = {25, 26, 27, 31, 32};
    const std::vector<int> quiet = {4, 17, 18, 21, 22, 23, 24, 39, 42, 46, 59, 79, 81, 87, 88, 93};
    for (int c = 0; c <= 100; ++c) {
        EXPECT_EQ(shell::IsAlwaysSkippedCommand(c), std::find(always.begin(), always.end(), c) != always.end()) << c;
        EXPECT_EQ(shell::IsQuietMaximumCommand(c), std::find(quiet.begin(), quiet.end(), c) != quiet.end()) << c;
    }
}

// The suffix sequence against a Python rule that builds it by passes.
TEST(ImportNames, SuffixSequenceMatchesPython) {
    // The interpreter comes from the environment variable PYTHON3; without it the test fails
    // rather than passing unchecked.
    const char* python = std::getenv("PYTHON3");
    ASSERT_TRUE(python && *python);
    // Each pass adds 26 suffixes and then lengthens the prefix by one z: 0 is empty, 1 to 26 are a
    // to z, 27 is "za", 52 is "zz", 53 is "zza". The list grows 1, 27, 53, 79, 105, 131 and is cut
    // to 120. Angle brackets around each entry keep the empty suffix visible in the output.
    const std::string command = std::string(python) +
                                " -c \"import string\nseq=['']\np=''\nwhile len(seq)<120:\n"
                                "    seq+=[p+c for c in string.ascii_lowercase]\n    p+='z'\n"
                                "print('\\n'.join('<'+s+'>' for s in seq[:120]))\"";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_TRUE(pipe);
    std::string out;
    char buf[256];
    while (std::fgets(buf, sizeof buf, pipe)) out += buf;
    // An exit status of 0 shows that the script ran to its end, so a Python failure is reported
    // here and not as a wrong suffix.
    ASSERT_EQ(::pclose(pipe), 0);
    const std::vector<std::string> expected = Lines(out);
    ASSERT_EQ(expected.size(), 120u);
    for (int n = 0; n < 120; ++n) EXPECT_EQ("<" + shell::ImportNameSuffix(n) + ">", expected[n]) << n;
}

TEST_F(ImportTest, NameSkipsTakenImpAndLogFiles) {
    platform::ScopedFixedTime clock(kMarch27);
    EXPECT_EQ(shell::ImportDateBase(), "ImportFile 09-03-27");
    const std::string base = "ImportFile 09-03-27";
    EXPECT_EQ(shell::ChooseImportFileBase(folder_, base), base);
    // One taken extension is enough to rule a name out: the plain base is blocked by its .imp and
    // "a" by its .log, so "b" is the first free one.
    std::ofstream(folder_ + base + ".imp") << "x";
    std::ofstream(folder_ + base + "a.log") << "x";
    EXPECT_EQ(shell::ChooseImportFileBase(folder_, base), base + "b");
    // With b to z now taken as well, the search passes suffix 26 ("z") and goes on to 27 ("za"),
    // which the .log below blocks, leaving 28 ("zb").
    for (char c = 'b'; c <= 'z'; ++c) std::ofstream(folder_ + base + c + ".imp") << "x";
    std::ofstream(folder_ + base + "za.log") << "x";
    EXPECT_EQ(shell::ChooseImportFileBase(folder_, base), base + "zb");
}

TEST_F(ImportTest, EveryCaseOfTheTableIsLoggedAndNothingImported) {
    // The fixed clock above is needed because the file names contain the date. This count is taken
    // before the run so that the comparison at the end can show the model gained nothing.
    platform::ScopedFixedTime clock(kMarch27);
    const int spaces = VetraExpGetCommandNumOccurences(8);
    std::string imp;
    EXPECT_FALSE(shell::PreprocessAndImportInputFile(Data("import_cases.inp"), folder_, nullptr, doc_.get(), &imp));
    EXPECT_EQ(imp, folder_ + "ImportFile 09-03-27.imp");
    // The summary can be checked against the lines: TITLE and Joe"s Room make 2 written; the two
    // 'Office' lines make 2 duplicates, under SPACE and under FLOOR; INPUT, LIST, BASELINE,
    // SITE-PARAMETERS, COMPUTE and STOP make 6 skipped; WIDGETS, the unnamed SPACE and
    // PLANT-PARAMETERS make 3 errors.
    const std::vector<std::string> expected = {
        "Initializing Import Pre-Processing...",
        "   skipping INPUT",
        "   skipping LIST",
        "      writing TITLE",
        "ERROR - unrecognized command WIDGETS",
        "   skipping BASELINE 'Base Case'",
        "ERROR - command SPACE requires a component name",
        "   skipping duplicate SPACE 'Office'",
        "   skipping duplicate FLOOR 'Office'",
        "   skipping SITE-PARAMETERS 'Site 2' (maximum occurrences exceeded)",
        "ERROR - maximum number of PLANT-PARAMETERSs exceeded",
        "      writing SPACE 'Joe\"s Room'",
        "   skipping COMPUTE",
        "   skipping STOP",
        std::string(60, '-'),
        "Import pre-processing summary:",
        "   2 components written",
        "   2 duplicate components skipped",
        "   6 statements skipped",
        "   3 errors",
    };
    EXPECT_EQ(LogLines(folder_ + "ImportFile 09-03-27.log"), expected);
    // The .imp text puts names in double quotes and doubles a quote inside them, while the log
    // shows the same name in single quotes with the inner quote as it is. Each component is
    // followed by two empty lines. The ".." inside the asterisks is text and does not end the
    // TITLE.
    EXPECT_EQ(ReadText(imp),
              "TITLE\n LINE-1 = *Imported .. text* ..\n\n\n"
              "\"Joe\"\"s Room\" = SPACE\n AREA = 300 ..\n\n\n");
    // Errors: the summary is shown and nothing is imported.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0],
              "Import pre-processing summary:\n   2 components written\n   2 duplicate components skipped\n"
              "   6 statements skipped\n   3 errors\n");
    EXPECT_EQ(VetraExpGetCommandNumOccurences(8), spaces);
    EXPECT_FALSE(doc_->IsModified());
    EXPECT_EQ(progressWindows, 0);
}

TEST_F(ImportTest, CleanFileRoundTripsThroughTheReader) {
    platform::ScopedFixedTime clock(kMarch27);
    // Both flags start as true so that the checks below can see the import clear them.
    doc_->m_3DLoaded = doc_->m_2DLoaded = true;
    std::string imp;
    // False is no sign of failure: the same value comes back here after a full import and in the
    // previous test after an import held back by errors. Success has to be judged from the log,
    // the model and the modified flag.
    EXPECT_FALSE(shell::PreprocessAndImportInputFile(Data("import_clean.inp"), folder_, nullptr, doc_.get(), &imp));
    EXPECT_EQ(ReadText(imp),
              "TITLE\n LINE-1 = *Phase 2 .. east wing* ..\n\n\n"
              "\"Joe\"\"s Room\" = SPACE\n AREA = 300 ..\n\n\n"
              "\"Lab\" = SPACE\n  $ the lab .. (a comment)\n   AREA = 50 ..\n\n\n"
              "\"After\" = SPACE\n ..\n\n\n");
    const std::vector<std::string> log = LogLines(folder_ + "ImportFile 09-03-27.log");
    // Written are TITLE and three spaces, 4 in all; skipped are INPUT and STOP. With no duplicates
    // and no errors those two summary lines are left out, and the closing line announces the
    // import, which the runs with errors do not reach.
    const std::vector<std::string> expected = {
        "Initializing Import Pre-Processing...",
        "   skipping INPUT",
        "      writing TITLE",
        "      writing SPACE 'Joe\"s Room'",
        "      writing SPACE 'Lab'",
        "      writing SPACE 'After'",
        "   skipping STOP",
        std::string(60, '-'),
        "Import pre-processing summary:",
        "   4 components written",
        "   2 statements skipped",
        std::string(60, '-'),
        "Importing pre-processed building description...",
    };
    EXPECT_EQ(log, expected);
    // The reader took every component: the quote in the name and the ".."
    // in the text and the comment did not split anything.
    EXPECT_TRUE(Exists("Joe\"s Room"));
    EXPECT_TRUE(Exists("Lab"));
    EXPECT_TRUE(Exists("After"));
    // Office was in the project before, so the import adds to the open model and does not replace
    // it.
    EXPECT_TRUE(Exists("Office"));
    // No box at all: the summary is shown only when the import does not follow, and without a main
    // frame there is no question about evaluating again. The streamed front() is evaluated only if
    // the check fails, that is, when there is a box to show.
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_TRUE(doc_->IsModified());
    EXPECT_FALSE(doc_->m_3DLoaded);
    EXPECT_FALSE(doc_->m_2DLoaded);
    EXPECT_EQ(progressWindows, 1);
    // The import log beside the project.
    const std::string importLog = ReadText(folder_ + "ImportFile 09-03-27 Vetra Import.log");
    EXPECT_NE(importLog.find("Lab"), std::string::npos);
}

// Components are written one at a time, so Store is already in the .imp file when the end of the
// file is met inside Half. The one error still holds back the whole import, and Store does not
// reach the model.
TEST_F(ImportTest, ComponentWithoutItsTerminatorIsAnError) {
    platform::ScopedFixedTime clock(kMarch27);
    std::string imp;
    EXPECT_FALSE(
        shell::PreprocessAndImportInputFile(Data("import_unterminated.inp"), folder_, nullptr, doc_.get(), &imp));
    EXPECT_EQ(ReadText(imp), "\"Store\" = SPACE\n AREA = 10 ..\n\n\n");
    const std::vector<std::string> log = LogLines(folder_ + "ImportFile 09-03-27.log");
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[1], "      writing SPACE 'Store'");
    EXPECT_EQ(log[2], "ERROR - the file ends before the '..' of SPACE 'Half'");
    EXPECT_TRUE(BoxWith("   1 errors"));
    EXPECT_FALSE(Exists("Store"));
}

TEST_F(ImportTest, AbortStopsTheLoop) {
    platform::ScopedFixedTime clock(kMarch27);
    // The log callback is used as the trigger: OnAbort is called while the line for Joe"s Room is
    // being logged, which fixes the point of the abort without any timing.
    shell::SetBatchProgressWindowHook([](shell::CBatchProgressWnd& w) {
        w.m_onLog = [](shell::CBatchProgressWnd& window, const std::string& text) {
            if (text.find("writing SPACE 'Joe") != std::string::npos) window.OnAbort();
        };
    });
    std::string imp;
    EXPECT_FALSE(shell::PreprocessAndImportInputFile(Data("import_clean.inp"), folder_, nullptr, doc_.get(), &imp));
    const std::vector<std::string> log = LogLines(folder_ + "ImportFile 09-03-27.log");
    // The component being logged at the abort is still counted, so TITLE and Joe"s Room give 2
    // written and INPUT gives 1 skipped. Lab and After are not reached, and what was written is
    // not imported.
    const std::vector<std::string> expected = {
        "Initializing Import Pre-Processing...",
        "   skipping INPUT",
        "      writing TITLE",
        "      writing SPACE 'Joe\"s Room'",
        "Aborting Import Pre-Processing...",
        std::string(60, '-'),
        "Import pre-processing was aborted.",
        "Import pre-processing summary:",
        "   2 components written",
        "   1 statements skipped",
    };
    EXPECT_EQ(log, expected);
    ASSERT_EQ(boxes.size(), 1u);
    // Searching backwards from position 0 can only match at the start, so this is a test for a
    // prefix; the counts behind it are checked through the log above.
    EXPECT_EQ(boxes[0].rfind("Import pre-processing was aborted.\n\nImport pre-processing summary:\n", 0), 0u);
    EXPECT_FALSE(Exists("Joe\"s Room"));
}

TEST_F(ImportTest, MissingInputFileReportsTheFile) {
    platform::ScopedFixedTime clock(kMarch27);
    // The path of the .imp file is an optional result and is left out here. The line for
    // components written appears even with a count of 0, unlike the lines for duplicates and
    // errors.
    EXPECT_FALSE(shell::PreprocessAndImportInputFile((dir_ / "none.inp").string(), folder_, nullptr, doc_.get()));
    EXPECT_TRUE(BoxWith((dir_ / "none.inp").string()));
    EXPECT_TRUE(BoxWith("   0 components written"));
}

// What follows an import with reader errors, by VetraErrorAction.
TEST_F(ImportTest, ErrorActions) {
    // One row is a setting, the answer given in the error dialog and the outcome. Setting 1
    // carries on without a dialog and 4 asks for an exit without one. Settings 2 and 3 show the
    // dialog, with its flag true for 2 and false for 3. In setting 2 the answer decides: true
    // keeps the import and marks the document modified, false returns true and leaves it
    // unmodified.
    struct Row {
        int action;
        bool dialogAnswer;
        bool exitResult;
        int dialogs;
        bool flag;
        bool modified;
    };
    const Row rows[] = {
        {1, true, false, 0, false, true}, {2, true, false, 1, true, true}, {2, false, true, 1, true, false},
        {3, true, false, 1, false, true}, {4, true, true, 0, false, false},
    };
    for (const Row& r : rows) {
        WriteIni("[preferences]\nVetraErrorAction=" + std::to_string(r.action) +
                 "\nShowVetraReadProgress=0\n");
        // The row before may have left the flag set, which would hide a row that should not set
        // it.
        doc_->SetModifiedFlag(false);
        int dialogs = 0;
        bool flag = false;
        std::string listing;
        doc_->m_services.inputErrorDialog = [&](int errors, bool f, const std::string& l, bool) {
            ++dialogs;
            flag = f;
            listing = l;
            EXPECT_GE(errors, 1);
            return r.dialogAnswer;
        };
        // The file is copied into the test's folder first because the reader puts its listing
        // beside the input; the dialog is then expected to name import_bad.Vetra in that folder.
        EXPECT_EQ(shell::ImportInputFile(Copy("import_bad.inp"), folder_, nullptr, doc_.get()), r.exitResult)
            << r.action;
        EXPECT_EQ(dialogs, r.dialogs) << r.action;
        if (dialogs) {
            EXPECT_EQ(flag, r.flag) << r.action;
            EXPECT_EQ(listing, (dir_ / "import_bad.Vetra").string());
        }
        EXPECT_EQ(doc_->IsModified(), r.modified) << r.action;
    }
    EXPECT_EQ(progressWindows, 0);
}

// With the progress window, details on and an error: the final review runs
// and ends with Close; the error paused the read first.
TEST_F(ImportTest, ProgressWindowPausesAndReviews) {
    WriteIni("[preferences]\nVetraErrorAction=1\nShowVetraReadDetails=1\nPauseOnVetraErrors=1\n");
    int pauseTicks = 0;
    // Replaces the hook from SetUp, so the tick interval and the counters have to be set here
    // again. Ordinary pause ticks are counted and left alone; only the final phase is answered
    // with Continue.
    shell::SetOpenProgressWindowHook([&](shell::COpenProgressWnd& w) {
        w.m_tickInterval = 0;
        ++progressWindows;
        w.m_onPauseTick = [&](int) {
            if (w.m_bFinalReview) {
                ++finalReviews;
                w.OnContinue();
            } else {
                ++pauseTicks;
            }
        };
    });
    EXPECT_FALSE(shell::ImportInputFile(Copy("import_bad.inp"), folder_, nullptr, doc_.get()));
    EXPECT_EQ(progressWindows, 1);
    EXPECT_EQ(finalReviews, 1);
    // The pause after the error lasts 50 ticks and then ends by itself, since the hook does not
    // press Continue during it. With an interval of 0 this takes no real time.
    EXPECT_EQ(pauseTicks, 50);
    const std::string log = ReadText(folder_ + "import_bad Vetra Import.log");
    EXPECT_NE(log.find("Error Encountered"), std::string::npos) << log;
}

// ---- the file commands ----------------------------------------------------------------

// File New over EnableWizards and AllowBlankSlate: what the document's
// new-document step sees.
TEST_F(ImportTest, FileNewChoices) {
    // The dialog and the global count differently: dialog choice 1 (blank) reaches the document as
    // 2, and dialog choice 0 (wizard) as 1. A wizard kind is passed on only with a wizard; for a
    // blank project it stays -1.
    struct Row {
        int enableWizards, allowBlank, pending;
        int dialogResult, dialogChoice, dialogKind;  // the options dialog (-1: not expected)
        int wizardAnswer, wizardKind;                // "Which Wizard?" (-1: not expected)
        bool newDocument;
        int choiceSeen, kindSeen;
    };
    const int A = QDialog::Accepted, R = QDialog::Rejected;
    const Row rows[] = {
        {0, 0, 0, -1, 0, 0, -1, 0, true, 2, -1},  // no wizards: a plain project
        {0, 1, 0, -1, 0, 0, -1, 0, true, 2, -1},
        {1, 1, 0, A, 1, 0, -1, 0, true, 2, -1},   // options: blank
        {1, 1, 0, A, 0, 1, -1, 0, true, 1, 1},    // options: wizard, design development
        {1, 1, 0, R, 0, 0, -1, 0, false, 0, -1},  // options cancelled: nothing
        {1, 0, 0, -1, 0, 0, 1, 1, true, 1, 1},    // Which Wizard? OK
        {1, 0, 0, -1, 0, 0, 0, 0, false, 0, -1},  // Which Wizard? cancelled: nothing (ruling)
        {1, 1, 2, -1, 0, 0, -1, 0, true, 2, -1},  // a pending choice shows no dialog
    };
    for (const Row& r : rows) {
        shell::g_bEnableWizards = r.enableWizards;
        shell::g_bAllowBlankSlate = r.allowBlank;
        shell::g_nNewProjectChoice = r.pending;
        shell::g_nNewProjectWizardKind = -1;
        // The value -9 occurs in no row, so a step that was not called cannot look like one that
        // saw a valid choice.
        int dialogs = 0, wizards = 0, news = 0, choiceSeen = -9, kindSeen = -9;
        auto& s = shell::GetFileCommandServices();
        // These lambdas capture the locals of this turn by reference, so they are assigned again
        // for each row, and TearDown resets the services after the last.
        s.runFileNewDialog = [&](shell::CDlgFileNew& d) {
            ++dialogs;
            EXPECT_EQ(d.m_nChoice, 0);
            d.m_nChoice = r.dialogChoice;
            d.m_nWizardKind = r.dialogKind;
            return r.dialogResult;
        };
        s.chooseWizard = [&](int& kind) {
            ++wizards;
            kind = r.wizardKind;
            return r.wizardAnswer == 1;
        };
        s.newDocument = [&](shell::CZq2Doc&) {
            ++news;
            choiceSeen = shell::g_nNewProjectChoice;
            kindSeen = shell::g_nNewProjectWizardKind;
            return true;
        };
        shell::OnFileNew(nullptr, doc_.get());
        const std::string row = std::to_string(r.enableWizards) + std::to_string(r.allowBlank) + std::to_string(r.pending);
        EXPECT_EQ(dialogs, r.dialogResult >= 0 ? 1 : 0) << row;
        EXPECT_EQ(wizards, r.wizardAnswer >= 0 ? 1 : 0) << row;
        EXPECT_EQ(news, r.newDocument ? 1 : 0) << row;
        if (r.newDocument) {
            EXPECT_EQ(choiceSeen, r.choiceSeen) << row;
            EXPECT_EQ(kindSeen, r.kindSeen) << row;
        }
        // The choice is back at 0 after a cancelled dialog too, so it cannot leak into the next
        // File New.
        EXPECT_EQ(shell::g_nNewProjectChoice, 0) << row;
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ImportTest, FileNewAsksAboutAModifiedProjectFirst) {
    shell::g_bEnableWizards = 0;
    int news = 0;
    shell::GetFileCommandServices().newDocument = [&](shell::CZq2Doc&) { return ++news > 0; };
    doc_->SetModifiedFlag(true);
    // Cancel stops the command before the new-document step and keeps the modified flag. No, tried
    // next, goes on to the new document and clears the flag without saving.
    answers = {platform::IDCANCEL};
    shell::OnFileNew(nullptr, doc_.get());
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(news, 0);
    EXPECT_TRUE(doc_->IsModified());
    answers = {platform::IDNO};
    shell::OnFileNew(nullptr, doc_.get());
    EXPECT_EQ(news, 1);
    EXPECT_FALSE(doc_->IsModified());
}

TEST_F(ImportTest, NewDocumentStepConsumesTheChoice) {
    shell::g_nNewProjectChoice = 2;
    EXPECT_TRUE(doc_->OnNewDocument());
    EXPECT_EQ(shell::g_nNewProjectChoice, 0);
}

TEST_F(ImportTest, FileOpenCancelled) {
    std::vector<int> posted;
    shell::GetFileCommandServices().postCommand = [&](int id) { posted.push_back(id); };
    shell::SetFileDialogHook([](const shell::FileDialogRequest&, std::string&) { return false; });
    // With a project: nothing.
    shell::OnFileOpen(nullptr, doc_.get());
    EXPECT_TRUE(posted.empty());
    // Without one: File New.
    ZIV_CloseOrlimo();
    // Closing and starting the Orlimo data again leaves it without the project, which is the state
    // where a cancelled Open falls back to File New. The pending choice set below must then be
    // cleared, or the posted command would skip its questions.
    ASSERT_EQ(ZIV_InitOrlimo((BinDir() + "/Orlimo.bin").c_str()), 1);
    shell::g_nNewProjectChoice = 2;
    shell::OnFileOpen(nullptr, doc_.get());
    EXPECT_EQ(posted, std::vector<int>{57600});
    EXPECT_EQ(shell::g_nNewProjectChoice, 0);
}

TEST_F(ImportTest, FileOpenOfTheOpenProjectAsks) {
    shell::FileDialogRequest seen;
    shell::SetFileDialogHook([&](const shell::FileDialogRequest& r, std::string& path) {
        seen = r;
        path = project_;
        return true;
    });
    std::vector<std::string> opened;
    shell::GetFileCommandServices().openDocument = [&](shell::CZq2Doc& d, const std::string& p) {
        // Records the document's path at the moment of the call as well as the file asked for, to
        // show what state the document is in when the open starts.
        opened.push_back(d.PathName() + "|" + p);
        return true;
    };
    doc_->SetPathName(project_, false);
    struct Row {
        bool modified;
        int answer;
        bool reread;
    };
    for (const Row& r : {Row{false, platform::IDYES, true}, Row{true, platform::IDYES, true}, Row{true, platform::IDNO, false}}) {
        // The openDocument service above only records, so after a re-read the document still
        // carries "-reinitializing-" as its path. The real path is put back for each row,
        // otherwise the chosen file would no longer be the open one.
        doc_->SetPathName(project_, false);
        doc_->SetModifiedFlag(r.modified);
        boxes.clear();
        opened.clear();
        answers = {r.answer};
        shell::OnFileOpen(nullptr, doc_.get());
        ASSERT_EQ(boxes.size(), 1u);
        // The question is built from parts: 138 and 140 for an unchanged project, with 139 between
        // them when there are unsaved changes.
        const std::string expected = UI(10, 138) + (r.modified ? UI(10, 139) : std::string()) + UI(10, 140);
        EXPECT_EQ(boxes[0], expected);
        if (r.reread) {
            EXPECT_EQ(opened, std::vector<std::string>{"-reinitializing-|" + project_});
            EXPECT_FALSE(doc_->IsModified());
        } else {
            EXPECT_TRUE(opened.empty());
            EXPECT_TRUE(doc_->IsModified());
        }
    }
    // The open dialog: its title, start folder and entries.
    EXPECT_TRUE(seen.open);
    EXPECT_EQ(seen.title, "Open");
    EXPECT_EQ(seen.startFolder, fs::path(project_).parent_path().string());
    ASSERT_EQ(seen.filters.size(), 2u);
    EXPECT_EQ(seen.filters[0].second, "*.zq2");
    EXPECT_EQ(seen.filters[1], (std::pair<std::string, std::string>{"Vetra Input Files (*.inp)", "*.inp"}));
    EXPECT_TRUE(seen.fileMustExist);
}

TEST_F(ImportTest, ProjectFileMustLieUnderTheProjectsFolder) {
    std::string answer;
    shell::SetFileDialogHook([&](const shell::FileDialogRequest& r, std::string& path) {
        EXPECT_FALSE(r.open);
        EXPECT_EQ(r.title, "Save As");
        EXPECT_TRUE(r.overwritePrompt);
        path = answer;
        return true;
    });
    answer = (dir_ / "Elsewhere/New.zq2").string();
    std::string path;
    // True only means that the dialog was not cancelled. A file outside the projects folder also
    // gives true but leaves the path empty, so a caller has to check both.
    EXPECT_TRUE(shell::PromptForProjectFileName(path, nullptr, true, doc_.get()));
    EXPECT_TRUE(path.empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "New project file must reside under the main projects directory.\n\n   " +
                            (dir_ / "Projects").string() + "/");
    answer = (dir_ / "PROJECTS/New/New.zq2").string();  // compared without case
    EXPECT_TRUE(shell::PromptForProjectFileName(path, nullptr, true, doc_.get()));
    EXPECT_EQ(path, answer);
    answer = (dir_ / "Elsewhere/New.zq2").string();
    // With the third argument false the folder is not checked, and the path refused above is
    // accepted.
    EXPECT_TRUE(shell::PromptForProjectFileName(path, nullptr, false, doc_.get()));
    EXPECT_EQ(path, answer);
    shell::SetFileDialogHook([](const shell::FileDialogRequest&, std::string&) { return false; });
    EXPECT_FALSE(shell::PromptForProjectFileName(path, nullptr, true, doc_.get()));
}

TEST_F(ImportTest, ImportCommand) {
    shell::FileDialogRequest seen;
    const std::string input = Copy("import_clean.inp");
    shell::SetFileDialogHook([&](const shell::FileDialogRequest& r, std::string& path) {
        seen = r;
        path = input;
        return true;
    });
    WriteIni("[preferences]\nShowVetraReadProgress=0\n");
    // Refused in wizard-data edit mode.
    int mode = 0;
    ASSERT_GE(ZIV_SetBDData(shell::OrlimoPropertyID("Project", "InterfaceMode"), 0, &mode, 0, -1, 7), 0);
    // The mode is checked before the file dialog opens; the request stays untouched, which the
    // empty title below shows.
    shell::OnImportFile(nullptr, doc_.get());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], UI(10, 158));
    EXPECT_FALSE(Exists("Lab"));
    EXPECT_TRUE(seen.title.empty());  // no dialog
    // Detailed mode: the file is imported without pre-processing (No).
    mode = 1;
    ASSERT_GE(ZIV_SetBDData(shell::OrlimoPropertyID("Project", "InterfaceMode"), 0, &mode, 0, -1, 7), 0);
    boxes.clear();
    // The only box now is the question about pre-processing. Answering No hands the chosen file
    // straight to the reader, and Lab in the model proves that it was read.
    answers = {platform::IDNO};
    shell::OnImportFile(nullptr, doc_.get());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], UI(10, 159));
    EXPECT_TRUE(Exists("Lab"));
    EXPECT_TRUE(doc_->IsModified());
    EXPECT_EQ(seen.title, "Import");
    EXPECT_EQ(seen.defaultSuffix, "inp");
    ASSERT_EQ(seen.filters.size(), 2u);
    EXPECT_EQ(seen.filters[1], (std::pair<std::string, std::string>{"All Files (*.*)", "*.*"}));
    // The update rule.
    shell::g_bEnableFileImport = 1;
    shell::g_nProgramMode = 0;
    EXPECT_TRUE(shell::OnUpdateImportFile());
    shell::g_nProgramMode = 1;
    EXPECT_FALSE(shell::OnUpdateImportFile());
    shell::g_nProgramMode = 0;
    shell::g_bEnableFileImport = 0;
    EXPECT_FALSE(shell::OnUpdateImportFile());
}

// The document's read shows the load-progress window and writes the read
// log beside the input file.
TEST_F(ImportTest, ReadInputFileShowsTheWindowAndWritesTheReadLog) {
    EXPECT_EQ(setupWindows, 1);  // the read of the set-up
    const std::string log = ReadText(folder_ + "Base Vetra Read.log");
    EXPECT_NE(log.find("Initializing..."), std::string::npos) << log;
    EXPECT_TRUE(std::regex_search(log, std::regex("Line     4:  [^\r\n]*Office\r\n"))) << log;
    WriteIni("[preferences]\nShowVetraReadProgress=0\n");
    // The log from the set-up's read has to go first, or its presence would hide whether the
    // second read wrote one.
    fs::remove(folder_ + "Base Vetra Read.log");
    ASSERT_EQ(doc_->ReadInputFile(0, false, project_, false, true, -1, -1), 0);
    EXPECT_EQ(progressWindows, 0);
    EXPECT_FALSE(fs::exists(folder_ + "Base Vetra Read.log"));
}

// Save As asks through the project file dialog; cancel saves nothing.
TEST_F(ImportTest, SaveAsAsksForTheFile) {
    shell::FileDialogRequest seen;
    std::string answer;
    shell::SetFileDialogHook([&](const shell::FileDialogRequest& r, std::string& path) {
        seen = r;
        // An empty answer plays the part of Cancel, so one hook serves both the cancelled and the
        // accepted calls.
        if (answer.empty()) return false;
        path = answer;
        return true;
    });
    // The life-cycle cost files follow a new path only.
    int refreshes = 0;
    // The comma operator counts the call and then returns true, so the refresh reports success.
    doc_->m_services.refreshLCCFiles = [&] { return ++refreshes, true; };
    EXPECT_FALSE(doc_->SaveProjectAs(0));
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(seen.title, "Save As");
    EXPECT_FALSE(seen.open);
    EXPECT_EQ(seen.initialFile, "Base.zq2");
    EXPECT_EQ(doc_->PathName(), project_);
    answer = (dir_ / "Projects/Copy.zq2").string();
    // A new name moves the document to that path, writes the .inp file beside the project and
    // refreshes once. The same answer given again below still returns true but leaves the count at
    // 1.
    EXPECT_TRUE(doc_->SaveProjectAs(0));
    EXPECT_EQ(doc_->PathName(), answer);
    EXPECT_TRUE(fs::exists(answer));
    EXPECT_TRUE(fs::exists(dir_ / "Projects/Copy.inp"));
    EXPECT_EQ(refreshes, 1);
    // Saved again under the same name: nothing to rewrite.
    EXPECT_TRUE(doc_->SaveProjectAs(0));
    EXPECT_EQ(refreshes, 1);
}

// With a main frame: an import without errors asks whether to evaluate
// everything again, and Yes does it.
TEST_F(ImportTest, ReevaluationQuestionAfterAnImportWithoutErrors) {
    WriteIni("[preferences]\nShowVetraReadProgress=0\n");
    shell::CMainFrame frame;
    // Constructing the frame is enough to make it the application's main frame; the import needs
    // one both to ask its question and to run the evaluation.
    ASSERT_EQ(shell::GetMainFrame(), &frame);
    int reevaluations = 0;
    frame.m_services.reevaluateAll = [&] { ++reevaluations; };
    const std::string question = UI(10, 262) + UI(10, 263) + UI(10, 264);
    answers = {platform::IDYES};
    EXPECT_FALSE(shell::ImportInputFile(Copy("import_clean.inp"), folder_, &frame, doc_.get()));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], question);
    EXPECT_EQ(reevaluations, 1);
    // With errors there is no question.
    boxes.clear();
    // Setting 1 lets the import with errors carry on without the error dialog, so an empty box
    // list shows that the question itself was left out.
    WriteIni("[preferences]\nShowVetraReadProgress=0\nVetraErrorAction=1\n");
    EXPECT_FALSE(shell::ImportInputFile(Copy("import_bad.inp"), folder_, &frame, doc_.get()));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(reevaluations, 1);
    // No: nothing evaluated.
    answers = {platform::IDNO};
    std::ofstream(dir_ / "more.inp") << "\"More\" = SPACE ..\n";
    EXPECT_FALSE(shell::ImportInputFile((dir_ / "more.inp").string(), folder_, &frame, doc_.get()));
    EXPECT_EQ(reevaluations, 1);
    // No declines only the evaluation; the component imported before the question stays in the
    // model.
    EXPECT_TRUE(Exists("More"));
}

// A file that writes nothing imports nothing and shows the summary.
TEST_F(ImportTest, NothingWrittenImportsNothing) {
    platform::ScopedFixedTime clock(kMarch27);
    // Office is already in the project, so it counts as the 1 duplicate, and INPUT and STOP as the
    // 2 skipped statements. There is no error here: having written nothing is enough to leave out
    // the import, and the .imp file is created but empty.
    std::ofstream(dir_ / "nothing.inp") << "INPUT ..\n\"Office\" = SPACE ..\nSTOP ..\n";
    std::string imp;
    EXPECT_FALSE(shell::PreprocessAndImportInputFile((dir_ / "nothing.inp").string(), folder_, nullptr, doc_.get(), &imp));
    EXPECT_EQ(ReadText(imp), "");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Import pre-processing summary:\n   0 components written\n   1 duplicate components skipped\n"
                        "   2 statements skipped\n");
    EXPECT_EQ(progressWindows, 0);
    EXPECT_FALSE(doc_->IsModified());
}

}  // namespace
