// Records of the loads program's day and hour loop: the space hour record
// (ZNEWHR), the building hour sums (BLDHRV), the design-day hours (DESHQ),
// the hour counters (HRCNTL), the gap and sunspace values of the current
// wall (TWVHR) and the current door (DOORV); the window values (WINV) are
// in lds/window_blocks.h. Same style as lds/blocks.h: one
// namespace per record with its size and named word positions; the records
// themselves live in LdsDriverBlocks, a member of LdsState.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/blocks.h"

namespace engine {

// ZNEWHR: one space's hour, filled by CALEXT and CALOTH.
namespace znewhr {
inline constexpr int kAirTemp = 1;          // Rankine
inline constexpr int kInfMethod = 2;        // INTEGER
inline constexpr int kWallConduction = 3;   // quick walls (delayed walls after the report fold)
inline constexpr int kRoofConduction = 4;
inline constexpr int kWindowConduction = 5;
inline constexpr int kWallDelayed = 6;      // response-factor walls
inline constexpr int kRoofDelayed = 7;
inline constexpr int kInteriorGain = 8;     // through interior walls (space word 241)
inline constexpr int kUgWall = 9;           // underground walls (space word 242)
inline constexpr int kUgFloor = 10;         // underground floors (space word 243)
inline constexpr int kDoorConduction = 11;
inline constexpr int kEquipSensible = 12;
inline constexpr int kSourceSensible = 13;
inline constexpr int kPeopleSensible = 14;
inline constexpr int kPeopleLatent = 15;
inline constexpr int kEquipLatent = 16;
inline constexpr int kSourceLatent = 17;
inline constexpr int kInfLatent = 18;
inline constexpr int kTaskLighting = 19;
inline constexpr int kSolar = 20;
inline constexpr int kLightToReturn = 21;
inline constexpr int kLightingGain = 22;
inline constexpr int kLightingLoad = 23;
inline constexpr int kInfSensible = 24;
inline constexpr int kInternalPower = 25;
inline constexpr int kInfFlow = 26;         // cfm
inline constexpr int kSensibleGain = 27;
inline constexpr int kConductance = 28;
inline constexpr int kSensibleLoad = 29;    // negative: heating
inline constexpr int kLatentLoad = 30;
inline constexpr int kTotalLoad = 31;
inline constexpr int kLightingPower = 32;
inline constexpr int kEquipPower = 33;
inline constexpr int kSourcePower2 = 34;
inline constexpr int kSourcePower3 = 35;
inline constexpr int kWind = 36;            // wind speed x the space's wind factor
inline constexpr int kShadeClosed = 37;
inline constexpr int kElectricSource = 38;
inline constexpr int kTaskPart = 39;
inline constexpr int kSize = 39;
// After the report fold of a real hour (DAYCLC) four words carry the
// components as the summaries take them.
inline constexpr int kFoldedSolar = kWallDelayed;
inline constexpr int kFoldedInfiltration = kRoofDelayed;
inline constexpr int kFoldedUnderground = kUgWall;  // walls and floors together
inline constexpr int kFoldedLighting = kUgFloor;    // lighting and task lighting
}  // namespace znewhr

// BLDHRV: building hour sums. Words 1-18 heating hours (1 sensible, 2
// latent, 3-18 the components 3-18 of ZNEWHR), 19-36 cooling hours, 37-41
// end uses. Words 42-113: the hourly humidity ratios of the three design
// days (24 per day), kept for the design file.
namespace bldhrv {
inline constexpr int kHeating = 1;
inline constexpr int kCooling = 19;
inline constexpr int kInternalPower = 37;
inline constexpr int kSource2 = 38;
inline constexpr int kSource3 = 39;
inline constexpr int kEquip = 40;
inline constexpr int kLighting = 41;
inline constexpr int kHourSums = 41;
inline constexpr int kDesignHumidity = 42;
constexpr int designHumidity(int day, int hour) { return kDesignHumidity + 24 * (day - 1) + hour - 1; }
inline constexpr int kSize = 41 + 72;
}  // namespace bldhrv

// DESHQ: the design days' hours. One numbering from word 1: word 1 the
// design day being simulated (0 during run periods); day d (1-3) holds 120
// words from word 2 + 120 (d - 1): dry-bulb, wet-bulb, dew point, wind and
// cloud amount, 24 hours each; words 362-364 the leading values of days
// 1-3 (the design-day type that the holiday routine receives is word
// 361 + day).
namespace deshq {
inline constexpr int kCurrent = 1;
inline constexpr int kMaxDays = 3;
inline constexpr int kDryBulb = 0, kWetBulb = 24, kDewPoint = 48, kWind = 72, kCloud = 96;
constexpr int hourWord(int day, int quantity, int hour) { return 2 + 120 * (day - 1) + quantity + hour - 1; }
constexpr int leadingWord(int day) { return 361 + day; }
inline constexpr int kSize = 364;
}  // namespace deshq

// HRCNTL: hour counters of the real passes.
namespace hrcntl {
inline constexpr int kHours1 = 1;
inline constexpr int kHours2 = 2;
inline constexpr int kSize = 2;
}  // namespace hrcntl

// TWVHR: gap and sunspace values of the current wall: words 1-3 the
// radiation and gap terms the glazing in front of a gap wall leaves, 4-19
// the wall's hourly-report values.
namespace twvhr {
inline constexpr int kGapSolar = 1;
inline constexpr int kGapAbsorbed = 2;
inline constexpr int kGapSky = 3;
inline constexpr int kReportFirst = 4;
inline constexpr int kReportLast = 19;
inline constexpr int kSize = 19;
}  // namespace twvhr

// DOORV: the current door (for its FUNCTION hooks and hourly reports).
namespace doorv {
inline constexpr int kSurfaceTemp = 1;
inline constexpr int kConduction = 2;
inline constexpr int kCrackFlow = 3;
inline constexpr int kFilm = 4;
inline constexpr int kSolar = 5;
inline constexpr int kSize = 10;
}  // namespace doorv

// The words of CLCFLG (lds/blocks.h) the day loop sets.
namespace clc {
inline constexpr int kFirstHour = 1;        // 1 until the first hour of a period is done
inline constexpr int kWarmup = 2;           // warm-up passes left (7 .. 0)
inline constexpr int kFirstDayOfMonth = 3;
inline constexpr int kFirstDayOfPeriod = 6;
inline constexpr int kWarmupPasses = 7;
}  // namespace clc

struct LdsDriverBlocks {
    Block<znewhr::kSize> znewhr;
    Block<bldhrv::kSize> bldhrv;
    Block<deshq::kSize> deshq;
    Block<hrcntl::kSize> hrcntl;
    Block<twvhr::kSize> twvhr;
    Block<doorv::kSize> doorv;
    // TWVHR words 1-4 of the current space's sunspace-type gap wall this
    // hour, kept for the day record: the walls after it clear TWVHR.
    float gapWall[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // Annual building sums of the run periods' real passes (design file).
    float annualHeating = 0.0f;
    float annualCooling = 0.0f;
    float annualEndUse = 0.0f;
    // Random-number state of the manual shading control.
    float randomState = 0.5f;
    // Counts of the run (tests and the benchmark read them).
    std::int64_t dayRecords = 0;      // day records written to the hand-over file
    std::int64_t daysSimulated = 0;   // passes of DAYCLC
    // Optional observer of every hand-over day record (pass number from 1,
    // the record's words). Tools and tests set it; it is the host's, so a
    // reset keeps it.
    std::function<void(std::int64_t, const Word*, std::size_t)> onDayRecord;
    void reset() {
        znewhr.clear();
        bldhrv.clear();
        deshq.clear();
        hrcntl.clear();
        twvhr.clear();
        doorv.clear();
        annualHeating = annualCooling = annualEndUse = 0.0f;
        randomState = 0.5f;
        dayRecords = daysSimulated = 0;
    }
};

}  // namespace engine
