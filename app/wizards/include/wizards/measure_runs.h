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

// The installed run (its Measure index) or -1; Clear forgets it without
// changing the building data.
int InstalledEEMRun();
void ClearInstalledEEMRun();
// Archives every object but those of the measure types (Measure, ShellEEM
// .. DHWEEM) as the base building; forgets the installed run.
bool ArchiveEEMComponents();
// Puts the base building back (the archive), keeping the kept MainWiz values
// (life-cycle cost inputs, the baseline run's name) when asked; without an
// installed run and without force nothing happens.
bool UninstallEEMRun(bool keepValues, bool force);

// Applies run r (from 0; -1 the active Measure) to the wizard components:
// its chain of base runs (Measure.OperateOn) from the oldest, or only the
// runs after the installed one when it is in the chain; another installed
// run is uninstalled first. A chain that comes back to one of its runs is
// refused with "EEM runs form a cycle: <names>" and nothing changes; a step
// that fails puts the base building back before answering false.
// For the details screen (display): the bases are applied, a scratch copy
// of each wizard component the run adjusts is kept in the run's display
// references, then the run's own changes are applied and the adjusted
// components made active.
bool InstallEEMRun(int run, bool display = false);
// After the details screen of run r (-1 the active Measure): every wizard
// property the screen changed against the scratch copy (a user value on
// one side only, or differing user values) is written into the run's
// measure component; the scratch copies are deleted. False when a property
// is missing.
bool StoreEEMRunChanges(int run);
// The measure-type symbol list again from the copy kept in
// Measure.SaveTypeSymbols (its non-empty symbols, in order).
bool RestoreMeasureTypeSymbols();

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
