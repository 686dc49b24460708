// The viewer's timings: opening and paging a listing to its end, and one
// page-indicator update (the 200 ms timer's work). The listing is the file
// named by TABULO_BENCH_LISTING (the 50-zone building's listing with every
// LS, SS, PS and ES report; see README.md for how to make it).
#include "tabulo/tbv_main_frame.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>

#include <cstdlib>
#include <memory>

namespace {

QApplication& App() {
    static int argc = 1;
    static char name[] = "tabulo_bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

QString Listing() {
    const char* path = std::getenv("TABULO_BENCH_LISTING");
    return path ? QString::fromLocal8Bit(path) : QString();
}

void BM_OpenAndPage(benchmark::State& state) {
    App();
    if (Listing().isEmpty()) {
        state.SkipWithError("set TABULO_BENCH_LISTING to a listing");
        return;
    }
    for (auto _ : state) {
        tabulo::CTbvMainFrame frame;
        frame.setAttribute(Qt::WA_DeleteOnClose, false);
        frame.show();
        frame.OpenListing(Listing());
        QScrollBar* bar = frame.View()->verticalScrollBar();
        while (bar->value() < bar->maximum()) {
            bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
            frame.View()->OnPageTimer();
        }
        state.counters["pages"] = frame.View()->PageCount();
    }
}
BENCHMARK(BM_OpenAndPage)->Unit(benchmark::kMillisecond);

void BM_PageIndicator(benchmark::State& state) {
    App();
    if (Listing().isEmpty()) {
        state.SkipWithError("set TABULO_BENCH_LISTING to a listing");
        return;
    }
    tabulo::CTbvMainFrame frame;
    frame.setAttribute(Qt::WA_DeleteOnClose, false);
    frame.show();
    frame.OpenListing(Listing());
    frame.View()->SetScrollPositionTwips(frame.View()->PageStartTwips(frame.View()->PageCount() / 2));
    for (auto _ : state) frame.View()->OnPageTimer();
}
BENCHMARK(BM_PageIndicator)->Unit(benchmark::kMicrosecond);

}  // namespace
