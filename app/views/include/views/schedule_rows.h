// Row actions of a bound spreadsheet on a screen (93 insert after, 94 insert
// before, 95 delete): the frame's answer to the screen buttons that carry
// the spreadsheet's control identifier.
#pragma once

class QWidget;

namespace views {

// The action on the active row of the spreadsheet control of that
// identifier in parent's window: every column's list moves (a schedule's
// seasons keep their end dates in order), the spreadsheet is loaded again
// with the active row moved. -1 on success or when there is no such
// spreadsheet; else the message (10, n) that was shown, every column as it
// was before.
int SpreadsheetRowAction(int action, int control, QWidget* parent);

}  // namespace views
