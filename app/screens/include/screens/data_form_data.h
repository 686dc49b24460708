// The data-form definitions: which values the details page of the main view
// shows for a component, in which titled groups, with which labels, for
// which input modules and component types. One file for input-language
// commands (kind 1, VetraScreens.txt) and one for building-database
// components (kind 2, OrbScreens.txt); free of Qt.
//
//   HDR_COMP <component> <component type, -1 any> <module mask>
//   HDR_GROUP "<title>"
//   <item>[<n>] <editable> <decimals> "<label>" "<description>"
//   ...
//   HDR_END
//
// An input-language item is a keyword of the command, optionally with a
// 1-based element in brackets; "[0]" names the whole array.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace util {
class CZqTextFile;
}

namespace screens {

class CDFDProperty {
public:
    // Stores the item and reads editable, decimals, label and description;
    // fills the facts of the item from the dictionary (kind 1) or the
    // building database (kind 2).
    bool Read(util::CZqTextFile& file, int kind, int dbid, int keyword);

    int m_nControlID = 0;
    int m_nYPos = 0;
    int m_nDataType = -1;
    int m_nSymbolType = 0;
    int m_nItemHelpID = 0;
    int m_nTopicHelpID = 0;
    int m_nUnits = 0;
    int m_nRightEdge = 0;
    int m_nNumElements = 1;
    int m_lDBID = 0;
    int m_nEditable = 0;
    int m_nDecimals = 0;
    std::string m_strLabel;
    std::string m_strDescription;
};

class CDFDPropertyGroup {
public:
    // Reads the title and the property records up to the next "HDR_" token,
    // which is left in token.
    bool Read(util::CZqTextFile& file, std::string& token, int kind, int command, int componentType);
    int GetNumProperties() const { return static_cast<int>(m_properties.size()); }
    CDFDProperty* GetProperty(int n) const {
        return n >= 0 && n < GetNumProperties() ? m_properties[static_cast<size_t>(n)].get() : nullptr;
    }

    int m_nYPos = 0;
    std::string m_strTitle;
    std::vector<std::unique_ptr<CDFDProperty>> m_properties;
};

class CDFDComponentType {
public:
    bool Read(util::CZqTextFile& file, std::string& token, int kind, int command, int componentType, int moduleMask);
    int GetNumGroups() const { return static_cast<int>(m_groups.size()); }
    CDFDPropertyGroup* GetGroup(int n) const {
        return n >= 0 && n < GetNumGroups() ? m_groups[static_cast<size_t>(n)].get() : nullptr;
    }

    std::string m_strName;
    int m_nCommand = 0;
    int m_nComponentType = -1;
    int m_nModuleMask = 0;
    std::vector<std::unique_ptr<CDFDPropertyGroup>> m_groups;
};

class CDataFormData {
public:
    enum Kind { kVetra = 1, kOrlimo = 2 };

    explicit CDataFormData(int kind) : m_nKind(kind) {}
    CDataFormData(const CDataFormData&) = delete;
    CDataFormData& operator=(const CDataFormData&) = delete;

    // Replaces the content with the file's. A format error is shown titled
    // "Screen Data Error" with the file's place; a missing file or one that
    // ends before HDR_END is not loaded, without a message.
    bool ReadFile(const std::string& path);
    void DeleteContents();
    // The first entry in file order shown in one of the modules (bits), of
    // the command, for the component type (entries of type -1 match any).
    CDFDComponentType* FindEntry(int moduleBits, int command, int componentType) const;

    bool IsLoaded() const { return m_bLoaded; }
    int GetKind() const { return m_nKind; }
    int GetNumEntries() const { return static_cast<int>(m_entries.size()); }
    CDFDComponentType* GetEntry(int n) const {
        return n >= 0 && n < GetNumEntries() ? m_entries[static_cast<size_t>(n)].get() : nullptr;
    }

private:
    bool m_bLoaded = false;
    int m_nKind;
    std::vector<std::unique_ptr<CDFDComponentType>> m_entries;
};

// The two program-wide form data sets (kind 1 and kind 2), empty until the
// data form view first reads them.
CDataFormData& VetraFormData();
CDataFormData& OrbFormData();

}  // namespace screens
