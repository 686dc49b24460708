// The display symbol table and the hourly-result series table: text files,
// binary caches and lookups.
#include <sys/stat.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "extora/settings.h"
#include "extora/symbol_lists.h"
#include "extora/values.h"
#include "internal.h"
#include "platform/archive.h"
#include "platform/file_exception.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/zq_text_file.h"

namespace extora {
namespace {

// One table: an array per symbol type, in the order the types were first met.
struct SymbolTable {
    // The arrays are held by pointer so that an address handed out by Find stays valid while other
    // types are added.
    std::map<int, std::unique_ptr<CVetraSymTypeArray>> arrays;
    // Names the same types as arrays. The map sorts by type, so this is what keeps the first-met
    // order for the cache.
    std::vector<int> order;
    bool fromCache = false;
    // Destroys the arrays, so pointers obtained earlier from Extora_GetSymbolTypeArray or
    // Extora_GetHourlyResultSeriesArray become invalid.
    void Clear() {
        arrays.clear();
        order.clear();
        fromCache = false;
    }
    bool Empty() const { return arrays.empty(); }
    // Creates the array on first use and records its type in order at the same moment, which keeps
    // the two members in step.
    CVetraSymTypeArray& ArrayOf(int type) {
        auto it = arrays.find(type);
        if (it != arrays.end()) return *it->second;
        order.push_back(type);
        return *(arrays[type] = std::make_unique<CVetraSymTypeArray>());
    }
    // Does not create a missing array, so a lookup leaves the table, and the answer of Empty,
    // unchanged.
    CVetraSymTypeArray* Find(int type) {
        auto it = arrays.find(type);
        return it == arrays.end() ? nullptr : it->second.get();
    }
};

// Index 0 is the display symbol table and index 1 the hourly-result series table.
SymbolTable g_tables[2];
// First word of a cache file. It must change whenever the layout written by WriteCache or
// StoreSymbolArray changes, or old files would be read with the wrong layout.
constexpr unsigned kCacheSchema = 1;

// Modification time and size of a file, used to notice that it has changed since the cache was
// written.
struct FileStamp {
    bool exists = false;
    std::int64_t time = 0;
    std::uint32_t size = 0;
};

FileStamp StampOf(const std::string& path) {
    FileStamp s;
    struct stat st {};
    // A folder or other special file counts as missing and leaves the stamp at its defaults.
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        s.exists = true;
        s.time = static_cast<std::int64_t>(st.st_mtime);
        s.size = static_cast<std::uint32_t>(st.st_size);
    }
    return s;
}

// Reads the cache when its header matches the two files; true when the table
// now holds the cache's arrays.
bool ReadCache(SymbolTable& table, const SymbolTableFiles& f) {
    // The key file's content is not read here; just its name, time and size take part in the
    // comparison.
    const FileStamp text = StampOf(f.textPath), key = StampOf(f.keyPath);
    if (!StampOf(f.cachePath).exists) return false;
    try {
        platform::FileStream stream(f.cachePath, platform::FileStream::ForReading);
        platform::Archive ar(stream, platform::Archive::Load);
        // From here the reads must follow the order of the writes in WriteCache, as the archive
        // calls carry no field names.
        if (ar.ReadU16() != kCacheSchema) return false;
        const std::string textName = ar.ReadString();
        const std::int64_t textTime = ar.ReadI64();
        const std::uint32_t textSize = ar.ReadU32();
        const std::string keyName = ar.ReadString();
        const std::int64_t keyTime = ar.ReadI64();
        const std::uint32_t keySize = ar.ReadU32();
        // Names compare exactly, letter case included.
        if (textName != f.iniTextName || !text.exists || textTime != text.time || textSize != text.size)
            return false;
        // The key file has to exist too. Without it the cache is refused and the text file is
        // read.
        if (keyName != f.iniKeyName || !key.exists || keyTime != key.time || keySize != key.size) return false;
        const unsigned n = ar.ReadU16();
        // Cleared only once the whole header has matched, so a refused cache does not touch the
        // table.
        table.Clear();
        for (unsigned i = 0; i < n; ++i) {
            int type = 0;
            CVetraSymTypeArray a;
            LoadSymbolArray(ar, type, a);
            // Arrays arrive in the order they were stored, so ArrayOf rebuilds the same order
            // list.
            CVetraSymTypeArray& into = table.ArrayOf(type);
            for (int j = 0; j < a.GetSize(); ++j) into.Add(a[j].m_text, type, a[j].m_value);
        }
        table.fromCache = true;
        return true;
    } catch (const std::exception&) {
        // A damaged cache is rebuilt from the text file.
        table.Clear();
        return false;
    }
}

// Writes the cache (to a temporary file, then renamed). Values that do not
// fit the cache's 16-bit words are not cached at all: the table is then read
// from its text every time instead of coming back changed.
bool WriteCache(SymbolTable& table, const SymbolTableFiles& f, std::string* error) {
    for (int type : table.order) {
        const CVetraSymTypeArray& a = *table.arrays[type];
        // Returns true because leaving the cache out is not a failure. A value of 70000 would come
        // back as 4464 after being cut to 16 bits.
        if (type < 0 || type > 0xFFFF || a.GetSize() > 0xFFFF) return true;
        for (int j = 0; j < a.GetSize(); ++j)
            if (a[j].m_value < 0 || a[j].m_value > 0xFFFF) return true;
    }
    const FileStamp text = StampOf(f.textPath), key = StampOf(f.keyPath);
    // Writing beside the real file means a failure halfway cannot leave a partial cache under the
    // final name.
    const std::string temp = f.cachePath + ".tmp";
    try {
        platform::FileStream stream(temp, platform::FileStream::ForWriting);
        {
            // The inner block ends the archive's life before the stream it writes to is closed.
            platform::Archive ar(stream, platform::Archive::Store);
            ar.WriteU16(kCacheSchema);
            ar.WriteString(f.iniTextName);
            ar.WriteI64(text.time);
            ar.WriteU32(text.size);
            ar.WriteString(f.iniKeyName);
            ar.WriteI64(key.time);
            ar.WriteU32(key.size);
            ar.WriteU16(static_cast<std::uint16_t>(table.order.size()));
            for (int type : table.order) StoreSymbolArray(ar, type, *table.arrays[type]);
        }
        // Closed inside the try, so an exception from closing is handled as a failed write and the
        // file is not renamed.
        stream.Close();
    } catch (const std::exception& e) {
        std::remove(temp.c_str());
        if (error) *error = e.what();
        return false;
    }
    // On POSIX systems this replaces an existing cache in one step, so a reader sees either the
    // old file or the new one.
    if (std::rename(temp.c_str(), f.cachePath.c_str()) != 0) {
        std::remove(temp.c_str());
        if (error) *error = "cannot replace " + f.cachePath;
        return false;
    }
    return true;
}

// Reads the text file into the table. Throws the token reader's exceptions.
void ReadText(SymbolTable& table, const std::string& path) {
    util::CZqTextFile file;
    platform::FileException cause;
    // Opening comes before the table is cleared, so a missing file leaves the table as it was.
    if (!file.Open(path, util::CZqTextFile::modeRead, &cause, ';')) throw cause;
    table.Clear();
    for (;;) {
        // The end of the file at the start of a record ends the table as the
        // end marker does; anywhere else it is an error.
        std::string lead;
        try {
            lead = file.ReadQuotedString(true);
        } catch (const platform::FileException& e) {
            if (e.cause() == platform::FileException::endOfFile) break;
            throw;
        }
        // Compares the start of the string only, so text after the marker does not matter.
        if (lead.rfind("END_SYMBOL_TABLE", 0) == 0) break;
        file.SkipBlanksAndCommas();
        const int type = file.ReadInt();
        file.SkipBlanksAndCommas();
        const int value = file.ReadInt();
        file.SkipBlanksAndCommas();
        const std::string text = file.ReadQuotedString(true);
        table.ArrayOf(type).Add(text, type, value);
    }
}

}  // namespace

// Writes the count, the type and then text and value pairs. Numbers are cut to 16 bits, so the
// caller must check the ranges first, as WriteCache does.
void StoreSymbolArray(platform::Archive& ar, int symbolType, const CVetraSymTypeArray& a) {
    ar.WriteU16(static_cast<std::uint16_t>(a.GetSize()));
    ar.WriteU16(static_cast<std::uint16_t>(symbolType));
    for (int i = 0; i < a.GetSize(); ++i) {
        ar.WriteString(a[i].m_text);
        ar.WriteU16(static_cast<std::uint16_t>(a[i].m_value));
    }
}

// Mirrors StoreSymbolArray. The old contents of the array are dropped and the type is returned
// through symbolType.
void LoadSymbolArray(platform::Archive& ar, int& symbolType, CVetraSymTypeArray& a) {
    a.DeleteContents();
    const unsigned n = ar.ReadU16();
    symbolType = ar.ReadU16();
    for (unsigned i = 0; i < n; ++i) {
        std::string text = ar.ReadString();
        // A stored 40000 comes back as 40000, and a -1 would come back as 65535.
        const int value = ar.ReadU16();  // read back without sign
        a.Add(text, symbolType, value);
    }
}

// Tries the cache first, then the text file, and writes a new cache after a successful text read.
// On each failure after the index check the table is left empty, so lookups never see a half-read
// one.
bool LoadSymbolTable(int which, const SymbolTableFiles& f, bool showErrors, std::string* error) {
    if (which < 0 || which > 1) return false;
    SymbolTable& table = g_tables[which];
    table.Clear();
    if (ReadCache(table, f)) return true;
    const char* unexpected =
        which == 0 ? "Unexpected error Reading Symbols Data" : "Unexpected error Reading Hourly Results Series Data";
    try {
        ReadText(table, f.textPath);
    } catch (const util::CZqFileException& e) {
        table.Clear();
        if (error) *error = e.ReportText();
        // showErrors controls the report for this kind of exception; the plain file error below is
        // returned through error without a message.
        if (showErrors) util::ReportZqFileException(e);
        return false;
    } catch (const platform::FileException& e) {
        table.Clear();
        if (error) *error = std::string(platform::FileException::CauseText(e.cause())) + ": " + f.textPath;
        return false;
    } catch (const std::exception& e) {
        table.Clear();
        if (error) *error = std::string(unexpected) + ": " + e.what();
        // Shown whatever showErrors says, unlike the token reader's errors above.
        platform::MessageBox(unexpected, "Extora", platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    // A cache that cannot be written makes the whole load fail, and the table just read is
    // emptied.
    if (!WriteCache(table, f, error)) {
        table.Clear();
        return false;
    }
    return true;
}

// Counts the entries over the arrays of one table; an index other than 0 or 1 gives 0.
int SymbolTableSize(int which) {
    if (which < 0 || which > 1) return 0;
    int n = 0;
    for (auto& [type, a] : g_tables[which].arrays) n += a->GetSize();
    return n;
}
bool SymbolTableReadFromCache(int which) { return which >= 0 && which <= 1 && g_tables[which].fromCache; }
void ClearSymbolTables() {
    g_tables[0].Clear();
    g_tables[1].Clear();
}

}  // namespace extora

using namespace extora;

extern "C" {

// Loads both tables from one folder, falling back to KelvoPath when none is given. The result is 1
// only if both loads succeed.
EXTORA_API int Extora_LoadSymbolData(int showErrors, const char* folder) {
    const std::string dir = folder != nullptr && folder[0] != '\0' ? platform::JoinPath(platform::ToInternalPath(folder), "")
                                                                   : KelvoPath();
    const std::string keyName = VetraKeyFile();
    // For each table: the INI key and default name of the text file, then the INI key and default
    // name of the cache.
    static const char* kKeys[2][4] = {{"SymbolsTextFile", "Symbols.txt", "SymbolsFile", "Symbols.bin"},
                                      {"HourlySeriesTextFile", "HourlySeries.txt", "HourlySeriesFile",
                                       "HourlySeries.bin"}};
    bool all = true;
    for (int t = 0; t < 2; ++t) {
        SymbolTableFiles f;
        // The bare name goes into the cache header, so naming another text file in the INI makes
        // the old cache invalid.
        f.iniTextName = IniString("files", kKeys[t][0], false, kKeys[t][1]);
        f.textPath = platform::JoinPath(dir, f.iniTextName);
        f.cachePath = platform::JoinPath(dir, IniString("files", kKeys[t][2], false, kKeys[t][3]));
        f.iniKeyName = keyName;
        f.keyPath = platform::JoinPath(dir, keyName);
        // A failure does not end the loop, so the second table is still loaded when the first one
        // fails.
        if (!LoadSymbolTable(t, f, showErrors != 0, nullptr)) all = false;
    }
    // Display texts of symbolic values come from the display table.
    SetDisplaySymbolLookup([](int type, int value, std::string& text) {
        // The lookup passes type before value and Extora_GetSymbolString takes them the other way
        // round. It is installed even after a failed load, when the empty table simply gives no
        // text.
        return Extora_GetSymbolString(value, type, &text) != 0;
    });
    return all ? 1 : 0;
}

}  // extern "C"

// Searches one type's array from the start, so the first entry wins when a value occurs twice. On
// a result of 0 the output string is left unchanged.
EXTORA_API int Extora_GetSymbolString(int value, int symbolType, std::string* out) {
    if (g_tables[0].Empty() || out == nullptr || value < 0) return 0;
    CVetraSymTypeArray* a = g_tables[0].Find(symbolType);
    if (a == nullptr) return 0;
    for (int i = 0; i < a->GetSize(); ++i)
        if ((*a)[i].m_value == value) {
            *out = (*a)[i].m_text;
            return 1;
        }
    return 0;
}

// A result of 1 means the table is loaded, not that the type was found, so the caller must still
// test *out for null. The array belongs to the table and lasts until the next load or clear.
EXTORA_API int Extora_GetSymbolTypeArray(CVetraSymTypeArray** out, int symbolType) {
    if (out != nullptr) *out = nullptr;
    if (g_tables[0].Empty() || out == nullptr) return 0;
    *out = g_tables[0].Find(symbolType);
    return 1;
}

extern "C" {

EXTORA_API int Extora_GetSymbolStringToBuffer(int value, int symbolType, char* out, int outSize) {
    std::string text;
    if (Extora_GetSymbolString(value, symbolType, &text) == 0) return 0;
    return CopyToBuffer(text, out, outSize);
}

// Turns a report block type into the symbol type that keys the series table. The result types
// listed in the switch are returned as they are, so one of these may be passed in again.
EXTORA_API int Extora_RepBlockTypeToResultSymType(int t) {
    switch (t) {
        case 10: return 2010;
        case 19: return 2019;
        case 20: return 1020;
        case 50: return 1050;
        case 55: return 1055;
        case 70: return 1070;
        case 92: return 2092;
        case 114: return 1114;
        case 150: return 2150;
        case 152: return 2152;
        case 153: return 1153;
        case 1020: case 1050: case 1055: case 1070: case 1114: case 1153: case 2010: case 2019:
        case 2114: case 2150: case 2152:
            return t;
        default: break;
    }
    // These ranges are shifted by 2000: 61 becomes 2061 and 88 becomes 2088.
    if (t >= 61 && t <= 69) return 2000 + t;
    if (t >= 85 && t <= 88) return 2000 + t;
    if (t >= 2061 && t <= 2067) return t;
    if (t >= 2085 && t <= 2088) return t;
    // Four neighbouring types share one series list, so 5002 gives 5000.
    if (t >= 5000 && t <= 5003) return 5000;
    // 0 stands for a block type that has no mapping.
    return 0;
}

}  // extern "C"

// Follows the same rule as Extora_GetSymbolTypeArray: 1 with a null *out means the table is loaded
// but has no series for this block type.
EXTORA_API int Extora_GetHourlyResultSeriesArray(CVetraSymTypeArray** out, int reportBlockType) {
    if (out != nullptr) *out = nullptr;
    if (g_tables[1].Empty() || out == nullptr) return 0;
    *out = g_tables[1].Find(Extora_RepBlockTypeToResultSymType(reportBlockType));
    return 1;
}

