// The comma-separated files written after a finished simulation run: the
// monthly end uses of electricity and gas ("_EG_MoEU_ED.csv"), the HVAC summary
// (" - HVAC Summary.csv", hvac_summary.h) and one file per utility rate
// (" - Rate - <name>.csv"), each switched on by its own preference.
#pragma once

#include "exports/csv_output.h"
#include "exports/result_source.h"

#include <cstdint>
#include <functional>
#include <string>

namespace exports {

// With the log flag set the message goes to the log text: when the log is not
// empty a CR LF and 20 blanks first, then the message with each line feed made
// CR LF and 20 blanks. Without the flag it is shown in a message box.
void AppendRunMessage(bool logFlag, std::string& log, const std::string& message);

// Which files to write (non-zero = on).
struct PostRunSwitches {
    bool endUse = false;
    bool hvacSummary = false;
    bool rateSummary = false;
};
// The switches of the running program (read at start-up from [preferences]).
PostRunSwitches ProgramPostRunSwitches();

// Writes, in this order and each only when its switch is on: the end-use file,
// the HVAC summary file and the utility-rate files. runBasePath is the run's
// input path without its extension; runTime the run's finishing time (seconds
// since 1970). The components come from the current building model.
void WritePostRunCSVFiles(const std::string& engineFolder, const std::string& runBasePath, std::int64_t runTime,
                          bool logFlag, std::string& log);
// The same with the switches and the result source given (tests, benchmarks).
void WritePostRunCSVFiles(ResultSource& source, const PostRunSwitches& switches, const std::string& runBasePath,
                          std::int64_t runTime, bool logFlag, std::string& log);

// Decimals of an end-use table from its smallest value above 0 (9999 when none).
int EndUseDecimals(float smallestPositive);

void WriteEndUseCSV(ResultSource& source, const std::string& runBasePath, std::int64_t runTime, bool logFlag,
                    std::string& log);
void WriteUtilityRateCSVFiles(ResultSource& source, const std::string& runBasePath, bool logFlag, std::string& log);
void WriteUtilityRateCSVFiles(const std::string& engineFolder, const std::string& runBasePath, std::int64_t runTime,
                              bool logFlag, std::string& log);

// The three failure texts of one file.
struct FileFailureTexts {
    const char* cannotOpen;
    const char* exceptionTitle;
    const char* unknown;
};
inline constexpr FileFailureTexts kEndUseFailures = {"Unable to open output EG_MoEU_ED CSV file.",
                                                     "Output EG_MoEU_ED CSV File Error",
                                                     "Unknown error writing output EG_MoEU_ED CSV file."};
inline constexpr FileFailureTexts kHVACFailures = {"Unable to open HVAC Summary CSV file.", "HVAC Summary CSV File Error",
                                                   "Unknown error writing HVAC Summary CSV file."};
inline constexpr FileFailureTexts kRateFailures = {"Unable to open output Rate CSV file.", "Output Rate CSV File Error",
                                                   "Unknown error writing output Rate CSV file."};

// Opens path, runs body on it and keeps the file only when body returns
// normally. Each failure gives its message (a file exception in a box under
// its title) and removes the unfinished file. Answers true when the file was
// written whole.
bool WriteGuardedFile(const std::string& path, const FileFailureTexts& texts, bool logFlag, std::string& log,
                      const std::function<void(CsvOutput&)>& body);

// Test seam: a fault put into every line written (thrown from the n-th write
// on, counting from 1; 0 none) to show what a failure part way leaves behind.
void SetWriteFaultForTesting(int lineNumber, int kind);

}  // namespace exports
