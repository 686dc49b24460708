/*
 * Helps editing code work with component values held by the simulation libraries: it classifies
 * keyword types, packs identifiers, reads and range-checks values, restores defaults, and builds
 * descriptions and error texts. Reads go through ReadValue, which fetches one raw 32-bit word that
 * callers take as a float or a symbol index according to the keyword's type. Module state, the
 * name source, ruleset flags and the engine support pointer are file or global state set from
 * outside. Ruleset steps are skipped unless the compliance flag is on and the support pointer is
 * set.
 */
#include "util/value_helpers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "cindrel/cindrel.h"
#include "cindrel/reader.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "extora/extora.h"
#include "keyloom/keyloom.h"
#include "tesmar/tesmar.h"
#include "util/ini_settings.h"
#include "util/ui_strings.h"

namespace util {

int g_bImmediateEvaluation = 1;
int g_bComplianceRulesetActive = 0;
int g_bIncentiveRulesetActive = 0;

namespace {

// This number is refused both as a command and as a keyword by IsValidComKey and
// CanRestoreDefaultValue.
constexpr int kPseudoCommand = 10000;
constexpr int kKeywordNameOpt = 9990;
constexpr int kKeywordNeverStored = 9989;
// SelectMatchingCase starts from this value and compares only what lies above -99998, so a value
// that was not read matches no case.
constexpr float kUndefined = -99999.0f;

// Null until SetValueHelperEngineSupport is called, so each use tests it first. It is not freed
// here.
CKelvoBaseClass* g_engineSupport = nullptr;
const char* (*g_typeNames)(int) = nullptr;
int g_detailedDisplayOptionDBID = 0;
int g_evalCompRulesFollowingEdits = 1;
// -1 means that no module is being created; IsActiveModule then goes by g_currentModule.
int g_moduleBeingCreated = -1;
int g_currentModule = 0;

const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

std::string Ui(int group, int index) {
    const char* s = GetUIString(group, index);
    return s ? s : "";
}

std::string KeywordName(int keyword) {
    char name[32] = {0};
    // The library is given the number less one, so keyword 1 is asked for as 0. An unknown keyword
    // gives an empty name.
    return KLOOMGetKeywordName(keyword - 1, name, 1) ? std::string(name) : std::string();
}

std::string TypeName(int command) {
    // The installed source comes first; the library's own name is used when there is no source or
    // it returns null.
    if (g_typeNames != nullptr) {
        const char* s = g_typeNames(command);
        if (s != nullptr) return s;
    }
    char name[32] = {0};
    return KLOOMGetCommandName(command - 1, name, 1) ? std::string(name) : std::string();
}

// A value read at a component (a reference, or -1 the command's active one).
// The name (keyword 0) and the pseudo keywords hold no value word; a text
// value fills more than one word, so the read goes to a buffer of its own.
bool ReadValue(int command, int keyword, int element, int component, std::int32_t& raw) {
    if (keyword <= 0 || keyword >= KLOOM_KEY_NAMEOPT) return false;
    alignas(std::int32_t) char buffer[4096] = {0};
    const bool read =
        VetraRetrieveData(command, keyword, buffer, component, element < 0 ? 0 : element, 0, -1, -1, -1, 0, 2) != 0;
    // Only the first word is handed back, as raw bits. The caller must know the keyword's type to
    // read them as a float or as a symbol index.
    std::memcpy(&raw, buffer, sizeof raw);
    return read;
}

// Looks the keyword up by name and gives a plain number either way: a symbol index is turned into
// the symbol's value, other types have their bits taken as a float. On false, value is unchanged.
bool ReadNumber(int command, const char* keywordName, int element, int component, float& value) {
    const int keyword = KLOOMGetVetraKeywordIndex(keywordName, command, 1);
    if (keyword <= 0 || keyword >= KLOOM_NOT_FOUND) return false;
    std::int32_t raw = 0;
    if (!ReadValue(command, keyword, element, component, raw)) return false;
    const int type = KLOOMGetKeywordType(keyword);
    if (IsSymbolDataType(type, true)) {
        value = static_cast<float>(VetraExpSymbolIndexToValue(raw));
    } else {
        std::memcpy(&value, &raw, 4);
    }
    return true;
}

void AddWatch(platform::CLongArray& commands, platform::CLongArray& keywords, int command, int keyword) {
    // The two lists run in parallel, entry i of both forming one pair, so they must be added to
    // together. A pair already present is not added again.
    for (int i = 0; i < commands.GetSize() && i < keywords.GetSize(); ++i)
        if (commands.GetAt(i) == command && keywords.GetAt(i) == keyword) return;
    commands.Add(command);
    keywords.Add(keyword);
}

}  // namespace

void SetValueHelperEngineSupport(CKelvoBaseClass* support) { g_engineSupport = support; }

void DefaultRulesetSymbolValues(int dbid) {
    if (g_bComplianceRulesetActive && g_engineSupport != nullptr) g_engineSupport->DefaultSymbolValues(dbid, -1);
}
void SetComponentTypeNameSource(const char* (*source)(int)) { g_typeNames = source; }
void SetModuleState(int moduleBeingCreated, int currentModule) {
    g_moduleBeingCreated = moduleBeingCreated;
    g_currentModule = currentModule;
}

// --- type and identifier tests ----------------------------------------------

bool IsSymbolDataType(int type, bool inputLanguage) {
    if (!inputLanguage) return false;
    switch (type) {
    case 2: case 3: case 8: case 10: case 12: case 13: case 18: case 20:
        return true;
    default:
        return false;
    }
}

bool IsNumericDataType(int type, bool inputLanguage) {
    if (!inputLanguage) return type == 0 || type == 1;
    switch (type) {
    case 1: case 5: case 6: case 11: case 15: case 16:
        return true;
    default:
        return false;
    }
}

bool IsTextDataType(int type, int keyword, bool inputLanguage) {
    if (!inputLanguage) return type == 3;
    return type == 4 || type == 14 || keyword == 0;
}

bool IsKeywordType11To19(int type) { return type >= 11 && type <= 19; }

// Holds for the even codes from 2 to 14: 4 passes, 5 does not.
bool IsExpressionDataStatus(int status) { return status >= 2 && status <= 14 && status % 2 == 0; }

bool IsValidComKey(int command, int keyword) {
    return command != kPseudoCommand && keyword != 0 && keyword != kKeywordNameOpt && keyword != kPseudoCommand;
}

// Packs three numbers into decimal fields: kind 1, class 12 and index 345 give 10120345, which the
// three getters below take apart again. The class must stay below 1000 and the index within 0 to
// 9999, or they spill into the next field.
int MakeDataObjectKey(int objectClass, int index, int kind) { return kind * 10000000 + objectClass * 10000 + index; }
unsigned GetDataObjectKeyKind(int key) { return static_cast<unsigned>(key) / 10000000u; }
int GetDataObjectKeyClass(int key) { return (key % 10000000) / 10000; }
int GetDataObjectKeyIndex(int key) { return static_cast<std::int16_t>(key % 10000); }
// Group 2, object 3 and entry 45 give 2345. The object must be a single digit and the entry below
// 100 for the getters to recover them.
int MakePopupMenuID(int object, int entry, int group) { return group * 1000 + object * 100 + entry; }
int GetPopupMenuIDGroup(int id) { return id / 1000; }
int GetPopupMenuIDObject(int id) { return (id % 1000) / 100; }
int GetPopupMenuIDEntry(int id) { return id % 100; }

bool IsActiveModule(int module) {
    return g_moduleBeingCreated != -1 ? module == g_moduleBeingCreated : module == g_currentModule;
}

// --- dates and comparisons --------------------------------------------------

bool CompareValues(int op, float a, float b) {
    // Equality is exact, with no tolerance, and an unknown operator gives false.
    switch (op) {
    case 0: return a == b;
    case 1: return a < b;
    case 2: return a > b;
    case 3: return a <= b;
    case 4: return a >= b;
    case 5: return a != b;
    default: return false;
    }
}

// --- values -----------------------------------------------------------------

int RetrieveKeywordValueAsFloat(float& out, int command, int keyword, int element, int keywordType, bool symbolValues) {
    // -1 lets the library supply the type. If the type is neither numeric nor symbol, the function
    // returns 0 and leaves out untouched.
    if (keywordType == -1) keywordType = VetraExpGetKeywordType(keyword);
    std::int32_t raw = 0;
    if (IsNumericDataType(keywordType, true)) {
        // A failed numeric read leaves out as it was, whereas a failed symbol read below sets it
        // to 0.
        if (!ReadValue(command, keyword, element, -1, raw)) return 0;
        std::memcpy(&out, &raw, 4);
        return 1;
    }
    if (IsSymbolDataType(keywordType, true)) {
        if (!ReadValue(command, keyword, element, -1, raw)) {
            out = 0.0f;
            return 0;
        }
        if (const int kind = IsVetraReservedValue(&raw)) {
            // The reserved bit pattern is passed on unconverted, so the caller can still recognise
            // it in out; the return value is its kind.
            std::memcpy(&out, &raw, 4);
            return kind;
        }
        const int number = symbolValues ? VetraExpSymbolIndexToValue(raw) : raw;
        out = static_cast<float>(number);
        // For symbols the return value is the number itself, not a success flag, so 0 can also
        // stand for a value that was read.
        return number;
    }
    return 0;
}

const CSKCase* SelectMatchingCase(const CSKCase* block, platform::CLongArray& watchedCommands,
                                  platform::CLongArray& watchedKeywords) {
    if (block == nullptr || block->m_nested == 0 || block->m_cases->GetSize() == 0) return nullptr;
    const CSKCase* remembered = nullptr;
    for (const CSKCase* branch : block->m_cases->m_items) {
        const CSKExpression& e = branch->m_condition;
        // An unconditional branch ends the search at once, even when an else branch was remembered
        // earlier.
        if (e.IsUnconditional()) return branch;
        int keyword = e.m_keyword;
        if (e.m_typedSet != 0) keyword = Extora_GetCommandTypeOffsetKeywordIndex(e.m_command, e.m_keyword, -1, 0);
        float value = kUndefined;
        // The first else branch is only remembered, and the search goes on, so a matching branch
        // further down still wins. The else branch is returned when nothing is selected.
        const bool isDefault = e.m_else != 0 && remembered == nullptr;
        if (isDefault) {
            remembered = branch;
        } else if (e.m_else == 0) {
            RetrieveKeywordValueAsFloat(value, e.m_command, keyword, e.m_arrayIndex, e.m_keywordType, true);
        }
        bool selected = false;
        if (value > -99998.0f)
            for (float v : e.m_values)
                if (CompareValues(e.m_operator, value, v)) {
                    selected = true;
                    break;
                }
        if (!isDefault) {
            // Records what the choice depended on, so the caller can tell which edits call for a
            // new selection. Both the keyword offset for the component's type and the one written
            // in the condition are kept. Branches after the selected one are not reached and add
            // nothing.
            AddWatch(watchedCommands, watchedKeywords, e.m_command, keyword);
            if (keyword != e.m_keyword) AddWatch(watchedCommands, watchedKeywords, e.m_command, e.m_keyword);
        }
        if (selected) return branch;
    }
    return remembered;
}

void PrefixRangeMessage(const char* prefix, int command, int keyword, std::string& message) {
    std::string head = prefix ? prefix : "";
    const char* name = Extora_GetComponentName(command, GetActiveVetraReference(command));
    head += Ui(9, 1) + TypeName(command) + " '" + (name ? name : "") + "' " + KeywordName(keyword) + ":\n";
    // The heading goes in front of the text already in message, so the caller must fill message
    // first.
    message = head + message;
}

int CheckKeywordValueRange(int command, int keyword, float value, int decimals, std::string& message, int element) {
    message.clear();
    std::int32_t raw;
    std::memcpy(&raw, &value, 4);
    // The test is made on the bits, because reserved values are marked by their pattern and not by
    // their size as a number.
    if (IsVetraReservedValue(&raw)) {
        message = Ui(9, 0);
        return 0;
    }
    float limit = 0.0f;
    int outcome = Extora_RangeCheck(keyword, value, &limit);
    bool fails = outcome >= 1 && outcome <= 3;
    // Outcomes 1 to 3 refuse the value. Outcome 4 is a caution that is shown only if the settings
    // ask for it and does not refuse.
    bool show = fails || (outcome == 4 && GetUtilitySettings().displayRangeCautions);
    if (outcome == 0 && command == 1) {
        const int perCommand = KLOOMGetNumKeywords(0, 0);
        const int dayKeyword = KLOOMGetVetraKeywordIndex("DAY", 1, 1);
        const int monthKeyword = KLOOMGetVetraKeywordIndex("MONTH", 1, 1);
        // Keyword numbers that differ by a multiple of perCommand count as the same keyword: with
        // 100 per command, 7 and 207 match.
        auto same = [&](int a, int b) { return perCommand > 0 && a > 0 && b > 0 && a % perCommand == b % perCommand; };
        float other = 0.0f;
        if (same(keyword, dayKeyword) && ReadNumber(1, "MONTH", element, -1, other)) {
            // Subtracting a half rounds and shifts to a month counted from 0: 2.0 becomes 1.5 and
            // then 1, where kMonthDays holds 28. Days are rounded but stay counted from 1, so 30.0
            // gives 30.
            const int month = static_cast<int>(other - 0.5f);
            const int day = static_cast<int>(value + 0.5f);
            if (!IsValidMonthDay(month, day)) {
                fails = show = true;
                // The outcome also picks the message, text outcome + 1 of group 9: a wrong day
                // uses text 3, a wrong month text 6.
                outcome = 2;
                limit = month >= 0 && month < 12 ? static_cast<float>(kMonthDays[month]) : 0.0f;
            }
        } else if (same(keyword, monthKeyword) && ReadNumber(1, "DAY", element, -1, other)) {
            const int month = static_cast<int>(value - 0.5f);
            const int day = static_cast<int>(other + 0.5f);
            if (!IsValidMonthDay(month, day)) {
                fails = show = true;
                outcome = 5;
                limit = month >= 0 && month < 12 ? static_cast<float>(kMonthDays[month]) : 0.0f;
            }
        }
    }
    if (show) {
        std::string number;
        Extora_FloatToString(&number, limit, decimals, 1);
        message = Ui(9, outcome + 1) + number;
        PrefixRangeMessage(nullptr, command, keyword, message);
        // A caution goes on to the ruleset check, so the function can return 1 with a message
        // filled in. Callers should look at both.
        if (fails) return 0;
    }
    if (g_bComplianceRulesetActive && g_engineSupport != nullptr) {
        std::string rulesetMessage;
        const int dbid = Extora_ComKeyArrToDBID(command, keyword, element);
        // The ruleset is asked only about values the library did not refuse, and its message
        // replaces any caution.
        if (!g_engineSupport->PassesRangeCheck(dbid, value, rulesetMessage, -1)) {
            message = rulesetMessage;
            PrefixRangeMessage(Ui(9, 7).c_str(), command, keyword, message);
            return 0;
        }
    }
    return 1;
}

bool CanRestoreDefaultValue(int dbid, int status, int component, int parent) {
    const int command = Extora_DBIDToCommand(dbid);
    int keyword = Extora_DBIDToKeyword(dbid);
    const int element = Extora_DBIDToArray(dbid, -1);
    // Where a command has several keyword sets, the keyword is moved to the set for the
    // component's type. The type keyword itself is left alone, and so are the special numbers.
    if (keyword != 0 && keyword != kKeywordNeverStored && keyword != kKeywordNameOpt && command != kPseudoCommand &&
        GetVetraNumKeywordSets(command) >= 2 && keyword != VetraExpGetTypeCommandKeywordIdx(command)) {
        // A component below 1 stands for the command's active one.
        const int reference = component >= 1 ? component : GetActiveVetraReference(command);
        keyword = Extora_GetCommandTypeOffsetKeywordIndex(command, keyword, reference, 0);
    }
    if (command == kPseudoCommand || keyword == 0 || keyword == kPseudoCommand) return false;
    // If the library answers zero here, the status alone decides, with 3 to 6 allowing the
    // restore. Otherwise the component must be linked.
    if (!Extora_DefaultEqualsRequired(command, keyword, element, component, 0, 0)) return status >= 3 && status <= 6;
    return Extora_ObjectIsLinked(command, component, parent) != 0;
}

int RestoreDefaultValue(int dbid, int component) {
    const int result = Extora_RestoreDefault(dbid, g_bImmediateEvaluation, component);
    // The ruleset's symbol defaults are set again only after the library has restored the value.
    if (result && g_bComplianceRulesetActive && g_engineSupport != nullptr) g_engineSupport->DefaultSymbolValues(dbid, -1);
    return result;
}

bool IsComKeyModified(int command, int keyword) {
    const std::int32_t* mods = VetraExpGetVetraMods();
    if (mods == nullptr) return false;
    const int count = mods[0];
    for (int i = 0; i < count; ++i) {
        // Word 0 holds the count, and records of seven words begin at word 2, so the second record
        // starts at word 9. A record begins with command, keyword, element and reference.
        const std::int32_t* r = mods + 2 + 7 * i;
        if (r[0] == command && r[1] == keyword) return true;
    }
    return false;
}

bool IsDBIDModified(int dbid) { return IsComKeyModified(Extora_DBIDToCommand(dbid), Extora_DBIDToKeyword(dbid)); }

bool CheckRulesetCondition(int code) {
    // Code 3 holds whatever the flags are. Codes 4 and 5 divide the compliance case by the
    // incentive flag, and unknown codes give false.
    switch (code) {
    case 1: return g_bComplianceRulesetActive != 0;
    case 2: return g_bComplianceRulesetActive == 0;
    case 3: return true;
    case 4: return g_bComplianceRulesetActive != 0 && g_bIncentiveRulesetActive != 0;
    case 5: return g_bComplianceRulesetActive != 0 && g_bIncentiveRulesetActive == 0;
    default: return false;
    }
}

std::vector<long>& CurrentlyGatheringReqKeyValueList() {
    // Callers get the one shared list by reference and change it directly.
    static std::vector<long> list;
    return list;
}

int IsRefInCurrentlyGatheringReqKeyValueList(int reference) {
    if (reference <= 0) return 0;
    const std::vector<long>& list = CurrentlyGatheringReqKeyValueList();
    return std::find(list.begin(), list.end(), reference) != list.end() ? 1 : 0;
}

void CollectModsNowUndefined(platform::CLongArray& references) {
    const std::int32_t* mods = VetraExpGetVetraMods();
    const int count = mods != nullptr ? mods[0] : 0;
    for (int i = 0; i < count; ++i) {
        const std::int32_t* r = mods + 2 + 7 * i;
        const int command = r[0], keyword = r[1], element = r[2], reference = r[3];
        // A reference is listed once, however many of its values were modified, and one already
        // found needs no further read.
        if (references.Find(reference) >= 0) continue;
        std::int32_t raw = 0;
        // Only reserved kind 1 counts here; other reserved values are passed over.
        if (ReadValue(command, keyword, element, reference, raw) && IsVetraReservedValue(&raw) == 1)
            references.Add(reference);
    }
    // Going backwards keeps the positions still to be visited valid after a removal. Entries the
    // caller passed in are filtered as well.
    for (int i = references.GetSize() - 1; i >= 0; --i)
        if (IsRefInCurrentlyGatheringReqKeyValueList(references.GetAt(i))) references.RemoveAt(i);
}

void ApplyValueModifications(const char* modifications) {
    // With immediate evaluation and an active compliance ruleset the engine does the processing,
    // and the direct install below is skipped. A null pointer always takes the direct install.
    if (modifications != nullptr && g_bComplianceRulesetActive && g_bImmediateEvaluation && g_engineSupport != nullptr) {
        std::string message;
        if (g_engineSupport->PostVetraModProcessing(message, g_evalCompRulesFollowingEdits) && !message.empty())
            platform::MessageBox(message, "", platform::MB_OK | platform::MB_ICONINFORMATION);
        return;
    }
    VetraExpInstallValues(modifications);
}

void SetEvalCompRulesFollowingEdits(int flag) { g_evalCompRulesFollowingEdits = flag; }

void SetDetailedDisplayOptionDBID(int dbid) { g_detailedDisplayOptionDBID = dbid; }

bool IsDetailedEditAllowed(int dbid) {
    if (!GetUtilitySettings().enforceInterfaceMode) return true;
    int mode = 0;
    const long id = ZIV_GetDatabaseID("Project:InterfaceMode");
    if (id > 0 && ZIV_SetDataInteger(id, &mode, 0, -1, -1) && mode == 1) return true;
    // Outside mode 1 only the one option set by SetDetailedDisplayOptionDBID may be edited. The
    // stored id starts at 0, so without the test for 0 an id of 0 would match before any option is
    // set.
    return dbid != 0 && dbid == g_detailedDisplayOptionDBID;
}

int EvaluateCommand4() {
    VetraExpEvaluateEntireCommand(4, GetActiveVetraReference(4), 0, 0, 1, 0);
    return 1;
}

namespace {
// The library table's word holding the lowest predefined-symbol index taken
// into use: behind the count and the 3,000 entries of ten words each.
constexpr int kLowestNegatedWord = 30001;
int* g_libraryTable = nullptr;
}  // namespace

bool InitLibraryTablePointers() {
    // The pointer is fetched again on every use instead of being trusted from an earlier call;
    // null means there is no table.
    g_libraryTable = Extora_GetLibraryTable();
    return g_libraryTable != nullptr;
}

int GetLowestNegatedPreDefinedSymbol() {
    return InitLibraryTablePointers() ? g_libraryTable[kLowestNegatedWord] : 0;
}

int NegatePreDefinedSymbol(int index) {
    if (index <= 0 || !InitLibraryTablePointers()) return 0;
    if (!VetraExpNegatePreDefinedSymbolTableIndex(index)) return 0;
    int& lowest = g_libraryTable[kLowestNegatedWord];
    // Zero or less means that none is recorded yet. Taking 40, then 25, then 30 leaves 25.
    if (lowest <= 0 || index < lowest) lowest = index;
    return 1;
}

int NegatePreDefinedSymbolAndEvaluate(int negatedIndex) {
    // The caller passes the index negated, so -25 takes symbol 25 into use. A positive argument is
    // refused and gives 0, but the evaluation still runs.
    const int taken = NegatePreDefinedSymbol(-negatedIndex);
    EvaluateCommand4();
    return taken;
}

// --- descriptions -------------------------------------------------------------

bool GetComponentCategoryTexts(std::string& qualifier, std::string& category, int reference) {
    const int command = VetraExpGetCommandFromReference(reference);
    float v = 0.0f;
    // LOCATION 2 gives text 10 and LOCATION 1 the text chosen by the caller; any other value, or a
    // failed read, gives text 12.
    auto location = [&](int command2, int one) {
        if (ReadNumber(command2, "LOCATION", 0, reference, v) && static_cast<int>(v) == 2) return Ui(32, 10);
        if (ReadNumber(command2, "LOCATION", 0, reference, v) && static_cast<int>(v) == 1) return Ui(32, one);
        return Ui(32, 12);
    };
    switch (command) {
    case 5:
        qualifier = Ui(32, 1);
        category = Ui(32, 2);
        return true;
    case 8:
        if (ReadNumber(8, "ZONE-TYPE", 0, reference, v) && v >= 0 && v <= 2) {
            // Zone types 0, 1 and 2 use texts 3, 4 and 5.
            qualifier = Ui(32, 3 + static_cast<int>(v));
            category = Ui(32, 6);
        } else {
            // Without a usable zone type the general text serves as the qualifier and category is
            // not set, so the caller should pass in empty strings.
            qualifier = Ui(32, 6);
        }
        return true;
    case 10:
        qualifier = Ui(32, 7);
        category = location(10, 11);
        return true;
    case 13:
    case 14:
        qualifier = Ui(32, command == 13 ? 8 : 9);
        category = location(command, 13);
        return true;
    case 12:
    case 33: {
        // These components take their qualifier from the parent's command. With any other parent
        // it is empty and the category stands alone.
        const int parent = VetraExpGetCommandFromReference(VetraExpGetParentReference(reference));
        qualifier = parent == 10 ? Ui(32, 7) : parent == 13 ? Ui(32, 8) : parent == 14 ? Ui(32, 9) : std::string();
        category = Ui(32, command == 12 ? 14 : 15);
        return true;
    }
    case 38:
        qualifier = Ui(32, 0);
        category = Ui(32, 2);
        return true;
    default:
        return false;
    }
}

bool FormatComponentDescription(int reference, std::string& text, int separator) {
    text.clear();
    std::string qualifier, category;
    if (GetComponentCategoryTexts(qualifier, category, reference)) {
        text = qualifier;
        if (!category.empty()) text += (text.empty() ? "" : " ") + category;
    }
    const int command = VetraExpGetCommandFromReference(reference);
    // The description falls back from the category texts to the type name, and then to the
    // reference number, so there is something in front of the separator.
    if (text.empty()) text = TypeName(command);
    if (text.empty()) {
        char buf[24];
        std::snprintf(buf, sizeof buf, "%ld", static_cast<long>(reference));
        text = buf;
    }
    // A separator other than 0 leaves a quote open after the name, which the caller must close.
    text += separator == 0 ? "\t" : " '";
    const char* name = Extora_GetComponentName(command, reference);
    // False means that the component has no name; text still holds the description and the
    // separator.
    if (name == nullptr || *name == 0) return false;
    text += name;
    return true;
}

bool FormatComponentKeywordDescription(int keyword, int element, int reference, std::string& text) {
    const bool ok = FormatComponentDescription(reference, text, 1);
    // Closes the quote opened by separator 1, giving a form such as "Type 'Lobby', AREA[2]".
    text += "', " + KeywordName(keyword);
    VetraInfo info{};
    info.keywordIndex = keyword;
    // The element is shown only for keywords with more than one value, and not when it is
    // negative.
    if (GetVetraInfoFromKeyIdx(&info) && info.numValues > 1 && element >= 0) text += "[" + std::to_string(element) + "]";
    return ok;
}

bool AppendReservedValueText(float value, std::string& text) {
    std::int32_t raw;
    std::memcpy(&raw, &value, 4);
    const int kind = IsVetraReservedValue(&raw);
    if (kind < 1 || kind > 4) return false;
    // Kinds 1 to 4 use texts 46 to 49 of group 33. Other values leave text unchanged and return
    // false.
    text += Ui(33, 45 + kind);
    return true;
}

void AppendInputErrorMessages(std::string& text) {
    const int n = VetraExpGetNumVetraErrors();
    const VetraErrorRecord* errors = VetraExpGetVetraErrorStruct();
    if (errors == nullptr) return;
    for (int i = 0; i < n; ++i) {
        const VetraErrorRecord& e = errors[i];
        // Only references above 1000 are looked up as components; other errors are written as the
        // bare message.
        const int command = e.reference > 1000 ? VetraExpGetCommandFromKeyword(e.keyword) : 0;
        if (command > 0) {
            const char* name = Extora_GetComponentName(command, e.reference);
            text += TypeName(command) + " '" + (name ? name : "") + "' " + KeywordName(e.keyword);
            // An element of 0 or 1 is left out, so the index appears from [2] on.
            if (e.element > 1) {
                char buf[24];
                std::snprintf(buf, sizeof buf, "[%ld]", static_cast<long>(e.element));
                text += buf;
            }
            text += ":  ";
        }
        // The message may fill its whole field without a terminator, so the length is limited to
        // the field's size.
        text += std::string(e.message, strnlen(e.message, sizeof e.message));
        text += "\n";
    }
}

}  // namespace util
