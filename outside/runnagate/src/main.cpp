// runnagate: runs one simulation from its files with progress on the terminal.
//
//   runnagate [--engine-dir DIR] [--engine-lib NAME|PATH] [--quiet] [--no-progress] RUN WEATHER
//
// RUN names the run's files: /project/R or /project/R.STD both mean the
// standard file R.STD, control file R.CTL and the listing R.SIM in /project.
// An input file (/project/R.inp) is read first: its standard, control and
// hourly-report key files (R.STD, R.CTL, R.NHK) are written beside it and
// then run.
// The exit status is the run's result: 0 finished, 1 stopped on errors,
// 2 cancelled (Ctrl-C ends the run at the next simulated day); 64 for a
// wrong command line.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "cindrel/reader.h"
#include "kelvoparse/standard.h"
#include "runnagate/runnagate.h"

namespace {

namespace fs = std::filesystem;

volatile sig_atomic_t g_interrupted = 0;

void onInterrupt(int) { g_interrupted = 1; }

const char* programName(int p) {
    switch (p) {
    case 1: return "LOADS";
    case 2: return "HVAC";
    case 3: return "PLANT";
    case 4: return "ECONOMICS";
    case 5: return "REPORTS";
    case 6: return "HOURLY-REP";
    case 7: return "SOLAR";
    default: return "ENGINE";
    }
}

const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

std::string readFrom(const fs::path& p, std::uintmax_t offset) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return {};
    in.seekg(static_cast<std::streamoff>(offset));
    std::stringstream ss;
    ss << in.rdbuf();
    std::string s = ss.str();
    std::string out;
    for (char c : s)
        if (c != '\r' && c != '\f') out += c;
    return out;
}

std::string exeFolder() {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.parent_path().string();
}

int usage(const char* why) {
    if (why) std::fprintf(stderr, "runnagate: %s\n", why);
    std::fprintf(stderr,
                 "usage: runnagate [--engine-dir DIR] [--engine-lib NAME|PATH] [--quiet] [--no-progress] RUN WEATHER\n"
                 "  RUN      the run's files, e.g. /project/R or /project/R.STD, or its input file /project/R.inp\n"
                 "  WEATHER  the packed weather file\n"
                 "  --engine-dir  engine data folder (default: $TERMOVA_ENGINE_DIR, else the program's folder)\n");
    return 64;
}

std::string trimmed(const char* p, std::size_t n) {
    std::size_t k = 0;
    while (k < n && p[k]) ++k;
    while (k > 0 && p[k - 1] == ' ') --k;
    return std::string(p, k);
}

// Reads the input file and writes the run's standard, control and key
// files beside it. Returns 0, or the exit status after the errors are shown.
int writeRunFiles(const fs::path& input, const std::string& engineDir) {
    std::string dict = engineDir + "/VetraKey.bin";
    std::error_code ec;
    if (!fs::exists(dict, ec)) dict = cindrel::KeywordFile();
    cindrel::ReadOptions o;
    o.inputUnits = 0;
    cindrel::ReadResult r;
    auto model = cindrel::ReadModel(dict, input.string(), o, &r);
    auto report = [&](const cindrel::Model& m) {
        for (int i = 0; i < m.NumErrors(); ++i) {
            const VetraErrorStruct* e = m.ErrorStruct(i);
            std::fprintf(stderr, "%s:%d: %s: %s\n", input.filename().string().c_str(), e->line,
                         e->status == 1 ? "error" : "warning", trimmed(e->message, sizeof e->message).c_str());
        }
    };
    if (!model || r.errors > 0) {
        if (model) report(*model);
        std::fprintf(stderr, "runnagate: %s could not be read (%d errors)\n", input.string().c_str(), r.errors);
        return runnagate::kErrors;
    }
    cindrel::Model* m = model.get();
    cindrel::InstallModel(std::move(model));
    const std::string folder = input.parent_path().string() + "/";
    const std::string file = input.filename().string();
    CindrelInitFileDirInfo(folder.c_str(), engineDir.c_str(), file.c_str(), 0);
    Cindrel_SetStdFileWriter(Kelvoparse_WriteStandardFiles);
    const int before = m->NumErrors();
    const int rc = WriteVetraStdFile();
    if (rc != 0) {
        for (int i = before; i < m->NumErrors(); ++i)
            std::fprintf(stderr, "%s: error: %s\n", file.c_str(), trimmed(m->ErrorStruct(i)->message, sizeof m->ErrorStruct(i)->message).c_str());
        std::fprintf(stderr, "runnagate: the standard file of %s was not written (%d)\n", file.c_str(), rc);
        return runnagate::kErrors;
    }
    if (CindrelWriteNHKFile(folder.c_str(), engineDir.c_str(), file.c_str()) != 0) {
        std::fprintf(stderr, "runnagate: the hourly-report key file of %s was not written\n", file.c_str());
        return runnagate::kErrors;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string engineDir, engineLib, run, weather;
    bool quiet = false, showProgress = true;
    for (int k = 1; k < argc; ++k) {
        std::string a = argv[k];
        auto value = [&](std::string& out) {
            if (k + 1 >= argc) return false;
            out = argv[++k];
            return true;
        };
        if (a == "--engine-dir") {
            if (!value(engineDir)) return usage("--engine-dir needs a folder");
        } else if (a == "--engine-lib") {
            if (!value(engineLib)) return usage("--engine-lib needs a name or path");
        } else if (a == "--quiet") {
            quiet = true;
        } else if (a == "--no-progress") {
            showProgress = false;
        } else if (a == "-h" || a == "--help") {
            usage(nullptr);
            return 0;
        } else if (!a.empty() && a[0] == '-') {
            return usage(("unknown option " + a).c_str());
        } else if (run.empty()) {
            run = a;
        } else if (weather.empty()) {
            weather = a;
        } else {
            return usage("too many arguments");
        }
    }
    if (run.empty() || weather.empty()) return usage("RUN and WEATHER are needed");
    if (engineDir.empty()) {
        const char* env = std::getenv("TERMOVA_ENGINE_DIR");
        engineDir = env && *env ? env : exeFolder();
    }

    fs::path runPath = fs::absolute(run);
    {
        std::string ext = runPath.extension().string();
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext == ".inp") {
            const int rc = writeRunFiles(runPath, fs::absolute(engineDir).string());
            if (rc != 0) return rc;
            runPath.replace_extension(".STD");
        }
    }
    runnagate::RunRequest req;
    req.projectFolder = runPath.parent_path().string();
    req.runFile = runPath.filename().string();
    req.engineFolder = fs::absolute(engineDir).string();
    req.weatherPath = fs::absolute(weather).string();
    req.quiet = quiet;
    const std::string runName = req.runFile.substr(0, req.runFile.find('.'));
    const fs::path logPath = runPath.parent_path() / (runName + ".LOG");
    const fs::path simPath = runPath.parent_path() / (runName + ".SIM");
    std::error_code ec;
    const std::uintmax_t logStart = fs::exists(logPath, ec) ? fs::file_size(logPath, ec) : 0;

    if (!engineLib.empty()) {
        std::string why;
        if (!runnagate::InitByName(engineLib, &why)) {
            std::fprintf(stderr, "runnagate: %s\n", why.c_str());
            return runnagate::kErrors;
        }
    }

    struct sigaction sa {};
    sa.sa_handler = onInterrupt;
    sa.sa_flags = SA_RESETHAND | SA_RESTART;  // a second Ctrl-C ends the program at once
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);

    const bool tty = ::isatty(STDERR_FILENO) != 0;
    int lastProgram = -1, lastMonth = -1;
    bool barShown = false;
    auto progress = [&](int program, int dayType, int month, int day, int year) {
        if (showProgress) {
            const bool haveDate = month >= 1 && month <= 12;
            const int doy = haveDate ? kDaysBefore[month - 1] + day : 0;
            char date[48];
            if (!haveDate)
                std::snprintf(date, sizeof date, "starting");
            else if (dayType == 0)
                std::snprintf(date, sizeof date, "design day %s %2d", kMonths[month - 1], day);
            else
                std::snprintf(date, sizeof date, "%s %2d %d", kMonths[month - 1], day, year);
            if (tty) {
                constexpr int kWidth = 30;
                const int filled = doy * kWidth / 365;
                std::fprintf(stderr, "\r%-10s [%s%s] %-24s", programName(program), std::string(filled, '#').c_str(),
                             std::string(kWidth - filled, '.').c_str(), date);
                barShown = true;
            } else if (program != lastProgram || month != lastMonth) {
                std::fprintf(stderr, "%-10s %s\n", programName(program), date);
            }
            std::fflush(stderr);
            lastProgram = program;
            lastMonth = month;
        }
        return g_interrupted ? 1 : 0;
    };
    auto messages = [&](const std::string& text, const std::string& caption, unsigned) {
        std::string t;
        for (std::size_t k = 0; k < text.size(); ++k) {
            if (text[k] == '\r') continue;
            t += text[k];
        }
        if (barShown) std::fputc('\n', stderr), barShown = false;
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), t.c_str());
        return 1;  // OK
    };

    std::string why;
    const int result = runnagate::RunSimulation(req, progress, messages, &why);
    if (barShown) std::fputc('\n', stderr);
    if (!why.empty()) std::fprintf(stderr, "runnagate: %s\n", why.c_str());

    const std::string log = readFrom(logPath, logStart);
    if (!log.empty()) std::fprintf(stdout, "%s", log.c_str());
    if (result == runnagate::kErrors) {
        const std::string listing = readFrom(simPath, 0);
        if (!listing.empty()) std::fprintf(stdout, "---- %s ----\n%s", simPath.string().c_str(), listing.c_str());
    }
    const char* what = result == 0 ? "finished" : result == 2 ? "cancelled" : "stopped on errors";
    std::fprintf(stdout, "runnagate: run %s %s (%d)\n", runName.c_str(), what, result);
    return result;
}
