// Writing and reading a project of 2,000 objects with 50 values each.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "orlimo/orlimo.h"

namespace {

// Sets up the project both benchmarks use: one class with 50 properties, then 2,000 objects with
// every property filled, 100,000 values in all.
void Build() {
    std::string source = "class Item 1\n";
    // Types cycle with p: 1 is real, 2 integer, 3 text. The branches that set the values below
    // repeat this rule, so both must change together.
    for (int p = 1; p <= 50; ++p)
        source += "  " + std::to_string(p) + " P" + std::to_string(p) + (p % 3 == 0 ? " text\n" : p % 3 == 1 ? " real\n" : " integer\n");
    source += "end\n";
    orlimo::Definition def;
    std::string error;
    def.parseSource(source, "bench.odl", error);
    def.finish(error);
    orlimo::InitFromDefinition(def);
    for (int o = 0; o < 2000; ++o) {
        ZIV_CreateObject(1, ("Object " + std::to_string(o)).c_str());
        for (int p = 1; p <= 50; ++p) {
            // The id depends on the property alone (p = 7 gives 1007000 for every object), so
            // values are set right after their object is created.
            long id = 1000000L + p * 1000L;
            if (p % 3 == 0) {
                std::string t = "text value " + std::to_string(o * 50 + p);
                ZIV_SetBDData(id, orlimo::kText, t.c_str());
            } else if (p % 3 == 1) {
                float f = static_cast<float>(o) + p * 0.25f;
                ZIV_SetBDData(id, orlimo::kReal, &f);
            } else {
                // The largest product is 1999 * 50 = 99950, well within an int.
                int i = o * p;
                ZIV_SetBDData(id, orlimo::kInteger, &i);
            }
        }
    }
}

const char* kFile = "/tmp/orlimo-bench.zq2";

void BM_WriteProject(benchmark::State& state) {
    // Runs before the timed loop, so only the writing is measured.
    Build();
    for (auto _ : state) benchmark::DoNotOptimize(ZIV_WriteProjectFile(kFile, 1));
}
BENCHMARK(BM_WriteProject)->Unit(benchmark::kMillisecond);

void BM_ReadProject(benchmark::State& state) {
    Build();
    // Writes its own input, so this benchmark also works when run alone.
    ZIV_WriteProjectFile(kFile, 1);
    for (auto _ : state) benchmark::DoNotOptimize(ZIV_ReadProjectFile(kFile, 1));
    // Removed only after the loop, because each iteration reads the same file.
    std::remove(kFile);
}
BENCHMARK(BM_ReadProject)->Unit(benchmark::kMillisecond);

}  // namespace
