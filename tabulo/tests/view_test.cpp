// The report view and its window offscreen: pages and the page indicator,
// zoom, Select All, Copy, Find, the change check, the read-only keys, the
// frame's layout and menus, bad input, and grabs of the window.
#include "frame_helpers.h"
#include "office_listing.h"
#include "qt_app.h"
#include "tabulo/printing.h"
#include "tabulo/program.h"
#include "tabulo/recent_files.h"

#include "platform/msgbox.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QListView>
#include <QMenuBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QToolBar>
#include <QToolButton>

#include <chrono>
#include <fstream>
#include <memory>

namespace {

using namespace tabulo;
namespace fs = std::filesystem;

// The tests open this file in place and rely on its three pages and two reports; the key test,
// which might write to its listing, works on a copy instead.
const QString kFixture = QStringLiteral(TABULO_SOURCE_DIR "/tabulo/tests/fixtures/three_pages.sim");

using tabulotest::OpenFrame;

// Runs the page timer's handler by hand before reading the pane, so a test sees the indicator for
// the current scroll position without waiting for a tick. Some callers drop the returned text and
// want only the update, before reading CurrentPage() or taking a grab.
QString PagePane(CTbvMainFrame& frame) {
    frame.View()->OnPageTimer();
    return frame.PagePane()->text();
}

// The office's listing, run once for this program.
const fs::path& OfficeListing() {
    // The lambda runs on the first call only, and its result is kept even when the run failed. The
    // failure output is then reported once, and each later caller gets the same empty path, which
    // is why callers assert that it is not empty before using it.
    static const fs::path listing = [] {
        std::string output;
        auto path = tabulotest::RunOffice(tabulotest::TestFolder("tabulo_view_office"), &output);
        if (path.empty()) ADD_FAILURE() << output;
        return path;
    }();
    return listing;
}

// The count starts at index 1, so a form feed that opens the file does not count as a page break:
// "\fA\fB" gives 1, and the caller adds 1 for two pages. Empty input gives 0, as the loop never
// runs.
int FormFeedsAfterTheFirst(const std::string& bytes) {
    int count = 0;
    for (std::size_t i = 1; i < bytes.size(); ++i) count += bytes[i] == '\f';
    return count;
}

// The pictures go beside the work folder, not into a test's own folder, so they stay after the
// test removes its files. A work folder /b/work gives /b/bin/grabs/tabulo/<name>.png. The widget
// is drawn as it stands, so callers bring the page pane up to date first.
void Grab(QWidget& widget, const std::string& name) {
    const fs::path folder = fs::path(TABULO_WORK_DIR).parent_path() / "bin" / "grabs" / "tabulo";
    fs::create_directories(folder);
    widget.grab().save(QString::fromStdString((folder / (name + ".png")).string()));
}

TEST(View, FixtureHasThreePages) {
    auto frame = OpenFrame(kFixture);
    CSimOutputView* view = frame->View();
    EXPECT_TRUE(view->Loaded());
    EXPECT_TRUE(view->toPlainText().startsWith("FIXTURE OFFICE"));
    // There are two separate modified flags, the text control's own and the one of the document
    // object behind it. Filling the view with the listing must leave both unset.
    EXPECT_FALSE(view->document()->isModified());
    EXPECT_FALSE(view->Document().IsModified());
    EXPECT_EQ(view->LayoutPageCount(), 3);
    EXPECT_EQ(view->PageCount(), 3u);
    // The page height is the page format's text height.
    EXPECT_NEAR(double(view->PageHeight()), kPageHeightTwips, 2.0);
    EXPECT_EQ(PagePane(*frame), "Page 1 of 3");
    EXPECT_EQ(view->ReportCount(), 3);

    // Page 2 shows once the window's middle (whole inches) passes its start.
    const long half = view->HalfHeightTwips();
    // Both divisions drop the remainder, which is what makes the half height whole inches. A
    // viewport 700 pixels high at 96 dpi gives 350 / 96 = 3 inches, so 4320 twips.
    EXPECT_EQ(half, long((view->viewport()->height() / 2) / view->viewport()->logicalDpiY()) * 1440);
    // A viewport under two inches high would round down to 0, and the checks below would then no
    // longer test the middle of the window.
    ASSERT_GT(half, 0);
    // PageStartTwips counts pages from 0, so 1 is the second page, while CurrentPage() and the
    // indicator count from 1.
    const long page2 = view->PageStartTwips(1);
    // The 40 twips on either side of the switch leave room for rounding to whole pixels: at 96 dpi
    // a pixel is 15 twips, so the margin is more than two pixels.
    view->SetScrollPositionTwips(page2 - half - 40);
    EXPECT_EQ(PagePane(*frame), "Page 1 of 3");
    view->SetScrollPositionTwips(page2 - half + 40);
    EXPECT_EQ(PagePane(*frame), "Page 2 of 3");
    EXPECT_EQ(view->CurrentPage(), 2u);
    EXPECT_EQ(frame->windowTitle(), "three_pages.sim - Tabulo");
}

// The form feed that opens the file must not start a second page. With one page there is no
// distance between page starts to measure, so the height is 0 and the indicator stays empty
// instead of reading "Page 1 of 1".
TEST(View, OnePageListingHasNoPageHeight) {
    const fs::path folder = tabulotest::TestFolder("tabulo_view_one_page");
    fs::create_directories(folder);
    std::ofstream(folder / "one.sim", std::ios::binary) << "\fREPORT- ONE PAGE\r\nline\r\n";
    auto frame = OpenFrame(QString::fromStdString((folder / "one.sim").string()));
    EXPECT_EQ(frame->View()->PageHeight(), 0u);
    EXPECT_EQ(frame->View()->PageCount(), 1u);
    EXPECT_EQ(PagePane(*frame), "");
    fs::remove_all(folder);
}

TEST(View, RealListingPagesSelectCopyFind) {
    ASSERT_FALSE(OfficeListing().empty());
    const std::string bytes = tabulotest::Slurp(OfficeListing());
    // The expected page count comes from the raw bytes of the file, independent of the view's own
    // paging that it is compared with.
    const int pages = FormFeedsAfterTheFirst(bytes) + 1;
    auto frame = OpenFrame(QString::fromStdString(OfficeListing().string()));
    CSimOutputView* view = frame->View();
    // The font size fits a full engine page in one layout page.
    EXPECT_EQ(view->LayoutPageCount(), pages);
    EXPECT_EQ(int(view->PageCount()), pages);
    // The window opened at the first report's heading; back to the top, the
    // heading jump's repeats stopped.
    view->SetHeadingScroll(0, 0);
    view->SetScrollPositionTwips(0);
    EXPECT_EQ(PagePane(*frame), QStringLiteral("Page 1 of %1").arg(pages));
    Grab(*frame, "office-105-page1");

    // Page Down to the end: the indicator follows to the last page.
    view->setFocus();
    unsigned last = 1;
    // The limit of 400 key presses ends the loop if Page Down stops moving the view; the check for
    // the last page after the loop then fails instead of the test hanging.
    for (int i = 0; i < 400 && view->verticalScrollBar()->value() < view->verticalScrollBar()->maximum(); ++i) {
        QTest::keyClick(view, Qt::Key_PageDown);
        PagePane(*frame);
        // Paging down may stay on a page for several presses but must not go back. CurrentPage()
        // is fresh here because PagePane has just run the timer's handler.
        EXPECT_GE(view->CurrentPage(), last);
        last = view->CurrentPage();
    }
    EXPECT_EQ(PagePane(*frame), QStringLiteral("Page %1 of %1").arg(pages));

    // Select All selects the whole text and keeps the place.
    view->SetScrollPositionTwips(view->PageStartTwips(3));
    EXPECT_EQ(PagePane(*frame), QStringLiteral("Page 4 of %1").arg(pages));
    Grab(*frame, "office-105-page4");
    const int position = view->verticalScrollBar()->value();
    frame->Action(ID_EDIT_SELECT_ALL)->trigger();
    EXPECT_EQ(view->verticalScrollBar()->value(), position);
    EXPECT_EQ(view->textCursor().selectionStart(), 0);
    // Qt counts the closing paragraph separator as a character, so the last position a cursor can
    // take is characterCount() - 1. For the text "ab" the count is 3 and the end is 2.
    EXPECT_EQ(view->textCursor().selectionEnd(), view->document()->characterCount() - 1);

    frame->Action(ID_EDIT_COPY)->trigger();
    // Only the lengths are compared, because selectedText() separates lines with U+2029 while the
    // clipboard's plain text uses line feeds. The strings differ, but each separator is one
    // character in both.
    EXPECT_EQ(QApplication::clipboard()->text().size(), view->textCursor().selectedText().size());
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith(view->toPlainText().left(40)));

    // Moving the caret drops the selection left by Select All, so the text found selected below
    // can only come from the search.
    view->moveCursor(QTextCursor::Start);
    EXPECT_TRUE(view->FindText("ES-E"));
    EXPECT_EQ(view->textCursor().selectedText(), "ES-E");
    EXPECT_FALSE(view->FindText("NO SUCH TEXT IN A LISTING"));

    frame->View()->SetZoomIndex(2, true);
    view->SetScrollPositionTwips(0);
    PagePane(*frame);
    Grab(*frame, "office-50-page1");
    // The page start is asked for again after the zoom change, as a position taken at the former
    // zoom need not fit the new layout.
    view->SetScrollPositionTwips(view->PageStartTwips(3));
    PagePane(*frame);
    Grab(*frame, "office-50-page4");
}

// Walks the whole zoom table, from the starting step 6 up to step 12 through the menu command and
// then down to step 0 through the tool bar button. At both ends a further command must leave the
// step alone.
TEST(View, ZoomFollowsTheTable) {
    auto frame = OpenFrame(kFixture);
    CSimOutputView* view = frame->View();
    EXPECT_EQ(view->ZoomStep(), 6);
    EXPECT_EQ(view->ZoomPercent(), 105);
    QAction* in = frame->Action(ID_VIEW_ZOOMIN);
    QAction* out = frame->Action(ID_VIEW_ZOOMOUT);
    for (int step = 7; step <= 12; ++step) {
        in->trigger();
        EXPECT_EQ(view->ZoomPercent(), kZoomTable[step]);
    }
    in->trigger();  // at 400 % nothing changes
    EXPECT_EQ(view->ZoomStep(), 12);
    EXPECT_EQ(view->ZoomPercent(), 400);
    // The tool bar's buttons are the same commands.
    auto* button = qobject_cast<QToolButton*>(frame->ToolBar()->widgetForAction(out));
    // The button is clicked in the loop below, so a missing one has to end the test here.
    ASSERT_NE(button, nullptr);
    for (int step = 11; step >= 0; --step) {
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(view->ZoomPercent(), kZoomTable[step]);
        // The pages keep the listing's pages at every step.
        EXPECT_EQ(view->LayoutPageCount(), 3) << kZoomTable[step];
    }
    out->trigger();  // at 10 % nothing changes
    EXPECT_EQ(view->ZoomStep(), 0);
    // Steps outside the table are brought to the nearest end: 99 becomes 12 and -5 becomes 0.
    view->SetZoomIndex(99, false);
    EXPECT_EQ(view->ZoomStep(), 12);
    view->SetZoomIndex(-5, false);
    EXPECT_EQ(view->ZoomStep(), 0);
}

// Gaining focus makes the frame compare the file's time with the one it recorded. The test goes
// through the cases in order on one file, and each step builds on the time recorded by the step
// before: unchanged, reload accepted, reload refused, reload failing, and file gone.
TEST(View, ChangeCheckAsksOnceAndReloads) {
    ASSERT_FALSE(OfficeListing().empty());
    const fs::path folder = tabulotest::TestFolder("tabulo_view_change");
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path listing = folder / "R.SIM";
    fs::copy_file(OfficeListing(), listing);
    auto frame = OpenFrame(QString::fromStdString(listing.string()));
    CSimOutputView* view = frame->View();
    view->SetScrollPositionTwips(view->PageStartTwips(2));
    // The place is kept in twips, read back from the view after the scroll, so it holds any
    // rounding the view did and can be compared exactly after the reload.
    const long place = view->ScrollPositionTwips();

    {   // Nothing changed: no question.
        platform::ScopedMessageBoxCapture capture(platform::IDYES);
        frame->OnSetFocus();
        EXPECT_TRUE(capture.requests().empty());
    }
    // A second run replaces the file.
    std::string output;
    const fs::path second = tabulotest::RunOffice(folder / "second", &output);
    ASSERT_FALSE(second.empty()) << output;
    fs::copy_file(second, listing, fs::copy_options::overwrite_existing);
    // The time is pushed three seconds ahead so that it surely differs from the recorded one, even
    // where the file system keeps times coarsely and both runs end close together.
    fs::last_write_time(listing, fs::last_write_time(listing) + std::chrono::seconds(3));
    {
        // Starts at 0 and must end at 1, so the check below also fails if the question was never
        // shown and the handler never ran.
        int checkAnswer = 0;
        platform::ScopedMessageBoxCapture capture(platform::IDYES);
        // This handler takes the place of the capture's own until it is put back, so the question
        // it answers is not among capture.requests(). It calls OnCheckFile from inside the
        // question; if that asked again, the handler would call itself without end.
        auto previous = platform::SetMessageBoxHandler([&](const platform::MessageBoxRequest& request) {
            // The main program's check while the question shows asks nothing more.
            checkAnswer = frame->OnCheckFile();
            EXPECT_EQ(request.text, "This file has been changed outside this application.\nDo you wish to reload?");
            // The mask keeps only the button set, so an icon or other style bits do not affect the
            // comparison.
            EXPECT_EQ(request.style & platform::MB_TYPEMASK, platform::MB_YESNO);
            return int(platform::IDYES);
        });
        frame->OnSetFocus();
        // The handler refers to locals of this block, so it must be taken out before they go. From
        // here on the capture records questions again, which the empty list checked below depends
        // on.
        platform::SetMessageBoxHandler(previous);
        EXPECT_EQ(checkAnswer, 1);
        EXPECT_EQ(view->ScrollPositionTwips(), place);
        // A reload starts the scroll back with three repeats still to come. While repeats are left
        // OnIsReady answers 1, and each OnScrollTimer call uses up one.
        EXPECT_EQ(view->HeadingRetryCount(), 3);
        EXPECT_EQ(frame->OnIsReady(), 1);
        frame->OnSetFocus();  // the new time was recorded
        EXPECT_TRUE(capture.requests().empty());
    }
    // No records the time too.
    fs::last_write_time(listing, fs::last_write_time(listing) + std::chrono::seconds(3));
    {
        // Refusing the reload counts as having dealt with the change: the second focus and the
        // direct OnCheckFile call both leave the count of questions at 1.
        platform::ScopedMessageBoxCapture capture(platform::IDNO);
        frame->OnSetFocus();
        EXPECT_EQ(capture.requests().size(), 1u);
        frame->OnSetFocus();
        EXPECT_EQ(capture.requests().size(), 1u);
        EXPECT_EQ(frame->OnCheckFile(), 1);
        EXPECT_EQ(capture.requests().size(), 1u);
    }
    // A reload that fails still scrolls back; an unreadable time is skipped.
    view->SetScrollPositionTwips(view->PageStartTwips(1));
    const long kept = view->ScrollPositionTwips();
    fs::last_write_time(listing, fs::last_write_time(listing) + std::chrono::seconds(3));
    fs::permissions(listing, fs::perms::none);
    // Taking the permissions away does not stop every user or system from reading the file. The
    // test therefore tries to read it and chooses its expectations by the outcome: a failed load
    // where reading fails, an ordinary reload where it works.
    const bool unreadable = !std::ifstream(listing).good();  // root reads anything
    {
        platform::ScopedMessageBoxCapture capture(platform::IDYES);
        frame->OnSetFocus();
        EXPECT_EQ(capture.requests().size(), 1u);
        if (unreadable) {
            EXPECT_FALSE(view->Loaded());
        }
        // After a failed load there is no text to scroll through, so the position ends at 0
        // although the scroll back was asked for. The repeats are set to 3 in both cases.
        EXPECT_EQ(view->ScrollPositionTwips(), unreadable ? 0 : kept);
        EXPECT_EQ(view->HeadingRetryCount(), 3);
        view->OnScrollTimer();
        if (unreadable) {
            EXPECT_EQ(view->HeadingRetryCount(), 2);
        }
    }
    fs::permissions(listing, fs::perms::owner_all);
    // With the file gone there is no time to compare, so the focus must pass without a question
    // and the open listing is left alone.
    fs::remove(listing);
    {
        platform::ScopedMessageBoxCapture capture(platform::IDYES);
        frame->OnSetFocus();
        EXPECT_TRUE(capture.requests().empty());
    }
    fs::remove_all(folder);
}

// Sends editing, saving, printing and typing keys to the view. After each key the shown text must
// be the same, and at the end the bytes on disk must be too.
TEST(View, EveryKeyLeavesTheListingAsItIs) {
    const fs::path folder = tabulotest::TestFolder("tabulo_view_keys");
    fs::create_directories(folder);
    const fs::path listing = folder / "R.SIM";
    fs::copy_file(kFixture.toStdString(), listing, fs::copy_options::overwrite_existing);
    const std::string before = tabulotest::Slurp(listing);
    platform::ScopedMessageBoxCapture capture(platform::IDNO);
    // An empty path counts as Cancel. With this chooser set, a key that asks for a file cannot
    // open a real dialog and block the run.
    SetFileChooser([](QWidget*) { return QString(); });
    // Ctrl+P asks the print dialog, answered Cancel here.
    int dialogs = 0;
    // Counts the dialogs as well as cancelling them. Ctrl+P occurs once among the keys, so the
    // count must end at exactly 1.
    SetPrintDialogRunner([&dialogs](QPrinter&, const PrintDialogRequest&, QWidget*) {
        ++dialogs;
        return PrintDialogResult{};
    });
    {
        auto frame = OpenFrame(QString::fromStdString(listing.string()));
        const QString text = frame->View()->toPlainText();
        frame->View()->setFocus();
        // The order matters: Ctrl+A comes before Delete, Backspace, Return and X, so those keys
        // meet a selection of the whole text, and one that got through would wipe the listing
        // instead of changing a single character.
        const char* keys[] = {"Ctrl+S", "Ctrl+X", "Shift+Del", "Ctrl+V", "Shift+Ins", "Ctrl+Z", "Alt+Backspace",
                              "F6",     "Shift+F6", "Ctrl+C", "Ctrl+Ins", "Ctrl+A", "Ctrl+P", "Delete",
                              "Backspace", "Return", "X"};
        // Gives the paste keys something to insert. With an empty clipboard they would leave the
        // text alone even in an editable view. They also come before Ctrl+C, which may replace
        // this text.
        QApplication::clipboard()->setText("PASTED");
        for (const char* key : keys) {
            QTest::keySequence(frame->View(), QKeySequence(QString::fromLatin1(key)));
            EXPECT_EQ(frame->View()->toPlainText(), text) << key;
        }
        EXPECT_FALSE(frame->View()->document()->isModified());
    }
    // The runner holds a reference to the local count, so it must not stay set after this test. An
    // empty function brings the default back.
    SetPrintDialogRunner({});
    EXPECT_EQ(dialogs, 1);
    SetFileChooser({});
    EXPECT_EQ(tabulotest::Slurp(listing), before);
    fs::remove_all(folder);
}

TEST(Frame, LayoutMenusAndPanes) {
    auto frame = OpenFrame(kFixture);
    auto second = OpenFrame(kFixture);
    const int avg = CTbvMainFrame::AverageCharWidth();
    ASSERT_GT(avg, 0);
    // Widths scale with the average character width, where 7 stands for the unscaled size.
    // Multiplying first keeps the precision: a width of 8 gives 2400 / 7 = 342, while dividing
    // first would give 42 * 8 = 336.
    EXPECT_EQ(frame->ReportCombo()->width(), avg * 300 / 7);
    EXPECT_EQ(frame->ComponentCombo()->width(), avg * 350 / 7);
    EXPECT_EQ(second->ReportCombo()->width(), frame->ReportCombo()->width());
    // Compares addresses, not values: both calls must return the same font object, not equal
    // copies.
    EXPECT_EQ(&CTbvMainFrame::SharedFont(), &CTbvMainFrame::SharedFont());
    EXPECT_EQ(frame->ReportCombo()->font(), second->ComponentCombo()->font());
    // In whole pixels, a text height of 16 gives 13 and one of 20 gives 260 / 16 = 16.
    EXPECT_EQ(frame->ReportCombo()->font().pixelSize(), CTbvMainFrame::TextHeight() * 13 / 16);
    EXPECT_EQ(frame->ReportCombo()->font().family(), "Verdana");
    // The fixture's two reports (LS-A, SS-A). Its continued rule line keeps a
    // leading blank, so "(CONTINUED)" is not at columns 110-120 and both LS-A
    // pages are LS-A's components.
    EXPECT_TRUE(frame->ReportCombo()->isEnabled());
    EXPECT_EQ(frame->ReportCombo()->count(), 2);
    EXPECT_TRUE(frame->ComponentCombo()->isEnabled());
    EXPECT_EQ(frame->ComponentCombo()->count(), 2);
    EXPECT_EQ(frame->ComponentCombo()->itemText(0), "Standard Report");
    EXPECT_EQ(frame->ReportCombo()->objectName(), "1002");
    EXPECT_EQ(frame->ComponentCombo()->objectName(), "1003");
    EXPECT_EQ(frame->ToolBar()->objectName(), "59392");
    EXPECT_EQ(frame->Rebar()->objectName(), "59396");
    EXPECT_EQ(frame->PagePane()->width(), avg * 115 / 7);
    EXPECT_EQ(frame->MessagePane()->text(), "Ready");
    EXPECT_EQ(frame->Pane(2)->text(), "CAP");
    EXPECT_EQ(frame->Pane(3)->text(), "NUM");
    EXPECT_EQ(frame->Pane(4)->text(), "SCRL");
    QStringList toolbar;
    for (QAction* a : frame->ToolBar()->actions())
        toolbar << (a->isSeparator() ? QStringLiteral("|") : QString::number(a->data().toInt()));
    // The numbers are the command ids kept in each action's data and the bars are separators, so
    // one string checks content, order and grouping together.
    EXPECT_EQ(toolbar.join(' '), "57600 | 57634 | 32790 32791 | 57607 32782 | 57664");
    for (QAction* a : frame->ToolBar()->actions())
        if (!a->isSeparator()) {
            // An icon never scales its picture up and may return a smaller one, and a missing
            // picture gives an empty size. An exact 16 by 15 therefore shows that the button has a
            // picture large enough.
            EXPECT_EQ(a->icon().pixmap(16, 15).size(), QSize(16, 15)) << a->data().toInt();
        }

    // The expected menus, in the order they appear. New and Open share one command id but remain
    // separate entries with their own shortcuts, so entries are matched by menu, text, id and keys
    // together, not by id alone.
    struct Item {
        const char* menu;
        const char* text;
        int command;
        const char* keys;
    } items[] = {
        {"&File", "&New", 57600, "Ctrl+N"},          {"&File", "&Open...", 57600, "Ctrl+O"},
        {"&File", "&Close", 57602, ""},              {"&File", "&Print...", 57607, "Ctrl+P"},
        {"&File", "Print Pa&ge", 32782, ""},         {"&File", "Print &Report...", 32783, ""},
        {"&File", "Print Pre&view", 57609, ""},
        {"&File", "P&rint Setup...", 57606, ""},     {"&File", "Recent File", 57616, ""},
        {"&File", "E&xit", 57665, ""},               {"&Edit", "&Copy", 57634, "Ctrl+C, Ctrl+Ins"},
        {"&Edit", "&Select All", 32785, "Ctrl+A"},   {"&Edit", "&Find", 57636, "Ctrl+F"},
        {"&View", "&Toolbar", 59392, ""},            {"&View", "&Status Bar", 59393, ""},
        {"&View", "Zoom &In", 32790, ""},            {"&View", "Zoom &Out", 32791, ""},
        {"&Window", "&Cascade", 32786, ""},          {"&Window", "Tile &Horizontally", 32787, ""},
        {"&Window", "&Tile Vertically", 32788, ""}, {"&Window", "Window", 65280, ""},
        {"&Help", "&About Tabulo...", 57664, ""},
    };
    QStringList expected, found;
    for (const Item& item : items)
        expected << QStringLiteral("%1/%2/%3/%4").arg(item.menu, item.text).arg(item.command).arg(item.keys);
    for (QAction* menu : frame->menuBar()->actions())
        for (QAction* a : menu->menu()->actions()) {
            // Separators are left out on this side because the table has none, so moving one does
            // not fail this test.
            if (a->isSeparator()) continue;
            QStringList keys;
            for (const QKeySequence& k : a->shortcuts()) keys << k.toString();
            found << QStringLiteral("%1/%2/%3/%4").arg(menu->text(), a->text()).arg(a->data().toInt()).arg(keys.join(", "));
        }
    EXPECT_EQ(found, expected);
    EXPECT_FALSE(frame->Action(65280)->isEnabled());
    EXPECT_EQ(frame->Action(ID_VIEW_ZOOMIN)->statusTip(), "Zoom in");
    EXPECT_EQ(frame->Action(ID_FILE_NEW)->statusTip(), "Open an existing simulation result document");
    EXPECT_EQ(frame->Action(ID_FILE_NEW)->toolTip(), "Open");
    EXPECT_EQ(frame->Action(ID_WINDOW_TILE_VERT)->statusTip(),
              "Arranges the windows as vertical, nonoverlapping tiles");
    // This is the event Qt sends when the pointer rests on a menu entry. Sending it straight to
    // the frame checks the message pane without moving a pointer.
    QStatusTipEvent tip(frame->Action(ID_PRINT_PAGE)->statusTip());
    QApplication::sendEvent(frame.get(), &tip);
    EXPECT_EQ(frame->MessagePane()->text(), "Print the current page");
    // The braces are needed: with parentheses, this line would declare a function named none. An
    // empty tip is what arrives when the pointer leaves an entry, and it must bring "Ready" back.
    QStatusTipEvent none{QString()};
    QApplication::sendEvent(frame.get(), &none);
    EXPECT_EQ(frame->MessagePane()->text(), "Ready");
    // View > Toolbar and Status Bar hide and show them.
    frame->Action(ID_VIEW_TOOLBAR)->trigger();
    EXPECT_FALSE(frame->ToolBar()->isVisible());
    frame->Action(ID_VIEW_TOOLBAR)->trigger();
    EXPECT_TRUE(frame->ToolBar()->isVisible());
    frame->Action(ID_VIEW_STATUS_BAR)->trigger();
    EXPECT_FALSE(frame->statusBar()->isVisible());
    frame->Action(ID_VIEW_STATUS_BAR)->trigger();
    // The menus opened, for the grabs.
    for (QAction* menu : frame->menuBar()->actions()) {
        // popup() returns at once, where exec() would wait for a choice. The short wait lets the
        // menu be drawn before it is grabbed.
        menu->menu()->popup(frame->mapToGlobal(QPoint(0, 0)));
        QTest::qWait(20);
        Grab(*menu->menu(), "menu-" + menu->text().remove('&').toStdString());
        menu->menu()->hide();
    }
}

// The answer is 1 while heading scroll repeats are left, and also for a loaded listing without
// reports. It is 0 once the repeats are used up and when the load failed.
TEST(Frame, ReadyAnswers) {
    auto reports = OpenFrame(kFixture);
    // The load jumps to the first report: ready while the jump retries.
    EXPECT_EQ(reports->OnIsReady(), 1);
    for (int i = 0; i < 3; ++i) reports->View()->OnScrollTimer();
    EXPECT_EQ(reports->OnIsReady(), 0);
    reports->View()->SetHeadingScroll(1000, 3);
    EXPECT_EQ(reports->OnIsReady(), 1);
    for (int i = 0; i < 3; ++i) reports->View()->OnScrollTimer();
    EXPECT_EQ(reports->OnIsReady(), 0);
    const fs::path folder = tabulotest::TestFolder("tabulo_view_ready");
    fs::create_directories(folder);
    std::ofstream(folder / "plain.sim") << "no report headings here\n";
    auto plain = OpenFrame(QString::fromStdString((folder / "plain.sim").string()));
    EXPECT_EQ(plain->OnIsReady(), 1);  // loaded, no reports
    auto missing = OpenFrame(QString::fromStdString((folder / "missing.sim").string()));
    EXPECT_EQ(missing->OnIsReady(), 0);
    fs::remove_all(folder);
}

TEST(Frame, OpenDialogFiltersAndCancel) {
    EXPECT_EQ(OpenDialogFilters(), (QStringList{"Kelvo Simulation Results (*.sim)", "All (*.*)"}));
    tabulotest::App();
    // The dialog lists the engine's "R.SIM" under the .sim filter.
    const fs::path folder = tabulotest::TestFolder("tabulo_view_dialog");
    fs::create_directories(folder);
    std::ofstream(folder / "R.SIM") << "x";
    std::ofstream(folder / "other.txt") << "x";
    QString chosen;
    // An empty function restores the default chooser, so OpenListing shows the real dialog that
    // this test looks into.
    SetFileChooser({});
    bool seen = false, listed = false;
    int polls = 0;
    QStringList shown;
    QTimer poll;
    // Runs inside the dialog's own event loop while OpenListing below is waiting. The first tick
    // that finds the dialog checks its settings and changes the folder; later ticks read the list
    // until it has rows and then close the dialog.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || listed) return;
        if (!seen) {
            seen = true;
            // Without the case-sensitive flag, the pattern *.sim also matches R.SIM.
            EXPECT_FALSE(dialog->filter() & QDir::CaseSensitive);
            EXPECT_EQ(dialog->nameFilters(), OpenDialogFilters());
            EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
            dialog->setDirectory(QString::fromStdString(folder.string()));
            // The folder is read in the background, so its rows are not there yet; the next tick
            // looks for them.
            return;
        }
        // What the dialog's list shows under the first filter once the
        // folder has been read.
        auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
        ASSERT_NE(list, nullptr);
        shown.clear();
        const QModelIndex root = list->rootIndex();
        for (int row = 0; row < list->model()->rowCount(root); ++row)
            shown << list->model()->index(row, 0, root).data().toString();
        // Gives up after 100 empty looks, about 5 seconds at one every 50 ms, which is before the
        // 8 second guard below. The list is then still empty and the comparison at the end reports
        // it.
        if (shown.isEmpty() && ++polls < 100) return;
        listed = true;
        // Queued, so the dialog closes only after this handler has returned.
        QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
    });
    poll.start(50);
    // No dialog may outlive the test.
    QTimer::singleShot(8000, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(w)) QMetaObject::invokeMethod(dialog, "reject");
    });
    auto frame = std::make_unique<CTbvMainFrame>();
    // The unique_ptr owns this window. If closing it also deleted it, it would be destroyed twice.
    frame->setAttribute(Qt::WA_DeleteOnClose, false);
    frame->show();
    EXPECT_FALSE(frame->OpenListing(QString()));
    poll.stop();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(listed);
    EXPECT_EQ(shown, QStringList{"R.SIM"});
    QTest::qWait(20);
    EXPECT_FALSE(frame->isVisible());  // the window that asked closed

    // Cancelling the dialog of a new window closes that window.
    SetFileChooser([](QWidget*) { return QString(); });
    Program program;
    CTbvMainFrame* asked = program.NewWindow(QString());
    // Closing deletes this window, so the plain pointer must not be used after the wait below. The
    // QPointer turns null at that moment, which is how the test sees it.
    QPointer<CTbvMainFrame> watch(asked);
    EXPECT_EQ(asked->windowTitle(), "Kelvo Simulation Results - Tabulo");
    QTest::qWait(50);
    EXPECT_TRUE(watch.isNull());
    SetFileChooser({});
    fs::remove_all(folder);
}

TEST(View, BadInputOpensWithoutHarm) {
    const fs::path folder = tabulotest::TestFolder("tabulo_view_bad");
    fs::create_directories(folder);
    std::ofstream(folder / "empty.sim");
    {
        std::ofstream binary(folder / "binary.sim", std::ios::binary);
        // 7919 is odd, so stepping by it modulo 256 meets every byte value once in each 256 bytes,
        // null and form feed included.
        for (int i = 0; i < 70000; ++i) binary.put(char((i * 7919) % 256));
    }
    std::ofstream(folder / "line.sim", std::ios::binary) << std::string(5000, 'A');
    // Engine-like pages up to the first one that passes the size, and a last
    // page of two lines; the number of pages written.
    auto writeLong = [&folder](const char* name, std::size_t size) {
        std::ofstream big(folder / name, std::ios::binary);
        const std::string line = std::string(120, '9') + "\r\n";
        std::string page = "\fREPORT- LS-A Space Peak Loads Summary\r\n";
        for (int i = 0; i < 60; ++i) page += line;
        for (std::size_t written = 0; written < size; written += page.size()) big << page;
        big << "\fREPORT- BEPS Building Energy Performance\r\nTOTAL\r\n";
        // Rounds up to whole pages and adds the short last one. A page is 40 + 60 * 122 = 7360
        // bytes, so 6 MiB takes 855 full pages and the result is 856; 50 MiB gives 7125.
        return static_cast<unsigned>((size + page.size() - 1) / page.size()) + 1;
    };
    const unsigned bigPages = writeLong("big.sim", 50u << 20);
    // Long enough to be taken in behind its first pages, quick to read.
    const unsigned longPages = writeLong("long.sim", 6u << 20);
    for (const char* name : {"empty.sim", "binary.sim", "line.sim", "big.sim"}) {
        const auto start = std::chrono::steady_clock::now();
        auto frame = OpenFrame(QString::fromStdString((folder / name).string()));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_TRUE(frame->View()->Loaded()) << name;
        // The wait cursor of a long listing is gone once it is shown.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << name;
        PagePane(*frame);
        EXPECT_LT(seconds, 120.0) << name;
        std::printf("%s opened in %.2f s, %u pages\n", name, seconds, frame->View()->PageCount());
        if (std::string(name) == "big.sim") {
            // Every page of the large listing is there and reachable at once;
            // only its first pages are in the text control while the rest is
            // taken in, and only the lines shown were laid out.
            CSimOutputView* view = frame->View();
            EXPECT_EQ(view->PageCount(), bigPages);
            EXPECT_EQ(view->LayoutPageCount(), int(bigPages));
            // Conditional because the rest of the text may already have come in by the time this
            // line runs.
            if (view->FullTextPending()) EXPECT_LT(view->document()->blockCount(), int(bigPages) * 61);
            view->SetHeadingScroll(0, 0);
            view->SetScrollPositionTwips(view->PageStartTwips(int(bigPages) - 1));
            EXPECT_EQ(PagePane(*frame), QStringLiteral("Page %1 of %1").arg(bigPages));
            // Find reads the whole text: the last page's own heading is found.
            EXPECT_TRUE(view->FindText(QStringLiteral("REPORT- BEPS Building Energy Performance")));
            EXPECT_FALSE(view->FullTextPending());
            // 61 lines a page, the last page's two and the empty line after its line end.
            EXPECT_EQ(view->document()->blockCount(), int(bigPages - 1) * 61 + 3);
            view->SetScrollPositionTwips(view->PageStartTwips(int(bigPages) - 1));
            frame->repaint();
            // A full layout would cover 7124 * 61 + 3 = 434567 lines, so staying below 4000 shows
            // that jumping to the end did not lay out what lies between.
            EXPECT_LT(view->Layout().LaidOutBlockCount(), 4000);
            const CListingLayout& layout = view->Layout();
            // Pages are equally high in the layout, so page index times page height is the top of
            // that page, even for the last one with its two lines. BlockAt turns that height into
            // a line number.
            const QTextBlock top = view->document()->findBlockByNumber(layout.BlockAt((bigPages - 1) * layout.PageHeight()));
            EXPECT_EQ(top.text(), QStringLiteral("REPORT- BEPS Building Energy Performance"));
            EXPECT_EQ(top.next().text(), QStringLiteral("TOTAL"));
            EXPECT_TRUE(view->document()->findBlockByNumber(layout.BlockAt((bigPages - 2) * layout.PageHeight()))
                            .text()
                            .startsWith("REPORT- LS-A"));
            EXPECT_FALSE(view->document()->isModified());
            view->OnSelectAll();
            EXPECT_EQ(view->textCursor().selectionEnd(), view->document()->characterCount() - 1);
        }
    }
    {
        // Ctrl+End while the text is taken in goes to the end of the whole listing.
        auto frame = OpenFrame(QString::fromStdString((folder / "long.sim").string()));
        QTest::keyClick(frame->View(), Qt::Key_End, Qt::ControlModifier);
        EXPECT_FALSE(frame->View()->FullTextPending());
        EXPECT_EQ(frame->View()->textCursor().position(), frame->View()->document()->characterCount() - 1);
        EXPECT_EQ(PagePane(*frame), QStringLiteral("Page %1 of %1").arg(longPages));
    }
    {
        // The place and the caret the user moved to are kept when the whole
        // text comes in (the report index built then does not jump).
        auto frame = OpenFrame(QString::fromStdString((folder / "long.sim").string()));
        CSimOutputView* view = frame->View();
        // The checks below mean something only if the text is still coming in, so the test stops
        // here if it has already finished.
        ASSERT_TRUE(view->FullTextPending());
        QTextCursor caret(view->document());
        caret.setPosition(100);
        view->setTextCursor(caret);
        // Stops the repeats of the jump to the first heading, which could otherwise move the view
        // away from the place set next.
        view->SetHeadingScroll(0, 0);
        view->SetScrollPositionTwips(view->PageStartTwips(10));
        const int scroll = view->verticalScrollBar()->value();
        EXPECT_EQ(PagePane(*frame), QStringLiteral("Page 11 of %1").arg(longPages));
        view->WaitForFullText();
        EXPECT_EQ(view->verticalScrollBar()->value(), scroll);
        EXPECT_EQ(view->textCursor().position(), 100);
        EXPECT_EQ(PagePane(*frame), QStringLiteral("Page 11 of %1").arg(longPages));
        // The Report box of the whole text, sorted.
        ASSERT_EQ(frame->ReportCombo()->count(), 2);
        // BEPS is the last page of the listing but sorts first, and the hundreds of LS-A pages
        // make a single entry.
        EXPECT_EQ(frame->ReportCombo()->itemText(0), QStringLiteral("BEPS Building Energy Performance"));
        EXPECT_EQ(frame->ReportCombo()->itemText(1), QStringLiteral("LS-A Space Peak Loads Summary"));
    }
    {
        // A long listing closed while its text is still taken in.
        auto frame = OpenFrame(QString::fromStdString((folder / "long.sim").string()));
        // The frame goes out of scope right after this with no wait for the full text. The test
        // passes if closing it neither crashes nor hangs.
        EXPECT_TRUE(frame->View()->Loaded());
    }
    auto missing = OpenFrame(QString::fromStdString((folder / "missing.sim").string()));
    EXPECT_FALSE(missing->View()->Loaded());
    EXPECT_TRUE(missing->View()->toPlainText().isEmpty());
    EXPECT_EQ(missing->View()->ReportCount(), 0);
    EXPECT_EQ(PagePane(*missing), "");
    fs::remove_all(folder);
}

}  // namespace

namespace {

TEST(Frame, RecentFilesInTheFileMenu) {
    const fs::path folder = tabulotest::TestFolder("tabulo_view_recent");
    fs::create_directories(folder);
    QStringList paths;
    for (int i = 0; i < 5; ++i) {
        const fs::path file = folder / ("run" + std::to_string(i) + ".sim");
        std::ofstream(file) << "listing " << i << "\n";
        paths << QString::fromStdString(file.string());
        OpenFrame(paths.back());
    }
    const QStringList recent = RecentFiles();
    // Newest first and four at most, so the first of the five files has dropped out. Opening five
    // also pushes out whatever earlier tests left in the list.
    EXPECT_EQ(recent, (QStringList{paths[4], paths[3], paths[2], paths[1]}));
    auto frame = OpenFrame(paths[3]);
    EXPECT_EQ(RecentFiles().front(), paths[3]);
    QMenu* file = frame->menuBar()->actions().front()->menu();
    // The menu is not opened here, so the signal it gives just before opening is sent by hand, and
    // the entries are read after it.
    emit file->aboutToShow();
    QStringList entries;
    for (QAction* a : file->actions()) {
        const int id = a->data().toInt();
        if (id >= ID_FILE_MRU_FILE1 && id < ID_FILE_MRU_FILE1 + kRecentFileCount) entries << a->text();
    }
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries[0], "&1 " + paths[3]);
    // A recent choice opens that listing in this window.
    frame->Action(ID_FILE_MRU_FILE1 + 2)->trigger();
    // The third entry was chosen, and opening a file moves it to the front of the list. The
    // front's name must therefore be the one in this window's title.
    EXPECT_EQ(frame->windowTitle(), QFileInfo(RecentFiles().front()).fileName() + " - Tabulo");
    EXPECT_TRUE(frame->View()->toPlainText().startsWith("listing"));
    fs::remove_all(folder);
}

}  // namespace
