// Helpers the program and the wizard conversion library share: calendar day
// stepping and file-name cleaning (namespace util, the name their callers use).
#pragma once

#include <string>

namespace util {

// Months 0-11, February 28 days.
bool IsValidMonthDay(int month, int day);
// The day before; false (unchanged) on January 1.
bool StepToPreviousDay(int& month, int& day);
// The day after (December 31 steps to January 1); a month outside 0-11 is
// taken as January.
bool StepToNextDay(int& month, int& day);

// Removes every character that may not stand in a file name:
// double quote, "*", ".", "/", ":", "<", ">", "?", backslash and "|".
void StripInvalidPathChars(std::string& text);

}  // namespace util
