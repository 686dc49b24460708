// The loads design file: its three records as the air side reads them, and
// the HVAC section that the air side appends at the end of its run.
//
// The loads program writes records 1-3 (unformatted, the engine's record
// framing); the air-side reader is the consumer, so these positions are the
// layout both sides keep. Word numbers count from 1 within a record. Words
// are 32 bits: INTEGER words are int32, REAL words are float.
#pragma once

#include <cstdint>
#include <cstring>

namespace engine::design_file {

// ---- Record 1: six INTEGERs -------------------------------------------------
namespace rec1 {
inline constexpr int kRunPeriods = 1;          // number of run periods (BUF word 142)
inline constexpr int kSpaces = 2;              // number of spaces with design data
inline constexpr int kAttachWords = 3;         // NATTCH: words of the interior-wall block (5 per wall, 1 when none)
inline constexpr int kDesignDayPeriods = 4;    // number of design-day periods (DESHRQ word 3)
inline constexpr int kHourBlockLength = 5;     // words of one hour's block in the loads buffer (BUFERS word 5)
inline constexpr int kWallWords = 6;           // number of trailing wall-data words (at least 1)
inline constexpr int kWords = 6;
}  // namespace rec1

// ---- Record 2 ------------------------------------------------------------
// In order: the 90 run-period words (INTEGER); per space 52 REAL design
// values; NATTCH REAL interior-wall words; four REAL building values; TIME
// word 20 (INTEGER); four REAL design conditions; 360 REAL design-day
// weather words; one INTEGER design-day type per design-day period; the
// REAL wall-data words.
namespace rec2 {
inline constexpr int kRunPeriodWords = 90;     // BUF words 1-90: 15 periods x 6 words
inline constexpr int kFirstRunPeriodWord = 1;
inline constexpr int kSpaceValues = 52;        // REAL values per space
inline constexpr int kSpaceValuesToZone = 48;  // the first 48 go to the zone data record
inline constexpr int kSpaceName = 1;           // within a space's values: 16 characters in values 1-4
inline constexpr int kSpaceNameWords = 4;
// Value 51 (B(1)): where the space's record starts in an hour block of the
// loads day record, plus 1 (0: the fixed 11-word layout).
inline constexpr int kSpaceDayOffset = 51;
// Value 33: for a space with a sunspace-type gap wall (a Trombe wall), where
// its wall block starts among the wall-data words, plus 1 (0: none); value
// 34: the wall-data words written up to and including the space's block.
inline constexpr int kSpaceTrombe = 33;
inline constexpr int kSpaceWallWords = 34;
// The interior-wall block: 5 REAL words per wall.
inline constexpr int kWallEntryWords = 5;
inline constexpr int kWallFromSpace = 1;       // serial number of the first space
inline constexpr int kWallToSpace = 2;         // serial number of the second space
inline constexpr int kWallConductance = 3;     // area / (1/U + film resistance)
inline constexpr int kWallWord26 = 4;          // interior-wall words 26 and 59
inline constexpr int kWallWord59 = 5;
// A space's serial number in an interior-wall entry (words 1 and 2) from the
// word's bits: the loads program writes an INTEGER; a REAL holding a whole
// number reads the same. 0 when it names no space.
inline std::int32_t wallSpaceNumber(std::int32_t bits) {
    if (bits > -(1 << 23) && bits < (1 << 23)) return bits;
    float f = 0.0f;
    std::memcpy(&f, &bits, sizeof f);
    return f >= 1.0f && f < 1.0e7f ? static_cast<std::int32_t>(f) : 0;
}
// After the interior-wall block, offsets from its end (0-based):
inline constexpr int kBldgQH = 0;              // building peak heating load (REAL)
inline constexpr int kBldgQC = 1;              // building peak cooling load
inline constexpr int kBldgQL = 2;              // building peak latent load
inline constexpr int kBldgP = 3;               // site barometric pressure, inHg
inline constexpr int kTime20 = 4;              // TIME word 20 (INTEGER)
inline constexpr int kDbtMin = 5;              // heating design dry-bulb, F
inline constexpr int kDbtMax = 6;              // cooling design dry-bulb, F
inline constexpr int kWMin = 7;                // heating design humidity ratio
inline constexpr int kWMax = 8;                // cooling design humidity ratio
inline constexpr int kDesignWeather = 9;       // first of the 360 design-day weather words
inline constexpr int kDesignWeatherWords = 360;  // DESHRQ words 4-363
inline constexpr int kDesignDaySlots = 3;
inline constexpr int kDesignDayQuantities = 5; // per slot: dry-bulb, wet-bulb, humidity ratio, wind, cloud (24 each)
inline constexpr int kHours = 24;
inline constexpr int kMaxDesignDays = 3;

// Word (1-based) of space s's value v (both 1-based).
constexpr int spaceValue(int s, int v) { return kRunPeriodWords + (s - 1) * kSpaceValues + v; }
// First word of the interior-wall block.
constexpr int firstAttach(int nSpaces) { return kRunPeriodWords + nSpaces * kSpaceValues + 1; }
// First word after the interior-wall block (offsets kBldgQH ... count from it).
constexpr int afterAttach(int nSpaces, int nAttach) { return firstAttach(nSpaces) + nAttach; }
// First design-day type word.
constexpr int firstDesignType(int nSpaces, int nAttach) {
    return afterAttach(nSpaces, nAttach) + kDesignWeather + kDesignWeatherWords;
}
// First wall-data word.
constexpr int firstWallData(int nSpaces, int nAttach, int nDesignDays) {
    return firstDesignType(nSpaces, nAttach) + nDesignDays;
}
// Words of record 2.
constexpr int words(int nSpaces, int nAttach, int nDesignDays, int nWallWords) {
    return firstWallData(nSpaces, nAttach, nDesignDays) + nWallWords - 1;
}
}  // namespace rec2

// ---- A Trombe wall's block among the wall-data words -----------------------
// The block is the air side's Trombe-wall record as it stands before the
// first hour (word k of the block is word k of the record, counted from 0):
// the loads day record brings words 0-3 every hour, the air side's wall
// balance keeps its state in the others. Word 23 is an INTEGER, the others
// REAL. Lengths in ft, areas in ft2, conductances in Btu/h ft2 F.
namespace trombe {
inline constexpr int kSolarWall = 0;           // solar absorbed at the wall's face (hourly)
inline constexpr int kSolarInnerGlass = 1;     // absorbed at the glazing's inner layers (hourly)
inline constexpr int kSolarOuterGlass = 2;     // absorbed at its outer layer (hourly)
inline constexpr int kGlazingFactor = 3;       // the glazing's conduction multiplier (hourly, 0: none)
inline constexpr int kFluxInside = 10;         // flux into the zone at the inner face (per ft2)
inline constexpr int kFluxChannel = 11;        // flux into the wall at its face in the gap
inline constexpr int kInnerGlassT = 12;        // F
inline constexpr int kArea = 13;
inline constexpr int kHeight = 15;             // channel height
inline constexpr int kGap = 16;                // channel width between glazing and wall
inline constexpr int kGlazingU = 17;           // glazing conductance between its two faces
inline constexpr int kVentLow = 18;            // vent areas
inline constexpr int kVentHigh = 19;
inline constexpr int kEmissivity = 21;         // the wall's face in the gap
inline constexpr int kVentHeight = 22;         // height between the vents
inline constexpr int kTerms = 23;              // n conduction terms (INTEGER)
inline constexpr int kRatio = 24;              // common ratio of the terms beyond n
inline constexpr int kSurfaceT = 36;           // n face temperatures (F, this hour first), then n X, n Y terms
constexpr int words(int n) { return kSurfaceT + 3 * n + 1; }
}  // namespace trombe

// ---- Record 3: the loads end-of-run record (306 words) ----------------------
namespace rec3 {
inline constexpr int kBeps = 1;                // BEPS words 1-6 (REAL)
inline constexpr int kBepsWords = 6;
inline constexpr int kGroundTemps = 7;         // WEATH words 37-48
inline constexpr int kWeath49 = 19;            // WEATH words 49-60
inline constexpr int kMonthWords = 12;
inline constexpr int kLocald = 31;             // LOCALD words 1-32
inline constexpr int kLocaldWords = 32;
inline constexpr int kHolalt = 63;             // HOLALT words 1-244 (INTEGER)
inline constexpr int kHolaltWords = 244;
inline constexpr int kWords = 306;
}  // namespace rec3

// ---- The HVAC section (appended by the air side at the end of its run) ----
// Header record: plant kind-13 count, kind-18 count (INTEGER); BEPS words 5,
// 6 (REAL); design-day periods, run periods (INTEGER); 90 run-period words;
// BEPS words 1, 2 (REAL); HOLALT words 1-244; TIME word 20.
namespace hvac {
inline constexpr int kKind13Count = 1;
inline constexpr int kKind18Count = 2;
inline constexpr int kBeps5 = 3;
inline constexpr int kBeps6 = 4;
inline constexpr int kDesignDayPeriods = 5;
inline constexpr int kRunPeriods = 6;
inline constexpr int kRunPeriodWords = 7;      // 90 words
inline constexpr int kBeps1 = 97;
inline constexpr int kBeps2 = 98;
inline constexpr int kHolalt = 99;             // 244 words
inline constexpr int kTime20 = 343;
inline constexpr int kHeaderWords = 343;
// Then one record per plant component of kinds 1-5 on the meter chain:
// 8 name words, kind code, capacity (REAL), record words 27, 28, 25.
inline constexpr int kComponentWords = 13;
// Then one record per component of plant kind 18: its first 34 words.
inline constexpr int kKind18Words = 34;
}  // namespace hvac

}  // namespace engine::design_file
