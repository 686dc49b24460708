// The program's Qt set-up shared by every window: the message box that
// platform::MessageBox shows once the program runs, and the font families the
// screen definitions ask for.
#pragma once

#include "platform/msgbox.h"

#include <QMessageBox>

#include <memory>

class QWidget;

namespace util {

// The family the drawing objects and screen definitions name, and the one it
// is drawn with on this system (shipped by fonts-dejavu-core, with the same
// metrics on every machine).
inline constexpr const char* kDesignFontFamily = "Verdana";
inline constexpr const char* kSubstituteFontFamily = "DejaVu Sans";

// Registers the substitution of kDesignFontFamily by kSubstituteFontFamily.
// Needs a QGuiApplication; may be called more than once.
void RegisterFontSubstitutions();

// Builds (does not show) the box for a request: caption, text, the icon and
// buttons of its style and its default button.
std::unique_ptr<QMessageBox> CreateQtMessageBox(const platform::MessageBoxRequest& request,
                                                QWidget* parent = nullptr);
// The platform answer (IDOK ...) of a clicked button; IDCANCEL when none was.
int QtMessageBoxAnswer(QMessageBox::StandardButton button);

// Installs the Qt box as platform::MessageBox handler: only the program does
// this, tests keep the headless handler or a scripted one. parent gives the
// window the boxes belong to (null: the active window).
void InstallQtMessageBoxHandler(QWidget* parent = nullptr);

}  // namespace util
