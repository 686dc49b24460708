// Equipment picked from a simulation library, copied keyword by keyword:
// the curves it names as CURVE-FIT commands, its SYSTEM keywords into the
// system's SYSTEM command and its ZONE keywords into the conditioned zones.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bricolar/library_equipment.h"
#include "cindrel/cindrel.h"
#include "keyloom/keyloom.h"

namespace bricolar {
namespace {

// Turns an item picked from a library into keywords of the input file. WriteItemKeywords walks the
// library's properties beside the item's values and hands plain keywords to WriteLibraryKeyword
// and runs of bracketed elements to WriteLibraryArrayKeyword. Both look the keyword up in its
// command first, and the type found there decides between number, quoted name and bare symbol. The
// names of curves already written are shared through WrittenLibraryCurves, and the omit lists
// gather the keywords that the library covers. WriteLibrarySystemKeywords leaves its SYSTEM
// command open for the caller, and WriteLibraryZoneKeywords writes neither head nor end.
bool IsNumericType(int t) { return t == 1 || t == 5 || t == 6 || t == 7 || t == 11 || t == 15 || t == 16; }
// Shares no type with IsNumericType. Type 4 is in neither list: WriteLibraryKeyword handles it
// apart, and WriteLibraryArrayKeyword refuses it.
bool IsNameType(int t) { return t == 2 || t == 3 || t == 8 || t == 10 || t == 12 || t == 13 || t == 18; }

// The keyword's type and symbol type in the command; false when unknown.
bool KeywordInfo(int command, const std::string& keyword, int* type, int* symbolType) {
    // CommandIndex gives 0 for a command it can't find, so an unknown command ends here and
    // callers need no check of their own.
    if (command <= 0 || keyword.empty()) return false;
    VetraInfo info{};
    info.commandIndex = command;
    info.keywordName = keyword.c_str();
    // Indexes from 1 to 9989 count as found. The outputs are set only after this test, so on
    // failure the caller's variables keep their old values.
    if (!GetVetraInfo(&info, -1) || info.keywordIndex <= 0 || info.keywordIndex >= 9990) return false;
    *type = info.keywordType;
    *symbolType = info.symbolType;
    return true;
}

std::string ValueText(const OrbSimLibraryValue& v) {
    char buffer[64];
    if (v.kind == 1) return std::to_string(v.i);
    if (v.kind == 2) {
        // %g keeps six significant digits: 0.1234567 is written as 0.123457, and 1234567 as
        // 1.23457e+06.
        std::snprintf(buffer, sizeof buffer, "%g", v.f);
        return buffer;
    }
    return v.s;
}

// Returns 0 when the lookup fails, which KeywordInfo then rejects.
int CommandIndex(const char* name) {
    VetraInfo info{};
    info.commandName = name;
    return GetVetraInfo(&info, -1) ? info.commandIndex : 0;
}

// Writes the keyword properties of one item of one command (NAME left out),
// plain keywords one by one and array elements collected; `filter` picks the
// properties (null: every kind-2 property of the command).
template <typename Pick, typename OnKeyword>
void WriteItemKeywords(CZqTextFile* file, int command, const OrbSimLibrary& lib, const OrbSimLibraryItem& item,
                       Pick pick, OnKeyword onKeyword) {
    std::string pendingName;
    std::vector<const OrbSimLibraryPropertyType*> pendingTypes;
    std::vector<const OrbSimLibraryValue*> pendingValues;
    // Properties and values are paired by position, so the walk stops at the shorter of the two
    // lists.
    for (size_t p = 0; p < lib.properties.size() && p < item.values.size(); ++p) {
        const OrbSimLibraryPropertyType& type = lib.properties[p];
        if (!pick(type)) continue;
        const bool present = item.values[p].kind != 0;
        const std::string base = LibraryKeywordBase(type.keyword);
        if (base == "NAME") continue;
        // Called before the test for a missing value, so the callback also sees keywords the item
        // leaves blank. The system and zone writers rely on this to put them in their omit lists.
        const bool write = onKeyword(type, base);
        const bool element = base.size() < type.keyword.size();
        // A plain keyword or a new array name ends the run collected so far. Elements of one array
        // must therefore stand together: A[1], A[2], B, A[3] gives two separate A lists.
        if (!element || base != pendingName) WriteLibraryArrayKeyword(file, command, &pendingName, &pendingTypes, &pendingValues);
        if (!write || !present) continue;
        // Elements that are not applicable are collected too, since the array writer turns them
        // into a default that holds their place.
        if (element) {
            pendingName = base;
            pendingTypes.push_back(&type);
            pendingValues.push_back(&item.values[p]);
        } else if (!OrbSimValueIsNotApplicable(item.values[p])) {
            // The result is ignored: a keyword the command doesn't know, or whose type doesn't fit
            // the value, is left out and the walk goes on.
            WriteLibraryKeyword(file, command, &type, &item.values[p]);
        }
    }
    // Runs are flushed by the property that follows them, so an array at the very end needs this
    // last call.
    WriteLibraryArrayKeyword(file, command, &pendingName, &pendingTypes, &pendingValues);
}

// The system's library and item when its pick is valid and both are found.
bool FindLibraryItem(const CWizHVACSystem& system, const OrbSimLibrary** lib, const OrbSimLibraryItem** item) {
    if (!system.m_libraryHeatPumpValid) return false;
    *lib = ZIV_GetOrbSimLibrary(system.m_libraryName.c_str());
    *item = ZIV_GetOrbSimLibraryItem(system.m_libraryName.c_str(), system.m_libraryItem.c_str());
    return *lib && *item;
}

}  // namespace

// "FLOW[3]" gives "FLOW". A name without a bracket, or with one as its first character, comes back
// whole, so WriteItemKeywords treats it as a plain keyword.
std::string LibraryKeywordBase(const std::string& keyword) {
    const size_t bracket = keyword.find('[');
    return bracket != std::string::npos && bracket > 0 ? keyword.substr(0, bracket) : keyword;
}

// False means the keyword could not be written: it is unknown to the command, or its type and the
// value don't go together. Having nothing to write counts as success.
bool WriteLibraryKeyword(CZqTextFile* file, int command, const OrbSimLibraryPropertyType* type,
                         const OrbSimLibraryValue* value) {
    if (command <= 0 || !type || !value) return true;
    const std::string keyword = LibraryKeywordBase(type->keyword);
    int keywordType = 0, symbolType = 0;
    if (!KeywordInfo(command, keyword, &keywordType, &symbolType)) return false;
    if (IsNumericType(keywordType)) {
        if (value->kind != 1 && value->kind != 2) return false;
        WriteFloatKeyword(file, keyword.c_str(), static_cast<float>(value->kind == 1 ? value->i : value->f));
        return true;
    }
    if (IsNameType(keywordType)) {
        const std::string text = ValueText(*value);
        // Symbol types 1 to 99 are written in quotes, other name keywords bare.
        // WriteLibraryArrayKeyword draws the same line, and the two must stay in step.
        if (symbolType >= 1 && symbolType <= 99)
            WriteStringKeyword(file, keyword.c_str(), text.c_str(), kDoubleQuote);
        else
            WriteRawKeyword(file, keyword.c_str(), text.c_str());
        return true;
    }
    if (keywordType == 4) {
        WriteStringKeyword(file, keyword.c_str(), ValueText(*value).c_str(), kDoubleQuote);
        return true;
    }
    return false;
}

bool WriteLibraryArrayKeyword(CZqTextFile* file, int command, std::string* pendingName,
                              std::vector<const OrbSimLibraryPropertyType*>* types,
                              std::vector<const OrbSimLibraryValue*>* values) {
    // The pending lists are copied and emptied before any test, so each early return below still
    // leaves the caller ready to collect the next array.
    const std::string base = *pendingName;
    std::vector<const OrbSimLibraryPropertyType*> t = *types;
    std::vector<const OrbSimLibraryValue*> v = *values;
    pendingName->clear();
    types->clear();
    values->clear();
    // An empty name is the normal case here, as WriteItemKeywords calls this at plain keywords
    // even when nothing is pending.
    if (base.empty() || t.empty() || t.size() != v.size()) return false;
    int keywordType = 0, symbolType = 0;
    if (!KeywordInfo(command, base, &keywordType, &symbolType)) return false;
    if (!IsNumericType(keywordType) && !IsNameType(keywordType)) return false;
    StringList list;
    for (size_t i = 0; i < t.size(); ++i) {
        if (!t[i] || !v[i] || v[i]->kind == 0) continue;
        const std::string& k = t[i]->keyword;
        const size_t open = k.find('[');
        // "COEF[4]" gives 4. An index that isn't a plain number closed by a bracket, such as
        // "COEF[x]" or "COEF[2,1]", falls back to 1.
        long n = 1;
        if (open != std::string::npos) {
            char* end = nullptr;
            n = std::strtol(k.c_str() + open + 1, &end, 10);
            if (!end || *end != ']' || end == k.c_str() + open + 1) n = 1;
        }
        // The upper limit also bounds the resize below, so a wild index can't ask for a huge list.
        if (n < 1 || n > 9999) continue;
        // Gaps are filled with "&D" to keep later elements in place: values for 1 and 3 alone give
        // a list of three whose second entry is "&D". Such entries at the end are trimmed
        // afterwards.
        if (list.size() < static_cast<size_t>(n)) list.resize(static_cast<size_t>(n), "&D");
        list[static_cast<size_t>(n - 1)] = OrbSimValueIsNotApplicable(*v[i]) ? "&D" : ValueText(*v[i]);
    }
    while (!list.empty() && list.back() == "&D") list.pop_back();
    if (list.empty()) return false;
    const int count = static_cast<int>(list.size());
    if (IsNameType(keywordType) && symbolType >= 1 && symbolType <= 99)
        WriteQuotedArrayKeyword(file, base.c_str(), &list, count, 0);
    else
        WriteSymbolListKeyword(file, base.c_str(), &list, count);
    return true;
}

// Returns the number of CURVE-FIT commands written by this call; curves found in the shared list
// are not counted again.
int WriteLibraryCurves(CZqTextFile* file, const OrbSimLibrary& lib, const OrbSimLibraryItem& item, bool collect,
                       std::string* messages) {
    int written = 0;
    const int curveCommand = CommandIndex("CURVE-FIT");
    // With 0 here no property passes the symbol type test below, so no curve is written.
    const int curveSymbols = curveCommand > 0 ? VetraExpGetSymbolTypeOfCommand(curveCommand) : 0;
    StringList& names = WrittenLibraryCurves();
    for (size_t p = 0; p < lib.properties.size() && p < item.values.size(); ++p) {
        const OrbSimLibraryPropertyType& type = lib.properties[p];
        const OrbSimLibraryValue& value = item.values[p];
        if (type.kind != 2 || value.kind != 3 || value.s.empty() || OrbSimValueIsNotApplicable(value)) continue;
        const int command = CommandIndex(type.command.c_str());
        int keywordType = 0, symbolType = 0;
        if (!KeywordInfo(command, LibraryKeywordBase(type.keyword), &keywordType, &symbolType)) continue;
        // A property refers to a curve when its keyword takes symbols of the same type as
        // CURVE-FIT; the keyword's name plays no part.
        if (!IsNameType(keywordType) || curveSymbols <= 0 || symbolType != curveSymbols) continue;
        if (std::find(names.begin(), names.end(), value.s) != names.end()) continue;
        const OrbSimLibrary* curveLibrary = nullptr;
        const OrbSimLibraryItem* curve =
            ZIV_GetOrbSimLibraryItemByTypeAndName("Curve", 0, value.s.c_str(), "NAME", &curveLibrary);
        if (!curve || !curveLibrary) continue;
        // Recorded only once the curve has been found, so a name that failed to resolve is looked
        // up again next time.
        names.push_back(value.s);
        WriteCommandHead(file, "CURVE-FIT", value.s.c_str(), collect, messages);
        WriteItemKeywords(
            file, curveCommand, *curveLibrary, *curve, [](const OrbSimLibraryPropertyType& t) { return t.kind == 2; },
            [](const OrbSimLibraryPropertyType&, const std::string&) { return true; });
        WriteCommandEnd(file);
        ++written;
    }
    return written;
}

bool WriteLibrarySystemKeywords(CZqTextFile* file, const CWizHVACSystem& system, const std::string& systemName,
                                StringList* omit, bool collect, std::string* messages) {
    const OrbSimLibrary* lib = nullptr;
    const OrbSimLibraryItem* item = nullptr;
    if (!FindLibraryItem(system, &lib, &item)) return false;
    // The curves are complete commands, so they must be finished before the SYSTEM head opens a
    // command of its own.
    WriteLibraryCurves(file, *lib, *item, collect, messages);
    WriteCommandHead(file, "SYSTEM", systemName.c_str(), collect, messages);
    const int command = CommandIndex("SYSTEM");
    const bool copySizes = system.m_libraryCopySizes != 0;
    WriteItemKeywords(
        file, command, *lib, *item,
        [](const OrbSimLibraryPropertyType& t) { return t.kind == 2 && t.command == "SYSTEM"; },
        [&](const OrbSimLibraryPropertyType& t, const std::string& base) {
            // The name is listed before the size test, so a size keyword that isn't copied is
            // still in the omit list.
            AddUniqueText(omit, base);
            return copySizes || !t.sizeProperty;
        });
    return true;
}

// The ZONE command must already be open. For a zone that isn't conditioned nothing is written, but
// the omit list is filled all the same.
bool WriteLibraryZoneKeywords(CZqTextFile* file, const CWizHVACSystem& system, bool conditioned, StringList* omit) {
    const OrbSimLibrary* lib = nullptr;
    const OrbSimLibraryItem* item = nullptr;
    if (!FindLibraryItem(system, &lib, &item)) return false;
    const int command = CommandIndex("ZONE");
    const bool copySizes = system.m_libraryCopySizes != 0;
    WriteItemKeywords(
        file, command, *lib, *item,
        [](const OrbSimLibraryPropertyType& t) { return t.kind == 2 && t.command == "ZONE"; },
        [&](const OrbSimLibraryPropertyType& t, const std::string& base) {
            AddUniqueText(omit, base);
            return conditioned && (copySizes || !t.sizeProperty);
        });
    return true;
}

}  // namespace bricolar
