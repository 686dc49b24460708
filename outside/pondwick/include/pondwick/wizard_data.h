// Pondwick: what the wizard dialogs keep of the program's data at start-up,
// the help groups of their screens and the building-database CSV summary.
#pragma once

#include "pondwick/pondwick.h"

#include <string>
#include <vector>

// Prepares the combo boxes' identifier lists; a problem is described in error
// (empty when there is none).
PONDWICK_API void BDWX_InitializeComboboxDBIDs(std::string& error);
// Keeps the wizard screens file, the tool-tips file, the graphics folder and
// the screens folder.
PONDWICK_API void BDWX_ScreenData(const char* screensFile, const char* toolTipsFile, const char* graphicsFolder,
                                  const char* screensFolder);
// Keeps the identifiers of the shell wizard's footprint, X, Y and orientation.
PONDWICK_API void BDWX_SetFloorPlanDatabaseIDs(int footprint, int x, int y, int orientation);

struct BDWXScreenDataRecord {
    std::string screensFile, toolTipsFile, graphicsFolder, screensFolder;
    int floorPlanIds[4] = {0, 0, 0, 0};
    bool comboboxDBIDsInitialised = false;
};
// What the calls above kept.
PONDWICK_API const BDWXScreenDataRecord& BDWX_GetScreenDataRecord();

// The help items of a wizard screen's help group: fills ids and titles,
// returns their count. No wizard screen defines help groups yet: 0.
PONDWICK_API int BDWX_GetHelpGroupItemInfo(int group, std::vector<long>& ids, std::vector<std::string>& titles);

// Writes outputBase + ".csv": for each object type the definition names, a
// header line of its "Type:Property" columns and one line per object of the
// type with the values. The definition lists one "Type:Property" per line
// (";" starts a comment). 1 on success; 0 with error set (a definition that
// cannot be read, a column naming nothing, an output that cannot be written).
PONDWICK_API int GenerateOrlimoCSVReport(const char* definitionFile, const char* outputBase, std::string& error,
                                         void* reserved1, void* reserved2);
