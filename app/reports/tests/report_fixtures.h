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

}  // namespace reports_test
