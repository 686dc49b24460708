/*
 * Checks and steps month and day pairs that have no year, with months counted from 0, and strips
 * characters that Windows forbids in file names. February has 28 days, so the 29th is invalid.
 */
#include "platform/helpers.h"

#include <cstring>

namespace util {
namespace {
const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
}  // namespace

bool IsValidMonthDay(int month, int day) {
    if (month < 0 || month > 11 || day <= 0) return false;
    return day <= kMonthDays[month];
}

bool StepToPreviousDay(int& month, int& day) {
    if (month <= 0 && day <= 1) return false;
    if (day > 1) {
        --day;
    } else {
        --month;
        day = kMonthDays[month];
    }
    return true;
}

bool StepToNextDay(int& month, int& day) {
    if (month < 0 || month > 11) month = 0;
    if (day < kMonthDays[month]) {
        ++day;
    } else {
        day = 1;
        month = month == 11 ? 0 : month + 1;
    }
    return true;
}

void StripInvalidPathChars(std::string& text) {
    static const char kInvalid[] = "\"*./:<>?\\|";
    std::string out;
    out.reserve(text.size());
    // strchr also finds the terminator of kInvalid, so a zero byte needs its own test to be kept.
    for (char c : text)
        if (!std::strchr(kInvalid, c) || c == '\0') out.push_back(c);
    text = out;
}

}  // namespace util
