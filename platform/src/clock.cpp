/*
 * Gives the time as whole seconds since the epoch and splits such a value into local calendar
 * fields. A process-wide fixed time can replace the clock, and LocalNow follows it because it goes
 * through Now.
 */
#include "platform/clock.h"

#include <atomic>
#include <chrono>

namespace platform {
namespace {

std::atomic<bool> g_fixed{false};
std::atomic<std::int64_t> g_fixedTime{0};

}  // namespace

std::int64_t Now() {
    if (g_fixed.load()) return g_fixedTime.load();
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

LocalTime ToLocal(std::int64_t secondsSinceEpoch) {
    std::time_t t = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm tm{};
    localtime_r(&t, &tm);
    LocalTime lt;
    // January 2024 arrives from localtime_r as year 124 and month 0.
    lt.year = tm.tm_year + 1900;
    lt.month = tm.tm_mon + 1;
    lt.day = tm.tm_mday;
    lt.hour = tm.tm_hour;
    lt.minute = tm.tm_min;
    lt.second = tm.tm_sec;
    lt.dayOfWeek = tm.tm_wday;
    lt.dayOfYear = tm.tm_yday + 1;
    return lt;
}

LocalTime LocalNow() { return ToLocal(Now()); }

void SetFixedTime(std::int64_t secondsSinceEpoch) {
    // The time is stored before the flag, so a reader that sees this call's flag also sees its
    // time.
    g_fixedTime.store(secondsSinceEpoch);
    g_fixed.store(true);
}

void ClearFixedTime() { g_fixed.store(false); }

}  // namespace platform
