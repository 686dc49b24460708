// The life-cycle cost commands of the main frame: Tools > Life-Cycle Costing
// (32979: the dialog over the measure, parametric or compared runs), the
// refresh of the measure runs' stored life-cycle cost data, and Tools > EEM
// Run Wizard (33051, also WM_APP+44) with its checks and the base-year range.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "lcc/program_lcc.h"

namespace shell {
class CMainFrame;
class CZq2Doc;
}  // namespace shell

namespace lcc {

// The measure wizard's machinery (the wizard driving and its dialogs); a
// service left empty fails its step, which stops the command.
struct EemWizardServices {
    std::function<bool()> initEEMWizard;
    std::function<void()> archiveEEMComponents;
    std::function<bool(std::string& message)> validateEEMRuns;
    std::function<int(shell::CMainFrame&)> runWizardDialog;
    std::function<void()> restoreMeasureTypeSymbols;
    std::function<void(bool keepWizardValues, bool force)> uninstallEEMRun;
};
EemWizardServices& EemServices();
// Fills EemServices and the creation dialog of MeasureServices with the
// program's own: the wizard driving's measure functions, the measure wizard
// and the measure creation dialog (screen 899) over the wizard screens.
void InstallMeasureWizardServices();

// A host over the frame's document (path, summary, runs chosen in the
// results view, messages in boxes titled with the program title).
std::unique_ptr<ProgramLccHost> MakeProgramLccHost(shell::CMainFrame& frame, shell::CZq2Doc& document);

void OnLifeCycleCosting(shell::CMainFrame& frame);
bool RefreshLCCFiles(shell::CMainFrame& frame);
void OnEEMRunWizard(shell::CMainFrame& frame);
bool EEMRunWizardEnabled();

// Registers 32979 and 33051 (and WM_APP+44) at the frame.
void RegisterLifeCycleCostCommands(shell::CMainFrame& frame);

}  // namespace lcc
