// The "Vertex Listing" bar (see the header).
#include "geometry/vertex_bar.h"

#include "spread/grid_ctrl.h"
#include "util/shared_gdi.h"

#include <QLabel>
#include <QVBoxLayout>

#include <cstdio>

namespace view2d {

CPolygonVertexBar::CPolygonVertexBar(QWidget* parent) : QDockWidget(QStringLiteral("Vertex Listing"), parent) {
    setObjectName(QStringLiteral("32798"));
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
    m_grid->SetRowCount(kRows);
    m_grid->SetColumnCount(3);
    m_grid->SetFixedRowCount(1);
    m_grid->SetFixedColumnCount(1);
    const int widths[3] = {61, 62, 62};
    for (int c = 0; c < 3; ++c) m_grid->SetColumnWidthPx(c, util::X(widths[c]));
    const QFont* font = util::GetSharedFont(1);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < 3; ++c) {
            if (font) m_grid->SetItemFont(r, c, *font);
            m_grid->SetItemState(r, c, spread::GVIS_READONLY);
            if (c > 0) m_grid->SetItemFormat(r, c, Qt::AlignCenter);
        }
    m_grid->SetItemText(0, 1, "X");
    m_grid->SetItemText(0, 2, "Y");
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_polygonText);
    layout->addWidget(m_floorText);
    layout->addWidget(m_grid, 1);
    setWidget(body);
}

void CPolygonVertexBar::FillFromPolygon(const std::vector<QPointF>& vertices, bool clearFirst) {
    if (clearFirst)
        for (int r = 1; r < kRows; ++r)
            for (int c = 0; c < 3; ++c) {
                m_grid->SetItemText(r, c, "");
                m_grid->SetItemState(r, c, spread::GVIS_READONLY);
            }
    const int n = static_cast<int>(vertices.size() < 120 ? vertices.size() : 120);
    char text[64];
    for (int i = 1; i <= n; ++i) {
        std::snprintf(text, sizeof text, "Vert. %d", i);
        m_grid->SetItemText(i, 0, text);
        std::snprintf(text, sizeof text, "%.1f", vertices[static_cast<std::size_t>(i - 1)].x());
        m_grid->SetItemText(i, 1, text);
        std::snprintf(text, sizeof text, "%.1f", vertices[static_cast<std::size_t>(i - 1)].y());
        m_grid->SetItemText(i, 2, text);
        m_grid->SetItemState(i, 1, 0);
        m_grid->SetItemState(i, 2, 0);
    }
    if (n < 120) {
        m_grid->SetItemState(n + 1, 1, 0);
        m_grid->SetItemState(n + 1, 2, 0);
    }
}

QRect CPolygonVertexBar::GetChildRect() const {
    QRect r = contentsRect();
    r.setTop(r.top() + util::Y(35));
    r.setBottom(r.bottom() - 4);
    return r;
}

}  // namespace view2d
