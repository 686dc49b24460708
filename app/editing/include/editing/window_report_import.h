// Importing a window program's glazing report into the open project: the
// report becomes an include file holding one GLASS-TYPE-CODE, the project
// imports it, and a GLASS-TYPE referring to the new code is created
// (command 33038 and the project tree's import item, both through
// CMainFrame::ImportWindowReportFile).
#pragma once

#include <functional>
#include <string>

namespace shell {
class CMainFrame;
}

namespace editing {

// The name of the glass type made for an imported glass-type code: the
// code's first 26 characters without trailing blanks, then " GT"; while that
// name is taken, that text followed by a number counting from the number of
// glass types before the import plus one.
std::string ImportedGlassTypeName(const std::string& codeName, int glassTypesBefore,
                                  const std::function<bool(const std::string&)>& taken);

// Registers command 33038 on the frame.
void RegisterWindowReportImport(shell::CMainFrame& frame);

}  // namespace editing
