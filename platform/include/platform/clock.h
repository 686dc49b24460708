// One injectable clock for every wall-clock and local-time read, so tests can
// fix the time.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>

namespace platform {

// Broken-down local time with the fields the system reads.
struct LocalTime {
    int year = 1970;    // e.g. 2026
    int month = 1;      // 1-12
    int day = 1;        // 1-31
    int hour = 0;       // 0-23
    int minute = 0;     // 0-59
    int second = 0;     // 0-59
    int dayOfWeek = 4;  // 0 = Sunday
    int dayOfYear = 1;  // 1-366
};

// Seconds since 1970-01-01 UTC.
std::int64_t Now();

// The current local time (of the fixed clock when one is set).
LocalTime LocalNow();

// Local time of a given instant.
LocalTime ToLocal(std::int64_t secondsSinceEpoch);

// Fixes the clock at an instant (tests); ClearFixedTime returns to the real clock.
void SetFixedTime(std::int64_t secondsSinceEpoch);
void ClearFixedTime();

// RAII helper for tests.
class ScopedFixedTime {
public:
    explicit ScopedFixedTime(std::int64_t secondsSinceEpoch) { SetFixedTime(secondsSinceEpoch); }
    ~ScopedFixedTime() { ClearFixedTime(); }
    ScopedFixedTime(const ScopedFixedTime&) = delete;
    ScopedFixedTime& operator=(const ScopedFixedTime&) = delete;
};

}  // namespace platform
