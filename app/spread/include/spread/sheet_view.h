// A sheet model shown in the spreadsheet kit, and what the user types taken
// back into the model: the views of a workbook whose calculation runs on
// its models (the life-cycle cost dialog's tabs).
#pragma once

#include "spread/sheet_model.h"
#include "spread/tspread.h"

namespace spread {

// The text a model's cell shows: a number (or a formula's number) in the
// cell's format ("%.<n>f", "%d", "%g"; general without one), else its text.
std::string ShownText(const SheetModel& model, int col, int row);

// Shows the model: its size, hidden rows and columns (0: the headers),
// column widths (characters x the view font's average character width),
// column header texts, wrapped columns,
// every cell's shown text, colours and lock. Cells the model does not hold
// are emptied.
void ShowSheetModel(TSpread& view, const SheetModel& model);

// What the view shows in a cell, into the model: empty clears, a whole
// number reads as a number, "=..." as a formula, anything else as a text.
// Locked cells are left alone. True when the model changed.
bool TakeCellFromView(const TSpread& view, int col, int row, SheetModel& model);

}  // namespace spread
