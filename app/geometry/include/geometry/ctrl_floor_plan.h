// The footprint facet control: the wizard building's footprint drawn with
// its zones and exterior facets, on which the user picks one facet of one
// storey level (kinds 11 ground, 12 middle, 13 top). Prev (1184) and Next
// (1185) step through the level's facets; the level buttons "Ground"
// (1186), "Mid" (1187) and "Top" (1188) follow the number of storeys. Every
// pick sends WM_ZQ_DATAMODIFIED (1, data id) to the parent. The control
// also owns the facets (CZqFacetLevels); the plan placement keeps one that
// is never shown, as its store.
#pragma once

#include "geometry/wiz_facets.h"

#include <QColor>
#include <QPolygon>
#include <QWidget>

#include <vector>

class QPushButton;
class QRadioButton;

namespace view2d {

// What a control is created from (layout units for the place and size).
struct FloorPlanDefinition {
    int id = 203;
    int x = 5, y = 5, width = 310, height = 308;
    QString text;
    long dataId = -1;
    QString label;
    int kind = 11;
};

class CZqCtrlFloorPlan : public QWidget, public CZqFacetLevels {
    Q_OBJECT
public:
    explicit CZqCtrlFloorPlan(QWidget* parent = nullptr);
    // Window, buttons and level buttons from the definition; the data
    // type and help ids of its data id.
    bool CreateFromDefinition(QWidget* parent, const FloorPlanDefinition& def, const QColor& background,
                              int largeFont);

    // The facets built again, and with them the window lines and regions.
    bool BuildFacets() {
        const bool ok = CZqFacetLevels::BuildFacets();
        Rebuild();
        return ok;
    }
    int CurrentLevel() const { return m_level; }
    int CurrentFacetIndex() const { return m_current; }
    int Kind() const { return m_kind; }
    long DataId() const { return m_dataId; }
    QPushButton* PrevButton() const { return m_prev; }
    QPushButton* NextButton() const { return m_next; }
    QRadioButton* LevelButton(int level) const { return level >= 0 && level < 3 ? m_levels[level] : nullptr; }
    // The hit region of facet i of the current level (empty before a paint).
    QPolygon Region(int i) const;
    int HighlightWidth() const { return m_penWidth; }
    // Forget the regions and window coordinates: the next paint rebuilds them.
    void Rebuild() {
        m_rebuild = 1;
        m_regionsBuilt = false;
        update();
    }

    // Prev, Next and the level buttons' actions (what a click does).
    void OnPrev();
    void OnNext();
    void OnLevel(int level);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool event(QEvent* e) override;

private:
    bool BlockedByOverlap();
    void Notify();
    long m_dataId = -1;
    int m_dataType = 0, m_itemHelpId = 0, m_topicHelpId = 0;
    int m_kind = 11;
    QString m_label;
    QColor m_background;
    int m_largeFont = 0;
    std::vector<QPolygon> m_regions;
    std::vector<int> m_regionFacets;
    bool m_regionsBuilt = false;
    QPushButton* m_prev = nullptr;
    QPushButton* m_next = nullptr;
    QRadioButton* m_levels[3] = {nullptr, nullptr, nullptr};
    int m_rebuild = 1;
    int m_saved[3] = {0, 0, 0};
    int m_current = 0;
    int m_level = 0;
    int m_penWidth = 5;
};

// The control as a wizard screen's own kinds 11-13 (KIND lines): the
// footprint of the active shell, its facets built, on the level of the kind,
// bound to the line's property (its data id).
void RegisterFloorPlanControlKinds();

}  // namespace view2d
