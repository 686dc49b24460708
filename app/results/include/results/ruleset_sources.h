// The ruleset variables of the results view's definition-driven reports: the
// document's result sets ("ParametricRunData" read from the project's ".prr",
// "LCCSummaryData" built by the life-cycle cost calculation) and, for the
// reports of runs, the variables the reporting ruleset sets from a run's
// results, as the sources the report data's RULES items query.
#pragma once

#include "reports/report_data.h"

#include <functional>
#include <memory>
#include <string>

class CKelvoBaseClass;
class CKvRPSimulationResults;

namespace results {

// One result set as a variable source. The set holds one run whose
// variables carry a value per column (a parametric run, a life-cycle cost
// alternative): a variable answers every column, as its display texts when
// each column has one, else as numbers when each column has one, else as
// texts (a column without a text gives "").
class SimResultsVariableSource : public reports::RulesetVariableSource {
public:
    SimResultsVariableSource(CKvRPSimulationResults& set, std::string component)
        : set_(set), component_(std::move(component)) {}
    // 1 when the set holds the component, else -1 (no result set).
    int GetRunCount() const override;
    bool GetVariable(int run, const std::string& variableName, const std::string& componentName,
                     reports::RulesetValue& out) override;

private:
    CKvRPSimulationResults& set_;
    std::string component_;
};

// The ruleset variables of one run for the reports of runs: the engine
// support's results are read first (its result files set to the run's and
// the ruleset's list kRunResultsList evaluated over them), then each
// variable is the project variable of that name, a number or a text. The
// engine support is left without result files afterwards.
class EngineRunVariableSource : public reports::RulesetVariableSource {
public:
    static constexpr const char* kRunResultsList = "ReportResults";
    EngineRunVariableSource(CKelvoBaseClass& engine, std::string engineFolder, std::string runPath);
    ~EngineRunVariableSource() override;
    EngineRunVariableSource(const EngineRunVariableSource&) = delete;
    EngineRunVariableSource& operator=(const EngineRunVariableSource&) = delete;
    // 1 once the run's results were read; -1 (no result set) when the
    // ruleset lacks the list, no run is named or the list failed.
    int GetRunCount() const override { return read_ ? 1 : -1; }
    bool GetVariable(int run, const std::string& variableName, const std::string& componentName,
                     reports::RulesetValue& out) override;
    // Why the results could not be read (empty when they were).
    const std::string& Failure() const { return failure_; }

private:
    CKelvoBaseClass& engine_;
    std::string engineFolder_;
    bool filesSet_ = false, read_ = false;
    std::string failure_;
};

// The sources of a view: each kind answered by the set the getter gives
// (null: the kind has no source); the reports of runs by the engine support
// runEngine gives (null: none), over engineFolder.
class ResultSetSources : public reports::RulesetSourceProvider {
public:
    using SetGetter = std::function<CKvRPSimulationResults*()>;
    SetGetter parametric, analysis, lifeCycle;
    std::function<CKelvoBaseClass*()> runEngine;
    std::string engineFolder;
    reports::RulesetVariableSource* GetSource(const reports::RulesetSourceChoice& choice) override;

private:
    std::unique_ptr<SimResultsVariableSource> current_;
    std::unique_ptr<EngineRunVariableSource> run_;
};

}  // namespace results
