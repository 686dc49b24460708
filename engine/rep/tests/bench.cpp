// STATHR over a year of hours (the per-hour hot path of the hourly reports).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/fortio/units.h"
#include "engine/hourly.h"

using namespace engine;

// The work array, the unit and the report layout are set up once, outside the timed loop. One
// iteration is a whole year of 8760 STATHR calls, and the time also covers refilling the nv input
// values before each hour.
static void BM_StathrYear(benchmark::State& state) {
    const int nv = static_cast<int>(state.range(0));
    RunState rs(100000);
    auto& h = rs.hrp.hrpsta;
    h.setI(hrpsta::kReports, 4);
    h.setI(hrpsta::kFirstValue, 101);
    // The values take words 101 to 100 + nv of the work array and the summary buffers start in the
    // next word. With nv = 40 that is 101 to 140, with buffers from 141, so a change to the first
    // value word has to be carried into the last value, the buffer start and the fill loop below.
    h.setI(hrpsta::kLastValue, 100 + nv);
    h.setI(hrpsta::kValuesPerHour, nv);
    h.setI(hrpsta::kSummaryBuffers, 101 + nv);
    h.setI(hrpsta::kActive, 1);
    // The values are shared equally among the four reports by integer division, so nv must be a
    // multiple of 4 for the four counts to add up to the total set next: 40 gives 10 each, 400
    // gives 100 each.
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
            // Gives whole numbers from 0 to 96 that change with both the hour and the value: hour
            // 1 starts at 7, hour 14 starts at 98 % 97 = 1.
            for (int k = 0; k < nv; ++k) rs.aa.setR(101 + k, static_cast<float>((hour * 7 + k) % 97));
            // The highest level has to be tested first, because 8760 and every multiple of 720 are
            // also multiples of 24. Months are taken as 30 days, so month ends fall at 720, 1440
            // and on to 8640, twelve in all; the five days left over close with the period end at
            // 8760.
            const int level = hour == 8760 ? hrlevel::kPeriodEnd : hour % 720 == 0 ? hrlevel::kMonthEnd
                                                               : hour % 24 == 0   ? hrlevel::kDayEnd
                                                                                  : hrlevel::kHour;
            STATHR(rs, level);
        }
    }
    // The unit is closed before the file is removed, since some platforms refuse to delete an open
    // file.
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
        // Space records are 300 words apart from word 1000, so 50 spaces end at word 15999. The
        // start words collected here are what the writers receive to find each space.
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
    // The fuel blocks number one more than the spaces, unlike the other per-space vectors; sizing
    // this one by nsp alone would leave it a block short.
    std::vector<float> lsk((nsp + 1) * engine::lsrep::kFuelBlock, 5.0f);
    std::vector<float> lsl(nsp * engine::lsrep::kManagementBlock, 5.0f);
    std::vector<float> hours{720.0f, 8760.0f};
    const auto file = std::filesystem::temp_directory_path() / "engine_report_bench.lrp";
    for (auto _ : state) {
        fortio::OpenOptions o;
        o.file = file.string();
        o.status = fortio::Status::Replace;
        o.form = fortio::Form::Unformatted;
        // Opened with Replace inside the loop, so every iteration writes a fresh file instead of
        // adding to the last one. Opening and closing are therefore part of the measured time.
        rs.io.open(rs.unitOf(files::kReport), o);
        RLSA(rs, 1, spaces, peaks);
        RLSB(rs, 1, spaces, peaks);
        RLSC(rs, 1);
        RLSD(rs, 1, monrep);
        for (int mode : {1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3}) {
            RLSE(rs, mode, 1, spaces, lse);
            RLSK(rs, mode, 1, spaces, lsk);
            // Put back before each call so that every mode starts from 720 hours, whatever the
            // previous RLSL call left in the vector.
            hours[0] = 720.0f;
            RLSL(rs, mode, 1, spaces, lsl, hours);
        }
        rs.io.close(rs.unitOf(files::kReport));
    }
    std::filesystem::remove(file);
}
BENCHMARK(BM_LoadsSummaryRecords)->Arg(50)->Unit(benchmark::kMillisecond);

// Every loads summary and verification report of a 50-space building, all
// spaces daylit: the records of LS-A .. LS-L (modes 1, twelve month ends,
// 3) and LV-A .. LV-J (the spaces without walls, schedules or
// constructions) written behind the header and selection records, then
// printed through the report generator with the compiled library.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <tuple>

#include "engine/lds/later.h"
#include "engine/lds/records.h"
#include "engine/report.h"
#include "fixture.h"

// Each iteration is a full round trip: lay the records, write the report file, reopen it, print it
// with RPTGEN, then clear the listing for the next pass. All of these steps are timed.
static void BM_LoadsReportsWrittenAndPrinted(benchmark::State& state) {
    using namespace engine::test;
    const std::size_t nsp = static_cast<std::size_t>(state.range(0));
    const char* bin = std::getenv("TERMOVA_BIN_DIR");
    const std::filesystem::path library = (bin ? std::filesystem::path(bin) : std::filesystem::current_path()) / "HDRFIL.BIN";
    if (!std::filesystem::exists(library)) {
        // SkipWithError only marks the benchmark as failed and does not leave the function, so the
        // return is needed to keep the setup and loop from running without the library.
        state.SkipWithError("HDRFIL.BIN not found (set TERMOVA_BIN_DIR)");
        return;
    }
    RunFixture f(200000);
    RunState& rs = f.rs;
    for (int m = 0; m < 12; ++m) {
        rs.sim.time.setTxt(time_::kMonthNames + m, 1, std::string(time_::kMonthNameTexts[static_cast<std::size_t>(m)]));
        rs.sim.time.setI(time_::kDaysBefore + m, time_::kDaysBeforeTable[static_cast<std::size_t>(m)]);
    }
    rs.sim.ctrl.setTxt(ctrl::kVersion, 2, "2.2-R47b");
    setLabel(rs, 8, "C", "F");
    setLabel(rs, 64, "kW", "kBtu/h");
    rs.lds.const_.setTxt(const_::kBlanks, 1, "    ");
    rs.lds.const_.setR(const_::kUnitFactor, 3412.14f);
    rs.lds.const_.setR(const_::kRadiansPerDegree, const_::kRadiansPerDegreeValue);
    rs.sim.irunpd.setI(irunpd::kCount, 1);
    rs.sim.irunpd.setI(irunpd::kCurrent, 1);
    // Six consecutive words hold the start and end of the single run period, 1 1 2026 and 12 31
    // 2026, a full year.
    for (int k = 0; k < 6; ++k) rs.sim.irunpd.setI(irunpd::periodWord(1) + k, std::array<int, 6>{1, 1, 2026, 12, 31, 2026}[k]);
    // Spaces of 300 words from word 10000, all on one floor at word 5000.
    constexpr std::int32_t kMz = 300, kFirst = 10000, kFloor = 5000;
    rs.lds.ptrbgn.setI(ptrbgn::kIspb, kFirst);
    rs.lds.ptrbgn.setI(ptrbgn::kIflb, kFloor);
    rs.lds.lens.setI(lens::kMzlen, kMz);
    rs.lds.lens.setI(lens::kMfllen, 20);
    rs.lds.size.setI(size_::kNsp, static_cast<std::int32_t>(nsp));
    rs.lds.size.setI(size_::kNfl, 1);
    // The report generator works in the work array: the floor and space
    // records are laid again before each pass.
    std::vector<std::int32_t> spaces;
    for (std::size_t i = 0; i < nsp; ++i) spaces.push_back(kFirst + static_cast<std::int32_t>(i) * kMz);
    auto lay = [&] {
        // Clears everything from the floor record to the end of the last space, words 5000 to
        // 24999 for 50 spaces, so that nothing from the previous pass remains in fields not set
        // below.
        for (std::int32_t k = kFloor; k < kFirst + static_cast<std::int32_t>(nsp) * kMz; ++k) rs.aa.setI(k, 0);
        rs.aa.setTxt(kFloor, 8, "FLOOR-1");
        rs.aa.setI(kFloor + ldsrec::floor_::kHasSpace, 1);
        rs.aa.setI(kFloor + ldsrec::floor_::kFirstSpace, kFirst);
        rs.aa.setI(kFloor + ldsrec::floor_::kSpaceCount, static_cast<std::int32_t>(nsp));
        for (std::size_t i = 0; i < nsp; ++i) {
            const std::int32_t at = kFirst + static_cast<std::int32_t>(i) * kMz;
            rs.aa.setTxt(at, 8, "SPACE-" + std::to_string(i + 1));
            rs.aa.setR(at + ldsrec::space::kMultiplier, 1.0f);
            rs.aa.setR(at + ldsrec::space::kFloorMultiplier, 1.0f);
            rs.aa.setR(at + ldsrec::space::kFloorArea, 1000.0f);
            rs.aa.setR(at + ldsrec::space::kVolume, 10000.0f);
            rs.aa.setR(at + ldsrec::space::kTemperatures, 535.0f);
            // Every space gets its own non-zero number, 1 to nsp.
            rs.aa.setI(at + ldsrec::space::kDaylighting, static_cast<std::int32_t>(i + 1));
        }
    };
    std::vector<float> peaks(nsp * lsrep::kPeakRow, 1000.0f), monrep(lsrep::kMonrepWords, 10.0f),
        lse(nsp * lsrep::kComponentBlock, 5.0f), lsg(nsp * lsrep::kDaylightBlock, 5.0f),
        lsh(nsp * lsrep::kReductionBlock, 5.0f), lsj(nsp * lsrep::kFrequencyBlock, 5.0f),
        lsk((nsp + 1) * lsrep::kFuelBlock, 5.0f), lsl(nsp * lsrep::kManagementBlock, 5.0f), hours{720.0f, 8760.0f};
    const auto file = f.dir / "R.lrp";
    const std::int32_t unit = rs.unitOf(files::kReport);
    std::size_t lines = 0;
    for (auto _ : state) {
        lay();
        openUnformatted(rs, unit, file, fortio::Status::Replace);
        const Words head = runHeader(0, 1);
        rs.io.writeRecord(unit, std::span<const Word>(head));
        // Selection records: LV-A, LV-B, then each summary key with its library report.
        auto select = [&](std::int32_t key, std::int32_t report) {
            // Only the key and the report number vary in this five-word record. The lambda writes
            // to the report unit, so that unit must already be open and the header record written.
            const Words s{I(4), I(key), I(4), I(report), I(1)};
            rs.io.writeRecord(unit, std::span<const Word>(s));
        };
        for (std::int32_t k = 1; k <= 10; ++k) {
            // Key 3 is replaced by one key per space, 1001 to 1050 for 50 spaces, all naming
            // report 3; the other nine keys equal their report number.
            if (k != 3) select(k, k);
            else
                for (std::size_t i = 1; i <= nsp; ++i) select(1000 + static_cast<std::int32_t>(i), 3);
        }
        // Each entry holds a base key, a library report and how to expand it: 0 writes the base
        // key once, 1 writes base + 1 to base + nsp, and 2 goes one further, 160001 to 160051 for
        // 50 spaces, the same count as the blocks in lsk.
        for (const auto& [base, report, perSpace] : std::vector<std::tuple<std::int32_t, std::int32_t, int>>{
                 {101, 32, 0}, {200000, 33, 1}, {201, 48, 0}, {301, 11, 0}, {50000, 37, 1}, {801, 49, 0}, {90000, 39, 1},
                 {110000, 40, 1}, {1301, 41, 0}, {140000, 42, 1}, {160000, 43, 2}, {180000, 53, 1}}) {
            if (perSpace == 0) select(base, report);
            else
                for (std::size_t i = 1; i <= nsp + (perSpace == 2 ? 1 : 0); ++i) select(base + static_cast<std::int32_t>(i), report);
        }
        for (std::int32_t k = 1; k <= 10; ++k) RLV(rs, k);
        RLSA(rs, 1, spaces, peaks);
        RLSB(rs, 1, spaces, peaks);
        RLSC(rs, 1);
        RLSD(rs, 1, monrep);
        for (int mode : {1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3}) {
            // The reduction blocks are refilled before each mode so that RLSH always starts from
            // the same values; the other vectors are filled once, before the loop.
            std::fill(lsh.begin(), lsh.end(), 5.0f);
            RLSE(rs, mode, 1, spaces, lse);
            RLSF(rs, mode, 1, monrep);
            RLSG(rs, mode, 1, spaces, lsg);
            RLSH(rs, mode, 1, spaces, lsh);
            RLSI(rs, mode, 1, monrep);
            RLSJ(rs, mode, 1, spaces, lsj);
            RLSK(rs, mode, 1, spaces, lsk);
            hours[0] = 720.0f;
            RLSL(rs, mode, 1, spaces, lsl, hours);
        }
        rs.io.close(unit);
        // Reopened without the Replace status, because RPTGEN now reads back the records just
        // written.
        openUnformatted(rs, unit, file);
        openUnformatted(rs, rs.unitOf(files::kReportLibrary), library);
        RPTGEN(rs);
        rs.io.close(rs.unitOf(files::kReportLibrary));
        rs.io.close(unit);
        // The listing has to be measured before it is closed and deleted below.
        lines = f.listing().size();
        rs.io.close(rs.unitOf(files::kListing));
        // Removing the listing and reopening it gives the next pass an empty one, so the size
        // taken above covers a single pass.
        std::filesystem::remove(f.dir / "R.SIM");
        f.reopenListing();
    }
    if (rs.status() != 0) state.SkipWithError("the report generator stopped the run");
    // Reports the listing size of the last pass, not a sum over the iterations.
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_LoadsReportsWrittenAndPrinted)->Arg(50)->Unit(benchmark::kMillisecond);
