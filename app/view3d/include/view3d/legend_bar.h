// The colour legend of the 3-D view: a floating bar "Color Legend" (object
// name 32963; docking disabled) holding a two-column grid (id 32964): for
// every facet type whose legend is shown, the rows of its current colour
// option, each a label and a swatch in the row's fill and frame colours for
// the current background.
#pragma once

#include <QDockWidget>
#include <QSize>

#include "view3d/view_colors.h"

namespace spread {
class CZqGridCtrl;
}

namespace view3d {

// A colour component as the swatch takes it: x 255 truncated.
int SwatchByte(float c);

// What the bar wants to be: column 0's width after fitting, the number of
// rows, the default row height, the view's height and the scroll bar width.
struct LegendLayout {
    QSize size;
    int visibleRows = 0;
    bool verticalScrollBar = false;
};
LegendLayout CalcLegendLayout(int column0Width, int rows, int rowHeight, int viewHeight, int scrollBarWidth);

class C3DColorLegendBar : public QDockWidget {
    Q_OBJECT
public:
    explicit C3DColorLegendBar(QWidget* parent);
    // Rebuilds the grid from the colour schemes (refill: the existing cells
    // emptied first).
    void FillLegend(bool refill, const FacetState& state, int background);
    int RowCount() const;
    spread::CZqGridCtrl* Grid() const { return m_grid; }
    // The size the bar wants beside a view of that height (and applies it).
    QSize CalcDynamicLayout(int viewHeight);
    // Grid colours for printing (white, black text) and back.
    void SetPrintColors(bool printing, int background);

private:
    spread::CZqGridCtrl* m_grid = nullptr;
    bool m_scroll = false;
};

}  // namespace view3d
