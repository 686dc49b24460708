// A floor of 500 box spaces (a 25 x 20 grid of 20 x 20 ft) with 1,000
// exterior and 500 interior walls and 1,000 windows: the plan's objects
// built from its geometry records, and the records recalculated; the 2-D
// view's floor plan of it drawn into 1600 x 1000 (hit regions made), and a
// shape-face paint during a drag through the buffer over a drawing of
// 20,000 segments.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <filesystem>
#include <fstream>
#include <memory>
#include <QImage>
#include <QTreeWidget>
#include <cmath>
#include <QPainter>
#include <string>
#include <unistd.h>

#include "cindrel/model.h"
#include "cindrel/reader.h"
#include "document/command_geometry.h"
#include "cadmesh/autocad_data.h"
#include "document/zq2_doc.h"
#include "geometry/geo_data.h"
#include "geometry/view_2d_geometry.h"
#include "geometry/geometry_dialogs.h"
#include "geometry/kv_polygon.h"
#include "geometry/ctrl_floor_plan.h"
#include "geometry/dlg_custom_door_win.h"
#include "geometry/view_door_win.h"
#include "bricolar/wizard_dictionary.h"
#include "shell/app_context.h"
#include "util/shared_gdi.h"
#include "util/active_object.h"
#include "keyloom/keyloom.h"
#include "orlimo/orlimo.h"
#include "screens/bound_controls.h"
#include <QMouseEvent>

namespace {

std::string ProgramFolder() {
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    std::string self = n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string("./x");
    return self.substr(0, self.rfind('/') + 1);
}

std::string Floor() {
    std::string t = "INPUT Vetra INPUT-UNITS ENGLISH ..\n\"Q\" = CONSTRUCTION TYPE = U-VALUE U-VALUE = 0.1 ..\n"
                    "\"G\" = GLASS-TYPE SHADING-COEF = 1 ..\n\"F1\" = FLOOR FLOOR-HEIGHT = 12 ..\n";
    for (int i = 0; i < 25; ++i)
        for (int j = 0; j < 20; ++j) {
            const std::string s = "S" + std::to_string(i) + "-" + std::to_string(j);
            t += "\"" + s + "\" = SPACE SHAPE = BOX X = " + std::to_string(20 * i) + " Y = " + std::to_string(20 * j) +
                 " WIDTH = 20 DEPTH = 20 HEIGHT = 10 ..\n";
            for (int v : {1, 2}) {
                t += "\"" + s + "-V" + std::to_string(v) + "\" = EXTERIOR-WALL CONSTRUCTION = \"Q\" LOCATION = SPACE-V" + std::to_string(v) + " ..\n";
                t += "\"" + s + "-W" + std::to_string(v) + "\" = WINDOW GLASS-TYPE = \"G\" X = 4 Y = 3 WIDTH = 12 HEIGHT = 5 ..\n";
            }
            t += "\"" + s + "-I\" = INTERIOR-WALL CONSTRUCTION = \"Q\" LOCATION = SPACE-V3 ..\n";
        }
    return t + "END ..\n";
}

struct Setup {
    std::string error;
    Setup() {
        const auto dir = std::filesystem::temp_directory_path() / ("plan-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "floor.inp", std::ios::binary) << Floor();
        cindrel::ReadOptions o;
        cindrel::ReadResult r;
        auto m = cindrel::ReadModel(ProgramFolder() + "VetraKey.bin", (dir / "floor.inp").string(), o, &r);
        std::filesystem::remove_all(dir);
        if (!m) {
            error = "the floor did not read";
            return;
        }
        shell::InstallGeometryRecords();
        cindrel::InstallModel(std::move(m));
        cindrel::CurrentModel()->RecalculateGeometry(0);
    }
};

// The widgets' application, offscreen.
QApplication& App() {
    static int argc = 1;
    static char name[] = "app_geometry_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}
Setup& S() {
    static Setup s;
    return s;
}

void BM_BuildPlanObjects500Spaces(benchmark::State& state) {
    if (!S().error.empty()) {
        state.SkipWithError(S().error.c_str());
        return;
    }
    std::size_t walls = 0;
    for (auto _ : state) {
        auto floors = shell::BuildFloorObjects();
        walls = 0;
        for (const auto& s : floors.front()->children) walls += s->children.size();
        benchmark::DoNotOptimize(floors);
    }
    state.counters["walls"] = static_cast<double>(walls);
}
BENCHMARK(BM_BuildPlanObjects500Spaces)->Unit(benchmark::kMillisecond);

void BM_RecalculateGeometryRecords500Spaces(benchmark::State& state) {
    if (!S().error.empty()) {
        state.SkipWithError(S().error.c_str());
        return;
    }
    int records = 0;
    for (auto _ : state) records = cindrel::CurrentModel()->RecalculateGeometry(0);
    state.counters["records"] = records;
}
BENCHMARK(BM_RecalculateGeometryRecords500Spaces)->Unit(benchmark::kMillisecond);

// The document with the floor's plan objects and the module 1 page of it.
struct ViewSetup {
    shell::CZq2Doc doc;
    std::unique_ptr<view2d::CView2DGeometry> view;
    CAutoCadData drawing;
    std::string error;
    ViewSetup() {
        App();
        if (!S().error.empty()) {
            error = S().error;
            return;
        }
        doc.Load2DGeometry(false);
        shell::g_nInputModule = 1;
        view = std::make_unique<view2d::CView2DGeometry>(&doc);
        view->resize(1600, 1000);
        // 20,000 segments: 200 rows of 100 lines across the floor.
        std::string dxf = "0\nSECTION\n2\nENTITIES\n";
        for (int i = 0; i < 200; ++i)
            for (int j = 0; j < 100; ++j)
                dxf += "0\nLINE\n8\nL\n10\n" + std::to_string(5 * j) + "\n20\n" + std::to_string(2 * i) + "\n11\n" +
                       std::to_string(5 * j + 4) + "\n21\n" + std::to_string(2 * i + 1) + "\n";
        dxf += "0\nENDSEC\n0\nEOF\n";
        const auto path = std::filesystem::temp_directory_path() / ("plan-bench-" + std::to_string(::getpid()) + ".dxf");
        std::ofstream(path, std::ios::binary) << dxf;
        if (!drawing.ReadFile(path.string(), "Lines")) error = drawing.Error();
        std::filesystem::remove(path);
    }
};
ViewSetup& V() {
    static ViewSetup v;
    return v;
}

void BM_DrawFloorPlan2000Polygons1600x1000(benchmark::State& state) {
    if (!V().error.empty()) {
        state.SkipWithError(V().error.c_str());
        return;
    }
    view2d::CView2DGeometry& view = *V().view;
    for (auto _ : state) {
        QImage image = view.RenderFace();
        benchmark::DoNotOptimize(image);
    }
    state.counters["hitRegions"] = V().doc.m_floors.front()->children.front()->hitRegion.isEmpty() ? 0 : 1;
}
BENCHMARK(BM_DrawFloorPlan2000Polygons1600x1000)->Unit(benchmark::kMillisecond);

void BM_BufferedShapePaintOver20000Segments(benchmark::State& state) {
    if (!V().error.empty()) {
        state.SkipWithError(V().error.c_str());
        return;
    }
    view2d::CView2DGeometry& view = *V().view;
    view.OnCommand(view2d::kShapeMode);
    view.UseDrawing(&V().drawing);
    QImage target(view.viewport()->size(), QImage::Format_RGB32);
    {
        QPainter first(&target);
        view.DrawShape(first);  // the fit
    }
    view.m_dragging = true;
    for (auto _ : state) {
        QPainter p(&target);
        view.DrawShapeBuffered(p);
    }
    view.m_dragging = false;
    state.counters["segments"] = 20000;
}
BENCHMARK(BM_BufferedShapePaintOver20000Segments)->Unit(benchmark::kMillisecond);

// One drag step of a vertex of a 120-vertex outline: the pointer's move
// (snapped by all three codes: the 20,000-segment drawing's vertices, the
// other 499 spaces' vertices, the grid) and the buffered repaint of the
// shape face with the drawing under it.
void BM_DragStepOf120VertexPolygon(benchmark::State& state) {
    if (!V().error.empty()) {
        state.SkipWithError(V().error.c_str());
        return;
    }
    static const bool database = [] {
        if (ZIV_InitOrlimo((ProgramFolder() + "Orlimo.bin").c_str(), 1) != 1) return false;
        screens::InstallNavBarDataEdits();
        return ZIV_CreateObject(ZIV_GetDBComponentID("Project"), "Bench") != nullptr;
    }();
    if (!database) {
        state.SkipWithError("the building database did not load");
        return;
    }
    view2d::CView2DGeometry& view = *V().view;
    view.show();
    cindrel::Model& m = *cindrel::CurrentModel();
    const int space = m.NameToReference("S12-10");
    util::SetActiveDataObject(1, m.CommandOfReference(space), space, nullptr, 0);
    view.OnCommand(view2d::kShapeMode);
    view.RenderFace();
    if (!view.OnCommand(view2d::kEdit) || !view.EditPolygon()) {
        state.SkipWithError("editing did not start");
        return;
    }
    view.UseDrawing(&V().drawing);
    view.SetSnapOrder(1, 2, 3);
    view2d::CKvPolygon& p = *view.EditPolygon();
    // 120 vertices on a circle inside the space (240..260, 200..220).
    p.m_nNumVertices = 0;
    for (int i = 0; i < 120; ++i) {
        const double a = 2 * 3.14159265358979323846 * i / 120;
        p.AppendVertex(static_cast<float>(250 + 9 * std::cos(a)), static_cast<float>(210 + 9 * std::sin(a)));
    }
    p.SelectVertex(0);
    view.RenderFace();
    QPoint at;
    {
        view2d::ViewStateScope scope(view.State());
        at = QPoint(view2d::DiagXToWnd(p.m_vertices[0].x), view2d::DiagYToWnd(p.m_vertices[0].y));
    }
    QWidget* vp = view.viewport();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &press);
    int step = 0;
    for (auto _ : state) {
        const QPoint to = at + QPoint(1 + step % 20, step % 7);
        ++step;
        QMouseEvent move(QEvent::MouseMove, QPointF(to), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &move);
        vp->repaint();
    }
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &release);
    state.counters["vertices"] = p.m_nNumVertices;
    state.counters["snapped"] = view.SnapOrder(0) == 1 ? 1 : 0;
    view.UseDrawing(nullptr);
    view.EndPolygonEditing(false, false, nullptr);
}
BENCHMARK(BM_DragStepOf120VertexPolygon)->Unit(benchmark::kMillisecond);

// The crossing test of a convex 120-gon: no pair crosses, so every pair of
// segments sharing no vertex is tested (the worst case).
void BM_HasCrossingSegments120Vertices(benchmark::State& state) {
    view2d::CKvPolygon polygon;
    for (int i = 0; i < 120; ++i) {
        const double a = 2 * 3.14159265358979323846 * i / 120;
        polygon.AppendVertex(static_cast<float>(100 * std::cos(a)), static_cast<float>(100 * std::sin(a)));
    }
    bool crossing = false;
    for (auto _ : state) {
        crossing = polygon.HasCrossingSegments(true, 0, 0, -1);
        benchmark::DoNotOptimize(crossing);
    }
    state.counters["crossing"] = crossing ? 1 : 0;
}
BENCHMARK(BM_HasCrossingSegments120Vertices)->Unit(benchmark::kMicrosecond);

// "Geometry Listing" of the 500-space floor: the dialog made and its list
// filled (offscreen).
void BM_GeometryListing500Spaces(benchmark::State& state) {
    App();
    util::SetMeasuredFont(16, 7);  // the design font's layout units
    if (!S().error.empty()) {
        state.SkipWithError(S().error.c_str());
        return;
    }
    int rows = 0;
    for (auto _ : state) {
        view2d::CDlgGeometryList dialog;
        rows = dialog.List()->topLevelItemCount();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_GeometryListing500Spaces)->Unit(benchmark::kMillisecond);


// --- the wizard footprint control and the elevation view ----------------------------------

// A wizard shell in the building database: footprint 999 of 120 vertices on
// a circle of radius 50 ft, cut into 50 pie zones about the centre (their
// vertices stored as the zoning stores them); one storey.
bool WizardShell() {
    static const bool ok = [] {
        if (ZIV_InitOrlimo((ProgramFolder() + "Orlimo.bin").c_str(), 1) != 1) return false;
        bricolar::test::ResetWizardDictionary();
        if (!ZIV_CreateObject(ZIV_GetDBComponentID("MainWiz"), "W") ||
            !ZIV_CreateObject(ZIV_GetDBComponentID("ShellWiz"), "S") || !bricolar::EnsureWizardDictionary(nullptr))
            return false;
        const auto& S = bricolar::Wiz().ShellWiz;
        auto setI = [](long id, int v) { ZIV_SetBDData(id, orlimo::kInteger, &v); };
        auto setF = [](long id, float v) { ZIV_SetBDData(id, orlimo::kReal, &v); };
        setI(S.Footprint, 999);
        setI(S.NumFloorVertices, 120);
        setI(S.FlrsAboveGrade, 1);
        setF(S.FlrToFlr, 13);
        setF(S.FlrToCeiling, 9);
        for (int i = 0; i < 120; ++i) {
            const double a = 2 * 3.14159265358979323846 * i / 120;
            setF(S.FloorVertX + i, static_cast<float>(50 + 50 * std::cos(a)));
            setF(S.FloorVertY + i, static_cast<float>(50 + 50 * std::sin(a)));
        }
        setI(S.NumZones, 50);
        int k = 0;
        setI(S.FirstVertIdx, 0);
        for (int z = 0; z < 50; ++z) {
            const int a = z * 120 / 50, b = (z + 1) * 120 / 50;
            setF(S.ZoneVertX + k, 50);
            setF(S.ZoneVertY + k, 50);
            ++k;
            for (int i = a; i <= b; ++i) {
                float x = 0, y = 0;
                ZIV_SetDataFloat(S.FloorVertX + i % 120, &x, 0, 0, -1);
                ZIV_SetDataFloat(S.FloorVertY + i % 120, &y, 0, 0, -1);
                setF(S.ZoneVertX + k, x);
                setF(S.ZoneVertY + k, y);
                ++k;
            }
            setI(S.FirstVertIdx + z + 1, k);
        }
        return true;
    }();
    return ok;
}

// The facets of the pie zones: one per outline edge, ending at the edge's
// second vertex.
void PieFacets(view2d::CZqFacetLevels& levels) {
    levels.DeleteFacets();
    for (int z = 0; z < 50; ++z) {
        const int a = z * 120 / 50, b = (z + 1) * 120 / 50;
        for (int i = a; i < b; ++i) {
            auto f = std::make_unique<view2d::stExteriorFacet>();
            const double a0 = 2 * 3.14159265358979323846 * i / 120, a1 = 2 * 3.14159265358979323846 * (i + 1) / 120;
            f->parentZoneIndex = z;
            f->segmentNumber = i - a + 1;
            f->startX = static_cast<float>(50 + 50 * std::cos(a0));
            f->startY = static_cast<float>(50 + 50 * std::sin(a0));
            f->endX = static_cast<float>(50 + 50 * std::cos(a1));
            f->endY = static_cast<float>(50 + 50 * std::sin(a1));
            f->height = 9;
            levels.m_facets[0].push_back(std::move(f));
        }
    }
}

// The footprint control's paint with its facet lines' window coordinates
// and hit regions made again every time (the rebuild flag set).
void BM_FootprintControlPaint120Vertices50Zones(benchmark::State& state) {
    App();
    if (!WizardShell()) {
        state.SkipWithError("the building database did not load");
        return;
    }
    util::SetMeasuredFont(16, 7);
    QWidget parent;
    parent.resize(400, 400);
    auto* plan = new view2d::CZqCtrlFloorPlan(&parent);
    view2d::FloorPlanDefinition def;
    plan->CreateFromDefinition(&parent, def, QColor(240, 240, 240), 1);
    PieFacets(*plan);
    QImage image(plan->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        plan->Rebuild();
        plan->render(&image);
    }
    state.counters["facets"] = plan->NumFacets(0);
    state.counters["regions"] = plan->Region(119).isEmpty() ? 0 : 120;
}
BENCHMARK(BM_FootprintControlPaint120Vertices50Zones)->Unit(benchmark::kMillisecond);

// One drag step of an opening in the elevation of a facet holding 40: the
// move clamped at the facet's end, the dialog's fields loaded, the view
// repainted at once.
void BM_ElevationDragStep40Openings(benchmark::State& state) {
    App();
    if (!WizardShell()) {
        state.SkipWithError("the building database did not load");
        return;
    }
    util::SetMeasuredFont(16, 7);
    view2d::CDlgCustomDoorWin dialog(nullptr, QStringLiteral("Bench"), nullptr);
    dialog.resize(1000, 700);
    dialog.show();
    view2d::CZqCtrlFloorPlan& plan = *dialog.FloorPlan();
    PieFacets(plan);
    view2d::stExteriorFacet& f = *plan.Facet(0, 0);
    for (int i = 0; i < 40; ++i) {
        auto o = std::make_unique<view2d::stExteriorDoorWindow>();
        o->position = static_cast<float>(i);
        o->width = 0.8f;
        o->height = 4;
        o->sill = 3;
        o->glassTypeIndex = 0;
        f.openings.push_back(std::move(o));
    }
    QApplication::processEvents();
    dialog.OnFacetChanged();
    view2d::CViewDoorWinPlacement& view = *dialog.View();
    QApplication::processEvents();
    f.length = 40;  // the control's first paint measured the pie's short edge
    view.viewport()->repaint();
    view2d::CViewDoorWinPlacement::SetCursorPos() = [](const QPoint&) {};
    QWidget* vp = view.viewport();
    const QPoint at = view.RegionOf(39).center();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &press);
    int step = 0;
    for (auto _ : state) {
        // Back and forth past the facet's end: every other step clamps.
        const QPoint to = at + QPoint(step % 2 ? -30 : 30, 0);
        ++step;
        QMouseEvent move(QEvent::MouseMove, QPointF(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &move);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &release);
    state.counters["openings"] = static_cast<double>(f.openings.size());
    // The dragged opening ends on the facet's end after a step to the right.
    state.counters["right_edge"] = f.openings[39]->position + f.openings[39]->width;
}
BENCHMARK(BM_ElevationDragStep40Openings)->Unit(benchmark::kMillisecond);

}  // namespace
