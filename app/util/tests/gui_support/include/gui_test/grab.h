// Grabs of widgets for review. A GUI test may save what a widget looks like;
// a reviewer opens the PNG files. No test compares grabs.
#pragma once

#include <string>

class QWidget;

namespace guitest {

// The folder of a test's grabs: $TERMOVA_BIN_DIR/grabs/<test>/ (the current
// folder's grabs/<test>/ when the variable is not set). An empty test name
// means the running GoogleTest test, as "Suite.Name".
std::string GrabFolder(const std::string& test = std::string());

// Saves widget->grab() as <GrabFolder(test)><name>.png, creating the folder.
// Returns the file's path, or an empty text when nothing could be saved.
std::string SaveGrab(QWidget* widget, const std::string& name, const std::string& test = std::string());

}  // namespace guitest
