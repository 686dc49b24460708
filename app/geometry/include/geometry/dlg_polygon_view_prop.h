// "Polygon View Properties" (command 32908 of the 2-D view): the view's
// lower-left origin, its total and viewable extents, the grid (shown,
// resolution), the two snap ranges and the snap priorities of drawing
// vertices, polygon vertices and the grid. The priority lists keep distinct
// ranks: a list set to a rank another list shows pushes that one to the
// next rank ("3rd" to "No Snap"), which may push a third in turn.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace view2d {

class CView2DGeometry;

// Ranks 0 (no snap) .. 3 of the three lists: 0 drawing, 1 polygon, 2 grid.
// List `changed` was set to its rank; the others are moved as the rule says.
void KeepSnapRanksDistinct(int ranks[3], int changed);
// The snap order (codes 1 drawing, 2 polygon, 3 grid, 0 none, by slot) of
// the ranks, and the ranks of an order.
void SnapOrderFromRanks(const int ranks[3], int order[3]);
void RanksFromSnapOrder(const int order[3], int ranks[3]);

struct PolygonViewProperties {
    double drawingSnap = 0.5, polygonSnap = 0.5;
    double originX = 0, originY = 0;
    bool gridShown = true;
    double gridResolution = 1;
    double totalX = 100, totalY = 100, viewX = 100, viewY = 100;
    int snapOrder[3] = {2, 3, 0};
    bool drawingHasLayers = false;
};

// The first value that breaks the dialog's rules ("Please enter a number
// larger than 0.000000." for a total of 0 or less, the range message for a
// viewable extent outside 1 .. total): the field's id and the text; 0 when
// all hold.
int CheckViewProperties(const PolygonViewProperties& p, std::string* message);

class CDlgPolygonViewProp : public QDialog {
    Q_OBJECT
public:
    enum {
        kOriginX = 1081, kOriginY = 1082, kTotalX = 1083, kTotalY = 1084, kViewX = 1085, kViewY = 1086,
        kShowGrid = 1030, kGridResolution = 1087, kDrawingSnap = 1088, kPolygonSnap = 1089,
        kCadRank = 1090, kPolygonRank = 1091, kGridRank = 1092
    };
    CDlgPolygonViewProp(const PolygonViewProperties& values, QWidget* parent, CView2DGeometry* view = nullptr);
    const PolygonViewProperties& Values() const { return m_values; }
    QLineEdit* Edit(int id) const;
    QComboBox* Rank(int i) const { return m_ranks[i]; }

    void accept() override;

private:
    void RankChanged(int list);
    PolygonViewProperties m_values;
    CView2DGeometry* m_view;
    QComboBox* m_ranks[3] = {nullptr, nullptr, nullptr};
    QCheckBox* m_grid = nullptr;
    bool m_settingRanks = false;
};

}  // namespace view2d
