// What the two parametric dialogs share: texts in the program's Latin-1,
// rectangles from corners and the caption allowance of their layouts.
#pragma once

#include "parametric/prd_file.h"
#include "util/shared_gdi.h"

#include <QRect>
#include <QString>
#include <QStyle>
#include <QWidget>

#include <cmath>
#include <string>

namespace parametric {

inline std::string UI(int group, int index) { return UIString(group, index); }
inline QString Latin(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<int>(s.size())); }
inline std::string Text(const QString& s) { return s.toLatin1().toStdString(); }
// Right and bottom exclusive, as the layouts give them.
inline QRect Corners(int l, int t, int r, int b) { return QRect(QPoint(l, t), QPoint(r - 1, b - 1)); }
// The system caption height less 1.19 font heights plus 0.49, truncated.
inline int CaptionAllowance(const QWidget* w) {
    const int caption = w->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, w);
    return static_cast<int>(std::trunc(caption - 1.19 * util::GetLayoutMetrics().BaseFontHeight + 0.49));
}

}  // namespace parametric
