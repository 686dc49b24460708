// The document's result sets as ruleset-variable sources (ruleset_sources.h).
#include "results/ruleset_sources.h"

#include "tesmar/sim_results.h"

namespace results {

int SimResultsVariableSource::GetRunCount() const {
    return set_.m_components.FindCompResult(component_) ? 1 : -1;
}

bool SimResultsVariableSource::GetVariable(int run, const std::string& variableName, const std::string& componentName,
                                           reports::RulesetValue& out) {
    out = reports::RulesetValue();
    if (run != 0) return false;
    CKvRPSimComponentResults* c = set_.m_components.FindCompResult(componentName.empty() ? component_ : componentName);
    CKvRPSimResult* r = nullptr;
    if (!c || !c->FindResult(r, variableName) || !r) return false;
    // The writers' display texts first ("12,345", "$ 8,000", "--" for a
    // value that is missing), else the numbers.
    bool texts = r->GetNumColumns() > 0, numbers = true;
    for (const CKvRPSimResult::Column& column : r->Columns()) {
        texts = texts && column.kind != CKvRPSimResult::kNumber;
        numbers = numbers && column.kind != CKvRPSimResult::kText;
    }
    out.numeric = !texts && numbers;
    out.count = r->GetNumColumns();
    for (int i = 0; i < out.count; ++i) {
        if (out.numeric) out.numbers.push_back(r->GetFloat(i));
        else out.texts.push_back(r->GetString(i));
    }
    return true;
}

reports::RulesetVariableSource* ResultSetSources::GetSource(const reports::RulesetSourceChoice& choice) {
    const SetGetter* getter = choice.kind == reports::kSourceParametric  ? &parametric
                              : choice.kind == reports::kSourceAnalysis  ? &analysis
                              : choice.kind == reports::kSourceLifeCycle ? &lifeCycle
                                                                         : nullptr;
    CKvRPSimulationResults* set = getter && *getter ? (*getter)() : nullptr;
    if (!set) return nullptr;
    current_ = std::make_unique<SimResultsVariableSource>(*set, choice.componentName);
    return current_.get();
}

}  // namespace results
