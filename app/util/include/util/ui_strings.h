// The UI-string table: the program's messages, captions and labels, addressed
// by a group and an index within the group, loaded once from a text file.
//
// File grammar (read with CZqTextFile, comment character ";"): records of
// three tokens, group (integer), index (integer) and text (quoted string, with
// doubled quotes and "-" continuation), separated by commas or white space.
// Escape sequences in the text are replaced in a fixed order (see
// ExpandEscapeSequences). A record with a negative group ends the file and
// must be there. Records come in any order; gaps are empty texts; a repeated
// (group, index) replaces the earlier text.
#pragma once

#include "platform/archive.h"

#include <memory>
#include <string>
#include <vector>

namespace util {

class CUIStringGroup : public platform::Object {
public:
    // The text with that index, or null when the index is negative or not
    // below the group's size.
    const std::string* GetString(int index) const;
    void SetString(int index, const std::string& text);
    int GetSize() const { return static_cast<int>(texts_.size()); }

private:
    std::vector<std::string> texts_;
};

class CUIStringData : public platform::Object {
public:
    // 1 when the file was read to its terminating record, else 0. Groups read
    // before a failure stay in the table.
    int Load(const std::string& filePath);
    // The text, or null. A missing or empty text shows "Error retrieving UI
    // string:  group=%d, string=%d" and returns null or the empty text.
    const char* GetString(int group, int index) const;
    void Clear() { groups_.clear(); }
    int GetGroupCount() const { return static_cast<int>(groups_.size()); }
    const CUIStringGroup* GetGroup(int group) const;

    // Largest group number and index a file may use; larger ones are errors
    // in the file rather than requests for millions of empty entries.
    static constexpr int kMaxNumber = 65535;

private:
    std::vector<std::unique_ptr<CUIStringGroup>> groups_;
};

// The one table of the program.
CUIStringData& GetUIStringData();
int LoadUIStrings(const std::string& filePath);
const char* GetUIString(int group, int index);

}  // namespace util
