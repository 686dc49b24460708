// The "2-D Geometry" page of the main view (and "2-D Loads Plan" of the
// loads module). Two faces:
// - the floor plan: the current floor's spaces, walls, windows and doors
//   (the document's 2-D objects) fitted into the window, with the menus of
//   the objects under the pointer;
// - the shape face (input module 1 only): the active space's (or floor's)
//   outline over a grid, fitted, zoomed and panned.
// Each view owns its view state; every handler makes it the current one
// before converting or drawing (view_2d_state.h).
#pragma once

#include <QAbstractScrollArea>
#include <QPointF>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "geometry/buffer_dc.h"
#include "geometry/cad_host.h"
#include "geometry/dlg_auto_plot.h"
#include "geometry/dlg_polygon_view_prop.h"
#include "geometry/geo_data.h"
#include "geometry/kv_polygon.h"
#include "geometry/shape_edit.h"
#include "geometry/view_2d_state.h"
#include "views/view_main_tab.h"

class CAutoCadData;
class QAction;
class QLabel;
class QMenu;
class QPrinter;
class QTimer;
class QToolBar;
class QTimer;

namespace shell {
class CZq2Doc;
}

namespace view2d {

class CPolygonVertexBar;
class CDlgPolygonView;

// What the view asks of the program, replaceable by tests.
struct View2DServices {
    // Shows a popup at a global point and answers the chosen action (null:
    // none). The default runs the menu.
    std::function<QAction*(QMenu&, const QPoint&)> showMenu;
    // The program's automatic enabling of menu items, switched off while a
    // popup is open.
    std::function<void(bool on)> autoMenuEnable;
    // The pointer texts for the status bar.
    std::function<void(const std::string&)> statusText;
    // Sets the printer up for a print (the print dialog by default); false
    // cancels.
    std::function<bool(QPrinter&, QWidget* parent)> setUpPrinter;
    // Shows the print preview of the printer, drawing pages with paint (the
    // preview dialog by default).
    std::function<void(QPrinter&, const std::function<void(QPrinter*)>& paint, QWidget* parent)> showPreview;
    // The drawing's properties dialog after a drawing is opened (the CAD
    // properties dialog when it is installed); answers whether OK.
    std::function<bool(CAutoCadData&, QWidget* parent)> drawingProperties;
};
View2DServices& ViewServices();

class CView2DGeometry : public QAbstractScrollArea,
                        public views::IMainTabPage,
                        public ICadDrawingHost,
                        public CKvPolygonView,
                        public IAutoPlotOwner {
    Q_OBJECT
public:
    explicit CView2DGeometry(shell::CZq2Doc* document, QWidget* parent = nullptr);
    ~CView2DGeometry() override;

    // --- page steps of the main tab view --------------------------------------------
    // Ends shape editing asking, removing every bar, not reporting a cancel
    // (the frame calls it so, by name).
    Q_INVOKABLE void EndPolygonEditing() override { EndPolygonEditing(true, true, nullptr); }
    bool EndPolygonEditing(bool ask, bool removeAllBars, int* cancelled);
    void MarkJustActivated() override { m_justActivated = true; }
    void CreateNavigationToolbar() override { CreateNavigationBar(true); }
    bool CreateNavigationBar(bool doNotFloat);

    // --- commands -------------------------------------------------------------------
    // Runs a command of the view (32897-32926); false for an id it does not
    // handle or a disabled one.
    bool OnCommand(int id);
    CommandContext CommandState() const;
    QAction* Action(int id) const;
    // Applies the command states to the actions (before a menu shows and on
    // the frame's update pass).
    void UpdateCommandStates();

    // --- face, state ---------------------------------------------------------------
    bool ShowsShapeFace() const;
    bool ShapeFaceAvailable() const { return m_shapeFaceAvailable; }
    ViewState& State() { return m_state; }
    const ViewState& State() const { return m_state; }
    int MouseMode() const { return m_mouseMode; }
    int EditState() const { return m_editState; }
    unsigned DisplayFilter() const { return m_filter; }
    bool Details() const;
    double GridResolution() const { return m_gridResolution; }
    double ViewWidth() const { return m_viewWidth; }
    int GridStep() const { return m_gridStep; }
    bool GridShown() const { return m_gridShown; }
    const FloorFit& LastFloorFit() const { return m_floorFit; }
    const shell::PlanTransform& LastPlanTransform() const { return m_plan; }
    // The shape face's polygon (plan units) and the floor polygon around it.
    const std::vector<QPointF>& ShapePolygon() const { return m_shape; }
    const std::vector<QPointF>& FloorPolygon() const { return m_floorPolygon; }
    QToolBar* NavigationBar() const { return m_navBar; }
    CPolygonVertexBar* VertexBar() const { return m_vertexBar; }
    CBufferMemDC& Buffer() { return m_buffer; }
    // The pointer texts written last (status bar, polygon line, floor line).
    const std::string& PointerStatusText() const { return m_statusText; }
    const QString& PolygonLine() const { return m_polygonLine; }
    const QString& FloorLine() const { return m_floorLine; }

    // The floor plan face's objects under a window point, in menu order.
    std::vector<shell::C2DGeoData*> ObjectsAt(QPoint p) const;
    // The popups, as built for a point (tests read them).
    void BuildLeftClickMenu(QMenu& menu, const std::vector<shell::C2DGeoData*>& objects) const;
    void BuildRightClickMenu(QMenu& menu, const std::vector<shell::C2DGeoData*>& objects) const;
    void BuildShapeMenu(QMenu& menu) const;

    // --- drawing, fit, zoom, pan ----------------------------------------------------
    void DrawReferencePoints(QPainter& p, const shell::C2DSpaceGeoData& space);
    void DrawFloor(QPainter& p, bool details, bool region);
    void DrawShape(QPainter& p);
    void DrawShapeBuffered(QPainter& p);
    // Fits the shape face to its polygons; true when it changed.
    bool FitToExtents(bool onlyIfNeeded, bool redraw, bool keepGrid);
    void ApplyGridSettings();
    void ResetView();
    void ZoomBy(double factor);
    void PanBy(QPoint last, QPoint current);
    void OnScrollBy(int dx, int dy);
    // Rebuilds the shape face's polygons from the active component.
    void RebuildPolygons();
    // Prints the floor plan face onto the printer (one page).
    bool PrintTo(QPrinter& printer);
    // Renders the current face into an image of the viewport's size.
    QImage RenderFace();

    // --- the drawing underlay -------------------------------------------------------
    // Binds the drawing the current floor's diagram data names (CADFileComp)
    // among the document's drawings (null: this view's document); without
    // one the view has no underlay.
    void BindCadDrawing(shell::CZq2Doc* document);
    CAutoCadData* CadDrawing() const { return m_cad; }
    // Shows a drawing held elsewhere (the polygon editor's) as the underlay;
    // it stays bound over rebuilds until replaced (null: none held).
    void UseDrawing(CAutoCadData* drawing) { m_cad = m_heldDrawing = drawing; }
    // Command 32903: the file dialog, the read, the new CADFile of the
    // diagram data; true when a drawing was read and bound.
    bool OpenCadDrawing();
    // The scroll range reaches over the drawing's extent.
    void ExtendToDrawing();
    // Plan point of a drawing point (the drawing's scale factor in drawing
    // units per foot, its origin in plan feet; the azimuth is not applied).
    static QPointF DrawingToPlan(const CAutoCadData& d, double x, double y);
    int SnapOrder(int i) const { return m_snapOrder[i]; }
    double ScrollExtent(int axis) const { return m_extent[axis]; }
    // The layers the layers dialog highlights (their names).
    std::vector<std::string> m_highlightedLayers;

    // The blink of the highlighted layers (300 ms ticks).
    void StartLayerBlink();
    void StopLayerBlink();
    int BlinkTicks() const { return m_blinkTicks; }

    // --- the drawing dialogs (view_2d_cad.cpp) ---------------------------------------
    // Commands 32906 and 32907: "CAD Drawing Properties" and "CAD Drawing
    // Layers" on the bound drawing (the properties service when one is set).
    bool RunCadPropertiesDialog();
    bool RunCadLayersDialog();
    int CadEditKind() const override { return 0; }
    int CadDiagDataIndex() const override { return DiagDataIndex(); }
    void SetLastDiagDataIndex(int index) override { m_lastDiagIndex = index; }
    int LastDiagDataIndex() const override { return m_lastDiagIndex; }
    void BindCadDrawing() override { BindCadDrawing(nullptr); }
    CAutoCadData* BoundCadDrawing() const override { return m_cad; }
    void StartCadLayerBlink() override;
    void StopCadLayerBlink() override { StopLayerBlink(); }
    void DrawCadLayer(int layer) override;
    int& CurrentCadLayer() override { return m_currentCadLayer; }
    std::vector<int>& SelectedCadLayers() override { return m_selectedCadLayers; }
    void RedrawCad(bool now) override;
    QWidget* CadWindow() override { return this; }
    QObject* CadFrame() override;
    shell::CZq2Doc* CadDocument() override { return m_document; }
    bool BlinkPhase() const { return m_blinkPhase; }

    // --- shape editing (view_2d_edit.cpp) --------------------------------------------
    // The polygon an edit changes (the active FLOOR's, SPACE's or POLYGON's
    // outline, in floor coordinates for a space shown in its floor), and the
    // stored form it is written back through. Null outside the shape face.
    CKvPolygon* EditPolygon() const { return m_edit; }
    CKvPolygon* BasePolygon() const { return m_base.get(); }
    // Checks and writes the edited polygon (the shape errors in a box);
    // true when written.
    bool SaveEditedPolygon();
    // Snaps a window point by the snap order (codes 1 drawing vertices, 2
    // polygon vertices, 3 grid); true with the snapped plan point.
    bool SnapPoint(QPoint& window, QPointF& plan);
    // The snap radii in plan units and the order (the defaulting rule list
    // first, then the diagram data).
    void ApplySnapSettings(double drawingRadius, double polygonRadius);
    double DrawingSnapRadius() const { return m_drawingSnapRadius; }
    double PolygonSnapRadius() const { return m_polygonSnapRadius; }
    void SetSnapOrder(int a, int b, int c) { m_snapOrder[0] = a, m_snapOrder[1] = b, m_snapOrder[2] = c; }
    QToolBar* EditingBar() const { return m_editBar; }
    QToolBar* AddVertexBar() const { return m_addBar; }
    // The polygons snap code 2 looks at: the floor's outline and the other
    // spaces of the floor (floor coordinates).
    CKvPolygon* ModelPolygon() const { return m_model.get(); }
    const std::vector<std::unique_ptr<CKvPolygon>>& FloorChildren() const { return m_floorChildren; }
    // The drag's automatic scroll (50 ms steps while the pointer stays in
    // the window's outer 5 %).
    bool AutoScrolling() const;
    // Hosted in the polygon editor: the shape face only, no navigation bar,
    // the editor's grid in place of the editing bars.
    void SetHost(CDlgPolygonView* host);
    CDlgPolygonView* Host() const { return m_host; }
    // --- the wizard's footprint and zones (view_2d_wizard.cpp) ----------------------
    // Hosted in kind 1 (the footprint) or 2 (the custom zones).
    bool WizardKind() const;
    // Loads what a wizard kind edits: the footprint or the active zone (a
    // new zone when the active index is past the zones) as base and edit
    // polygon, the footprint as model polygon, the other zones and the
    // background building; the edit is on at once.
    void LoadWizardPolygons(bool force);
    // The zone number the base holds in kind 2 (0 in kind 1).
    int ZoneNumber() const { return m_zoneNumber; }
    const std::vector<std::unique_ptr<CKvPolygon>>& ZonePolygons() const { return m_zones; }
    const std::vector<std::unique_ptr<CKvPolygon>>& BackgroundPolygons() const { return m_background; }
    // Kind 2: makes zone n active (-1: a new zone after the others); unsaved
    // changes of the edited zone are saved first without asking, and a
    // failed save stops the switch.
    bool SetActiveZone(int n);
    // The zone (1-based) whose outline holds the plan point, the edited one
    // aside; 0 for none.
    int ZoneAt(double x, double y) const;
    // The statistics text of the edit ("Footprint Stats: ..." or the zones').
    std::string ShapeStatsText() const;
    void UpdateShapeStats();

    // --- view properties (command 32908, dlg_polygon_view_prop.cpp) -------------------
    PolygonViewProperties ViewProperties() const;
    bool RunViewPropertiesDialog();
    // Applies the dialog's values (the snap order already set by it; the
    // order before the dialog decides which elements are written).
    void ApplyViewProperties(const PolygonViewProperties& values, const int oldOrder[3]);
    double ClientPlanWidth() const { return m_clientPlan[0]; }
    double ClientPlanHeight() const { return m_clientPlan[1]; }
    // CKvPolygonView
    ViewState& PolygonViewState() override { return m_state; }
    QWidget* PolygonWindow() override { return this; }

    // --- auto-plot (view_2d_autoplot.cpp) ----------------------------------------------
    // Opens the control centre below the toolbar over the bound drawing
    // (a second start activates it); false without a drawing.
    bool StartAutoPlot();
    // Deletes the plot and forgets the control centre.
    void EndAutoPlot() override;
    CDlgAutoPlot* AutoPlotDialog() const { return m_autoPlotDlg; }
    C2DAutoPlot* AutoPlot() const;
    bool AutoPlotRunning() const override { return m_autoPlotDlg != nullptr; }
    // A left click in auto-plot mode at a window point, by stage.
    void AutoPlotClick(QPoint at);
    // The context menu's auto-plot items 12-18 and what they do at a window point.
    // The items' enabling follows what lies under the window point.
    void BuildAutoPlotMenu(QMenu& menu, QPoint at) const;
    void AutoPlotMenuCommand(int item, QPoint at);
    // The search radius of a click: 20 window pixels in drawing units.
    double AutoPlotClickRadius() const;
    // IAutoPlotOwner
    int AutoPlotStage() const override { return m_autoPlotStage; }
    void SetAutoPlotStage(int stage) override { m_autoPlotStage = stage; }
    void RedrawAutoPlot() override { viewport()->update(); }
    void ClearEditPolygon() override;
    void AddEditVertex(double x, double y) override;
    void RefreshVertexLists() override { RefillVertexList(); }
    void CreateNewZone() override;
    void DeleteActiveZone() override;
    std::string AutoPlotProjectPath() const override;

    // Buffered drawing during drags ([preferences] Buffered2DPolygonView).
    bool m_bufferedDrags = true;
    bool m_dragging = false;

protected:
    bool event(QEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* e) override;
    void timerEvent(QTimerEvent* e) override;

private:
    void PaintViewport(QPainter& p);
    void PaintFloorPlan(QPainter& p, QSize size, bool printing);
    void OnMouse(QMouseEvent* e);
    // The window and door placement's presses, drags and releases (the
    // editor of kind 3); true when the event was the placement's.
    bool PlacementMouse(QMouseEvent* e);
    void OnDoubleClick(QMouseEvent* e);
    void FloorPlanLeftClick(QPoint at, QPoint global);
    void FloorPlanRightClick(QPoint at, QPoint global);
    void ShapeRightClick(QPoint at, QPoint global);
    void WritePointerTexts(QPoint at);
    void ClearPointerTexts();
    void WriteSegmentTexts();
    void OnActiveObjectChanged();
    void OnPrint();
    void OnPrintPreview();
    void FloatNavigationBar();
    void SetMouseMode(int mode);
    void StartEditing();
    void ReactivateComponent();
    void LoadEditPolygons();
    void RefillVertexList();
    void DestroyEditingBars(bool now);
    bool CreateEditingBars();
    void EditPress(QMouseEvent* e);
    void EditMove(QMouseEvent* e);
    void EditRelease(QMouseEvent* e);
    void EditDoubleClick(QMouseEvent* e);
    void AutoScrollStep();
    void StopAutoScroll();
    void DragTo(QPoint at);
    bool OnEditCommand(int id);
    void AddVertexByAngleDistance();
    void ShowShapeError(int code);
    bool SaveBoxAsPolygon();
    void ApplyCursor();
    void OnScrollEnd();
    void ApplyScrollSizes();
    void CreateActions();
    QAction* RunMenu(QMenu& menu, const QPoint& global);
    shell::C2DFloorGeoData* CurrentFloor() const;
    void SelectObject(shell::C2DGeoData* object);
    // The DiagData object the active floor names (-1 none).
    int DiagDataIndex() const;
    double ReadDiag(const char* property, double fallback) const;
    void WriteDiag(const char* property, double value, bool unlessStatus7);

    shell::CZq2Doc* m_document;
    ViewState m_state;
    bool m_shapeFaceAvailable = false;
    bool m_floatBarAtFirstDraw = false;
    bool m_justActivated = false;
    unsigned m_filter = 7;
    int m_mouseMode = 1;
    bool m_cadOnly = false;
    QPoint m_lastPoint;
    bool m_moved = false;
    bool m_pressed = false;
    int m_editState = 0;
    bool m_recompute = true, m_rebuild = true;
    bool m_showParentFloor = true, m_showChildSpaces = true;
    int m_lastCommand = -1, m_lastReference = -1, m_lastFloor = -1;
    int m_selectedSpace = -1;
    double m_gridResolution = -9999, m_viewWidth = -9999, m_unitsPerPixel = 0;
    int m_gridStep = 0;
    bool m_gridShown = true, m_gridEnabled = true;
    double m_clientPlan[2] = {0, 0};
    double m_extent[2] = {0, 0};
    int m_scrollSize[2] = {0, 0};
    QPointF m_viewCentre;
    std::vector<QPointF> m_shape, m_floorPolygon;
    std::vector<std::vector<QPointF>> m_children;
    int m_shapeReference = 0;
    FloorFit m_floorFit;
    ShapeFit m_fitFallback;  // the last fit, for a floor without diagram data
    shell::PlanTransform m_plan;
    CBufferMemDC m_buffer;
    QToolBar* m_navBar = nullptr;
    CPolygonVertexBar* m_vertexBar = nullptr;
    std::vector<QAction*> m_actions;
    int m_blinkTimer = 0;
    int m_blinkTicks = 0;
    bool m_blinkPhase = false;
    bool m_printing = false;
    bool m_disabled = false;  // while a drawing file is being opened
    QTimer* m_scrollEnd = nullptr;
    CAutoCadData* m_cad = nullptr;
    CAutoCadData* m_heldDrawing = nullptr;
    std::unique_ptr<CAutoCadData> m_ownDrawing;  // read without a document
    CDlgAutoPlot* m_autoPlotDlg = nullptr;
    int m_autoPlotStage = 0;
    void SetCadMappings();
    // The drawing point of a window point and the click radius; false without a plot.
    bool AutoPlotPoint(QPoint at, double& x, double& y, double& radius);
    void DrawAutoPlotLayer(QPainter& p);
    int m_lastDiagIndex = -1;
    int m_currentCadLayer = -1;
    std::vector<int> m_selectedCadLayers;
    int m_snapOrder[3] = {2, 3, 0};
    void WriteCadPlacement(bool scaleToo);
    bool m_inScroll = false;
    std::string m_statusText;
    QString m_polygonLine, m_floorLine;
    // Shape editing.
    std::unique_ptr<CKvPolygon> m_base, m_model, m_spaceInFloor;
    std::vector<std::unique_ptr<CKvPolygon>> m_floorChildren;
    CKvPolygon* m_edit = nullptr;
    int m_placeFacet = -1;  // the facet a placement drag runs along
    QToolBar* m_editBar = nullptr;
    QToolBar* m_addBar = nullptr;
    double m_drawingSnapRadius = 0.5, m_polygonSnapRadius = 0.5;
    bool m_dragArmed = false, m_skipRelease = false, m_clickedSelected = false, m_selectionChanged = false;
    bool m_snapped = false;
    QPointF m_snappedPlan;
    QPoint m_snappedWindow;
    QTimer* m_autoScroll = nullptr;
    CDlgPolygonView* m_host = nullptr;
    QPoint m_autoScrollPointer;
    QPoint m_menuPoint;  // where the shape face's menu was asked for
    // Undoes the last save that turned a BOX outline into a POLYGON.
    std::function<bool()> m_restoreBox;
    void RestoreBox();
    void ReloadModelGeometry();
    std::vector<std::unique_ptr<CKvPolygon>> m_zones, m_background;
    int m_zoneNumber = -1;
    void LoadBackgroundShell();
    std::unique_ptr<CKvPolygon> StandardFootprintPolygon();
    // Kind 2: a new zone for a base past the stored zones; false after the
    // shape error when it cannot be made.
    bool CreateZoneForSave();
public:
    int m_autoScrollSteps = 0;  // steps of the drag's automatic scroll so far
};

// Makes the main view's "2-D Geometry" and "2-D Loads Plan" pages this view.
void RegisterPlanPage();

}  // namespace view2d
