// Benchmark of the wizard geometry, one core: the perimeter-and-core zoning
// of a custom outline of 100 vertices, and the shell records of 10 shells of
// 10 floor groups each (the box of examples/wizard/sd-box.zqt copied, ten
// storeys without floor multipliers, a prefix each); door and window placement
// on 2,000 facets of the box's shell (400 per direction, 10-60 ft, one 3-ft
// door per direction, 30 % glass of 6-ft windows), and reading a file of 100
// glazing reports (the synthetic triple glazing) with each one's checks.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "bricolar/facets.h"
#include "bricolar/glazing_report.h"
#include "bricolar/shells.h"
#include "bricolar/wizard_dictionary.h"
#include "orlimo/orlimo.h"
#include "orlimo/zoning.h"

namespace {

using namespace bricolar;

// Times the wizard geometry and the glazing report reader. The three geometry benchmarks start
// with LoadBox, then write their own inputs over the sample project through ids taken from Wiz(),
// which are usable only once LoadBox has succeeded. Those edits are made before the loop, so the
// loop measures zoning, shell records or placement alone. The report benchmark uses no project and
// works on text held in memory. Except for placement, each pass checks its result and marks the
// run as failed when the counts are off.
std::string Env(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v ? v : fallback;
}

// Works in a fixed order: reset the dictionary, open the definition, read the project, then make
// sure the dictionary is loaded. It stops at the first step that fails, and callers must then skip
// the run, since the ids they need may not be set.
bool LoadBox() {
    bricolar::test::ResetWizardDictionary();
    if (ZIV_InitOrlimo((Env("TERMOVA_BIN_DIR", ".") + "/Orlimo.bin").c_str(), 1) != 1) return false;
    if (ZIV_ReadProjectText((Env("TERMOVA_SOURCE_DIR", "..") + "/examples/wizard/sd-box.zqt").c_str()) != 1)
        return false;
    std::string error;
    return EnsureWizardDictionary(&error) == 1;
}

void ZoningOfAHundredVertexOutline(benchmark::State& state) {
    if (!LoadBox()) {
        state.SkipWithError("no definition or fixture");
        return;
    }
    const auto& S = Wiz().ShellWiz;
    // Selects the first shell, because the writes that follow name no object.
    ZIV_SetActiveObjectIndex(S.type, 0);
    int custom = 999, count = 100, pattern = 1;
    float depth = 10;
    // The second argument has to agree with the pointer passed: in this file 0 goes with an int, 1
    // with a float and 3 with text.
    ZIV_SetBDData(S.Footprint, 0, &custom);
    ZIV_SetBDData(S.NumFloorVertices, 0, &count);
    ZIV_SetBDData(S.ZoningPattern, 0, &pattern);
    ZIV_SetBDData(S.PerimDepth, 1, &depth);
    // The vertices lie counterclockwise on an ellipse centred at (200, 200) with half-axes 150 and
    // 100: i = 0 gives (350, 200) and i = 25 gives (200, 300). Dividing by count leaves the last
    // point one step short of the first, so no vertex is doubled. Coordinates go to consecutive
    // ids from FloorVertX and FloorVertY.
    for (int i = 0; i < count; ++i) {
        const double a = 2 * 3.14159265358979 * i / count;
        float x = static_cast<float>(200 + 150 * std::cos(a)), y = static_cast<float>(200 + 100 * std::sin(a));
        ZIV_SetBDData(S.FloorVertX + i, 1, &x);
        ZIV_SetBDData(S.FloorVertY + i, 1, &y);
    }
    CZoningResult result;
    for (auto _ : state) {
        const int ok = ZIV_PerformZoning(&result, S.X, S.Y, S.Footprint, S.PerimDepth, S.MinSpaceArea, S.ZoningPattern,
                                         1, S.NumFloorVertices, S.FloorVertX, S.FloorVertY, 0, 1);
        // An outline of 100 edges should give 100 perimeter zones and one core, hence 101.
        if (!ok || result.NumZones() != 101) state.SkipWithError(result.error.c_str());
        benchmark::DoNotOptimize(result.polygons.data());
    }
    ZIV_CloseOrlimo();
}
BENCHMARK(ZoningOfAHundredVertexOutline)->Unit(benchmark::kMillisecond);

void TenShellsOfTenFloorGroups(benchmark::State& state) {
    if (!LoadBox()) {
        state.SkipWithError("no definition or fixture");
        return;
    }
    const auto& S = Wiz().ShellWiz;
    ZIV_SetActiveObjectIndex(S.type, 0);
    int floors = 10;
    // Set on the first shell before it is copied, so that the copies carry the ten floors too.
    ZIV_SetBDData(S.FlrsAboveGrade, 0, &floors);
    ZIV_SetBDData(S.NamePrefix, 3, "S0");
    // Makes objects 1 to 9, named "Shell 2" to "Shell 10". Name and prefix are written after the
    // copy so that they hold whatever the copy brought over; the prefixes S0 to S9 keep the shells
    // apart.
    for (int k = 1; k < 10; ++k) {
        const std::string name = "Shell " + std::to_string(k + 1);
        ZIV_CreateObject(S.type, name.c_str());
        ZIV_CopyComponent(S.type, k, 0);
        ZIV_SetActiveObjectIndex(S.type, k);
        ZIV_SetBDData(S.Name, 3, name.c_str());
        ZIV_SetBDData(S.NamePrefix, 3, ("S" + std::to_string(k)).c_str());
    }
    CVetraShellInfoArray shells;
    std::string messages;
    for (auto _ : state) {
        // The string is shared by all passes and has to be emptied, or an error would show text
        // from earlier ones.
        messages.clear();
        const int n = shells.InitShellInfoArray(1, messages, 1);
        // Looking at the last shell as well as the count shows that the floor setting reached the
        // copies.
        if (n != 10 || shells.GetShell(9)->floorGroups.Count() != 10) state.SkipWithError(messages.c_str());
    }
    ZIV_CloseOrlimo();
}
BENCHMARK(TenShellsOfTenFloorGroups)->Unit(benchmark::kMillisecond);

void DoorAndWindowPlacementOf2000Facets(benchmark::State& state) {
    if (!LoadBox()) {
        state.SkipWithError("no definition or fixture");
        return;
    }
    const auto& S = Wiz().ShellWiz;
    ZIV_SetActiveObjectIndex(S.type, 0);
    for (long id : {S.NumExtDoors1, S.NumExtDoors2, S.NumExtDoors3, S.NumExtDoors4, S.NumExtDoors5}) {
        int one = 1;
        ZIV_SetBDData(id + 1, 0, &one);
    }
    for (long id : {S.PercentGlass1, S.PercentGlass2, S.PercentGlass3, S.PercentGlass4, S.PercentGlass5}) {
        float thirty = 30;
        ZIV_SetBDData(id + 1, 1, &thirty);
    }
    int floors = 3;
    ZIV_SetBDData(S.FlrsAboveGrade, 0, &floors);
    for (auto _ : state) {
        // Placement stores its windows on the facets, so each pass needs a new list. Building its
        // 2,000 facets is therefore timed too.
        CZqWizFacetList list;
        for (int i = 0; i < 2000; ++i) {
            // Direction and width cycle with lengths 5 and 51, which share no factor, so each
            // direction meets all widths from 10 to 60. Facet 57, for example, goes to direction 2
            // with width 16.
            const int d = i % 5;
            CZqWizFacet* f = list.AddFacet(i, 0, d, 10.0f + static_cast<float>(i % 51), 9, 0, 0, 1, 0, 0);
            // The same facet pointer is filed under its direction, so the list and the direction
            // refer to one record.
            list.m_directions[d].AddFacet(f);
        }
        Dmil_CalculateDoorPlacement(&list, 0);
        Dmil_CalculateWindowPlacement(&list, 0);
        benchmark::DoNotOptimize(list.m_facets.back()->m_windows.size());
    }
    ZIV_CloseOrlimo();
}
BENCHMARK(DoorAndWindowPlacementOf2000Facets)->Unit(benchmark::kMillisecond);

void ReadingAndCheckingAHundredReports(benchmark::State& state) {
    std::ifstream in(Env("TERMOVA_SOURCE_DIR", "..") + "/bricolar/tests/data/glazing/triple-601.txt");
    std::stringstream one;
    // If the file cannot be opened nothing is copied, text stays empty, and the count of 100 below
    // cannot be reached.
    one << in.rdbuf();
    std::string text;
    for (int i = 0; i < 100; ++i) text += one.str();
    for (auto _ : state) {
        CGlazingReportReader reader;
        reader.OpenText(text);
        int good = 0;
        while (!reader.AtEnd()) {
            CZqGlazingSystem g;
            std::vector<std::string> lines, messages;
            // The && lets only a report that was read go on to validation. The system, lines and
            // messages are new for each report, so nothing carries over from the one before.
            if (reader.ReadGlazingReport(&g, &lines, &messages, 1, false, false) && ValidateGlazingSystem(g, &messages))
                ++good;
        }
        if (good != 100) state.SkipWithError("a report was refused");
    }
}
BENCHMARK(ReadingAndCheckingAHundredReports)->Unit(benchmark::kMillisecond);

}  // namespace
