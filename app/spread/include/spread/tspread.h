// TSpread: the spreadsheet kit of the data screens, our own thin layer on
// QTableWidget. Columns and rows are addressed from 1; column 0 is the row
// header column and row 0 the column header row. -1 (kAll) for a column or
// row means every column or row.
//
// The kit keeps cell types (edit with a length, float with digits, decimals
// and range, integer, check box, button, combo box with a tab-separated item
// list), locked cells, colours, a text-tip configuration and boolean
// properties by index: 8 (redraw) and 10 (horizontal scroll bar) act, the
// others are kept as settings. The host hears three notifications as
// virtual calls that keep the kit's message numbers: edit mode off (0x0503:
// column, row, changed), leave cell (0x0509: old and new cell; a new column
// or row of 0 or less means the focus leaves the control; a non-zero answer
// puts the cursor back in the cell left), the text-tip query (0x0520) and
// key down (0x050B).
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QPointer>
#include <QTableWidget>

#include <map>
#include <string>
#include <vector>

namespace spread {

inline constexpr int kAll = -1;

inline constexpr int kNotifyEditModeOff = 0x0503;
inline constexpr int kNotifyLeaveCell = 0x0509;
inline constexpr int kNotifyTextTip = 0x0520;
inline constexpr int kNotifyKeyDown = 0x050B;

enum CellKind {
    kCellNone = 0,  // the kit's default: a plain edit cell
    kCellEdit = 1,
    kCellFloat = 2,
    kCellInteger = 3,
    kCellButton = 7,
    kCellCheckBox = 10,
    kCellComboBox = 11,
    kCellPicture = 12  // shows the type's picture, centred; not editable
};

struct CellType {
    CellKind kind = kCellNone;
    int length = 0;  // edit: maximum characters (0 = any)
    int style = 0;
    int intDigits = 0, decimals = 0;  // float
    double minimum = 0.0, maximum = 0.0;  // float, integer
    std::string items;  // combo box: tab-separated item texts
    QImage picture;     // picture cells
    std::vector<std::string> ItemList() const;
};

struct CellBlock {
    int col = 0, row = 0, col2 = 0, row2 = 0;  // inclusive, 1-based; kAll in col/row = whole rows/columns
    bool operator==(const CellBlock& o) const {
        return col == o.col && row == o.row && col2 == o.col2 && row2 == o.row2;
    }
};

// The text-tip record the host fills on the query 0x0520.
struct TextTipRecord {
    int col = 0, row = 0;
    bool show = false;
    std::string text;
    int width = 0;
};

class TSpread : public QTableWidget {
    Q_OBJECT
public:
    explicit TSpread(QWidget* parent = nullptr);
    ~TSpread() override;

    // Boolean properties by index.
    void SetBool(int index, bool on);
    bool GetBool(int index) const;

    void SetMaxCols(int n);
    void SetMaxRows(int n);
    int GetMaxCols() const { return columnCount(); }
    int GetMaxRows() const { return rowCount(); }

    void ShowCol(int col, bool show);  // col 0: the row header column
    void ShowRow(int row, bool show);  // row 0: the column header row
    bool IsColHidden(int col) const;
    bool IsRowHidden(int row) const;
    void SetFrozen(int cols, int rows);
    int FrozenCols() const { return frozenCols_; }
    int FrozenRows() const { return frozenRows_; }

    void SetCellFont(const QFont& f);
    void SetColWidthPixels(int col, int px);  // col 0: the header column
    void SetRowHeightPixels(int row, int px);  // row 0: the header row
    int ColWidthPixels(int col) const;
    int RowHeightPixels(int row) const;
    // Row heights in points (the seed files' unit), at the view's vertical
    // resolution.
    void SetRowHeightPoints(int row, double points);
    int PointsToPixels(double points) const;
    // The height in points that a text needs in the column's width with the
    // view's font, wrapped at words; 0 for a column that is not there.
    int TextHeightPoints(int col, const std::string& text) const;
    // The texts of the column wrap at words.
    void SetColWrap(int col, bool wrap);
    bool IsColWrapped(int col) const;
    // Empties the sheet: no rows or columns, spans, cell types, colours,
    // locks or header texts.
    void Reset();

    void SetColor(int col, int row, const QColor& background, const QColor& text);
    QColor GetBackColor(int col, int row) const;
    QColor GetTextColor(int col, int row) const;
    void SetBorderColor(const QColor& c) { borderColor_ = c; }
    void SetHeaderColor(const QColor& c) { headerColor_ = c; }

    void SetCellType(int col, int row, const CellType& type);
    const CellType& GetCellType(int col, int row) const;

    void SetHeaderText(int col, int row, const std::string& text);  // col 0 or row 0
    std::string GetHeaderText(int col, int row) const;

    // The text as shown; for a combo cell the shown item.
    void SetText(int col, int row, const std::string& text);
    std::string GetText(int col, int row) const;
    // The typed value: a combo cell's item index (as text), else the text.
    void SetValue(int col, int row, const std::string& value);
    std::string GetValue(int col, int row) const;
    void SetFloat(int col, int row, double v);
    bool GetFloat(int col, int row, double& v) const;
    void SetInteger(int col, int row, long v);
    bool GetInteger(int col, int row, long& v) const;
    void ClearCell(int col, int row);

    void Lock(int col, int row, bool locked);
    bool IsLocked(int col, int row) const;

    bool GetActiveCell(int& col, int& row) const;
    void SetActiveCell(int col, int row);
    void GetTopLeftCell(int& col, int& row) const;
    // Position codes 7 and 8 put the cell at the top of the view (8 also at
    // its left); others only bring it into view.
    void ShowCell(int col, int row, int position);

    bool GetCellFromPixel(const QPoint& viewportPoint, int& col, int& row) const;
    QRect GetCellRect(int col, int row) const;  // in the control's coordinates

    bool GetSelBlock(CellBlock& b) const;
    std::vector<CellBlock> GetMultiSelBlocks() const;
    void SetMultiSelBlocks(const std::vector<CellBlock>& blocks);
    void ClearKitSelection();

    // Sorts rows 1..n by the key column (byRows) or columns 1..n by the key
    // row; order 1 ascending, 2 descending. Float and integer keys compare
    // as numbers, others as text without regard to case; the sort is stable.
    void SortBlock(bool byColumnsOfARow, int key, int order, int count);

    void SetTextTip(int mode, int delayMs, const QFont& font, const QColor& back, const QColor& text);
    int TextTipDelay() const { return tipDelay_; }

    // Combo messages: the items of a combo cell.
    int ComboItemCount(int col, int row) const;
    std::string ComboItemText(int col, int row, int index) const;

    // Typing into a cell as the user does: the cell's editor opens, gets the
    // text and commits; edit mode off follows.
    void TypeIntoCell(int col, int row, const std::string& text);
    // Choosing a combo item as the user does.
    void ChooseComboItem(int col, int row, int index);

protected:
    virtual long OnEditModeOff(int col, int row, bool changed);
    virtual long OnLeaveCell(int col, int row, int newCol, int newRow);
    virtual long OnTextTipQuery(TextTipRecord& record);
    // Key down (0x050B) before the kit handles the key (a Qt key code); a
    // non-zero answer keeps the key from the kit.
    virtual long OnKeyDown(int key);

    void keyPressEvent(QKeyEvent* e) override;

    void focusOutEvent(QFocusEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    void commitData(QWidget* editor) override;

    bool redraw_ = true;

private:
    friend class SpreadDelegate;
    QTableWidgetItem* Item(int col, int row, bool create);
    const QTableWidgetItem* ItemC(int col, int row) const;
    void ApplyFlags(int col, int row);
    void OnCurrentCellChanged(int row, int col, int oldRow, int oldCol);

    std::map<int, bool> bools_;
    int frozenCols_ = 0, frozenRows_ = 0;
    QColor borderColor_, headerColor_;
    QColor allBack_, allText_;
    std::map<int, CellType> colTypes_, rowTypes_;
    std::map<long long, CellType> cellTypes_;
    CellType allType_;
    std::map<long long, bool> locks_;
    std::map<int, bool> colLocks_, rowLocks_;
    bool allLocked_ = false;
    std::map<int, bool> wrapCols_;
    int tipMode_ = 0, tipDelay_ = 0;
    bool filling_ = false;
    bool restoringCell_ = false;  // the cursor being put back after a refused leave
    int editCol_ = 0, editRow_ = 0;
    std::string editBefore_;
    QPointer<QWidget> lastEditor_;  // the editor the delegate made last
};

}  // namespace spread
