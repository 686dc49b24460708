#include "util/combo_helpers.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QStyle>

#include <algorithm>

namespace util {

int GetComboItemsMaxWidth(const QComboBox* combo) {
    if (!combo) return -1;
    const QFontMetrics metrics(combo->font());
    const int frame = combo->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, combo);
    int widest = -1;
    for (int i = 0; i < combo->count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(combo->itemText(i)) + 2 * frame);
    return widest + combo->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, combo);
}

int GetComboDropWidth(const QComboBox* combo) {
    if (!combo) return -1;
    return std::max(combo->width(), combo->view()->minimumWidth());
}

int AdjustComboDropWidth(QComboBox* combo, int height) {
    if (!combo) return -1;
    if (height <= 0) {
        // The opened list: the box itself and its visible rows.
        const int rows = std::min(combo->count(), combo->maxVisibleItems());
        height = combo->height() + rows * std::max(0, combo->view()->sizeHintForRow(0));
    }
    const int width = GetComboItemsMaxWidth(combo);
    if (width > 0 && height > 0 && GetComboDropWidth(combo) < width) combo->view()->setMinimumWidth(width);
    return width;
}

}  // namespace util
