// Choice lists for screens, the display symbol table, the hourly-result series
// table and the list values (option lists) of keywords.
//
// The two tables are read from text files in the engine data folder
// ([files] SymbolsTextFile, default "Symbols.txt"; HourlySeriesTextFile,
// default "HourlySeries.txt") and kept in binary caches beside them
// ([files] SymbolsFile "Symbols.bin"; HourlySeriesFile "HourlySeries.bin").
// Text records: "leading text", symbol type, value, "display text"; a
// leading text beginning with END_SYMBOL_TABLE ends the table; ';' starts a
// comment.
//
// The header is valid C: the classes and the functions that fill or hand out
// symbol arrays and texts of any length (C++ linkage) stand behind
// __cplusplus.
#pragma once

#include "extora/api.h"

#ifdef __cplusplus
#include <string>
#include <vector>

#include "extora/symbols.h"

namespace platform {
class Archive;
}

// Texts collected per identifier by callers (the library-entry writer adds
// entry names to the slot of a component symbol type).
class EXTORA_API CVetraOptionList {
public:
    CVetraOptionList() = default;
    explicit CVetraOptionList(int count) : m_count(count < 0 ? 0 : count),
        m_ids(static_cast<std::size_t>(m_count), -1), m_texts(static_cast<std::size_t>(m_count)) {}
    int m_count = 0;
    std::vector<int> m_ids;          // -1 unused
    std::vector<std::string> m_texts;
};

namespace extora {

// Cache form of one symbol array: a 16-bit count, the 16-bit symbol type,
// then each symbol as an archive string and its value as a 16-bit word.
EXTORA_API void StoreSymbolArray(platform::Archive& ar, int symbolType, const CVetraSymTypeArray& a);
EXTORA_API void LoadSymbolArray(platform::Archive& ar, int& symbolType, CVetraSymTypeArray& a);

// Loads one table from its text file (path) with the cache at cachePath;
// keyFile is the keyword file whose name, time and size the cache also
// records, iniTextName and iniKeyName the names as the INI gives them.
// Answers true when the table was loaded; error names the file and place.
struct SymbolTableFiles {
    std::string textPath, cachePath, iniTextName, keyPath, iniKeyName;
};
EXTORA_API bool LoadSymbolTable(int table, const SymbolTableFiles& files, bool showErrors, std::string* error);
// 0 the display symbol table, 1 the hourly-result series table.
EXTORA_API int SymbolTableSize(int table);
EXTORA_API bool SymbolTableReadFromCache(int table);
EXTORA_API void ClearSymbolTables();

}  // namespace extora

extern "C" {
#endif

// ---- Display symbols and hourly series ------------------------------------

// Loads both tables from the folder (NULL: [paths] KelvoPath); TRUE when both
// loaded.
EXTORA_API int Extora_LoadSymbolData(int showErrors, const char* folder);
// The text Extora_GetSymbolString (below) gives, copied into out: at most
// outSize - 1 characters and a terminator (nothing when out is NULL or
// outSize is below 1). Answers the size the whole text needs, its length + 1,
// or 0 when there is no such symbol.
EXTORA_API int Extora_GetSymbolStringToBuffer(int value, int symbolType, char* out, int outSize);
EXTORA_API int Extora_RepBlockTypeToResultSymType(int type);
EXTORA_API int Extora_GetNumHourlyReportSymTypes(int* count);
EXTORA_API const int* Extora_GetPtrHourlyReportSymTypes(void);

// ---- Symbol lists for screens ---------------------------------------------

EXTORA_API int Extora_NumCurrentSymbolAssignments(int command, int keyword, int symbol, int excludedReference,
                                                  int stopAt);

// ---- Option lists and list values -----------------------------------------

EXTORA_API int Extora_GetNumberOptionLists(int command);
EXTORA_API int Extora_RelocateOptionalList(int command, int keyword, int component, int extra, int passOn,
                                           int startEmpty);
EXTORA_API int Extora_CopyOptionalListElement(int command, int keyword, int from, int to, int component, int flag);
EXTORA_API int Extora_ShiftOptionalList(int command, int keyword, int start, int offset, int count, int component,
                                        int flag);

#ifdef __cplusplus
}  // extern "C"

// ---- Texts and symbol arrays (C++ linkage) ---------------------------------

// The text of the first symbol of the type with the value; FALSE when the
// table is empty, out is NULL, the value is negative or there is none.
EXTORA_API int Extora_GetSymbolString(int value, int symbolType, std::string* out);
// *out gets the table's array of the symbol type (display symbols) or of the
// report block's series (hourly series), NULL when there is none; FALSE when
// the table is not loaded or out is NULL.
EXTORA_API int Extora_GetSymbolTypeArray(CVetraSymTypeArray** out, int symbolType);
EXTORA_API int Extora_GetHourlyResultSeriesArray(CVetraSymTypeArray** out, int reportBlockType);
EXTORA_API int Extora_LoadVetraSymbolTypeArray(CVetraSymTypeArray* array, int symbolType, int values);

// Symbol lists for screens. Entries get the symbol's name, the symbol type
// and the 1-based symbol index.
EXTORA_API int VetraLoadSymbolList(CVetraSymTypeArray* array, int symbolType, int clearFirst, int keyword,
                                   int command, int component, int referenceFlag, int subtype, int includeOwn,
                                   int unusedOnly);
EXTORA_API int VetraLoadCommandSymbolList(CVetraSymTypeArray* array, int command, int clearFirst, int keyword,
                                          int subtype, int keywordCommand, int component, int flag);
EXTORA_API int VetraLoadSymbolListFromRef(CVetraSymTypeArray* array, int symbolType, int command, int component);
#endif
