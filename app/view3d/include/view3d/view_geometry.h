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
    QImage RenderedImage();
    // The printed page: the picture (on white) in the printable rectangle,
    // narrowed by a 1.5-inch margin holding the legend grid (rows py / 4
    // high, from px / 4 down) while the legend shows. px, py: pixels per inch.
    void PrintView(QPainter& painter, int px, int py, const QRect& printable);
    // WM_ZQ_PRINT: the printer chosen (tests answer it), one page printed.
    bool Print();
    static std::function<bool(QPrinter&)>& PreparePrinter();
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
    void showEvent(QShowEvent* event) override;

private:
    struct Scene;
    shell::CZq2Doc* m_document;
    std::unique_ptr<Scene> m_scene;
    FacetState m_state;
    std::vector<PieceColor> m_colors;
    Compass m_compass;
    // A child of the main frame, which may go first when the program closes.
    QPointer<C3DColorLegendBar> m_legend;
    bool m_legendWanted = true, m_legendRemembered = false, m_legendPlaced = false;
    bool HandleMouse(QEvent* event);
    void ShowContextMenu(const QPoint& globalPos);
    void Render();
    void PlaceLights();
    void BuildCompassActors();
    void PlaceCompassLabels();
    void RefillLegend(bool refill);
};

// Makes the main view's "3-D Geometry" page this view.
void RegisterGeometryPage();

}  // namespace view3d
