// The stores, the shared load routine with its cache header, the cache
// bodies and the exported look-ups.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <type_traits>

#include "extora/extora.h"
#include "platform/archive.h"
#include "platform/msgbox.h"
#include "platform/zq_text_file.h"
#include "readers.h"

namespace formvane {
namespace {

// Holds the one process-wide set of loaded definitions, with paths indexed by kind, so a kind must
// be 0 to 3. Load records the paths, empties the store of that kind, then fills it either from the
// cache through CacheReader and Body or from the text through Parse, after which WriteCache saves
// the result through CacheWriter and Body. The exported look-ups hand out pointers into these
// stores, so a pointer must not be kept across the next load of its kind, which empties the store.
struct Stores {
    CScrnKeyData screenKeys;
    CAirSystemDiagramData diagrams;
    CPictureDataArray pictures;
    CVetraDefaultCommandArray defaults;
    // One path serves all kinds: each Load overwrites it, and WriteHeader relies on it still being
    // the one of the load in progress.
    std::string keywordFile;
    std::string textFile[4];
    std::string cacheFile[4];
    int namesSet[4] = {0, 0, 0, 0};
    std::vector<std::string> log;
};

// The function-local static is built on the first call. The look-ups take no lock, so callers on
// several threads must keep loads and look-ups apart themselves.
Stores& S() {
    static Stores stores;
    return stores;
}

void Log(const std::string& line) {
    S().log.push_back(line);
    std::fprintf(stderr, "formvane: %s\n", line.c_str());
}

// --- cache encoding ---------------------------------------------------------

struct CacheWriter {
    platform::Archive& ar;
    void i(int& x) { ar.WriteI32(x); }
    // Keeps the low 16 bits, so -1 is stored as 0xFFFF and 70,000 as 4,464. The reading member
    // decides the sign: for 0xFFFF, w gives back 65,535 and ws gives back -1.
    void w(int& x) { ar.WriteU16(static_cast<std::uint16_t>(x & 0xFFFF)); }
    void ws(int& x) { w(x); }
    void f(float& x) { ar.WriteFloat(x); }
    void s(std::string& x) { ar.WriteString(x); }
    // The limit is ignored on writing; CacheReader::count enforces it when the value comes back.
    void count(int& n, int) { ar.WriteI32(n); }
    void floats(std::vector<float>& v) {
        ar.WriteI32(static_cast<int>(v.size()));
        for (float x : v) ar.WriteFloat(x);
    }
    // The count is stored in 16 bits. Without the test, a list of 65,536 elements would get the
    // count 0 and its elements would be taken for whatever comes next.
    void wordCount(size_t n) {
        if (n > 0xFFFF) ar.Fail(platform::ArchiveException::badFormat, "more than 65,535 elements in a list");
        ar.WriteU16(static_cast<std::uint16_t>(n));
    }
    void stringsW(std::vector<std::string>& v) {
        wordCount(v.size());
        for (const std::string& t : v) ar.WriteString(t);
    }
    // The texts decide the count. A shorter value list is filled up with 0, so three texts with
    // two values become three pairs, the last ending in 0.
    void pairs(std::vector<std::string>& texts, std::vector<int>& values) {
        ar.WriteI32(static_cast<int>(texts.size()));
        for (size_t k = 0; k < texts.size(); ++k) {
            ar.WriteString(texts[k]);
            ar.WriteI32(k < values.size() ? values[k] : 0);
        }
    }
    template <class L>
    void listI(L& l) {
        ar.WriteI32(l.GetSize());
        for (auto* e : l.m_items) e->Fields(*this);
    }
    template <class L>
    void listW(L& l) {
        wordCount(static_cast<size_t>(l.GetSize()));
        for (auto* e : l.m_items) e->Fields(*this);
    }
};

// Decodes a cache held in memory: little-endian scalars and the archive's
// length-prefixed texts, every read checked against the end of the data.
struct CacheReader {
    const std::uint8_t* data;
    size_t size;
    // Never exceeds size, because Take alone moves it and checks first. The unsigned subtractions
    // size - pos rely on this.
    size_t pos = 0;
    std::string name;

    [[noreturn]] void Fail(platform::ArchiveException::Cause cause, const char* what) const {
        throw platform::ArchiveException(cause, name, pos, what);
    }
    // Returns a pointer into data, not a copy, so it lives only as long as the caller's buffer.
    // The test compares n with the bytes left, since adding n to pos could wrap for a huge length.
    const std::uint8_t* Take(size_t n, const char* what) {
        if (n > size - pos) Fail(platform::ArchiveException::endOfFile, what);
        const std::uint8_t* p = data + pos;
        pos += n;
        return p;
    }
    // Put together byte by byte, so neither the byte order of the machine nor the alignment of the
    // data matters. The bytes 2C 01 00 00 give 300.
    std::uint32_t U32() {
        const std::uint8_t* p = Take(4, "a 4-byte value");
        return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
               (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    }
    std::uint16_t U16() {
        const std::uint8_t* p = Take(2, "a 2-byte value");
        return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
    }
    // Lengths up to 254 take one byte; 0xFF announces a 16-bit length, and 0xFFFF in that place a
    // 32-bit one. The bytes FF 2C 01 therefore introduce 300 characters.
    std::string Text() {
        size_t n = *Take(1, "a text length");
        if (n == 0xFF) {
            n = U16();
            if (n == 0xFFFE) Fail(platform::ArchiveException::badFormat, "a wide text");
            if (n == 0xFFFF) n = U32();
        }
        const std::uint8_t* p = Take(n, "the characters of a text");
        return std::string(reinterpret_cast<const char*>(p), n);
    }

    void i(int& x) { x = static_cast<std::int32_t>(U32()); }
    void w(int& x) { x = U16(); }
    void ws(int& x) { x = static_cast<std::int16_t>(U16()); }
    void f(float& x) {
        const std::uint32_t u = U32();
        // Copies the bit pattern; assigning the integer would convert its numeric value instead.
        std::memcpy(&x, &u, 4);
    }
    void s(std::string& x) { x = Text(); }
    // Rejects a count that the remaining data cannot hold, given the fewest bytes an element can
    // take. It runs before memory is reserved, so a damaged count of 1,000,000 with 200 bytes left
    // fails here instead of allocating. The product is formed in 64 bits so that it cannot wrap.
    int checkedCount(int n, size_t elementBytes) {
        if (n < 0) Fail(platform::ArchiveException::badFormat, "a negative count");
        if (static_cast<std::uint64_t>(n) * elementBytes > size - pos)
            Fail(platform::ArchiveException::endOfFile, "the elements of a list");
        return n;
    }
    // Tests against a limit set by the caller, not against the bytes left as checkedCount does.
    void count(int& n, int max) {
        i(n);
        if (n < 0 || n > max) Fail(platform::ArchiveException::badFormat, "a condition count out of range");
    }
    void floats(std::vector<float>& v) {
        int n = 0;
        i(n);
        v.resize(static_cast<size_t>(checkedCount(n, 4)));
        for (float& x : v) f(x);
    }
    void stringsW(std::vector<std::string>& v) {
        const int n = checkedCount(U16(), 1);
        v.clear();
        for (int k = 0; k < n; ++k) v.push_back(Text());
    }
    void pairs(std::vector<std::string>& texts, std::vector<int>& values) {
        int n = 0;
        i(n);
        // Five bytes are the smallest pair: one length byte for an empty text and four for the
        // value.
        checkedCount(n, 5);
        texts.clear();
        values.clear();
        for (int k = 0; k < n; ++k) {
            texts.push_back(Text());
            int v = 0;
            i(v);
            values.push_back(v);
        }
    }
    template <class L>
    void readElements(L& l, int n) {
        using T = std::remove_pointer_t<typename decltype(l.m_items)::value_type>;
        // Elements are appended to what the list holds, so it must be empty beforehand; Load sees
        // to that with ClearKind.
        l.m_items.reserve(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k) {
            auto e = std::make_unique<T>();
            T* p = e.get();
            // The list receives the element before its fields are read. If Fields throws halfway,
            // the partly read element is already in the list and goes when Load clears the kind.
            l.Add(e.release());
            p->Fields(*this);
        }
    }
    template <class L>
    void listI(L& l) {
        int n = 0;
        i(n);
        readElements(l, checkedCount(n, 1));
    }
    template <class L>
    void listW(L& l) {
        readElements(l, checkedCount(U16(), 1));
    }
};

// Passes the lists of one kind through v in a fixed order. The same template serves writing and
// reading, so the two cannot drift apart. A changed order or an added list needs a new
// kCacheVersion; otherwise the header of an older cache still matches and its body is decoded with
// the wrong layout.
template <class V>
void Body(V& v, int kind) {
    Stores& st = S();
    switch (kind) {
    case kDialogs: {
        CScrnKeyData& d = st.screenKeys;
        // The writer stores this value as it is, while the reader overwrites it with the stored
        // count. It is checked before the loop because it bounds the index into a fixed array. A
        // smaller count leaves the remaining lists as ClearKind left them.
        int n = CScrnKeyData::kNumMainSpreads;
        v.i(n);
        if (n < 0 || n > CScrnKeyData::kNumMainSpreads)
            throw platform::ArchiveException(platform::ArchiveException::badFormat, "cache", 0,
                                             "more than 120 main-spreadsheet lists");
        for (int k = 0; k < n; ++k) d.m_mainSpreads[k].Fields(v);
        v.listW(d.m_spreads);
        v.listW(d.m_spreadHeaders);
        v.listW(d.m_pictures);
        v.listI(d.m_dlgWins);
        v.listI(d.m_tabDlgs);
        break;
    }
    case kDiagrams: {
        CAirSystemDiagramData& d = st.diagrams;
        v.listI(d.m_installInfo);
        v.listI(d.m_iconCases);
        v.listW(d.m_spreads);
        v.listI(d.m_diagWins);
        break;
    }
    case kPictures:
        v.listW(st.pictures);
        break;
    case kDefaults:
        st.defaults.Fields(v);
        break;
    default:
        break;
    }
}

// --- the header -------------------------------------------------------------

bool StatFile(const std::string& path, std::int64_t& mtime, std::int64_t& size) {
    struct stat sb;
    // On failure the two results keep their former values, so callers must test the return value
    // first.
    if (::stat(path.c_str(), &sb) != 0) return false;
    mtime = static_cast<std::int64_t>(sb.st_mtime);
    size = static_cast<std::int64_t>(sb.st_size);
    return true;
}

// Appends to bytes, and after a read error leaves there what was read so far, so the content
// counts only when the result is true.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    bool ok = true;
    unsigned char buffer[65536];
    for (;;) {
        const size_t n = std::fread(buffer, 1, sizeof buffer, f);
        bytes.insert(bytes.end(), buffer, buffer + n);
        // A short read means end of file or an error, and ferror tells them apart. A file of
        // exactly 65,536 bytes takes a second read, which returns 0.
        if (n < sizeof buffer) {
            ok = std::ferror(f) == 0;
            break;
        }
    }
    std::fclose(f);
    return ok;
}

// Compares byte by byte. The casts are needed because tolower is undefined for negative char
// values other than EOF.
bool SameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(a[k])) != std::tolower(static_cast<unsigned char>(b[k])))
            return false;
    return true;
}

// Decides whether a cache still belongs to its sources. A changed keyword file makes it stale just
// as a changed text file does. A standard exception while opening or reading, for example on a
// header cut short, counts as no match and sends Load to the text.
bool HeaderMatches(const std::string& keywordFile, const std::string& textFile, const std::string& cacheFile,
                   int version) {
    try {
        platform::FileStream stream(cacheFile, platform::FileStream::ForReading);
        platform::Archive ar(stream, platform::Archive::Load);
        std::int64_t textTime = 0, textSize = 0, keyTime = 0, keySize = 0;
        if (!StatFile(textFile, textTime, textSize) || !StatFile(keywordFile, keyTime, keySize)) return false;
        // These reads must follow the order of the writes in WriteHeader; Load steps over the same
        // seven fields.
        const int storedVersion = ar.ReadI32();
        const std::string name1 = ar.ReadString();
        const std::uint32_t time1 = ar.ReadU32();
        const std::int32_t size1 = ar.ReadI32();
        const std::string name2 = ar.ReadString();
        const std::uint32_t time2 = ar.ReadU32();
        const std::int32_t size2 = ar.ReadI32();
        // The current values are narrowed in the same way as the stored ones, so large values
        // still compare equal: a size of 5,000,000,000 becomes 705,032,704 on both sides.
        return storedVersion == version && SameNoCase(name1, BaseName(textFile)) &&
               SameNoCase(name2, BaseName(keywordFile)) && time1 == static_cast<std::uint32_t>(textTime) &&
               size1 == static_cast<std::int32_t>(textSize) && time2 == static_cast<std::uint32_t>(keyTime) &&
               size2 == static_cast<std::int32_t>(keySize);
    } catch (const std::exception&) {
        return false;
    }
}

// Stamps the cache with the present state of both source files. It throws if either cannot be
// examined; WriteCache catches that and removes the temporary file.
void WriteHeader(platform::Archive& ar, int kind) {
    Stores& st = S();
    std::int64_t textTime = 0, textSize = 0, keyTime = 0, keySize = 0;
    if (!StatFile(st.textFile[kind], textTime, textSize))
        throw platform::FileException(platform::FileException::genericException, errno, st.textFile[kind]);
    if (!StatFile(st.keywordFile, keyTime, keySize))
        throw platform::FileException(platform::FileException::genericException, errno, st.keywordFile);
    ar.WriteI32(kCacheVersion);
    ar.WriteString(BaseName(st.textFile[kind]));
    ar.WriteU32(static_cast<std::uint32_t>(textTime));
    ar.WriteI32(static_cast<std::int32_t>(textSize));
    ar.WriteString(BaseName(st.keywordFile));
    ar.WriteU32(static_cast<std::uint32_t>(keyTime));
    ar.WriteI32(static_cast<std::int32_t>(keySize));
}

// Must empty each list that Body fills for the kind, because reading appends.
void ClearKind(int kind) {
    Stores& st = S();
    switch (kind) {
    case kDialogs:
        st.screenKeys.DeleteContents();
        break;
    case kDiagrams:
        st.diagrams.DeleteContents();
        break;
    case kPictures:
        st.pictures.DeleteContents();
        break;
    case kDefaults:
        st.defaults.DeleteContents();
        break;
    default:
        break;
    }
}

// Writes the cache beside its final name and renames it into place, so a
// failed write never leaves a damaged cache behind.
void WriteCache(int kind) {
    Stores& st = S();
    const std::string& cache = st.cacheFile[kind];
    const std::string temp = cache + ".tmp";
    try {
        {
            // The inner scopes end the archive before the stream is closed, and the stream before
            // the rename. Flush and Close are called inside the try, so an exception from either
            // reaches the handler and the temporary file is not renamed.
            platform::FileStream stream(temp, platform::FileStream::ForWriting);
            {
                platform::Archive ar(stream, platform::Archive::Store);
                WriteHeader(ar, kind);
                CacheWriter w{ar};
                Body(w, kind);
                ar.Flush();
            }
            stream.Close();
        }
        if (std::rename(temp.c_str(), cache.c_str()) != 0)
            throw platform::FileException(platform::FileException::CauseFromErrno(errno), errno, cache);
    } catch (const std::exception& e) {
        // The cache is only a shortcut, so a failure is logged and not passed on; Load still
        // returns 1.
        std::remove(temp.c_str());
        Log("the definition cache " + cache + " could not be written (" + e.what() +
            "); the definitions read from the text stay loaded");
    }
}

// Load uses the caption only when it was given an owner; otherwise the box gets an empty title.
const char* Caption(int kind) {
    switch (kind) {
    case kDialogs:
        return "Error Reading Vetra Dialog Definitions";
    case kDiagrams:
        return "Error Reading Vetra Air System Diagram Definitions";
    case kPictures:
        return "Error Reading Vetra Picture ID Definitions";
    default:
        return "Error Reading Vetra Default Definitions";
    }
}

// Only the dialog reader takes checkUnique, and it alone is handed a second store, that of the
// diagrams.
bool Parse(int kind, bool checkUnique) {
    Stores& st = S();
    const std::string& text = st.textFile[kind];
    switch (kind) {
    case kDialogs:
        return ReadDialogFile(text, st.screenKeys, st.diagrams, checkUnique);
    case kDiagrams:
        return ReadDiagramFile(text, st.diagrams);
    case kPictures:
        return ReadPictureFile(text, st.pictures);
    default:
        return ReadDefaultsFile(text, st.defaults);
    }
}

// Loads one kind and returns 1 on success, 0 on failure. With a source file missing, the user is
// told and the stores stay as they were; after that check the old contents are dropped, so a later
// failure does not bring them back. A null or empty cache path turns caching off. A non-zero
// alwaysParse skips only the reading of the cache, which is still written afresh after the parse.
int Load(const void* owner, const char* keywordFile, const char* textFile, const char* cacheFile, int alwaysParse,
         int kind, int checkUnique) {
    Stores& st = S();
    const std::string key = keywordFile ? keywordFile : "";
    const std::string text = textFile ? textFile : "";
    const std::string cache = cacheFile ? cacheFile : "";

    // Collects both names so that one box reports everything that is missing.
    std::string missing;
    if (!util::FileExists(key)) missing += "\n   " + key;
    if (!util::FileExists(text)) missing += "\n   " + text;
    if (!missing.empty()) {
        platform::MessageBox("The following required file(s) not found:" + missing, owner ? Caption(kind) : "",
                             platform::MB_OK | platform::MB_ICONERROR);
        return 0;
    }

    st.keywordFile = key;
    st.textFile[kind] = text;
    st.cacheFile[kind] = cache;
    st.namesSet[kind] = 1;

    ClearKind(kind);

    if (!alwaysParse && !cache.empty() && util::FileExists(cache) && HeaderMatches(key, text, cache, kCacheVersion)) {
        // The cache is read whole and decoded from memory.
        std::vector<std::uint8_t> bytes;
        if (!ReadWholeFile(cache, bytes)) return 0;
        try {
            CacheReader r{bytes.data(), bytes.size(), 0, cache};
            int version = 0;
            r.i(version);
            if (version != kCacheVersion) r.Fail(platform::ArchiveException::badSchema, "the cache version");
            // HeaderMatches has already compared these fields, so they are stepped over just to
            // bring pos to the first byte of the body.
            int skip = 0;
            r.Text();
            r.i(skip);
            r.i(skip);
            r.Text();
            r.i(skip);
            r.i(skip);
            Body(r, kind);
            // Bytes left over mean that the layout read is not the one written, so the decoded
            // records cannot be relied on even though no read ran short.
            if (r.pos != r.size) r.Fail(platform::ArchiveException::badFormat, "data after the last record");
            return 1;
        } catch (const std::exception& e) {
            // A damaged cache is no reason to fail: the text is read again.
            Log("the definition cache " + cache + " is damaged (" + e.what() + "); reading " + text + " instead");
            // Drops the records decoded before the failure, so that the parser starts from an
            // empty store.
            ClearKind(kind);
        }
    }

    // A failed parse returns before WriteCache, so its incomplete definitions are not cached.
    if (!Parse(kind, checkUnique != 0)) return 0;
    if (!cache.empty()) WriteCache(kind);
    return 1;
}

// The command belongs to the whole configuration and is tested once, the keyword for each column.
// The first match wins, and column is written only on success.
bool EditableColumn(const CSKZqSpreadConfig& g, int command, int keyword, bool editableOnly, int& column) {
    if (g.m_command != command) return false;
    for (int j = 0; j < g.m_cols.GetSize(); ++j) {
        const CSKZqSpreadCol* c = g.m_cols.GetAt(j);
        if (c->m_keyword == keyword && (!editableOnly || c->m_editable != 0)) {
            column = j;
            return true;
        }
    }
    return false;
}

// A key present in both stores yields the spread from the dialog definitions.
CSKZqSpread* FindSpread(int key) {
    if (CSKZqSpread* s = S().screenKeys.m_spreads.Find(key)) return s;
    return S().diagrams.m_spreads.Find(key);
}

}  // namespace

const std::vector<std::string>& LoadLog() { return S().log; }
void ClearLoadLog() { S().log.clear(); }
CScrnKeyData& ScreenKeyStore() { return S().screenKeys; }
CAirSystemDiagramData& DiagramStore() { return S().diagrams; }
CPictureDataArray& PictureStore() { return S().pictures; }
CVetraDefaultCommandArray& DefaultsStore() { return S().defaults; }

}  // namespace formvane

using formvane::S;

extern "C" {

int Formvane_ReadDialogDefinitions(const void* owner, const char* keywordFile, const char* textFile,
                                   const char* cacheFile, int alwaysParse, int checkUniqueIDs) {
    return formvane::Load(owner, keywordFile, textFile, cacheFile, alwaysParse, formvane::kDialogs, checkUniqueIDs);
}

int Formvane_ReadAirSystemDiagramDefinitions(const void* owner, const char* keywordFile, const char* textFile,
                                             const char* cacheFile, int alwaysParse) {
    return formvane::Load(owner, keywordFile, textFile, cacheFile, alwaysParse, formvane::kDiagrams, 0);
}

int Formvane_ReadPictureIDDefinitions(const void* owner, const char* keywordFile, const char* textFile,
                                      const char* cacheFile, int alwaysParse) {
    return formvane::Load(owner, keywordFile, textFile, cacheFile, alwaysParse, formvane::kPictures, 0);
}

int Formvane_ReadDefaultsFile(const void* owner, const char* keywordFile, const char* textFile, const char* cacheFile,
                              int alwaysParse) {
    return formvane::Load(owner, keywordFile, textFile, cacheFile, alwaysParse, formvane::kDefaults, 0);
}

// Plain dialog windows are searched first and give tab -1. Otherwise the tabbed dialogs are
// searched: if the page at index 2 of sheet 500 has the command, the result is 500 and tab is 2.
// If nothing matches, the result is 0 and tab is 0.
int Formvane_GetPropertiesDialogID(int* tab, int command) {
    int t = -1;
    int id = S().screenKeys.m_dlgWins.GetCommandDialogID(static_cast<unsigned>(command));
    if (id == 0) id = S().screenKeys.m_tabDlgs.GetCommandDialogID(t, static_cast<unsigned>(command));
    if (tab) *tab = t;
    return id;
}

// A null out is allowed and makes the call a mere existence test; on a miss *out becomes null.
int Formvane_GetTabbedDialog(CSKTabDlgSheet** out, int id) {
    CSKTabDlgSheet* s = S().screenKeys.m_tabDlgs.GetTabDlg(static_cast<unsigned>(id));
    if (out) *out = s;
    return s != nullptr;
}

int Formvane_GetDialogWindow(CSKDlgWin** out, int id) {
    CSKDlgWin* w = S().screenKeys.m_dlgWins.GetDlgWin(static_cast<unsigned>(id));
    if (out) *out = w;
    return w != nullptr;
}

int Formvane_GetPictureData(CPictureData** out, int pictureID) {
    CPictureData* found = nullptr;
    for (CPictureData* p : S().pictures.m_items)
        if (p->m_pictureID == pictureID) {
            found = p;
            break;
        }
    if (out) *out = found;
    return found != nullptr;
}

int Formvane_GetSpread(CSKZqSpread** out, int key) {
    CSKZqSpread* s = formvane::FindSpread(key);
    if (out) *out = s;
    return s != nullptr;
}

// Does not go through FindSpread, because a spread with the right key but too few configurations
// is passed over. If key 7 has one configuration in the dialogs and three in the diagrams, n = 2
// returns the third one of the diagrams.
int Formvane_GetSpreadConfig(CSKZqSpreadConfig** out, int key, int n) {
    CSKZqSpreadConfig* found = nullptr;
    for (const CSKZqSpreadArray* list : {&S().screenKeys.m_spreads, &S().diagrams.m_spreads}) {
        for (const CSKZqSpread* s : list->m_items)
            if (s->m_key == key && n >= 0 && n < s->m_configs.GetSize()) {
                found = s->m_configs.GetAt(n);
                break;
            }
        if (found) break;
    }
    if (out) *out = found;
    return found != nullptr;
}

int Formvane_GetSpreadHeader(CSKZqSpreadHeader** out, int headerType) {
    CSKZqSpreadHeader* found = nullptr;
    for (CSKZqSpreadHeader* h : S().screenKeys.m_spreadHeaders.m_items)
        if (h->m_headerType == headerType) {
            found = h;
            break;
        }
    if (out) *out = found;
    return found != nullptr;
}

int Formvane_GetDefaultData(CVetraDefaultData** out, int command, int keywordSet, int keyword) {
    CVetraDefaultData* d = S().defaults.Find(command, keywordSet, keyword);
    if (out) *out = d;
    return d != nullptr;
}

int Formvane_GetIconCase(CIconCaseArray** out, int key) {
    CIconCaseArray* found = nullptr;
    for (CIconCaseArray* a : S().diagrams.m_iconCases.m_items)
        if (a->m_key == key) {
            found = a;
            break;
        }
    if (out) *out = found;
    return found != nullptr;
}

int Formvane_GetBtnInstallInfo(CBtnInstallInfo** out, int id) {
    const CBtnInstallInfoArray& rules = S().diagrams.m_installInfo;
    CBtnInstallInfo* found = nullptr;
    // Tries the place the rule has when IDs run from 1 without gaps: in a list of ten, ID 5 is
    // first looked for at index 4. The ID there is compared, so any other arrangement falls
    // through to the scan.
    if (id >= 1 && id < rules.GetSize() && rules.GetAt(id - 1)->m_ID == id) found = rules.GetAt(id - 1);
    if (found == nullptr)
        for (CBtnInstallInfo* b : rules.m_items)
            if (b->m_ID == id) {
                found = b;
                break;
            }
    if (out) *out = found;
    return found != nullptr;
}

// An entry with m_key -1 matches any requested key. As the first match wins, it hides the entries
// after it and must stand last to act as a fallback.
int Formvane_GetDiagWindow(CSKDiagWin** out, int key) {
    CSKDiagWin* found = nullptr;
    for (CSKDiagWin* w : S().diagrams.m_diagWins.m_items)
        if (w->m_key == key || w->m_key == -1) {
            found = w;
            break;
        }
    if (out) *out = found;
    return found != nullptr;
}

// The ID of a window or of a whole tabbed dialog leaves both indices at -1. A page or sub-tab ID
// returns the ID of its sheet and sets both, so sub-tab 2 of page 1 in sheet 500 gives 500, 1 and
// 2. An unknown ID gives 0 with both at -1.
int Formvane_TabIDToDlgTabAndSubTabIDs(int* tab, int* subTab, int id) {
    int t = -1, s = -1;
    int result = 0;
    const CScrnKeyData& d = S().screenKeys;
    if (d.m_dlgWins.GetDlgWin(static_cast<unsigned>(id)) != nullptr) result = id;
    else result = d.m_tabDlgs.GetDialogTabAndSubTabIDs(t, s, static_cast<unsigned>(id));
    if (tab) *tab = t;
    if (subTab) *subTab = s;
    return result;
}

int Formvane_DBIDToDlgTabAndSubTabIDs(int* tab, int* subTab, int dbid) {
    int t = -1, s = -1;
    int result = 0;
    const CScrnKeyData& d = S().screenKeys;
    if (const CSKDlgWin* w = d.m_dlgWins.GetDlgWinFromDBID(dbid)) result = w->m_ID;
    else result = d.m_tabDlgs.GetDialogTabAndSubTabIDsFromDBID(t, s, dbid);
    if (tab) *tab = t;
    if (subTab) *subTab = s;
    return result;
}

// Both outputs start at -1, so they are defined when nothing is found. Only the command and
// keyword of the DBID are compared, so DBIDs that share these find the same column. Configurations
// are tried in order and the first with a matching column wins.
int Formvane_FindDBIDInSpread(int key, int* configuration, int* column, int dbid, int editableOnly) {
    if (configuration) *configuration = -1;
    if (column) *column = -1;
    const CSKZqSpread* s = formvane::FindSpread(key);
    if (s == nullptr) return 0;
    const int command = Extora_DBIDToCommand(dbid);
    const int keyword = Extora_DBIDToKeyword(dbid);
    for (int g = 0; g < s->m_configs.GetSize(); ++g) {
        int col = -1;
        if (formvane::EditableColumn(*s->m_configs.GetAt(g), command, keyword, editableOnly != 0, col)) {
            if (configuration) *configuration = g;
            if (column) *column = col;
            return 1;
        }
    }
    return 0;
}

// Commands count from 1 and the array from 0, so command 1 uses element 0. A component type
// without its own entry gets the first entry of the list. A rejected command leaves *out
// unwritten, so callers must test the result first.
int Formvane_GetMainSpreadArrays(int command, int componentType, CSKZqMainSpreadEntryArray** out) {
    if (!Extora_IsValidVetraCommand(command) || command > CScrnKeyData::kNumMainSpreads) return 0;
    CSKZqMainSpreadEntryArray* e = S().screenKeys.m_mainSpreads[command - 1].GetMainSpreadEntry(componentType);
    if (out) *out = e;
    return e != nullptr;
}

int Formvane_GetScrnkeyData(CScrnKeyData** out) {
    if (out) *out = &S().screenKeys;
    return 1;
}

}  // extern "C"
