// The road tests' process: one application object for the road it runs (the
// program's own class), on the offscreen platform unless another is chosen.
#include "shell/zq2_app.h"
#include "view3d/view_geometry.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    // As the program: the 3-D page's surface format before the application.
    view3d::SetDefaultSurfaceFormat();
    shell::CZq2App app(argc, argv);
    return RUN_ALL_TESTS();
}
