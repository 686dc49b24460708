// Display conditions and the project-tree definition file.
#include "screens/tree_data.h"

#include "extora/extora.h"
#include "keyloom/keyloom.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "platform/zq_text_file.h"

#include <cctype>
#include <cstdio>

namespace screens {

namespace {

constexpr int kErrInvalidName = 27;    // "Invalid Command/Keyword. Control ID: '%s'"
constexpr int kErrInvalidHeader = 41;  // "Invalid line header: '%s'"
constexpr int kErrInvalidKey = 42;     // "Invalid key: '%s'"

// The words of the definition file are fetched through this helper, so headers, kinds, relations
// and key names are split the same way.
std::string ReadWord(util::CZqTextFile& file) { return file.ReadToken(false, false); }

}  // namespace

// ---- CZqCondition -----------------------------------------------------------

void CZqCondition::Reset() {
    m_nSource = kSourceNone;
    m_lDBID = 0;
    m_nKeywordType = -1;
    m_nOperator = kEqual;
    m_lDBID2 = 0;
    m_nKeywordType2 = -1;
    m_fValue = 0.0f;
}

// Takes a key name, a comparison operator and a number from the file, in that order. Reset has set
// m_lDBID2 to 0 and nothing here changes it, so a condition read from a file compares against the
// constant m_fValue and not against a second field.
bool CZqCondition::Read(util::CZqTextFile& file, int source, int command) {
    Reset();
    m_nSource = source;
    const std::string name = ReadWord(file);
    if (source != kSourceVetra) return false;
    VetraInfo info{};
    info.commandName = nullptr;
    info.keywordName = name.c_str();
    info.commandIndex = command;
    // The key name is looked up within the given command, and the call fills in the keyword index
    // and type used below. An unknown key throws, which ends the reading of the whole tree file.
    if (!GetVetraInfo(&info, 1)) file.Throw(kErrInvalidKey, name);
    m_lDBID = Extora_ComKeyArrToDBID(command, info.keywordIndex, -1);
    m_nKeywordType = info.keywordType;
    m_nOperator = file.ReadComparisonOperator();
    m_fValue = file.ReadFloat();
    return true;
}

// The stored value is the left operand: with value 3 and constant 5, kLess holds and kGreater does
// not. Equality is exact, without a tolerance, and an unknown operator yields false.
bool CompareConditionValues(float value, int op, float constant) {
    switch (op) {
    case CZqCondition::kEqual: return value == constant;
    case CZqCondition::kLess: return value < constant;
    case CZqCondition::kGreater: return value > constant;
    case CZqCondition::kLessEqual: return value <= constant;
    case CZqCondition::kGreaterEqual: return value >= constant;
    case CZqCondition::kNotEqual: return value != constant;
    default: return false;
    }
}

// Fetches the field for the given reference, then compares it with m_fValue, or with a second
// field when m_lDBID2 is positive. A source that is neither Vetra nor Orlimo fetches nothing and
// leaves value at 0, so a freshly Reset condition compares 0 == 0 and holds.
bool CZqCondition::ConditionTrue(int reference) const {
    float value = 0.0f;
    float constant = m_fValue;
    int code = 0;
    if (m_nSource == kSourceVetra) {
        int reserved = 0;
        if (Extora_RetrieveFloat(m_lDBID, &value, &reserved, reference, m_nKeywordType) <= 0) {
            code = 1;
        } else if (m_lDBID2 > 0 && Extora_RetrieveFloat(m_lDBID2, &constant, &reserved, reference, m_nKeywordType2) <= 0) {
            code = 2;
        }
    } else if (m_nSource == kSourceOrlimo) {
        if (!ZIV_SetDataFloat(m_lDBID, &value, 0.0f, m_nKeywordType, reference)) {
            code = 3;
        } else if (m_lDBID2 > 0 && !ZIV_SetDataFloat(m_lDBID2, &constant, 0.0f, m_nKeywordType2, reference)) {
            code = 4;
        }
    }
    // Codes 1 and 3 mean that the first field could not be fetched, 2 and 4 the second. The
    // condition then counts as not met, which fails an AND list but still lets another condition
    // satisfy an OR list.
    if (code != 0) {
        const char* source = m_nSource == kSourceVetra ? "Vetra" : m_nSource == kSourceOrlimo ? "Orlimo" : "unknown";
        char text[200];
        std::snprintf(text, sizeof text, "Error in CZqCondition::ConditionTrue():  Source = %s, DBID = %ld, Reference = %d, Code = %d",
                      source, static_cast<long>(m_lDBID), reference, code);
        platform::MessageBox(text, std::string(), platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    return CompareConditionValues(value, m_nOperator, constant);
}

// ---- CZqConditionArray ------------------------------------------------------

bool CZqConditionArray::Read(int count, util::CZqTextFile& file, int source, int command) {
    RemoveAll();
    m_nMode = kAnd;
    // A negative count would turn into a huge size in the cast below.
    if (count < 0) count = 0;
    // The slots start out null and are filled one by one, so a read that stops early leaves null
    // entries, which ConditionsTrue skips.
    m_conditions.resize(static_cast<size_t>(count));
    // The joining word is present only when there is something to join: a count of 1 is followed
    // directly by its condition, a count of 2 by AND or OR and then both conditions.
    if (count >= 2) {
        const std::string word = ReadWord(file);
        if (word == "AND")
            m_nMode = kAnd;
        else if (word == "OR")
            m_nMode = kOr;
        else
            file.Throw(kErrInvalidKey, word);
    }
    for (int i = 0; i < count; ++i) {
        auto condition = std::make_unique<CZqCondition>();
        if (!condition->Read(file, source, command)) return false;
        m_conditions[static_cast<size_t>(i)] = std::move(condition);
    }
    return true;
}

bool CZqConditionArray::ConditionsTrue(int reference) const {
    // An empty list means "no restriction". Without this test an empty OR list would reach the end
    // and return false.
    if (m_conditions.empty()) return true;
    for (const auto& c : m_conditions) {
        if (!c) continue;
        const bool holds = c->ConditionTrue(reference);
        // The first deciding condition ends the loop, so later ones are not evaluated and cannot
        // raise their error box.
        if (m_nMode == kAnd && !holds) return false;
        if (m_nMode == kOr && holds) return true;
    }
    // Getting here means nothing decided early: under AND no condition failed, under OR none held.
    return m_nMode == kAnd;
}

// ---- CZqTreeNode ------------------------------------------------------------

void CZqTreeNode::Reset() {
    m_lLevel = 0;
    m_strLabel.clear();
    m_lSource = kHeading;
    m_lCommand = 0;
    m_lRelation = kNoRelation;
    m_keys.clear();
    m_conditions.RemoveAll();
    m_children.clear();
}

CZqTreeNode* CZqTreeNode::AddChild(std::unique_ptr<CZqTreeNode> node) {
    m_children.push_back(std::move(node));
    // The parent owns the node. The returned pointer stays valid when more siblings are added,
    // because growing the list moves the owning pointers and not the nodes.
    return m_children.back().get();
}

// Reads the rest of a LEVEL line: label, kind, the fields of that kind and, for Vetra and Orb, the
// display conditions. Bad input throws instead of returning false. parentCommand is 0 when the
// parent is not a command node.
bool CZqTreeNode::Read(int level, util::CZqTextFile& file, int parentCommand, int& folderNumber) {
    Reset();
    m_lLevel = level;
    m_strLabel = file.ReadQuotedString(false);
    const std::string kind = ReadWord(file);
    if (kind == "Vetra") {
        m_lSource = kVetra;
        const std::string name = ReadWord(file);
        m_lCommand = KLOOMGetVetraCommandIndex(name.c_str(), 0);
        if (m_lCommand == KLOOM_NOT_FOUND || m_lCommand <= 0) file.Throw(kErrInvalidName, name);
        const std::string relation = ReadWord(file);
        if (relation == "ALL")
            m_lRelation = kAll;
        else if (relation == "CHILD")
            m_lRelation = kChild;
        else if (relation == "PARENTKEY")
            m_lRelation = kParentKey;
        else if (relation == "CHILDKEY")
            m_lRelation = kChildKey;
        else
            file.Throw(kErrInvalidKey, relation);
        if (m_lRelation == kParentKey || m_lRelation == kChildKey) {
            // PARENTKEY names keywords of the parent node's command, CHILDKEY
            // of this node's own.
            const int keyCommand = m_lRelation == kParentKey ? parentCommand : m_lCommand;
            const int count = file.ReadInt();
            for (int i = 0; i < count; ++i) {
                const std::string key = ReadWord(file);
                // With no parent command the lookup is skipped and the key is treated as not
                // found, so PARENTKEY with keys under a heading is an error.
                const int keyword = keyCommand > 0 ? KLOOMGetVetraKeywordIndex(key.c_str(), keyCommand, -1) : KLOOM_NOT_FOUND;
                if (keyword == KLOOM_NOT_FOUND) file.Throw(kErrInvalidKey, key);
                m_keys.push_back(Extora_ComKeyArrToDBID(keyCommand, keyword, -1));
            }
        }
    } else if (kind == "Orb") {
        m_lSource = kOrb;
        // "Orb <Class> , ..." lists the objects of that building-database
        // class; a bare "Orb , ..." lists nothing.
        const char next = file.PeekChar(true);
        // A digit here starts the condition count, not a class name, so it is left for ReadInt
        // below.
        if (next != ',' && !std::isdigit(static_cast<unsigned char>(next)) && next != 0) {
            const std::string name = ReadWord(file);
            m_lCommand = ZIV_GetDBComponentID(name.c_str());
            if (m_lCommand <= 0) file.Throw(kErrInvalidName, name);
        }
    } else if (kind == "FOLDER") {
        m_lSource = kHeading;
        m_lRelation = kFolder;
        // Numbers run on through the shared counter: the first folder gets 1, the next 2.
        // Returning here matters, since a FOLDER or NONE line has no condition count to read.
        m_lCommand = folderNumber++;
        return true;
    } else if (kind == "NONE") {
        m_lSource = kHeading;
        return true;
    } else {
        file.Throw(kErrInvalidKey, kind);
    }
    const int count = file.ReadInt();
    // The node's source is handed on as the condition's source, so kVetra has to keep the same
    // value as CZqCondition::kSourceVetra.
    if (count > 0) m_conditions.Read(count, file, m_lSource, m_lCommand);
    return true;
}

// ---- CZqTreeData ------------------------------------------------------------

void CZqTreeData::DeleteContents() {
    while (!m_modules.empty()) m_modules.pop_back();
    m_bLoaded = false;
}

bool CZqTreeData::ReadFile(const std::string& path) {
    // The old tree goes first, so a file that cannot be opened leaves an empty, unloaded tree.
    DeleteContents();
    util::CZqTextFile file;
    if (!file.Open(path, util::CZqTextFile::modeRead, nullptr, ';')) return false;
    try {
        // Non-owning pointers to the latest node of each level, with the module at index 0. After
        // LEVEL 1 A, LEVEL 2 B, LEVEL 1 C, a LEVEL 2 node hangs on C.
        CZqTreeNode* levels[kMaxLevels] = {};
        // Set once per file and not per MODULE, so folder numbers stay unique across modules.
        int folderNumber = 1;
        std::string header = ReadWord(file);
        // Any word that begins with END stops the loop, not just END itself.
        while (header.compare(0, 3, "END") != 0) {
            if (header == "LEVEL") {
                const int level = file.ReadInt();
                // Only ten levels are remembered, and a node hangs on the
                // latest node one level up read since the last MODULE.
                if (level < 1 || level >= kMaxLevels)
                    file.Throw(kErrInvalidKey, "LEVEL " + std::to_string(level) + " (levels run from 1 to 9)");
                CZqTreeNode* parent = levels[level - 1];
                if (!parent)
                    file.Throw(kErrInvalidKey, "LEVEL " + std::to_string(level) + " without a node of level " +
                                                   std::to_string(level - 1) + " above it");
                auto node = std::make_unique<CZqTreeNode>();
                // A heading's command field holds its folder number, not a
                // command: keys of PARENTKEY need a command node above.
                const int parentCommand = parent->m_lSource == CZqTreeNode::kVetra ? parent->m_lCommand : 0;
                // The node is read before it is attached, so if Read throws, the half-read node is
                // freed and never enters the tree.
                node->Read(level, file, parentCommand, folderNumber);
                levels[level] = parent->AddChild(std::move(node));
                // Forgets deeper nodes of the previous branch. After levels 1, 2, 3 and a new
                // level 1, a level 3 line is reported as lacking a parent instead of joining the
                // old branch.
                for (int l = level + 1; l < kMaxLevels; ++l) levels[l] = nullptr;
            } else if (header == "MODULE") {
                for (auto& l : levels) l = nullptr;
                m_modules.push_back(std::make_unique<CZqTreeNode>());
                levels[0] = m_modules.back().get();
            } else {
                file.Throw(kErrInvalidHeader, header);
            }
            header = ReadWord(file);
        }
        // Reached only once the end word was read. After an exception the flag stays false, though
        // modules read so far remain in m_modules, so callers must go by the result.
        m_bLoaded = true;
    } catch (const util::CZqFileException& e) {
        util::ReportZqFileException(e, "Tree Data Error");
    } catch (const platform::FileException&) {
        // The file ended before its END: not loaded, no message.
    } catch (const std::exception&) {
        platform::MessageBox("Unknown error Reading Tree Data", std::string(), platform::MB_OK | platform::MB_ICONERROR);
    }
    file.Close();
    return m_bLoaded;
}

}  // namespace screens
