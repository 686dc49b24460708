// Fixtures of the reader tests: written once per test run by the independent
// Python writer (write_fixtures.py) into a fresh temporary folder.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace yieldset_test {

// The folder that holds the fixture files (ends with '/').
const std::string& Dir();

// A fixture path.
std::string Path(const std::string& name);

// Values the writer computed for a key of expected.txt.
const std::vector<double>& Expected(const std::string& key);

// The filter words of filters.txt by name (words 14-60).
const std::vector<int>& FilterWords(const std::string& name);

// A scratch folder for a test that writes files (ends with '/').
std::string ScratchDir(const std::string& name);

// Copies a file.
void CopyFile(const std::string& from, const std::string& to);

}  // namespace yieldset_test
