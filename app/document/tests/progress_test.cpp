// The load-progress window, its log box and the subclassing they rest on,
// offscreen. Texts are checked against patterns written from the window's
// rules; pauses run on a zero-length tick, never by waiting.
#include "document/open_progress.h"
#include "document/subclass_wnd.h"

#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "cindrel/reader.h"
#include "gui_test/grab.h"
#include "platform/msgbox.h"
#include "shell/app_context.h"
#include "shell/type_strings.h"
#include "util/ini_settings.h"
#include "util/shared_gdi.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using shell::COpenProgressWnd;

// Falls back to the current directory when the variable is unset. Callers append the slash
// themselves.
std::string BinDir() {
    const char* v = std::getenv("TERMOVA_BIN_DIR");
    return v ? v : ".";
}

// Binary mode keeps "\r\n" as written, which the log file pattern depends on. A file that can't be
// opened reads as an empty string.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// ---- subclassing -------------------------------------------------------------------

// Records what it sees; handles the messages it is told to.
class Recorder : public shell::CSubclassWnd2 {
public:
    // The list is held by reference, so it must outlive the recorder. Several recorders share one
    // list, which is what makes the order between them visible.
    Recorder(std::string name, std::vector<std::string>& seen) : name_(std::move(name)), seen_(seen) {}
    bool OnMessage(QEvent* e, util::ZqResult* result) override {
        // Ordinary Qt events pass by unrecorded, so showing or resizing a widget can't disturb the
        // expected lists. An entry is the name, a colon and the event's type number.
        if (util::AsZqMessage(e) || shell::AsReflectedMessage(e)) {
            seen_.push_back(name_ + ":" + std::to_string(static_cast<int>(e->type())));
            // A match ends the message's journey here, and answer becomes what the sender gets
            // back. The default 0 is QEvent::None, so a fresh recorder only watches and passes
            // everything on.
            if (handles == static_cast<int>(e->type())) {
                *result = answer;
                return true;
            }
        }
        return CSubclassWnd2::OnMessage(e, result);
    }
    void OnFinalMessage() override { ++finals; }
    int handles = 0;
    util::ZqResult answer = 0;
    int finals = 0;

private:
    std::string name_;
    std::vector<std::string>& seen_;
};

// A window that answers program messages itself.
class Window : public QWidget {
public:
    using QWidget::QWidget;
    // The answer 99 differs from the ones the recorders give, so a send's return value alone tells
    // whether the message came through to the window itself.
    bool event(QEvent* e) override {
        if (util::ZqMessageEvent* m = util::AsZqMessage(e)) {
            ++own;
            m->setAnswer(99);
            return true;
        }
        return QWidget::event(e);
    }
    int own = 0;
};

constexpr QEvent::Type kMsg = util::WM_ZQ_REFRESHDATA;
const int kMsgId = static_cast<int>(util::WM_ZQ_REFRESHDATA);

// Messages reach the object attached last first and the window last. Removing an object from any
// place in that order must leave the others linked and the window reachable.
TEST(Subclass, StackedObjectsLeaveInAnyOrder) {
    std::vector<std::string> seen;
    Window w;
    Recorder a("A", seen), b("B", seen), c("C", seen);
    ASSERT_TRUE(a.Subclass(&w));
    ASSERT_TRUE(b.Subclass(&w));
    EXPECT_FALSE(b.Subclass(&w));  // twice
    Window other;
    // One object serves one window at a time: while b is attached to w, another window is refused
    // just like a second attachment to w.
    EXPECT_FALSE(b.Subclass(&other));
    a.handles = kMsgId;
    a.answer = 5;
    // B sees the message first and passes it on, then A takes it with 5, so the window's own
    // counter stays at 0.
    EXPECT_EQ(util::SendZqMessage(&w, kMsg, 0, 0), 5);
    EXPECT_EQ(seen, (std::vector<std::string>{"B:" + std::to_string(kMsgId), "A:" + std::to_string(kMsgId)}));
    EXPECT_EQ(w.own, 0);
    // A leaves first; B keeps working and its next is the window itself.
    EXPECT_EQ(a.Unsubclass(), &w);
    EXPECT_FALSE(a.IsAttached());
    // Unsubclass returns the window it left, and null when the object was not attached.
    EXPECT_EQ(a.Unsubclass(), nullptr);
    seen.clear();
    EXPECT_EQ(util::SendZqMessage(&w, kMsg, 0, 0), 99);
    EXPECT_EQ(seen, (std::vector<std::string>{"B:" + std::to_string(kMsgId)}));
    EXPECT_EQ(w.own, 1);
    // Three objects, the middle one leaves.
    ASSERT_TRUE(a.Subclass(&w));
    ASSERT_TRUE(c.Subclass(&w));  // order: B, A, C (C on top)
    EXPECT_EQ(a.Unsubclass(), &w);
    seen.clear();
    util::SendZqMessage(&w, kMsg, 0, 0);
    // With A gone from between them, C must hand over straight to B. Neither takes the message, so
    // both are recorded.
    EXPECT_EQ(seen, (std::vector<std::string>{"C:" + std::to_string(kMsgId), "B:" + std::to_string(kMsgId)}));
    EXPECT_EQ(b.Unsubclass(), &w);
    EXPECT_EQ(c.Unsubclass(), &w);
    seen.clear();
    EXPECT_EQ(util::SendZqMessage(&w, kMsg, 0, 0), 99);
    EXPECT_TRUE(seen.empty());
    // A detached object can attach again.
    EXPECT_TRUE(a.Subclass(&w));
}

TEST(Subclass, DestroyingTheWindowDetachesAndDeletesItsReflector) {
    std::vector<std::string> seen;
    // The count is shared by the whole process, so the test compares with a starting value instead
    // of assuming zero.
    const int reflectors = shell::CMessageReflector::LiveCount();
    Recorder r("R", seen);
    {
        // The parent deletes the child when the block ends, while r, declared outside, lives on.
        // It must then be detached, with its final message delivered exactly once.
        QWidget parent;
        auto* child = new QWidget(&parent);
        // Passing true also sets up a reflector on the child's parent, which is the one extra live
        // object counted next.
        ASSERT_TRUE(r.Subclass(child, true));
        EXPECT_EQ(shell::CMessageReflector::LiveCount(), reflectors + 1);
        // One reflector per parent.
        EXPECT_EQ(shell::GetMessageReflector(&parent), shell::GetMessageReflector(&parent));
        EXPECT_EQ(shell::CMessageReflector::LiveCount(), reflectors + 1);
    }
    EXPECT_FALSE(r.IsAttached());
    EXPECT_EQ(r.finals, 1);
    EXPECT_EQ(shell::CMessageReflector::LiveCount(), reflectors);
}

// A message sent to the parent that names a child in lParam is offered to that child first. Only
// if the child declines does the parent answer it.
TEST(Subclass, ReflectsMessagesAboutAChildToIt) {
    std::vector<std::string> seen;
    Window parent;
    auto* child = new QWidget(&parent);
    Recorder r("child", seen);
    ASSERT_TRUE(r.Subclass(child, true));
    // A reflected message has the original type plus a fixed base, so the child can tell it from
    // one sent to it directly.
    const int reflected = kMsgId + shell::kReflectedMessageBase;
    r.handles = reflected;
    r.answer = 7;
    const auto about = reinterpret_cast<util::ZqLParam>(child);
    EXPECT_EQ(util::SendZqMessage(&parent, kMsg, 3, about), 7);
    EXPECT_EQ(seen, (std::vector<std::string>{"child:" + std::to_string(reflected)}));
    EXPECT_EQ(parent.own, 0);
    // Not taken by the child: the parent handles it.
    r.handles = 0;
    seen.clear();
    EXPECT_EQ(util::SendZqMessage(&parent, kMsg, 3, about), 99);
    // The child was still asked once, although it declined and the parent gave the answer.
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(parent.own, 1);
    // lParam 0 (a menu's command) names no child.
    seen.clear();
    EXPECT_EQ(util::SendZqMessage(&parent, kMsg, 3, 0), 99);
    EXPECT_TRUE(seen.empty());
    // An address that is no child is never followed.
    int notAWidget = 0;
    EXPECT_EQ(util::SendZqMessage(&parent, kMsg, 3, reinterpret_cast<util::ZqLParam>(&notAWidget)), 99);
    EXPECT_TRUE(seen.empty());
}

// ---- the log box ---------------------------------------------------------------------

void PumpUntil(const std::function<bool()>& done) {
    // The loop is bounded, so text that never arrives fails the check after it instead of hanging
    // the run.
    for (int i = 0; i < 10000 && !done(); ++i) QCoreApplication::processEvents();
}

TEST(EditLog, TextFromAnotherThreadArrivesOnceAndInOrder) {
    QPlainTextEdit edit;
    edit.resize(300, 200);
    shell::CEditLog log(&edit, 500);
    std::string expected;
    for (int i = 0; i < 10000; ++i) expected += "line " + std::to_string(i) + "\n";
    std::thread writer([&log] {
        for (int i = 0; i < 10000; ++i)
            log.AddText(QString::fromStdString("line " + std::to_string(i) + "\n"), true, false);
    });
    // The writer has finished before any event is processed here. All 10000 lines therefore cross
    // over to the edit box through this thread's event loop.
    writer.join();
    PumpUntil([&log] { return log.PendingText().isEmpty(); });
    EXPECT_TRUE(log.PendingText().isEmpty());
    const std::string shown = edit.toPlainText().toStdString();
    // Compared as a plain bool so that a failure prints two lengths and not two texts of 10000
    // lines.
    EXPECT_TRUE(shown == expected) << "lengths " << shown.size() << " and " << expected.size();
}

TEST(EditLog, ScrolledUpViewGetsTheTextFromTheTimerWithoutMoving) {
    QPlainTextEdit edit;
    edit.resize(300, 120);
    edit.show();
    shell::CEditLog log(&edit, 500);
    for (int i = 0; i < 200; ++i) log.AddText(QString("row %1\n").arg(i), false, false);
    ASSERT_TRUE(log.Flush(true));
    // Moves the view away from the end and selects characters 10 to 20, the state that the late
    // append must leave alone.
    edit.verticalScrollBar()->setValue(0);
    QTextCursor sel(edit.document());
    sel.setPosition(10);
    sel.setPosition(20, QTextCursor::KeepAnchor);
    edit.setTextCursor(sel);
    log.AddText("new text\n", true, true);
    QCoreApplication::processEvents();
    // The user looks elsewhere: the text waits for the timer.
    EXPECT_FALSE(edit.toPlainText().contains("new text"));
    EXPECT_TRUE(log.TimerRunning());
    EXPECT_EQ(log.FlushInterval(), 500u);
    log.OnFlushTimer();  // the timer's tick, 500 ms after the text arrived
    EXPECT_TRUE(edit.toPlainText().contains("new text"));
    EXPECT_FALSE(log.TimerRunning());
    // The scroll position and both ends of the selection are unchanged, so the text was added
    // without using the user's own cursor.
    EXPECT_EQ(edit.verticalScrollBar()->value(), 0);
    EXPECT_EQ(edit.textCursor().anchor(), 10);
    EXPECT_EQ(edit.textCursor().position(), 20);
    EXPECT_TRUE(log.PendingText().isEmpty());
}

TEST(EditLog, OutlivesItsEditBox) {
    // The log starts without an edit box and is given one inside the block. That box dies first,
    // and the log must notice by itself, as nothing calls SetEditCtrl again.
    shell::CEditLog log(nullptr, 500);
    {
        QPlainTextEdit edit;
        log.SetEditCtrl(&edit);
        log.AddText("kept\n", true, false);
    }
    EXPECT_EQ(log.EditCtrl(), nullptr);
    log.AddText("more\n", true, false);  // nothing to post to
    // No events ran before the box was destroyed, so "kept" was still waiting. It stays pending,
    // and later text is added behind it.
    EXPECT_EQ(log.PendingText().toStdString(), "kept\nmore\n");
    // Delivers whatever was posted while the box existed; none of it may reach the destroyed
    // widget.
    QCoreApplication::processEvents();
}

TEST(CountTextLines, CountsALastLineWithoutItsEnd) {
    // The process id keeps test runs that share a temp directory from overwriting each other's
    // file.
    const fs::path p = fs::path(testing::TempDir()) / ("lines-" + std::to_string(::getpid()) + ".txt");
    struct Row {
        const char* text;
        int lines;
    };
    // Each "\n" ends a line, and leftover text after the last one counts as one more: "a\nb" has
    // one end plus a tail, giving 2, while "a\n" gives 1. A "\r" adds nothing.
    for (const Row& r : {Row{"", 0}, Row{"a", 1}, Row{"a\n", 1}, Row{"a\nb", 2}, Row{"\n\n\n", 3}, Row{"a\r\nb\r\n", 2}}) {
        std::ofstream(p, std::ios::binary) << r.text;
        EXPECT_EQ(shell::CountTextLines(p.string()), r.lines) << r.text;
    }
    fs::remove(p);
    // A file that does not exist counts as 0 lines, the same as an empty one.
    EXPECT_EQ(shell::CountTextLines(p.string()), 0);
}

// ---- the window ------------------------------------------------------------------------

class ProgressTest : public ::testing::Test {
public:
    void SetUp() override {
        shell::ResetAppContext();
        // The directory is named by process and test, and is wiped first in case an earlier run
        // left files behind.
        dir_ = fs::path(testing::TempDir()) / ("prog-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        WriteIni("");
        // A fixed 1280 by 1000 area makes the centring checks independent of the real screen.
        // TearDown passes an empty size to take the override away again.
        util::SetScreenClientSizeOverride(QSize(1280, 1000));
        util::InitSharedGDIObjects(nullptr);
        shell::SetOpenProgressWindowHook(nullptr);
        // A model for the error records and names.
        std::ofstream(dir_ / "x.inp") << "\"Ground\" = FLOOR ..\n\"Office\" = SPACE ..\n";
        CindrelInitFileDirInfo((dir_.string() + "/").c_str(), (BinDir() + "/").c_str(), "x.inp", 0);
        // The small input must really be read, because the tests look up "Office" in the resulting
        // model and add their error records to it.
        ASSERT_EQ(ReadKelvoVetraInputFile(0, 0, 12, 0, 0, nullptr), 0);
        ASSERT_TRUE(cindrel::CurrentModel());
    }
    void TearDown() override {
        util::SetScreenClientSizeOverride(QSize());
        fs::remove_all(dir_);
    }
    void WriteIni(const std::string& extra) {
        // The file is rewritten whole each time, and the temporary stream closes it before the
        // paths are set up again. The extra text follows the paths section, so it has to bring its
        // own section header.
        std::ofstream(dir_ / "termova.INI") << "[paths]\nKelvoPath=" << BinDir() << "/\n" << extra;
        util::InitINIFilePaths((dir_ / "termova").string());
        util::SetCurrentINIIndex(0);
    }
    // The default "?" makes a key that was never written distinct from a stored "0" or "1".
    std::string Ini(const std::string& key) { return util::ReadINIString("preferences", key, "?", false); }
    static std::string Text(QWidget* w) {
        if (auto* l = qobject_cast<QLabel*>(w)) return l->text().toStdString();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text().toStdString();
        return std::string();
    }
    // Kinds 4 and 5 of the progress callback carry only a line number. The message shown comes
    // from the model's error record, so the record must be added before the callback is called.
    static void AddError(int status, const std::string& message, const std::string& input = "INPUT TEXT",
                         const std::string& underline = "^^^") {
        cindrel::CurrentModel()->AddError(status, 1, 8, 0, 0, 0, message, input, underline, 0, 0);
    }
    fs::path dir_;
};

TEST_F(ProgressTest, CallbackKindsGiveTheStatusAndLogLines) {
    const std::string logPath = (dir_ / "read.log").string();
    COpenProgressWnd w(nullptr, true, logPath);
    w.m_tickInterval = 0;
    w.m_pumpInterval = 0;  // every report shown at once
    // Without this the error and warning reports further down would each start a pause.
    w.m_bPauseOnErrors = w.m_bPauseOnWarnings = false;
    // The callback has no window parameter and finds its window through this global. It must be
    // cleared before the window goes out of scope.
    shell::g_pActiveOpenProgressWnd = &w;
    auto status = [&w] { return Text(w.Item(COpenProgressWnd::kStatus)); };
    auto message = [&w] { return Text(w.Item(COpenProgressWnd::kMessage)); };
    EXPECT_EQ(shell::ReadProgressCallback(1, 0, 0, 0), 0);
    EXPECT_EQ(status(), "Initializing...");
    const int office = VetraExpSymbolNameToIndex("Office", -1, 0);
    ASSERT_GT(office, 0);
    shell::ReadProgressCallback(2, 12, 8, office);
    EXPECT_TRUE(std::regex_match(status(), std::regex(R"(Line 12:  1 Components Processed)"))) << status();
    EXPECT_TRUE(std::regex_match(Text(w.Item(COpenProgressWnd::kProcessing)), std::regex(R"(Processing .+:  Office)")));
    // A line number of a million or more stays out of the status line.
    shell::ReadProgressCallback(2, 1000000, 8, 0);
    // The component is still counted, from 1 to 2, while the status keeps the last line number
    // that fitted, 12.
    EXPECT_EQ(status(), "Line 12:  2 Components Processed");
    shell::ReadProgressCallback(2, 999999, 8, 0);
    EXPECT_EQ(status(), "Line 999999:  3 Components Processed");
    shell::ReadProgressCallback(2, 2000000, 8, 0);
    AddError(1, std::string(87, 'e'));
    shell::ReadProgressCallback(4, 999999, 0, 0);
    EXPECT_EQ(status(), "Line 999999:  4 Components, 1 Errors, 0 Warnings");
    // The 87-character message gets an empty line above it and the 88-character one below does
    // not, so the pair pins down both sides of the limit.
    EXPECT_EQ(message(), "\nINPUT TEXT\n^^^\n" + std::string(87, 'e'));
    AddError(2, std::string(88, 'w'));
    shell::ReadProgressCallback(5, 17, 0, 0);
    EXPECT_EQ(status(), "Line 17:  4 Components, 1 Errors, 1 Warnings");
    EXPECT_EQ(message(), "INPUT TEXT\n^^^\n" + std::string(88, 'w'));
    // A record with no text still counts as an error, and the log says that no message was
    // provided.
    AddError(1, "", "", "");
    shell::ReadProgressCallback(4, 1234567, 0, 0);
    shell::ReadProgressCallback(3, 0, 0, 0);
    EXPECT_EQ(status(), "Performing Final Processing");
    EXPECT_EQ(w.m_components, 4);
    EXPECT_EQ(w.m_errors, 2);
    EXPECT_EQ(w.m_warnings, 1);
    shell::g_pActiveOpenProgressWnd = nullptr;
    // A return of 0 lets the read go on, and 1 tells it to stop.
    EXPECT_EQ(shell::ReadProgressCallback(2, 1, 8, 0), 1);  // no window: stop

    const std::string log = ReadText(logPath);
    // Line numbers are padded to six places, so 12 gets four spaces and 999999 none. A number too
    // large for that is logged under the previous one, with the real value in brackets. Entries
    // end in "\r\n", while the lines inside a message are parted by a bare "\n".
    const std::string pattern =
        "Initializing\\.\\.\\.\r\n"
        "Line    12:  .+:  Office\r\n"
        "Line    12:  [^\r\n]+ \\(lLineNum = 1000000\\)\r\n"
        "Line999999:  [^\r\n]+\r\n"
        "Line999999:  [^\r\n]+ \\(lLineNum = 2000000\\)\r\n"
        "Line999999:  Error Encountered:\r\nINPUT TEXT\n\\^\\^\\^\ne{87}\r\n"
        "Line    17:  Warning Encountered:\r\nINPUT TEXT\n\\^\\^\\^\nw{88}\r\n"
        "Line    17:  Error Encountered \\(no message provided\\) \\(lLineNum = 1234567\\)\r\n"
        "Performing Final Processing\r\n";
    EXPECT_TRUE(std::regex_match(log, std::regex(pattern))) << log;
}

TEST_F(ProgressTest, TitleShowsThePercentageOnlyWhenItChanges) {
    COpenProgressWnd w(nullptr, true, std::string());
    // An empty path means that no log file is opened.
    EXPECT_FALSE(w.LogFileOpen());
    w.SetRange(0, 100, 1);
    int changes = 0;
    struct Counter : QObject {
        int* n;
        // Only counts title changes; returning false lets each event go on to the window.
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::WindowTitleChange) ++*n;
            return false;
        }
    } counter;
    counter.n = &changes;
    w.installEventFilter(&counter);
    w.SetPos(37);
    EXPECT_EQ(w.windowTitle().toStdString(), "Vetra Load File Progress [37%]");
    EXPECT_EQ(changes, 1);
    w.SetRange(0, 1000, 1);
    // On a range of 1000, positions 370 to 379 are 37.0 to 37.9 percent and all cut down to 37, so
    // the title is not set again. Position 380 is the first to give 38.
    for (int p = 370; p <= 379; ++p) w.SetPos(p);
    EXPECT_EQ(changes, 1);
    w.SetPos(380);
    EXPECT_EQ(w.windowTitle().toStdString(), "Vetra Load File Progress [38%]");
    EXPECT_EQ(changes, 2);
    w.removeEventFilter(&counter);
    guitest::SaveGrab(&w, "reading");
}

TEST_F(ProgressTest, TenSecondPauseCountsDownInFiftyTicks) {
    COpenProgressWnd w(nullptr, true, std::string());
    w.m_tickInterval = 0;
    std::vector<std::string> shown;
    int ticks = 0;
    w.m_onPauseTick = [&](int) {
        ++ticks;
        const std::string t = Text(w.Item(COpenProgressWnd::kContinue));
        // Notes a caption only when it differs from the last one, which reduces the fifty ticks to
        // the ten captions expected below.
        if (shown.empty() || shown.back() != t) shown.push_back(t);
        if (ticks == 25) guitest::SaveGrab(&w, "paused");
    };
    w.Pause(10);
    // Ten seconds in fifty ticks makes a tick stand for 200 ms, though with an interval of 0 the
    // test doesn't wait for them.
    EXPECT_EQ(ticks, 50);
    std::vector<std::string> expected;
    for (int n = 10; n >= 1; --n) expected.push_back("&Continue in " + std::to_string(n));
    EXPECT_EQ(shown, expected);
    EXPECT_FALSE(w.Item(COpenProgressWnd::kContinue)->isVisible());
}

TEST_F(ProgressTest, UncheckingPauseOnErrorsEndsThePause) {
    COpenProgressWnd w(nullptr, true, std::string());
    w.m_tickInterval = 0;
    ASSERT_TRUE(w.m_bPauseOnErrors);
    int ticks = 0;
    w.m_onPauseTick = [&](int) {
        // The click comes from inside the running pause, which must notice the cleared flag before
        // another tick; otherwise the count would go past 10.
        if (++ticks == 10) qobject_cast<QCheckBox*>(w.Item(COpenProgressWnd::kPauseOnErrors))->click();
    };
    w.Pause(10);
    EXPECT_EQ(ticks, 10);
    EXPECT_FALSE(w.m_bPauseOnErrors);
    EXPECT_FALSE(qobject_cast<QCheckBox*>(w.Item(COpenProgressWnd::kPauseOnErrors))->isChecked());
    // A click stores the setting at once, without waiting for the window to close.
    EXPECT_EQ(Ini("PauseOnVetraErrors"), "0");
    qobject_cast<QCheckBox*>(w.Item(COpenProgressWnd::kPauseOnWarnings))->click();
    EXPECT_EQ(Ini("PauseOnVetraWarnings"), "1");
    qobject_cast<QCheckBox*>(w.Item(COpenProgressWnd::kPauseOnWarnings))->click();
    EXPECT_EQ(Ini("PauseOnVetraWarnings"), "0");
}

TEST_F(ProgressTest, AbortAndEscapeEndAPauseAtOnce) {
    // The first round clicks the Abort button, the second sends Escape to the Continue button;
    // both must have the same effect.
    for (int way = 0; way < 2; ++way) {
        COpenProgressWnd w(nullptr, true, std::string());
        w.m_tickInterval = 0;
        int ticks = 0;
        w.m_onPauseTick = [&](int) {
            if (++ticks != 5) return;
            if (way == 0)
                qobject_cast<QPushButton*>(w.Item(COpenProgressWnd::kAbort))->click();
            else
                QTest::keyClick(w.Item(COpenProgressWnd::kContinue), Qt::Key_Escape);
        };
        w.Pause(10);
        EXPECT_EQ(ticks, 5) << way;
        EXPECT_TRUE(w.m_bAbort) << way;
        EXPECT_EQ(Text(w.Item(COpenProgressWnd::kStatus)), "Aborting...");
        shell::g_pActiveOpenProgressWnd = &w;
        // The abort outlasts the pause: the next progress report returns 1, which is how the
        // reader learns that it has to stop.
        EXPECT_EQ(shell::ReadProgressCallback(2, 3, 8, 0), 1);
        shell::g_pActiveOpenProgressWnd = nullptr;
    }
}

TEST_F(ProgressTest, ShowDetailsLaysOutAgainAndCentres) {
    COpenProgressWnd w(nullptr, true, std::string());
    w.m_pumpInterval = 0;
    ASSERT_FALSE(w.m_bShowDetails);
    EXPECT_FALSE(w.Item(COpenProgressWnd::kLog)->isVisible());
    const int shortHeight = w.height();
    EXPECT_LT(shortHeight, w.FullHeight());
    // Centred with the height the window has with its log box.
    EXPECT_EQ(w.x(), (1280 - w.width()) / 2);
    // The short window is placed as if it had its full height, so opening the details lets it grow
    // downwards without its top edge moving.
    EXPECT_EQ(w.y(), (1000 - w.FullHeight()) / 2);
    shell::g_pActiveOpenProgressWnd = &w;
    shell::ReadProgressCallback(2, 4, 8, 0);
    // Without details the text only accumulates.
    QCoreApplication::processEvents();
    auto* edit = qobject_cast<QPlainTextEdit*>(w.Item(COpenProgressWnd::kLog));
    EXPECT_TRUE(edit->toPlainText().isEmpty());
    // The report was not lost: it waits in the log's buffer until the details are shown.
    EXPECT_FALSE(w.EditLog().PendingText().isEmpty());
    qobject_cast<QCheckBox*>(w.Item(COpenProgressWnd::kShowDetails))->click();
    EXPECT_EQ(Ini("ShowVetraReadDetails"), "1");
    EXPECT_TRUE(w.m_bShowDetails);
    EXPECT_TRUE(w.Item(COpenProgressWnd::kLog)->isVisible());
    EXPECT_EQ(w.height(), w.FullHeight());
    EXPECT_EQ(w.x(), (1280 - w.width()) / 2);
    EXPECT_EQ(w.y(), (1000 - w.FullHeight()) / 2);
    EXPECT_GT(w.m_visibleLogLines, 0);
    shell::ReadProgressCallback(2, 5, 8, 0);
    PumpUntil([&w] { return w.EditLog().PendingText().isEmpty(); });
    const std::string shown = edit->toPlainText().toStdString();
    EXPECT_TRUE(std::regex_match(shown, std::regex("Line     4:  [^\n]+\nLine     5:  [^\n]+\n"))) << shown;
    shell::g_pActiveOpenProgressWnd = nullptr;
    qobject_cast<QCheckBox*>(w.Item(COpenProgressWnd::kShowDetails))->click();
    EXPECT_EQ(Ini("ShowVetraReadDetails"), "0");
    EXPECT_EQ(w.height(), shortHeight);
}

TEST_F(ProgressTest, FinalReviewWaitsForClose) {
    // The setting has to be in the file before the window is built, as the test never clicks the
    // details box itself.
    WriteIni("[preferences]\nShowVetraReadDetails=1\n");
    COpenProgressWnd w(nullptr, true, std::string());
    w.m_tickInterval = 0;
    shell::g_pActiveOpenProgressWnd = &w;
    shell::ReadProgressCallback(2, 4, 8, 0);
    shell::g_pActiveOpenProgressWnd = nullptr;
    int ticks = 0;
    w.m_onPauseTick = [&](int) {
        if (++ticks < 20) return;  // the review does not end by itself
        EXPECT_EQ(w.windowTitle().toStdString(), "Vetra Load File Log");
        EXPECT_EQ(Text(w.Item(COpenProgressWnd::kContinue)), "&Close");
        EXPECT_TRUE(w.Item(COpenProgressWnd::kContinue)->isVisible());
        EXPECT_FALSE(w.Item(COpenProgressWnd::kAbort)->isVisible());
        EXPECT_FALSE(w.Item(COpenProgressWnd::kBar)->isVisible());
        EXPECT_FALSE(w.Item(COpenProgressWnd::kShowDetails)->isVisible());
        EXPECT_TRUE(w.Item(COpenProgressWnd::kLog)->isVisible());
        // The button moves up to the status text's row for the review.
        EXPECT_EQ(w.Item(COpenProgressWnd::kContinue)->y(), w.Item(COpenProgressWnd::kStatus)->y());
        guitest::SaveGrab(&w, "final-review");
        qobject_cast<QPushButton*>(w.Item(COpenProgressWnd::kContinue))->click();
    };
    // A length of -1 sets no time limit, so only the click on the twentieth tick lets this call
    // return.
    w.Pause(-1);
    EXPECT_EQ(ticks, 20);
    EXPECT_FALSE(w.m_bFinalReview);
}

}  // namespace
