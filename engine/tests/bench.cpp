// Hot paths: word loops of the work-array services, FORMAT output, the
// performance curve and the moist-air functions.
#include <benchmark/benchmark.h>

#include <utility>

#include "engine/curves.h"
#include "engine/psychro.h"
#include "engine/services.h"

namespace {

// Times single engine routines on small fixed inputs, each benchmark building its own state before
// the loop so that setup is not measured. Results go through DoNotOptimize where a call returns a
// value, so the work cannot be dropped as unused. The curve and moist-air loops step their input
// and wrap it round, which spreads the time over a range instead of one repeated point.
void BM_MovenFilln(benchmark::State& state) {
    engine::RunState rs(200000);
    for (auto _ : state) {
        engine::FILLN(rs, engine::Word::fromR(1.5f), 1, 1000);
        engine::MOVEN(rs, 1, 2001, 1000);
        // Word 2500 lies inside the block starting at 2001, clear of the filled words 1 to 1000.
        benchmark::DoNotOptimize(rs.aa.r(2500));
    }
}
BENCHMARK(BM_MovenFilln);

void BM_Kdiv(benchmark::State& state) {
    engine::RunState rs(200000);
    rs.sim.unitt.setR(8, 0.5555556f);
    engine::FILLN(rs, engine::Word::fromR(70.0f), 1, 1000);
    for (auto _ : state) {
        // One iteration covers two calls over the same 1000 words, with last argument 0 and then
        // 1, so the reported time is for the pair.
        engine::KDIV(rs, rs.aa.span(1, 1000), 8, 1000, 0);
        engine::KDIV(rs, rs.aa.span(1, 1000), 8, 1000, 1);
    }
}
BENCHMARK(BM_Kdiv);

void BM_FormatF(benchmark::State& state) {
    // Parsed once outside the loop, so only the writing is timed. The five reals and one integer
    // below match 5F10.2 and I8.
    auto f = engine::fortio::Format::parse("(1X,5F10.2,I8)");
    std::vector<engine::fortio::OutItem> items = {1.5f, 2.25f, -3.125f, 1.0e4f, 0.001f, 42};
    for (auto _ : state) benchmark::DoNotOptimize(f.write(items));
}
BENCHMARK(BM_FormatF);

// An in-range bi-quadratic curve: the evaluation every coil and chiller does.
void BM_CurveBiQuadratic(benchmark::State& state) {
    engine::RunState rs(20000);
    engine::GETAA(rs, 10000);
    const std::int32_t j = 1001;
    rs.aa.setTxt(j, engine::curve::kNameWords, "COOL-CAP-FT");
    rs.aa.setI(j + engine::curve::kForm, 2);
    rs.aa.setI(j + engine::curve::kVariables, 2);
    namespace cv = engine::curve;
    const std::pair<int, float> limits[6] = {{cv::kXMin, 50}, {cv::kXMax, 80}, {cv::kYMin, 60},
                                             {cv::kYMax, 110}, {cv::kZMin, 0},  {cv::kZMax, 2}};
    for (auto [k, v] : limits) rs.aa.setR(j + k, v);
    const float c[6] = {0.6f, 0.0228f, -0.000015f, 0.00054f, -0.0000069f, -0.000049f};
    for (int k = 0; k < 6; ++k) rs.aa.setR(j + engine::curve::coefficient(k + 1), c[k]);
    rs.sys.ptrsys.setI(engine::ptrsys::kCurves, 1);
    rs.sys.ptrsys.setI(engine::ptrsys::kFirstCurve, j);
    rs.sys.ptrsys.setI(engine::ptrsys::kCurveLength, engine::curve::kMinimumLength);
    // Runs once, after the record, its limits and the three pointer words are in place.
    engine::CURVES(rs, 201);
    float x = 60.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::CURVE(rs, 100, j, x, 95.0f));
        // x goes from 60 to 79 in steps of 0.5 and then restarts, staying within the limits 50 to
        // 80, as the fixed 95 does within 60 to 110.
        x = x < 79.0f ? x + 0.5f : 60.0f;
    }
}
BENCHMARK(BM_CurveBiQuadratic);

void BM_Pvsat(benchmark::State& state) {
    float t = -40.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::PVSAT(t));
        t = t < 140.0f ? t + 0.37f : -40.0f;
    }
}
BENCHMARK(BM_Pvsat);

void BM_Wfunc(benchmark::State& state) {
    float t = 20.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::WFUNC(t, 50.0f, 29.92f));
        t = t < 100.0f ? t + 0.37f : 20.0f;
    }
}
BENCHMARK(BM_Wfunc);

// The fit path (sea-level pressure, enthalpy above 1 Btu/lb).
void BM_WbfsFit(benchmark::State& state) {
    float t = 60.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::WBFS(t, 0.008f, 29.92f));
        t = t < 100.0f ? t + 0.37f : 60.0f;
    }
}
BENCHMARK(BM_WbfsFit);

}  // namespace
