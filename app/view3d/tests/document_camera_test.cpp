// The document side of the 3-D view: the stored camera through drags and
// "Reset Camera", and the lookups and picked-component command over the
// document's 3-D objects.
#include <gtest/gtest.h>

#include "document/command_geometry.h"
#include "document/zq2_doc.h"
#include "view3d/view3d_model.h"

namespace {

using namespace view3d;

TEST(View3dDocument, ResetCameraIgnoresTheStoredCameraUntilTheNextDrag) {
    shell::CZq2Doc doc;
    const double bounds[6] = {0, 20, 0, 20, 0, 20};
    ResetToFittedCamera(doc, bounds);
    const shell::DocCamera fitted = doc.m_camera;
    EXPECT_TRUE(doc.m_cameraIsDefault);
    // A Ctrl+left drag 10 right and 5 down, then the release stores it.
    ApplyTurn(doc.m_camera, RotateStep(100, 100, 110, 105));
    doc.SetModifiedFlag(false);
    doc.SaveCameraState();
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(doc.m_cameraIsDefault);
    const float stored = doc.m_position[0];
    EXPECT_NE(stored, static_cast<float>(fitted.position[0]));
    // Reset: back to the fitted default, and applying keeps it.
    ResetToFittedCamera(doc, bounds);
    doc.ApplyCameraState();
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(doc.m_camera.position[i], fitted.position[i]);
    // The camera light follows the camera, the others aim at its focal point.
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(doc.m_lights[0].position[i], fitted.position[i]);
        EXPECT_DOUBLE_EQ(doc.m_lights[3].focalPoint[i], fitted.focalPoint[i]);
    }
    // The next drag stores a camera again.
    ApplyZoom(doc.m_camera, ZoomStep(200, 100, 100, 200));
    doc.SaveCameraState();
    EXPECT_FALSE(doc.m_cameraIsDefault);
    EXPECT_FLOAT_EQ(doc.m_viewAngle, 15);  // zoom 200 / 100 halves 30
}

std::unique_ptr<shell::CVetraObjectData> Object(int kind, std::initializer_list<int> references) {
    auto o = std::make_unique<shell::CVetraObjectData>();
    o->kind = kind;
    for (int r : references) {
        auto p = std::make_unique<shell::CVtkComponentData>();
        p->kind = kind;
        p->reference = r;
        o->pieces.push_back(std::move(p));
    }
    return o;
}

TEST(View3dDocument, LookupsAndThePickedComponentCommand) {
    shell::CZq2Doc doc;
    doc.m_3DObjects.push_back(Object(4, {11, 12}));   // exterior walls (command 10)
    doc.m_3DObjects.push_back(Object(7, {13}));       // roofs, also command 10
    doc.m_3DObjects.push_back(Object(12, {21, 22}));  // windows (command 12)
    EXPECT_EQ(doc.FindObjectByKind(7), doc.m_3DObjects[1].get());
    EXPECT_EQ(doc.FindObjectByKind(5), nullptr);
    EXPECT_EQ(doc.FindComponentPiece(10, 13), doc.m_3DObjects[1]->pieces[0].get());
    EXPECT_EQ(doc.FindComponentPiece(12, 22), doc.m_3DObjects[2]->pieces[1].get());
    EXPECT_EQ(doc.FindComponentPiece(12, 11), nullptr);

    doc.m_pickedComponents = {doc.m_3DObjects[2]->pieces[0].get(), doc.m_3DObjects[0]->pieces[1].get()};
    shell::CVtkComponentData* ran = nullptr;
    int ranEntry = -1;
    doc.m_services.executeMenuItem = [&](shell::CVtkComponentData& p, int entry, QObject*) {
        ran = &p;
        ranEntry = entry;
    };
    // Second picked piece, item 2 ("Select").
    EXPECT_TRUE(doc.DoPickedComponentCommand(202, nullptr));
    EXPECT_EQ(ran, doc.m_pickedComponents[1]);
    EXPECT_EQ(ranEntry, 2);
    EXPECT_EQ(doc.m_selectedComponent, doc.m_pickedComponents[1]);
    // Outside the picked list, or another group: nothing runs.
    ran = nullptr;
    for (int id : {302, 1001, 2})
        EXPECT_FALSE(doc.DoPickedComponentCommand(id, nullptr)) << id;
    EXPECT_EQ(ran, nullptr);
}

}  // namespace
