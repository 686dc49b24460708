/* Formvane: the screen-definition library.
 *
 * Four definition sets live in the library for the life of the process:
 * kind 0 the dialog definitions (screen-key store), kind 1 the air-system
 * diagram definitions, kind 2 the picture identifiers, kind 3 the
 * input-language defaults. Each is read from its text file and cached in a
 * binary file beside it; a later load reads the cache while its header still
 * names the same text file and keyword file (name without folder, compared
 * without regard to case, modification time to the second, size).
 *
 * Loads answer TRUE (1) or FALSE (0). The owner is an opaque handle: with
 * one the required-files message carries the kind's caption, without one
 * the application's title. Messages go through the platform's message-box
 * hook. Object results point into the library's stores and stay valid until
 * the next load of the same kind; the caller never frees them.
 *
 * A cache that cannot be written (a read-only folder) leaves the load good;
 * a damaged cache is read again from the text. Both leave a line in the
 * load log (formvane::LoadLog()).
 *
 * The header is valid C; the C++ additions stand behind __cplusplus. */
#pragma once

#include "formvane/screen_data_fwd.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Loading. */
FORMVANE_API int Formvane_ReadDialogDefinitions(const void* owner, const char* keywordFile, const char* textFile,
                                                const char* cacheFile, int alwaysParse, int checkUniqueIDs);
FORMVANE_API int Formvane_ReadAirSystemDiagramDefinitions(const void* owner, const char* keywordFile,
                                                          const char* textFile, const char* cacheFile,
                                                          int alwaysParse);
FORMVANE_API int Formvane_ReadPictureIDDefinitions(const void* owner, const char* keywordFile, const char* textFile,
                                                   const char* cacheFile, int alwaysParse);
FORMVANE_API int Formvane_ReadDefaultsFile(const void* owner, const char* keywordFile, const char* textFile,
                                           const char* cacheFile, int alwaysParse);

/* Look-ups. */
FORMVANE_API int Formvane_GetPropertiesDialogID(int* tab, int command);
FORMVANE_API int Formvane_GetTabbedDialog(CSKTabDlgSheet** out, int id);
FORMVANE_API int Formvane_GetDialogWindow(CSKDlgWin** out, int id);
FORMVANE_API int Formvane_GetPictureData(CPictureData** out, int pictureID);
FORMVANE_API int Formvane_GetSpread(CSKZqSpread** out, int key);
FORMVANE_API int Formvane_GetSpreadConfig(CSKZqSpreadConfig** out, int key, int n);
FORMVANE_API int Formvane_GetSpreadHeader(CSKZqSpreadHeader** out, int headerType);
FORMVANE_API int Formvane_GetDefaultData(CVetraDefaultData** out, int command, int keywordSet, int keyword);
FORMVANE_API int Formvane_GetIconCase(CIconCaseArray** out, int key);
FORMVANE_API int Formvane_GetBtnInstallInfo(CBtnInstallInfo** out, int id);
FORMVANE_API int Formvane_GetDiagWindow(CSKDiagWin** out, int key);
FORMVANE_API int Formvane_TabIDToDlgTabAndSubTabIDs(int* tab, int* subTab, int id);
FORMVANE_API int Formvane_DBIDToDlgTabAndSubTabIDs(int* tab, int* subTab, int dbid);
FORMVANE_API int Formvane_FindDBIDInSpread(int key, int* configuration, int* column, int dbid, int editableOnly);
FORMVANE_API int Formvane_GetMainSpreadArrays(int command, int componentType, CSKZqMainSpreadEntryArray** out);
FORMVANE_API int Formvane_GetScrnkeyData(CScrnKeyData** out);

/* The icon-button bitmaps (identifiers 2423 to 2719, 2498 unused): the bytes
 * of a 16-colour BMP file. FALSE (outputs NULL and 0) for any other id. */
FORMVANE_API int Formvane_GetBitmap(int id, const unsigned char** bytes, int* size);

#ifdef __cplusplus
}  /* extern "C" */

#include <string>
#include <vector>

namespace formvane {

/* The loading kinds. */
enum LoadKind { kDialogs = 0, kDiagrams = 1, kPictures = 2, kDefaults = 3 };

/* The cache version written and accepted. */
constexpr int kCacheVersion = 2;

/* Lines the loads left: caches that could not be written, damaged caches
 * read again from the text. ClearLoadLog empties it. */
FORMVANE_API const std::vector<std::string>& LoadLog();
FORMVANE_API void ClearLoadLog();

/* The identifier of an icon-button bitmap by its name (compared without
 * regard to case), -1 for a name not in the list. */
FORMVANE_API int BitmapIDFromName(const std::string& name);

/* The stores themselves (tests, and the screens that walk them). */
FORMVANE_API CScrnKeyData& ScreenKeyStore();
FORMVANE_API CAirSystemDiagramData& DiagramStore();
FORMVANE_API CPictureDataArray& PictureStore();
FORMVANE_API CVetraDefaultCommandArray& DefaultsStore();

}  // namespace formvane
#endif
