// SheetModel: the contents of one spreadsheet without any window (Qt-free).
// A TSpread shows one; a hidden workbook calculates on the models alone.
//
// Cells are addressed (column, row), both from 1. A cell holds nothing, a
// number, a text, or a formula with its last value. Formulas are written as
// "=..." in A1 notation (column letters, row number; '$' marks an absolute
// part and changes nothing here, since formulas are never moved):
//     numbers, "texts", A1, $A$1, ranges A1:B7 (in functions),
//     + - * / ^ (power, right-associative, binds tighter than a sign),
//     comparisons = <> < <= > >= (1 or 0; texts compare without case),
//     IF(c, a[, b]), SUM, MIN, MAX, PRODUCT (lists of values and ranges),
//     ABS(x), ROUND(x[, digits]).
// An empty cell reads 0 in arithmetic and "" in a comparison with a text.
// Arithmetic on a text, a division by zero, a result that is not a finite
// number or a reference outside the sheet gives an error value, which
// spreads to every formula that reads it.
//
// Recalculation (double precision) evaluates each formula after the cells
// it reads. A formula that reads itself through a chain of references is
// refused: every cell of the cycle reads as an error and the message sink
// hears "Circular reference in sheet <name> at cell <A1>." when a
// recalculation first finds the cycle (not again while it stays). With automatic recalculation on (the default) a value
// read after a change is always current; while it is suspended, formula
// cells keep their last values until resumed or recalculated by hand.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace spread {

// A1 name of a cell ("A1", "BF71"); empty for a column or row below 1.
std::string CellName(int col, int row);
// Column number of column letters ("A" 1, "Z" 26, "AA" 27); 0 when not letters.
int ColumnFromLetters(const std::string& letters);
// Parses "A1" or "$A$1" (the whole text); false when it is not a cell name.
bool ParseCellName(const std::string& text, int& col, int& row);

struct FormulaNode;

class SheetModel {
public:
    enum Kind { kEmpty = 0, kNumber = 1, kText = 2, kFormula = 3 };
    // The value a formula cell holds after its last calculation.
    enum ValueKind { kValueEmpty = 0, kValueNumber = 1, kValueText = 2, kValueError = 3 };
    static constexpr int kMaxFormulaText = 511;

    explicit SheetModel(std::string name = std::string(), int cols = 0, int rows = 0);
    ~SheetModel();
    SheetModel(const SheetModel&) = delete;
    SheetModel& operator=(const SheetModel&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }
    // Messages of the model (cycles, formulas that do not parse).
    void SetMessageSink(std::function<void(const std::string&)> sink) { sink_ = std::move(sink); }

    // Size: cells beyond a reduced size are dropped.
    void SetMaxCols(int n);
    void SetMaxRows(int n);
    int MaxCols() const { return cols_; }
    int MaxRows() const { return rows_; }
    bool InSheet(int col, int row) const { return col >= 1 && row >= 1 && col <= cols_ && row <= rows_; }

    // Writes (false outside the sheet). A formula that does not parse is
    // kept as written and reads as an error.
    bool SetFloat(int col, int row, double v);
    bool SetInteger(int col, int row, long v) { return SetFloat(col, row, static_cast<double>(v)); }
    bool SetText(int col, int row, const std::string& text);
    // "=..." makes a formula; false when it does not parse (kept, reads as an error).
    bool SetFormula(int col, int row, const std::string& formula);
    void ClearCell(int col, int row);
    // Clears the block (inclusive corners, any order).
    void ClearRange(int col, int row, int col2, int row2);
    // Pastes text into the block starting at (col, row): lines separated by
    // CR (a LF after it, or alone, also ends a line), cells by tab; an empty
    // field clears its cell; a field that reads whole as a number is a
    // number, one starting with '=' a formula, else a text. Nothing is
    // written beyond (col2, row2) or the sheet. The number of cells written.
    int PasteBlock(int col, int row, int col2, int row2, const std::string& text);

    // Reads. GetFloat: true for a number, or a formula whose value is a
    // number; an empty cell gives false (as the kit's float read does).
    bool GetFloat(int col, int row, double& v) const;
    bool GetInteger(int col, int row, long& v) const;
    // The text shown: a text, a number's own text ("%.15g"), a formula's
    // value ("#ERR" for an error), empty for an empty cell.
    std::string GetText(int col, int row) const;
    Kind CellKind(int col, int row) const;
    ValueKind CellValueKind(int col, int row) const;
    bool IsError(int col, int row) const { return CellValueKind(col, row) == kValueError; }
    // The formula text with its '=' (at most 511 characters); false when the
    // cell holds no formula.
    bool GetFormula(int col, int row, std::string& text) const;

    // Cell dress kept for the view and the seed file.
    struct Dress {
        std::string format;  // e.g. "%.2f"; empty = general
        bool locked = false;
        std::string back, text;  // "#rrggbb" or empty
    };
    void SetDress(int col, int row, const Dress& d);
    Dress GetDress(int col, int row) const;

    // Hidden columns and rows (0: the header column / row), sizes.
    void ShowCol(int col, bool show);
    void ShowRow(int row, bool show);
    bool IsColHidden(int col) const;
    bool IsRowHidden(int row) const;
    void SetColWidth(int col, double width) { colWidths_[col] = width; }
    void SetRowHeight(int row, double height) { rowHeights_[row] = height; }
    const std::map<int, double>& ColWidths() const { return colWidths_; }
    const std::map<int, double>& RowHeights() const { return rowHeights_; }
    // Column header texts (row 0) and columns whose text wraps.
    void SetColHeader(int col, const std::string& text) { colHeaders_[col] = text; }
    const std::map<int, std::string>& ColHeaders() const { return colHeaders_; }
    void SetColWrap(int col, bool wrap) { wrapCols_[col] = wrap; }
    const std::map<int, bool>& WrapCols() const { return wrapCols_; }
    const std::map<int, bool>& HiddenCols() const { return hiddenCols_; }
    const std::map<int, bool>& HiddenRows() const { return hiddenRows_; }

    // Boolean options of the control by index (kept; none acts here).
    void SetBool(int index, bool on) { bools_[index] = on; }
    bool GetBool(int index) const;

    // Recalculation.
    void Recalc();
    // Recalculates what a formula cell needs and the cell (the whole sheet:
    // the values are the same and every later read stays consistent).
    void RecalcCell(int col, int row);
    void SuspendRecalc();
    void ResumeRecalc();
    bool RecalcSuspended() const { return suspended_ > 0; }

    // Empties the sheet: cells, dress, hidden parts and sizes (the name and
    // the message sink stay).
    void Reset();
    // Every cell that holds something, in (row, column) order.
    std::vector<std::pair<int, int>> UsedCells() const;

private:
    struct Cell {
        Kind kind = kEmpty;
        double number = 0;
        std::string text;  // text, or the formula text with '='
        std::shared_ptr<FormulaNode> formula;  // null for a formula that did not parse
        ValueKind valueKind = kValueEmpty;
        double value = 0;
        std::string valueText;
        unsigned stamp = 0;  // recalculation that evaluated it
    };
    struct Value {
        ValueKind kind = kValueEmpty;
        double number = 0;
        std::string text;
    };
    friend struct FormulaEval;

    static long long Key(int col, int row) { return (static_cast<long long>(row) << 20) | col; }
    Cell* Find(int col, int row);
    const Cell* Find(int col, int row) const;
    Cell& Make(int col, int row);
    bool Erase(std::map<long long, Cell>::iterator& it);
    void BuildOrder();
    void Changed();
    void EnsureCurrent() const;
    void Notify(const std::string& message) const;
    void DropOutside();

    std::string name_;
    int cols_ = 0, rows_ = 0;
    std::map<long long, Cell> cells_;
    std::map<long long, Dress> dress_;
    std::map<int, bool> hiddenCols_, hiddenRows_;
    std::map<int, double> colWidths_, rowHeights_;
    std::map<int, std::string> colHeaders_;
    std::map<int, bool> wrapCols_;
    std::map<int, bool> bools_;
    std::function<void(const std::string&)> sink_;
    int suspended_ = 0;
    bool dirty_ = false;
    unsigned stamp_ = 0;
    bool cycleReported_ = false;
    // The evaluation order (cell key, in a cycle), kept while no formula
    // cell is added, changed or removed.
    bool graphDirty_ = true;
    std::vector<std::pair<long long, bool>> order_;
    std::vector<std::string> cycleCells_;
};

}  // namespace spread
