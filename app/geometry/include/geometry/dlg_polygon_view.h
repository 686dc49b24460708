// The polygon editor: a resizable dialog around a 2-D view showing the
// shape face, with the view's commands on two toolbars (the mouse modes and
// the drawing's; the edit commands) and the vertex grid (32945) the view
// fills while a shape is edited. Kind 0 edits a polygon of the input model
// ("2-D View Test", command 32940 of the Tools menu).
#pragma once

#include <QDialog>

#include <vector>

class QLabel;
class QPushButton;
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

class CDlgPolygonView : public QDialog {
    Q_OBJECT
public:
    CDlgPolygonView(shell::CZq2Doc* document, const QString& title, QWidget* parent, int editKind);
    CView2DGeometry* View() const { return m_view; }
    spread::CZqGridCtrl* Grid() const { return m_grid; }
    QToolBar* MainToolBar() const { return m_main; }
    QToolBar* EditToolBar() const { return m_editBar; }
    // The grid filled from the edited polygon ("%.2f") and shown; emptied
    // and hidden when the edit ends.
    void FillVertexGrid();
    void ClearVertexGrid();
    int EditKind() const { return m_kind; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void accept() override;

private:
    void Layout();
    int m_kind = 0;
    CView2DGeometry* m_view = nullptr;
    spread::CZqGridCtrl* m_grid = nullptr;
    QToolBar* m_main = nullptr;
    QToolBar* m_editBar = nullptr;
    QPushButton* m_ok = nullptr;
    QLabel* m_texts[2] = {nullptr, nullptr};
};

// Command 32940 "&2-D View...": the editor of kind 0 on the active document.
void RegisterPolygonViewCommand(shell::CMainFrame& frame);

}  // namespace view2d
