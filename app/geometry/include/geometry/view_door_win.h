// The door and window elevation view: one exterior facet as a wall with its
// openings as rectangles; a press selects an opening, a drag moves it or,
// from its 4-pixel border, resizes it, always within the wall and never
// below 0.25 ft. It lives in the custom door and window dialog, which keeps
// the selected opening's fields in step.
#pragma once

#include "geometry/wiz_facets.h"

#include <QAbstractScrollArea>
#include <QPoint>
#include <QRect>

#include <functional>
#include <vector>

namespace view2d {

class CDlgCustomDoorWin;

class CViewDoorWinPlacement : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit CViewDoorWinPlacement(QWidget* parent = nullptr);
    // Scroll sizes 80 x 80; the floor-to-floor (12.0) and floor-to-ceiling
    // (8.5) heights of the wizard shell.
    void OnInitialUpdate();

    void SetDialog(CDlgCustomDoorWin* dialog) { m_dialog = dialog; }
    stExteriorFacet* m_facet = nullptr;
    stExteriorDoorWindow* m_selected = nullptr;
    int m_selectedIndex = -1;
    int m_fitMode = 0;
    int m_skipHover = 0;
    float m_floorToFloor = 12.0f, m_floorToCeiling = 8.5f, m_wallHeight = 12.0f;
    float m_scale = 1.0f;
    int m_originX = 0, m_originY = 0;
    int m_hoverZone = 0;
    bool m_dragging = false;

    // The wall height drawn for the facet: its own or the floor-to-floor.
    float WallHeight() const;
    // Opening i's region after the last draw (empty when none).
    QRect RegionOf(int i) const;
    void UpdateCursor();

    // Where a clamped drag puts the screen pointer (tests record it).
    static std::function<void(const QPoint&)>& SetCursorPos();

    // The view's commands. Save As (57604, also its standard key) is passed
    // on to the frame that owns the dialog, as the program's other views do;
    // true when a frame took it. A press activates the view (it takes the
    // keyboard focus by its strong focus policy, so a field being edited is
    // left and its value taken) before it selects or drags.
    bool OnCommand(int id);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QPoint Scroll() const;
    CDlgCustomDoorWin* m_dialog = nullptr;
    std::vector<QRect> m_regions;
    int m_lastX = 0, m_lastY = 0;
};

}  // namespace view2d
