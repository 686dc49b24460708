// The completion dialog, the project's listings and the listing choice that
// starts the viewers (with viewer services that record what is asked).
#include "runs/sim_dialogs.h"

#include "platform/clock.h"
#include "platform/msgbox.h"
#include "shell/app_context.h"
#include "util/sim_files.h"
#include "link_server_thread.h"
#include "tabulo/viewer_link.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <atomic>
#include <mutex>

namespace {

namespace fs = std::filesystem;

// The default button follows from the two inputs: with a finished run it is 1, otherwise 1177 when
// that button is shown, otherwise 2. Row {0, 1} has no finished run and deleted listings, so
// buttons 1 and 1177 are both out and 2 is left.
TEST(SimComplete, ButtonsAndTheDefaultByFinishedRunsAndDeletedListings) {
    const struct {
        int finished;
        int deleteSim;
        bool button1;
        bool shown1177;
        int defaultId;
    } rows[] = {{1, 0, true, true, 1}, {1, 1, true, false, 1}, {0, 0, false, true, 1177}, {0, 1, false, false, 2}};
    // The flag is global to the program, so it is put back after the loop. The loop uses only
    // EXPECT checks, which carry on after a failure, so a failed row does not skip the restore.
    const int saved = shell::g_bDeleteSIMOutput;
    for (const auto& r : rows) {
        shell::g_bDeleteSIMOutput = r.deleteSim;
        runs::CDlgSimComplete d("2 simulation(s) completed.", "Termova", "/p/Office.zq2", r.finished);
        d.show();
        QApplication::processEvents();
        EXPECT_EQ(d.Button(1)->isEnabled(), r.button1);
        EXPECT_EQ(d.Button(1177)->isVisible(), r.shown1177);
        EXPECT_EQ(d.Button(1177)->isEnabled(), r.shown1177);
        EXPECT_EQ(d.DefaultButtonId(), r.defaultId);
        for (int id : {1, 2, 1177}) EXPECT_EQ(d.Button(id)->isDefault(), id == r.defaultId) << id;
        EXPECT_EQ(d.windowTitle(), "Simulation(s) Complete");
        // The message is found by its object name, the control number as text, and read through
        // the "text" property, so the test does not depend on the widget's class.
        EXPECT_EQ(d.findChild<QWidget*>("1178")->property("text").toString(), "2 simulation(s) completed.");
        // With no finished run button 1 is disabled and a click on it would do nothing, so that
        // row closes through button 2 and expects Rejected.
        QTest::mouseClick(d.Button(r.finished ? 1 : 2), Qt::LeftButton);
        EXPECT_EQ(d.result(), r.finished ? QDialog::Accepted : QDialog::Rejected);
    }
    shell::g_bDeleteSIMOutput = saved;
}

TEST(SimComplete, DetailedOutputWithoutTheViewerSaysWhereItWasLookedFor) {
    runs::ViewerServices s;
    s.program = "/nowhere/tabulo";
    runs::SetViewerServices(s);
    runs::CDlgSimComplete d("1 simulation(s) completed.", "Termova", "/p/Office.zq2", 1);
    d.show();
    // The capture has to exist before the click, since it is the click that asks for the message
    // box.
    platform::ScopedMessageBoxCapture boxes;
    QTest::mouseClick(d.Button(1177), Qt::LeftButton);
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].text, "Tabulo Application not found:\n   /nowhere/tabulo");
    EXPECT_EQ(boxes.requests()[0].caption, "Termova");
    // A missing viewer is reported without closing the dialog, so the user can still choose
    // another button.
    EXPECT_TRUE(d.isVisible());
    // The services are global, so an empty set replaces the made-up path before other tests run.
    runs::SetViewerServices({});
}

// Gives each test an empty folder of its own for listings. The process id in the name keeps test
// programs running side by side apart, and the folder is cleared at the start as well in case an
// earlier process with the same id left one.
class SimFolder : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("runs_sim_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // FakeViewers hands out functions that hold a pointer to it, and in OpenSimFiles it is a
        // member of the fixture. The services are therefore replaced here, before the fixture is
        // destroyed.
        runs::SetViewerServices({});
        fs::remove_all(dir_);
    }
    // Makes a small file with a known time. A failed ASSERT here leaves only this helper: the
    // calling test is marked failed but goes on.
    void Touch(const std::string& name, std::time_t when) {
        // The unnamed stream closes at the end of this statement. If it were still open, its later
        // write would replace the time set below.
        std::ofstream(dir_ / name) << "listing";
        const struct timespec times[2] = {{when, 0}, {when, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (dir_ / name).c_str(), times, 0), 0);
    }
    // Returns what the Python script prints for the same folder and project, as an independent
    // answer to compare with. Both names go between plain single quotes, so neither may hold a
    // single quote. If the process cannot be started the result is empty.
    std::string Python(const std::string& project) {
        const std::string cmd = std::string(RUNS_PYTHON) + " '" RUNS_TESTS_DIR "/list_sim_files.py' '" + dir_.string() +
                                "' '" + project + "'";
        std::string out;
        if (FILE* p = ::popen(cmd.c_str(), "r")) {
            char buf[4096];
            while (std::fgets(buf, sizeof buf, p)) out += buf;
            ::pclose(p);
        }
        return out;
    }
    fs::path dir_;
};

// A listing belongs to a project when its name starts with the project's name less the last
// extension, then " - ", in any letter case. "Office v1.2.zq2" loses only ".zq2", and "Office.zq2"
// takes in "office - Run 2.sim" but neither "Office2 - X.sim" nor "Office v1.2 - Baseline
// Design.SIM".
TEST_F(SimFolder, ListsByTheNameLessItsLastExtensionAsPythonDoes) {
    Touch("Office - Baseline Design.SIM", 1767000000);
    Touch("office - Run 2.sim", 1767003600);
    Touch("Office2 - X.sim", 1767007200);
    Touch("Other - Y.sim", 1767010800);
    Touch("Office v1.2 - Baseline Design.SIM", 1767014400);
    // A folder whose name fits the pattern: it must not be listed, since only files are results.
    fs::create_directories(dir_ / "Office - dir.sim");
    const struct {
        const char* project;
        std::set<std::string> runs;
    } rows[] = {{"Office.zq2", {"Baseline Design", "Run 2"}}, {"Office v1.2.zq2", {"Baseline Design"}}};
    for (const auto& r : rows) {
        std::vector<std::string> paths, names;
        std::vector<std::time_t> times;
        const int n = util::ListProjectSimFiles((dir_ / r.project).string(), paths, names, times);
        // The count is checked apart from the set below, because a set would hide a run listed
        // twice.
        EXPECT_EQ(n, int(r.runs.size())) << r.project;
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), r.runs) << r.project;
        // The same set and times by Python's glob and os.stat.
        std::string mine;
        for (std::size_t i = 0; i < paths.size(); ++i)
            mine += fs::path(paths[i]).filename().string() + "\t" + std::to_string(times[i]) + "\n";
        // Whole texts are compared, so the order of the lines has to agree with Python's as well
        // as the names and times.
        EXPECT_EQ(mine, Python(r.project)) << r.project;
    }
    // The items in the program clock's local time.
    const char* tz = std::getenv("TZ");
    // The value is copied because a later setenv may overwrite what getenv pointed to. From here
    // on tz is used only to tell whether the variable was set.
    const std::string saved = tz ? tz : "";
    ::setenv("TZ", "EST5", 1);
    ::tzset();
    // 1767000000 is 2025-12-29 09:20 UTC, 04:20 at UTC-5.
    EXPECT_EQ(runs::SimFileItemText(1767000000, "Baseline Design"), " 12/29/25 @ 04:20 - Baseline Design");
    // An unset TZ must be unset again, not set to an empty text: empty means UTC to the C library,
    // while unset means the machine's own zone.
    if (tz) ::setenv("TZ", saved.c_str(), 1); else ::unsetenv("TZ");
    ::tzset();
}

// Viewer services that record the requests and starts; a viewer counts as
// open once started, and answers ready after readyAfter ISREADY questions
// (never when negative).
struct FakeViewers {
    // Requests and starts share one log in the order they came, which lets the tests check what
    // happened between two starts.
    std::vector<std::string> log;
    // Titles are kept in lower case, so a test that adds one by hand must write it that way.
    std::set<std::string> open;
    std::map<std::string, int> asked;
    int readyAfter = 2;
    bool startFails = false;
    // The returned functions point back to this object, so it has to stay where it is for as long
    // as the services are installed. The short times, 1 ms each, keep the waits in the tests
    // brief.
    runs::ViewerServices Services(const std::string& program) {
        runs::ViewerServices s;
        s.program = program;
        s.loadTickMs = 1;
        s.activateMs = 1;
        // Answers -1 when no viewer with the title is open, 0 when it is open but not ready yet,
        // and 1 when the request was met. It logs first, so requests to a closed viewer are
        // recorded too.
        s.request = [this](const std::string& verb, const std::string& title) {
            log.push_back(verb + " " + title);
            std::string low = title;
            for (char& c : low) c = char(std::tolower(static_cast<unsigned char>(c)));
            if (!open.count(low)) return -1;
            // With readyAfter 2 the first question makes the count 1 and gives 0, the second makes
            // it 2 and gives 1. A negative readyAfter stops before the count is raised, so the
            // answer stays 0.
            if (verb == "ISREADY") return readyAfter >= 0 && ++asked[low] >= readyAfter ? 1 : 0;
            if (verb == "EXIT") open.erase(low);
            return 1;
        };
        // Logs the start before it can fail, so failed starts are seen as well. The window title
        // is worked out from the first argument, the listing's path, so the arguments must not be
        // empty.
        s.start = [this](const std::string& program, const std::vector<std::string>& args, const std::string& folder) {
            std::string line = "START " + fs::path(program).filename().string() + " (" + folder + ")";
            for (const std::string& a : args) line += " [" + a + "]";
            log.push_back(line);
            if (startFails) return false;
            std::string low = runs::ViewerTitle(args[0]);
            for (char& c : low) c = char(std::tolower(static_cast<unsigned char>(c)));
            open.insert(low);
            return true;
        };
        return s;
    }
};

class OpenSimFiles : public SimFolder {
protected:
    void SetUp() override {
        SimFolder::SetUp();
        viewer_ = (dir_ / "tabulo").string();
        // The file only has to exist to pass the dialog's check for the viewer; the recorded start
        // does not run it.
        std::ofstream(viewer_) << "#!/bin/sh\n";
        // The three times are equal, so the order A, B, C that the tests rely on for rows 0 to 2
        // does not come from the files' ages.
        for (const char* n : {"Office - A.SIM", "Office - B 100pct Skylt Area.SIM", "Office - C.SIM"})
            Touch(n, 1767000000);
    }
    std::vector<std::string> Starts() const {
        std::vector<std::string> out;
        for (const std::string& l : fake_.log)
            if (l.rfind("START", 0) == 0) out.push_back(l);
        return out;
    }
    // Open pressed; the dialog left to work until it closes (or the time).
    void OpenAndWait(runs::CDlgOpenSimFiles& d, int ms = 5000) {
        d.show();
        QTest::mouseClick(d.OpenButton(), Qt::LeftButton);
        // qWait runs the event loop, without which the dialog's timers would not fire. Running out
        // of time is not a failure by itself: the caller finds out from the dialog's result or the
        // log.
        for (int t = 0; t < ms && d.isVisible(); t += 5) QTest::qWait(5);
    }
    std::string viewer_;
    FakeViewers fake_;
};

TEST_F(OpenSimFiles, ThreeCheckedListingsStartThreeViewersEachAfterTheLastWasReady) {
    runs::SetViewerServices(fake_.Services(viewer_));
    platform::ScopedMessageBoxCapture boxes;
    runs::CDlgOpenSimFiles d((dir_ / "Office.zq2").string());
    EXPECT_EQ(d.windowTitle(), "View Simulation Results");
    ASSERT_EQ(d.List()->count(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(d.List()->item(i)->checkState(), Qt::Checked);
    OpenAndWait(d);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(boxes.requests().empty());
    const std::vector<std::string> starts = Starts();
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(starts[0], "START tabulo (" + dir_.string() + ") [" + (dir_ / "Office - A.SIM").string() + "]");
    // Between two starts, the first viewer was asked until it answered ready.
    std::vector<std::string> order;
    for (const std::string& l : fake_.log)
        if (l.rfind("START", 0) == 0 || l.rfind("ISREADY", 0) == 0) order.push_back(l.substr(0, 5));
    // With readyAfter at 2 each viewer gives one start and two questions. The cut to five letters
    // turns ISREADY into ISREA. The last pair shows that the third viewer is waited for too,
    // though nothing follows it.
    EXPECT_EQ(order, (std::vector<std::string>{"START", "ISREA", "ISREA", "START", "ISREA", "ISREA", "START", "ISREA",
                                               "ISREA"}));
    for (const char* t : {"Office - A.SIM - Tabulo", "Office - C.SIM - Tabulo"}) {
        bool found = false;
        // The remembered titles belong to the program and are not cleared between tests, so the
        // two are searched for and the list is not compared as a whole.
        for (const std::string& r : runs::RememberedViewerTitles()) found = found || r == t;
        EXPECT_TRUE(found) << t;
    }
}

TEST_F(OpenSimFiles, AViewerThatNeverAnswersIsGivenUpAfter120Ticks) {
    fake_.readyAfter = -1;
    runs::SetViewerServices(fake_.Services(viewer_));
    runs::CDlgOpenSimFiles d((dir_ / "Office.zq2").string());
    // Only the first listing stays checked, so the questions counted below all concern one viewer.
    for (int i = 1; i < 3; ++i) d.List()->item(i)->setCheckState(Qt::Unchecked);
    OpenAndWait(d);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    int asked = 0;
    for (const std::string& l : fake_.log) asked += l.rfind("ISREADY", 0) == 0;
    // At 1 ms a tick the limit is reached well within the five seconds OpenAndWait allows. Giving
    // up still closes the dialog as accepted.
    EXPECT_EQ(asked, 120);
}

TEST_F(OpenSimFiles, AnOpenViewerIsBroughtForwardNotStartedAgain) {
    fake_.open.insert("office - a.sim - tabulo");
    runs::SetViewerServices(fake_.Services(viewer_));
    runs::CDlgOpenSimFiles d((dir_ / "Office.zq2").string());
    for (int i = 1; i < 3; ++i) d.List()->item(i)->setCheckState(Qt::Unchecked);
    OpenAndWait(d);
    EXPECT_TRUE(Starts().empty());
    // The whole log is compared, which also shows that a viewer found open is not asked whether it
    // is ready.
    EXPECT_EQ(fake_.log, (std::vector<std::string>{"FIND Office - A.SIM - Tabulo", "RAISE Office - A.SIM - Tabulo",
                                                   "CHECKFILE Office - A.SIM - Tabulo"}));
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST_F(OpenSimFiles, MissingViewerNothingCheckedMissingListingAndFailedStart) {
    {
        runs::SetViewerServices(fake_.Services((dir_ / "no-viewer").string()));
        platform::ScopedMessageBoxCapture boxes;
        runs::CDlgOpenSimFiles d((dir_ / "Office.zq2").string());
        d.show();
        QTest::mouseClick(d.OpenButton(), Qt::LeftButton);
        ASSERT_EQ(boxes.requests().size(), 1u);
        EXPECT_EQ(boxes.requests()[0].text, "Tabulo Application not found:\n   " + (dir_ / "no-viewer").string());
        EXPECT_TRUE(d.isVisible());
    }
    // From here the viewer file exists, so the cases below get past the check made above and reach
    // their own messages.
    runs::SetViewerServices(fake_.Services(viewer_));
    {
        platform::ScopedMessageBoxCapture boxes;
        runs::CDlgOpenSimFiles d((dir_ / "Office.zq2").string());
        for (int i = 0; i < 3; ++i) d.List()->item(i)->setCheckState(Qt::Unchecked);
        d.show();
        QTest::mouseClick(d.OpenButton(), Qt::LeftButton);
        ASSERT_EQ(boxes.requests().size(), 1u);
        EXPECT_EQ(boxes.requests()[0].text, "One or more runs must be selected before pressing 'Open'.");
    }
    {
        // A project with a single listing gets the message worded for one run, where the three-run
        // project above got "One or more runs".
        Touch("Solo - Only.sim", 1767000000);
        platform::ScopedMessageBoxCapture boxes;
        runs::CDlgOpenSimFiles d((dir_ / "Solo.zq2").string());
        ASSERT_EQ(d.List()->count(), 1);
        d.List()->item(0)->setCheckState(Qt::Unchecked);
        d.show();
        QTest::mouseClick(d.OpenButton(), Qt::LeftButton);
        ASSERT_EQ(boxes.requests().size(), 1u);
        EXPECT_EQ(boxes.requests()[0].text, "A run must be selected before pressing 'Open'.");
    }
    {
        // The first listing gone after the list was made, the second's start
        // failing: both reported, the third still opened.
        platform::ScopedMessageBoxCapture boxes;
        // This dialog is made while all three files exist, so its list still holds the one removed
        // next. The second dialog, made after the removal, lists only two.
        runs::CDlgOpenSimFiles d((dir_ / "Office.zq2").string());
        fs::remove(dir_ / "Office - A.SIM");
        int starts = 0;
        runs::ViewerServices s = fake_.Services(viewer_);
        auto start = s.start;
        s.start = [&starts, start](const std::string& p, const std::vector<std::string>& a, const std::string& f) {
            // Only the first call fails. The second dialog lists B and C, so B's start is refused
            // and C's goes on to the recording one, which gives two calls and one message.
            return ++starts == 1 ? false : start(p, a, f);
        };
        runs::SetViewerServices(s);
        runs::CDlgOpenSimFiles e((dir_ / "Office.zq2").string());
        ASSERT_EQ(e.List()->count(), 2);
        OpenAndWait(e);
        EXPECT_EQ(e.result(), QDialog::Accepted);
        ASSERT_EQ(boxes.requests().size(), 1u);
        EXPECT_NE(boxes.requests()[0].text.find("could not be started"), std::string::npos);
        // Counted before the first dialog is opened, since that one may call the same start.
        EXPECT_EQ(starts, 2);
        // The dialog made before the file went: its message, then the rest.
        boxes.clear();
        OpenAndWait(d);
        ASSERT_GE(boxes.requests().size(), 1u);
        EXPECT_EQ(boxes.requests()[0].text, "Simulation results file not found:\n   " + (dir_ / "Office - A.SIM").string());
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
}

TEST_F(OpenSimFiles, ModeOneChecksTheFullSkylightRunAndPassesTheViewerOptions) {
    runs::SetViewerServices(fake_.Services(viewer_));
    runs::CDlgOpenSimFiles d((dir_ / "Office.zq2").string(), nullptr, 1);
    ASSERT_EQ(d.List()->count(), 3);
    EXPECT_EQ(d.List()->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(d.List()->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(d.List()->item(2)->checkState(), Qt::Unchecked);
    OpenAndWait(d);
    ASSERT_EQ(Starts().size(), 1u);
    // The log puts each argument in its own brackets, so this also shows that the path, blanks and
    // all, and the two options are passed as three separate arguments.
    EXPECT_EQ(Starts()[0], "START tabulo (" + dir_.string() + ") [" + (dir_ / "Office - B 100pct Skylt Area.SIM").string() +
                               "] [LS-M] [-SRR]");
}

TEST_F(OpenSimFiles, TheExitClosesTheRememberedViewersStillOpen) {
    runs::RememberViewerTitle("Exit One.SIM - Tabulo");
    runs::RememberViewerTitle("EXIT ONE.sim - tabulo");  // the same, case aside
    runs::RememberViewerTitle("Exit Two.SIM - Tabulo");
    std::size_t mine = 0;
    // Both spellings are counted, so a second entry differing only in case would make this 3.
    // Titles left by other tests do not start this way.
    for (const std::string& t : runs::RememberedViewerTitles()) mine += t.rfind("Exit", 0) == 0 || t.rfind("EXIT", 0) == 0;
    EXPECT_EQ(mine, 2u);
    fake_.open.insert("exit two.sim - tabulo");  // the user closed Exit One
    runs::SetViewerServices(fake_.Services(viewer_));
    // A closed title answers -1 and gets no EXIT. That covers Exit One and also titles other tests
    // left behind, since only Exit Two is open in this fake.
    runs::CloseReportViewerWindows();
    int exits = 0;
    for (const std::string& l : fake_.log) {
        if (l.rfind("EXIT ", 0) == 0) {
            ++exits;
            EXPECT_EQ(l, "EXIT Exit Two.SIM - Tabulo");
        }
    }
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(fake_.open.empty());
}

// The queue over the real link: a viewer served in a thread answers
// through tabulo_link's sockets; only the start is recorded.
TEST_F(OpenSimFiles, TheQueueWaitsForTheViewersReadyAnswerOverTheLink) {
    // The link's socket goes into a runtime folder inside the test's own folder, away from the
    // user's real one. XDG asks for such a folder to be open to its owner alone.
    const fs::path runtime = dir_ / "runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    // The server's function runs in its own thread while the start below runs in the dialog's, and
    // both use the set of open titles, so each takes this lock.
    std::mutex m;
    std::set<std::string> open;
    std::map<std::string, int> readyAsks;
    std::vector<std::string> seen;
    tabulotest::LinkServerThread server([&](const QString& verb, const QString& title) {
        std::lock_guard<std::mutex> lock(m);
        const std::string t = title.toLower().toStdString();
        seen.push_back(verb.toStdString() + " " + title.toStdString());
        if (!open.count(t)) return 0;
        if (verb == QLatin1String("ISREADY")) return ++readyAsks[t] >= 3 ? 1 : 0;
        return 1;
    }, QStringLiteral("viewer-dialog-test"));
    server.start();
    // The server has to be listening before the dialog sends its first question.
    ASSERT_TRUE(server.WaitReady());
    // The request function is left unset, so the questions go over the real link.
    runs::ViewerServices s;
    s.program = viewer_;
    s.loadTickMs = 2;
    std::vector<std::string> starts;
    s.start = [&](const std::string&, const std::vector<std::string>& args, const std::string&) {
        std::lock_guard<std::mutex> lock(m);
        // The started viewer's window, as the real one would show it.
        starts.push_back(args[0]);
        open.insert(QString::fromStdString(runs::ViewerTitle(args[0])).toLower().toStdString());
        return true;
    };
    runs::SetViewerServices(s);
    runs::CDlgOpenSimFiles d((dir_ / "Office.zq2").string());
    d.List()->item(2)->setCheckState(Qt::Unchecked);
    OpenAndWait(d);
    // The thread is stopped and waited for before the results are read. After that nothing else
    // touches them, so the checks below need no lock.
    server.quit();
    server.wait();
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(d.result(), QDialog::Accepted);
    ASSERT_EQ(starts.size(), 2u);
    // Each viewer asked until its third answer, then the next started.
    EXPECT_EQ(readyAsks["office - a.sim - tabulo"], 3);
    EXPECT_EQ(readyAsks["office - b 100pct skylt area.sim - tabulo"], 3);
    int firstOfB = -1, lastOfA = -1;
    for (int i = 0; i < int(seen.size()); ++i) {
        if (seen[i] == "ISREADY Office - A.SIM - Tabulo") lastOfA = i;
        // The first request of any kind about B counts, not only ISREADY, so the check below shows
        // that B was not even looked for until A had given its last answer. If B never appears
        // this stays -1 and the check fails.
        if (firstOfB < 0 && seen[i].find("B 100pct") != std::string::npos) firstOfB = i;
    }
    EXPECT_LT(lastOfA, firstOfB);
}

}  // namespace
