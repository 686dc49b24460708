// Reading a drawing of 50,000 entities (about 20 MB: closed polylines of 24
// vertices, lines and arcs on ten layers), and drawing 20,000 visible
// segments into a 1600 x 1000 picture through the mappings.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "cadmesh/cadmesh.h"

namespace {

// Fixed six decimals give each coordinate the same precision in the file; the longest value used
// here fits well within the 32 bytes.
std::string Number(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.6f", v);
    return b;
}

// The static's initialiser writes the file on the first call, and later calls only return the
// path. The stream closes as the lambda returns, so the file is complete before a caller measures
// or reads it. The process id in the name keeps concurrent runs apart.
const std::string& BigDrawing() {
    static const std::string path = [] {
        const auto p = std::filesystem::temp_directory_path() / ("cad-bench-" + std::to_string(::getpid()) + ".dxf");
        std::ofstream out(p, std::ios::binary);
        out << "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n";
        for (int l = 0; l < 10; ++l) out << "0\nLAYER\n2\nL" << l << "\n70\n0\n62\n7\n";
        out << "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
        for (int i = 0; i < 50000; ++i) {
            // Entities sit on a grid 250 wide and 200 high, 40 units apart: i = 251 lands at (40,
            // 40).
            const double x = (i % 250) * 40.0, y = (i / 250) * 40.0;
            const std::string layer = "L" + std::to_string(i % 10);
            // Of every five entities one is an arc, one a line and three are polylines, giving
            // 10,000, 10,000 and 30,000.
            if (i % 5 == 0) {
                out << "0\nARC\n8\n" << layer << "\n10\n" << Number(x) << "\n20\n" << Number(y) << "\n30\n0.0\n40\n"
                    << Number(12.5) << "\n50\n0.0\n51\n180.0\n";
            } else if (i % 5 == 1) {
                out << "0\nLINE\n8\n" << layer << "\n10\n" << Number(x) << "\n20\n" << Number(y) << "\n30\n0.0\n11\n"
                    << Number(x + 30) << "\n21\n" << Number(y + 10) << "\n31\n0.0\n";
            } else {
                out << "0\nLWPOLYLINE\n8\n" << layer << "\n90\n24\n70\n1\n";
                // Vertices run in four rows of six, so k = 7 lies one step right and one step up
                // from (x, y).
                for (int k = 0; k < 24; ++k)
                    out << "10\n" << Number(x + (k % 6) * 5.123456) << "\n20\n" << Number(y + (k / 6) * 7.654321) << "\n";
            }
        }
        out << "0\nENDSEC\n0\nEOF\n";
        return p.string();
    }();
    return path;
}

void BM_ReadDrawing50000Entities(benchmark::State& state) {
    // Fetched before the timed loop, so generating the file is not measured.
    const std::string& path = BigDrawing();
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    long entities = 0;
    for (auto _ : state) {
        CAutoCadData d;
        if (!d.ReadFile(path, "Big")) state.SkipWithError(d.Error().c_str());
        entities = d.TotalEntities();
    }
    state.counters["entities"] = static_cast<double>(entities);
}
BENCHMARK(BM_ReadDrawing50000Entities)->Unit(benchmark::kMillisecond);

void BM_Draw20000Segments(benchmark::State& state) {
    int argc = 1;
    char name[] = "cad_bench";
    char* argv[] = {name, nullptr};
    // Must precede the application object, which picks its platform plugin when constructed;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static because the benchmark library may call this function several times, while a process
    // can hold only one application object.
    static QGuiApplication app(argc, argv);
    // 200 rows of 100 lines over 1600 x 1000 pixels.
    std::string text = "0\nSECTION\n2\nENTITIES\n";
    // The last line ends at x = 16 * 99 + 12 = 1596 and y = 5 * 199 + 4 = 999, so everything stays
    // inside the picture.
    for (int i = 0; i < 200; ++i)
        for (int j = 0; j < 100; ++j)
            text += "0\nLINE\n8\nL\n10\n" + std::to_string(16 * j) + "\n20\n" + std::to_string(5 * i) + "\n11\n" +
                    std::to_string(16 * j + 12) + "\n21\n" + std::to_string(5 * i + 4) + "\n";
    text += "0\nENDSEC\n0\nEOF\n";
    CAutoCadData d;
    if (!d.ReadBuffer(text, "lines.dxf", "Lines")) state.SkipWithError(d.Error().c_str());
    d.SetDiagXToWndFunction([](double x) { return x; });
    // Flips the axis, as image rows count downwards: y = 0 goes to the bottom row 999. With the
    // default scale and origin, drawing units equal pixels.
    d.SetDiagYToWndFunction([](double y) { return 999 - y; });
    QImage image(1600, 1000, QImage::Format_RGB32);
    for (auto _ : state) {
        // Clearing the picture is part of the measured time.
        image.fill(Qt::white);
        QPainter p(&image);
        d.Draw(p);
    }
    state.counters["segments"] = static_cast<double>(d.TotalPoints() / 2);
}
BENCHMARK(BM_Draw20000Segments)->Unit(benchmark::kMillisecond);

}  // namespace
