// Sizing combo-box drop-down lists to their items.
#pragma once

class QComboBox;

namespace util {

// -1 for no control; otherwise the widest item text in the control's font
// plus two frame widths, plus the width of a vertical scroll bar.
int GetComboItemsMaxWidth(const QComboBox* combo);

// -1 for no control; otherwise the item width above. When that width and the
// height (the drop-down's own height when height <= 0) are positive and the
// drop-down list is narrower, the list is widened to it (the view's minimum
// width). Returns the item width.
int AdjustComboDropWidth(QComboBox* combo, int height);

// The width the drop-down list opens with: the wider of the box and the view's
// minimum width.
int GetComboDropWidth(const QComboBox* combo);

}  // namespace util
