// Shared by the bound spreadsheet's source files.
#pragma once

#include <QColor>

#include <string>

namespace spread::internal {

// Set once the long-combo-list message has been shown in this run.
extern bool g_longListMessageShown;

std::string UI(int group, int index);
// The status whose colour a cell shows: -1 (the default colour) for the
// name keywords of a valid command.
int ColourStatus(int status, int command, int keyword);
QColor StatusColour(bool notInUse, int status);
bool TextType(int type);

}  // namespace spread::internal
