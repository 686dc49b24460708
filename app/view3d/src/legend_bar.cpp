// The colour legend bar of the 3-D view (view3d/legend_bar.h).
#include "view3d/legend_bar.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cmath>

#include "document/facet_colors.h"
#include "spread/grid_ctrl.h"
#include "util/shared_gdi.h"

namespace view3d {

// Shows the facet colours as a floating two-column table, a label and a colour swatch per row.
// FillLegend rebuilds the rows from the stored colour objects of the facet types whose legend is
// on. CalcDynamicLayout then sizes the grid to its content and to the height of the view, so it
// belongs after each fill, which also switches the scroll bars off. SetPrintColors only repaints
// background and text and keeps the rows as they are.
int SwatchByte(float c) {
    const double b = std::trunc(static_cast<double>(c) * 255);
    return b < 0 ? 0 : b > 255 ? 255 : static_cast<int>(b);
}

// Column 125, ten rows of 20 and a view of 100: the width is 125 + 2 + 29 = 156 and the height 200
// + 2 + 4 = 206. Six rows are dropped to reach 86, leaving four visible, and the width grows by
// the scroll bar.
LegendLayout CalcLegendLayout(int column0Width, int rows, int rowHeight, int viewHeight, int scrollBarWidth) {
    constexpr int kBorder = 1;
    LegendLayout l;
    // Column 0, the two borders and 29 (column 1's 25 and its lines).
    int width = column0Width + 2 * kBorder + 29;
    int height = rowHeight * rows + 2 * kBorder + 4;
    l.visibleRows = rows;
    // An empty legend keeps its bare border height of 6 and gets no scroll bar, however low the
    // view is.
    if (viewHeight < height && rows > 0) {
        // Whole rows that fit, with a vertical scroll bar.
        while (l.visibleRows > 0 && height > viewHeight) {
            height -= rowHeight;
            --l.visibleRows;
        }
        l.verticalScrollBar = true;
        width += scrollBarWidth;
    }
    l.size = QSize(width, height);
    return l;
}

C3DColorLegendBar::C3DColorLegendBar(QWidget* parent) : QDockWidget(QStringLiteral("Color Legend"), parent) {
    setObjectName(QStringLiteral("32963"));
    // With no allowed dock area and without the movable feature the bar cannot be docked; it stays
    // a floating window that can be closed.
    setAllowedAreas(Qt::NoDockWidgetArea);
    setFeatures(QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetClosable);
    setFloating(true);
    m_grid = new spread::CZqGridCtrl(this);
    m_grid->setObjectName(QStringLiteral("32964"));
    m_grid->resize(util::X(180), util::Y(200));
    m_grid->SetColumnCount(2);
    m_grid->SetColumnWidthPx(0, util::X(125));
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    setWidget(m_grid);
}

int C3DColorLegendBar::RowCount() const { return m_grid->GetRowCount(); }

// Works in two passes: the first collects the matching objects and counts their rows, so the grid
// is resized once, and the second fills it. Objects of 3 and 2 rows give 5 grid rows, the second
// starting at row 3. A background of 1 means white; other values mean black.
void C3DColorLegendBar::FillLegend(bool refill, const FacetState& state, int background) {
    m_grid->setUpdatesEnabled(false);
    if (refill)
        for (int r = 0; r < m_grid->GetRowCount(); ++r)
            for (int c = 0; c < 2; ++c) {
                m_grid->SetItemText(r, c, "");
                m_grid->SetItemState(r, c, spread::GVIS_READONLY);
            }
    struct Source {
        int object, rows;
    };
    std::vector<Source> sources;
    const int n = shell::FacetColorObjectCount();
    int total = 0;
    for (std::size_t t = 0; t < state.types.size(); ++t) {
        // types, options and legendShown are parallel lists: index t must be valid in all three.
        if (!state.legendShown[t]) continue;
        for (int object = 0; object < n; ++object) {
            int type = 0, option = 0;
            if (!shell::ReadFacetTypeAndOption(object, type, option) || type != state.types[t] ||
                option != state.options[t])
                continue;
            const int rows = shell::ReadRowCount(object);
            sources.push_back({object, rows});
            total += rows;
        }
    }
    m_grid->SetRowCount(total);
    m_grid->SetColumnCount(2);
    const QFont* font = util::GetSharedFont(util::kFontNormal);
    const bool white = background == 1;
    const QColor back = white ? Qt::white : Qt::black, text = white ? Qt::black : Qt::white;
    // The cells get their own background below; the style sheet colours the part of the grid that
    // no cell covers.
    m_grid->setStyleSheet(QStringLiteral("QTableWidget { background-color: %1; }").arg(back.name()));
    int row = 0;
    // Declared outside the loops on purpose: an unreadable row takes over what the row before it
    // left here, even across objects.
    shell::Rgb fill, frame;
    for (const Source& s : sources) {
        for (int k = 0; k < s.rows; ++k, ++row) {
            for (int c = 0; c < 2; ++c) {
                if (font) m_grid->SetItemFont(row, c, *font);
                m_grid->SetItemBkColour(row, c, back);
                m_grid->SetItemFgColour(row, c, text);
            }
            m_grid->SetItemText(row, 0, shell::ReadRowLabel(s.object, k));
            m_grid->SetItemState(row, 0, spread::GVIS_READONLY);
            // The cell type is set before the colours because the swatch colours belong to the new
            // cell object.
            auto* swatch = m_grid->SetCellType<spread::CGridColorCell>(row, 1);
            m_grid->SetItemState(row, 1, 0);
            // A row that cannot be read keeps the previous row's colours.
            shell::ReadRowColors(s.object, k, white ? 1 : 0, fill, frame);
            swatch->m_innerColor = QColor(SwatchByte(fill.r), SwatchByte(fill.g), SwatchByte(fill.b));
            swatch->m_frameColor = QColor(SwatchByte(frame.r), SwatchByte(frame.g), SwatchByte(frame.b));
            swatch->m_text.clear();
            m_grid->SetItemText(row, 1, "");
        }
    }
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setUpdatesEnabled(true);
}

// Column 0 is fitted to its labels first, since CalcLegendLayout needs the final width. One row
// height stands for all rows, taken from row 0 or, in an empty grid, from the header's default.
QSize C3DColorLegendBar::CalcDynamicLayout(int viewHeight) {
    m_grid->SetColumnWidthPx(0, util::X(125));
    m_grid->AutoSizeColumn(0);
    m_grid->SetColumnWidthPx(1, 25);
    const int rowHeight = m_grid->GetRowCount() > 0 ? m_grid->rowHeight(0) : m_grid->verticalHeader()->defaultSectionSize();
    const int scroll = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const LegendLayout l = CalcLegendLayout(m_grid->columnWidth(0), m_grid->GetRowCount(), rowHeight, viewHeight, scroll);
    m_scroll = l.verticalScrollBar;
    m_grid->setVerticalScrollBarPolicy(m_scroll ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The fixed size must be in place before adjustSize, which fits the dock window around it.
    m_grid->setFixedSize(l.size);
    adjustSize();
    return l.size;
}

// Printing forces black text on white whatever the view's background. A second call with printing
// false brings the view's colours back. The swatch colours are not read again, so they stay those
// of the background last passed to FillLegend.
void C3DColorLegendBar::SetPrintColors(bool printing, int background) {
    const bool white = printing || background == 1;
    const QColor back = white ? Qt::white : Qt::black, text = white ? Qt::black : Qt::white;
    for (int r = 0; r < m_grid->GetRowCount(); ++r)
        for (int c = 0; c < 2; ++c) {
            m_grid->SetItemBkColour(r, c, back);
            m_grid->SetItemFgColour(r, c, text);
        }
    m_grid->setStyleSheet(QStringLiteral("QTableWidget { background-color: %1; }").arg(back.name()));
}

}  // namespace view3d
