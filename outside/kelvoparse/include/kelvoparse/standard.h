// The engine's standard file (run name + ".STD") from a data model, with its
// control file (".CTL").
//
// The file is a run of unformatted records (int32 byte counts around each):
// the LOADS part from record 1 (twenty segments, the header record and the
// FUNCTION block: 42 records; layout and rulings in
// engine/include/engine/lds/records.h), the air-side part from record 43
// (79 records: seven blocks, the FUNCTION attachment block, the pointer
// record, the plant's 61 records, the FUNCTION block) and the economics
// part from record 122 (marker, seven blocks, one record). The plant
// section (engine/include/engine/plt/words.h) holds the plant parameters,
// the meters, their options, equipment controls and load management; the
// air-side and economics parts are written well-formed and empty for now.
//
// Every LOADS record kind has a table (RecordTables()): one row per word
// with its position, its source (a keyword of a command, a derived value or
// a constant), its type, its unit type and its default. Keyword rows are
// filled by the table itself; derived rows name the value the writer
// computes. Metric input (Model::InputUnits) is converted to English with
// UnitTable(): value / factor, unit type 8 as C / factor + 32.
#pragma once

#ifdef __cplusplus
#include <cstdint>
#include <string>
#include <vector>

#include "cindrel/model.h"

namespace kelvoparse {

enum class WordType { Integer, Real, Text, Index, Schedule, FunctionName, Symbol, Reference };
enum class WordSource { Keyword, Derived, Constant };

struct WordRow {
    int word = 0;                 // position (record words from 0; header words from 1)
    WordSource source = WordSource::Constant;
    const char* command = "";     // keyword rows: the command
    const char* keyword = "";     // keyword rows: the keyword; derived rows: what is derived
    int element = 0;              // first element (0-based)
    int count = 1;                // words filled from consecutive elements
    WordType type = WordType::Real;
    int unitType = 0;             // 0: no conversion
    float defaultValue = 0.0f;    // when not given
};

struct RecordTable {
    const char* kind = "";        // "SPACE", "EXTERIOR-WALL", ..., "HEADER"
    int length = 0;               // record length (0: variable)
    std::vector<WordRow> rows;
};

// The tables of the LOADS record kinds, in segment order, and the header's.
const std::vector<RecordTable>& RecordTables();
const RecordTable& RecordTableOf(const std::string& kind);

// One problem of the writer (it also goes into the model as an error record).
struct StandardFileError {
    std::string component;
    std::string keyword;
    std::string message;
    std::string text() const;
};

struct StandardFileOptions {
    std::string runStamp;         // 28 characters, year at 7-10; empty: now
    std::int32_t runNumber = 1;
    // Adds, for this run only, an hourly report of the master electric and
    // fuel meters (metered energy and the twelve end uses, items 1 and 3-14)
    // that goes to the run's hourly file and is not printed: the hourly
    // results export reads the meters' series from it.
    bool meterHourlyReport = false;
};

// The file as records of words.
struct StandardFile {
    std::vector<std::vector<std::int32_t>> records;
    int loadsFirst = 1, hvacFirst = 43, economicsFirst = 122;
    std::vector<StandardFileError> errors;
    std::vector<std::string> warnings;  // accepted input that produces nothing
    bool ok() const { return errors.empty(); }
};

StandardFile BuildStandardFile(const cindrel::Model& model, const StandardFileOptions& options = {});

// Writes <folder><runName>.STD and .CTL ("<name>.tmp" first, renamed when
// whole). Returns 0, 1 when the model has errors (no file written; error
// records added to the model), 2 when a file cannot be written.
int WriteStandardFiles(cindrel::Model& model, const std::string& folder, const std::string& runName,
                       const StandardFileOptions& options = {}, std::vector<StandardFileError>* errors = nullptr);

// Bytes of a file of records (framing included).
std::vector<std::uint8_t> RecordBytes(const std::vector<std::vector<std::int32_t>>& records);

}  // namespace kelvoparse

// The data model's WriteVetraStdFile() reaches the writer through this
// (also installed as its hook when the library loads).
extern "C" {
#endif
int Kelvoparse_WriteStandardFiles(void* model, const char* folder, const char* runName);
// Whether the files written through Kelvoparse_WriteStandardFiles carry the
// meters' unprinted hourly report (StandardFileOptions::meterHourlyReport);
// off until set. The run driver sets it while the hourly export is asked for.
void Kelvoparse_SetMeterHourlyReport(int on);
#ifdef __cplusplus
}
#endif
