// Benchmarks of the design-development wizard's actions and the hourly
// profiles: a season inserted into a schedule of 13 seasons, the frame's
// reaction to a change that matches no case, the day drawing and the week
// strip painted, and an edit's commit, rule list, reload and repaint.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <string>
#include <vector>

#include "orlimo/orlimo.h"
#include "quorvel/quorvel.h"
#include "wizards/button_actions.h"
#include "wizards/data_modified.h"
#include "wizards/gui/dlg_shape_wiz.h"
#include "../tests/vector_seasons.h"

namespace {

// The painting and the dialog need a QApplication (offscreen).
void EnsureApplication() {
    // QApplication keeps a reference to argc and uses argv for as long as it lives, so all three
    // are static like the application itself.
    static int argc = 1;
    static char name[] = "dd_wizard_bench";
    static char* argv[] = {name, nullptr};
    // Every painting benchmark calls this, in whatever order they are selected; an application
    // that already exists is kept, since Qt allows only one.
    if (!QApplication::instance()) {
        // The platform is read when the application is constructed, so the variable has to be set
        // before it.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QApplication app(argc, argv);
    }
}

// The current folder stands in when the variable is not set. The result has no final separator, so
// callers add "/Orlimo.bin" with its slash.
std::string BinDir() {
    const char* d = std::getenv("TERMOVA_BIN_DIR");
    return d ? d : ".";
}

// On false the state already carries the error, and the caller has to return without entering its
// timing loop.
bool Start(benchmark::State& state) {
    // The tests stop at the first failure, so the rules are read only after both libraries have
    // started.
    if (ZIV_InitOrlimo((BinDir() + "/Orlimo.bin").c_str()) != 1 || InitQuorvelDLL() != 1 ||
        RuleProcRead((BinDir() + "/Rules/Startup.rul").c_str(), 1) != 1) {
        state.SkipWithError("run from the program folder (TERMOVA_BIN_DIR): Orlimo.bin, Rules/Startup.rul");
        return false;
    }
    return true;
}

void BM_InsertSeasonInThirteen(benchmark::State& state) {
    // Thirteen seasons.
    VectorSeasons base;
    // Gives {1, 0, 20} for i = 0, {12, 11, 20} for i = 11 and {13, 11, 31} for i = 12: with months
    // from 0, the last season ends on December 31.
    for (int i = 0; i < 13; ++i) base.v.push_back({i + 1, i < 12 ? i : 11, i < 12 ? 20 : 31});
    for (auto _ : state) {
        // The insert changes both the seasons and the active row, so each pass starts from a new
        // copy and from row 6; without that the lists would grow and 13 would no longer be their
        // count. The copy is part of the measured time.
        VectorSeasons s = base;
        int row = 6;
        benchmark::DoNotOptimize(wizards::ScheduleRowAction(93, row, 13, true, s));
    }
}
BENCHMARK(BM_InsertSeasonInThirteen);

void BM_DataModifiedNoMatch(benchmark::State& state) {
    if (!Start(state)) return;
    wizards::DataModifiedServices s;
    // The other services stay empty, and calling an empty std::function throws, so the identifier
    // used below must be one whose reaction needs none of them.
    s.setDocumentModified = [](bool) {};
    const long id = ZIV_GetDatabaseID("ShellWiz:FloorArea");
    // wParam 2 is the value that leads on to the reaction, so the search through the cases is part
    // of what is timed.
    for (auto _ : state) benchmark::DoNotOptimize(wizards::OnDataModified(2, id, s));
}
BENCHMARK(BM_DataModifiedNoMatch);

wizards::stShapeWizDay OfficeDay() {
    wizards::stShapeWizDay d;
    // Hours 8 to 17 get 90 and the other fourteen get 5; maximum and minimum below repeat these
    // two numbers and have to change with them.
    for (int h = 0; h < 24; ++h) d.values[h] = h >= 8 && h < 18 ? 90 : 5;
    d.maximum = 90;
    d.minimum = 5;
    d.startHour = 9;
    d.endHour = 18;
    d.openHour = 8;
    d.closeHour = 18;
    return d;
}

void BM_PaintDayDrawing(benchmark::State& state) {
    EnsureApplication();
    QImage image(1000, 600, QImage::Format_RGB32);
    const wizards::stShapeWizDay day = OfficeDay(), other = OfficeDay();
    for (auto _ : state) {
        // The painter ends with each pass, because an image can have only one active painter at a
        // time. Image and days are made outside the loop and not timed.
        QPainter p(&image);
        wizards::PaintShapeWizDay(p, 1000, 600, 8, 16, &day, {&other, &other});
    }
}
BENCHMARK(BM_PaintDayDrawing);

void BM_PaintWeekStrip(benchmark::State& state) {
    EnsureApplication();
    QImage image(1000, 170, QImage::Format_RGB32);
    std::vector<wizards::stShapeWizWeek> weeks(3);
    for (auto& w : weeks)
        for (auto& d : w.days) d = OfficeDay();
    // These point into the vector's elements, so weeks must not grow or shrink from here on.
    std::vector<const wizards::stShapeWizWeek*> pointers = {&weeks[0], &weeks[1], &weeks[2]};
    // The cells are worked out once, so the loop times the drawing alone; the width 1000 and the
    // value 20 are passed again to the painting and must agree.
    const wizards::WeekStrip strip = wizards::WeekStripCells(1000, 20, 144);
    for (auto _ : state) {
        QPainter p(&image);
        wizards::PaintShapeWizWeek(p, 1000, 170, 8, 16, strip, 20, pointers, 0, 0, &weeks[0].days[0]);
    }
}
BENCHMARK(BM_PaintWeekStrip);

void BM_EditCommitRuleReloadRepaint(benchmark::State& state) {
    EnsureApplication();
    if (!Start(state)) return;
    ZIV_CreateObject(1, "P");
    ZIV_CreateObject(ZIV_GetDBComponentID("MainWiz"), "Office");
    ZIV_CreateObject(ZIV_GetDBComponentID("ShellWiz"), "EL1 ");
    const int seasons = 1;
    ZIV_SetBDData(ZIV_GetDatabaseID("MainWiz:NumSeasons"), 0, &seasons);
    ZIV_CreateObject(ZIV_GetDBComponentID("ShapeWiz"), "Occ");
    const char* days[10] = {"FinalMon", "FinalTue", "FinalWed", "FinalThu", "FinalFri",
                            "FinalSat", "FinalSun", "FinalHol", "FinalCDD", "FinalHDD"};
    for (const char* d : days)
        for (int h = 0; h < 24; ++h) {
            // Hour h goes to the property's identifier plus h, so the 90s lie at offsets 8 to 17;
            // ten days of 24 hours make 240 values.
            const float v = h >= 8 && h < 18 ? 90.0f : 5.0f;
            ZIV_SetBDData(ZIV_GetDatabaseID((std::string("ShapeWiz:") + d).c_str()) + h, 1, &v, 0, 0, 4);
        }
    ZIV_SetBDData(ZIV_GetDatabaseID("ShellWiz:OccShape"), 4, "Occ", 0, 0, 7);
    wizards::CDlgShapeWiz dialog("Hourly Profiles", 132, nullptr, nullptr);
    dialog.resize(1400, 1000);
    wizards::COrbProfileEditCtrl* max = dialog.Edit(644);
    bool high = false;
    for (auto _ : state) {
        // The profile starts with a highest value of 90, so the first pass enters 80 and the
        // passes then alternate; every commit thus carries a value other than the one before.
        max->setText(high ? "90" : "80");
        high = !high;
        // In a Qt line edit setText clears the modified flag, so the flag is set after the text,
        // as typing would leave it.
        max->setModified(true);
        max->Commit();
        // Rendering into an image paints at once, inside the timed pass, where a posted update
        // would wait for an event loop that does not run here.
        QImage image(dialog.ProfileWindow()->size(), QImage::Format_RGB32);
        dialog.ProfileWindow()->render(&image);
    }
}
BENCHMARK(BM_EditCommitRuleReloadRepaint);

}  // namespace
