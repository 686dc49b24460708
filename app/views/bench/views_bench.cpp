// The project tree and the data form on the 500-zone project of the
// document's benchmarks (500 SPACE with 2,000 EXTERIOR-WALL and 1,000
// WINDOW, 500 ZONE under 10 SYSTEM): the Building Shell tree rebuilt, and a
// space's data form built; offscreen, with its own QApplication.
#include "../../document/bench/tower.h"

#include "views/data_form_view.h"
#include "views/tree_view_project.h"
#include "views/view_main_tab.h"

#include "spread/ctrl_spread.h"

#include "cindrel/cindrel.h"
#include "formvane/formvane.h"
#include "keyloom/keyloom.h"
#include "shell/type_strings.h"
#include "util/active_object.h"
#include "util/value_helpers.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTabWidget>

#include <memory>

namespace {

towerbench::Tower& S() {
    static towerbench::Tower s("views-bench", true);
    static const bool once = [] {
        const std::string bin = towerbench::ProgramFolder();
        shell::g_strTreeDataFile = bin + "Screens/TreeData.txt";
        shell::g_strVetraScreensFile = bin + "Screens/VetraScreens.txt";
        shell::g_strOrbScreensFile = bin + "Screens/OrbScreens.txt";
        shell::LoadTypeStringsFile(bin + "Screens/VetraComponentTypes.txt", true);
        Formvane_ReadDefaultsFile(nullptr, (bin + "VetraKey.bin").c_str(), (bin + "Screens/VetraDefaults.txt").c_str(),
                                  "", 0);
        Formvane_ReadDialogDefinitions(nullptr, (bin + "VetraKey.bin").c_str(),
                                       (bin + "Screens/VetraDialogs.txt").c_str(), "", 0, 0);
        views::MainServices().projectReady = [] { return true; };
        views::MainServices().reportingRulesetExists = [] { return false; };
        // Every page switched on (details and schematics included).
        for (int module = 0; module < 6; ++module)
            for (const views::MainTabPageRow& row : views::MainTabPageTable(module)) *row.sw = 1;
        return true;
    }();
    (void)once;
    return s;
}

void BM_RebuildBuildingShellTree(benchmark::State& state) {
    towerbench::Tower& s = S();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    views::CTreeViewProject tree;
    for (auto _ : state) {
        tree.RebuildTree(1, 0, false, false);
        if (tree.ItemsWithKey(util::MakeDataObjectKey(KLOOMGetVetraCommandIndex("WINDOW", 0), 999, 1)).isEmpty()) {
            state.SkipWithError("the tree lacks the windows");
            break;
        }
    }
}
BENCHMARK(BM_RebuildBuildingShellTree)->Unit(benchmark::kMillisecond);

void BM_BuildSpaceDataForm(benchmark::State& state) {
    towerbench::Tower& s = S();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    shell::g_nInputModule = 1;
    const int space = KLOOMGetVetraCommandIndex("SPACE", 0);
    util::SetActiveDataObject(1, space, VetraExpGetFirstCommandReference(space) + 250, nullptr, 0);
    views::CDataFormView view;
    view.OnInitialUpdate();
    for (auto _ : state) {
        view.DestroyBoundControls();
        view.BuildForm();
        if (!view.Entry()) {
            state.SkipWithError("no form for a space");
            break;
        }
    }
}
BENCHMARK(BM_BuildSpaceDataForm)->Unit(benchmark::kMillisecond);

// A module switch as the frame makes it: a new main tab view of the module
// (its pages made and given their initial update) and the tree rebuilt,
// alternating between the Building Shell and the Air-Side HVAC modules.
void BM_ModuleSwitch(benchmark::State& state) {
    towerbench::Tower& s = S();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    views::CTreeViewProject tree;
    std::unique_ptr<views::CViewMainTab> view;
    int module = 4;
    for (auto _ : state) {
        module = module == 1 ? 4 : 1;
        shell::g_nInputModule = module;
        auto next = std::make_unique<views::CViewMainTab>(s.doc.get(), module);
        next->OnInitialUpdate(nullptr);
        next->resize(1000, 700);
        view = std::move(next);
        tree.RebuildTree(module, 0, false, false);
        if (view->Tabs()->count() == 0) {
            state.SkipWithError("no pages");
            break;
        }
    }
}
BENCHMARK(BM_ModuleSwitch)->Unit(benchmark::kMillisecond);

// The main spreadsheet page of SPACE: the configuration list and the
// spreadsheet of the 500 spaces created and filled.
void BM_SpaceSpreadsheetPage(benchmark::State& state) {
    towerbench::Tower& s = S();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    const int space = KLOOMGetVetraCommandIndex("SPACE", 0);
    util::SetActiveDataObject(1, space, VetraExpGetFirstCommandReference(space) + 250, nullptr, 0);
    for (auto _ : state) {
        views::CViewMainGrid grid;
        grid.resize(1000, 700);
        if (!grid.CreateControls() || !grid.SpreadDefined() || grid.Spread()->ComponentCount() != 500) {
            state.SkipWithError("no spreadsheet of the 500 spaces");
            break;
        }
    }
}
BENCHMARK(BM_SpaceSpreadsheetPage)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
