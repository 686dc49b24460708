// The grid subclass and the colour swatch cell, checked on images and on the
// offscreen clipboard.
#include "spread/grid_ctrl.h"

#include "gui_test/grab.h"
#include "platform/msgbox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QTest>
#include <QImage>
#include <QPainter>

using spread::CGridColorCell;
using spread::CZqGridCtrl;

namespace {

struct Boxes {
    std::vector<std::string> texts;
    platform::MessageBoxHandler previous;
    Boxes() {
        previous = platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& r) {
            texts.push_back(r.text);
            return 1;
        });
    }
    ~Boxes() { platform::SetMessageBoxHandler(previous); }
};

// A polygon of the plan view with a vertex list.
class Polygon : public spread::GridPolygonLink {
public:
    std::vector<std::pair<double, double>> v;
    int insertAt = -99, redraws = 0;
    int VertexCount() const override { return static_cast<int>(v.size()); }
    int VertexLimit() const override { return 10; }
    bool Vertex(int i, double& x, double& y) const override {
        if (i < 0 || i >= VertexCount()) return false;
        x = v[static_cast<std::size_t>(i)].first;
        y = v[static_cast<std::size_t>(i)].second;
        return true;
    }
    void SetInsertPosition(int i) override { insertAt = i; }
    void InsertVertex(double x, double y, int index, bool append) override {
        if (append) v.emplace_back(x, y);
        else v[static_cast<std::size_t>(index)] = {x, y};
    }
    void Redraw() override { ++redraws; }
};

// Extent of the pixels of a colour along row y.
int RunOf(const QImage& img, int y, QRgb colour) {
    int n = 0;
    for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) == colour;
    return n;
}

}  // namespace

TEST(ColorCell, RingWidthFollowsTheCellWidth) {
    struct Case {
        int width, ring;
    } cases[] = {{10, 3}, {2, 0}, {12, 4}, {40, 4}, {3, 1}, {0, 0}};
    for (const Case& c : cases) EXPECT_EQ(CGridColorCell::RingFor(4, c.width), c.ring) << c.width;
}

TEST(ColorCell, SwatchDrawnOnlyWithAnEmptyText) {
    CZqGridCtrl grid;
    grid.SetRowCount(1);
    grid.SetColumnCount(1);
    auto* cell = grid.SetCellType<CGridColorCell>(0, 0);
    cell->m_frameColor = Qt::red;
    cell->m_innerColor = Qt::blue;
    QImage img(20, 20, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        grid.DrawCell(p, 0, 0, QRect(0, 0, 10, 10), true);
    }
    // "Undefined": no swatch.
    EXPECT_EQ(RunOf(img, 5, qRgb(255, 0, 0)), 0);
    EXPECT_EQ(RunOf(img, 5, qRgb(0, 0, 255)), 0);
    cell->m_text.clear();
    img.fill(Qt::white);
    {
        QPainter p(&img);
        grid.DrawCell(p, 0, 0, QRect(0, 0, 10, 10), true);
    }
    // Row 5 crosses the ring twice (3 + 3) and the inner 4 pixels.
    EXPECT_EQ(RunOf(img, 5, qRgb(255, 0, 0)), 6);
    EXPECT_EQ(RunOf(img, 5, qRgb(0, 0, 255)), 4);
    EXPECT_EQ(cell->m_innerRect, QRect(3, 3, 4, 4));
    // Row 1 lies in the ring only.
    EXPECT_EQ(RunOf(img, 1, qRgb(255, 0, 0)), 10);
    // A 2-pixel cell: no ring, all inner colour.
    img.fill(Qt::white);
    {
        QPainter p(&img);
        grid.DrawCell(p, 0, 0, QRect(0, 0, 2, 10), true);
    }
    EXPECT_EQ(RunOf(img, 5, qRgb(255, 0, 0)), 0);
    EXPECT_EQ(RunOf(img, 5, qRgb(0, 0, 255)), 2);
    EXPECT_FALSE(cell->Edit(0, 0));
}

TEST(ZqGrid, DrawGridInRectScalesTheWholeGrid) {
    CZqGridCtrl grid;
    grid.SetRowCount(2);
    grid.SetColumnCount(3);
    for (int c = 0; c < 3; ++c) grid.SetColumnWidthPx(c, 40 + 20 * c);  // 40 60 80 = 180
    for (int r = 0; r < 2; ++r) grid.SetRowHeightPx(r, 20);             // 40
    QFont f = grid.font();
    f.setPixelSize(16);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            grid.SetItemFont(r, c, f);
            grid.SetItemBkColour(r, c, c == 1 ? QColor(Qt::green) : QColor(Qt::white));
        }
    grid.SetGridLines(spread::GVL_NONE);
    QImage full(180, 40, QImage::Format_RGB32), half(90, 40, QImage::Format_RGB32);
    full.fill(Qt::black);
    half.fill(Qt::black);
    std::vector<CZqGridCtrl::DrawnCell> a, b;
    {
        QPainter p(&full);
        a = grid.DrawGridInRect(p, QRect(0, 0, 180, 40), -1, -1, -1, -1);
    }
    {
        QPainter p(&half);
        b = grid.DrawGridInRect(p, QRect(0, 0, 90, 40), -1, -1, -1, -1);
    }
    ASSERT_EQ(a.size(), 6u);
    ASSERT_EQ(b.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        // Each cell spans trunc(width x scale) pixels, the last one left for the line.
        EXPECT_EQ((b[i].rect.width() + 1) * 2, a[i].rect.width() + 1) << i;
        EXPECT_EQ(b[i].rect.height(), a[i].rect.height()) << i;
        EXPECT_EQ(b[i].fontPixelHeight * 2, a[i].fontPixelHeight) << i;
    }
    EXPECT_EQ(a[0].fontPixelHeight, 16);
    // The green column: 60 - 1 pixels on the full image, 30 - 1 on the half one.
    EXPECT_EQ(RunOf(full, 2, qRgb(0, 255, 0)), 59);
    EXPECT_EQ(RunOf(half, 2, qRgb(0, 255, 0)), 29);
    EXPECT_EQ(a[1].rect.left(), 40);
    EXPECT_EQ(b[1].rect.left(), 20);
}

TEST(ZqGrid, CopyTablePutsZerosForDashesAndRestoresThem) {
    Boxes boxes;
    CZqGridCtrl grid;
    grid.SetRowCount(2);
    grid.SetColumnCount(2);
    grid.SetFixedRowCount(1);
    grid.SetItemText(0, 0, "Item");
    grid.SetItemText(0, 1, "Value");
    grid.SetItemText(1, 0, "Pumps");
    grid.SetItemText(1, 1, "- ");
    grid.OnCopyTable();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "Item\tValue\r\nPumps\t0\r\n");
    EXPECT_EQ(grid.GetItemText(1, 1), "- ");
    EXPECT_FALSE(grid.HasSelection());
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "Grid copied to Clipboard.");
    // Copy Selection: the same replacement around the selection.
    grid.setRangeSelected(QTableWidgetSelectionRange(1, 1, 1, 1), true);
    grid.OnCopySelection();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "0\r\n");
    EXPECT_EQ(boxes.texts.back(), "Grid selection copied to Clipboard.");
}

TEST(ZqGrid, SelectRowSelectsTheDataCellsOfTheRow) {
    CZqGridCtrl grid;
    grid.SetRowCount(4);
    grid.SetColumnCount(3);
    grid.SetFixedRowCount(1);
    grid.SelectRow(0, false);  // inside the fixed rows: the first data row
    EXPECT_TRUE(grid.GetItemState(1, 1) & spread::GVIS_SELECTED);
    EXPECT_TRUE(grid.GetItemState(1, 2) & spread::GVIS_SELECTED);
    EXPECT_FALSE(grid.GetItemState(1, 0) & spread::GVIS_SELECTED);
    grid.SelectRow(3, true);
    EXPECT_FALSE(grid.GetItemState(1, 1) & spread::GVIS_SELECTED);
    EXPECT_TRUE(grid.GetItemState(3, 2) & spread::GVIS_SELECTED);
}

TEST(ZqGrid, VertexListValidatesAndAddsVertices) {
    Boxes boxes;
    Polygon poly;
    poly.v = {{0, 0}, {10, 0}};
    CZqGridCtrl grid;
    grid.SetRowCount(4);
    grid.SetColumnCount(3);
    grid.SetFixedRowCount(1);
    grid.m_pPlanView = &poly;
    grid.SetRowCount(5);
    for (int c = 1; c <= 2; ++c) grid.SetItemState(4, c, spread::GVIS_READONLY);  // past the open row
    const char* x[] = {"0", "10"};
    for (int r = 1; r <= 2; ++r) {
        grid.SetItemText(r, 0, "Vert. " + std::to_string(r));
        grid.SetItemText(r, 1, x[r - 1]);
        grid.SetItemText(r, 2, "0");
    }
    // Letters: the message and the old text.
    EXPECT_FALSE(grid.EndEdit(2, 1, "abc"));
    EXPECT_EQ(grid.GetItemText(2, 1), "10");
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "Invalid numeric entry.");
    EXPECT_FALSE(grid.EndEdit(2, 1, ""));
    EXPECT_EQ(boxes.texts.back(), "You are not allowed to clear an entry via the grid.\nPlease use the delete key.");
    EXPECT_EQ(grid.GetItemText(2, 1), "10");
    // A changed coordinate of an existing vertex.
    EXPECT_TRUE(grid.EndEdit(2, 2, "5"));
    EXPECT_EQ(poly.v[1], std::make_pair(10.0, 5.0));
    // X then Y in the open row: a new vertex labelled with its number.
    EXPECT_TRUE(grid.EndEdit(3, 1, "10"));
    EXPECT_EQ(poly.v.size(), 2u);  // Y still empty
    EXPECT_TRUE(grid.EndEdit(3, 2, "10"));
    ASSERT_EQ(poly.v.size(), 3u);
    EXPECT_EQ(poly.v[2], std::make_pair(10.0, 10.0));
    EXPECT_EQ(grid.GetItemText(3, 0), "Vert. 3");
    EXPECT_GE(poly.redraws, 2);
    // The next row opened (toggled) for the next vertex.
    EXPECT_FALSE(grid.GetItemState(4, 1) & spread::GVIS_READONLY);
    EXPECT_FALSE(grid.GetItemState(4, 2) & spread::GVIS_READONLY);
    // A click moves the plan view's insertion position.
    grid.ClickCell(2, 1);
    EXPECT_EQ(poly.insertAt, 1);
}

namespace {

// The drop-down list cell: the editor offers the cell's choices with the
// cell's text selected; a choice sets the text and is reported (choice, then
// the end of the edit) with row and column; a text that is no choice is
// refused; a read-only cell opens no list.
TEST(ZqGrid, DropDownListCellReportsTheChoice) {
    CZqGridCtrl grid;
    grid.resize(300, 200);
    grid.SetRowCount(3);
    grid.SetColumnCount(2);
    grid.SetFixedRowCount(1);
    auto* cell = grid.SetCellType<spread::CGridComboCell>(1, 1);
    cell->m_choices = {"- no keyword -", "AREA", "HEIGHT"};
    grid.SetItemText(1, 1, "AREA");
    std::vector<std::string> events;
    QObject::connect(&grid, &spread::CGridCtrl::cellChoice, [&](int r, int c, const QString& t) {
        events.push_back("choice " + std::to_string(r) + "," + std::to_string(c) + " " + t.toStdString());
    });
    QObject::connect(&grid, &spread::CGridCtrl::cellNotify, [&](int id, int code, int r, int c) {
        events.push_back("notify " + std::to_string(id) + " " + std::to_string(code) + " " + std::to_string(r) + "," +
                         std::to_string(c));
    });
    grid.show();
    // Through the editor, as a user opens and picks.
    grid.setCurrentCell(1, 1);
    grid.editItem(grid.item(1, 1));
    QApplication::processEvents();
    auto* box = grid.viewport()->findChild<QComboBox*>();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->count(), 3);
    EXPECT_EQ(box->currentText().toStdString(), "AREA");
    box->setCurrentIndex(2);
    emit box->activated(2);
    QApplication::processEvents();
    EXPECT_EQ(grid.GetItemText(1, 1), "HEIGHT");
    EXPECT_EQ(events, (std::vector<std::string>{"choice 1,1 HEIGHT", "notify 8 1 1,1"}));
    // Directly; a text that is no choice, and a plain cell, are refused.
    events.clear();
    EXPECT_TRUE(grid.ChooseInCell(1, 1, "- no keyword -"));
    EXPECT_FALSE(grid.ChooseInCell(1, 1, "DEPTH"));
    EXPECT_FALSE(grid.ChooseInCell(2, 1, "AREA"));
    EXPECT_EQ(events.size(), 2u);
    EXPECT_EQ(grid.GetItemText(1, 1), "- no keyword -");
    // Read-only: no list opens.
    grid.SetItemState(1, 1, spread::GVIS_READONLY);
    grid.editItem(grid.item(1, 1));
    QApplication::processEvents();
    int open = 0;
    for (QComboBox* b : grid.viewport()->findChildren<QComboBox*>()) open += b->isVisible();
    EXPECT_EQ(open, 0);
}

TEST(ZqGrid, DoubleClickGivesRowAndColumn) {
    CZqGridCtrl grid;
    grid.resize(300, 200);
    grid.SetRowCount(3);
    grid.SetColumnCount(3);
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(1);
    grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid.show();
    std::vector<std::pair<int, int>> clicks;
    QObject::connect(&grid, &spread::CGridCtrl::cellDoubleClick, [&](int r, int c) { clicks.push_back({r, c}); });
    for (auto rc : {std::pair<int, int>{2, 2}, {0, 1}, {1, 0}}) {
        const QRect rect = grid.visualRect(grid.model()->index(rc.first, rc.second));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, rect.center());
    }
    EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{2, 2}, {0, 1}, {1, 0}}));
}

}  // namespace
