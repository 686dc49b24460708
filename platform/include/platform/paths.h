// Paths on Linux terms for paths written the home platform's way.
//
// Every stored, configured or default path may use "\" or "/"; inside the
// system paths use "/". One rule decides whether a path is absolute: it starts
// with "/" or "\" (root or network path) or holds a colon (a drive letter such
// as "C:" or any other colon). Everything else, the empty text included, is
// relative to a folder the caller names; nothing is opened by bare name in the
// current directory.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// True when the path starts with "/" or "\" or contains ":".
bool IsAbsolutePath(std::string_view path);

// Backslashes become slashes; nothing else changes.
std::string ToInternalPath(std::string_view path);

// folder + name with exactly one "/" between them (folder may be empty). An
// absolute name is returned as it stands (converted to "/").
std::string JoinPath(std::string_view folder, std::string_view name);

// The part after the last "/" or "\".
std::string FileNamePart(std::string_view path);
// Everything up to and including the last "/" or "\" (empty when none).
std::string FolderPart(std::string_view path);
// The extension with its dot (".sim"), or empty. Only the file-name part counts.
std::string ExtensionPart(std::string_view path);
// The file name without folder and extension.
std::string StemPart(std::string_view path);

// Case-insensitive comparison of ASCII letters (file names, extensions,
// INI sections and keys).
bool EqualsNoCase(std::string_view a, std::string_view b);
// True when the path's extension equals ext ("sim" or ".sim") in any case.
bool HasExtensionNoCase(std::string_view path, std::string_view ext);

// Finds an existing file or folder whose name matches the path with the case
// of each component ignored, for stored names whose case differs from the
// file on disk. Returns the path as found, or the converted path unchanged
// when nothing matches.
std::string ResolvePathNoCase(std::string_view path);

// The running program's file (from /proc/self/exe) and its folder, ending
// with "/". SetProgramFileForTesting replaces both (empty restores them).
std::string ProgramFilePath();
std::string ProgramFolder();
void SetProgramFileForTesting(const std::string& path);

// The per-user settings folder: $XDG_CONFIG_HOME/termova/ (default
// ~/.config/termova/), ending with "/". Not created here.
std::string UserConfigFolder();
// The per-user settings file that stands in for the registry values.
std::string UserSettingsFile();

}  // namespace platform
