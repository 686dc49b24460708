// Shared helpers of the report tests: the hand-written fixture folder, a
// scratch folder per test, and the system dictionary for RULES scope words.
#pragma once

#include <string>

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

}  // namespace reports_test
