// The VTK objects of a 500-zone tower's pieces (500 space footprints,
// 2,000 exterior walls, 1,000 two-sided windows), built from their records
// as the 3-D view builds them, and one pick in that scene.
#include <benchmark/benchmark.h>

#include <memory>

#include "document/command_geometry.h"
#include "view3d/vtk_piece.h"

#include <vtkCamera.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkRenderer.h>

namespace {

using view3d::MakeRecord;
using view3d::Point3;

// The tower's geometry records with their drawing flags.
std::vector<std::pair<std::vector<std::int32_t>, unsigned>> TowerRecords() {
    std::vector<std::pair<std::vector<std::int32_t>, unsigned>> records;
    for (int s = 0; s < 500; ++s) {
        const double z = 10.0 * (s / 10), x = 30.0 * (s % 10);
        records.push_back({MakeRecord({{x, 0, z}, {x + 30, 0, z}, {x + 30, 30, z}, {x, 30, z}}), shell::GEOFLAG_PRIMARY});
        for (int w = 0; w < 4; ++w) {
            records.push_back({MakeRecord({{x, 0, z}, {x + 30, 0, z}, {x + 30, 0, z + 10}, {x, 0, z + 10}}), shell::GEOFLAG_PRIMARY});
            if (w < 2)
                records.push_back({MakeRecord({{x + 5, 0, z + 3}, {x + 25, 0, z + 3}, {x + 25, 0, z + 8}, {x + 5, 0, z + 8}}),
                                   shell::GEOFLAG_PRIMARY | shell::GEOFLAG_TWOSIDED});
        }
    }
    return records;
}

void BuildTowerPieces(benchmark::State& state) {
    const auto records = TowerRecords();
    for (auto _ : state) {
        std::vector<std::unique_ptr<view3d::VtkPiece>> pieces;
        pieces.reserve(records.size());
        for (const auto& [record, flags] : records)
            pieces.push_back(std::make_unique<view3d::VtkPiece>(view3d::BuildPolygon(record.data(), 12, flags), 0.1,
                                                                view3d::RGB{1, 1, 1}, view3d::RGB{0.5, 0.5, 0.5}, false));
        benchmark::DoNotOptimize(pieces.data());
    }
    state.counters["pieces"] = static_cast<double>(records.size());
}
BENCHMARK(BuildTowerPieces)->Unit(benchmark::kMillisecond);

// One pick in the tower's scene, as the page picks: the ray against the
// drawn polygons, nearest first. The camera
// looks at the tower's south face from the reset direction, fitted.
void PickInTheTower(benchmark::State& state) {
    const auto records = TowerRecords();
    std::vector<std::unique_ptr<view3d::VtkPiece>> pieces;
    std::vector<std::vector<std::vector<Point3>>> drawn;
    vtkNew<vtkRenderer> renderer;
    vtkNew<vtkGenericOpenGLRenderWindow> window;
    window->SetSize(800, 600);
    window->AddRenderer(renderer);
    for (const auto& [record, flags] : records) {
        const view3d::PieceGeometry g = view3d::BuildPolygon(record.data(), 12, flags);
        pieces.push_back(std::make_unique<view3d::VtkPiece>(g, 0.1, view3d::RGB{1, 1, 1}, view3d::RGB{0.5, 0.5, 0.5}, false));
        renderer->AddActor(pieces.back()->TubeActor());
        renderer->AddActor(pieces.back()->FillActor());
        drawn.emplace_back();
        for (const auto& polygon : g.polygons) {
            drawn.back().emplace_back();
            for (int id : polygon) drawn.back().back().push_back(g.points[static_cast<std::size_t>(id)]);
        }
    }
    std::vector<view3d::PickablePiece> pickable;
    for (std::size_t i = 0; i < pieces.size(); ++i) pickable.push_back({pieces[i].get(), true, &drawn[i]});
    vtkCamera* camera = renderer->GetActiveCamera();
    camera->SetPosition(1, -1, 1);
    camera->SetFocalPoint(0, 0, 0);
    camera->SetViewUp(0, 0, 1);
    renderer->ResetCamera();
    std::size_t hits = 0;
    for (auto _ : state) {
        const auto h = view3d::PickPieces(renderer, 400, 300, pickable);
        hits = h.size();
        benchmark::DoNotOptimize(h.data());
    }
    state.counters["pieces"] = static_cast<double>(pieces.size());
    state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(PickInTheTower)->Unit(benchmark::kMillisecond);

}  // namespace
