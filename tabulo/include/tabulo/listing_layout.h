// The layout of a listing's text in the report view: fixed-pitch lines
// without wrapping, each listing page starting a new layout page.
//
// Every line of a listing is one block of the same height, so the place of
// any block follows from its number and the table of page starts: nothing is
// laid out in advance. A block's text layout is made only when the block is
// drawn, hit or asked for its rectangle, and the layouts of blocks long out of
// sight are dropped again, so a listing of any length opens at once and keeps
// a bounded amount of layout memory.
#pragma once

#include <QAbstractTextDocumentLayout>

#include <vector>

class QTextDocument;

namespace tabulo {

class CListingLayout : public QAbstractTextDocumentLayout {
public:
    explicit CListingLayout(QTextDocument* document);

    // Page geometry in the document's pixels: the page's full width, the
    // height of its text area and the left margin. The line height comes from
    // the document's default font. Clears every block layout.
    void SetGeometry(double pageWidth, double pageHeight, double leftMargin);
    // The first block of each listing page (the first entry is 0).
    void SetPageStarts(std::vector<int> firstBlocks);
    // The lines of the whole listing when the document holds only its first
    // pages while the rest is read: places, pages and the document's size are
    // those of the whole listing, and lines not yet held draw nothing. 0 (the
    // default) counts the document's own blocks.
    void SetLineCount(int lines);

    double LineHeight() const { return lineHeight_; }
    int LinesPerPage() const { return linesPerPage_; }
    double PageHeight() const { return pageHeight_; }
    // The layout page a block is on and its top in pixels.
    int PageOfBlock(int blockNumber) const;
    double BlockTop(int blockNumber) const;
    // The block drawn at a height (the nearest one of the page there).
    int BlockAt(double y) const;
    // Blocks whose text layout is currently kept (bounded while paging).
    int LaidOutBlockCount() const { return static_cast<int>(laidOut_.size()); }
    // Draws a thin line at every page boundary (on by default; off for printing).
    void SetPageBorders(bool shown) { pageBorders_ = shown; }

    void draw(QPainter* painter, const PaintContext& context) override;
    int hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override;
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame* frame) const override;
    QRectF blockBoundingRect(const QTextBlock& block) const override;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    void Recount();
    void EnsureLaidOut(const QTextBlock& block) const;
    void DropLayouts(int keepFrom, int keepTo) const;
    int LinesOfListingPage(std::size_t page) const;

    double pageWidth_ = 0, pageHeight_ = 0, leftMargin_ = 0, lineHeight_ = 1;
    int linesPerPage_ = 1;
    int blockCount_ = 1;
    int lineCount_ = 0;
    int layoutPages_ = 1;
    bool pageBorders_ = true;
    std::vector<int> starts_{0};       // first block of each listing page
    std::vector<int> layoutStart_{0};  // first layout page of each listing page
    mutable std::vector<int> laidOut_;  // blocks whose text layout is kept
};

}  // namespace tabulo
