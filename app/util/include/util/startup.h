// The utilities' own start-up step, run by the application object after the
// INI files are chosen (util::InitINIFilePaths) and the edition is set up:
// the UI-string table from the setting files/UIStringFile.
#pragma once

namespace util {

// Reads files/UIStringFile of the current edition's INI (default: the given
// file, relative to the program folder) and loads the UI-string table. A
// failed load shows "Error initializing UI String Data." (title
// "Initialization Error") and returns false: the program stops.
bool LoadUIStringTableFromSettings(const char* defaultFile);

}  // namespace util
