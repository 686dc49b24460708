// The parametric run model: a run is a named variant of the project's
// building description, an ordered list of changes (CParametricComponent),
// each setting keyword values (CParametricKeyword) on components of one
// input-language command, with an optional base run whose changes come first.
//
// The runs belong to the project document through CParametricRunSet, which
// also holds the three engine-support result sets. The model is free of any
// window: the dialogs edit it in place and the run file (prd_file.h) stores
// it beside the project.
#pragma once

#include "tesmar/sim_results.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace util {
class CZqTextFile;
}

namespace parametric {

class CParametricRunSet;
class CParametricRun;
class CParametricComponent;
class ApplyHost;

// The parameter command of the keyword dictionary and its pseudo keywords.
inline constexpr int kParameterCommand = 28;
inline constexpr int kParamValueKeyword = 9991;
inline constexpr int kParamTypeKeyword = 9992;
// The number that means "not set".
inline constexpr float kUnsetNumber = -999.0f;

// Value kinds of a keyword change.
enum ValueKind { kValueNone = 0, kValueText = 1, kValueNumber = 2, kValueSymbol = 3 };

// One keyword value of a change.
class CParametricKeyword {
public:
    explicit CParametricKeyword(CParametricComponent* component = nullptr);
    virtual ~CParametricKeyword() = default;

    void Initialize(CParametricComponent* component);
    bool IsIncomplete() const;
    // The value as text: text, number "%.4f", symbol name; empty otherwise.
    std::string GetValueText() const;
    void SetValueText(const std::string& text);
    // Re-derives ValueDBID and the kind from Name under the change's command
    // and keyword set; false for the parameter command, an unknown keyword or
    // a keyword of no value type.
    bool Resolve();
    // The fields after the record word; false when the change is dropped
    // (the reason added to issues).
    bool Read(util::CZqTextFile& file, int version, std::vector<std::string>* issues);
    bool Write(util::CZqTextFile& file) const;
    // Stores the value into one component (its reference in the data model);
    // true when stored (apply.h).
    bool ApplyToBuilding(ApplyHost& host, int component);

    CParametricComponent* m_pComponent = nullptr;
    std::string Name;
    int ArrayIndex = -1;
    int ValueDBID = -1;
    int ValueKind = kValueNone;
    float NumericValue = kUnsetNumber;
    std::string SymbolName;
    int SymbolValue = -999;
    std::string TextValue;
    // The runs grid's row of this change (kept by that dialog, not stored).
    int GridRow = -1;

private:
    // The symbol value of SymbolName for the keyword (index in the
    // dictionary, then the value in the keyword's symbol list when listed).
    void FindSymbolValue(int keyword);
};

// One change of a parametric run.
class CParametricComponent {
public:
    explicit CParametricComponent(CParametricRun* run = nullptr);
    virtual ~CParametricComponent();
    CParametricComponent(const CParametricComponent&) = delete;
    CParametricComponent& operator=(const CParametricComponent&) = delete;

    void Initialize(CParametricRun* run);
    void DeleteKeywords();
    bool IsIncomplete() const;
    bool IsRuleList() const { return m_kind == 0; }
    bool AppliesTo(const std::string& componentName) const;
    int FindComponentName(const std::string& name) const;
    // Removes the name at a valid index; clears AllComponents in every case;
    // the new count.
    int RemoveComponentName(int index);
    void ClearComponentNames();
    int FindKeyword(const std::string& keywordName) const;
    // Takes the keyword change out of the list, handing it to taken (when
    // given; else it is kept alive by nobody and freed); an index outside the
    // list changes nothing. The new count.
    int DetachKeyword(int index, std::unique_ptr<CParametricKeyword>* taken = nullptr);
    int AddKeyword(std::unique_ptr<CParametricKeyword> keyword);
    // Resolve on every keyword change; true when all succeeded.
    bool ResolveKeywords();
    // The fields after the record word and the keyword records; the next
    // record word.
    std::string Read(util::CZqTextFile& file, int version, std::vector<std::string>* issues);
    bool Write(util::CZqTextFile& file) const;
    // A component change stores its keyword changes into every component it
    // covers; any other change does nothing and answers true (apply.h).
    bool ApplyToBuilding(ApplyHost& host);

    int NumKeywords() const { return static_cast<int>(m_keywords.size()); }
    CParametricKeyword* Keyword(int i) const { return m_keywords[static_cast<size_t>(i)].get(); }

    CParametricRun* m_pRun = nullptr;
    std::string Name;
    int m_kind = -1;  // -1 not defined, 0 rule list, 1 component change
    std::string CommandTypeName;
    int Command = -1;
    int HasMultipleKeywordTables = 0;
    int ComponentType = 0;
    int KeywordSet = 0;
    std::string RuleListName;
    int AllComponents = 1;
    std::vector<std::string> ComponentNames;
    std::vector<std::unique_ptr<CParametricKeyword>> m_keywords;
    // The parameter editor's keyword-name choices (not stored).
    std::vector<std::string> m_keywordChoices;
};

// One parametric run.
class CParametricRun {
public:
    CParametricRun(CParametricRunSet* doc, const std::string& name, const std::string& shortLabel, int simulate);
    explicit CParametricRun(CParametricRunSet* doc = nullptr);
    virtual ~CParametricRun();
    CParametricRun(const CParametricRun&) = delete;
    CParametricRun& operator=(const CParametricRun&) = delete;

    void Initialize(CParametricRunSet* doc);
    void DeleteComponents();
    int SetSimulateFlag(int flag);
    bool HasName(const std::string& name) const;
    int AddComponent(std::unique_ptr<CParametricComponent> component);
    void RemoveComponent(int index);
    // The fields after the record word and the change records; the next
    // record word.
    std::string Read(util::CZqTextFile& file, int version, std::vector<std::string>* issues);
    bool Write(util::CZqTextFile& file) const;
    // Brings the building to this run's state: runNumber is the 1-based
    // position of the run being simulated, appliedIndex the 0-based position
    // of the run whose state the building holds (-1: none known). True when
    // the starting state was reached and every change was stored (apply.h).
    bool ApplyToBuilding(ApplyHost& host, int runNumber, int appliedIndex);

    int NumComponents() const { return static_cast<int>(m_components.size()); }
    CParametricComponent* Component(int i) const { return m_components[static_cast<size_t>(i)].get(); }

    CParametricRunSet* m_pDoc = nullptr;
    std::string Name;
    std::string ShortLabel;
    std::string Description;
    int SimulateFlag = 1;
    CParametricRun* BaseRun = nullptr;
    std::vector<std::unique_ptr<CParametricComponent>> m_components;
};

// The components of a command in model order: their names (empty for an
// unnamed one) and types.
struct CommandComponent {
    int index = 0;  // 0-based among the command's components
    std::string name;
    int type = 0;
};

// The document's parametric runs and result sets (CZq2Doc holds one and
// forwards its operations of the same names).
class CParametricRunSet {
public:
    CParametricRunSet();
    ~CParametricRunSet();
    CParametricRunSet(const CParametricRunSet&) = delete;
    CParametricRunSet& operator=(const CParametricRunSet&) = delete;

    // Deletes every run and empties the parametric results when runs exist;
    // in every case initialises the parametric results again.
    void DeleteParametricRuns();
    int FindParametricRun(const std::string& name) const;
    int CountParametricKeywords() const;
    void ResetAnalysisRunResults();
    void ResetLCCResults();

    int NumRuns() const { return static_cast<int>(m_runs.size()); }
    CParametricRun* Run(int i) const { return m_runs[static_cast<size_t>(i)].get(); }
    int IndexOf(const CParametricRun* run) const;
    int AddRun(std::unique_ptr<CParametricRun> run);
    // Takes the run out of the list (no re-basing: the caller does that).
    std::unique_ptr<CParametricRun> TakeRun(int index);
    void InsertRun(int index, std::unique_ptr<CParametricRun> run);

    std::vector<std::unique_ptr<CParametricRun>> m_runs;
    int m_simulateBaseDesign = 1;
    int m_incentiveAnalysisInProgress = 0;
    CKvRPSimulationResults m_parametricResults;
    CKvRPSimulationResults m_analysisRunResults;
    CKvRPSimulationResults m_lccSummaryResults;
    // The incentive programme's amounts of the runs (AppendIncentiveResults).
    CKvRPSimulationResults m_incentiveResults;
    // The annual values of each column of an incentive series
    // (StoreIncentiveRunResults), read back when the series is stored.
    CKvRPSimulationResults m_incentiveRunValues;
    bool LCCSummaryCurrent = false;
    // The runs the summary was calculated over, in its column order (each
    // results::RunKey; an empty key: a column whose run is not known). A
    // report over other runs calculates the summary again.
    std::vector<std::string> LCCSummaryRuns;
    // Counts the calls of DeleteParametricRuns' re-initialisation (tests).
    int m_parametricResultsInits = 0;

    // What a read of the run file looks up once per command (the model does
    // not change while the file is read); emptied when the runs are deleted.
    struct ReadCache {
        std::map<std::string, int> commands;
        std::map<int, std::vector<CommandComponent>> components;
        std::map<int, std::string> typeNames;
    };
    ReadCache m_readCache;
};

std::vector<CommandComponent> CommandComponents(int command);
// The display name of a command's component type (empty when unknown).
std::string CommandTypeString(int command);
// The full dictionary name of a command (1-based), empty when unknown.
std::string CommandFullName(int command);
// The command number of a name, below 1 when it is no command.
int CommandNumberOf(const std::string& name);
// Case-insensitive equality.
bool SameText(const std::string& a, const std::string& b);

}  // namespace parametric
