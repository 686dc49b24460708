/*
 * Carries the Perform Simulation command from the menu to the closing message, and registers it
 * together with the building check. OnPerformSimulation gathers the counts and settings that
 * decide the kind of run, lets the user pick runs in a dialog where the kind needs one, has the
 * document saved, and hands over to RunParametricSeries or RunSimulations. Those fill the
 * finished, failed and cancelled counts and a log, from which the summary is built. The number of
 * selected parametric runs lives in a static behind SelectedParametricRunCount, so it outlasts the
 * call and is reset at each start.
 */
#include "runs/run_driver.h"

#include "runs/run_rules.h"
#include "runs/sim_dialogs.h"
#include "runs/dlg_run_sim.h"

#include "document/zq2_doc.h"
#include "orlimo/orlimo.h"
#include "parametric/parametric_run.h"
#include "platform/msgbox.h"
#include "shell/app_context.h"
#include "shell/frame_commands.h"
#include "shell/global_ids.h"
#include "shell/main_frame.h"
#include "util/ini_settings.h"
#include "util/ui_strings.h"
#include "util/zq_messages.h"
#include "wizards/measure_runs.h"
#include "wizards/wizard_driving.h"

#include <QDialog>
#include <QWidget>

#include <cstdio>
#include <string>

namespace runs {

namespace {
// A missing string becomes empty text, so callers can join the result or use it as a format
// without a null check.
std::string UIText(int group, int index) {
    const char* s = util::GetUIString(group, index);
    return s ? s : "";
}
// The stored string serves as the printf format and should hold one integer place for n. Text
// beyond 511 characters is cut off.
std::string Counted(int group, int index, int n) {
    char buf[512];
    std::snprintf(buf, sizeof buf, UIText(group, index).c_str(), n);
    return buf;
}
}  // namespace

// Both commands are open when no simulation runs, the program mode is 0 and the building holds at
// least one Project object. The type id is tested first, so the object count is not asked for with
// an id of 0 or less.
bool OnUpdateSimulationCommands() {
    if (SimulationInProgress() || shell::g_nProgramMode != 0) return false;
    const int project = shell::OrlimoTypeID("Project");
    return project > 0 && ZIV_GetNumObjects(project) > 0;
}

namespace {

// After a completion dialog closed with Cancel: a building report on show
// is made again from the building as it is now.
void RefreshBuildingReport(shell::CMainFrame& frame) {
    // Looks through all descendants of the main tab view, since the report page may sit at any
    // depth, and stops at the first visible one so that a single message goes out.
    QWidget* main = frame.GetMainView();
    if (!main || !main->inherits("views::CViewMainTab")) return;
    for (QWidget* page : main->findChildren<QWidget*>()) {
        if (page->isVisible() && page->inherits("reports::CViewBuildingReport")) {
            util::SendZqMessage(&frame, util::WM_ZQ_ACTIVEOBJECTCHANGED, 1);
            return;
        }
    }
}

}  // namespace

void OnPerformSimulation(shell::CMainFrame& frame) {
    shell::CZq2Doc* doc = frame.GetActiveDocument();
    if (!doc || SimulationInProgress()) return;
    // The count is static and would otherwise still hold the selection of an earlier command.
    SelectedParametricRunCount() = 0;
    RunKindInput in;
    in.enforceInterfaceMode = static_cast<int>(util::ReadINIInt("preferences", "EnforceInterfaceMode", 1));
    int mode = -1;
    const long modeId = shell::OrlimoPropertyID("Project", "InterfaceMode");
    // The mode stays -1 unless the property exists, holds data and can be read; the && chain keeps
    // the read from running before the first two are known.
    in.interfaceMode = modeId > 0 && ZIV_GetBDDataStatus(modeId) > 0 && ZIV_SetDataInteger(modeId, &mode, -1) ? mode : -1;
    const int measure = shell::OrlimoTypeID("Measure");
    in.measures = measure > 0 ? ZIV_GetNumObjects(measure) : 0;
    in.parametricRuns = doc->m_parametricRuns.NumRuns();
    // The question box goes in as a callback that gives true for Yes, so the rule that picks the
    // run kind needs no window code of its own.
    const RunKindChoice choice = ChooseRunKind(
        in,
        [](const std::string& text) {
            return platform::MessageBox(text, shell::g_strEditionTitle, platform::MB_YESNO | platform::MB_ICONQUESTION) ==
                   platform::IDYES;
        },
        kParametricOrMeasureQuestion, UIText(10, 120) + UIText(10, 121));
    frame.EnableActionButton(1119, false);
    // The action button is off from here on, so each return below has to call end() first, or the
    // button stays disabled and the status text stays up.
    auto end = [&frame] {
        frame.EnableActionButton(1119, true);
        frame.SetStatusText(nullptr);
    };
    int selected = 1;
    if (choice.measureRuns) {
        const std::string invalid = wizards::CheckEEMRunNames();
        // A non-empty text names a problem with the run names and ends the command whichever
        // button is pressed; OK also posts the command for the measure wizard.
        if (!invalid.empty()) {
            if (platform::MessageBox(invalid + UIText(10, 30), shell::g_strEditionTitle,
                                     platform::MB_OKCANCEL | platform::MB_ICONERROR) == platform::IDOK)
                frame.PostCommand(shell::ID_MEASURE_WIZARD);
            end();
            return;
        }
        if (!wizards::EvalPostWizardRulelists(false)) {
            platform::MessageBox(UIText(10, 31), shell::g_strEditionTitle, platform::MB_OK);
            end();
            return;
        }
    }
    if (choice.measureRuns || choice.parametricRuns) {
        CDlgRunSim dialog(doc, choice.measureRuns ? CDlgRunSim::kMeasure : CDlgRunSim::kParametric, &frame);
        // A runModal service, when one is set, shows the dialog in place of exec() and supplies
        // the answer.
        const int answer = frame.m_services.runModal ? frame.m_services.runModal(dialog) : dialog.exec();
        if (answer != QDialog::Accepted) {
            // Edits made in the dialog are kept even when it is cancelled, so the document still
            // has to be marked as modified.
            if (dialog.DataModified()) frame.SetDocumentModified(true);
            end();
            return;
        }
        if (choice.measureRuns) {
            selected = dialog.SelectedCount();
            if (dialog.DataModified()) frame.SetDocumentModified(true);
        } else {
            SelectedParametricRunCount() = dialog.SelectedCount();
            if (dialog.DataModified()) frame.SetDocumentModified(true);
        }
    }
    // Asked after the dialog, so that changes made there are part of what is saved. For measure
    // runs the saved file is also what OpenProject reads back below.
    if (!doc->PromptSaveModified(true)) {
        end();
        return;
    }
    const std::string path = doc->PathName();
    std::string log;
    int finished = 0, failed = 0, cancelled = 0;
    const bool parametricSelected = choice.parametricRuns && SelectedParametricRunCount() > 0;
    // A parametric choice with no run selected still starts the series if the base design is to be
    // simulated. With neither, no branch is taken and all three counts stay 0.
    if (parametricSelected || (choice.parametricRuns && doc->m_parametricRuns.m_simulateBaseDesign))
        RunParametricSeries(frame, log, finished, failed, cancelled, false);
    else if (choice.measureRuns)
        RunSimulations(frame, log, finished, failed, cancelled, choice.runCount, true, selected, false, 0, 0, 0);
    else if (!choice.parametricRuns)
        RunSimulations(frame, log, finished, failed, cancelled, 1, false, 1, false, 0, 0, 0);
    if (choice.measureRuns) {
        // The runs changed the building description: the saved project
        // takes its place again, the series' results kept.
        CKvRPSimulationResults results = doc->m_parametricRuns.m_parametricResults;
        CKvRPSimulationResults summary = doc->m_parametricRuns.m_lccSummaryResults;
        const bool summaryCurrent = doc->m_parametricRuns.LCCSummaryCurrent;
        const std::vector<std::string> summaryRuns = doc->m_parametricRuns.LCCSummaryRuns;
        // Clearing the flag first keeps the changes made by the runs from counting as unsaved
        // edits when the project is opened again.
        doc->SetModifiedFlag(false);
        doc->OpenProject(path, 1, 0, 1, 0, 0, 0);
        doc->m_parametricRuns.m_parametricResults = results;
        doc->m_parametricRuns.m_lccSummaryResults = summary;
        doc->m_parametricRuns.LCCSummaryCurrent = summaryCurrent;
        doc->m_parametricRuns.LCCSummaryRuns = summaryRuns;
    }
    std::string summary;
    // Counts of zero add no text: 3 finished, 0 failed and 1 cancelled give the finished and
    // cancelled texts, followed by the log if there is one.
    if (finished > 0) summary += Counted(10, 45, finished);
    if (failed > 0) summary += Counted(10, 46, failed);
    if (cancelled > 0) summary += Counted(10, 47, cancelled);
    if (!log.empty()) summary += "\n" + log;
    const bool ok = ShowSimulationsComplete(summary, finished);
    // Reached for a single plain run, or for a parametric series of the base design alone, when
    // the dialog reported false.
    if (!ok && !choice.measureRuns && !parametricSelected) RefreshBuildingReport(frame);
    end();
}

// Returns a reference, so callers both read and assign the count through this function.
int& SelectedParametricRunCount() {
    static int count = 0;
    return count;
}

// The save service returns the index of the run it took out, the value reinstallMeasureRun
// accepts; a negative index means none was installed, and nothing is uninstalled.
void InstallMeasureRunDocumentServices(shell::CZq2Doc& doc) {
    doc.m_services.uninstallMeasureRunForSave = [] {
        const int run = wizards::InstalledEEMRun();
        if (run >= 0) wizards::UninstallEEMRun(true, false);
        return run;
    };
    doc.m_services.reinstallMeasureRun = [](int run) { wizards::InstallEEMRun(run); };
    doc.m_services.clearInstalledMeasureRun = [] { wizards::ClearInstalledEEMRun(); };
}

void RegisterSimulationCommands(shell::CMainFrame& frame) {
    // The handlers keep this pointer, so the frame must outlive them. The document services go to
    // the document active at this moment, if there is one.
    shell::CMainFrame* f = &frame;
    if (shell::CZq2Doc* doc = frame.GetActiveDocument()) InstallMeasureRunDocumentServices(*doc);
    frame.RegisterCommandHandler(shell::ID_PERFORM_SIMULATION, [f] { OnPerformSimulation(*f); });
    frame.SetCommandUpdateRule(shell::ID_PERFORM_SIMULATION, [] { return OnUpdateSimulationCommands(); });
    frame.RegisterCommandHandler(shell::ID_CHECK_BUILDING, [] {
        // The message needs both conditions: a result of 0 and no ruleset errors listed by that
        // same review.
        if (ReviewInputForSimulation(false) == 0 && !LastReviewListedRulesetErrors())
            platform::MessageBox("No problems were found in the building description.", shell::g_strEditionTitle,
                                 platform::MB_OK | platform::MB_ICONINFORMATION);
    });
    frame.SetCommandUpdateRule(shell::ID_CHECK_BUILDING, [] { return OnUpdateSimulationCommands(); });
    // The Ecowend command's measure runs: Perform Simulation with the
    // document's incentive flag set, each run analysed in place of its launch.
    frame.m_services.performIncentiveSimulations = [f] { OnPerformSimulation(*f); };
}

}  // namespace runs
