// The "Vertex Listing" bar (see the header).
#include "geometry/vertex_bar.h"

#include "spread/grid_ctrl.h"
#include "util/shared_gdi.h"

#include <QLabel>
#include <QVBoxLayout>

#include <cstdio>

namespace view2d {

// Shows a polygon's vertices as a numbered X/Y grid in a dock widget, with two coordinate labels
// above it. The grid is first set up with every cell read-only; filling it then opens the
// coordinate cells of the listed vertices and of one blank row after them. Setup and filling take
// the grid as an argument and use no members of the bar, so setup must have run on a grid before
// it is filled. At most 120 vertices are listed.
void CPolygonVertexBar::SetUpVertexGrid(spread::CZqGridCtrl& grid) {
    grid.SetRowCount(kRows);
    grid.SetColumnCount(3);
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(1);
    const int widths[3] = {61, 62, 62};
    for (int c = 0; c < 3; ++c) grid.SetColumnWidthPx(c, util::X(widths[c]));
    const QFont* font = util::GetSharedFont(1);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < 3; ++c) {
            // The shared font may be missing, in which case the cells keep the grid's own font.
            if (font) grid.SetItemFont(r, c, *font);
            grid.SetItemState(r, c, spread::GVIS_READONLY);
            if (c > 0) grid.SetItemFormat(r, c, Qt::AlignCenter);
        }
    grid.SetItemText(0, 1, "X");
    grid.SetItemText(0, 2, "Y");
}

CPolygonVertexBar::CPolygonVertexBar(QWidget* parent) : QDockWidget(QStringLiteral("Vertex Listing"), parent) {
    setObjectName(QStringLiteral("32798"));
    // Qt parent ownership applies: the bar owns body, and body owns the labels and the grid, so
    // none of them is deleted by hand.
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(2, 2, 2, 4);
    m_polygonText = new QLabel(QStringLiteral("Polygon Coords: "), body);
    m_polygonText->setObjectName(QStringLiteral("32928"));
    m_floorText = new QLabel(QStringLiteral("Floor Coords: "), body);
    m_floorText->setObjectName(QStringLiteral("32929"));
    if (const QFont* f = util::GetSharedFont(1)) {
        m_polygonText->setFont(*f);
        m_floorText->setFont(*f);
    }
    m_grid = new spread::CZqGridCtrl(body);
    m_grid->setObjectName(QStringLiteral("32927"));
    SetUpVertexGrid(*m_grid);
    // A permanent vertical bar keeps the width left for the three columns the same however many
    // rows there are.
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_polygonText);
    layout->addWidget(m_floorText);
    // The stretch of 1 gives all spare height to the grid, so the labels keep theirs.
    layout->addWidget(m_grid, 1);
    setWidget(body);
}

void CPolygonVertexBar::FillFromPolygon(const std::vector<QPointF>& vertices, bool clearFirst) {
    FillVertexRows(*m_grid, vertices, clearFirst, "%.1f");
}

// The format must take exactly one double, as it is used for X and Y alike. Without clearFirst,
// rows beyond the new list keep their old text and state, so a shorter list needs it set.
void CPolygonVertexBar::FillVertexRows(spread::CZqGridCtrl& grid, const std::vector<QPointF>& vertices, bool clearFirst,
                                       const char* format) {
    if (clearFirst)
        for (int r = 1; r < kRows; ++r)
            for (int c = 0; c < 3; ++c) {
                grid.SetItemText(r, c, "");
                grid.SetItemState(r, c, spread::GVIS_READONLY);
            }
    // Vertices past the 120th are left out without notice.
    const int n = static_cast<int>(vertices.size() < 120 ? vertices.size() : 120);
    char text[64];
    for (int i = 1; i <= n; ++i) {
        std::snprintf(text, sizeof text, "Vert. %d", i);
        grid.SetItemText(i, 0, text);
        std::snprintf(text, sizeof text, format, vertices[static_cast<std::size_t>(i - 1)].x());
        grid.SetItemText(i, 1, text);
        std::snprintf(text, sizeof text, format, vertices[static_cast<std::size_t>(i - 1)].y());
        grid.SetItemText(i, 2, text);
        // State 0 drops the read-only flag for X and Y; the label in column 0 stays locked.
        grid.SetItemState(i, 1, 0);
        grid.SetItemState(i, 2, 0);
    }
    // The row after the last vertex is opened for typing a new one: 4 vertices open row 5. A full
    // list of 120 has no such row.
    if (n < 120) {
        grid.SetItemState(n + 1, 1, 0);
        grid.SetItemState(n + 1, 2, 0);
    }
}

// Works from the bar's contents rectangle, not from the layout: the top moves down by util::Y(35)
// and the bottom up by 4 pixels.
QRect CPolygonVertexBar::GetChildRect() const {
    QRect r = contentsRect();
    r.setTop(r.top() + util::Y(35));
    r.setBottom(r.bottom() - 4);
    return r;
}

}  // namespace view2d
