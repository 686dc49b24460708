// Reading a 500-zone input file (500 SPACE with 2,000 EXTERIOR-WALL and 1,000
// WINDOW, 500 ZONE under 10 SYSTEM, one BOILER) with the load-progress window
// shown and its details on, against the same read without the window.
// Offscreen, with its own QApplication.
#include "document/open_progress.h"
#include "document/zq2_doc.h"

#include "cindrel/reader.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "shell/app_context.h"
#include "shell/global_ids.h"
#include "util/ini_settings.h"
#include "util/shared_gdi.h"
#include "util/ui_strings.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string ProgramFolder() {
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    std::string self = n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string("./x");
    return self.substr(0, self.rfind('/') + 1);
}

std::string Building() {
    std::string t = "\"Floor 1\" = FLOOR ..\n";
    for (int s = 1; s <= 500; ++s) {
        t += "\"S" + std::to_string(s) + "\" = SPACE ..\n";
        for (int w = 1; w <= 4; ++w) {
            const std::string wall = "S" + std::to_string(s) + " W" + std::to_string(w);
            t += "\"" + wall + "\" = EXTERIOR-WALL ..\n";
            if (w <= 2) t += "\"" + wall + " Win\" = WINDOW ..\n";
        }
    }
    for (int y = 1; y <= 10; ++y) {
        t += "\"Sys" + std::to_string(y) + "\" = SYSTEM ..\n";
        for (int z = 1; z <= 50; ++z) {
            const int s = (y - 1) * 50 + z;
            t += "\"Z" + std::to_string(s) + "\" = ZONE SPACE = \"S" + std::to_string(s) + "\" ..\n";
        }
    }
    t += "\"Boiler 1\" = BOILER ..\n";
    return t;
}

struct Setup {
    fs::path dir;
    std::string path;
    std::unique_ptr<shell::CZq2Doc> doc;
    std::string error;
    Setup() {
        const std::string bin = ProgramFolder();
        dir = fs::temp_directory_path() / ("progress-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir / "Projects");
        std::ofstream(dir / "termova.INI") << "[paths]\nProjectPath=" << (dir / "Projects").string()
                                           << "/\nKelvoPath=" << bin << "\n[files]\nRulesetFile=" << bin
                                           << "Rules/Startup.rul\n[preferences]\nShowVetraReadProgress=0\n";
        util::InitINIFilePaths((dir / "termova").string());
        util::SetCurrentINIIndex(0);
        platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& r) {
            if (error.empty()) error = r.text;
            return platform::SafeDefaultAnswer(r.style);
        });
        util::LoadUIStrings(bin + "Screens/UIStrings.txt");
        util::InitSharedGDIObjects(nullptr);
        std::string message;
        if (ZIV_InitOrlimo((bin + "Orlimo.bin").c_str()) != 1 || !shell::LoadOrlimoIDs(message)) {
            error = "the building database did not start";
            return;
        }
        shell::g_bStartupComplete = 1;
        doc = std::make_unique<shell::CZq2Doc>();
        doc->InitNewProject("Tower", nullptr, false);
        path = doc->PathName();
        std::ofstream(path.substr(0, path.size() - 3) + "inp") << Building();
        if (doc->ReadInputFile(0, false, path, true, true, 0, 0) != 0 && error.empty())
            error = "the generated building has errors";
    }
    ~Setup() {
        doc.reset();
        ZIV_CloseOrlimo();
        fs::remove_all(dir);
    }
};

Setup& S() {
    static Setup s;
    return s;
}

void Read(benchmark::State& state, bool window) {
    Setup& s = S();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    util::WriteINIString("preferences", "ShowVetraReadProgress", window ? "1" : "0");
    util::WriteINIString("preferences", "ShowVetraReadDetails", window ? "1" : "0");
    for (auto _ : state) {
        if (s.doc->ReadInputFile(0, false, s.path, true, true, 0, 0) != 0) {
            state.SkipWithError("the read failed");
            break;
        }
    }
}

void BM_ReadInput500ZonesWithoutWindow(benchmark::State& state) { Read(state, false); }
BENCHMARK(BM_ReadInput500ZonesWithoutWindow)->Unit(benchmark::kMillisecond);

void BM_ReadInput500ZonesWindowWithDetails(benchmark::State& state) { Read(state, true); }
BENCHMARK(BM_ReadInput500ZonesWindowWithDetails)->Unit(benchmark::kMillisecond);

// The reader's own share of a read with a callback: one that does nothing.
int NoProgress(int, long, int, int) { return 0; }
void BM_ReadInput500ZonesEmptyCallback(benchmark::State& state) {
    Setup& s = S();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    util::WriteINIString("preferences", "ShowVetraReadProgress", "0");
    auto plain = s.doc->m_services.readInputFile;
    s.doc->m_services.readInputFile = [](int units, int noFile, int maxDeps, int readerFlag) {
        return ReadKelvoVetraInputFile(units, noFile, maxDeps, shell::g_nInputReaderFlag, readerFlag, NoProgress);
    };
    for (auto _ : state) s.doc->ReadInputFile(0, false, s.path, true, true, 0, 0);
    s.doc->m_services.readInputFile = plain;
}
BENCHMARK(BM_ReadInput500ZonesEmptyCallback)->Unit(benchmark::kMillisecond);

// The parts: creating and destroying the window, and 4,000 component
// reports to a window with details on.
void BM_WindowCreateAndDestroy(benchmark::State& state) {
    S();
    util::WriteINIString("preferences", "ShowVetraReadDetails", "1");
    for (auto _ : state) {
        shell::COpenProgressWnd w(nullptr, true, std::string());
        w.Hide();
    }
}
BENCHMARK(BM_WindowCreateAndDestroy)->Unit(benchmark::kMillisecond);

void BM_FourThousandComponentReports(benchmark::State& state) {
    S();
    util::WriteINIString("preferences", "ShowVetraReadDetails", "1");
    shell::COpenProgressWnd w(nullptr, true, std::string());
    w.SetRange(0, 4000, 1);
    shell::g_pActiveOpenProgressWnd = &w;
    for (auto _ : state)
        for (int line = 1; line <= 4000; ++line) shell::ReadProgressCallback(2, line, 8, 0);
    shell::g_pActiveOpenProgressWnd = nullptr;
}
BENCHMARK(BM_FourThousandComponentReports)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
