#include "tabulo/sim_output_view.h"

#include "platform/msgbox.h"
#include "tabulo/recent_files.h"

#include <QAbstractTextDocumentLayout>
#include <QFileDialog>
#include <QFileInfo>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

#include <cmath>

namespace tabulo {

namespace {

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
    // The view's own document, its layout made before the text edit takes it.
    auto* listingDocument = new QTextDocument(this);
    listingDocument->setUndoRedoEnabled(false);
    (void)listingDocument->documentLayout();
    setDocument(listingDocument);
    // The text edit resets the page size when its scroll bars come and go.
    connect(listingDocument->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { QTimer::singleShot(0, this, [this] { EnsurePageFormat(); }); });
    setUndoRedoEnabled(false);
    document()->setUndoRedoEnabled(false);
    document()->setDocumentMargin(0);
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
    EnsurePageFormat();
}

void CSimOutputView::resizeEvent(QResizeEvent* event) {
    // The text edit sizes the document to the window; the listing keeps its page format.
    QTextEdit::resizeEvent(event);
    ApplyPageFormat();
}


void CSimOutputView::ClearText() {
    document()->setPlainText(QString());
    pageBlocks_.assign(1, 0);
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
    if (buildReportList) buildReportList();
    return true;
}

bool CSimOutputView::LoadListing() {
    pageHeight_ = pageCount_ = currentPage_ = 0;
    loaded_ = false;
    headings_.clear();
    std::string bytes;
    QString error;
    if (doc_.pathName.isEmpty() || !ReadFileBytes(doc_.pathName, bytes, error)) {
        ClearText();
        return false;
    }
    const ListingText listing = PrepareListing(DecodeWindows1252(bytes));
    bytes.clear();
    const QStringList pages = SplitPages(listing.text);
    headings_ = FindReportHeadings(pages);

    QTextDocument* doc = document();
    doc->setPlainText(pages.join(QChar('\n')));
    pageBlocks_.clear();
    int block = 0;
    for (const QString& page : pages) {
        pageBlocks_.push_back(block);
        block += page.count(QChar('\n')) + 1;
    }
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    QTextBlockFormat breakBefore;
    breakBefore.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    for (std::size_t p = 1; p < pageBlocks_.size(); ++p) {
        QTextCursor at(doc->findBlockByNumber(pageBlocks_[p]));
        at.mergeBlockFormat(breakBefore);
    }
    cursor.endEditBlock();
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
    const QTextBlock block = document()->findBlockByNumber(pageBlocks_[page]);
    const double top = document()->documentLayout()->blockBoundingRect(block).top();
    return std::lround(top / PixelsPerTwip());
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
    if (printPreviewShowing && printPreviewShowing()) return;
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
            if (LoadListing() && buildReportList) buildReportList();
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
    const int position = verticalScrollBar()->value();
    QTextCursor cursor(document());
    cursor.setPosition(0);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    verticalScrollBar()->setValue(position);
}

bool CSimOutputView::FindText(const QString& text) {
    if (text.isEmpty()) return false;
    if (find(text)) return true;
    const QTextCursor kept = textCursor();
    moveCursor(QTextCursor::Start);
    if (find(text)) return true;
    setTextCursor(kept);
    return false;
}

}  // namespace tabulo
