// The program's start and its windows: the command line, one instance per
// user that takes the files of later starts (the real program started twice),
// the Window menu and the window list, the arrangement, registration.
#include "qt_app.h"
#include "tabulo/program.h"
#include "tabulo/viewer_link.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using namespace tabulo;

// The window list tests open this file in place; the Instance tests copy it as A.SIM and B.SIM, so
// that a window title tells which start it came from.
const QString kFixture = QStringLiteral(TABULO_SOURCE_DIR "/tabulo/tests/fixtures/three_pages.sim");

TEST(CommandLine, SwitchesFilesAndChoices) {
    // A switch may begin with a dash or a slash, in any letter case. An unknown word with a dash
    // is skipped, but one with a slash is a file name, since absolute paths begin that way:
    // "/other" becomes the file, and the path after it the choice. The two registration switches
    // win over all else and leave their own flag alone, and the DDE flag is not set once a file is
    // given.
    const struct {
        QStringList arguments;
        const char* file;
        const char* choice;
        unsigned flags;
    } cases[] = {
        {{"-DDE", "R.SIM"}, "R.SIM", "", kFlagFileGiven},
        {{"/dde"}, "", "", kFlagDde},
        {{"-NoSplash", "R.SIM"}, "R.SIM", "", kFlagNoSplash | kFlagFileGiven},
        {{"listing", "LS-M", "-srr"}, "listing", "_SRR_LS-M", kFlagFileGiven | kFlagSecondArgument | kFlagHighlight},
        {{"listing", "-srr", "LS-M"}, "listing", "_SRR_LS-M", kFlagFileGiven | kFlagSecondArgument | kFlagHighlight},
        {{"listing", "-SRR", "LS-M", "-srr"}, "listing", "_SRR_LS-M",
         kFlagFileGiven | kFlagSecondArgument | kFlagHighlight},
        {{"-nosplash", "R.SIM", "/regserver"}, "R.SIM", "", kFlagRegisterOnly},
        {{"R.SIM", "-unregserver"}, "R.SIM", "", kFlagUnregisterOnly},
        {{"a.sim", "SS-F", "third"}, "a.sim", "SS-F", kFlagFileGiven | kFlagSecondArgument},
        {{"-other", "a.sim"}, "a.sim", "", kFlagFileGiven},
        {{"/other", "/srr", "/tmp/R.SIM"}, "/other", "_SRR_/tmp/R.SIM", kFlagFileGiven | kFlagSecondArgument | kFlagHighlight},
    };
    for (const auto& c : cases) {
        const CommandLine line = ParseCommandLine(c.arguments);
        EXPECT_EQ(line.file.toStdString(), c.file) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(line.choice.toStdString(), c.choice) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(line.flags, c.flags) << c.arguments.join(' ').toStdString();
    }
}

// The whole form with its closing quote, bracket and parenthesis is needed; a cut command, or one
// other than open, gives an empty path.
TEST(CommandLine, TheOldShellOpenCommand) {
    EXPECT_EQ(ParseDdeOpen(QStringLiteral("[open(\"/a b/R.SIM\")]")).toStdString(), "/a b/R.SIM");
    EXPECT_TRUE(ParseDdeOpen(QStringLiteral("[open(\"/a/R.SIM")).isEmpty());
    EXPECT_TRUE(ParseDdeOpen(QStringLiteral("[print(\"/a/R.SIM\")]")).isEmpty());
}

TEST(CommandLine, OpenRequests) {
    // Path and choice are percent-encoded, so the blank between them is the only one in a request.
    // An empty request is valid and names no file, three words are refused, and so is a part that
    // decodes to a line feed.
    QString path, choice;
    EXPECT_TRUE(ParseOpenRequest(QStringLiteral("%2Fa%20b%2FR.SIM LS-A"), path, choice));
    EXPECT_EQ(path.toStdString(), "/a b/R.SIM");
    EXPECT_EQ(choice.toStdString(), "LS-A");
    EXPECT_TRUE(ParseOpenRequest(QString(), path, choice));
    EXPECT_TRUE(path.isEmpty());
    EXPECT_FALSE(ParseOpenRequest(QStringLiteral("a b c"), path, choice));
    EXPECT_FALSE(ParseOpenRequest(QStringLiteral("a%0Ab x"), path, choice));
}

// The environment of a real start: its own runtime, settings and data folders.
class Instance : public ::testing::Test {
protected:
    void SetUp() override {
        tabulotest::App();
        // The process id keeps test programs that run at the same time out of each other's
        // folders.
        dir_ = fs::temp_directory_path() / ("tabulo_instance_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "run");
        fs::permissions(dir_ / "run", fs::perms::owner_all);
        ::setenv("XDG_RUNTIME_DIR", (dir_ / "run").c_str(), 1);
        // This process now has the same runtime folder as the programs it starts. Without that,
        // its own requests would look for sockets in the user's real folder.
        environment_ = QProcessEnvironment::systemEnvironment();
        environment_.insert("QT_QPA_PLATFORM", "offscreen");
        environment_.insert("XDG_RUNTIME_DIR", QString::fromStdString((dir_ / "run").string()));
        environment_.insert("XDG_CONFIG_HOME", QString::fromStdString((dir_ / "config").string()));
        environment_.insert("XDG_DATA_HOME", QString::fromStdString((dir_ / "data").string()));
        fs::copy_file(kFixture.toStdString(), dir_ / "A.SIM");
        fs::copy_file(kFixture.toStdString(), dir_ / "B.SIM");
    }
    void TearDown() override {
        ::unsetenv("XDG_RUNTIME_DIR");
        fs::remove_all(dir_);
    }
    QString File(const char* name) const { return QString::fromStdString((dir_ / name).string()); }
    // The ASSERT leaves only this helper, so a test goes on after a failed start and fails at its
    // next wait. The merged channels put the program's error output into the readAll() of the
    // failure messages.
    void Start(QProcess& program, const QStringList& arguments) {
        program.setProcessEnvironment(environment_);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral(TABULO_PROGRAM), arguments);
        ASSERT_TRUE(program.waitForStarted(10000));
    }
    // Polls the link until a viewer has the window (or 10 s pass).
    static bool WaitForWindow(const QString& title) {
        // The pauses add up to 200 x 50 ms = 10 s, and the time of the requests comes on top. An
        // answer of -1 just means another try, as the program may not be listening yet.
        for (int i = 0; i < 200; ++i) {
            if (ViewerRequest(QStringLiteral("FIND"), title, 500) == 1) return true;
            QTest::qWait(50);
        }
        return false;
    }
    fs::path dir_;
    QProcessEnvironment environment_;
};

// The second process must end by itself after the hand-over, while its file appears in a window of
// the first. The test waits for A.SIM before the second start, because two starts at once could
// both find no instance to hand over to.
TEST_F(Instance, ASecondStartHandsItsFileToTheFirstAndEnds) {
    QProcess first, second;
    Start(first, {File("A.SIM")});
    ASSERT_TRUE(WaitForWindow(QStringLiteral("A.SIM - Tabulo"))) << first.readAll().toStdString();
    // The way the main program starts the viewer: quoted path, choice and switch.
    Start(second, {File("B.SIM"), QStringLiteral("LS-A"), QStringLiteral("-SRR")});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    ASSERT_TRUE(WaitForWindow(QStringLiteral("B.SIM - Tabulo")));
    EXPECT_EQ(first.state(), QProcess::Running);
    // A listing without reports is ready once loaded.
    EXPECT_EQ(ViewerRequest(QStringLiteral("ISREADY"), QStringLiteral("B.SIM - Tabulo")), 1);
    // Both windows are the first process's: EXIT of one is its Exit, which
    // closes both and ends the process with status 0.
    EXPECT_EQ(ViewerRequest(QStringLiteral("EXIT"), QStringLiteral("A.SIM - Tabulo")), 1);
    ASSERT_TRUE(first.waitForFinished(10000)) << first.readAll().toStdString();
    EXPECT_EQ(first.exitCode(), 0);
    // The answer is -1 and not 0, because no viewer is left that could answer.
    EXPECT_EQ(ViewerRequest(QStringLiteral("FIND"), QStringLiteral("B.SIM - Tabulo")), -1);
}

TEST_F(Instance, AStaleSocketOfAKilledInstanceDoesNotStopTheNextStart) {
    QProcess first, second;
    Start(first, {File("A.SIM")});
    ASSERT_TRUE(WaitForWindow(QStringLiteral("A.SIM - Tabulo")));
    ::kill(pid_t(first.processId()), SIGKILL);
    ASSERT_TRUE(first.waitForFinished(10000));
    // SIGKILL lets no destructor run, so the socket file stays behind. Without this check the test
    // could pass with no stale file to deal with.
    ASSERT_TRUE(fs::exists(dir_ / "run" / "tabulo" / kInstanceSocketName));
    Start(second, {File("B.SIM")});
    // It serves itself: its window is there and it keeps running.
    ASSERT_TRUE(WaitForWindow(QStringLiteral("B.SIM - Tabulo"))) << second.readAll().toStdString();
    EXPECT_EQ(second.state(), QProcess::Running);
    // An answer of 1 shows that the second program has replaced the stale socket and listens under
    // the same name.
    EXPECT_EQ(HandOverFile(File("A.SIM"), QString()), 1);
    EXPECT_TRUE(WaitForWindow(QStringLiteral("A.SIM - Tabulo")));
    second.terminate();
    EXPECT_TRUE(second.waitForFinished(10000));
}

// One raw request to the first instance's socket; the answer line (empty when
// the connection was dropped).
std::string RawRequest(const fs::path& socket, const std::string& bytes) {
    // A plain system socket can send what the program's own client does not, such as a request
    // without its line feed.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path is cut to the size of sun_path and stays terminated.
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket.c_str());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return "no connection";
    }
    (void)!::write(fd, bytes.data(), bytes.size());
    ::shutdown(fd, SHUT_WR);
    // The writing side is shut by now, so the server sees the end of the request while its answer
    // can still be read.
    std::string answer;
    char buffer[64];
    // After five seconds of silence the read fails and the loop ends, so a server that neither
    // answers nor closes also gives an empty string.
    timeval wait{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    // The server disconnects after its one answer, which ends the loop.
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) answer.append(buffer, size_t(n));
    ::close(fd);
    return answer;
}

TEST_F(Instance, BadRequestsGetErrorAnswersAndOpenNothing) {
    QProcess first;
    Start(first, {File("A.SIM")});
    ASSERT_TRUE(WaitForWindow(QStringLiteral("A.SIM - Tabulo")));
    const fs::path socket = dir_ / "run" / "tabulo" / kInstanceSocketName;
    // A refused request still gets a line, "0"; an empty result means that the connection ended
    // without one.
    EXPECT_EQ(RawRequest(socket, "BOGUS x\n"), "0\n");
    EXPECT_EQ(RawRequest(socket, "OPEN a b c\n"), "0\n");
    EXPECT_EQ(RawRequest(socket, "OPEN %2Fa%0A x\n"), "0\n");
    // 9000 bytes without a line feed exceed the server's limit of 4096 for a waiting request.
    EXPECT_EQ(RawRequest(socket, std::string(9000, 'x')), "");  // oversized: dropped
    EXPECT_EQ(RawRequest(socket, "OPEN %2Ftmp"), "");            // truncated: no line, nothing done
    // A window opened by mistake would need a moment to appear, so the checks for none wait first.
    QTest::qWait(200);
    // No window was opened: neither one that asks nor one on a path.
    EXPECT_EQ(ViewerRequest(QStringLiteral("FIND"), QStringLiteral("Kelvo Simulation Results - Tabulo"), 500), -1);
    // A window title holds the last part of a path, so the truncated request for /tmp would have
    // shown up under this one.
    EXPECT_EQ(ViewerRequest(QStringLiteral("FIND"), QStringLiteral("tmp - Tabulo"), 500), -1);
    // A good one still works afterwards.
    EXPECT_EQ(HandOverFile(File("B.SIM"), QStringLiteral("LS-A")), 1);
    EXPECT_TRUE(WaitForWindow(QStringLiteral("B.SIM - Tabulo")));
    // A later start without a file: the first opens a window that asks.
    EXPECT_EQ(HandOverFile(QString(), QString()), 1);
    EXPECT_TRUE(WaitForWindow(QStringLiteral("Kelvo Simulation Results - Tabulo")));
    first.terminate();
    EXPECT_TRUE(first.waitForFinished(10000));
}

TEST_F(Instance, RegistrationWritesAndRemovesTheDesktopFiles) {
    const fs::path desktop = dir_ / "data" / "applications" / "tabulo.desktop";
    const fs::path mime = dir_ / "data" / "mime" / "packages" / "tabulo-sim.xml";
    QProcess program;
    // Registration ends the program without a window, so the same QProcess can be started again
    // below.
    Start(program, {QStringLiteral("-RegServer")});
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitCode(), 0);
    ASSERT_TRUE(fs::exists(desktop));
    ASSERT_TRUE(fs::exists(mime));
    QFile entry(QString::fromStdString(desktop.string()));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QByteArray text = entry.readAll();
    // The path stands in quotes so that a folder with a blank in its name remains one argument.
    EXPECT_TRUE(text.contains("Exec=\"" TABULO_PROGRAM "\" %f")) << text.toStdString();
    // The file given along with the switch must not open a window, or the program would not end
    // within the wait.
    Start(program, {QStringLiteral("/unregserver"), File("A.SIM")});
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_FALSE(fs::exists(desktop));
    EXPECT_FALSE(fs::exists(mime));
}

// The window list inside one process.
QList<QAction*> ListEntries(CTbvMainFrame* frame) {
    QList<QAction*> entries;
    for (QAction* title : frame->menuBar()->actions()) {
        if (title->text() != QLatin1String("&Window")) continue;
        for (QAction* action : title->menu()->actions()) {
            const int id = action->data().toInt();
            // The id range leaves out the menu's other commands and keeps the numbered windows and
            // the entry for more.
            if (id >= ID_WINDOW_LIST && id <= ID_WINDOW_MORE) entries.push_back(action);
        }
    }
    return entries;
}

// Ten windows are one more than the menu has numbers for, so this is the smallest count at which
// the extra entry appears.
TEST(WindowList, TenWindowsGiveNineEntriesAndMoreWindows) {
    tabulotest::App();
    Program program;
    for (int i = 0; i < 10; ++i) program.NewWindow(kFixture);
    QTest::qWait(50);
    const QList<CTbvMainFrame*> frames = program.Frames();
    ASSERT_EQ(frames.size(), 10);
    for (int own = 0; own < 10; ++own) {
        const QList<QAction*> entries = ListEntries(frames[own]);
        // Nine numbered windows and the entry for more make ten.
        ASSERT_EQ(entries.size(), 10);
        for (int i = 0; i < 9; ++i) {
            EXPECT_EQ(entries[i]->text().toStdString(), "&" + std::to_string(i + 1) + " three_pages.sim - Tabulo");
            EXPECT_EQ(entries[i]->data().toInt(), ID_WINDOW_LIST + i);
            // For the tenth window, own is 9 and no entry is checked, since the menu does not name
            // it.
            EXPECT_EQ(entries[i]->isChecked(), i == own);
        }
        EXPECT_EQ(entries[9]->text().toStdString(), "&More windows...");
    }
    // The dialog of the last window lists all ten with its own selected; a
    // double click on the fourth activates it.
    QTimer::singleShot(100, [] {
        // The timer is set before the entry is triggered, because the trigger does not return
        // while the modal dialog is open. This code runs inside the dialog's own event loop.
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle().toStdString(), "Select Window");
        EXPECT_EQ(dialog->objectName().toStdString(), "131");
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("1001"));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->count(), 10);
        // Row 9 is the tenth window, the one whose menu opened the dialog.
        EXPECT_EQ(list->currentRow(), 9);
        QListWidgetItem* fourth = list->item(3);
        list->setCurrentItem(fourth);
        emit list->itemDoubleClicked(fourth);
    });
    ListEntries(frames[9])[9]->trigger();
    QTest::qWait(50);
    EXPECT_EQ(QApplication::activeWindow(), frames[3]);
    // A title change reaches every window's menu.
    frames[0]->setWindowTitle(QStringLiteral("x"));
    // The file does not exist, yet its name makes the title. Updating the title replaces the "x"
    // set above and passes the new name on to the other windows' menus.
    frames[0]->View()->OpenListing(QStringLiteral("/nonexistent/Other.SIM"));
    frames[0]->UpdateFrameTitle();
    QTest::qWait(50);
    EXPECT_TRUE(ListEntries(frames[5])[0]->text().startsWith(QStringLiteral("&1 Other.SIM")))
        << ListEntries(frames[5])[0]->text().toStdString();
    // Activation by command id.
    ListEntries(frames[0])[6]->trigger();
    QTest::qWait(50);
    // Entry 6 of the list is the seventh window, as the entries follow the order of Frames().
    EXPECT_EQ(QApplication::activeWindow(), frames[6]);
    program.ExitAll();
    QTest::qWait(50);
    EXPECT_TRUE(program.Frames().isEmpty());
}

TEST(WindowList, TilesAndCascadesOverTheScreen) {
    tabulotest::App();
    Program program;
    for (int i = 0; i < 3; ++i) program.NewWindow(kFixture);
    // This is a snapshot: a closed window is deleted, so the list must be fetched again after each
    // close.
    QList<CTbvMainFrame*> frames = program.Frames();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const int cx = area.width(), cy = area.height();
    program.WindowCommand(frames[0], ID_WINDOW_TILE_VERT);
    // The division drops the remainder: on an area 800 wide each window gets 266, at offsets 0,
    // 266 and 532, and two columns stay free on the right.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(frames[i]->geometry(), QRect(area.x() + i * (cx / 3), area.y(), cx / 3, cy)) << i;
    // Closing the second re-tiles the other two over the full width.
    frames[1]->close();
    // The wait lets the closing and the new tiling run before the frames are looked at.
    QTest::qWait(50);
    frames = program.Frames();
    ASSERT_EQ(frames.size(), 2);
    // (the offscreen screen may still nudge the newly active window down by its frame)
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(frames[i]->geometry().x(), area.x() + i * (cx / 2)) << i;
        EXPECT_EQ(frames[i]->geometry().size(), QSize(cx / 2, cy)) << i;
    }
    program.WindowCommand(frames[0], ID_WINDOW_TILE_HORZ);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(frames[i]->geometry(), QRect(area.x(), area.y() + i * (cy / 2), cx, cy / 2)) << i;
    program.WindowCommand(frames[1], ID_WINDOW_CASCADE);
    // Each window is one title bar and frame further in, so that the title of the one behind stays
    // visible. With both sides less by 2d, the second window ends d short of the far edges.
    const int d = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight) +
                  QApplication::style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(frames[i]->geometry(), QRect(area.x() + i * d, area.y() + i * d, cx - 2 * d, cy - 2 * d)) << i;
    // Exit drops the arrangement: the closing windows are not moved.
    const QRect last = frames[1]->geometry();
    // The pointer becomes null if the window is deleted, which the ASSERT below catches before its
    // geometry is read.
    QPointer<CTbvMainFrame> second(frames[1]);
    // The window must survive its closing so that its last geometry can be compared; the test
    // deletes it at the end.
    frames[1]->setAttribute(Qt::WA_DeleteOnClose, false);
    program.ExitAll();
    QTest::qWait(50);
    EXPECT_EQ(program.CurrentArrangement(), Arrangement::None);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->geometry(), last);
    delete second.data();
}

}  // namespace
