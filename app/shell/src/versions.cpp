/*
 * Finds the program's version by scanning its executable for a marked text block, and formats it
 * for titles, the about text and the project data. SetProgramModuleFile can redirect the scan to
 * another file; otherwise the running executable is read. The formatting functions open that file
 * anew on each call, produce a text even when no version is found, and report through their result
 * whether one was. StoreProgramVersion writes the formatted text into the project through the
 * database.
 */
#include "shell/versions.h"

#include "orlimo/orlimo.h"
#include "shell/app_context.h"
#include "shell/global_ids.h"
#include "util/ui_strings.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

#ifndef TERMOVA_FILE_VERSION
// Used when the build defines no version. It still parses as a valid version, so a reader reports
// success with zeros.
#define TERMOVA_FILE_VERSION "0.0.0.0"
#endif

namespace shell {

// The block the build puts into every program that links this library.
extern "C" {
// The used attribute keeps the array in the object file although nothing in the code refers to it;
// the reader finds it by its bytes, not by its symbol.
__attribute__((used)) const char g_termovaVersionBlock[] = "@(#)termova-file-version:" TERMOVA_FILE_VERSION;
}

namespace {

std::string& ModuleOverride() {
    static std::string path;
    return path;
}

const char* UIText(int group, int index) {
    const char* s = util::GetUIString(group, index);
    return s ? s : "";
}

}  // namespace

// Closes first, so a failed open leaves the reader closed with zero parts and not with the
// previous file's version.
bool CFileVersionReader::Open(const std::string& path) {
    Close();
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // The whole file in one read: the program file is several megabytes, and a
    // character-by-character copy of it made every save take seconds in a debug build.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size <= 0) return false;
    std::string data(static_cast<std::size_t>(size), '\0');
    in.seekg(0, std::ios::beg);
    if (!in.read(&data[0], size)) return false;
    const std::size_t markerLength = std::strlen(kVersionBlockMarker);
    // The marker may also occur in the file without a version behind it, so each rejected match
    // continues the search one byte further on.
    for (std::size_t i = data.find(kVersionBlockMarker, 0, markerLength); i != std::string::npos;
         i = data.find(kVersionBlockMarker, i + 1, markerLength)) {
        std::string text;
        // The copy stops at the terminating zero, at the end of the file or after 32 characters,
        // which bounds the text when the match is not a real block.
        for (std::size_t j = i + markerLength; j < data.size() && data[j] != '\0' && text.size() < 32; ++j)
            text += data[j];
        unsigned a = 0, b = 0, c = 0, d = 0;
        char tail = 0;
        if (std::sscanf(text.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &tail) != 4) continue;
        // Each part must fit 16 bits, since the casts below would otherwise cut it silently.
        if (a > 0xFFFF || b > 0xFFFF || c > 0xFFFF || d > 0xFFFF) continue;
        parts_[0] = static_cast<std::uint16_t>(a);
        parts_[1] = static_cast<std::uint16_t>(b);
        parts_[2] = static_cast<std::uint16_t>(c);
        parts_[3] = static_cast<std::uint16_t>(d);
        open_ = true;
        return true;
    }
    return false;
}

bool CFileVersionReader::GetFixedInfo(std::uint16_t parts[4]) const {
    if (!open_) return false;
    for (int i = 0; i < 4; ++i) parts[i] = parts_[i];
    return true;
}

// The second and third parts are written without a dot between them: 4, 1, 2, 77 gives "4.12", or
// "4.12, build 77" with the build. A closed reader gives an empty text.
void CFileVersionReader::FormatFileVersion(std::string& out, bool withBuild) const {
    out.clear();
    std::uint16_t p[4];
    if (!GetFixedInfo(p)) return;
    char buffer[64];
    if (withBuild)
        std::snprintf(buffer, sizeof buffer, "%u.%u%u, build %u", p[0], p[1], p[2], p[3]);
    else
        std::snprintf(buffer, sizeof buffer, "%u.%u%u", p[0], p[1], p[2]);
    out = buffer;
}

void CFileVersionReader::Close() {
    open_ = false;
    for (auto& p : parts_) p = 0;
}

void SetProgramModuleFile(const std::string& path) { ModuleOverride() = path; }

// The override is checked on each call, so it can be set or cleared later, while the executable's
// own path is looked up once. An empty result means the path could not be read, and opening it
// then fails.
const std::string& ProgramModuleFile() {
    if (!ModuleOverride().empty()) return ModuleOverride();
    static const std::string self = [] {
        char buffer[4096];
        // readlink writes no terminating zero, so the string is built from the returned length.
        const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
    }();
    return self;
}

namespace {

// V, the file version without build; false when unreadable.
bool ReadVersion(std::string& v) {
    CFileVersionReader reader;
    if (!reader.Open(ProgramModuleFile())) return false;
    reader.FormatFileVersion(v, false);
    return true;
}

}  // namespace

// With title "T", version 4.12 and build 500, the results are "T 4.12", "T 4.12.500", or the last
// with UI text (3, 7) in place of the dot. An unreadable version shows as "?", as in "T ?.500",
// and returns false.
bool FormatProgramVersion(std::string& out, bool withBuildNumber, bool withBuildText) {
    std::string v;
    const bool readable = ReadVersion(v);
    const std::string& t = g_strEditionTitle;
    const std::string b = std::to_string(PROGRAM_BUILD);
    const std::string version = readable ? " " + v : " ?";
    if (!withBuildNumber)
        out = t + version;
    else if (!withBuildText)
        out = t + version + "." + b;
    else
        out = t + version + UIText(3, 7) + b;
    return readable;
}

bool FormatFileVersion(std::string& out) {
    std::string v;
    const bool readable = ReadVersion(v);
    out = (readable ? v : std::string("?")) + "." + std::to_string(PROGRAM_BUILD);
    return readable;
}

bool BuildAboutVersionText(std::string& out) {
    std::string v;
    const bool readable = ReadVersion(v);
    out = g_strEditionTitle + UIText(3, 6) + (readable ? v : std::string(UIText(3, 8))) + UIText(3, 7) + "5360";
    return readable;
}

// Returns the number of Project objects; with none, or on a negative count, nothing is written. An
// unreadable version is stored as "<unknown>".
int StoreProgramVersion() {
    int projectType = OrlimoTypeID("Project");
    if (projectType <= 0) projectType = ZIV_GetDBComponentID("Project");
    const int count = ZIV_GetNumObjects(projectType);
    if (count <= 0) return count;
    std::string version;
    if (!FormatProgramVersion(version, true, false)) version = "<unknown>";
    // As with the type above, the Orlimo lookup comes first and the database's own name lookup
    // serves when it finds nothing.
    long id = OrlimoPropertyID("Project", "ProgramVersion");
    if (id <= 0) id = ZIV_GetDatabaseID("Project:ProgramVersion");
    ZIV_SetBDData(id, 3, version.c_str());
    return count;
}

// A constant answer, whatever kind is asked for.
int QueryFreeSystemResources(int /*kind*/) { return 99; }

}  // namespace shell
