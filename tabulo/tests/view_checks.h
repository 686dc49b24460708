// Checks of what a report view shows, shared by the index tests and the roads.
#pragma once

#include "tabulo/sim_output_view.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>

namespace tabulotest {

// True when the line that holds `heading` (its first occurrence) shows whole
// in the window: the line drawn at that height is the heading's line.
inline bool HeadingInView(tabulo::CSimOutputView* view, const QString& heading) {
    const QString text = view->ListingText();
    const int at = text.indexOf(heading);
    if (at < 0) return false;
    const QTextBlock block = view->document()->findBlock(view->ToDocumentPosition(at));
    const QRectF rect = view->document()->documentLayout()->blockBoundingRect(block);
    const int y = static_cast<int>(rect.top()) - view->verticalScrollBar()->value();
    if (y < 0 || y + rect.height() > view->viewport()->height()) return false;
    const QTextCursor shown = view->cursorForPosition(QPoint(5, y + static_cast<int>(rect.height() / 2)));
    return shown.block().text().startsWith(heading.left(60));
}

}  // namespace tabulotest
