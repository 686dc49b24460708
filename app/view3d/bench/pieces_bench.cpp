// The VTK objects of a 500-zone tower's pieces (500 space footprints,
// 2,000 exterior walls, 1,000 two-sided windows), built from their records
// as the 3-D view builds them.
#include <benchmark/benchmark.h>

#include <memory>

#include "document/command_geometry.h"
#include "view3d/vtk_piece.h"

namespace {

using view3d::MakeRecord;
using view3d::Point3;

void BuildTowerPieces(benchmark::State& state) {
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

}  // namespace
