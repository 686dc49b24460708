// Writing and reading the standard file of a 50-space building (target:
// each under 50 ms on one core). Run from the bin folder:
//   TERMOVA_SOURCE_DIR=<source> ./kelvoparse_standard_bench
#include <benchmark/benchmark.h>

#include <sstream>

#include "../tests/standard_support.h"
#include "engine/plant.h"
#include "engine/sys/hvac.h"
#include "hvac_fixture.h"
#include "kelvoparse/control.h"

namespace {

// Fifty boxes on five floors, each with four walls, a roof and a slab.
std::string fiftySpaces() {
    std::string box = stdtest::boxText();
    // Keeps everything before the sample's first floor and everything from LOADS-REPORT on. The
    // floor, spaces and surfaces between the two marks are replaced by the generated ones, so the
    // schedules and constructions named below have to come from the kept head.
    const std::size_t from = box.find("\"F1\" = FLOOR"), to = box.find("LOADS-REPORT");
    const std::string head = box.substr(0, from), tail = box.substr(to);
    std::ostringstream s;
    s << head;
    for (int f = 0; f < 5; ++f) {
        s << "\"F" << f << "\" = FLOOR Z = " << 12 * f << " FLOOR-HEIGHT = 12 ..\n";
        for (int k = 0; k < 10; ++k) {
            const std::string n = "S" + std::to_string(f) + "-" + std::to_string(k);
            // X grows by the box width, so the ten spaces of a floor stand side by side from 0 to
            // 400 ft without overlapping.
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

// The same building with ten VAVS systems of five zones each.
std::string fiftyZones() {
    std::string text = fiftySpaces();
    std::ostringstream s;
    s << "\"Cap\" = CURVE-FIT TYPE = QUADRATIC INPUT-TYPE = COEFFICIENTS COEFFICIENTS = ( 0.8 0.25 -0.05 ) ..\n";
    for (int y = 0; y < 10; ++y) {
        s << "\"V" << y << "\" = SYSTEM TYPE = VAVS SUPPLY-FLOW = 5000 COOL-CAP-FT = \"Cap\" FAN-SCHEDULE = \"Occ\" ..\n";
        for (int z = 0; z < 5; ++z) {
            // Numbers the zones 0 to 49 across the systems and turns that number back into a space
            // name: y = 3, z = 2 gives k = 17, which is space S1-7. Each space thus gets exactly
            // one zone.
            const int k = 5 * y + z;
            s << "\"Z" << k << "\" = ZONE SPACE = \"S" << k / 10 << "-" << k % 10 << "\" COOL-TEMP-SCH = \"Occ\" ..\n";
        }
    }
    // The curve, systems and zones go in just before LOADS-REPORT, after the spaces that the zones
    // refer to.
    const std::size_t at = text.find("LOADS-REPORT");
    return text.insert(at, s.str());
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
        // Each pass reads into a fresh run state with newly opened units, because the previous
        // pass has used up its state and closed its files. This preparation is kept out of the
        // measured time.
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

// The air-side part alone: written from the model, then read by READSS
// (with a design file of fifty spaces).
void BM_AirsidePart(benchmark::State& state) {
    stdtest::BoxRun run(fiftyZones(), false);
    if (run.writeResult != 0) state.SkipWithError("the writer failed");
    cindrel::Model* m = cindrel::CurrentModel();
    hvactest::Building b;
    // Has to agree with the fifty spaces of the model text, since the design file stands in for
    // the loads results of the same building.
    b.spaces = 50;
    const auto design = hvactest::designFile(b);
    for (auto _ : state) {
        const auto file = kelvoparse::BuildStandardFile(*m);
        state.PauseTiming();
        // hvacFirst counts records from 1, so record 43 is index 42. The copy runs to the end of
        // the file and therefore carries the economics records along as well.
        std::vector<hvactest::Rec> part(file.records.begin() + (file.hvacFirst - 1), file.records.end());
        hvactest::HvacRun air("bench");
        air.open(part, design);
        state.ResumeTiming();
        // The measured time includes both initialising calls as well as READSS, and the building
        // of the records above.
        engine::INITIALSYS(*air.rs);
        engine::PLANT_INITIAL(*air.rs);
        engine::READSS(*air.rs);
        if (air.rs->status() != 0) state.SkipWithError("READSS failed");
    }
}
BENCHMARK(BM_AirsidePart)->Unit(benchmark::kMillisecond);

}  // namespace
