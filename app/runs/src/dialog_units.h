// Placing a dialog's controls in dialog units (internal to this area).
#pragma once

#include "util/shared_gdi.h"

#include <QFontMetrics>
#include <QWidget>

namespace runs::detail {

// Dialog units to pixels with the parent's font: a unit is a quarter of the
// average character width across and an eighth of the character height down.
inline void Place(QWidget* w, int x, int y, int cx, int cy) {
    const QFontMetrics fm(w->parentWidget() ? w->parentWidget()->font() : w->font());
    const int bx = util::DialogBaseWidth(fm), by = fm.height();
    w->setGeometry(x * bx / 4, y * by / 8, cx * bx / 4, cy * by / 8);
}

}  // namespace runs::detail
