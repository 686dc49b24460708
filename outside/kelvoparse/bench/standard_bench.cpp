// Writing and reading the standard file of a 50-space building (target:
// each under 50 ms on one core). Run from the bin folder:
//   TERMOVA_SOURCE_DIR=<source> ./kelvoparse_standard_bench
#include <benchmark/benchmark.h>

#include <sstream>

#include "../tests/standard_support.h"

namespace {

// Fifty boxes on five floors, each with four walls, a roof and a slab.
std::string fiftySpaces() {
    std::string box = stdtest::boxText();
    const std::size_t from = box.find("\"F1\" = FLOOR"), to = box.find("LOADS-REPORT");
    const std::string head = box.substr(0, from), tail = box.substr(to);
    std::ostringstream s;
    s << head;
    for (int f = 0; f < 5; ++f) {
        s << "\"F" << f << "\" = FLOOR Z = " << 12 * f << " FLOOR-HEIGHT = 12 ..\n";
        for (int k = 0; k < 10; ++k) {
            const std::string n = "S" + std::to_string(f) + "-" + std::to_string(k);
            s << "\"" << n << "\" = SPACE SHAPE = BOX X = " << 40 * k << " WIDTH = 40 DEPTH = 25 HEIGHT = 10\n"
              << "   NUMBER-OF-PEOPLE = 10 PEOPLE-SCHEDULE = \"Occ\" LIGHTING-W/AREA = ( 1.5 )\n"
              << "   LIGHTING-SCHEDUL = ( \"Occ\" ) EQUIPMENT-W/AREA = ( 0.75 ) EQUIP-SCHEDULE = ( \"Occ\" ) ..\n";
            for (int v = 1; v <= 4; ++v)
                s << "\"" << n << "-W" << v << "\" = EXTERIOR-WALL CONSTRUCTION = \"Quick\" LOCATION = SPACE-V" << v << " ..\n";
            s << "\"" << n << "-R\" = ROOF CONSTRUCTION = \"Quick\" LOCATION = TOP ..\n";
            s << "\"" << n << "-G\" = UNDERGROUND-FLR CONSTRUCTION = \"Quick\" LOCATION = BOTTOM ..\n";
        }
    }
    s << tail;
    return s.str();
}

void BM_WriteStandardFile(benchmark::State& state) {
    stdtest::BoxRun run(fiftySpaces(), false);
    cindrel::Model* m = cindrel::CurrentModel();
    for (auto _ : state) {
        const int rc = kelvoparse::WriteStandardFiles(*m, run.dir.string() + "/", "box");
        if (rc != 0) state.SkipWithError("the writer failed");
    }
}
BENCHMARK(BM_WriteStandardFile)->Unit(benchmark::kMillisecond);

void BM_ReadStandardFile(benchmark::State& state) {
    stdtest::BoxRun run(fiftySpaces(), false);
    if (run.writeResult != 0) state.SkipWithError("the writer failed");
    for (auto _ : state) {
        state.PauseTiming();
        run.rs = std::make_unique<engine::RunState>(200000);
        run.openUnits();
        state.ResumeTiming();
        std::int32_t status = -1;
        engine::READSF(*run.rs, status);
        if (status != 0) state.SkipWithError("the reader failed");
        state.PauseTiming();
        run.rs->io.closeAll();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadStandardFile)->Unit(benchmark::kMillisecond);

}  // namespace
