// FUNCTION hook cost: one run of a small compiled FUNCTION (load, a dozen
// statements, store back), as a LOADS hook point pays it every hour.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "engine/services.h"
#include "engine/xfc.h"
#include "kelvoparse/functions.h"

namespace {

void BM_FunctionHook(benchmark::State& state) {
    engine::RunState rs(100000);
    engine::INITIALSIM(rs);
    engine::GETAA(rs, 100);
    auto r = kelvoparse::compileFunctions(
        "FUNCTION F\n"
        "CALC Q = SCRATCHA(1)\nCALC T = SCRATCHA(2)\nTABLE C = (0, 0.2), (50, 0.6), (100, 1.0)\nLOCAL I, S\n"
        "S = 0\nI = 0\n10 I = I + 1\nS = S + PWL(C, T + I)\nIF (I < 5) GO TO 10\n"
        "IF (T > 70 .AND. S > 1) THEN\n  Q = Q * 0.9 + ENTHALPY(T, 0.01)\nELSE\n  Q = MAX(Q, 0) + SQRT(S)\nEND IF\n"
        "END\n");
    // The process id keeps benchmark runs going on at the same time from overwriting each other's
    // file.
    const auto path = std::filesystem::temp_directory_path() / ("xfc_bench_" + std::to_string(::getpid()) + ".std");
    std::FILE* f = std::fopen(path.string().c_str(), "wb");
    kelvoparse::writeFunctionBlock(f, r.functions);
    std::fclose(f);
    engine::fortio::OpenOptions o;
    o.file = path.string();
    o.status = engine::fortio::Status::Old;
    o.form = engine::fortio::Form::Unformatted;
    rs.io.open(rs.unitOf(engine::files::kStandard), o);
    // FREAD needs the unit opened above, and FNATT can find F only after FREAD has read it. No
    // schedule table is passed, as F names no schedule.
    engine::FREAD(rs, 0, 0);
    engine::Word name[4];
    engine::setText(name, 4, "F");
    const std::int32_t fp = engine::FNATT(rs, name);
    // T = 75 makes S 4.12, so each run takes the THEN branch. Q carries over between runs but
    // stays bounded: Q = 0.9 Q + 28.943 settles near 289.43.
    rs.xfc.scratchA.setR(2, 75.0f);
    for (auto _ : state) {
        engine::FINTL(rs, fp, 1.0f);
        benchmark::DoNotOptimize(rs.xfc.scratchA.r(1));
    }
    // Closes the units before the file is removed.
    rs.io.closeAll();
    std::filesystem::remove(path);
}
BENCHMARK(BM_FunctionHook);

}  // namespace
