// Benchmark of the wizard geometry, one core: the perimeter-and-core zoning
// of a custom outline of 100 vertices, and the shell records of 10 shells of
// 10 floor groups each (the box of examples/wizard/sd-box.zqt copied, ten
// storeys without floor multipliers, a prefix each).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "bricolar/shells.h"
#include "bricolar/wizard_dictionary.h"
#include "orlimo/orlimo.h"
#include "orlimo/zoning.h"

namespace {

using namespace bricolar;

std::string Env(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v ? v : fallback;
}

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
    ZIV_SetActiveObjectIndex(S.type, 0);
    int custom = 999, count = 100, pattern = 1;
    float depth = 10;
    ZIV_SetBDData(S.Footprint, 0, &custom);
    ZIV_SetBDData(S.NumFloorVertices, 0, &count);
    ZIV_SetBDData(S.ZoningPattern, 0, &pattern);
    ZIV_SetBDData(S.PerimDepth, 1, &depth);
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
    ZIV_SetBDData(S.FlrsAboveGrade, 0, &floors);
    ZIV_SetBDData(S.NamePrefix, 3, "S0");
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
        messages.clear();
        const int n = shells.InitShellInfoArray(1, messages, 1);
        if (n != 10 || shells.GetShell(9)->floorGroups.Count() != 10) state.SkipWithError(messages.c_str());
    }
    ZIV_CloseOrlimo();
}
BENCHMARK(TenShellsOfTenFloorGroups)->Unit(benchmark::kMillisecond);

}  // namespace
