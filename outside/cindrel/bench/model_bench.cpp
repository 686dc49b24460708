// Creating 10,000 components with 20 values each, and reading them back.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "cindrel/model.h"

namespace {

std::string Dictionary() {
    // Without the variable the path starts at the working directory. A dictionary that does not
    // load ends the benchmarks with an error.
    const char* bin = std::getenv("TERMOVA_BIN_DIR");
    return std::string(bin ? bin : ".") + "/cindrel-test/CindrelModel.bin";
}

constexpr int kComponents = 10000;
constexpr int kBulk = 7;  // BULK: keywords B1-B20

void Fill(cindrel::Model& m) {
    const int first = m.KeywordIndex(kBulk, "B1");
    for (int i = 0; i < kComponents; ++i) {
        int ref = m.CreateComponent(kBulk, "Bulk " + std::to_string(i));
        // Counts on B1 to B20 having consecutive keyword numbers, so first + 19 is B20.
        for (int k = 0; k < 20; ++k) m.SetNumber(ref, first + k, 0, static_cast<float>(i + k));
    }
}

void BM_CreateAndSet(benchmark::State& state) {
    for (auto _ : state) {
        // The dictionary load and the model's destruction fall within the timed loop, so each pass
        // starts from an empty model.
        auto m = cindrel::Model::Create(Dictionary());
        if (!m) {
            state.SkipWithError("no dictionary");
            return;
        }
        Fill(*m);
        benchmark::DoNotOptimize(m->NumMods());
    }
    // Items are values, 200,000 a pass.
    state.SetItemsProcessed(state.iterations() * kComponents * 20);
}
BENCHMARK(BM_CreateAndSet)->Unit(benchmark::kMillisecond);

void BM_ReadBack(benchmark::State& state) {
    auto m = cindrel::Model::Create(Dictionary());
    if (!m) {
        state.SkipWithError("no dictionary");
        return;
    }
    // Filled before the loop, so only the reads are timed.
    Fill(*m);
    const int first = m->KeywordIndex(kBulk, "B1");
    // Read once components exist. The loop below counts on their references being consecutive from
    // here.
    const int firstRef = m->tables().command(kBulk).firstReference;
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < kComponents; ++i)
            for (int k = 0; k < 20; ++k) sum += m->Get(firstRef + i, first + k, 0).number;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kComponents * 20);
}
BENCHMARK(BM_ReadBack)->Unit(benchmark::kMillisecond);

}  // namespace
