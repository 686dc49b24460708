// Hooks of the result-file reader for its host program and for tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "yieldset/yieldset.h"

namespace yieldset {

// The pause between two attempts to open a result file (20 attempts, 500 ms
// apart). Tests install a function that only counts. An empty function
// restores the real sleep. Returns the previous function.
using SleepFunction = std::function<void(int milliseconds)>;
YIELDSET_API SleepFunction SetSleepFunction(SleepFunction sleep);

// The wait cursor shown while an hourly file is indexed: called with true
// before and false after. The application installs one that sets its busy
// cursor; the default does nothing.
using WaitCursorHook = std::function<void(bool busy)>;
YIELDSET_API WaitCursorHook SetWaitCursorHook(WaitCursorHook hook);

// The diagnostic listing of the one-pass multiple-result read ("FindUniqueID_Mult
// Dbg.txt"): written only when a folder is set here (empty: off, the default).
YIELDSET_API void SetDebugListingFolder(const std::string& folder);

// Counters for tests: how often a summary report file and the result list were
// read from disk.
struct LoadCounters {
    int reportFileLoads = 0;
    int resultListLoads = 0;
};
YIELDSET_API LoadCounters GetLoadCounters();

// Forgets every cached file, the result list and the key table (tests).
YIELDSET_API void ResetState();

// The last error met while reading a file: the file and the place (byte
// offset or line and column), for logs and messages.
YIELDSET_API std::string LastErrorText();

// Reads an hourly filter file (version, quoted name, words 14-60): false when
// the file cannot be opened or read. A version other than 1 leaves the filter
// holding only that version; an empty name is replaced by the file's path.
YIELDSET_API bool ReadHourlyFilterFile(const std::string& path, HourlyFilter& filter);

// The same on a filter file's text in memory (`name` stands for the file).
YIELDSET_API bool ReadHourlyFilterText(const std::string& name, const std::string& text, HourlyFilter& filter);

// KvR_LoadNHKData on a key file's text in memory, by the same reading code
// (`name` stands for the file in LastErrorText): 0, or -2 when it does not read.
YIELDSET_API int LoadNHKText(const std::string& name, const std::string& text);

// The hourly reader on a file's bytes already in memory, by the same parse
// the file reads use: `name` stands for the file (its ending, lin, sin, ein
// or bin, says whether it is an hourly report or a packed weather file, and
// it names the file in LastErrorText). The series, filter and selector as
// the hourly exports take them (no filter: whole years); valuesPerSeries
// values of each series are placed one series after another. Returns the
// values placed, or a YS_ERR code.
YIELDSET_API int ReadHourlyFromBytes(const std::string& name, const std::vector<std::uint8_t>& bytes,
                                     const std::vector<HourlySeriesQuery>& series, int valuesPerSeries,
                                     const HourlyFilter* filter, const HourlySeriesQuery* selector, float* values,
                                     int totalValues);

// True when a path names a file that is still being written (it ends in
// YIELDSET_PARTIAL_SUFFIX, in any case).
YIELDSET_API bool IsPartialResultName(const std::string& path);

}  // namespace yieldset
