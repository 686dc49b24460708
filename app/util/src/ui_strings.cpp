/*
 * Keeps one table of UI texts for the whole process, addressed by group and index and read from a
 * text file. LoadUIStrings fills the table that GetUIString reads, so loading has to come first.
 * Groups and their texts grow as records arrive. Lookups return pointers into the table's own
 * strings, so callers should not keep them across another load.
 */
#include "util/ui_strings.h"

#include "util/text_helpers.h"
#include "platform/zq_text_file.h"

#include "platform/msgbox.h"
#include "platform/numbers.h"

namespace util {

const std::string* CUIStringGroup::GetString(int index) const {
    if (index < 0 || index >= GetSize()) return nullptr;
    return &texts_[static_cast<std::size_t>(index)];
}

void CUIStringGroup::SetString(int index, const std::string& text) {
    if (index < 0) return;
    // Indexes that are skipped over become empty strings, which CUIStringData::GetString later
    // reports as errors.
    if (index >= GetSize()) texts_.resize(static_cast<std::size_t>(index) + 1);
    texts_[static_cast<std::size_t>(index)] = text;
}

const CUIStringGroup* CUIStringData::GetGroup(int group) const {
    if (group < 0 || group >= GetGroupCount()) return nullptr;
    return groups_[static_cast<std::size_t>(group)].get();
}

int CUIStringData::Load(const std::string& filePath) {
    Clear();
    if (!FileExists(filePath)) return 0;
    CZqTextFile file;
    if (!file.Open(filePath, CZqTextFile::modeRead, nullptr, ';')) return 0;
    try {
        int group = file.ReadInt();
        // Each record is a group, an index and a quoted text; a negative group number ends the
        // file. Records may come in any order, and a repeated pair replaces the earlier text.
        while (group >= 0) {
            // The upper bound keeps a bad number from growing the table without limit.
            if (group > kMaxNumber) file.Throw(12, std::to_string(group));
            while (group >= GetGroupCount()) groups_.push_back(std::make_unique<CUIStringGroup>());
            const int index = file.ReadInt();
            if (index < 0 || index > kMaxNumber) file.Throw(12, std::to_string(index));
            std::string text = file.ReadQuotedString(true);
            ExpandEscapeSequences(text);
            groups_[static_cast<std::size_t>(group)]->SetString(index, text);
            group = file.ReadInt();
        }
        file.Close();
        return 1;
    } catch (const CZqFileException& e) {
        file.Close();
        ReportZqFileException(e, "UI String Data Error");
    } catch (const platform::FileException&) {
        file.Close();  // includes the end of the file before the terminating record
    } catch (const platform::UserException&) {
        file.Close();
    } catch (const std::exception&) {
        file.Close();
        platform::MessageBox("Unknown error Reading UI String Data", std::string(), platform::MB_OK);
    }
    // All failures while reading end here. Texts stored before the failure stay in the table,
    // since it is cleared only at the start of a load.
    return 0;
}

const char* CUIStringData::GetString(int group, int index) const {
    const std::string* text = nullptr;
    if (const CUIStringGroup* g = GetGroup(group)) text = g->GetString(index);
    // An empty text counts as missing: the error box appears, yet the caller gets "". Only a group
    // or index out of range gives a null pointer.
    if (text && !text->empty()) return text->c_str();
    platform::MessageBox(platform::FormatC("Error retrieving UI string:  group=%d, string=%d", group, index),
                         std::string(), platform::MB_OK);
    return text ? text->c_str() : nullptr;
}

CUIStringData& GetUIStringData() {
    static CUIStringData table;
    return table;
}

int LoadUIStrings(const std::string& filePath) { return GetUIStringData().Load(filePath); }

const char* GetUIString(int group, int index) { return GetUIStringData().GetString(group, index); }

}  // namespace util
