// The engine's control file (run name + ".CTL"): the unit table of the run
// and the program steps the engine's main program follows.
//
// Two unformatted records, each framed by a little-endian int32 byte count
// before and after its data:
//   1. 300 REAL unit-conversion factors (unit types 1-300), then 2400 words of
//      label text: 300 metric labels of 16 characters, then 300 English labels
//      of 16 characters (Windows-1252, blank-padded).
//   2. INTEGER restart code (1 = from the beginning; 2, 3, 4 = continue from
//      saved results); INTEGER keep-files flag; INTEGER number of steps;
//      100 pairs of INTEGERs (program number, standard-file record at which
//      its data begin); 100 INTEGER units-system switches (0 English,
//      1 metric), one per step.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvoparse {

inline constexpr int kUnitTypes = 300;
inline constexpr int kLabelChars = 16;
inline constexpr int kMaxSteps = 100;

// Program numbers of the steps.
inline constexpr std::int32_t kProgramLoads = 1;
inline constexpr std::int32_t kProgramHvac = 2;
inline constexpr std::int32_t kProgramEconomics = 4;

struct UnitType {
    int type = 0;
    float factor = 1.0f;  // metric value = English value x factor
    std::string english;  // Windows-1252 bytes, at most 16
    std::string metric;
};

class ControlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The 300 unit types of the project's unit table (built in from its source).
const std::vector<UnitType>& UnitTable();
// The source text of that table.
std::string_view UnitTableSource();
// Reads a unit-table text ("type | factor | English | metric" lines, '#'
// comments); types not listed are "UNUSED" with factor 1. Errors name the
// source and the line.
std::vector<UnitType> ParseUnitTable(std::string_view text, const std::string& sourceName);

struct ControlSpec {
    std::int32_t restartCode = 1;
    std::int32_t keepFiles = 0;
    // (program number, first standard-file record), at most 100.
    std::vector<std::pair<std::int32_t, std::int32_t>> steps;
    // Units-system switch of every step (0 English, 1 metric).
    std::int32_t unitsSystem = 0;
};

// The two records as bytes (framing included).
std::vector<std::uint8_t> ControlFileBytes(const ControlSpec& spec,
                                           const std::vector<UnitType>& units = UnitTable());
// Writes the control file; the data go to "<path>.tmp" first and replace the
// target only once complete.
void WriteControlFile(const std::string& path, const ControlSpec& spec,
                      const std::vector<UnitType>& units = UnitTable());

}  // namespace kelvoparse
