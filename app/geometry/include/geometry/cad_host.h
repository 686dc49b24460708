// What the CAD drawing dialogs ask of the window that shows the drawing under
// the plan (the 2-D geometry view, or a small host in tests).
#pragma once

#include <vector>

class CAutoCadData;
class QObject;
class QWidget;

namespace shell {
class CZq2Doc;
}

namespace view2d {

class ICadDrawingHost {
public:
    virtual ~ICadDrawingHost() = default;
    // 0 while a component of the building model is edited (the floor-sharing
    // question is asked only then).
    virtual int CadEditKind() const = 0;
    // The DiagData object of the floor shown (-1 none).
    virtual int CadDiagDataIndex() const = 0;
    // The diagram-data index the host keeps as its last one.
    virtual void SetLastDiagDataIndex(int index) = 0;
    virtual int LastDiagDataIndex() const = 0;
    // Binds the document's drawing the diagram data names; the one bound.
    virtual void BindCadDrawing() = 0;
    virtual CAutoCadData* BoundCadDrawing() const = 0;
    // The blink of the selected layers, and one layer drawn normally again.
    virtual void StartCadLayerBlink() = 0;
    virtual void StopCadLayerBlink() = 0;
    virtual void DrawCadLayer(int layer) = 0;
    // The current layer and the selected layers (layer indices).
    virtual int& CurrentCadLayer() = 0;
    virtual std::vector<int>& SelectedCadLayers() = 0;
    // Redraws (now: at once, else on the next paint).
    virtual void RedrawCad(bool now) = 0;
    // The window WM_ZQ_GEOMETRYCHANGED goes to (the dialogs' parent) and the
    // frame WM_ZQ_DATAMODIFIED goes to.
    virtual QWidget* CadWindow() = 0;
    virtual QObject* CadFrame() = 0;
    virtual shell::CZq2Doc* CadDocument() = 0;
};

}  // namespace view2d
