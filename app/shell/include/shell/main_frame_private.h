// Helpers the main frame's sources share.
#pragma once

#include <string>

namespace shell {

// The menu text of a command (the frame's table, else the document's and
// application's commands).
std::string MenuText(int id);
// The keyword file: [paths] KelvoPath followed by [files] VetraKeyBinFile.
std::string KeywordFilePath();
// Forgets the program's palette (tests create it again).
void ReleaseApplicationPalette();

extern int g_bEnforceInterfaceMode;  // [preferences] EnforceInterfaceMode, read at the first creation
extern int g_bDisplayHelpIDs;        // [preferences] DisplayHelpIDs
extern int g_nNewProjectChoice;      // 2: a plain project (the new-project command reads it)

}  // namespace shell
