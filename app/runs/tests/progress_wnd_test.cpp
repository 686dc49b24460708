// The progress window and its callback offscreen, and the driver's message
// and file helpers.
#include "runs/progress_wnd.h"
#include "runs/run_driver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace runs {
namespace {

TEST(ProgressWindow, NoCurrentWindowAnswersCancel) {
    g_pCurrentProgressWnd = nullptr;
    // The callbacks answer 0 to go on and non-zero to stop. Without a window there is nobody to
    // report to, and the run is told to stop.
    EXPECT_EQ(SimProgressCallback(1, 2, 1, 1, 2001), 1);
    EXPECT_EQ(EngineProgressCallback(1, 2, 1, 1, 2001), 1);
}

TEST(ProgressWindow, CallsFillTheWindowAndAbortStopsTheRun) {
    CProgressWnd w(nullptr, "Simulation Progress", true, "Run 1 of 1: office - Baseline Design");
    w.SetRange(0, 200, 1);
    EXPECT_EQ(w.AbortButton()->text(), "Abort");
    EXPECT_TRUE(w.testAttribute(Qt::WA_ShowWithoutActivating));
    g_pCurrentProgressWnd = &w;
    // The last three arguments are month, day and year: 6, 4, 2001 shows as Monday, June 4, 2001.
    EXPECT_EQ(SimProgressCallback(1, 2, 6, 4, 2001), 0);
    EXPECT_EQ(w.Static(15)->text(), "Run 1 of 1: office - Baseline Design");
    EXPECT_EQ(w.Static(11)->text(), "Performing Loads Calculations for");
    EXPECT_EQ(w.Static(13)->text(), "Monday, ");
    EXPECT_EQ(w.Static(14)->text(), "June 4, 2001");
    EXPECT_EQ(w.Pos(), 5);
    // 5 of 200 is 2.5 percent, and the title drops the fraction. In the same way 25 of 200 shows
    // as 12%.
    EXPECT_EQ(w.windowTitle(), "Simulation Progress [2%]");
    // The engine's design day of the systems program in July.
    EXPECT_EQ(EngineProgressCallback(2, 0, 7, 21, 2001), 0);
    // The second argument is 0 here, where the dated call passed 2, and the line names the design
    // day instead of a date.
    EXPECT_EQ(w.Static(14)->text(), "Cooling Design Day(s)");
    EXPECT_EQ(w.Pos(), 25);
    EXPECT_EQ(w.windowTitle(), "Simulation Progress [12%]");
    // A stage above 6 keeps the stage text and takes one step.
    EXPECT_EQ(SimProgressCallback(9, 2, 6, 4, 2001), 0);
    // The text is the one the stage 2 call left, and the position goes from 25 to 26.
    EXPECT_EQ(w.Static(11)->text(), "Simulating HVAC Equipment for");
    EXPECT_EQ(w.Pos(), 26);
    // Status lines are written only when they change.
    const int writes = w.StatusLineWrites();
    // Exactly the same call as before, so none of the status lines has anything new to show.
    SimProgressCallback(9, 2, 6, 4, 2001);
    EXPECT_EQ(w.StatusLineWrites(), writes);
    // Abort: "Aborting Simulation" at once; every later call the same, one
    // step, and a non-zero answer.
    w.AbortButton()->click();
    EXPECT_TRUE(w.Cancelled());
    EXPECT_EQ(w.Static(11)->text(), "Aborting Simulation");
    // Taken after the click, so the loop measures the calls alone. The day changes with each one,
    // yet the date line must stay empty.
    const long at = w.Pos();
    for (int k = 1; k <= 3; ++k) {
        EXPECT_NE(EngineProgressCallback(2, 3, 6, 5 + k, 2001), 0);
        EXPECT_EQ(w.Static(11)->text(), "Aborting Simulation");
        EXPECT_EQ(w.Static(14)->text(), "");
        EXPECT_EQ(w.Pos(), at + k);
    }
    // The window ends with this test, and the global pointer must not outlive it.
    g_pCurrentProgressWnd = nullptr;
}

TEST(ProgressWindow, EscapeAborts) {
    CProgressWnd w(nullptr, "Simulation Progress", true, "first");
    g_pCurrentProgressWnd = &w;
    // Sent straight to the window, so the test does not depend on which control has the focus.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&w, &escape);
    EXPECT_TRUE(w.Cancelled());
    EXPECT_NE(SimProgressCallback(1, 2, 1, 1, 2001), 0);
    g_pCurrentProgressWnd = nullptr;
}

TEST(ProgressWindow, TitlePassesAHundred) {
    CProgressWnd w(nullptr, "P", true, "first");
    w.SetRange(0, 10, 1);
    // The title reckons 15 of 10 as 150% without a cap, while the bar itself stops at its maximum.
    w.SetPos(15);
    EXPECT_EQ(w.windowTitle(), "P [150%]");
    EXPECT_EQ(w.Bar()->value(), 10) << "the bar stays at its end";
}

TEST(RunMessages, LogBytes) {
    std::string log;
    // The line break is written before a message and only when the log already has text, so the
    // log neither starts nor ends with one.
    ReportRunMessage(true, log, "first");
    ReportRunMessage(true, log, "second\nline");
    // Every line after the first is indented by 20 spaces, whether it starts a new message or
    // continues one.
    const std::string pad(20, ' ');
    EXPECT_EQ(log, "first\r\n" + pad + "second\r\n" + pad + "line");
}

TEST(RunMessages, DeleteRunFile) {
    const fs::path dir = fs::temp_directory_path() / ("runs-delete-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string log = "earlier";
    // A file that is already absent counts as deleted, and nothing is logged.
    EXPECT_TRUE(DeleteRunFile(true, log, (dir / "absent.SIM").string()));
    EXPECT_EQ(log, "earlier");
    std::ofstream(dir / "run.SIM") << "listing";
    EXPECT_TRUE(DeleteRunFile(true, log, (dir / "run.SIM").string()));
    EXPECT_FALSE(fs::exists(dir / "run.SIM"));
    // A path that cannot be removed (a folder with a file in it).
    fs::create_directories(dir / "held.SIM");
    // A folder with something in it resists a plain delete, which gives a failure that does not
    // depend on access rights.
    std::ofstream(dir / "held.SIM" / "x") << "x";
    EXPECT_FALSE(DeleteRunFile(true, log, (dir / "held.SIM").string()));
    const std::string expected = "earlier\r\n" + std::string(20, ' ') + "Error deleting file:\r\n" +
                                 std::string(20, ' ') + "   " + (dir / "held.SIM").string();
    // Only the beginning is compared, because the rest is the system's own wording and may differ
    // between platforms.
    EXPECT_EQ(log.substr(0, expected.size()), expected) << log;
    EXPECT_GT(log.size(), expected.size()) << "the system's text follows";
    fs::remove_all(dir);
}

}  // namespace
}  // namespace runs
