// INI files with the home platform's private-profile semantics:
//  * sections "[name]" and "key=value" lines; section and key names compare
//    without regard to case; blanks around names and values are dropped;
//  * a value enclosed in matching double or single quotes loses the quotes;
//  * the first of several equal sections or keys is the one read;
//  * a missing file, section or key yields the default (trailing blanks of the
//    default removed); a read length cuts the value to length - 1 characters;
//  * writing keeps every other line of the file, creates the file when
//    missing, deletes a key for a missing value and a section for a missing
//    key, and writes lines ending in CR LF.
// Lines starting with ";" are comments. Reads accept LF and CR LF.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The value of section/key, or the default. readLength 0 means no limit; else
// the result holds at most readLength - 1 characters (the home platform's
// buffer size, terminator included).
std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, const std::string& iniPath,
                                    std::size_t readLength = 0);

// The integer value of section/key: blanks skipped, an optional sign, then
// decimal digits ("0x" for hexadecimal); conversion stops at the first other
// character; no digits give 0. A missing key or an empty value give the
// default. Negative values come back as their unsigned 32-bit pattern.
unsigned GetPrivateProfileInt(const std::string& section, const std::string& key, int defaultValue,
                              const std::string& iniPath);

// Writes section/key = value. No value (nullopt) deletes the key. Returns
// false when the file cannot be written. The file is replaced atomically.
bool WritePrivateProfileString(const std::string& section, const std::string& key,
                               const std::optional<std::string>& value, const std::string& iniPath);
// Deletes a whole section.
bool DeletePrivateProfileSection(const std::string& section, const std::string& iniPath);

// Section names in file order; keys of a section in file order.
std::vector<std::string> GetPrivateProfileSectionNames(const std::string& iniPath);
std::vector<std::string> GetPrivateProfileKeys(const std::string& section, const std::string& iniPath);

// An INI text held in memory, answering the read lookups above the same way
// (they read the file into one of these and ask it). A text that is not there
// (IniText() or a file that cannot be read) answers like a missing file.
class IniText {
public:
    IniText();
    explicit IniText(std::string_view text);
    ~IniText();
    IniText(const IniText&);
    IniText(IniText&&) noexcept;
    IniText& operator=(const IniText&);
    IniText& operator=(IniText&&) noexcept;
    // The file's text; nullopt when it cannot be read.
    static std::optional<IniText> Read(const std::string& iniPath);

    std::string GetString(const std::string& section, const std::string& key, const std::string& defaultValue,
                          std::size_t readLength = 0) const;
    unsigned GetInt(const std::string& section, const std::string& key, int defaultValue) const;
    std::vector<std::string> SectionNames() const;
    std::vector<std::string> Keys(const std::string& section) const;

    struct Line;

private:
    std::vector<Line> lines_;
};

}  // namespace platform
