// Roads: the real tabulo program started on a real listing, and the
// program's own start (the code main runs) worked through its keys, menus
// and tool bar like a user.
#include "office_listing.h"
#include "qt_app.h"
#include "tabulo/printing.h"
#include "tabulo/program.h"
#include "view_checks.h"

#include "platform/msgbox.h"

#include <gtest/gtest.h>

#include <fstream>

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QTimer>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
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
    // Its own socket folder: a viewer of another test would take its files.
    const fs::path run = tabulotest::TestFolder("tabulo_road_run");
    fs::create_directories(run);
    fs::permissions(run, fs::perms::owner_all);
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(run.string()));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    // The listing with a report choice (highlighting asked), and a missing listing.
    const QString listing = QString::fromStdString(OfficeListing().string());
    for (const QStringList& arguments : {QStringList{listing, QStringLiteral("SS-F"), QStringLiteral("-srr")},
                                         QStringList{QStringLiteral("/nonexistent/R.SIM")}}) {
        program.start(QStringLiteral(TABULO_PROGRAM), arguments);
        ASSERT_TRUE(program.waitForStarted(10000));
        EXPECT_FALSE(program.waitForFinished(2500)) << program.readAll().toStdString();
        EXPECT_EQ(program.state(), QProcess::Running);
        program.terminate();
        EXPECT_TRUE(program.waitForFinished(10000));
    }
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

// A picture of a widget among the viewer's grabs.
void GrabTo(QWidget* widget, const char* name) {
    const fs::path folder = fs::path(TABULO_WORK_DIR).parent_path() / "bin" / "grabs" / "tabulo";
    fs::create_directories(folder);
    widget->grab().save(QString::fromStdString((folder / (std::string(name) + ".png")).string()));
}

// The Window menu as a user meets it: the arrangement commands and the
// numbered windows by their mnemonics, "&More windows..." and its dialog with
// ten windows open, the recent files of a window by the File menu, About.
TEST(Road, ArrangeAndSwitchWindowsByTheWindowMenu) {
    ASSERT_FALSE(OfficeListing().empty());
    tabulotest::App();
    platform::ScopedMessageBoxCapture capture(platform::IDOK);
    const QString listing = QString::fromStdString(OfficeListing().string());
    const QString other = QStringLiteral(TABULO_SOURCE_DIR "/tabulo/tests/fixtures/three_pages.sim");
    Program program;
    program.Start({listing});
    program.NewWindow(other);
    QList<CTbvMainFrame*> frames = program.Frames();
    ASSERT_EQ(frames.size(), 2);
    for (CTbvMainFrame* f : frames) ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    QTest::qWait(50);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();

    // Window > Tile Vertically: two windows side by side over the screen.
    QMenu* window = OpenMenu(frames[0], Qt::Key_W);
    ASSERT_NE(window, nullptr);
    QTest::keyClick(window, Qt::Key_T);
    EXPECT_EQ(frames[0]->geometry().size(), QSize(area.width() / 2, area.height()));
    EXPECT_EQ(frames[1]->geometry().x(), area.x() + area.width() / 2);
    QTest::qWait(50);
    GrabTo(frames[0], "tiled-office");
    GrabTo(frames[1], "tiled-second");
    // Window > Tile Horizontally.
    window = OpenMenu(frames[1], Qt::Key_W);
    ASSERT_NE(window, nullptr);
    QTest::keyClick(window, Qt::Key_H);
    EXPECT_EQ(frames[1]->geometry().size(), QSize(area.width(), area.height() / 2));
    // Window > 1: the office listing's window comes forward.
    window = OpenMenu(frames[1], Qt::Key_W);
    ASSERT_NE(window, nullptr);
    QTest::keyClick(window, Qt::Key_1);
    QTest::qWait(50);
    EXPECT_EQ(QApplication::activeWindow(), frames[0]);

    // Help > About: the version and two lines of its own.
    QMenu* help = OpenMenu(frames[0], Qt::Key_H);
    ASSERT_NE(help, nullptr);
    QTest::keyClick(help, Qt::Key_A);
    ASSERT_EQ(capture.requests().size(), 1u);
    EXPECT_EQ(capture.requests()[0].caption, "About Tabulo");
    EXPECT_EQ(QString::fromStdString(capture.requests()[0].text).split('\n').size(), 3);
    EXPECT_TRUE(QString::fromStdString(capture.requests()[0].text).startsWith("Tabulo v1.02\n"));

    // A recent file chosen in a window opened with a path opens a new window...
    QMenu* file = OpenMenu(frames[0], Qt::Key_F);
    ASSERT_NE(file, nullptr);
    QTest::keyClick(file, Qt::Key_1);  // the newest: three_pages.sim
    QTest::qWait(50);
    ASSERT_EQ(program.Frames().size(), 3);
    EXPECT_EQ(program.Frames()[2]->windowTitle(), "three_pages.sim - Tabulo");
    EXPECT_EQ(frames[0]->windowTitle(), "office.SIM - Tabulo");
    // ...and in a window whose listing came from its Open dialog it replaces that listing.
    SetFileChooser([other](QWidget*) { return other; });
    file = OpenMenu(frames[0], Qt::Key_F);
    ASSERT_NE(file, nullptr);
    QTest::keyClick(file, Qt::Key_N);
    SetFileChooser({});
    ASSERT_EQ(program.Frames().size(), 4);
    CTbvMainFrame* asked = program.Frames()[3];
    ASSERT_TRUE(QTest::qWaitForWindowExposed(asked));
    file = OpenMenu(asked, Qt::Key_F);
    ASSERT_NE(file, nullptr);
    QTest::keyClick(file, Qt::Key_2);  // office.SIM
    QTest::qWait(50);
    EXPECT_EQ(program.Frames().size(), 4);
    EXPECT_EQ(asked->windowTitle(), "office.SIM - Tabulo");

    // Ten windows: nine numbered entries and "&More windows...", whose dialog
    // lists all ten with the own one selected; a double click picks one.
    while (program.Frames().size() < 10) program.NewWindow(other);
    frames = program.Frames();
    QTest::qWait(50);
    QTimer::singleShot(200, [&frames] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Select Window");
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("1001"));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 10);
        EXPECT_EQ(list->currentRow(), 9);
        EXPECT_EQ(list->item(0)->text(), "office.SIM - Tabulo");
        GrabTo(dialog, "select-window");
        QListWidgetItem* second = list->item(1);
        const QRect place = list->visualItemRect(second);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, place.center());
        (void)frames;
    });
    window = OpenMenu(frames[9], Qt::Key_W);
    ASSERT_NE(window, nullptr);
    QStringList entries;
    for (QAction* a : window->actions())
        if (a->data().toInt() >= ID_WINDOW_LIST && a->data().toInt() <= ID_WINDOW_MORE) entries << a->text();
    ASSERT_EQ(entries.size(), 10);
    EXPECT_EQ(entries[0], "&1 office.SIM - Tabulo");
    EXPECT_EQ(entries[9], "&More windows...");
    GrabTo(window, "window-menu-ten");
    QTest::keyClick(window, Qt::Key_M);
    QTest::qWait(50);
    EXPECT_EQ(QApplication::activeWindow(), frames[1]);

    // File > Exit closes them all.
    file = OpenMenu(frames[0], Qt::Key_F);
    ASSERT_NE(file, nullptr);
    QTest::keyClick(file, Qt::Key_X);
    QTest::qWait(50);
    EXPECT_TRUE(program.Frames().isEmpty());
}

// The report index and printing as a user meets them: the program started
// with a report choice on its command line, the Report and Component boxes
// worked by keys, and the File menu's print items (the print dialogs
// answered "print to this PDF file", as a user would choose it).
TEST(Road, NavigateAndPrintTheOfficeListing) {
    ASSERT_FALSE(OfficeListing().empty());
    tabulotest::App();
    const QString listing = QString::fromStdString(OfficeListing().string());
    const fs::path pdf = tabulotest::TestFolder("tabulo_road_office") / "printed.pdf";
    std::vector<PrintJobRecord> jobs;
    SetPrintDialogRunner([pdf](QPrinter& printer, const PrintDialogRequest&, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        return PrintDialogResult{true, 0};
    });
    SetPrintJobObserver([&jobs](const PrintJobRecord& job) { jobs.push_back(job); });
    auto pdfPages = [&pdf] {
        std::string info;
        tabulotest::Run("pdfinfo '" + pdf.string() + "'", &info);
        const auto at = info.find("Pages:");
        return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
    };

    // tabulo office.SIM SS-F: the window opens at SS-F's first zone.
    const CommandLine line = ParseCommandLine({listing, QStringLiteral("SS-F")});
    Program program;
    program.SetPendingChoice(line.choice);
    program.Start({line.file});
    ASSERT_EQ(program.Frames().size(), 1);
    CTbvMainFrame* frame = program.Frames().front();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    frame->activateWindow();
    CSimOutputView* view = frame->View();
    QComboBox* reports = frame->ReportCombo();
    QComboBox* zones = frame->ComponentCombo();
    EXPECT_TRUE(reports->currentText().startsWith("SS-F"));
    EXPECT_TRUE(program.PendingChoice().isEmpty());
    ASSERT_EQ(zones->count(), 5);
    const QString ssf = reports->currentText();
    EXPECT_TRUE(tabulotest::HeadingInView(view, "REPORT- " + ssf + QStringLiteral("South-Z")));

    // Down in the Component box: the next zone's heading.
    zones->setFocus();
    QTest::keyClick(zones, Qt::Key_Down);
    EXPECT_EQ(zones->currentText(), "East-Z");
    EXPECT_TRUE(tabulotest::HeadingInView(view, "REPORT- " + ssf + QStringLiteral("East-Z")));
    QTest::keyClick(zones, Qt::Key_End);
    EXPECT_EQ(zones->currentText(), "Core-Z");
    EXPECT_TRUE(tabulotest::HeadingInView(view, "REPORT- " + ssf + QStringLiteral("Core-Z")));

    // Home in the Report box: the first report (BEPS), one component, none offered.
    reports->setFocus();
    QTest::keyClick(reports, Qt::Key_Home);
    EXPECT_TRUE(reports->currentText().startsWith("BEPS"));
    EXPECT_FALSE(zones->isEnabled());
    EXPECT_TRUE(tabulotest::HeadingInView(view, "REPORT- " + reports->currentText()));
    QTest::qWait(250);  // the page indicator
    const unsigned bepsPage = view->CurrentPage();
    EXPECT_EQ(frame->PagePane()->text(), QStringLiteral("Page %1 of %2").arg(bepsPage).arg(view->PageCount()));

    // File > Print (Ctrl+P): every page.
    QTest::keyClick(view, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(pdfPages(), int(view->PageCount()));
    // File > Print Page (G): the page shown.
    QMenu* file = OpenMenu(frame, Qt::Key_F);
    ASSERT_NE(file, nullptr);
    QTest::keyClick(file, Qt::Key_G);
    EXPECT_EQ(pdfPages(), 1);
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[1].pages, 1);

    // File > Print Preview (V): the page pane blank while it shows.
    QString paneDuringPreview;
    QTimer::singleShot(400, [&] {
        paneDuringPreview = frame->PagePane()->text();
        if (QWidget* preview = QApplication::activeModalWidget()) preview->close();
    });
    file = OpenMenu(frame, Qt::Key_F);
    ASSERT_NE(file, nullptr);
    QTest::keyClick(file, Qt::Key_V);
    EXPECT_EQ(paneDuringPreview, " ");
    EXPECT_FALSE(view->PrintPreviewShowing());

    // File > Print Report (R, Return): SS-F and BEPS chosen, two jobs named with the path.
    jobs.clear();
    bool listed = false;
    QTimer::singleShot(400, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) return;
        auto* list = dialog->findChild<QListWidget*>("1005");
        if (list && list->count() == reports->count()) {
            listed = true;
            for (int row = 0; row < list->count(); ++row)
                if (list->item(row)->text() == ssf || list->item(row)->text().startsWith("BEPS"))
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                                      list->visualItemRect(list->item(row)).center());
            QTest::mouseClick(dialog->findChild<QPushButton*>("1004"), Qt::LeftButton);
        }
        QTest::mouseClick(dialog->findChild<QPushButton*>("1006"), Qt::LeftButton);
    });
    file = OpenMenu(frame, Qt::Key_F);
    ASSERT_NE(file, nullptr);
    QTest::keyClick(file, Qt::Key_R);
    QTest::keyClick(file, Qt::Key_Return);
    EXPECT_TRUE(listed);
    ASSERT_EQ(jobs.size(), 2u);
    for (const PrintJobRecord& job : jobs) {
        EXPECT_EQ(job.documentName, listing);
        EXPECT_GE(job.pages, 1);
    }
    std::string text;
    tabulotest::Run("pdftotext -layout '" + pdf.string() + "' -", &text);
    EXPECT_NE(text.find(("REPORT- " + ssf + "South-Z").toStdString()), std::string::npos);

    SetPrintDialogRunner({});
    SetPrintJobObserver({});
    program.ExitAll();
    QTest::qWait(50);
}


// A long listing (6 MB, above the size read behind the first pages) through
// the program's own start: the window shows with every page counted, goes to
// the first report once the whole text is in, Ctrl+Home to the first page,
// Find (Ctrl+F) finds the last page's heading, the Report box holds the
// reports of the whole text, Ctrl+End goes to the last page, File > Exit.
TEST(Road, ALongListingOpensAtOnceAndIsSearchedWhole) {
    tabulotest::App();
    platform::ScopedMessageBoxCapture capture(platform::IDOK);
    const fs::path folder = tabulotest::TestFolder("tabulo_road_long");
    fs::create_directories(folder);
    const fs::path path = folder / "long.SIM";
    unsigned pages = 1;
    {
        std::ofstream out(path, std::ios::binary);
        std::string page = "\fREPORT- LS-A Space Peak Loads Summary\r\n";
        for (int i = 0; i < 60; ++i) page += std::string(120, '9') + "\r\n";
        for (std::size_t written = 0; written < (6u << 20); written += page.size(), ++pages) out << page;
        out << "\fREPORT- BEPS Building Energy Performance\r\nTOTAL\r\n";
    }
    Program program;
    program.Start({QString::fromStdString(path.string())});
    ASSERT_EQ(program.Frames().size(), 1);
    CTbvMainFrame* frame = program.Frames().front();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    frame->activateWindow();
    CSimOutputView* view = frame->View();
    EXPECT_EQ(view->PageCount(), pages);
    // Once the whole text is in, the window goes to the first report of the
    // Report box (sorted: BEPS, on the last page), as at any opening.
    for (int wait = 0; wait < 200 && view->FullTextPending(); ++wait) QTest::qWait(50);
    ASSERT_FALSE(view->FullTextPending());
    // The page indicator follows on its timer (250 ms; later on a loaded machine).
    const auto pageShown = [frame](const QString& text) {
        for (int wait = 0; wait < 100 && frame->PagePane()->text() != text; ++wait) QTest::qWait(50);
        return frame->PagePane()->text();
    };
    const QString last = QStringLiteral("Page %1 of %1").arg(pages);
    EXPECT_EQ(pageShown(last), last);
    // Ctrl+Home; on a loaded machine the view may still be placing the
    // first report when the key arrives, so the key is pressed again until
    // the first page shows (at most 5 s).
    const QString first = QStringLiteral("Page 1 of %1").arg(pages);
    for (int tries = 0; tries < 20 && frame->PagePane()->text() != first; ++tries) {
        QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
        for (int wait = 0; wait < 5 && frame->PagePane()->text() != first; ++wait) QTest::qWait(50);
    }
    EXPECT_EQ(pageShown(first), first);

    QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
    auto* find = frame->findChild<QDialog*>("FindDialog");
    ASSERT_NE(find, nullptr);
    QTest::keyClicks(find->findChild<QLineEdit*>("FindText"), "REPORT- BEPS");
    QTest::mouseClick(find->findChild<QPushButton*>("FindNext"), Qt::LeftButton);
    EXPECT_EQ(view->textCursor().selectedText(), "REPORT- BEPS");
    find->hide();
    ASSERT_EQ(frame->ReportCombo()->count(), 2);
    EXPECT_EQ(frame->ReportCombo()->itemText(0), "BEPS Building Energy Performance");

    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(pageShown(last), last);

    QMenu* file = OpenMenu(frame, Qt::Key_F);
    ASSERT_NE(file, nullptr);
    QTest::keyClick(file, Qt::Key_X);
    QTest::qWait(50);
    EXPECT_TRUE(program.Frames().isEmpty());
    fs::remove_all(folder);
}

}  // namespace
