// The listing layout on its own: every block's place from its number and
// the page starts, a listing page longer than a layout page going on over
// further pages, hits, the kept layouts bounded while paging, and the
// sheets' edges drawn on screen only.
#include "qt_app.h"
#include "tabulo/listing_layout.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>

#include <cmath>
#include <memory>

namespace {

using tabulo::CListingLayout;

struct LaidOutText {
    std::unique_ptr<QTextDocument> document;
    CListingLayout* layout = nullptr;
    double line = 0, page = 0;
};

// `lines` numbered lines, the page height 4.5 lines (four lines a page).
LaidOutText MakeText(int lines, std::vector<int> starts) {
    tabulotest::App();
    LaidOutText t;
    t.document = std::make_unique<QTextDocument>();
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPointSizeF(7.0);
    t.document->setDefaultFont(font);
    QStringList text;
    for (int i = 0; i < lines; ++i) text << QStringLiteral("LINE %1").arg(i, 5, 10, QChar('0'));
    t.document->setPlainText(text.join('\n'));
    t.layout = new CListingLayout(t.document.get());
    t.document->setDocumentLayout(t.layout);
    t.layout->SetGeometry(400, 100, 10);
    t.line = t.layout->LineHeight();
    t.page = 4.5 * t.line;
    t.layout->SetGeometry(400, t.page, 10);
    t.layout->SetPageStarts(std::move(starts));
    return t;
}

TEST(ListingLayout, PlacesFollowFromTheBlockNumbers) {
    // Pages of 3, 9 and 2 lines: 1 + 3 + 1 layout pages of four lines.
    LaidOutText t = MakeText(14, {0, 3, 12});
    ASSERT_GT(t.line, 0);
    EXPECT_EQ(t.layout->LinesPerPage(), 4);
    EXPECT_EQ(t.layout->pageCount(), 5);
    EXPECT_EQ(t.document->pageCount(), 5);
    EXPECT_DOUBLE_EQ(t.layout->documentSize().height(), 5 * t.page);
    EXPECT_DOUBLE_EQ(t.layout->documentSize().width(), 400);
    const double P = t.page, L = t.line;
    const struct {
        int block;
        double top;
        int page;
    } cases[] = {{0, 0, 0},         {2, 2 * L, 0},     {3, P, 1},     {6, P + 3 * L, 1},
                 {7, 2 * P, 2},     {8, 2 * P + L, 2}, {11, 3 * P, 3}, {12, 4 * P, 4},
                 {13, 4 * P + L, 4}};
    for (const auto& c : cases) {
        const QTextBlock block = t.document->findBlockByNumber(c.block);
        const QRectF rect = t.layout->blockBoundingRect(block);
        EXPECT_NEAR(rect.top(), c.top, 1e-9) << c.block;
        EXPECT_NEAR(rect.height(), L, 1e-9) << c.block;
        EXPECT_DOUBLE_EQ(rect.left(), 10) << c.block;
        EXPECT_EQ(t.layout->PageOfBlock(c.block), c.page) << c.block;
        // The middle of a block's line finds that block again.
        EXPECT_EQ(t.layout->BlockAt(c.top + L / 2), c.block) << c.block;
    }
    // Below a page's last line: that page's last block; past the end: the last block.
    EXPECT_EQ(t.layout->BlockAt(3 * P + 2.5 * L), 11);
    EXPECT_EQ(t.layout->BlockAt(3.5 * L), 2);
    EXPECT_EQ(t.layout->BlockAt(100 * P), 13);
    EXPECT_EQ(t.layout->BlockAt(-5), 0);

    // A hit 3.2 characters into block 7 lands before its fourth character.
    const double advance = QFontMetricsF(t.document->defaultFont()).horizontalAdvance(QChar('M'));
    const int block7 = t.document->findBlockByNumber(7).position();
    EXPECT_EQ(t.layout->hitTest(QPointF(10 + 3.2 * advance, 2 * P + L / 2), Qt::FuzzyHit), block7 + 3);
    EXPECT_EQ(t.layout->hitTest(QPointF(10 + 300, 2 * P + L / 2), Qt::ExactHit), -1);
    EXPECT_EQ(t.layout->hitTest(QPointF(10 + 300, 2 * P + L / 2), Qt::FuzzyHit), block7 + 10);
}

TEST(ListingLayout, TablesOfAnotherTextAndEmptyTexts) {
    // Page starts beyond the text are dropped; an empty text is one page.
    LaidOutText t = MakeText(5, {0, 2, 40, 90});
    EXPECT_EQ(t.layout->pageCount(), 2);
    t.document->setPlainText(QString());
    EXPECT_EQ(t.layout->pageCount(), 1);
    EXPECT_DOUBLE_EQ(t.layout->documentSize().height(), t.page);
    EXPECT_EQ(t.layout->BlockAt(3 * t.page), 0);
    EXPECT_EQ(t.layout->hitTest(QPointF(50, 50), Qt::FuzzyHit), 0);
}

QImage DrawRange(LaidOutText& t, double top, double height) {
    QImage image(400, static_cast<int>(height), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(0, -top);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(0, top, 400, height);
    context.palette.setColor(QPalette::Text, Qt::black);
    t.layout->draw(&painter, context);
    return image;
}

TEST(ListingLayout, PagingKeepsFewLayoutsAndShowsTheSheetsEdges) {
    // 20,000 lines in pages of 4: drawing every page in turn keeps at most
    // the bound of kept layouts plus the lines of one drawing.
    std::vector<int> starts;
    for (int b = 0; b < 20000; b += 4) starts.push_back(b);
    LaidOutText t = MakeText(20000, starts);
    EXPECT_EQ(t.layout->pageCount(), 5000);
    int most = 0;
    for (int page = 0; page < 5000; page += 1) {
        DrawRange(t, page * t.page, t.page);
        most = std::max(most, t.layout->LaidOutBlockCount());
    }
    EXPECT_LE(most, 4000 + 8);
    EXPECT_GT(t.layout->LaidOutBlockCount(), 0);

    // The edge between pages 2 and 3 is a grey line across the sheet, on
    // screen only.
    const double edge = 3 * t.page;
    const QImage shown = DrawRange(t, edge - 2, 6);
    bool grey = false;
    for (int y = 0; y < shown.height(); ++y) grey = grey || QColor(shown.pixel(5, y)) == QColor(176, 176, 176);
    EXPECT_TRUE(grey);
    t.layout->SetPageBorders(false);
    const QImage printed = DrawRange(t, edge - 2, 6);
    for (int y = 0; y < printed.height(); ++y) EXPECT_EQ(QColor(printed.pixel(5, y)), QColor(Qt::white)) << y;
}

}  // namespace
