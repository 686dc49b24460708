// The "3-D Geometry" page of the main view: the document's 3-D pieces on a
// VTK render window. Mouse and keys are the page's own: Ctrl+left drag
// turns the camera, Ctrl+right drag zooms and dollies, the release stores
// the camera in the document; P toggles perspective, W/S wireframe and
// surfaces, j and b write snapshots beside the project. Without OpenGL (the
// offscreen platform) the page makes no render window and paints a notice.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "util/menu_item.h"
#include "views/view_main_tab.h"

class QMenu;

namespace shell {
class CZq2Doc;
}

namespace view3d {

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

protected:
    // A geometry-change message rebuilds the pieces and keeps the camera.
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Scene;
    shell::CZq2Doc* m_document;
    std::unique_ptr<Scene> m_scene;
    bool HandleMouse(QEvent* event);
    void Render();
};

// Makes the main view's "3-D Geometry" page this view.
void RegisterGeometryPage();

}  // namespace view3d
