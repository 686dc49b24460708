/*
 * Places a text document as a listing of lines of one height on pages of one size, so a block's
 * position follows from its number by arithmetic and needs no laid-out text. The setters and
 * documentChanged end in Recount, which rebuilds the table from listing pages to layout pages.
 * BlockTop and PageOfBlock go from a block to its place, BlockAt goes back. Text layouts are made
 * late, by EnsureLaidOut, when a block is drawn, hit or measured. laidOut_ remembers their block
 * numbers so that they can be cleared again.
 */
#include "tabulo/listing_layout.h"

#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace tabulo {

namespace {

// Text layouts kept before the ones out of sight are dropped.
constexpr std::size_t kKeptLayouts = 4000;
// A line of a listing is never wrapped.
constexpr double kUnwrappedWidth = 1.0e6;

}  // namespace

CListingLayout::CListingLayout(QTextDocument* document) : QAbstractTextDocumentLayout(document) { Recount(); }

// The line height is measured on one letter in the default font and then stands for the whole
// listing. The layouts are dropped even when the numbers are the same as before, since they may
// have been made with another font.
void CListingLayout::SetGeometry(double pageWidth, double pageHeight, double leftMargin) {
    QTextLayout probe(QStringLiteral("M"), document()->defaultFont());
    probe.beginLayout();
    QTextLine line = probe.createLine();
    line.setLineWidth(kUnwrappedWidth);
    probe.endLayout();
    // A height of 1 stands in when nothing could be measured, because lineHeight_ is a divisor
    // here and in BlockAt.
    const double height = line.isValid() && line.height() > 0 ? line.height() : 1.0;
    // Compared before the fields are overwritten, and used only to decide whether the size and
    // repaint signals go out.
    const bool changed = pageWidth != pageWidth_ || pageHeight != pageHeight_ || leftMargin != leftMargin_ ||
                         height != lineHeight_;
    pageWidth_ = pageWidth;
    pageHeight_ = pageHeight;
    leftMargin_ = leftMargin;
    lineHeight_ = height;
    // The small addition absorbs rounding: a page of exactly 60 lines stays 60 when the quotient
    // comes out a hair below it. The lower bound of 1 also covers a page height of 0 and keeps
    // linesPerPage_ usable as a divisor.
    linesPerPage_ = static_cast<int>(std::clamp(std::floor(pageHeight_ / lineHeight_ + 1e-9), 1.0, 1.0e6));
    // No block number lies in 0 to -1, so this range keeps nothing.
    DropLayouts(0, -1);
    Recount();
    if (changed) {
        emit documentSizeChanged(documentSize());
        emit update();
    }
}

// Takes the block numbers that begin a listing page, in any order and with repeats: 120, 60, 60
// becomes 0, 60, 120. The leading 0 matters, because the searches step back one entry from
// upper_bound and need a start at or before the first block. An empty list gives one page from
// block 0.
void CListingLayout::SetPageStarts(std::vector<int> firstBlocks) {
    std::sort(firstBlocks.begin(), firstBlocks.end());
    firstBlocks.erase(std::unique(firstBlocks.begin(), firstBlocks.end()), firstBlocks.end());
    if (firstBlocks.empty() || firstBlocks.front() != 0) firstBlocks.insert(firstBlocks.begin(), 0);
    starts_ = std::move(firstBlocks);
    // Has to come before the signals, since documentSize reads the page count made here.
    Recount();
    emit documentSizeChanged(documentSize());
    emit update();
}

// The count can only lengthen the listing: Recount takes the larger of it and the document's own
// block count. Pages can thus be counted for lines the document does not hold yet.
void CListingLayout::SetLineCount(int lines) {
    lineCount_ = std::max(0, lines);
    Recount();
    emit documentSizeChanged(documentSize());
    emit update();
}

// The last listing page runs to blockCount_. The caller passes an index below starts_.size().
int CListingLayout::LinesOfListingPage(std::size_t page) const {
    const int end = page + 1 < starts_.size() ? starts_[page + 1] : blockCount_;
    return std::max(0, end - starts_[page]);
}

// Example with 60 lines to a page, 150 blocks and starts 0 and 130: the first listing page has 130
// lines and takes (130 + 59) / 60 = 3 layout pages, the second has 20 and takes 1. layoutStart_
// becomes 0, 3 and layoutPages_ 4.
void CListingLayout::Recount() {
    // At least 1, so that clamping a block number to blockCount_ - 1 has a valid range even for an
    // empty text.
    blockCount_ = std::max({1, document()->blockCount(), lineCount_});
    // Page starts past the text (a table of an earlier text) are dropped.
    while (starts_.size() > 1 && starts_.back() >= blockCount_) starts_.pop_back();
    layoutStart_.assign(starts_.size(), 0);
    int pages = 0;
    for (std::size_t p = 0; p < starts_.size(); ++p) {
        // Since a listing page takes at least one layout page, these numbers strictly rise, which
        // the search in BlockAt relies on.
        layoutStart_[p] = pages;
        const int lines = LinesOfListingPage(p);
        // A listing page longer than a layout page goes on over further pages.
        pages += std::max(1, (lines + linesPerPage_ - 1) / linesPerPage_);
    }
    layoutPages_ = std::max(1, pages);
}

// The result counts from 0, and a block number out of range is taken as the nearest one. With
// starts 0 and 130 and 60 lines to a page, block 125 is on page 0 + 125 / 60 = 2, and block 135 on
// page 3.
int CListingLayout::PageOfBlock(int blockNumber) const {
    blockNumber = std::clamp(blockNumber, 0, blockCount_ - 1);
    // upper_bound finds the first start past the block; the entry before it is the listing page
    // that holds the block.
    const std::size_t p = std::upper_bound(starts_.begin(), starts_.end(), blockNumber) - starts_.begin() - 1;
    return layoutStart_[p] + (blockNumber - starts_[p]) / linesPerPage_;
}

double CListingLayout::BlockTop(int blockNumber) const {
    blockNumber = std::clamp(blockNumber, 0, blockCount_ - 1);
    const std::size_t p = std::upper_bound(starts_.begin(), starts_.end(), blockNumber) - starts_.begin() - 1;
    const int k = blockNumber - starts_[p];
    return (layoutStart_[p] + k / linesPerPage_) * pageHeight_ + (k % linesPerPage_) * lineHeight_;
}

int CListingLayout::BlockAt(double y) const {
    if (pageHeight_ <= 0) return 0;
    // A NaN would pass through clamp unchanged, and converting it to int is undefined.
    if (!std::isfinite(y)) y = 0;
    // Clamped before the conversion: any height maps to a page of the text.
    const int page = static_cast<int>(std::clamp(std::floor(y / pageHeight_), 0.0, double(layoutPages_ - 1)));
    const std::size_t p = std::upper_bound(layoutStart_.begin(), layoutStart_.end(), page) - layoutStart_.begin() - 1;
    const double within = y - page * pageHeight_;
    const int line = static_cast<int>(std::clamp(std::floor(within / lineHeight_), 0.0, double(linesPerPage_ - 1)));
    const int k = (page - layoutStart_[p]) * linesPerPage_ + line;
    const int lines = LinesOfListingPage(p);
    return starts_[p] + std::clamp(k, 0, std::max(0, lines - 1));
}

// A layout that already has lines is taken as done. The method is const because the const queries
// need it; what it changes is the cached layouts and their list.
void CListingLayout::EnsureLaidOut(const QTextBlock& block) const {
    QTextLayout* layout = block.layout();
    if (!layout || layout->lineCount() > 0) return;
    QTextOption option = document()->defaultTextOption();
    option.setWrapMode(QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->beginLayout();
    double y = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(kUnwrappedWidth);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout->endLayout();
    // The position is in document coordinates, which is why draw passes a zero offset.
    layout->setPosition(QPointF(leftMargin_, BlockTop(block.blockNumber())));
    laidOut_.push_back(block.blockNumber());
    // Caret moves over many lines without a drawing between them: the oldest
    // layouts go first.
    if (laidOut_.size() > 4 * kKeptLayouts) {
        // At 16001 entries the oldest 12001 go and 4000 stay. Waiting for four times the limit
        // avoids trimming at each new layout, and the block just laid out is last in the list, so
        // it survives.
        const std::size_t drop = laidOut_.size() - kKeptLayouts;
        for (std::size_t i = 0; i < drop; ++i) {
            const QTextBlock old = document()->findBlockByNumber(laidOut_[i]);
            if (old.isValid() && old.layout()) old.layout()->clearLayout();
        }
        laidOut_.erase(laidOut_.begin(), laidOut_.begin() + static_cast<std::ptrdiff_t>(drop));
    }
}

// Both ends of the range are kept. The rebuilt list holds its order, oldest first, which the
// trimming in EnsureLaidOut depends on.
void CListingLayout::DropLayouts(int keepFrom, int keepTo) const {
    std::vector<int> kept;
    for (int number : laidOut_) {
        if (number >= keepFrom && number <= keepTo) {
            kept.push_back(number);
            continue;
        }
        const QTextBlock block = document()->findBlockByNumber(number);
        if (block.isValid() && block.layout()) block.layout()->clearLayout();
    }
    laidOut_.swap(kept);
}

void CListingLayout::documentChanged(int from, int charsRemoved, int charsAdded) {
    (void)from;
    (void)charsRemoved;
    (void)charsAdded;
    // A change of text, format or font: the kept layouts are made again when
    // next needed; the places follow from the block numbers.
    DropLayouts(0, -1);
    // A change of text can alter only the number of pages, as width and page height come from
    // SetGeometry, so the size signal waits for that.
    const int before = layoutPages_;
    Recount();
    if (layoutPages_ != before) emit documentSizeChanged(documentSize());
    emit update();
}

// The clip is turned into a first and last block number, and only the blocks between them are laid
// out and drawn. An invalid clip stands for the whole document.
void CListingLayout::draw(QPainter* painter, const PaintContext& context) {
    const QRectF clip = context.clip.isValid() ? context.clip : QRectF(QPointF(0, 0), documentSize());
    const int first = BlockAt(clip.top());
    const int last = BlockAt(clip.bottom());
    if (pageBorders_ && pageHeight_ > 0) {
        // The sheets' edges: a thin grey line where each page begins.
        painter->save();
        painter->setPen(QPen(QColor(176, 176, 176), 0));
        // Starts at the first border at or below the clip's top: with pages 800 high and a clip
        // from 1700, ceil(2.125) gives page 3, a line at 2400. The minimum of 1 leaves out the
        // document's own top edge.
        const int top =
            static_cast<int>(std::clamp(std::ceil(clip.top() / pageHeight_), 1.0, double(std::max(1, layoutPages_))));
        for (int page = top; page < layoutPages_ && page * pageHeight_ <= clip.bottom(); ++page)
            painter->drawLine(QPointF(0, page * pageHeight_), QPointF(pageWidth_, page * pageHeight_));
        painter->restore();
    }
    int cursorWidth = 1;
    {
        bool ok = false;
        // Without such a property the conversion fails and the caret stays 1 wide.
        const int width = property("cursorWidth").toInt(&ok);
        if (ok) cursorWidth = width;
    }
    painter->save();
    painter->setPen(context.palette.color(QPalette::Text));
    QTextBlock block = document()->findBlockByNumber(first);
    for (; block.isValid() && block.blockNumber() <= last; block = block.next()) {
        EnsureLaidOut(block);
        // The length counts the block's separator too, so a caret behind the last character still
        // belongs to this block.
        const int start = block.position(), length = block.length();
        QVector<QTextLayout::FormatRange> selections;
        for (const Selection& selection : context.selections) {
            const int from = selection.cursor.selectionStart(), to = selection.cursor.selectionEnd();
            if (from >= to || from >= start + length || to <= start) continue;
            QTextLayout::FormatRange range;
            // The selection is cut to the block and counted from its start. For a block at 100
            // with length 20, a selection from 90 to 110 gives start 0 and length 10.
            range.start = std::max(from, start) - start;
            range.length = std::min(to, start + length) - start - range.start;
            range.format = selection.format;
            selections.push_back(range);
        }
        block.layout()->draw(painter, QPointF(0, 0), selections, clip);
        if (context.cursorPosition >= start && context.cursorPosition < start + length)
            block.layout()->drawCursor(painter, QPointF(0, 0), context.cursorPosition - start, cursorWidth);
    }
    painter->restore();
    // The layouts of blocks far out of sight go, so paging through a long
    // listing keeps only a window's worth.
    if (laidOut_.size() > kKeptLayouts) DropLayouts(first, last);
}

// An exact hit outside the text gives -1; a fuzzy one is moved to the nearest line and character.
int CListingLayout::hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const {
    if (accuracy == Qt::ExactHit &&
        (point.y() < 0 || point.y() > documentSize().height() || point.x() < leftMargin_))
        return -1;
    const QTextBlock block = document()->findBlockByNumber(BlockAt(point.y()));
    if (!block.isValid()) return -1;
    EnsureLaidOut(block);
    const QTextLayout* layout = block.layout();
    if (layout->lineCount() == 0) return block.position();
    const QTextLine line = layout->lineAt(0);
    const double x = point.x() - leftMargin_;
    if (accuracy == Qt::ExactHit && x > line.naturalTextWidth()) return -1;
    return block.position() + line.xToCursor(x);
}

int CListingLayout::pageCount() const { return layoutPages_; }

QSizeF CListingLayout::documentSize() const { return QSizeF(pageWidth_, layoutPages_ * pageHeight_); }

QRectF CListingLayout::frameBoundingRect(QTextFrame* frame) const {
    (void)frame;
    return QRectF(QPointF(0, 0), documentSize());
}

// The rectangle is one listing row by arithmetic, from the left margin to the page's right edge,
// whatever the width of the text.
QRectF CListingLayout::blockBoundingRect(const QTextBlock& block) const {
    if (!block.isValid()) return QRectF();
    // The text cursor's moves read the block's lines: lay it out here.
    EnsureLaidOut(block);
    return QRectF(leftMargin_, BlockTop(block.blockNumber()), pageWidth_ - leftMargin_, lineHeight_);
}

}  // namespace tabulo
