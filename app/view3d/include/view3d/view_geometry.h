// The "3-D Geometry" page of the main view: the document's 3-D pieces on a
// VTK render window. Mouse and keys are the page's own: Ctrl+left drag
// turns the camera, Ctrl+right drag zooms and dollies, the release stores
// the camera in the document; P toggles perspective, W/S wireframe and
// surfaces, j and b write snapshots beside the project. Without OpenGL (the
// offscreen platform) the page makes no render window and paints a notice.
#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "util/menu_item.h"
#include "view3d/view_colors.h"
#include "views/view_main_tab.h"

class QMenu;
class QPainter;
class QPrinter;

namespace shell {
class CZq2Doc;
}

namespace view3d {

class C3DColorLegendBar;

// The context menu: one submenu per picked piece (at most nine) holding its
// object's items with ids MakePopupMenuID(position + 1, item, 0), then a
// separator and "Reset Camera" (1001). Ids are the actions' data.
void BuildContextMenu(QMenu& menu, const std::vector<std::string>& pickedNames,
                      const std::vector<std::vector<util::CMenuItem>>& pickedItems);

// The menu items of a component command, as its picked pieces offer them:
// "Properties..." (grayed without a properties dialog or on a small
// screen), a separator, "Select", "Help" (grayed without a help topic); the
// dialog id, tab and help topic they act on.
struct ComponentMenu {
    std::vector<util::CMenuItem> items;
    int dialogId = 0, dialogTab = -1, helpId = 0;
};
ComponentMenu ComponentMenuOf(int command);
// Runs item entry of a component's menu for the component (command,
// reference), with window told of the new active object: Select makes it
// the active data object (code 3); Help opens its topic; Properties makes
// it active and opens its tabbed dialog, or says "Present Modal
// (non-tabbed) Dialog." for a non-tabbed one. False when nothing ran.
bool ExecuteComponentMenuItem(int command, int reference, int entry, QObject* window);

// Which outlines and fills show for a render mode (Manip3DMethod's rule):
// wire hides every fill; with method 0 a camera move shows only the
// outlines of exterior walls and roofs (kinds 4 and 7, also those of
// outline-only objects), and the other outlines return when it ends.
// Method 1 only hides the fills while the camera moves, 2 changes nothing
// (the caller does not switch then). tube/fill: the piece's current
// visibility, changed in place.
void RenderModeVisibility(bool wire, bool moving, int manip3DMethod, int kind, bool outlineOnly, bool& tube,
                          bool& fill);

// The bounds (xmin, xmax, ymin, ymax, zmin, zmax) of the geometry records
// of the document's shown 3-D objects (of the outline-only ones when none
// shows; -1..1 without any), as the scene would have them.
void DocumentBounds(const shell::CZq2Doc& document, double bounds[6]);

// The notice painted where no render window can be made.
const char* NoRenderWindowNotice();

class CViewGeometry : public QWidget, public views::IMainTabPage {
    Q_OBJECT
public:
    explicit CViewGeometry(shell::CZq2Doc* document, QWidget* parent = nullptr);
    ~CViewGeometry() override;
    bool HasRenderWindow() const;
    // Rebuilds the pieces from the document's 3-D objects, keeping the camera.
    void RebuildScene();
    int PieceCount() const;
    // Writes "<project> - 3d-<k>.jpg" / "out.bmp" beside the project; the
    // written path, empty when nothing was written.
    std::string WriteSnapshotJpeg();
    std::string WriteBitmap();
    // The rendered picture (null without a render window).
    // scale: the whole magnification of the window's size it is drawn at
    // in memory (a print's picture).
    QImage RenderedImage(int scale = 1);
    // The printed page: the picture (on white) in the printable rectangle,
    // narrowed by a 1.5-inch margin holding the legend grid (rows py / 4
    // high, from px / 4 down) while the legend shows. px, py: pixels per inch.
    // The picture is the scene drawn in memory at the picture's size / s
    // (the window's render magnified as needed, then fitted to that size).
    void PrintView(QPainter& painter, int px, int py, const QRect& printable);
    // The size of the last printed picture before it was stretched on the page.
    QSize LastPrintPictureSize() const { return m_lastPrintPicture; }
    // WM_ZQ_PRINT: the printer chosen (tests answer it), one page printed.
    // A physical printer without a default printer on the system says "No
    // Default printer has been assigned. Aborting Print..." and prints
    // nothing.
    bool Print();
    static std::function<bool(QPrinter&)>& PreparePrinter();
    // Whether the system has a default printer (tests replace it).
    static std::function<bool()>& HasDefaultPrinter();
    // WM_ZQ_PRINTPREVIEW: the page's print in a preview window (replaceable:
    // the printer, what paints it, the parent); the project tabs refresh at
    // the next draw.
    bool PrintPreview();
    static std::function<void(QPrinter&, const std::function<void(QPrinter*)>&, QWidget*)>& ShowPreview();
    bool PreviewShown() const { return m_previewShown; }
    // Edit Copy: the rendered picture to the clipboard as an image.
    Q_INVOKABLE void OnEditCopy();
    // Shows fills (false) or only outlines (true) for every piece, by the
    // project's Manip3DMethod while the camera moves.
    void SetRenderMode(bool wire);
    bool Wireframe() const;
    bool Moving() const;
    // Whether a piece's outline and fill show (false without a render window).
    bool TubeShown(int piece) const;
    bool FillShown(int piece) const;
    bool PieceHighlighted(int piece) const;
    // The context menu of a right click at a window point: the picked
    // components' submenus, then the page's own entries.
    void BuildPickContextMenu(QMenu& menu, int x, int y);
    // WM_ZQ_ACTIVEOBJECTCHANGED: the document selects the piece of the
    // active data object, which the page then highlights (or, when the
    // object has no piece, the highlight goes).
    void OnActiveObjectChanged();
    // The pieces under a window point (x, y from the top left), nearest
    // first: their references, kinds and names.
    struct Picked {
        int reference = 0, kind = 0;
        std::string name;
    };
    std::vector<Picked> PickAt(int x, int y);
    // The display position (from the top left) of a world point.
    QPoint DisplayPosition(double x, double y, double z);
    // The highlighted piece's reference, 0 for none.
    int HighlightedReference() const;
    // Shows a context menu at a global point and answers the chosen id, 0
    // for none; tests replace it.
    std::function<int(QMenu&, const QPoint&)> execMenu;

    // --- colours, lights, compass, legend -----------------------------------
    // The facet types with their current options and legend flags, the
    // current light set and the axis mode (they last as long as the view).
    const FacetState& State() const { return m_state; }
    // The right-click menu: "Reset Camera", the facet types' colour
    // submenus, "Lighting" and "Axis".
    void BuildPageContextMenu(QMenu& menu);
    // What choosing a context-menu id does (the dialogs open modally).
    void OnContextMenuId(int id);
    // Colours every piece from the current options and refills the legend.
    void ApplyFacetColors();
    // The five lights from the current light set (unchanged without one).
    void ApplyLightSet();
    // Rebuilds the compass for the axis mode and shows or hides it.
    void UpdateCompass();
    // The pieces and the colours applied to them (parallel).
    std::vector<PieceRef> Pieces() const;
    std::vector<PieceColor> AppliedColors() const;
    // The renderer's five lights (camera, top, bottom, left, right); empty
    // without a render window.
    std::vector<double> LightIntensities() const;
    // The renderer's lights' positions, in the renderer's order.
    std::vector<Point3> LightPositions() const;
    // The compass as built, whether it shows, and its labels N, S, E, W:
    // position, scale and visibility (false without a render window).
    const Compass& CompassState() const { return m_compass; }
    bool CompassShown() const;
    bool CompassLabel(int label, Point3& position, double& scale, bool& visible) const;
    // The legend bar (null before the page first shows), whether it is
    // visible and whether the user wants it.
    C3DColorLegendBar* LegendBar() const;
    bool LegendVisible() const;
    bool LegendWanted() const { return m_legendWanted; }
    void ShowColorLegend(bool show);
    // The page is left: the legend's state is remembered and the bar hidden.
    void RememberAndHideLegend() override;

protected:
    // A geometry-change message rebuilds the pieces and keeps the camera.
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Scene;
    shell::CZq2Doc* m_document;
    // Tells whether the document still exists when the page goes.
    QPointer<shell::CZq2Doc> m_documentAlive;
    std::unique_ptr<Scene> m_scene;
    FacetState m_state;
    std::vector<PieceColor> m_colors;
    Compass m_compass;
    // A child of the main frame, which may go first when the program closes.
    QPointer<C3DColorLegendBar> m_legend;
    bool m_legendWanted = true, m_legendRemembered = false, m_legendPlaced = false;
    bool m_previewShown = false;
    // The drag: rotating from Ctrl+left press to release, zooming from
    // Ctrl+right press to release; the last pointer position.
    bool m_rotating = false, m_zooming = false, m_wireframe = false;
    int m_lastX = 0, m_lastY = 0;
    bool m_updatingScene = false;
    QSize m_lastPrintPicture;
    // The selected component (reference, kind) across a build of the
    // document's objects, which drops the selection.
    std::pair<int, int> m_keptSelection{0, -1};
    // Builds the document's 3-D objects when they are not loaded and
    // rebuilds the pieces when they are not those of the scene; true when
    // it rebuilt them.
    bool UpdateScene();
    bool HandleMouse(QEvent* event);
    void SyncHighlight();
    std::vector<Picked> PickInto(int x, int y);
    QObject* NotifyWindow();
    void ShowContextMenu(const QPoint& globalPos, int x, int y);
    // execMenu with the frame's automatic command enabling off meanwhile.
    int TrackMenu(QMenu& menu, const QPoint& globalPos);
    void Render();
    void PlaceLights();
    void BuildCompassActors();
    void PlaceCompassLabels();
    void RefillLegend(bool refill);
};

// The default OpenGL surface format the VTK widget needs; set by the
// program before its application object is made.
void SetDefaultSurfaceFormat();

// Makes the main view's "3-D Geometry" page this view.
void RegisterGeometryPage();

}  // namespace view3d
