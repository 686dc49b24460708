// The colours of a 500-zone tower's 3,500 pieces (500 footprints, 2,000
// exterior walls of 100 constructions, 1,000 windows) applied by
// construction, and the store of a project's colour schemes and light sets
// with 100 constructions, through the building database. Run from the
// build's program folder (or with TERMOVA_BIN_DIR set): it reads Orlimo.bin.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "document/facet_colors.h"
#include "orlimo/orlimo.h"
#include "view3d/view_colors.h"

namespace {

std::vector<std::string> Constructions() {
    std::vector<std::string> names;
    for (int i = 0; i < 100; ++i) names.push_back("Construction " + std::to_string(i));
    return names;
}

bool OpenDatabase() {
    const char* bin = std::getenv("TERMOVA_BIN_DIR");
    if (ZIV_InitOrlimo((std::string(bin ? bin : ".") + "/Orlimo.bin").c_str(), 1) != 1) return false;
    shell::CreateMissingFacetColorObjects();
    return true;
}

const double kLights[5] = {1, 0.4, 0.4, 0.4, 0.4};

void ApplyByConstruction(benchmark::State& state) {
    if (!OpenDatabase()) {
        state.SkipWithError("no Orlimo.bin");
        return;
    }
    const std::vector<std::string> names = Constructions();
    shell::StoreFacetColorSettings(shell::DefaultColorTables(), kLights, names, {"Glass"});
    std::vector<view3d::PieceRef> pieces;
    int reference = 1;
    for (int s = 0; s < 500; ++s) {
        pieces.push_back({1, reference++});
        for (int w = 0; w < 4; ++w) pieces.push_back({4, reference++});
        for (int w = 0; w < 2; ++w) pieces.push_back({12, reference++});
    }
    // The name the data model would give: each wall one of the 100.
    const view3d::PieceKeyName keyName = [&names](const view3d::PieceRef& p, const char*) {
        return names[static_cast<std::size_t>(p.reference) % names.size()];
    };
    const view3d::ParentPiece parent = [](const std::vector<view3d::PieceRef>&, int) { return -1; };
    view3d::FacetState s = view3d::InitialFacetState();
    s.options[0] = 1;
    std::vector<view3d::PieceColor> colors(pieces.size());
    for (auto _ : state) {
        view3d::ApplyFacetColors(s, 0, pieces, colors, 55, keyName, parent);
        benchmark::DoNotOptimize(colors.data());
    }
    state.counters["pieces"] = static_cast<double>(pieces.size());
    ZIV_CloseOrlimo();
}
BENCHMARK(ApplyByConstruction)->Unit(benchmark::kMillisecond);

void StoreWith100Constructions(benchmark::State& state) {
    if (!OpenDatabase()) {
        state.SkipWithError("no Orlimo.bin");
        return;
    }
    const std::vector<std::string> names = Constructions();
    for (auto _ : state) shell::StoreFacetColorSettings(shell::DefaultColorTables(), kLights, names, {"Glass"});
    ZIV_CloseOrlimo();
}
BENCHMARK(StoreWith100Constructions)->Unit(benchmark::kMillisecond);

}  // namespace
