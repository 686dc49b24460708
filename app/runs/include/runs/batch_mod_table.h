// Batch modification tables: text files whose first section defines columns
// (a building-database property, an input-language keyword, or a rule list to
// evaluate) and whose second section holds rows of values keyed by a row id.
// A batch loads its tables once and applies one row of a table to the open
// project per record. Qt-free.
//
// File (read with CZqTextFile, ';' comment lines, comma-separated):
//   column records "id, name[, kind, index-or-name, type]" ended by -1
//     (id 0: a rule list, only its name; kind 0 by index, else by name;
//      type Integer, Float or String in any case)
//   rows "row id, value per column of id 1 or more" ended by -1
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace util {
class CZqTextFile;
}

namespace runs {

// A text value of a batch file: up to the next comma or the end of its line
// (blanks inside belong to it, blanks at its end do not); an empty field
// between two commas gives an empty text. A value beginning like a number is
// a reading error (14) unless digitsAllowed.
std::string ReadBatchText(util::CZqTextFile& file, bool digitsAllowed);

// One column of a table.
struct CBatchRunModColumn {
    int m_iColumnID = -1;          // 0 = rule-list column
    std::string m_sRuleListName;   // rule-list columns only
    long m_lDBID = 0;              // building-database identifier (type = id / 1,000,000)
    int m_iCompIndex = -1;         // -1 = none
    std::string m_sCompName;       // empty = none
    int m_iDataType = 3;           // 0 Integer, 1 Float, 2 String, 3 none
    int m_iValueIndex = -1;        // position among the row's values of this type
    // Input-language columns: the dictionary's command, keyword and element
    // ("COMMAND:KEYWORD" or "COMMAND:KEYWORD[n]").
    int m_iVetraCommand = 0;
    int m_iVetraKeyword = 0;
    int m_iVetraElement = 0;
    std::string m_sName;           // the name as written
};

// One row of a table.
struct CBatchRunModRecord {
    int m_iRecordID = 0;
    std::vector<std::string> m_saStrings;
    std::vector<float> m_faFloats;
    std::vector<int> m_iaInts;
};

struct CBatchRunModTable {
    std::string m_sPath;
    bool m_bVetraTable = false;
    std::vector<std::unique_ptr<CBatchRunModColumn>> m_columns;
    std::vector<std::unique_ptr<CBatchRunModRecord>> m_records;

    // The first row whose id is rowID, or null.
    const CBatchRunModRecord* FindRecord(int rowID) const;
};

// Resolves "COMMAND:KEYWORD" or "COMMAND:KEYWORD[n]" through the keyword
// dictionary; false when the command or keyword is unknown.
bool ResolveVetraColumnName(const std::string& name, int& command, int& keyword, int& element);

class CBatchRunModData {
public:
    // Reads a table file; TRUE when it was read whole, and it is then added
    // to the list of its kind (building-database or input-language tables).
    // On FALSE errorText says why (empty when the file ended early). Reading
    // errors of the token reader are also shown in a message box titled
    // "Batch Modification Table File Error". The version is accepted and unused.
    bool ReadTable(const std::string& path, bool vetraTable, std::string& errorText, int version);
    // Applies row rowID of building-database table tableIndex (0-based);
    // TRUE when errorText stays empty. Columns applied before a failing one
    // stay applied.
    bool ApplyOrlimoMods(int tableIndex, int rowID, std::string& errorText);
    // Applies row rowID of input-language table tableIndex (0-based) through
    // the data model (status 5, as entered on the user's behalf).
    bool ApplyVetraMods(int tableIndex, int rowID, std::string& errorText);

    int NumOrlimoTables() const { return static_cast<int>(m_orlimoTables.size()); }
    int NumVetraTables() const { return static_cast<int>(m_vetraTables.size()); }
    const CBatchRunModTable* OrlimoTable(int i) const;
    const CBatchRunModTable* VetraTable(int i) const;

private:
    std::vector<std::unique_ptr<CBatchRunModTable>> m_orlimoTables;
    std::vector<std::unique_ptr<CBatchRunModTable>> m_vetraTables;
};

}  // namespace runs
