// Kept state of the report generator (`rep`) and the hourly-report writers
// (`hrp`): their shared records and the values they keep between calls.
// Part of RunState (rs.rep, rs.hrp); reset() restores a fresh run.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "engine/blocks.h"

namespace engine {

// PAGE: page number, lines per page, lines used on the current page.
namespace page {
inline constexpr int kNumber = 1;
inline constexpr int kLinesPerPage = 2;
inline constexpr int kLinesUsed = 3;
inline constexpr int kSize = 3;
inline constexpr std::int32_t kStandardLines = 64;
}  // namespace page

// RTITLE: the current report title, 80 characters.
namespace rtitle {
inline constexpr int kWords = 20;
inline constexpr int kSize = 20;
}  // namespace rtitle

// PPDATA: post-processing options of the report in hand.
namespace ppdata {
inline constexpr int kOn = 1;
inline constexpr int kNewDefinition = 2;
inline constexpr int kRecordCounter = 3;
inline constexpr int kSize = 3;
}  // namespace ppdata

// RPT6: the unpacked date word of a class-1 or class-3 data record.
namespace rpt6 {
inline constexpr int kMonth = 1;
inline constexpr int kDay = 2;
inline constexpr int kHour = 3;
inline constexpr int kSize = 6;
}  // namespace rpt6

// TDVDAT: the time-dependent valuation table of one climate zone.
namespace tdvdat {
inline constexpr int kZone = 1;        // 4 characters
inline constexpr int kHeader = 2;      // words 2-10: three triples
inline constexpr int kHeaderWords = 9;
inline constexpr int kHours = 8760;
inline constexpr int kValuesPerHour = 3;
inline constexpr int kValues = 11;     // words 11 ... 26,290: hour by hour
inline constexpr int kSize = 10 + kHours * kValuesPerHour;
// Word of value v (1-3) of hour h (1-8760).
constexpr int valueWord(int h, int v) { return kValues + kValuesPerHour * (h - 1) + (v - 1); }
}  // namespace tdvdat

struct RepState {
    Block<page::kSize> page;
    Block<rtitle::kSize> rtitle;
    Block<ppdata::kSize> ppdata;
    Block<rpt6::kSize> rpt6;

    // The report file's records as stored by RDRR: pointer of the first
    // stored record (the word before its n) and pointer past the last one.
    std::int64_t firstRecord = 0;
    std::int64_t endRecords = 0;
    // GETRRU's cursor (pointer of the record made current; -1 before the
    // first) and the current report id (HDATA word 2).
    std::int64_t cursor = -1;
    std::int32_t currentId = 0;
    // GETRR's cursor: where the search for the next record of the current id
    // goes on (0 = from the first stored record).
    std::int64_t searchFrom = 0;
    // The current record: its length n and its n words (HDATA / VDATA).
    std::vector<Word> hdata;

    // The report library: its index (n, then n pairs) and which 1500-word
    // record of the word stream is in the buffer (0 = none).
    std::vector<Word> libIndex;
    std::vector<Word> libBuffer;
    std::int32_t libRecord = 0;
    // The definition fetched for the report in hand (RDATA).
    std::vector<Word> definition;

    // Post-processing output of this report step has had its run record.
    bool postHeaderWritten = false;

    void reset() { *this = RepState{}; }
};

struct HrpState {
    Block<hrpsta::kSize> hrpsta;
    Block<nhrshr::kSize> nhrshr;
    Block<tdvdat::kSize> tdvdat;
    // Record buffer reused by the hourly writers (no allocation per hour).
    std::vector<Word> record;

    void reset() {
        hrpsta.clear();
        nhrshr.clear();
        tdvdat.clear();
        record.clear();
    }
};

}  // namespace engine
