#include "runs/run_driver.h"

#include "runs/run_rules.h"
#include "runs/sim_dialogs.h"

#include "document/zq2_doc.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "shell/app_context.h"
#include "shell/frame_commands.h"
#include "shell/global_ids.h"
#include "shell/main_frame.h"
#include "util/ini_settings.h"
#include "util/ui_strings.h"

#include <cstdio>
#include <string>

namespace runs {

namespace {
std::string UIText(int group, int index) {
    const char* s = util::GetUIString(group, index);
    return s ? s : "";
}
std::string Counted(int group, int index, int n) {
    char buf[512];
    std::snprintf(buf, sizeof buf, UIText(group, index).c_str(), n);
    return buf;
}
}  // namespace

bool OnUpdateSimulationCommands() {
    if (SimulationInProgress() || shell::g_nProgramMode != 0) return false;
    const int project = shell::OrlimoTypeID("Project");
    return project > 0 && ZIV_GetNumObjects(project) > 0;
}

void OnPerformSimulation(shell::CMainFrame& frame) {
    shell::CZq2Doc* doc = frame.GetActiveDocument();
    if (!doc || SimulationInProgress()) return;
    RunKindInput in;
    in.enforceInterfaceMode = static_cast<int>(util::ReadINIInt("preferences", "EnforceInterfaceMode", 1));
    int mode = -1;
    const long modeId = shell::OrlimoPropertyID("Project", "InterfaceMode");
    in.interfaceMode = modeId > 0 && ZIV_GetBDDataStatus(modeId) > 0 && ZIV_SetDataInteger(modeId, &mode, -1) ? mode : -1;
    const int measure = shell::OrlimoTypeID("Measure");
    in.measures = measure > 0 ? ZIV_GetNumObjects(measure) : 0;
    in.parametricRuns = doc->m_parametricRuns.NumRuns();
    const RunKindChoice choice = ChooseRunKind(
        in,
        [](const std::string& text) {
            return platform::MessageBox(text, shell::g_strEditionTitle, platform::MB_YESNO | platform::MB_ICONQUESTION) ==
                   platform::IDYES;
        },
        kParametricOrMeasureQuestion, UIText(10, 120) + UIText(10, 121));
    frame.EnableActionButton(1119, false);
    auto end = [&frame] {
        frame.EnableActionButton(1119, true);
        frame.SetStatusText(nullptr);
    };
    if (choice.measureRuns) {
        // The measure runs are generated from the measure wizard's data,
        // which this program does not hold yet: the single run is made
        // instead.
        platform::MessageBox("Measure runs are not available in this program; the baseline is simulated.",
                             shell::g_strEditionTitle, platform::MB_OK | platform::MB_ICONINFORMATION);
    }
    if (!doc->PromptSaveModified(true)) {
        end();
        return;
    }
    std::string log;
    int finished = 0, failed = 0, cancelled = 0;
    if (choice.parametricRuns)
        RunParametricSeries(frame, log, finished, failed, cancelled, false);
    else
        RunSimulations(frame, log, finished, failed, cancelled, 1, false, 1, false, 0, 0, 0);
    std::string summary;
    if (finished > 0) summary += Counted(10, 45, finished);
    if (failed > 0) summary += Counted(10, 46, failed);
    if (cancelled > 0) summary += Counted(10, 47, cancelled);
    ShowSimulationsComplete(summary, finished);
    end();
}

void RegisterSimulationCommands(shell::CMainFrame& frame) {
    shell::CMainFrame* f = &frame;
    frame.RegisterCommandHandler(shell::ID_PERFORM_SIMULATION, [f] { OnPerformSimulation(*f); });
    frame.SetCommandUpdateRule(shell::ID_PERFORM_SIMULATION, [] { return OnUpdateSimulationCommands(); });
    frame.RegisterCommandHandler(shell::ID_CHECK_BUILDING, [] {
        if (ReviewInputForSimulation(false) == 0)
            platform::MessageBox("No problems were found in the building description.", shell::g_strEditionTitle,
                                 platform::MB_OK | platform::MB_ICONINFORMATION);
    });
    frame.SetCommandUpdateRule(shell::ID_CHECK_BUILDING, [] { return OnUpdateSimulationCommands(); });
}

}  // namespace runs
