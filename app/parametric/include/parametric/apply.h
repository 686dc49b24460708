// Applying a parametric run to the building held by the data model: the
// starting state (the project as saved, re-opened when the building holds
// another state), the base runs' changes from the oldest up, then the run's
// own changes, and one geometry recalculation.
//
// The program's side (status text, the quiet re-open, the post-edit
// processing) and the data-model calls go through ApplyHost, so that a test
// can record them; the defaults of the data-model calls are the real ones.
#pragma once

#include <string>

namespace parametric {

class ApplyHost {
public:
    virtual ~ApplyHost() = default;
    // The program's side.
    virtual void SetStatusText(const std::string& text) { (void)text; }
    // Re-opens the project from its path without reading the run file again
    // (the runs in memory stay valid); true when the project was read.
    virtual bool ReOpenProject() = 0;
    // The post-edit processing of a change (errors raised by the edit, the
    // document marked modified).
    virtual void ProcessVetraMods() {}
    virtual bool IncentiveAnalysisInProgress() { return false; }

    // The data model (defaults: cindrel and extora).
    virtual int FirstCommandReference(int command);
    virtual int CommandNumOccurrences(int command);
    virtual std::string ComponentName(int command, int reference);
    virtual void ResetModStruct();
    virtual void DefaultFillLinkedComponents();
    virtual void EvalAllDependencies();
    virtual void RecalcGeometry();
    // VetraSetData with the arguments of a parametric change; non-zero when
    // stored.
    virtual int SetData(int command, int keyword, const void* value, int component, int element, int isReal);
};

}  // namespace parametric
