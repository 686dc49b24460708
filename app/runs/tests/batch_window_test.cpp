// The batch progress window and its log file with a fixed clock, and the
// initiation dialog offscreen.
#include "runs/batch_dialogs.h"
#include "runs/batch_init.h"

#include "batch_test_support.h"
#include "document/batch_progress.h"
#include "gui_test/grab.h"
#include "platform/clock.h"
#include "shell/app_context.h"
#include "util/file_edit_ctrl.h"
#include "util/ini_settings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

#include <ctime>

namespace {

// 5 March 2003, 14:07 local time.
std::int64_t March5() {
    // tm_year counts from 1900 and tm_mon from 0, so 103 and 2 stand for March 2003.
    std::tm t{};
    t.tm_year = 103;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 14;
    t.tm_min = 7;
    // With -1, mktime works out for itself whether daylight saving applies, so the local hour
    // stays 14.
    t.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&t));
}

// Every test runs with the clock fixed at March5(), which is what makes the stamp "03/05/03 @
// 14:07" predictable. The scratch folder holds the log files.
class BatchWindow : public testing::Test {
protected:
    // The windows are locals of the test bodies, so the global pointer would outlive them.
    // Clearing it here covers the tests that do not reset it themselves.
    void TearDown() override { shell::g_pActiveBatchProgressWnd = nullptr; }
    batchtest::ScratchDir dir{"batch-window"};
    platform::ScopedFixedTime clock{March5()};
};

TEST_F(BatchWindow, LogLinesAreStampedAndEndWithCrLf) {
    const std::string log = dir.Path("batch.log");
    // The log starts with old content, so the empty read after the construction can only come from
    // the window clearing it.
    dir.Write("batch.log", "left from an earlier batch\r\n");
    shell::CBatchProgressWnd w(nullptr, "Batch Processing Status", true, "Current Status:", log,
                               "Aborting Batch Processing...");
    EXPECT_EQ(batchtest::ReadAll(log), "");  // emptied by the construction
    EXPECT_TRUE(w.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(w.StatusLabel()->text(), "Current Status:");
    EXPECT_EQ(w.AbortButton()->text(), "Abort");
    EXPECT_TRUE(w.LogBox()->isReadOnly());
    // LogBatchProgress takes no window argument and finds the window through this pointer, so it
    // has to be set before the first call.
    shell::g_pActiveBatchProgressWnd = &w;
    // The title shows the position as a share of this range: 50 of 200 gives 25%, and 60 gives
    // 30%.
    w.SetRange(0, 200, 1);
    // The second argument is how far the position advances, not where it goes: 0, then 50, then 10
    // ends at 60.
    EXPECT_EQ(shell::LogBatchProgress("Initializing Batch Processing...", 0), 0);
    EXPECT_EQ(shell::LogBatchProgress("Record 1", 50), 0);
    EXPECT_EQ(w.Position(), 50);
    EXPECT_EQ(w.windowTitle(), "Batch Processing Status [25%]");
    // An empty text logs nothing, yet advances and answers.
    EXPECT_EQ(shell::LogBatchProgress("", 10), 0);
    EXPECT_EQ(w.Position(), 60);
    EXPECT_EQ(w.windowTitle(), "Batch Processing Status [30%]");
    // Without stamps a line still gets one leading space, so "plain" is logged as " plain".
    w.m_bTimeStamps = false;
    EXPECT_EQ(shell::LogBatchProgress("plain", 0), 0);
    // The file is read while the window is still open, so each line must have reached it by the
    // time its call returns.
    EXPECT_EQ(batchtest::ReadAll(log),
              "03/05/03 @ 14:07 -- Initializing Batch Processing...\r\n"
              "03/05/03 @ 14:07 -- Record 1\r\n"
              " plain\r\n");
    EXPECT_EQ(w.LogBox()->toPlainText().toStdString(),
              "03/05/03 @ 14:07 -- Initializing Batch Processing...\n03/05/03 @ 14:07 -- Record 1\n plain");
    // Abort: the abort text once, then every call answers non-zero.
    QTest::mouseClick(w.AbortButton(), Qt::LeftButton);
    QTest::mouseClick(w.AbortButton(), Qt::LeftButton);
    // After an abort the text is still logged and only the answer changes. Stopping the batch is
    // up to the caller that reads it.
    EXPECT_NE(shell::LogBatchProgress("after", 1), 0);
    EXPECT_NE(shell::LogBatchProgress("", 0), 0);
    EXPECT_EQ(batchtest::ReadAll(log),
              "03/05/03 @ 14:07 -- Initializing Batch Processing...\r\n"
              "03/05/03 @ 14:07 -- Record 1\r\n"
              " plain\r\n"
              " Aborting Batch Processing...\r\n"
              " after\r\n");
    shell::g_pActiveBatchProgressWnd = nullptr;
    // Without a window the answer is non-zero too, so a caller that stops on non-zero also stops
    // here.
    EXPECT_EQ(shell::LogBatchProgress("no window", 0), 1);
}

TEST_F(BatchWindow, EscapeAbortsAndAnEmptyLogPathWritesNothing) {
    shell::CBatchProgressWnd w(nullptr, "Batch Processing Status", true, "Current Status:", "", "Stop!");
    shell::g_pActiveBatchProgressWnd = &w;
    EXPECT_EQ(shell::LogBatchProgress("kept in the window", 0), 0);
    EXPECT_EQ(w.LogBox()->toPlainText().toStdString(), "03/05/03 @ 14:07 -- kept in the window");
    // The key goes to the log box rather than to the window, so this also covers Escape pressed
    // while the child control has the focus.
    QTest::keyClick(w.LogBox(), Qt::Key_Escape);
    EXPECT_TRUE(w.m_bAbort);
    // The abort text takes the same path as other lines, so it is stamped here, where the stamps
    // are still on.
    EXPECT_EQ(w.LoggedLines().back(), "03/05/03 @ 14:07 -- Stop!");
    EXPECT_NE(shell::LogBatchProgress("", 0), 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir.Folder()));
}

TEST_F(BatchWindow, FortyLinesShowTheLast28) {
    shell::CBatchProgressWnd w(nullptr, "Batch Processing Status", true, "Current Status:", dir.Path("l.log"), "");
    w.m_bAutoScroll = true;
    shell::g_pActiveBatchProgressWnd = &w;
    // Forty calls of 10 each fill the range of 400 exactly, hence 100% in the title.
    w.SetRange(0, 400, 1);
    for (int i = 1; i <= 40; ++i) shell::LogBatchProgress("Record " + std::to_string(i) + " processed", 10);
    // Pending events are handled first, so the scroll position has settled before it is read.
    QApplication::processEvents();
    // The first line in view is line 13 (40 - 28 lines above it).
    EXPECT_EQ(w.LogBox()->verticalScrollBar()->value(), 12);
    // A point just inside the top left corner finds the first visible line. Scroll value 12 counts
    // from 0, so it is record 13.
    EXPECT_EQ(w.LogBox()->cursorForPosition(QPoint(4, 4)).block().text().toStdString(),
              "03/05/03 @ 14:07 -- Record 13 processed");
    EXPECT_EQ(w.windowTitle(), "Batch Processing Status [100%]");
    guitest::SaveGrab(&w, "batch-window-40-lines");
}

// Message boxes are caught by a handler that records their text and answers OK, so a failed RUN
// can be checked without anyone closing a box.
class BatchInitDialog : public testing::Test {
protected:
    void SetUp() override {
        // Forgets the input file an earlier run may have stored, so the first dialog starts with
        // empty controls.
        util::WriteINIString("preferences", "LastBatchInputFile", nullptr);
        previous_ = platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return platform::IDOK;
        });
    }
    // The handler captures this fixture, so it must be taken out before the fixture is destroyed.
    void TearDown() override { platform::SetMessageBoxHandler(previous_); }
    batchtest::ScratchDir dir{"batch-init"};
    platform::ScopedFixedTime clock{March5()};
    std::vector<std::string> boxes;
    platform::MessageBoxHandler previous_;
};

TEST_F(BatchInitDialog, ProposalsFollowTheDirectivesText) {
    const std::string set1 = dir.Write("Set1.csv", "1\n0\n0\n-1\n");
    runs::CDlgBatchInit d;
    d.show();
    EXPECT_EQ(d.windowTitle(), "Initiate Batch Processing");
    // The suffix is year, month, day, while the log stamp for the same clock is month, day, year.
    EXPECT_EQ(d.m_dateSuffix, " 03-03-05");
    EXPECT_EQ(d.Directives()->Text(), "");  // nothing remembered
    EXPECT_EQ(d.LogFile()->Text(), "");
    // The proposals replace the extension of the typed path: Set1.csv gives "Set1 03-03-05.log"
    // and "Set1-OUT.csv" in the same folder.
    QTest::keyClicks(d.Directives()->Edit(), QString::fromStdString(set1));
    EXPECT_EQ(d.LogFile()->Text(), dir.Folder() + "Set1 03-03-05.log");
    EXPECT_EQ(d.ResultsFile()->Text(), dir.Folder() + "Set1-OUT.csv");
    guitest::SaveGrab(&d, "batch-init-proposals");
    // An edit of the directives text overwrites what the user typed.
    d.LogFile()->SetText("/mine.log");
    // The proposed log name is now taken by a file, so the next proposal has to add the letter
    // "a".
    dir.Write("Set1 03-03-05.log", "x");
    // The cursor goes to the end first, so the "x" makes Set1.csvx. The stem is still Set1, and
    // the results proposal stays the same.
    QTest::keyClick(d.Directives()->Edit(), Qt::Key_End);
    QTest::keyClicks(d.Directives()->Edit(), "x");
    EXPECT_EQ(d.LogFile()->Text(), dir.Folder() + "Set1 03-03-05a.log");
    EXPECT_EQ(d.ResultsFile()->Text(), dir.Folder() + "Set1-OUT.csv");
    // RUN with a file that does not exist ("Set1.csvx"): the box, the dialog stays.
    QTest::mouseClick(d.RunButton(), Qt::LeftButton);
    EXPECT_EQ(boxes, std::vector<std::string>{"Batch Directives File Not Found."});
    EXPECT_TRUE(d.isVisible());
    // 0 is also the value of a rejected dialog, so the visibility check above is what shows that
    // it was not closed.
    EXPECT_EQ(d.result(), 0);
    // The real file: the three settings written, OK.
    d.Directives()->SetText(set1);
    QTest::mouseClick(d.RunButton(), Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.m_sInputFile, set1);
    EXPECT_EQ(util::ReadINIString("preferences", "LastBatchInputFile", "", false), set1);
    // The log made earlier still exists, so the proposal for the real file keeps its "a".
    EXPECT_EQ(util::ReadINIString("preferences", "LastBatchLogFile", "", false), dir.Folder() + "Set1 03-03-05a.log");
    EXPECT_EQ(util::ReadINIString("preferences", "LastBatchCSVOutFile", "", false), dir.Folder() + "Set1-OUT.csv");
    // The next dialog starts from the remembered file; one that is gone
    // leaves the three controls empty.
    runs::CDlgBatchInit again;
    EXPECT_EQ(again.Directives()->Text(), set1);
    EXPECT_EQ(again.LogFile()->Text(), dir.Folder() + "Set1 03-03-05a.log");
    // Only the directives file goes; the settings still name it. The empty controls therefore come
    // from the dialog finding the file gone.
    std::filesystem::remove(set1);
    runs::CDlgBatchInit gone;
    EXPECT_EQ(gone.Directives()->Text(), "");
    EXPECT_EQ(gone.LogFile()->Text(), "");
    EXPECT_EQ(gone.ResultsFile()->Text(), "");
}

}  // namespace
