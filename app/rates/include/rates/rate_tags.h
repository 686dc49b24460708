// The plain rules of a utility-rate update: the tags of an update file's
// first two lines, the local name an address may give, and the texts and
// check marks of the updates dialog's list. Qt-free, no state.
#pragma once

#include <string>

namespace rates {

// The description and version an update file announces.
struct RateFileTags {
    std::string description;
    std::string version;
};

// Applies the tag rules to one line (a trailing CR is not part of the line):
// a line longer than 9 characters whose first 9 are "$RateID: " (any case,
// the space included) gives the description, the text after the 9th
// character; one whose first 9 are "$RateVer:" (any case) gives the version,
// the text after the 10th character (one separating character skipped).
void ApplyRateTagLine(const std::string& line, RateFileTags& tags);
// The tags of a file's text: only its first two lines are read.
RateFileTags ReadRateTags(const std::string& text);

// Versions compare exactly: "2.10" and "2.1" differ; an empty current
// version differs from a non-empty file version.
inline bool RateVersionsDiffer(const std::string& fileVersion, const std::string& currentVersion) {
    return fileVersion != currentVersion;
}

// Whether the address may be downloaded at all: it holds a '/' and its part
// after the last '/' is not empty.
bool HasRateFileName(const std::string& address);
// The local file name an address gives: its last segment (after the last
// '/', without query or fragment, percent escapes decoded). False, with the
// reason, when that name is empty, "." or "..", holds '/', '\' or a control
// character or is longer than 255 bytes: the file would not land in the
// update folder.
bool RateUpdateFileName(const std::string& address, std::string& name, std::string* reason = nullptr);

// The updates dialog's item text: a blank, the rate name and
// " (current: %s  update: %s)", " (current: %s)", " (update: %s)" or nothing,
// as the two versions are given.
std::string RateItemText(const std::string& rateName, const std::string& currentVersion,
                         const std::string& fileVersion);
// An item is checked when the file announces a version and the current
// version is empty or differs from it.
bool RateItemChecked(const std::string& currentVersion, const std::string& fileVersion);

}  // namespace rates
