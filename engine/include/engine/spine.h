// Kept values of the main program, the clock and the weather reader: the
// control-file step tables, the hourly-data file counter, the result files
// written under a temporary name, the weather block buffer and the captured
// weather day. Part of RunState (rs.spine); reset() restores a fresh run.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/words.h"

namespace engine {

// Control file record 2, as read by the main program.
struct ControlSteps {
    std::int32_t restartCode = 0;
    std::int32_t keepFiles = 0;
    std::int32_t stepCount = 0;
    std::array<std::int32_t, 100> program{};        // program number of step k
    std::array<std::int32_t, 100> standardRecord{};  // its first standard-file record
    std::array<std::int32_t, 100> unitsSwitch{};
};

inline constexpr int kWeatherPackedWords = 1536;   // 16 days x 24 hours x 4 words
inline constexpr int kWeatherBlockHeaderWords = 14;

struct SpineState {
    ControlSteps steps;
    // Hourly-data file counter NN (01 ... 99 over the whole run) and whether
    // the titles file of mode 1 has been opened in this run.
    std::int32_t hourlyFileCounter = 0;
    bool titlesOpen = false;
    // Programs that had work to do but could not run in this build: a run in
    // which no requested program ran reports failure, not success.
    std::int32_t programsRun = 0;
    std::int32_t programsSkipped = 0;

    // Result files written under "<final>.tmp": renamed to the final name when
    // the run ends. Pairs of (temporary name, final name).
    std::vector<std::pair<std::string, std::string>> pendingRenames;

    // Weather reader: the packed words of the block now in WEATH word 6 and
    // how many of them the record held.
    std::array<Word, kWeatherPackedWords> weatherBlock{};
    std::int32_t weatherBlockWords = 0;
    // Captured day of WTHIN0 (hours 1-24): dry-bulb, humidity ratio,
    // pressure, wind speed.
    std::array<float, 24> dayDryBulb{}, dayHumidity{}, dayPressure{}, dayWind{};

    void reset() { *this = SpineState{}; }
};

}  // namespace engine
