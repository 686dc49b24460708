// The tests' application object, made once per test program (offscreen).
#pragma once

#include <QApplication>

namespace tabulotest {

inline QApplication& App() {
    static int argc = 1;
    static char name[] = "tabulo_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

}  // namespace tabulotest
