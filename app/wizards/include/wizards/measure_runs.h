// Measure runs (EEM runs, the Measure objects): the checks of their error
// codes and names before the runs are installed. Qt-free.
#pragma once

#include <string>
#include <vector>

namespace wizards {

// Readies the measure-run wizard: the components, the edition code, the
// post-wizard lists (with "WizardInput"), then the measure screens'
// identifiers and refreshed symbol lists and the status colours.
bool InitEEMWizard();

// The runs' names as "'A'", "'A' & 'B'", "'A', 'B' & 'C'" (empty for none).
std::string FormatEEMRunNameList(const std::vector<int>& runs);

// Every Measure's ErrorCode: unreadable, 1, 2 and 3 are listed under their
// headings after "Errors in EEM run(s):". True with an empty text when no
// run has an error.
bool ValidateEEMRuns(std::string& text);

// The runs (from 0) whose name holds one of * ? | / \ : < > " . ; empty
// when every name is usable as a file name, else the message listing them.
std::string CheckEEMRunNames();

}  // namespace wizards
