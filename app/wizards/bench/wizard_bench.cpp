// Benchmarks of the wizard driving: "WizardInput" over a building of four
// shells, installing the last run of a three-run chain and archiving the
// base building, both over about 2,000 objects.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "orlimo/orlimo.h"
#include "quorvel/quorvel.h"
#include "wizards/measure_runs.h"
#include "wizards/wizard_driving.h"

namespace {

std::string BinDir() {
    const char* d = std::getenv("TERMOVA_BIN_DIR");
    return d ? d : ".";
}

bool Start(benchmark::State& state) {
    // Evaluation stops at the first step that does not return 1, so a missing Orlimo.bin is
    // reported without trying the rules.
    if (ZIV_InitOrlimo((BinDir() + "/Orlimo.bin").c_str()) != 1 || InitQuorvelDLL() != 1 ||
        RuleProcRead((BinDir() + "/Rules/Startup.rul").c_str(), 1) != 1) {
        state.SkipWithError("run from the program folder (TERMOVA_BIN_DIR): Orlimo.bin, Rules/Startup.rul");
        return false;
    }
    // The reset comes first so that it cannot undo the message box set after it; the empty box
    // lets a run go on with nobody there to answer.
    wizards::ResetWizardDrivingHooks();
    wizards::DrivingHooks().messageBox = [](const std::string&) {};
    return true;
}

std::string FourShells() {
    std::string text = "object Project \"Office\"\nend\nobject MainWiz \"Office\"\n   Name = \"Office\"\nend\n";
    // Writes "Shell 1" to "Shell 4"; LargeBuilding refers to these names, so a change here has to
    // be made there too.
    for (int i = 0; i < 4; ++i)
        text += "object ShellWiz \"Shell " + std::to_string(i + 1) +
                "\" parent MainWiz \"Office\"\n   FloorArea = 10000\n   FlrsAboveGrade = 3\nend\n";
    return text;
}

void BM_WizardInputFourShells(benchmark::State& state) {
    if (!Start(state)) return;
    if (orlimo::ReadProjectTextFrom("bench.zqt", FourShells()) != 1) {
        state.SkipWithError(ZIV_GetLastError());
        return;
    }
    for (auto _ : state) {
        // The call takes the flag's address and may change it, so every pass sets it to 1 again.
        int flag = 1;
        wizards::EvalWizardInputRulelist(&flag);
        benchmark::DoNotOptimize(flag);
    }
    // Closed after the loop, as the next benchmark's Start initialises the database again.
    ZIV_CloseOrlimo();
}
BENCHMARK(BM_WizardInputFourShells)->Unit(benchmark::kMillisecond);

// Four shells, 2,000 zone groups under them, three runs each adjusting
// shell 1 (C on B on A).
bool LargeBuilding() {
    std::string text = FourShells();
    // The remainder deals the groups out in turn: group 0 goes to Shell 1, group 3 to Shell 4,
    // group 4 to Shell 1 again, 500 to each shell.
    for (int i = 0; i < 2000; ++i)
        text += "object ZnGrpWiz \"Group " + std::to_string(i) + "\" parent ShellWiz \"Shell " +
                std::to_string(i % 4 + 1) + "\"\nend\n";
    const char* runs[3] = {"A", "B", "C"};
    for (int r = 0; r < 3; ++r) {
        // For r = 1 this writes the measure "B" with ShellEEM "EB"; the component of that name
        // follows below as the measure's child.
        text += std::string("object Measure \"") + runs[r] + "\"\n   Name = \"" + runs[r] + "\"\n   ShellEEM = \"E" +
                runs[r] + "\"\n   ShellToAdjust = \"Shell 1\"\n";
        // The first run names no other and so stands on the base building; for r = 2 the line
        // reads OperateOn = "B".
        if (r > 0) text += std::string("   OperateOn = \"") + runs[r - 1] + "\"\n";
        text += "end\n";
        // The heights are 12, 13 and 14 for A, B and C, so each run in the chain brings a value of
        // its own.
        text += std::string("object ShellEEM \"E") + runs[r] + "\" parent Measure \"" + runs[r] +
                "\"\n   FlrToFlr = " + std::to_string(12 + r) + "\nend\n";
    }
    return orlimo::ReadProjectTextFrom("bench.zqt", text) == 1;
}

void BM_InstallThreeRunChain(benchmark::State& state) {
    if (!Start(state)) return;
    // The base building is archived once before the loop, ahead of the first uninstall and
    // install. The || keeps it from being archived when the text did not read.
    if (!LargeBuilding() || !wizards::ArchiveEEMComponents()) {
        state.SkipWithError(ZIV_GetLastError());
        return;
    }
    for (auto _ : state) {
        // Taking the previous pass's run out is not timed. It has to happen, or every pass after
        // the first would install over a chain already in place.
        state.PauseTiming();
        wizards::UninstallEEMRun(false, true);
        state.ResumeTiming();
        // Runs count from 0 here, so 2 is C, the end of the chain.
        benchmark::DoNotOptimize(wizards::InstallEEMRun(2));
    }
    ZIV_CloseOrlimo();
}
BENCHMARK(BM_InstallThreeRunChain)->Unit(benchmark::kMillisecond);

void BM_ArchiveBaseBuilding(benchmark::State& state) {
    if (!Start(state)) return;
    if (!LargeBuilding()) {
        state.SkipWithError(ZIV_GetLastError());
        return;
    }
    // Reported beside the time, so a reader can see the size of the building that was archived.
    state.counters["zone_groups"] = ZIV_GetNumObjects(ZIV_GetDBComponentID("ZnGrpWiz"));
    // Nothing changes the building between passes, so each one archives the same objects.
    for (auto _ : state) benchmark::DoNotOptimize(wizards::ArchiveEEMComponents());
    ZIV_CloseOrlimo();
}
BENCHMARK(BM_ArchiveBaseBuilding)->Unit(benchmark::kMillisecond);

}  // namespace
