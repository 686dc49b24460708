// Benchmark of the wizard dialog: Next from one shipped wizard screen to the
// next (the page's controls made, the values read with their status colours,
// painted) over a project of four shells, and "WizardInput" after an edit.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>

#include <cstdlib>
#include <string>

#include "orlimo/orlimo.h"
#include "pondwick/wizard_dialog.h"
#include "quorvel/quorvel.h"
#include "wizards/wizard_driving.h"

namespace {

std::string BinDir() {
    const char* d = std::getenv("TERMOVA_BIN_DIR");
    return d ? d : ".";
}

void BM_WizardNextScreen(benchmark::State& state) {
    // A platform chosen by the user is kept; offscreen is only the default, and it has to be set
    // before the application is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The library may call this function several times while it looks for an iteration count;
    // being static, the application and the arguments it refers to are made once.
    static int argc = 1;
    static char name[] = "wizard_screens_bench";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    const std::string bin = BinDir();
    // The first three calls report success as 1, the screen data as non-zero.
    if (ZIV_InitOrlimo((bin + "/Orlimo.bin").c_str()) != 1 || InitQuorvelDLL() != 1 ||
        RuleProcRead((bin + "/Rules/Startup.rul").c_str(), 1) != 1 ||
        !BDWX_ResetScreenData((bin + "/Wizard/WizScreens.txt").c_str(), (bin + "/Wizard/WizToolTips.txt").c_str(),
                              0)) {
        state.SkipWithError("run from the program folder (TERMOVA_BIN_DIR)");
        return;
    }
    std::string text = "object Project \"Office\"\nend\nobject MainWiz \"Office\"\n   Name = \"Office\"\nend\n";
    for (int i = 0; i < 4; ++i)
        text += "object ShellWiz \"Shell " + std::to_string(i + 1) +
                "\" parent MainWiz \"Office\"\n   FloorArea = 10000\n   FlrsAboveGrade = 3\nend\n";
    // Read before the rules and the dialog, which both work on these objects.
    if (orlimo::ReadProjectTextFrom("bench.zqt", text) != 1) {
        state.SkipWithError("the bench project did not read");
        return;
    }
    wizards::ResetWizardDrivingHooks();
    wizards::DrivingHooks().messageBox = [](const std::string&) {};
    // Run once before the dialog exists, so its first screen shows values the rules have already
    // worked on.
    RuleProcEvalList("WizardInput", 0, 0, -1, nullptr, nullptr);
    BDWXProgramCalls calls;
    // Lets the dialog run a rule list by name through the same call the benchmark uses; a result
    // other than 0 counts as success.
    calls.evalRuleList = [](const std::string& list) {
        return RuleProcEvalList(list.c_str(), 0, 0, -1, nullptr, nullptr) != 0;
    };
    BDWX_SetProgramCalls(calls);
    BDWXDialogArgs args;
    args.objectType = ZIV_GetDBComponentID("MainWiz");
    args.indexProperty = ZIV_GetDatabaseID("MainWiz:ScreenIDArrIdx");
    args.screenProperty = ZIV_GetDatabaseID("MainWiz:ScreenIDArrID");
    args.screenArrayProperty = ZIV_GetDatabaseID("MainWiz:ScreenIDArray");
    args.inputList = "WizardInput";
    args.multiScreen = true;
    args.height = 500;
    args.width = 720;
    CSolvaneWizardDlg dialog(nullptr, args);
    dialog.show();
    for (auto _ : state) {
        // Screen 1 to 2 and back: two page changes, each with the rules of
        // an edit, the refresh and the paint.
        for (int step : {1, -1}) {
            (step > 0 ? dialog.NextButton() : dialog.BackButton())->click();
            // The rules come before the refresh, so the refresh reads their results; repaint then
            // draws at once, where update would only post an event that this loop never handles.
            RuleProcEvalList("WizardInput", 0, 0, -1, nullptr, nullptr);
            dialog.Refresh();
            dialog.repaint();
        }
    }
    // Each pass makes two page changes, so 100 passes count as 200 items and the reported rate is
    // per page change.
    state.SetItemsProcessed(state.iterations() * 2);
    // The empty set replaces the calls made above, so they do not stay in force after the
    // benchmark.
    BDWX_SetProgramCalls({});
    ZIV_CloseOrlimo();
}
BENCHMARK(BM_WizardNextScreen)->Unit(benchmark::kMillisecond);

}  // namespace
