// Timings of the plant diagram on a generated plant: nine loops (one of each
// type), a 500-member demander group and 60 suppliers. Targets on one core,
// offscreen: build and layout <= 20 ms, one full paint <= 16 ms, the
// right-click menu of the 500 members <= 50 ms.
//   QT_QPA_PLATFORM=offscreen taskset -c 2 ./app_diagrams_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPainter>

#include <deque>
#include <memory>

#include "diagrams/plant_drawing.h"
#include "diagrams/view_comp_diagram.h"
#include "extora/plant.h"

using namespace diagrams;

namespace {

// Loops and items live in deques because growing one at the end leaves existing elements where
// they are, so the pointers stored in m_role and handed to the plant stay valid. A vector would
// move them. Loops and items draw on one counter, so no reference repeats: loops take 1 to 9,
// items 10 to 569.
struct Generated {
    std::deque<CVetraCirculationLoop> loops;
    std::deque<CVetraPlantEquipment> items;
    int ref = 1;
    Generated() {
        for (int t = 1; t <= 9; ++t) {
            loops.emplace_back();
            auto& l = loops.back();
            l.m_loopType = t;
            l.m_subtype = 1;
            l.m_reference = ref++;
        }
        auto item = [this](int command) {
            items.emplace_back();
            items.back().m_command = command;
            items.back().m_reference = ref++;
            items.back().m_row = 0;
            return &items.back();
        };
        // Index 3 is the loop of type 4, the one BM_MenuOf500Members looks for.
        for (int i = 0; i < 500; ++i) loops[3].m_role[1].push_back(item(55));
        // Spread round robin: 60 = 6 * 9 + 6, so types 1 to 6 get seven suppliers and types 7 to 9
        // get six.
        for (int i = 0; i < 60; ++i) loops[i % 9].m_role[0].push_back(item(66));
    }
    // The returned function captures this and hands out pointers into loops, so the Generated must
    // outlive it and any plant built from it. Types outside 1 to 9 would index past the deque.
    LoopSource Source() {
        return [this](int type) { return std::vector<CVetraCirculationLoop*>{&loops[type - 1]}; };
    }
};

std::string Name(int, int ref) { return "Item " + std::to_string(ref); }

void BM_BuildAndLayout(benchmark::State& state) {
    Generated g;
    for (auto _ : state) {
        // A new plant each pass, so its construction and destruction are part of the time.
        CPlant plant;
        DiagramExtent e;
        plant.BuildDiagram(g.Source());
        LayoutDiagram(plant, e);
        benchmark::DoNotOptimize(e.W);
    }
}
BENCHMARK(BM_BuildAndLayout)->Unit(benchmark::kMillisecond);

void BM_FullPaint(benchmark::State& state) {
    Generated g;
    CPlant plant;
    DiagramExtent e;
    plant.BuildDiagram(g.Source());
    LayoutDiagram(plant, e);
    QImage image(1280, 800, QImage::Format_RGB32);
    DrawOptions o;
    o.displayName = Name;
    for (auto _ : state) {
        QPainter painter(&image);
        // Filled before scaling, since image.rect() is in pixels while the diagram is drawn in
        // logical units.
        painter.fillRect(image.rect(), Qt::black);
        painter.scale(1280.0 / e.W, 800.0 / e.H);
        CQtDiagramPainter p(painter);
        CPlantDrawing d(plant, e, o);
        d.Draw(p);
        benchmark::DoNotOptimize(d.HotSpots().size());
    }
}
BENCHMARK(BM_FullPaint)->Unit(benchmark::kMillisecond);

void BM_MenuOf500Members(benchmark::State& state) {
    Generated g;
    CPlant plant;
    DiagramExtent e;
    plant.BuildDiagram(g.Source());
    // A demander group's hot spot made by hand, so no paint is needed first.
    CHotSpot spot;
    spot.type = 1;
    for (CWaterLoop* wl : plant.Loops())
        if (wl->m_type == 4) spot.loop = wl;
    spot.group = 0;
    std::vector<std::pair<int, int>> entries;
    for (auto _ : state) {
        // The menu has no parent, so the unique_ptr is what frees it, and that deletion is timed
        // too.
        std::unique_ptr<QMenu> menu(CViewCompDiagram::BuildMenu(&spot, true, entries, Name, nullptr));
        benchmark::DoNotOptimize(entries.size());
    }
}
BENCHMARK(BM_MenuOf500Members)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform when QApplication is constructed, so this must come first; a value
    // already set is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
