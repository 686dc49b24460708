// Painting shared by the screen-defined and the tabbed dialogs.
#pragma once

#include <functional>

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include <string>

class CSKCase;
class CSKCaseLabel;
class CSKControl;
class CSKLabel;
class CSKLine;
class CSKRect;
class QPainter;
class QWidget;

namespace screens::paint {

// The value text of a STATIC item (prefix, value, suffix, units); false when
// the value cannot be retrieved.
bool ValueText(const CSKControl& item, std::string& text, bool groupThousands = true);
// Draws a value text at (x, y) pixels in the surface (negative from the
// right and bottom); the box it filled (empty for a point).
QRect DrawValueText(QPainter& p, const CSKControl& item, int x, int y, QWidget* surface, bool opaque);
// A label and its etched line at (x, y) pixels.
void DrawLabel(QPainter& p, const CSKLabel& label, int x, int y, bool grey);
// The label and units texts of a control item beside the control's
// rectangle, their fonts and the rectangles they take (empty texts: none).
struct ControlTexts {
    QString label, units;
    QFont labelFont, unitsFont;
    QRect labelRect, unitsRect;
};
ControlTexts ControlTextsOf(const CSKControl& item, const QRect& control);
// The label and units of a control item beside the control's rectangle.
void DrawControlLabel(QPainter& p, const CSKControl& item, const QRect& control, bool grey);
// A block's lines and rectangles with the diagram primitives (the
// definitions' scaling steps, far-edge coordinates from the reference
// rectangle, etched lines, fills and frames; the screens' own colours),
// moved down by offsetY; holds says which items' levels are shown.
void DrawBlockFigures(QPainter& p, const CSKCase& block, const QRect& reference, int offsetY,
                      const std::function<bool(int level)>& holds);
// The shared-font text colours.
QColor NormalText();
QColor GreyText();
// Whether the control shows the not-applicable state.
bool ShowsNotApplicable(QWidget* control);

}  // namespace screens::paint
