// The grid kit layer, the program's grid subclass and the colour swatch cell.
#include "spread/grid_ctrl.h"

#include "platform/msgbox.h"
#include "util/text_helpers.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QRegion>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace spread {

namespace {
// The program's texts are Latin-1.
inline QString Latin(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<int>(s.size())); }
// Reads up to the terminating NUL, while the string form above passes the length and so also
// carries embedded NULs through.
inline QString Latin(const char* s) { return QString::fromLatin1(s); }
}  // namespace


// ---------------------------------------------------------------------------
// Cells.

bool CGridCell::DrawPlain(QPainter& p, const CGridCtrl& grid, int row, int col, const QRect& rect,
                          const std::string& text) {
    // An invalid rectangle, one with no width or no height, is reported as false with nothing
    // painted. The font is whatever the painter holds on entry; DrawGridInRect sets a scaled one
    // before each call.
    if (!rect.isValid()) return false;
    // An invalid colour from the getters means that the cell was never given one, so the palette's
    // base and text colours stand in.
    const QColor back = grid.GetItemBkColour(row, col);
    p.fillRect(rect, back.isValid() ? back : grid.palette().color(QPalette::Base));
    const QColor fore = grid.GetItemFgColour(row, col);
    p.setPen(fore.isValid() ? fore : grid.palette().color(QPalette::Text));
    const int format = grid.GetItemFormat(row, col);
    // Only the horizontal part of the alignment is honoured; text is centred vertically whatever
    // the format says. A format of 0, as a cell without an item reports, ends up left-aligned.
    const int horizontal = format & Qt::AlignHorizontal_Mask ? format & Qt::AlignHorizontal_Mask : Qt::AlignLeft;
    p.drawText(rect.adjusted(2, 0, -2, 0), horizontal | Qt::AlignVCenter, Latin(text));
    return true;
}

// The last parameter, the erase flag, is ignored: DrawPlain fills the whole background every time.
bool CGridCell::Draw(QPainter& p, const CGridCtrl& grid, int row, int col, const QRect& rect, bool) {
    return DrawPlain(p, grid, row, col, rect, grid.GetItemText(row, col));
}

// Shrinks the wanted margin until the two sides and the middle can each have at least that width.
// A margin of 12 in a cell 30 wide falls to 10, as 3 * 10 just fits; a negative margin or a width
// under 3 gives 0, so no ring.
int CGridColorCell::RingFor(int margin, int width) {
    int m = std::max(0, margin);
    while (m > 0 && 3 * m > width) --m;
    return m;
}

bool CGridColorCell::Draw(QPainter& p, const CGridCtrl& grid, int row, int col, const QRect& rect, bool) {
    // Both rectangles are kept in the cell as a record of where it was last drawn, and they change
    // even if DrawPlain then refuses the rectangle.
    m_cellRect = rect;
    const int m = RingFor(m_margin, rect.width());
    m_innerRect = QRect(rect.left() + m, rect.top() + m, rect.width() - 2 * m, rect.height() - 2 * m);
    const bool ok = DrawPlain(p, grid, row, col, rect, m_text);
    // The swatch is shown only while the cell has no text of its own. With text, the plain
    // background and the text from DrawPlain stay visible.
    if (ok && m_text.empty()) {
        // The frame is painted through a clip that leaves out the inner rectangle. The clip must
        // be undone by restore() before the inner fill, which would otherwise be clipped away
        // entirely.
        const QRegion ring = QRegion(rect).subtracted(QRegion(m_innerRect));
        p.save();
        p.setClipRegion(ring);
        p.fillRect(rect, m_frameColor);
        p.restore();
        p.fillRect(m_innerRect, m_innerColor);
    }
    return ok;
}

// ---------------------------------------------------------------------------
// The kit.

class GridDelegate : public QStyledItemDelegate {
public:
    // Passing the grid as parent gives it ownership of the delegate, so g_ stays valid for as long
    // as the delegate is in use.
    explicit GridDelegate(CGridCtrl* g) : QStyledItemDelegate(g), g_(g) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // A cell object registered for the position paints everything itself, so the stock
        // delegate's selection highlight and style are not applied there. Positions without one
        // keep the usual Qt look.
        if (CGridCell* c = g_->GetCell(index.row(), index.column())) {
            c->Draw(*p, *g_, index.row(), index.column(), option.rect, true);
            return;
        }
        QStyledItemDelegate::paint(p, option, index);
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& o, const QModelIndex& index) const override {
        if (CGridCell* c = g_->GetCell(index.row(), index.column())) {
            // The cell object can veto editing. Without an editor widget the view does not enter
            // the edit, so the item's flags alone do not decide whether a cell can be edited.
            if (!c->Edit(index.row(), index.column())) return nullptr;
            if (auto* combo = dynamic_cast<CGridComboCell*>(c)) {
                auto* box = new QComboBox(parent);
                for (const std::string& choice : combo->m_choices) box->addItem(Latin(choice));
                // If the current text is not among the choices, findText gives -1 and the box
                // opens with nothing selected. Setting the index here does not start a choice,
                // because activated is sent only for a user's action.
                const int at = box->findText(index.data().toString(), Qt::MatchExactly);
                box->setCurrentIndex(at);
                // A choice ends the edit at once, as the kit's list cell does.
                const int row = index.row(), col = index.column();
                CGridCtrl* grid = g_;
                // The box is the connection's context, so the handler goes away with it. Row and
                // column are copied as plain numbers, since a model index could be stale once the
                // grid is filled anew.
                QObject::connect(box, QOverload<int>::of(&QComboBox::activated), box, [grid, box, row, col](int) {
                    // The text is copied out before the editor is closed, because closing hands
                    // the box over for deletion.
                    const std::string text = box->currentText().toLatin1().toStdString();
                    // The list closes first: the choice may fill the grid anew.
                    emit grid->itemDelegate()->closeEditor(box);
                    grid->ChooseInCell(row, col, text);
                });
                return box;
            }
        }
        return QStyledItemDelegate::createEditor(parent, o, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        // A list cell's text is set by its choice only.
        if (qobject_cast<QComboBox*>(editor)) return;
        // Other editors write through the stock delegate. Line edits normally do not get this far,
        // since CGridCtrl::commitData handles them first.
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    CGridCtrl* g_;
};

CGridCtrl::CGridCtrl(QWidget* parent) : QTableWidget(parent) {
    // Qt's own headers are hidden because the fixed rows and columns are ordinary cells styled by
    // ApplyFixed. The minimum section size of 0 lets columns and rows shrink as far as the callers
    // ask.
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(0);
    setItemDelegate(new GridDelegate(this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(this, &QTableWidget::cellDoubleClicked, this, [this](int row, int col) { emit cellDoubleClick(row, col); });
}

// Takes a choice as if the user had picked it in the list. It returns false, changing nothing, if
// the cell is not a list cell or the text is not one of its choices.
bool CGridCtrl::ChooseInCell(int row, int col, const std::string& text) {
    auto* combo = dynamic_cast<CGridComboCell*>(GetCell(row, col));
    if (!combo || std::find(combo->m_choices.begin(), combo->m_choices.end(), text) == combo->m_choices.end())
        return false;
    // The text is stored before cellChoice goes out, so listeners already read the new value. They
    // may refill the grid, which is why the combo pointer is not used again below this point.
    SetItemText(row, col, text);
    emit cellChoice(row, col, Latin(text));
    // The result stays true even if the end-of-edit hook refuses: the choice itself was made, and
    // only the cellNotify signal is held back.
    if (!OnEndInPlaceEdit(row, col, text)) return true;
    emit cellNotify(8, 1, row, col);
    return true;
}

CGridCtrl::~CGridCtrl() = default;

void CGridCtrl::SetRowCount(int n) {
    // Negative counts become 0. ApplyFixed must follow each change of size, as rows or columns
    // that have just appeared have no fixed styling yet.
    setRowCount(std::max(0, n));
    ApplyFixed();
}
void CGridCtrl::SetColumnCount(int n) {
    setColumnCount(std::max(0, n));
    ApplyFixed();
}
void CGridCtrl::SetFixedRowCount(int n) {
    fixedRows_ = std::max(0, n);
    ApplyFixed();
}
void CGridCtrl::SetFixedColumnCount(int n) {
    fixedCols_ = std::max(0, n);
    ApplyFixed();
}

// Gives the fixed cells their button colour and takes away editing, creating items where there are
// none. The counts may exceed the table's size; the loops are cut to what exists.
void CGridCtrl::ApplyFixed() {
    // Only the fixed rows and columns are visited (a large grid has far more
    // other cells).
    const int rows = rowCount(), cols = columnCount();
    const QColor button = palette().color(QPalette::Button);
    // One repaint at the end instead of a notification per cell.
    const bool blocked = model()->blockSignals(true);
    auto fix = [&](int r, int c) {
        QTableWidgetItem* it = Item(r, c, true);
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        it->setBackground(button);
    };
    for (int r = 0; r < std::min(fixedRows_, rows); ++r)
        for (int c = 0; c < cols; ++c) fix(r, c);
    // Starts below the fixed rows, whose cells the first loop has already done across their full
    // width. With 1 fixed row and 1 fixed column in a 5 x 4 table this visits 4 cells and the
    // first loop 4.
    for (int r = fixedRows_; r < rows; ++r)
        for (int c = 0; c < std::min(fixedCols_, cols); ++c) fix(r, c);
    model()->blockSignals(blocked);
    viewport()->update();
}

// The read-only lookup: it never creates an item and gives null both outside the table and for a
// cell that was never touched. The getters turn that null into their defaults.
const QTableWidgetItem* CGridCtrl::Existing(int row, int col) const {
    return row >= 0 && col >= 0 && row < rowCount() && col < columnCount() ? item(row, col) : nullptr;
}

// The lookup for setters. Outside the table it returns null even with create set, which is why the
// setters silently ignore such positions. A new item passes to the table through setItem, so
// callers must not delete it.
QTableWidgetItem* CGridCtrl::Item(int row, int col, bool create) {
    if (row < 0 || col < 0 || row >= rowCount() || col >= columnCount()) return nullptr;
    QTableWidgetItem* it = item(row, col);
    if (!it && create) {
        it = new QTableWidgetItem;
        setItem(row, col, it);
    }
    return it;
}

void CGridCtrl::SetItemText(int row, int col, const std::string& text) {
    if (QTableWidgetItem* it = Item(row, col, true)) it->setText(Latin(text));
}
// Text crosses the interface as Latin-1 bytes in both directions, matching Latin() in SetItemText.
std::string CGridCtrl::GetItemText(int row, int col) const {
    const QTableWidgetItem* it = Existing(row, col);
    return it ? it->text().toLatin1().toStdString() : std::string();
}

void CGridCtrl::SetItemState(int row, int col, unsigned state) {
    QTableWidgetItem* it = Item(row, col, true);
    if (!it) return;
    // The selected bit is not stored, because the user can change the selection at any time.
    // GetItemState asks the selection model for it instead, so the two cannot drift apart.
    states_[Key(row, col)] = state & ~GVIS_SELECTED;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A fixed cell stays closed to editing even when the state lacks GVIS_READONLY. Elsewhere that
    // bit alone decides on the editable flag.
    if (!(state & GVIS_READONLY) && row >= fixedRows_ && col >= fixedCols_) f |= Qt::ItemIsEditable;
    it->setFlags(f);
    it->setSelected((state & GVIS_SELECTED) != 0);
}
unsigned CGridCtrl::GetItemState(int row, int col) const {
    auto s = states_.find(Key(row, col));
    unsigned state = s == states_.end() ? 0 : s->second;
    if (row >= 0 && col >= 0 && row < rowCount() && col < columnCount() &&
        selectionModel()->isSelected(model()->index(row, col)))
        state |= GVIS_SELECTED;
    return state;
}

void CGridCtrl::SetItemBkColour(int row, int col, const QColor& c) {
    if (QTableWidgetItem* it = Item(row, col, true)) it->setBackground(c);
}
QColor CGridCtrl::GetItemBkColour(int row, int col) const {
    const QTableWidgetItem* it = Existing(row, col);
    // A brush style of NoBrush means no background was set; the invalid QColor returned then tells
    // the caller to use its own default.
    if (it && it->background().style() != Qt::NoBrush) return it->background().color();
    return QColor();
}
void CGridCtrl::SetItemFont(int row, int col, const QFont& f) {
    if (QTableWidgetItem* it = Item(row, col, true)) it->setFont(f);
}
QFont CGridCtrl::GetItemFont(int row, int col) const {
    const QTableWidgetItem* it = Existing(row, col);
    return it ? it->font() : font();
}

void CGridCtrl::SetItemFgColour(int row, int col, const QColor& c) {
    if (QTableWidgetItem* it = Item(row, col, true)) it->setForeground(c);
}
QColor CGridCtrl::GetItemFgColour(int row, int col) const {
    const QTableWidgetItem* it = Existing(row, col);
    if (it && it->foreground().style() != Qt::NoBrush) return it->foreground().color();
    return QColor();
}
void CGridCtrl::SetItemFormat(int row, int col, int alignment) {
    if (QTableWidgetItem* it = Item(row, col, true)) it->setTextAlignment(alignment);
}
int CGridCtrl::GetItemFormat(int row, int col) const {
    const QTableWidgetItem* it = Existing(row, col);
    return it ? it->textAlignment() : 0;
}

// Fits the column to its widest text, measured in each cell's own font, plus 6 pixels, and returns
// the new width. A column of empty texts comes out 6 wide; a table without rows gives 0.
int CGridCtrl::AutoSizeColumn(int col) {
    if (col < 0 || col >= columnCount()) return 0;
    int width = 0;
    for (int r = 0; r < rowCount(); ++r) {
        const QFontMetrics fm(GetItemFont(r, col));
        width = std::max(width, fm.horizontalAdvance(Latin(GetItemText(r, col))) + 6);
    }
    setColumnWidth(col, width);
    return width;
}

// Only ever enlarges: if the columns or rows already fill the area or exceed it, that direction is
// left alone.
void CGridCtrl::ExpandToFit() {
    const int columns = columnCount(), rows = rowCount();
    // A hidden grid has not laid out its viewport yet: its contents then.
    const QSize area = isVisible() ? viewport()->size() : contentsRect().size();
    if (columns > 0) {
        int total = 0;
        for (int c = 0; c < columns; ++c) total += columnWidth(c);
        const int extra = area.width() - total;
        if (extra > 0) {
            for (int c = 0; c < columns; ++c) setColumnWidth(c, columnWidth(c) + extra / columns);
            // The last column takes the remainder of the division so that the sum is exact. Three
            // columns totalling 100 in an area of 110 have 10 to share: 3 each, and 1 more for the
            // last.
            setColumnWidth(columns - 1, columnWidth(columns - 1) + extra % columns);
        }
    }
    if (rows > 0) {
        int total = 0;
        for (int r = 0; r < rows; ++r) total += rowHeight(r);
        const int extra = area.height() - total;
        if (extra > 0) {
            for (int r = 0; r < rows; ++r) setRowHeight(r, rowHeight(r) + extra / rows);
            setRowHeight(rows - 1, rowHeight(rows - 1) + extra % rows);
        }
    }
}

// The map keeps ownership; callers get a bare pointer that must not be deleted and is null where
// no special cell was placed.
CGridCell* CGridCtrl::GetCell(int row, int col) const {
    auto c = cells_.find(Key(row, col));
    return c == cells_.end() ? nullptr : c->second.get();
}

void CGridCtrl::SelectAllCells() {
    clearSelection();
    if (rowCount() > 0 && columnCount() > 0)
        setRangeSelected(QTableWidgetSelectionRange(0, 0, rowCount() - 1, columnCount() - 1), true);
}
void CGridCtrl::ResetSelectedRange() { clearSelection(); }
bool CGridCtrl::HasSelection() const { return !selectedRanges().isEmpty(); }

// Builds the text from the smallest rectangle around all selected ranges, with tabs between
// columns and CR LF after each row, the last included. Unselected cells inside it become empty
// fields, so columns stay aligned: "a" at (0,0) and "b" at (1,1) give "a", tab, CR LF, tab, "b",
// CR LF.
std::string CGridCtrl::SelectionText() const {
    const auto ranges = selectedRanges();
    if (ranges.isEmpty()) return std::string();
    // The bounds start inverted, so the first range sets all four of them.
    int r0 = rowCount(), r1 = -1, c0 = columnCount(), c1 = -1;
    for (const auto& r : ranges) {
        r0 = std::min(r0, r.topRow());
        r1 = std::max(r1, r.bottomRow());
        c0 = std::min(c0, r.leftColumn());
        c1 = std::max(c1, r.rightColumn());
    }
    std::string out;
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            if (c > c0) out += '\t';
            const QTableWidgetItem* it = item(r, c);
            if (it && it->isSelected()) out += it->text().toLatin1().toStdString();
        }
        out += "\r\n";
    }
    return out;
}

void CGridCtrl::CopySelectionToClipboard() {
    QApplication::clipboard()->setText(Latin(SelectionText()));
}

// Paints one cell on any painter in the same way as the delegate does for cell objects; other
// cells go through DrawPlain, not through Qt's style, so the result does not depend on the view.
bool CGridCtrl::DrawCell(QPainter& p, int row, int col, const QRect& rect, bool eraseBkgnd) const {
    if (CGridCell* c = GetCell(row, col)) return c->Draw(p, *this, row, col, rect, eraseBkgnd);
    return CGridCell::DrawPlain(p, *this, row, col, rect, GetItemText(row, col));
}

// The base hook accepts every entry and stores nothing. A derived grid that wants the text in the
// cell has to write it here, as CZqGridCtrl does.
bool CGridCtrl::OnEndInPlaceEdit(int, int, const std::string&) { return true; }

// Routes a finished line edit to OnEndInPlaceEdit instead of the model, so the hook decides
// whether the text is stored. On refusal no signal is sent. Other editors take Qt's normal way,
// where the delegate in turn ignores list boxes.
void CGridCtrl::commitData(QWidget* editor) {
    const QModelIndex index = currentIndex();
    auto* e = qobject_cast<QLineEdit*>(editor);
    if (e && index.isValid()) {
        if (!OnEndInPlaceEdit(index.row(), index.column(), e->text().toLatin1().toStdString())) return;
        emit cellNotify(8, 1, index.row(), index.column());
        return;
    }
    QTableWidget::commitData(editor);
}

// ---------------------------------------------------------------------------
// The program's grid.

CZqGridCtrl::CZqGridCtrl(QWidget* parent) : CGridCtrl(parent) {}

// Paints a block of cells scaled into rect and returns where each one landed and its font size.
// End row and end column are exclusive. A negative bound selects the full range in that direction,
// and an empty or zero-sized block returns an empty list without painting.
std::vector<CZqGridCtrl::DrawnCell> CZqGridCtrl::DrawGridInRect(QPainter& p, const QRect& rect, int firstRow,
                                                                 int endRow, int firstCol, int endCol) {
    std::vector<DrawnCell> drawn;
    if (firstRow < 0 || endRow < 0) {
        firstRow = 0;
        endRow = rowCount();
    }
    if (firstCol < 0 || endCol < 0) {
        firstCol = 0;
        endCol = columnCount();
    }
    endRow = std::min(endRow, rowCount());
    endCol = std::min(endCol, columnCount());
    int totalH = 0, totalW = 0;
    for (int r = firstRow; r < endRow; ++r) totalH += rowHeight(r);
    for (int c = firstCol; c < endCol; ++c) totalW += columnWidth(c);
    if (totalH <= 0 || totalW <= 0) return drawn;
    // Windows rectangles: right and bottom are one past the last pixel.
    const int left = rect.left(), top = rect.top();
    const int width = rect.width(), height = rect.height();
    const float vs = static_cast<float>(height) / static_cast<float>(totalH);
    const float hs = static_cast<float>(width) / static_cast<float>(totalW);
    p.save();
    p.setPen(palette().color(QPalette::Mid));
    // The running edges begin one pixel before the rectangle because each cell starts at the
    // previous edge plus 1. Two columns of 100 drawn into 100 pixels at left 0 have a scale of
    // 0.5: the first has its right edge at 49, the second runs from 50 to 99.
    int runningTop = top - 1;
    for (int r = firstRow; r < endRow; ++r) {
        const int rowTop = runningTop + 1;
        const int rowBottom = runningTop + static_cast<int>(static_cast<float>(rowHeight(r)) * vs);
        int runningRight = left - 1;
        for (int c = firstCol; c < endCol; ++c) {
            const int cellLeft = runningRight + 1;
            // Each size is cut down to whole pixels separately, so the drawn block can end short
            // of rect. Three columns of 10 in 20 pixels get 6 each, leaving 2 pixels unused.
            const int cellRight = runningRight + static_cast<int>(static_cast<float>(columnWidth(c)) * hs);
            // QRect's corner form includes both corners, so subtracting 1 keeps the cell's fill
            // off the pixel where the right and bottom grid lines go.
            const QRect cellRect(QPoint(cellLeft, rowTop), QPoint(cellRight - 1, rowBottom - 1));
            QFont f = GetItemFont(r, c);
            // A font set in points reports no pixel size, so QFontInfo supplies the resolved one.
            // The font follows the horizontal scale only, with at least 1 pixel, since Qt rejects
            // a pixel size of 0.
            const int basePx = f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
            const int scaledPx = std::max(1, static_cast<int>(static_cast<float>(basePx) * hs));
            f.setPixelSize(scaledPx);
            p.setFont(f);
            DrawCell(p, r, c, cellRect, true);
            drawn.push_back({r, c, cellRect, scaledPx});
            // DrawCell leaves the painter's pen in the text colour, so the line colour has to be
            // set again for every cell.
            p.setPen(palette().color(QPalette::Mid));
            if (GetGridLines() == GVL_HORZ || GetGridLines() == GVL_BOTH) {
                // Cells draw just their bottom and right lines; the first row and first column add
                // the outer top and left ones. Starting one pixel further left lets the horizontal
                // lines meet the left border.
                const int x0 = c == firstCol ? cellLeft - 1 : cellLeft;
                p.drawLine(x0, rowBottom, cellRight, rowBottom);
                if (r == firstRow) p.drawLine(x0, rowTop - 1, cellRight, rowTop - 1);
            }
            if (GetGridLines() == GVL_VERT || GetGridLines() == GVL_BOTH) {
                const int y0 = r == firstRow ? top : rowTop - 1;
                p.drawLine(cellRight, y0, cellRight, rowBottom);
                if (c == firstCol) p.drawLine(cellLeft - 1, y0, cellLeft - 1, rowBottom);
            }
            runningRight = cellRight;
        }
        runningTop = rowBottom;
    }
    p.restore();
    return drawn;
}

// Selects one row from column 1 on, leaving column 0 out. A row inside the fixed ones moves down
// to the first free row; a row past the end only clears the selection.
void CZqGridCtrl::SelectRow(int row, bool redrawNow) {
    if (row < GetFixedRowCount()) row = GetFixedRowCount();
    clearSelection();
    if (row < rowCount() && columnCount() > 1) {
        // NoUpdate moves the current cell without touching the selection, which is then set
        // explicitly on the next line.
        setCurrentCell(row, 1, QItemSelectionModel::NoUpdate);
        setRangeSelected(QTableWidgetSelectionRange(row, 1, row, columnCount() - 1), true);
    }
    if (redrawNow) viewport()->repaint();
    else viewport()->update();
}

void CZqGridCtrl::ReplaceInSelection(const char* from, const char* to) {
    const QString f = Latin(from);
    // The whole cell text must match, ignoring case; a cell that merely contains the text is left
    // alone.
    for (QTableWidgetItem* it : selectedItems())
        if (it->text().compare(f, Qt::CaseInsensitive) == 0) it->setText(Latin(to));
}

void CZqGridCtrl::OnCopyTable() {
    // The selection serves as the working set here: both the replacement and the copy act on
    // selected cells, so everything must be selected first. This drops the user's own selection.
    SelectAllCells();
    ReplaceInSelection("- ", "0");
    CopySelectionToClipboard();
    ReplaceInSelection("0", "- ");
    ResetSelectedRange();
    platform::MessageBox("Grid copied to Clipboard.", "", platform::MB_OK);
}

void CZqGridCtrl::OnCopySelection() {
    ReplaceInSelection("- ", "0");
    CopySelectionToClipboard();
    ReplaceInSelection("0", "- ");
    platform::MessageBox("Grid selection copied to Clipboard.", "", platform::MB_OK);
}

void CZqGridCtrl::ClickCell(int row, int col) {
    setCurrentCell(row, col);
    if (m_pPlanView) {
        // Grid row 1 belongs to vertex 0, hence the row less 1. Row 0 therefore passes -1.
        m_pPlanView->SetInsertPosition(row - 1);
        m_pPlanView->Redraw();
    }
}

// Without a plan view any text is stored as it is. With one, the entry must be a number, and a
// completed pair of coordinates is passed on to the polygon. False means that the cell keeps its
// old text.
bool CZqGridCtrl::OnEndInPlaceEdit(int row, int col, const std::string& text) {
    if (!m_pPlanView) {
        SetItemText(row, col, text);
        return true;
    }
    double value = 0;
    if (!text.empty() && !util::ParseNumberText(text.c_str(), value)) {
        platform::MessageBox("Invalid numeric entry.", "", platform::MB_OK);
        return false;
    }
    if (text.empty()) {
        platform::MessageBox("You are not allowed to clear an entry via the grid.\nPlease use the delete key.", "",
                             platform::MB_OK);
        return false;
    }
    SetItemText(row, col, text);
    // Row 0 has no vertex behind it, so its text is stored and nothing more happens.
    if (row <= 0) return true;
    GridPolygonLink& poly = *m_pPlanView;
    const int count = poly.VertexCount();
    // A row past the last vertex is a new one and gets its label in column 0: with 4 vertices, an
    // entry in row 5 is labelled "Vert. 5".
    if (row > count) {
        char label[32];
        std::snprintf(label, sizeof label, "Vert. %d", row);
        SetItemText(row, 0, label);
    }
    const std::string xs = GetItemText(row, 1), ys = GetItemText(row, 2);
    // The polygon is touched only when the other coordinate is already there. Typing x into a row
    // whose y is empty just stores the text, and the vertex follows once y is entered.
    if ((col == 1 && !ys.empty()) || (col == 2 && !xs.empty())) {
        double x = 0, y = 0;
        if (!util::ParseNumberText(xs.c_str(), x) || !util::ParseNumberText(ys.c_str(), y)) return true;
        double vx = 0, vy = 0;
        const bool beyond = row > count;
        // The order of the tests matters: vx and vy are meaningful only after Vertex() has filled
        // them, and it is not asked for a row beyond the last vertex. Re-entering the same number
        // changes nothing and causes no redraw.
        const bool differs = beyond || !poly.Vertex(row - 1, vx, vy) || vx != x || vy != y;
        if (differs) {
            if (!beyond) {
                poly.InsertVertex(x, y, row - 1, false);
            } else {
                // Open one empty row for the next vertex while the limit allows.
                if (count < poly.VertexLimit()) {
                    for (int c = 1; c <= 2; ++c) {
                        const int next = row + 1;
                        if (next >= rowCount()) {
                            // A row made here starts closed, as the rows past the open one are.
                            SetRowCount(next + 1);
                            for (int k = 1; k <= 2; ++k) SetItemState(next, k, GVIS_READONLY);
                        }
                        const unsigned s = GetItemState(next, c);
                        // Flipping the bit opens a closed cell and keeps its other state bits. For
                        // a row made just above, both columns are closed during the pass for
                        // column 1, which then opens column 1; the second pass finds the row
                        // present and opens column 2.
                        SetItemState(next, c, s ^ GVIS_READONLY);
                    }
                }
                // The position passed is the index of the last existing vertex, or -1 while the
                // polygon has none. count was read before the insertion.
                poly.InsertVertex(x, y, count - 1, true);
            }
            poly.Redraw();
        }
    }
    return true;
}

// The selection entry is offered only if something is selected as the menu opens. exec() blocks
// until the menu closes, so the menu can live on the stack.
void CZqGridCtrl::contextMenuEvent(QContextMenuEvent* e) {
    QMenu menu(this);
    menu.addSeparator();
    menu.addAction("Copy Table", this, &CZqGridCtrl::OnCopyTable);
    if (HasSelection()) menu.addAction("Copy Selection", this, &CZqGridCtrl::OnCopySelection);
    menu.exec(e->globalPos());
}

}  // namespace spread
