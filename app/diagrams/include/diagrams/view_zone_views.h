// The views of the air-side page's zone bars: the features of the active
// ZONE (its diagram window, key 2) and the location of the zones on the
// building's floors (the floors side by side, the shown system's zones grey,
// the active zone's space red; a click makes a zone active).
#pragma once

#include <QAbstractScrollArea>
#include <QPolygon>
#include <QRectF>
#include <QSize>

#include <functional>
#include <string>
#include <vector>

#include "diagrams/view_air_system.h"
#include "platform/typed_arrays.h"

class QMenu;

namespace shell {
class CZq2Doc;
}

namespace diagrams {

// Adds the command and keyword pair to the watch lists unless it is there.
void AddWatchedComKey(platform::CLongArray& commands, platform::CLongArray& keywords, int command, int keyword);

// The space reference of a ZONE (its SPACE keyword); 0 when it names none.
int GetZoneSpace(int zoneReference);

class CViewZoneFeatures : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit CViewZoneFeatures(QWidget* parent = nullptr);
    ~CViewZoneFeatures() override;
    // Makes the icon buttons of the active zone again.
    void Rebuild();
    int ShownZone() const { return m_shownZone; }
    const std::vector<screens::CZqCtrlIconBtn*>& IconButtons() const { return m_controls.buttons; }
    const std::vector<DrawnStatic>& DrawnStatics() const { return m_drawnStatics; }
    const platform::CLongArray& WatchedCommands() const { return m_watchCommands; }
    QColor Background(bool printing) const;
    QImage Render();
    // Prints onto one page titled "Zone Features"; false when not printed.
    bool Print();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void PaintAll(QPainter& painter, bool printing, const QSize& size);
    void Destroy();
    int m_shownZone = -1;
    bool m_built = false;
    DiagramControls m_controls;
    platform::CLongArray m_watchCommands, m_watchKeywords;
    std::vector<DrawnStatic> m_drawnStatics;
};

// Where the floors go in a location window of the height: one scale for
// all, the floors left to right with margins between, each centred
// vertically on the tallest. Extents are the floors' plan rectangles (feet,
// y upwards).
struct LocationLayout {
    double scale = 1;
    double margin = 0;              // plan units
    std::vector<QPointF> origins;   // pixel position of each floor's (min x, max y) corner
    int width = 0;                  // pixels the floors need
};
LocationLayout LayOutFloors(const std::vector<QRectF>& extents, int windowHeight, int scrollBarHeight);

class CViewZoneLocation : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit CViewZoneLocation(shell::CZq2Doc* document, QWidget* parent = nullptr);
    // One space as drawn: its reference, name, zone (0 none), the polygon.
    struct DrawnSpace {
        int space = 0, zone = 0;
        std::string name;
        QPolygon polygon;
        bool grey = false, red = false;
    };
    const std::vector<DrawnSpace>& Spaces() const { return m_spaces; }
    // Reads the floors and spaces again (and the zones they belong to).
    void Reload();
    QColor Background(bool printing) const;
    QImage Render();
    bool Print();  // one page titled "2-D Geometry"
    // Picks at a viewport point: one space makes its zone (if any) active,
    // several ask through the menu. Answers the space picked (0 none).
    int Pick(const QPoint& at);
    // Shows the menu of a multi-hit pick; answers the chosen action or null.
    static std::function<QAction*(QMenu&, const QPoint&)>& ShowPickMenu();
    int SelectedSpace() const { return m_selectedSpace; }
    // Puts the spaces to pick from in place of the document's (until the
    // next reload or paint), for a pick over spaces the project lacks.
    void UseSpaces(std::vector<DrawnSpace> spaces) {
        m_loaded = true;
        m_spaces = std::move(spaces);
    }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Layout();
    void PaintAll(QPainter& painter, bool printing, const QSize& size);
    void ChooseSpace(const DrawnSpace& s);
    shell::CZq2Doc* m_document;
    bool m_loaded = false;
    struct Floor {
        QRectF extent;
        std::vector<std::vector<QPointF>> outlines;
        std::vector<int> spaces;
        std::vector<std::string> names;
    };
    std::vector<Floor> m_floors;
    std::vector<DrawnSpace> m_spaces;
    int m_selectedSpace = 0;
};

}  // namespace diagrams
