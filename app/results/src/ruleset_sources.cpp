// The document's result sets as ruleset-variable sources (ruleset_sources.h).
#include "results/ruleset_sources.h"

#include "tesmar/sim_results.h"
#include "tesmar/tesmar.h"

namespace results {

// A set counts as a single run, which is why GetVariable accepts only run 0. A component that is
// not found gives -1, not 0.
int SimResultsVariableSource::GetRunCount() const {
    return set_.m_components.FindCompResult(component_) ? 1 : -1;
}

// An empty componentName means the component given at construction. The output is reset first, so
// a failed lookup leaves no old values in it.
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
    // Texts win when every column can supply one. A mix of number-only and text-only columns
    // satisfies neither flag and is read as strings.
    out.numeric = !texts && numbers;
    out.count = r->GetNumColumns();
    for (int i = 0; i < out.count; ++i) {
        if (out.numeric) out.numbers.push_back(r->GetFloat(i));
        else out.texts.push_back(r->GetString(i));
    }
    return true;
}

// Checks the path and the rule list before touching the engine, so these failures leave its result
// files alone. The engine is held by reference and must outlive this object.
EngineRunVariableSource::EngineRunVariableSource(CKelvoBaseClass& engine, std::string engineFolder,
                                                 std::string runPath)
    : engine_(engine), engineFolder_(std::move(engineFolder)) {
    if (runPath.empty()) {
        failure_ = "No run to read the results of.";
        return;
    }
    if (!engine_.HasRuleList(kRunResultsList)) {
        failure_ = std::string("The reporting ruleset has no list \"") + kRunResultsList + "\".";
        return;
    }
    engine_.SetSimulationResultFiles(engineFolder_, runPath);
    // Set before the rules run, so the destructor also resets the engine's files when the
    // evaluation fails.
    filesSet_ = true;
    read_ = engine_.EvalRuleList(kRunResultsList, 0, failure_) == 0;
    if (read_) failure_.clear();
}

EngineRunVariableSource::~EngineRunVariableSource() {
    if (filesSet_) engine_.SetSimulationResultFiles(engineFolder_, std::string());
}

// The component name is ignored. A value is tried as a number first and as a string only if that
// fails, so the result always has a count of 1.
bool EngineRunVariableSource::GetVariable(int run, const std::string& variableName, const std::string&,
                                          reports::RulesetValue& out) {
    out = reports::RulesetValue();
    if (!read_ || run != 0) return false;
    float number = 0;
    std::string text;
    if (engine_.GetRulesetVariableFloat(0, 0, variableName, &number)) {
        out.numeric = true;
        out.numbers.push_back(number);
    } else if (engine_.GetRulesetVariableString(0, 0, variableName, text)) {
        out.numeric = false;
        out.texts.push_back(text);
    } else {
        return false;
    }
    out.count = 1;
    return true;
}

// The sources stay owned here: a returned pointer lasts only until a later call replaces that
// source. Null means there is no engine, no getter for the kind, or no result set.
reports::RulesetVariableSource* ResultSetSources::GetSource(const reports::RulesetSourceChoice& choice) {
    if (choice.kind == reports::kSourceRunResults) {
        // The old source must go before the new one is built. Otherwise its destructor would run
        // after the new constructor and clear the result files just set on the engine.
        run_.reset();
        CKelvoBaseClass* engine = runEngine ? runEngine() : nullptr;
        if (!engine) return nullptr;
        run_ = std::make_unique<EngineRunVariableSource>(*engine, engineFolder, choice.runPath);
        return run_.get();
    }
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
