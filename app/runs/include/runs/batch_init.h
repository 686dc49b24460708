// The batch initiation dialog's rules, Qt-free: the date suffix of the
// proposed log name, the letter sequence that makes it unique, and the
// proposed log and results names for a directives file.
#pragma once

#include "platform/clock.h"

#include <functional>
#include <string>

namespace runs {

// " %y-%m-%d": a blank, two-digit year, month and day.
std::string BatchDateSuffix(const platform::LocalTime& t);
// The n-th text (from 0) of the sequence a .. z, aa .. az, ba .. bz, ...
std::string BatchLetterSequence(long n);
// The directives path without its extension: cut at the last '.' of the
// file name when that is not the name's first character.
std::string BatchBaseName(const std::string& directivesPath);
// base + suffix + ".log"; while that exists, base + suffix + letters +
// ".log" with the letters of the sequence, the first that does not exist.
std::string ProposeBatchLogFile(const std::string& directivesPath, const std::string& dateSuffix,
                                const std::function<bool(const std::string&)>& exists);
// base + "-OUT.csv".
std::string ProposeBatchResultsFile(const std::string& directivesPath);

}  // namespace runs
