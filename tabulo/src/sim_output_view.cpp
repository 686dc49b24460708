#include "tabulo/sim_output_view.h"

#include "platform/msgbox.h"
#include "platform/paper.h"
#include "tabulo/printing.h"
#include "tabulo/recent_files.h"
#include "tabulo/report_index.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace tabulo {

namespace {

// A listing whose shown text passes this many characters opens with its first
// pages while the rest is taken in on a thread of its own: the text control
// needs about a second for 50 MB.
constexpr int kBackgroundTextChars = 4 << 20;
// The first pages shown at once: pages up to this many characters.
constexpr int kFirstPagesChars = 256 << 10;

FileChooser& Chooser() {
    static FileChooser chooser;
    return chooser;
}

QString AskForListing(QWidget* parent) {
    if (Chooser()) return Chooser()(parent);
    QFileDialog dialog(parent, QStringLiteral("Open"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setNameFilters(OpenDialogFilters());
    // The engine names its listing "R.SIM": the filter matches in any case.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().front();
}

}  // namespace

FileChooser SetFileChooser(FileChooser chooser) {
    FileChooser previous = std::move(Chooser());
    Chooser() = std::move(chooser);
    return previous;
}

QStringList OpenDialogFilters() {
    return {QStringLiteral("Kelvo Simulation Results (*.sim)"), QStringLiteral("All (*.*)")};
}

CSimOutputView::CSimOutputView(QWidget* parent) : QTextEdit(parent) {
    // The listing font and the frame's font are drawn with the DejaVu faces.
    static const bool substituted = [] {
        QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("DejaVu Sans Mono"));
        QFont::insertSubstitution(QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"));
        return true;
    }();
    (void)substituted;
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A vertical bar that came and went with the pages would make the text
    // edit lay the document out again at its own width, without pages.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QTextEdit::NoWrap);
    InstallDocument(new QTextDocument(this));
    setUndoRedoEnabled(false);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Text, Qt::black);
    setPalette(colours);
    SetZoomIndex(kInitialZoomStep, false);
    ClearText();
    connect(&scrollTimer_, &QTimer::timeout, this, [this] { OnScrollTimer(); });
    connect(&pageTimer_, &QTimer::timeout, this, [this] { OnPageTimer(); });
    pageTimer_.start(200);
}

CSimOutputView::~CSimOutputView() {
    scrollTimer_.stop();
    pageTimer_.stop();
    if (loader_.joinable()) loader_.join();
    delete fullDocument_;
}

void CSimOutputView::InstallDocument(QTextDocument* listingDocument) {
    // The view's own document with the listing's layout, made before the
    // text edit takes it.
    listingDocument->setUndoRedoEnabled(false);
    layout_ = new CListingLayout(listingDocument);
    listingDocument->setDocumentLayout(layout_);
    setDocument(listingDocument);
    // The text edit resets the page size when its scroll bars come and go.
    connect(listingDocument->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { QTimer::singleShot(0, this, [this] { EnsurePageFormat(); }); });
    listingDocument->setDocumentMargin(0);
}

void CSimOutputView::WaitForFullText() {
    if (FullTextPending()) AdoptFullText();
}

void CSimOutputView::AdoptFullText() {
    if (!loader_.joinable()) return;
    loader_.join();
    QTextDocument* whole = fullDocument_;
    fullDocument_ = nullptr;
    if (!whole) return;
    // The first pages shown are the start of the whole text: the caret, the
    // selection and the place in the listing stay as they are.
    const QTextCursor kept = textCursor();
    const int anchor = kept.anchor(), position = kept.position();
    const int scroll = verticalScrollBar()->value();
    QTextDocument* firstPages = document();
    whole->setParent(this);
    InstallDocument(whole);
    setUndoRedoEnabled(false);
    layout_->SetPageStarts(pageBlocks_);
    ApplyPageFormat();
    EnsurePageFormat();
    auto restorePlace = [&] {
        QTextCursor cursor(whole);
        cursor.setPosition(std::clamp(anchor, 0, whole->characterCount() - 1));
        cursor.setPosition(std::clamp(position, 0, whole->characterCount() - 1), QTextCursor::KeepAnchor);
        setTextCursor(cursor);
        verticalScrollBar()->setValue(scroll);
    };
    restorePlace();
    whole->setModified(false);
    listingTextValid_ = false;
    if (firstPages && firstPages != whole) firstPages->deleteLater();
    viewport()->update();
    if (buildListAfterLoad_) {
        buildListAfterLoad_ = false;
        // The report index jumps to its first report as at any opening,
        // unless the user has moved meanwhile: then the place stays.
        const bool moved = scroll != openedScroll_ || anchor != openedCaret_ || position != openedCaret_;
        if (buildReportList) buildReportList();
        if (moved) {
            restorePlace();
            SetHeadingScroll(ScrollPositionTwips(), 0);
        }
    }
}

void CSimOutputView::keyPressEvent(QKeyEvent* event) {
    // Keys move over the whole listing.
    WaitForFullText();
    QTextEdit::keyPressEvent(event);
}

double CSimOutputView::PixelsPerTwip() const {
    return viewport()->logicalDpiY() / 1440.0 * kZoomTable[zoomStep_] / 100.0;
}

void CSimOutputView::ApplyPageFormat() {
    const double scale = PixelsPerTwip();
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setPointSizeF(kListingPointSize * kZoomTable[zoomStep_] / 100.0);
    QTextDocument* doc = document();
    doc->setDefaultFont(font);
    QTextFrameFormat root = doc->rootFrame()->frameFormat();
    root.setLeftMargin(kMarginLeft * scale);
    root.setRightMargin(kMarginRight * scale);
    root.setTopMargin(0);
    root.setBottomMargin(0);
    doc->rootFrame()->setFrameFormat(root);
    layout_->SetGeometry((kPageWidthTwips + kMarginLeft + kMarginRight) * scale, kPageHeightTwips * scale,
                         kMarginLeft * scale);
    EnsurePageFormat();
}

void CSimOutputView::resizeEvent(QResizeEvent* event) {
    // The text edit sizes the document to the window; the listing keeps its page format.
    QTextEdit::resizeEvent(event);
    ApplyPageFormat();
}


void CSimOutputView::ClearText() {
    listingTextValid_ = false;
    document()->setPlainText(QString());
    layout_->SetLineCount(0);
    pageBlocks_.assign(1, 0);
    layout_->SetPageStarts(pageBlocks_);
    ApplyPageFormat();
    document()->setModified(false);
}

int CSimOutputView::LayoutPageCount() const {
    const_cast<CSimOutputView*>(this)->EnsurePageFormat();
    return document()->pageCount();
}

QSizeF CSimOutputView::WantedPageSize() const {
    const double scale = PixelsPerTwip();
    return QSizeF((kPageWidthTwips + kMarginLeft + kMarginRight) * scale, kPageHeightTwips * scale);
}

void CSimOutputView::EnsurePageFormat() {
    // The text edit sets the document's page size to its own width on some
    // changes; the listing keeps its page format.
    for (int round = 0; round < 3 && document()->pageSize() != WantedPageSize(); ++round) {
        document()->setPageSize(WantedPageSize());
        (void)document()->documentLayout()->documentSize();
    }
}

void CSimOutputView::showEvent(QShowEvent* event) {
    QTextEdit::showEvent(event);
    EnsurePageFormat();
}

bool CSimOutputView::OpenListing(const QString& path) {
    pageHeight_ = pageCount_ = currentPage_ = 0;
    QString chosen = path;
    if (chosen.isEmpty()) {
        chosen = AskForListing(this);
        if (chosen.isEmpty()) {
            // A window that shows no listing yet has nothing left to show.
            if (!loaded_ && doc_.pathName.isEmpty() && closeWindow) closeWindow();
            return false;
        }
    }
    doc_.pathName = chosen;
    doc_.title = QFileInfo(chosen).fileName();
    AddRecentFile(chosen);
    scrollTimer_.stop();
    if (!ReadFileTime(chosen, recorded_)) recorded_ = FileTime{};
    scrollTimer_.start(1000);
    if (!LoadListing()) return false;
    BuildReportListWhenWhole();
    return true;
}

void CSimOutputView::BuildReportListWhenWhole() {
    // The index reads the whole text: a long listing's is built once it is in.
    if (FullTextPending()) {
        buildListAfterLoad_ = true;
        openedScroll_ = verticalScrollBar()->value();
        openedCaret_ = textCursor().position();
    } else if (buildReportList)
        buildReportList();
}

bool CSimOutputView::LoadListing() {
    // A listing still being taken in is finished first (a reload replaces it).
    WaitForFullText();
    buildListAfterLoad_ = false;
    pageHeight_ = pageCount_ = currentPage_ = 0;
    loaded_ = false;
    headings_.clear();
    std::string bytes;
    QString error;
    if (doc_.pathName.isEmpty() || !ReadFileBytes(doc_.pathName, bytes, error)) {
        ClearText();
        return false;
    }
    // A long listing takes a moment to take in: the wait cursor says so.
    struct WaitCursor {
        bool shown;
        explicit WaitCursor(bool show) : shown(show) {
            if (shown) QApplication::setOverrideCursor(Qt::WaitCursor);
        }
        ~WaitCursor() {
            if (shown) QApplication::restoreOverrideCursor();
        }
    } wait(bytes.size() > (std::size_t(4) << 20));
    // One pass from the bytes to the shown text and its page starts.
    tabulo::ListingDocument listing = MakeListingDocument(bytes);
    bytes.clear();
    bytes.shrink_to_fit();
    headings_ = FindReportHeadings(listing.Pages());

    QTextDocument* doc = document();
    listingTextValid_ = false;
    // A long listing: its first pages now, the whole text from a thread of
    // its own (the text control takes text at about 40 MB a second).
    std::size_t firstPages = listing.pageChars.size();
    if (listing.text.size() > kBackgroundTextChars) {
        firstPages = 1;
        while (firstPages < listing.pageChars.size() && listing.pageChars[firstPages] < kFirstPagesChars) ++firstPages;
    }
    if (firstPages < listing.pageChars.size()) {
        doc->setPlainText(listing.text.left(listing.pageChars[firstPages] - 1));
        layout_->SetLineCount(static_cast<int>(std::count(listing.text.cbegin(), listing.text.cend(), QChar('\n'))) + 1);
        QThread* home = thread();
        loader_ = std::thread([this, home, text = std::move(listing.text)]() mutable {
            auto* whole = new QTextDocument;
            whole->setUndoRedoEnabled(false);
            whole->setPlainText(text);
            text.clear();
            whole->moveToThread(home);
            // Read by the view's thread only after it joined this one.
            fullDocument_ = whole;
            QMetaObject::invokeMethod(this, [this] { AdoptFullText(); }, Qt::QueuedConnection);
        });
    } else {
        doc->setPlainText(listing.text);
        layout_->SetLineCount(0);
    }
    pageBlocks_ = std::move(listing.pageLines);
    listing.text.clear();
    // Each listing page starts a layout page; the layout places every line
    // from its number, so nothing is laid out before it is shown.
    layout_->SetPageStarts(pageBlocks_);
    ApplyPageFormat();
    // Removing the leading form feed is no change of the listing.
    doc->setModified(false);
    moveCursor(QTextCursor::Start);
    for (int round = 0; round < 3 && document()->pageSize() != WantedPageSize(); ++round) {
        EnsurePageFormat();
        (void)doc->documentLayout()->documentSize();
    }

    pageCount_ = static_cast<unsigned>(doc->pageCount());
    if (pageBlocks_.size() >= 2 && pageCount_ >= 2) {
        const long height = PageStartTwips(1) - PageStartTwips(0);
        pageHeight_ = height > 0 ? static_cast<unsigned>(height) : 0;
    }
    doc->setModified(false);
    loaded_ = true;
    return true;
}

long CSimOutputView::PageStartTwips(int page) const {
    if (page < 0 || page >= static_cast<int>(pageBlocks_.size())) return 0;
    // From the line's number: the lines of a long listing not yet taken in
    // have their places too.
    return std::lround(layout_->BlockTop(pageBlocks_[page]) / PixelsPerTwip());
}

long CSimOutputView::ScrollPositionTwips() const { return ScrollPositionTwipsAt(PixelsPerTwip()); }

long CSimOutputView::ScrollPositionTwipsAt(double pixelsPerTwip) const {
    return pixelsPerTwip > 0 ? std::lround(verticalScrollBar()->value() / pixelsPerTwip) : 0;
}

void CSimOutputView::SetScrollPositionTwips(long twips) {
    verticalScrollBar()->setValue(static_cast<int>(std::lround(twips * PixelsPerTwip())));
}

long CSimOutputView::HalfHeightTwips() const {
    const int dpi = viewport()->logicalDpiY();
    if (dpi <= 0) return 0;
    return static_cast<long>((viewport()->height() / 2) / dpi) * 1440;
}

void CSimOutputView::SetHeadingScroll(long target, int retries) {
    target_ = target;
    retries_ = retries;
}

void CSimOutputView::OnScrollTimer() {
    if (retries_ > 0 && target_ != 0) {
        --retries_;
        SetScrollPositionTwips(target_);
    }
}

void CSimOutputView::OnPageTimer() {
    if (printPreview_) return;
    EnsurePageFormat();
    QString text;
    if (pageHeight_ > 0 && pageCount_ > 0) {
        const long s = ScrollPositionTwips();
        currentPage_ = static_cast<unsigned>((s + HalfHeightTwips()) / static_cast<long>(pageHeight_)) + 1;
        text = QStringLiteral("Page %1 of %2").arg(currentPage_).arg(pageCount_);
    } else {
        currentPage_ = 0;
    }
    if (pagePaneSink) pagePaneSink(text);
}

void CSimOutputView::CheckFileChanged() {
    if (busy_) return;
    busy_ = true;
    FileTime now;
    if (!doc_.pathName.isEmpty() && ReadFileTime(doc_.pathName, now) && !(now == recorded_)) {
        scrollTimer_.stop();
        const long position = ScrollPositionTwips();
        const int answer = platform::MessageBox(
            "This file has been changed outside this application.\nDo you wish to reload?", "Tabulo",
            platform::MB_YESNO | platform::MB_ICONQUESTION);
        if (answer == platform::IDYES) {
            if (LoadListing()) BuildReportListWhenWhole();
            SetScrollPositionTwips(position);
            SetHeadingScroll(position, 3);
        }
        if (!ReadFileTime(doc_.pathName, recorded_)) recorded_ = now;
        scrollTimer_.start(1000);
    }
    busy_ = false;
}

void CSimOutputView::SetZoomIndex(int step, bool redraw) {
    zoomStep_ = step < 0 ? 0 : (step >= kZoomSteps ? kZoomSteps - 1 : step);
    const long place = pageHeight_ > 0 ? ScrollPositionTwipsAt(previousScale_) : 0;
    ApplyPageFormat();
    previousScale_ = PixelsPerTwip();
    if (place > 0) SetScrollPositionTwips(place);
    if (redraw) viewport()->update();
}

void CSimOutputView::StepZoom(int delta, bool redraw) {
    const int step = zoomStep_ + delta;
    if (step < 0 || step >= kZoomSteps) return;
    SetZoomIndex(step, redraw);
}

void CSimOutputView::OnSelectAll() {
    WaitForFullText();
    const int position = verticalScrollBar()->value();
    QTextCursor cursor(document());
    cursor.setPosition(0);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    verticalScrollBar()->setValue(position);
}

bool CSimOutputView::FindText(const QString& text) {
    if (text.isEmpty()) return false;
    WaitForFullText();
    if (find(text)) return true;
    const QTextCursor kept = textCursor();
    moveCursor(QTextCursor::Start);
    if (find(text)) return true;
    setTextCursor(kept);
    return false;
}

// ---- The report index ------------------------------------------------------

void CSimOutputView::SetReportBoxes(QComboBox* report, QComboBox* component) {
    reportBox_ = report;
    componentBox_ = component;
}

QString CSimOutputView::ListingText() const {
    // The document holds the pages as blocks, a page break before each page's
    // first block; the text the index reads ends each page with "\n\f".
    // It is made once per loaded text (a listing's index reads it several
    // times while it opens).
    const_cast<CSimOutputView*>(this)->WaitForFullText();
    if (listingTextValid_ && listingTextRevision_ == document()->revision()) return listingText_;
    const QString plain = document()->toPlainText();
    formFeeds_.clear();
    QString text;
    text.reserve(plain.size() + static_cast<int>(pageBlocks_.size()));
    int from = 0;
    for (std::size_t p = 1; p < pageBlocks_.size(); ++p) {
        const int at = document()->findBlockByNumber(pageBlocks_[p]).position();
        if (at < from || at > plain.size()) continue;
        text.append(QStringView(plain).mid(from, at - from));
        formFeeds_.push_back(text.size());
        text.append(QChar('\f'));
        from = at;
    }
    text.append(QStringView(plain).mid(from));
    listingText_ = text;
    listingTextRevision_ = document()->revision();
    listingTextValid_ = true;
    return text;
}

int CSimOutputView::ToDocumentPosition(int textPosition) const {
    const auto before = std::lower_bound(formFeeds_.begin(), formFeeds_.end(), textPosition) - formFeeds_.begin();
    return textPosition - static_cast<int>(before);
}

void CSimOutputView::ApplyHighlighting(const QString& text, const QString& code) {
    const HighlightPlan plan = HighlightReport(text, code);
    QTextDocument* doc = document();
    listingTextValid_ = false;
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    for (const HighlightSpan& span : plan.spans) {
        cursor.setPosition(ToDocumentPosition(span.start));
        cursor.setPosition(ToDocumentPosition(span.start + span.length), QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setForeground(span.text);
        format.setBackground(span.background);
        cursor.mergeCharFormat(format);
    }
    for (const HighlightLabel& label : plan.labels) {
        cursor.setPosition(ToDocumentPosition(label.start));
        cursor.setPosition(ToDocumentPosition(label.start + label.label.size()), QTextCursor::KeepAnchor);
        const QTextCharFormat kept = cursor.charFormat();
        cursor.insertText(label.label, kept);
    }
    cursor.endEditBlock();
    // The colours and labels are no edit of the listing.
    QTextCursor start(doc);
    start.setPosition(0);
    setTextCursor(start);
    doc->setModified(false);
}

void CSimOutputView::BuildReportList() {
    if (!reportBox_ || !componentBox_) return;
    const QString text = ListingText();
    const ReportChoice choice = ParseReportChoice(pendingChoice ? pendingChoice() : QString());
    reportCode_ = choice.code;
    highlighting_ = choice.highlight;
    if (highlighting_) ApplyHighlighting(text, reportCode_);
    reportBox_->clear();
    componentBox_->clear();
    const QStringList entries = ReportBoxEntries(ScanReportTitles(text));
    if (entries.isEmpty()) {
        // The pending choice waits for a listing that has reports.
        reportBox_->setEnabled(false);
        componentBox_->setEnabled(false);
        highlighting_ = false;
        reportCode_.clear();
        return;
    }
    reportBox_->addItems(entries);
    reportBox_->setEnabled(true);
    reportBox_->setCurrentIndex(reportCode_.isEmpty() ? 0 : FindChosenReport(entries, reportCode_));
    BuildComponentList();
    highlighting_ = false;
    reportCode_.clear();
    if (clearPendingChoice) clearPendingChoice();
}

void CSimOutputView::BuildComponentList() {
    if (!reportBox_ || !componentBox_) return;
    const QString title = reportBox_->currentText();
    componentBox_->clear();
    int firstPlain = 0;
    QStringList entries;
    if (!title.isEmpty()) {
        const QString text = ListingText();
        if (text.indexOf(title) > 0) entries = ScanComponentEntries(text, title, &firstPlain);
    }
    if (entries.size() >= 2) {
        componentBox_->addItems(entries);
        componentBox_->setEnabled(true);
        componentBox_->setCurrentIndex(0);
    } else {
        // A single component is not offered.
        componentBox_->setEnabled(false);
    }
    JumpToSelection();
    if (highlighting_ && componentBox_->count() > 0) {
        componentBox_->setCurrentIndex(firstPlain);
        JumpToSelection();
    }
}

void CSimOutputView::JumpToSelection() {
    if (!reportBox_ || !componentBox_) return;
    const QString title = reportBox_->count() > 0 ? reportBox_->currentText() : QString();
    const QString component = componentBox_->count() > 0 ? componentBox_->currentText() : QString();
    if (title.isEmpty()) return;
    const QString text = ListingText();
    const int line = FindHeadingLine(text, title, ComponentKey(component));
    // A heading the text does not hold leaves the view where it is.
    if (line < 0) return;
    EnsurePageFormat();
    const QTextBlock block = document()->findBlock(ToDocumentPosition(line));
    const double top = document()->documentLayout()->blockBoundingRect(block).top();
    const long target = std::lround(top / PixelsPerTwip()) - 1440;
    SetScrollPositionTwips(target);
    SetHeadingScroll(target, 3);
}

// ---- Printing ----------------------------------------------------------------

void CSimOutputView::paintEvent(QPaintEvent* event) {
    if (printerSetupPending_) TakePrinterDefaults();
    QTextEdit::paintEvent(event);
}

void CSimOutputView::TakePrinterDefaults() {
    // Every new report window sets the application's printer back to the
    // default printer in landscape letter, and keeps a copy of it.
    QPrinter& printer = ApplicationPrinter();
    ResetToDefaultPrinter(printer);
    printerCopy_.valid = true;
    printerCopy_.format = printer.outputFormat();
    printerCopy_.printerName = printer.printerName();
    printerCopy_.outputFileName = printer.outputFileName();
    printerCopy_.layout = printer.pageLayout();
    printerSetupPending_ = false;
}

void CSimOutputView::ReadyPrinter(QPrinter& printer) {
    if (printerSetupPending_) TakePrinterDefaults();
    if (printerCopy_.valid) {
        printer.setOutputFormat(printerCopy_.format);
        if (printerCopy_.format == QPrinter::NativeFormat) printer.setPrinterName(printerCopy_.printerName);
        printer.setPageLayout(printerCopy_.layout);
    }
    const platform::PaperChoice paper = platform::SetPaperForPageSize(15840, 12240);
    ApplyPaperChoice(printer, paper);
}

bool CSimOutputView::SetUpPrintJob(QPrinter& printer, int& from, int& to) {
    const int count = std::max(1, LayoutPageCount());
    if (printPage_ && currentPage_ != 0) {
        from = to = static_cast<int>(std::min<unsigned>(currentPage_, static_cast<unsigned>(count)));
    } else {
        from = 1;
        to = count;
    }
    ReadyPrinter(printer);
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(from, to);
    PrintDialogRequest request;
    request.kind = PrintDialogKind::Print;
    request.fromPage = from;
    request.toPage = to;
    request.maxPage = count;
    request.currentPage = static_cast<int>(currentPage_);
    const PrintDialogResult result = RunPrintDialog(printer, request, this);
    if (!result.accepted) return false;
    // The range the dialog left (0: every page).
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::clamp(printer.fromPage(), 1, count);
        to = std::clamp(printer.toPage() > 0 ? printer.toPage() : count, from, count);
    } else if (printer.printRange() == QPrinter::AllPages) {
        from = 1;
        to = count;
    }
    return true;
}

bool CSimOutputView::PrintPages(QPrinter& printer, int from, int to) {
    WaitForFullText();
    EnsurePageFormat();
    printer.setDocName(doc_.title);
    printer.setFullPage(true);
    PrintJobRecord record;
    record.documentName = doc_.title;
    QPainter painter;
    if (!painter.begin(&printer)) {
        record.aborted = true;
        NotifyPrintJob(record);
        return false;
    }
    // The view's pages are its document's pages at the current zoom; the
    // printed page is the listing's page, its text below the top margin.
    const double devicePerTwip = printer.resolution() / 1440.0;
    const double scale = devicePerTwip / PixelsPerTwip();
    // The sheets' edges belong to the screen only.
    layout_->SetPageBorders(false);
    for (int page = from; page <= to; ++page) {
        if (page > from) printer.newPage();
        DrawDocumentPage(painter, *document(), page - 1, scale, QPointF(0, kMarginTop * devicePerTwip));
        ++record.pages;
    }
    layout_->SetPageBorders(true);
    if (record.pages == 0) {
        printer.abort();
        record.aborted = true;
    }
    painter.end();
    NotifyPrintJob(record);
    return record.pages > 0;
}

void CSimOutputView::OnFilePrint() {
    if (!loaded_) return;
    QPrinter& printer = ApplicationPrinter();
    int from = 1, to = 1;
    if (SetUpPrintJob(printer, from, to)) PrintPages(printer, from, to);
}

void CSimOutputView::OnPrintPage() {
    printPage_ = true;
    OnFilePrint();
    printPage_ = false;
}

void CSimOutputView::OnPrintPreview() {
    if (!loaded_) return;
    QPrinter& printer = ApplicationPrinter();
    ReadyPrinter(printer);
    if (pagePaneSink) pagePaneSink(QStringLiteral(" "));
    printPreview_ = true;
    {
        QPrintPreviewDialog preview(&printer, this);
        preview.setObjectName(QStringLiteral("PrintPreview"));
        connect(&preview, &QPrintPreviewDialog::paintRequested, this,
                [this](QPrinter* shown) { PrintPages(*shown, 1, std::max(1, LayoutPageCount())); });
        preview.exec();
    }
    printPreview_ = false;
    OnPageTimer();
}

void CSimOutputView::OnPrintSetup() {
    QPrinter& printer = ApplicationPrinter();
    if (printerSetupPending_) TakePrinterDefaults();
    PrintDialogRequest request;
    request.kind = PrintDialogKind::PrintSetup;
    if (!RunPrintDialog(printer, request, this).accepted) return;
    // The choice holds for this window's later prints too.
    printerCopy_.format = printer.outputFormat();
    printerCopy_.printerName = printer.printerName();
    printerCopy_.outputFileName = printer.outputFileName();
    printerCopy_.layout = printer.pageLayout();
}

void CSimOutputView::OnPrintReport() {
    QStringList reports;
    if (reportBox_)
        for (int i = 0; i < reportBox_->count(); ++i) reports.push_back(reportBox_->itemText(i));
    CPrintReport dialog(this, reports, this);
    dialog.exec();
}

bool CSimOutputView::PrintReportPage(const QString& title, QPrinter& printer) {
    if (currentPage_ == 0 || currentPage_ > pageCount_) return false;
    const QString folder = QDir::currentPath();
    const QString collected = CollectReportHeadingPage(ListingText(), title);
    if (collected.isEmpty()) return false;
    // The hidden print document: "Courier New", margins 720 twips, a landscape
    // letter page. It is shown nowhere, so its zoom of 115 % changes nothing
    // printed; its units are the screen's pixels at 100 %.
    const double scale = viewport()->logicalDpiY() / 1440.0;
    if (!printDocument_) {
        printDocument_ = new QTextDocument(this);
        printDocument_->setObjectName(QStringLiteral("666"));
        printDocument_->setUndoRedoEnabled(false);
    }
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSizeF(kListingPointSize);
    printDocument_->setDefaultFont(font);
    printDocument_->setDocumentMargin(0);
    const QSizeF page(15840 * scale, 12240 * scale);
    printDocument_->setPageSize(page);
    printDocument_->setPlainText(collected);
    QTextFrameFormat root = printDocument_->rootFrame()->frameFormat();
    root.setMargin(720 * scale);
    printDocument_->rootFrame()->setFrameFormat(root);
    printDocument_->setPageSize(page);
    const int count = printDocument_->pageCount();

    printer.setDocName(doc_.pathName);
    printer.setFullPage(true);
    PrintJobRecord record;
    record.documentName = doc_.pathName;
    QPainter painter;
    if (count > 0 && painter.begin(&printer)) {
        const double deviceScale = printer.resolution() / 1440.0 / scale;
        for (int i = 0; i < count; ++i) {
            if (i > 0) printer.newPage();
            DrawDocumentPage(painter, *printDocument_, i, deviceScale, QPointF(0, 0));
            ++record.pages;
        }
        if (record.pages == 0) printer.abort();
        painter.end();
    }
    record.aborted = record.pages == 0;
    NotifyPrintJob(record);
    QDir::setCurrent(folder);
    return record.pages > 0;
}

}  // namespace tabulo
