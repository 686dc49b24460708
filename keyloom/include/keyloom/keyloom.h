// Keyloom: the keyword dictionary of the input language Vetra.
//
// LoadVetraKeyFile fills three process-wide tables (commands, keywords,
// symbols) from the binary keyword file, or from its archive cache while the
// keyword file is unchanged. Every other export answers lookups from those
// tables. Texts are 8-bit and NUL-terminated; results documented as BOOL are
// 1 or 0. The tables are not locked: loads and lookups come from one thread.
//
// The header is valid C: the C++ additions stand behind __cplusplus.
#pragma once

#ifdef __cplusplus
#include <cstdint>
#include <string>
#include <vector>
#endif

#if defined(_WIN32)
#define KLOOM_API __declspec(dllexport)
#else
#define KLOOM_API __attribute__((visibility("default")))
#endif

// Pseudo keyword codes that every command has. 9989 is not one of them: no
// text gives it, and as a keyword code it follows the rule of unknown codes
// (type 0, no values), like every other code that is neither a keyword nor a
// pseudo code below.
enum KloomPseudoKeyword {
    KLOOM_KEY_NAME = 0,
    KLOOM_KEY_ACTION = 9988,  // the action word; only as the DBID part of "Action"
    KLOOM_KEY_NAMEOPT = 9990,
    KLOOM_KEY_PARAM_VALUE = 9991,
    KLOOM_KEY_PARAM_TYPE = 9992,
    KLOOM_KEY_UNITS = 9994,
    KLOOM_KEY_G3PARENT = 9995,
    KLOOM_KEY_G2PARENT = 9996,
    KLOOM_KEY_GPARENT = 9997,
    KLOOM_KEY_PARENT = 9998,
    KLOOM_NOT_FOUND = 9999,
    KLOOM_NOTIMP = 10000,
};

// The record that GetVetraInfo and GetVetraInfoFromKeyIdx fill.
typedef struct VetraInfo {
    const char* commandName;  // in; may be NULL
    const char* keywordName;  // in; NULL asks about the command alone
    int commandIndex;         // in and out, 1-based
    int keywordIndex;         // out of GetVetraInfo, in to GetVetraInfoFromKeyIdx
    int keywordType;          // out
    int unitsIndex;           // out
    int numValues;            // out
    int symbolType;           // out
} VetraInfo;

#ifdef __cplusplus
extern "C" {
#endif

// Loading (called by the outside libraries that set up the input language).
KLOOM_API int LoadVetraKeyFile(const char* keywordFilePath, const char* version, const char* cachePath);

// Name lookups.
KLOOM_API int KLOOMGetVetraCommandIndex(const char* name, int keepAlternate);
KLOOM_API int KLOOM_GetVetraComponentID(const char* name, int keepAlternate);
KLOOM_API int KLOOMGetVetraKeywordIndex(const char* name, int command, int keywordSet);
// "KEY[n]" gives KEY's code and the 0-based element n - 1; a text whose
// brackets hold no number from 1 up gives 9999 (element 0).
KLOOM_API int KLOOMGetVetraKeywordAndArrayIndices(const char* text, int* element, int command, int keywordSet);
KLOOM_API int GetVetraInfo(VetraInfo* info, int keywordSet);
KLOOM_API int GetVetraInfoFromKeyIdx(VetraInfo* info);
KLOOM_API int GetVetraSymbolIndex(int symbolType, const char* name);
KLOOM_API int KLOOMGetVetraSymbolValue(int* value, const char* name, int symbolType);

// Table queries. Commands are 1-based unless the parameter is named command0;
// keyword codes are 1-based positions in the keyword array (equal to the
// absolute keyword numbers, which start at 1); keyword0 is that code minus 1.
// KLOOMGetNumCommands answers 0 when no dictionary is loaded.
KLOOM_API int KLOOMGetNumCommands(void);
KLOOM_API int KLOOMGetNumKeywords(int command0, int allSets);
KLOOM_API int KLOOMGetFirstKeywordIdx(int command0, int keywordSet);
KLOOM_API int GetVetraNumKeywordSets(int command);
KLOOM_API int KLOOM_GetMaxCommandOccurrences(int command);
// Copy the name (fullName 1) or the abbreviation with its terminator into a
// buffer of at least 17 characters; FALSE (buffer unchanged) for an invalid
// index. Names are at most 16 characters, so no more than 17 bytes are written.
KLOOM_API int KLOOMGetCommandName(int command0, char* out, int fullName);
KLOOM_API int KLOOMGetKeywordName(int keyword0, char* out, int fullName);
// One argument: the keyword code (absolute keyword index) or a pseudo code.
KLOOM_API int KLOOMGetKeywordType(int keyword);
KLOOM_API int KLOOMGetKeywordUnits(int keyword);
// With keyword 0 the command is taken as 0-based (position 0 gives 0);
// otherwise the symbol type of the keyword code.
KLOOM_API int GetVetraSymbolType(int command, int keyword);

// Parent/child rules (commands 1-based).
KLOOM_API int KLOOM_LegalParentChildPair(int command, int parentCommand);
KLOOM_API int KLOOM_ComponentRequiresParent(int command);
KLOOM_API int KLOOM_LoadParentComponentTypes(int command, int* out, int max);
KLOOM_API int KLOOM_LoadChildComponentTypes(int command, int* out, int max);

// Database identifiers from text.
KLOOM_API int KLOOM_GetVetraParameterID(const char* text, int command, int* referencedCommand, int* keywordType,
                                        int keywordSet);
KLOOM_API int KLOOM_GetDatabaseID(const char* text, int command, int* referencedCommand, int keepAlternate,
                                  int reportReference, int* keywordType, int keywordSet);
KLOOM_API int KLOOM_DatabaseIDToCommand(int dbid);

#ifdef __cplusplus
}  // extern "C"

namespace keyloom {

// LoadVetraKeyFile on a keyword file's bytes already in memory (no cache):
// the same parse, the same tables; `name` stands for the file in
// LastLoadMessage. False when the bytes are not a sound keyword file.
KLOOM_API bool LoadVetraKeyBytes(const std::string& name, const std::vector<std::uint8_t>& bytes);

// Why the latest LoadVetraKeyFile failed, or what it had to repair (a damaged
// cache that was rebuilt): names the file and the place. Empty after a clean
// load.
KLOOM_API std::string LastLoadMessage();

}  // namespace keyloom
#endif
