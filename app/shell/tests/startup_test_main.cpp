// The start-up tests run inside the program's application object.
#include "shell/app_context.h"
#include "shell/zq2_app.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    shell::ResetAppContext();
    shell::CZq2App app(argc, argv);
    return RUN_ALL_TESTS();
}
