// The 2-D view as the host of the drawing dialogs: commands 32906 and 32907,
// the blink of the layers the layers dialog selects.
#include <QApplication>

#include "cadmesh/cadmesh.h"
#include "geometry/dlg_acad_layer_list.h"
#include "geometry/dlg_acad_prop.h"
#include "geometry/view_2d_geometry.h"

namespace view2d {

// Runs the two modal drawing dialogs on m_cad, repaints the viewport afterwards and reports
// whether the user accepted. Neither dialog opens without a drawing. For the blink,
// StartCadLayerBlink turns the layer indices in m_selectedCadLayers into names in
// m_highlightedLayers, and StartLayerBlink takes over from there.
bool CView2DGeometry::RunCadPropertiesDialog() {
    if (!m_cad) return false;
    if (ViewServices().drawingProperties) {
        const bool ok = ViewServices().drawingProperties(*m_cad, this);
        if (ok) viewport()->update();
        return ok;
    }
    CDlgAcadProp dialog(m_cad, this, this);
    const bool ok = dialog.exec() == QDialog::Accepted;
    BindCadDrawing(nullptr);
    UpdateCommandStates();
    if (ok) viewport()->update();
    return ok;
}

bool CView2DGeometry::RunCadLayersDialog() {
    if (!m_cad || m_cad->GetNumLayers() == 0) return false;
    CDlgAcadLayerList dialog(m_cad, this, this);
    const bool ok = dialog.exec() == QDialog::Accepted;
    // Emptied on cancel as well as on accept, so no layer stays highlighted once the dialog has
    // closed.
    m_selectedCadLayers.clear();
    m_highlightedLayers.clear();
    viewport()->update();
    return ok;
}

void CView2DGeometry::StartCadLayerBlink() {
    m_highlightedLayers.clear();
    // An index without a layer adds no name.
    for (int layer : m_selectedCadLayers)
        if (const CAutoCadLayer* l = m_cad ? m_cad->GetLayer(layer) : nullptr) m_highlightedLayers.push_back(l->GetName());
    StartLayerBlink();
}

void CView2DGeometry::DrawCadLayer(int) { viewport()->update(); }

void CView2DGeometry::RedrawCad(bool now) {
    // repaint() draws before it returns, update() only queues a paint event.
    if (now)
        viewport()->repaint();
    else
        viewport()->update();
}

QObject* CView2DGeometry::CadFrame() { return window(); }

}  // namespace view2d
