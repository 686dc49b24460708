// Component-library links of model components and the library-entry writer.
//
// The header is valid C: the functions that take the library classes (C++
// linkage) stand behind __cplusplus.
#pragma once

#include "extora/api.h"
#include "extora/symbol_lists.h"

#ifdef __cplusplus
#include <string>

class CVetraLibrary;

extern "C" {
#endif

// The library of the category (its file in the folder, or KelvoPath); 1 when
// there is one and the model has a library table, else 0.
EXTORA_API int LoadVetraLibraryInfoFromIndex(int category, const char* folder);
// Check mode: TRUE when the component holds a library value (status 3, 4);
// the link stays. Otherwise the link is cleared and every library value
// becomes a user value; TRUE.
EXTORA_API int Extora_CheckForOrBreakLibLink(int command, int component, int checkOnly);
EXTORA_API int Extora_StoreLibLinkData(int command, int component, const char* entryName, int userFlag,
                                       int allKeywords);
EXTORA_API int Extora_GetNumOrResetUserLibLinks(int count);
EXTORA_API int Extora_GetLibLinkIndex(int command, int component);

#ifdef __cplusplus
}  // extern "C"

// ---- The library classes (C++ linkage) --------------------------------------

// Opens the library file through the component-library library; when the
// model takes the file for the first time its entries are copied into the
// model's library table. Answers the library index, -1 on failure.
EXTORA_API int LoadVetraLibraryInfo(const char* path, CVetraLibrary** out, const char* name);
// Appends the component to the library text file as an entry. Answers the
// number of lines the file held plus 1 (the entry's first line), or the
// negative file-exception cause when the file cannot be opened or written.
// objectToDelete is deleted at the end whatever happened.
EXTORA_API int Extora_LibraryWrite(const char* libraryFile, int command, int component, const char* entryName,
                                   const char* commandSuffix, const char* comment1, const char* comment2,
                                   int writeUser, int writeDefaults, int writeKind9and10, int writeLibraryValues,
                                   int writeOptionLists, int unused, CVetraOptionList* objectToDelete,
                                   CVetraOptionList* indexList, int writeKinds11to15);

namespace extora {
// Copies a library's entry names into the model's library table under the
// index given (at most 3,000 entries; more are reported). Answers the count.
EXTORA_API int CopyLibraryToTable(const CVetraLibrary& library, int index);
// Forgets the previous copy (tests; a new model).
EXTORA_API void ResetLibraryCopy();
}  // namespace extora
#endif
