// The splash window and the About box, offscreen.
#include "shell/splash_about.h"

#include "gui_test/grab.h"
#include "platform/msgbox.h"
#include "shell/app_context.h"
#include "util/ui_strings.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Tests the splash window's life from Create to its own deletion, and the About box's pages and
// scrolling credits. Time is stepped by hand instead of waited for: the splash timer is restarted
// at zero and the credits advance through Tick. LoadStrings has to run before an About box is
// built, as the tests here do.
void LoadStrings() {
    const char* bin = std::getenv("TERMOVA_BIN_DIR");
    ASSERT_NE(util::LoadUIStrings(std::string(bin ? bin : ".") + "/Screens/UIStrings.txt"), 0);
}

TEST(Splash, ShowsTheBitmapAndAClickClosesItAtOnce) {
    // The window deletes itself after closing, so a QPointer is held: it turns null on deletion
    // where a plain pointer would dangle.
    QPointer<shell::CZqSplashWnd> splash = new shell::CZqSplashWnd(365, 2500);
    ASSERT_TRUE(splash->Create());
    EXPECT_EQ(shell::g_bSplashShowing, 1);
    EXPECT_TRUE(splash->Timer().isActive());
    EXPECT_EQ(splash->Timer().interval(), 2500);
    EXPECT_EQ(splash->size(), QSize(480, 300));
    guitest::SaveGrab(splash, "splash");
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(splash, &press);
    EXPECT_TRUE(press.isAccepted());  // consumed, not passed on
    // No event loop is running here, so the deferred deletion has to be delivered explicitly
    // before the pointer can be checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(splash.isNull());
    EXPECT_EQ(shell::g_bSplashShowing, 0);
}

TEST(Splash, TimerAndKeysCloseIt) {
    QPointer<shell::CZqSplashWnd> splash = new shell::CZqSplashWnd(365, 2500);
    ASSERT_TRUE(splash->Create());
    splash->Timer().start(0);  // the display time, stepped
    // The limit of 1000 rounds makes a splash that never closes fail the check below instead of
    // hanging the test.
    for (int i = 0; i < 1000 && !splash.isNull(); ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(splash.isNull());
    splash = new shell::CZqSplashWnd(365, 2500);
    ASSERT_TRUE(splash->Create());
    QTest::keyClick(splash.data(), Qt::Key_Space);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(splash.isNull());
}

TEST(Splash, MissingBitmapShowsNothing) {
    auto* splash = new shell::CZqSplashWnd(9999, 2500);
    EXPECT_FALSE(splash->Create());
    EXPECT_FALSE(splash->isVisible());
    EXPECT_EQ(shell::g_bSplashShowing, 0);
    // A failed Create does not schedule deletion, so the window still belongs to the test.
    delete splash;
}

TEST(About, PagesAndGrabs) {
    LoadStrings();
    shell::ResetAppContext();
    shell::g_strEditionTitle = "Termova";
    shell::g_strEditionWebSite = "https://efficiency-programme.example.org/";
    shell::CAboutDlg dialog;
    EXPECT_EQ(dialog.windowTitle().toStdString(), "About Termova");
    EXPECT_EQ(dialog.VersionText().left(16).toStdString(), "Termova Version ");
    dialog.show();
    EXPECT_EQ(dialog.CurrentPage(), 0);
    EXPECT_FALSE(dialog.CreditsTimer().isActive());
    guitest::SaveGrab(&dialog, "about");
    dialog.SelectPage(shell::CAboutDlg::kCreditsPage);
    EXPECT_TRUE(dialog.CreditsTimer().isActive());
    EXPECT_EQ(dialog.CreditsTimer().interval(), 40);
    // 170 ticks at 40 ms stand for 6.8 seconds of scrolling, so the picture is taken with the
    // credits under way.
    for (int i = 0; i < 170; ++i) dialog.Tick();
    guitest::SaveGrab(&dialog, "credits");
    dialog.SelectPage(shell::CAboutDlg::kLicensePage);
    EXPECT_FALSE(dialog.CreditsTimer().isActive());
    guitest::SaveGrab(&dialog, "license");
}

TEST(About, CreditsWrapAfterEndWithoutAPause) {
    LoadStrings();
    shell::CAboutDlg dialog;
    dialog.SelectPage(shell::CAboutDlg::kCreditsPage);
    // Counts the lines before the END marker, so count - 1 is the index of the last real line. The
    // step after it must give index 0, without END being shown as a line.
    int count = 0;
    while (std::string(shell::g_astrCredits[count]) != "END") ++count;
    // Step until the last line before END has been taken, then one more line.
    int guard = 0;
    while (dialog.CreditLineIndex() != count - 1 && ++guard < 100000) dialog.Tick();
    ASSERT_EQ(dialog.CreditLineIndex(), count - 1);
    while (dialog.CreditLineIndex() == count - 1 && ++guard < 100000) dialog.Tick();
    EXPECT_EQ(dialog.CreditLineIndex(), 0);
    EXPECT_EQ(dialog.CurrentCreditLine(), shell::g_astrCredits[0]);
    EXPECT_TRUE(dialog.CreditsTimer().isActive());
}

TEST(About, MissingPictureStopsTheCredits) {
    LoadStrings();
    // The quoted text ending in a backspace character is taken as the name of a picture, not as
    // text to draw. No such bitmap exists, so reaching this line stops the timer and gives one
    // message.
    static const char* const kLines[] = {"First", "\"NoSuchPicture\"\b", "END"};
    shell::CAboutDlg dialog;
    dialog.SetCreditLines(kLines);
    platform::ScopedMessageBoxCapture capture;
    dialog.SelectPage(shell::CAboutDlg::kCreditsPage);
    // Ticking ends as soon as the timer stops, and the limit of 100 covers the case where it does
    // not.
    for (int i = 0; i < 100 && dialog.CreditsTimer().isActive(); ++i) dialog.Tick();
    EXPECT_FALSE(dialog.CreditsTimer().isActive());
    ASSERT_EQ(capture.requests().size(), 1u);
    EXPECT_EQ(capture.requests()[0].text,
              "Could not find bitmap resource \"NoSuchPicture\". Be sure to assign the bitmap a QUOTED resource name");
}

}  // namespace
