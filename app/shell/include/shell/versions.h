// The program's version texts. Programs on this platform carry no version
// resource: the build embeds a marked block with the project version in the
// program file, and CFileVersionReader finds it there. The build number is a
// constant of the program.
#pragma once

#include <cstdint>
#include <string>

namespace shell {

inline constexpr int PROGRAM_BUILD = 5360;

// The embedded block: the marker below followed by "a.b.c.d" and a NUL.
inline constexpr const char kVersionBlockMarker[] = "@(#)termova-file-version:";

class CFileVersionReader {
public:
    ~CFileVersionReader() { Close(); }
    // False when the file cannot be read or holds no version block.
    bool Open(const std::string& path);
    // The four 16-bit parts of the file version (most significant first).
    bool GetFixedInfo(std::uint16_t parts[4]) const;
    // "%u.%u%u, build %u" with build, else "%u.%u%u"; empty when not open.
    void FormatFileVersion(std::string& out, bool withBuild) const;
    void Close();

private:
    bool open_ = false;
    std::uint16_t parts_[4] = {};
};

// The file whose version counts: the running program unless a caller (a test)
// names another one (empty: back to the running program).
void SetProgramModuleFile(const std::string& path);
const std::string& ProgramModuleFile();

bool FormatProgramVersion(std::string& out, bool withBuildNumber, bool withBuildText);
bool FormatFileVersion(std::string& out);
bool BuildAboutVersionText(std::string& out);
// Stores the program version into Project:ProgramVersion of the building
// database ("<unknown>" when unreadable); the number of project objects.
int StoreProgramVersion();
// Free system resources in percent: not measurable here, always 99.
int QueryFreeSystemResources(int kind);

}  // namespace shell
