// runnagate: runs one simulation from its files with progress on the terminal.
//
//   runnagate [options] RUN WEATHER
//
// RUN names the run's files: /project/R or /project/R.STD both mean the
// standard file R.STD, control file R.CTL and the listing R.SIM in /project.
// An input file (/project/R.inp) is read first: its errors and warnings are
// shown as file:line:column: message with the input line and its mark, and
// any error ends the command before the engine starts; its standard, control
// and hourly-report key files (R.STD, R.CTL, R.NHK) are written to the run
// folder (the input's folder, or --run-dir DIR) and then run.
// WEATHER is a packed weather file or an EPW file; an EPW is converted into
// the run folder (and the conversion reused while the EPW is unchanged). A
// missing or malformed weather file is named with its place; nothing runs.
// At the end a summary read back from the run's summary report files is
// printed (--summary-csv FILE writes it as CSV too); --quiet prints only
// errors.
// The exit status is the run's result: 0 finished, 1 stopped on errors,
// 2 cancelled (Ctrl-C ends the run at the next simulated day); 64 for a
// wrong command line.
#include <malloc.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cindrel/reader.h"
#include "vaultry/vaultry.h"
#include "kelvoparse/control.h"
#include "kelvoparse/standard.h"
#include "runnagate/runnagate.h"
#include "summary.h"
#include "weather/weatherpack.h"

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
                 "usage: runnagate [options] RUN WEATHER\n"
                 "  RUN      the run's files, e.g. /project/R or /project/R.STD, or its input file /project/R.inp\n"
                 "  WEATHER  the packed weather file, or an EPW file (converted into the run folder)\n"
                 "  --run-dir DIR       folder of the run's files (default: the input's folder)\n"
                 "  --summary-csv FILE  the end summary also as CSV: section,name,unit,value\n"
                 "  --quiet             print only errors\n"
                 "  --no-progress       no progress line\n"
                 "  --engine-dir DIR    engine data folder (default: $TERMOVA_ENGINE_DIR, else the program's folder)\n"
                 "  --engine-lib NAME   engine library to load (a name or a path)\n");
    return 64;
}

std::string trimmed(const char* p, std::size_t n) {
    std::size_t k = 0;
    while (k < n && p[k]) ++k;
    while (k > 0 && p[k - 1] == ' ') --k;
    return std::string(p, k);
}

// One message of the data model's reader: file:line:column: kind: text,
// then the input line and the mark under the characters at fault.
void showMessage(const std::string& file, const VetraErrorStruct& e) {
    const char* kind = e.status == 1 ? "error" : e.status == 2 ? "warning" : "note";
    std::string text = trimmed(e.message, sizeof e.message);
    // The reader's own "FILE, line N, column M: " lead repeats the place.
    if (text.rfind(file + ", line ", 0) == 0) {
        const auto colon = text.find(": ");
        if (colon != std::string::npos) text.erase(0, colon + 2);
    }
    std::fprintf(stderr, "%s:%d:%d: %s: %s\n", file.c_str(), e.line, e.column, kind, text.c_str());
    const std::string input = trimmed(e.input, sizeof e.input);
    const std::string mark = trimmed(e.underline, sizeof e.underline);
    if (!input.empty()) std::fprintf(stderr, "    %s\n", input.c_str());
    if (!mark.empty()) std::fprintf(stderr, "    %s\n", mark.c_str());
}

// Reads the input file and writes the run's standard, control and key
// files into the run folder. Returns 0, or the exit status after the errors
// are shown; metric tells the run's output units, firstMonth the month its
// (first) run period begins, from which the monthly results count.
int writeRunFiles(const fs::path& input, const fs::path& runFolder, const std::string& engineDir, bool quiet,
                  bool& metric, int& firstMonth) {
    std::string dict = engineDir + "/VetraKey.bin";
    std::error_code ec;
    if (!fs::exists(dict, ec)) dict = cindrel::KeywordFile();
    if (!fs::is_regular_file(input, ec)) {
        std::fprintf(stderr, "runnagate: %s: no such input file\n", input.string().c_str());
        return runnagate::kErrors;
    }
    // Metric inputs are range-checked against the dictionary's English
    // limits through the unit table the writer converts them with.
    cindrel::SetUnitFactorSource([](int type) {
        const auto& units = kelvoparse::UnitTable();
        return type >= 1 && type <= static_cast<int>(units.size()) ? units[static_cast<std::size_t>(type - 1)].factor : 1.0f;
    });
    // LIBRARY-ENTRY names resolve through the component libraries of the
    // program folder (Standard.lib and the libraries of its index).
    cindrel::SetLibraryEntrySource([](const std::string& entry, const std::string& command, std::string* body) {
        return vaultry::FindEntryText(entry, command, body);
    });
    cindrel::ReadOptions o;
    o.inputUnits = 0;
    cindrel::ReadResult r;
    auto model = cindrel::ReadModel(dict, input.string(), o, &r);
    const std::string name = input.filename().string();
    auto report = [&](const cindrel::Model& m, int from) {
        for (int i = from; i < m.NumErrors(); ++i) {
            const VetraErrorStruct* e = m.ErrorStruct(i);
            if (e->status == 1 || !quiet) showMessage(name, *e);
        }
    };
    if (!model || r.errors > 0) {
        if (model) report(*model, 0);
        std::fprintf(stderr, "runnagate: %s could not be read (%d errors)\n", input.string().c_str(),
                     r.errors > 0 ? r.errors : 1);
        return runnagate::kErrors;
    }
    report(*model, 0);
    metric = model->InputUnits() != 0;
    firstMonth = 1;
    if (const int rp = model->CommandIndex("RUN-PERIOD-PD"); rp > 0 && model->tables().command(rp).numComponents > 0) {
        const int ref = model->tables().command(rp).firstReference;
        const int kw = model->KeywordIndex(rp, "BEGIN-MONTH", model->ComponentSet(ref));
        const cindrel::Value v = kw > 0 ? model->Get(ref, kw, 0) : cindrel::Value{};
        if (kw > 0 && v.status != 0 && cindrel::ReservedKindOf(v.word) == cindrel::kReservedNone && v.number >= 1.0f &&
            v.number <= 12.0f)
            firstMonth = static_cast<int>(v.number);
    }
    cindrel::Model* m = model.get();
    cindrel::InstallModel(std::move(model));
    const std::string folder = runFolder.string() + "/";
    CindrelInitFileDirInfo(folder.c_str(), engineDir.c_str(), name.c_str(), 0);
    Cindrel_SetStdFileWriter(Kelvoparse_WriteStandardFiles);
    const int before = m->NumErrors();
    const int rc = WriteVetraStdFile();
    if (rc != 0) {
        report(*m, before);
        std::fprintf(stderr, "runnagate: the standard file of %s was not written (%d)\n", name.c_str(), rc);
        return runnagate::kErrors;
    }
    if (CindrelWriteNHKFile(folder.c_str(), engineDir.c_str(), name.c_str()) != 0) {
        std::fprintf(stderr, "runnagate: the hourly-report key file of %s was not written\n", name.c_str());
        return runnagate::kErrors;
    }
    return 0;
}

std::string lowered(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The packed weather file the engine reads: a packed file is checked whole;
// an EPW is converted into the run folder, and the packed file kept with a
// stamp of the EPW's size and time, so an unchanged EPW is not converted
// again. Empty with the reason (the file and its place) when unusable.
std::string weatherFile(const fs::path& given, const fs::path& runFolder, std::string& why) {
    std::error_code ec;
    if (!fs::is_regular_file(given, ec)) {
        why = given.string() + ": no such weather file";
        return {};
    }
    try {
        if (lowered(given.extension().string()) != ".epw") {
            weather::CheckPacked(given.string());  // the engine unpacks the hours itself
            return given.string();
        }
        const fs::path packed = runFolder / (given.stem().string() + ".bin");
        const fs::path stampFile = runFolder / (given.stem().string() + ".epw-stamp");
        const auto size = fs::file_size(given, ec);
        const auto time = fs::last_write_time(given, ec).time_since_epoch().count();
        const std::string stamp = fs::absolute(given).string() + "\n" + std::to_string(size) + "\n" + std::to_string(time) + "\n";
        std::ifstream in(stampFile, std::ios::binary);
        std::stringstream old;
        old << in.rdbuf();
        if (old.str() == stamp && fs::is_regular_file(packed, ec)) return packed.string();
        fs::remove(stampFile, ec);
        const weather::EpwFile epw = weather::ReadEpw(given.string());
        weather::WritePacked(packed.string(), weather::ConvertEpw(epw));
        std::ofstream(stampFile, std::ios::binary | std::ios::trunc) << stamp;
        return packed.string();
    } catch (const std::exception& e) {
        why = e.what();
        const std::string g = given.string();
        if (why.find(g) == std::string::npos && why.find(given.filename().string()) == std::string::npos)
            why = g + ": " + why;
        return {};
    }
}

}  // namespace

int main(int argc, char** argv) {
#ifdef M_TRIM_THRESHOLD
    // One run in one process: memory given back is kept for the run's later
    // requests (the dictionary's, the reader's and the engine's buffers of a
    // few hundred kilobytes each) rather than returned to the system and
    // faulted in again page by page. The engine's work array (tens of
    // megabytes) is still mapped on its own, its untouched pages free.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 16 << 20);
#endif
    std::string engineDir, engineLib, run, weather, runDir, summaryCsv;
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
        } else if (a == "--run-dir") {
            if (!value(runDir)) return usage("--run-dir needs a folder");
        } else if (a == "--summary-csv") {
            if (!value(summaryCsv)) return usage("--summary-csv needs a file");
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

    if (quiet) showProgress = false;
    std::error_code ec;
    fs::path runPath = fs::absolute(run);
    const bool fromInput = lowered(runPath.extension().string()) == ".inp";
    const fs::path runFolder = runDir.empty() ? runPath.parent_path() : fs::absolute(runDir);
    if (!runDir.empty()) {
        fs::create_directories(runFolder, ec);
        if (!fs::is_directory(runFolder, ec)) {
            std::fprintf(stderr, "runnagate: %s: the run folder cannot be made\n", runFolder.string().c_str());
            return runnagate::kErrors;
        }
    }
    // A summary of an earlier run must not pass for this one's.
    if (!summaryCsv.empty()) fs::remove(summaryCsv, ec);
    bool metric = false;
    int firstMonth = 1;
    if (fromInput) {
        const int rc = writeRunFiles(runPath, runFolder, fs::absolute(engineDir).string(), quiet, metric, firstMonth);
        if (rc != 0) return rc;
        runPath = runFolder / (runPath.stem().string() + ".STD");
    } else if (!runDir.empty()) {
        return usage("--run-dir needs an input file (.inp)");
    }
    std::string weatherWhy;
    const std::string packedWeather = weatherFile(fs::absolute(weather), runFolder, weatherWhy);
    if (packedWeather.empty()) {
        std::fprintf(stderr, "runnagate: %s\n", weatherWhy.c_str());
        return runnagate::kErrors;
    }
    runnagate::RunRequest req;
    req.projectFolder = runPath.parent_path().string();
    req.runFile = runPath.filename().string();
    req.engineFolder = fs::absolute(engineDir).string();
    req.weatherPath = packedWeather;
    req.quiet = quiet;
    const std::string runName = req.runFile.substr(0, req.runFile.rfind('.'));  // less its last extension
    const fs::path logPath = runPath.parent_path() / (runName + ".LOG");
    const fs::path simPath = runPath.parent_path() / (runName + ".SIM");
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
    const auto started = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(); };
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
                std::fprintf(stderr, "\r%-10s [%s%s] %3d%% %-22s %7.1f s", programName(program),
                             std::string(filled, '#').c_str(), std::string(kWidth - filled, '.').c_str(), doy * 100 / 365,
                             date, elapsed());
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

    const double seconds = elapsed();
    const std::string log = readFrom(logPath, logStart);
    if (!log.empty() && !quiet) std::fprintf(stdout, "%s", log.c_str());
    if (result == runnagate::kErrors) {
        const std::string listing = readFrom(simPath, 0);
        if (!listing.empty()) std::fprintf(stdout, "---- %s ----\n%s", simPath.string().c_str(), listing.c_str());
    }
    if (result == 0 && (!quiet || !summaryCsv.empty())) {
        // The summary of the run's own summary results; only a finished run
        // has one, and it is gathered only when it is shown or written.
        runsummary::Where where;
        where.listFolder = fs::absolute(engineDir).string() + "/";  // the reader joins the name without a separator
        where.projectPath = (runPath.parent_path() / runName).string();
        where.metric = metric;
        where.firstMonth = firstMonth;
        auto figures = runsummary::collect(where);
        std::vector<std::string> files;
        for (const char* ext : {".SIM", ".lrp", ".srp", ".erp", ".lin", ".sin"}) {
            const fs::path f = runPath.parent_path() / (runName + ext);
            if (fs::is_regular_file(f, ec) && fs::file_size(f, ec) > 0) files.push_back(f.string());
        }
        runsummary::addRun(figures, seconds, files);
        if (!quiet) runsummary::print(stdout, figures);
        if (!summaryCsv.empty()) {
            std::string csvWhy;
            if (!runsummary::writeCsv(summaryCsv, figures, &csvWhy)) {
                std::fprintf(stderr, "runnagate: %s\n", csvWhy.c_str());
                return runnagate::kErrors;
            }
        }
    }
    if (!quiet) {
        const char* what = result == 0 ? "finished" : result == 2 ? "cancelled" : "stopped on errors";
        std::fprintf(stdout, "runnagate: run %s %s (%d)\n", runName.c_str(), what, result);
    }
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RUNNAGATE_SANITIZED 1
#endif
#endif
#if !defined(__SANITIZE_ADDRESS__) && !defined(RUNNAGATE_SANITIZED)
    // The run's files are written and closed: the process ends here rather
    // than take the dictionary, the data model and the engine's state apart
    // piece by piece first (the sanitizer build ends normally, so that its
    // leak check runs).
    std::fflush(nullptr);
    std::_Exit(result);
#else
    return result;
#endif
}
