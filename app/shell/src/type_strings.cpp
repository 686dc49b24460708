/*
 * Turns command numbers into display texts, help numbers, default component names and prerequisite
 * lists. LoadTypeStringsFile fills one shared set of tables from text files; the lookups read
 * those tables and fall back to the command dictionary where a slot is blank.
 * MakeUniqueComponentName builds on the component type lookup, so a name made before loading
 * starts with the dictionary's name instead. Reloading or clearing the tables ends the life of
 * text pointers handed out earlier. The prerequisite and symbol type lists are fixed data,
 * independent of the loaded tables.
 */
#include "shell/type_strings.h"

#include "cindrel/cindrel.h"
#include "extora/extora.h"
#include "extora/symbol_lists.h"
#include "extora/symbols.h"
#include "keyloom/keyloom.h"
#include "platform/msgbox.h"
#include "platform/zq_text_file.h"
#include "shell/global_ids.h"

#include <array>

namespace shell {

namespace {

// The vectors are indexed by command number minus one. componentTypes and helpIDs are sized and
// filled together, so an index valid in one is valid in the other.
struct TypeTables {
    std::vector<std::string> componentTypes;
    std::vector<unsigned> helpIDs;
    std::vector<std::string> parentTypes;
    // One stored dictionary name per command, so that returned texts stay valid.
    std::vector<std::string> fallbackNames;
    // The command count for which fallbackNames was sized; -1 means not sized yet and makes the
    // next DictionaryName call size it.
    int fallbackCommands = -1;
};

// A function-local static is built on first use, so callers do not depend on the order in which
// static objects are initialized.
TypeTables& Tables() {
    static TypeTables tables;
    return tables;
}

// Index results that the loader refuses to store under, even if the dictionary's command count
// were large enough to admit them.
constexpr int kUnknownCommand = 9999;
constexpr int kNotImplementedCommand = 10000;

// The dictionary's full name of a 1-based command, kept for the life of the
// tables; null when the dictionary has none.
const char* DictionaryName(int command) {
    TypeTables& t = Tables();
    const int n = KLOOMGetNumCommands();
    // A changed command count throws away the stored names, so pointers returned for the old
    // dictionary must not be kept across it.
    if (t.fallbackCommands != n) {
        t.fallbackNames.assign(static_cast<std::size_t>(n), std::string());
        t.fallbackCommands = n;
    }
    if (command < 1 || command > n) return nullptr;
    std::string& slot = t.fallbackNames[static_cast<std::size_t>(command - 1)];
    if (slot.empty()) {
        char buffer[32] = {};
        // The dictionary call takes a zero-based index, hence command - 1. On failure the slot
        // stays empty, so the next request asks the dictionary again.
        if (!KLOOMGetCommandName(command - 1, buffer, 1) || buffer[0] == '\0') return nullptr;
        slot = buffer;
    }
    return slot.c_str();
}

}  // namespace

// Resetting the count to -1 along with the vectors matters: with the old count left in place,
// DictionaryName would skip the resizing and index an empty vector.
void ClearTypeStrings() {
    TypeTables& t = Tables();
    t.componentTypes.clear();
    t.helpIDs.clear();
    t.parentTypes.clear();
    t.fallbackNames.clear();
    t.fallbackCommands = -1;
}

// Reads entries of a name, a quoted text and, for component types, a help number, up to the
// END-OF-FILE token. A missing file leaves the tables as they were. Once the file exists, the
// slots are blanked before it is opened, so after a later failure the table holds just the entries
// read up to then and lookups use the dictionary for the rest.
bool LoadTypeStringsFile(const std::string& path, bool component) {
    if (!util::FileExists(path)) return false;
    TypeTables& t = Tables();
    const std::size_t n = static_cast<std::size_t>(KLOOMGetNumCommands());
    if (component) {
        t.componentTypes.assign(n, std::string());
        t.helpIDs.assign(n, 0u);
    } else {
        t.parentTypes.assign(n, std::string());
    }
    const char* title =
        component ? "Vetra Component Type strings text file Error" : "Vetra Parent Type strings text file Error";
    util::CZqTextFile file;
    if (!file.Open(path, util::CZqTextFile::modeRead, nullptr, ';')) return false;
    try {
        std::string name;
        try {
            name = file.ReadToken(true, false);
        } catch (const platform::FileException& e) {
            // Running out of text is turned into a reader error with a message; other file
            // exceptions pass on to the outer handlers.
            if (e.cause() != platform::FileException::endOfFile) throw;
            file.Throw(41, "END-OF-FILE expected before the end of the file");
        }
        while (name != "END-OF-FILE") {
            std::string text;
            unsigned help = 0;
            try {
                text = file.ReadQuotedString(false);
                // The help number must be consumed for each component entry, or it would be taken
                // as the next entry's name.
                if (component) help = static_cast<unsigned>(file.ReadInt());
            } catch (const platform::FileException& e) {
                if (e.cause() != platform::FileException::endOfFile) throw;
                file.Throw(41, "entry of '" + name + "' ends with the file");
            }
            // The index is 1-based: a result of 1 goes to slot 0, and a result equal to n goes to
            // the last slot. If a name occurs twice with a non-empty text, the later entry wins.
            const int command = KLOOMGetVetraCommandIndex(name.c_str(), 1);
            // Entries of unknown commands are skipped, their help number read and dropped.
            if (!text.empty() && command > 0 && command != kUnknownCommand && command != kNotImplementedCommand &&
                static_cast<std::size_t>(command) <= n) {
                const std::size_t i = static_cast<std::size_t>(command - 1);
                if (component) {
                    t.componentTypes[i] = text;
                    t.helpIDs[i] = help;
                } else {
                    t.parentTypes[i] = text;
                }
            }
            try {
                name = file.ReadToken(true, false);
            } catch (const platform::FileException& e) {
                if (e.cause() != platform::FileException::endOfFile) throw;
                file.Throw(41, "END-OF-FILE expected before the end of the file");
            }
        }
        file.Close();
        return true;
    } catch (const util::CZqFileException& e) {
        file.Close();
        util::ReportZqFileException(e, title);
    } catch (const platform::FileException&) {
        // Plain file and user exceptions end the load without a message from here; the caller just
        // gets false.
        file.Close();
    } catch (const platform::UserException&) {
        file.Close();
    } catch (const std::exception&) {
        file.Close();
        platform::MessageBox(component ? "Unknown error reading Vetra Component Type strings"
                                       : "Unknown error reading Vetra Parent Type strings",
                             std::string(), platform::MB_OK);
    }
    return false;
}

// Prefers the loaded text and falls back to the dictionary name when the slot is blank or outside
// the table. The result can be null and points into the shared tables, so copy it if it must
// outlive a reload.
const char* GetComponentTypeString(int command) {
    if (command <= 0) return nullptr;
    const TypeTables& t = Tables();
    if (static_cast<std::size_t>(command) <= t.componentTypes.size() &&
        !t.componentTypes[static_cast<std::size_t>(command - 1)].empty())
        return t.componentTypes[static_cast<std::size_t>(command - 1)].c_str();
    return DictionaryName(command);
}

// Zero stands for no help number, both for a command outside the table and for a slot that no
// entry filled.
unsigned GetComponentTypeHelpID(int command) {
    const TypeTables& t = Tables();
    if (command < 1 || static_cast<std::size_t>(command) > t.helpIDs.size()) return 0;
    return t.helpIDs[static_cast<std::size_t>(command - 1)];
}

// Without a loaded text, the result is the dictionary name of the command's first parent type. If
// the parents come back as 8 and 10, the name of command 8 is returned; no parent gives null.
const char* GetParentTypeString(int command) {
    if (command <= 0) return nullptr;
    const TypeTables& t = Tables();
    if (static_cast<std::size_t>(command) <= t.parentTypes.size() &&
        !t.parentTypes[static_cast<std::size_t>(command - 1)].empty())
        return t.parentTypes[static_cast<std::size_t>(command - 1)].c_str();
    if (command > KLOOMGetNumCommands()) return nullptr;
    int parents[5] = {};
    if (KLOOM_LoadParentComponentTypes(command, parents, 5) < 1 || parents[0] < 1) return nullptr;
    return DictionaryName(parents[0]);
}

// With start -1 the numbering begins one past the existing count: three occurrences give "<type>
// 4", and if that is taken, "<type> 5" is tried. The return value is the number used in the name.
// A command without a type text yields a name that begins with the space.
int MakeUniqueComponentName(std::string& out, int command, int start) {
    out.clear();
    int n = start == -1 ? VetraExpGetCommandNumOccurences(command) + 1 : start;
    const char* type = GetComponentTypeString(command);
    const std::string base = type ? type : "";
    do {
        out = base + " " + std::to_string(n);
        ++n;
    } while (VetraExpIsDuplicateUName(out.c_str(), -1));
    // The loop has already stepped past the number it accepted.
    return n - 1;
}

namespace {

using PrerequisiteList = std::array<int, 6>;

// Indexed directly by command number, so slot 0 stays unused and 96 slots cover commands 1 to 95.
std::array<PrerequisiteList, 96> BuildPrerequisites() {
    std::array<PrerequisiteList, 96> lists{};
    auto set = [&](std::initializer_list<int> commands, std::initializer_list<int> list) {
        for (int c : commands) {
            PrerequisiteList l{};
            int i = 0;
            // A zero ends each list. The longest list here has five entries, so the sixth element
            // stays 0; a list of six would leave readers without an end mark.
            for (int v : list) l[static_cast<std::size_t>(i++)] = v;
            lists[static_cast<std::size_t>(c)] = l;
        }
    };
    // First gives each command from 5 up a list of just itself. The calls below overwrite some of
    // these, so this loop has to stay first: command 12 starts as {12} and ends as {47, 7, 12}.
    for (int c = 5; c <= 95; ++c) set({c}, {c});
    set({1, 43}, {3, 2, 1});
    set({2, 44}, {3, 2});
    set({3, 45}, {3});
    set({4}, {-4});
    set({7}, {47, 7});
    set({8}, {41, 8});
    set({10, 11, 35, 36}, {41, 8, 6, 10});
    set({12}, {47, 7, 12});
    set({13}, {41, 8, 6, 13});
    set({14, 15}, {41, 8, 6, 14});
    for (int c : {18, 23, 42, 59, 79, 81, 87, 88}) set({c}, {-c});
    set({33}, {6, 41, 8, 10, 33});
    set({46}, {24});
    set({48}, {-79, 48});
    set({55}, {-79, 48, 55});
    for (int c : {63, 64, 65, 66, 67, 68, 70, 71, 72, 77, 78, 82}) set({c}, {-79, c});
    set({16, 25, 26, 27, 29, 30, 31, 32, 62}, {});
    return lists;
}

}  // namespace

// The pointer refers to static storage and stays valid. Null means a number outside 1 to 95, while
// an empty list, as for command 16, is a pointer to a 0.
const int* GetPrerequisiteCommands(int command) {
    static const std::array<PrerequisiteList, 96> kLists = BuildPrerequisites();
    if (command < 1 || command > 95) return nullptr;
    return kLists[static_cast<std::size_t>(command)].data();
}

// Walks the occurrences of command 8 and counts those whose symbol is not assigned to the SPACE
// keyword of command 55. An occurrence without a valid symbol is not counted.
int CountSpacesWithoutZone() {
    const int spaceKeyword = VetraKeywordIndex(55, "SPACE");
    if (spaceKeyword <= 0) return 0;
    int count = 0;
    const int spaces = VetraExpGetCommandNumOccurences(8);
    for (int i = 0; i < spaces; ++i) {
        const int reference = CindrelGetReferenceIndex(8, i, 0);
        const int symbol = VetraExpGetSymbolIndexOfReference(reference);
        if (symbol > 0 && Extora_NumCurrentSymbolAssignments(55, spaceKeyword, symbol, 0, 1) == 0) ++count;
    }
    return count;
}

void ResetNewComponentRecords(NewComponentRecord* records, int count) {
    if (!records) return;
    for (int i = 0; i < count; ++i) records[i] = NewComponentRecord{};
}

// The comparison is exact, including case. skipIndex leaves out the record being edited, so that
// it does not collide with its own name; an index outside the array checks against all records.
bool IsNewComponentNameTaken(const NewComponentRecord* records, int count, int skipIndex, const std::string& name) {
    if (!records) return false;
    for (int i = 0; i < count; ++i)
        if (i != skipIndex && records[i].name == name) return true;
    return false;
}

// Ends with 0, which LoadStandardSymbolLists relies on to stop.
const int* StandardSymbolTypes() {
    static const int kTypes[] = {114, 153, 70, 20, 50, 55, 152, 10, 19, 62, 61, 63,
                                 64,  65,  66, 67, 68, 69, 92,  85, 86, 87, 88, 0};
    return kTypes;
}

// Replaces the array's contents instead of adding to them, and returns the sum of what the loader
// reports for each type.
int LoadStandardSymbolLists(CVetraSymTypeArray* array) {
    if (!array) return 0;
    array->DeleteContents();
    int total = 0;
    for (const int* type = StandardSymbolTypes(); *type != 0; ++type)
        total += VetraLoadSymbolList(array, *type, 0, 0, 0, 0, 0, 0, 1, 0);
    return total;
}

}  // namespace shell
