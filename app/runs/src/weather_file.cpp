// The weather file's name, address, checks and display.
#include "runs/weather_file.h"

#include "weather/weatherpack.h"

#include <sys/statvfs.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <system_error>
#include <vector>

namespace runs {
namespace {

namespace fs = std::filesystem;

// Splits at either separator and keeps empty parts: "a\b/c" gives a, b, c and "a//b" gives a, an
// empty part, b. The list starts with one empty entry, so even an empty name yields one segment.
// CheckWeatherFileName relies on the empty parts to spot doubled or trailing separators.
std::vector<std::string> Segments(const std::string& name) {
    std::vector<std::string> out(1);
    for (char c : name) {
        if (c == '/' || c == '\\')
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

bool EndsWithNoCase(const std::string& s, const std::string& end) {
    // Without this test the index s.size() - end.size() would wrap around for a short string.
    if (s.size() < end.size()) return false;
    for (std::size_t i = 0; i < end.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - end.size() + i])) !=
            std::tolower(static_cast<unsigned char>(end[i])))
            return false;
    return true;
}

// An empty file still returns true with empty bytes, because only the string stream notes that
// nothing was copied. InstallWeatherCandidate therefore tests for emptiness separately.
bool ReadWhole(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    bytes = s.str();
    return !in.bad();
}

// Guards g_query, which SetFreeSpaceQuery replaces and CheckFreeDiskSpace copies.
std::mutex g_queryMutex;
FreeSpaceQuery g_query;

}  // namespace

// Accepts only a relative path whose parts all stay below the weather folder, since the name goes
// into both a file path and a download address. "USA/a.epw" and "a..b" pass; "../a", "C:a", "a//b"
// and "a/" are refused. On success, why is left as it was.
bool CheckWeatherFileName(const std::string& name, std::string& why) {
    const std::string quoted = "\"" + name + "\"";
    auto refuse = [&](const std::string& what) {
        why = "The weather file name " + quoted + " is not usable: " + what;
        return false;
    };
    if (name.empty()) return refuse("it is empty.");
    // This test comes before those that quote the name in their messages, so control characters
    // never reach a message box.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f) {
            // The value is shown without its control characters.
            std::string shown;
            for (unsigned char d : name) shown += (d < 0x20 || d == 0x7f) ? '?' : char(d);
            why = "The weather file name \"" + shown + "\" is not usable: it holds a control character.";
            return false;
        }
    if (name[0] == '/' || name[0] == '\\') return refuse("it must not begin with a separator.");
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
        return refuse("it must not name a drive.");
    for (const std::string& s : Segments(name))
        if (s.empty() || s == "." || s == "..")
            return refuse("it must be a path below the weather folder (no empty, \".\" or \"..\" part).");
    return true;
}

// Encodes each segment on its own, so the separators stay plain slashes while other special
// characters are escaped. A space (0x20) becomes "%20": the high four bits pick the first digit,
// the low four the second.
std::string WeatherDownloadUrl(const std::string& baseAddress, const std::string& name) {
    std::string url = baseAddress;
    if (url.empty() || url.back() != '/') url += '/';
    static const char* hex = "0123456789ABCDEF";
    bool first = true;
    for (const std::string& segment : Segments(name)) {
        if (!first) url += '/';
        first = false;
        // The unsigned type matters: a byte such as 0xC3 held in a signed char would be negative
        // and give a negative index into hex.
        for (unsigned char c : segment) {
            if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
                url += char(c);
            } else {
                url += '%';
                url += hex[c >> 4];
                url += hex[c & 15];
            }
        }
    }
    return url;
}

// The folder "Weather" and the name "USA\a.epw" give "Weather/USA/a.epw". An empty folder adds no
// slash, so the result stays relative instead of starting at the root.
std::string JoinWeatherPath(const std::string& folder, const std::string& name) {
    std::string path = folder;
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
    for (char c : name) path += c == '\\' ? '/' : c;
    return path;
}

// Parses the candidate before moving it over weatherPath. On success the candidate has been
// renamed away; on a refusal through fail it is removed, so the caller must hand over a file it
// can spare.
bool InstallWeatherCandidate(const std::string& candidate, const std::string& weatherPath, const std::string& source,
                             std::string& why) {
    std::error_code ec;
    auto fail = [&](const std::string& what) {
        // The removal overwrites ec. Callers that put ec.message() into the text are unaffected,
        // as their argument is built before this runs.
        fs::remove(candidate, ec);
        why = source + ": " + what;
        return false;
    };
    std::string bytes;
    if (!ReadWhole(candidate, bytes)) return fail("the received file could not be read back.");
    if (bytes.empty()) return fail("nothing was received.");
    const bool epw = EndsWithNoCase(weatherPath, ".epw");
    try {
        if (epw) {
            const weather::EpwFile file = weather::ReadEpwText(source, bytes);
            // An EPW file also gets a packed twin beside it: "a.epw" yields "a.bin". The twin is
            // written as "a.bin.part" and then renamed, so a half-written file does not take the
            // name "a.bin".
            const fs::path packed = fs::path(weatherPath).replace_extension(".bin");
            const std::string packedPart = packed.string() + ".part";
            weather::WritePacked(packedPart, weather::ConvertEpw(file));
            fs::rename(packedPart, packed, ec);
            if (ec) {
                fs::remove(packedPart, ec);
                return fail("the converted weather file could not be written: " + packed.string());
            }
        } else {
            weather::ReadPackedBytes(source, bytes);
        }
    } catch (const std::exception& e) {
        const std::string what = e.what();
        return fail(std::string("not a usable ") + (epw ? "EPW" : "packed") + " weather file (" + what + ").");
    }
    // The rename replaces an existing weather file. It needs both paths on one file system, which
    // the callers ensure by placing the ".part" file next to its target.
    fs::rename(candidate, weatherPath, ec);
    if (ec) return fail("the weather file could not be put in place: " + weatherPath + " (" + ec.message() + ").");
    return true;
}

// Copies first and lets InstallWeatherCandidate work on the copy, since that function moves or
// deletes its input and the file on the medium must remain.
bool CopyWeatherFile(const std::string& source, const std::string& weatherPath, std::string& why) {
    std::error_code ec;
    if (!fs::is_regular_file(source, ec)) {
        why = "The weather file was not found on the installation medium:\n   " + source;
        return false;
    }
    const fs::path dest(weatherPath);
    // An error here is not reported by itself. If the folder is missing, copy_file fails next and
    // sets ec again.
    if (dest.has_parent_path()) fs::create_directories(dest.parent_path(), ec);
    const std::string part = weatherPath + ".part";
    // Overwriting is allowed so that a part file left by an earlier attempt does not block this
    // one.
    fs::copy_file(source, part, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        fs::remove(part, ec);
        why = source + ": could not be copied to " + part + ".";
        return false;
    }
    return InstallWeatherCandidate(part, weatherPath, source, why);
}

FreeSpaceQuery DefaultFreeSpaceQuery() {
    return [](const std::string& folder, std::uint64_t& freeBytes) {
        struct statvfs st {};
        if (::statvfs(folder.c_str(), &st) != 0) return false;
        // f_bavail counts the blocks open to ordinary users, in units of f_frsize: 1000 blocks of
        // 4096 bytes give 4,096,000. Both are widened to 64 bits before the product is taken.
        freeBytes = std::uint64_t(st.f_bavail) * std::uint64_t(st.f_frsize);
        return true;
    };
}

// Passing an empty function brings back the statvfs query, because CheckFreeDiskSpace falls back
// to it.
void SetFreeSpaceQuery(FreeSpaceQuery query) {
    std::lock_guard<std::mutex> lock(g_queryMutex);
    g_query = std::move(query);
}

bool CheckFreeDiskSpace(const std::string& folder) {
    FreeSpaceQuery query;
    {
        std::lock_guard<std::mutex> lock(g_queryMutex);
        // The query is copied and then called outside the lock, so a slow one holds nobody up and
        // one that calls SetFreeSpaceQuery does not deadlock.
        query = g_query;
    }
    if (!query) query = DefaultFreeSpaceQuery();
    std::uint64_t freeBytes = 0;
    // A query that cannot answer does not block the install; only a known shortage does.
    if (!query(folder, freeBytes)) return true;
    return freeBytes >= kWeatherFreeSpaceNeeded;
}

std::string ShortenPathToFit(const std::string& path, int width, const std::function<int(const std::string&)>& measure) {
    if (measure(path) <= width) return path;
    // n leading and i trailing characters, a limit k on the trailing ones
    // relative to the leading: trailing characters go while k < i, then a
    // leading one goes and k drops by 3, so the end (the file name) is kept
    // longest and the start (the drive or root) shortest.
    const int length = static_cast<int>(path.size());
    // For 40 characters this starts with n = 10, i = 29 and k = 30. As k is not below i, n drops
    // to 9 and k to 27; then i falls to 27 before n drops again. From there on, three trailing
    // characters go for each leading one.
    int n = length / 4;
    int i = length - n - 1;
    int k = 3 * n;
    auto text = [&] { return path.substr(0, std::size_t(n)) + "..." + path.substr(std::size_t(length - i)); };
    std::string shown = text();
    // The loop ends at one leading character even if the text is still too wide, so the result can
    // exceed width. The 40-character path shrinks at most to 1 leading and 6 trailing characters
    // around the dots.
    while (measure(shown) > width && n > 1) {
        if (k < i) {
            --i;
        } else {
            --n;
            k -= 3;
        }
        shown = text();
    }
    return shown;
}

}  // namespace runs
