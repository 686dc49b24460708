// The report view: the engine's listing shown read-only, laid out in the
// listing's own pages, with the page indicator, zoom steps and the check for
// a file changed on disk.
#pragma once

#include "tabulo/listing.h"
#include "tabulo/listing_layout.h"

#include <QPageLayout>
#include <QPrinter>
#include <QTextEdit>
#include <QTimer>

#include <functional>
#include <thread>

class QComboBox;

namespace tabulo {

// The document of a report window: the listing's path and title. The viewer
// never writes the listing, so the document is never modified.
struct CSimOutputDoc {
    QString pathName;
    QString title = QStringLiteral("Kelvo Simulation Results");
    bool IsModified() const { return false; }
};

// Page geometry in twips (1/1440 inch): the text area of a landscape letter
// page less the margins left 1440, top 504, right 1080, bottom 504.
constexpr int kPageWidthTwips = 15840 - 2520;
constexpr int kPageHeightTwips = 12240 - 1008;
constexpr int kMarginLeft = 1440, kMarginTop = 504, kMarginRight = 1080, kMarginBottom = 504;
// The point size of the listing font: a full engine page (64 lines of 132
// characters) fits one layout page.
constexpr double kListingPointSize = 7.0;
constexpr int kZoomSteps = 13;
constexpr int kZoomTable[kZoomSteps] = {10, 25, 50, 75, 85, 95, 105, 125, 150, 200, 250, 300, 400};
constexpr int kInitialZoomStep = 6;

// Asks the user for a listing; returns the chosen path or an empty text.
using FileChooser = std::function<QString(QWidget* parent)>;
// Replaces the Open dialog (tests); an empty chooser restores the dialog.
FileChooser SetFileChooser(FileChooser chooser);
// The Open dialog's filters.
QStringList OpenDialogFilters();

class CSimOutputView : public QTextEdit {
public:
    explicit CSimOutputView(QWidget* parent = nullptr);
    ~CSimOutputView() override;

    // Where the page indicator goes (the frame's page pane) and how the
    // window closes when the Open dialog of a new window is cancelled.
    std::function<void(const QString&)> pagePaneSink;
    std::function<void()> closeWindow;
    // Called after a good load (the report index is built there).
    std::function<void()> buildReportList;
    // The report choice the caller passed (empty when none) and its clearing
    // once a listing with reports has used it.
    std::function<QString()> pendingChoice;
    std::function<void()> clearPendingChoice;

    CSimOutputDoc& Document() { return doc_; }
    // Opens a listing: with an empty path the Open dialog asks for one.
    // False when nothing was chosen or the listing could not be loaded.
    bool OpenListing(const QString& path);
    // Loads the view's file; false for an empty path or a file that cannot be read.
    bool LoadListing();
    // Asks to reload when the file's last-write time differs from the recorded one.
    void CheckFileChanged();
    bool ChangeCheckBusy() const { return busy_; }

    void SetZoomIndex(int step, bool redraw);
    void StepZoom(int delta, bool redraw);
    int ZoomStep() const { return zoomStep_; }
    int ZoomPercent() const { return kZoomTable[zoomStep_]; }

    void OnSelectAll();
    // Finds the text after the caret (wrapping to the start once); true when found.
    bool FindText(const QString& text);

    // Page data of the loaded listing (0 until measured).
    unsigned PageHeight() const { return pageHeight_; }
    unsigned PageCount() const { return pageCount_; }
    unsigned CurrentPage() const { return currentPage_; }
    int LayoutPageCount() const;
    int ReportCount() const { return static_cast<int>(headings_.size()); }
    const std::vector<ReportHeading>& Headings() const { return headings_; }
    const CListingLayout& Layout() const { return *layout_; }
    bool Loaded() const { return loaded_; }
    // A long listing opens with its first pages shown while the whole text is
    // taken in on a thread of its own; the rest comes in when it is ready.
    // Anything that reads or moves over the whole text (Find, Select All,
    // keys, the index, printing) waits for it first.
    bool FullTextPending() const { return loader_.joinable(); }
    void WaitForFullText();

    // Positions in twips at the current zoom.
    long ScrollPositionTwips() const;
    void SetScrollPositionTwips(long twips);
    long PageStartTwips(int page) const;
    // Half the window height, rounded down to whole inches, in twips.
    long HalfHeightTwips() const;

    // Heading-scroll target and retries (the jumps set them).
    void SetHeadingScroll(long target, int retries);
    int HeadingRetryCount() const { return retries_; }

    // The timers' work, callable directly.
    void OnScrollTimer();
    void OnPageTimer();

    const FileTime& RecordedTime() const { return recorded_; }

    // The report index: the frame's Report (1002) and Component (1003) boxes.
    void SetReportBoxes(QComboBox* report, QComboBox* component);
    // Rebuilds both boxes from the text, applies the pending report choice,
    // selects a report, fills its components and jumps.
    void BuildReportList();
    // Refills the Component box for the selected report and jumps.
    void BuildComponentList();
    // Scrolls to the heading the two boxes name (one inch above it).
    void JumpToSelection();
    // The view's whole text with the form feed that ends each page, as the
    // index reads it, and a position of that text in the document.
    QString ListingText() const;
    int ToDocumentPosition(int textPosition) const;
    // Colours the hour fields and relabels the hour headers of the report
    // with this code in `text` (the view's ListingText()); the document stays
    // unmodified and the caret goes to the start.
    void ApplyHighlighting(const QString& text, const QString& code);
    // The heading-scroll target in twips (set by the last jump).
    long HeadingScrollTarget() const { return target_; }

    // Printing. The print items of the frame run these.
    void OnFilePrint();
    void OnPrintPage();
    void OnPrintPreview();
    void OnPrintSetup();
    void OnPrintReport();
    bool PrintPreviewShowing() const { return printPreview_; }
    // The page range and printer set-up before the print dialog; false when
    // the dialog was cancelled. `from` and `to` are the pages to print.
    bool SetUpPrintJob(QPrinter& printer, int& from, int& to);
    // Draws the view's pages from..to (1-based) as one print job.
    bool PrintPages(QPrinter& printer, int from, int to);
    // Prints the first listing page carrying this report's heading as one job;
    // false when nothing printed.
    bool PrintReportPage(const QString& title, QPrinter& printer);
    // The hidden document of Print Report (null before its first use).
    QTextDocument* PrintReportDocument() const { return printDocument_; }
    // The printer defaults of a new view are taken at its first drawing.
    bool PrinterSetupPending() const { return printerSetupPending_; }
    void TakePrinterDefaults();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData*) override {}
    bool canInsertFromMimeData(const QMimeData*) const override { return false; }

private:
    void ApplyPageFormat();
    void EnsurePageFormat();
    QSizeF WantedPageSize() const;
    long ScrollPositionTwipsAt(double pixelsPerTwip) const;
    double PixelsPerTwip() const;
    void ClearText();
    void InstallDocument(QTextDocument* document);
    void AdoptFullText();
    void BuildReportListWhenWhole();

    CSimOutputDoc doc_;
    CListingLayout* layout_ = nullptr;  // owned by the document
    FileTime recorded_;
    unsigned pageHeight_ = 0, pageCount_ = 0, currentPage_ = 0;
    int zoomStep_ = kInitialZoomStep;
    double previousScale_ = 0;
    bool busy_ = false;
    bool loaded_ = false;
    long target_ = 0;
    int retries_ = 0;
    std::vector<int> pageBlocks_;  // first block of each page
    std::thread loader_;                     // takes in the whole text of a long listing
    QTextDocument* fullDocument_ = nullptr;  // its document, handed over when the thread ends
    bool buildListAfterLoad_ = false;        // the report index waits for the whole text
    int openedScroll_ = 0, openedCaret_ = 0;  // the place when the index was put off
    std::vector<ReportHeading> headings_;
    QTimer scrollTimer_, pageTimer_;

    void ReadyPrinter(QPrinter& printer);

    QComboBox* reportBox_ = nullptr;
    QComboBox* componentBox_ = nullptr;
    QString reportCode_;
    bool highlighting_ = false;
    mutable std::vector<int> formFeeds_;  // positions of the page-end form feeds in ListingText()
    mutable QString listingText_;         // ListingText() of the loaded text
    mutable int listingTextRevision_ = -1;
    mutable bool listingTextValid_ = false;

    bool printPage_ = false;
    bool printPreview_ = false;
    bool printerSetupPending_ = true;
    struct PrinterCopy {
        bool valid = false;
        QPrinter::OutputFormat format = QPrinter::NativeFormat;
        QString printerName, outputFileName;
        QPageLayout layout;
    } printerCopy_;
    QTextDocument* printDocument_ = nullptr;
};

}  // namespace tabulo
