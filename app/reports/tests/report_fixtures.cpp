/*
 * Gives the report tests their files and inputs: fixture paths, scratch folders, the dictionary,
 * runs of the office example and hourly values taken from a listing. Scratch folders lie under one
 * root per process, which is removed when all tests have ended. For hourly checks,
 * OfficeHourlyReport supplies input commands, RunOfficeExample adds them to a copy of the example
 * and runs it, and ListingHourlyDay picks one day out of a listing.
 */
#include "report_fixtures.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "keyloom/keyloom.h"

namespace reports_test {

namespace {

std::filesystem::path ScratchRoot() {
    // Built once, on first use. The process id keeps test programs running at the same time out of
    // each other's folders.
    static const std::filesystem::path root = [] {
        auto p = std::filesystem::temp_directory_path() / ("termova-reports-" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        return p;
    }();
    return root;
}

class ScratchCleanup : public ::testing::Environment {
public:
    void TearDown() override {
        // With an error code the removal does not throw, so a failed cleanup cannot fail the run.
        std::error_code ec;
        std::filesystem::remove_all(ScratchRoot(), ec);
    }
};

// Registered during static initialization, before the tests start. GoogleTest owns the object and
// deletes it.
[[maybe_unused]] ::testing::Environment* const g_cleanup = ::testing::AddGlobalTestEnvironment(new ScratchCleanup);

}  // namespace

std::string Data(const std::string& name) { return std::string(TERMOVA_APP_REPORTS_TESTS_DIR) + "/data/" + name; }

// Empties the folder on each call, so a second call with the same name deletes what the first
// one's user wrote. The closing slash lets callers append a file name directly.
std::string Scratch(const std::string& name) {
    const auto dir = ScratchRoot() / name;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir);
    return dir.string() + "/";
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

void LoadDictionary() {
    static bool loaded = false;
    if (loaded) return;
    const char* bin = std::getenv("TERMOVA_BIN_DIR");
    const std::string key = std::string(bin ? bin : ".") + "/VetraKey.bin";
    // A failed ASSERT returns from this function only; the calling test goes on, and the next call
    // tries again because loaded is still false.
    ASSERT_EQ(LoadVetraKeyFile(key.c_str(), "reports tests", nullptr), 1) << key;
    loaded = true;
}

std::string BinDir() {
    const char* bin = std::getenv("TERMOVA_BIN_DIR");
    return bin ? bin : ".";
}

int RunOfficeExample(const std::string& folder, std::string& out) { return RunOfficeExample(folder, out, ""); }

// Returns the program's exit code, or -1 if it could not be started, did not exit normally or the
// input has no END line. Output is appended to out, which is not cleared.
int RunOfficeExample(const std::string& folder, std::string& out, const std::string& commands) {
    std::filesystem::copy_file(std::string(TERMOVA_SOURCE_ROOT) + "/examples/office.inp", folder + "office.inp",
                               std::filesystem::copy_options::overwrite_existing);
    if (!commands.empty()) {
        std::ifstream in(folder + "office.inp", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string input = text.str();
        // The last END closes the input, so the commands go in just before it.
        const std::size_t end = input.rfind("END ..");
        if (end == std::string::npos) return -1;
        input.insert(end, commands);
        std::ofstream(folder + "office.inp", std::ios::binary | std::ios::trunc) << input;
    }
    const std::string command = std::string(TERMOVA_RUNNAGATE) + " --engine-dir " + BinDir() +
                                " --no-progress --quiet " + folder + "office.inp " + BinDir() +
                                "/weather/Chicago_IL.bin 2>&1";
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int status = ::pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string OfficeHourlyReport() {
    std::string hours = "1";
    for (int h = 1; h < 24; ++h) hours += " 1";
    std::string days;
    for (int d = 0; d < 10; ++d) days += " \"Every hour\"";
    return "\"Every hour\" = DAY-SCHEDULE TYPE = ON/OFF VALUES = ( " + hours + " ) ..\n"
           "\"Every day\" = WEEK-SCHEDULE TYPE = ON/OFF DAY-SCHEDULES = (" + days + " ) ..\n"
           "\"Always\" = SCHEDULE TYPE = ON/OFF MONTH = ( 12 ) DAY = ( 31 ) WEEK-SCHEDULES = ( \"Every day\" ) ..\n"
           "\"Decks\" = REPORT-BLOCK VARIABLE-TYPE = \"Office\" VARIABLE-LIST = ( 1 2 ) ..\n"
           "\"Deck hours\" = HOURLY-REPORT REPORT-SCHEDULE = \"Always\" REPORT-BLOCK = ( \"Decks\" ) OPTION = REPORT ..\n";
}

std::vector<std::vector<double>> ListingHourlyDay(const std::string& listing, int month, int day, int columns) {
    std::ifstream in(listing, std::ios::binary);
    char mmdd[8];
    // Month and day are padded to two places: January 5 gives " 1 5", matched against the first
    // four characters; the hour is in the next two.
    std::snprintf(mmdd, sizeof mmdd, "%2d%2d", month, day);
    std::vector<std::vector<double>> hours(24);
    int found = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.size() < 8 || line.compare(0, 4, mmdd) != 0) continue;
        const int hour = std::atoi(line.substr(4, 2).c_str());
        // The first complete row for an hour wins; later ones are skipped.
        if (hour < 1 || hour > 24 || !hours[static_cast<std::size_t>(hour - 1)].empty()) continue;
        std::istringstream words(line.substr(6));
        std::vector<double> row;
        for (double v; static_cast<int>(row.size()) < columns && words >> v;) row.push_back(v);
        if (static_cast<int>(row.size()) != columns) continue;
        hours[static_cast<std::size_t>(hour - 1)] = row;
        ++found;
    }
    // All or nothing: callers get 24 full rows or an empty result.
    if (found != 24) hours.clear();
    return hours;
}

}  // namespace reports_test
