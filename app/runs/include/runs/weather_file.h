// The weather file a run needs: the checks on its name, the download address
// made from it, the check of fetched or copied bytes before they take the
// weather file's place, the free-space check and the shortened display of
// its path. Qt-free.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace runs {

// True when the project's weather file name is a relative path below the
// weather folder: not empty, no drive ("C:") or leading separator, no empty,
// "." or ".." segment ('/' and '\' both separate), no control character.
// Otherwise false with a message naming the value.
bool CheckWeatherFileName(const std::string& name, std::string& why);

// The download address: the base address with a "/" appended when it has
// none, then the name's segments (backslashes turned into slashes), each
// percent-encoded (letters, digits and "-._~" stay).
std::string WeatherDownloadUrl(const std::string& baseAddress, const std::string& name);

// The weather path: the folder (a separator appended when missing) and the
// name with its backslashes turned into slashes.
std::string JoinWeatherPath(const std::string& folder, const std::string& name);

// Checks the file at candidate as the weather file to be placed at weatherPath:
// a packed weather year read whole, or, when weatherPath ends in ".epw", an
// EPW file read whole (then its packed conversion is written beside
// weatherPath with the extension ".bin", as the engine's command converts).
// On success the candidate is renamed to weatherPath (one step, so no
// half-written file ever stands at the weather path). On failure the
// candidate is removed and why says what was wrong (naming source).
bool InstallWeatherCandidate(const std::string& candidate, const std::string& weatherPath, const std::string& source,
                             std::string& why);

// Copies source to weatherPath through "<weatherPath>.part", checked as
// above; the folders on the way are made. False with the message (a missing
// source named by its path).
bool CopyWeatherFile(const std::string& source, const std::string& weatherPath, std::string& why);

// The free bytes of the folder's file system; false when it cannot be told.
using FreeSpaceQuery = std::function<bool(const std::string& folder, std::uint64_t& freeBytes)>;
FreeSpaceQuery DefaultFreeSpaceQuery();  // statvfs
// The query the weather dialogs use (tests install their own; empty: the default).
void SetFreeSpaceQuery(FreeSpaceQuery query);
// False when the folder's file system has fewer than 150000 bytes free; true
// also when the free space cannot be told.
bool CheckFreeDiskSpace(const std::string& folder);
constexpr std::uint64_t kWeatherFreeSpaceNeeded = 150000;

// The path shortened to fit width (in the units of measure): unchanged when
// it fits; else its first n and last i characters with "..." between, n and
// i lowered step by step until the text fits (see the source).
std::string ShortenPathToFit(const std::string& path, int width, const std::function<int(const std::string&)>& measure);

}  // namespace runs
