// Benchmark of the building wizard's Finish: a two-storey office of
// 20,000 ft2 from the wizard's rules, then, as Finish does it (mode 1), the
// project saved, the input file generated from the wizard data and the
// project opened again from the saved files; no frame, offscreen.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "cindrel/cindrel.h"
#include "document/zq2_doc.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "quorvel/quorvel.h"
#include "shell/app_context.h"
#include "shell/global_ids.h"
#include "util/ini_settings.h"
#include "util/ui_strings.h"
#include "wizards/wizard_run.h"
#include "wizards/wizard_setup.h"

namespace {

namespace fs = std::filesystem;

std::string ProgramFolder() {
    char buffer[4096];
    // readlink writes no terminating zero, so the string is built from the returned length; zero
    // or less means failure.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    std::string self = n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string("./x");
    // The final slash stays, so "/opt/app/bench" gives "/opt/app/" and the "./x" fallback gives
    // "./"; callers add file names without a separator.
    return self.substr(0, self.rfind('/') + 1);
}

void BM_WizardFinishToProjectOpen(benchmark::State& state) {
    const std::string bin = ProgramFolder();
    // The process number keeps two runs at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("wizard-finish-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir / "Projects" / "Office");
    // The unnamed stream is closed at the end of this statement, so the settings are on disk
    // before the INI paths are set below. Each folder path ends with a slash.
    std::ofstream(dir / "termova.INI") << "[paths]\nProjectPath=" << (dir / "Projects").string()
                                       << "/\nKelvoPath=" << bin << "\nWeatherPath=" << bin << "weather/\n[files]\nRulesetFile="
                                       << bin << "Rules/Startup.rul\n[preferences]\nShowVetraReadProgress=0\n";
    util::InitINIFilePaths((dir / "termova").string());
    util::SetCurrentINIIndex(0);
    std::string error;
    // Only the first text is kept, as later boxes are often consequences of it; the default answer
    // lets the run go on with nobody at the screen.
    platform::SetMessageBoxHandler([&error](const platform::MessageBoxRequest& r) {
        if (error.empty()) error = r.text;
        return platform::SafeDefaultAnswer(r.style);
    });
    util::LoadUIStrings(bin + "Screens/UIStrings.txt");
    std::string message;
    // The order matters: the identifiers are looked up in the database that has just been
    // initialised, and the rules are read last.
    if (ZIV_InitOrlimo((bin + "Orlimo.bin").c_str()) != 1 || !shell::LoadOrlimoIDs(message) || InitQuorvelDLL() != 1 ||
        RuleProcRead((bin + "Rules/Startup.rul").c_str(), 1) != 1) {
        state.SkipWithError("run from the program folder: Orlimo.bin, Rules/Startup.rul");
        return;
    }
    shell::g_bStartupComplete = 1;
    auto doc = std::make_unique<shell::CZq2Doc>();
    doc->InitNewProject("Office", nullptr, false);
    // The office as the wizard's screens leave it, with "WizardToProject"
    // and the tweaks after the dialog (not timed).
    if (!wizards::InitBuildingWizard("Office", 0, false, false)) {
        state.SkipWithError("the wizard's components were not made");
        return;
    }
    // The values are passed by address, so their type has to stay float; an int here would compile
    // as well but be read as other numbers.
    const float area = 10000, floors = 2;
    ZIV_SetBDData(ZIV_GetDatabaseID("ShellWiz:FloorArea"), 1, &area, 0, -1, 7);
    ZIV_SetBDData(ZIV_GetDatabaseID("ShellWiz:FlrsAboveGrade"), 1, &floors, 0, -1, 7);
    ZIV_SetBDData(ZIV_GetDatabaseID("MainWiz:WeatherFile"), 3, "Chicago_IL_TMY3.bin", 0, -1, 7);
    // The lists run after area, floors and weather file are set, so that what they derive rests on
    // these inputs.
    RuleProcEvalList("WizardInput", 0, 0, -1, nullptr, nullptr);
    RuleProcEvalList("WizardToProject", 0, 0, -1, nullptr, nullptr);
    wizards::PerformPostWizardTweaks();
    const std::string path = (dir / "Projects" / "Office" / "Office.zq2").string();
    wizards::WizardRunServices s;
    s.applicationTitle = [] { return std::string("Termova"); };
    s.warning = [&error](const std::string& text, const std::string&) {
        if (error.empty()) error = text;
    };
    s.documentPath = [&doc] { return doc->PathName(); };
    // With no frame there is no title or status bar to keep up to date, so this service and the
    // status text do nothing.
    s.setDocumentPath = [](const std::string&, bool) {};
    // create_directories returns false for a folder that already exists, which is the case here
    // from the first pass on; the second test turns that into success.
    s.ensureFolder = [](const std::string& folder) { return fs::create_directories(folder) || fs::is_directory(folder); };
    s.setStatusText = [](const std::string&) {};
    s.userLibraryFile = [] { return std::string(); };
    s.storeProgramVersion = [] {};
    s.saveProject = [&doc](const std::string& p, bool writeInput) { return doc->SaveProject(p, writeInput); };
    s.reloadInputFile = [&doc](const std::string& p) { return doc->ReloadInputFile(p) != 0; };
    s.maxOccurrences = [](int command) { return VetraExpGetCommandMaxOccurences(command); };
    s.openDocument = [&doc](const std::string& p) { return doc->OpenProject(p, 0, 0, 0, 0, 0, 0) != 0; };
    s.vetraDataValid = [] { return VetraDataValid() != 0; };
    // One state serves all passes; its inputDataValid is read after each of them.
    wizards::WizardRunState run;
    for (auto _ : state) {
        wizards::SaveAndOpenWizardProject(path, true, 1, run, s);
        // Any box or warning text ends the benchmark, even when the project opened. Leaving by
        // break instead of return still reaches the clean-up below.
        if (!error.empty() || !run.inputDataValid) {
            state.SkipWithError(error.empty() ? "the opened project's input is not valid" : error.c_str());
            break;
        }
    }
    const fs::path input = dir / "Projects" / "Office" / "Office.inp";
    // file_size throws when the file is missing, so a run that wrote no input reports 0.
    state.counters["input_bytes"] = fs::exists(input) ? static_cast<double>(fs::file_size(input)) : 0;
    // The document goes first, while the database is still open and its files still exist.
    doc.reset();
    ZIV_CloseOrlimo();
    fs::remove_all(dir);
}
// The count is fixed at five, since a pass saves, generates and reopens a whole project and the
// library would otherwise choose the number itself.
BENCHMARK(BM_WizardFinishToProjectOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
