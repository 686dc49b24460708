// The tag, name and item rules of the utility-rate updates.
#include "rates/rate_tags.h"

#include <cctype>
#include <strings.h>

namespace rates {
namespace {

// The line must be longer than the tag, so a tag with nothing after it does not match and leaves
// the earlier value as it was.
bool StartsNoCase(const std::string& line, const char* tag, size_t n) {
    return line.size() > n && strncasecmp(line.c_str(), tag, n) == 0;
}

// Files with CR LF line ends leave the CR on the line once it is split at LF; one is taken off so
// that it does not become part of a description or version.
std::string WithoutCR(const std::string& line) {
    if (!line.empty() && line.back() == '\r') return line.substr(0, line.size() - 1);
    return line;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// A line without a known tag changes nothing, so calls on successive lines add up in the same
// tags. "$RateID: Summer" gives the description "Summer"; "$RateVer: 12" gives the version "12",
// with the blank at index 9 skipped.
void ApplyRateTagLine(const std::string& raw, RateFileTags& tags) {
    const std::string line = WithoutCR(raw);
    if (StartsNoCase(line, "$RateID: ", 9)) tags.description = line.substr(9);
    // The version starts after one separating character.
    if (StartsNoCase(line, "$RateVer:", 9)) tags.version = line.size() > 10 ? line.substr(10) : std::string();
}

RateFileTags ReadRateTags(const std::string& text) {
    RateFileTags tags;
    size_t start = 0;
    // Tags count only in the first two lines; the same text further down is ignored. A last line
    // without a line end is still read.
    for (int n = 0; n < 2 && start < text.size(); ++n) {
        const size_t end = text.find('\n', start);
        ApplyRateTagLine(text.substr(start, end == std::string::npos ? std::string::npos : end - start), tags);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return tags;
}

// A first, loose test: there must be a '/' with something after it. RateUpdateFileName makes the
// strict checks.
bool HasRateFileName(const std::string& address) {
    const size_t slash = address.rfind('/');
    return slash != std::string::npos && slash + 1 < address.size();
}

bool RateUpdateFileName(const std::string& address, std::string& name, std::string* reason) {
    name.clear();
    auto refuse = [&](const std::string& why) {
        if (reason) *reason = why;
        name.clear();
        return false;
    };
    std::string path = address;
    // The fragment and the query go first, since either may hold a '/' that would otherwise be
    // taken for the last folder separator.
    path = path.substr(0, path.find('#'));
    path = path.substr(0, path.find('?'));
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return refuse("The address names no file.");
    const std::string segment = path.substr(slash + 1);
    std::string decoded;
    for (size_t i = 0; i < segment.size(); ++i) {
        // A '%' without two hex digits after it is kept as it stands. For "%20" the value is 2 *
        // 16 + 0 = 32, a blank.
        if (segment[i] == '%' && i + 2 < segment.size() && HexValue(segment[i + 1]) >= 0 && HexValue(segment[i + 2]) >= 0) {
            decoded += static_cast<char>(HexValue(segment[i + 1]) * 16 + HexValue(segment[i + 2]));
            i += 2;
        } else {
            decoded += segment[i];
        }
    }
    if (decoded.empty()) return refuse("The address names no file.");
    if (decoded == "." || decoded == "..") return refuse("The address's file name \"" + decoded + "\" is not a file.");
    if (decoded.size() > 255) return refuse("The address's file name is longer than 255 bytes.");
    for (unsigned char c : decoded) {
        // Escapes are decoded after the split at '/', so "a%2Fb" arrives here as "a/b". The
        // separator is looked for in the decoded name, which is later joined to the update folder.
        if (c == '/' || c == '\\') return refuse("The address's file name holds a folder separator.");
        if (c < 0x20 || c == 0x7f) return refuse("The address's file name holds a control character.");
    }
    name = decoded;
    return true;
}

// With both versions the text reads " R-1 (current: 3  update: 4)"; an empty version is left out,
// and with neither the brackets go too.
std::string RateItemText(const std::string& rateName, const std::string& current, const std::string& update) {
    std::string text = " " + rateName;
    if (!current.empty() && !update.empty()) text += " (current: " + current + "  update: " + update + ")";
    else if (!current.empty()) text += " (current: " + current + ")";
    else if (!update.empty()) text += " (update: " + update + ")";
    return text;
}

// A file without a version is not checked beforehand. One with a version is checked when the
// project has none recorded or a differing one.
bool RateItemChecked(const std::string& current, const std::string& update) {
    return !update.empty() && (current.empty() || RateVersionsDiffer(update, current));
}

}  // namespace rates
