// The spreadsheet kit on QTableWidget.
#include "spread/tspread.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

namespace spread {

namespace {
// The program's texts are Latin-1.
inline QString Latin(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<int>(s.size())); }
inline QString Latin(const char* s) { return QString::fromLatin1(s); }
}  // namespace


namespace {

// A combo cell with no choice holds an invalid QVariant in this role, which lets GetValue() tell
// "nothing chosen" from item 0.
constexpr int kValueRole = Qt::UserRole + 1;  // a combo cell's item index

// The column goes in the upper 32 bits and the row in the lower 32, so column 2, row 3 gives
// 0x200000003. The row is made unsigned first, because a negative one would otherwise spread its
// sign bits over the column. SortBlock() takes keys apart by the same layout.
long long CellKey(int col, int row) { return (static_cast<long long>(col) << 32) | static_cast<unsigned>(row); }

// GetCellType() returns a reference, so a cell without a type needs an object that outlives the
// call; this static one serves all such cells.
const CellType& NoType() {
    static const CellType none;
    return none;
}

// Commas and spaces are dropped before parsing, so "1,234.5" gives 1234.5. The whole remainder
// must be a number: "12a" stops at the 'a' and returns false, as does a text of separators alone.
// Since strtod writes v before that check, v holds a usable number only when the result is true.
bool ParseDouble(const std::string& s, double& v) {
    if (s.empty()) return false;
    std::string t;
    for (char c : s)
        if (c != ',' && c != ' ') t += c;
    if (t.empty()) return false;
    char* end = nullptr;
    v = std::strtod(t.c_str(), &end);
    return end && *end == '\0';
}

}  // namespace

// Splits the items at tabs and keeps empty ones, so "a\t\tb" gives three entries and the positions
// stay equal to the combo indexes. An empty items string gives one empty entry; a type that is not
// a combo gives none.
std::vector<std::string> CellType::ItemList() const {
    std::vector<std::string> out;
    if (kind != kCellComboBox) return out;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = items.find('\t', start);
        out.push_back(items.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return out;
}

// The in-place editors by cell type.
class SpreadDelegate : public QStyledItemDelegate {
public:
    explicit SpreadDelegate(TSpread* s) : QStyledItemDelegate(s), s_(s) {}

    // Qt calls this when a cell goes into edit mode. A returned editor is filled by
    // setEditorData() and written back by setModelData().
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        const int col = index.column() + 1, row = index.row() + 1;
        const CellType& t = s_->GetCellType(col, row);
        // The cell and its value are noted before an editor exists, because commitData() gets only
        // the widget and needs them to name the cell and to tell whether the edit changed it.
        s_->editCol_ = col;
        s_->editRow_ = row;
        s_->editBefore_ = s_->GetValue(col, row);
        switch (t.kind) {
        case kCellButton:
        case kCellCheckBox:
            // With a null editor Qt opens nothing in these cells.
            return nullptr;
        case kCellComboBox: {
            auto* combo = new QComboBox(parent);
            for (const std::string& item : t.ItemList()) combo->addItem(Latin(item));
            // TypeIntoCell() and ChooseComboItem() fetch the editor from here, as edit() does not
            // return it.
            s_->lastEditor_ = combo;
            return combo;
        }
        default: {
            auto* edit = new QLineEdit(parent);
            // Only an edit cell with a positive length is limited; for others QLineEdit keeps its
            // own default maximum.
            if (t.kind == kCellEdit && t.length > 0) edit->setMaxLength(t.length);
            (void)option;
            s_->lastEditor_ = edit;
            return edit;
        }
        }
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        const int col = index.column() + 1, row = index.row() + 1;
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            combo->setCurrentIndex(std::atoi(s_->GetValue(col, row).c_str()));
            return;
        }
        if (auto* edit = qobject_cast<QLineEdit*>(editor)) edit->setText(Latin(s_->GetText(col, row)));
    }
    // The data goes through the table's setters and not straight into the model, so that a combo
    // cell's index and shown text change together. A combo box with no current item gives "-1",
    // which SetValue() turns into an empty cell.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        const int col = index.column() + 1, row = index.row() + 1;
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            s_->SetValue(col, row, std::to_string(combo->currentIndex()));
            return;
        }
        if (auto* edit = qobject_cast<QLineEdit*>(editor)) s_->SetText(col, row, edit->text().toLatin1().toStdString());
    }

private:
    // Not owned: the table is this delegate's parent and deletes it.
    TSpread* s_;
};

TSpread::TSpread(QWidget* parent) : QTableWidget(parent) {
    // setItemDelegate() does not take ownership; the delegate is freed through the parent passed
    // to its constructor.
    setItemDelegate(new SpreadDelegate(this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Without a minimum of 0 the headers would keep the style's smallest section size, while
    // SetColWidthPixels() and SetRowHeightPixels() accept widths and heights down to 0.
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(0);
    connect(this, &QTableWidget::currentCellChanged, this, &TSpread::OnCurrentCellChanged);
}

TSpread::~TSpread() = default;

// Each switch is stored for GetBool(), whatever its index. Two of them also act at once: 8 turns
// the widget's repainting on or off, and 10 lets the horizontal scroll bar appear when needed or
// hides it.
void TSpread::SetBool(int index, bool on) {
    bools_[index] = on;
    if (index == 8) {
        redraw_ = on;
        setUpdatesEnabled(on);
    } else if (index == 10) {
        setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    }
}

// A switch that was never set reads as false, and find() avoids adding an entry for it.
bool TSpread::GetBool(int index) const {
    auto it = bools_.find(index);
    return it != bools_.end() && it->second;
}

// A negative count becomes 0. Shrinking the grid deletes the items outside it, but the type and
// lock maps are left alone, so their entries apply again if the grid grows back.
void TSpread::SetMaxCols(int n) { setColumnCount(std::max(0, n)); }
void TSpread::SetMaxRows(int n) { setRowCount(std::max(0, n)); }

// Columns and rows count from 1 here and from 0 in Qt, hence the "- 1" throughout. Column 0 is the
// strip of row titles, which Qt keeps as the vertical header; row 0 is likewise the horizontal
// header. Numbers outside the grid are ignored.
void TSpread::ShowCol(int col, bool show) {
    if (col == 0) verticalHeader()->setVisible(show);
    else if (col > 0 && col <= columnCount()) setColumnHidden(col - 1, !show);
}
void TSpread::ShowRow(int row, bool show) {
    if (row == 0) horizontalHeader()->setVisible(show);
    else if (row > 0 && row <= rowCount()) setRowHidden(row - 1, !show);
}
bool TSpread::IsColHidden(int col) const {
    if (col == 0) return verticalHeader()->isHidden();
    return col > 0 && col <= columnCount() && isColumnHidden(col - 1);
}
bool TSpread::IsRowHidden(int row) const {
    if (row == 0) return horizontalHeader()->isHidden();
    return row > 0 && row <= rowCount() && isRowHidden(row - 1);
}

void TSpread::SetFrozen(int cols, int rows) {
    frozenCols_ = std::max(0, cols);
    frozenRows_ = std::max(0, rows);
}

void TSpread::SetCellFont(const QFont& f) { setFont(f); }

void TSpread::SetColWidthPixels(int col, int px) {
    if (col == 0) verticalHeader()->setFixedWidth(std::max(0, px));
    else if (col == kAll) horizontalHeader()->setDefaultSectionSize(std::max(0, px));
    else if (col > 0 && col <= columnCount()) setColumnWidth(col - 1, std::max(0, px));
}
void TSpread::SetRowHeightPixels(int row, int px) {
    if (row == 0) horizontalHeader()->setFixedHeight(std::max(0, px));
    else if (row == kAll) verticalHeader()->setDefaultSectionSize(std::max(1, px));
    else if (row > 0 && row <= rowCount()) setRowHeight(row - 1, std::max(0, px));
}
// A hidden header counts as 0 pixels, and so does a column outside the grid.
int TSpread::ColWidthPixels(int col) const {
    if (col == 0) return verticalHeader()->isHidden() ? 0 : verticalHeader()->width();
    return col > 0 && col <= columnCount() ? columnWidth(col - 1) : 0;
}
int TSpread::RowHeightPixels(int row) const {
    if (row == 0) return horizontalHeader()->isHidden() ? 0 : horizontalHeader()->height();
    return row > 0 && row <= rowCount() ? rowHeight(row - 1) : 0;
}

void TSpread::SetRowHeightPoints(int row, double points) { SetRowHeightPixels(row, PointsToPixels(points)); }

// A point is 1/72 inch, so at 96 dpi 12 points become 16 pixels. The 96 also stands in when the
// widget reports no positive resolution.
int TSpread::PointsToPixels(double points) const {
    const int dpi = logicalDpiY() > 0 ? logicalDpiY() : 96;
    return static_cast<int>(std::lround(points * dpi / 72.0));
}

// Measures the text wrapped to the column's inner width, in a rectangle so tall (1 << 20 pixels)
// that the height sets no limit. Two pixels are added and the result is rounded up to whole points
// so that the last line is not cut: 30 pixels of text at 96 dpi give 32 * 72 / 96 = 24 points.
int TSpread::TextHeightPoints(int col, const std::string& text) const {
    if (col < 1 || col > columnCount()) return 0;
    const int width = std::max(1, columnWidth(col - 1) - 6);  // the cell's margins
    const QRect r = QFontMetrics(font()).boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, Latin(text));
    const int dpi = logicalDpiY() > 0 ? logicalDpiY() : 96;
    return static_cast<int>(std::ceil((r.height() + 2) * 72.0 / dpi));
}

// Qt has one word-wrap switch for the whole table, so it stays on as long as at least one column
// asks for wrapping. Turning column 3 off changes nothing on screen while column 2 is still on.
void TSpread::SetColWrap(int col, bool wrap) {
    wrapCols_[col] = wrap;
    bool any = false;
    for (const auto& w : wrapCols_) any = any || w.second;
    setWordWrap(any);
}
bool TSpread::IsColWrapped(int col) const {
    auto it = wrapCols_.find(col);
    return it != wrapCols_.end() && it->second;
}

// clear() removes only what Qt stores. Types, locks, wrapping and default colours live in this
// class's own fields and must be emptied too, or a refilled table would inherit them. The
// SetBool() switches, the frozen counts and the tip settings survive a reset.
void TSpread::Reset() {
    clearSpans();
    clear();
    setRowCount(0);
    setColumnCount(0);
    colTypes_.clear();
    rowTypes_.clear();
    cellTypes_.clear();
    allType_ = CellType();
    locks_.clear();
    colLocks_.clear();
    rowLocks_.clear();
    allLocked_ = false;
    wrapCols_.clear();
    setWordWrap(false);
    allBack_ = allText_ = QColor();
    // An empty palette undoes the base and text colours that SetColor() set for the whole table.
    setPalette(QPalette());
}

// Items exist only for cells that needed one, so a null result is normal when create is false.
// Header cells and positions outside the grid give null even when create is true, and callers have
// to check for it.
QTableWidgetItem* TSpread::Item(int col, int row, bool create) {
    if (col < 1 || row < 1 || col > columnCount() || row > rowCount()) return nullptr;
    QTableWidgetItem* it = item(row - 1, col - 1);
    if (!it && create) {
        it = new QTableWidgetItem;
        // SetColor() on the whole table does not create items, so an item made later picks up the
        // table's colours here.
        if (allBack_.isValid()) it->setBackground(allBack_);
        if (allText_.isValid()) it->setForeground(allText_);
        // The table owns the item from here on. The flags must come after this step, because
        // ApplyFlags() looks the item up in the grid.
        setItem(row - 1, col - 1, it);
        ApplyFlags(col, row);
    }
    return it;
}
const QTableWidgetItem* TSpread::ItemC(int col, int row) const {
    if (col < 1 || row < 1 || col > columnCount() || row > rowCount()) return nullptr;
    return item(row - 1, col - 1);
}

// Either number may be kAll, which widens the change to a row, a column or the whole table. For
// the whole table the colours are also kept as defaults for items made later, and the palette
// covers cells that have no item.
void TSpread::SetColor(int col, int row, const QColor& background, const QColor& text) {
    if (col == kAll && row == kAll) {
        allBack_ = background;
        allText_ = text;
        QPalette p = palette();
        p.setColor(QPalette::Base, background);
        p.setColor(QPalette::Text, text);
        setPalette(p);
    }
    const int c0 = col == kAll ? 1 : col, c1 = col == kAll ? columnCount() : col;
    const int r0 = row == kAll ? 1 : row, r1 = row == kAll ? rowCount() : row;
    // Colouring the whole table touches only the items that exist, while a row, column or single
    // cell gets an item wherever one is missing, as the colour has no other place to be stored.
    for (int c = c0; c <= c1; ++c)
        for (int r = r0; r <= r1; ++r)
            if (QTableWidgetItem* it = Item(c, r, !(col == kAll && row == kAll))) {
                // An invalid colour leaves the view's own (an invalid brush
                // would paint black).
                if (background.isValid()) it->setBackground(background);
                else it->setData(Qt::BackgroundRole, QVariant());
                if (text.isValid()) it->setForeground(text);
                else it->setData(Qt::ForegroundRole, QVariant());
            }
}
// NoBrush means the item has no background of its own. The table's default is returned then, and
// it is an invalid QColor when none was set.
QColor TSpread::GetBackColor(int col, int row) const {
    const QTableWidgetItem* it = ItemC(col, row);
    if (it && it->background().style() != Qt::NoBrush) return it->background().color();
    return allBack_;
}
QColor TSpread::GetTextColor(int col, int row) const {
    const QTableWidgetItem* it = ItemC(col, row);
    if (it && it->foreground().style() != Qt::NoBrush) return it->foreground().color();
    return allText_;
}

// The type is stored at one of four levels: table, column, row or cell. An entry at one level does
// not erase those at the others; GetCellType() decides which one counts. The loop then brings the
// existing items into line, since their flags depend on the type.
void TSpread::SetCellType(int col, int row, const CellType& type) {
    if (col == kAll && row == kAll) allType_ = type;
    else if (row == kAll) colTypes_[col] = type;
    else if (col == kAll) rowTypes_[row] = type;
    else cellTypes_[CellKey(col, row)] = type;
    const int c0 = col == kAll ? 1 : col, c1 = col == kAll ? columnCount() : col;
    const int r0 = row == kAll ? 1 : row, r1 = row == kAll ? rowCount() : row;
    for (int c = c0; c <= c1; ++c)
        for (int r = r0; r <= r1; ++r) {
            // A picture cell shows its picture whether the cell held anything.
            QTableWidgetItem* it = type.kind == kCellPicture ? Item(c, r, true) : item(r - 1, c - 1);
            if (!it) continue;
            ApplyFlags(c, r);
            if (type.kind == kCellPicture) it->setData(Qt::DecorationRole, QPixmap::fromImage(type.picture));
            else if (it->data(Qt::DecorationRole).isValid()) it->setData(Qt::DecorationRole, QVariant());
        }
}

// The narrowest entry wins: cell, then row, then column, then table. With a float type on column 2
// and a combo type on row 5, cell (2, 5) is a combo. The reference points into the maps, so do not
// keep it across Reset() or SortBlock(), which destroy entries.
const CellType& TSpread::GetCellType(int col, int row) const {
    auto c = cellTypes_.find(CellKey(col, row));
    if (c != cellTypes_.end()) return c->second;
    auto r = rowTypes_.find(row);
    if (r != rowTypes_.end()) return r->second;
    auto k = colTypes_.find(col);
    if (k != colTypes_.end()) return k->second;
    return allType_.kind != kCellNone ? allType_ : NoType();
}

// Builds the flags afresh from type and lock, so it has to run after a change to either. A locked
// cell can still be selected. A check box toggles through its own flag and needs no editor;
// buttons and pictures are never editable.
void TSpread::ApplyFlags(int col, int row) {
    QTableWidgetItem* it = item(row - 1, col - 1);
    if (!it) return;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const CellType& t = GetCellType(col, row);
    if (!IsLocked(col, row)) {
        if (t.kind == kCellCheckBox) f |= Qt::ItemIsUserCheckable;
        else if (t.kind != kCellButton && t.kind != kCellPicture) f |= Qt::ItemIsEditable;
    }
    it->setFlags(f);
}

// Writes only to row 0 or column 0; the corner (0, 0) and body cells are ignored. The header item
// is created on first use and then belongs to the table.
void TSpread::SetHeaderText(int col, int row, const std::string& text) {
    const QString t = Latin(text);
    if (row == 0 && col > 0 && col <= columnCount()) {
        QTableWidgetItem* h = horizontalHeaderItem(col - 1);
        if (!h) setHorizontalHeaderItem(col - 1, h = new QTableWidgetItem);
        h->setText(t);
    } else if (col == 0 && row > 0 && row <= rowCount()) {
        QTableWidgetItem* h = verticalHeaderItem(row - 1);
        if (!h) setVerticalHeaderItem(row - 1, h = new QTableWidgetItem);
        h->setText(t);
    }
}
// Without a title of its own, row 5 reads as "5", whereas an untitled column reads as an empty
// string.
std::string TSpread::GetHeaderText(int col, int row) const {
    const QTableWidgetItem* h = nullptr;
    if (row == 0 && col > 0 && col <= columnCount()) h = horizontalHeaderItem(col - 1);
    else if (col == 0 && row > 0 && row <= rowCount()) h = verticalHeaderItem(row - 1);
    if (h) return h->text().toLatin1().toStdString();
    if (col == 0 && row > 0) return std::to_string(row);  // the kit's row numbers
    return std::string();
}

// What the text means depends on the cell type. A combo looks for an item that matches exactly,
// takes the first one, and is emptied when none matches. A check box is checked by "1" and
// unchecked by anything else. Locks are not consulted, as they restrict the user's editing and not
// the program's writes.
void TSpread::SetText(int col, int row, const std::string& text) {
    QTableWidgetItem* it = Item(col, row, true);
    if (!it) return;
    const CellType& t = GetCellType(col, row);
    if (t.kind == kCellComboBox) {
        const auto items = t.ItemList();
        const auto f = std::find(items.begin(), items.end(), text);
        if (f == items.end()) {
            it->setData(kValueRole, QVariant());
            it->setText(QString());
        } else {
            it->setData(kValueRole, static_cast<int>(f - items.begin()));
            it->setText(Latin(text));
        }
        return;
    }
    if (t.kind == kCellCheckBox) {
        it->setCheckState(text == "1" ? Qt::Checked : Qt::Unchecked);
        return;
    }
    it->setText(Latin(text));
}

// A check box answers "1" or "0", but a cell that has no item yet gives an empty string whatever
// its type.
std::string TSpread::GetText(int col, int row) const {
    const QTableWidgetItem* it = ItemC(col, row);
    if (!it) return std::string();
    if (GetCellType(col, row).kind == kCellCheckBox) return it->checkState() == Qt::Checked ? "1" : "0";
    return it->text().toLatin1().toStdString();
}

// Differs from SetText() only for combos, where the value is the item's index from 0 in decimal:
// "2" chooses the third item.
void TSpread::SetValue(int col, int row, const std::string& value) {
    const CellType& t = GetCellType(col, row);
    if (t.kind != kCellComboBox) {
        SetText(col, row, value);
        return;
    }
    QTableWidgetItem* it = Item(col, row, true);
    if (!it) return;
    const auto items = t.ItemList();
    char* end = nullptr;
    const long k = std::strtol(value.c_str(), &end, 10);
    // The whole value must be an index within the list, so "2x", "-1" or the list's own size
    // empties the cell. The test for an empty value is needed because strtol() reads "" as 0 with
    // nothing left over, which would choose the first item.
    if (value.empty() || *end != '\0' || k < 0 || k >= static_cast<long>(items.size())) {
        it->setData(kValueRole, QVariant());
        it->setText(QString());
        return;
    }
    it->setData(kValueRole, static_cast<int>(k));
    it->setText(Latin(items[static_cast<std::size_t>(k)]));
}

// The counterpart of SetValue(): a combo gives its stored index, or an empty string when nothing
// is chosen, and other cells give their text.
std::string TSpread::GetValue(int col, int row) const {
    const QTableWidgetItem* it = ItemC(col, row);
    if (!it) return std::string();
    if (GetCellType(col, row).kind == kCellComboBox) {
        const QVariant v = it->data(kValueRole);
        return v.isValid() ? std::to_string(v.toInt()) : std::string();
    }
    return GetText(col, row);
}

// A float cell uses its type's decimals, with a negative count taken as 0. Other cells get four,
// so 1.5 is written as "1.5000".
void TSpread::SetFloat(int col, int row, double v) {
    const CellType& t = GetCellType(col, row);
    const int decimals = t.kind == kCellFloat ? std::max(0, t.decimals) : 4;
    SetText(col, row, QString::number(v, 'f', decimals).toLatin1().toStdString());
}
bool TSpread::GetFloat(int col, int row, double& v) const { return ParseDouble(GetText(col, row), v); }
void TSpread::SetInteger(int col, int row, long v) { SetText(col, row, std::to_string(v)); }
// Reads the text as a double and rounds it, with halves going away from zero: "2.5" gives 3 and
// "-2.5" gives -3. On failure v keeps its old value.
bool TSpread::GetInteger(int col, int row, long& v) const {
    double d = 0;
    if (!ParseDouble(GetText(col, row), d)) return false;
    v = static_cast<long>(std::lround(d));
    return true;
}

// Colours, type and lock stay, and no item is created for a cell that has none. The stored index
// has to go along with the text, or GetValue() would still report the old choice.
void TSpread::ClearCell(int col, int row) {
    if (QTableWidgetItem* it = Item(col, row, false)) {
        it->setText(QString());
        it->setData(kValueRole, QVariant());
    }
}

// Locks have the same four levels as types. Existing items get new flags here; a cell without an
// item gets them when Item() creates it.
void TSpread::Lock(int col, int row, bool locked) {
    if (col == kAll && row == kAll) allLocked_ = locked;
    else if (row == kAll) colLocks_[col] = locked;
    else if (col == kAll) rowLocks_[row] = locked;
    else locks_[CellKey(col, row)] = locked;
    const int c0 = col == kAll ? 1 : col, c1 = col == kAll ? columnCount() : col;
    const int r0 = row == kAll ? 1 : row, r1 = row == kAll ? rowCount() : row;
    for (int c = c0; c <= c1; ++c)
        for (int r = r0; r <= r1; ++r)
            if (ItemC(c, r)) ApplyFlags(c, r);
}
// The narrowest entry wins, whether it locks or unlocks: a single cell can be open in a locked
// table, and unlocking the whole table does not free a cell that was locked by itself.
bool TSpread::IsLocked(int col, int row) const {
    auto c = locks_.find(CellKey(col, row));
    if (c != locks_.end()) return c->second;
    auto r = rowLocks_.find(row);
    if (r != rowLocks_.end()) return r->second;
    auto k = colLocks_.find(col);
    if (k != colLocks_.end()) return k->second;
    return allLocked_;
}

// Qt reports -1 when there is no current cell, so both numbers become 0 and the result is false.
bool TSpread::GetActiveCell(int& col, int& row) const {
    col = currentColumn() + 1;
    row = currentRow() + 1;
    return col > 0 && row > 0;
}
// NoUpdate moves the current cell without disturbing the selection.
void TSpread::SetActiveCell(int col, int row) {
    if (col >= 1 && row >= 1 && col <= columnCount() && row <= rowCount())
        setCurrentCell(row - 1, col - 1, QItemSelectionModel::NoUpdate);
}
// columnAt() and rowAt() give -1 where there is no cell, so an empty table answers 1, 1.
void TSpread::GetTopLeftCell(int& col, int& row) const {
    col = std::max(0, columnAt(0)) + 1;
    row = std::max(0, rowAt(0)) + 1;
}
// scrollToItem() needs an item, so one is created for an empty cell. Positions 7 and 8 bring the
// row to the top; other positions scroll no further than needed to make the cell visible.
void TSpread::ShowCell(int col, int row, int position) {
    if (col < 1 || row < 1 || col > columnCount() || row > rowCount()) return;
    QTableWidgetItem* it = Item(col, row, true);
    updateGeometries();  // the scroll ranges of a table refilled just now
    scrollToItem(it, position == 7 || position == 8 ? QAbstractItemView::PositionAtTop
                                                   : QAbstractItemView::EnsureVisible);
}

// The point is in viewport coordinates, which exclude the headers. A point beside the cells gives
// 0 for a number and a false result.
bool TSpread::GetCellFromPixel(const QPoint& p, int& col, int& row) const {
    col = columnAt(p.x()) + 1;
    row = rowAt(p.y()) + 1;
    return col > 0 && row > 0;
}
QRect TSpread::GetCellRect(int col, int row) const {
    if (col < 1 || row < 1 || col > columnCount() || row > rowCount()) return QRect();
    const QRect r(columnViewportPosition(col - 1), rowViewportPosition(row - 1), columnWidth(col - 1),
                  rowHeight(row - 1));
    // Moves the rectangle from viewport to widget coordinates, adding the space the headers take.
    // Subtract viewport()->pos() again before passing one of its points to GetCellFromPixel().
    return r.translated(viewport()->pos());
}

// Reports only the first of the selected ranges; GetMultiSelBlocks() gives them all. Without a
// selection b is left as it was.
bool TSpread::GetSelBlock(CellBlock& b) const {
    const auto ranges = selectedRanges();
    if (ranges.isEmpty()) return false;
    const QTableWidgetSelectionRange& r = ranges.first();
    b = {r.leftColumn() + 1, r.topRow() + 1, r.rightColumn() + 1, r.bottomRow() + 1};
    return true;
}
std::vector<CellBlock> TSpread::GetMultiSelBlocks() const {
    std::vector<CellBlock> out;
    for (const auto& r : selectedRanges())
        out.push_back({r.leftColumn() + 1, r.topRow() + 1, r.rightColumn() + 1, r.bottomRow() + 1});
    return out;
}
// Replaces the selection. Each block is cut to the grid, so columns 4 to 9 of a five-column table
// become 4 to 5, and a block wholly outside is skipped.
void TSpread::SetMultiSelBlocks(const std::vector<CellBlock>& blocks) {
    clearSelection();
    for (const CellBlock& b : blocks) {
        const int c0 = std::max(1, b.col), r0 = std::max(1, b.row);
        const int c1 = std::min(columnCount(), b.col2), r1 = std::min(rowCount(), b.row2);
        if (c0 > c1 || r0 > r1) continue;
        setRangeSelected(QTableWidgetSelectionRange(r0 - 1, c0 - 1, r1 - 1, c1 - 1), true);
    }
}
void TSpread::ClearKitSelection() { clearSelection(); }

// Sorts the rows by the texts in column key or, with byColumnsOfARow, the columns by the texts in
// row key. The keys are read first, the new order is worked out on line numbers, and only then do
// the items move. Order 2 is descending and any other value ascending.
void TSpread::SortBlock(bool byColumnsOfARow, int key, int order, int count) {
    const bool rows = !byColumnsOfARow;
    const int n = rows ? rowCount() : columnCount();
    const int m = std::min(count, rows ? columnCount() : rowCount());
    if (n < 2 || key < 1) return;
    // The type of the first cell in the key line decides for all of them whether keys compare as
    // numbers or as text without regard to case.
    const CellType& kt = rows ? GetCellType(key, 1) : GetCellType(1, key);
    const bool numeric = kt.kind == kCellFloat || kt.kind == kCellInteger;
    struct Key {
        bool empty;
        double number;
        QString text;
    };
    std::vector<Key> keys(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i) {
        const std::string t = rows ? GetText(key, i) : GetText(i, key);
        Key& k = keys[static_cast<std::size_t>(i - 1)];
        k.empty = t.empty();
        k.number = 0;
        // In a numeric sort, text that is not a number counts as empty and goes to the end.
        if (numeric) k.empty = !ParseDouble(t, k.number);
        k.text = Latin(t);
    }
    std::vector<int> perm(static_cast<std::size_t>(n));
    std::iota(perm.begin(), perm.end(), 0);
    const bool descending = order == 2;
    // The sort is stable, so lines with equal keys keep their present order.
    std::stable_sort(perm.begin(), perm.end(), [&](int a, int b) {
        const Key& x = keys[static_cast<std::size_t>(a)];
        const Key& y = keys[static_cast<std::size_t>(b)];
        if (x.empty != y.empty) return y.empty;  // empty keys last both ways
        // Two empty keys are equal; a comparison must not put either first, or std::stable_sort
        // would lose its required strict ordering.
        if (x.empty) return false;
        int c = 0;
        if (numeric) c = x.number < y.number ? -1 : (x.number > y.number ? 1 : 0);
        else c = QString::compare(x.text, y.text, Qt::CaseInsensitive);
        return descending ? c > 0 : c < 0;
    });
    const bool wasSorting = isSortingEnabled();
    // With sorting on, the table could reorder itself after each setItem() and the positions used
    // below would no longer hold.
    setSortingEnabled(false);
    // Take every line's items out, then put them back in the new order.
    std::vector<std::vector<QTableWidgetItem*>> lines(static_cast<std::size_t>(n));
    const int width = rows ? columnCount() : rowCount();
    for (int i = 0; i < n; ++i) {
        auto& line = lines[static_cast<std::size_t>(i)];
        line.resize(static_cast<std::size_t>(width));
        // takeItem() hands the item over without deleting it. Every line must be out before the
        // first goes back, because setItem() deletes the item it replaces.
        for (int j = 0; j < width; ++j) line[static_cast<std::size_t>(j)] = rows ? takeItem(i, j) : takeItem(j, i);
    }
    for (int i = 0; i < n; ++i) {
        auto& line = lines[static_cast<std::size_t>(perm[static_cast<std::size_t>(i)])];
        for (int j = 0; j < width; ++j) {
            if (rows) setItem(i, j, line[static_cast<std::size_t>(j)]);
            else setItem(j, i, line[static_cast<std::size_t>(j)]);
        }
    }
    // Cell-level types and locks move with their lines.
    std::vector<int> newOf(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) newOf[static_cast<std::size_t>(perm[static_cast<std::size_t>(i)])] = i;
    // Rebuilds a map under new keys, changing only the row or the column part according to what
    // was sorted. A second map is needed because changing keys in place could overwrite entries
    // not yet moved. Entries outside the sorted lines keep their position.
    auto remap = [&](auto& map) {
        std::remove_reference_t<decltype(map)> moved;
        for (auto& kv : map) {
            int col = static_cast<int>(kv.first >> 32), row = static_cast<int>(kv.first & 0xFFFFFFFF);
            int& line = rows ? row : col;
            if (line >= 1 && line <= n) line = newOf[static_cast<std::size_t>(line - 1)] + 1;
            moved[CellKey(col, row)] = kv.second;
        }
        map.swap(moved);
    };
    remap(cellTypes_);
    remap(locks_);
    (void)m;
    setSortingEnabled(wasSorting);
}

// QToolTip's font and palette belong to the whole application, so this changes the look of other
// widgets' tips as well. A mode of 0 makes viewportEvent() leave tips to Qt.
void TSpread::SetTextTip(int mode, int delayMs, const QFont& font, const QColor& back, const QColor& text) {
    tipMode_ = mode;
    tipDelay_ = delayMs;
    QToolTip::setFont(font);
    QPalette p = QToolTip::palette();
    p.setColor(QPalette::ToolTipBase, back);
    p.setColor(QPalette::ToolTipText, text);
    QToolTip::setPalette(p);
}

int TSpread::ComboItemCount(int col, int row) const {
    return static_cast<int>(GetCellType(col, row).ItemList().size());
}
std::string TSpread::ComboItemText(int col, int row, int index) const {
    const auto items = GetCellType(col, row).ItemList();
    return index >= 0 && index < static_cast<int>(items.size()) ? items[static_cast<std::size_t>(index)]
                                                                 : std::string();
}

// Enters text by the route a user's typing takes: a real editor is opened, filled, committed and
// closed, so OnEditModeOff() is called as well. Locked cells and types without an editor are left
// unchanged.
void TSpread::TypeIntoCell(int col, int row, const std::string& text) {
    // Qt treats a cell without an item as editable, so the item must exist before the flags are
    // tested, or a lock would be missed.
    Item(col, row, true);
    SetActiveCell(col, row);
    const QModelIndex index = model()->index(row - 1, col - 1);
    if (!(model()->flags(index) & Qt::ItemIsEditable)) return;
    // Cleared so that an editor from an earlier edit cannot be taken for the one that edit() opens
    // next.
    lastEditor_ = nullptr;
    edit(index);
    auto* e = qobject_cast<QLineEdit*>(lastEditor_.data());
    if (!e) return;
    e->setText(Latin(text));
    // The commit has to come before closing, as the text is read from the editor. NoHint keeps Qt
    // from moving on to edit another cell.
    commitData(e);
    closeEditor(e, QAbstractItemDelegate::NoHint);
}

// The same route as TypeIntoCell() for a combo cell. An index of -1 leaves the cell with nothing
// chosen.
void TSpread::ChooseComboItem(int col, int row, int index) {
    Item(col, row, true);
    SetActiveCell(col, row);
    const QModelIndex mi = model()->index(row - 1, col - 1);
    if (!(model()->flags(mi) & Qt::ItemIsEditable)) return;
    lastEditor_ = nullptr;
    edit(mi);
    auto* c = qobject_cast<QComboBox*>(lastEditor_.data());
    if (!c) return;
    c->setCurrentIndex(index);
    commitData(c);
    closeEditor(c, QAbstractItemDelegate::NoHint);
}

// The base call writes the editor's content through the delegate, and the value is then compared
// with the one noted in createEditor(). The new value becomes the next starting point, so
// committing the same content twice reports a change only the first time.
void TSpread::commitData(QWidget* editor) {
    const int col = editCol_, row = editRow_;
    QTableWidget::commitData(editor);
    const bool changed = GetValue(col, row) != editBefore_;
    editBefore_ = GetValue(col, row);
    OnEditModeOff(col, row, changed);
}

// Qt passes the row first and counts from 0, while OnLeaveCell() takes the column first and counts
// from 1. An old position of -1 means no cell was left. A nonzero answer refuses the move and puts
// the old cell back, but only if there is a new cell; when the current cell merely vanishes, the
// hook is told 0, 0 and its answer has no effect.
void TSpread::OnCurrentCellChanged(int row, int col, int oldRow, int oldCol) {
    if (oldRow < 0 || oldCol < 0 || restoringCell_) return;
    if (OnLeaveCell(oldCol + 1, oldRow + 1, col + 1, row + 1) != 0 && row >= 0 && col >= 0) {
        // Putting the old cell back emits the same signal again; the flag stops the hook from
        // being asked about that move.
        restoringCell_ = true;
        setCurrentCell(oldRow, oldCol, QItemSelectionModel::NoUpdate);
        restoringCell_ = false;
    }
}

void TSpread::focusOutEvent(QFocusEvent* e) {
    QTableWidget::focusOutEvent(e);
    QWidget* now = QApplication::focusWidget();
    // An editor opened in a cell also takes the focus, but it is a child of the table, so the cell
    // has not been left.
    if (now && isAncestorOf(now)) return;
    int col = 0, row = 0;
    GetActiveCell(col, row);
    // A new cell of 0, 0 says the focus left the table. The answer is ignored, because the focus
    // has already moved.
    OnLeaveCell(col, row, 0, 0);
}

// OnTextTipQuery() receives the cell under the mouse and fills in the text and whether to show it.
// Returning true, even where there is no cell, keeps Qt from handling the tip event itself.
bool TSpread::viewportEvent(QEvent* e) {
    if (e->type() == QEvent::ToolTip && tipMode_ != 0) {
        auto* h = static_cast<QHelpEvent*>(e);
        TextTipRecord r;
        if (GetCellFromPixel(h->pos(), r.col, r.row)) {
            OnTextTipQuery(r);
            if (r.show) QToolTip::showText(h->globalPos(), Latin(r.text), this);
            else QToolTip::hideText();
        }
        return true;
    }
    return QTableWidget::viewportEvent(e);
}

// Defaults of the hooks. A 0 from OnLeaveCell() lets the move stand, and a 0 from OnKeyDown()
// passes the key on to QTableWidget; the callers here ignore what the other two return.
long TSpread::OnEditModeOff(int, int, bool) { return 0; }
long TSpread::OnLeaveCell(int, int, int, int) { return 0; }
long TSpread::OnTextTipQuery(TextTipRecord&) { return 0; }
long TSpread::OnKeyDown(int) { return 0; }

// A nonzero answer from OnKeyDown() consumes the key. The hook is not asked while an editor is
// open.
void TSpread::keyPressEvent(QKeyEvent* e) {
    if (state() != QAbstractItemView::EditingState && OnKeyDown(e->key()) != 0) {
        e->accept();
        return;
    }
    QTableWidget::keyPressEvent(e);
}

}  // namespace spread
