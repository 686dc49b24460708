// Perform Simulation of examples/office.inp in the started program: from the
// command (Tools > Perform Simulation, 32773) to the counters, the project
// saved beforehand (no save question), the completion dialog answered at
// once without being shown. Arg 1: the progress window shown; Arg 0: the
// same run with the window made but never shown. Targets: at most 0.5 s CPU
// a run; the shown window at most 1.1 times the run without it.
#include "document/file_dialog.h"
#include "document/zq2_doc.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "runs/progress_wnd.h"
#include "shell/app_context.h"
#include "shell/frame_commands.h"
#include "shell/global_ids.h"
#include "shell/main_frame.h"
#include "shell/zq2_app.h"
#include "util/ini_settings.h"
#include "views/program.h"

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

void Click(QWidget* dialog, const char* name) {
    if (auto* b = dialog->findChild<QAbstractButton*>(name)) b->click();
}

// The program started on the office as a user starts it (the start-up
// dialog's "open an input file", the input file, the project made from it),
// its weather year set and the project saved. Null when it did not start.
shell::CMainFrame* OfficeProgram(std::string& why) {
    static shell::CMainFrame* frame = nullptr;
    if (frame) return frame;
    const char* bin = std::getenv("TERMOVA_BIN_DIR");
    const char* source = std::getenv("TERMOVA_SOURCE_DIR");
    if (!bin || !source) {
        why = "TERMOVA_BIN_DIR and TERMOVA_SOURCE_DIR needed";
        return nullptr;
    }
    const fs::path dir = fs::temp_directory_path() / ("perform_simulation_bench_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "config" / "termova");
    fs::create_directories(dir / "Projects");
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::ofstream(dir / "config" / "termova" / "termova.INI")
        << "[paths]\nProjectPath=" << (dir / "Projects").string() << "/\nWeatherPath=" << bin << "/weather/\n";
    static int argc = 1;
    static char name[] = "termova";
    static char* argv[] = {name, nullptr};
    static auto* app = new shell::CZq2App(argc, argv);
    shell::SetMessageBoxAnswerer([](const platform::MessageBoxRequest& r) { return platform::SafeDefaultAnswer(r.style); });
    const std::string input = std::string(source) + "/examples/office.inp";
    shell::SetFileDialogHook([input](const shell::FileDialogRequest&, std::string& path) {
        path = input;
        return true;
    });
    // The start-up dialogs answered as they come.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        if (modal->objectName() == "CDlgStartLoad") {
            Click(modal, "1007");
            Click(modal, "1");
        } else if (modal->objectName() == "CDlgVetraToProject") {
            Click(modal, "1");
        }
    });
    answer.start(10);
    if (!views::StartProgram(*app, {}, std::string(bin) + "/termova")) {
        why = "the program did not start";
        return nullptr;
    }
    QElapsedTimer waited;
    waited.start();
    while ((!app->m_document || app->m_document->PathName().empty()) && waited.elapsed() < 30000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    answer.stop();
    shell::SetFileDialogHook(nullptr);
    if (!app->m_document || app->m_document->PathName().empty()) {
        why = "the office project was not made";
        return nullptr;
    }
    frame = shell::GetMainFrame();
    ZIV_SetBDData(shell::OrlimoPropertyID("Project", "WeatherFile"), 3, "Chicago_IL_TMY3.bin", 0, -1, 7);
    app->m_document->SaveProject(app->m_document->PathName(), true);
    app->m_document->SetModifiedFlag(false);
    frame->SetDocumentModified(false);
    // The completion dialog answered Close without being shown.
    frame->m_services.runModal = [](QDialog& d) {
        return d.objectName() == "CDlgSimComplete" ? static_cast<int>(QDialog::Rejected) : d.exec();
    };
    return frame;
}

void BM_PerformSimulationOffice(benchmark::State& state) {
    std::string why;
    shell::CMainFrame* frame = OfficeProgram(why);
    if (!frame) {
        state.SkipWithError(why.c_str());
        return;
    }
    runs::CProgressWnd::ShowWindows() = state.range(0) != 0;
    const std::string listing =
        (fs::path(frame->GetActiveDocument()->PathName()).parent_path() / "office - Baseline Design.SIM").string();
    for (auto _ : state) {
        fs::remove(listing);
        frame->RunCommand(shell::ID_PERFORM_SIMULATION);
        if (!fs::exists(listing)) {
            state.SkipWithError("the run wrote no listing");
            break;
        }
    }
    runs::CProgressWnd::ShowWindows() = true;
}
BENCHMARK(BM_PerformSimulationOffice)->ArgName("window")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
