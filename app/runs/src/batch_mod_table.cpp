// Batch modification tables: reading a table file and applying a row to the
// building database or to the input-language data model.
#include "runs/batch_mod_table.h"

#include "batch_text.h"

#include "cindrel/cindrel.h"
#include "extora/extora.h"
#include "keyloom/keyloom.h"
#include "orlimo/orlimo.h"
#include "platform/file_exception.h"
#include "platform/zq_text_file.h"
#include "quorvel/quorvel.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

namespace runs {

namespace {

using batch_detail::EqualNoCase;
using batch_detail::Format;

// A store fails when the result is negative or has bit 15 set: 0x8001 is positive as an int but
// still a failure, while 0 and 1 pass.
bool StoreFailed(int result) { return result < 0 || (result & 0x8000) != 0; }

// The value of a String column: quoted, or unquoted up to the next comma.
std::string ReadStringValue(util::CZqTextFile& f) {
    // One character is read and put back, so the chosen reader starts at the beginning of the
    // value.
    f.SkipBlanksAndComments();
    const char c = f.GetChar();
    f.UngetChar();
    // Digits are allowed in the unquoted form, since a string column may hold a text such as 12.
    return c == '"' ? f.ReadQuotedString(true) : ReadBatchText(f, true);
}

}  // namespace

// Reads one text field and trims blanks and tabs from its end. The first character is looked at
// beforehand to detect an empty field.
std::string ReadBatchText(util::CZqTextFile& file, bool digitsAllowed) {
    file.SkipBlanksAndComments();
    const char c = file.GetChar();
    file.UngetChar();
    // A comma straight away means an empty field. It is consumed here so that the next read starts
    // at the following field instead of at the same comma.
    if (c == ',') {
        file.GetChar();
        return std::string();
    }
    std::string text = file.ReadToken(digitsAllowed, true);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    return text;
}

// Searches in file order, so the first of several rows with the same ID wins. The table keeps
// ownership of the returned record; null means there is no such row.
const CBatchRunModRecord* CBatchRunModTable::FindRecord(int rowID) const {
    for (const auto& r : m_records)
        if (r->m_iRecordID == rowID) return r.get();
    return nullptr;
}

// Splits "command:keyword" at the first colon and looks up both parts. The outputs are zeroed at
// the start and filled only when everything resolved, so a false return never leaves a partial
// result.
bool ResolveVetraColumnName(const std::string& name, int& command, int& keyword, int& element) {
    command = keyword = element = 0;
    const std::size_t colon = name.find(':');
    // Both sides of the colon must hold text: ":x" and "x:" are rejected before any lookup.
    if (colon == std::string::npos || colon == 0 || colon + 1 >= name.size()) return false;
    const std::string commandName = name.substr(0, colon);
    const std::string keywordName = name.substr(colon + 1);
    const int c = KLOOMGetVetraCommandIndex(commandName.c_str(), 0);
    if (c <= 0 || c == KLOOM_NOT_FOUND || !Extora_IsValidVetraCommand(c)) return false;
    int e = 0;
    // The keyword is looked up within the command found above, so the command has to be resolved
    // first.
    const int k = KLOOMGetVetraKeywordAndArrayIndices(keywordName.c_str(), &e, c, 1);
    if (k <= 0 || k == KLOOM_NOT_FOUND) return false;
    command = c;
    keyword = k;
    element = e;  // "[n]" is element n - 1
    return true;
}

// Null for an index outside the list; the data object keeps ownership of the table.
const CBatchRunModTable* CBatchRunModData::OrlimoTable(int i) const {
    return i >= 0 && i < NumOrlimoTables() ? m_orlimoTables[static_cast<std::size_t>(i)].get() : nullptr;
}
const CBatchRunModTable* CBatchRunModData::VetraTable(int i) const {
    return i >= 0 && i < NumVetraTables() ? m_vetraTables[static_cast<std::size_t>(i)].get() : nullptr;
}

// Reads the column definitions, then the rows, each section closed by -1. The table joins its list
// only after a complete read, so a failure adds nothing and the indexes of the loaded tables stay
// as they were.
bool CBatchRunModData::ReadTable(const std::string& path, bool vetraTable, std::string& errorText, int version) {
    (void)version;  // every version reads the same layout
    errorText.clear();
    if (path.empty()) {
        errorText = "No file name specified";
        return false;
    }
    if (!util::FileExists(path)) {
        errorText = "File not found";
        return false;
    }
    util::CZqTextFile file;
    if (!file.Open(path, util::CZqTextFile::modeRead, nullptr, ';')) {
        errorText = "Error opening file";
        return false;
    }
    std::unique_ptr<CBatchRunModTable> table(new (std::nothrow) CBatchRunModTable);
    if (!table) {
        errorText = "Unable to create new BatchRunModTable";
        return false;
    }
    table->m_sPath = path;
    table->m_bVetraTable = vetraTable;
    // One running counter per data type: 0 integer, 1 float, 2 string. Columns typed Integer,
    // Float, Integer get the value indexes 0, 0 and 1, which are positions in the separate value
    // lists of a row.
    int counts[3] = {0, 0, 0};
    try {
        // First section: the column definitions.
        int record = 0;
        int id = file.ReadInt();
        while (errorText.empty() && id != -1) {
            ++record;
            std::unique_ptr<CBatchRunModColumn> column(new (std::nothrow) CBatchRunModColumn);
            if (!column) {
                errorText = "Unable to create new BatchRunModColumn";
                break;
            }
            if (id < 0) {
                // Only -1 ends the section; another negative id means nothing.
                errorText = Format("Invalid column id %d in record %d of first section", id, record);
                break;
            }
            const std::string name = file.ReadToken(false, true);
            column->m_iColumnID = id;
            column->m_sName = name;
            // Column id 0 names a rule list instead of a variable. It has no component, type or
            // value index, and the rows hold no value for it.
            if (id == 0) {
                column->m_sRuleListName = name;
            } else {
                // Selects how the component is given: 0 is followed by a number, anything else by
                // a name. The apply methods tell the two apart by whether m_sCompName is empty.
                const int kind = file.ReadInt();
                if (kind == 0) {
                    column->m_iCompIndex = file.ReadInt();
                } else {
                    column->m_sCompName = ReadBatchText(file, false);
                }
                std::string type = file.ReadToken(false, false);
                while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) type.pop_back();
                // 3 stands for an unrecognised type. It must not reach counts, which has only
                // three elements; the error set below prevents that.
                int dataType = 3;
                if (EqualNoCase(type, "Integer")) dataType = 0;
                else if (EqualNoCase(type, "Float")) dataType = 1;
                else if (EqualNoCase(type, "String")) dataType = 2;
                if (dataType == 3) {
                    errorText = Format("Invalid column data type '%s' in record %d of first section", type.c_str(),
                                       record);
                } else if (vetraTable) {
                    int c = 0, k = 0, e = 0;
                    // Names are resolved while loading, so an unknown variable stops the table
                    // here and not halfway through applying a row.
                    if (!ResolveVetraColumnName(name, c, k, e)) {
                        errorText = Format("Unknown database variable '%s'", name.c_str());
                    } else {
                        column->m_iVetraCommand = c;
                        column->m_iVetraKeyword = k;
                        column->m_iVetraElement = e;
                    }
                } else {
                    const long dbid = Orbx_GetDatabaseID(name.c_str());
                    if (dbid <= 0) errorText = Format("Unknown database variable '%s'", name.c_str());
                    else column->m_lDBID = dbid;
                }
                if (errorText.empty()) {
                    column->m_iDataType = dataType;
                    // Taken in column order, which is also the order in which the row loop appends
                    // values; the two must stay in step.
                    column->m_iValueIndex = counts[dataType]++;
                }
            }
            if (!errorText.empty()) break;
            table->m_columns.push_back(std::move(column));
            id = file.ReadInt();
        }
        // Second section: the rows.
        if (errorText.empty()) {
            // Only -1 ends the rows, so that number can't serve as a row ID.
            int rowID = file.ReadInt();
            while (errorText.empty() && rowID != -1) {
                std::unique_ptr<CBatchRunModRecord> row(new (std::nothrow) CBatchRunModRecord);
                if (!row) {
                    errorText = "Unable to create new BatchRunModRecord";
                    break;
                }
                row->m_iRecordID = rowID;
                // Values are read strictly by column order, with no names in the rows. A row with
                // too few or too many values would therefore shift everything read after it.
                for (std::size_t i = 0; i < table->m_columns.size() && errorText.empty(); ++i) {
                    const CBatchRunModColumn* column = table->m_columns[i].get();
                    if (!column) {
                        errorText = Format("Error retrieving definition of column %d", static_cast<int>(i) + 1);
                        break;
                    }
                    // A rule list column has no value in the file; reading one here would take the
                    // value of the next column.
                    if (column->m_iColumnID < 1) continue;
                    switch (column->m_iDataType) {
                    case 0: row->m_iaInts.push_back(file.ReadInt()); break;
                    case 1: row->m_faFloats.push_back(file.ReadFloat()); break;
                    case 2: row->m_saStrings.push_back(ReadStringValue(file)); break;
                    default: errorText = Format("Invalid column data type %d", column->m_iDataType); break;
                    }
                }
                // The row is stored only once all its values are read, and the next ID is fetched
                // after that.
                if (errorText.empty()) table->m_records.push_back(std::move(row));
                if (errorText.empty()) rowID = file.ReadInt();
            }
        }
    } catch (const util::CZqFileException& e) {
        // The user gets the full report; the copy in errorText has its line breaks replaced by
        // blanks so that it stays on one line in the caller's message.
        util::ReportZqFileException(e, "Batch Modification Table File Error");
        // The log names the place too.
        errorText = e.ReportText();
        for (char& c : errorText)
            if (c == '\r' || c == '\n') c = ' ';
        return false;
    } catch (const platform::FileException&) {
        // No text is set here, so errorText is normally empty and the driver writes "Unknown
        // error" in its place.
        return false;  // the end of the file before the terminators, or a read error
    } catch (const std::bad_alloc&) {
        errorText = "Unable to create new BatchRunModRecord";
        return false;
    } catch (const std::exception&) {
        errorText = "Unknown error reading Batch Modification Table file";
        return false;
    }
    if (!errorText.empty()) return false;
    (vetraTable ? m_vetraTables : m_orlimoTables).push_back(std::move(table));
    return true;
}

// Applies one row to the building database, column by column, and stops at the first error. Values
// stored before the error stay in place, so a false return can leave the row partly applied.
bool CBatchRunModData::ApplyOrlimoMods(int tableIndex, int rowID, std::string& errorText) {
    errorText.clear();
    if (tableIndex < 0 || tableIndex >= NumOrlimoTables()) {
        errorText = "Invalid Orlimo modifications table index";
        return false;
    }
    const CBatchRunModTable* table = m_orlimoTables[static_cast<std::size_t>(tableIndex)].get();
    if (!table) {
        errorText = "Unable to retrieve Orlimo modifications table";
        return false;
    }
    const CBatchRunModRecord* row = table->FindRecord(rowID);
    if (!row) {
        errorText = Format("Unable to find Orlimo modifications table record ID %d", rowID);
        return false;
    }
    for (std::size_t i = 0; i < table->m_columns.size() && errorText.empty(); ++i) {
        const int position = static_cast<int>(i) + 1;
        const CBatchRunModColumn* column = table->m_columns[i].get();
        if (!column) {
            errorText = Format("Unable to retrieve Orlimo modifications table column %d", position);
            break;
        }
        if (column->m_iColumnID == 0) {
            // Runs at its place in the column order: after the columns to its left are stored and
            // before those to its right. Moving a column in the table can therefore change the
            // outcome.
            if (!RuleProcEvalList(column->m_sRuleListName.c_str(), 0, 0, -1, nullptr, nullptr))
                errorText = Format("Unable to retrieve Orlimo modifications table column %d", position);
            continue;
        }
        // The object type is the part of the database ID above the millions: an ID of 12003004
        // gives type 12.
        const int type = static_cast<int>(column->m_lDBID / 1000000);
        std::vector<int> objects;
        // A component name takes precedence, then index -1 for all objects of the type, then a
        // single index counted from 1. With three objects, -1 selects 0, 1 and 2, and index 2
        // selects object 1.
        if (!column->m_sCompName.empty()) {
            const char* record = Orbx_GetObjectByName(type, column->m_sCompName.c_str());
            // An unknown name and a record without an index both end as -1, so one test covers
            // both.
            const int index = record ? Orbx_GetObjectIndex(type, record) : -1;
            if (index < 0) {
                errorText = Format("Unable to retrieve Orlimo component '%s'", column->m_sCompName.c_str());
                break;
            }
            objects.push_back(index);
        } else if (column->m_iCompIndex == -1) {
            // With no objects of this type the list stays empty, and the column is passed over
            // without an error.
            const int n = Orbx_GetNumObjects(type);
            for (int o = 0; o < n; ++o) objects.push_back(o);
        } else {
            // Index 0 and 1 both address the first object.
            const int index = column->m_iCompIndex > 0 ? column->m_iCompIndex - 1 : column->m_iCompIndex;
            if (index < 0 || index >= Orbx_GetNumObjects(type)) {
                errorText = Format("Unable to retrieve Orlimo component index %d", column->m_iCompIndex);
                break;
            }
            objects.push_back(index);
        }
        // The position within the value list of the column's own type, not the column number.
        const std::size_t v = static_cast<std::size_t>(column->m_iValueIndex);
        for (int object : objects) {
            int result = 0;
            switch (column->m_iDataType) {
            case 0: {
                const int value = v < row->m_iaInts.size() ? row->m_iaInts[v] : 0;
                // The second argument follows the kind of value passed: 0 for the integer, 1 for
                // the float and 3 for the string. The string's 3 differs from its data type 2 in
                // the table.
                result = Orbx_SetBDData(column->m_lDBID, 0, &value, 0, object, 7, 0, 1, 0);
                if (StoreFailed(result))
                    errorText = Format("Unable to set Orlimo data for component index %d, column %d, integer value %d",
                                       object, column->m_iColumnID, value);
                break;
            }
            case 1: {
                const float value = v < row->m_faFloats.size() ? row->m_faFloats[v] : 0.0f;
                result = Orbx_SetBDData(column->m_lDBID, 1, &value, 0, object, 7, 0, 1, 0);
                if (StoreFailed(result))
                    errorText = Format("Unable to set Orlimo data for component index %d, column %d, float value %g",
                                       object, column->m_iColumnID, static_cast<double>(value));
                break;
            }
            default: {
                const std::string value = v < row->m_saStrings.size() ? row->m_saStrings[v] : std::string();
                result = Orbx_SetBDData(column->m_lDBID, 3, value.c_str(), 0, object, 7, 0, 1, 0);
                if (StoreFailed(result))
                    errorText = Format("Unable to set Orlimo data for component index %d, column %d, string '%s'",
                                       object, column->m_iColumnID, value.c_str());
                break;
            }
            }
            // Leaves the object loop; the column loop then ends through its own test of errorText.
            if (!errorText.empty()) break;
        }
    }
    return errorText.empty();
}

// Works like ApplyOrlimoMods but on the input-language model, where components are addressed by
// reference numbers. Here too, what was stored before an error remains.
bool CBatchRunModData::ApplyVetraMods(int tableIndex, int rowID, std::string& errorText) {
    errorText.clear();
    if (tableIndex < 0 || tableIndex >= NumVetraTables()) {
        errorText = "Invalid Vetra modifications table index";
        return false;
    }
    const CBatchRunModTable* table = m_vetraTables[static_cast<std::size_t>(tableIndex)].get();
    // A missing table and a missing row share one message, as both leave row null.
    const CBatchRunModRecord* row = table ? table->FindRecord(rowID) : nullptr;
    if (!row) {
        errorText = Format("Unable to find Vetra modifications table record ID %d", rowID);
        return false;
    }
    for (std::size_t i = 0; i < table->m_columns.size() && errorText.empty(); ++i) {
        const int position = static_cast<int>(i) + 1;
        const CBatchRunModColumn* column = table->m_columns[i].get();
        if (column->m_iColumnID == 0) {
            if (!RuleProcEvalList(column->m_sRuleListName.c_str(), 0, 0, -1, nullptr, nullptr))
                errorText = Format("Unable to retrieve Vetra modifications table column %d", position);
            continue;
        }
        const int command = column->m_iVetraCommand;
        const int count = VetraExpGetCommandNumOccurences(command);
        // The references of a command form one run from first to first + count - 1. With first = 4
        // and count = 3 they are 4, 5 and 6, so a column index of 2 addresses reference 5.
        const int first = VetraExpGetFirstCommandReference(command);
        std::vector<int> references;
        if (!column->m_sCompName.empty()) {
            for (int r = first; r < first + count; ++r) {
                const char* name = Extora_GetComponentName(command, r);
                // The comparison is exact, including case, and the first matching component is
                // taken.
                if (name && column->m_sCompName == name) {
                    references.push_back(r);
                    break;
                }
            }
            if (references.empty()) {
                errorText = Format("Unable to retrieve Vetra component '%s'", column->m_sCompName.c_str());
                break;
            }
        } else if (column->m_iCompIndex == -1) {
            for (int r = first; r < first + count; ++r) references.push_back(r);
        } else {
            const int index = column->m_iCompIndex > 0 ? column->m_iCompIndex - 1 : column->m_iCompIndex;
            // The limit is count, because index is still relative to first at this point.
            if (index < 0 || index >= count) {
                errorText = Format("Unable to retrieve Vetra component index %d", column->m_iCompIndex);
                break;
            }
            references.push_back(first + index);
        }
        const std::size_t v = static_cast<std::size_t>(column->m_iValueIndex);
        const int keywordType = VetraExpGetKeywordType(column->m_iVetraKeyword);
        // Keyword types 4 and 14 take text; all others are treated as numeric. The type depends on
        // the keyword alone, so it is determined once for all references.
        const bool textKeyword = keywordType == 4 || keywordType == 14;
        for (int reference : references) {
            const char* name = Extora_GetComponentName(command, reference);
            // Used only in the error message; a component without a name is shown by its reference
            // number.
            const std::string componentName = name ? name : std::to_string(reference);
            // Starts as a failure. When the column type doesn't fit the keyword, such as an
            // integer for a text keyword, no store is attempted and the 0 leads to the error
            // below.
            int stored = 0;
            std::string shown;
            if (column->m_iDataType == 0) {
                const std::int32_t value = v < row->m_iaInts.size() ? row->m_iaInts[v] : 0;
                shown = Format("integer value %d", value);
                if (!textKeyword)
                    stored = VetraSetData(command, column->m_iVetraKeyword, &value, reference, 0, 1,
                                          column->m_iVetraElement, 5, 0, 0, 0, 0, 1, 1, 1);
            } else if (column->m_iDataType == 1) {
                const float value = v < row->m_faFloats.size() ? row->m_faFloats[v] : 0.0f;
                shown = Format("float value %g", static_cast<double>(value));
                // This call differs from the integer one by a 1 in the tenth argument, so the two
                // can't simply be merged.
                if (!textKeyword)
                    stored = VetraSetData(command, column->m_iVetraKeyword, &value, reference, 0, 1,
                                          column->m_iVetraElement, 5, 0, 1, 0, 0, 1, 1, 1);
            } else {
                const std::string value = v < row->m_saStrings.size() ? row->m_saStrings[v] : std::string();
                shown = Format("string '%s'", value.c_str());
                // A text goes only to a text keyword; its bytes are no number.
                if (textKeyword)
                    stored = VetraSetData(command, column->m_iVetraKeyword, value.c_str(), reference, 0, 1,
                                          column->m_iVetraElement, 5, 0, 0, 0, 0, 1, 1, 1);
            }
            // Success is a result above zero here, unlike the Orlimo stores, where StoreFailed
            // accepts 0.
            if (stored <= 0) {
                errorText = Format("Unable to set Vetra data for component %s, column %d, %s", componentName.c_str(),
                                   column->m_iColumnID, shown.c_str());
                break;
            }
        }
    }
    return errorText.empty();
}

}  // namespace runs
