// Weather file reading: INIT0 (start of a program: the file's header, the
// valuation data and a fresh work array), WEATHI (the hour of the clock made
// current in WEATH) and the capture and replay of one day (WTHIN0, WTHINS,
// WTHINT).
//
// File layout (one layout for every format code): 24 unformatted records, one
// per half month (record 2m-1 days 1-16 of month m, record 2m days 17 to the
// month's end). Each record is a 14-word block header (words 1-5 station
// text, 6 year, 7 latitude REAL, 8 longitude REAL, 9 time zone, 10 block
// number, 11 coded-file flag, 12 clearness number REAL, 13 ground temperature
// REAL, 14 format code minus 1) and 1,536 packed words (16 day slots x 24
// hours x 4 words). INIT0 takes the first 14 words of the first record as the
// file's header.
#pragma once

#include <cstdint>

#include "engine/runstate.h"

namespace engine {

// WEATH word positions (beyond those of blocks.h).
namespace wth {
inline constexpr int kBlock = 6;        // block now in the buffer (0 = none)
inline constexpr int kLatitude = 7;
inline constexpr int kLongitude = 8;
inline constexpr int kTimeZone = 9;
inline constexpr int kFormat = 10;
inline constexpr int kLayout = 11;      // 1 + (header word 14 mod 2), or 1
inline constexpr int kClearness = 12;
inline constexpr int kGroundTemp = 13;  // Rankine
inline constexpr int kWetBulb = 14;
inline constexpr int kDryBulb = 15;
inline constexpr int kPressure = 16;
inline constexpr int kCloudAmount = 17;
inline constexpr int kSnow = 18;        // INTEGER
inline constexpr int kRain = 19;        // INTEGER
inline constexpr int kWindDirCode = 20; // INTEGER
inline constexpr int kHumidity = 21;
inline constexpr int kDensity = 22;
inline constexpr int kEnthalpy = 23;
inline constexpr int kWord24 = 24;      // always 0
inline constexpr int kSolarB = 25;
inline constexpr int kSolarA = 26;
inline constexpr int kCloudType = 27;   // INTEGER
inline constexpr int kWindSpeed = 28;   // knots
inline constexpr int kWord29 = 29;
inline constexpr int kDewPoint = 30;    // -90000: not in the file
inline constexpr int kWindDir = 31;     // radians
inline constexpr int kWord32 = 32;
inline constexpr int kCloudModifier = 32;   // the loads program's cloud-cover modifier (WEATHI clears it)
inline constexpr int kDirectNormal = 33;    // the hour's direct normal radiation (loads program)
inline constexpr int kDiffuseHorizontal = 34;  // the hour's diffuse horizontal radiation (loads program)
inline constexpr int kDryBulbR = 36;
inline constexpr int kInputGround = 36;     // word 36 + m: ground temperature of month m from the input
inline constexpr int kInputClearness = 48;  // word 48 + m: clearness number of month m from the input
inline constexpr int kSkyEmissivity = 61;  // loads program
inline constexpr int kReplay = 63;
inline constexpr float kNotGiven = -66666.0f;
inline constexpr float kNoDewPoint = -90000.0f;
inline constexpr float kRadiansPerDirCode = 0.39269909f;
}  // namespace wth

// Header words of the weather file (first 14 words of its first record).
namespace wthhdr {
inline constexpr int kStation = 1;
inline constexpr int kCoded = 11;
inline constexpr int kFormatMinus1 = 14;
inline constexpr int kWords = 14;
}  // namespace wthhdr

// Start of a program: header, valuation data, work array reset, CKAA for n.
void INIT0(RunState& rs, std::int32_t n);
// Makes the hour of TIME words 6, 7 and 9 current in WEATH.
void WEATHI(RunState& rs);
// Captures the 24 hours of the current day and starts replaying them smoothed.
void WTHIN0(RunState& rs);
// Stops replaying.
void WTHINS(RunState& rs);
// Replays hour TIME word 9 of the captured day.
void WTHINT(RunState& rs);

// Block number and day within the block of a date (half-month blocks).
std::int32_t weatherBlockOf(std::int32_t month, std::int32_t day);
std::int32_t weatherSlotOf(std::int32_t day);

}  // namespace engine
