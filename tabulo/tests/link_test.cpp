// The link between the main program and the viewers: requests over the
// per-user sockets, the viewer's answers about its windows, and the real
// program answering and closing on EXIT.
#include "link_server_thread.h"
#include "qt_app.h"
#include "tabulo/program.h"
#include "tabulo/viewer_link.h"

#include "platform/msgbox.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Checks the request link at three levels: sockets with a handler written here, the program object
// called directly, and a separate viewer process. Every test gets a fresh runtime folder named
// after the process id, and XDG_RUNTIME_DIR points there, so requests do not reach viewers already
// running on the machine. That variable must be set before a test asks for the link folder or
// starts a server.
class Link : public ::testing::Test {
protected:
    void SetUp() override {
        tabulotest::App();
        dir_ = fs::temp_directory_path() / ("tabulo_link_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::permissions(dir_, fs::perms::owner_all);
        ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("XDG_RUNTIME_DIR");
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

TEST_F(Link, RequestsReachTheViewerWithTheTitleAndItsAnswerComesBack) {
    EXPECT_EQ(tabulo::ViewerLinkFolder().toStdString(), (dir_ / "tabulo").string());
    EXPECT_EQ(fs::status(dir_ / "tabulo").permissions() & fs::perms::all, fs::perms::owner_all);
    // Atomic because the handler counts in the server's thread while the test reads here; declared
    // before the server so that it outlives the lambda's reference.
    std::atomic<int> calls{0};
    tabulotest::LinkServerThread server(
        [&calls](const QString& verb, const QString& title) {
            ++calls;
            if (title.compare(QStringLiteral("Office - Run.SIM - Tabulo"), Qt::CaseInsensitive) != 0) return 0;
            return verb == QLatin1String("ISREADY") ? 7 : 1;
        },
        QStringLiteral("viewer-test"));
    server.start();
    ASSERT_TRUE(server.WaitReady());
    // The handler ignores case, so the second row still gets 1. Its 0 for Other.SIM comes back
    // from ViewerRequest as -1.
    const struct {
        const char* verb;
        const char* title;
        int answer;
    } rows[] = {{"FIND", "Office - Run.SIM - Tabulo", 1}, {"FIND", "office - run.sim - tabulo", 1},
                {"ISREADY", "Office - Run.SIM - Tabulo", 7}, {"RAISE", "Office - Run.SIM - Tabulo", 1},
                {"FIND", "Other.SIM - Tabulo", -1},       {"ISREADY", "Other.SIM - Tabulo", -1}};
    for (const auto& r : rows) EXPECT_EQ(tabulo::ViewerRequest(r.verb, r.title), r.answer) << r.verb << " " << r.title;
    // A title with a line break would be two requests: refused unsent.
    const int before = calls;
    EXPECT_EQ(tabulo::ViewerRequest("FIND", QStringLiteral("a\nEXIT b")), -1);
    EXPECT_EQ(tabulo::ViewerRequest("FIND IT", QStringLiteral("a")), -1);
    // An unchanged count shows that both requests were turned down before the handler, not
    // answered with 0 by it.
    EXPECT_EQ(calls, before);
    server.quit();
    // The server is a local of run() and is destroyed after the event loop ends, so the socket
    // check has to wait for the thread.
    server.wait();
    // The socket goes with the server; nobody answers now.
    EXPECT_FALSE(fs::exists(dir_ / "tabulo" / "viewer-test"));
    EXPECT_EQ(tabulo::ViewerRequest("FIND", QStringLiteral("Office - Run.SIM - Tabulo")), -1);
}

TEST_F(Link, ASocketNobodyListensOnIsRemoved) {
    // Asking for the folder also creates it, which bind() needs, since SetUp made just its parent.
    const std::string stale = (fs::path(tabulo::ViewerLinkFolder().toStdString()) / "viewer-99999999").string();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", stale.c_str());
    // bind() makes a socket file that close() does not remove, and without listen() a connection
    // to it is refused: what a killed viewer leaves behind.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);
    ASSERT_TRUE(fs::exists(stale));
    EXPECT_EQ(tabulo::ViewerRequest("FIND", QStringLiteral("x - Tabulo"), 200), -1);
    EXPECT_FALSE(fs::exists(stale));
}

TEST_F(Link, TheProgramAnswersAboutItsWindowsAndClosesOneOnExit) {
    platform::ScopedMessageBoxCapture boxes;
    tabulo::Program program;
    const QString listing = QStringLiteral(TABULO_SOURCE_DIR "/tabulo/tests/fixtures/three_pages.sim");
    tabulo::CTbvMainFrame* frame = program.NewWindow(listing);
    const QString title = frame->windowTitle();
    EXPECT_EQ(title, QStringLiteral("three_pages.sim - Tabulo"));
    EXPECT_EQ(tabulo::AnswerViewerRequest(program, "FIND", title.toUpper()), 1);
    // No socket is involved here, so an unknown title gives the plain 0 that a requester would see
    // as -1.
    EXPECT_EQ(tabulo::AnswerViewerRequest(program, "FIND", "other.sim - Tabulo"), 0);
    frame->showMinimized();
    EXPECT_EQ(tabulo::AnswerViewerRequest(program, "RAISE", title), 1);
    EXPECT_FALSE(frame->isMinimized());
    EXPECT_EQ(tabulo::AnswerViewerRequest(program, "CHECKFILE", title), 1);
    EXPECT_EQ(tabulo::AnswerViewerRequest(program, "ISREADY", title), frame->OnIsReady());
    EXPECT_EQ(tabulo::AnswerViewerRequest(program, "EXIT", title), 1);
    // The window goes while qWait runs the event loop, for about a second at most. The frame
    // pointer must not be used after EXIT.
    for (int i = 0; i < 100 && !program.Frames().isEmpty(); ++i) QTest::qWait(10);
    EXPECT_TRUE(program.Frames().isEmpty());
    EXPECT_TRUE(boxes.requests().empty());
}

TEST_F(Link, TheRealViewerListensAndEndsOnExit) {
    QProcess viewer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(dir_.string()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", QString::fromStdString((dir_ / "config").string()));
    viewer.setProcessEnvironment(env);
    // The main program's options after the listing open no window of their own.
    viewer.start(TABULO_PROGRAM, {TABULO_SOURCE_DIR "/tabulo/tests/fixtures/three_pages.sim", "LS-M", "-SRR"});
    ASSERT_TRUE(viewer.waitForStarted(5000));
    const QString title = QStringLiteral("three_pages.sim - Tabulo");
    int found = -1;
    // waitForStarted tells that the process runs, not that it listens yet, so FIND is repeated
    // until it answers 1, with 20 ms between tries.
    for (int i = 0; i < 200 && found != 1; ++i) {
        found = tabulo::ViewerRequest("FIND", title, 500);
        if (found != 1) QThread::msleep(20);
    }
    EXPECT_EQ(found, 1);
    EXPECT_EQ(tabulo::ViewerRequest("FIND", QStringLiteral("LS-M - Tabulo")), -1);
    EXPECT_EQ(tabulo::ViewerRequest("EXIT", title), 1);
    // EXPECT and not ASSERT, so that a viewer still running after EXIT reaches the kill below.
    EXPECT_TRUE(viewer.waitForFinished(10000));
    if (viewer.state() != QProcess::NotRunning) {
        viewer.kill();
        viewer.waitForFinished(2000);
    }
    EXPECT_EQ(tabulo::ViewerRequest("FIND", title, 200), -1);
}

}  // namespace
