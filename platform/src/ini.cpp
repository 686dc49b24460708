/*
 * Reads and edits INI files in the manner of the Windows profile functions, matching section and
 * key names without regard to case. parse makes one Line per line of text, and a section is just a
 * range in that list, found with findSection and sectionEnd. Lookups use the parsed name and
 * value, while save writes the raw text, so comments and untouched lines survive an edit. The free
 * functions load the file anew on each call, whereas an IniText keeps one snapshot for many
 * lookups.
 */
#include "platform/ini.h"

#include "platform/paths.h"
#include "platform/textfile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace platform {
namespace {

std::string trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

std::string trimRight(const std::string& s) {
    std::size_t e = s.size();
    while (e > 0 && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(0, e);
}

}  // namespace

struct IniText::Line {
    enum Kind { Other, Section, Key } kind = Other;
    std::string name;   // section or key name (trimmed)
    std::string value;  // key value (trimmed, quotes kept)
    std::string raw;    // the line as read, without line end
};

namespace {

using Line = IniText::Line;

std::vector<Line> parse(const std::vector<std::string>& raws) {
    std::vector<Line> out;
    out.reserve(raws.size());
    bool first = true;
    for (std::string raw : raws) {
        // The byte order mark has to go before the line is examined; otherwise a "[" behind it
        // would not be the first character and the first section would be missed. It is cut from
        // raw too, so save doesn't write it back.
        if (first && raw.size() >= 3 && raw.compare(0, 3, "\xEF\xBB\xBF") == 0) raw.erase(0, 3);
        first = false;
        Line l;
        l.raw = raw;
        std::string t = trim(raw);
        if (!t.empty() && t.front() == '[') {
            std::size_t close = t.find(']');
            l.kind = Line::Section;
            // In "[Main] ; note" the bracket closes at index 5, so 4 characters from index 1 give
            // "Main". Without a closing bracket the rest of the line is the name.
            l.name = trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
        } else if (!t.empty() && t.front() != ';') {
            std::size_t eq = t.find('=');
            l.kind = Line::Key;
            if (eq == std::string::npos) {
                // A line without "=" counts as a key with an empty value, so Keys lists it.
                l.name = t;
            } else {
                l.name = trim(t.substr(0, eq));
                l.value = trim(t.substr(eq + 1));
            }
        }
        out.push_back(std::move(l));
    }
    return out;
}

bool load(const std::string& path, std::vector<Line>& lines) {
    std::vector<std::string> raws;
    // On failure lines is left as it was, which lets a caller go on with an empty list.
    if (!ReadTextFileLines(path, raws)) return false;
    lines = parse(raws);
    return true;
}

// Takes off one matching pair of quotes, which is how a value keeps blanks at its ends: trim has
// already run, but it can't reach inside the quotes. A single quote character alone stays, because
// of the length test.
std::string unquote(const std::string& v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// Index of the first section line of that name, or -1.
long findSection(const std::vector<Line>& lines, const std::string& section) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].kind == Line::Section && EqualsNoCase(lines[i].name, section)) return static_cast<long>(i);
    return -1;
}

// One past the last line of the section starting at s.
std::size_t sectionEnd(const std::vector<Line>& lines, std::size_t s) {
    std::size_t e = s + 1;
    while (e < lines.size() && lines[e].kind != Line::Section) ++e;
    return e;
}

bool save(const std::string& path, const std::vector<Line>& lines) {
    std::string text;
    for (const Line& l : lines) {
        // The raw text has no line end, so each line gets CR LF here, whatever the file used
        // before.
        text += l.raw;
        text += "\r\n";
    }
    // Write beside the file and rename, so a failed write leaves the old file.
    std::string tmp = path + ".tmp" + std::to_string(::getpid());
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // The call stands to the left of "&& ok" so that it runs even after an earlier failure. This
    // matters most for fclose, which must release the file in either case. Both calls can report a
    // write error that fwrite had only buffered.
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (ok) ok = std::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(tmp.c_str());
    return ok;
}

}  // namespace

// These members are defined here because lines_ holds Line objects, and copying or destroying them
// needs the full definition of Line given above.
IniText::IniText() = default;
IniText::IniText(std::string_view text) : lines_(parse(SplitTextLines(text))) {}
IniText::~IniText() = default;
IniText::IniText(const IniText&) = default;
IniText::IniText(IniText&&) noexcept = default;
IniText& IniText::operator=(const IniText&) = default;
IniText& IniText::operator=(IniText&&) noexcept = default;

std::optional<IniText> IniText::Read(const std::string& iniPath) {
    IniText t;
    // An empty optional means that the file could not be read, which a caller can tell apart from
    // a file without sections.
    if (!load(iniPath, t.lines_)) return std::nullopt;
    return t;
}

std::string IniText::GetString(const std::string& section, const std::string& key, const std::string& defaultValue,
                               std::size_t readLength) const {
    std::string result = trimRight(defaultValue);
    long s = findSection(lines_, trim(section));
    if (s >= 0) {
        std::size_t e = sectionEnd(lines_, static_cast<std::size_t>(s));
        for (std::size_t i = static_cast<std::size_t>(s) + 1; i < e; ++i) {
            // The first matching key wins, and only the first section of that name is searched, so
            // later duplicates have no effect.
            if (lines_[i].kind == Line::Key && EqualsNoCase(lines_[i].name, trim(key))) {
                result = unquote(lines_[i].value);
                break;
            }
        }
    }
    // readLength counts a closing zero as a C buffer would: 8 leaves at most 7 characters, and 0
    // sets no limit. The cut applies to the default as well.
    if (readLength > 0 && result.size() > readLength - 1) result.resize(readLength - 1);
    return result;
}

unsigned IniText::GetInt(const std::string& section, const std::string& key, int defaultValue) const {
    const std::string v = GetString(section, key, "");
    // A missing key and an empty value look the same here, and both give the default. Text that
    // starts with no digit, such as "abc", gives 0 instead. A default of -1 comes back as
    // 4294967295.
    if (v.empty()) return static_cast<unsigned>(defaultValue);
    std::size_t i = 0;
    while (i < v.size() && (v[i] == ' ' || v[i] == '\t')) ++i;
    bool negative = false;
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) {
        negative = v[i] == '-';
        ++i;
    }
    unsigned base = 10;
    // The prefix is tested after the sign, so "0x1F" gives 31 and "-0x10" is read as minus 16.
    if (i + 1 < v.size() && v[i] == '0' && (v[i + 1] == 'x' || v[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    std::uint32_t value = 0;
    for (; i < v.size(); ++i) {
        char c = v[i];
        unsigned d;
        if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F') d = static_cast<unsigned>(c - 'A' + 10);
        else break;
        value = value * base + d;  // wraps modulo 2^32 like the 32-bit original
    }
    // "-5" gives 4294967291, which is -5 again once it is stored in a 32-bit int.
    return negative ? static_cast<unsigned>(0u - value) : value;
}

std::vector<std::string> IniText::SectionNames() const {
    std::vector<std::string> out;
    for (const Line& l : lines_)
        if (l.kind == Line::Section) out.push_back(l.name);
    return out;
}

std::vector<std::string> IniText::Keys(const std::string& section) const {
    std::vector<std::string> out;
    long s = findSection(lines_, trim(section));
    if (s < 0) return out;
    std::size_t e = sectionEnd(lines_, static_cast<std::size_t>(s));
    for (std::size_t i = static_cast<std::size_t>(s) + 1; i < e; ++i)
        if (lines_[i].kind == Line::Key) out.push_back(lines_[i].name);
    return out;
}

namespace {
// An unreadable file acts like an empty one, so the lookups fall back to their defaults.
IniText ReadOrEmpty(const std::string& iniPath) { return IniText::Read(iniPath).value_or(IniText()); }
}  // namespace

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, const std::string& iniPath,
                                    std::size_t readLength) {
    return ReadOrEmpty(iniPath).GetString(section, key, defaultValue, readLength);
}

unsigned GetPrivateProfileInt(const std::string& section, const std::string& key, int defaultValue,
                              const std::string& iniPath) {
    return ReadOrEmpty(iniPath).GetInt(section, key, defaultValue);
}

// A value replaces or adds the key, and an empty optional deletes it. Deleting something that
// isn't there counts as success and leaves the file unwritten.
bool WritePrivateProfileString(const std::string& sectionIn, const std::string& keyIn,
                               const std::optional<std::string>& value, const std::string& iniPath) {
    const std::string section = trim(sectionIn);
    const std::string key = trim(keyIn);
    if (section.empty() || key.empty()) return false;
    std::vector<Line> lines;
    load(iniPath, lines);  // a missing file starts empty
    long s = findSection(lines, section);
    if (s < 0) {
        if (!value) return true;  // nothing to delete
        // Sets a new section off with a blank line, unless the file is empty or already ends in
        // one.
        if (!lines.empty() && !trim(lines.back().raw).empty()) lines.push_back(Line{});
        Line sec;
        sec.kind = Line::Section;
        sec.name = section;
        sec.raw = "[" + section + "]";
        lines.push_back(sec);
        s = static_cast<long>(lines.size()) - 1;
    }
    std::size_t e = sectionEnd(lines, static_cast<std::size_t>(s));
    long found = -1;
    for (std::size_t i = static_cast<std::size_t>(s) + 1; i < e; ++i)
        if (lines[i].kind == Line::Key && EqualsNoCase(lines[i].name, key)) {
            found = static_cast<long>(i);
            break;
        }
    if (!value) {
        if (found < 0) return true;
        // Removes the first match only; if the key occurs twice in the section, the later one is
        // what GetString finds from then on.
        lines.erase(lines.begin() + found);
        return save(iniPath, lines);
    }
    Line kv;
    kv.kind = Line::Key;
    kv.name = key;
    kv.value = *value;
    kv.raw = key + "=" + *value;
    if (found >= 0) {
        kv.name = lines[found].name;  // keep the stored spelling of the key
        kv.raw = kv.name + "=" + *value;
        lines[found] = kv;
    } else {
        // After the section's last non-blank line.
        std::size_t at = e;
        while (at > static_cast<std::size_t>(s) + 1 && trim(lines[at - 1].raw).empty()) --at;
        // Inserting before the section's trailing blank lines keeps the gap in front of the next
        // section header.
        lines.insert(lines.begin() + at, kv);
    }
    return save(iniPath, lines);
}

bool DeletePrivateProfileSection(const std::string& section, const std::string& iniPath) {
    std::vector<Line> lines;
    if (!load(iniPath, lines)) return true;
    long s = findSection(lines, trim(section));
    if (s < 0) return true;
    std::size_t e = sectionEnd(lines, static_cast<std::size_t>(s));
    // Takes out the header and what follows it up to the next header, comments included. A later
    // section of the same name stays.
    lines.erase(lines.begin() + s, lines.begin() + e);
    return save(iniPath, lines);
}

std::vector<std::string> GetPrivateProfileSectionNames(const std::string& iniPath) {
    return ReadOrEmpty(iniPath).SectionNames();
}

std::vector<std::string> GetPrivateProfileKeys(const std::string& section, const std::string& iniPath) {
    return ReadOrEmpty(iniPath).Keys(section);
}

}  // namespace platform
