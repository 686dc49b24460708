// The diagram drawing operations: scaling steps, far-edge coordinates,
// arrowed and etched lines, filled and framed regions, labels.
#include "screens/diagram_primitives.h"

#include "formvane/screen_data.h"
#include "util/shared_gdi.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace screens {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A type of zero or below, or one with no shared font, falls back to shared font 1, and if that is
// missing too, to the application font, so callers get a usable font for any number.
QFont FontOfType(int type) {
    if (const QFont* f = util::GetSharedFont(type > 0 ? type : 1)) return *f;
    if (const QFont* f = util::GetSharedFont(1)) return *f;
    return QApplication::font();
}

Qt::PenStyle PenStyleOf(int style) {
    static const Qt::PenStyle kStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                           Qt::DashDotDotLine};
    return style >= 0 && style <= 4 ? kStyles[style] : Qt::SolidLine;
}

// One step's factor on one axis: step 0 is integer (handled by the caller).
double StepFactor(int step, bool horizontal, const PrimitiveContext& c) {
    if (step == 1) return horizontal ? c.fitX : c.fitY;
    return horizontal ? c.viewX : c.viewY;
}

// Step 0 multiplies before it divides, in integers: 10 with a charWidth of 8 gives 80 / 7 = 11,
// where dividing first would lose the fraction. The other steps multiply by a double and cut
// towards zero.
int ApplyStep(int value, int step, bool horizontal, const PrimitiveContext& c) {
    if (step == 0) return horizontal ? value * c.charWidth / 7 : value * c.charHeight / 16;
    return static_cast<int>(value * StepFactor(step, horizontal, c));
}

// far edge + value - near edge + 1, from the unscaled value.
int FromFarEdge(int value, bool horizontal, const QRect& reference) {
    // The edge's own position cancels out, so the result is the extent plus value plus 1, counted
    // from the reference's origin. With a width of 200, -1 gives 200 and -5 gives 196.
    return horizontal ? reference.left() + reference.width() + value - reference.left() + 1
                      : reference.top() + reference.height() + value - reference.top() + 1;
}

// A null pointer means the caller wants no bounds. A null rectangle is replaced by the first
// shape, and later shapes are united with it.
void Grow(QRect* bounds, const QRect& r) {
    if (bounds) *bounds = bounds->isNull() ? r : bounds->united(r);
}

// The mask keeps each part within 0 to 255, so 256 becomes 0 and QColor is not handed an
// out-of-range part.
QColor Rgb(int r, int g, int b) { return QColor(r & 0xFF, g & 0xFF, b & 0xFF); }

}  // namespace

PrimitiveContext DefaultPrimitiveContext() {
    PrimitiveContext c;
    const QPalette pal = QApplication::palette();
    c.buttonFace = pal.color(QPalette::Button);
    c.buttonShadow = pal.color(QPalette::Dark);
    c.buttonHighlight = pal.color(QPalette::Light);
    return c;
}

// Each set flag applies its step to the result of the one before, in the order 0, 1, 2, and each
// step cuts to an integer. So 10 with flags {1, 0, 1}, charWidth 8 and viewX 1.5 becomes 11, then
// 16. Merging the factors could give a different pixel.
int ScaleCoordinate(int value, bool horizontal, const int flags[3], const PrimitiveContext& c) {
    for (int step = 0; step < 3; ++step)
        if (flags[step]) value = ApplyStep(value, step, horizontal, c);
    return value;
}

// The shaft stops at the base of the head and the triangle covers the rest, so a thick pen does
// not blunt the tip. L is the head's length and w half its base. Arrow types other than 1 and 2
// get a plain line.
void DrawArrowLine(IPrimitivePainter& p, const QColor& penColour, int penWidth, int penStyle, const QColor& colour,
                   int arrowType, int x1, int y1, int x2, int y2, double sx, double sy) {
    double L = 0, w = 0;
    if (arrowType == 1) {
        L = static_cast<int>(5 * sx);
        w = 3.5 * sy;
    } else if (arrowType == 2) {
        L = static_cast<int>(8.5 * sx);
        w = 5 * sy;
    } else {
        p.Line(QPoint(x1, y1), QPoint(x2, y2), penColour, penWidth, penStyle);
        return;
    }
    double angle = 0;
    // A vertical line has no finite slope, so its angle is set by hand, and its end moves two
    // pixels further along its direction. A line of zero length counts as pointing down.
    if (x1 == x2) {
        if (y2 < y1) {
            angle = 90;
            y2 -= 2;
        } else {
            angle = 270;
            y2 += 2;
        }
    } else {
        // atan covers only -90 to 90 degrees, so a line that runs left needs another 180. The y
        // difference is taken as y1 - y2 because screen y grows downwards while the angle counts
        // anticlockwise.
        angle = std::atan(static_cast<double>(y1 - y2) / (x2 - x1)) * 180.0 / kPi;
        if (x2 < x1) angle += 180;
    }
    const double a = angle * kPi / 180.0;
    // Steps back from the end by L to find the base of the head. For a line running right to x2 =
    // 100 with L = 5 the shaft ends at 95 and the tip comes out at 100.
    const int px = static_cast<int>(x2 - L * std::cos(a));
    const int py = static_cast<int>(y2 + L * std::sin(a));
    p.Line(QPoint(x1, y1), QPoint(px, py), penColour, penWidth, penStyle);
    const int wi = static_cast<int>(w);
    const double left = a + kPi / 2, right = a - kPi / 2;
    const QPoint corners[3] = {
        QPoint(static_cast<int>(px + wi * std::cos(left)), static_cast<int>(py - wi * std::sin(left))),
        QPoint(static_cast<int>(px + L * std::cos(a)), static_cast<int>(py - L * std::sin(a))),
        QPoint(static_cast<int>(px + wi * std::cos(right)), static_cast<int>(py - wi * std::sin(right)))};
    p.Triangle(corners, colour);
}

// Works in a fixed order: scale, replace far-edge coordinates, add offsetY, grow the bounds, draw.
// ScaleCoordinate is not enough here, because the axis for the width depends on the line's
// direction at each step.
void DrawDiagramLine(IPrimitivePainter& p, const CSKLine& line, const QRect& reference, const PrimitiveContext& c,
                     int offsetY, QRect* bounds) {
    int x1 = line.m_ints[0], y1 = line.m_ints[1], x2 = line.m_ints[2], y2 = line.m_ints[3];
    int width = line.m_ints[4];
    for (int step = 0; step < 3; ++step) {
        if (!line.m_ints3[step]) continue;
        const bool horizontalLine = y1 == y2;
        // Thickness lies across the line, so a horizontal line's width takes the vertical factor
        // and other lines take the horizontal one. The direction must be read before this step
        // changes the y values. A width of -1 is a marker and is left unscaled.
        if (width > 0) width = ApplyStep(width, step, !horizontalLine, c);
        x1 = ApplyStep(x1, step, true, c);
        x2 = ApplyStep(x2, step, true, c);
        y1 = ApplyStep(y1, step, false, c);
        y2 = ApplyStep(y2, step, false, c);
    }
    // The sign is tested on the stored value, and the far-edge result replaces the scaled one, so
    // negative coordinates are distances in unscaled units.
    if (line.m_ints[0] < 0) x1 = FromFarEdge(line.m_ints[0], true, reference);
    if (line.m_ints[2] < 0) x2 = FromFarEdge(line.m_ints[2], true, reference);
    if (line.m_ints[1] < 0) y1 = FromFarEdge(line.m_ints[1], false, reference);
    if (line.m_ints[3] < 0) y2 = FromFarEdge(line.m_ints[3], false, reference);
    y1 += offsetY;
    y2 += offsetY;
    // The ends may come in either order, and a rectangle built from swapped corners would not be
    // valid, so they are sorted first. The bounds grow even for a width that draws nothing.
    Grow(bounds, QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2))));
    if (line.m_ints[4] > 0) {
        QColor colour = Rgb(line.m_ints2[0], line.m_ints2[1], line.m_ints2[2]);
        if (c.printing || (c.colourMode == 1 && colour == QColor(255, 255, 255))) colour = Qt::black;
        // Scaling can cut a thin width to 0, so at least 1 is passed on. The arrowhead follows the
        // view factors alone, whatever step flags the line has.
        DrawArrowLine(p, colour, std::max(width, 1), line.m_style, colour, line.m_arrow, x1, y1, x2, y2, c.viewX,
                      c.viewY);
    } else if (line.m_ints[4] == -1) {
        // A width of -1 means an etched line: a shadow line with a highlight beside it, one pixel
        // to the right for a vertical line and one pixel down otherwise.
        p.Line(QPoint(x1, y1), QPoint(x2, y2), c.buttonShadow, 1, 0);
        const int dx = x1 == x2 ? 1 : 0, dy = x1 == x2 ? 0 : 1;
        p.Line(QPoint(x1 + dx, y1 + dy), QPoint(x2 + dx, y2 + dy), c.buttonHighlight, 1, 0);
    }
}

void DrawDiagramRegion(IPrimitivePainter& p, const CSKRect& rect, const QRect& reference, const PrimitiveContext& c,
                       int offsetY, QRect* bounds) {
    const int* v = rect.m_ints;
    const int flags[3] = {v[13], v[14], v[15]};
    int top = ScaleCoordinate(v[0], false, flags, c), bottom = ScaleCoordinate(v[1], false, flags, c);
    int left = ScaleCoordinate(v[2], true, flags, c), right = ScaleCoordinate(v[3], true, flags, c);
    const int frameWidth = ScaleCoordinate(v[7], true, flags, c);
    const int cornerW = ScaleCoordinate(v[11], true, flags, c), cornerH = ScaleCoordinate(v[12], false, flags, c);
    // A bottom measured from the far edge ignores offsetY, while an ordinary one moves with it.
    // Just bottom and right can be far-edge values; top and left are always scaled.
    if (v[1] < 0) bottom = FromFarEdge(v[1], false, reference);
    else bottom += offsetY;
    if (v[3] < 0) right = FromFarEdge(v[3], true, reference);
    top += offsetY;
    // Right and bottom are exclusive, but QRect built from two points includes both, hence the -1.
    // Left 10 and right 50 give a width of 40.
    const QRect region(QPoint(left, top), QPoint(right - 1, bottom - 1));
    Grow(bounds, region);
    const int cw = cornerW > 0 || cornerH > 0 ? cornerW : 0, ch = cornerW > 0 || cornerH > 0 ? cornerH : 0;
    // All three parts at zero or above give a colour, all three at -2 give the button face, and
    // any other mix leaves the region unfilled.
    if (v[4] >= 0 && v[5] >= 0 && v[6] >= 0) p.Fill(region, cw, ch, Rgb(v[4], v[5], v[6]));
    else if (v[4] == -2 && v[5] == -2 && v[6] == -2) p.Fill(region, cw, ch, c.buttonFace);
    // The stored width must ask for a frame and the scaled one must not have been cut to 0.
    // Printing uses black even if the colour parts name no colour; otherwise an unmatched mix
    // leaves the QColor invalid and no frame is drawn.
    if (v[7] > 0 && frameWidth > 0) {
        QColor frame;
        if (c.printing) frame = Qt::black;
        else if (v[8] >= 0 && v[9] >= 0 && v[10] >= 0) frame = Rgb(v[8], v[9], v[10]);
        else if (v[8] == -2 && v[9] == -2 && v[10] == -2) frame = c.buttonFace;
        if (frame.isValid()) p.Frame(region, cw, ch, frame, frameWidth);
    }
}

void DrawDiagramLabel(IPrimitivePainter& p, const CSKLabel& label, const CSKCase* window, const PrimitiveContext& c,
                      QRect* bounds) {
    const int x = ScaleCoordinate(label.m_x, true, label.m_values, c);
    const int y = ScaleCoordinate(label.m_y, false, label.m_values, c);
    bool inBox = false;
    if (window)
        for (const CSKRect* r : window->m_rects.m_items) {
            const int* v = r->m_ints;
            // Compares stored units with stored units, before any scaling. A negative right or
            // bottom counts as open-ended, and one enclosing rectangle is enough to make the text
            // black.
            if (v[2] <= label.m_x && (label.m_x <= v[3] || v[3] < 0) && v[0] <= label.m_y &&
                (label.m_y <= v[1] || v[1] < 0)) {
                inBox = true;
                break;
            }
        }
    // Just the anchor point enters the bounds, not the width of the text, and an empty label still
    // counts.
    Grow(bounds, QRect(x, y, 1, 1));
    if (label.m_text.empty()) return;
    p.Text(QPoint(x, y), label.m_text, label.m_fontFlags, label.m_alignment,
           inBox || c.printing ? QColor(Qt::black) : c.textColour);
}

// ---- the QPainter painter ------------------------------------------------------

void CQtPrimitivePainter::Line(const QPoint& from, const QPoint& to, const QColor& colour, int width, int style) {
    QPen pen(colour);
    pen.setWidth(width);
    pen.setStyle(PenStyleOf(style));
    m_p.setPen(pen);
    m_p.drawLine(from, to);
}

void CQtPrimitivePainter::Triangle(const QPoint corners[3], const QColor& colour) {
    m_p.save();
    m_p.setPen(QPen(colour, 1));
    m_p.setBrush(colour);
    m_p.drawPolygon(corners, 3);
    m_p.restore();
}

void CQtPrimitivePainter::Fill(const QRect& rect, int cornerW, int cornerH, const QColor& fill) {
    m_p.save();
    // Without this the rounded rectangle would also be outlined in whatever pen the painter holds.
    // The corner sizes are full widths and heights, so they are halved to give radii.
    m_p.setPen(Qt::NoPen);
    m_p.setBrush(fill);
    if (cornerW > 0 || cornerH > 0) m_p.drawRoundedRect(rect, cornerW / 2.0, cornerH / 2.0);
    else m_p.fillRect(rect, fill);
    m_p.restore();
}

// Fills the ring between the rectangle and a smaller copy, so the frame grows inwards and stays
// within the region. A square frame 3 wide on a 10-wide region leaves 4 open; at 5 or more the
// inner rectangle is not valid and the whole area is filled.
void CQtPrimitivePainter::Frame(const QRect& rect, int cornerW, int cornerH, const QColor& colour, int width) {
    m_p.save();
    QPainterPath outer, inner;
    const QRect in = rect.adjusted(width, width, -width, -width);
    if (cornerW > 0 || cornerH > 0) {
        outer.addRoundedRect(rect, cornerW / 2.0, cornerH / 2.0);
        inner.addRoundedRect(in, cornerW / 2.0, cornerH / 2.0);
    } else {
        outer.addRect(QRectF(rect.left(), rect.top(), rect.width(), rect.height()));
        if (in.isValid()) inner.addRect(QRectF(in.left(), in.top(), in.width(), in.height()));
    }
    m_p.fillPath(outer.subtracted(inner), colour);
    m_p.restore();
}

void CQtPrimitivePainter::Text(const QPoint& at, const std::string& text, int fontType, int alignment,
                               const QColor& colour) {
    m_p.save();
    const QFont font = FontOfType(fontType);
    m_p.setFont(font);
    m_p.setPen(colour);
    const QFontMetrics fm(font);
    const QString t = QString::fromStdString(text);
    // The point marks the top of the text: its right end for alignment 2, its middle for 6 and its
    // left end otherwise. drawText wants the baseline, so the ascent is added below.
    int left = at.x();
    if (alignment == 2) left -= fm.horizontalAdvance(t);
    else if (alignment == 6) left -= fm.horizontalAdvance(t) / 2;
    m_p.drawText(QPoint(left, at.y() + fm.ascent()), t);
    m_p.restore();
}

}  // namespace screens
