// The program's identifier tables: every building-database object type and
// property and every input-language keyword that the program's code uses,
// resolved by name once while the main frame is created and fixed afterwards.
// An identifier that was not found reads 0 (a keyword DBID: the conversion of
// keyword index 0).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace shell {

// The largest number of polygon vertices (120; 30 in the refrigeration
// edition), set by start-up before the keyword table is loaded.
extern int g_nMaxPolygonVertices;

// ---- Building-database identifiers ----------------------------------------

// Fills the table; true when every name was found, else false with the
// message ("Error loading the following Orlimo IDs:\n   Component: ..\n"
// and/or "   Property: ..\n"). A type that was not found keeps its
// properties at 0 without looking them up or reporting them.
bool LoadOrlimoIDs(std::string& message);

// The identifier of an object type or of a type's property (0 when missed or
// not in the table).
int OrlimoTypeID(std::string_view type);
int OrlimoPropertyID(std::string_view type, std::string_view property);

// The names of the table in the order of look-up.
int NumOrlimoTypes();
const char* OrlimoTypeName(int i);
struct OrlimoPropertyGroup {
    const char* type;
    const char* const* names;
    int count;
};
int NumOrlimoPropertyGroups();
const OrlimoPropertyGroup& OrlimoPropertyGroupAt(int i);

// The look-ups (a miss appends to the list, ", " between entries).
int LookupObjectTypeID(std::string& missing, const char* name);
int LookupPropertyID(std::string& missing, const char* name, int objectType);

// ---- Keyword identifiers ----------------------------------------------------

// Fills the table; the number of names not found (0 = all), with the list of
// them (",  " between entries).
int LoadVetraKeywordIDs(std::string& missing);

// The DBID of a keyword of the DBID table (array index as the table gives it);
// keyword "" is the command-level entry. 0 when not in the table or skipped.
int VetraKeywordDBID(int command, std::string_view keyword);
// The keyword index of an entry of the keyword-index table (0 when missed).
int VetraKeywordIndex(int command, std::string_view keyword);
// The vertex-keyword table: entry i-1 holds the index of "V<i>" of command 40.
const std::vector<int>& VertexKeywordIndexes();

// Resolves a keyword of a command in a keyword set; a miss appends
// "Com=%d Key='%s'" (set 1) or "Com=%d Type=%d Key='%s'" and answers 0.
int LookupKeywordIndex(int command, const char* name, int& failures, std::string& missing, int keywordSet);

// ---- Rulesets ------------------------------------------------------------------

// Loads the ruleset named by [files] <key> ("RulesetFile" without a key) into
// the rule processor; false after a message box when the file is missing or
// cannot be read.
bool LoadRulesetFile(const char* key = nullptr, const char* defaultValue = nullptr);

// Tests: forget every identifier (the tables are otherwise filled once).
void ResetIdentifierTablesForTesting();

}  // namespace shell
