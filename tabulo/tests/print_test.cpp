// Printing to PDF files: File Print, Print Page, Print Preview, the printer
// defaults of a new window, the paper codes on Qt's page sizes, and the
// Print Report dialog with its jobs (counted by the job observer; a PDF read
// back by pdftotext and pdfinfo).
#include "frame_helpers.h"
#include "listing_fixture.h"
#include "office_listing.h"
#include "qt_app.h"
#include "tabulo/printing.h"
#include "tabulo/tbv_main_frame.h"

#include "platform/msgbox.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPageSize>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <memory>

namespace {

using namespace tabulo;
using namespace tabulotest;
namespace fs = std::filesystem;

// A window opened and drawn once (the printer defaults are taken then).
std::unique_ptr<CTbvMainFrame> OpenFrame(const QString& path) {
    // The tabulotest:: qualifier is needed: a plain OpenFrame here would find this function first
    // and recurse without end.
    auto frame = tabulotest::OpenFrame(path);
    // The wait runs the event loop so that the first paint can happen. Tests that read the printer
    // right after opening a window depend on it.
    QTest::qWait(30);
    return frame;
}

fs::path Folder() {
    // The folder is not emptied, so a PDF of an earlier run may still lie here. The office test
    // therefore removes its file before each print whose pages it counts.
    const fs::path folder = TestFolder("tabulo_print");
    fs::create_directories(folder);
    return folder;
}

// The print dialogs answered: print to this PDF file (setup: A4 upright).
struct PdfDialogs {
    // Both hooks are global and capture this object's address, so it must stay where it was built
    // for as long as they are installed. The PDF path is captured by value.
    explicit PdfDialogs(const fs::path& pdf) {
        SetPrintDialogRunner([this, pdf](QPrinter& printer, const PrintDialogRequest& request, QWidget*) {
            requests.push_back(request);
            // Only Print Setup changes the paper. The other dialog kinds just send the output to
            // the file, so the page size and orientation found in the PDF are the viewer's own.
            if (request.kind == PrintDialogKind::PrintSetup) {
                printer.setPageSize(QPageSize(QPageSize::A4));
                printer.setPageOrientation(QPageLayout::Portrait);
            } else {
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(QString::fromStdString(pdf.string()));
            }
            // The first value says that the user accepted. The second is the dialog's error code,
            // which matters in the cancelled cases of PrintReportJobs.
            return PrintDialogResult{true, 0};
        });
        SetPrintJobObserver([this](const PrintJobRecord& job) { jobs.push_back(job); });
    }
    // Clears the hooks because they would otherwise go on writing into the destroyed vectors.
    ~PdfDialogs() {
        SetPrintDialogRunner({});
        SetPrintJobObserver({});
    }
    std::vector<PrintDialogRequest> requests;
    std::vector<PrintJobRecord> jobs;
};

// The exit status is dropped and stderr is part of the text, so a failing tool shows up only as
// output without the text a caller looks for.
std::string Command(const std::string& command) {
    std::string output;
    Run(command, &output);
    return output;
}

int PdfPages(const fs::path& pdf) {
    const std::string info = Command("pdfinfo '" + pdf.string() + "'");
    const auto at = info.find("Pages:");
    // The 6 steps over "Pages:" and atoi skips the blanks after it, so "Pages:   12" gives 12. The
    // -1 cannot be mistaken for a page count when pdfinfo fails.
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// -layout keeps the columns of the page, which the heading search with its run of blanks needs.
// The final "-" sends the text to stdout, where Run collects it.
std::string PdfText(const fs::path& pdf) { return Command("pdftotext -layout '" + pdf.string() + "' -"); }

const fs::path& OfficeListing() {
    // The simulation runs at the first call only. A failed run leaves an empty path that is kept
    // as well, so a test must check for empty before using it.
    static const fs::path listing = RunOffice(TestFolder("tabulo_print_office"));
    return listing;
}

TEST(Print, PaperCodesOnQtPageSizes) {
    // Every code gets a page of its size; most are Qt's own named sizes, whose
    // definitions (independent of the table) agree with it.
    int named = 0;
    for (const platform::PaperSize& paper : platform::PaperSizeTable()) {
        platform::PaperChoice choice;
        choice.paperCode = paper.code;
        const QPageSize size = PageSizeForPaper(choice);
        ASSERT_TRUE(size.isValid()) << paper.code;
        named += size.id() != QPageSize::Custom;
        // sizePoints() is rounded to whole points, so a size defined in points is taken from its
        // exact definition instead. A twip is a twentieth of a point, and the tolerance of 30
        // twips (1.5 points) covers the rounding: A4's 210 mm is about 11906 twips, while its 595
        // points give 11900.
        const QSizeF points = size.definitionUnits() == QPageSize::Point ? size.definitionSize() : size.sizePoints();
        EXPECT_NEAR(points.width() * 20, paper.widthTwips, 30) << paper.code << " " << size.name().toStdString();
        EXPECT_NEAR(points.height() * 20, paper.heightTwips, 30) << paper.code << " " << size.name().toStdString();
    }
    EXPECT_GE(named, 30);
    // The viewer's page on the printer: letter, landscape.
    App();
    // QPrinter needs the application object, so App() has to come first.
    QPrinter printer;
    // At 1440 twips to the inch this is 11 by 8.5 inches. The page is wider than high, so it must
    // come out as Letter turned to landscape, not as a custom size.
    ApplyPaperChoice(printer, platform::SetPaperForPageSize(15840, 12240));
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::Letter);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(PrinterDialogError(0, false), 4103u);
    // 4104 is the code that PrintReportJobs later returns from a cancelled dialog to get the
    // message about the missing default printer.
    EXPECT_EQ(PrinterDialogError(2, false), 4104u);
    EXPECT_EQ(PrinterDialogError(2, true), 0u);
}

TEST(Print, NewWindowsSetTheDefaultsBack) {
    const QString fixture = QStringLiteral(TABULO_SOURCE_DIR "/tabulo/tests/fixtures/three_pages.sim");
    PdfDialogs dialogs(Folder() / "setup.pdf");
    auto first = OpenFrame(fixture);
    EXPECT_FALSE(first->View()->PrinterSetupPending());  // taken at the first drawing
    // One printer serves all windows. The reference therefore shows both what Print Setup changes
    // through the first window and what opening the second one resets.
    QPrinter& printer = ApplicationPrinter();
    // The test machine may have no printer at all. Output then falls back to PDF and there is no
    // name to compare.
    const bool hasDefault = !QPrinterInfo::defaultPrinter().isNull();
    EXPECT_EQ(printer.outputFormat(), hasDefault ? QPrinter::NativeFormat : QPrinter::PdfFormat);
    if (hasDefault) {
        EXPECT_EQ(printer.printerName(), QPrinterInfo::defaultPrinter().printerName());
    }
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::Letter);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    // File > Print Setup: A4 upright.
    first->Action(ID_FILE_PRINT_SETUP)->trigger();
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
    auto second = OpenFrame(fixture);
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::Letter);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
}

TEST(Print, FilePrintPrintPageAndPreviewOfTheOffice) {
    ASSERT_FALSE(OfficeListing().empty());
    const fs::path pdf = Folder() / "office.pdf";
    PdfDialogs dialogs(pdf);
    auto frame = OpenFrame(QString::fromStdString(OfficeListing().string()));
    CSimOutputView* view = frame->View();
    const int pages = static_cast<int>(view->PageCount());
    // Page 4 is printed alone below, so the listing must reach past it.
    ASSERT_GT(pages, 4);

    // File Print: every page, landscape letter.
    fs::remove(pdf);
    frame->Action(ID_FILE_PRINT)->trigger();
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].fromPage, 1);
    EXPECT_EQ(dialogs.requests[0].toPage, pages);
    EXPECT_EQ(PdfPages(pdf), pages);
    // Landscape letter in points, 72 to the inch: 11 x 72 = 792 and 8.5 x 72 = 612.
    EXPECT_NE(Command("pdfinfo '" + pdf.string() + "'").find("792 x 612 pts (letter)"), std::string::npos);
    ASSERT_EQ(dialogs.jobs.size(), 1u);
    EXPECT_EQ(dialogs.jobs[0].pages, pages);
    EXPECT_NE(PdfText(pdf).find("REPORT- BEPS Building Energy Performance"), std::string::npos);

    // Print Page: the page under the window's middle, here page 4.
    view->SetScrollPositionTwips(view->PageStartTwips(3));
    // The handler is called directly instead of waiting for the timer. It sets the current page
    // from the scroll position; PageStartTwips counts from 0, so index 3 is page 4.
    view->OnPageTimer();
    ASSERT_EQ(view->CurrentPage(), 4u);
    fs::remove(pdf);
    frame->Action(ID_PRINT_PAGE)->trigger();
    EXPECT_EQ(dialogs.requests.back().fromPage, 4);
    EXPECT_EQ(dialogs.requests.back().toPage, 4);
    EXPECT_EQ(dialogs.requests.back().currentPage, 4);
    EXPECT_EQ(PdfPages(pdf), 1);
    // Form feeds separate the pages, so element 3 is page 4, and the heading is the third line of
    // that page.
    const QStringList viewPages = view->ListingText().split(QChar('\f'));
    const QString fourth = viewPages[3].split(QChar('\n'))[2].trimmed();  // page 4's heading line
    EXPECT_NE(PdfText(pdf).find(fourth.left(40).toStdString()), std::string::npos) << fourth.toStdString();

    // With no current page (just loaded, before the page indicator ran) the whole range.
    frame->OpenListing(QString::fromStdString(OfficeListing().string()));
    ASSERT_EQ(view->CurrentPage(), 0u);
    fs::remove(pdf);
    view->OnPrintPage();
    EXPECT_EQ(dialogs.requests.back().fromPage, 1);
    EXPECT_EQ(dialogs.requests.back().toPage, pages);
    EXPECT_EQ(PdfPages(pdf), pages);

    // Print Preview: the page pane shows one blank and the indicator pauses.
    view->OnPageTimer();
    bool checked = false;
    // The preview is modal and trigger() returns only once it is closed. The checks are therefore
    // queued beforehand, run inside the preview's event loop and end by closing it.
    QTimer::singleShot(400, [&] {
        EXPECT_TRUE(view->PrintPreviewShowing());
        EXPECT_EQ(frame->PagePane()->text(), " ");
        view->OnPageTimer();
        EXPECT_EQ(frame->PagePane()->text(), " ");
        checked = true;
        if (QWidget* preview = QApplication::activeModalWidget()) preview->close();
    });
    frame->Action(ID_FILE_PRINT_PREVIEW)->trigger();
    // Without this flag the test could pass although the queued checks never ran.
    EXPECT_TRUE(checked);
    EXPECT_FALSE(view->PrintPreviewShowing());
    EXPECT_EQ(frame->PagePane()->text(), QStringLiteral("Page %1 of %2").arg(view->CurrentPage()).arg(pages));
}

// Three reports (LS-A on the first page, a two-page PS-E, SS-F) and BEPS.
QString ReportsListing() {
    // The second PS-E page has the same title and component as the first, with the last flag set.
    // It lets PrintReportJobs show that a job holds the first page only.
    const QString lsa = Title("LS-A Space Peak Loads Summary"), pse = Title("PS-E Energy End-Use Summary for all");
    const QString ssf = Title("SS-F Zone Demand Summary for"), beps = Title("BEPS Building Energy Performance");
    return Listing({Page(lsa, "", false, false, {"  LS-A BODY"}), Page(pse, "Electric Meters", false, false, {"  PS-E FIRST"}),
                    Page(pse, "Electric Meters", false, true, {"  PS-E SECOND"}), Page(ssf, "South-Z", false, false, {"  SS-F BODY"}),
                    Page(beps, "", false, false, {"  BEPS BODY"})});
}

TEST(Print, PrintReportJobs) {
    const fs::path folder = Folder();
    const fs::path listing = folder / "reports.sim";
    std::ofstream(listing, std::ios::binary) << "\f" << ReportsListing().toStdString();
    const QString path = QString::fromStdString(listing.string());
    const fs::path pdf = folder / "report.pdf";
    PdfDialogs dialogs(pdf);
    std::vector<QString> printed;
    // This observer serves only until the view exists. The one set after it also reads the view's
    // report document.
    SetPrintJobObserver([&](const PrintJobRecord& job) {
        dialogs.jobs.push_back(job);
    });
    auto frame = OpenFrame(path);
    CSimOutputView* view = frame->View();
    view->OnPageTimer();
    // Print Report needs a current page; the one-page listing at the end shows that nothing is
    // printed without one.
    ASSERT_GT(view->CurrentPage(), 0u);
    // The report text is taken while its job is being reported, so printed[i] belongs to the i-th
    // job.
    SetPrintJobObserver([&](const PrintJobRecord& job) {
        dialogs.jobs.push_back(job);
        printed.push_back(view->PrintReportDocument()->toPlainText());
    });

    bool done = false;
    platform::ScopedMessageBoxCapture capture(platform::IDOK);
    QTimer::singleShot(300, [&] {
        auto* dialog = dynamic_cast<CPrintReport*>(QApplication::activeModalWidget());
        // A failed ASSERT inside the lambda leaves only the lambda. The done flag then stays false
        // and makes the outer test fail too.
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Print Report");
        QListWidget* list = dialog->List();
        EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
        ASSERT_EQ(list->count(), frame->ReportCombo()->count());
        for (int i = 0; i < list->count(); ++i) EXPECT_EQ(list->item(i)->text(), frame->ReportCombo()->itemText(i));
        // BEPS, LS-A, PS-E, SS-F: choose LS-A, PS-E and SS-F by Ctrl+clicks.
        for (int row : {1, 2, 3})
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              list->visualItemRect(list->item(row)).center());
        // Buttons are found by object name: 1004 prints the selected rows and 1006 closes the
        // dialog. This first click still uses the PDF runner and yields the three jobs.
        QTest::mouseClick(dialog->findChild<QPushButton*>("1004"), Qt::LeftButton);
        // A cancelled print dialog shows the reported error only.
        SetPrintDialogRunner([](QPrinter&, const PrintDialogRequest&, QWidget*) { return PrintDialogResult{false, 4104}; });
        QTest::mouseClick(dialog->findChild<QPushButton*>("1004"), Qt::LeftButton);
        // Cancelled with error 0: no message appears, so the capture ends with the single request
        // from the 4104 case.
        SetPrintDialogRunner([](QPrinter&, const PrintDialogRequest&, QWidget*) { return PrintDialogResult{false, 0}; });
        QTest::mouseClick(dialog->findChild<QPushButton*>("1004"), Qt::LeftButton);
        done = true;
        QTest::mouseClick(dialog->findChild<QPushButton*>("1006"), Qt::LeftButton);
    });
    frame->Action(ID_PRINT_REPORT)->trigger();
    ASSERT_TRUE(done);
    // One job for each selected report; the two cancelled attempts add none.
    ASSERT_EQ(dialogs.jobs.size(), 3u);
    const char* bodies[3] = {"LS-A BODY", "PS-E FIRST", "SS-F BODY"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(dialogs.jobs[i].documentName, path);
        EXPECT_EQ(dialogs.jobs[i].pages, 1);
        EXPECT_FALSE(dialogs.jobs[i].aborted);
        EXPECT_TRUE(printed[i].contains(bodies[i])) << i;
        EXPECT_FALSE(printed[i].contains("SECOND"));
        EXPECT_FALSE(printed[i].contains('\f'));
    }
    // The last job's PDF holds its heading line.
    EXPECT_EQ(PdfPages(pdf), 1);
    // All jobs write to the same file, so it holds the last one, SS-F.
    EXPECT_NE(PdfText(pdf).find("REPORT- SS-F Zone Demand Summary for        South-Z"), std::string::npos);
    ASSERT_EQ(capture.requests().size(), 1u);
    EXPECT_EQ(capture.requests()[0].text, "A default printer does not exist. ");

    // A report whose heading page is not found prints nothing; a job whose
    // printer cannot start is aborted.
    dialogs.jobs.clear();
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString((folder / "x.pdf").string()));
    EXPECT_FALSE(view->PrintReportPage(Title("ES-E Nowhere"), printer));
    EXPECT_TRUE(dialogs.jobs.empty());
    // The folder does not exist, so the output file cannot be opened and the job cannot start.
    printer.setOutputFileName("/nonexistent/folder/x.pdf");
    EXPECT_FALSE(view->PrintReportPage(Title("BEPS Building Energy Performance"), printer));
    // Unlike a heading that is not found, a failed start is still reported to the observer, as
    // aborted and with no pages.
    ASSERT_EQ(dialogs.jobs.size(), 1u);
    EXPECT_TRUE(dialogs.jobs[0].aborted);
    EXPECT_EQ(dialogs.jobs[0].pages, 0);

    // A one-page listing has no current page: Print Report prints nothing.
    const fs::path one = folder / "one.sim";
    std::ofstream(one, std::ios::binary) << "\f" << Page(Title("BEPS Building"), "").toStdString() << "\n";
    auto single = OpenFrame(QString::fromStdString(one.string()));
    single->View()->OnPageTimer();
    dialogs.jobs.clear();
    printer.setOutputFileName(QString::fromStdString((folder / "y.pdf").string()));
    // The title does occur in this listing, so the refusal comes from the missing current page and
    // not from the search.
    EXPECT_FALSE(single->View()->PrintReportPage(Title("BEPS Building"), printer));
    EXPECT_TRUE(dialogs.jobs.empty());
}

}  // namespace
