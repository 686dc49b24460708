// Pondwick: what the wizard dialogs keep of the program's data at start-up,
// the help groups of their screens and the building-database CSV summary.
#pragma once

#include "orlimo/shared_types.h"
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
// With rowCounts and tabNames given, each type goes to a file of its own,
// outputBase + " - CSVRpt - <type>.csv", and the two lists receive, per type
// in the definition's order, the file's line count (header included) and
// the type's name. Each file is written as "<name>.part" and renamed when
// whole.
PONDWICK_API int GenerateOrlimoCSVReport(const char* definitionFile, const char* outputBase, std::string& error,
                                         std::vector<unsigned long>* rowCounts, std::vector<std::string>* tabNames);

// Keeps the four zoning identifier records (by reference: the program's
// records never move) for the shell wizard's zoning, skylight, window and
// daylighting screens.
PONDWICK_API void BDWX_SetZoningDatabaseIDs(const Orb_WizardZoningData& zoning, const Orb_WizardSkylightData& skylight,
                                            const Orb_WizardWindowDoorData& windowDoor,
                                            const Orb_WizardDaylightingData& daylighting);
// Keeps the identifiers of the measure-run name, the measure type and the
// baseline measure-run name for the measure-run screens.
PONDWICK_API void BDWX_SetEEMDatabaseIDs(long nameId, long typeId, long baselineNameId);
// Adds a property whose symbol list the dialogs rebuild by themselves
// (refreshed), then the four properties that feed it (0 where a slot is not
// used). A refreshed id given again replaces its entry.
PONDWICK_API void BDWX_AddAutoSymbolListRefreshDBIDs(long refreshed, long feed1, long feed2, long feed3, long feed4);

struct BDWXWizardIdsRecord {
    const Orb_WizardZoningData* zoning = nullptr;
    const Orb_WizardSkylightData* skylight = nullptr;
    const Orb_WizardWindowDoorData* windowDoor = nullptr;
    const Orb_WizardDaylightingData* daylighting = nullptr;
    int zoningCalls = 0;  // how many times the records were handed over
    long eemIds[3] = {0, 0, 0};
    std::vector<std::vector<long>> autoRefresh;  // five ids each
};
// What the calls above kept.
PONDWICK_API const BDWXWizardIdsRecord& BDWX_GetWizardIdsRecord();
// Forgets it (tests).
PONDWICK_API void BDWX_ResetWizardIdsRecord();
