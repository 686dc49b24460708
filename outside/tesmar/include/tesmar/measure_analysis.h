// Measure analyses on prototype buildings: the analysis record, the BEPS
// figures of a run's listing, and the results CSV (one line per analysis:
// region, building type, vintage, measure, then the baseline's, the
// measure's and the savings' annual site electricity and fuel by end use in
// MBtu, each 13 columns in the BEPS page's order, the last the total).
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace tesmar::measures {

constexpr int kEndUseCount = 13;
extern const char* const kEndUses[kEndUseCount];

struct Analysis {
    std::string region, buildingType, vintage, measure, prototype, weatherFile, runAcronym;
    std::string finalResultMessage;  // set after the runs
};

// The year's BEPS meter lines summed: electricity (the meters of fuel
// ELECTRICITY) and fuel (the others), by end use (MBtu).
struct Beps {
    std::array<double, kEndUseCount> electricity{}, fuel{};
};
// Reads the listing's last BEPS page; false with the reason (file and line).
bool ReadBeps(const std::string& listing, Beps& out, std::string& why);

std::string ResultsHeader();
std::string ResultsLine(const Analysis& a, const Beps& base, const Beps& measure);
// Appends lines (the header first when the file is new or empty) through
// "<path>.part", renamed when whole.
bool AppendLines(const std::string& path, const std::vector<std::string>& lines, const std::string& header,
                 std::string& why);
// One CSV line's fields ("" quoting); ok false for an unclosed quote or a
// control character.
std::vector<std::string> SplitCsv(const std::string& line, bool& ok);

// A batch file's analyses: a header naming the DEERProto fields (at least
// Prototype, Measure and WeatherFile), then one analysis a line (empty lines
// and lines beginning with ';' skipped). A damaged line is a problem
// "<name>(<line>): reason" and is left out; false (nothing read) for a
// missing or damaged header.
bool ParseBatch(const std::string& name, const std::string& text, std::vector<Analysis>& analyses,
                std::vector<std::string>& errors);

// The runs of the analyses: each run file (an input file) on its weather
// file with the engine folder; the runner fills result (the launcher's exit
// status, -1 when it did not run) and why, and writes the run's messages to
// logPath. The program hands its run queue over with SetRunner; without one
// the engine support starts the launcher program itself, at most `parallel`
// runs at once.
// A run the user cancelled comes back with `cancelled` set.
struct RunRequest {
    std::string runFile, weatherPath, engineFolder, logPath;
    int result = -1;
    std::string why;
    bool cancelled = false;
    std::string title;  // the analysis's run title (empty when it has none)
};
using Runner = std::function<void(std::vector<RunRequest>& runs, int parallel)>;
void SetRunner(Runner runner);
const Runner& GetRunner();

}  // namespace tesmar::measures
