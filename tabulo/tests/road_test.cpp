// Roads: the real tabulo program started on a real listing, and the
// program's own start (the code main runs) worked through its keys, menus
// and tool bar like a user.
#include "office_listing.h"
#include "qt_app.h"
#include "tabulo/program.h"

#include "platform/msgbox.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTest>

namespace {

using namespace tabulo;
namespace fs = std::filesystem;

const fs::path& OfficeListing() {
    static const fs::path listing = [] {
        std::string output;
        auto path = tabulotest::RunOffice(tabulotest::TestFolder("tabulo_road_office"), &output);
        if (path.empty()) ADD_FAILURE() << output;
        return path;
    }();
    return listing;
}

// The program itself: started on the listing (and on a missing file) it
// shows its windows and keeps running until it is stopped.
TEST(Road, TheProgramStartsOnAListing) {
    ASSERT_FALSE(OfficeListing().empty());
    tabulotest::App();
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(TABULO_PROGRAM),
                  {QString::fromStdString(OfficeListing().string()), QStringLiteral("/nonexistent/R.SIM")});
    ASSERT_TRUE(program.waitForStarted(10000));
    EXPECT_FALSE(program.waitForFinished(2500)) << program.readAll().toStdString();
    EXPECT_EQ(program.state(), QProcess::Running);
    program.terminate();
    EXPECT_TRUE(program.waitForFinished(10000));
}

// Opens a menu of the menu bar by a click on its title (the key is its mnemonic).
QMenu* OpenMenu(CTbvMainFrame* frame, Qt::Key key) {
    const QString mnemonic = QStringLiteral("&") + QKeySequence(key).toString();
    for (QAction* title : frame->menuBar()->actions()) {
        if (!title->text().startsWith(mnemonic)) continue;
        QTest::mouseClick(frame->menuBar(), Qt::LeftButton, {}, frame->menuBar()->actionGeometry(title).center());
        QTest::qWait(30);
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
    return nullptr;
}

TEST(Road, ReadAListingWithTheMenusAndKeys) {
    ASSERT_FALSE(OfficeListing().empty());
    tabulotest::App();
    platform::ScopedMessageBoxCapture capture(platform::IDOK);
    const QString listing = QString::fromStdString(OfficeListing().string());
    Program program;
    program.Start({listing});
    ASSERT_EQ(program.Frames().size(), 1);
    CTbvMainFrame* frame = program.Frames().front();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    frame->activateWindow();
    EXPECT_EQ(frame->windowTitle(), "office.SIM - Tabulo");
    CSimOutputView* view = frame->View();
    QTest::qWait(250);  // the page timer
    // The window opens at the first report's heading (the Report box's first entry).
    EXPECT_EQ(frame->PagePane()->text(), QStringLiteral("Page %1 of %2").arg(view->CurrentPage()).arg(view->PageCount()));
    EXPECT_GE(view->CurrentPage(), 1u);

    // Edit > Find (Ctrl+F): "ES-E", Find Next.
    QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
    auto* find = frame->findChild<QDialog*>("FindDialog");
    ASSERT_NE(find, nullptr);
    ASSERT_TRUE(find->isVisible());
    QTest::keyClicks(find->findChild<QLineEdit*>("FindText"), "ES-E");
    QTest::mouseClick(find->findChild<QPushButton*>("FindNext"), Qt::LeftButton);
    EXPECT_EQ(view->textCursor().selectedText(), "ES-E");
    find->hide();

    // Ctrl+C copies it.
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "ES-E");

    // View > Zoom In, by the menu's keys.
    QMenu* viewMenu = OpenMenu(frame, Qt::Key_V);
    ASSERT_NE(viewMenu, nullptr);
    QTest::keyClick(viewMenu, Qt::Key_I);
    EXPECT_EQ(view->ZoomPercent(), 125);
    viewMenu = OpenMenu(frame, Qt::Key_V);
    ASSERT_NE(viewMenu, nullptr);
    QTest::keyClick(viewMenu, Qt::Key_O);
    EXPECT_EQ(view->ZoomPercent(), 105);

    // Ctrl+A selects everything where the user is.
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(view->textCursor().selectionEnd() - view->textCursor().selectionStart(),
              view->document()->characterCount() - 1);

    // Help > About.
    QMenu* help = OpenMenu(frame, Qt::Key_H);
    ASSERT_NE(help, nullptr);
    QTest::keyClick(help, Qt::Key_A);
    ASSERT_EQ(capture.requests().size(), 1u);
    EXPECT_EQ(capture.requests()[0].caption, "About Tabulo");

    // File > New: a second window asks for the listing.
    SetFileChooser([listing](QWidget*) { return listing; });
    QMenu* fileMenu = OpenMenu(frame, Qt::Key_F);
    ASSERT_NE(fileMenu, nullptr);
    QTest::keyClick(fileMenu, Qt::Key_N);
    SetFileChooser({});
    ASSERT_EQ(program.Frames().size(), 2);
    EXPECT_EQ(program.Frames()[1]->windowTitle(), "office.SIM - Tabulo");
    EXPECT_EQ(program.Frames()[1]->View()->PageCount(), view->PageCount());

    // File > Exit closes every window.
    QMenu* file = OpenMenu(frame, Qt::Key_F);
    ASSERT_NE(file, nullptr);
    QTest::keyClick(file, Qt::Key_X);
    QTest::qWait(50);
    EXPECT_TRUE(program.Frames().isEmpty());
}

}  // namespace
