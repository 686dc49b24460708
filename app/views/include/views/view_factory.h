// Registers the views of this library with the main frame's window factory,
// so the frame makes them in place of its placeholder windows.
#pragma once

#include <string>

class QWidget;

namespace shell {
class CMainFrame;
}

namespace views {

// The window of a class this library makes (null for any other class): the
// main views get their initial update with the frame.
QWidget* CreateViewWindow(const std::string& className, shell::CMainFrame* frame);
void RegisterViewClasses();

}  // namespace views
