// The report view: the engine's listing shown read-only, laid out in the
// listing's own pages, with the page indicator, zoom steps and the check for
// a file changed on disk.
#pragma once

#include "tabulo/listing.h"

#include <QTextEdit>
#include <QTimer>

#include <functional>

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
    std::function<bool()> printPreviewShowing;
    // Called after a good load (the report index is built there).
    std::function<void()> buildReportList;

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
    bool Loaded() const { return loaded_; }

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

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void insertFromMimeData(const QMimeData*) override {}
    bool canInsertFromMimeData(const QMimeData*) const override { return false; }

private:
    void ApplyPageFormat();
    void EnsurePageFormat();
    QSizeF WantedPageSize() const;
    long ScrollPositionTwipsAt(double pixelsPerTwip) const;
    double PixelsPerTwip() const;
    void ClearText();

    CSimOutputDoc doc_;
    FileTime recorded_;
    unsigned pageHeight_ = 0, pageCount_ = 0, currentPage_ = 0;
    int zoomStep_ = kInitialZoomStep;
    double previousScale_ = 0;
    bool busy_ = false;
    bool loaded_ = false;
    long target_ = 0;
    int retries_ = 0;
    std::vector<int> pageBlocks_;  // first block of each page
    std::vector<ReportHeading> headings_;
    QTimer scrollTimer_, pageTimer_;
};

}  // namespace tabulo
