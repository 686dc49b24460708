// The result list "NHRList.txt", the hourly-report key file ".NHK" and the
// map between input-language commands and hourly-report key types.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <memory>

#include "internal.h"
#include "platform/msgbox.h"
#include "textfile.h"

namespace yieldset {
namespace {

// ---------------------------------------------------------------------------
// Result list.

struct NHRListFileArray {
    bool loaded = false;
    // One vector per kind 0 to 2, as KindOf gives it, each in file order.
    std::vector<NHRListEntry> entries[3];
    // Runs parallel to starts: groupKeys[k][i] is the id / 1000 shared by a run of entries,
    // starts[k][i] the index in entries[k] where that run begins. Identifiers 1001001, 1001002 and
    // 1002001 give keys 1001 and 1002 with starts 0 and 2.
    std::vector<std::int32_t> groupKeys[3];
    std::vector<std::int32_t> starts[3];
    // The list's rules: a group's queries without a name take this page
    // title's group name ("Steam Meters", "CHW Meters").
    std::map<std::int32_t, std::string> titles;
    FileStamp stamp;
    std::string path;

    // Leaves stamp and path as they are; while loaded is false, LoadNHRList consults neither.
    // Pointers handed out by LookupResult and GroupPageTitle become invalid here.
    void Clear() {
        loaded = false;
        for (int k = 0; k < 3; ++k) {
            entries[k].clear();
            groupKeys[k].clear();
            starts[k].clear();
        }
        titles.clear();
    }
};

NHRListFileArray g_list;

// An entry's counts size every read of its values: each must lie within what
// a summary result can hold, or the list is damaged.
void CheckEntry(const NHRListEntry& e, int line) {
    auto check = [&](const char* what, std::int32_t v, std::int32_t most) {
        if (v < 0 || v > most)
            throw std::runtime_error("line " + std::to_string(line) + ": result " + std::to_string(e.id()) + ": " +
                                     what + " " + std::to_string(v) + " is outside 0 to " + std::to_string(most));
    };
    check("item count", e.itemCount(), kMaxResultItems);
    check("item length", e.itemLength(), kMaxResultItemWords);
}

// The millions of the identifier less one: 2001005 gives 1. Identifiers below 1000000, zero and
// negative ones included, give a value below 0, which callers take as no kind.
int KindOf(std::int32_t id) { return id / 1000000 - 1; }

// ---------------------------------------------------------------------------
// Key table.

struct CNHKeyObjectName {
    std::string name;
    std::int32_t subtype = -1;
    std::int32_t keyType = 0;
};

struct CNHKeyObject {
    std::int32_t keyType = 0;
    std::string name;  // lower case
    std::vector<CNHKeyObjectName> components;
};

std::vector<CNHKeyObject> g_keyTable;

const CNHKeyObject* FindKeyObject(int keyType) {
    for (const CNHKeyObject& o : g_keyTable)
        if (o.keyType == keyType) return &o;
    return nullptr;
}

const CNHKeyObjectName* FindComponent(const CNHKeyObject& o, int subtype, int index) {
    // The index counts only the components that pass the subtype filter, and -1 lets each of them
    // pass. With subtypes 1, 2, 1, asking for subtype 1 and index 1 gives the third component.
    if (index < 0) return nullptr;
    int seen = 0;
    for (const CNHKeyObjectName& c : o.components) {
        if (subtype != -1 && c.subtype != subtype) continue;
        if (seen == index) return &c;
        ++seen;
    }
    return nullptr;
}

// Command index -> key type.
constexpr std::int32_t kCommandKeyMap[][2] = {
    {8, 2070},  {10, 2020}, {12, 2050}, {13, 2046}, {14, 2040}, {33, 2055}, {48, 2010},
    {55, 2019}, {63, 2061}, {64, 2062}, {65, 2063}, {66, 2064}, {67, 2065}, {68, 2066},
    {70, 2068}, {71, 2069}, {75, 2085}, {76, 2086}, {77, 2087}, {78, 2088}, {80, 2091},
    {86, 2001}, {89, 2005}, {90, 2006}, {91, 2007},
};

}  // namespace

void ResetResultList() {
    g_list.Clear();
    g_list.stamp = FileStamp{};
    g_list.path.clear();
}

void ResetKeyTable() { g_keyTable.clear(); }

// The start of the next entry: its identifier. Rule lines among the entries
// ("TITLE, <group>, "<page title name>",") are taken on the way.
std::int32_t ReadEntryStart(CZqTextFile& file, const std::string& path) {
    // An entry opens with a number, so a letter ahead means a rule. A word other than TITLE throws
    // and so fails the whole load.
    for (;;) {
        const char c = file.PeekField();
        if (!std::isalpha(static_cast<unsigned char>(c))) return file.ReadInt();
        const int line = file.lineNumber();
        const std::string word = file.ReadToken();
        if (word != "TITLE") throw CZqFileException(CZqFileException::kIntegerExpected, path, word, line, 0);
        const std::int32_t group = file.ReadInt();
        std::string name = file.ReadQuotedString();
        // Cut to the same 32 characters that CutName leaves of a caller's name, because
        // ResolveQuery uses this text in place of such a name.
        if (name.size() > 32) name.resize(32);
        g_list.titles[group] = name;
    }
}

int LoadNHRList(const char* listDir) {
    bool haveDir = listDir && listDir[0] != '\0';
    // Without a directory, a list that is already loaded is used again under its stored path; with
    // nothing loaded there is no path to fall back on.
    if (!g_list.loaded && !haveDir) return YS_ERR_NO_LIST_DIR;
    // The file name is appended directly, so listDir has to end with its path separator.
    std::string path = haveDir ? std::string(listDir) + "NHRList.txt" : g_list.path;
    if (g_list.loaded && path == g_list.path) {
        FileStamp now = StampOf(path);
        if (now.valid && now == g_list.stamp) return 0;
    }
    // A file that cannot be opened also drops the loaded list, so later lookups find nothing
    // rather than outdated entries.
    if (!CanOpenForReading(path)) {
        SetLastError(path + ": result list missing");
        g_list.Clear();
        return YS_ERR_LIST_FILE;
    }
    g_list.Clear();
    ++Counters().resultListLoads;
    CZqTextFile file;
    try {
        if (!file.Open(path, 1))
            throw CZqFileException(CZqFileException::kOpenFailed, path, "", 0, 0);
        // Taken before the entries are read: a rewrite during the reading then shows as a
        // different stamp on the next call and forces another load.
        FileStamp stamp = StampOf(path);
        std::int32_t previousGroup = INT32_MIN;
        std::int32_t id = ReadEntryStart(file, path);
        // The first identifier outside the three kinds ends the list normally, for instance 0,
        // whose kind is -1.
        while (KindOf(id) >= 0 && KindOf(id) <= 2) {
            NHRListEntry e;
            e.f[0] = id;
            for (int i = 1; i < 15; ++i) e.f[i] = file.ReadInt();
            CheckEntry(e, file.lineNumber());
            int kind = KindOf(id);
            std::int32_t group = id / 1000;
            // INT32_MIN equals no group, so the first entry opens a run. A group that comes back
            // later gets a second run, which LookupResult still reaches because it scans on from
            // the first one to the end.
            if (group != previousGroup) {
                g_list.groupKeys[kind].push_back(group);
                g_list.starts[kind].push_back(std::int32_t(g_list.entries[kind].size()));
            }
            previousGroup = group;
            g_list.entries[kind].push_back(e);
            id = ReadEntryStart(file, path);
        }
        file.Close();
        g_list.loaded = true;
        g_list.stamp = stamp;
        g_list.path = path;
        return 0;
    } catch (const CZqFileException& ex) {
        SetLastError(ex.describe());
    } catch (const std::exception& ex) {
        SetLastError(path + ": " + ex.what());
    }
    file.Close();
    // Entries and TITLE names were stored as they were read, so a failure part of the way through
    // has to remove them again.
    g_list.Clear();
    platform::MessageBox("Unexpected Error Reading NHRList File: " + path,
                         "Yieldset.dll: ReadNHRListFile()",
                         platform::MB_OK | platform::MB_ICONERROR);
    return YS_ERR_LIST_FILE;
}

const std::string* GroupPageTitle(std::int32_t group) {
    if (!g_list.loaded) return nullptr;
    auto it = g_list.titles.find(group);
    return it == g_list.titles.end() ? nullptr : &it->second;
}

const NHRListEntry* LookupResult(std::int32_t id) {
    if (!g_list.loaded) return nullptr;
    int kind = KindOf(id);
    if (kind < 0 || kind > 2) return nullptr;
    const auto& keys = g_list.groupKeys[kind];
    const auto& entries = g_list.entries[kind];
    // When the group has no run, start stays 0 and the scan goes through the whole kind without a
    // match, which gives null.
    std::size_t start = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == id / 1000) {
            start = std::size_t(g_list.starts[kind][i]);
            break;
        }
    }
    for (std::size_t i = start; i < entries.size(); ++i)
        if (entries[i].id() == id) return &entries[i];
    return nullptr;
}

}  // namespace yieldset

using namespace yieldset;

namespace yieldset {

// Reads the key table from an opened key file (`path` names it in errors).
int LoadNHKFrom(CZqTextFile& file, const std::string& path, bool opened) {
    // Cleared before the opening is checked, so a file that fails to open leaves an empty table
    // and not the previous one.
    g_keyTable.clear();
    try {
        if (!opened)
            throw CZqFileException(CZqFileException::kOpenFailed, path, "", 0, 0);
        std::string word = file.ReadToken();
        // A word other than KEYOBJ ends the table without an error.
        while (word == "KEYOBJ") {
            CNHKeyObject obj;
            obj.keyType = file.ReadInt();
            obj.name = file.ReadQuotedString();
            for (char& ch : obj.name) ch = char(std::tolower(static_cast<unsigned char>(ch)));
            g_keyTable.push_back(obj);
            // The components are filled in through this reference, which holds because nothing is
            // added to g_keyTable until the object is complete.
            CNHKeyObject& stored = g_keyTable.back();
            std::int32_t n = file.ReadInt();
            for (std::int32_t i = 0; i < n; ++i) {
                CNHKeyObjectName c;
                c.name = file.ReadQuotedString();
                c.subtype = file.ReadInt();
                c.keyType = stored.keyType;
                stored.components.push_back(std::move(c));
            }
            word = file.ReadToken();
        }
        file.Close();
        return 0;
    } catch (const CZqFileException& ex) {
        SetLastError(ex.describe());
    } catch (const std::exception& ex) {
        SetLastError(path + ": " + ex.what());
    }
    file.Close();
    platform::MessageBox("Unexpected Error Reading NHK File: " + path, "", platform::MB_OK);
    return -2;
}

int LoadNHKText(const std::string& name, const std::string& text) {
    CZqTextFile file;
    const bool opened = file.OpenText(name, text);
    return LoadNHKFrom(file, name, opened);
}

}  // namespace yieldset

extern "C" {

int KvR_LoadNHRList(const char* listDir) { return LoadNHRList(listDir); }

// Works on the list as last loaded and does not load one itself, so a call that loads it must come
// first. Returns 1, or 0 with the outputs untouched; a null output is skipped.
int KvR_GetNumItemsAndKeyIDs(int resultId, int* itemCount, int* keyType, int* secondKeyType) {
    const NHRListEntry* e = LookupResult(resultId);
    if (!e) return 0;
    if (itemCount) *itemCount = e->itemCount();
    if (keyType) *keyType = e->keyType();
    if (secondKeyType) *secondKeyType = e->secondKeyType();
    return 1;
}

int KvR_GetNumItemsLengthTypeAndKeyIDs(int resultId, int* itemCount, int* totalLength,
                                       int* valueType, int* keyType, int* secondKeyType) {
    const NHRListEntry* e = LookupResult(resultId);
    if (!e) return 0;
    if (itemCount) *itemCount = e->itemCount();
    if (totalLength) {
        // Both counts are checked on loading; the product is formed wide all the same.
        std::int64_t total = std::int64_t(e->itemCount()) * e->itemLength();
        *totalLength = int(std::clamp<std::int64_t>(total, INT32_MIN, INT32_MAX));
    }
    if (valueType) *valueType = e->valueType();
    if (keyType) *keyType = e->keyType();
    if (secondKeyType) *secondKeyType = e->secondKeyType();
    return 1;
}

// Returns -1 for an empty path or a missing file, in which case the table loaded before stays, and
// -2 when opening or reading fails.
int KvR_LoadNHKData(const char* projectPath) {
    if (!projectPath || projectPath[0] == '\0') return -1;
    std::string path = std::string(projectPath) + ".NHK";
    if (!CZqTextFile::FileExists(path)) {
        SetLastError(path + ": key file missing");
        return -1;
    }
    CZqTextFile file;
    const bool opened = file.Open(path, 1);
    return yieldset::LoadNHKFrom(file, path, opened);
}

// A result of -1 means the key type is unknown, while 0 means a known type with no component of
// that subtype.
int KvR_GetNumComponents(int keyType, int subtype) {
    const CNHKeyObject* o = FindKeyObject(keyType);
    if (!o) return -1;
    int n = 0;
    for (const CNHKeyObjectName& c : o->components)
        if (subtype == -1 || c.subtype == subtype) ++n;
    return n;
}

int KvR_GetComponentNameAndType(int keyType, int subtype, int index, char* output,
                                int outputSize, int* componentSubtype) {
    const CNHKeyObject* o = FindKeyObject(keyType);
    if (!o) return -1;
    const CNHKeyObjectName* c = FindComponent(*o, subtype, index);
    if (!c) return -2;
    // Set before the buffer is looked at, so a call without a buffer can still learn the subtype.
    if (componentSubtype) *componentSubtype = c->subtype;
    // No room for even the terminator: nothing is copied.
    if (!output || outputSize <= 0) return 0;
    int len = int(c->name.size());
    // One byte is kept for the terminator: a 10-character name with outputSize 8 is cut to 7
    // characters, and 7 is returned.
    int n = len < outputSize ? len : outputSize - 1;
    std::memcpy(output, c->name.data(), std::size_t(n));
    output[n] = '\0';
    return n;
}

int KvR_GetComponentName(int keyType, int subtype, int index, char* output, int outputSize) {
    return KvR_GetComponentNameAndType(keyType, subtype, index, output, outputSize, nullptr);
}

// No command or key type occurs twice in the table, so this and KvR_NHKIDToVetraCommand undo each
// other for the values it lists; 0 means no match.
int KvR_VetraCommandToNHKID(int command) {
    for (const auto& row : kCommandKeyMap)
        if (row[0] == command) return row[1];
    return 0;
}

int KvR_NHKIDToVetraCommand(int keyType) {
    for (const auto& row : kCommandKeyMap)
        if (row[1] == keyType) return row[0];
    return 0;
}

}  // extern "C"
