// The keyword file's limits and defaults, which keyloom's records do not carry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cindrel::detail {

struct KeywordLimits {
    std::int32_t flags = 0;    // 1 minimum, 2 maximum, 4 default, 8 default required
    float minimum = 0.0f;
    float maximum = 0.0f;
    std::int32_t defaultWord = 0;  // float bits for numbers, the symbol value for symbols
};

// Reads the keyword entries' limit words of the binary keyword file. Fails with
// a message naming the file and the place.
bool ReadKeywordLimits(const std::string& path, std::vector<KeywordLimits>& out, std::string& message);
// The same on the file's bytes in memory (`path` names them in messages).
bool ReadKeywordLimits(const std::string& path, const std::vector<std::uint8_t>& bytes, std::vector<KeywordLimits>& out,
                       std::string& message);

}  // namespace cindrel::detail
