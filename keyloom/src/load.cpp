// LoadVetraKeyFile: the dictionary from the cache while the keyword file is
// unchanged, else from the keyword file (and the cache rewritten).
#include "tables.h"

namespace keyloom::detail {

Tables& G() {
    static Tables tables;
    return tables;
}

namespace {
std::string g_message;
}

}  // namespace keyloom::detail

using namespace keyloom::detail;

extern "C" int LoadVetraKeyFile(const char* keywordFilePath, const char* version, const char* cachePath) {
    Tables& t = G();
    t.Clear();
    g_message.clear();
    if (keywordFilePath == nullptr || *keywordFilePath == 0) {
        g_message = "no keyword file named";
        return 0;
    }
    const std::string path = keywordFilePath;
    const std::string ver = version ? version : "";
    const bool haveCache = cachePath != nullptr && *cachePath != 0;

    std::int64_t mtime = 0, size = 0;
    const bool haveStamp = FileStamp(path, mtime, size);
    if (haveCache && haveStamp) {
        std::string note;
        int r = ReadCache(cachePath, ver, mtime, size, t, note);
        if (r == 1) return 1;
        if (r < 0) g_message = std::string(cachePath) + ": " + note;
    }

    std::string message;
    KeyFileResult result = ReadKeywordFile(path, t, message);
    if (result == KeyFileResult::Failed) {
        t.Clear();
        g_message = message;
        return 0;
    }
    if (result == KeyFileResult::ListMismatch) {
        // The tables are kept, but no cache is written from a damaged file, so
        // every load of it reports the failure.
        g_message = message;
        return 0;
    }
    if (haveCache) {
        // The stamp is taken again: the file is the one just read.
        if (!FileStamp(path, mtime, size)) {
            g_message = path + ": the keyword file's time and size cannot be read; no cache written";
            return 1;
        }
        std::string cacheMessage;
        if (!WriteCache(cachePath, ver, mtime, size, t, cacheMessage)) {
            // The dictionary itself is complete; only the speed-up is missing.
            g_message = cacheMessage;
            return 1;
        }
    }
    return 1;
}

namespace keyloom {

bool LoadVetraKeyBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    Tables& t = G();
    t.Clear();
    g_message.clear();
    std::string message;
    const KeyFileResult result = ReadKeywordBytes(name, bytes, t, message);
    if (result == KeyFileResult::Failed) t.Clear();
    if (result != KeyFileResult::Ok) {
        g_message = message;
        return false;
    }
    return true;
}

std::string LastLoadMessage() { return detail::g_message; }

const CVetraComArray& Commands() { return detail::G().commands; }
const CVetraKeyArray& Keywords() { return detail::G().keywords; }
const CVetraSymArray& Symbols() { return detail::G().symbols; }
std::int32_t FirstKeywordNumber() { return detail::G().firstKeyword; }
std::int32_t LastKeywordNumber() { return detail::G().lastKeyword; }

}  // namespace keyloom
