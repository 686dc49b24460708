// The whole `runnagate` command as a user waits for it: each iteration starts
// the program on an input file and a packed weather year and measures the
// CPU time (user and system) of that process and its peak resident memory.
//   - LightBox: inputs/light-box.inp (one zone of layered constructions, two
//     south windows, an ideal system) on the Denver year, its weighting
//     factors fitted afresh (an empty factor cache each time);
//   - LightBoxCached: the same, the factors read from the cache a first
//     run filled;
//   - Office: examples/office.inp on the Chicago year;
//   - Zones/N: N perimeter zones on the office's one system
//     (inputs/zones.py writes them), N from 5 to 200.
// Run with --benchmark_repetitions=7 for medians. The counter maxrss_MiB is
// the largest peak of the iterations.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path kSource = RUNNAGATE_SOURCE_DIR;
const fs::path kBin = RUNNAGATE_BIN_DIR;

fs::path scratch() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("runnagate-process-bench-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

struct Usage {
    double cpu = 0;     // s
    double rssMiB = 0;
};

// Runs the command with the environment given on top of ours and returns its
// CPU time and peak memory (from wait4, which reports that child alone).
Usage run(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    std::vector<std::string> envs;
    for (char** e = environ; *e != nullptr; ++e) envs.emplace_back(*e);
    envs.insert(envs.end(), env.begin(), env.end());
    std::vector<char*> argv, envp;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : envs) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) throw std::runtime_error("cannot start " + args[0]);
    int status = 0;
    rusage ru{};
    if (::wait4(pid, &status, 0, &ru) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(args[args.size() - 2] + ": the run did not finish");
    Usage u;
    u.cpu = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
            1e-6 * static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec);
    u.rssMiB = static_cast<double>(ru.ru_maxrss) / 1024.0;
    return u;
}

std::vector<std::string> command(const fs::path& input, const std::string& weather, const std::string& runDir) {
    return {(kBin / "runnagate").string(), "--quiet", "--engine-dir", kBin.string(), "--run-dir", (scratch() / runDir).string(),
            input.string(), (kBin / "weather" / weather).string()};
}

void timed(benchmark::State& state, const std::vector<std::string>& args, const std::vector<std::string>& env,
           bool freshCache) {
    double peak = 0;
    for (auto _ : state) {
        std::vector<std::string> e = env;
        if (freshCache) {
            // Emptied before every run: the benchmark calls this function
            // again for each repetition, and a folder an earlier call
            // filled would hand the run its factors.
            const fs::path cache = scratch() / "cache-fresh";
            fs::remove_all(cache);
            e.push_back("XDG_CACHE_HOME=" + cache.string());
        }
        const Usage u = run(args, e);
        state.SetIterationTime(u.cpu);
        peak = std::max(peak, u.rssMiB);
    }
    state.counters["maxrss_MiB"] = peak;
}

const fs::path kLightBox = kSource / "outside/runnagate/bench/inputs/light-box.inp";

void LightBox(benchmark::State& state) { timed(state, command(kLightBox, "Denver_CO_TMY3.bin", "light"), {}, true); }

void LightBoxCached(benchmark::State& state) {
    const std::string cache = "XDG_CACHE_HOME=" + (scratch() / "cache-warm").string();
    const auto args = command(kLightBox, "Denver_CO_TMY3.bin", "light-cached");
    run(args, {cache});  // fills the cache
    timed(state, args, {cache}, false);
}

void Office(benchmark::State& state) {
    timed(state, command(kSource / "examples/office.inp", "Chicago_IL_TMY3.bin", "office"), {}, false);
}

void Zones(benchmark::State& state) {
    const std::string n = std::to_string(state.range(0));
    const fs::path input = scratch() / ("zones-" + n + ".inp");
    if (!fs::exists(input)) {
        const std::string gen = "python3 '" + (kSource / "outside/runnagate/bench/inputs/zones.py").string() + "' " + n +
                                " '" + input.string() + "'";
        if (std::system(gen.c_str()) != 0) {
            state.SkipWithError("zones.py failed");
            return;
        }
    }
    timed(state, command(input, "Chicago_IL_TMY3.bin", "zones-" + n), {}, false);
    state.counters["zones"] = static_cast<double>(state.range(0));
}

}  // namespace

BENCHMARK(LightBox)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(LightBoxCached)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Office)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Zones)->Arg(5)->Arg(50)->Arg(100)->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
