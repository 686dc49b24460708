// The rules of the parametric runs dialog that need no window: run labels
// (their number and rest, their order, the next label), the tree's item
// codes, the label-change checks and the limit on the number of runs.
#pragma once

#include "parametric/parametric_run.h"

#include <string>

namespace parametric {

// A label's leading decimal integer as strtol reads it (0 when none) and the
// text after it (the whole label when there is none).
struct LabelParts {
    long number = 0;
    std::string rest;
};
LabelParts SplitLabel(const std::string& label);
// True when label a orders before label b: a number other than 0 before 0,
// numbers ascending, equal numbers by their rests byte by byte.
bool LabelOrdersBefore(const std::string& a, const std::string& b);

// The short label of a new run appended to the set: "1" for the first; the
// last run's number + 1 when it is 1 or more; else its rest with the last
// character moved to the next code (B after A). A rest that is empty gives
// the number of runs + 1, raised until no run has the same label.
std::string NextRunLabel(const CParametricRunSet& runs);
// "Run #%d" with the number of runs + 1.
std::string NextRunName(const CParametricRunSet& runs);

// The tree's item codes: a run r, a parameter p of run r r + 1000 (p + 1).
inline constexpr int kMaxRuns = 999;
int RunItemCode(int run);
int ParameterItemCode(int run, int parameter);
void DecodeItemCode(int code, int& run, int& parameter);
// Whether one more run can be made (the item codes hold up to 999 runs).
bool CanAddRun(const CParametricRunSet& runs);
// The message of a refused New Run.
std::string TooManyRunsMessage();

// The check of a new label for run index: empty message when it may be
// taken, else the refusal to show (the duplicate label, or the run that
// would order before its base or after a run based on it).
std::string CheckLabelChange(const CParametricRunSet& runs, int index, const std::string& label);
// Gives the run its new label and moves it before the first other run that
// orders after the label (at the end when none); the run's new index.
int ApplyLabelChange(CParametricRunSet& runs, int index, const std::string& label);

// The name check of a run (no other run has it) or of a parameter of a run
// (no other parameter of that run has it), ignoring case.
bool RunNameIsUnique(const CParametricRunSet& runs, int index, const std::string& name);
bool ParameterNameIsUnique(const CParametricRun& run, int index, const std::string& name);

// Deletes the run at index after re-basing the runs based on it on its own
// base.
void DeleteRun(CParametricRunSet& runs, int index);

// Whether the tree selection must stay: a run without name or label, or an
// incomplete parameter.
bool RunIsIncomplete(const CParametricRun& run);

}  // namespace parametric
