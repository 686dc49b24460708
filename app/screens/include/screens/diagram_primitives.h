// The four drawing operations that turn the items of a diagram window
// (lines, rectangles, labels) into pixels: an arrowed line, a line item, a
// rectangle item and a label item. They keep no state and draw through a
// small painter interface (a QPainter one for screen, printer and images, a
// recording one in the tests).
//
// Scaling runs in up to three steps, each switched on by a flag of the item,
// always in this order: font metrics (x times the character width over 7, y
// times the character height over 16, integer arithmetic), the fit ratios and
// the view scales (real factors, truncated). A negative far coordinate counts
// back from the far edge of the reference rectangle from its unscaled value:
// far edge + value - near edge + 1.
#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>

#include <string>

class CSKLine;
class CSKRect;
class CSKLabel;
class CSKCase;
class CSKControl;
class QPainter;

namespace screens {

class IPrimitivePainter {
public:
    virtual ~IPrimitivePainter() = default;
    // style: 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot
    virtual void Line(const QPoint& from, const QPoint& to, const QColor& colour, int width, int style) = 0;
    virtual void Triangle(const QPoint corners[3], const QColor& colour) = 0;
    // A plain rectangle (corners 0) or a rounded one, filled when fill is valid.
    virtual void Fill(const QRect& rect, int cornerW, int cornerH, const QColor& fill) = 0;
    virtual void Frame(const QRect& rect, int cornerW, int cornerH, const QColor& colour, int width) = 0;
    // alignment: 0 left, 2 right, 6 centre of the point.
    virtual void Text(const QPoint& at, const std::string& text, int fontType, int alignment,
                      const QColor& colour) = 0;
};

// Paints through a QPainter in device units.
class CQtPrimitivePainter : public IPrimitivePainter {
public:
    explicit CQtPrimitivePainter(QPainter& painter) : m_p(painter) {}
    void Line(const QPoint& from, const QPoint& to, const QColor& colour, int width, int style) override;
    void Triangle(const QPoint corners[3], const QColor& colour) override;
    void Fill(const QRect& rect, int cornerW, int cornerH, const QColor& fill) override;
    void Frame(const QRect& rect, int cornerW, int cornerH, const QColor& colour, int width) override;
    void Text(const QPoint& at, const std::string& text, int fontType, int alignment, const QColor& colour) override;

private:
    QPainter& m_p;
};

// What the caller knows about the drawing.
struct PrimitiveContext {
    int charWidth = 7, charHeight = 16;  // the current layout metrics
    double viewX = 1.0, viewY = 1.0;      // view scales
    double fitX = 1.0, fitY = 1.0;        // fit ratios
    bool printing = false;
    int colourMode = 0;                   // the diagram colour mode: 1 white
    QColor textColour = Qt::black;        // the current text colour
    QColor buttonFace = QColor(240, 240, 240);
    QColor buttonShadow = QColor(160, 160, 160);
    QColor buttonHighlight = QColor(255, 255, 255);
};

// The system colours of the application's palette.
PrimitiveContext DefaultPrimitiveContext();

// The position of a coordinate after the item's scaling steps (flags font,
// fit, view); horizontal or vertical.
int ScaleCoordinate(int value, bool horizontal, const int flags[3], const PrimitiveContext& c);

// An arrowed line: type 1 thin, 2 thick, any other plain.
void DrawArrowLine(IPrimitivePainter& p, const QColor& penColour, int penWidth, int penStyle, const QColor& colour,
                   int arrowType, int x1, int y1, int x2, int y2, double sx, double sy);

void DrawDiagramLine(IPrimitivePainter& p, const CSKLine& line, const QRect& reference, const PrimitiveContext& c,
                     int offsetY, QRect* bounds);
void DrawDiagramRegion(IPrimitivePainter& p, const CSKRect& rect, const QRect& reference, const PrimitiveContext& c,
                       int offsetY, QRect* bounds);
// window: the diagram window whose rectangle items decide the label's colour.
void DrawDiagramLabel(IPrimitivePainter& p, const CSKLabel& label, const CSKCase* window, const PrimitiveContext& c,
                      QRect* bounds);

// The display text of a static item: prefix, value, suffix and (for a units
// code above 2 when it asks for them) a space and the units; false when the
// value cannot be read.
bool StaticValueText(const CSKControl& item, std::string& text, bool groupThousands);

}  // namespace screens
