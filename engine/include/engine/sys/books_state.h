// Kept state of the air side's bookkeeping: the per-system records that do
// not fit in the system record (the SS-N humidity bins and the SS-J daily
// profile), and the furnace hook the bookkeeping calls for fuel-fired heat
// sources.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/words.h"

namespace engine {

struct RunState;

namespace books {
// SS-N: per system, word 11 (h - 1) + b counts the hours of hour-of-day h
// (1-24, 25 = all hours) in humidity bin b (1-10); word 11 h the hours of h.
inline constexpr int kSsnWords = 11 * 25 + 1;
constexpr int ssnWord(int h, int b) { return 11 * (h - 1) + b; }
// SS-J daily-profile record J, words 0-342 (see books.cpp for the layout).
inline constexpr int kProfileWords = 343;
inline constexpr int kPeakCoolDate = 169;
inline constexpr int kPeakHeatDate = 170;
inline constexpr int kDayCoolTotal = 339;
inline constexpr int kDayCoolDate = 340;
inline constexpr int kHeatWord39 = 341;
inline constexpr int kCoolWord39 = 342;
// Bits of BooksState::buildingHour: some system's fan on (SYSTD 23 non-zero),
// on all the hour (exactly 1.0), heating and cooling available by their
// schedules, night cycling (SYSTD 51 non-zero), an alternate mode.
namespace hourFlag {
inline constexpr std::uint32_t kFan = 1, kFanFull = 2, kHeatAvailable = 4, kCoolAvailable = 8, kNightCycle = 16,
                               kAltMode = 32;
}
}  // namespace books

// Results of one furnace call as the bookkeeping uses them: fuel (F1),
// standby fuel (F2), auxiliary electric input (F3) and the word copied to
// the heat-pump supplementary heat (F4).
struct FurnaceResult {
    float fuel = 0, standby = 0, aux = 0, word4 = 0;
};

struct BooksState {
    // Indexed by system number 1..NSYS (entry 0 unused); sized on first use.
    std::vector<std::array<std::int32_t, books::kSsnWords>> ssn;
    std::vector<std::array<Word, books::kProfileWords>> profile;
    // The LOADS-DATA record of the current reported hour (empty: none read).
    std::vector<Word> loadsData;
    // What some system had this hour, for the building's hour counts (bits of
    // books::hourFlag); the building's hour takes them and clears them, and
    // the hour loop clears them at the start of every hour too, so no flag
    // of one hour is counted in the next.
    std::uint32_t buildingHour = 0;
    // The run's hours off the mark, which BEPS reports as percentages: the
    // counted hours of the run, those in which some conditioned zone was
    // outside its throttling range (the SS-F hours under the heating or over
    // the cooling range) and those in which some plant component missed its
    // load (an outlet off its target, a pump short of its head, a process
    // load not served in full). The two flags are the hour's own.
    struct Missed {
        std::int32_t hours = 0, zoneHours = 0, plantHours = 0;
        bool zone = false, plant = false;
    } missed;
    // Wiring, not run state (reset() keeps it): the furnace model as the
    // bookkeeping calls it (q, capacity, source kind). Empty: FURNAC is
    // called and its results are taken from the furnace's result words.
    std::function<FurnaceResult(RunState&, float q, float cap, float src)> furnace;
    void reset() {
        ssn.clear();
        profile.clear();
        loadsData.clear();
        buildingHour = 0;
        missed = {};
    }
};

}  // namespace engine
