// STATHR over a year of hours (the per-hour hot path of the hourly reports).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/fortio/units.h"
#include "engine/hourly.h"

using namespace engine;

static void BM_StathrYear(benchmark::State& state) {
    const int nv = static_cast<int>(state.range(0));
    RunState rs(100000);
    auto& h = rs.hrp.hrpsta;
    h.setI(hrpsta::kReports, 4);
    h.setI(hrpsta::kFirstValue, 101);
    h.setI(hrpsta::kLastValue, 100 + nv);
    h.setI(hrpsta::kValuesPerHour, nv);
    h.setI(hrpsta::kSummaryBuffers, 101 + nv);
    h.setI(hrpsta::kActive, 1);
    for (int i = 1; i <= 4; ++i) rs.hrp.nhrshr.setI(nhrshr::valuesWord(i), nv / 4);
    rs.hrp.nhrshr.setI(nhrshr::kTotalValues, nv);
    rs.sim.ctrl.setI(ctrl::kProgram, 1);
    rs.sim.report.setI(141, 3);  // run-period statistics only: the fold dominates
    const auto file = std::filesystem::temp_directory_path() / "engine_report_bench.lin";
    fortio::OpenOptions o;
    o.file = file.string();
    o.status = fortio::Status::Replace;
    o.form = fortio::Form::Unformatted;
    rs.io.open(rs.unitOf(files::kHourly), o);
    resetHourlyStatistics(rs);
    for (auto _ : state) {
        for (int hour = 1; hour <= 8760; ++hour) {
            for (int k = 0; k < nv; ++k) rs.aa.setR(101 + k, static_cast<float>((hour * 7 + k) % 97));
            const int level = hour == 8760 ? hrlevel::kPeriodEnd : hour % 720 == 0 ? hrlevel::kMonthEnd
                                                               : hour % 24 == 0   ? hrlevel::kDayEnd
                                                                                  : hrlevel::kHour;
            STATHR(rs, level);
        }
    }
    rs.io.close(rs.unitOf(files::kHourly));
    std::filesystem::remove(file);
}
BENCHMARK(BM_StathrYear)->Arg(40)->Arg(400)->Unit(benchmark::kMillisecond);
