/*
 * Reads the flags, limits and default word of each keyword from a binary file of length-framed
 * records. The path overload loads the bytes and passes them to the overload that parses them.
 * Three records are expected in order: a list whose content is ignored, the counts, and the
 * definitions, whose size must agree with the counts before any entry is read. On failure the
 * output list stays empty and the message tells where reading stopped.
 */
#include "keyfile_limits.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace cindrel::detail {
namespace {

// Little-endian whatever the host's byte order; the caller must make sure that four bytes remain.
std::int32_t Word(const std::vector<std::uint8_t>& d, size_t at) {
    std::uint32_t u = static_cast<std::uint32_t>(d[at]) | (static_cast<std::uint32_t>(d[at + 1]) << 8) |
                      (static_cast<std::uint32_t>(d[at + 2]) << 16) | (static_cast<std::uint32_t>(d[at + 3]) << 24);
    return static_cast<std::int32_t>(u);
}

}  // namespace

bool ReadKeywordLimits(const std::string& path, std::vector<KeywordLimits>& out, std::string& message) {
    out.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        message = path + ": cannot open the keyword file";
        return false;
    }
    // Read in one piece: the file is a few hundred kilobytes.
    std::vector<std::uint8_t> d;
    in.seekg(0, std::ios::end);
    const std::streamoff fileLength = in.tellg();
    in.seekg(0, std::ios::beg);
    if (fileLength > 0) {
        d.resize(static_cast<size_t>(fileLength));
        in.read(reinterpret_cast<char*>(d.data()), fileLength);
        // Cut to what was really read, so a short read shows up as a truncated record.
        d.resize(static_cast<size_t>(in.gcount()));
    }
    return ReadKeywordLimits(path, d, out, message);
}

bool ReadKeywordLimits(const std::string& path, const std::vector<std::uint8_t>& d, std::vector<KeywordLimits>& out,
                       std::string& message) {
    out.clear();
    size_t pos = 0;
    auto where = [&](size_t at) { return path + " at byte " + std::to_string(at); };
    // Skips one framed record, returning its body's position and length.
    auto record = [&](size_t& body, std::int64_t& length, const char* what) {
        if (d.size() - pos < 4) {
            message = where(pos) + ": the file ends before " + what;
            return false;
        }
        length = Word(d, pos);
        // The 8 covers the opening and closing lengths: a 44-byte body needs 52 bytes from pos.
        if (length < 0 || static_cast<std::uint64_t>(length) + 8 > d.size() - pos) {
            message = where(pos) + ": the length of " + what + " runs past the end of the file";
            return false;
        }
        body = pos + 4;
        pos = body + static_cast<size_t>(length);
        if (Word(d, pos) != length) {
            message = where(pos) + ": the closing length of " + what + " differs from its opening length";
            return false;
        }
        pos += 4;
        return true;
    };
    size_t body = 0;
    std::int64_t length = 0;
    if (!record(body, length, "the list record")) return false;
    if (!record(body, length, "the counts record")) return false;
    if (length != 44) {
        message = where(body) + ": the counts record is " + std::to_string(length) + " bytes long, not 44";
        return false;
    }
    const std::int64_t numSymbols = Word(d, body + 4);
    // The two words are the last and first number of an inclusive range: 105 and 101 give 5
    // keywords.
    const std::int64_t numKeywords = static_cast<std::int64_t>(Word(d, body + 12)) - Word(d, body + 16) + 1;
    const std::int64_t numCommands = Word(d, body + 20);
    if (!record(body, length, "the definitions record")) return false;
    if (numSymbols < 0 || numKeywords < 0 || numCommands < 0 ||
        numSymbols * 64 + numKeywords * 64 + numCommands * 96 != length) {
        message = where(body) + ": the definitions record does not match its counts";
        return false;
    }
    out.resize(static_cast<size_t>(numKeywords));
    for (std::int64_t k = 0; k < numKeywords; ++k) {
        // Keywords follow the symbols, so with two symbols the second keyword starts 192 bytes
        // into the body.
        size_t p = body + static_cast<size_t>(numSymbols * 64 + k * 64);
        KeywordLimits& l = out[static_cast<size_t>(k)];
        l.flags = Word(d, p + 40);
        std::int32_t w = Word(d, p + 44);
        std::memcpy(&l.minimum, &w, 4);
        w = Word(d, p + 48);
        std::memcpy(&l.maximum, &w, 4);
        l.defaultWord = Word(d, p + 52);
    }
    message.clear();
    return true;
}

}  // namespace cindrel::detail
