// Shared helpers of the report tests: the hand-written fixture folder, a
// scratch folder per test, and the system dictionary for RULES scope words.
#pragma once

#include <string>
#include <vector>

namespace reports_test {

// A file of tests/data.
std::string Data(const std::string& name);

// A fresh scratch folder (ends with '/'), removed when the test program ends.
std::string Scratch(const std::string& name);

// Writes text to a file, replacing it.
void WriteText(const std::string& path, const std::string& text);

// Loads the system keyword dictionary once (for command scope words).
void LoadDictionary();

// The program folder of the build (TERMOVA_BIN_DIR, else ".").
std::string BinDir();

// A year run of examples/office.inp on the Chicago weather made in the folder
// (ends with '/') by the simulation launcher's command: its exit status, with
// what it printed in out. The run's files are the folder's "office.*".
int RunOfficeExample(const std::string& folder, std::string& out);
// The same with `commands` added to the office's input before its END.
int RunOfficeExample(const std::string& folder, std::string& out, const std::string& commands);
// Commands for the office: an hourly report of its system's first two
// variables (hot-deck and supply temperature) every hour of the year.
std::string OfficeHourlyReport();
// The values of the hours of one day that a listing's hourly report prints
// ("MMDDHH" lines), `columns` per hour; empty unless all 24 hours are there.
std::vector<std::vector<double>> ListingHourlyDay(const std::string& listing, int month, int day, int columns);

}  // namespace reports_test
