// The parametric run file ".prd" beside the project file: the format
// version, the run records with their change and keyword records, and the
// word PARAMETRIC_END. Read and written with the shared text token file
// (';' comments); the writer's layout is fixed (CR LF lines, one to three
// tabs of indent, fixed-width items each followed by a comma, no final line
// end) and a quote inside a text is written doubled, so every text reads
// back as it was.
#pragma once

#include "parametric/parametric_run.h"

#include <functional>
#include <string>
#include <vector>

namespace parametric {

inline constexpr int kPrdVersion = 2;

// The path with everything from its last '.' replaced by ".prd" (appended
// when the path has no '.').
std::string GetParametricRunFilePath(const std::string& path);

// Shows the issues of a read (title, text, list); the default writes them
// through the message-box hook. The program installs the list dialog.
using IssuesDisplay = std::function<void(const std::string& title, const std::string& text,
                                         const std::vector<std::string>& issues)>;
void SetIssuesDisplay(IssuesDisplay display);

// Reads the runs of the file into the set (its runs are deleted first);
// false when the file is missing or the read stopped early. The issues
// found are shown together (and copied to issues when given).
bool ReadParametricRunFile(CParametricRunSet& runs, const std::string& path,
                           std::vector<std::string>* issues = nullptr);
// Reads from text held in memory (the fuzz target and tests), path naming it.
bool ReadParametricRunText(CParametricRunSet& runs, const std::string& path, const std::string& text,
                           std::vector<std::string>* issues = nullptr);
// Writes the runs (nothing when the file is missing and there are no runs);
// true, as the save road expects. written (when given) tells whether a file
// was written.
bool WriteParametricRunFile(const CParametricRunSet& runs, const std::string& path, bool* written = nullptr);

// The UI string (group, index), empty when the table has none.
std::string UIString(int group, int index);

// The first "%s" or "%d" of the pattern replaced by the value, taken as it
// is (a '%' in the value stays a '%').
std::string FillOne(const std::string& pattern, const std::string& value);

}  // namespace parametric
