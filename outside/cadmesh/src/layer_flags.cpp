// The project's layer visibility flags of a drawing: DiagData ShowCADLayer
// of a diagram-data object, element = layer index, 1 shown and 0 hidden.
#include "cadmesh/cadmesh.h"

#include "orlimo/orlimo.h"

namespace {

// The diagram-data object (-1: the active one) and the first element's id.
bool FlagsOf(int& diag, long& id, int& elements) {
    // diag is both input and result: the callers go on with the index found here, and id + i is
    // then the element of layer i.
    const int type = ZIV_GetDBComponentID("DiagData");
    if (type <= 0) return false;
    if (diag < 0) diag = ZIV_GetActiveObjectIndex(type);
    id = ZIV_GetDatabaseID("DiagData:ShowCADLayer");
    // Tests the index whichever way it came, given or looked up.
    if (diag < 0 || diag >= ZIV_GetNumObjects(type) || id <= 0) return false;
    elements = ZIV_GetNumElements(id);
    return elements > 0;
}

}  // namespace

int CAutoCadData::InitializeDWGLayerVisibilityFlags(int diag) const {
    long id = 0;
    int elements = 0;
    if (!FlagsOf(diag, id, elements)) return 0;
    int stored = 0;
    // The shorter of layers and elements ends the loop; layers past the last element get no flag
    // stored.
    for (int i = 0; i < GetNumLayers() && i < elements; ++i) {
        const int flag = m_layers[static_cast<std::size_t>(i)].IsVisible() ? 1 : 0;
        if (ZIV_SetBDData(id + i, 0, &flag, 0, diag, ORLIMO_STATUS_USER_DEFINED) >= 0) ++stored;
    }
    return stored;
}

int CAutoCadData::ApplyProjectDWGLayerVisibilityFlags(int diag) {
    long id = 0;
    int elements = 0;
    if (!FlagsOf(diag, id, elements)) return 0;
    int applied = 0;
    for (int i = 0; i < GetNumLayers() && i < elements; ++i) {
        // An element whose status is not above 0 leaves the layer as visible or hidden as it was,
        // and is not counted.
        if (ZIV_GetBDDataStatus(id + i, 0, diag) <= 0) continue;
        int flag = 1;
        if (!ZIV_SetDataInteger(id + i, &flag, 1, -1, diag)) continue;
        m_layers[static_cast<std::size_t>(i)].SetVisibleFlag(flag != 0);
        ++applied;
    }
    return applied;
}

int CAutoCadData::ResetAllDWGLayerVisibilityFlags(int diag) {
    long id = 0;
    int elements = 0;
    if (!FlagsOf(diag, id, elements)) return 0;
    int reset = 0;
    // Goes over every element, not just this drawing's layers, so flags beyond its last layer are
    // reset too.
    for (int i = 0; i < elements; ++i) {
        if (ZIV_GetBDDataStatus(id + i, 0, diag) <= 0) continue;
        int status = 0;
        ZIV_DefaultProperty(id + i, &status, 0, diag);
        ++reset;
    }
    return reset;
}
