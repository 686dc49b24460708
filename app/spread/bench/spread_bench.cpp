// The main spreadsheet of 500 day schedules x 20 columns in list mode ALL:
// filling it, refilling after one commit, and sorting it by a numeric column
// (offscreen, on the system dictionary).
#include "spread/ctrl_spread.h"

#include "screens/screen_services.h"

#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "extora/extora.h"
#include "extora/symbol_lists.h"
#include "formvane/formvane.h"
#include "keyloom/keyloom.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "util/shared_gdi.h"
#include "util/ui_strings.h"
#include "util/value_helpers.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Times the spreadsheet control offscreen on a model of 500 day schedules. Once() builds the
// shared Setup on first use: the application, the dictionary and model, the symbol data, the
// schedules, and the definition of sheet 601. The data files are looked up beside the executable.
// Each benchmark then creates its own control on the shared host widget and times filling, a
// commit with a refill, or sorting. The model is shared as well, so values typed by one benchmark
// remain for those that run after it.
std::string ProgramFolder() {
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    std::string self = n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string("./x");
    return self.substr(0, self.rfind('/') + 1);
}

// Name, type, the four reset values and hours 1-14: 20 columns.
std::string Definitions() {
    // 601 is the sheet number that the benchmarks pass to Create. The columns appended below add
    // up to 2 + 4 + 14 = 20.
    std::string t = "SPREAD BenchDays, 601, ALL, NONE, 1,\n  DAY-SCHEDULE, 1, NORMAL, NONE, STD, 40, 140, 0, 20,\n";
    t += "  \"Name\", 140, 32, 0, 1, 0, NAME, 0, 0, 0, 0, \"\",\n";
    t += "  \"Type\", 90, 0, 0, 1, 0, TYPE, 0, 0, 0, 0, \"\",\n";
    const char* reset[] = {"SUPPLY-HI", "SUPPLY-LO", "OUTSIDE-HI", "OUTSIDE-LO"};
    for (const char* k : reset) t += std::string("  \"") + k + "\", 70, 1, 0, 1, 0, " + k + ", 0, 0, 0, 0, \"\",\n";
    // The title counts from 1 and the index into VALUES from 0, so "H1" shows element 0 and "H14"
    // element 13. The last column ends without a comma, since END follows it.
    for (int h = 0; h < 14; ++h)
        t += "  \"H" + std::to_string(h + 1) + "\", 50, 2, 0, 1, 0, VALUES, " + std::to_string(h) + ", 0, 0, 0, \"\"" +
             (h < 13 ? ",\n" : "\n");
    return t + "END\n";
}

struct Setup {
    Setup() {
        // QApplication keeps references to argc and argv, so they have to outlive it; static
        // storage ensures that.
        static int argc = 1;
        static char name[] = "spread_bench";
        static char* argv[] = {name, nullptr};
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // Must exist before the first widget is made. It is not deleted, so it lasts for the whole
        // run.
        new QApplication(argc, argv);
        const std::string bin = ProgramFolder();
        // Prints the text of a message box and answers with its default, so that a run does not
        // wait for a user.
        platform::SetMessageBoxHandler([](const platform::MessageBoxRequest& r) {
            std::fprintf(stderr, "%s\n", r.text.c_str());
            return platform::SafeDefaultAnswer(r.style);
        });
        util::LoadUIStrings(bin + "Screens/UIStrings.txt");
        std::string error;
        auto model = cindrel::Model::Create(bin + "VetraKey.bin", &error);
        // Taken before the move below, which leaves model empty; m is still needed to create the
        // schedules.
        cindrel::Model* m = model.get();
        cindrel::InstallModel(std::move(model));
        Extora_LoadSymbolData(0, bin.c_str());
        ZIV_InitOrlimo((bin + "Orlimo.bin").c_str(), 1);
        util::InitSharedGDIObjects(nullptr);
        // The project's interface mode 1: detailed editing.
        const long mode = ZIV_GetDatabaseID("Project:InterfaceMode");
        // The type number is the part of the id above the last six digits: an id of 12000034 would
        // give 12.
        const int type = static_cast<int>(mode / 1000000);
        // The mode is written to object 0 of this type, so one object has to exist first.
        if (ZIV_GetNumObjects(type, 0) == 0) ZIV_CreateObject(type, "Project");
        const int one = 1;
        ZIV_SetBDData(mode, 0, &one, 0, -1, 7);
        const int day = KLOOMGetVetraCommandIndex("DAY-SCHEDULE", 0);
        const int values = KLOOMGetVetraKeywordIndex("VALUES", day, 1);
        const int supply = KLOOMGetVetraKeywordIndex("SUPPLY-HI", day, 1);
        for (int i = 0; i < 500; ++i) {
            const int ref = m->CreateComponent(day, ("Day " + std::to_string(i)).c_str());
            // Spreads the values over 0 to 100 out of order: schedules 0 to 3 get 0, 37, 74 and
            // 10. With 500 schedules the values repeat, so a sort also meets ties.
            const float s = static_cast<float>((i * 37) % 101);
            VetraSetData(day, supply, &s, ref, 0, 1, 0, 5, 0, 1, 0, 0, 1, 1, 1);
            for (int h = 0; h < 14; ++h) {
                // Differs by hour and by schedule: h = 3 of schedule 10 holds 13.
                const float v = static_cast<float>(h + i);
                VetraSetData(day, values, &v, ref, 0, 1, h, 5, 0, 1, 0, 0, 1, 1, 1);
            }
        }
        const std::string file = "/tmp/spread_bench_" + std::to_string(::getpid()) + ".txt";
        // The temporary stream closes at the end of this statement, so the definitions are
        // complete on disk before they are read. The file is removed right after that.
        std::ofstream(file) << Definitions();
        if (!Formvane_ReadDialogDefinitions(nullptr, (bin + "VetraKey.bin").c_str(), file.c_str(), "", 1, 0))
            std::fprintf(stderr, "the bench definitions did not load\n");
        std::remove(file.c_str());
        // The lambda keeps this, which stays valid because the only Setup is the static one in
        // Once().
        screens::Services().topLevelFrame = [this](QWidget*) { return &frame; };
        host = new QWidget;
        host->resize(1200, 800);
    }
    QObject frame;
    QWidget* host = nullptr;
};

// Called before the timing loops, so building the model is not part of any measured time.
Setup& Once() {
    static Setup s;
    return s;
}

void BM_FillMainSpread500x20(benchmark::State& state) {
    Setup& s = Once();
    for (auto _ : state) {
        // A new control in each pass, so its creation and destruction are timed together with the
        // fill.
        spread::CZqCtrlSpread control;
        control.Create(QRect(0, 0, 1100, 700), s.host, 1125, 0, 601, 1, 20, 0, 0, false, false);
        // Keeps an empty or partly filled sheet from passing as a fast result. The control reports
        // two columns more than the 20 defined.
        if (control.GetMaxRows() != 500 || control.GetMaxCols() != 22) state.SkipWithError("the sheet was not filled");
        benchmark::DoNotOptimize(control.GetText(3, 250));
    }
}
BENCHMARK(BM_FillMainSpread500x20)->Unit(benchmark::kMillisecond);

void BM_RefillAfterOneCommit(benchmark::State& state) {
    Setup& s = Once();
    spread::CZqCtrlSpread control;
    // Created outside the loop, so the first fill is not timed, only the commit and the refill.
    control.Create(QRect(0, 0, 1100, 700), s.host, 1125, 0, 601, 1, 20, 0, 0, false, false);
    int k = 0;
    for (auto _ : state) {
        // Rows run from 1 to 500 and then start again, with values from 40 to 89: k = 57 types 47
        // into row 58.
        control.TypeIntoCell(3, 1 + (k % 500), std::to_string(40 + (k % 50)));
        control.LoadSpreadData(s.host, -1);
        ++k;
    }
}
BENCHMARK(BM_RefillAfterOneCommit)->Unit(benchmark::kMillisecond);

void BM_SortByNumericColumn(benchmark::State& state) {
    Setup& s = Once();
    spread::CZqCtrlSpread control;
    control.Create(QRect(0, 0, 1100, 700), s.host, 1125, 0, 601, 1, 20, 0, 0, false, false);
    int order = 1;
    for (auto _ : state) {
        control.SortByKey({false, 3, order, control.GetMaxCols(), 1});
        // Switches between 1 and 2, so that a pass does not sort rows already in the requested
        // order.
        order = 3 - order;
    }
}
BENCHMARK(BM_SortByNumericColumn)->Unit(benchmark::kMillisecond);

}  // namespace
