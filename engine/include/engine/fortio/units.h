// Numbered units of a run: formatted and unformatted sequential files with
// Fortran semantics (OPEN status and position, REWIND, BACKSPACE, ENDFILE,
// scratch files, a WRITE making its record the last one of the file).
//
// Unformatted records are framed by a little-endian int32 byte count before
// and after the data. A record written in several segments carries the flag
// 0x80000000 in both count words of every segment but the last (the low 31
// bits count the segment's bytes); readers accept such records. Records are
// written whole unless the unit has a segment length.
//
// Formatted records end with CR LF (or LF); readers accept both. A unit with
// ASA carriage control takes the first character of each record as its
// control: ' ' next line, '0' one blank line before, '1' new page (form feed),
// '+' overprint (carriage return only). Any other first character is kept as
// text and the record goes on the next line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/fortio/format.h"
#include "engine/words.h"

namespace engine::fortio {

enum class Status { Old, New, Unknown, Replace, Scratch };
enum class Form { Formatted, Unformatted };
enum class Action { Read, Write, ReadWrite };
enum class Position { AsIs, Rewind, Append };
enum class Carriage { List, Asa };

struct OpenOptions {
    std::string file;  // ignored for scratch files
    Status status = Status::Unknown;
    Form form = Form::Formatted;
    Action action = Action::ReadWrite;
    Position position = Position::AsIs;
    Carriage carriage = Carriage::List;
    bool crlf = true;                 // formatted line end CR LF (else LF)
    std::uint32_t segmentBytes = 0;   // unformatted: split records longer than this (0 = never)
};

class IoError : public std::runtime_error {
public:
    enum Kind { EndOfFile, Damaged, NotConnected, OpenFailed, Format, System };
    IoError(Kind kind, int unit, std::string file, std::int64_t record, const std::string& what);
    Kind kind() const { return kind_; }
    int unit() const { return unit_; }
    const std::string& file() const { return file_; }
    std::int64_t record() const { return record_; }

private:
    Kind kind_;
    int unit_;
    std::string file_;
    std::int64_t record_;
};

class UnitTable {
public:
    UnitTable();
    ~UnitTable();
    UnitTable(const UnitTable&) = delete;
    UnitTable& operator=(const UnitTable&) = delete;

    // OPEN. Opening a connected unit closes it first.
    void open(int unit, const OpenOptions& opts);
    // OPEN on an anonymous file in memory that starts with `bytes` (and goes
    // when the unit closes): every read and write as on a file on disk.
    // opts.file names it in messages and fileName(); the status is not used.
    void openMemory(int unit, const OpenOptions& opts, std::span<const std::uint8_t> bytes);
    // CLOSE (no effect on a unit that is not connected). Scratch files go away.
    void close(int unit, bool deleteFile = false);
    void closeAll();
    bool isOpen(int unit) const;
    std::string fileName(int unit) const;  // "" for scratch or unconnected

    void rewind(int unit);
    void backspace(int unit);
    void endfile(int unit);

    // Unformatted sequential.
    void writeRecord(int unit, const void* data, std::size_t bytes);
    void writeRecord(int unit, std::span<const Word> words) {
        writeRecord(unit, words.data(), words.size() * sizeof(Word));
    }
    // Reads the next record; false at end of file. A damaged record throws IoError.
    bool readRecord(int unit, std::vector<std::uint8_t>& out);
    // The same as 32-bit words; a record whose length is not a whole number
    // of words is a damaged file.
    bool readRecord(int unit, std::vector<Word>& out);
    // Skips the next record; false at end of file.
    bool skipRecord(int unit);

    // Formatted sequential.
    void writeLine(int unit, std::string_view record);
    void write(int unit, const Format& fmt, const std::vector<OutItem>& items);
    // FORMAT texts are parsed once per unit table and kept.
    void write(int unit, std::string_view fmt, const std::vector<OutItem>& items) {
        write(unit, format(fmt), items);
    }
    const Format& format(std::string_view text);
    // Reads the next record; nullopt at end of file.
    std::optional<std::string> readLine(int unit);
    // Formatted READ; false at end of file.
    bool read(int unit, const Format& fmt, const std::vector<InItem>& items);

    // Count of records read or written since the last positioning, for messages.
    std::int64_t recordNumber(int unit) const;

    struct File;

private:
    File& get(int unit, const char* op);
    std::map<int, std::unique_ptr<File>> units_;
    std::map<std::string, Format, std::less<>> formats_;
};

}  // namespace engine::fortio
