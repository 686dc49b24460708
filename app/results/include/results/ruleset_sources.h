// The ruleset variables of the results view's definition-driven reports: the
// document's result sets ("ParametricRunData" read from the project's ".prr",
// "LCCSummaryData" built by the life-cycle cost calculation) as the sources
// the report data's RULES items query.
#pragma once

#include "reports/report_data.h"

#include <functional>
#include <memory>
#include <string>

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

// The sources of a view: each kind answered by the set the getter gives
// (null: the kind has no source).
class ResultSetSources : public reports::RulesetSourceProvider {
public:
    using SetGetter = std::function<CKvRPSimulationResults*()>;
    SetGetter parametric, analysis, lifeCycle;
    reports::RulesetVariableSource* GetSource(const reports::RulesetSourceChoice& choice) override;

private:
    std::unique_ptr<SimResultsVariableSource> current_;
};

}  // namespace results
