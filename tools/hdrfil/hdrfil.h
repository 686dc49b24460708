// The report-library compiler: reads the readable report-library and
// hourly-variable sources and writes HDRFIL.BIN; and the valuation-data
// generator that writes TDVCTZ.BIN from synthetic per-zone figures.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace hdrfil {

class SourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using Words = std::vector<std::uint32_t>;

struct Variable {
    std::int32_t type = 0, item = 0, width = 0, unitType = 0;
    std::string format, description;
};

struct Format {
    std::int32_t lines = 0, first = 1, perRepetition = 0;
    std::vector<std::int32_t> codes;
    std::string text;
};

struct Report {
    std::int32_t number = 0;
    std::string title;
    std::vector<Format> formats;
};

struct Library {
    std::vector<Variable> parts[3];     // hourly-variable dictionary of programs 1-3
    std::map<std::int32_t, Report> reports;  // by report number
};

inline constexpr int kRecordWords = 1500;
inline constexpr int kEntryWords = 12;
inline constexpr int kMaxReportNumber = (kRecordWords - 1) / 2;  // 749 pairs in the index record
inline constexpr int kMaxDefinitionWords = 2000;
inline constexpr int kMaxFormatTextWords = 400;

// Parses one source text into the library (name is used in messages).
void parse(Library& lib, const std::string& text, const std::string& name);
// The file's records: the length record, the three dictionary parts, the
// index record and the definitions as 1500-word records.
std::vector<Words> records(const Library& lib);
// Words of one report definition.
Words definitionWords(const Report& r);
// Writes records framed by little-endian byte counts.
void writeRecords(const std::string& path, const std::vector<Words>& recs);

// Valuation data: per zone (1-16) the figures of the hourly model.
struct ZoneFigures {
    std::string zone;  // "CZ01" ... "CZ16"
    float electricBase = 0, electricPeak = 0, gasBase = 0, gasWinter = 0, propaneBase = 0, propaneWinter = 0;
};
std::vector<ZoneFigures> parseFigures(const std::string& text, const std::string& name);
// The three values of hour h (1-8760) of a zone.
void hourValues(const ZoneFigures& z, int h, float out[3]);
// Two records per zone: header (zone text, min/max/mean of each value, check
// sum) and the 26,280 values hour by hour.
std::vector<Words> tdvRecords(const std::vector<ZoneFigures>& zones);

}  // namespace hdrfil
