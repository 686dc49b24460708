// The life-cycle cost dialog's rules as plain functions (Qt-free): the
// General sheet's checks when the cursor leaves a cell, the user-rate
// capture, the cells the Delete key clears, the printed range of each sheet
// and the window's control rectangles for a window of W x H.
#pragma once

#include <string>
#include <vector>

namespace lcc {

// The kinds of sheet the dialog shows (tab 0, 1..n, n + 1, n + 2).
enum class SheetKind { General, Alternative, FuelTable, UserRates };
SheetKind KindOfTab(int tab, int numAlternatives);

// What leaving a General cell gives: the messages to show (in order) and
// whether the cursor stays in the cell.
struct LeaveCheck {
    bool keep = false;
    std::vector<std::string> messages;
};

// The checks of the General sheet's column 8 on leaving (col, row), on the
// values as typed: text is the cell's shown text, yearsText that of (8,19);
// userElecRates holds the user-defined electricity rates (unset entries
// -999). Other cells give nothing.
LeaveCheck CheckGeneralLeave(int col, int row, const std::string& text, const std::string& yearsText,
                             const double* userElecRates, int rateCount);

// The whole number a cell's text reads as (surrounding blanks allowed; a
// number with a fraction does not read).
bool ReadCellInteger(const std::string& text, long& value);
bool ReadCellNumber(const std::string& text, double& value);

// The user rates sheet: leaving (col, row) of column 3 or 4 in rows 9-38
// reads the typed number into the electricity (3) or second-fuel (4) rates at
// row - 9; a text that does not read keeps the old rate. True when captured.
bool CaptureUserRate(int col, int row, const std::string& text, double* elecRates, double* secondFuelRates);

// The input cells the Delete key clears on a sheet of the kind.
bool IsDeletableCell(SheetKind kind, int col, int row);

// The printed cell range of a sheet: from (1,1) to (lastCol, lastRow).
struct PrintRange {
    int lastCol = 0, lastRow = 0;
};
PrintRange PrintRangeOf(SheetKind kind);

// A rectangle of the window's client area (right and bottom exclusive).
struct ControlRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const ControlRect&) const = default;
};
// The dialog's controls for a window of W x H with the caption correction c
// (the caption height less 1.19 times the dialog font's vertical metric,
// rounded); the sheets' rectangle is the same for every sheet.
struct DialogControlRects {
    ControlRect done, print, formula, tabs, sheets;
};
DialogControlRects ComputeDialogControlRects(int W, int H, int c);
int CaptionCorrection(int captionHeight, int fontVerticalMetric);

// The dialog's smallest size.
inline constexpr int kMinDialogWidth = 625, kMinDialogHeight = 465;

}  // namespace lcc

namespace lcc {

class LccDatabase;

// The measure wizard's base-year range from the fuel file's projection
// year y: within 1970-2037 the fiscal year stays when it has a data status
// (fiscalYearHasStatus) and lies in y..y + 4, else becomes the analysis
// year when that lies there, else y (status 1); the range is y and y + 4.
// Outside 1970-2037 the range is 0 and 0 and the fiscal year untouched.
void SetFuelBaseYearRange(LccDatabase& db, int y, bool fiscalYearHasStatus);

// Deleting measure `index` of `count`: every later measure whose OperateOn
// refers to it (operateOn(j) == deleted) with status 7 (userSet(j)) is
// re-pointed at the deleted measure's own OperateOn (empty: none). Answers
// the measures re-pointed.
std::vector<int> RepointedMeasures(int index, int count, const std::vector<std::string>& operateOn,
                                   const std::vector<bool>& userSet, const std::string& deletedName);

}  // namespace lcc
