// The QApplication the dialog tests share (offscreen unless set otherwise).
#pragma once

#include <QApplication>

// Reuses an existing QApplication or makes one on the first call. argc and argv are static because
// QApplication refers to them all its life, and the platform must be set before it is built.
inline QApplication& App() {
    static int argc = 1;
    static char name[] = "pondwick_tests";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance())
                                   ? qobject_cast<QApplication*>(QCoreApplication::instance())
                                   : new QApplication(argc, argv);
    return *app;
}
