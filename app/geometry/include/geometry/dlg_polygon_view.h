// The polygon editor: a resizable dialog around a 2-D view showing the
// shape face, with the view's commands on two toolbars (the mouse modes and
// the drawing's; the edit commands) and the vertex grid (32945) the view
// fills while a shape is edited. Kind 0 edits a polygon of the input model
// ("2-D View Test", command 32940 of the Tools menu). Kind 3 ("Custom
// Window/Door Placement") places the window and door schedules' types on
// the wizard footprint's exterior facets in plan, storey level by level.
// Kind 1 ("Custom Building Footprint") draws the wizard's footprint, kind 2
// ("Custom Building Zoning") its custom zones, with the zone buttons and,
// when the wizard holds another building, the background building combo.
// OK keeps what was saved; when nothing was and the dialog itself switched
// the wizard's custom footprint or zoning on, OK and Cancel switch it off
// again. The window's place is kept under its title's INI section.
#pragma once

#include <QDialog>
#include <QLineF>
#include <QPointF>

#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QPainter;
class QPushButton;
class QRadioButton;
class QToolBar;

namespace shell {
class CMainFrame;
class CZq2Doc;
}  // namespace shell

namespace spread {
class CZqGridCtrl;
}

namespace view2d {

class CView2DGeometry;
class CZqCtrlFloorPlan;
struct stExteriorFacet;

// The opening the placement puts down (set by Assign).
struct PlacementTool {
    bool placing = false;
    float width = 0, height = 0, frameWidth = 0, sill = 0;
    std::string frameType, glassItem, doorType, opaqueDoorType, glassCategory, glassTypeCode;
    int glassIndex = 0;
    bool door = false, opaque = false;
};

class CDlgPolygonView : public QDialog {
    Q_OBJECT
public:
    CDlgPolygonView(shell::CZq2Doc* document, const QString& title, QWidget* parent, int editKind);
    ~CDlgPolygonView() override;
    CView2DGeometry* View() const { return m_view; }
    spread::CZqGridCtrl* Grid() const { return m_grid; }
    QToolBar* MainToolBar() const { return m_main; }
    QToolBar* EditToolBar() const { return m_editBar; }
    // The grid filled from the edited polygon ("%.2f") and shown; emptied
    // and hidden when the edit ends.
    void FillVertexGrid();
    void ClearVertexGrid();
    int EditKind() const { return m_kind; }

    // --- kinds 1 and 2 ----------------------------------------------------------------------
    // Create New Zone (1177) and Delete Active Zone (1178).
    void CreateNewZone();
    void DeleteActiveZone();
    QPushButton* ZoneButton(int i) const { return m_zoneButtons[i]; }
    QComboBox* BackgroundCombo() const { return m_background; }
    // The statistics text under the view ("Floor Coords: " line's place).
    void SetStatisticsText(const QString& text);
    QString StatisticsText() const;
    // The segment texts ("---" fields 33020, 33021).
    void SetSegmentTexts(const QString& delta, const QString& length);
    QLabel* Text(int i) const { return m_texts[i]; }
    bool SetCustomFootprintAtStart() const { return m_setFootprintAtStart; }
    bool SetCustomZoningAtStart() const { return m_setZoningAtStart; }
    // Enables 32951, 32953 and 32954 exactly when the view has a drawing
    // with layers.
    void UpdateLayerButtons();
    // The INI section and key of the saved placement.
    static constexpr const char* kPlacementKey = "Window Size";
    void SavePlacement();
    void RestorePlacement();
    // OK: ends the edit asking (Cancel there keeps the dialog), undoes the
    // custom mark when nothing was kept, bounds the active zone index.
    void accept() override;
    // Cancel: drops unsaved changes without asking and undoes the marks.
    void reject() override;

    // --- kind 3: placing windows and doors on the facets -----------------------
    CZqCtrlFloorPlan* FacetStore() const { return m_store; }
    PlacementTool& Tool() { return m_tool; }
    int CurrentLevel() const { return m_level; }
    void SetLevel(int level);
    QComboBox* WindowList() const { return m_windowList; }
    QComboBox* DoorList() const { return m_doorList; }
    // The footprint's outline (plan), the view's shape in kind 3.
    std::vector<QPointF> FootprintOutline() const;
    // The current level's facet nearest the point within the radius, or -1.
    int FindNearestFacet(float x, float y, float radius) const;
    // The tool's opening on facet k at the released point; true when the
    // facets were written.
    bool PlaceOpening(int k, float x, float y);
    // The opening nearest the point on its nearest facet (selected as the
    // Ctrl rule says), or -1.
    int HitOpening(float x, float y, float radius, int select, int add);
    // Opening i's drawn line in plan units, moved out 3 units for every
    // opening under it.
    QLineF GetOpeningLine(const stExteriorFacet& f, int i) const;
    int StackOffset(const stExteriorFacet& f, int i) const;
    void DrawPlacedOpenings(QPainter& p);
    void DeleteSelectedOpenings();
    void ClearOpeningSelection();
    void OnAssignWindow();
    void OnAssignDoor();
    // The dragged facet and pointer (the pending opening), -1 for none.
    void SetPending(int facet, QPointF plan) {
        m_pendingFacet = facet;
        m_pendingPoint = plan;
    }
    int PendingFacet() const { return m_pendingFacet; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    bool event(QEvent* e) override;
    void done(int result) override;

private:
    void Layout();
    int m_kind = 0;
    CView2DGeometry* m_view = nullptr;
    spread::CZqGridCtrl* m_grid = nullptr;
    QToolBar* m_main = nullptr;
    QToolBar* m_editBar = nullptr;
    QPushButton* m_ok = nullptr;
    QLabel* m_texts[4] = {nullptr, nullptr, nullptr, nullptr};
    QPushButton* m_zoneButtons[2] = {nullptr, nullptr};
    QComboBox* m_background = nullptr;
    QLabel* m_backgroundLabel = nullptr;
    bool m_setFootprintAtStart = false, m_setZoningAtStart = false, m_firstPaint = true, m_building = true;
    bool m_placementSaved = false;
    std::unique_ptr<class VertexGridLink> m_gridLink;
    void CreateBackgroundCombo();
    void BoundZoneIndex(int zones);
    // Kind 3.
    bool CreatePlacementControls(int left, int top, int right);
    void PlaceControls();
    void StartPlacing();
    CZqCtrlFloorPlan* m_store = nullptr;
    PlacementTool m_tool;
    int m_level = 0;
    int m_pendingFacet = -1;
    QPointF m_pendingPoint;
    QComboBox* m_windowList = nullptr;
    QComboBox* m_doorList = nullptr;
    QPushButton* m_placeButtons[4] = {nullptr, nullptr, nullptr, nullptr};  // 1325-1328
    QRadioButton* m_levelButtons[3] = {nullptr, nullptr, nullptr};
    QLabel* m_listCaptions[2] = {nullptr, nullptr};
};

// The wizard's custom window and door placement: the editor of kind 3 on
// the active document ("Custom Window/Door Placement").
void RunWindowDoorPlacementEditor(shell::CMainFrame& frame);

// Command 32940 "&2-D View...": the editor of kind 0 on the active document.
void RegisterPolygonViewCommand(shell::CMainFrame& frame);

}  // namespace view2d
