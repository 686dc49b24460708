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

// The loads summary writers for a 50-space building: the end-of-pass
// reports LS-A to LS-D and a year of LS-E, LS-K and LS-L (modes 1, twelve
// month ends, 3), written to the report file.
#include <vector>

#include "engine/lds/blocks.h"
#include "engine/lds/reports.h"

static void BM_LoadsSummaryRecords(benchmark::State& state) {
    const std::size_t nsp = static_cast<std::size_t>(state.range(0));
    RunState rs(100000);
    std::vector<std::int32_t> spaces;
    for (std::size_t i = 0; i < nsp; ++i) {
        const std::int32_t at = 1000 + static_cast<std::int32_t>(i) * 300;
        spaces.push_back(at);
        rs.aa.setTxt(at, 8, "SPACE-" + std::to_string(i + 1));
        rs.aa.setR(at + 22, 1.0f);
        rs.aa.setR(at + 166, 1.0f);
        rs.aa.setR(at + 20, 1000.0f);
        rs.aa.setR(at + 33, 535.0f);
    }
    std::vector<float> peaks(nsp * engine::lsrep::kPeakRow, 1000.0f);
    std::vector<float> monrep(engine::lsrep::kMonrepWords, 10.0f);
    std::vector<float> lse(nsp * engine::lsrep::kComponentBlock, 5.0f);
    std::vector<float> lsk((nsp + 1) * engine::lsrep::kFuelBlock, 5.0f);
    std::vector<float> lsl(nsp * engine::lsrep::kManagementBlock, 5.0f);
    std::vector<float> hours{720.0f, 8760.0f};
    const auto file = std::filesystem::temp_directory_path() / "engine_report_bench.lrp";
    for (auto _ : state) {
        fortio::OpenOptions o;
        o.file = file.string();
        o.status = fortio::Status::Replace;
        o.form = fortio::Form::Unformatted;
        rs.io.open(rs.unitOf(files::kReport), o);
        RLSA(rs, 1, spaces, peaks);
        RLSB(rs, 1, spaces, peaks);
        RLSC(rs, 1);
        RLSD(rs, 1, monrep);
        for (int mode : {1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3}) {
            RLSE(rs, mode, 1, spaces, lse);
            RLSK(rs, mode, 1, spaces, lsk);
            hours[0] = 720.0f;
            RLSL(rs, mode, 1, spaces, lsl, hours);
        }
        rs.io.close(rs.unitOf(files::kReport));
    }
    std::filesystem::remove(file);
}
BENCHMARK(BM_LoadsSummaryRecords)->Arg(50)->Unit(benchmark::kMillisecond);
