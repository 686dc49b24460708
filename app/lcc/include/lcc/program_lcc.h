// The life-cycle cost workbook's program side: the building database over
// Orlimo and the rule processor, the run's utility-rate costs over the
// result files, and a host over the settings for the run driver and the
// results view (the document gives its summary set and path).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "lcc/lcc_host.h"

namespace lcc {

class OrlimoLccDatabase : public LccDatabase {
public:
    bool HasMainWizard() override;
    int NumMeasures() override;
    bool GetInt(const std::string& property, int element, int object, int& value) override;
    bool GetFloat(const std::string& property, int element, int object, double& value) override;
    // A symbol property reads as its symbol's text.
    bool GetText(const std::string& property, int element, int object, std::string& value) override;
    void SetInt(const std::string& property, int element, int object, int value, int status) override;
    void SetFloat(const std::string& property, int element, int object, double value, int status) override;
    // A symbol property takes the symbol whose text matches without regard
    // to case; a text no symbol has is not stored.
    void SetText(const std::string& property, int element, int object, const std::string& value,
                 int status) override;
    void DefaultProperty(const std::string& property, int element, int object) override;
    int EvalRuleList(const std::string& name, const std::string& objectType, int index) override;
};

// The names of the key type's components of a subtype from the loaded key
// file (at most max of them when max > 0; their subtypes into subtypesOut).
int CollectResultComponents(int keyType, int subtype, int max, std::vector<std::string>& names,
                            std::vector<int>* subtypesOut = nullptr);
// The sum of one result over the named components, read from the run's
// result files (listDir: the result list's folder; resultPath: the run's
// results less their extension). Components without the result add nothing.
double SumComponentResults(int resultId, const std::vector<std::string>& names, const std::string& listDir,
                           const std::string& resultPath);
// The run's yearly utility-rate cost of a subtype (3005013 summed over the
// rates of key type 2005); 0 when its key file does not load.
double RunUtilityCost(const std::string& listDir, const std::string& resultPath, int subtype);

// A host over the program's settings. The document's parts come as
// functions so that this stays free of the windows.
struct ProgramLccParts {
    std::function<std::string()> documentPath;
    std::function<CKvRPSimulationResults&()> summary;
    std::function<void(int)> setSummaryCurrent;
    std::function<void()> setModified;
    std::function<std::vector<ParametricRunTitle>()> parametricRuns;
    std::function<std::vector<ComparedRun>()> comparedRuns;
    // A message box (interactive) and the run log (hidden).
    std::function<void(const std::string&)> messageBox;
    std::function<void(const std::string&)> runLog;
};

class ProgramLccHost : public LccHost {
public:
    explicit ProgramLccHost(ProgramLccParts parts) : parts_(std::move(parts)) {}
    LccDatabase& Database() override { return db_; }
    std::string DocumentPath() override;
    std::string WizardFolder() override;
    std::string FuelEscRatesSetting(const std::string& defaultValue) override;
    int LCCDebug() override;
    std::string KelvoPath() override;
    void Message(const std::string& text, bool hidden) override;
    void Log(const std::string& text) override;
    std::vector<ParametricRunTitle> ParametricRuns() override;
    std::vector<ComparedRun> ComparedRuns() override;
    CKvRPSimulationResults& LCCSummaryResults() override { return parts_.summary(); }
    void SetLCCSummaryCurrent(int value) override;
    void SetDocumentModified() override;
    double FirstYearUtilityCost(const std::string& resultPath, int subtype) override;

private:
    ProgramLccParts parts_;
    OrlimoLccDatabase db_;
};

}  // namespace lcc
