// The archive cache of the three tables, and the dictionary records'
// serialisation.
#include <sys/stat.h>

#include <cstdio>
#include <strings.h>

#include "tables.h"

using platform::Archive;
using platform::ArchiveException;
using platform::Object;

// Keeps a loaded dictionary in an archive file so that an unchanged keyword file need not be
// parsed again. The archive opens with a version text and the keyword file's time and size from
// FileStamp; ReadCache compares these before it loads a table, and WriteCache must write every
// field in the order in which ReadCache takes it. The tables pass through the records' Serialize
// methods, which move the members one after another with nothing to mark them.
TERMOVA_IMPLEMENT_SERIAL(CVetraCom, Object, 1)
TERMOVA_IMPLEMENT_SERIAL(CVetraKey, Object, 1)
TERMOVA_IMPLEMENT_SERIAL(CVetraSym, Object, 1)
TERMOVA_IMPLEMENT_SERIAL(CVetraComArray, Object, 1)
TERMOVA_IMPLEMENT_SERIAL(CVetraKeyArray, Object, 1)
TERMOVA_IMPLEMENT_SERIAL(CVetraSymArray, Object, 1)

void CVetraCom::Serialize(Archive& ar) {
    // Both branches must list the same members in the same order. The arrays call this directly
    // and write no class tags, so a mismatch would shift every later value instead of being
    // noticed here.
    if (ar.IsStoring()) {
        ar << m_name << m_abbreviation << m_firstKeyword << m_keywordsPerSet << m_symbolType << m_keywordSetCode
           << m_occurrences << m_class << m_parentClass;
    } else {
        ar >> m_name >> m_abbreviation >> m_firstKeyword >> m_keywordsPerSet >> m_symbolType >> m_keywordSetCode >>
            m_occurrences >> m_class >> m_parentClass;
    }
}

void CVetraKey::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        ar << m_name << m_abbreviation << m_unitsIndex << m_type << m_numValues << m_symbolType;
    } else {
        ar >> m_name >> m_abbreviation >> m_unitsIndex >> m_type >> m_numValues >> m_symbolType;
    }
}

void CVetraSym::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        ar << m_name << m_symbolType << m_value;
    } else {
        ar >> m_name >> m_symbolType >> m_value;
    }
}

namespace keyloom::detail {

bool FileStamp(const std::string& path, std::int64_t& mtime, std::int64_t& size) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    mtime = static_cast<std::int64_t>(st.st_mtime);
    size = static_cast<std::int64_t>(st.st_size);
    return true;
}

namespace {

// The cache stores the time as the class library's 32-bit time and the size
// as a 32-bit word; compare what the cache can hold.
std::uint32_t Time32(std::int64_t t) { return static_cast<std::uint32_t>(t); }
// Both sides are cut in the same way, so a size of 4,294,967,396 is stored as 100 and still
// matches itself.
std::uint32_t Size32(std::int64_t s) { return static_cast<std::uint32_t>(s); }

}  // namespace

// Returns 1 with the tables filled, 0 when the cache is absent or belongs to another version or
// file stamp, and -1 when it is damaged. Only -1 sets the message, and only 1 leaves data in the
// tables.
int ReadCache(const std::string& cachePath, const std::string& version, std::int64_t mtime, std::int64_t size,
              Tables& t, std::string& message) {
    t.Clear();
    std::unique_ptr<platform::FileStream> stream;
    try {
        stream = std::make_unique<platform::FileStream>(cachePath, platform::FileStream::ForReading);
    } catch (const ArchiveException&) {
        return 0;  // no cache: read the keyword file
    }
    try {
        Archive ar(*stream, Archive::Load);
        std::string cachedVersion = ar.ReadString();
        std::uint32_t cachedTime = ar.ReadU32();
        std::uint32_t cachedSize = ar.ReadU32();
        if (strcasecmp(cachedVersion.c_str(), version.c_str()) != 0 || cachedTime != Time32(mtime) ||
            cachedSize != Size32(size))
            return 0;
        t.firstKeyword = ar.ReadI32();
        t.lastKeyword = ar.ReadI32();
        t.commands.Serialize(ar);
        t.keywords.Serialize(ar);
        t.symbols.Serialize(ar);
        // Keyword numbers are inclusive, so 101 to 105 needs five keywords; the 64-bit difference
        // cannot overflow. An empty array passes with any numbers, because a keyword file with an
        // empty definitions record produces just that.
        if (t.keywords.GetSize() != static_cast<std::int64_t>(t.lastKeyword) - t.firstKeyword + 1 &&
            t.keywords.GetSize() != 0)
            ar.Fail(ArchiveException::badFormat, "the keyword count disagrees with the keyword numbers");
        if (stream->Remaining() != 0) ar.Fail(ArchiveException::badFormat, "data after the symbol array");
        std::string bad;
        if (!CheckValueCounts(t, "the cached dictionary", bad)) ar.Fail(ArchiveException::badFormat, bad);
        return 1;
    } catch (const ArchiveException& e) {
        // The failure may come halfway through an array, so the records already added are dropped
        // before the caller turns to the keyword file.
        t.Clear();
        message = std::string("damaged cache rebuilt: ") + e.what();
        return -1;
    }
}

bool WriteCache(const std::string& cachePath, const std::string& version, std::int64_t mtime, std::int64_t size,
                const Tables& t, std::string& message) {
    // The arrays store 16-bit counts and would raise an exception themselves, but only after the
    // temporary file had been started.
    if (t.commands.GetSize() > 0xFFFF || t.keywords.GetSize() > 0xFFFF || t.symbols.GetSize() > 0xFFFF) {
        message = cachePath + ": more than 65,535 commands, keywords or symbols cannot be cached";
        return false;
    }
    // Written beside the cache and renamed over it, so a reader never meets a
    // half-written cache.
    const std::string temp = cachePath + ".tmp";
    try {
        platform::FileStream stream(temp, platform::FileStream::ForWriting);
        {
            Archive ar(stream, Archive::Store);
            ar.WriteString(version);
            ar.WriteU32(Time32(mtime));
            ar.WriteU32(Size32(size));
            ar.WriteI32(t.firstKeyword);
            ar.WriteI32(t.lastKeyword);
            // Serialize serves both directions and so is not const; when storing it only reads the
            // records.
            const_cast<CVetraComArray&>(t.commands).Serialize(ar);
            const_cast<CVetraKeyArray&>(t.keywords).Serialize(ar);
            const_cast<CVetraSymArray&>(t.symbols).Serialize(ar);
            ar.Flush();
        }
        stream.Close();
    } catch (const ArchiveException& e) {
        std::remove(temp.c_str());
        message = cachePath + ": cannot write the cache: " + e.what();
        return false;
    }
    if (std::rename(temp.c_str(), cachePath.c_str()) != 0) {
        std::remove(temp.c_str());
        message = cachePath + ": cannot create the cache";
        return false;
    }
    return true;
}

}  // namespace keyloom::detail
