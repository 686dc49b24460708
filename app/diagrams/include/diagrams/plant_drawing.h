// Painting the laid-out water-side plant diagram: pipes as arrowed
// horizontal and vertical segments in one colour per loop type, wrapped
// labels, 32 by 32 equipment icons, supplier rows, demander groups and the
// connection lanes. Everything goes through a small painter interface (a
// QPainter one for screen, printer and images; a recording one for tests)
// and leaves hot spots behind for the mouse, in logical units.
#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>

#include <functional>
#include <string>
#include <vector>

#include "diagrams/plant_diagram.h"

class QPainter;

namespace diagrams {

class IDiagramPainter {
public:
    virtual ~IDiagramPainter() = default;
    virtual void SetColour(const QColor& colour) = 0;              // pen and brush of the pipes
    virtual void Segment(int x1, int y1, int x2, int y2) = 0;
    virtual void Dart(const QPoint points[4]) = 0;                  // a filled four-point head
    virtual int TextWidth(const std::string& text) = 0;
    virtual int TextHeight() = 0;
    virtual void Text(int left, int top, const std::string& text, const QColor& colour) = 0;
    virtual void Icon(int left, int top, int id) = 0;
};

// Paints through a QPainter in logical units (the painter's transform maps
// them); icons from the program's bitmaps (":/bitmaps/<id>.png").
class CQtDiagramPainter : public IDiagramPainter {
public:
    explicit CQtDiagramPainter(QPainter& painter) : m_p(painter) {}
    void SetColour(const QColor& colour) override;
    void Segment(int x1, int y1, int x2, int y2) override;
    void Dart(const QPoint points[4]) override;
    int TextWidth(const std::string& text) override;
    int TextHeight() override;
    void Text(int left, int top, const std::string& text, const QColor& colour) override;
    void Icon(int left, int top, int id) override;

private:
    QPainter& m_p;
    QColor m_colour;
};

// What the mouse can hit: 0 a supplier, 1 a demander group, 2 a loop label.
struct CHotSpot {
    int type = 0;
    QRect rect;                          // logical units, inclusive corners as given
    CWaterLoop* loop = nullptr;
    const CSupplier* supplier = nullptr;
    int group = -1;                      // demander group index
    int command = 0, reference = 0;      // the component it stands for (first member for a group)
};

// The colour of a loop type's pipes (types 3, 5, 6 and 7 have their own).
QColor LoopColour(int loopType);

// The arrowhead scale for a zoom factor (printing always half size).
double DartScale(double zoom, bool printing);

struct DrawOptions {
    double zoom = 1.0;
    bool printing = false;
    bool blackBackground = true;
    // The component's display name (command, reference).
    std::function<std::string(int, int)> displayName;
};

class CPlantDrawing {
public:
    CPlantDrawing(const CPlant& plant, const DiagramExtent& extent, const DrawOptions& options)
        : m_plant(plant), m_extent(extent), m_options(options) {}

    // Paints every loop of the main list; the hot spots are made afresh.
    void Draw(IDiagramPainter& painter);
    const std::vector<CHotSpot>& HotSpots() const { return m_hotSpots; }

    void DrawPipe(IDiagramPainter& p, int x1, int y1, int x2, int y2) const;
    // Label centred on x with its top at y; limit < 0 means no limit. When
    // a hot spot is given its rectangle is set around the text and added.
    void DrawLabel(IDiagramPainter& p, const std::string& text, int x, int y, int limit, CHotSpot* spot);
    // The one or two lines a label of that width limit shows.
    static std::vector<std::string> WrapLabel(IDiagramPainter& p, const std::string& text, int limit);

private:
    void DrawLoop(IDiagramPainter& p, CWaterLoop* wl);
    void DrawSuppliers(IDiagramPainter& p, CWaterLoop* wl);
    void DrawDemanders(IDiagramPainter& p, CWaterLoop* wl);
    void DrawLinks(IDiagramPainter& p, CWaterLoop* wl);
    std::string Name(int command, int reference) const;
    int X0(const CWaterLoop* wl) const { return m_extent.W / 2 + wl->x; }
    int Y0(const CWaterLoop* wl) const { return m_extent.H / 2 + wl->y; }
    QColor TextColour() const;

    const CPlant& m_plant;
    const DiagramExtent& m_extent;
    DrawOptions m_options;
    std::vector<CHotSpot> m_hotSpots;
};

}  // namespace diagrams
