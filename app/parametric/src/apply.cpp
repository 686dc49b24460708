// Applying a parametric run to the building (apply.h).
#include "parametric/apply.h"

#include "parametric/parametric_run.h"

#include "cindrel/cindrel.h"
#include "extora/extora.h"
#include "keyloom/keyloom.h"
#include "util/ui_strings.h"

namespace parametric {

// ---- the data model's defaults ------------------------------------------------------

int ApplyHost::FirstCommandReference(int command) { return VetraExpGetFirstCommandReference(command); }
int ApplyHost::CommandNumOccurrences(int command) { return VetraExpGetCommandNumOccurences(command); }
std::string ApplyHost::ComponentName(int command, int reference) {
    const char* name = Extora_GetComponentName(command, reference);
    return name ? name : std::string();
}
void ApplyHost::ResetModStruct() { VetraExpResetModStruct(); }
void ApplyHost::DefaultFillLinkedComponents() { VetraExpDefaultFillLinkedComponents(); }
void ApplyHost::EvalAllDependencies() { VetraExpEvalAllDependencies(0, 0, 0, 1); }
void ApplyHost::RecalcGeometry() { VetraRecalcGeometry(); }
int ApplyHost::SetData(int command, int keyword, const void* value, int component, int element, int isReal) {
    return VetraSetData(command, keyword, value, component, 0, 0, element, 5, 0, isReal, 0, 0, 1, 1, 1);
}

// ---- one keyword value ----------------------------------------------------------------

bool CParametricKeyword::ApplyToBuilding(ApplyHost& host, int component) {
    int command = Extora_DBIDToCommand(ValueDBID);
    int keyword = Extora_DBIDToKeyword(ValueDBID);
    const int element = Extora_DBIDToArray(ValueDBID, -1);
    // A command with several keyword tables numbers a component's keywords
    // in the table of its own type (the type keyword itself excepted).
    if (keyword != 0 && keyword != 9989 && keyword != 9990 && component > 0 && GetVetraNumKeywordSets(command) > 1 &&
        keyword != VetraExpGetTypeCommandKeywordIdx(command))
        keyword = VetraExpGetCommandTypeOffsetKeywordIndex(command, keyword, component, 0);
    if (m_pComponent && m_pComponent->Command == kParameterCommand) {
        // A parameter's value is stored as its text (a number as "%f").
        return host.SetData(kParameterCommand, kParamValueKeyword, SymbolName.c_str(), component, element, 0) != 0;
    }
    switch (ValueKind) {
    case kValueNumber: {
        const float value = NumericValue;
        return host.SetData(command, keyword, &value, component, element, 1) != 0;
    }
    case kValueSymbol: {
        // The symbol's value looked up again by its name (the lists may have
        // changed since the run file was read).
        FindSymbolValue(keyword);
        const int value = SymbolValue;
        return host.SetData(command, keyword, &value, component, element, 0) != 0;
    }
    case kValueText: return host.SetData(command, keyword, TextValue.c_str(), component, element, 0) != 0;
    default: return false;
    }
}

// ---- one change -----------------------------------------------------------------------

bool CParametricComponent::ApplyToBuilding(ApplyHost& host) {
    if (m_kind != 1) return true;  // a rule-list change never edits the building
    bool all = true;
    const int first = host.FirstCommandReference(Command);
    const int count = host.CommandNumOccurrences(Command);
    if (first <= 0) return true;
    for (int reference = first; reference < first + count; ++reference) {
        if (AllComponents == 0) {
            const std::string name = host.ComponentName(Command, reference);
            if (name.empty() || FindComponentName(name) < 0) continue;
        }
        host.ResetModStruct();
        for (const auto& keyword : m_keywords)
            if (!keyword->ApplyToBuilding(host, reference)) all = false;  // the others still stored
        host.DefaultFillLinkedComponents();
        host.EvalAllDependencies();
        host.ProcessVetraMods();
    }
    return all;
}

// ---- one run --------------------------------------------------------------------------

bool CParametricRun::ApplyToBuilding(ApplyHost& host, int runNumber, int appliedIndex) {
    const bool incentive = host.IncentiveAnalysisInProgress();
    const int baseIndex = BaseRun && m_pDoc ? m_pDoc->IndexOf(BaseRun) : -1;
    bool startReached = false;
    if (!incentive && appliedIndex >= 0 && BaseRun && baseIndex == appliedIndex) startReached = true;
    if (!incentive && appliedIndex == -1 && runNumber <= 1) startReached = true;
    bool result = true;
    if (!startReached) {
        if (BaseRun) {
            result = BaseRun->ApplyToBuilding(host, runNumber, -1);
        } else {
            const char* status = util::GetUIString(10, 35);
            host.SetStatusText(status ? status : "");
            // A re-open that fails leaves the building in no known state: the
            // run fails before any change is stored.
            result = host.ReOpenProject();
        }
    }
    for (int i = 0; result && i < NumComponents(); ++i)
        if (!Component(i)->ApplyToBuilding(host)) result = false;
    if (result) host.RecalcGeometry();
    return result;
}

}  // namespace parametric
