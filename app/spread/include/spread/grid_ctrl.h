// The grid kit (CGridCtrl, CGridCell), our own thin layer on QTableWidget,
// and the program's grid subclass CZqGridCtrl with the colour swatch cell
// CGridColorCell.
//
// Rows and columns count from 0 and include the fixed rows and columns, as
// the grid kit does. Cell states: bit 2 selected, bit 8 read-only. Line
// modes: 0 none, 1 horizontal, 2 vertical, 3 both.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QTableWidget>

#include <map>
#include <memory>
#include <string>
#include <vector>

class QPainter;

namespace spread {

class CGridCtrl;

inline constexpr unsigned GVIS_SELECTED = 0x0002;
inline constexpr unsigned GVIS_READONLY = 0x0008;

enum GridLines { GVL_NONE = 0, GVL_HORZ = 1, GVL_VERT = 2, GVL_BOTH = 3 };

// A cell class: draws one cell. The kit's own cell draws background and text.
class CGridCell {
public:
    virtual ~CGridCell() = default;
    // Draws the cell into rect; false when nothing could be drawn.
    virtual bool Draw(QPainter& p, const CGridCtrl& grid, int row, int col, const QRect& rect, bool eraseBkgnd);
    virtual bool Edit(int row, int col) { return true; }
    virtual void OnClick(int row, int col) {}
    // The kit's plain drawing of a text in the cell's colours.
    static bool DrawPlain(QPainter& p, const CGridCtrl& grid, int row, int col, const QRect& rect,
                          const std::string& text);
};

// The colour swatch: a ring of the frame colour inside the cell border and an
// inner rectangle of the inner colour, drawn only while the text is empty.
class CGridColorCell : public CGridCell {
public:
    QColor m_frameColor;
    QColor m_innerColor;
    QRect m_cellRect;
    QRect m_innerRect;
    int m_margin = 4;
    std::string m_text = "Undefined";

    // The ring width used for a cell of the width: the margin reduced by one
    // while three times it exceeds the width.
    static int RingFor(int margin, int width);

    bool Draw(QPainter& p, const CGridCtrl& grid, int row, int col, const QRect& rect, bool eraseBkgnd) override;
    bool Edit(int, int) override { return false; }
    void OnClick(int, int) override {}
};

// The drop-down list cell: editing it offers its choices in a list; choosing
// one sets the cell's text and is reported by the grid's cellChoice signal,
// then as the end of the cell's edit. Read-only cells do not open.
class CGridComboCell : public CGridCell {
public:
    std::vector<std::string> m_choices;
};

class CGridCtrl : public QTableWidget {
    Q_OBJECT
public:
    explicit CGridCtrl(QWidget* parent = nullptr);
    ~CGridCtrl() override;

    void SetRowCount(int n);
    void SetColumnCount(int n);
    int GetRowCount() const { return rowCount(); }
    int GetColumnCount() const { return columnCount(); }
    void SetFixedRowCount(int n);
    void SetFixedColumnCount(int n);
    int GetFixedRowCount() const { return fixedRows_; }
    int GetFixedColumnCount() const { return fixedCols_; }

    void SetItemText(int row, int col, const std::string& text);
    std::string GetItemText(int row, int col) const;
    void SetItemState(int row, int col, unsigned state);
    unsigned GetItemState(int row, int col) const;
    void SetItemBkColour(int row, int col, const QColor& c);
    QColor GetItemBkColour(int row, int col) const;
    void SetItemFont(int row, int col, const QFont& f);
    QFont GetItemFont(int row, int col) const;
    // Text colour (an invalid colour: the palette's text) and alignment
    // (Qt alignment flags; 0: left and centred vertically) of a cell.
    void SetItemFgColour(int row, int col, const QColor& c);
    QColor GetItemFgColour(int row, int col) const;
    void SetItemFormat(int row, int col, int alignment);
    int GetItemFormat(int row, int col) const;
    // Sizes a column to its cells' texts; the width set.
    int AutoSizeColumn(int col);
    // Widens the columns and heightens the rows evenly so that they fill the
    // window (never narrower), the remainder to the last.
    void ExpandToFit();
    void SetGridLines(int mode) { lineMode_ = mode; viewport()->update(); }
    int GetGridLines() const { return lineMode_; }
    void SetTitleTips(bool on) { titleTips_ = on; }

    void SetRowHeightPx(int row, int h) { setRowHeight(row, h); }
    void SetColumnWidthPx(int col, int w) { setColumnWidth(col, w); }

    // Cell types by class; the grid owns the cell object.
    template <class T>
    T* SetCellType(int row, int col) {
        auto cell = std::make_unique<T>();
        T* raw = cell.get();
        cells_[Key(row, col)] = std::move(cell);
        viewport()->update();
        return raw;
    }
    CGridCell* GetCell(int row, int col) const;

    // Selection.
    void SelectAllCells();
    void ResetSelectedRange();
    bool HasSelection() const;
    // The selected cells as text (tab between cells, CR LF after each row)
    // put on the clipboard.
    void CopySelectionToClipboard();
    std::string SelectionText() const;

    // The kit's drawing of one cell (its class, else plain).
    bool DrawCell(QPainter& p, int row, int col, const QRect& rect, bool eraseBkgnd) const;

    // Chooses an entry of a drop-down list cell as a user does: the cell's
    // text, cellChoice, then the end of the edit. False when the cell is no
    // drop-down list cell or the text is none of its choices.
    bool ChooseInCell(int row, int col, const std::string& text);

signals:
    // The in-place edit window's notification (id 8, code 1) with row and column.
    void cellNotify(int id, int code, int row, int col);
    // An entry chosen in a drop-down list cell (before its edit ends).
    void cellChoice(int row, int col, const QString& text);
    // A double click on a cell (fixed cells included) with its row and column.
    void cellDoubleClick(int row, int col);

protected:
    // End of an in-place edit; return false to keep the old text.
    virtual bool OnEndInPlaceEdit(int row, int col, const std::string& text);
    void commitData(QWidget* editor) override;

private:
    friend class GridDelegate;
    static long long Key(int row, int col) { return (static_cast<long long>(row) << 32) | static_cast<unsigned>(col); }
    QTableWidgetItem* Item(int row, int col, bool create);
    // The cell's item when the cell is in the grid and has one, else null.
    const QTableWidgetItem* Existing(int row, int col) const;
    void ApplyFixed();

    int fixedRows_ = 0, fixedCols_ = 0;
    int lineMode_ = GVL_BOTH;
    bool titleTips_ = true;
    std::map<long long, std::unique_ptr<CGridCell>> cells_;
    std::map<long long, unsigned> states_;
};

// The linked plan view of the polygon editor: what the vertex list needs of it.
class GridPolygonLink {
public:
    virtual ~GridPolygonLink() = default;
    virtual int VertexCount() const = 0;
    virtual int VertexLimit() const = 0;
    virtual bool Vertex(int index, double& x, double& y) const = 0;
    virtual void SetInsertPosition(int index) = 0;
    // Sets the pending vertex (plan units) and applies it at the index.
    virtual void InsertVertex(double x, double y, int index, bool append) = 0;
    virtual void Redraw() = 0;
};

class CZqGridCtrl : public CGridCtrl {
    Q_OBJECT
public:
    explicit CZqGridCtrl(QWidget* parent = nullptr);

    GridPolygonLink* m_pPlanView = nullptr;  // set by the polygon editor, never owned

    struct DrawnCell {
        int row, col;
        QRect rect;
        int fontPixelHeight;
    };
    // Draws rows firstRow..endRow - 1 and columns firstCol..endCol - 1 (a
    // negative bound: all) scaled into rect; answers the cells as drawn.
    std::vector<DrawnCell> DrawGridInRect(QPainter& p, const QRect& rect, int firstRow, int endRow, int firstCol,
                                          int endCol);
    void SelectRow(int row, bool redrawNow);
    // Commands 32888 and 32889.
    void OnCopyTable();
    void OnCopySelection();
    // Left click on a cell (the plan view's insertion position follows).
    void ClickCell(int row, int col);
    // Ends an in-place edit of a cell with the text as the user typed it.
    bool EndEdit(int row, int col, const std::string& text) { return OnEndInPlaceEdit(row, col, text); }

protected:
    bool OnEndInPlaceEdit(int row, int col, const std::string& text) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void ReplaceInSelection(const char* from, const char* to);
};

}  // namespace spread
