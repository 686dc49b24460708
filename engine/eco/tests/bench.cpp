// The hourly meter pass and the bills over a year of hourly meters: four
// meters, three rates, two block charges and two ratchets.
#include <benchmark/benchmark.h>

#include "eco_fixture.h"

namespace engine::eco::test {
namespace {

Input yearInput() {
    Input in;
    in.meters = {{"EM1"}, {"EM2"}, {"GAS1", 4}, {"GAS2", 4}};
    // Varies the load by day and hour while staying repeatable: k = 1, m = 1, d = 1, h = 10 gives
    // 2 x 1.04 + 1.0 = 3.08.
    in.hourly = [](int k, int m, int d, int h) { return static_cast<float>(k + 1) * (1.0f + 0.01f * static_cast<float>((m * 31 + d) % 7)) + 0.1f * static_cast<float>(h); };
    std::array<float, 24> peak{};
    for (int h = 13; h <= 18; ++h) peak[static_cast<std::size_t>(h - 1)] = 1.0f;
    in.days = {peak};
    // One period running to 31 December uses day schedule 0, so the peak hours 13-18 apply all
    // year.
    in.schedules = {{"PEAK", {{{12, 31, 0}}}}};
    Record a = rate("ELEC-BLOCKS", 3);
    a.i(ur::kMeters, 1).i(ur::kMeters + 1, 2).i(ur::kBlockCharges, 1).i(ur::kBlockCharges + 1, 2).i(ur::kRatchets, 1);
    Record b = rate("ELEC-RATCHET", 3);
    b.i(ur::kMeters, 1).months(ur::monthDemandPrice(1), 8.0f).r(ur::kEnergyPrice, 0.05f).i(ur::kRatchets, 2);
    Record c = rate("GAS", 4);
    c.r(ur::kEnergyPrice, 0.6f);
    in.rates = {a, b, c};
    Record on = blockCharge("ONPEAK");
    on.i(bc::kSchedule, 1).i(bc::blockKind(1), 1).r(bc::size(1, 1), 500).r(bc::size(1, 2), 1.0e6f).r(bc::price(1, 1), 0.2f).r(bc::price(1, 2), 0.15f);
    // Shares schedule 1 with ONPEAK but selects its value 0, so it covers the 18 hours a day
    // outside the peak.
    Record off = blockCharge("OFFPEAK");
    off.i(bc::kSchedule, 1).r(bc::kScheduleValue, 0.0f).i(bc::blockKind(1), 1).r(bc::size(1, 1), 1.0e6f).r(bc::price(1, 1), 0.05f);
    in.blocks = {on, off};
    // Entry k lists the blocks linked to block k, numbered from 1: ONPEAK names 2 and OFFPEAK
    // names 1, so reordering in.blocks means renumbering here.
    in.links = {{2, 0}, {1, 0}};
    in.ratchets = {ratchet("YEARLY", 12.0f, 0.8f), ratchet("SEASON", 3.0f, 0.9f)};
    return in;
}

void BM_HourlyPassAndBills(benchmark::State& state) {
    EcoRun run;
    run.write(yearInput());
    auto& rs = run.rs;
    for (auto _ : state) {
        // The input is written once, before the loop. Rewinding the files, clearing the status and
        // rerunning INITE and READSE give each iteration the same start, and with the timer paused
        // only PLTPRO and UTRATE are measured.
        state.PauseTiming();
        for (int slot : {files::kStandard, files::kDesign, files::kPlot}) rs.io.rewind(rs.unitOf(slot));
        rs.setStatus(0);
        INITE(rs);
        std::int32_t flag = 0;
        READSE(rs, flag);
        state.ResumeTiming();
        PLTPRO(rs);
        UTRATE(rs);
        // Uses a result of the bills so that the compiler cannot drop the work as unused.
        benchmark::DoNotOptimize(rs.eco.utltys.r(1));
    }
    if (rs.status() != 0) state.SkipWithError("the economics run failed");
}
BENCHMARK(BM_HourlyPassAndBills)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace engine::eco::test

BENCHMARK_MAIN();
