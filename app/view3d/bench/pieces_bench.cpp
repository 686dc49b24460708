// The 3-D objects of a 500-zone tower (50 floors of ten 30 x 30 ft boxes:
// 500 SPACE, 2,000 EXTERIOR-WALL, 1,000 WINDOW) opened as a project: the
// document's Load3DGeometry with the pieces' VTK objects made as the 3-D
// page makes them, and one pick in that scene.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "cindrel/model.h"
#include "document/command_geometry.h"
#include "document/facet_colors.h"
#include "shell/global_ids.h"
#include "tower.h"
#include "view3d/view3d_model.h"
#include "view3d/view_colors.h"
#include "view3d/vtk_piece.h"

#include <vtkCamera.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkRenderer.h>

namespace {

using view3d::Point3;

// The tower with a place for every component: each storey a FLOOR, each
// space a box whose four walls stand on its sides, the first two with a
// 12 x 5 ft window.
std::string PlacedTower() {
    std::string t;
    for (int f = 0; f < 50; ++f) {
        t += "\"Floor " + std::to_string(f + 1) + "\" = FLOOR X = 0 Y = 0 Z = " + std::to_string(10 * f) +
             " FLOOR-HEIGHT = 10 ..\n";
        for (int i = 0; i < 10; ++i) {
            const std::string s = "S" + std::to_string(10 * f + i + 1);
            t += "\"" + s + "\" = SPACE SHAPE = BOX X = " + std::to_string(30 * i) +
                 " Y = 0 WIDTH = 30 DEPTH = 30 HEIGHT = 10 ..\n";
            for (int w = 1; w <= 4; ++w) {
                const std::string wall = s + " W" + std::to_string(w);
                t += "\"" + wall + "\" = EXTERIOR-WALL LOCATION = SPACE-V" + std::to_string(w) + " ..\n";
                if (w <= 2) t += "\"" + wall + " Win\" = WINDOW X = 4 Y = 3 WIDTH = 12 HEIGHT = 5 ..\n";
            }
        }
    }
    return t;
}

// The tower opened once, with floors, spaces, walls and windows shown in 3-D.
struct Setup {
    towerbench::Tower tower{"view3d-bench", false, PlacedTower()};
    std::string error;
    Setup() {
        error = tower.error;
        if (!error.empty()) return;
        const int on = 1;
        for (int kind : {0, 1, 4, 12})
            if (ZIV_SetBDData(shell::OrlimoPropertyID("Project", "Render3DObjtype") + kind, 0, &on, 0, -1, 7) < 0)
                error = "the 3-D kinds could not be stored";
    }
};
Setup& S() {
    static Setup s;
    return s;
}

// A drawn scene: the pieces' VTK objects with the polygons they draw.
struct Scene {
    std::vector<std::unique_ptr<view3d::VtkPiece>> pieces;
    std::vector<std::vector<std::vector<Point3>>> drawn;
    std::vector<bool> primary;
};

// The document's objects, then every piece's outline and fill made from its
// geometry record with the kind's default colours and thickness, as the page
// draws them.
Scene LoadWithActors(shell::CZq2Doc& doc) {
    Scene scene;
    doc.m_3DLoaded = false;
    doc.Load3DGeometry(false);
    const shell::ColorTables& tables = shell::DefaultColorTables();
    for (const auto& object : doc.m_3DObjects) {
        std::vector<std::int32_t> refs;
        std::vector<const std::int32_t*> records;
        std::vector<unsigned> flags;
        const int n = shell::CollectCommandGeometry(object->kind, refs, records, flags, doc.m_render3DMethod == 0);
        for (int i = 0; i < n; ++i) {
            const view3d::PieceGeometry g = view3d::BuildPolygon(records[static_cast<std::size_t>(i)], object->kind,
                                                                 flags[static_cast<std::size_t>(i)]);
            const view3d::PieceColor c = view3d::DefaultPieceColor(object->kind, doc.m_background3D);
            scene.pieces.push_back(std::make_unique<view3d::VtkPiece>(
                g, tables.thickness[static_cast<std::size_t>(object->kind)], view3d::RGB{c.frame.r, c.frame.g, c.frame.b},
                view3d::RGB{c.fill.r, c.fill.g, c.fill.b}, object->hidden));
            scene.drawn.emplace_back();
            for (const auto& polygon : g.polygons) {
                scene.drawn.back().emplace_back();
                for (int id : polygon) scene.drawn.back().back().push_back(g.points[static_cast<std::size_t>(id)]);
            }
            scene.primary.push_back((flags[static_cast<std::size_t>(i)] & shell::GEOFLAG_PRIMARY) != 0);
        }
    }
    return scene;
}

void Load3DGeometryOfTheTowerWithActors(benchmark::State& state) {
    if (!S().error.empty()) {
        state.SkipWithError(S().error.c_str());
        return;
    }
    std::size_t pieces = 0;
    for (auto _ : state) {
        Scene scene = LoadWithActors(*S().tower.doc);
        pieces = scene.pieces.size();
        benchmark::DoNotOptimize(scene.pieces.data());
        // The pieces go outside the timing (a reload's removal of the old
        // scene is not the load).
        state.PauseTiming();
        scene = Scene();
        state.ResumeTiming();
    }
    // 50 floors, 500 spaces, 2,000 walls, 1,000 windows.
    state.counters["pieces"] = static_cast<double>(pieces);
    if (pieces != 3550) state.SkipWithError(("pieces: " + std::to_string(pieces) + ", not 3,550").c_str());
}
BENCHMARK(Load3DGeometryOfTheTowerWithActors)->Unit(benchmark::kMillisecond);

// One pick in the tower's scene, as the page picks: the ray through the
// window's centre against the drawn polygons, nearest first. The camera
// looks at the tower's south face from the south-east, above, fitted.
void PickInTheTower(benchmark::State& state) {
    if (!S().error.empty()) {
        state.SkipWithError(S().error.c_str());
        return;
    }
    const Scene scene = LoadWithActors(*S().tower.doc);
    vtkNew<vtkRenderer> renderer;
    vtkNew<vtkGenericOpenGLRenderWindow> window;
    window->SetSize(800, 600);
    window->AddRenderer(renderer);
    std::vector<view3d::PickablePiece> pickable;
    for (std::size_t i = 0; i < scene.pieces.size(); ++i) {
        renderer->AddActor(scene.pieces[i]->TubeActor());
        if (scene.pieces[i]->FillActor()) renderer->AddActor(scene.pieces[i]->FillActor());
        pickable.push_back({scene.pieces[i].get(), scene.primary[i], &scene.drawn[i]});
    }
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
    state.counters["pieces"] = static_cast<double>(scene.pieces.size());
    state.counters["hits"] = static_cast<double>(hits);
    if (hits == 0) state.SkipWithError("nothing under the window's centre");
}
BENCHMARK(PickInTheTower)->Unit(benchmark::kMillisecond);

}  // namespace
