// Opening a tabbed dialog page of 60 bound controls (40 edits, 20 combo
// boxes) and switching to its other page of 60, offscreen, on the system
// dictionary with one space.
#include "screens/data_dialogs.h"
#include "screens/screen_services.h"

#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "extora/symbol_lists.h"
#include "formvane/formvane.h"
#include "keyloom/keyloom.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "util/shared_gdi.h"
#include "util/ui_strings.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTabBar>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Folder of the running program, with its trailing slash, so callers append file names directly.
// If the link cannot be read, "./x" stands in and the result is "./".
std::string ProgramFolder() {
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    // readlink does not terminate the text it writes, so the string is built from the returned
    // length.
    std::string self = n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string("./x");
    return self.substr(0, self.rfind('/') + 1);
}

// Two pages of 60 controls each over the numeric and symbolic keywords of SPACE.
std::string Definitions() {
    const char* numbers[] = {"X", "Y", "Z", "AZIMUTH", "WIDTH", "DEPTH", "HEIGHT", "AREA", "VOLUME", "MULTIPLIER"};
    const char* symbols[] = {"SHAPE", "ZONE-TYPE", "SUNSPACE", "SOURCE-TYPE", "INF-METHOD"};
    std::string t = "FILE_STRUCT_VERSION, 3\nMODTABDLG 7000, 0, 0, -1, -1, 510, 700, 0, SPACE, \"Bench\", NOTIMP, 0,"
                    " NOTIMP, 0, NOTIMP, 0, NOTIMP, 0\n";
    int id = 7001;
    for (int page = 0; page < 2; ++page) {
        t += "TABPAGE " + std::to_string(7100 + page * 100) + ", 0, 0, 3, SPACE, \"Page " + std::to_string(page) + "\"\n";
        for (int k = 0; k < 60; ++k) {
            // Three columns of 20 rows: k = 45 gives column 2 and row 5, so x = 120 + 460 = 580
            // and y = 10 + 110 = 120.
            const int col = k / 20, row = k % 20;
            const std::string x = std::to_string(120 + col * 230), y = std::to_string(10 + row * 22);
            char line[400];
            // Every third control is a combo box, 20 of the 60. Cycling through the keyword lists
            // binds each keyword to four controls on a page.
            if (k % 3 == 2)
                std::snprintf(line, sizeof line,
                              "  COMBO %d, 0, 0, 0, SPACE, 0, %s, 0, STD, %s, %s, 100, 90, 18, 3, \"C%d:\", RIGHT, -90, 2,"
                              " 0, LEFT, 4, 0, \"\"\n",
                              id++, symbols[k % 5], x.c_str(), y.c_str(), k);
            else
                std::snprintf(line, sizeof line,
                              "  EDIT %d, 0, 0, 0, SPACE, 0, %s, 0, STD, %s, %s, 18, 90, 2, 3, \"E%d:\", RIGHT, -90, 2, 1,"
                              " LEFT, 4, 0, \"\"\n",
                              id++, numbers[k % 10], x.c_str(), y.c_str(), k);
            t += line;
        }
    }
    return t + "END\n";
}

// One-time setup shared by both benchmarks: the application, the dictionary and symbol data, a
// floor with one space, and the generated dialog definitions. The space is made active and its
// command index is kept for opening the dialogs.
struct Setup {
    Setup() {
        // QApplication keeps references to argc and argv, so they are static and outlive the
        // constructor.
        static int argc = 1;
        static char name[] = "screens_bench";
        static char* argv[] = {name, nullptr};
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        new QApplication(argc, argv);
        const std::string bin = ProgramFolder();
        // Prints each box and answers it at once, because nobody is there to close one during an
        // offscreen run.
        platform::SetMessageBoxHandler([](const platform::MessageBoxRequest& r) {
            std::fprintf(stderr, "%s\n", r.text.c_str());
            return platform::SafeDefaultAnswer(r.style);
        });
        util::LoadUIStrings(bin + "Screens/UIStrings.txt");
        std::string error;
        auto model = cindrel::Model::Create(bin + "VetraKey.bin", &error);
        // Taken before the move, which leaves model empty.
        cindrel::Model* m = model.get();
        cindrel::InstallModel(std::move(model));
        Extora_LoadSymbolData(0, bin.c_str());
        ZIV_InitOrlimo((bin + "Orlimo.bin").c_str(), 1);
        util::InitSharedGDIObjects(nullptr);
        const int floor = m->CreateComponent(KLOOMGetVetraCommandIndex("FLOOR", 0), "Floor");
        const int space = m->CreateComponent(KLOOMGetVetraCommandIndex("SPACE", 0), "Space", floor);
        SetActiveVetraReference(space, 0);
        const std::string file = "/tmp/screens_bench_" + std::to_string(::getpid()) + ".txt";
        // The temporary stream is closed, and so flushed, before the definitions are read back on
        // the next line.
        std::ofstream(file) << Definitions();
        if (!Formvane_ReadDialogDefinitions(nullptr, (bin + "VetraKey.bin").c_str(), file.c_str(), "", 1, 0))
            std::fprintf(stderr, "the bench definitions did not load\n");
        std::remove(file.c_str());
        command = KLOOMGetVetraCommandIndex("SPACE", 0);
    }
    int command = 0;
};

Setup& Once() {
    // Built on the first call only. Both benchmarks call this ahead of their timed loops, so the
    // setup is not measured.
    static Setup s;
    return s;
}

void BM_OpenTabbedDialogPage(benchmark::State& state) {
    const int command = Once().command;
    for (auto _ : state) {
        // Created inside the loop, so its construction and destruction count towards each
        // iteration.
        screens::CZqTabDialog d(7000, 0, nullptr, command, 0, false);
        d.OnInitDialog();
        benchmark::DoNotOptimize(d.TabCtrl());
        // Fewer than 60 child widgets means the page is incomplete, and the run is reported as an
        // error instead of giving a misleadingly fast time.
        if (!d.TabCtrl() || d.findChildren<QWidget*>().size() < 60) state.SkipWithError("the page was not built");
    }
}
BENCHMARK(BM_OpenTabbedDialogPage)->Unit(benchmark::kMillisecond);

void BM_SwitchTab(benchmark::State& state) {
    const int command = Once().command;
    // One dialog serves all iterations, so only the switching is timed.
    screens::CZqTabDialog d(7000, 0, nullptr, command, 0, false);
    d.OnInitDialog();
    int tab = 0;
    for (auto _ : state) {
        // Alternates 1, 0, 1 and so on, so each iteration asks for the other page.
        tab = 1 - tab;
        d.SelectTab(tab);
        // No event loop runs here, so objects released with deleteLater would pile up from switch
        // to switch. Sending the events now deletes them and counts that work in the time.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_SwitchTab)->Unit(benchmark::kMillisecond);

}  // namespace
