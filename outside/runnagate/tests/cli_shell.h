// The command-line tests' helpers: a file's bytes, the lines of a text, a
// fixture text with one part replaced, the numbers of a listing line and a
// shell command's status with its output, a whole year of the command.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace clitest {

inline std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream ss(text);
    std::string l;
    while (std::getline(ss, l)) out.push_back(l);
    return out;
}

// `s` with its first `from` replaced by `to`; a fixture that lacks `from`
// is the test's own fault, so it throws.
inline std::string replaced(std::string s, const std::string& from, const std::string& to) {
    const auto at = s.find(from);
    if (at == std::string::npos) throw std::runtime_error("the input lacks " + from);
    return s.replace(at, from.size(), to);
}

// Vetra text of a DAY-SCHEDULE "<name>D" of `value` every hour and the
// WEEK-SCHEDULE "<name>W" of it every day, of TYPE `type`.
inline std::string daySchedules(const std::string& name, const std::string& type, const std::string& value) {
    std::string v, days;
    for (int h = 0; h < 24; ++h) v += value + " ";
    for (int d = 0; d < 10; ++d) days += "\"" + name + "D\" ";
    return "\"" + name + "D\" = DAY-SCHEDULE TYPE = " + type + " VALUES = ( " + v + ") ..\n\"" + name +
           "W\" = WEEK-SCHEDULE TYPE = " + type + " DAY-SCHEDULES = ( " + days + ") ..\n";
}
// The same with the SCHEDULE `name` of that week all year.
inline std::string constantSchedule(const std::string& name, const std::string& type, const std::string& value) {
    return daySchedules(name, type, value) + "\"" + name + "\" = SCHEDULE TYPE = " + type +
           " MONTH = ( 12 ) DAY = ( 31 ) WEEK-SCHEDULES = ( \"" + name + "W\" ) ..\n";
}

// The words of a listing line that are numbers, in order.
inline std::vector<double> numbersOf(const std::string& line) {
    std::vector<double> v;
    std::istringstream words(line);
    for (std::string w; words >> w;) {
        char* end = nullptr;
        const double x = std::strtod(w.c_str(), &end);
        if (end != w.c_str() && *end == '\0') v.push_back(x);
    }
    return v;
}

struct Shell {
    int rc = -1;      // the exit status, -1 when the command did not exit
    std::string out;  // standard output and error together
};

inline Shell sh(const std::string& cmd) {
    Shell r;
    FILE* p = ::popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int st = ::pclose(p);
    r.rc = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// A figure of the command's summary: the value on the line holding `what`
// (-1e30 when no line holds it).
inline double summaryValue(const std::string& out, const std::string& what) {
    const std::regex re(what + R"(\s+(-?[0-9.]+))");
    std::smatch m;
    if (!std::regex_search(out, m, re)) return -1.0e30;
    return std::stod(m[1].str());
}

// A run folder of its own in the temporary folder (the name and the process
// number), made empty on entry and removed at the end.
struct RunFolder {
    std::filesystem::path root;
    explicit RunFolder(const std::string& name)
        : root(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
    }
    ~RunFolder() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;
};

// The values of a --summary-csv file by their name column.
inline std::map<std::string, double> summaryCsv(const std::filesystem::path& csv) {
    std::map<std::string, double> v;
    std::ifstream in(csv);
    for (std::string line; std::getline(in, line);) {
        const auto last = line.rfind(',');
        const auto unit = last == std::string::npos ? last : line.rfind(',', last - 1);
        const auto first = line.find(',');
        if (unit == std::string::npos || first == std::string::npos || first >= unit) continue;
        try {
            v[line.substr(first + 1, unit - first - 1)] = std::stod(line.substr(last + 1));
        } catch (...) {
        }
    }
    return v;
}

// Writes `text` as dir/name.inp, runs the command `cli` on it over the Chicago
// year of the engine folder `bin` (run files in dir/name) and returns the
// values of its --summary-csv; a run that does not finish fails the test.
inline std::map<std::string, double> chicagoYear(const std::string& cli, const std::filesystem::path& bin,
                                                 const std::filesystem::path& dir, const std::string& name,
                                                 const std::string& text) {
    std::ofstream(dir / (name + ".inp"), std::ios::binary) << text;
    const Shell run = sh(cli + " --engine-dir " + bin.string() + " --no-progress --run-dir " + (dir / name).string() +
                         " --summary-csv " + (dir / (name + ".csv")).string() + " " + (dir / (name + ".inp")).string() +
                         " " + (bin / "weather/Chicago_IL_TMY3.bin").string());
    EXPECT_EQ(run.rc, 0) << run.out;
    return summaryCsv(dir / (name + ".csv"));
}

}  // namespace clitest
