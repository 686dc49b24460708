// The process-wide dictionary tables and the readers that fill them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "keyloom/records.h"

namespace keyloom::detail {

struct Tables {
    CVetraComArray commands;
    CVetraKeyArray keywords;
    CVetraSymArray symbols;
    std::int32_t firstKeyword = 0;
    std::int32_t lastKeyword = 0;

    void Clear() {
        commands.RemoveAll();
        keywords.RemoveAll();
        symbols.RemoveAll();
        firstKeyword = 0;
        lastKeyword = 0;
    }
};

Tables& G();

// Outcome of reading the keyword file.
enum class KeyFileResult {
    Ok,              // read completely
    ListMismatch,    // the list record's framing is wrong; the tables are filled
    Failed,          // not readable or damaged; the tables are empty
};

// Checks every keyword's value count against kMaxKeywordValues; false with a
// message naming the keyword (its number and name) and the count.
bool CheckValueCounts(const Tables& t, const std::string& source, std::string& message);

// Reads the keyword file into `t` (cleared first). `message` names the file
// and the place of any fault.
KeyFileResult ReadKeywordFile(const std::string& path, Tables& t, std::string& message);
// The same on the file's bytes in memory (`path` names them in messages).
KeyFileResult ReadKeywordBytes(const std::string& path, const std::vector<std::uint8_t>& data, Tables& t,
                               std::string& message);

// Modification time (seconds since 1970) and size of a file; false when the
// file's status cannot be read.
bool FileStamp(const std::string& path, std::int64_t& mtime, std::int64_t& size);

// Reads the cache into `t` when its version text (ignoring case), time and
// size match. Returns 1 when the tables came from the cache, 0 when the cache
// is missing or stale, -1 when it is damaged (message says where; `t` is
// cleared).
int ReadCache(const std::string& cachePath, const std::string& version, std::int64_t mtime, std::int64_t size,
              Tables& t, std::string& message);

// Writes the cache; false with a message when it cannot be written.
bool WriteCache(const std::string& cachePath, const std::string& version, std::int64_t mtime, std::int64_t size,
                const Tables& t, std::string& message);

}  // namespace keyloom::detail
