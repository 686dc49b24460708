// The "Vertex Listing" bar (32798) shown at the frame's side while a shape is
// edited: the grid of the polygon's vertices (32927: a header row and up to
// 120 vertex rows, columns vertex, X, Y) and the two pointer text lines
// "Polygon Coords: " (32928) and "Floor Coords: " (32929).
#pragma once

#include <QDockWidget>
#include <QPointF>
#include <QRect>

#include <vector>

class QLabel;

namespace spread {
class CZqGridCtrl;
}

namespace view2d {

class CView2DGeometry;

class CPolygonVertexBar : public QDockWidget {
    Q_OBJECT
public:
    static constexpr int kRows = 121;
    explicit CPolygonVertexBar(QWidget* parent = nullptr);

    // Row i (1-based) shows "Vert. i" and the vertex's x and y ("%.1f"),
    // its X and Y cells editable; with fewer than 120 vertices the next
    // row's X and Y are editable too (typing there adds a vertex). clear
    // first empties every row and makes it read-only.
    void FillFromPolygon(const std::vector<QPointF>& vertices, bool clearFirst);
    // The 121 x 3 vertex grid's set-up (header "X", "Y", read-only rows)
    // and its rows (coordinates in the format), shared with the polygon editor.
    static void SetUpVertexGrid(spread::CZqGridCtrl& grid);
    static void FillVertexRows(spread::CZqGridCtrl& grid, const std::vector<QPointF>& vertices, bool clearFirst,
                               const char* format);
    // The client rectangle less the room of the two text lines and borders.
    QRect GetChildRect() const;

    spread::CZqGridCtrl* Grid() const { return m_grid; }
    QLabel* PolygonText() const { return m_polygonText; }
    QLabel* FloorText() const { return m_floorText; }
    CView2DGeometry* m_view = nullptr;

private:
    spread::CZqGridCtrl* m_grid = nullptr;
    QLabel* m_polygonText = nullptr;
    QLabel* m_floorText = nullptr;
};

}  // namespace view2d
