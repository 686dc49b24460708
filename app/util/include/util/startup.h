// The start-up steps of the application utilities, in the order the shell
// runs them: the INI paths before the edition is chosen, the edition's INI
// index, then the UI-string table from the setting files/UIStringFile.
#pragma once

#include <string>

namespace util {

enum class Edition { Standard, Refrigeration };

// The default UI-string file of an edition, relative to the program folder.
const char* DefaultUIStringFile(Edition edition);

// Runs the steps. A failed UI-string load shows "Error initializing UI String
// Data." (title "Initialization Error") and returns false: the program stops.
// moduleFileName names the program's file (empty: the running program).
bool InitApplicationUtilities(Edition edition, const std::string& moduleFileName = std::string());

}  // namespace util
