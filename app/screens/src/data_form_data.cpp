// The data-form definition files.
#include "screens/data_form_data.h"

#include "shell/type_strings.h"

#include "extora/extora.h"
#include "keyloom/keyloom.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "platform/zq_text_file.h"

namespace screens {

namespace {

// Reads a text file of form definitions into a tree of component types, property groups and
// properties, then finds entries in it by module, command and component type. The reader looks one
// word ahead: each level reads until it meets a header it does not handle and hands that word back
// through the token parameter, so its caller can go on from there. Bad names are raised through
// the file's Throw and end up in ReadFile, which reports them. The file counts as loaded only when
// reading stops at HDR_END.
constexpr int kErrInvalidHeader = 41;
constexpr int kErrInvalidKey = 42;

std::string ReadWord(util::CZqTextFile& file) { return file.ReadToken(false, false); }
// Searching backwards from position 0 can match only at the start, so the rest of the string is
// not scanned.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The DBID of an item name of the component (kind 1: "KEY", "KEY[n]" for
// element n - 1, "KEY[0]" for the whole array); the keyword goes to keyword.
int ResolveItem(util::CZqTextFile& file, const std::string& name, int kind, int command, int componentType,
                int& keyword) {
    keyword = 0;
    int dbid = 0;
    if (kind == CDataFormData::kVetra) {
        std::string text = name;
        int element = 0;
        // "[0]" is the whole array; the dictionary's look-up takes only 1 up.
        const bool whole = text.size() > 3 && text.compare(text.size() - 3, 3, "[0]") == 0;
        // "KEY[0]" is looked up as "KEY" and element -1 then stands for the whole array. A bare
        // "[0]" is too short to qualify and is looked up as it is.
        if (whole) text.erase(text.size() - 3);
        keyword = KLOOMGetVetraKeywordAndArrayIndices(text.c_str(), &element, command, componentType);
        if (keyword == KLOOM_NOT_FOUND) file.Throw(kErrInvalidKey, name);
        if (whole) element = -1;
        dbid = Extora_ComKeyArrToDBID(command, keyword, element);
    } else {
        dbid = static_cast<int>(ZIV_GetDatabaseID(name.c_str(), command, 0, 0));
    }
    // Both kinds end with this test, so a caller receives only DBIDs of 1 or more.
    if (dbid < 1) file.Throw(kErrInvalidKey, name);
    return dbid;
}

}  // namespace

// The four reads follow the order in the file: editable, decimals, label, description. Type and
// other details come from the dictionaries instead. The keyword matters only for kVetra, and help
// ids are set only for the other kind.
bool CDFDProperty::Read(util::CZqTextFile& file, int kind, int dbid, int keyword) {
    m_lDBID = dbid;
    m_nEditable = file.ReadInt();
    m_nDecimals = file.ReadInt();
    m_strLabel = file.ReadQuotedString(false);
    m_strDescription = file.ReadQuotedString(false);
    if (kind == CDataFormData::kVetra) {
        m_nDataType = KLOOMGetKeywordType(keyword);
        m_nSymbolType = GetVetraSymbolType(0, keyword);
        m_nUnits = KLOOMGetKeywordUnits(keyword);
    } else {
        m_nDataType = static_cast<std::int16_t>(ZIV_GetBDDataType(dbid));
        m_nItemHelpID = ZIV_GetItemHelpID(dbid);
        m_nTopicHelpID = ZIV_GetTopicHelpID(dbid);
    }
    return true;
}

bool CDFDPropertyGroup::Read(util::CZqTextFile& file, std::string& token, int kind, int command, int componentType) {
    m_properties.clear();
    m_strTitle = file.ReadQuotedString(false);
    token = ReadWord(file);
    // Any word starting with HDR_ ends the group, so no item name may begin that way. The word is
    // left in token for the caller.
    while (!StartsWith(token, "HDR_")) {
        int keyword = 0;
        const int dbid = ResolveItem(file, token, kind, command, componentType, keyword);
        // The unique_ptr frees a half-read property if a read throws.
        auto property = std::make_unique<CDFDProperty>();
        property->Read(file, kind, dbid, keyword);
        m_properties.push_back(std::move(property));
        token = ReadWord(file);
    }
    return true;
}

bool CDFDComponentType::Read(util::CZqTextFile& file, std::string& token, int kind, int command, int componentType,
                             int moduleMask) {
    m_groups.clear();
    m_nCommand = command;
    m_nComponentType = componentType;
    m_nModuleMask = moduleMask;
    if (kind == CDataFormData::kOrlimo) {
        int error = 0;
        const char* name = ZIV_GetClass(command, &error);
        m_strName = name ? name : "";
    } else {
        const char* name = shell::GetComponentTypeString(command);
        m_strName = name ? name : "";
    }
    // Groups follow one another until another word turns up, such as the next HDR_COMP or HDR_END,
    // which ReadFile then examines.
    token = ReadWord(file);
    while (token == "HDR_GROUP") {
        auto group = std::make_unique<CDFDPropertyGroup>();
        if (!group->Read(file, token, kind, command, componentType)) return false;
        m_groups.push_back(std::move(group));
    }
    return true;
}

// Destroys the entries, so pointers obtained from FindEntry are invalid afterwards.
void CDataFormData::DeleteContents() {
    while (!m_entries.empty()) m_entries.pop_back();
    m_bLoaded = false;
}

bool CDataFormData::ReadFile(const std::string& path) {
    // The old contents go before anything can fail, so a failed read never leaves the earlier
    // file's data in place.
    DeleteContents();
    if (m_nKind != kVetra && m_nKind != kOrlimo) return false;
    util::CZqTextFile file;
    if (!file.Open(path, util::CZqTextFile::modeRead, nullptr, ';')) return false;
    try {
        std::string token = ReadWord(file);
        while (token == "HDR_COMP") {
            const std::string name = ReadWord(file);
            const int command = m_nKind == kOrlimo ? ZIV_GetDBComponentID(name.c_str())
                                                   : KLOOMGetVetraCommandIndex(name.c_str(), 1);
            if (command < 1) file.Throw(kErrInvalidHeader, token);
            const int componentType = file.ReadInt();
            const int moduleMask = file.ReadInt();
            auto entry = std::make_unique<CDFDComponentType>();
            if (entry->Read(file, token, m_nKind, command, componentType, moduleMask))
                m_entries.push_back(std::move(entry));
        }
        // Reached when a word other than HDR_COMP ends the loop. Unless it starts with HDR_END the
        // result is false, though entries already read stay in the list; callers must go by the
        // result.
        m_bLoaded = StartsWith(token, "HDR_END");
    } catch (const util::CZqFileException& e) {
        util::ReportZqFileException(e, "Screen Data Error");
    } catch (const platform::FileException&) {
        // The file ended before HDR_END: not loaded, no message.
    } catch (const std::exception&) {
        platform::MessageBox("Unknown error Reading Screen Data", std::string(), platform::MB_OK | platform::MB_ICONERROR);
    }
    // Placed after the handlers so that the file is closed after a caught error as well.
    file.Close();
    return m_bLoaded;
}

// The first match in file order wins, so an entry for one component type must stand before a -1
// entry, which fits any type. One shared module bit is enough: mask 6 matches bits 2 but not 1.
// The list keeps ownership of the result; null means no match.
CDFDComponentType* CDataFormData::FindEntry(int moduleBits, int command, int componentType) const {
    for (const auto& e : m_entries)
        if ((e->m_nModuleMask & moduleBits) != 0 && e->m_nCommand == command &&
            (e->m_nComponentType == -1 || e->m_nComponentType == componentType))
            return e.get();
    return nullptr;
}

// One shared instance, built empty on the first call; ReadFile still has to be called to fill it.
CDataFormData& VetraFormData() {
    static CDataFormData data(CDataFormData::kVetra);
    return data;
}

CDataFormData& OrbFormData() {
    static CDataFormData data(CDataFormData::kOrlimo);
    return data;
}

}  // namespace screens
