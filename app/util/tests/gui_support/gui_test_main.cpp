// GoogleTest main for widget tests: one QApplication for the whole run, on
// the offscreen platform unless the caller chose another, with the program's
// font substitutions. Message boxes stay headless (no handler is installed).
#include "util/qt_support.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    util::RegisterFontSubstitutions();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
