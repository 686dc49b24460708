// Word positions of the REFRIGERANT record (plant component kind 20): a
// saturation table of 12 rows of up to 40 points, its chain links and the
// words the table set-up fills. Words are counted from the record pointer R
// (word R + 0 is the first word of the name). Plain constants, no engine
// types, so the standard-file writer uses the same names.
#pragma once

namespace rfgwords::refrigerant {

inline constexpr int kKind = 20;            // plant component kind
inline constexpr int kName = 0;             // 32 characters, 4 per word
inline constexpr int kNameWords = 8;
inline constexpr int kRows = 12;
inline constexpr int kPoints = 40;          // points per row
inline constexpr int kTableStart = 23;      // point 1 of row 1
inline constexpr int kTableEnd = 502;       // point 40 of row 12
// Word of point k (1..40) of row j (1..12).
constexpr int point(int row, int k) { return 22 + kPoints * (row - 1) + k; }

// Rows of the table.
inline constexpr int kRowTemperature = 1;    // saturation temperature, F
inline constexpr int kRowPressure = 2;       // saturation pressure, psia
inline constexpr int kRowLiquidDensity = 3;  // lb/ft3
inline constexpr int kRowVaporVolume = 4;    // ft3/lb
inline constexpr int kRowLiquidEnthalpy = 5; // Btu/lb
inline constexpr int kRowVaporEnthalpy = 6;  // Btu/lb
inline constexpr int kRowLiquidCp = 7;       // Btu/lb-F
inline constexpr int kRowVaporCp = 8;        // Btu/lb-F
inline constexpr int kFilledRows = 8;        // rows 9-12 are written as not given

inline constexpr int kPrevious = 503;        // previous refrigerant (0 for the first)
inline constexpr int kNext = 504;            // next refrigerant (0 for the last)
inline constexpr int kWarned = 505;          // 1 once an out-of-range lookup was reported
inline constexpr int kCount = 506;           // set-up: points N in every row
inline constexpr int kDirection = 507;       // set-up: direction of row j at word 506 + j
constexpr int direction(int row) { return 506 + row; }
inline constexpr int kTempLow = 519;         // set-up: lowest table temperature
inline constexpr int kTempHigh = 520;        // set-up: highest table temperature
inline constexpr int kPressLow = 521;        // set-up: lowest table pressure
inline constexpr int kPressHigh = 522;       // set-up: highest table pressure
inline constexpr int kMinLength = 523;       // words 0 .. 522

// Direction flags.
inline constexpr int kNeither = 0;
inline constexpr int kAscending = 1;
inline constexpr int kDescending = 2;

// A point not given.
inline constexpr float kNotGiven = -66666.0f;

}  // namespace rfgwords::refrigerant
