// The viewer's timings: opening and paging a listing to its end, and one
// page-indicator update (the 200 ms timer's work). The listing is the file
// named by TABULO_BENCH_LISTING (the 50-zone building's listing with every
// LS, SS, PS and ES report; see README.md for how to make it).
#include "../tests/link_server_thread.h"
#include "../tests/listing_fixture.h"
#include "tabulo/program.h"
#include "tabulo/viewer_link.h"
#include "tabulo/report_index.h"
#include "tabulo/tbv_main_frame.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QScrollBar>

#include <QTest>

#include <cstdlib>
#include <unistd.h>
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

// A window shown on the listing of TABULO_BENCH_LISTING; false (the
// benchmark skipped) when none is named.
bool OpenBenchListing(benchmark::State& state, tabulo::CTbvMainFrame& frame) {
    if (Listing().isEmpty()) {
        state.SkipWithError("set TABULO_BENCH_LISTING to a listing");
        return false;
    }
    frame.setAttribute(Qt::WA_DeleteOnClose, false);
    frame.show();
    frame.OpenListing(Listing());
    return true;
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

// Opening a 50 MB listing of 7,124 pages made here (60 lines of 120
// characters a page under an LS-A heading) and showing its last page.
// 50 MB of 60-line pages, written once for the two timings below and
// removed when the benchmark ends.
QString& BigListingPath() {
    static QString path;
    return path;
}

QString FiftyMegabyteListing() {
    if (!BigListingPath().isEmpty()) return BigListingPath();
    const QString file = QDir::temp().filePath(QStringLiteral("tabulo_bench_%1_big.sim").arg(::getpid()));
    QFile big(file);
    if (!big.open(QIODevice::WriteOnly)) return QString();
    QByteArray page("\fREPORT- LS-A Space Peak Loads Summary\r\n");
    for (int i = 0; i < 60; ++i) page += QByteArray(120, '9') + "\r\n";
    for (qint64 written = 0; written < (qint64(50) << 20); written += page.size()) big.write(page);
    BigListingPath() = file;
    std::atexit([] { QFile::remove(BigListingPath()); });
    return file;
}

// Opening the 50 MB listing. What the user waits for (toTheEnd false): the
// window with the listing's first page drawn, the rest taken in behind it
// (that wait is not timed). With toTheEnd: the whole text taken in and the
// last page shown.
void OpenFiftyMegabytes(benchmark::State& state, bool toTheEnd) {
    App();
    const QString path = FiftyMegabyteListing();
    if (path.isEmpty()) {
        state.SkipWithError("cannot write the large listing");
        return;
    }
    for (auto _ : state) {
        auto frame = std::make_unique<tabulo::CTbvMainFrame>();
        frame->setAttribute(Qt::WA_DeleteOnClose, false);
        frame->show();
        frame->OpenListing(path);
        if (toTheEnd) {
            frame->View()->WaitForFullText();
            frame->View()->SetScrollPositionTwips(frame->View()->PageStartTwips(int(frame->View()->PageCount()) - 1));
        }
        frame->View()->OnPageTimer();
        frame->repaint();
        state.counters["pages"] = frame->View()->PageCount();
        state.PauseTiming();
        frame->View()->WaitForFullText();
        frame.reset();
        state.ResumeTiming();
    }
}
void BM_OpenFiftyMegabytes(benchmark::State& state) { OpenFiftyMegabytes(state, false); }
BENCHMARK(BM_OpenFiftyMegabytes)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
void BM_OpenFiftyMegabytesToTheLastPage(benchmark::State& state) { OpenFiftyMegabytes(state, true); }
BENCHMARK(BM_OpenFiftyMegabytesToTheLastPage)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_PageIndicator(benchmark::State& state) {
    App();
    tabulo::CTbvMainFrame frame;
    if (!OpenBenchListing(state, frame)) return;
    frame.View()->SetScrollPositionTwips(frame.View()->PageStartTwips(frame.View()->PageCount() / 2));
    for (auto _ : state) frame.View()->OnPageTimer();
}
BENCHMARK(BM_PageIndicator)->Unit(benchmark::kMicrosecond);

// The report index of the listing: the Report box built (text fetched,
// pages scanned, the box filled, the first report's components and jump).
void BM_BuildReportList(benchmark::State& state) {
    App();
    tabulo::CTbvMainFrame frame;
    if (!OpenBenchListing(state, frame)) return;
    for (auto _ : state) frame.View()->BuildReportList();
    state.counters["reports"] = frame.ReportCombo()->count();
    state.counters["characters"] = frame.View()->ListingText().size();
}
BENCHMARK(BM_BuildReportList)->Unit(benchmark::kMillisecond);

// The component list of the report with the most headings.
void BM_BuildComponentListLargest(benchmark::State& state) {
    App();
    tabulo::CTbvMainFrame frame;
    if (!OpenBenchListing(state, frame)) return;
    QComboBox* reports = frame.ReportCombo();
    const QString text = frame.View()->ListingText();
    int largest = 0, most = -1;
    for (int i = 0; i < reports->count(); ++i) {
        const int n = tabulo::ScanComponentEntries(text, reports->itemText(i)).size();
        if (n > most) {
            most = n;
            largest = i;
        }
    }
    reports->setCurrentIndex(largest);
    for (auto _ : state) frame.View()->BuildComponentList();
    state.counters["components"] = frame.ComponentCombo()->count();
}
BENCHMARK(BM_BuildComponentListLargest)->Unit(benchmark::kMillisecond);

// Highlighting twelve pages of a monthly hourly table (the plan and its
// colours put on the document), in a view that shows them.
void BM_HighlightTwelvePages(benchmark::State& state) {
    App();
    const QString lsm = tabulotest::Title(QStringLiteral("LS-M Monthly Hourly Loads Profile"));
    static const char* const kMonths[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                            "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    std::vector<QString> pages;
    for (int p = 0; p < 12; ++p) {
        QStringList table = {tabulotest::HourHeader()};
        for (int m = 0; m < 12; ++m) table.push_back(tabulotest::HourRow(kMonths[m], m + p));
        table.push_back(QString());
        pages.push_back(tabulotest::Page(lsm, QStringLiteral("Zone %1").arg(p), false, false, table));
    }
    const QString text = tabulotest::Listing(pages);
    const QString path = QDir::temp().filePath(QStringLiteral("tabulo_bench_hourly.sim"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write the fixture");
            return;
        }
        file.write("\f" + text.toLatin1());
    }
    tabulo::CTbvMainFrame frame;
    frame.setAttribute(Qt::WA_DeleteOnClose, false);
    frame.show();
    frame.OpenListing(path);
    for (auto _ : state) {
        state.PauseTiming();
        frame.View()->LoadListing();
        state.ResumeTiming();
        frame.View()->ApplyHighlighting(frame.View()->ListingText(), QStringLiteral("LS-M"));
    }
    QFile::remove(path);
}
BENCHMARK(BM_HighlightTwelvePages)->Unit(benchmark::kMillisecond);

// One hand-over of a later start: connect to the first instance's socket,
// send the open request, read its answer (the server answers in a thread).
void BM_HandOver(benchmark::State& state) {
    App();
    const QByteArray folder = QDir::tempPath().toUtf8() + "/tabulo_bench_run_" + QByteArray::number(::getpid());
    QDir().mkpath(QString::fromUtf8(folder));
    QFile::setPermissions(QString::fromUtf8(folder), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", folder);
    tabulotest::LinkServerThread server([](const QString&, const QString&) { return 1; },
                                        QLatin1String(tabulo::kInstanceSocketName));
    server.start();
    if (!server.WaitReady()) state.SkipWithError("no socket");
    for (auto _ : state) benchmark::DoNotOptimize(tabulo::HandOverFile(QStringLiteral("/tmp/A.SIM"), QStringLiteral("LS-A")));
    server.quit();
    server.wait();
    qunsetenv("XDG_RUNTIME_DIR");
    QDir(QString::fromUtf8(folder)).removeRecursively();
}
BENCHMARK(BM_HandOver)->Unit(benchmark::kMillisecond);

// 64 windows on a small listing opened and all closed by Exit.
void BM_SixtyFourWindowsAndExit(benchmark::State& state) {
    App();
    const QString listing = QStringLiteral(TABULO_SOURCE_DIR "/tabulo/tests/fixtures/three_pages.sim");
    for (auto _ : state) {
        tabulo::Program program;
        for (int i = 0; i < 64; ++i) program.NewWindow(listing);
        program.ExitAll();
        // The closed windows are deleted by the deferred deletions.
        for (int round = 0; round < 1000 && !program.Frames().isEmpty(); ++round) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        if (!program.Frames().isEmpty()) state.SkipWithError("windows left open");
    }
}
BENCHMARK(BM_SixtyFourWindowsAndExit)->Unit(benchmark::kMillisecond);

}  // namespace
