// The extended error codes of the common dialogs (file, print, font, find)
// and their one-sentence descriptions, shown when a dialog reports one.
#pragma once

namespace platform {

constexpr unsigned long PDERR_NODEVICES = 4103;
constexpr unsigned long PDERR_NODEFAULTPRN = 4104;

// The description of a code (with its closing blank), or nullptr for 0 and
// for every code that is not a common dialog's.
const char* CommonDialogErrorText(unsigned long code);

// Shows the description of the code in a message box with this caption;
// code 0 (the user cancelled) and unknown codes show nothing. True when a box showed.
bool ShowCommonDialogError(unsigned long code, const char* caption);

}  // namespace platform
