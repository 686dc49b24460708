/*
 * Models parametric runs in memory and ties them to the command dictionary and the project. A run
 * set owns runs, a run owns components and a component owns keyword changes, all through
 * unique_ptr, with raw back pointers that the add methods set again on a change of owner. Control
 * climbs those pointers: a keyword change takes the command and keyword set from its component, so
 * both must be right before Resolve gives it a database id and value kind. Base runs are plain
 * pointers into the same set and own nothing.
 */
#include "parametric/parametric_run.h"

#include "cindrel/cindrel.h"
#include "extora/extora.h"
#include "extora/symbol_lists.h"
#include "keyloom/keyloom.h"
#include "platform/numbers.h"
#include "shell/type_strings.h"
#include "util/text_helpers.h"
#include "util/value_helpers.h"

#include <algorithm>
#include <cctype>

namespace parametric {

// Equal length is checked first, so the loop can index both strings with i. The casts matter
// because tolower is undefined for negative char values, which accented letters can produce.
bool SameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::vector<CommandComponent> CommandComponents(int command) {
    std::vector<CommandComponent> out;
    const int count = VetraExpGetCommandNumOccurences(command);
    if (command == kParameterCommand) {
        // The parameters are numbered from 1; their names come with the
        // name pseudo keyword.
        for (int i = 0; i < count; ++i) {
            char name[64] = {0};
            CommandComponent c;
            // The stored index counts from 0 while the look-up gets i + 1, so parameter 1 has
            // index 0. The type keeps its default for parameters.
            c.index = i;
            if (VetraRetrieveData(command, KLOOM_KEY_NAME, name, i + 1, 0, 0, -1, -1, -1, 0, 0) > 0) c.name = name;
            out.push_back(std::move(c));
        }
        return out;
    }
    // Components of a command have consecutive references: with first 10 and count 3 the loop asks
    // for 10, 11 and 12. A first reference of 0 or less gives an empty list.
    const int first = VetraExpGetFirstCommandReference(command);
    if (first <= 0) return out;
    for (int i = 0; i < count; ++i) {
        CommandComponent c;
        c.index = i;
        // A component without a name still gets an entry, so list positions agree with index;
        // users of the list have to skip empty names.
        const char* name = Extora_GetComponentName(command, first + i);
        if (name) c.name = name;
        c.type = CindrelGetComponentType(first + i, -1, 0, 0);
        out.push_back(std::move(c));
    }
    return out;
}

std::string CommandTypeString(int command) {
    const char* s = shell::GetComponentTypeString(command);
    return s ? s : std::string();
}

// Command numbers start at 1 but the dictionary call counts from 0, so command 1 asks for entry 0.
// An empty result means the number has no name, which CommandNumberOf and the reader treat as an
// unknown command.
std::string CommandFullName(int command) {
    char name[40] = {0};
    if (command < 1 || !KLOOMGetCommandName(command - 1, name, 1)) return {};
    return name;
}

int CommandNumberOf(const std::string& name) {
    VetraInfo info{};
    // Borrows the characters of name, which outlives the look-up.
    info.commandName = name.c_str();
    info.keywordName = nullptr;
    if (!GetVetraInfo(&info, 0)) return 0;
    // The look-up also answers codes that stand for no command of the
    // dictionary (a name not found, "NOTIMP"): only a command it can name
    // counts, so nothing is read that could not be written back.
    if (info.commandIndex == KLOOM_NOT_FOUND || CommandFullName(info.commandIndex).empty()) return 0;
    return info.commandIndex;
}

// ---- CParametricKeyword -------------------------------------------------------------

CParametricKeyword::CParametricKeyword(CParametricComponent* component) { Initialize(component); }

// Sets every field to its unset mark. With kValueNone the change counts as incomplete, and
// SetValueText ignores texts, until Resolve or Read picks a kind.
void CParametricKeyword::Initialize(CParametricComponent* component) {
    m_pComponent = component;
    Name.clear();
    SymbolName.clear();
    TextValue.clear();
    ValueKind = kValueNone;
    ArrayIndex = -1;
    ValueDBID = -1;
    NumericValue = kUnsetNumber;
    SymbolValue = -999;
}

bool CParametricKeyword::IsIncomplete() const {
    if (Name.empty()) return true;
    // Changes of the parameter command may lack a database id, since Resolve refuses them and
    // cannot supply one.
    const bool parameter = m_pComponent && m_pComponent->Command == kParameterCommand;
    if (!parameter && ValueDBID == -1) return true;
    switch (ValueKind) {
    case kValueText: return TextValue.empty();
    case kValueNumber: return NumericValue == kUnsetNumber;
    case kValueSymbol: return SymbolName.empty();
    default: return true;
    }
}

std::string CParametricKeyword::GetValueText() const {
    switch (ValueKind) {
    case kValueText: return TextValue;
    // Four decimals are for the text only: 2.5 gives "2.5000", and the field keeps its full float
    // value.
    case kValueNumber: return platform::FormatC("%.4f", static_cast<double>(NumericValue));
    case kValueSymbol: return SymbolName;
    default: return {};
    }
}

// ValueKind decides which field receives the text, so the kind has to be set first.
void CParametricKeyword::SetValueText(const std::string& text) {
    switch (ValueKind) {
    case kValueText: TextValue = text; break;
    case kValueNumber: {
        // A text that is no number leaves the value unset (the dialog checks
        // before it stores).
        double v = 0;
        NumericValue = util::ParseNumberText(text.c_str(), v) ? static_cast<float>(v) : kUnsetNumber;
        // A parameter also carries its number as text with six decimals, so 2.5 gives "2.500000",
        // the same form Read stores.
        if (m_pComponent && m_pComponent->Command == kParameterCommand)
            SymbolName = platform::FormatC("%f", static_cast<double>(NumericValue));
        break;
    }
    // Only the name changes here; SymbolValue follows when FindSymbolValue next runs, for example
    // through Resolve.
    case kValueSymbol: SymbolName = text; break;
    default: break;
    }
}

// Takes the index found by name as a first answer, then lets the value of a matching entry in the
// keyword's symbol list replace it. With an empty name or a keyword without symbol type,
// SymbolValue stays as it was.
void CParametricKeyword::FindSymbolValue(int keyword) {
    const int symbolType = VetraExpGetKeywordSymbolType(keyword);
    if (SymbolName.empty() || symbolType <= 0) return;
    SymbolValue = GetVetraSymbolIndex(symbolType, SymbolName.c_str());
    const int command = m_pComponent ? m_pComponent->Command : 0;
    // The zone command's SPACE keyword lists only the spaces no other zone holds.
    const int zoneSpace = command == 55 && keyword == KLOOMGetVetraKeywordIndex("SPACE", 55, -1) ? 1 : 0;
    CVetraSymTypeArray list;
    VetraLoadSymbolList(&list, symbolType, 1, keyword, command, -1, 0, 0, 1, zoneSpace);
    for (int i = 0; i < list.GetSize(); ++i)
        if (SameText(list[i].m_text, SymbolName)) {
            SymbolValue = list[i].m_value;
            break;
        }
}

// Works out id and kind again after the command or keyword set has changed; the stored texts and
// numbers stay. An unknown keyword leaves id and kind untouched, while an unsupported type fails
// after the id has been replaced.
bool CParametricKeyword::Resolve() {
    if (!m_pComponent || m_pComponent->Command == kParameterCommand) return false;
    const int command = m_pComponent->Command;
    const int keyword = KLOOMGetVetraKeywordIndex(Name.c_str(), command, m_pComponent->KeywordSet);
    if (keyword == KLOOM_NOT_FOUND) return false;
    // ArrayIndex counts from 1 and the call from 0, so array element 1 is passed as 0.
    ValueDBID = Extora_ComKeyArrToDBID(command, keyword, ArrayIndex - 1);
    const int type = VetraExpGetKeywordType(keyword);
    if (util::IsSymbolDataType(type, true)) {
        ValueKind = kValueSymbol;
        FindSymbolValue(keyword);
    } else if (util::IsNumericDataType(type, true)) {
        ValueKind = kValueNumber;
    } else if (util::IsTextDataType(type, keyword, true)) {
        ValueKind = kValueText;
    } else {
        return false;
    }
    return true;
}

// ---- CParametricComponent -----------------------------------------------------------

CParametricComponent::CParametricComponent(CParametricRun* run) { Initialize(run); }

CParametricComponent::~CParametricComponent() { DeleteKeywords(); }

// Kind -1 is neither a rule-list change (0) nor a set of keyword changes (1), so a fresh component
// is incomplete. The name and keyword lists are not cleared here; DeleteKeywords does that.
void CParametricComponent::Initialize(CParametricRun* run) {
    m_pRun = run;
    Name.clear();
    CommandTypeName.clear();
    RuleListName.clear();
    m_kind = -1;
    Command = -1;
    HasMultipleKeywordTables = 0;
    ComponentType = 0;
    KeywordSet = 0;
    AllComponents = 1;
}

void CParametricComponent::DeleteKeywords() {
    m_keywordChoices.clear();
    ComponentNames.clear();
    m_keywords.clear();
}

bool CParametricComponent::IsIncomplete() const {
    if (m_kind == 0) {
        // A rule-list change is complete once it names its rule list (it has
        // no command, so its command type name stays empty).
        return RuleListName.empty();
    }
    if (m_kind != 1) return true;
    if (CommandTypeName.empty()) return true;
    // One incomplete keyword change is enough to make the component incomplete, but an empty list
    // passes.
    for (const auto& k : m_keywords)
        if (k->IsIncomplete()) return true;
    return false;
}

bool CParametricComponent::AppliesTo(const std::string& componentName) const {
    // The flag wins over the list: while it is set, the names are not consulted.
    return AllComponents != 0 || FindComponentName(componentName) >= 0;
}

int CParametricComponent::FindComponentName(const std::string& name) const {
    for (size_t i = 0; i < ComponentNames.size(); ++i)
        if (SameText(ComponentNames[i], name)) return static_cast<int>(i);
    return -1;
}

int CParametricComponent::RemoveComponentName(int index) {
    if (index >= 0 && index < static_cast<int>(ComponentNames.size()))
        ComponentNames.erase(ComponentNames.begin() + index);
    // Cleared even when the index is out of range, so that from now on the remaining names alone
    // decide in AppliesTo.
    AllComponents = 0;
    return static_cast<int>(ComponentNames.size());
}

void CParametricComponent::ClearComponentNames() {
    ComponentNames.clear();
    // With the flag off and no names left, AppliesTo is false for every component.
    AllComponents = 0;
}

int CParametricComponent::FindKeyword(const std::string& keywordName) const {
    for (size_t i = 0; i < m_keywords.size(); ++i)
        if (SameText(m_keywords[i]->Name, keywordName)) return static_cast<int>(i);
    return -1;
}

// Moves the change out before erasing its slot. With taken null it is destroyed on return;
// otherwise the caller owns it, and its back pointer stays on this component until AddKeyword sets
// a new one. A bad index changes neither the list nor taken.
int CParametricComponent::DetachKeyword(int index, std::unique_ptr<CParametricKeyword>* taken) {
    if (index >= 0 && index < NumKeywords()) {
        std::unique_ptr<CParametricKeyword> k = std::move(m_keywords[static_cast<size_t>(index)]);
        m_keywords.erase(m_keywords.begin() + index);
        if (taken) *taken = std::move(k);
    }
    return NumKeywords();
}

int CParametricComponent::AddKeyword(std::unique_ptr<CParametricKeyword> keyword) {
    // The pointer must not be null. The change now answers to this component's command, but its id
    // is not worked out again here.
    keyword->m_pComponent = this;
    m_keywords.push_back(std::move(keyword));
    return NumKeywords();
}

bool CParametricComponent::ResolveKeywords() {
    bool all = true;
    // Goes on after a failure so that each change gets its chance to resolve; the result is true
    // only if none failed, also for an empty list.
    for (auto& k : m_keywords)
        if (!k->Resolve()) all = false;
    return all;
}

// ---- CParametricRun -----------------------------------------------------------------

CParametricRun::CParametricRun(CParametricRunSet* doc) { Initialize(doc); }

CParametricRun::CParametricRun(CParametricRunSet* doc, const std::string& name, const std::string& shortLabel,
                               int simulate) {
    // Has to come before the assignments, because it clears the texts and sets the simulate flag
    // to 1.
    Initialize(doc);
    Name = name;
    ShortLabel = shortLabel;
    SimulateFlag = simulate;
}

CParametricRun::~CParametricRun() { DeleteComponents(); }

void CParametricRun::Initialize(CParametricRunSet* doc) {
    m_pDoc = doc;
    Name.clear();
    Description.clear();
    ShortLabel.clear();
    SimulateFlag = 1;
    BaseRun = nullptr;
}

void CParametricRun::DeleteComponents() { m_components.clear(); }

int CParametricRun::SetSimulateFlag(int flag) {
    const int previous = SimulateFlag;
    // The old flag is handed back, so a caller can restore it later.
    SimulateFlag = flag;
    return previous;
}

bool CParametricRun::HasName(const std::string& name) const { return SameText(Name, name); }

int CParametricRun::AddComponent(std::unique_ptr<CParametricComponent> component) {
    component->m_pRun = this;
    m_components.push_back(std::move(component));
    return NumComponents();
}

void CParametricRun::RemoveComponent(int index) {
    // Erasing frees the component, so pointers to it end here. An index out of range is ignored.
    if (index >= 0 && index < NumComponents()) m_components.erase(m_components.begin() + index);
}

// ---- CParametricRunSet --------------------------------------------------------------

CParametricRunSet::CParametricRunSet() {
    m_parametricResults.Init();
    m_analysisRunResults.Init();
    m_lccSummaryResults.Init();
}

CParametricRunSet::~CParametricRunSet() {
    DeleteParametricRuns();
    ResetAnalysisRunResults();
    ResetLCCResults();
}

void CParametricRunSet::DeleteParametricRuns() {
    if (!m_runs.empty()) {
        // Bases point into the list: clear them before any run is freed.
        for (auto& r : m_runs) r->BaseRun = nullptr;
        m_runs.clear();
        m_parametricResults.RemoveAll();
    }
    // The cache holds look-ups of names and project components; emptying it makes the next read
    // ask again.
    m_readCache = ReadCache();
    m_parametricResults.Init();
    // Counts each reset, also one on an empty set, so a saved count that differs shows that the
    // results were set up anew.
    ++m_parametricResultsInits;
}

int CParametricRunSet::FindParametricRun(const std::string& name) const {
    for (size_t i = 0; i < m_runs.size(); ++i)
        if (m_runs[i]->HasName(name)) return static_cast<int>(i);
    return -1;
}

int CParametricRunSet::CountParametricKeywords() const {
    int n = 0;
    for (const auto& r : m_runs)
        for (const auto& c : r->m_components) n += c->NumKeywords();
    return n;
}

void CParametricRunSet::ResetAnalysisRunResults() {
    m_analysisRunResults.RemoveAll();
    m_analysisRunResults.Init();
}

void CParametricRunSet::ResetLCCResults() {
    LCCSummaryRuns.clear();
    m_lccSummaryResults.RemoveAll();
    m_lccSummaryResults.Init();
}

int CParametricRunSet::IndexOf(const CParametricRun* run) const {
    // Compares addresses, not names, so a copy with the same name is not found.
    for (size_t i = 0; i < m_runs.size(); ++i)
        if (m_runs[i].get() == run) return static_cast<int>(i);
    return -1;
}

int CParametricRunSet::AddRun(std::unique_ptr<CParametricRun> run) {
    run->m_pDoc = this;
    m_runs.push_back(std::move(run));
    // The result is the new count, so the added run sits at that number minus 1.
    return NumRuns();
}

// Hands the run to the caller and closes the gap. Other runs' BaseRun pointers to it are left as
// they are, so it must stay alive or they must be changed.
std::unique_ptr<CParametricRun> CParametricRunSet::TakeRun(int index) {
    if (index < 0 || index >= NumRuns()) return nullptr;
    std::unique_ptr<CParametricRun> r = std::move(m_runs[static_cast<size_t>(index)]);
    m_runs.erase(m_runs.begin() + index);
    return r;
}

void CParametricRunSet::InsertRun(int index, std::unique_ptr<CParametricRun> run) {
    run->m_pDoc = this;
    // Brings the position into range: with 3 runs, 7 becomes 3 and appends, and -2 becomes 0.
    index = std::clamp(index, 0, NumRuns());
    m_runs.insert(m_runs.begin() + index, std::move(run));
}

}  // namespace parametric
