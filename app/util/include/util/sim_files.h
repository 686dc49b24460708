// The engine listing files of a project's runs: "<project> - <run>.SIM"
// beside the project file. Qt-free, shared by the dialogs that list runs
// (the listing viewer's file choice, the hourly results export).
#pragma once

#include <ctime>
#include <string>
#include <vector>

namespace util {

// Empties the three lists, then lists the listing files of the project at
// projectPath (separator '/' or '\\'): every "*.sim" file, extension in any
// case, in the project's folder whose name starts (case aside) with the
// project file name less its last extension followed by " - ". For each, the
// full path, the run name (the name less that prefix and less ".sim") and the
// last-write time. Files are listed in name order. Returns the number found
// (0 when the folder cannot be read).
int ListProjectSimFiles(const std::string& projectPath, std::vector<std::string>& paths,
                        std::vector<std::string>& runNames, std::vector<std::time_t>& fileTimes);

}  // namespace util
